// tests/display/window_shot.h — a drawing made through the window layer on
// a virtual display of its own, with the display fixture's palette and view,
// and read back from the screen: what the person at the screen would see.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "display/cmap.h"
#include "display/colour.h"
#include "display/draw.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

using WindowShot = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Draws with draw() in the window and gives the screen's picture in shot;
// skip says why no virtual display could start (shot stays empty). Fatal
// failures are the test's: it checks HasFatalFailure() after the call. The
// window layer is taken down again after each picture; the virtual display
// is one for the whole test program and lives to its end, since the toolkit
// under the window layer keeps its first display connection for the process
// and ends the process when that display goes away.
inline void ShotInWindow(ScopedEnv& env, const std::function<void()>& draw, const std::string& name,
                         WindowShot& shot, std::string& skip) {
    static Xvfb x;
    static const bool started = x.Start();
    if (!started) {
        skip = x.why();
        return;
    }
    struct LayerDown {
        ~LayerDown() { GW_layer_Reset(); }
    } down;
    TempDir dir;
    env.set("DISPLAY", x.display().c_str());
    env.set("NO_AT_BRIDGE", "1");
    env.set("GSETTINGS_BACKEND", "memory");
    std::string why;
    std::unique_ptr<WindowLayer> opened = WindowLayer::Open(why);
    ASSERT_NE(opened, nullptr) << why;
    WindowLayer* layer = opened.get();
    ASSERT_EQ(GW_layer_Install(std::move(opened)), GW_OK);
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_cmap_Reset();
    DSP_cmap_ReadLines(COLOURMAPS[0], "301 256 0\n", 256);
    DSP_colour_Reset(0);
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
    draw();
    layer->Update();
    // The window appears with the first event read.
    layer->SendCommand("choice shown");
    GwEvent e;
    ASSERT_EQ(layer->NextEvent(e), GW_OK);
    const std::string file = dir.file(name);
    ASSERT_EQ(layer->Snapshot(file), GW_OK);
    ASSERT_TRUE(layer->Shown()) << "the picture was read back from the screen";
    shot.reset(cairo_image_surface_create_from_png(file.c_str()));
    ASSERT_EQ(cairo_surface_status(shot.get()), CAIRO_STATUS_SUCCESS);
}
