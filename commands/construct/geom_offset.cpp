// The offset copies of elements (commands/construct/geom.h): the distance from
// the side or through point, the copy of each element kind, and what the copy
// takes over from its source. Computed in doubles; a copy is stored only when
// every value it holds is a finite 32-bit real.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/elem.h"
#include "commands/construct/geom.h"
#include "commands/construct/input.h"
#include "commands/inquire/geom.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

// Shared by CheckCache, which empties or keeps the copy and sets the source, and LocalBase, which
// hands the copy out or makes it. It lasts from one offset to the next.
OffsetBaseCache OFFSETBASE;

void CON_geom_ResetOffsetBase() { OFFSETBASE = {}; }

namespace {

constexpr Status kDone = 0, kCannot = 1, kImpossible = 2, kNoStore = 3;
// The display-suppression kind of the offset stores.
constexpr int kSuppressKind = 4;
// Payload dwords of the elements read here.
constexpr int kCurveHeader = 4;      // first span, start, last span, end
constexpr int kOffsetCurveWords = 6;  // the header, the offset, the base number
constexpr int kNoteAngleDword = 1, kNoteAnchorDword = 2, kNoteLeastDwords = 4;

// What stays the same while one element is offset. points is borrowed from the local array of
// CON_geom_OffsetElement, so a Request must not outlive that call.
struct Request {
    std::int16_t trueCopy;
    std::int16_t mode;
    ElementHandle target;
    const float* points;  // P, then Q
};

// Payload dwords hold reals by their bit pattern, so the value is copied bit for bit and not
// converted.
std::uint32_t Bits(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

bool Finite(const std::vector<float>& v) { return pl::finite(v.data(), static_cast<int>(v.size())); }

// The stores are made without drawing anything.
struct Quiet {
    // Suppression is switched on and off by the object's lifetime, so every way out of the scope
    // lifts it again. Copying is ruled out because a second destructor would lift it twice.
    Quiet() { MS_view_SuppressDisplay(1, kSuppressKind); }
    ~Quiet() { MS_view_SuppressDisplay(0, kSuppressKind); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

void Delete(const ElementHandle& h) {
    // Number 0 means no element, which lets the error paths pass handles that were never filled.
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
}

// Stores a copy of type and subtype with the source's attributes, visible.
Status Store(const ElementHandle& source, std::int16_t type, std::int16_t subtype, const std::vector<float>& reals,
             ElementHandle& copy) {
    // Tested before anything is stored: a value too large for a 32-bit real has become infinite by
    // now and makes the offset impossible.
    if (!Finite(reals)) return kImpossible;
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(source, rec, len);
    // The first three words are given here and the other five come from the source's attribute
    // record. The third is fixed at 1, so the copy of a hidden element is visible too.
    std::int16_t spec[8] = {type, subtype, 1, rec[3], rec[4], rec[5], rec[6], rec[7]};
    std::vector<std::uint32_t> data(reals.size());
    for (std::size_t i = 0; i < reals.size(); ++i) data[i] = Bits(reals[i]);
    std::uint16_t serial = 0;
    Status st = 0;
    const Quiet quiet;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, copy, st);
    if (st != 0) {
        // The handle is emptied so that a caller's Delete passes over it.
        copy = {};
        return kNoStore;
    }
    return kDone;
}

}  // namespace

Status CON_geom_CarryValues(const ElementHandle& source, const ElementHandle& copy) {
    Status err = 0;
    MS_ref_CopyLinkList(source, copy, err);
    std::int16_t code = 0, sizeCode = 0, index = 0, entry = 0;
    float value = 0, size = 0;
    // Both values are read from the source before either is set on the copy, so a failed read
    // leaves the copy without an explicit value and size from here.
    if (MS_attr_GetExplicitValue(source, code, value) != 0) return kCannot;
    if (MS_elem_GetSizeValue(source, sizeCode, index, entry, size) != 0) return kCannot;
    // Only a code from kExplicitValueCode up, or a size code of 100, is carried over; with other
    // codes the copy keeps what its store gave it.
    if (code >= kExplicitValueCode && MS_elem_SetSecondaryValue(copy, code, value) != 0) return kCannot;
    if (sizeCode == 100 && MS_elem_SetSizeValue(copy, sizeCode, size, entry) != 0) return kCannot;
    return kDone;
}

namespace {

// The distance D from the element's value own and the point's value at.
double DistanceFor(const Request& r, double own, double at, float given, bool lineOrCircle) {
    switch (r.mode) {
    // The difference is signed: a line with c = 5 and a point whose value is 8 give 3, a circle of
    // radius 5 and a point 3 from its centre give -2.
    case kOffsetThrough: return at - own;
    case kOffsetSide: {
        float v = given;
        // The sign is settled from at and own inside the call and comes back through v, so the
        // caller's distance is not changed here.
        CON_input_JournalSign(at, own, v);
        return v;
    }
    case kOffsetSideQuiet:
        // A point exactly on the element keeps the sign of the given distance. For kinds other
        // than lines and circles this mode takes the distance as it is.
        if (lineOrCircle) return at < own ? -double{given} : double{given};
        return given;
    default: return given;
    }
}

// The left normal of p -> q and the line's c, in doubles; false for
// coinciding points.
bool SegmentLine(const double* p, const double* q, double* line) {
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    if (std::fabs(dx) <= DistanceTolerance && std::fabs(dy) <= DistanceTolerance) return false;
    const double l = std::hypot(dx, dy);
    // The normal points to the left of p -> q: from (0, 0) to (4, 0) it is (0, 1), so adding a
    // positive distance to c moves the line to the left.
    line[0] = -dy / l;
    line[1] = dx / l;
    line[2] = line[0] * p[0] + line[1] * p[1];
    return true;
}

// This has to stay the same test as in SegmentLine: CON_geom_OffsetPointList keeps points as
// distinct by this one and then takes it for granted that each neighbouring pair gives a line.
bool Coincide(const double* p, const double* q) {
    return std::fabs(p[0] - q[0]) <= DistanceTolerance && std::fabs(p[1] - q[1]) <= DistanceTolerance;
}

bool InRange(const double* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::fabs(v[0]) <= kDrawingRange &&
           std::fabs(v[1]) <= kDrawingRange;
}

// --- Element kinds ----------------------------------------------------------------------------

Status OffsetLineOrCircle(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                          ElementHandle& copy) {
    float v[5];
    if (!pl::readShape(source, 5, v)) return kCannot;
    const bool line = e.type == etype::line;
    const double px = r.points[0], py = r.points[1];
    const double own = v[2];
    // own and at are the same measure, taken of the element and of P: the distance from the origin
    // along the line's normal, or the distance from the circle's centre.
    const double at = line ? double{v[0]} * px + double{v[1]} * py : std::hypot(px - v[0], py - v[1]);
    const double d = DistanceFor(r, own, at, distance, true);
    // Through P the copy holds P's own value, not the source's plus a difference.
    const double value = r.mode == kOffsetThrough ? at : own + d;
    // Written as a negated comparison so that a value that is not a number is refused as well. A
    // line has no such limit, since its c may have either sign.
    if (!line && !(value > DistanceTolerance)) return kImpossible;
    std::vector<float> out(v, v + 5);
    // Only c or the radius changes, so a line keeps its parameter range and an arc its angles.
    out[2] = static_cast<float>(value);
    const Status st = Store(source, e.type, e.subtype, out, copy);
    if (st != kDone) return st;
    // The distance is given back only after the store has succeeded; a failed offset leaves the
    // caller's value as it was. The other kinds keep to the same order.
    distance = static_cast<float>(d);
    return kDone;
}

Status OffsetNote(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                  ElementHandle& copy) {
    if (e.len < kNoteLeastDwords) return kCannot;
    std::vector<float> all = pl::all(source);
    // The angle is the signed low half of its dword, in tenths of a degree. A value of 900 gives
    // the direction (-1, 0), so a distance of 2 moves an anchor at (5, 5) to (3, 5).
    std::uint32_t word = Bits(all[kNoteAngleDword]);
    const auto tenths = static_cast<std::int16_t>(word & 0xffffu);
    const double a = tenths * std::numbers::pi / 1800.0;
    const double mx = -std::sin(a), my = std::cos(a);
    const double ax = all[kNoteAnchorDword], ay = all[kNoteAnchorDword + 1];
    if (!std::isfinite(ax) || !std::isfinite(ay)) return kCannot;
    const double own = mx * ax + my * ay, at = mx * r.points[0] + my * r.points[1];
    const double d = DistanceFor(r, own, at, distance, false);
    all[kNoteAnchorDword] = static_cast<float>(ax + d * mx);
    all[kNoteAnchorDword + 1] = static_cast<float>(ay + d * my);
    // Only the anchor is tested. The other words are not all reals and may look like infinities or
    // no number at all, which is why the note is stored here and not through Store, which would
    // refuse them.
    if (!std::isfinite(all[kNoteAnchorDword]) || !std::isfinite(all[kNoteAnchorDword + 1])) return kImpossible;
    // The rest of a note is text and packed words: copied as it is.
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(source, rec, len);
    std::int16_t spec[8] = {e.type, e.subtype, 1, rec[3], rec[4], rec[5], rec[6], rec[7]};
    std::vector<std::uint32_t> data(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) data[i] = Bits(all[i]);
    std::uint16_t serial = 0;
    Status st = 0;
    {
        const Quiet quiet;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, copy, st);
    }
    if (st != 0) {
        copy = {};
        return kNoStore;
    }
    distance = static_cast<float>(d);
    return kDone;
}

// The points of a chain from payload dword first on: count points, checked
// against what the payload holds.
bool ChainOf(const std::vector<float>& all, int first, int count, std::vector<float>& pts) {
    // The count may come from the payload itself, so it is held against the payload's size: with
    // first = 1, three points need at least 7 dwords. A count below 2, even a negative one, is
    // refused first.
    if (count < 2 || first + 2 * count > static_cast<int>(all.size())) return false;
    pts.assign(all.begin() + first, all.begin() + first + 2 * count);
    return Finite(pts);
}

// D from the segment of the chain nearest Q.
bool ChainDistance(const Request& r, const std::vector<float>& pts, int count, float distance, double& d) {
    float line[5];
    std::int16_t seg = 0;
    Status st = 1;
    // Q chooses the segment and P is then measured against that segment's whole line, so P may lie
    // beyond the segment's ends.
    CON_geom_NearestListSegment(pts.data(), r.points + 2, line, count, seg, st);
    if (st != 0) return false;
    const double at = double{line[0]} * r.points[0] + double{line[1]} * r.points[1];
    d = DistanceFor(r, line[2], at, distance, false);
    return true;
}

Status OffsetPolyline(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                      ElementHandle& copy) {
    const std::vector<float> all = pl::all(source);
    // The count is stored as a real. It must be a whole number from 0 to 32767, and this is
    // settled before the cast, which has no defined result for values an integer cannot hold.
    if (all.empty() || !std::isfinite(all[0]) || all[0] != std::trunc(all[0]) || all[0] < 0 || all[0] > 32767.0f)
        return kCannot;
    const int n = static_cast<int>(all[0]);
    std::vector<float> pts;
    if (!ChainOf(all, 1, n, pts)) return kCannot;
    double d = 0;
    if (!ChainDistance(r, pts, n, distance, d)) return kCannot;
    std::vector<float> out(1 + 2 * static_cast<std::size_t>(n));
    out[0] = static_cast<float>(n);
    // The results 1 and 2 of this call have the same meaning as kCannot and kImpossible, so they
    // are passed on unchanged.
    const Status st = CON_geom_OffsetPointList(pts.data(), out.data() + 1, d, n);
    if (st != kDone) return st;
    const Status stored = Store(source, etype::polyline, e.subtype, out, copy);
    if (stored != kDone) return stored;
    distance = static_cast<float>(d);
    return kDone;
}

Status OffsetPointCurve(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                        ElementHandle& copy) {
    const std::vector<float> all = pl::all(source);
    // The points fill the payload after the header, so a length of 14 gives 5 points. A length
    // shorter than the header gives a count below 2, which ChainOf refuses.
    const int n = (e.len - kCurveHeader) / 2;
    std::vector<float> pts;
    if (!ChainOf(all, kCurveHeader, n, pts)) return kCannot;
    double d = 0;
    if (!ChainDistance(r, pts, n, distance, d)) return kCannot;
    std::vector<float> out(pts.size());
    const Status st = CON_geom_OffsetPointList(pts.data(), out.data(), d, n);
    if (st != kDone) return st;
    if (!Finite(out)) return kImpossible;
    std::uint16_t serial = 0;
    Status err = 0;
    {
        const Quiet quiet;
        MS_elem_DuplicateElement(source, serial, copy, err);
    }
    if (err != 0 || copy.number == 0) {
        copy = {};
        return kNoStore;
    }
    // Only the points are overwritten; the four header words with the first and last span and
    // their parameters stay those of the duplicate.
    MS_elem_WriteData(copy, static_cast<int>(out.size()), kCurveHeader, out.data());
    std::int16_t visible = 1;
    MS_elem_AttrWords(2, copy, 1, 2, &visible);
    distance = static_cast<float>(d);
    return kDone;
}

// The local copy of base (a curve of another model) that offset curves in
// the work model refer to: the remembered one, or a new invisible duplicate.
Status LocalBase(const ElementHandle& base, ElementHandle& local) {
    // No test is made here: CheckCache must have run for the present source and emptied the handle
    // if it no longer fits. The cache goes by the source, so for a source that is itself an offset
    // curve the copy is one of its base.
    if (OFFSETBASE.copy.number != 0) {
        local = OFFSETBASE.copy;
        return kDone;
    }
    std::uint16_t serial = 0;
    Status err = 0;
    {
        const Quiet quiet;
        MS_elem_DuplicateElement(base, serial, local, err);
    }
    if (err != 0 || local.number == 0) return kNoStore;
    DSP_draw_ShowHide(12, local);
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(local, rec, len);
    OFFSETBASE.copy = local;
    // The serial is read back from the record, from the same word that CheckCache compares later.
    OFFSETBASE.serial = static_cast<std::uint16_t>(rec[9]);
    return kDone;
}

// The copy handle of the cache holds only for the source it was made for,
// while it is still that curve of the work model.
void CheckCache(const ElementHandle& source, const pl::Info& e) {
    bool keep = e.type == etype::conic && e.subtype != 3 && OFFSETBASE.source == source && OFFSETBASE.copy.number != 0 &&
                OFFSETBASE.copy.model == MS_model_GetWorkRow();
    // The store is asked only when the handle itself fits. The serial then tells whether the
    // number still names the element that was duplicated.
    if (keep) {
        const pl::Info c = pl::info(OFFSETBASE.copy);
        std::int16_t rec[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(OFFSETBASE.copy, rec, len);
        keep = c.type == etype::conic && c.len > 0 && static_cast<std::uint16_t>(rec[9]) == OFFSETBASE.serial;
    }
    // The source is recorded in either case, so a copy that LocalBase makes later belongs to it.
    if (!keep) OFFSETBASE.copy = {};
    OFFSETBASE.source = source;
}

Status OffsetCurve(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                   ElementHandle& copy) {
    if (e.len < kCurveHeader) return kCannot;
    ElementHandle base = source;
    double before = 0;
    pl::Info be = e;
    // An offset of an offset curve is taken from the base, with the two distances added: a source
    // at 2 from its base, offset by 3, is stored at 5 from that base. So a new offset curve never
    // has another offset curve as its base.
    if (e.subtype == 2) {
        if (e.len < kOffsetCurveWords) return kCannot;
        std::uint32_t w = 0;
        MS_elem_ReadData(source, 1, 5, &w);
        float o0 = 0;
        if (!pl::readFinite(source, 4, 1, &o0)) return kCannot;
        // The low half of the sixth word is the number of the base, which lies in the source's own
        // model. Number 0 or the source's own number names no usable base.
        base = ElementHandle{source.model, static_cast<std::uint16_t>(w & 0xffffu)};
        if (base.number == 0 || base.number == source.number) return kCannot;
        be = pl::info(base);
        if (be.type != etype::conic || be.subtype == 2 || be.subtype == 3) return kCannot;
        before = o0;
    } else if (e.subtype != 0 && e.subtype != 1 && e.subtype != 4) {
        return kCannot;
    }
    // The range of the curve must name segments its base holds.
    {
        std::int16_t spans = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(source, spans, first, t0, last, t1, closure);
        float head[kCurveHeader];
        if (spans < 1 || !pl::readFinite(source, 0, kCurveHeader, head)) return kCannot;
        for (const float span : {head[0], head[2]})
            if (!(std::trunc(span) >= 1 && std::trunc(span) <= spans)) return kCannot;
    }
    double d = distance;
    if (r.mode == kOffsetThrough || r.mode == kOffsetSide) {
        float f[2], tan[2], t = 0;
        std::int16_t span = 0;
        Status st = 1;
        // The foot is sought on the source and not on its base, so d counts from the curve that
        // was picked.
        MS_geom_NearestPointOnCurve(r.points, source, r.points, f, tan, span, t, st);
        if (st != 0) return kImpossible;
        const double ex = double{r.points[0]} - f[0], ey = double{r.points[1]} - f[1];
        if (r.mode == kOffsetThrough) {
            d = std::hypot(ex, ey);
            // The cross product of tangent and foot-to-P is negative when P lies to the right:
            // with tangent (1, 0), a P that is 2 below its foot gives -2 and so d = -2.
            if (tan[0] * ey - tan[1] * ex < 0) d = -d;
        } else {
            float v = distance;
            // These are the two terms of the same cross product; comparing them gives the side
            // without forming the difference.
            CON_input_JournalSign(tan[0] * ey, tan[1] * ex, v);
            d = v;
        }
    }
    // d is the distance from the source, total that from the base. The tests below and the stored
    // curve use total, the caller gets d.
    const double total = d + before;
    if (be.subtype == 4) {
        float a[2], b[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(base, a, b, ts, te, st);
        if (st != 0) return kImpossible;
        const double cx = double{b[0]} - a[0], cy = double{b[1]} - a[1];
        // The cross product of the start tangent and the chord is positive when the curve bends to
        // the left, so a product with total above 0 means an offset towards the concave side. With
        // ends 10 apart, such an offset may be at most 5.
        if ((ts[0] * cy - ts[1] * cx) * total > 0 && std::fabs(total) > kConcaveOffsetFactor * std::hypot(cx, cy))
            return kImpossible;
    }
    if (be.subtype == 1) {
        // With its angles: {centre, u, v, s0, s1} and seven values more.
        float def[15];
        Status st = 1;
        INQ_geom_ArcParameters(base, 1, def, st);
        if (st != 0) return kImpossible;
        const double a = std::hypot(double{def[2]}, double{def[3]}), b = std::hypot(double{def[4]}, double{def[5]});
        // A new elliptic arc is made only from a source that is an elliptic arc itself. An offset
        // curve based on one goes on to be stored as an offset curve.
        if (r.trueCopy != 0 && e.subtype != 2) {
            if (r.mode == kOffsetThrough) {
                // Through a point the whole conic is scaled about its centre until it meets the
                // target, so both axes change by the same factor.
                if (CON_geom_ScaleConicToTouch(base, r.target, r.points, def) != 0) return kImpossible;
                d = std::hypot(double{def[2]}, double{def[3]}) - a;
            } else {
                // Both axes shrink by the factor found from the first: lengths 10 and 5 with total
                // = 2 give f = 0.8 and so 8 and 4. Both must stay above the tolerance, and the
                // first test also guards against a factor of zero or below.
                const double f = (a - total) / a;
                if (!(a - total > DistanceTolerance) || !(b * f > DistanceTolerance)) return kImpossible;
                for (int i = 2; i < 6; ++i) def[i] = static_cast<float>(def[i] * f);
            }
            // The eight values are the centre, the two axes and the two angles.
            if (!pl::finite(def, 8)) return kImpossible;
            {
                const Quiet quiet;
                CON_geom_StoreCurve(def, copy, st);
            }
            if (st != 0 || copy.number == 0) {
                copy = {};
                return kNoStore;
            }
            // CON_geom_StoreCurve is given the definition alone, so attributes of the source are
            // put on the copy afterwards.
            std::int16_t words[6] = {};
            MS_elem_AttrWords(1, source, 6, 2, words);
            MS_elem_AttrWords(2, copy, 6, 2, words);
            distance = static_cast<float>(d);
            return kDone;
        }
        if (!(a - total > DistanceTolerance)) return kImpossible;
    }
    std::vector<float> out(kOffsetCurveWords);
    // The range of spans and parameters is taken from the source and not from the base, so the
    // copy covers the same part of the curve as the picked one.
    if (!pl::read(source, e.len, 0, kCurveHeader, out.data())) return kCannot;
    out[4] = static_cast<float>(total);
    ElementHandle named = base;
    // An offset curve names its base by number in its own model: a base of
    // another model is named through its local copy.
    if (base.model != MS_model_GetWorkRow()) {
        const Status st = LocalBase(base, named);
        if (st != kDone) return st;
    }
    if (!pl::finite(out.data(), 5)) return kImpossible;
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(source, rec, len);
    std::int16_t spec[8] = {etype::conic, 2, 1, rec[3], rec[4], rec[5], rec[6], rec[7]};
    std::uint32_t data[kOffsetCurveWords];
    // The first five dwords are reals; the sixth is the base's number and is stored as an integer.
    for (int i = 0; i < 5; ++i) data[i] = Bits(out[static_cast<std::size_t>(i)]);
    data[5] = named.number;
    std::uint16_t serial = 0;
    Status st = 0;
    {
        const Quiet quiet;
        MS_elem_StoreElement(spec, kOffsetCurveWords, data, serial, copy, st);
    }
    if (st != 0) {
        copy = {};
        return kNoStore;
    }
    Status err = 0;
    // The new curve must be registered as a dependent. If that fails it is deleted again, so that
    // status 3 leaves no stored curve behind.
    MS_curve_AddDependent(copy, err);
    if (err != 0) {
        Delete(copy);
        copy = {};
        return kNoStore;
    }
    distance = static_cast<float>(d);
    return kDone;
}

Status OffsetLabel(const Request& r, const ElementHandle& source, const pl::Info& e, float& distance,
                   ElementHandle& copy) {
    if (e.subtype != 4) return kCannot;
    ElementHandle members[3];
    MS_memb_ReadMemberHandles(source, 3, 0, members);
    // A label that names itself as a member is refused, since offsetting that member would lead
    // straight back into this function.
    for (const ElementHandle& m : members)
        if (m.number == 0 || m.number == source.number) return kCannot;
    ElementHandle copies[3];
    // The start piece decides the distance; the end piece and the note follow
    // it by the same distance, so that the label moves as one.
    float d = distance;
    for (int i = 0; i < 3; ++i) {
        Status st = 0;
        const std::int16_t mode = i == 0 ? r.mode : kOffsetGiven;
        // d goes in and out: the first call may change its sign or replace it, and the two later
        // calls use the result as a given distance.
        CON_geom_OffsetElement(r.trueCopy, mode, members[i], r.target, r.points, d, copies[i], st);
        if (st != kDone) {
            for (int k = 0; k < i; ++k) Delete(copies[k]);
            // Only with kCannot can the failing member have left a copy, because
            // CON_geom_CarryValues fails after the store. With the other statuses the handle is
            // already empty.
            if (st == kCannot) Delete(copies[i]);
            return st;
        }
    }
    std::uint16_t serial = 0;
    Status err = 0;
    {
        const Quiet quiet;
        MS_elem_StoreEmptyElement(etype::label, 4, 3, serial, copy, err);
    }
    if (err != 0 || copy.number == 0) {
        for (const ElementHandle& c : copies) Delete(c);
        copy = {};
        return kNoStore;
    }
    std::int16_t words[4] = {};
    MS_elem_AttrWords(1, source, 1, 5, words);
    MS_elem_AttrWords(2, copy, 1, 5, words);
    // The first word read from the source is replaced by 1, so the new label is visible even when
    // the source is hidden.
    words[0] = 1;
    MS_elem_AttrWords(2, copy, 1, 2, words);
    MS_memb_SetMembers(copy, 3, 0, copies, err);
    if (err != 0) {
        for (const ElementHandle& c : copies) Delete(c);
        CON_elem_DetachMembers(copy);
        Delete(copy);
        copy = {};
        return kNoStore;
    }
    distance = d;
    return kDone;
}

}  // namespace

void CON_geom_OffsetElement(std::int16_t trueCopy, std::int16_t mode, const ElementHandle& source,
                            const ElementHandle& target, const float* points, float& distance, ElementHandle& copy,
                            Status& status) {
    // Emptied first, so that the clean-up below never deletes an element the caller's handle named
    // before.
    copy = {};
    const pl::Info e = pl::info(source);
    // This has to come before any curve is offset, as LocalBase relies on it. It also runs for
    // each member of a label, since those come through this function too.
    CheckCache(source, e);
    // All four values are read and must be finite, even for kinds that make no use of Q. The
    // Request refers to this copy, so the values used are the ones tested.
    const float p[4] = {points[0], points[1], points[2], points[3]};
    if (!pl::finite(p, 4) || !std::isfinite(distance)) {
        status = kCannot;
        return;
    }
    const Request r{trueCopy, mode, target, p};
    Status st = kCannot;
    switch (e.type) {
    case etype::line:
    case etype::circle: st = OffsetLineOrCircle(r, source, e, distance, copy); break;
    case etype::note: st = OffsetNote(r, source, e, distance, copy); break;
    case etype::polyline: st = OffsetPolyline(r, source, e, distance, copy); break;
    case etype::conic:
        st = e.subtype == 3 ? OffsetPointCurve(r, source, e, distance, copy) : OffsetCurve(r, source, e, distance, copy);
        break;
    case etype::label: st = OffsetLabel(r, source, e, distance, copy); break;
    default: break;
    }
    if (st != kDone) {
        Delete(copy);
        copy = {};
        status = st;
        return;
    }
    // From here on the copy is kept whatever happens, so a status of 1 may come with a valid
    // handle; OffsetLabel deletes the copy in that case.
    status = CON_geom_CarryValues(source, copy);
}

// --- Point chains -----------------------------------------------------------------------------

void CON_geom_NearestListSegment(const float* points, const float* q, float* line, int count, std::int16_t& segment,
                                 Status& status) {
    status = 1;
    double best = 0;
    // The upper limit keeps the segment number within 16 bits.
    for (int i = 1; i < count && i < 32767; ++i) {
        const double p0[2] = {points[2 * i - 2], points[2 * i - 1]}, p1[2] = {points[2 * i], points[2 * i + 1]};
        double l[3];
        if (!SegmentLine(p0, p1, l)) continue;
        const double t0 = l[1] * p0[0] - l[0] * p0[1], t1 = l[1] * p1[0] - l[0] * p1[1];
        const double t = l[1] * q[0] - l[0] * q[1];
        const double off = std::fabs(l[0] * q[0] + l[1] * q[1] - l[2]);
        // The score is the larger of the two distances and not the true distance to the end: for
        // the segment from (0, 0) to (4, 0) the point (7, 1) is 1 off the line and 3 beyond the
        // end, so it scores 3.
        const double score = t < t0 ? std::max(off, t0 - t) : t > t1 ? std::max(off, t - t1) : off;
        // A status of 0 also tells that best holds a score. The strict comparison keeps the
        // earlier segment when two score the same.
        if (status == 0 && !(score < best)) continue;
        best = score;
        segment = static_cast<std::int16_t>(i);
        const float out[5] = {static_cast<float>(l[0]), static_cast<float>(l[1]), static_cast<float>(l[2]),
                              static_cast<float>(t0), static_cast<float>(t1)};
        std::copy(out, out + 5, line);
        status = 0;
    }
}

void CON_geom_OffsetVertex(double* previous, double distance, const double* p, const double* q, double* vertex,
                           Status& status) {
    double l[3];
    if (!SegmentLine(p, q, l)) {
        status = 2;
        return;
    }
    // previous is already shifted by the distance, so now both are offset lines. For (0, 0), (4,
    // 0), (4, 4) and a distance of 1 they are y = 1 and x = 3, and the vertex is (3, 1).
    l[2] += distance;
    double x[2];
    Status st = 1;
    MS_geom_IntersectLinesD(previous, l, x, st);
    if (st != 0) {
        // Parallel neighbours: going straight on the point moves along the
        // normal; doubling back there is no vertex.
        if (previous[0] * l[0] + previous[1] * l[1] < 0) {
            status = 2;
            return;
        }
        x[0] = p[0] + distance * l[0];
        x[1] = p[1] + distance * l[1];
    }
    vertex[0] = x[0];
    vertex[1] = x[1];
    // previous moves on only when a vertex was found; after status 2 it still holds the line of
    // the segment before.
    std::copy(l, l + 3, previous);
    status = 0;
}

Status CON_geom_OffsetPointList(const float* in, float* out, double distance, int count) {
    if (count < 2) return 1;
    // The distinct points of the chain; each point names the one it repeats.
    std::vector<double> distinct;
    std::vector<int> of(static_cast<std::size_t>(count));
    distinct.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double p[2] = {in[2 * i], in[2 * i + 1]};
        const std::size_t m = distinct.size() / 2;
        // Each point is compared with the last one kept and not with its neighbour in the input,
        // so a run of tiny steps yields a new point once it has moved further than the tolerance.
        if (m == 0 || !Coincide(&distinct[2 * (m - 1)], p)) {
            distinct.push_back(p[0]);
            distinct.push_back(p[1]);
        }
        // For the points A, A, B the entries are 0, 0, 1; the output loop uses them to give both
        // A's the same vertex.
        of[static_cast<std::size_t>(i)] = static_cast<int>(distinct.size() / 2 - 1);
    }
    const int m = static_cast<int>(distinct.size() / 2);
    // With at least two distinct points the first pair is sure to give a line, so the result of
    // SegmentLine is not looked at.
    if (m < 2) return 1;
    std::vector<double> v(distinct.size());
    double line[3];
    SegmentLine(&distinct[0], &distinct[2], line);
    v[0] = distinct[0] + distance * line[0];
    v[1] = distinct[1] + distance * line[1];
    line[2] += distance;
    for (int j = 1; j + 1 < m; ++j) {
        Status st = 0;
        const std::size_t k = 2 * static_cast<std::size_t>(j);
        CON_geom_OffsetVertex(line, distance, &distinct[k], &distinct[k + 2], &v[k], st);
        if (st != 0) return 2;
    }
    const std::size_t last = 2 * static_cast<std::size_t>(m - 1);
    // By now line belongs to the last segment, because each call of CON_geom_OffsetVertex replaced
    // it; with only two points it is still the first one. Its normal moves the end point.
    v[last] = distinct[last] + distance * line[0];
    v[last + 1] = distinct[last + 1] + distance * line[1];
    for (std::size_t k = 0; k < v.size(); k += 2)
        if (!InRange(&v[k])) return 2;
    // The output is written only after every vertex has passed the range test and in is no longer
    // read. So a failure leaves out untouched, and both may be the same array.
    for (int i = 0; i < count; ++i) {
        const std::size_t k = 2 * static_cast<std::size_t>(of[static_cast<std::size_t>(i)]);
        out[2 * i] = static_cast<float>(v[k]);
        out[2 * i + 1] = static_cast<float>(v[k + 1]);
    }
    return 0;
}
