// The fit of a curve through points and its store; the command's shared
// state.
#include "commands/edit/curve.h"

#include <array>
#include <cmath>
#include <cstring>

#include "commands/edit/cedit.h"
#include "store/ecurve.h"
#include "store/elem.h"
#include "store/tol.h"
#include "store/view.h"

CurveFitBuffers CURVEFIT;
ElementHandle OVERVIEWCURVE;

void EDT_curve_ResetState() {
    CURVEFIT = CurveFitBuffers{};
    OVERVIEWCURVE = ElementHandle{};
    EDT_curve_Reset();
    EDT_cedit_Reset();
}

namespace {

// The marker length in units of the window's scale (a window shows one
// model unit a pixel at scale 1), and without a window in drawing units.
constexpr double kMarkerScales = 40.0;
constexpr double kMarkerFallback = 40.0;

struct V {
    double x = 0, y = 0;
};
V at(const double* p, int i) { return {p[2 * i], p[2 * i + 1]}; }
void put(double* p, int i, V v) {
    p[2 * i] = v.x;
    p[2 * i + 1] = v.y;
}
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator*(double k, V a) { return {k * a.x, k * a.y}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double norm(V a) { return std::hypot(a.x, a.y); }
bool finite(V a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// A tangent given by the caller counts only when it has a length.
bool given(V t) { return finite(t) && norm(t) > 0.0; }

V unit(V a) {
    const double l = norm(a);
    return l > 0.0 ? (1.0 / l) * a : a;
}

// The derivative at the first point of the parabola through p, q, r at the
// parameters 0, a, 1.
V parabolaStart(V p, V q, V r, double a) { return (1.0 / (a - a * a)) * (q - (1.0 - a * a) * p - a * a * r); }

}  // namespace

void EDT_curve_SolveTangents(int dim, int n, int endCondition, const double* points, double* work1, double* work2,
                             double* work3, double* tangents, double* lengths, Status& err) {
    err = 1;
    if (dim != 2 || n < 2 || n > kCurveMaxPoints || endCondition < fitend::closed || endCondition > fitend::both)
        return;
    if (endCondition == fitend::closed && n < 3) return;
    for (int k = 0; k < n; ++k)
        if (!finite(at(points, k))) return;
    for (int k = 0; k + 1 < n; ++k) {
        const double l = norm(at(points, k + 1) - at(points, k));
        if (!(l > 0.0) || !std::isfinite(l)) return;
        lengths[k] = l;
    }
    // A given tangent of length 0 is no tangent.
    int cond = endCondition;
    if (cond > 0) {
        const bool s = (cond & fitend::start) != 0 && given(at(tangents, 0));
        const bool e = (cond & fitend::end) != 0 && given(at(tangents, n - 1));
        cond = (s ? fitend::start : 0) | (e ? fitend::end : 0);
    }
    const V p0 = at(points, 0);
    if (n == 2) {
        const V d = at(points, 1) - p0;
        const double l = lengths[0];
        V t0 = at(tangents, 0), t1 = at(tangents, 1);
        if (cond == fitend::free) {
            t0 = t1 = d;
        } else if (cond == fitend::start || cond == fitend::end) {
            // The far end of the symmetric parabola through both points
            // whose tangent at the given end is T: its middle control point
            // lies on that tangent at l^2 / (2 d.T).
            const V t = cond == fitend::start ? t0 : t1;
            const double c = dot(d, t);
            const V other = std::fabs(c) >= kFitAngle * l * norm(t) ? d - (0.5 * l * l / c) * t : -1.0 * t;
            if (cond == fitend::start) t1 = other;
            else t0 = other;
        } else if (cond == fitend::closed) {
            return;
        }
        put(tangents, 0, unit(t0));
        put(tangents, 1, unit(t1));
        if (!finite(at(tangents, 0)) || !finite(at(tangents, 1))) return;
        err = 0;
        return;
    }
    if (cond == fitend::closed) {
        // The last point is the first: P(n-1) = P0.
        const V p1 = at(points, 1);
        V t;
        if (n == 3) {
            t = {p1.y - p0.y, p0.x - p1.x};
        } else {
            const V prev = at(points, n - 2);
            const double la = norm(p0 - prev), lb = lengths[0];
            if (!(la > 0.0)) return;
            const V b = p0 - prev;
            const double sine = cross(p1 - p0, b) / (la * lb);
            if (std::fabs(sine) < kFitAngle) {
                // A straight stretch goes on through the seam; a reversal
                // there turns by a right angle (a loop).
                t = dot(p1 - p0, b) > 0.0 ? b : V{-b.y, b.x};
            } else {
                const double a = la / (la + lb);
                const V B = parabolaStart(prev, p0, p1, a);
                const V C = p1 - prev - B;
                t = B + 2.0 * a * C;
            }
        }
        t = unit(t);
        put(tangents, 0, t);
        put(tangents, n - 1, t);
    } else {
        if ((cond & fitend::start) == 0) {
            const double a = lengths[0] / (lengths[0] + lengths[1]);
            put(tangents, 0, parabolaStart(p0, at(points, 1), at(points, 2), a));
        }
        if ((cond & fitend::end) == 0) {
            const double a = lengths[n - 2] / (lengths[n - 2] + lengths[n - 3]);
            put(tangents, n - 1, -1.0 * parabolaStart(at(points, n - 1), at(points, n - 2), at(points, n - 3), a));
        }
        put(tangents, 0, unit(at(tangents, 0)));
        put(tangents, n - 1, unit(at(tangents, n - 1)));
    }
    // The interior tangents of the C2 spline in the chord parameter:
    // l_k T(k-1) + 2 (l(k-1) + l_k) T_k + l(k-1) T(k+1)
    //   = 3 (l_k D(k-1) / l(k-1) + l(k-1) D_k / l_k),
    // solved by elimination of the tridiagonal system (no pivoting: it is
    // diagonally dominant). work1 holds the eliminated upper diagonal,
    // work2 and work3 the right-hand sides.
    const V first = at(tangents, 0), last = at(tangents, n - 1);
    for (int k = 1; k <= n - 2; ++k) {
        const double lp = lengths[k - 1], lk = lengths[k];
        V rhs = 3.0 * ((lk / lp) * (at(points, k) - at(points, k - 1)) + (lp / lk) * (at(points, k + 1) - at(points, k)));
        if (k == 1) rhs = rhs - lk * first;
        if (k == n - 2) rhs = rhs - lp * last;
        const double diag = 2.0 * (lp + lk);
        const double sub = k == 1 ? 0.0 : lk;
        const double up = k == n - 2 ? 0.0 : lp;
        const double prevUp = k == 1 ? 0.0 : work1[k - 1];
        const double m = diag - sub * prevUp;
        if (!(std::fabs(m) > 0.0)) return;
        work1[k] = up / m;
        const V prevRhs = k == 1 ? V{} : V{work2[k - 1], work3[k - 1]};
        const V r = (1.0 / m) * (rhs - sub * prevRhs);
        work2[k] = r.x;
        work3[k] = r.y;
    }
    for (int k = n - 2; k >= 1; --k) {
        V t{work2[k], work3[k]};
        if (k < n - 2) t = t - work1[k] * at(tangents, k + 1);
        put(tangents, k, t);
    }
    for (int k = 0; k < n; ++k)
        if (!finite(at(tangents, k))) return;
    err = 0;
}

void EDT_curve_StoreConstruction(const std::int16_t* spec, int n, const double* points, const double* tangents,
                                 const double* lengths, ElementHandle& h, Status& err) {
    err = 1;
    h = ElementHandle{};
    if (n < 2 || n > kCurveMaxPoints) return;
    const int dwords = EDT_curve_PayloadDwords(n - 1);
    std::array<float, EDT_curve_PayloadDwords(kCurveMaxPoints - 1)> f{};
    f[0] = 1.0f;
    f[1] = 0.0f;
    f[2] = static_cast<float>(n - 1);
    f[3] = 1.0f;
    auto real = [](double v, float& out) {
        if (!std::isfinite(v) || std::fabs(v) > kDrawingRange) return false;
        out = static_cast<float>(v);
        return true;
    };
    for (int i = 0; i + 1 < n; ++i) {
        float* s = f.data() + 4 + 10 * i;
        const double l = lengths[i];
        bool ok = real(points[2 * i], s[0]) && real(points[2 * i + 1], s[1]) && real(l * tangents[2 * i], s[2]) &&
                  real(l * tangents[2 * i + 1], s[3]) && real(l * tangents[2 * i + 2], s[8]) &&
                  real(l * tangents[2 * i + 3], s[9]);
        if (!ok) return;
        s[4] = 1.0f;
        s[5] = 0.0f;
        s[6] = 1.0f;
        s[7] = 0.0f;
    }
    if (!real(points[2 * n - 2], f[static_cast<std::size_t>(dwords - 3)]) ||
        !real(points[2 * n - 1], f[static_cast<std::size_t>(dwords - 2)]))
        return;
    std::array<std::uint32_t, EDT_curve_PayloadDwords(kCurveMaxPoints - 1)> data{};
    std::memcpy(data.data(), f.data(), static_cast<std::size_t>(dwords) * sizeof(float));
    data[static_cast<std::size_t>(dwords - 1)] = kNoDependents;
    std::int16_t s[8];
    std::memcpy(s, spec, sizeof s);
    std::uint16_t serial = 0;
    Status st = 0;
    MS_elem_StoreElement(s, static_cast<std::int16_t>(dwords), data.data(), serial, h, st);
    if (st != 0) {
        h = ElementHandle{};
        return;
    }
    err = 0;
}

double EDT_curve_MarkerLength() {
    double w = 0, hgt = 0, scale = 0, centre[2] = {};
    MS_view_GetWindowScale(w, hgt, scale, centre);
    const double unit = DrawingScale > 0.0f ? DrawingScale : 1.0;
    const double length = unit * scale * kMarkerScales;
    return std::isfinite(length) && length > 0.0 ? length : unit * kMarkerFallback;
}
