// The visible part of an arc (commands/construct/geom.h): the arc is walked in
// chords, each rotated from the last so that no sine or cosine is taken per
// point, and each chord is tested against the graphics window.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/construct/geom.h"
#include "commands/edit/vis.h"
#include "store/tol.h"

void CON_geom_VisibleArcChords(const float* arc, Status& visible, int mode) {
    constexpr double turn = 2.0 * std::numbers::pi;
    const double cx = arc[0], cy = arc[1], r = arc[2], a0 = arc[3];
    double a1 = arc[4];
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(a0) || !std::isfinite(a1))
        return;
    // An end angle at or below the start is taken one turn up: a0 = 3 and a1 = 1 give a span of
    // about 4.28, and equal angles give the full circle.
    if (a1 <= a0) a1 += turn;
    double s = a1 - a0;
    if (s > turn + kArcSmallAngle) s -= turn;
    if (!(s > 0)) return;
    const double unit = static_cast<double>(TurningTolerance) * kArcChordFactor;
    // Adding one half before the cut to an integer rounds to the nearest count: with unit 0.1 a
    // half turn gives 31.9 and so 31 chords. The clamp stands before the cast, so a very small
    // unit cannot overflow the integer.
    double chords = unit > 0 ? s / unit + 0.5 : kArcChordsMost;
    chords = std::clamp(chords, double{kArcChordsLeast}, double{kArcChordsMost});
    const int n = static_cast<int>(chords);
    double delta = s / n;
    if (delta < kArcSmallAngle) delta = kArcLeastChordAngle;
    const double c = std::cos(delta), sn = std::sin(delta);
    double vx = r * std::cos(a0), vy = r * std::sin(a0);
    const double end[2] = {cx + r * std::cos(a0 + s), cy + r * std::sin(a0 + s)};
    bool found = false;
    float first[2] = {0, 0}, last[2] = {0, 0};
    for (int i = 1; i <= n; ++i) {
        const double px = cx + vx, py = cy + vy;
        const double wx = vx * c - vy * sn, wy = vx * sn + vy * c;
        vx = wx;
        vy = wy;
        // The last chord ends at the point computed straight from the angle, so the rounding
        // gathered by the repeated rotation does not move the arc's end.
        const double qx = i == n ? end[0] : cx + vx, qy = i == n ? end[1] : cy + vy;
        float x0 = static_cast<float>(px), y0 = static_cast<float>(py);
        float x1 = static_cast<float>(qx), y1 = static_cast<float>(qy);
        Status clip = 0;
        if (mode != -1) EDT_geom_LineVisible(x0, y0, x1, y1, clip);
        // Invisible chords between visible ones leave no trace: first is set once, last by each
        // chord that passes.
        if (clip == 2) continue;
        if (!found) {
            first[0] = x0;
            first[1] = y0;
        }
        found = true;
        last[0] = x1;
        last[1] = y1;
    }
    if (!found) return;
    visible = 1;
    VISIBLEPART[0] = first[0];
    VISIBLEPART[1] = first[1];
    VISIBLEPART[2] = last[0];
    VISIBLEPART[3] = last[1];
}
