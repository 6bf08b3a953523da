// Dimensions read back and rebuilt: every style gives its members again
// with the text where it stood; the style switch of a text moved outside and
// back; slanted extension lines; text leaders; a leader off its circle; and
// the same members at drawing units 1, 25.4 and 1000.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "commands/annotate/dim.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "tests/commands/annotate/dim_fixture.h"

namespace {

using dimtest::bits;
using dimtest::linear;
using dimtest::Member;
using dimtest::plainSettings;

constexpr double kPi = std::numbers::pi;

class DimRebuild : public dimtest::DimTest {
protected:
    struct Style {
        const char* what;
        std::int16_t kind, style;
        std::vector<float> words;
        int mode = 1;  // the rebuild mode of the round trip
    };

    static DimensionDefinition definition(const std::vector<float>& words, float scale = 1) {
        DimensionDefinition d;
        for (std::size_t i = 0; i < words.size() && i < kDefinitionWords; ++i) d.w[i] = words[i] * scale;
        return d;
    }

    // Every style group, measured at drawing unit 1 (lengths scale with it).
    static std::vector<Style> styles() {
        const float q = static_cast<float>(kPi / 2), full = static_cast<float>(2 * kPi);
        return {
            {"linear", 2, 1, {5, 5, 10, 0, 0, 10, 0, 0, 1}},
            {"linear split", 5, 2, {40, 5, 80, 0, 0, 80, 0, 0, 1}},
            {"linear of 3016", 1, 3, {40, 6, 80, 0, 0, 80, 0, 0, 1}},
            {"linear, text outside", 5, 28, {40, 5, 80, 0, 0, 80, 0, 0, 1, 120, 5}},
            {"aligned", 2, 4, {0, 0, 50, 0, 0, 30, 40}},
            // A radial text at its place keeps the line's direction (mode 2):
            // the diameter's stands on the centre.
            {"radius", 2, 5, {30, 10, 20, 0, full, 0, 0, 20}, 2},
            {"diameter", 2, 6, {30, 10, 40, 0, full, 0, 0, 20}, 2},
            {"angle", 2, 7, {30, 30, 90, 10, 0, 0, 10, q, 0, 0, 0}},
            {"arc length", 2, 8, {30, 30, 0, 10, 0, 0, 10, 0, 0}},
            {"arc length of 3016", 1, 8, {30, 30, 0, 10, 0, 0, 10, 0, 0}},
            {"projected", 2, 9, {40, 0, 5, 10, 5, 0, 0, 1, 0}},
            {"projected of 3016", 1, 10, {40, 0, 5, 10, 5, 0, 0, 1, 0}},
            {"perpendicular", 2, 11, {20, 30, 30, 0, 0, 1, 0}},
            {"leader to a circle", 5, 25, {40, 20, 10, 0, full, 0, 0, 10, 0, 0, 0, 0}},
            {"diameter leader", 5, 26, {40, 20, 20, 0, full, 0, 0, 10, 0, 0, 0, 0}},
            {"leader with shoulder", 5, 27, {30, 10, 1, 0, 0, 0, 1, 0, 0, 0}},
            // The same groups where the text splits the dimension line or arc
            // (types 3020 and 3021), or stands level.
            {"angle split", 6, 7, {30, 30, 90, 10, 0, 0, 10, q, 0, 0, 0}},
            {"arc length split", 6, 8, {30, 30, 0, 10, 0, 0, 10, 0, 0}},
            {"radius split", 5, 5, {30, 10, 20, 0, full, 0, 0, 20}, 2},
            {"perpendicular, level text", 5, 11, {20, 30, 30, 0, 0, 1, 0}},
            {"aligned split", 5, 4, {0, 0, 50, 0, 0, 30, 40}},
            {"leader to a circle of 3021", 6, 25, {40, 20, 10, 0, full, 0, 0, 10, 0, 0, 0, 0}},
            {"projected, level text", 5, 9, {40, 0, 5, 10, 5, 0, 0, 1, 0}},
        };
    }

    struct Snapshot {
        std::vector<Member> m;
    };
    static Snapshot snapshot(const ElementHandle& dim) { return {members(dim)}; }

    static void expectSame(const Snapshot& a, const Snapshot& b, double tol) {
        ASSERT_EQ(a.m.size(), b.m.size());
        for (std::size_t i = 0; i < a.m.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.m[i].type, b.m[i].type);
            EXPECT_EQ(a.m[i].subtype, b.m[i].subtype);
            // The text-box marker and the terminator codes come back too.
            for (const int k : {5, 6, 7}) EXPECT_EQ(a.m[i].attr[k], b.m[i].attr[k]) << "attribute word " << k;
            ASSERT_EQ(a.m[i].reals.size(), b.m[i].reals.size());
            // Geometry members compare as reals; the note's and the value
            // record's words (characters, packed style words) as they are.
            for (std::size_t k = 0; k < a.m[i].reals.size(); ++k) {
                const float x = a.m[i].reals[k], y = b.m[i].reals[k];
                if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e10f) EXPECT_NEAR(x, y, tol) << k;
                else EXPECT_EQ(bits(x), bits(y)) << k;
            }
        }
    }

    static Status rebuild(const ElementHandle& dim, float x, float y, int mode = 1) {
        float at[2] = {x, y}, old[2] = {};
        Status st = -1;
        ANN_dim_Rebuild(static_cast<std::int16_t>(mode), dim, at, old, st);
        return st;
    }

    static void notePosition(const ElementHandle& dim, float p[2]) {
        MS_ann_CollectMembers(dim);
        std::uint32_t w[2] = {};
        MS_elem_ReadData(DIMMEMBERS.slots[4], 2, 2, w);
        p[0] = dimtest::real(w[0]);
        p[1] = dimtest::real(w[1]);
    }
};

TEST_F(DimRebuild, EveryStyleGivesItsMembersAgain) {
    for (const Style& s : styles()) {
        SCOPED_TRACE(s.what);
        plainSettings();
        DIMSETTINGS.kind = s.kind;
        const ElementHandle dim = build(s.style, definition(s.words));
        ASSERT_NE(dim.number, 0);
        // A new text stands in the middle; style 28 keeps its text outside.
        if (s.style == 28) {
            ASSERT_EQ(rebuild(dim, 120, 5.5f), 0);
        }
        const Snapshot before = snapshot(dim);
        float p[2];
        notePosition(dim, p);
        DimensionDefinition back;
        std::int16_t type = 0, style = 0;
        Status st = -1;
        ANN_dim_ReadDefinition(dim, type, style, back, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(style, s.style);
        EXPECT_FLOAT_EQ(back.w[0], p[0]);
        EXPECT_FLOAT_EQ(back.w[1], p[1]);
        DIMSETTINGS.kind = 2;  // a rebuild keeps the dimension's own type
        EXPECT_EQ(rebuild(dim, p[0], p[1], s.mode), 0);
        expectSame(before, snapshot(dim), 2e-3);
        // Moved well away (linear texts of type 3020 out past an extension
        // line) and back again: nothing is lost on the way.
        EXPECT_EQ(rebuild(dim, p[0] + 60, p[1] + 2, s.mode), 0);
        EXPECT_EQ(rebuild(dim, p[0], p[1], s.mode), 0);
        expectSame(before, snapshot(dim), 2e-3);
    }
}

TEST_F(DimRebuild, ACurveDimensionGivesItsMembersAgain) {
    ElementHandle curve;
    Status st = 0;
    const float arc[8] = {0, 0, 10, 0, 0, 10, 0, static_cast<float>(kPi / 2)};
    CON_geom_StoreCurve(arc, curve, st);
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(curve, n, first, t0, last, t1, closure);
    const float c = static_cast<float>(15 * std::cos(kPi / 4));
    const DimensionDefinition d = definition({c, c, 15.7f, static_cast<float>(first), t0, static_cast<float>(last), t1,
                                              static_cast<float>(curve.number)});
    DimensionDefinition def = d;
    ElementHandle dim;
    ANN_dim_BuildCurveDimension(1, dim, def, st);
    ASSERT_EQ(st, 0);
    const Snapshot before = snapshot(dim);
    EXPECT_EQ(rebuild(dim, c, c), 0);
    expectSame(before, snapshot(dim), 2e-3);
}

TEST_F(DimRebuild, TheSameMembersInEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        plainSettings();
        DIMSETTINGS.textHeight = 2.0f * unit;
        DIMSETTINGS.overshootLength = unit;
        DIMSETTINGS.flipTolerance = 0.5f * unit;
        DIMSETTINGS.primaryUnit = 7;  // inches with their mark
        DIMSETTINGS.kind = 5;
        const ElementHandle dim = build(2, definition({40, 5, 80, 0, 0, 80, 0, 0, 1}, unit));
        const Member s0 = slot(dim, 0), s1 = slot(dim, 1), e2 = slot(dim, 2);
        // The shapes in drawing units: the inch drawing's, times the unit.
        const std::vector<float> a = ends(s0.reals), b = ends(s1.reals), e = ends(e2.reals);
        // The note of 8 characters spans 40 +- 8.8 inches.
        const float want0[] = {0, 5, 31.2f, 5}, want1[] = {48.8f, 5, 80, 5}, wantE[] = {0, 0, 0, 6};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i], want0[i] * unit, 1e-3 * unit) << i;
            EXPECT_NEAR(b[i], want1[i] * unit, 1e-3 * unit) << i;
            EXPECT_NEAR(e[i], wantE[i] * unit, 1e-3 * unit) << i;
        }
        // The value in the unit's own numbers: 80 inches.
        EXPECT_EQ(noteText(DIMMEMBERS.slots[4]), "\xFF" "80.00\"\xFF");
        const Snapshot before = snapshot(dim);
        EXPECT_EQ(rebuild(dim, 40 * unit, 5 * unit), 0);
        expectSame(before, snapshot(dim), 2e-3 * unit);
    }
    MS_tol_Reset();
}

TEST_F(DimRebuild, TextMovedOutsideSwitchesTheStyleAndBack) {
    DIMSETTINGS.kind = 5;
    const ElementHandle dim = build(2, definition({40, 5, 80, 0, 0, 80, 0, 0, 1}));
    // Beyond the second extension line, and level with the dimension line.
    ASSERT_EQ(rebuild(dim, 120, 5.5f), 0);
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(dim, t, s, f, len);
    EXPECT_EQ(s, 28);
    const Member shoulder = slot(dim, 7), second = slot(dim, 1);
    EXPECT_EQ(shoulder.subtype, 12);
    EXPECT_EQ(shoulder.attr[5], 127) << "the text stands on the point: the shoulder is under it";
    const std::vector<float> b = ends(second.reals);
    EXPECT_NEAR(b[0], 80, 1e-3) << "from the dimension line's end";
    EXPECT_NEAR(b[2], 112.2f, 1e-3) << "to the edge of the text box";
    const Member line = slot(dim, 0);
    EXPECT_EQ(line.attr[6], 1) << "the dimension line keeps both arrows";
    EXPECT_EQ(line.attr[7], 1);
    // Back between the extension lines.
    ASSERT_EQ(rebuild(dim, 40, 5), 0);
    MS_elem_GetType(dim, t, s, f, len);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(slot(dim, 7).type, 0) << "no shoulder inside";
    const std::vector<float> a = ends(slot(dim, 0).reals);
    EXPECT_NEAR(a[0], 0, 1e-3);
    EXPECT_NEAR(a[2], 32.2f, 1e-3);
    EXPECT_EQ(slot(dim, 0).attr[6], 1) << "one arrow on each part again";
    EXPECT_EQ(slot(dim, 0).attr[7], 0);
    EXPECT_EQ(slot(dim, 1).attr[6], 0);
    EXPECT_EQ(slot(dim, 1).attr[7], 1);
    // Outside, but level with the range: the text moves onto the line.
    ASSERT_EQ(rebuild(dim, 50, 30), 0);
    MS_elem_GetType(dim, t, s, f, len);
    EXPECT_EQ(s, 2);
    float p[2];
    notePosition(dim, p);
    EXPECT_NEAR(p[0], 50, 1e-4);
}

TEST_F(DimRebuild, ATextOutsideGetsAPieceOfLineToIt) {
    const ElementHandle dim = build(1, linear(5, 5));
    ASSERT_EQ(rebuild(dim, 20, 5), 0);
    const Member piece = slot(dim, 1);
    EXPECT_EQ(piece.subtype, 6);
    float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
    ANN_dim_TextExtents(DIMMEMBERS.slots[4], tw, th, pos, H, p, q, r);
    const std::vector<float> e = ends(piece.reals);
    EXPECT_NEAR(e[0], 10, 1e-3) << "from the nearer end";
    EXPECT_NEAR(e[2], 20 + tw, 1e-3) << "to the text and on under it";
    EXPECT_EQ(members(dim).size(), 6u);
    ASSERT_EQ(rebuild(dim, 4, 5), 0);
    EXPECT_EQ(slot(dim, 1).type, 0) << "a text between the ends needs none";
    EXPECT_EQ(members(dim).size(), 5u);
}

TEST_F(DimRebuild, SlantedExtensionLines) {
    const ElementHandle dim = build(1, linear(5, 5));
    const Snapshot square = snapshot(dim);
    float previous = 99;
    Status st = -1;
    ANN_dim_SlantExtensionLines(1, dim, -89.0f, previous, st);
    ASSERT_EQ(st, 0) << "-89 is taken";
    EXPECT_NEAR(previous, 0, 1e-4) << "square extension lines have no slant";
    EXPECT_EQ(valueWords(dim)[1], bits(-89.0f));
    const Member e = slot(dim, 2);
    EXPECT_NEAR(std::fabs(e.reals[0]), std::sin(kPi / 180), 1e-4) << "turned by 89 degrees from square";
    const Snapshot slanted = snapshot(dim);
    // -90 and 90 are refused and change nothing.
    for (const float bad : {-90.0f, 90.0f, std::numeric_limits<float>::quiet_NaN()}) {
        MSGCAT.shownNumber = 0;
        ANN_dim_SlantExtensionLines(1, dim, bad, previous, st);
        EXPECT_EQ(st, 9);
        EXPECT_EQ(MSGCAT.shownNumber, 99);
        expectSame(slanted, snapshot(dim), 0);
    }
    // A rebuild keeps the slant.
    float p[2];
    notePosition(dim, p);
    ASSERT_EQ(rebuild(dim, p[0], p[1]), 0);
    expectSame(slanted, snapshot(dim), 2e-3);
    ANN_dim_SlantExtensionLines(1, dim, 0.0f, previous, st);
    EXPECT_NEAR(previous, -89, 1e-3);
    expectSame(square, snapshot(dim), 2e-3);
    // Not a plain linear dimension: refused; while quiet the angle is kept.
    DIMSETTINGS.kind = 5;
    const ElementHandle split = build(1, linear(5, 5));
    ANN_dim_SlantExtensionLines(1, split, 30.0f, previous, st);
    EXPECT_EQ(st, 9);
    DimensionQuiet = 1;
    ANN_dim_SlantExtensionLines(1, split, 30.0f, previous, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(valueWords(split)[1], bits(30.0f));
}

TEST_F(DimRebuild, TextLeadersPlacedRemovedAndTurned) {
    const ElementHandle dim = build(1, linear(5, 5));
    float record[6] = {20, 15, static_cast<float>(kPi / 3), 0, 0, 0};
    Status st = -1;
    ANN_dim_TextLeader(1, dim, record, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(record[2], 5, 1e-4) << "the leader starts at the middle of the dimension line";
    EXPECT_NEAR(record[3], 5, 1e-4);
    const Member first = slot(dim, 5), second = slot(dim, 6);
    EXPECT_EQ(first.subtype, 4);
    EXPECT_EQ(first.attr[6], 1) << "an arrow at the dimension line";
    EXPECT_EQ(second.subtype, 5);
    const std::vector<float> a = ends(first.reals), b = ends(second.reals);
    EXPECT_NEAR(a[0], 5, 1e-4);
    EXPECT_NEAR(a[1], 5, 1e-4);
    EXPECT_NEAR(a[2], b[0], 1e-3) << "the two meet at the knee";
    EXPECT_NEAR(b[1], 15, 1e-3) << "the second runs level under the text";
    EXPECT_NEAR(std::atan2(a[3] - a[1], a[2] - a[0]), kPi / 3, 1e-4);
    float p[2];
    notePosition(dim, p);
    EXPECT_NEAR(p[0], 20, 1e-4);
    // A rebuild redoes only the leader, to the new text position.
    ASSERT_EQ(rebuild(dim, 30, 20), 0);
    EXPECT_NEAR(ends(slot(dim, 6).reals)[1], 20, 1e-3);
    // Turned over at the knee.
    const std::vector<float> k = ends(slot(dim, 6).reals);
    ANN_dim_TextLeader(5, dim, record, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> turned = ends(slot(dim, 6).reals);
    EXPECT_NEAR(turned[0], k[0], 1e-3);
    EXPECT_NEAR(turned[2], 2 * k[0] - k[2], 1e-3) << "the point mirror through the knee";
    // Removed: the record takes the leader, the text goes back to its start.
    float out[6] = {};
    ANN_dim_TextLeader(2, dim, out, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(out[2], 5, 1e-4);
    EXPECT_EQ(DIMMEMBERS.slots[5].number, 0);
    EXPECT_EQ(DIMMEMBERS.slots[6].number, 0);
    notePosition(dim, p);
    EXPECT_NEAR(p[0], 5, 1e-4);
    EXPECT_NEAR(p[1], 5, 1e-4);
    ANN_dim_TextLeader(2, dim, out, st);
    EXPECT_EQ(st, 9) << "no leader to remove";
    EXPECT_EQ(members(dim).size(), 5u) << "the members it had before the leader";
}

TEST_F(DimRebuild, ALeaderRebuiltFromARecordKeepsItsOwnTextAngle) {
    const ElementHandle a = build(1, linear(5, 5));
    float record[6] = {20, 15, static_cast<float>(kPi / 3), static_cast<float>(kPi / 6), 0, 0};
    Status st = -1;
    ANN_dim_TextLeader(1, a, record, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(slot(a, 4).attr[0], 1000);
    const ElementHandle b = build(1, linear(5, 5));
    MS_ann_CollectMembers(b);
    float level[6] = {20, 15, 5, 5, static_cast<float>(kPi / 3), 0};
    ANN_dim_TextLeader(3, b, level, st);
    ASSERT_EQ(st, 0);
    std::uint32_t style = 0;
    MS_elem_ReadData(DIMMEMBERS.slots[4], 1, 1, &style);
    EXPECT_EQ(style & 0xFFFFu, 0u) << "the level second segment's angle, not the last placed leader's";
    ANN_dim_TextLeader(3, b, level, st);
    EXPECT_EQ(st, 9) << "a leader exists";
}

// A leader from a record: the first segment from P along its angle to the
// knee K where the second, through the text T along its own angle, meets
// it; the second runs on past T by the text's width. The text takes the
// second segment's angle in tenths of a degree, turned half round where it
// would read upside down.
TEST_F(DimRebuild, ALeaderFromARecordByItsAngles) {
    const float T[2] = {20, 15}, P[2] = {5, 5};
    const double a1 = kPi / 3;
    struct Case {
        double degrees;
        int tenths;
    } cases[] = {{30, 300}, {0, 0}, {120, 3000}, {200, 200}, {250, 700}, {300, 3000}, {-45, 3150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const ElementHandle dim = build(1, linear(5, 5));
        MS_ann_CollectMembers(dim);
        const double a2 = c.degrees * kPi / 180;
        float record[6] = {T[0], T[1], P[0], P[1], static_cast<float>(a1), static_cast<float>(a2)};
        Status st = -1;
        ANN_dim_TextLeader(3, dim, record, st);
        ASSERT_EQ(st, 0);
        // K = P + s (cos a1, sin a1) on the line through T along a2.
        const double ux = std::cos(a1), uy = std::sin(a1), vx = std::cos(a2), vy = std::sin(a2);
        const double s = ((T[0] - P[0]) * vy - (T[1] - P[1]) * vx) / (ux * vy - uy * vx);
        const double kx = P[0] + s * ux, ky = P[1] + s * uy;
        float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
        ANN_dim_TextExtents(DIMMEMBERS.slots[4], tw, th, pos, H, p, q, r);
        ASSERT_GT(tw, 0);
        const Member first = slot(dim, 5), second = slot(dim, 6);
        const std::vector<float> a = ends(first.reals), b = ends(second.reals);
        const auto near = [](const std::vector<float>& got, std::vector<double> want, const char* what) {
            // The ends as a pair, either way round.
            const bool same = std::hypot(got[0] - want[0], got[1] - want[1]) < 1e-3;
            if (!same) std::swap(want[0], want[2]), std::swap(want[1], want[3]);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " " << i;
        };
        near(a, {P[0], P[1], kx, ky}, "the first segment");
        // From K along a2 past T by the text's width.
        const double l = std::hypot(T[0] - kx, T[1] - ky);
        const double sign = (T[0] - kx) * vx + (T[1] - ky) * vy >= 0 ? 1 : -1;
        near(b, {kx, ky, kx + sign * (l + tw) * vx, ky + sign * (l + tw) * vy}, "the second segment");
        std::uint32_t w[4] = {};
        MS_elem_ReadData(DIMMEMBERS.slots[4], 4, 0, w);
        EXPECT_NEAR(static_cast<int>(w[1] & 0xFFFFu), c.tenths, 1) << "the text's angle";
        EXPECT_NEAR(dimtest::real(w[2]), T[0], 1e-4) << "the text at T";
        EXPECT_NEAR(dimtest::real(w[3]), T[1], 1e-4);
    }
}

TEST_F(DimRebuild, ALeaderOffItsCircle) {
    DIMSETTINGS.kind = 5;
    const ElementHandle dim = build(25, definition({40, 20, 10, 0, static_cast<float>(2 * kPi), 0, 0, 10, 0, 0, 0, 0}));
    MS_ann_CollectMembers(dim);
    ANN_dim_DropMember(dim, DIMMEMBERS.slots[7]);
    // The leader moved off: it crosses the circle, neither end on it.
    const float line[2][2] = {{-20, 0}, {30, 20}};
    float l[5];
    Status st = 0;
    MS_geom_LineFromPoints(line[0], line[1], l, st);
    MS_elem_WriteData(DIMMEMBERS.slots[0], 5, 0, l);
    DimensionDefinition def;
    std::int16_t type = 0, style = 0;
    ANN_dim_ReadDefinition(dim, type, style, def, st);
    ASSERT_EQ(st, 0);
    EXPECT_FLOAT_EQ(def.w[9], 30) << "the corner: the leader's end away from the circle";
    EXPECT_FLOAT_EQ(def.w[10], 20);
    ASSERT_EQ(rebuild(dim, 40, 20), 0);
    const std::vector<float> e = ends(slot(dim, 0).reals);
    EXPECT_NEAR(std::hypot(e[0], e[1]), 10, 1e-3) << "the rebuilt leader starts on the circle";
    EXPECT_NEAR(e[3], 20, 1e-3);
}

}  // namespace
