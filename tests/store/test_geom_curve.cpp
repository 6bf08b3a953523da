// Curve element readers: ends with unit tangents, segments and spline
// ranges by type, and damaged payloads that must not be read past.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/geom.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

// The circle record's end parameter, a full turn, so its start and end points coincide at (1, 0).
constexpr float kTwoPi = 6.28318531f;

// Each test builds the elements it needs and reads them back through the MS_geom calls. The
// helpers keep the curve payload and the sentinel values the same in every test.
class CurveReaders : public StoreTest {
protected:
    // Two plain spans (0,0)->(3,0) and (3,0)->(3,3).
    std::vector<float> twoSpans(float t0 = 0, float t1 = 1) {
        // Each row is start point, start tangent, end tangent, end point. The header in front of
        // the rows is first span, t0, last span, t1, which is why tests damage index 0 or
        // overwrite index 2.
        return curvePayload({{0, 0, 3, 0, 3, 0, 3, 0}, {3, 0, 0, 3, 0, 3, 3, 3}}, t0, t1);
    }
    struct Ends { float s[2], e[2], ts[2], te[2]; Status st; };
    // Outputs start at 99 and the status at 9, values no case expects, so a reader that returns
    // without writing can be told from one that wrote a result.
    Ends ends(const ElementHandle& h) {
        Ends r{{99, 99}, {99, 99}, {99, 99}, {99, 99}, 9};
        MS_geom_GetEndGeometry(h, r.s, r.e, r.ts, r.te, r.st);
        return r;
    }
};

TEST_F(CurveReaders, EndGeometryByType) {
    // A line record is a, b, c, t0, t1, and its points are c * (a, b) + t * (b, -a). Here that
    // gives (t, 2), running from (-1, 2) at t = -1 to (3, 2) at t = 3, with direction (1, 0).
    const ElementHandle line = storeReals(2, 0, {0, 1, 2, -1, 3});
    const ElementHandle circle = storeReals(3, 0, {0, 0, 1, 0, kTwoPi});
    const ElementHandle curve = storeReals(15, 0, twoSpans());
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 5}));
    const ElementHandle label = storeReals(3018, 4, {});
    const ElementHandle label2 = storeReals(3018, 1, {});
    // The first word is the member count and the element numbers follow in order. The order
    // matters: the label takes its start from the line and its end from the curve.
    std::uint16_t members[4] = {2, line.number, curve.number, 0};
    Status st = 0;
    MS_elem_WriteDataWords(label, 4, 0, members, 0, st);
    std::uint16_t one[2] = {1, circle.number};
    MS_elem_WriteDataWords(label2, 2, 0, one, 0, st);
    struct Case { const char* what; ElementHandle h; float s[2], e[2], ts[2], te[2]; };
    const Case cases[] = {
        {"line", line, {-1, 2}, {3, 2}, {1, 0}, {1, 0}},
        {"full circle", circle, {1, 0}, {1, 0}, {0, 1}, {0, 1}},
        {"curve", curve, {0, 0}, {3, 3}, {1, 0}, {0, 1}},
        {"polyline", poly, {0, 0}, {4, 5}, {1, 0}, {0, 1}},
        {"label: first member's start, second's end", label, {-1, 2}, {3, 3}, {1, 0}, {0, 1}},
        {"label of one member", label2, {1, 0}, {1, 0}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ends r = ends(c.h);
        EXPECT_EQ(r.st, 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(r.s[i], c.s[i], 1e-5);
            EXPECT_NEAR(r.e[i], c.e[i], 1e-5);
            EXPECT_NEAR(r.ts[i], c.ts[i], 1e-5);
            EXPECT_NEAR(r.te[i], c.te[i], 1e-5);
        }
    }
    // A curve whose first and last span are the same: both ends on it.
    const ElementHandle part = storeReals(15, 0, twoSpans(0.5f, 0.5f));
    // Real 2 of the header is the last span. With first and last both 1 and t0 = t1 = 0.5, both
    // ends fall at the middle of (0,0)->(3,0), so x is 1.5.
    const float firstSpan = 1.0f;  // last = first
    MS_elem_WriteData(part, 1, 2, &firstSpan);
    const Ends r = ends(part);
    EXPECT_EQ(r.st, 0);
    EXPECT_NEAR(r.s[0], 1.5f, 1e-5);
    EXPECT_NEAR(r.e[0], 1.5f, 1e-5);
}

TEST_F(CurveReaders, TypesWithoutEndsAndDamagedElementsLeaveTheOutputs) {
    const ElementHandle point = storeReals(1, 0, {1, 2});
    const ElementHandle note = storeReals(1000, 0, {0, 0, 0, 0});
    // Two reals where a line needs five, so the end parameters are not there to be read.
    const ElementHandle shortLine = storeReals(2, 0, {0, 1});
    std::vector<float> nanHeader = twoSpans();
    // Real 0 is the first span index. NaN cannot be turned into an integer index, so the curve
    // must be refused before any conversion is used.
    nanHeader[0] = std::numeric_limits<float>::quiet_NaN();
    const ElementHandle nanCurve = storeReals(15, 0, nanHeader);
    std::vector<float> farLast = twoSpans();
    // Real 2 is the last span index: 30000 where the payload holds two spans.
    farLast[2] = 30000;
    const ElementHandle pastEnd = storeReals(15, 0, farLast);
    // The count says 1e9 but only the pairs (0, 0) and (1, 1) follow, so the end expected further
    // down is (1, 1).
    const ElementHandle hugePoly = storeReals(21, 0, {1e9f, 0, 0, 1, 1});
    // A single point has no segment, hence no tangent, and is refused even though its count is
    // correct.
    const ElementHandle onePoint = storeReals(21, 0, {1, 0, 0});
    // A label that is its own member, and one whose members name each other.
    const ElementHandle selfLabel = storeReals(3018, 1, {});
    // The label's number exists only once it is stored, so the member list that names it has to be
    // written afterwards.
    std::uint16_t self[2] = {1, selfLabel.number};
    Status st = 0;
    MS_elem_WriteDataWords(selfLabel, 2, 0, self, 0, st);
    const ElementHandle a = storeReals(3018, 1, {});
    const ElementHandle b = storeReals(3018, 1, {});
    std::uint16_t toB[2] = {1, b.number}, toA[2] = {1, a.number};
    MS_elem_WriteDataWords(a, 2, 0, toB, 0, st);
    MS_elem_WriteDataWords(b, 2, 0, toA, 0, st);
    // Starting from a is enough to enter the a, b, a cycle. The empty handle at the end stands for
    // no element at all.
    for (const ElementHandle& h : {point, note, shortLine, nanCurve, pastEnd, selfLabel, a, ElementHandle{}}) {
        const Ends r = ends(h);
        EXPECT_EQ(r.st, 1) << h.number;
        EXPECT_EQ(r.s[0], 99.0f);
        EXPECT_EQ(r.te[1], 99.0f);
    }
    // A polyline whose count is far beyond its payload uses the points it holds.
    const Ends r = ends(hugePoly);
    EXPECT_EQ(r.st, 0);
    EXPECT_FLOAT_EQ(r.e[0], 1);
    EXPECT_EQ(ends(onePoint).st, 1);
}

TEST_F(CurveReaders, SegmentsAndSplineInfoByType) {
    // Type 12: start, unit direction, length, end, unit direction.
    const ElementHandle c12 = storeReals(12, 0, {1, 0, 1, 1, 0, 0, 1, 0, 5, 5, 0, 1, 0});
    // After the four header reals come bare points, and the tangents are the chord: (6, 2) - (2,
    // 2) = (4, 0). The header's last span is 1, yet segment 2 is read, because the points held set
    // the limit here, not the header.
    const ElementHandle c16 = storeReals(16, 0, {1, 0, 1, 1, 0, 0, 2, 2, 6, 2});
    // The range 0.25 to 0.75 must not affect MS_geom_GetSegment, which returns the whole span. The
    // range is reported by MS_geom_GetSplineInfo alone.
    const ElementHandle c15 = storeReals(15, 0, twoSpans(0.25f, 0.75f));
    // Same point layout as type 16, but with a last span of 2. The first chord, (0, 0) to (2, 2),
    // serves as both tangents.
    const ElementHandle c153 = storeReals(15, 3, {1, 0, 2, 1, 0, 0, 2, 2, 6, 2});
    struct Case { const char* what; ElementHandle h; int i; float seg[12]; };
    const Case cases[] = {
        {"type 12", c12, 1, {0, 0, 5, 0, 1, 0, 1, 0, 5, 0, 5, 0}},
        {"type 16 second segment", c16, 2, {2, 2, 4, 0, 1, 0, 0, 0, 4, 0, 6, 2}},
        {"type 15 second span", c15, 2, {3, 0, 0, 3, 0, 0, 0, 0, 0, 3, 3, 3}},
        {"type 15 subtype 3", c153, 1, {0, 0, 2, 2, 1, 0, 0, 0, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float seg[12];
        MS_geom_GetSegment(c.h, static_cast<std::int16_t>(c.i), seg);
        for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(seg[k], c.seg[k]) << k;
    }
    // Segments the payload does not hold leave seg as it was.
    for (const int i : {0, -1, 3, 32767}) {
        float seg[12] = {7};
        MS_geom_GetSegment(c15, static_cast<std::int16_t>(i), seg);
        EXPECT_EQ(seg[0], 7.0f) << i;
    }
    std::int16_t n = 0, first = 0, last = 0;
    // closure starts at 9 so that the 0 expected below proves it was written.
    float t0 = 0, t1 = 0, closure = 9;
    MS_geom_GetSplineInfo(c15, n, first, t0, last, t1, closure);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(t0, 0.25f);
    EXPECT_EQ(t1, 0.75f);
    EXPECT_EQ(closure, 0.0f);
    MS_geom_GetSplineInfo(c153, n, first, t0, last, t1, closure);
    EXPECT_EQ(n, 2);
    // Type 12 has no spline range. The outputs are cleared rather than left, so t1 does not keep
    // the value from the call before.
    MS_geom_GetSplineInfo(c12, n, first, t0, last, t1, closure);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t1, 0.0f);
}

TEST_F(CurveReaders, OffsetCurvesReadTheirPieceAndNoCycle) {
    const ElementHandle base = storeReals(15, 0, twoSpans());
    // The payload is the usual four header reals, then the offset, then the number of the base
    // curve stored as raw bits in real 5.
    auto offsetOf = [&](std::uint16_t piece, float offset) {
        return storeReals(15, 2, {1, 0, 2, 1, offset, wordBits(piece)});
    };
    const ElementHandle off = offsetOf(base.number, 0.5f);
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(off, n, first, t0, last, t1, closure);
    // The count comes from the base curve, while the offset is handed back through closure.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(closure, 0.5f);
    float seg[12] = {};
    MS_geom_GetSegment(off, 2, seg);
    // The segment is the base curve's own, not shifted: its end x is 3, where an offset of 0.5 to
    // the left of the tangent (0, 1) would give 2.5.
    EXPECT_EQ(seg[10], 3.0f);
    // A piece naming itself, a cycle of two, and a chain deeper than is followed.
    const ElementHandle self = offsetOf(0, 1);
    std::uint32_t word = self.number;
    MS_elem_WriteData(self, 1, 5, &word);
    const ElementHandle a = offsetOf(0, 1);
    const ElementHandle b = offsetOf(a.number, 1);
    word = b.number;
    MS_elem_WriteData(a, 1, 5, &word);
    ElementHandle deep = base;
    // Eight offsets over a sound base curve: there is no cycle, so only a limit on depth can make
    // this one fail.
    for (int i = 0; i < 8; ++i) deep = offsetOf(deep.number, 1);
    for (const ElementHandle& h : {self, a, deep}) {
        MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
        EXPECT_EQ(n, 0) << h.number;
        float s[2] = {99, 99}, e[2], ts[2], te[2];
        Status st = 9;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(s[0], 99.0f);
    }
}

TEST_F(CurveReaders, PolylineOperationsAndSegmentLines) {
    // Points (0,0) (10,0) (10,10) (20,10): three segments.
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 10, 0, 10, 10, 20, 10}));
    // The status tells where the segment lies: 0 for an inner one, 1 for the first or last, 2 when
    // the request is refused. seg is both input and output, and keeps its input value on refusal.
    struct Case { std::int16_t mode, segIn; float p[2]; std::int16_t seg; Status st; float line[5]; };
    const Case cases[] = {
        {1, 0, {9, 4}, 2, 0, {-1, 0, -10, 0, 10}},
        {3, 1, {0, 0}, 1, 1, {0, 1, 0, 0, 10}},   // the first segment: err 1
        {4, 7, {0, 0}, 1, 1, {0, 1, 0, 0, 10}},
        {5, 0, {0, 0}, 3, 1, {0, 1, 10, 10, 20}},
        {3, 4, {0, 0}, 4, 2, {}},                  // past the last segment
        {3, 0, {0, 0}, 0, 2, {}},
        {6, 1, {0, 0}, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " segment " << c.segIn);
        std::int16_t seg = c.segIn;
        float line[5] = {};
        Status st = 9;
        MS_geom_PolylineOp(c.mode, poly, c.p, seg, line, st);
        EXPECT_EQ(st, c.st);
        EXPECT_EQ(seg, c.seg);
        // On refusal the line has no defined content to compare.
        if (c.st != 2) {
            for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(line[i], c.line[i]) << i;
        }
    }
    std::int16_t seg = 0;
    Status st = 9;
    float line[5];
    // Mode 2 returns the number of segments, one less than the points, and needs no query point.
    MS_geom_PolylineOp(2, poly, nullptr, seg, line, st);
    EXPECT_EQ(seg, 3);
    EXPECT_EQ(st, 0);
    // The point is null here too, so the missing element has to be refused before the point is
    // read.
    MS_geom_PolylineOp(1, ElementHandle{static_cast<std::uint16_t>(workRow), 0}, nullptr, seg, line, st);
    EXPECT_EQ(st, 2);
    // A point at equal distance from two segments takes the first.
    std::int16_t index = 0;
    // (5, 5) is 5 away from both y = 0 and x = 10.
    const float corner[2] = {5, 5};
    const ElementHandle vee = storeReals(21, 0, polylinePayload({0, 0, 10, 0, 10, 10}));
    MS_geom_NearestPolylineSegment(vee, corner, index, st);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(st, 0);
    // Beyond an end the distance past it counts.
    const ElementHandle step = storeReals(21, 0, polylinePayload({0, 0, 10, 0, 20, 3, 30, 3}));
    // The infinite line through segment 1 passes only 0.1 away, but the segment stops at x = 10,
    // about 15 short of the point. Segment 3 is 2.9 away and wins.
    const float beyond[2] = {25, 0.1f};
    MS_geom_NearestPolylineSegment(step, beyond, index, st);
    EXPECT_EQ(index, 3);
    MS_geom_PolylineSegmentLine(poly, 2, line, st);
    EXPECT_EQ(st, 0);
    // A stored count past the pairs that follow it is cut to them: of the
    // four points held, segment 3 is the last (err 1) and 4 is none.
    const ElementHandle claims = storeReals(21, 0, {10, 0, 0, 10, 0, 10, 10, 20, 10});
    MS_geom_PolylineSegmentLine(claims, 3, line, st);
    EXPECT_EQ(st, 1);
    const float last[5] = {0, 1, 10, 10, 20};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(line[i], last[i]) << i;
    MS_geom_PolylineSegmentLine(claims, 4, line, st);
    EXPECT_EQ(st, 2);
}

}  // namespace
