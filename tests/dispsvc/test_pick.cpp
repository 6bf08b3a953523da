// Picking: the pick number, the two passes, hit records of element paths
// through instances, the pixel pre-test on a blank canvas, the character of
// a note; and the window exports: expose, page windows, the clipboard
// canvas.
#include <cmath>
#include <cstring>

#include "dispsvc/mlsr.h"
#include "dispsvc/pick.h"
#include "tests/dispsvc/fixture.h"

// Gives each test model 1 with one page as element 1, and helpers that add a displayed line and
// return the hits of a pick as separate records. Tests place their geometry by the device mapping
// x = 4 (x - 50) + 200, y = 4 (37.5 - y) + 150, so model (50, 37.5) is device (200, 150).
class PickTest : public DispsvcTest {
public:
    void SetUp() override {
        DispsvcTest::SetUp();
        SSR_pick_Reset();
        KV_u01_AddModel(1);
        C_mltmi_micrnt(1);
        // Must be the first element added: line() and the instance and note headers below name
        // their view as element 1.
        element(3005, {}, 0);   // the page, element 1
        KV_u01_SetView(1, 1, 3005);
        SSR_pick_SetPickMode(1);   // no pixel pre-test
    }

    // The end points must differ, as the direction is divided by their distance.
    static int line(double x1, double y1, double x2, double y2, int view = 1) {
        const double len = std::hypot(x2 - x1, y2 - y1), dx = (x2 - x1) / len, dy = (y2 - y1) / len;
        // A line is stored as its unit normal, its offset along that normal, and the start and end
        // positions along its direction. From (40, 37.5) to (60, 37.5) this gives 0, 1, 37.5, 40,
        // 60.
        const int n = element(2, {-dy, dx, -dy * x1 + dx * y1, dx * x1 + dy * y1, dx * x2 + dy * y2}, view);
        KV_u01_SetDisplayBit(1, n, 1, 1);
        return n;
    }

    // Picks at a device point; the hits.
    static std::vector<std::vector<std::int32_t>> pick(int x, int y, int aperture = 8) {
        // Room for 51 records, one more than the highest pick number accepted. The -5 filling
        // makes words the pick left unwritten recognisable.
        std::vector<std::int32_t> hits(kPickHitWords * 51, -5);
        std::int32_t p[2] = {x, y}, n = 0;
        SSR_pick_Element(p, aperture, aperture, &n, hits.data());
        std::vector<std::vector<std::int32_t>> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(hits.begin() + i * kPickHitWords, hits.begin() + (i + 1) * kPickHitWords);
        return out;
    }
};

TEST_F(PickTest, PickNumberLimits) {
    EXPECT_EQ(SSR_pick_SetPickNumber(0), -1);
    EXPECT_EQ(SSR_pick_SetPickNumber(51), -1);
    EXPECT_EQ(SSR_pick_SetPickNumber(50), 0);
    SSR_pick_Reset();
    // Three lines through one point: pick number 0 gives one hit.
    const int a = line(40, 37.5, 60, 37.5);
    line(50, 30, 50, 45);
    line(45, 32.5, 55, 42.5);
    auto hits = pick(200, 150);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0][pickhit::depth], 0);
    EXPECT_EQ(hits[0][pickhit::model], 1);
    EXPECT_EQ(hits[0][pickhit::path], a);
    SSR_pick_SetPickNumber(10);
    EXPECT_EQ(pick(200, 150).size(), 3u);
}

TEST_F(PickTest, TheWidePassFindsWhatTheNarrowMisses) {
    SSR_pick_SetPickNumber(5);
    // A horizontal line 1 model unit (4 device units) below the point.
    line(40, 36.5, 60, 36.5);
    // The line lies 4 device units from the point, a distance that aperture 8 reaches and aperture
    // 4 does not. Moving the line or the point must keep it between the two.
    EXPECT_EQ(pick(200, 150, 8).size(), 1u);
    EXPECT_TRUE(pick(200, 150, 4).empty());
}

TEST_F(PickTest, AHitInsideAnInstanceHoldsItsPath) {
    SSR_pick_SetPickNumber(5);
    const int inner = element(2000, {0, 0, 0, 0, 0}, 0);
    // The line belongs to the inner element instead of the page, so the pick has to go through the
    // instance to reach it.
    const int l = line(40, 37.5, 60, 37.5, inner);
    std::int32_t head[20] = {};
    head[0] = 2001;
    head[2] = 1;
    head[8] = 1;
    std::vector<std::int32_t> data;
    for (const double r : {0.0, 0.0, 1.0, 0.0, 1.0}) KV_u01_PutReal(data, r);
    data.push_back(0);
    // The two integers follow the five reals, and the last one names the element that the instance
    // shows.
    data.push_back(inner);
    const int inst = KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
    KV_u01_SetDisplayBit(1, inst, 1, 1);
    const auto hits = pick(200, 150);
    ASSERT_EQ(hits.size(), 1u);
    // The depth counts the instances passed through, and the path runs from the outside in: the
    // instance first, then the line. A line directly on the page has depth 0 and is the first path
    // word itself.
    EXPECT_EQ(hits[0][pickhit::depth], 1);
    EXPECT_EQ(hits[0][pickhit::path], inst);
    EXPECT_EQ(hits[0][pickhit::path + 1], l);
}

TEST_F(PickTest, ABlankCanvasEndsThePickAtOnce) {
    // Mode 0 turns the pixel pre-test on. The line is in the model but was not drawn, so the
    // canvas has no pixel near the point.
    SSR_pick_SetPickMode(0);
    line(40, 37.5, 60, 37.5);
    // Forgets the calls made during setup, so that the check below sees only those of the pick.
    KV_u01_ClearCalls();
    EXPECT_TRUE(pick(200, 150, 4).empty());
    for (const std::string& c : KV_u01_Calls()) EXPECT_EQ(c.find("C_mgqry_nexte"), std::string::npos) << c;
}

TEST_F(PickTest, NotePositionAndCheck) {
    DISPCTX.textWidthKind = 1;
    // 16 words of head and one of text, filled with blanks so that the byte after "ABC" is a
    // space.
    std::vector<std::int32_t> rec(16 + 1, 0x20202020);
    char* b = reinterpret_cast<char*>(rec.data());
    const double h = 5, x = 20, y = 30, w = 3, gap = 1, lg = 2.5, wt = 0;
    std::memcpy(b, &h, 8);
    std::memset(b + 8, 0, 4);
    // The reals from byte 12 on are not all at multiples of 8, hence the byte copies.
    std::memcpy(b + 12, &x, 8);
    std::memcpy(b + 20, &y, 8);
    std::memcpy(b + 28, &w, 8);
    std::memset(b + 36, 0, 4);
    std::memcpy(b + 40, &gap, 8);
    std::memcpy(b + 48, &lg, 8);
    std::memcpy(b + 56, &wt, 8);
    std::memcpy(b + 64, "ABC", 3);
    std::int32_t head[20] = {};
    head[0] = 1000;
    head[1] = 1;
    head[2] = 1;
    head[8] = 1;
    const int n = KV_u01_AddElement(1, head, rec.data(), static_cast<int>(rec.size()));
    const std::int32_t hn[2] = {1, n};
    KV_u01_SetDisplayBit(1, n, 1, 1);
    // Second character: model x 24..28 -> device 4 (x - 50) + 200.
    const std::int32_t p[2] = {4 * (26 - 50) + 200, 4 * 6 + 150};
    EXPECT_EQ(SSR_pick_GetNotePosition(hn, p), 2);
    EXPECT_EQ(SSR_pick_CheckNote(hn), 1);
    const std::int32_t none[2] = {1, 0};
    EXPECT_EQ(SSR_pick_CheckNote(none), 0);
}

TEST_F(PickTest, ExposeAndTheClipboardCanvas) {
    const double parms[4] = {50, 37.5, 0, 1};
    KV_c01_SetWindow(0, 501, 11, 400, 300, parms);
    KV_c01_SetModels({1});
    KV_c01_SetPages(1, {1});
    KV_c01_SetModelInfo(1, 501);
    EXPECT_EQ(SSR_mlsr_AllExpose(1), 0);
    ASSERT_FALSE(KV_c01_Resized().empty());
    EXPECT_EQ(KV_c01_Resized()[0].second, 501);
    EXPECT_EQ(SSR_mlsr_ModelExpose(1, 11), 0);   // the only page is of type 3005: skipped
    EXPECT_EQ(SSR_mlsr_SetWindowInfo(1, 5, 501, parms), -3);
    double size[2];
    EXPECT_EQ(SSR_mlsr_QueryWindowSize(size), 0);
    EXPECT_NEAR(size[0], 400 / 4.0, 1e-9);
    // A preview of 200 x 100 of a 400 x 300 window doubles the scale.
    double pv[4];
    // Width and height give different ratios, 400 / 200 = 2 and 300 / 100 = 3, and the expected
    // scale is the smaller.
    EXPECT_EQ(SSR_mlsr_GetPreviewWindow(200, 100, pv), 0);
    EXPECT_DOUBLE_EQ(pv[3], 2.0);
    line(40, 37.5, 60, 37.5);
    // Empties the log so that the segments found below come from the clipboard drawing alone. The
    // area from (25, 25) to (75, 50) holds the whole line.
    UI_dsp_ClearLog();
    const double lo[2] = {25, 25}, hi[2] = {75, 50};
    EXPECT_EQ(SSR_mlsr_WriteClipboard(lo, hi, 1, 0, "ignored"), 0);
    EXPECT_FALSE(segments().empty());
}
