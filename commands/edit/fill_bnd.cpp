// Boundaries of a new area fill (commands/edit/fill.h): segments gathered
// from the selected elements, chained into closed loops, tested for
// crossings and stored as the loops of the fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/fill.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/sel.h"

namespace {

constexpr std::int16_t kMsgTooManyPoints = 39, kMsgTooManyLoops = 40, kMsgNoSegments = 60, kMsgNoLoop = 61,
                       kMsgLoopsStored = 63, kMsgSelfCrossing = 69, kMsgCrossesLoop = 70;
// Ends closer than this join two segments; shorter segments are dropped.
constexpr double kJoin = 1.0e-4;
// An arc is cut into pieces of at most this angle.
constexpr double kArcStep = std::numbers::pi / 18.0;
constexpr std::int16_t kPointChain = 3;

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
    std::memcpy(out.data(), raw.data(), raw.size() * sizeof(float));
    return out;
}

// An arc {cx, cy, r, a0, a1} as points, its ends exact.
std::vector<float> ArcPoints(const std::vector<float>& a) {
    if (a.size() < 5 || !(a[2] > 0.0f)) return {};
    double sweep = static_cast<double>(a[4]) - a[3];
    if (!std::isfinite(sweep)) return {};
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    const int pieces = std::max(2, static_cast<int>(std::ceil(sweep / kArcStep)));
    std::vector<float> pts;
    for (int i = 0; i <= pieces; ++i) {
        const double t = a[3] + sweep * i / pieces;
        pts.push_back(static_cast<float>(a[0] + a[2] * std::cos(t)));
        pts.push_back(static_cast<float>(a[1] + a[2] * std::sin(t)));
    }
    return pts;
}

// A polyline {n, points}: the points its record holds.
std::vector<float> PolylinePoints(const std::vector<float>& p) {
    if (p.empty() || !std::isfinite(p[0]) || p[0] < 2) return {};
    const auto held = static_cast<std::size_t>((p.size() - 1) / 2);
    const std::size_t n = std::min(held, static_cast<std::size_t>(p[0]));
    return std::vector<float>(p.begin() + 1, p.begin() + 1 + static_cast<std::ptrdiff_t>(2 * n));
}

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

void EDT_fill_SelfCrossing(const float* points, int n, std::int16_t& flag) {
    flag = 0;
    const int segs = n - 1;
    for (int i = 0; i < segs; ++i)
        for (int j = i + 2; j < segs; ++j) {
            if (i == 0 && j == segs - 1) continue;  // the loop's closing neighbours
            if (SegmentsMeet(points + 2 * i, points + 2 * j)) {
                flag = 1;
                return;
            }
        }
}

void EDT_fill_LoopsCross(const float* a, int na, const float* b, int nb, std::int16_t& flag) {
    flag = 0;
    for (int i = 0; i + 1 < na; ++i)
        for (int j = 0; j + 1 < nb; ++j)
            if (SegmentsMeet(a + 2 * i, b + 2 * j)) {
                flag = 1;
                return;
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
        } else if (type == etype::circle || type == etype::polyline) {
            const std::vector<float> data = ReadPayload(h, len);
            const std::vector<float> pts = type == etype::circle ? ArcPoints(data) : PolylinePoints(data);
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
        std::int16_t flag = 0;
        EDT_fill_SelfCrossing(p, n, flag);
        if (flag) {
            selfCrossing = true;
            continue;
        }
        // Against the loops the fill holds.
        for (int i = 1; i <= FILLSTATE.loopCount && !flag; ++i) {
            std::int16_t got = 0;
            Status st = 0;
            MS_elem_GetListPoint(i, got, FILLSTATE.pieceBuffer.data(), kFillBoundaryMax + 2, FILLSTATE.fill, st);
            if (st == 0) EDT_fill_LoopsCross(p, n, FILLSTATE.pieceBuffer.data(), got, flag);
        }
        if (flag) {
            crossing = true;
            continue;
        }
        if (FILLSTATE.loopCount >= kFillLoopsPerFill) {
            full = true;
            continue;
        }
        float* buf = FILLSTATE.boundaryBuffer.data();
        buf[0] = 1.0f, buf[1] = 0.0f, buf[2] = static_cast<float>(n - 1), buf[3] = 1.0f;
        std::copy(p, p + 2 * n, buf + 4);
        FILLSTATE.boundaryPoints = static_cast<std::int16_t>(n);
        ++FILLSTATE.loopCount;
        Status st = StoreCopy(n);
        if (st == 0) {
            MS_hatch_AddBoundaryLoop(FILLSTATE.loopCount, n, 0, p, FILLSTATE.fill, st);
            if (st != 0) {
                edtcurve::Remove(FILLSTATE.loopCopies[static_cast<std::size_t>(FILLSTATE.loopCount)]);
                st = 100;
            }
        }
        if (st != 0) {
            --FILLSTATE.loopCount;
            return 100;
        }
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
