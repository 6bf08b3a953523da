// commands/edit/view_ctl.h — the display control that runs inside any command
// (the mode toggle): centring, scaling, window and element zooms with a way
// back, rotation, up to seven stored views per model, fitting the selection.
// Its messages are common ones (numbers above 100); menus 201 (the modes)
// and 202 (the stored views) drive it.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/drawing.h"

// A view of the graphics window: centre and scale.
struct DispView {
    double centre[2] = {0.0, 0.0};
    double scale = 1.0;
    bool valid = false;
};

// The display control's state, kept between runs.
struct DisplayControlState {
    std::int16_t mode = 1;          // the mode row of menu 201 last run (1..6)
    std::int16_t menu = 201;        // the current menu and row: what runs next
    std::int16_t row = 1;
    std::int16_t menuA = 201, menuB = 202;
    std::int16_t started = 0;
    DispView previous;             // saved by the zoom to an element (mode 4)
    double fixedZoom = -1.0;        // above 0 the scale mode 4 applies; else the view is fitted
    DispView window;               // saved by the window zoom (mode 3)
    std::int32_t windowId = 0;      // the window the window view was taken in
    // Rotation by a pick: the window and element picked last, the toggle of
    // a line picked again.
    std::int32_t rotateWindow = 0;
    std::uint16_t rotateElement = 0;
    std::int16_t rotateToggle = 0;
    // The reference drawing of row 7: the last run's status (0 done, 1 no
    // drawing chosen, 4 identifier refused, 5 not loaded), the entry naming
    // it and the model row it is loaded in (0 none).
    std::int16_t referenceStatus = 0;
    std::uint8_t referenceEntry[kDrawingEntryBytes] = {};
    std::uint16_t referenceRow = 0;
};
extern DisplayControlState DISPCTL;
void EDT_view_ResetDisplayControl();

// The stored views of a model: a 28-dword payload (type 3017), seven slots
// of {centre x, centre y, angle, scale}.
inline constexpr int kViewSlotCount = 7;
inline constexpr int kViewSlotDwords = 28;
struct StoredView {
    float centre[2] = {0.0f, 0.0f};
    float angle = 0.0f;
    float scale = 1.0f;
};
// Slot n (1..7) of the payload: false (out the view of an empty slot:
// centre 0, angle 0, scale 1) when n is out of range, the scale is not above
// 0 or any of the four reals is not finite — a damaged drawing's slot is empty.
bool EDT_view_ReadSlot(const std::uint32_t words[kViewSlotDwords], int n, StoredView& out);
// Writes v into slot n (1..7) of the payload.
void EDT_view_WriteSlot(std::uint32_t words[kViewSlotDwords], int n, const StoredView& v);

// The fit of a box {x0, y0, x1, y1} to a window extent of width x height:
// scale multiplied by the larger of |w| / width and |h| / height when the box
// is larger than its margin, else 1.0.
void EDT_view_FitBox(const float box[4], double width, double height, double& scale);
// The new view of a window zoom from the dragged box in a window of size
// pair (a, b) at scale s: the box's midpoint and s times the larger of
// (x1 - x0) / (a s) and (y1 - y0) / (b s). False (nothing) for a box or window
// that gives no finite scale above 0.
bool EDT_view_WindowZoomOf(const float box[4], const double size[2], double s, double centre[2], double& scale);
// Swaps the window's current centre and scale with saved (back; a second
// call goes forward again).
void EDT_view_SwapView(DispView& saved);

// The window's view: centre (22), scale (21), rotation angle (23), size pair
// (11). False without a current graphics window.
struct WindowView {
    std::int32_t id = 0;
    double centre[2] = {0.0, 0.0};
    double scale = 1.0;
    double angle = 0.0;
    double size[2] = {0.0, 0.0};
};
bool EDT_view_ReadWindow(WindowView& v);
// Sets the window's centre and scale (the scale bounded by the display).
void EDT_view_SetView(const double centre[2], double scale);
// Sets the window's rotation attribute (23).
void EDT_view_SetAngle(double angle);

// The workers: each waits for input, acts and returns the last event class
// (5 with the key stored in DISPCTL, 6 for a command selection).
void EDT_view_ModeMenu(std::int16_t& event);
void EDT_view_CentreMode(std::int16_t& event);
void EDT_view_ScaleMode(std::int16_t& event);
void EDT_view_WindowMode(std::int16_t& event);
void EDT_view_ZoomElementMode(std::int16_t& event);
void EDT_view_RotateMode(std::int16_t& event);
void EDT_view_SetFixedZoom(std::int16_t& event);
// Row 6: fits the window to a container, named by a picked element of it, a
// typed name (one or two characters; message 363 when there is none) or no
// data for the current one; the current container stays current. Ends at a
// function key (stored) or a command selection.
void EDT_view_FitContainer(std::int16_t& event);
// Row 7: a typed identifier (composed over the naming entry's) or, on no
// data, one chosen from the catalogue is loaded as the highlighted
// reference drawing; empty text, or no data while one is loaded, removes it.
void EDT_view_ReferenceDrawing(std::int16_t& event);
// op 0 loads the drawing of entry into model 2000 (the old reference goes
// first) and draws and highlights its current container: status 0, or 5
// when the drawing is refused or cannot be loaded (no reference then). op 1
// removes the reference: status 0.
void EDT_view_LoadReferenceDrawing(int op, std::uint8_t* entry, std::int16_t& status);
// The view angle a pick of element h at `at` asks for (the window's
// attribute 23 is minus it): a line gives its direction turned half round
// when it points into the first or third quarter, the same line picked again
// a quarter turn from the current view and then its direction again; a point
// picked again a quarter turn; any other pick the direction from the window
// centre. A line's visible midpoint becomes the centre.
double EDT_view_RotateByPick(const ElementHandle& h, std::int16_t type, const float at[2]);
// The window zoom to a dragged box {x0, y0, x1, y1}: the view before it
// becomes the window view (no-data in mode 3 goes back to it).
void EDT_view_ZoomWindow(const float box[4]);
// The zoom to the extents of element h in the window's rotated frame; the
// view before it becomes the previous view (no-data in mode 4 goes back).
void EDT_view_ZoomToElement(const ElementHandle& h);
// While a library routine runs (libraryRunning), the graphics window's
// area {centre x, centre y, scale, angle} goes into the display-slot row of
// the current slot: area B while a sub-container is open, else area A.
// Nothing is written when no slot holds the current model (slot 0).
void EDT_view_KeepWindowArea(bool libraryRunning);
// Stores (fromStore, menu 201 row 8) or recalls (menu 202 rows 1..7) a view.
void EDT_view_ViewSlots(bool fromStore, std::int16_t& event);
void EDT_view_FitSelection();
// Menu 202 row 9: the heap usage, then the base drawing's stored view (the
// plot frame its header keeps from byte 170) in a preview that the next
// input closes; message 218 when the drawing has none. The display list's
// selected drawing is made current again afterwards.
void EDT_view_PreviewStoredView();
// Typed values of the current text event: one the scale, two the centre,
// three both. 1 when nothing usable was typed.
std::int16_t EDT_view_TypedView();
void EDT_view_CentreOnOrigin();

// The display control; status 1.
void EDT_cmd_DisplayControl(std::int16_t& status);
