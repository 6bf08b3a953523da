// Part changes of a dimension: a horizontal linear dimension from (0, 0) to
// (10, 0) with its line at y = 5 has each change applied once; the flip
// twice; refused codes and elements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "commands/annotate/dim.h"
#include "store/ann.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/store/geom_elements.h"

namespace {

using dimtest::linear;
using dimtest::Member;

class DimChange : public dimtest::DimTest {
protected:
    // Reads the two terminator codes back from the store, so the tests compare what was kept and
    // not what was asked for. The style is fixed at 1, so this serves style 1 dimensions only. The
    // status starts at 9, so a 0 must come from the call itself.
    void codes(const ElementHandle& dim, std::int16_t& a, std::int16_t& b) {
        Status st = 9;
        ANN_dim_TerminatorCodes(2, dim, 1, a, b, st);
        ASSERT_EQ(st, 0);
    }
};

TEST_F(DimChange, FlipTwiceRestoresAndOneEndTakesACode) {
    const ElementHandle dim = build(1, linear(5, 5));
    std::int16_t a = 0, b = 0;
    codes(dim, a, b);
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 1);
    // The point lies midway between the ends. A flip changes both, so it does not matter here
    // which end is nearer.
    float p[2] = {5, 5};
    std::int16_t aux[2] = {};
    Status st = 9;
    ANN_dim_ChangePart(7, dim, p, aux, st);
    ASSERT_EQ(st, 0);
    codes(dim, a, b);
    EXPECT_EQ(a, 2) << "inside arrows turn to their outside form";
    EXPECT_EQ(b, 2);
    ANN_dim_ChangePart(7, dim, p, aux, st);
    codes(dim, a, b);
    EXPECT_EQ(a, 1) << "twice restores";
    EXPECT_EQ(b, 1);

    // (9, 5) is 1 from the end at (10, 5) and 9 from the end at (0, 5), so the second end is
    // taken. aux[0] carries the new code in and aux[1] brings the replaced one out. The old code
    // is 1 only because the two flips above cancelled.
    float near2[2] = {9, 5};
    aux[0] = 3;
    aux[1] = 0;
    ANN_dim_ChangePart(3, dim, near2, aux, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(aux[1], 1) << "the old code";
    codes(dim, a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3) << "the end nearer the point";

    // The forms pair up: 1 with 2, 9 with 10, 11 with 12, 17 with 18. A code without a partner,
    // such as 5, comes back unchanged.
    const struct { std::int16_t code, from, to; } forms[] = {{1, 1, 2}, {2, 2, 1}, {9, 9, 10}, {10, 10, 9},
                                                            {11, 11, 12}, {17, 17, 18}, {18, 18, 17}, {5, 5, 5}};
    for (const auto& f : forms) EXPECT_EQ(ANN_dim_FlipTerminatorForm(f.from), f.to) << f.from;
}

// The terminator a new code replaces: radii and projections keep their
// terminator at the second end, perpendiculars and leaders at the first,
// whatever point is given; others take the end nearer the point.
TEST_F(DimChange, TheEndWhoseTerminatorChangesByStyle) {
    const float full = static_cast<float>(2 * std::numbers::pi);
    // One row per rule. `words` goes into the front of the definition, and `end` is the index of
    // the code that must change: 0 for the first end, 1 for the second.
    struct Case {
        const char* what;
        std::int16_t kind, style;
        std::vector<float> words;
        float point[2];
        int end;
    } cases[] = {
        {"radius", 2, 5, {30, 10, 20, 0, full, 0, 0, 20}, {0, 0}, 1},
        {"projected", 2, 9, {40, 0, 5, 10, 5, 0, 0, 1, 0}, {0, 0}, 1},
        {"projected of class 9", 1, 10, {40, 0, 5, 10, 5, 0, 0, 1, 0}, {0, 0}, 1},
        {"perpendicular", 2, 11, {20, 30, 30, 0, 0, 1, 0}, {100, 100}, 0},
        {"leader to a circle", 5, 25, {40, 20, 10, 0, full, 0, 0, 10, 0, 0, 0, 0}, {40, 20}, 0},
        {"leader with shoulder", 5, 27, {30, 10, 1, 0, 0, 0, 1, 0, 0, 0}, {100, 100}, 0},
        {"linear, near its first end", 2, 1, {5, 5, 10, 0, 0, 10, 0, 0, 1}, {0.5f, 5}, 0},
        {"linear, near its second end", 2, 1, {5, 5, 10, 0, 0, 10, 0, 0, 1}, {9.5f, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are global and `kind` is left over from the previous row, so they are reset
        // first and the row's kind set afterwards.
        dimtest::plainSettings();
        DIMSETTINGS.kind = c.kind;
        DimensionDefinition d;
        for (std::size_t k = 0; k < c.words.size(); ++k) d.w[k] = c.words[k];
        const ElementHandle dim = build(c.style, d);
        // The codes are read before the change because the starting code depends on the style; the
        // row need not know it.
        std::int16_t before[2] = {}, after[2] = {};
        Status st = 9;
        ANN_dim_TerminatorCodes(2, dim, c.style, before[0], before[1], st);
        ASSERT_EQ(st, 0);
        float p[2] = {c.point[0], c.point[1]};
        // 4 is the new code. The -1 must be overwritten with the code that was replaced.
        std::int16_t aux[2] = {4, -1};
        ANN_dim_ChangePart(3, dim, p, aux, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(aux[1], before[c.end]) << "the old code";
        ANN_dim_TerminatorCodes(2, dim, c.style, after[0], after[1], st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(after[c.end], 4);
        EXPECT_EQ(after[1 - c.end], before[1 - c.end]) << "the other end keeps its code";
    }
}

TEST_F(DimChange, ExtensionLinesTextHeightLineEndAndMiddle) {
    const ElementHandle dim = build(1, linear(5, 5));
    MS_ann_CollectMembers(dim);
    // The handles are copied out because each later collection refills the shared slots. Slot 0
    // holds the dimension line, 2 and 3 the extension lines, 4 the note.
    const ElementHandle first = DIMMEMBERS.slots[2], second = DIMMEMBERS.slots[3], line = DIMMEMBERS.slots[0];
    std::int16_t aux[2] = {};
    Status st = 9;
    // x = 9.5 is 0.5 from the extension line at x = 10 and 9.5 from the one at x = 0. Attribute 5
    // toggles between 0 and 127, so the same call hides and then shows it.
    float nearSecond[2] = {9.5f, 2};
    ANN_dim_ChangePart(1, dim, nearSecond, aux, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(member(second).attr[5], 127) << "the nearer extension line is hidden";
    EXPECT_EQ(member(first).attr[5], 0);
    ANN_dim_ChangePart(1, dim, nearSecond, aux, st);
    EXPECT_EQ(member(second).attr[5], 0) << "and shown again";

    float nearFirst[2] = {0.5f, 1};
    aux[0] = 7;
    aux[1] = 0;
    ANN_dim_ChangePart(2, dim, nearFirst, aux, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(aux[1], 5) << "its old gap code";
    EXPECT_EQ(member(first).attr[6], 7);

    // For a text height the point array serves both ways: element 0 gives the new height and
    // element 1 receives the old.
    float height[2] = {3, 0};
    ANN_dim_ChangePart(8, dim, height, aux, st);
    ASSERT_EQ(st, 0);
    EXPECT_FLOAT_EQ(height[1], 2) << "the old text height";
    MS_ann_CollectMembers(dim);
    EXPECT_NEAR(member(DIMMEMBERS.slots[4]).reals[0], 3, 1e-6) << "the note's height";

    // The foot of (2, 8) on the line y = 5 is (2, 5). It is 2 from the first end and 8 from the
    // second, so the first end moves.
    float foot[2] = {2, 8};
    ANN_dim_ChangePart(9, dim, foot, aux, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> e = ends(member(line).reals);
    EXPECT_NEAR(e[0], 2, 1e-4) << "the first end at the foot of the point";
    EXPECT_NEAR(e[1], 5, 1e-4);
    EXPECT_NEAR(e[2], 10, 1e-4) << "the second end stays";

    // The line now runs from x = 2 to x = 10, so its middle is (2 + 10) / 2 = 6. This step relies
    // on the move just made; on the line as built the middle would be 5.
    float unused[2] = {0, 0};
    ANN_dim_ChangePart(10, dim, unused, aux, st);
    ASSERT_EQ(st, 0);
    MS_ann_CollectMembers(dim);
    const Member n = member(DIMMEMBERS.slots[4]);
    EXPECT_NEAR(n.reals[2], 6, 1e-4) << "the text at the middle of the line";
    EXPECT_NEAR(n.reals[3], 5, 1e-4);
}

TEST_F(DimChange, RefusedCodesAndElements) {
    const ElementHandle dim = build(1, linear(5, 5));
    const ElementHandle plain = storeReals(2, 0, {0, 1, 0, 0, 1});
    float p[2] = {1, 1};
    std::int16_t aux[2] = {};
    // 4 and 6 lie between working codes, 0 and 11 just outside them. The status starts at 0 here,
    // so the 9 must be written by the refusal.
    for (std::int16_t code : {4, 6, 0, 11}) {
        Status st = 0;
        ANN_dim_ChangePart(code, dim, p, aux, st);
        EXPECT_EQ(st, 9) << "code " << code;
    }
    Status st = 0;
    // Code 7 works on a dimension, so only the element can cause this refusal.
    ANN_dim_ChangePart(7, plain, p, aux, st);
    EXPECT_EQ(st, 9) << "not a dimension";
    float zero[2] = {0, 0};
    ANN_dim_ChangePart(8, dim, zero, aux, st);
    EXPECT_EQ(st, 9) << "a text height of 0";
}

}  // namespace
