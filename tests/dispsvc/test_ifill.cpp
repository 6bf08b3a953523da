// Instance fills and their line geometry: lines carried between axis
// systems, polygon, triangle and conic crossings, hatching of an instance's
// contents by style and by the kind of its outline, the nesting rule, the
// plot tolerance, and what the fill puts back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kv410geo.h"

#include "dispsvc/ifill.h"
#include "dispsvc/lgeom.h"
#include "tests/dispsvc/fixture.h"

using IfillTest = DispsvcTest;

namespace {

// A line payload from p to q.
std::vector<double> lineThrough(double x1, double y1, double x2, double y2) {
    const double len = std::hypot(x2 - x1, y2 - y1), dx = (x2 - x1) / len, dy = (y2 - y1) / len;
    const double nx = -dy, ny = dx;
    return {nx, ny, nx * x1 + ny * y1, dx * x1 + dy * y1, dx * x2 + dy * y2};
}

// An instance of view `view` with an identity transform at `scale`.
int instance(int view, double scale = 1.0, int viewOfInstance = 1) {
    KV_u01_AddModel(1);
    std::int32_t head[20] = {};
    head[0] = 2001;
    head[2] = 1;
    head[8] = viewOfInstance;
    std::vector<std::int32_t> data;
    for (const double r : {0.0, 0.0, 1.0, 0.0, scale}) KV_u01_PutReal(data, r);
    data.push_back(0);
    data.push_back(view);
    return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
}

// Reals of a conic element: its header {first segment, start, last
// segment, end} and its list.
std::vector<double> conicReals(const std::vector<double>& head, const std::vector<double>& list) {
    std::vector<double> r = head;
    r.insert(r.end(), list.begin(), list.end());
    return r;
}

// A chain of straight cubic segments through the points (end tangents
// equal to the chord) and its end point: the list of 10-real records.
std::vector<double> straightChain(const std::vector<std::pair<double, double>>& p) {
    std::vector<double> list;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const double dx = p[k + 1].first - p[k].first, dy = p[k + 1].second - p[k].second;
        list.insert(list.end(), {p[k].first, p[k].second, dx, dy, 0, 0, 0, 0, dx, dy});
    }
    list.insert(list.end(), {p.back().first, p.back().second, 0});
    return list;
}

// A polyline (type 21) through the points: its count, then x, y pairs.
std::vector<double> polyline(const std::vector<std::pair<double, double>>& p) {
    std::vector<double> r = {static_cast<double>(p.size())};
    for (const auto& q : p) r.insert(r.end(), {q.first, q.second});
    return r;
}

// The drawn segments as {x, lower y, x, upper y}, sorted.
std::vector<std::vector<int>> upright(std::vector<std::vector<int>> s) {
    for (auto& seg : s)
        if (seg[1] < seg[3]) {
            std::swap(seg[0], seg[2]);
            std::swap(seg[1], seg[3]);
        }
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

TEST(LineGeometry, ConicCrossingsTenACall) {
    KV_u01_Reset();
    KV_u01_AddModel(1);
    auto add = [](int subtype, const std::vector<double>& reals) {
        std::int32_t head[20] = {};
        head[0] = 15;
        head[1] = subtype;
        head[2] = 1;
        head[8] = 1;
        std::vector<std::int32_t> data;
        for (const double r : reals) KV_u01_PutReal(data, r);
        return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
    };
    // One cubic from (0, 0) to (10, 0) leaving upwards (tangents (0, 30) and
    // (0, -30)): the line x = 5 meets it at its middle, (5, 7.5).
    const std::int32_t arch[2] = {1, add(0, conicReals({1, 0, 1, 1}, {0, 0, 0, 30, 0, 0, 0, 0, 0, -30, 10, 0, 0}))};
    const double x5[5] = {1, 0, 5, -1e100, 1e100};
    double p[20];
    int n = -1;
    EXPECT_EQ(C_intsc_lnxrp3(x5, arch, 0, p, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(p[0], 5.0, 1e-9);
    EXPECT_NEAR(p[1], 7.5, 1e-9);
    // Bounded to parameters (along (ny, -nx) = (0, -1)) that miss y = 7.5.
    const double x5short[5] = {1, 0, 5, -5, 0};
    EXPECT_EQ(C_intsc_lnxrp3(x5short, arch, 0, p, &n), 0);
    EXPECT_EQ(n, 0);
    // The header cuts the arch to its first half: x = 5 is its end, which
    // counts by the side of the step before it; x = 7 is past it.
    const std::int32_t half[2] = {1, add(0, conicReals({1, 0, 1, 0.25}, {0, 0, 0, 30, 0, 0, 0, 0, 0, -30, 10, 0, 0}))};
    const double x7[5] = {1, 0, 7, -1e100, 1e100};
    EXPECT_EQ(C_intsc_lnxrp3(x7, half, 0, p, &n), 0);
    EXPECT_EQ(n, 0);
    // A point list zig-zagging across y = 1 twelve times: ten, then two.
    std::vector<double> zig;
    for (int i = 0; i <= 12; ++i) zig.insert(zig.end(), {static_cast<double>(i), i % 2 == 0 ? 0.0 : 2.0});
    const std::int32_t saw[2] = {1, add(3, conicReals({1, 0, 12, 1}, zig))};
    const double y1[5] = {0, 1, 1, -1e100, 1e100};
    EXPECT_EQ(C_intsc_lnxrp3(y1, saw, 0, p, &n), 1);
    ASSERT_EQ(n, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(p[2 * i], i + 0.5, 1e-12);
        EXPECT_NEAR(p[2 * i + 1], 1.0, 1e-12);
    }
    EXPECT_EQ(C_intsc_lnxrp3(y1, saw, 1, p, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(p[0], 10.5, 1e-12);
    EXPECT_NEAR(p[2], 11.5, 1e-12);
    // Not a conic: nothing.
    std::int32_t head[20] = {};
    head[0] = 2;
    head[8] = 1;
    std::vector<std::int32_t> data;
    for (const double r : {0.0, 1.0, 0.0, 0.0, 1.0}) KV_u01_PutReal(data, r);
    const std::int32_t line[2] = {1, KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()))};
    EXPECT_EQ(C_intsc_lnxrp3(y1, line, 0, p, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST(LineGeometry, TransferBetweenAxisSystems) {
    const double A[5] = {0, 0, 1, 0, 1}, B[5] = {10, 5, 1, 0, 1};
    double l[5] = {0, 1, 3, -2, 2};   // y = 3
    SSR_ssr_TransferLine(A, B, l);
    EXPECT_DOUBLE_EQ(l[0], 0.0);
    EXPECT_DOUBLE_EQ(l[1], 1.0);
    EXPECT_NEAR(l[2], -2.0, 1e-12);   // y = 3 is y = -2 in B
    // A vertical line turned by a quarter: its normal is exactly (0, +-1).
    const double Q[5] = {0, 0, 0, 1, 1};
    double v[5] = {1, 0, 4, -1e100, 1e100};
    SSR_ssr_TransferLine(A, Q, v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(std::fabs(v[1]), 1.0);
    EXPECT_EQ(std::fabs(v[3]), 1e20);
    EXPECT_EQ(std::fabs(v[4]), 1e20);
}

TEST(LineGeometry, PolygonAndTriangleCrossings) {
    const double square[11] = {5, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const double across[5] = {0, 1, 5, -1e100, 1e100};   // y = 5
    double x[16];
    EXPECT_EQ(SSR_ssr_PolygonCrossings(across, square, 11, x), 2);
    EXPECT_EQ(SSR_ssr_PolygonCrossings(across, square, 7, x), 1);   // only the reals held are read
    const double tri[5] = {0, 0, 1, 0, 10};
    EXPECT_EQ(SSR_ssr_TriangleCrossings(across, tri, 0, x), 2);
    EXPECT_EQ(SSR_ssr_TriangleCrossings(across, tri, 1, x), 0);   // the apex on the other side
}

TEST_F(IfillTest, AnInstanceIsHatchedInsideItsContents) {
    DISPSET.showFill = 1;
    DISPSET.hatchSpace = 1.0;
    DISPSET.fillSpace = 1.0;
    KV_u01_AddModel(1);
    const int view = element(2000, {0, 0, 0, 0, 0}, 0);
    for (const auto& l : {lineThrough(40, 30, 60, 30), lineThrough(60, 30, 60, 45), lineThrough(60, 45, 40, 45),
                          lineThrough(40, 45, 40, 30)})
        element(2, l, view);
    const int inst = instance(view);
    const std::int32_t h[2] = {1, inst};
    DISPCTX.lineWidth = 3.0;
    DISPCTX.lineType = 5;
    for (const int style : {1, 2, 3}) {
        SCOPED_TRACE(style);
        UI_dsp_ClearLog();
        EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, style, 5), 1);
        const auto s = segments();
        EXPECT_GT(s.size(), 10u);
        for (const auto& seg : s)
            for (int i = 0; i < 4; i += 2) {
                EXPECT_GE(seg[i], 4 * (40 - 50) + 200 - 1);
                EXPECT_LE(seg[i], 4 * (60 - 50) + 200 + 1);
            }
        EXPECT_EQ(DISPCTX.lineWidth, 3.0);
        EXPECT_EQ(DISPCTX.lineType, 5);
    }
    UI_dsp_ClearLog();
    EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, 4, 5), 0);
    EXPECT_TRUE(segments().empty());
    const std::int32_t tiny[2] = {1, instance(view, 0.000001)};
    EXPECT_EQ(SSR_ssr_DrawInstanceFill(tiny, 2, 5), 0);
}

TEST_F(IfillTest, AnOutlineOfAnyKindIsFilled) {
    // The rectangle (40.5, 30.5) - (59.5, 44.5) hatched at angle 0 with
    // spacing 1 (one unit a millimetre): the vertical lines x = 41 .. 59
    // (from the middle 50), each from y 30.5 to 44.5, device x = 4 x and
    // y = 4 (37.5 - y) + 150, so 178 to 122.
    DISPSET.showFill = 1;
    DISPSET.hatchSpace = 1.0;
    DISPSET.fillSpace = 1.0;
    DISPSET.hatchAngle = 0.0;
    DISPSET.hatchShift = 0.0;
    std::vector<std::vector<int>> expected;
    for (int x = 41; x <= 59; ++x) expected.push_back({4 * x, 178, 4 * x, 122});
    const std::vector<std::pair<double, double>> corners = {
        {40.5, 30.5}, {59.5, 30.5}, {59.5, 44.5}, {40.5, 44.5}, {40.5, 30.5}};
    struct Piece {
        int type, subtype;
        std::vector<double> reals;
    };
    struct Case {
        const char* outline;
        std::vector<Piece> pieces;
    };
    std::vector<Piece> four;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        four.push_back({2, 0, lineThrough(corners[i].first, corners[i].second, corners[i + 1].first, corners[i + 1].second)});
    std::vector<double> pointList;
    for (const auto& q : corners) pointList.insert(pointList.end(), {q.first, q.second});
    const Case cases[] = {
        {"four lines", four},
        {"one polyline", {{21, 0, polyline(corners)}}},
        {"a conic chain", {{15, 0, conicReals({1, 0, 4, 1}, straightChain(corners))}}},
        {"a conic point list", {{15, 3, conicReals({1, 0, 4, 1}, pointList)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outline);
        KV_u01_Reset();
        KV_u01_AddModel(1);
        const int view = element(2000, {0, 0, 0, 0, 0}, 0);
        for (const Piece& piece : c.pieces) {
            std::int32_t head[20] = {};
            head[0] = piece.type;
            head[1] = piece.subtype;
            head[2] = 1;
            head[8] = view;
            std::vector<std::int32_t> data;
            for (const double r : piece.reals) KV_u01_PutReal(data, r);
            KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
        }
        const std::int32_t h[2] = {1, instance(view)};
        UI_dsp_ClearLog();
        EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, 1, 5), 1);
        EXPECT_EQ(upright(segments()), expected);
    }
}

TEST_F(IfillTest, PlotPiecesShorterThanThePlotToleranceAreMoved) {
    // A sliver 0.05 wide hatched across (horizontal lines): wider than the
    // pair tolerance 0.001, narrower than the plot tolerance 100 x 0.001.
    DISPSET.showFill = 1;
    DISPSET.hatchSpace = 1.0;
    DISPSET.fillSpace = 1.0;
    DISPSET.hatchAngle = 1.5707963267948966;
    KV_u02_Blocks().UNITS.tolerance = 0.001;
    KV_u01_AddModel(1);
    const int view = element(2000, {0, 0, 0, 0, 0}, 0);
    element(21, polyline({{50, 30.5}, {50.05, 30.5}, {50.05, 44.5}, {50, 44.5}, {50, 30.5}}), view);
    const std::int32_t h[2] = {1, instance(view)};
    EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, 1, 5), 1);   // on the screen: 14 short pieces
    EXPECT_EQ(segments().size(), 14u);
    plotMode();
    EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, 1, 5), 0);
    EXPECT_TRUE(ofiCalls("DrawLine").empty());
}

TEST_F(IfillTest, AViewHoldingItselfIsEnteredOnce) {
    DISPSET.showFill = 1;
    DISPSET.hatchSpace = 1.0;
    KV_u02_Blocks().KVPF3.nestingWord = 50;
    KV_u01_AddModel(1);
    const int view = element(2000, {0, 0, 0, 0, 0}, 0);
    for (const auto& l : {lineThrough(40, 30, 60, 30), lineThrough(60, 30, 60, 45), lineThrough(60, 45, 40, 45),
                          lineThrough(40, 45, 40, 30)})
        element(2, l, view);
    instance(view, 1.0, view);   // the view holds an instance of itself
    const std::int32_t h[2] = {1, instance(view)};
    EXPECT_EQ(SSR_ssr_DrawInstanceFill(h, 2, 5), 1);
}

TEST(InstanceCrossings, SortingPairsThem) {
    double x[8] = {5, 0, 1, 0, 3, 0, 2, 0};
    int n = 4;
    EXPECT_EQ(SSR_ssr_SortCrossings(0, x, &n, 1), 0);
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(x[6], 5);
    EXPECT_EQ(SSR_ssr_SortCrossings(1, x, &n, 1), 0);
    EXPECT_EQ(x[0], 5);
    n = 1;
    EXPECT_EQ(SSR_ssr_SortCrossings(0, x, &n, 1), -1);
}
