#include "platform/headless.h"
#include "platform/render.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <utility>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// World coordinates of the root window equal device pixels with y up:
// world (x, y) is device (x, 768 - y).
void PixelView(HeadlessLayer& h) {
    h.SelectWindow(GW_ROOT_WINDOW);
    h.SetViewTarget(GW_DEVICE_WIDTH / 2, GW_DEVICE_HEIGHT / 2, 0);
    h.SetViewField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
}

// The fixed scene of the golden picture: the root window and a second one in
// the screen's middle quarter, three pens, a polyline, a text, a marker and
// an echo text with its cursor.
void Scene(HeadlessLayer& h) {
    h.DefinePen(1, 1, 0, 0);
    h.DefinePen(2, 0, 0.6f, 0);
    h.DefinePen(3, 0, 0, 1);
    PixelView(h);
    h.SelectPen(1);
    h.Polyline({{100, 700}, {900, 700}, {900, 100}});
    h.SelectWindow(GW_WINDOW_BASE + 2);
    h.SetExtent(-0.5f, 0.5f, -0.5f, 0.5f);
    h.OpenSegment(0x4000001);
    h.SelectPen(2);
    h.Text(-0.8f, 0.5f, "Scene 12.5");
    h.SelectPen(3);
    h.Marker(0, 0);
    h.Polyline({{-0.9f, -0.9f}, {0.9f, -0.5f}});
    h.CloseSegment();
    h.SelectWindow(GW_WINDOW_BASE + 3);
    h.SetExtent(-1, -0.25f, -1, -0.9f);
    h.EchoOpen(GW_WINDOW_BASE + 3);
    h.EchoSetText("12.5", 4);
}

TEST(Render, SceneMatchesGoldenPicture) {
    HeadlessLayer h;
    Scene(h);
    Surface got(PF_render_Image(h), cairo_surface_destroy);
    // Set KV_WRITE_GOLDEN to a file name to write the picture for review.
    if (const char* out = std::getenv("KV_WRITE_GOLDEN")) {
        ASSERT_EQ(PF_render_WritePng(got.get(), out), GW_OK);
    }
    Surface want(cairo_image_surface_create_from_png(KV_TEST_DATA "/render_scene.png"), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(want.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(want.get()), 1024);
    ASSERT_EQ(cairo_image_surface_get_height(want.get()), 768);
    // Antialiased edges may differ a little between library versions: a pixel
    // counts as different when a channel is off by more than 24, and a few
    // hundred such pixels are allowed.
    int differing = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const Pixel a = At(got.get(), x, y), b = At(want.get(), x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) ++differing;
        }
    EXPECT_LE(differing, 200);
    // Points of the scene whose colour follows from its description alone.
    EXPECT_EQ(At(want.get(), 512, 384), (Pixel{0, 0, 255})) << "marker centre, pen 3";
    EXPECT_EQ(At(want.get(), 500, 68), (Pixel{255, 0, 0})) << "polyline at y 700, pen 1";
    EXPECT_EQ(At(want.get(), 900, 400), (Pixel{255, 0, 0})) << "polyline at x 900";
    EXPECT_EQ(At(want.get(), 256, 192), At(want.get(), 767, 575)) << "frame corners of the second window";
}

TEST(Render, HorizontalLineLightsExactlyItsRow) {
    HeadlessLayer h;
    PixelView(h);
    h.DefinePen(7, 0, 0, 1);
    h.SelectPen(7);
    // Device (10, 20) to (110, 20).
    h.Polyline({{10, 748}, {110, 748}});
    Surface s(PF_render_Image(h), cairo_surface_destroy);
    const Pixel pen{0, 0, 255};
    const Pixel background = At(s.get(), 500, 500);
    ASSERT_NE(background, pen);
    for (int y = 18; y <= 22; ++y)
        for (int x = 0; x < 1024; ++x) {
            const bool lit = y == 20 && x >= 10 && x <= 110;
            ASSERT_EQ(At(s.get(), x, y), lit ? pen : background) << "pixel " << x << "," << y;
        }
}

TEST(Render, AColourPolygonKeepsItsOwnColourWhateverThePens) {
    HeadlessLayer h;
    PixelView(h);
    h.DefinePen(4, 1, 0, 0);
    h.SelectPen(4);
    h.OpenSegment(0x4000010);
    // Device x 100..200 and 300..400, y 100..200; the second in the pen.
    EXPECT_EQ(h.ColourPolygon({{100, 668}, {200, 668}, {200, 568}, {100, 568}}, 0, 0.6f, 1), GW_OK);
    EXPECT_EQ(h.Polygon({{300, 668}, {400, 668}, {400, 568}, {300, 568}}), GW_OK);
    h.CloseSegment();
    // A segment pen (an element shown highlighted) colours what was drawn
    // in pens, not the polygon's own colour.
    h.DefinePen(5, 1, 1, 0);
    ASSERT_EQ(h.SetSegmentPen(0x4000010, 5), GW_OK);
    Surface s(PF_render_Image(h), cairo_surface_destroy);
    EXPECT_EQ(At(s.get(), 150, 150), (Pixel{0, 153, 255}));
    EXPECT_EQ(At(s.get(), 350, 150), (Pixel{255, 255, 0}));
    // Components are fractions 0..1; fewer than three points make no area.
    for (const std::array<float, 3>& bad : {std::array<float, 3>{1.5f, 0, 0}, std::array<float, 3>{0, -0.1f, 0},
                                            std::array<float, 3>{0, 0, std::nanf("")}})
        EXPECT_EQ(h.ColourPolygon({{0, 0}, {10, 0}, {10, 10}}, bad[0], bad[1], bad[2]), GW_BAD_ARG);
    EXPECT_EQ(h.ColourPolygon({{0, 0}, {10, 0}}, 0, 0, 0), GW_BAD_ARG);
    EXPECT_EQ(h.Log().back().rfind("colour_polygon 0 0 0 2 ", 0), 0u) << h.Log().back();
}

TEST(Render, TextExtentIsTheWidthDrawn) {
    // Each sample is drawn followed by a bar; the bar's column lies a fixed
    // distance past the sample's drawn end.
    const std::vector<std::string> samples = {"", "A", "12.5", "Hello, world", "{~}", "caf\xC3\xA9", "  x  "};
    HeadlessLayer bar;
    PixelView(bar);
    bar.Text(100, 668, "|");
    Surface barOnly(PF_render_Image(bar), cairo_surface_destroy);
    int barColumn = -1;
    for (int x = 0; x < 1024 && barColumn < 0; ++x)
        for (int y = 84; y < 100; ++y)
            if (At(barOnly.get(), x, y) == (Pixel{0, 0, 0})) barColumn = x;
    ASSERT_GT(barColumn, 100);
    for (const auto& text : samples) {
        SCOPED_TRACE(text);
        HeadlessLayer h;
        PixelView(h);
        float width = -1, height = -1;
        ASSERT_EQ(h.TextExtent(text, width, height), GW_OK);
        EXPECT_EQ(height, 16);
        h.Text(100, 668, text + "|");
        Surface s(PF_render_Image(h), cairo_surface_destroy);
        int last = -1;
        for (int x = 0; x < 1024; ++x)
            for (int y = 60; y < 120; ++y)
                if (At(s.get(), x, y) == (Pixel{0, 0, 0})) last = x;
        EXPECT_EQ(last - barColumn, static_cast<int>(width));
        // Nothing is drawn above the cell's top (baseline 100 minus the height).
        for (int x = 0; x < 1024; ++x) ASSERT_NE(At(s.get(), x, 100 - 17), (Pixel{0, 0, 0}));
    }
}

TEST(Render, SnapshotLineWritesThePicture) {
    TempDir dir;
    HeadlessLayer h;
    Scene(h);
    const std::string file = dir.file("shot.png");
    auto script = std::make_unique<EventScript>(std::make_unique<std::istringstream>("snapshot " + file + "\nspecial wake\n"), "t");
    h.AttachScript(std::move(script));
    GwEvent e;
    ASSERT_EQ(h.NextEvent(e), GW_OK);
    EXPECT_EQ(e.name, "wake");
    Surface shot(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
    Surface now(PF_render_Image(h), cairo_surface_destroy);
    for (int y = 0; y < 768; y += 7)
        for (int x = 0; x < 1024; x += 3) ASSERT_EQ(At(shot.get(), x, y), At(now.get(), x, y));
    // A directory cannot be replaced by the picture: refused, nothing left behind.
    EXPECT_EQ(h.Snapshot(dir.str()), GW_REFUSED);
    EXPECT_EQ(h.Snapshot(dir.file("missing/shot.png")), GW_REFUSED);
    EXPECT_EQ(h.Snapshot("Q:\\shot.png"), GW_NOT_FOUND) << "a drive letter without a directory";
    // A script's snapshot that cannot be written is reported, and the script goes on.
    std::ostringstream diag;
    h.SetScriptDiagnostics(&diag);
    h.AttachScript(std::make_unique<EventScript>(
        std::make_unique<std::istringstream>("snapshot " + dir.file("missing/x.png") + "\nspecial wake\n"), "t"));
    ASSERT_EQ(h.NextEvent(e), GW_OK);
    EXPECT_EQ(e.name, "wake");
    EXPECT_NE(diag.str().find("cannot be written"), std::string::npos) << diag.str();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "only the first picture";
}

}  // namespace

namespace {

// Typed text not yet handed over stands at the echo cursor, else in the
// screen's last cell row; the cursor bar follows it.
TEST(Render, TypedTextStandsAtTheCursor) {
    struct Case {
        const char* what;
        bool echo;
        int barColumn;  // where the cursor bar stands
        int row;        // a row inside the cell row of the text
    };
    // Echo window from device x 256, first cell row 0..15 of its box at y 576;
    // echo text "12.5" with the cursor after it: 256 + 4 * 8, then "ab" 2 * 8.
    const Case cases[] = {{"echo window open", true, 256 + 32 + 16, 576 + 8}, {"no echo window", false, 16, 768 - 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessLayer h;
        if (c.echo) {
            h.SelectWindow(GW_WINDOW_BASE + 3);
            h.SetExtent(-0.5f, 0.5f, -1, -0.5f);
            h.EchoOpen(GW_WINDOW_BASE + 3);
            h.EchoSetText("12.5", 4);
        }
        PF_RenderOverlay overlay{"ab"};
        Surface s(PF_render_Image(h, &overlay), cairo_surface_destroy);
        int last = -1;
        for (int x = 0; x < 1024; ++x)
            if (At(s.get(), x, c.row) == (Pixel{0, 0, 0})) last = x;
        EXPECT_EQ(last, c.barColumn);
    }
}

}  // namespace

namespace {

// The rows a text's ink covers in the columns x0..x1 (anything darker than
// mid grey counts), from row 200 to 560 (inside the window frames):
// {first, last}, or {-1, -1} when none.
std::pair<int, int> InkRows(cairo_surface_t* s, int x0, int x1) {
    int first = -1, last = -1;
    for (int y = 200; y <= 560; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Pixel p = At(s, x, y);
            if (p.r + p.g + p.b < 3 * 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

}  // namespace

TEST(Render, TextHeightIsAPartOfItsWindowsHeight) {
    // The text "H" on the baseline at device row 400, in the whole screen
    // (768 pixels high) and in a window of half the screen's height: its
    // cell is the part asked of the window's height, the face's own 16
    // pixels with height 0; the ink stands inside the cell, above the
    // baseline, and fills most of it.
    struct Case {
        bool half;
        float height;
        double cell;  // pixels
    };
    const Case cases[] = {{false, 0.1f, 76.8}, {true, 0.1f, 38.4}, {false, 0.25f, 192}, {false, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.half) + " " + std::to_string(c.height));
        HeadlessLayer h;
        PixelView(h);
        float x = 100, y = 368;  // device (100, 400)
        if (c.half) {
            // Device rows 192..576, world -1..1 across it: row 400 is 1 - 208 / 192.
            h.SelectWindow(GW_WINDOW_BASE + 2);
            h.SetExtent(-1, 1, -0.5f, 0.5f);
            x = -1 + 2 * 100.0f / 1024;
            y = 1 - 2 * 208.0f / 384;
        }
        ASSERT_EQ(h.SetTextHeight(c.height), GW_OK);
        ASSERT_EQ(h.Text(x, y, "H"), GW_OK);
        Surface s(PF_render_Image(h), cairo_surface_destroy);
        const auto [top, bottom] = InkRows(s.get(), 100, 100 + static_cast<int>(c.cell));
        ASSERT_GE(top, 0);
        EXPECT_GE(top, 400 - c.cell - 1);
        EXPECT_LE(bottom, 400);
        EXPECT_GE(bottom - top + 1, 0.6 * c.cell);
    }
}

TEST(Render, TextHeightRefusesWhatIsNoPartAndKeepsDrawnTexts) {
    HeadlessLayer h;
    PixelView(h);
    ASSERT_EQ(h.SetTextHeight(0.1f), GW_OK);
    for (float bad : {-0.01f, 1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(h.SetTextHeight(bad), GW_BAD_ARG) << bad;
    EXPECT_FLOAT_EQ(h.TextHeight(), 0.1f) << "a refused size leaves the one in force";
    h.Text(100, 368, "H");  // device (100, 400), 76.8 pixels
    ASSERT_EQ(h.SetTextHeight(0), GW_OK);
    h.Text(400, 368, "H");  // the face's own 16 pixels
    Surface s(PF_render_Image(h), cairo_surface_destroy);
    const auto large = InkRows(s.get(), 100, 180), small = InkRows(s.get(), 400, 420);
    EXPECT_GE(large.second - large.first + 1, 40) << "the first text keeps its size";
    EXPECT_LE(small.second - small.first + 1, 16);
    EXPECT_GE(small.first, 400 - 16);
}

// A scene of what is drawn directly beside what cairo draws: texts, markers
// and lines along rows and columns in every palette pen and in defined pens
// of uneven parts, at fractional positions, across the screen's edges and a
// window's clip, with segment pens and transforms; slanted lines, a turn
// back along a line, an empty segment, a lone point, far points, a polygon,
// a scaled text, glyphless bytes and an image among them, and the echo.
void MixedScene(HeadlessLayer& h) {
    h.DefinePen(40, 0.123f, 0.5f, 0.999f);
    h.DefinePen(41, 0.333f, 0.667f, 0.01f);
    PixelView(h);
    for (int pen = 0; pen < 18; ++pen) {
        h.SelectPen(pen < 16 ? pen : 24 + pen);
        const float x = -6.3f + 60.25f * static_cast<float>(pen), y = 760.6f - 41.5f * static_cast<float>(pen);
        h.Text(x, y, "Mixed 12.5|");
        h.Marker(x + 2.5f, y - 20.5f);
        h.Polyline({{x, y - 30}, {x + 50, y - 30}, {x + 50, y - 38}, {x + 10.4f, y - 38}, {x + 10.4f, y - 33}});
        h.Polyline({{x, y - 10}, {x + 45.5f, y - 25.5f}});                           // slanted
        h.Polyline({{x + 5, y - 5}, {x + 30, y - 5}, {x + 15, y - 5}});               // turns back
        h.Polyline({{x + 5, y - 2}, {x + 5, y - 2}, {x + 25, y - 2}});                // an empty segment
        h.Polyline({{x + 40, y - 1}});                                                // a lone point
    }
    h.SelectPen(40);
    h.Polyline({{-5e7f, 300}, {5e7f, 300}});  // far past what direct drawing takes
    h.Polyline({{-20, 200}, {1100, 200}, {1100, -20}, {512, -20}, {512, 790}});
    h.Text(1010, 100, "Edge");
    h.Text(-3, 12, "\x01\xe9 glyphless");
    h.Marker(0, 0);
    h.Marker(1023.9f, 767.9f);
    h.Polygon({{600, 600}, {700, 650}, {620, 700}});
    h.SelectPen(41);
    std::uint8_t pens[6 * 4];
    for (int i = 0; i < 24; ++i) pens[i] = static_cast<std::uint8_t>(i % 16);
    h.ImageRows(300, 300, 6, 4, pens);
    h.Polyline({{290, 470}, {320, 470}, {320, 490}});
    ASSERT_EQ(h.SetTextHeight(0.05f), GW_OK);
    h.Text(700, 500, "Scaled");
    ASSERT_EQ(h.SetTextHeight(0), GW_OK);
    // A window in the screen's middle with a pen and a transform on its segment.
    h.SelectWindow(GW_WINDOW_BASE + 2);
    h.SetExtent(-0.5f, 0.5f, -0.5f, 0.5f);
    h.OpenSegment(0x4000001);
    h.SelectPen(2);
    h.Text(-1.1f, 0.9f, "clipped by the window's box");
    h.Marker(-1, 0);
    h.Polyline({{-1.2f, -0.2f}, {1.2f, -0.2f}, {1.2f, -1.2f}});
    h.CloseSegment();
    h.OpenSegment(0x4000002);
    h.Text(-0.5f, 0.3f, "Pen of its segment");
    h.Polyline({{-0.5f, 0.1f}, {0.5f, 0.1f}});
    h.CloseSegment();
    ASSERT_EQ(h.SetSegmentPen(0x4000002, 41), GW_OK);
    h.OpenSegment(0x4000003);
    h.Text(0, 0, "Moved");
    h.Polyline({{0, -0.1f}, {0.2f, -0.1f}});
    h.CloseSegment();
    ASSERT_EQ(h.SetSegmentTransform(0x4000003, {1, 0, 0, 1, 0.13f, -0.37f}), GW_OK);
    h.SelectWindow(GW_WINDOW_BASE + 3);
    h.SetExtent(-1, -0.25f, -1, -0.9f);
    h.EchoOpen(GW_WINDOW_BASE + 3);
    h.EchoSetText("12.5", 4);
}

// The screen rendered into a surface of the format over a pattern, so that
// the pixels nothing covers show too.
std::vector<unsigned char> Rendered(const HeadlessLayer& h, cairo_format_t format, bool direct, std::size_t& directly) {
    Surface s(cairo_image_surface_create(format, 1024, 768), cairo_surface_destroy);
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int i = 0; i < stride * 768; ++i) data[i] = static_cast<unsigned char>(i * 7 % 251);
    cairo_surface_mark_dirty(s.get());
    PF_render_SetDirect(direct);
    cairo_t* cr = cairo_create(s.get());
    PF_render_Draw(cr, h);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    directly = PF_render_SetDirect(true);
    return std::vector<unsigned char>(data, data + stride * 768);
}

TEST(Render, DirectDrawingGivesCairosOwnPixels) {
    HeadlessLayer h;
    MixedScene(h);
    for (cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
        SCOPED_TRACE(format == CAIRO_FORMAT_ARGB32 ? "ARGB32" : "RGB24");
        std::size_t direct = 0, none = 0;
        const std::vector<unsigned char> got = Rendered(h, format, true, direct);
        const std::vector<unsigned char> want = Rendered(h, format, false, none);
        EXPECT_EQ(none, 0u);
        // Drawn directly: of each of the 18 pens the text, the marker and the
        // square polyline; the long square polyline, the edge text, the
        // glyphless text, the two markers and the polyline beside the image;
        // the window's three texts, its marker and its three polylines; the
        // echo text.
        EXPECT_EQ(direct, 18u * 3 + 6 + 7 + 1);
        ASSERT_EQ(got.size(), want.size());
        std::size_t differ = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) {
                ++differ;
                first = std::min(first, i);
            }
        EXPECT_EQ(differ, 0u) << "first at byte " << first << ": pixel (" << first % 4096 / 4 << ", " << first / 4096 << ")";
    }
}
