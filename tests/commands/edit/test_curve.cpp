// The curve command's geometry: the fit through points and its store, the
// conic constructions, the sampling for conversion and graph, and the axis
// rounding of the graph.
#include "tests/commands/edit/curve_fixture.h"

#include <limits>
#include <numbers>

#include "commands/inquire/math.h"
#include "store/ecurve.h"
#include "store/model.h"

using namespace curvetest;

namespace {

constexpr double kUnits[] = {1.0, 25.4, 1000.0};

struct Fit {
    Status err = 0;
    double t[2 * kCurveMaxPoints] = {};
    double l[kCurveMaxPoints] = {};
};

Fit Solve(const std::vector<double>& xy, int cond, std::vector<double> given = {}) {
    Fit f;
    const int n = static_cast<int>(xy.size() / 2);
    for (std::size_t i = 0; i < given.size() && i < 2 * kCurveMaxPoints; ++i) f.t[i] = given[i];
    static double w[3][kCurveMaxPoints];
    EDT_curve_SolveTangents(2, n, cond, xy.data(), w[0], w[1], w[2], f.t, f.l, f.err);
    return f;
}

// Stores a fit and reads the payload back.
std::vector<float> StoreFit(const std::vector<double>& xy, const Fit& f) {
    const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle h;
    Status err = 1;
    EDT_curve_StoreConstruction(spec, static_cast<int>(xy.size() / 2), xy.data(), f.t, f.l, h, err);
    EXPECT_EQ(err, 0);
    return Read(h).reals;
}

std::vector<double> Scaled(std::vector<double> v, double k) {
    for (double& x : v) x *= k;
    return v;
}

class CurveGeometry : public CurveTest {};

// --- The fit -------------------------------------------------------------------

TEST_F(CurveGeometry, FitRefusesWhatCannotBeFitted) {
    struct Case { const char* what; std::vector<double> xy; int cond; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"one point", {0, 0}, 0},
        {"consecutive points at distance 0", {0, 0, 1, 1, 1, 1, 2, 0}, 0},
        {"two points closed", {0, 0, 1, 0}, -1},
        {"a point that is not finite", {0, 0, nan, 1, 2, 0}, 0},
        {"an end condition beyond both", {0, 0, 1, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Solve(c.xy, c.cond).err, 1);
    }
    double w[3][kCurveMaxPoints], t[4], l[2];
    const double xy[4] = {0, 0, 1, 0};
    Status err = 0;
    EDT_curve_SolveTangents(3, 2, 0, xy, w[0], w[1], w[2], t, l, err);
    EXPECT_EQ(err, 1) << "only plane curves";
}

TEST_F(CurveGeometry, FittedSpansMeetTheirPointsAndJoinSmoothlyAtEveryUnit) {
    const std::vector<double> base = {0, 0, 3, 2, 5, -1, 9, 0, 10, 4, 7, 6, 2, 5};
    for (double unit : kUnits) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(static_cast<float>(unit));
        const auto xy = Scaled(base, unit);
        const Fit f = Solve(xy, 0);
        ASSERT_EQ(f.err, 0);
        const auto r = StoreFit(xy, f);
        const int n = static_cast<int>(xy.size() / 2);
        for (int i = 1; i < n; ++i) {
            double p[2], d[2];
            EvalSpan(r, i, 0.0, p, d);
            EXPECT_NEAR(p[0], xy[2 * i - 2], 1e-5 * unit);
            EXPECT_NEAR(p[1], xy[2 * i - 1], 1e-5 * unit);
            EvalSpan(r, i, 1.0, p, d);
            EXPECT_NEAR(p[0], xy[2 * i], 1e-5 * unit);
            EXPECT_NEAR(p[1], xy[2 * i + 1], 1e-5 * unit);
        }
        // Across each joint the first and second derivatives with respect to
        // the chord length agree (a span's parameter runs over its chord).
        for (int i = 1; i + 1 < n; ++i) {
            const double la = f.l[i - 1], lb = f.l[i];
            double pa[2], da[2], dda[2], pb[2], db[2], ddb[2];
            EvalSpan(r, i, 1.0, pa, da, dda);
            EvalSpan(r, i + 1, 0.0, pb, db, ddb);
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(da[k] / la, db[k] / lb, 1e-4) << "first, joint " << i;
                EXPECT_NEAR(dda[k] / (la * la), ddb[k] / (lb * lb), 1e-4 / unit) << "second, joint " << i;
            }
        }
    }
}

TEST_F(CurveGeometry, PointsScaledByAThousandGiveTheCurveScaledByAThousand) {
    const std::vector<double> xy = {0, 0, 1, 2, 3, 1, 4, 4};
    const auto small = StoreFit(xy, Solve(xy, 0));
    const auto big = StoreFit(Scaled(xy, 1000), Solve(Scaled(xy, 1000), 0));
    ASSERT_EQ(small.size(), big.size());
    for (std::size_t i = 4; i + 1 < small.size(); ++i) {
        const bool weight = (i - 4) % 10 >= 4 && (i - 4) % 10 <= 7;
        EXPECT_NEAR(big[i], small[i] * (weight ? 1.0 : 1000.0), 1e-3 * std::max(1.0f, std::fabs(big[i])))
            << "real " << i;
    }
}

TEST_F(CurveGeometry, EndConditionsTable) {
    const double r2 = std::sqrt(0.5), r5 = std::sqrt(0.2);
    struct Case {
        const char* what;
        std::vector<double> xy;
        int cond;
        std::vector<double> given;
        double t0[2], tn[2];  // expected unit tangents at the first and the last point
    };
    const Case cases[] = {
        {"two points: both along the chord", {0, 0, 4, 3}, 0, {}, {0.8, 0.6}, {0.8, 0.6}},
        {"two points, both given", {0, 0, 4, 0}, 3, {0, 1, 0, -1}, {0, 1}, {0, -1}},
        // The symmetric parabola from T at P0: its middle point (1, 1), the far
        // end's tangent along P1 - (1, 1).
        {"two points, start given", {0, 0, 2, 0}, 1, {1, 1, 0, 0}, {r2, r2}, {r2, -r2}},
        {"two points, end given", {0, 0, 2, 0}, 2, {0, 0, 1, -1}, {r2, r2}, {r2, -r2}},
        {"two points, start given across the chord", {0, 0, 2, 0}, 1, {0, 1, 0, 0}, {0, 1}, {0, -1}},
        {"a start tangent of length 0 is none", {0, 0, 4, 3}, 1, {0, 0, 0, 0}, {0.8, 0.6}, {0.8, 0.6}},
        // The parabola through the first three points at chord parameters
        // 0, 1/2, 1 has the tangent (P1 - P0 (3/4) - P2 / 4) 4 = (2, 4) at P0.
        {"three points: the parabolas at the ends", {0, 0, 1, 1, 2, 0}, 0, {}, {r5, 2 * r5}, {r5, -2 * r5}},
        {"collinear points: along the line", {0, 0, 1, 1, 3, 3, 4, 4}, 0, {}, {r2, r2}, {r2, r2}},
        // Closed on a straight stretch: the seam goes on along it.
        {"closed, straight through the seam", {0, 0, 1, 0, 1, 1, -1, 1, -1, 0, 0, 0}, -1, {}, {1, 0}, {1, 0}},
        // Closed where the curve turns back: a quarter turn of b = P0 - P(n-2).
        {"closed, turning back at the seam", {0, 0, 2, 0, 2, 1, 1, 0, 0, 0}, -1, {}, {0, -1}, {0, -1}},
        // Three points closed: the first chord turned by a quarter.
        {"closed, three points", {0, 0, 2, 0, 0, 0}, -1, {}, {0, -1}, {0, -1}},
    };
    for (double unit : kUnits) {
        MS_tol_SetScale(static_cast<float>(unit));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at unit " + std::to_string(unit));
            std::vector<double> given = c.given;
            const int n = static_cast<int>(c.xy.size() / 2);
            if (!given.empty()) {
                std::vector<double> g(static_cast<std::size_t>(2 * n), 0.0);
                g[0] = given[0];
                g[1] = given[1];
                g[static_cast<std::size_t>(2 * n - 2)] = given[2];
                g[static_cast<std::size_t>(2 * n - 1)] = given[3];
                given = g;
            }
            const Fit f = Solve(Scaled(c.xy, unit), c.cond, given);
            ASSERT_EQ(f.err, 0);
            EXPECT_NEAR(f.t[0], c.t0[0], 1e-9);
            EXPECT_NEAR(f.t[1], c.t0[1], 1e-9);
            EXPECT_NEAR(f.t[2 * n - 2], c.tn[0], 1e-9);
            EXPECT_NEAR(f.t[2 * n - 1], c.tn[1], 1e-9);
        }
    }
}

TEST_F(CurveGeometry, CollinearPointsGiveStraightSpans) {
    const std::vector<double> xy = {0, 0, 1, 2, 4, 8, 5, 10};
    const auto r = StoreFit(xy, Solve(xy, 0));
    for (int i = 1; i <= 3; ++i)
        for (double t : {0.25, 0.5, 0.75}) {
            double p[2], d[2];
            EvalSpan(r, i, t, p, d);
            EXPECT_NEAR(p[1], 2 * p[0], 1e-5) << "span " << i << " at " << t;
        }
}

TEST_F(CurveGeometry, ClosedCurvesCloseWithEqualEndTangents) {
    const std::vector<double> xy = {0, 0, 4, 0, 5, 3, 1, 4, 0, 0};
    const Fit f = Solve(xy, -1);
    ASSERT_EQ(f.err, 0);
    const auto r = StoreFit(xy, f);
    double a[2], da[2], b[2], db[2];
    EvalSpan(r, 1, 0.0, a, da);
    EvalSpan(r, 4, 1.0, b, db);
    EXPECT_NEAR(a[0], b[0], 1e-6);
    EXPECT_NEAR(a[1], b[1], 1e-6);
    const double ua = std::hypot(da[0], da[1]), ub = std::hypot(db[0], db[1]);
    EXPECT_NEAR(da[0] / ua, db[0] / ub, 1e-6);
    EXPECT_NEAR(da[1] / ua, db[1] / ub, 1e-6);
}

// --- The store ---------------------------------------------------------------------

TEST_F(CurveGeometry, StoreConstructionAsBytes) {
    // 2 points (0, 0), (3, 4) along the chord; 3 points with hand-set tangents.
    struct Case {
        const char* what;
        std::vector<double> xy, t, l;
        std::vector<std::uint32_t> want;
    };
    const std::uint32_t one = 0x3F800000, zero = 0, two = 0x40000000, three = 0x40400000, four = 0x40800000;
    const Case cases[] = {
        {"two points", {0, 0, 3, 4}, {0.6, 0.8, 0.6, 0.8}, {5},
         {one, zero, one, one, zero, zero, three, four, one, zero, one, zero, three, four, three, four, 0}},
        {"three points", {0, 0, 2, 0, 2, 3}, {1, 0, 0.5, 0.5, 0, 1}, {2, 3},
         {one, zero, two, one,                                   // header {1, 0, 2, 1}
          zero, zero, two, zero, one, zero, one, zero, one, one,  // span 1: P0, 2 T0, W, 2 T1
          two, zero, 0x3FC00000, 0x3FC00000, one, zero, one, zero, zero, three,  // span 2: P1, 3 T1, W, 3 T2
          two, three, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        Status err = 1;
        EDT_curve_StoreConstruction(spec, static_cast<int>(c.xy.size() / 2), c.xy.data(), c.t.data(), c.l.data(), h, err);
        ASSERT_EQ(err, 0);
        const Stored s = Read(h);
        EXPECT_EQ(s.type, 15);
        EXPECT_EQ(s.subtype, 0);
        EXPECT_EQ(s.words, c.want);
        const int len = static_cast<int>(s.words.size());
        const int n = static_cast<int>(c.xy.size() / 2);
        EXPECT_EQ((len - 6) / 10, n - 1);
        EXPECT_EQ((len - 7) / 10, n - 1);
    }
    // Values that a 32-bit real cannot hold store nothing.
    const double xy[4] = {0, 0, 1e40, 0}, t[4] = {1, 0, 1, 0}, l[1] = {1e40};
    const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle h;
    Status err = 0;
    const auto before = Elements({15}).size();
    EDT_curve_StoreConstruction(spec, 2, xy, t, l, h, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(Elements({15}).size(), before);
}

// --- Conics ------------------------------------------------------------------------

// The arc from (0, 0) to (2, 0) with the apex (1, 1): normal angles of the
// tangent directions (1, 1) at P0 and (1, -1) at P1.
constexpr double kA0 = 3 * std::numbers::pi / 4, kA1 = std::numbers::pi / 4;
const double kP0[2] = {0, 0}, kP1[2] = {2, 0};

std::vector<float> ConicFrom(const double s[2], Status& err, double p0[2] = nullptr, double p1[2] = nullptr) {
    double pos[8], der[8];
    EDT_curve_ConicFromShoulder(p0 ? p0 : kP0, p1 ? p1 : kP1, s, kA0, kA1, 0.0, 2, pos, der, err);
    if (err != 0) return {};
    float out[17];
    EDT_curve_ConicPayload(pos, der, out);
    return std::vector<float>(out, out + 17);
}

TEST_F(CurveGeometry, ConicTable) {
    // rho 0.5: the parabola with weights 1/4, D0 = 2 (T - P0), D1 = 2 (P1 - T).
    double s[2];
    Status err = 1;
    EDT_curve_ConicShoulder(kP0, kP1, kA0, kA1, 0.5, s, err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(s[0], 1.0, 1e-12);
    EXPECT_NEAR(s[1], 0.5, 1e-12);
    auto r = ConicFrom(s, err);
    ASSERT_EQ(err, 0);
    const float want[16] = {1, 0, 1, 1, 0, 0, 2, 2, 0.25f, 0, 0.25f, 0, 2, -2, 2, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(r[static_cast<std::size_t>(i)], want[i], 1e-6) << "real " << i;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r[16]), 0u);
    double p[2], d[2];
    EvalSpan(r, 1, 0.5, p, d);
    EXPECT_NEAR(p[0], 1.0, 1e-6);
    EXPECT_NEAR(p[1], 0.5, 1e-6);
    EXPECT_NEAR(EDT_curve_ConicRho(r.data()), 0.5, 1e-6);

    // Other shape values: the end weights (1 - rho) / 2, S at t = 1/2.
    for (double rho : {0.2, 0.7, 0.95}) {
        SCOPED_TRACE(rho);
        EDT_curve_ConicShoulder(kP0, kP1, kA0, kA1, rho, s, err);
        r = ConicFrom(s, err);
        ASSERT_EQ(err, 0);
        EXPECT_NEAR(r[8], (1 - rho) / 2, 1e-6);
        EXPECT_NEAR(r[10], (1 - rho) / 2, 1e-6);
        EvalSpan(r, 1, 0.5, p, d);
        EXPECT_NEAR(p[0], 1.0, 1e-5);
        EXPECT_NEAR(p[1], rho, 1e-5);
        EXPECT_NEAR(EDT_curve_ConicRho(r.data()), rho, 1e-6);
    }

    // A through-point off the line from M to T: the second pass gives equal
    // end weights and the arc passes through the point.
    const double q[2] = {0.6, 0.45};
    r = ConicFrom(q, err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(r[8], r[10], 1e-6);
    double best = 1e9;
    for (int i = 0; i <= 20000; ++i) {
        EvalSpan(r, 1, i / 20000.0, p, d);
        best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1]));
    }
    EXPECT_LT(best, 1e-4);
}

TEST_F(CurveGeometry, ConicInsideTestsAndTouchingLines) {
    struct Inside { double q[2]; Status err; };
    const Inside inside[] = {{{1, 0.3}, 0}, {{0.5, 0.2}, 0}, {{1, 1.5}, 2}, {{3, 0.1}, 2}, {{1, -0.1}, 2}, {{-0.5, 0.2}, 2}};
    for (const Inside& c : inside) {
        Status err = 9;
        EDT_curve_ConicCheckPoint(kP0, kP1, c.q, kA0, kA1, err);
        EXPECT_EQ(err, c.err) << c.q[0] << ", " << c.q[1];
    }
    struct Touch { const char* what; double line[3]; Status err; double s[2]; };
    const Touch touch[] = {
        {"y = 0.5 touches the parabola at its top", {0, 1, 0.5}, 0, {1, 0.5}},
        {"y = 0.9: the flatter conic of rho 0.9", {0, 1, 0.9}, 0, {1, 0.9}},
        {"above the apex the line misses the tangent segments", {0, 1, 1.2}, 1, {0, 0}},
    };
    for (const Touch& c : touch) {
        SCOPED_TRACE(c.what);
        double s[2] = {0, 0};
        Status err = 9;
        EDT_curve_ConicTangentPoint(kP0, kP1, kA0, kA1, c.line, s, err);
        EXPECT_EQ(err, c.err);
        if (c.err != 0) continue;
        EXPECT_NEAR(s[0], c.s[0], 1e-9);
        EXPECT_NEAR(s[1], c.s[1], 1e-9);
        // The conic through S does touch the line.
        const auto r = ConicFrom(s, err);
        ASSERT_EQ(err, 0);
        double top = -1e9, p[2], d[2];
        for (int i = 0; i <= 2000; ++i) {
            EvalSpan(r, 1, i / 2000.0, p, d);
            top = std::max(top, p[1]);
        }
        EXPECT_NEAR(top, c.line[2], 1e-5);
    }
}

TEST_F(CurveGeometry, ConicsThatCannotBeMade) {
    double s[2];
    Status err = 0;
    // Parallel tangents: no apex.
    EDT_curve_ConicShoulder(kP0, kP1, std::numbers::pi / 2, std::numbers::pi / 2, 0.5, s, err);
    EXPECT_EQ(err, 1);
    const double q[2] = {1, 0.3};
    EDT_curve_ConicCheckPoint(kP0, kP1, q, std::numbers::pi / 2, -std::numbers::pi / 2, err);
    EXPECT_EQ(err, 1);
    double pos[8], der[8];
    EDT_curve_ConicFromShoulder(kP0, kP1, q, std::numbers::pi / 2, std::numbers::pi / 2, 0, 2, pos, der, err);
    EXPECT_EQ(err, 1);
    // The apex at P1 (the tangent at P0 runs along the chord): singular.
    EDT_curve_ConicFromShoulder(kP0, kP1, q, std::numbers::pi / 2, 0.0, 0, 2, pos, der, err);
    EXPECT_EQ(err, 1);
    // Without the inversion service nothing can be solved.
    const EditServices saved = EDT_services();
    EDT_services() = EDT_services_Defaults();
    EDT_curve_ConicFromShoulder(kP0, kP1, q, kA0, kA1, 0, 2, pos, der, err);
    EXPECT_EQ(err, 1);
    EDT_services() = saved;
    // The range of rho lies inside (0, 1).
    EXPECT_TRUE(EDT_curve_RhoInRange(kRhoLow));
    EXPECT_TRUE(EDT_curve_RhoInRange(0.5));
    EXPECT_FALSE(EDT_curve_RhoInRange(kRhoHigh));
    EXPECT_FALSE(EDT_curve_RhoInRange(0.0));
    EXPECT_FALSE(EDT_curve_RhoInRange(1.0));
    EXPECT_FALSE(EDT_curve_RhoInRange(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(CurveGeometry, ConicsFarFromTheOriginKeepTheirShape) {
    for (double unit : kUnits) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(static_cast<float>(unit));
        double p0[2] = {1e4 * unit, 2e4 * unit}, p1[2] = {1e4 * unit + 2 * unit, 2e4 * unit};
        double s[2];
        Status err = 1;
        EDT_curve_ConicShoulder(p0, p1, kA0, kA1, 0.3, s, err);
        ASSERT_EQ(err, 0);
        const auto r = ConicFrom(s, err, p0, p1);
        ASSERT_EQ(err, 0);
        EXPECT_NEAR(r[8], 0.35, 1e-5);
        EXPECT_NEAR(r[10], 0.35, 1e-5);
    }
}

// --- Sampling and the graph ---------------------------------------------------------

TEST_F(CurveGeometry, ScaleAxisTable) {
    struct Case { const char* what; double lo, hi; bool centre; double wlo, whi, wstep; };
    const Case cases[] = {
        {"an exact fit keeps its step", 0, 5, false, 0, 5, 1},
        {"rounded up to the next step", 0, 9.3, false, 0, 10, 2},
        {"0 to 0: widened to -1..1", 0, 0, false, -1, 1.5, 0.5},
        {"a constant: widened to 0..2c", 3, 3, false, 0, 10, 2},
        {"a negative constant: widened to 2c..0", -3, -3, false, -6, 4, 2},
        {"not a number: as 0 to 0", std::numeric_limits<double>::quiet_NaN(), 1, false, -1, 1.5, 0.5},
        {"an infinite range: as 0 to 0", -std::numeric_limits<double>::infinity(), 1, false, -1, 1.5, 0.5},
        {"a range too wide to measure: as 0 to 0", -1e308, 1e308, false, -1, 1.5, 0.5},
        {"centred by whole steps", 0, 1.1, true, -0.5, 2.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double lo = c.lo, hi = c.hi, step = 0;
        EDT_curve_ScaleAxis(5, lo, hi, step, c.centre);
        EXPECT_NEAR(lo, c.wlo, 1e-9);
        EXPECT_NEAR(hi, c.whi, 1e-9);
        EXPECT_NEAR(step, c.wstep, 1e-12);
    }
    // Every range ends up inside its axis, on five round steps.
    const double ranges[][2] = {{-7.3, -2.1}, {0.0013, 0.0047}, {-1e6, 3e7}, {12345, 12346}, {-0.5, 0.5}};
    for (const auto& r : ranges) {
        for (bool centre : {false, true}) {
            double lo = r[0], hi = r[1], step = 0;
            EDT_curve_ScaleAxis(5, lo, hi, step, centre);
            EXPECT_NEAR(hi - lo, 5 * step, 1e-9 * std::fabs(step) * 5);
            if (!centre) {
                EXPECT_LE(lo, r[0] + 1e-12 * std::fabs(r[0]));
                EXPECT_GE(hi, r[1] - 1e-12 * std::fabs(r[1]));
            }
            const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6) << m;
        }
    }
}

TEST_F(CurveGeometry, CurvatureOfACircleAndOfItsOffsets) {
    // A circle of radius 2 at the point where its derivative is (0, 2).
    const double d1[2] = {0, 2}, d2[2] = {-2, 0};
    struct Case { double offset, k; };
    const Case cases[] = {{0, 0.5}, {1, 1.0}, {-2, 0.25}, {2, kCurvatureCap}, {2 + 1e-6, -kCurvatureCap}};
    for (const Case& c : cases) EXPECT_NEAR(EDT_curve_Curvature(d1, d2, c.offset), c.k, 1e-9) << c.offset;
    const double straight[2] = {0, 0}, still[2] = {0, 0};
    EXPECT_EQ(EDT_curve_Curvature(d1, straight, 3.0), 0.0);
    EXPECT_TRUE(std::isfinite(EDT_curve_Curvature(still, d2, 0.0)));
    // A weight that vanishes drops the sample, writing nothing.
    const float power[12] = {0, 0, 0, 0, 0, -1, 1, 1, 2, 0, 0, -1};  // W = -t^2 + 2 t - 1, 0 at t = 1
    double p[2] = {7, 7}, a[2] = {7, 7}, b[2] = {7, 7};
    EXPECT_FALSE(EDT_curve_EvalRational(1.0, power, p, a, b));
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(a[1], 7);
    EXPECT_EQ(b[0], 7);
}

TEST_F(CurveGeometry, SamplesOfCurvesOverTheirRange) {
    static double arc[kCurveMaxPoints], angle[kCurveMaxPoints], k[kCurveMaxPoints];
    int per = 0, count = 0;
    // A straight curve of one span: 31 samples of curvature 0 over its length.
    const ElementHandle straight = StoreCurve({0, 0, 3, 4});
    ASSERT_EQ(EDT_curve_SampleCurvature(straight, per, count, arc, angle, k), 1);
    EXPECT_EQ(per, 30);
    EXPECT_EQ(count, 31);
    EXPECT_NEAR(arc[count - 1], 5.0, 1e-4);
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(k[i], 0.0, 1e-9);
        EXPECT_NEAR(angle[i], std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-4);
    }
    // A curve of twenty spans: at most 12 a span, at most 200 in all.
    std::vector<double> xy;
    for (int i = 0; i <= 20; ++i) xy.insert(xy.end(), {double(i), std::sin(i * 0.7)});
    const ElementHandle wavy = StoreCurve(xy);
    ASSERT_EQ(EDT_curve_SampleCurvature(wavy, per, count, arc, angle, k), 1);
    EXPECT_EQ(per, 199 / 20);
    EXPECT_EQ(count, 20 * per + 1);
    // A loop whose tangent turns through the half turn is unwrapped.
    const ElementHandle loop = StoreCurve({0, 0, 2, 1, 0, 2, -2, 1, 0, -1});
    ASSERT_EQ(EDT_curve_SampleCurvature(loop, per, count, arc, angle, k), 1);
    for (int i = 1; i < count; ++i) EXPECT_LT(std::fabs(angle[i] - angle[i - 1]), 90.0) << i;
    EXPECT_GT(angle[count - 1] - angle[0], 270.0);
    // A range across the seam walks n - first + last + 1 spans.
    const ElementHandle closed = StoreCurve({0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
    const float seam[4] = {3, 0, 1, 1};
    MS_elem_WriteData(closed, 4, 0, seam);
    ASSERT_EQ(EDT_curve_SampleCurvature(closed, per, count, arc, angle, k), 1);
    EXPECT_EQ(count, 3 * per + 1);
    // Spans past the payload give nothing.
    const float beyond[4] = {7, 0, 9, 1};
    MS_elem_WriteData(closed, 4, 0, beyond);
    EXPECT_EQ(EDT_curve_SampleCurvature(closed, per, count, arc, angle, k), 0);
    EXPECT_EQ(count, 0);
    // A conic of one span gets 31 samples.
    double s[2];
    Status err = 0;
    EDT_curve_ConicShoulder(kP0, kP1, kA0, kA1, 0.5, s, err);
    const auto payload = ConicFrom(s, err);
    const ElementHandle conic = Store(15, 4, payload);
    ASSERT_EQ(EDT_curve_SampleCurvature(conic, per, count, arc, angle, k), 1);
    EXPECT_EQ(count, 31);
    // The parabola y = x (2 - x) / 2 has curvature -1 at its top (turning right).
    EXPECT_NEAR(k[15], -1.0, 1e-3);
}

TEST_F(CurveGeometry, ConversionSamplesSpanBySpan) {
    static double pts[2 * kCurveMaxPoints], tan[2 * kCurveMaxPoints], len[kCurveMaxPoints];
    double s[2];
    Status err = 0;
    EDT_curve_ConicShoulder(kP0, kP1, kA0, kA1, 0.7, s, err);
    const ElementHandle conic = Store(15, 4, ConicFrom(s, err));
    int count = 0;
    EDT_curve_SampleForConvert(conic, count, pts, tan, len);
    ASSERT_GE(count, 2);
    EXPECT_NEAR(pts[0], 0, 1e-6);
    EXPECT_NEAR(pts[1], 0, 1e-6);
    EXPECT_NEAR(pts[2 * count - 2], 2, 1e-6);
    EXPECT_NEAR(pts[2 * count - 1], 0, 1e-6);
    // A range across the seam: spans 3, 4 and 1 of four, each of 10 samples
    // sharing their ends.
    const ElementHandle closed = StoreCurve({0, 0, 4, 0, 4, 4, 0, 4, 0, 0});
    const float seam[4] = {3, 0, 1, 1};
    MS_elem_WriteData(closed, 4, 0, seam);
    EDT_curve_SampleForConvert(closed, count, pts, tan, len);
    EXPECT_EQ(count, 1 + 3 * 9);
    EXPECT_NEAR(pts[0], 4, 1e-5);
    EXPECT_NEAR(pts[1], 4, 1e-5);
    EXPECT_NEAR(pts[2 * count - 2], 4, 1e-5);
    EXPECT_NEAR(pts[2 * count - 1], 0, 1e-5);
    // A curve of many spans is fitted to 200 samples; one that cannot be is refused.
    for (int spans : {150, 199, 250}) {
        SCOPED_TRACE(spans);
        std::vector<float> r = {1, 0, static_cast<float>(spans), 1};
        for (int i = 0; i < spans; ++i) r.insert(r.end(), {float(i), 0, 1, 0, 1, 0, 1, 0, 1, 0});
        r.insert(r.end(), {float(spans), 0, 0});
        const ElementHandle h = Store(15, 1, r);
        EDT_curve_SampleForConvert(h, count, pts, tan, len);
        EXPECT_EQ(count, spans < 200 ? spans + 1 : 0);
    }
}

TEST_F(CurveGeometry, TheGraphOfAStraightCurve) {
    const ElementHandle straight = StoreCurve({0, 0, 3, 4});
    const auto before = Elements({}).size();
    ASSERT_EQ(EDT_curve_Build(straight, 0), 1);
    // Per graph: a circle at each of the 31 samples, and the curve through them.
    EXPECT_EQ(Elements({2002}, 5).size(), 62u);
    const auto fitted = Curves(0);
    ASSERT_EQ(fitted.size(), 3u) << "the straight curve and the two graph curves";
    EXPECT_GT(Elements({2}).size(), 10u) << "axes and ticks";
    EXPECT_GT(Elements({1000}).size(), 10u) << "labels and values";
    EXPECT_GT(Elements({}).size(), before);
    // Its curvature graph is flat, on the base line of value 0.
    const auto circles = Elements({2002}, 5);
    for (int i = 1; i < 31; ++i) EXPECT_NEAR(circles[static_cast<std::size_t>(i)].reals[1], circles[0].reals[1], 1e-6);
    // A curve of type 12 gives no samples.
    const ElementHandle pointForm = Store(12, 0, {0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1});
    EXPECT_EQ(EDT_curve_Build(pointForm, 0), 0);
}

TEST_F(CurveGeometry, InvertMatrixTable) {
    double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Status st = 9;
    INQ_math_InvertMatrix(id, 3, st);
    EXPECT_EQ(st, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(id[i], i % 4 == 0 ? 1.0 : 0.0);
    double zeroRow[9] = {1, 0, 3, 2, 0, 5, 4, 0, 6};  // row 1 (columns stored) is 0
    const std::vector<double> kept(zeroRow, zeroRow + 9);
    INQ_math_InvertMatrix(zeroRow, 3, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(std::vector<double>(zeroRow, zeroRow + 9), kept) << "a singular matrix is left as it was";
    // A matrix that needs row and column exchanges, times its inverse.
    const double a[16] = {0, 2, 1, 4, 3, 0, 0, 1, 1, 5, 2, 0, 7, 1, 0, 0};
    double inv[16];
    std::copy(a, a + 16, inv);
    INQ_math_InvertMatrix(inv, 4, st);
    ASSERT_EQ(st, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[i + 4 * k] * inv[k + 4 * j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
    INQ_math_InvertMatrix(inv, 0, st);
    EXPECT_EQ(st, 1);
    INQ_math_InvertMatrix(inv, kInvertMaxOrder + 1, st);
    EXPECT_EQ(st, 1);
}

}  // namespace
