// toolkit/echo.cpp — rubber-band boxes, the pointer track and the crosshair.
#include "toolkit/echo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/event.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "toolkit/services.h"

// Turns locator events into boxes and positions, with an outline or a crosshair as feedback. The
// box loops take events themselves until a button or the end of input stops them; they convert
// device positions to window space, apply accepted steps to a local copy and draw it through the
// corner calculation. Afterwards they record the last device position, delete the echo and hand
// back the copy. ECHO keeps the rotation used by that calculation and the crosshair's state
// between calls. The crosshair has no loop: a call handles one position.
EchoState ECHO;

namespace {

// Box outlines and the crosshair share this segment, so drawing one replaces the other.
constexpr std::int32_t kEchoSegment = 0x0d000001;   // kind 13: the echo
constexpr std::int32_t kCursorSegment = 0x0d000002; // the cursor mark
constexpr float kMinBox = 0.01f;                    // window units

// On a failed conversion x and y keep their values, so a caller can skip the event or stay at the
// last position.
bool toWindow(const GwEvent& ev, float& x, float& y) {
    std::array<float, 3> out{};
    if (GW_conv_Point(GwSpace::device, GwSpace::window, {ev.x, ev.y, 0}, out) != GW_OK) return false;
    x = out[0];
    y = out[1];
    return true;
}

bool isLocator(const GwEvent& ev) { return ev.eventClass.rfind("l", 0) == 0 || ev.eventClass.rfind("se", 0) == 0; }

// The final position goes into the raw event and the journal, so that a
// replay of the session ends the echo where the operator did.
void recordFinal(float dx, float dy, std::int32_t second) {
    // The shared raw event is overwritten, then recorded twice at the same place: as a move, and
    // with the caller's sub-kind.
    RawEvent& raw = UIT_rawEvent();
    raw = RawEvent{};
    raw.kind = RAW_DEVICE;
    raw.x = dx;
    raw.y = dy;
    raw.subKind = SUB_LOC_MOVE;
    std::int16_t word = EV_LOCATOR;
    UIT_services().recordEvent(&raw, word);
    raw.subKind = second;
    UIT_services().recordEvent(&raw, word);
}

// Windows 0 and -1 pass without a selection. Another window passes only if it can be selected, and
// it stays selected for the conversions and drawing that follow.
bool knownWindow(std::int32_t window) {
    if (window == 0 || window == -1) return true;
    return GW_win_Select(GW_WINDOW_BASE + window) == GW_OK;
}

void drawLines(const std::vector<GwPoint>& p) {
    GW_seg_Delete(kEchoSegment);
    GW_seg_Open(kEchoSegment);
    GW_draw_Polyline(p);
    GW_seg_Close();
    GW_draw_Update();
}

void order(float* b) {
    if (b[0] > b[2]) std::swap(b[0], b[2]);
    if (b[1] > b[3]) std::swap(b[1], b[3]);
}

}  // namespace

void UIT_echo_Reset() { ECHO = EchoState{}; }

std::int32_t UIT_echo_SetRotated(std::int32_t on) {
    // Switching off also clears the angle, so a later switch on starts unrotated.
    ECHO.rotated = on ? 1 : 0;
    if (!on) ECHO.angle = 0;
    return on;
}

void UIT_echo_BoxCorners(std::int32_t ord, float x0, float y0, float& ax, float& ay, float x1, float y1, float& bx,
                         float& by) {
    // Ordered mode ignores the rotation and gives the lower-left and upper-right corners. The
    // other modes give the two corners missing from the diagonal (x0, y0) to (x1, y1).
    if (ord) {
        ax = std::min(x0, x1);
        ay = std::min(y0, y1);
        bx = std::max(x0, x1);
        by = std::max(y0, y1);
        return;
    }
    if (ECHO.rotated && ECHO.angle != 0) {
        // The diagonal is split into e along the rotated x axis and o along the rotated y axis.
        // With a quarter turn, (0, 0) to (0.2, 0.1) gives o = -0.2 and e = 0.1, so the missing
        // corners are (0.2, 0) and (0, 0.1).
        const double c = std::cos(ECHO.angle), s = std::sin(ECHO.angle);
        const double o = c * (y1 - y0) - s * (x1 - x0);
        const double e = c * (x1 - x0) + s * (y1 - y0);
        ax = static_cast<float>(x0 - o * s);
        ay = static_cast<float>(y0 + o * c);
        bx = static_cast<float>(x0 + e * c);
        by = static_cast<float>(y0 + e * s);
        return;
    }
    ax = x0;
    ay = y1;
    bx = x1;
    by = y0;
}

void UIT_echo_DrawQuad(const float* p) {
    drawLines({{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {p[6], p[7]}, {p[0], p[1]}});
}

void UIT_echo_DrawBox(float x0, float y0, float x1, float y1) {
    float ax, ay, bx, by;
    // Order 0 is needed: only then do the start, a, the end and b follow the outline in turn.
    UIT_echo_BoxCorners(0, x0, y0, ax, ay, x1, y1, bx, by);
    const float q[8] = {x0, y0, ax, ay, x1, y1, bx, by};
    UIT_echo_DrawQuad(q);
}

void UIT_area_DrawCursor(std::int32_t on) {
    if (!on) return;
    if (GW_seg_Exists(kCursorSegment) == GW_OK) return;
    std::int32_t pen = 0;
    UIT_services().interfacePen(1, pen);
    GW_seg_Open(kCursorSegment);
    UIT_services().setColour(0, pen);
    GW_draw_Polyline({{-0.02f, 0}, {0.02f, 0}});
    GW_draw_Polyline({{0, -0.02f}, {0, 0.02f}});
    GW_seg_Close();
}

// 0 means big enough and -1 too small, so the result is no truth value. Both sides count: 0.5 by
// 0.005 gives -1.
std::int32_t UIT_echo_BoxBigEnough(float x0, float y0, float x1, float y1) {
    return std::fabs(x1 - x0) >= kMinBox && std::fabs(y1 - y0) >= kMinBox ? 0 : -1;
}

std::int32_t UIT_echo_EditBox(std::int32_t window, const float* box, float* out, std::int32_t handle,
                              std::int32_t checkSize) {
    if (!knownWindow(window) || handle < 0 || handle > 7) return -1;
    UIT_area_DrawCursor(1);
    float b[4] = {box[0], box[1], box[2], box[3]};
    // Limits: edges keep their cross direction to the box's own extent.
    float lim[4] = {-1, -1, 1, 1};
    if (handle == 0 || handle == 1) {
        lim[0] = std::min(b[0], b[2]);
        lim[2] = std::max(b[0], b[2]);
    } else if (handle == 2 || handle == 3) {
        lim[1] = std::min(b[1], b[3]);
        lim[3] = std::max(b[1], b[3]);
    }
    bool moved = false, started = false;
    float px = 0, py = 0, dxLast = 0, dyLast = 0;
    GwEvent ev;
    while (GW_event_Next(ev) == GW_OK) {
        if (!isLocator(ev)) continue;
        float x, y;
        if (!toWindow(ev, x, y)) continue;
        dxLast = ev.x;
        dyLast = ev.y;
        if (ev.button == '*') {
            // The first motion only sets the reference point, so the box does not jump to where
            // the pointer happens to be.
            if (!started) {
                px = x;
                py = y;
                started = true;
                continue;
            }
            const float dx = x - px, dy = y - py;
            px = x;
            py = y;
            float n[4] = {b[0], b[1], b[2], b[3]};
            switch (handle) {
            case 0: n[3] += dy; break;
            case 1: n[1] += dy; break;
            case 2: n[0] += dx; break;
            case 3: n[2] += dx; break;
            case 4: n[0] += dx; n[3] += dy; break;
            case 5: n[2] += dx; n[3] += dy; break;
            case 6: n[2] += dx; n[1] += dy; break;
            default: n[0] += dx; n[1] += dy; break;
            }
            auto inX = [&](float v) { return v >= lim[0] && v <= lim[2]; };
            auto inY = [&](float v) { return v >= lim[1] && v <= lim[3]; };
            // A step past the limits is dropped whole, not clipped: an edge at x 0.95 moved by 0.1
            // stays at 0.95. The reference point has moved on by then, so the next step counts
            // from the latest position.
            if (!inX(n[0]) || !inX(n[2]) || !inY(n[1]) || !inY(n[3])) continue;
            std::copy(n, n + 4, b);
            moved = true;
            UIT_echo_DrawBox(b[0], b[1], b[2], b[3]);
        } else if ((ev.button == '^' || ev.button == 'v') && moved) {
            break;  // a press or release before any motion does not end the edit
        }
        ev = GwEvent{};
    }
    recordFinal(dxLast, dyLast, SUB_RELEASE);
    GW_seg_Delete(kEchoSegment);
    // An edge dragged past its opposite leaves the coordinates swapped, so they are sorted. A
    // rotated box is left alone, because exchanging one coordinate would pick the other diagonal
    // and so a different rectangle.
    if (!(ECHO.rotated && ECHO.angle != 0)) order(b);
    std::copy(b, b + 4, out);
    // A box that is too small is answered with the original and -1, after the position was
    // recorded. As out is already overwritten here, box and out must be different arrays.
    if (checkSize && UIT_echo_BoxBigEnough(b[0], b[1], b[2], b[3]) != 0) {
        std::copy(box, box + 4, out);
        return -1;
    }
    return 0;
}

std::int32_t UIT_area_EchoAtPoint(std::int32_t window, const float* point, float* box) {
    // A box of no size grows by its (x1, y1) corner, handle 5, while the point stays fixed.
    // Without the size check, a box that never grew is accepted too.
    const float start[4] = {point[0], point[1], point[0], point[1]};
    return UIT_echo_EditBox(window, start, box, 5, 0);
}

std::int32_t UIT_area_EchoAtPoint2(std::int32_t window, const float* point, float* c) {
    float b[4];
    const std::int32_t r = UIT_area_EchoAtPoint(window, point, b);
    if (r != 0) return r;
    const float corners[8] = {b[0], b[1], b[2], b[1], b[2], b[3], b[0], b[3]};
    std::copy(corners, corners + 8, c);
    return 0;
}

std::int32_t UIT_echo_DragBox(std::int32_t window, const float* box, float* out) {
    if (!knownWindow(window)) return -1;
    float b[4] = {box[0], box[1], box[2], box[3]};
    bool started = false;
    float px = 0, py = 0, dxLast = 0, dyLast = 0;
    GwEvent ev;
    while (GW_event_Next(ev) == GW_OK) {
        if (!isLocator(ev)) continue;
        float x, y;
        if (!toWindow(ev, x, y)) continue;
        dxLast = ev.x;
        dyLast = ev.y;
        // Unlike in UIT_echo_EditBox, a button ends the drag even before any motion; the box then
        // comes back unchanged.
        if (ev.button == 'v' || ev.button == 'O') break;
        if (ev.button != '*') continue;
        if (!started) {
            px = x;
            py = y;
            started = true;
            continue;
        }
        const float dx = x - px, dy = y - py;
        px = x;
        py = y;
        // Both corners take the same step, so size and corner order are kept.
        const float n[4] = {b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy};
        if (std::min(n[0], n[2]) < -1 || std::max(n[0], n[2]) > 1 || std::min(n[1], n[3]) < -1 ||
            std::max(n[1], n[3]) > 1)
            continue;
        std::copy(n, n + 4, b);
        UIT_echo_DrawBox(b[0], b[1], b[2], b[3]);
        ev = GwEvent{};
    }
    recordFinal(dxLast, dyLast, SUB_LOC_PRESS);
    GW_seg_Delete(kEchoSegment);
    std::copy(b, b + 4, out);
    return 0;
}

std::int32_t UIT_echo_Track(std::int32_t, std::int32_t window, EchoDragFn fn, float& x, float& y) {
    if (!fn || !knownWindow(window)) return -1;
    // For the whole screen fn receives device coordinates; for a window it receives converted
    // ones, and a position that cannot be converted is not reported.
    const bool whole = window == 0 || window == -1;
    GwEvent ev;
    float dxLast = 0, dyLast = 0;
    while (GW_event_Next(ev) == GW_OK) {
        if (!isLocator(ev)) continue;
        dxLast = ev.x;
        dyLast = ev.y;
        if (ev.button == '*') {
            float wx = ev.x, wy = ev.y;
            if (whole || toWindow(ev, wx, wy)) {
                x = wx;
                y = wy;
                fn(x, y);
            }
        } else if (ev.button == 'v' || ev.button == 'O') {
            if (!whole) toWindow(ev, x, y);
            break;
        }
        ev = GwEvent{};
    }
    recordFinal(dxLast, dyLast, SUB_LOC_PRESS);
    return 0;
}

std::int32_t UIT_echo_Crosshair(const void* event, std::int32_t mode) {
    auto& e = ECHO;
    // Mode 1 removes the crosshair. A repeated removal returns before it touches the segment,
    // which a box may be using by then.
    if (e.crossLastMode == 1 && mode == 1) return 0;
    // The setting is read on the first call and in mode 2, so a changed default otherwise takes
    // effect only through UIT_area_UpdateCursorEcho. Mode 2 draws even when the setting is off.
    if (!e.crossStarted || mode == 2) e.crossEnabled = DEFAULTS.fullscreen_cursor ? 1 : 0;
    e.crossStarted = 1;
    e.crossLastMode = mode;
    if (!e.crossEnabled && mode != 2) return 0;
    const std::int16_t background = UIT_services().backgroundColour();
    if (background != e.crossBackground) e.crossBackground = background;
    if (mode == 1) {
        GW_seg_Delete(kEchoSegment);
        e.crossDrawn = 0;
        GW_draw_Update();
        return 0;
    }
    std::array<float, 2> loc{};
    if (event) {
        const GwEvent& ev = *static_cast<const GwEvent*>(event);
        loc = {ev.x, ev.y};
    } else {
        loc = {e.crossX, e.crossY};
    }
    std::array<float, 3> w{};
    if (GW_conv_Point(GwSpace::device, GwSpace::window, {loc[0], loc[1], 0}, w) != GW_OK) return 0;
    // An unmoved crosshair is not drawn again, except in mode 2 or after a removal, which clears
    // crossDrawn.
    if (e.crossDrawn && w[0] == e.crossX && w[1] == e.crossY && mode != 2) return 0;
    e.crossX = w[0];
    e.crossY = w[1];
    GW_seg_Delete(kEchoSegment);
    GW_seg_Open(kEchoSegment);
    GW_draw_Polyline({{-1, w[1]}, {1, w[1]}});
    GW_draw_Polyline({{w[0], -1}, {w[0], 1}});
    GW_seg_Close();
    e.crossDrawn = 1;
    return 0;
}

std::int32_t UIT_area_UpdateCursorEcho() {
    auto& e = ECHO;
    e.crossEnabled = DEFAULTS.fullscreen_cursor ? 1 : 0;
    // Marked as started, so that the next crosshair call keeps the value just read.
    e.crossStarted = 1;
    if (!e.crossEnabled && e.crossDrawn) {
        GW_seg_Delete(kEchoSegment);
        e.crossDrawn = 0;
        GW_draw_Update();
    }
    return 0;
}
