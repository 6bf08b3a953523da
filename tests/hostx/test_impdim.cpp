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
