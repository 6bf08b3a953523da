// platform/uigtk.h — the dialog layer's front end on GTK 3: each dialog of
// platform/uidlg.h becomes a real window owned by the main window (its
// controls as GTK widgets at their template places), timers become toolkit
// timeouts, the file chooser is GTK's, the list chooser and the help viewer
// are small windows of their own. What the person does goes back to the
// dialog layer as the scripted operator's steps would (UI_oper_*): a button
// press, a check, typed text, a spin arrow; Escape and the close button
// cancel.
//
// The window layer installs it while it holds the display.
#pragma once

#include <gtk/gtk.h>

// Installs the front end; parent gives the window the dialogs belong to
// (null while there is none).
void PF_uigtk_Install(GtkWindow* (*parent)());
void PF_uigtk_Uninstall();
// Hides (true) or shows again (false) every dialog and the help viewer: a
// snapshot reads the main window back from the screen without them.
void PF_uigtk_Conceal(bool hidden);
// The toolkit window of a dialog, or null (tests).
GtkWidget* PF_uigtk_Window(int dialog);
// The widget of a dialog's control, or null (tests).
GtkWidget* PF_uigtk_Control(int dialog, int item);
