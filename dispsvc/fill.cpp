// dispsvc/fill.cpp — polygon fill and wide-line outlines.
//
// The scan conversion gives what walking the whole path once per row gives
// (a crossing per edge the row's test line y + 0.001 passes strictly, two per
// arc where the circle reaches it and the angle lies on the arc), but it
// takes the edges from a table sorted once by their lowest y: a row looks
// only at the edges whose y range may reach it, so a fill costs its edges and
// spans, not edges times rows.
#include "dispsvc/fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "dispsvc/fclip.h"
#include "dispsvc/lsr.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u01.h"

namespace {

// Turns paths of move, line and arc words into filled output, and builds such paths for wide
// lines, wide arcs and their end caps. The builders scale device values into path words and hand
// the finished path to SSR_ssr_FillPolygon, which checks it and picks the plot or the screen route
// by DISPCTX.outputMode. The screen route reads the path twice, first for arc records and the y
// range, then for edges, and then pairs sorted crossings row by row. Both routes work in one
// shared static store, so one fill must end before the next begins.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPi = std::numbers::pi;

bool plotMode() { return DISPCTX.outputMode == omode::plot; }

// NaN is the one value unequal to itself and becomes 0. The limits are tested before the cast
// because converting an out-of-range double to an integer is undefined; 3e9 gives 2147483647.
std::int32_t saturate(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

// Working storage of every fill: the arc table and the clipped path.
struct FillStore {
    // Five doubles per arc: centre x, centre y, radius, start angle, end angle. A radius of -1
    // marks an arc whose three points lie on one line; the second pass then adds a straight edge
    // in its place.
    std::array<double, 5 * kFillArcs> arcs{};
    std::array<std::int32_t, kFillRowWords> row{};
    std::vector<int> crossings;
    struct Edge {
        double lo, hi;            // the rows it may cross (a little wider than its y range)
        double px, py, qx, qy;    // a line from P to Q
        int arc;                  // arc record, -1 for a line
    };
    std::vector<Edge> edges;
    // Indices into edges, for the edges the current row may cross.
    std::vector<int> active;
};
// The store lives from the first fill to the end of the program, so its vectors keep their
// capacity between fills. What an earlier fill left in them must be cleared before use.
FillStore& store() {
    static FillStore s;
    return s;
}

// The length counts the operation word itself. 0 stands for an unknown code, which wellFormed
// takes as a reason to reject the path.
int opLength(std::int32_t op) {
    switch (op) {
    case fillop::move:
    case fillop::line: return 3;
    case fillop::arc: return 5;
    default: return 0;
    }
}

// Every operation known and whole inside the path.
bool wellFormed(int words, const std::int32_t* path) {
    for (int i = 0; i < words;) {
        const int n = opLength(path[i]);
        // The zero test also keeps the loop from standing still on an unknown code. A move and an
        // arc take 3 + 5 = 8 words, so a path of 7 words holding them is refused here.
        if (n == 0 || i + n > words) return false;
        i += n;
    }
    return true;
}

// Direction and y extremes of an arc record (the record is turned round
// when the middle point lies on the other side).
void arcDirection(double* rec, double mx, double my, double ex, double ey, double& low, double& high) {
    const double cx = rec[0], cy = rec[1], r = rec[2];
    double a0 = rec[3], a1 = rec[4];
    // From here a1 is not below a0, so the arc runs through rising angles from a0 to a1.
    if (a0 > a1) a1 += kTwoPi;
    double m = C_func1_atanx(my - cy, mx - cx);
    const double d = std::hypot(mx - ex, my - ey);
    const double s = a1 - a0;
    bool reverse;
    // When start and end nearly coincide, the angle of the middle point decides badly between a
    // tiny arc and an almost full circle, so distance decides. A middle point further than a
    // radius from the end means the long way round, a nearer one the short way.
    if (s < 0.01) reverse = r < d;
    else if (s > 6.2731853071795864) reverse = r > d;
    else {
        if (m < a0) m += kTwoPi;
        // The product is positive when m lies outside a0..a1. With a0 = 0, a1 = pi/2 and m = pi it
        // is pi * pi/2, so the arc is turned to run from pi/2 to 2 pi.
        reverse = (m - a0) * (m - a1) > 0.0;
    }
    if (reverse) {
        const double start = a1 - kTwoPi;
        // Both branches give the complementary arc; they differ by a whole turn, chosen so that
        // the new start does not fall below -pi.
        if (start >= -kPi) {
            a1 = a0;
            a0 = start;
        } else {
            const double oldA1 = a1;
            a1 = a0 + kTwoPi;
            a0 = oldA1;
        }
    }
    rec[3] = a0;
    rec[4] = a1;
    // The lowest point of the circle is at -pi/2 or, one turn on, at 3 pi/2; the one that can
    // follow a0 is tested. If the arc misses it, the end point counts instead, as the start point
    // was already taken in by the operation before. The highest point below works alike.
    const double g = a0 > -kPi / 2 ? 3 * kPi / 2 : -kPi / 2;
    low = std::min(low, g > a0 && g < a1 ? cy - r : ey);
    const double h = a0 > kPi / 2 ? 5 * kPi / 2 : kPi / 2;
    high = std::max(high, h > a0 && h < a1 ? cy + r : ey);
}

int fillPlot(int words, const std::int32_t* path) {
    const double* c = DISPCTX.vs.clip;
    // vs.clip holds x low, y low, x high, y high, while the clipper gets x low, x high, y high, y
    // low.
    const std::int32_t R[4] = {saturate(c[0]), saturate(c[2]), saturate(c[3]), saturate(c[1])};
    FillStore& st = store();
    int n = 0;
    SSR_ssr_ClipFillPath(words, path, &n, st.row.data(), R);
    if (n <= 0 || n > kFillRowWords) return fillrc::clipEmpty;
    return SSR_services().drawFill(n, st.row.data());
}

int fillScreen(int words, const std::int32_t* path) {
    FillStore& st = store();
    constexpr double u = 0.01;
    // First pass: the y range, the counts and the arc records.
    double low = 0.0, high = 0.0;
    // Starting from the first point keeps y = 0 out of the range; a shape between 500 and 600
    // would otherwise be scanned from 0.
    if (path[0] == fillop::move) low = high = path[2] * u;
    int ops = 0, arcs = 0;
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < words;) {
        // An arc raises both counts, so it weighs twice against this limit.
        if (ops + arcs > 9999) return fillrc::tooLarge;
        ++ops;
        const std::int32_t op = path[i];
        if (op == fillop::move || op == fillop::line) {
            cx = path[i + 1] * u;
            cy = path[i + 2] * u;
            low = std::min(low, cy);
            high = std::max(high, cy);
            i += 3;
            continue;
        }
        if (arcs > kFillArcs - 1) return fillrc::tooLarge;
        const double x0 = cx, y0 = cy;
        const double x1 = path[i + 1] * u, y1 = path[i + 2] * u, x2 = path[i + 3] * u, y2 = path[i + 4] * u;
        double* rec = st.arcs.data() + 5 * arcs;
        // K is twice the signed area of the triangle of start, middle and end; 0 means they lie on
        // one line and have no circle. For (0,0), (1,1), (2,0) K is 2 and the centre comes out as
        // (1,0) with radius 1. The angles pi and 0 are then turned by arcDirection into 0 to pi,
        // which passes the middle point at pi/2.
        const double K = (x2 - x0) * y1 + (x0 - x1) * y2 + (x1 - x2) * y0;
        if (K != 0.0) {
            const double L = x0 * x0 + y0 * y0, M = x1 * x1 + y1 * y1, N = x2 * x2 + y2 * y2;
            rec[0] = (-(y1 - y2) * L - (y2 - y0) * M - (y0 - y1) * N) / (2 * K);
            rec[1] = ((x2 - x0) * M + (x0 - x1) * N + (x1 - x2) * L) / (2 * K);
            rec[2] = std::hypot(x0 - rec[0], y0 - rec[1]);
            rec[3] = C_func1_atanx(y0 - rec[1], x0 - rec[0]);
            rec[4] = C_func1_atanx(y2 - rec[1], x2 - rec[0]);
            arcDirection(rec, x1, y1, x2, y2, low, high);
        } else {
            rec[0] = x2;
            rec[1] = y2;
            rec[2] = -1.0;
            rec[3] = rec[4] = 0.0;
            low = std::min(low, y2);
            high = std::max(high, y2);
        }
        ++arcs;
        cx = x2;
        cy = y2;
        i += 5;
    }
    const double* clip = DISPCTX.vs.clip;
    // Rows outside the clip range are not visited. If low ends up above high, the row loop does
    // not run and the result is noSpan.
    low = std::max(low, std::trunc(clip[1]));
    high = std::min(high, std::trunc(clip[3]));
    // The edge table.
    st.edges.clear();
    // Horizontal lines are left out: they cross no row, and the crossing formula would divide by
    // qy - py = 0. The 0.01 margin covers the 0.001 by which the test line lies above y.
    auto line = [&](double px, double py, double qx, double qy) {
        if (py == qy) return;
        st.edges.push_back({std::min(py, qy) - 0.01, std::max(py, qy) + 0.01, px, py, qx, qy, -1});
    };
    double sx = 0.0, sy = 0.0;
    cx = cy = 0.0;
    for (int i = 0, a = 0; i < words;) {
        const std::int32_t op = path[i];
        if (op == fillop::move) {
            cx = sx = path[i + 1] * u;
            cy = sy = path[i + 2] * u;
            i += 3;
        } else if (op == fillop::line) {
            const double x = path[i + 1] * u, y = path[i + 2] * u;
            line(cx, cy, x, y);
            cx = x;
            cy = y;
            i += 3;
        } else {
            const double* rec = st.arcs.data() + 5 * a;
            const double x = path[i + 3] * u, y = path[i + 4] * u;
            // The range is that of the whole circle; the angle test in the row loop sorts out the
            // part that belongs to the arc.
            if (rec[2] > 0.0) st.edges.push_back({rec[1] - rec[2] - 0.01, rec[1] + rec[2] + 0.01, 0, 0, 0, 0, a});
            else line(cx, cy, x, y);
            cx = x;
            cy = y;
            ++a;
            i += 5;
        }
    }
    // Only the last loop is closed here. A loop followed by another move has to return to its own
    // start, or the even-odd pairing of its crossings fails.
    if (cx != sx || cy != sy) line(cx, cy, sx, sy);
    std::sort(st.edges.begin(), st.edges.end(),
              [](const FillStore::Edge& l, const FillStore::Edge& r) { return l.lo < r.lo; });
    // Crossings beyond the clip columns are held a little outside them, so
    // that no far centre of a nearly straight arc overflows an integer; the
    // spans come out the same.
    const int X1 = saturate(std::trunc(clip[0])), X2 = saturate(std::trunc(clip[2]));
    // With X1 = 0 a crossing at -5e9 is held at -2 and becomes trunc(-1.5) = -1, which is still
    // left of the clip column.
    const double xlo = X1 - 2.0, xhi = X2 + 2.0;
    auto crossing = [&](double x) {
        st.crossings.push_back(static_cast<int>(std::trunc(std::clamp(x, xlo, xhi) + 0.5)));
    };
    st.active.clear();
    std::size_t next = 0;
    bool drew = false;
    // Rows start at low, which may be a fraction, and go up by whole units: from 10.3 the loop
    // visits 10.3, 11.3 and so on and draws them as rows 10, 11.
    for (double y = low; y <= high; y += 1.0) {
        // The offset makes a corner shared by two edges count once. For edges from 3 to 5 and from
        // 5 to 8, the row at y = 5 tests 5.001, which lies inside the second alone.
        const double yc = y + 0.001;
        while (next < st.edges.size() && st.edges[next].lo <= yc) st.active.push_back(static_cast<int>(next++));
        st.crossings.clear();
        std::size_t kept = 0;
        // The active list is compacted in place; kept cannot overtake the reading position, so no
        // unread index is overwritten.
        for (const int e : st.active) {
            const FillStore::Edge& E = st.edges[static_cast<std::size_t>(e)];
            // y only rises, so an edge left behind can be dropped for the rest of the fill.
            if (E.hi < y) continue;
            st.active[kept++] = e;
            if (E.arc < 0) {
                // The test uses yc, the x position uses y: a line from (0,0) to (10,10) passes at
                // y = 4 because 4.001 * -5.999 is negative, and crosses at x = 4.
                if ((yc - E.py) * (yc - E.qy) < 0.0) crossing(E.px + (E.qx - E.px) * (y - E.py) / (E.qy - E.py));
                continue;
            }
            const double* rec = st.arcs.data() + 5 * E.arc;
            const double r = rec[2], I = r * r - (yc - rec[1]) * (yc - rec[1]), J = r * r - (y - rec[1]) * (y - rec[1]);
            // Both roots below need a value that is not negative; if either line misses the
            // circle, the arc has no crossing in this row.
            if (I < 0.0 || J < 0.0) continue;
            const double w = std::sqrt(I), v = std::sqrt(J);
            double t1 = C_func1_atanx(yc - rec[1], w), t2 = C_func1_atanx(yc - rec[1], -w);
            // The angles are lifted by a turn where needed so that they can be compared with a
            // range that starts at rec[3] and may run beyond pi.
            if (t1 < rec[3]) t1 += kTwoPi;
            if (t2 < rec[3]) t2 += kTwoPi;
            if ((t1 - rec[4]) * (t1 - rec[3]) < 0.0) crossing(rec[0] + v);
            if ((t2 - rec[4]) * (t2 - rec[3]) < 0.0) crossing(rec[0] - v);
        }
        st.active.resize(kept);
        std::sort(st.crossings.begin(), st.crossings.end());
        // Cleared for each row, so the result speaks of the last row alone.
        drew = false;
        const std::int32_t row = static_cast<std::int32_t>(std::trunc(y + 0.5));
        // Under the even-odd rule the inside lies between crossings 0 and 1, 2 and 3, and so on;
        // an odd one at the end is left out.
        for (std::size_t k = 0; k + 1 < st.crossings.size(); k += 2) {
            int l = st.crossings[k], r = st.crossings[k + 1];
            // Spans that lie wholly outside, or just touch a clip column from outside, are
            // skipped. A pair rounded to the same inner column still goes out as a line with equal
            // ends.
            if (l >= X2 || r <= X1) continue;
            l = std::max(l, X1);
            r = std::min(r, X2);
            const std::int32_t a[2] = {l, row}, b[2] = {r, row};
            SSR_lsr_DrawLine(a, b);
            drew = true;
        }
    }
    return drew ? fillrc::spans : fillrc::noSpan;
}

// Has to match the readers: fillScreen multiplies each word by 0.01, while the plot route passes
// the words on as they are.
double pathScale() { return plotMode() ? 1.0 : 100.0; }

// A path of the outline builders: a few dozen words at most.
struct SmallPath {
    std::int32_t w[64];
    int n = 0;
    void op(std::int32_t code, std::int32_t x, std::int32_t y) {
        // A full path drops the operation whole, so the path stays well formed. The longest one
        // built here, a full ring, takes 3 + 5 + 5 + 3 + 5 + 5 = 26 words.
        if (n + 3 > 64) return;
        w[n++] = code;
        w[n++] = x;
        w[n++] = y;
    }
};

}  // namespace

// Outside plot output 1.234 becomes trunc(123.9) = 123, and -1.234 becomes trunc(-122.9) = -122,
// as truncation goes towards zero.
std::int32_t SSR_fill_Word(double v) { return saturate(std::trunc(v * pathScale() + 0.5)); }

int SSR_ssr_FillPolygon(int words, const std::int32_t* path) {
    // This check lets the routes behind it read operands without testing the length again. A null
    // path is reported as malformed.
    if (words < 3 || !path || !wellFormed(words, path)) return fillrc::malformed;
    const int mode = DISPCTX.outputMode;
    if (mode == omode::plot) return fillPlot(words, path);
    // The pick test and the geometry pass have no canvas to fill.
    if (mode == omode::pick || mode == omode::geometry) return fillrc::noSpan;
    return fillScreen(words, path);
}

int SSR_ssr_FillDevicePolygon(int count, const double* p) {
    if (count < 3) return 0;
    std::vector<std::int32_t> path(3 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        path[3 * i] = i == 0 ? fillop::move : fillop::line;
        // Cuts off without the 0.5 that SSR_fill_Word adds, so 1.239 gives 123 here and 124 there.
        // The closing side is left to the fill.
        path[3 * i + 1] = saturate(std::trunc(p[2 * i] * 100.0));
        path[3 * i + 2] = saturate(std::trunc(p[2 * i + 1] * 100.0));
    }
    return SSR_ssr_FillPolygon(3 * count, path.data());
}

int SSR_ssr_AppendMove(const double p[2], int* count, std::int32_t* path, int capacity) {
    if (*count + 3 > capacity) return -1;
    path[(*count)++] = fillop::move;
    path[(*count)++] = SSR_fill_Word(p[0]);
    path[(*count)++] = SSR_fill_Word(p[1]);
    return 0;
}

int SSR_ssr_AppendArcOrLine(const double e[2], const double m[2], int* count, std::int32_t* path, int capacity) {
    if (*count < 2) return -1;
    // Every operation ends with its end point, so the last two words are the current point
    // whichever operation came before. Differences are taken in 64 bits because two words at
    // opposite 32-bit limits would overflow.
    const std::int64_t px = path[*count - 2], py = path[*count - 1];
    const std::int64_t mx = SSR_fill_Word(m[0]), my = SSR_fill_Word(m[1]);
    const std::int64_t ex = SSR_fill_Word(e[0]), ey = SSR_fill_Word(e[1]);
    // An arc is written if some step exceeds two units, the middle is not exactly halfway and the
    // points do not share a column or row. From (0,0) to (100,100), a middle of (50,50) gives a
    // line and (50,60) an arc.
    const bool far = std::llabs(mx - px) > 2 || std::llabs(ex - mx) > 2 || std::llabs(my - py) > 2 ||
                     std::llabs(ey - my) > 2;
    const bool midStep = ex - mx == mx - px && ey - my == my - py;
    const bool sameX = px == mx && mx == ex, sameY = py == my && my == ey;
    if (far && !midStep && !sameX && !sameY) {
        if (*count + 5 > capacity) return -1;
        path[(*count)++] = fillop::arc;
        path[(*count)++] = static_cast<std::int32_t>(mx);
        path[(*count)++] = static_cast<std::int32_t>(my);
        path[(*count)++] = static_cast<std::int32_t>(ex);
        path[(*count)++] = static_cast<std::int32_t>(ey);
        return 0;
    }
    // A line of no length adds nothing and still counts as success.
    if (ex == px && ey == py) return 0;
    if (*count + 3 > capacity) return -1;
    path[(*count)++] = fillop::line;
    path[(*count)++] = static_cast<std::int32_t>(ex);
    path[(*count)++] = static_cast<std::int32_t>(ey);
    return 0;
}

int SSR_ssr_WideSegment(const double p1[2], const double p2[2], int width) {
    const double s = pathScale();
    const double a[2] = {p1[0] * s, p1[1] * s}, b[2] = {p2[0] * s, p2[1] * s};
    double nx = -(p2[1] - p1[1]), ny = p2[0] - p1[0];
    const double len = std::hypot(nx, ny);
    if (len > 0.0) {
        nx /= len;
        ny /= len;
    } else {
        // A segment of no length has no normal; all four corners then fall on its one point.
        nx = ny = 0.0;
    }
    const double f = width / 2.0 * s;
    nx *= f;
    ny *= f;
    auto r = [](double v) { return saturate(std::trunc(v + 0.5)); };
    // From (10,10) to (20,10) with width 2 in screen units, the corners are (1000,900),
    // (1000,1100), (2000,1100) and (2000,900).
    std::int32_t c[4][2] = {{r(a[0] - nx), r(a[1] - ny)},
                            {r(a[0] + nx), r(a[1] + ny)},
                            {r(b[0] + nx), r(b[1] + ny)},
                            {r(b[0] - nx), r(b[1] - ny)}};
    // Horizontal and vertical segments get exactly square ends, so rounding cannot tilt an end by
    // one unit.
    if (p1[1] == p2[1]) {
        c[1][0] = c[0][0];
        c[2][0] = c[3][0];
    } else if (p1[0] == p2[0]) {
        c[1][1] = c[0][1];
        c[2][1] = c[3][1];
    }
    const std::int32_t path[15] = {fillop::move, c[0][0], c[0][1], fillop::line, c[1][0], c[1][1],
                                   fillop::line, c[2][0], c[2][1], fillop::line, c[3][0], c[3][1],
                                   fillop::line, c[0][0], c[0][1]};
    return SSR_ssr_FillPolygon(15, path);
}

int SSR_ssr_RoundCap(int endFlag, const double p[2], const double h[2]) {
    double R[2], S[2];
    // h points along the line with half the width as its length; R and S lie at right angles to it
    // on both sides of p. Mirroring swaps them.
    if (DISPCTX.vs.mirrored) {
        R[0] = p[0] + h[1]; R[1] = p[1] - h[0];
        S[0] = p[0] - h[1]; S[1] = p[1] + h[0];
    } else {
        R[0] = p[0] - h[1]; R[1] = p[1] + h[0];
        S[0] = p[0] + h[1]; S[1] = p[1] - h[0];
    }
    // The tip of the cap lies ahead of an end point and behind a start point. For p = (5,5), h =
    // (1,0) at the end, the arc runs from (5,6) through (6,5) to (5,4).
    const double T[2] = {endFlag ? p[0] + h[0] : p[0] - h[0], endFlag ? p[1] + h[1] : p[1] - h[1]};
    SmallPath path;
    SSR_ssr_AppendMove(R, &path.n, path.w, 64);
    SSR_ssr_AppendArcOrLine(S, T, &path.n, path.w, 64);
    // Words 1 and 2 are the rounded start, so the closing line meets it exactly.
    path.op(fillop::line, path.w[1], path.w[2]);
    return SSR_ssr_FillPolygon(path.n, path.w);
}

int SSR_ssr_SegmentEndCaps(const double p1[2], const double p2[2], int flags, double width, int capStyle) {
    double ux = p2[0] - p1[0], uy = p2[1] - p1[1];
    const double len = std::hypot(ux, uy);
    if (len > 0.0) {
        ux /= len;
        uy /= len;
    } else {
        ux = uy = 0.0;
    }
    const double h[2] = {width / 2.0 * ux, width / 2.0 * uy};
    if (capStyle == 0) {
        if (flags & 1) SSR_ssr_RoundCap(0, p1, h);
        if (flags & 2) SSR_ssr_RoundCap(1, p2, h);
    } else if (capStyle == 1) {
        // The square cap takes the width cut to an integer, though h keeps the fraction. Cap
        // styles other than 0 and 1 draw nothing, and the result is 1 all the same.
        const int w = static_cast<int>(width);
        if (flags & 1) {
            const double q[2] = {p1[0] - h[0], p1[1] - h[1]};
            SSR_ssr_WideSegment(q, p1, w);
        }
        if (flags & 2) {
            const double q[2] = {p2[0] + h[0], p2[1] + h[1]};
            SSR_ssr_WideSegment(p2, q, w);
        }
    }
    return 1;
}

int SSR_ssr_ArcEndCaps(const double arc[5], int flags, double width, int capStyle) {
    const double cx = arc[0], cy = arc[1], r = arc[2], a0 = arc[3], a1 = arc[4];
    // An arc of more than this sweep is treated as closed and has no ends to cap.
    if (a1 > a0 + 6.2731853071795864) return 0;
    const int w = static_cast<int>(width);
    const int half = w / 2;
    const double S[2] = {cx + r * std::cos(a0), cy - r * std::sin(a0)};
    // y runs downwards here, so the direction of rising angle is (-sin, -cos). The vector serves
    // as h does for a segment: the start cap lies against it, the end cap along it.
    const double hs[2] = {-half * std::sin(a0), -half * std::cos(a0)};
    const double E[2] = {cx + r * std::cos(a1), cy - r * std::sin(a1)};
    const double he[2] = {-half * std::sin(a1), -half * std::cos(a1)};
    if (capStyle == 0) {
        if (flags & 1) SSR_ssr_RoundCap(0, S, hs);
        if (flags & 2) SSR_ssr_RoundCap(1, E, he);
    } else if (capStyle == 1) {
        if (flags & 1) {
            const double q[2] = {S[0] - hs[0], S[1] - hs[1]};
            SSR_ssr_WideSegment(q, S, w);
        }
        if (flags & 2) {
            const double q[2] = {E[0] + he[0], E[1] + he[1]};
            SSR_ssr_WideSegment(E, q, w);
        }
    }
    return 1;
}

void SSR_ssr_WideArc(const double arc[5], int width) {
    const double cx = arc[0], cy = arc[1], r = arc[2], a0 = arc[3], a1 = arc[4];
    const int half = width / 2;
    const double Ro = r + half, Ri = r - half;
    // Sweeps less than about 0.001 short of a full turn count as full circles.
    const bool partial = a1 < a0 + 6.282185307179586;
    auto P = [&](double a, double rho, double out[2]) {
        out[0] = cx + rho * std::cos(a);
        out[1] = cy - rho * std::sin(a);
    };
    SmallPath path;
    double p[2], m[2];
    P(a0, Ro, p);
    SSR_ssr_AppendMove(p, &path.n, path.w, 64);
    if (partial) {
        P(a1, Ro, p);
        P(a0 + (a1 - a0) / 2, Ro, m);
        SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
    } else {
        // A full circle goes in as two halves, because an arc whose end equals its start gives K =
        // 0 in fillScreen and would be taken as a line.
        P(a0 + kPi, Ro, p);
        P(a0 + kPi / 2, Ro, m);
        SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
        P(a1, Ro, p);
        P(a0 + 3 * kPi / 2, Ro, m);
        SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
    }
    const double s = pathScale();
    auto direct = [&](const double q[2]) {
        // These points are truncated without the added 0.5: 12.347 gives 1234 here, 1235 through
        // SSR_fill_Word.
        path.op(fillop::line, saturate(std::trunc(q[0] * s)), saturate(std::trunc(q[1] * s)));
    };
    const std::int32_t fx = path.w[1], fy = path.w[2];
    if (Ri > 0.001) {
        if (!partial) {
            // The inner circle is a second loop, and the even-odd rule turns it into the hole of
            // the ring.
            P(a0 + kPi, Ri, p);
            SSR_ssr_AppendMove(p, &path.n, path.w, 64);
            P(a0, Ri, p);
            P(a0 + kPi / 2, Ri, m);
            SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
            P(a0 + kPi, Ri, p);
            P(a0 + 3 * kPi / 2, Ri, m);
            SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
        } else {
            // A partial ring is one loop: outer arc, line inwards at a1, inner arc back to a0,
            // line to the remembered start.
            P(a1, Ri, p);
            direct(p);
            P(a0, Ri, p);
            P(a0 + (a1 - a0) / 2, Ri, m);
            SSR_ssr_AppendArcOrLine(p, m, &path.n, path.w, 64);
            path.op(fillop::line, fx, fy);
        }
    } else if (partial) {
        // Without an inner radius a partial arc becomes a sector through the centre; a full circle
        // needs nothing beyond its outer loop.
        const double c[2] = {cx, cy};
        direct(c);
        path.op(fillop::line, fx, fy);
    }
    SSR_ssr_FillPolygon(path.n, path.w);
}
