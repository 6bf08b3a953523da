// Mirroring element payloads: lines keep their end order, arcs their span
// with the end attributes exchanged, placed elements turn their side word,
// moved shapes are moved, curves mirror their segments and turn the offset
// of the curves that depend on them; damaged payloads stay as they are.
#include "commands/construct/mir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "commands/construct/geom.h"
#include "store/attr.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/elem_sec.h"
#include "tests/display/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The x axis, and the y axis (its placement turned by a quarter).
constexpr float kXAxis[5] = {0, 0, 1, 0, 1};
constexpr float kYAxis[5] = {0, 0, 0, 1, 1};

std::vector<float> Reals(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    std::vector<std::uint32_t> w(static_cast<std::size_t>(std::max<int>(len, 0)));
    if (len > 0) MS_elem_ReadData(h, len, 0, w.data());
    std::vector<float> out;
    for (auto x : w) out.push_back(std::bit_cast<float>(x));
    return out;
}

std::uint32_t Dword(const ElementHandle& h, int i) {
    std::uint32_t d = 0;
    MS_elem_ReadData(h, 1, i, &d);
    return d;
}

void ExpectReals(const std::vector<float>& got, const std::vector<float>& want, const char* what, double tol = 1e-5) {
    SCOPED_TRACE(what);
    ASSERT_GE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "real " << i;
}

std::int16_t Attr(const ElementHandle& h, int i) {
    std::int16_t w = 0;
    MS_elem_AttrWords(1, h, 1, i, &w);
    return w;
}

class Mirrors : public DisplayTest {};

TEST_F(Mirrors, LinesKeepTheirEndOrder) {
    struct Case { const char* what; std::vector<float> line; const float* axis; std::vector<float> want; };
    // {nx, ny, c, t0, t1}: the ends are c n + t (ny, -nx).
    const Case cases[] = {
        {"y = 1 from x 0 to 2 about the x axis", {0, 1, 1, 0, 2}, kXAxis, {0, 1, -1, 0, 2}},
        {"the same about the y axis runs from (0, 1) to (-2, 1)", {0, 1, 1, 0, 2}, kYAxis, {0, -1, -1, 0, 2}},
        {"ends stored from (2, 1) to (0, 1): t0 stays first", {0, 1, 1, 2, 0}, kXAxis, {0, -1, 1, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(2, 0, c.line);
        ElementHandle r;
        Status st = 9;
        CON_mir_SimpleElement(0, c.axis, h, r, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(r.number, h.number);
        ExpectReals(Reals(h), c.want, "in place");
    }
}

TEST_F(Mirrors, ArcsKeepRadiusAndSpanAndExchangeTheirEndAttributes) {
    // A quarter from 0 to 90 degrees about an axis through its centre (1, 0):
    // the mirrored arc runs from -90 degrees to 0.
    const ElementHandle arc = storeReals(3, 0, {1, 0, 2, 0, static_cast<float>(kPi / 2)});
    std::int16_t ends[2] = {1, 0};
    MS_elem_AttrWords(2, arc, 2, 6, ends);
    ElementHandle copy;
    Status st = 9;
    CON_mir_SimpleElement(1, kXAxis, arc, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, arc.number);
    ExpectReals(Reals(arc), {1, 0, 2, 0, static_cast<float>(kPi / 2)}, "the original stays");
    ExpectReals(Reals(copy), {1, 0, 2, static_cast<float>(-kPi / 2), 0}, "the copy");
    EXPECT_EQ(Attr(copy, 6), 0);
    EXPECT_EQ(Attr(copy, 7), 1);
    EXPECT_EQ(Attr(arc, 6), 1) << "the original's attributes stay";
    // A full circle stays a full turn; in place, the attributes follow.
    const ElementHandle circle = storeReals(3, 0, {0, 3, 1, 0, static_cast<float>(2 * kPi)});
    ElementHandle same;
    CON_mir_SimpleElement(0, kXAxis, circle, same, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> c = Reals(circle);
    ExpectReals(c, {0, -3, 1}, "centre and radius");
    EXPECT_NEAR(c[4] - c[3], 2 * kPi, 1e-5);
}

// A mirrored copy of a line or an arc takes the element's explicit value
// (attribute codes above 200) and its explicit size with it.
TEST_F(Mirrors, ACopyTakesTheExplicitValueAndSize) {
    for (const std::vector<float>& shape :
         {std::vector<float>{0, 1, 1, 0, 2}, std::vector<float>{1, 0, 2, 0, static_cast<float>(kPi / 2)}}) {
        const int type = shape[0] == 0 ? 2 : 3;
        SCOPED_TRACE(type);
        const ElementHandle h = storeReals(type, 0, shape);
        ASSERT_EQ(MS_elem_SetSecondaryValue(h, 205, 7.5f), 0);
        ASSERT_EQ(MS_elem_SetSizeValue(h, 100, 2.5f, 0), 0);
        ElementHandle copy;
        Status st = 9;
        CON_mir_SimpleElement(1, kXAxis, h, copy, st);
        ASSERT_EQ(st, 0);
        ASSERT_NE(copy.number, h.number);
        std::int16_t code = 0, size = 0, index = 0, entry = 0;
        float value = 0, sizeValue = 0;
        EXPECT_EQ(MS_attr_GetExplicitValue(copy, code, value), 0);
        EXPECT_EQ(code, 205);
        EXPECT_EQ(value, 7.5f);
        MS_elem_GetSizeValue(copy, size, index, entry, sizeValue);
        EXPECT_EQ(size, 100);
        EXPECT_EQ(sizeValue, 2.5f);
    }
}

TEST_F(Mirrors, PointsPlacedElementsAndMovedShapes) {
    const ElementHandle point = storeReals(1, 0, {2, 3});
    ElementHandle r;
    Status st = 9;
    CON_mir_SimpleElement(0, kYAxis, point, r, st);
    ASSERT_EQ(st, 0);
    ExpectReals(Reals(point), {-2, 3}, "a point about the y axis");

    // A placed composite: its point and direction mirror, its side word
    // turns; twice gives back what it had.
    const ElementHandle placed = storeReals(2002, 3, {4, 5, 1, 1, 2, wordBits(0, 7)});
    CON_mir_PlacedElement(0, kXAxis, placed, r, 3, st);
    ASSERT_EQ(st, 0);
    ExpectReals(Reals(placed), {4, -5, 1, -1, 2}, "point and direction");
    EXPECT_EQ(Dword(placed, 5), 1u | (7u << 16)) << "side 0 becomes 1, the high word stays";
    CON_mir_PlacedElement(0, kXAxis, placed, r, 3, st);
    ExpectReals(Reals(placed), {4, 5, 1, 1, 2}, "twice");
    EXPECT_EQ(Dword(placed, 5), 7u << 16);
    // Subtype 2 holds five dwords and no direction.
    const ElementHandle five = storeReals(2002, 2, {4, 5, 1, 1, 9});
    CON_mir_PlacedElement(1, kXAxis, five, r, 2, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(r.number, five.number);
    ExpectReals(Reals(r), {4, -5, 1, 1, 9}, "only the point");
    ExpectReals(Reals(five), {4, 5, 1, 1, 9}, "the original stays");

    // A moved shape: the middle of points 1 and 3, (1, 2), goes to (1, -2);
    // every point moves by (0, -4).
    const ElementHandle shape = storeReals(2002, 6, {0, 0, 1, 2, 1, 2, 3, 0, 3, 1, 2});
    CON_mir_MovedShape(6, 0, kXAxis, shape, r, st);
    ASSERT_EQ(st, 0);
    ExpectReals(Reals(shape), {0, 0, -3, 2, -3, 2, -1, 0, -1, 1, -2}, "moved, not mirrored");

    // Payloads too short for their kind are not mirrored and stay.
    const ElementHandle shortLine = storeReals(2, 0, {0, 1, 1});
    CON_mir_SimpleElement(0, kXAxis, shortLine, r, st);
    EXPECT_EQ(st, 1);
    ExpectReals(Reals(shortLine), {0, 1, 1}, "a short line");
    const ElementHandle shortShape = storeReals(2002, 6, {0, 0, 1});
    CON_mir_MovedShape(6, 0, kXAxis, shortShape, r, st);
    EXPECT_EQ(st, 1);
}

// A curve of two segments with its dependants dword, and an offset curve
// (subtype 2: its base in payload word 10, the offset in dword 4) on it.
class CurveMirrors : public Mirrors {
protected:
    ElementHandle Curve() {
        std::vector<float> p = curvePayload({{0, 1, 1, 0, 1, 0, 2, 1}, {2, 1, 1, 0, 1, 0, 4, 1}});
        p.push_back(0);
        return storeReals(15, 0, p);
    }
    ElementHandle Offset(const ElementHandle& base, float offset) {
        const ElementHandle h = storeReals(15, 2, {1, 0, 1, 1, offset, wordBits(base.number), 0, 0});
        Status st = 9;
        MS_curve_AddDependent(h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
};

TEST_F(CurveMirrors, SegmentsMirrorAndDependantsChangeSide) {
    const ElementHandle curve = Curve();
    const ElementHandle offset = Offset(curve, 1.5f);
    ElementHandle r;
    Status st = 9;
    CON_mir_Curve(0, kXAxis, curve, r, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> c = Reals(curve);
    ExpectReals(c, {1, 0, 2, 1}, "the header stays");
    ExpectReals({c[4], c[5], c[6], c[7], c[12], c[13]}, {0, -1, 1, 0, 1, 0}, "segment 1: start, both vectors");
    ExpectReals({c[14], c[15], c[16], c[17]}, {2, -1, 1, 0}, "segment 2");
    ExpectReals({c[24], c[25]}, {4, -1}, "the last end point");
    EXPECT_NEAR(Reals(offset)[4], -1.5f, 1e-6) << "the offset lies on the other side";
    CON_mir_Curve(0, kXAxis, curve, r, st);
    ASSERT_EQ(st, 0);
    ExpectReals(Reals(curve), {1, 0, 2, 1, 0, 1, 1, 0}, "twice restores");
    EXPECT_NEAR(Reals(offset)[4], 1.5f, 1e-6);
}

TEST_F(CurveMirrors, ACopyTakesCopiesOfItsDependants) {
    const ElementHandle curve = Curve();
    const ElementHandle offset = Offset(curve, 2);
    ElementHandle copy;
    Status st = 9;
    CON_mir_Curve(1, kXAxis, curve, copy, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, curve.number);
    ExpectReals(Reals(curve), {1, 0, 2, 1, 0, 1}, "the original stays");
    EXPECT_NEAR(Reals(offset)[4], 2, 1e-6) << "and so does its offset curve";
    ExpectReals(Reals(copy), {1, 0, 2, 1, 0, -1}, "the copy is mirrored");
    // The copy's dependants list names a new offset curve based on the copy.
    const std::uint32_t link = Dword(copy, static_cast<int>(Reals(copy).size()) - 1);
    ASSERT_EQ(link & 0xFFFF, 1u);
    std::uint16_t dep = 0;
    MS_elem_ReadWords({copy.model, static_cast<std::uint16_t>(link >> 16)}, 1, 1, &dep);
    ASSERT_NE(dep, 0);
    ASSERT_NE(dep, offset.number);
    const ElementHandle depCopy{copy.model, dep};
    std::uint16_t base = 0;
    MS_elem_ReadWords(depCopy, 1, 10, &base);
    EXPECT_EQ(base, copy.number);
    EXPECT_NEAR(Reals(depCopy)[4], -2, 1e-6);
}

TEST_F(CurveMirrors, DamagedCurvesStayAsTheyAre) {
    struct Case { const char* what; std::vector<float> payload; };
    std::vector<float> good = curvePayload({{0, 1, 1, 0, 1, 0, 2, 1}});
    good.push_back(0);
    std::vector<float> many = good;
    many[2] = 40;  // more segments than the payload holds: the count is cut to one
    std::vector<float> nan = good;
    nan[8] = std::nanf("");
    std::vector<float> none = good;
    none[2] = 0;
    const Case cases[] = {{"a segment that is no number", nan}, {"no segment", none}, {"header only", {1, 0, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(15, 0, c.payload);
        const std::vector<float> before = Reals(h);
        ElementHandle r;
        Status st = 9;
        CON_mir_Curve(0, kXAxis, h, r, st);
        EXPECT_EQ(st, 1);
        const std::vector<float> after = Reals(h);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(after[i]), std::bit_cast<std::uint32_t>(before[i])) << i;
    }
    const ElementHandle h = storeReals(15, 0, many);
    ElementHandle r;
    Status st = 9;
    CON_mir_Curve(0, kXAxis, h, r, st);
    EXPECT_EQ(st, 0) << "a count past the payload mirrors the segments it holds";
    ExpectReals(Reals(h), {1, 0, 40, 1, 0, -1}, "");
}

// A damaged drawing whose dimension on an offset curve holds the base curve
// itself as a member: mirroring the curve mirrors the dimension, which
// mirrors the curve again... The chain stops at a fixed depth with status 1
// instead of running the stack out.
TEST_F(CurveMirrors, ACurveAndItsDimensionNamingEachOtherStop) {
    const ElementHandle curve = Curve();
    const ElementHandle offset = Offset(curve, 1);
    std::uint16_t serial = 0;
    ElementHandle dim;
    Status st = 9;
    MS_elem_StoreEmptyElement(3015, 12, 6, serial, dim, st);
    ASSERT_EQ(st, 0);
    const ElementHandle members[3] = {offset, curve, ElementHandle{}};
    MS_memb_SetMembers(dim, 2, 0, members, st);
    ASSERT_EQ(st, 0);
    ElementHandle r;
    CON_mir_Curve(0, kXAxis, curve, r, st);
    EXPECT_EQ(st, 1);
}

}  // namespace
