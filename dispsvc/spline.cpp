// dispsvc/spline.cpp — spline drawing.
#include "dispsvc/spline.h"

#include <cmath>

#include "dispsvc/buf.h"
#include "dispsvc/dash.h"
#include "dispsvc/misc.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "platform/kv410u01.h"

// Signed steps along the curve's normal, multiplied by the span's amplitude. The values are fixed,
// so a redraw gives the same irregular line again.
const std::int16_t SplineJitterTable[kSplineJitterEntries] = {
    1,  2,  3,  2,  1,  0,  -1, -3, -1, 0,  -2, 0,  1,  4,  7,  5,  1,  3,  0,  -1,
    -4, -6, -9, -6, -3, -2, -1, 0,  -1, 1,  2,  3,  5,  2,  4,  8,  5,  2,  1,  0,
    -1, 1,  2,  -1, 0,  -2, -3, -7, -4, -5, -3, -1, 0,  -1, -2, 0,  1,  2,  4,  2,
    3,  1,  -1, 1,  3,  5,  4,  7,  9,  6,  5,  6,  4,  2,  0,  2,  1,  -1, -2, -1,
    0,  -2, -4, -2, 1,  -1, -2, -1, 4,  5,  1,  -2, -1, -4, -7, -8, -5, -2, 0,  0,
};

namespace {

// Span table: one block of 12 reals per span, 10 apart, so that a block's
// last point is the next block's first: P(i-1), the start derivative, two
// weight pairs (1, 0), the end derivative, P(i).
constexpr int kBlockStep = 10;
// Five points make four spans, so the table takes 10 * 4 + 2 = 42 reals. The extra 2 hold the last
// point.
constexpr int kTableReals = kBlockStep * (kSplineMaxPoints - 1) + 2;

// Dash state of the whole curve, so that the pattern runs on from span to span. It is shared by
// all calls and reset at the start of each, which means two splines can't be drawn at the same
// time.
DashState SPLINEDASH{};

// Spans count from 1. Span 2 has its block at 10, its start tangent at 12 and its end tangent at
// 18.
double* startTangent(double* table, int span) { return table + kBlockStep * (span - 1) + 2; }
double* endTangent(double* table, int span) { return table + kBlockStep * (span - 1) + 8; }

void put(double* at, double x, double y) {
    at[0] = x;
    at[1] = y;
}

// The end tangents of short chains, as full derivatives.
void shortChainTangents(int n, const double* P, double* table) {
    auto px = [P](int k) { return P[2 * k]; };
    auto py = [P](int k) { return P[2 * k + 1]; };
    // For (0,0), (1,1), (2,0) this gives a start tangent of (1, 1.5), a middle one of (1, 0) and
    // an end one of (1, -1.5). Both spans get the same middle tangent, so the curve has no corner
    // there.
    if (n == 3) {
        const double dx = px(2) - px(0), dy = py(2) - py(0);
        const double ax = px(1) - px(0), ay = py(1) - py(0);
        put(startTangent(table, 1), 1.5 * (ax - dx / 6), 1.5 * (ay - dy / 6));
        put(endTangent(table, 1), 0.5 * dx, 0.5 * dy);
        put(startTangent(table, 2), 0.5 * dx, 0.5 * dy);
        put(endTangent(table, 2), 1.5 * (5 * dx / 6 - ax), 1.5 * (5 * dy / 6 - ay));
    } else if (n == 4 || n == 5) {
        // The tangents at successive points are g, h, -g, -h and, for a fifth point, g again. Only
        // the first four points enter into them.
        const double gx = 0.75 * (px(1) - px(3)), gy = 0.75 * (py(1) - py(3));
        const double hx = 0.75 * (px(2) - px(0)), hy = 0.75 * (py(2) - py(0));
        put(startTangent(table, 1), gx, gy);
        put(endTangent(table, 1), hx, hy);
        put(startTangent(table, 2), hx, hy);
        put(endTangent(table, 2), -gx, -gy);
        put(startTangent(table, 3), -gx, -gy);
        put(endTangent(table, 3), -hx, -hy);
        if (n == 5) {
            put(startTangent(table, 4), -hx, -hy);
            put(endTangent(table, 4), gx, gy);
        }
    }
}

}  // namespace

// Builds one table block per span, samples every span and sends the samples as one device curve.
// Any failed query, or a chain outside 2..5 points, returns 0 before output begins.
int SSR_ssr_DrawSpline(const std::int32_t h[2]) {
    if (C_mltmi_micrnt(h[0]) != 0) return 0;
    double P[2 * kSplineMaxPoints] = {};
    std::int32_t counts[kSplineMaxPoints - 1] = {};
    double amps[kSplineMaxPoints - 1] = {};
    std::int32_t n = 0, extra = 0;
    if (C_meqry_brkotdat(h, kSplineMaxPoints, P, &n, counts, amps, &extra) != 0) return 0;
    // The span table holds 5 points: a longer chain is not drawn.
    if (n < 2 || n > kSplineMaxPoints) return 0;
    double T[2 * kSplineMaxPoints] = {}, L[kSplineMaxPoints - 1] = {};
    std::int32_t status = 0;
    C_fksp1_dspl3d(2, n, 0, P, nullptr, nullptr, nullptr, T, L, &status);
    if (status != 0) return 0;
    double table[kTableReals] = {};
    // Neighbouring blocks overlap by one point, which is written twice with the same value. The
    // tangents stored here last only for two points, since shortChainTangents replaces them for 3,
    // 4 and 5.
    for (int i = 1; i < n; ++i) {
        double* b = table + kBlockStep * (i - 1);
        put(b, P[2 * (i - 1)], P[2 * (i - 1) + 1]);
        put(b + 2, L[i - 1] * T[2 * (i - 1)], L[i - 1] * T[2 * (i - 1) + 1]);
        put(b + 4, 1.0, 0.0);
        put(b + 6, 1.0, 0.0);
        put(b + 8, L[i - 1] * T[2 * i], L[i - 1] * T[2 * i + 1]);
        put(b + 10, P[2 * i], P[2 * i + 1]);
    }
    shortChainTangents(n, P, table);
    const bool pick = DISPCTX.outputMode == omode::pick;
    double d[2] = {P[0], P[1]};
    SSR_misc_ConvertPapDev(d);
    // The dash state has to be reset before the begin call, which already receives it.
    SSR_ssr_ResetDashState(DISPCTX.lineType, &SPLINEDASH);
    SSR_ssr_OutputCurve(bufkind::begin, d, &SPLINEDASH);
    int result = 0;
    // In pick mode the first hit ends the work. In the other modes all spans are drawn.
    for (int i = 1; i < n && !(pick && result); ++i) {
        double piece[8];
        C_splin_blnbay(table + kBlockStep * (i - 1), piece);
        int m = counts[i - 1];
        // A span sampled fewer than once still reaches its end point.
        if (m < 1) m = 1;
        // Limits the work that a count read from the element can cause.
        if (m > kSplineMaxSamples) m = kSplineMaxSamples;
        const double step = 1.0 / m, A = amps[i - 1];
        double t = 0.0;
        int j = 0;
        for (int k = 1; k <= m; ++k) {
            double s[2];
            // The last sample takes the stored point, not a computed one, and no sideways push.
            // Neighbouring spans therefore meet exactly, whatever rounding t has gathered.
            if (k == m) {
                put(s, P[2 * i], P[2 * i + 1]);
            } else {
                t += step;
                double v[2];
                C_splin_baypt(t, piece, 0, 0, s, v);
                // A span without a derivative has no normal: the sample stays
                // on the curve.
                const double len = std::hypot(v[0], v[1]);
                // Moves the sample along the normal (-v[1], v[0]). With v = (2, 0), an amplitude
                // of 0.1 and a table entry of 3, f is 0.15 and the sample rises by 0.3.
                if (A != 0.0 && len > 0.0 && std::isfinite(len)) {
                    const double f = SplineJitterTable[j] * A / len;
                    s[0] += -v[1] * f;
                    s[1] += v[0] * f;
                }
            }
            SSR_misc_ConvertPapDev(s);
            // Only the last sample of the last span closes the curve.
            const int kind = k == m && i == n - 1 ? bufkind::last : bufkind::next;
            if (SSR_ssr_OutputCurve(kind, s, &SPLINEDASH) == 1) {
                result = 1;
                if (pick) break;
            }
            // Starts again at the first entry after the hundredth. Each span also begins there,
            // because j is set per span.
            j = j == kSplineJitterEntries - 1 ? 0 : j + 1;
        }
    }
    // Also reached when a pick hit has left the loops early.
    SSR_ssr_EndCurveRun(&SPLINEDASH);
    return result;
}
