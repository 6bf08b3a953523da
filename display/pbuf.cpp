// display/pbuf.cpp — the point buffer.
#include "display/pbuf.h"

#include <cmath>

#include "platform/gwl.h"
#include "store/model.h"

// Points from contourStart on belong to the contour still being built; DSP_pbuf_EndContour enters
// them in the face list and moves contourStart past them.
PointBuffer POINTBUFFER;

namespace {
constexpr std::size_t kInitialPoints = 512;
constexpr double kChordFactor = 1.0 / 8;       // K of the chord rule
constexpr float kDegenerate = 1e-6f;           // a contour whose points all lie this close is dropped
constexpr double kClosing = 1e-5;              // first and last closer than this close the contour
constexpr double kSnapFactor = 1e-3;           // of the drawing unit: ends of chained contours snap

std::vector<GwPoint> toLayer(std::int32_t count, const DspPoint* points) {
    std::vector<GwPoint> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) out.push_back({points[i].x, points[i].y});
    return out;
}
}  // namespace

std::int32_t DSP_pbuf_SetConsumer(PointConsumer consumer) {
    POINTBUFFER.consumer = consumer;
    return 1;
}

// The consumer stays set. The answer is 1 when the point store held storage, even with no points
// in it.
std::int32_t DSP_pbuf_Free() {
    const bool had = POINTBUFFER.points.capacity() != 0;
    // Swapped with fresh vectors: assigning {} would keep the storage.
    std::vector<DspPoint>().swap(POINTBUFFER.points);
    std::vector<std::int32_t>().swap(POINTBUFFER.contours);
    POINTBUFFER.contourStart = 0;
    return had ? 1 : 0;
}

// At the limit the buffer stays as it was and the answer is 0, which the arc and line producers
// pass on.
std::int32_t DSP_pbuf_Add(const DspPoint& p) {
    auto& v = POINTBUFFER.points;
    if (v.size() >= kPointBufferLimit) return 0;
    if (v.capacity() == 0) v.reserve(kInitialPoints);
    v.push_back(p);
    return 1;
}

std::int32_t DSP_pbuf_AddXY(double x, double y) {
    return DSP_pbuf_Add({static_cast<float>(x), static_cast<float>(y), 0});
}

std::int32_t DSP_pbuf_AddXYZ(double x, double y, double z) {
    return DSP_pbuf_Add({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

std::int32_t DSP_pbuf_Add2D(const float* xy) { return DSP_pbuf_Add({xy[0], xy[1], 0}); }

// Mode 0 closes the open contour; another mode leaves it open and snaps the ends of earlier
// contours onto its ends. A contour dropped as too short or degenerate gives 0, and the points
// before contourStart stay.
std::int32_t DSP_pbuf_EndContour(int mode) {
    auto& b = POINTBUFFER;
    auto& v = b.points;
    const auto count = static_cast<std::int32_t>(v.size());
    if (count == 0) return 0;
    const std::int32_t s = b.contourStart;
    if (mode == 0) {
        if (count - s < 3) {
            v.resize(static_cast<std::size_t>(s));
            return 0;
        }
        const DspPoint f = v[static_cast<std::size_t>(s)];
        bool degenerate = true;
        for (std::int32_t i = s; i < count && degenerate; ++i) {
            const DspPoint& p = v[static_cast<std::size_t>(i)];
            degenerate = std::fabs(p.x - f.x) <= kDegenerate && std::fabs(p.y - f.y) <= kDegenerate &&
                         std::fabs(p.z - f.z) <= kDegenerate;
        }
        if (degenerate) {
            v.resize(static_cast<std::size_t>(s));
            return 0;
        }
        const DspPoint& l = v.back();
        // The triangle (0,0), (1,0), (0,1) ends at distance 1 from its start, so the start is
        // added again and the contour has 4 points.
        if (std::hypot(std::hypot(double{l.x} - f.x, double{l.y} - f.y), double{l.z} - f.z) > kClosing &&
            DSP_pbuf_Add(f) == 0)
            return 0;
    } else {
        float unit = 1;
        MS_model_GetScale(unit);
        const double tol = (unit > 0 ? unit : 1) * kSnapFactor;
        // z is not compared, yet a snap copies the whole point.
        auto near = [&](const DspPoint& a, const DspPoint& c) {
            return std::fabs(a.x - c.x) < tol && std::fabs(a.y - c.y) < tol;
        };
        const DspPoint F = v[static_cast<std::size_t>(s)];
        const DspPoint L = v.back();
        for (std::size_t i = 0; i < b.contours.size();) {
            // Counts after the first are stored negative, so the sign must go before the count
            // serves as a step.
            const std::int32_t n = std::abs(b.contours[i]);
            if (n == 0 || i + static_cast<std::size_t>(n) >= b.contours.size() + 1) break;
            DspPoint& A = v[static_cast<std::size_t>(b.contours[i + 1])];
            DspPoint& B = v[static_cast<std::size_t>(b.contours[i + static_cast<std::size_t>(n)])];
            // The earlier contour moves and the new one stays put. The else keeps F from pulling
            // both ends of one contour onto itself.
            if (near(A, F)) A = F;
            else if (near(B, F)) B = F;
            if (near(B, L)) B = L;
            else if (near(A, L)) A = L;
            i += static_cast<std::size_t>(n) + 1;
        }
    }
    const auto end = static_cast<std::int32_t>(v.size());
    const std::int32_t n = end - s;
    // A first contour of 4 points is listed as 4, 0, 1, 2, 3; a second of 3 points follows as -3,
    // 4, 5, 6.
    b.contours.push_back(b.contours.empty() ? n : -n);
    for (std::int32_t i = s; i < end; ++i) b.contours.push_back(i);
    b.contourStart = end;
    return 1;
}

std::int32_t DSP_pbuf_Flush() {
    auto& b = POINTBUFFER;
    std::int32_t r = 0;
    // The consumer runs before the clear and gets the points without the contour list. With no
    // consumer the points are dropped and the answer is 0.
    if (b.consumer) r = b.consumer(static_cast<std::int32_t>(b.points.size()), b.points.data());
    b.points.clear();
    b.contours.clear();
    b.contourStart = 0;
    return r;
}

// The pointer goes stale once an add moves the storage or the buffer is freed.
std::int32_t DSP_pbuf_Get(std::int32_t& count, const DspPoint*& points) {
    count = static_cast<std::int32_t>(POINTBUFFER.points.size());
    points = POINTBUFFER.points.data();
    return 1;
}

// Turns the offset from the centre by one fixed step, so sine and cosine of the step are computed
// once. Gives n points, or n + 1 with the start point.
std::int32_t DSP_pbuf_AddArc(const PointOptions& o, const float* arc) {
    const double cx = arc[0], cy = arc[1], r = arc[2];
    double s = arc[3], e = arc[4];
    if (o.reverse) std::swap(s, e);
    const double sweep = e - s;
    int n = o.count > 0 ? o.count : 32;
    if (o.tolerance != 0 && r > 0) {
        // The chord height r step^2 / 8 solved for the count: sweep 2 pi, r 1 and tolerance 0.01
        // give 22.2, so 22 chords replace the default 32. The tolerance can lower the count but
        // not raise it.
        const double m = sweep * std::sqrt(r / o.tolerance * kChordFactor);
        int mi = std::isfinite(m) && std::fabs(m) < 1e6 ? static_cast<int>(m) : n;
        if (mi < 4) mi = 6;
        if (mi < n) n = mi;
    }
    const double step = sweep / n;
    const double c = std::cos(step), sn = std::sin(step);
    double ox = r * std::cos(s), oy = r * std::sin(s);
    if (o.start && !DSP_pbuf_AddXY(cx + ox, cy + oy)) return 0;
    for (int i = 0; i < n; ++i) {
        // The old ox is still needed for oy, so the new x waits in nx.
        const double nx = ox * c - oy * sn;
        oy = ox * sn + oy * c;
        ox = nx;
        if (!DSP_pbuf_AddXY(cx + ox, cy + oy)) return 0;
    }
    return 1;
}

// With {0, 1, 2, 0, 3} the line runs from (0, 2) to (3, 2). Without the start option just the far
// end is added, which continues a contour already begun.
std::int32_t DSP_pbuf_AddLine(const PointOptions& o, const float* l) {
    auto at = [&](double t) { return DSP_pbuf_AddXY(l[2] * l[0] + t * l[1], l[2] * l[1] - t * l[0]); };
    const double a = o.reverse ? l[4] : l[3], b = o.reverse ? l[3] : l[4];
    if (o.start && !at(a)) return 0;
    return at(b);
}

std::int32_t DSP_pbuf_InsertPolyline(std::int32_t count, const DspPoint* points) {
    if (count < 1) return 0;
    return GW_draw_Polyline(toLayer(count, points)) == GW_OK ? 1 : 0;
}

std::int32_t DSP_pbuf_InsertPolygon(std::int32_t count, const DspPoint* points) {
    if (count < 3) return 0;
    return GW_draw_Polygon(toLayer(count, points)) == GW_OK ? 1 : 0;
}
