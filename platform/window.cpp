// platform/window.cpp — the window layer on GTK 3.
//
// The toolkit's signal handlers only record what happened (input goes into
// the state's queue in order); the message hook is called from NextEvent, so
// the session never runs inside a toolkit callback except for the nested loop
// of a dialog it asks for itself.
#include "platform/window.h"

#include "platform/clipgtk.h"

#include "platform/path.h"
#include "platform/render.h"
#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "platform/uigtk.h"
#include "platform/winmod.h"

#include <gtk/gtk.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// The drawing area's size when the window opens, which is also the least
// it may be made: the window opens with the screen of GW_DEVICE_WIDTH x
// GW_DEVICE_HEIGHT and follows the person's resizing from then on.
constexpr int kWidth = static_cast<int>(GW_DEVICE_WIDTH);
constexpr int kHeight = static_cast<int>(GW_DEVICE_HEIGHT);
// A held press that moves this far (pixels) before its release is a drag.
constexpr double kDragPixels = 5;
int ScreenWidth() { return static_cast<int>(HeadlessLayer::DeviceWidth()); }
int ScreenHeight() { return static_cast<int>(HeadlessLayer::DeviceHeight()); }
std::intptr_t SizeWord() { return static_cast<std::intptr_t>(ScreenWidth() | (ScreenHeight() << 16)); }
constexpr const char* kTitle = "kvdraft";
constexpr int kMenuDepth = 8;            // deeper submenus are left out
constexpr gint64 kDrawWaitUs = 2000000;  // longest wait for a snapshot's redraw
constexpr std::int32_t kInputCursor = 1;

// The parent of the dialogs, while a window layer has its window.
GtkWindow* dialogParent = nullptr;
GtkWindow* DialogParent() { return dialogParent; }

// A cursor of two bit planes as a toolkit cursor (see GraphicsLayer::DefineCursor).
GdkCursor* PlaneCursor(GdkDisplay* display, const HeadlessLayer::CursorShape& c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s), rowBytes = (c.width + 7) / 8;
    for (int y = 0; y < c.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * rowBytes + x / 8);
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            const bool a = (c.andPlane[at] & bit) != 0, xr = (c.xorPlane[at] & bit) != 0;
            // AND clear: black, or white with the XOR bit; AND set: the
            // screen (transparent), or its inverse, shown black.
            row[x] = !a ? (xr ? 0xFFFFFFFFu : 0xFF000000u) : (xr ? 0xFF000000u : 0x00000000u);
        }
    }
    cairo_surface_mark_dirty(s);
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, s, c.hotX, c.hotY);
    cairo_surface_destroy(s);
    return cursor;
}

// '&' marks a mnemonic in the menu definition file, '_' in the toolkit.
std::string Mnemonic(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '&' && i + 1 < label.size()) {
            out += label[i + 1] == '&' ? "&" : "_";
            if (label[i + 1] == '&') ++i;
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

int PresentMessage(int, const char* title, const char* text, int buttons) {
    const bool question = buttons == UI_BUTTONS_YES_NO_CANCEL, retry = buttons == UI_BUTTONS_RETRY_CANCEL;
    GtkWidget* d = gtk_message_dialog_new(dialogParent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          question ? GTK_MESSAGE_QUESTION : retry ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_NONE, "%s", text);
    gtk_window_set_title(GTK_WINDOW(d), title);
    if (retry) {
        gtk_dialog_add_buttons(GTK_DIALOG(d), "_Retry", GTK_RESPONSE_ACCEPT, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
    } else if (question) {
        gtk_dialog_add_buttons(GTK_DIALOG(d), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                               GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_YES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(d), "_OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    }
    const gint r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    switch (r) {
    case GTK_RESPONSE_YES: return UI_BUTTON_YES;
    case GTK_RESPONSE_NO: return UI_BUTTON_NO;
    case GTK_RESPONSE_OK: return UI_BUTTON_OK;
    case GTK_RESPONSE_ACCEPT: return UI_BUTTON_RETRY;
    default: return UI_BUTTON_CANCEL;  // closed without an answer
    }
}

// One pending event of the toolkit, else a short pause (bounded waits).
void Step() {
    if (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    else g_usleep(1000);
}

struct KeyName {
    guint keyval;
    const char* name;
};
// Keys the session knows by name; the editing keys by their keypad names.
constexpr KeyName kKeys[] = {
    {GDK_KEY_Return, "enter"},    {GDK_KEY_KP_Enter, "enter"},   {GDK_KEY_BackSpace, "bspace"},
    {GDK_KEY_Delete, "kpdecimal"}, {GDK_KEY_KP_Delete, "kpdecimal"}, {GDK_KEY_KP_Decimal, "kpdecimal"},
    {GDK_KEY_Insert, "kp0"},      {GDK_KEY_KP_Insert, "kp0"},    {GDK_KEY_KP_0, "kp0"},
    {GDK_KEY_End, "kp1"},         {GDK_KEY_KP_End, "kp1"},       {GDK_KEY_KP_1, "kp1"},
    {GDK_KEY_Down, "kp2"},        {GDK_KEY_KP_Down, "kp2"},      {GDK_KEY_KP_2, "kp2"},
    {GDK_KEY_Page_Down, "kp3"},   {GDK_KEY_KP_Page_Down, "kp3"}, {GDK_KEY_KP_3, "kp3"},
    {GDK_KEY_Left, "kp4"},        {GDK_KEY_KP_Left, "kp4"},      {GDK_KEY_KP_4, "kp4"},
    {GDK_KEY_KP_Begin, "kp5"},    {GDK_KEY_KP_5, "kp5"},
    {GDK_KEY_Right, "kp6"},       {GDK_KEY_KP_Right, "kp6"},     {GDK_KEY_KP_6, "kp6"},
    {GDK_KEY_Home, "kp7"},        {GDK_KEY_KP_Home, "kp7"},      {GDK_KEY_KP_7, "kp7"},
    {GDK_KEY_Up, "kp8"},          {GDK_KEY_KP_Up, "kp8"},        {GDK_KEY_KP_8, "kp8"},
    {GDK_KEY_Page_Up, "kp9"},     {GDK_KEY_KP_Page_Up, "kp9"},   {GDK_KEY_KP_9, "kp9"},
};

}  // namespace

struct WindowLayer::Widgets {
    GtkWidget* window = nullptr;
    GtkWidget* leftBar = nullptr;
    GtkWidget* rightBar = nullptr;
    GtkWidget* area = nullptr;
    std::vector<std::pair<std::int32_t, GtkWidget*>> items;  // menu entries by command id
    cairo_surface_t* picture = nullptr;  // the last rendered picture
    long draws = 0;  // completed redraws of the drawing area
    std::map<std::int32_t, GdkCursor*> cursors;  // the pointers made, by cursor
    std::int32_t shownCursor = -1;               // the pointer the area has
    ~Widgets() { Release(); }
    void Release() {
        if (picture) cairo_surface_destroy(picture);
        for (auto& [id, c] : cursors)
            if (c) g_object_unref(c);
        picture = nullptr;
        cursors.clear();
    }
    void Forget() {
        Release();
        *this = Widgets{};
    }
};

// The toolkit's callbacks; each receives the layer as its user data.
struct WindowSignals {
    static WindowLayer& L(gpointer p) { return *static_cast<WindowLayer*>(p); }

    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer p) {
        WindowLayer& l = L(p);
        // The picture is rendered again only when it changed; an expose of an
        // unchanged picture paints the last one.
        if (l.w_->picture && (cairo_image_surface_get_width(l.w_->picture) != ScreenWidth() ||
                              cairo_image_surface_get_height(l.w_->picture) != ScreenHeight())) {
            cairo_surface_destroy(l.w_->picture);
            l.w_->picture = nullptr;
        }
        if (l.dirty_ || !l.w_->picture) {
            if (!l.w_->picture)
                l.w_->picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ScreenWidth(), ScreenHeight());
            cairo_t* pc = cairo_create(l.w_->picture);
            PF_RenderOverlay overlay{l.typing_};
            PF_render_Draw(pc, *l.state_, &overlay);
            cairo_destroy(pc);
            l.dirty_ = false;
        }
        cairo_set_source_surface(cr, l.w_->picture, 0, 0);
        cairo_paint(cr);
        ++l.w_->draws;
        return TRUE;
    }

    static GwInputItem Locator(double x, double y, char button, std::int32_t value) {
        GwInputItem item;
        item.event.eventClass = GW_CLASS_LOCATOR;
        item.event.x = static_cast<float>(x);
        item.event.y = static_cast<float>(y);
        item.event.button = button;
        item.event.value = value;
        return item;
    }

    // A press that may start a drag moving the view: the middle button, or
    // the left one with Shift. Its press is held back until the release
    // says whether it was a click or a drag.
    static bool Drags(const GdkEventButton* e) {
        return e->button == 2 || (e->button == 1 && (e->state & GDK_SHIFT_MASK));
    }

    static gboolean Button(GtkWidget* widget, GdkEventButton* e, gpointer p) {
        // Double and triple clicks also arrive as single presses.
        if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
        WindowLayer& l = L(p);
        gtk_widget_grab_focus(widget);
        l.EndTyping();
        if (e->type == GDK_BUTTON_PRESS && Drags(e)) {
            l.drag_ = {true, static_cast<std::int32_t>(e->button), static_cast<float>(e->x), static_cast<float>(e->y)};
            return TRUE;
        }
        if (e->type == GDK_BUTTON_RELEASE && l.drag_.held && static_cast<std::int32_t>(e->button) == l.drag_.button) {
            const WindowLayer::Drag d = l.drag_;
            l.drag_ = {};
            if (std::hypot(e->x - d.x, e->y - d.y) >= kDragPixels) {
                GwInputItem item;
                item.event.eventClass = GW_CLASS_KEY;
                item.event.name = GW_DragKey(d.x, d.y, static_cast<float>(e->x), static_cast<float>(e->y));
                l.Take(std::move(item));
                return TRUE;
            }
            // Not moved: the click it was, the press first.
            l.Take(Locator(d.x, d.y, '^', d.button));
            l.state_->QueueClick(static_cast<float>(e->x), static_cast<float>(e->y), d.button);
            l.stateHasInput_ = true;
            return TRUE;
        }
        if (e->type == GDK_BUTTON_PRESS) {
            l.Take(Locator(e->x, e->y, '^', static_cast<std::int32_t>(e->button)));
        } else {
            // A release is a click: over a window it picks, indicates a
            // position or gives no data, as the picture state works out
            // when the session takes it.
            l.state_->QueueClick(static_cast<float>(e->x), static_cast<float>(e->y), static_cast<std::int32_t>(e->button));
            l.stateHasInput_ = true;
        }
        return TRUE;
    }

    static gboolean Motion(GtkWidget*, GdkEventMotion* e, gpointer p) {
        WindowLayer& l = L(p);
        l.Take(Locator(e->x, e->y, '*', 0));
        // Over a window that asks for it the pointer also names what it is
        // over, once each time that changes.
        std::vector<GwEvent> hover = l.state_->HoverEvents(static_cast<float>(e->x), static_cast<float>(e->y));
        std::vector<std::uint8_t> path = hover.empty() ? std::vector<std::uint8_t>{} : hover.front().data;
        if (path != l.hoverPath_ && !hover.empty()) {
            GwInputItem item;
            item.event = std::move(hover.front());
            l.Take(std::move(item));
        }
        l.hoverPath_ = std::move(path);
        return TRUE;
    }

    // A turn of the mouse wheel zooms about the pointer.
    static gboolean Scroll(GtkWidget*, GdkEventScroll* e, gpointer p) {
        bool in = false;
        if (e->direction == GDK_SCROLL_UP) in = true;
        else if (e->direction == GDK_SCROLL_DOWN) in = false;
        else if (e->direction == GDK_SCROLL_SMOOTH && e->delta_y != 0) in = e->delta_y < 0;
        else return TRUE;
        WindowLayer& l = L(p);
        l.EndTyping();
        GwInputItem item;
        item.event.eventClass = GW_CLASS_KEY;
        item.event.name = GW_WheelKey(in, static_cast<float>(e->x), static_cast<float>(e->y));
        l.Take(std::move(item));
        return TRUE;
    }

    static gboolean Key(GtkWidget*, GdkEventKey* e, gpointer p) {
        // Ctrl+Home fits the whole drawing into the view.
        if ((e->state & GDK_CONTROL_MASK) && (e->keyval == GDK_KEY_Home || e->keyval == GDK_KEY_KP_Home)) {
            WindowLayer& l = L(p);
            l.EndTyping();
            GwInputItem item;
            item.event.eventClass = GW_CLASS_KEY;
            item.event.name = GW_FIT_KEY;
            l.Take(std::move(item));
            return TRUE;
        }
        // Alt and Control combinations are the toolkit's (menu mnemonics).
        if (e->state & (GDK_MOD1_MASK | GDK_CONTROL_MASK)) return FALSE;
        L(p).OnKey(e->keyval, e->state);
        return TRUE;
    }

    static gboolean Delete(GtkWidget*, GdkEvent*, gpointer p) {
        GwInputItem item;
        item.isMessage = true;
        item.message.message = GW_MSG_CLOSE;
        L(p).Take(std::move(item));
        return TRUE;  // the window stays until the session ends
    }

    static void Destroyed(GtkWidget*, gpointer p) {
        WindowLayer& l = L(p);
        if (l.w_) l.w_->Forget();
        dialogParent = nullptr;
    }

    static gboolean State(GtkWidget*, GdkEventWindowState* e, gpointer p) {
        if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
        GwInputItem item;
        item.isMessage = true;
        item.message.message = GW_MSG_SIZE;
        item.message.wParam = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) ? GW_SIZE_MINIMIZED : GW_SIZE_RESTORED;
        item.message.lParam = SizeWord();
        L(p).Take(std::move(item));
        return FALSE;
    }

    // The drawing area got another size: the screen takes it, and the
    // session learns of it as of a resized main window.
    static void Allocated(GtkWidget*, GdkRectangle* a, gpointer p) {
        WindowLayer& l = L(p);
        if (!a || (a->width == ScreenWidth() && a->height == ScreenHeight())) return;
        if (HeadlessLayer::SetDeviceSize(a->width, a->height) != GW_OK) return;
        l.dirty_ = true;
        GwInputItem item;
        item.isMessage = true;
        item.message.message = GW_MSG_SIZE;
        item.message.wParam = GW_SIZE_RESTORED;
        item.message.lParam = SizeWord();
        l.Take(std::move(item));
    }

    static void Command(GtkMenuItem* mi, gpointer p) {
        GwInputItem item;
        item.isMessage = true;
        item.message.message = GW_MSG_COMMAND;
        item.message.wParam = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(mi), "kv-command"));
        L(p).Take(std::move(item));
    }

    static void Dropped(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint,
                        guint time, gpointer p) {
        gchar** uris = gtk_selection_data_get_uris(data);
        bool taken = false;
        if (uris && uris[0]) {
            // The message names the first dropped file.
            if (gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                GwInputItem item;
                item.isMessage = true;
                item.message.message = GW_MSG_DROP;
                item.message.drop = {static_cast<float>(x), static_cast<float>(y), file};
                L(p).Take(std::move(item));
                g_free(file);
                taken = true;
            }
        }
        g_strfreev(uris);
        gtk_drag_finish(context, taken, FALSE, time);
        (void)widget;
    }

    static GtkWidget* BuildMenu(WindowLayer& l, const GwMenuBar& bar, std::int32_t handle, int depth) {
        GtkWidget* menu = gtk_menu_new();
        const GwMenu& m = bar.menus[static_cast<std::size_t>(handle - 1)];
        for (const GwMenuItem& item : m.items) {
            GtkWidget* mi = nullptr;
            if (item.separator) {
                mi = gtk_separator_menu_item_new();
            } else {
                mi = gtk_menu_item_new_with_mnemonic(Mnemonic(item.label).c_str());
                const bool sub = item.submenu > 0 && static_cast<std::size_t>(item.submenu) <= bar.menus.size();
                if (sub && depth < kMenuDepth) {
                    gtk_menu_item_set_submenu(GTK_MENU_ITEM(mi), BuildMenu(l, bar, item.submenu, depth + 1));
                } else if (!sub) {
                    g_object_set_data(G_OBJECT(mi), "kv-command", GINT_TO_POINTER(item.id));
                    g_signal_connect(mi, "activate", G_CALLBACK(Command), &l);
                    l.w_->items.emplace_back(item.id, mi);
                }
                gtk_widget_set_sensitive(mi, item.enabled);
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), mi);
        }
        g_signal_connect(menu, "show", G_CALLBACK(MenuShown), &l);
        return menu;
    }

    // A menu opens: its entries take the state the session gives them now.
    static void MenuShown(GtkWidget*, gpointer p) { L(p).RefreshMenus(); }
};

std::unique_ptr<WindowLayer> WindowLayer::Open(std::string& why) {
    const char* display = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        why = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        why = std::string("the display ") + (display && *display ? display : wayland) + " cannot be opened";
        return nullptr;
    }
    return std::unique_ptr<WindowLayer>(new WindowLayer());
}

WindowLayer::WindowLayer() : state_(std::make_unique<HeadlessLayer>()), w_(std::make_unique<Widgets>()) {
    state_->SetSnapshotWriter(
        [](void* self, const std::string& path) { return static_cast<WindowLayer*>(self)->Snapshot(path); }, this);
    // The pointer of a window is a mouse with three buttons (a display without
    // a middle button emulates it): the middle button answers "no data". A
    // setting put before the session reads them (an event script's) wins.
    state_->PutSetting("pointer", "user");
    state_->PutSetting("pointer_type", "mouse");
    state_->PutSetting("pointer_buttons", "3");
    UI_uifrm_SetPresenter(PresentMessage);
    PF_uigtk_Install(DialogParent);
    PF_clipgtk_Install();
}

WindowLayer::~WindowLayer() {
    UI_uifrm_SetPresenter(nullptr);
    PF_uigtk_Uninstall();
    PF_clipgtk_Uninstall();
    Close();
}

void WindowLayer::Close() {
    if (w_ && w_->window) {
        GtkWidget* window = w_->window;
        gtk_widget_destroy(window);  // Destroyed clears the widgets
        RunPending();
    }
}

void WindowLayer::EnsureWindow() {
    // One window per session: once closed or destroyed it does not come back.
    if (created_ || finished_) return;
    created_ = true;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), kTitle);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bars = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    w_->leftBar = gtk_menu_bar_new();
    w_->rightBar = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(bars), w_->leftBar, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(bars), w_->rightBar, FALSE, FALSE, 0);
    w_->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(w_->area, kWidth, kHeight);
    gtk_widget_set_can_focus(w_->area, TRUE);
    gtk_widget_add_events(w_->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_KEY_PRESS_MASK | GDK_SCROLL_MASK);
    gtk_box_pack_start(GTK_BOX(box), bars, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), w_->area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    static const GtkTargetEntry kUris[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_dest_set(w_->area, GTK_DEST_DEFAULT_ALL, kUris, 1, GDK_ACTION_COPY);
    g_signal_connect(w_->area, "draw", G_CALLBACK(WindowSignals::Draw), this);
    g_signal_connect(w_->area, "button-press-event", G_CALLBACK(WindowSignals::Button), this);
    g_signal_connect(w_->area, "button-release-event", G_CALLBACK(WindowSignals::Button), this);
    g_signal_connect(w_->area, "motion-notify-event", G_CALLBACK(WindowSignals::Motion), this);
    g_signal_connect(w_->area, "scroll-event", G_CALLBACK(WindowSignals::Scroll), this);
    g_signal_connect(w_->area, "drag-data-received", G_CALLBACK(WindowSignals::Dropped), this);
    g_signal_connect(w_->area, "size-allocate", G_CALLBACK(WindowSignals::Allocated), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(WindowSignals::Key), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(WindowSignals::Delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(WindowSignals::Destroyed), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(WindowSignals::State), this);
    w_->window = window;
    dialogParent = GTK_WINDOW(window);
    menusShown_ = false;
    RefreshMenus();
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(w_->area);
    SetCursor(cursor_);

    // The session learns of its window as a headless script would tell it.
    state_->QueueMessage(GW_MSG_CREATE, 0, 0);
    state_->QueueMessage(GW_MSG_SIZE, GW_SIZE_RESTORED, SizeWord());
    stateHasInput_ = true;
}

void WindowLayer::SetMenuSource(std::function<GwMenuBar()> source) {
    menuSource_ = std::move(source);
    menusShown_ = false;
    RefreshMenus();
}

// The bar without the entries' states: a change of state alone does not
// rebuild the bar (which would close an open menu).
static GwMenuBar Layout(GwMenuBar bar) {
    for (auto& m : bar.menus)
        for (auto& item : m.items) item.enabled = true;
    return bar;
}

void WindowLayer::RefreshMenus() {
    if (!w_->window || !menuSource_) return;
    GwMenuBar bar = menuSource_();
    if (menusShown_ && Layout(bar) == Layout(shownMenus_)) {
        if (bar == shownMenus_) return;
        for (const auto& m : bar.menus)
            for (const auto& item : m.items)
                for (const auto& [id, widget] : w_->items)
                    if (id == item.id && !item.separator && item.submenu == 0) gtk_widget_set_sensitive(widget, item.enabled);
        shownMenus_ = std::move(bar);
        return;
    }
    w_->items.clear();
    for (GtkWidget* shell : {w_->leftBar, w_->rightBar}) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
        for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    for (std::int32_t handle : bar.bar) {
        if (handle <= 0 || static_cast<std::size_t>(handle) > bar.menus.size()) continue;
        const GwMenu& m = bar.menus[static_cast<std::size_t>(handle - 1)];
        GtkWidget* title = gtk_menu_item_new_with_mnemonic(Mnemonic(m.title).c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), WindowSignals::BuildMenu(*this, bar, handle, 1));
        gtk_menu_shell_append(GTK_MENU_SHELL(m.right ? w_->rightBar : w_->leftBar), title);
    }
    gtk_widget_show_all(w_->leftBar);
    gtk_widget_show_all(w_->rightBar);
    shownMenus_ = std::move(bar);
    menusShown_ = true;
}

void WindowLayer::RunPending() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void WindowLayer::Changed() {
    if (dirty_ && w_->area) gtk_widget_queue_draw(w_->area);
}

int WindowLayer::Changing(int result) {
    dirty_ = true;
    return result;
}

void WindowLayer::Take(GwInputItem item) {
    if (item.isMessage && item.message.message == GW_MSG_DROP)
        state_->QueueDrop(item.message.drop.x, item.message.drop.y, item.message.drop.file);
    else if (item.isMessage)
        state_->QueueMessage(item.message.message, item.message.wParam, item.message.lParam);
    else
        state_->QueueEvent(item.event);
    stateHasInput_ = true;
}

void WindowLayer::EndTyping() {
    if (typing_.empty()) return;
    GwInputItem item;
    item.event.eventClass = GW_CLASS_STRING;
    item.event.text = std::move(typing_);
    typing_.clear();
    Take(std::move(item));
    Changing(0);
    Changed();
}

void WindowLayer::OnKey(unsigned keyval, unsigned) {
    if (keyval == GDK_KEY_BackSpace && !typing_.empty()) {
        // Typed text not yet handed over is edited here: drop its last character.
        std::size_t n = typing_.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(typing_[n]) & 0xC0) == 0x80) --n;
        typing_.erase(n);
        Changing(0);
        Changed();
        return;
    }
    if ((keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) && !typing_.empty()) {
        // Enter confirms the typed text: the text is the input, no key of
        // its own follows it (a bare Enter is the enter key).
        EndTyping();
        return;
    }
    if (keyval == GDK_KEY_Escape && !typing_.empty()) {
        typing_.clear();
        Changing(0);
        Changed();
        return;
    }
    std::string name;
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        name = "f";
        name += std::to_string(keyval - GDK_KEY_F1 + 1);
    }
    for (const KeyName& k : kKeys)
        if (k.keyval == keyval) name = k.name;
    if (!name.empty()) {
        EndTyping();
        GwInputItem item;
        item.event.eventClass = GW_CLASS_KEY;
        item.event.name = name;
        Take(std::move(item));
        return;
    }
    const gunichar c = gdk_keyval_to_unicode(keyval);
    if (c >= 0x20 && c != 0x7F && g_unichar_isprint(c)) {
        char utf8[8] = {};
        const gint n = g_unichar_to_utf8(c, utf8);
        typing_.append(utf8, static_cast<std::size_t>(n));
        Changing(0);
        Changed();
    }
}

int WindowLayer::Snapshot(const std::string& path) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return GW_NOT_FOUND;
    cairo_surface_t* surface = nullptr;
    // A window just shown is read back once the display has mapped it.
    const gint64 mapUntil = g_get_monotonic_time() + kDrawWaitUs;
    while (w_->area && !gtk_widget_get_mapped(w_->area) && g_get_monotonic_time() < mapUntil) Step();
    if (w_->area && gtk_widget_get_mapped(w_->area)) {
        // What the screen shows once the latest picture is drawn, without the
        // dialogs over it (they are drawn as the headless layer draws them).
        PF_uigtk_Conceal(true);
        const long before = w_->draws;
        dirty_ = true;
        gtk_widget_queue_draw(w_->area);
        const gint64 until = g_get_monotonic_time() + kDrawWaitUs;
        while (w_->area && w_->draws == before && g_get_monotonic_time() < until) Step();
        if (w_->area) {
            gdk_display_sync(gtk_widget_get_display(w_->area));
            if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(w_->area), 0, 0, ScreenWidth(),
                                                             ScreenHeight())) {
                surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ScreenWidth(), ScreenHeight());
                cairo_t* cr = cairo_create(surface);
                gdk_cairo_set_source_pixbuf(cr, shot, 0, 0);
                cairo_paint(cr);
                // The open dialogs are windows of their own: drawn over the
                // picture as the headless layer's snapshots draw them.
                UI_dlg_DrawDialogs(cr);
                cairo_destroy(cr);
                g_object_unref(shot);
            }
        }
        PF_uigtk_Conceal(false);
    }
    if (!surface) surface = PF_render_Image(*state_);
    const int r = PF_render_WritePng(surface, native);
    cairo_surface_destroy(surface);
    return r;
}

bool WindowLayer::Shown() const { return w_->area && gtk_widget_get_mapped(w_->area); }

int WindowLayer::AttachScriptFile(const std::string& path) {
    const int r = state_->AttachScriptFile(path);
    if (r == GW_OK) stateHasInput_ = true;
    return r;
}

void WindowLayer::AttachScript(std::unique_ptr<EventScript> script) {
    state_->AttachScript(std::move(script));
    stateHasInput_ = true;
}

void WindowLayer::SetScriptDiagnostics(std::ostream* out) { state_->SetScriptDiagnostics(out); }

// --- GraphicsLayer: events and the main window --------------------------------

int WindowLayer::NextEvent(GwEvent& event) {
    EnsureWindow();
    for (;;) {
        RunPending();
        if (finished_ || state_->Finished() || !w_->window) break;
        if (stateHasInput_) {
            const int r = state_->NextEvent(event);
            RefreshMenus();
            Changed();
            if (r == GW_OK) return GW_OK;
            stateHasInput_ = false;
            continue;
        }
        // Nothing to hand on: wait in the toolkit for the person at the screen.
        gtk_main_iteration_do(TRUE);
    }
    event = GwEvent{};
    return GW_NO_INPUT;
}

void WindowLayer::SetMessageHook(GwMessageHook hook) { state_->SetMessageHook(hook); }

int WindowLayer::PostMainMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) {
    const int r = state_->PostMainMessage(message, wParam, lParam);
    if (r == GW_OK) stateHasInput_ = true;
    return r;
}

void WindowLayer::Finish() {
    state_->Finish();
    finished_ = true;
    // The session's end closes its help window with the main window: nothing
    // of the program stays on the screen.
    UI_dlg_CloseHelp();
    Close();
}

int WindowLayer::SetCursor(std::int32_t cursor) {
    cursor_ = cursor;
    const int r = state_->SetCursor(cursor);
    // The session sets its cursor at every pass: the pointer is made once
    // and set again only when it changes.
    if (w_->area && gtk_widget_get_realized(w_->area) && cursor != w_->shownCursor) {
        GdkWindow* gw = gtk_widget_get_window(w_->area);
        GdkDisplay* display = gdk_window_get_display(gw);
        auto it = w_->cursors.find(cursor);
        if (it == w_->cursors.end()) {
            const HeadlessLayer::CursorShape* shape = state_->FindCursor(cursor);
            GdkCursor* c = shape ? PlaneCursor(display, *shape)
                           : cursor == kInputCursor || cursor == GW_CURSOR_CROSS
                               ? gdk_cursor_new_from_name(display, "crosshair")
                               : nullptr;
            it = w_->cursors.emplace(cursor, c).first;
        }
        gdk_window_set_cursor(gw, it->second);
        w_->shownCursor = cursor;
    }
    return r;
}

int WindowLayer::DefineCursor(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                              std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane) {
    const int r = state_->DefineCursor(cursor, width, height, hotX, hotY, xorPlane, andPlane);
    if (r == GW_OK) {
        // A cursor defined again is made again.
        if (auto it = w_->cursors.find(cursor); it != w_->cursors.end()) {
            if (it->second) g_object_unref(it->second);
            w_->cursors.erase(it);
        }
        if (cursor == w_->shownCursor) w_->shownCursor = -1;
        if (cursor == cursor_) SetCursor(cursor);
    }
    return r;
}

int WindowLayer::XorLine(float x0, float y0, float x1, float y1) {
    const int r = Changing(state_->XorLine(x0, y0, x1, y1));
    Changed();
    return r;
}

int WindowLayer::TakePendingText(std::string_view text) {
    if (w_ && w_->window) RunPending();
    return state_->TakePendingText(text);
}

int WindowLayer::GetPictureSizeText(std::string_view picture, std::string& text) {
    return state_->GetPictureSizeText(picture, text);
}

int WindowLayer::RenderPicture(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb) {
    return state_->RenderPicture(picture, width, height, rgb);
}

int WindowLayer::SendCommand(std::string_view command) {
    const int r = state_->SendCommand(command);
    // A menu choice and a dropped file are answered with a special event.
    stateHasInput_ = true;
    return r;
}

// --- GraphicsLayer: the picture, kept by the state ------------------------------

int WindowLayer::SelectWindow(std::int32_t handle) { return state_->SelectWindow(handle); }
int WindowLayer::SelectWindowByName(std::string_view name) { return state_->SelectWindowByName(name); }
int WindowLayer::ReleaseWindow(std::int32_t handle) { return Changing(state_->ReleaseWindow(handle)); }
int WindowLayer::SetExtent(float x0, float x1, float y0, float y1) { return Changing(state_->SetExtent(x0, x1, y0, y1)); }
int WindowLayer::GetWindowSize(float& width, float& height) { return state_->GetWindowSize(width, height); }
int WindowLayer::SetViewPosition(float x, float y, float z) { return Changing(state_->SetViewPosition(x, y, z)); }
int WindowLayer::SetViewTarget(float x, float y, float z) { return Changing(state_->SetViewTarget(x, y, z)); }
int WindowLayer::SetViewUp(float x, float y, float z) { return Changing(state_->SetViewUp(x, y, z)); }
int WindowLayer::SetViewField(float width, float height) { return Changing(state_->SetViewField(width, height)); }
int WindowLayer::SetProjection(std::string_view projection) { return Changing(state_->SetProjection(projection)); }
int WindowLayer::SetOptions(std::string_view options) { return Changing(state_->SetOptions(options)); }
int WindowLayer::IncludeSegment(std::int32_t key, std::int32_t& include) { return Changing(state_->IncludeSegment(key, include)); }
int WindowLayer::ExcludeSegment(std::int32_t include) { return Changing(state_->ExcludeSegment(include)); }
int WindowLayer::OpenSegment(std::int32_t key) { return state_->OpenSegment(key); }
int WindowLayer::CloseSegment() { return state_->CloseSegment(); }
int WindowLayer::DeleteSegment(std::int32_t key) { return Changing(state_->DeleteSegment(key)); }
int WindowLayer::SelectPen(std::int32_t pen) { return state_->SelectPen(pen); }
int WindowLayer::DefinePen(std::int32_t pen, float red, float green, float blue) {
    return Changing(state_->DefinePen(pen, red, green, blue));
}
int WindowLayer::Polyline(const std::vector<GwPoint>& points) { return Changing(state_->Polyline(points)); }
int WindowLayer::Text(float x, float y, std::string_view text) { return Changing(state_->Text(x, y, text)); }
int WindowLayer::Marker(float x, float y) { return Changing(state_->Marker(x, y)); }
int WindowLayer::TextExtent(std::string_view text, float& width, float& height) {
    return state_->TextExtent(text, width, height);
}
int WindowLayer::Update() {
    return Changing(state_->Update());
}
int WindowLayer::Refresh() {
    return Changing(state_->Refresh());
}
int WindowLayer::Flush() {
    return Changing(state_->Flush());
}
int WindowLayer::EchoOpen(std::int32_t window) { return Changing(state_->EchoOpen(window)); }
int WindowLayer::EchoSetText(std::string_view text, std::int32_t cursor) {
    return Changing(state_->EchoSetText(text, cursor));
}
int WindowLayer::EchoVisibleWidth(std::int32_t& characters) { return state_->EchoVisibleWidth(characters); }
int WindowLayer::EchoClose() {
    return Changing(state_->EchoClose());
}
int WindowLayer::ShowReadySymbol(float x0, float x1, float y0, float y1) {
    return Changing(state_->ShowReadySymbol(x0, x1, y0, y1));
}
int WindowLayer::HideReadySymbol() {
    return Changing(state_->HideReadySymbol());
}
int WindowLayer::EnableEventKind(std::uint32_t kind) { return state_->EnableEventKind(kind); }
int WindowLayer::DisableEventKind(std::uint32_t kind) { return state_->DisableEventKind(kind); }
int WindowLayer::DirectInput(std::int32_t window) { return state_->DirectInput(window); }
int WindowLayer::ReleaseInput() { return state_->ReleaseInput(); }
int WindowLayer::SetLocatorPosition(float x, float y) { return state_->SetLocatorPosition(x, y); }
int WindowLayer::GetSetting(std::string_view name, std::string& value) { return state_->GetSetting(name, value); }
int WindowLayer::PutSetting(std::string_view name, std::string_view value) { return state_->PutSetting(name, value); }
int WindowLayer::GetJournalCopyName(std::string& name) { return state_->GetJournalCopyName(name); }
int WindowLayer::GetInterfaceDirectory(std::string& directory) { return state_->GetInterfaceDirectory(directory); }
int WindowLayer::ConvertPoint(GwSpace from, GwSpace to, const std::array<float, 3>& in, std::array<float, 3>& out) {
    return state_->ConvertPoint(from, to, in, out);
}
int WindowLayer::SelectAt(float x, float y, std::vector<GwPath>& paths) { return state_->SelectAt(x, y, paths); }
int WindowLayer::SegmentExists(std::int32_t key) { return state_->SegmentExists(key); }
int WindowLayer::SetSegmentPen(std::int32_t key, std::int32_t pen) { return Changing(state_->SetSegmentPen(key, pen)); }
int WindowLayer::SetSegmentMark(std::int32_t key, std::int32_t mark) { return state_->SetSegmentMark(key, mark); }
int WindowLayer::GetSegmentMark(std::int32_t key, std::int32_t& mark) { return state_->GetSegmentMark(key, mark); }
int WindowLayer::ChildKeys(std::int32_t key, std::vector<std::int32_t>& keys) { return state_->ChildKeys(key, keys); }
int WindowLayer::SetSegmentRank(std::int32_t key, std::int32_t rank) { return Changing(state_->SetSegmentRank(key, rank)); }
int WindowLayer::SetSegmentTransform(std::int32_t key, const std::array<float, 6>& m) {
    return Changing(state_->SetSegmentTransform(key, m));
}
int WindowLayer::Polygon(const std::vector<GwPoint>& points) { return Changing(state_->Polygon(points)); }
int WindowLayer::ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue) {
    return Changing(state_->ColourPolygon(points, red, green, blue));
}
int WindowLayer::GetPhysicalSize(float& width, float& height) { return state_->GetPhysicalSize(width, height); }
int WindowLayer::Arc3(GwPoint start, GwPoint middle, GwPoint end) { return Changing(state_->Arc3(start, middle, end)); }
int WindowLayer::ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                           const std::uint8_t* pens) {
    return Changing(state_->ImageRows(x, y, width, rows, pens));
}

int WindowLayer::TextMetrics(float& charWidth, float& textHeight) { return state_->TextMetrics(charWidth, textHeight); }
int WindowLayer::WindowShown(std::int32_t handle) { return state_->WindowShown(handle); }
int WindowLayer::WindowExists(std::int32_t handle) { return state_->WindowExists(handle); }
int WindowLayer::SegmentOpen(std::int32_t key) { return state_->SegmentOpen(key); }
int WindowLayer::SetTextHeight(float height) { return state_->SetTextHeight(height); }
int WindowLayer::SelectedWindow(std::int32_t& handle) { return state_->SelectedWindow(handle); }
int WindowLayer::NestWindow(std::int32_t parent) { return Changing(state_->NestWindow(parent)); }
int WindowLayer::SaveArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return state_->SaveArea(x, y, width, height);
}
int WindowLayer::RestoreArea() { return Changing(state_->RestoreArea()); }
int WindowLayer::SelectEventAt(float x, float y, GwEvent& select) { return state_->SelectEventAt(x, y, select); }
int WindowLayer::UnreadEvent(const GwEvent& event) {
    const int r = state_->UnreadEvent(event);
    if (r == GW_OK) stateHasInput_ = true;
    return r;
}

// The window module's table (platform/winmod.h).
namespace {

WindowLayer& AsWindow(GraphicsLayer& layer) { return static_cast<WindowLayer&>(layer); }

const PF_WindowModule kModule{
    kPfWindowModuleVersion,
    [](std::string& why) -> std::unique_ptr<GraphicsLayer> { return WindowLayer::Open(why); },
    [](GraphicsLayer& layer, std::function<GwMenuBar()> source) { AsWindow(layer).SetMenuSource(std::move(source)); },
    [](GraphicsLayer& layer, const std::string& path) { return AsWindow(layer).AttachScriptFile(path); },
    [](GraphicsLayer& layer, std::unique_ptr<EventScript> script) { AsWindow(layer).AttachScript(std::move(script)); },
    [](GraphicsLayer& layer, std::ostream* out) { AsWindow(layer).SetScriptDiagnostics(out); },
};

}  // namespace

extern "C" const PF_WindowModule* PF_winmod_Entry() { return &kModule; }

#if defined(__SANITIZE_ADDRESS__)
// The toolkit's process-wide caches are not leaks of ours (platform/winmod.h);
// a program loading the module gives the same suppressions itself.
extern "C" const char* __lsan_default_suppressions() { return kPfToolkitLeakSuppressions; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
