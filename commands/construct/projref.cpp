// commands/construct/projref.cpp — elements of a source view carried into the current view
// through a reference element or at a depth.
#include "commands/construct/projref.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/proj.h"
#include "commands/construct/view.h"
#include "commands/edit/curve.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// Numbers handed to SES_msg_Show and CON_cmd_ShowReals, so they must agree with the message table.
constexpr std::int16_t kMsgNoRoom = 27, kMsgNotFit = 42, kMsgDepth = 58, kMsgElement = 59, kMsgSelection = 60;
constexpr std::int16_t kMsgAccept = 61, kMsgNotProjected = 62, kMsgTooManyPoints = 67;
constexpr std::uint16_t kReferenceMask = 0x5e00, kElementMask = 0x4e00, kCommandMask = 0x200;
// Caps the prompt loops, the accept loop and the walk over the selection, so a source of events or
// handles that never ends cannot hold the command for good.
constexpr int kMaxPrompts = 10000;

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    return cls;
}
void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

// What the mapping needs to know of one view. The defaults are a plain placement and an identity
// matrix, so a Context without a reference still passes defined numbers for f.
struct View {
    ElementHandle container;
    float placement[5] = {0, 0, 1, 0, 1};
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Cleared by ViewOf when the stored numbers cannot be used; the command must test it before
    // mapping through the view.
    bool usable = true;
};
// Takes a container or any element in one. For an element the container's number comes from
// attribute word 8; A starts zeroed, so the number is 0 if the call writes nothing there.
View ViewOf(const ElementHandle& h) {
    View v;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    v.container = pl::info(h).type == etype::container ? h : ElementHandle{h.model, static_cast<std::uint16_t>(A[8])};
    MS_elem_GetViewPlacement(h, v.placement, 1);
    MS_view_GetTransform(h, v.matrix);
    // placement[4] must be positive as well as finite; a NaN fails both tests.
    v.usable = pl::finite(v.placement, 5) && v.placement[4] > 0.0f && pl::finite(v.matrix, 12);
    return v;
}
// Words 6 to 8 of a view matrix are its depth direction. The absolute value makes opposite views
// count as parallel: (0,0,1) against (0,0,-1) gives 1, while perpendicular views give 0. Callers
// refuse a pair above kViewsFitLimit.
double DepthDot(const View& a, const View& b) {
    return std::fabs(double{a.matrix[6]} * b.matrix[6] + double{a.matrix[7]} * b.matrix[7] +
                     double{a.matrix[8]} * b.matrix[8]);
}

// The state of one run of the command: t is the view that was current at the start, f the view of
// the picked reference, s the view of the element in hand. t, f, reference and depth stay fixed
// once the elements are being asked for; s is set again for each element.
struct Context {
    View t, s, f;
    ElementHandle reference;
    float depth = 0;
    // The reference is straight (or there is none): the mapping is affine.
    bool affine() const { return reference.number == 0 || pl::info(reference).type == etype::line; }
    // Copies the three views by value. The walker keeps only a reference to the result, so the
    // caller must hold it in a local for as long as it walks.
    ProjectionViews views() const {
        ProjectionViews v;
        std::copy(s.placement, s.placement + 5, v.sPl);
        std::copy(s.matrix, s.matrix + 12, v.sM);
        std::copy(f.placement, f.placement + 5, v.fPl);
        std::copy(f.matrix, f.matrix + 12, v.fM);
        std::copy(t.placement, t.placement + 5, v.tPl);
        std::copy(t.matrix, t.matrix + 12, v.tM);
        v.reference = reference;
        v.depth = depth;
        return v;
    }
};

// Maps a point alone. The mapping also wants a direction and returns a tangent, so an arbitrary
// one goes in and the result is dropped. Nonzero means the point has no image.
std::int16_t MapPiece(const Context& c, int piece, const float p[2], float out[2]) {
    const float along[2] = {1, 0};
    float tangent[2];
    return CON_proj_MapThroughReference(piece, c.depth, p, along, c.reference, c.s.placement, c.s.matrix,
                                        c.f.placement, c.f.matrix, c.t.placement, c.t.matrix, out, tangent);
}
// Piece 0 is enough for the affine cases, where the reference is a line or absent and is never
// split into pieces.
std::int16_t Map(const Context& c, const float p[2], float out[2]) { return MapPiece(c, 0, p, out); }

// S's depth direction seen on F's sheet, as a unit vector; false when S
// looks across F's sheet.
bool ProjectionDirection(const Context& c, float v[2]) {
    // The depth row of S is turned into F's space, then into F's sheet; only the first two
    // components are used from there on. With no sheet rotation, (0.6, 0, 0.8) has length 0.6 on
    // the sheet and gives v = (1, 0).
    float inF[3];
    MS_geom_Transform3DVector(2, c.f.matrix, c.s.matrix + 6, inF);
    MS_geom_RotatePoint(1, c.f.placement, inF, v);
    const double l = std::hypot(double{v[0]}, double{v[1]});
    // Written as a negated comparison so that a NaN length is refused too. Without this test the
    // divisions below could be by zero.
    if (!(l > DistanceTolerance)) return false;
    v[0] = static_cast<float>(v[0] / l);
    v[1] = static_cast<float>(v[1] / l);
    return true;
}

// Stores an element of subtype 0 after checking that every real is finite, so a NaN or an infinity
// from a mapping never reaches the store.
Status StoreReals(std::int16_t type, int n, const float* reals, ElementHandle& made) {
    if (!pl::finite(reals, n)) return 1;
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, static_cast<std::int16_t>(n), reals, made);
}

// A line through a and b with its range from the two; a single point when
// they are too close. 0 stored, 1 nothing, 100 the store failed.
std::int16_t StoreSegment(const float a[2], const float b[2]) {
    ElementHandle made;
    float line[5];
    Status st = 0;
    // Tested before the line is built, because two points this close give no dependable direction.
    if (MS_geom_Distance(a, b) < DistanceTolerance) return StoreReals(etype::point, 2, a, made) == 0 ? 0 : 100;
    MS_geom_LineFromPoints(a, b, line, st);
    if (st != 0) return 1;
    // A line is held as a unit normal, its offset and a range measured along the direction (-ny,
    // nx). For a = (2,1), b = (5,1) and normal (0,1) the ends fall at -2 and -5, so the range is
    // -5 to -2. With the normal the other way they are 2 and 5, hence the min and max.
    const float ta = line[1] * a[0] - line[0] * a[1], tb = line[1] * b[0] - line[0] * b[1];
    line[3] = std::min(ta, tb);
    line[4] = std::max(ta, tb);
    return StoreReals(etype::line, 5, line, made) == 0 ? 0 : 100;
}

// Builds the image of E through an affine mapping from its defining
// points; 0 stored, 1 nothing could be built, 100 a store failed.
std::int16_t ConstructAffine(const Context& c, const ElementHandle& e) {
    const pl::Info info = pl::info(e);
    if (info.type == etype::point) {
        float p[2], q[2];
        if (!pl::readFinite(e, 0, 2, p) || Map(c, p, q) != 0) return 1;
        ElementHandle made;
        return StoreReals(etype::point, 2, q, made) == 0 ? 0 : 100;
    }
    if (info.type == etype::line) {
        // An affine mapping keeps lines straight, so the images of the two ends settle the whole
        // segment.
        float s[2], en[2], ts[2], te[2], a[2], b[2];
        Status st = 0;
        MS_geom_GetEndGeometry(e, s, en, ts, te, st);
        if (st != 0 || Map(c, s, a) != 0 || Map(c, en, b) != 0) return 1;
        return StoreSegment(a, b);
    }
    if (info.type == etype::circle) {
        float arc[5];
        if (!pl::readShape(e, 5, arc)) return 1;
        // The centre and the points one radius away along x and along y. A circle at (10,5) with
        // radius 2 gives (12,5) and (10,7). Their images fix the ellipse, since an affine mapping
        // carries c + u cos a + v sin a to the same form with mapped c, u and v.
        const float cen[2] = {arc[0], arc[1]}, pa[2] = {arc[0] + arc[2], arc[1]}, pb[2] = {arc[0], arc[1] + arc[2]};
        float c1[2], a1[2], b1[2];
        if (Map(c, cen, c1) != 0 || Map(c, pa, a1) != 0 || Map(c, pb, b1) != 0) return 1;
        const double u[2] = {double{a1[0]} - c1[0], double{a1[1]} - c1[1]}, v[2] = {double{b1[0]} - c1[0], double{b1[1]} - c1[1]};
        const double lu = std::hypot(u[0], u[1]), lv = std::hypot(v[0], v[1]);
        const double a0 = arc[3], a1r = arc[4];
        // Both half-axes have shrunk to nothing, so the image is a single point.
        if (lu < DistanceTolerance && lv < DistanceTolerance) {
            ElementHandle made;
            return StoreReals(etype::point, 2, c1, made) == 0 ? 0 : 100;
        }
        // 1 means the two half-axes lie along one line. A half-axis too short to have a direction
        // is given the same value, which also avoids dividing by zero.
        const double cosine = lu < DistanceTolerance || lv < DistanceTolerance
                                  ? 1.0
                                  : std::fabs((u[0] * v[0] + u[1] * v[1]) / (lu * lv));
        if (cosine <= kEdgeOnCosine) {
            // The arc's angles go over unchanged: they are parameters of the u and v form, which
            // the mapping keeps.
            const float def[8] = {c1[0], c1[1], static_cast<float>(u[0]), static_cast<float>(u[1]),
                                  static_cast<float>(v[0]), static_cast<float>(v[1]), arc[3], arc[4]};
            ElementHandle made;
            Status st = 0;
            CON_geom_StoreCurve(def, made, st);
            return st == 0 ? 0 : 100;
        }
        // Seen edge-on: the line through the image of the longer semi-axis,
        // widened to the ellipse's extent along it; the ellipse itself goes.
        if (!(std::fabs(a1r - a0) > kSplitAngleTolerance)) return 1;
        // The longer half-axis is above the distance tolerance here, as the case of two short ones
        // has already returned. That leaves p1 and p2 far enough apart to define a line.
        const double w[2] = {lu >= lv ? u[0] : v[0], lu >= lv ? u[1] : v[1]};
        const float p1[2] = {static_cast<float>(c1[0] + w[0]), static_cast<float>(c1[1] + w[1])};
        const float p2[2] = {static_cast<float>(c1[0] - w[0]), static_cast<float>(c1[1] - w[1])};
        float line[5];
        Status st = 0;
        MS_geom_LineFromPoints(p1, p2, line, st);
        if (st != 0) return 1;
        const float def[8] = {c1[0], c1[1], static_cast<float>(u[0]), static_cast<float>(u[1]),
                              static_cast<float>(v[0]), static_cast<float>(v[1]), arc[3], arc[4]};
        // A temporary element: it is stored only so that its extent can be measured, and deleted
        // before the line is stored.
        ElementHandle ellipse;
        CON_geom_StoreCurve(def, ellipse, st);
        if (st != 0) return 100;
        // The range starts inside out, so the first value measured replaces both ends. If nothing
        // was measured the low end stays above the high one and the test below returns 1.
        line[3] = 1e8f;
        line[4] = -1e8f;
        CON_proj_CurveExtentAlongLine(line, ellipse);
        MS_elem_DeleteElement(ellipse, st);
        if (!(line[4] > line[3])) return 1;
        ElementHandle made;
        return StoreReals(etype::line, 5, line, made) == 0 ? 0 : 100;
    }
    return 1;
}

// Curves and polylines under an affine mapping: a copy of the payload with
// every point and every tangent vector mapped (vectors through the images
// of their tips); an image that has collapsed onto a line (a plane curve
// seen edge-on) is stored as the line of its extent. A curve that is not
// held in points and vectors (an offset curve) gives 2: it is walked.
std::int16_t CON_proj_CurveThroughLine(const Context& c, const ElementHandle& e) {
    const pl::Info info = pl::info(e);
    std::vector<float> data = pl::all(e);
    // The layouts below index by info.len, so a payload that was not read in full must stop here.
    if (static_cast<int>(data.size()) != info.len || info.len < 3) return 1;
    std::vector<std::pair<int, int>> vectors;  // (vector dword, its base point dword)
    std::vector<int> points;
    if (info.type == etype::polyline) {
        // A polyline holds its vertex count in word 0 and its vertices in pairs from word 1.
        const int n = pl::count(data[0], (info.len - 1) / 2);
        for (int i = 0; i < n; ++i) points.push_back(1 + 2 * i);
    } else if (info.subtype == 3) {
        // Points only, in pairs from word 4 to the end. A length of 14 gives n = 4 and five
        // points, at words 4, 6, 8, 10 and 12.
        const int n = (info.len - 6) / 2;
        for (int i = 0; i <= n; ++i) points.push_back(4 + 2 * i);
    } else if (info.subtype == 0 || info.subtype == 1 || info.subtype == 4) {
        // Ten words a span, with a point at each joint and two vectors between. For n = 2 the
        // length is 27: points at 4, 14 and 24, vectors at 6 and 12 for the first span and 16 and
        // 22 for the second. The vector at 12 belongs to the point at 14, the span's far end. Word
        // 26 is the dependent word.
        const int n = (info.len - 7) / 10;
        if (n < 1) return 1;
        for (int i = 1; i <= n; ++i) {
            const int at = 10 * i - 6;
            points.push_back(at);
            vectors.push_back({at + 2, at});
            vectors.push_back({at + 8, at + 10});
        }
        points.push_back(10 * n + 4);
    } else {
        return 2;
    }
    // Starts as a full copy, so words that are neither points nor vectors keep their values. The
    // loops read from data and write to out, so a base point is never taken after it has been
    // mapped.
    std::vector<float> out = data;
    // Vector tips are collected along with the points. The two ends of a single span always lie on
    // a line; only the tips show that the curve bulges away from it.
    std::vector<float> seen;  // every image, for the edge-on test
    for (const auto& [v, at] : vectors) {
        const float base[2] = {data[at], data[at + 1]}, tip[2] = {data[at] + data[v], data[at + 1] + data[v + 1]};
        float b[2], t[2];
        if (!pl::finite(base, 2) || !pl::finite(tip, 2) || Map(c, base, b) != 0 || Map(c, tip, t) != 0) return 1;
        // A vector must not pick up the mapping's shift. If x goes to 100 + x/2, a vector of 4
        // based at 10 has images 105 and 107 and becomes 2; mapped as a point it would give 102.
        out[v] = t[0] - b[0];
        out[v + 1] = t[1] - b[1];
        seen.insert(seen.end(), {t[0], t[1]});
    }
    for (int at : points) {
        float q[2];
        if (!pl::finite(&data[at], 2) || Map(c, &data[at], q) != 0) return 1;
        out[at] = q[0];
        out[at + 1] = q[1];
        seen.insert(seen.end(), {q[0], q[1]});
    }
    // Edge-on: every image within the distance tolerance of the line
    // through the two images farthest apart.
    const int m = static_cast<int>(seen.size() / 2);
    // Compares every pair, so the work grows with the square of the number of images.
    int ia = 0, ib = 0;
    double far = -1;
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j) {
            const double d = std::hypot(double{seen[2 * i]} - seen[2 * j], double{seen[2 * i + 1]} - seen[2 * j + 1]);
            if (d > far) far = d, ia = i, ib = j;
        }
    // When all the images fall together there is no direction to measure against, and flat stays
    // false.
    bool flat = far > DistanceTolerance;
    if (flat) {
        // (ux, uy) is a unit vector, so the cross product below is directly the distance from the
        // line.
        const double ux = (double{seen[2 * ib]} - seen[2 * ia]) / far, uy = (double{seen[2 * ib + 1]} - seen[2 * ia + 1]) / far;
        for (int i = 0; i < m && flat; ++i)
            flat = std::fabs((seen[2 * i] - seen[2 * ia]) * uy - (seen[2 * i + 1] - seen[2 * ia + 1]) * ux) <=
                   DistanceTolerance;
    }
    // A flat polyline is left out: it is stored below as a polyline and keeps all its vertices.
    if (flat && info.type != etype::polyline) {
        // The line of the image's extent: the image is stored, the line
        // through its two points farthest apart widened to it, and the
        // image deleted again.
        const float a[2] = {seen[2 * ia], seen[2 * ia + 1]}, b[2] = {seen[2 * ib], seen[2 * ib + 1]};
        float line[5];
        Status st = 0;
        MS_geom_LineFromPoints(a, b, line, st);
        if (st != 0) return 1;
        std::int16_t spec[8] = {info.type, info.subtype, 1, 0, 0, 0, 0, 0};
        ElementHandle image;
        // Subtype 3 has no dependent word. Its last point reaches the end of the payload, so
        // writing here would overwrite a coordinate.
        if (info.subtype != 3) {
            const std::uint32_t none = kNoDependents;
            // Copied as bytes because the slot is a float in the array but holds an integer word;
            // an assignment would convert the value.
            std::memcpy(&out[static_cast<std::size_t>(info.len - 1)], &none, sizeof none);
        }
        if (CON_cmd_StoreReals(spec, info.len, out.data(), image) != 0) return 100;
        // Inside out again, so that the extent found replaces both ends.
        line[3] = 1e8f;
        line[4] = -1e8f;
        CON_proj_CurveExtentAlongLine(line, image);
        MS_elem_DeleteElement(image, st);
        if (!(line[4] > line[3])) return 1;
        ElementHandle made;
        return StoreReals(etype::line, 5, line, made) == 0 ? 0 : 100;
    }
    if (info.type == etype::conic && info.subtype != 3) {
        // The copy has no offset curves of its own.
        const std::uint32_t none = kNoDependents;
        std::memcpy(&out[static_cast<std::size_t>(info.len - 1)], &none, sizeof none);
    }
    // Every real finite, the dependent word aside (it is a word, not a real).
    for (int i = 0; i < info.len; ++i)
        if (!std::isfinite(out[static_cast<std::size_t>(i)]) && !(info.type == etype::conic && i == info.len - 1))
            return 1;
    std::int16_t spec[8] = {info.type, info.subtype, 1, 0, 0, 0, 0, 0};
    ElementHandle made;
    return CON_cmd_StoreReals(spec, info.len, out.data(), made) == 0 ? 0 : 100;
}

// Stores one walked piece in T: a point, a line or a curve through its
// points. 0 stored, 1 no point, 100 a store failed.
std::int16_t StorePiece(const ProjectedPiece& piece) {
    ElementHandle made;
    float a[2] = {static_cast<float>(piece.points[0]), static_cast<float>(piece.points[1])};
    if (piece.count == 0) return 1;
    if (piece.count == 1) return StoreReals(etype::point, 2, a, made) == 0 ? 0 : 100;
    const int last = piece.count - 1;
    const float b[2] = {static_cast<float>(piece.points[2 * last]), static_cast<float>(piece.points[2 * last + 1])};
    // Must come before the curve is stored: the clean-up sets only the two end points of a
    // straight image, and its tangents and chords no longer match them. The ends may still lie
    // close enough to be stored as a point.
    if (piece.straight) return StoreSegment(a, b);
    std::int16_t spec[8] = {etype::conic, 1, 1, 0, 0, 0, 0, 0};
    Status err = 0;
    EDT_curve_StoreConstruction(spec, piece.count, piece.points, piece.tangents, piece.chords, made, err);
    return err == 0 ? 0 : 100;
}

// The band of reference piece i in S: two lines across the projection,
// through the images of the piece's ends, ordered and widened.
bool Band(const Context& c, int i, const float v[2], float lo[5], float hi[5]) {
    float a[2], b[2], w[2];
    // Perpendicular to the projection on F's sheet. Carried into S as a vector, it becomes the
    // common normal of both band lines.
    const float across[2] = {-v[1], v[0]};
    // Piece i runs from point i to point i + 1, so the table holds one point more than there are
    // pieces. Mode 1 maps a point, mode 2 a vector.
    if (CON_view_MapPoint(1, REFPIECES.point[i], c.f.placement, c.f.matrix, c.s.placement, c.s.matrix, nullptr, a) != 0 ||
        CON_view_MapPoint(1, REFPIECES.point[i + 1], c.f.placement, c.f.matrix, c.s.placement, c.s.matrix, nullptr,
                          b) != 0 ||
        CON_view_MapPoint(2, across, c.f.placement, c.f.matrix, c.s.placement, c.s.matrix, nullptr, w) != 0)
        return false;
    const double lw = std::hypot(double{w[0]}, double{w[1]});
    if (!(lw > 0)) return false;
    const double nx = w[0] / lw, ny = w[1] / lw;
    // The offsets of the two ends along the normal. For w = (0,2), a = (3,7) and b = (1,4) the
    // normal is (0,1) and the offsets 7 and 4 are swapped to 4 and 7, so lo is always the lower
    // line.
    double ca = nx * a[0] + ny * a[1], cb = nx * b[0] + ny * b[1];
    if (ca > cb) std::swap(ca, cb);
    // Neighbouring bands overlap slightly because of this, so nothing at a joint falls between
    // them.
    const double widen = double{DistanceTolerance} * kBandWidenFactor;
    const float range = static_cast<float>(kProjectionLineUnits * std::max(1.0, double{DrawingScale}));
    const float l1[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(ca - widen), -range, range};
    const float l2[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(cb + widen), -range, range};
    std::copy(l1, l1 + 5, lo);
    std::copy(l2, l2 + 5, hi);
    return true;
}

// E through an arc or curve reference, piece by piece. 0 stored, 1 nothing
// (message 62 to show), 100 a store failed; tooMany when a piece needed
// more points than it can hold, gaveUp when a piece gave no point and the
// rest of the element was left (message 62 too).
std::int16_t ConstructWalked(const Context& c, const ElementHandle& e, bool& tooMany, bool& gaveUp) {
    const pl::Info info = pl::info(e);
    // 0 stands for a bare depth, which arrives here only for curves that the affine path could not
    // copy.
    const std::int16_t refType = c.reference.number == 0 ? 0 : pl::info(c.reference).type;
    float v[2] = {1, 0};
    int pieces = 1;
    if (refType == etype::circle || refType == etype::conic) {
        if (!ProjectionDirection(c, v)) return 1;
        if (refType == etype::circle) {
            float arc[5];
            if (!pl::readShape(c.reference, 5, arc)) return 1;
            // The split fills the shared REFPIECES table. Band reads it in the loop below, so it
            // must be done first, and again for each element, because v depends on the element's
            // view.
            CON_proj_SplitArcReference(arc, v);
        } else if (CON_proj_SplitCurveReference(c.reference, v) != 0 || CON_proj_CheckCurvePieces(c.reference, v) != 0) {
            return 1;
        }
        pieces = REFPIECES.count;
    }
    const ProjectionViews views = c.views();
    int stored = 0;
    std::vector<BandPiece> cut;
    for (int i = 0; i < pieces; ++i) {
        if (refType == etype::circle || refType == etype::conic) {
            float lo[5], hi[5];
            // A piece whose band cannot be built in S is skipped; the other pieces still go on.
            if (!Band(c, i, v, lo, hi)) continue;
            CON_proj_CutByBand(false, e, lo, hi, cut);
        } else {
            // A line reference or a bare depth is a single piece with no band, so these lines are
            // only placeholders.
            const float none[5] = {0, 1, 0, -1, 1};
            CON_proj_CutByBand(true, e, none, none, cut);
        }
        for (const BandPiece& bp : cut) {
            if (info.type == etype::point) {
                // A point lies in one band: the first piece it maps through.
                float p[2], q[2];
                if (!pl::readFinite(e, 0, 2, p) || MapPiece(c, i, p, q) != 0) continue;
                ElementHandle made;
                if (StoreReals(etype::point, 2, q, made) != 0) return 100;
                // Returning at once keeps a point in the overlap of two bands from being stored
                // twice.
                return 0;
            }
            ProjectedPiece piece;
            CON_proj_WalkPiece(views, i, e, bp, piece);
            // A truncated piece is still stored, with the points it has.
            if (piece.truncated) tooMany = true;
            const std::int16_t r = StorePiece(piece);
            if (r == 100) return 100;
            // A piece without a point gives up the rest of the element.
            if (r != 0) {
                // Set only when earlier pieces were stored. With none stored the return value 1
                // already makes the caller show message 62, so it appears once either way.
                gaveUp = stored > 0;
                return stored > 0 ? 0 : 1;
            }
            ++stored;
        }
    }
    return stored > 0 ? 0 : 1;
}

// The image of E by the reference's kind: 0 stored, 1 nothing (message
// 62), 100 a store failed; tooMany and gaveUp as ConstructWalked's.
std::int16_t Construct(const Context& c, const ElementHandle& e, bool& tooMany, bool& gaveUp) {
    const pl::Info info = pl::info(e);
    if (c.affine()) {
        if (info.type == etype::point || info.type == etype::line || info.type == etype::circle)
            return ConstructAffine(c, e);
        if (info.type == etype::conic || info.type == etype::polyline) {
            // A result of 2 means nothing was stored, so the element can be walked without leaving
            // a double.
            const std::int16_t r = CON_proj_CurveThroughLine(c, e);
            if (r != 2) return r;
            return ConstructWalked(c, e, tooMany, gaveUp);
        }
        return 1;
    }
    return ConstructWalked(c, e, tooMany, gaveUp);
}

}  // namespace

void CON_proj_ThroughReference(std::int16_t& status) {
    // Settles earlier changes first, so that a later rollback takes away only what this command
    // stored.
    MS_cont_CommitOrRollback(1);
    ElementHandle restart{}, firstSelected{};
    // A look ahead that only chooses the prompt; the selection itself is read again when it is
    // accepted.
    MS_sel_NextSelected(restart, firstSelected);
    const bool haveSelection = firstSelected.number != 0;
    std::int16_t isSub = 0;
    ElementHandle tc;
    MS_cont_GetCurrent(isSub, tc);
    Context c;
    c.t = ViewOf(tc);
    ElementHandle tView{tc.model, 0};
    MS_cont_ViewOp(1, tView);
    const auto& cl = kViewData.classes6;
    // Makes T current again. It runs before each main prompt and before each construction, since
    // new elements must go into T whichever view the last pick was in.
    auto backToT = [&] {
        MS_cont_SetCurrent(tc);
        ElementHandle v = tView;
        if (v.number != 0) MS_cont_ViewOp(3, v);
    };
    // Every way out passes here: the mark on the reference is put back, T made current, the scan
    // reset and the ending event handed to the caller.
    auto finish = [&](std::int16_t cls) {
        if (c.reference.number != 0) MS_elem_SetMarkFlag(1, c.reference);
        backToT();
        MS_scan_Reset();
        status = cls;
    };

    // The reference, or a depth.
    for (int guard = 0;; ++guard) {
        if (guard == kMaxPrompts) return finish(EV_COMMAND);
        backToT();
        MS_scan_SetClasses(cl[0], cl[1], cl[2], cl[3], cl[4], cl[5], cl[6], cl[7], 1);
        CON_cmd_ShowReals(kMsgDepth, 1, &c.depth);
        const std::int16_t cls = Wait(kReferenceMask);
        ClearPrompts();
        if (cls == EV_LOCATOR) {
            ElementHandle owner, e;
            std::int16_t ownerType[2] = {}, type[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(owner, ownerType, e, type, pos);
            if (e.number == 0 || (type[0] != etype::line && type[0] != etype::circle && type[0] != etype::conic))
                continue;
            const View f = ViewOf(e);
            // A reference view that looks along T's own depth direction, either way, is refused.
            if (!f.usable || DepthDot(f, c.t) > kViewsFitLimit) {
                SES_msg_Show(kMsgNotFit);
                continue;
            }
            // Set only after all the tests, so finish never touches the mark of a refused element.
            c.reference = e;
            c.f = f;
            MS_elem_SetMarkFlag(2, e);
            break;
        }
        if (cls == EV_TEXT) {
            float v = 0;
            // Anything but exactly one number asks again. A depth leaves reference.number at 0,
            // which is how the rest of the code knows there is no reference.
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
            c.depth = v;
            break;
        }
        // An empty answer takes the depth as shown, which is still 0 here, because an entered
        // depth leaves the loop.
        if (cls == EV_NODATA) break;
        return finish(cls);
    }

    // The elements, one by one or the selection.
    std::int16_t cls = 0;
    // True when the accept loop has already received the next event; that event is then handled
    // here without a new prompt.
    bool answered = false;
    for (int guard = 0; guard < kMaxPrompts; ++guard) {
        if (!answered) {
            backToT();
            SES_msg_Show(haveSelection ? kMsgSelection : kMsgElement);
            cls = Wait(kElementMask);
            ClearPrompts();
        }
        answered = false;
        std::vector<ElementHandle> todo;
        if (cls == EV_LOCATOR) {
            ElementHandle owner, e;
            std::int16_t ownerType[2] = {}, type[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(owner, ownerType, e, type, pos);
            if (e.number != 0) todo.push_back(e);
        } else if (cls == EV_NODATA) {
            ElementHandle r{}, h{};
            // The handles are gathered before anything is constructed, so storing new elements
            // cannot disturb the walk. Each call continues from the handle before it; with no
            // selection the list stays empty and the prompt returns.
            for (int i = 0; i < kMaxPrompts; ++i) {
                MS_sel_NextSelected(r, h);
                if (h.number == 0) break;
                todo.push_back(h);
                r = h;
            }
        } else {
            return finish(cls);
        }
        if (todo.empty()) continue;
        int stored = 0;
        for (const ElementHandle& e : todo) {
            c.s = ViewOf(e);
            // S must differ from T. With a reference, F must also differ from both, and S and F
            // must not look along the same direction. One element that does not fit is passed over
            // and the rest go on.
            const bool fits = c.s.usable && c.s.container.number != c.t.container.number &&
                              (c.reference.number == 0 || (c.f.container.number != c.t.container.number &&
                                                           c.s.container.number != c.f.container.number &&
                                                           DepthDot(c.s, c.f) <= kViewsFitLimit));
            if (!fits) {
                SES_msg_Show(kMsgNotFit);
                continue;
            }
            float v[2];
            if (c.reference.number != 0 && pl::info(c.reference).type == etype::line) {
                // A straight reference along the projection direction meets no projection line once.
                float r5[5];
                // r5 starts with the reference's normal. A dot product near 0 with v means the two
                // run parallel: normal (0,1) and v = (1,0) give 0 and are refused.
                if (!ProjectionDirection(c, v) || !pl::readFinite(c.reference, 0, 5, r5) ||
                    std::fabs(double{v[0]} * r5[0] + double{v[1]} * r5[1]) < kReferenceParallelTolerance) {
                    SES_msg_Show(kMsgNotFit);
                    continue;
                }
            }
            backToT();
            bool tooMany = false, gaveUp = false;
            const std::int16_t r = Construct(c, e, tooMany, gaveUp);
            if (tooMany) SES_msg_Show(kMsgTooManyPoints);
            if (gaveUp) SES_msg_Show(kMsgNotProjected);
            if (r == 100) {
                // Drops everything stored since the last commit, including the images of earlier
                // elements in this round.
                MS_cont_CommitOrRollback(0);
                SES_msg_Show(kMsgNoRoom);
                // Holds the message until a command event comes; other events are swallowed.
                while (Wait(kCommandMask) != EV_COMMAND) {
                }
                return finish(EV_COMMAND);
            }
            if (r == 0) ++stored;
            else SES_msg_Show(kMsgNotProjected);
        }
        // Without a new element there is nothing to accept, so the next prompt follows directly.
        if (stored == 0) continue;
        std::int16_t drawn = 0;
        CON_cmd_SelectGraphics();
        DSP_draw_Element(3, 0, {}, drawn);
        bool hidden = false;
        // Each empty answer flips the new elements between hidden and shown; any other event ends
        // the loop and decides.
        for (int k = 0; k < kMaxPrompts; ++k) {
            SES_msg_Show(kMsgAccept);
            SES_msg_ClearLine(3);
            cls = Wait(kElementMask);
            SES_msg_ClearLine(2);
            if (cls != EV_NODATA) break;
            DSP_draw_ShowHide(hidden ? 1 : 2, ElementHandle{});
            hidden = !hidden;
        }
        // What is seen is what is kept. After one empty answer the elements are hidden, so a pick
        // that follows rolls them back and then serves as the next element; without the empty
        // answer the same pick commits them.
        MS_cont_CommitOrRollback(hidden ? 0 : 1);
        answered = true;
    }
    // Reached only when the prompt limit runs out.
    finish(EV_COMMAND);
}
