// The display control (commands/edit/dispctl.h): the mode menu and its
// workers, the window and element zooms with their way back, the stored
// views of a model.
#include "commands/edit/dispctl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/curveio.h"
#include "commands/edit/vis.h"
#include "common/event.h"
#include "display/dlist.h"
#include "display/ext.h"
#include "display/view.h"
#include "display/vscale.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/model.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/mat.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/view.h"
#include "toolkit/echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// State shared by the command loop and the mode workers. A worker records a new key here through
// StoreKey and returns; the loop in EDT_cmd_DisplayControl then dispatches on menu and row. The
// views to go back to, the fixed zoom and the last rotated element also live here between calls.
DisplayControlState DISPCTL;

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
constexpr std::int16_t kMsgNothingSelected = 343;
constexpr std::int16_t kMsgZoomPrompt = 358, kMsgZoomBackPrompt = 359;
constexpr std::int16_t kMsgFixedZoomPrompt = 360, kMsgFixedZoom = 361, kMsgFitted = 362;

// The menus' lines: the modes on line 1, the stored views on line 4.
constexpr std::int16_t kModesLine = 1;

// Mode 2's rescaling by the locator's second data value d: at most
// kShrinkUpTo the scale is divided by (kShrinkBase - d), above kGrowFrom
// multiplied by (d + kGrowBase).
constexpr double kShrinkUpTo = 1.0, kShrinkBase = 3.0, kGrowFrom = 1.0, kGrowBase = 0.0;
// The margin of the fits: this fraction of the box's smaller side.
constexpr double kMargin = kFitMarginFraction;

// Class n is bit 15 - n, so class 1 is 0x4000 and class 6 is 0x0200; classes 5 and 6 together give
// 0x0400 + 0x0200 = 0x0600.
constexpr std::uint16_t kMaskModes = 0x7E00;   // classes 1..6
constexpr std::uint16_t kMaskFixed = 0x1E00;   // classes 3..6
constexpr std::uint16_t kMaskKeys = 0x0600;    // classes 5, 6

// Called once a wait has returned EV_FKEY. It overwrites menu and row, so a caller that still
// needs the old selection must copy it first.
void StoreKey() {
    std::int16_t group = 0, number = 0;
    edtcurve::LastKey(group, number);
    DISPCTL.menu = group;
    DISPCTL.row = number;
}

void ShowUsage() {
    std::int32_t usage[2] = {0, 0};
    MS_heap_GetUsage(usage);
    MS_msg_ShowMessageValues(kMsgUsage, 2, usage);
}

// The window attribute has the opposite sign to the angles the rotation code computes. RotateMode
// negates again before it calls EDT_view_SetAngle, so the two signs must be kept apart.
double AngleOf(const WindowView& w) { return -w.angle; }

// The locator's point as the centre candidate: for a line the midpoint of
// its part inside the window, for any other pick the located position.
bool CentreCandidate(double out[2]) {
    const edtcurve::Located l = edtcurve::Locate();
    out[0] = l.at[0];
    out[1] = l.at[1];
    if (l.h.number != 0 && l.type == 2) {
        float p0[2] = {}, p1[2] = {};
        Status st = 1;
        // st starts at 1, so only an explicit 0 from the call replaces the located point; a line
        // with no usable visible part keeps that point as its centre.
        EDT_geom_ElementVisible(l.h, p0, p1, st);
        if (st == 0) {
            out[0] = (double{p0[0]} + p1[0]) / 2.0;
            out[1] = (double{p0[1]} + p1[1]) / 2.0;
        }
    }
    // On false the callers leave the centre alone.
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

// The locator position snapped to the grid.
void SnappedPosition(double out[2]) {
    std::int32_t window = 0;
    float pos[3] = {}, data[3] = {};
    UIT_loc_GetEvent(window, pos, data);
    float p[2] = {pos[0], pos[1]};
    // The snap works in place on a two-value float copy, so the locator's third coordinate takes
    // no part.
    MS_grid_SnapLocatorPoint(p);
    out[0] = p[0];
    out[1] = p[1];
}

void Centre(const double c[2]) {
    // A non-finite coordinate leaves the current centre as it is.
    if (!std::isfinite(c[0]) || !std::isfinite(c[1])) return;
    const float p[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
    DSP_view_SetCentre(p);
}

// Grows the box by the margin of its smaller side (shrinks a box whose
// corners are out of order).
void Grow(float box[4]) {
    // The margin is taken before any corner moves, so all four sides shift by the same amount: a
    // 100 x 50 box uses 50 * kMargin on each side. A box with a zero side, such as that of a level
    // line, gets margin 0 and stays unchanged.
    const float m = static_cast<float>(std::min(std::fabs(box[2] - box[0]), std::fabs(box[3] - box[1])) * kMargin);
    if (box[2] > box[0] && box[3] > box[1]) {
        box[0] -= m, box[1] -= m, box[2] += m, box[3] += m;
    } else {
        box[0] += m, box[1] += m, box[2] -= m, box[3] -= m;
    }
}

// The window's rotation as a 3 x 4 frame: identity but its rotation part.
void RotationFrame(double a, float m[12]) {
    // The nine rotation terms come first and the last three values stay zero. ZoomToRotatedBox
    // inverts this matrix by hand, so a change of sign or layout here must be matched there.
    std::fill(m, m + 12, 0.0f);
    m[0] = static_cast<float>(std::cos(a));
    m[1] = static_cast<float>(std::sin(a));
    m[3] = static_cast<float>(-std::sin(a));
    m[4] = static_cast<float>(std::cos(a));
    m[8] = 1.0f;
}

// Zooms to a box taken in the frame rotated by the window's angle.
void ZoomToRotatedBox(float box[4], const WindowView& w) {
    Grow(box);
    const double a = AngleOf(w);
    // The box is in the rotated frame, where x' = x cos a - y sin a and y' = x sin a + y cos a;
    // the view centre must be in model coordinates. With a at 90 degrees, the midpoint (0, 10)
    // goes back to (10, 0).
    const double mx = (double{box[0]} + box[2]) / 2.0, my = (double{box[1]} + box[3]) / 2.0;
    // The midpoint rotated back into the model's frame.
    const double c[2] = {mx * std::cos(a) + my * std::sin(a), -mx * std::sin(a) + my * std::cos(a)};
    double scale = w.scale;
    // A positive fixed zoom replaces the fit altogether. Otherwise the fit multiplies the present
    // scale; size times scale is the extent now visible, so a larger scale shows more of the
    // model.
    if (DISPCTL.fixedZoom > 0) scale = DISPCTL.fixedZoom;
    else EDT_view_FitBox(box, w.size[0] * w.scale, w.size[1] * w.scale, scale);
    EDT_view_SetView(c, scale);
}

}  // namespace

// --- Stored views --------------------------------------------------------------

bool EDT_view_ReadSlot(const std::uint32_t words[kViewSlotDwords], int n, StoredView& out) {
    // Cleared first, so a failed read leaves the default view in out. EDT_view_ViewSlots relies on
    // this and ignores the result.
    out = StoredView{};
    if (n < 1 || n > kViewSlotCount) return false;
    // Slots count from 1 and take four words each: slot 3 is words 8 to 11, in the order centre x,
    // centre y, angle, scale.
    const std::uint32_t* s = words + 4 * (n - 1);
    float v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = std::bit_cast<float>(s[i]);
        if (!std::isfinite(v[i])) return false;
    }
    // A slot of all zero words has scale 0 and is rejected here, which is how an unused slot, or
    // one beyond a short record, is recognised.
    if (!(v[3] > 0.0f)) return false;
    out.centre[0] = v[0];
    out.centre[1] = v[1];
    out.angle = v[2];
    out.scale = v[3];
    return true;
}

// Changes only the four words of slot n, as raw float bits, and does nothing when n is out of
// range. The caller can therefore write the whole record back without disturbing the other slots.
void EDT_view_WriteSlot(std::uint32_t words[kViewSlotDwords], int n, const StoredView& v) {
    if (n < 1 || n > kViewSlotCount) return;
    std::uint32_t* s = words + 4 * (n - 1);
    s[0] = std::bit_cast<std::uint32_t>(v.centre[0]);
    s[1] = std::bit_cast<std::uint32_t>(v.centre[1]);
    s[2] = std::bit_cast<std::uint32_t>(v.angle);
    s[3] = std::bit_cast<std::uint32_t>(v.scale);
}

// --- The window ----------------------------------------------------------------

bool EDT_view_ReadWindow(WindowView& v) {
    // Reset before anything can fail, so a caller that ignores the result works with the default
    // values and not with leftovers.
    v = WindowView{};
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return false;
    // One request fetches all four attributes. The order in this array fixes the indices used
    // below: 0 centre, 1 zoom, 2 rotation, 3 field size.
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

// Centre and scale are checked separately, so a bad value in one still lets the other take effect.
// The rotation is not touched.
void EDT_view_SetView(const double centre[2], double scale) {
    Centre(centre);
    if (std::isfinite(scale) && scale > 0) DSP_view_SetScale(scale);
}

// Takes the angle in radians and in the window attribute's own sign. Without a current window, or
// with a non-finite angle, the rotation stays as it was.
void EDT_view_SetAngle(double angle) {
    std::int32_t id = 0;
    if (!std::isfinite(angle) || UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rotation, static_cast<float>(angle));
    UIT_obj_SetAttributes(id, 1, &a);
}

void EDT_view_SwapView(DispView& saved) {
    WindowView w;
    if (!saved.valid || !EDT_view_ReadWindow(w)) return;
    // The present view is captured before the saved one is applied and then takes its place. The
    // entry stays valid, so repeated calls switch back and forth between two views. The angle is
    // not part of the exchange.
    const DispView now{{w.centre[0], w.centre[1]}, w.scale, true};
    EDT_view_SetView(saved.centre, saved.scale);
    saved = now;
}

// Scale is both input and output: it is multiplied by the factor that makes the box fill the
// visible extent width x height. A 200 x 50 box in a 100 x 100 extent gives max(2, 0.5) = 2, so
// the scale doubles. Where no fit is possible the scale becomes 1, not its old value.
void EDT_view_FitBox(const float box[4], double width, double height, double& scale) {
    const double w = double{box[2]} - box[0], h = double{box[3]} - box[1];
    const double m = std::min(std::fabs(w), std::fabs(h)) * kMargin;
    bool fitted = false;
    if (box[0] < box[2] && box[1] < box[3]) {
        // Either side surviving the margin on both ends is enough for a fit.
        fitted = box[0] + m < box[2] - m || box[3] - m > box[1] + m;
    } else if (box[0] == box[2] && box[1] == box[3]) {
        // A single point has no size to fit and falls back to scale 1.
        fitted = false;
    } else {
        // Level lines arrive here too. For (0, 0, 100, 0) the margin is 0 and the second test, 0
        // >= 0, holds, so the line is fitted by its width.
        fitted = box[0] - m >= box[2] + m || box[1] - m >= box[3] + m;
    }
    // Written as negated comparisons so that a NaN width or height also takes the fallback.
    if (!fitted || !(width > 0) || !(height > 0)) {
        scale = 1.0;
        return;
    }
    // The larger ratio wins, so that the tighter direction still fits.
    const double f = std::max(std::fabs(w) / width, std::fabs(h) / height);
    if (std::isfinite(f) && f > 0) scale *= f;
    else scale = 1.0;
}

// Computes the zoom without touching the window; on false both outputs are left unwritten. With
// size 10 x 10 and s = 2 the visible extent is 20 x 20, so a 5 x 10 box gives f = 0.5 and a new
// scale of 1.
bool EDT_view_WindowZoomOf(const float box[4], const double size[2], double s, double centre[2], double& scale) {
    const double a = size[0] * s, b = size[1] * s;
    if (!(a > 0) || !(b > 0)) return false;
    // The differences keep their sign, so a box reversed or empty in both directions gives a
    // factor of zero or less and is refused below.
    const double f = std::max((double{box[2]} - box[0]) / a, (double{box[3]} - box[1]) / b);
    const double next = s * f;
    if (!std::isfinite(next) || !(next > 0)) return false;
    centre[0] = (double{box[0]} + box[2]) / 2.0;
    centre[1] = (double{box[1]} + box[3]) / 2.0;
    scale = next;
    return true;
}

// --- Typed values and the origin -----------------------------------------------

std::int16_t EDT_view_TypedView() {
    // One value is a scale, two are a centre, three are a centre and a scale. Returning 1 means
    // nothing was applied; the scale and window modes then prompt again, while the centre and
    // element zoom modes ignore the result.
    std::int16_t count = 0, end = 0;
    float v[3] = {0, 0, 0};
    SES_num_ReadReals(3, count, v, end);
    if (end != 0 || count < 1) return 1;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return 1;
    WindowView w;
    EDT_view_ReadWindow(w);
    if (count == 1) {
        if (!(v[0] > 0)) return 1;
        DSP_view_SetScale(v[0]);
        return 0;
    }
    const double c[2] = {v[0], v[1]};
    Centre(c);
    // A third value that is not positive is ignored, yet the new centre stands and the input
    // counts as accepted.
    if (count >= 3 && v[2] > 0) DSP_view_SetScale(v[2]);
    return 0;
}

void EDT_view_CentreOnOrigin() {
    std::int16_t isSub = 0;
    // Preset to origin (0, 0) and direction (1, 0); the first two values are the position used
    // here, the next two the direction that RotateMode reads.
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    const double c[2] = {isSub ? 0.0 : double{pl[0]}, isSub ? 0.0 : double{pl[1]}};
    Centre(c);
}

// --- The mode workers ------------------------------------------------------------

void EDT_view_CentreMode(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_Show(kMsgCentrePrompt);
    event = Wait(kMaskModes);
    // Cleared only after the wait, so the answer to the previous input stays readable while the
    // next one is awaited.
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
    // Rejected numbers are not asked for again here; ModeMenu runs the same mode again after a
    // text event anyway.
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
        // Read after the wait, so that the rescaling starts from the view as it is when the input
        // arrives.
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
            // With d from 0 to 1 the divisor runs from 3 to 2: d = 0 gives s / 3 and d = 1 gives s
            // / 2. Above 1 the scale grows, so d = 3 gives 3s. A negative d leaves the scale as it
            // was.
            if (d >= 0 && d <= kShrinkUpTo) s = s / (kShrinkBase - d);
            else if (d > kGrowFrom) s = (d + kGrowBase) * s;
            DSP_view_SetScale(s);
            return;
        }
        case EV_TEXT:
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
        // A remembered view belongs to the window it was taken in; in another window the back
        // prompt is not offered and an empty input sets scale 1.
        const bool back = DISPCTL.window.valid && DISPCTL.windowId == w.id;
        SES_msg_ClearLine(2);
        SES_msg_Show(back ? kMsgWindowBackPrompt : kMsgWindowPrompt);
        event = Wait(kMaskModes);
        SES_msg_ClearLine(3);
        // Any input but an empty one drops the way back, before the new input is handled. A window
        // zoom that succeeds then stores a fresh one in EDT_view_ZoomWindow.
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
            EDT_view_ZoomWindow(box);
            return;
        }
        case EV_TEXT:
            if (EDT_view_TypedView() == 1) continue;
            return;
        case EV_NODATA:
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
    // Stored only once the new view is known to be valid, and from the values read before the
    // change, so that the swap returns to the view the user left.
    DISPCTL.window = DispView{{w.centre[0], w.centre[1]}, w.scale, true};
    DISPCTL.windowId = w.id;
    EDT_view_SetView(c, scale);
}

void EDT_view_ZoomToElement(const ElementHandle& h) {
    WindowView w;
    if (!EDT_view_ReadWindow(w)) return;
    float m[12];
    // The extent is measured along the axes of the turned window, so the box fits what the user
    // sees and not the model's own axes.
    RotationFrame(AngleOf(w), m);
    ExtentBox eb;
    ExtentWalker walker;
    walker.modelRow = static_cast<std::int16_t>(h.model);
    DSP_ext_AddElement(walker, m, h, eb);
    // With nothing added the box keeps its minimum above its maximum. Returning before the next
    // assignment avoids remembering a view that was never left.
    if (eb.xmin > eb.xmax || eb.ymin > eb.ymax) return;  // nothing to show
    float box[4] = {eb.xmin, eb.ymin, eb.xmax, eb.ymax};
    DISPCTL.previous = DispView{{w.centre[0], w.centre[1]}, w.scale, true};
    ZoomToRotatedBox(box, w);
}

void EDT_view_ZoomElementMode(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_Show(DISPCTL.previous.valid ? kMsgZoomBackPrompt : kMsgZoomPrompt);
    event = Wait(kMaskModes);
    SES_msg_ClearLine(3);
    // The old way back goes before the input is handled; EDT_view_ZoomToElement or the position
    // case below stores a new one. A locator input that finds no element therefore ends with none.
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
        EDT_view_SetView(c, DISPCTL.fixedZoom > 0 ? DISPCTL.fixedZoom : 1.0);
        return;
    }
    case EV_TEXT: EDT_view_TypedView(); return;
    case EV_NODATA:
        if (DISPCTL.previous.valid) EDT_view_SwapView(DISPCTL.previous);
        else EDT_view_SetFixedZoom(event);
        return;
    case EV_FKEY: StoreKey(); return;
    default: return;
    }
}

// A fixedZoom of -1 means that boxes are fitted; a positive value is used as the scale itself. The
// setting is shown before the prompt and again after an empty or typed input, while a key or
// command leaves without the second display.
void EDT_view_SetFixedZoom(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    const auto show = [] {
        if (DISPCTL.fixedZoom > 0) edtcurve::ShowReal(kMsgFixedZoom, DISPCTL.fixedZoom);
        else SES_msg_Show(kMsgFitted);
    };
    show();
    SES_msg_Show(kMsgFixedZoomPrompt);
    event = Wait(kMaskFixed);
    if (event == EV_NODATA) {
        DISPCTL.fixedZoom = -1.0;
    } else if (event == EV_TEXT) {
        double v = 0;
        // Unreadable text keeps the old setting; zero or a negative number switches back to
        // fitting.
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
        // From here to the end of the switch the angle has the opposite sign to the window
        // attribute, and the call after the switch turns it back.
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
            // The direction from the window's centre to the snapped point: centre (0, 0) and point
            // (10, 10) give 45 degrees, which is stored as -45 degrees. A point on the centre
            // itself gives 0.
            angle = std::atan2(p[1] - w.centre[1], p[0] - w.centre[0]);
            break;
        }
        case EV_TEXT: {
            double degrees = 0;
            // Text that is not a number leads to a new prompt without changing the view.
            if (!edtcurve::ReadReal(degrees)) continue;
            angle = degrees * std::numbers::pi / 180.0;
            edtcurve::ShowReal(kMsgAngle, degrees);
            break;
        }
        case EV_NODATA: {
            std::int16_t isSub = 0;
            float pl[5] = {0, 0, 1, 0, 1};
            MS_cont_GetPlacement(isSub, pl);
            angle = isSub ? 0.0 : std::atan2(double{pl[3]}, double{pl[2]});
            break;
        }
        case EV_FKEY: StoreKey(); return;
        default: DSP_view_ShowScale(); return;
        }
        if (std::isfinite(angle)) EDT_view_SetAngle(-angle);
        DSP_view_ShowScale();
        return;
    }
}

// Returns the angle that RotateMode negates and applies, but also has side effects: it updates the
// memory of the last picked element and, for a line, may move the view centre.
double EDT_view_RotateByPick(const ElementHandle& h, std::int16_t type, const float at[2]) {
    // The quarters of a line's direction and the quarter turn of a second pick.
    constexpr double kPi = std::numbers::pi;
    constexpr double t1 = kPi / 2, t2 = -kPi, t3 = -kPi / 2, t4 = kPi / 2;
    WindowView w;
    EDT_view_ReadWindow(w);
    const double c = w.angle;
    // A pick in another window is not a repeat, even of the same element, so the memory is cleared
    // before the comparison.
    if (w.id != DISPCTL.rotateWindow) DISPCTL.rotateElement = 0;
    DISPCTL.rotateWindow = w.id;
    // Must be worked out before the next line overwrites the remembered number. Number 0, nothing
    // picked, never counts as a repeat.
    const bool again = h.number != 0 && h.number == DISPCTL.rotateElement;
    DISPCTL.rotateElement = h.number;
    double dir[2] = {0, 0};
    if (type == 2 && edtcurve::LineDirection(h, dir)) {
        float p0[2] = {}, p1[2] = {};
        Status st = 1;
        EDT_geom_ElementVisible(h, p0, p1, st);
        if (st == 0) {
            const double mid[2] = {(double{p0[0]} + p1[0]) / 2.0, (double{p0[1]} + p1[1]) / 2.0};
            // The line's visible midpoint becomes the centre, so the line stays in view when the
            // window turns.
            if (mid[0] != w.centre[0] || mid[1] != w.centre[1]) Centre(mid);
        }
        std::uint32_t raw[2] = {};
        MS_elem_ReadData(h, 2, 0, raw);
        const bool bothNegative = std::bit_cast<float>(raw[0]) < 0 && std::bit_cast<float>(raw[1]) < 0;
        // Adding 0 makes a signed zero positive, so that a level line reads as 0 or pi.
        const double theta = bothNegative ? std::atan2(dir[1] + 0.0, dir[0] + 0.0)
                                          : std::atan2(-dir[1] + 0.0, -dir[0] + 0.0);
        // Angles in the first and third quarters are turned by half a circle, the others are kept.
        // For direction (1, 1) without both raw values negative, theta is -135 degrees and becomes
        // 45; for (-1, 1) theta is -45 degrees and stays.
        const bool first = (theta >= 0 && theta <= t1) || (theta >= t2 && theta <= t3);
        const double own = first ? (theta < 0 ? theta + kPi : theta - kPi) : theta;
        if (!again) return own;
        // Repeated picks of one line, starting with the toggle clear, alternate between a quarter
        // turn and the line's own angle.
        if (DISPCTL.rotateToggle) {
            DISPCTL.rotateToggle = 0;
            return own;
        }
        DISPCTL.rotateToggle = 1;
        // The caller negates this, so the window attribute c becomes c + 90 degrees: the quarter
        // turn is relative to the present rotation, not to the line.
        return -(c + t4);
    }
    if (type == 1 && again) return -(c + t4);
    // Also reached by a line whose direction or visible part could not be had; the pick then
    // counts as a plain point seen from the window's centre.
    return std::atan2(at[1] - w.centre[1], at[0] - w.centre[0]);
}

void EDT_view_ModeMenu(std::int16_t& event) {
    // The element zoom's way back lasts only for one stay in this menu. The window zoom's is not
    // cleared here, as it is tied to a window number.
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
        // A row outside 1 to 5 is reported as a command, which ends this loop and the caller's as
        // well.
        default: event = EV_COMMAND; break;
        }
        // A key has already been stored by the worker, so returning lets the command loop dispatch
        // it. Other events run the same mode again with usage and scale refreshed.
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
    // This case fails without message or wait and leaves event alone. ViewSlots tells the two
    // failures apart by that: with event still 0 it goes on to the default view.
    if (MS_model_GetKind(MS_model_GetWorkRow()) == 3) return false;
    SES_msg_Show(kMsgNoViewSlots);
    event = Wait(kMaskKeys);
    if (event == EV_FKEY) StoreKey();
    return false;
}

bool ReadSlots(const ElementHandle& h, std::uint32_t words[kViewSlotDwords]) {
    // Zeros stand in for whatever a short record does not supply, and EDT_view_ReadSlot rejects
    // such a slot for its scale of 0.
    std::fill(words, words + kViewSlotDwords, 0u);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // A record shorter than its seven slots is read as far as it goes.
    const int n = std::clamp<int>(len, 0, kViewSlotDwords);
    if (n > 0) MS_elem_ReadData(h, static_cast<std::int16_t>(n), 0, words);
    // Recalling ignores this result, but storing needs true: a write of the full length is only
    // made over a full-length record.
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
        // A key from another menu is left in DISPCTL for the command loop, which runs it if it
        // belongs to the mode menu.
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
                    // The record is read, changed in one slot and written back whole, so the other
                    // stored views survive.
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
            event = ev;
            ShowUsage();
            return;
        }
        // An empty or damaged slot gives centre (0, 0), angle 0 and scale 1.
        const double c[2] = {v.centre[0], v.centre[1]};
        EDT_view_SetView(c, v.scale);
        // The slot holds the window attribute as it was read, so unlike in RotateMode no sign
        // change is needed.
        EDT_view_SetAngle(v.angle);
    }
    ShowUsage();
}

void EDT_view_FitSelection() {
    ElementHandle restart{}, h{};
    // The zeroed handle starts the walk; after that each element found is the starting point for
    // the next.
    MS_sel_NextSelected(restart, h);
    if (h.number == 0) return;
    WindowView w;
    if (!EDT_view_ReadWindow(w)) return;
    ExtentBox eb;
    ExtentWalker walker;
    walker.modelRow = static_cast<std::int16_t>(h.model);
    // The extents are taken unrotated because the window's angle is set to 0 at the end.
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The guard bounds the walk at 65536 elements should the chain of selected elements not come
    // to an end.
    for (int guard = 0; h.number != 0 && guard < 65536; ++guard) {
        DSP_ext_AddElement(walker, identity, h, eb);
        restart = h;
        MS_sel_NextSelected(restart, h);
    }
    float box[4] = {eb.xmin, eb.ymin, eb.xmax, eb.ymax};
    const float m = static_cast<float>(std::min(box[2] - box[0], box[3] - box[1]) * kMargin);
    box[0] -= m, box[1] -= m, box[2] += m, box[3] += m;
    // Elements without any extent leave the box reversed, and the margin, negative in that case,
    // does not put it in order.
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

void EDT_view_KeepWindowArea(bool libraryRunning) {
    if (!libraryRunning) return;
    const std::int16_t slot = SES_model_CurrentSlot();
    if (slot < 1 || slot > kDisplaySlots) return;
    float area[4] = {};
    SES_view_GetWindowArea(area);
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    // Two separate places in the slot's row, chosen by isSub, so one area does not overwrite the
    // other.
    std::memcpy(&DISPLAYSLOTS.rows[slot][isSub ? 56 : 40], area, sizeof area);
}

// --- The command ---------------------------------------------------------------

void EDT_cmd_DisplayControl(std::int16_t& status) {
    SES_msg_Show(kMsgTitle);
    const int work = MS_model_GetWorkRow();
    MS_model_ViewStateSlots(4, work);
    DISPCTL.menu = DISPCTL.menuA;
    // Only the first run begins with mode 1; later ones resume the mode that was used last.
    if (!DISPCTL.started) {
        DISPCTL.started = 1;
        DISPCTL.mode = 1;
    }
    DISPCTL.row = DISPCTL.mode;
    // Matched by the call with 2 after the loop, just as view state code 4 is by code 5. The loop
    // is left only by break, so both closing calls are reached; a return inside it would skip
    // them.
    MS_scan_PushPop(1);
    SES_msg_ShowOnLine(DISPCTL.menuA, 0);
    SES_msg_ShowOnLine(DISPCTL.menuB, 0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    std::int16_t fallback = DISPCTL.mode;
    for (int idle = 0;;) {
        std::int16_t event = 0;
        DSP_view_ShowScale();
        // Copied because the workers below change DISPCTL.menu and DISPCTL.row while this
        // selection is still being handled.
        const std::int16_t menu = DISPCTL.menu, row = DISPCTL.row;
        bool ran = true;
        if (menu == DISPCTL.menuA && row >= 1 && row <= 5) {
            SES_msg_SetHighlight(DISPCTL.menuA, row);
            fallback = row;
            DISPCTL.mode = row;
            EDT_view_ModeMenu(event);
        } else if (menu == DISPCTL.menuA && row == 8) {
            SES_msg_SetHighlight(DISPCTL.menuA, 8);
            SES_msg_SetHighlight(DISPCTL.menuB, 0);
            EDT_view_ViewSlots(true, event);
            // A mode menu key given at the store prompt is kept and runs next. Anything else,
            // including a view key already used for storing, goes back to the last mode.
            if (DISPCTL.menu != DISPCTL.menuA || event != EV_FKEY) {
                DISPCTL.menu = DISPCTL.menuA;
                DISPCTL.row = DISPCTL.mode;
            }
        } else if (menu == DISPCTL.menuA && (row == 6 || row == 7)) {
            // Fitting a container and the reference drawing are not built yet.
            SES_msg_Show(kMsgNotAvailable);
            DISPCTL.row = DISPCTL.mode;
            ran = false;
        } else if (menu == DISPCTL.menuB && row >= 1 && row <= 10) {
            SES_msg_SetHighlight(DISPCTL.menuA, fallback);
            SES_msg_SetHighlight(DISPCTL.menuB, row);
            if (row <= kViewSlotCount) EDT_view_ViewSlots(false, event);
            else if (row == 8) EDT_view_FitSelection();
            else if (row == 9) SES_msg_Show(kMsgNotAvailable);  // the preview is not built yet
            else {
                MS_view_DrawModelOverview(2);
                SES_msg_Show(kMsgNothingSelected);
            }
            // Rows 8 to 10 act once and lose their highlight, while a recalled view stays marked.
            if (row > kViewSlotCount) SES_msg_SetHighlight(DISPCTL.menuB, 0);
            if (event != EV_FKEY) {
                DISPCTL.menu = DISPCTL.menuA;
                DISPCTL.row = fallback;
            }
        } else {
            ran = false;
        }
        if (event == EV_COMMAND) break;
        // A key with nothing to run (or a row not built) waits for the next
        // input instead of running again.
        if (!ran) {
            // Never reset, so it counts the unanswered selections of the whole command and ends it
            // after 10000.
            if (++idle > 10000) break;
            event = Wait(kMaskKeys);
            if (event == EV_FKEY) StoreKey();
            else break;
        }
    }
    MS_scan_PushPop(2);
    MS_model_ViewStateSlots(5, work);
    // The session keeps no word yet that says a library routine is running.
    EDT_view_KeepWindowArea(false);
    SES_msg_Erase(DISPCTL.menuA);
    SES_msg_Erase(DISPCTL.menuB);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    status = 1;
}
