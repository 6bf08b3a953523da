// The information and print dialogs on a real display: GTK windows whose
// buttons reach the dialogs' procedures, and which Escape cancels.
#include "session/dlg.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "platform/uigtk.h"
#include "platform/window.h"
#include "session/dlg_info.h"
#include "session/services.h"
#include "tests/support/scoped_env.h"
#include "tests/session/one_display.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Gives 0 when no dialog is open, so the test can expect 0 once a dialog has ended; with several
// open it gives the first one listed.
int OpenDialog() {
    const std::vector<int> open = UI_oper_OpenDialogs();
    return open.empty() ? 0 : open.front();
}

// Clicks the button of the open dialog once the toolkit runs.
void ClickLater(int button, guint ms) {
    // The timer is set before the dialog exists, so the callback looks the dialog up when it
    // fires. The lambda captures nothing, as GLib wants a plain function pointer; the button id
    // travels in the data pointer.
    g_timeout_add(ms, [](gpointer id) -> gboolean {
        if (GtkWidget* b = PF_uigtk_Control(OpenDialog(), GPOINTER_TO_INT(id))) gtk_button_clicked(GTK_BUTTON(b));
        return G_SOURCE_REMOVE;
    }, GINT_TO_POINTER(button));
}

void EscapeLater(guint ms) {
    g_timeout_add(ms, [](gpointer) -> gboolean {
        if (GtkWidget* w = PF_uigtk_Window(OpenDialog())) {
            GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
            // Freeing the event also drops its window reference, so the event takes one of its own
            // here.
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
}

std::vector<std::int32_t> g_plotted;

TEST(DialogsOnTheDisplay, AboutAndPrintAreToolkitDialogs) {
    bool started = false;
    Xvfb& x = SessionDisplay(started);
    if (!started) GTEST_SKIP() << x.why();
    ScopedEnv env;
    // The variables are set before the window layer opens, because the toolkit reads DISPLAY when
    // it connects.
    env.set("DISPLAY", x.display().c_str());
    env.set("NO_AT_BRIDGE", "1");
    env.set("GSETTINGS_BACKEND", "memory");
    std::string why;
    std::unique_ptr<WindowLayer> layer = WindowLayer::Open(why);
    ASSERT_NE(layer, nullptr) << why;
    UI_uifrm_Reset();
    UI_dlg_Reset();
    SES_dlg_Reset();
    SES_dlg_ResetInfo();
    // A copy of the service table, put back at the end so the plot and entry functions set below
    // do not reach later tests.
    const SessionServices saved = SES_services();
    SES_services().startPlot = [](const PrintRequest& r, const std::uint8_t*, const std::int32_t*) -> std::int32_t {
        g_plotted.push_back(r.copies);
        return 0;
    };
    SES_services().currentEntry = [](std::uint8_t* e) {
        std::memset(e, 0, kSessionEntryBytes);
        // The text is exactly 20 characters, copied without its terminating zero.
        std::memcpy(e + kSessionEntryIdOffset, "BRACKET         A   ", 20);
    };

    // About: the System button shows page 2, Close ends the dialog.
    ClickLater(kInfoSystemButton, 150);
    // Both clicks are queued before the dialog opens; 150 ms against 400 ms puts the page change
    // ahead of the close.
    ClickLater(kInfoCloseButton, 400);
    SES_dlg_OpenInfo();
    EXPECT_EQ(INFODLG.page, 2);
    EXPECT_EQ(OpenDialog(), 0);

    // Print: OK prints; Escape cancels.
    ClickLater(UI_IDOK, 150);
    SES_dlg_OpenPrint();
    EXPECT_EQ(g_plotted, (std::vector<std::int32_t>{1}));
    EscapeLater(150);
    SES_dlg_OpenPrint();
    EXPECT_EQ(g_plotted.size(), 1u) << "cancelled: nothing printed";
    EXPECT_EQ(OpenDialog(), 0);

    SES_services() = saved;
    layer.reset();
    SES_dlg_Reset();
    UI_dlg_Reset();
    UI_uifrm_Reset();
}

}  // namespace
