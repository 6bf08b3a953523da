// dispsvc/fclip.cpp — fill path clipping in integer plot units.
#include "dispsvc/fclip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "dispsvc/fill.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

// Cuts a fill path of move, line and arc words to a rectangle, one operation at a time. Each line
// or arc becomes a short piece of clamped operations, with whatever lies outside flattened onto
// the border. The pieces are appended to the output, and where a run along an edge overlaps one
// already there, both are split and the shared part becomes moves. A last pass drops redundant
// operations in place. Two positions are kept apart throughout: the unclipped end of the input,
// from which geometry is computed, and the last point written, from which border runs are judged.
// A failure empties the whole output.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Points of an arc far outside the rectangle are held this far around it
// before they become integers: a nearly straight arc has a centre and a
// radius far beyond every coordinate, and its points only ever reach the
// output clamped to the border.
constexpr double kMargin = 1 << 20;

// Read from the shared units block at each call, so the threshold follows its present value.
double tolerance() { return KV_u02_Blocks().UNITS.fourth; }

bool same(const std::int32_t* a, const std::int32_t* b) { return a[0] == b[0] && a[1] == b[1]; }

// The margin never takes a point past the range of a plot unit: a rectangle
// at the end of that range would otherwise hold its points beyond it.
std::int32_t heldInt(double v, double lo, double hi) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    const double from = std::max(lo - kMargin, kLowest), to = std::min(hi + kMargin, kHighest);
    // NaN fails every comparison and would pass through clamp into an undefined integer
    // conversion, so it is replaced by the low bound first.
    if (!(v == v)) return static_cast<std::int32_t>(std::clamp(lo, kLowest, kHighest));
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, from, to)));
}

// Points on the border count as outside, so a section whose middle lies on an edge becomes a
// border run and not an arc.
bool strictlyInside(const std::int32_t* p, const std::int32_t R[4]) {
    return p[0] > R[0] && p[0] < R[1] && p[1] > R[3] && p[1] < R[2];
}

// The output path under construction, bounded by its capacity.
struct Out {
    std::int32_t* w;
    int n;
    bool failed;
    // Writes an operation whole or not at all, so the buffer never ends in half an operation. Once
    // failed is set, the loops in SSR_ssr_ClipFillPath stop.
    bool put(const std::int32_t* words, int count) {
        if (n + count > kClipOutputWords) {
            failed = true;
            return false;
        }
        std::copy(words, words + count, w + n);
        n += count;
        return true;
    }
};

// A length of 0 marks an unknown operation, and the walks over a path stop there.
int opLength(std::int32_t op) { return op == fillop::arc ? 5 : (op == fillop::move || op == fillop::line) ? 3 : 0; }

}  // namespace

// Rewrites the output where an older run on the same edge line overlaps the
// new run P -> Y; the new run's words go to `words` (count 0 when none).
// -1 when the output would grow past its capacity.
int SSR_ssr_MergeEdgeRun(int c, const std::int32_t P[2], const std::int32_t Y[2], int* outCount, std::int32_t* out,
                         int* count, std::int32_t* words) {
    *count = 0;
    // For c = 1 the edge is vertical: x is constant and the run is measured in y. For c = 2 the
    // roles change over.
    const int along = 3 - c;   // 1-based coordinate along the edge line
    const int across = c - 1;
    for (int i = 0; i < *outCount;) {
        const std::int32_t op = out[i];
        if (op == fillop::move) { i += 3; continue; }
        if (op == fillop::arc) { i += 5; continue; }
        if (op != fillop::line || i == 0) break;
        // Operations end with their target point, so the two words before this line are its start.
        // A line at index 0 has no such start and ends the search.
        const std::int32_t A[2] = {out[i - 2], out[i - 1]}, B[2] = {out[i + 1], out[i + 2]};
        if (A[across] == P[across] && B[across] == P[across]) {
            std::int32_t N[12], O[12];
            int nN = 0, nO = 0;
            // Each run is split against the other. A new run 0 to 10 over an old one 4 to 15 gives
            // line to 4, move to 10; the old one becomes move to 10, line to 15.
            SSR_ssr_SplitEdgeRun(along, P, Y, A, B, &nN, N);
            SSR_ssr_SplitEdgeRun(along, A, B, P, Y, &nO, O);
            if (nN > 0) {
                if (nO > 0) {
                    const int grow = nO - 3;
                    // Checked before anything is moved, so a refusal leaves the output as it was.
                    if (*outCount + grow > kClipOutputWords) return -1;
                    if (grow > 0) std::copy_backward(out + i + 3, out + *outCount, out + *outCount + grow);
                    std::copy(O, O + nO, out + i);
                    *outCount += grow;
                }
                std::copy(N, N + nN, words);
                *count = nN;
                // Handles one overlapping run per call; the caller asks again with the fragments
                // until no overlap is found.
                return 0;
            }
        }
        i += 3;
    }
    return 0;
}

// Clamps each coordinate on its own, so a point beyond two edges lands on their corner: with R =
// {0, 100, 50, 0}, (120, 70) becomes (100, 50).
void SSR_ssr_ClampToRect(const std::int32_t p[2], const std::int32_t R[4], std::int32_t out[2]) {
    out[0] = std::clamp(p[0], R[0], R[1]);
    out[1] = std::clamp(p[1], R[3], R[2]);
}

// b and c may come in either order. Touching a bound doesn't count, so equal bounds give 0.
int SSR_ssr_StrictlyBetween(std::int64_t a, std::int64_t b, std::int64_t c) {
    return (a > b && a < c) || (a > c && a < b) ? 1 : 0;
}

int SSR_ssr_SamePoint(const std::int32_t a[2], const std::int32_t b[2]) { return same(a, b) ? 1 : 0; }

// Selection sort on the first word of each record. The strict comparison and the rotation keep
// records with equal keys in their old order.
void SSR_ssr_SortRecords(int width, int count, std::int32_t* r) {
    for (int i = 0; i < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (r[j * width] < r[best * width]) best = j;
        if (best != i) std::rotate(r + i * width, r + best * width, r + (best + 1) * width);
    }
}

void SSR_ssr_SortRealRecords(int width, int count, double* r) {
    for (int i = 0; i < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (r[j * width] < r[best * width]) best = j;
        if (best != i) std::rotate(r + i * width, r + best * width, r + (best + 1) * width);
    }
}

// Gives lines to the edge crossings in order from P and then to Q, all clamped. With R = {0, 100,
// 50, 0}, (20, 20) to (120, 70) crosses at (80, 50) and (100, 60), giving lines to (80, 50) and
// (100, 50). P itself isn't written.
void SSR_ssr_ClipLinePiece(const std::int32_t P[2], const std::int32_t Q[2], const std::int32_t R[4], int* count,
                           std::int32_t* piece) {
    std::int32_t rec[5 * 3];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const int c = k < 2 ? 0 : 1, o = 1 - c;
        const std::int64_t v = R[k];
        // The strict test also keeps the divisor below from being zero, since P and Q must differ
        // in this coordinate.
        if (!SSR_ssr_StrictlyBetween(v, P[c], Q[c])) continue;
        const double t = static_cast<double>(v - P[c]) * (static_cast<double>(Q[o]) - P[o]) /
                         (static_cast<double>(Q[c]) - P[c]);
        std::int32_t pt[2];
        pt[c] = static_cast<std::int32_t>(v);
        pt[o] = static_cast<std::int32_t>(std::clamp(P[o] + std::trunc(t), -2147483648.0, 2147483647.0));
        // The sort key is the sum of both coordinate distances from P, which grows along a
        // straight line. It is capped to fit a 32-bit word.
        rec[3 * n] = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::llabs(std::int64_t{pt[0]} - P[0]) + std::llabs(std::int64_t{pt[1]} - P[1]), 2147483647));
        rec[3 * n + 1] = pt[0];
        rec[3 * n + 2] = pt[1];
        ++n;
    }
    SSR_ssr_SortRecords(3, n, rec);
    // Q is added after the sort because it comes last whatever the keys; its own key is never
    // read.
    rec[3 * n + 1] = Q[0];
    rec[3 * n + 2] = Q[1];
    ++n;
    *count = 0;
    for (int i = 0; i < n; ++i) {
        std::int32_t c[2];
        SSR_ssr_ClampToRect(rec + 3 * i + 1, R, c);
        if (*count >= 3 && piece[*count - 2] == c[0] && piece[*count - 1] == c[1]) break;
        piece[(*count)++] = fillop::line;
        piece[(*count)++] = c[0];
        piece[(*count)++] = c[1];
    }
}

void SSR_ssr_ArcFromPoints(int mode, const std::int32_t a[2], std::int32_t b[2], std::int32_t c[2], ArcRecord* rec,
                           const std::int32_t R[4], int* status) {
    if (mode == 1) {
        if (same(a, c)) { *status = 2; return; }
        const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1];
        const double gx = static_cast<double>(c[0]) - a[0], gy = static_cast<double>(c[1]) - a[1];
        // Twice the signed area of the triangle a, b, c: positive when the arc turns
        // anticlockwise, near zero when the points are almost in line and no usable centre exists.
        const double det = gy * dx - dy * gx;
        if (std::fabs(det) < tolerance() || det == 0.0) { *status = 1; return; }
        const double d2 = dx * dx + dy * dy, g2 = gx * gx + gy * gy;
        // The centre is found relative to a, so the squares are of differences and not of full
        // coordinates.
        const double ox = ((gy * d2 - dy * g2) / det) / 2, oy = ((dx * g2 - gx * d2) / det) / 2;
        rec->cx = a[0] + ox;
        rec->cy = a[1] + oy;
        rec->r = std::sqrt(ox * ox + oy * oy);
        rec->start = C_func1_atanx(-oy, -ox);
        rec->end = C_func1_atanx(gy - oy, gx - ox);
        rec->direction = 1.0;
        // A clockwise arc is stored as the same curve run backwards, so start stays below end;
        // direction keeps the real sense.
        if (det < 0) {
            std::swap(rec->start, rec->end);
            rec->direction = -1.0;
        }
        // Lifts an arc that passes the zero angle: start 5.5 and end 1.0 become 5.5 and about
        // 7.28.
        if (rec->start > rec->end) rec->end += kTwoPi;
        *status = 0;
        return;
    }
    if (mode != 2) { *status = 3; return; }
    const double mid = (rec->start + rec->end) / 2;
    c[0] = heldInt(rec->cx + rec->r * std::cos(rec->end), R[0], R[1]);
    c[1] = heldInt(rec->cy + rec->r * std::sin(rec->end), R[3], R[2]);
    b[0] = heldInt(rec->cx + rec->r * std::cos(mid), R[0], R[1]);
    b[1] = heldInt(rec->cy + rec->r * std::sin(mid), R[3], R[2]);
    // Points that coincide once they are integers, or an arc shorter than 3 units, are reported as
    // degenerate so that the caller can use a line.
    if (same(a, c)) *status = 2;
    else if (same(a, b) || same(b, c) || std::fabs((rec->end - rec->start) * rec->r) < 3.0) *status = 1;
    else *status = 0;
}

// Tries the angle and its neighbours one turn away, and stores the one that fits: 0.5 in the range
// 5.5 to 7.28 becomes about 6.78. The range's own ends don't count.
void SSR_ssr_AngleInRange(double* angle, double start, double end, int* flag) {
    *flag = 0;
    for (const double a : {*angle, *angle + kTwoPi, *angle - kTwoPi}) {
        if (a > start && a < end) {
            *angle = a;
            *flag = 1;
            return;
        }
    }
}

// Edge codes are 1 to 4 in the order of R, and 0 marks the arc's own ends. Four edges with two
// crossings each plus both ends make the limit of 10 pairs.
void SSR_ssr_ArcEdgeAngles(const ArcRecord& rec, const std::int32_t R[4], int* count, double* list) {
    int n = 0;
    list[2 * n] = rec.start;
    list[2 * n + 1] = 0;
    ++n;
    for (int k = 1; k <= 4; ++k) {
        const double v = R[k - 1];
        const double d = k <= 2 ? v - rec.cx : v - rec.cy;
        // Skips an edge line the circle misses or just touches, which also keeps the quotient
        // within the domain of acos and asin.
        if (!(std::fabs(d) < rec.r)) continue;
        const double base = k <= 2 ? std::acos(d / rec.r) : std::asin(d / rec.r);
        const double cand[2] = {base, k <= 2 ? -base : std::numbers::pi - base};
        for (double a : cand) {
            int flag = 0;
            SSR_ssr_AngleInRange(&a, rec.start, rec.end, &flag);
            if (!flag) continue;
            list[2 * n] = a;
            list[2 * n + 1] = k;
            ++n;
        }
    }
    list[2 * n] = rec.end;
    list[2 * n + 1] = 0;
    ++n;
    // Crossings lie strictly between start and end, so after sorting the arc's own ends are still
    // first and last.
    SSR_ssr_SortRealRecords(2, n, list);
    *count = n;
}

void SSR_ssr_ClipArcPiece(const std::int32_t P[2], const std::int32_t M[2], const std::int32_t E[2],
                          const std::int32_t R[4], int* count, std::int32_t* piece) {
    *count = 0;
    ArcRecord rec{};
    int status = 0;
    std::int32_t m[2] = {M[0], M[1]}, e[2] = {E[0], E[1]};
    SSR_ssr_ArcFromPoints(1, P, m, e, &rec, R, &status);
    // An arc too flat to have a centre is clipped as the straight line from P to E.
    if (status == 1) {
        SSR_ssr_ClipLinePiece(P, E, R, count, piece);
        return;
    }
    if (status != 0) return;
    double list[2 * 10];
    int n = 0;
    SSR_ssr_ArcEdgeAngles(rec, R, &n, list);
    // With no crossing, the arc stays within one of the regions the four edge lines mark off, so
    // its middle point decides for all of it: kept unchanged inside, a single border run outside.
    if (n == 2) {
        if (strictlyInside(M, R)) {
            const std::int32_t w[5] = {fillop::arc, M[0], M[1], E[0], E[1]};
            std::copy(w, w + 5, piece);
            *count = 5;
        } else {
            std::int32_t c[2];
            SSR_ssr_ClampToRect(E, R, c);
            piece[0] = fillop::line;
            piece[1] = c[0];
            piece[2] = c[1];
            *count = 3;
        }
        return;
    }
    const bool down = std::fabs(rec.direction + 1.0) < std::max(tolerance(), 1e-9);
    std::int32_t cur[2] = {P[0], P[1]};
    for (int step = 0; step + 1 < n; ++step) {
        // The list is in rising angle, so a clockwise arc walks it from the back to give its
        // sections in path order.
        const int i = down ? n - 1 - step : step, j = down ? i - 1 : i + 1;
        rec.start = list[2 * i];
        rec.end = list[2 * j];
        std::int32_t mid[2], end[2];
        SSR_ssr_ArcFromPoints(2, cur, mid, end, &rec, R, &status);
        // The last section ends at the given E, not at a point recomputed from the angle, so
        // rounding doesn't shift the joint with the next operation.
        if (step + 2 == n) {
            end[0] = E[0];
            end[1] = E[1];
        }
        // Puts the end exactly on the edge it crosses. The rounded sine or cosine could miss by a
        // unit, and the edge run tests compare for equality.
        switch (static_cast<int>(list[2 * j + 1])) {
        case 1: end[0] = R[0]; break;
        case 2: end[0] = R[1]; break;
        case 3: end[1] = R[2]; break;
        case 4: end[1] = R[3]; break;
        default: break;
        }
        if (status != 2) {
            std::int32_t c[2];
            SSR_ssr_ClampToRect(end, R, c);
            if (status == 1 || !strictlyInside(mid, R)) {
                if (!(*count >= 3 && piece[*count - 2] == c[0] && piece[*count - 1] == c[1])) {
                    piece[(*count)++] = fillop::line;
                    piece[(*count)++] = c[0];
                    piece[(*count)++] = c[1];
                }
            } else {
                const std::int32_t w[5] = {fillop::arc, mid[0], mid[1], c[0], c[1]};
                std::copy(w, w + 5, piece + *count);
                *count += 5;
            }
        }
        // The next section starts from the point actually written, which may be clamped, and not
        // from the one on the circle.
        if (*count >= 2) {
            cur[0] = piece[*count - 2];
            cur[1] = piece[*count - 1];
        }
    }
}

// Splits run A to B where C to D covers it: covered parts become moves, free parts lines. All four
// points must lie on one edge line, and c names the coordinate along it. A count of 0 means no
// overlap; otherwise the last word group ends at B, so what follows keeps its start.
void SSR_ssr_SplitEdgeRun(int c, const std::int32_t A[2], const std::int32_t B[2], const std::int32_t C[2],
                          const std::int32_t D[2], int* count, std::int32_t* words) {
    *count = 0;
    if (same(A, B) || same(C, D)) return;
    const int k = c - 1;
    const std::int64_t a = A[k], b = B[k], cc = C[k], d = D[k];
    std::int32_t start;
    // From a shared starting point, runs going opposite ways don't overlap; otherwise the run
    // begins covered.
    if (a == cc) {
        if (SSR_ssr_StrictlyBetween(a, b, d)) return;
        start = fillop::move;
    } else if (a == d) {
        if (SSR_ssr_StrictlyBetween(a, b, cc)) return;
        start = fillop::move;
    } else {
        start = SSR_ssr_StrictlyBetween(a, cc, d) ? fillop::move : fillop::line;
    }
    // The two operation codes add up to 322, so the subtraction turns one into the other.
    const std::int32_t other = 322 - start;
    const bool cIn = SSR_ssr_StrictlyBetween(cc, a, b), dIn = SSR_ssr_StrictlyBetween(d, a, b);
    std::int32_t pending = start;
    auto put = [&](std::int32_t op, const std::int32_t* p) {
        words[(*count)++] = op;
        words[(*count)++] = p[0];
        words[(*count)++] = p[1];
    };
    // The other run lies wholly within this one, giving three parts: 0 to 10 against 7 to 3 gives
    // line to 3, move to 7, line to 10.
    if (cIn && dIn) {
        const bool cNear = std::llabs(cc - a) <= std::llabs(d - a);
        put(start, cNear ? C : D);
        words[(*count)++] = other;
        const std::int32_t* far = cNear ? D : C;
        words[(*count)++] = far[0];
        words[(*count)++] = far[1];
        pending = start;
    } else if (cIn || dIn) {
        put(start, cIn ? C : D);
        pending = other;
    }
    // A line with no split point is free over its whole length and yields nothing, while a fully
    // covered run becomes a single move to B.
    if (*count > 0 || start == fillop::move) put(pending, B);
}

void SSR_ssr_CompactFillPath(int words, std::int32_t* path, int* newCount) {
    // Operations are copied forward in place: the output never runs ahead
    // of the input. `starts` holds where each kept operation begins.
    int n = 0;
    // An operation takes at least 3 words, so this holds the starts for a path of up to
    // kClipOutputWords words.
    int starts[kClipOutputWords / 3 + 1];
    int ops = 0;
    auto last = [&](int back) -> const std::int32_t* {   // the point of the op `back` from the end
        const int s = starts[ops - 1 - back];
        return path + s + opLength(path[s]) - 2;
    };
    for (int i = 0; i < words;) {
        const std::int32_t op = path[i];
        const int len = opLength(op);
        if (len == 0 || i + len > words) break;
        std::int32_t w[5];
        // Taken out first, because the copy back into path may overwrite these words.
        std::copy(path + i, path + i + len, w);
        i += len;
        if (ops > 0) {
            const std::int32_t b = path[starts[ops - 1]];
            if (op == fillop::move && b == fillop::move) {
                // Of two moves in a row just the later one matters, so the earlier is taken back.
                n = starts[--ops];
            } else if (op == fillop::line && b == fillop::line && ops > 1) {
                const std::int32_t* L = last(0);
                const std::int32_t* before = last(1);
                // Drops the middle point of two lines along one vertical or horizontal: (0, 0),
                // (0, 10), (0, 30) keeps (0, 30). A run that doubles back is shortened in the same
                // way.
                if ((before[0] == L[0] && L[0] == w[1]) || (before[1] == L[1] && L[1] == w[2])) n = starts[--ops];
            }
        }
        // Compared with the last point left after any removal above, so a line out and back to its
        // start vanishes entirely. Arcs are kept in any case.
        const bool copy = ops == 0 || op == fillop::arc || !(last(0)[0] == w[1] && last(0)[1] == w[2]);
        if (!copy) continue;
        starts[ops++] = n;
        std::copy(w, w + len, path + n);
        n += len;
    }
    *newCount = n;
}

void SSR_ssr_ClipFillPath(int words, const std::int32_t* path, int* outCount, std::int32_t* out,
                          const std::int32_t R[4]) {
    Out o{out, 0, false};
    std::int32_t cur[2] = {0, 0};
    std::int32_t piece[kClipPieceWords + 16];
    for (int i = 0; i < words && !o.failed;) {
        const std::int32_t op = path[i];
        const int len = opLength(op);
        if (len == 0 || i + len > words) break;
        int n = 0;
        if (op == fillop::move) {
            std::int32_t c[2];
            SSR_ssr_ClampToRect(path + i + 1, R, c);
            const std::int32_t w[3] = {fillop::move, c[0], c[1]};
            o.put(w, 3);
        } else if (op == fillop::line) {
            SSR_ssr_ClipLinePiece(cur, path + i + 1, R, &n, piece);
        } else {
            SSR_ssr_ClipArcPiece(cur, path + i + 1, path + i + 3, R, &n, piece);
        }
        if (n > 0) {
            // Border runs start at the last point written, which differs from cur whenever the
            // input is outside the rectangle.
            std::int32_t mc[2] = {cur[0], cur[1]};
            if (o.n >= 2) {
                mc[0] = o.w[o.n - 2];
                mc[1] = o.w[o.n - 1];
            }
            // A run split by an older one is looked at again; each split
            // turns part of it into a move, and the count bounds the walk.
            int splits = 0;
            for (int k = 0; k < n && !o.failed;) {
                const std::int32_t pop = piece[k];
                const int plen = opLength(pop);
                if (plen == 0 || k + plen > n) break;
                if (pop == fillop::line) {
                    const std::int32_t Y[2] = {piece[k + 1], piece[k + 2]};
                    if (same(Y, mc)) {
                        k += 3;
                        continue;
                    }
                    int c = 0;
                    // Both ends must lie on the same edge; a run between opposite edges crosses
                    // the interior and is never merged.
                    if ((mc[0] == R[0] && Y[0] == R[0]) || (mc[0] == R[1] && Y[0] == R[1])) c = 1;
                    else if ((mc[1] == R[2] && Y[1] == R[2]) || (mc[1] == R[3] && Y[1] == R[3])) c = 2;
                    if (c != 0 && splits < 4 * kClipPieceWords) {
                        std::int32_t N[12];
                        int nN = 0;
                        // May rewrite the output and change o.n, but a split run still ends at its
                        // old end point, so mc stays valid.
                        if (SSR_ssr_MergeEdgeRun(c, mc, Y, &o.n, o.w, &nN, N) != 0) {
                            o.failed = true;
                            break;
                        }
                        if (nN > 0) {
                            ++splits;
                            if (n - 3 + nN > kClipPieceWords) {
                                o.failed = true;
                                break;
                            }
                            std::copy_backward(piece + k + 3, piece + n, piece + n + nN - 3);
                            std::copy(N, N + nN, piece + k);
                            n += nN - 3;
                            // k stays put so that the first fragment is tested against the
                            // remaining older runs; fragments that are moves go straight to the
                            // output.
                            continue;
                        }
                    }
                }
                if (!o.put(piece + k, plen)) break;
                mc[0] = piece[k + plen - 2];
                mc[1] = piece[k + plen - 1];
                k += plen;
            }
        }
        // Keeps the true end of the input, so the next operation is cut from its real geometry and
        // not from a clamped point.
        cur[0] = path[i + len - 2];
        cur[1] = path[i + len - 1];
        i += len;
    }
    if (o.failed) {
        *outCount = 0;
        return;
    }
    // Five words or fewer hold at most one operation, which leaves nothing to compact.
    if (o.n > 5) SSR_ssr_CompactFillPath(o.n, o.w, &o.n);
    *outCount = o.n;
}
