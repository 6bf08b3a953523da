// Option 2 of command 23 on queued events: a fence drawn point by point
// selects what lies inside it and the mark-and-group tool follows (groups
// from the selection, ending without one, selecting and deselecting), the
// three marks on notes and points, the marker point, and the ends a fence
// chose joining option 1's selection.
#include <bit>
#include <cstring>

#include "commands/inquire/cmd23.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/sel.h"
#include "tests/commands/construct/cmd_fixture.h"

using namespace contest;

namespace {

std::uint32_t Real(float f) { return std::bit_cast<std::uint32_t>(f); }

class Fn23Fence : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        MS_note_Reset();
        INQ_fn23_Reset();
        const std::uint32_t v[kNoteStyleValues] = {3, Real(2.0f), Real(0.5f), Real(4.0f), Real(3.0f), 0, 0,
                                                   0, 0,          0,          0,          0,          0, 0};
        std::memcpy(style, v, sizeof style);
    }
    void TearDown() override {
        MS_sel_ClearSelection();
        MS_sel_ClearCandidateList();
        INQ_fn23_Reset();
        MS_note_Reset();
        CommandTest::TearDown();
    }
    ElementHandle Note(const std::string& text, float x, float y) {
        NoteSubtypeWord = 1;
        const float pos[2] = {x, y};
        ElementHandle h;
        Status err = 9;
        MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()),
                          reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
        EXPECT_EQ(err, 0);
        NoteSubtypeWord = 0;
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // Command 23 over the events, a command selection appended.
    std::string Run(std::vector<std::string> events) {
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        std::int16_t status = 0;
        INQ_cmd_F23ListSearch(status, 0);
        EXPECT_EQ(status, 1);
        return Echoed().substr(from);
    }
    // The mark-and-group tool alone over the events.
    std::string Tool(std::vector<std::string> events) {
        events.push_back("!cmd");
        Queue(events);
        const std::size_t from = Echoed().size();
        // The tool runs inside command 23, whose menus are showing.
        std::int16_t section = 0;
        SES_msg_SelectSection(kFn23Section, section);
        SES_msg_ShowOnLine(2, 0);
        std::int16_t status = 9;
        INQ_fn23_MarkAndGroup(status);
        EXPECT_EQ(status, 0);
        return Echoed().substr(from);
    }
    // The numbered items of subtype 6, each with its members (the name's
    // value record left out).
    struct Group {
        ElementHandle item;
        std::vector<std::uint16_t> members;
    };
    static std::vector<Group> Groups() {
        std::vector<Group> out;
        for (const Stored& s : AllOf({3012})) {
            const ElementHandle h{g_row, s.number};
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            if (sub != 6) continue;
            Group g{h, {}};
            for (int i = 0; i < 64; ++i) {
                ElementHandle m[1];
                MS_memb_ReadMemberHandles(h, 1, i, m);
                if (m[0].number == 0) break;
                std::int16_t mt = 0, ms = 0, mf = 0, ml = 0;
                MS_elem_GetType(m[0], mt, ms, mf, ml);
                if (mt != 3009) g.members.push_back(m[0].number);
            }
            std::sort(g.members.begin(), g.members.end());
            out.push_back(g);
        }
        return out;
    }
    static bool IsSelected(const ElementHandle& h) {
        std::int16_t state = 0;
        MS_sel_IsSelected(h, state);
        return state != 0;
    }
    std::uint32_t style[kNoteStyleValues] = {};
};

// A fence around (0, 0)..(20, 20) drawn by picks, closed with menu 26 item 1.
const std::vector<std::string> kFence = {"!fk 1 2", "!fk 2 2",    "!pick -1 -1", "!pick 21 -1",
                                         "!pick 21 21", "!pick -1 21", "!fk 26 1"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Fn23Fence, FenceSelectsInsideAndTheToolGroupsIt) {
    const ElementHandle in1 = StoreCommitted(2, LineThrough(2, 2, 10, 2));
    const ElementHandle in2 = StoreCommitted(1, {5, 5});
    const ElementHandle out = StoreCommitted(2, LineThrough(30, 30, 40, 30));
    // Menu 3 of the tool finishes with a group of the selection; menu 3 of
    // the fence leaves the option.
    const std::string shown = Run(With(kFence, {"!fk 3 1", "!fk 3 1", "!fk 3 1", "!fk 3 1"}));
    EXPECT_NE(shown.find("Point the first corner of the fence"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Point the next corner"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/First mark/Second mark/Common mark/"), std::string::npos) << shown;
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u) << shown;
    std::vector<std::uint16_t> want = {in1.number, in2.number};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(groups[0].members, want) << "the element outside the fence is no member";
    char name[kItemNameChars];
    Status err = 9;
    MS_item_GetName(groups[0].item, name, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(name, kItemNameChars).substr(0, std::strlen(kMarkGroupName)), kMarkGroupName);
    EXPECT_EQ(MS_item_GetNumber(groups[0].item), 1);
    EXPECT_FALSE(IsSelected(in1)) << "the selection is emptied at the end";
    EXPECT_FALSE(IsSelected(out));
    // A second run: the item-7 confirmation ends without a group; a third:
    // the next group is numbered after the highest.
    Run(With(kFence, {"!nd", "!fk 3 1", "!fk 3 1", "!fk 3 1"}));
    EXPECT_EQ(Groups().size(), 1u) << "no group after the item-7 confirmation";
    Run(With(kFence, {"!fk 3 1", "!fk 3 1", "!fk 3 1", "!fk 3 1"}));
    groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(MS_item_GetNumber(groups[1].item), 2);
}

TEST_F(Fn23Fence, FenceDrawingKeysAndTakingPointsBack) {
    // Discard (item 2) throws the first fence away; in the second, no data
    // takes the last of four points back, leaving the triangle (-1, -1),
    // (21, -1), (21, 21): (15, 5) below its diagonal is inside, (3, 8) above
    // it is not.
    const ElementHandle in = StoreCommitted(1, {3, 8});
    const ElementHandle below = StoreCommitted(1, {15, 5});
    Run({"!fk 1 2", "!fk 2 2", "!pick -1 -1", "!pick 21 -1", "!fk 26 2", "!pick -1 -1", "!pick 21 -1",
         "!pick 21 21", "!pick -1 21", "!nd", "!fk 26 1", "!fk 3 1", "!fk 3 1", "!fk 3 1", "!fk 3 1"});
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].members, std::vector<std::uint16_t>{below.number});
    EXPECT_FALSE(IsSelected(in));
}

TEST_F(Fn23Fence, SingleAndCommonMarks) {
    const ElementHandle a = Note("A", 0, 0);
    const ElementHandle b = Note("B", 10, 0);
    const ElementHandle p = StoreCommitted(1, {20, 0});
    for (const ElementHandle& h : {a, b, p}) MS_sel_AddElement(h);
    ASSERT_EQ(INQ_fn23_SetMark(a, kMarkCommonKey), 0);
    const auto loc = [](const ElementHandle& h) { return "!loc " + Num(h) + " 0 0"; };
    // First single mark on a (common mark there): the common mark goes, the
    // single one comes; then on b: a loses it. A point cannot take it.
    std::string shown = Tool({"!fk 27 1", loc(a), loc(b), loc(p), "!fk 27 7", "!nd"});
    EXPECT_FALSE(INQ_fn23_HasMark(a, kMarkCommonKey));
    EXPECT_FALSE(INQ_fn23_HasMark(a, kMarkFirstKey));
    EXPECT_TRUE(INQ_fn23_HasMark(b, kMarkFirstKey));
    EXPECT_NE(shown.find("First single mark set"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Only a note"), std::string::npos) << shown;
    // Picked again, b's first mark goes; the second mark is independent.
    for (const ElementHandle& h : {a, b, p}) MS_sel_AddElement(h);
    shown = Tool({"!fk 27 2", loc(b), "!fk 27 1", loc(b), "!fk 27 7", "!nd"});
    EXPECT_NE(shown.find("First single mark taken away"), std::string::npos) << shown;
    EXPECT_FALSE(INQ_fn23_HasMark(b, kMarkFirstKey));
    EXPECT_TRUE(INQ_fn23_HasMark(b, kMarkSecondKey));
    // The common-mark confirmation marks every unmarked note and point (a
    // and p); pressed again, nothing is unmarked, so those carrying only the
    // common mark lose it while b keeps its single mark.
    for (const ElementHandle& h : {a, b, p}) MS_sel_AddElement(h);
    Tool({"!fk 27 3", "!nd", "!fk 27 7", "!nd"});
    EXPECT_TRUE(INQ_fn23_HasMark(a, kMarkCommonKey));
    EXPECT_TRUE(INQ_fn23_HasMark(p, kMarkCommonKey));
    EXPECT_FALSE(INQ_fn23_HasMark(b, kMarkCommonKey));
    for (const ElementHandle& h : {a, b, p}) MS_sel_AddElement(h);
    Tool({"!fk 27 3", "!nd", "!fk 27 7", "!nd"});
    EXPECT_FALSE(INQ_fn23_HasMark(a, kMarkCommonKey));
    EXPECT_FALSE(INQ_fn23_HasMark(p, kMarkCommonKey));
    EXPECT_TRUE(INQ_fn23_HasMark(b, kMarkSecondKey));
    // A note that is not selected is left alone.
    Tool({"!fk 27 1", loc(a), "!fk 3 1"});
    EXPECT_FALSE(INQ_fn23_HasMark(a, kMarkFirstKey));
    // Marks are kept by one property record per key.
    int records = 0;
    for (const Stored& s : AllOf({3008})) records += s.type == 3008;
    EXPECT_LE(records, 3);
}

TEST_F(Fn23Fence, SelectDeselectAndMarkerPoint) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 5, 10, 5));
    const ElementHandle n = Note("M", 3, 4);
    const auto loc = [](const ElementHandle& h) { return "!loc " + Num(h) + " 0 0"; };
    const std::size_t points = AllOf({1}).size();
    // Without a selection item 5 runs at once: a and b join, b leaves again
    // (item 6), the marker goes at the note; menu 3 groups what is selected.
    const std::string shown =
        Tool({loc(a), loc(b), loc(n), "!fk 27 6", loc(b), loc(n), "!fk 27 4", loc(n), "!fk 3 1"});
    EXPECT_NE(shown.find("Marker point placed"), std::string::npos) << shown;
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].members, std::vector<std::uint16_t>{a.number});
    const auto after = AllOf({1});
    ASSERT_EQ(after.size(), points + 1);
    ExpectReals(after.back().reals, {3, 4}, "the marker point at the note's position");
    // Deselecting the last selected element says nothing is selected.
    MS_sel_AddElement(a);
    const std::string empty = Tool({"!fk 27 6", loc(a), "!fk 27 7", "!nd", "!fk 3 1"});
    EXPECT_NE(empty.find("Nothing is selected in this container"), std::string::npos) << empty;
}

TEST_F(Fn23Fence, OffsetFinishTakesTheFenceEnds) {
    // The fence's end list names a second line: the offset option's final
    // confirmation moves it with the chosen one.
    const ElementHandle chosen = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle listed = StoreCommitted(2, LineThrough(0, 5, 10, 5));
    MS_sel_AddElement(chosen);
    FENCESELECTION.count = 1;
    FENCESELECTION.entries[0] = {listed, 1};
    Run({"!fk 1 2", "!fk 2 1", "0,3", "!fk 19 1", "!nd", "!fk 13 1", "!fk 3 1"});
    const auto lines = AllOf({2});
    ASSERT_EQ(lines.size(), 2u);
    // A level line's normal form {0, 1, y, t0, t1}: both are 3 higher.
    EXPECT_NEAR(lines[0].reals[2], 3.0f, 1e-4f);
    EXPECT_NEAR(lines[1].reals[2], 8.0f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(Fn23Fence, GroupAndDetailBuildsTwoGroups) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 5, 10, 5));
    const ElementHandle marker = StoreCommitted(1, {2, 3});
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    // A marker point at (2, 3), then item 8's confirmation: a group of the
    // selection here, the selection made a new detail whose origin is the
    // marker, and a group of everything in that detail.
    const std::string shown = Tool({"!fk 27 4", "!loc " + Num(marker) + " 2 3", "!fk 27 8", "!nd"});
    const auto groups = Groups();
    // The detail maker copies the first group with its members, so the
    // detail's own group holds the two line copies and that group's copy.
    ASSERT_GE(groups.size(), 2u) << shown;
    std::vector<std::uint16_t> here = {a.number, b.number};
    std::sort(here.begin(), here.end());
    EXPECT_EQ(groups.front().members, here);
    const auto lines = AllOf({2});
    ASSERT_EQ(lines.size(), 4u) << "the originals stay, copied into the detail";
    int copies = 0;
    for (std::uint16_t m : groups.back().members) {
        EXPECT_TRUE(m != a.number && m != b.number);
        for (const Stored& l : lines) copies += l.number == m;
    }
    EXPECT_EQ(copies, 2) << "the detail's group holds both line copies";
    // The copies lie about the marker: level lines {0, 1, y, ..} at 0 - 3
    // and 5 - 3.
    std::vector<float> heights;
    for (const Stored& l : lines)
        if (l.number != a.number && l.number != b.number) heights.push_back(l.reals[2]);
    std::sort(heights.begin(), heights.end());
    ExpectReals(heights, {-3, 2}, "the detail's lines about its origin");
    EXPECT_EQ(shown.find("cannot be opened"), std::string::npos) << shown;
}

}  // namespace
