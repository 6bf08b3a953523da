// View frames and points in space: frames from angles and directions as
// closed forms, names, the fold side, end geometry lifted into the model, and
// points read from typed values, positions and a depth given by a view
// looking across.
#include <cmath>
#include <numbers>
#include <string>

#include "commands/construct/view_frame.h"
#include "store/heap.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

void ExpectFrame(const float* got, const Frame& want, const std::string& what) {
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " real " << i;
}

// Rows orthonormal and right-handed (r0 x r1 = r2).
void ExpectOrthonormal(const float* f, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double d = double{f[3 * i]} * f[3 * j] + double{f[3 * i + 1]} * f[3 * j + 1] +
                             double{f[3 * i + 2]} * f[3 * j + 2];
            EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-6) << what << " rows " << i << " " << j;
        }
    const double cx = double{f[1]} * f[5] - double{f[2]} * f[4], cy = double{f[2]} * f[3] - double{f[0]} * f[5],
                 cz = double{f[0]} * f[4] - double{f[1]} * f[3];
    EXPECT_NEAR(cx, f[6], 1e-6) << what;
    EXPECT_NEAR(cy, f[7], 1e-6) << what;
    EXPECT_NEAR(cz, f[8], 1e-6) << what;
}

TEST(ViewFrame, AnglesGiveTurnsAboutTheAxes) {
    const float origin[3] = {1, 2, 3};
    struct Case {
        float a[3];
        Frame want;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}},
        // A quarter turn by the first angle: seen from above.
        {{kPi / 2, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0, 1, 2, 3}},
        // A quarter turn by the third angle turns the sheet's axes.
        {{0, 0, kPi / 2}, {0, -1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 3}},
        // The second angle turns the other way round y: sin(-a1) in row 2.
        {{0, kPi / 2, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        float f[12];
        CON_view_FrameFromAngles(c.a, origin, f);
        const std::string what = std::to_string(c.a[0]) + " " + std::to_string(c.a[1]) + " " + std::to_string(c.a[2]);
        ExpectFrame(f, c.want, what);
        ExpectOrthonormal(f, what);
    }
    const float any[3] = {0.3f, -1.1f, 2.5f};
    float f[12];
    CON_view_FrameFromAngles(any, origin, f);
    ExpectOrthonormal(f, "mixed angles");
}

TEST(ViewFrame, VectorsGiveAFrameOrRefuseDegenerateOnes) {
    const float o[3] = {5, 6, 7};
    const float x[3] = {2, 0, 0}, inPlane[3] = {1, 3, 0};
    float f[12] = {};
    std::int16_t st = 9;
    CON_view_FrameFromVectors(o, x, inPlane, f, st);
    ASSERT_EQ(st, 0);
    ExpectFrame(f, {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}, "x and a direction in the xy plane");

    const float d1[3] = {1, 1, 0}, d2[3] = {0, 0, 4};
    CON_view_FrameFromVectors(o, d1, d2, f, st);
    ASSERT_EQ(st, 0);
    ExpectOrthonormal(f, "slanted");
    EXPECT_NEAR(f[0], std::sqrt(0.5f), 1e-6f);

    const float zero[3] = {0, 0, 0}, along[3] = {-3, 0, 0};
    float untouched[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    CON_view_FrameFromVectors(o, x, along, untouched, st);
    EXPECT_EQ(st, 1) << "second direction along the first";
    CON_view_FrameFromVectors(o, zero, inPlane, untouched, st);
    EXPECT_EQ(st, 1) << "no first direction";
    EXPECT_EQ(untouched[0], 9.0f);
}

TEST(ViewFrame, NamesAreUpperCasedWithinTheirLength) {
    std::string text = "ab-c";
    std::int16_t st = 9;
    CON_view_UpperName(text.data(), 4, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(text, "AB-C");
    std::string big(501, 'x');
    CON_view_UpperName(big.data(), 501, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(big[0], 'x');
    CON_view_UpperName(big.data(), 0, st);
    EXPECT_EQ(st, 1);
    CON_view_UpperName(big.data(), 500, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(big[499], 'X');
    EXPECT_EQ(big[500], 'x');
}

class ViewFrameTest : public ViewTest {};

TEST_F(ViewFrameTest, FoldSideFollowsTheUnitsWordModulo512) {
    MS_model_Select(g_row);
    const std::uint16_t saved = MS_heap_ReadWord(9);
    struct Case {
        std::int16_t word, mode;
    } cases[] = {{0, 2}, {256, 2}, {257, 1}, {511, 1}, {512 + 10, 2}, {768, 2}, {769, 1}, {-1, 2}, {-300, 2}};
    for (const auto& c : cases) {
        MS_heap_WriteWord(9, static_cast<std::uint16_t>(c.word));
        std::int16_t mode = 0;
        CON_view_DimensionMode(mode);
        EXPECT_EQ(mode, c.mode) << c.word;
    }
    MS_heap_WriteWord(9, saved);
}

TEST_F(ViewFrameTest, LineRecordAndEndGeometryInSpace) {
    // A top view at (10, 20), scale 2: a line from (10, 20) to (14, 20) on
    // the sheet runs from view x 0 to 2, at depth 5 from (0, 5, 0) to (2, 5, 0).
    MakeView("VT", kTop, {10, 20, 1, 0, 2}, first);
    const ElementHandle line = StoreCommitted(2, LineThrough(10, 20, 14, 20));
    const ElementHandle circle = StoreCommitted(3, {0, 0, 1, 0, kFullCircle});
    float rec[5] = {};
    std::int16_t st = 9;
    CON_view_LineRecord(line, rec, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(rec[2], LineThrough(10, 20, 14, 20)[2], 1e-6f);
    CON_view_LineRecord(circle, rec, st);
    EXPECT_EQ(st, 1);

    float s[3], e[3], ts[3], te[3];
    CON_view_EndGeometryInSpace(line, 5.0f, s, e, ts, te, st);
    ASSERT_EQ(st, 0);
    ExpectReals({s[0], s[1], s[2]}, {0, 5, 0}, "start");
    ExpectReals({e[0], e[1], e[2]}, {2, 5, 0}, "end");
    ExpectReals({ts[0], ts[1], ts[2]}, {1, 0, 0}, "start tangent");
    ExpectReals({te[0], te[1], te[2]}, {1, 0, 0}, "end tangent");
}

// Points read on queued events in the first (front) view.
class SpatialPointTest : public ViewTest {
protected:
    // events[0] is the answer the caller waited for, the rest answer the
    // reader's own questions.
    std::int16_t Read(const std::vector<std::string>& events, int askDepth, float& depth, float point[3],
                      float model[3]) {
        Queue(events);
        CON_cmd_Wait(0x7e00);
        const std::int16_t cls = static_cast<std::int16_t>(INPEVT.cls);
        std::int16_t st = 9, reading = 0;
        CON_view_ReadSpatialPoint(askDepth, cls, depth, model, point, st, reading);
        return st;
    }
};

TEST_F(SpatialPointTest, ThreeTypedValuesAskForNothingMore) {
    MS_cont_SetCurrent(first);
    float depth = 0, p[3], m[3];
    EXPECT_EQ(Read({"1,2,3"}, 1, depth, p, m), 0);
    ExpectReals({p[0], p[1], p[2]}, {1, 2, 3}, "point");
    ExpectReals({m[0], m[1], m[2]}, {1, 2, 3}, "model");
    EXPECT_EQ(depth, 3.0f);
    EXPECT_FALSE(Shown("Depth 3 : type")) << "no depth question";
}

TEST_F(SpatialPointTest, OneValueAsksForYAndTheDepthIsKeptOrTyped) {
    MS_cont_SetCurrent(first);
    float depth = 4, p[3], m[3];
    EXPECT_EQ(Read({"1", "7", "!nd"}, 1, depth, p, m), 0);
    ExpectReals({p[0], p[1], p[2]}, {1, 7, 4}, "y typed, depth kept");
    EXPECT_EQ(Read({"8,9", "-2.5"}, 1, depth, p, m), 0);
    ExpectReals({p[0], p[1], p[2]}, {8, 9, -2.5f}, "depth typed");
    // A typed NaN is no depth: the question comes again.
    EXPECT_EQ(Read({"8,9", "nan", "6"}, 1, depth, p, m), 0);
    EXPECT_EQ(p[2], 6.0f);
    EXPECT_EQ(Read({"8,9", "!cmd"}, 1, depth, p, m), EV_COMMAND);
}

TEST_F(SpatialPointTest, DepthFromAPointOrLineOfAViewLookingAcross) {
    // The top view at (100, 0): its point at sheet (103, -7) is the model
    // point (3, 0, 7), so the front view's depth there is 7.
    const ElementHandle top = MakeView("VT", kTop, {100, 0, 1, 0, 1}, first);
    const ElementHandle pt = StoreCommitted(1, {103, -7});
    // A line of the top view at sheet y = -9 across the ray: depth 9.
    const ElementHandle line = StoreCommitted(2, LineThrough(90, -9, 120, -9));
    ASSERT_NE(top.number, 0);
    MS_cont_SetCurrent(first);
    const ElementHandle frontPoint = StoreCommitted(1, {0, 0});
    float depth = 0, p[3], m[3];
    EXPECT_EQ(Read({"3,1", "!loc " + Num(pt) + " 103 -7"}, 1, depth, p, m), 0);
    EXPECT_NEAR(depth, 7.0f, 1e-5f);
    ExpectReals({m[0], m[1], m[2]}, {3, 1, 7}, "model from a point");
    EXPECT_EQ(Read({"3,1", "!loc " + Num(line) + " 105 -9"}, 1, depth, p, m), 0);
    EXPECT_NEAR(depth, 9.0f, 1e-5f);
    // A point of the front view itself cannot give a depth: message 80, asked again.
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Read({"3,1", "!loc " + Num(frontPoint) + " 0 0", "!nd"}, 1, depth, p, m), 0);
    EXPECT_NEAR(depth, 9.0f, 1e-5f);
    ExpectShownSince(from, {"does not look across"});
}

TEST_F(SpatialPointTest, LocatedPointAndOtherClasses) {
    MS_cont_SetCurrent(first);
    const ElementHandle pt = StoreCommitted(1, {4, 5});
    const ElementHandle circle = StoreCommitted(3, {0, 0, 1, 0, kFullCircle});
    float depth = 2, p[3], m[3];
    EXPECT_EQ(Read({"!loc " + Num(pt) + " 4 5"}, 0, depth, p, m), 0);
    ExpectReals({p[0], p[1], p[2]}, {4, 5, 2}, "a fixed depth is kept");
    EXPECT_EQ(Read({"!loc " + Num(circle) + " 1 0"}, 0, depth, p, m), EV_LOCATOR) << "not a point";
    EXPECT_EQ(Read({"!fk 1 2"}, 0, depth, p, m), EV_FKEY);
}

}  // namespace
}  // namespace contest
