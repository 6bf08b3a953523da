// display/win.cpp — the graphics window and its geometry.
#include "display/win.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/draw.h"
#include "display/note.h"
#include "display/draw_style.h"
#include "display/text.h"
#include "platform/gwl.h"
#include "store/model.h"
#include "store/sel.h"
#include "toolkit/echo.h"

std::int32_t DisplayTarget = 0;
WindowGeometry WINGEOM;

namespace {
// Millimetres to inches, the length unit of the device scale.
constexpr float kPerMillimetre = 1.0f / 25.4f;
constexpr float kPixelFactor = 1.0f;
// The setting whose value, starting with one of the keys, asks for the
// small world of 0..750.
constexpr const char* kWorldSetting = "world_extent";
}  // namespace

// Also clears physicalDone, so the next DSP_win_ReadGeometry works out the device scale again.
void DSP_win_Reset() { WINGEOM = WindowGeometry{}; }

int DSP_win_DeviceColours() { return WINGEOM.deviceColours; }

// The window size is read afresh on each call and keeps its old value when the query fails; the
// device scale is worked out only on the first call after a reset, and the pixel values follow
// from both.
void DSP_win_ReadGeometry() {
    float w = 0, h = 0;
    if (GW_win_GetSize(w, h) == GW_OK && w > 0 && h > 0) {
        WINGEOM.width = static_cast<std::int32_t>(w);
        WINGEOM.height = static_cast<std::int32_t>(h);
    }
    if (!WINGEOM.physicalDone) {
        // Set before the query, so a failed query is not repeated on later calls.
        WINGEOM.physicalDone = 1;
        float pw = 0, ph = 0;
        if (GW_query_PhysicalSize(pw, ph) == GW_OK && pw > 0 && ph > 0) {
            // Pixels of the whole screen per inch.
            float sw = 0, sh = 0;
            GW_win_Select(GW_ROOT_WINDOW);
            GW_win_GetSize(sw, sh);
            if (sw > 0 && sh > 0) {
                // For example, 1920 pixels across 508 mm are 1920 / 20 inches = 96 pixels per
                // inch.
                WINGEOM.scaleX = sw / (pw * kPerMillimetre);
                WINGEOM.scaleY = sh / (ph * kPerMillimetre);
            }
        }
        const float upi = DEFAULTS.upi > 0 ? DEFAULTS.upi : 1.0f;
        // A configured size replaces the measured scale and is set against the window's width, not
        // the screen's: 1000 pixels with display_width 10 and upi 1 give 100. It must come after
        // the query, which would otherwise overwrite it.
        if (DEFAULTS.display_width > 0) WINGEOM.scaleX = WINGEOM.width / (DEFAULTS.display_width / upi);
        if (DEFAULTS.display_height > 0) WINGEOM.scaleY = WINGEOM.height / (DEFAULTS.display_height / upi);
    }
    if (WINGEOM.scaleX > 0) WINGEOM.pixelX = WINGEOM.width / (WINGEOM.scaleX * kPixelFactor);
    if (WINGEOM.scaleY > 0) WINGEOM.pixelY = WINGEOM.height / (WINGEOM.scaleY * kPixelFactor);
}

std::int16_t DSP_win_Open() {
    GW_win_Select(GW_ROOT_WINDOW);
    GW_cmd_Send("graphics_window open");
    char command[64];
    const float upi = DEFAULTS.upi > 0 ? DEFAULTS.upi : 1.0f;
    // A setting of 0 means the default of 2; otherwise 0.05 with upi 1 is sent as 5.
    const double proximity = DEFAULTS.selection_proximity != 0 ? DEFAULTS.selection_proximity / upi * 100 : 2;
    std::snprintf(command, sizeof command, "selection_proximity %g", proximity);
    GW_win_SetOptions(command);
    GW_draw_Flush();
    GW_draw_Update();
    // The window must be open by now, since its size is what gets read.
    DSP_win_ReadGeometry();
    WINGEOM.deviceColours = 256;
    DisplayTarget = 0;
    DSP_cmap_Load();
    UIT_area_DrawCursor(1);
    DSP_cmap_SetColourRGB(0, "background", 0, 0, 0);
    DSP_cmap_SetColourRGB(1, "foreground", 1, 1, 1);
    GW_draw_Flush();
    GW_cmd_Send(DEFAULTS.performance ? "quality fast" : "quality fine");
    WINGEOM.world[0] = WINGEOM.world[1] = -9000;
    WINGEOM.world[2] = WINGEOM.world[3] = 9000;
    std::string value;
    // The comparison is case-sensitive and looks at the first three characters only; a shorter
    // value simply does not match, and a failed query keeps the large world.
    if (GW_query_Setting(kWorldSetting, value) == GW_OK &&
        (value.compare(0, 3, "SHE") == 0 || value.compare(0, 3, "PAG") == 0)) {
        WINGEOM.world[0] = WINGEOM.world[1] = 0;
        WINGEOM.world[2] = WINGEOM.world[3] = 750;
    }
    return 0;
}

void DSP_win_DrawSymbol() {
    static constexpr float kArrow[5][2] = {{0, 0}, {0.8f, -0.3f}, {0.35f, -0.35f}, {0.3f, -0.8f}, {0, 0}};
    static constexpr float kTail[4][2] = {{0.3f, -0.3f}, {0.8f, -0.75f}, {0.75f, -0.8f}, {0.3f, -0.35f}};
    for (int pass = 0; pass < 2; ++pass) {
        const float grey = pass == 0 ? 0.5f : 0.0f;
        DSP_cmap_SetColourRGB(0, "symbol", grey, grey, grey);
        // The two bits of k choose the mirroring, giving one arrowhead per quadrant: 0 as listed,
        // 1 with x negated, 2 with y negated, 3 with both.
        for (int k = 0; k < 4; ++k) {
            std::vector<GwPoint> p;
            for (const auto& q : kArrow) p.push_back({q[0] * (k % 2 ? -1.0f : 1.0f), q[1] * (k / 2 ? -1.0f : 1.0f)});
            GW_draw_Polygon(p);
        }
        for (int k = 0; k < 2; ++k) {
            std::vector<GwPoint> p;
            for (const auto& q : kTail) p.push_back({q[0] * (k ? -1.0f : 1.0f), q[1]});
            GW_draw_Polygon(p);
        }
    }
}

// Converts two device points one pixel apart and measures the distance between them, so a turned
// view gives the right length too.
double DSP_win_WorldPerPixel() {
    std::array<float, 3> a{}, b{};
    if (GW_conv_Point(GwSpace::device, GwSpace::world, {0, 0, 0}, a) != GW_OK ||
        GW_conv_Point(GwSpace::device, GwSpace::world, {1, 0, 0}, b) != GW_OK)
        return 1;
    const double d = std::hypot(double{b[0]} - a[0], double{b[1]} - a[1]);
    // A zero or non-finite distance becomes 1, so callers can multiply or divide by the result.
    return d > 0 && std::isfinite(d) ? d : 1;
}

void DSP_win_StartGraphics(std::int16_t& status) {
    status = 0;
    DSP_win_Open();
    DSP_colour_Reset(0);
    DSP_text_SetMarkupChars();
    // The input devices are set up by the session's own graphics start, which
    // calls this first.
    DSP_draw_InitLineStyles();
    MS_sel_ClearSelection();
    DISPLAYSWITCHES.lineWeights = 1;
    DISPLAYSWITCHES.fills = 1;
}

// The linear part is inverted first and the shift is then taken back through it: {2, 0, 0, 2, 10,
// 20} has determinant 4 and gives {0.5, 0, 0, 0.5, -5, -10}. The two arrays must not overlap, as m
// is still read after inv is written, and inv may hold values even when the result is false.
bool DSP_win_InvertFrame(const double m[6], double inv[6]) {
    const double det = m[0] * m[3] - m[1] * m[2];
    // Written as a negated comparison so that a NaN determinant is refused as well.
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return false;
    inv[0] = m[3] / det;
    inv[1] = -m[1] / det;
    inv[2] = -m[2] / det;
    inv[3] = m[0] / det;
    inv[4] = -(inv[0] * m[4] + inv[2] * m[5]);
    inv[5] = -(inv[1] * m[4] + inv[3] * m[5]);
    return std::isfinite(inv[4]) && std::isfinite(inv[5]);
}

// Builds w, the map from world to device, then puts the picture's transform in front of it. Each
// early return leaves valid at 0, so callers must test it before using the matrices.
DeviceFrame DSP_win_DeviceFrame() {
    DeviceFrame f;
    const double* p = NOTEOUT.picture.m;
    double w[6] = {1, 0, 0, 1, 0, 0};
    if (DisplayTarget == 1) {
        float unit = 1;
        MS_model_GetScale(unit);
        // A model scale of 2 gives 500 device units per drawing unit; an unusable scale counts as
        // 1.
        const double k = kPlotDeviceUnitsPerInch / (unit > 0 && std::isfinite(unit) ? unit : 1.0);
        w[0] = w[3] = k;
        f.perInch = kPlotDeviceUnitsPerInch;
        f.plot = 1;
        // The plot output clips to its frame; the display keeps to a box that
        // no drawing's extent reaches.
        f.clip[0] = f.clip[1] = -1e9;
        f.clip[2] = f.clip[3] = 1e9;
    } else {
        // Three points around the window's centre, a hundred pixels apart, give
        // the layer's world-to-device map in full precision near the picture.
        std::array<float, 3> c{}, o{}, ox{}, oy{};
        if (GW_conv_Point(GwSpace::window, GwSpace::world, {0, 0, 0}, c) != GW_OK) return f;
        const double s = 100 * DSP_win_WorldPerPixel();
        const float cx = c[0], cy = c[1];
        const float sx = static_cast<float>(cx + s), sy = static_cast<float>(cy + s);
        if (GW_conv_Point(GwSpace::world, GwSpace::device, {cx, cy, 0}, o) != GW_OK ||
            GW_conv_Point(GwSpace::world, GwSpace::device, {sx, cy, 0}, ox) != GW_OK ||
            GW_conv_Point(GwSpace::world, GwSpace::device, {cx, sy, 0}, oy) != GW_OK)
            return f;
        // The steps are taken from the rounded floats that were really converted, not from s, so
        // rounding does not distort the slopes.
        const double dx = double{sx} - cx, dy = double{sy} - cy;
        // Far from the origin the step can vanish in a float: at 1e9 neighbouring values are 64
        // apart, so adding 10 changes nothing and the division below would be by zero.
        if (!(dx > 0) || !(dy > 0)) return f;
        w[0] = (double{ox[0]} - o[0]) / dx;
        w[1] = (double{ox[1]} - o[1]) / dx;
        w[2] = (double{oy[0]} - o[0]) / dy;
        w[3] = (double{oy[1]} - o[1]) / dy;
        // The shift is what makes the centre (cx, cy) land exactly on its converted device point.
        w[4] = o[0] - w[0] * cx - w[2] * cy;
        w[5] = o[1] - w[1] * cx - w[3] * cy;
        std::array<float, 3> a{}, b{};
        if (GW_conv_Point(GwSpace::window, GwSpace::device, {-1, 1, 0}, a) != GW_OK ||
            GW_conv_Point(GwSpace::window, GwSpace::device, {1, -1, 0}, b) != GW_OK)
            return f;
        // Device y runs downwards, so the corners are sorted into minimum and maximum here.
        f.clip[0] = std::min(a[0], b[0]);
        f.clip[1] = std::min(a[1], b[1]);
        f.clip[2] = std::max(a[0], b[0]);
        f.clip[3] = std::max(a[1], b[1]);
        f.perInch = WINGEOM.scaleX > 0 ? WINGEOM.scaleX : 96;
    }
    // device = W (P x): the picture's transform first.
    f.m[0] = w[0] * p[0] + w[2] * p[1];
    f.m[1] = w[1] * p[0] + w[3] * p[1];
    f.m[2] = w[0] * p[2] + w[2] * p[3];
    f.m[3] = w[1] * p[2] + w[3] * p[3];
    f.m[4] = w[0] * p[4] + w[2] * p[5] + w[4];
    f.m[5] = w[1] * p[4] + w[3] * p[5] + w[5];
    f.perWorld = std::sqrt(std::fabs(f.m[0] * f.m[3] - f.m[1] * f.m[2]));
    // Both maps must be invertible: inv leads back to the picture, drawing only as far as the
    // world.
    f.valid = DSP_win_InvertFrame(f.m, f.inv) && DSP_win_InvertFrame(w, f.drawing) && f.perWorld > 0 ? 1 : 0;
    return f;
}
