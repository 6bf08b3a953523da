// display/grid.cpp — grid markers and grid picks.
#include "display/grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "defaults/record.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/prim.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/geom.h"

// Turns a grid element's payload into two families of parallel lines and works on their crossings,
// either drawing markers there or snapping a pick to one. Both uses go through the walker, which
// reads the lattice, finds the first and last line of each direction, cuts them to a window if
// given one, and hands the range to a callback whose user pointer must be of the type that
// callback casts to. Line positions are kept in a frame turned with the placement, and each
// crossing is turned back to model coordinates. A hit leaves its point and element in GRIDSNAP,
// where the getters find them until the next hit or a reset, so they belong after a successful
// pick test.
GridSnap GRIDSNAP;

namespace {

// The spacing lists start here, so the dwords before it hold the grid words, the origin and the
// line indexes.
constexpr int kFirstSpacingDword = 6;
// A lattice whose largest spacing on the screen is not above grid_size
// times this plus this (device units) is too dense to show or snap to.
constexpr double kDensityFactor = 4.0;
// A pick takes the line before the one at or beyond it when it lies within
// this fraction of the spacing from it: the nearer line.
constexpr double GRID_F_SNAP = 0.5;
// The window the markers are walked over, in half sizes of the shown one.
constexpr double kWindowFactor = 1.0;
// The most markers one drawing places (a screen of lattice points at the
// least density holds about 12,000).
constexpr std::int64_t kMostMarkers = 100000;

float realOf(std::uint32_t w) { return std::bit_cast<float>(w); }

double gridSize() { return std::isfinite(DEFAULTS.grid_size) ? DEFAULTS.grid_size : 1.0; }

// The user data of a drawing: the markers placed and the points looked at are counted apart,
// because points outside the viewport cost time without placing anything.
struct MarkerRun {
    DeviceFrame frame;
    std::int64_t drawn = 0;
    std::int64_t visited = 0;  // lattice points looked at
};

// The positions of one direction's lines from start to end, stepping
// through the list cyclically from the start's phase.
template <class F>
void eachLine(std::int32_t n, const float* list, double scale, double start, double end, std::int32_t phase,
              std::int64_t most, F f) {
    double pos = start;
    std::int32_t k = n > 0 ? ((phase % n) + n) % n : 0;
    // The position is a running sum, so rounding can carry it a hair past the end; the slack keeps
    // the last line from being lost.
    const double slack = 1e-9 * std::max(1.0, std::fabs(end));
    // A callback that returns false ends this direction only; a nested walk has to repeat its stop
    // test in the outer callback.
    for (std::int64_t i = 0; i < most && pos <= end + slack; ++i) {
        if (!f(pos)) return;
        pos += list[k] * scale;
        k = (k + 1) % n;
    }
}

}  // namespace

// Marker kind 0 after a reset is also the kind of 'O', so an unknown grid_type character then
// draws as 'O' does.
void DSP_grid_Reset() { GRIDSNAP = GridSnap{}; }

bool DSP_grid_ReadLattice(const std::vector<std::uint32_t>& p, GridLattice& L) {
    L = GridLattice{};
    if (p.size() <= kFirstSpacingDword || (p[0] & 0xFFFFu) == 0) return false;
    // The y list's start as a payload dword (word 1 counts record dwords
    // from 1, the header being the first).
    const std::int64_t yStart = static_cast<std::int64_t>(p[0] >> 16) - 1;
    // For example, two x spacings fill dwords 6 and 7, word 1 is 9, and the y list starts at
    // payload dword 8.
    const std::int64_t last = std::min<std::int64_t>(kGridListDwordLast, static_cast<std::int64_t>(p.size()) - 1);
    if (yStart < kFirstSpacingDword || yStart > last) return false;
    auto readList = [&](std::int64_t from, std::int64_t to, float* out, std::int32_t& n) {
        n = 0;
        for (std::int64_t i = from; i <= to && n < 40; ++i) {
            const float v = realOf(p[static_cast<std::size_t>(i)]);
            // The test for zero must come before the sign test, which would otherwise refuse the
            // whole grid at its end mark.
            if (v == 0.0f) break;  // the end mark
            if (!(v > 0) || !std::isfinite(v)) return false;
            out[n++] = v;
        }
        return true;
    };
    if (!readList(kFirstSpacingDword, yStart - 1, L.xs, L.nx) || !readList(yStart, last, L.ys, L.ny)) return false;
    // Both lists need at least one spacing, since the line walks take remainders by nx and ny.
    if (L.nx == 0 || L.ny == 0) return false;
    std::int16_t isSub = 0;
    // The placement starts as the identity: offset 0, 0, cosine 1, sine 0, scale 1. Only the
    // origin goes through the full transform; the turn and scale are kept for the spacings.
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    const float origin[2] = {realOf(p[2]), realOf(p[3])};
    float model[2] = {origin[0], origin[1]};
    MS_geom_TransformPoint(1, pl, origin, model);
    L.origin[0] = model[0];
    L.origin[1] = model[1];
    L.cosr = pl[2];
    L.sinr = pl[3];
    L.scale = pl[4];
    if (!std::isfinite(L.origin[0]) || !std::isfinite(L.origin[1]) || !std::isfinite(L.cosr) ||
        !std::isfinite(L.sinr) || !(L.scale > 0) || !std::isfinite(L.scale))
        return false;
    double sx = 0, sy = 0, most = 0;
    // The largest spacing is taken over both directions together, so one wide spacing in either
    // list is enough to pass the density test.
    for (int i = 0; i < L.nx; ++i) sx += L.xs[i], most = std::max<double>(most, L.xs[i]);
    for (int i = 0; i < L.ny; ++i) sy += L.ys[i], most = std::max<double>(most, L.ys[i]);
    L.px = sx * L.scale;
    L.py = sy * L.scale;
    L.largest = most * L.scale;
    if (!(L.px > 0) || !(L.py > 0) || !std::isfinite(L.px) || !std::isfinite(L.py)) return false;
    // An unbounded grid keeps the default indexes of plus and minus 5,000,000. Otherwise the four
    // line indexes are signed 16-bit words, so lines before the origin are possible.
    if (p.size() > 5 && (p[1] >> 16) != 1) {
        auto word = [&](std::size_t d, int high) {
            return static_cast<std::int16_t>(high ? p[d] >> 16 : p[d] & 0xFFFFu);
        };
        L.first[0] = word(4, 0);
        L.first[1] = word(4, 1);
        L.last[0] = word(5, 0);
        L.last[1] = word(5, 1);
    }
    return true;
}

void DSP_grid_LinePosition(std::int32_t n, const float* list, double period, double scale, std::int64_t index,
                           double& position, std::int32_t& phase) {
    if (n <= 0) {
        position = 0;
        phase = 0;
        return;
    }
    // With spacings 10 and 20 at scale 1, index 5 gives q 2 and r 1: 60 + 10 = 70, phase 1. Index
    // -1 gives q 0 and r -1: the last spacing is taken off, position -20, phase 1, and the 20 that
    // follows leads back to 0.
    const std::int64_t q = index / n, r = index % n;
    position = static_cast<double>(q) * period;
    if (r >= 0) {
        for (std::int64_t i = 0; i < r; ++i) position += list[i] * scale;
    } else {
        for (std::int64_t i = n + r; i < n; ++i) position -= list[i] * scale;
    }
    phase = static_cast<std::int32_t>((r + n) % n);
}

int DSP_grid_ClipRange(std::int32_t n, const float* list, double period, double scale, double wmin, double wmax,
                       double& start, double& end, std::int32_t& startPhase, std::int32_t& endPhase) {
    if (n <= 0 || !(period > 0)) return 0;
    if (end <= wmin || start >= wmax) return 0;
    if (start < wmin) {
        // Whole periods leave the phase unchanged, so they are skipped in one step. With spacings
        // 10 and 20, start -100, phase 0 and wmin 5, three periods lead to -10; single spacings
        // then give 0 and 20, the first line inside.
        start += std::trunc((wmin - start) / period) * period;
        for (std::int32_t i = 0; i < n && start < wmin; ++i) {
            start += list[startPhase] * scale;
            startPhase = (startPhase + 1) % n;
        }
    }
    if (end > wmax) {
        // One period more than the overshoot puts the end below wmax, and the loop climbs back to
        // the first line at or beyond it. With spacings 10 and 20, end 100, phase 0 and wmax 65
        // this gives 40, 50, 70, so the range may run one line past the window.
        end -= (std::trunc((end - wmax) / period) + 1) * period;
        for (std::int32_t i = 0; i < n && end < wmax; ++i) {
            end += list[endPhase] * scale;
            endPhase = (endPhase + 1) % n;
        }
    }
    return 1;
}

int DSP_grid_WalkLattice(const std::vector<std::uint32_t>& payload, int hasWindow, const double* window,
                         GridCallback callback, void* user) {
    if (!callback) return 0;
    GridLattice L;
    if (!DSP_grid_ReadLattice(payload, L)) return 0;
    const double c = L.cosr, s = L.sinr;
    GridRange g;
    // The lattice's first and last lines in the turned frame, measured from
    // the model origin: the origin turned, plus the lines' positions.
    const double ou = c * L.origin[0] + s * L.origin[1], ov = c * L.origin[1] - s * L.origin[0];
    const std::int32_t n[2] = {L.nx, L.ny};
    const float* lists[2] = {L.xs, L.ys};
    const double periods[2] = {L.px, L.py};
    const double base[2] = {ou, ov};
    for (int a = 0; a < 2; ++a) {
        double p0 = 0, p1 = 0;
        DSP_grid_LinePosition(n[a], lists[a], periods[a], L.scale, L.first[a], p0, g.startPhase[a]);
        DSP_grid_LinePosition(n[a], lists[a], periods[a], L.scale, L.last[a], p1, g.endPhase[a]);
        g.start[a] = base[a] + p0;
        g.end[a] = base[a] + p1;
    }
    if (hasWindow && window) {
        // The window's corners are turned into the grid's frame and bounded there. For a turned
        // grid this bound is larger than the window, so a callback still has to test each point
        // itself.
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        const double corners[4][2] = {{window[0], window[1]}, {window[2], window[1]}, {window[0], window[3]},
                                      {window[2], window[3]}};
        for (const auto& q : corners) {
            const double u = c * q[0] + s * q[1], v = c * q[1] - s * q[0];
            lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
            lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
        }
        for (int a = 0; a < 2; ++a)
            if (!DSP_grid_ClipRange(n[a], lists[a], periods[a], L.scale, lo[a], hi[a], g.start[a], g.end[a],
                                    g.startPhase[a], g.endPhase[a]))
                return 0;
    }
    return callback(L, g, user);
}

int DSP_grid_MarkerKind(char type, int current) {
    switch (type) {
    case '*': return 8;
    case '+': return 7;
    case '@': return 5;
    case 'O': return 0;
    case 'X': return 9;
    case '[': return 10;
    default: return current;
    }
}

bool DSP_grid_TooDense(const GridLattice& L, double unitLength) {
    const double f = kDensityFactor;
    // At grid_size 1 the largest spacing must exceed 8 device units, at 2 it must exceed 12. The
    // negated comparison makes a NaN count as too dense.
    return !(L.largest * unitLength > gridSize() * f + f);
}

int DSP_grid_DrawMarkers(const GridLattice& L, const GridRange& g, void* user) {
    auto* run = static_cast<MarkerRun*>(user);
    if (!run || DSP_grid_TooDense(L, run->frame.perWorld)) return 0;
    GRIDSNAP.markerKind = DSP_grid_MarkerKind(DEFAULTS.grid_type[0], GRIDSNAP.markerKind);
    const double c = L.cosr, s = L.sinr;
    const double* box = run->frame.clip;
    eachLine(L.nx, L.xs, L.scale, g.start[0], g.end[0], g.startPhase[0], kMostMarkers, [&](double u) {
        eachLine(L.ny, L.ys, L.scale, g.start[1], g.end[1], g.startPhase[1], kMostMarkers, [&](double v) {
            const double x = c * u - s * v, y = s * u + c * v;
            double dx, dy;
            DSP_win_Apply(run->frame.m, x, y, dx, dy);
            // The viewport test is made in device units, while the marker itself is placed in
            // model coordinates.
            if (dx >= box[0] && dx <= box[2] && dy >= box[1] && dy <= box[3]) {
                GW_draw_Marker(static_cast<float>(x), static_cast<float>(y));
                ++run->drawn;
            }
            // The walk ends at 100,000 markers or 400,000 points looked at; the second limit
            // bounds the work when few of the points fall inside the viewport.
            return run->drawn < kMostMarkers && ++run->visited < 4 * kMostMarkers;
        });
        return run->drawn < kMostMarkers && run->visited < 4 * kMostMarkers;
    });
    return run->drawn > 0 ? 1 : 0;
}

int DSP_grid_SnapCallback(const GridLattice& L, const GridRange& g, void* user) {
    auto* pick = static_cast<GridPick*>(user);
    if (!pick || DSP_grid_TooDense(L, pick->unitLength)) return 0;
    const double c = L.cosr, s = L.sinr, tol = pick->tolerance;
    // The pick is turned into the grid's frame, where x and y lines can be searched independently.
    const double at[2] = {c * pick->x + s * pick->y, c * pick->y - s * pick->x};
    const std::int32_t n[2] = {L.nx, L.ny};
    const float* lists[2] = {L.xs, L.ys};
    const double periods[2] = {L.px, L.py};
    double nearest[2] = {0, 0};
    for (int a = 0; a < 2; ++a) {
        const double e = at[a];
        // A pick outside a bounded lattice still counts within the tolerance and is held to the
        // outermost line.
        if (e < g.start[a] - tol || e > g.end[a] + tol) return 0;
        if (e <= g.start[a]) {
            nearest[a] = g.start[a];
            continue;
        }
        if (e >= g.end[a]) {
            nearest[a] = g.end[a];
            continue;
        }
        // Whole periods, then spacing by spacing to the first line at or
        // beyond the pick; the line before it when the pick is nearer to it.
        double line = g.start[a] + std::floor((e - g.start[a]) / periods[a]) * periods[a];
        double before = line;
        std::int32_t k = g.startPhase[a];
        // With lines from 0, phase 0 and spacings 10 and 20, a pick at 34 skips one period to 30
        // and steps to 40. It is 4 past 30, less than half of 10, so 30 wins; at 35 the tie goes
        // to 40. A pick exactly on a line takes no step and keeps it.
        for (std::int32_t i = 0; i <= n[a] && line < e; ++i) {
            before = line;
            line += lists[a][k] * L.scale;
            k = (k + 1) % n[a];
        }
        const double spacing = line - before;
        nearest[a] = spacing > 0 && e - before < GRID_F_SNAP * spacing ? before : line;
    }
    const double x = c * nearest[0] - s * nearest[1], y = s * nearest[0] + c * nearest[1];
    // The crossing must lie within grid_size + 1 device units of the pick, converted to model
    // units, plus the tolerance. At grid_size 1 and 4 device units per drawing unit that is 0.5
    // plus the tolerance. A miss returns before GRIDSNAP is touched.
    const double reach = (1 + gridSize()) / (pick->unitLength > 0 ? pick->unitLength : 1.0);
    if (!(std::hypot(x - pick->x, y - pick->y) <= reach + tol)) return 0;
    GRIDSNAP.point[0] = static_cast<float>(x);
    GRIDSNAP.point[1] = static_cast<float>(y);
    GRIDSNAP.element = pick->element;
    return 1;
}

int DSP_grid_Draw(int, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& payload) {
    // The grid is a help on the screen: it is not plotted.
    if (DisplayTarget == 1) return 0;
    MarkerRun run;
    run.frame = DSP_win_DeviceFrame();
    if (!run.frame.valid) return 0;
    // The shown window in the model's frame.
    const double* b = run.frame.clip;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    // All four corners go through the inverse mapping, since in a turned view two opposite ones
    // would not bound the region.
    for (const auto& q : {std::array<double, 2>{b[0], b[1]}, std::array<double, 2>{b[2], b[1]},
                          std::array<double, 2>{b[0], b[3]}, std::array<double, 2>{b[2], b[3]}}) {
        double x, y;
        DSP_win_Apply(run.frame.inv, q[0], q[1], x, y);
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
    const double cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
    const double hx = (hi[0] - lo[0]) / 2 * kWindowFactor, hy = (hi[1] - lo[1]) / 2 * kWindowFactor;
    const double window[4] = {cx - hx, cy - hy, cx + hx, cy + hy};
    // Registration brackets the walk, and no return may come between the two calls or it would
    // stay open.
    DSP_cb_RegisterKind(h, A, 7, DSP_prim_Callback, 0);
    const int r = DSP_grid_WalkLattice(payload, 1, window, DSP_grid_DrawMarkers, &run);
    DSP_cb_EndRegistration();
    return r;
}

int DSP_grid_PickTest(const ElementHandle& h, double x, double y, double tolerance) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    if (A[0] != etype::grid || len <= 0) return 0;
    const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
    GridPick pick;
    pick.x = x;
    pick.y = y;
    pick.element = h;
    pick.tolerance = tolerance;
    const DeviceFrame f = DSP_win_DeviceFrame();
    pick.unitLength = f.valid ? f.perWorld : 1.0;
    // No window is passed, so the range may span millions of lines; the snap jumps over whole
    // periods and does not walk them.
    return DSP_grid_WalkLattice(p, 0, nullptr, DSP_grid_SnapCallback, &pick);
}

void DSP_grid_GetSnapPoint(float out[2]) {
    out[0] = GRIDSNAP.point[0];
    out[1] = GRIDSNAP.point[1];
}

void DSP_grid_GetSnapElement(ElementHandle& h) { h = GRIDSNAP.element; }
