// Round trips by element kind: a drawing of one kind exported, imported
// into an empty model and compared with the original element by element,
// every field (tests/hostx/snapshot.h), reals within 1e-5 of their size.
// What the host records do not carry is named in the case that meets it.
#include "tests/hostx/writers.h"
#include "tests/hostx/snapshot.h"

#include <numbers>

#include "commands/construct/geom.h"
#include "store/curve.h"
#include "store/size.h"

namespace {

using namespace writers;

class Kinds : public Writers {
protected:
    // The drawing as built, exported at the release and imported into an
    // empty model: the differences between the two.
    std::vector<std::string> roundTrip(int release, double tolerance = 1e-5) {
        auto before = snap::drawing();
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(exportTo("k.xfr", release), 0);
        freshModel();
        EXPECT_LE(importFrom("k.xfr"), 1);
        auto after = snap::drawing();
        // What the host records do not carry (snap::normalizeHostForm).
        for (auto* v : {&before, &after})
            for (snap::Element& e : *v) snap::normalizeHostForm(e);
        return snap::compare(before, after, tolerance);
    }
    ElementHandle curve(std::int16_t sub, std::int16_t style, std::vector<float> payload) {
        return store(15, sub, style, std::move(payload));
    }
    // A linear dimension as the annotation commands make one: its line at
    // y = 10 from x 0 to 40 (style 1, terminators 1 at both ends), two
    // extension lines with the gap code 5 at their start, the value note of
    // mode 3 on the line and the value record {value, 0}.
    ElementHandle drafted(std::int16_t type, std::int16_t sub, float value) {
        const ElementHandle d = store(2, 1, 1, {0, 1, 10, 0, 40});
        attributes(d, 6, 1);
        attributes(d, 7, 1);
        const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10});
        const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10});
        attributes(e1, 6, 5);
        attributes(e2, 6, 5);
        const std::int16_t keep = NoteSubtypeWord;
        NoteSubtypeWord = 3;
        const ElementHandle n = note(18, 10, "40");
        NoteSubtypeWord = keep;
        ElementHandle dim{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(type, sub, 5, serial, dim, err);
        const std::uint32_t v[2] = {bits(value), 0};
        MS_ann_StoreValueMember(dim, 2, 0, v, err);
        const ElementHandle members[4] = {d, e1, e2, n};
        MS_memb_SetMembers(dim, 4, 1, members, err);
        EXPECT_EQ(err, 0);
        return dim;
    }
};

// Segmented curves (two smooth segments; one with weights keyed 1501) and a
// curve through points.
TEST_F(Kinds, Curves) {
    for (int release : {1920, 2110}) {
        SCOPED_TRACE(release);
        freshModel();
        DSP_colour_SaveDrawingColours();
        // Segments {point, start tangent, ratios 1 0 1 0, end tangent}, the
        // final point, the part list 0.
        curve(0, 0, {1, 0, 2, 1, 0, 0, 4, 0, 1, 0, 1, 0, 4, 0, 4, 0, 4, 0, 1, 0, 1, 0, 4, 4, 8, 4, 0});
        const ElementHandle keyed = curve(0, 2, {1, 0.25f, 1, 0.75f, 0, 0, 3, 3, 1, 0, 1, 0, 3, -3, 6, 0, 0});
        const std::uint32_t w[3] = {bits(2.0f), bits(7.0f), bits(9.0f)};
        ASSERT_EQ(MS_elem_SetSecondaryEntry(keyed, 0, 1501, 3, w), 0);
        curve(3, 1, {3, 1, 2, 3, 0, 0, 1, 1, 2, 0});
        const auto d = roundTrip(release);
        EXPECT_TRUE(d.empty()) << snap::lines(d);
    }
}

// A conic arc: its axes are found again by a search on the stored curve
// (within 1e-3).
TEST_F(Kinds, ConicArcs) {
    const float ellipse[8] = {40, 40, 6, 0, 0, 3, 0, 3.0f};
    ElementHandle conic{};
    Status err = 0;
    CON_geom_StoreCurve(ellipse, conic, err);
    ASSERT_EQ(err, 0);
    const auto d = roundTrip(2110, 1e-3);
    EXPECT_TRUE(d.empty()) << snap::lines(d);
}

// Linear dimensions with part records (release 2110) of the types whose
// dimension line carries its text as it is: 3015, 3019 and 3021. (Types
// 3016 and 3020 take the text's box out of the line on import, splitting
// it: tests/hostx/test_impdim.cpp.)
TEST_F(Kinds, DimensionsWithPartRecords) {
    struct Case {
        std::int16_t type, sub;
    };
    const Case cases[] = {{3015, 1}, {3015, 2}, {3015, 3}, {3015, 4}, {3019, 1}, {3019, 2}, {3021, 1}, {3021, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        freshModel();
        DSP_colour_SaveDrawingColours();
        drafted(c.type, c.sub, 40.0f);
        const auto d = roundTrip(2110);
        EXPECT_TRUE(d.empty()) << snap::lines(d);
    }
}

// A linear dimension of type 3016 in the compact form (release 1920): the
// import builds the dimension from the record (its line in two halves
// around the text, the extension lines run on); that dimension exported and
// imported again comes back as it is.
TEST_F(Kinds, CompactDimensions) {
    for (std::int16_t sub : {1, 4, 5, 6}) {
        SCOPED_TRACE(sub);
        freshModel();
        DSP_colour_SaveDrawingColours();
        if (sub <= 4) {
            drafted(3016, sub, 40.0f);
        } else {
            // A radius from the centre (0, 0), a diameter across, the text
            // beyond the line's end on its side.
            const ElementHandle d = store(2, 1, 1, sub == 5 ? std::vector<float>{0, 1, 0, 0, 10}
                                                            : std::vector<float>{0, 1, 0, -10, 10});
            attributes(d, 7, 1);
            const std::int16_t keep = NoteSubtypeWord;
            NoteSubtypeWord = 3;
            const ElementHandle n = note(15, 0, sub == 5 ? "R10" : "20");
            NoteSubtypeWord = keep;
            dimension(3016, sub, sub == 5 ? 10.0f : 20.0f, {d, n});
        }
        ASSERT_EQ(exportTo("c.xfr", 1920), 0);
        freshModel();
        ASSERT_LE(importFrom("c.xfr"), 1);
        const auto built = snap::drawing();
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0].type, 3016);
        EXPECT_EQ(built[0].subtype, sub);
        const auto d = roundTrip(1920);
        EXPECT_TRUE(d.empty()) << snap::lines(d);
    }
}

// An area fill of a boundary with a hole, hatched, and a solid fill.
TEST_F(Kinds, FillsWithHoles) {
    ElementHandle pattern{};
    Status err = 0;
    MS_hatch_StoreBuiltinPattern(1, pattern, err);
    MS_hatch_RegisterPattern(1, pattern, err);
    FILLSETTINGS.angle = 0.5f;
    FILLSETTINGS.scaleX = 2.0f;
    const float outer[8] = {0, 0, 10, 0, 10, 10, 0, 10}, inner[8] = {2, 2, 8, 2, 8, 8, 2, 8};
    ElementHandle fill{};
    MS_hatch_AddBoundaryLoop(1, 4, 1, outer, fill, err);
    MS_hatch_AddBoundaryLoop(2, 4, 1, inner, fill, err);
    ASSERT_EQ(err, 0);
    const auto d = roundTrip(2110);
    EXPECT_TRUE(d.empty()) << snap::lines(d);
}

// Labels: a leader, a circle, a box and a span.
TEST_F(Kinds, Labels) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[0] = style[4] = bits(2.0f);
    style[1] = bits(1.5f), style[2] = bits(0.5f), style[3] = bits(3.0f);
    auto label = [&](std::int16_t sub, std::vector<float> pts, const char* text) {
        std::int16_t ts[2] = {3018, sub};
        pts.resize(6, 0.0f);
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreLabel(0, ts, pts.data(), style, static_cast<int>(std::strlen(text)),
                           reinterpret_cast<const std::uint8_t*>(text), h, err);
        EXPECT_EQ(err, 0) << sub;
    };
    label(1, {100, 0, 110, 5, 112, 5}, "LEAD");
    label(2, {140, 40, 4}, "C");
    label(3, {120, 20}, "BOX");
    label(4, {100, -20, 130, -20, 115, -20}, "SPAN");
    const auto d = roundTrip(2110);
    EXPECT_TRUE(d.empty()) << snap::lines(d);
}

}  // namespace
