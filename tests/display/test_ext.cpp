// Element extents by type: each rule's box against the geometry it stands
// for (the end points of a line, nine points along an arc, a curve's control
// points and an offset curve's moved legs, a raster image's corners, the
// placed unit shapes of composites, area fill contours), the reference point
// of an unbounded line, and the walk's stop at a chain that closes.
#include "tests/display/fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "display/ext.h"
#include "store/cont.h"
#include "store/mat.h"

namespace {

class ExtTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_model_Select(mainRow);
        MS_tol_SetScale(1);
    }
    // The box of the hidden elements (the model's own view element is visible).
    static ExtentBox hiddenExtents() {
        ExtentWalker w;
        w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
        w.visibility = 0;
        ExtentBox box;
        DSP_ext_ElementExtents(w, box);
        return box;
    }
    static void expectBox(const ExtentBox& b, float x0, float y0, float x1, float y1, float tol = 1e-5f) {
        EXPECT_NEAR(b.xmin, x0, tol);
        EXPECT_NEAR(b.ymin, y0, tol);
        EXPECT_NEAR(b.xmax, x1, tol);
        EXPECT_NEAR(b.ymax, y1, tol);
    }
    static float bits(std::int32_t v) { return std::bit_cast<float>(v); }
};

constexpr float kPi = static_cast<float>(M_PI);

TEST_F(ExtTest, EachTypeAddsTheOutlineOfItsGeometry) {
    struct Case {
        const char* what;
        int type, subtype;
        std::vector<float> payload;
        float box[4];  // xmin, ymin, xmax, ymax; xmax < xmin: nothing added
    };
    const std::vector<float> span = {0, 0, 3, 6, 3, -6, 3, 0};  // P0, T0, T1, P1
    const Case cases[] = {
        {"point", 1, 0, {2, 3}, {2, 3, 2, 3}},
        {"marker point", 2000, 0, {-4, 5}, {-4, 5, -4, 5}},
        {"line: both ends", 2, 0, lineXY(1, 2, 4, 6), {1, 2, 4, 6}},
        // Both ends beyond 1e5: the foot of the perpendicular from the
        // origin, the box being empty.
        {"unbounded line", 2, 0, {0, 1, 3, -2e5f, 2e5f}, {0, 3, 0, 3}},
        {"line with one far end", 2, 0, {0, 1, 3, 2, 2e5f}, {2, 3, 2, 3}},
        // Nine points a quarter turn apart from 0 round to 2 pi.
        {"circle", 3, 0, {5, 5, 2, 0, 2 * kPi}, {3, 3, 7, 7}},
        {"quarter arc", 3, 0, {0, 0, 2, kPi / 2, kPi}, {-2, 0, 0, 2}},
        {"arc angle past the limit", 3, 0, {0, 0, 2, 0, 2e4f}, {1, 1, 0, 0}},
        {"polyline", 21, 0, polylinePayload({1, 1, 5, -2, 3, 4}), {1, -2, 5, 4}},
        {"polyline counting two of its points", 21, 0, {2, 1, 1, 5, -2, 3, 4}, {1, -2, 5, 1}},
        // The control points (0, 0), (1, 2), (2, 2), (3, 0) of the span.
        {"curve", 15, 0, curvePayload({span}), {0, 0, 3, 2}},
        // Points 1..4 at reals 4..11 of a curve through points; its header
        // names segments first..last, the points first..last + 1.
        {"curve through points", 15, 3, {1, 0, 3, 1, 1, 5, -2, 4, 6, 1, 0, 0}, {-2, 0, 6, 5}},
        {"curve through points, its first segment", 15, 3, {1, 0, 1, 1, 1, 5, -2, 4, 6, 1, 0, 0}, {-2, 4, 1, 5}},
        // x, y, -, -, fx, fy, height 100 and width 50 pixels, resolutions
        // 10 and 20: half sizes 50 / 10 x 2 and 100 / 20 x 3 about (10, 20).
        {"raster image", 2005, 0, {10, 20, 0, 0, 2, 3, bits(100), bits(50), 10, 20}, {0, 5, 20, 35}},
        {"raster image of resolution 0", 2005, 0, {10, 20, 0, 0, 2, 3, bits(100), bits(50), 0, 20}, {1, 1, 0, 0}},
        // The unit shapes placed at (1, 2), scale 100: four points 0.019
        // from the middle; three points turned a quarter turn; mirrored.
        {"composite cross", 2002, 3, {1, 2, 1, 0, 100, 0}, {-0.9f, 0.1f, 2.9f, 3.9f}},
        {"composite triangle turned", 2002, 4, {0, 0, 0, 1, 100, 0}, {-2.3f, -2, 1.15f, 2}},
        {"composite triangle mirrored", 2002, 4, {0, 0, 1, 0, 100, bits(1)}, {-2, -2.3f, 2, 1.15f}},
        // Three circles about the placement, the largest 0.06 across its
        // whole turn: scale 50 gives 3.
        {"composite circles", 2002, 2, {10, 0, 1, 0, 50}, {7, -3, 13, 3}},
        {"composite arc", 2002, 5, {0, 0, 1, 0, kPi / 2}, {0, 0, 1, 1}},
        {"composite of four points", 2002, 6, {4, 1, 1, 2, 2, 3, 3, 4, 4, 9, 9}, {1, 1, 4, 4}},
        {"composite line", 2002, 7, lineXY(-1, -2, 1, 2), {-1, -2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(c.type, c.subtype, c.payload);
        setAttr(h, 2, 0);
        const ExtentBox b = hiddenExtents();
        if (c.box[2] < c.box[0]) {
            EXPECT_LT(b.xmax, b.xmin) << "nothing added";
        } else {
            expectBox(b, c.box[0], c.box[1], c.box[2], c.box[3], 1e-4f);
        }
        setAttr(h, 2, 1);
    }
}

TEST_F(ExtTest, AnOffsetCurveAddsItsControlLegsMovedAlongTheirLeftNormal) {
    // A straight span from (0, 0) to (3, 0): its legs run along x, their
    // left-hand normal is (0, 1); offset by 0.5 the legs' ends lie at y 0.5,
    // by -0.5 at y -0.5. The base curve itself is visible and not taken.
    const ElementHandle base = storeReals(15, 0, curvePayload({{0, 0, 3, 0, 3, 0, 3, 0}}));
    for (const float d : {0.5f, -0.5f}) {
        SCOPED_TRACE(d);
        const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, d, wordBits(base.number)});
        setAttr(offset, 2, 0);
        expectBox(hiddenExtents(), 0, d, 3, d);
        setAttr(offset, 2, 1);
    }
    // A turned span: the legs of (0, 0), (0, 1), (0, 2), (0, 3) run along
    // y, their left normal is (-1, 0).
    const ElementHandle up = storeReals(15, 0, curvePayload({{0, 0, 0, 3, 0, 3, 0, 3}}));
    const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 2, wordBits(up.number)});
    setAttr(offset, 2, 0);
    expectBox(hiddenExtents(), -2, 0, -2, 3);
}

TEST_F(ExtTest, AreaFillContoursAddTheirPointsAndArcs) {
    // Half 1: one contour, from word 9: its length 12 words, two points,
    // then one quarter arc of radius 1 about the origin; a kind 2 item ends
    // the contour's reading.
    std::vector<float> p(9, 0);
    p[0] = wordBits(0, 2);  // two contours: the second's length runs past the payload
    const std::vector<float> contour = {wordBits(15), wordBits(2, 1), 1, 1, 2, 3,
                                        wordBits(1, 3), 0, 0, 1, 0, kPi / 2, wordBits(1, 2), 50, 50};
    p.insert(p.end(), contour.begin(), contour.end());
    p.push_back(wordBits(100));
    p.push_back(wordBits(1, 1));
    p.push_back(-7);
    p.push_back(-8);
    const ElementHandle fill = storeReals(2110, 0, p);
    setAttr(fill, 2, 0);
    expectBox(hiddenExtents(), -7, -8, 2, 3);
}

TEST_F(ExtTest, AnUnboundedLineTakesTheFootFromTheMiddleOfTheBoxSoFar) {
    float m[16];
    MS_mat_SetIdentity(m);
    ExtentBox box;
    box.xmin = 0, box.ymin = 4, box.xmax = 4, box.ymax = 6;
    // The vertical line x = 10, n = (1, 0): the foot from the box's middle (2, 5).
    DSP_ext_AddLine(m, {1, 0, 10, -3e5f, 3e5f}, box);
    expectBox(box, 0, 4, 10, 6);
    ExtentBox one;
    DSP_ext_AddLine(m, {1, 0, 10, -3e5f, 3e5f}, one);
    expectBox(one, 10, 0, 10, 0);
    // The drawing scale widens the window the ends must lie in.
    MS_tol_SetScale(10);
    ExtentBox scaled;
    DSP_ext_AddLine(m, {1, 0, 10, -3e5f, 3e5f}, scaled);
    expectBox(scaled, 10, -3e5f, 10, 3e5f, 1);
    // A placement moves every point: turned a quarter turn and moved by (1, 2).
    const float placement[6] = {1, 2, 0, 1, 1, 0};
    MS_mat_FromPlacement(placement, m);
    ExtentBox placed;
    const float point[2] = {3, 0};
    DSP_ext_AddPoint(m, point, placed);
    expectBox(placed, 1, 5, 1, 5);
}

TEST_F(ExtTest, TheWalkStopsWhereTheIteratorComesBackToTheFirstElement) {
    // An iterator over three points that runs round for ever: each is
    // taken once.
    static ElementHandle points[3];
    points[0] = storeReals(1, 0, {1, 1});
    points[1] = storeReals(1, 0, {2, -3});
    points[2] = storeReals(1, 0, {-4, 2});
    static int steps = 0;
    steps = 0;
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
    w.visibility = 2;
    w.iterator = [](const ElementHandle& current, ElementHandle& next) {
        ++steps;
        int i = 0;
        while (i < 3 && !(points[i] == current)) ++i;
        next = points[i < 3 ? (i + 1) % 3 : 0];
    };
    ExtentBox box;
    DSP_ext_ElementExtents(w, box);
    expectBox(box, -4, -3, 2, 2);
    EXPECT_EQ(steps, 4) << "the first, then the three that follow it";
}

}  // namespace
