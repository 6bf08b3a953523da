// Mirroring annotations: a linear dimension in place and as a copy, a
// dimension that follows a curve left alone, the members of a copy when a
// curve piece has no copy, and a label kept reading left to right.
#include "commands/annotate/edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "commands/annotate/services.h"
#include "display/colour.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/memb.h"
#include "tests/commands/annotate/dim_fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

using dimtest::linear;
using dimtest::Member;

// The x axis as a mirror axis: placement {0, 0, 1, 0, 1}, angle 0.
constexpr float kXAxis[kMirrorAxisReals] = {0, 0, 1, 0, 1, 0, 0};

// The notes of a dimension are mirrored by the composite commands; these
// tests mirror a note's position (payload reals 2 and 3) only, so that what
// they expect does not depend on the note mirror, and hand every other
// element on to the program's mirror (the last test takes the program's
// note mirror as well).
AnnotateServices::Fn* g_program = nullptr;

void MirrorWithNotes(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& result,
                     Status& status) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    if (t != 1000) {
        g_program(mode, placement, h, result, status);
        return;
    }
    result = h;
    if (mode == 1 || mode == -1) {
        std::uint16_t serial = 0;
        MS_elem_DuplicateElement(h, serial, result, status);
        if (status != 0) return;
    }
    float p[2], q[2];
    std::uint32_t w[2];
    MS_elem_ReadData(result, 2, 2, w);
    std::memcpy(p, w, sizeof p);
    ANN_services().mirrorPoint(1, placement, p, q);
    MS_elem_WriteData(result, 2, 2, q);
    status = 0;
}

class MirrorAnnotations : public dimtest::DimTest {
protected:
    void SetUp() override {
        dimtest::DimTest::SetUp();
        g_program = ANN_services().mirrorElement;
        ANN_services().mirrorElement = MirrorWithNotes;
    }
    void TearDown() override {
        ANN_services().mirrorElement = g_program;
        dimtest::DimTest::TearDown();
    }
};

void expectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
}

TEST_F(MirrorAnnotations, ALinearDimensionInPlaceAndAsACopy) {
    const ElementHandle dim = build(1, linear(5, 5));
    ElementHandle result;
    Status st = 9;
    ANN_edit_MirrorElement(0, kXAxis, dim, result, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(result.number, dim.number);
    std::vector<Member> m = members(dim);
    ASSERT_EQ(m.size(), 5u);
    expectNear(ends(m[1].reals), {0, -5, 10, -5}, "the dimension line below the x axis");
    expectNear(ends(m[2].reals), {0, 0, 0, -6}, "the first extension line");
    expectNear(ends(m[3].reals), {10, 0, 10, -6}, "the second");
    EXPECT_NEAR(m[4].reals[3], -5, 1e-4) << "the text follows";
    EXPECT_EQ(noteText(m[4].h), "\xFF" "10.00\xFF") << "the value stays";

    const int before = live();
    ElementHandle copy;
    ANN_edit_MirrorElement(1, kXAxis, dim, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, 0);
    ASSERT_NE(copy.number, dim.number);
    EXPECT_EQ(live(), before + 6) << "a new dimension and five new members";
    const std::vector<Member> c = members(copy);
    ASSERT_EQ(c.size(), 5u);
    const std::int16_t types[] = {3009, 2, 2, 2, 1000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].type, types[i]) << i;
        EXPECT_NE(c[i].h.number, m[i].h.number) << "member " << i << " is a copy";
    }
    expectNear(ends(c[1].reals), {0, 5, 10, 5}, "the copy is back above");
    expectNear(ends(members(dim)[1].reals), {0, -5, 10, -5}, "the source stays");
    EXPECT_EQ(valueWords(copy), valueWords(dim)) << "the value record as it was";
    std::int16_t t = 0, s = 0, f = 0, len = 0, ct = 0, cs = 0, clen = 0;
    MS_elem_GetType(dim, t, s, f, len);
    MS_elem_GetType(copy, ct, cs, f, clen);
    EXPECT_EQ(ct, t);
    EXPECT_EQ(cs, s);
}

// A mirrored copy takes the dimension's attribute words 2, 3, 4, 6 and 7,
// and its colour (word 5) unless new elements take the colour for new
// elements: then it keeps the colour the store gave it.
TEST_F(MirrorAnnotations, ACopyTakesTheColourUnlessNewElementsHaveTheirOwn) {
    auto word = [](const ElementHandle& h, int w) {
        std::int16_t v = -1;
        MS_elem_AttrWords(0, h, 1, w, &v);
        return v;
    };
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
        SCOPED_TRACE(mode);
        const ElementHandle dim = build(1, linear(5, 5));
        std::int16_t words[4] = {4, 9, 2, 1};  // attribute words 4 to 7: size, colour, two attributes
        MS_elem_AttrWords(2, dim, 4, 4, words);
        const ScopedValue<ColourOverride> newColour(COLOUROVERRIDE, ColourOverride{mode, 3, 16});
        ElementHandle copy;
        Status st = 9;
        ANN_edit_MirrorElement(1, kXAxis, dim, copy, st);
        ASSERT_EQ(st, 0);
        ASSERT_NE(copy.number, 0);
        EXPECT_EQ(word(copy, 4), 4);
        EXPECT_EQ(word(copy, 6), 2);
        EXPECT_EQ(word(copy, 7), 1);
        EXPECT_EQ(word(copy, 5), mode == 0 ? 9 : 3);
    }
}

TEST_F(MirrorAnnotations, ElementsNumberZeroAndCurveDimensionsAreLeftAlone) {
    ElementHandle result{1, 1};
    Status st = 9;
    ANN_edit_MirrorElement(0, kXAxis, ElementHandle{}, result, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(result.number, 0);
    std::uint16_t serial = 0;
    ElementHandle follows;
    ANN_dim_ResetState();
    MS_elem_StoreEmptyElement(3015, 12, 6, serial, follows, st);
    ASSERT_EQ(st, 0);
    const int before = live();
    for (std::int16_t copy : {0, 1}) {
        result = {1, 1};
        ANN_edit_MirrorElement(copy, kXAxis, follows, result, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(result.number, 0) << "copy " << copy << ": no copy is made";
    }
    EXPECT_EQ(live(), before);
}

TEST_F(MirrorAnnotations, ACopyClosesUpWhereACurvePieceHasNoCopy) {
    // An annotation of three members: a line, a curve piece, a line.
    const ElementHandle a = storeReals(2, 0, {0, 1, 1, 0, 2});
    const ElementHandle piece = storeReals(15, 2, {1, 0, 1, 1, 0, 0, 0, 0});
    const ElementHandle b = storeReals(2, 0, {0, 1, 3, 0, 2});
    std::uint16_t serial = 0;
    ElementHandle label;
    Status st = 9;
    MS_elem_StoreEmptyElement(3014, 0, 6, serial, label, st);
    ASSERT_EQ(st, 0);
    const ElementHandle list[4] = {a, piece, b, ElementHandle{}};
    MS_memb_SetMembers(label, 3, 0, list, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(members(label).size(), 3u);

    ElementHandle copy;
    ANN_edit_MirrorDimension(1, kXAxis, label, copy, st);
    ASSERT_EQ(st, 0);
    std::vector<Member> c = members(copy);
    ASSERT_EQ(c.size(), 2u) << "no member stands for the piece; the second line follows the first";
    expectNear(c[0].reals, {0, 1, -1, 0, 2}, "the first line's copy");
    expectNear(c[1].reals, {0, 1, -3, 0, 2}, "the second line's copy");

    // A piece that names its copy in word 11 gives that copy its place, and
    // forgets it.
    const ElementHandle pieceCopy = storeReals(15, 2, {1, 0, 1, 1, 0, 0, 0, 0});
    const std::uint16_t w = pieceCopy.number;
    MS_elem_WriteDataWords0(piece, 1, 11, &w);
    ANN_edit_MirrorDimension(1, kXAxis, label, copy, st);
    ASSERT_EQ(st, 0);
    c = members(copy);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].h.number, pieceCopy.number);
    std::uint16_t after = 9;
    MS_elem_ReadWords(piece, 1, 11, &after);
    EXPECT_EQ(after, 0);
}

// Labels: a leader label's text keeps reading left to right (its origin
// moves to the mirrored end of its baseline, one gap and a line spacing on);
// a span's points change places when the mirror turned it round.
TEST_F(MirrorAnnotations, LabelsKeepReadingLeftToRight) {
    constexpr float kYAxis[kMirrorAxisReals] = {0, 0, 0, 1, 1, static_cast<float>(std::numbers::pi / 2), 0};
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = dimtest::bits(1.5f), style[2] = dimtest::bits(0.5f), style[3] = dimtest::bits(3.0f);
    style[4] = dimtest::bits(2.0f);
    const auto* text = reinterpret_cast<const std::uint8_t*>("ABCD");

    float box[4] = {9, 9, 9, 9};
    const float origin[2] = {10, 1};
    EXPECT_EQ(ANN_note_TextBaseline(origin, style, 0, text, box), 0) << "an empty text has no baseline";
    EXPECT_EQ(box[0], 9);
    ASSERT_EQ(ANN_note_TextBaseline(origin, style, 4, text, box), 1);
    expectNear({box[0], box[1], box[2], box[3]}, {10, 1, 18, 1}, "four characters of pitch 2");

    std::int16_t ts[2] = {3018, 1};
    const float pts[6] = {0, 5, 8, 2, 10, 0};
    ElementHandle label;
    Status err = 9;
    MS_note_StoreLabel(0, ts, pts, style, 4, text, label, err);
    ASSERT_EQ(err, 0);
    ElementHandle result;
    Status st = 9;
    ANN_edit_MirrorElement(0, kYAxis, label, result, st);
    ASSERT_EQ(st, 0);
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t got[kNoteStyleValues] = {};
    std::int16_t n = 0;
    std::uint8_t chars[2 * kNoteMaxChars + 2] = {};
    MS_note_GetTextInfo(0, label, typesub, rec, got, n, chars, err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(rec[4], -18 + 0.5 + 3, 1e-4) << "the text starts at the far end of its mirrored run";
    EXPECT_NEAR(rec[5], 0, 1e-4);

    // A span label from (0, 0) to (30, 15), its text at (10, 5) on the
    // run: mirrored about the y axis the run turns round, so the mirrored
    // points 1 (0, 0) and 2 (-30, 15) change places and the text, mirrored to
    // (-10, 5), goes to the new point 1 less its offset from the mirrored
    // point 1. A run from right to left reads the right way once mirrored
    // and stays as it is.
    struct Case {
        const char* what;
        float points[6], want[6];
    } cases[] = {
        {"turned round", {0, 0, 30, 15, 10, 5}, {-30, 15, 0, 0, -20, 10}},
        {"a run from right to left", {30, 15, 0, 0, 10, 5}, {-30, 15, 0, 0, -10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t span[2] = {3018, 4};
        ElementHandle h;
        MS_note_StoreLabel(0, span, c.points, style, 4, text, h, err);
        ASSERT_EQ(err, 0);
        ANN_edit_MirrorElement(0, kYAxis, h, result, st);
        ASSERT_EQ(st, 0);
        MS_note_GetTextInfo(1, h, typesub, rec, got, n, chars, err);
        ASSERT_EQ(err, 0);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(rec[i], c.want[i], 1e-4) << "point real " << i;
    }
}

// Mirrored copies stay pending until the option commits them: hiding and
// showing them again works on exactly the pending elements.
TEST_F(MirrorAnnotations, PendingElementsHiddenAndShownAgain) {
    const ElementHandle kept = storeReals(2, 0, {0, 1, 0, 0, 1});
    MS_cont_CommitOrRollback(1);
    const ElementHandle a = storeReals(2, 0, {0, 1, 1, 0, 1});
    const ElementHandle b = storeReals(3, 0, {0, 0, 1, 0, 1});
    const auto visible = [](const ElementHandle& h) { return member_(h).attr[2]; };
    ANN_edit_ApplyToList(0);
    EXPECT_EQ(visible(a), 0);
    EXPECT_EQ(visible(b), 0);
    EXPECT_EQ(visible(kept), 1) << "a committed element stays shown";
    ANN_edit_ApplyToList(1);
    EXPECT_EQ(visible(a), 1);
    EXPECT_EQ(visible(b), 1);
}

// The program's own mirror, notes included: the whole dimension is mirrored.
class MirrorWholeDimension : public dimtest::DimTest {};

TEST_F(MirrorWholeDimension, TheNoteIsMirroredWithTheRest) {
    const ElementHandle dim = build(1, linear(5, 5));
    ElementHandle result;
    Status st = 9;
    ANN_edit_MirrorElement(0, kXAxis, dim, result, st);
    ASSERT_EQ(st, 0) << "every member, the note too";
    std::vector<Member> m = members(dim);
    ASSERT_EQ(m.size(), 5u);
    expectNear(ends(m[1].reals), {0, -5, 10, -5}, "the dimension line below the x axis");
    EXPECT_NEAR(m[4].reals[2], 5, 1e-4);
    EXPECT_NEAR(m[4].reals[3], -5, 1e-4) << "the text follows";
    EXPECT_EQ(noteText(m[4].h), "\xFF" "10.00\xFF");

    ElementHandle copy;
    ANN_edit_MirrorElement(1, kXAxis, dim, copy, st);
    ASSERT_EQ(st, 0);
    const std::vector<Member> c = members(copy);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_NE(c[4].h.number, m[4].h.number) << "the note is a copy";
    EXPECT_NEAR(c[4].reals[3], 5, 1e-4) << "back above";
    EXPECT_NEAR(members(dim)[4].reals[3], -5, 1e-4) << "the source's note stays";
}

// The editing transform that other commands apply to what they place: the
// x axis of a placement is the mirror line, whatever its sense and scale; a
// placement without a direction changes nothing.
TEST_F(MirrorAnnotations, TheEditingTransformMirrorsAboutAPlacementsXAxis) {
    const float kAlongX[5] = {3, 2, 1, 0, 1};     // the line y = 2
    const float kBackward[5] = {-7, 2, -1, 0, 2};  // the same line, the other sense, scale 2
    for (const float* placement : {kAlongX, kBackward}) {
        const ElementHandle dim = build(1, linear(5, 5));
        ElementHandle result;
        Status st = 9;
        ANN_edit_TransformDimension(0, placement, dim, result, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(result.number, dim.number);
        const std::vector<Member> m = members(dim);
        ASSERT_EQ(m.size(), 5u);
        expectNear(ends(m[1].reals), {0, -1, 10, -1}, "the dimension line, from y 5 to y -1");
        expectNear(ends(m[2].reals), {0, 4, 0, -2}, "the first extension line");
        EXPECT_NEAR(m[4].reals[3], -1, 1e-4) << "the text follows";
    }

    // A line: in place about the y axis (a placement turned to +y), then a
    // mirrored copy about y = 3 that leaves the source as it is.
    const ElementHandle line = storeReals(2, 0, {0, 1, 1, 1, 4});  // (1, 1) to (4, 1)
    const float kUp[5] = {0, 0, 0, 1, 1};
    ElementHandle result;
    Status st = 9;
    ANN_edit_TransformElement(0, kUp, line, result, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(result.number, line.number);
    std::vector<float> e = ends(member(line).reals);
    if (e[0] < e[2]) e = {e[2], e[3], e[0], e[1]};
    expectNear(e, {-1, 1, -4, 1}, "x turned over");
    const float kAbove[5] = {0, 3, 1, 0, 1};
    ElementHandle copy;
    ANN_edit_TransformElement(1, kAbove, line, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, 0);
    ASSERT_NE(copy.number, line.number);
    e = ends(member(copy).reals);
    if (e[0] < e[2]) e = {e[2], e[3], e[0], e[1]};
    expectNear(e, {-1, 5, -4, 5}, "the copy above y = 3");
    e = ends(member(line).reals);
    if (e[0] < e[2]) e = {e[2], e[3], e[0], e[1]};
    expectNear(e, {-1, 1, -4, 1}, "the source stays");

    // No direction: nothing is mirrored.
    const std::vector<float> before = member(line).reals;
    const float kNone[5] = {1, 1, 0, 0, 1};
    ANN_edit_TransformElement(0, kNone, line, result, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(member(line).reals, before);
    const ElementHandle dim = build(1, linear(5, 5));
    const std::vector<float> dimLine = members(dim)[1].reals;
    ANN_edit_TransformDimension(0, kNone, dim, result, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(members(dim)[1].reals, dimLine);
}

}  // namespace
