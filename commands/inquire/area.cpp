// commands/inquire/area.cpp — section properties of plane figures: area, centroid, moments,
// principal axes and outline length.
#include "commands/inquire/area.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <numbers>

#include "store/geom.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

// One shared record carries a figure through every step. REGION.n is both the command to the
// vertex step and its answer: a caller sets it before the call and finds -1 there when no result
// came out.
RegionRecord REGION;
std::int16_t INQCHORDLIMIT = 720;

namespace {

// Called by Feed for each walked point. The closing step of INQ_area_WalkBoundary does not go
// through it but calls INQ_area_CombineSections directly.
VertexSink g_sink = INQ_area_CombineSections;

constexpr double kPi = std::numbers::pi;
// A width above the distance tolerance times this makes a strip.
constexpr double kStripFactor = 1.0;
// Areas below the squared distance tolerance times this count as none.
constexpr double kAreaFactor = 1.0;
// Two composite moments within this share of each other are equal.
constexpr double kRelativeThreshold = 1e-6;
// Moments are compared with A^2 times this: below minus it they fail,
// within it they count as 0 (a figure a few tolerances small still has its
// own axes, so the tolerance goes with the figure's size).
constexpr double kMomentFactor = 1e-7;
// The chord height of an arc's walk, in drawing-scale units.
constexpr double kChordHeight = 1e-3;
// Curve parameter steps: conic arcs and other curves, and subtype 4.
constexpr double kCurveStep = 0.05;
constexpr double kSubtype4Step = 0.02;
constexpr std::int16_t kLeastChords = 4;

std::uint16_t Row() { return static_cast<std::uint16_t>(MS_model_GetCurrentRow()); }

double Strip() { return DistanceTolerance * kStripFactor; }
double AreaThreshold() { return SquaredDistanceTolerance * kAreaFactor; }

// walkState packs two things: the units digit says a first point was taken, the tens digit is the
// mode. So 0 is idle, 1 a closed region under way and 11 a strip under way.
bool Started() { return static_cast<int>(REGION.walkState) % 10 == 1; }
int Mode() { return static_cast<int>(REGION.walkState) / 10; }

// Dropping originSet makes the next vertex the new local origin. Sums about the old origin could
// not be mixed with it, so both arrays are cleared in the same step. The origin values themselves
// stay readable.
void ClearTotals() {
    std::fill(std::begin(REGION.totals), std::end(REGION.totals), 0.0);
    std::fill(std::begin(REGION.sums), std::end(REGION.sums), 0.0);
    REGION.totalOutline = 0;
    REGION.originSet = false;
}

// The -1 also keeps a failed figure out of the composite, because INQ_area_CombineSections goes on
// to AddSection only for n of at least kFigureResults.
void Fail() { REGION.n = -1; }

bool AllFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Step 5: the results of the totals.
void Results() {
    double t[10];
    // Works on a copy so that the sign change leaves REGION.totals alone. A region walked
    // clockwise has all its integrals negative. A unit square walked that way from its lower left
    // corner has A = -1, Sx = -0.5 and Ixx = -1/3, which become 1, 0.5 and 1/3.
    std::copy(std::begin(REGION.totals), std::end(REGION.totals), t);
    if (t[0] < 0)
        for (double& v : t) v = -v;
    const double a = t[0];
    // Written as a negated comparison so that a NaN area fails too; everything below divides by
    // the area.
    if (!(std::fabs(a) >= AreaThreshold())) return Fail();
    const double xc = t[1] / a, yc = t[2] / a;
    // Moves the moments from the local origin to the centroid. For the unit square about its
    // corner, jx = 1/3 - 0.5 * 0.5 = 1/12.
    double jx = t[3] - t[1] * xc, jxy = t[4] - t[1] * yc, jy = t[5] - t[2] * yc;
    const double tol = a * a * kMomentFactor;
    // A slightly negative moment is rounding and becomes 0 below, which keeps the square roots
    // valid. One beyond the tolerance means the outline gave no usable figure.
    if (jx < -tol || jy < -tol) return Fail();
    jx = std::max(jx, 0.0);
    jy = std::max(jy, 0.0);
    float* r = REGION.result;
    r[kResArea] = static_cast<float>(a);
    r[kResXc] = static_cast<float>(xc + REGION.origin[0]);
    r[kResYc] = static_cast<float>(yc + REGION.origin[1]);
    r[kResJx] = static_cast<float>(jx);
    r[kResJy] = static_cast<float>(jy);
    r[kResRx] = static_cast<float>(std::sqrt(jx / a));
    r[kResRy] = static_cast<float>(std::sqrt(jy / a));
    // d is half the difference of the moments, so tan(2 theta) = jxy / d. Differences within the
    // tolerance are set to exactly 0 because the branch below tests d == 0.
    double d = (jx - jy) / 2;
    if (std::fabs(d) <= tol) d = 0;
    double theta = 0;
    // No product of inertia means the x and y axes are already principal, so theta stays 0, even
    // for equal moments. This test must come before the one for d == 0, which would give 45
    // degrees.
    if (std::fabs(jxy) <= tol) {
        jxy = 0;
    } else if (d == 0) {
        theta = std::copysign(kPi / 4, jxy);
    } else {
        theta = std::atan(jxy / d) / 2;
    }
    r[kResJxy] = static_cast<float>(jxy);
    // theta stays within 45 degrees either way, so I1 belongs to the principal axis nearer to x
    // and need not be the larger one. With jx = 1, jy = 3, jxy = 1: d = -1, theta = -22.5 degrees,
    // m = 0.414, I1 = 0.586 and I2 = 3.414.
    const double m = 2 * std::sin(theta) * (d * std::sin(theta) - jxy * std::cos(theta));
    const double i1 = jx - m, i2 = jy + m;
    r[kResAngle] = static_cast<float>(theta * 180 / kPi);
    if (i1 < -tol || i2 < -tol) return Fail();
    r[kResI1] = static_cast<float>(std::max(i1, 0.0));
    r[kResI2] = static_cast<float>(std::max(i2, 0.0));
    r[kResR1] = static_cast<float>(std::sqrt(std::max(i1, 0.0) / a));
    r[kResR2] = static_cast<float>(std::sqrt(std::max(i2, 0.0) / a));
    r[kResOutline] = static_cast<float>(REGION.totalOutline);
    // The sums are doubles, so a value may be finite there and still overflow when narrowed to
    // float.
    if (!AllFinite(r, kSectionResults)) Fail();
}

// Feeds one point of a walk.
void Feed(double x, double y) {
    // n is set again for each point because the step reads it as its command and may have changed
    // it.
    REGION.vertex[0] = static_cast<float>(x);
    REGION.vertex[1] = static_cast<float>(y);
    REGION.n = kVertexFeed;
    g_sink();
}

// Widens to double before subtracting. The distance stays squared, which is enough for comparing;
// Reversed takes the root where it needs a length.
double Dist2(const float* a, const float* b) {
    const double dx = double{a[0]} - b[0], dy = double{a[1]} - b[1];
    return dx * dx + dy * dy;
}

// The element's ends in view coordinates; false when it has none.
bool Ends(const ElementHandle& h, const float* placement, float* s, float* e) {
    // The NaN presets reveal coordinates that the call left unset even though its status is 0.
    float ms[2] = {NAN, NAN}, me[2] = {NAN, NAN}, ts[2], te[2];
    Status st = 0;
    MS_geom_GetEndGeometry(h, ms, me, ts, te, st);
    if (st != 0 || !AllFinite(ms, 2) || !AllFinite(me, 2)) return false;
    MS_geom_TransformPoint(2, placement, ms, s);
    MS_geom_TransformPoint(2, placement, me, e);
    return true;
}

// Whether the walk runs from the element's end: when the end lies nearer
// to the current vertex than the start (and the two are apart).
bool Reversed(const float* s, const float* e) {
    // REGION.vertex holds the end left by the previous walk, so elements are chained whichever way
    // each was drawn. When start and end coincide, as on a full circle, the stored direction is
    // kept.
    return std::sqrt(Dist2(s, e)) > DistanceTolerance && Dist2(e, REGION.vertex) < Dist2(s, REGION.vertex);
}

// The combine step of composite sections for a finished figure.
void AddSection() {
    const float* r = REGION.result;
    // Only the sign of the factor is used here. INQ_area_WalkBoundary has already put its size
    // into the sums through factorCopy.
    const double sign = REGION.factor < 0 ? -1.0 : 1.0;
    // Must come before REGION.result is overwritten with the composite values; it keeps the
    // section's own results.
    std::copy(r, r + kSectionResults, REGION.last);
    // The first section's centroid becomes the composite origin, so its own offset is 0 and later
    // sections are measured from it. The origin must not move while compXc and compYc hold values
    // relative to it.
    if (REGION.accumulated == 0) {
        REGION.compArea = REGION.compXc = REGION.compYc = 0;
        REGION.compJx = REGION.compJxy = REGION.compJy = 0;
        REGION.compOutline = 0;
        REGION.compOrigin[0] = r[kResXc];
        REGION.compOrigin[1] = r[kResYc];
        REGION.accumulated = 1;
    }
    const double a = sign * r[kResArea], jx = sign * r[kResJx], jxy = sign * r[kResJxy], jy = sign * r[kResJy];
    const double xc = double{r[kResXc]} - REGION.compOrigin[0], yc = double{r[kResYc]} - REGION.compOrigin[1];
    const double ap = REGION.compArea, xp = REGION.compXc, yp = REGION.compYc;
    const double at = a + ap;
    REGION.compOutline += r[kResOutline];
    float* out = REGION.result;
    std::fill(out, out + kSectionResults, 0.0f);
    // Without a positive net area there is no centroid to divide out, for instance when a hole is
    // as large as the sections before it. The result stays zero and n reports the failure.
    if (!(at > AreaThreshold())) {
        REGION.compArea = at;
        REGION.resultState = kStateNone;
        REGION.n = -1;
        return;
    }
    // A hole enters with negative area and moments. A 10 by 10 plate at (0, 0) less a 2 by 2 hole
    // at (3, 0): at = 96, xt = -12 / 96 = -0.125, and Jx = 833.33 - 1.33 - 4 * 3.125^2 + 100 *
    // 0.125^2 = 794.5.
    const double xt = (xc * a + xp * ap) / at, yt = (yc * a + yp * ap) / at;
    // The parallel-axis rule about the new centroid, written with the
    // offsets from it so that nothing cancels.
    const double jxt = REGION.compJx + jx + a * (xc - xt) * (xc - xt) + ap * (xp - xt) * (xp - xt);
    const double jyt = REGION.compJy + jy + a * (yc - yt) * (yc - yt) + ap * (yp - yt) * (yp - yt);
    const double jxyt = REGION.compJxy + jxy + a * (xc - xt) * (yc - yt) + ap * (xp - xt) * (yp - yt);
    REGION.compArea = at;
    REGION.compXc = xt;
    REGION.compYc = yt;
    REGION.compJx = jxt;
    REGION.compJy = jyt;
    REGION.compJxy = jxyt;
    // For equal moments 45 degrees is principal whatever the sign of jxyt: I1 is then the moment
    // plus jxyt and I2 the moment minus it. The default also avoids dividing by a difference near
    // 0.
    double theta = kPi / 4;
    if (!(std::fabs(jxt - jyt) <= AreaThreshold() ||
          std::fabs(std::fabs(jxt) - std::fabs(jyt)) <= std::fabs(jyt) * kRelativeThreshold))
        theta = std::atan(2 * jxyt / (jxt - jyt)) / 2;
    const double c = std::cos(theta), s = std::sin(theta), s2 = std::sin(2 * theta);
    const double i1 = c * c * jxt + s * s * jyt + s2 * jxyt, i2 = s * s * jxt + c * c * jyt - s2 * jxyt;
    const auto root = [at](double j) { return j > 0 ? static_cast<float>(std::sqrt(j / at)) : 0.0f; };
    // Angle, principal moments and radii are stored as well as returned, so that sign selector 5
    // can give the totals again without recomputing them.
    REGION.compAngle = static_cast<float>(theta * 180 / kPi);
    REGION.compI1 = static_cast<float>(i1);
    REGION.compI2 = static_cast<float>(i2);
    REGION.compRadii[0] = root(jxt);
    REGION.compRadii[1] = root(jyt);
    REGION.compRadii[2] = root(i1);
    REGION.compRadii[3] = root(i2);
    out[kResArea] = static_cast<float>(at);
    out[kResXc] = static_cast<float>(xt + REGION.compOrigin[0]);
    out[kResYc] = static_cast<float>(yt + REGION.compOrigin[1]);
    out[kResJx] = static_cast<float>(jxt);
    out[kResJxy] = static_cast<float>(jxyt);
    out[kResJy] = static_cast<float>(jyt);
    out[kResRx] = REGION.compRadii[0];
    out[kResRy] = REGION.compRadii[1];
    out[kResAngle] = REGION.compAngle;
    out[kResI1] = REGION.compI1;
    out[kResI2] = REGION.compI2;
    out[kResR1] = REGION.compRadii[2];
    out[kResR2] = REGION.compRadii[3];
    out[kResOutline] = static_cast<float>(REGION.compOutline);
    if (!AllFinite(out, kSectionResults)) {
        std::fill(out, out + kSectionResults, 0.0f);
        REGION.resultState = kStateNone;
        REGION.n = -1;
        return;
    }
    REGION.resultState = kStateAdded;
}

}  // namespace

// The sink stays in force for later walks until it is set again or INQ_area_Reset runs.
void INQ_area_SetVertexSink(VertexSink sink) { g_sink = sink ? sink : INQ_area_CombineSections; }

// Replaces the whole record, so the boundary list and the composite section are lost too.
// INQ_area_ClearAccumulator is the narrower step between figures.
void INQ_area_Reset() {
    REGION = RegionRecord{};
    g_sink = INQ_area_CombineSections;
    INQCHORDLIMIT = 720;
}

void INQ_area_ClearAccumulator() {
    REGION.n = 0;
    REGION.vertex[0] = REGION.vertex[1] = 0;
    REGION.factorCopy = 1;
    std::fill(std::begin(REGION.result), std::end(REGION.result), 0.0f);
    REGION.previous[0] = REGION.previous[1] = 0;
    // The strip width is taken over here, so REGION.width must be set before the accumulator is
    // cleared; a later change does not reach the figure being walked.
    REGION.widthCopy = REGION.width;
    REGION.walkState = 0;
    REGION.outline = 0;
    ClearTotals();
}

// A small state machine: the first point opens a figure and each later one adds the edge from the
// previous point. The closing codes also take REGION.vertex as a last point before they finish,
// which is why the walks can leave their end there unfed.
void INQ_area_SectionProperties() {
    RegionRecord& g = REGION;
    const std::int32_t n = g.n;
    // In a closed region the first vertex becomes (0, 0), so an edge back to it would add no area
    // or moment. Points near (1000, 1000) are summed as small offsets, which keeps their digits.
    if (!g.originSet) {
        g.origin[0] = g.vertex[0];
        g.origin[1] = g.vertex[1];
        g.originSet = true;
    }
    const double px = g.vertex[0] - g.origin[0], py = g.vertex[1] - g.origin[1];
    // A first point has no edge yet, so it only sets the previous point and the mode. A closing
    // code without a started figure passes on to the end handling below.
    if (!Started() && n < kFigureEnd) {
        g.previous[0] = px;
        g.previous[1] = py;
        g.outline = 0;
        const int mode = g.widthCopy > Strip() ? 1 : 0;
        g.walkState = static_cast<float>(1 + 10 * mode);
        g.n = 0;
        return;
    }
    // A point that is not finite is skipped and the previous one kept, so the next good point is
    // joined straight to the last good one.
    if (Started() && std::isfinite(px) && std::isfinite(py)) {
        const int mode = Mode();
        const double qx = g.previous[0], qy = g.previous[1];
        const double sx = px + qx, sy = py + qy, xx = qx * qx + px * px, yy = qy * qy + py * py;
        const double xy = qx * qy + px * py;
        // The divisors serve both modes. A region integrates the triangle from the origin to the
        // edge with 3, 6 and 10; a strip integrates along the edge itself with 2, 3 and 4.
        const double c1 = 3 - mode, c2 = 2 * c1 - mode, c3 = 2 * (c2 - 1);
        const double s = std::hypot(px - qx, py - qy);
        // The triangle's area is signed, positive when the walk turns counterclockwise about the
        // origin, so parts outside the figure cancel. From q = (4, 0) to p = (4, 3): da = 6, Sx =
        // 6 * 8 / 3 = 16 and Ixx = 6 * (16 + 32) / 6 = 48.
        const double da = mode == 0 ? (qx * py - px * qy) / 2 : s * g.widthCopy;
        double* m = g.sums;
        m[0] += da;
        m[1] += da * sx / c1;
        m[2] += da * sy / c1;
        m[3] += da * (qx * px + xx) / c2;
        m[4] += da * (sx * sy + xy) / (2 * c2);
        m[5] += da * (qy * py + yy) / c2;
        m[6] += da * sy * yy / c3;
        m[7] += da * xx * sx / c3;
        m[8] += da * (yy * sx + 2 * sy * xy) / (3 * c3);
        m[9] += da * (sy * xx + 2 * xy * sx) / (3 * c3);
        g.outline += s;
        g.previous[0] = px;
        g.previous[1] = py;
    }
    if (n < kFigureEnd) return;
    // The end of a figure: its sums join the totals.
    if (g.factorCopy != 0)
        for (double& v : g.sums) v *= g.factorCopy;
    for (int i = 0; i < 10; ++i) g.totals[i] += g.sums[i];
    std::fill(std::begin(g.sums), std::end(g.sums), 0.0);
    // Back to idle, so the next point opens a new figure and is not joined to this one by an edge.
    g.walkState = 0;
    g.totalOutline = g.outline;
    // Returns before ClearTotals, so further figures add to the same totals about the same origin
    // until a results or sums code ends them.
    if (n == kFigureEnd) return;
    if (n == kFigureSums) {
        if (!(std::fabs(g.totals[0]) >= AreaThreshold())) {
            Fail();
        } else {
            const double sign = g.totals[0] < 0 ? -1.0 : 1.0;
            // These are the ten raw integrals about REGION.origin, in the order of sums; the kRes
            // indices do not apply to them.
            for (int i = 0; i < 10; ++i) g.result[i] = static_cast<float>(g.totals[i] * sign);
        }
    } else if (n == kFigureResults) {
        Results();
    }
    ClearTotals();
}

void INQ_area_CombineSections() {
    // The vertex step runs for every call, since this function is also the default sink. Plain
    // feeds return further down without touching the composite.
    INQ_area_SectionProperties();
    RegionRecord& g = REGION;
    if (g.sign == kSignTotals) {
        if (g.accumulated == 0) {
            g.compArea = g.compXc = g.compYc = g.compJx = g.compJxy = g.compJy = 0;
            g.compOutline = 0;
            std::fill(std::begin(g.result), std::end(g.result), 0.0f);
            g.resultState = kStateNone;
            g.n = -1;
            return;
        }
        float* out = g.result;
        out[kResArea] = static_cast<float>(g.compArea);
        // The stored centroid is relative to compOrigin, so the origin is added back for the
        // caller.
        out[kResXc] = static_cast<float>(g.compXc + g.compOrigin[0]);
        out[kResYc] = static_cast<float>(g.compYc + g.compOrigin[1]);
        out[kResJx] = static_cast<float>(g.compJx);
        out[kResJxy] = static_cast<float>(g.compJxy);
        out[kResJy] = static_cast<float>(g.compJy);
        out[kResRx] = g.compRadii[0];
        out[kResRy] = g.compRadii[1];
        out[kResAngle] = g.compAngle;
        out[kResI1] = g.compI1;
        out[kResI2] = g.compI2;
        out[kResR1] = g.compRadii[2];
        out[kResR2] = g.compRadii[3];
        out[kResOutline] = static_cast<float>(g.compOutline);
        g.resultState = kStateTotals;
        g.n = 1;
        return;
    }
    // A figure with results still has its code 3 in n, while a feed leaves 0 and a failure -1.
    // Both of those return here.
    if (g.n < kFigureResults) return;
    AddSection();
}

void INQ_area_WalkLine(const ElementHandle& h, const float* placement) {
    float s[2], e[2];
    if (!Ends(h, placement, s, e)) return;
    if (Reversed(s, e)) std::swap(s, e);
    Feed(s[0], s[1]);
    // The far end is left unfed. The next walk measures from it and feeds its own start at the
    // joint, so a shared corner is counted once; after the last element the closing step picks it
    // up.
    REGION.vertex[0] = e[0];
    REGION.vertex[1] = e[1];
}

void INQ_area_WalkArc(const ElementHandle& h, const float* placement) {
    float c[5];
    // By their use below, the five values are centre x and y, radius, start angle and end angle in
    // radians. An arc that cannot be read is left out and the current vertex does not move.
    if (!pl::readFinite(h, 0, 5, c)) return;
    float s[2], e[2];
    if (!Ends(h, placement, s, e)) return;
    const bool reversed = Reversed(s, e);
    if (reversed) std::swap(s, e);
    Feed(s[0], s[1]);
    float cv[2];
    MS_geom_TransformPoint(2, placement, c, cv);
    const double scale = placement[4] != 0 ? placement[4] : 1.0;
    const double r = c[2] / scale;
    // Without a positive sweep and radius no chords are made, and the arc counts as the straight
    // line between its ends.
    const double sweep = double{c[4]} - c[3];
    if (r > 0 && sweep > 0) {
        // The chord step for a chord height h: the height is held below the
        // radius, and the step under a quarter turn (the chord radius below
        // grows without bound towards half a turn).
        const double hgt = std::min(DrawingScale * kChordHeight, r);
        // The angle whose chord lies hgt inside the circle. For radius 10 and height 0.001 it is
        // 0.02828, so a full turn takes 222 chords.
        const double delta = 2 * std::atan2(std::sqrt((2 * r - hgt) * hgt), r - hgt);
        const std::int16_t limit = std::max(INQCHORDLIMIT, kLeastChords);
        double chords = delta > 0 ? std::trunc(sweep / delta) : limit;
        // The lower bound keeps each step below a quarter turn; the 1e-9 lifts exact multiples, so
        // a half turn takes at least 3 chords, not 2.
        chords = std::clamp(chords, std::max(1.0, std::ceil(sweep / (kPi / 2) + 1e-9)), static_cast<double>(limit));
        const int m = static_cast<int>(chords);
        const double step = (reversed ? -sweep : sweep) / m;
        // Chord points on the circle whose chords keep each sector's area.
        const double rc = r * std::sqrt(std::fabs(step / std::sin(step)));
        // Angles are stored in model coordinates, so the placement's own direction is subtracted
        // to match the centre already mapped into the view.
        const double turn = std::atan2(double{placement[3]}, double{placement[2]});
        const double a0 = (reversed ? c[4] : c[3]) - turn;
        // Both ends of the loop are fed because these points lie on the slightly larger chord
        // circle. The true arc ends are separate points: one fed before the loop, the other left
        // as the current vertex.
        for (int k = 0; k <= m; ++k) {
            const double a = a0 + k * step;
            Feed(cv[0] + rc * std::cos(a), cv[1] + rc * std::sin(a));
        }
    }
    REGION.vertex[0] = e[0];
    REGION.vertex[1] = e[1];
}

void INQ_area_WalkCurve(const ElementHandle& h, const float* placement) {
    const pl::Info info = pl::info(h);
    float s[2], e[2];
    if (!Ends(h, placement, s, e)) return;
    const bool reversed = Reversed(s, e);
    if (reversed) std::swap(s, e);
    Feed(s[0], s[1]);
    std::int16_t count = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, count, first, t0, last, t1, offset);
    if (info.type != etype::conic) {
        // A type-16 chain: its segments from first to last, whole.
        count = static_cast<std::int16_t>(std::max(0, (info.len - 4) / 2 - 1));
        // The segment count comes from the data length here: a length of 12 gives (12 - 4) / 2 - 1
        // = 3 segments. The range from the call above is replaced, but its offset is kept.
        first = 1;
        t0 = 0;
        last = count;
        t1 = 1;
    }
    // With a range outside the curve's segments, only the two ends are used.
    if (count > 0 && first >= 1 && first <= count && last >= 1 && last <= count) {
        const double size = info.subtype == 4 ? kSubtype4Step : kCurveStep;
        const double step = reversed ? -size : size;
        int seg = reversed ? last : first;
        double t = reversed ? t1 : t0;
        const int endSeg = reversed ? first : last;
        const double endT = reversed ? t0 : t1;
        // Once round the curve at most: the segments' steps and the two ends.
        const int limit = static_cast<int>(count / size) + 2;
        float segDef[12], coef[12];
        bool loaded = false;
        int loadedSeg = -1;
        // A range whose end comes before its start runs past the curve's end.
        bool wrapped = last > first || (last == first && t1 >= t0);
        // With 4 segments and a range from 3 to 1, the walk goes 3, 4, 1; wrapped turns true on
        // entering 1, and only then may the end test succeed.
        for (int k = 0; k < limit; ++k) {
            // Steps before evaluating, because the start point has already been fed.
            t += step;
            if (!reversed && t > 1.001) {
                seg = seg % count + 1;
                // A new segment begins one step in, since its t = 0 is the previous segment's t =
                // 1. The 1.001 margin lets a t that rounding put just above 1 still count as that
                // joint.
                t = step;
                if (seg == 1) wrapped = true;
            } else if (reversed && t < 0.001) {
                seg = seg == 1 ? count : seg - 1;
                t = 1.0;
                if (seg == count) wrapped = true;
            }
            // Stops before the end point is fed; it becomes the current vertex after the loop.
            if (seg == endSeg && wrapped && (reversed ? t <= endT : t >= endT)) break;
            // The cubic is worked out once per segment and reused for its steps. A segment with
            // unusable data is passed over, so its neighbours are joined by a straight edge.
            if (seg != loadedSeg) {
                for (float& v : segDef) v = NAN;
                MS_geom_GetSegment(h, static_cast<std::int16_t>(seg), segDef);
                loaded = AllFinite(segDef, 12);
                if (loaded) MS_geom_CurveToCubic(segDef, coef);
                loadedSeg = seg;
            }
            if (!loaded) continue;
            float p[2] = {NAN, NAN}, tan[2];
            MS_geom_EvalCubic(t, coef, offset, p, tan);
            if (!AllFinite(p, 2)) continue;
            float v[2];
            MS_geom_TransformPoint(2, placement, p, v);
            Feed(v[0], v[1]);
        }
    }
    REGION.vertex[0] = e[0];
    REGION.vertex[1] = e[1];
}

bool INQ_area_WalkBoundary(const float* placement) {
    // Must come first: it resets the current vertex to (0, 0) and copies the width. A boundary of
    // one element is therefore walked from its end nearer to (0, 0).
    INQ_area_ClearAccumulator();
    REGION.n = REGION.width > Strip() ? kVertexStrip : kVertexFeed;
    const int count = std::clamp<int>(REGION.count, 0, kBoundaryMax);
    // The first copy runs towards the second: its end away from the second
    // copy is where the walk starts.
    if (count >= 2) {
        float s[2], e[2], s2[2], e2[2];
        const ElementHandle ha{Row(), REGION.copy[0]}, hb{Row(), REGION.copy[1]};
        if (Ends(ha, placement, s, e) && Ends(hb, placement, s2, e2)) {
            // For a line (0, 0) to (4, 0) followed by one from (4, 0) to (4, 3), ds = 16 and de =
            // 0. The walk then starts at (0, 0) and reaches the second line at the shared corner.
            const double ds = std::min(Dist2(s, s2), Dist2(s, e2)), de = std::min(Dist2(e, s2), Dist2(e, e2));
            const float* from = de <= ds ? s : e;
            REGION.vertex[0] = from[0];
            REGION.vertex[1] = from[1];
        }
    }
    for (int k = 0; k < count; ++k) {
        const ElementHandle h{Row(), REGION.copy[k]};
        switch (pl::info(h).type) {
        case etype::line: INQ_area_WalkLine(h, placement); break;
        case etype::circle: INQ_area_WalkArc(h, placement); break;
        case etype::conic:
        case etype::curve16: INQ_area_WalkCurve(h, placement); break;
        default: break;
        }
    }
    // The size alone is passed on. Results makes the area positive anyway, so a sign put here
    // would be lost; AddSection reads it from REGION.factor.
    REGION.factorCopy = std::fabs(REGION.factor);
    REGION.n = kFigureResults;
    // Adds the last edge, to the vertex left by the last walk, then computes the results and joins
    // them to the composite. A failure in either part leaves n at -1.
    INQ_area_CombineSections();
    return REGION.n != -1;
}
