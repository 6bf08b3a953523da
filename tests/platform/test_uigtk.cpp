/*
 * Runs real dialogs on a virtual X display in one test, from opening the window layer to closing
 * it. Two modal runs get their input from one-shot GLib timeouts, and a modeless dialog is then
 * waited on for its timer. The dialog procedure logs messages in a shared vector, which is emptied
 * before each part so that checks see only that part's traffic. The front end is present while the
 * layer is open and gone once it is reset.
 */
#include "platform/uigtk.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "platform/window.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/platform/display.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

std::vector<std::pair<std::uint32_t, std::uintptr_t>> g_seen;

std::intptr_t Proc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    g_seen.emplace_back(message, wParam);
    // 7 is neither button's id (1 and 2), so getting 7 back from UI_dlg_Run shows that this call
    // set the result.
    if (message == UI_WM_COMMAND && wParam == 1) UI_dlg_End(dialog, 7);
    return 0;
}

// The one dialog open now.
int OpenDialog() {
    const std::vector<int> open = UI_oper_OpenDialogs();
    return open.empty() ? 0 : open.front();
}

// On a real display the dialogs are toolkit windows: a click on a button
// reaches the dialog's procedure, typing reaches its edit control, Escape
// cancels; a modeless dialog's timer ticks through the toolkit.
TEST(DialogsOnTheDisplay, ClicksReachTheProcedureAndEscapeCancels) {
    Xvfb& x = PlatformDisplay();
    if (x.display().empty()) GTEST_SKIP() << x.why();
    TempDir dir;
    ScopedEnv env;
    // The environment has to be set before the layer opens, because the toolkit reads it while
    // starting up.
    env.set("DISPLAY", x.display().c_str());
    env.set("NO_AT_BRIDGE", "1");
    env.set("GSETTINGS_BACKEND", "memory");
    std::string why;
    std::unique_ptr<WindowLayer> layer = WindowLayer::Open(why);
    ASSERT_NE(layer, nullptr) << why;
    ASSERT_TRUE(UI_dlg_HasFrontEnd());
    UI_uifrm_Reset();
    UI_dlg_Reset();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir.file("t.uir")) << "dialog 1 240 100 Sample\nedit 10 10 10 100 24\n"
                                        "default 1 10 60 80 26 OK\nbutton 2 100 60 80 26 Cancel\n"
                                        "dialog 2 200 60 Ticking\nlabel 5 0 0 200 20 tick\n";
    const int resource = UI_uiapi_LoadResourceFile(dir.file("t.uir").c_str());
    ASSERT_GT(resource, 0);

    // The person types and clicks OK.
    g_seen.clear();
    // UI_dlg_Run returns only when the dialog ends, so the input is queued first and fires from
    // inside its loop.
    g_timeout_add(200, [](gpointer) -> gboolean {
        const int d = OpenDialog();
        GtkWidget* entry = PF_uigtk_Control(d, 10);
        if (entry) gtk_entry_set_text(GTK_ENTRY(entry), "typed");
        if (GtkWidget* ok = PF_uigtk_Control(d, 1)) gtk_button_clicked(GTK_BUTTON(ok));
        return G_SOURCE_REMOVE;
    }, nullptr);
    // Being static, this can be used in the lambda without a capture, which keeps the lambda
    // convertible to a plain function pointer.
    static std::string typed;
    auto proc = [](int d, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        if (m == UI_WM_COMMAND && w == 1) {
            char t[32];
            // The text is read before Proc runs, since Proc ends the dialog on this same message.
            UI_dlg_GetText(d, 10, t, sizeof t);
            typed = t;
        }
        return Proc(d, m, w, l);
    };
    EXPECT_EQ(UI_dlg_Run(resource, 1, UI_MAIN_WINDOW, proc, 0), 7);
    EXPECT_EQ(typed, "typed");
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].first, UI_WM_INITDIALOG);

    // Escape in the dialog's window cancels it.
    g_seen.clear();
    g_timeout_add(200, [](gpointer) -> gboolean {
        GtkWidget* w = PF_uigtk_Window(OpenDialog());
        if (w) {
            GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
            // gdk_event_free drops a reference to the window, so the event must own one.
            e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w)));
            e->key.send_event = TRUE;
            e->key.keyval = GDK_KEY_Escape;
            e->key.time = GDK_CURRENT_TIME;
            gdk_event_set_device(e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
            gtk_widget_event(w, e);
            gdk_event_free(e);
        }
        return G_SOURCE_REMOVE;
    }, nullptr);
    EXPECT_EQ(UI_dlg_Run(resource, 1, UI_MAIN_WINDOW, Proc, 0), UI_IDCANCEL);
    bool closeAsked = false;
    for (const auto& [m, w] : g_seen) closeAsked = closeAsked || (m == UI_WM_SYSCOMMAND && w == UI_SC_CLOSE);
    EXPECT_TRUE(closeAsked);
    EXPECT_EQ(OpenDialog(), 0);

    // A modeless dialog's timer ticks while the loop waits.
    g_seen.clear();
    const int d = UI_dlg_Open(resource, 2, UI_MAIN_WINDOW, Proc, 0);
    ASSERT_GT(d, 0);
    ASSERT_NE(PF_uigtk_Window(d), nullptr);
    UI_dlg_SetTimer(d, 9, 20);
    int timer = 0;
    EXPECT_EQ(UI_dlg_Wait(d, timer), UI_WM_TIMER);
    EXPECT_EQ(timer, 9);
    UI_dlg_Destroy(d);
    EXPECT_EQ(PF_uigtk_Window(d), nullptr);
    layer.reset();
    EXPECT_FALSE(UI_dlg_HasFrontEnd());
    UI_dlg_Reset();
    UI_uifrm_Reset();
}

}  // namespace
