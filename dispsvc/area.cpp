// dispsvc/area.cpp — area fill of fill elements.
#include "dispsvc/area.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

#include "dispsvc/fill.h"
#include "dispsvc/sval.h"
#include "platform/kv410u01.h"

namespace {

// Turns the boundary loops of a fill payload into one path of move, line and arc words and fills
// it. SSR_ssr_FillArea makes two passes: SSR_ssr_CountLoopWords adds up the words needed, then
// SSR_ssr_LoopToFillPath writes them through PathOut with that sum as its capacity, so the two
// must agree on the words per element. Both reach the elements through SSR_ssr_FindLoop and
// SSR_ssr_NextBoundaryElement, which check positions against the payload. Walk carries the
// previous element's end points, by which neighbouring elements are joined.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Beyond this sweep the two ends nearly meet, and a start, middle and end point no longer fix the
// circle well, so the arc is written as two halves.
constexpr double kSplitSpan = 6.1086523819801535;   // 350 degrees

// The start must be exactly 0; a whole turn from 1 to 1 + 2 pi is treated as an arc longer than
// kSplitSpan.
bool fullCircle(const double a[5]) { return a[3] == 0.0 && std::fabs(a[4] - kTwoPi) < 1e-5; }

// Angles past a million turns have no whole turn left in a double (a turn
// added changes nothing), so no arc of a boundary is that far round.
constexpr double kAngleLimit = 1e6 * kTwoPi;

// a1 raised by whole turns until it is not below a0; false when the angles
// have no value or lie past the limit.
bool raise(double a0, double& a1) {
    // The negated <= also refuses a NaN angle, which a plain > would let through.
    if (!(std::fabs(a0) <= kAngleLimit) || !(std::fabs(a1) <= kAngleLimit)) return false;
    // With a0 = 5 and a1 = 1, 4 / 6.283 rounds up to one turn and a1 becomes about 7.283.
    if (a1 < a0) a1 += std::ceil((a0 - a1) / kTwoPi) * kTwoPi;
    if (a1 < a0) a1 += kTwoPi;  // the rounding of the division
    return a1 >= a0;
}

// The walk of one loop: the previous element's kind and its first and last
// device points as written.
struct Walk {
    int prev = 0;   // 0 none, 2 line, 3 arc
    bool prevFirst = false;   // the previous element was the loop's first
    double F[2] = {0, 0}, L[2] = {0, 0};
};

double dist(const double a[2], const double b[2]) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]); }

void device(double x, double y, double out[2]) { SSR_sval_ToDevice(x, y, out[0], out[1]); }

struct PathOut {
    std::int32_t* w;
    int* n;
    int cap;
    bool ok = true;
    void op(std::int32_t code, const double* pts, int points) {
        // A move or line takes 3 words and an arc 5. An op that does not fit is left out whole,
        // and ok = false ends the walk.
        if (*n + 1 + 2 * points > cap) {
            ok = false;
            return;
        }
        w[(*n)++] = code;
        for (int i = 0; i < 2 * points; ++i) w[(*n)++] = SSR_fill_Word(pts[i]);
    }
};

// The previous arc runs the other way: its written end becomes F (and the
// loop's move point takes its old end when it was the first element).
void turnRound(Walk& k, PathOut& o) {
    // An arc op is a code, a middle point and an end point, so its end sits at n - 2 and n - 1; a
    // move directly before it has its point at n - 7 and n - 6. The middle point serves both
    // directions and stays.
    std::int32_t* w = o.w;
    const int n = *o.n;
    if (n < 7) return;
    if (k.prevFirst) {
        w[n - 7] = w[n - 2];
        w[n - 6] = w[n - 1];
    }
    w[n - 2] = SSR_fill_Word(k.F[0]);
    w[n - 1] = SSR_fill_Word(k.F[1]);
}

}  // namespace

double SSR_area_Real(const std::int32_t* w, int position) {
    double v;
    // Copied bytewise because a real may start at any word, not just at an 8-byte boundary.
    std::memcpy(&v, w + position, sizeof v);
    return v;
}

int SSR_ssr_FindLoop(const FillPayload& p, int loop, int* count, int* position) {
    *count = 0;
    *position = 0;
    int at = kFillHeadWords;
    for (int i = 1; i <= loop; ++i) {
        if (at >= p.words) return -1;
        // The low half of the loop header is the loop's length including the header itself, the
        // high half its element count. Two elements need at least 1 + 2 * 12 = 25 words.
        const int len = p.w[at] & 0xffff, n = (p.w[at] >> 16) & 0xffff;
        if (len == 0 || at + len > p.words || 1 + kBoundaryElementWords * static_cast<long>(n) > len) return -1;
        if (i == loop) {
            *count = n;
            *position = at + 1;
            return 0;
        }
        at += len;
    }
    return -1;
}

int SSR_ssr_NextBoundaryElement(const FillPayload& p, int* position, int* kind, int* direction, double r[5]) {
    const int at = *position;
    if (at < 0 || at + kBoundaryElementWords > p.words) return -1;
    *kind = static_cast<std::int16_t>((p.w[at] >> 16) & 0xffff);
    // Word 0 holds the kind in its upper half, words 1 to 10 the five reals and word 11 the
    // direction.
    for (int i = 0; i < 5; ++i) r[i] = SSR_area_Real(p.w, at + 1 + 2 * i);
    *direction = p.w[at + 11];
    *position = at + kBoundaryElementWords;
    return *kind == 2 || *kind == 3 ? 0 : -1;
}

// Adds to *count rather than setting it, so a caller can sum over several loops and has to start
// from 0.
int SSR_ssr_CountLoopWords(const FillPayload& p, int loop, int* count) {
    int n = 0, pos = 0;
    if (SSR_ssr_FindLoop(p, loop, &n, &pos) != 0) return -1;
    bool first = true;
    for (int e = 0; e < n; ++e) {
        int kind = 0, dir = 0;
        double r[5];
        if (SSR_ssr_NextBoundaryElement(p, &pos, &kind, &dir, r) != 0) return -1;
        // A first line needs a move and a line, 3 + 3 words; later ones need just the line. A full
        // circle brings its own move and two arcs, 3 + 5 + 5 = 13.
        if (kind == 2) {
            *count += first ? 6 : 3;
        } else if (fullCircle(r)) {
            *count += 13;
        } else {
            double a1 = r[4];
            if (!raise(r[3], a1)) return -1;
            *count += 5 + (first ? 3 : 0) + (a1 - r[3] > kSplitSpan ? 5 : 0);
        }
        first = false;
    }
    return 0;
}

int SSR_ssr_LoopToFillPath(const FillPayload& p, int loop, int* count, std::int32_t* path, int capacity) {
    int n = 0, pos = 0;
    if (SSR_ssr_FindLoop(p, loop, &n, &pos) != 0) return -1;
    PathOut o{path, count, capacity};
    Walk k;
    for (int e = 0; e < n && o.ok; ++e) {
        int kind = 0, dir = 0;
        double r[5];
        if (SSR_ssr_NextBoundaryElement(p, &pos, &kind, &dir, r) != 0) return -1;
        const bool first = k.prev == 0;
        if (kind == 2) {
            const double ta = dir == 0 ? r[3] : r[4], tb = dir == 0 ? r[4] : r[3];
            double A[2], B[2];
            // The line is a unit normal (r[0], r[1]) at distance r[2], with r[3] and r[4] as
            // positions along it: normal (0, 1), distance 5 and position t give the point (t, 5).
            device(r[2] * r[0] + ta * r[1], r[2] * r[1] - ta * r[0], A);
            device(r[2] * r[0] + tb * r[1], r[2] * r[1] - tb * r[0], B);
            // If the arc's start is nearer to this line than its end, the arc was written the
            // wrong way round.
            if (first) o.op(fillop::move, A, 1);
            else if (k.prev == 3 && dist(k.F, A) < dist(k.L, A)) turnRound(k, o);
            // Just the end point is written; the line starts where the path stands, which closes
            // small gaps between elements.
            o.op(fillop::line, B, 1);
            k.F[0] = A[0]; k.F[1] = A[1];
            k.L[0] = B[0]; k.L[1] = B[1];
            k.prevFirst = first;
            k.prev = 2;
            continue;
        }
        const double cx = r[0], cy = r[1], rad = r[2];
        if (fullCircle(r)) {
            // The circle runs right, top, left, bottom and back to the right, as two half circles.
            double pts[4];
            device(cx + rad, cy, pts);
            o.op(fillop::move, pts, 1);
            device(cx, cy + rad, pts);
            device(cx - rad, cy, pts + 2);
            o.op(fillop::arc, pts, 2);
            device(cx, cy - rad, pts);
            device(cx + rad, cy, pts + 2);
            o.op(fillop::arc, pts, 2);
            device(cx + rad, cy, k.F);
            k.L[0] = k.F[0]; k.L[1] = k.F[1];
            k.prevFirst = first;
            k.prev = 3;
            continue;
        }
        const double a0 = r[3];
        double a1 = r[4];
        if (!raise(a0, a1)) return -1;
        // Taken after a1 is raised: 350 to 10 degrees has become 350 to 370, whose middle is 360
        // and not 180.
        const double mid = (a0 + a1) / 2;
        double halves[2][2];
        int count2 = 1;
        if (a1 - a0 > kSplitSpan) {
            count2 = 2;
            if (dir == 0) { halves[0][0] = a0; halves[0][1] = mid; halves[1][0] = mid; halves[1][1] = a1; }
            else { halves[0][0] = a1; halves[0][1] = mid; halves[1][0] = mid; halves[1][1] = a0; }
        } else if (dir == 0) {
            halves[0][0] = a0; halves[0][1] = a1;
        } else {
            halves[0][0] = a1; halves[0][1] = a0;
        }
        double S[2], E[2];
        for (int h = 0; h < count2; ++h) {
            const double s = halves[h][0], t = halves[h][1], m = (s + t) / 2;
            device(cx + rad * std::cos(s), cy + rad * std::sin(s), S);
            device(cx + rad * std::cos(t), cy + rad * std::sin(t), E);
            double M[2];
            device(cx + rad * std::cos(m), cy + rad * std::sin(m), M);
            if (h == 0) {
                if (k.prev == 2) {
                    // The line before is already fixed, so the arc adapts: it starts at whichever
                    // end lies nearer to the line's end.
                    if (dist(k.L, E) < dist(k.L, S)) std::swap(S, E);
                } else if (k.prev == 3) {
                    // The nearest of the four end pairings decides: 0 and 1 mean that the previous
                    // arc must be turned, 1 and 3 that this one must.
                    const double d[4] = {dist(k.F, S), dist(k.F, E), dist(k.L, S), dist(k.L, E)};
                    int best = 0;
                    for (int i = 1; i < 4; ++i)
                        if (d[i] < d[best]) best = i;
                    if (best == 0 || best == 1) turnRound(k, o);
                    if (best == 1 || best == 3) std::swap(S, E);
                } else {
                    o.op(fillop::move, S, 1);
                }
            }
            const double pts[4] = {M[0], M[1], E[0], E[1]};
            o.op(fillop::arc, pts, 2);
        }
        k.F[0] = S[0]; k.F[1] = S[1];
        k.L[0] = E[0]; k.L[1] = E[1];
        k.prevFirst = first;
        k.prev = 3;
    }
    return o.ok ? 0 : -1;
}

// Returns 1 once the path went to the fill, 0 when there are no loops, counting fails or no memory
// is had, and -1 when writing the path fails.
int SSR_ssr_FillArea(const FillPayload& p, int loops) {
    if (loops <= 0) return 0;
    int words = 0;
    for (int j = 1; j <= loops; ++j)
        if (SSR_ssr_CountLoopWords(p, j, &words) != 0) return 0;
    std::int32_t local[kAreaLocalWords];
    std::unique_ptr<std::int32_t, decltype(&std::free)> taken(nullptr, &std::free);
    std::int32_t* path = local;
    // Paths under 2500 words stay on the stack; longer ones take 4 bytes per word from the heap,
    // held by taken until the return.
    if (words >= kAreaLocalWords) {
        taken.reset(static_cast<std::int32_t*>(C_subcore_malloc(4L * words)));
        if (!taken) return 0;
        path = taken.get();
    }
    int n = 0;
    for (int j = 1; j <= loops; ++j)
        if (SSR_ssr_LoopToFillPath(p, j, &n, path, words) != 0) return -1;
    SSR_ssr_FillPolygon(n, path);
    return 1;
}
