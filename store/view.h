// store/view.h — containers made with their view and matrix, the frame that
// holds an element, and fitting the window scale to a box.
//
// A container (3005) record: words 0-23 its eight chains, 24 its view
// (2000, a five-real placement), 25 its matrix (3006, twelve reals), 26 the
// container it was created under, 27 how many were created under it.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kContainerViewWord = 24;
inline constexpr int kContainerMatrixWord = 25;
inline constexpr int kContainerParentWord = 26;
inline constexpr int kContainerChildrenWord = 27;
// Room a new container takes: its record (15), its view (6) and matrix (13).
inline constexpr int kViewRecordsDwords = 34;
// The fraction of a box's smaller side that counts as filling the window.
inline constexpr double kFitMarginFraction = 0.05;

// Creates a container in the work model under parent, listed in the
// directory under the first two characters of name, with a view of
// placement and a matrix of frame; the new container becomes current with
// that view. err 0; 1 no work model; 100 no room (the model unchanged).
void MS_view_StoreViewRecords(const ElementHandle& parent, const char name[2], const float frame[12],
                              const float placement[5], ElementHandle& hNew, Status& err);
// The frame of the container holding h (h itself when it is a container);
// the identity for number 0, a named sub-container or no container.
void MS_view_GetTransform(const ElementHandle& h, float frame[12]);
// Multiplies scale by the larger of box width / w and height / h when the
// box is wider or taller than twice the margin of its smaller side, else
// scale = 1. A window side that is not positive (or not a number) keeps
// the scale.
void MS_view_FitScale(const float box[4], double w, double h, double& scale);
// The window of the current screen-menu button: w and h = its scale
// (attribute 21) times its field size (attribute 11), centre = attribute 22.
// All 0 when there is no current window.
void MS_view_GetWindowScale(double& w, double& h, double& scale, double centre[2]);

// The margin added on every side of the overview box: this fraction of its
// smaller side (of its larger side when the smaller one is 0).
inline constexpr double kOverviewMarginFraction = 0.05;
// Fits the graphics window to what is shown: the current container's
// elements while a sub-container is open or no display list is in use, else
// every shown display-list drawing. Without anything to fit, the store usage
// is shown (message 201) with message 343 (mode 2) or 345 while a
// sub-container is open, else the summary of MS_view_ShowModelSummary(3).
// The scan state and the selected model are kept.
void MS_view_DrawModelOverview(int mode);
// After a drawing-file operation: the work model (for the moment the model
// of the display list's active entry, when a display list is in use) is
// selected, its container name, placement and the window scale are shown;
// the previous work model is the work model again afterwards.
void MS_view_RefreshWorkModel();
// Clears the display and draws the current container (chain classes 6, 1-5,
// 7 with inherit on; the scan state is kept), then reports by mode: 0
// message 346, 1 message 342, 2 and 3 the store usage (201) and 343 or 345,
// 13 message 344.
void MS_view_ShowModelSummary(int mode);
// Switches the display of new elements off (on 1) or back on (on 0) around a
// store; calls come in pairs with the same kind and may nest.
// MS_view_DisplaySuppressed: whether one is on.
void MS_view_SuppressDisplay(int on, int kind);
bool MS_view_DisplaySuppressed();
