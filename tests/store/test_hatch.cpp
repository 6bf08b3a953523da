// Area fills built loop by loop, and the standard-size table read-out.
#include <bit>
#include <cmath>
#include <vector>

#include "store/hatch.h"
#include "store/size.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Gives the bits of a float, so that expected payloads can list reals and packed words side by
// side as dwords.
std::uint32_t real(float f) { return std::bit_cast<std::uint32_t>(f); }

// The fill being built is remembered between calls, and the sort setting is global. Both are reset
// before and after each test, inside the life of the store fixture, so that no handle from one
// test reaches the next.
class FillTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_hatch_Reset();
        SortedSizesSetting = 0;
    }
    void TearDown() override {
        MS_hatch_Reset();
        SortedSizesSetting = 0;
        StoreTest::TearDown();
    }
    std::vector<std::uint32_t> payload(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        return d;
    }
};

const float square[8] = {0, 0, 4, 0, 4, 2, 0, 2};
const float triangle[6] = {1, 1, 2, 1, 1.5f, 3};

// Two loops of 4 and 3 points: the bounding circle of the square is centre
// (2, 1) and radius sqrt 5; the second loop starts from that circle's box
// (+-sqrt 5), which holds the triangle, so the radius becomes sqrt 10.
TEST_F(FillTest, TwoLoopsAsDwords) {
    // These five values turn up in this order as dwords 4 to 8 of the new fill.
    FILLSETTINGS = {1.0f, 2.0f, 30.0f, 0.5f, 0.25f};
    ElementHandle h;
    Status err = 9;
    MS_hatch_AddBoundaryLoop(1, 4, 5, square, h, err);
    ASSERT_EQ(err, 0);
    Status st = 0;
    storeLine(1.0f, st);  // another element in between: the fill stays the one being built
    ElementHandle again;
    // The call takes no element as input: loop 2 goes to the remembered fill, and the handle is
    // returned.
    MS_hatch_AddBoundaryLoop(2, 3, 5, triangle, again, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(again, h);
    const std::vector<std::uint32_t> want = {
        5u | 2u << 16, real(2.0f), real(1.0f), real(std::sqrt(10.0f)),
        real(1.0f), real(2.0f), real(30.0f), real(0.5f), real(0.25f),
        10u | 1u << 16, 4u | 1u << 16, real(0), real(0), real(4), real(0), real(4), real(2), real(0), real(2),
        8u | 1u << 16, 3u | 1u << 16, real(1), real(1), real(2), real(1), real(1.5f), real(3)};
    const std::vector<std::uint32_t> got = payload(h);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The centre and radius at dwords 1 to 3 are computed, sqrt(5 + 5) for the radius, and may
        // differ in the last bits. The other dwords are copied or packed and must match exactly.
        if (i >= 1 && i <= 3) EXPECT_FLOAT_EQ(std::bit_cast<float>(got[i]), std::bit_cast<float>(want[i]));
        else EXPECT_EQ(got[i], want[i]) << "dword " << i;
    }
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    EXPECT_EQ(t, etype::areaFill);
}

TEST_F(FillTest, RefusedLoopsChangeNothing) {
    ElementHandle h, other;
    Status err = 9;
    // Loop 1 starts a fill; a later loop needs one already started and is refused without it.
    MS_hatch_AddBoundaryLoop(2, 3, 5, triangle, h, err);
    EXPECT_EQ(err, 1) << "no fill built yet";
    MS_hatch_AddBoundaryLoop(1, 4, 5, square, h, err);
    ASSERT_EQ(err, 0);
    const std::vector<std::uint32_t> before = payload(h);
    struct Case {
        const char* what;
        int loop, n;
    };
    // 51 is above and 0 below the loop numbers accepted, and a loop without points has nothing to
    // store. The payload is compared after each refusal to show that no part of a loop was
    // appended.
    const Case cases[] = {{"loop 51", 51, 3}, {"loop 0", 0, 3}, {"no points", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MS_hatch_AddBoundaryLoop(c.loop, c.n, 5, triangle, other, err);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(payload(h), before);
    }
    // The fill built last is gone and its number taken by a line.
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    ASSERT_EQ(st, 0);
    const ElementHandle line = storeLine(2.0f, st);
    // The remembered handle may now name a line. It must be recognised as no longer a fill, or the
    // loop would be appended to the line, whose length has to stay 5.
    MS_hatch_AddBoundaryLoop(2, 3, 5, triangle, other, err);
    EXPECT_EQ(err, 1);
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(line, t, s, f, len);
    EXPECT_EQ(len, 5);
}

TEST_F(FillTest, StandardSizes) {
    std::int16_t n = -1;
    std::uint32_t pairs[2 * kSizeTableEntries] = {};
    MS_elem_ReadSizeTable(n, pairs);
    EXPECT_EQ(n, 0);
    std::int16_t index = 0, uses = 0;
    // Looking up a size that is not in the table adds it, so 2.5 becomes entry 1 and 1.0 entry 2.
    ASSERT_EQ(MS_elem_LookupSizeCode(2.5, index, uses), 0);
    ASSERT_EQ(MS_elem_LookupSizeCode(1.0, index, uses), 0);
    EXPECT_EQ(MS_elem_ReadSizeTable(n, pairs), 0);
    EXPECT_GE(n, 2);
    struct Case {
        double x;
        std::int16_t sorted, found;
    };
    // The position found counts from 1, and 0 means not found. Unsorted, 1.0 is entry 2 in the
    // order of adding; sorted by value it is entry 1 and 2.5 is entry 2.
    const Case cases[] = {{1.0, 0, 2}, {1.0, 1, 1}, {2.5, 1, 2}, {3.0, 0, 0}, {-1.0, 0, 0}, {1e6, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SortedSizesSetting = c.sorted;
        std::int16_t found = -1;
        MS_elem_CheckStandardSize(c.x, found);
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
