// Views, display lists, instances and damaged outside data.
#include <cmath>
#include <initializer_list>

#include "tests/dispsvc/fixture.h"

using ViewTest = DispsvcTest;

namespace {

// Five reals in the form the mirror test also uses: there {0, 1, 10, -5, 5} is the line y = 10
// from x = -5 to 5, so this one is y = 37.5 from x = 40 to 60.
const std::vector<double> kLine = {0, 1, 37.5, 40, 60};

// An instance of view v: transform, mirror word, view element.
int instanceOf(int owner, int v, double x, double y, double scale, int mirror) {
    // Word 8 of the head names the view that holds the instance; the view it shows goes last in
    // the data. A real takes two dwords, so five reals, the mirror word and v make 12.
    std::int32_t head[20] = {2001, 0, 1};
    head[8] = owner;
    std::vector<std::int32_t> d;
    for (double r : {x, y, 1.0, 0.0, scale}) KV_u01_PutReal(d, r);
    d.push_back(mirror);
    d.push_back(v);
    return KV_u01_AddElement(1, head, d.data(), static_cast<int>(d.size()));
}

}  // namespace

// The line precedes the list's own number among the members, so each entry draws one segment
// before going deeper: 11 segments mean eleven entries. The nesting level must then be back at 0.
TEST_F(ViewTest, AListContainingItselfStopsAfterEleven) {
    const int line = element(2, kLine, 99);
    std::int32_t head[20] = {3012, 0, 1};
    const std::int32_t count[1] = {2};
    const int list = KV_u01_AddElement(1, head, count, 1);
    KV_u01_AddMember(1, list, 1, line);
    KV_u01_AddMember(1, list, 1, list);
    const std::int32_t h[2] = {1, list};
    EXPECT_EQ(SSR_ssr_DrawDisplayList(h), 1);
    SSR_lsr_FlushLine();
    EXPECT_EQ(UI_dsp_Counts().segments, 11);
    EXPECT_EQ(VIEWLEVELS.listNesting, 0);
}

TEST_F(ViewTest, HeaderChainsAreFollowedAndEndWhenTheyComeBack) {
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    std::vector<std::int32_t> d;
    for (double r : kLine) KV_u01_PutReal(d, r);
    // 2 -> 3 -> 4 -> 3: a chain that leads back to one of its elements.
    std::int32_t hd[20] = {2, 0, 1};
    hd[8] = view;
    const int next[3] = {3, 4, 3};
    for (int i = 0; i < 3; ++i) {
        hd[18] = next[i];
        // The link words are chosen before the elements they name exist, so the numbers must come
        // out as 2, 3 and 4 or the chain would lead elsewhere.
        ASSERT_EQ(KV_u01_AddElement(1, hd, d.data(), 10), 2 + i);
    }
    KV_u01_SetChained(1, 3);
    KV_u01_SetChained(1, 4);
    const std::int32_t vh[2] = {1, view};
    EXPECT_EQ(SSR_ssr_DrawView(vh), 1);
    SSR_lsr_FlushLine();
    // One segment each for elements 2, 3 and 4; the step from 4 back to 3 adds none.
    EXPECT_EQ(UI_dsp_Counts().segments, 3);
}

TEST_F(ViewTest, MirroredInsideMirroredDrawsUnmirrored) {
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int top = KV_u01_AddElement(1, viewHead, nullptr, 0);
    const int inner = KV_u01_AddElement(1, viewHead, nullptr, 0);
    const int outer = KV_u01_AddElement(1, viewHead, nullptr, 0);
    // The innermost view holds a line at y = 10.
    element(2, {0, 1, 10, -5, 5}, inner);
    // The owner comes first: outer shows inner mirrored and top shows outer mirrored, so the line
    // passes through two mirrors.
    instanceOf(outer, inner, 0, 0, 1, 1);
    instanceOf(top, outer, 0, 0, 1, 1);
    SSR_sval_ViewportWindow(1);
    // This window puts the origin at device point (200, 150) with 4 units per millimetre, so x =
    // -5 to 5 becomes 180 to 220.
    const double w[4] = {0, 0, 0, 1};
    SSR_sval_Window(w);
    SSR_sval_DisplayParam();
    const std::int32_t vh[2] = {1, top};
    EXPECT_EQ(SSR_ssr_DrawView(vh), 1);
    SSR_lsr_FlushLine();
    // Unmirrored: y = 10 lies above the centre (device y 150 - 40).
    const auto segs = logged("segments");
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0], "segments 1 180 110 220 110");
    // Both must be back at 0 after the nested instances, since the second drawing below starts
    // from the state left here.
    EXPECT_EQ(DISPCTX.vs.mirrored, 0);
    EXPECT_EQ(KV_u02_Blocks().DITSV.instanceCounter, 0);
    // A single mirror draws it below.
    UI_dsp_ClearLog();
    const int top2 = KV_u01_AddElement(1, viewHead, nullptr, 0);
    instanceOf(top2, inner, 0, 0, 1, 1);
    const std::int32_t vh2[2] = {1, top2};
    SSR_ssr_DrawView(vh2);
    SSR_lsr_FlushLine();
    EXPECT_EQ(logged("segments").at(0), "segments 1 180 190 220 190");
}

TEST_F(ViewTest, AViewThatContainsItselfIsNotEnteredAgain) {
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int v = KV_u01_AddElement(1, viewHead, nullptr, 0);
    element(2, kLine, v);
    // Shifted by 1 in x; entering v again would add a second segment to the count.
    instanceOf(v, v, 1, 0, 1, 0);
    const std::int32_t vh[2] = {1, v};
    EXPECT_EQ(SSR_ssr_DrawView(vh), 1);
    SSR_lsr_FlushLine();
    EXPECT_EQ(UI_dsp_Counts().segments, 1);
    EXPECT_EQ(DISPCTX.instanceDepth, 0);
}

TEST_F(ViewTest, ViewSymbolKeepsItsPaperSize) {
    // At 4 units per millimetre, (50, 37.5) is device point (200, 150), and the axis ends at 200 +
    // 30 * 4 = 320.
    const double v[4] = {50, 37.5, 1, 0};
    EXPECT_EQ(SSR_ssr_DrawViewSymbol(v), 1);
    SSR_lsr_FlushLine();
    const auto segs = logged("segments");
    ASSERT_EQ(segs.size(), 1u);
    // The x axis: 30 mm at 4 device units per millimetre.
    EXPECT_EQ(segs[0].rfind("segments 8 200 150 320 150", 0), 0u);
}
