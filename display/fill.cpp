// display/fill.cpp — area fills and the span fill.
#include "display/fill.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "display/hatch.h"
#include "display/kind.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/model.h"

namespace {

// Turns the boundary loops of a fill record into points of the shared POINTBUFFER and paints
// closed loops solid on the screen. DSP_fill_Draw reads the loops, copies them into a primitive
// record between kind registration and its end, passes them to DSP_kind_Faces and then frees the
// buffer. DSP_fill_Spans works on device points handed to it instead: it takes its frame, crossing
// list, counters and optional sink from HATCHSTATE, and emits one segment for each pair of
// crossings on a scan line.
constexpr double kArcTolerance = 0.003;  // of the drawing unit: the chords of boundary arcs

// Reinterprets the 32 bits and converts no value: 0x3F800000 gives 1.0, where a numeric cast would
// give 1065353216.
float realOf(std::uint32_t w) { return std::bit_cast<float>(w); }

}  // namespace

int DSP_fill_ReadLoops(const std::vector<std::uint32_t>& p) {
    POINTBUFFER.points.clear();
    POINTBUFFER.contours.clear();
    POINTBUFFER.contourStart = 0;
    if (p.empty()) return 0;
    const std::size_t loops = p[0] >> 16;
    const std::size_t n = p.size();
    float unit = 1;
    MS_model_GetScale(unit);
    // The tolerance grows with the model scale, so a scale of 2 gives 0.006; a zero, negative or
    // non-finite scale counts as 1.
    const float tol = static_cast<float>(kArcTolerance * (unit > 0 && std::isfinite(unit) ? unit : 1.0));
    std::size_t at = kFillFirstLoopDword;
    std::size_t read = 0;
    bool stop = false;
    while (!stop && read < loops && at < n) {
        const std::size_t length = p[at] & 0xFFFFu;
        // The length counts its own dword, so 0 would never advance; a loop reaching past the
        // record is not begun, and the loops already read stay.
        if (length == 0 || at + length > n) break;
        const std::size_t end = at + length;
        std::size_t q = at + 1;
        while (q < end) {
            const std::size_t items = p[q] & 0xFFFFu;
            const std::uint16_t kind = static_cast<std::uint16_t>(p[q] >> 16);
            ++q;
            const std::size_t each = kind == kFillSegmentPoints ? 2 : kind == kFillSegmentArcs ? 5 : 0;
            // Dividing the room left, rather than multiplying the count, keeps the test free of
            // overflow. Four points in a loop of 10 dwords at 9: the items start at 11, the end is
            // 19, and (19 - 11) / 2 = 4 just fits.
            if (each == 0 || items > (end - q) / each) {
                stop = true;
                break;
            }
            for (std::size_t i = 0; i < items; ++i, q += each) {
                if (kind == kFillSegmentPoints) {
                    const float xy[2] = {realOf(p[q]), realOf(p[q + 1])};
                    if (!DSP_pbuf_Add2D(xy)) stop = true;
                } else {
                    float arc[5];
                    for (int k = 0; k < 5; ++k) arc[k] = realOf(p[q + static_cast<std::size_t>(k)]);
                    // Drops only this arc; the loop's step still moves q past its five reals. The
                    // negated comparison also catches a NaN angle, which a plain >= test would let
                    // through.
                    if (!std::isfinite(arc[2]) || !(std::fabs(arc[4] - arc[3]) < 1e4)) continue;
                    if (!DSP_pbuf_AddArc({0, 1, 0, tol}, arc)) stop = true;
                }
                if (stop) break;
            }
            if (stop) break;
        }
        if (stop) {
            // A loop the reading stopped in is left out; those before it stay.
            POINTBUFFER.points.resize(static_cast<std::size_t>(POINTBUFFER.contourStart));
            break;
        }
        // Only contours the point buffer accepts are counted, so the result can be lower than the
        // loop count in the record.
        if (DSP_pbuf_EndContour(0)) ++read;
        at = end;
    }
    return static_cast<int>(read);
}

int DSP_fill_Draw(int, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& p) {
    if (!DISPLAYSWITCHES.fills) return 0;
    DSP_fill_ReadLoops(p);
    int drawn = 0;
    if (!POINTBUFFER.points.empty() && !POINTBUFFER.contours.empty()) {
        PrimitiveRecord r;
        DSP_cb_RegisterKind(h, A, 6, DSP_prim_Callback, 0);
        DSP_cb_Prepare(h, A, 6, r);
        r.points = POINTBUFFER.points;
        r.payload.resize(p.size());
        // The same dwords go into the record twice, here as reals and below as words, with equal
        // indices in both.
        for (std::size_t i = 0; i < p.size(); ++i) r.payload[i] = realOf(p[i]);
        r.words = p;
        const std::vector<std::int32_t> faces = POINTBUFFER.contours;
        drawn = DSP_kind_Faces(r, faces);
        DSP_cb_EndRegistration();
    }
    // Runs also when no loop was read, so no points are left in the shared buffer for its next
    // user.
    DSP_pbuf_Free();
    return drawn;
}

int DSP_fill_Spans(const PrimitiveRecord&, std::int32_t count, const DspPoint* points, std::int32_t words,
                   const std::int32_t* loops) {
    auto& H = HATCHSTATE;
    const DeviceFrame& f = H.frame;
    if (f.plot || count <= 0 || !points) return 0;
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (std::int32_t i = 0; i < count; ++i) {
        // Non-finite points are left out of the box only. If no point is finite, the box stays
        // inverted and the test after clipping returns 0.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) continue;
        bx0 = std::min<double>(bx0, points[i].x);
        by0 = std::min<double>(by0, points[i].y);
        bx1 = std::max<double>(bx1, points[i].x);
        by1 = std::max<double>(by1, points[i].y);
    }
    // The box is rounded to whole device units before clipping, so the scan lines start on a whole
    // number.
    bx0 = std::max(std::floor(bx0 + 0.5), f.clip[0]);
    by0 = std::max(std::floor(by0 + 0.5), f.clip[1]);
    bx1 = std::min(std::floor(bx1 + 0.5), f.clip[2]);
    by1 = std::min(std::floor(by1 + 0.5), f.clip[3]);
    if (!(bx1 >= bx0) || !(by1 >= by0)) return 0;
    // As many scan lines as the shorter side is long: columns for an area at
    // least as high as it is wide, else rows. Columns are rows of the frame
    // turned a quarter turn (x' = -y, y' = x).
    const bool columns = by1 - by0 >= bx1 - bx0;
    std::vector<HatchEdge> edges;
    if (!DSP_hatch_Edges(count, points, words, loops, f.clip, columns ? 1 : 0, 0, 1, edges)) return 0;
    const double lo = columns ? bx0 : by0, hi = columns ? bx1 : by1;
    // These two carry the edge scan from one line to the next, which is why they live outside the
    // loop and the lines run upward only.
    std::size_t next = 0;
    std::vector<std::size_t> active;
    int drawn = 0;
    for (double line = lo; line <= hi; line += 1) {
        DSP_hatch_Crossings(edges, next, active, line, H.crossings);
        ++H.lines;
        const auto& x = H.crossings;
        // Crossings are taken in pairs, entry and exit; an unpaired last one draws nothing.
        for (std::size_t i = 0; i + 1 < x.size(); i += 2) {
            if (!(x[i + 1] > x[i])) continue;
            // Back from the turned frame; the line runs through the pixels' centres.
            double ax, ay, bx, by;
            if (columns) {
                // With crossings -40 and -10 on column 7, the segment runs at x = 7.5 from y = 40
                // to y = 10.
                ax = bx = line + 0.5;
                ay = -x[i];
                by = -x[i + 1];
            } else {
                ax = x[i];
                bx = x[i + 1];
                ay = by = line + 0.5;
            }
            ++H.segments;
            drawn = 1;
            // A sink takes the segment in device coordinates in place of the drawing context; it
            // still counts as drawn.
            if (H.sink) {
                H.sink(ax, ay, bx, by);
                continue;
            }
            double wx0, wy0, wx1, wy1;
            // The drawing context is given coordinates from before the device transform, so both
            // ends go back through the frame's inverse.
            DSP_win_Apply(f.inv, ax, ay, wx0, wy0);
            DSP_win_Apply(f.inv, bx, by, wx1, wy1);
            GW_draw_Polyline({{static_cast<float>(wx0), static_cast<float>(wy0)},
                              {static_cast<float>(wx1), static_cast<float>(wy1)}});
        }
    }
    return drawn;
}
