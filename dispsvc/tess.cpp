// dispsvc/tess.cpp — curve tessellation.
//
// Damaged segments draw nothing rather than feed the buffers values no
// device can take: end points or tangents that are not finite, a device
// chord beyond 1e9 units, a weight ratio at or below -4 (the denominator
// 1 + r t (1 - t) of the rational form would reach 0 inside the segment) and
// an empty parameter window all return 0 without output; the step count is
// capped while it is still a real.
#include "dispsvc/tess.h"

#include <cmath>

#include "dispsvc/buf.h"
#include "dispsvc/dash.h"
#include "dispsvc/misc.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

// Turns conic, cubic and offset segments into points for SSR_ssr_OutputCurve. An entry point
// checks and converts the segment in prepare, builds coefficients in powers of t, estimates a
// point count from a control polygon and walks t from tStart to tEnd, handing the points to emit.
// TESSSTATE carries the dash state and the offset step count between calls, so the segments of one
// curve must come in order and not interleaved with those of another. The segment array is
// overwritten with device values and cannot be passed in again as model data.
TessState TESSSTATE{};

namespace {

bool finite2(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// Steps 1 to 3 shared by every tessellator: the dash state at the first
// segment, the segment in device units, and the tests a segment must pass.
bool prepare(double seg[12], double tStart, double tEnd, int position, bool rational) {
    // The reset comes before the tests, so a rejected first segment still gives the rest of the
    // curve a fresh dash state.
    if (position == curvepos::first || position == curvepos::only)
        SSR_ssr_ResetDashState(DISPCTX.lineType, &TESSSTATE.dash);
    SSR_misc_ConvertPapDev(seg);
    SSR_misc_ConvertPapDev(seg + 10);
    SSR_misc_ScaleVector(seg + 2);
    SSR_misc_ScaleVector(seg + 8);
    if (!finite2(seg) || !finite2(seg + 2) || !finite2(seg + 8) || !finite2(seg + 10)) return false;
    // Measures only the distance between the end points, so a segment that closes on itself is
    // rejected whatever its tangents. The negated test below also turns away values that are not
    // numbers.
    const double size = std::fabs(seg[1] - seg[11]) + std::fabs(seg[0] - seg[10]);
    if (!(size >= 1e-5 && size <= 1e9)) return false;
    if (!(tStart >= 0.0 && tEnd <= 1.0 && tStart < tEnd)) return false;
    if (rational && seg[4] != 0.0 && seg[5] != 0.0) {
        // At t = 0.5 the product t (1 - t) peaks at 0.25, so r = -4 gives 1 - 1 = 0 there. With
        // either weight 0 the segment is treated as a plain cubic and needs no such test.
        const double r = seg[5] / seg[4];
        if (!std::isfinite(r) || r <= -4.0) return false;
    }
    return true;
}

double length(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// One point to the curve buffer; in pick mode a hit leaves its curve
// position in ATNDT.
bool emit(int kind, const double p[2], double step, double t, int& result) {
    // True tells the caller to stop, which happens only on a pick hit. In the other modes a
    // visible piece just sets the result and the walk goes on. The begin point has no chord behind
    // it, so its return value is not used.
    if (SSR_ssr_OutputCurve(kind, p, &TESSSTATE.dash) != 1 || kind == bufkind::begin) return false;
    result = 1;
    if (DISPCTX.outputMode != omode::pick) return false;
    BlockATNDT& a = KV_u02_Blocks().ATNDT;
    // Turns the fraction along the chord into a curve parameter, t being the chord's end: fraction
    // 0.25 with step 0.1 and t = 0.4 gives -0.075 + 0.4 = 0.325.
    a.hitFraction = (a.hitFraction - 1.0) * step + t;
    return true;
}

int lastKind(int position) {
    return position == curvepos::last || position == curvepos::only ? bufkind::last : bufkind::pieceEnd;
}

// The plain tessellation of the conic (rational) and cubic forms.
int tessellate(double seg[12], double tStart, double tEnd, int position, bool conic) {
    if (!conic) seg[4] = seg[5] = 0.0;   // the cubic form ignores the weights
    if (!prepare(seg, tStart, tEnd, position, conic)) return 0;
    double coef[12], poly[8];
    SSR_ssr_SegmentCoefficients(seg, coef);
    const double* p0 = seg;
    const double* p1 = seg + 10;
    // The polygon serves only to estimate the point count; the points themselves come from the
    // coefficients.
    if (conic) SSR_ssr_HermiteControlPolygon(p0, p1, seg + 2, seg + 8, poly);
    else SSR_ssr_CubicControlPolygon(p0, p1, seg + 2, seg + 8, poly);
    const int n = SSR_ssr_StepCount(poly);
    // The count is at least 2, so this cannot divide by zero. It covers the full range 0 to 1, and
    // a narrower window keeps the same step and gets fewer points.
    const double step = 1.0 / (n - 1);
    auto eval = [&](double t, double out[2]) {
        if (conic) SSR_ssr_EvalRationalSegment(t, coef, 0.0, out);
        else SSR_ssr_EvalCubicSegment(t, coef, 0.0, out);
    };
    int result = 0;
    double t = tStart;
    double p[2] = {p0[0], p0[1]};
    if (tStart != 0.0) eval(tStart, p);
    if (!finite2(p)) return 0;
    const int firstKind = position == curvepos::first || position == curvepos::only ? bufkind::begin : bufkind::next;
    if (emit(firstKind, p, step, t, result)) return 1;
    for (int i = 2; i <= n && t < tEnd; ++i) {
        // The last point is P1 itself, not an evaluated value, so rounding in the summed steps
        // leaves no gap to the next segment.
        if (i == n && tEnd == 1.0) {
            t = 1.0;
            p[0] = p1[0];
            p[1] = p1[1];
        } else {
            // Clamping ends a window exactly at tEnd: with a step of 0.25 a window from 0.5 to 0.6
            // gives the points 0.5 and 0.6, the second marked as the end.
            t = std::fmin(t + step, tEnd);
            eval(t, p);
            // Points already sent stay in the buffer, and the result gathered so far is returned.
            if (!finite2(p)) break;
        }
        const int kind = i == n || t >= tEnd ? lastKind(position) : bufkind::next;
        if (emit(kind, p, step, t, result)) return 1;
    }
    return result;
}

}  // namespace

// An offset step count of 0 makes the next offset segment compute its own, whatever its position.
void SSR_tess_Reset() { TESSSTATE = TessState{}; }

// The rational form multiplies the cubic by D = 1 + r t (1 - t). D is 1 at both ends, so the curve
// still meets P0 and P1; the added r P0 in the linear term cancels the slope of D, so the tangent
// at t = 0 remains T0.
void SSR_ssr_SegmentCoefficients(const double s[12], double c[12]) {
    const bool rational = s[4] != 0.0 && s[5] != 0.0;
    const double r = rational ? s[5] / s[4] : 0.0;
    for (int xy = 0; xy < 2; ++xy) {
        const double P0 = s[xy], T0 = s[2 + xy], T1 = s[8 + xy], P1 = s[10 + xy];
        if (rational) {
            c[xy] = (P0 - P1) * (r + 2) + T0 + T1;
            c[3 + xy] = 3 * (P1 - P0) - 2 * (r * P0 + T0) + r * P1 - T1;
            c[6 + xy] = r * P0 + T0;
        } else {
            c[xy] = 2 * (P0 - P1) + T0 + T1;
            c[3 + xy] = 3 * (P1 - P0) - 2 * T0 - T1;
            c[6 + xy] = T0;
        }
        c[9 + xy] = P0;
    }
    c[2] = 0.0;
    c[5] = rational ? -r : 0.0;
    c[8] = rational ? r : 0.0;
    c[11] = 1.0;
}

void SSR_ssr_EvalRationalSegment(double t, const double c[12], double delta, double out[2]) {
    const double D = (c[5] * t + c[8]) * t + c[11];
    const double X = (((c[0] * t + c[3]) * t + c[6]) * t + c[9]) / D;
    const double Y = (((c[1] * t + c[4]) * t + c[7]) * t + c[10]) / D;
    out[0] = X;
    out[1] = Y;
    if (delta == 0.0) return;
    // G is the slope of the denominator; the quotient rule then gives the tangent of the divided
    // curve, not of its numerator.
    const double G = 2 * c[5] * t + c[8];
    const double dx = ((3 * c[0] * t + 2 * c[3]) * t + c[6] - X * G) / D;
    const double dy = ((3 * c[1] * t + 2 * c[4]) * t + c[7] - Y * G) / D;
    // Moves the point by delta along the left normal: tangent (3, 4) and delta 10 give m = 2 and a
    // shift of (-8, 6). A zero tangent has no normal, and the point stays on the curve.
    const double m = dx != 0.0 || dy != 0.0 ? delta / std::sqrt(dx * dx + dy * dy) : 0.0;
    out[0] = X - dy * m;
    out[1] = Y + dx * m;
}

// Does not read the weight column, so no division takes place; the offset works as in the rational
// form.
void SSR_ssr_EvalCubicSegment(double t, const double c[12], double delta, double out[2]) {
    const double X = ((c[0] * t + c[3]) * t + c[6]) * t + c[9];
    const double Y = ((c[1] * t + c[4]) * t + c[7]) * t + c[10];
    out[0] = X;
    out[1] = Y;
    if (delta == 0.0) return;
    const double dx = (3 * c[0] * t + 2 * c[3]) * t + c[6];
    const double dy = (3 * c[1] * t + 2 * c[4]) * t + c[7];
    const double m = dx != 0.0 || dy != 0.0 ? delta / std::sqrt(dx * dx + dy * dy) : 0.0;
    out[0] = X - dy * m;
    out[1] = Y + dx * m;
}

void SSR_ssr_HermiteControlPolygon(const double p0[2], const double p1[2], const double t0[2], const double t1[2],
                                   double out[8]) {
    // Uses the full tangents, not a third of them, so the polygon is longer than a Bezier one and
    // leads to more points. All values are computed before out is written.
    const double q[8] = {p0[0], p0[1], p0[0] + t0[0], p0[1] + t0[1], p1[0] - t1[0], p1[1] - t1[1], p1[0], p1[1]};
    for (int i = 0; i < 8; ++i) out[i] = q[i];
}

int SSR_ssr_ClassifyAlongLine(const double a[2], const double x[2], const double b[2]) {
    const double ux = a[0] - x[0], uy = a[1] - x[1];
    const double e = ux * ux + uy * uy;
    if (std::fabs(e) < 1e-5) return 1;
    // Only the part of B along the line counts. With X at the origin and A = (2, 0), B = (1, 5)
    // gives f = 2 against e = 4, hence 4; B = (3, 0) gives f = 6, hence 3.
    const double f = ux * (b[0] - x[0]) + uy * (b[1] - x[1]);
    if (std::fabs(f) < 1e-5) return 2;
    if (f * e < 0.0) return 0;
    return std::fabs(f) <= std::fabs(e) ? 4 : 3;
}

void SSR_ssr_CubicControlPolygon(const double p0[2], const double p1[2], const double t0[2], const double t1[2],
                                 double out[8]) {
    // About a third of each tangent gives the inner Bezier points of the cubic.
    const double q1[2] = {p0[0] + 0.334 * t0[0], p0[1] + 0.334 * t0[1]};
    const double q2[2] = {p1[0] - 0.334 * t1[0], p1[1] - 0.334 * t1[1]};
    auto set = [out](const double* a, const double* b, const double* c, const double* d) {
        const double* pts[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) {
            out[2 * i] = pts[i][0];
            out[2 * i + 1] = pts[i][1];
        }
    };
    // Normals of the chord p0-p1 and of the line q1-q2. Their cross product near 0 means the lines
    // are almost parallel and have no usable intersection, so the points keep their natural order.
    const double n1[2] = {p0[1] - p1[1], p1[0] - p0[0]};
    const double n2[2] = {q1[1] - q2[1], q2[0] - q1[0]};
    const double det = n1[0] * n2[1] - n1[1] * n2[0];
    if (std::fabs(det) < 0.01) {
        set(p0, q1, q2, p1);
        return;
    }
    const double c1 = n1[0] * p0[0] + n1[1] * p0[1], c2 = n2[0] * q1[0] + n2[1] * q1[1];
    // The intersection of the two lines by Cramer's rule. Where it lies between or beyond the
    // point pairs decides the order of the polygon.
    const double x[2] = {(c1 * n2[1] - c2 * n1[1]) / det, (n1[0] * c2 - n2[0] * c1) / det};
    const int t = SSR_ssr_ClassifyAlongLine(p0, x, p1);
    const int u = SSR_ssr_ClassifyAlongLine(q1, x, q2);
    if (t >= 3 && u >= 3) set(p0, t != u ? q2 : q1, q2, p1);
    else if (t == 0 && u == 0) set(p0, q1, p1, q2);
    else if (t < 3 && u != 0) set(p0, u == 2 || u == 4 ? q1 : q2, p1, p1);
    else set(q1, q1, q2, t == 2 || t == 4 ? p1 : p0);
}

int SSR_ssr_StepCount(const double q[8]) {
    const double L = length(q, q + 2) + length(q + 2, q + 4) + length(q + 4, q + 6);
    // The negated test also sends a length that is not a number to 2 points.
    if (!(L >= 5.0)) return 2;
    const double C = length(q, q + 6);
    // Compares chord with polygon length as a measure of bend: L = 200 and C = 150 give s = 0.5,
    // then sqrt(50) + 2 = 9.07, so 9 points. A straight polygon has s = 0 and gets 2.
    const double s = C / L < 1.0 ? std::sqrt(1.0 - C / L) : 0.0;
    const double n = std::sqrt(0.5 * L * s) + 2.0;
    // Capped while a real: a huge polygon has no integer count.
    return n >= kMaxCurveSteps || !std::isfinite(n) ? kMaxCurveSteps : static_cast<int>(n);
}

int SSR_ssr_TessellateConic(double seg[12], double tStart, double tEnd, int position) {
    return tessellate(seg, tStart, tEnd, position, true);
}

// The weights in seg are left at 0 as well, so the array no longer describes a conic afterwards.
int SSR_ssr_TessellateCubic(double seg[12], double tStart, double tEnd, int position) {
    return tessellate(seg, tStart, tEnd, position, false);
}

int SSR_ssr_TessellateOffsetSegment(int cusp, int rational, int position, double seg[12], double tStart,
                                    double tEnd, double delta) {
    if (!prepare(seg, tStart, tEnd, position, true) || !std::isfinite(delta)) return 0;
    double coef[12];
    SSR_ssr_SegmentCoefficients(seg, coef);
    auto eval = [&](double t, double out[2]) {
        if (rational) SSR_ssr_EvalRationalSegment(t, coef, delta, out);
        else SSR_ssr_EvalCubicSegment(t, coef, delta, out);
    };
    const double* P0 = seg;
    const double* P1 = seg + 10;
    // V points from the end back to the start. Its turned form in beside therefore lies on the
    // same side as the left-normal offset of the evaluators.
    const double V[2] = {P0[0] - P1[0], P0[1] - P1[1]};
    const double lv = std::hypot(V[0], V[1]);
    auto beside = [&](const double* q, double out[2]) {
        out[0] = q[0] + delta * V[1] / lv;
        out[1] = q[1] - delta * V[0] / lv;
    };
    if (V[0] == 0.0 || V[1] == 0.0) cusp = 0;
    double S[2], E[2];
    eval(0.0, S);
    eval(1.0, E);
    double K[2] = {0.0, 0.0};
    // At a cusp the offset curve is led back to the original end point, with K beside that point
    // as the corner before or after it.
    if (cusp == 1) {
        E[0] = P1[0];
        E[1] = P1[1];
        beside(P1, K);
    } else if (cusp == 2) {
        S[0] = P0[0];
        S[1] = P0[1];
        beside(P0, K);
    }
    if (!finite2(S) || !finite2(E)) return 0;
    const double w[2] = {S[0] - E[0], S[1] - E[1]};
    double lw = std::hypot(w[0], w[1]);
    const double vu[2] = {lv > 0.0 ? V[0] / lv : 0.0, lv > 0.0 ? V[1] / lv : 0.0};
    const double wu[2] = {lw > 0.0 ? w[0] / lw : 0.0, lw > 0.0 ? w[1] / lw : 0.0};
    // Unit vectors more than 1.5 apart differ by over about 97 degrees: the offset chord runs
    // against the original one. The negative length then flips the tangents used for the estimate.
    if (std::hypot(wu[0] - vu[0], wu[1] - vu[1]) > 1.5) lw = -lw;
    const double ratio = lv != 0.0 ? lw / lv : 1.0;
    const double t0[2] = {seg[2] * ratio, seg[3] * ratio}, t1[2] = {seg[8] * ratio, seg[9] * ratio};
    TessState& st = TESSSTATE;
    // Later segments of a rational curve reuse the count of its first one, while non-rational
    // segments are counted one by one. A count below 2 means none has been stored yet.
    if (!rational || position == curvepos::first || position == curvepos::only || st.offsetSteps < 2) {
        double poly[8];
        SSR_ssr_HermiteControlPolygon(S, E, t0, t1, poly);
        st.offsetSteps = SSR_ssr_StepCount(poly);
        st.offsetStep = 1.0 / (st.offsetSteps - 1);
    }
    const int n = st.offsetSteps;
    const double step = st.offsetStep;
    int result = 0;
    double t = tStart;
    double p[2] = {S[0], S[1]};
    if (tStart != 0.0) eval(tStart, p);
    if (!finite2(p)) return 0;
    const int firstKind = position == curvepos::first || position == curvepos::only ? bufkind::begin : bufkind::next;
    if (emit(firstKind, p, step, t, result)) return 1;
    for (int i = 2; i <= n && t < tEnd; ++i) {
        if (i == n && tEnd == 1.0) {
            t = 1.0;
            p[0] = E[0];
            p[1] = E[1];
        } else {
            t = std::fmin(t + step, tEnd);
            eval(t, p);
        }
        // The point square to the chord beside a cusp, where the offset
        // curve itself turns back.
        if (n > 2 && ((cusp == 1 && i == n - 1) || (cusp == 2 && i == 2))) {
            p[0] = K[0];
            p[1] = K[1];
        }
        // Tested after the replacement, so an evaluated point that K has overwritten cannot end
        // the curve.
        if (!finite2(p)) break;
        const int kind = i == n || t >= tEnd ? lastKind(position) : bufkind::next;
        if (emit(kind, p, step, t, result)) return 1;
    }
    return result;
}
