// display/ext.cpp — element extents.
#include "display/ext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw.h"
#include "display/textx.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/mat.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/vec.h"

namespace {

// Computes the bounding box of a container's elements by walking them and adding the points that
// bound each one. DSP_ext_ElementExtents empties the box and starts DSP_ext_WalkExtents under the
// identity matrix; DSP_ext_AddElementOf then filters each element and picks the adder for its
// type, and the adders end in DSP_ext_AddPoint, which transforms a point and grows the box. Group
// members lead back to DSP_ext_AddElement, and instances start a nested walk with a combined
// matrix, both bounded by the walker's depth. A nested walk redirects CURMODEL and the scan state
// for its duration and puts them back.
constexpr double kLinePlus = 1e5, kLineMinus = -1e5;  // line ends beyond these are unbounded
constexpr double kRefFactor = 0.5;
constexpr double kArcLimit = 1e4;
constexpr double kArcOffset = 0;
constexpr double kArcStep = 1.0 / 8;
constexpr double kRasterUnit = 1;
constexpr int kMaxDepth = 15;
constexpr std::int16_t kShortPayload = kExtShortPayload;  // payloads of lines up to this many words need no buffer

// Reinterprets the bits without converting values, so word i and real i are the same payload entry
// and the adders can use either view with one index.
std::vector<float> realsOf(const std::vector<std::uint32_t>& w) {
    std::vector<float> r(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) std::memcpy(&r[i], &w[i], sizeof(float));
    return r;
}

// Counts 16-bit halves with the low half first: k = 11 is the upper half of word 5. Past the end
// it gives 0, which callers treat as no element, no container or no row.
std::uint16_t half(const std::vector<std::uint32_t>& w, std::size_t k) {
    return k / 2 < w.size() ? static_cast<std::uint16_t>(w[k / 2] >> (16 * (k % 2))) : 0;
}

// A box whose xmax lies below its xmin has not taken in a point yet.
bool empty(const ExtentBox& b) { return b.xmax < b.xmin; }

void addXY(const float* m, double x, double y, ExtentBox& box) {
    const float p[2] = {static_cast<float>(x), static_cast<float>(y)};
    DSP_ext_AddPoint(m, p, box);
}

}  // namespace

void DSP_ext_AddPoint(const float* m, const float* p, ExtentBox& box) {
    float q[2];
    // Under the identity (the walk of a drawing's own elements) the point is
    // its own image: x + 0 and y + 0, as the product gives them (a negative
    // zero comes out positive).
    if (m[0] == 1 && m[5] == 1 && m[1] == 0 && m[4] == 0 && m[8] == 0 && m[9] == 0 && m[12] == 0 && m[13] == 0) {
        q[0] = p[0] + 0.0f;
        q[1] = p[1] + 0.0f;
    } else {
        MS_mat_TransformPoint2(p, m, q);
    }
    // A point that is infinite or not a number is dropped, because it would spoil the box for the
    // elements that follow.
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
    // Four separate tests rather than else branches: the first point added to an empty box has to
    // set both the minimum and the maximum.
    if (q[0] > box.xmax) box.xmax = q[0];
    if (q[1] > box.ymax) box.ymax = q[1];
    if (q[0] < box.xmin) box.xmin = q[0];
    if (q[1] < box.ymin) box.ymin = q[1];
}

// Samples nine points at equal angles from a[3] to a[4], with the centre in a[0] and a[1] and the
// radius in a[2]. From 0 to 2 pi the step is pi / 4, so the samples meet the circle's four axis
// extremes. The negated tests also turn away angles that are not numbers.
void DSP_ext_AddArcPoints(const float* m, const float* a, ExtentBox& box) {
    if (!(std::fabs(a[3]) <= kArcLimit) || !(std::fabs(a[4]) <= kArcLimit)) return;
    const double d = ((a[4] + kArcOffset) - (a[3] + kArcOffset)) * kArcStep;
    for (int k = 0; k <= 8; ++k) {
        const double t = a[3] + k * d;
        addXY(m, a[0] + a[2] * std::cos(t), a[1] + a[2] * std::sin(t), box);
    }
}

void DSP_ext_AddLine(const float* m, const std::vector<float>& p, ExtentBox& box) {
    DSP_ext_AddLine(m, p.data(), p.size(), box);
}

// The line is stored as a normal (nx, ny), a distance c and two end parameters; the point at t is
// c times the normal plus t times (ny, -nx). With normal (0, 1), c = 3 and t = 2 that is (2, 3).
// Fewer than five reals add nothing.
void DSP_ext_AddLine(const float* m, const float* p, std::size_t n, ExtentBox& box) {
    if (n < 5) return;
    const double nx = p[0], ny = p[1], c = p[2], t0 = p[3], t1 = p[4];
    const double s = DrawingScale > 0 ? DrawingScale : 1;
    bool any = false;
    auto at = [&](double t) { addXY(m, c * nx + t * ny, c * ny - t * nx, box); };
    // The limits grow with the drawing scale: at scale 2 an end counts as bounded only between
    // -200000 and 200000.
    if (t1 > s * kLineMinus && t1 < s * kLinePlus) {
        at(t1);
        any = true;
    }
    if (t0 > s * kLineMinus && t0 < s * kLinePlus) {
        at(t0);
        any = true;
    }
    // A line unbounded both ways adds a single point, the one nearest the centre of the box so
    // far, or nearest the origin while the box is empty. With normal (0, 1), c = 3 and centre (4,
    // 1), k is 2 and the point is (4, 3). The result therefore depends on the elements added
    // before.
    if (!any && std::isfinite(c)) {
        double rx = 0, ry = 0;
        if (!empty(box)) {
            rx = (box.xmin + box.xmax) * kRefFactor;
            ry = (box.ymin + box.ymax) * kRefFactor;
        }
        const double k = c - (rx * nx + ry * ny);
        addXY(m, rx + k * nx, ry + k * ny, box);
    }
}

void DSP_ext_AddMembers(ExtentWalker& w, const float* m, const ElementHandle& h, const std::vector<std::uint32_t>& p,
                        ExtentBox& box) {
    // The depth limit also ends the recursion when groups contain each other.
    if (p.empty() || w.depth >= kMaxDepth) return;
    // The member count is bounded by the payload it is stored in.
    const std::size_t n = std::min<std::size_t>(half(p, 0), p.size() * 2 - 1);
    ++w.depth;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::uint16_t e = half(p, i);
        // A member goes through the full element path, so the visibility filter applies to it
        // separately from its owner.
        if (e != 0 && e != h.number) DSP_ext_AddElement(w, m, {h.model, e}, box);
    }
    --w.depth;
}

void DSP_ext_AddInstance(ExtentWalker& w, const float* m, const float* placement, std::uint16_t container,
                         ExtentBox& box) {
    if (container == 0 || w.depth >= kMaxDepth) return;
    float pm[16], mm[16];
    MS_mat_FromPlacement(placement, pm);
    // The placement is combined with the caller's matrix, so instances within instances accumulate
    // their placements.
    MS_mat_Multiply(pm, m, mm);
    // The walk reads its container from CURMODEL and the scan state, so both are saved here and
    // restored after it. A return added in between would leave the caller's walk in the wrong
    // container.
    const std::uint16_t savedC = CURMODEL.header.container, savedS = CURMODEL.header.subContainer;
    std::uint16_t classes[8], flag = 0, pos = 1;
    MS_scan_GetState(classes, flag, pos);
    CURMODEL.header.container = 0;
    CURMODEL.header.subContainer = container;
    const std::uint16_t own[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    MS_scan_PutState(own, 0, 1);
    // The copy keeps the caller's filters but drops its iterator, so the nested walk uses the
    // default one. As the depth is raised in the copy only, it needs no lowering afterwards.
    ExtentWalker inner = w;
    inner.iterator = nullptr;
    ++inner.depth;
    DSP_ext_WalkExtents(inner, mm, box);
    CURMODEL.header.container = savedC;
    CURMODEL.header.subContainer = savedS;
    MS_scan_PutState(classes, flag, pos);
}

void DSP_ext_AddPointElement(const float* m, const std::vector<float>& p, ExtentBox& box) {
    if (p.size() >= 2) DSP_ext_AddPoint(m, p.data(), box);
}

void DSP_ext_AddArc(const float* m, const std::vector<float>& p, ExtentBox& box) {
    if (p.size() >= 5) DSP_ext_AddArcPoints(m, p.data(), box);
}

void DSP_ext_AddNote(const float* m, const ElementHandle& h, ExtentBox& box) {
    float b[4];
    if (DSP_text_GetExtents(h, b)) {
        const float lo[2] = {b[0], b[1]}, hi[2] = {b[2], b[3]};
        DSP_ext_AddPoint(m, lo, box);
        DSP_ext_AddPoint(m, hi, box);
    }
}

// Subtype 3 takes its points straight from the payload; other subtypes go segment by segment
// through Bezier control points, whose hull encloses the curve, so the box may be somewhat larger
// than the curve itself.
void DSP_ext_AddCurve(const float* m, const ElementHandle& h, int subtype, const std::vector<float>& p,
                      ExtentBox& box) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    if (n <= 0) return;
    if (subtype == 3) {
        // Point i lies at reals 2i + 2 and 2i + 3: segments first..last run
        // through the points first..last + 1.
        for (int i = std::max<int>(first, 1); i <= last + 1 && static_cast<std::size_t>(2 * i + 3) < p.size(); ++i)
            addXY(m, p[2 * i + 2], p[2 * i + 3], box);
        return;
    }
    auto addSeg = [&](int i) {
        float seg[12] = {};
        MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
        float ctrl[12];
        MS_geom_SegmentToBezier(seg, ctrl);
        double c[4][2];
        for (int k = 0; k < 4; ++k) {
            // Control points come with a weight that is divided out; a weight of 0 counts as 1 to
            // avoid dividing by zero.
            const float wgt = ctrl[3 * k + 2] != 0 ? ctrl[3 * k + 2] : 1;
            c[k][0] = ctrl[3 * k] / wgt;
            c[k][1] = ctrl[3 * k + 1] / wgt;
        }
        if (subtype != 2) {
            for (const auto& q : c) addXY(m, q[0], q[1], box);
            return;
        }
        // An offset curve: each leg of the control polygon moved by the
        // offset along its left-hand normal (a leg of no length not moved).
        for (int k = 0; k < 3; ++k) {
            const float leg[2] = {static_cast<float>(c[k + 1][0] - c[k][0]), static_cast<float>(c[k + 1][1] - c[k][1])};
            float u[2] = {0, 0};
            MS_vec_Normalize2Tol(leg, u);
            // For subtype 2 the closure value serves as the offset distance. A leg pointing along
            // (1, 0) with closure 0.5 is moved by (0, 0.5).
            const double nx = -double{u[1]} * closure, ny = double{u[0]} * closure;
            addXY(m, c[k][0] + nx, c[k][1] + ny, box);
            addXY(m, c[k + 1][0] + nx, c[k + 1][1] + ny, box);
        }
    };
    const int a = std::max<int>(first, 1), b = std::min<int>(last, n);
    // A last segment before the first means the piece runs over the curve's start: with n = 8,
    // first = 7 and last = 2 the segments are 7, 8, 1 and 2.
    if (last < first) {
        for (int i = a; i <= n; ++i) addSeg(i);
        for (int i = 1; i <= b; ++i) addSeg(i);
    } else {
        for (int i = a; i <= b; ++i) addSeg(i);
    }
}

void DSP_ext_AddPolyline(const float* m, const std::vector<float>& p, ExtentBox& box) {
    if (p.empty() || !std::isfinite(p[0]) || p[0] < 1) return;
    // The count is stored as a real and capped before the cast, since converting a value too large
    // for the integer type is undefined. It is then held to the pairs present: 7 reals with a
    // count of 10 give 3 points.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::min<double>(p[0], 1e6)),
                                                (p.size() - 1) / 2);
    for (std::size_t k = 1; k <= n; ++k) addXY(m, p[2 * k - 1], p[2 * k], box);
}

void DSP_ext_AddComposite(ExtentWalker& w, const float* m, const ElementHandle& h, int subtype,
                          const std::vector<std::uint32_t>& words, const std::vector<float>& p, ExtentBox& box) {
    switch (subtype) {
    case 5: DSP_ext_AddArc(m, p, box); break;
    case 6: {
        const std::size_t n = std::min<std::size_t>(4, p.size() >= 1 ? (p.size() - 1) / 2 : 0);
        for (std::size_t k = 1; k <= n; ++k) addXY(m, p[2 * k - 1], p[2 * k], box);
        break;
    }
    case 7: DSP_ext_AddLine(m, p, box); break;
    case 2: case 3: case 4: {
        if (p.size() < 5) break;
        float pl[6] = {p[0], p[1], p[2], p[3], p[4], 0};
        if (subtype != 2 && p.size() >= 6) pl[5] = p[5];
        float pm[16], mm[16];
        MS_mat_FromPlacement(pl, pm);
        MS_mat_Multiply(pm, m, mm);
        if (subtype == 2) {
            // The full arc of radius 0.06 encloses the two half arcs inside it.
            static constexpr float kArcs[3][5] = {{0, 0, 0.02f, 0, 3.1416f}, {0, 0, 0.04f, 0, 3.1416f},
                                                  {0, 0, 0.06f, 0, 6.2832f}};
            for (const auto& a : kArcs) DSP_ext_AddArcPoints(mm, a, box);
        } else if (subtype == 3) {
            for (const auto& q : {std::pair{-0.019, 0.0}, {0.019, 0.0}, {0.0, -0.019}, {0.0, 0.019}})
                addXY(mm, q.first, q.second, box);
        } else {
            for (const auto& q : {std::pair{-0.02, -0.0115}, {0.02, -0.0115}, {0.0, 0.023}})
                addXY(mm, q.first, q.second, box);
        }
        break;
    }
    case 0: case 1: {
        if (p.size() < 6) break;
        float pl[6];
        std::memcpy(pl, p.data(), sizeof pl);
        const std::uint16_t row = half(words, 11);
        if (row == 0) break;
        // Row w of the model's container table: words 4w - 4 .. 4w - 1 of
        // the table element that element 1's payload word 2 names.
        std::uint16_t first[3] = {};
        MS_elem_ReadWords({h.model, 1}, 3, 0, first);
        std::int16_t tableLen = 0;
        std::int16_t TA[kAttributeWords] = {};
        const ElementHandle table{h.model, first[2]};
        if (table.number != 0) MS_attr_GetAttributes(table, TA, tableLen);
        const std::vector<std::uint32_t> t =
            table.number != 0 ? DSP_draw_ReadPayload(table, tableLen) : std::vector<std::uint32_t>{};
        // Row w takes 32-bit words 2w - 2 and 2w - 1, so row 3 needs six words. A table that is
        // missing, unreadable or too short leaves only the placement point in the box.
        if (t.size() < 2u * row) {
            addXY(m, p[0], p[1], box);
            break;
        }
        const auto container = static_cast<std::uint16_t>(t[2u * row - 2] & 0xffff);
        const auto count = static_cast<std::int16_t>(t[2u * row - 2] >> 16);
        const auto third = static_cast<std::int16_t>(t[2u * row - 1] & 0xffff);
        // Container 0 adds nothing at all, whereas a negative count or a third value of 0 or less
        // still adds the placement point.
        if (container == 0) break;
        if (count < 0 || third <= 0) {
            addXY(m, p[0], p[1], box);
            break;
        }
        DSP_ext_AddInstance(w, m, pl, container, box);
        break;
    }
    default: break;
    }
}

void DSP_ext_AddRaster(const float* m, const std::vector<std::uint32_t>& words, const std::vector<float>& p,
                       ExtentBox& box) {
    if (p.size() < 10) return;
    const double s = DrawingScale > 0 ? DrawingScale : 1;
    const double rx = p[8], ry = p[9];
    // Stored resolutions of 0 (or not numbers) would divide the corners away.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    std::int32_t hp, wp;
    // Words 6 and 7 hold integers, so they are taken from the raw words; their view as reals would
    // be meaningless.
    std::memcpy(&hp, &words[6], 4);
    std::memcpy(&wp, &words[7], 4);
    // Half the width and height about the centre p[0], p[1]. With wp = 600, rx = 300, scale 1 and
    // p[4] = 0.5, dx is 1.
    const double dx = wp / (rx * kRasterUnit) * s * p[4], dy = hp / (ry * kRasterUnit) * s * p[5];
    addXY(m, p[0] - dx, p[1] - dy, box);
    addXY(m, p[0] + dx, p[1] + dy, box);
}

// Contours start at word 9. The low half of a contour's first word is its length, that word
// included; then come runs, each headed by a count (low half) and a kind (high half): 1 for points
// of two reals, 3 for arcs of five. With length 6 the contour ends before word 15: a header in
// word 10 with two points fills words 11 to 14. An unknown kind ends the contour, as its item size
// is not known.
void DSP_ext_AddAreaFill(const float* m, const std::vector<std::uint32_t>& words, const std::vector<float>& p,
                         ExtentBox& box) {
    const std::size_t contours = half(words, 1);
    std::size_t at = 9;
    for (std::size_t c = 0; c < contours && at < words.size(); ++c) {
        const std::size_t L = words[at] & 0xffff;
        const std::size_t end = std::min(words.size(), at + L);
        std::size_t pos = at + 1;
        while (pos < end) {
            const std::size_t cnt = words[pos] & 0xffff, kind = words[pos] >> 16;
            ++pos;
            const std::size_t size = kind == 1 ? 2 : kind == 3 ? 5 : 0;
            if (size == 0) break;
            for (std::size_t i = 0; i < cnt && pos + size <= end; ++i, pos += size) {
                if (kind == 1) DSP_ext_AddPoint(m, &p[pos], box);
                else DSP_ext_AddArcPoints(m, &p[pos], box);
            }
        }
        // Moves on by at least one word, so a stored length of 0 cannot hold the walk in place.
        at = std::max(end, at + 1);
    }
}

void DSP_ext_AddElement(ExtentWalker& w, const float* m, const ElementHandle& h, ExtentBox& box) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    DSP_ext_AddElementOf(w, m, h, A, len, box);
}

// For callers that already have the attributes. When read is given it must hold at least len
// words; it is used for short lines only, and other elements are read from the store.
void DSP_ext_AddElementOf(ExtentWalker& w, const float* m, const ElementHandle& h, const std::int16_t* A,
                          std::int16_t len, ExtentBox& box, const std::uint32_t* read) {
    const bool visible = A[2] != 0;
    // Visibility 1 takes only visible elements, 0 only invisible ones, and other values take both.
    if (!((!visible && w.visibility != 1) || (visible && w.visibility != 0))) return;
    if (A[0] == 2 && len >= 0 && len <= kShortPayload) {
        // A line's few words are read as the payload is (zeros where the
        // store refuses the range, nothing when the element cannot be read),
        // into a buffer of its own.
        std::uint32_t words[kShortPayload] = {};
        float p[kShortPayload];
        std::size_t n = static_cast<std::size_t>(len);
        if (read) std::memcpy(words, read, n * sizeof words[0]);
        else if (len > 0 && MS_elem_ReadData(h, len, 0, words) != 0) n = 0;
        std::memcpy(p, words, sizeof p);
        DSP_ext_AddLine(m, p, n, box);
        return;
    }
    const std::vector<std::uint32_t> words = DSP_draw_ReadPayload(h, len);
    const std::vector<float> p = realsOf(words);
    switch (A[0]) {
    case 1: case 2000: DSP_ext_AddPointElement(m, p, box); break;
    case 2: DSP_ext_AddLine(m, p, box); break;
    case 1000: DSP_ext_AddNote(m, h, box); break;
    case 3: DSP_ext_AddArc(m, p, box); break;
    case 12: case 15: DSP_ext_AddCurve(m, h, A[1], p, box); break;
    case 21: DSP_ext_AddPolyline(m, p, box); break;
    case 2001: {
        if (p.size() < 6) break;
        float pl[6];
        std::memcpy(pl, p.data(), sizeof pl);
        // Type 2001 names its container directly in half 11, while a 2002 of subtype 0 or 1 holds
        // a table row there and goes through the container table.
        DSP_ext_AddInstance(w, m, pl, half(words, 11), box);
        break;
    }
    case 2002: DSP_ext_AddComposite(w, m, h, A[1], words, p, box); break;
    case 2005: DSP_ext_AddRaster(m, words, p, box); break;
    case 2110: DSP_ext_AddAreaFill(m, words, p, box); break;
    case 3012: case 3018:
        if (w.noItems != 1) DSP_ext_AddMembers(w, m, h, words, box);
        break;
    case 3015: case 3016: case 3019: case 3020: case 3021:
        if (w.noDimensions != 1) DSP_ext_AddMembers(w, m, h, words, box);
        break;
    default: break;
    }
}

// Asking the iterator for the successor of element number 0 yields the first element. The walk
// ends at number 0 or on returning to the first element; the step limit ends a chain that loops
// back to some later element.
void DSP_ext_WalkExtents(ExtentWalker& w, const float* m, ExtentBox& box) {
    ElementIterator it = w.iterator ? w.iterator : MS_cont_NextElement;
    ElementHandle first{};
    it({static_cast<std::uint16_t>(w.modelRow), 0}, first);
    if (first.number == 0) return;
    ElementHandle cur = first;
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    for (std::int64_t steps = 0; cur.number != 0 && steps < maxSteps; ++steps) {
        DSP_ext_AddElement(w, m, cur, box);
        ElementHandle next{};
        it(cur, next);
        if (next == first) break;
        cur = next;
    }
}

// With no element that adds a point, the box keeps its freshly reset value.
void DSP_ext_ElementExtents(ExtentWalker& w, ExtentBox& box) {
    box = ExtentBox{};
    float m[16];
    MS_mat_SetIdentity(m);
    DSP_ext_WalkExtents(w, m, box);
}
