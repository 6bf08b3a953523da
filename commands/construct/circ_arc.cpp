// The arc of command 8 tangent to two lines or two concentric circles and
// to a third element (a line, or a point it passes through; between circles
// also a circle), stored, with the two elements trimmed to its touching
// points. The solution is chosen by three orientation bits, one per element:
// a set bit takes the element reversed (a line's other side; for the third
// element of two lines and a point, the other of the two circles; for the
// third of two circles, the other side of a line or the inner touching of a
// circle). Without a recorded choice the bits come from the hint point.
#include <algorithm>
#include <cmath>

#include "commands/construct/circ.h"
#include "commands/construct/cmd.h"
#include "commands/construct/corner.h"
#include "commands/construct/input.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/payload.h"
#include "store/rec.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

constexpr std::int16_t kMsgRadius = 5, kMsgNoStore = 17, kMsgNoArc = 19, kMsgNotConcentric = 22;
constexpr std::int16_t kMsgOtherSide = 24;
constexpr std::int16_t kMenuOption = 1;
constexpr std::uint16_t kHintMask = 0x2200;  // positions and commands
constexpr std::uint16_t kKeyMask = 0x600;    // function keys and commands

constexpr double kTurn = 2.0 * 3.14159265358979323846;

double Wrap(double a) {
    a = std::fmod(a, kTurn);
    return a < 0 ? a + kTurn : a;
}

struct Solved {
    double p[2] = {};
    double r = 0;
};

void Reverse(double* l) {
    const double t0 = l[3];
    l[0] = -l[0];
    l[1] = -l[1];
    l[2] = -l[2];
    l[3] = -l[4];
    l[4] = -t0;
}

double Side(const double* l, const double* q) { return l[0] * q[0] + l[1] * q[1] - l[2]; }

bool Nearer(const double* a, const double* b, const double* hint) {
    return std::hypot(a[0] - hint[0], a[1] - hint[1]) <= std::hypot(b[0] - hint[0], b[1] - hint[1]);
}

// Three lines: n_i . p - c_i = r for all three (Cramer's rule).
Status ThreeLines(const double (*l)[5], Solved& s) {
    // Rows {nx, ny, -1} = c.
    const double a[3][3] = {{l[0][0], l[0][1], -1}, {l[1][0], l[1][1], -1}, {l[2][0], l[2][1], -1}};
    const double c[3] = {l[0][2], l[1][2], l[2][2]};
    auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det3(a);
    if (!(std::fabs(d) >= kTangentArcDeterminant)) return 1;
    double x[3];
    for (int k = 0; k < 3; ++k) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == k ? c[i] : a[i][j];
        x[k] = det3(m) / d;
    }
    s.p[0] = x[0];
    s.p[1] = x[1];
    s.r = std::fabs(Side(l[0], s.p));
    return std::isfinite(s.r) && std::isfinite(s.p[0]) && std::isfinite(s.p[1]) ? 0 : 1;
}

// Two lines and a point q on their positive sides: the circles touching
// both through q; bit picks the larger radius, or (free) the centre nearer
// the hint decides and bit is set to what it chose.
Status TwoLinesAndPoint(const double (*l)[5], const double* q, const double* hint, bool free, int& bit,
                        Solved& s, double tol) {
    if (Side(l[0], q) < -tol || Side(l[1], q) < -tol) return 6;
    double centres[2][2], radii[2];
    int n = 0;
    if (!MS_tol_Parallel(l[0][1], -l[0][0], l[1][1], -l[1][0])) {
        // n_i . p = c_i + r: p = A + B r.
        const double det = l[0][0] * l[1][1] - l[0][1] * l[1][0];
        const double A[2] = {(l[0][2] * l[1][1] - l[0][1] * l[1][2]) / det,
                             (l[0][0] * l[1][2] - l[0][2] * l[1][0]) / det};
        const double B[2] = {(l[1][1] - l[0][1]) / det, (l[0][0] - l[1][0]) / det};
        const double dx = A[0] - q[0], dy = A[1] - q[1];
        const double qa = B[0] * B[0] + B[1] * B[1] - 1, qb = 2 * (B[0] * dx + B[1] * dy), qc = dx * dx + dy * dy;
        const double disc = qb * qb - 4 * qa * qc;
        if (!(qa > 0) || !(disc >= 0)) return 1;
        const double root = std::sqrt(disc);
        // The two roots, the smaller first, computed without cancellation.
        const double k = -0.5 * (qb + std::copysign(root, qb));
        double r1 = k / qa, r2 = k != 0 ? qc / k : r1;
        if (r1 > r2) std::swap(r1, r2);
        for (const double r : {r1, r2}) {
            if (!(r > tol)) continue;
            centres[n][0] = A[0] + B[0] * r;
            centres[n][1] = A[1] + B[1] * r;
            radii[n++] = r;
        }
    } else {
        // Parallels facing each other: the circles of half their distance on
        // the middle line.
        if (l[0][0] * l[1][0] + l[0][1] * l[1][1] > 0) return 1;
        const double r = -(l[0][2] + l[1][2]) / 2;
        if (!(r > tol)) return 1;
        const double off = Side(l[0], q) - r;
        if (std::fabs(off) > r) return 1;
        const double along = std::sqrt(r * r - off * off);
        const double foot[2] = {q[0] - off * l[0][0], q[1] - off * l[0][1]};
        const double dir[2] = {l[0][1], -l[0][0]};
        for (const double sgn : {-1.0, 1.0}) {
            centres[n][0] = foot[0] + sgn * along * dir[0];
            centres[n][1] = foot[1] + sgn * along * dir[1];
            radii[n++] = r;
        }
    }
    if (n == 0) return 1;
    int pick = 0;
    if (n == 2) {
        if (free)
            pick = Nearer(centres[0], centres[1], hint) ? 0 : 1;
        else
            pick = bit;
    }
    bit = n == 2 ? pick : 0;
    s.p[0] = centres[pick][0];
    s.p[1] = centres[pick][1];
    s.r = radii[pick];
    return 0;
}

// Between two concentric circles, touching the third element: a circle (a
// point has radius 0) or a line.
Status BetweenCircles(const double (*c)[5], std::int16_t thirdType, const double* third, const double* hint,
                      bool free, int& bit, Solved& s, double tol) {
    if (std::fabs(c[0][0] - c[1][0]) > tol || std::fabs(c[0][1] - c[1][1]) > tol) return 4;
    const double ra = std::fabs(c[1][2] - c[0][2]) / 2 * kTangentArcMidFactor;
    const double rm = (c[0][2] + c[1][2]) / 2 * kTangentArcMidFactor;
    if (!(ra > tol)) return 1;
    const double mid[5] = {c[0][0], c[0][1], rm, 0, kTurn};
    double best[2] = {};
    int chosen = -1;
    for (int b = 0; b < 2; ++b) {
        if (!free && b != bit) continue;
        double pt[2];
        Status st = 1;
        if (thirdType == etype::line) {
            double l[5] = {third[0], third[1], third[2], third[3], third[4]};
            if (b == 1) Reverse(l);
            l[2] += ra;
            CON_geom_LineCircleNearD(l, mid, hint, pt, st);
        } else {
            const double r3 = thirdType == etype::circle ? third[2] : 0.0;
            if (b == 1 && thirdType != etype::circle) continue;
            const double other[5] = {third[0], third[1], b == 1 ? std::fabs(r3 - ra) : r3 + ra, 0, kTurn};
            CON_geom_CircleCircleNearD(mid, other, hint, pt, st);
        }
        if (st != 0) continue;
        if (chosen < 0 || !Nearer(best, pt, hint)) {
            best[0] = pt[0];
            best[1] = pt[1];
            chosen = b;
        }
    }
    if (chosen < 0) return 1;
    bit = chosen;
    s.p[0] = best[0];
    s.p[1] = best[1];
    s.r = ra;
    return 0;
}

// The touching point of the arc (p, r) on element v of the given type.
bool Touching(std::int16_t type, const double* v, const Solved& s, double* t) {
    if (type == etype::line) {
        const double d = Side(v, s.p);
        t[0] = s.p[0] - d * v[0];
        t[1] = s.p[1] - d * v[1];
        return true;
    }
    const double dx = s.p[0] - v[0], dy = s.p[1] - v[1], len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    t[0] = v[0] + v[2] * dx / len;
    t[1] = v[1] + v[2] * dy / len;
    return true;
}

// Trims element v at its touching point t, away from the arc, whose way
// into it from t is u.
void Trim(std::int16_t type, double* v, const double* t, const double* u) {
    if (type == etype::line) {
        const double param = v[1] * t[0] - v[0] * t[1];
        if (u[0] * v[1] - u[1] * v[0] > 0)
            v[4] = param;
        else
            v[3] = param;
        if (v[3] > v[4]) std::swap(v[3], v[4]);
        return;
    }
    const double at = std::atan2(t[1] - v[1], t[0] - v[0]);
    // The circle's way at t (counter-clockwise).
    const double way[2] = {-(t[1] - v[1]), t[0] - v[0]};
    if (u[0] * way[0] + u[1] * way[1] > 0) {
        const double sweep = Wrap(at - v[3]);
        v[4] = v[3] + (sweep > 0 ? sweep : kTurn);
    } else {
        const double sweep = Wrap(v[4] - at);
        v[3] = v[4] - (sweep > 0 ? sweep : kTurn);
    }
}

void Draw(const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, 0, h, drawn);
}

// One solve with the given choice: the arc and the two trimmed records.
Status Solve(std::int16_t choice, const double* hint, double (*rec)[5], float* arcOut, int& bits) {
    const CornerBlock& b = CONCORNER;
    const double tol = double{DistanceTolerance} * kTangentArcToleranceFactor;
    const bool free = choice < 0 || choice >= 8;
    bits = free ? 0 : choice;
    const std::int16_t t1 = b.e[0].type, t2 = b.e[1].type, t3 = b.thirdType;
    double third[5];
    for (int i = 0; i < 5; ++i) third[i] = b.thirdPayload[i];
    Solved s;
    Status st = 1;
    if (t1 == etype::line && t2 == etype::line) {
        double l[3][5];
        for (int i = 0; i < 2; ++i) std::copy(rec[i], rec[i] + 5, l[i]);
        std::copy(third, third + 5, l[2]);
        if (t3 == etype::line) {
            for (int i = 0; i < 3; ++i) {
                const bool reversed = free ? Side(l[i], hint) < 0 : ((bits >> i) & 1) != 0;
                if (reversed) {
                    Reverse(l[i]);
                    if (free) bits |= 1 << i;
                }
            }
            st = ThreeLines(l, s);
        } else {
            for (int i = 0; i < 2; ++i) {
                const bool reversed = free ? Side(l[i], third) < 0 : ((bits >> i) & 1) != 0;
                if (reversed) {
                    Reverse(l[i]);
                    if (free) bits |= 1 << i;
                }
            }
            int bit = (bits >> 2) & 1;
            st = TwoLinesAndPoint(l, third, hint, free, bit, s, tol);
            bits = (bits & 3) | (bit << 2);
        }
    } else if (t1 == etype::circle && t2 == etype::circle) {
        int bit = (bits >> 2) & 1;
        st = BetweenCircles(rec, t3, third, hint, free, bit, s, tol);
        bits = bit << 2;
    }
    if (st != 0) return st;
    if (!(s.r > tol) || !std::isfinite(s.r)) return 1;
    double touch[2][2];
    const std::int16_t types[2] = {t1, t2};
    for (int i = 0; i < 2; ++i)
        if (!Touching(types[i], rec[i], s, touch[i])) return 1;
    const double a1 = Wrap(std::atan2(touch[0][1] - s.p[1], touch[0][0] - s.p[0]));
    const double a2 = Wrap(std::atan2(touch[1][1] - s.p[1], touch[1][0] - s.p[0]));
    // The short arc between the touching points, or the long one when the
    // arc word asks for it.
    bool firstStarts = Wrap(a2 - a1) <= kTurn / 2;
    if (b.arcWord1 != 0) firstStarts = !firstStarts;
    double start = firstStarts ? a1 : a2, end = firstStarts ? a2 : a1;
    if (end <= start) end += kTurn;
    const double into[2][2] = {{-std::sin(start), std::cos(start)}, {std::sin(end), -std::cos(end)}};
    for (int i = 0; i < 2; ++i) {
        const bool trims = b.trimRow == 1 || (b.trimRow == 2 && i == 0) || (b.trimRow == 3 && i == 1);
        if (!trims) continue;
        const bool isStart = (i == 0) == firstStarts;
        Trim(types[i], rec[i], touch[i], into[isStart ? 0 : 1]);
    }
    const double arc[5] = {s.p[0], s.p[1], s.r, start, end};
    for (int i = 0; i < 5; ++i) arcOut[i] = static_cast<float>(arc[i]);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 5; ++k)
            if (!std::isfinite(static_cast<float>(rec[i][k]))) return 1;
    if (!pl::finite(arcOut, 5)) return 1;
    return 0;
}

}  // namespace

void CON_circ_TangentArc(float* first, float* second, Status& status) {
    CornerBlock& b = CONCORNER;
    b.arc = {};
    float in[2][5];
    status = 1;
    if (!pl::readShape(b.e[0].h, 5, in[0]) || !pl::readShape(b.e[1].h, 5, in[1])) return;
    double hint[2] = {b.side[0], b.side[1]};
    for (;;) {
        std::int16_t choice = kChoiceFree;
        if (InputMode < 0) CON_input_JournalChoice(choice);
        double rec[2][5];
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 5; ++k) rec[i][k] = in[i][k];
        float arc[5];
        int bits = 0;
        Status st = Solve(choice, hint, rec, arc, bits);
        if (st == 0) {
            const float shown = arc[2] / (b.scale > 0 ? b.scale : 1.0f);
            CON_cmd_ShowReals(kMsgRadius, 1, &shown);
            std::int16_t spec[8] = {etype::circle, 0, 1, 0, 0, 0, 0, 0};
            if (CON_cmd_StoreReals(spec, 5, arc, b.arc) != 0) {
                b.arc = {};
                st = 2;
            }
        }
        if (st == 0) {
            if (InputMode >= 0) {
                std::int16_t chosen = static_cast<std::int16_t>(bits);
                CON_input_JournalChoice(chosen);
            }
            Draw(b.arc);
            for (int i = 0; i < 2; ++i)
                for (int k = 0; k < 5; ++k) (i == 0 ? first : second)[k] = static_cast<float>(rec[i][k]);
            status = 0;
            return;
        }
        // The failure dialogue: the elements shown again, the message of
        // the failure; no arc on the hint's side asks for another hint.
        Draw(b.e[0].h);
        Draw(b.e[1].h);
        Draw(b.third);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (st == 6) {
            SES_msg_Show(kMsgOtherSide);
            const std::int16_t cls = CON_cmd_Wait(kHintMask);
            if (cls == EV_PICK || cls == EV_LOCATOR) {
                float p[2] = {};
                MS_grid_SnapLocatorPoint(p);
                hint[0] = p[0];
                hint[1] = p[1];
                b.side[0] = p[0];
                b.side[1] = p[1];
                continue;
            }
            break;
        }
        SES_msg_Show(st == 2 ? kMsgNoStore : st == 4 ? kMsgNotConcentric : kMsgNoArc);
        SES_msg_ShowOnLine(kMenuOption, 1);
        for (;;) {
            const std::int16_t cls = CON_cmd_Wait(kKeyMask);
            if (cls == EV_COMMAND) break;
            if (cls != EV_FKEY) continue;
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == kMenuOption) {
                SES_msg_SetHighlight(kMenuOption, number);
                break;
            }
        }
        break;
    }
    status = 1;
}
