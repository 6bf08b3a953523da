// The import of dimensions with part records, from records laid out here by
// hand: the terminator codes of a release-110 file and of the present
// release, texts on the dimension lines of types 3016 and 3020, the form
// that names no dimension of its own, and the attribute record of a
// free-form circle.
#include "tests/hostx/edges.h"

#include <array>
#include <string>

#include "hostx/geom.h"
#include "hostx/imp.h"
#include "store/memb.h"

namespace {

using namespace edges;

using Line = std::array<double, 5>;

// A text in host code, four characters to a word, padded with host blanks.
std::vector<std::uint32_t> hostText(const std::string& text) {
    std::vector<std::uint8_t> out(text.size() + 4, kHostBlank);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    HX_code_ConvertText(1, 0, 1920, static_cast<std::int32_t>(text.size()),
                        reinterpret_cast<const std::uint8_t*>(text.data()), n, out.data(),
                        static_cast<std::int32_t>(out.size()), wide);
    std::vector<std::uint32_t> w;
    for (std::int32_t i = 0; i < n; i += 4)
        w.push_back(std::uint32_t{out[static_cast<std::size_t>(i)]} << 24 |
                    std::uint32_t{out[static_cast<std::size_t>(i) + 1]} << 16 |
                    std::uint32_t{out[static_cast<std::size_t>(i) + 2]} << 8 | out[static_cast<std::size_t>(i) + 3]);
    return w;
}

// A part record of part code `code`: kind 2 (kind 3 for an arc), class 1,
// the changed bit set, the five values, the terminator word {start, end,
// byte 2, 0}, then the extra words.
std::vector<std::uint32_t> part(int code, const Line& v, int start, int end, const std::vector<std::uint32_t>& extra = {},
                                int kind = 2) {
    std::vector<std::uint32_t> w = {header(1, kind, 7 + static_cast<int>(extra.size()), code, 1)};
    for (double x : v) w.push_back(host(x));
    w.push_back(static_cast<std::uint32_t>(start) << 24 | static_cast<std::uint32_t>(end) << 16);
    w.insert(w.end(), extra.begin(), extra.end());
    return w;
}

// The text block of a main part: height 2.5, style word 0 (angle 0), the
// text's parameter on the line, the second style word 0, the text.
std::vector<std::uint32_t> textBlock(double position, const std::string& text) {
    std::vector<std::uint32_t> w = {host(2.5), 0, host(position), 0};
    const auto t = hostText(text);
    w.insert(w.end(), t.begin(), t.end());
    return w;
}

// A whole dimension: the head {kind, form, offset 8}, text point, extent,
// value, 0, second value; its parts; the end record. The head's length
// covers the dimension.
std::vector<std::uint32_t> dimension(int form, int kind, double tx, double ty, double value,
                                     const std::vector<std::vector<std::uint32_t>>& parts) {
    std::size_t total = 8 + 1;
    for (const auto& p : parts) total += p.size();
    std::vector<std::uint32_t> w = {header(5, 8, static_cast<int>(total), 0, 1),
                                    static_cast<std::uint32_t>(kind) << 24 | static_cast<std::uint32_t>(form) << 16 | 8u,
                                    host(tx), host(ty), host(50), host(value), 0, 0};
    for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    w.push_back(header(5, 8, 1, 60, 1));
    return w;
}

// The release record of a file of release text1 text2 (scale 1).
std::vector<std::uint32_t> releaseRecord(const char* text1, const char* text2) {
    std::vector<std::uint32_t> w = {8, 0xD4C5E5C2u};
    for (const char* t : {text1, text2}) w.push_back(hostText(t)[0]);
    w.insert(w.end(), {0x40404040u, 0x40404040u, host(1.0), 8});
    return w;
}

class DimensionImport : public ImportEdges {
protected:
    // The lines of the imported dimension, in member order.
    std::vector<Made> members(const Made& dim) const {
        std::int16_t t = 0, count = 0, refs = 0, fl = 0;
        MS_memb_GetMemberCount(dim.h, t, count, refs, fl);
        std::vector<ElementHandle> hs(static_cast<std::size_t>(std::max<int>(count, 0)));
        if (count > 0) MS_memb_ReadMemberHandles(dim.h, count, 0, hs.data());
        std::vector<Made> out;
        for (const Made& m : made(0))
            for (const ElementHandle& h : hs)
                if (h.number == m.h.number) out.push_back(m);
        std::sort(out.begin(), out.end(), [&](const Made& a, const Made& b) {
            auto at = [&](const Made& m) { return std::find_if(hs.begin(), hs.end(), [&](const ElementHandle& h) { return h.number == m.h.number; }) - hs.begin(); };
            return at(a) < at(b);
        });
        return out;
    }
    static void expectLine(const Made& m, std::int16_t subtype, const Line& v, std::int16_t start, std::int16_t end) {
        SCOPED_TRACE(subtype);
        EXPECT_EQ(m.type, 2);
        EXPECT_EQ(m.subtype, subtype);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(m.real(static_cast<std::size_t>(i)), v[static_cast<std::size_t>(i)], 1e-4) << i;
        EXPECT_EQ(m.attr[6], start);
        EXPECT_EQ(m.attr[7], end);
    }
};

// A dimension of type 3015 subtype 1 whose three lines carry the terminator
// codes 9 to 14: a file of release 11.0 (minor number 110) maps them to 1
// (odd), 2 (even) and 3 (14); a file without a release record (minor 120)
// keeps them.
TEST_F(DimensionImport, TerminatorsOfReleasesBefore120AreMapped) {
    const Line main = {0, 1, 10, 0, 40}, first = {-1, 0, 0, 0, 10}, second = {-1, 0, -40, 0, 10};
    const auto dim = dimension(1, 0, 20, 12, 40, {part(10, main, 9, 10), part(20, first, 11, 12), part(20, second, 13, 14)});
    struct Case {
        bool release110;
        std::int16_t codes[6];
    };
    for (const Case& c : {Case{true, {1, 2, 1, 2, 1, 3}}, Case{false, {9, 10, 11, 12, 13, 14}}}) {
        SCOPED_TRACE(c.release110);
        std::vector<std::uint32_t> records = dim;
        if (c.release110) {
            const auto r = releaseRecord("HR19", "11.0");
            records.insert(records.end(), r.begin(), r.end());
        }
        EXPECT_EQ(importWith(records), 0);
        EXPECT_EQ(HostReleaseMinor, c.release110 ? 110 : 120);
        const auto dims = made(3015);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0].subtype, 1);
        const auto lines = members(dims[0]);
        ASSERT_EQ(lines.size(), 4u);  // the value record and the three lines
        EXPECT_EQ(lines[0].type, 3009);
        expectLine(lines[1], 1, main, c.codes[0], c.codes[1]);
        expectLine(lines[2], 2, first, c.codes[2], c.codes[3]);
        expectLine(lines[3], 3, second, c.codes[4], c.codes[5]);
    }
}

TEST(ImportTerminators, ReleaseMinorNumbers) {
    const std::pair<std::int16_t, std::int16_t> rows[] = {{0, 120}, {1100, 110}, {1200, 120}, {30, 3}, {2110, 120}};
    for (const auto& [level, minor] : rows) EXPECT_EQ(HX_imp_ReleaseMinor(level), minor) << level;
    const std::int16_t kept = HostReleaseMinor;
    HostReleaseMinor = 110;
    const std::pair<std::int16_t, std::int16_t> old[] = {{0, 0}, {6, 6}, {7, 0}, {8, 0}, {9, 1}, {10, 2},
                                                         {11, 1}, {12, 2}, {13, 1}, {14, 3}, {15, 0}, {131, 0}};
    for (const auto& [code, mapped] : old) EXPECT_EQ(HX_imp_MapTerminator(code), mapped) << code;
    HostReleaseMinor = kept;
}

// The text box of the imported note on a horizontal line: its left and
// right x.
std::pair<double, double> boxAlong(const Made& note) {
    float edges[4][5];
    HX_imp_TextFrame(note.h, edges, 0.0f);
    // Edges 2 and 3 are the box's left and right sides (x = -c for their
    // normal (-1, 0)).
    float a[2], b[2];
    HX_geom_LinePoint(edges[2][3], edges[2], a);
    HX_geom_LinePoint(edges[3][3], edges[3], b);
    return {std::min(a[0], b[0]), std::max(a[0], b[0])};
}

// A dimension line of type 3016 subtype 1 (form 18, kind 8; the line
// horizontal, across the view's x axis) with its text over the middle: the
// line is split at the text's box, the part keeping the run before it and a
// line of role 6 the run after it; the value member takes the part's range.
TEST_F(DimensionImport, TextOnA3016LineSplitsItAtTheTextBox) {
    const Line main = {0, 1, 10, 0, 40};
    EXPECT_EQ(importWith(dimension(18, 8, 20, 10, 40, {part(10, main, 1, 1, textBlock(20, "40"))})), 0);
    const auto dims = made(3016);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].subtype, 1);
    const auto m = members(dims[0]);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, 3009);
    ASSERT_EQ(m[1].type, 1000);
    // The note stands at the text point, its box from there to the right.
    const auto [left, right] = boxAlong(m[1]);
    EXPECT_NEAR(left, 20, 1e-4);
    ASSERT_GT(right, left);
    ASSERT_LT(right, 40);
    expectLine(m[2], 1, {0, 1, 10, 0, left}, 1, 1);
    EXPECT_EQ(m[2].attr[5], 0);
    expectLine(m[3], 6, {0, 1, 10, right, 40}, 0, 0);
    EXPECT_EQ(m[3].attr[5], 0);
    EXPECT_NEAR(m[0].real(2), 0.0, 1e-4);
    EXPECT_NEAR(m[0].real(3), left, 1e-4);
}

// Type 3020: subtype 27 (form 17, kind 2) starts its line after the text;
// subtype 9 (form 14, kind 3) ends it at the end of the text nearer to its
// own end.
TEST_F(DimensionImport, TextOnA3020LineCutsItBack) {
    const Line main = {0, 1, 10, 0, 40};
    struct Case {
        int form, kind;
        std::int16_t subtype;
        bool startAfter;
    };
    for (const Case& c : {Case{17, 2, 27, true}, Case{14, 3, 9, false}}) {
        SCOPED_TRACE(c.subtype);
        EXPECT_EQ(importWith(dimension(c.form, c.kind, 20, 10, 40, {part(10, main, 1, 1, textBlock(20, "40"))})), 0);
        const auto dims = made(3020);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0].subtype, c.subtype);
        const auto m = members(dims[0]);
        ASSERT_EQ(m.size(), 3u);
        ASSERT_EQ(m[1].type, 1000);
        const auto [left, right] = boxAlong(m[1]);
        // Subtype 27 takes t0 from the text's far side; subtype 9 moves t0 to
        // the end of the text nearer to t1 (40): the right side.
        expectLine(m[2], 1, {0, 1, 10, right, 40}, 1, 1);
        (void)left;
    }
}

// Form 18 of a kind other than 8, and a form outside 1 to 22, name no
// dimension of their own: a dimension of type 3015 with the subtype of the
// dimension read before, without a refusal.
TEST_F(DimensionImport, AFormOfNoDimensionKeepsTheLastSubtype) {
    const Line main = {0, 1, 10, 0, 40};
    std::vector<std::uint32_t> records = dimension(4, 0, 20, 12, 40, {part(10, main, 1, 1)});
    for (int form : {18, 30}) {
        const auto d = dimension(form, 5, 20, 12, 40, {part(10, main, 1, 1)});
        records.insert(records.end(), d.begin(), d.end());
    }
    EXPECT_EQ(importWith(records), 0);
    const auto dims = made(3015);
    ASSERT_EQ(dims.size(), 3u);
    for (const Made& d : dims) EXPECT_EQ(d.subtype, 4);
    EXPECT_EQ(IMPSTATE.log.warnings & (0x8000u >> 1), 0u) << "no refusal";
}

// A free-form annotation (kind byte 128): a circle followed in its group by
// its attribute record (colour 5, size byte 243: weight 4) and a line. The
// circle takes the colour and the weight; the line keeps none.
TEST_F(DimensionImport, AFreeFormCircleTakesItsAttributeRecord) {
    const std::vector<std::uint32_t> record = {
        header(5, 8, 20, 0, 1), 128u << 24, 0, 0, 0,
        6, host(10), host(20), host(5), host(0), host(2 * kPi), header(3, 15, 2), (243u << 16) | (5u << 8),
        7, host(0), host(0), host(30), host(0), 0, 0};
    ASSERT_EQ(record.size(), 20u);
    EXPECT_EQ(importWith(record), 0);
    const auto circles = made(3);
    ASSERT_EQ(circles.size(), 1u);
    const float circle[3] = {10, 20, 5};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(circles[0].real(static_cast<std::size_t>(i)), circle[i]);
    EXPECT_EQ(circles[0].attr[5], 5) << "colour";
    EXPECT_EQ(circles[0].attr[4], 4) << "weight";
    const auto lines = made(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].attr[5], 0);
    EXPECT_EQ(lines[0].attr[4], 0);
}

}  // namespace

namespace {

// Compact dimensions (kind 13) read back: the record of a class, its values
// as host reals and its text words, built into a dimension whose members
// are compared with the geometry the values give. The terminator length,
// the extension overshoot and the gap code are the drafting settings' as
// the import leaves them; the text box the note's, widened by the margin
// (the note's width less its gap).
class CompactImport : public DimensionImport {
protected:
    static std::vector<std::uint32_t> compact(int cls, std::initializer_list<double> values,
                                              std::initializer_list<std::uint32_t> text, std::initializer_list<double> after = {}) {
        std::vector<std::uint32_t> w = {header(cls, 13, static_cast<int>(1 + values.size() + text.size() + after.size()), 0, 1)};
        for (double v : values) w.push_back(host(v));
        w.insert(w.end(), text.begin(), text.end());
        for (double v : after) w.push_back(host(v));
        return w;
    }
    // The imported dimension of type 3016 and its members by type and subtype.
    struct Built {
        Made dim, value, note;
        std::vector<Made> lines;   // in member order
        const Made* line(std::int16_t role) const {
            for (const Made& m : lines)
                if (m.subtype == role) return &m;
            return nullptr;
        }
    };
    Built built() const {
        Built b;
        const auto dims = made(3016);
        EXPECT_EQ(dims.size(), 1u);
        if (dims.empty()) return b;
        b.dim = dims[0];
        for (const Made& m : members(dims[0])) {
            if (m.type == 3009) b.value = m;
            else if (m.type == 1000) b.note = m;
            else b.lines.push_back(m);
        }
        return b;
    }
    static void expectValues(const Made& value, const std::vector<double>& want) {
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(value.real(i), want[i], 1e-4) << "value word " << i;
    }
    // The note's box along x, widened by its margin: width less gap.
    static std::pair<double, double> box(const Made& note) {
        float pos[2] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t n = 0;
        std::uint8_t text[2 * kNoteMaxChars + 4] = {};
        Status err = 0;
        MS_note_FormatText(pos, style, n, text, note.h, err);
        const double margin = std::bit_cast<float>(style[1]) - std::bit_cast<float>(style[2]);
        const auto [l, r] = boxAlong(note);
        return {l - margin, r + margin};
    }
    // The note's width and gap.
    static double pitch(const Made& note) {
        float pos[2] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t n = 0;
        std::uint8_t text[2 * kNoteMaxChars + 4] = {};
        Status err = 0;
        MS_note_FormatText(pos, style, n, text, note.h, err);
        return std::bit_cast<float>(style[1]) + std::bit_cast<float>(style[2]);
    }
    static double over() { return DEFAULTS.dim_overshoot_length; }
};

// Class 0 (normal (0, 1): subtype 1): the line through the text point
// (20, 12), the measured points (0, 0) and (40, 2) at its parameters 0 and
// 40; the text "40" with the control bytes 0 0 inside: halves from each end
// to the box, terminators inside; the extension lines from the measured
// points to the line and on by the overshoot; the value 40.
TEST_F(CompactImport, ALinearDimensionAroundItsText) {
    EXPECT_EQ(importWith(compact(0, {0, 1, 0, 0, 40, 2, 20, 12}, {0xF4F00000u})), 0);
    const Built b = built();
    EXPECT_EQ(b.dim.subtype, 1);
    ASSERT_EQ(b.lines.size(), 4u);
    const auto [left, right] = box(b.note);
    ASSERT_GT(left, 3 * DEFAULTS.triangle_width);
    ASSERT_LT(right, 40 - 3 * DEFAULTS.triangle_width);
    expectLine(*b.line(1), 1, {0, 1, 12, 0, left}, 1, 0);
    EXPECT_EQ(b.line(1)->attr[3], 1);
    expectLine(*b.line(6), 6, {0, 1, 12, right, 40}, 0, 1);
    EXPECT_EQ(b.line(6)->attr[3], 1);
    expectLine(*b.line(2), 2, {-1, 0, 0, 0, 12 + over()}, DEFAULTS.gap_code, 0);
    expectLine(*b.line(3), 3, {-1, 0, -40, 2, 12 + over()}, DEFAULTS.gap_code, 0);
    EXPECT_EQ(b.line(2)->attr[5], 0);
    EXPECT_EQ(b.line(3)->attr[5], 0);
    expectValues(b.value, {40, 0, 0, 40});
    // The note at the text point; the numeric part between zero characters.
    EXPECT_NEAR(b.note.real(2), 20, 1e-4);
    EXPECT_NEAR(b.note.real(3), 12, 1e-4);
}

// The text beyond an end: the value is still the measured 40, the range
// the measured one; the first half keeps the line, the second joins it to
// the box.
TEST_F(CompactImport, ALinearDimensionWithItsTextOutside) {
    for (double tx : {50.0, -20.0}) {
        SCOPED_TRACE(tx);
        EXPECT_EQ(importWith(compact(0, {0, 1, 0, 0, 40, 2, tx, 12}, {0xF4F00000u})), 0);
        const Built b = built();
        ASSERT_EQ(b.lines.size(), 4u);
        const auto [left, right] = box(b.note);
        expectLine(*b.line(1), 1, {0, 1, 12, 0, 40}, 1, 1);
        if (tx > 0) expectLine(*b.line(6), 6, {0, 1, 12, 40, left}, 0, 0);
        else expectLine(*b.line(6), 6, {0, 1, 12, right, 0}, 0, 0);
        expectValues(b.value, {40, 0, 0, 40});
    }
}

// A text without control bytes hides both extension lines; the flag 0x10
// negates the value and keeps the text as it came; a shift count of 2
// moves the note right by twice its width and gap.
TEST_F(CompactImport, TextFlagsAndTheShift) {
    EXPECT_EQ(importWith(compact(0, {0, 1, 0, 0, 40, 2, 20, 12}, {0xF4F04040u})), 0);
    Built b = built();
    ASSERT_EQ(b.lines.size(), 4u);
    EXPECT_EQ(b.line(2)->attr[5], 127);
    EXPECT_EQ(b.line(3)->attr[5], 127);
    expectValues(b.value, {40});

    EXPECT_EQ(importWith(compact(0, {0, 1, 0, 0, 40, 2, 20, 12}, {0xF4F01100u})), 0);
    b = built();
    expectValues(b.value, {-40});
    EXPECT_EQ(b.line(2)->attr[5], 127);   // bit 0 only
    EXPECT_EQ(b.line(3)->attr[5], 0);

    EXPECT_EQ(importWith(compact(0, {0, 1, 0, 0, 40, 2, 20, 12}, {0xF4F00202u})), 0);
    b = built();
    expectValues(b.value, {40, 2});
    EXPECT_EQ(b.line(2)->attr[5], 0);
    EXPECT_EQ(b.line(3)->attr[5], 127);
    EXPECT_NEAR(b.note.real(2), 20 + 2 * pitch(b.note), 1e-4);
}

// Ordinate (class 0 with its measured point twice): the direction (0, 1)
// across the view's x axis gives subtype 10, (1, 0) subtype 9. The line
// x = 8 through the text point (8, 20) runs from the text's box to the
// measured point's foot (8, 0); one extension line from (5, 0) to it; the
// value the distance from that foot to the text point's, 20.
TEST_F(CompactImport, OrdinateForms) {
    EXPECT_EQ(importWith(compact(0, {5, 0, 5, 0, 0, 1, 8, 20}, {0xF2F00000u})), 0);
    Built b = built();
    EXPECT_EQ(b.dim.subtype, 10);
    ASSERT_EQ(b.lines.size(), 2u);
    // Normal (-1, 0) oriented to (1, 0): the point of parameter t is (8, -t).
    expectLine(*b.line(1), 1, {1, 0, 8, -20, 0}, 0, 1);
    EXPECT_EQ(b.line(1)->attr[3], 1);
    expectLine(*b.line(2), 2, {0, 1, 0, 5, 8 + over()}, DEFAULTS.gap_code, 0);
    expectValues(b.value, {20, 0, -20, 0});

    // Along x: the line y = 3 through the text point (30, 3) from (5, 3) to the box's left side.
    EXPECT_EQ(importWith(compact(0, {5, 0, 5, 0, 1, 0, 30, 3}, {0xF2F50000u})), 0);
    b = built();
    EXPECT_EQ(b.dim.subtype, 9);
    ASSERT_EQ(b.lines.size(), 2u);
    const auto [left, right] = box(b.note);
    // Oriented: the point of parameter t is (-t, 3).
    expectLine(*b.line(1), 1, {0, -1, -3, -left, -5}, 0, 1);
    expectLine(*b.line(2), 2, {-1, 0, -5, 0, 3 + over()}, DEFAULTS.gap_code, 0);
    expectValues(b.value, {25, 0, -left, -5});
    (void)right;
}

// Radius (class 3): the line from the centre towards the text (reversed
// with the first extension flag), the text beyond its end; a radius of 0
// stores the note, then nothing.
TEST_F(CompactImport, RadiusDimensions) {
    EXPECT_EQ(importWith(compact(3, {0, 0, 5, 8, 0}, {0xF5000000u})), 0);
    Built b = built();
    EXPECT_EQ(b.dim.subtype, 5);
    ASSERT_EQ(b.lines.size(), 2u);
    auto [left, right] = box(b.note);
    expectLine(*b.line(1), 1, {0, 1, 0, 0, 5}, 0, 1);
    expectLine(*b.line(6), 6, {0, 1, 0, 5, left}, 0, 0);
    expectValues(b.value, {5, 0, 0, 5});
    // The first extension flag: from the centre away from the text (the
    // point of parameter t is (-t, 0)).
    EXPECT_EQ(importWith(compact(3, {0, 0, 5, 8, 0}, {0xF5000100u})), 0);
    b = built();
    ASSERT_EQ(b.lines.size(), 2u);
    expectLine(*b.line(1), 1, {0, -1, 0, 0, 5}, 0, 1);
    expectValues(b.value, {5, 0, 0, 5});
    // A diameter through the centre towards the text: from (5, 0) to (-5, 0).
    EXPECT_EQ(importWith(compact(4, {0, 0, 5, 8, 0}, {0xF1F00000u})), 0);
    b = built();
    EXPECT_EQ(b.dim.subtype, 6);
    ASSERT_EQ(b.lines.size(), 2u);
    expectLine(*b.line(1), 1, {0, -1, 0, -5, 5}, 1, 1);
    expectValues(b.value, {10, 0, -5, 5});
    // Radius 0: the note only, no dimension.
    EXPECT_EQ(importWith(compact(3, {0, 0, 0, 8, 0}, {0xF5000000u})), 1);
    EXPECT_TRUE(made(3016).empty());
    EXPECT_EQ(made(1000).size(), 1u);
    (void)right;
}

// Angular (class 2): the legs of normals (0, 1) and (-1, 0) at the vertex
// (1, 2): the arc of radius 40 from 0 to a quarter turn, split around the
// text's box; both legs hidden, on by the overshoot; the value the angle.
TEST_F(CompactImport, AnAngularDimension) {
    const double quarter = kPi / 2, r = 40, c = std::cos(kPi / 4) * r;
    EXPECT_EQ(importWith(compact(2, {0, 1, -1, 0, 1, 2, 1 + c, 2 + c, r, quarter}, {0xF9F00000u})), 0);
    Built b = built();
    EXPECT_EQ(b.dim.subtype, 7);
    ASSERT_EQ(b.lines.size(), 4u);
    for (std::int16_t role : {1, 6}) {
        const Made* a = b.line(role);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->type, 3);
        EXPECT_NEAR(a->real(0), 1, 1e-5);
        EXPECT_NEAR(a->real(1), 2, 1e-5);
        EXPECT_NEAR(a->real(2), r, 1e-5);
    }
    // The halves end and start where the circle crosses the box (its sides
    // from the note's frame, widened by the margin).
    float edges[4][5];
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t n = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    Status err = 0;
    MS_note_FormatText(pos, style, n, text, b.note.h, err);
    HX_imp_TextFrame(b.note.h, edges, std::bit_cast<float>(style[1]) - std::bit_cast<float>(style[2]));
    float lo[2], hi[2];
    HX_geom_LinePoint(edges[0][3], edges[0], lo);   // the bottom's left end
    HX_geom_LinePoint(edges[1][4], edges[1], hi);   // the top's right end
    std::vector<double> crossings;
    for (double y : {double(lo[1]), double(hi[1])}) {   // bottom and top
        const double d = r * r - (y - 2) * (y - 2);
        if (d < 0) continue;
        for (double x : {1 + std::sqrt(d), 1 - std::sqrt(d)})
            if (x >= lo[0] - 1e-4 && x <= hi[0] + 1e-4) crossings.push_back(std::atan2(y - 2, x - 1));
    }
    for (double x : {double(lo[0]), double(hi[0])}) {   // left and right
        const double d = r * r - (x - 1) * (x - 1);
        if (d < 0) continue;
        for (double y : {2 + std::sqrt(d), 2 - std::sqrt(d)})
            if (y >= lo[1] - 1e-4 && y <= hi[1] + 1e-4) crossings.push_back(std::atan2(y - 2, x - 1));
    }
    ASSERT_GE(crossings.size(), 2u);
    std::sort(crossings.begin(), crossings.end());
    EXPECT_NEAR(b.line(1)->real(3), 0, 1e-5);
    EXPECT_NEAR(b.line(1)->real(4), crossings.front(), 1e-4);
    EXPECT_NEAR(b.line(6)->real(3), crossings.back(), 1e-4);
    EXPECT_NEAR(b.line(6)->real(4), quarter, 1e-5);
    EXPECT_EQ(b.line(1)->attr[6], 1);
    EXPECT_EQ(b.line(6)->attr[7], 1);
    // The note at the text point.
    EXPECT_NEAR(b.note.real(2), 1 + c, 1e-4);
    EXPECT_NEAR(b.note.real(3), 2 + c, 1e-4);
    // The legs from the vertex to the arc's ends, hidden, on by the overshoot.
    expectLine(*b.line(2), 2, {0, 1, 2, 1, 1 + r + over()}, DEFAULTS.gap_code, 0);
    expectLine(*b.line(3), 3, {-1, 0, -1, 2, 2 + r + over()}, DEFAULTS.gap_code, 0);
    EXPECT_EQ(b.line(2)->attr[5], 127);
    EXPECT_EQ(b.line(3)->attr[5], 127);
    expectValues(b.value, {quarter, 0, 0, quarter});
}

// Arc length (class 5): the measured arc of radius 6 (the last value)
// inside the dimension arc of radius 10; the extension lines from radius 6
// to 10 (and on), the value the span times 6.
TEST_F(CompactImport, AnArcLengthDimension) {
    const double quarter = kPi / 2;
    EXPECT_EQ(importWith(compact(5, {0, 1, -1, 0, 0, 0, 7.07, 7.07, 10, quarter}, {0xF9F40000u}, {6})), 0);
    Built b = built();
    EXPECT_EQ(b.dim.subtype, 8);
    ASSERT_EQ(b.lines.size(), 4u);
    // (V1, -V0) = (1, 0): from (6, 0) to (10, 0); (V3, -V2) = (0, 1): from (0, 6) to (0, 10).
    expectLine(*b.line(2), 2, {0, 1, 0, 6, 10 + over()}, DEFAULTS.gap_code, 0);
    expectLine(*b.line(3), 3, {-1, 0, 0, 6, 10 + over()}, DEFAULTS.gap_code, 0);
    expectValues(b.value, {quarter * 6, 0, 0, quarter});
    EXPECT_NEAR(b.note.real(2), 7.07, 1e-4);   // the note at the text point
    EXPECT_NEAR(b.note.real(3), 7.07, 1e-4);
    // The last value equal to the radius: measured at 10 less the overshoot.
    EXPECT_EQ(importWith(compact(5, {0, 1, -1, 0, 0, 0, 7.07, 7.07, 10, quarter}, {0xF9F40000u}, {10})), 0);
    b = built();
    expectValues(b.value, {quarter * (10 - over())});
}

}  // namespace

namespace {

// The decision of a dimension head's form and kind: type, subtype, member
// count, tolerance text and class (3015 -> 2, 3016 -> 1, 3019 -> 3, 3020 ->
// 5, 3021 -> 6); a refused pair books warning 2 and gives status 1.
class DimensionDecision : public rt::RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        ASSERT_EQ(HX_rec_AllocBuffer(400), 0);
    }
    // The head at word 200 with the direction (dx, dy) in its reals 8 and 9.
    static std::int32_t head(double dx, double dy) {
        HX_rec_PutWord(200 + 9, edges::host(dx));
        HX_rec_PutWord(200 + 10, edges::host(dy));
        return 200;
    }
};

TEST_F(DimensionDecision, TheTableOfFormsAndKinds) {
    struct Want { std::int16_t form, kind, type, subtype, members; bool tol; };
    const Want taken[] = {
        {1, 0, 3015, 1, 3, false},  {4, 1, 3021, 4, 3, false},  {3, 5, 3019, 3, 3, false},  {5, 0, 3015, 5, 3, false},
        {6, 5, 3019, 6, 3, false},  {5, 8, 3016, 5, 7, false},  {6, 8, 3016, 6, 7, false},  {7, 0, 3015, 7, 3, false},
        {7, 3, 3016, 7, 7, true},   {7, 5, 3019, 7, 3, false},  {8, 0, 3015, 8, 3, false},  {8, 3, 3021, 8, 5, false},
        {8, 5, 3019, 8, 3, false},  {9, 0, 3019, 9, 3, false},  {10, 6, 3019, 10, 3, false}, {9, 4, 3015, 9, 3, false},
        {11, 0, 3015, 11, 3, false}, {11, 1, 3021, 11, 3, false}, {11, 5, 3019, 11, 3, false}, {11, 8, 3016, 11, 3, false},
        {12, 2, 3020, 25, 6, true}, {13, 2, 3020, 26, 6, true}, {14, 1, 3021, 9, 5, false}, {14, 3, 3020, 9, 5, false},
        {14, 8, 3016, 9, 5, false}, {15, 1, 3021, 10, 5, false}, {15, 3, 3020, 10, 5, false}, {15, 8, 3016, 10, 5, false},
        {17, 2, 3020, 27, 5, false}, {19, 3, 3020, 4, 5, false}, {19, 8, 3016, 4, 7, false}, {20, 3, 3016, 8, 9, false},
        {21, 3, 3020, 7, 5, false}, {22, 3, 3020, 8, 5, false},
    };
    for (const Want& w : taken) {
        SCOPED_TRACE(std::to_string(w.form) + "/" + std::to_string(w.kind));
        IMPSTATE.tolText = !w.tol;
        IMPSTATE.log.warnings = 0;
        std::int16_t st = 9;
        HX_imp_DimensionType(w.form, head(1, 0), w.kind, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(IMPSTATE.dimType, w.type);
        EXPECT_EQ(IMPSTATE.dimSubtype, w.subtype);
        EXPECT_EQ(IMPSTATE.dimMembers, w.members);
        EXPECT_EQ(IMPSTATE.tolText, w.tol);
        const std::int16_t cls = w.type == 3015 ? 2 : w.type == 3019 ? 3 : w.type == 3020 ? 5 : w.type == 3021 ? 6 : 1;
        EXPECT_EQ(IMPSTATE.dimClass, cls);
        EXPECT_EQ(IMPSTATE.log.warnings, 0u);
    }
    // Every pair the table leaves empty is refused.
    const std::pair<std::int16_t, std::int16_t> refused[] = {
        {1, 2}, {2, 3}, {3, 4}, {4, 6}, {4, 8}, {5, 1}, {6, 3}, {7, 1}, {7, 8}, {8, 8}, {9, 1}, {10, 5}, {11, 2},
        {12, 0}, {12, 3}, {13, 1}, {14, 0}, {14, 2}, {15, 5}, {16, 0}, {16, 8}, {17, 3}, {19, 0}, {20, 8}, {21, 2}, {22, 8},
    };
    for (const auto& [f, k] : refused) {
        SCOPED_TRACE(std::to_string(f) + "/" + std::to_string(k));
        IMPSTATE.dimType = 1;
        IMPSTATE.log.warnings = 0;
        std::int16_t st = 0;
        HX_imp_DimensionType(f, head(1, 0), k, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(IMPSTATE.log.warnings, 0x4000u);   // warning 2
        EXPECT_EQ(IMPSTATE.dimType, 1);              // nothing decided
    }
}

// Forms 16 and 18 take their subtype from the direction of reals 8 and 9
// against the view's x axis: parallel, perpendicular, oblique.
TEST_F(DimensionDecision, OrientationForms) {
    const struct { std::int16_t form, kind; double dx, dy; std::int16_t type, subtype, members; } cases[] = {
        {16, 2, 1, 0, 3020, 28, 5}, {16, 2, 0, 1, 3020, 30, 5}, {16, 2, 0.6, 0.8, 3020, 29, 5},
        {16, 3, -1, 0, 3020, 2, 5}, {16, 3, 0, -1, 3020, 1, 5}, {16, 3, 0.8, 0.6, 3020, 3, 5},
        {18, 8, 1, 0, 3016, 2, 9},  {18, 8, 0, 1, 3016, 1, 9},  {18, 8, 0.6, -0.8, 3016, 3, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + "/" + std::to_string(c.kind) + " " + std::to_string(c.dx));
        std::int16_t st = 9;
        HX_imp_DimensionType(c.form, head(c.dx, c.dy), c.kind, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(IMPSTATE.dimType, c.type);
        EXPECT_EQ(IMPSTATE.dimSubtype, c.subtype);
        EXPECT_EQ(IMPSTATE.dimMembers, c.members);
    }
    // Form 18 of another kind, and a form outside 1..22, keep the last subtype.
    IMPSTATE.dimSubtype = 6;
    std::int16_t st = 9;
    HX_imp_DimensionType(18, head(1, 0), 2, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(IMPSTATE.dimType, 3015);
    EXPECT_EQ(IMPSTATE.dimSubtype, 6);
    EXPECT_EQ(IMPSTATE.dimMembers, 3);
    HX_imp_DimensionType(23, head(1, 0), 0, st);
    EXPECT_EQ(IMPSTATE.dimSubtype, 6);
}

}  // namespace

namespace {

// The part records of a dimension with part records, by the rules of their
// codes and of the dimension's subtype category.
class DimensionPartRules : public DimensionImport {
protected:
    // A part as part() lays it out, with its changed bit and class given.
    static std::vector<std::uint32_t> partOf(int code, const Line& v, int start, int end, int changed, int cls,
                                             const std::vector<std::uint32_t>& extra = {}, int byte2 = 0) {
        std::vector<std::uint32_t> w = {header(cls, 2, 7 + static_cast<int>(extra.size()), code, changed)};
        for (double x : v) w.push_back(host(x));
        w.push_back(static_cast<std::uint32_t>(start) << 24 | static_cast<std::uint32_t>(end) << 16 |
                    static_cast<std::uint32_t>(byte2) << 8);
        w.insert(w.end(), extra.begin(), extra.end());
        return w;
    }
    // A dimension whose head carries the direction (dx, dy) in its payload
    // reals 8 and 9: the parts start at word 11 of the head.
    static std::vector<std::uint32_t> directed(int form, int kind, double dx, double dy,
                                               const std::vector<std::vector<std::uint32_t>>& parts) {
        std::size_t total = 11 + 1;
        for (const auto& p : parts) total += p.size();
        std::vector<std::uint32_t> w = {header(5, 8, static_cast<int>(total), 0, 1),
                                        static_cast<std::uint32_t>(kind) << 24 | static_cast<std::uint32_t>(form) << 16 | 11u,
                                        host(20), host(12), host(50), host(40), 0, 0, 0, host(dx), host(dy)};
        for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
        w.push_back(header(5, 8, 1, 60, 1));
        return w;
    }
    Made only(std::int16_t type) const {
        const auto d = made(type);
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? Made{} : d[0];
    }
};

// Form 1 kind 0 (3015 subtype 1): the dimension line (code 10), two
// extension lines (roles 2 and 3), a code-30 part stored without
// terminators and left out of the members, a part of clear changed bit in
// colour 127; the value member {40, 7}.
TEST_F(DimensionPartRules, CodesRolesAndColours) {
    std::vector<std::uint32_t> d = dimension(1, 0, 20, 12, 40, {
        partOf(10, {0, 1, 10, 0, 40}, 1, 1, 1, 1),
        partOf(20, {-1, 0, 0, 0, 10}, 5, 0, 1, 1),
        partOf(20, {-1, 0, -40, 0, 10}, 5, 0, 0, 1),
        partOf(30, {0, 1, 20, 0, 40}, 1, 2, 1, 1),
    });
    d[7] = host(7);   // the second value
    EXPECT_EQ(importWith(d), 0);
    const Made dim = only(3015);
    EXPECT_EQ(dim.subtype, 1);
    const auto m = members(dim);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, 3009);
    EXPECT_NEAR(m[0].real(0), 40, 1e-5);
    EXPECT_NEAR(m[0].real(1), 7, 1e-5);
    expectLine(m[1], 1, {0, 1, 10, 0, 40}, 1, 1);
    expectLine(m[2], 2, {-1, 0, 0, 0, 10}, 5, 0);
    expectLine(m[3], 3, {-1, 0, -40, 0, 10}, 5, 0);
    EXPECT_EQ(m[1].attr[5], 0);
    EXPECT_EQ(m[2].attr[5], 0);
    EXPECT_EQ(m[3].attr[5], 127);
    EXPECT_EQ(m[1].attr[3], 1);   // the part's class: the placement form
    // The code-30 part: stored, no member, no terminators.
    std::vector<Made> stray;
    for (const Made& l : made(2))
        if (l.subtype == 0) stray.push_back(l);
    ASSERT_EQ(stray.size(), 1u);
    expectLine(stray[0], 0, {0, 1, 20, 0, 40}, 0, 0);
    // A value word of 0 stores -1.
    d = dimension(1, 0, 20, 12, 0, {partOf(10, {0, 1, 10, 0, 40}, 1, 1, 1, 1)});
    d[5] = 0;
    EXPECT_EQ(importWith(d), 0);
    EXPECT_NEAR(members(only(3015))[0].real(0), -1, 1e-6);
}

// Lines run from t0 to t1: a part given backwards is turned; subtype 5
// (form 5) reverses a line without an end terminator; subtype 11 (form 11)
// reverses a dimension line without a start terminator and exchanges its
// codes; types 3016 and 3020 of subtypes 1 to 4 place terminators 2, 10, 12
// and 18 outside (form 9).
TEST_F(DimensionPartRules, DirectionsAndPlacement) {
    const struct {
        const char* what;
        int form, kind;
        std::int16_t type;
        Line given;
        int start, end;
        Line stored;
        std::int16_t wantStart, wantEnd, placement;
    } cases[] = {
        {"backwards", 1, 0, 3015, {0, 1, 10, 40, 0}, 1, 1, {-0.0, -1, -10, -40, -0.0}, 1, 1, 1},
        {"subtype 5 without an end code", 5, 0, 3015, {0, 1, 10, 0, 40}, 1, 0, {-0.0, -1, -10, -40, -0.0}, 1, 0, 1},
        {"subtype 5 with one", 5, 0, 3015, {0, 1, 10, 0, 40}, 1, 2, {0, 1, 10, 0, 40}, 1, 2, 1},
        {"subtype 11 without a start code", 11, 0, 3015, {0, 1, 10, 0, 40}, 0, 2, {-0.0, -1, -10, -40, -0.0}, 2, 0, 1},
        {"3016 subtype 1 with code 2", 18, 8, 3016, {0, 1, 10, 0, 40}, 2, 1, {0, 1, 10, 0, 40}, 2, 1, 9},
        {"3016 subtype 1 with code 12 at the end", 18, 8, 3016, {0, 1, 10, 0, 40}, 1, 12, {0, 1, 10, 0, 40}, 1, 12, 9},
        {"3016 subtype 1 with codes 1", 18, 8, 3016, {0, 1, 10, 0, 40}, 1, 1, {0, 1, 10, 0, 40}, 1, 1, 1},
        {"3015 keeps its form", 1, 0, 3015, {0, 1, 10, 0, 40}, 2, 2, {0, 1, 10, 0, 40}, 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = partOf(10, c.given, c.start, c.end, 1, 1);
        const std::vector<std::uint32_t> d = c.form == 18 ? directed(18, 8, 0, 1, {p}) : dimension(c.form, c.kind, 20, 12, 40, {p});
        EXPECT_EQ(importWith(d), 0);
        const auto dims = made(c.type);
        ASSERT_EQ(dims.size(), 1u);
        const auto m = members(dims[0]);
        ASSERT_EQ(m.size(), 2u);
        expectLine(m[1], 1, c.stored, c.wantStart, c.wantEnd);
        EXPECT_EQ(m[1].attr[3], c.placement);
    }
}

// Subtype 25 (form 12 kind 2, a tolerance dimension: stored as 3021): a
// code-40 part whose value position (10) lies inside it is split there: the first line (role 6) ends at it with
// the byte-2 terminator, the second (role 1) runs on to the old end without
// terminators; the value member takes the point at t0 and the distance.
// Subtype 28 (form 16): a code-15 part likewise, the value member {t0, v}.
TEST_F(DimensionPartRules, SplitLines) {
    std::vector<std::uint32_t> d =
        dimension(12, 2, 20, 12, 40, {partOf(40, {0, 1, 10, 0, 40}, 1, 1, 1, 1, {host(10)}, 3)});
    EXPECT_EQ(importWith(d), 0);
    Made dim = only(3021);
    EXPECT_EQ(dim.subtype, 25);
    auto m = members(dim);
    ASSERT_EQ(m.size(), 3u);
    expectLine(m[1], 6, {0, 1, 10, 0, 10}, 1, 3);
    expectLine(m[2], 1, {0, 1, 10, 10, 40}, 0, 0);
    // The value member: {value, second, point x, point y, distance}: the
    // point at t0; the distance from t0 to the value position, which after
    // the exchange is the old end.
    ASSERT_GE(m[0].data.size(), 5u);
    EXPECT_NEAR(m[0].real(2), 0, 1e-5);
    EXPECT_NEAR(m[0].real(3), 10, 1e-5);
    EXPECT_NEAR(m[0].real(4), 40, 1e-5);
    // Byte 2 of 4: no split; the value position as the point.
    d = dimension(12, 2, 20, 12, 40, {partOf(40, {0, 1, 10, 0, 40}, 1, 1, 1, 1, {host(10)}, 4)});
    EXPECT_EQ(importWith(d), 0);
    m = members(only(3021));
    ASSERT_EQ(m.size(), 2u);
    expectLine(m[1], 1, {0, 1, 10, 0, 40}, 1, 1);
    EXPECT_NEAR(m[0].real(2), 10, 1e-5);
    EXPECT_NEAR(m[0].real(4), 10, 1e-5);

    d = directed(16, 2, 1, 0, {partOf(15, {0, 1, 10, 0, 40}, 1, 1, 1, 1, {host(25)}, 2)});
    EXPECT_EQ(importWith(d), 0);
    dim = only(3020);
    EXPECT_EQ(dim.subtype, 28);
    m = members(dim);
    ASSERT_EQ(m.size(), 3u);
    expectLine(m[1], 1, {0, 1, 10, 0, 25}, 1, 2);
    EXPECT_EQ(m[1].attr[3], 9);   // rule A: terminator 2 outside
    expectLine(m[2], 6, {0, 1, 10, 25, 40}, 0, 0);
    EXPECT_NEAR(m[0].real(2), 0, 1e-5);
    EXPECT_NEAR(m[0].real(3), 25, 1e-5);
}

// A line of equal end parameters is lengthened by ten times the point
// tolerance (and hidden without a text); one whose normal is not of unit
// length ends the dimension there. An arc within the full-circle tolerance
// of a whole turn is the full circle.
TEST_F(DimensionPartRules, DegeneratePartsAndFullCircles) {
    std::vector<std::uint32_t> d = dimension(1, 0, 20, 12, 40, {partOf(10, {0, 1, 10, 5, 5}, 1, 1, 1, 1)});
    EXPECT_EQ(importWith(d), 0);
    auto m = members(only(3015));
    ASSERT_EQ(m.size(), 2u);
    expectLine(m[1], 1, {0, 1, 10, 5, 5 + 10 * DistanceTolerance}, 1, 1);
    EXPECT_EQ(m[1].attr[5], 127);

    d = dimension(1, 0, 20, 12, 40, {partOf(20, {-1, 0, 0, 0, 10}, 5, 0, 1, 1), partOf(10, {0, 2, 10, 5, 5}, 1, 1, 1, 1),
                                     partOf(20, {-1, 0, -40, 0, 10}, 5, 0, 1, 1)});
    EXPECT_EQ(importWith(d), 1);   // the dimension is not read whole
    m = members(only(3015));
    ASSERT_EQ(m.size(), 2u);   // the value and the first extension line: the walk ended
    expectLine(m[1], 2, {-1, 0, 0, 0, 10}, 5, 0);

    // An arc part (kind 3): a turn less 1e-6 is the full circle; its codes mapped.
    std::vector<std::uint32_t> arc = {header(1, 3, 7, 10, 1), host(1), host(2), host(5), host(0.5),
                                      host(0.5 + 2 * kPi - 1e-6), 131u << 24 | 2u << 16};
    d = dimension(1, 0, 20, 12, 40, {arc});
    EXPECT_EQ(importWith(d), 0);
    m = members(only(3015));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].type, 3);
    EXPECT_NEAR(m[1].real(3), 0, 1e-6);
    EXPECT_NEAR(m[1].real(4), 2 * kPi, 1e-5);
    EXPECT_EQ(m[1].attr[6], 3);   // 131 - 128
    EXPECT_EQ(m[1].attr[7], 2);
}

// Form 7 kind 3 carries a tolerance text: the dimension is stored as type
// 3021 and the class becomes 6.
TEST_F(DimensionPartRules, AToleranceDimensionBecomes3021) {
    EXPECT_EQ(importWith(dimension(7, 3, 20, 12, 40, {partOf(10, {0, 1, 10, 0, 40}, 1, 1, 1, 1)})), 0);
    const Made dim = only(3021);
    EXPECT_EQ(dim.subtype, 7);
    EXPECT_TRUE(made(3016).empty());
}

}  // namespace

namespace {

// Parts that carry a text (10 words or more): the note stored at the head's
// text point; leader lines of code-10 lines of types 3015, 3019 and 3021
// join the line to the text's box; a code-20 extension line is cut back
// where the box begins; a code-10 arc whose text lies beyond an end gets
// an arc from that end to the box.
class PartTexts : public DimensionImport {
protected:
    Made only(std::int16_t type) const {
        const auto d = made(type);
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? Made{} : d[0];
    }
    static const Made* ofRole(const std::vector<Made>& m, std::int16_t type, std::int16_t role) {
        for (const Made& x : m)
            if (x.type == type && x.subtype == role) return &x;
        return nullptr;
    }
};

TEST_F(PartTexts, LeaderLinesToTheTextOfALinearDimension) {
    for (double tx : {60.0, -30.0, 20.0}) {
        SCOPED_TRACE(tx);
        EXPECT_EQ(importWith(dimension(1, 0, tx, 10, 40, {part(10, {0, 1, 10, 0, 40}, 1, 1, textBlock(0, "40"))})), 0);
        const auto m = members(only(3015));
        const Made* note = ofRole(m, 1000, 3);
        ASSERT_NE(note, nullptr);
        EXPECT_NEAR(note->real(2), tx, 1e-4);   // at the head's text point
        EXPECT_NEAR(note->real(3), 10, 1e-4);
        const auto [left, right] = boxAlong(*note);
        expectLine(*ofRole(m, 2, 1), 1, {0, 1, 10, 0, 40}, 1, 1);
        const Made* leader = ofRole(m, 2, 6);
        if (tx == 60) {
            ASSERT_NE(leader, nullptr);
            expectLine(*leader, 6, {0, 1, 10, 40, right}, 0, 0);
        } else if (tx < 0) {
            ASSERT_NE(leader, nullptr);
            expectLine(*leader, 6, {0, 1, 10, left, 0}, 0, 0);
        } else {
            EXPECT_EQ(leader, nullptr);   // a text over the line adds nothing
        }
    }
}

TEST_F(PartTexts, AnExtensionLineEndsAtItsText) {
    // The extension line y = 5 from x 0 to 40 with its text at (38, 5), its
    // box over the line's end: the line ends where the box begins.
    EXPECT_EQ(importWith(dimension(1, 0, 38, 5, 40,
                                   {part(10, {0, 1, 10, 0, 40}, 1, 1), part(20, {0, 1, 5, 0, 40}, 5, 0, textBlock(0, "7"))})),
              0);
    const auto m = members(only(3015));
    const Made* note = ofRole(m, 1000, 3);
    ASSERT_NE(note, nullptr);
    const auto [left, right] = boxAlong(*note);
    ASSERT_GT(right, 40);
    expectLine(*ofRole(m, 2, 2), 2, {0, 1, 5, 0, left}, 5, 0);
    // A text clear of the line's ends leaves it.
    EXPECT_EQ(importWith(dimension(1, 0, 20, 5, 40,
                                   {part(10, {0, 1, 10, 0, 40}, 1, 1), part(20, {0, 1, 5, 0, 40}, 5, 0, textBlock(0, "7"))})),
              0);
    expectLine(*ofRole(members(only(3015)), 2, 2), 2, {0, 1, 5, 0, 40}, 5, 0);
}

TEST_F(PartTexts, AnArcJoinedToItsTextBeyondItsEnd) {
    // The arc of radius 10 about (0, 0) from 0 to a quarter turn, its text at
    // (-8, 7): beyond the end; the added arc runs from the quarter turn to
    // the box's nearer corner angle.
    std::vector<std::uint32_t> arc = {header(1, 3, 7 + 7, 10, 1), host(0), host(0), host(10), host(0), host(kPi / 2),
                                      1u << 24 | 1u << 16};
    const auto t = textBlock(0, "9");
    arc.insert(arc.end(), t.begin(), t.end());
    arc[0] = header(1, 3, static_cast<int>(arc.size()), 10, 1);
    EXPECT_EQ(importWith(dimension(7, 0, -8, 7, 1.5, {arc})), 0);
    const auto m = members(only(3015));
    const Made* a = ofRole(m, 3, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->real(3), 0, 1e-6);
    EXPECT_NEAR(a->real(4), kPi / 2, 1e-5);
    const Made* added = ofRole(m, 3, 6);
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->real(0), 0, 1e-6);
    EXPECT_NEAR(added->real(2), 10, 1e-6);
    EXPECT_NEAR(added->real(3), kPi / 2, 1e-5);
    // The box's corners from the note's frame: the nearer one's angle (the
    // box lies to the right of and above the text point).
    const Made* note = ofRole(m, 1000, 3);
    ASSERT_NE(note, nullptr);
    float edges[4][5];
    HX_imp_TextFrame(note->h, edges, 0.0f);
    float lo[2];
    HX_geom_LinePoint(edges[0][3], edges[0], lo);   // the bottom's left corner
    float hi[2];
    HX_geom_LinePoint(edges[1][4], edges[1], hi);   // the top's right corner
    const double aLo = std::atan2(lo[1], lo[0]), aHi = std::atan2(hi[1], hi[0]);
    EXPECT_NEAR(added->real(4), std::min(aLo, aHi), 1e-4);
    EXPECT_EQ(added->attr[6], 0);
    EXPECT_EQ(added->attr[7], 0);
    // A text within the arc adds nothing.
    EXPECT_EQ(importWith(dimension(7, 0, 7, 7, 1.5, {arc})), 0);
    EXPECT_EQ(ofRole(members(only(3015)), 3, 6), nullptr);
}

}  // namespace
