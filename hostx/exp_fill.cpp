// hostx/exp_fill.cpp — area fills (type 2110): one kind-10 record of code
// 205 with the bounding box of the fill, its pattern part, its boundaries as
// point lists (arcs as chords) and, for hatched fills, the hatch lines the
// host draws.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <numbers>

#include "defaults/record.h"
#include "hostx/exp_elem.h"
#include "hostx/fill.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

namespace {

// Chords of arcs: the chord value (base - curve quality) x factor, the
// quality raised to the least one; the point tolerance; span limits and the
// radius factor of the chord count.
constexpr double kChordBase = 1100.0, kChordFactor = 0.01, kLeastQuality = 100.0;
// Serves twice: as the length under which two points count as one, and in chordCount as slack in
// radians, so a quarter turn rounded a little above pi/2 still gets the chord minimum of a quarter
// turn.
constexpr double kPointTolerance = 1.0e-4;
constexpr double kSpan1 = std::numbers::pi / 2, kSpan2 = std::numbers::pi, kSpan3 = 1.5 * std::numbers::pi;
constexpr double kRadiusFactor = 8.0;
constexpr int kMaxChords = 256;
constexpr int kSolidPoints = 132;
constexpr std::uint16_t kSolidKind = 17;
// Hatch lines: the most points and index numbers, crossings and segments,
// and the window within which a family counts as crossing the reference
// direction. The hatch takes the boundary points the fill writes, cleaned
// with the fill's point tolerance.
constexpr int kHatchPoints = 4096;
// Counted in index entries, not points: a boundary of 4 points takes 5 entries, one for its count
// and four for its points.
constexpr int kHatchIndex = 512;
constexpr int kCrossings = 128;
constexpr int kMaxSegments = 1000;
constexpr double kCrossWindow = 1.0e-3;
constexpr double kLeastSpacing = 0.001;

using Point = HxPoint;
using Polyline = HxPolyline;

double dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the larger of a minimum set by the span and a count that grows with the root of the
// radius, then caps it at kMaxChords. With span pi/2, r 20, q 10 and u 1 the root is 4, the radial
// count 6.28 is cut to 6 and beats the minimum of 4. A smaller q gives more chords.
int chordCount(double span, double r, double q, double u) {
    const double T = kPointTolerance;
    const double a = std::fabs(span);
    const int least = a < T + kSpan1 ? 4 : a < T + kSpan2 ? 9 : a < T + kSpan3 ? 14 : 19;
    const double radial = q * u > 0 ? std::fabs(span * std::sqrt(kRadiusFactor * r / (q * u))) : 0.0;
    // The radial value is cut to 1e6 before the conversion because a larger double may not fit an
    // int.
    return std::min(kMaxChords, std::max(least, static_cast<int>(std::min(radial, 1e6))));
}

// One boundary of the fill, its segments read from the element.
struct Boundary {
    std::vector<Polyline> strings;                 // point strings
    std::vector<std::array<double, 5>> arcs;       // arcs {cx, cy, r, a0, a1}
    // An arc is kept as -1 - index so that arc 0 becomes -1 and cannot be taken for string 0.
    std::vector<int> order;                        // segment order: >= 0 strings, < 0 arcs (-1 - index)
    Polyline points;                               // as written
};

// Appends n + 1 points, both ends of the arc included, with angles in radians. The sign of the
// span is kept, so an arc with a1 below a0 is followed in its own sense; backwards gives the same
// points from a1 to a0.
void chords(const std::array<double, 5>& a, bool backwards, double q, double u, Polyline& out) {
    const double span = a[4] - a[3];
    const int n = chordCount(span, a[2], q, u);
    for (int i = 0; i <= n; ++i) {
        const double t = backwards ? a[4] - span * i / n : a[3] + span * i / n;
        out.push_back({a[0] + a[2] * std::cos(t), a[1] + a[2] * std::sin(t)});
    }
}

// Reads the boundaries of a fill: blocks of {length, ...} with segments
// {count, kind}: kind 1 points, kind 3 arcs. false when a block passes the payload.
bool readBoundaries(const std::vector<float>& d, int count, std::vector<Boundary>& out) {
    // The first nine dwords are the head of the fill, which HX_exp_WriteFill takes apart itself;
    // it has already refused shorter elements.
    std::size_t at = 9;
    for (int b = 0; b < count; ++b) {
        if (at >= d.size()) return false;
        // The payload arrives as floats, but the head words are integers, so their bits are
        // reinterpreted and not converted.
        const std::uint32_t head = std::bit_cast<std::uint32_t>(d[at]);
        const std::size_t len = head & 0xFFFF;
        // The length counts the head word itself, so a block with one segment of 3 points has 1 +
        // 1 + 6 = 8 dwords. A length below 2 has no room for a segment word.
        if (len < 2 || at + len > d.size()) return false;
        Boundary bd;
        std::size_t p = at + 1;
        while (p < at + len) {
            const std::uint32_t seg = std::bit_cast<std::uint32_t>(d[p]);
            // The low half is the count and the high half the kind: 0x00010003 is a string of 3
            // points.
            const std::size_t n = seg & 0xFFFF, kind = seg >> 16;
            ++p;
            if (kind == 1) {
                if (p + 2 * n > at + len) return false;
                Polyline s;
                for (std::size_t i = 0; i < n; ++i) s.push_back({d[p + 2 * i], d[p + 2 * i + 1]});
                bd.order.push_back(static_cast<int>(bd.strings.size()));
                bd.strings.push_back(std::move(s));
                p += 2 * n;
            } else if (kind == 3) {
                if (p + 5 * n > at + len) return false;
                for (std::size_t i = 0; i < n; ++i) {
                    // Taken before the arc is pushed, so size() is the index the arc is about to
                    // get.
                    bd.order.push_back(-1 - static_cast<int>(bd.arcs.size()));
                    bd.arcs.push_back({d[p + 5 * i], d[p + 5 * i + 1], d[p + 5 * i + 2], d[p + 5 * i + 3], d[p + 5 * i + 4]});
                }
                p += 5 * n;
            } else {
                break;  // a segment of another kind ends the boundary
            }
        }
        out.push_back(std::move(bd));
        // Steps by the block's own length and not by p, so a boundary ended early at an unknown
        // segment does not shift the start of the next one.
        at += len;
    }
    return true;
}

// The boundary as the points written: strings cleaned, arcs as chords.
void boundaryPoints(Boundary& b, double tol, double q, double u) {
    // The points gathered so far in path order; its last point decides whether the next one is a
    // repeat and from which end a later arc is entered.
    Polyline pts;
    auto add = [&](const Point& p) {
        // Neighbouring segments share an end point; the distance test against the last kept point
        // merges the two copies into one.
        if (pts.empty() || dist(pts.back(), p) >= tol) pts.push_back(p);
    };
    for (std::size_t k = 0; k < b.order.size(); ++k) {
        const int o = b.order[k];
        if (o >= 0) {
            // Works on a copy, as the cleaning changes the order and number of the points and the
            // strings of the boundary stay as read.
            Polyline s = b.strings[static_cast<std::size_t>(o)];
            HX_exp_ReorderPoints(tol, s);
            HX_exp_DropNearPoints(tol, s);
            for (const Point& p : s) add(p);
        } else {
            const auto& a = b.arcs[static_cast<std::size_t>(-1 - o)];
            const Point start{a[0] + a[2] * std::cos(a[3]), a[1] + a[2] * std::sin(a[3])};
            bool backwards = false;
            if (pts.empty() && k + 1 < b.order.size()) {
                // A first arc runs towards the segment after it.
                Point next0{}, next1{};
                const int n = b.order[k + 1];
                if (n >= 0 && !b.strings[static_cast<std::size_t>(n)].empty()) {
                    next0 = b.strings[static_cast<std::size_t>(n)].front();
                    next1 = b.strings[static_cast<std::size_t>(n)].back();
                    backwards = dist(start, next0) > tol && dist(start, next1) > tol;
                }
            } else if (!pts.empty()) {
                // Once there are points, the arc has to go on from the last of them. If its start
                // is not there, it is run from its end angle.
                backwards = dist(pts.back(), start) > tol;
            }
            Polyline c;
            chords(a, backwards, q, u, c);
            for (const Point& p : c) add(p);
        }
    }
    // The boundary is stored open: HX_exp_OrderBoundaries and HX_exp_HatchLines join the last
    // point to the first themselves, and a repeated first point would give them an edge of almost
    // no length.
    if (pts.size() > 1 && dist(pts.back(), pts.front()) < tol) pts.pop_back();
    b.points = std::move(pts);
}

// The nesting depth of every boundary: the boundaries that enclose it, by
// the parity of crossings of a horizontal line through its centre.
std::vector<int> HX_exp_OrderBoundaries(const std::vector<Boundary>& bs) {
    // An empty boundary keeps depth 0. Otherwise the tested place is where the boundary itself
    // crosses the line, at or right of its centre. For squares 0 to 10 and 4 to 6 with one centre,
    // the inner one meets crossings 0, 4, 6: the outer square is crossed once, which is odd, so
    // the inner depth is 1. The outer one passes 4 and 6, an even count, and stays at 0.
    std::vector<int> depth(bs.size(), 0);
    for (std::size_t s = 0; s < bs.size(); ++s) {
        const Polyline& ps = bs[s].points;
        if (ps.empty()) continue;
        double y0 = ps[0].y, y1 = ps[0].y, x0 = ps[0].x, x1 = ps[0].x;
        for (const Point& p : ps) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const double y = (y0 + y1) / 2, xRef = (x0 + x1) / 2;
        struct Crossing {
            double x;
            std::size_t b;
        };
        std::vector<Crossing> cs;
        // Gathering stops at 100 crossings, counted over the boundaries together.
        for (std::size_t o = 0; o < bs.size() && cs.size() < 100; ++o) {
            const Polyline& q = bs[o].points;
            for (std::size_t i = 0; i < q.size() && cs.size() < 100; ++i) {
                const Point& a = q[i];
                const Point& b = q[(i + 1) % q.size()];
                // An edge counts when one end is at or below the line and the other above it. A
                // corner lying on the line is thus not counted for both edges passing through it,
                // and a level edge drops out, so the division by b.y - a.y cannot be by zero.
                if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
                    cs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), o});
            }
        }
        std::sort(cs.begin(), cs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        std::vector<int> parity(bs.size(), 0);
        for (const Crossing& c : cs) {
            // The walk ends at the boundary's own crossing; its earlier ones left of the centre
            // are passed over and flip nothing. The small slack lets a crossing rounded just below
            // the centre count as reached.
            if (c.b == s && c.x >= xRef - 1e-12) break;
            if (c.b == s) continue;
            parity[c.b] ^= 1;
        }
        for (std::size_t o = 0; o < bs.size(); ++o)
            if (o != s && parity[o]) ++depth[s];
    }
    return depth;
}

// A hatch line family of a pattern definition.
struct Family {
    double angle = 0, spacing = 1, offset = 0, dash[2] = {0, 0};
    bool dashed = false;
    std::uint32_t second = 0;  // the second dword of its entry
    // Length of the entry in dwords with its head; for a dashed family the hatch writer takes 8
    // off it to get the number of code bytes.
    int entryLength = 0;
};

// The families of the pattern definition element that the model's pattern
// table names for kind; the pattern's angle parameter.
bool HX_exp_ReadPattern(std::uint16_t kind, std::vector<Family>& out, double& patternAngle) {
    out.clear();
    patternAngle = 0;
    const std::uint16_t table = MS_heap_ReadWord(6);  // root payload word 3
    const ElementHandle th{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), table};
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    if (table == 0) return false;
    MS_elem_GetType(th, type, sub, flag, len);
    if (len < 1) return false;
    // len counts dwords while the table is read in 16-bit words, hence twice as many.
    std::vector<std::uint16_t> w(static_cast<std::size_t>(2 * len));
    MS_elem_ReadWords(th, 2 * len, 0, w.data());
    std::uint16_t def = 0;
    // The table is made of triples: the element number of the definition, the kind, and a word not
    // used here. The first used triple of the kind wins, and an incomplete triple at the end is
    // not looked at: 8 words give triples at 0 and 3.
    for (std::size_t i = 0; i + 2 < w.size() && def == 0; i += 3)
        if (w[i] != 0 && w[i + 1] == kind) def = w[i];
    if (def == 0) return false;
    const ElementHandle dh{th.model, def};
    MS_elem_GetType(dh, type, sub, flag, len);
    if (len < 5) return false;
    const auto d = HX_exp_ReadReals(dh, len);
    // Reads past the end give 0, so a count larger than the element cannot lead outside the data.
    auto dw = [&](std::size_t i) { return i < d.size() ? std::bit_cast<std::uint32_t>(d[i]) : 0u; };
    std::size_t at = 3;
    const int params = static_cast<int>(dw(at) >> 16);
    const std::size_t paramDwords = dw(at) & 0xFFFF;
    for (int p = 0; p < params; ++p) {
        // Parameters are entries of four dwords after their head. One whose high half is 0x80
        // holds the angle in degrees in its second dword; if there are several, the last one
        // counts.
        const std::size_t q = at + 1 + 4 * static_cast<std::size_t>(p);
        if ((dw(q) >> 16) == 0x80 && q + 1 < d.size()) patternAngle = d[q + 1] * std::numbers::pi / 180.0;
    }
    // The stored length includes the head word; the least step of 1 keeps the parameter head from
    // being read again as the head of the families when that length is 0.
    at += std::max<std::size_t>(paramDwords, 1);
    if (at >= d.size()) return false;
    const int families = static_cast<int>(dw(at) >> 16);
    ++at;
    for (int f = 0; f < families && at < d.size(); ++f) {
        const std::size_t n = dw(at) & 0xFFFF;
        const int fkind = static_cast<int>(dw(at) >> 16);
        // An entry that does not fit ends the reading, but the families before it are kept and can
        // still be hatched.
        if (n < 2 || at + n > d.size()) break;
        Family fam;
        fam.entryLength = static_cast<int>(n);
        fam.second = dw(at + 1);
        // The entry holds sine and cosine of the direction, in this order. The pattern angle is
        // added here, so the hatch code needs no separate use of it.
        fam.angle = std::atan2(d[at + 2], d[at + 3]) + patternAngle;
        fam.offset = d[at + 4];
        fam.dashed = fkind == 2;
        // A dashed family has its spacing in dword 6, a plain one in dword 5; entries too short
        // for either get 1. The least value keeps a stored zero from making the line step zero.
        fam.spacing = std::max(kLeastSpacing, static_cast<double>(fam.dashed && n > 6 ? d[at + 6] : (n > 5 ? d[at + 5] : 1.0f)));
        if (fam.dashed && n > 9) {
            fam.dash[0] = d[at + 8];
            fam.dash[1] = d[at + 9];
        }
        out.push_back(fam);
        at += n;
    }
    // The hatch code takes its reference direction from the first family, so an empty list has to
    // be reported as a failure.
    return !out.empty();
}

// Each half is cut to 16 bits before it is joined, so a negative low half cannot spread its sign
// into the high half. halves(1, 9) gives 0x00010009.
std::uint32_t halves(int high, int low) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16 | static_cast<std::uint16_t>(low);
}

// The family code bytes of a pattern kind (the first two code bytes of a
// dashed family's head).
void codeBytes(int kind, std::uint8_t out[2]) {
    switch (kind) {
    case 5:
    case 11:
    case 6: out[0] = 1, out[1] = 1; break;
    case 7: out[0] = 1, out[1] = 2; break;
    case 8: out[0] = 3, out[1] = 1; break;
    case 10:
    case 12: out[0] = out[1] = 0; break;
    default: out[0] = 5, out[1] = 3; break;
    }
}

// The most lines of one family across the extent of the boundaries; HX_exp_HatchLines widens the
// spacing when a family would pass it.
int lineLimit(int kind) {
    switch (kind) {
    case 4:
    case 8:
    case 9: return 100;
    case 6:
    case 7: return 80;
    case 10:
    case 13: return 120;
    default: return 200;
    }
}

// Needs at least one family. Returns 1 when a limit on crossings or segments stopped the
// generation and 0 otherwise, also when the boundaries have too few or too many points to be
// hatched at all.
int HX_exp_HatchLines(int kind, const std::vector<Family>& fams, double x0, double y0, double alpha, double s1, double s2,
               const std::vector<Polyline>& boundaries, std::vector<std::uint32_t>& out);

// The hatch data: one group per sub-line of each family. Groups are closed
// whole: a generation that stops keeps the groups before.
int HX_exp_WriteHatchData(int kind, double x0, double y0, double alpha, double s1, double s2,
                   const std::vector<Polyline>& boundaries, std::vector<std::uint32_t>& out) {
    std::vector<Family> fams;
    double patternAngle = 0;
    if (!HX_exp_ReadPattern(static_cast<std::uint16_t>(kind), fams, patternAngle)) return 0;
    // The index list holds, for each boundary, its count and its point
    // numbers: the boundaries that pass its room are left out.
    std::vector<Polyline> taken;
    // Entries used so far. After five boundaries of 100 points it is 505; a sixth of 10 points
    // would need 516 and is refused, and the loop ends there, so smaller ones after it are not
    // tried.
    std::size_t numbers = 0;
    for (const Polyline& b : boundaries) {
        if (numbers + 1 + b.size() > static_cast<std::size_t>(kHatchIndex)) {
            HX_msg_Print(kSevBoth, 1018, "hatch boundaries past the room of the index list; the first ones are hatched");
            break;
        }
        numbers += 1 + b.size();
        taken.push_back(b);
    }
    return HX_exp_HatchLines(kind, fams, x0, y0, alpha, s1, s2, taken, out);
}

int HX_exp_HatchLines(int kind, const std::vector<Family>& fams, double x0, double y0, double alpha, double s1, double s2,
               const std::vector<Polyline>& boundaries, std::vector<std::uint32_t>& out) {
    std::size_t points = 0;
    for (const Polyline& b : boundaries) points += b.size();
    if (points < 3 || points > static_cast<std::size_t>(kHatchPoints)) return 0;
    // The spacing of each family and the scale that keeps it within the kind's line limit.
    const double reference = fams.front().angle + alpha;
    // Families parallel to the first one are spaced by the first factor, the others by the second.
    // The remainder by pi treats a direction and its opposite as the same line.
    auto spacingOf = [&](const Family& f, double a, double b) {
        const double theta = f.angle + alpha;
        const bool cross = std::fabs(std::remainder(theta - reference, std::numbers::pi)) > kCrossWindow;
        return f.spacing * (cross ? b : a);
    };
    double scale = 1.0;
    for (const Family& f : fams) {
        const double theta = f.angle + alpha, nx = -std::sin(theta), ny = std::cos(theta);
        double lo = 1e300, hi = -1e300;
        for (const Polyline& b : boundaries)
            for (const Point& p : b) {
                const double v = nx * p.x + ny * p.y;
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
        const double J = spacingOf(f, s1, s2);
        if (J > 0 && (hi - lo) / J > lineLimit(kind)) scale = std::max(scale, (hi - lo) / (lineLimit(kind) * J));
    }
    s1 *= scale;
    s2 *= scale;
    int segments = 0;
    for (const Family& f : fams) {
        const double theta = f.angle + alpha, nx = -std::sin(theta), ny = std::cos(theta);
        const double J = spacingOf(f, s1, s2);
        // Written as a negation so that a spacing that is not a number is passed over too; with a
        // step of zero the line loop below would not end.
        if (!(J > 0)) continue;
        double lo = 1e300, hi = -1e300;
        for (const Polyline& b : boundaries)
            for (const Point& p : b) {
                const double v = nx * p.x + ny * p.y;
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
        // The hatch origin measured along the normal, less the family's offset. Lines lie at o
        // plus whole multiples of J, so hatches with one origin stay in step whatever their
        // boundaries.
        const double o = std::cos(theta) * y0 - std::sin(theta) * x0 - f.offset * (f.dashed ? s1 : 1.0);
        // The first line at or above the lowest boundary point: with o 0.5, J 2 and lo 3.2 the
        // quotient 1.35 rounds up to 2, which gives 4.5.
        const double firstOffset = o + std::ceil((lo - o) / J) * J;
        const int c = !f.dashed ? 1 : kind == 8 ? 4 : (kind == 9 || kind == 13) ? 1 : 2;
        for (int j = 0; j < c; ++j) {
            std::vector<std::uint32_t> group;
            group.push_back(0);  // the head word, set when the group is closed
            bool head = false;
            if (f.dashed) {
                std::uint8_t cb[2];
                codeBytes(kind, cb);
                const int codes = std::max(0, f.entryLength - 8);
                group.push_back((f.second & 0x00FFFFFFu) | static_cast<std::uint32_t>(codes & 0xFF) << 24);
                for (int k = 0; k < codes; k += 4) {
                    std::uint32_t w = 0;
                    // Packs the code bytes four to a word, the first one highest. Beyond the two
                    // bytes from codeBytes the rest are 0.
                    for (int b = 0; b < 4; ++b) w = w << 8 | (k + b < 2 ? cb[k + b] : 0);
                    group.push_back(w);
                }
                // The phase: the origin's place along the lines (kinds 6 to 8 keep the family's).
                const double phase = kind >= 6 && kind <= 8 ? f.dash[0] : f.dash[0] + (ny * x0 - nx * y0);
                group.push_back(HX_real_ToHostWord(static_cast<float>(phase)));
                group.push_back(HX_real_ToHostWord(static_cast<float>(s2)));
                head = true;
            }
            // The normal goes in once, ahead of the first segment; a group without segments has
            // none.
            bool normalWritten = false;
            for (double off = firstOffset + j * J; off <= hi; off += c * J) {
                // Crossings of the line nx x + ny y = off with every boundary edge.
                std::vector<double> ts;
                for (const Polyline& b : boundaries)
                    for (std::size_t i = 0; i < b.size(); ++i) {
                        const Point& a = b[i];
                        const Point& e = b[(i + 1) % b.size()];
                        const double va = nx * a.x + ny * a.y - off, ve = nx * e.x + ny * e.y - off;
                        // A distance of zero counts as the positive side, so a line through a
                        // corner is not counted twice there. The test also makes va and ve differ,
                        // which the division below needs.
                        if ((va < 0) == (ve < 0)) continue;
                        const double r = va / (va - ve);
                        const double px = a.x + r * (e.x - a.x), py = a.y + r * (e.y - a.y);
                        // The place of the crossing along the line, in the direction (cos theta,
                        // sin theta), since ny is the cosine and -nx the sine.
                        ts.push_back(ny * px - nx * py);
                        if (static_cast<int>(ts.size()) > kCrossings) goto stop;
                    }
                std::sort(ts.begin(), ts.end());
                // Sorted crossings pair up as entry and exit, which leaves holes free: 0, 4, 6, 10
                // give the segments 0 to 4 and 6 to 10.
                for (std::size_t k = 0; k + 1 < ts.size(); k += 2) {
                    if (ts[k] == ts[k + 1]) continue;
                    // The count runs on over all families and groups of the fill. Leaving by goto
                    // passes the insertion below, so the group in progress is dropped.
                    if (++segments > kMaxSegments) {
                        char text[96];
                        std::snprintf(text, sizeof text, "hatch line from %g to %g: more than %d segments", ts[k],
                                      ts[k + 1], kMaxSegments);
                        HX_msg_Print(kSevBoth, 1019, text);
                        goto stop;
                    }
                    if (!normalWritten) {
                        group.push_back(HX_real_ToHostWord(static_cast<float>(nx)));
                        group.push_back(HX_real_ToHostWord(static_cast<float>(ny)));
                        normalWritten = true;
                    }
                    group.push_back(HX_real_ToHostWord(static_cast<float>(off)));
                    group.push_back(HX_real_ToHostWord(static_cast<float>(ts[k])));
                    group.push_back(HX_real_ToHostWord(static_cast<float>(ts[k + 1])));
                }
            }
            // The length includes the head word: a plain group with two segments has 1 + 2 + 6 = 9
            // words and the head 0x01000009.
            group[0] = halves(head ? 512 : 256, static_cast<int>(group.size()));
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    return 0;
stop:
    return 1;
}

}  // namespace

// When points near point i follow it, the run up to the first distant point is reversed, which
// brings that one next to i: i, near, near, far becomes i, far, near, near. If no distant point
// follows, the order stays.
void HX_exp_ReorderPoints(double tol, HxPolyline& p) {
    for (std::size_t i = 0; i + 2 < p.size(); ++i) {
        std::size_t j = i + 1;
        while (j < p.size() && dist(p[i], p[j]) < tol) ++j;
        if (j != i + 1 && j < p.size()) std::reverse(p.begin() + static_cast<std::ptrdiff_t>(i + 1), p.begin() + static_cast<std::ptrdiff_t>(j + 1));
    }
}

// Compares with the last kept point, not the one just before, so small steps add up: with
// tolerance 0.0001, points at 0, 0.00006 and 0.00012 leave the first and the third.
void HX_exp_DropNearPoints(double tol, HxPolyline& p) {
    Polyline out;
    for (const Point& q : p)
        if (out.empty() || dist(out.back(), q) >= tol) out.push_back(q);
    p = std::move(out);
}

void HX_exp_PutPoint(const HxPoint& p, std::vector<std::uint32_t>& words) {
    words.push_back(HX_real_ToHostWord(static_cast<float>(p.x)));
    words.push_back(HX_real_ToHostWord(static_cast<float>(p.y)));
}

void HX_exp_WriteFill(const HxElement& e, int release, std::int16_t& status) {
    status = 0;
    if (e.len < 9) {
        status = 1;
        return;
    }
    double Q = DEFAULTS.curve_quality;
    if (Q < kLeastQuality) Q = kLeastQuality;
    // Turns the quality round, so a higher one gives a smaller q and more chords: 100 gives 10 and
    // 1000 gives 1.
    const double q = Q >= 1024.0 ? 1024.0 : (kChordBase - Q) * kChordFactor;
    float uf = 1.0f;
    MS_model_GetScale(uf);
    // A scale that is not positive is replaced by 1, as chordCount divides by it.
    const double u = uf > 0 ? uf : 1.0;
    const auto d = HX_exp_ReadReals(e.h, e.len);
    const std::uint32_t d0 = std::bit_cast<std::uint32_t>(d[0]);
    const std::int16_t kind = static_cast<std::int16_t>(d0 & 0xFFFF);
    const int count = static_cast<int>(d0 >> 16);
    const bool solid = kind == kSolidKind;
    if (solid && release < 2100) {
        status = 1;
        return;
    }
    std::vector<Boundary> bs;
    if (!readBoundaries(d, count, bs)) {
        status = 1;
        return;
    }
    // Has to come first: depths, the point total, the record and the hatch all work on the points
    // made here.
    for (Boundary& b : bs) boundaryPoints(b, kPointTolerance, q, u);
    const std::vector<int> depth = HX_exp_OrderBoundaries(bs);
    std::size_t total = 0;
    for (const Boundary& b : bs) total += b.points.size();
    if (solid && total > static_cast<std::size_t>(kSolidPoints)) {
        HX_msg_Print(kSevBoth, 1018, "an area fill of more boundary points than a solid fill takes");
        // The record is still written, with its head and no boundaries.
        bs.clear();
    }
    // The head and pattern part.
    const float cx = d[1], cy = d[2], r = d[3];
    float angle = d[6];
    // The angle and spacings are converted in local copies for the record. The hatch generation
    // below takes the values of the element as they were read.
    HX_fill_ConvertAngle(kind, angle, 1);
    float sp[2] = {d[7], d[8]};
    HX_fill_ConvertSpacing(kind, sp, 1);
    if (!(kind == 2 || kind == 5 || kind == 14 || kind == 16)) sp[1] = 1.0f;
    // Words 5 and 6 are set further down, when the boundaries are in and their length is known.
    std::vector<std::uint32_t> w = {0x050200CDu,
                                    HX_real_ToHostWord(cx - r),
                                    HX_real_ToHostWord(cy - r),
                                    HX_real_ToHostWord(cx + r),
                                    HX_real_ToHostWord(cy + r),
                                    0,
                                    0,
                                    0,
                                    HX_real_ToHostWord(d[4]),
                                    HX_real_ToHostWord(d[5]),
                                    HX_real_ToHostWord(angle),
                                    HX_real_ToHostWord(sp[0]),
                                    HX_real_ToHostWord(sp[1])};
    for (std::size_t i = 0; i < bs.size(); ++i) {
        const Polyline& p = bs[i].points;
        // The length counts this word too: 4 points at depth 1 give 0x00010009.
        w.push_back(halves(depth[i], static_cast<int>(2 * p.size() + 1)));
        for (const Point& pt : p) HX_exp_PutPoint(pt, w);
    }
    const int n = static_cast<int>(bs.size());
    if (solid) {
        const int colour = e.attr[5] != 0 ? e.attr[5] : 1;
        w[6] = static_cast<std::uint32_t>(n & 0xFF) | static_cast<std::uint32_t>(colour & 0xFF) << 8;
    } else {
        w[6] = static_cast<std::uint32_t>(n & 0xFF) | 1u << 24;
        const std::size_t hatchAt = w.size();
        // The low half is the distance from word 5 to the hatch data. One boundary of 4 points
        // makes 13 + 9 = 22 words, so it is 17. A solid fill leaves word 5 at 0.
        w[5] = halves(kind, static_cast<int>(hatchAt - 5));
        std::vector<Polyline> pts;
        for (const Boundary& b : bs) pts.push_back(b.points);
        std::vector<std::uint32_t> hatch;
        // A stopped hatch sets status 1 but does not hold back the record, which goes out with the
        // groups finished before the stop.
        if (HX_exp_WriteHatchData(kind, d[4], d[5], d[6], d[7], d[8], pts, hatch) != 0) status = 1;
        w.insert(w.end(), hatch.begin(), hatch.end());
    }
    std::int32_t pos = 0;
    std::int16_t st = 0;
    HX_rec_PutWords(HX_exp_Key(e, e.style() >= 0 && e.style() <= 7 ? e.style() : 0, 10), static_cast<int>(w.size()), w.data(), pos, st);
    // An error in storing replaces the hatch status, and no position is remembered, as pos is not
    // that of a stored record.
    if (st != 0) {
        status = st;
        return;
    }
    HX_exp_RememberPosition(e.h, pos);
}
