// Option 6's walk: one piece of a source element carried point by point
// through a piece of the reference into the current view. A point is kept
// each time the image's tangent has turned by the walk's limit, so the
// points follow the image closely where it bends and sparsely where it
// runs straight; then the list is cleaned up (vanishing tangents, repeated
// points, reversals, straight images).
#include <algorithm>
#include <cmath>

#include "commands/construct/proj.h"
#include "commands/construct/projref.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

struct Mapped {
    double p[2] = {0, 0};
    double t[2] = {0, 0};
};

class Walker {
public:
    Walker(const ProjectionViews& v, int ref, const ElementHandle& e) : v_(v), ref_(ref), e_(e) {}
    bool map(int seg, double u, Mapped& m) {
        if (spent()) return false;
        ++mappings_;
        float sp[2], sd[2], q[2], g[2];
        if (CON_proj_PointOnElement(e_, u, seg, sp, sd) != 0 ||
            CON_proj_MapThroughReference(ref_, v_.depth, sp, sd, v_.reference, v_.sPl, v_.sM, v_.fPl, v_.fM, v_.tPl,
                                         v_.tM, q, g) != 0) {
            ++failures_;
            return false;
        }
        m.p[0] = q[0];
        m.p[1] = q[1];
        const double l = std::hypot(double{g[0]}, double{g[1]});
        m.t[0] = l > kWalkShortTangent ? g[0] / l : 0.0;
        m.t[1] = l > kWalkShortTangent ? g[1] / l : 0.0;
        return true;
    }
    bool spent() const { return mappings_ >= kWalkMappings || failures_ > kWalkFailures; }

private:
    const ProjectionViews& v_;
    int ref_;
    const ElementHandle& e_;
    int mappings_ = 0, failures_ = 0;
};

double Dot(const double a[2], const double b[2]) { return a[0] * b[0] + a[1] * b[1]; }
bool Vanishes(const double t[2]) { return std::hypot(t[0], t[1]) < kWalkShortTangent; }
// The turn test from the last point's tangent a to b: when a vanishes the
// next point is kept at once (it gives the walk a direction); a vanishing
// b turns nothing.
double Turn(const double a[2], const double b[2]) {
    if (Vanishes(a)) return 0.0;
    return Vanishes(b) ? 1.0 : Dot(a, b);
}

bool Store(ProjectedPiece& out, const Mapped& m) {
    // A point on the last one (the start of the next segment at its joint)
    // adds nothing; the clean-up would end the list there.
    if (out.count > 0 && std::hypot(m.p[0] - out.points[2 * out.count - 2], m.p[1] - out.points[2 * out.count - 1]) <
                             DistanceTolerance)
        return true;
    if (out.count == kWalkMaxPoints) {
        out.truncated = true;
        return false;
    }
    out.points[2 * out.count] = m.p[0];
    out.points[2 * out.count + 1] = m.p[1];
    out.tangents[2 * out.count] = m.t[0];
    out.tangents[2 * out.count + 1] = m.t[1];
    ++out.count;
    return true;
}

void Walk(Walker& w, const ElementHandle& e, const BandPiece& piece, ProjectedPiece& out) {
    const pl::Info info = pl::info(e);
    const bool straight = info.type == etype::line || info.type == etype::polyline;
    double step = straight ? kWalkStepStraight : kWalkStepCurved;
    if (piece.startSegment == piece.endSegment)
        step = std::max(std::min(step, step * (double{piece.end} - piece.start)), 1e-6);
    const double d = step * kWalkIncrementFactor;
    auto segEnd = [&](int s) { return s == piece.endSegment ? double{piece.end} : 1.0; };

    int seg = piece.startSegment;
    double u = piece.start;
    Mapped m;
    // The first point: past the parameters that do not map.
    while (!w.map(seg, u, m)) {
        if (w.spent()) return;
        u += d * kWalkForwardFactor;
        if (u >= segEnd(seg)) {
            if (seg >= piece.endSegment) return;
            ++seg;
            u = 0;
        }
    }
    if (!Store(out, m)) return;
    Mapped last = m;
    for (;;) {
        if (u >= segEnd(seg)) {
            if (seg >= piece.endSegment) return;
            // The next segment starts a small step in, off the joint.
            ++seg;
            u = std::min(d, segEnd(seg));
            if (w.map(seg, u, m)) {
                if (!Store(out, m)) return;
                last = m;
            }
            if (w.spent()) return;
            continue;
        }
        double base = u, h = step;
        bool reversal = false;
        double remembered = 0;
        Mapped kept, accepted;
        bool stored = false, haveAccepted = false;
        while (!stored) {
            if (w.spent()) return;
            const double un = std::min(base + h, segEnd(seg));
            Mapped q;
            if (!w.map(seg, un, q)) {
                if (reversal) {
                    stored = true, u = remembered, m = kept;
                } else if (h > d) {
                    h *= kWalkBackFactor;
                } else if (haveAccepted) {
                    // The image ends here (the projection line leaves the
                    // reference): keep the last point that mapped.
                    stored = true, u = base, m = accepted;
                } else {
                    // Past a parameter that does not map, with a full step.
                    base = un;
                    h = step;
                    if (un >= segEnd(seg)) {
                        u = un;
                        break;
                    }
                }
                continue;
            }
            const double turn = Turn(last.t, q.t);
            if (turn > kViewsFitLimit) {
                if (reversal) {
                    stored = true, u = remembered, m = kept;
                    continue;
                }
                base = un;
                h = step;
                accepted = q;
                haveAccepted = true;
                if (un >= segEnd(seg)) stored = true, u = un, m = q;
                continue;
            }
            if (turn >= 0 && !reversal) {
                stored = true, u = un, m = q;
                continue;
            }
            if (turn >= 0) {
                stored = true, u = remembered, m = kept;
                continue;
            }
            // The tangent has reversed: look again closer, remembering this one.
            reversal = true;
            remembered = un;
            kept = q;
            if (h > d && un > base) h *= kWalkBackFactor;
            else stored = true, u = un, m = q;
        }
        if (!stored) continue;
        if (!Store(out, m)) return;
        last = m;
    }
}

void CleanUp(ProjectedPiece& out) {
    int n = out.count;
    double* p = out.points;
    double* t = out.tangents;
    auto point = [&](int i, float f[2]) {
        f[0] = static_cast<float>(p[2 * i]);
        f[1] = static_cast<float>(p[2 * i + 1]);
    };
    auto unitChord = [&](int a, int b, double* into) {
        const double dx = p[2 * b] - p[2 * a], dy = p[2 * b + 1] - p[2 * a + 1], l = std::hypot(dx, dy);
        if (l > 0) into[0] = dx / l, into[1] = dy / l;
    };
    // The mapped tangents run one way or the other along the image: turn
    // them all to run the way the walk went, as the curve through them needs.
    for (int i = 0; i + 1 < n; ++i) {
        const double cx = p[2 * i + 2] - p[2 * i], cy = p[2 * i + 3] - p[2 * i + 1];
        const double along = t[2 * i] * cx + t[2 * i + 1] * cy;
        if (Vanishes(t + 2 * i) || !(std::fabs(along) > 0)) continue;
        if (along < 0)
            for (int k = 0; k < 2 * n; ++k) t[k] = -t[k];
        break;
    }
    int straightChords = 0, reversalAt = -1;
    for (int i = 0; i + 1 < n; ++i) {
        if (Vanishes(t + 2 * i)) {
            if (i == 0) unitChord(0, 1, t);
            else unitChord(i - 1, i, t + 2 * i);
        }
        const double chord = std::hypot(p[2 * i + 2] - p[2 * i], p[2 * i + 3] - p[2 * i + 1]);
        out.chords[i] = chord;
        if (chord < DistanceTolerance) {
            n = i + 1;
            break;
        }
        float a[2], b[2], ta[2] = {static_cast<float>(t[2 * i]), static_cast<float>(t[2 * i + 1])},
                          tb[2] = {static_cast<float>(t[2 * i + 2]), static_cast<float>(t[2 * i + 3])};
        point(i, a);
        point(i + 1, b);
        if (Vanishes(t + 2 * i + 2)) unitChord(i, i + 1, t + 2 * i + 2), tb[0] = static_cast<float>(t[2 * i + 2]),
                                                                   tb[1] = static_cast<float>(t[2 * i + 3]);
        if (CON_proj_ChordAligned(a, b, ta, tb) == 1) ++straightChords;
        if (reversalAt < 0 && Dot(t + 2 * i + 2, t + 2 * i) < kViewSignLimit) reversalAt = i + 1;
    }
    out.count = n;
    if (n < 2) return;
    if (reversalAt >= n) reversalAt = -1;
    if (straightChords == n - 1) {
        // A straight image: the line between its ends (from a reversal
        // point to the end farther from it).
        int a = 0, b = n - 1;
        if (reversalAt > 0 && reversalAt < n - 1) {
            const double da = std::hypot(p[0] - p[2 * reversalAt], p[1] - p[2 * reversalAt + 1]);
            const double db = std::hypot(p[2 * b] - p[2 * reversalAt], p[2 * b + 1] - p[2 * reversalAt + 1]);
            a = reversalAt;
            b = da > db ? 0 : n - 1;
        }
        const double q[4] = {p[2 * a], p[2 * a + 1], p[2 * b], p[2 * b + 1]};
        std::copy(q, q + 4, p);
        out.count = 2;
        out.straight = true;
        return;
    }
    if (reversalAt > 0) n = reversalAt + 1;
    out.count = n;
    if (n < 2) return;
    double* lt = t + 2 * (n - 1);
    if (Vanishes(lt)) unitChord(n - 2, n - 1, lt);
    if (Dot(lt, t + 2 * (n - 2)) < 0) lt[0] = -lt[0], lt[1] = -lt[1];
    out.chords[n - 1] = 0;
}

}  // namespace

void CON_proj_WalkPiece(const ProjectionViews& v, int refPiece, const ElementHandle& e, const BandPiece& piece,
                        ProjectedPiece& out) {
    out = ProjectedPiece{};
    Walker w(v, refPiece, e);
    Walk(w, e, piece, out);
    CleanUp(out);
}
