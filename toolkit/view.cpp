// toolkit/view.cpp — the screen-menu pad, the overview window and the plot
// frame preview.
#include "toolkit/view.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "store/view.h"
#include "toolkit/fkey.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

// Three separate pieces of interface, each with its own global state record, draw and react
// through the toolkit's objects. The pad draws numbered buttons as segments, and a press on one is
// looked up by segment, passed to the screen menu and followed by hiding the pad. The overview
// window is moved by two scroll bars whose values become a view centre. The preview works out a
// plot frame's corners, draws them into the current window's segment and sets that window's view
// to fit. The pad and the overview are hidden rather than destroyed, so opening them again reuses
// the object.
ScreenMenuPad AUXPAD;

namespace {

constexpr std::int32_t kPadKey = 2;
constexpr float kPadPriority = 0.3f;
constexpr const char* kPadTitle = "Windows";
constexpr const char* kPadRows[2] = {"Select a window", "Item 8 on or off"};
// Interface colours of the pad: frames and texts.
constexpr int kFrameColour = 12, kTextColour = 1;
constexpr std::int32_t kToggledItem = 8;

// The buttons in the order they are made, with their row and column (-1:
// the whole row) in a pad of six rows.
struct PadButton {
    std::int32_t code;
    int row;
    int column;
};
// Position i here is also position i in AUXPAD.segments and AUXPAD.codes, which the draw fills and
// the input lookup reads. For example {4, 2, 0} is code 4 in the left half of row 2, and {8, 0,
// -1} takes the whole top row.
constexpr PadButton kButtons[kAuxButtons] = {{8, 0, -1}, {7, 1, -1}, {4, 2, 0}, {6, 2, 1}, {5, 3, 0},
                                             {2, 3, 1},  {1, 4, 0},  {3, 4, 1}, {0, 5, -1}};
constexpr int kRows = 6;
constexpr float kGap = 0.04f;

// Looks the pad up by id each time instead of keeping a pointer, so an object that has since gone
// is noticed and ShowAux makes a new one.
bool Exists() {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(AUXPAD.id, rec) == 0 && rec;
}

void SetVisible(bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(AUXPAD.id, 1, &a);
}

std::int32_t RowText(std::int32_t row, const char*& text, ListRowAttributes&, std::int32_t) {
    return UIT_view_AuxMenuRow(row, text);
}
std::int32_t RowPicked(std::int32_t row, std::int16_t*, std::int32_t) {
    UIT_view_AuxMenuPick(row);
    return 0;
}
std::int32_t Closed(std::int32_t, std::int16_t*, std::int32_t) {
    UIT_view_AuxClosed();
    return 0;
}
// Handed over by address when the pad is created; at namespace scope it stays valid for the whole
// run. The 2 must agree with kPadRows and with the range check in UIT_view_AuxMenuRow.
const PaneMenu kPadMenu{2, RowText, RowPicked, Closed};

std::int32_t Display(InterfaceObject* record) {
    if (record) UIT_obj_DrawFrame(record);
    return UIT_view_AuxDisplay();  // it selects the pad's window itself
}

}  // namespace

// Stores any nonzero value as 1. Switching off also hides a shown pad, but switching on does not
// show it; it only lets UIT_view_ShowAux get past its first test.
std::int32_t UIT_view_SetAuxMode(std::int32_t on) {
    if (!on && AUXPAD.shown) UIT_view_HideAux();
    AUXPAD.mode = on ? 1 : 0;
    return AUXPAD.mode;
}

// Decides by the shown flag, not by the object. While the mode is off and the pad is hidden, this
// does nothing and returns 0.
std::int32_t UIT_view_ToggleAux() { return AUXPAD.shown ? UIT_view_HideAux() : UIT_view_ShowAux(); }

std::int32_t UIT_view_ShowAux() {
    if (!AUXPAD.mode) return 0;
    if (Exists()) {
        SetVisible(true);
        UIT_obj_Redraw(AUXPAD.id);
    } else {
        const float* r = AUXPAD.rect;
        ObjectAttribute draw;
        draw.code = objattr::drawFn;
        draw.record = Display;
        ObjectAttribute title;
        title.code = objattr::title;
        title.text = kPadTitle;
        ObjectAttribute menu;
        menu.code = objattr::paneMenu;
        menu.paneMenu = &kPadMenu;
        const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]), draw,
                                         UIT_obj_AttrFloats(objattr::priority, kPadPriority), title, menu};
        // The 5 must match the number of entries in attrs. A failed creation returns here, before
        // the listener, the shown flag and the key highlight are set, so the pad still counts as
        // hidden.
        if (const std::int32_t e = UIT_obj_Create(AUXPAD.id, OBJ_ROOT, 0, 5, attrs, PANE_TITLE); e != 0) return e;
        AUXPAD.made = 1;
        UIT_obj_Redraw(AUXPAD.id);
    }
    UIT_services().addListener(UIT_view_AuxInput);
    AUXPAD.shown = 1;
    UIT_fkey_Highlight(0, kPadKey, 1);
    GW_draw_Update();
    return 0;
}

// Keeps the object and only makes it invisible. The shown flag and the key highlight are cleared
// even when the object no longer exists, so a later toggle shows the pad again.
std::int32_t UIT_view_HideAux() {
    if (Exists()) {
        UIT_services().removeHandler(UIT_view_AuxInput);
        SetVisible(false);
    }
    AUXPAD.shown = 0;
    UIT_fkey_Highlight(0, kPadKey, 0);
    GW_draw_Update();
    return 0;
}

// Closing from the pane menu takes the same path as the toggle, which keeps the flag, the listener
// and the highlight in step.
void UIT_view_AuxClosed() { UIT_view_HideAux(); }

std::int32_t UIT_view_AuxMenuRow(std::int32_t row, const char*& text) {
    if (row < 0 || row > 1) return -1;
    text = kPadRows[row];
    return 0;
}

void UIT_view_AuxMenuPick(std::int32_t row) {
    kvdtrdv_status_printf("Screen-menu pad: menu row %d\n", static_cast<int>(row));
}

std::int32_t UIT_view_AuxDisplay() {
    GwKeepWindow keep;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(AUXPAD.id, rec) != 0 || !rec) return 0;
    GW_win_Select(rec->handle);
    // A press names the button's segment: the pad's window is a window of keys.
    GW_win_SetOptions("position=keys");
    // The window runs from -1 to 1, so six rows are 1/3 high each. Row 0 then has its top at 0.96
    // and its bottom at about 0.707, and row 1 starts at about 0.627: a free strip of twice kGap
    // between neighbours.
    const float rowHeight = 2.0f / kRows;
    for (int i = 0; i < kAuxButtons; ++i) {
        const PadButton& b = kButtons[i];
        const float top = 1 - static_cast<float>(b.row) * rowHeight - kGap;
        const float bottom = top - rowHeight + 2 * kGap;
        // A column of -1 fails both tests and gets the outer edges, -0.96 to 0.96. Column 0 ends
        // at -0.04 and column 1 begins at 0.04.
        const float left = b.column == 1 ? kGap : -1 + kGap;
        const float right = b.column == 0 ? -kGap : 1 - kGap;
        const std::int32_t key = kAuxButtonTag | b.code;
        // Recorded while drawing, because UIT_view_AuxInput recognises a press only by these
        // segment numbers.
        AUXPAD.segments[i] = key;
        AUXPAD.codes[i] = b.code;
        // Deleting the old segment first makes a redraw replace the button instead of adding to
        // it.
        GW_seg_Delete(key);
        GW_seg_Open(key);
        // The filled background goes first, since the frame and the number drawn after it would
        // otherwise be covered.
        GW_draw_SelectPen(UIT_services().penOf(UIT_services().backgroundColour()));
        GW_draw_Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
        GW_draw_SelectPen(UIT_style_InterfacePen(kFrameColour));
        GW_draw_Polyline({{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}});
        GW_draw_SelectPen(UIT_style_InterfacePen(kTextColour));
        GW_draw_Text((left + right) / 2, (top + bottom) / 2, std::to_string(b.code));
        GW_seg_Close();
    }
    return 0;
}

// Returns -1 for an event that is not a press on one of the pad's buttons, and 0 once it has acted
// on one. The 12 bytes demanded are three 4-byte words of the selection.
std::int32_t UIT_view_AuxInput(RawEvent* raw, std::int16_t*) {
    if (!AUXPAD.made || !raw || raw->kind != RAW_DEVICE || (raw->subKind != SUB_PICK && raw->subKind != SUB_KEY) ||
        raw->selectLength < 12)
        return -1;
    // Limits the length to the buffer before counting whole words. A selection of 12 bytes gives 3
    // words, so the window is read from byte 8 and the segment from byte 0; an odd remainder of
    // bytes is dropped.
    const std::int32_t words = std::min(raw->selectLength, kRawSelectBytes) / 4;
    if (le::s32(raw->select + 4 * (words - 1)) != GW_WINDOW_BASE + AUXPAD.id) return -1;
    const std::int32_t segment = le::s32(raw->select);
    const std::int32_t* hit = std::find(AUXPAD.segments, AUXPAD.segments + kAuxButtons, segment);
    // A segment of 0 is refused even if the table holds it, so entries that no draw has filled
    // cannot match.
    if (hit == AUXPAD.segments + kAuxButtons || segment == 0) return -1;
    const std::int32_t code = AUXPAD.codes[hit - AUXPAD.segments];
    if (code == kToggledItem) {
        // This button flips its item instead of choosing it: the present state is read and its
        // opposite set. The value in item is fetched only because the call delivers both.
        std::int32_t item = -1, has8 = 0;
        UIT_smenu_GetSelection(item, has8);
        UIT_smenu_SetItemSelected(has8 ? 0 : 1, kToggledItem);
    } else {
        UIT_smenu_SelectItem(code);
    }
    // Each accepted press ends the pad, the flipping button included.
    UIT_view_HideAux();
    return 0;
}

// Only the three state records go back to their defaults. No object is removed, no listener taken
// off and no segment deleted here.
void UIT_view_Reset() {
    AUXPAD = ScreenMenuPad{};
    OVERVIEW = OverviewState{};
    FRAMEPREVIEW = FramePreviewState{};
}

// --- The overview window ---------------------------------------------------------------

OverviewState OVERVIEW;

namespace {

constexpr float kOverviewPriority = 0.3f;
constexpr float kOverviewHalfSide = 0.6f;
constexpr std::uint8_t kOverviewFrameStyle = 1;
constexpr std::int32_t kOverviewFirstValue = 1;

// Gives null both before the window is made and after its object has gone, so the callers need one
// test: opening creates, scrolling does nothing, and scaling returns -9.
InterfaceObject* Overview() {
    InterfaceObject* rec = nullptr;
    if (OVERVIEW.id < 0 || UIT_obj_Find(OVERVIEW.id, rec) != 0) return nullptr;
    return rec;
}

void SetOverviewVisible(bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(OVERVIEW.id, 1, &a);
}

void SetOverviewTarget(float x, float y) {
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::centre, x, y);
    UIT_obj_SetAttributes(OVERVIEW.id, 1, &a);
}

std::int32_t OverviewPicked(std::int32_t, std::int16_t*, std::int32_t) {
    UIT_view_OverviewPick();
    return 0;
}
std::int32_t OverviewClosed(std::int32_t, std::int16_t*, std::int32_t) { return UIT_view_HideOverview(); }
const PaneMenu kOverviewMenu{0, nullptr, OverviewPicked, OverviewClosed};

}  // namespace

std::int32_t UIT_view_OpenOverview() {
    if (Overview()) {
        SetOverviewVisible(true);
        UIT_obj_Redraw(OVERVIEW.id);
    } else {
        const float h = kOverviewHalfSide;
        ObjectAttribute title;
        title.code = objattr::title;
        title.text = OVERVIEW.word;
        ObjectAttribute menu;
        menu.code = objattr::paneMenu;
        menu.paneMenu = &kOverviewMenu;
        // The first field is a square with sides equal to the bars' visible amount;
        // UIT_view_ScaleOverview replaces it once a factor is known.
        const float side = kOverviewBarVisible;
        const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, -h, -h, h, h),
                                         UIT_obj_AttrFloats(objattr::priority, kOverviewPriority),
                                         UIT_obj_AttrByte(objattr::displayMode, kOverviewFrameStyle),
                                         UIT_obj_AttrByte(objattr::fixedField, 0),
                                         UIT_obj_AttrFloats(objattr::field, side, side),
                                         title,
                                         menu};
        const std::int32_t n = static_cast<std::int32_t>(std::size(attrs));
        // On failure the id is not stored and the redraw setting stays as it was, so a later call
        // tries the creation again.
        if (const std::int32_t e = UIT_obj_Create(OBJ_OVERVIEW, OBJ_ROOT, 0, n, attrs, PANE_TITLE); e != 0) return e;
        UIT_vbar_Attach(OBJ_OVERVIEW, kOverviewBarVisible, kOverviewBarTotal, kOverviewFirstValue,
                        UIT_view_OverviewVScroll, nullptr);
        UIT_sbar_Attach(OBJ_OVERVIEW, kOverviewBarVisible, kOverviewBarTotal, kOverviewFirstValue,
                        UIT_view_OverviewHScroll, nullptr);
        // Set after the bars are attached. On the first opening, a scroll callback arriving before
        // this point finds no window and changes nothing.
        OVERVIEW.id = OBJ_OVERVIEW;
        // The window shows a drawing: on the colour table's background, as the
        // view windows do (the drawing colours are chosen for it).
        if (InterfaceObject* rec = Overview()) {
            const GwKeepWindow keep;
            GW_win_Select(rec->handle);
            const ToolkitServices& s = UIT_services();
            GW_win_SetOptions("background_pen=" + std::to_string(s.penOf(s.backgroundColour())));
        }
        UIT_obj_Redraw(OVERVIEW.id);
    }
    // UIT_view_HideOverview sets this back to 1, so each successful opening needs a matching hide.
    UIT_services().setRedrawOnRequest(0);
    return 0;
}

std::int32_t UIT_view_HideOverview() {
    if (Overview()) {
        SetOverviewVisible(false);
        UIT_obj_MarkActive(0, OVERVIEW.id);
    }
    OVERVIEW.model = 0;
    UIT_services().setRedrawOnRequest(1);
    return 0;
}

// Fits the field to the current factor and returns both bars to the middle. A factor giving a
// zero, negative or non-finite side leaves the old field, but the bars and the centre are still
// reset.
std::int32_t UIT_view_ScaleOverview() {
    if (!Overview()) return -9;
    const float side = OVERVIEW.factor * kOverviewFieldFactor;
    // A factor that measures nothing would give the window no field at all.
    if (side > 0 && std::isfinite(side)) {
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::field, side, side);
        UIT_obj_SetAttributes(OVERVIEW.id, 1, &a);
    }
    UIT_vbar_SetPosition(OVERVIEW.id, kOverviewBarCentre, kOverviewBarVisible, kOverviewBarTotal);
    UIT_sbar_SetPosition(OVERVIEW.id, kOverviewBarCentre, kOverviewBarVisible, kOverviewBarTotal);
    // Centred bars look at the origins.
    SetOverviewTarget(OVERVIEW.hOrigin, OVERVIEW.vOrigin);
    return 0;
}

// Counts downwards: a bar value 2 below the centre gives vOrigin + 2 * vStep, because the top of a
// vertical bar is its smallest value. The horizontal function subtracts the other way round. Each
// keeps the other axis from the record's present target.
std::int32_t UIT_view_OverviewVScroll(std::int32_t, std::int32_t value, std::int32_t) {
    const InterfaceObject* rec = Overview();
    if (!rec) return 0;
    const float y = static_cast<float>(kOverviewBarCentre - value) * OVERVIEW.vStep + OVERVIEW.vOrigin;
    SetOverviewTarget(rec->target[0], y);
    return 0;
}

std::int32_t UIT_view_OverviewHScroll(std::int32_t, std::int32_t value, std::int32_t) {
    const InterfaceObject* rec = Overview();
    if (!rec) return 0;
    const float x = static_cast<float>(value - kOverviewBarCentre) * OVERVIEW.hStep + OVERVIEW.hOrigin;
    SetOverviewTarget(x, rec->target[1]);
    return 0;
}

void UIT_view_OverviewPick() {}

// --- The plot frame preview ------------------------------------------------------------

FramePreviewState FRAMEPREVIEW;

namespace {

// The frame's share of its width and height left free on every side.
constexpr double kPreviewMargin = 0.05;
// The marker's size per unit of the fitted zoom.
constexpr float kPreviewMarkerSize = 4.0f;
constexpr int kPreviewFrameColour = 11;

// A plotter name of blanks (or nothing) stands for a frame of the record's own size.
bool OwnSizeName(const char (&name)[kPreviewPlotterNameChars]) {
    return std::all_of(name, name + kPreviewPlotterNameChars, [](char c) { return c == ' ' || c == '\0'; });
}

// a / b when that is a positive finite number, else 1: a unit or scale of 0
// (or a damaged one) must neither divide by zero nor turn the frame inside out.
double SafeRatio(double a, double b) {
    const double q = b != 0 ? a / b : 0;
    // The comparison is false for NaN, so that gives 1 as well, as do negative and infinite
    // quotients.
    return q > 0 && std::isfinite(q) ? q : 1.0;
}

// The order of the corners matters: 0 and 2 lie opposite each other, which
// UIT_view_DrawPreviewFrame uses to find the centre, and neighbours are joined by Outline.
void Corners(double x, double y, double c, double s, double u0, double u1, double v0, double v1, float out[8]) {
    // Local (u, v) along the frame's turned x and y axes from the reference corner.
    const double uv[4][2] = {{u1, v0}, {u0, v0}, {u0, v1}, {u1, v1}};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<float>(x + uv[i][0] * c - uv[i][1] * s);
        out[2 * i + 1] = static_cast<float>(y + uv[i][0] * s + uv[i][1] * c);
    }
}

void Outline(const float corners[8]) {
    std::vector<GwPoint> points;
    // The fifth point wraps round to corner 0 and closes the outline.
    for (int i = 0; i <= 4; ++i) points.push_back({corners[2 * (i % 4)], corners[2 * (i % 4) + 1]});
    GW_draw_Polyline(points);
}

}  // namespace

// Fills corners and their upright bounding box (x min, y min, x max, y max). The angle, in
// radians, is separate from r.angle so that the frame can also be measured unturned. The printable
// area uses FRAMEPREVIEW.frameScale, which must be set beforehand.
void UIT_view_PreviewFrame(const PreviewFrameRecord& r, std::int32_t printable, const PreviewPlotter* plotter,
                           float angle, float corners[8], float box[4]) {
    const double c = std::cos(angle), s = std::sin(angle);
    if (printable && plotter) {
        const double f = FRAMEPREVIEW.frameScale;
        Corners(r.x, r.y, c, s, plotter->xMin * f, plotter->xMax * f, plotter->yMin * f, plotter->yMax * f, corners);
    } else {
        // The reference corner is the lower right one. With x 10, y 20, width 4, height 3 and no
        // turn, the corners are (10, 20), (6, 20), (6, 23) and (10, 23).
        Corners(r.x, r.y, c, s, -double{r.width}, 0, 0, r.height, corners);
    }
    box[0] = box[2] = corners[0];
    box[1] = box[3] = corners[1];
    for (int i = 1; i < 4; ++i) {
        box[0] = std::min(box[0], corners[2 * i]);
        box[2] = std::max(box[2], corners[2 * i]);
        box[1] = std::min(box[1], corners[2 * i + 1]);
        box[3] = std::max(box[3], corners[2 * i + 1]);
    }
}

std::int32_t UIT_view_DrawPreviewFrame(const PreviewFrameRecord& r, std::int32_t printable,
                                       const PreviewPlotter* plotter, float size, float& x, float& y) {
    float corners[8], box[4];
    UIT_view_PreviewFrame(r, 0, nullptr, r.angle, corners, box);
    GW_draw_SelectPen(UIT_style_InterfacePen(kPreviewFrameColour));
    Outline(corners);
    // The centre: halfway along the diagonal from the reference corner.
    x = 0.5f * (corners[0] + corners[4]);
    y = 0.5f * (corners[1] + corners[5]);
    // The sign of the size is ignored, and a non-finite size shrinks the cross to a point instead
    // of spoiling its coordinates.
    const float m = std::isfinite(size) ? std::fabs(size) : 0;
    GW_draw_Polyline({{r.x - m, r.y}, {r.x + m, r.y}});
    GW_draw_Polyline({{r.x, r.y - m}, {r.x, r.y + m}});
    if (printable && plotter) {
        UIT_view_PreviewFrame(r, 1, plotter, r.angle, corners, box);
        Outline(corners);
    }
    return 0;
}

std::int32_t UIT_view_OpenPreview(PreviewFrameRecord& r, std::int32_t mode) {
    // Only mode 1 lets input end the preview. The flag prevents a second registration when a
    // preview is opened again before it is closed.
    if (mode == 1 && !FRAMEPREVIEW.handler) {
        UIT_services().addHandler(3, 0, UIT_view_PreviewInput);
        FRAMEPREVIEW.handler = 1;
    }
    // Set back to neutral each time, so that values from an earlier plotter cannot affect a frame
    // of its own size.
    FRAMEPREVIEW.frameScale = 1;
    FRAMEPREVIEW.printable = 0;
    double extra = 1;
    PreviewPlotter plotter;
    bool catalogued = false;
    if (!OwnSizeName(r.plotterName)) {
        // One place longer than the field, so a name that fills it still ends in a zero. Trailing
        // blanks are then cut: a field holding "A1" and blanks is looked up as "A1", while blanks
        // inside a name remain.
        char name[kPreviewPlotterNameChars + 1] = {};
        std::copy(r.plotterName, r.plotterName + kPreviewPlotterNameChars, name);
        for (int i = kPreviewPlotterNameChars - 1; i >= 0 && (name[i] == ' ' || name[i] == '\0'); --i) name[i] = '\0';
        if (UIT_services().findPlotter(name, r.plotter, plotter) == 0) {
            catalogued = true;
            // Converts plotter measures to drawing units: a drawing unit of 1 and a plotter unit
            // of 10 give 0.1, so a width of 840 becomes 84. The caller's record is overwritten
            // with the result; a name not found leaves its size alone.
            const double f = SafeRatio(UIT_services().drawingUnit(), plotter.unit);
            FRAMEPREVIEW.frameScale = static_cast<float>(f);
            r.width = static_cast<float>(plotter.width * f);
            r.height = static_cast<float>(plotter.height * f);
            // A 0 in the record is what turns the printable area on, and the plotter must have
            // margins too. Only then does the record's scale count: 0.5 doubles the zoom and the
            // marker.
            if (r.printable == 0 && plotter.hasMargins) {
                FRAMEPREVIEW.printable = 1;
                extra = SafeRatio(1.0, r.scale);
            }
        }
    }
    std::int32_t window = -1;
    InterfaceObject* rec = nullptr;
    // Without a usable current window nothing is drawn, though the record may already have taken
    // the plotter's size.
    if (UIT_smenu_GetCurrentButton(window) != 0 || window < 0 || UIT_obj_Find(window, rec) != 0 || !rec) return -1;
    double w = 0, h = 0, zoom = 0, centre[2] = {0, 0};
    MS_view_GetWindowScale(w, h, zoom, centre);
    // The frame upright, grown by a share of its sides, sets the zoom.
    float corners[8], box[4];
    // Measured at angle 0 because the view is later turned by -r.angle, which shows the frame
    // upright.
    UIT_view_PreviewFrame(r, 0, nullptr, 0, corners, box);
    // A frame 4 wide gets 0.2 on each side and is fitted as 4.4.
    const double mx = (double{box[2]} - box[0]) * kPreviewMargin, my = (double{box[3]} - box[1]) * kPreviewMargin;
    const float grown[4] = {static_cast<float>(box[0] - mx), static_cast<float>(box[1] - my),
                            static_cast<float>(box[2] + mx), static_cast<float>(box[3] + my)};
    // Starts from the window's own zoom when that is usable, else from 1; the result of the fit is
    // tested again afterwards, since it goes into the view and the marker size.
    double fitted = zoom > 0 && std::isfinite(zoom) ? zoom : 1.0;
    MS_view_FitScale(grown, w, h, fitted);
    if (!(fitted > 0) || !std::isfinite(fitted)) fitted = 1.0;

    const GwKeepWindow keep;
    GW_win_Select(rec->handle);
    GW_seg_Delete(kPreviewSegment);
    GW_seg_Open(kPreviewSegment);
    float cx = 0, cy = 0;
    UIT_view_DrawPreviewFrame(r, FRAMEPREVIEW.printable, catalogued ? &plotter : nullptr,
                              static_cast<float>(fitted * extra) * kPreviewMarkerSize, cx, cy);
    GW_seg_Close();
    // A nonzero segment marks the preview as open for UIT_view_PreviewInput and
    // UIT_view_ClosePreview, and the window tells the latter where to delete it.
    FRAMEPREVIEW.segment = kPreviewSegment;
    FRAMEPREVIEW.window = window;
    // Applied after drawing because the centre comes out of the draw call. The 3 below must match
    // the number of entries.
    const ObjectAttribute view[] = {UIT_obj_AttrFloats(objattr::zoom, static_cast<float>(fitted * extra)),
                                    UIT_obj_AttrFloats(objattr::centre, cx, cy),
                                    UIT_obj_AttrFloats(objattr::rotation, -r.angle)};
    const std::int32_t result = UIT_obj_SetAttributes(window, 3, view);
    GW_draw_Update();
    return result;
}

// A locator press, or a locator move whose value is 1, leaves the preview standing; any other
// event closes it. The result is 0 in every case.
std::int32_t UIT_view_PreviewInput(RawEvent* raw, std::int16_t*) {
    if (!FRAMEPREVIEW.segment || !raw) return 0;
    if (raw->kind == RAW_DEVICE && (raw->subKind == SUB_LOC_PRESS || (raw->subKind == SUB_LOC_MOVE && raw->value == 1)))
        return 0;
    UIT_view_ClosePreview();
    return 0;
}

// Can be called with nothing open, and is also called from the very handler it removes. The
// handler goes first, even when no segment was drawn. If the window has disappeared, only the
// state is cleared.
std::int32_t UIT_view_ClosePreview() {
    if (FRAMEPREVIEW.handler) {
        UIT_services().removeHandler(UIT_view_PreviewInput);
        FRAMEPREVIEW.handler = 0;
    }
    if (!FRAMEPREVIEW.segment) return 0;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(FRAMEPREVIEW.window, rec) == 0 && rec) {
        const GwKeepWindow keep;
        GW_win_Select(rec->handle);
        // The window's background is the colour table's again.
        const ToolkitServices& s = UIT_services();
        const std::int32_t pen = s.penOf(s.backgroundColour());
        // A negative pen leaves the background option untouched.
        if (pen >= 0) GW_win_SetOptions("background_pen=" + std::to_string(pen));
        GW_seg_Delete(FRAMEPREVIEW.segment);
        GW_draw_Update();
    }
    FRAMEPREVIEW.segment = 0;
    FRAMEPREVIEW.window = -1;
    return 0;
}
