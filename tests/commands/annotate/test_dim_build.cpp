// New dimensions of each builder group on a small fixture: the members by
// slot with their subtypes and attribute words, the value record as bytes,
// the styles without builder, stores that fail part way, the limits form,
// terminators, the flip and the text angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/text.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/heap.h"
#include "tests/commands/annotate/dim_fixture.h"

namespace {

using dimtest::bits;
using dimtest::linear;
using dimtest::Member;

constexpr double kPi = std::numbers::pi;

class DimBuild : public dimtest::DimTest {};

// Only as many values as want holds are compared, so a caller may check just the leading reals of
// a member. The size assertion returns from this helper alone; the calling test goes on after it.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, double tol, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST_F(DimBuild, LinearMembersBySlot) {
    // The definition puts the text at (5, 5) over feet at (0, 0) and (10, 0), measured along x.
    // The dimension line runs at the text's height, y = 5, and the extension lines go 1 further,
    // to y = 6.
    const ElementHandle dim = build(1, linear(5, 5));
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(dim, t, s, f, len);
    EXPECT_EQ(t, 3015) << "the type of kind 2";
    EXPECT_EQ(s, 1);
    const std::vector<Member> m = members(dim);
    // The list starts with the value record, so its indexes are not slot numbers: the dimension
    // line is m[1] here but slot 0 elsewhere. A single line leaves slot 1 empty, which is why the
    // extension lines follow at once.
    ASSERT_EQ(m.size(), 5u) << "value record, dimension line, two extension lines, note";
    EXPECT_EQ(m[0].type, 3009);
    const std::int16_t types[] = {3009, 2, 2, 2, 1000}, subtypes[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m[i].type, types[i]) << i;
        EXPECT_EQ(m[i].subtype, subtypes[i]) << i;
    }
    expectNear(ends(m[1].reals), {0, 5, 10, 5}, 1e-5, "the dimension line through the text");
    expectNear(ends(m[2].reals), {0, 0, 0, 6}, 1e-5, "the first extension line runs on by the overshoot");
    expectNear(ends(m[3].reals), {10, 0, 10, 6}, 1e-5, "the second");
    EXPECT_EQ(m[2].attr[6], 5) << "extension lines carry the gap code";
    EXPECT_EQ(m[3].attr[6], 5);
    EXPECT_EQ(m[1].attr[5], 0);
    // On a dimension line words 6 and 7 are the terminators at its start and end; on an extension
    // line word 6 is the gap code checked above.
    EXPECT_EQ(m[1].attr[6], 1) << "arrows at both ends";
    EXPECT_EQ(m[1].attr[7], 1);
    // The value record of a single dimension line: n = 2.
    EXPECT_EQ(valueWords(dim), (std::vector<std::uint32_t>{0x41200000u, 0u}));
    // The note: at the middle of the feet, horizontal, centred.
    EXPECT_NEAR(m[4].reals[2], 5, 1e-6);
    EXPECT_NEAR(m[4].reals[3], 5, 1e-6);
    // The literal is split after the first \xFF because a hex escape takes as many hex digits as
    // follow it and would swallow the 10 of the text.
    EXPECT_EQ(noteText(m[4].h), "\xFF" "10.00\xFF");
}

TEST_F(DimBuild, SplitDimensionLinesOfType3020) {
    // The note of "100.00" over a line from 0 to 100 at y = 5: its box spans
    // the text's x +- 8.8 and y +- 1.2 (8 pitches of 2 wide).
    DIMSETTINGS.kind = 5;
    DimensionDefinition d = linear(50, 5, 100);
    // Word 5 is the x of the second foot. It has to agree with the length of 100, or the line
    // would not reach from 0 to 100.
    d.w[5] = 100;
    const ElementHandle dim = build(1, d);
    {
        SCOPED_TRACE("the text on the middle: two parts with a terminator each");
        // The box covers 50 - 8.8 = 41.2 to 50 + 8.8 = 58.8, so slot 0 ends at the first crossing
        // and slot 1 starts at the second. Each part keeps only the terminator at its outer end.
        const Member s0 = slot(dim, 0), s1 = slot(dim, 1);
        EXPECT_EQ(s1.subtype, 6);
        expectNear(ends(s0.reals), {0, 5, 41.2f, 5}, 1e-3, "slot 0");
        expectNear(ends(s1.reals), {58.8f, 5, 100, 5}, 1e-3, "slot 1");
        EXPECT_EQ(s0.attr[6], 1);
        EXPECT_EQ(s0.attr[7], 0);
        EXPECT_EQ(s1.attr[6], 0);
        EXPECT_EQ(s1.attr[7], 1);
        EXPECT_EQ(s0.attr[3], 1) << "no outside terminator";
        EXPECT_EQ(s1.attr[3], 1);
        // n = 4: the measured range follows the value and the slant.
        EXPECT_EQ(valueWords(dim), (std::vector<std::uint32_t>{bits(100), 0, bits(0), bits(100)}));
    }
    {
        SCOPED_TRACE("one crossing inside the line");
        // With the text at x = 95 the box spans 86.2 to 103.8 and the line ends at 100, so only
        // the left edge of the box crosses it.
        float at[2] = {95, 5}, old[2] = {};
        Status st = -1;
        ANN_dim_Rebuild(1, dim, at, old, st);
        ASSERT_EQ(st, 0);
        // The rebuild hands back where the text stood before the move.
        EXPECT_FLOAT_EQ(old[0], 50);
        const Member s0 = slot(dim, 0), s1 = slot(dim, 1);
        expectNear(ends(s0.reals), {0, 5, 86.2f, 5}, 1e-3, "slot 0 ends at the box");
        // The second part stays stored when it is not to be seen: 127 in word 5 marks it as not
        // drawn, while 0 means drawn. Its terminator word is kept.
        EXPECT_EQ(s1.attr[5], 127) << "the rest lies under the text";
        EXPECT_EQ(s0.attr[6], 1);
        EXPECT_EQ(s0.attr[7], 0);
        EXPECT_EQ(s1.attr[7], 1);
    }
    {
        SCOPED_TRACE("no crossing: the second part is not drawn");
        const float away[2] = {50, 40};
        // The members are collected first because the write goes through DIMMEMBERS. Only the
        // note's place is changed, without a rebuild, so the lines still have their old ends when
        // the split looks for crossings.
        MS_ann_CollectMembers(dim);
        MS_elem_WriteData(DIMMEMBERS.slots[4], 2, 2, away);
        // Slot 0 still ends at 86.2 from the block above. With the text at y = 40 the box does not
        // touch the line, and the split must leave that geometry as it is.
        const Member before = slot(dim, 0);
        Status st = -1;
        ANN_dim_SplitAroundText(2, dim, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(slot(dim, 1).attr[5], 127);
        EXPECT_EQ(slot(dim, 0).reals, before.reals);
    }
    {
        SCOPED_TRACE("both crossings beyond the line (type 3016 keeps the text there)");
        DIMSETTINGS.kind = 1;
        const ElementHandle other = build(1, d);
        // At x = 150 the box begins at 150 - 8.8 = 141.2, beyond the line's end at 100. Slot 0
        // keeps the full length and both terminators, and slot 1 is a bare connection from 100 to
        // the box.
        float at[2] = {150, 5}, old[2] = {};
        Status st = -1;
        ANN_dim_Rebuild(1, other, at, old, st);
        ASSERT_EQ(st, 0);
        const Member s0 = slot(other, 0), s1 = slot(other, 1);
        expectNear(ends(s0.reals), {0, 5, 100, 5}, 1e-3, "slot 0 whole");
        expectNear(ends(s1.reals), {100, 5, 141.2f, 5}, 1e-3, "slot 1 out to the box");
        EXPECT_EQ(s0.attr[6], 1);
        EXPECT_EQ(s0.attr[7], 1);
        EXPECT_EQ(s1.attr[6], 0);
        EXPECT_EQ(s1.attr[7], 0);
    }
}

TEST_F(DimBuild, AlignedRadialAngularAndArc) {
    {
        SCOPED_TRACE("aligned");
        DimensionDefinition d;
        // Words 3 to 6 are the two points (0, 0) and (3, 4), whose distance is the value 5. The
        // text is given at (0, 0) yet ends up at the midpoint (1.5, 2), so its given place is not
        // kept here.
        const float w[] = {0, 0, 5, 0, 0, 3, 4};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(4, d);
        const std::vector<Member> m = members(dim);
        ASSERT_EQ(m.size(), 3u) << "no extension lines";
        expectNear(ends(m[1].reals), {0, 0, 3, 4}, 1e-5, "line");
        expectNear({m[2].reals[2], m[2].reals[3]}, {1.5f, 2}, 1e-5, "text at the middle");
    }
    {
        SCOPED_TRACE("radius on an arc, text outside its range");
        DimensionDefinition d;
        // Words 3 and 4 are the arc's angles, 5 and 6 its centre and 7 its radius. The text at
        // (-10, 0) lies at 180 degrees, outside the range of 0 to 90, so the line turns to the
        // arc's middle at 45 degrees and ends at 5 cos 45 = 3.54 in x and y.
        const float w[] = {-10, 0, 5, 0, static_cast<float>(kPi / 2), 0, 0, 5};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(5, d);
        const Member line = slot(dim, 0);
        const float c = static_cast<float>(5 * std::cos(kPi / 4));
        expectNear(ends(line.reals), {0, 0, c, c}, 1e-4, "drawn into the middle of the arc");
        EXPECT_EQ(line.attr[6], 0) << "a radius has no terminator at the centre";
        EXPECT_EQ(line.attr[7], 1);
    }
    {
        SCOPED_TRACE("diameter");
        DimensionDefinition d;
        // The text lies on the x axis, so the line through the centre runs along that axis from -5
        // to 5 and measures the value 10.
        const float w[] = {10, 0, 10, 0, static_cast<float>(2 * kPi), 0, 0, 5};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(6, d);
        expectNear(ends(slot(dim, 0).reals), {-5, 0, 5, 0}, 1e-5, "across the centre");
    }
    {
        SCOPED_TRACE("angle");
        DimensionDefinition d;
        // The measured points are (10, 0) and (0, 10), followed by the angles 0 and 90 degrees and
        // the centre. The arc goes through the text at (20, 20), which makes its radius the square
        // root of 800, 28.28.
        const float w[] = {20, 20, 90, 10, 0, 0, 10, 0, static_cast<float>(kPi / 2), 0, 0};
        std::memcpy(d.w, w, sizeof w);
        DIMSETTINGS.primaryTolMode = 2;  // never negated for an angle
        const ElementHandle dim = build(7, d);
        const Member arc = slot(dim, 0);
        EXPECT_EQ(arc.type, 3);
        expectNear(arc.reals, {0, 0, 28.2842712f, 0, static_cast<float>(kPi / 2)}, 1e-4, "the arc through the text");
        const std::vector<std::uint32_t> v = valueWords(dim);
        ASSERT_EQ(v.size(), 4u) << "n = 4 for an arc";
        EXPECT_EQ(v[0], bits(90));
        EXPECT_EQ(v[3], bits(static_cast<float>(kPi / 2)));
        EXPECT_EQ(slot(dim, 2).attr[5], 0) << "measured points inside the arc";
        // Points beyond the arc: their extension lines are not drawn.
        DimensionDefinition e = d;
        // The text at (2, 2) gives an arc of radius 2.83, while the measured points lie at radius
        // 10. An extension line outward from them could not reach it.
        e.w[0] = e.w[1] = 2;
        const ElementHandle near = build(7, e);
        EXPECT_EQ(slot(near, 2).attr[5], 127);
        EXPECT_EQ(slot(near, 3).attr[5], 127);
        // An equal start and end: the full circle.
        DimensionDefinition full = d;
        full.w[7] = full.w[8] = 1;
        const Member f = slot(build(7, full), 0);
        EXPECT_NEAR(f.reals[4] - f.reals[3], 2 * kPi, 1e-5);
    }
    {
        SCOPED_TRACE("arc length");
        DimensionDefinition d;
        // The text is at (10, 10), the measured ends are (10, 0) and (0, 10), and the last two
        // words are the centre. The arc again passes through the text, with a radius of 14.14.
        const float w[] = {10, 10, 0, 10, 0, 0, 10, 0, 0};
        std::memcpy(d.w, w, sizeof w);
        const Member arc = slot(build(8, d), 0);
        // Each end carried along the bisector onto the circle through the text.
        EXPECT_NEAR(arc.reals[2], 14.1421356, 1e-4);
        // Moving (10, 0) by s along both axes must give (10 + s) squared plus s squared = 200, so
        // s = 3.66. The point (13.66, 3.66) lies at 15 degrees, which is pi / 12; the other end
        // mirrors it at 75 degrees.
        EXPECT_NEAR(arc.reals[3], kPi / 12, 1e-4);
        EXPECT_NEAR(arc.reals[4], 5 * kPi / 12, 1e-4);
        DIMSETTINGS.kind = 1;  // type 3016 takes the angles of the points themselves
        const std::vector<std::uint32_t> v = valueWords(build(8, d));
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(dimtest::real(v[2]), 0, 1e-5);
        EXPECT_NEAR(dimtest::real(v[3]), kPi / 2, 1e-5);
        // The two parts come from two separate builds of the same definition, which give the same
        // geometry, so they can be compared as if they belonged to one dimension.
        const Member first = slot(build(8, d), 0), second = slot(build(8, d), 1);
        EXPECT_NEAR(first.reals[3], 0, 1e-5) << "split around the text at 45 degrees";
        EXPECT_LT(first.reals[4], kPi / 4);
        EXPECT_GT(second.reals[3], kPi / 4);
        EXPECT_NEAR(second.reals[4], kPi / 2, 1e-5);
    }
}

// The angles at which a circle about the origin of radius r crosses the
// edges of a note's text box, each raised by a turn below 0, in order.
std::vector<double> BoxCrossings(const ElementHandle& note, double r) {
    // The corners are four x, y pairs in order round the box. The edges and the centre are filled
    // by the same call and are not used here.
    float corners[8], edges[20], centre[2];
    ANN_text_AnchorPoint(note, corners, edges, centre);
    std::vector<double> out;
    for (int k = 0; k < 4; ++k) {
        const double ax = corners[2 * k], ay = corners[2 * k + 1];
        // The modulo closes the outline: for k = 3 the indexes 8 and 9 become 0 and 1, so the last
        // edge runs back to the first corner.
        const double bx = corners[(2 * k + 2) % 8], by = corners[(2 * k + 3) % 8];
        const double dx = bx - ax, dy = by - ay;
        // |a + s d| = r: s^2 d.d + 2 s a.d + a.a - r^2 = 0, for s in [0, 1].
        const double A = dx * dx + dy * dy, B = 2 * (ax * dx + ay * dy), C = ax * ax + ay * ay - r * r;
        const double disc = B * B - 4 * A * C;
        // An edge without length would lead to a division by zero below, and a negative
        // discriminant means that the line through this edge misses the circle.
        if (A <= 0 || disc < 0) continue;
        for (const double sgn : {-1.0, 1.0}) {
            const double t = (-B + sgn * std::sqrt(disc)) / (2 * A);
            // The roots belong to the endless line through the edge; only those between its two
            // corners are crossings of the box. A touching edge or a hit on a corner can enter the
            // same angle twice, which does no harm as the callers use only the smallest and the
            // largest.
            if (t < 0 || t > 1) continue;
            double a = std::atan2(ay + t * dy, ax + t * dx);
            if (a < 0) a += 2 * kPi;
            out.push_back(a);
        }
    }
    // The arcs below start at angle 0, so in ascending order the first entry is the crossing met
    // first when following the arc.
    std::sort(out.begin(), out.end());
    return out;
}

// An arc dimension of type 3016 split by its text box: with the text on the
// arc the first part ends and the second begins where the circle crosses
// the box, each with one terminator; with the text past the arc's end the
// arc stays whole and a second part runs from its end to the box.
TEST_F(DimBuild, AnArcIsSplitWhereItsTextBoxCrossesIt) {
    DIMSETTINGS.kind = 1;
    // This is the distance of the text from the centre at (10, 10), and the same at (-10, 10), so
    // one radius serves both blocks.
    const double r = std::sqrt(200.0);
    {
        SCOPED_TRACE("the text on the arc");
        DimensionDefinition d;
        const float w[] = {10, 10, 0, 10, 0, 0, 10, 0, 0};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(8, d);
        const Member first = slot(dim, 0), second = slot(dim, 1), note = slot(dim, 4);
        const std::vector<double> x = BoxCrossings(note.h, r);
        // Below two crossings there would be no gap to split at, and front and back of an empty
        // vector must not be read.
        ASSERT_GE(x.size(), 2u);
        // With this type the arc spans the measured points' own angles, 0 to 90 degrees. The parts
        // therefore run from 0 to the first crossing and from the last crossing to 90.
        expectNear(first.reals, {0, 0, static_cast<float>(r), 0, static_cast<float>(x.front())}, 1e-4, "first part");
        expectNear(second.reals, {0, 0, static_cast<float>(r), static_cast<float>(x.back()), static_cast<float>(kPi / 2)},
                   1e-4, "second part");
        EXPECT_EQ(second.subtype, 6);
        EXPECT_EQ(first.attr[6], 1);
        EXPECT_EQ(first.attr[7], 0);
        EXPECT_EQ(second.attr[6], 0);
        EXPECT_EQ(second.attr[7], 1);
    }
    {
        SCOPED_TRACE("the text moved past the arc's end");
        DimensionDefinition d;
        const float w[] = {10, 10, 0, 10, 0, 0, 10, 0, 0};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(8, d);
        // The new place lies at 135 degrees on the same circle, 45 degrees past the arc's end. The
        // nearest crossing is then the smallest angle, which is why front is used for the end of
        // the second part.
        float at[2] = {-10, 10}, old[2] = {};
        Status st = -1;
        ANN_dim_Rebuild(1, dim, at, old, st);
        ASSERT_EQ(st, 0);
        const Member first = slot(dim, 0), second = slot(dim, 1), note = slot(dim, 4);
        const std::vector<double> x = BoxCrossings(note.h, r);
        ASSERT_GE(x.size(), 2u);
        expectNear(first.reals, {0, 0, static_cast<float>(r), 0, static_cast<float>(kPi / 2)}, 1e-4, "the arc whole");
        expectNear(second.reals, {0, 0, static_cast<float>(r), static_cast<float>(kPi / 2), static_cast<float>(x.front())},
                   1e-4, "from its end to the box");
        // The whole arc has both outer ends and so carries both terminators; the piece leading on
        // to the text has none.
        EXPECT_EQ(first.attr[6], 1);
        EXPECT_EQ(first.attr[7], 1);
        EXPECT_EQ(second.attr[6], 0);
        EXPECT_EQ(second.attr[7], 0);
    }
}

TEST_F(DimBuild, ProjectionsAndLeaders) {
    {
        SCOPED_TRACE("projected, class 8: text at the end of the extension line");
        DimensionDefinition d;
        // The direction (1, 0) through (0, 0) is the line measured from, and (10, 5) lies 5 away
        // from it, which is the value. The dimension line stands at the text's x of 20, and the
        // extension line passes it by the overshoot of 1, so the text moves to x = 21.
        const float w[] = {20, 0, 5, 10, 5, 0, 0, 1, 0};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(9, d);
        expectNear(ends(slot(dim, 2).reals), {0, 0, 21, 0}, 1e-5, "extension line from the origin");
        const Member line = slot(dim, 0);
        expectNear(ends(line.reals), {20, 5, 20, 0}, 1e-5, "dimension line across to F");
        EXPECT_EQ(line.attr[6], 0) << "style 9: (0, e)";
        EXPECT_EQ(line.attr[7], 1);
        const Member note = slot(dim, 4);
        EXPECT_NEAR(note.reals[2], 21, 1e-5);
        EXPECT_NEAR(note.reals[3], 0, 1e-5);
    }
    {
        SCOPED_TRACE("perpendicular: runs on under the text unless horizontal");
        DimensionDefinition d;
        // The reference line runs through (0, 0) along (1, 0). The foot F is the point on it below
        // the text, (5, 0).
        const float w[] = {5, 5, 5, 0, 0, 1, 0};
        std::memcpy(d.w, w, sizeof w);
        const Member line = slot(build(11, d), 0);
        float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
        // The note is reached through DIMMEMBERS, which still holds the dimension just built, so
        // its extents must be read before the next build. Both tw and th are used again for the
        // later checks.
        ANN_dim_TextExtents(DIMMEMBERS.slots[4], tw, th, pos, H, p, q, r);
        EXPECT_GT(tw, 0);
        expectNear(ends(line.reals), {5, 0, 5, 5 + tw}, 1e-4, "F to the text and on");
        EXPECT_EQ(line.attr[6], 1) << "style 11: (e, 0)";
        EXPECT_EQ(line.attr[7], 0);
        DIMSETTINGS.kind = 1;  // horizontal text
        const ElementHandle horizontal = build(11, d);
        expectNear(ends(slot(horizontal, 0).reals), {5, 0, 5, 5 - th}, 1e-4, "not lengthened: it ends at the box");
        EXPECT_EQ(DIMMEMBERS.slots[1].number, 0) << "style 11 keeps no second part";
    }
    {
        SCOPED_TRACE("leader to a circle");
        DIMSETTINGS.kind = 5;
        DimensionDefinition d;
        // The angles describe a full circle, centred on the origin with radius 5. The checks fix
        // the leader's distance from the centre and its end height, not the angle at which it
        // leaves the circle.
        const float w[] = {20, 10, 10, 0, static_cast<float>(2 * kPi), 0, 0, 5, 0, 0, 0, 0};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle dim = build(25, d);
        const Member leader = slot(dim, 0), shoulder = slot(dim, 7);
        const std::vector<float> e = ends(leader.reals);
        EXPECT_NEAR(std::hypot(e[0], e[1]), 5, 1e-4) << "the leader starts on the circle";
        EXPECT_NEAR(e[3], 10, 1e-4) << "and ends at the shoulder's height";
        EXPECT_EQ(shoulder.subtype, 12);
        const std::vector<float> s = ends(shoulder.reals);
        EXPECT_NEAR(s[1], 10, 1e-4);
        EXPECT_NEAR(s[3], 10, 1e-4);
        // n = 5: the circle.
        const std::vector<std::uint32_t> v = valueWords(dim);
        // The circle adds three words after the value and the slant: centre x, centre y and
        // radius.
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(v[2], bits(0));
        EXPECT_EQ(v[3], bits(0));
        EXPECT_EQ(v[4], bits(5));
    }
    {
        SCOPED_TRACE("leader with shoulder");
        DIMSETTINGS.kind = 5;
        DimensionDefinition d;
        // The reference line goes through (0, 0) along (0, 1), the y axis. The text at x = 10 is
        // thus to the right of it, and changing that word to -10 moves it to the left side.
        const float w[] = {10, 5, 1, 0, 0, 0, 1, 0, 0, 0};
        std::memcpy(d.w, w, sizeof w);
        const ElementHandle right = build(27, d);
        const std::vector<float> s = ends(slot(right, 7).reals);
        // The larger x of the two ends is tested, so the check holds in whichever order the line
        // stores them.
        EXPECT_LT(std::max(s[0], s[2]), 10) << "right of the line: the shoulder runs left of the text";
        const Member leader = slot(right, 0);
        EXPECT_EQ(leader.attr[6], 1) << "style 27: (e, 0)";
        EXPECT_EQ(leader.attr[7], 0);
        EXPECT_NEAR(ends(leader.reals)[0], 0, 1e-4) << "from the reference line";
        d.w[0] = -10;
        const std::vector<float> l = ends(slot(build(27, d), 7).reals);
        EXPECT_GT(std::min(l[0], l[2]), -10) << "left of the line: rightwards";
    }
}

// A dimension of aligned text built from a definition turned by an angle
// and moved is the first one's members turned and moved: every line's ends,
// every arc's centre, radius and ends and the note's place. The definitions
// are laid out on the axes, where a y taken for an x or a term dropped from
// a direction cancels out; turned, each such fault moves a member.
TEST_F(DimBuild, ATurnedAndMovedDefinitionGivesTheMembersTurnedAndMoved) {
    const double dx = 13, dy = -7;
    const float q = static_cast<float>(kPi / 2), full = static_cast<float>(2 * kPi);
    // Word roles: 'p' the x of a point (its y follows), 'd' the x of a
    // direction, 'a' an angle, '.' a value that stays.
    struct Case {
        const char* what;
        std::int16_t style;
        std::vector<float> words;
        // One letter stands for each word. In "p..p.p.d." words 0 and 1 are the text, 2 the value,
        // 3 to 6 two points and 7 and 8 a direction. The string may be shorter than the words, as
        // for the leader to a circle with 11 letters for 12 words; the rest stay unchanged.
        const char* roles;
        // In radians, about 40 degrees. Being no multiple of a right angle, it keeps x and y from
        // merely changing places. Rows that give no value take this one.
        double turn = 0.7;
    } cases[] = {
        {"aligned", 4, {4, 6, 5, 0, 0, 30, 40}, "p..p.p."},
        {"radius", 5, {30, 10, 20, 0, full, 3, 2, 20}, "p..aap.."},
        {"radius on an arc", 5, {-10, 0, 5, 0, q, 0, 0, 5}, "p..aap.."},
        {"diameter", 6, {30, 10, 40, 0, full, 3, 2, 20}, "p..aap.."},
        {"angle", 7, {20, 20, 90, 10, 0, 0, 10, 0, q, 0, 0}, "p..p.p.aap."},
        {"arc length", 8, {10, 10, 0, 10, 0, 0, 10, 0, 0}, "p..p.p.p."},
        {"projected", 9, {40, 3, 5, 10, 5, 0, 0, 1, 0}, "p..p.p.d."},
        {"projected of class 9", 10, {40, 3, 5, 10, 5, 0, 0, 1, 0}, "p..p.p.d."},
        {"perpendicular", 11, {20, 30, 30, 0, 0, 1, 0}, "p..p.d."},
        {"linear", 1, {5, 5, 10, 0, 0, 10, 0, 0, 1}, "p..p.p.d."},
        {"linear split", 2, {40, 5, 80, 0, 0, 80, 0, 0, 1}, "p..p.p.d."},
        // The leaders' shoulders stay level: they are only moved.
        {"leader to a circle", 25, {20, 10, 10, 0, full, 0, 0, 5, 0, 0, 0, 0}, "p..aap.....", 0},
        {"diameter leader", 26, {20, 10, 20, 0, full, 0, 0, 10, 0, 0, 0, 0}, "p..aap.....", 0},
        {"leader with shoulder", 27, {10, 5, 1, 0, 0, 0, 1, 0, 0, 0}, "p..p.d....", 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        const double turn = cs.turn, c = std::cos(turn), sn = std::sin(turn);
        const auto at = [&](double x, double y) {
            // Turns about the origin first and shifts afterwards. The same function gives the
            // points of the definition and the expected places of the members, so the two cannot
            // differ in order or sign.
            return std::array<double, 2>{c * x - sn * y + dx, sn * x + c * y + dy};
        };
        DIMSETTINGS.kind = cs.style >= 25 ? 5 : 2;
        DimensionDefinition d, t;
        // Both definitions start out equal; the loop after this replaces in t only the words that
        // have a role.
        for (std::size_t k = 0; k < cs.words.size(); ++k) d.w[k] = t.w[k] = cs.words[k];
        for (std::size_t k = 0; cs.roles[k]; ++k) {
            // The values are read from the table, not from t, so a word already turned is not
            // turned a second time. A last word has no y after it and takes 0.
            const double x = cs.words[k], y = k + 1 < cs.words.size() ? cs.words[k + 1] : 0;
            if (cs.roles[k] == 'p') {
                const auto p = at(x, y);
                // Writes the y together with the x. The dot that follows in the roles then leaves
                // that y alone.
                t.w[k] = static_cast<float>(p[0]), t.w[k + 1] = static_cast<float>(p[1]);
            } else if (cs.roles[k] == 'd') {
                // A direction is turned but not shifted; adding dx and dy would change where it
                // points.
                t.w[k] = static_cast<float>(c * x - sn * y), t.w[k + 1] = static_cast<float>(sn * x + c * y);
            } else if (cs.roles[k] == 'a') {
                t.w[k] = static_cast<float>(x + turn);
            }
        }
        const std::vector<Member> a = members(build(cs.style, d));
        const std::vector<Member> b = members(build(cs.style, t));
        ASSERT_EQ(a.size(), b.size());
        // A build that gave two empty lists would otherwise pass without a single comparison.
        ASSERT_GE(a.size(), 3u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(a[i].type, b[i].type);
            EXPECT_EQ(a[i].subtype, b[i].subtype);
            // Whether a member is drawn and which terminators or gap it carries must not depend on
            // how the definition lies in the plane.
            for (const int k : {5, 6, 7}) EXPECT_EQ(a[i].attr[k], b[i].attr[k]) << "attribute word " << k;
            const std::vector<float>& r = a[i].reals;
            const std::vector<float>& s = b[i].reals;
            ASSERT_EQ(r.size(), s.size());
            if (a[i].type == etype::line) {
                const std::vector<float> e = ends(r), f = ends(s);
                const auto p0 = at(e[0], e[1]), p1 = at(e[2], e[3]);
                // The range of a line ascends: the turned ends may come the
                // other way round.
                const bool swapped = std::hypot(p0[0] - f[0], p0[1] - f[1]) > 1e-2;
                // Only the order is chosen from the first end; all four coordinates are then
                // compared. An end in the wrong place therefore fails in either order.
                expectNear(f, swapped ? std::vector<float>{float(p1[0]), float(p1[1]), float(p0[0]), float(p0[1])}
                                      : std::vector<float>{float(p0[0]), float(p0[1]), float(p1[0]), float(p1[1])},
                           2e-3, "line ends");
            } else if (a[i].type == etype::circle) {
                const auto centre = at(r[0], r[1]);
                expectNear({s[0], s[1], s[2]}, {float(centre[0]), float(centre[1]), r[2]}, 2e-3, "centre, radius");
                for (const int k : {3, 4}) {
                    // Comparing cosine and sine accepts angles that differ by full turns, as the
                    // builder may bring a turned arc back into another range.
                    EXPECT_NEAR(std::cos(s[k]), std::cos(r[k] + turn), 1e-4) << "arc angle " << k;
                    EXPECT_NEAR(std::sin(s[k]), std::sin(r[k] + turn), 1e-4) << "arc angle " << k;
                }
            } else if (a[i].type == etype::note) {
                const auto p = at(r[2], r[3]);
                expectNear({s[2], s[3]}, {float(p[0]), float(p[1])}, 2e-3, "note place");
                // Its angle in tenths of a degree turns as well (or by half
                // a turn more, where the text would read upside down).
                const auto tenths = [](float w) { return static_cast<std::int16_t>(bits(w) & 0xFFFFu); };
                // Adding 3600 keeps the argument of fmod positive, and the remainder by 1800 drops
                // a half turn. For angles 0 and 401 the turn of 0.7 is 401.07 tenths, which leaves
                // 1799.93.
                const double moved = std::fmod(tenths(s[1]) - tenths(r[1]) - turn * 1800 / kPi + 3600, 1800.0);
                // A small difference shows up either near 0 or near 1800, so the shorter way round
                // is taken: 0.07 in that example. The limit leaves room for angles rounded to
                // whole tenths.
                EXPECT_LT(std::min(moved, 1800 - moved), 1.01) << "note angle";
            }
        }
    }
}

TEST_F(DimBuild, AlongACurve) {
    ElementHandle curve;
    Status st = 0;
    // The quarter circle of radius 10 about the origin, from (10, 0) to (0, 10), stored as a
    // curve.
    const float arc[8] = {0, 0, 10, 0, 0, 10, 0, static_cast<float>(kPi / 2)};
    CON_geom_StoreCurve(arc, curve, st);
    ASSERT_EQ(st, 0);
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    // The curve's own first and last positions go into the definition, so the measured span is the
    // whole curve.
    MS_geom_GetSplineInfo(curve, n, first, t0, last, t1, closure);
    DimensionDefinition d;
    const float c = static_cast<float>(15 * std::cos(kPi / 4));
    // The text stands at 45 degrees and radius 15, which is 5 outside the curve. The value 15.7 is
    // about the length of the quarter circle, 10 pi / 2, and the last word names the curve by its
    // element number.
    const float w[] = {c, c, 15.7f, static_cast<float>(first), t0, static_cast<float>(last), t1,
                       static_cast<float>(curve.number)};
    std::memcpy(d.w, w, sizeof w);
    ElementHandle dim;
    // Curve dimensions have an entry of their own; the general build refuses the same style 12, as
    // the next test shows.
    ANN_dim_BuildCurveDimension(1, dim, d, st);
    ASSERT_EQ(st, 0);
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(dim, t, s, f, len);
    EXPECT_EQ(s, 12);
    const Member c0 = slot(dim, 0), c1 = slot(dim, 1);
    for (const Member* m : {&c0, &c1}) {
        EXPECT_EQ(m->type, 15);
        EXPECT_EQ(m->subtype, 2);
        // The curve runs counterclockwise, so its outer side is on the right, and the right side
        // is the negative one. The copies keep the curve's number in the low half of the next
        // word, not points of their own.
        EXPECT_NEAR(m->reals[4], -5, 1e-3) << "the text 5 right of the curve's direction";
        EXPECT_EQ(dimtest::bits(m->reals[5]) & 0xFFFFu, curve.number);
    }
    // The extension lines run from the measured curve out to the copies.
    const std::vector<float> e2 = ends(slot(dim, 2).reals);
    // The line starts on the curve at radius 10 and ends at 15 + 1 = 16.
    EXPECT_NEAR(std::hypot(e2[0], e2[1]), 10, 1e-3);
    EXPECT_NEAR(std::hypot(e2[2], e2[3]), 16, 1e-2) << "to the copy and on by the overshoot";
    EXPECT_EQ(slot(dim, 5).subtype, 4);
    EXPECT_EQ(slot(dim, 6).subtype, 5);
    // n = 7: value, slant, the curve positions, the offset from the curve.
    const std::vector<std::uint32_t> v = valueWords(dim);
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], bits(15.7f));
    EXPECT_EQ(v[2], bits(static_cast<float>(first)));
    EXPECT_EQ(v[3], bits(t0));
    EXPECT_EQ(v[5], bits(t1));
    EXPECT_NEAR(dimtest::real(v[6]), -5, 1e-3);
    // The text stands on the span: the first copy runs from the span's start
    // to the text box, the second from the box to the span's end, each
    // with the terminator of its outer end only.
    float corners[8], edges[20], centre[2];
    ANN_text_AnchorPoint(slot(dim, 4).h, corners, edges, centre);
    auto onBox = [&](const float* p) {
        double best = 1e9;
        for (int k = 0; k < 4; ++k) {
            const double ax = corners[2 * k], ay = corners[2 * k + 1];
            const double dx = corners[(2 * k + 2) % 8] - ax, dy = corners[(2 * k + 3) % 8] - ay;
            // The point is projected onto the edge and held between its corners, so a point beyond
            // an end is measured to the corner and not to the edge's extension.
            const double u = std::clamp(((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(p[0] - ax - u * dx, p[1] - ay - u * dy));
        }
        return best;
    };
    float s0[2], e0[2], s1[2], e1[2], ts[2], te[2];
    Status gs = 9;
    MS_geom_GetEndGeometry(c0.h, s0, e0, ts, te, gs);
    ASSERT_EQ(gs, 0);
    MS_geom_GetEndGeometry(c1.h, s1, e1, ts, te, gs);
    ASSERT_EQ(gs, 0);
    // The ends on the measured arc of radius 10; the copies lie 5 further
    // out on its radii.
    for (float* p : {s0, e0, s1, e1}) {
        // The circle's centre is the origin, so multiplying by 15 / 10 moves each end outward
        // along its radius onto the copy.
        p[0] *= 1.5f;
        p[1] *= 1.5f;
    }
    expectNear({s0[0], s0[1]}, {15, 0}, 1e-3, "the first copy from the span's start");
    EXPECT_LT(onBox(e0), 1e-2) << "and ends on the box";
    EXPECT_NEAR(std::hypot(e0[0], e0[1]), 15, 1e-2);
    EXPECT_LT(onBox(s1), 1e-2) << "the second begins on the box";
    expectNear({e1[0], e1[1]}, {0, 15}, 1e-3, "and runs to the span's end");
    // Angles grow along the curve from 0 to 90 degrees, so the first copy must end at a smaller
    // angle than the one where the second begins.
    EXPECT_GT(std::atan2(s1[1], s1[0]), std::atan2(e0[1], e0[0])) << "the box lies between them";
    EXPECT_EQ(c0.attr[7], 0);
    EXPECT_EQ(c1.attr[6], 0);
}

TEST_F(DimBuild, StylesWithoutBuilderStoreNothing) {
    const int before = live();
    for (std::int16_t style : {12, 13, 18, 24, 0, 31, -4}) {
        SCOPED_TRACE(style);
        // Cleared in each round so that the message of the style before cannot stand in for a
        // missing one.
        MSGCAT.shownNumber = 0;
        build(style, linear(5, 5), status::noRoom);
        EXPECT_EQ(live(), before);
        EXPECT_EQ(MSGCAT.shownNumber, 98);
    }
    DimensionQuiet = 1;
    MSGCAT.shownNumber = 0;
    build(13, linear(5, 5), status::noRoom);
    EXPECT_EQ(MSGCAT.shownNumber, 0) << "quiet: no message";
}

TEST_F(DimBuild, AStoreFailingAtEachStepLeavesNoElement) {
    // The data area cannot grow; the room left above the heap top decides
    // how far the build gets.
    DEFAULTS.mainframe_compat = 1;
    // The limit is set to the present capacity, which leaves nothing to grow into.
    DEFAULTS.max_model_size = static_cast<std::uint16_t>(CURMODEL.header.dataCapacity);
    DIMSETTINGS.kind = 5;
    dimtest::setField(DIMSETTINGS.primarySuffix, "ABCDEFGHIJKLMNOP");
    dimtest::setField(DIMSETTINGS.dualSuffix, "ABCDEFGHIJKLMNOP");
    DIMSETTINGS.dualUnit = 1;
    DimensionDefinition first = linear(50, 5);
    first.w[5] = 100;
    first.w[9] = 120, first.w[10] = 5;
    build(28, first);  // the note's height enters the size table once
    const std::uint32_t top = CURMODEL.header.heapTop;
    int failures = 0, successes = 0;
    // Moving the heap top leaves exactly this much room. Raising it by one each round lets the
    // build get a little further before a store fails, until the whole dimension fits.
    for (std::uint32_t room = 81; room < 260; ++room) {
        SCOPED_TRACE(room);
        CURMODEL.header.heapTop = CURMODEL.header.dataCapacity - room;
        // Counted anew in each round, because the dimensions of successful rounds stay in the
        // store.
        const int before = live();
        DimensionDefinition d = first;
        ElementHandle dim;
        Status st = -1;
        // Called directly because either outcome is accepted here and has to be told apart by the
        // status.
        ANN_dim_Build(1, 3020, 28, d, dim, st);
        if (st == 0) {
            ++successes;
        } else {
            ++failures;
            EXPECT_EQ(st, status::noRoom);
            // Members stored before the failing step have to be taken out again, and the handle
            // must not name a dimension that was given up.
            EXPECT_EQ(live(), before);
            EXPECT_EQ(dim.number, 0);
        }
        CURMODEL.header.heapTop = top;
    }
    // Both outcomes must have occurred. If the range of rooms only ever failed, or failed at
    // hardly any step, the checks in the loop would prove little.
    EXPECT_GT(failures, 10);
    EXPECT_GT(successes, 0);
    DEFAULTS.mainframe_compat = 0;
}

TEST_F(DimBuild, LimitsNegateTheValueExceptForAngles) {
    struct Case { const char* what; std::int16_t primary, dual, dualMode; float word0; };
    // The sign of the first value word marks the limits form, so a value of 10 is stored as -10.
    // Mode 2 of the dual value has this effect only when a dual unit is set.
    const Case cases[] = {
        {"plain", 0, 0, 0, 10}, {"limits", 2, 0, 0, -10}, {"dual limits", 0, 1, 2, -10},
        {"dual limits without a dual unit", 0, 0, 2, 10}, {"tolerance text", 1, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIMSETTINGS.primaryTolMode = c.primary;
        DIMSETTINGS.dualUnit = c.dual;
        DIMSETTINGS.dualTolMode = c.dualMode;
        EXPECT_EQ(valueWords(build(1, linear(5, 5)))[0], bits(c.word0));
    }
}

TEST_F(DimBuild, TerminatorsAndTheFlip) {
    DIMSETTINGS.endCondition = 17;
    // The feet are 0.4 apart, under the 0.5 at which the terminators flip. Form 17 becomes its
    // outside form 18, while the line of length 10 built next keeps 17.
    DimensionDefinition shortLine = linear(0.2f, 5);
    shortLine.w[5] = 0.4f;  // not longer than the flip tolerance of 0.5
    const Member flipped = slot(build(1, shortLine), 0);
    EXPECT_EQ(flipped.attr[6], 18) << "outside forms";
    EXPECT_EQ(flipped.attr[7], 18);
    const Member plain = slot(build(1, linear(5, 5)), 0);
    EXPECT_EQ(plain.attr[6], 17);
    // The chained series shares its dots.
    DIMSETTINGS.endCondition = 3;
    DIMCHAIN.state = 2;
    DIMCHAIN.count = 1;
    // With one dimension of the chain already counted, the start terminator is left out, since the
    // dimension before has its dot there; only the end gets form 3.
    const Member chained = slot(build(1, linear(5, 5)), 0);
    EXPECT_EQ(chained.attr[6], 0);
    EXPECT_EQ(chained.attr[7], 3);
}

TEST_F(DimBuild, TextAnglesNeverReadUpsideDown) {
    struct Case { float dx, dy; std::int16_t angle, alignment; };
    const double s = std::sqrt(0.5);
    // Angles are in tenths of a degree and stand at a right angle to the direction: (1, 0) gives
    // 900. A result that would read upside down gets half a turn more, so 45 degrees gives 1350
    // and then 3150. Turned text has alignment 0, unturned text 4, and a direction without length
    // gives 0 and 4.
    const Case cases[] = {
        {static_cast<float>(s), static_cast<float>(s), 3150, 0},     // 1350 turned
        {static_cast<float>(-s), static_cast<float>(s), 450, 0},     // 2250 turned
        {0, 1, 0, 0},                                                // 1800: the horizontal text
        {0, -1, 0, 4},
        {1, 0, 900, 4},                                              // 900 stays
        {0, 0, 0, 4},
        {-1, 0, 900, 0},                                             // 2700 turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Both outputs start at -1, a value no row expects, so one left unwritten is noticed.
        std::int16_t a = -1, al = -1;
        const float d[2] = {c.dx, c.dy};
        ANN_dim_TextAngle(d, a, al);
        EXPECT_EQ(a, c.angle);
        EXPECT_EQ(al, c.alignment);
    }
}

}  // namespace
