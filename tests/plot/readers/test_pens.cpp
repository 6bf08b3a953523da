// The two pen streams no outside program reads, the base-95 stream (b95.dev)
// and text language 1 (pl1.dev), plotted as a user runs them and read back
// by their own descriptions (decode.h): every line, circle, arc and ellipse
// of the fixture drawing (tests/data/plot/readers.evs) ends where the sheet
// puts its drawing coordinates, and every point of a curve lies on it.
//
// The sheet is framed by the list: #tpx 500, #tpy -300 (the frame's lower
// right corner), #tpw 1000, #tph 600, so the frame's lower left corner is
// (-500, -300). The device's margins are the defaults, 0.15 inch on the left
// and at the bottom, 1 mm on the right and at the top. A device coordinate
// is a whole device step, truncated: the expected values allow one step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "tests/plot/readers/decode.h"
#include "tests/plot/readers/run.h"
#include "tests/support/temp_dir.h"

using namespace plotrun;

namespace {

constexpr double kLeft = 0.15, kBottom = 0.15, kRight = 0.03937, kTop = 0.03937;  // inches
constexpr double kX0 = -500, kY0 = -300, kWidth = 1000, kHeight = 600;          // the frame, drawing units
constexpr double kPi = 3.14159265358979323846;

// Where a drawing point lands in a stream's own coordinates.
struct Sheet {
    std::function<std::pair<double, double>(double, double)> place;
    double step;  // one device step in the stream's coordinates
    double unit;  // one drawing unit in the stream's coordinates
};

// pl1.dev plots at the list's scale (#tps 0.008: a drawing unit of the
// fixture, an inch at its model scale, is 0.008 inch on the paper) from the
// margins, in steps of a thousandth of an inch written as millimetres with
// three decimals without their point.
Sheet language1Sheet() {
    const double perInch = 25.4 * 1000, k = 0.008;
    return {[=](double x, double y) {
                return std::make_pair((kLeft + (x - kX0) * k) * perInch, (kBottom + (y - kY0) * k) * perInch);
            },
            perInch / 1000, k * perInch};
}

// b95.dev fits the frame to its A3 paper (11.6929 x 16.5354 inches) inside
// the margins, centred across, in 400 steps an inch.
Sheet base95Sheet() {
    const double along = 11.6929 - kLeft - kRight, across = 16.5354 - kBottom - kTop;
    const double k = std::min(along / kWidth, across / kHeight), perInch = 400;
    const double dx = (along - kWidth * k) / 2, dy = (across - kHeight * k) / 2;
    return {[=](double x, double y) {
                return std::make_pair((kLeft + dx + (x - kX0) * k) * perInch, (kBottom + dy + (y - kY0) * k) * perInch);
            },
            1.0, k * perInch};
}

class PenStreams : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = std::make_unique<TempDir>("kvpens");
        stored_ = storeByScript(base_->path(), KV_TEST_DATA "/plot/readers.evs");
    }
    static void TearDownTestSuite() { base_.reset(); }
    static std::unique_ptr<TempDir> base_;
    static bool stored_;

    // The device's plot of the fixture in the frame above, as its file's text.
    static std::string plotWith(const std::string& device) {
        const fs::path dir = base_->path() / fs::path(device).stem();
        fs::create_directories(dir);
        std::ofstream(dir / "list.plt") << "#p" << device << "\n#tps  0.008\n#tpx  500\n#tpy  -300\n#tpw  1000\n#tph  600\n"
                                        << "D PLOT TEST   FIXTURE         A    n\n";
        const Result r = plotList(base_->path(), dir, "list.plt");
        EXPECT_EQ(r.status, 0) << r.out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("kvplot", 0) == 0) return slurp(e.path());
        ADD_FAILURE() << device << " wrote nothing:\n" << r.out;
        return "";
    }
};
std::unique_ptr<TempDir> PenStreams::base_;
bool PenStreams::stored_ = false;

// The fixture's lines and curves as drawn, in the order it stores them:
// the two lines, the circles about (0, 0) and (240, 200) from their right
// ends, the arc about (-300, -150) from 0 to 180 degrees, the ellipse about
// (300, -200) with semi-axes 120 and 40 at 15 degrees, and the polyline.
void checkFixture(const std::vector<Polyline>& drawn, const Sheet& sheet) {
    ASSERT_EQ(drawn.size(), 7u);
    const double tol = sheet.step + 1e-6;
    const auto at = [&](const std::pair<double, double>& got, double x, double y, const char* what) {
        const auto [ex, ey] = sheet.place(x, y);
        EXPECT_NEAR(got.first, ex, tol) << what;
        EXPECT_NEAR(got.second, ey, tol) << what;
    };
    // The lines: two points each; the polyline: three.
    ASSERT_EQ(drawn[0].size(), 2u);
    at(drawn[0][0], -320, -240, "the first line's start");
    at(drawn[0][1], 320, 240, "the first line's end");
    ASSERT_EQ(drawn[1].size(), 2u);
    at(drawn[1][0], -320, 100, "the second line's start");
    at(drawn[1][1], 0, 260, "the second line's end");
    ASSERT_EQ(drawn[6].size(), 3u);
    at(drawn[6][0], -440, 280, "the polyline's first point");
    at(drawn[6][1], -380, 280, "the polyline's corner");
    at(drawn[6][2], -380, 240, "the polyline's last point");
    // The curves: from their first point to their last, every point on the
    // curve (back in drawing units, within a step and a half).
    const auto back = [&](const std::pair<double, double>& p) {
        const auto [ox, oy] = sheet.place(0, 0);
        return std::make_pair((p.first - ox) / sheet.unit, (p.second - oy) / sheet.unit);
    };
    const double near = 1.5 * sheet.step / sheet.unit;
    struct Round {
        const char* what;
        double cx, cy, a, b, turn;  // centre, semi-axes, turn in degrees
        double from, to;            // the first and last point's angles, degrees
        std::size_t index;
    };
    const Round rounds[] = {{"the circle about (0, 0)", 0, 0, 200, 200, 0, 0, 360, 2},
                            {"the circle about (240, 200)", 240, 200, 80, 80, 0, 0, 360, 3},
                            {"the arc", -300, -150, 80, 80, 0, 0, 180, 4},
                            {"the ellipse", 300, -200, 120, 40, 15, 0, 360, 5}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        const Polyline& l = drawn[r.index];
        ASSERT_GT(l.size(), 20u);
        const double c = std::cos(r.turn * kPi / 180), s = std::sin(r.turn * kPi / 180);
        const auto point = [&](double degrees) {
            const double u = r.a * std::cos(degrees * kPi / 180), v = r.b * std::sin(degrees * kPi / 180);
            return std::make_pair(r.cx + u * c - v * s, r.cy + u * s + v * c);
        };
        at(l.front(), point(r.from).first, point(r.from).second, "its first point");
        at(l.back(), point(r.to).first, point(r.to).second, "its last point");
        for (std::size_t i = 0; i < l.size(); ++i) {
            const auto [x, y] = back(l[i]);
            // The point in the curve's own axes; its distance from the
            // curve to first order: the curve's equation there over the
            // length of its gradient.
            const double u = (x - r.cx) * c + (y - r.cy) * s, v = -(x - r.cx) * s + (y - r.cy) * c;
            const double f = u * u / (r.a * r.a) + v * v / (r.b * r.b) - 1;
            const double g = 2 * std::hypot(u / (r.a * r.a), v / (r.b * r.b));
            EXPECT_LE(std::fabs(f) / g, near) << "point " << i << " (" << x << ", " << y << ")";
        }
    }
}

TEST_F(PenStreams, TheBase95StreamDrawsEveryLineWhereTheFittedSheetPutsIt) {
    ASSERT_TRUE(stored_) << "the fixture drawing could not be stored";
    checkFixture(readBase95(plotWith("b95.dev")), base95Sheet());
}

TEST_F(PenStreams, TheLanguage1StreamDrawsEveryLineWhereTheScaleAndMarginsPutIt) {
    ASSERT_TRUE(stored_) << "the fixture drawing could not be stored";
    checkFixture(readLanguage1(plotWith("pl1.dev")), language1Sheet());
}

}  // namespace
