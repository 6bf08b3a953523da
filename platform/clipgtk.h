// platform/clipgtk.h — the clipboard's source on GTK 3 (platform/clip.h):
// the desktop's CLIPBOARD selection, read when the clipboard is opened. Text
// is given as format 1 (UTF-8 turned into Latin-1, '?' for characters it
// lacks); a picture as format 8, an 8-bit device-independent bitmap made by
// the program's colour reduction from its pixels laid over white; data of
// the targets image/x-wmf and image/wmf as format 3. Formats 2 and 9 are not
// offered. The window layer installs it while it holds the display.
#pragma once

void PF_clipgtk_Install();
void PF_clipgtk_Uninstall();
