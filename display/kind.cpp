// display/kind.cpp — display and pick tests by element type.
#include "display/kind.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "defaults/record.h"
#include "display/chain.h"
#include "display/draw.h"
#include "display/fill.h"
#include "display/grid.h"
#include "display/hatch.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/mat.h"
#include "store/model.h"

namespace {

constexpr double kTRange = 1e6;        // lines longer than this are refused
constexpr double kZeroLength = 0;      // a line of this length is a point
constexpr double kLongStep = 100;      // long lines are inserted as points every this many units
constexpr double kMinRadius = 1e-6;    // arcs
constexpr double kAngleLimit = 1e4;    // radians
constexpr double kNoSweep = 1e-9;
constexpr double kFullTurn = 1e-5;     // a1 = a0 + 2 pi within this is a full circle
constexpr double kViewL1 = 0.5;  // view strokes, drawing units at window scale 1
constexpr double kViewStart = 0.1;     // a pick on the first tenth of a stroke misses
constexpr double kMarkerRing = 0.05;   // drawing units
// The reference tag of a composite, in pixels: the outer triangle's half
// width, its depth below and height above the placement point, the inner
// triangle's share of it, and where the two numbers start.
constexpr double kTagHalfWidth = 8, kTagBelow = 5, kTagAbove = 9, kTagInner = 0.5;
constexpr double kTagTextX = 11, kTagTextHeight = 6, kTagTextGap = 2;

double unit() {
    float u = 1;
    MS_model_GetScale(u);
    return u > 0 && std::isfinite(u) ? u : 1;
}

bool plain(const std::int16_t* A) {
    std::int16_t style = 0, kind = 0;
    DSP_draw_LineStyleOf(A[3], style, kind);
    const bool ends = (A[6] != 0 && A[6] != 4) || (A[7] != 0 && A[7] != 4);
    const bool weight = DISPLAYSWITCHES.lineWeights && (A[4] & 0x7f) > 0;
    return DisplayTarget == 0 && !ends && style == 0 && !weight;
}

void callback(const ElementHandle& h, const std::int16_t* A, int kind, std::vector<DspPoint> pts,
              const std::vector<float>& payload) {
    PrimitiveRecord r;
    DSP_cb_RegisterKind(h, A, kind, DSP_prim_Callback, 0);
    DSP_cb_Prepare(h, A, 0, r);
    r.points = std::move(pts);
    r.payload = payload;
    DSP_prim_Callback(r);
    DSP_cb_EndRegistration();
}

// The group an instance (type 2001) names in payload half 11, or the
// container of the container-table entry a composite names there; 0 when
// there is none. rest receives the entry's other three words.
std::uint16_t groupOf(const std::int16_t* A, const std::vector<std::uint32_t>& p, std::int16_t rest[3]) {
    rest[0] = rest[1] = rest[2] = 0;
    if (p.size() < 6) return 0;
    const std::uint16_t named = static_cast<std::uint16_t>(p[5] >> 16);
    if (named == 0 || A[0] == etype::instance) return named;
    std::uint16_t container = 0;
    return MS_cont_ReadTableEntry(named, container, rest) ? container : 0;
}

// 1 when the element's group is not in its model.
bool groupMissing(const ElementHandle& h, std::uint16_t group) {
    if (group == 0) return true;
    std::int16_t GA[kAttributeWords] = {};
    std::int16_t glen = 0;
    MS_attr_GetAttributes({h.model, group}, GA, glen);
    return GA[0] == 0;
}

double norm2pi(double a) {
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
}

}  // namespace

int DSP_kind_Point(int, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p) {
    if (DisplayTarget == 1 || p.size() < 2 || !std::isfinite(p[0]) || !std::isfinite(p[1])) return 0;
    if (A[0] == etype::auxCircle) {
        PrimitiveRecord r;
        DSP_cb_RegisterKind(h, A, 1, DSP_prim_Callback, 0);
        DSP_cb_EndRegistration();
    }
    return GW_draw_Marker(p[0], p[1]) == GW_OK ? 1 : 0;
}

int DSP_kind_Line(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p) {
    if (p.size() < 5) return 0;
    const double nx = p[0], ny = p[1], c = p[2], t0 = p[3], t1 = p[4];
    if (!(std::fabs(t1 - t0) <= kTRange) || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(c)) return 0;
    if (A[3] == 7 && DisplayTarget == 1) return 0;
    auto at = [&](double t) {
        return DspPoint{static_cast<float>(c * nx + t * ny), static_cast<float>(c * ny - t * nx), 0};
    };
    if (std::fabs(t1 - t0) / unit() <= kZeroLength) return DSP_kind_Point(code, h, A, {at(t0).x, at(t0).y});
    if (DSP_draw_PlotsSolid(A)) {
        DSP_draw_PlotSolidLine(h, A, at(t0), at(t1));
        return 1;
    }
    std::vector<DspPoint> pts;
    if (DisplayTarget == 0 && std::fabs(t1 - t0) > kLongStep) {
        const double dir = t1 > t0 ? 1 : -1;
        for (double t = t0; (t1 - t) * dir > 0 && pts.size() < 100000; t += dir * kLongStep) pts.push_back(at(t));
        pts.push_back(at(t1));
    } else {
        pts = {at(t0), at(t1)};
    }
    if (plain(A)) {
        std::vector<GwPoint> g;
        for (const auto& q : pts) g.push_back({q.x, q.y});
        return GW_draw_Polyline(g) == GW_OK ? 1 : 0;
    }
    callback(h, A, 2, std::move(pts), p);
    return 1;
}

int DSP_kind_Arc(int, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p) {
    if (p.size() < 5) return 0;
    const double cx = p[0], cy = p[1], r = p[2], a0 = p[3], a1 = p[4];
    if (!(r > kMinRadius) || !(std::fabs(a0) <= kAngleLimit) || !(std::fabs(a1) <= kAngleLimit) ||
        !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r))
        return 0;
    std::vector<float> arc = {p[0], p[1], p[2], p[3], p[4]};
    if (std::fabs(a1 - a0) < kNoSweep) {
        // No sweep: a short stroke along the tangent marks where the arc is.
        const double k = unit() * kMinRadius;
        const DspPoint s{static_cast<float>(cx + r * std::cos(a0)), static_cast<float>(cy + r * std::sin(a0)), 0};
        callback(h, A, 2, {s, {static_cast<float>(s.x - k * std::sin(a0)), static_cast<float>(s.y + k * std::cos(a0)), 0}},
                 p);
        return 1;
    }
    const bool full = std::fabs(a1 - a0 - 2 * M_PI) < kFullTurn;
    if (!full) {
        double b0 = norm2pi(a0), b1 = norm2pi(a1);
        if (b1 <= b0) b1 += 2 * M_PI;
        arc[3] = static_cast<float>(b0);
        arc[4] = static_cast<float>(b1);
    }
    std::int16_t style = 0, kind = 0;
    DSP_draw_LineStyleOf(A[3], style, kind);
    PrimitiveRecord rec;
    DSP_cb_RegisterKind(h, A, style == 0 ? 1 : 2, DSP_prim_Callback, 0);
    DSP_cb_Prepare(h, A, 0, rec);
    rec.type = 3;
    rec.payload = arc;
    DSP_prim_Callback(rec);
    DSP_cb_EndRegistration();
    return 1;
}

int DSP_kind_View(int, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& p) {
    // The view symbol marks a view's origin for the one who draws: a plot
    // leaves it out, as it leaves the grid out.
    if (DisplayTarget == 1 || p.size() < 4) return 0;
    PrimitiveRecord r;
    DSP_cb_RegisterKind(h, A, 7, DSP_prim_Callback, 0);
    DSP_cb_Prepare(h, A, 7, r);
    r.payload = p;
    DSP_kind_ViewFrame(r);
    DSP_cb_EndRegistration();
    return 1;
}

void DSP_kind_ViewFrame(PrimitiveRecord& r) {
    // The view symbol: an arrow along the view's direction with a short
    // barb, the same size on the screen at every zoom.
    static constexpr float kSymbol[11][2] = {{0, 0},     {1, 0},     {0.85f, 0.08f}, {1, 0},    {0.85f, -0.08f},
                                             {1, 0},     {0, 0},     {0, 0.6f},      {0.08f, 0.48f}, {0, 0.6f},
                                             {-0.08f, 0.48f}};
    if (r.payload.size() < 4) return;
    const double x = r.payload[0], y = r.payload[1], c = r.payload[2], s = r.payload[3];
    const double size = kViewL1 * unit() * 40 * DSP_win_WorldPerPixel();
    std::vector<DspPoint> pts;
    for (const auto& q : kSymbol)
        pts.push_back({static_cast<float>(x + size * (q[0] * c - q[1] * s)),
                       static_cast<float>(y + size * (q[0] * s + q[1] * c)), 0});
    DSP_prim_ClipPolyline(r, pts);
}

void DSP_kind_LineSegment(PrimitiveRecord& r) {
    if (r.payload.size() < 5) return;
    const double nx = r.payload[0], ny = r.payload[1], c = r.payload[2];
    double lo = -1e10, hi = 1e10;
    const double px = c * nx, py = c * ny, dx = ny, dy = -nx;
    auto slab = [&](double p0, double d, double a, double b) {
        if (d == 0) {
            if (p0 < a || p0 > b) lo = 1, hi = 0;
            return;
        }
        double t0 = (a - p0) / d, t1 = (b - p0) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    };
    slab(px, dx, r.clip[0], r.clip[1]);
    slab(py, dy, r.clip[2], r.clip[3]);
    if (lo > hi) return;
    r.points = {{static_cast<float>(px + lo * dx), static_cast<float>(py + lo * dy), 0},
                {static_cast<float>(px + hi * dx), static_cast<float>(py + hi * dy), 0}};
    DSP_draw_DashedPolyline(r);
}

int DSP_kind_Faces(PrimitiveRecord& r, const std::vector<std::int32_t>& faces) {
    if (!DISPLAYSWITCHES.fills || r.points.empty() || faces.empty()) return 0;
    const DeviceFrame frame = DSP_win_DeviceFrame();
    if (!frame.valid) return 0;
    DSP_hatch_SetFrame(frame);
    const auto count = static_cast<std::int32_t>(r.points.size());
    const auto words = static_cast<std::int32_t>(faces.size());
    std::vector<float> world;
    if (frame.plot) {
        world.reserve(3 * r.points.size());
        for (const auto& q : r.points) world.insert(world.end(), {q.x, q.y, q.z});
        DSP_prim_PlaceForPlot(world);
    }
    std::vector<DspPoint> device(r.points.size());
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        double x, y;
        DSP_win_Apply(frame.m, r.points[i].x, r.points[i].y, x, y);
        device[i] = {static_cast<float>(x), static_cast<float>(y), 0};
    }
    if (r.type == etype::areaFill) {
        const int pattern = r.words.empty() ? 0 : static_cast<std::int16_t>(r.words[0] & 0xFFFFu);
        if (pattern == kHatchPatternFill) {
            DSP_prim_SetFillColour(r);
            if (frame.plot)
                return DSP_services().plotFillPolygon(0, count, world.data()) == 0 ? 1 : 0;
            return DSP_fill_Spans(r, count, device.data(), words, faces.data());
        }
        // The fill settings: origin, angle in degrees, the two scales.
        auto setting = [&](std::size_t k, double otherwise) {
            const std::size_t i = kFillSettingsDword + k;
            return i < r.payload.size() ? static_cast<double>(r.payload[i]) : otherwise;
        };
        double ox, oy;
        DSP_win_Apply(frame.m, setting(0, 0), setting(1, 0), ox, oy);
        return DSP_hatch_Fill(r, pattern, 1, ox, oy, setting(2, 0) * M_PI / 180, setting(3, 1), setting(4, 1), count,
                              device.data(), words, faces.data());
    }
    if (r.font == 1) {
        DSP_prim_SetFillColour(r);
        if (frame.plot)
            return DSP_services().plotFillFaces(0, count, world.data(), words, faces.data()) == 0 ? 1 : 0;
        return DSP_fill_Spans(r, count, device.data(), words, faces.data());
    }
    return DSP_hatch_Shade(r, r.font, count, device.data(), words, faces.data());
}

void DSP_kind_Marker(PrimitiveRecord& r) {
    if (r.type != etype::auxCircle) return;
    for (const auto& q : r.points) DSP_prim_OutMarker(q.x, q.y);
}

void DSP_kind_Composite(PrimitiveRecord& r) {
    if (r.payload.size() < 6 || r.words.size() < 6) return;
    const double x = r.payload[0], y = r.payload[1];
    const double px = DSP_win_WorldPerPixel();
    if (!std::isfinite(x) || !std::isfinite(y) || !(px > 0) || !std::isfinite(px)) return;
    std::vector<DspPoint> both;
    for (const double k : {1.0, kTagInner}) {
        const double a = kTagHalfWidth * px * k, b = kTagBelow * px * k, c = kTagAbove * px * k;
        const std::vector<DspPoint> tri = {{static_cast<float>(x - a), static_cast<float>(y - b), 0},
                                           {static_cast<float>(x + a), static_cast<float>(y - b), 0},
                                           {static_cast<float>(x), static_cast<float>(y + c), 0},
                                           {static_cast<float>(x - a), static_cast<float>(y - b), 0}};
        DSP_prim_ClipPolyline(r, tri);
        both.insert(both.end(), tri.begin(), tri.end());
    }
    // With faces on, the ring between the triangles is filled (line font 1)
    // or shaded with the built-in hatch of the font.
    if (DISPLAYSWITCHES.fills && r.font != 0) {
        PrimitiveRecord f = r;
        f.points = both;
        DSP_kind_Faces(f, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7});
    }
    // The two words after the entry's container number, one above the other
    // to the right of the tag.
    std::uint16_t container = 0;
    std::int16_t rest[3] = {};
    if (!MS_cont_ReadTableEntry(static_cast<std::uint16_t>(r.words[5] >> 16), container, rest)) return;
    const double h = kTagTextHeight * px, w = 0.7 * h, pitch = 0.9 * h;
    const NoteMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 2; ++i) {
        char text[8];
        const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(rest[i]));
        if (n <= 0) continue;
        const double ty = y + (i == 0 ? kTagTextGap * px : -(kTagTextGap * px + h));
        DSP_note_StrokeRun(r, reinterpret_cast<const std::uint8_t*>(text), n, 1, x + kTagTextX * px, ty, w, h, pitch,
                           0, 1, 0, 0, identity, 0);
    }
}

int DSP_pick_CompositeTag(const std::vector<float>& p, double x, double y) {
    if (p.size() < 2) return 0;
    const double px = DSP_win_WorldPerPixel();
    const double ox = p[0], oy = p[1];
    return x >= ox - kTagHalfWidth * px && x <= ox + kTagHalfWidth * px && y >= oy - kTagBelow * px &&
                   y <= oy + kTagAbove * px
               ? 1
               : 0;
}

int DSP_kind_GroupInstance(int code, const ElementHandle& h, const std::int16_t* A,
                           const std::vector<std::uint32_t>& p) {
    if (p.size() < 6 || (p[5] >> 16) == 0) return 0;
    // A group instance names its group; a composite an entry of the model's
    // container table, whose container is the group.
    std::int16_t rest[3];
    const std::uint16_t group = groupOf(A, p, rest);
    if (groupMissing(h, group)) {
        // The element still owns its picture: empty for an instance, the
        // reference tag for a composite.
        DSP_cb_RegisterKind(h, A, 7, DSP_prim_Callback, 0);
        if (A[0] == etype::composite) {
            PrimitiveRecord r;
            DSP_cb_Prepare(h, A, 7, r);
            r.words = p;
            r.payload.resize(p.size());
            for (std::size_t i = 0; i < p.size(); ++i) std::memcpy(&r.payload[i], &p[i], sizeof(float));
            DSP_kind_Composite(r);
        }
        DSP_cb_EndRegistration();
        return 1;
    }
    float pl[6];
    std::memcpy(pl, p.data(), sizeof pl);
    float m[16];
    MS_mat_FromPlacement(pl, m);
    std::int32_t key = 0;
    DSP_seg_ElementKey(h, key);
    GW_seg_SetTransform(key, {m[0], m[1], m[4], m[5], m[12], m[13]});
    std::int32_t pen = 0, source = 0;
    DSP_draw_PictureColour(0, A[5], pen, source);
    // The group's elements are drawn into a level of their own inside the
    // instance; a group that contains itself ends at the deepest level, and
    // the refused push refuses the instance.
    ContainerKey top;
    DSP_draw_CurrentLevelKey(top);
    if (!DSP_draw_PushLevel(7, {top.row, static_cast<std::int16_t>(group)}, key)) return 0;
    // Notes read the picture's transform: their mirror turn and text scale.
    const float placed[6] = {m[0], m[1], m[4], m[5], m[12], m[13]};
    const NotePicture outer = DSP_note_EnterPicture(placed);
    // With faces on, an instance drawn in a line font shows its group's closed
    // outlines filled (font 1) or shaded, under the group's own lines.
    if (DISPLAYSWITCHES.fills && A[3] != 0) {
        PrimitiveRecord faces;
        DSP_cb_RegisterKind(h, A, 8, DSP_prim_Callback, 0);
        DSP_cb_Prepare(h, A, 8, faces);
        DSP_chain_FillContainer(faces);
        DSP_cb_EndRegistration();
    }
    std::int16_t drawn = 0;
    DSP_draw_WalkElements(1, 0, {}, drawn, 0);
    DSP_note_LeavePicture(outer);
    DSP_draw_PopLevel();
    (void)code;
    return 1;
}

int DSP_pick_Line(const std::vector<float>& p, double x, double y, double tol) {
    if (p.size() < 5) return 0;
    const double d = std::fabs(p[2] - (p[0] * x + p[1] * y));
    return d <= tol ? 1 : 0;
}

int DSP_pick_Arc(const std::vector<float>& p, double x, double y, double tol) {
    if (p.size() < 5) return 0;
    const double dx = x - p[0], dy = y - p[1];
    if (!(std::fabs(std::hypot(dx, dy) - p[2]) < tol)) return 0;
    if (std::fabs(p[4] - p[3] - 2 * M_PI) < kFullTurn) return 1;
    double a0 = norm2pi(p[3]), a1 = norm2pi(p[4]);
    if (a1 <= a0) a1 += 2 * M_PI;
    double a = norm2pi(std::atan2(dy, dx));
    if (a < a0) a += 2 * M_PI;
    return a <= a1 ? 1 : 0;
}

int DSP_pick_Marker(const std::vector<float>& p, double x, double y, double tol) {
    if (p.size() < 2) return 0;
    const double ring = kMarkerRing * unit();
    return std::fabs(std::hypot(x - p[0], y - p[1]) - ring) < tol || std::hypot(x - p[0], y - p[1]) < tol ? 1 : 0;
}

int DSP_pick_ViewStroke(double x0, double y0, double x1, double y1, double x, double y, double tol) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double L2 = dx * dx + dy * dy;
    if (!(L2 > 0)) return 0;
    const double f = ((x - x0) * dx + (y - y0) * dy) / L2;
    if (f < kViewStart || f > 1) return 0;
    const double dist = std::fabs((x - x0) * dy - (y - y0) * dx) / std::sqrt(L2);
    return dist <= tol ? 1 : 0;
}

int DSP_pick_View(const std::vector<float>& p, double x, double y, double tol, double L1, double L2) {
    if (p.size() < 4) return 0;
    const double ox = p[0], oy = p[1], c = p[2], s = p[3];
    if (DSP_pick_ViewStroke(ox, oy, ox + L1 * c, oy + L1 * s, x, y, tol)) return 1;
    return DSP_pick_ViewStroke(ox, oy, ox - L2 * s, oy + L2 * c, x, y, tol);
}

int DSP_pick_Faces(const std::vector<std::vector<float>>& faces, double x, double y) {
    int crossings = 0;
    for (const auto& f : faces) {
        const std::size_t n = f.size() / 2;
        for (std::size_t i = 0; i < n; ++i) {
            const double ax = f[2 * i] - x, ay = f[2 * i + 1] - y;
            const double bx = f[2 * ((i + 1) % n)] - x, by = f[2 * ((i + 1) % n) + 1] - y;
            if ((ay > 0) == (by > 0) || ay == by) continue;
            const double cx = ax + (0 - ay) * (bx - ax) / (by - ay);
            if (cx > 1e-12) ++crossings;
        }
    }
    return crossings % 2;
}

int DSP_pick_Element(const ElementHandle& h, double x, double y, double tol) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    if (len <= 0) return 0;
    const std::vector<std::uint32_t> w = DSP_draw_ReadPayload(h, len);
    std::vector<float> p(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) std::memcpy(&p[i], &w[i], sizeof(float));
    switch (A[0]) {
    case etype::line: return DSP_pick_Line(p, x, y, tol);
    case etype::circle: return DSP_pick_Arc(p, x, y, tol);
    case etype::auxCircle: return DSP_pick_Marker(p, x, y, tol);
    case etype::note: return DSP_note_PickElement(h, x, y);
    case etype::grid: return DSP_grid_PickTest(h, x, y, tol);
    case etype::view: {
        const double u = unit() * 40 * DSP_win_WorldPerPixel();
        return DSP_pick_View(p, x, y, tol, kViewL1 * u, kViewL1 * 0.6 * u);
    }
    case etype::instance: case etype::composite: {
        // A composite whose group is missing shows its tag; otherwise the
        // layer's box of the picture stands for its faces.
        std::int16_t rest[3];
        if (A[0] == etype::composite && (A[1] == 0 || A[1] == 1) && MS_model_GetCurrentRow() != h.model)
            MS_model_Select(h.model);
        if (A[0] == etype::composite && (A[1] == 0 || A[1] == 1) && groupMissing(h, groupOf(A, w, rest)))
            return DSP_pick_CompositeTag(p, x, y);
        return 1;
    }
    default: return 0;
    }
}
