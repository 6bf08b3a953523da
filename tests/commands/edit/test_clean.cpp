// Command 20, clean-up: picking and deleting with its no-data answers, the
// selection's two questions, loose points, and a raster image's deletion
// that frees its own image block and no other.
#include "tests/commands/edit/appear_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <string>

#include "commands/edit/clean.h"
#include "display/dlist.h"
#include "files/file.h"
#include "store/blk.h"
#include "store/file.h"
#include "store/note.h"
#include "store/dir.h"
#include "store/memb.h"
#include "store/rlist.h"
#include "store/scan.h"

namespace {

using namespace appeartest;

class CleanTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        std::int16_t old = 0;
        SES_msg_SelectSection(kCleanSection, old);
    }
    static bool Exists(const ElementHandle& h, std::int16_t type) { return Read(h).type == type; }
    static bool Selected(const ElementHandle& h) {
        std::int16_t state = 0;
        MS_sel_IsSelected(h, state);
        return state == 1;
    }
};

TEST_F(CleanTest, RowsAndAnswersAsATable) {
    // Elements: line A (y = 1), line B (y = 3), point P (1, 1) of style 0,
    // point Q (1, 1) of style 7; `select` lists what is selected first.
    struct Case {
        const char* name;
        std::vector<char> select;
        std::vector<std::string> events;  // A and B stand for picks of the lines
        std::string gone;                 // the elements deleted
        bool selectionLeft;
    } cases[] = {
        {"a pick then no data keeps the element", {}, {"A", "!nd", "!cmd"}, "", false},
        {"a pick then a command deletes it", {}, {"A", "!cmd"}, "A", false},
        {"a pick then the next pick deletes the first", {}, {"A", "B", "!nd", "!cmd"}, "A", false},
        {"selection: no data twice keeps every element", {'A', 'B'}, {"!nd", "!nd", "!cmd"}, "", false},
        {"selection: no data then another answer deletes it", {'A', 'B'}, {"!nd", "!cmd"}, "AB", false},
        {"selection: a pick deletes that element alone", {'A', 'B'}, {"A", "!cmd"}, "A", true},
        {"row 5 deletes the loose point, not style 7", {}, {"!fk 1 5", "!nd", "!cmd"}, "P", false},
        {"row 5 without no data deletes nothing", {}, {"!fk 1 5", "!cmd"}, "", false},
        {"row 5 on a selection: a selected point of any style, not the line", {'A', 'Q'}, {"!fk 1 5", "!nd", "!cmd"}, "Q", false},
        {"row 5 on a selected loose point deletes it", {'P', 'B'}, {"!fk 1 5", "!nd", "!cmd"}, "P", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MS_sel_Reset();
        const ElementHandle a = Line(1), b = Line(3), p = Point(0), q = Point(7);
        const auto handle = [&](char k) { return k == 'A' ? a : k == 'B' ? b : k == 'P' ? p : q; };
        for (char k : c.select) ASSERT_EQ(MS_sel_AddElement(handle(k)), 0);
        std::vector<std::string> events;
        for (const std::string& e : c.events)
            events.push_back(e == "A" ? Loc(a, 0, 1) : e == "B" ? Loc(b, 0, 3) : e);
        Run(EDT_cmd_F20CleanUp, events);
        for (char k : std::string("ABPQ")) {
            SCOPED_TRACE(k);
            const bool gone = c.gone.find(k) != std::string::npos;
            EXPECT_EQ(Exists(handle(k), k == 'A' || k == 'B' ? 2 : 1), !gone);
        }
        bool anySelected = false;
        for (char k : std::string("ABPQ"))
            if (Exists(handle(k), k == 'A' || k == 'B' ? 2 : 1) && Selected(handle(k))) anySelected = true;
        EXPECT_EQ(anySelected, c.selectionLeft);
        // Each case starts on a model of its own elements.
        for (char k : std::string("ABPQ")) {
            Status st = 0;
            if (Exists(handle(k), k == 'A' || k == 'B' ? 2 : 1)) MS_elem_DeleteElement(handle(k), st);
        }
    }
}

TEST_F(CleanTest, DeletingARasterImageFreesItsOwnBlockOnly) {
    const std::vector<float> payload(16, 0.0f);
    const ElementHandle first = StoreWith(2005, 0, payload, 0);
    const ElementHandle second = StoreWith(2005, 0, payload, 0);
    const std::int16_t firstBlock = MS_blk_Allocate(64), secondBlock = MS_blk_Allocate(64);
    ASSERT_GE(firstBlock, 0);
    ASSERT_GE(secondBlock, 0);
    MS_file_AttachImageBlock(first, firstBlock, 64);
    MS_file_AttachImageBlock(second, secondBlock, 64);
    // A stale handle in the second element's payload (an old session's)
    // names the first block: it must not be freed through it.
    std::uint32_t stale = static_cast<std::uint32_t>(firstBlock) << 16 | static_cast<std::uint32_t>(firstBlock);
    MS_elem_WriteData(second, 1, 12, &stale);

    // Picked and deleted through row 3.
    Run(EDT_cmd_F20CleanUp, {Loc(second, 0, 0), "!cmd"});
    EXPECT_FALSE(Exists(second, 2005));
    ASSERT_TRUE(Exists(first, 2005));
    std::int16_t err = 0;
    EXPECT_EQ(MS_blk_Size(firstBlock), 64);  // the other element's block stays
    EXPECT_LE(MS_blk_Size(secondBlock), 0);
    // Freeing again finds nothing recorded.
    EDT_raster_FreeImageBlock(second, err);
    EXPECT_EQ(err, 1);
    MS_file_FreeImageBlocks(MS_model_GetWorkRow(), 0);
}

// Row 1 marks picked elements and takes the mark of a marked one away; a
// view is not taken.
TEST_F(CleanTest, MarkingPickedElementsAndTakingTheMarkAway) {
    const ElementHandle a = Line(1), b = Line(3);
    const auto marked = [](const ElementHandle& h) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        return flag == 2;
    };
    Run(EDT_cmd_F20CleanUp, {"!fk 1 1", Loc(a, 0, 1), Loc(b, 0, 3), "!nd", "!cmd"});
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(b));
    // A marked element picked again loses its mark; no data at the first
    // question ends the row with the marks as they are.
    Run(EDT_cmd_F20CleanUp, {"!fk 1 1", Loc(a, 0, 1), "!cmd"});
    EXPECT_FALSE(marked(a));
    EXPECT_TRUE(marked(b));
    Run(EDT_cmd_F20CleanUp, {"!fk 1 1", "!nd", "!cmd"});
    EXPECT_FALSE(marked(a));
    EXPECT_TRUE(marked(b));
}

// With a display list the model-wide rows work on every shown drawing:
// loose points go in the shown ones, a hidden drawing keeps its own, and
// the annotations of a protected drawing stay.
TEST_F(CleanTest, ShownDrawingsOfTheDisplayListAreCleanedAlike) {
    const ElementHandle ownPoint = Point(0), ownMark = Line(1, 8);
    ElementHandle points[2], marks[2];
    int rows[2] = {};
    for (int i = 0; i < 2; ++i) {
        rows[i] = addModel(static_cast<std::uint16_t>(1001 + i), [&] {
            points[i] = StoreWith(1, 0, {1, 1}, 0);
            marks[i] = StoreWith(2, 0, {0, 1, 1, -5, 5}, 8);
        });
        ASSERT_NE(rows[i], 0);
    }
    DSP_dlist_Clear(2);
    DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
    ASSERT_EQ(DSP_dlist_Append(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "MAIN"), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(1001 + i), static_cast<std::int16_t>(rows[i]),
                                   i == 0 ? "SHOWN" : "OTHER"),
                  0);
    ASSERT_EQ(DSP_dlist_Activate(1), 0);
    const auto exists = [](int row, const ElementHandle& h, std::int16_t type) {
        std::int16_t t = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(ElementHandle{static_cast<std::uint16_t>(row), h.number}, t, sub, flag, len);
        return t == type;
    };
    // Entry 3 hidden: its point stays.
    ASSERT_EQ(DSP_dlist_SetShown(3, 0), 0);
    Run(EDT_cmd_F20CleanUp, {"!fk 1 5", "!nd", "!cmd"});
    EXPECT_FALSE(exists(mainRow, ownPoint, 1));
    EXPECT_FALSE(exists(rows[0], points[0], 1));
    EXPECT_TRUE(exists(rows[1], points[1], 1));
    // Entry 3 shown again but protected: its annotation line stays.
    ASSERT_EQ(DSP_dlist_SetShown(3, 1), 0);
    ASSERT_EQ(DSP_dlist_ToggleProtect(3), 0);
    const int current = MS_model_GetCurrentRow();
    EDT_clean_ForEachShownModel(1);
    EXPECT_EQ(MS_model_GetCurrentRow(), current);
    EXPECT_FALSE(exists(mainRow, ownMark, 2));
    EXPECT_FALSE(exists(rows[0], marks[0], 2));
    EXPECT_TRUE(exists(rows[1], marks[1], 2));
    DSP_dlist_Init();
    for (int i = 0; i < 2; ++i) MS_model_Delete(static_cast<std::uint16_t>(1001 + i));
}

// The annotation clean-up deletes notes no dimension owns and construction
// lines (style 8), wherever they stand in the container: behind many
// elements it keeps, the walk goes on from the element before each deletion
// rather than starting again (which ran into its step bound).
TEST_F(CleanTest, DeletingAnnotationsTakesEveryFreeNoteAndConstructionLine) {
    std::vector<ElementHandle> kept, gone;
    for (int i = 0; i < 600; ++i) kept.push_back(Line(static_cast<float>(i)));
    std::uint32_t ws[kNoteStyleValues] = {};
    MS_note_SaveWorkspace(1, ws);
    ws[0] = ws[4] = std::bit_cast<std::uint32_t>(2.0f);
    for (int i = 0; i < 150; ++i) {
        const float pos[2] = {static_cast<float>(i), 50};
        ElementHandle h;
        Status st = 9;
        MS_note_StoreNote(1, pos, ws, 4, reinterpret_cast<const std::uint8_t*>("NOTE"), h, st);
        ASSERT_EQ(st, 0);
        gone.push_back(h);
        gone.push_back(Line(100.0f + static_cast<float>(i), 8));
    }
    MS_cont_CommitOrRollback(1);
    EDT_clean_DeleteAnnotations(1);
    int left = 0;
    for (const ElementHandle& h : gone) left += Read(h).type != 0;
    EXPECT_EQ(left, 0) << "free notes and construction lines left";
    for (const ElementHandle& h : kept) ASSERT_TRUE(Exists(h, 2));
}

// A stored drawing whose damaged label composites cannot be deleted (their
// member lists start with an empty slot) and name each other as members:
// the walk tries each once and passes it, and erasing one goes through each
// member list once (the walk took the same composite again up to its step
// bound, and each erasure multiplied the member lists at every level).
TEST_F(CleanTest, DamagedAnnotationsOfAStoredDrawingAreCleanedUp) {
    const std::string path = std::string(KV_TEST_DATA) + "/clean/damaged_label_composites";
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::uint16_t row = 0;
    const std::int16_t read = DWF_file_ReadDrawing(fd, 7, 2, row, 0);
    ::close(fd);
    ASSERT_EQ(read, 0);
    ASSERT_EQ(MS_model_SetRole(7, 1, 0), 0);
    MS_model_SelectWork();
    // Construction lines and notes (this drawing's notes belong to no dimension).
    const auto annotations = [] {
        int n = 0;
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
        ElementHandle at, next;
        for (MS_cont_NextElement(at, next); next.number != 0; MS_cont_NextElement(at, next)) {
            at = next;
            const std::int16_t type = Read(next).type;
            n += (type == 2 && Style(next) == 8) || type == 1000;
        }
        return n;
    };
    ASSERT_GT(annotations(), 0);
    EDT_clean_DeleteAnnotations(2);
    EXPECT_EQ(annotations(), 0);
    EXPECT_EQ(Read(ElementHandle{row, 53}).type, 3018);  // the damaged composite stays
}

// A damaged drawing: an annotation's member list names a construction line
// 30,000 times, while the line's back-references name the annotation once
// (the rest worn to 0). Cleaning up deletes the line, the annotation whose
// list it empties and nothing else, and ends at once: each of the 29,999
// removals after the first walked the whole back-reference list again, some
// 9e8 reads and a minute (a watchdog of 20 s ends the test program if the
// clean-up does not end; it takes a fraction of a second).
TEST_F(CleanTest, AMemberListNamingALineThousandsOfTimesIsCleanedUpAtOnce) {
    constexpr int kTimes = 30000;
    const ElementHandle kept = Line(1);
    const ElementHandle line = Line(2, 8);
    const ElementHandle owner = StoreWith(3018, 0, {}, 0);
    const std::vector<ElementHandle> members(kTimes, line);
    Status err = 9;
    MS_memb_SetMembers(owner, kTimes, 0, members.data(), err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    std::int16_t type = 0, count = 0, refs = 0, first = 0;
    MS_memb_GetMemberCount(owner, type, count, refs, first);
    ASSERT_EQ(count, kTimes);
    const auto back = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(line.number)));
    ASSERT_NE(back, 0);
    ASSERT_EQ(ms::rlist::storedCount(back), kTimes);
    for (int i = 2; i <= kTimes; ++i) ms::rlist::setEntry(back, i, 0);

    ::alarm(20);
    EDT_clean_DeleteAnnotations(1);
    ::alarm(0);
    EXPECT_EQ(Read(line).type, 0) << "the construction line is deleted";
    EXPECT_EQ(Read(owner).type, 0) << "the annotation its removal emptied goes too";
    EXPECT_TRUE(Exists(kept, 2));
    EXPECT_EQ(Style(kept), 0);
}

}  // namespace
