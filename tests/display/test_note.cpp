// Notes on the headless layer: run boxes, the box hit, the mirror turn, the
// stroke output with the shipped font and character 541, small runs drawn as
// boxes, picks, the damaged header, and the demo's sampler drawing against
// its golden picture.
#include "tests/display/fixture.h"

#include <cairo.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/font.h"
#include "display/kind.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/services.h"
#include "display/text.h"
#include "display/textc.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/render.h"
#include "platform/window.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/display/window_shot.h"

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};
Pixel At(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A note's payload: header reals and words by their layout, then the
// characters blank-padded.
struct NoteSpec {
    float height = 10, width = 8, spacing = 2, lineSpacing = 4, x = 0, y = 0, stroke = 0;
    std::int16_t rotation = 0, slant = 0;
    std::uint16_t layoutHigh = 0;  // font field, bit 10, alignment, anchors
    std::string text;
};
std::vector<std::uint32_t> payloadOf(const NoteSpec& s) {
    const std::size_t chars = std::max<std::size_t>(s.text.size(), 4);
    std::vector<std::uint32_t> p(9 + (chars + 3) / 4, 0x20202020u);
    p[0] = bits(s.height);
    p[1] = static_cast<std::uint16_t>(s.rotation) | static_cast<std::uint32_t>(s.layoutHigh) << 16;
    p[2] = bits(s.x);
    p[3] = bits(s.y);
    p[4] = bits(s.width);
    p[5] = static_cast<std::uint16_t>(s.slant);
    p[6] = bits(s.spacing);
    p[7] = bits(s.lineSpacing);
    p[8] = bits(s.stroke);
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        std::uint32_t& d = p[9 + i / 4];
        d = (d & ~(0xFFu << (8 * (i % 4)))) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s.text[i]))
                                                   << (8 * (i % 4));
    }
    return p;
}

class NoteTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        DSP_font_CloseGlyphs();
        DSP_note_Reset();
        DSP_text_Reset();
        DEFAULTS.text_box_limit = 5;
        DEFAULTS.box_display = 0;
        // World coordinates of the root window are device pixels, y up, the
        // origin at the screen's middle.
        GW_win_Select(GW_ROOT_WINDOW);
        GW_view_SetTarget(0, 0, 0);
        GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
    }
    void TearDown() override {
        DSP_font_CloseGlyphs();
        DSP_note_Reset();
        DisplayTest::TearDown();
    }
    ElementHandle storeNote(const NoteSpec& s, std::int16_t subtype = 0) {
        const std::vector<std::uint32_t> p = payloadOf(s);
        return storeWords(subtype, p);
    }
    ElementHandle storeWords(std::int16_t subtype, const std::vector<std::uint32_t>& p) {
        ElementSpec spec = {etype::note, subtype, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    static int draw(const ElementHandle& h) {
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
        return drawn;
    }
    static int polylines(const ElementHandle& h) {
        int n = 0;
        for (const auto& p : primitivesOf(h)) n += p.kind == HeadlessLayer::PrimitiveKind::polyline ? 1 : 0;
        return n;
    }
    ScopedEnv env_;
};

TEST_F(NoteTest, RunBoxesByTheText) {
    struct Case {
        const char* what;
        double height, width, pitch, stroke, angle, slant;
        int count;
        double corners[8];
    };
    const double s45 = std::sqrt(0.5);
    const Case cases[] = {
        {"three characters, width 2, pitch 3", 5, 2, 3, 0, 0, 0, 3, {10, 20, 10, 25, 18, 25, 18, 20}},
        {"a stroke width widens every side by half of it", 5, 2, 3, 2, 0, 0, 1, {9, 19, 9, 26, 13, 26, 13, 19}},
        {"a slant of 45 degrees moves the top corners by the height", 5, 2, 3, 0, 0, 45, 1,
         {10, 20, 15, 25, 17, 25, 12, 20}},
        {"a quarter turn about the start", 5, 2, 3, 0, 90, 0, 1, {10, 20, 5, 20, 5, 22, 10, 22}},
        {"an eighth turn", 4, 4, 4, 0, 45, 0, 1,
         {10, 20, 10 - 4 * s45, 20 + 4 * s45, 10, 20 + 8 * s45, 10 + 4 * s45, 20 + 4 * s45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double a = c.angle * M_PI / 180, t = c.slant == 0 ? 0 : std::tan(c.slant * M_PI / 180);
        double got[8];
        DSP_note_RunBox(c.height, c.width, c.pitch, c.stroke, c.angle == 0 ? 1 : std::cos(a),
                        c.angle == 0 ? 0 : std::sin(a), t, 10, 20, c.count, got);
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(got[k], c.corners[k], 1e-9) << k;
    }
}

TEST_F(NoteTest, RunBoxesWidenTheExtentsAndTheirMiddle) {
    // The first box resets the extents; later ones widen them.
    const double a[8] = {10, 20, 10, 25, 18, 25, 18, 20};
    DSP_note_AddExtents(1, a);
    EXPECT_EQ((std::vector<double>(NOTEOUT.ext, NOTEOUT.ext + 4)), (std::vector<double>{10, 20, 18, 25}));
    EXPECT_DOUBLE_EQ(NOTEOUT.mid[0], 14);
    EXPECT_DOUBLE_EQ(NOTEOUT.mid[1], 22.5);
    const double turned[8] = {5, 30, -2, 21, 12, 19, 7, 26};
    DSP_note_AddExtents(0, turned);
    EXPECT_EQ((std::vector<double>(NOTEOUT.ext, NOTEOUT.ext + 4)), (std::vector<double>{-2, 19, 18, 30}));
    EXPECT_DOUBLE_EQ(NOTEOUT.mid[0], 8);
    EXPECT_DOUBLE_EQ(NOTEOUT.mid[1], 24.5);
    DSP_note_AddExtents(1, turned);
    EXPECT_EQ((std::vector<double>(NOTEOUT.ext, NOTEOUT.ext + 4)), (std::vector<double>{-2, 19, 12, 30}));
}

TEST_F(NoteTest, BoxHitCountsCrossingsOfTheEdges) {
    const double box[8] = {0, 0, 0, 10, 20, 10, 20, 0};
    NoteMatrix I = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    NoteMatrix moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    struct Case {
        double x, y;
        const double* m;
        int hit;
    };
    const Case cases[] = {{5, 5, I, 1},      {19.9, 9.9, I, 1}, {25, 5, I, 0},       {-1, 5, I, 0},
                          {5, 11, I, 0},     {105, 5, moved, 1}, {5, 5, moved, 0}};
    for (const Case& c : cases) {
        const double pick[2] = {c.x, c.y};
        EXPECT_EQ(DSP_note_BoxHit(pick, c.m, 4, box), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(NoteTest, MirroredPictureTurnsTheRunBackToReadable) {
    // A view mirrored about the vertical axis (a = 180 degrees), the
    // text-scale word set, a note at 30 degrees: d = 210 and A = 0, so the
    // run is reflected about the vertical line through the extents' midpoint
    // and then by the picture, and reads unmirrored.
    DisplayServices& sv = DSP_services();
    const auto keep = sv.textScaleWord;
    sv.textScaleWord = [] { return std::uint16_t{1}; };
    const float mirror[6] = {-1, 0, 0, 1, 0, 0};
    const NotePicture outer = DSP_note_EnterPicture(mirror);
    EXPECT_EQ(DSP_note_IsMirrored(), 1);
    NOTEOUT.faceMode = 0;
    NOTEOUT.mid[0] = 50;
    NOTEOUT.mid[1] = 7;
    NoteMatrix M;
    ASSERT_TRUE(DSP_note_DeviceTextMatrix(40, 5, 30 * M_PI / 180, 0, 0, 8, M));
    // x reflected about x = 50 (the picture's mirror undoes it), y kept.
    double x = 0, y = 0;
    auto map = [&](double px, double py) {
        x = px * M[0] + py * M[4] + M[12];
        y = px * M[1] + py * M[5] + M[13];
    };
    map(40, 5);
    EXPECT_NEAR(x, 60, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    map(45, 9);
    EXPECT_NEAR(x, 55, 1e-9);
    EXPECT_NEAR(y, 9, 1e-9);
    // Without the text-scale word there is no turn: M leaves points alone.
    sv.textScaleWord = keep;
    EXPECT_EQ(DSP_note_IsMirrored(), 0);
    ASSERT_TRUE(DSP_note_DeviceTextMatrix(40, 5, 30 * M_PI / 180, 0, 0, 8, M));
    map(45, 9);
    EXPECT_NEAR(x, 45, 1e-9);
    DSP_note_LeavePicture(outer);
}

TEST_F(NoteTest, StrokesComeFromTheShippedFont) {
    // "I" is one vertical stroke of the cell's height; "-" a horizontal one.
    const ElementHandle h = storeNote({20, 10, 4, 5, 100, 50, 0, 0, 0, 0, "I-"});
    ASSERT_EQ(draw(h), 1);
    const auto prims = primitivesOf(h);
    ASSERT_EQ(prims.size(), 2u);
    const auto& bar = prims[0].points;
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_NEAR(bar[0].x, bar[1].x, 1e-4);
    EXPECT_NEAR(std::fabs(bar[1].y - bar[0].y), 20.0 * 127 / 128, 1e-3) << "the cell's height is the note's";
    // Anchor 0 starts the text half a spacing right of the origin; "I" (box
    // width 2) stands in the middle of the cell: x 63 of 128.
    EXPECT_NEAR(bar[0].x, 100 + 4 * TEXT_F_MID + 63.0 / 128 * 10, 1e-3);
    EXPECT_NEAR(std::min(bar[0].y, bar[1].y), 50 + 5 * TEXT_F_MID, 1e-3) << "the baseline half a line spacing up";
    const auto& dash = prims[1].points;
    ASSERT_EQ(dash.size(), 2u);
    EXPECT_NEAR(dash[0].y, dash[1].y, 1e-4);
    EXPECT_GT(dash[0].x, 100 + 4 * TEXT_F_MID + 14) << "the second character starts one pitch (14) on";
}

TEST_F(NoteTest, EveryStrokeIsTheFontsGlyphInItsCell) {
    // "AKZ%" 20 high and 10 wide with spacing 4: character j's cell starts at
    // x 100 + 4 x mid + 14 j, its baseline at 50 + 5 x mid; a glyph point
    // (gx, gy) lies gx / 128 of the width right and gy / 128 of the height up.
    // A point with the pen up starts a stroke; a stroke is drawn once it has
    // two points.
    const std::string text = "AKZ%";
    const ElementHandle h = storeNote({20, 10, 4, 5, 100, 50, 0, 0, 0, 0, text});
    ASSERT_EQ(draw(h), 1);
    std::vector<std::vector<std::pair<double, double>>> want;
    for (std::size_t j = 0; j < text.size(); ++j) {
        const GlyphPoint* gp = nullptr;
        std::int32_t n = 0;
        GlyphBox box;
        DSP_font_GetGlyph(static_cast<std::uint8_t>(text[j]), gp, n, box);
        ASSERT_GT(n, 1) << text[j];
        const double ox = 100 + 4 * TEXT_F_MID + 14.0 * static_cast<double>(j), oy = 50 + 5 * TEXT_F_MID;
        auto at = [&](double gx, double gy) { return std::pair<double, double>{ox + gx / 128 * 10, oy + gy / 128 * 20}; };
        std::vector<std::pair<double, double>> run;
        auto end = [&] {
            if (run.size() >= 2) want.push_back(run);
            run.clear();
        };
        for (std::int32_t k = 0; k < n; ++k) {
            if (gp[k].pen == 0) end();
            else if (run.empty()) run.push_back(at(0, 0));
            run.push_back(at(gp[k].x, gp[k].y));
        }
        end();
    }
    const auto prims = primitivesOf(h);
    ASSERT_EQ(prims.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(prims[i].points.size(), want[i].size()) << i;
        for (std::size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_NEAR(prims[i].points[k].x, want[i][k].first, 1e-3) << i << "/" << k;
            EXPECT_NEAR(prims[i].points[k].y, want[i][k].second, 1e-3) << i << "/" << k;
        }
    }
}

TEST_F(NoteTest, RunsSmallerThanTheLimitAreDrawnAsTheirBoxes) {
    // 4 pixels high: at most text_box_limit (5), one closed outline of five
    // points; line font 1 (mode bit 2) always strokes.
    const ElementHandle small = storeNote({4, 3, 1, 1, 0, 0, 0, 0, 0, 0, "ABC"});
    ASSERT_EQ(draw(small), 1);
    auto prims = primitivesOf(small);
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].points.size(), 5u);
    // The run starts at the anchor's offsets (half the spacing, half the line
    // spacing); its box reaches (n - 1) x pitch + width right and the height up.
    EXPECT_NEAR(prims[0].points[2].x, 1 * TEXT_F_MID + 2 * 4 + 3, 1e-4);
    EXPECT_NEAR(prims[0].points[2].y, 1 * TEXT_F_MID + 4, 1e-4);
    setAttr(small, 3, 1);
    ASSERT_EQ(draw(small), 1);
    EXPECT_GT(primitivesOf(small).size(), 1u);
    const ElementHandle big = storeNote({6, 3, 1, 1, 0, 0, 0, 0, 0, 0, "ABC"});
    ASSERT_EQ(draw(big), 1);
    EXPECT_GT(primitivesOf(big).size(), 3u) << "6 pixels: stroked";
}

TEST_F(NoteTest, CharacterBoxFollowsBoxDisplay) {
    // 541 is a 16-bit code: subtype 12. Its first five points become the
    // rectangle: y 381 / -254 with box_display, 319 / -193 without, x 416.
    NoteSpec s{128, 128, 0, 0, 0, 0, 0, 0, 0, 0, ""};
    std::vector<std::uint32_t> p = payloadOf(s);
    p[9] = 541 | 0x2020u << 16;
    const ElementHandle h = storeWords(12, p);
    setAttr(h, 3, 1);  // stroked whatever its size
    for (const int on : {1, 0}) {
        SCOPED_TRACE(on);
        DEFAULTS.box_display = static_cast<char>(on);
        ASSERT_EQ(draw(h), 1);
        const auto prims = primitivesOf(h);
        ASSERT_FALSE(prims.empty());
        float top = -1e9f, bottom = 1e9f, right = -1e9f;
        for (const auto& q : prims[0].points) {
            top = std::max(top, q.y);
            bottom = std::min(bottom, q.y);
            right = std::max(right, q.x);
        }
        EXPECT_NEAR(top, on ? 381 : 319, 1e-3);
        EXPECT_NEAR(bottom, on ? -254 : -193, 1e-3);
        EXPECT_NEAR(right, 416, 1e-3);
    }
}

TEST_F(NoteTest, ANoteWithoutRunsGetsItsBoxAndIsPicked) {
    struct Case {
        const char* what;
        NoteSpec spec;
    };
    const Case cases[] = {
        {"only blanks", {10, 8, 2, 4, 30, 40, 0, 0, 0, 0, "    "}},
        {"a height that is not a number", {std::nanf(""), 8, 2, 4, 30, 40, 0, 0, 0, 0, "AB"}},
        {"an infinite width", {10, INFINITY, 2, 4, 30, 40, 0, 0, 0, 0, "AB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeNote(c.spec);
        ASSERT_EQ(draw(h), 1);
        const auto prims = primitivesOf(h);
        ASSERT_EQ(prims.size(), 1u) << "the fixed-size box";
        ASSERT_EQ(prims[0].points.size(), 5u);
        EXPECT_NEAR((prims[0].points[0].x + prims[0].points[2].x) / 2, 30, 1e-4);
        EXPECT_EQ(DSP_pick_Element(h, 30, 40, 1), 1);
        EXPECT_EQ(DSP_pick_Element(h, 60, 40, 1), 0);
    }
}

TEST_F(NoteTest, PickLiesInARunBox) {
    const ElementHandle h = storeNote({10, 8, 2, 4, 0, 0, 0, 0, 0, 0, "AB$CD"});
    struct Case {
        double x, y;
        int hit;
    };
    // Anchor 0 puts the text's bottom half a line spacing above the origin
    // and half a spacing right of it: line two from y 2 to 12, x 1 to 19;
    // line one a height and a line spacing higher, y 16 to 26.
    const Case cases[] = {{2, 3, 1},  {18.9, 11.9, 1}, {19.5, 5, 0},  {5, 20, 1},
                          {5, 14, 0}, {5, 27, 0},      {5, 1, 0},     {18, 25.9, 1}};
    for (const Case& c : cases) EXPECT_EQ(DSP_pick_Element(h, c.x, c.y, 1), c.hit) << c.x << "," << c.y;
}

TEST_F(NoteTest, ThePickPassSkipsRunsOnceOneWasHit) {
    // The callback in pass 5: after a hit, further runs are not even boxed.
    NOTEOUT.faceMode = 1;
    NOTEOUT.hit = 0;
    NOTEOUT.pick[0] = 1;
    NOTEOUT.pick[1] = 1;
    NOTEOUT.newNote = 1;
    DSP_cb_SetInCallback(1);
    const std::uint8_t t[] = "AB";
    DSP_note_RunCallback(5, 10, 8, 10, 0, 0, 0, 0, 0, 0, 0, 0, t, 5, 2, 0, 0);
    EXPECT_EQ(NOTEOUT.hit, 1);
    NOTEOUT.pick[0] = 500;  // a second run elsewhere would not be hit; the flag stays
    DSP_note_RunCallback(5, 10, 8, 10, 0, 0, 0, 490, 0, 0, 0, 0, t, 5, 2, 0, 0);
    EXPECT_EQ(NOTEOUT.hit, 1);
    DSP_cb_SetInCallback(0);
}

TEST_F(NoteTest, NotesGoToThePlotWhilePlotting) {
    struct Plotted {
        int polylines = 0;
    };
    static Plotted plotted;
    plotted = {};
    DisplayServices& sv = DSP_services();
    const auto keep = sv.plotPolyline;
    sv.plotPolyline = [](std::int32_t, int count, const float*) {
        if (count >= 2) ++plotted.polylines;
        return 0;
    };
    const ElementHandle h = storeNote({20, 10, 4, 5, 0, 0, 0, 0, 0, 0, "HI"});
    DisplayTarget = 1;
    std::int16_t drawn = 0;
    DSP_draw_ElementByType(1, h, 0);
    (void)drawn;
    DisplayTarget = 0;
    sv.plotPolyline = keep;
    EXPECT_EQ(plotted.polylines, 4) << "H three strokes, I one";
}

// The demo's sampler drawing, opened as the session opens a dropped one
// and drawn whole.
void drawSampler() {
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
    DWF_cmd_Reset();
    ASSERT_EQ(DWF_file_LoadByPath(KV_SOURCE_DIR "/data/demo/notes.kvd", 0, nullptr, 0, kWorkModelNumber, 1), 0);
    MS_model_SelectWork();
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    ASSERT_EQ(drawn, 1);
}

// Antialiased edges may differ a little between library versions: a pixel
// counts as different when a channel is off by more than 24, and a few
// hundred such pixels are allowed.
void expectGolden(cairo_surface_t* got) {
    Surface want(cairo_image_surface_create_from_png(KV_TEST_DATA "/display/notes.png"), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(want.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(want.get()), GW_DEVICE_WIDTH);
    ASSERT_EQ(cairo_image_surface_get_height(want.get()), GW_DEVICE_HEIGHT);
    int differing = 0;
    for (int y = 0; y < GW_DEVICE_HEIGHT; ++y)
        for (int x = 0; x < GW_DEVICE_WIDTH; ++x) {
            const Pixel a = At(got, x, y), b = At(want.get(), x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) ++differing;
        }
    EXPECT_LE(differing, 200);
}

TEST_F(NoteTest, SamplerMatchesItsGoldenPicture) {
    drawSampler();
    Surface got(PF_render_Image(Headless()), cairo_surface_destroy);
    // Set KV_WRITE_GOLDEN to a file name to write the picture for review.
    if (const char* out = std::getenv("KV_WRITE_GOLDEN")) {
        ASSERT_EQ(PF_render_WritePng(got.get(), out), GW_OK);
    }
    expectGolden(got.get());
}

TEST_F(NoteTest, SamplerInTheWindowUnderXvfb) {
    // The same drawing drawn through the window layer on a virtual display,
    // read back from the screen.
    WindowShot shot(nullptr, cairo_surface_destroy);
    std::string skip;
    ShotInWindow(env_, [&] { drawSampler(); }, "notes.png", shot, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(HasFatalFailure());
    expectGolden(shot.get());
}

}  // namespace
