// plot/def.cpp — the default driver methods: the shared device state and the
// primitives turned into simpler ones.
#include "plot/def.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/dev.h"
#include "plot/out.h"
#include "plot/vec.h"

namespace {

// Reduces drawing primitives to polylines: arcs become chains of points, areas and boxes become
// parallel strokes, and raster images become boxes. Strokes leave through the device's polyline
// slot, whose default clips them segment by segment and hands the surviving runs to the
// devicePolyline slot. Because boxes and strokes go through the slots, a driver that replaces one
// also changes the primitives built on it. The setters for colour, pen, width and clip box draw
// nothing and only write the device record, which the drawing methods then read.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// Slightly short of a whole turn (6.283185...), so the last point of a full circle can miss the
// first by a hair; PLT_def_Arc then adds a closing point.
constexpr float kFullCircleEnd = 6.28318f;
// Divides sweep x radius / tolerance into the arc's segment count.
constexpr double kArcFactor = 8.0;
constexpr double kInsetFactor = 0.5;  // end inset of a fill stroke, in stroke spacings
// Rotated edges lower than this count as parallel to the strokes and give no crossing, which also
// keeps the slope division in PLT_def_FillArea away from zero.
constexpr double kZero = 1e-6;

// Exact comparison without a tolerance: rings close and runs join only where both coordinates are
// repeated exactly.
bool same(float ax, float ay, float bx, float by) { return ax == bx && ay == by; }

int callPolyline(OutputDevice* d, int n, const float* pts) {
    return d->methods.polyline ? d->methods.polyline(d, n, pts) : 0;
}

float strokeWidth(const OutputDevice* d) { return d->lineWidth > 0 ? d->lineWidth : kFallbackLineWidth; }

// Brings the angle into 0 up to a full turn, where atan2 gives -pi to pi: (0, -1) yields -pi/2 and
// so 3 pi/2. A vector of no length yields 0.
double angleOf(double x, double y) {
    if (x == 0 && y == 0) return 0;
    double a = std::atan2(y, x);
    return a < 0 ? a + kTurn : a;
}

}  // namespace

int PLT_def_Nothing(OutputDevice*) { return 0; }
int PLT_def_NothingPoints(OutputDevice*, int, const float*) { return 0; }

// Takes components of 0..255 and keeps them on a 0..99 scale with the ends snapped: 128 gives 128
// * 99 / 255 = 49, 10 gives 3 and so 0, 248 gives 96 and so 99. The snapping lets nearly black and
// nearly white pass the exact tests for the exchange below.
int PLT_def_SetColour(OutputDevice* d, int n, int red, int green, int blue) {
    if (!d) return -1;
    int c[3] = {red, green, blue};
    for (int& v : c) {
        v = std::clamp(v, 0, 255) * 99 / 255;
        if (v <= 3) v = 0;
        if (v >= 96) v = 99;
    }
    // A number outside 1..colourCount addresses the last entry; the cap at 256 keeps n - 1 inside
    // the tables.
    if (n < 1 || n > d->colourCount) n = d->colourCount;
    if (n > 256) n = 256;
    if (n < 1) return 0;  // a device of no colours has no entry to set
    std::uint8_t exchanged = 0;
    // Bit 1 turns black into white and bit 2 turns white into black. The else-if matters when both
    // bits are set: a black just made white must not be turned back.
    if (d->colourKind != 2 && d->blackWhiteSwitches != 0) {
        if ((d->blackWhiteSwitches & 1) && c[0] == 0 && c[1] == 0 && c[2] == 0) {
            c[0] = c[1] = c[2] = 99;
            exchanged = 0x10;
        } else if ((d->blackWhiteSwitches & 2) && c[0] == 99 && c[1] == 99 && c[2] == 99) {
            c[0] = c[1] = c[2] = 0;
            exchanged = 0x10;
        }
    }
    ColourEntry& e = d->colourTable[n - 1];
    const ColourEntry& def = d->defaultColourTable[n - 1];
    auto put = [&e](int r, int g, int b, std::uint8_t flag) {
        e.red = static_cast<std::uint8_t>(r);
        e.green = static_cast<std::uint8_t>(g);
        e.blue = static_cast<std::uint8_t>(b);
        e.flag = flag;
    };
    switch (d->colourKind) {
    case 1:
        if (def.flag) put(def.red, def.green, def.blue, 0);
        else put(c[0], c[1], c[2], 1);
        d->colourPenMap[n - 1] = n - 1;
        break;
    case 2: {
        // 29403 is 3 * 99 * 99, the squared distance from black to white. The strict comparison
        // keeps the first of several equally near entries, and when none is nearer the pen map
        // keeps its old value.
        long best = 29403;
        int found = -1;
        const int defined = std::clamp(d->colourCountDefined, 0, 256);
        for (int i = 0; i < defined; ++i) {
            const ColourEntry& k = d->defaultColourTable[i];
            const long dr = k.red - c[0], dg = k.green - c[1], db = k.blue - c[2];
            const long dist = dr * dr + dg * dg + db * db;
            if (dist < best) {
                best = dist;
                found = i;
            }
        }
        if (found >= 0) d->colourPenMap[n - 1] = found;
        // Only the low four flag bits are cleared here, so an exchange mark set by an earlier call
        // stays in the entry; the other kinds write the flag afresh.
        if (def.flag) put(def.red, def.green, def.blue, e.flag & 0xF0);
        break;
    }
    default:
        if (d->colourMode == 2 && def.flag) put(def.red, def.green, def.blue, 0);
        else put(c[0], c[1], c[2], d->colourMode == 0 ? 1 : 0);
        d->colourPenMap[n - 1] = n - 1;
        break;
    }
    e.flag = static_cast<std::uint8_t>(e.flag | exchanged);
    return 0;
}

// In colour mode 1 the colour number is ignored, and the pen changes only while filling with a
// fill pen set. In the other modes an unknown number falls back to colourCountDefined, not to
// colourCount.
int PLT_def_SelectPen(OutputDevice* d, int n) {
    if (!d) return -1;
    if (d->colourMode == 1) {
        if (d->filling == 1 && d->fillPen != 0) d->currentPen = d->fillPen;
        return 0;
    }
    if (n < 1 || n > d->colourCount) n = d->colourCountDefined;
    if (d->colourMode == 2) d->currentPen = n;
    else if (n >= 1 && n <= 256) d->currentPen = d->colourPenMap[n - 1] + 1;
    return 0;
}

// Sets currentWidth, and in colour mode 1 possibly the pen too. Mode 0 looks the width up as an
// exact code or a width class, mode 1 as a measure against the widths4 limits. Any other mode
// leaves the current pen's own width, if it has one.
int PLT_def_SetLineWidth(OutputDevice* d, const float* width, int mode) {
    if (!d || !width) return -1;
    const int penOnEntry = d->currentPen;
    auto penWidth = [d]() -> float {
        const int p = d->currentPen;
        return p >= 1 && p <= 256 ? d->pens[p - 1].width : 0.0f;
    };
    if (penWidth() != 0) d->currentWidth = penWidth();
    const float w = *width;
    auto classIndex = [w]() {
        return w >= kWidthClassLow && w < kWidthClassHigh ? static_cast<int>(w - kWidthClassLow) : -1;
    };
    auto chooseWidth = [&]() {
        // A table width that is not positive counts as unset; since the next branch is then tried
        // and finally none, currentWidth keeps the value it had.
        if (w == 1.0f && d->widths3[0] > 0) d->currentWidth = d->widths3[0];
        else if (w == kSpecialWidth1 && d->widths3[1] > 0) d->currentWidth = d->widths3[1];
        else if (w == kSpecialWidth2 && d->widths3[2] > 0) d->currentWidth = d->widths3[2];
        else if (const int i = classIndex(); i >= 0 && i < 16 && d->widthTable[i] > 0) d->currentWidth = d->widthTable[i];
    };
    if (mode == 0) {
        if (d->colourMode != 1) {
            chooseWidth();
        } else {
            // Cleared so that the test after chooseWidth can tell whether a table supplied a
            // width. If none did, the width of the pen just chosen is used, so the pen must be set
            // first.
            d->currentWidth = 0;
            int code = 0;
            if (w == 1.0f) code = d->widthCodeOne;
            else if (w == kSpecialWidth1) code = d->widthCodeW1;
            else if (w == kSpecialWidth2) code = d->widthCodeW2;
            else if (const int i = classIndex(); i >= 0 && i < 16) code = d->widthTableCodes[i];
            if (code > 0) d->currentPen = code;
            chooseWidth();
            if (d->currentWidth == 0 && penWidth() != 0) d->currentWidth = penWidth();
        }
    } else if (mode == 1) {
        // The first limit not below the width wins, and index 4 takes everything above the last.
        // With limits 0.165, 0.25, 0.5 and 1.0, a width of 0.3 picks index 2 and 1.2 picks index
        // 4.
        int k = 4;
        for (int i = 0; i < 4; ++i)
            if (w <= d->widths4[i]) {
                k = i;
                break;
            }
        if (d->colourMode == 1 && d->widthCodes5[k] > 0) d->currentPen = d->widthCodes5[k];
        d->currentWidth = d->widths5[k];
        if (d->currentWidth == 0 && penWidth() != 0) d->currentWidth = penWidth();
    }
    if (!(d->currentWidth > 0)) d->currentWidth = d->lineWidth;
    // A pen change survives only in colour mode 1, where the pen stands for the width; elsewhere
    // the pen belongs to the colour and is put back.
    if (!(d->colourMode == 1 && d->currentPen > 0)) d->currentPen = penOnEntry;
    return 0;
}

// Keeps the lower left corner and pulls the upper right one in until the window is no larger than
// the paper. Orientation 1 swaps the sides: on 8.5 by 11 paper a box from 0,0 to 20,20 becomes 11
// wide and 8.5 high.
int PLT_def_SetClipBox(OutputDevice* d, const float* box) {
    if (!d || !box) return -1;
    d->clipping = 1;
    for (int i = 0; i < 4; ++i) d->clipWindow[i] = box[i];
    const float across = d->orientation == 1 ? d->paperHeight : d->paperWidth;
    const float up = d->orientation == 1 ? d->paperWidth : d->paperHeight;
    float* w = d->clipWindow.data();
    if (w[2] - w[0] > across) w[2] = w[0] + across;
    if (w[3] - w[1] > up) w[3] = w[1] + up;
    return 0;
}

// Fills two records: out1 in device units for a driver that draws arcs itself, out2 in the units
// of the input for the polyline route. Both get their angles and the marker, so neither has to be
// worked out again.
int PLT_def_ArcGeometry(OutputDevice* d, const float* arc, int flag, int draw, float* out1, float* out2) {
    if (!d || !arc || !out1 || !out2) return -1;
    for (int i = 0; i < 12; ++i) out1[i] = arc[i];
    const int k = static_cast<int>(d->deviceScale);
    out1[0] = static_cast<float>(PLT_out_ToDevice(d, 0, arc[0], arc[1]));
    out1[1] = static_cast<float>(PLT_out_ToDevice(d, 1, arc[0], arc[1]));
    for (int p = 5; p <= 9; p += 2) {
        out1[p] = static_cast<float>(PLT_out_ToDevice(d, 0, arc[p], arc[p + 1]));
        out1[p + 1] = static_cast<float>(PLT_out_ToDevice(d, 1, arc[p], arc[p + 1]));
    }
    out1[2] = arc[2] * d->xFactor * static_cast<float>(k);
    out1[11] = 1.0f;
    // The middle point decides the direction. With start 0, end pi and middle 3 pi/2, the middle
    // lies outside start..end, so the end becomes -pi and the arc runs clockwise through it. With
    // start 3 pi/2, end pi/2 and middle 0, the end becomes 5 pi/2 and the arc runs
    // counterclockwise.
    auto angles = [flag](const float* a, float& start, float& end) {
        if (flag == 0) {
            start = 0;
            end = kFullCircleEnd;
            return;
        }
        const double s = angleOf(a[5] - a[0], a[6] - a[1]);
        const double m = angleOf(a[7] - a[0], a[8] - a[1]);
        double e = angleOf(a[9] - a[0], a[10] - a[1]);
        if (s == e) e += kTurn;
        if (s < e) {
            if (m < s || m > e) e -= kTurn;
        } else if (!(e <= m && m <= s)) {
            e += kTurn;
        }
        start = static_cast<float>(s);
        end = static_cast<float>(e);
    };
    angles(out1, out1[3], out1[4]);
    for (int i = 0; i < 12; ++i) out2[i] = arc[i];
    angles(arc, out2[3], out2[4]);
    out2[11] = 1.0f;
    const float* w = d->clipWindow.data();
    // The test uses the box around the whole circle, even for a short arc. A circle that crosses
    // the window therefore goes the polyline way, where it can be clipped segment by segment.
    if (d->nativeArcs == 1 && arc[0] - arc[2] >= w[0] && arc[0] + arc[2] <= w[2] && arc[1] - arc[2] >= w[1] &&
        arc[1] + arc[2] <= w[3])
        return 0;
    // The marker in out2 is already set, so PLT_def_Arc draws at once instead of calling back
    // here.
    if (draw) PLT_def_Arc(d, out2, flag);
    return -1;
}

// Draws from the angles in the record, working them out first if the marker is still 0. That call
// passes draw as 0, since otherwise the arc would be drawn twice.
int PLT_def_Arc(OutputDevice* d, float* arc, int flag) {
    if (!d || !arc) return -1;
    float work[12];
    const float* a = arc;
    if (arc[11] == 0) {
        float out1[12];
        PLT_def_ArcGeometry(d, arc, flag, 0, out1, work);
        a = work;
    }
    const double sweep = std::fabs(static_cast<double>(a[4]) - a[3]);
    const double tol = d->curveTolerance > 0 ? d->curveTolerance : 0.005;
    const double count = sweep * std::fabs(a[2]) / (tol * kArcFactor);
    // At radius 2 and tolerance 0.005 a full circle gives 6.28318 * 2 / 0.04 = 314 points. The
    // lower bound keeps small arcs round, the upper one limits the work for large ones.
    int n = static_cast<int>(std::clamp(count, 16.0, 1024.0));
    std::vector<float> pts;
    pts.reserve(2 * (n + 1));
    for (int i = 0; i < n; ++i) {
        // n counts points, so dividing by n - 1 puts the last one exactly on the end angle. The
        // step is negative when the end lies below the start.
        const double t = a[3] + i * (static_cast<double>(a[4]) - a[3]) / (n - 1);
        pts.push_back(static_cast<float>(a[0] + a[2] * std::cos(t)));
        pts.push_back(static_cast<float>(a[1] + a[2] * std::sin(t)));
    }
    if (flag == 0 && !same(pts[0], pts[1], pts[2 * n - 2], pts[2 * n - 1])) {
        pts.push_back(pts[0]);
        pts.push_back(pts[1]);
        ++n;
    }
    return callPolyline(d, n, pts.data());
}

// Clips each segment by itself and joins the pieces that still touch into one run. Where clipping
// cuts an end off, the next piece no longer starts at the last point, so the run is flushed and a
// new one begins. The result is 0 whatever the driver returns.
int PLT_def_Polyline(OutputDevice* d, int n, const float* points) {
    if (!d || !points || n < 2) return -1;
    // A run holds at most n points; a short line's run is kept on the stack.
    constexpr std::size_t kShort = 32;
    float shortRun[2 * kShort];
    std::vector<float> longRun;
    float* run = shortRun;
    if (static_cast<std::size_t>(n) > kShort) {
        longRun.resize(2 * static_cast<std::size_t>(n));
        run = longRun.data();
    }
    std::size_t size = 0;
    const auto put = [&](float x, float y) {
        run[size++] = x;
        run[size++] = y;
    };
    float prevX = -999, prevY = -999;
    auto flush = [&]() {
        // size counts floats, so 4 means two points, the least that makes a line.
        if (size >= 4 && d->methods.devicePolyline)
            d->methods.devicePolyline(d, static_cast<int>(size / 2), run);
        size = 0;
    };
    for (int i = 0; i + 1 < n; ++i) {
        // Copies, because clipping works on the end points in place and the caller's list is
        // const.
        float p0[2] = {points[2 * i], points[2 * i + 1]};
        float p1[2] = {points[2 * i + 2], points[2 * i + 3]};
        if (!PLT_out_ClipSegment(d, p0, p1)) continue;
        if (size > 0 && same(p0[0], p0[1], prevX, prevY)) {
            put(p1[0], p1[1]);
            prevX = p1[0], prevY = p1[1];
        } else if (size > 0 && same(p1[0], p1[1], prevX, prevY)) {
            put(p0[0], p0[1]);
            prevX = p0[0], prevY = p0[1];
        } else {
            flush();
            put(p0[0], p0[1]);
            put(p1[0], p1[1]);
            prevX = p1[0], prevY = p1[1];
        }
    }
    flush();
    return 0;
}

namespace {

struct Edge {
    double x0, y0, x1, y1;
};

// The edges of an area's point list: a point that repeats its ring's first
// point closes the ring; the next point starts a new one.
std::vector<Edge> areaEdges(int n, const float* p) {
    std::vector<Edge> edges;
    int ringStart = 0;
    for (int i = 0; i + 1 < n; ++i) {
        edges.push_back({p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]});
        if (i + 1 > ringStart && same(p[2 * i + 2], p[2 * i + 3], p[2 * ringStart], p[2 * ringStart + 1])) {
            // For the points A B C A D E F D the edge C-A closes the first ring at index 3. The
            // next ring then starts at index 4, and the extra ++i leaves out the edge A-D.
            ringStart = i + 2;
            ++i;  // the joining edge to the next ring is skipped
        }
    }
    // A last ring left open gets its closing edge here. When the final point closed its ring,
    // ringStart is already past the end and nothing is added.
    if (ringStart < n - 1 && n >= 2 &&
        !same(p[2 * (n - 1)], p[2 * (n - 1) + 1], p[2 * ringStart], p[2 * ringStart + 1]))
        edges.push_back({p[2 * (n - 1)], p[2 * (n - 1) + 1], p[2 * ringStart], p[2 * ringStart + 1]});
    return edges;
}

}  // namespace

// Fills by scan lines: the edges are rotated so that strokes run along x, each stroke height is
// cut with the edges, and the pieces between crossings are rotated back and drawn. Crossings are
// paired in order, so an inner ring stays empty. Fewer than three points draw nothing and return
// 0.
int PLT_def_FillArea(OutputDevice* d, int n, const float* points) {
    if (!d) return -1;
    if (!points || n < 3) return 0;
    std::vector<Edge> edges = areaEdges(n, points);
    if (edges.empty()) return 0;
    double angle = 0;
    // With few edges the strokes follow the longest one, which suits a slanted bar; with six or
    // more they follow the longer side of the bounding box.
    if (edges.size() >= 6) {
        float xmin = points[0], xmax = points[0], ymin = points[1], ymax = points[1];
        for (int i = 1; i < n; ++i) {
            xmin = std::min(xmin, points[2 * i]), xmax = std::max(xmax, points[2 * i]);
            ymin = std::min(ymin, points[2 * i + 1]), ymax = std::max(ymax, points[2 * i + 1]);
        }
        angle = xmax - xmin >= ymax - ymin ? 0.0 : kPi / 2;
    } else {
        double longest = -1;
        for (const Edge& e : edges) {
            const double l = std::hypot(e.x1 - e.x0, e.y1 - e.y0);
            if (l > longest) {
                longest = l;
                angle = std::atan2(e.y1 - e.y0, e.x1 - e.x0);
            }
        }
    }
    const float savedWidth = d->currentWidth;
    const int savedPen = d->currentPen;
    // Must be set before the outline is drawn, since PLT_def_InsetVertices uses currentWidth as
    // the distance it moves the vertices. Width and pen are both restored at the end.
    d->currentWidth = d->lineWidth;
    if (d->fillPen != 0 && d->colourMode == 1) d->currentPen = d->fillPen;
    if (d->hatchSwitch == 1) PLT_def_OutlineInset(d, n, points);

    // Rotate by -angle so that the strokes run along x.
    const double c = std::cos(angle), s = std::sin(angle);
    auto rot = [c, s](double x, double y, double& rx, double& ry) {
        rx = x * c + y * s;
        ry = -x * s + y * c;
    };
    double low = 1e30, high = -1e30;
    for (Edge& e : edges) {
        double ax, ay, bx, by;
        rot(e.x0, e.y0, ax, ay);
        rot(e.x1, e.y1, bx, by);
        e = {ax, ay, bx, by};
        low = std::min({low, ay, by});
        high = std::max({high, ay, by});
    }
    const float lw = strokeWidth(d);
    // The hatch distance is the overlap of neighbouring strokes: a line width of 0.012 and a
    // distance of 0.002 give a spacing of 0.010. An overlap as wide as the line would stop the
    // advance, so the full width is used then.
    float spacing = lw - std::fabs(d->hatchDistance);
    if (!(spacing > 0)) spacing = lw;
    const double inset = spacing * kInsetFactor;
    const double usable = (high - low) - 2 * inset;
    int result = 0;
    if (usable >= 0) {
        // Rounds the number of steps up, so that strokes move closer together rather than leave
        // gaps: 0.1 usable at spacing 0.03 gives 4 steps of 0.025 and thus five strokes.
        const int m = std::max(1, static_cast<int>(usable / spacing + 0.999));
        const double step = usable / m;
        bool highFirst = true;
        std::vector<double> xs;
        for (int k = 0; k <= m; ++k) {
            const double t = low + inset + k * step;
            xs.clear();
            for (const Edge& e : edges) {
                const double y0 = std::min(e.y0, e.y1), y1 = std::max(e.y0, e.y1);
                // An edge owns its lower end but not its upper one. A vertex shared by a rising
                // and a following edge is thus counted once, and the crossings stay paired.
                if (y1 - y0 < kZero || t < y0 || t >= y1) continue;
                xs.push_back(e.x0 + (t - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
            }
            std::sort(xs.begin(), xs.end());
            bool drew = false;
            const std::size_t pairs = xs.size() / 2;
            for (std::size_t q = 0; q < pairs; ++q) {
                // Strokes run back and forth to shorten pen travel: while highFirst is set, the
                // pairs are taken from the right and each is drawn right to left. The direction
                // flips only after a height that drew something.
                const std::size_t j = highFirst ? pairs - 1 - q : q;
                double a = xs[2 * j] + inset, b = xs[2 * j + 1] - inset;
                if (b - a <= 0) continue;
                if (highFirst) std::swap(a, b);
                const float seg[4] = {static_cast<float>(a * c - t * s), static_cast<float>(a * s + t * c),
                                      static_cast<float>(b * c - t * s), static_cast<float>(b * s + t * c)};
                result = callPolyline(d, 2, seg);
                drew = true;
            }
            if (drew) highFirst = !highFirst;
        }
    }
    d->currentWidth = savedWidth;
    d->currentPen = savedPen;
    (void)result;
    return 0;
}

// Counts the edges met by a vertical line going up from the point; an odd count means inside. An
// edge passing exactly through the point counts as met. The last point may repeat the first or be
// left out.
int PLT_def_PointInPolygon(int n, const float* p, float x, float y) {
    if (!p || n < 2) return 0;
    int count = 0;
    const int edges = same(p[0], p[1], p[2 * (n - 1)], p[2 * (n - 1) + 1]) ? n - 1 : n;
    for (int i = 0; i < edges; ++i) {
        const int j = (i + 1) % n;
        const double x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * j], y1 = p[2 * j + 1];
        if (x0 == x1) continue;
        if (x < std::min(x0, x1) || x > std::max(x0, x1)) continue;
        const double h = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
        if (h >= y) ++count;
    }
    return count % 2;
}

// Drops consecutive repeats, then asks that all turns go the same way. Three points in a line fail
// that test, so a square with an extra point halfway along a side is reported as not convex.
int PLT_def_IsConvex(int n, const float* p) {
    if (!p) return 0;
    if (n <= 3) return 1;
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < n; ++i) {
        if (!v.empty() && v.back().first == p[2 * i] && v.back().second == p[2 * i + 1]) continue;
        v.emplace_back(p[2 * i], p[2 * i + 1]);
    }
    if (v.size() > 1 && v.front() == v.back()) v.pop_back();
    const std::size_t m = v.size();
    if (m <= 3) return 1;
    int sign = 0, xChanges = 0, yChanges = 0;
    double lastDx = 0, lastDy = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % m];
        const auto& c = v[(i + 2) % m];
        const double dx1 = b.first - a.first, dy1 = b.second - a.second;
        const double dx2 = c.first - b.first, dy2 = c.second - b.second;
        const double cross = dx1 * dy2 - dy1 * dx2;
        if (cross == 0) return 0;
        const int sg = cross > 0 ? 1 : -1;
        if (sign == 0) sign = sg;
        else if (sg != sign) return 0;
        if (dx1 != 0) {
            if (lastDx != 0 && (dx1 > 0) != (lastDx > 0)) ++xChanges;
            lastDx = dx1;
        }
        if (dy1 != 0) {
            if (lastDy != 0 && (dy1 > 0) != (lastDy > 0)) ++yChanges;
            lastDy = dy1;
        }
    }
    // Equal turns alone would let a five-pointed star through. A convex outline reverses its x and
    // y direction at most twice each, while one that winds round more than once does so more
    // often.
    return xChanges <= 2 && yChanges <= 2;
}

// Moves each vertex by currentWidth along the bisector of its corner and draws the result. The
// ring is overwritten, so callers pass a copy.
int PLT_def_InsetVertices(OutputDevice* d, int n, const float* points, int ringCount, float* ring) {
    if (!d || !ring || ringCount < 2) return -1;
    const bool closed = same(ring[0], ring[1], ring[2 * (ringCount - 1)], ring[2 * (ringCount - 1) + 1]);
    const int last = closed ? ringCount - 1 : ringCount;  // vertices before the closing point
    for (int i = 0; i < ringCount; ++i) {
        const int vi = closed && i == ringCount - 1 ? 0 : i;
        int prev = i == 0 ? (closed ? ringCount - 2 : ringCount - 1) : i - 1;
        int next = i + 1 < ringCount ? i + 1 : (closed ? 1 : 0);
        if (closed && i == ringCount - 1) next = 1;
        (void)last;
        const double px = ring[2 * prev], py = ring[2 * prev + 1];
        const double x = ring[2 * i], y = ring[2 * i + 1];
        const double nx = ring[2 * next], ny = ring[2 * next + 1];
        const double a1 = angleOf(x - px, y - py), a2 = angleOf(nx - x, ny - y);
        // Entering at 0 and leaving at 90 degrees gives 45 + 90 = 135, which points into a
        // counterclockwise square. Entering at 270 and leaving at 0 gives 225, and the half turn
        // added below corrects it to 45.
        double dir = (a1 + a2) * 0.5 + kPi / 2;
        if (std::fabs(a1 - a2) > kPi) dir += kPi;  // the bisector of angles across the full turn
        bool moved = false;
        // The bisector points outwards on a clockwise ring, so the opposite direction is tried
        // second. If neither lands inside the area, the vertex stays put.
        for (int tryNo = 0; tryNo < 2 && !moved; ++tryNo) {
            const double dd = dir + tryNo * kPi;
            const float mx = static_cast<float>(x + d->currentWidth * std::cos(dd));
            const float my = static_cast<float>(y + d->currentWidth * std::sin(dd));
            if (PLT_def_PointInPolygon(n, points, mx, my)) {
                ring[2 * i] = mx;
                ring[2 * i + 1] = my;
                moved = true;
            }
        }
        (void)vi;
    }
    return callPolyline(d, ringCount, ring);
}

// Applies only to convex areas and returns -1 otherwise, which PLT_def_FillArea ignores. Each ring
// is copied and closed, so the inside test still sees the unmoved points.
int PLT_def_OutlineInset(OutputDevice* d, int n, const float* points) {
    if (!d || !points || n < 1 || !PLT_def_IsConvex(n, points)) return -1;
    int start = 0;
    while (start < n) {
        int end = start + 1;
        while (end < n && !same(points[2 * end], points[2 * end + 1], points[2 * start], points[2 * start + 1])) ++end;
        std::vector<float> ring(points + 2 * start, points + 2 * end);
        ring.push_back(points[2 * start]);
        ring.push_back(points[2 * start + 1]);
        PLT_def_InsetVertices(d, n, points, static_cast<int>(ring.size() / 2), ring.data());
        start = end + 1;
    }
    return 0;
}

int PLT_def_FillBox(OutputDevice* d, const float* box) {
    if (!d || !box) return -1;
    const float xmin = std::min(box[0], box[2]), xmax = std::max(box[0], box[2]);
    const float ymin = std::min(box[1], box[3]), ymax = std::max(box[1], box[3]);
    const float step = strokeWidth(d);
    int result = 0;
    for (int k = 0;; ++k) {
        // Multiplied out rather than summed, so rounding errors do not build up over many strokes.
        // A box of no height still gets one stroke.
        const float y = ymin + static_cast<float>(k) * step;
        if (y > ymax) break;
        const float seg[4] = {xmin, y, xmax, y};
        result = callPolyline(d, 2, seg);
    }
    return result;
}

// The corner is the top left one, and rows run downwards. Neighbouring pixels of equal value in a
// row are merged into one box: for an image 2 wide with 4 pixels, the row 7 7 3 3 gives two boxes
// of width 1.
int PLT_def_RasterImage(OutputDevice* d, const float* corner, int width, int height, const float* size,
                        const int* format, const std::uint8_t* pixels) {
    if (!d) return -1;
    if (!corner || !size || !format || !pixels || width <= 0 || height <= 0) return 0;
    const float pw = size[0] / static_cast<float>(width), ph = size[1] / static_cast<float>(height);
    const int savedPen = d->currentPen;
    auto runs = [&](auto&& visit) {
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* r = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            const float top = corner[1] - static_cast<float>(row) * ph;
            for (int col = 0; col < width;) {
                int end = col + 1;
                while (end < width && r[end] == r[col]) ++end;
                const float box[4] = {corner[0] + static_cast<float>(col) * pw, top - ph,
                                      corner[0] + static_cast<float>(end) * pw, top};
                visit(r[col], box);
                col = end;
            }
        }
    };
    auto fill = [d](const float* box) {
        if (d->methods.fillBox) d->methods.fillBox(d, box);
    };
    // With format[0] equal to 1 only pixels of the value format[1] are drawn, and the rest stay
    // blank. Otherwise the image is walked once for each value present, which keeps equal pens
    // together.
    if (format[0] == 1) {
        if (d->methods.selectPen) d->methods.selectPen(d, format[1]);
        runs([&](int v, const float* box) {
            if (v == format[1]) fill(box);
        });
    } else {
        bool present[256] = {};
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
            present[pixels[i]] = true;
        const int top = std::min(d->colourCount, 255);
        for (int v = 0; v < top; ++v) {
            if (!present[v]) continue;
            runs([&](int p, const float* box) {
                if (p != v) return;
                if (d->methods.selectPen) d->methods.selectPen(d, p == 255 ? format[1] : p);
                fill(box);
            });
        }
    }
    d->currentPen = savedPen;
    return 0;
}
