// commands/inquire/sol.cpp — mass properties of bodies from a plane section: prisms with
// varying depth and solids of revolution.
#include "commands/inquire/sol.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/geom.h"
#include "store/tol.h"

// The one running state of a mass computation. Vertices arrive one at a time in INQ_sol_AddVertex,
// which sums edge integrals into section; the end of a figure turns the section into results
// through INQ_sol_BodyIntegrals and adds them to totals, from which INQ_sol_PrincipalAxes takes
// centroid and axes. Results and totals share one layout: 0 count, 1 mass, 2 to 4 first moments, 5
// to 7 moments of inertia, 8 to 10 products xy, xz, yz, 11 density, 12 volume, 13 outline length.
BodyState BODY;

namespace {

constexpr double kPi = std::numbers::pi;
// A width at least the distance tolerance times this makes a strip.
constexpr double kStripFactor = 1.0;
// An axis normal component at least this places the axis by its x crossing.
constexpr double kAxisThreshold = 0.5;
constexpr double kHalfTurn = kPi;
// Jacobi sweeps: the share of the off-diagonal sum below which an element
// is left alone in the first sweeps, and the factor by which an element is
// negligible against the diagonal elements it couples.
constexpr double kSweepThreshold = 0.2 / 9;
constexpr double kNegligible = 100.0;
// Running out of sweeps makes INQ_math_JacobiEigen return -1.
constexpr int kJacobiSweeps = 50;
// A face line whose sine with the depth direction is below this runs
// along it (a relative test: the same at every drawing scale).
constexpr double kParallelThreshold = 1e-6;

// The results keep the products as plain positive sums such as the integral of xy, while the
// inertia tensor carries them negated off the diagonal. FromTensor undoes the same sign, so the
// two must change together.
void Tensor(const double* r, double* t) {
    t[0] = r[5];
    t[4] = r[6];
    t[8] = r[7];
    t[1] = t[3] = -r[8];
    t[2] = t[6] = -r[9];
    t[5] = t[7] = -r[10];
}

// Averages the two mirrored elements, since rounding in the matrix products can leave them
// slightly different.
void FromTensor(const double* t, double* r) {
    r[5] = t[0];
    r[6] = t[4];
    r[7] = t[8];
    r[8] = -(t[1] + t[3]) / 2;
    r[9] = -(t[2] + t[6]) / 2;
    r[10] = -(t[5] + t[7]) / 2;
}

// t must not be a: elements would be overwritten before they are read.
void Transpose3(const double* a, double* t) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[3 * i + j] = a[3 * j + i];
}

// The body's first moments and tensor turned by the rotation matrix m.
void Rotate(double* r, const double* m) {
    // Copied first, because the loop overwrites the moments that its later rows still need.
    const double v[3] = {r[2], r[3], r[4]};
    for (int i = 0; i < 3; ++i) r[2 + i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
    double t[9], mt[9], tmp[9], out[9];
    Tensor(r, t);
    // The tensor turns as m t m^T, which holds for a pure rotation. Mass and volume are not
    // touched, so a matrix that scales would leave them inconsistent with the moments.
    Transpose3(m, mt);
    INQ_math_Product3(m, t, tmp);
    INQ_math_Product3(tmp, mt, out);
    FromTensor(out, r);
}

// Row-major; a positive angle turns x towards y.
void RotationZ(double angle, double* m) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double v[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    std::copy(v, v + 9, m);
}

// The body moved by d: its moments about the origin.
void Translate(double* r, const double* d) {
    // The old mass and first moments are held in locals, so the second moments use the values from
    // before the move. Example: mass 2 centred on the origin and moved by (3, 0, 0) gets first
    // moment 6 in x and adds 2 * 9 = 18 to the moments about y and z, nothing about x.
    const double m = r[1], mx = r[2], my = r[3], mz = r[4];
    r[5] += 2 * (d[1] * my + d[2] * mz) + m * (d[1] * d[1] + d[2] * d[2]);
    r[6] += 2 * (d[0] * mx + d[2] * mz) + m * (d[0] * d[0] + d[2] * d[2]);
    r[7] += 2 * (d[0] * mx + d[1] * my) + m * (d[0] * d[0] + d[1] * d[1]);
    r[8] += d[0] * my + d[1] * mx + m * d[0] * d[1];
    r[9] += d[0] * mz + d[2] * mx + m * d[0] * d[2];
    r[10] += d[1] * mz + d[2] * my + m * d[1] * d[2];
    r[2] += m * d[0];
    r[3] += m * d[1];
    r[4] += m * d[2];
}

// Both section forms share these sums over the end points q and p; only the area da and the
// divisors c differ. c holds the divisors of the first moments, the squares, the mixed second
// moment, the cubes and the mixed third moments, in that order.
void EdgeIntegrals(const double* q, const double* p, double da, const double* c, double* out) {
    const double qx = q[0], qy = q[1], px = p[0], py = p[1];
    const double xy = qx * qy + px * py;
    out[kSA] = da;
    out[kSx] = da * (qx + px) / c[0];
    out[kSy] = da * (qy + py) / c[0];
    out[kSyy] = da * (qy * qy + qy * py + py * py) / c[1];
    out[kSxx] = da * (qx * qx + qx * px + px * px) / c[1];
    out[kSxy] = da * ((qx + px) * (qy + py) + xy) / c[2];
    out[kSyyy] = da * (qy * qy + py * py) * (qy + py) / c[3];
    out[kSxxx] = da * (qx * qx + px * px) * (qx + px) / c[3];
    out[kSxyy] = da * ((qy * qy + py * py) * (qx + px) + 2 * xy * (qy + py)) / c[4];
    out[kSxxy] = da * ((qx * qx + px * px) * (qy + py) + 2 * xy * (qx + px)) / c[4];
    out[kSLength] = std::hypot(px - qx, py - qy);
}

// The sink takes no arguments, so vertices pass through REGION. It is cleared afterwards so that a
// later area walk does not feed vertices into BODY.
void WalkWith(void (*walk)(const ElementHandle&, const float*), const ElementHandle& h, const float* placement) {
    INQ_area_SetVertexSink(INQ_sol_AddVertex);
    walk(h, placement);
    INQ_area_SetVertexSink(nullptr);
}

}  // namespace

// Puts every member back to its default, density, transform and axis included, so a caller has to
// set those after the reset.
void INQ_sol_Reset() { BODY = BodyState{}; }

// Signed integrals over the triangle from the local origin to q and p. Summed around a closed
// outline, the parts outside cancel. Example: q = (1, 0), p = (1, 1) gives area 0.5; the opposite
// direction gives -0.5.
void INQ_sol_TriangleIntegrals(const double* q, const double* p, double* out) {
    static constexpr double kDivisors[5] = {3, 6, 12, 10, 30};
    EdgeIntegrals(q, p, (q[0] * p[1] - p[0] * q[1]) / 2, kDivisors, out);
}

// Treats the edge as a thin wall with its area spread along the centre line, so the thickness
// across it adds nothing to the second moments. An edge of length 10 and width 0.5 has area 5,
// whichever way it runs.
void INQ_sol_StripIntegrals(const double* q, const double* p, double width, double* out) {
    static constexpr double kDivisors[5] = {2, 3, 6, 4, 12};
    EdgeIntegrals(q, p, std::hypot(p[0] - q[0], p[1] - q[1]) * width, kDivisors, out);
}

// Called once per vertex by the area walks. The first vertex of a figure only starts it; later
// ones each close an edge from the previous vertex, and the one with REGION.n equal to
// kFigureResults also completes the body.
void INQ_sol_AddVertex() {
    BodyState& b = BODY;
    if (b.first) {
        std::fill(std::begin(b.section), std::end(b.section), 0.0);
        // Coordinates are taken relative to the first vertex, which keeps digits for a small
        // section far from the origin. It also makes the closing edge back to the start add no
        // triangle area, so that edge matters only for the length.
        b.origin[0] = REGION.vertex[0];
        b.origin[1] = REGION.vertex[1];
        b.previous[0] = b.previous[1] = 0;
        b.first = false;
        return;
    }
    const double p[2] = {REGION.vertex[0] - b.origin[0], REGION.vertex[1] - b.origin[1]};
    // Any other n adds no edge but still moves the previous point, so the next edge starts from
    // here.
    const std::int32_t n = REGION.n;
    if ((n == 0 || n == kFigureResults) && std::isfinite(p[0]) && std::isfinite(p[1])) {
        double e[kSectionIntegrals];
        if (b.width >= DistanceTolerance * kStripFactor) INQ_sol_StripIntegrals(b.previous, p, b.width, e);
        else INQ_sol_TriangleIntegrals(b.previous, p, e);
        for (int i = 0; i < kSectionIntegrals; ++i) b.section[i] += e[i];
    }
    b.previous[0] = p[0];
    b.previous[1] = p[1];
    if (n != kFigureResults) return;
    b.first = true;
    // An outline run clockwise gives negative area, and every moment has the same wrong sign. The
    // length is left out because it is positive in either direction.
    if (b.section[kSA] < 0)
        for (int i = 0; i < kSLength; ++i) b.section[i] = -b.section[i];
    INQ_sol_BodyIntegrals(b.kind, b.sweep, b.middle, b.faces);
    ++b.counter;
    if (REGION.factor >= 0) {
        for (int i = 1; i < kBodyValues; ++i) b.totals[i] += b.results[i];
    } else {
        // A negative factor takes the body away, as for a hole, but its outline length still adds
        // to the total.
        for (int i = 1; i < 13; ++i) b.totals[i] -= b.results[i];
        b.totals[13] += b.results[13];
    }
    b.totals[0] = b.counter;
}

// Moves the section by (dx, dy). The lower moments are read into locals first, so each term uses
// the values before the move. Example: area 2 with zero first and second moments, moved by dx = 3,
// gets Sx = 6 and Sxx = 18.
void INQ_sol_ShiftSection(double* s, double dx, double dy) {
    const double a = s[kSA], sx = s[kSx], sy = s[kSy], sxx = s[kSxx], syy = s[kSyy], sxy = s[kSxy];
    s[kSxxx] += 3 * dx * sxx + 3 * dx * dx * sx + dx * dx * dx * a;
    s[kSyyy] += 3 * dy * syy + 3 * dy * dy * sy + dy * dy * dy * a;
    s[kSxyy] += 2 * dy * sxy + dy * dy * sx + dx * syy + 2 * dx * dy * sy + dx * dy * dy * a;
    s[kSxxy] += 2 * dx * sxy + dx * dx * sy + dy * sxx + 2 * dx * dy * sx + dx * dx * dy * a;
    s[kSxx] += 2 * dx * sx + dx * dx * a;
    s[kSyy] += 2 * dy * sy + dy * dy * a;
    s[kSxy] += dx * sy + dy * sx + dx * dy * a;
    s[kSx] += dx * a;
    s[kSy] += dy * a;
}

void INQ_sol_RotateSection(double* s, double angle) {
    // The points turned: x' = c x - s y, y' = s x + c y.
    const double c = std::cos(angle), n = std::sin(angle);
    // All old moments are saved first, because the new ones mix them within each degree. At a
    // quarter turn (c = 0, n = 1) Sx becomes -Sy, Sy becomes Sx, and Sxx and Syy change places.
    const double sx = s[kSx], sy = s[kSy], xx = s[kSxx], yy = s[kSyy], xy = s[kSxy];
    const double x3 = s[kSxxx], y3 = s[kSyyy], xyy = s[kSxyy], xxy = s[kSxxy];
    s[kSx] = c * sx - n * sy;
    s[kSy] = n * sx + c * sy;
    s[kSxx] = c * c * xx - 2 * c * n * xy + n * n * yy;
    s[kSyy] = n * n * xx + 2 * c * n * xy + c * c * yy;
    s[kSxy] = c * n * xx + (c * c - n * n) * xy - c * n * yy;
    s[kSxxx] = c * c * c * x3 - 3 * c * c * n * xxy + 3 * c * n * n * xyy - n * n * n * y3;
    s[kSyyy] = n * n * n * x3 + 3 * n * n * c * xxy + 3 * n * c * c * xyy + c * c * c * y3;
    s[kSxyy] = c * n * n * x3 + (2 * n * c * c - n * n * n) * xxy + (c * c * c - 2 * n * n * c) * xyy - n * c * c * y3;
    s[kSxxy] = c * c * n * x3 + (c * c * c - 2 * c * n * n) * xxy + (n * n * n - 2 * c * c * n) * xyy + n * n * c * y3;
}

// c must not be a or b, since it is written while they are still read; callers go through a
// temporary and copy back.
void INQ_math_Product3(const double* a, const double* b, double* c) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

void INQ_math_Product2(const double* a, const double* b, double* c) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) c[2 * i + j] = a[2 * i] * b[j] + a[2 * i + 1] * b[2 + j];
}

// The body lies between the depths z = a1 y + c1 and z = a2 y + c2 over the section, with f = {a1,
// c1, a2, c2}. Powers of z are integrated in closed form, which is why third section moments are
// needed. Example: area 4 between depths 0 and 5 has volume 20 and z moment 12.5 * 4 = 50 at
// density 1, so its centroid is at 2.5. If the second face lies below the first, the volume comes
// out negative.
void INQ_sol_PrismIntegrals(const double* s, double rho, const float* f, double* r) {
    const double a1 = f[0], c1 = f[1], a2 = f[2], c2 = f[3];
    const double dc = c2 - c1, dA = a2 - a1;
    const double c2d = (c2 * c2 - c1 * c1) / 2, acd = a2 * c2 - a1 * c1, a2d = (a2 * a2 - a1 * a1) / 2;
    const double v = dc * s[kSA] + dA * s[kSy];
    const double ix2 = dc * s[kSxx] + dA * s[kSxxy], iy2 = dc * s[kSyy] + dA * s[kSyyy];
    const double iz2 = ((c2 * c2 * c2 - c1 * c1 * c1) * s[kSA] + 3 * (c2 * c2 * a2 - c1 * c1 * a1) * s[kSy] +
                        3 * (c2 * a2 * a2 - c1 * a1 * a1) * s[kSyy] + (a2 * a2 * a2 - a1 * a1 * a1) * s[kSyyy]) /
                       3;
    r[1] = rho * v;
    r[2] = rho * (dc * s[kSx] + dA * s[kSxy]);
    r[3] = rho * (dc * s[kSy] + dA * s[kSyy]);
    r[4] = rho * (c2d * s[kSA] + acd * s[kSy] + a2d * s[kSyy]);
    r[5] = rho * (iy2 + iz2);
    r[6] = rho * (ix2 + iz2);
    r[7] = rho * (ix2 + iy2);
    r[8] = rho * (dc * s[kSxy] + dA * s[kSxyy]);
    r[9] = rho * (c2d * s[kSx] + acd * s[kSxy] + a2d * s[kSxyy]);
    r[10] = rho * (c2d * s[kSy] + acd * s[kSyy] + a2d * s[kSyyy]);
    r[12] = v;
}

// The axis is x and the section's y is the radius; the sweep phi is centred on the angle m,
// counted from y towards z. Volume is phi times Sy: area 2 at mean radius 3 gives Sy = 6 and a
// full turn gives 12 pi.
void INQ_sol_RevolutionIntegrals(const double* s, double rho, double phi, double m, double* r) {
    // The integral of the cosine over the sweep is this times cos(m), and of the sine this times
    // sin(m). At a full turn it vanishes, leaving the centroid on the axis.
    const double half = 2 * std::sin(phi / 2);
    r[1] = rho * phi * s[kSy];
    r[2] = rho * phi * s[kSxy];
    r[3] = rho * s[kSyy] * half * std::cos(m);
    r[4] = rho * s[kSyy] * half * std::sin(m);
    r[5] = rho * phi * s[kSyyy];
    r[6] = rho * ((phi - std::cos(2 * m) * std::sin(phi)) * s[kSyyy] / 2 + phi * s[kSxxy]);
    r[7] = rho * ((phi + std::cos(2 * m) * std::sin(phi)) * s[kSyyy] / 2 + phi * s[kSxxy]);
    r[8] = rho * s[kSxyy] * half * std::cos(m);
    r[9] = rho * s[kSxyy] * half * std::sin(m);
    r[10] = rho * s[kSyyy] * std::sin(phi) * std::sin(m) * std::cos(m);
    r[12] = phi * s[kSy];
}

// Works on a copy of the section, in a frame where the integrals are simple, then carries the
// results back to the view and on to model space. Any kind other than kBodyRevolution is built as
// a prism.
void INQ_sol_BodyIntegrals(std::int16_t kind, double sweep, double middle, const float* faces) {
    BodyState& b = BODY;
    double s[kSectionIntegrals];
    std::copy(std::begin(b.section), std::end(b.section), s);
    double* r = b.results;
    std::fill(r, r + kBodyValues, 0.0);
    const double rho = b.density;
    double turn[9];
    if (kind == kBodyRevolution) {
        // Moved so that the axis passes through the origin, then turned so
        // that it is the x axis: the section's far-out digits go in one shift.
        const double nx = b.axis[0], ny = b.axis[1], c = b.axis[2];
        // A point on the axis: its crossing with x when the normal leans enough that way,
        // otherwise its crossing with y. For a unit normal the divisor is then at least 0.5.
        // Example: normal (0.6, 0.8) with c = 3 gives (5, 0).
        double onAxis[3] = {0, 0, 0};
        if (std::fabs(nx) >= kAxisThreshold) onAxis[0] = c / nx;
        else if (ny != 0) onAxis[1] = c / ny;
        INQ_sol_ShiftSection(s, b.origin[0] - onAxis[0], b.origin[1] - onAxis[1]);
        // Turned by the angle of the axis direction (ny, -nx): the axis
        // normal becomes +y, so the middle angle counts from the normal
        // towards the viewer whichever way the axis line was stored.
        const double beta = std::atan2(-nx, ny);
        INQ_sol_RotateSection(s, -beta);
        // The section lies on the negative side of the axis. Mirroring it in y changes the sign of
        // the moments odd in y only, and half a turn added to the middle angle puts the body back
        // in the same place. middle is a by-value parameter, so the stored angle stays unchanged.
        if (s[kSy] < 0) {
            s[kSy] = -s[kSy];
            s[kSxy] = -s[kSxy];
            s[kSyyy] = -s[kSyyy];
            s[kSxxy] = -s[kSxxy];
            middle += kHalfTurn;
        }
        INQ_sol_RevolutionIntegrals(s, rho, sweep, middle, r);
        RotationZ(beta, turn);
        // The steps are undone in reverse order: turned while the axis still passes through the
        // origin, then moved out to its place.
        Rotate(r, turn);
        Translate(r, onAxis);
    } else {
        // The vertex origin is put back first, since the face depths are measured from the view
        // origin. The turn by -gamma then makes the depth vary along y alone, as
        // INQ_sol_PrismIntegrals requires.
        INQ_sol_ShiftSection(s, b.origin[0], b.origin[1]);
        const double gamma = faces[4];
        INQ_sol_RotateSection(s, -gamma);
        INQ_sol_PrismIntegrals(s, rho, faces, r);
        RotationZ(gamma, turn);
        Rotate(r, turn);
    }
    INQ_sol_ToModelSpace(r, b.transform);
    r[0] = 1;
    r[11] = rho;
    r[13] = b.section[kSLength];
}

// Column j is the image of unit vector j, taken as a vector so that the shift of the transform
// stays out.
void INQ_sol_ViewMatrix(const float* transform, double* m) {
    for (int j = 0; j < 3; ++j) {
        float e[3] = {0, 0, 0}, w[3];
        e[j] = 1;
        MS_geom_Transform3DVector(3, transform, e, w);
        for (int i = 0; i < 3; ++i) m[3 * i + j] = w[i];
    }
}

void INQ_sol_ToModelSpace(double* r, const float* transform) {
    double m[9];
    INQ_sol_ViewMatrix(transform, m);
    Rotate(r, m);
    const float zero[3] = {0, 0, 0};
    float o[3];
    // The image of the origin is the shift; it is applied after the turn because it is given in
    // model space.
    MS_geom_Transform3DPoint(3, transform, zero, o);
    const double d[3] = {o[0], o[1], o[2]};
    Translate(r, d);
}

// Diagonalises the symmetric a in place by plane rotations. Returns the number of sweeps needed, 0
// for a matrix already diagonal, or -1 without convergence. The values are left unsorted, and
// column i of vectors belongs to values[i].
int INQ_math_JacobiEigen(double* a, double* values, double* vectors) {
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int i = 0; i < 9; ++i) vectors[i] = i % 4 == 0 ? 1 : 0;
    int result = -1;
    for (int sweep = 1; sweep <= kJacobiSweeps; ++sweep) {
        const double off = std::fabs(a[1]) + std::fabs(a[2]) + std::fabs(a[5]);
        if (off == 0) {
            result = sweep - 1;
            break;
        }
        // The first three sweeps turn only the larger elements; after that every non-zero one is
        // taken.
        const double threshold = sweep <= 3 ? kSweepThreshold * off : 0.0;
        for (const auto& pq : kPairs) {
            const int p = pq[0], q = pq[1];
            double& apq = a[3 * p + q];
            const double dp = a[4 * p], dq = a[4 * q];
            const double g = kNegligible * std::fabs(apq);
            // If even 100 times the element changes neither diagonal value in double precision, it
            // is set to zero without a rotation.
            if (sweep > 4 && std::fabs(dp) + g == std::fabs(dp) && std::fabs(dq) + g == std::fabs(dq)) {
                apq = a[3 * q + p] = 0;
                continue;
            }
            if (std::fabs(apq) <= threshold || apq == 0) continue;
            const double theta = (dq - dp) / (2 * apq);
            double t;
            // Squaring so large a theta could overflow, so the limit 1 / (2 theta) is used
            // instead.
            if (std::fabs(theta) > 1e150) {
                t = apq / (dq - dp);
            } else {
                // The smaller root keeps the turn within 45 degrees. Example: diagonal 2, 2 with 1
                // beside it gives theta = 0, t = 1 and the values 1 and 3.
                t = 1 / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                if (theta < 0) t = -t;
            }
            const double c = 1 / std::sqrt(t * t + 1), s = t * c;
            double j[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            j[4 * p] = c;
            j[4 * q] = c;
            j[3 * p + q] = s;
            j[3 * q + p] = -s;
            double jt[9], tmp[9], out[9];
            Transpose3(j, jt);
            INQ_math_Product3(jt, a, tmp);
            INQ_math_Product3(tmp, j, out);
            std::copy(out, out + 9, a);
            // Set to exact zero, because a rounding residue would keep the off == 0 test from
            // being met.
            a[3 * p + q] = a[3 * q + p] = 0;
            INQ_math_Product3(vectors, j, tmp);
            std::copy(tmp, tmp + 9, vectors);
        }
    }
    for (int i = 0; i < 3; ++i) values[i] = a[4 * i];
    return result;
}

// Fills out from the totals, then finds the centroid, principal moments and axes. Returns 1 when
// volume or mass is not positive enough or not finite; out is filled even then, with non-finite
// values as 0, but centroid, principal and axes keep their earlier contents.
std::int16_t INQ_sol_PrincipalAxes(float* out) {
    BodyState& b = BODY;
    const double* t = b.totals;
    for (int i = 0; i < kBodyValues; ++i) out[i] = std::isfinite(t[i]) ? static_cast<float>(t[i]) : 0.0f;
    const double m = t[1], v = t[12];
    // A body minus itself, or density 0, leaves nothing to divide by.
    const double least = double{SquaredDistanceTolerance} * DistanceTolerance;
    if (!(v > least) || !(m > 0) || !std::isfinite(m) || !std::isfinite(v)) return 1;
    // The totals hold a sum of densities, so the mean is formed here: volumes 10 and 10 at
    // densities 2 and 4 give 60 / 20 = 3, not 6.
    out[11] = static_cast<float>(m / v);
    for (int i = 0; i < 3; ++i) b.centroid[i] = t[2 + i] / m;
    const double xc = b.centroid[0], yc = b.centroid[1], zc = b.centroid[2];
    double c[kBodyValues];
    std::copy(t, t + kBodyValues, c);
    // Moves the moments from the origin to the centroid, on a copy, so the totals can still take
    // further bodies.
    c[5] -= (yc * yc + zc * zc) * m;
    c[6] -= (zc * zc + xc * xc) * m;
    c[7] -= (xc * xc + yc * yc) * m;
    c[8] -= xc * yc * m;
    c[9] -= xc * zc * m;
    c[10] -= yc * zc * m;
    double tensor[9];
    Tensor(c, tensor);
    INQ_math_JacobiEigen(tensor, b.principal, b.axes);
    return 0;
}

void INQ_sol_WalkArc(const ElementHandle& h, const float* placement) { WalkWith(INQ_area_WalkArc, h, placement); }

void INQ_sol_WalkCurve(const ElementHandle& h, const float* placement) {
    WalkWith(INQ_area_WalkCurve, h, placement);
}

// Writes a face line as depth = slope * w + offset, where w is the distance across the depth
// direction, measured from origin. Example: direction (0, 1), points (0, 2) and (4, 4) and origin
// (0, 0) give slope 0.5 and offset 2. The direction must have unit length. On return 1 slope and
// offset are left unchanged.
std::int16_t INQ_sol_FaceLine(const float* p1, const float* p2, const float* origin, const float* direction,
                              float& slope, float& offset) {
    const double dx = direction[0], dy = direction[1];
    const double ex = double{p2[0]} - p1[0], ey = double{p2[1]} - p1[1];
    const double across = ex * dy - ey * dx, along = ex * dx + ey * dy;
    const double length = std::hypot(ex, ey);
    // A line along the depth direction has no single depth at each w, and a zero-length line has
    // no direction.
    if (!std::isfinite(across) || !std::isfinite(along) || length == 0 ||
        std::fabs(across) < kParallelThreshold * length)
        return 1;
    const double rx = double{p1[0]} - origin[0], ry = double{p1[1]} - origin[1];
    const double s = along / across;
    const double c = (rx * dx + ry * dy) - (rx * dy - ry * dx) * s;
    if (!std::isfinite(s) || !std::isfinite(c)) return 1;
    slope = static_cast<float>(s);
    offset = static_cast<float>(c);
    return 0;
}

std::int16_t INQ_sol_AxisLine(const float* placement, const float* payload, float* axis) {
    // The line n . p = c from t0 to t1 along (ny, -nx).
    const double nx0 = payload[0], ny0 = payload[1], c0 = payload[2];
    const float ends[4] = {static_cast<float>(c0 * nx0 + payload[3] * ny0),
                           static_cast<float>(c0 * ny0 - payload[3] * nx0),
                           static_cast<float>(c0 * nx0 + payload[4] * ny0),
                           static_cast<float>(c0 * ny0 - payload[4] * nx0)};
    // Both end points go through the placement and the normal is rebuilt from them, so turn, shift
    // and scale are all taken in. The result is a unit normal, as INQ_sol_BodyIntegrals needs; a
    // line too short after placement returns 1 and leaves axis unchanged.
    float a[2], b[2];
    MS_geom_TransformPoint(2, placement, ends, a);
    MS_geom_TransformPoint(2, placement, ends + 2, b);
    const double ex = double{b[0]} - a[0], ey = double{b[1]} - a[1];
    const double length = std::hypot(ex, ey);
    if (!std::isfinite(length) || length <= DistanceTolerance) return 1;
    const double nx = -ey / length, ny = ex / length;
    axis[0] = static_cast<float>(nx);
    axis[1] = static_cast<float>(ny);
    axis[2] = static_cast<float>(nx * a[0] + ny * a[1]);
    return 0;
}

// Walks the copied boundary elements as one figure and adds its body to the totals. Returns false
// if nothing was walked or the body does not stand; totals and counter are then as before, though
// section and results may have changed.
bool INQ_sol_WalkBoundary(const float* placement) {
    BodyState& b = BODY;
    double totals[kBodyValues];
    std::copy(std::begin(b.totals), std::end(b.totals), totals);
    const std::int32_t counter = b.counter;
    const int count = std::clamp<int>(REGION.count, 0, kBoundaryMax);
    const auto row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
    // The first copy runs towards the second: the walk starts at its end
    // away from the second copy.
    if (count >= 2) {
        float s[2], e[2], s2[2], e2[2], ls[2], le[2];
        std::int16_t closed = 0;
        INQ_geom_EndsCoincide(ElementHandle{row, REGION.copy[0]}, s, e, closed);
        INQ_geom_EndsCoincide(ElementHandle{row, REGION.copy[1]}, s2, e2, closed);
        const auto d2 = [](const float* p, const float* q) {
            const double dx = double{p[0]} - q[0], dy = double{p[1]} - q[1];
            return dx * dx + dy * dy;
        };
        // Compares each end of the first copy with both ends of the second. Example: a first line
        // from (0, 0) to (10, 0) and a second from (10, 0) to (10, 5) give de = 0 and ds = 100, so
        // the walk starts at (0, 0). On a tie it starts at s.
        const double ds = std::min(d2(s, s2), d2(s, e2)), de = std::min(d2(e, s2), d2(e, e2));
        MS_geom_TransformPoint(2, placement, s, ls);
        MS_geom_TransformPoint(2, placement, e, le);
        const float* from = de <= ds ? ls : le;
        REGION.vertex[0] = from[0];
        REGION.vertex[1] = from[1];
    }
    b.first = true;
    INQ_area_SetVertexSink(INQ_sol_AddVertex);
    for (int k = 0; k < count; ++k) {
        const ElementHandle h{row, REGION.copy[k]};
        switch (ms::payload::info(h).type) {
        case etype::line: INQ_area_WalkLine(h, placement); break;
        case etype::circle: INQ_area_WalkArc(h, placement); break;
        case etype::conic:
        case etype::curve16: INQ_area_WalkCurve(h, placement); break;
        default: break;
        }
    }
    INQ_area_SetVertexSink(nullptr);
    if (b.first) return false;  // nothing was walked
    // The section's area before its last edge decides nothing: the body is
    // built, then checked, and taken back when it does not stand.
    REGION.n = kFigureResults;
    // REGION.vertex still holds the last vertex, so this call adds an edge of zero length and only
    // completes the figure.
    INQ_sol_AddVertex();
    // section and results stay readable after the figure ends, because they are cleared only when
    // the next one starts.
    bool ok = std::fabs(b.section[kSA]) > double{SquaredDistanceTolerance};
    for (const double v : b.results) ok = ok && std::isfinite(v);
    if (!ok) {
        std::copy(totals, totals + kBodyValues, b.totals);
        b.counter = counter;
    }
    return ok;
}
