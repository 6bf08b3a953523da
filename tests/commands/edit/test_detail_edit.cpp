// A detail's own changes: the typed number or name, its name, its origin
// point, its use count and its deletion.
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit/detail_edit.h"
#include "files/pack.h"
#include "common/le.h"
#include "session/input.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/root.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Drives the commands on a detail against a real model that the base fixture sets up, then reads
// the result back from the model tables instead of trusting the returned status. A new detail
// stays open after creation, so elements a test stores next belong to it until closeDetail is
// called; several tests depend on that order. The helpers share the global model, so the open
// detail, the origin handle and the detail limit carry over from one call to the next. Tests that
// delete also run the model check, which must return 0 both after a refusal and after a success.
class DetailEdit : public StoreTest {
protected:
    // The base set-up runs first. The origin handle and the detail limit are globals that tests
    // overwrite, so both get a known value here and no test depends on which one ran before it.
    void SetUp() override {
        StoreTest::SetUp();
        EDT_detail_ResetOrigin();
        DRAFTSET.detailLimit = 999;
    }
    // Leaves the new detail open, so whatever is stored next goes into it. The status starts at 9
    // so that a call that never writes it fails the check.
    static ElementHandle newDetail(std::int16_t* slotOut = nullptr) {
        ElementHandle c;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(c, slot, st);
        EXPECT_EQ(st, 0);
        if (slotOut != nullptr) *slotOut = slot;
        return c;
    }
    // Coordinates are stored as the raw bits of two floats, one dword each. The point lands in the
    // open detail, or in the drawing container when none is open.
    static ElementHandle point(float x, float y, std::int16_t subtype = 0) {
        std::int16_t spec[8] = {etype::point, subtype, 1, 0, 0, 0, 0, 0};
        const std::uint32_t data[2] = {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 2, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // Reads the two dwords back as floats. The tests compare them exactly, which holds because
    // they use small whole numbers that floats represent without rounding.
    static std::vector<float> xyOf(const ElementHandle& h) {
        std::uint32_t d[2] = {};
        MS_elem_ReadData(h, 2, 0, d);
        return {std::bit_cast<float>(d[0]), std::bit_cast<float>(d[1])};
    }
    static int subtypeOf(const ElementHandle& h) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        return subtype;
    }
    // Reads one 16-bit word of an element's data, counted from 0. In a detail's record, word 24 is
    // the number of its origin point and word 26 its use count.
    static std::uint16_t word(const ElementHandle& h, int w) {
        std::uint16_t v = 0;
        MS_elem_ReadWords(h, 1, w, &v);
        return v;
    }
    static bool live(const ElementHandle& h) {
        Status err = 0;
        MS_elem_CheckHandle(h, err);
        return err == 0;
    }
    // The named-container list: its count and entries.
    static std::vector<int> list() {
        // The result starts with the count, so {3, a, 0, c} means three entries with the second
        // one empty. Zero entries are kept, because a detail is addressed by its position in this
        // list.
        ElementHandle l;
        MS_root_GetElement3(l);
        const int count = word(l, 0);
        std::vector<int> out{count};
        for (int i = 1; i <= count; ++i) out.push_back(word(l, i));
        return out;
    }
    // Directory entries are 32 bytes and numbered from 1, so entry 3 starts at byte 64.
    static std::uint8_t* ent(int k) { return CURMODEL.dirBase + 32 * (k - 1); }
    // Heap positions count dwords from 1, so position 5 is byte 16. Position 0 would point before
    // the heap, so a caller must rule it out first.
    static std::uint8_t* data(std::uint32_t d) { return CURMODEL.heapBase + 4 * (d - 1); }
    static void closeDetail() { MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0}); }
    static void open(const ElementHandle& d) { MS_cont_SetOpenSub(1, d); }
    // An instance of detail d in the current drawing container, counted as
    // the placing counts it.
    static ElementHandle instanceOf(const ElementHandle& d) {
        const float pl[5] = {1, 2, 1, 0, 1};
        std::uint32_t payload[6] = {};
        for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(pl[i]);
        // The detail's number goes in the upper half of the last dword: detail 7 gives 0x00070000.
        payload[5] = std::uint32_t{d.number} << 16;
        std::int16_t spec[8] = {etype::instance, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 6, payload, serial, h, st);
        EXPECT_EQ(st, 0);
        // Storing the instance does not raise the detail's use count; this separate step does, so
        // two instances give a count of 2.
        MS_elem_AdjustUseCount(h, 1);
        return h;
    }
    static std::int16_t checkModel() {
        std::int16_t status = 0;
        return EDT_pack_CheckModel(&status);
    }
};

TEST_F(DetailEdit, NewDetailAndItsNameAsBytes) {
    std::int16_t slot = 0;
    const ElementHandle d = newDetail(&slot);
    const int n = d.number;
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(list(), (std::vector<int>{1, n}));
    EXPECT_EQ(le::u16(ent(n) + 2) & 0x3fff, 3007);
    const std::uint32_t r = le::u32(ent(n) + 12);
    ASSERT_NE(r, 0u);
    // The low half of the first dword is the length, the high half the owner's number. The length
    // includes this dword: 4 bytes plus 28 words of 2 bytes make 60 bytes, or 15 dwords.
    EXPECT_EQ(le::u32(data(r)), 15u | (static_cast<std::uint32_t>(n) << 16)) << "15 dwords, its own number";
    // An empty chain points back at the detail itself, not at 0, so each of the first 24 words
    // holds its own number.
    for (int w = 0; w < 24; ++w) EXPECT_EQ(le::u16(data(r) + 4 + 2 * w), n) << "empty chain word " << w;
    for (int w = 24; w < 28; ++w) EXPECT_EQ(le::u16(data(r) + 4 + 2 * w), 0) << "word " << w;
    // The name fills bytes 4 to 11 of the entry with no terminator, and the record position
    // follows directly at byte 12. A name written too long would overwrite it, which is why the
    // position is compared again after the rename.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ent(n) + 4), 8), std::string(8, ' '));

    Status err = 9;
    EDT_detail_Rename(d, "GEAR", err);  // a shorter name is blank-filled
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ent(n) + 4), 8), "GEAR    ");
    EXPECT_EQ(le::u16(ent(n) + 2) & 0x3fff, 3007) << "the type word stays";
    EXPECT_EQ(le::u32(ent(n) + 12), r) << "the record stays";
    ElementHandle found;
    std::int16_t at = 0;
    MS_elem_FindContainerByName("GEAR    ", found, at);
    EXPECT_EQ(found.number, n);
    EXPECT_EQ(at, 1);
    // The lookup by name now finds this very detail, and that must not count as a duplicate.
    EDT_detail_Rename(d, "GEAR    ", err);  // its own name again
    EXPECT_EQ(err, 0);
    EDT_detail_Rename(d, "        ", err);  // the name removed
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ent(n) + 4), 8), std::string(8, ' '));

    // Only a live detail takes a name.
    const ElementHandle p = point(1, 1);
    EDT_detail_Rename(p, "NOPE", err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ent(p.number) + 4), 4) == "NOPE", false);
    EDT_detail_Rename({d.model, 0}, "NOPE", err);
    EXPECT_EQ(err, 1);
}

TEST_F(DetailEdit, ReadNameTable) {
    // Expected results per typed text. Kind 0 is a usable number, or 0 for blank input; kind 1 is
    // a name; kind 2 is a negative number, which is refused without becoming a name. Number is -1
    // for kinds 1 and 2.
    struct Case {
        std::string text;
        int limit;
        int number;
        std::string name;
        int kind;
    };
    const std::string blanks(8, ' ');
    // The limit itself is still a number: 999 passes at limit 999, while 65 at limit 64 turns into
    // a name.
    const Case cases[] = {
        {"", 999, 0, blanks, 0},
        {"     ", 999, 0, blanks, 0},
        {"12", 999, 12, blanks, 0},
        {"  12  ", 999, 12, blanks, 0},
        {"-3", 999, -1, blanks, 2},
        {"+7", 999, 7, blanks, 0},
        {"999", 999, 999, blanks, 0},
        {"1000", 999, -1, "1000    ", 1},        // past the limit: a name
        {"65", 64, -1, "65      ", 1},            // past the compatibility limit
        {"99999999", 999, -1, "99999999", 1},     // far past it, no overflow
        {"12A", 999, -1, "12A     ", 1},
        {"-", 999, -1, "-       ", 1},
        {"GEARWHEEL", 999, -1, "GEARWHEE", 1},    // nine characters: eight kept
        {"  AB", 999, -1, "AB      ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        DRAFTSET.detailLimit = static_cast<std::int16_t>(c.limit);
        // The event as the input hands it over: the text and its blank.
        INPEVT.textKind = 1;
        // The length counts the trailing blank, so "12" is passed with length 3 and empty text
        // with length 1.
        INPEVT.textLength = static_cast<std::int32_t>(c.text.size()) + 1;
        INPTEXT.fill(0);
        std::memcpy(INPTEXT.data(), c.text.data(), c.text.size());
        INPTEXT[c.text.size()] = ' ';
        // The outputs start with values no case expects, so one that is left unwritten shows up as
        // a failure.
        std::int16_t number = 5, kind = 5;
        char name[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
        EDT_detail_ReadName(number, name, kind);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(std::string(name, 8), c.name);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(DetailEdit, OriginMovesTheDetailAndKeepsOneOriginPoint) {
    const ElementHandle d = newDetail();
    // Both points are stored while the detail is open, so both belong to it and move together.
    const ElementHandle a = point(3, 4);
    const ElementHandle c = point(5, 1);
    DETAILORIGIN = a;
    std::int16_t event = 9;
    EDT_detail_MoveToOrigin(event, 1);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(word(d, 24), a.number);
    // Subtype 2 marks the origin point, and word 24 of the detail names the same point; the two
    // must change together.
    EXPECT_EQ(subtypeOf(a), 2);
    EXPECT_EQ(xyOf(a), (std::vector<float>{0, 0}));
    // Everything shifts by minus the chosen point: (5, 1) less (3, 4) is (2, -3), and the origin
    // point itself lands on (0, 0).
    EXPECT_EQ(xyOf(c), (std::vector<float>{2, -3}));

    // A second origin: the first point is a plain point again.
    const ElementHandle b = point(1, 1);
    DETAILORIGIN = b;
    EDT_detail_MoveToOrigin(event, 1);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(word(d, 24), b.number);
    EXPECT_EQ(subtypeOf(b), 2);
    EXPECT_EQ(subtypeOf(a), 0);
    EXPECT_EQ(xyOf(b), (std::vector<float>{0, 0}));
    // The second shift adds to the first: the old origin goes from (0, 0) to (-1, -1), and the
    // other point from (2, -3) to (1, -4).
    EXPECT_EQ(xyOf(a), (std::vector<float>{-1, -1}));
    EXPECT_EQ(xyOf(c), (std::vector<float>{1, -4}));
    EXPECT_EQ(subtypeOf(c), 0);

    // Refused: not a point; no detail open. Nothing moves.
    const ElementHandle line = storeOf(etype::line, 5);
    DETAILORIGIN = line;
    EDT_detail_MoveToOrigin(event, 1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(word(d, 24), b.number);
    closeDetail();
    const ElementHandle outside = point(7, 7);
    DETAILORIGIN = outside;
    EDT_detail_MoveToOrigin(event, 1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(subtypeOf(outside), 0);
    EXPECT_EQ(xyOf(outside), (std::vector<float>{7, 7}));
    EXPECT_EQ(word(d, 24), b.number);
}

TEST_F(DetailEdit, InUseDetailIsNotDeleted) {
    const ElementHandle d = newDetail();
    const ElementHandle p = point(1, 1);
    // Closed first so that the instances go into the drawing container and not into the detail
    // they refer to.
    closeDetail();
    const ElementHandle i1 = instanceOf(d);
    const ElementHandle i2 = instanceOf(d);
    EXPECT_EQ(word(d, 26), 2);
    // Deletion accepts only the open detail. Without reopening, the refusal below would come from
    // that rule and would prove nothing about the use count.
    open(d);
    Status err = 9;
    EDT_detail_DeleteDetail(d, 1, err);
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(live(d));
    EXPECT_TRUE(live(p)) << "nothing of it deleted";
    EXPECT_EQ(list(), (std::vector<int>{1, d.number}));

    // Deleting one instance lowers the count; the detail is still in use.
    Status st = 0;
    // Deleting an instance lowers the detail's use count by itself, with no separate adjustment as
    // there is on placing.
    MS_elem_DeleteElement(i1, st);
    EXPECT_EQ(word(d, 26), 1);
    EDT_detail_DeleteDetail(d, 1, err);
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(live(d));
    MS_elem_DeleteElement(i2, st);
    EXPECT_EQ(word(d, 26), 0);
    EXPECT_EQ(checkModel(), 0);

    EDT_detail_DeleteDetail(d, 1, err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(live(d));
    EXPECT_FALSE(live(p));
    EXPECT_EQ(list(), (std::vector<int>{0})) << "the only entry was the last counted one";
    EXPECT_EQ(CURMODEL.header.subContainer, 0) << "the open detail is closed";
    EXPECT_EQ(CURMODEL.header.nextFree, d.number) << "its number heads the free chain";
    EXPECT_EQ(checkModel(), 0);
}

TEST_F(DetailEdit, MiddleDeletionLeavesAZeroEntry) {
    const ElementHandle d1 = newDetail();
    point(1, 1);
    const ElementHandle d2 = newDetail();
    point(2, 2);
    const ElementHandle d3 = newDetail();
    point(3, 3);
    EXPECT_EQ(list(), (std::vector<int>{3, d1.number, d2.number, d3.number}));

    Status err = 9;
    // The third detail is the open one here, since each creation opens the new detail.
    EDT_detail_DeleteDetail(d2, 2, err);
    EXPECT_EQ(err, 1) << "only the open detail";
    open(d2);
    EDT_detail_DeleteDetail(d2, 3, err);
    EXPECT_EQ(err, 1) << "entry 3 is another detail";
    EXPECT_TRUE(live(d2));

    EDT_detail_DeleteDetail(d2, 2, err);
    EXPECT_EQ(err, 0);
    // A middle entry is zeroed and the count stays, so the third detail keeps position 3.
    EXPECT_EQ(list(), (std::vector<int>{3, d1.number, 0, d3.number}));
    EXPECT_EQ(checkModel(), 0);
    open(d3);
    EDT_detail_DeleteDetail(d3, 3, err);
    EXPECT_EQ(err, 0);
    // Deleting the last entry lowers the count by one only; the zero entry that is now last
    // remains.
    EXPECT_EQ(list(), (std::vector<int>{2, d1.number, 0}));
    EXPECT_EQ(checkModel(), 0);
    EXPECT_TRUE(live(d1));
}

TEST_F(DetailEdit, OffsetCurvesGoBeforeTheirBase) {
    // A base curve stored before its offset curve in the detail: deleted in
    // chain order the base would still count the offset and stay.
    const ElementHandle d = newDetail();
    Status st = 0;
    const ElementHandle base = storeOf(etype::conic, 4, st, 0);
    const ElementHandle offset = storeOf(etype::conic, 8, st, 2);
    // Links the two curves by hand: word 10 of the offset curve names its base, and word 6 of the
    // base counts the curves that depend on it.
    MS_elem_WriteDataWords0(offset, 1, 10, &base.number);
    const std::uint16_t last[2] = {1, 0};
    MS_elem_WriteDataWords0(base, 2, 6, last);
    // Confirms the hand-made link counts; without a dependent the order of deletion would not
    // matter and the test would prove nothing.
    ASSERT_EQ(MS_elem_GetCurveDependents(base), 1);

    Status err = 9;
    EDT_detail_DeleteDetail(d, 1, err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(live(base));
    EXPECT_FALSE(live(offset));
    EXPECT_FALSE(live(d));
    EXPECT_EQ(checkModel(), 0);
}

TEST_F(DetailEdit, WhatMustStayKeepsItsDetailWhole) {
    // A protected element, and a base curve whose offset curve lies in a
    // drawing container: either keeps the detail, and nothing of it goes.
    struct Case {
        const char* what;
        bool protectedPoint, outsideOffset;
    };
    const Case cases[] = {{"a protected point", true, false}, {"an offset curve outside", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle d = newDetail();
        Status st = 0;
        const ElementHandle kept = point(1, 1);
        const std::uint8_t flags = MS_dir_ReadByte(dirent::flagByte(kept.number));
        // Bit 0x40 of the flag byte protects the element. The byte read before is kept so that the
        // same value can be put back later.
        if (c.protectedPoint) MS_dir_WriteByte(dirent::flagByte(kept.number), flags | 0x40);
        const ElementHandle base = storeOf(etype::conic, 4, st, 0);
        const ElementHandle also = point(2, 2);
        const ElementHandle inside = storeOf(etype::conic, 8, st, 2);
        MS_elem_WriteDataWords0(inside, 1, 10, &base.number);
        std::uint16_t last[2] = {1, 0};
        MS_elem_WriteDataWords0(base, 2, 6, last);
        ElementHandle offset{};
        if (c.outsideOffset) {
            // The second offset curve has to lie outside, so the detail is closed while it is
            // stored, then reopened because only an open detail may be deleted.
            closeDetail();
            offset = storeOf(etype::conic, 8, st, 2);
            MS_elem_WriteDataWords0(offset, 1, 10, &base.number);
            open(d);
            // The base now has two dependents, one inside the detail and one in the drawing
            // container.
            last[0] = 2;
            MS_elem_WriteDataWords0(base, 2, 6, last);
        }
        MS_cont_CommitOrRollback(1);
        const std::vector<int> before = list();

        Status err = 9;
        // The list holds the count plus the entries, so its size less one is the position of the
        // newest detail: {1, d} gives 1.
        EDT_detail_DeleteDetail(d, static_cast<std::int16_t>(before.size() - 1), err);
        EXPECT_EQ(err, 1);
        // Elements on both sides of the blocking one are checked, so a deletion that stops halfway
        // would be noticed.
        for (const ElementHandle& e : {d, kept, base, also, inside}) EXPECT_TRUE(live(e)) << e.number;
        EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(also.number)), d.number) << "still owned by its detail";
        EXPECT_EQ(MS_elem_GetCurveDependents(base), c.outsideOffset ? 2 : 1) << "the offset curve inside stays listed";
        EXPECT_EQ(list(), before);
        EXPECT_EQ(checkModel(), 0);

        // Without what must stay the detail goes whole.
        if (c.protectedPoint) MS_dir_WriteByte(dirent::flagByte(kept.number), flags);
        if (c.outsideOffset) {
            // Takes the base from two dependents to one. The remaining curve lies inside the
            // detail and goes with it, so it does not block the deletion.
            MS_elem_DeleteElement(offset, st);
            EXPECT_EQ(MS_elem_GetCurveDependents(base), 1);
        }
        EDT_detail_DeleteDetail(d, static_cast<std::int16_t>(before.size() - 1), err);
        EXPECT_EQ(err, 0);
        for (const ElementHandle& e : {d, kept, base, also, inside}) EXPECT_FALSE(live(e)) << e.number;
        EXPECT_EQ(checkModel(), 0);
    }
}

}  // namespace
