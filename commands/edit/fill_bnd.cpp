// Boundaries of a new area fill (commands/edit/fill.h): segments gathered
// from the selected elements, chained into closed loops, tested for
// crossings and stored as the loops of the fill.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/fill.h"
#include "common/event.h"
#include "display/kind.h"
#include "display/seg.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/grid.h"
#include "store/payload.h"
#include "store/model.h"
#include "store/view.h"
#include "store/msg.h"
#include "store/sel.h"
#include "toolkit/loc.h"
#include "toolkit/obj.h"

namespace {

constexpr std::int16_t kMsgTooManyPoints = 39, kMsgTooManyLoops = 40, kMsgNoSegments = 60, kMsgNoLoop = 61,
                       kMsgLoopsStored = 63, kMsgSelfCrossing = 69, kMsgCrossesLoop = 70;
// Ends closer than this join two segments; shorter segments are dropped.
constexpr double kJoin = 1.0e-4;
// An arc is cut into pieces of at most this angle.
constexpr double kArcStep = std::numbers::pi / 18.0;
constexpr std::int16_t kPointChain = 3;
// Samples of a curve's span, of a curve of one span.
constexpr int kCurveSamplesPerSpan = 8, kCurveSamplesAlone = 24;
// Type-15 curves the selection takes: through points, Hermite, conic.
bool SelectedCurve(std::int16_t type, std::int16_t subtype) {
    return type == etype::conic && (subtype == 0 || subtype == 1 || subtype == 4);
}

struct Segs {
    std::vector<float> v;  // {x0, y0, x1, y1} each
    int count() const { return static_cast<int>(v.size() / 4); }
};

bool Near(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) <= kJoin; }

void AddSegment(Segs& s, float x0, float y0, float x1, float y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (Near(x0, y0, x1, y1)) return;
    s.v.insert(s.v.end(), {x0, y0, x1, y1});
}

// Consecutive points as segments; false when more than room would be kept.
bool AddChain(Segs& s, const std::vector<float>& pts, int room) {
    const int n = static_cast<int>(pts.size() / 2);
    if (n - 1 > room) return false;
    for (int i = 0; i + 1 < n; ++i) AddSegment(s, pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3]);
    return true;
}

std::vector<float> ReadPayload(const ElementHandle& h, int len) {
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(std::max(len, 0)));
    if (len > 0 && MS_elem_ReadData(h, len, 0, raw.data()) != 0) return {};
    std::vector<float> out(raw.size());
    if (!raw.empty()) std::memcpy(out.data(), raw.data(), raw.size() * sizeof(float));
    return out;
}

}  // namespace

std::vector<float> EDT_fill_TessellateSelArc(const std::vector<float>& a) {
    if (a.size() < 5 || !(a[2] > 0.0f)) return {};
    double sweep = static_cast<double>(a[4]) - a[3];
    if (!std::isfinite(sweep)) return {};
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    // An arc goes round once at most; one whose end lies more than a turn
    // before its start is damaged.
    if (!(sweep > 0)) return {};
    sweep = std::min(sweep, 2 * std::numbers::pi);
    const int pieces = std::max(2, static_cast<int>(std::ceil(sweep / kArcStep)));
    std::vector<float> pts;
    for (int i = 0; i <= pieces; ++i) {
        const double t = a[3] + sweep * i / pieces;
        pts.push_back(static_cast<float>(a[0] + a[2] * std::cos(t)));
        pts.push_back(static_cast<float>(a[1] + a[2] * std::sin(t)));
    }
    return pts;
}

std::vector<float> EDT_fill_TessellateSelPolyline(const std::vector<float>& p) {
    if (p.empty() || !std::isfinite(p[0]) || p[0] < 2) return {};
    const auto held = static_cast<std::size_t>((p.size() - 1) / 2);
    const std::size_t n = p[0] >= static_cast<double>(held) ? held : static_cast<std::size_t>(p[0]);
    return std::vector<float>(p.begin() + 1, p.begin() + 1 + static_cast<std::ptrdiff_t>(2 * n));
}

std::vector<float> EDT_fill_TessellateWhole(const ElementHandle& h, int room) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, offset);
    if (n < 1 || first < 1 || first > n || last < 1 || last > n) return {};
    if (!std::isfinite(t0) || !std::isfinite(t1) || t0 < 0 || t0 > 1 || t1 < 0 || t1 > 1) return {};
    float a[2] = {}, b[2] = {}, ta[2] = {}, tb[2] = {};
    Status st = 1;
    MS_geom_GetEndGeometry(h, a, b, ta, tb, st);
    if (st != 0) return {};
    const bool seam = last < first || (last == first && t1 < t0);
    const int spans = seam ? n - first + last + 1 : last - first + 1;
    const int per = spans == 1 ? kCurveSamplesAlone : kCurveSamplesPerSpan;
    if (spans * per > room) return std::vector<float>(static_cast<std::size_t>(2 * (room + 2)), 0.0f);
    std::vector<float> pts = {a[0], a[1]};
    for (int j = 0; j < spans; ++j) {
        const int span = (first - 1 + j) % n + 1;
        const double ts = j == 0 ? t0 : 0.0, te = j == spans - 1 ? t1 : 1.0;
        float seg[12], power[12];
        if (!ms::geom::segment(h, span, seg)) return {};
        for (float f : seg)
            if (!std::isfinite(f)) return {};
        MS_geom_CurveToCubic(seg, power);
        for (int k = 1; k <= per; ++k) {
            if (j == spans - 1 && k == per) break;  // the end is taken exact
            double p[2], d[2];
            if (!ms::geom::evalCubic(ts + (te - ts) * k / per, power, 0.0, p, d)) return {};
            pts.push_back(static_cast<float>(p[0]));
            pts.push_back(static_cast<float>(p[1]));
        }
    }
    pts.push_back(b[0]);
    pts.push_back(b[1]);
    return pts;
}

double EDT_fill_PointDistance(const float a[2], const float b[2]) {
    return std::hypot(double{a[0]} - b[0], double{a[1]} - b[1]);
}

namespace {

// Orientation of c against ab: -1, 0, 1.
int Side(double ax, double ay, double bx, double by, double cx, double cy) {
    const double d = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const double scale = std::max({std::fabs(bx - ax), std::fabs(by - ay), std::fabs(cx - ax), std::fabs(cy - ay), 1.0});
    if (std::fabs(d) <= 1e-9 * scale * scale) return 0;
    return d > 0 ? 1 : -1;
}

bool Within(double a, double b, double c) { return c >= std::min(a, b) - 1e-9 && c <= std::max(a, b) + 1e-9; }

// Segments p (p[0..3]) and q meet, touching included.
bool SegmentsMeet(const float* p, const float* q) {
    if (std::max(p[0], p[2]) < std::min(q[0], q[2]) || std::max(q[0], q[2]) < std::min(p[0], p[2]) ||
        std::max(p[1], p[3]) < std::min(q[1], q[3]) || std::max(q[1], q[3]) < std::min(p[1], p[3]))
        return false;
    const int d1 = Side(q[0], q[1], q[2], q[3], p[0], p[1]), d2 = Side(q[0], q[1], q[2], q[3], p[2], p[3]);
    const int d3 = Side(p[0], p[1], p[2], p[3], q[0], q[1]), d4 = Side(p[0], p[1], p[2], p[3], q[2], q[3]);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (d1 == 0 && Within(q[0], q[2], p[0]) && Within(q[1], q[3], p[1])) return true;
    if (d2 == 0 && Within(q[0], q[2], p[2]) && Within(q[1], q[3], p[3])) return true;
    if (d3 == 0 && Within(p[0], p[2], q[0]) && Within(p[1], p[3], q[1])) return true;
    if (d4 == 0 && Within(p[0], p[2], q[2]) && Within(p[1], p[3], q[3])) return true;
    return false;
}

// Point c lies on the segment s (s[0..3]).
bool OnSegment(const float* s, const float* c) {
    return Side(s[0], s[1], s[2], s[3], c[0], c[1]) == 0 && Within(s[0], s[2], c[0]) && Within(s[1], s[3], c[1]);
}

// Stores the loop in the boundary buffer as a temporary point chain in the
// next copy slot: the store's status.
Status StoreCopy(int n) {
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(2 * n + 4));
    std::memcpy(raw.data(), FILLSTATE.boundaryBuffer.data(), raw.size() * sizeof(float));
    std::int16_t spec[8] = {etype::conic, kPointChain, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    Status st = 0;
    ElementHandle h;
    MS_elem_SuspendStoreDefaults(1, edtcurve::kAsideKind);
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, h, st);
    MS_elem_SuspendStoreDefaults(0, edtcurve::kAsideKind);
    if (st == 0) FILLSTATE.loopCopies[static_cast<std::size_t>(FILLSTATE.loopCount)] = h;
    return st;
}

}  // namespace

namespace {

// The segments of one or two point lists in order of their smallest x:
// only segments whose x ranges overlap are compared.
struct SweptSegment {
    float x0, x1;
    int list, index;  // list 0 or 1, segment from point index to index + 1
};

std::vector<SweptSegment> Sorted(const float* a, int na, const float* b, int nb) {
    std::vector<SweptSegment> out;
    for (int l = 0; l < 2; ++l) {
        const float* p = l == 0 ? a : b;
        const int n = l == 0 ? na : nb;
        for (int i = 0; p && i + 1 < n; ++i)
            out.push_back({std::min(p[2 * i], p[2 * i + 2]), std::max(p[2 * i], p[2 * i + 2]), l, i});
    }
    std::sort(out.begin(), out.end(), [](const SweptSegment& u, const SweptSegment& v) { return u.x0 < v.x0; });
    return out;
}

}  // namespace

void EDT_fill_SelfCrossing(const float* points, int n, std::int16_t& flag) {
    flag = 0;
    const int segs = n - 1;
    const std::vector<SweptSegment> s = Sorted(points, n, nullptr, 0);
    for (std::size_t k = 0; k < s.size(); ++k)
        for (std::size_t m = k + 1; m < s.size() && s[m].x0 <= s[k].x1; ++m) {
            const int i = std::min(s[k].index, s[m].index), j = std::max(s[k].index, s[m].index);
            // Neighbouring segments (the loop's first and last too) share an
            // end, which does not count: they meet elsewhere only when one
            // folds back over the other.
            const bool next = j == i + 1, wrap = i == 0 && j == segs - 1 && segs > 2;
            if (next || wrap) {
                const float* p = points + 2 * i;
                const float* q = points + 2 * j;
                // The far ends: of j after i, or of i and j around the start.
                const float* farJ = next ? q + 2 : q;
                const float* farI = next ? p : p + 2;
                if (OnSegment(p, farJ) || OnSegment(q, farI)) {
                    flag = 1;
                    return;
                }
                continue;
            }
            if (SegmentsMeet(points + 2 * i, points + 2 * j)) {
                flag = 1;
                return;
            }
        }
}

void EDT_fill_LoopsCross(const float* a, int na, const float* b, int nb, std::int16_t& flag) {
    flag = 0;
    const std::vector<SweptSegment> s = Sorted(a, na, b, nb);
    for (std::size_t k = 0; k < s.size(); ++k)
        for (std::size_t m = k + 1; m < s.size() && s[m].x0 <= s[k].x1; ++m) {
            if (s[k].list == s[m].list) continue;
            const SweptSegment& u = s[k].list == 0 ? s[k] : s[m];
            const SweptSegment& v = s[k].list == 0 ? s[m] : s[k];
            if (SegmentsMeet(a + 2 * u.index, b + 2 * v.index)) {
                flag = 1;
                return;
            }
        }
}

void EDT_fill_ChainSegments(int count, const float* segments, int maxLoops, int maxPoints, int& loops,
                            std::int16_t* counts, float* points, int& overflow) {
    loops = 0;
    overflow = 0;
    int used = 0;  // points written
    std::vector<char> taken(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (int s = 0; s < count; ++s) {
        if (taken[static_cast<std::size_t>(s)]) continue;
        taken[static_cast<std::size_t>(s)] = 1;
        const float* g = segments + 4 * s;
        std::vector<float> chain = {g[0], g[1], g[2], g[3]};
        bool closed = false;
        for (;;) {
            const float cx = chain[chain.size() - 2], cy = chain.back();
            if (chain.size() >= 8 && Near(cx, cy, chain[0], chain[1])) {
                closed = true;
                break;
            }
            int next = -1;
            bool reversed = false;
            for (int t = 0; t < count && next < 0; ++t) {
                if (taken[static_cast<std::size_t>(t)]) continue;
                const float* u = segments + 4 * t;
                if (Near(u[0], u[1], cx, cy)) next = t;
                else if (Near(u[2], u[3], cx, cy)) next = t, reversed = true;
            }
            if (next < 0) break;
            taken[static_cast<std::size_t>(next)] = 1;
            const float* u = segments + 4 * next;
            chain.push_back(reversed ? u[0] : u[2]);
            chain.push_back(reversed ? u[1] : u[3]);
        }
        if (!closed) continue;
        // The last point is the first again, exactly.
        chain[chain.size() - 2] = chain[0];
        chain.back() = chain[1];
        const int n = static_cast<int>(chain.size() / 2);
        if (loops >= maxLoops || used + n > maxPoints) {
            overflow = 1;
            return;
        }
        counts[loops++] = static_cast<std::int16_t>(n);
        std::copy(chain.begin(), chain.end(), points + 2 * used);
        used += n;
    }
}

std::int16_t EDT_fill_StoreLoop(int n) {
    const float* p = FILLSTATE.boundaryBuffer.data() + 4;
    std::int16_t flag = 0;
    EDT_fill_SelfCrossing(p, n, flag);
    if (flag) return 1;
    // Against the loops the fill holds.
    for (int i = 1; i <= FILLSTATE.loopCount && !flag; ++i) {
        std::int16_t got = 0;
        Status st = 0;
        MS_elem_GetListPoint(i, got, FILLSTATE.pieceBuffer.data(), kFillBoundaryMax + 2, FILLSTATE.fill, st);
        if (st == 0) EDT_fill_LoopsCross(p, n, FILLSTATE.pieceBuffer.data(), got, flag);
    }
    if (flag) return 2;
    if (FILLSTATE.loopCount >= kFillLoopsPerFill) {
        edtcurve::Show(kMsgTooManyLoops);
        return 3;
    }
    float* buf = FILLSTATE.boundaryBuffer.data();
    buf[0] = 1.0f, buf[1] = 0.0f, buf[2] = static_cast<float>(n - 1), buf[3] = 1.0f;
    ++FILLSTATE.loopCount;
    Status st = StoreCopy(n);
    if (st == 0) {
        MS_hatch_AddBoundaryLoop(FILLSTATE.loopCount, n, 0, p, FILLSTATE.fill, st);
        if (st != 0) edtcurve::Remove(FILLSTATE.loopCopies[static_cast<std::size_t>(FILLSTATE.loopCount)]);
    }
    if (st != 0) {
        --FILLSTATE.loopCount;
        return 100;
    }
    return 0;
}

void EDT_fill_DropLoopCopies() {
    for (int i = 1; i <= FILLSTATE.loopCount && i <= kFillCopySlots; ++i) {
        ElementHandle& h = FILLSTATE.loopCopies[static_cast<std::size_t>(i)];
        if (h.number != 0) edtcurve::Remove(h);
        h = ElementHandle{};
    }
}

std::int16_t EDT_fill_LoopsFromSelection() {
    Segs segs;
    bool tooMany = false;
    ElementHandle restart{}, h{};
    for (;;) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        const int room = kFillSelSegments - segs.count();
        if (type == etype::line && subtype == 0) {
            float a[2] = {}, b[2] = {}, ta[2] = {}, tb[2] = {};
            Status st = 1;
            MS_geom_GetEndGeometry(h, a, b, ta, tb, st);
            if (st != 0) continue;
            if (room < 1) tooMany = true;
            else AddSegment(segs, a[0], a[1], b[0], b[1]);
        } else if (SelectedCurve(type, subtype)) {
            if (!AddChain(segs, EDT_fill_TessellateWhole(h, room), room)) tooMany = true;
        } else if (type == etype::circle || type == etype::polyline) {
            const std::vector<float> data = ReadPayload(h, len);
            const std::vector<float> pts = type == etype::circle ? EDT_fill_TessellateSelArc(data) : EDT_fill_TessellateSelPolyline(data);
            if (!AddChain(segs, pts, room)) tooMany = true;
        }
        if (tooMany) break;
    }
    MS_sel_ClearSelection();
    if (tooMany) {
        edtcurve::Show(kMsgTooManyPoints);
        return 1;
    }
    if (segs.count() == 0) {
        edtcurve::Show(kMsgNoSegments);
        return 1;
    }
    int loops = 0, overflow = 0;
    std::int16_t counts[kFillSelPoints] = {};
    std::vector<float> points(2 * kFillSelPoints);
    EDT_fill_ChainSegments(segs.count(), segs.v.data(), kFillSelPoints, kFillSelPoints, loops, counts, points.data(),
                           overflow);
    if (overflow) {
        edtcurve::Show(kMsgTooManyPoints);
        return 1;
    }
    if (loops == 0) {
        edtcurve::Show(kMsgNoLoop);
        return 1;
    }
    bool selfCrossing = false, crossing = false, full = false;
    const float* p = points.data();
    for (int k = 0; k < loops; p += 2 * counts[k], ++k) {
        const int n = counts[k];
        float* buf = FILLSTATE.boundaryBuffer.data();
        std::copy(p, p + 2 * n, buf + 4);
        const std::int16_t st = EDT_fill_StoreLoop(n);
        if (st == 100) return 100;
        if (st == 1) selfCrossing = true;
        else if (st == 2) crossing = true;
        else if (st == 3) full = true;
    }
    if (full) {
        edtcurve::Show(kMsgTooManyLoops);
        return 1;
    }
    if (crossing) {
        edtcurve::Show(kMsgCrossesLoop);
        return 1;
    }
    if (selfCrossing) {
        edtcurve::Show(kMsgSelfCrossing);
        return 1;
    }
    edtcurve::Show(kMsgLoopsStored);
    return 0;
}

void EDT_fill_LoopsFromSelectionEntry(std::int16_t& status) { status = EDT_fill_LoopsFromSelection(); }

// --- Boundaries drawn element by element ---------------------------------------------
//
// Every element added meets the one before it at a point X (an
// intersection, or the foot of a point on a line, an arc or a polyline),
// which joins the boundary. Arcs and polylines are traced: the boundary
// follows the element from the point where it entered it (its entry) to
// the point where it leaves it, along the part the operator picked (the
// pick point lies on the piece followed). A traced first element is
// followed when the boundary closes on it.

namespace {

constexpr std::int16_t kMenuBoundary = 17, kMenuEnd = 14;
constexpr std::int16_t kMsgBoundaryPrompt = 31, kMsgRefused = 37, kMsgNoMeet = 41, kMsgGoOn = 32;
constexpr std::uint16_t kMaskBoundary = 0x6E00;  // classes 1, 2, 4, 5, 6
constexpr std::uint16_t kMaskReport = kMaskBoundary;  // a take-back stays open after a report
constexpr std::int16_t kMsgNothingThere = 68;
constexpr std::int16_t kKeyed = -1;              // history type of a keyed position
// The marker's radius as a part of the window's width (or of the drawing
// unit when there is no window).
constexpr double kMarkerPart = 0.01, kMarkerUnits = 0.2;

std::int16_t Points() { return FILLSTATE.boundaryPoints; }

}  // namespace

void EDT_fill_AppendPoints(int n, const float* values, std::int16_t& status) {
    status = 0;
    for (int i = 0; i + 1 < n; i += 2) {
        const float* p = values + i;
        const int have = FILLSTATE.boundaryPoints;
        // A point that repeats the one before it is dropped.
        if (have > 0) {
            const float* q = FILLSTATE.boundaryBuffer.data() + 2 * have + 2;
            if (Near(p[0], p[1], q[0], q[1])) continue;
        }
        if (have >= kFillBoundaryMax) {
            status = 2;
            return;
        }
        FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * have + 4)] = p[0];
        FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * have + 5)] = p[1];
        ++FILLSTATE.boundaryPoints;
    }
}

namespace {

// Appends p unless it repeats the last point: false when the boundary is full.
bool Append(const float p[2]) {
    std::int16_t st = 0;
    EDT_fill_AppendPoints(2, p, st);
    return st == 0;
}

bool AppendAll(const std::vector<float>& pts) {
    std::int16_t st = 0;
    EDT_fill_AppendPoints(static_cast<int>(pts.size()), pts.data(), st);
    return st == 0;
}

bool LineOf(const ElementHandle& h, float line[5]) {
    std::uint32_t raw[5];
    if (MS_elem_ReadData(h, 5, 0, raw) != 0) return false;
    std::memcpy(line, raw, sizeof raw);
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(line[i])) return false;
    return true;
}

bool IsTraced(std::int16_t type) { return type == etype::circle || type == etype::polyline || type == etype::conic; }

// The geometry of a traced element: an arc {cx, cy, r, a0, a1}, or the
// points of a polyline (a curve is followed as the polyline of its samples).
struct Shape {
    std::int16_t type = 0;
    std::vector<float> v;
};

bool ShapeOf(const FillHistorySlot& e, Shape& s) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(e.element, type, subtype, flag, len);
    if (type != e.type || !IsTraced(type)) return false;
    if (type == etype::conic) {
        if (!SelectedCurve(type, subtype)) return false;
        s.type = etype::polyline;
        s.v = EDT_fill_TessellateWhole(e.element, kFillBoundaryMax);
        return s.v.size() >= 4 && s.v.size() <= static_cast<std::size_t>(2 * (kFillBoundaryMax + 1));
    }
    s.type = type;
    const std::vector<float> data = ReadPayload(e.element, len);
    if (type == etype::circle) {
        if (data.size() < 5) return false;
        s.v.assign(data.begin(), data.begin() + 5);
        for (float f : s.v)
            if (!std::isfinite(f)) return false;
        return s.v[2] > 0.0f;
    }
    s.v = EDT_fill_TessellateSelPolyline(data);
    for (float f : s.v)
        if (!std::isfinite(f)) return false;
    return s.v.size() >= 4;
}

double AngleOf(const Shape& s, const float p[2]) { return std::atan2(double{p[1]} - s.v[1], double{p[0]} - s.v[0]); }

// Where on polyline s the point nearest p lies: segment i and its parameter.
void OnPolyline(const Shape& s, const float p[2], int& seg, double& t, float q[2]) {
    double best = -1;
    const int n = static_cast<int>(s.v.size() / 2);
    for (int i = 0; i + 1 < n; ++i) {
        const double ax = s.v[2 * i], ay = s.v[2 * i + 1], dx = s.v[2 * i + 2] - ax, dy = s.v[2 * i + 3] - ay;
        const double l2 = dx * dx + dy * dy;
        double u = l2 > 0 ? ((p[0] - ax) * dx + (p[1] - ay) * dy) / l2 : 0.0;
        u = std::clamp(u, 0.0, 1.0);
        const double fx = ax + u * dx, fy = ay + u * dy, d = std::hypot(p[0] - fx, p[1] - fy);
        if (best < 0 || d < best) {
            best = d, seg = i, t = u;
            q[0] = static_cast<float>(fx), q[1] = static_cast<float>(fy);
        }
    }
}

// The point of s nearest p.
void NearestOn(const Shape& s, const float p[2], float q[2]) {
    if (s.type == etype::circle) {
        const double a = (p[0] == s.v[0] && p[1] == s.v[1]) ? double{s.v[3]} : AngleOf(s, p);
        q[0] = static_cast<float>(s.v[0] + s.v[2] * std::cos(a));
        q[1] = static_cast<float>(s.v[1] + s.v[2] * std::sin(a));
        return;
    }
    int seg = 0;
    double t = 0;
    OnPolyline(s, p, seg, t, q);
}

}  // namespace

void EDT_fill_TessellateArc(const float arc[3], const float start[2], const float end[2], const float middle[2],
                            int room, std::int16_t& status) {
    FILLSTATE.pieceCount = 0;
    status = 2;
    const auto angle = [arc](const float* p) { return std::atan2(double{p[1]} - arc[1], double{p[0]} - arc[0]); };
    const double two = 2 * std::numbers::pi;
    const double ta = angle(start), tb = angle(end), tm = angle(middle);
    const double d = std::fmod(tb - ta + 2 * two, two), dm = std::fmod(tm - ta + 2 * two, two);
    const double sweep = dm <= d ? d : d - two;
    if (!std::isfinite(sweep) || !(arc[2] > 0.0f)) return;
    const int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep));
    if (pieces - 1 > room || pieces - 1 > kFillBoundaryMax) return;
    for (int i = 1; i < pieces; ++i) {
        const double t = ta + sweep * i / pieces;
        FILLSTATE.pieceBuffer[static_cast<std::size_t>(2 * FILLSTATE.pieceCount)] =
            static_cast<float>(arc[0] + arc[2] * std::cos(t));
        FILLSTATE.pieceBuffer[static_cast<std::size_t>(2 * FILLSTATE.pieceCount + 1)] =
            static_cast<float>(arc[1] + arc[2] * std::sin(t));
        ++FILLSTATE.pieceCount;
    }
    status = 0;
}

namespace {

// The points of s strictly between a and b, on the way that passes the
// point of s nearest mid (polylines: along their points, in either order).
std::vector<float> Piece(const Shape& s, const float a[2], const float b[2], const float mid[2]) {
    std::vector<float> out;
    if (s.type == etype::circle) {
        std::int16_t st = 0;
        EDT_fill_TessellateArc(s.v.data(), a, b, mid, kFillBoundaryMax, st);
        if (st != 0) return out;
        const float* p = FILLSTATE.pieceBuffer.data();
        out.assign(p, p + 2 * FILLSTATE.pieceCount);
        return out;
    }
    int ia = 0, ib = 0;
    double ta = 0, tb = 0;
    float q[2];
    OnPolyline(s, a, ia, ta, q);
    OnPolyline(s, b, ib, tb, q);
    if (ia < ib || (ia == ib && ta <= tb)) {
        for (int k = ia + 1; k <= ib; ++k) out.insert(out.end(), {s.v[2 * k], s.v[2 * k + 1]});
    } else {
        for (int k = ia; k > ib; --k) out.insert(out.end(), {s.v[2 * k], s.v[2 * k + 1]});
    }
    return out;
}

// The whole outline of a circle, or a polyline whose ends meet, as a
// closed loop; empty otherwise.
std::vector<float> Outline(const Shape& s) {
    if (s.type == etype::circle) {
        std::vector<float> c = s.v;
        c[3] = 0.0f;
        c[4] = static_cast<float>(2 * std::numbers::pi);
        return EDT_fill_TessellateSelArc(c);
    }
    const std::size_t n = s.v.size();
    if (n < 8 || !Near(s.v[0], s.v[1], s.v[n - 2], s.v[n - 1])) return {};
    return s.v;
}

// The rubber curve: the boundary's points as a temporary point chain,
// stored again whenever they change.
void ShowRubber() {
    edtcurve::Remove(FILLSTATE.boundaryCurve);
    const int n = Points();
    if (n < 2) return;
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(2 * n + 4));
    float* buf = FILLSTATE.boundaryBuffer.data();
    buf[0] = 1.0f, buf[1] = 0.0f, buf[2] = static_cast<float>(n - 1), buf[3] = 1.0f;
    std::memcpy(raw.data(), buf, raw.size() * sizeof(float));
    std::int16_t spec[8] = {etype::conic, kPointChain, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    Status st = 0;
    MS_elem_SuspendStoreDefaults(1, edtcurve::kAsideKind);
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, FILLSTATE.boundaryCurve, st);
    MS_elem_SuspendStoreDefaults(0, edtcurve::kAsideKind);
    if (st != 0) FILLSTATE.boundaryCurve = ElementHandle{};
    else edtcurve::Draw(FILLSTATE.boundaryCurve);
}

// The marker circle moved to p (stored the first time).
void Mark(const float p[2]) {
    const double at[2] = {p[0], p[1]};
    if (FILLSTATE.marker.number != 0) {
        edtcurve::MovePoint(FILLSTATE.marker, at);
        return;
    }
    double w = 0, h = 0, scale = 0, centre[2] = {0, 0};
    MS_view_GetWindowScale(w, h, scale, centre);
    float unit = 1.0f;
    MS_model_GetScale(unit);
    double r = w * kMarkerPart;
    if (!(std::isfinite(r) && r > 0)) r = (std::isfinite(unit) && unit > 0 ? unit : 1.0f) * kMarkerUnits;
    const float c[5] = {p[0], p[1], static_cast<float>(r), 0.0f, static_cast<float>(2 * std::numbers::pi)};
    if (edtcurve::StoreTemporary(etype::circle, 0, 0, 5, c, false, FILLSTATE.marker) == 0)
        edtcurve::Draw(FILLSTATE.marker);
}

void DropTemporaries() {
    edtcurve::Remove(FILLSTATE.boundaryCurve);
    edtcurve::Remove(FILLSTATE.marker);
}

bool IsPointLike(std::int16_t type) { return type == etype::point || type == kKeyed; }

// The places where two elements of the boundary meet, by their geometry:
// lines are taken whole (n . p = c), arcs as their whole circle, polylines
// segment by segment.
struct Carrier {
    std::int16_t type = 0;
    float line[5] = {};
    Shape shape;
};

bool CarrierOf(const FillHistorySlot& e, Carrier& c) {
    c.type = e.type;
    if (e.type == etype::line) return LineOf(e.element, c.line);
    if (!ShapeOf(e, c.shape)) return false;
    c.type = c.shape.type;
    return true;
}

using Pt = std::array<double, 2>;

// Crossings of the line n . p = k with the segment a-b (whole = the line
// through a and b).
void LineSegment(const float* l, const float* a, const float* b, bool whole, std::vector<Pt>& out) {
    const double da = l[0] * a[0] + l[1] * a[1] - l[2], db = l[0] * b[0] + l[1] * b[1] - l[2];
    if (da == db) return;
    const double t = da / (da - db);
    if (!whole && (t < -1e-9 || t > 1 + 1e-9)) return;
    out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
}

// Crossings of the circle {cx, cy, r} with the segment a-b (whole: its line).
void CircleSegment(const float* c, const double* a, const double* b, bool whole, std::vector<Pt>& out) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], fx = a[0] - c[0], fy = a[1] - c[1];
    const double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - double{c[2]} * c[2];
    if (!(A > 0)) return;
    const double disc = B * B - 4 * A * C;
    if (disc < 0) return;
    const double r = std::sqrt(disc);
    for (const double t : {(-B - r) / (2 * A), (-B + r) / (2 * A)}) {
        if (!whole && (t < -1e-9 || t > 1 + 1e-9)) continue;
        out.push_back({a[0] + t * dx, a[1] + t * dy});
        if (r == 0) break;
    }
}

// Two points of the line n . p = k, far apart along it.
void LinePoints(const float* l, double a[2], double b[2]) {
    const double px = l[0] * l[2], py = l[1] * l[2];
    a[0] = px - l[1], a[1] = py + l[0];
    b[0] = px + l[1], b[1] = py - l[0];
}

void Candidates(const Carrier& p, const Carrier& q, std::vector<Pt>& out) {
    if (p.type > q.type) return Candidates(q, p, out);
    const auto& sp = p.shape.v;
    const auto& sq = q.shape.v;
    const int nq = static_cast<int>(sq.size() / 2), np = static_cast<int>(sp.size() / 2);
    if (p.type == etype::line && q.type == etype::line) {
        float x[2];
        Status st = 0;
        MS_geom_IntersectLines(p.line, q.line, x, st);
        if (st == 0) out.push_back({x[0], x[1]});
    } else if (p.type == etype::line && q.type == etype::circle) {
        double a[2], b[2];
        LinePoints(p.line, a, b);
        CircleSegment(sq.data(), a, b, true, out);
    } else if (p.type == etype::line && q.type == etype::polyline) {
        for (int i = 0; i + 1 < nq; ++i) LineSegment(p.line, &sq[2 * i], &sq[2 * i + 2], false, out);
    } else if (p.type == etype::circle && q.type == etype::circle) {
        const double dx = sq[0] - sp[0], dy = sq[1] - sp[1], d = std::hypot(dx, dy);
        if (!(d > 0) || d > sp[2] + sq[2] || d < std::fabs(sp[2] - sq[2])) return;
        const double a = (d * d + double{sp[2]} * sp[2] - double{sq[2]} * sq[2]) / (2 * d);
        const double h = std::sqrt(std::max(0.0, double{sp[2]} * sp[2] - a * a));
        const double mx = sp[0] + a * dx / d, my = sp[1] + a * dy / d;
        out.push_back({mx - h * dy / d, my + h * dx / d});
        out.push_back({mx + h * dy / d, my - h * dx / d});
    } else if (p.type == etype::circle && q.type == etype::polyline) {
        for (int i = 0; i + 1 < nq; ++i) {
            const double a[2] = {sq[2 * i], sq[2 * i + 1]}, b[2] = {sq[2 * i + 2], sq[2 * i + 3]};
            CircleSegment(sp.data(), a, b, false, out);
        }
    } else if (p.type == etype::polyline && q.type == etype::polyline) {
        for (int i = 0; i + 1 < np; ++i)
            for (int j = 0; j + 1 < nq; ++j) {
                const float seg[4] = {sp[2 * i], sp[2 * i + 1], sp[2 * i + 2], sp[2 * i + 3]};
                const float other[4] = {sq[2 * j], sq[2 * j + 1], sq[2 * j + 2], sq[2 * j + 3]};
                if (!SegmentsMeet(seg, other)) continue;
                float line[5];
                Status st = 0;
                MS_geom_LineFromPoints(other, other + 2, line, st);
                if (st == 0) LineSegment(line, seg, seg + 2, true, out);
            }
    }
}

// Where e meets the element before it: false when they do not meet. Of
// several places the one nearest e's pick point, other than avoid: the
// boundary leaves a traced element elsewhere than where it entered it, and
// comes back to a traced first element elsewhere than where it left it.
bool Meet(const FillHistorySlot& prev, const FillHistorySlot& e, float x[2], const float* avoid) {
    if (IsPointLike(e.type) || IsPointLike(prev.type)) {
        const FillHistorySlot& point = IsPointLike(e.type) ? e : prev;
        const FillHistorySlot& other = IsPointLike(e.type) ? prev : e;
        if (other.type == etype::line) {
            float line[5];
            if (!LineOf(other.element, line)) return false;
            MS_geom_ProjectPointOnLine(point.at, line, x);
            return true;
        }
        Shape s;
        if (!ShapeOf(other, s)) return false;
        NearestOn(s, point.at, x);
        return true;
    }
    Carrier a, b;
    if (!CarrierOf(prev, a) || !CarrierOf(e, b)) return false;
    std::vector<Pt> found;
    Candidates(a, b, found);
    if (IsTraced(prev.type) && prev.entered) avoid = prev.entry;
    double best = -1;
    for (const Pt& c : found) {
        if (!std::isfinite(c[0]) || !std::isfinite(c[1])) continue;
        if (avoid != nullptr &&
            std::hypot(c[0] - avoid[0], c[1] - avoid[1]) <= 1e-4 * (1 + std::fabs(avoid[0]) + std::fabs(avoid[1])))
            continue;
        const double d = std::hypot(c[0] - e.pick[0], c[1] - e.pick[1]);
        if (best < 0 || d < best) {
            best = d;
            x[0] = static_cast<float>(c[0]), x[1] = static_cast<float>(c[1]);
        }
    }
    return best >= 0;
}

}  // namespace

// Adds the element in slot e to the boundary: 0 added, 2 boundary full,
// 200 it does not meet the element before it (or cannot be read). avoid:
// see Meet.
void EDT_fill_TraceElement(const FillHistorySlot& e, const float exit[2], std::int16_t& status) {
    status = 0;
    if (!IsTraced(e.type) || !e.entered) return;
    Shape s;
    if (!ShapeOf(e, s)) {
        status = 200;
        return;
    }
    const std::vector<float> piece = Piece(s, e.entry, exit, e.pick);
    EDT_fill_AppendPoints(static_cast<int>(piece.size()), piece.data(), status);
}

namespace {

std::int16_t AddToBoundary(FillHistorySlot e, const float* avoid) {
    if (Points() >= kFillBoundaryMax) return 2;
    const std::int16_t before = Points();
    const FillHistorySlot prev = FILLSTATE.prev;
    e.entered = 0;
    if (IsTraced(e.type)) {
        Shape s;
        if (!ShapeOf(e, s)) return 200;
    }
    if (e.type == etype::line) {
        float line[5];
        if (!LineOf(e.element, line)) return 200;
    }
    bool ok = true;
    if (prev.type != 0 && !(IsPointLike(prev.type) && IsPointLike(e.type))) {
        float x[2] = {0, 0};
        if (!Meet(prev, e, x, avoid)) return 200;
        // The element before, when traced, is followed to where the new one meets it.
        std::int16_t traced = 0;
        EDT_fill_TraceElement(prev, x, traced);
        if (traced == 200) return 200;
        ok = traced == 0 && Append(x);
        if (!IsPointLike(e.type) && !IsPointLike(prev.type)) Mark(x);
        e.entry[0] = x[0], e.entry[1] = x[1];
        e.entered = 1;
    }
    if (IsPointLike(e.type)) ok = ok && Append(e.at);
    if (!ok) {
        FILLSTATE.boundaryPoints = before;
        return 2;
    }
    if (FILLSTATE.first.type == 0) FILLSTATE.first = e;
    FILLSTATE.historyIndex = static_cast<std::int16_t>(FILLSTATE.historyIndex % kFillHistorySlots + 1);
    FillHistorySlot& slot = FILLSTATE.history[static_cast<std::size_t>(FILLSTATE.historyIndex)];
    slot = e;
    slot.pointsBefore = before;
    FILLSTATE.historyPrev[static_cast<std::size_t>(FILLSTATE.historyIndex)] = FILLSTATE.prev;
    FILLSTATE.prev = e;
    ShowRubber();
    return 0;
}

std::int16_t CloseLoop() {
    const FillHistorySlot first = FILLSTATE.first;
    const bool alone = first.element.number != 0 && FILLSTATE.prev.element == first.element && Points() == 0;
    if (alone && IsTraced(first.type)) {
        // A circle or a closed polyline alone is a loop of its whole outline.
        FILLSTATE.singleElement = 1;
        Shape s;
        if (!ShapeOf(first, s)) return 200;
        const std::vector<float> pts = Outline(s);
        if (pts.empty()) return 200;
        if (pts.size() / 2 > static_cast<std::size_t>(kFillBoundaryMax)) return 2;
        AppendAll(pts);
        FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * Points() + 2)] = pts[0];
        FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * Points() + 3)] = pts[1];
        return Points() >= 4 ? std::int16_t{0} : std::int16_t{3};
    }
    if ((first.type == etype::line || IsTraced(first.type)) && !(FILLSTATE.prev.element == first.element)) {
        const float left[2] = {FILLSTATE.boundaryBuffer[4], FILLSTATE.boundaryBuffer[5]};
        std::int16_t st = 0;
        EDT_fill_AddElement(first, st, IsTraced(first.type) && Points() > 0 ? left : nullptr);
        if (st != 0) return st;
    }
    // A traced last element brings its points with the closing point.
    if (Points() < 3 && !IsTraced(FILLSTATE.prev.type)) return 3;
    if (Points() < 1) return 3;
    FillHistorySlot start;
    start.type = kKeyed;
    start.at[0] = FILLSTATE.boundaryBuffer[4];
    start.at[1] = FILLSTATE.boundaryBuffer[5];
    std::int16_t st = 0;
    EDT_fill_AddElement(start, st);
    if (st != 0) return st;
    // The last point is the first, exactly.
    FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * Points() + 2)] = start.at[0];
    FILLSTATE.boundaryBuffer[static_cast<std::size_t>(2 * Points() + 3)] = start.at[1];
    return Points() >= 4 ? std::int16_t{0} : std::int16_t{3};
}

}  // namespace

void EDT_fill_AddElement(const FillHistorySlot& e, std::int16_t& status, const float* avoid) {
    status = AddToBoundary(e, avoid);
}

void EDT_fill_CloseBoundary(std::int16_t& status) { status = CloseLoop(); }

void EDT_fill_DropTemporaries() { DropTemporaries(); }

void EDT_fill_ResetBoundary(int mode) {
    for (const FillHistorySlot* e : {&FILLSTATE.first, &FILLSTATE.prev})
        if (e->element.number != 0 && e->type > 1) {
            MS_elem_SetMarkFlag(1, e->element);
            edtcurve::Draw(e->element);
        }
    FILLSTATE.first = FILLSTATE.prev = FillHistorySlot{};
    for (FillHistorySlot& s : FILLSTATE.history) s = FillHistorySlot{};
    for (FillHistorySlot& s : FILLSTATE.historyPrev) s = FillHistorySlot{};
    FILLSTATE.historyIndex = kFillHistorySlots;
    FILLSTATE.singleElement = 0;
    FILLSTATE.boundaryPoints = 0;
    DropTemporaries();
    if (mode == 2 || mode == 4) {
        EDT_fill_DropLoopCopies();
        if (FILLSTATE.fill.number != 0) edtcurve::Remove(FILLSTATE.fill);
        FILLSTATE.fill = ElementHandle{};
        FILLSTATE.loopCount = 0;
    }
}

void EDT_fill_UndoElement(std::int16_t& status) {
    status = 0;
    FillHistorySlot& slot = FILLSTATE.history[static_cast<std::size_t>(FILLSTATE.historyIndex)];
    if (slot.type == 0) {
        // The ring's ten elements are taken back: the boundary starts again.
        EDT_fill_ResetBoundary(1);
        return;
    }
    if (slot.element.number != 0 && slot.type > 1) {
        MS_elem_SetMarkFlag(1, slot.element);
        edtcurve::Draw(slot.element);
    }
    const std::size_t at = static_cast<std::size_t>(FILLSTATE.historyIndex);
    FILLSTATE.boundaryPoints = slot.pointsBefore;
    FILLSTATE.prev = FILLSTATE.historyPrev[at];
    slot = FILLSTATE.historyPrev[at] = FillHistorySlot{};
    FILLSTATE.historyIndex = static_cast<std::int16_t>(FILLSTATE.historyIndex == 1 ? kFillHistorySlots
                                                                                   : FILLSTATE.historyIndex - 1);
    if (FILLSTATE.prev.type == 0) {
        FILLSTATE.first = FillHistorySlot{};
        FILLSTATE.singleElement = 0;
        FILLSTATE.boundaryPoints = 0;
    }
    ShowRubber();
}

namespace {

// Pixels around the pick point within which a picked line or arc must pass.
constexpr double kPickPixels = 3.0;

// The element a boundary pick names. The locator names the heaviest segment
// whose box covers the pick point, and a long line's box covers much of the
// drawing: a line or arc that does not pass within the pick distance of the
// point is not the one the operator picked. Then the element the display's
// hit test finds under the point is taken (the first line, arc, polyline or
// curve), or nothing when it finds none.
void CheckPicked(edtcurve::Located& l) {
    if (l.h.number == 0 || (l.type != etype::line && l.type != etype::circle)) return;
    // Distances in pixels are those of the window the pick was made in.
    const GwKeepWindow keep;
    std::int32_t handle = 0;
    if (LOCEVT.windowId > 0 && UIT_obj_GetHandle(LOCEVT.windowId, handle) == 0) GW_win_Select(handle);
    const double tol = kPickPixels * DSP_win_WorldPerPixel();
    if (DSP_pick_Element(l.h, l.at[0], l.at[1], tol)) return;
    const ElementHandle wrong = l.h;
    l.h = ElementHandle{};
    l.type = l.subtype = 0;
    std::array<float, 3> device{};
    if (GW_conv_Point(GwSpace::world, GwSpace::device, {l.at[0], l.at[1], 0}, device) != GW_OK) return;
    std::vector<ElementHandle> hits;
    DSP_cb_HitTest(device[0], device[1], kPickPixels, hits);
    for (const ElementHandle& h : hits) {
        if (h == wrong) continue;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        if (!((type == etype::line && subtype == 0) || SelectedCurve(type, subtype) || type == etype::circle ||
              type == etype::polyline))
            continue;
        l.h = h;
        l.type = type;
        l.subtype = subtype;
        return;
    }
}

}  // namespace

void EDT_fill_CheckPick(edtcurve::Located& l, std::int16_t& status) {
    status = 0;
    const bool named = l.h.number != 0;
    CheckPicked(l);
    if (l.type == etype::point || (l.type == etype::line && l.subtype == 0) || SelectedCurve(l.type, l.subtype) ||
        l.type == etype::circle || l.type == etype::polyline)
        return;
    // A pick that named a line or arc passing elsewhere, with nothing to join
    // under the pick point, is 2; any other element cannot join (1).
    status = named && l.h.number == 0 ? 2 : 1;
}

void EDT_fill_ReportError(std::int16_t error, std::int16_t& event) {
    static constexpr std::int16_t kMessages[4] = {kMsgSelfCrossing, kMsgCrossesLoop, kMsgNoMeet, kMsgTooManyPoints};
    if (error >= 1 && error <= 4) edtcurve::Show(kMessages[error - 1]);
    event = edtcurve::Wait(kMaskReport);
}

std::int16_t EDT_fill_InputBoundaries(std::int16_t& event) {
    SES_msg_ShowOnLine(kMenuBoundary, 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    EDT_fill_ResetBoundary(1);
    bool stored = false;
    for (;;) {
        if (event == EV_COMMAND) {
            EDT_fill_ResetBoundary(2);
            return 0;
        }
        if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            edtcurve::LastKey(group, row);
            if (group == kMenuEnd) {
                EDT_fill_ResetBoundary(4);
                return 2;
            }
            const bool any = Points() > 0 || FILLSTATE.first.type != 0;
            if (group == kMenuBoundary && (row == 1 || row == 2) && any) {
                // A refused closing leaves the boundary as it was, for a take-back.
                const std::int16_t keepPoints = FILLSTATE.boundaryPoints, keepIndex = FILLSTATE.historyIndex;
                const auto keepHistory = FILLSTATE.history;
                const auto keepHistoryPrev = FILLSTATE.historyPrev;
                const FillHistorySlot keepPrev = FILLSTATE.prev;
                std::int16_t st = 0;
                EDT_fill_CloseBoundary(st);
                std::int16_t kept = st;
                if (st == 0) kept = EDT_fill_StoreLoop(Points());
                if (kept == 100) {
                    EDT_fill_ResetBoundary(2);
                    return 100;
                }
                if (kept == 0) {
                    stored = true;
                    edtcurve::Show(kMsgLoopsStored);
                    EDT_fill_ResetBoundary(1);
                    if (row == 2) return 0;
                } else {
                    FILLSTATE.boundaryPoints = keepPoints;
                    FILLSTATE.historyIndex = keepIndex;
                    FILLSTATE.history = keepHistory;
                    FILLSTATE.historyPrev = keepHistoryPrev;
                    FILLSTATE.prev = keepPrev;
                    ShowRubber();
                    // The report's wait reads the next input, which is then handled.
                    if (kept == 3 && st == 0) {
                        edtcurve::Show(kMsgTooManyLoops);
                    } else {
                        EDT_fill_ReportError(kept == 1 ? 1 : kept == 2 ? 2 : st == 2 ? 4 : 3, event);
                        SES_msg_ClearLine(3);
                        continue;
                    }
                }
            } else if (group == kMenuBoundary && row == 2) {
                if (!stored) EDT_fill_ResetBoundary(1);
                return 0;
            } else {
                EDT_fill_ResetBoundary(1);
            }
        } else if (event == EV_LOCATOR || event == EV_PICK) {
            FillHistorySlot e;
            if (event == EV_PICK) {
                e.type = kKeyed;
                MS_grid_SnapLocatorPoint(e.at);
            } else {
                edtcurve::Located l = edtcurve::Locate();
                std::int16_t refused = 0;
                EDT_fill_CheckPick(l, refused);
                MS_msg_ShowElementType(l.h);
                e.element = l.h;
                e.type = l.type;
                e.pick[0] = l.at[0], e.pick[1] = l.at[1];
                if (refused != 0) {
                    edtcurve::Show(refused == 2 ? kMsgNothingThere : kMsgRefused);
                    event = edtcurve::Wait(kMaskBoundary);
                    continue;
                }
                if (l.type == etype::point) {
                    std::uint32_t raw[2];
                    if (MS_elem_ReadData(l.h, 2, 0, raw) == 0) std::memcpy(e.at, raw, sizeof raw);
                }
                MS_elem_SetMarkFlag(4, l.h);
                edtcurve::Draw(l.h);
            }
            std::int16_t st = 0;
            EDT_fill_AddElement(e, st);
            if (st == 2) edtcurve::Show(kMsgTooManyPoints);
            else if (st != 0) edtcurve::Show(kMsgNoMeet);
            if (st != 0 && e.element.number != 0) {
                MS_elem_SetMarkFlag(1, e.element);
                edtcurve::Draw(e.element);
            }
        } else if (event == EV_NODATA) {
            if (Points() > 0 || FILLSTATE.first.type != 0) {
                std::int16_t st = 0;
                EDT_fill_UndoElement(st);
            } else {
                EDT_fill_ResetBoundary(1);
            }
        }
        edtcurve::Show(stored ? kMsgGoOn : kMsgBoundaryPrompt);
        event = edtcurve::Wait(kMaskBoundary);
        SES_msg_ClearLine(3);
    }
}

void EDT_fill_InputBoundariesEntry(std::int16_t& event, std::int16_t& status) {
    status = EDT_fill_InputBoundaries(event);
}
