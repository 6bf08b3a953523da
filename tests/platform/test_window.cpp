#include "platform/render.h"
#include "platform/window.h"

#include "tests/support/gtk_area.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/display.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

std::uint32_t At(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v & 0xFFFFFF;
}

using gtkarea::DrawingArea;
using gtkarea::SendButton;

// The window shows the state it keeps: a picture drawn through the layer,
// read back from the screen, equals the renderer's picture of the same state.
// Mouse releases over a window are its clicks (pick, position).
TEST(WindowLayer, TheWindowShowsTheRetainedPicture) {
    Xvfb& x = PlatformDisplay();
    if (x.display().empty()) GTEST_SKIP() << x.why();
    TempDir dir;
    ScopedEnv env;
    env.set("DISPLAY", x.display().c_str());
    env.set("NO_AT_BRIDGE", "1");
    env.set("GSETTINGS_BACKEND", "memory");
    std::string why;
    std::unique_ptr<WindowLayer> layer = WindowLayer::Open(why);
    ASSERT_NE(layer, nullptr) << why;

    layer->DefinePen(1, 1, 0, 0);
    layer->DefinePen(3, 0, 0, 1);
    layer->SelectWindow(GW_ROOT_WINDOW);
    layer->SetViewTarget(512, 384, 0);
    layer->SetViewField(1024, 768);
    layer->SelectPen(1);
    layer->Polyline({{100, 700}, {900, 700}, {900, 100}});
    layer->SelectWindow(GW_WINDOW_BASE + 2);
    layer->SetExtent(-0.5f, 0.5f, -0.5f, 0.5f);
    layer->SelectPen(3);
    layer->Marker(0, 0);
    layer->Text(-0.8f, 0.5f, "Shown 12.5");
    layer->Update();
    // The window appears with the first event read; a menu choice is answered
    // with an event at once.
    layer->SendCommand("choice shown");
    GwEvent e;
    ASSERT_EQ(layer->NextEvent(e), GW_OK);
    EXPECT_EQ(e.name, "choice");

    const std::string file = dir.file("shown.png");
    ASSERT_EQ(layer->Snapshot(file), GW_OK);
    ASSERT_TRUE(layer->Shown()) << "the picture was read back from the screen";
    Surface shot(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
    Surface want(PF_render_Image(layer->State()), cairo_surface_destroy);
    int differing = 0;
    for (int y = 0; y < 768; ++y)
        for (int xx = 0; xx < 1024; ++xx) {
            const std::uint32_t p = At(shot.get(), xx, y), q = At(want.get(), xx, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 24) {
                    ++differing;
                    break;
                }
        }
    EXPECT_LE(differing, 200);
    EXPECT_EQ(At(shot.get(), 512, 384), 0x0000FFu) << "marker centre, pen 3";
    EXPECT_EQ(At(shot.get(), 500, 68), 0xFF0000u) << "polyline, pen 1";

    // A press of the left button is the locator press; its release over
    // window 2 (nested in the root, device 256..768 x 192..576, default view)
    // the pick's select naming window 2 and the locator press completing it.
    // (384, 480) lies a quarter in from its left and bottom edges.
    GtkWidget* area = DrawingArea();
    ASSERT_NE(area, nullptr);
    SendButton(area, GDK_BUTTON_PRESS, 384, 480, 1);
    SendButton(area, GDK_BUTTON_RELEASE, 384, 480, 1);
    SendButton(area, GDK_BUTTON_RELEASE, 384, 480, 3);
    ASSERT_EQ(layer->NextEvent(e), GW_OK);
    EXPECT_EQ(e.eventClass, GW_CLASS_LOCATOR);
    EXPECT_EQ(e.button, '^');
    EXPECT_EQ(e.value, 1);
    for (const std::int32_t value : {1, 2}) {  // left: pick; right: position
        SCOPED_TRACE(value);
        ASSERT_EQ(layer->NextEvent(e), GW_OK);
        EXPECT_EQ(e.eventClass, GW_CLASS_SELECT);
        EXPECT_EQ(e.button, 'v');
        EXPECT_EQ(e.value, value);
        EXPECT_FLOAT_EQ(e.x, 384);
        EXPECT_FLOAT_EQ(e.y, 480);
        const std::array<float, 6> device{-0.5f, -0.5f, 0, -0.5f, -0.5f, 0};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.device[static_cast<std::size_t>(i)], device[static_cast<std::size_t>(i)], 1e-4);
        EXPECT_EQ(e.data, (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x01}));
        ASSERT_EQ(layer->NextEvent(e), GW_OK);
        EXPECT_EQ(e.eventClass, GW_CLASS_LOCATOR);
        EXPECT_EQ(e.button, '^');
        EXPECT_EQ(e.value, value);
    }

    // Finishing closes the window; the layer reads nothing more.
    layer->Finish();
    EXPECT_FALSE(layer->Shown());
    EXPECT_EQ(layer->NextEvent(e), GW_NO_INPUT);
    // The toolkit stays connected until the process ends; nothing after this
    // test in the process runs it again once the display is stopped.
    layer.reset();
}

}  // namespace
