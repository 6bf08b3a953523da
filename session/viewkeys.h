// session/viewkeys.h — the view keys a person expects beside the display
// control: the mouse wheel zooms about the pointer, a drag with the middle
// button (or with Shift and the left button) moves the view, and a key or
// View > Reset view fits the whole drawing into the view.
//
// The window layer (and an event script's "wheel" and "drag" lines) hands
// them to the session as key events whose names carry the device points:
//   "zoom in X Y", "zoom out X Y"   a turn of the wheel over device point X, Y
//   "pan X0 Y0 X1 Y1"               a drag from X0, Y0 to X1, Y1
//   "fit"                           fit all (Ctrl+Home in the window)
//   "screen W H"                    the main window's drawing space took that
//                                   size (journaled by the session itself)
// The input loop takes them before any handler sees them: they change the
// view of the graphics window under the point (the current one for "fit")
// and the waiting command goes on waiting. They are journaled as the keys
// they are, so a recovered session replays the same views, and a click
// after them lands where it landed.
#pragma once

#include <string_view>

// One turn of the wheel scales the view by this factor (in: the reciprocal).
inline constexpr double kWheelZoomFactor = 1.25;

// True when name is a view key: it was acted on (a key whose point lies in
// no graphics window, or an empty drawing's fit, changes nothing).
bool SES_view_TakeKey(std::string_view name);

// Writes the screen key of a resize into the journal.
void SES_view_JournalScreen(std::int32_t width, std::int32_t height);

// The actions themselves. A zoom keeps the world point under (x, y) where it
// is on the screen; factor above 1 shows more of the drawing. A pan moves the
// view so that the world point under (x0, y0) comes under (x1, y1).
void SES_view_ZoomAt(float x, float y, double factor);
void SES_view_Pan(float x0, float y0, float x1, float y1);
// The current graphics window shows every element of the current container,
// with a margin, at the window's rotation; a drawing without elements is
// shown at scale 1 about the origin.
void SES_view_FitAll();
