// The display control (commands/edit/view_ctl.h): the mode menu and its
// workers, the window and element zooms with their way back, the stored
// views of a model.
#include "commands/edit/view_ctl.h"

#include <algorithm>
#include <cctype>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "commands/edit/vis.h"
#include "common/le.h"
#include "common/event.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/seg.h"
#include "display/view.h"
#include "display/view_scale.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/model.h"
#include "session/num.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/mat.h"
#include "store/drawing.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/rec.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"
#include "toolkit/echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "toolkit/view.h"

// Runs the display control command: a loop looks at a menu group and row, starts the worker for
// them, and the worker waits for input and changes the current window's centre, scale or angle.
// DISPCTL ties the parts together. A worker that receives a menu key stores it there with StoreKey
// and hands back EV_FKEY, and the loop then acts on the new group and row; EV_COMMAND ends the
// command. Window properties are read from the toolkit when needed, while the two zooms keep the
// view they replace, so that an empty input can bring it back.
DisplayControlState DISPCTL;

// Also forgets the views to go back to, the fixed zoom and the reference drawing's row; a loaded
// reference model is not deleted by this.
void EDT_view_ResetDisplayControl() { DISPCTL = DisplayControlState{}; }

namespace {

using edtcurve::Wait;

// Common messages of the display control.
constexpr std::int16_t kMsgTitle = 129;
constexpr std::int16_t kMenuModes = 201, kMenuViews = 202;
constexpr std::int16_t kMsgUsage = 201;
constexpr std::int16_t kMsgScalePrompt = 205, kMsgScaleByLocator = 206;
constexpr std::int16_t kMsgRotatePrompt = 207, kMsgAngle = 208;
constexpr std::int16_t kMsgWindowPrompt = 209, kMsgWindowBackPrompt = 210;
constexpr std::int16_t kMsgCentrePrompt = 211, kMsgCentreSnapped = 212;
constexpr std::int16_t kMsgWindowCorner = 213, kMsgWindowDrag = 214;
constexpr std::int16_t kMsgStorePrompt = 222, kMsgNoSuchView = 223, kMsgViewStored = 224;
constexpr std::int16_t kMsgNoViewSlots = 231;
constexpr std::int16_t kMsgNoStoredView = 218;
constexpr std::int16_t kMsgNothingSelected = 343;
constexpr std::int16_t kMsgZoomPrompt = 358, kMsgZoomBackPrompt = 359;
constexpr std::int16_t kMsgFixedZoomPrompt = 360, kMsgFixedZoom = 361, kMsgFitted = 362;
constexpr std::int16_t kMsgNoSuchContainer = 363, kMsgContainerPrompt = 365;
constexpr std::int16_t kMsgModeRefused = 217;
constexpr std::int16_t kMsgReferencePrompt = 226, kMsgReferenceLoadedPrompt = 227, kMsgReferenceName = 228,
                       kMsgNoDrawingChosen = 229, kMsgIdentifierRefused = 234;
constexpr std::int16_t kMsgPlacementScale = 134, kMsgRecording = 313, kMsgStoreFull = 258;
// The container information shown while a library routine runs.
constexpr std::int16_t kMsgLibraryContainer = 112, kMsgContainerName = 133, kMsgSubContainerOpen = 138;
constexpr std::uint16_t kMaskNoData = 0x0800;
// A one-character container name is completed with a blank.
constexpr char kNameFill = ' ';

// The menus' lines: the modes on line 1, the stored views on line 4.

// Mode 2's rescaling by the locator's second data value d: at most
// kShrinkUpTo the scale is divided by (kShrinkBase - d), above kGrowFrom
// multiplied by (d + kGrowBase).
constexpr double kShrinkUpTo = 1.0, kShrinkBase = 3.0, kGrowFrom = 1.0, kGrowBase = 0.0;
// The margin of the fits: this fraction of the box's smaller side.
constexpr double kMargin = kFitMarginFraction;

// In these masks class n is bit 15 - n: class 1 is 0x4000 and class 6 is 0x0200.
constexpr std::uint16_t kMaskModes = 0x7E00;   // classes 1..6
constexpr std::uint16_t kMaskFixed = 0x1E00;   // classes 3..6
constexpr std::uint16_t kMaskKeys = 0x0600;    // classes 5, 6
constexpr std::uint16_t kMaskFit = 0x5E00;     // classes 1, 3, 4, 5, 6

// Must run before a worker returns EV_FKEY, because the loops dispatch on DISPCTL and the event
// itself does not say which key was pressed.
void StoreKey() {
    std::int16_t group = 0, number = 0;
    edtcurve::LastKey(group, number);
    DISPCTL.menu = group;
    DISPCTL.row = number;
}

void ShowPlacementScale(float scale) {
    const double value = scale;
    MS_msg_ShowMessageReals(kMsgPlacementScale, 1, &value);
}

void ShowUsage() {
    std::int32_t usage[2] = {0, 0};
    MS_heap_GetUsage(usage);
    MS_msg_ShowMessageValues(kMsgUsage, 2, usage);
}

// The window keeps its rotation with the opposite sign: a window angle of -0.5 reads as 0.5 here.
// An angle in this sense has to be negated again before EDT_view_SetAngle, as EDT_view_RotateMode
// does.
double AngleOf(const WindowView& w) { return -w.angle; }

// The locator's point as the centre candidate: for a line the midpoint of
// its part inside the window, for any other pick the located position.
bool CentreCandidate(double out[2]) {
    const edtcurve::Located l = edtcurve::Locate();
    out[0] = l.at[0];
    out[1] = l.at[1];
    if (l.h.number != 0 && l.type == etype::line) {
        float p0[2] = {}, p1[2] = {};
        // Starting at 1 keeps the located position unless the visible part is reported as found;
        // ends (0, 0) and (10, 4) then give (5, 2).
        Status st = 1;
        EDT_geom_ElementVisible(l.h, p0, p1, st);
        if (st == 0) {
            out[0] = (double{p0[0]} + p1[0]) / 2.0;
            out[1] = (double{p0[1]} + p1[1]) / 2.0;
        }
    }
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

// The locator position snapped to the grid.
void SnappedPosition(double out[2]) {
    // Reads the locator's event, so it is called only after a wait has returned EV_PICK.
    std::int32_t window = 0;
    float pos[3] = {}, data[3] = {};
    UIT_loc_GetEvent(window, pos, data);
    float p[2] = {pos[0], pos[1]};
    MS_grid_SnapLocatorPoint(p);
    out[0] = p[0];
    out[1] = p[1];
}

void Centre(const double c[2]) {
    // A centre that is not finite is dropped here, so callers may pass a computed point untested.
    if (!std::isfinite(c[0]) || !std::isfinite(c[1])) return;
    const float p[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
    DSP_view_SetCentre(p);
}

// Grows the box by the margin of its smaller side (shrinks a box whose
// corners are out of order).
void Grow(float box[4]) {
    // The margin comes from the smaller side, so a box with no width or no height has margin 0 and
    // keeps its corners.
    const float m = static_cast<float>(std::min(std::fabs(box[2] - box[0]), std::fabs(box[3] - box[1])) * kMargin);
    if (box[2] > box[0] && box[3] > box[1]) {
        box[0] -= m, box[1] -= m, box[2] += m, box[3] += m;
    } else {
        box[0] += m, box[1] += m, box[2] -= m, box[3] -= m;
    }
}

// The window's rotation as a 4 x 4 transform (the store's matrices):
// identity but its rotation part.
void RotationFrame(double a, float m[16]) {
    MS_mat_SetIdentity(m);
    // ZoomToRotatedBox turns a midpoint back with the same angle, so a change of sign here has to
    // be made there too.
    m[0] = static_cast<float>(std::cos(a));
    m[1] = static_cast<float>(std::sin(a));
    m[4] = static_cast<float>(-std::sin(a));
    m[5] = static_cast<float>(std::cos(a));
}

// Zooms to a box taken in the frame rotated by the window's angle; fixed
// uses the fixed zoom scale when one is set.
void ZoomToRotatedBox(float box[4], const WindowView& w, bool fixed = true) {
    Grow(box);
    const double a = AngleOf(w);
    // The box was measured in the rotated frame but the centre is set in model coordinates: with a
    // = pi/2 the midpoint (2, 5) becomes the centre (5, -2).
    const double mx = (double{box[0]} + box[2]) / 2.0, my = (double{box[1]} + box[3]) / 2.0;
    // The midpoint rotated back into the model's frame.
    const double c[2] = {mx * std::cos(a) + my * std::sin(a), -mx * std::sin(a) + my * std::cos(a)};
    // EDT_view_FitBox multiplies the scale it is given, so it has to start from the present one.
    double scale = w.scale;
    // A positive fixed zoom wins, and the box then supplies only its midpoint.
    if (fixed && DISPCTL.fixedZoom > 0) scale = DISPCTL.fixedZoom;
    else EDT_view_FitBox(box, w.size[0] * w.scale, w.size[1] * w.scale, scale);
    EDT_view_SetView(c, scale);
}

// A container's box always fits the window.
void FitRotatedBox(float box[4], const WindowView& w) { ZoomToRotatedBox(box, w, false); }

}  // namespace

// --- Stored views --------------------------------------------------------------

bool EDT_view_ReadSlot(const std::uint32_t words[kViewSlotDwords], int n, StoredView& out) {
    // The result is reset first and filled only after the tests, so a refused slot leaves the
    // default view and not a half-read one.
    out = StoredView{};
    if (n < 1 || n > kViewSlotCount) return false;
    // Slots count from 1 and take four words each: slot 3 is words 8 to 11.
    const std::uint32_t* s = words + 4 * (n - 1);
    float v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = std::bit_cast<float>(s[i]);
        if (!std::isfinite(v[i])) return false;
    }
    // A slot of zero words, such as one that a short record does not reach, is refused here
    // because its scale is 0.
    if (!(v[3] > 0.0f)) return false;
    out.centre[0] = v[0];
    out.centre[1] = v[1];
    out.angle = v[2];
    out.scale = v[3];
    return true;
}

void EDT_view_WriteSlot(std::uint32_t words[kViewSlotDwords], int n, const StoredView& v) {
    if (n < 1 || n > kViewSlotCount) return;
    std::uint32_t* s = words + 4 * (n - 1);
    // The order centre x, centre y, angle, scale must stay the one EDT_view_ReadSlot uses; the
    // reals are stored as raw bits.
    s[0] = std::bit_cast<std::uint32_t>(v.centre[0]);
    s[1] = std::bit_cast<std::uint32_t>(v.centre[1]);
    s[2] = std::bit_cast<std::uint32_t>(v.angle);
    s[3] = std::bit_cast<std::uint32_t>(v.scale);
}

// --- The window ----------------------------------------------------------------

bool EDT_view_ReadWindow(WindowView& v) {
    // Cleared before the window is asked for: on failure v holds its defaults, and several mode
    // workers carry on with them without looking at the return value.
    v = WindowView{};
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return false;
    ObjectAttribute a[4] = {UIT_obj_AttrFloats(objattr::centre, 0), UIT_obj_AttrFloats(objattr::zoom, 0),
                            UIT_obj_AttrFloats(objattr::rotation, 0), UIT_obj_AttrFloats(objattr::field, 0)};
    if (UIT_obj_GetAttributes(id, 4, a) != 0) return false;
    v.id = id;
    v.centre[0] = UIT_obj_AttrFloat(a[0], 0);
    v.centre[1] = UIT_obj_AttrFloat(a[0], 1);
    v.scale = UIT_obj_AttrFloat(a[1], 0);
    v.angle = UIT_obj_AttrFloat(a[2], 0);
    v.size[0] = UIT_obj_AttrFloat(a[3], 0);
    v.size[1] = UIT_obj_AttrFloat(a[3], 1);
    return true;
}

void EDT_view_SetView(const double centre[2], double scale) {
    // The two values are judged apart: an unusable centre does not stop a good scale from being
    // set, nor the other way round.
    Centre(centre);
    if (std::isfinite(scale) && scale > 0) DSP_view_SetScale(scale);
}

void EDT_view_SetAngle(double angle) {
    std::int32_t id = 0;
    if (!std::isfinite(angle) || UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    // The angle is taken in the window's own sign, the negative of what AngleOf returns.
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rotation, static_cast<float>(angle));
    UIT_obj_SetAttributes(id, 1, &a);
}

void EDT_view_SwapView(DispView& saved) {
    WindowView w;
    if (!saved.valid || !EDT_view_ReadWindow(w)) return;
    // The present view is captured before it changes and then becomes the saved one, so repeated
    // swaps go to and fro between two views. The window's angle is not part of the pair.
    const DispView now{{w.centre[0], w.centre[1]}, w.scale, true};
    EDT_view_SetView(saved.centre, saved.scale);
    saved = now;
}

void EDT_view_FitBox(const float box[4], double width, double height, double& scale) {
    const double w = double{box[2]} - box[0], h = double{box[3]} - box[1];
    const double m = std::min(std::fabs(w), std::fabs(h)) * kMargin;
    bool fitted = false;
    if (box[0] < box[2] && box[1] < box[3]) {
        fitted = box[0] + m < box[2] - m || box[3] - m > box[1] + m;
    } else if (box[0] == box[2] && box[1] == box[3]) {
        // A single point has no size to fit, so the scale becomes 1.0 below.
        fitted = false;
    } else {
        // A level line such as 0, 5, 10, 5 comes here: its margin is 0 and the second test reads 5
        // >= 5, so it is fitted by its width alone.
        fitted = box[0] - m >= box[2] + m || box[1] - m >= box[3] + m;
    }
    // The negated comparisons refuse a NaN side as well as zero and negative ones.
    if (!fitted || !(width > 0) || !(height > 0)) {
        scale = 1.0;
        return;
    }
    // The side that needs more room decides. A box of 20 by 20 in an area of 100 by 50 gives
    // max(0.2, 0.4) = 0.4, so a scale of 2 becomes 0.8.
    const double f = std::max(std::fabs(w) / width, std::fabs(h) / height);
    if (std::isfinite(f) && f > 0) scale *= f;
    else scale = 1.0;
}

bool EDT_view_WindowZoomOf(const float box[4], const double size[2], double s, double centre[2], double& scale) {
    // The window's size times its scale is the part of the model it shows, in model units.
    const double a = size[0] * s, b = size[1] * s;
    if (!(a > 0) || !(b > 0)) return false;
    // For a size of 10 by 5 at scale 2 the window shows 20 by 10; a box of 5 by 4 gives max(0.25,
    // 0.4) = 0.4 and the new scale 0.8, at which the height shown is 5 * 0.8 = 4.
    const double f = std::max((double{box[2]} - box[0]) / a, (double{box[3]} - box[1]) / b);
    const double next = s * f;
    // A box without extent gives a factor of 0 and ends here, before the caller's centre and scale
    // are touched.
    if (!std::isfinite(next) || !(next > 0)) return false;
    centre[0] = (double{box[0]} + box[2]) / 2.0;
    centre[1] = (double{box[1]} + box[3]) / 2.0;
    scale = next;
    return true;
}

// --- Typed values and the origin -----------------------------------------------

std::int16_t EDT_view_TypedView() {
    std::int16_t count = 0, end = 0;
    float v[3] = {0, 0, 0};
    SES_num_ReadReals(3, count, v, end);
    // A return of 1 means nothing was changed; the scale and window modes then prompt again.
    if (end != 0 || count < 1) return 1;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return 1;
    WindowView w;
    EDT_view_ReadWindow(w);
    // One value is a scale, two are a centre, and three are both: 10, 20, 0.5 centres on (10, 20)
    // at scale 0.5.
    if (count == 1) {
        if (!(v[0] > 0)) return 1;
        DSP_view_SetScale(v[0]);
        return 0;
    }
    const double c[2] = {v[0], v[1]};
    Centre(c);
    // A third value of 0 or less is passed over, while the centre before it still counts.
    if (count >= 3 && v[2] > 0) DSP_view_SetScale(v[2]);
    return 0;
}

void EDT_view_CentreOnOrigin() {
    std::int16_t isSub = 0;
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    // Inside an open sub-container the placement's shift is not used and the view goes to (0, 0).
    const double c[2] = {isSub ? 0.0 : double{pl[0]}, isSub ? 0.0 : double{pl[1]}};
    Centre(c);
}

// --- The mode workers ------------------------------------------------------------

void EDT_view_CentreMode(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgCentrePrompt);
    event = Wait(kMaskModes);
    SES_msg_ClearLine(3);
    double c[2] = {0, 0};
    switch (event) {
    case EV_LOCATOR:
        if (CentreCandidate(c)) Centre(c);
        break;
    case EV_PICK:
        SnappedPosition(c);
        SES_msg_Show(kMsgCentreSnapped);
        Centre(c);
        break;
    // The status is not needed: a refused text leaves the view alone, and EDT_view_ModeMenu starts
    // this worker again.
    case EV_TEXT: EDT_view_TypedView(); break;
    case EV_NODATA: EDT_view_CentreOnOrigin(); break;
    case EV_FKEY: StoreKey(); break;
    default: break;
    }
}

void EDT_view_ScaleMode(std::int16_t& event) {
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgScalePrompt);
        event = Wait(kMaskModes);
        SES_msg_ClearLine(3);
        double c[2] = {0, 0};
        WindowView w;
        // Read after the wait, so that the scale changed below is the one in force when the input
        // arrived.
        EDT_view_ReadWindow(w);
        switch (event) {
        case EV_LOCATOR:
            if (CentreCandidate(c)) Centre(c);
            return;
        case EV_PICK: {
            SES_msg_Show(kMsgScaleByLocator);
            std::int32_t window = 0;
            float pos[3] = {}, data[3] = {};
            UIT_loc_GetEvent(window, pos, data);
            const double d = data[1];
            double s = w.scale;
            // Small values divide and larger ones multiply. From s = 12, d = 0 gives 4, d = 1
            // gives 6 and d = 2 gives 24; a negative d fits neither branch and sets the present
            // scale again.
            if (d >= 0 && d <= kShrinkUpTo) s = s / (kShrinkBase - d);
            else if (d > kGrowFrom) s = (d + kGrowBase) * s;
            DSP_view_SetScale(s);
            return;
        }
        case EV_TEXT:
            // Unusable text asks again within this mode instead of returning to the menu.
            if (EDT_view_TypedView() == 1) continue;
            return;
        case EV_NODATA: DSP_view_SetScale(1.0); return;
        case EV_FKEY: StoreKey(); return;
        default: return;
        }
    }
}

void EDT_view_WindowMode(std::int16_t& event) {
    for (;;) {
        WindowView w;
        EDT_view_ReadWindow(w);
        // The saved view is offered only in the window it was taken from. The answer is kept in a
        // local because the saved view may be dropped before it is used.
        const bool back = DISPCTL.window.valid && DISPCTL.windowId == w.id;
        SES_msg_ClearLine(2);
        SES_msg_Show(back ? kMsgWindowBackPrompt : kMsgWindowPrompt);
        event = Wait(kMaskModes);
        SES_msg_ClearLine(3);
        // Only an empty input can go back, so each other event drops the saved view, including
        // typed text that is then refused.
        if (event != EV_NODATA) DISPCTL.window.valid = false;
        double c[2] = {0, 0};
        switch (event) {
        case EV_LOCATOR:
            if (CentreCandidate(c)) Centre(c);
            return;
        case EV_PICK: {
            SnappedPosition(c);
            SES_msg_Show(kMsgWindowCorner);
            SES_msg_Show(kMsgWindowDrag);
            const float at[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
            float box[4] = {};
            if (UIT_area_EchoAtPoint(w.id, at, box) != 0) return;  // the drag failed: the view stays
            // Saves the present view before changing it, which is what makes the next empty input
            // a way back.
            EDT_view_ZoomWindow(box);
            return;
        }
        case EV_TEXT:
            if (EDT_view_TypedView() == 1) continue;
            return;
        case EV_NODATA:
            // The swap leaves the saved view valid, so further empty inputs alternate between the
            // two views.
            if (back) EDT_view_SwapView(DISPCTL.window);
            else DSP_view_SetScale(1.0);
            return;
        case EV_FKEY: StoreKey(); return;
        default: return;
        }
    }
}

void EDT_view_ZoomWindow(const float box[4]) {
    WindowView w;
    if (!EDT_view_ReadWindow(w)) return;
    double c[2] = {0, 0}, scale = 1.0;
    if (!EDT_view_WindowZoomOf(box, w.size, w.scale, c, scale)) return;
    // Recorded only once the new zoom is known to be usable, so a refused box does not replace the
    // saved view.
    DISPCTL.window = DispView{{w.centre[0], w.centre[1]}, w.scale, true};
    DISPCTL.windowId = w.id;
    EDT_view_SetView(c, scale);
}

void EDT_view_ZoomToElement(const ElementHandle& h) {
    WindowView w;
    if (!EDT_view_ReadWindow(w)) return;
    float m[16];
    // Measuring in the window's rotated frame gives a box whose sides run parallel to the
    // window's, which is what the fit compares.
    RotationFrame(AngleOf(w), m);
    ExtentBox eb;
    ExtentWalker walker;
    walker.modelRow = static_cast<std::int16_t>(h.model);
    DSP_ext_AddElement(walker, m, h, eb);
    if (eb.xmin > eb.xmax || eb.ymin > eb.ymax) return;  // nothing to show
    float box[4] = {eb.xmin, eb.ymin, eb.xmax, eb.ymax};
    // Taken from w, read before the change, so that an empty input in the zoom mode can swap back.
    DISPCTL.previous = DispView{{w.centre[0], w.centre[1]}, w.scale, true};
    ZoomToRotatedBox(box, w);
}

void EDT_view_ZoomElementMode(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_Show(DISPCTL.previous.valid ? kMsgZoomBackPrompt : kMsgZoomPrompt);
    event = Wait(kMaskModes);
    SES_msg_ClearLine(3);
    // An empty input needs the saved view below, and a key or a command changes no view, so these
    // three leave it in place.
    if (event != EV_NODATA && event != EV_FKEY && event != EV_COMMAND) DISPCTL.previous.valid = false;
    switch (event) {
    case EV_LOCATOR: {
        const edtcurve::Located l = edtcurve::Locate();
        if (l.h.number != 0) EDT_view_ZoomToElement(l.h);
        return;
    }
    case EV_PICK: {
        WindowView w;
        EDT_view_ReadWindow(w);
        DISPCTL.previous = DispView{{w.centre[0], w.centre[1]}, w.scale, true};
        double c[2] = {0, 0};
        SnappedPosition(c);
        // A bare position has no size to fit, so without a fixed zoom it is shown at scale 1.0.
        EDT_view_SetView(c, DISPCTL.fixedZoom > 0 ? DISPCTL.fixedZoom : 1.0);
        return;
    }
    case EV_TEXT: EDT_view_TypedView(); return;
    case EV_NODATA:
        // With no view to return to, the empty input opens the fixed zoom prompt instead. That
        // prompt overwrites event, so a key pressed there still reaches the mode menu.
        if (DISPCTL.previous.valid) EDT_view_SwapView(DISPCTL.previous);
        else EDT_view_SetFixedZoom(event);
        return;
    case EV_FKEY: StoreKey(); return;
    default: return;
    }
}

void EDT_view_SetFixedZoom(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    // Called before the prompt and again after a change, so the operator sees the setting that now
    // holds.
    const auto show = [] {
        if (DISPCTL.fixedZoom > 0) edtcurve::ShowReal(kMsgFixedZoom, DISPCTL.fixedZoom);
        else SES_msg_Show(kMsgFitted);
    };
    show();
    SES_msg_Show(kMsgFixedZoomPrompt);
    event = Wait(kMaskFixed);
    if (event == EV_NODATA) {
        // A fixed zoom that is not positive means none: element zooms then fit the element's box.
        DISPCTL.fixedZoom = -1.0;
    } else if (event == EV_TEXT) {
        double v = 0;
        // Text that is not a number leaves the setting as it was; a typed 0 or negative number
        // switches the fixed zoom off.
        if (edtcurve::ReadReal(v)) DISPCTL.fixedZoom = v > 0 ? v : -1.0;
    } else {
        if (event == EV_FKEY) StoreKey();
        return;
    }
    show();
}

void EDT_view_RotateMode(std::int16_t& event) {
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_Show(kMsgRotatePrompt);
        event = Wait(kMaskModes);
        SES_msg_ClearLine(3);
        WindowView w;
        EDT_view_ReadWindow(w);
        double angle = AngleOf(w);
        switch (event) {
        case EV_LOCATOR: {
            const edtcurve::Located l = edtcurve::Locate();
            angle = EDT_view_RotateByPick(l.h, l.type, l.at);
            break;
        }
        case EV_PICK: {
            double p[2] = {0, 0};
            SnappedPosition(p);
            // The direction runs from the window's centre to the snapped position: a position
            // straight above the centre gives pi/2.
            angle = std::atan2(p[1] - w.centre[1], p[0] - w.centre[0]);
            break;
        }
        case EV_TEXT: {
            double degrees = 0;
            if (!edtcurve::ReadReal(degrees)) continue;
            angle = degrees * std::numbers::pi / 180.0;
            edtcurve::ShowReal(kMsgAngle, degrees);
            break;
        }
        case EV_NODATA: {
            std::int16_t isSub = 0;
            float pl[5] = {0, 0, 1, 0, 1};
            MS_cont_GetPlacement(isSub, pl);
            // The placement holds the cosine in [2] and the sine in [3], so 0 and 1 give pi/2; in
            // an open sub-container the angle is 0.
            angle = isSub ? 0.0 : std::atan2(double{pl[3]}, double{pl[2]});
            break;
        }
        case EV_FKEY: StoreKey(); return;
        default: DSP_view_ShowScale(); return;
        }
        // Turned to the window's own sign, the reverse of AngleOf: a chosen angle of 0.5 is stored
        // as -0.5.
        if (std::isfinite(angle)) EDT_view_SetAngle(-angle);
        DSP_view_ShowScale();
        return;
    }
}

double EDT_view_RotateByPick(const ElementHandle& h, std::int16_t type, const float at[2]) {
    // The quarters of a line's direction and the quarter turn of a second pick.
    constexpr double kPi = std::numbers::pi;
    constexpr double t1 = kPi / 2, t2 = -kPi, t3 = -kPi / 2, t4 = kPi / 2;
    WindowView w;
    EDT_view_ReadWindow(w);
    const double c = w.angle;
    // A pick made in another window must not count as the first of two picks of the same element.
    if (w.id != DISPCTL.rotateWindow) DISPCTL.rotateElement = 0;
    DISPCTL.rotateWindow = w.id;
    // Worked out before the remembered number is overwritten; number 0, a pick that met no
    // element, is never a repeat.
    const bool again = h.number != 0 && h.number == DISPCTL.rotateElement;
    DISPCTL.rotateElement = h.number;
    double dir[2] = {0, 0};
    if (type == etype::line && edtcurve::LineDirection(h, dir)) {
        float p0[2] = {}, p1[2] = {};
        Status st = 1;
        EDT_geom_ElementVisible(h, p0, p1, st);
        // A picked line does more than give an angle: the view's centre also moves to the middle
        // of the line's visible part.
        if (st == 0) {
            const double mid[2] = {(double{p0[0]} + p1[0]) / 2.0, (double{p0[1]} + p1[1]) / 2.0};
            if (mid[0] != w.centre[0] || mid[1] != w.centre[1]) Centre(mid);
        }
        std::uint32_t raw[2] = {};
        MS_elem_ReadData(h, 2, 0, raw);
        // The signs of the line's first two data words decide whether its direction is used as it
        // is or reversed.
        const bool bothNegative = std::bit_cast<float>(raw[0]) < 0 && std::bit_cast<float>(raw[1]) < 0;
        // Adding 0 makes a signed zero positive, so that a level line reads as 0 or pi.
        const double theta = bothNegative ? std::atan2(dir[1] + 0.0, dir[0] + 0.0)
                                          : std::atan2(-dir[1] + 0.0, -dir[0] + 0.0);
        // An angle in the first or third quarter is moved by half a turn and stays between -pi and
        // pi. Direction (1, 1), reversed, gives theta = -3pi/4 and own = pi/4; an angle in another
        // quarter is kept.
        const bool first = (theta >= 0 && theta <= t1) || (theta >= t2 && theta <= t3);
        const double own = first ? (theta < 0 ? theta + kPi : theta - kPi) : theta;
        if (!again) return own;
        // Further picks of the same line alternate between its own angle and a quarter turn, with
        // this flag as the memory between calls.
        if (DISPCTL.rotateToggle) {
            DISPCTL.rotateToggle = 0;
            return own;
        }
        DISPCTL.rotateToggle = 1;
        // The caller negates the result, so the window's angle grows by a quarter turn: 0.3
        // becomes 0.3 + pi/2.
        return -(c + t4);
    }
    if (type == etype::point && again) return -(c + t4);
    // A first pick of a point lands here as well, and takes the direction from the window's centre
    // to the located position.
    return std::atan2(at[1] - w.centre[1], at[0] - w.centre[0]);
}

void EDT_view_ModeMenu(std::int16_t& event) {
    // The element zoom's way back lasts only while this loop runs; starting a mode from the menu
    // forgets it.
    DISPCTL.previous.valid = false;
    for (;;) {
        ShowUsage();
        DSP_view_ShowScale();
        event = 0;
        switch (DISPCTL.row) {
        case 1: EDT_view_CentreMode(event); break;
        case 2: EDT_view_ScaleMode(event); break;
        case 3: EDT_view_WindowMode(event); break;
        case 4: EDT_view_ZoomElementMode(event); break;
        case 5: EDT_view_RotateMode(event); break;
        default: event = EV_COMMAND; break;
        }
        // On EV_FKEY the new group and row are already in DISPCTL, so the command's loop can act
        // on them. After any other event the same mode runs again.
        if (event == EV_FKEY || event == EV_COMMAND) return;
    }
}

// --- Stored views ----------------------------------------------------------------

namespace {

// The view-slot element of the current model; false (message 231 and a wait
// for a key or a command) when it cannot be had.
bool ViewSlotElement(ElementHandle& h, std::int16_t& event) {
    Status st = 1;
    MS_model_EnsureGridElement(h, st);
    if (st == 0 && h.number != 0) return true;
    // For a model of kind 3 the event stays untouched and no message appears, so a recall goes on
    // with the default view.
    if (MS_model_GetKind(MS_model_GetWorkRow()) == 3) return false;
    SES_msg_Show(kMsgNoViewSlots);
    event = Wait(kMaskKeys);
    if (event == EV_FKEY) StoreKey();
    return false;
}

bool ReadSlots(const ElementHandle& h, std::uint32_t words[kViewSlotDwords]) {
    std::fill(words, words + kViewSlotDwords, 0u);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // A record shorter than its seven slots is read as far as it goes.
    const int n = std::clamp<int>(len, 0, kViewSlotDwords);
    if (n > 0) MS_elem_ReadData(h, static_cast<std::int16_t>(n), 0, words);
    // False for a short record stops a store from writing all the slots into it; a recall ignores
    // the answer and uses the words that were read.
    return n == kViewSlotDwords;
}

}  // namespace

void EDT_view_ViewSlots(bool fromStore, std::int16_t& event) {
    if (fromStore) {
        SES_msg_ClearLine(2);
        ShowUsage();
        SES_msg_Show(kMsgStorePrompt);
        event = Wait(kMaskKeys);
        SES_msg_ClearLine(3);
        if (event != EV_FKEY) return;
        StoreKey();
        // A key of another group is not lost: it stays in DISPCTL for the command's loop.
        if (DISPCTL.menu != kMenuViews) return;
        SES_msg_SetHighlight(kMenuViews, DISPCTL.row);
        if (DISPCTL.row > kViewSlotCount) {
            SES_msg_Show(kMsgNoSuchView);
        } else if (MS_model_GetKind(MS_model_GetWorkRow()) != 3) {
            WindowView w;
            ElementHandle h;
            std::int16_t ev = 0;
            if (EDT_view_ReadWindow(w) && ViewSlotElement(h, ev)) {
                std::uint32_t words[kViewSlotDwords];
                if (ReadSlots(h, words)) {
                    const StoredView v{{static_cast<float>(w.centre[0]), static_cast<float>(w.centre[1])},
                                       static_cast<float>(w.angle), static_cast<float>(w.scale)};
                    // The whole block was read, one slot is replaced and the block goes back, so
                    // the other views keep their words.
                    EDT_view_WriteSlot(words, DISPCTL.row, v);
                    MS_elem_WriteData(h, kViewSlotDwords, 0, words);
                    SES_msg_Show(kMsgViewStored);
                }
            }
        }
    } else {
        ElementHandle h;
        std::int16_t ev = 0;
        StoredView v;
        if (ViewSlotElement(h, ev)) {
            std::uint32_t words[kViewSlotDwords];
            ReadSlots(h, words);
            EDT_view_ReadSlot(words, DISPCTL.row, v);
        } else if (ev != 0) {
            // The wait for the missing slots has already consumed an input; it is passed on here
            // so that the caller can act on it.
            event = ev;
            ShowUsage();
            return;
        }
        // An empty or damaged slot gives centre (0, 0), angle 0 and scale 1.
        const double c[2] = {v.centre[0], v.centre[1]};
        EDT_view_SetView(c, v.scale);
        // Slots hold the window's own angle, so it is set without a change of sign.
        EDT_view_SetAngle(v.angle);
    }
    ShowUsage();
}

void EDT_view_FitSelection() {
    ElementHandle restart{}, h{};
    // An empty handle asks for the first selected element; after that each element found is handed
    // back to get the next.
    MS_sel_NextSelected(restart, h);
    if (h.number == 0) return;
    WindowView w;
    if (!EDT_view_ReadWindow(w)) return;
    ExtentBox eb;
    ExtentWalker walker;
    walker.modelRow = static_cast<std::int16_t>(h.model);
    // No rotation is applied, since the view is turned to angle 0 at the end and the box must
    // match that frame.
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The guard ends the walk after as many turns as there are 16-bit element numbers, should the
    // chain run in a circle.
    for (int guard = 0; h.number != 0 && guard < 65536; ++guard) {
        DSP_ext_AddElement(walker, identity, h, eb);
        restart = h;
        MS_sel_NextSelected(restart, h);
    }
    float box[4] = {eb.xmin, eb.ymin, eb.xmax, eb.ymax};
    // For a box still out of order the smaller side is negative, so the margin pushes that pair of
    // corners further apart and the test below still finds it.
    const float m = static_cast<float>(std::min(box[2] - box[0], box[3] - box[1]) * kMargin);
    box[0] -= m, box[1] -= m, box[2] += m, box[3] += m;
    if (box[2] < box[0] || box[1] > box[3]) {
        SES_msg_ClearLine(3);
        ShowUsage();
        SES_msg_Show(kMsgNothingSelected);
        return;
    }
    const double c[2] = {(double{box[0]} + box[2]) / 2.0, (double{box[1]} + box[3]) / 2.0};
    double scale = w.scale;
    MS_view_FitScale(box, w.size[0] * w.scale, w.size[1] * w.scale, scale);
    EDT_view_SetView(c, scale);
    EDT_view_SetAngle(0.0);
}

namespace {

// The stored view the drawing header keeps from byte 170 (a plot frame):
// its present word, angle, reference corner, frame scale, the two sheet
// extents, the printable-area chooser, the plotter number and name.
namespace sview {
// Byte offsets from the start of the stored view. The present word, the chooser and the plotter
// number are 16-bit values, the measures are 32-bit reals, and bytes 20 to 27 are not read.
constexpr int kPresent = 0, kAngle = 4, kCornerX = 8, kCornerY = 12, kScale = 16, kHeight = 28, kWidth = 32,
              kChooser = 36, kPlotter = 38, kName = 40;
}  // namespace sview

PreviewFrameRecord StoredViewRecord(const std::uint8_t* v) {
    PreviewFrameRecord r;
    r.defined = le::s16(v + sview::kPresent);
    r.angle = le::f32(v + sview::kAngle);
    r.x = le::f32(v + sview::kCornerX);
    r.y = le::f32(v + sview::kCornerY);
    r.scale = le::f32(v + sview::kScale);
    r.height = le::f32(v + sview::kHeight);
    r.width = le::f32(v + sview::kWidth);
    r.printable = le::s16(v + sview::kChooser);
    r.plotter = le::s16(v + sview::kPlotter);
    // A fixed number of characters is copied and no terminator is added here.
    std::memcpy(r.plotterName, v + sview::kName, kPreviewPlotterNameChars);
    return r;
}

}  // namespace

void EDT_view_PreviewStoredView() {
    ShowUsage();
    EditServices& files = EDT_services();
    // The selected row must be remembered before the base drawing replaces it, because the header
    // read next belongs to the current drawing. The call with -7 undoes this whether or not a
    // stored view was found.
    files.selectListedDrawing(-6);
    files.selectListedDrawing(0);
    const std::uint8_t* header = files.drawingHeader();
    if (!header || le::u16(header + hdr::kFramePresent) == 0) {
        SES_msg_Show(kMsgNoStoredView);
    } else {
        PreviewFrameRecord r = StoredViewRecord(header + hdr::kFramePresent);
        UIT_view_OpenPreview(r, 1);
    }
    files.selectListedDrawing(-7);
}

namespace {

// The container of a typed name: the first character upper-cased, a second
// one upper-cased or a blank. False when no container has that name.
bool TypedContainer(ElementHandle& h) {
    char text[kTypedTextBytes + 1] = {};
    std::int16_t length = 0;
    SES_text_GetTyped(length, reinterpret_cast<std::uint8_t*>(text));
    // The reported length is clamped before it is used as an index, then trailing blanks are
    // dropped: an a followed by two blanks has length 1 and looks up A and a blank.
    int n = std::clamp<int>(length, 0, kTypedTextBytes);
    while (n > 0 && text[n - 1] == ' ') --n;
    if (n < 1 || n > 2) return false;
    // toupper is undefined for negative values other than EOF, hence the casts to unsigned char.
    char name[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))),
                    n == 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[1]))) : kNameFill};
    Status st = 1;
    // Operation 1 goes from name to handle; ShowLibraryContainer uses operation 2 for the other
    // direction.
    MS_cont_FindByName(1, name, h, st);
    return st == 0 && h.number != 0;
}

}  // namespace

void EDT_view_FitContainer(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgContainerPrompt);
    std::int16_t isSub = 0;
    ElementHandle kept;
    MS_cont_GetCurrent(isSub, kept);
    // Paired with the call after the loop, so the loop must be left by break and not by return, or
    // the caller's scan state stays pushed.
    MS_scan_PushPop(1);
    for (int turn = 0; turn < 100000; ++turn) {
        // Set again at each turn, because the measurement below changes the last argument to 0 and
        // picks need it at 1.
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
        event = Wait(kMaskFit);
        SES_msg_ClearLine(3);
        if (event == EV_FKEY) StoreKey();
        if (event == EV_FKEY || event == EV_COMMAND) break;
        // An empty input fits the current container, as does a picked element whose attribute word
        // 8 is 0.
        ElementHandle target = kept;
        if (event == EV_LOCATOR) {
            const edtcurve::Located l = edtcurve::Locate();
            if (l.h.number == 0) continue;
            std::int16_t rec[10] = {};
            std::int16_t len = 0;
            MS_attr_GetAttributes10(l.h, rec, len);
            if (rec[8] != 0) target = ElementHandle{l.h.model, static_cast<std::uint16_t>(rec[8])};
        } else if (event == EV_TEXT) {
            if (!TypedContainer(target)) {
                SES_msg_Show(kMsgNoSuchContainer);
                continue;
            }
        }
        // The condition must match the one after the measurement, so that the container is put
        // back exactly when it was switched.
        if (!isSub && target.number != kept.number) MS_cont_SetCurrent(target);
        // The extents of the container's own elements in the window's frame.
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
        WindowView w;
        if (EDT_view_ReadWindow(w)) {
            float m[16];
            RotationFrame(AngleOf(w), m);
            ExtentBox eb;
            ExtentWalker walker;
            walker.modelRow = static_cast<std::int16_t>(MS_model_GetCurrentRow());
            DSP_ext_WalkExtents(walker, m, eb);
            // A box still out of order means that nothing was measured, and the view then stays as
            // it is.
            if (eb.xmin <= eb.xmax && eb.ymin <= eb.ymax) {
                float box[4] = {eb.xmin, eb.ymin, eb.xmax, eb.ymax};
                FitRotatedBox(box, w);
            }
        }
        if (!isSub && target.number != kept.number) MS_cont_SetCurrent(kept);
    }
    MS_scan_PushPop(2);
}

void EDT_view_LoadReferenceDrawing(int op, std::uint8_t* entry, std::int16_t& status) {
    status = 0;
    // The highlight has to go while its model still exists, so this comes before both deletions.
    if (DISPCTL.referenceRow != 0) DSP_seg_UnhighlightContainer(DISPCTL.referenceRow);
    // Without an entry there is nothing to load, so a null entry unloads just as op 1 does, with
    // status 0.
    if (op == 1 || entry == nullptr) {
        MS_model_Delete(kReferenceModel);
        DISPCTL.referenceRow = 0;
        return;
    }
    // The load sets the drawing unit of the loaded drawing: the work
    // drawing's is put back.
    const float unit = DrawingScale;
    // Stands until the last step has succeeded: a refused check, a failed load and a failed
    // selection all leave 5.
    status = 5;
    if (EDT_services().checkDrawing(entry) == 0) {
        // The new drawing takes the same model number, so the old one goes first; a failed load
        // therefore leaves no reference drawing at all.
        MS_model_Delete(kReferenceModel);
        DISPCTL.referenceRow = 0;
        std::uint16_t row = 0;
        if (EDT_services().loadIntoModel(kReferenceModel, 2, entry, row) == 0 && row != 0) {
            const int before = MS_model_GetCurrentRow();
            if (MS_model_Select(row) == 0) {
                std::int16_t isSub = 0;
                ElementHandle current;
                MS_cont_GetCurrent(isSub, current);
                MS_scan_PushPop(1);
                MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, isSub ? 0 : 1);
                std::int16_t drawn = 0;
                DSP_draw_ElementInModel(1, 0, ElementHandle{}, drawn, 0);
                // A row other than 0 marks a reference drawing as shown, so it is set only after
                // the drawing has been selected and drawn.
                DISPCTL.referenceRow = row;
                DSP_seg_HighlightContainer();
                MS_scan_PushPop(2);
                status = 0;
            } else {
                MS_model_Delete(kReferenceModel);
            }
            // The model that was current before comes back whether or not the selection worked.
            MS_model_Select(before);
        }
    }
    // Reached on success and on failure alike, since a load that fails may already have changed
    // the unit.
    MS_tol_SetScale(unit);
}

void EDT_view_ReferenceDrawing(std::int16_t& event) {
    const int current = MS_model_GetCurrentRow();
    MS_model_ViewStateSlots(1, DSP_dlist_GetMode() != 0 && DISPLIST.listModelRow > 0 ? DISPLIST.listModelRow
                                                                                     : MS_model_GetWorkRow());
    MS_model_Select(current);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    std::uint8_t* entry = DISPCTL.referenceEntry;
    // A remembered row counts only while its model can still be found; otherwise it is dropped and
    // the prompt for a first drawing appears.
    if (DISPCTL.referenceRow == 0 || MS_model_FindRow(kReferenceModel) == 0) {
        DISPCTL.referenceRow = 0;
        SES_msg_Show(kMsgReferencePrompt);
        // Starting from the current drawing's entry gives composeId a previous identifier to build
        // on.
        EDT_services().getCurrentEntry(entry);
    } else {
        SES_msg_Show(kMsgReferenceLoadedPrompt);
        char id[21];
        std::memcpy(id, entry + kEntryIdentifierOffset, 20);
        id[20] = '\0';
        MS_msg_ShowMessageStrings(kMsgReferenceName, 1, id);
    }
    // The refusal comes from the previous run of this function: it is shown now, because the
    // prompt lines have just been cleared, and then forgotten.
    if (DISPCTL.referenceStatus == 1) SES_msg_Show(kMsgNoDrawingChosen);
    else if (DISPCTL.referenceStatus == 4) SES_msg_Show(kMsgIdentifierRefused);
    DISPCTL.referenceStatus = 0;
    event = Wait(kMaskFixed);
    bool showScale = true;
    std::int16_t status = 0;
    if (event == EV_TEXT) {
        char text[kTypedTextBytes + 1] = {};
        std::int16_t length = 0;
        SES_text_GetTyped(length, reinterpret_cast<std::uint8_t*>(text));
        int n = std::clamp<int>(length, 0, kTypedTextBytes);
        while (n > 0 && text[n - 1] == ' ') --n;
        text[n] = '\0';
        if (n == 0) {
            EDT_view_LoadReferenceDrawing(1, entry, status);
            // Clears the 20 characters of the identifier and the byte after them.
            std::memset(entry + kEntryIdentifierOffset, 0, 21);
            showScale = false;
        } else if (n > 20) {
            // The identifier field holds 20 characters, so longer text is refused before it is
            // copied; the refusal is shown on the next run.
            DISPCTL.referenceStatus = 4;
            showScale = false;
        } else {
            char prev[21];
            std::memcpy(prev, entry + kEntryIdentifierOffset, 20);
            prev[20] = '\0';
            char id[21] = {};
            std::memcpy(id, text, static_cast<std::size_t>(n));
            // Composed in a local buffer, so a refused identifier leaves the entry as it was.
            if (EDT_services().composeId(prev, id) != 0) {
                DISPCTL.referenceStatus = 4;
                showScale = false;
            } else {
                std::memcpy(entry + kEntryIdentifierOffset, id, 20);
                entry[kEntryIdentifierOffset + 20] = 0;
                EDT_view_LoadReferenceDrawing(0, entry, status);
                DISPCTL.referenceStatus = status;
            }
        }
    } else if (event == EV_NODATA) {
        // An empty input works as a switch: it removes a loaded drawing, or opens the catalogue
        // when there is none.
        if (DISPCTL.referenceRow != 0) {
            EDT_view_LoadReferenceDrawing(1, entry, status);
        } else {
            const std::int16_t chosen = EDT_services().askDrawing(1, entry);
            DSP_view_ShowScale();
            SES_msg_ShowOnLine(kMenuModes, DISPCTL.row);
            SES_msg_ShowOnLine(kMenuViews, 0);
            if (chosen != 0) {
                DISPCTL.referenceStatus = 1;
                showScale = false;
            } else {
                EDT_view_LoadReferenceDrawing(0, entry, status);
                DISPCTL.referenceStatus = status;
            }
        }
    } else if (event == EV_FKEY) {
        StoreKey();
    }
    if (showScale && event != EV_COMMAND) {
        std::int16_t isSub = 0;
        float pl[5] = {0, 0, 1, 0, 1};
        MS_cont_GetPlacement(isSub, pl);
        ShowPlacementScale(pl[4]);
    }
}

void EDT_view_KeepWindowArea(bool libraryRunning) {
    if (!libraryRunning) return;
    const std::int16_t slot = SES_model_CurrentSlot();
    // Slots count from 1, so slot 0 has nowhere to keep an area.
    if (slot < 1 || slot > kDisplaySlots) return;
    float area[4] = {};
    SES_view_GetWindowArea(area);
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    // An open sub-container has its own place in the row: the four reals take 16 bytes, so the
    // area at 40 ends before the one at 56 begins.
    std::memcpy(&DISPLAYSLOTS.rows[slot][isSub ? 56 : 40], area, sizeof area);
}

// --- The command ---------------------------------------------------------------

namespace {

// Mode m (1..6) may be chosen under the display slots' restriction.
bool ModeEnabled(int m) { return m >= 1 && m <= 6 && DISPLAYSLOTS.modeEnabled[m - 1] == 1; }

// Returns 0 when no mode is enabled, and the command then skips its loop.
std::int16_t FirstEnabledMode() {
    for (std::int16_t m = 1; m <= 6; ++m)
        if (ModeEnabled(m)) return m;
    return 0;
}

// While a library routine runs: the container the display control works in
// on line 1 (its name, or that a sub-container is open) and its placement
// scale.
void ShowLibraryContainer(std::int16_t isSub) {
    SES_msg_ClearLine(1);
    SES_msg_Show(kMsgLibraryContainer);
    ElementHandle current;
    std::int16_t sub = 0;
    MS_cont_GetCurrent(sub, current);
    if (isSub != 0) {
        SES_msg_Show(kMsgSubContainerOpen);
    } else {
        char name[2] = {' ', ' '};
        Status st = 0;
        MS_cont_FindByName(2, name, current, st);
        // Blanks are shown when the container's name cannot be found.
        if (st != 0) name[0] = name[1] = ' ';
        char field[21];
        // The message gets a field of 20 characters: the name AB is followed by 18 blanks.
        std::memset(field, ' ', sizeof field);
        field[0] = name[0];
        field[1] = name[1];
        field[20] = '\0';
        MS_msg_ShowMessageStrings(kMsgContainerName, 1, field);
    }
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(sub, pl);
    ShowPlacementScale(pl[4]);
}

}  // namespace

void EDT_cmd_DisplayControl(std::int16_t& status) {
    SES_msg_Show(kMsgTitle);
    // With a display list the active entry's drawing is the one the display
    // control works in; the work model is put back at the end.
    std::uint16_t keptWork = 0;
    if (DSP_dlist_GetMode() != 0 && MS_model_GetKind(MS_model_GetCurrentRow()) != 3) {
        const std::int16_t activeRow = DSP_dlist_ActiveModelRow();
        const int workRow = MS_model_GetWorkRow();
        if (activeRow > 0 && activeRow != workRow) {
            // The number is kept and not the row, since MS_model_SetRole takes a number; 0 means
            // there is nothing to put back.
            keptWork = MS_model_RowNumber(workRow);
            MS_model_SetRole(MS_model_RowNumber(activeRow), 1, 0);
        }
    }
    // Read after the change of role, so the view state is that of the drawing the command works
    // in. The same row is needed again at the end.
    const int work = MS_model_GetWorkRow();
    MS_model_ViewStateSlots(4, work);
    // A fit of a container has no meaning inside an open sub-container: the
    // run starts in mode 1, and mode 6 comes back at the end.
    std::int16_t isSub = 0;
    ElementHandle keptContainer;
    MS_cont_GetCurrent(isSub, keptContainer);
    const std::int16_t keptMode = DISPCTL.mode;
    const bool modeReplaced = isSub != 0 && DISPCTL.mode == 6;
    if (modeReplaced) DISPCTL.mode = 1;
    ElementHandle keptView{};
    DISPCTL.menu = DISPCTL.menuA;
    // Mode 1 is forced on the first run only; later runs begin in the mode used last.
    if (!DISPCTL.started) {
        DISPCTL.started = 1;
        DISPCTL.mode = 1;
    }
    DISPCTL.row = DISPCTL.mode;
    // While a library routine runs under the display slots' restriction only
    // the enabled modes are offered: a mode that is not falls back to the
    // first enabled one, and with none the command ends at once.
    const bool library = LIBRUNNING != 0;
    const bool restricted = library && DISPLAYSLOTS.modeRestriction != 0;
    // The row to return to after a refusal or a one-time action; it follows each mode that is run.
    std::int16_t fallback = DISPCTL.mode;
    bool anyMode = true;
    if (restricted) {
        const std::int16_t first = FirstEnabledMode();
        anyMode = first != 0;
        if (anyMode && !ModeEnabled(DISPCTL.mode)) DISPCTL.mode = DISPCTL.row = fallback = first;
    }
    if (anyMode) {
        if (library) ShowLibraryContainer(isSub);
        // Operation 1 fills keptView and operation 3 at the end uses it; both are left out inside
        // an open sub-container.
        if (!isSub) MS_cont_ViewOp(1, keptView);
        MS_scan_PushPop(1);
        SES_msg_ShowOnLine(DISPCTL.menuA, 0);
        SES_msg_ShowOnLine(DISPCTL.menuB, 0);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        // Counts the turns that ran nothing and is not reset, so refusals that keep repeating end
        // the command instead of looping for ever.
        for (int idle = 0;;) {
            std::int16_t event = 0;
            DSP_view_ShowScale();
            // Copied because a worker can replace both through StoreKey, while the tests below
            // must go on with the pair that started this turn.
            const std::int16_t menu = DISPCTL.menu, row = DISPCTL.row;
            bool ran = true;
            if (restricted && menu == DISPCTL.menuA && row >= 1 && row <= 7 && (row == 7 || !ModeEnabled(row))) {
                // Refused under the restriction (the reference drawing too: it
                // would load a model while the routine works in the scratch
                // models); the fallback row runs instead.
                SES_msg_Show(kMsgModeRefused);
                DISPCTL.row = fallback;
                if (++idle > 10000) break;
                continue;
            }
            if (menu == DISPCTL.menuA && row >= 1 && row <= 5) {
                SES_msg_SetHighlight(DISPCTL.menuA, row);
                // Remembered before the mode runs, since the key that ends it overwrites
                // DISPCTL.row.
                fallback = row;
                DISPCTL.mode = row;
                EDT_view_ModeMenu(event);
            } else if (menu == DISPCTL.menuA && row == 8) {
                SES_msg_SetHighlight(DISPCTL.menuA, 8);
                SES_msg_SetHighlight(DISPCTL.menuB, 0);
                EDT_view_ViewSlots(true, event);
                // Only another key of the mode menu is left to run next; anything else returns to
                // the mode in use before the store.
                if (DISPCTL.menu != DISPCTL.menuA || event != EV_FKEY) {
                    DISPCTL.menu = DISPCTL.menuA;
                    DISPCTL.row = DISPCTL.mode;
                }
            } else if (menu == DISPCTL.menuA && row == 6) {
                if (isSub) {
                    SES_msg_Show(kMsgModeRefused);
                    DISPCTL.row = DISPCTL.mode;
                    ran = false;
                } else {
                    SES_msg_SetHighlight(DISPCTL.menuA, 6);
                    fallback = 6;
                    DISPCTL.mode = 6;
                    EDT_view_FitContainer(event);
                }
            } else if (menu == DISPCTL.menuA && row == 7) {
                SES_msg_SetHighlight(DISPCTL.menuA, 7);
                if (InputMode != 0) {
                    // Loading a drawing cannot be recorded or played back.
                    SES_msg_Show(kMsgRecording);
                    SES_msg_Show(kMsgStoreFull);
                    event = Wait(kMaskNoData);
                    SES_msg_Show(kMsgRecording);
                    DISPCTL.row = DISPCTL.mode;
                    // Input other than a command is dropped, and the loop goes on with the mode in
                    // use before.
                    if (event != EV_COMMAND) event = 0;
                } else {
                    EDT_view_ReferenceDrawing(event);
                    // After a key the row already holds the operator's next choice and must not be
                    // overwritten.
                    if (event != EV_FKEY) DISPCTL.row = DISPCTL.mode;
                }
            } else if (menu == DISPCTL.menuB && row >= 1 && row <= 10) {
                SES_msg_SetHighlight(DISPCTL.menuA, fallback);
                SES_msg_SetHighlight(DISPCTL.menuB, row);
                // The first rows recall the stored view of that number, row 8 fits the selection,
                // row 9 previews the header's view and the last draws the overview.
                if (row <= kViewSlotCount) EDT_view_ViewSlots(false, event);
                else if (row == 8) EDT_view_FitSelection();
                else if (row == 9) EDT_view_PreviewStoredView();
                else {
                    MS_view_DrawModelOverview(2);
                    SES_msg_Show(kMsgNothingSelected);
                }
                // Rows past the stored views are one-time actions, so their highlight goes off; a
                // recalled view's row keeps it.
                if (row > kViewSlotCount) SES_msg_SetHighlight(DISPCTL.menuB, 0);
                if (event != EV_FKEY) {
                    DISPCTL.menu = DISPCTL.menuA;
                    DISPCTL.row = fallback;
                }
            } else {
                ran = false;
            }
            if (event == EV_COMMAND) break;
            // A key with nothing to run waits for the next
            // input instead of running again.
            if (!ran) {
                // A row without a worker waits here for a key or a command, so the loop does not
                // spin on it.
                if (++idle > 10000) break;
                event = Wait(kMaskKeys);
                if (event == EV_FKEY) StoreKey();
                else break;
            }
        }
        // The container is made current before its view is given back, and both are skipped when a
        // sub-container was open.
        if (!isSub && keptContainer.number != 0) {
            MS_cont_SetCurrent(keptContainer);
            if (keptView.number != 0) MS_cont_ViewOp(3, keptView);
        }
        MS_scan_PushPop(2);
    }
    // The earlier work model returns before the view state of the drawing worked in is handed back
    // by its row.
    if (keptWork != 0) MS_model_SetRole(keptWork, 1, 0);
    MS_model_ViewStateSlots(5, work);
    if (library) SES_msg_ClearLine(1);
    EDT_view_KeepWindowArea(library);
    SES_msg_Erase(DISPCTL.menuA);
    SES_msg_Erase(DISPCTL.menuB);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    // Mode 6 comes back even when the operator chose another mode during the run.
    if (modeReplaced) DISPCTL.mode = keptMode;
    // The status is 1 on every path, also when no mode was enabled.
    status = 1;
}
