// The message area on a real display: a question of the area is answered by
// a mouse click on its button in the window, as a person answers it.
#include "session/area.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <string>

#include "display/busy.h"
#include "platform/gwl.h"
#include "platform/window.h"
#include "session/input.h"
#include "session/services.h"
#include "tests/support/gtk_area.h"
#include "tests/support/scoped_env.h"
#include "tests/support/toolkit_input.h"
#include "tests/session/one_display.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"

namespace {

using gtkarea::DrawingArea;
using gtkarea::SendKey;

int g_keys = 0;

// Ends the wait at the key that follows the click, whatever the click did.
std::int32_t TakeKey(RawEvent* raw, std::int16_t* word) {
    if (raw->kind != RAW_KEY) return -1;
    ++g_keys;
    *word = EV_NODATA;
    return 0;
}

TEST(MessageAreaOnTheDisplay, AQuestionIsAnsweredByAClickOnItsButton) {
    bool started = false;
    Xvfb& x = SessionDisplay(started);
    if (!started) GTEST_SKIP() << x.why();
    ScopedEnv env;
    env.set("DISPLAY", x.display().c_str());
    env.set("NO_AT_BRIDGE", "1");
    env.set("GSETTINGS_BACKEND", "memory");
    env.set("TVENV", KV_SOURCE_DIR "/data");
    std::string why;
    std::unique_ptr<WindowLayer> opened = WindowLayer::Open(why);
    ASSERT_NE(opened, nullptr) << why;
    WindowLayer* layer = opened.get();
    ASSERT_EQ(GW_layer_Install(std::move(opened)), GW_OK);

    // The toolkit's input services set to the session's input loop, as the
    // program sets them (only the guard: its helpers queue in the headless layer).
    ToolkitInput input;
    UIT_obj_Reset();
    UIT_desc_Reset();
    SES_area_Reset();
    BUSY.closed = 1;  // no busy picture over the area's window
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
    ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);

    ASSERT_EQ(SES_area_ShowMode("Replace the drawing?", 0), 0);
    ASSERT_GE(AREAFORM.windowId, 0);
    const PanelItem* ok = UIT_panel_FindItem(AREAFORM.panel.get(), 1);
    ASSERT_NE(ok, nullptr);
    GW_win_Select(AREAFORM.panel->window);
    std::array<float, 3> device{};
    ASSERT_EQ(GW_conv_Point(GwSpace::world, GwSpace::device,
                            {(ok->rect[0] + ok->rect[2]) / 2, (ok->rect[1] + ok->rect[3]) / 2, 0}, device),
              GW_OK);

    // The window appears with the first event read.
    layer->Update();
    layer->SendCommand("choice shown");
    GwEvent shown;
    ASSERT_EQ(layer->NextEvent(shown), GW_OK);
    GtkWidget* area = DrawingArea();
    ASSERT_NE(area, nullptr);

    SES_input_AddHandler(1, 0, TakeKey);  // offered before the listeners
    gtkarea::SendButton(area, GDK_BUTTON_PRESS, device[0], device[1], 1);
    gtkarea::SendButton(area, GDK_BUTTON_RELEASE, device[0], device[1], 1);
    SendKey(area, GDK_KEY_F6);  // f6: a key of no meaning here
    std::int16_t word = 0;
    SES_input_NextEvent(word);
    EXPECT_EQ(g_keys, 1);
    EXPECT_LT(AREAFORM.windowId, 0) << "the click closed the area";
    EXPECT_EQ(SES_area_GetAnswer(), 1) << "its button's key is the answer";

    SES_area_Reset();
    UIT_desc_Reset();
    UIT_obj_Reset();
    GW_layer_Reset();
}

}  // namespace
