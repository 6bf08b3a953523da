// Record editing, value members, dimension members by role, value ranges,
// reference classification and connected chains.
#include "store/ann.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

class Editing : public StoreTest {
protected:
    std::vector<std::uint32_t> payload(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        std::vector<std::uint32_t> v(static_cast<std::size_t>(len));
        if (len > 0) MS_elem_ReadData(h, len, 0, v.data());
        return v;
    }
    void members(const ElementHandle& owner, std::initializer_list<ElementHandle> m) {
        std::vector<ElementHandle> v(m);
        v.push_back(ElementHandle{});
        Status st = 9;
        MS_memb_SetMembers(owner, static_cast<int>(m.size()), 0, v.data(), st);
        ASSERT_EQ(st, 0);
    }
};

TEST_F(Editing, InsertedDwordsInPlaceOrMoved) {
    const ElementHandle a = storeOf(2, 3);  // payload 0, 1, 2
    const ElementHandle b = storeOf(2, 2);
    const std::uint32_t data[2] = {70, 71};
    const std::uint32_t top = CURMODEL.header.heapTop;
    const auto rb = MS_elem_RecordOffset(b.number);
    Status err = 9;
    MS_elem_InsertDataWords(b, 2, 2, data, err);  // b ends at the heap top: stays
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MS_elem_RecordOffset(b.number), rb);
    EXPECT_EQ(payload(b), (std::vector<std::uint32_t>{0, 1, 70, 71}));
    EXPECT_EQ(CURMODEL.header.heapTop, top + 2);
    const auto ra = MS_elem_RecordOffset(a.number);
    MS_elem_InsertDataWords(a, 2, 1, data, err);  // a is not last: moves
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MS_elem_RecordOffset(a.number), top + 2);
    EXPECT_EQ(payload(a), (std::vector<std::uint32_t>{0, 70, 71, 1, 2}));
    EXPECT_EQ(MS_heap_ReadWord(record::numberWord(static_cast<std::int32_t>(ra))), 0) << "old place free";
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(ra))), 4);
    for (const int bad : {-1, 6}) {
        MS_elem_InsertDataWords(a, 1, bad, data, err);
        EXPECT_EQ(err, 1);
    }
    MS_elem_InsertDataWords(a, 0, 0, data, err);
    EXPECT_EQ(err, 1);
    MS_elem_InsertDataWords(ElementHandle{}, 1, 0, data, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(payload(a).size(), 5u);

    // Attribute words: a range past the 20 words is refused.
    std::int16_t w[2] = {5, 9};
    MS_elem_AttrWords(2, a, 2, 6, w);
    std::int16_t back[2] = {};
    MS_elem_AttrWords(1, a, 2, 6, back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 9);
    std::int16_t big[4] = {1, 1, 1, 1};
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
    std::uint32_t out[4] = {9, 9, 9, 9};
    MS_ann_ReadValueMember(dim, 4, 0, out);
    EXPECT_EQ(out[0], 0u);
    const std::uint32_t v[3] = {11, 12, 13};
    Status err = 9;
    MS_ann_StoreValueMember(dim, 3, 0, v, err);
    ASSERT_EQ(err, 0);
    const ElementHandle value = MS_ann_ValueMember(dim);
    ASSERT_NE(value.number, 0);
    std::int16_t vt = 0, vs = 0, vf = 0, vl = 0;
    MS_elem_GetType(value, vt, vs, vf, vl);
    EXPECT_EQ(vt, 3009);
    MS_ann_ReadValueMember(dim, 4, 1, out);
    EXPECT_EQ(out[0], 12u);
    EXPECT_EQ(out[1], 13u);
    EXPECT_EQ(out[2], 0u);
    MS_ann_StoreValueMember(dim, 1, 3, v, err);  // inserted into the existing member
    EXPECT_EQ(payload(value), (std::vector<std::uint32_t>{11, 12, 13, 11}));
    MS_ann_TrimValueMember(dim, 2, 0);
    EXPECT_EQ(payload(value), (std::vector<std::uint32_t>{13, 11}));
    MS_ann_TrimValueMember(dim, 2, 0);  // empty: reference and member go
    EXPECT_EQ(MS_ann_ValueMember(dim).number, 0);
    std::int16_t t = 0, s = 0, f = 0, len = 0;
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
    const ElementHandle l0 = storeReals(2, 1, {0, 1, 0, 0, 10});
    const ElementHandle l1 = storeReals(2, 6, {0, -1, 0, -12, 1});  // pointing apart
    const ElementHandle e2 = storeReals(2, 2, {1, 0, 0, 0, 1});
    const ElementHandle e3 = storeReals(2, 2, {1, 0, 10, 0, 1});  // a second subtype 2 takes slot 3
    const ElementHandle note = storeReals(1000, 0, {0, 0, 0, 0});
    const ElementHandle arc = storeReals(3, 12, {0, 0, 1, 0, 1});
    const ElementHandle value = storeReals(3009, 0, {1, 2, 3, 4});
    const ElementHandle dim = storeReals(3016, 1, {});
    members(dim, {value, l0, l1, e2, e3, note, arc});
    MS_ann_CollectMembers(dim);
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
    const ElementHandle lone = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle dim = storeReals(3015, 1, {});
    members(dim, {line});
    struct Case { std::int16_t flag; ElementHandle h; ElementHandle owner; std::int16_t kind; };
    const ElementHandle misc = storeReals(3011, 0, {});
    const ElementHandle misc2 = storeReals(3011, 2, {});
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
    const ElementHandle list = storeReals(3009, 0, {wordBits(3, p1.number), wordBits(p2.number, p3.number)});
    std::vector<float> curve = curvePayload({{0, 0, 1, 0, 1, 0, 1, 0}});
    curve.push_back(wordBits(3, list.number));
    const ElementHandle c = storeReals(15, 0, curve);
    const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 0.5f, wordBits(c.number)});
    struct Chain { ElementHandle h; int k; ElementHandle out; };
    const Chain chains[] = {
        {c, 0, c}, {offset, 0, c}, {c, 1, p1}, {c, 2, owner}, {c, 3, owner}, {c, 4, {}}, {line, 0, {}},
    };
    for (const Chain& ch : chains) {
        ElementHandle out{9, 9};
        MS_memb_GetConnectedChain(ch.h, ch.k, out);
        EXPECT_EQ(out.number, ch.out.number) << ch.h.number << " " << ch.k;
    }
}

TEST_F(Editing, TheArcRangeOfAnAngleDimension) {
    const float pi = 3.14159265f;
    const ElementHandle a0 = storeReals(3, 1, {0, 0, 5, -pi / 2, 0});
    const ElementHandle a1 = storeReals(3, 6, {0, 0, 4, 1, 2});
    const ElementHandle e2 = storeReals(2, 2, {1, 0, 0, 0, 1});
    const ElementHandle e3 = storeReals(2, 3, {1, 0, 1, 0, 1});
    std::int16_t w[2] = {1, 1};
    MS_elem_AttrWords(2, a0, 2, 6, w);
    const ElementHandle value = storeReals(3009, 0, {1, 2, 3, 4});
    const ElementHandle dim = storeReals(3016, 7, {});
    members(dim, {value, a0, a1, e2, e3});
    MS_ann_UpdateValueText(2, dim);  // arcs only in mode 1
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
    EXPECT_NEAR(std::bit_cast<float>(p[2]), 1.5 * pi, 1e-5);
    EXPECT_NEAR(std::bit_cast<float>(p[3]), 2.0, 1e-6);
    // A dimension whose class 5 is not 2 is left alone.
    const ElementHandle other = storeReals(3015, 1, {});
    members(other, {storeReals(3009, 0, {1, 2, 3, 4})});
    MS_ann_UpdateValueText(1, other);
    EXPECT_EQ(std::bit_cast<float>(payload(MS_ann_ValueMember(other))[3]), 4.0f);
}

}  // namespace
