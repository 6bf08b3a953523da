// plot/vec.cpp — plot vector output: device coordinates, pen passes, the
// element display's and the display layer's primitives, collected segments.
#include "plot/vec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "common/le.h"
#include "defaults/status.h"
#include "display/cmap.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/ovl.h"

// Turns plot primitives from drawing coordinates into device coordinates and hands them to the
// methods of the current output device. Polylines, areas and arcs take one path: a stop check, a
// transformation that also grows the plot's extent, a cut to the frame, clip box and pen to the
// device, then the pen-pass filter. In extent mode 1 they end after measuring. In pen-sort mode 2,
// polylines outside the title block are collected as segments, which PLT_vec_FlushSegments later
// orders and sends. PLOTOUT and the point, attribute and segment buffers below are shared by all
// of this, so calls depend on the state that earlier ones left.
PlotOutputState PLOTOUT;

namespace {

constexpr double kFullTurn = 6.283185307179586;
// Largest difference in radians between an arc's sweep and a full turn at which PLT_vec_DrawArc
// still treats it as a whole circle.
constexpr double kFullCircleTolerance = 1e-4;
constexpr double kMinScaleFactor = 1e-6;
// Most points PLT_vec_FlushSegments puts into one polyline; a longer chain is cut, and the next
// run starts at the point where the last one ended.
constexpr std::size_t kRunLimit = 1024;

// A pen and width shared by collected segments. PlotSegment::attribute is an index into
// g_attributes, so entries must not be moved or removed while segments still refer to them. The
// width is kept in thousandths as an integer, which makes equal widths compare exactly.
struct Attribute {
    float box[4];
    int pen;
    int widthKey;
};
std::vector<Attribute> g_attributes;
std::vector<PlotSegment> g_segments;
// Device x, y pairs of the primitive transformed last. The next transform overwrites them, so they
// must be used or copied before another primitive is drawn.
std::vector<float> g_points;
// Distances measured by the last ordering of the segments.
long long g_distances = 0;

// A stop is sticky: once PLOTOUT.stopped is set the poll is not asked again, and each later
// primitive that tests it returns without drawing.
bool stop() {
    if (PLOTOUT.stopped) return true;
    if (PLOTOUT.abortPoll && PLOTOUT.abortPoll(2) != 0) PLOTOUT.stopped = 1;
    return PLOTOUT.stopped != 0;
}

OutputDevice* dev() { return PLT_dev_Current(); }

// The order matters: the turn about the pivot and its shift happen in drawing units, then come the
// scales, and the paper origin and offsets are added unscaled. Without a turn, x = 100 with xScale
// 0.5, output scale 2, paper origin 10 and offset 5 gives 115. The sums run in double and are
// narrowed to float only at the end.
void toDevice(float fx, float fy, float& ox, float& oy) {
    const OutputDevice* d = dev();
    const double s = PLT_vec_OutputScale();
    double x = fx, y = fy;
    if (PLOTOUT.turned) {
        const double u = x - PLOTOUT.turnPivot[0], v = y - PLOTOUT.turnPivot[1];
        x = PLOTOUT.turnPivot[0] + u * PLOTOUT.turnCos - v * PLOTOUT.turnSin - PLOTOUT.turnShift[0];
        y = PLOTOUT.turnPivot[1] + u * PLOTOUT.turnSin + v * PLOTOUT.turnCos - PLOTOUT.turnShift[1];
    }
    ox = static_cast<float>(x * PLOTOUT.xScale * s + (d ? d->paperOriginX : 0) + PLOTOUT.xOffset);
    oy = static_cast<float>(y * PLOTOUT.yScale * s + (d ? d->paperOriginY : 0) + PLOTOUT.yOffset);
    if (PLOTOUT.extentMode == 2) {
        ox += PLOTOUT.titleOffset[0];
        oy += PLOTOUT.titleOffset[1];
    }
}

// Transforms count 12-byte points into the point buffer (pairs); false when
// measuring or when the buffer cannot hold them.
bool transform(int count, const float* points, std::size_t stride) {
    if (PLT_vec_ReservePoints(count) != 0) return false;
    float* b = PLOTOUT.elementBox;
    // The box starts inside out, so the first point sets all four sides.
    b[0] = b[1] = std::numeric_limits<float>::max();
    b[2] = b[3] = -std::numeric_limits<float>::max();
    int measuring = 0;
    for (int i = 0; i < count; ++i) {
        float x, y;
        toDevice(points[stride * i], points[stride * i + 1], x, y);
        g_points[2 * i] = x, g_points[2 * i + 1] = y;
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
        // The answer depends only on the extent mode, so it is the same for each point and the
        // last one may stand for all.
        measuring = PLT_vec_TrackExtent(x, y);
    }
    return !measuring;
}

void sendBox(OutputDevice* d, const float* box) {
    if (d && d->methods.setClipBox) d->methods.setClipBox(d, box);
}

// Limits the element box to the plotted frame (the area of areaWidth x
// areaHeight from the paper origin), so that a primitive reaching past the
// sheet, such as a line drawn far on both sides, is clipped at the sheet's
// edges. False when the element lies wholly outside the frame.
bool clipToFrame(const OutputDevice* d, float* b) {
    if (PLOTOUT.extentMode == 2) {
        // The title block lies beside the plotted frame: it is cut at the
        // paper's edges only.
        if (!d) return true;
        const bool turned = d->orientation == 1 || d->orientation == 3;
        // A quarter turn swaps the paper's sides: paper 210 wide and 297 high with orientation 1
        // reaches to 297 along x and 210 along y. A size of 0 or less sets no limit on that side.
        const float px = turned ? d->paperHeight : d->paperWidth, py = turned ? d->paperWidth : d->paperHeight;
        b[0] = std::max(b[0], 0.0f), b[1] = std::max(b[1], 0.0f);
        if (px > 0) b[2] = std::min(b[2], px);
        if (py > 0) b[3] = std::min(b[3], py);
        return b[0] <= b[2] && b[1] <= b[3];
    }
    // The window cut comes before the device test, so it applies even when no device or no plot
    // area is set and the frame itself limits nothing.
    if (PLOTOUT.windowCut) {
        const float* w = PLOTOUT.windowBox;
        b[0] = std::max(b[0], w[0]), b[1] = std::max(b[1], w[1]);
        b[2] = std::min(b[2], w[2]), b[3] = std::min(b[3], w[3]);
        if (!(b[0] <= b[2] && b[1] <= b[3])) return false;
    }
    if (!d || !(d->areaWidth > 0) || !(d->areaHeight > 0)) return true;
    const float x0 = d->paperOriginX, y0 = d->paperOriginY;
    // The frame ends at the sheet's edges too: a drawing plotted at its own
    // scale may be larger than the paper (the paper along the plot's x and y,
    // as a quarter turn lays it).
    const bool turned = d->orientation == 1 || d->orientation == 3;
    const float px = turned ? d->paperHeight : d->paperWidth, py = turned ? d->paperWidth : d->paperHeight;
    // With the origin at 10, an area 400 wide and paper 297 wide, the right edge is min(410, 297)
    // = 297.
    float x1 = x0 + d->areaWidth, y1 = y0 + d->areaHeight;
    if (px > 0) x1 = std::min(x1, px);
    if (py > 0) y1 = std::min(y1, py);
    b[0] = std::max(b[0], x0), b[1] = std::max(b[1], y0);
    b[2] = std::min(b[2], x1), b[3] = std::min(b[3], y1);
    return b[0] <= b[2] && b[1] <= b[3];
}

void selectPen(OutputDevice* d, int pen) {
    if (d && d->methods.selectPen) d->methods.selectPen(d, pen);
}

}  // namespace

// Grows the plot's extent, which is kept as min x, max x, min y, max y, unlike the element box
// with its two corners. The extent grows in the other modes too; the result 1 tells the caller
// that this run only measures and nothing may be sent.
int PLT_vec_TrackExtent(float x, float y) {
    float* e = PLOTOUT.extent;
    e[0] = std::min(e[0], x), e[1] = std::max(e[1], x);
    e[2] = std::min(e[2], y), e[3] = std::max(e[3], y);
    return PLOTOUT.extentMode == 1;
}

int PLT_vec_ReservePoints(int n) {
    // The buffer only grows, so a smaller or non-positive request costs nothing.
    if (n <= static_cast<int>(g_points.size() / 2)) return 0;
    // The old block is released before the larger one is requested, which keeps the two from
    // existing together. The old points are therefore lost, and a failure leaves a capacity of 0.
    std::vector<float>().swap(g_points);
    try {
        g_points.resize(2 * static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        g_points.clear();
        PLT_job_ShowText(("No room for " + std::to_string(n) + " plot points.").c_str());
        return -1;
    }
    return 0;
}

int PLT_vec_PointCapacity() { return static_cast<int>(g_points.size() / 2); }

void PLT_vec_Reset() {
    // This drops the abort poll and the progress callback as well, so PLT_job_SetCallbacks has to
    // be called after a reset, not before it.
    PLOTOUT = PlotOutputState{};
    g_attributes.clear();
    g_segments.clear();
    g_points.clear();
}

void PLT_vec_ToDevice(float x, float y, float& ox, float& oy) { toDevice(x, y, ox, oy); }

// The angle in radians, within -pi to pi, recovered from the stored sine and cosine;
// PLT_vec_DrawArc adds it to both arc angles.
double PLT_vec_TurnAngle() { return PLOTOUT.turned ? std::atan2(PLOTOUT.turnSin, PLOTOUT.turnCos) : 0.0; }

double PLT_vec_OutputScale() { return PLOTOUT.outputScale > 0 ? PLOTOUT.outputScale : 1.0; }

void PLT_vec_SetLineAttribute(int pen, float width) {
    PLOTOUT.linePen = pen;
    PLOTOUT.lineWidth = width;
}
void PLT_vec_SetFillPen(int pen) { PLOTOUT.fillPen = pen; }
void PLT_vec_SetPenAttribute(int pen, float width) {
    PLOTOUT.penRecordPen = pen;
    PLOTOUT.penRecordWidth = width;
}

// Chooses the pen from the overlay table and the code letter. An empty table gives 0 before the
// letter is even read; D and E decide at once; any other letter goes on to the current overlay's
// entry.
std::int32_t PLT_vec_DrawCodePen() {
    const auto& t = PLOTOVERLAYS.records;
    if (t.empty()) return 0;
    // The letter of the two colour-code words the sheet took from the device.
    const char code = DSP_draw_OverlayCode();
    if (code == 'D') return 121;
    if (code == 'E') return 0;
    // B does not decide the pen: it clears the display list's overlay colour as a side effect and
    // then falls through to the overlay's entry.
    if (code == 'B') DISPLIST.overlayColour = 0;
    const int i = PLOTOVERLAYS.current;
    // The base drawing (no overlay being drawn) keeps its own colours, as the active entry does.
    if (i < 0 || i >= static_cast<int>(t.size())) return 121;
    const std::uint8_t* r = t[static_cast<std::size_t>(i)].data();
    return le::s16(r + dlrow::state) == 1 ? 121 : le::s16(r + dlrow::colour);
}

// Progress is reported before the poll is asked. A stop set earlier stays in the result even if
// the poll now answers 0.
std::int32_t PLT_vec_Finish() {
    if (PLOTOUT.progress) PLOTOUT.progress();
    if (!PLOTOUT.abortPoll) return PLOTOUT.stopped;
    if (PLOTOUT.abortPoll(1) != 0) PLOTOUT.stopped = 1;
    return PLOTOUT.stopped;
}

void PLT_job_SetCallbacks(PlotAbortPoll poll, PlotProgress progress) {
    PLOTOUT.abortPoll = poll;
    PLOTOUT.progress = progress;
    if (OutputDevice* d = dev()) {
        d->abortPoll = nullptr;  // the device keeps its own copies only as a marker of a form plot
        d->progress = nullptr;
    }
}

// Nonzero means that the primitive does not belong to the current pass. Pass 0 appends each new
// nonzero pen to penOrder, and a later pass k lets through only the pen in penOrder[k]. If
// passCount is 1 when pens 5 and then 3 are first met, they get passes 1 and 2. Pens are clamped
// to 0..255, so all those above 255 share one pass. Callers ask only after the frame cut, so a pen
// used only off the sheet gets no pass.
int PLT_vec_PenPassFilter(int pen) {
    const OutputDevice* d = dev();
    if (!d || d->penSortMode == 0) return 0;
    const int p = std::clamp(pen, 0, 255);
    if (PLOTOUT.currentPass == 0 && !PLOTOUT.penSeen[p]) {
        PLOTOUT.penSeen[p] = 1;
        if (p != 0 && PLOTOUT.passCount < 256) PLOTOUT.penOrder[PLOTOUT.passCount++] = p;
    }
    return PLOTOUT.penOrder[std::clamp(PLOTOUT.currentPass, 0, 255)] != p;
}

void PLT_vec_SetLineWidth(float w) {
    if (stop()) return;
    OutputDevice* d = dev();
    if (!d || !d->methods.setLineWidth) return;
    // A negative width is a real width: -0.35 goes out as 0.35 with the flag 1. Other widths are
    // codes sent with flag 0, and one that is not a known code becomes 2.
    if (w < 0) {
        const float a = -w;
        d->methods.setLineWidth(d, &a, 1);
        return;
    }
    const bool coded = (w >= kWidthClassLow && w < kWidthClassHigh) || w == 1.0f || w == kSpecialWidth1 ||
                       w == kSpecialWidth2;
    const float sent = coded ? w : 2.0f;
    d->methods.setLineWidth(d, &sent, 0);
}

namespace {

// The polyline worker: widths[0..widthCount) go to the device in turn, the
// segments collected in pen-sort mode 2 take keyWidth as their key.
int drawPolyline(int pen, const float* widths, int widthCount, float keyWidth, int n, const float* points) {
    if (stop() || n < 2 || !points) return 0;
    if (!transform(n, points, 3)) return 0;
    OutputDevice* d = dev();
    if (!d) return 0;
    // Must follow transform, which fills elementBox; the cut box is then what the device clips to,
    // while the points themselves stay uncut.
    if (!clipToFrame(d, PLOTOUT.elementBox)) return 0;
    sendBox(d, PLOTOUT.elementBox);
    selectPen(d, pen);
    for (int i = 0; i < widthCount; ++i) PLT_vec_SetLineWidth(widths[i]);
    // The title block comes once, after the pen passes: drawn at once.
    const bool title = PLOTOUT.extentMode == 2;
    if (!title && PLT_vec_PenPassFilter(pen)) return 0;
    if (!title && d->penSortMode == 2) {
        // A width of 0.25 becomes the key 250 and is divided back when flushed. The sign is kept,
        // so a negative real width is still one then. n points give n - 1 segments, each sharing
        // its end with the next.
        const int key = static_cast<int>(keyWidth * 1000.0f);
        for (int i = 0; i + 1 < n; ++i)
            PLT_vec_CollectSegment(g_points[2 * i], g_points[2 * i + 1], g_points[2 * i + 2], g_points[2 * i + 3], key,
                                   pen, PLOTOUT.elementBox);
        return 0;
    }
    return d->methods.polyline ? d->methods.polyline(d, n, g_points.data()) : 0;
}

}  // namespace

int PLT_vec_DrawPolyline(int pen, float width, int n, const float* points) {
    return drawPolyline(pen, &width, 1, width, n, points);
}

int PLT_vec_DrawPolylineWithPen(int pen, float penWidth, float lineWidth, int n, const float* points) {
    // The pen width is sent first and the line width last, so the line width is the one in force
    // when the points go out, and it is also the key for collected segments.
    const float widths[2] = {penWidth, lineWidth};
    return drawPolyline(pen, widths, 2, lineWidth, n, points);
}

int PLT_vec_PolylineCallback(std::int32_t, int count, const float* points) {
    return PLT_vec_DrawPolyline(PLOTOUT.linePen, PLOTOUT.lineWidth, count, points);
}

int PLT_vec_Polyline(std::int32_t context, int count, const float* points) {
    PLT_trace_Record("polyline " + std::to_string(count));
    return PLT_vec_PolylineCallback(context, count, points);
}

int PLT_vec_Polyline2(std::int32_t context, int count, const float* xy) {
    PLT_trace_Record("polyline " + std::to_string(count));
    if (count < 2 || !xy) return 0;
    std::vector<float> points;
    try {
        points.resize(3 * static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        PLT_job_ShowText(("No room for " + std::to_string(count) + " plot points.").c_str());
        return -1;
    }
    // Pairs are widened to triples because the polyline worker steps three floats a point; z keeps
    // the 0 that resize gave it.
    for (int i = 0; i < count; ++i) {
        points[3 * static_cast<std::size_t>(i)] = xy[2 * i];
        points[3 * static_cast<std::size_t>(i) + 1] = xy[2 * i + 1];
    }
    return PLT_vec_PolylineCallback(context, count, points.data());
}

int PLT_vec_PolylineWithPenCallback(std::int32_t, int count, const float* points) {
    return PLT_vec_DrawPolylineWithPen(PLOTOUT.penRecordPen, PLOTOUT.penRecordWidth, PLOTOUT.lineWidth, count, points);
}

int PLT_vec_PolylineWithPen(std::int32_t context, int count, const float* points) {
    PLT_trace_Record("polyline_pen " + std::to_string(count));
    return PLT_vec_PolylineWithPenCallback(context, count, points);
}

int PLT_vec_NoOp() { return 0; }

int PLT_vec_FillArea(int pen, int n, const float* points) {
    if (stop() || n < 3 || !points) return 0;
    if (!transform(n, points, 3)) return 0;
    // Rings: a point equal to its ring's first point closes it; repeats of it are dropped.
    std::vector<float> rings;
    rings.reserve(g_points.size());
    std::size_t ringStart = 0;
    bool closed = false;
    for (int i = 0; i < n; ++i) {
        const float x = g_points[2 * i], y = g_points[2 * i + 1];
        if (closed) {
            // Safe to look back here: closed is only set after a point has been stored. For A B C
            // A A D E F D the second A in a row is dropped and D starts a new ring.
            if (x == rings[rings.size() - 2] && y == rings.back()) continue;
            closed = false;
            ringStart = rings.size();
        }
        // At least two points must already be in the ring, so a start point given twice does not
        // close it. Exact comparison works because equal input points come out of the same
        // transformation equal.
        const bool closes = rings.size() > ringStart + 2 && x == rings[ringStart] && y == rings[ringStart + 1];
        rings.insert(rings.end(), {x, y});
        if (closes) closed = true;
    }
    OutputDevice* d = dev();
    if (!d) return 0;
    if (!clipToFrame(d, PLOTOUT.elementBox)) return 0;
    sendBox(d, PLOTOUT.elementBox);
    // The flag is up while the pen is selected and the area sent. Both ways out below must lower
    // it, or later lines would go to the device marked as filling.
    d->filling = 1;
    selectPen(d, pen);
    if (PLT_vec_PenPassFilter(pen)) {
        d->filling = 0;
        return 0;
    }
    const int r = d->methods.fillArea ? d->methods.fillArea(d, static_cast<int>(rings.size() / 2), rings.data()) : 0;
    d->filling = 0;
    return r;
}

int PLT_vec_DrawFilledPolygon(std::int32_t, int count, const float* points) {
    return PLT_vec_FillArea(PLOTOUT.fillPen, count, points);
}

int PLT_vec_FillPolygon(std::int32_t context, int count, const float* points) {
    PLT_trace_Record("fill_polygon " + std::to_string(count));
    return PLT_vec_DrawFilledPolygon(context, count, points);
}

// The list holds a count and then that many point indexes, face after face; the sign of a count is
// ignored. For example 3, 0, 1, 2, -3, 2, 1, 0 is two triangles. All faces go out in one
// PLT_vec_FillArea call, which tells them apart by their closing points. Returns -1 for a
// malformed list.
int PLT_vec_DrawFaces(int pen, int pointCount, const float* points, int n, const std::int32_t* indexes) {
    if (stop() || !points || !indexes || n < 1 || pointCount < 1) return 0;
    // First the room: each face brings its points and the one closing it.
    // A list that runs past its end or names a point that is not there is
    // refused whole.
    std::size_t total = 0;
    for (int i = 0; i < n;) {
        const std::int32_t c = indexes[i++];
        // The most negative count has no absolute value as an int, so both loops take it as an
        // empty face.
        const std::int64_t m = c == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(std::int64_t{c});
        if (m > n - i) return -1;
        for (std::int64_t k = 0; k < m; ++k)
            if (indexes[i + k] < 0 || indexes[i + k] >= pointCount) return -1;
        if (m > 0) total += static_cast<std::size_t>(m) + 1;
        i += static_cast<int>(m);
    }
    if (total < 3 || total > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
    std::vector<float> faces;
    faces.reserve(3 * total);
    // This loop reads indexes without checks, relying on the first loop having walked the same
    // list to its end.
    for (int i = 0; i < n;) {
        const std::int32_t c = indexes[i++];
        const int m = c == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(c);
        if (m == 0) continue;
        const float* first = points + 3 * static_cast<std::size_t>(indexes[i]);
        const float* last = points + 3 * static_cast<std::size_t>(indexes[i + m - 1]);
        for (int k = 0; k < m; ++k) {
            const float* p = points + 3 * static_cast<std::size_t>(indexes[i + k]);
            faces.insert(faces.end(), {p[0], p[1], p[2]});
        }
        // Only x and y decide whether the face is already closed, as the ring test in
        // PLT_vec_FillArea also ignores z.
        if (last[0] != first[0] || last[1] != first[1]) faces.insert(faces.end(), {first[0], first[1], first[2]});
        i += m;
    }
    return PLT_vec_FillArea(pen, static_cast<int>(faces.size() / 3), faces.data());
}

int PLT_vec_FillFaces(std::int32_t, int pointCount, const float* points, int n, const std::int32_t* indexes) {
    PLT_trace_Record("fill_faces " + std::to_string(n));
    return PLT_vec_DrawFaces(PLOTOUT.fillPen, pointCount, points, n, indexes);
}

int PLT_vec_DrawRaster(const float corner[2], const float opposite[2], int width, int height, const int format[2],
                       const std::uint8_t* pixels) {
    if (stop() || !corner || !opposite || !format || !pixels || width < 1 || height < 1) return 0;
    if (PLOTOUT.currentPass != 0) return 0;  // an image is not a pen's: it goes out once
    float a[2], b[2];
    toDevice(corner[0], corner[1], a[0], a[1]);
    toDevice(opposite[0], opposite[1], b[0], b[1]);
    // The rows go down from the image's upper left corner, as the devices
    // lay them out.
    const float size[2] = {std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1])};
    // The two corners may come in any opposite pair, and a turn may swap them. Device corners (10,
    // 50) and (30, 20) give a size of 20 by 30 with the upper left at (10, 50) and the low edge at
    // 20.
    const float at[2] = {std::min(a[0], b[0]), std::max(a[1], b[1])};
    const float low = at[1] - size[1];
    // Both corners must enter the extent before the measuring test returns, otherwise a measuring
    // run would miss half of the image.
    PLT_vec_TrackExtent(at[0], low);
    if (PLT_vec_TrackExtent(at[0] + size[0], at[1])) return 0;
    OutputDevice* d = dev();
    if (!d) return 0;
    float* box = PLOTOUT.elementBox;
    box[0] = at[0], box[1] = low, box[2] = at[0] + size[0], box[3] = at[1];
    if (!clipToFrame(d, box)) return 0;
    sendBox(d, box);
    return d->methods.rasterImage ? d->methods.rasterImage(d, at, width, height, size, format, pixels) : 0;
}

int PLT_vec_RasterImage(std::int32_t, const float corner[2], const float opposite[2], int width, int height,
                        const int format[2], const std::uint8_t* pixels) {
    PLT_trace_Record("raster_image " + std::to_string(width) + "x" + std::to_string(height));
    return PLT_vec_DrawRaster(corner, opposite, width, height, format, pixels);
}

int PLT_vec_DrawImageCallback(const PlotImageElement& image) {
    // The result 1 is kept for other display modes; an image that is skipped or cannot be drawn
    // still returns 0.
    if (image.displayMode != '.') return 1;
    if (image.kind != 1 || PLOTOUT.currentPass != 0 || PLOTOUT.stopped) return 0;
    if (image.width < 1 || image.height < 1 || !image.rows) return 0;
    const std::size_t w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(w * h);
    } catch (const std::bad_alloc&) {
        PLT_job_ShowText(("No room for an image of " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels.").c_str());
        return 0;
    }
    // The rows are separate pointers, so they are packed into one block of w bytes a row, first
    // row first. One null row drops the whole image.
    for (std::size_t r = 0; r < h; ++r) {
        if (!image.rows[r]) return 0;
        std::copy(image.rows[r], image.rows[r] + w, pixels.begin() + static_cast<std::ptrdiff_t>(r * w));
    }
    const std::int32_t* e = image.extent;
    // The extent holds both x values first and then both y values, hence elements 0 and 2 for one
    // corner and 1 and 3 for the other.
    const float corner[2] = {static_cast<float>(e[0]), static_cast<float>(e[2])};
    const float opposite[2] = {static_cast<float>(e[1]), static_cast<float>(e[3])};
    const int format[2] = {8, 0};
    PLT_vec_DrawRaster(corner, opposite, image.width, image.height, format, pixels.data());
    return 0;
}

int PLT_vec_FillCellCallback(const PlotCellImage& image, const PlotCell& cell) {
    int rgb[3];
    if (image.colourKind == 1) {
        for (int k = 0; k < 3; ++k) rgb[k] = cell.rgb[k];
    } else if (image.colourKind == 2) {
        // Grey values are spread over 0..255: with 16 levels top is 15 and value 5 gives 85. Fewer
        // than two levels use 1, which avoids a division by zero.
        const int top = image.levels > 1 ? image.levels - 1 : 1;
        const int v = std::clamp(cell.value, 0, top);
        rgb[0] = rgb[1] = rgb[2] = v * 255 / top;
    } else {
        // An index outside the palette is refused with -1, whereas a grey value is clamped.
        if (!image.palette || cell.value < 0 || cell.value >= image.paletteCount) return -1;
        for (int k = 0; k < 3; ++k) rgb[k] = image.palette[cell.value][k];
    }
    const int pen = DSP_cmap_FindOrAdd(rgb[0], rgb[1], rgb[2], nullptr, nullptr, nullptr);
    const std::int32_t* c = cell.rect;
    const float x0 = static_cast<float>(c[0]), y0 = static_cast<float>(c[1]);
    const float x1 = static_cast<float>(c[2]), y1 = static_cast<float>(c[3]);
    // The first corner is repeated so that PLT_vec_FillArea sees a closed ring.
    const float ring[15] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0, x0, y0, 0};
    return PLT_vec_FillArea(pen, 5, ring);
}

int PLT_vec_FillCellCallback2(const PlotCellImage& image, const PlotCell& cell) {
    if (image.cellCount <= 0) return 0;
    return PLT_vec_FillCellCallback(image, cell);
}

// The record holds the centre, radius, two angles, three points and one value passed on unchanged.
// Points are transformed, the radius is scaled and the angles are turned. Arcs are never
// collected: in pen-sort mode 2 they still go straight to the device in their pen's pass.
int PLT_vec_DrawArc(int pen, float width, const float* arc) {
    if (stop() || !arc) return 0;
    float rec[kPlotArcFloats] = {};
    toDevice(arc[0], arc[1], rec[0], rec[1]);
    rec[2] = static_cast<float>(arc[2] * PLOTOUT.xScale * PLT_vec_OutputScale());
    // A turned plot turns the arc's angles with it.
    rec[3] = static_cast<float>(arc[3] + PLT_vec_TurnAngle());
    rec[4] = static_cast<float>(arc[4] + PLT_vec_TurnAngle());
    // The three points as the element display computed them.
    for (int i = 5; i < 11; i += 2) toDevice(arc[i], arc[i + 1], rec[i], rec[i + 1]);
    rec[11] = arc[11];
    const float r = std::fabs(rec[2]);
    // The box is that of the whole circle, even for a short arc. Both results are stored before
    // the test because a short-circuit would leave the second corner out of the extent while
    // measuring.
    const int m1 = PLT_vec_TrackExtent(rec[0] - r, rec[1] - r);
    const int m2 = PLT_vec_TrackExtent(rec[0] + r, rec[1] + r);
    if (m1 || m2) return 0;
    OutputDevice* d = dev();
    if (!d) return 0;
    PLOTOUT.elementBox[0] = rec[0] - r, PLOTOUT.elementBox[1] = rec[1] - r;
    PLOTOUT.elementBox[2] = rec[0] + r, PLOTOUT.elementBox[3] = rec[1] + r;
    if (!clipToFrame(d, PLOTOUT.elementBox)) return 0;
    sendBox(d, PLOTOUT.elementBox);
    selectPen(d, pen);
    PLT_vec_SetLineWidth(width);
    if (PLT_vec_PenPassFilter(pen)) return 0;
    // The sweep may run either way. Angles 0 and 6.2832 differ from a full turn by about 0.000015,
    // so the device gets 0 for a whole circle; a real arc gets 1.
    const bool full = std::fabs(std::fabs(static_cast<double>(arc[4]) - arc[3]) - kFullTurn) < kFullCircleTolerance;
    return d->methods.arc ? d->methods.arc(d, rec, full ? 0 : 1) : 0;
}

int PLT_vec_Arc(std::int32_t, const float* arc, int) {
    PLT_trace_Record("arc");
    return PLT_vec_DrawArc(PLOTOUT.linePen, PLOTOUT.lineWidth, arc);
}

// A fixed width of 0 means that none is set: the result is -1, though width is still written.
int PLT_vec_GetLineWidth(float& width) {
    width = PLOTOUT.fixedLineWidth;
    return width == 0 ? -1 : 0;
}

int PLT_vec_TextExtent(float size, float height, float& out) {
    const OutputDevice* d = dev();
    if (d && d->deviceTextSize != 0 && d->textSizeCentre != 0) {
        const float c = d->textSizeCentre, t = d->textTolerance;
        // The device's own text size is used when size lies within the tolerance band about height
        // times the centre. With height 4, centre 1 and tolerance 0.25 the band is 3 to 5, and a
        // device text size of 1.5 gives 6. Outside the band out is left untouched, unlike the case
        // without device text, where it gets size; both return -1.
        if (height * (c - t) <= size && size <= height * (c + t)) {
            out = height * d->deviceTextSize;
            return 0;
        }
        return -1;
    }
    out = size;
    return -1;
}

// Zero, negative, tiny and NaN factors all fail the comparison and become 1.
void PLT_vec_SetScaleFactor(double x) { PLOTOUT.textScale = x > kMinScaleFactor ? x : 1.0; }
double PLT_vec_GetScaleFactor() { return PLOTOUT.textScale; }

void PLT_vec_CollectSegment(float x0, float y0, float x1, float y1, int widthKey, int pen, const float* box) {
    if (PLOTOUT.segmentsOutOfMemory) return;
    try {
        int found = -1;
        // One entry serves each pair of pen and width, so segments that share both get the same
        // index and can be joined into one run. The search starts at the newest entry.
        for (std::size_t i = g_attributes.size(); i-- > 0;) {
            if (g_attributes[i].widthKey == widthKey && g_attributes[i].pen == pen) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) {
            Attribute a{};
            if (box) std::copy(box, box + 4, a.box);
            a.pen = pen;
            a.widthKey = widthKey;
            g_attributes.push_back(a);
            found = static_cast<int>(g_attributes.size() - 1);
        } else if (box) {
            std::copy(box, box + 4, g_attributes[static_cast<std::size_t>(found)].box);
        }
        g_segments.push_back({x0, y0, x1, y1, found});
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "plot: no memory for more collected segments (%zu kept); the rest of the pass is dropped\n",
                     g_segments.size());
        // Later calls return at once, so the message appears once and the segments already kept
        // can still be plotted. PLT_vec_FlushSegments clears the flag.
        PLOTOUT.segmentsOutOfMemory = 1;
    }
}

const std::vector<PlotSegment>& PLT_vec_Segments() { return g_segments; }

namespace {

// A uniform grid over the segments' end points. The nearest not-done end to
// a point is found by searching rings of cells outwards until no closer end
// can lie beyond the ring; of equal distances the earlier segment wins, so
// the tour is the one the plain scan over all segments would take.
class EndGrid {
public:
    explicit EndGrid(const std::vector<PlotSegment>& s) : segs_(s) {
        // The bounds start at the origin because the tour starts there, so the first search point
        // lies inside the grid.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const PlotSegment& g : s) {
            x0 = std::min({x0, g.x0, g.x1}), x1 = std::max({x1, g.x0, g.x1});
            y0 = std::min({y0, g.y0, g.y1}), y1 = std::max({y1, g.y0, g.y1});
        }
        // About two segments, or four ends, fall to a cell on average: 200 segments give a 10 by
        // 10 grid.
        side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(s.size()) / 2.0)));
        ox_ = x0, oy_ = y0;
        // The lower limit keeps the cell size from being 0, and the divisions valid, when all ends
        // lie on one vertical or horizontal line.
        cw_ = std::max((x1 - x0) / side_, 1e-6f);
        ch_ = std::max((y1 - y0) / side_, 1e-6f);
        cells_.resize(static_cast<std::size_t>(side_) * side_);
        for (std::size_t i = 0; i < s.size(); ++i) {
            cells_[cell(s[i].x0, s[i].y0)].push_back(static_cast<std::uint32_t>(i));
            const std::size_t c2 = cell(s[i].x1, s[i].y1);
            // A segment is listed in the cells of both its ends, but only once if they share a
            // cell.
            if (c2 != cell(s[i].x0, s[i].y0)) cells_[c2].push_back(static_cast<std::uint32_t>(i));
        }
        done_.assign(s.size(), 0);
    }
    void markDone(std::size_t i) { done_[i] = 1; }
    // The nearest segment and whether its far end is nearer (reverse it).
    long nearest(float px, float py, bool& reverse) {
        const int cx = clampCell((px - ox_) / cw_), cy = clampCell((py - oy_) / ch_);
        double best = 1e23;
        long bestIndex = -1;
        for (int ring = 0; ring <= side_; ++ring) {
            for (int gy = cy - ring; gy <= cy + ring; ++gy) {
                if (gy < 0 || gy >= side_) continue;
                const bool edgeRow = gy == cy - ring || gy == cy + ring;
                // Top and bottom rows of the ring visit each cell; the rows between step by 2 *
                // ring and so touch only the left and right columns, as the inner cells were
                // searched earlier.
                for (int gx = cx - ring; gx <= cx + ring; gx += edgeRow ? 1 : 2 * ring) {
                    if (gx >= 0 && gx < side_) scan(cells_[static_cast<std::size_t>(gy) * side_ + gx], px, py, best, bestIndex, reverse);
                    if (!edgeRow && ring == 0) break;
                }
            }
            // Ends beyond this ring are at least this far from the point.
            const double reach = ring * std::min(cw_, ch_) + std::min({px - (ox_ + cx * cw_), ox_ + (cx + 1) * cw_ - px,
                                                                        py - (oy_ + cy * ch_), oy_ + (cy + 1) * ch_ - py});
            // Best is a squared distance, hence the square. With cells of 10 by 10, a point 3 from
            // its nearest cell border and ring 2, reach is 23, so the search ends once best is
            // below 529. An equal distance goes on searching, since an earlier segment might still
            // tie. A point outside its clamped cell can make reach negative, which must not end
            // the search.
            if (bestIndex >= 0 && reach > 0 && reach * reach > best) break;
        }
        return bestIndex;
    }

private:
    std::size_t cell(float x, float y) const {
        return static_cast<std::size_t>(clampCell((y - oy_) / ch_)) * side_ + clampCell((x - ox_) / cw_);
    }
    int clampCell(float v) const { return std::clamp(static_cast<int>(std::floor(v)), 0, side_ - 1); }
    void scan(std::vector<std::uint32_t>& c, float px, float py, double& best, long& bestIndex, bool& reverse) {
        std::size_t w = 0;
        for (std::uint32_t i : c) {
            if (done_[i]) continue;
            // Kept entries are moved down in place; w never passes the reading position, so
            // nothing unread is overwritten.
            c[w++] = i;
            ++g_distances;
            const PlotSegment& s = segs_[i];
            const double ds = (s.x0 - px) * static_cast<double>(s.x0 - px) + (s.y0 - py) * static_cast<double>(s.y0 - py);
            const double de = (s.x1 - px) * static_cast<double>(s.x1 - px) + (s.y1 - py) * static_cast<double>(s.y1 - py);
            const double d = std::min(ds, de);
            // The index breaks ties, so the result does not depend on the order in which cells are
            // visited.
            if (d < best || (d == best && static_cast<long>(i) < bestIndex)) {
                best = d;
                bestIndex = i;
                reverse = de < ds;
            }
        }
        c.resize(w);  // done segments leave the cell
    }
    // Held by reference: the segments must not be changed or freed while the grid is searched.
    const std::vector<PlotSegment>& segs_;
    int side_ = 1;
    float ox_ = 0, oy_ = 0, cw_ = 1, ch_ = 1;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint8_t> done_;
};

}  // namespace

// Builds a greedy tour: from the pen's position, at first (0, 0), it takes the segment with the
// nearest end, reverses it if that is its far end, and goes on from the other end. A segment (5,
// 0) to (1, 0) met from the origin is drawn from 1 to 5. Returns the number of segments taken.
int PLT_vec_OrderSegments() {
    g_distances = 0;
    if (g_segments.empty()) return 0;
    EndGrid grid(g_segments);
    std::vector<PlotSegment> tour;
    tour.reserve(g_segments.size());
    float px = 0, py = 0;
    int steps = 0;
    while (tour.size() < g_segments.size()) {
        if (steps % 10 == 0 && stop()) break;
        bool reverse = false;
        const long i = grid.nearest(px, py, reverse);
        if (i < 0) break;
        PlotSegment s = g_segments[static_cast<std::size_t>(i)];
        if (reverse) std::swap(s.x0, s.x1), std::swap(s.y0, s.y1);
        grid.markDone(static_cast<std::size_t>(i));
        tour.push_back(s);
        px = s.x1, py = s.y1;
        ++steps;
    }
    // After a stop the tour is partial, and replacing the list drops the segments that were not
    // reached. It must wait until here because the grid refers to g_segments.
    g_segments = std::move(tour);
    const std::string line =
        "Segment tour: " + std::to_string(g_distances) + " distances, " + std::to_string(steps) + " steps";
    PLT_job_ShowText(line.c_str());
    return steps;
}

void PLT_vec_FlushSegments() {
    OutputDevice* d = dev();
    PLT_job_ShowText(("Plotting " + std::to_string(g_segments.size()) + " collected segments").c_str());
    if (!g_segments.empty()) PLT_vec_OrderSegments();
    std::vector<float> run;
    int attribute = -1;
    // Sends the run and empties it; a run with fewer than two points is only discarded.
    auto send = [&]() {
        if (d && run.size() >= 4 && d->methods.polyline) d->methods.polyline(d, static_cast<int>(run.size() / 2), run.data());
        run.clear();
    };
    for (std::size_t i = 0; i < g_segments.size(); ++i) {
        // Polls at every hundredth segment except the first. The run in hand is still sent after
        // the loop, and the buffers are released as usual.
        if (i % 100 == 0 && i && stop()) break;
        const PlotSegment& s = g_segments[i];
        if (s.attribute != attribute) {
            // A new attribute ends the run: its pen and width go to the device first.
            send();
            attribute = s.attribute;
            const Attribute& a = g_attributes[static_cast<std::size_t>(attribute)];
            sendBox(d, a.box);
            selectPen(d, a.pen);
            PLT_vec_SetLineWidth(static_cast<float>(a.widthKey) / 1000.0f);
        }
        // A segment joins only if it starts exactly where the run ends: (0, 0) to (1, 0) and (1,
        // 0) to (1, 1) go out as one polyline of three points.
        const bool joins = run.size() >= 2 && run[run.size() - 2] == s.x0 && run.back() == s.y0;
        if (!joins || run.size() / 2 >= kRunLimit) {
            send();
            run.insert(run.end(), {s.x0, s.y0});
        }
        run.insert(run.end(), {s.x1, s.y1});
    }
    send();
    // Swapping with empty vectors gives the memory back, which clear would not. Both lists go
    // together, as the segments index the attributes.
    std::vector<PlotSegment>().swap(g_segments);
    std::vector<Attribute>().swap(g_attributes);
    PLOTOUT.segmentsOutOfMemory = 0;
}
