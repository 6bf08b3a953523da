// The dimensions with part records as the writer lays them out, each
// exported alone at release 2110: the reversed main line of subtype 11, the
// main part's range and codes from the auxiliary line, the legs of an
// angular dimension, the text on an extension line and the extra record of
// a reference line. Expected words from the record layout: host reals 1.0 =
// 41100000, 10 = 41A00000, 40 = 42280000, 12 = 41C00000.
#include "tests/hostx/writers.h"

#include <numbers>

namespace {

using namespace writers;

constexpr std::uint32_t kOne = 0x41100000u, kMinusOne = 0xC1100000u, kTen = 0x41A00000u, kMinusTen = 0xC1A00000u,
                        kForty = 0x42280000u, kMinusForty = 0xC2280000u, kTwelve = 0x41C00000u;

class DimensionParts : public Writers {
protected:
    // A dimension of type and subtype with its value record {value, second,
    // point x, y, distance}.
    ElementHandle dimensionWith(std::int16_t type, std::int16_t sub, const std::vector<ElementHandle>& members,
                                std::vector<float> values) {
        ElementHandle dim{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(type, sub, 5, serial, dim, err);
        EXPECT_EQ(err, 0);
        values.resize(5, 0.0f);
        std::uint32_t v[5];
        for (int i = 0; i < 5; ++i) v[i] = bits(values[static_cast<std::size_t>(i)]);
        MS_ann_StoreValueMember(dim, 5, 0, v, err);
        EXPECT_EQ(err, 0);
        MS_memb_SetMembers(dim, static_cast<int>(members.size()), 1, members.data(), err);
        EXPECT_EQ(err, 0);
        return dim;
    }
    // The dimension's part records (the head first), exported at 2110.
    std::vector<rt::Record> parts() {
        const auto rs = dimensionRecords(exported(2110));
        EXPECT_FALSE(rs.empty());
        return rs;
    }
    static int code(const rt::Record& r) { return static_cast<int>((r.words[0] >> 16) & 0x7F); }
    static bool changed(const rt::Record& r) { return (r.words[0] >> 31) != 0; }
    std::vector<float> payload(const ElementHandle& h, int n) { return HX_exp_ReadReals(h, n); }
};

// Subtype 11: the main line is written reversed ({-nx, -ny, -c, -t1, -t0})
// with its terminators exchanged (start 1, end 2 become 2, 1); the drawing
// keeps the line as it was.
TEST_F(DimensionParts, Subtype11WritesTheMainLineReversed) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    attributes(d, 6, 1);
    attributes(d, 7, 2);
    dimensionWith(3016, 11, {d, note(18, 10, "40")}, {40});
    const auto rs = parts();
    ASSERT_GE(rs.size(), 2u) << rt::dump(rs);
    const rt::Record& main = rs[1];
    EXPECT_EQ(main.kind(), 2);
    EXPECT_EQ(code(main), 10);
    const std::vector<std::uint32_t> want = {0, kMinusOne, kMinusTen, kMinusForty, 0, 0x02010000u};
    EXPECT_EQ(std::vector<std::uint32_t>(main.words.begin() + 1, main.words.begin() + 7), want) << words(main);
    EXPECT_EQ(payload(d, 5), (std::vector<float>{0, 1, 10, 0, 40}));
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(d, rec, len);
    EXPECT_EQ(rec[6], 1);
    EXPECT_EQ(rec[7], 2);
}

// Type 3016 subtype 1 with an auxiliary line (2/6) beside the dimension
// line: the main part runs over both ranges (-5 to 45) and takes the
// auxiliary line's codes at the ends it gave (2 and 10, drawn outside: 130
// and 138). On one line with it, the main line keeps its range and its own
// start code 1; its end code 0 becomes the auxiliary start code less one.
TEST_F(DimensionParts, TheAuxiliaryLineSettlesTheMainRangeAndCodes) {
    struct Case {
        std::vector<float> aux;
        std::vector<std::uint32_t> want;
    };
    const Case cases[] = {
        {{0, 1, 12, -5, 45}, {0, kOne, kTen, 0xC1500000u, 0x422D0000u, 0x828A0000u}},
        {{0, 1, 10, 20, 40}, {0, kOne, kTen, 0, 0x42140000u, 0x01010000u}},
    };
    for (const Case& c : cases) {
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 20});
        attributes(d, 6, 1);
        const ElementHandle x = store(2, 6, 0, c.aux);
        attributes(x, 6, 2);
        attributes(x, 7, 10);
        dimensionWith(3016, 1, {d, x, note(18, 12, "40")}, {40});
        const auto rs = parts();
        ASSERT_GE(rs.size(), 2u) << rt::dump(rs);
        EXPECT_EQ(std::vector<std::uint32_t>(rs[1].words.begin() + 1, rs[1].words.begin() + 7), c.want) << words(rs[1]);
    }
}

// An angular dimension (3016 subtype 7) of an arc of radius 10 from 0 to
// 90 degrees without extension lines: two hidden legs from the centre
// through the arc's ends are written (part code 20, changed bit clear) and
// are gone from the drawing afterwards. The main part is the arc (kind 3)
// with its text at a quarter turn.
TEST_F(DimensionParts, AnAngularDimensionWritesItsLegs) {
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    const ElementHandle arc = store(3, 1, 0, {0, 0, 10, 0, quarter});
    dimensionWith(3016, 7, {arc, note(5, 5, "90")}, {quarter});
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    const auto rs = parts();
    ASSERT_EQ(rs.size(), 5u) << rt::dump(rs);  // head, arc, two legs, end record
    EXPECT_EQ(code(rs[4]), 60);
    EXPECT_EQ(rs[1].kind(), 3);
    EXPECT_NEAR(rt::hostValue(rs[1].words[9]), quarter, 1e-6) << "the text's place on the arc";
    const std::vector<std::vector<std::uint32_t>> legs = {{0, kOne, 0, 0, kTen}, {kMinusOne, 0, 0, 0, kTen}};
    for (int k = 0; k < 2; ++k) {
        const rt::Record& leg = rs[2 + static_cast<std::size_t>(k)];
        EXPECT_EQ(leg.kind(), 2);
        EXPECT_EQ(code(leg), 20);
        EXPECT_FALSE(changed(leg));
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(rt::closeReals(leg.words[1 + static_cast<std::size_t>(i)], legs[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)], 1e-6))
                << k << " " << i << words(leg);
    }
    for (std::uint16_t n = 1; n < limit + 4; ++n) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType({static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n}, t, s, f, l);
        EXPECT_FALSE(t == 2 && (s == 2 || s == 3)) << "a leg stayed in the drawing";
    }
}

// A leg that runs from the arc's end towards the centre is turned in the
// drawing ({0, -1, 0, -10, 0} becomes {0, 1, 0, 0, 10}) and written so.
TEST_F(DimensionParts, AnAngularLegRunningInwardsIsOriented) {
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    const ElementHandle arc = store(3, 1, 0, {0, 0, 10, 0, quarter});
    const ElementHandle leg = store(2, 2, 0, {0, -1, 0, -10, 0});
    dimensionWith(3016, 7, {arc, leg, note(5, 5, "90")}, {quarter});
    const auto rs = parts();
    ASSERT_EQ(rs.size(), 5u) << rt::dump(rs);
    EXPECT_EQ(std::vector<std::uint32_t>(rs[2].words.begin() + 1, rs[2].words.begin() + 6),
              (std::vector<std::uint32_t>{0, kOne, 0, 0, kTen}))
        << words(rs[2]);
    EXPECT_TRUE(changed(rs[2]));
    EXPECT_EQ(payload(leg, 5), (std::vector<float>{0, 1, 0, 0, 10}));
}

// Type 3015 subtype 9 without a leader line: the main part has no text (six
// payload words); the first extension line carries it, its style word's
// angle 1800 as the line runs against the text (text at 90 degrees, the
// line downwards), the text's parameter -10 along it, the record's length
// grown by the text block.
TEST_F(DimensionParts, TheTextOfSubtype9GoesWithItsExtensionLine) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    const ElementHandle e1 = store(2, 2, 0, {1, 0, 0, -10, 0});
    dimensionWith(3015, 9, {d, e1, note(18, 10, "40", 2.0f, false, 900)}, {40});
    const auto rs = parts();
    ASSERT_GE(rs.size(), 3u) << rt::dump(rs);
    EXPECT_EQ(rs[1].words.size(), 7u) << "the main part: header and six words";
    const rt::Record& ext = rs[2];
    EXPECT_EQ(code(ext), 20);
    ASSERT_EQ(ext.words.size(), 7u + 4u + 1u) << words(ext);
    EXPECT_EQ(ext.words[0] & 0xFFFF, 12u);
    EXPECT_EQ(rt::hostValue(ext.words[7]), 2.0f) << "text height";
    EXPECT_EQ(ext.words[8] >> 16, 1800u);
    EXPECT_EQ(rt::hostValue(ext.words[9]), -10.0f);
}

// Type 3020 subtype 25 with a reference line and no auxiliary line: the
// extra record (part code 40) holds the dimension line, the codes {1, 0, 4}
// and the parameter 25 of the value record's point; the main part (code
// 50) then runs on the reference line with its codes 3 and 4.
TEST_F(DimensionParts, AReferenceLineWritesTheExtraRecord) {
    const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
    attributes(d, 6, 1);
    attributes(d, 7, 1);
    const ElementHandle ref = store(2, 12, 0, {0, 1, 12, 0, 40});
    attributes(ref, 6, 3);
    attributes(ref, 7, 4);
    dimensionWith(3020, 25, {d, ref, note(18, 12, "40")}, {40, 0, 25, 10, 5});
    const auto rs = parts();
    ASSERT_GE(rs.size(), 3u) << rt::dump(rs);
    EXPECT_EQ(rs[1].kind(), 2);
    EXPECT_EQ(code(rs[1]), 40);
    EXPECT_EQ(rs[1].words, (std::vector<std::uint32_t>{rs[1].words[0], 0, kOne, kTen, 0, kForty, 0x01000400u, 0x42190000u}));
    EXPECT_EQ(code(rs[2]), 50);
    EXPECT_EQ(std::vector<std::uint32_t>(rs[2].words.begin() + 1, rs[2].words.begin() + 7),
              (std::vector<std::uint32_t>{0, kOne, kTwelve, 0, kForty, 0x03040000u}));
}

// The extra record of types 3020 with a reference line, by subtype: its
// part code, its seven values (B5 the terminator word {start, middle, end,
// 0}) from the main line M {0, 1, 10, 0, 40} (codes 1 and 2), the auxiliary
// line X (codes 5 and 6) and the value record's point P and distance e.
TEST_F(DimensionParts, ExtraRecordsOfReferenceLines) {
    struct Case {
        const char* what;
        std::int16_t sub;
        std::vector<float> x;   // the auxiliary line, none when empty
        float px, e;
        int code;
        std::vector<std::uint32_t> values;   // after the header: B0..B6, B5 the codes
    };
    auto h = [](float f) { return host(f); };
    const std::vector<Case> cases = {
        // 25 with X: B3 = t_P = 25; X.t1 meets a = t_P + e = 35: end code 6, B6 = 35.
        {"25 with X", 25, {0, 1, 10, 20, 35}, 25, 10, 40, {0, h(1), h(10), h(25), h(40), 0x04000600u, h(35)}},
        // 26 without X: B3 = 0, B6 = 40; B3 at M.t0: the codes K, 0, 4.
        {"26 without X", 26, {}, 20, 20, 40, {0, h(1), h(10), 0, h(40), 0x01000400u, h(40)}},
        // 26 without X, B6 at M.t1: B3 and B6 exchanged, start L, B4 = M.t0, all turned (M.t0 < B6).
        {"26 without X, turned", 26, {}, 30, 10, 40, {0, h(-1), h(-10), h(-40), 0, 0x02000400u, h(-20)}},
        // 26 with X: the codes N, 0, M'; B3 at M.t0 gives B4 = M.t1.
        {"26 with X", 26, {0, 1, 10, 20, 45}, 20, 20, 40, {0, h(1), h(10), 0, h(40), 0x05000600u, h(40)}},
        // 27: M's five values and the codes K, 0, 0.
        {"27", 27, {}, 20, 20, 40, {0, h(1), h(10), 0, h(40), 0x01000000u}},
        // 28 (any other): X.t0 at M.t0, X beyond M: {M.t1, X.t1, X.t0}, part code 15;
        // start L (2 outside: 130), middle 4, end K.
        {"28 joined", 28, {0, 1, 10, 0, 55}, 20, 20, 15, {0, h(1), h(10), h(40), h(55), 0x82040100u, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshModel();
        DSP_colour_SaveDrawingColours();
        const ElementHandle d = store(2, 1, 0, {0, 1, 10, 0, 40});
        attributes(d, 6, 1);
        attributes(d, 7, 2);
        const ElementHandle ref = store(2, 12, 0, {0, 1, 12, 0, 40});
        attributes(ref, 6, 3);
        attributes(ref, 7, 4);
        std::vector<ElementHandle> members = {d, ref, note(18, 12, "40")};
        if (!c.x.empty()) {
            const ElementHandle x = store(2, 6, 0, c.x);
            attributes(x, 6, 5);
            attributes(x, 7, 6);
            members.push_back(x);
        }
        dimensionWith(3020, c.sub, members, {40, 0, c.px, 10, c.e});
        // Subtypes 28 to 30 have no host form: written all the same, the
        // drawing's status 1.
        EXPECT_EQ(exportTo("w.xfr", 2110), c.sub == 28 ? 1 : 0);
        const auto rs = dimensionRecords(rt::records(body("w.xfr")));
        ASSERT_GE(rs.size(), 3u) << rt::dump(rs);
        EXPECT_EQ(code(rs[1]), c.code);
        EXPECT_EQ(std::vector<std::uint32_t>(rs[1].words.begin() + 1, rs[1].words.end()), c.values) << words(rs[1]);
        EXPECT_EQ(code(rs[2]), 50);
    }
}

}  // namespace
