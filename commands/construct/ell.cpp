// commands/construct/ell.cpp — the geometry of the ellipse constructions and of the axonometric
// cube's faces and ellipses.
#include "commands/construct/ell.h"

#include <cmath>

#include "store/ccx.h"
#include "store/geom.h"
#include "store/tol.h"

namespace {

double Limit() { return double{DistanceTolerance} * kEllLimitFactor; }

// A line is three reals a, b, c with a*x + b*y = c, and Cramer's rule gives the crossing. For unit
// normals det is the sine of the angle between the lines. The negated test also turns away a NaN
// determinant. On false, p may already hold values that must not be used.
bool Cross(const float* l1, const float* l2, double* p) {
    const double det = double{l1[0]} * l2[1] - double{l1[1]} * l2[0];
    if (!(std::fabs(det) > CON_ccx_Tolerance())) return false;
    p[0] = (double{l1[2]} * l2[1] - double{l1[1]} * l2[2]) / det;
    p[1] = (double{l1[0]} * l2[2] - double{l1[2]} * l2[0]) / det;
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}

}  // namespace

std::int16_t CON_ell_Parallel(const float* l1, const float* l2) {
    return std::fabs(double{l1[0]} * l2[1] - double{l1[1]} * l2[0]) < CON_ccx_Tolerance() ? 1 : 0;
}

// c times a unit normal is the foot of the perpendicular from the origin, so equal feet mean one
// line whichever way the normals point: (1, 0, 5) and (-1, 0, -5) both give (5, 0).
std::int16_t CON_ell_SameLine(const float* l1, const float* l2) {
    if (!CON_ell_Parallel(l1, l2)) return 0;
    const double dx = double{l1[2]} * l1[0] - double{l2[2]} * l2[0];
    const double dy = double{l1[2]} * l1[1] - double{l2[2]} * l2[1];
    return std::hypot(dx, dy) < CON_ccx_Tolerance() ? 1 : 0;
}

// p1 and p2 end two conjugate radii: the tangent at each runs parallel to the other radius.
// Returns 1, with a, b and theta untouched, when p1 is too near the centre or p2 too near the line
// through the centre and p1.
std::int16_t CON_ell_PrincipalAxes(const float* centre, const float* p1, const float* p2, float& a, float& b,
                                   float& theta) {
    const double L = Limit();
    const double u[2] = {double{p1[0]} - centre[0], double{p1[1]} - centre[1]};
    const double v[2] = {double{p2[0]} - centre[0], double{p2[1]} - centre[1]};
    const double lu = std::hypot(u[0], u[1]);
    if (!(lu > L)) return 1;
    // v in the frame of u: f along it, m across it.
    const double f = (v[0] * u[0] + v[1] * u[1]) / lu, m = (u[0] * v[1] - u[1] * v[0]) / lu;
    if (!(std::fabs(m) > L)) return 1;
    double A = 0, B = 0, t = 0;
    // Radii already square to each other are the axes themselves. a then belongs to p1 even when
    // it is the shorter: u (1, 0) and v (0, 3) give a 1, b 3, theta 0. Only the other branch puts
    // the larger in a.
    if (!(std::fabs(f) > L)) {
        A = lu;
        B = std::fabs(m);
        t = std::atan2(u[1], u[0]);
    } else {
        // The ellipse is [u v] applied to the unit circle: its semi-axes are
        // the roots of the eigenvalues of u u^T + v v^T, the major one along
        // the eigenvector of the larger.
        const double s11 = u[0] * u[0] + v[0] * v[0], s22 = u[1] * u[1] + v[1] * v[1];
        const double s12 = u[0] * u[1] + v[0] * v[1];
        // For u (2, 0) and v (1, 1): s11 5, s22 1, s12 1, so mean 3 and half 2.236; the
        // eigenvalues 5.236 and 0.764 give A 2.288, B 0.874 and t 0.232.
        const double mean = (s11 + s22) / 2, half = std::hypot((s11 - s22) / 2, s12);
        const double l1 = mean + half, l2 = mean - half;
        // Rounding can bring the smaller eigenvalue of a very flat ellipse to zero or below.
        if (!(l2 > 0)) return 1;
        A = std::sqrt(l1);
        B = std::sqrt(l2);
        t = 0.5 * std::atan2(2 * s12, s11 - s22);
    }
    // An ellipse repeats after half a turn; fmod keeps the sign, so a negative angle is lifted
    // afterwards.
    t = std::fmod(t, kEllHalfTurn);
    if (t < 0) t += kEllHalfTurn;
    if (!std::isfinite(A) || !std::isfinite(B) || !std::isfinite(t)) return 1;
    a = static_cast<float>(A);
    b = static_cast<float>(B);
    theta = static_cast<float>(t);
    return 0;
}

std::int16_t CON_ell_FromTwoSides(const float* centre, const float* side1, const float* side2, float& a, float& b,
                                  float& theta) {
    // Through the centre parallel to side 1 to side 2 (P), parallel to side
    // 2 to side 1 (Q).
    const float through1[3] = {side1[0], side1[1], side1[0] * centre[0] + side1[1] * centre[1]};
    const float through2[3] = {side2[0], side2[1], side2[0] * centre[0] + side2[1] * centre[1]};
    double p[2], q[2];
    // P and Q are the points where the ellipse touches the sides. Parallel sides fail here; a side
    // through the centre puts its point on the centre, which CON_ell_PrincipalAxes refuses.
    if (!Cross(through1, side2, p) || !Cross(through2, side1, q)) return 1;
    const float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    const float qf[2] = {static_cast<float>(q[0]), static_cast<float>(q[1])};
    return CON_ell_PrincipalAxes(centre, pf, qf, a, b, theta);
}

// The lines must come in order round the figure, l[0] opposite l[2] and l[1] opposite l[3], since
// neighbours are crossed. The centre halves the diagonal AC, and the ellipse touches at the side
// midpoints. centre may be written even when 1 is returned.
std::int16_t CON_ell_InParallelogram(const float (*l)[3], float* centre, float& a, float& b, float& theta) {
    double A[2], B[2], C[2];
    if (!Cross(l[0], l[1], A) || !Cross(l[2], l[3], C) || !Cross(l[1], l[2], B)) return 1;
    centre[0] = static_cast<float>((A[0] + C[0]) / 2);
    centre[1] = static_cast<float>((A[1] + C[1]) / 2);
    const float p1[2] = {static_cast<float>((C[0] + B[0]) / 2), static_cast<float>((C[1] + B[1]) / 2)};
    const float p2[2] = {static_cast<float>((A[0] + B[0]) / 2), static_cast<float>((A[1] + B[1]) / 2)};
    return CON_ell_PrincipalAxes(centre, p1, p2, a, b, theta);
}

void CON_ell_InclinedAxes(std::int16_t mode, double d, double alpha, float& a, float& b) {
    if (mode == 1) {
        a = static_cast<float>(d);
        b = static_cast<float>(d / std::fabs(std::tan(alpha)));
    } else {
        // The absolute value makes the sign of alpha irrelevant: d 5 at 30 degrees gives a 10, b
        // 5.
        a = static_cast<float>(d / std::fabs(std::sin(alpha)));
        b = static_cast<float>(d);
    }
}

void CON_ell_Definition(const float* centre, float a, float b, double theta, float* d) {
    const double c = std::cos(theta), s = std::sin(theta);
    d[0] = centre[0];
    d[1] = centre[1];
    // The two semi-axes as vectors from the centre, the second a quarter turn anticlockwise from
    // the first.
    d[2] = static_cast<float>(a * c);
    d[3] = static_cast<float>(a * s);
    d[4] = static_cast<float>(-b * s);
    d[5] = static_cast<float>(b * c);
    d[6] = 0;
    d[7] = 6.2831855f;
}

std::int16_t CON_axo_BuildCube(std::int16_t defaultFlag, double alpha, double beta, double length,
                               double defaultLength, float (*lines)[3]) {
    auto usable = [](double x) {
        return x > 0 && x < kAxoAngleLimit && std::fabs(std::cos(x)) <= kAxoTrigLimit &&
               std::fabs(std::sin(x)) <= kAxoTrigLimit;
    };
    // Keeps both tangents finite and off zero for the divisions below; the limit on the sum keeps
    // the root for f real.
    if (!usable(alpha) || !usable(beta) || !(alpha + beta < kAxoAngleLimit)) return 1;
    constexpr double K = 1.0;
    double h = std::tan(beta) / std::tan(alpha);
    h = h / (h + K);
    const double l = std::sqrt(K - h);
    // g squared comes to tan(alpha) * tan(beta). With both angles 30 degrees h is 0.5 and f
    // 0.8165, and all three edges shorten alike: length 100 gives 81.65.
    const double g = std::tan(alpha) / (l / std::sqrt(h));
    const double f = std::sqrt(K - g * g);
    double L1 = defaultLength, L2 = defaultLength, L3 = defaultLength;
    if (!defaultFlag) {
        L1 = length * std::sqrt(K - (l * f) * (l * f));
        L2 = length * std::sqrt(K - (std::sqrt(h) * f) * (std::sqrt(h) * f));
        L3 = length * f;
    }
    if (!std::isfinite(L1) || !std::isfinite(L2) || !std::isfinite(L3)) return 1;
    const double ca = std::cos(alpha), sa = std::sin(alpha), cb = std::cos(beta), sb = std::sin(beta);
    // The near vertical edge runs from the origin to (0, L3); alpha rises to the right, beta to
    // the left.
    const double r[7][3] = {{1, 0, L1 * ca},         {-sa, ca, 0}, {1, 0, 0}, {-sa, ca, L3 * ca},
                            {-sb, -cb, 0},           {1, 0, -L2 * cb}, {-sb, -cb, -L3 * cb}};
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) lines[i][k] = static_cast<float>(r[i][k]);
    // Line 8: parallel to the first axis through the crossing of lines 6
    // and 7; line 9: parallel to the second through that of lines 1 and 4.
    double x67[2], x14[2];
    if (!Cross(lines[5], lines[6], x67) || !Cross(lines[0], lines[3], x14)) return 1;
    const double r8[3] = {-sa, ca, -sa * x67[0] + ca * x67[1]}, r9[3] = {-sb, -cb, -sb * x14[0] - cb * x14[1]};
    for (int k = 0; k < 3; ++k) {
        lines[7][k] = static_cast<float>(r8[k]);
        lines[8][k] = static_cast<float>(r9[k]);
    }
    return 0;
}

void CON_axo_FaceLines(std::int16_t face, const float (*cube)[3], float (*four)[3]) {
    // Line numbers count from 1 and go round each face, the order CON_ell_InParallelogram needs.
    // Any other face number takes the first row.
    static constexpr int kFaces[3][4] = {{1, 2, 3, 4}, {3, 5, 6, 7}, {4, 7, 8, 9}};
    const int row = face >= 1 && face <= 3 ? face - 1 : 0;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) four[i][k] = cube[kFaces[row][i] - 1][k];
}

std::int16_t CON_axo_FaceEllipse(std::int16_t face, const float (*cube)[3], double rotation, float* definition) {
    float four[4][3], centre[2], a = 0, b = 0, theta = 0;
    CON_axo_FaceLines(face, cube, four);
    if (CON_ell_InParallelogram(four, centre, a, b, theta) != 0) return 1;
    // rotation turns the finished ellipse about its centre; its semi-axes keep their lengths.
    CON_ell_Definition(centre, a, b, theta + rotation, definition);
    return 0;
}
