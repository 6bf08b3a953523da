// toolkit/view.h — the screen-menu pad: a pop-up of nine buttons (interface
// object 8) over the drawing area that selects an item of the current screen
// menu. It may be shown only while its mode is on (the session turns the mode
// on with interactive input); standard key 2 and action 37 show and hide it,
// and key 2 of bar 0 is lit while it is shown.
#pragma once

#include <cstdint>

struct RawEvent;

inline constexpr std::int32_t OBJ_AUX_PAD = 8;
inline constexpr int kAuxButtons = 9;
// Segment keys of the pad's buttons: kAuxButtonTag | item code.
inline constexpr std::int32_t kAuxButtonTag = 0x08000000;

struct ScreenMenuPad {
    std::uint8_t mode = 0;    // the pad may be shown only while 1
    std::uint8_t made = 0;
    std::uint8_t shown = 0;
    std::int32_t id = OBJ_AUX_PAD;
    float rect[4] = {-0.88f, -1, -0.48f, 0.5f};
    std::int32_t segments[kAuxButtons] = {};
    std::int32_t codes[kAuxButtons] = {};
};
extern ScreenMenuPad AUXPAD;

// Turning the mode off hides the pad first; the new mode (1 for any non-zero).
std::int32_t UIT_view_SetAuxMode(std::int32_t on);
// Hides a shown pad, else shows it: the result of that call.
std::int32_t UIT_view_ToggleAux();
// Nothing while the mode is off (0). Makes object 8 once (in a pane frame
// whose menu has two rows), then shows it, listens for presses on it and
// lights key 2: 0 or the object store's error.
std::int32_t UIT_view_ShowAux();
// Stops listening, hides the pad and plain-draws key 2: 0.
std::int32_t UIT_view_HideAux();
// The pane's close row: the pad hidden.
void UIT_view_AuxClosed();
// Rows 0 and 1 of the pane's own menu: 0 with their text, -1 otherwise.
std::int32_t UIT_view_AuxMenuRow(std::int32_t row, const char*& text);
// A row picked in that menu: a line on the status window.
void UIT_view_AuxMenuPick(std::int32_t row);
// The display callback: the nine buttons (8, 7, then 4 6, 5 2, 1 3, then 0).
std::int32_t UIT_view_AuxDisplay();
// The listener: a press (at least three words) on a button of the pad's
// window selects its item (8 toggles item 8) and hides the pad: 0; -1 when
// the event is not a press on a button.
std::int32_t UIT_view_AuxInput(RawEvent* raw, std::int16_t* eventWord);

void UIT_view_Reset();

// --- The overview window -------------------------------------------------------------
// A scrollable window (object 51003, in a pane, with a bar of each family)
// through which a command shows a larger region of a model: the command sets
// the view factor, the steps and the origins, draws into the window's layer
// window and hides it when it is done.
inline constexpr std::int32_t OBJ_OVERVIEW = 51003;
inline constexpr float kOverviewDefaultStep = 6.0f;
// The overview's field is the view factor times this in both directions.
inline constexpr float kOverviewFieldFactor = 1.0f;
// The bars' range: visible units, total, and the centred value.
inline constexpr std::int32_t kOverviewBarVisible = 6, kOverviewBarTotal = 100, kOverviewBarCentre = 50;

struct OverviewState {
    std::int32_t id = -1;          // -1 until made, then OBJ_OVERVIEW
    std::int16_t model = 0;        // the model shown; 0 while hidden
    float factor = kOverviewBarVisible;
    float vStep = kOverviewDefaultStep;
    float hStep = kOverviewDefaultStep;
    float hOrigin = 0;
    float vOrigin = 0;
    const char* word = "Overview";  // the pane's title (attribute 24)
};
extern OverviewState OVERVIEW;

// Makes the overview once (rectangle -0.6..0.6, field 6 x 6, a pane without
// menu rows, the two bars at value 1) and draws it, or shows it again; the
// redraw-on-request switch is turned off either way. 0 or the object store's
// error.
std::int32_t UIT_view_OpenOverview();
// Hides it, drops it from the active objects, clears its model and turns the
// redraw-on-request switch on again.
std::int32_t UIT_view_HideOverview();
// The field becomes factor x kOverviewFieldFactor both ways; both bars are
// centred and the target put at the origins. 0, or -9 while not made. A
// factor that is not positive and finite leaves the field as it was.
std::int32_t UIT_view_ScaleOverview();
// The bars' callbacks: target y = (50 - value) x vStep + vOrigin; target x =
// (value - 50) x hStep + hOrigin.
std::int32_t UIT_view_OverviewVScroll(std::int32_t window, std::int32_t value, std::int32_t visible);
std::int32_t UIT_view_OverviewHScroll(std::int32_t window, std::int32_t value, std::int32_t visible);
// The pane's select function: nothing.
void UIT_view_OverviewPick();

// --- The plot frame preview ---------------------------------------------------------
// The frame of a plot sheet, shown at its plot scale and angle in the current
// screen-menu window.
inline constexpr int kPreviewPlotterNameChars = 12;
// The fields of a plot frame record the preview reads.
struct PreviewFrameRecord {
    std::int16_t defined = 0;
    float angle = 0;               // radians
    float x = 0, y = 0;            // the reference (lower-right) corner
    float scale = 1;
    float height = 0, width = 0;   // drawing units
    std::int16_t printable = 1;    // 0: show the plotter's printable area
    std::int16_t plotter = 0;
    char plotterName[kPreviewPlotterNameChars] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
// What the preview needs of a plotter catalogue entry: its unit, the paper
// and the printable area in the frame's own axes (x from -width to 0 at the
// paper's edges, y from 0 to height).
struct PreviewPlotter {
    double unit = 1;
    double width = 0, height = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::int32_t hasMargins = 0;
};
struct FramePreviewState {
    std::int32_t segment = 0;   // the preview's segment; 0 when none is shown
    std::int32_t window = -1;   // the screen-menu window it is drawn in
    float frameScale = 1;       // the factor of the last frame
    std::int16_t printable = 0;
    std::int16_t handler = 0;   // 1 while the input handler is registered
};
extern FramePreviewState FRAMEPREVIEW;
inline constexpr std::int32_t kPreviewSegment = 0x08100000;

// Fits the current screen-menu window to the frame (plotter paper when the
// record names a catalogued plotter), draws it and turns the window to it.
// Mode 1 also registers UIT_view_PreviewInput, so that the next input closes
// it. 0, or -1 without a current screen-menu window.
std::int32_t UIT_view_OpenPreview(PreviewFrameRecord& record, std::int32_t mode);
// Keeps the preview for a release (sub-kind 2) and a sub-kind 7 event with
// flag word 1; any other input closes it and removes the handler. 0.
std::int32_t UIT_view_PreviewInput(RawEvent* raw, std::int16_t* eventWord);
std::int32_t UIT_view_ClosePreview();
// The four corners (x, y pairs) of the frame turned by angle, or of the
// plotter's printable area when printable; box = {xmin, ymin, xmax, ymax}.
void UIT_view_PreviewFrame(const PreviewFrameRecord& record, std::int32_t printable, const PreviewPlotter* plotter,
                           float angle, float corners[8], float box[4]);
// Draws the outline (interface colour 11), a marker of the given size at the
// record's position and, when printable, the printable area into the
// selected window: 0 with the frame's centre.
std::int32_t UIT_view_DrawPreviewFrame(const PreviewFrameRecord& record, std::int32_t printable,
                                       const PreviewPlotter* plotter, float size, float& x, float& y);
