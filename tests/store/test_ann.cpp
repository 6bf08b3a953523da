// Record editing, value members, dimension members by role, value ranges,
// reference classification and connected chains.
#include "store/ann.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/sel.h"
#include "store/geom.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

class Editing : public StoreTest {
protected:
    // Reads the whole payload as raw dwords, sized by the length that MS_elem_GetType reports. An
    // element without data gives an empty vector and the read is skipped; floats have to be
    // recovered with bit_cast.
    std::vector<std::uint32_t> payload(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        std::vector<std::uint32_t> v(static_cast<std::size_t>(len));
        if (len > 0) MS_elem_ReadData(h, len, 0, v.data());
        return v;
    }
    // Gives the owner its member list. The ASSERT returns from this helper only, so after a
    // failure the calling test still runs on.
    void members(const ElementHandle& owner, std::initializer_list<ElementHandle> m) {
        std::vector<ElementHandle> v(m);
        // One empty handle follows the members but is not counted in the number passed below. It
        // also keeps data() pointing at a real element when the list is empty.
        v.push_back(ElementHandle{});
        // Starts at 9 so that a call which never sets the status fails the check.
        Status st = 9;
        MS_memb_SetMembers(owner, static_cast<int>(m.size()), 0, v.data(), st);
        ASSERT_EQ(st, 0);
    }
};

TEST_F(Editing, InsertedDwordsInPlaceOrMoved) {
    const ElementHandle a = storeOf(2, 3);  // payload 0, 1, 2
    // Must be stored after a: b can grow in place only because its record ends at the heap top,
    // and a has to move because b lies behind it.
    const ElementHandle b = storeOf(2, 2);
    const std::uint32_t data[2] = {70, 71};
    const std::uint32_t top = CURMODEL.header.heapTop;
    const auto rb = MS_elem_RecordOffset(b.number);
    Status err = 9;
    // Position 2 is the end of b's two dwords, so this appends.
    MS_elem_InsertDataWords(b, 2, 2, data, err);  // b ends at the heap top: stays
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MS_elem_RecordOffset(b.number), rb);
    EXPECT_EQ(payload(b), (std::vector<std::uint32_t>{0, 1, 70, 71}));
    EXPECT_EQ(CURMODEL.header.heapTop, top + 2);
    const auto ra = MS_elem_RecordOffset(a.number);
    // Position 1 splits the payload after its first dword: 0, then 70 and 71, then 1 and 2. The
    // moved record starts at the current heap top, which is top + 2 since b grew by two.
    MS_elem_InsertDataWords(a, 2, 1, data, err);  // a is not last: moves
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MS_elem_RecordOffset(a.number), top + 2);
    EXPECT_EQ(payload(a), (std::vector<std::uint32_t>{0, 70, 71, 1, 2}));
    EXPECT_EQ(MS_heap_ReadWord(record::numberWord(static_cast<std::int32_t>(ra))), 0) << "old place free";
    // Number 0 marks the old record as free, but its length word still reads 4, one more than the
    // three payload dwords it held.
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(ra))), 4);
    // The payload now has five dwords. Position 5 would be its end, so -1 and 6 are the nearest
    // positions outside the range on either side.
    for (const int bad : {-1, 6}) {
        MS_elem_InsertDataWords(a, 1, bad, data, err);
        EXPECT_EQ(err, 1);
    }
    // A count of zero and an empty handle are errors too. The size check afterwards shows that
    // none of the refused calls changed the payload.
    MS_elem_InsertDataWords(a, 0, 0, data, err);
    EXPECT_EQ(err, 1);
    MS_elem_InsertDataWords(ElementHandle{}, 1, 0, data, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(payload(a).size(), 5u);

    // Attribute words: a range past the 20 words is refused.
    std::int16_t w[2] = {5, 9};
    // Operation 2 writes and 1 reads; the count comes before the first word, so this sets words 6
    // and 7.
    MS_elem_AttrWords(2, a, 2, 6, w);
    std::int16_t back[2] = {};
    MS_elem_AttrWords(1, a, 2, 6, back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 9);
    std::int16_t big[4] = {1, 1, 1, 1};
    // Four words from word 18 would reach word 21, while the last one is 19. The earlier values in
    // words 0 and 6 must survive the call.
    MS_elem_AttrWords(2, a, 4, 18, big);
    std::int16_t rec[20];
    std::int16_t len = 0;
    MS_attr_GetAttributes(a, rec, len);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(rec[6], 5);
    ElementHandle x{1, 2}, y{3, 4};
    MS_elem_SwapHandles(x, y);
    EXPECT_EQ(x.number, 4);
    EXPECT_EQ(y.model, 1);
}

TEST_F(Editing, ValueMembersAreStoredReadAndTrimmed) {
    const ElementHandle dim = storeReals(3015, 1, {});
    const ElementHandle line = storeReals(2, 1, {0, 1, 0, 0, 1});
    members(dim, {line});
    // Filled with 9 so that a zero in the result must have been written by the read.
    std::uint32_t out[4] = {9, 9, 9, 9};
    MS_ann_ReadValueMember(dim, 4, 0, out);
    EXPECT_EQ(out[0], 0u);
    const std::uint32_t v[3] = {11, 12, 13};
    Status err = 9;
    // The dimension has only a line so far, so this first store has to create the value member, of
    // type 3009, and attach it.
    MS_ann_StoreValueMember(dim, 3, 0, v, err);
    ASSERT_EQ(err, 0);
    const ElementHandle value = MS_ann_ValueMember(dim);
    ASSERT_NE(value.number, 0);
    std::int16_t vt = 0, vs = 0, vf = 0, vl = 0;
    MS_elem_GetType(value, vt, vs, vf, vl);
    EXPECT_EQ(vt, 3009);
    // Four values are asked for from position 1, but only 12 and 13 are there; the rest of the
    // buffer is filled with zeros.
    MS_ann_ReadValueMember(dim, 4, 1, out);
    EXPECT_EQ(out[0], 12u);
    EXPECT_EQ(out[1], 13u);
    EXPECT_EQ(out[2], 0u);
    // Position 3 is the end of the three stored values, so one value is appended: 11, 12, 13, 11.
    MS_ann_StoreValueMember(dim, 1, 3, v, err);  // inserted into the existing member
    EXPECT_EQ(payload(value), (std::vector<std::uint32_t>{11, 12, 13, 11}));
    // Takes two values away from position 0, leaving 13 and 11 of the four.
    MS_ann_TrimValueMember(dim, 2, 0);
    EXPECT_EQ(payload(value), (std::vector<std::uint32_t>{13, 11}));
    MS_ann_TrimValueMember(dim, 2, 0);  // empty: reference and member go
    EXPECT_EQ(MS_ann_ValueMember(dim).number, 0);
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    // The old handle is still at hand after the member has gone; type 0 tells that its number no
    // longer holds an element.
    MS_elem_GetType(value, t, s, f, len);
    EXPECT_EQ(t, 0);
    // A numbered item has no value member to read or store.
    const ElementHandle item = storeReals(3012, 0, {});
    MS_ann_StoreValueMember(item, 1, 0, v, err);
    EXPECT_EQ(err, 1);
    MS_ann_ReadValueMember(item, 2, 0, out);
    EXPECT_EQ(out[0], 0u);
}

TEST_F(Editing, MembersByRoleAndTheLineRange) {
    // The last two of a line's five values are its start and end along its direction, so this one
    // runs from 0 to 10.
    const ElementHandle l0 = storeReals(2, 1, {0, 1, 0, 0, 10});
    const ElementHandle l1 = storeReals(2, 6, {0, -1, 0, -12, 1});  // pointing apart
    const ElementHandle e2 = storeReals(2, 2, {1, 0, 0, 0, 1});
    const ElementHandle e3 = storeReals(2, 2, {1, 0, 10, 0, 1});  // a second subtype 2 takes slot 3
    const ElementHandle note = storeReals(1000, 0, {0, 0, 0, 0});
    const ElementHandle arc = storeReals(3, 12, {0, 0, 1, 0, 1});
    const ElementHandle value = storeReals(3009, 0, {1, 2, 3, 4});
    const ElementHandle dim = storeReals(3016, 1, {});
    // The value member is listed first on purpose for the slots below: they follow type and
    // subtype, not the position in this list.
    members(dim, {value, l0, l1, e2, e3, note, arc});
    MS_ann_CollectMembers(dim);
    // The value member has no slot of its own, and slots 5 and 6 stay empty because no member fits
    // them.
    const ElementHandle want[8] = {l0, l1, e2, e3, note, {}, {}, arc};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DIMMEMBERS.slots[i].number, want[i].number) << i;
    MS_ann_UpdateValueText(1, dim);
    // l1 is negated: {0, 1, 0, 12, -1}, then its ends swapped: {.., -1, 12}.
    std::vector<std::uint32_t> p = payload(l1);
    EXPECT_EQ(std::bit_cast<float>(p[1]), 1.0f);
    EXPECT_EQ(std::bit_cast<float>(p[3]), -1.0f);
    EXPECT_EQ(std::bit_cast<float>(p[4]), 12.0f);
    // Range from l0's start to the nearer end (10), ascending.
    p = payload(MS_ann_ValueMember(dim));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(std::bit_cast<float>(p[0]), 1.0f);
    EXPECT_EQ(std::bit_cast<float>(p[2]), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(p[3]), 10.0f);
    // A line 1 that starts at line 0's end reaches on to its own end.
    const float reach[5] = {0, 1, 0, 10, 15};
    MS_elem_WriteData(l1, 5, 0, reach);
    MS_ann_UpdateValueText(1, dim);
    p = payload(MS_ann_ValueMember(dim));
    EXPECT_EQ(std::bit_cast<float>(p[3]), 15.0f);
}

TEST_F(Editing, ClassificationAndConnectedChains) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 1});
    // Has the same data as the line above but no owner, so the two differ only in membership.
    const ElementHandle lone = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle dim = storeReals(3015, 1, {});
    members(dim, {line});
    struct Case { std::int16_t flag; ElementHandle h; ElementHandle owner; std::int16_t kind; };
    const ElementHandle misc = storeReals(3011, 0, {});
    const ElementHandle misc2 = storeReals(3011, 2, {});
    // Each row is flag, element, expected owner and expected kind. Flag 1 leads from a member to
    // its dimension; with flag 0, or for an element that has no owner, the element itself comes
    // back. For type 3011 the kind follows the subtype: 1 for subtype 0 and 2 for subtype 2.
    const Case cases[] = {
        {1, line, dim, 0}, {0, line, line, 0}, {1, lone, lone, 0}, {0, misc, misc, 1}, {0, misc2, misc2, 2},
    };
    for (const Case& c : cases) {
        ElementHandle owner;
        std::int16_t ts[2] = {}, kind = 9;
        MS_ref_ClassifyType(c.flag, c.h, ts, owner, kind);
        EXPECT_EQ(owner.number, c.owner.number);
        EXPECT_EQ(kind, c.kind);
    }
    // A curve whose last dword names {count 3, list element}; entries 2 and 3
    // belong to one dimension, entry 1 to none.
    const ElementHandle p1 = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle p2 = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle p3 = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle owner = storeReals(3015, 1, {});
    members(owner, {p2, p3});
    // wordBits packs two 16-bit words into the bits of one float. The two dwords thus read as four
    // words: the count 3, then the numbers of p1, p2 and p3.
    const ElementHandle list = storeReals(3009, 0, {wordBits(3, p1.number), wordBits(p2.number, p3.number)});
    std::vector<float> curve = curvePayload({{0, 0, 1, 0, 1, 0, 1, 0}});
    // Must be the last value of the curve's payload, since the reference to the list is looked for
    // there.
    curve.push_back(wordBits(3, list.number));
    const ElementHandle c = storeReals(15, 0, curve);
    // The last dword of this subtype 2 curve names c, which is how the chain gets from it to the
    // curve below.
    const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 0.5f, wordBits(c.number)});
    struct Chain { ElementHandle h; int k; ElementHandle out; };
    // Each row is start element, index and expected result. Index 0 gives the underlying curve.
    // Indexes 1 to 3 give an entry, or its dimension if it belongs to one, so p2 and p3 both give
    // owner. Index 4 is past the count of 3, and a plain line has no chain; both give an empty
    // handle.
    const Chain chains[] = {
        {c, 0, c}, {offset, 0, c}, {c, 1, p1}, {c, 2, owner}, {c, 3, owner}, {c, 4, {}}, {line, 0, {}},
    };
    for (const Chain& ch : chains) {
        // Starts as {9, 9} so that the empty results must be written by the call.
        ElementHandle out{9, 9};
        MS_memb_GetConnectedChain(ch.h, ch.k, out);
        EXPECT_EQ(out.number, ch.out.number) << ch.h.number << " " << ch.k;
    }
}

TEST_F(Editing, TheArcRangeOfAnAngleDimension) {
    const float pi = 3.14159265f;
    // The last two values of an arc are its start and end angles. This start is negative, which
    // the update has to bring up by a full turn: -pi/2 becomes 3 pi / 2, and the end at 0 becomes
    // 2 pi.
    const ElementHandle a0 = storeReals(3, 1, {0, 0, 5, -pi / 2, 0});
    const ElementHandle a1 = storeReals(3, 6, {0, 0, 4, 1, 2});
    const ElementHandle e2 = storeReals(2, 2, {1, 0, 0, 0, 1});
    const ElementHandle e3 = storeReals(2, 3, {1, 0, 1, 0, 1});
    std::int16_t w[2] = {1, 1};
    // Sets words 6 and 7 of arc 0 to 1. It has to happen before the update, which works on the
    // stored attributes of the members.
    MS_elem_AttrWords(2, a0, 2, 6, w);
    const ElementHandle value = storeReals(3009, 0, {1, 2, 3, 4});
    const ElementHandle dim = storeReals(3016, 7, {});
    members(dim, {value, a0, a1, e2, e3});
    MS_ann_UpdateValueText(2, dim);  // arcs only in mode 1
    // The value member still holds its original third value, so mode 2 wrote no range.
    EXPECT_EQ(std::bit_cast<float>(payload(value)[2]), 3.0f);
    MS_ann_UpdateValueText(1, dim);
    // Slots 2 and 3 exchanged and given their subtypes again.
    std::int16_t sub = 0;
    MS_elem_AttrWords(1, e2, 1, 1, &sub);
    EXPECT_EQ(sub, 3);
    MS_elem_AttrWords(1, e3, 1, 1, &sub);
    EXPECT_EQ(sub, 2);
    // Arc 0 now runs from 3 pi / 2 to 2 pi; the ends of the arcs differ, so the
    // range is {arc 0 start, arc 1 end}.
    std::vector<std::uint32_t> p = payload(a0);
    EXPECT_NEAR(std::bit_cast<float>(p[3]), 1.5 * pi, 1e-5);
    EXPECT_NEAR(std::bit_cast<float>(p[4]), 2 * pi, 1e-5);
    p = payload(MS_ann_ValueMember(dim));
    // Arc 0 ends at 2 pi and arc 1 at 2, so the ends differ. The pair stays in the order start,
    // end, about 4.71 and then 2, and is not sorted as the range of two lines is.
    EXPECT_NEAR(std::bit_cast<float>(p[2]), 1.5 * pi, 1e-5);
    EXPECT_NEAR(std::bit_cast<float>(p[3]), 2.0, 1e-6);
    // A dimension whose class 5 is not 2 is left alone.
    const ElementHandle other = storeReals(3015, 1, {});
    // The value member starts with the same four values as before; its fourth must still be 4
    // after the update.
    members(other, {storeReals(3009, 0, {1, 2, 3, 4})});
    MS_ann_UpdateValueText(1, other);
    EXPECT_EQ(std::bit_cast<float>(payload(MS_ann_ValueMember(other))[3]), 4.0f);
}

}  // namespace

namespace {

// Adds an empty selection to the store fixture, with helpers that build annotations and read lines
// back as doubles.
class AnnMove : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Comes after the base set-up, and its counterpart comes before the base tear-down, so the
        // selection is cleared while the store is there.
        MS_sel_Reset();
    }
    void TearDown() override {
        MS_sel_Reset();
        StoreTest::TearDown();
    }
    // An annotation of the type with the given members.
    static ElementHandle annotation(int type, int subtype, std::vector<ElementHandle> members) {
        // The status checks here are EXPECT because gtest's ASSERT cannot be used in a function
        // that returns a value.
        Status st = 0;
        const ElementHandle a = storeOf(type, 4, st, subtype);
        EXPECT_EQ(st, 0);
        // The vector is passed by value, so the closing empty handle does not reach the caller's
        // list. The count passed on leaves it out.
        members.push_back(ElementHandle{});
        MS_memb_SetMembers(a, static_cast<int>(members.size()) - 1, 0, members.data(), st);
        EXPECT_EQ(st, 0);
        return a;
    }
    static std::vector<double> lineOf(const ElementHandle& h) {
        // The read needs a float buffer for the stored values besides the doubles it delivers.
        float tmp[5];
        double d[5];
        MS_elem_ReadDataDoubles(h, 5, 0, tmp, d);
        return std::vector<double>(d, d + 5);
    }
};

// A placement is an origin, a direction and, last, a scale. Going from kFrom to kTo shifts to (5,
// 5), makes a quarter turn and doubles the size.
const double kFrom[5] = {0, 0, 1, 0, 1};
const double kTo[5] = {5, 5, 0, 1, 2};

TEST_F(AnnMove, ADimensionMovesWithItsMembers) {
    Status st = 0;
    std::vector<ElementHandle> lines;
    std::vector<std::vector<double>> want;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(storeLine(1.0f + static_cast<float>(i), st));
        // The expected lines are worked out now, because moving the dimension overwrites the
        // stored ones. Each is transformed singly, so the dimension has to move its members just
        // as lines would move alone.
        std::vector<double> w = lineOf(lines.back());
        MS_geom_TransformLine(kFrom, kTo, w.data());
        want.push_back(w);
    }
    const ElementHandle dim = annotation(3014, 0, lines);
    ElementHandle out;
    MS_ann_TransformComposite(0, kFrom, kTo, lines[1], out, st);
    EXPECT_EQ(st, kTransformDeferred) << "a member does not move on its own";
    // Mode 10 moves in place and hands back the same element, while mode 1 below makes a new one.
    MS_ann_TransformComposite(10, kFrom, kTo, dim, out, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(out, dim);
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> got = lineOf(lines[static_cast<std::size_t>(i)]);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 1e-4);
    }

    // A copy leaves the source where it is and takes copies of the members.
    const std::vector<double> before = lineOf(lines[0]);
    MS_ann_TransformComposite(1, kTo, kFrom, dim, out, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(out, dim);
    // Compared exactly, without a tolerance, because the source lines must not be rewritten at
    // all.
    EXPECT_EQ(lineOf(lines[0]), before);
    ElementHandle copies[4];
    // Reads one handle more than the three members, so the empty fourth shows that the copy has no
    // extra member.
    MS_memb_ReadMemberHandles(out, 4, 0, copies);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copies[i].number, 0);
        EXPECT_NE(copies[i].number, lines[static_cast<std::size_t>(i)].number);
    }
    EXPECT_EQ(copies[3].number, 0);
}

// An annotation whose spline piece is selected after it defers once: the
// piece comes first, and once it is behind the walk the annotation moves.
TEST_F(AnnMove, APieceAheadIsHandledFirstAndTheWalkEnds) {
    Status st = 0;
    const ElementHandle piece = storeLine(4.0f, st);
    const ElementHandle spline = storeOf(etype::conic, 12, st, 2);
    const std::uint16_t w11 = piece.number;
    // Word 11 of the spline names the piece; this is the only tie between the annotation and the
    // piece, which is not in its member list.
    MS_elem_WriteDataWords0(spline, 1, 11, &w11);
    const ElementHandle other = storeLine(6.0f, st);
    const ElementHandle dim = annotation(3015, 12, {other, spline});
    // The selection order matters: with the annotation added first, the walk reaches it while its
    // piece is still ahead.
    ASSERT_EQ(MS_sel_AddElement(dim), 0);
    ASSERT_EQ(MS_sel_AddElement(piece), 0);
    std::vector<std::uint16_t> order;
    std::vector<Status> results;
    ElementHandle restart, h;
    // Caps the walk at ten rounds, so an annotation that deferred again and again would fail the
    // test instead of hanging it. The expected walk takes three: annotation deferred, piece done,
    // annotation done.
    for (int guard = 0; guard < 10; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        // The next search goes on from the element just handled, whether or not that one was
        // deferred.
        restart = h;
        ElementHandle out;
        Status s = 0;
        // Both placements are the same, so nothing is displaced and only order and status are
        // tested.
        MS_ann_TransformComposite(10, kFrom, kFrom, h, out, s);
        order.push_back(h.number);
        results.push_back(s);
    }
    EXPECT_EQ(order, (std::vector<std::uint16_t>{dim.number, piece.number, dim.number}));
    EXPECT_EQ(results, (std::vector<Status>{kTransformDeferred, 0, 0}));
}

TEST_F(AnnMove, EqualScalesLeaveDimensionValues) {
    Status st = 0;
    const ElementHandle value = storeOf(etype::line, 8, st, 0, 0);
    const float v = 12.5f;
    // The dimension value sits in dword 6 of this eight-dword member.
    MS_elem_WriteData(value, 1, 6, &v);
    const ElementHandle dim = annotation(3015, 12, {value});
    // Origin and direction differ from kFrom but the scale is 1 in both, so only a change of scale
    // may touch the value.
    const double same[5] = {3, 4, 0, 1, 1};
    MS_ann_RescaleDimension(dim, kFrom, same);
    std::uint32_t d = 0;
    MS_elem_ReadData(value, 1, 6, &d);
    EXPECT_EQ(std::bit_cast<float>(d), 12.5f);
    // The scale goes from 1 to 2, so 12.5 becomes 25.
    MS_ann_RescaleDimension(dim, kFrom, kTo);
    MS_elem_ReadData(value, 1, 6, &d);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(d), 25.0f);
}

}  // namespace

namespace {

// A leader label with its text 2 units past the leader's end, copied into a
// placement of twice the scale, has the copy's text 4 units past its end.
TEST_F(AnnMove, ALabelTextKeepsItsDistanceInProportion) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = std::bit_cast<std::uint32_t>(1.0f);
    style[4] = std::bit_cast<std::uint32_t>(1.0f);
    std::int16_t typesub[2] = {kLabelType, 1};
    // The three points are the leader's start (0, 0), its end (10, 0) and the text at (12, 0),
    // which puts the text 2 units past the end.
    const float points[6] = {0, 0, 10, 0, 12, 0};
    ElementHandle label;
    Status err = 9;
    MS_note_StoreLabel(0, typesub, points, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), label, err);
    ASSERT_EQ(err, 0);
    const double from[5] = {0, 0, 1, 0, 1}, to[5] = {0, 0, 1, 0, 2};
    ElementHandle copy;
    MS_ann_TransformComposite(1, from, to, label, copy, err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(copy, label);
    float rec[6] = {};
    std::uint32_t rs[kNoteStyleValues] = {};
    std::int16_t n = 0;
    ASSERT_EQ(MS_note_GetTextParts(1, copy, typesub, rec, rs, n, nullptr), 0);
    // Values 2 and 3 are the leader's end and 4 and 5 the text position. Taking the distance
    // between them keeps the check free of where the copy lies: 2 units at twice the scale are 4.
    EXPECT_NEAR(std::hypot(rec[4] - rec[2], rec[5] - rec[3]), 4.0, 1e-4);
    ASSERT_EQ(MS_note_GetTextParts(1, label, typesub, rec, rs, n, nullptr), 0);
    EXPECT_NEAR(std::hypot(rec[4] - rec[2], rec[5] - rec[3]), 2.0, 1e-4) << "the source stays";
}

}  // namespace
