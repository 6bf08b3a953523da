// toolkit/hilite.cpp — pointer highlighting.
#include "toolkit/hilite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "store/model.h"
#include "store/ref.h"
#include "toolkit/echo.h"
#include "toolkit/fkey.h"
#include "toolkit/loc.h"
#include "toolkit/pick.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

// Highlights the element or grid point under the pointer and turns a press and release of button 1
// into a pick of it. While switched on, UIT_hilite_HandleEvent runs its own event loop: each
// motion goes through Follow, which resolves a pick and updates this shared state. held, type,
// grid and drawn describe what is on screen and must change together, after the old highlight is
// removed. Events the loop does not handle end it and are handed back to the input.
PointerHighlight HILITE;

namespace {

constexpr std::int16_t kGridType = 2004;
constexpr std::int16_t kRasterType = 2005;
constexpr std::int32_t kHiliteKey = 3;
constexpr float kWaitValue = 300;

bool IsMotion(const GwEvent& ev) { return ev.button == 'O' || (ev.button == '*' && ev.value == 0); }

// Copies a select event of the layer into the raw event: a device event of
// the sub-kind given with its values and path.
bool TakeSelect(const GwEvent& sel, RawEvent& raw, std::int32_t subKind) {
    const std::size_t n = sel.data.size();
    // The path must hold at least one 4-byte word and fit the raw event's fixed select buffer;
    // otherwise the event is reported and raw stays unchanged.
    if (n < 4 || n > static_cast<std::size_t>(kRawSelectBytes)) {
        kvdtrdv_status_printf("Pointer highlighting: a pick path of %zu words skipped (1 to %d taken)\n", n / 4,
                              kRawSelectBytes / 4);
        return false;
    }
    raw.kind = RAW_DEVICE;
    raw.subKind = subKind;
    raw.x = sel.x;
    raw.y = sel.y;
    for (int i = 0; i < 6; ++i) raw.device[i] = sel.device[static_cast<std::size_t>(i)];
    std::memcpy(raw.select, sel.data.data(), n);
    raw.selectLength = static_cast<std::int32_t>(n);
    raw.value = 1;
    return true;
}

// The last little-endian word of the pick path: for 12 bytes it is read at offset 8. Under four
// bytes the answer is 0.
std::int32_t LastWord(const GwEvent& sel) {
    const std::size_t n = sel.data.size() / 4;
    return n ? le::s32(sel.data.data() + 4 * (n - 1)) : 0;
}

// One run of the pointer following.
struct Run {
    // Set by a press of button 1 over a highlighted element; only then does a release count as a
    // pick.
    bool armed = false;
    std::int32_t lastPick = 0;
    float saved[2] = {};
    GwEvent savedSelect;  // the select that found the highlighted element
};

void RemoveDrawn(std::int16_t newType) {
    if (HILITE.held.number == 0 || HILITE.drawn != 1) return;
    if (HILITE.type == kGridType) {
        // From grid to grid nothing is removed here: UIT_hilite_MarkGrid has already taken the old
        // marker away, and HILITE.grid holds the new point by now.
        if (newType != kGridType) UIT_hilite_MarkGrid(0, HILITE.grid);
    } else {
        ElementHandle shown;
        UIT_hilite_MarkElement(0, HILITE.held, shown);
    }
}

// The motion step: true to go on, false when the loop ends.
bool Follow(const GwEvent& ev, Run& run, RawEvent& raw) {
    raw.x = ev.x;
    raw.y = ev.y;
    UIT_echo_Crosshair(&ev, 0);
    GwEvent sel;
    if (GW_pick_SelectEvent(ev.x, ev.y, sel) != GW_OK) return false;
    // An unusable pick path is skipped without ending the loop.
    if (!TakeSelect(sel, raw, SUB_KEY)) return true;
    ElementHandle picked;
    std::int16_t type = 0;
    std::int32_t id = 0;
    const bool resolved = UIT_pick_ResolveRaw(&raw, picked, type, id) == 1;
    const bool isElement = LOCEVT.state == LOC_PICK || (LOCEVT.state == LOC_POINT && LOCEVT.gridFlag);
    if (!resolved || !isElement) {
        // Nothing pickable was hit. If the path ends in the window itself, for window 3 in
        // GW_WINDOW_BASE + 3, the pointer is still over it and the present highlight stays; any
        // other object ends the loop.
        if (LastWord(sel) == GW_WINDOW_BASE + HILITE.windowId) {
            GW_draw_Update();
            return true;
        }
        return false;
    }
    if (type == kRasterType) return true;
    // Still on the same element, so the marking is skipped. A grid is exempt because its point can
    // change under one id; its position is compared further down.
    if (id == run.lastPick && type != kGridType) {
        GW_draw_Update();
        return true;
    }
    run.lastPick = id;
    ElementHandle candidate = picked;
    // Point and select event are kept together, so that a later pick repeats the spot where the
    // element was found rather than where the button was released.
    run.saved[0] = ev.x;
    run.saved[1] = ev.y;
    run.savedSelect = sel;
    std::int32_t m = 0;
    if (type == kGridType) {
        std::int32_t window = 0;
        float position[3] = {}, data[3] = {};
        UIT_loc_GetEvent(window, position, data);
        const bool same = HILITE.held.number != 0 && HILITE.type == kGridType && HILITE.grid[0] == position[0] &&
                          HILITE.grid[1] == position[1];
        if (!same) {
            HILITE.grid[0] = position[0];
            HILITE.grid[1] = position[1];
            m = UIT_hilite_MarkGrid(1, HILITE.grid);
        }
    } else {
        std::int32_t window = 0;
        ElementHandle element;
        float position[3] = {}, data[3] = {};
        UIT_loc_TakeEvent(window, element, position, data);
        if (element == HILITE.held) m = 0;
        else m = UIT_hilite_MarkElement(1, element, candidate);
    }
    if (m == 1 || !(candidate == HILITE.held)) {
        // Must come before the assignments below, because it reads the old held, drawn and type to
        // know what to remove.
        RemoveDrawn(type);
        HILITE.held = candidate;
        HILITE.drawn = m;
        HILITE.type = type;
    }
    GW_draw_Update();
    return true;
}

}  // namespace

// Withdrawing permission also switches highlighting off; granting it does not switch it on.
void UIT_hilite_Enable(std::int32_t allowed) {
    HILITE.allowed = allowed ? 1 : 0;
    if (!HILITE.allowed && HILITE.on) UIT_hilite_SetOn(0);
}

void UIT_hilite_SetOn(std::int32_t on) {
    HILITE.on = on ? 1 : 0;
    // Keeps the function key's display in step with the switch.
    UIT_fkey_Highlight(0, kHiliteKey, HILITE.on);
    UIT_hilite_Clear();
}

void UIT_hilite_Toggle() {
    if (HILITE.allowed) UIT_hilite_SetOn(HILITE.on ? 0 : 1);
}

// Does nothing unless a highlight is really drawn, so it can be called repeatedly.
void UIT_hilite_Clear() {
    if (HILITE.held.number == 0 || HILITE.drawn != 1) return;
    if (HILITE.type == kGridType) {
        UIT_hilite_MarkGrid(0, HILITE.grid);
    } else {
        ElementHandle shown;
        UIT_hilite_MarkElement(0, HILITE.held, shown);
    }
    HILITE.type = 0;
    HILITE.drawn = 0;
    HILITE.held = ElementHandle{};
    HILITE.windowId = 0;
}

// The old marker is removed first in either case, which keeps at most one grid marker on screen;
// any value of on other than 1 just removes it. Returns 1 in both cases.
std::int32_t UIT_hilite_MarkGrid(std::int32_t on, const float point[2]) {
    UIT_services().showPickCursor(0, HILITE.marker, point);
    if (on == 1) UIT_services().showPickCursor(1, HILITE.marker, point);
    else HILITE.marker = 0;
    return 1;
}

std::int32_t UIT_hilite_MarkElement(std::int32_t on, const ElementHandle& handle, ElementHandle& shown) {
    // The handle's model is selected for the lookup and the highlighting, and the row that was
    // current is restored before returning.
    const int row = MS_model_GetCurrentRow();
    MS_model_Select(handle.model);
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    shown = handle;
    // An element belonging to a dimension is replaced by that dimension, so the whole of it lights
    // up; shown tells the caller which handle was used.
    if (MS_ref_GetFirstDimension(handle, owner, ownerType) == 1 && owner.number != 0 && ownerType[1] != 0)
        shown = owner;
    const std::int32_t r = UIT_services().highlightTree(shown, on);
    MS_model_Select(row);
    return r;
}

// Returns 1 when an element was picked, with raw holding the pick and eventWord its class, and 0
// otherwise. With highlighting off it just moves the crosshair.
std::int32_t UIT_hilite_HandleEvent(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw) return 0;
    GwEvent ev;
    ev.eventClass = GW_CLASS_LOCATOR;
    ev.x = raw->x;
    ev.y = raw->y;
    ev.button = 'O';
    if (!HILITE.on) {
        UIT_echo_Crosshair(&ev, 0);
        return 0;
    }
    HILITE.held = ElementHandle{};
    HILITE.drawn = 0;
    std::int32_t window = -1;
    UIT_smenu_GetCurrentButton(window);
    HILITE.windowId = window;
    Run run;
    bool ending = false;   // an event that ended the loop goes back to the input
    bool first = true;     // the motion that started it comes first
    for (;;) {
        // The first pass uses the motion event built above from raw; later passes read the input,
        // and a failed read ends the loop with nothing to hand back.
        if (!first && GW_event_Next(ev) != GW_OK) break;
        first = false;
        const std::string& c = ev.eventClass;
        if (c.rfind("l", 0) == 0) {
            if (IsMotion(ev)) {
                if (!Follow(ev, run, *raw)) break;
                continue;
            }
            // Only the low byte is the button number: a value of 0x101 gives 1.
            const std::int32_t button = ev.value & 0xFF;
            if ((ev.button == 'v' || ev.button == '*') && button == 1 && HILITE.held.number != 0) {
                run.armed = true;
                continue;
            }
            // cls is worked out before UIT_hilite_Clear, which sets the type back to 0.
            if (ev.button == '^' && run.armed) {
                // The pick: the highlighted element at the point it was found.
                const std::int16_t cls = HILITE.type == kGridType ? EV_PICK : EV_LOCATOR;
                TakeSelect(run.savedSelect, *raw, SUB_PICK);
                raw->x = run.saved[0];
                raw->y = run.saved[1];
                ElementHandle h;
                std::int16_t type = 0;
                std::int32_t id = 0;
                UIT_pick_ResolveRaw(raw, h, type, id);
                UIT_hilite_Clear();
                GW_draw_Update();
                GW_draw_Flush();
                if (eventWord) *eventWord = cls;
                return 1;
            }
            ending = true;
            break;
        }
        if (c.rfind("se", 0) == 0) {
            // Select events that arrive between press and release are dropped, so they cannot
            // break off a pick in progress.
            if (run.armed) continue;
            ending = true;
            break;
        }
        if (c.rfind("w", 0) == 0) {
            // The event's name is read as a number: "300" sets the flag, other values clear it.
            HILITE.waitFlag = std::strtof(ev.name.c_str(), nullptr) == kWaitValue ? 1 : 0;
            continue;
        }
        ending = true;
        break;
    }
    // No pick was made, so the raw event, overwritten while following, is marked as empty.
    raw->kind = RAW_NONE;
    UIT_hilite_Clear();
    if (ending) GW_event_Unread(ev);
    return 0;
}

// Forgets the state without removing a highlight that is still drawn; UIT_hilite_Clear does that.
void UIT_hilite_Reset() { HILITE = PointerHighlight{}; }
