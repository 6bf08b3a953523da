// Detail instances: their bytes and use counts through placing, taking
// back, rolling back, exploding and its undo; the rotation and the trees a
// detail may be placed into.
#include <bit>
#include <cmath>
#include <vector>

#include "commands/edit/comp.h"
#include "commands/edit/detail_place.h"
#include "commands/edit/detail_ref.h"
#include "files/pack.h"
#include "common/le.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Stores details and instances of them in a fresh model, then checks the raw directory and heap
// bytes, the use counts and the model check afterwards. A new detail stays the current container,
// so points stored next belong to it until closeDetail returns to the drawing, and only then does
// place put an instance into the drawing. Undo and rollback are judged by comparing two snapshots
// of the live elements. Status variables start at values such as 9, so that a call which never
// writes its result fails the test.
class DetailPlace : public StoreTest {
protected:
    static ElementHandle newDetail() {
        ElementHandle c;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(c, slot, st);
        EXPECT_EQ(st, 0);
        return c;
    }
    // The coordinates go in as the bit patterns of two floats, because the store takes payload as
    // 32-bit words; pointsIn turns them back the same way.
    static ElementHandle point(float x, float y) {
        std::int16_t spec[8] = {etype::point, 0, 1, 0, 0, 0, 0, 0};
        const std::uint32_t data[2] = {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 2, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // Reads the detail's own word 26, which counts the instances that use it.
    static std::uint16_t uses(const ElementHandle& d) {
        std::uint16_t v = 0;
        MS_elem_ReadWords(d, 1, 26, &v);
        return v;
    }
    // Element number 0 names no detail, so the drawing itself becomes current again.
    static void closeDetail() { MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0}); }
    // The five values are x, y, cosine, sine and scale; the default is the origin, unturned, at
    // full size.
    static ElementHandle place(const ElementHandle& d, std::int16_t style = 0,
                               std::vector<double> pl = {0, 0, 1, 0, 1}) {
        ElementHandle h;
        Status err = 9;
        EDT_place_StoreInstance(d, style, pl.data(), h, err);
        EXPECT_EQ(err, 0);
        return h;
    }
    // The live elements of the model: type, subtype, shown flag, owner and payload.
    static std::vector<std::vector<std::uint32_t>> snapshot() {
        std::vector<std::vector<std::uint32_t>> out;
        for (int k = 1; k < CURMODEL.header.elementLimit; ++k) {
            Status err = 0;
            MS_elem_CheckHandle({CURMODEL.currentRow, static_cast<std::uint16_t>(k)}, err);
            if (err != 0) continue;
            // Element numbers start at 1 and an entry takes 32 bytes, so element 5 begins at byte
            // 128. The heap position at +12 is left out of the row: a payload that has merely
            // moved still compares equal.
            const std::uint8_t* e = CURMODEL.dirBase + 32 * (k - 1);
            std::vector<std::uint32_t> row{static_cast<std::uint32_t>(k), le::u32(e), le::u32(e + 4),
                                           le::u16(e + 8)};
            std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
            MS_elem_GetType({CURMODEL.currentRow, static_cast<std::uint16_t>(k)}, type, subtype, flag, len);
            std::vector<std::uint32_t> payload(static_cast<std::size_t>(len));
            if (len > 0) MS_elem_ReadData({CURMODEL.currentRow, static_cast<std::uint16_t>(k)}, len, 0, payload.data());
            row.insert(row.end(), payload.begin(), payload.end());
            out.push_back(row);
        }
        return out;
    }
    // Gives the check's return value, 0 for a sound model; the status it also writes is not looked
    // at.
    static std::int16_t checkModel() {
        std::int16_t status = 0;
        return EDT_pack_CheckModel(&status);
    }
    // The points of the current container (chain class of type 1).
    static std::vector<std::vector<float>> pointsIn(int container) {
        std::vector<std::vector<float>> out;
        // The order is that of the chain, so the expected lists below depend on the order in which
        // the points were stored.
        for (int n : chainOf(container, MS_elem_ChainClass(etype::point))) {
            std::uint32_t d[2] = {};
            MS_elem_ReadData({CURMODEL.currentRow, static_cast<std::uint16_t>(n)}, 2, 0, d);
            out.push_back({std::bit_cast<float>(d[0]), std::bit_cast<float>(d[1])});
        }
        return out;
    }
};

TEST_F(DetailPlace, InstanceBytesAndUseCount) {
    const ElementHandle d = newDetail();
    point(1, 0);
    closeDetail();
    const ElementHandle h = place(d, 2, {10, 20, 0.6, 0.8, 2});
    EXPECT_EQ(uses(d), 1);
    const std::uint8_t* e = CURMODEL.dirBase + 32 * (h.number - 1);
    // The type is in the low 14 bits of this word; the two bits above it are masked off.
    EXPECT_EQ(le::u16(e + 2) & 0x3fff, etype::instance);
    EXPECT_EQ(e[1] & 31, 0) << "subtype 0";
    EXPECT_EQ(e[4], 2) << "style in attribute byte +4";
    // Heap positions count 4-byte units from 1, so position 1 is byte 0. The payload starts 4
    // bytes on, after the record's length, which counts that first unit too: 1 + 6 = 7.
    const std::uint8_t* r = CURMODEL.heapBase + 4 * (le::u32(e + 12) - 1);
    EXPECT_EQ(le::u16(r), 7) << "6 payload dwords";
    // The values were passed as doubles and stored as floats, hence 0.6f and 0.8f for an exact
    // comparison.
    const float want[5] = {10, 20, 0.6f, 0.8f, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::bit_cast<float>(le::u32(r + 4 + 4 * i)), want[i]) << i;
    // The sixth payload unit holds two 16-bit words, 0 here and then the detail's element number.
    EXPECT_EQ(le::u16(r + 24), 0);
    EXPECT_EQ(le::u16(r + 26), d.number);

    const ElementHandle second = place(d, 0);
    EXPECT_EQ(uses(d), 2);
    (void)second;

    // Refused: a style past 3, a value that is no number, no detail.
    ElementHandle none;
    Status err = 0;
    const double ok[5] = {0, 0, 1, 0, 1}, bad[5] = {NAN, 0, 1, 0, 1};
    EDT_place_StoreInstance(d, 4, ok, none, err);
    EXPECT_EQ(err, 1);
    EDT_place_StoreInstance(d, 0, bad, none, err);
    EXPECT_EQ(err, 1);
    EDT_place_StoreInstance({d.model, 1}, 0, ok, none, err);
    EXPECT_EQ(err, 1);
    // The three refused calls must not have counted a use.
    EXPECT_EQ(uses(d), 2);
    EXPECT_EQ(checkModel(), 0);
}

TEST_F(DetailPlace, UseCountsThroughTakeBackAndRollback) {
    const ElementHandle d = newDetail();
    point(1, 0);
    closeDetail();
    // Commits the detail first, so that the rollback below removes the instance alone and the
    // model can equal the snapshot.
    MS_cont_CommitOrRollback(1);
    const auto before = snapshot();
    const ElementHandle h = place(d);
    EXPECT_EQ(uses(d), 1);
    EDT_place_ShowInstance(h, 0);  // no data: taken back, still pending
    EXPECT_EQ(uses(d), 0);
    EDT_place_ShowInstance(h, 0);  // hidden already: nothing counted
    EXPECT_EQ(uses(d), 0);
    EDT_place_ShowInstance(h, 1);  // no data again: shown again
    EXPECT_EQ(uses(d), 1);
    EDT_place_ShowInstance(h, 0);
    // Another event: the use is counted again before the pending instance is
    // rolled back, whose removal counts it off.
    EDT_place_ShowInstance(h, 1);
    // The instance is shown at this point, so its removal takes the count from 1 to 0. Had it been
    // rolled back while hidden, its use would already have been counted off.
    MS_cont_CommitOrRollback(0);
    EXPECT_EQ(uses(d), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(checkModel(), 0);
}

TEST_F(DetailPlace, ExplodeUndoAndFinish) {
    const ElementHandle d = newDetail();
    point(1, 0);
    point(0, 0);
    closeDetail();
    // With cosine 0, sine 1 and scale 2, the point (1, 0) turns to (0, 1), doubles to (0, 2) and
    // lands on (10, 22); (0, 0) lands on (10, 20).
    const ElementHandle h = place(d, 0, {10, 20, 0, 1, 2});  // a quarter turn, twice the size
    MS_cont_CommitOrRollback(1);
    std::int16_t isSub = 0;
    ElementHandle drawing;
    // The detail is closed, so this is the drawing's container, where the explosion puts its
    // copies.
    MS_cont_GetCurrent(isSub, drawing);
    const auto before = snapshot();

    Status err = 9;
    // Exploding hides the instance but keeps its use, unlike EDT_place_ShowInstance with 0, which
    // counts it off. The use goes only when EDT_detail_FinishExplode deletes the instance.
    EDT_detail_ExplodeInstance(h, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(uses(d), 1) << "a hidden exploded instance still counts";
    EXPECT_EQ(pointsIn(drawing.number), (std::vector<std::vector<float>>{{10, 22}, {10, 20}}));
    EXPECT_EQ(pointsIn(d.number), (std::vector<std::vector<float>>{{1, 0}, {0, 0}})) << "the detail unchanged";
    EDT_detail_ExplodeInstance(h, err);
    EXPECT_EQ(err, 1) << "a hidden instance is not exploded twice";

    EDT_detail_UndoExplode(h);
    EXPECT_EQ(snapshot(), before) << "the model as before the explosion";
    EXPECT_EQ(uses(d), 1);

    EDT_detail_ExplodeInstance(h, err);
    EXPECT_EQ(err, 0);
    EDT_detail_FinishExplode(h);
    Status gone = 0;
    MS_elem_CheckHandle(h, gone);
    EXPECT_NE(gone, 0) << "the exploded instance is deleted";
    EXPECT_EQ(uses(d), 0);
    EXPECT_EQ(pointsIn(drawing.number), (std::vector<std::vector<float>>{{10, 22}, {10, 20}})) << "the copies stay";
    // A rollback after the finish finds nothing to take back, so the copies must still be there.
    MS_cont_CommitOrRollback(0);
    EXPECT_EQ(pointsIn(drawing.number).size(), 2u) << "committed";
    EXPECT_EQ(checkModel(), 0);
}

TEST_F(DetailPlace, RotationFromTheDetailsOwnDirection) {
    struct Case {
        std::vector<float> second;  // empty: no second point
        double dir[2];
        double cs[2];
    };
    // The result is the chosen direction measured from the detail's own, as a unit cosine and
    // sine. In the third case the own direction is (0, 1) and the chosen one (1, 0): the cosine is
    // 0 x 1 + 1 x 0 = 0 and the sine 0 x 0 - 1 x 1 = -1.
    const Case cases[] = {
        {{}, {0, 2}, {0, 1}},            // no second point: the chosen direction itself
        {{0, 0}, {3, 4}, {0.6, 0.8}},    // coincident points: the same
        {{0, 5}, {1, 0}, {0, -1}},       // own direction up, chosen right: a quarter turn back
        {{2, 2}, {-1, -1}, {-1, 0}},     // opposite: a half turn
        {{0, 5}, {0, 0}, {1, 0}},        // no chosen direction: no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir[0] * 10 + c.dir[1]);
        const ElementHandle d = newDetail();
        const ElementHandle o = point(0, 0);
        // Words 24 and 25 of the detail hold the element numbers of its origin and of the second
        // point that gives its own direction.
        MS_elem_WriteDataWords0(d, 1, 24, &o.number);
        if (!c.second.empty()) {
            const ElementHandle s = point(c.second[0], c.second[1]);
            MS_elem_WriteDataWords0(d, 1, 25, &s.number);
        }
        double cs[2] = {9, 9};
        EDT_place_Rotation(d, c.dir, cs);
        EXPECT_NEAR(cs[0], c.cs[0], 1e-12);
        EXPECT_NEAR(cs[1], c.cs[1], 1e-12);
        closeDetail();
    }
}

TEST_F(DetailPlace, TreesADetailMayGoInto) {
    // D[0] holds an instance of D[1], which holds one of D[2], ... D[6].
    std::vector<ElementHandle> D;
    for (int i = 0; i < 7; ++i) {
        D.push_back(newDetail());
        point(static_cast<float>(i), 0);
    }
    // Six instances link the seven details into one chain, each detail being reopened to take an
    // instance of the next.
    for (int i = 0; i + 1 < 7; ++i) {
        MS_cont_SetOpenSub(1, D[static_cast<std::size_t>(i)]);
        place(D[static_cast<std::size_t>(i) + 1]);
    }
    // The answer depends on the container that is open: D[3] may not take a detail whose tree
    // leads back to it, as D[1] does through D[2]. D[5] leads only to D[6], so it may go in a
    // second time.
    MS_cont_SetOpenSub(1, D[3]);
    EXPECT_EQ(EDT_place_CheckDetail(D[3]), kPlaceIntoOwnTree) << "into itself";
    EXPECT_EQ(EDT_place_CheckDetail(D[1]), kPlaceIntoOwnTree) << "D[1]'s tree holds D[3]";
    EXPECT_EQ(EDT_place_CheckDetail(D[5]), kPlaceAllowed);
    closeDetail();
    EXPECT_EQ(EDT_place_CheckDetail(D[0]), kPlaceTooDeep) << "six levels below D[0]";
    EXPECT_EQ(EDT_place_CheckDetail(D[1]), kPlaceAllowed) << "five levels";
    EXPECT_EQ(checkModel(), 0);
}


// An instance read for editing and written back turned and scaled: its
// definition keeps one use and the model stays sound.
TEST_F(DetailPlace, AnEditedInstanceKeepsItsDefinitionAndUseCount) {
    const ElementHandle d = newDetail();
    point(1, 0);
    closeDetail();
    const ElementHandle h = place(d, 0, {10, 20, 1, 0, 1});
    EDT_comp_Reset();
    std::int16_t kind = 9;
    EDT_detail_ReadPicked(h, kind);
    ASSERT_EQ(kind, 0);
    CompState& c = COMPSTATE;
    // For an instance this field holds the detail's element number.
    EXPECT_EQ(c.containerRow, static_cast<std::int16_t>(d.number));
    EXPECT_FLOAT_EQ(c.scale, 1);
    // Only cosine, sine and scale are changed; x and y stay as read, so 10 and 20 must come back
    // below.
    c.placement[2] = 0.6f;
    c.placement[3] = 0.8f;
    c.placement[4] = 3;
    EDT_detail_ApplyPlacement(2);
    // Writing back must leave one use, neither adding a second for the same instance nor losing
    // the first.
    EXPECT_EQ(uses(d), 1);
    const std::uint8_t* e = CURMODEL.dirBase + 32 * (h.number - 1);
    const std::uint8_t* r = CURMODEL.heapBase + 4 * (le::u32(e + 12) - 1);
    const float want[5] = {10, 20, 0.6f, 0.8f, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::bit_cast<float>(le::u32(r + 4 + 4 * i)), want[i]) << i;
    EXPECT_EQ(le::u16(r + 26), d.number);
    EXPECT_EQ(checkModel(), 0);
}

}  // namespace
