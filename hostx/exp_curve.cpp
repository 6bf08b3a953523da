// Curves (type 15): conic arcs (kind 4) with their offset curves, curves
// through points (kind 10, code 10), re-sampled and segmented curves as
// knot lists (kind 12) with the part records of their parts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "hostx/exp_elem.h"
#include "hostx/job.h"
#include "hostx/rec.h"
#include "hostx/services.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/tol.h"

namespace {

// Each source segment becomes nine, whatever its length or curvature; the sampled points lie at
// parameters 0, 1/9 up to 8/9, and the next segment supplies the point at 1.
constexpr int kSteps = 9;                 // re-sampling steps per segment
// Serves twice in HX_exp_KnotWeights: against a squared chord, so a first chord of 1e-6 or less
// counts as none, and as the least weight that is kept.
constexpr double kWeightTolerance = 1e-12;
// Two parameters on the same segment that differ by no more than this are one position to
// HX_exp_RotateClosedCurve.
constexpr double kParameterTolerance = 1e-5;
// Counts the reals taken from the element. The record holds two more, so it reaches 1550 values at
// most.
constexpr int kMaxPointCurve = 1548;
constexpr float kMaxPointCurveSecond = 711.0f;
constexpr int kCandidates = 10;
// A part is written with class 7, the class by which the import knows a part.
constexpr std::int16_t kPartClass = 7;
// Bounds the segments that are written. Re-sampling divides it by its steps: with 9 steps a source
// curve may have 722 segments, which gives 6498.
constexpr int kMaxSegments = 6500;

using WorkList = HxCurveWorkList;

// A work list is a head {start segment, start parameter, end segment, end parameter}, ten values
// for each segment and a tail of three: 4 + 10s + 3. A list of 27 values thus has 2 segments.
int segmentsOf(const WorkList& w) { return w.size() < 7 ? 0 : static_cast<int>((w.size() - 7) / 10); }
// Segments count from 1, as in the head. The ten values are start point, start tangent, four
// coefficients and end tangent; the end point is not among them but follows at index 10 and 11, as
// the next segment's start or the tail.
const float* segmentAt(const WorkList& w, int i) { return w.data() + 4 + 10 * (i - 1); }

struct Knots {
    // Four head values, then point, tangent and weight for each segment, then the end point, its
    // tangent and one closing value, which is 0 or the number of parts.
    std::vector<float> v;  // 5s + 9
};

}  // namespace

// Splits the segments' start tangents A and end tangents B into one tangent T for each knot and
// one weight W for each segment, so that A[i] = T[i] * W[i] and B[i] = T[i+1] * W[i]. This
// reproduces the input only where neighbouring segments share a tangent direction. P needs s + 1
// points and s must be at least 1.
void HX_exp_KnotWeights(int s, const std::vector<double>& P, const std::vector<double>& A, const std::vector<double>& B,
                 std::vector<double>& T, std::vector<double>& W) {
    T.assign(static_cast<std::size_t>(2 * (s + 1)), 0.0);
    W.assign(static_cast<std::size_t>(s + 1), 1.0);
    const double dx = P[2] - P[0], dy = P[3] - P[1];
    // The first weight is free, so the first chord sets the scale and the other weights follow
    // from it. For a chord from (0,0) to (2,0) with A0 = B0 = (2,0), W[0] is 2 and T[0] and T[1]
    // are (1,0); a next start tangent (3,0) then gives W[1] = 3.
    W[0] = dx * dx + dy * dy <= kWeightTolerance ? 1.0 : std::sqrt(dx * dx + dy * dy);
    T[0] = A[0] / W[0];
    T[1] = A[1] / W[0];
    for (int i = 1; i < s; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // The knot's tangent comes from the segment before it, whose weight is known by now; the
        // loop must therefore run upwards.
        T[2 * k] = B[2 * (k - 1)] / W[k - 1];
        T[2 * k + 1] = B[2 * (k - 1) + 1] / W[k - 1];
        // Dividing by the larger component avoids a quotient of two values near 0 when the tangent
        // runs along an axis.
        const int c = std::fabs(A[2 * k + 1]) > std::fabs(A[2 * k]) ? 1 : 0;
        const double t = T[2 * k + static_cast<std::size_t>(c)];
        W[k] = t != 0 ? A[2 * k + static_cast<std::size_t>(c)] / t : 1.0;
        // Catches negative weights too, which arise when the tangent turns back at the knot. Later
        // divisions by W[k] thus never meet 0.
        if (W[k] < kWeightTolerance) W[k] = 1.0;
    }
    const std::size_t last = static_cast<std::size_t>(s - 1);
    T[2 * static_cast<std::size_t>(s)] = B[2 * last] / W[last];
    T[2 * static_cast<std::size_t>(s) + 1] = B[2 * last + 1] / W[last];
    // No segment starts at the last knot, so its weight is 0.
    W[static_cast<std::size_t>(s)] = 0.0;
}

// Gives a position at a knot one spelling: the end of the segment before it. Segment 3 with
// parameter 0 becomes segment 2 with parameter 1, while segment 1 with parameter 0 stays, having
// no segment before it. A segment number of 0 or less becomes the curve's start.
void HX_exp_NormalizePosition(float& segment, float& t) {
    if (segment <= 0) {
        segment = 1;
        t = 0;
    } else if (segment > 1 && t <= 0) {
        // The parameter 1 holds for unscaled parameters, which run from 0 to 1 on every segment.
        segment -= 1;
        t = 1.0f;
    }
}

// Turns a work list into 5s + 9 knot values by way of HX_exp_KnotWeights. The list must hold at
// least one segment: the clamp below and the weights both rely on it.
std::vector<float> HX_exp_CurveToKnots(const WorkList& w) {
    const int s = segmentsOf(w);
    std::vector<double> P, A, B;
    for (int i = 1; i <= s; ++i) {
        const float* g = segmentAt(w, i);
        P.insert(P.end(), {g[0], g[1]});
        A.insert(A.end(), {g[2], g[3]});
        B.insert(B.end(), {g[8], g[9]});
    }
    // The tail's point closes the last segment; the tail's third value is not used.
    P.insert(P.end(), {w[w.size() - 3], w[w.size() - 2]});
    std::vector<double> T, W;
    HX_exp_KnotWeights(s, P, A, B, T, W);
    Knots k;
    // A segment's parameter runs from 0 to its weight in a knot list, not from 0 to 1, so head
    // parameters are scaled. Parameter 0.5 on a segment of weight 3 is written as 1.5. The clamp
    // keeps a segment number outside the curve from indexing past W.
    auto weightOf = [&](float seg) {
        const int i = std::clamp(static_cast<int>(seg), 1, s);
        return W[static_cast<std::size_t>(i - 1)];
    };
    k.v = {w[0], static_cast<float>(w[1] * weightOf(w[0])), w[2], static_cast<float>(w[3] * weightOf(w[2]))};
    for (int i = 0; i < s; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        k.v.insert(k.v.end(), {static_cast<float>(P[2 * u]), static_cast<float>(P[2 * u + 1]),
                               static_cast<float>(T[2 * u]), static_cast<float>(T[2 * u + 1]), static_cast<float>(W[u])});
    }
    const std::size_t us = static_cast<std::size_t>(s);
    // The closing 0 stands where other knots have their weight; writeResampled replaces it with
    // the number of parts.
    k.v.insert(k.v.end(), {static_cast<float>(P[2 * us]), static_cast<float>(P[2 * us + 1]),
                           static_cast<float>(T[2 * us]), static_cast<float>(T[2 * us + 1]), 0.0f});
    return k.v;
}

// Builds a fresh work list over the whole curve, shifted by offset, with steps segments for each
// source segment. On false, w is left as it was.
bool HX_exp_ResampleCurve(const ElementHandle& h, int steps, float offset, WorkList& w) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    if (n < 1 || n > kMaxSegments / steps) return false;
    // The head covers the whole result, from segment 1 at 0 to the last segment at 1.
    // HX_exp_LocateCurveEnds narrows it afterwards.
    w = {1.0f, 0.0f, static_cast<float>(n * steps), 1.0f};
    float P[2] = {}, T[2] = {};
    for (int i = 1; i <= n; ++i) {
        float seg[12] = {}, coef[12];
        MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
        MS_geom_CurveToCubic(seg, coef);
        for (int j = 0; j < steps; ++j) {
            MS_geom_EvalCubic(static_cast<double>(j) / steps, coef, offset, P, T);
            // A sample's tangent also ends the segment before it, whose last two values were
            // stored as 0 and are filled in now. This works across source segments as well, since
            // step 0 of the next one does it. Only the very first sample has nothing before it.
            if (w.size() > 4) {
                w[w.size() - 2] = T[0];
                w[w.size() - 1] = T[1];
            }
            w.insert(w.end(), {P[0], P[1], T[0], T[1], 1, 0, 1, 0, 0, 0});
        }
        // The parameter 1 is evaluated for the last source segment alone; elsewhere the next
        // segment's step 0 gives that point.
        if (i == n) {
            MS_geom_EvalCubic(1.0, coef, offset, P, T);
            w[w.size() - 2] = T[0];
            w[w.size() - 1] = T[1];
            w.insert(w.end(), {P[0], P[1], 0.0f});
        }
    }
    // Tangents scaled to the chord of their segment.
    const int s = segmentsOf(w);
    // The evaluated tangents belong to the source segment's parameter, not to its ninth part. With
    // chord length, HX_exp_KnotWeights yields the chords as weights and unit vectors as knot
    // tangents.
    for (int i = 1; i <= s; ++i) {
        float* g = w.data() + 4 + 10 * (i - 1);
        const float* next = g + 10;
        const double chord = std::hypot(double{next[0]} - g[0], double{next[1]} - g[1]);
        for (int k : {2, 8}) {
            const double l = std::hypot(double{g[k]}, double{g[k + 1]});
            // A tangent of no length has no direction to keep and stays 0.
            if (l > 0) {
                g[k] = static_cast<float>(g[k] / l * chord);
                g[k + 1] = static_cast<float>(g[k + 1] / l * chord);
            }
        }
    }
    return true;
}

// Collects feet of the point on the curve in curve order, at most kCandidates of them. Each
// segment is searched in four quarters, because one search gives at most one foot and a segment
// can have several.
void HX_exp_FindOnSegments(const WorkList& w, const float point[2], std::vector<HxCurveCandidate>& found) {
    found.clear();
    const int s = segmentsOf(w);
    for (int i = 1; i <= s && static_cast<int>(found.size()) < kCandidates; ++i) {
        // The first segment from the head's start parameter, the last up to
        // its end parameter.
        const double from = i == 1 ? std::clamp<double>(w[1], 0.0, 1.0) : 0.0;
        // The lower limit from keeps the range from turning round on a one-segment curve whose end
        // parameter lies before its start. A first segment searched from 0.2 to 1 has the quarters
        // 0.2 to 0.4, 0.4 to 0.6 and so on.
        const double to = i == s ? std::clamp<double>(w[3], from, 1.0) : 1.0;
        for (int q = 0; q < 4 && static_cast<int>(found.size()) < kCandidates; ++q) {
            float p[2], tan[2], tt = 0;
            Status st = 1;
            MS_geom_FootOnSegment(point, segmentAt(w, i), from + (to - from) * q / 4.0, from + (to - from) * (q + 1) / 4.0,
                                  0.0f, p, tan, tt, st);
            if (st != 0) continue;
            // A foot on the border of two quarters or segments is found twice in a row. Only the
            // candidate just before is compared, so on a closed curve the start and the end both
            // stay, though they are the same point.
            if (!found.empty() && std::hypot(double{p[0]} - found.back().point[0],
                                             double{p[1]} - found.back().point[1]) < DistanceTolerance)
                continue;
            found.push_back({{p[0], p[1]}, {tan[0], tan[1]}, i, tt});
        }
    }
}

// Picks the candidate nearest to the point. When there is none, segment and t keep the caller's
// values.
bool HX_exp_LocatePoint(const WorkList& w, const float point[2], float& segment, float& t) {
    std::vector<HxCurveCandidate> found;
    HX_exp_FindOnSegments(w, point, found);
    if (found.empty()) return false;
    std::size_t best = 0;
    for (std::size_t k = 1; k < found.size(); ++k) {
        // The earlier candidate stays on a tie.
        std::int16_t which = 0;
        MS_geom_NearerPoint(found[best].point, found[k].point, point, which);
        if (which == 2) best = k;
    }
    segment = static_cast<float>(found[best].segment);
    t = found[best].t;
    return true;
}

// Sets the head to the positions of two points on the curve. A start that is not found falls back
// to the curve's start, an end that is not found to the curve's end.
void HX_exp_LocateCurveEnds(WorkList& w, const float start[2], const float end[2]) {
    float sS = 1, tS = 0, sE = 0, tE = 0;
    if (!HX_exp_LocatePoint(w, start, sS, tS)) sS = 1, tS = 0;
    // An end at exactly the start's position means a closed curve with both points on one foot; it
    // is taken as the whole curve rather than as an empty range.
    if (!HX_exp_LocatePoint(w, end, sE, tE) || (sE == sS && tE == tS)) sE = static_cast<float>(segmentsOf(w)), tE = 1.0f;
    // The head changes only after both searches, since HX_exp_FindOnSegments takes its limits from
    // w[1] and w[3].
    w[0] = sS, w[1] = tS, w[2] = sE, w[3] = tE;
}

// Makes a range that runs over the closing point of a closed curve ascend again, by starting the
// list at the range's first segment. Returns 0 for no change, 1 for the whole curve and 2 for a
// rotated list. LocateCurveEnds must have set the head.
int HX_exp_RotateClosedCurve(WorkList& w) {
    const int s = segmentsOf(w);
    const int sS = static_cast<int>(w[0]), sE = static_cast<int>(w[2]);
    const float tS = w[1], tE = w[3];
    if (sE > sS) return 0;
    if (sE == sS && tE - tS > kParameterTolerance) return 0;
    // Here start and end differ by no more than the tolerance: the full turn, written from the
    // list's own start.
    if (sE == sS && std::fabs(tE - tS) <= kParameterTolerance) {
        w[0] = 1, w[1] = 0, w[2] = static_cast<float>(s), w[3] = 1;
        return 1;
    }
    if (sS < 1 || sS > s) return 0;
    // With 8 segments, a start on 6 and an end on 2, the order becomes 6, 7, 8, 1, 2 and so on,
    // and the end is segment 8 - 6 + 2 + 1 = 5. Start and end parameters stay, since the segments
    // themselves do not change.
    WorkList r = {1.0f, tS, static_cast<float>(s - sS + sE + 1), tE};
    auto add = [&](int i) {
        const float* g = segmentAt(w, i);
        r.insert(r.end(), g, g + 10);
    };
    // Segment s now takes its end point from segment 1, which follows it in the new list. That
    // holds for a closed curve only.
    for (int i = sS; i <= s; ++i) add(i);
    // When the range ends on its start segment, but before the start parameter, that segment is
    // needed at both ends of the list.
    const int upTo = sE == sS ? sS : sS - 1;
    for (int i = 1; i <= upTo; ++i) add(i);
    const float* startPoint = segmentAt(w, sS);
    r.insert(r.end(), {startPoint[0], startPoint[1], 0.0f});
    w = std::move(r);
    return 2;
}

// Copies the range kept by a dimension of type 3016 into the part's first four values. This
// changes the model, so it must come before the part's ends or spline values are read.
void HX_exp_TakeDimensionRange(const ElementHandle& part) {
    ElementHandle owner{};
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(part, owner, ownerType) != 1 || ownerType[0] != 3016) return;
    std::uint32_t d[4] = {};
    MS_ann_ReadValueMember(owner, 4, 2, d);
    // Four values only: the offset that follows them at index 4 stays.
    MS_elem_WriteData(part, 4, 0, d);
}

namespace {

void putKnots(const HxElement& e, std::int16_t cls, const Knots& k, std::int32_t& position, std::int16_t& status) {
    HX_rec_PutReals(HX_exp_Key(e, cls, 12), static_cast<int>(k.v.size()), k.v.data(), position, status);
}

// The parts named by a base curve's part list: entries that are not 0.
std::vector<ElementHandle> partsOf(const ElementHandle& h, int len) {
    std::vector<ElementHandle> out;
    if (len < 1) return out;
    std::uint32_t last = 0;
    MS_elem_ReadData(h, 1, len - 1, &last);
    // The last data word holds the part count in its low half and the number of the list element
    // in its high half: 0x00500003 means 3 parts listed in element 80. The count serves only as a
    // test here; the list has its own.
    const std::uint16_t n = static_cast<std::uint16_t>(last & 0xFFFF), list = static_cast<std::uint16_t>(last >> 16);
    if (n < 1 || list < 1) return out;
    const ElementHandle lh{h.model, list};
    std::int16_t type = 0, sub = 0, flag = 0, llen = 0;
    MS_elem_GetType(lh, type, sub, flag, llen);
    if (llen < 1) return out;
    std::vector<std::uint16_t> w(static_cast<std::size_t>(2 * llen));
    MS_elem_ReadWords(lh, 2 * llen, 0, w.data());
    // The list's first word is its count. It is limited to the words really read, so a list of
    // length 2, four words, yields at most 3 parts.
    const int count = std::min<int>(w[0], 2 * llen - 1);
    for (int i = 1; i <= count; ++i)
        if (w[static_cast<std::size_t>(i)] != 0) out.push_back({h.model, w[static_cast<std::size_t>(i)]});
    return out;
}

// Gives the low half of the last data word as a real, the closing value of a base curve's knot
// list; 0 for an element without data.
float partCountReal(const ElementHandle& h, int len) {
    std::uint32_t last = 0;
    if (len > 0) MS_elem_ReadData(h, 1, len - 1, &last);
    return static_cast<float>(last & 0xFFFF);
}

void writeConic(const HxElement& e, std::int16_t& status) {
    float a[kConicArcReals] = {};
    Status st = 0;
    HX_services().arcParameters(e.h, 1.0, a, st);
    if (st != 0) {
        status = static_cast<std::int16_t>(st);
        return;
    }
    // The third value is the length of the vector (a[2], a[3]), which follows again in components
    // as the sixth and seventh.
    const float v[9] = {a[0], a[1], static_cast<float>(std::hypot(double{a[2]}, double{a[3]})), a[6], a[7],
                        a[2], a[3], a[4], a[5]};
    std::int32_t pos = 0;
    HX_rec_PutReals(HX_exp_Key(e, HX_exp_StyleForRecord(e.style()), 4), 9, v, pos, status);
    if (status != 0) return;
    HX_exp_RememberPosition(e.h, pos);
    HX_exp_WriteTrailerRecords(e, status);
    if (status == kHxBufferFull) return;
    status = 0;
    // The conic's parts are offset curves. Each becomes a knot list of its own, sampled from the
    // conic at the part's offset, and does not refer to the conic's record.
    for (const ElementHandle& ph : partsOf(e.h, e.len)) {
        const HxElement p = HX_exp_ReadElement(ph);
        const float offset = HX_exp_ReadReals(ph, 1, 4)[0];
        WorkList w;
        // A part that cannot be sampled or has no end geometry is skipped; the conic and the other
        // parts are still written.
        if (!HX_exp_ResampleCurve(e.h, kSteps, offset, w)) continue;
        float s[2], en[2], ts[2], te[2];
        Status gs = 0;
        MS_geom_GetEndGeometry(ph, s, en, ts, te, gs);
        if (gs != 0) continue;
        // The samples cover the whole conic, so the part's real end points decide which stretch
        // counts. The rotation must follow, as it works on the head set here.
        HX_exp_LocateCurveEnds(w, s, en);
        HX_exp_RotateClosedCurve(w);
        Knots k{HX_exp_CurveToKnots(w)};
        std::int32_t pp = 0;
        putKnots(p, HX_exp_StyleForRecord(p.style()), k, pp, status);
        if (status != 0) return;
        HX_exp_RememberPosition(ph, pp);
        HX_exp_WriteTrailerRecords(p, status);
        if (status == kHxBufferFull) return;
        status = 0;
    }
}

void writePointCurve(const HxElement& e, std::int16_t& status) {
    // A longer element is cut at the limit, not refused; fewer than four values give status 1.
    const int n = std::min<int>(e.len, kMaxPointCurve);
    if (n < 4) {
        status = 1;
        return;
    }
    auto p = HX_exp_ReadReals(e.h, n);
    // The record's first and sixth values are inserted as 0 around the element's first four, and
    // the third of those is capped at 711. The rest follows unchanged.
    std::vector<float> w = {0.0f, p[0], p[1], std::min(p[2], kMaxPointCurveSecond), p[3], 0.0f};
    w.insert(w.end(), p.begin() + 4, p.end());
    std::int32_t pos = 0;
    HX_rec_PutReals(HX_exp_Key(e, HX_exp_StyleForRecord(e.style()), 10), static_cast<int>(w.size()), w.data(), pos,
                    status);
    if (status != 0) return;
    // The first value is an integer, and HX_rec_PutReals would store it as a real, so the word is
    // set afterwards. The header is at pos, the first value at pos + 1.
    HX_rec_PutWord(pos + 1, 10);
    HX_exp_RememberPosition(e.h, pos);
    HX_exp_WriteTrailerRecords(e, status);
}

// A part record over a knot list's head: {head, position of the base, offset}.
void writePart(const ElementHandle& ph, const float head[4], std::int32_t base, std::int16_t& status) {
    const HxElement p = HX_exp_ReadElement(ph);
    const float offset = HX_exp_ReadReals(ph, 1, 4)[0];
    // The fifth value only holds the place of the base position, which is an integer and is put in
    // as a word below.
    const float v[6] = {head[0], head[1], head[2], head[3], 0.0f, offset};
    std::int32_t pos = 0;
    HX_rec_PutReals(HX_exp_Key(p, kPartClass, 12), 6, v, pos, status);
    if (status != 0) return;
    // The base record must have been written already, since its position is the link from part to
    // curve.
    HX_rec_PutWord(pos + 5, static_cast<std::uint32_t>(base));
    HX_exp_RememberPosition(ph, pos);
    HX_exp_WriteTrailerRecords(p, status);
}

void writeResampled(const HxElement& e, std::int16_t& status) {
    WorkList w;
    // The caller has set status to 0, so a curve that cannot be sampled is passed over without an
    // error.
    if (!HX_exp_ResampleCurve(e.h, kSteps, 0.0f, w)) return;
    float s[2], en[2], ts[2], te[2];
    Status gs = 0;
    MS_geom_GetEndGeometry(e.h, s, en, ts, te, gs);
    if (gs != 0) return;
    HX_exp_LocateCurveEnds(w, s, en);
    HX_exp_RotateClosedCurve(w);
    Knots k{HX_exp_CurveToKnots(w)};
    // Replaces the closing 0 from HX_exp_CurveToKnots.
    k.v.back() = partCountReal(e.h, e.len);
    std::int32_t p = 0;
    putKnots(e, HX_exp_StyleForRecord(e.style()), k, p, status);
    if (status != 0) return;
    HX_exp_RememberPosition(e.h, p);
    HX_exp_WriteTrailerRecords(e, status);
    if (status == kHxBufferFull) return;
    status = 0;
    for (const ElementHandle& ph : partsOf(e.h, e.len)) {
        HX_exp_TakeDimensionRange(ph);
        float ps[2], pe[2], pts[2], pte[2];
        Status es = 0;
        MS_geom_GetEndGeometry(ph, ps, pe, pts, pte, es);
        if (es != 0) continue;
        // The copy is taken after rotation, so a part's segment numbers refer to the base record's
        // order. The part's own ends then replace the head.
        WorkList pw = w;
        HX_exp_LocateCurveEnds(pw, ps, pe);
        // Only the four head values are used, for their parameters scaled by the weights; the part
        // gets no knots of its own.
        const Knots pk{HX_exp_CurveToKnots(pw)};
        writePart(ph, pk.v.data(), p, status);
        if (status == kHxBufferFull) return;
        status = 0;
    }
}

}  // namespace

void HX_exp_WriteSegmentCurve(const HxElement& e, std::int16_t& status) {
    std::int16_t s = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(e.h, s, first, t0, last, t1, closure);
    // The length test makes sure that the head, all segments and the tail can be read from the
    // element's data.
    if (s < 1 || s > kMaxSegments || e.len < 10 * s + 7) {
        status = 1;
        return;
    }
    float head[4] = {static_cast<float>(first), t0, static_cast<float>(last), t1};
    // Normalized while the parameters still run from 0 to 1, and before weightOf picks a weight,
    // because the segment number may change.
    HX_exp_NormalizePosition(head[0], head[1]);
    HX_exp_NormalizePosition(head[2], head[3]);
    std::vector<double> W;
    Knots k;
    // Keyed weights (1500, or 1501) give a weight for each segment.
    std::uint16_t keyUsed = 0;
    std::vector<std::uint32_t> keyed(static_cast<std::size_t>(e.len) + 64);
    std::int16_t kl = 0;
    for (std::uint16_t key : {std::uint16_t{1500}, std::uint16_t{1501}}) {
        const std::int16_t r =
            MS_elem_ReadSubRecord(e.h, static_cast<int>(keyed.size()), 1, key, kl, keyed.data());
        // The entry counts only if it has a weight for each segment. Key 1500 is tried first and
        // wins over 1501.
        if ((r == 0 || r == 2) && kl >= s) {
            keyUsed = key;
            break;
        }
    }
    auto payload = HX_exp_ReadReals(e.h, e.len);
    if (keyUsed != 0) {
        W.resize(static_cast<std::size_t>(s));
        for (int i = 0; i < s; ++i) W[static_cast<std::size_t>(i)] = std::bit_cast<float>(keyed[static_cast<std::size_t>(i)]);
        for (int i = 0; i < s; ++i) {
            const float* g = payload.data() + 4 + 10 * i;
            // A stored weight of 0 is written as it is but divides as 1.
            const double w = W[static_cast<std::size_t>(i)] != 0 ? W[static_cast<std::size_t>(i)] : 1.0;
            k.v.insert(k.v.end(), {g[0], g[1], static_cast<float>(g[2] / w), static_cast<float>(g[3] / w),
                                   static_cast<float>(W[static_cast<std::size_t>(i)])});
        }
        const float* g = payload.data() + 4 + 10 * (s - 1);
        const double w = W.back() != 0 ? W.back() : 1.0;
        // The end tangent belongs to the last segment and so takes its weight; index 10 and 11
        // reach the tail's point. No closing value is added yet.
        k.v.insert(k.v.end(), {g[10], g[11], static_cast<float>(g[8] / w), static_cast<float>(g[9] / w)});
    } else {
        std::vector<double> P, A, B;
        float seg[12] = {};
        for (int i = 1; i <= s; ++i) {
            MS_geom_GetSegment(e.h, static_cast<std::int16_t>(i), seg);
            P.insert(P.end(), {seg[0], seg[1]});
            A.insert(A.end(), {seg[2], seg[3]});
            B.insert(B.end(), {seg[8], seg[9]});
        }
        // seg still holds the last segment, whose end point is the last knot.
        P.insert(P.end(), {seg[10], seg[11]});
        std::vector<double> T;
        HX_exp_KnotWeights(s, P, A, B, T, W);
        for (int i = 0; i <= s; ++i) {
            const std::size_t u = static_cast<std::size_t>(i);
            k.v.insert(k.v.end(), {static_cast<float>(P[2 * u]), static_cast<float>(P[2 * u + 1]),
                                   static_cast<float>(T[2 * u]), static_cast<float>(T[2 * u + 1])});
            // The last knot gets no weight, as in the branch above, so both leave room for the
            // part count.
            if (i < s) k.v.push_back(static_cast<float>(W[u]));
        }
    }
    auto weightOf = [&](float seg) {
        const int i = std::clamp(static_cast<int>(seg), 1, static_cast<int>(s));
        return W[static_cast<std::size_t>(i - 1)];
    };
    const float h4[4] = {head[0], static_cast<float>(head[1] * weightOf(head[0])), head[2],
                         static_cast<float>(head[3] * weightOf(head[2]))};
    std::vector<float> knots(h4, h4 + 4);
    knots.reserve(4 + k.v.size() + 1);
    for (float x : k.v) knots.push_back(x);
    // Completes the 5s + 9 values: 4 for the head, 5s + 4 from either branch and this one.
    knots.push_back(partCountReal(e.h, e.len));
    k.v = std::move(knots);
    // Style 8 and the styles 101 to 218 are written as class 0, the others unchanged.
    const std::int16_t cls = (e.style() == 8 || (e.style() >= 101 && e.style() <= 218)) ? 0 : e.style();
    std::int32_t pos = 0;
    putKnots(e, cls, k, pos, status);
    if (status != 0) return;
    if (keyUsed != 0) {
        // The values that follow the weights in the keyed entry.
        const int extra = std::max(0, kl - s);
        std::vector<float> v(static_cast<std::size_t>(extra));
        for (int i = 0; i < extra; ++i) v[static_cast<std::size_t>(i)] = std::bit_cast<float>(keyed[static_cast<std::size_t>(s + i)]);
        std::int32_t kp = 0;
        // The record's second key field tells which entry the values came from: 0 for 1500, 1 for
        // 1501. It follows the knot record directly, ahead of the trailer records.
        HX_rec_PutReals({1, static_cast<std::int16_t>(keyUsed == 1500 ? 0 : 1), 15, 0}, extra, v.data(), kp, status);
        if (status != 0) return;
    }
    HX_exp_RememberPosition(e.h, pos);
    HX_exp_WriteTrailerRecords(e, status);
    if (status == kHxBufferFull) return;
    status = 0;
    for (const ElementHandle& ph : partsOf(e.h, e.len)) {
        // Must precede HX_exp_GetSplineInfo's reading of the part below, which then sees the
        // dimension's range.
        HX_exp_TakeDimensionRange(ph);
        std::int16_t pn = 0, pFirst = 0, pLast = 0;
        float p0 = 0, p1 = 0, pClosure = 0;
        MS_geom_GetSplineInfo(ph, pn, pFirst, p0, pLast, p1, pClosure);
        float range[4] = {static_cast<float>(pFirst), p0, static_cast<float>(pLast), p1};
        range[1] = static_cast<float>(range[1] * weightOf(range[0]));
        range[3] = static_cast<float>(range[3] * weightOf(range[2]));
        HX_exp_NormalizePosition(range[0], range[1]);
        HX_exp_NormalizePosition(range[2], range[3]);
        writePart(ph, range, pos, status);
        if (status == kHxBufferFull) return;
        status = 0;
    }
}

void HX_exp_WriteCurve(const HxElement& e, std::int16_t& status) {
    // Cleared here because writeResampled can return without setting it.
    status = 0;
    switch (e.subtype()) {
    case 1: writeConic(e, status); return;
    // Writes no record and reports no error.
    case 2: return;
    case 3: writePointCurve(e, status); return;
    case 4: writeResampled(e, status); return;
    default: HX_exp_WriteSegmentCurve(e, status); return;
    }
}
