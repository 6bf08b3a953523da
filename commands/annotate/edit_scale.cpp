// Non-uniform scale of single elements in the edit frame, and the stretch
// of one line end, for the selection transforms of command 10.
#include <cmath>
#include <cstring>
#include <numbers>
#include <algorithm>
#include <utility>
#include <vector>

#include "commands/annotate/dimx.h"
#include "commands/annotate/edit.h"
#include "commands/annotate/fence.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/ref.h"

namespace {

// A scaled direction shorter than this keeps no direction of its own.
constexpr double kShortDirection = 1e-9;
// A curve segment is ten reals: a point (0-1), a direction (2-3), four reals that scaling leaves
// as stored (4-7) and a second direction (8-9). One closing point follows the last segment, so two
// segments take 4 + 20 + 2 = 26 dwords with the header.
constexpr int kSegmentDwords = 10;
constexpr int kCurveHeaderDwords = 4;

// Scales a pair in place. The result goes through a local, because mode 2 of ANN_edit_ScalePoint
// still reads its input after writing its output.
void Scale(std::int16_t mode, const float* f, const float* frame, float* v) {
    float out[2];
    ANN_edit_ScalePoint(mode, f, frame, v, out);
    v[0] = out[0];
    v[1] = out[1];
}

// A line record holds a normal (l[0], l[1]), a distance l[2] along it and two end parameters
// (l[3], l[4]); t counts along the direction (l[1], -l[0]). With normal (0, 1), distance 5 and t =
// 3 the point is (3, 5).
void PointAt(const float l[5], double t, float out[2]) {
    out[0] = static_cast<float>(double{l[2]} * l[0] + t * l[1]);
    out[1] = static_cast<float>(double{l[2]} * l[1] - t * l[0]);
}

// The record is formed again from the two scaled end points, since under unequal factors a scaled
// normal is in general no longer perpendicular to the line. Ends that give no line leave the
// record as it was.
bool ScaleLine(const float* f, const float* frame, const ElementHandle& h) {
    float l[5], a[2], b[2], out[5];
    if (!dimx::reals(h, 0, 5, l)) return false;
    PointAt(l, l[3], a);
    PointAt(l, l[4], b);
    Scale(1, f, frame, a);
    Scale(1, f, frame, b);
    Status err = 0;
    MS_geom_LineFromPoints(a, b, out, err);
    return err == 0 && dimx::write(h, 0, 5, out);
}

// The offset factor of the curves on a scaled curve: the root of |sx sy|,
// negative when the scale turns the curve's sides over.
double OffsetFactor(const float* f) {
    const double p = double{f[0]} * f[1];
    const double r = std::sqrt(std::fabs(p));
    return p < 0 ? -r : r;
}

bool ScaleCurve(const float* f, const float* frame, const ElementHandle& h) {
    const dimx::Info e = dimx::info(h);
    float header[4];
    if (e.len < kCurveHeaderDwords + 2 || !dimx::reals(h, 0, 4, header) || !(header[2] >= 1)) return false;
    // The stored count is capped by what the record can hold: at 26 dwords (26 - 4 - 2) / 10
    // allows two segments even if the header says three.
    const int count = std::min<int>(static_cast<int>(header[2]), (e.len - kCurveHeaderDwords - 2) / kSegmentDwords);
    const int reals = kSegmentDwords * count + 2;
    // The whole body at once (dimx::reals reads short records only).
    std::vector<float> body(static_cast<std::size_t>(reals));
    if (MS_elem_ReadData(h, reals, kCurveHeaderDwords, reinterpret_cast<std::uint32_t*>(body.data())) != 0 ||
        !dimx::finite(body.data(), reals))
        return false;
    for (int s = 0; s < count; ++s) {
        float* seg = &body[static_cast<std::size_t>(kSegmentDwords * s)];
        Scale(1, f, frame, seg);
        Scale(3, f, frame, seg + 2);
        Scale(3, f, frame, seg + 8);
    }
    Scale(1, f, frame, &body[static_cast<std::size_t>(kSegmentDwords * count)]);
    if (!dimx::write(h, kCurveHeaderDwords, reals, body.data())) return false;
    // The curves that depend on it: their offsets (payload real 4).
    std::uint32_t link = 0;
    // The link is the record's last dword and exists only if the record is longer than header and
    // body; without the length test a real of the closing point could be read as a link. The curve
    // is already stored, so a missing list still counts as success.
    if (e.len < reals + kCurveHeaderDwords + 1 || MS_elem_ReadData(h, 1, e.len - 1, &link) != 0) return true;
    // Low word: number of entries; high word: element number of the list, in the curve's own
    // model. 0x00120003 means three entries in element 18.
    const int n = static_cast<std::int16_t>(link & 0xFFFF);
    const ElementHandle list{h.model, static_cast<std::uint16_t>(link >> 16)};
    const dimx::Info li = dimx::info(list);
    if (n <= 0 || li.type != etype::noteAnnotation) return true;
    std::vector<std::uint16_t> deps(static_cast<std::size_t>(std::min(n, 2 * li.len - 1)));
    if (deps.empty() || MS_elem_ReadWords(list, static_cast<int>(deps.size()), 1, deps.data()) != 0) return true;
    const double k = OffsetFactor(f);
    for (std::uint16_t d : deps) {
        const ElementHandle dep{h.model, d};
        float offset = 0;
        // A dependent whose offset cannot be read is passed over and the others still follow. With
        // factors 4 and -1 the factor k is -2, so an offset of 3 becomes -6.
        if (!dimx::reals(dep, 4, 1, &offset)) continue;
        const float scaled = static_cast<float>(offset * k);
        dimx::write(dep, 4, 1, &scaled);
    }
    return true;
}

bool ScaleNote(const float* f, const float* frame, const ElementHandle& h) {
    float pos[2];
    if (!dimx::reals(h, 2, 2, pos)) return false;
    Scale(1, f, frame, pos);
    if (!dimx::write(h, 2, 2, pos)) return false;
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(h, owner, ownerType) == 1 && ownerType[0] == etype::label && ownerType[1] == 4) {
        // The text angle (tenths of a degree, low word of dword 1) follows the
        // scaled direction of the text.
        std::uint32_t w = 0;
        MS_elem_ReadData(h, 1, 1, &w);
        const double a = static_cast<std::int16_t>(w & 0xFFFF) * std::numbers::pi / 1800.0;
        float d[2] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        Scale(3, f, frame, d);
        // A zero factor can flatten the direction to nothing, and atan2 would then give a
        // meaningless angle, so the old one stays.
        if (std::hypot(double{d[0]}, double{d[1]}) > kShortDirection) {
            double deg = std::atan2(double{d[1]}, double{d[0]}) * 1800.0 / std::numbers::pi;
            if (deg < 0) deg += 3600.0;
            // With frame axes along x and y and factors 2 and 1, text at 45 degrees turns to
            // 26.57, stored as 266. The modulo brings 3600, which rounding up from 3599.6 yields,
            // back to 0.
            const auto tenths = static_cast<std::uint16_t>(static_cast<int>(std::lround(deg)) % 3600);
            w = (w & 0xFFFF0000u) | tenths;
            MS_elem_WriteData(h, 1, 1, &w);
        }
    }
    return true;
}

bool ScalePoints(const float* f, const float* frame, const ElementHandle& h, int from, int pairs) {
    std::vector<float> p(static_cast<std::size_t>(2 * pairs));
    if (pairs <= 0 || !dimx::reals(h, from, 2 * pairs, p.data())) return false;
    for (int i = 0; i < pairs; ++i) Scale(1, f, frame, &p[static_cast<std::size_t>(2 * i)]);
    return dimx::write(h, from, 2 * pairs, p.data());
}

// A composite of subtype 6, the parallelogram of payload dwords 1-10: its
// corners P0, P1, P2 (dwords 1-6), the fourth P0 + P2 - P1 (7-8) and P0 again
// (9-10). The centre scales as a point and the two half-diagonals as
// directions; the corners are written from them.
bool ScaleQuad(const float* f, const float* frame, const ElementHandle& h) {
    float q[10];
    if (!dimx::reals(h, 1, 10, q)) return false;
    // Corners (0,0), (4,0), (4,2) give centre (2,1) and half-diagonals (2,1) and (2,-1). Factors 2
    // and 1 along x and y about (0,0) make these (4,1), (4,1) and (4,-1), and the corners become
    // (0,0), (8,0), (8,2), (0,2), (0,0).
    float m[2] = {0.5f * (q[0] + q[4]), 0.5f * (q[1] + q[5])};
    float d1[2] = {0.5f * (q[4] - q[0]), 0.5f * (q[5] - q[1])};  // centre to P2
    float d2[2] = {q[2] - m[0], q[3] - m[1]};                     // centre to P1
    Scale(1, f, frame, m);
    Scale(3, f, frame, d1);
    Scale(3, f, frame, d2);
    const float out[10] = {m[0] - d1[0], m[1] - d1[1], m[0] + d2[0], m[1] + d2[1], m[0] + d1[0],
                           m[1] + d1[1], m[0] - d2[0], m[1] - d2[1], m[0] - d1[0], m[1] - d1[1]};
    return dimx::write(h, 1, 10, out);
}

// An area fill: every point of every boundary loop, the fill's origin
// (dwords 4-5) as a point, and the bounding circle (dwords 1-3) formed
// again around the scaled loops. Every loop is read before any is written:
// a loop that cannot be read leaves the fill as it was.
bool ScaleFill(const float* f, const float* frame, const ElementHandle& h) {
    const dimx::Info e = dimx::info(h);
    if (e.len < kFillHeaderDwords) return false;
    std::vector<std::vector<float>> loops;
    std::vector<float> all;
    for (int n = 1; n <= kMaxBoundaryLoops; ++n) {
        std::vector<float> loop(static_cast<std::size_t>(e.len));
        std::int16_t count = 0;
        Status err = 1;
        MS_elem_GetListPoint(n, count, loop.data(), e.len / 2, h, err);
        if (err != 0 || count <= 0) break;
        loop.resize(static_cast<std::size_t>(2 * count));
        if (!dimx::finite(loop.data(), 2 * count)) return false;
        for (int i = 0; i < count; ++i) Scale(1, f, frame, &loop[static_cast<std::size_t>(2 * i)]);
        // Checked again after scaling, since large coordinates can overflow to infinity; nothing
        // has been written yet.
        if (!dimx::finite(loop.data(), 2 * count)) return false;
        all.insert(all.end(), loop.begin(), loop.end());
        loops.push_back(std::move(loop));
    }
    if (loops.empty()) return false;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        Status err = 1;
        MS_elem_SetListPoint(static_cast<int>(k) + 1, static_cast<int>(loops[k].size() / 2), loops[k].data(), h, err);
    }
    float origin[2];
    if (dimx::reals(h, 4, 2, origin)) {
        Scale(1, f, frame, origin);
        dimx::write(h, 4, 2, origin);
    }
    float circle[3] = {};
    MS_hatch_BoundingCircle(circle[0], circle[1], circle[2], all.data(), static_cast<int>(all.size() / 2), 1);
    dimx::write(h, 1, 3, circle);
    return true;
}

}  // namespace

// Takes in into the frame, multiplies by the factors and turns back. Mode 1 treats in as a point
// and uses the frame's origin; the other modes treat it as a direction, with rotation only. Mode 2
// then restores the former length. In mode 2 in and out must not be the same array.
void ANN_edit_ScalePoint(std::int16_t mode, const float factors[2], const float frame[5], const float in[2],
                         float out[2]) {
    float local[2];
    if (mode == 1) {
        MS_geom_TransformPoint(2, frame, in, local);
        local[0] *= factors[0];
        local[1] *= factors[1];
        MS_geom_TransformPoint(1, frame, local, out);
        return;
    }
    MS_geom_RotatePoint(2, frame, in, local);
    local[0] *= factors[0];
    local[1] *= factors[1];
    MS_geom_RotatePoint(1, frame, local, out);
    if (mode != 2) return;
    const double former = std::hypot(double{in[0]}, double{in[1]});
    const double now = std::hypot(double{out[0]}, double{out[1]});
    // With frame axes along x and y, direction (3, 4) and factors 2 and 1 give (6, 4), length
    // 7.21, which is brought back to length 5 as (4.16, 2.77).
    if (now > kShortDirection) {
        out[0] = static_cast<float>(out[0] * former / now);
        out[1] = static_cast<float>(out[1] * former / now);
    } else {
        out[0] = static_cast<float>(former);
        out[1] = 0;
    }
}

// Picks the routine by element type. status becomes 1 for non-finite factors, for a type or
// subtype with no routine here and for a routine that gave up.
void ANN_edit_ScaleElement(const float factors[2], const float frame[5], const ElementHandle& h, Status& status) {
    const dimx::Info e = dimx::info(h);
    bool done = false;
    if (!dimx::finite(factors, 2)) {
        status = 1;
        return;
    }
    switch (e.type) {
    case etype::point: done = ScalePoints(factors, frame, h, 0, 1); break;
    case etype::line: done = ScaleLine(factors, frame, h); break;
    case etype::conic: done = e.subtype != 2 && e.subtype != 3 && ScaleCurve(factors, frame, h); break;
    case etype::polyline: {
        float c = 0;
        done = dimx::reals(h, 0, 1, &c) && c >= 1 &&
               ScalePoints(factors, frame, h, 1, std::min<int>(static_cast<int>(c), (e.len - 1) / 2));
        break;
    }
    case etype::note: done = ScaleNote(factors, frame, h); break;
    case etype::composite: done = e.subtype == 6 && ScaleQuad(factors, frame, h); break;
    case etype::areaFill: done = ScaleFill(factors, frame, h); break;
    default: break;
    }
    status = done ? 0 : 1;
}

// Moves one end from placement from to placement to; the other keeps its place. Nothing is
// reported: a bad end number, an unreadable line or a non-finite result leaves the line alone.
void ANN_edit_StretchLine(const ElementHandle& line, std::int16_t end, const double from[5], const double to[5]) {
    if (end != 1 && end != 2) return;
    float l[5];
    if (!dimx::line(line, l)) return;
    float a[2], b[2];
    PointAt(l, l[3], a);
    PointAt(l, l[4], b);
    float* moved = end == 1 ? a : b;
    double p[2] = {moved[0], moved[1]};
    MS_geom_ChangePlacementD(from, to, p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    moved[0] = static_cast<float>(p[0]);
    moved[1] = static_cast<float>(p[1]);
    float out[5];
    Status err = 0;
    MS_geom_LineFromPoints(a, b, out, err);
    if (err != 0) {
        // Degenerate: the old line stays, the moved end on the other one.
        if (end == 1) l[3] = l[4];
        else l[4] = l[3];
        // With parameters 2 and 7, stretching end 1 onto end 2 stores 7 and 7: zero length, but
        // the normal and distance survive.
        dimx::write(line, 0, 5, l);
        return;
    }
    dimx::write(line, 0, 5, out);
}

// index is the vertex to move, counted from 1. The fence entries that directly follow for the same
// polyline are taken here too, so on return the list has advanced past them and index holds the
// last entry's vertex.
void ANN_edit_StretchPolyline(const ElementHandle& polyline, std::int16_t& index, const double from[5],
                              const double to[5]) {
    const dimx::Info e = dimx::info(polyline);
    float c = 0;
    const int vertices = dimx::reals(polyline, 0, 1, &c) && c >= 1 ? std::min<int>(static_cast<int>(c), (e.len - 1) / 2) : 0;
    for (;;) {
        if (index >= 1 && index <= vertices) {
            float v[2];
            if (dimx::reals(polyline, 2 * index - 1, 2, v)) {
                double p[2] = {v[0], v[1]};
                MS_geom_ChangePlacementD(from, to, p);
                const float q[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
                dimx::write(polyline, 2 * index - 1, 2, q);
            }
        }
        ElementHandle next;
        std::int16_t end = 0;
        ANN_fence_NextSelected(next, end);
        if (!(next == polyline) || end == kFenceListEnd) {
            // The entry just read belongs to another element, so it is handed back for the
            // caller's next read; at the end of the list there is nothing to hand back.
            if (end != kFenceListEnd) ANN_fence_StepBack();
            return;
        }
        index = end;
    }
}
