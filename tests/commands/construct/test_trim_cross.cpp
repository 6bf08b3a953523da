// The boundary crossings of a line to be cut: the outline and the circle of
// labels, a line and a curve within the curve's range, the elements of
// details and of instances (nested, mirrored, self-containing), and the gap
// workers of command 7 on those boundaries.
#include "tests/commands/construct/cmd_fixture.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "commands/construct/geom_extent.h"
#include "commands/construct/gap.h"
#include "commands/construct/restore.h"
#include "commands/construct/trim.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/xfer.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

constexpr double kPi = std::numbers::pi;
const float kRoot3 = std::sqrt(3.0f);

class TrimCross : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_trim_Reset();
        MS_tol_Reset();
    }
    void TearDown() override {
        MS_tol_Reset();
        CommandTest::TearDown();
    }
    // An element of type and subtype with the reals given, committed.
    static ElementHandle Store(std::int16_t type, std::int16_t subtype, const std::vector<float>& reals) {
        std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> d;
        for (float f : reals) d.push_back(std::bit_cast<std::uint32_t>(f));
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // A label of subtype whose one member is member.
    static ElementHandle Label(std::int16_t subtype, const ElementHandle& member) {
        const ElementHandle label = Store(etype::label, subtype, {0, 0});
        const std::uint16_t words[2] = {1, member.number};
        Status st = 9;
        MS_elem_WriteDataWords(label, 2, 0, words, 0, st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // Dword 5 of an instance: the mirror flag (word 10) and the container (word 11).
    static float Words(std::uint16_t mirror, std::uint16_t container) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(mirror) | static_cast<std::uint32_t>(container) << 16);
    }
    static ElementHandle Instance(const std::vector<float>& placement, std::uint16_t mirror,
                                  const ElementHandle& group) {
        std::vector<float> r = placement;
        r.push_back(Words(mirror, group.number));
        return Store(2001, 0, r);
    }
    // A new group, open while fill stores its elements, closed after.
    template <class F>
    static ElementHandle Group(F fill) {
        ElementHandle group;
        std::int16_t slot = 0;
        Status st = 9;
        MS_elem_CreateNamedContainer(group, slot, st);
        EXPECT_EQ(st, 0);
        fill(group);
        MS_cont_CommitOrRollback(1);
        MS_cont_SetOpenSub(0, group);
        return group;
    }
    static void ExpectPair(const float* p1, const float* p2, std::vector<float> want, const char* what) {
        ExpectReals({p1[0], p1[1], p2[0], p2[1]}, want, what, 2e-3f);
    }
};

// --- Label outlines and circles ----------------------------------------------------------------

// The outline's templates placed at (10, 5), a quarter turn, scale 4:
// circle 1's template centre (0, 1) goes to (10, 5) + 4 (-1, 0); the radii
// are the templates' times 4 (circles 2 and 3 take circle 2's), the angles
// turn a quarter with the placement; the sides join the arc ends named for
// them and touch both of their circles.
TEST_F(TrimCross, TheLabelOutlineIsItsTemplatesPlacedThroughTheFirstMember) {
    const ElementHandle label = Label(3, Store(etype::composite, 3, {10, 5, 0, 1, 4}));
    float rec[6][5] = {};
    ASSERT_TRUE(CON_trim_LabelOutline(label, rec));
    const auto place = [](double x, double y) { return std::vector<double>{10 - 4 * y, 5 + 4 * x}; };
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> c = place(kTrimOutlineTemplates[i][0], kTrimOutlineTemplates[i][1]);
        const double r = 4 * kTrimOutlineTemplates[i == 0 ? 0 : 1][2];
        ExpectReals({rec[i][0], rec[i][1], rec[i][2], rec[i][3], rec[i][4]},
                    {float(c[0]), float(c[1]), float(r), float(kTrimOutlineTemplates[i][3] + kPi / 2),
                     float(kTrimOutlineTemplates[i][4] + kPi / 2)},
                    "arc " + std::to_string(i + 1));
    }
    // Side k runs from circle from[k] at angle ea to circle to[k] at eb.
    const int from[3] = {0, 0, 2}, ea[3] = {3, 4, 4}, to[3] = {1, 2, 1}, eb[3] = {4, 3, 3};
    for (int k = 0; k < 3; ++k) {
        const float* side = rec[3 + k];
        const float* a = rec[from[k]];
        const float* b = rec[to[k]];
        float pa[2] = {}, pb[2] = {};
        CON_geom_LinePointAt(side[3], side, pa);
        CON_geom_LinePointAt(side[4], side, pb);
        const float wantA[2] = {a[0] + a[2] * std::cos(a[ea[k]]), a[1] + a[2] * std::sin(a[ea[k]])};
        const float wantB[2] = {b[0] + b[2] * std::cos(b[eb[k]]), b[1] + b[2] * std::sin(b[eb[k]])};
        ExpectPair(pa, pb, {wantA[0], wantA[1], wantB[0], wantB[1]}, "side");
        // Each side touches both of its circles.
        EXPECT_NEAR(std::fabs(side[0] * a[0] + side[1] * a[1] - side[2]), a[2], 1e-4f);
        EXPECT_NEAR(std::fabs(side[0] * b[0] + side[1] * b[1] - side[2]), b[2], 1e-4f);
    }
    // A member without a placement, a placement of no size, another subtype.
    const ElementHandle flat = Label(3, Store(etype::composite, 3, {10, 5, 1, 0, 0}));
    const ElementHandle bare = Label(3, Store(etype::point, 0, {1, 2}));
    const ElementHandle circleLabel = Label(2, Store(etype::composite, 3, {10, 5, 1, 0, 4}));
    for (const ElementHandle& h : {flat, bare, circleLabel}) EXPECT_FALSE(CON_trim_LabelOutline(h, rec));
}

// Placed at the origin with scale 4 the outline is a triangle with rounded
// corners: the top arc about (0, 4), the lower ones about (+-2 root 3, -2),
// all of radius 1; the bottom side lies on y = -3 between x = +-2 root 3.
TEST_F(TrimCross, ALineCrossesTheLabelOutlineTwiceOrRunsAlongASide) {
    const ElementHandle label = Label(3, Store(etype::composite, 3, {0, 0, 1, 0, 4}));
    const float r3 = 2 * kRoot3;
    struct Case {
        const char* what;
        std::int16_t mode;
        std::vector<float> line;
        Status status;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"bottom side, then the top arc", 1, LineThrough(0, -10, 0, 10), 0, {0, -3, 0, 5}},
        {"along the bottom side", 1, LineThrough(-20, -3, 20, -3), 0, {-r3, -3, r3, -3}},
        {"along it the other way", 1, LineThrough(20, -3, -20, -3), 0, {-r3, -3, r3, -3}},
        // y = 3 has the bottom side's normal and |c|: it crosses the slanted
        // sides, the right one first, at x = +-root 3.
        {"the bottom side's mirror image", 1, LineThrough(-20, 3, 20, 3), 0, {kRoot3, 3, -kRoot3, 3}},
        {"between the slanted sides it meets nothing", 1, LineThrough(-1, 3, 1, 3), 1, {}},
        {"one crossing within the line", 1, LineThrough(0, -10, 0, 0), 1, {}},
        {"the same line unbounded", 0, LineThrough(0, -10, 0, 0), 0, {0, -3, 0, 5}},
        {"a line that misses", 0, LineThrough(-20, 20, 20, 20), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p1[2] = {99, 99}, p2[2] = {99, 99};
        Status st = -7;
        CON_trim_ShapeCrossings(c.mode, c.line.data(), label, p1, p2, st);
        EXPECT_EQ(st, c.status);
        if (c.status == 0) ExpectPair(p1, p2, c.points, c.what);
    }
}

// A circle label: the centre and radius its first member holds.
TEST_F(TrimCross, ALabelCircleCrossesTheWholeLine) {
    const ElementHandle label = Label(2, Store(etype::composite, 3, {50, 0, 10}));
    const std::vector<float> inside = LineThrough(45, 0, 55, 0), away = LineThrough(0, 30, 100, 30);
    float p1[2] = {}, p2[2] = {};
    Status st = -7;
    CON_trim_ShapeCrossings(1, inside.data(), label, p1, p2, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(std::min(p1[0], p2[0]), 40, 1e-4);
    EXPECT_NEAR(std::max(p1[0], p2[0]), 60, 1e-4);
    EXPECT_NEAR(p1[1], 0, 1e-4);
    CON_trim_ShapeCrossings(1, away.data(), label, p1, p2, st);
    EXPECT_EQ(st, 1);
}

// --- A line and a curve -----------------------------------------------------------------------

// The circle of radius 10 about the origin as an elliptic-arc curve from a0
// to a1.
ElementHandle ArcCurve(float a0, float a1) {
    const float def[8] = {0, 0, 10, 0, 0, 10, a0, a1};
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurve(def, h, st);
    EXPECT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    return h;
}

TEST_F(TrimCross, ALineMeetsACurveNearTheReferenceWithinTheCurvesRange) {
    const ElementHandle full = ArcCurve(0, static_cast<float>(2 * kPi));
    // The circle's quarters start at angle 0: a range from the middle of the
    // fourth (315 degrees) to the middle of the first (45) runs across the
    // seam.
    const ElementHandle seam = ArcCurve(0, static_cast<float>(2 * kPi));
    CON_trim_WriteCurveRange(seam, 4, 0.5f, 1, 0.5f, 0);
    const float r = 5 * std::sqrt(2.0f);
    struct Case {
        const char* what;
        ElementHandle curve;
        std::int16_t mode;
        std::vector<float> line;
        float ref[2];
        Status status;
        float point[2];
    };
    const Case cases[] = {
        {"the crossing nearer the reference", full, 1, LineThrough(-20, -20, 20, 20), {9, 6}, 0, {r, r}},
        {"the other one", full, 1, LineThrough(-20, -20, 20, 20), {-9, -6}, 0, {-r, -r}},
        {"outside the line's range", full, 1, LineThrough(0, 0, 5, 5), {9, 6}, 1, {}},
        {"the carrier", full, 0, LineThrough(0, 0, 5, 5), {9, 6}, 0, {r, r}},
        {"across the seam, upper", seam, 0, LineThrough(8, -20, 8, 20), {8, 10}, 0, {8, 6}},
        {"across the seam, lower", seam, 0, LineThrough(8, -20, 8, 20), {8, -10}, 0, {8, -6}},
        {"outside the arc", seam, 0, LineThrough(-8, -20, -8, 20), {-8, 10}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {99, 99}, tan[2] = {};
        std::int16_t seg = 0;
        float t = -1;
        Status st = -7;
        CON_trim_LineCurveCrossing(c.mode, c.line.data(), c.curve, c.ref, p, tan, seg, t, st);
        EXPECT_EQ(st, c.status);
        if (c.status != 0) continue;
        EXPECT_NEAR(p[0], c.point[0], 1e-3);
        EXPECT_NEAR(p[1], c.point[1], 1e-3);
        // The segment and parameter name the point on the curve.
        float seg12[12] = {}, coef[12] = {}, q[2] = {}, d[2] = {};
        MS_geom_GetSegment(c.curve, seg, seg12);
        MS_geom_CurveToCubic(seg12, coef);
        MS_geom_EvalCubic(t, coef, 0, q, d);
        EXPECT_NEAR(q[0], p[0], 1e-3);
        EXPECT_NEAR(q[1], p[1], 1e-3);
    }
}

// --- Details and instances --------------------------------------------------------------------

// A group holding a circle of radius 2 about its origin and a short line
// from (5, 1) to (5, 3); the instance places it.
class InstanceCross : public TrimCross {
protected:
    ElementHandle group;
    void SetUp() override {
        TrimCross::SetUp();
        group = Group([](const ElementHandle&) {
            Store(etype::circle, 0, {0, 0, 2, 0, static_cast<float>(2 * kPi)});
            Store(etype::line, 0, LineThrough(5, 1, 5, 3));
        });
    }
    static Status Cross(std::int16_t mode, const std::vector<float>& line, const ElementHandle& instance,
                        float* p1, float* p2) {
        const ElementHandle l = Store(etype::line, 0, line);
        Status st = -7;
        CON_trim_InstanceCrossings(mode, l, instance, p1, p2, st);
        return st;
    }
};

// Placed at (10, 0), a quarter turn, scale 2: the circle is about (10, 0)
// with radius 4; the line's points (5, y) go to (10 - 2y, 10), or mirrored
// (y negated first) to (10 + 2y, 10). The two outermost crossings are kept.
TEST_F(InstanceCross, TheOutermostCrossingsOfAPlacedMirroredInstance) {
    const ElementHandle plain = Instance({10, 0, 0, 1, 2}, 0, group);
    const ElementHandle mirrored = Instance({10, 0, 0, 1, 2}, 1, group);
    const ElementHandle shifted = Instance({10, 0, 1, 0, 1}, 0, group);
    const float h = std::sqrt(7.0f), k = std::sqrt(1.75f);
    struct Case {
        const char* what;
        ElementHandle instance;
        std::int16_t mode;
        std::vector<float> line;
        Status status;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"plain: the circle only", plain, 1, LineThrough(13, -50, 13, 50), 0, {13, -h, 13, h}},
        {"mirrored: the circle and the line", mirrored, 1, LineThrough(13, -50, 13, 50), 0, {13, -h, 13, 10}},
        {"plain: the line at x = 7 from y = -1", plain, 1, LineThrough(7, -1, 7, 50), 0, {7, h, 7, 10}},
        {"unscaled: circle and line along y = 1.5", shifted, 1, LineThrough(0, 1.5f, 100, 1.5f), 0,
         {10 - k, 1.5f, 15, 1.5f}},
        {"the line ends before the instance", shifted, 1, LineThrough(0, 1.5f, 5, 1.5f), 1, {}},
        {"unbounded it reaches it", shifted, 0, LineThrough(0, 1.5f, 5, 1.5f), 0, {10 - k, 1.5f, 15, 1.5f}},
        {"a line that misses", shifted, 0, LineThrough(0, 40, 100, 40), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t isSub = 0;
        ElementHandle before, after;
        MS_cont_GetCurrent(isSub, before);
        float p1[2] = {99, 99}, p2[2] = {99, 99};
        EXPECT_EQ(Cross(c.mode, c.line, c.instance, p1, p2), c.status);
        if (c.status == 0) ExpectPair(p1, p2, c.points, c.what);
        // The container open before is open again.
        MS_cont_GetCurrent(isSub, after);
        EXPECT_EQ(isSub, 0);
        EXPECT_EQ(after.number, before.number);
    }
}

// Group B holds a circle of radius 1 and an instance of group A (a line
// from (-1, 3) to (1, 3)) at its origin, mirrored or not; B placed at
// (100, 0) with scale 2, mirrored or not, shows the circle about (100, 0)
// with radius 2 and A's line at y = 6, or y = -6 when one of the two is
// mirrored. A line along x = 100 meets both.
TEST_F(InstanceCross, NestedInstancesAreEnteredWithTheirMirrors) {
    const ElementHandle a = Group([](const ElementHandle&) { Store(etype::line, 0, LineThrough(-1, 3, 1, 3)); });
    for (std::uint16_t inner : {0, 1}) {
        const ElementHandle b = Group([&](const ElementHandle&) {
            Store(etype::circle, 0, {0, 0, 1, 0, static_cast<float>(2 * kPi)});
            Instance({0, 0, 1, 0, 1}, inner, a);
        });
        for (std::uint16_t outer : {0, 1}) {
            SCOPED_TRACE("inner " + std::to_string(inner) + ", outer " + std::to_string(outer));
            const ElementHandle top = Instance({100, 0, 1, 0, 2}, outer, b);
            float p1[2] = {}, p2[2] = {};
            ASSERT_EQ(Cross(1, LineThrough(100, -50, 100, 50), top, p1, p2), 0);
            if (inner == outer) ExpectPair(p1, p2, {100, -2, 100, 6}, "line above");
            else ExpectPair(p1, p2, {100, -6, 100, 2}, "line below");
        }
    }
}

// A group that holds an instance of itself one unit on: the walk goes nine
// levels deep (lines at x = 0 .. 8) and skips the deeper ones; a group with
// three instances of itself ends at the count of entered instances.
TEST_F(InstanceCross, ASelfContainingInstanceEndsAtTheLimits) {
    const ElementHandle self = Group([](const ElementHandle& g) {
        Store(etype::line, 0, LineThrough(0, -1, 0, 1));
        Instance({1, 0, 1, 0, 1}, 0, g);
    });
    const ElementHandle top = Instance({0, 0, 1, 0, 1}, 0, self);
    float p1[2] = {}, p2[2] = {};
    ASSERT_EQ(Cross(1, LineThrough(-50, 0, 50, 0), top, p1, p2), 0);
    ExpectPair(p1, p2, {0, 0, kTrimInstanceDepth - 1, 0}, "nine levels");
    const ElementHandle bushy = Group([](const ElementHandle& g) {
        Store(etype::line, 0, LineThrough(0, -1, 0, 1));
        for (int i = 0; i < 3; ++i) Instance({1, 0, 1, 0, 1}, 0, g);
    });
    const ElementHandle many = Instance({0, 0, 1, 0, 1}, 0, bushy);
    ASSERT_EQ(Cross(1, LineThrough(-50, 0, 50, 0), many, p1, p2), 0);
    EXPECT_NEAR(p1[0], 0, 1e-4);
    EXPECT_LE(p2[0], kTrimInstanceDepth - 1 + 1e-4);
}

// Damaged instances: no container, a container word naming a line, a
// placement of no size, a placement that is not a number.
TEST_F(InstanceCross, DamagedInstancesHaveNoCrossing) {
    const ElementHandle line = Store(etype::line, 0, LineThrough(0, 0, 1, 0));
    const ElementHandle cases[] = {
        Store(2001, 0, {10, 0, 1, 0, 1, Words(0, 0)}),
        Store(2001, 0, {10, 0, 1, 0, 1, Words(0, line.number)}),
        Instance({10, 0, 1, 0, 0}, 0, group),
        Instance({std::nanf(""), 0, 1, 0, 1}, 0, group),
        Store(2001, 0, {10, 0}),
    };
    for (const ElementHandle& h : cases) {
        float p1[2] = {99, 99}, p2[2] = {99, 99};
        EXPECT_EQ(Cross(0, LineThrough(0, 0, 100, 0), h, p1, p2), 1) << h.number;
        EXPECT_EQ(p1[0], 99);
    }
}

// A detail (container-table row) holding the same circle and line as the
// group, referred to by a composite placed at (10, 0), a quarter turn,
// scale 2, mirrored: as the mirrored instance.
TEST_F(InstanceCross, ADetailReferenceShowsItsDetailsElements) {
    ElementHandle detail;
    std::int16_t row = 0;
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    MS_xfer_AddDetailContainer(7, 1, detail, row, st);
    ASSERT_EQ(st, 0);
    CURMODEL.header.subContainer = detail.number;
    Store(etype::circle, 0, {0, 0, 2, 0, static_cast<float>(2 * kPi)});
    Store(etype::line, 0, LineThrough(5, 1, 5, 3));
    CURMODEL.header.subContainer = 0;
    const float place[5] = {10, 0, 0, 1, 2};
    std::uint32_t payload[6] = {};
    for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(place[i]);
    payload[5] = 1;
    ElementHandle ref;
    MS_elem_StoreDetailReference(0, row, payload, 0, ref, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    const ElementHandle l = Store(etype::line, 0, LineThrough(13, -50, 13, 50));
    float p1[2] = {}, p2[2] = {};
    CON_trim_DetailLineCrossings(1, l, ref, p1, p2, st);
    ASSERT_EQ(st, 0);
    ExpectPair(p1, p2, {13, -std::sqrt(7.0f), 13, 10}, "detail");
    // The ends given are searched between, and left as they are.
    const float e1[2] = {13, 0}, e2[2] = {13, 50};
    CON_trim_DetailCrossings(1, l, e1, e2, ref, p1, p2, st);
    ASSERT_EQ(st, 0);
    ExpectPair(p1, p2, {13, std::sqrt(7.0f), 13, 10}, "between the ends");
    EXPECT_EQ(e1[1], 0.0f);
    // A row the table does not hold.
    const ElementHandle stray = Store(etype::composite, 0, {10, 0, 1, 0, 1, Words(0, 200)});
    CON_trim_DetailLineCrossings(1, l, stray, p1, p2, st);
    EXPECT_EQ(st, 1);
}

// --- The gap workers on these boundaries --------------------------------------------------------

// Row 2 breaks a line [0, 100] along x with a gap of 2 each side of the
// outermost crossings; row 3 trims it to them with an offset of 1.
TEST_F(InstanceCross, BreaksAndTrimsTakeInstancesLabelsAndCurves) {
    const ElementHandle instance = Instance({50, 0, 1, 0, 1}, 0, group);  // circle 48..52, line x = 55 at y 1..3
    const ElementHandle outline = Label(3, Store(etype::composite, 3, {50, 3, 1, 0, 4}));  // bottom side y = 0
    const ElementHandle ring = ArcCurve(0, static_cast<float>(2 * kPi));  // about the origin, radius 10
    struct Case {
        const char* what;
        ElementHandle boundary;
        std::vector<float> line;
        std::vector<float> broken, piece, trimmed;
    };
    const float r3 = 2 * kRoot3;
    const Case cases[] = {
        {"an instance", instance, LineThrough(0, 0, 100, 0), {0, 46}, {54, 100}, {49, 51}},
        {"a label outline", outline, LineThrough(0, 0, 100, 0), {0, 48 - r3}, {52 + r3, 100}, {51 - r3, 49 + r3}},
        {"a curve", ring, LineThrough(-100, 6, 100, 6), {-100, -10}, {10, 100}, {-7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CONTRIM.gap = 2;
        CONTRIM.offset = 1;
        const ElementHandle line = Store(etype::line, 0, c.line);
        ElementHandle piece;
        Status st = -7;
        CON_gap_BreakEntry(1, line, c.boundary, piece, st);
        ASSERT_EQ(st, 0);
        ExpectReals({pl::realAt(line, 3), pl::realAt(line, 4)}, c.broken, "broken", 2e-3f);
        ExpectReals({pl::realAt(piece, 3), pl::realAt(piece, 4)}, c.piece, "piece", 2e-3f);
        const ElementHandle other = Store(etype::line, 0, c.line);
        CON_gap_TrimEntry(1, other, c.boundary, st);
        ASSERT_EQ(st, 0);
        ExpectReals({pl::realAt(other, 3), pl::realAt(other, 4)}, c.trimmed, "trimmed", 2e-3f);
    }
}

// Row 3 on a curve the line's carrier crosses twice while both of its ends
// are nearer the same crossing: the far crossing along the carrier says
// which end stays. The circle of radius 10 meets y = 6 at -8 and 8.
TEST_F(TrimCross, ATrimToACurveFindsTheSecondCrossingFarAlongTheLine) {
    const ElementHandle ring = ArcCurve(0, static_cast<float>(2 * kPi));
    struct Case {
        const char* what;
        std::vector<float> line;
        Status status;
        std::vector<float> range;
    };
    const Case cases[] = {
        {"the end beyond the crossing stays", LineThrough(-20, 6, -5, 6), 0, {-7, -5}},
        {"the other way round", LineThrough(5, 6, 20, 6), 0, {5, 7}},
        {"the crossing outside the line", LineThrough(-40, 6, -20, 6), 1, {-40, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CONTRIM.offset = 1;
        const ElementHandle line = Store(etype::line, 0, c.line);
        Status st = -7;
        CON_gap_TrimEntry(1, line, ring, st);
        EXPECT_EQ(st, c.status);
        ExpectReals({pl::realAt(line, 3), pl::realAt(line, 4)}, c.range, "range", 2e-3f);
    }
}

}  // namespace
