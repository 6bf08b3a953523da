// dispsvc/ifill.cpp — instance and shape area fill.
#include "dispsvc/ifill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "dispsvc/circle.h"
#include "dispsvc/conic.h"
#include "dispsvc/draw.h"
#include "dispsvc/fill.h"
#include "dispsvc/lgeom.h"
#include "dispsvc/lsr.h"
#include "dispsvc/scnt.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/view.h"
#include "platform/kv410geo.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Fills an instance, composite or simple shape with parallel lines, or in one plot case with a
// filled path. The drawing routine bounds the element's contents, spreads lines over that box, and
// has the clip routine walk the views to collect crossings, which are sorted and joined in pairs
// into drawn pieces. Geometry is worked in the filled element's own coordinates: a line is carried
// into a nested level, and its crossings are carried back. The tolerances in the shared UNITS
// block are changed on the way, so each change is paired with a restore.
constexpr double kIdentity[5] = {0, 0, 1, 0, 1};

// The handle, header and data length in 32-bit words, read once by header(). The code below
// dispatches on header[0], the type, and header[1], the subtype. The data itself is fetched on
// demand by reals() and word(), which need the length for their bounds.
struct Element {
    std::int32_t h[2];
    std::int32_t header[20];
    int length;
};

bool header(const std::int32_t h[2], Element& e) {
    e.h[0] = h[0];
    e.h[1] = h[1];
    return C_mgqry_rtrvhd(h, e.header, &e.length) == 0;
}

// Reads count reals starting at word offset; a real takes two words, so ten reals at offset 2 need
// a length of at least 22. The result is either complete or empty, so callers test the size before
// they index.
std::vector<double> reals(const std::int32_t h[2], int length, int count, int offset = 0) {
    std::vector<double> r;
    if (count <= 0 || offset + 2 * count > length) return r;
    r.resize(static_cast<std::size_t>(count));
    if (C_mgqry_retrve(h, count, offset, r.data()) != 0) r.clear();
    return r;
}

// Gives 0 for a word past the end, so a short element reads as one whose flag is not set or whose
// index is 0. Word 10 is the first after five leading reals.
std::int32_t word(const std::int32_t h[2], int length, int at) {
    std::int32_t w = 0;
    if (at < length) C_mgqry_retrve_l(h, 1, at, &w);
    return w;
}

bool isShape(const Element& e) { return e.header[0] == 2002 && e.header[1] >= 4 && e.header[1] <= 6; }
bool isNested(const Element& e) {
    return e.header[0] == 2001 || e.header[0] == 2003 || (e.header[0] == 2002 && (e.header[1] == 0 || e.header[1] == 1));
}

// The view an instance or composite instance draws: 0 when it has none.
int viewOf(const Element& e) {
    if (e.header[0] == 2001) return word(e.h, e.length, 11);
    if (e.header[0] == 2003) return C_meqry_getpahdr(e.h);
    std::int32_t table[2];
    const int index = word(e.h, e.length, 11);
    std::int32_t entry[4] = {0, 0, 0, 0};
    // The index counts from 1 and a table entry takes four words: index 3 needs a table of at
    // least 12 words and is read at word 8. An index of 0, which word() gives for a short element,
    // ends here with no view.
    if (C_meqry_getmdlh(3004, table) != 0 || index < 1 || C_mgqry_getdleng(table) < 4 * index ||
        C_mgqry_retrve_l(table, 4, 4 * (index - 1), entry) != 0)
        return 0;
    return entry[0];
}

// The axis system of a nested instance inside the level's own.
void compose(const double outer[5], const double t[5], double out[5]) {
    // An axis system is origin x, y, cosine, sine and scale. The inner origin is turned and scaled
    // by the outer system before it is added. With outer {10, 0, 0, 1, 2} and inner {3, 0, 1, 0,
    // 1} the result is {10, 6, 0, 1, 2}.
    const double c = outer[2], s = outer[3], k = outer[4];
    out[0] = outer[0] + k * (t[0] * c - t[1] * s);
    out[1] = outer[1] + k * (t[0] * s + t[1] * c);
    out[2] = c * t[2] - s * t[3];
    out[3] = s * t[2] + c * t[3];
    out[4] = k * t[4];
}

// Views open in the walk (each entered once).
struct Walk {
    // Holds the views on the current path only, as a view is popped when its walk ends. Two
    // sibling instances of one view are therefore both walked, while a view that contains itself
    // is not entered again.
    std::vector<std::int32_t> open;
    int maxLevels;
    int composite1 = 0;   // levels of composites of subtype 1 open (their lines cross at 1e-6)
};

constexpr int kLevelScaledView = 3099;   // a view whose level scales the tolerance

// Calls visit for the elements of a view that are not nested views, with the axis system they lie
// in, and recurses into those that are. It leaves the walked view active and the tolerance as it
// was on entry. The visitor cannot stop the walk.
template <typename F>
void walkView(const std::int32_t view[2], const double axis[5], Walk& w, F&& visit) {
    std::vector<std::array<std::int32_t, 2>> members;
    // The tolerance of a level-scaled view grows with the level's scale.
    BlockUNITS& units = KV_u02_Blocks().UNITS;
    const double tolerance = units.tolerance;
    Element viewElement;
    if (header(view, viewElement) && viewElement.header[0] == kLevelScaledView && std::isfinite(axis[4]) &&
        axis[4] != 0.0)
        units.tolerance *= axis[4];
    // The member list is completed before anything is visited, because a nested walk activates
    // another view and would come in the middle of this enumeration.
    C_mgoper_activd(1, view);
    std::int32_t prev[2] = {0, 0}, next[2];
    for (int guard = 0; guard < 1000000; ++guard) {
        C_mgqry_nexte(prev, next);
        // A zero handle ends the list. So does one that does not advance past the previous one,
        // which keeps a list that turns back from being collected again and again.
        if (next[1] == 0 || (next[0] == prev[0] && next[1] <= prev[1])) break;
        members.push_back({next[0], next[1]});
        prev[0] = next[0];
        prev[1] = next[1];
    }
    w.open.push_back(view[1]);
    for (const auto& m : members) {
        Element e;
        if (!header(m.data(), e)) continue;
        if (isNested(e)) {
            const int v = viewOf(e);
            // The open list already holds the current view, so a limit of 0 draws the top view
            // alone and a limit of 2 allows two nested levels below it. An element refused here is
            // skipped and its siblings go on.
            if (v == 0 || static_cast<int>(w.open.size()) > w.maxLevels ||
                std::find(w.open.begin(), w.open.end(), v) != w.open.end())
                continue;
            double t[5] = {0, 0, 1, 0, 1};
            // An element of type 2003 has no placement of its own and keeps the identity, so its
            // view is drawn in the axis system of the level that holds it. For the others a scale
            // of 0 is refused, as it would flatten the contents to a point.
            if (e.header[0] != 2003) {
                const std::vector<double> r = reals(e.h, e.length, 5);
                if (r.size() != 5 || r[4] == 0.0) continue;
                std::copy(r.begin(), r.end(), t);
            }
            double inner[5];
            compose(axis, t, inner);
            const std::int32_t nv[2] = {e.h[0], v};
            const bool c1 = e.header[0] == 2002 && e.header[1] == 1;
            // A counter rather than a flag: contents stay marked while any enclosing composite of
            // subtype 1 is open, and leaving an inner one does not clear the mark of an outer one.
            w.composite1 += c1 ? 1 : 0;
            walkView(nv, inner, w, visit);
            w.composite1 -= c1 ? 1 : 0;
            continue;
        }
        visit(e, axis);
    }
    w.open.pop_back();
    units.tolerance = tolerance;
    C_mgoper_activd(1, view);
}

// A point carried from a level's axis system into the filled element's.
void carryBack(const double axis[5], bool moved, double p[2]) {
    if (moved) C_geom_dtabc(axis, kIdentity, p);
}

// Appends a crossing: false when the list is full.
bool addCrossing(std::vector<double>& out, const double axis[5], bool moved, double x, double y) {
    // The list holds x and y alternately, so half its size is the number of points. The limit is
    // tested before the insertion, which means a refused point leaves the list as it was.
    if (static_cast<int>(out.size()) / 2 >= kInstanceCrossings) return false;
    double p[2] = {x, y};
    carryBack(axis, moved, p);
    out.insert(out.end(), {p[0], p[1]});
    return true;
}

// The crossings of the hatch line (filled element's coordinates) with one
// element of a level; -1 when the list would overflow.
int crossShape(const double line[5], const Element& e, const double axis[5], std::vector<double>& out);

int crossElement(const double line[5], const Element& e, const double axis[5], bool inComposite1,
                 std::vector<double>& out) {
    double l[5];
    std::copy(line, line + 5, l);
    const bool moved = !std::equal(axis, axis + 5, kIdentity);
    // The line is carried into the level rather than the element out of it, so that the
    // intersection routines can use the stored data unchanged. At the identity both transfers are
    // skipped.
    if (moved) SSR_ssr_TransferLine(kIdentity, axis, l);
    double pts[2 * 16];
    int n = 0;
    const int type = e.header[0], sub = e.header[1];
    if (type == 2 && sub == 0) {
        const std::vector<double> r = reals(e.h, e.length, 5);
        if (r.size() == 5) {
            // Inside a composite of subtype 1 lines meet at a finer tolerance.
            BlockUNITS& u = KV_u02_Blocks().UNITS;
            const double fourth = u.fourth;
            // The finer value lives in the shared block only for this one call and is put back
            // whatever the status, since later elements read the same field.
            if (inComposite1) u.fourth = 1e-6;
            if (C_intsc_lnxln2(l, r.data(), pts) == 0) n = 1;
            u.fourth = fourth;
        }
    } else if (type == 3 && sub == 0) {
        const std::vector<double> r = reals(e.h, e.length, 5);
        if (r.size() == 5) {
            // Both points of a tangent are its touching point: it counts twice.
            const int st = C_intsc_lnxcr3(l, r.data(), pts, pts + 2);
            if (st == 0) n = 2;
            else if (st == -1) n = 1;
            else if (st == -2) {
                // Status -2 leaves the usable point in the second slot. It is moved to the first
                // because the common loop at the end reads from the start of pts. Status -1 needs
                // no move.
                pts[0] = pts[2];
                pts[1] = pts[3];
                n = 1;
            }
        }
    } else if (type == 15) {
        // Ten points a call while the store reports more; a conic adds
        // crossings only while the list holds fewer than the conic limit.
        for (int more = 0; more < 100; ++more) {
            // The limit is tested between calls only, so a batch that began below it is still
            // added whole, up to ten points.
            if (static_cast<int>(out.size()) / 2 >= kConicCrossingLimit) break;
            int got = 0;
            const int st = C_intsc_lnxrp3(l, e.h, more, pts, &got);
            got = std::clamp(got, 0, 10);
            for (int i = 0; i < got; ++i)
                if (!addCrossing(out, axis, moved, pts[2 * i], pts[2 * i + 1])) return -1;
            if (st == 0 || got == 0) break;
        }
        return 0;
    } else if (type == 2002 && sub >= 4 && sub <= 6) {
        // Passes the original line, not l: crossShape does its own transfer into the level, and
        // handing over l would transfer it twice.
        return crossShape(line, e, axis, out);
    } else if (type == 21) {
        std::vector<double> list;
        int count = 0;
        std::vector<double> points;
        std::vector<std::int32_t> data(static_cast<std::size_t>(std::max(e.length, 0)));
        if (!data.empty() && C_mgqry_retrve_l(e.h, e.length, 0, data.data()) == 0 &&
            SSR_circle_ReadType21(data.data(), e.length, count, points) && count >= 2) {
            // The polygon routine takes one flat list with the point count first and then the x, y
            // pairs. The result array has room for count + 1 points.
            list.push_back(count);
            list.insert(list.end(), points.begin(), points.begin() + 2 * count);
            std::vector<double> x(2 * static_cast<std::size_t>(count) + 2);
            const int k = SSR_ssr_PolygonCrossings(l, list.data(), static_cast<int>(list.size()), x.data());
            for (int i = 0; i < k; ++i)
                if (!addCrossing(out, axis, moved, x[2 * static_cast<std::size_t>(i)],
                                 x[2 * static_cast<std::size_t>(i) + 1]))
                    return -1;
        }
        return 0;
    }
    for (int i = 0; i < n; ++i)
        if (!addCrossing(out, axis, moved, pts[2 * i], pts[2 * i + 1])) return -1;
    return 0;
}

// A shape crossed by itself (in the axis system of the level it lies in).
int crossShape(const double line[5], const Element& e, const double axis[5], std::vector<double>& out) {
    double l[5];
    std::copy(line, line + 5, l);
    const bool moved = !std::equal(axis, axis + 5, kIdentity);
    if (moved) SSR_ssr_TransferLine(kIdentity, axis, l);
    line = l;
    double pts[2 * 8];
    int n = 0;
    if (e.header[1] == 4) {
        const std::vector<double> t = reals(e.h, e.length, 5);
        if (t.size() == 5) n = SSR_ssr_TriangleCrossings(line, t.data(), word(e.h, e.length, 10) ? 1 : 0, pts);
    } else if (e.header[1] == 5) {
        const std::vector<double> c = reals(e.h, e.length, 5);
        if (c.size() == 5 && C_intsc_lnxcr2(line, c.data(), pts, pts + 2) == 0) n = 2;
    } else {
        const std::vector<double> v = reals(e.h, e.length, 10, 2);
        if (v.size() == 10) {
            // The outline is closed by repeating its first corner, so five corners become six
            // points: 1 count + 12 coordinates = 13 reals. Without the repeat the side from the
            // last corner to the first would not be in the list.
            double poly[13] = {6};
            std::copy(v.begin(), v.end(), poly + 1);
            poly[11] = v[0];
            poly[12] = v[1];
            n = SSR_ssr_PolygonCrossings(line, poly, 13, pts);
        }
    }
    for (int i = 0; i < n; ++i)
        if (!addCrossing(out, axis, moved, pts[2 * i], pts[2 * i + 1])) return -1;
    return 0;
}

// The corners that bound a shape (2002 subtypes 4 triangle, 5 circle, 6
// pentagon) in its own coordinates, handed to take (x, y).
template <typename Take>
void shapeCorners(const Element& e, Take&& take) {
    const std::vector<double> r = reals(e.h, e.length, e.header[1] == 6 ? 10 : 5, e.header[1] == 6 ? 2 : 0);
    if (e.header[1] == 5 && r.size() == 5) {
        take(r[0] - r[2], r[1] - r[2]);
        take(r[0] + r[2], r[1] + r[2]);
    } else if (e.header[1] == 4 && r.size() == 5) {
        // The corner is taken on both sides of the base, so the flag in word 10 need not be read.
        // A base from (0, 0) to (10, 0) gives (5, 8.66) and (5, -8.66). The box may be too large
        // on one side, where the lines simply find no crossings.
        const double h = r[4] * 0.866;
        take(r[0], r[1]);
        take(r[0] + r[4] * r[2], r[1] + r[4] * r[3]);
        take(r[0] + 0.5 * r[4] * r[2] - h * r[3], r[1] + 0.5 * r[4] * r[3] + h * r[2]);
        take(r[0] + 0.5 * r[4] * r[2] + h * r[3], r[1] + 0.5 * r[4] * r[3] - h * r[2]);
    } else if (e.header[1] == 6) {
        for (std::size_t i = 0; i + 1 < r.size(); i += 2) take(r[i], r[i + 1]);
    }
}

// Points along a conic (type 15) that bound it: a point list's points, or
// every segment of its chain followed in steps (an offset curve moved by its
// offset). The whole chain is taken whatever its header cuts off: the box
// only bounds where hatch lines are tried.
template <typename Take>
void conicPoints(const Element& e, Take&& take) {
    constexpr int kSteps = 24;
    std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(e.length, 0)));
    if (words.empty() || C_mgqry_retrve_l(e.h, e.length, 0, words.data()) != 0) return;
    ConicData c;
    if (!SSR_conic_Read(e.h[0], e.header[1], words.data(), e.length, c)) return;
    if (e.header[1] == conicsub::points) {
        for (std::size_t i = 0; i + 1 < c.list.size(); i += 2) take(c.list[i], c.list[i + 1]);
        return;
    }
    const double delta = e.header[1] == conicsub::offset ? -c.head[4] : 0.0;
    if (!std::isfinite(delta)) return;
    const bool cubic = e.header[1] == conicsub::cubicChain ||
                       (e.header[1] == conicsub::offset && c.baseKind == conicsub::cubicChain);
    // The step from record to record and the part copied from one have separate lengths. The loop
    // condition tests only the copied part, so a last record that is complete up to there is still
    // used.
    for (std::size_t at = 0; at + kCurveSegmentReals <= c.list.size(); at += kConicRecordReals) {
        double seg[kCurveSegmentReals], coef[12];
        std::copy(c.list.begin() + static_cast<std::ptrdiff_t>(at),
                  c.list.begin() + static_cast<std::ptrdiff_t>(at + kCurveSegmentReals), seg);
        // Clearing these two reals before the coefficients are computed makes the segment count as
        // non-rational, so the cubic evaluation is chosen below. A segment is evaluated at 25
        // parameters, both ends included.
        if (cubic) seg[4] = seg[5] = 0.0;
        SSR_ssr_SegmentCoefficients(seg, coef);
        const bool rational = seg[4] != 0.0 && seg[5] != 0.0;
        for (int i = 0; i <= kSteps; ++i) {
            double p[2];
            if (rational) SSR_ssr_EvalRationalSegment(static_cast<double>(i) / kSteps, coef, delta, p);
            else SSR_ssr_EvalCubicSegment(static_cast<double>(i) / kSteps, coef, delta, p);
            if (std::isfinite(p[0]) && std::isfinite(p[1])) take(p[0], p[1]);
        }
    }
}

// The box of what an element holds, in its own coordinates: every element
// of its view and of the views nested in it, whatever its kind (points,
// lines, circles and arcs, conics, polylines and shapes).
bool contentsBox(const Element& top, double box[4]) {
    // The box starts inside out, so the first finite point sets all four sides. If no point is
    // taken it stays that way, and the closing comparison reports an empty box.
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    };
    if (isShape(top)) {
        shapeCorners(top, take);
        return box[0] <= box[2];
    }
    const int v = viewOf(top);
    if (v == 0) return false;
    Walk w{{}, std::max(KV_u02_Blocks().KVPF3.nestingWord, 0)};
    const std::int32_t view[2] = {top.h[0], v};
    walkView(view, kIdentity, w, [&](const Element& e, const double* axis) {
        auto carried = [&](double x, double y) {
            double p[2] = {x, y};
            C_geom_dtabc(axis, kIdentity, p);
            take(p[0], p[1]);
        };
        const int type = e.header[0];
        if (type == 2) {
            const std::vector<double> r = reals(e.h, e.length, 5);
            // A line is a, b, c, t0, t1, and its point at t is (c*a + t*b, c*b - t*a). With a = 0,
            // b = 1, c = 2 the point at t = 3 is (3, 2).
            if (r.size() == 5)
                for (const double t : {r[3], r[4]}) carried(r[2] * r[0] + t * r[1], r[2] * r[1] - t * r[0]);
        } else if (type == 3) {
            const std::vector<double> r = reals(e.h, e.length, 5);
            if (r.size() == 5) {
                // An arc is bounded by its whole circle, whatever its angles. The four corners of
                // the square are carried because a rotated level turns the square.
                carried(r[0] - r[2], r[1] - r[2]);
                carried(r[0] + r[2], r[1] + r[2]);
                carried(r[0] - r[2], r[1] + r[2]);
                carried(r[0] + r[2], r[1] - r[2]);
            }
        } else if (type == 1) {
            const std::vector<double> p = reals(e.h, e.length, 2);
            if (p.size() == 2) carried(p[0], p[1]);
        } else if (type == 15) {
            conicPoints(e, carried);
        } else if (type == 21) {
            std::vector<std::int32_t> data(static_cast<std::size_t>(std::max(e.length, 0)));
            std::vector<double> points;
            int count = 0;
            if (!data.empty() && C_mgqry_retrve_l(e.h, e.length, 0, data.data()) == 0 &&
                SSR_circle_ReadType21(data.data(), e.length, count, points))
                for (int i = 0; i < count; ++i)
                    carried(points[2 * static_cast<std::size_t>(i)], points[2 * static_cast<std::size_t>(i) + 1]);
        } else if (isShape(e)) {
            shapeCorners(e, carried);
        }
    });
    return box[0] <= box[2] && std::isfinite(box[0]) && std::isfinite(box[2]);
}

// Everything the fill changes, put back when it ends.
struct Restore {
    // Filled with the current values before the first change and written back by the destructor,
    // so the many early returns of the drawing routine need no clean-up of their own. The last
    // call in the destructor is the counterpart of the one made with 1 after construction.
    double width;
    int type, term0, term1;
    double units[5];
    ~Restore() {
        DISPCTX.lineWidth = width;
        DISPCTX.lineType = type;
        DISPCTX.terminator[0] = term0;
        DISPCTX.terminator[1] = term1;
        BlockUNITS& u = KV_u02_Blocks().UNITS;
        u.upi = units[0];
        u.tolerance = units[1];
        u.third = units[2];
        u.fourth = units[3];
        u.fifth = units[4];
        C_mgoper_rsttrv(2);
    }
};

// The plot tolerance at a window scale: the fifth real of UNITS, or a
// hundred times its second when that is 0.
double plotTolerance(double windowScale) {
    const BlockUNITS& u = KV_u02_Blocks().UNITS;
    return windowScale * (u.fifth != 0.0 ? u.fifth : u.tolerance * 100);
}

// The smallest gap allowed between neighbouring crossings once they are sorted. Unlike
// plotTolerance it does not depend on the window.
double pairTolerance() {
    const BlockUNITS& u = KV_u02_Blocks().UNITS;
    return u.fifth != 0.0 ? u.fifth : u.tolerance * u.upi / 25.4;
}

}  // namespace

// Sorts the points in place by y when key is 2 and by x otherwise, moving both coordinates
// together. It returns -1 for fewer than two points or when two neighbours lie closer than the
// tolerance, as at a corner touched twice, where pairing would be unreliable. The points are
// already reordered in that second case.
int SSR_ssr_SortCrossings(int descending, double* x, int* count, int key) {
    const int n = *count;
    if (n < 2) return -1;
    const int k = key == 2 ? 1 : 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const bool swap = descending ? x[2 * j + k] > x[2 * i + k] : x[2 * j + k] < x[2 * i + k];
            if (swap) {
                std::swap(x[2 * i], x[2 * j]);
                std::swap(x[2 * i + 1], x[2 * j + 1]);
            }
        }
    const double tol = pairTolerance();
    for (int i = 0; i + 1 < n; ++i)
        if (std::fabs(x[2 * i + 2 + k] - x[2 * i + k]) < tol) return -1;
    return 0;
}

// Adds to the crossings already counted in *count, so a caller that wants a fresh list must pass
// 0. Returns 0 when the list holds at least one point, 1 when there is nothing to cross and 3 on
// overflow. The caller's array is written only after a completed walk; on overflow it and *count
// stay as they were. It must have room for kInstanceCrossings points.
int SSR_ssr_ClipInstanceGeometry(const double line[5], const std::int32_t h[2], double* crossings, int* count) {
    Element top;
    if (!header(h, top)) return 1;
    std::vector<double> out(crossings, crossings + 2 * static_cast<std::size_t>(std::max(*count, 0)));
    if (isShape(top)) {
        if (crossShape(line, top, kIdentity, out) != 0) return 3;
    } else {
        if (top.header[0] == 2002 && top.header[1] != 0 && top.header[1] != 1) return 1;
        if (top.header[0] != 2001 && top.header[0] != 2002) return 1;
        const int v = viewOf(top);
        if (v == 0) return 1;
        BlockUNITS& u = KV_u02_Blocks().UNITS;
        const double savedTolerance = u.tolerance;
        if (top.header[0] == 2002) {
            const std::vector<double> t = reals(top.h, top.length, 5);
            // Crossings are computed in the composite's own coordinates, so the tolerance is
            // divided by its scale: at scale 2 it is halved. The saved value is put back after the
            // walk.
            if (t.size() == 5 && t[4] != 0.0) u.tolerance /= t[4];
        }
        Walk w{{}, std::max(KV_u02_Blocks().KVPF3.nestingWord, 0)};
        // The walk starts inside the top element and never meets it as a member, so its own
        // subtype has to be counted here.
        w.composite1 = top.header[0] == 2002 && top.header[1] == 1 ? 1 : 0;
        const std::int32_t view[2] = {h[0], v};
        bool overflow = false;
        walkView(view, kIdentity, w, [&](const Element& e, const double* axis) {
            // After an overflow the remaining visits do nothing. The walk still runs to its end,
            // so its levels restore the tolerance and the open list.
            if (overflow) return;
            if (crossElement(line, e, axis, w.composite1 > 0, out) != 0) overflow = true;
        });
        u.tolerance = savedTolerance;
        if (overflow || static_cast<int>(out.size()) / 2 > kInstanceCrossings) return 3;
    }
    if (static_cast<int>(out.size()) / 2 > kInstanceCrossings) return 3;
    *count = static_cast<int>(out.size()) / 2;
    std::copy(out.begin(), out.end(), crossings);
    return *count > 0 ? 0 : 1;
}

// Writes the outline as device words, an operation followed by its points, and returns the status
// of the polygon fill. Here the triangle's flag does matter: for a base from (0, 0) to (10, 0) the
// third corner is (5, 8.66), or (5, -8.66) when word 10 is set.
int SSR_ssr_PlotComposite(const std::int32_t h[2]) {
    if (!KV_u02_Blocks().MDFIL.fillRecord) return 0;
    Element e;
    if (!header(h, e)) return 0;
    std::vector<std::int32_t> path;
    auto point = [&](std::int32_t op, double x, double y) {
        double X = 0, Y = 0;
        SSR_sval_ToDevice(x, y, X, Y);
        path.insert(path.end(), {op, SSR_fill_Word(X), SSR_fill_Word(Y)});
    };
    if (e.header[1] == 4) {
        const std::vector<double> t = reals(e.h, e.length, 5);
        if (t.size() != 5) return 0;
        const double hh = t[4] * 0.866 * (word(e.h, e.length, 10) ? -1 : 1);
        point(fillop::move, t[0], t[1]);
        point(fillop::line, t[0] + t[4] * t[2], t[1] + t[4] * t[3]);
        point(fillop::line, t[0] + t[4] * t[2] / 2 - hh * t[3], t[1] + t[4] * t[3] / 2 + hh * t[2]);
        point(fillop::line, t[0], t[1]);
    } else if (e.header[1] == 5) {
        const std::vector<double> c = reals(e.h, e.length, 3);
        if (c.size() != 3) return 0;
        point(fillop::move, c[0] + c[2], c[1]);
        std::vector<std::int32_t> arc;
        auto at = [&](double a) {
            double X = 0, Y = 0;
            SSR_sval_ToDevice(c[0] + c[2] * std::cos(a), c[1] + c[2] * std::sin(a), X, Y);
            return std::array<std::int32_t, 2>{SSR_fill_Word(X), SSR_fill_Word(Y)};
        };
        constexpr double kPi = std::numbers::pi;
        const auto a1 = at(kPi / 2), a2 = at(kPi), a3 = at(3 * kPi / 2), a0 = at(0);
        // The circle is two half turns, each given by a middle and an end point. From angle 0 the
        // first passes 90 degrees to 180, the second passes 270 and returns to the start. One arc
        // could not describe the full turn, as its start and end would coincide.
        path.insert(path.end(), {fillop::arc, a1[0], a1[1], a2[0], a2[1], fillop::arc, a3[0], a3[1], a0[0], a0[1]});
    } else {
        const std::vector<double> v = reals(e.h, e.length, 10, 2);
        if (v.size() != 10) return 0;
        for (int i = 0; i < 5; ++i) point(i == 0 ? fillop::move : fillop::line, v[2 * i], v[2 * i + 1]);
    }
    return SSR_ssr_FillPolygon(static_cast<int>(path.size()), path.data());
}

// Returns 1 when something was drawn and 0 otherwise. A hatch space of 0 turns off style 1 as
// well, although that style takes its spacing from fillSpace.
int SSR_ssr_DrawInstanceFill(const std::int32_t h[2], int style, int colour) {
    DisplayContext& c = DISPCTX;
    if (!DISPSET.showFill || DISPSET.hatchSpace == 0.0 || style < 1 || style > 3) return 0;
    Element top;
    if (!header(h, top)) return 0;
    const bool plot = c.outputMode == omode::plot;
    SharedBlocks& b = KV_u02_Blocks();
    if (isShape(top) && plot && b.MDFIL.fillRecord && style == 1) return SSR_ssr_PlotComposite(h) == 0 ? 1 : 0;
    const BlockUNITS& u0 = b.UNITS;
    Restore restore{c.lineWidth, c.lineType, c.terminator[0], c.terminator[1],
                    {u0.upi, u0.tolerance, u0.third, u0.fourth, u0.fifth}};
    c.lineWidth = 0.0;
    c.lineType = kSolidStyle;
    c.terminator[0] = c.terminator[1] = 0;
    C_mgoper_rsttrv(1);
    const std::int32_t classes[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    C_mgoper_sttrvs(classes, 1);
    if (plot) SSR_services().setLineStyle(style == 1 ? b.MDFIL.fillLineStyle : b.MDFIL.hatchLineStyle);
    else if (colour >= 0 && colour <= 130) SSR_lsr_SetColor(colour);
    double rotation = 0.0;
    bool mirrored = false;
    if (!isShape(top)) {
        const std::vector<double> t = reals(top.h, top.length, 5);
        // The comparison is negated so that a scale that is not a number is refused together with
        // one that is too small.
        if (t.size() != 5 || !(t[4] >= 0.00001)) return 0;
        rotation = C_func1_atanx(t[3], t[2]);
        mirrored = word(top.h, top.length, 10) != 0;
        if (top.header[0] == 2002 && top.header[1] == 1) {
            b.UNITS.tolerance /= 25.4;
            b.UNITS.fourth /= 25.4;
        }
    }
    double box[4];
    if (!contentsBox(top, box)) return 0;
    if (mirrored) {
        // Negating y swaps the roles of the two sides, so both are computed before either is
        // stored: 2 to 5 becomes -5 to -2.
        const double y0 = -box[3], y1 = -box[1];
        box[1] = y0;
        box[3] = y1;
    }
    const ViewportState& v = c.vs;
    const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    const double radius = std::hypot(box[2] - box[0], box[3] - box[1]) / 2;
    // Compares two circles, one round the box and one round the window. Nothing is drawn when
    // their centres are further apart than the sum of the radii.
    if (std::hypot(v.window[0] - cx, v.window[1] - cy) > radius + v.halfDiagonal) return 0;
    const double scale = plot ? v.window[3] : (c.instanceDepth > 0 ? v.instanceScale : 1.0);
    double a;
    double spacing;
    int st = style;
    // Mirroring reverses the slant, so the two hatch styles change places to keep the direction
    // they show. Only st changes; the bound information further down still carries the requested
    // style.
    if (SSR_qcnt_Rcssr(11) && !isShape(top) && mirrored && st != 1) st = st == 2 ? 3 : 2;
    if (st == 1) {
        a = DISPSET.hatchAngle;
        spacing = v.upmm * DISPSET.fillSpace * scale;
    } else {
        // The angle is that of the line's normal, not of the line. Style 2 has its normal at 135
        // degrees, so its lines rise at 45; style 3 is the other way round.
        a = st == 2 ? 2.3561944901923453 : 0.7853981633974485;
        spacing = v.upmm * DISPSET.hatchSpace * scale;
    }
    // Takes the element's rotation out of the hatch angle. A style 3 hatch on an element turned by
    // 30 degrees is computed at 45 - 30 = 15, which the rotation brings back to 45.
    if (SSR_qcnt_Rcssr(11) && !isShape(top)) a -= mirrored ? -rotation : rotation;
    // Sets a lower limit on the spacing: with k = 4 a spacing of 0.1 gives 0.4, below 0.8, and is
    // raised to 0.2.
    if (v.k > 0 && v.k * spacing < 0.8) spacing = 0.8 / v.k;
    if (!(spacing > 0.0) || !std::isfinite(spacing)) return 0;
    const double pen = b.UNITS.upi / 25.4 * DISPSET.fillSpace * v.window[3];
    double cs = std::cos(a), sn = std::sin(a);
    // Makes a nearly horizontal line exactly horizontal, with the normal always pointing to
    // positive y. This has to come before the distances below, which are measured along the
    // normal.
    if (std::fabs(cs) < 1e-10) {
        cs = 0.0;
        sn = 1.0;
    }
    // Sorts by the coordinate that changes most along the line. With cs = 1 the line is vertical
    // and its crossings share one x, so sorting by x would fail the gap test on every line.
    const int key = std::fabs(cs) >= std::fabs(sn) ? 2 : 1;
    double dmin = 1e300, dmax = -1e300;
    for (const double x : {box[0], box[2]})
        for (const double y : {box[1], box[3]}) {
            dmin = std::min(dmin, x * cs + y * sn);
            dmax = std::max(dmax, x * cs + y * sn);
        }
    if (dmax < dmin) return 0;
    if (plot) {
        const double lines = (dmax - dmin) / spacing * b.UNITS.upi / 25.4;
        // This return comes before the bound information is opened. From there on the code always
        // reaches the closing call at the end, so the two stay paired.
        if (lines > (style == 1 ? 100000 : 10000)) return 0;
        SSR_services().setBoundInfo(85, 0, '0' + style);
    }
    const double dw = v.window[0] * cs + v.window[1] * sn, hd = v.halfDiagonal;
    const double lo = std::max(dmin, dw - hd), hi = std::min(dmax, dw + hd);
    const double m = (dmin + dmax) / 2 + DISPSET.hatchShift * b.UNITS.upi / 25.4;
    // Line j lies at m + j * spacing, and only those inside both the box and the window are kept.
    // With lo = 0, hi = 10, m = 5 and spacing 3, j runs from -1 to 1, giving lines at 2, 5 and 8.
    const double jlo = std::ceil((lo - m) / spacing), jhi = std::floor((hi - m) / spacing);
    int result = 0;
    if (jhi >= jlo && jhi - jlo < 1e6) {
        std::vector<double> x(2 * kInstanceCrossings + 32);
        bool gaveUp = false;
        int lineNo = 0;
        std::vector<long> order;
        // Lines are drawn from the middle upwards and then from the middle downwards: -1 to 1
        // becomes 0, 1, -1. The bounds also cover a range that lies wholly on one side of 0.
        for (long j = std::max(0L, static_cast<long>(jlo)); j <= static_cast<long>(jhi); ++j) order.push_back(j);
        for (long j = std::min(-1L, static_cast<long>(jhi)); j >= static_cast<long>(jlo); --j) order.push_back(j);
        bool overflow = false;
        for (const long j : order) {
            double d = m + j * spacing;
            // A line gets up to six tries, each moved by a hundredth of the spacing, so it shifts
            // by at most a twentieth. The next line starts again from its own j, so the shifts do
            // not add up.
            for (int attempt = 0; attempt <= 5; ++attempt) {
                const double line[5] = {cs, sn, d, -1e100, 1e100};
                int n = 0;
                const int rc = SSR_ssr_ClipInstanceGeometry(line, h, x.data(), &n);
                if (rc == 3) {
                    overflow = true;
                    break;
                }
                if (rc != 0 || n == 0) break;
                // A closed outline is crossed an even number of times. An odd count means a
                // touched corner or an open outline, and the points cannot be paired into inside
                // pieces.
                const bool odd = n % 2 != 0;
                // The direction alternates with the number of lines drawn, so that successive
                // lines run opposite ways. Lines that were skipped do not count.
                bool unusable = odd || SSR_ssr_SortCrossings(lineNo % 2, x.data(), &n, key) != 0;
                // A plotter pen cannot draw a piece shorter than the plot
                // tolerance: such a line is moved as an unusable one is.
                if (!unusable && plot) {
                    const double tol = plotTolerance(v.window[3]);
                    unusable = std::fabs(x[2] - x[0]) <= tol && std::fabs(x[3] - x[1]) <= tol;
                }
                if (unusable) {
                    // Once a line has failed all six tries, later lines outside plot mode are
                    // dropped at their first failure, which limits the cost of contents that never
                    // pair up. Plot mode keeps trying.
                    if (attempt == 5 || (gaveUp && !plot)) {
                        if (attempt == 5) gaveUp = true;
                        break;
                    }
                    d -= spacing / 100;
                    continue;
                }
                // Even-odd pairing: crossings at 1, 4, 6 and 9 give the pieces 1 to 4 and 6 to 9,
                // and the gap between them stays empty.
                for (int k = 0; k + 1 < n; k += 2) {
                    double p[2] = {x[2 * k], x[2 * k + 1]}, q[2] = {x[2 * k + 2], x[2 * k + 3]};
                    if (plot && b.MDFIL.longFormPolylines == 1) {
                        const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
                        // Both ends are drawn in by half the pen width so that the stroke does not
                        // pass the outline. With a pen of 0.5 a piece from 0 to 10 becomes 0.25 to
                        // 9.75, and one no longer than the pen is left out.
                        const double cut = pen / 2;
                        if (len <= 2 * cut) continue;
                        const double ux = (q[0] - p[0]) / len, uy = (q[1] - p[1]) / len;
                        p[0] += ux * cut; p[1] += uy * cut;
                        q[0] -= ux * cut; q[1] -= uy * cut;
                    }
                    double l3[3];
                    if (C_geom_ptlpt(p, q, l3) != 0) continue;
                    // The two ends become parameters along the line, t = b*x - a*y, the same form
                    // contentsBox turns back into points.
                    double payload[5] = {l3[0], l3[1], l3[2], l3[1] * p[0] - l3[0] * p[1], l3[1] * q[0] - l3[0] * q[1]};
                    if (SSR_ssr_DrawLine(payload) == 1) result = 1;
                }
                ++lineNo;
                break;
            }
            if (overflow) break;
        }
    }
    if (plot) SSR_services().setBoundInfo(85, 1, '0' + style);
    return result;
}
