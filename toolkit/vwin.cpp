// toolkit/vwin.cpp — model view windows.
#include "toolkit/vwin.h"

#include <cmath>

#include "defaults/record.h"
#include "platform/gwl.h"
#include "store/view.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

// Opens, draws, measures and closes model view windows, each backed by an interface object and
// tracked by a slot in this table. The floating windows take the leading slots and the single
// docked window the last one. Opening fills a slot, creates the object and only then marks the
// slot used, after which the setters, the fit and the close can find it by window id. The setters
// write the object's attributes and keep a copy in the slot, which is what UIT_vwin_GetState reads
// back.
std::array<ViewWindowSlot, kFloatingViewWindows + 1> VIEWWINDOWS;

namespace {

constexpr std::size_t kDocked = kFloatingViewWindows;
// A docked window's share of the area per window unit of its rectangle's first value.
constexpr float kShareFactor = 1.0f / kViewWindowUnits;
// The docked room taken off a rectangle: a share of the rectangle's own size.
constexpr float kShrinkConstant = 1.0f;

// Maps window units to the -1..1 range of object rectangles: 0 gives -1, half of kViewWindowUnits
// gives 0 and the full value gives 1. fromUnit is the exact inverse, so a change to one needs the
// same change to the other.
float toUnit(float v) { return v * (2.0f / kViewWindowUnits) - 1.0f; }
float fromUnit(float u) { return (u + 1.0f) * (kViewWindowUnits / 2.0f); }

// The slot of an open window: the docked one first, then the floating ones.
ViewWindowSlot* slotOf(std::int32_t window) {
    // Rejects negative ids, such as the -1 that a failed open returns, before any slot is
    // compared.
    if (window < 0) return nullptr;
    if (VIEWWINDOWS[kDocked].used && VIEWWINDOWS[kDocked].id == window) return &VIEWWINDOWS[kDocked];
    for (std::size_t i = 0; i < kDocked; ++i)
        if (VIEWWINDOWS[i].used && VIEWWINDOWS[i].id == window) return &VIEWWINDOWS[i];
    return nullptr;
}

void setFloats(std::int32_t id, std::int32_t code, float a, float b = 0, float c = 0) {
    const ObjectAttribute attr = UIT_obj_AttrFloats(code, a, b, c);
    UIT_obj_SetAttributes(id, 1, &attr);
}

void resetView(ViewWindowSlot& s) {
    s.centre[0] = s.centre[1] = s.centre[2] = 0;
    s.zoom = 1;
    s.angle = 0;
}

// The element display draws into the window: one element after clearing it,
// or the current container; the window selected before is selected again.
void drawInto(std::int32_t window, const ElementHandle* element) {
    // Its destructor restores the earlier window selection on leaving the function, so it must
    // stay alive until the drawing is done.
    const GwKeepWindow keep;
    GW_win_Select(GW_WINDOW_BASE + (window & 0xFFFF));
    if (element) {
        UIT_services().drawElement(0, 1, *element);
        UIT_services().drawElement(5, 0, *element);
    } else {
        UIT_services().drawElement(1, 0, ElementHandle{});
    }
}

// Docked windows give their room back to the screen menu, or take it.
void relayoutDocked() { UIT_smenu_Layout(DEFAULTS.fkb_sidebar_placement); }

constexpr PaneMenu kViewWindowMenu{0, nullptr, nullptr, UIT_vwin_Close};

}  // namespace

// Creates only the object and leaves the slot's id and used flag to UIT_vwin_Open. For a docked
// kind the caller must already have stored the share, because the size is taken from the docked
// slot and rect is not read.
std::int32_t UIT_vwin_NewObject(std::int32_t kind, const char* word, const float rect[4], std::int32_t fit,
                                std::int32_t pane) {
    const std::int32_t id = UIT_obj_NewId();
    if (id < 0) return -1;
    float r[4];
    if (kind == VWIN_FLOATING) {
        for (int i = 0; i < 4; ++i) r[i] = toUnit(rect[i]);
    } else {
        // Without an area rectangle from the screen menu, the docked window is cut from the full
        // -1..1 range.
        if (UIT_smenu_GetAreaRect(r) != 0) {
            r[0] = r[1] = -1;
            r[2] = r[3] = 1;
        }
        const float share = VIEWWINDOWS[kDocked].share, w = r[2] - r[0], h = r[3] - r[1];
        // Each kind keeps one edge of the area and moves the opposite one. With an area of -1..1
        // and a share of 0.25, kind 1 spans x from -1 to -0.5 and kind 2 from 0.5 to 1; kinds 3
        // and 4 do the same in y, at the high and low end.
        if (kind == 1) r[2] = r[0] + share * w;
        else if (kind == 2) r[0] = r[2] - share * w;
        else if (kind == 3) r[1] = r[3] - share * h;
        else r[3] = r[1] + share * h;
    }
    // Four common attributes plus the two for floating windows fill this array exactly, so another
    // attribute needs a larger size.
    ObjectAttribute list[6];
    int n = 0;
    list[n++] = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
    list[n++] = UIT_obj_AttrFloats(objattr::priority, kViewWindowPriority);
    list[n++] = UIT_obj_AttrByte(objattr::displayMode, 2);
    list[n++] = UIT_obj_AttrByte(objattr::fixedField, fit ? 0 : 1);
    if (kind == VWIN_FLOATING) {
        list[n] = ObjectAttribute{};
        list[n].code = objattr::title;
        list[n++].text = word ? word : "";
        list[n] = ObjectAttribute{};
        list[n].code = objattr::paneMenu;
        list[n++].paneMenu = &kViewWindowMenu;
    }
    if (UIT_obj_Create(id, OBJ_ROOT, 0, n, list, kind == VWIN_FLOATING && pane ? 6 : 0) != 0) return -1;
    // The field follows the window's size as the screen menu's windows do:
    // the display-scale factors at the model's scale.
    InterfaceObject* record = nullptr;
    if (UIT_obj_Find(id, record) == 0) UIT_smenu_ScaleButton(record, SMENU.modelScale);
    UIT_obj_Redraw(id);
    return id;
}

std::int32_t UIT_vwin_Open(std::int32_t kind, std::int32_t window, const char* word, const float rect[4],
                           std::int32_t pane, std::int16_t modelValue, const ElementHandle* element,
                           std::int32_t fit, std::int32_t activate, ViewWindowCloseFn close) {
    // An existing window needs only to be a known object, not a slot of this table, so the fit
    // here sets the attributes directly instead of going through UIT_vwin_Fit.
    if (kind == VWIN_EXISTING && window >= 0) {
        InterfaceObject* record = nullptr;
        if (UIT_obj_Find(window, record) != 0) return -1;
        if (fit) {
            float box[4] = {};
            if (UIT_services().containerExtents(modelValue, box) == 0) {
                double scale = 1;
                MS_view_FitScale(box, kExistingFitField, kExistingFitField, scale);
                setFloats(window, objattr::zoom, static_cast<float>(scale));
                setFloats(window, objattr::centre, 0.5f * (box[0] + box[2]), 0.5f * (box[1] + box[3]));
            }
        }
        drawInto(window, element);
        return window;
    }
    if (!rect) return -1;
    std::size_t at = kDocked;
    if (kind == VWIN_FLOATING) {
        // One past the docked index means that no free slot has been found; the loop stops at the
        // first free one, and a full table fails the open.
        at = kDocked + 1;
        for (std::size_t i = 0; i < kDocked && at > kDocked; ++i)
            if (!VIEWWINDOWS[i].used) at = i;
        if (at > kDocked) return -1;
    } else {
        if (kind < 1 || kind > 4) return -1;
        // There is one docked slot, so the window in it is closed first, which also runs its close
        // callback.
        if (VIEWWINDOWS[kDocked].used) UIT_vwin_CloseDocked(VIEWWINDOWS[kDocked].id);
        // Only the first value of rect counts for a docked window: half of kViewWindowUnits gives
        // a share of 0.5. The clamp keeps the share within 0..1, and a NaN becomes 0.
        VIEWWINDOWS[kDocked].share = std::fmin(std::fmax(rect[0] * kShareFactor, 0.0f), 1.0f);
    }
    ViewWindowSlot& s = VIEWWINDOWS[at];
    s.kind = kind;
    s.modelValue = modelValue;
    const std::int32_t id = UIT_vwin_NewObject(kind, word, rect, fit, pane);
    if (id < 0) {
        // Clears the kind, model value and share stored above, so a failed creation leaves an
        // empty slot.
        s = ViewWindowSlot{};
        return -1;
    }
    s.id = id;
    s.close = close;
    resetView(s);
    // Must come before the fit below, since slotOf skips unused slots and UIT_vwin_Fit would
    // return without doing anything.
    s.used = 1;
    if (activate) {
        UIT_obj_MarkActive(1, id);
        const ObjectAttribute style = UIT_obj_AttrByte(objattr::displayMode, 3);
        UIT_obj_SetAttributes(id, 1, &style);
    }
    if (fit) UIT_vwin_Fit(id);
    drawInto(id, element);
    if (kind != VWIN_FLOATING) relayoutDocked();
    return id;
}

// Also serves as the close entry of the floating windows' pane menu, which is why it has two
// parameters it ignores. An id without a slot gives 0; otherwise the result is that of the close
// callback, or 0 without one.
std::int32_t UIT_vwin_Close(std::int32_t, std::int16_t*, std::int32_t window) {
    ViewWindowSlot* s = slotOf(window);
    if (!s) return 0;
    float box[4] = {};
    // Read while the object still exists, because the box is computed from its rectangle.
    UIT_vwin_GetBox(window, box);
    const ObjectAttribute hide = UIT_obj_AttrByte(objattr::visible, 0);
    UIT_obj_SetAttributes(window, 1, &hide);
    UIT_obj_DeleteAllModels(window);
    UIT_obj_Destroy(window);
    UIT_obj_MarkActive(0, window);
    // The callback and its value are copied out so that the slot is already free when the callback
    // runs. The share is put back and outlives the window.
    const ViewWindowCloseFn close = s->close;
    const std::int16_t value = s->modelValue;
    const float share = s->share;
    *s = ViewWindowSlot{};
    s->share = share;
    return close ? close(value, box) : 0;
}

void UIT_vwin_CloseDocked(std::int32_t window) {
    // Tested before the close, which empties the slot and would make this comparison fail.
    const bool docked = VIEWWINDOWS[kDocked].used && VIEWWINDOWS[kDocked].id == window;
    UIT_vwin_Close(0, nullptr, window);
    if (docked) relayoutDocked();
}

void UIT_vwin_SetCentre(std::int32_t window, const float point[2]) {
    ViewWindowSlot* s = slotOf(window);
    if (!s || !point) return;
    setFloats(window, objattr::centre, point[0], point[1], 0);
    s->centre[0] = point[0];
    s->centre[1] = point[1];
    s->centre[2] = 0;
}

void UIT_vwin_SetAngle(std::int32_t window, float angle) {
    ViewWindowSlot* s = slotOf(window);
    if (!s) return;
    // The object receives the negated angle while the slot keeps the caller's sign, so
    // UIT_vwin_GetState returns the angle as it was given.
    setFloats(window, objattr::rotation, -angle);
    s->angle = angle;
}

void UIT_vwin_SetZoom(std::int32_t window, float zoom) {
    ViewWindowSlot* s = slotOf(window);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!s || !(zoom > 0) || !std::isfinite(zoom)) return;
    setFloats(window, objattr::zoom, zoom);
    s->zoom = zoom;
}

// Returns 1 and leaves the box alone when the slot, object or box is missing.
std::int32_t UIT_vwin_GetBox(std::int32_t window, float box[4]) {
    const ViewWindowSlot* s = slotOf(window);
    InterfaceObject* record = nullptr;
    if (!s || !box || UIT_obj_Find(window, record) != 0) return 1;
    const float* r = record->rect;
    if (s->kind == VWIN_FLOATING) {
        for (int i = 0; i < 4; ++i) box[i] = fromUnit(r[i]);
    } else {
        const bool across = s->kind == 1 || s->kind == 2;
        // A docked window reports just its extent across the docked side, in window units, and the
        // other three values stay as the caller set them. An extent of 0.5 in the -1..1 range
        // gives a quarter of kViewWindowUnits.
        box[0] = (across ? r[2] - r[0] : r[3] - r[1]) * (kViewWindowUnits / 2.0f);
    }
    return 0;
}

void UIT_vwin_GetState(std::int32_t window, float centre[2], float& zoom, float& angle) {
    const ViewWindowSlot* s = slotOf(window);
    // For an unknown window the outputs keep their old values, so callers should initialise them.
    if (!s) return;
    if (centre) {
        centre[0] = s->centre[0];
        centre[1] = s->centre[1];
    }
    zoom = s->zoom;
    angle = s->angle;
}

// Scales the model's extents to the object's field and centres on them: a box of 0, 0, 10, 4 gives
// the centre 5, 2. If the extents or the scale cannot be used, it returns before changing the
// window or the slot.
void UIT_vwin_Fit(std::int32_t window) {
    ViewWindowSlot* s = slotOf(window);
    InterfaceObject* record = nullptr;
    if (!s || UIT_obj_Find(window, record) != 0) return;
    float box[4] = {};
    if (UIT_services().containerExtents(s->modelValue, box) != 0) return;
    double scale = record->zoom;
    MS_view_FitScale(box, record->field[0], record->field[1], scale);
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const float centre[2] = {0.5f * (box[0] + box[2]), 0.5f * (box[1] + box[3])};
    setFloats(window, objattr::zoom, static_cast<float>(scale));
    setFloats(window, objattr::centre, centre[0], centre[1], 0);
    s->centre[0] = centre[0];
    s->centre[1] = centre[1];
    s->centre[2] = 0;
    s->zoom = static_cast<float>(scale);
    s->angle = 0;
}

std::int32_t UIT_vwin_Count() {
    std::int32_t n = 0;
    for (const ViewWindowSlot& s : VIEWWINDOWS) n += s.used ? 1 : 0;
    return n;
}

std::int32_t UIT_vwin_ShrinkForDocked(float rect[4]) {
    const ViewWindowSlot& d = VIEWWINDOWS[kDocked];
    if (!rect || !d.used) return -1;
    const float w = (rect[2] - rect[0]) * kShrinkConstant, h = (rect[3] - rect[1]) * kShrinkConstant;
    if (d.kind == 1) rect[0] += d.share * w;
    else if (d.kind == 2) rect[2] -= d.share * w;
    else if (d.kind == 3) rect[3] -= d.share * h;
    else if (d.kind == 4) rect[1] += d.share * h;
    return 0;
}

// Destroys the objects directly, so no close callback runs and the screen menu is not laid out
// again. Unlike a close, it also clears the docked share.
void UIT_vwin_Reset() {
    for (ViewWindowSlot& s : VIEWWINDOWS)
        if (s.used) UIT_obj_Destroy(s.id);
    VIEWWINDOWS = {};
}
