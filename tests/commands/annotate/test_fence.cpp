// The fence polygon as stored (its 46 dwords as bytes after a reset), the
// rectangle, dropping vertices, and the walk of the fence's end list past
// elements that are gone.
#include "commands/annotate/fence.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/edit.h"
#include "store/adim.h"
#include "store/elem.h"
#include "store/sel.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/display/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

// The fence lives in globals (FENCE, FENCESELECTION) and in a stored element. The fixture resets
// the state and stores a zeroed element before a test, so what a test finds there was put there by
// its own calls.
class Fence : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ANN_fence_ResetState();
        MS_sel_ClearCandidateList();
        // The fence element as the fence option stores it: an auxiliary
        // curve of subtype 3, changed flag 1.
        std::int16_t spec[8] = {-15, 3, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> zeros(kFencePolygonReals, 0);
        std::uint16_t serial = 0;
        Status st = 9;
        // The new handle goes straight into FENCE.element, which Stored() reads from.
        MS_elem_StoreElementQuiet(spec, kFencePolygonReals, zeros.data(), serial, FENCE.element, st);
        ASSERT_EQ(st, 0);
    }
    // The fence's state is cleared while the display fixture is still up, in the reverse of the
    // order in SetUp.
    void TearDown() override {
        ANN_fence_ResetState();
        MS_sel_ClearCandidateList();
        DisplayTest::TearDown();
    }
    // Reads the element's own words, not FENCE.polygon, so a test can tell a change in memory from
    // one that was written to the store. Whole words also compare exactly, with no float
    // tolerance.
    static std::vector<std::uint32_t> Stored() {
        std::vector<std::uint32_t> w(kFencePolygonReals);
        MS_elem_ReadData(FENCE.element, kFencePolygonReals, 0, w.data());
        return w;
    }
    // Vertices count from 1 and follow four leading values: vertex 1 is at indices 4 and 5, and
    // slot 21 at 44 and 45, the last of the 46.
    static std::vector<float> Slot(int k) { return {FENCE.polygon[2 * k + 2], FENCE.polygon[2 * k + 3]}; }
};

TEST_F(Fence, TheResetPolygonAsBytes) {
    // A count other than 0 makes the reset visible in memory, while the element must stay zero
    // until ANN_fence_Write.
    FENCE.count = 7;
    ANN_fence_Reset();
    EXPECT_EQ(FENCE.count, 0);
    EXPECT_EQ(Stored(), std::vector<std::uint32_t>(kFencePolygonReals, 0)) << "the reset writes nothing";
    ANN_fence_Write();
    // The four leading values are 1, 0, 1, 0 for an empty fence; the resize then fills the 42
    // words of the 21 slots.
    std::vector<std::uint32_t> want = {0x3F800000u, 0, 0x3F800000u, 0};
    want.resize(kFencePolygonReals, 0x462D9C00u);  // 11111.0 in every slot
    EXPECT_EQ(Stored(), want);
}

TEST_F(Fence, ARectangleAndDroppingItsVertices) {
    ANN_fence_Reset();
    std::int16_t status = 0;
    const float x[2] = {0, 4}, y[2] = {1, 3};
    ANN_fence_SetRectangle(status, x, y);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(FENCE.count, 5);
    EXPECT_EQ(FENCE.closed, 1);
    // The outline goes from (x0, y0) up the left side first and ends on its first corner again, so
    // a rectangle takes five vertices.
    const std::vector<std::vector<float>> corners = {{0, 1}, {0, 3}, {4, 3}, {4, 1}, {0, 1}};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Slot(k), corners[static_cast<std::size_t>(k - 1)]) << "vertex " << k;
    EXPECT_EQ(Slot(6), (std::vector<float>{kFenceEmptySlot, kFenceEmptySlot}));
    // Value 2 is the count less one but never below 1, and value 3 is 1 from two vertices on. Five
    // vertices give 4 and 1; a single one gives 1 and 0, as for an empty fence.
    std::vector<std::uint32_t> s = Stored();
    EXPECT_EQ(s[2], std::bit_cast<std::uint32_t>(4.0f));
    EXPECT_EQ(s[3], std::bit_cast<std::uint32_t>(1.0f));
    EXPECT_EQ(s[4 + 4], std::bit_cast<std::uint32_t>(4.0f)) << "written: vertex 3's x";

    // Dropping the repeated corner also opens the outline, so the closed flag must go with it.
    ANN_fence_RemoveLastPoint();
    EXPECT_EQ(FENCE.count, 4);
    EXPECT_EQ(FENCE.closed, 0);
    EXPECT_EQ(FENCE.polygon[2], 3.0f);
    EXPECT_EQ(FENCE.polygon[3], 1.0f);
    EXPECT_EQ(Slot(5), (std::vector<float>{0, 1})) << "the dropped vertex keeps its coordinates";
    ANN_fence_RemoveLastPoint();
    ANN_fence_RemoveLastPoint();
    EXPECT_EQ(FENCE.count, 2);
    // A drop leaves the removed vertex in its slot but empties the slot after it. At count 2, slot
    // 3 still has the last vertex dropped and slot 4, dropped one step earlier, is empty.
    EXPECT_EQ(Slot(4), (std::vector<float>{kFenceEmptySlot, kFenceEmptySlot})) << "the slot behind the count";
    EXPECT_EQ(FENCE.polygon[2], 1.0f);
    EXPECT_EQ(FENCE.polygon[3], 1.0f);
    ANN_fence_RemoveLastPoint();
    EXPECT_EQ(FENCE.count, 1);
    EXPECT_EQ(FENCE.polygon[2], 1.0f);
    EXPECT_EQ(FENCE.polygon[3], 0.0f);
    EXPECT_EQ(Stored()[3], 0u) << "written back";
    // The first of these calls takes the count from 1 to 0, and the second must leave it there.
    ANN_fence_RemoveLastPoint();
    ANN_fence_RemoveLastPoint();
    EXPECT_EQ(FENCE.count, 0) << "nothing below no vertex";
}

TEST_F(Fence, TheEndListWalkPassesOverElementsThatAreGone) {
    const ElementHandle a = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle gone = storeReals(2, 0, {0, 1, 1, 0, 1});
    const ElementHandle b = storeReals(21, 0, {2, 0, 0, 1, 1});
    FenceSelection& f = FENCESELECTION;
    // An entry pairs an element with the end or vertex that moves, so an element can be listed
    // more than once, as b is.
    f.entries[0] = {a, 2};
    f.entries[1] = {gone, 1};
    f.entries[2] = {b, 1};
    f.entries[3] = {b, 2};
    f.count = 4;
    Status st = 9;
    // The element is deleted after it was listed, which leaves a stale entry in the middle for the
    // walk to skip.
    MS_elem_DeleteElement(gone, st);
    ASSERT_EQ(st, 0);
    f.position = 0;
    struct Entry { std::uint16_t number; std::int16_t end; };
    // After the last live entry the walk reports number 0 with kFenceListEnd, which is how a
    // caller knows to stop.
    const Entry want[] = {{a.number, 2}, {b.number, 1}, {b.number, 2}, {0, kFenceListEnd}};
    for (const Entry& w : want) {
        ElementHandle h{9, 9};
        std::int16_t end = 0;
        ANN_fence_NextSelected(h, end);
        EXPECT_EQ(h.number, w.number);
        EXPECT_EQ(end, w.end);
    }
    // The walk has already reported its end here, and one step back must still lead to the last
    // real entry, vertex 2 of b.
    ANN_fence_StepBack();
    ElementHandle h;
    std::int16_t end = 0;
    ANN_fence_NextSelected(h, end);
    EXPECT_EQ(h.number, b.number) << "the entry returned last comes again";
    EXPECT_EQ(end, 2);
}

// A polyline's listed vertices move together; the walk then goes on with
// the next element.
TEST_F(Fence, APolylinesListedVerticesStretchTogether) {
    const ElementHandle poly = storeReals(21, 0, {3, 0, 0, 1, 1, 2, 0});
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 1});
    FenceSelection& f = FENCESELECTION;
    f.entries[0] = {poly, 1};
    f.entries[1] = {poly, 3};
    f.entries[2] = {line, 2};
    f.count = 3;
    f.position = 0;
    ElementHandle h;
    std::int16_t index = 0;
    ANN_fence_NextSelected(h, index);
    ASSERT_EQ(h.number, poly.number);
    const double from[5] = {0, 0, 1, 0, 1}, to[5] = {5, 0, 1, 0, 1};
    // The index goes in as vertex 1 and comes back as 3, the last vertex handled, because the call
    // also takes the polyline's later entries off the walk. Without that the next step would
    // return the polyline again and vertex 3 would be shifted twice.
    ANN_edit_StretchPolyline(poly, index, from, to);
    EXPECT_EQ(index, 3);
    std::vector<std::uint32_t> w(7);
    MS_elem_ReadData(poly, 7, 0, w.data());
    // Vertices 1 and 3 move by 5 in x, to (5, 0) and (7, 0); vertex 2 is not listed and stays at
    // (1, 1).
    const std::vector<float> want = {3, 5, 0, 1, 1, 7, 0};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::bit_cast<float>(w[i]), want[i]) << i;
    std::int16_t end = 0;
    ANN_fence_NextSelected(h, end);
    EXPECT_EQ(h.number, line.number) << "the next element follows";
    EXPECT_EQ(end, 2);
}

// A linear dimension measures from the starts of its extension lines.
TEST_F(Fence, TheMeasuredPointsOfADimension) {
    dimtest::plainSettings();
    DimensionDefinition d = dimtest::linear(5, 5);
    ElementHandle dim;
    Status st = 9;
    ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), 1, d, dim, st);
    ASSERT_EQ(st, 0);
    // The 9s differ from the expected coordinates, so points that were never set can't pass.
    float p1[2] = {9, 9}, p2[2] = {9, 9};
    st = 9;
    ANN_dim_MeasuredPoints(dim, p1, p2, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(p1[0], 0, 1e-5);
    EXPECT_NEAR(p1[1], 0, 1e-5);
    EXPECT_NEAR(p2[0], 10, 1e-5);
    EXPECT_NEAR(p2[1], 0, 1e-5);
    const ElementHandle plain = storeReals(2, 0, {0, 1, 0, 0, 1});
    float q[2] = {9, 9};
    // The same array serves for both points, so a write to either one would show.
    ANN_dim_MeasuredPoints(plain, q, q, st);
    EXPECT_EQ(q[0], 9) << "nothing for another element";
    ANN_dim_ResetState();
    ANN_dim_Reset();
}

}  // namespace
