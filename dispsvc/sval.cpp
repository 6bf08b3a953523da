// dispsvc/sval.cpp — the display context, the viewport slots and the
// model-to-device transform.
#include "dispsvc/sval.h"

#include <cmath>
#include <cstring>

#include "dispsvc/misc.h"
#include "platform/kv410u02.h"

// Keeps the current viewport's model-to-device transform and derives it from the unit, window and
// clip settings. The setters write into DISPCTX and its working copy vs, but the derived factors
// stay as they were until SSR_sval_DisplayParam recomputes them, so that call has to come last.
// SSR_sval_WindowInfo runs the whole sequence and stores the result in a slot;
// SSR_sval_ViewportWindow loads a slot back over the working copy.
DisplayContext DISPCTX{};
ViewportState VIEWSLOTS[5]{};

// Zero bytes leave instanceScale at 0; SSR_ssr_SetDrawParm is what sets it to 1.
void SSR_sval_Reset() {
    std::memset(&DISPCTX, 0, sizeof DISPCTX);
    std::memset(VIEWSLOTS, 0, sizeof VIEWSLOTS);
}

// Device y runs against model y, hence window[1] - y. With window point (100, 50), angle 0, k 2
// and centre (400, 300), the model point (110, 60) lands on (420, 280).
void SSR_sval_ToDevice(double x, double y, double& X, double& Y) {
    const ViewportState& v = DISPCTX.vs;
    const double dx = x - v.window[0];
    const double dy = v.mirrored ? v.window[1] + y : v.window[1] - y;
    if (v.window[2] == 0.0) {
        X = v.k * dx + v.cx;
        Y = v.k * dy + v.cy;
    } else {
        X = v.k * (dx * v.cos + dy * v.sin) + v.cx;
        Y = v.k * (dy * v.cos - dx * v.sin) + v.cy;
    }
}

// Clears the instance nesting left by an earlier walk. Mirroring and scale are reset in the
// working copy alone, so the stored slots keep theirs.
int SSR_ssr_SetDrawParm(int, int outputMode, int displayedOnly) {
    DISPCTX.outputMode = outputMode;
    DISPCTX.displayedOnly = displayedOnly;
    KV_u02_Blocks().DITSV.instanceCounter = 0;
    DISPCTX.instanceDepth = 0;
    DISPCTX.compositeDepth = 0;
    DISPCTX.instanceType = 0;
    DISPCTX.vs.mirrored = 0;
    DISPCTX.vs.instanceScale = 1.0;
    return 0;
}

namespace {
bool allFinite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
}  // namespace

int SSR_sval_Upi(double upi) {
    if (!std::isfinite(upi)) return -3;
    DISPCTX.upi = upi;
    DISPCTX.vs.upmm = upi / 25.4;
    DISPCTX.vs.upmm3 = 3.0 * DISPCTX.vs.upmm;
    DISPCTX.vs.upmm5 = 5.0 * DISPCTX.vs.upmm;
    return 0;
}

int SSR_sval_MMPixel(double mmPixel) {
    if (!std::isfinite(mmPixel)) return -3;
    DISPCTX.mmPixel = mmPixel;
    return 0;
}

// A zero scale is refused because SSR_sval_DisplayParam divides by it. The sine and cosine are
// cached here so that SSR_sval_ToDevice need not compute them for each point.
int SSR_sval_Window(const double w[4]) {
    if (w[3] == 0.0 || !allFinite(w, 4)) return -3;
    std::memcpy(DISPCTX.vs.window, w, sizeof DISPCTX.vs.window);
    if (w[2] == 0.0) {
        DISPCTX.vs.cos = 1.0;
        DISPCTX.vs.sin = 0.0;
    } else {
        DISPCTX.vs.cos = std::cos(w[2]);
        DISPCTX.vs.sin = std::sin(w[2]);
    }
    return 0;
}

int SSR_sval_DrawingArea(int area) {
    DISPCTX.vs.area = area;
    return 0;
}

// Replaces the whole working copy, so changes not yet stored in a slot are lost. upi and mmPixel
// lie outside the slot and are not switched.
int SSR_sval_ViewportWindow(int vp) {
    if (vp < 0 || vp > 4) return -3;
    DISPCTX.viewport = vp;
    DISPCTX.vs = VIEWSLOTS[vp];
    return 0;
}

// Takes x, y, width, height and keeps corners: {10, 20, 100, 50} becomes 10, 20, 110, 70 with
// centre (60, 45).
int SSR_sval_ClipRect(const double r[4]) {
    if (!allFinite(r, 4)) return -3;
    ViewportState& v = DISPCTX.vs;
    v.clip[0] = r[0];
    v.clip[1] = r[1];
    v.clip[2] = r[0] + r[2];
    v.clip[3] = r[1] + r[3];
    v.cx = SSR_misc_Pixel((v.clip[0] + v.clip[2]) / 2.0);
    v.cy = SSR_misc_Pixel((v.clip[1] + v.clip[3]) / 2.0);
    return 0;
}

int SSR_sval_DisplayParam(void) {
    ViewportState& v = DISPCTX.vs;
    const double scale = v.window[3];
    const double upi = DISPCTX.upi;
    // With mmPixel 4, scale 2 and upi 25.4, k is 2 and mmUnits is 2; an 800 by 600 clip then gives
    // a half diagonal of 250. A zero product gives k 0, which maps every point to the centre.
    v.k = scale * upi != 0.0 ? DISPCTX.mmPixel * 25.4 / (scale * upi) : 0.0;
    v.mmUnits = scale * upi / 25.4;
    if (DISPCTX.mmPixel != 0.0) {
        const double w = (v.clip[2] - v.clip[0]) / (2.0 * DISPCTX.mmPixel) * v.mmUnits;
        const double h = (v.clip[3] - v.clip[1]) / (2.0 * DISPCTX.mmPixel) * v.mmUnits;
        v.halfDiagonal = std::sqrt(w * w + h * h);
    } else {
        v.halfDiagonal = 0.0;
    }
    // Has to follow k, which the transform reads.
    SSR_sval_ToDevice(0.0, 0.0, v.ox, v.oy);
    return 0;
}

int SSR_sval_WindowInfo(int vp, double upi, const std::int32_t rect[4], const double window[4]) {
    // A viewport outside 0..4 would be written past the five slots.
    if (vp < 0 || vp > 4 || !std::isfinite(upi) || !allFinite(window, 4)) return -3;
    SSR_sval_Upi(upi);
    DISPCTX.viewport = vp;
    SSR_sval_Window(window);
    const double r[4] = {double(rect[0]), double(rect[1]), double(rect[2]), double(rect[3])};
    SSR_sval_ClipRect(r);
    SSR_sval_DisplayParam();
    VIEWSLOTS[vp] = DISPCTX.vs;
    return 0;
}

int SSR_sval_WindowArea(int vp, int area) {
    if (vp < 0 || vp > 4) return -3;
    DISPCTX.vs.area = area;
    VIEWSLOTS[vp].area = area;
    return 0;
}

// An unknown mode such as 8 falls back to 0 and still returns 0.
int SSR_sval_DrawMode(int mode) {
    DISPCTX.drawMode = (mode >= 0 && mode <= 7) || (mode >= 10 && mode <= 13) ? mode : 0;
    return 0;
}

int SSR_qval_DrawingArea(void) { return DISPCTX.vs.area; }
int SSR_qval_ViewportWindow(void) { return DISPCTX.viewport; }
double SSR_qval_Upi(void) { return DISPCTX.upi; }
double SSR_qval_UnitsPixel(void) { return DISPCTX.vs.k; }
double SSR_qval_MMUnits(void) { return DISPCTX.vs.mmUnits; }
double SSR_qval_MMPixel(void) { return DISPCTX.mmPixel; }
int SSR_qval_DrawMode(void) { return DISPCTX.drawMode; }

int SSR_pick_QueryWindow(double w[4]) {
    std::memcpy(w, DISPCTX.vs.window, sizeof DISPCTX.vs.window);
    return 0;
}

int SSR_pick_QueryWindowParams(double* x, double* y, double* scale, double* hd) {
    *x = DISPCTX.vs.window[0];
    *y = DISPCTX.vs.window[1];
    *scale = DISPCTX.vs.window[3];
    *hd = DISPCTX.vs.halfDiagonal;
    return 0;
}
