// display/hatch.cpp — hatch patterns and hatching.
#include "display/hatch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "common/types.h"
#include "display/prim.h"
#include "display/services.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

HatchState HATCHSTATE;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kRootPatternTableWord = 3;
constexpr std::int16_t kPatternElementType = etype::hatchPattern;
constexpr float kLeastSpacing = 0.001f;
// The shading hatches: one family each, 0.1247 inch of the device apart.
constexpr double kShadeSpacingInches = 0.1247;
constexpr double kShadeAngle18 = -3 * kPi / 4, kShadeAngle19 = -kPi / 4;
// On the plot device the shading lines lie a pen width apart when the pen
// is wider than this (device units).
constexpr double kShadeLeastPen = 2.0;
// Density minima of the smallest family spacing, device units.
constexpr double kScreenLeastSpacing = 4.0;
constexpr double kSoilLeastSpacing = 6.0;
constexpr double kPlotLeastSpacing = 3.0;
// Families whose angle differs from the first family's by a quarter to three
// quarters of a half turn take the two scales the other way round.
constexpr double kSwapLow = kPi / 4, kSwapHigh = 3 * kPi / 4;
// Millimetres per inch: the built-in patterns' lengths are millimetres.
constexpr double kMillimetresPerInch = 25.4;
// A dash period shorter than this many device units cannot be told from a
// solid line: the family's lines are drawn solid.
constexpr double kLeastDashPeriod = 1.0;
// The most lines one family draws over one fill, and the most segments one
// fill hands on (a screen holds far fewer that can be told apart).
constexpr std::int64_t kMostLines = 1000000;
constexpr std::int64_t kMostSegments = 2000000;
constexpr std::int64_t kMostDashSteps = 20000000;  // drawn dashes and gaps of one fill
// The margin around the clip box that the loops are clipped to, in clip
// box sizes: lines stay exact inside the box and no coordinate overflows.
constexpr double kClipMargin = 1.0;

float realOf(std::uint32_t w) { return std::bit_cast<float>(w); }

bool isFinite(double v) { return std::isfinite(v); }

void emptySlots() {
    for (int i = 0; i < kHatchSlots; ++i) {
        HATCHSTATE.slots[i].clear();
        HATCHSTATE.held[i] = 0;
    }
}

// The pattern element of key p in the current model's pattern table; {0, 0}
// when none. Entries {element, key, use count}: an entry whose element is no
// pattern element is cleared on the way.
ElementHandle findPattern(int p, std::uint16_t& table) {
    const std::uint16_t row = static_cast<std::uint16_t>(CURMODEL.currentRow);
    table = MS_heap_ReadWord(record::payloadWord(1, kRootPatternTableWord));
    if (table == 0 || table >= CURMODEL.header.elementLimit) return {};
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes({row, table}, A, len);
    if (A[0] != etype::patternTable || len <= 0) return {};
    const int entries = 2 * len / 3;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(3 * entries));
    if (entries == 0 || MS_elem_ReadWords({row, table}, 3 * entries, 0, words.data()) != 0) return {};
    for (int i = 0; i < entries; ++i) {
        const std::uint16_t element = words[static_cast<std::size_t>(3 * i)];
        const std::uint16_t key = words[static_cast<std::size_t>(3 * i + 1)];
        if (element == 0 || key != static_cast<std::uint16_t>(p)) continue;
        std::int16_t E[kAttributeWords] = {};
        std::int16_t elen = 0;
        if (element < CURMODEL.header.elementLimit) MS_attr_GetAttributes({row, element}, E, elen);
        if (E[0] != kPatternElementType || elen <= 0) {
            const std::uint16_t cleared[3] = {0, 0, 0};
            MS_elem_WriteDataWords0({row, table}, 3, 3 * i, cleared);
            continue;
        }
        return {row, element};
    }
    return {};
}

// Scale roles of pattern parameters (the low byte of the flags word).
constexpr int kRoleAngle = 0x80, kRoleScale1 = 0x81, kRoleScale2 = 0x82, kRoleLength1 = 0x83, kRoleLength2 = 0x84;

}  // namespace

void DSP_hatch_Reset() { HATCHSTATE = HatchState{}; }

void DSP_hatch_SetFrame(const DeviceFrame& frame) { HATCHSTATE.frame = frame; }

bool DSP_hatch_ReadPattern(int p, const std::vector<std::uint32_t>& d, std::vector<HatchFamily>& out) {
    out.clear();
    const std::size_t n = d.size();
    if (n < 5) return false;
    auto lo = [&](std::size_t i) { return static_cast<std::uint16_t>(d[i] & 0xFFFFu); };
    auto hi = [&](std::size_t i) { return static_cast<std::uint16_t>(d[i] >> 16); };
    // Parameters from dword 4, four dwords each; the section's own count of
    // dwords says where the families start.
    double angle = 0, scale1 = 1, scale2 = 1;
    bool second = false;
    const std::size_t paramDwords = lo(3);
    const std::size_t params = hi(3);
    for (std::size_t k = 0; k < params; ++k) {
        const std::size_t at = 4 + 4 * k;
        if (at + 1 >= n || 4 * k + 4 >= paramDwords + 3) break;
        const int role = hi(at) & 0xFF;
        const double v = realOf(d[at + 1]);
        switch (role) {
        case kRoleAngle: angle = v * kPi / 180; break;
        case kRoleScale1: case kRoleLength1:
            scale1 = v;
            if (!second) scale2 = v;
            break;
        case kRoleScale2: case kRoleLength2:
            scale2 = v;
            second = true;
            break;
        default: break;
        }
    }
    // Groups of families: a header {dwords with this one, families}, the
    // first family giving the group's angle.
    std::size_t at = 3 + std::max<std::size_t>(paramDwords, 1);
    int index = 0;
    while (at < n) {
        const std::size_t groupDwords = lo(at), families = hi(at);
        if (groupDwords == 0 || families == 0) break;
        const std::size_t groupEnd = std::min(n, at + groupDwords);
        std::size_t f = at + 1;
        double groupAngle = 0;
        bool swapped = false;
        for (std::size_t k = 0; k < families && f < groupEnd; ++k) {
            const std::size_t w = lo(f);
            const int kind = hi(f) & 0xFF;
            if (w < 1 || f + w > groupEnd) break;
            // Reals r1 .. r(w - 1); a real past the family reads as 0.
            auto r = [&](std::size_t i) { return i < w ? static_cast<double>(realOf(d[f + i])) : 0.0; };
            HatchFamily fam;
            fam.index = index++;
            double a = std::atan2(-r(2), r(3)) + angle;
            if (p == kHatchPatternHerringbone && r(3) == 0) a = -a;
            if (k == 0) groupAngle = a;
            else if (a != groupAngle) swapped = true;
            const double spacingScale = swapped ? scale1 : scale2;
            const double dashScale = swapped ? scale2 : scale1;
            double spacing = 0;
            fam.offset = static_cast<float>(r(4));
            if (kind == 1) {
                spacing = r(5) * spacingScale;
            } else {
                spacing = r(6) * spacingScale;
                fam.shift = static_cast<float>(r(7) * dashScale);
                fam.start = static_cast<float>(r(5) * dashScale);
                double period = 0;
                for (std::size_t i = 8; i < w; ++i) {
                    HatchDash dash;
                    dash.length = r(i) * dashScale;
                    dash.drawn = (i - 8) % 2 == 0 ? 1 : 0;
                    if (!isFinite(dash.length) || dash.length < 0) fam.usable = 0;
                    period += dash.length;
                    fam.dashes.push_back(dash);
                }
                fam.dashCount = static_cast<std::int32_t>(fam.dashes.size());
                fam.period = static_cast<float>(period);
                if (fam.dashCount > 0 && !(period > 0)) fam.usable = 0;
            }
            // A negative spacing counts by its size; none at all is the least.
            if (!isFinite(spacing)) fam.usable = 0;
            spacing = std::fabs(spacing);
            if (!(spacing > 0)) spacing = kLeastSpacing;
            fam.spacing = static_cast<float>(spacing);
            fam.angle = static_cast<float>(a);
            if (!isFinite(a) || !isFinite(fam.spacing) || !isFinite(fam.offset) || !isFinite(fam.shift) ||
                !isFinite(fam.start) || !isFinite(fam.period) || !isFinite(spacingScale) || !isFinite(dashScale))
                fam.usable = 0;
            out.push_back(std::move(fam));
            f += w;
        }
        at = groupEnd;
    }
    return std::any_of(out.begin(), out.end(), [](const HatchFamily& f) { return f.usable != 0; });
}

int DSP_hatch_BuildPattern(int p) {
    auto& H = HATCHSTATE;
    std::uint16_t table = 0;
    if (!H.started || H.modelRow != CURMODEL.currentRow ||
        H.tableElement != MS_heap_ReadWord(record::payloadWord(1, kRootPatternTableWord))) {
        // Another model's patterns may lie under the same keys.
        emptySlots();
        H.started = 1;
        H.modelRow = CURMODEL.currentRow;
        H.tableElement = MS_heap_ReadWord(record::payloadWord(1, kRootPatternTableWord));
    }
    if (p < 0 || p >= kHatchSlots) return 0;
    if (p == kHatchRebuiltFirst || p == kHatchRebuiltSecond) {
        H.slots[p].clear();
        H.held[p] = 0;
    } else if (H.held[p]) {
        return 1;
    }
    const ElementHandle e = findPattern(p, table);
    if (e.number == 0) return 0;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(e, A, len);
    std::vector<std::uint32_t> payload(static_cast<std::size_t>(std::max<std::int16_t>(len, 0)));
    if (payload.empty() || MS_elem_ReadData(e, len, 0, payload.data()) != 0) return 0;
    if (!DSP_hatch_ReadPattern(p, payload, H.slots[p])) {
        H.slots[p].clear();
        return 0;
    }
    H.held[p] = 1;
    return 1;
}

int DSP_hatch_BuiltinPattern(int& kind) {
    if (kind != 2 && kind != 3) return 0;
    auto& H = HATCHSTATE;
    const int p = kind == 2 ? kHatchShadeFirst : kHatchShadeSecond;
    kind = p;
    // The shading lines lie 0.1247 inch apart in the units of the device
    // drawn on, or on the plot device a pen width apart when the pen is
    // wider than the least: the slot follows the device it is drawn for.
    const DeviceFrame& frame = H.frame;
    double spacing = kShadeSpacingInches * frame.perInch;
    if (frame.plot) {
        float pen = 0;
        if (DSP_services().plotQuery(1, &pen) == 0 && std::isfinite(pen)) {
            const double device = pen * frame.perInch;
            if (device > kShadeLeastPen) spacing = device;
        }
    }
    if (!(spacing > 0) || !isFinite(spacing)) spacing = kLeastSpacing;
    if (H.held[p] && H.slots[p].size() == 1 && H.slots[p][0].spacing == static_cast<float>(spacing)) return 1;
    HatchFamily f;
    f.angle = static_cast<float>(p == kHatchShadeFirst ? kShadeAngle18 : kShadeAngle19);
    f.spacing = static_cast<float>(spacing);
    H.slots[p] = {f};
    H.held[p] = 1;
    return 1;
}

// --- Edges and crossings ---------------------------------------------------------------

namespace {

// Sutherland-Hodgman against one side of the box: axis 0 x, 1 y; keep the
// side where sign * (v - edge) >= 0.
void clipSide(std::vector<double>& pts, int axis, double edge, double sign) {
    const std::size_t n = pts.size() / 2;
    if (n == 0) return;
    std::vector<double> out;
    out.reserve(pts.size() + 8);
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = pts[2 * i], ay = pts[2 * i + 1];
        const std::size_t j = (i + 1) % n;
        const double bx = pts[2 * j], by = pts[2 * j + 1];
        const double av = axis == 0 ? ax : ay, bv = axis == 0 ? bx : by;
        const bool ain = sign * (av - edge) >= 0, bin = sign * (bv - edge) >= 0;
        if (ain) out.insert(out.end(), {ax, ay});
        if (ain != bin) {
            const double t = (edge - av) / (bv - av);
            out.insert(out.end(), {ax + t * (bx - ax), ay + t * (by - ay)});
        }
    }
    pts.swap(out);
}

}  // namespace

bool DSP_hatch_Edges(std::int32_t count, const DspPoint* points, std::int32_t words, const std::int32_t* loops,
                     const double* clip, int turn, double c, double s, std::vector<HatchEdge>& edges) {
    edges.clear();
    if (count <= 0 || !points || words <= 0 || !loops) return false;
    const double w = clip[2] - clip[0], h = clip[3] - clip[1];
    const double m = kClipMargin * std::max({w, h, 1.0});
    const double box[4] = {clip[0] - m, clip[1] - m, clip[2] + m, clip[3] + m};
    std::vector<double> pts;
    for (std::int32_t i = 0; i < words;) {
        const std::int64_t n = std::llabs(std::int64_t{loops[i]});
        ++i;
        if (n == 0) continue;
        if (n > words - i) break;  // a count past the list ends it
        pts.clear();
        bool sound = true;
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int32_t at = loops[i + k];
            if (at < 0 || at >= count || !isFinite(points[at].x) || !isFinite(points[at].y)) {
                sound = false;
                break;
            }
            pts.insert(pts.end(), {double{points[at].x}, double{points[at].y}});
        }
        i += static_cast<std::int32_t>(n);
        if (!sound) continue;
        // The closing repeat of the first point is implied.
        if (pts.size() >= 4 && pts[0] == pts[pts.size() - 2] && pts[1] == pts.back()) pts.resize(pts.size() - 2);
        if (pts.size() < 6) continue;
        clipSide(pts, 0, box[0], 1);
        clipSide(pts, 0, box[2], -1);
        clipSide(pts, 1, box[1], 1);
        clipSide(pts, 1, box[3], -1);
        const std::size_t q = pts.size() / 2;
        if (q < 3) continue;
        for (std::size_t k = 0; k < q; ++k) {
            double x = pts[2 * k], y = pts[2 * k + 1];
            if (turn) {
                const double tx = c * x - s * y, ty = s * x + c * y;
                x = tx;
                y = ty;
            }
            pts[2 * k] = std::floor(x + 0.5);
            pts[2 * k + 1] = std::floor(y + 0.5);
        }
        for (std::size_t k = 0; k < q; ++k) {
            const std::size_t j = (k + 1) % q;
            HatchEdge e{pts[2 * k], pts[2 * k + 1], pts[2 * j], pts[2 * j + 1]};
            if (e.y0 == e.y1) continue;  // a horizontal edge never crosses a line
            if (e.y0 > e.y1) {
                std::swap(e.x0, e.x1);
                std::swap(e.y0, e.y1);
            }
            edges.push_back(e);
        }
    }
    std::sort(edges.begin(), edges.end(), [](const HatchEdge& a, const HatchEdge& b) { return a.y0 < b.y0; });
    return !edges.empty();
}

void DSP_hatch_Crossings(const std::vector<HatchEdge>& edges, std::size_t& next, std::vector<std::size_t>& active,
                         double y, std::vector<double>& out) {
    // Edges whose upper end is at or below the line leave; edges whose
    // lower end the line has reached join, in order of their lower ends.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < active.size(); ++i)
        if (edges[active[i]].y1 > y) active[keep++] = active[i];
    active.resize(keep);
    while (next < edges.size() && edges[next].y0 <= y) {
        if (edges[next].y1 > y) active.push_back(next);
        ++next;
    }
    out.clear();
    for (std::size_t i : active) {
        const HatchEdge& e = edges[i];
        out.push_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
    }
    // Nearly sorted from one line to the next: an insertion sort.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const double v = out[i];
        std::size_t j = i;
        while (j > 0 && out[j - 1] > v) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = v;
    }
}

// --- Hatching -----------------------------------------------------------------------

namespace {

// One family laid over the edges (already turned so that its lines run
// along x): lines at y = oy + k spacing; segments turned back by
// (c, -s) into device units and handed on.
struct FamilyRun {
    const PrimitiveRecord* record = nullptr;
    const HatchFamily* family = nullptr;
    double spacing = 0, shift = 0, start = 0, period = 0;
    std::vector<double> dashes;  // scaled lengths
    bool dashed = false;
    int herringbone = 0;         // pattern 8
    double ox = 0, oy = 0;       // the origin in the turned frame
    double c = 1, s = 0;         // the turn back
    int drawn = 0;
};

void output(FamilyRun& run, double x0, double y, double x1) {
    auto& H = HATCHSTATE;
    if (!(x1 > x0) || H.budget <= 0) return;
    --H.budget;
    // Back by the family's turn, from the turned frame into device units.
    const double ax = run.c * x0 - run.s * y, ay = run.s * x0 + run.c * y;
    const double bx = run.c * x1 - run.s * y, by = run.s * x1 + run.c * y;
    ++H.segments;
    run.drawn = 1;
    if (H.sink) {
        H.sink(ax, ay, bx, by);
        return;
    }
    const DeviceFrame& f = H.frame;
    double wx0, wy0, wx1, wy1;
    DSP_win_Apply(f.inv, ax, ay, wx0, wy0);
    DSP_win_Apply(f.inv, bx, by, wx1, wy1);
    const std::vector<DspPoint> pts = {{static_cast<float>(wx0), static_cast<float>(wy0), 0},
                                       {static_cast<float>(wx1), static_cast<float>(wy1), 0}};
    DSP_prim_ClipPolyline(*run.record, pts);
}

void lineSegments(FamilyRun& run, const std::vector<double>& x, std::int64_t k, double y, double left) {
    const std::size_t pairs = x.size() / 2;
    if (pairs == 0) return;
    if (!run.dashed) {
        for (std::size_t i = 0; i < pairs; ++i) output(run, x[2 * i], y, x[2 * i + 1]);
        return;
    }
    // The phase of line k: k mod 2, or for pattern 8 k mod 4 (even families)
    // and (k + 1) mod 4 (odd ones); remainders keep the sign of k.
    std::int64_t m = k % 2;
    if (run.herringbone) m = run.family->index % 2 == 0 ? k % 4 : (k + 1) % 4;
    const double x0 = run.ox + run.start + static_cast<double>(m) * run.shift;
    const double from = std::max(x[0], left);
    const double end = x.back();
    // Dashes far finer than the line is long (more steps than a whole fill
    // may draw, or too short to move along it at all) are not walked: the
    // line shows nothing, as for any family past the density guard.
    if (!((end - from) / run.period <= static_cast<double>(kMostSegments))) return;
    double pos = x0 + std::floor((from - x0) / run.period) * run.period;
    std::size_t pair = 0, d = 0;
    while (pos < end && pair < pairs && HATCHSTATE.budget > 0 && HATCHSTATE.steps-- > 0) {
        const double len = run.dashes[d];
        const double a = pos, b = pos + len;
        if (len > 0 && !(b > pos)) return;
        if (run.family->dashes[d].drawn && len > 0) {
            // The dash against every pair it meets.
            std::size_t q = pair;
            while (q < pairs && x[2 * q] < b) {
                const double lo = std::max(a, x[2 * q]), hi = std::min(b, x[2 * q + 1]);
                if (hi > lo) output(run, lo, y, hi);
                if (x[2 * q + 1] > b) break;
                ++q;
            }
        }
        pos = b;
        while (pair < pairs && x[2 * pair + 1] <= pos) ++pair;
        d = (d + 1) % run.dashes.size();
    }
}

}  // namespace

int DSP_hatch_Fill(const PrimitiveRecord& r, int p, int follow, double originX, double originY, double rotation,
                   double scaleX, double scaleY, std::int32_t count, const DspPoint* points, std::int32_t words,
                   const std::int32_t* loops) {
    auto& H = HATCHSTATE;
    if (r.type == etype::areaFill && !DSP_hatch_BuildPattern(p)) return 0;
    if (p < 0 || p >= kHatchSlots || !H.held[p]) return 0;
    const std::vector<HatchFamily>& fams = H.slots[p];
    if (fams.empty() || count <= 0 || !points || words <= 0 || !loops) return 0;
    if (!isFinite(originX) || !isFinite(originY) || !isFinite(rotation) || !isFinite(scaleX) || !isFinite(scaleY) ||
        scaleX == 0 || scaleY == 0)
        return 0;
    const DeviceFrame& frame = H.frame;
    // 2. The bound of the points in whole units, cut to the clip box.
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!isFinite(points[i].x) || !isFinite(points[i].y)) continue;
        bx0 = std::min<double>(bx0, points[i].x);
        by0 = std::min<double>(by0, points[i].y);
        bx1 = std::max<double>(bx1, points[i].x);
        by1 = std::max<double>(by1, points[i].y);
    }
    const double* clip = frame.clip;
    bx0 = std::max(std::floor(bx0 + 0.5), clip[0]);
    by0 = std::max(std::floor(by0 + 0.5), clip[1]);
    bx1 = std::min(std::floor(bx1 + 0.5), clip[2]);
    by1 = std::min(std::floor(by1 + 0.5), clip[3]);
    if (!(bx1 >= bx0) || !(by1 >= by0)) return 0;
    // 3. The view: lengths of millimetres of the drawing become device units.
    double sx = scaleX, sy = scaleY;
    if (follow) {
        float unit = 1;
        MS_model_GetScale(unit);
        const double F = (unit > 0 && isFinite(unit) ? unit : 1.0) / kMillimetresPerInch * frame.perWorld;
        sx *= F;
        sy *= F;
    }
    const double first = fams.front().angle;
    auto swappedOf = [&](const HatchFamily& f) {
        const double dd = std::fabs(std::remainder(double{f.angle} - first, kPi));
        return dd >= kSwapLow && dd <= kSwapHigh;
    };
    // 4. Density: the smallest spacing must reach the minimum; both scales
    // grow by the same ratio when it does not.
    if (r.type == etype::areaFill || frame.plot) {
        double least = 1e300;
        for (const auto& f : fams)
            if (f.usable) least = std::min(least, std::fabs(f.spacing * (swappedOf(f) ? sx : sy)));
        const double wanted =
            frame.plot ? kPlotLeastSpacing : (p == kHatchPatternSoil ? kSoilLeastSpacing : kScreenLeastSpacing);
        if (least > 0 && least < wanted) {
            const double ratio = wanted / least;
            sx *= ratio;
            sy *= ratio;
        }
    }
    if (!isFinite(sx) || !isFinite(sy) || sx == 0 || sy == 0) return 0;
    int drawn = 0;
    H.budget = kMostSegments;
    H.steps = kMostDashSteps;
    std::vector<HatchEdge> edges;
    std::vector<std::size_t> active;
    for (const auto& f : fams) {
        if (!f.usable) continue;
        const bool swapped = swappedOf(f);
        const double spacingScale = std::fabs(swapped ? sx : sy), dashScale = std::fabs(swapped ? sy : sx);
        FamilyRun run;
        run.record = &r;
        run.family = &f;
        run.spacing = f.spacing * spacingScale;
        run.herringbone = p == kHatchPatternHerringbone;
        if (!(run.spacing > 0) || !isFinite(run.spacing)) continue;
        if (f.dashCount > 0) {
            run.period = f.period * dashScale;
            run.shift = f.shift * dashScale;
            run.start = f.start * dashScale;
            for (const auto& dd : f.dashes) run.dashes.push_back(dd.length * dashScale);
            if (!(run.period > 0) || !isFinite(run.period)) continue;
            // Dashes too short to be told apart (on average) make a solid line.
            run.dashed = run.period >= kLeastDashPeriod * std::max(1.0, run.dashes.size() / 2.0);
        }
        // 5. The family's lines in device units: the direction its angle gives
        // in the drawing, mapped by the frame (the view's turn and mirror).
        const double a = f.angle + rotation;
        const double wx = std::cos(a), wy = std::sin(a);
        const double dx = frame.m[0] * wx + frame.m[2] * wy, dy = frame.m[1] * wx + frame.m[3] * wy;
        const double phi = std::atan2(dy, dx);
        const double c = std::cos(phi), s = std::sin(phi);
        // Turned by -phi: the lines run along x.
        if (!DSP_hatch_Edges(count, points, words, loops, clip, 1, c, -s, edges)) continue;
        run.c = c;
        run.s = s;
        run.ox = c * originX + s * originY;
        run.oy = -s * originX + c * originY;
        // The turned bound: the clip box's corners bound the turned points from above.
        double lo = 1e300, hi = -1e300, left = 1e300;
        for (const auto& e : edges) {
            lo = std::min(lo, e.y0);
            hi = std::max(hi, e.y1);
        }
        const double corners[4][2] = {{bx0, by0}, {bx1, by0}, {bx0, by1}, {bx1, by1}};
        double clo = 1e300, chi = -1e300;
        for (const auto& q : corners) {
            const double ty = -s * q[0] + c * q[1];
            left = std::min(left, c * q[0] + s * q[1]);
            clo = std::min(clo, ty);
            chi = std::max(chi, ty);
        }
        lo = std::max(lo, std::floor(clo));
        hi = std::min(hi, std::ceil(chi));
        if (!(hi >= lo)) continue;
        // 6. The first line not below the bound's bottom.
        const double base = run.oy;
        double kd = std::trunc((lo - base) / run.spacing);
        if (base + kd * run.spacing < lo) kd += 1;
        const double lines = std::floor((hi - base) / run.spacing) - kd + 1;
        if (!isFinite(kd) || !isFinite(lines) || std::fabs(kd) > 9e15) continue;
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(std::max(lines, 0.0)), kMostLines);
        std::size_t next = 0;
        active.clear();
        // 7-9. Line by line: the crossing list follows the edges.
        for (std::int64_t i = 0; i < n && H.budget > 0; ++i) {
            const std::int64_t k = static_cast<std::int64_t>(kd) + i;
            const double y = base + static_cast<double>(k) * run.spacing;
            DSP_hatch_Crossings(edges, next, active, y, H.crossings);
            ++H.lines;
            lineSegments(run, H.crossings, k, y, left);
        }
        drawn |= run.drawn;
    }
    return drawn;
}

int DSP_hatch_Shade(const PrimitiveRecord& r, int kind, std::int32_t count, const DspPoint* points,
                    std::int32_t words, const std::int32_t* loops) {
    int p = kind;
    if (!DSP_hatch_BuiltinPattern(p)) return 0;
    return DSP_hatch_Fill(r, p, 0, 0, 0, 0, 1.0, 1.0, count, points, words, loops);
}
