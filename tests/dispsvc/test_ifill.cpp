// Instance fills and their line geometry: lines carried between axis
// systems, polygon and triangle crossings, hatching of an instance's
// contents by style, the nesting rule, and what the fill puts back.
#include <cmath>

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

}  // namespace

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
