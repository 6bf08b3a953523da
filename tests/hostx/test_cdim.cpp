// Compact dimensions (kind 13) as the writer lays them out at release 1920,
// subtype by subtype: every value of the class against the geometry built
// here, the value text with its flag and count bytes, the text point moved
// by the count.
#include "tests/hostx/writers.h"

#include <cmath>
#include <numbers>

namespace {

using namespace writers;

class Compact : public Writers {
protected:
    // A dimension of type 3016 with its value record {value, 0, range, shift}.
    ElementHandle dim(std::int16_t sub, float value, const std::vector<ElementHandle>& members, float r0 = 0,
                      float r1 = 0, std::uint32_t shift = 0) {
        ElementHandle d{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(3016, sub, 5, serial, d, err);
        EXPECT_EQ(err, 0);
        const std::uint32_t v[5] = {bits(value), 0, r0 == 0 && r1 == 0 ? 0 : bits(r0), r0 == 0 && r1 == 0 ? 0 : bits(r1),
                                    shift};
        MS_ann_StoreValueMember(d, 5, 0, v, err);
        EXPECT_EQ(err, 0);
        MS_memb_SetMembers(d, static_cast<int>(members.size()), 1, members.data(), err);
        EXPECT_EQ(err, 0);
        return d;
    }
    // The compact record of the drawing exported at 1920: its class and words.
    rt::Record compact() {
        const auto rs = exported(1920);
        const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 13; });
        EXPECT_EQ(c.size(), 1u) << rt::dump(rs);
        return c.empty() ? rt::Record{} : *c[0];
    }
    static void values(const rt::Record& r, const std::vector<float>& want, double tolerance = 1e-5) {
        ASSERT_GE(r.words.size(), 1 + want.size()) << words(r);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(HX_real_FromHost(r.words[1 + i]), want[i], tolerance) << i << words(r);
    }
};

// Linear (1, 2, 3) and ordinate (9, 10): {nx, ny of the dimension line, the start points of both
// extension lines, the text point}; the text "40", flag 0, count 0.
TEST_F(Compact, LinearDimensionsBySubtype) {
    for (std::int16_t sub : {1, 2, 3, 9, 10}) {
        SCOPED_TRACE(sub);
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});   // y = 10 from x 0 to 40
        const ElementHandle e1 = store(2, 2, 0, {-1, 0, -3, 1, 10});  // x = 3 from y 1
        const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 2, 10});  // x = 40 from y 2
        dim(sub, 40, {d, e1, e2, note(18, 12, "40")});
        const rt::Record r = compact();
        EXPECT_EQ(r.cls(), 0);
        ASSERT_EQ(r.words.size(), 1u + 8u + 1u) << words(r);
        if (sub >= 9) values(r, {3, 1, 3, 1, -1, 0, 18, 12});   // the first start twice, (-ny, nx)
        else values(r, {0, 1, 3, 1, 40, 2, 18, 12});
        EXPECT_EQ(r.words[9], 0xF4F00000u);
    }
}

// Aligned (4): the measured points from the ends of the dimension line, the
// end nearer the text point first; the range of the value record (5 to 35)
// taken into the line first. With an auxiliary line whose start code and
// the line's are both arrows, the auxiliary line measures.
TEST_F(Compact, AlignedDimensionsMeasureTheirLineOrTheAuxiliaryLine) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    dim(4, 30, {d, note(33, 12, "30")}, 5, 35);
    rt::Record r = compact();
    EXPECT_EQ(r.cls(), 1);
    ASSERT_EQ(r.words.size(), 1u + 6u + 1u) << words(r);
    values(r, {35, 10, 5, 10, 33, 12});
    EXPECT_EQ(r.words[7], 0xF3F00000u);

    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle line = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle aux = store(2, 6, 0, {0, 1, 20, 2, 38});   // y = 20 from x 2 to 38
    attributes(line, 6, 1);
    attributes(aux, 6, 11);
    dim(4, 36, {line, aux, note(3, 12, "36")});
    r = compact();
    values(r, {2, 20, 38, 20, 3, 12});
    // Without arrows at both the dimension line measures.
    attributes(aux, 6, 3);
    r = compact();
    values(r, {0, 10, 40, 10, 3, 12});
}

// Radius (5): the centre-side end, t1 - t0, the text point; diameter (6):
// the midpoint of the ends and half the length.
TEST_F(Compact, RadiusAndDiameter) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 3, 1, 6});   // y = 3 from x 1 to 6
    dim(5, 5, {d, note(8, 4, "R5")});
    rt::Record r = compact();
    EXPECT_EQ(r.cls(), 3);
    values(r, {1, 3, 5, 8, 4});
    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle e = store(2, 1, 0, {1, 0, 2, -10, 10});   // x = 2 from y 10 down to -10
    dim(6, 20, {e, note(3, 12, "20")});
    r = compact();
    EXPECT_EQ(r.cls(), 4);
    values(r, {2, 0, 10, 3, 12});
    ASSERT_EQ(r.words.size(), 1u + 5u + 1u);
    EXPECT_EQ(r.words[6], 0xF2F00000u);
}

// Angular (7): the legs' directions (-sin, cos) at the arc's ends, its
// centre, the text point, the radius and the measured value; class 5 (8):
// the normals, negated when the first extension line starts beyond the
// radius, the span and, after the text, that distance.
TEST_F(Compact, AngularDimensions) {
    const float half = static_cast<float>(std::numbers::pi / 2);
    const ElementHandle a = store(3, 1, 0, {1, 2, 10, 0, half});
    dim(7, half, {a, note(9, 9, "90")});
    rt::Record r = compact();
    EXPECT_EQ(r.cls(), 2);
    values(r, {0, 1, -1, 0, 1, 2, 9, 9, 10, half});

    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle b = store(3, 1, 0, {1, 2, 10, half, 0});   // from a quarter turn back to 0: span 3/4 turn
    const ElementHandle e1 = store(2, 2, 0, {0, 1, 2, 13, 20});     // y = 2 from x 13: 12 from the centre
    dim(8, half, {b, e1, note(9, 9, "90")});
    r = compact();
    EXPECT_EQ(r.cls(), 5);
    values(r, {1, 0, 0, -1, 1, 2, 9, 9, 10, 3 * half}, 1e-5);
    ASSERT_EQ(r.words.size(), 1u + 10u + 1u + 1u) << words(r);
    EXPECT_NEAR(HX_real_FromHost(r.words.back()), 12, 1e-5);
    // Starting inside the radius the normals stay.
    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle c = store(3, 1, 0, {1, 2, 10, half, 0});
    dim(8, half, {c, store(2, 2, 0, {0, 1, 2, 4, 20}), note(9, 9, "90")});
    r = compact();
    values(r, {-1, 0, 0, 1, 1, 2, 9, 9, 10, 3 * half}, 1e-5);
    EXPECT_NEAR(HX_real_FromHost(r.words.back()), 3, 1e-5);
}

// Hidden extension lines and the count byte: the flag bits 0 and 1, the
// count from the value record, and the text point moved left by the count
// times the text width (1.5).
TEST_F(Compact, FlagsCountAndTheShiftedTextPoint) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle e1 = store(2, 2, 0, {-1, 0, 0, 0, 10}, 127);
    const ElementHandle e2 = store(2, 3, 0, {-1, 0, -40, 0, 10}, 127);
    dim(2, 40, {d, e1, e2, note(18, 12, "40")}, 0, 0, 2);
    const rt::Record r = compact();
    values(r, {0, 1, 0, 0, 40, 0, 15, 12});
    EXPECT_EQ(r.words[9], 0xF4F00302u);
    // Fewer than two members: nothing.
    freshModel();
    DSP_colour_SaveDrawingColours();
    const ElementHandle lone = dim(2, 40, {});
    std::int32_t next = 0;
    EXPECT_EQ(writeAlone(lone, 1920, 1000, next), kHxNoLength);
    EXPECT_EQ(next, kHxRecordsStart);
}

// The value text for the host: marks translated, the flag and count bytes
// after it; host code through the shipped tables (digits F0-F9, '.' 4B,
// ',' 6B, blank 40).
TEST_F(Compact, ValueTexts) {
    const std::uint8_t marker = static_cast<std::uint8_t>(HX_code_ToHostByte(255));
    struct Case {
        const char* what;
        std::int16_t sub;
        int release;
        std::string text;
        bool negative;
        int n;                             // the words of the text up to the count byte
        std::vector<std::uint8_t> bytes;   // the text, flag and count bytes, then host blanks
    };
    const Case cases[] = {
        {"plain", 2, 1920, "12.5  ", false, 2, {0xF1, 0xF2, 0x4B, 0xF5, 0x00, 0x00, 0x40, 0x40}},
        {"degrees and minutes", 7, 1920, "45!30'", false, 2, {0xF4, 0xF5, 0x6B, 0x40, 0xF3, 0xF0, 0x00, 0x00}},
        {"and seconds", 7, 1920, "45!30'15\"", false, 3,
         {0xF4, 0xF5, 0x6B, 0x40, 0xF3, 0xF0, 0x6B, 0x40, 0xF1, 0xF5, 0x00, 0x00}},
        {"degrees negative: no blanks", 7, 1920, "45!30'", true, 2, {0xF4, 0xF5, 0x6B, 0xF3, 0xF0, 0x10, 0x00, 0x40}},
        {"a marker before a digit below 2100", 2, 1920, std::string("40\xFF" "0.1", 6), false, 2,
         {0xF4, 0xF0, 0x00, 0xF0, 0x4B, 0xF1, 0x00, 0x00}},
        {"a marker before a sign below 2100", 2, 1920, std::string("40\xFF+1", 5), false, 2,
         {0xF4, 0xF0, 0x4E, 0xF1, 0x00, 0x00, 0x40, 0x40}},
        {"the marker itself from 2100", 2, 2110, std::string("40\xFF+1", 5), false, 2,
         {0xF4, 0xF0, marker, 0x4E, 0xF1, 0x00, 0x00, 0x40}},
        {"a negative value's markers are blanks", 2, 2110, std::string("40\xFF+1", 5), true, 2,
         {0xF4, 0xF0, 0x40, 0x4E, 0xF1, 0x10, 0x00, 0x40}},
        {"no marker in angles", 7, 2110, std::string("45!\xFF" "1", 5), false, 2, {0xF4, 0xF5, 0x6B, 0x40, 0xF1, 0x00, 0x00, 0x40}},
        {"zero characters are dropped", 2, 1920, std::string("4\0" "0", 3), false, 1, {0xF4, 0xF0, 0x00, 0x00, 0x40, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostReleaseLevel = static_cast<std::int16_t>(c.release);
        std::uint32_t w[30];
        int n = -1;
        HX_exp_CompactValueText(c.sub, reinterpret_cast<const std::uint8_t*>(c.text.data()), static_cast<int>(c.text.size()),
                                false, false, false, c.negative, 0, w, n);
        // n covers the text and the bytes up to the count byte.
        EXPECT_EQ(n, c.n);
        std::vector<std::uint8_t> got;
        for (int i = 0; i < 30; ++i)
            for (int b = 0; b < 4; ++b) got.push_back(static_cast<std::uint8_t>(w[i] >> (24 - 8 * b)));
        std::vector<std::uint8_t> want = c.bytes;
        want.resize(120, 0x40);
        EXPECT_EQ(got, want);
    }
    // A double-byte text: the pad {20, 0} before the flag and count bytes.
    HostReleaseLevel = 1920;
    const std::uint8_t wide[4] = {'4', 0, '0', 0};
    std::uint32_t w[30];
    int n = 0;
    HX_exp_CompactValueText(2, wide, 2, true, true, false, false, 7, w, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(w[0], 0xF4F02000u);
    EXPECT_EQ(w[1], 0x01074040u);
    EXPECT_EQ(w[2], 0x40404040u);
    EXPECT_EQ(HX_exp_MakeChar(0, true), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(HX_exp_MakeChar(255, false), (std::vector<std::uint8_t>{255}));
}

}  // namespace
