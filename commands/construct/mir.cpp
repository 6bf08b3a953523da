// commands/construct/mir.cpp — mirroring element payloads kind by kind: points, lines, arcs,
// placed elements, shapes and curves.
#include "commands/construct/mir.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/geom.h"
#include "commands/construct/services.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/math.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/store.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// A mirrored normal whose dot product with the normal of the mirrored ends
// falls below this points to the other side and is turned round.
constexpr double kNormalAgreement = 0.0;
// A mirrored arc starts within half a turn of angle 0: atan2 keeps it there,
// and a start past it is moved one turn towards 0.
constexpr double kArcStartLimit = std::numbers::pi;
// The factor of the midpoint of a moved shape's points 1 and 3.
constexpr double kMidpointFactor = 0.5;
// Curves and the dimensions of their dependants mirror each other; a chain
// of them deeper than this (a damaged drawing naming itself) stops.
constexpr int kMaxMirrorDepth = 8;
// Shared by nested calls of CON_mir_Curve, so each increment needs its decrement on every way out.
int g_curveDepth = 0;

// Payload dwords of a curve segment and its layout.
constexpr int kSegmentDwords = 10;
// A curve payload is 4 header dwords, 10 for each segment, 2 for the end point, and a last dword
// linking the dependants. Three segments thus take 4 + 30 + 2 + 1 = 37.
constexpr int kCurveHeaderDwords = 4;

// Mirrors two floats in place through a separate output. The callers pass mode 1 for positions and
// mode 2 for directions and normals.
void Mirror(std::int16_t mode, const float* placement, float* v) {
    float out[2];
    CON_geom_MirrorPoint(mode, placement, v, out);
    v[0] = out[0];
    v[1] = out[1];
}

// Composite subtype 7 starts with the same five reals as a line, and subtype 5 below with those of
// an arc, so the payload functions serve both.
bool IsLine(const pl::Info& e) { return e.type == etype::line ||
                                        (e.type == etype::composite && e.subtype == 7); }
bool IsArc(const pl::Info& e) { return e.type == etype::circle ||
                                       (e.type == etype::composite && e.subtype == 5); }

// The duplicate a copy works on, or h itself in place.
bool Target(std::int16_t copy, const ElementHandle& h, ElementHandle& target, Status& status) {
    // In place, target and h are the same element. On false the store's error is in status and the
    // caller must return without writing.
    target = h;
    if (copy == 0) return true;
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_DuplicateElement(h, serial, target, err);
    if (err != 0) {
        status = err;
        return false;
    }
    return true;
}

// Callers use op 1 before an element changes and op 0 after the new payload is stored, so the
// order around the write matters.
void Draw(int op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

bool Visible(const ElementHandle& h) {
    std::int16_t w = 0;
    MS_elem_AttrWords(0, h, 1, 2, &w);
    return w == 1;
}

// The elements a curve's dependants list names (last payload dword: count
// in the low word, the list element in the high word), bounded by the list.
std::vector<ElementHandle> Dependants(const ElementHandle& curve, int len) {
    std::vector<ElementHandle> out;
    std::uint32_t link = 0;
    if (len < 1 || MS_elem_ReadData(curve, 1, len - 1, &link) != 0) return out;
    // A link of 0x00120003 means 3 entries in list element 18. The low word is read as signed, so
    // a value above 32767 turns negative and gives an empty list.
    const int count = static_cast<std::int16_t>(link & 0xFFFF);
    const ElementHandle list{curve.model, static_cast<std::uint16_t>(link >> 16)};
    if (count <= 0 || list.number == 0) return out;
    const pl::Info li = pl::info(list);
    if (li.type != etype::noteAnnotation) {
        MS_store_ReportDamage(curve.model, curve.number, "dependents list");
        return out;
    }
    // Each dword holds two words and the first word is not an entry, so a list of 3 dwords has
    // room for 5. A larger stored count is cut to that.
    const int n = std::min(count, 2 * li.len - 1);
    if (n <= 0) return out;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(n));
    if (MS_elem_ReadWords(list, n, 1, words.data()) != 0) return out;
    // Zero entries are empty places in the list and are skipped.
    for (std::uint16_t w : words)
        if (w != 0) out.push_back({curve.model, w});
    return out;
}

// The dimension of class 3 and subtype 12 that owns a dependant, if any.
bool OwningDimension(const ElementHandle& dep, ElementHandle& owner) {
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(dep, owner, ownerType) != 1) return false;
    return MS_elem_IsTypeInClass(3, ownerType[0]) != 0 && ownerType[1] == 12;
}

}  // namespace

// --- Points, lines and arcs -------------------------------------------------------------------

void CON_mir_PointPayload(const float* placement, const ElementHandle&, std::int16_t*, float* point) {
    Mirror(1, placement, point);
}

void CON_mir_LinePayload(const float* placement, const ElementHandle&, std::int16_t*, float* line) {
    const double nx = line[0], ny = line[1], c = line[2];
    // The foot of the origin on the line, followed by the points at t0 and t1. Mirroring real
    // points avoids working out how the offset and parameters change.
    float f[2] = {static_cast<float>(c * nx), static_cast<float>(c * ny)};
    float p0[2] = {static_cast<float>(f[0] + line[3] * ny), static_cast<float>(f[1] - line[3] * nx)};
    float p1[2] = {static_cast<float>(f[0] + line[4] * ny), static_cast<float>(f[1] - line[4] * nx)};
    float n[2] = {line[0], line[1]};
    Mirror(1, placement, f);
    Mirror(1, placement, p0);
    Mirror(1, placement, p1);
    Mirror(2, placement, n);
    // The normal for which the parameter rises from p0 to p1. Mirroring reverses handedness, so
    // the mirrored normal can point against it. Line y = 2 from x = 1 to 4, mirrored in the y
    // axis, keeps normal (0, 1) while m is (0, -3); the normal is turned to (0, -1).
    const double mx = double{p0[1]} - p1[1], my = double{p1[0]} - p0[0];
    double ux = n[0], uy = n[1];
    if (ux * mx + uy * my < kNormalAgreement) {
        ux = -ux;
        uy = -uy;
    }
    const double l = std::hypot(ux, uy);
    if (l > 0) {
        ux /= l;
        uy /= l;
    }
    line[0] = static_cast<float>(ux);
    line[1] = static_cast<float>(uy);
    // Everything is measured again against the final normal. In the same example c becomes -2 and
    // the ends stay 1 and 4, still in rising order.
    line[2] = static_cast<float>(f[0] * ux + f[1] * uy);
    line[3] = static_cast<float>(uy * p0[0] - ux * p0[1]);
    line[4] = static_cast<float>(uy * p1[0] - ux * p1[1]);
}

void CON_mir_ArcPayload(const float* placement, const ElementHandle&, std::int16_t* attributes, float* arc) {
    Mirror(1, placement, arc);
    const double span = double{arc[4]} - arc[3];
    // Mirroring reverses the sweep, so the mirrored old end becomes the new start and the span is
    // laid off from it. A quarter from 0 to 90 degrees, mirrored in the y axis, runs from 90 to
    // 180. The radius in arc[2] does not change.
    float d[2] = {static_cast<float>(std::cos(double{arc[4]})), static_cast<float>(std::sin(double{arc[4]}))};
    Mirror(2, placement, d);
    double phi = std::atan2(double{d[1]}, double{d[0]});
    if (std::fabs(phi) > kArcStartLimit) phi -= std::copysign(kTwoPi, phi);
    double a1 = phi + span;
    // Keeps the end above the start: an arc stored with its end below its start has a negative
    // span, and one turn is added.
    if (a1 <= phi) a1 += kTwoPi;
    arc[3] = static_cast<float>(phi);
    arc[4] = static_cast<float>(a1);
    // The start and end have changed places, so these two attribute words change places too. A
    // caller without attributes passes null.
    if (attributes != nullptr) std::swap(attributes[6], attributes[7]);
}

void CON_mir_SimpleElement(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                           Status& status) {
    result = h;
    status = 1;
    const pl::Info e = pl::info(h);
    const bool line = IsLine(e), arc = IsArc(e), point = e.type == etype::point;
    const int n = point ? 2 : 5;
    if ((!line && !arc && !point) || e.len < n) return;
    std::int16_t rec[kAttributeWords] = {}, alen = 0;
    MS_attr_GetAttributes(h, rec, alen);
    // The whole payload is read, though only the first n reals are mirrored, so that a copy
    // carries any further dwords along unchanged.
    std::vector<std::uint32_t> data(static_cast<std::size_t>(e.len));
    if (MS_elem_ReadData(h, e.len, 0, data.data()) != 0) return;
    float v[5] = {};
    std::memcpy(v, data.data(), static_cast<std::size_t>(n) * 4);
    if (!pl::finite(v, n)) return;
    if (point) CON_mir_PointPayload(placement, h, rec, v);
    else if (line) CON_mir_LinePayload(placement, h, rec, v);
    else CON_mir_ArcPayload(placement, h, rec, v);
    // Checked again after the mirroring; up to here nothing has been written, so the element stays
    // as it was.
    if (!pl::finite(v, n)) return;
    std::memcpy(data.data(), v, static_cast<std::size_t>(n) * 4);
    if (copy == 0) {
        // Writes the attributes back as well, since CON_mir_ArcPayload may have swapped two of
        // them in rec.
        MS_attr_PackDirectoryEntry(h, rec);
        MS_elem_WriteData(h, n, 0, v);
        status = 0;
        return;
    }
    // The copy takes the element's own attribute record, not the store's
    // current defaults.
    std::int16_t spec[8];
    std::memcpy(spec, rec, sizeof spec);
    std::uint16_t serial = 0;
    ElementHandle made;
    Status st = 0;
    MS_view_SuppressDisplay(1, 4);
    MS_elem_SuspendStoreDefaults(1, 4);
    MS_elem_StoreElement(spec, e.len, data.data(), serial, made, st);
    // Both switches are released before the store's status is looked at, so a failed store cannot
    // leave them on.
    MS_elem_SuspendStoreDefaults(0, 4);
    MS_view_SuppressDisplay(0, 4);
    if (st != 0) {
        status = st;
        return;
    }
    result = made;
    status = 0;
    if (e.type != etype::line && e.type != etype::circle) return;
    std::int16_t code = 0;
    float value = 0;
    // These values lie outside the payload and the attribute record, so the copy gets them
    // separately. If one cannot be set, status becomes 1 although result already names the new
    // element.
    MS_attr_GetExplicitValue(h, code, value);
    if (code > 200 && MS_elem_SetSecondaryValue(made, code, value) != 0) status = 1;
    std::int16_t size = 0, index = 0, entry = 0;
    float sizeValue = 0;
    MS_elem_GetSizeValue(h, size, index, entry, sizeValue);
    if (size == 100 && MS_elem_SetSizeValue(made, 100, sizeValue, 0) != 0) status = 1;
}

// --- Placed elements and moved shapes ------------------------------------------------------------

void CON_mir_PlacedElement(std::int16_t copy, const float* placement, const ElementHandle& h,
                           ElementHandle& result, std::int16_t kind, Status& status) {
    result = h;
    ElementHandle target;
    if (!Target(copy, h, target, status)) return;
    result = target;
    status = 1;
    const pl::Info e = pl::info(target);
    // Six dwords hold a position, a direction and a side word. Composites of kind 2 use five, of
    // which only the position is mirrored.
    const int n = e.type == etype::composite && kind == 2 ? 5 : 6;
    // Read as raw dwords because not all of them are floats; just the leading ones are copied into
    // p.
    std::uint32_t d[6] = {};
    if (e.len < n || MS_elem_ReadData(target, n, 0, d) != 0) return;
    float p[4];
    std::memcpy(p, d, sizeof p);
    if (!pl::finite(p, n == 5 ? 2 : 4)) return;
    Mirror(1, placement, p);
    if (n == 6) {
        Mirror(2, placement, p + 2);
        // Flips the side word between 0 and 1 and keeps the high word: 0x00070001 becomes
        // 0x00070000.
        const auto side = static_cast<std::uint16_t>(1 - static_cast<std::int16_t>(d[5] & 0xFFFF));
        d[5] = (d[5] & 0xFFFF0000u) | side;
    }
    std::memcpy(d, p, static_cast<std::size_t>(n == 5 ? 2 : 4) * 4);
    MS_elem_WriteData(target, n, 0, d);
    status = 0;
}

void CON_mir_MovedShape(std::int16_t, std::int16_t copy, const float* placement, const ElementHandle& h,
                        ElementHandle& result, Status& status) {
    result = h;
    ElementHandle target;
    if (!Target(copy, h, target, status)) return;
    result = target;
    status = 1;
    float pts[10];
    if (!pl::readFinite(target, 1, 10, pts)) return;
    // The shape is moved, not reflected: only this midpoint is mirrored, and all five points are
    // shifted by its displacement. If it goes from (2, 1) to (-2, 1), each point moves 4 to the
    // left and the shape keeps its orientation.
    float m[2] = {static_cast<float>(kMidpointFactor * (double{pts[0]} + pts[4])),
                  static_cast<float>(kMidpointFactor * (double{pts[1]} + pts[5]))};
    const float before[2] = {m[0], m[1]};
    Mirror(1, placement, m);
    for (int i = 0; i < 10; i += 2) {
        pts[i] = static_cast<float>(double{pts[i]} + m[0] - before[0]);
        pts[i + 1] = static_cast<float>(double{pts[i + 1]} + m[1] - before[1]);
    }
    if (!pl::finite(pts, 10)) return;
    // The points start at dword 1; dword 0 is left alone.
    MS_elem_WriteData(target, 10, 1, pts);
    status = 0;
}

// --- Curves ----------------------------------------------------------------------------------

void CON_mir_Curve(std::int16_t copy, const float* placement, const ElementHandle& h, ElementHandle& result,
                   Status& status) {
    result = h;
    if (g_curveDepth >= kMaxMirrorDepth) {
        status = 1;
        return;
    }
    ElementHandle target = h;
    if (copy != 0) {
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_DuplicateWithDefinitions(h, serial, target, err);
        if (err != 0 || target.number == 0) {
            status = err != 0 ? err : 1;
            return;
        }
    }
    result = target;
    status = 1;
    const pl::Info e = pl::info(target);
    // Every segment is read and checked before anything is written: a damaged
    // curve stays as it is, said once on the status window.
    const auto damaged = [&]() { MS_store_ReportDamage(target.model, target.number, "curve"); };
    float header[4];
    if (e.len < kCurveHeaderDwords + 2 || !pl::readFinite(target, 0, 4, header)) return damaged();
    // The stored segment count is limited to what the payload length can hold, leaving out the
    // header, the end point and the link.
    const int count = pl::count(header[2], (e.len - kCurveHeaderDwords - 2) / kSegmentDwords);
    if (count < 1) return damaged();
    const int reals = kSegmentDwords * count + 2;
    std::vector<float> body(static_cast<std::size_t>(reals));
    if (!pl::readFinite(target, kCurveHeaderDwords, reals, body.data())) return damaged();

    ++g_curveDepth;
    // Read from target, so a copy works on the dependants its own payload names rather than on
    // those of h.
    const std::vector<ElementHandle> deps = Dependants(target, e.len);
    ElementHandle lastDimension;
    Status st = 0;
    for (const ElementHandle& dep : deps) {
        if (Visible(dep)) {
            Draw(1, dep);
            MS_elem_SetMarkFlag(3, dep);
        }
        ElementHandle owner;
        // Neighbouring dependants can belong to one dimension, which must be mirrored once; a
        // second mirroring would undo the first in place.
        if (!OwningDimension(dep, owner) || owner == lastDimension) continue;
        lastDimension = owner;
        if (Visible(owner)) {
            Draw(1, owner);
            MS_elem_SetMarkFlag(3, owner);
        }
        ElementHandle mirrored;
        CON_services().mirrorDimension(copy, placement, owner, mirrored, st);
        // Leaves by break rather than return so that the depth counter is lowered. The curve's own
        // payload has not been written yet at that point.
        if (st != 0) break;
    }
    --g_curveDepth;
    if (st != 0) {
        status = st;
        return;
    }

    for (int s = 0; s < count; ++s) {
        float* seg = &body[static_cast<std::size_t>(kSegmentDwords * s)];
        // Reals 0 and 1 of a segment are a position, and 2 and 3 as well as 8 and 9 are
        // directions. Reals 4 to 7 are kept as they are.
        Mirror(1, placement, seg);
        Mirror(2, placement, seg + 2);
        Mirror(2, placement, seg + 8);
    }
    // The end point follows the last segment and belongs to none, so the loop does not reach it.
    Mirror(1, placement, &body[static_cast<std::size_t>(kSegmentDwords * count)]);
    if (!pl::finite(body.data(), reals)) return;
    MS_elem_WriteData(target, reals, kCurveHeaderDwords, body.data());

    // The offset curves now lie on the other side of the mirrored curve.
    for (const ElementHandle& dep : deps) {
        float offset = 0;
        if (pl::readFinite(dep, 4, 1, &offset)) {
            // An offset is signed by side, so 2.5 becomes -2.5. It is stored before the drawing
            // below, which then shows the new position.
            offset = -offset;
            MS_elem_WriteData(dep, 1, 4, &offset);
        }
        if (Visible(dep)) Draw(0, dep);
        ElementHandle owner;
        if (OwningDimension(dep, owner) && Visible(owner)) Draw(0, owner);
    }
    status = 0;
}
