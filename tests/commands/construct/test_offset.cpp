// Offset copies of every element kind, the local base of a curve of another
// drawing, labelled lines through their carrier line, the polyline clean-up
// and the helpers that take containers and member lists apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "commands/construct/elem.h"
#include "commands/construct/geom.h"
#include "commands/construct/label.h"
#include "commands/construct/poly.h"
#include "commands/inquire/geom.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/tol.h"
#include "tests/display/fixture.h"

namespace pl = ms::payload;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Fixture for the offset tests. Two settings outlive a single test, the remembered local base
// curve and the distance tolerance, so one is reset before each test and the other after it.
class Offset : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Must come before the first offset call: a base remembered from an earlier test would
        // belong to a drawing that is no longer there.
        CON_geom_ResetOffsetBase();
    }
    void TearDown() override {
        // The tolerance test leaves the scale at its last unit, 1000. Without this reset the
        // following tests would compare distances with that tolerance.
        MS_tol_Reset();
        DisplayTest::TearDown();
    }

    struct Result {
        // The tests expect 0, 1 or 2, so a call that never writes its status is caught by the 9.
        Status status = 9;
        ElementHandle copy;
        float distance = 0;
    };
    // Runs one offset and gathers its three results. The distance goes in and comes back through
    // the same field: a line offset through (5, -3) goes in with 99 and comes back with -3. P
    // chooses the side or is the point to pass through; Q tells which segment of a polyline is
    // meant.
    static Result Offset1(const ElementHandle& h, std::int16_t mode, float distance, std::vector<float> p = {0, 0},
                          std::vector<float> q = {0, 0}, std::int16_t trueCopy = 0) {
        // One array holds both points, P in reals 0 and 1 and Q in 2 and 3; p and q must therefore
        // have at least two values each.
        const float pts[4] = {p[0], p[1], q[0], q[1]};
        Result r;
        r.distance = distance;
        CON_geom_OffsetElement(trueCopy, mode, h, ElementHandle{}, pts, r.distance, r.copy, r.status);
        return r;
    }
    static std::vector<float> Reals(const ElementHandle& h) { return pl::all(h); }
    // A curve's reals without its last dword (the count of its dependents).
    static std::vector<float> Head(const ElementHandle& h) {
        std::vector<float> v = pl::all(h);
        if (!v.empty()) v.pop_back();
        return v;
    }
    // The live elements of the work model.
    int Live() const {
        int n = 0;
        // Counts by asking for each number from 1 to 3999, so the result does not depend on scan
        // settings. Elements with higher numbers would not be counted.
        for (std::uint16_t k = 1; k < 4000; ++k) {
            Status st = 0;
            MS_elem_CheckHandle({static_cast<std::uint16_t>(mainRow), k}, st);
            n += st == 0 ? 1 : 0;
        }
        // Leaves the work model selected whatever the checks did, so that elements stored after a
        // count go into it.
        MS_model_Select(mainRow);
        return n;
    }
    static std::int16_t Attr(const ElementHandle& h, int word) {
        // Starts at zero, so a word the call does not fill reads as 0.
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(h, a, len);
        return a[word];
    }
    // A note of ten dwords at the anchor, its text angle in tenths of a degree.
    static ElementHandle Note(float x, float y, std::uint16_t tenths) {
        // The angle is stored as an integer dword in a list of floats, which is why it passes
        // through wordBits: 900 stands for 90 degrees. The anchor is in reals 2 and 3.
        return storeReals(etype::note, 0, {1, wordBits(tenths), x, y, 1, 0, 0, 0, 0, 0});
    }
    // A labelled line: pieces [t0, g0] and [g1, t1] on the line y = c, and
    // a note in the gap, its anchor a above the line.
    static ElementHandle Labelled(float c, float t0, float g0, float g1, float t1, float a = 0) {
        // A line is {nx, ny, c, t0, t1} with its points at c n + t (ny, -nx). With the normal (0,
        // 1) that gives (t, c), so the t values can be read as x and the offset adds to c.
        const ElementHandle s = storeReals(etype::line, 0, {0, 1, c, t0, g0});
        const ElementHandle e = storeReals(etype::line, 0, {0, 1, c, g1, t1});
        const ElementHandle n = Note((g0 + g1) / 2, c + a, 0);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreEmptyElement(etype::label, 4, 3, serial, h, st);
        EXPECT_EQ(st, 0);
        // The order matters: start piece, end piece, note. Members() returns them in this order
        // and the tests pick them by index.
        const ElementHandle m[3] = {s, e, n};
        MS_memb_SetMembers(h, 3, 0, m, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // Reads exactly three members, which fits the owners that Labelled() builds and their offset
    // copies.
    static std::vector<ElementHandle> Members(const ElementHandle& h) {
        ElementHandle m[3];
        MS_memb_ReadMemberHandles(h, 3, 0, m);
        return {m[0], m[1], m[2]};
    }
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const std::string& what,
                float eps = 1e-4f) {
    // The sizes are compared first because the loop indexes got by the length of want. A mismatch
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], eps) << what << " real " << i;
}

// The copy of each kind takes the source's type, subtype and attribute
// words 3 to 7 (each set to a value of its own here); an offset curve
// takes subtype 2.
TEST_F(Offset, CopiesTakeTheSourcesAttributeWords) {
    std::vector<float> curve = curvePayload({{0, 0, 2, 0, 2, 0, 2, 0}});
    // The dword that closes a curve's payload, its dependents; zero means that none are listed
    // yet.
    curve.push_back(0);
    struct Case {
        const char* what;
        ElementHandle h;
        std::int16_t subtype;
    };
    const Case cases[] = {
        {"a line", storeReals(etype::line, 3, {0, 1, 0, 0, 10}), 3},
        {"an arc", storeReals(etype::circle, 2, {0, 0, 5, 0, 1}), 2},
        {"a note", storeReals(etype::note, 1, {1, wordBits(0), 1, 2, 1, 0, 0, 0, 0, 0}), 1},
        {"a polyline", storeReals(21, 0, polylinePayload({0, 0, 10, 0, 10, 10})), 0},
        {"a point curve", storeReals(etype::conic, 3, {1, 0, 2, 1, 0, 0, 10, 0, 10, 10}), 3},
        {"a curve: its offset curve", storeReals(etype::conic, 0, curve), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(c.h, a, len);
        // Word 3 becomes 11 and word 7 becomes 15. As no two are alike, a copy that exchanged two
        // words would be noticed.
        for (int w = 3; w <= 7; ++w) a[w] = static_cast<std::int16_t>(8 + w);
        MS_attr_PackDirectoryEntry(c.h, a);
        const Result r = Offset1(c.h, kOffsetGiven, 1, {1, 1}, {1, 1});
        ASSERT_EQ(r.status, 0);
        std::int16_t got[kAttributeWords] = {};
        MS_attr_GetAttributes(r.copy, got, len);
        EXPECT_EQ(got[0], a[0]) << "type";
        EXPECT_EQ(got[1], c.subtype) << "subtype";
        EXPECT_EQ(got[2], 1) << "visible";
        for (int w = 3; w <= 7; ++w) EXPECT_EQ(got[w], 8 + w) << "word " << w;
    }
}

// The returned distance carries the side as its sign. For the line it is positive along the normal
// (0, 1), for the circle positive outwards: a side point at (3, 0) inside radius 10 turns the
// distance 2 into -2 and leaves radius 8.
TEST_F(Offset, LinesCirclesNotesAndPointsByMode) {
    const ElementHandle line = storeReals(etype::line, 0, {0, 1, 0, 0, 10});
    const ElementHandle circle = storeReals(etype::circle, 0, {0, 0, 10, 0, 2 * kPi});
    const ElementHandle note = Note(1, 2, 900);  // text along +y: m = (-1, 0)
    const ElementHandle point = storeReals(etype::point, 0, {1, 1});
    struct Case {
        const char* what;
        ElementHandle h;
        std::int16_t mode;
        float distance;
        std::vector<float> p;
        Status status;
        std::vector<float> copy;  // its first reals
        float back;
    };
    // For the note through (-4, 7), the way from the anchor (1, 2) is (-5, 5). Measured along the
    // normal (-1, 0) it is 5, so the anchor goes to (-4, 2) and the 5 units in y do not count. The
    // circle through (0, 12) likewise gives 12 - 10 = 2.
    const Case cases[] = {
        {"line, side below: 5 to the right", line, kOffsetSide, 5, {5, -3}, 0, {0, 1, -5, 0, 10}, -5},
        {"line, side above", line, kOffsetSide, 5, {5, 3}, 0, {0, 1, 5, 0, 10}, 5},
        {"line, quiet side below", line, kOffsetSideQuiet, 5, {5, -3}, 0, {0, 1, -5, 0, 10}, -5},
        {"line through P", line, kOffsetThrough, 99, {5, -3}, 0, {0, 1, -3, 0, 10}, -3},
        {"line through a point on it", line, kOffsetThrough, 99, {4, 0}, 0, {0, 1, 0, 0, 10}, 0},
        {"line as given", line, kOffsetGiven, -2, {5, 3}, 0, {0, 1, -2, 0, 10}, -2},
        {"circle: -10 leaves no radius", circle, kOffsetGiven, -10, {0, 0}, 2, {}, -10},
        {"circle: -9.9 leaves 0.1", circle, kOffsetGiven, -9.9f, {0, 0}, 0, {0, 0, 0.1f, 0, 2 * kPi}, -9.9f},
        {"circle, side inside", circle, kOffsetSide, 2, {3, 0}, 0, {0, 0, 8, 0, 2 * kPi}, -2},
        {"circle through P", circle, kOffsetThrough, 0, {0, 12}, 0, {0, 0, 12, 0, 2 * kPi}, 2},
        {"circle through its centre", circle, kOffsetThrough, 0, {0, 0}, 2, {}, 0},
        {"note along its normal", note, kOffsetGiven, 2, {0, 0}, 0, {1, wordBits(900), -1, 2}, 2},
        {"note through P", note, kOffsetThrough, 0, {-4, 7}, 0, {1, wordBits(900), -4, 2}, 5},
        {"a point cannot be offset", point, kOffsetGiven, 1, {0, 0}, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Live();
        const Result r = Offset1(c.h, c.mode, c.distance, c.p);
        EXPECT_EQ(r.status, c.status);
        if (c.status != 0) {
            // A refused offset returns an empty handle as well as a status, and the count shows
            // that no half-made element remains.
            EXPECT_EQ(r.copy.number, 0);
            EXPECT_EQ(Live(), before) << "nothing stored";
            continue;
        }
        EXPECT_NEAR(r.distance, c.back, 1e-5f) << "the distance used";
        const std::vector<float> got = Reals(r.copy);
        ASSERT_GE(got.size(), c.copy.size());
        // A real passes when its bits agree or when it is within 1e-4. The comparison of bits
        // serves the dwords in the list that are not floats, such as the note's angle.
        for (std::size_t i = 0; i < c.copy.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]) == std::bit_cast<std::uint32_t>(c.copy[i]) ||
                          std::fabs(got[i] - c.copy[i]) < 1e-4f,
                      true)
                << "real " << i << " " << got[i] << " for " << c.copy[i];
        EXPECT_EQ(Attr(r.copy, 2), 1) << "visible";
        EXPECT_EQ(Attr(r.copy, 0), Attr(c.h, 0));
        // The sources are shared by the cases, so only the copy goes; each case then starts from
        // the same elements.
        Status st = 0;
        MS_elem_DeleteElement(r.copy, st);
    }
}

TEST_F(Offset, TheCopyTakesTheSourcesAttributesAndValues) {
    const ElementHandle line = storeReals(etype::line, 3, {0, 1, 0, 0, 10});
    std::int16_t a[10] = {}, len = 0;
    MS_attr_GetAttributes10(line, a, len);
    a[5] = 17;  // colour
    a[6] = 3;
    MS_attr_SetElementAttributes(line, a);
    // The explicit size is set and read through its own calls, apart from the ten attribute words,
    // so it is checked separately from them.
    ASSERT_EQ(MS_elem_SetSizeValue(line, 100, 2.5f, 0), 0);
    const Result r = Offset1(line, kOffsetGiven, 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Attr(r.copy, 1), 3) << "subtype";
    EXPECT_EQ(Attr(r.copy, 5), 17) << "colour";
    EXPECT_EQ(Attr(r.copy, 6), 3);
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    EXPECT_EQ(MS_elem_GetSizeValue(r.copy, code, index, entry, value), 0);
    EXPECT_EQ(code, 100);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

// In the first case the segment along x moves to y = 1 and the upward one to x = 9. They meet at
// (9, 1), and the ends drop to (0, 1) and (9, 10). Doubling back has no such meeting point and
// gives 2; a chain whose points all coincide has no direction and gives 1.
TEST_F(Offset, PolylinesAndPointListCurves) {
    struct Case {
        const char* what;
        std::vector<float> xy;
        float d;
        std::vector<float> q;
        Status status;
        std::vector<float> out;
    };
    const Case cases[] = {
        {"three points: the ends' feet and the corner", {0, 0, 10, 0, 10, 10}, 1, {5, 0}, 0, {0, 1, 9, 1, 9, 10}},
        {"straight on: moved along the normal", {0, 0, 5, 0, 10, 0}, 2, {1, 0}, 0, {0, 2, 5, 2, 10, 2}},
        {"a repeated point takes its twin's vertex", {0, 0, 10, 0, 10, 0, 10, 10}, 1, {5, 0}, 0,
         {0, 1, 9, 1, 9, 1, 9, 10}},
        {"doubling back", {0, 0, 10, 0, 4, 0}, 1, {5, 0}, 2, {}},
        {"every point the same", {3, 3, 3, 3, 3, 3}, 1, {3, 3}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Live();
        const ElementHandle poly = storeReals(etype::polyline, 0, polylinePayload(c.xy));
        const Result r = Offset1(poly, kOffsetGiven, c.d, {0, 0}, c.q);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 0) {
            // A polyline's payload starts with its point count, so three points give 3 followed by
            // six coordinates.
            std::vector<float> want = {static_cast<float>(c.xy.size() / 2)};
            want.insert(want.end(), c.out.begin(), c.out.end());
            ExpectNear(Reals(r.copy), want, c.what);
            // The same chain as a point-list curve: a duplicate with its points offset.
            std::vector<float> curve = {1, 0, static_cast<float>(c.xy.size() / 2 - 1), 1};
            curve.insert(curve.end(), c.xy.begin(), c.xy.end());
            const ElementHandle pc = storeReals(etype::conic, 3, curve);
            const Result rc = Offset1(pc, kOffsetGiven, c.d, {0, 0}, c.q);
            ASSERT_EQ(rc.status, 0);
            // The four header reals must come through unchanged; the third is the number of points
            // less one, 2 for a chain of three.
            std::vector<float> wantCurve = {curve.begin(), curve.begin() + 4};
            wantCurve.insert(wantCurve.end(), c.out.begin(), c.out.end());
            ExpectNear(Reals(rc.copy), wantCurve, "point-list curve");
            for (const ElementHandle& h : {poly, r.copy, pc, rc.copy}) {
                Status st = 0;
                MS_elem_DeleteElement(h, st);
            }
        } else {
            // The count was taken before the polyline was stored, so the source itself accounts
            // for the one element more.
            EXPECT_EQ(Live(), before + 1) << "only the source";
            Status st = 0;
            MS_elem_DeleteElement(poly, st);
        }
    }
    // The segment nearest Q decides the side: P above the second segment's line.
    const ElementHandle poly = storeReals(etype::polyline, 0, polylinePayload({0, 0, 10, 0, 10, 10}));
    // Q lies on the upward segment, whose left side faces -x. P at (12, 5) is to its right, so the
    // distance becomes -1 for the whole chain: the lines y = -1 and x = 11 meet at (11, -1).
    const Result r = Offset1(poly, kOffsetSide, 1, {12, 5}, {10, 5});
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.distance, -1, 1e-6f) << "to the right of the upward segment";
    ExpectNear(Reals(r.copy), {3, 0, -1, 11, -1, 11, 10}, "outside");
}

// Each payload breaks one thing the offset relies on: the point count, a coordinate, the base
// reference, the length, the subtype or the segment range. Status 1 marks unusable input, in
// contrast to 2 for a sound element whose offset has no result.
TEST_F(Offset, DamagedPolylinesAndCurvesStoreNothing) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::int16_t type, subtype;
        std::vector<float> reals;
    };
    const Case cases[] = {
        {"count past the payload", etype::polyline, 0, {5, 0, 0, 1, 1}},
        {"count not a number", etype::polyline, 0, {nan, 0, 0, 1, 1}},
        {"count not whole", etype::polyline, 0, {1.5f, 0, 0, 1, 1}},
        {"one point", etype::polyline, 0, {1, 0, 0}},
        {"a point not a number", etype::polyline, 0, {2, 0, nan, 1, 1}},
        {"point-list curve of one point", etype::conic, 3, {1, 0, 0, 1, 5, 5}},
        {"offset curve without its base", etype::conic, 2, {1, 0, 1, 1, 2, wordBits(0)}},
        {"offset curve naming no curve", etype::conic, 2, {1, 0, 1, 1, 2, wordBits(3999)}},
        {"offset curve cut short", etype::conic, 2, {1, 0, 1, 1}},
        {"curve of an unknown subtype", etype::conic, 9, {1, 0, 1, 1, 0, 0}},
        {"curve whose range names a segment it does not hold", etype::conic, 0, [] {
             std::vector<float> p = curvePayload({{0, 0, 1, 0, 1, 0, 1, 0}});
             p[2] = 5;  // the last segment of one
             return p;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(c.type, c.subtype, c.reals);
        // Taken after the damaged element is stored, so the counts must be equal here, without the
        // extra one for the source.
        const int before = Live();
        const Result r = Offset1(h, kOffsetGiven, 1, {0, 0}, {0, 0});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Live(), before);
    }
}

TEST_F(Offset, OffsetCurvesAddTheirOffsets) {
    // A quarter of the ellipse of semi-axes 10 and 5 as the base.
    const float def[8] = {0, 0, 10, 0, 0, 5, 0, kPi / 2};
    ElementHandle base;
    Status st = 9;
    // The definition holds the centre, the two semi-axes as vectors (10, 0) and (0, 5), and the
    // parameter range from 0 to a quarter turn.
    CON_geom_StoreCurve(def, base, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> bw = Reals(base);
    // An offset curve repeats the four header reals of its base, then holds its offset as a float
    // and the base's number as a dword. Here the offset is 3.
    const ElementHandle three =
        storeReals(etype::conic, 2, {bw[0], bw[1], bw[2], bw[3], 3, wordBits(base.number)});
    // Offsetting an offset curve does not build a chain: the copy refers to the same base as its
    // source, with the two offsets added.
    const Result r = Offset1(three, kOffsetGiven, 2);
    ASSERT_EQ(r.status, 0);
    const std::vector<float> got = Reals(r.copy);
    ASSERT_EQ(got.size(), 6u) << "six words";
    EXPECT_EQ(Attr(r.copy, 1), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], bw[static_cast<std::size_t>(i)]);
    EXPECT_FLOAT_EQ(got[4], 5) << "3 + 2";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got[5]), base.number) << "the same base";
    // An offset that takes the first semi-axis to nothing is refused, also
    // through the existing offset; as a true copy it shrinks both axes.
    EXPECT_EQ(Offset1(base, kOffsetGiven, 10).status, 2);
    // The sum counts, not the new distance: 3 + 7 = 10 uses up the first semi-axis, although 7
    // alone would leave 3.
    EXPECT_EQ(Offset1(three, kOffsetGiven, 7).status, 2);
    const int before = Live();
    // The last argument asks for a true copy, a curve of its own instead of a reference to the
    // base. The distance 2 takes the first semi-axis from 10 to 8, and the same ratio 0.8 takes
    // the second from 5 to 4.
    const Result arc = Offset1(base, kOffsetGiven, 2, {0, 0}, {0, 0}, 1);
    ASSERT_EQ(arc.status, 0);
    EXPECT_EQ(Live(), before + 1);
    float out[15];
    INQ_geom_ArcParameters(arc.copy, 1, out, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(std::hypot(out[2], out[3]), 8, 1e-3) << "a - 2";
    EXPECT_NEAR(std::hypot(out[4], out[5]), 4, 1e-3) << "b (a - 2) / a";
    EXPECT_EQ(Offset1(base, kOffsetThrough, 0, {20, 20}, {0, 0}, 1).status, 2) << "no scale to touch yet";
}

TEST_F(Offset, ACurveOfAnotherDrawingIsOffsetFromItsLocalCopy) {
    ElementHandle other;
    // The curve is created while the second drawing is being built; its handle is kept in other,
    // together with the model it belongs to.
    const int row = addModel(7, [&] {
        const float def[8] = {0, 0, 10, 0, 0, 5, 0, kPi / 2};
        Status st = 0;
        CON_geom_StoreCurve(def, other, st);
    });
    ASSERT_NE(row, 0);
    // The new offset curve has to be stored in the work drawing, so that one is selected before
    // the offset.
    MS_model_Select(mainRow);
    const Result first = Offset1(other, kOffsetGiven, 1);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.copy.model, mainRow);
    // Real 5 holds the base's element number without a model, so a base must lie in the same
    // drawing as the curve that refers to it. That is why a local copy is needed.
    const ElementHandle local{static_cast<std::uint16_t>(mainRow),
                              static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(Reals(first.copy)[5]))};
    EXPECT_EQ(OFFSETBASE.copy, local);
    EXPECT_EQ(Attr(local, 2), 0) << "the local base is not shown";
    // Compared without the last dword, because the local copy already has the offset curve as a
    // dependent and the foreign curve has none.
    EXPECT_EQ(Head(local), Head(other)) << "a copy of the other drawing's curve";
    const Result second = Offset1(other, kOffsetGiven, 2);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Reals(second.copy)[5]), local.number) << "the same local copy";
    // The copies are rolled back and the local copy's number is taken by
    // another curve.
    MS_cont_CommitOrRollback(0);
    Status st = 0;
    ElementHandle impostor;
    const float def[8] = {50, 50, 1, 0, 0, 1, 0, kPi};
    // Stores curves until one receives the number freed by the rollback, ten at the most. The
    // assertion after the loop stops the test if none did, since the rest would prove nothing.
    for (int i = 0; i < 10 && !(impostor == local); ++i) CON_geom_StoreCurve(def, impostor, st);
    ASSERT_EQ(impostor, local) << "the freed number is taken again";
    const Result third = Offset1(other, kOffsetGiven, 3);
    // The remembered handle names a live curve again, but a different one. That the number exists
    // is therefore not enough for reuse, and a new local copy must be made.
    ASSERT_EQ(third.status, 0);
    const auto named = static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(Reals(third.copy)[5]));
    EXPECT_NE(named, impostor.number) << "not the curve that took the number";
    EXPECT_EQ(Head({static_cast<std::uint16_t>(mainRow), named}), Head(other));
}

TEST_F(Offset, LabelledLinesMoveAsOne) {
    const ElementHandle lab = Labelled(0, 0, 4, 6, 10, 0.5f);
    const std::vector<ElementHandle> src = Members(lab);
    // P is 3 above the line, so both pieces go from c = 0 to c = 3. The note's anchor was 0.5
    // above the line and ends at 3.5; the gap from 4 to 6 stays.
    const Result r = Offset1(lab, kOffsetThrough, 0, {5, 3});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Attr(r.copy, 0), etype::label);
    EXPECT_EQ(Attr(r.copy, 1), 4);
    const std::vector<ElementHandle> m = Members(r.copy);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(m[i], src[i]);
    ExpectNear(Reals(m[0]), {0, 1, 3, 0, 4}, "start piece");
    ExpectNear(Reals(m[1]), {0, 1, 3, 6, 10}, "end piece");
    EXPECT_NEAR(Reals(m[2])[3], 3.5f, 1e-5f) << "the note keeps its place beside the line";
    // A member that cannot be offset: nothing is left behind.
    const ElementHandle bad = Labelled(0, 0, 4, 6, 10);
    const std::vector<ElementHandle> bm = Members(bad);
    std::int16_t a[10] = {}, len = 0;
    MS_attr_GetAttributes10(bm[1], a, len);
    // Only the type word changes, which turns a member into a kind that cannot be offset. The
    // start piece is still good, so whatever was stored for it must be gone after the refusal.
    a[0] = etype::point;  // the end piece is a point now
    MS_attr_SetElementAttributes(bm[1], a);
    const int before = Live();
    EXPECT_EQ(Offset1(bad, kOffsetGiven, 1).status, 1);
    EXPECT_EQ(Live(), before);
}

// Swapping in replaces a labelled line by one plain line that can be edited; swapping out puts the
// edited ends back into the pieces. The handle, the kept label and the flag travel through both
// calls and must be passed on together.
TEST_F(Offset, TheCarrierLineSwapsInAndOut) {
    const ElementHandle lab = Labelled(2, 0, 4, 6, 10);
    const std::vector<ElementHandle> m = Members(lab);
    // The carrier takes the start piece's attribute words 3, 4, 6 and 7 and
    // the labelled line's colour (word 5), each set to a value of its own.
    {
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(m[0], a, len);
        // The start piece gets 33 to 37 and the labelled line the colour 44. Word 5 therefore
        // tells which of the two the carrier took its colour from.
        for (int w = 3; w <= 7; ++w) a[w] = static_cast<std::int16_t>(30 + w);
        MS_attr_PackDirectoryEntry(m[0], a);
        MS_attr_GetAttributes(lab, a, len);
        a[5] = 44;
        MS_attr_PackDirectoryEntry(lab, a);
    }
    struct Case {
        const char* what;
        float t0, t1;
        Status status;
        float start, end;  // the pieces' outer ends afterwards
    };
    // The cases build on each other, as they all edit the same labelled line. The last would leave
    // the end piece running from 6 to 6.0005, so it is refused and the pieces keep -1 and 11 from
    // the case before.
    const Case cases[] = {
        {"the end moves", 0, 12, 0, 0, 12},
        {"the start moves", -3, 12, 0, -3, 12},
        {"both move", -1, 11, 0, -1, 11},
        {"an end piece left too short is refused", -1, 6.0005f, 1, -1, 11},
    };
    float outer[2] = {0, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementHandle h = lab, aux;
        std::int16_t type[2] = {}, flag = 0;
        Status st = 9;
        CON_label_SwapInCarrier(h, aux, type, flag, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(aux, lab);
        EXPECT_EQ(type[0], etype::line);
        EXPECT_EQ(flag, 1);
        // From the outer end of the start piece to that of the end piece,
        // as the case before left them.
        ExpectNear(Reals(h), {0, 1, 2, outer[0], outer[1]}, "the carrier", 0);
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(h, a, len);
        EXPECT_EQ(a[0], etype::line);
        EXPECT_EQ(a[1], 0);
        for (const int w : {3, 4, 6, 7}) EXPECT_EQ(a[w], 30 + w) << "attribute word " << w;
        EXPECT_EQ(a[5], 44) << "the colour";
        const float ends[2] = {c.t0, c.t1};
        // Writes two dwords from index 3 on, t0 and t1, and leaves the normal and c alone. The
        // line is thus lengthened or shortened but not moved.
        MS_elem_WriteData(h, 2, 3, ends);
        // Kept apart because a successful swap out sets h back to the labelled line, and the
        // carrier's handle is still needed to check that it is gone.
        const ElementHandle line = h;
        CON_label_SwapOutCarrier(h, aux, flag, st);
        EXPECT_EQ(st, c.status);
        EXPECT_FLOAT_EQ(Reals(m[0])[3], c.start);
        EXPECT_FLOAT_EQ(Reals(m[1])[4], c.end);
        EXPECT_FLOAT_EQ(Reals(m[0])[4], 4) << "the inner ends stay";
        EXPECT_FLOAT_EQ(Reals(m[1])[3], 6);
        outer[0] = c.start, outer[1] = c.end;
        if (st == 0) {
            EXPECT_EQ(h, lab);
            EXPECT_EQ(flag, 0);
            Status gone = 0;
            MS_elem_CheckHandle(line, gone);
            EXPECT_NE(gone, 0) << "the carrier is deleted";
        } else {
            Status del = 0;
            // After a refusal the carrier is still there and the test has to remove it.
            MS_elem_DeleteElement(line, del);
        }
    }
    // A moved carrier takes the labelled line with it as a new one.
    ElementHandle h = lab, aux;
    std::int16_t type[2] = {}, flag = 0;
    Status st = 9;
    CON_label_SwapInCarrier(h, aux, type, flag, st);
    const float moved[5] = {0, 1, 5, -1, 9};
    MS_elem_WriteData(h, 5, 0, moved);
    // Flag 2 tells the swap out that the carrier was moved, here from c = 2 to c = 5. The result
    // is a new labelled line: its outer ends come from the carrier, -1 and 9, while the inner ends
    // 4 and 6 come from the old pieces.
    flag = 2;
    CON_label_SwapOutCarrier(h, aux, flag, st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(h, lab);
    const std::vector<ElementHandle> nm = Members(h);
    ExpectNear(Reals(nm[0]), {0, 1, 5, -1, 4}, "start piece moved");
    ExpectNear(Reals(nm[1]), {0, 1, 5, 6, 9}, "end piece moved");
    // Other elements are not swapped.
    ElementHandle plain = storeReals(etype::line, 0, {0, 1, 0, 0, 1}), none;
    // Set to 0 beforehand; an element that is not a labelled line comes back with status 0, no
    // kept label and the flag still 0, which tells the caller there is nothing to swap out.
    flag = 0;
    CON_label_SwapInCarrier(plain, none, type, flag, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(type[0], etype::line);
    EXPECT_EQ(none.number, 0);
    ElementHandle line = plain;
    CON_label_ExchangeLine(2, 2, line, plain, st);
    EXPECT_EQ(st, 2) << "not a labelled line";
}

TEST_F(Offset, TheToleranceCasesAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        // Read after the scale is set, as the cases below are built from the tolerance that
        // belongs to this unit.
        const float tol = DistanceTolerance;
        const ElementHandle circle = storeReals(etype::circle, 0, {0, 0, 10 * unit, 0, 2 * kPi});
        struct Case { const char* what; float d; Status status; };
        const Case cases[] = {
            {"leaves 0.1", -9.9f * unit, 0},
            {"leaves twice the tolerance", -(10 * unit - 2 * tol), 0},
            {"leaves half the tolerance", -(10 * unit - tol / 2), 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(Offset1(circle, kOffsetGiven, c.d).status, c.status);
        }
        // Points within the tolerance of each other are one point; twice
        // the tolerance apart they are two.
        std::vector<float> pts = {0, 0, tol / 2, -tol / 2, 2 * tol, 0};
        // The second point is about 0.7 tolerances from the first and is dropped. The third then
        // moves up into its place, which is why its x is looked for in pts[2].
        EXPECT_EQ(CON_poly_CleanPoints(pts.data(), 3), 2);
        EXPECT_EQ(pts[2], 2 * tol) << "the point twice the tolerance away stays";
        const ElementHandle poly =
            storeReals(etype::polyline, 0, polylinePayload({0, 0, 10 * unit, 0, 10 * unit + tol / 2, 0, 10 * unit, 10 * unit}));
        const Result r = Offset1(poly, kOffsetGiven, unit, {0, 0}, {unit, 0});
        ASSERT_EQ(r.status, 0);
        const std::vector<float> got = Reals(r.copy);
        // Points 2 and 3 of the source are half a tolerance apart. After the count in real 0 they
        // occupy reals 3, 4 and 5, 6, and they must be exactly equal: the point count is kept and
        // no tiny segment appears.
        EXPECT_EQ(got[3], got[5]) << "the repeated point takes its twin's vertex";
        EXPECT_EQ(got[4], got[6]);
    }
}

// Cleaning rewrites the element in place, with its count. From (0, 0), (1, 0), (2, 0), (3, 0), (3,
// 3) the two points between the ends of the straight run go. A point is dropped only when it lies
// between its neighbours: (10, 0) is in line with (0, 0) and (5, 0) but beyond them, so it stays.
TEST_F(Offset, CleaningAPolyline) {
    struct Case {
        const char* what;
        std::vector<float> in, out;
    };
    const Case cases[] = {
        {"repeated points", {0, 0, 0, 0, 5, 5, 5, 5}, {0, 0, 5, 5}},
        {"points on the way", {0, 0, 1, 0, 2, 0, 3, 0, 3, 3}, {0, 0, 3, 0, 3, 3}},
        {"a point beyond its neighbours stays", {0, 0, 10, 0, 5, 0}, {0, 0, 10, 0, 5, 0}},
        {"a corner stays", {0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(etype::polyline, 0, polylinePayload(c.in));
        Status st = 9;
        CON_poly_Clean(h, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(Reals(h), polylinePayload(c.out));
    }
    // One count promises four points where two are held, the other is not whole. Both must be
    // refused before anything is written.
    for (const std::vector<float>& bad : {std::vector<float>{4, 0, 0, 1, 1}, {2.5f, 0, 0, 1, 1, 2, 2}}) {
        const ElementHandle h = storeReals(etype::polyline, 0, bad);
        Status st = 0;
        CON_poly_Clean(h, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(Reals(h), bad) << "unchanged";
    }
    Status st = 0;
    CON_poly_Clean(storeReals(etype::line, 0, {0, 1, 0, 0, 1}), st);
    EXPECT_EQ(st, 1) << "not a polyline";
}

TEST_F(Offset, ClearingAContainerAndAMemberList) {
    // With 300 points the handle buffer has to grow twice: 128 and 256 are too small, 512 is
    // enough.
    for (int i = 0; i < 300; ++i) storeReals(etype::point, 0, {static_cast<float>(i), 0});
    MS_cont_CommitOrRollback(1);
    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    CON_elem_DeleteContainerElements();
    EXPECT_EQ(CON_elem_LastBufferCapacity(), 512) << "128, 256, 512 handles";
    ElementHandle next;
    MS_cont_NextElement({}, next);
    EXPECT_EQ(next.number, 0) << "the container is empty";

    std::vector<ElementHandle> lines;
    for (int i = 0; i < 25; ++i) lines.push_back(storeReals(etype::line, 0, {0, 1, static_cast<float>(i), 0, 1}));
    std::uint16_t serial = 0;
    ElementHandle owner;
    Status st = 0;
    MS_elem_StoreEmptyElement(etype::label, 1, 3, serial, owner, st);
    MS_memb_SetMembers(owner, 25, 0, lines.data(), st);
    ASSERT_EQ(st, 0);
    std::int16_t type = 0, count = 0, refs = 0, first = 0;
    MS_memb_GetMemberCount(owner, type, count, refs, first);
    ASSERT_EQ(count, 25);
    // Detaching removes the links on both sides, the owner's list and the members' back
    // references, but not the members themselves.
    CON_elem_DetachMembers(owner);
    for (const ElementHandle& l : lines) {
        MS_elem_CheckHandle(l, st);
        EXPECT_EQ(st, 0) << "members stay";
        EXPECT_EQ(MS_ref_CountBackReferences(l), 0) << "and forget their owner";
    }
    // Set to -1 so that a count the call leaves untouched cannot pass for an empty list.
    count = -1;
    MS_memb_GetMemberCount(owner, type, count, refs, first);
    EXPECT_TRUE(type == 0 || count == 0) << "no member left (the store removes an empty owner)";
    const ElementHandle line = lines[0];
    const std::vector<float> before = Reals(line);
    CON_elem_DetachMembers(line);
    EXPECT_EQ(Reals(line), before) << "no member list: unchanged";
    EXPECT_EQ(CON_elem_SameHandle(line, line), 1);
    EXPECT_EQ(CON_elem_SameHandle(line, lines[1]), 0);
}

}  // namespace
