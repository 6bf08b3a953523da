// Geometry between views as closed forms (points, directions and points on
// a plane carried between the front, top and side views; the nearest point
// of two lines in space), and option 5's projection lines on queued events.
#include <string>

#include "commands/construct/proj.h"
#include "store/tol.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

constexpr float kFrontPl[5] = {0, 0, 1, 0, 1};
constexpr float kTopPl[5] = {100, 0, 1, 0, 1};
constexpr float kSidePl[5] = {0, 100, 1, 0, 1};

TEST(ViewMapping, PointsDirectionsAndPlanesBetweenViews) {
    struct Case {
        int kind;
        float in[2];
        const float* fromPl;
        const Frame* from;
        const float* toPl;
        const Frame* to;
        float plane[4];
        float want[2];
    } cases[] = {
        {1, {3, 4}, kFrontPl, &kFront, kTopPl, &kTop, {}, {103, 0}},
        {1, {3, 4}, kFrontPl, &kFront, kSidePl, &kSide, {}, {4, 100}},
        {1, {103, -5}, kTopPl, &kTop, kFrontPl, &kFront, {}, {3, 0}},
        {2, {1, 0}, kFrontPl, &kFront, kTopPl, &kTop, {}, {1, 0}},
        {2, {0, 1}, kFrontPl, &kFront, kSidePl, &kSide, {}, {1, 0}},
        {2, {1, 0}, kFrontPl, &kFront, kSidePl, &kSide, {}, {0, 0}},
        // On the plane z = 5 of the front view: the model point (3, 4, 5).
        {3, {3, 4}, kFrontPl, &kFront, kTopPl, &kTop, {0, 0, 1, 5}, {103, -5}},
        {3, {3, 4}, kFrontPl, &kFront, kSidePl, &kSide, {0, 0, 2, 10}, {4, 105}},
    };
    for (const auto& c : cases) {
        float out[2] = {-1, -1};
        EXPECT_EQ(CON_view_MapPoint(c.kind, c.in, c.fromPl, c.from->data(), c.toPl, c.to->data(), c.plane, out), 0);
        EXPECT_NEAR(out[0], c.want[0], 1e-4f) << c.kind << " " << c.in[0] << " " << c.in[1];
        EXPECT_NEAR(out[1], c.want[1], 1e-4f) << c.kind << " " << c.in[0] << " " << c.in[1];
    }
    // A plane seen edge-on and unknown kinds map nothing.
    const float edgeOn[4] = {1, 0, 0, 5}, in[2] = {1, 1};
    float out[2] = {7, 7};
    EXPECT_EQ(CON_view_MapPoint(3, in, kFrontPl, kFront.data(), kTopPl, kTop.data(), edgeOn, out), 1);
    EXPECT_EQ(CON_view_MapPoint(4, in, kFrontPl, kFront.data(), kTopPl, kTop.data(), edgeOn, out), 1);
    EXPECT_EQ(out[0], 7.0f);
}

TEST(ViewMapping, NearestPointOfSkewAndParallelLines) {
    struct Case {
        float p1[3], d1[3], p2[3], d2[3];
        std::int16_t status;
        float want[3];
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 5}, {0, 0, 1}, 0, {0, 0, 0}},
        {{-2, 0, 0}, {2, 0, 0}, {3, -1, 1}, {0, 1, 0}, 0, {3, 0, 0}},
        {{1, 1, 1}, {1, 1, 0}, {0, 4, -3}, {0, 0, 7}, 0, {2, 2, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-3, 0, 0}, 1, {}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {}},
    };
    for (const auto& c : cases) {
        float out[3] = {9, 9, 9};
        std::int16_t st = 7;
        CON_geom_NearestPoint3D(c.p1, c.p2, c.d1, c.d2, out, st);
        EXPECT_EQ(st, c.status);
        if (st == 0)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.want[i], 1e-5f) << i;
        else
            EXPECT_EQ(out[0], 9.0f);
    }
}

TEST(ViewMapping, BandAndChordTests) {
    const float a[3] = {0, 1, 0}, b[3] = {0, 1, 4};  // y = 0 and y = 4
    const float inside[2] = {1, 2}, outside[2] = {1, 5}, onA[2] = {1, 0};
    EXPECT_EQ(CON_proj_StrictlyBetween(inside, a, b), 1);
    EXPECT_EQ(CON_proj_StrictlyBetween(inside, b, a), 1);
    EXPECT_EQ(CON_proj_StrictlyBetween(outside, a, b), 0);
    EXPECT_EQ(CON_proj_StrictlyBetween(onA, a, b), 0);
    const float p1[2] = {0, 0}, p2[2] = {2, 0}, along[2] = {1, 0}, up[2] = {0, 1};
    EXPECT_EQ(CON_proj_ChordAligned(p1, p2, along, along), 1);
    EXPECT_EQ(CON_proj_ChordAligned(p1, p2, along, up), 0);
    EXPECT_EQ(CON_proj_ChordAligned(p1, p1, up, up), 1) << "a chord of no length";
}

class ProjectionLines : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        side = MakeView("VS", kSide, {0, 100, 1, 0, 1}, first);
        MS_cont_SetCurrent(first);
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F21Views(status);
        return status;
    }
    std::vector<Stored> LinesOfFront() {
        std::vector<Stored> out;
        for (const auto& s : Elements({etype::line})) {
            std::int16_t A[kAttributeWords] = {};
            std::int16_t len = 0;
            MS_attr_GetAttributes({g_row, s.number}, A, len);
            if (A[8] == first.number) out.push_back(s);
        }
        return out;
    }
    ElementHandle side;
};

TEST_F(ProjectionLines, PointsAndCirclesOfTheSideView) {
    MS_cont_SetCurrent(side);
    const ElementHandle p = StoreCommitted(1, {4, 100});          // model (0, 4, 0)
    const ElementHandle c = StoreCommitted(3, {4, 100, 2, 0, kFullCircle});
    MS_cont_SetCurrent(first);
    // The selection prompt first (two views), then option 5; each line is
    // taken by the next pick.
    EXPECT_EQ(Run({"!fk 1 5", "!loc " + Num(p) + " 4 100", "!loc " + Num(c) + " 2 100", "!cmd", "!cmd"}), 1);
    const auto lines = LinesOfFront();
    ASSERT_EQ(lines.size(), 2u);
    auto want = LineThrough(0, 4, 1, 4);
    ExpectReals({lines[0].reals[0], lines[0].reals[1], lines[0].reals[2]}, {want[0], want[1], want[2]}, "point");
    EXPECT_NEAR(lines[0].reals[4] - lines[0].reals[3], 20000, 1e-1f);
    // The circle's line touches its image on the side of the pick (y = 2).
    want = LineThrough(0, 2, 1, 2);
    ExpectReals({lines[1].reals[0], lines[1].reals[1], lines[1].reals[2]}, {want[0], want[1], want[2]}, "circle");
    EXPECT_EQ(CurrentContainer().number, first.number);
}

TEST_F(ProjectionLines, SameDirectionRefusedAndHiddenLinesDropped) {
    const ElementHandle own = StoreCommitted(1, {1, 1});
    MS_cont_SetCurrent(side);
    const ElementHandle p = StoreCommitted(1, {4, 100});
    MS_cont_SetCurrent(first);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 5", "!loc " + Num(own) + " 1 1", "!loc " + Num(p) + " 4 100", "!nd", "!cmd", "!cmd"}), 1);
    ExpectShownSince(from, {"Nothing can be built that way"});
    EXPECT_TRUE(LinesOfFront().empty()) << "hidden at the accept step: dropped";
}

}  // namespace
}  // namespace contest

namespace contest {
namespace {

// The tolerance cases at three drawing units: lengths scale with the unit,
// angles do not.
TEST(ViewTolerances, DegenerateCasesAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        MS_tol_SetScale(unit);
        const float tol = DistanceTolerance;
        const std::string at = "unit " + std::to_string(unit);
        // A plane seen nearly edge-on gives no depth.
        const float in[2] = {1, 1};
        float out[2];
        const float edge[4] = {1, 0, 0.5f * tol, 1}, tilted[4] = {1, 0, 10 * tol, 1};
        EXPECT_EQ(CON_view_MapPoint(3, in, kFrontPl, kFront.data(), kTopPl, kTop.data(), edge, out), 1) << at;
        EXPECT_EQ(CON_view_MapPoint(3, in, kFrontPl, kFront.data(), kTopPl, kTop.data(), tilted, out), 0) << at;
        // Lines parallel within the angle tolerance have no nearest point;
        // a thousandth of a radian apart they do, at any length.
        const float p1[3] = {0, 0, 0}, p2[3] = {0, unit, 0}, d1[3] = {unit, 0, 0};
        const float nearly[3] = {unit, 1e-7f * unit, 1e-7f * unit}, apart[3] = {unit, 0, 1e-3f * unit};
        float q[3];
        std::int16_t st = 0;
        CON_geom_NearestPoint3D(p1, p2, d1, nearly, q, st);
        EXPECT_EQ(st, 1) << at;
        CON_geom_NearestPoint3D(p1, p2, d1, apart, q, st);
        EXPECT_EQ(st, 0) << at;
        // A chord below the distance tolerance counts as straight.
        const float a[2] = {0, 0}, b[2] = {0.5f * tol, 0}, c[2] = {20 * tol, 0}, up[2] = {0, 1};
        EXPECT_EQ(CON_proj_ChordAligned(a, b, up, up), 1) << at;
        EXPECT_EQ(CON_proj_ChordAligned(a, c, up, up), 0) << at;
    }
    MS_tol_SetScale(1.0f);
}

}  // namespace
}  // namespace contest
