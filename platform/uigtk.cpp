// platform/uigtk.cpp — GTK widgets for the dialog layer's dialogs. Widgets
// mirror the layer's state; a change made by the program is shown with the
// widget's own signals blocked (a guard), so it is not reported back as the
// person's doing.
#include "platform/uigtk.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the GTK windows behind the dialog layer's dialogs and keeps them in step with it, along
// with two choosers, a help viewer and a status window. PF_uigtk_Install hands the layer the
// kFrontEnd table, through which opened builds a window, update and timersChanged refresh it, and
// closed takes it down. In the other direction, signal handlers find their dialog and control in a
// Ref and report through UI_oper_ calls. g_shown ties dialog handles to widgets, while the guard
// and tick globals link the handlers to the code that changes widgets or waits. None of this state
// is locked, so it belongs to the thread that runs GTK.
GtkWindow* (*g_parent)() = nullptr;

// What one open dialog has on the screen. The widget pointers are borrowed: the window owns its
// children, and closed destroys the window.
struct Shown {
    GtkWidget* window = nullptr;
    std::map<int, GtkWidget*> controls;  // by id; a spin control by its box
    std::map<int, guint> timers;         // id -> toolkit source
    // Head of the radio group's list, which belongs to GTK. It moves when a button joins, so
    // makeControl fetches it again after each radio button.
    GSList* radios = nullptr;
};
// An entry lasts from opened to closed. The functions below look a dialog up here first and do
// nothing when it is gone, so a late call for a closed dialog does no work.
std::map<int, Shown> g_shown;
// A count rather than a flag, because guards nest: onChanged raises it to 1, an update made during
// that call raises it to 2, and the handlers stay quiet until it is back at 0.
int g_guard = 0;             // a change of ours, not the person's
// Ends the loop in waitTimer. It is shared by all dialogs, so an action in one dialog also wakes a
// wait on another.
bool g_ticked = false;       // a timer ticked or the person did something
int g_tickedTimer = 0;
GtkWidget* g_help = nullptr;
constexpr gint kHelpWidth = 520, kHelpHeight = 420;  // the help window's size when it opens

// Tells a signal handler or timeout which dialog and which control or timer it serves. Item 0
// stands for the dialog itself.
struct Ref {
    int dialog;
    int item;
};
// The signals' user data; kept until their dialog closes.
std::vector<std::unique_ptr<Ref>> g_refs;

// The pointer stays good while g_refs grows, because the vector moves the unique_ptrs and not the
// Refs they own.
Ref* ref(int dialog, int item) {
    g_refs.push_back(std::make_unique<Ref>(Ref{dialog, item}));
    return g_refs.back().get();
}

// Call this only once the dialog's widgets and timeouts are gone, since they hold raw pointers to
// these Refs.
void freeRefs(int dialog) {
    std::erase_if(g_refs, [dialog](const std::unique_ptr<Ref>& r) { return r->dialog == dialog; });
}

// Turns '&' mnemonic marks into GTK's '_' marks: "&Save_as && go" becomes "_Save__as & go". A real
// underscore is doubled so that GTK does not take it for a mark, and a lone '&' at the very end is
// copied as it is.
std::string mnemonic(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '&' && i + 1 < label.size()) {
            out += label[i + 1] == '&' ? "&" : "_";
            // Skips the second '&' of a pair, which would otherwise be read as a mark of its own.
            if (label[i + 1] == '&') ++i;
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

void onClicked(GtkButton*, gpointer p) {
    if (g_guard) return;
    const Ref* r = static_cast<Ref*>(p);
    // Set before the call, and r is not touched after it: if the press closes the dialog, closed
    // frees this Ref.
    g_ticked = true;
    UI_oper_Press(r->dialog, r->item);
}

void onToggled(GtkToggleButton* b, gpointer p) {
    if (g_guard) return;
    const Ref* r = static_cast<Ref*>(p);
    const bool on = gtk_toggle_button_get_active(b);
    // A radio button reports the one left as well: only the one chosen counts.
    if (GTK_IS_RADIO_BUTTON(b) && !on) return;
    g_ticked = true;
    UI_oper_Check(r->dialog, r->item, on ? 1 : 0);
}

// Runs at each edit of an entry, by the person or by gtk_entry_set_text; the guard tells the two
// apart.
void onChanged(GtkEditable* e, gpointer p) {
    if (g_guard) return;
    const Ref* r = static_cast<Ref*>(p);
    gchar* text = gtk_editable_get_chars(e, 0, -1);
    // The layer may answer by updating this same entry. With the guard up, that write does not
    // come back here as new typing.
    ++g_guard;
    UI_oper_TypeText(r->dialog, r->item, text ? text : "");
    --g_guard;
    g_free(text);
}

// The up and down handlers share one Ref, as both arrows belong to one control; only the scroll
// code they send differs.
void onSpinUp(GtkButton*, gpointer p) {
    const Ref* r = static_cast<Ref*>(p);
    g_ticked = true;
    UI_oper_Spin(r->dialog, r->item, UI_SB_LINEUP);
}

void onSpinDown(GtkButton*, gpointer p) {
    const Ref* r = static_cast<Ref*>(p);
    g_ticked = true;
    UI_oper_Spin(r->dialog, r->item, UI_SB_LINEDOWN);
}

// Paints the layer's current picture at the top left corner, or plain white while there is none.
// The surface is not destroyed here, and returning TRUE ends the drawing of this widget.
gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer p) {
    const Ref* r = static_cast<Ref*>(p);
    if (cairo_surface_t* s = UI_dlg_Picture(r->dialog, r->item)) {
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
    } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    return TRUE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer p) {
    const Ref* r = static_cast<Ref*>(p);
    g_ticked = true;
    UI_oper_Cancel(r->dialog);
    // TRUE also keeps GTK from destroying the window by itself, which would leave a dead pointer
    // in g_shown.
    return TRUE;  // the layer closes it
}

gboolean onKey(GtkWidget*, GdkEventKey* e, gpointer p) {
    // Other keys go on to GTK, so typing, Tab and mnemonics keep working.
    if (e->keyval != GDK_KEY_Escape) return FALSE;
    const Ref* r = static_cast<Ref*>(p);
    g_ticked = true;
    UI_oper_Cancel(r->dialog);
    return TRUE;
}

// The user data's item is the timer id here, not a control id.
gboolean onTimer(gpointer p) {
    const Ref* r = static_cast<Ref*>(p);
    auto it = g_shown.find(r->dialog);
    // Stops the timeout if its dialog or timer is no longer listed.
    if (it == g_shown.end() || !it->second.timers.count(r->item)) return G_SOURCE_REMOVE;
    g_ticked = true;
    g_tickedTimer = r->item;
    // The handler may close the dialog and free r, so nothing reads r after this call.
    UI_dlg_Send(r->dialog, UI_WM_TIMER, static_cast<std::uintptr_t>(r->item), 0);
    return G_SOURCE_CONTINUE;
}

// Gives an entry a background through a style provider of its own, remembered on the widget under
// "kv-css" so that the next call can replace it. The colour keeps red in its low byte: 0x00C0FFFF
// becomes #ffffc0.
void setBackground(GtkWidget* w, std::uint32_t colour) {
    GtkStyleContext* ctx = gtk_widget_get_style_context(w);
    GtkCssProvider* old = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(w), "kv-css"));
    // The context has to let go of the old provider first; otherwise every colour change would
    // stack one more on the widget.
    if (old) gtk_style_context_remove_provider(ctx, GTK_STYLE_PROVIDER(old));
    // Clearing the data also drops the reference that g_object_set_data_full was given to release.
    g_object_set_data(G_OBJECT(w), "kv-css", nullptr);
    // This value means no colour of its own: with the old provider gone, the theme's background
    // shows again.
    if (colour == 0xFFFFFFFF) return;
    char css[160];
    std::snprintf(css, sizeof css, "entry, entry text { background-color: #%02x%02x%02x; background-image: none; }",
                  colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    GtkCssProvider* p = gtk_css_provider_new();
    gtk_css_provider_load_from_data(p, css, -1, nullptr);
    gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(p), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Hands our reference to the widget, so the provider is released with it or when the data is
    // replaced.
    g_object_set_data_full(G_OBJECT(w), "kv-css", p, g_object_unref);
}

// Sets the title and position. The layer's rectangle counts from the parent's window: with the
// parent's origin at 200,100, a dialog at left 30, top 40 moves to 230,140. Without a realized
// parent there is no origin to add, so the dialog is centred.
void place(int dialog) {
    auto it = g_shown.find(dialog);
    if (it == g_shown.end()) return;
    const UiDialogView v = UI_oper_Dialog(dialog);
    gtk_window_set_title(GTK_WINDOW(it->second.window), v.title.c_str());
    GtkWindow* parent = g_parent ? g_parent() : nullptr;
    GdkWindow* pw = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    if (pw) {
        gint ox = 0, oy = 0;
        gdk_window_get_origin(pw, &ox, &oy);
        gtk_window_move(GTK_WINDOW(it->second.window), ox + v.rect.left, oy + v.rect.top);
    } else {
        gtk_window_set_position(GTK_WINDOW(it->second.window), GTK_WIN_POS_CENTER);
    }
}

// Copies the layer's present state of one control to its widget. It reads a fresh view each time,
// so callers say only what changed and not how; item 0 refreshes the title and place.
void update(int dialog, int item) {
    auto it = g_shown.find(dialog);
    if (it == g_shown.end()) return;
    if (item == 0) {
        place(dialog);
        return;
    }
    auto c = it->second.controls.find(item);
    if (c == it->second.controls.end()) return;
    const UiDialogView v = UI_oper_Dialog(dialog);
    for (const UiControlView& cv : v.controls) {
        if (cv.id != item) continue;
        GtkWidget* w = c->second;
        // Setting text or a check mark emits the same signals as the person's actions, so the
        // guard stays up until this control is done.
        ++g_guard;
        gtk_widget_set_sensitive(w, cv.enabled);
        switch (static_cast<UiControlKind>(cv.kind)) {
        case UiControlKind::button:
        case UiControlKind::defaultButton: gtk_button_set_label(GTK_BUTTON(w), mnemonic(cv.text).c_str()); break;
        case UiControlKind::edit:
        case UiControlKind::field: {
            const gchar* now = gtk_entry_get_text(GTK_ENTRY(w));
            // Setting equal text would still throw the caret back to the start, which would happen
            // in mid-typing when the update answers onChanged.
            if (std::strcmp(now, cv.text.c_str()) != 0) gtk_entry_set_text(GTK_ENTRY(w), cv.text.c_str());
            gtk_entry_set_max_length(GTK_ENTRY(w), cv.limit);
            setBackground(w, cv.background);
            break;
        }
        case UiControlKind::log: {
            // The stored widget of a log is the scroller; the text view is its child.
            GtkWidget* view = gtk_bin_get_child(GTK_BIN(w));
            GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
            gtk_text_buffer_set_text(b, cv.text.c_str(), -1);
            GtkTextIter end;
            gtk_text_buffer_get_end_iter(b, &end);
            // Keeps the newest lines in view after the whole text has been replaced.
            gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(view), &end, 0, FALSE, 0, 0);
            break;
        }
        case UiControlKind::check:
        // In a radio group, choosing one button makes GTK clear the others. Setting FALSE on the
        // chosen one has no effect by itself.
        case UiControlKind::radio: gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), cv.checked); break;
        case UiControlKind::label: gtk_label_set_text_with_mnemonic(GTK_LABEL(w), mnemonic(cv.text).c_str()); break;
        case UiControlKind::canvas: gtk_widget_queue_draw(w); break;
        case UiControlKind::spin: break;
        }
        --g_guard;
    }
}

// Makes the widget for one control and connects its signals. The rest of the state (enabled,
// checked, limit, background, log text) is left to update, which opened calls once the widget is
// in the controls map.
GtkWidget* makeControl(int dialog, Shown& s, const UiControlView& c) {
    GtkWidget* w = nullptr;
    switch (static_cast<UiControlKind>(c.kind)) {
    case UiControlKind::button:
    case UiControlKind::defaultButton:
        w = gtk_button_new_with_mnemonic(mnemonic(c.text).c_str());
        g_signal_connect(w, "clicked", G_CALLBACK(onClicked), ref(dialog, c.id));
        break;
    case UiControlKind::edit:
    case UiControlKind::field:
        w = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(w), c.text.c_str());
        // An entry asks for a fairly wide minimum by default; one character lets the template's
        // width below decide instead.
        gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
        if (static_cast<UiControlKind>(c.kind) == UiControlKind::field) {
            // A field is an entry for display only: it takes no focus and has no "changed"
            // handler, so it reports nothing.
            gtk_editable_set_editable(GTK_EDITABLE(w), FALSE);
            gtk_widget_set_can_focus(w, FALSE);
        } else {
            g_signal_connect(w, "changed", G_CALLBACK(onChanged), ref(dialog, c.id));
        }
        break;
    case UiControlKind::log: {
        w = gtk_scrolled_window_new(nullptr, nullptr);
        GtkWidget* view = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
        gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
        gtk_container_add(GTK_CONTAINER(w), view);
        break;
    }
    case UiControlKind::check:
        w = gtk_check_button_new_with_mnemonic(mnemonic(c.text).c_str());
        g_signal_connect(w, "toggled", G_CALLBACK(onToggled), ref(dialog, c.id));
        break;
    case UiControlKind::radio:
        // All radio buttons of a dialog join one group. The first is made with a null list, which
        // starts the group.
        w = gtk_radio_button_new_with_mnemonic(s.radios, mnemonic(c.text).c_str());
        s.radios = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w));
        g_signal_connect(w, "toggled", G_CALLBACK(onToggled), ref(dialog, c.id));
        break;
    case UiControlKind::label: {
        w = gtk_label_new_with_mnemonic(mnemonic(c.text).c_str());
        gtk_label_set_xalign(GTK_LABEL(w), 0);
        break;
    }
    case UiControlKind::spin: {
        // The box is what gets stored as the control, so disabling it greys out both arrows
        // together.
        w = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* up = gtk_button_new_from_icon_name("pan-up-symbolic", GTK_ICON_SIZE_MENU);
        GtkWidget* down = gtk_button_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_MENU);
        Ref* r = ref(dialog, c.id);
        g_signal_connect(up, "clicked", G_CALLBACK(onSpinUp), r);
        g_signal_connect(down, "clicked", G_CALLBACK(onSpinDown), r);
        gtk_box_pack_start(GTK_BOX(w), up, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(w), down, TRUE, TRUE, 0);
        break;
    }
    case UiControlKind::canvas:
        w = gtk_drawing_area_new();
        g_signal_connect(w, "draw", G_CALLBACK(onDraw), ref(dialog, c.id));
        break;
    }
    // This is a minimum size: a widget whose theme needs more room than the template gives comes
    // out larger.
    gtk_widget_set_size_request(w, c.width, c.height);
    return w;
}

void timersChanged(int dialog);

// Builds the window in a fixed order: widgets first, then their state, then place, show and
// timers. The window is filled in before it is shown, so the person does not see it half set.
void opened(int dialog) {
    const UiDialogView v = UI_oper_Dialog(dialog);
    // The reference stays valid if other dialogs are added meanwhile, as a std::map does not move
    // its entries.
    Shown& s = g_shown[dialog];
    s.window = gtk_dialog_new();
    GtkWindow* win = GTK_WINDOW(s.window);
    gtk_window_set_title(win, v.title.c_str());
    gtk_window_set_resizable(win, FALSE);
    // Ties the dialog to the main window, so that it stays above it and goes when it goes.
    if (GtkWindow* parent = g_parent ? g_parent() : nullptr) {
        gtk_window_set_transient_for(win, parent);
        gtk_window_set_destroy_with_parent(win, TRUE);
    }
    gtk_window_set_modal(win, v.modal);
    GtkWidget* fixed = gtk_fixed_new();
    const int width = v.rect.right - v.rect.left, height = v.rect.bottom - v.rect.top - 20;
    gtk_widget_set_size_request(fixed, width, height);
    // Filling the entries must not be reported as typing.
    ++g_guard;
    for (const UiControlView& c : v.controls) {
        GtkWidget* w = makeControl(dialog, s, c);
        gtk_fixed_put(GTK_FIXED(fixed), w, c.x, c.y);
        s.controls[c.id] = w;
    }
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(s.window))), fixed, TRUE, TRUE, 0);
    Ref* r = ref(dialog, 0);
    g_signal_connect(s.window, "delete-event", G_CALLBACK(onDelete), r);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(onKey), r);
    --g_guard;
    // Runs after all the controls exist, since update finds each widget through s.controls.
    for (const UiControlView& c : v.controls) update(dialog, c.id);
    for (const UiControlView& c : v.controls)
        if (static_cast<UiControlKind>(c.kind) == UiControlKind::defaultButton) {
            // GTK accepts a widget as the window's default only after it has been allowed to be
            // one.
            gtk_widget_set_can_default(s.controls[c.id], TRUE);
            gtk_window_set_default(win, s.controls[c.id]);
        }
    place(dialog);
    gtk_widget_show_all(s.window);
    timersChanged(dialog);
}

// Takes a dialog down. Timeouts go first and the Refs last, because both the timeouts and the
// widgets' handlers point at Refs. A second call finds no entry and returns.
void closed(int dialog) {
    auto it = g_shown.find(dialog);
    if (it == g_shown.end()) return;
    for (const auto& [id, source] : it->second.timers) g_source_remove(source);
    if (it->second.window) gtk_widget_destroy(it->second.window);
    g_shown.erase(it);
    freeRefs(dialog);
}

// Runs GTK events until the layer closes or ends the dialog. It also stops when the dialog has no
// entry in g_shown, since there would be no window left to answer. Each turn sleeps until there is
// an event.
void runModal(int dialog) {
    while (UI_dlg_IsOpen(dialog) && !UI_dlg_Ended(dialog) && g_shown.count(dialog)) gtk_main_iteration_do(TRUE);
}

// Brings the GTK timeouts in line with the layer's list: timers no longer listed are stopped, and
// the listed ones are started.
void timersChanged(int dialog) {
    auto it = g_shown.find(dialog);
    if (it == g_shown.end()) return;
    const UiDialogView v = UI_oper_Dialog(dialog);
    std::map<int, guint>& t = it->second.timers;
    for (auto k = t.begin(); k != t.end();) {
        bool kept = false;
        for (const auto& [id, ms] : v.timers) kept = kept || id == k->first;
        if (!kept) {
            g_source_remove(k->second);
            // Going on from what erase returns keeps the loop valid, as the erased iterator is
            // dead.
            k = t.erase(k);
        } else {
            ++k;
        }
    }
    for (const auto& [id, ms] : v.timers) {
        // A changed period starts the timer again.
        if (t.count(id)) g_source_remove(t[id]);
        // Each call starts the listed timers afresh, so their periods count from now. The new
        // timeout gets a new Ref, and the old one stays in g_refs until the dialog closes.
        t[id] = g_timeout_add(static_cast<guint>(ms), onTimer, ref(dialog, id));
    }
}

// Waits for a timer, an action by the person or the dialog's end. timer receives the id of the
// timer that ticked, or 0 if something else ended the wait; the result says whether the dialog is
// still open. The tick state is cleared first, so an earlier tick does not count.
bool waitTimer(int dialog, int& timer) {
    g_ticked = false;
    g_tickedTimer = 0;
    while (UI_dlg_IsOpen(dialog) && !g_ticked) gtk_main_iteration_do(TRUE);
    timer = g_tickedTimer;
    return UI_dlg_IsOpen(dialog);
}

// Asks for a file to open. buffer must hold a terminated string: it suggests a file when not empty
// and takes the chosen name. The result is 1 only when a name was stored; otherwise it is 0 and
// buffer is unchanged.
int chooseFile(int, const char* title, const char* filter, char* buffer, int size) {
    GtkWidget* d = gtk_file_chooser_dialog_new(title, g_parent ? g_parent() : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
                                               "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    // "Name|pattern": one filter.
    const std::string f = filter ? filter : "";
    const std::size_t bar = f.find('|');
    if (bar != std::string::npos) {
        GtkFileFilter* ff = gtk_file_filter_new();
        gtk_file_filter_set_name(ff, f.substr(0, bar).c_str());
        // The patterns are ';'-separated ("*.tif;*.tiff") and end at the next '|'.
        const std::string patterns = f.substr(bar + 1, f.find('|', bar + 1) - bar - 1);
        for (std::size_t at = 0; at <= patterns.size();) {
            // find gives npos after the last ';', and min turns that into the end of the text.
            // Empty pieces, as in "*.a;;*.b", are skipped below.
            const std::size_t end = std::min(patterns.find(';', at), patterns.size());
            if (end > at) gtk_file_filter_add_pattern(ff, patterns.substr(at, end - at).c_str());
            at = end + 1;
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), ff);
    }
    if (buffer[0]) gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d), buffer);
    int result = 0;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
            // A name that does not fit is refused, never cut.
            const std::size_t n = std::strlen(name);
            // Strictly less, because the closing zero needs a byte too: a name of 11 bytes needs a
            // size of at least 12.
            if (n < static_cast<std::size_t>(size)) {
                std::memcpy(buffer, name, n + 1);
                result = 1;
            }
            g_free(name);
        }
    }
    gtk_widget_destroy(d);
    return result;
}

// Lets the person pick one item. index is the suggestion on entry, with the first item standing in
// when it is out of range, and the choice after OK; Cancel leaves it alone.
int chooseItem(int, const char* title, const std::vector<std::string>& items, int& index) {
    GtkWidget* d = gtk_dialog_new_with_buttons(title, g_parent ? g_parent() : nullptr,
                                               GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& i : items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), i.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index >= 0 && static_cast<std::size_t>(index) < items.size() ? index : 0);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(d))), combo);
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    gtk_widget_show_all(d);
    int result = 0;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_OK) {
        index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
        // With an empty list nothing can be active, so index becomes -1 and even OK gives 0.
        result = index >= 0 ? 1 : 0;
    }
    gtk_widget_destroy(d);
    return result;
}

// The link's context number is stored in the pointer value itself, so there is nothing to free
// with the button.
void onLink(GtkButton* b, gpointer) {
    UI_dlg_FollowLink(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "kv-context")));
}

// Runs however the window goes, including by its close button, so that the next showHelp makes a
// new one.
void onHelpGone(GtkWidget*, gpointer) { g_help = nullptr; }

// Shows a help page. The window is made and placed once; later pages only replace its content, so
// it stays where the person has moved it.
void showHelp(int, const UiHelpPage& page) {
    if (!g_help) {
        g_help = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(g_help), kHelpWidth, kHelpHeight);
        if (GtkWindow* parent = g_parent ? g_parent() : nullptr) {
            // Beside the main window, not over the drawing.
            gtk_window_set_transient_for(GTK_WINDOW(g_help), parent);
            gint x = 0, y = 0, w = 0, h = 0;
            gtk_window_get_position(parent, &x, &y);
            gtk_window_get_size(parent, &w, &h);
            // On the screen, over the main window's right part when the
            // screen leaves no room beside it.
            gint left = x + w + 8;
            GdkRectangle screen{0, 0, 0, 0};
            GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(parent));
            GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(parent));
            if (GdkMonitor* m = display && gw ? gdk_display_get_monitor_at_window(display, gw) : nullptr)
                gdk_monitor_get_workarea(m, &screen);
            // The rectangle stays all zero when no monitor was found; the place is then used
            // without limits.
            if (screen.width > 0) {
                left = std::min(left, screen.x + screen.width - kHelpWidth);
                // Comes after the min so that the left edge wins on a screen narrower than the
                // help window.
                left = std::max(left, screen.x);
                // The inner max keeps the upper bound from falling below the lower one, which
                // std::clamp does not allow. With a height of 400 at y 0, 400 - 420 = -20 becomes
                // 0.
                y = std::clamp(y, screen.y, std::max(screen.y, screen.y + screen.height - kHelpHeight));
            }
            gtk_window_move(GTK_WINDOW(g_help), left, y);
        }
        g_signal_connect(g_help, "destroy", G_CALLBACK(onHelpGone), nullptr);
    }
    // A GtkBin holds a single child, so the old page has to go before the new box is added.
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(g_help))) gtk_widget_destroy(old);
    gtk_window_set_title(GTK_WINDOW(g_help), page.title.c_str());
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    std::string text;
    for (const std::string& l : page.lines) text += l + "\n";
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_container_add(GTK_CONTAINER(scroll), label);
    gtk_box_pack_start(GTK_BOX(box), scroll, TRUE, TRUE, 0);
    for (const UiHelpPage::Link& l : page.links) {
        GtkWidget* b = gtk_button_new_with_label(l.text.c_str());
        g_object_set_data(G_OBJECT(b), "kv-context", GINT_TO_POINTER(l.context));
        g_signal_connect(b, "clicked", G_CALLBACK(onLink), nullptr);
        gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(g_help), box);
    gtk_widget_show_all(g_help);
    gtk_window_present(GTK_WINDOW(g_help));
}

void closeHelp() {
    if (g_help) gtk_widget_destroy(g_help);
    g_help = nullptr;
}

// The status window: one read-only text window, beside the main window.
GtkWidget* g_status = nullptr;
// Borrowed from the text view and valid only as long as the status window, so onStatusGone clears
// both together.
GtkTextBuffer* g_statusText = nullptr;

void onStatusGone(GtkWidget*, gpointer) {
    g_status = nullptr;
    g_statusText = nullptr;
}

// Copies n bytes without the carriage returns: "a\r\nb" becomes "a\nb". It takes a length and so
// does not need a closing zero.
std::string withoutReturns(const char* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != '\r') out += p[i];
    return out;
}

// Brings the status window in line with w. Closing only hides it, and the text already inserted
// stays in the buffer for the next time it opens.
void presentStatus(const UiTextWindow& w) {
    if (!w.open) {
        if (g_status) gtk_widget_hide(g_status);
        return;
    }
    const bool fresh = g_status == nullptr;
    if (fresh) {
        g_status = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(g_status), w.width, w.height);
        // Keeps the keyboard with the main window when the status window appears.
        gtk_window_set_focus_on_map(GTK_WINDOW(g_status), FALSE);
        if (GtkWindow* parent = g_parent ? g_parent() : nullptr) {
            gint x = 0, y = 0, pw = 0, ph = 0;
            gtk_window_get_position(parent, &x, &y);
            gtk_window_get_size(parent, &pw, &ph);
            // Just below the main window: with y 50 and a height of 700, the top is at 758.
            gtk_window_move(GTK_WINDOW(g_status), x, y + ph + 8);
        } else {
            gtk_window_move(GTK_WINDOW(g_status), w.x, w.y);
        }
        GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
        GtkWidget* view = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
        gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
        gtk_container_add(GTK_CONTAINER(scroll), view);
        gtk_container_add(GTK_CONTAINER(g_status), scroll);
        g_statusText = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        g_signal_connect(g_status, "destroy", G_CALLBACK(onStatusGone), nullptr);
        // The close button hides the window instead of destroying it; a later call with open set
        // shows it again.
        g_signal_connect(g_status, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    }
    gtk_window_set_title(GTK_WINDOW(g_status), w.caption.c_str());
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(g_statusText, &end);
    // A fresh window takes the whole text, an existing one just the new part. The else keeps the
    // appended piece from being inserted twice, as the whole text already contains it.
    if (fresh && w.text) {
        const std::string all = withoutReturns(w.text->data(), w.text->size());
        gtk_text_buffer_insert(g_statusText, &end, all.c_str(), static_cast<gint>(all.size()));
    } else if (w.appended && w.appendedLength) {
        const std::string more = withoutReturns(w.appended, w.appendedLength);
        gtk_text_buffer_insert(g_statusText, &end, more.c_str(), static_cast<gint>(more.size()));
    }
    gtk_widget_show_all(g_status);
}

// The entries are matched by position, so their order must follow the members of UiDialogFrontEnd.
// The layer is given the table's address, which stays valid for the whole run.
const UiDialogFrontEnd kFrontEnd = {opened,        update,     closed,     runModal, waitTimer,
                                    timersChanged, chooseFile, chooseItem, showHelp, closeHelp};

}  // namespace

// Takes a function rather than a window because the window layer installs this before its main
// window exists; the parent is asked for each time one is needed.
void PF_uigtk_Install(GtkWindow* (*parent)()) {
    g_parent = parent;
    UI_dlg_SetFrontEnd(&kFrontEnd);
    UI_text_SetPresenter(presentStatus);
}

// Detaches from the layer first, then removes the dialogs, the help window and the status window.
void PF_uigtk_Uninstall() {
    UI_dlg_SetFrontEnd(nullptr);
    // The handles are copied out first because closed erases from g_shown, which would break a
    // loop running over the map itself.
    for (int d : [] {
             std::vector<int> open;
             for (const auto& [h, s] : g_shown) open.push_back(h);
             return open;
         }())
        closed(d);
    closeHelp();
    UI_text_SetPresenter(nullptr);
    // Its "destroy" handler clears g_status and g_statusText.
    if (g_status) gtk_widget_destroy(g_status);
    g_parent = nullptr;
}

// Snapshot in the window layer calls this in pairs, true before it reads the screen and false
// after. The status window is hidden too.
void PF_uigtk_Conceal(bool hidden) {
    // Only the windows shown when they were hidden come back.
    static std::vector<GtkWidget*> concealed;
    if (!hidden) {
        for (GtkWidget* w : concealed) {
            gtk_widget_show(w);
            g_object_unref(w);
        }
        concealed.clear();
        return;
    }
    std::vector<GtkWidget*> all = {g_help, g_status};
    for (auto& [handle, shown] : g_shown) all.push_back(shown.window);
    for (GtkWidget* w : all)
        if (w && gtk_widget_get_visible(w)) {
            gtk_widget_hide(w);
            // The extra reference keeps the pointer valid until the show pass, even if the window
            // is destroyed in between.
            concealed.push_back(GTK_WIDGET(g_object_ref(w)));
        }
}

GtkWidget* PF_uigtk_Window(int dialog) {
    auto it = g_shown.find(dialog);
    return it == g_shown.end() ? nullptr : it->second.window;
}

// Gives the outer widget: for a spin control the box with both arrows, for a log the scroller and
// not its text view.
GtkWidget* PF_uigtk_Control(int dialog, int item) {
    auto it = g_shown.find(dialog);
    if (it == g_shown.end()) return nullptr;
    auto c = it->second.controls.find(item);
    return c == it->second.controls.end() ? nullptr : c->second;
}
