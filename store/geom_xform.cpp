// The transformation of elements from one placement into another, by type,
// and the normalisation of lines, arcs and curves that follows it.
#include <cmath>
#include <cstring>

#include "defaults/status.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;

namespace {

constexpr double kPi = kTwoPi / 2;
// A change of scale within this ratio of 1 keeps a placement's scale as it
// stands (a ratio, the same at every drawing unit).
constexpr double kScaleKeep = 1e-6;

// What moving from one placement into another does: the scale ratio and
// the rotation difference. A negative ratio is a half turn with the
// positive ratio (points map through it as they are: -1 times a vector is
// that vector turned by pi). A scale of 0 or one that is not finite on
// either side maps nothing: the change is refused.
struct Change {
    const double* from;
    const double* to;
    double r;
    double d;
    bool rotates;
    bool ok;
};

// Says once, until a transform is made again, that a placement of scale 0
// (or one that is not a number) was refused: every element would collapse
// onto one point.
bool g_refusalShown = false;
void SayRefused(double scale) {
    if (g_refusalShown) return;
    g_refusalShown = true;
    kvdtrdv_status_printf("TRANSFORM: a placement of scale %g is refused; the elements keep their places\n", scale);
}

Change changeOf(const double* from, const double* to) {
    Change c{from, to, 1.0, 0.0, false, false};
    if (!(from[4] != 0) || !(to[4] != 0) || !std::isfinite(from[4]) || !std::isfinite(to[4])) {
        SayRefused(!(from[4] != 0) || !std::isfinite(from[4]) ? from[4] : to[4]);
        return c;
    }
    c.r = to[4] / from[4];
    if (!std::isfinite(c.r) || c.r == 0) {
        SayRefused(c.r);
        return c;
    }
    g_refusalShown = false;
    c.d = std::atan2(to[3], to[2]) - std::atan2(from[3], from[2]);
    if (c.r < 0) c.d += kPi;
    c.rotates = std::fabs(std::remainder(c.d, kTwoPi)) > kAngleTolerance;
    c.ok = true;
    return c;
}

void mapPoint(const Change& c, double* p) { MS_geom_ChangePlacementD(c.from, c.to, p); }
void turn(const Change& c, double* v) { MS_geom_ChangePlacementVectorD(c.from, c.to, v); }
void turnScaled(const Change& c, double* v) { MS_geom_ChangePlacementVectorScaledD(c.from, c.to, v); }

bool readD(const ElementHandle& h, int len, int off, int n, double* out) {
    float tmp[64];
    if (n > 64 || !pl::read(h, len, off, n, tmp)) return false;
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

// Written only when every value is finite as a 32-bit real.
bool writeD(const ElementHandle& h, int len, int off, int n, const double* v) {
    float tmp[64];
    if (n > 64) return false;
    for (int i = 0; i < n; ++i) tmp[i] = static_cast<float>(v[i]);
    return pl::write(h, len, off, n, tmp);
}

// Maps the point pairs of n points from payload dword off.
void mapPairs(const Change& c, const ElementHandle& h, int len, int off, int n) {
    for (int k = 0; k < n; ++k) {
        double p[2];
        if (!readD(h, len, off + 2 * k, 2, p)) return;
        mapPoint(c, p);
        writeD(h, len, off + 2 * k, 2, p);
    }
}

// A placement {x, y, cos, sin, scale} at dword off.
void transformPlacement(const Change& c, const ElementHandle& h, int len, int off, int scales) {
    double v[6];
    if (!readD(h, len, off, 4 + scales, v)) return;
    mapPoint(c, v);
    turn(c, v + 2);
    // A negative ratio turns the direction by the half turn as well.
    if (c.r < 0) {
        v[2] = -v[2];
        v[3] = -v[3];
    }
    if (std::fabs(std::fabs(c.r) - 1.0) > kScaleKeep)
        for (int i = 0; i < scales; ++i) v[4 + i] *= std::fabs(c.r);
    writeD(h, len, off, 4 + scales, v);
}

void transformArcAt(const Change& c, const ElementHandle& h, int len) {
    double a[5];
    if (!readD(h, len, 0, 5, a)) return;
    MS_geom_TransformArc(c.from, c.to, a);
    if (!writeD(h, len, 0, 5, a)) return;
    Status err = 0;
    MS_geom_NormalizeElement(h, err);
}

void transformLineAt(const Change& c, const ElementHandle& h, int len) {
    double l[5];
    if (!readD(h, len, 0, 5, l)) return;
    MS_geom_TransformLine(c.from, c.to, l);
    writeD(h, len, 0, 5, l);
}

void transformCurve(const Change& c, const ElementHandle& h, const pl::Info& e) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    if (e.subtype == 3) {
        mapPairs(c, h, e.len, 4, n + 1);
        return;
    }
    if (e.subtype == 2) {
        double off = 0;
        if (!readD(h, e.len, 4, 1, &off)) return;
        off *= std::fabs(c.r);
        writeD(h, e.len, 4, 1, &off);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        float seg[12];
        if (!ms::geom::segment(h, i, seg)) return;
        double p0[2] = {seg[0], seg[1]}, t0v[2] = {seg[2], seg[3]}, t1v[2] = {seg[8], seg[9]},
               p1[2] = {seg[10], seg[11]};
        mapPoint(c, p0);
        turnScaled(c, t0v);
        turnScaled(c, t1v);
        // Spans share their joins: the end is mapped as the next span's start.
        if (i == n) mapPoint(c, p1);
        const double out[12] = {p0[0], p0[1], t0v[0], t0v[1], seg[4], seg[5], seg[6], seg[7], t1v[0], t1v[1], p1[0], p1[1]};
        float f[12];
        for (int k = 0; k < 12; ++k) f[k] = static_cast<float>(out[k]);
        if (!pl::finite(f, 12)) return;
        MS_elem_SetCurveSpan(h, i, f);
    }
}

// Three points P0, P1, P2 at dwords 1-6 with their derived pairs at 7-10.
void transformThreePoints(const Change& c, const ElementHandle& h, int len) {
    double v[10];
    if (!readD(h, len, 1, 10, v)) return;
    double m[2] = {(v[0] + v[4]) / 2, (v[1] + v[5]) / 2};
    const double d1[2] = {c.r * (v[2] - v[0]), c.r * (v[3] - v[1])};
    const double d2[2] = {c.r * (v[4] - v[2]), c.r * (v[5] - v[3])};
    mapPoint(c, m);
    // The differences turn with the placements as well.
    double e1[2] = {d1[0], d1[1]}, e2[2] = {d2[0], d2[1]};
    turn(c, e1);
    turn(c, e2);
    const double p0[2] = {m[0] - (e1[0] + e2[0]) / 2, m[1] - (e1[1] + e2[1]) / 2};
    const double p1[2] = {p0[0] + e1[0], p0[1] + e1[1]};
    const double p2[2] = {p1[0] + e2[0], p1[1] + e2[1]};
    const double out[10] = {p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], p2[0] - e1[0], p2[1] - e1[1], p0[0], p0[1]};
    writeD(h, len, 1, 10, out);
}

void transformAreaFill(const Change& c, const ElementHandle& h, int len) {
    double v[8];
    if (!readD(h, len, 1, 8, v)) return;
    // Dwords 1-8: the loops' bounding circle {centre, radius}, then the fill
    // settings {hatch origin, angle in degrees, x and y scale}: the centre and
    // the origin are mapped, the radius and the scales scaled, the angle turned.
    mapPoint(c, v);
    mapPoint(c, v + 3);
    v[2] *= std::fabs(c.r);
    v[6] *= std::fabs(c.r);
    v[7] *= std::fabs(c.r);
    v[5] = std::fmod(v[5] + c.d * 180.0 / kPi, 360.0);
    if (v[5] < 0) v[5] += 360.0;
    writeD(h, len, 1, 8, v);
    std::uint32_t d0 = 0;
    MS_elem_ReadData(h, 1, 0, &d0);
    const int loops = static_cast<int>(d0 >> 16);
    for (int loop = 1; loop <= loops && loop <= kMaxBoundaryLoops; ++loop) {
        int at = 0, points = 0;
        if (!pl::boundaryLoop(h, len, loop, at, points)) break;
        mapPairs(c, h, len, at + 2, points);
    }
}

// Bit 10 of the high word of payload dword 1 keeps a note's angle.
constexpr std::uint32_t kKeepAngleBit = 1u << (16 + 10);

void transformNote(const Change& c, const ElementHandle& h, int len) {
    mapPairs(c, h, len, 2, 1);
    ElementHandle owner;
    std::int16_t ownerType[2] = {0, 0};
    const bool owned = MS_ref_GetFirstDimension(h, owner, ownerType) == 1;
    MS_model_Select(h.model);
    if (owned && ownerType[0] == etype::label && ownerType[1] < 4) return;
    const bool dimension = owned && MS_elem_IsTypeInClass(3, ownerType[0]) != 0;
    if (dimension && MS_dim_SubtypeClass2(1, ownerType[0], ownerType[1]) == 2) return;
    if (!c.rotates) return;
    std::uint32_t d1 = 0;
    if (!pl::fits(len, 1, 1)) return;
    MS_elem_ReadData(h, 1, 1, &d1);
    const auto tenths = static_cast<std::int16_t>(d1 & 0xFFFFu);
    const double a = tenths / 10.0 * kPi / 180.0 + c.d;
    double angle;
    if (dimension) {
        // Dimension texts stay readable from below and from the right.
        angle = std::trunc(std::atan(std::tan(a)) * 1800.0 / kPi);
        if (angle < -894 || angle > 900) angle = 900;
    } else {
        if (d1 & kKeepAngleBit) return;
        angle = MS_math_RoundToInt(a * 1800.0 / kPi);
        if (angle > 3600 || angle < -3600) angle = std::fmod(angle, 3600.0);
    }
    if (!std::isfinite(angle)) return;
    d1 = (d1 & 0xFFFF0000u) | static_cast<std::uint16_t>(static_cast<std::int16_t>(angle));
    MS_elem_WriteData(h, 1, 1, &d1);
}

}  // namespace

Status MS_geom_TransformArc(const double* from, const double* to, double* arc) {
    const Change c = changeOf(from, to);
    if (!c.ok) return 1;
    mapPoint(c, arc);
    arc[2] *= std::fabs(c.r);
    if (c.rotates) {
        arc[3] += c.d;
        arc[4] += c.d;
    }
    return 0;
}

Status MS_geom_TransformLine(const double* from, const double* to, double* line) {
    const Change c = changeOf(from, to);
    if (!c.ok) return 1;
    double n[2] = {line[0], line[1]};
    double f[2] = {line[2] * n[0], line[2] * n[1]};
    double s[2] = {f[0] + line[3] * n[1], f[1] - line[3] * n[0]};
    double e[2] = {f[0] + line[4] * n[1], f[1] - line[4] * n[0]};
    mapPoint(c, f);
    mapPoint(c, s);
    mapPoint(c, e);
    if (c.rotates) {
        turn(c, n);
        // The half turn of a negative ratio: the line keeps its sense, so
        // its start stays below its end.
        if (c.r < 0) {
            n[0] = -n[0];
            n[1] = -n[1];
        }
        const double len = std::hypot(n[0], n[1]);
        if (len > 0) {
            n[0] /= len;
            n[1] /= len;
        }
    }
    line[0] = n[0];
    line[1] = n[1];
    line[2] = n[0] * f[0] + n[1] * f[1];
    line[3] = n[1] * s[0] - n[0] * s[1];
    line[4] = n[1] * e[0] - n[0] * e[1];
    return 0;
}

Status MS_geom_TransformElement(const double* from, const double* to, const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    if (e.type == 0) return 0;
    const Change c = changeOf(from, to);
    if (!c.ok) return 1;
    switch (e.type) {
    case etype::point: mapPairs(c, h, e.len, 0, 1); return 0;
    case etype::line: transformLineAt(c, h, e.len); return 0;
    case etype::circle: transformArcAt(c, h, e.len); return 0;
    case etype::conic: transformCurve(c, h, e); return 0;
    case etype::polyline: mapPairs(c, h, e.len, 1, (e.len - 1) / 2); return 0;
    case etype::note: transformNote(c, h, e.len); return 0;
    case etype::view:
    case etype::instance: transformPlacement(c, h, e.len, 0, 1); return 0;
    case etype::composite:
        switch (e.subtype) {
        case 0:
        case 1:
        case 3:
        case 4: transformPlacement(c, h, e.len, 0, 1); return 0;
        case 2: mapPairs(c, h, e.len, 0, 1); return 0;
        case 5: transformArcAt(c, h, e.len); return 0;
        case 6: transformThreePoints(c, h, e.len); return 0;
        case 7: transformLineAt(c, h, e.len); return 0;
        default: return 0;
        }
    case etype::raster: transformPlacement(c, h, e.len, 0, 2); return 0;
    case etype::areaFill: transformAreaFill(c, h, e.len); return 0;
    default: return 0;
    }
}

void MS_geom_NormalizeElement(const ElementHandle& h, Status& err) {
    const pl::Info e = pl::info(h);
    err = 2;
    const bool lineLike = e.type == etype::line || (e.type == etype::composite && e.subtype == 7);
    const bool arcLike = e.type == etype::circle || (e.type == etype::composite && e.subtype == 5);
    float v[5];
    if (lineLike) {
        if (!pl::read(h, e.len, 0, 5, v)) return;
        err = 0;
        if (v[4] < v[3]) {
            MS_vec_SwapFloats(&v[3], &v[4], 1);
            pl::write(h, e.len, 3, 2, v + 3);
        }
        if (v[3] == v[4]) err = 1;
        return;
    }
    if (arcLike) {
        if (!pl::read(h, e.len, 0, 5, v)) return;
        if (!std::isfinite(v[3]) || !std::isfinite(v[4])) {
            err = 1;
            return;
        }
        double a0 = v[3], a1 = v[4];
        const double turns = std::floor(a0 / kTwoPi);
        a0 -= turns * kTwoPi;
        a1 -= turns * kTwoPi;
        if (a0 >= kTwoPi) a0 -= kTwoPi;  // rounding at the top of the range
        // The end within one turn after the start: (0, 2 pi] of span, allowing
        // a little over a full turn before a turn is taken off.
        double span = a1 - a0;
        if (span > kTwoPi + kArcTurnSlack) span -= std::ceil((span - kTwoPi - kArcTurnSlack) / kTwoPi) * kTwoPi;
        if (span <= 0) span += (std::floor(-span / kTwoPi) + 1) * kTwoPi;
        a1 = a0 + span;
        const float out[2] = {static_cast<float>(a0), static_cast<float>(a1)};
        pl::write(h, e.len, 3, 2, out);
        err = 0;
        return;
    }
    if (e.type == etype::conic && e.subtype <= 4) {
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
        if (n < 1) {
            err = 1;
            return;
        }
        err = 0;
        if (first == last && std::fabs(double{t1} - t0) < ParameterTolerance) {
            err = 1;
            return;
        }
        if (t0 >= 1.0f) {
            t0 = 0;
            first = static_cast<std::int16_t>(first >= n ? 1 : first + 1);
        }
        if (t1 <= 0.0f) {
            t1 = 1;
            last = static_cast<std::int16_t>(last <= 1 ? n : last - 1);
        }
        const float head[4] = {static_cast<float>(first), t0, static_cast<float>(last), t1};
        pl::write(h, e.len, 0, 4, head);
    }
}
