// tests/support/gtk_area.h — the window layer's drawing area found among the
// toolkit's windows, and mouse and key events sent to it as the display
// would send them, for tests that run the window layer in their own process.
#pragma once

#include <gtk/gtk.h>

namespace gtkarea {

inline GtkWidget* FindArea(GtkWidget* w) {
    if (GTK_IS_DRAWING_AREA(w)) return w;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(w)) {
        GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* k = kids; k && !found; k = k->next) found = FindArea(GTK_WIDGET(k->data));
        g_list_free(kids);
    }
    return found;
}

// The layer's drawing area: the only drawing area of the toolkit's windows.
inline GtkWidget* DrawingArea() {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) found = FindArea(GTK_WIDGET(t->data));
    g_list_free(tops);
    return found;
}

// A mouse button event as the display would send it to the drawing area.
inline void SendButton(GtkWidget* area, GdkEventType type, double x, double y, guint button) {
    GdkEvent* ev = gdk_event_new(type);
    ev->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    ev->button.send_event = TRUE;
    ev->button.x = x;
    ev->button.y = y;
    ev->button.button = button;
    ev->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(ev, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(area, ev);
    gdk_event_free(ev);
}

// A key pressed over the window that holds the drawing area.
inline void SendKey(GtkWidget* area, guint keyval) {
    GtkWidget* top = gtk_widget_get_toplevel(area);
    GdkEvent* ev = gdk_event_new(GDK_KEY_PRESS);
    ev->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    ev->key.send_event = TRUE;
    ev->key.keyval = keyval;
    ev->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(ev, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(top, ev);
    gdk_event_free(ev);
}

}  // namespace gtkarea
