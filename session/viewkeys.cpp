// session/viewkeys.cpp — the wheel zoom, the drag that moves the view and
// fit all (session/viewkeys.h).
#include "session/viewkeys.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/event.h"
#include "display/view.h"
#include "display/view_scale.h"
#include "platform/gwl.h"
#include "session/jrnl.h"
#include "session/shell.h"
#include "store/view.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// Scales a view may take (the display's own bounds).
constexpr double kLeastZoom = 0.001, kLargestZoom = 1000.0;

struct Point {
    float x = 0, y = 0;
};

// The graphics window under a device point and the world point there.
bool WindowAt(float x, float y, std::int32_t& id, Point& world) {
    // A hit counts only when the id found lies between kSmenuFirstId and kSmenuLastId and the
    // world point is finite. On false, id may already hold some other object's id, so callers must
    // return without using it.
    GwKeepWindow keep;  // the search selects the window it finds
    std::int32_t window = -1;
    float at[2] = {0, 0};
    id = UIT_obj_FindAtPoint(x, y, window, at);
    if (id < kSmenuFirstId || id > kSmenuLastId || !std::isfinite(at[0]) || !std::isfinite(at[1])) return false;
    world = {at[0], at[1]};
    return true;
}

bool ReadView(std::int32_t id, Point& centre, double& zoom) {
    ObjectAttribute a[2] = {UIT_obj_AttrFloats(objattr::centre, 0), UIT_obj_AttrFloats(objattr::zoom, 0)};
    if (UIT_obj_GetAttributes(id, 2, a) != 0) return false;
    centre = {UIT_obj_AttrFloat(a[0], 0), UIT_obj_AttrFloat(a[0], 1)};
    zoom = UIT_obj_AttrFloat(a[1], 0);
    return std::isfinite(centre.x) && std::isfinite(centre.y) && zoom > 0;
}

void WriteView(std::int32_t id, Point centre, double zoom) {
    // The form !(zoom > 0) also rejects NaN, which zoom <= 0 would let through. A rejected view
    // leaves the window as it was.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !(zoom > 0)) return;
    const ObjectAttribute a[2] = {UIT_obj_AttrFloats(objattr::centre, centre.x, centre.y, 0),
                                  UIT_obj_AttrFloats(objattr::zoom, static_cast<float>(zoom))};
    UIT_obj_SetAttributes(id, 2, a);
    std::int32_t current = 0;
    // The scale display is refreshed only when the changed window is the current one, because a
    // wheel turn can act on another window.
    if (UIT_smenu_GetCurrentButton(current) == 0 && current == id) DSP_view_ShowScale();
}

// The numbers after a key's word: exactly n of them.
bool Numbers(std::string_view rest, int n, float out[4]) {
    // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(rest);
    int used = 0;
    const int got = std::sscanf(text.c_str(), "%f %f %f %f%n", &out[0], &out[1], &out[2], &out[3], &used);
    if (n == 2) {
        // The text is parsed again because the first call reaches its %n only after four numbers.
        // Comparing used with the length rejects trailing text: "800 600" uses 7 of 7 characters
        // and passes, "800 600x" uses 7 of 8 and fails.
        const int two = std::sscanf(text.c_str(), "%f %f%n", &out[0], &out[1], &used);
        return two == 2 && static_cast<std::size_t>(used) == text.size() && std::isfinite(out[0]) &&
               std::isfinite(out[1]);
    }
    if (got != 4 || static_cast<std::size_t>(used) != text.size()) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(out[i])) return false;
    return true;
}

bool Starts(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

}  // namespace

void SES_view_ZoomAt(float x, float y, double factor) {
    std::int32_t id = 0;
    Point p, c;
    double zoom = 0;
    if (!(factor > 0) || !WindowAt(x, y, id, p) || !ReadView(id, c, zoom)) return;
    // The factor is clamped through the resulting zoom, and k is then taken from the clamped
    // value. At zoom 1000 a factor of 1.25 gives k = 1, so the centre does not drift at the limit.
    const double next = std::fmin(std::fmax(zoom * factor, kLeastZoom), kLargestZoom);
    // The point under the pointer stays where it is on the screen.
    const double k = next / zoom;
    // The centre's distance from the pointer grows with the zoom. With the pointer at 10, the
    // centre at 6 and zoom 2 going to 2.5, the centre becomes 10 - 4 * 1.25 = 5, and 5 / 2.5
    // equals the earlier 4 / 2.
    const Point centre{static_cast<float>(p.x + (c.x - p.x) * k), static_cast<float>(p.y + (c.y - p.y) * k)};
    WriteView(id, centre, next);
}

void SES_view_Pan(float x0, float y0, float x1, float y1) {
    std::int32_t id = 0, handle = 0;
    Point p0, c;
    double zoom = 0;
    // The start point names the window; both points go through its view.
    if (!WindowAt(x0, y0, id, p0) || !ReadView(id, c, zoom) || UIT_obj_GetHandle(id, handle) != 0) return;
    // The end point through the same window's view, inside it or not.
    GwKeepWindow keep;
    std::array<float, 3> a{}, b{};
    if (GW_win_Select(handle) != GW_OK || GW_conv_Point(GwSpace::device, GwSpace::world, {x0, y0, 0}, a) != GW_OK ||
        GW_conv_Point(GwSpace::device, GwSpace::world, {x1, y1, 0}, b) != GW_OK || !std::isfinite(b[0]) ||
        !std::isfinite(b[1]) || !std::isfinite(a[0]) || !std::isfinite(a[1]))
        return;
    // The centre moves against the drag. A drag from world 10 to 14 takes centre 50 to 46, and
    // point 10 then lies 36 before the centre, where 14 lay.
    WriteView(id, Point{c.x - (b[0] - a[0]), c.y - (b[1] - a[1])}, zoom);
}

void SES_view_FitAll() { MS_view_DrawModelOverview(2); }

void SES_view_JournalScreen(std::int32_t width, std::int32_t height) {
    RawEvent raw;
    raw.kind = RAW_KEY;
    // The text must keep the form SES_view_TakeKey parses, with the word, one space and two
    // integers, or a replayed journal would not restore the size.
    std::snprintf(raw.key, sizeof raw.key, "screen %d %d", static_cast<int>(width), static_cast<int>(height));
    const std::int16_t none = 0;
    SES_jrnl_Record(&raw, none);
}

// A key with a known prefix returns true even when its numbers are malformed, so it is consumed
// without effect and does not reach the handlers. The substr offsets are the prefix lengths,
// including the trailing space.
bool SES_view_TakeKey(std::string_view name) {
    float v[4] = {0, 0, 0, 0};
    if (Starts(name, "screen ")) {
        if (Numbers(name.substr(7), 2, v) && v[0] >= 1 && v[1] >= 1 && v[0] < 65536 && v[1] < 65536)
            SES_shell_TakeScreenSize(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]));
        return true;
    }
    if (name == GW_FIT_KEY) {
        SES_view_FitAll();
        return true;
    }
    if (Starts(name, "zoom in ") || Starts(name, "zoom out ")) {
        const bool in = Starts(name, "zoom in ");
        if (Numbers(name.substr(in ? 8 : 9), 2, v)) SES_view_ZoomAt(v[0], v[1], in ? 1 / kWheelZoomFactor : kWheelZoomFactor);
        return true;
    }
    if (Starts(name, "pan ")) {
        if (Numbers(name.substr(4), 4, v)) SES_view_Pan(v[0], v[1], v[2], v[3]);
        return true;
    }
    return false;
}
