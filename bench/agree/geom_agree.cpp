// bench/agree/geom_agree.cpp — the geometry kernel measured against an
// independent computation of the same figures (no test, no timing).
//
// Every figure is built at drawing units 1, 25.4 and 1000 with every length
// scaled by the unit, at five sizes (0.01 to 1e12 units) and two positions
// (at the origin and 100 sizes away), and handed to the routines the
// construction commands call, as the commands hand them: points and
// payloads as 32-bit reals. The reference answer is computed here in long
// double from the same 32-bit inputs, or taken from the figure's
// construction. A case disagrees when the routine refuses where an answer
// exists, answers where none exists, or answers farther from the reference
// than the agreement tolerance: the distance tolerance of the unit plus
// 2^-21 of the figure's largest magnitude (a few roundings of a 32-bit real).
//
// Prints, per operation, the cases and the percentage that disagree at each
// unit, and the figures whose status differs between the units.
//
//   cmake --preset bench && cmake --build --preset bench --target kv_geom_agree
//   build/bench/bin/kv_geom_agree
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "bench/model.h"
#include "commands/construct/circ.h"
#include "commands/construct/geom.h"
#include "commands/construct/join.h"
#include "commands/construct/linehelp.h"
#include "commands/inquire/geom.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/tol.h"

namespace {

using LD = long double;
constexpr LD kPi = std::numbers::pi_v<long double>;
constexpr LD kTurn = 2 * kPi;
constexpr double kUnits[3] = {1.0, 25.4, 1000.0};
constexpr double kSizes[5] = {0.01, 1.0, 1000.0, 1e6, 1e12};
constexpr double kFar = 100.0;  // the second position, in sizes from the origin

// One operation's tally: cases and disagreements per unit, and per figure
// the status seen at each unit.
struct Tally {
    int cases[3] = {};
    int wrong[3] = {};
    std::map<std::string, std::vector<int>> statuses;
    std::vector<std::string> examples;
};
std::map<std::string, Tally> g_tally;
std::vector<std::string> g_order;
int g_unit = 0;

Tally& tallyOf(const std::string& op) {
    if (!g_tally.count(op)) g_order.push_back(op);
    return g_tally[op];
}

// status -1: the figure's 32-bit inputs lie in the band where either
// answer is right (not counted among the status changes).
void record(const std::string& op, const std::string& figure, int status, bool agrees, const std::string& detail = {}) {
    Tally& t = tallyOf(op);
    ++t.cases[g_unit];
    if (!agrees) {
        ++t.wrong[g_unit];
        if (t.examples.size() < 3) t.examples.push_back(figure + " at unit " + std::to_string(kUnits[g_unit]));
        if (std::getenv("KV_AGREE_VERBOSE"))
            std::printf("  %s: %s at unit %g: %s\n", op.c_str(), figure.c_str(), kUnits[g_unit], detail.c_str());
    }
    t.statuses[figure].push_back(status);
}

// The angle between two directions, from the stored 32-bit values.
LD angleOf(LD ax, LD ay, LD bx, LD by) {
    const LD c = (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
    return std::asin(std::min<LD>(1, std::fabs(c)));
}
// The angles that are clearly a meeting or clearly parallel (the angle
// tolerance is 1e-6 rad); between them either answer is right.
constexpr LD kClearlyMeeting = 2e-6L, kClearlyParallel = 5e-7L;

std::string numbers(std::initializer_list<LD> v) {
    std::string out;
    for (LD x : v) out += std::to_string(static_cast<double>(x)) + " ";
    return out;
}

double tol() { return DistanceTolerance; }
// The agreement tolerance for answers of magnitude m.
LD within(LD m) { return static_cast<LD>(tol()) + std::fabs(m) * std::ldexp(1.0L, -21); }

LD dist(LD ax, LD ay, LD bx, LD by) { return std::hypot(ax - bx, ay - by); }

// The smallest difference of two angles modulo a turn.
LD angleGap(LD a, LD b) {
    LD d = std::fmod(a - b, kTurn);
    if (d < 0) d += kTurn;
    return std::min(d, kTurn - d);
}

std::string fig(const char* kind, int i, int size, int pos) {
    return std::string(kind) + " " + std::to_string(i) + " size " + std::to_string(kSizes[size]) + " pos " +
           std::to_string(pos);
}

ElementHandle store(std::int16_t type, const std::vector<float>& reals) {
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> data;
    for (float f : reals) data.push_back(std::bit_cast<std::uint32_t>(f));
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

void drop(ElementHandle& h) {
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = {};
}

// The figure's origin: at 0, or kFar sizes away.
void origin(double size, int pos, double u, LD* o) {
    o[0] = pos ? 0.6L * kFar * size * u : 0;
    o[1] = pos ? 0.8L * kFar * size * u : 0;
}

// --- Lines crossing -------------------------------------------------------------------------

void lineLine() {
    // Angles between the lines; the last four and the two extra figures have no crossing.
    const LD angles[] = {kPi / 2, kPi / 4, kPi / 6, 5 * kPi / 6, 0.05L, 1e-2L, 1e-3L, 1e-4L, 1e-5L, 1e-7L, 1e-8L};
    const int answered = 9;
    const double u = kUnits[g_unit];
    for (int size = 0; size < 5; ++size)
        for (int pos = 0; pos < 2; ++pos)
            for (int i = 0; i < 13; ++i) {
                const LD L = kSizes[size] * u;
                LD o[2];
                origin(kSizes[size], pos, u, o);
                const LD px = o[0] + 0.3L * L, py = o[1] - 0.2L * L, beta = 0.4L;
                const LD theta = i < 11 ? angles[i] : 0;
                const LD d1[2] = {std::cos(beta), std::sin(beta)}, d2[2] = {std::cos(beta + theta), std::sin(beta + theta)};
                // Figure 11: a parallel a size away; 12: the same line through other points.
                const LD shift = i == 11 ? L : 0;
                const LD qx = px - shift * d1[1], qy = py + shift * d1[0];
                const float a0[2] = {static_cast<float>(px - L * d1[0]), static_cast<float>(py - L * d1[1])};
                const float a1[2] = {static_cast<float>(px + 2 * L * d1[0]), static_cast<float>(py + 2 * L * d1[1])};
                const LD k0 = i == 12 ? 0.5L : -1.5L, k1 = i == 12 ? 3.0L : 1.0L;
                const float b0[2] = {static_cast<float>(qx + k0 * L * d2[0]), static_cast<float>(qy + k0 * L * d2[1])};
                const float b1[2] = {static_cast<float>(qx + k1 * L * d2[0]), static_cast<float>(qy + k1 * L * d2[1])};
                float l1[5], l2[5];
                Status e1 = 0, e2 = 0;
                MS_geom_LineFromPoints(a0, a1, l1, e1);
                MS_geom_LineFromPoints(b0, b1, l2, e2);
                float p[2] = {0, 0};
                Status st = 1;
                MS_geom_IntersectLines(l1, l2, p, st);
                // The figure's lines as stored: clearly meeting, clearly
                // parallel, or in the band between.
                (void)answered;
                const LD stored = angleOf(l1[1], -l1[0], l2[1], -l2[0]);
                const bool meets = stored >= kClearlyMeeting, parallel = stored <= kClearlyParallel;
                bool agrees = parallel ? st != 0 : true;
                LD x = 0, y = 0;
                if (!parallel && (meets || st == 0)) {
                    // The crossing of the stored lines.
                    const LD det = static_cast<LD>(l1[0]) * l2[1] - static_cast<LD>(l2[0]) * l1[1];
                    x = (static_cast<LD>(l2[1]) * l1[2] - static_cast<LD>(l1[1]) * l2[2]) / det;
                    y = (static_cast<LD>(l1[0]) * l2[2] - static_cast<LD>(l2[0]) * l1[2]) / det;
                    agrees = st == 0 && dist(p[0], p[1], x, y) <= within(std::max(std::fabs(x), std::fabs(y)));
                }
                record("MS_geom_IntersectLines", fig("lines", i, size, pos), meets || parallel ? st : -1, agrees,
                       numbers({stored, static_cast<LD>(st), p[0], p[1], x, y}));
            }
}

// --- Circles through three points -------------------------------------------------------------

// The circle through three points in long double; false when collinear.
bool circumcircle(const float* a, const float* b, const float* c, LD* out) {
    const LD bx = static_cast<LD>(b[0]) - a[0], by = static_cast<LD>(b[1]) - a[1];
    const LD cx = static_cast<LD>(c[0]) - a[0], cy = static_cast<LD>(c[1]) - a[1];
    const LD d = 2 * (bx * cy - by * cx);
    if (d == 0) return false;
    const LD b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const LD ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    out[0] = a[0] + ux;
    out[1] = a[1] + uy;
    out[2] = std::hypot(ux, uy);
    return true;
}

void threePoints() {
    struct Triple { LD a, b, c; };
    const Triple triples[] = {{0.2L, 2.3L, 4.4L}, {0.1L, 1.0L, 3.0L}, {5.9L, 0.5L, 2.5L}, {1.0L, 1.5L, 2.0L},
                              {0.0L, 0.1L, 0.05L}, {0.0L, 0.01L, 0.004L}, {1.0L, 1.001L, 1.0007L}};
    const double u = kUnits[g_unit];
    for (int mode = 0; mode < 2; ++mode)
        for (int size = 0; size < 5; ++size)
            for (int pos = 0; pos < 2; ++pos)
                for (int i = 0; i < 10; ++i) {
                    const LD R = kSizes[size] * u;
                    LD o[2];
                    origin(kSizes[size], pos, u, o);
                    const LD cx = o[0] + 0.1L * R, cy = o[1] + 0.2L * R;
                    float p[3][2];
                    if (i < 7) {
                        const LD ang[3] = {triples[i].a, triples[i].b, triples[i].c};
                        for (int k = 0; k < 3; ++k) {
                            p[k][0] = static_cast<float>(cx + R * std::cos(ang[k]));
                            p[k][1] = static_cast<float>(cy + R * std::sin(ang[k]));
                        }
                    } else if (i == 7) {
                        // Three points on a line.
                        for (int k = 0; k < 3; ++k) {
                            const LD t = k == 0 ? 0 : k == 1 ? 1 : 2.5L;
                            p[k][0] = static_cast<float>(cx + t * R * 0.8L);
                            p[k][1] = static_cast<float>(cy + t * R * 0.6L);
                        }
                    } else if (i == 8) {
                        // Two of them the same.
                        for (int k = 0; k < 3; ++k) {
                            const LD a = k == 2 ? 2.0L : 0.5L;
                            p[k][0] = static_cast<float>(cx + R * std::cos(a));
                            p[k][1] = static_cast<float>(cy + R * std::sin(a));
                        }
                    } else {
                        // Three points close together on a large circle, a small angle at the first.
                        const float base[3][2] = {{113.305f, 187.5095f}, {113.1854f, 187.5761f}, {111.3461f, 188.5868f}};
                        for (int k = 0; k < 3; ++k) {
                            p[k][0] = static_cast<float>(o[0] + base[k][0] * kSizes[size] * u);
                            p[k][1] = static_cast<float>(o[1] + base[k][1] * kSizes[size] * u);
                        }
                    }
                    float circle[5] = {};
                    Status st = 1;
                    CON_circ_ThreePoints(static_cast<std::int16_t>(mode), p[0], p[1], p[2], circle, st);
                    LD ref[3] = {0, 0, 0};
                    const bool apart = dist(p[0][0], p[0][1], p[1][0], p[1][1]) > tol() &&
                                       dist(p[0][0], p[0][1], p[2][0], p[2][1]) > tol() &&
                                       dist(p[1][0], p[1][1], p[2][0], p[2][1]) > tol();
                    // The largest angle of the stored triangle: near 180 degrees the
                    // points are on a line.
                    LD sides[3];
                    for (int k = 0; k < 3; ++k)
                        sides[k] = dist(p[(k + 1) % 3][0], p[(k + 1) % 3][1], p[(k + 2) % 3][0], p[(k + 2) % 3][1]);
                    const int v = sides[0] >= sides[1] && sides[0] >= sides[2] ? 0 : sides[1] >= sides[2] ? 1 : 2;
                    const LD bend = angleOf(static_cast<LD>(p[(v + 1) % 3][0]) - p[v][0], static_cast<LD>(p[(v + 1) % 3][1]) - p[v][1],
                                            static_cast<LD>(p[(v + 2) % 3][0]) - p[v][0], static_cast<LD>(p[(v + 2) % 3][1]) - p[v][1]);
                    // The bend that the rounding of the 32-bit points can make of
                    // three points on a line (two units in the last place).
                    LD far = 0;
                    for (const auto& q : p) far = std::max({far, std::fabs(static_cast<LD>(q[0])), std::fabs(static_cast<LD>(q[1]))});
                    const LD noise = std::ldexp(1.0L, -23) * far / std::min({sides[0], sides[1], sides[2]});
                    const bool onLine = std::sin(bend) <= std::max(kClearlyParallel, noise / 2);
                    const bool band = !onLine && std::sin(bend) < std::max(kClearlyMeeting, 2 * noise);
                    const bool exists = i != 8 && apart && !onLine && circumcircle(p[0], p[1], p[2], ref);
                    bool agrees = exists ? st == 0 || band : st != 0;
                    if (exists && st == 0) {
                        const LD m = std::max({std::fabs(ref[0]), std::fabs(ref[1]), ref[2]});
                        agrees = dist(circle[0], circle[1], ref[0], ref[1]) <= within(m) &&
                                 std::fabs(circle[2] - ref[2]) <= within(m);
                        if (mode == 1) {
                            // The arc runs between the first two points through the third.
                            const LD a1 = std::atan2(p[0][1] - ref[1], p[0][0] - ref[0]);
                            const LD a2 = std::atan2(p[1][1] - ref[1], p[1][0] - ref[0]);
                            const LD a3 = std::atan2(p[2][1] - ref[1], p[2][0] - ref[0]);
                            const auto ccw = [](LD from, LD x) {
                                LD d = std::fmod(x - from, kTurn);
                                return d < 0 ? d + kTurn : d;
                            };
                            const bool forward = ccw(a1, a3) < ccw(a1, a2);
                            const LD s = forward ? a1 : a2, e = forward ? a2 : a1;
                            const LD slack = within(m) / ref[2] + 1e-6L;
                            agrees = agrees && angleGap(circle[3], s) <= slack && angleGap(circle[4], e) <= slack &&
                                     circle[4] >= circle[3];
                        }
                    }
                    record(mode ? "CON_circ_ThreePoints (arc)" : "CON_circ_ThreePoints",
                           fig("three points", i, size, pos), band ? -1 : st, agrees,
                           numbers({bend, static_cast<LD>(st), circle[0], circle[1], circle[2], ref[0], ref[1], ref[2]}));
                }
}

// --- Circles of a given radius touching two conditions -----------------------------------------

// Candidate centres for a radius rho: the crossings of the two conditions'
// parallels (lines: offset lines; circles and points: circles of the
// grown radius), in long double from the stored reals.
struct Cond {
    int kind;   // 0 point, 2 line, 3 circle
    float v[5];
    float point[2];
};

// The parallel of a condition at distance rho on the side of its point, as
// {line: nx, ny, c} or {circle: cx, cy, r}.
void parallelOf(const Cond& c, LD rho, int& kind, LD* v) {
    if (c.kind == 2) {
        kind = 2;
        const LD side = static_cast<LD>(c.v[0]) * c.point[0] + static_cast<LD>(c.v[1]) * c.point[1] - c.v[2];
        v[0] = c.v[0];
        v[1] = c.v[1];
        v[2] = c.v[2] + (side < 0 ? -rho : rho);
    } else {
        kind = 3;
        const LD cx = c.kind == 3 ? c.v[0] : c.point[0], cy = c.kind == 3 ? c.v[1] : c.point[1];
        const LD r = c.kind == 3 ? c.v[2] : 0;
        const LD side = dist(c.point[0], c.point[1], cx, cy) - r;
        v[0] = cx;
        v[1] = cy;
        v[2] = c.kind == 3 ? r + (side < 0 ? -rho : rho) : rho;
    }
}

int crossings(int ka, const LD* a, int kb, const LD* b, LD out[2][2]) {
    if (ka == 3 && kb == 2) return crossings(kb, b, ka, a, out);
    if (ka == 2 && kb == 2) {
        const LD det = a[0] * b[1] - b[0] * a[1];
        if (det == 0) return 0;
        out[0][0] = (b[1] * a[2] - a[1] * b[2]) / det;
        out[0][1] = (a[0] * b[2] - b[0] * a[2]) / det;
        return 1;
    }
    if (ka == 2) {
        const LD e = a[0] * b[0] + a[1] * b[1] - a[2];
        const LD h2 = (b[2] - std::fabs(e)) * (b[2] + std::fabs(e));
        if (h2 < 0) return 0;
        const LD h = std::sqrt(h2);
        const LD fx = b[0] - e * a[0], fy = b[1] - e * a[1];
        out[0][0] = fx - h * a[1];
        out[0][1] = fy + h * a[0];
        out[1][0] = fx + h * a[1];
        out[1][1] = fy - h * a[0];
        return 2;
    }
    const LD dx = b[0] - a[0], dy = b[1] - a[1], g = std::hypot(dx, dy);
    if (g == 0) return 0;
    const LD m = (g * g + a[2] * a[2] - b[2] * b[2]) / (2 * g);
    const LD w2 = a[2] * a[2] - m * m;
    if (w2 < 0) return 0;
    const LD w = std::sqrt(w2);
    out[0][0] = a[0] + (m * dx - w * dy) / g;
    out[0][1] = a[1] + (m * dy + w * dx) / g;
    out[1][0] = a[0] + (m * dx + w * dy) / g;
    out[1][1] = a[1] + (m * dy - w * dx) / g;
    return 2;
}

void withRadius() {
    // Pairs of conditions about the circle (centre Z, radius rho) by the
    // directions of their touching points from Z.
    struct Pair { int k1, k2; LD a1, a2; };
    const Pair pairs[] = {{2, 2, 0.0L, 2.0L}, {2, 2, 0.0L, kPi / 2}, {2, 2, 0.3L, 0.3L + kPi - 0.01L},
                          {2, 0, 0.0L, 2.5L}, {0, 2, 1.0L, 3.0L},    {0, 0, 0.5L, 2.0L},
                          {3, 2, 0.2L, 2.2L}, {3, 3, 0.0L, 2.0L},    {0, 3, 1.5L, 4.0L}};
    const double u = kUnits[g_unit];
    for (int size = 0; size < 5; ++size)
        for (int pos = 0; pos < 2; ++pos)
            for (int i = 0; i < 9; ++i) {
                const LD L = kSizes[size] * u, rho = L;
                LD o[2];
                origin(kSizes[size], pos, u, o);
                const LD zx = o[0] + 0.2L * L, zy = o[1] - 0.1L * L;
                Cond c[2];
                ElementHandle h[2];
                for (int j = 0; j < 2; ++j) {
                    const int kind = j == 0 ? pairs[i].k1 : pairs[i].k2;
                    const LD a = j == 0 ? pairs[i].a1 : pairs[i].a2;
                    const LD ux = std::cos(a), uy = std::sin(a);
                    const LD tx = zx + rho * ux, ty = zy + rho * uy;
                    c[j].kind = kind;
                    if (kind == 2) {
                        const float s[2] = {static_cast<float>(tx - 3 * L * uy), static_cast<float>(ty + 3 * L * ux)};
                        const float e[2] = {static_cast<float>(tx + 3 * L * uy), static_cast<float>(ty - 3 * L * ux)};
                        Status err = 0;
                        MS_geom_LineFromPoints(s, e, c[j].v, err);
                        c[j].point[0] = static_cast<float>(tx - 0.25L * rho * ux);
                        c[j].point[1] = static_cast<float>(ty - 0.25L * rho * uy);
                        h[j] = store(etype::line, {c[j].v[0], c[j].v[1], c[j].v[2], c[j].v[3], c[j].v[4]});
                    } else if (kind == 3) {
                        const LD rk = 0.7L * L;
                        c[j].v[0] = static_cast<float>(zx + (rho + rk) * ux);
                        c[j].v[1] = static_cast<float>(zy + (rho + rk) * uy);
                        c[j].v[2] = static_cast<float>(rk);
                        c[j].v[3] = 0;
                        c[j].v[4] = static_cast<float>(kTurn);
                        c[j].point[0] = static_cast<float>(tx - 0.1L * rho * ux);
                        c[j].point[1] = static_cast<float>(ty - 0.1L * rho * uy);
                        h[j] = store(etype::circle, {c[j].v[0], c[j].v[1], c[j].v[2], c[j].v[3], c[j].v[4]});
                    } else {
                        c[j].point[0] = static_cast<float>(tx);
                        c[j].point[1] = static_cast<float>(ty);
                    }
                }
                CircleConditions k;
                for (int j = 0; j < 2; ++j) {
                    k.c[j].kind = static_cast<std::int16_t>(c[j].kind);
                    k.c[j].h = h[j];
                    k.c[j].point[0] = c[j].point[0];
                    k.c[j].point[1] = c[j].point[1];
                }
                // The hint a keyed position gives, near the centre.
                k.keyed = 1;
                k.work[0] = static_cast<float>(zx + 0.05L * rho);
                k.work[1] = static_cast<float>(zy + 0.05L * rho);
                float circle[5] = {};
                std::int16_t stored = 0;
                Status st = 1;
                CON_circ_WithRadius(0, k, static_cast<float>(rho), circle, stored, st);
                drop(h[0]);
                drop(h[1]);
                int ka = 0, kb = 0;
                LD va[3], vb[3], x[2][2];
                const LD r32 = static_cast<float>(rho);
                parallelOf(c[0], r32, ka, va);
                parallelOf(c[1], r32, kb, vb);
                const int n = crossings(ka, va, kb, vb, x);
                bool agrees = n == 0 ? st != 0 : st == 0;
                if (n > 0 && st == 0) {
                    int best = 0;
                    if (n == 2 && dist(x[1][0], x[1][1], k.work[0], k.work[1]) < dist(x[0][0], x[0][1], k.work[0], k.work[1]))
                        best = 1;
                    const LD m = std::max({std::fabs(x[best][0]), std::fabs(x[best][1]), rho});
                    agrees = dist(circle[0], circle[1], x[best][0], x[best][1]) <= within(m) * 4 &&
                             std::fabs(circle[2] - r32) <= within(m);
                }
                record("CON_circ_WithRadius", fig("radius", i, size, pos), st, agrees);
            }
}

// --- Arcs stored as curves: nearest points and lengths ----------------------------------------

struct Arc { LD a0, a1; };
const Arc kArcs[] = {{0, kPi / 2}, {0.3L, 2.0L}, {2.0L, 5.5L}, {5.0L, 7.0L}, {1.0L, 1.01L}, {0, kTurn}};

ElementHandle arcCurve(LD cx, LD cy, LD r, const Arc& a, float* rec) {
    rec[0] = static_cast<float>(cx);
    rec[1] = static_cast<float>(cy);
    rec[2] = static_cast<float>(r);
    rec[3] = static_cast<float>(a.a0);
    rec[4] = static_cast<float>(a.a1);
    ElementHandle h;
    Status st = 1;
    CON_geom_StoreCurveFromRecord(rec, h, st);
    return st == 0 ? h : ElementHandle{};
}

bool angleIn(LD a, LD a0, LD a1) {
    LD d = std::fmod(a - a0, kTurn);
    if (d < 0) d += kTurn;
    return d <= a1 - a0 + 1e-12L;
}

void arcCurves() {
    const double u = kUnits[g_unit];
    for (int size = 0; size < 5; ++size)
        for (int pos = 0; pos < 2; ++pos)
            for (int i = 0; i < 6; ++i) {
                const LD R = kSizes[size] * u;
                LD o[2];
                origin(kSizes[size], pos, u, o);
                const LD cx = o[0] - 0.3L * R, cy = o[1] + 0.1L * R;
                float rec[5];
                ElementHandle h = arcCurve(cx, cy, R, kArcs[i], rec);
                const LD a0 = rec[3], a1 = rec[4], r = rec[2];
                // The length of the arc over the curve's range.
                {
                    std::int16_t n = 0, first = 0, last = 0;
                    float t0 = 0, t1 = 0, closure = 0;
                    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
                    const float len = h.number ? INQ_geom_CurveLength(h, first, t0, last, t1) : 0.0f;
                    const LD want = r * (a1 - a0);
                    const LD m = std::max({std::fabs(static_cast<LD>(rec[0])), std::fabs(static_cast<LD>(rec[1])), r});
                    const bool agrees = std::fabs(len - want) <= within(m) + 1e-6L * want;
                    record("Arc length as a curve", fig("arc", i, size, pos), h.number ? 0 : 1, agrees,
                           numbers({len, want, static_cast<LD>(first), t0, static_cast<LD>(last), t1}));
                }
                // Nearest points from inside and outside the arc's angles.
                const LD mid = (a0 + a1) / 2;
                const LD refs[9][2] = {{mid, 0.5L},          {mid, 1.7L},          {a0 - 0.3L, 1.1L},
                                       {a1 + 0.3L, 0.9L},    {-0.0997L, 1.005L},   {a0 - 0.02L, 0.9L},
                                       {a0 - 0.02L, 1.1L},   {a1 + 0.02L, 0.9L},   {a1 + 0.02L, 1.1L}};
                for (int j = 0; j < 9; ++j) {
                    const float ref[2] = {static_cast<float>(cx + refs[j][1] * r * std::cos(refs[j][0])),
                                          static_cast<float>(cy + refs[j][1] * r * std::sin(refs[j][0]))};
                    float p[2] = {}, tan[2] = {}, t = 0;
                    std::int16_t span = 0;
                    Status st = 1;
                    MS_geom_NearestPointOnCurve(ref, h, ref, p, tan, span, t, st);
                    const LD ang = std::atan2(static_cast<LD>(ref[1]) - rec[1], static_cast<LD>(ref[0]) - rec[0]);
                    LD wx, wy;
                    if (angleIn(ang, a0, a1)) {
                        wx = rec[0] + r * std::cos(ang);
                        wy = rec[1] + r * std::sin(ang);
                    } else {
                        const LD sx = rec[0] + r * std::cos(a0), sy = rec[1] + r * std::sin(a0);
                        const LD ex = rec[0] + r * std::cos(a1), ey = rec[1] + r * std::sin(a1);
                        const bool s = dist(ref[0], ref[1], sx, sy) <= dist(ref[0], ref[1], ex, ey);
                        wx = s ? sx : ex;
                        wy = s ? sy : ey;
                    }
                    const LD m = std::max({std::fabs(wx), std::fabs(wy), r});
                    const bool agrees = st == 0 && dist(p[0], p[1], wx, wy) <= within(m) + 1e-6L * r;
                    record("Nearest point on an arc as a curve", fig("arc", 10 * i + j, size, pos), st, agrees,
                           numbers({p[0], p[1], wx, wy, dist(p[0], p[1], wx, wy)}));
                }
                drop(h);
            }
    // A large arc (radius 5,000,000 units from 2 to 5.5 rad) and a small one (0.01 rad).
    const Arc special[] = {{2.0L, 5.5L}, {0.0L, 0.01L}};
    const LD radii[] = {5e6L, 1.0L};
    for (int i = 0; i < 2; ++i) {
        float rec[5];
        ElementHandle h = arcCurve(0, 0, radii[i] * u, special[i], rec);
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
        const float len = h.number ? INQ_geom_CurveLength(h, first, t0, last, t1) : 0.0f;
        const LD want = static_cast<LD>(rec[2]) * (static_cast<LD>(rec[4]) - rec[3]);
        record("Arc length as a curve", "special " + std::to_string(i), h.number ? 0 : 1,
               std::fabs(len - want) <= within(want) + 1e-6L * want);
        drop(h);
    }
}

// --- Transforms --------------------------------------------------------------------------------

void transforms() {
    const double u = kUnits[g_unit];
    const double scales[] = {2.0, 0.5, -1.0, -2.0, 0.0};
    const double turns[] = {0.0, 0.7};
    for (int size = 0; size < 5; ++size)
        for (int si = 0; si < 5; ++si)
            for (int ti = 0; ti < 2; ++ti) {
                const LD L = kSizes[size] * u;
                const double from[5] = {0, 0, 1, 0, 1};
                const double to[5] = {static_cast<double>(0.5L * L), static_cast<double>(-0.25L * L), std::cos(turns[ti]),
                                      std::sin(turns[ti]), scales[si]};
                const LD k = scales[si], c = std::cos(static_cast<LD>(turns[ti])), s = std::sin(static_cast<LD>(turns[ti]));
                auto map = [&](LD x, LD y, LD* out) {
                    out[0] = to[0] + k * (x * c - y * s);
                    out[1] = to[1] + k * (y * c + x * s);
                };
                const std::string name = "scale " + std::to_string(scales[si]) + " turn " + std::to_string(turns[ti]) +
                                         " size " + std::to_string(kSizes[size]);
                // An arc: centre (L, 2L), radius L, from 0.5 to 2.
                double arc[5] = {static_cast<double>(L), static_cast<double>(2 * L), static_cast<double>(L), 0.5, 2.0};
                const Status arcStatus = MS_geom_TransformArc(from, to, arc);
                LD wc[2];
                map(L, 2 * L, wc);
                bool agrees;
                if (k == 0) {
                    // Refused, and nothing changed.
                    agrees = arcStatus == 1 && arc[2] == static_cast<double>(L) && arc[0] == static_cast<double>(L);
                } else {
                    const LD extra = k < 0 ? kPi : 0;
                    const LD m = std::max({std::fabs(wc[0]), std::fabs(wc[1]), std::fabs(k) * L});
                    agrees = dist(arc[0], arc[1], wc[0], wc[1]) <= within(m) &&
                             std::fabs(arc[2] - std::fabs(k) * L) <= within(m) &&
                             angleGap(arc[3], 0.5L + turns[ti] + extra) <= 1e-9L &&
                             angleGap(arc[4], 2.0L + turns[ti] + extra) <= 1e-9L;
                }
                record("MS_geom_TransformArc", name, 0, agrees);
                // A line from (0, L) to (3L, 2L): its start must map to its start.
                const LD dx = 3 * L, dy = L, d = std::hypot(dx, dy);
                const LD nx = -dy / d, ny = dx / d;
                double line[5] = {static_cast<double>(nx), static_cast<double>(ny), static_cast<double>(ny * L),
                                  static_cast<double>(-nx * L), static_cast<double>(ny * 3 * L - nx * 2 * L)};
                const Status lineStatus = MS_geom_TransformLine(from, to, line);
                LD ws[2], we[2];
                map(0, L, ws);
                map(3 * L, 2 * L, we);
                if (k == 0) {
                    agrees = lineStatus == 1 && line[2] == static_cast<double>(ny * L);
                } else {
                    const LD px0 = line[2] * line[0] + line[3] * line[1], py0 = line[2] * line[1] - line[3] * line[0];
                    const LD px1 = line[2] * line[0] + line[4] * line[1], py1 = line[2] * line[1] - line[4] * line[0];
                    const LD m = std::max({std::fabs(ws[0]), std::fabs(ws[1]), std::fabs(we[0]), std::fabs(we[1])});
                    agrees = line[3] <= line[4] && dist(px0, py0, ws[0], ws[1]) <= within(m) &&
                             dist(px1, py1, we[0], we[1]) <= within(m);
                }
                record("MS_geom_TransformLine", name, 0, agrees);
            }
}

// --- Conics scaled through a point, circles that meet ------------------------------------------

// The record O + cos t A1 + sin t A2 with axes at an angle to each other,
// taken through points: the scale s solves P - O = s (cos t A1 + sin t A2),
// here |[A1 A2]^-1 (P - O)| in long double from the 32-bit record.
void conicScale() {
    const double u = kUnits[g_unit];
    const LD skews[] = {kPi / 2, kPi / 4, kPi / 6, 1.2L};
    const LD angles[] = {0.3L, 1.9L, 4.0L};
    for (int size = 0; size < 5; ++size)
        for (int pos = 0; pos < 2; ++pos)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j) {
                    const LD R = kSizes[size] * u;
                    LD o[2];
                    origin(kSizes[size], pos, u, o);
                    const float c[kConicRecordReals] = {
                        static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(R), 0,
                        static_cast<float>(0.5L * R * std::cos(skews[i])), static_cast<float>(0.5L * R * std::sin(skews[i])),
                        0, 0, 0, 0, 0};
                    const LD s0 = 1.7L;
                    const float p[2] = {
                        static_cast<float>(o[0] + s0 * (std::cos(angles[j]) * c[2] + std::sin(angles[j]) * c[4])),
                        static_cast<float>(o[1] + s0 * (std::cos(angles[j]) * c[3] + std::sin(angles[j]) * c[5]))};
                    const LD vx = static_cast<LD>(p[0]) - c[0], vy = static_cast<LD>(p[1]) - c[1];
                    const LD det = static_cast<LD>(c[2]) * c[5] - static_cast<LD>(c[3]) * c[4];
                    const LD x = (vx * c[5] - vy * c[4]) / det, y = (static_cast<LD>(c[2]) * vy - static_cast<LD>(c[3]) * vx) / det;
                    const LD want = std::hypot(x, y);
                    const double got = CON_geom_ScaleThroughPoint(c, p);
                    // The point the scale reaches lies on the scaled conic:
                    // the error of s times the conic's size against the tolerance.
                    const LD m = std::max({std::fabs(static_cast<LD>(p[0])), std::fabs(static_cast<LD>(p[1])), R});
                    record("CON_geom_ScaleThroughPoint (axes at an angle)", fig("conic", 3 * i + j, size, pos), 0,
                           std::fabs(got - want) * R <= within(m), numbers({got, want}));
                }
}

// Two circles a fraction of the distance tolerance apart (side by side or
// one inside the other): they meet at 0.9 tolerances and do not at 1.1.
void meetingCircles() {
    const double u = kUnits[g_unit];
    const LD gaps[] = {0.9L, 1.1L};
    const LD radii[][2] = {{1, 1}, {1, 0.2L}, {0.2L, 1}};
    for (int size = 0; size < 4; ++size)
        for (int k = 0; k < 3; ++k)
            for (int inside = 0; inside < 2; ++inside)
                for (int g = 0; g < 2; ++g) {
                    const LD R = kSizes[size] * u;
                    const LD r1 = radii[k][0] * R, r2 = radii[k][1] * R;
                    if (inside && r1 == r2) continue;
                    const LD gap = gaps[g] * tol();
                    const LD d = inside ? std::fabs(r1 - r2) - gap : r1 + r2 + gap;
                    ElementHandle a = store(3, {0, 0, static_cast<float>(r1), 0, static_cast<float>(kTurn)});
                    ElementHandle b = store(3, {static_cast<float>(d), 0, static_cast<float>(r2), 0, static_cast<float>(kTurn)});
                    // The gap the stored reals leave, and whether it is clearly
                    // within or beyond the tolerance.
                    const LD sd = static_cast<float>(d), s1 = static_cast<float>(r1), s2 = static_cast<float>(r2);
                    const LD stored = inside ? std::fabs(s1 - s2) - sd : sd - s1 - s2;
                    const LD band = std::ldexp(1.0L, -21) * std::max({s1, s2, std::fabs(sd)});
                    const float hint[2] = {0, static_cast<float>(r1)};
                    Status out = 9;
                    CON_join_MeetTest(a, b, 0, hint, out);
                    const bool clear = std::fabs(stored - tol()) > band;
                    const bool meets = stored <= tol();
                    record("CON_join_MeetTest (circles near touching)",
                           fig(inside ? "inside" : "beside", 10 * k + g, size, 0), clear ? out : -1,
                           !clear || (meets ? out == 0 : out == 2), numbers({stored / tol(), static_cast<LD>(out)}));
                    drop(a);
                    drop(b);
                }
}

// --- Tolerances ---------------------------------------------------------------------------------

void tolerances() {
    const LD t = DistanceTolerance;
    record("Tolerances after MS_tol_SetScale", "squared", 0,
           std::fabs(SquaredDistanceTolerance - t * t) <= 1e-6L * t * t);
    record("Tolerances after MS_tol_SetScale", "record", 0,
           std::fabs(GeometryTolerances.length - t) <= 1e-6L * t &&
               std::fabs(GeometryTolerances.lengthSq - t * t) <= 1e-6L * t * t);
}

// --- Lines touching circles, crossings, feet and two-circle tangents ------------------------------

void touching() {
    const double u = kUnits[g_unit];
    const LD offsets[] = {-0.9L, -0.5L, -0.1L, 0.0L, 0.5L, 0.9L};
    for (int size = 0; size < 5; ++size)
        for (int pos = 0; pos < 2; ++pos)
            for (int i = 0; i < 6; ++i) {
                const LD R = kSizes[size] * u;
                LD o[2];
                origin(kSizes[size], pos, u, o);
                const LD cx = o[0] + 0.4L * R, cy = o[1] - 0.3L * R, beta = 0.9L;
                const float circle[5] = {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(R), 0,
                                         static_cast<float>(kTurn)};
                // A line of normal (cos beta, sin beta) at the radius plus a part of the tolerance.
                const LD e = R + offsets[i] * tol();
                const LD nx = std::cos(beta), ny = std::sin(beta);
                const LD fx = cx + e * nx, fy = cy + e * ny;
                const float a[2] = {static_cast<float>(fx - 2 * R * ny), static_cast<float>(fy + 2 * R * nx)};
                const float b[2] = {static_cast<float>(fx + 2 * R * ny), static_cast<float>(fy - 2 * R * nx)};
                float line[5];
                Status err = 0;
                MS_geom_LineFromPoints(a, b, line, err);
                // The hint on the side of a.
                const float hint[2] = {a[0], a[1]};
                float p[2] = {};
                Status st = 1;
                CON_geom_LineCircleNear(line, circle, hint, p, st);
                // A line within the tolerance of the radius touches the circle:
                // its touching point is the foot of the centre on the stored line.
                const LD ex = static_cast<LD>(line[0]) * circle[0] + static_cast<LD>(line[1]) * circle[1] - line[2];
                const LD gx = circle[0] - ex * line[0], gy = circle[1] - ex * line[1];
                const LD m = std::max({std::fabs(gx), std::fabs(gy), R});
                record("Tangent points (line touching a circle)", fig("touch", i, size, pos), st,
                       st == 0 && dist(p[0], p[1], gx, gy) <= within(m), numbers({p[0], p[1], gx, gy}));
                // Ordinary crossings of a line at half the radius from the centre.
                {
                    const LD e2 = 0.5L * R;
                    const LD f2x = cx + e2 * nx, f2y = cy + e2 * ny;
                    const float c0[2] = {static_cast<float>(f2x - 2 * R * ny), static_cast<float>(f2y + 2 * R * nx)};
                    const float c1[2] = {static_cast<float>(f2x + 2 * R * ny), static_cast<float>(f2y - 2 * R * nx)};
                    float l2[5];
                    MS_geom_LineFromPoints(c0, c1, l2, err);
                    float q[2] = {};
                    CON_geom_LineCircleNear(l2, circle, c0, q, st);
                    const LD e3 = static_cast<LD>(l2[0]) * circle[0] + static_cast<LD>(l2[1]) * circle[1] - l2[2];
                    const LD g3x = circle[0] - e3 * l2[0], g3y = circle[1] - e3 * l2[1];
                    const LD h = std::sqrt(static_cast<LD>(circle[2]) * circle[2] - e3 * e3);
                    const LD q1x = g3x - h * l2[1], q1y = g3y + h * l2[0];
                    const LD q2x = g3x + h * l2[1], q2y = g3y - h * l2[0];
                    const bool first = dist(q1x, q1y, c0[0], c0[1]) <= dist(q2x, q2y, c0[0], c0[1]);
                    const LD m2 = std::max({std::fabs(q1x), std::fabs(q1y), R});
                    record("Line-circle crossings", fig("cross", i, size, pos), st,
                           st == 0 && dist(q[0], q[1], first ? q1x : q2x, first ? q1y : q2y) <= within(m2));
                }
                // The foot of a point on the line.
                {
                    const float pt[2] = {static_cast<float>(cx), static_cast<float>(cy)};
                    float foot[2];
                    MS_geom_ProjectPointOnLine(pt, line, foot);
                    const LD m3 = std::max({std::fabs(gx), std::fabs(gy), R});
                    record("Foot points", fig("foot", i, size, pos), 0, dist(foot[0], foot[1], gx, gy) <= within(m3));
                }
                // The outer tangent of two circles of radii R and R/2 apart by 3R.
                {
                    const float c1[3] = {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(R)};
                    const float c2[3] = {static_cast<float>(cx + 3 * R), static_cast<float>(cy), static_cast<float>(R / 2)};
                    const float k1[2] = {c1[0], static_cast<float>(cy + R)}, k2[2] = {c2[0], static_cast<float>(cy + R / 2)};
                    float tl[5] = {};
                    Status ts = 1;
                    CON_line_TangentTwoCircles(c1, c2, k1, k2, tl, ts);
                    // The tangent touches both: its distances from the centres are the radii.
                    const LD d1 = std::fabs(static_cast<LD>(tl[0]) * c1[0] + static_cast<LD>(tl[1]) * c1[1] - tl[2]);
                    const LD d2 = std::fabs(static_cast<LD>(tl[0]) * c2[0] + static_cast<LD>(tl[1]) * c2[1] - tl[2]);
                    const LD m4 = std::max({std::fabs(static_cast<LD>(c2[0])), std::fabs(static_cast<LD>(c2[1])), R});
                    record("Two-circle tangents", fig("tangent", i, size, pos), ts,
                           ts == 0 && std::fabs(d1 - c1[2]) <= within(m4) && std::fabs(d2 - c2[2]) <= within(m4));
                }
            }
}

}  // namespace

int main() {
    for (g_unit = 0; g_unit < 3; ++g_unit) {
        kvbench::FreshWorkModel();
        MS_tol_SetScale(static_cast<float>(kUnits[g_unit]));
        lineLine();
        threePoints();
        withRadius();
        arcCurves();
        transforms();
        conicScale();
        meetingCircles();
        tolerances();
        touching();
    }
    std::printf("| operation | cases per unit | unit 1 | unit 25.4 | unit 1000 | figures whose status changes with the unit |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string& op : g_order) {
        const Tally& t = g_tally[op];
        int changing = 0;
        for (const auto& [figure, s] : t.statuses)
            if (s.size() == 3 && s[0] >= 0 && s[1] >= 0 && s[2] >= 0 && (s[0] != s[1] || s[1] != s[2])) {
                ++changing;
                if (std::getenv("KV_AGREE_VERBOSE"))
                    std::printf("  status changes: %s %s: %d %d %d\n", op.c_str(), figure.c_str(), s[0], s[1], s[2]);
            }
        std::printf("| %s | %d |", op.c_str(), t.cases[0]);
        for (int u = 0; u < 3; ++u)
            std::printf(" %.1f%% |", t.cases[u] ? 100.0 * t.wrong[u] / t.cases[u] : 0.0);
        std::printf(" %d of %zu |\n", changing, t.statuses.size());
    }
    std::printf("\nFirst disagreements:\n");
    for (const std::string& op : g_order)
        for (const std::string& e : g_tally[op].examples) std::printf("  %s: %s\n", op.c_str(), e.c_str());
    return 0;
}
