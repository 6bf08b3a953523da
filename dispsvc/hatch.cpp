// dispsvc/hatch.cpp — hatching of fill elements.
#include "dispsvc/hatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dispsvc/scnt.h"
#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410geo.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Draws the hatching of a fill area as families of parallel lines cut to the area's loops, or in
// pick mode tests whether such a line is hit. SSR_ssr_DrawHatch reads the fill's parameters, then
// takes each family through setup, line range, line style and drawing. That order matters, since
// the steps pass their results on in HatchFamily, the line array and DISPCTX. A line is {a, b, c,
// t0, t1}: a normal (a, b), the offset c along it and a parameter range. Crossings with the loops
// are kept as parameters, sorted and joined in pairs.
constexpr double kDegree = 0.0174532925199433;

// The low half keeps its sign, so 0xffff reads as -1; the high half reads as 0 to 65535.
int low16(std::int32_t w) { return static_cast<std::int16_t>(w & 0xffff); }
int high16(std::int32_t w) { return (w >> 16) & 0xffff; }

// Kinds whose definitions are not in millimetres nor scaled by the reference.
bool unscaledKind(int kind) {
    return kind == 5 || kind == 7 || kind == 8 || kind == 14 || kind == 15 || kind == 16;
}

double real(const HatchDefinition& d, int at) { return SSR_area_Real(d.w, at); }

// The position of the family head count (word 4 + P), or -1.
int familyBase(const HatchDefinition& d) {
    if (d.words < 5) return -1;
    const int P = d.w[4] & 0xffff;
    // With P = 6 the count is at word 10, and a definition of 10 words or fewer gives -1, so
    // callers may read the returned word.
    return 4 + P < d.words ? 4 + P : -1;
}

// The foot of the normal plus t steps along (b, -a). For the line (0, 1, 5) this gives (t, 5). The
// crossing code uses the inverse, t = b * x - a * y.
void pointOf(const double l[5], double t, double p[2]) {
    p[0] = l[2] * l[0] + t * l[1];
    p[1] = l[2] * l[1] - t * l[0];
}

}  // namespace

int SSR_ssr_ReadFillParameters(const FillPayload& p, HatchParameters* h) {
    if (p.words < kFillHeadWords) return -1;
    h->kind = low16(p.w[0]);
    h->loops = high16(p.w[0]);
    // Accepts the kinds 1 to 17 and those from 100 up.
    if (h->kind < 1 || (h->kind >= 18 && h->kind <= 99)) return -1;
    for (int i = 0; i < 3; ++i) h->circle[i] = SSR_area_Real(p.w, 1 + 2 * i);
    // Angles 0 to 2 pi complete the circle to the five-value arc form the intersection routines
    // take.
    h->circle[3] = 0.0;
    h->circle[4] = 2 * std::numbers::pi;
    const double u = KV_u02_Blocks().UNITS.tolerance;
    h->refX = SSR_area_Real(p.w, 7);
    h->refY = SSR_area_Real(p.w, 9);
    if (h->refX == 0.0) h->refX = 15 * u;
    if (h->refY == 0.0) h->refY = 20 * u;
    // The negated comparison also catches NaN, which becomes 0 like an oversized value. It runs
    // after the defaults, so a 0 set here stays 0.
    if (!(std::fabs(h->refX) <= 100000)) h->refX = 0.0;
    if (!(std::fabs(h->refY) <= 100000)) h->refY = 0.0;
    // Degrees become radians, and a tiny turn is added: a stored 0 comes out as 1e-6.
    h->angle = SSR_area_Real(p.w, 11) * kDegree + 1e-6;
    h->scaleX = SSR_area_Real(p.w, 13);
    h->scaleY = SSR_area_Real(p.w, 15);
    if (!unscaledKind(h->kind)) {
        h->refX *= h->scaleX;
        h->refY *= h->scaleY;
    }
    return 0;
}

int SSR_ssr_ReadPatternAngle(const HatchDefinition& d, double* angle, int* families) {
    *families = 0;
    const int base = familyBase(d);
    if (base < 0) return 0;
    // Walks the items between word 5 and the family count; each starts with its length in the low
    // half and its code in the high half. Item 128 holds an angle in degrees, which is added to
    // what the caller passed in. A length of 0 ends the walk, which would otherwise stay on the
    // same word.
    for (int at = 5; at < base;) {
        const int len = d.w[at] & 0xffff, flags = high16(d.w[at]);
        if (flags == 128) {
            if (at + 3 <= base) *angle += real(d, at + 1) * kDegree;
            break;
        }
        if (len == 0) break;
        at += len;
    }
    *families = high16(d.w[base]);
    return 0;
}

int SSR_ssr_SetupHatchFamily(const HatchDefinition& d, const HatchParameters& hp, int index, HatchFamily* f,
                             double line[5]) {
    const int base = familyBase(d);
    if (base < 0) return -1;
    int at = base + 1;
    // Families have differing lengths, so the wanted one is reached by stepping over those before
    // it.
    for (int i = 0; i < index; ++i) {
        if (at >= d.words) return -1;
        const int len = d.w[at] & 0xffff;
        if (len == 0) return -1;
        at += len;
    }
    if (at + 10 > d.words) return -1;
    const int len = d.w[at] & 0xffff;
    // From here the family lies whole inside the definition, and checks against len are enough.
    if (len == 0 || at + len > d.words) return -1;
    *f = HatchFamily{};
    f->k = static_cast<std::int16_t>(high16(d.w[at]));
    if (f->k < 1) return -1;
    const double sx = hp.scaleX, sy = hp.scaleY;
    const double m = sx == 1.0 && sy == 1.0 ? 1.0 : sx;
    double a = real(d, at + 2), b = real(d, at + 4), c = real(d, at + 6) * m;
    if (f->k == 1) {
        if (len < 10) return -1;
        // Spacing is measured along the normal: lines with normal (0,1) take the y scale, those
        // with (1,0) the x scale, slanted ones the common factor m.
        f->spacing = real(d, at + 8) * (a == 0.0 && b == 1.0 ? sy : a == 1.0 && b == 0.0 ? sx : m);
    } else {
        if (len < 14) return -1;
        f->d = real(d, at + 8) * sy;
        f->spacing = real(d, at + 10);
        f->g = real(d, at + 12);
        // The dash pairs the family holds within its length; style row 27
        // takes five of them.
        const int stored = std::min(f->k - 1, (len - 14) / 4);
        // A family with k = 3 and 22 words holds min(2, (22 - 14) / 4) = 2 pairs, four reals in
        // words 14 to 21.
        if (stored < 1) return -1;
        f->pairs = std::min(stored, kHatchDashPairs);
        for (int i = 0; i < 2 * f->pairs; ++i) f->dash[i] = real(d, at + 14 + 2 * i);
        double dashScale = m;
        // Dashes and the shift g run along the line, so on an axis-parallel family they take the
        // other axis's scale than the spacing does.
        if (a == 0.0 && b == 1.0) { f->spacing *= sy; f->g *= sx; dashScale = sx; }
        else if (a == 1.0 && b == 0.0) { f->spacing *= sx; f->g *= sy; dashScale = sy; }
        else { f->spacing *= m; f->g *= m; }
        for (int i = 0; i < 2 * f->pairs; ++i) f->dash[i] *= dashScale;
        if (f->dash[0] < 0) return -1;
    }
    // Keeps the offset within one spacing: 7 with spacing 3 becomes 1. It has to come before the
    // conversion below, or c and spacing would both need converting first.
    c = std::fmod(c, f->spacing);
    if (!unscaledKind(hp.kind)) {
        // Only lengths are converted; a and b are a direction and stay as they are.
        const double mm = SSR_qval_Upi() / 25.4;
        f->spacing *= mm;
        f->g *= mm;
        c *= mm;
        f->d *= mm;
        for (int i = 0; i < 2 * f->pairs; ++i) f->dash[i] *= mm;
    }
    const double h = SSR_qval_MMUnits() / 2;
    // The negated test sends a zero, negative or NaN spacing here too when h is positive, and no
    // such value reaches the division in SSR_ssr_HatchLineRange.
    if (!(f->spacing >= h)) {
        // Too dense to show: solid lines a quarter millimetre apart, across the window.
        f->k = 1;
        f->pairs = 0;
        f->d = 0.0;
        f->spacing = h / 2;
        const double wa = DISPCTX.vs.window[2];
        // With window[2] = 0 the normal is (0,1), giving horizontal lines. This branch leaves out
        // the hatch angle.
        a = std::cos(std::numbers::pi / 2 - wa);
        b = std::sin(std::numbers::pi / 2 - wa);
        c = 0.0;
    } else if (hp.angle != 0.0) {
        // The turn applies to the normal alone; c is a distance along it and holds for any
        // direction.
        const double axis[5] = {0, 0, std::cos(hp.angle), std::sin(hp.angle), 1.0};
        const double v[2] = {a, b};
        double o[2];
        C_geom_t2dvc(axis, v, o);
        a = o[0];
        b = o[1];
    }
    const double l[5] = {a, b, c, -1e100, 1e100};
    // The family keeps one copy of the line as set up, while the caller's copy is moved from line
    // to line during drawing.
    std::copy(l, l + 5, f->line);
    std::copy(l, l + 5, line);
    return 0;
}

int SSR_ssr_HatchLineRange(HatchFamily* f, const HatchParameters& hp, double line[5], int* count, int* first) {
    const double* C = hp.circle;
    const double a = f->line[0], b = f->line[1];
    const double p0[2] = {C[0], C[1]}, dir[2] = {a, b};
    double p1[2], through[3];
    // A line through the centre along the normal meets the circle at its lowest and highest
    // offsets, which bound the hatch lines that can reach the area.
    C_geom_v2add(p0, dir, p1);
    if (C_geom_ptlpt(p0, p1, through) != 0) return -1;
    double Q1[2], Q2[2];
    if (C_intsc_lnxcr2(through, C, Q1, Q2) == 2) return -1;
    double o1 = a * Q1[0] + b * Q1[1], o2 = a * Q2[0] + b * Q2[1];
    const double s = std::fabs(f->spacing);
    if (!(s > 1e-15)) return -1;
    // Rounds halves away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3.
    auto half = [](double x) { return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); };
    // With a centre offset of 10, radius 4 and spacing 3, offsets 6 and 14 become steps 2 and 5.
    // The count is then 3, and the drawing loop runs over four lines.
    const double q1 = half(o1 / s), q2 = half(o2 / s);
    // Refuses infinite or NaN steps and more than ten million lines before the count is cast to an
    // integer.
    if (!std::isfinite(q1) || !std::isfinite(q2) || std::fabs(q1 - q2) > 1e7) return -1;
    o1 = q1 * s;
    o2 = q2 * s;
    *count = static_cast<int>(std::fabs(q1 - q2));
    // Moves the dash phase to the reference point. It adds to f->d in place, so the function may
    // run once per setup.
    f->d += b * hp.refX - a * hp.refY;
    const double oe = o2 <= o1 ? o2 : o1, qe = o2 <= o1 ? q2 : q1;
    const double fr = a * hp.refX + b * hp.refY + 0.0001;
    line[0] = a;
    line[1] = b;
    line[2] = std::fmod(fr, s) + oe + f->line[2];
    line[3] = -1e100;
    line[4] = 1e100;
    const double firstLine = std::trunc(qe - std::trunc(fr / s));
    if (!(std::fabs(firstLine) < 2e9)) return -1;
    *first = static_cast<int>(firstLine);
    return 0;
}

int SSR_ssr_SetHatchLineStyle(const HatchFamily& f) {
    if (f.k == 1) {
        DISPCTX.lineType = kSolidStyle;
        return 0;
    }
    LineStyleRow& row = DISPSET.styles[kHatchStyle];
    // The style row is shared by all hatch families and is cleared before each use. The phase
    // takes f.d, so SSR_ssr_HatchLineRange must have run before.
    row = LineStyleRow{};
    row.count = 2 * f.pairs;
    row.phase = -f.d;
    for (int i = 0; i < 2 * f.pairs; ++i) row.length[i] = f.dash[i];
    DISPCTX.lineType = kHatchStyle;
    return 0;
}

int SSR_ssr_HatchLineCrossings(const FillPayload& p, int loop, const double line[5], int* count, double* t) {
    int n = 0, pos = 0;
    if (SSR_ssr_FindLoop(p, loop, &n, &pos) != 0) return -1;
    const double a = line[0], b = line[1];
    auto add = [&](const double q[2]) {
        // The list is shared by the loops of a fill and grows from *count, which the caller sets
        // to 0 for each line. A full list ends the search with -1.
        if (*count >= kHatchCrossings) return false;
        t[(*count)++] = b * q[0] - a * q[1];
        return true;
    };
    for (int e = 0; e < n; ++e) {
        int kind = 0, dir = 0;
        double r[5];
        if (SSR_ssr_NextBoundaryElement(p, &pos, &kind, &dir, r) != 0) return -1;
        double q1[2], q2[2];
        if (kind == 2) {
            if (C_intsc_lnxln2(line, r, q1) == 0 && !add(q1)) return -1;
            continue;
        }
        const int st = C_intsc_lnxcr3(line, r, q1, q2);
        // Status 0 means both points count, -1 the first alone, -2 the second alone; other values
        // add nothing.
        if ((st == 0 || st == -1) && !add(q1)) return -1;
        if ((st == 0 || st == -2) && !add(q2)) return -1;
    }
    return 0;
}

int SSR_ssr_SortHatchCrossings(int count, double* t) {
    // Fewer than two crossings bound no segment; the caller takes -1 as nothing to draw.
    if (count < 2) return -1;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (t[j] < t[i]) std::swap(t[i], t[j]);
    return 0;
}

int SSR_ssr_PickHatchSegment(const double l[5], const double pair[2]) {
    const ViewportState& v = DISPCTX.vs;
    const double px = v.window[0], py = v.mirrored ? -v.window[1] : v.window[1];
    const double A = v.halfDiagonal;
    // The distance of the window point from the line, as (l[0], l[1]) is a unit normal. A line
    // with a width is also hit when its edge, half the width away, comes within A.
    const double e = std::fabs(l[0] * px + l[1] * py - l[2]);
    const double w = DISPCTX.lineWidth;
    if (w == 0.0 ? e > A : e > A + (v.k != 0.0 ? w / v.k : 0.0) / 2) return 0;
    const double u = l[1] * px - l[0] * py;
    // u is the window point's parameter on the line. With u = 10 and A = 2, a segment from 13 to
    // 20 is missed because 12 <= 13. The pair must be in rising order.
    return u + A <= pair[0] || pair[1] <= u - A ? 0 : 1;
}

int SSR_ssr_DrawHatchSegments(const double line[5], int count, const double* t) {
    if (count <= 1) return 0;
    const double tol = KV_u02_Blocks().UNITS.tolerance;
    int r = 0;
    // Crossings 0 and 1, 2 and 3 and so on bound the inside; an odd last one is left out.
    for (int k = 0; 2 * k + 1 < count; ++k) {
        const double t0 = t[2 * k], t1 = t[2 * k + 1];
        // Skips pieces no longer than the tolerance, such as those from a line touching a corner,
        // and NaN as well.
        if (!(std::fabs(t1 - t0) > tol)) continue;
        if (DISPCTX.outputMode == omode::pick) {
            const double pair[2] = {t0, t1};
            if (SSR_ssr_PickHatchSegment(line, pair)) return 1;
            continue;
        }
        double a[2], b[2];
        pointOf(line, t0, a);
        pointOf(line, t1, b);
        if (SSR_ssr_OutputStyledSegment(a, b) == 1) r = 1;
    }
    return r;
}

namespace {

// The boundary elements of one loop, sorted by the lowest offset c of the
// family's lines that can reach them: a line meets only the elements whose
// offset range holds its own c. Lines come in rising c, so the table is
// walked once per family.
struct LoopTable {
    struct Entry {
        double lo, hi;
        // Where the element starts in the payload, so that it can be read again when a line
        // reaches it.
        int position;
    };
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::vector<int> active;
    bool bad = false;    // an element of another kind, or the loop does not fit
};

bool buildTable(const FillPayload& p, int loop, double a, double b, LoopTable& t) {
    int n = 0, pos = 0;
    if (SSR_ssr_FindLoop(p, loop, &n, &pos) != 0) return false;
    for (int e = 0; e < n; ++e) {
        const int at = pos;
        int kind = 0, dir = 0;
        double r[5];
        if (SSR_ssr_NextBoundaryElement(p, &pos, &kind, &dir, r) != 0) return false;
        double lo, hi;
        if (kind == 2) {
            double p0[2], p1[2];
            pointOf(r, r[3], p0);
            pointOf(r, r[4], p1);
            // The offsets of a straight element's two ends along the family's normal bound those
            // of all points between them.
            const double c0 = a * p0[0] + b * p0[1], c1 = a * p1[0] + b * p1[1];
            lo = std::min(c0, c1);
            hi = std::max(c0, c1);
        } else {
            // An arc is given the range of its whole circle, which may be too wide but misses no
            // line.
            const double c = a * r[0] + b * r[1], rad = std::fabs(r[2]);
            lo = c - rad;
            hi = c + rad;
        }
        if (!(lo <= hi)) {
            // An element without a usable range is looked at by every line.
            lo = -1e300;
            hi = 1e300;
        }
        // Widens the range in proportion to its size, so rounding cannot lose a line through an
        // end point: about 0.001 at an offset of 1e6.
        const double slack = 1e-9 * (1.0 + std::max(std::fabs(lo), std::fabs(hi)));
        t.entries.push_back({lo - slack, hi + slack, at});
    }
    std::sort(t.entries.begin(), t.entries.end(), [](const LoopTable::Entry& x, const LoopTable::Entry& y) {
        return x.lo < y.lo;
    });
    return true;
}

// The crossings of a line with the elements of one loop the table puts
// across it; -1 when the list would exceed its 199.
int tableCrossings(const FillPayload& p, LoopTable& tb, const double line[5], int* count, double* t) {
    const double c = line[2], a = line[0], b = line[1];
    while (tb.next < tb.entries.size() && tb.entries[tb.next].lo <= c) tb.active.push_back(static_cast<int>(tb.next++));
    std::size_t kept = 0;
    for (const int k : tb.active) {
        const LoopTable::Entry& e = tb.entries[static_cast<std::size_t>(k)];
        // Offsets rise from line to line, so an element passed once is not needed again and is
        // left out when the list is compacted.
        if (e.hi < c) continue;
        tb.active[kept++] = k;
        int pos = e.position, kind = 0, dir = 0;
        double r[5];
        // The result needs no test, as buildTable has read the same element before.
        SSR_ssr_NextBoundaryElement(p, &pos, &kind, &dir, r);
        double q1[2], q2[2];
        auto add = [&](const double q[2]) {
            if (*count >= kHatchCrossings) return false;
            t[(*count)++] = b * q[0] - a * q[1];
            return true;
        };
        if (kind == 2) {
            // Leaving here skips the resize of the active list, so the table must not be used
            // again; the caller ends the family on -1.
            if (C_intsc_lnxln2(line, r, q1) == 0 && !add(q1)) return -1;
            continue;
        }
        const int st = C_intsc_lnxcr3(line, r, q1, q2);
        if ((st == 0 || st == -1) && !add(q1)) return -1;
        if ((st == 0 || st == -2) && !add(q2)) return -1;
    }
    tb.active.resize(kept);
    return 0;
}

}  // namespace

int SSR_ssr_DrawHatchFamily(const FillPayload& p, int loops, int count, int first, double line[5],
                            const double step[2]) {
    if (loops <= 0) return 0;
    int r = 0;
    double t[kHatchCrossings];
    // With lines in rising c the loops' tables answer the crossings; a loop
    // the tables cannot hold goes the long way, element by element.
    std::vector<LoopTable> tables(static_cast<std::size_t>(loops));
    // A step that is not positive breaks the rising order the tables rely on. One loop that cannot
    // be tabled switches the whole family to the direct search.
    bool tabled = step[0] > 0.0;
    for (int j = 1; j <= loops && tabled; ++j) tabled = buildTable(p, j, line[0], line[1], tables[static_cast<std::size_t>(j - 1)]);
    // Runs count + 1 times, as both outermost lines are included.
    for (int i = 0; i <= count; ++i) {
        int n = 0;
        for (int j = 1; j <= loops; ++j) {
            const int rc = tabled ? tableCrossings(p, tables[static_cast<std::size_t>(j - 1)], line, &n, t)
                                  : SSR_ssr_HatchLineCrossings(p, j, line, &n, t);
            // A failed search ends the family but keeps the result of the lines drawn so far.
            if (rc != 0) return r;
            // One crossing alone bounds nothing, and left in the list it would shift the pairing
            // of the next loops.
            if (n == 1) n = 0;
        }
        // Each line moves its dashes on by step[1]: with first = 0 and a shift of 2, the origins
        // are 0, 2, 4.
        DISPCTX.dashOrigin = (first + static_cast<double>(i)) * step[1];
        if (SSR_ssr_SortHatchCrossings(n, t) == 0 && SSR_ssr_DrawHatchSegments(line, n, t) == 1) {
            r = 1;
            if (DISPCTX.outputMode == omode::pick) return 1;
        }
        // Changes the caller's line; the tables depend on this steady rise of c.
        line[2] += step[0];
    }
    return r;
}

int SSR_ssr_DrawHatch(const HatchDefinition& def, const FillPayload& fill) {
    if (!DISPSET.showPattern) return 0;
    HatchParameters hp{};
    if (SSR_ssr_ReadFillParameters(fill, &hp) != 0) return 0;
    const ViewportState& v = DISPCTX.vs;
    const double dx = hp.circle[0] - v.window[0], dy = hp.circle[1] - v.window[1];
    const double dist = std::hypot(dx, dy);
    // Nothing is drawn when the circle round the area does not reach the circle round the window.
    if (!(dist <= hp.circle[2] + v.halfDiagonal)) return 0;
    // A large area is cut down to the window's circle, so the number of lines follows the view.
    // Their places stay the same, because the grid hangs on the reference point.
    if (hp.circle[2] > v.halfDiagonal) {
        hp.circle[0] = v.window[0];
        hp.circle[1] = v.window[1];
        hp.circle[2] = v.halfDiagonal;
    }
    int families = 0;
    // Adds the pattern's own angle to that of the fill. Without a family count, families stays 0
    // and the loop does not run.
    SSR_ssr_ReadPatternAngle(def, &hp.angle, &families);
    const bool plot = DISPCTX.outputMode == omode::plot, pick = DISPCTX.outputMode == omode::pick;
    // Paired with the call at the end of the function; the loop is left by break, not return, so
    // that the second call is made.
    if (plot) SSR_services().setBound(82, 0);
    int result = 0;
    const double savedOrigin = DISPCTX.dashOrigin;
    for (int i = 0; i < families; ++i) {
        HatchFamily f{};
        double line[5];
        int count = 0, first = 0;
        if (SSR_ssr_SetupHatchFamily(def, hp, i, &f, line) != 0 ||
            SSR_ssr_HatchLineRange(&f, hp, line, &count, &first) != 0) {
            // A family that cannot be set up ends the hatch with 0, even if earlier ones drew
            // something.
            result = 0;
            break;
        }
        // Kind 17 is filled as an area, once, instead of being hatched. In pick mode it is tested
        // by its lines like the other kinds.
        if (hp.kind == 17 && !pick) {
            result = SSR_ssr_FillArea(fill, hp.loops) == 1 ? 1 : 0;
            break;
        }
        SSR_ssr_SetHatchLineStyle(f);
        const double step[2] = {f.spacing, f.g};
        if (SSR_ssr_DrawHatchFamily(fill, hp.loops, count, first, line, step) == 1) {
            result = 1;
            // One hit settles a pick, while drawing goes on through the remaining families.
            if (pick) break;
        }
    }
    DISPCTX.dashOrigin = savedOrigin;
    if (plot) SSR_services().setBound(82, 1);
    return result;
}
