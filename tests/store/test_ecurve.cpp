// A new version of an element taking the place of the old one: its places
// in member lists and property records, its lists and its secondary record.
#include <vector>

#include "store/cont.h"
#include "store/ecurve.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "tests/store/fixture.h"

namespace {

// Helpers that build small stores for the tests below. Each one checks its own status, so a failed
// setup is reported where it happens and not as a wrong hand-over.
class HandOver : public StoreTest {
protected:
    ElementHandle store(std::int16_t type, int n) {
        std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> payload(static_cast<std::size_t>(n), 0);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), payload.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // Stores an empty element first and then gives it the members. Setting them also adds a back
    // reference to each member for every place it takes, which is what the counts in the tests
    // rely on.
    ElementHandle item(std::vector<ElementHandle> members) {
        std::uint16_t serial = 0;
        ElementHandle h;
        Status err = 0;
        MS_elem_StoreEmptyElement(3012, 0, 6, serial, h, err);
        EXPECT_EQ(err, 0);
        MS_memb_SetMembers(h, static_cast<int>(members.size()), 0, members.data(), err);
        EXPECT_EQ(err, 0);
        return h;
    }
    // The link can be read from both ends afterwards: the element lists the record and the record
    // lists the element. The temporary vector lives until the call returns, long enough for its
    // data pointer.
    ElementHandle property(const ElementHandle& on) {
        std::uint16_t serial = 0;
        ElementHandle p;
        Status err = 0;
        MS_elem_StoreTextElement(etype::propertyRecord, 7, "PART", 4, 2, serial, p, err);
        EXPECT_EQ(err, 0);
        MS_ref_AddLinks(on, 1, 0, std::vector<ElementHandle>{p}.data(), err);
        EXPECT_EQ(err, 0);
        return p;
    }
    // Keeps order and repeats but compares element numbers only, not the model part of the handle.
    static std::vector<std::uint16_t> members(const ElementHandle& h, int n) {
        std::vector<ElementHandle> m(static_cast<std::size_t>(n));
        MS_memb_ReadMemberHandles(h, n, 0, m.data());
        std::vector<std::uint16_t> out;
        for (const auto& e : m) out.push_back(e.number);
        return out;
    }
};

TEST_F(HandOver, TheNewVersionTakesTheOldOnesPlaces) {
    // The new version has a longer payload than the old one, 27 words against 17, so the hand-over
    // may not depend on equal sizes.
    const ElementHandle old = store(15, 17), other = store(2, 5), now = store(15, 27);
    // The old element stands first in one list and twice in the other, so each place must be
    // replaced without shifting its neighbour.
    const ElementHandle a = item({old, other}), b = item({other, old, old});
    const ElementHandle p = property(old);
    Status st = 9;
    EDT_curve_HandOverLists(old, now, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(members(a, 2), (std::vector<std::uint16_t>{now.number, other.number}));
    EXPECT_EQ(members(b, 3), (std::vector<std::uint16_t>{other.number, now.number, now.number}));
    EXPECT_EQ(MS_ref_CountBackReferences(old), 0);
    // One reference comes from the first item and two from the second, as a repeated member counts
    // once per place.
    EXPECT_EQ(MS_ref_CountBackReferences(now), 3);
    EXPECT_EQ(MS_ref_CountLinkList(old), 0);
    ASSERT_EQ(MS_ref_CountLinkList(now), 1);
    ElementHandle linked[1];
    MS_ref_ReadLinkList(now, 1, 0, linked);
    EXPECT_EQ(linked[0].number, p.number);
    // The record's own list must point to the new element too; moving just the element's side
    // would leave the record tied to the old one.
    MS_ref_ReadLinkList(p, 1, 0, linked);
    EXPECT_EQ(linked[0].number, now.number);
    // Deleting the old version now leaves the items and the record whole.
    MS_elem_DeleteElement(old, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(members(a, 2), (std::vector<std::uint16_t>{now.number, other.number}));
    EXPECT_EQ(members(b, 3), (std::vector<std::uint16_t>{other.number, now.number, now.number}));
    // Reading the type back shows that the record outlived the deletion of the element it was
    // first linked to.
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(p, type, sub, flag, len);
    EXPECT_EQ(type, etype::propertyRecord);
}

TEST_F(HandOver, RefusedWithoutChangingAnything) {
    const ElementHandle old = store(15, 17), now = store(15, 17), busy = store(15, 17);
    const ElementHandle a = item({old});
    // Being a member here gives this element a back reference, which is enough to refuse it as a
    // new version.
    item({busy});
    Status st = 0;
    EDT_curve_HandOverLists(old, busy, st);
    EXPECT_EQ(st, 1) << "the new version has a list of its own";
    EDT_curve_HandOverLists(old, old, st);
    EXPECT_EQ(st, 1);
    EDT_curve_HandOverLists(old, ElementHandle{old.model, 3999}, st);
    EXPECT_EQ(st, 1) << "no such element";
    // After three refusals the item still names the old element and the reference count is still
    // 1, so the checks must come before the first change.
    EXPECT_EQ(members(a, 1), std::vector<std::uint16_t>{old.number});
    EXPECT_EQ(MS_ref_CountBackReferences(old), 1);
    // Nothing to hand over is no failure.
    EDT_curve_HandOverLists(now, busy, st);
    // The target is the same busy element that was refused above. With nothing to move, its own
    // list does not matter.
    EXPECT_EQ(st, 0);
}

TEST_F(HandOver, TheSecondaryRecordMoves) {
    const ElementHandle old = store(15, 17), now = store(15, 17);
    const std::uint32_t data[2] = {5, 6};
    ASSERT_EQ(MS_elem_SetSecondaryEntry(old, 0, 1500, 2, data), 0);
    Status st = 9;
    EDT_curve_MoveSecondaryRecord(old, now, st);
    ASSERT_EQ(st, 0);
    std::uint32_t out[2] = {};
    std::int16_t len = 0;
    // The entry must be gone from the old element, not just copied; a result of 1 means it was not
    // found. The output is still zero here, so the values checked below come from the new element.
    EXPECT_EQ(MS_elem_ReadSubRecord(old, 2, 1, 1500, len, out), 1);
    ASSERT_EQ(MS_elem_ReadSubRecord(now, 2, 1, 1500, len, out), 0);
    EXPECT_EQ(out[0], 5u);
    EXPECT_EQ(out[1], 6u);
    std::int32_t off = 0;
    EXPECT_EQ(MS_elem_FindSecondaryRecord(now, off, len), 0) << "its header names the new element";
    // Back again; and refused onto an element with a record of its own.
    EDT_curve_MoveSecondaryRecord(now, old, st);
    EXPECT_EQ(st, 0);
    // The entry key differs from the one being moved, so the refusal is due to the target having a
    // record at all and not to a clash of keys.
    ASSERT_EQ(MS_elem_SetSecondaryEntry(now, 0, 1501, 2, data), 0);
    EDT_curve_MoveSecondaryRecord(old, now, st);
    EXPECT_EQ(st, 1);
    // A refused move leaves the entry readable on the element it came from.
    EXPECT_EQ(MS_elem_ReadSubRecord(old, 2, 1, 1500, len, out), 0);
}

}  // namespace
