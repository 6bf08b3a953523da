// The point buffer: arcs to points against the circle's equation (counts,
// the start point, reversing, the chord tolerance), line ends, closed and
// chained contours with their face list, flushing to a consumer and to the
// layer.
#include "tests/display/fixture.h"

#include <cmath>
#include <utility>
#include <vector>

#include "display/pbuf.h"

namespace {

class PbufTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_model_Select(mainRow);
        DSP_pbuf_Free();
        DSP_pbuf_SetConsumer(nullptr);
    }
    void TearDown() override {
        DSP_pbuf_Free();
        DSP_pbuf_SetConsumer(nullptr);
        DisplayTest::TearDown();
    }
    static const std::vector<DspPoint>& points() { return POINTBUFFER.points; }
};

TEST_F(PbufTest, AnArcIsItsCountOfEqualStepsAlongTheCircle) {
    struct Case {
        const char* what;
        PointOptions o;
        float arc[5];
        int n;          // segments
        bool first;     // the start point too
        double from, to;  // angles run
    };
    const double q = M_PI / 2;
    const Case cases[] = {
        {"32 by default, with the start", {0, 1, 0, 0}, {1, 2, 3, 0, static_cast<float>(q)}, 32, true, 0, q},
        {"a count of 5 without the start", {5, 0, 0, 0}, {1, 2, 3, 0, static_cast<float>(q)}, 5, false, 0, q},
        {"reversed: from 90 degrees to 0", {4, 1, 1, 0}, {0, 0, 2, 0, static_cast<float>(q)}, 4, true, q, 0},
        // m = sweep sqrt(r / t / 8) = (pi / 2) sqrt(100 / 0.5 / 8) = 7.85: 7.
        {"the chord tolerance lowers the count", {0, 1, 0, 0.5f}, {0, 0, 100, 0, static_cast<float>(q)}, 7, true, 0, q},
        // m = (pi / 2) sqrt(1 / 8) = 0.55 is below 4: 6.
        {"a count below 4 becomes 6", {0, 1, 0, 1}, {0, 0, 1, 0, static_cast<float>(q)}, 6, true, 0, q},
        {"the tolerance never raises the count", {3, 1, 0, 1e-6f}, {0, 0, 1, 0, static_cast<float>(q)}, 3, true, 0, q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        POINTBUFFER.points.clear();
        ASSERT_EQ(DSP_pbuf_AddArc(c.o, c.arc), 1);
        ASSERT_EQ(points().size(), static_cast<std::size_t>(c.n + (c.first ? 1 : 0)));
        for (std::size_t i = 0; i < points().size(); ++i) {
            const double a = c.from + (c.to - c.from) * static_cast<double>(i + (c.first ? 0 : 1)) / c.n;
            EXPECT_NEAR(points()[i].x, c.arc[0] + c.arc[2] * std::cos(a), 1e-4 * c.arc[2]) << i;
            EXPECT_NEAR(points()[i].y, c.arc[1] + c.arc[2] * std::sin(a), 1e-4 * c.arc[2]) << i;
            EXPECT_EQ(points()[i].z, 0);
        }
    }
    // Lines: the end always, the start with the flag, swapped when reversed.
    POINTBUFFER.points.clear();
    const std::vector<float> l = lineXY(1, 2, 4, 6);
    ASSERT_EQ(DSP_pbuf_AddLine({0, 0, 1, 0}, l.data()), 1);
    ASSERT_EQ(points().size(), 1u);
    EXPECT_NEAR(points()[0].x, 1, 1e-5);
    EXPECT_NEAR(points()[0].y, 2, 1e-5);
    DSP_pbuf_AddXYZ(7, 8, 9);
    const float xy[2] = {-1, -2};
    DSP_pbuf_Add2D(xy);
    ASSERT_EQ(points().size(), 3u);
    EXPECT_EQ(points()[1].z, 9);
    EXPECT_EQ(points()[2].x, -1);
    EXPECT_EQ(points()[2].z, 0);
    std::int32_t count = 0;
    const DspPoint* p = nullptr;
    EXPECT_EQ(DSP_pbuf_Get(count, p), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(p, points().data());
}

TEST_F(PbufTest, ClosedContoursCloseDropOrStandAndTheFaceListCountsThem) {
    EXPECT_EQ(DSP_pbuf_EndContour(0), 0) << "nothing in the buffer";
    // Two points are dropped.
    DSP_pbuf_AddXY(0, 0);
    DSP_pbuf_AddXY(1, 0);
    EXPECT_EQ(DSP_pbuf_EndContour(0), 0);
    EXPECT_TRUE(points().empty());
    // Three points all at one place are dropped.
    for (int i = 0; i < 3; ++i) DSP_pbuf_AddXY(5, 5);
    EXPECT_EQ(DSP_pbuf_EndContour(0), 0);
    EXPECT_TRUE(points().empty());
    // An open triangle is closed with its first point; a square whose last
    // point is its first gets none; the second contour counts negative.
    DSP_pbuf_AddXY(0, 0);
    DSP_pbuf_AddXY(4, 0);
    DSP_pbuf_AddXY(0, 3);
    EXPECT_EQ(DSP_pbuf_EndContour(0), 1);
    for (const auto& [x, y] : {std::pair{10, 10}, {11, 10}, {11, 11}, {10, 11}, {10, 10}}) DSP_pbuf_AddXY(x, y);
    EXPECT_EQ(DSP_pbuf_EndContour(0), 1);
    ASSERT_EQ(points().size(), 9u);
    EXPECT_EQ(points()[3].x, 0);
    EXPECT_EQ(points()[3].y, 0);
    EXPECT_EQ(POINTBUFFER.contours, (std::vector<std::int32_t>{4, 0, 1, 2, 3, -5, 4, 5, 6, 7, 8}));
    EXPECT_EQ(POINTBUFFER.contourStart, 9);
}

TEST_F(PbufTest, ChainedContoursSnapTheEarlierEndsOntoTheNewOnes) {
    // Open pieces: (0, 0) - (1, 0), then (1.0005, 0) - (2, 0), then
    // (2.0004, 0.0002) - (0.0003, 0): within 0.001 (the drawing unit times
    // 1e-3) the earlier ends take the new ones' exact places.
    DSP_pbuf_AddXY(0, 0);
    DSP_pbuf_AddXY(1, 0);
    ASSERT_EQ(DSP_pbuf_EndContour(1), 1);
    DSP_pbuf_AddXY(1.0005, 0);
    DSP_pbuf_AddXY(2, 0);
    ASSERT_EQ(DSP_pbuf_EndContour(1), 1);
    EXPECT_FLOAT_EQ(points()[1].x, 1.0005f) << "the first piece's end moved onto the second's start";
    DSP_pbuf_AddXY(2.0004, 0.0002);
    DSP_pbuf_AddXY(0.0003, 0);
    ASSERT_EQ(DSP_pbuf_EndContour(1), 1);
    EXPECT_FLOAT_EQ(points()[0].x, 0.0003f) << "the first piece's start onto the third's end";
    EXPECT_FLOAT_EQ(points()[3].x, 2.0004f) << "the second piece's end onto the third's start";
    EXPECT_FLOAT_EQ(points()[3].y, 0.0002f);
    EXPECT_FLOAT_EQ(points()[2].x, 1.0005f) << "untouched";
    EXPECT_EQ(points().size(), 6u) << "open pieces are not closed";
    EXPECT_EQ(POINTBUFFER.contours, (std::vector<std::int32_t>{2, 0, 1, -2, 2, 3, -2, 4, 5}));
    // Ends further apart than the tolerance stay.
    DSP_pbuf_Free();
    DSP_pbuf_AddXY(0, 0);
    DSP_pbuf_AddXY(1, 0);
    DSP_pbuf_EndContour(1);
    DSP_pbuf_AddXY(1.002, 0);
    DSP_pbuf_AddXY(3, 0);
    DSP_pbuf_EndContour(1);
    EXPECT_FLOAT_EQ(points()[1].x, 1);
}

std::vector<std::vector<DspPoint>> g_consumed;
TEST_F(PbufTest, AFlushHandsThePointsToTheConsumerAndEmptiesTheBuffer) {
    DSP_pbuf_AddXY(1, 1);
    EXPECT_EQ(DSP_pbuf_Flush(), 0) << "no consumer";
    EXPECT_TRUE(points().empty());
    g_consumed.clear();
    DSP_pbuf_SetConsumer([](std::int32_t n, const DspPoint* p) -> std::int32_t {
        g_consumed.emplace_back(p, p + n);
        return 7;
    });
    DSP_pbuf_AddXY(1, 2);
    DSP_pbuf_AddXY(3, 4);
    DSP_pbuf_EndContour(1);
    EXPECT_EQ(DSP_pbuf_Flush(), 7);
    ASSERT_EQ(g_consumed.size(), 1u);
    ASSERT_EQ(g_consumed[0].size(), 2u);
    EXPECT_EQ(g_consumed[0][1].x, 3);
    EXPECT_EQ(g_consumed[0][1].y, 4);
    EXPECT_TRUE(points().empty());
    EXPECT_TRUE(POINTBUFFER.contours.empty());
    EXPECT_EQ(POINTBUFFER.contourStart, 0);
    EXPECT_EQ(DSP_pbuf_Free(), 1) << "the array was there";
    EXPECT_EQ(DSP_pbuf_Free(), 0);
    // The layer's consumers: a polyline of any points, a polygon of three or more.
    GW_seg_Open(0x0e000009);
    const DspPoint tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(DSP_pbuf_InsertPolyline(2, tri), 1);
    EXPECT_EQ(DSP_pbuf_InsertPolygon(2, tri), 0);
    EXPECT_EQ(DSP_pbuf_InsertPolygon(3, tri), 1);
    EXPECT_EQ(DSP_pbuf_InsertPolyline(0, tri), 0);
    GW_seg_Close();
    const auto& drawn = Headless().FindSegment(0x0e000009)->primitives;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, HeadlessLayer::PrimitiveKind::polyline);
    EXPECT_EQ(drawn[0].points.size(), 2u);
    EXPECT_EQ(drawn[1].kind, HeadlessLayer::PrimitiveKind::polygon);
    EXPECT_EQ(drawn[1].points[2].y, 1);
}

}  // namespace
