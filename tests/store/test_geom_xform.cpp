// Element transformation between placements, the normalisation that
// follows it, curve spans, boundary loops and the dimension class tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "defaults/status.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reinterprets each payload dword as a float without converting it, sized by the length that
// MS_elem_GetType reports. Packed header words therefore come back as odd floats: a dword holding
// 300 reads as about 4.2e-43. Such entries have to be compared by their bits, not by a tolerance.
std::vector<float> payloadOf(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(len));
    MS_elem_ReadData(h, len, 0, raw.data());
    std::vector<float> out;
    for (auto w : raw) out.push_back(std::bit_cast<float>(w));
    return out;
}

// An area fill with loops of 4 and 3 points; loop headers are 16-bit words
// {length 2n + 2, 1, n, 1}.
std::vector<float> fillPayload() {
    // Nine dwords come before the loops, so the header of loop 1 sits at index 9, its count at 10
    // and its points at 11 to 18. Adding its length 10 to index 9 gives 19, the header of loop 2,
    // whose points fill 21 to 26. The index checks in the tests below rest on these positions.
    std::vector<float> p = {wordBits(7, 2), 1, 2, 0.5f, 0, 0, 30, 0.25f, 0.75f};
    p.push_back(wordBits(10, 1));
    p.push_back(wordBits(4, 1));
    for (float v : {0.f, 0.f, 4.f, 0.f, 4.f, 4.f, 0.f, 4.f}) p.push_back(v);
    p.push_back(wordBits(8, 1));
    p.push_back(wordBits(3, 1));
    for (float v : {1.f, 1.f, 2.f, 1.f, 2.f, 2.f}) p.push_back(v);
    return p;
}

class Transform : public StoreTest {};

// A placement is {x, y, cos, sin, scale}. Here a is the identity and b moves, turns by 0.7 radians
// and scales by 2.5, so a row that forgets one of the three parts in one direction does not come
// back to its start.
TEST_F(Transform, EveryRowGoesToBAndBackAgain) {
    const double a[5] = {0, 0, 1, 0, 1};
    const double b[5] = {12, -5, std::cos(0.7), std::sin(0.7), 2.5};
    const std::vector<float> span = {0, 0, 3, 0, 3, 0, 3, 0};
    const std::vector<float> span2 = {3, 0, 0, 3, 0, 3, 3, 3};
    struct Row { const char* what; int type, subtype; std::vector<float> payload; };
    // One row for each payload layout under test. Rows of type 15 and 2002 appear several times
    // because the subtype decides how the same type's payload is laid out, as with the five reals
    // of a composite arc against the two of a composite point.
    const Row rows[] = {
        {"point", 1, 0, {3, 4}},
        {"line", 2, 0, {0, 1, 2, -1, 3}},
        {"arc", 3, 0, {1, 2, 3, 0.5f, 2.0f}},
        {"curve", 15, 0, curvePayload({span, span2})},
        {"offset curve", 15, 2, {1, 0, 2, 1, 0.5f, 0}},
        {"point curve", 15, 3, {1, 0, 2, 1, 0, 0, 2, 2, 6, 2}},
        {"polyline", 21, 0, polylinePayload({0, 0, 4, 0, 4, 5})},
        {"note", 1000, 0, {0, wordBits(300), 7, 8}},
        {"view", 2000, 0, {1, 2, 0, 1, 3}},
        {"instance", 2001, 0, {1, 2, 1, 0, 1}},
        {"composite point", 2002, 2, {5, 6}},
        {"composite arc", 2002, 5, {1, 2, 3, 0.5f, 2.0f}},
        {"composite three points", 2002, 6, {0, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0}},
        {"composite line", 2002, 7, {0, 1, 2, -1, 3}},
        {"raster", 2005, 0, {1, 1, 1, 0, 2, 3}},
        {"area fill", 2110, 0, fillPayload()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const ElementHandle h = storeReals(r.type, r.subtype, r.payload);
        std::vector<float> before = payloadOf(h);
        MS_geom_TransformElement(a, b, h);
        const std::vector<float> moved = payloadOf(h);
        // Without this check a transformation that did nothing would pass the round trip below.
        EXPECT_NE(moved, before);
        MS_geom_TransformElement(b, a, h);
        const std::vector<float> back = payloadOf(h);
        // The loop runs over the size of back and indexes before with it, so unequal sizes must
        // stop the test here.
        ASSERT_EQ(back.size(), before.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            // Picks out packed words by their value as a float: NaN, huge or tiny but not zero.
            // They need equal bits, because with a tolerance of 2e-4 a lost word of 4e-43 would
            // pass as 0. The note's angle word is one of them: 300 tenths of a degree turn by
            // about 401.07 tenths and back, and must end at exactly 300 again.
            if (std::isnan(before[i]) || std::fabs(before[i]) > 1e6f || (before[i] != 0 && std::fabs(before[i]) < 1e-30f)) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(back[i]), std::bit_cast<std::uint32_t>(before[i])) << i;
            } else {
                // The payload holds single precision reals that have been mapped and stored twice,
                // hence a tolerance instead of equality.
                EXPECT_NEAR(back[i], before[i], 2e-4) << i;
            }
        }
    }
}

TEST_F(Transform, WhatEachRowDoes) {
    // Translated only: the normal is kept exactly and c moves.
    const double a[5] = {0, 0, 1, 0, 1}, shift[5] = {0, 5, 1, 0, 1};
    // A line is {nx, ny, c, start, end} with the unit normal first. Moving by (0, 5) adds 0.6 * 0
    // + 0.8 * 5 = 4 to c, which gives 6. Start and end are measured along (ny, -nx) and both shift
    // by -3, so their difference stays 4.
    const ElementHandle line = storeReals(2, 0, {0.6f, 0.8f, 2, -1, 3});
    MS_geom_TransformElement(a, shift, line);
    std::vector<float> l = payloadOf(line);
    // Compared exactly: both placements have the same rotation, so the normal must not pick up
    // rounding.
    EXPECT_EQ(l[0], 0.6f);
    EXPECT_EQ(l[1], 0.8f);
    EXPECT_NEAR(l[2], 6, 1e-5);
    EXPECT_NEAR(l[4] - l[3], 4, 1e-5);
    // Rotated by 90 degrees: a plain note at 350.0 degrees + 20... and a
    // dimension's note folded by atan(tan).
    const double r90[5] = {0, 0, 0, 1, 1}, r20[5] = {0, 0, std::cos(kPi / 9), std::sin(kPi / 9), 1};
    // Note angles are whole tenths of a degree in the low 16 bits of dword 1. 3500 + 200 = 3700
    // passes a full turn of 3600 and is stored as 100.
    const ElementHandle plain = storeReals(1000, 0, {0, wordBits(3500), 1, 0});
    MS_geom_TransformElement(a, r20, plain);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(payloadOf(plain)[1]) & 0xFFFFu, 100u);
    const ElementHandle dimNote = storeReals(1000, 0, {0, wordBits(850), 1, 0});
    const ElementHandle dim = storeOf(3015, 2, 1);
    // The back reference to the dimension is what sets this note apart from the plain one above,
    // and it has to be in place before the transformation.
    giveBackReferences(dimNote.number, {dim.number});
    MS_geom_TransformElement(a, r90, dimNote);
    std::vector<float> n = payloadOf(dimNote);
    // 85 + 90 = 175 degrees, which atan(tan) folds to -5 degrees, stored as -50. The word is read
    // as signed because the folded angle can be negative.
    EXPECT_EQ(static_cast<std::int16_t>(std::bit_cast<std::uint32_t>(n[1]) & 0xFFFFu), -50);
    EXPECT_NEAR(n[2], 0, 1e-5);  // the position turns all the same
    EXPECT_NEAR(n[3], 1, 1e-5);
    // With 1 << 10 set in the other word of the angle dword the note keeps its angle: the same
    // quarter turn leaves 850 as it was.
    const ElementHandle keep = storeReals(1000, 0, {0, wordBits(850, 1u << 10), 1, 0});
    MS_geom_TransformElement(a, r90, keep);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(payloadOf(keep)[1]) & 0xFFFFu, 850u);
    // The same scale: the instance's scale value is untouched.
    const double s2[5] = {0, 0, 1, 0, 2}, s2b[5] = {3, 0, 1, 0, 2};
    // Both placements have scale 2, so the ratio is 1 and the stored 1.5 must come back exactly,
    // even though the position moves.
    const ElementHandle inst = storeReals(2001, 0, {1, 2, 1, 0, 1.5f});
    MS_geom_TransformElement(s2, s2b, inst);
    EXPECT_EQ(payloadOf(inst)[4], 1.5f);
    // A zero from-scale is not divided by: nothing infinite is written.
    const double zero[5] = {0, 0, 1, 0, 0};
    // The radius of the arc (index 2) and the distance of the offset curve (index 4) are the
    // lengths that a ratio 2 / 0 would turn infinite. They must keep their stored values 3 and
    // 0.5.
    const ElementHandle arc = storeReals(3, 0, {1, 2, 3, 0.5f, 2.0f});
    const ElementHandle off = storeReals(15, 2, {1, 0, 2, 1, 0.5f, 0});
    MS_geom_TransformElement(zero, s2, arc);
    MS_geom_TransformElement(zero, s2, off);
    for (float v : payloadOf(arc)) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(payloadOf(arc)[2], 3.0f);
    EXPECT_EQ(payloadOf(off)[4], 0.5f);
    // A NaN in a payload is not spread: the element is left as it was.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN stands in c, while the check looks at the normal: a quarter turn would take (0, 1)
    // to (-1, 0), so a 1 at index 1 shows that the good values were not turned around the bad one.
    const ElementHandle bad = storeReals(2, 0, {0, 1, nan, 0, 1});
    MS_geom_TransformElement(a, r90, bad);
    std::vector<float> bl = payloadOf(bad);
    EXPECT_EQ(bl[1], 1.0f);
    // Pattern angle + 90 degrees, spacings doubled.
    const ElementHandle fill = storeReals(2110, 0, fillPayload());
    const double r90s2[5] = {0, 0, 0, 1, 2};
    MS_geom_TransformElement(a, r90s2, fill);
    std::vector<float> f = payloadOf(fill);
    // With a turn of 90 degrees and scale 2 the angle goes from 30 to 120. Index 3, the radius of
    // the bounding circle, goes from 0.5 to 1, and the spacing at index 8 from 0.75 to 1.5.
    EXPECT_NEAR(f[6], 120, 1e-4);
    EXPECT_NEAR(f[3], 1.0, 1e-6);
    EXPECT_NEAR(f[8], 1.5, 1e-6);
    EXPECT_NEAR(f[13], 0, 1e-5);  // loop 1, point 2: (4, 0) -> (0, 8)
    EXPECT_NEAR(f[14], 8, 1e-5);
}

TEST_F(Transform, Normalisation) {
    const float twoPi = static_cast<float>(2 * kPi);
    // The expected list may be shorter than the payload; the comparison covers the entries it
    // names and leaves the rest unchecked.
    struct Case { const char* what; int type, subtype; std::vector<float> in; Status err; std::vector<float> out; };
    // Status 0 means the range is valid, 1 that it is empty, 2 that the type has no range to
    // normalise; for 1 and 2 the values stay as given. An arc's start is brought to 0 or above by
    // whole turns with the end following, and its sweep is held to one turn. A curve range is
    // {span, parameter, span, parameter}: an end at parameter 0 of span 3 becomes parameter 1 of
    // span 2, and a start at the very end of the last span becomes the beginning of span 1.
    const Case cases[] = {
        {"line reversed", 2, 0, {0, 1, 0, 5, 2}, 0, {0, 1, 0, 2, 5}},
        {"line of zero length", 2, 0, {0, 1, 0, 3, 3}, 1, {0, 1, 0, 3, 3}},
        {"arc below zero", 3, 0, {0, 0, 1, -1, 0.5f}, 0, {0, 0, 1, twoPi - 1, twoPi + 0.5f}},
        {"arc end before start", 3, 0, {0, 0, 1, 2, 1}, 0, {0, 0, 1, 2, 1 + twoPi}},
        {"full circle", 3, 0, {0, 0, 1, 0, twoPi}, 0, {0, 0, 1, 0, twoPi}},
        {"arc over two turns", 3, 0, {0, 0, 1, 0.5f, 0.5f + 2 * twoPi}, 0, {0, 0, 1, 0.5f, 0.5f + twoPi}},
        {"curve end at 0 on span 3", 15, 0, {1, 0.5f, 3, 0}, 0, {1, 0.5f, 2, 1}},
        {"curve start at 1 on the last span", 15, 0, {3, 1, 2, 0.5f}, 0, {1, 0, 2, 0.5f}},
        {"empty range", 15, 0, {2, 0.5f, 2, 0.50001f}, 1, {2, 0.5f, 2, 0.50001f}},
        {"a point", 1, 0, {1, 2}, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> p = c.in;
        if (c.type == 15) {
            // Three spans after the header.
            const std::vector<float> spans = curvePayload({{0, 0, 1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 0, 2, 0}, {2, 0, 1, 0, 1, 0, 3, 0}});
            // The case supplies the four range values itself, so the first four entries of the
            // built payload are skipped and the spans alone are appended.
            p.insert(p.end(), spans.begin() + 4, spans.end());
        }
        const ElementHandle h = storeReals(c.type, c.subtype, p);
        // 9 is none of the expected statuses, so a call that leaves err unset fails the check.
        Status err = 9;
        MS_geom_NormalizeElement(h, err);
        EXPECT_EQ(err, c.err);
        const std::vector<float> got = payloadOf(h);
        for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(got[i], c.out[i], 1e-5) << i;
    }
}

// A negative scale is a half turn with the positive scale: a circle keeps a
// positive radius and turns its angles by pi, a line keeps its start below
// its end, a placement's scale stays positive; a scale of 0 on either side
// is refused (status 1, said on the status window) and changes nothing.
// Expected values from the mapping x -> t + k R x.
TEST_F(Transform, NegativeAndZeroScales) {
    const double from[5] = {0, 0, 1, 0, 1};
    for (const double k : {-1.0, -2.0, 0.0}) {
        for (const double turn : {0.0, 0.7}) {
            SCOPED_TRACE(testing::Message() << "scale " << k << " turn " << turn);
            const double c = std::cos(turn), s = std::sin(turn);
            const double to[5] = {5, -3, c, s, k};
            // Works out the expected image straight from the formula, independent of the library:
            // rotate, multiply by the signed k, then move to (5, -3).
            const auto map = [&](double x, double y, double* out) {
                out[0] = 5 + k * (x * c - y * s);
                out[1] = -3 + k * (y * c + x * s);
            };
            double arc[5] = {1, 2, 1.5, 0.5, 2.0};
            EXPECT_EQ(MS_geom_TransformArc(from, to, arc), k == 0 ? 1 : 0);
            double line[5] = {0, 1, 1, -2, 3};  // y = 1 from x = -2 to 3
            EXPECT_EQ(MS_geom_TransformLine(from, to, line), k == 0 ? 1 : 0);
            // A refused call must leave the caller's arrays as they were. The loop then moves on,
            // since with k = 0 the mapping would send the whole plane to one point and the checks
            // below would have no meaning.
            if (k == 0) {
                EXPECT_EQ(arc[0], 1);
                EXPECT_EQ(arc[2], 1.5);
                EXPECT_EQ(line[2], 1);
                EXPECT_EQ(line[3], -2);
                continue;
            }
            double centre[2];
            map(1, 2, centre);
            EXPECT_NEAR(arc[0], centre[0], 1e-12);
            EXPECT_NEAR(arc[1], centre[1], 1e-12);
            EXPECT_NEAR(arc[2], 1.5 * std::fabs(k), 1e-12);
            // The remainder by a full turn lets the result differ from the expected angle by whole
            // turns. The added kPi is the half turn that stands for the minus sign of k.
            EXPECT_NEAR(std::remainder(arc[3] - (0.5 + turn + kPi), 2 * kPi), 0, 1e-12);
            EXPECT_NEAR(std::remainder(arc[4] - (2.0 + turn + kPi), 2 * kPi), 0, 1e-12);
            double start[2], end[2];
            map(-2, 1, start);
            map(3, 1, end);
            // Parameter t stands for the point (c nx + t ny, c ny - t nx). For k = -1 without a
            // turn the ends (-2, 1) and (3, 1) go to (7, -4) and (2, -4). That is normal (0, -1),
            // c = 4, start -7 and end -2, so the normal flips while start stays below end and
            // still names the image of the old start.
            EXPECT_LT(line[3], line[4]);
            EXPECT_NEAR(line[2] * line[0] + line[3] * line[1], start[0], 1e-12);
            EXPECT_NEAR(line[2] * line[1] - line[3] * line[0], start[1], 1e-12);
            EXPECT_NEAR(line[2] * line[0] + line[4] * line[1], end[0], 1e-12);
            EXPECT_NEAR(line[2] * line[1] - line[4] * line[0], end[1], 1e-12);
        }
    }
    // A stored circle and a group instance through the element transform.
    const double half[5] = {0, 0, 1, 0, -2};
    const ElementHandle circle = storeReals(3, 0, {1, 2, 1.5f, 0.5f, 2.0f});
    // The centre (1, 2) goes to (-2, -4) and the radius becomes 1.5 * 2 = 3. The stored angles are
    // compared without a remainder, because 0.5 + pi and 2 + pi already lie within one turn from
    // 0.
    EXPECT_EQ(MS_geom_TransformElement(from, half, circle), 0);
    const std::vector<float> got = payloadOf(circle);
    EXPECT_FLOAT_EQ(got[0], -2);
    EXPECT_FLOAT_EQ(got[1], -4);
    EXPECT_FLOAT_EQ(got[2], 3);
    EXPECT_NEAR(got[3], 0.5 + kPi, 1e-5);
    EXPECT_NEAR(got[4], 2.0 + kPi, 1e-5);
    const double none[5] = {0, 0, 1, 0, 0};
    // Clears the status text, so that the search below sees what the two refusals say and nothing
    // from earlier calls.
    kvdtrdv_status_reset();
    EXPECT_EQ(MS_geom_TransformElement(from, none, circle), 1);
    EXPECT_EQ(MS_geom_TransformElement(none, from, circle), 1);
    EXPECT_EQ(payloadOf(circle), got) << "a scale of 0 maps nothing";
    const std::string& said = kvdtrdv_status_view().text;
    const std::string refusal = "TRANSFORM: a placement of scale 0 is refused; the elements keep their places";
    EXPECT_NE(said.find(refusal), std::string::npos) << said;
    // The first and the last place where the text is found agree when it occurs once, although two
    // calls were refused.
    EXPECT_EQ(said.find(refusal), said.rfind(refusal)) << "said once for a run of refusals";
}

// A change of scale is a ratio, the same at every drawing unit: scaling a
// placement by 1.5 changes its scale at unit 1000 as at unit 1.
TEST_F(Transform, PlacementScalesFollowTheRatioAtEveryUnit) {
    for (const float u : {1.0f, 1000.0f}) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        const ElementHandle inst = storeReals(2001, 0, {0, 0, 1, 0, 2});
        const double from[5] = {0, 0, 1, 0, 1}, to[5] = {0, 0, 1, 0, 1.5};
        MS_geom_TransformElement(from, to, inst);
        // 2 * (1.5 / 1) = 3 at either unit. A scale has no length in it, so the drawing unit must
        // not enter the result.
        EXPECT_FLOAT_EQ(payloadOf(inst)[4], 3.0f);
    }
}

TEST_F(Transform, CurveSpansAndBoundaryLoops) {
    // A type 12 payload has four leading dwords and nine for each span, so these 13 dwords hold
    // one span, which starts at index 4.
    const ElementHandle c12 = storeReals(12, 0, {1, 0, 1, 1, 0, 0, 1, 0, 5, 5, 0, 1, 0});
    // The chord runs from (0, 0) to (0, 2), the first and the last pair. The stored span is start,
    // vector, chord length, end, vector, and both vectors are divided by the chord: 6 / 2 = 3 and
    // 8 / 2 = 4.
    const float span[12] = {0, 0, 0, 6, 1, 0, 0, 0, 8, 0, 0, 2};  // chord 2
    MS_elem_SetCurveSpan(c12, 1, span);
    std::vector<float> p = payloadOf(c12);
    const float want[9] = {0, 0, 0, 3, 2, 0, 2, 4, 0};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(p[4 + i], want[i]) << i;
    // Start and end are both (1, 1), so there is no chord to divide by; both vectors and the chord
    // length are stored as 0.
    const float still[12] = {1, 1, 3, 3, 1, 0, 0, 0, 3, 3, 1, 1};  // zero chord
    MS_elem_SetCurveSpan(c12, 1, still);
    p = payloadOf(c12);
    for (int i : {6, 7, 8, 11, 12}) EXPECT_EQ(p[i], 0.0f) << i;
    // Span 2 would begin at index 13, just past the payload. The call must neither write there nor
    // make the element longer.
    MS_elem_SetCurveSpan(c12, 2, span);  // not in the payload
    EXPECT_EQ(payloadOf(c12).size(), 13u);

    const ElementHandle fill = storeReals(2110, 0, fillPayload());
    float pts[16] = {};
    std::int16_t count = 0;
    Status err = 9;
    MS_elem_GetListPoint(2, count, pts, 8, fill, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pts[4], 2.0f);
    // Room for 2 points against the 4 in loop 1: the list is cut to the room given, and err 1
    // reports the cut.
    MS_elem_GetListPoint(1, count, pts, 2, fill, err);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(err, 1);
    // Below the first loop, past the two that are stored, and a number far beyond them: each gives
    // status 1 and a count of 0, so that a caller looping over count reads no old points.
    for (int n : {0, 3, 51}) {
        MS_elem_GetListPoint(n, count, pts, 8, fill, err);
        EXPECT_EQ(err, 1) << n;
        EXPECT_EQ(count, 0);
    }
    // More points than loop 1 holds would run into loop 2: refused.
    const float five[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Five points from index 11 would reach index 20 and cover the header of loop 2 at 19 and 20.
    // The refusal has to come before the first write, so index 11 is checked along with the
    // header.
    MS_elem_SetListPoint(1, 5, five, fill, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(payloadOf(fill)[19], wordBits(8, 1));
    EXPECT_EQ(payloadOf(fill)[11], 0.0f);
    MS_elem_SetListPoint(2, 3, five, fill, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(payloadOf(fill)[23], 9.0f);
    // A loop length of 0 ends the walk.
    std::vector<float> broken = fillPayload();
    // Loops are found by adding each length to the position, so a length of 0 would keep the walk
    // at index 9 for ever.
    broken[9] = wordBits(0, 1);
    const ElementHandle bf = storeReals(2110, 0, broken);
    MS_elem_GetListPoint(2, count, pts, 8, bf, err);
    EXPECT_EQ(err, 1);
}

TEST(DimensionClasses, Tables) {
    struct Case { std::int16_t type, s; std::int16_t c1, c2, c3, c4, c5; };
    // Each row is the element type, the subtype and then the expected results of the five class
    // functions in order; 3015 with subtype 7 gives 4, 1, 2, 3 and 0.
    const Case cases[] = {
        {3015, 7, 4, 1, 2, 3, 0},  {3015, 9, 8, 1, 1, 2, 2},  {3015, 11, 9, 1, 1, 1, 0},
        {3015, 12, 6, 2, 2, 3, 2}, {3015, 1, 2, 1, 2, 4, 0},  {3016, 8, 4, 2, 2, 3, 2},
        {3016, 10, 9, 2, 1, 2, 2}, {3019, 10, 8, 1, 1, 2, 2}, {3019, 2, 2, 1, 2, 4, 5},
        {3020, 26, 10, 2, 4, 1, 2}, {3020, 29, 3, 2, 3, 4, 2}, {3020, 2, 2, 2, 3, 4, 2},
        {3021, 25, 10, 2, 4, 1, 2}, {3021, 5, 2, 1, 2, 1, 5},  {3021, 8, 4, 2, 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.s);
        EXPECT_EQ(MS_dim_SubtypeClass1(1, c.type, c.s), c.c1);
        EXPECT_EQ(MS_dim_SubtypeClass2(1, c.type, c.s), c.c2);
        EXPECT_EQ(MS_dim_SubtypeClass3(1, c.type, c.s), c.c3);
        EXPECT_EQ(MS_dim_SubtypeClass4(1, c.type, c.s), c.c4);
        EXPECT_EQ(MS_dim_SubtypeClass5(1, c.type, c.s), c.c5);
        // The same type and subtype with first argument 2 yields class 0, so the tables above hold
        // for argument 1.
        EXPECT_EQ(MS_dim_SubtypeClass1(2, c.type, c.s), 0);
    }
    // A type outside the tables and an empty handle give 0 and not a class of some neighbouring
    // row.
    EXPECT_EQ(MS_dim_SubtypeClass4(1, 3014, 7), 0);
    EXPECT_EQ(MS_dim_ElementClass1(1, ElementHandle{}), 0);
}

}  // namespace
