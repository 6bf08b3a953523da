// display/curve.cpp — curve and composite display, curve points and vectors.
#include "display/curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw.h"
#include "display/kind.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/geom.h"
#include "store/mat.h"
#include "store/tol.h"

namespace {

// Turns curve elements and composite symbols into points and drawing calls. Stored reals are
// checked and unpacked, the resulting run is walked piece by piece, and each piece adds its points
// to the shared POINTBUFFER; emit then empties that buffer and sends the points straight to the
// layer or through the primitive callback. Points must therefore be added and emitted one shape at
// a time. DSP_curve_AddElementPoints stops after filling the buffer and leaves the points to its
// caller. The vector helpers at the end work on plain float arrays.
constexpr double kOffsetThreshold = 1e-6;
constexpr double kEstimateWeight = 1.0 / 3;
constexpr double kOctagonal = 0.5;
constexpr double kEstimateFactor = 0.75;
constexpr double kMid = 0.5;
constexpr double kZero = 0.0;

// Plain lines can go straight to the layer. The callback is needed for a line style, for the plot
// device, for a non-zero weight in the low seven bits of A[4] while weights are switched on, and
// whenever the caller sets ends.
bool needsCallback(const std::int16_t* A, bool ends) {
    std::int16_t style = 0, kind = 0;
    DSP_draw_LineStyleOf(A[3], style, kind);
    return style != 0 || DisplayTarget == 1 || (DISPLAYSWITCHES.lineWeights && (A[4] & 0x7f) > 0) || ends;
}

// Hands the buffer's points to the picture: straight to the layer, or
// through the primitive callback when the element needs it.
int emit(const ElementHandle& h, const std::int16_t* A, bool viaCallback, int type) {
    // The points are taken out and the shared buffer is reset before anything is drawn, so the
    // next shape starts empty even when this one has too few points.
    std::vector<DspPoint> pts = POINTBUFFER.points;
    POINTBUFFER.points.clear();
    POINTBUFFER.contours.clear();
    POINTBUFFER.contourStart = 0;
    // A single point draws nothing yet returns 1; only an empty buffer gives 0.
    if (pts.size() < 2) return pts.empty() ? 0 : 1;
    if (!viaCallback) {
        DSP_pbuf_InsertPolyline(static_cast<std::int32_t>(pts.size()), pts.data());
        return 1;
    }
    DSP_cb_RegisterKind(h, A, 2, DSP_prim_Callback, 0);
    PrimitiveRecord r;
    // The order matters: the record is prepared, then given this type and these points, and
    // DSP_prim_Callback runs before the registration is ended.
    DSP_cb_Prepare(h, A, 0, r);
    r.type = static_cast<std::int16_t>(type);
    r.points = std::move(pts);
    DSP_prim_Callback(r);
    DSP_cb_EndRegistration();
    return 1;
}

// The placement {x, y, cos, sin, scale, mirror} of a placed symbol becomes
// the transform of the element's segment: the symbol is drawn in its own
// units.
void setSymbolPlacement(const ElementHandle& h, const float* placement) {
    float m[16];
    MS_mat_FromPlacement(placement, m);
    std::int32_t key = 0;
    DSP_seg_ElementKey(h, key);
    GW_seg_SetTransform(key, {m[0], m[1], m[4], m[5], m[12], m[13]});
}

// Values outside lo..hi come back one step beyond the limit, so the caller's range test rejects
// them and no oversized number reaches the cast. With limits 1..5, 2.9 gives 2, 9 gives 6 and NaN
// gives 0.
std::int32_t toInt(double v, std::int32_t lo, std::int32_t hi) {
    if (!std::isfinite(v)) return lo - 1;
    v = std::trunc(v);
    if (v < lo) return lo - 1;
    if (v > hi) return hi + 1;
    return static_cast<std::int32_t>(v);
}

}  // namespace

// The first real is a count and the rest are x, y pairs. The count is cut to the pairs present: a
// stated 10 in a list of 7 reals gives (7 - 1) / 2 = 3.
std::int32_t DSP_curve_PolylineCount(const std::vector<float>& reals) {
    if (reals.empty() || !std::isfinite(reals[0]) || reals[0] < 0) return 0;
    const double most = static_cast<double>((reals.size() - 1) / 2);
    return static_cast<std::int32_t>(std::min<double>(std::trunc(reals[0]), most));
}

// The reals hold the first piece, its start parameter, the last piece, its end parameter, then ten
// reals a piece; the size allows for two more. So 26 reals give (26 - 6) / 10 = 2 pieces.
// run.pieces points into reals, so the vector must outlive the run.
bool DSP_curve_RunOf(const std::vector<float>& reals, int subtype, CurveRun& run) {
    run = CurveRun{};
    if (reals.size() < 6) return false;
    const std::int32_t n = static_cast<std::int32_t>((reals.size() - 6) / 10);
    if (n <= 0) return false;
    run.n = n;
    run.first = toInt(reals[0], 1, n);
    run.t0 = reals[1];
    run.last = toInt(reals[2], 1, n);
    run.t1 = reals[3];
    run.pieces = reals.data() + 4;
    // Equal ends would describe an empty stretch; for subtype 1 they stand for the whole curve, so
    // the range becomes piece 1 at 0 to piece n at 1.
    if (subtype == 1 && run.first == run.last && run.t0 == run.t1) {
        run.first = 1;
        run.t0 = 0;
        run.last = n;
        run.t1 = 1;
    }
    if (run.first < 1 || run.first > n || run.last < 1 || run.last > n || !std::isfinite(run.t0) ||
        !std::isfinite(run.t1))
        return false;
    return true;
}

// Evaluates a rational cubic, stored as four X, Y, W rows from the highest power down, and shifts
// the point sideways. A positive offset goes to the left of the direction of growing t: a tangent
// along +x with offset 2 raises y by 2. Where the tangent is no longer than the tolerance, the
// side is undefined and the plain point stays.
void DSP_curve_EvalOffset(double t, const float* coef, double offset, float* out) {
    double X = 0, Y = 0, W = 0, dX = 0, dY = 0, dW = 0;
    for (int k = 0; k < 4; ++k) {
        // Horner's scheme with the derivative alongside. The d values are updated first because
        // they need the previous X, Y and W. For t cubed at t = 2, X runs 1, 2, 4, 8 and dX runs
        // 0, 1, 4, 12.
        dX = dX * t + X;
        dY = dY * t + Y;
        dW = dW * t + W;
        X = X * t + coef[3 * k];
        Y = Y * t + coef[3 * k + 1];
        W = W * t + coef[3 * k + 2];
    }
    // A zero weight counts as 1, which keeps the divisions below defined.
    if (W == 0) W = 1;
    const double x = X / W, y = Y / W;
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = 0;
    if (std::fabs(offset) >= DistanceTolerance) {
        // Quotient rule for X / W and Y / W, using the x and y already divided.
        const double tx = (dX - x * dW) / W, ty = (dY - y * dW) / W;
        const double len = std::hypot(tx, ty);
        if (len > DistanceTolerance) {
            out[0] = static_cast<float>(x + offset * -ty / len);
            out[1] = static_cast<float>(y + offset * tx / len);
        }
    }
}

std::int32_t DSP_curve_StepEstimate(double tolerance, double t0, double t1, const float* coef) {
    // Written as a negation so that NaN takes this way out along with zero and negative values.
    if (!(tolerance > 0)) return 30;
    float p0[3], p1[3], d0[3], d1[3];
    MS_geom_EvalCubic(t0, coef, 0, p0, d0);
    MS_geom_EvalCubic(t1, coef, 0, p1, d1);
    // Estimates a length without a square root as the larger side plus half the smaller: 3 and 4
    // give 5.5 instead of 5.
    auto oct = [](double x, double y) {
        x = std::fabs(x);
        y = std::fabs(y);
        return std::max(x, y) + kOctagonal * std::min(x, y);
    };
    // a compares the chord with a third of the sum of the end slopes, and b is the change of
    // slope. With chord and both slopes (3, 0) and tolerance 0.01, a = 1 and b = 0, so v =
    // sqrt(0.75 / 0.01 * 0.75) = 7.5, which makes 7 steps.
    const double a = oct(p1[0] - p0[0] - (d0[0] + d1[0]) * kEstimateWeight, p1[1] - p0[1] - (d0[1] + d1[1]) * kEstimateWeight);
    const double b = oct(d1[0] - d0[0], d1[1] - d0[1]);
    const double v = std::sqrt((a * kEstimateFactor + b) / tolerance * kEstimateFactor);
    // Tested before the cast, which has no defined result for infinity or a number too large. The
    // estimate therefore stays in 1..4096.
    if (!std::isfinite(v) || v > 4096) return 4096;
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(v));
}

void DSP_curve_Cubic(const PointOptions& o, double t0, double t1, const float* def, double offset) {
    float coef[12];
    MS_geom_CurveToCubic(def, coef);
    int n = o.count;
    // A positive count is obeyed. Otherwise an offset piece takes 30 steps, a piece with a
    // non-zero def[5] also 30 and the rest 18; a tolerance can lower the last two but never raise
    // them.
    if (n <= 0) {
        if (std::fabs(offset) > kOffsetThreshold) n = 30;
        else {
            n = def[5] != 0 ? 30 : 18;
            if (o.tolerance != 0) n = std::min(n, DSP_curve_StepEstimate(o.tolerance, t0, t1, coef));
        }
    }
    // Swapping the parameters reverses only the order of the points. The tangent is still taken
    // for growing t, so an offset curve stays on its side.
    if (o.reverse) std::swap(t0, t1);
    const double s = (t1 - t0) / n;
    float p[3];
    if (o.start) {
        DSP_curve_EvalOffset(t0, coef, offset, p);
        DSP_pbuf_Add({p[0], p[1], 0});
    }
    for (int i = 1; i <= n; ++i) {
        // The last step uses t1 itself: t0 + n * s may be off by rounding, and the end would then
        // miss the start of the next piece.
        DSP_curve_EvalOffset(i == n ? t1 : t0 + i * s, coef, offset, p);
        DSP_pbuf_Add({p[0], p[1], 0});
    }
}

// Expects first <= last, since otherwise the loop adds nothing. Only the outer pieces are cut:
// from piece 2 at 0.25 to piece 4 at 0.5, piece 2 covers 0.25..1, piece 3 covers 0..1 and piece 4
// covers 0..0.5.
void DSP_curve_PieceRun(const PointOptions& o, const CurveRun& run) {
    PointOptions po = o;
    const int a = run.first, b = run.last;
    const int step = o.reverse ? -1 : 1;
    for (int i = o.reverse ? b : a, k = 0; o.reverse ? i >= a : i <= b; i += step, ++k) {
        const double s = i == a ? run.t0 : 0, e = i == b ? run.t1 : 1;
        // Only the first piece walked may add its start point; each later one begins where the one
        // before ended, and that point would be doubled.
        po.start = k == 0 ? o.start : 0;
        DSP_curve_Cubic(po, s, e, run.pieces + 10 * (i - 1), run.offset);
    }
}

// A range that ends before it starts runs through the end of the curve and on from piece 1, so it
// is split there. With 4 pieces, 3 to 2 becomes 3..4 followed by 1..2.
void DSP_curve_Pieces(const PointOptions& o, const CurveRun& run) {
    if (run.last < run.first || (run.last == run.first && run.t0 > run.t1)) {
        CurveRun one = run, two = run;
        one.last = run.n;
        one.t1 = 1;
        two.first = 1;
        two.t0 = 0;
        PointOptions second = o;
        second.start = 0;
        // Going backwards, the part after the seam comes first. Either way the second part omits
        // its start point, because the first one has already added the seam.
        if (o.reverse) {
            DSP_curve_PieceRun(o, two);
            DSP_curve_PieceRun(second, one);
        } else {
            DSP_curve_PieceRun(o, one);
            DSP_curve_PieceRun(second, two);
        }
        return;
    }
    DSP_curve_PieceRun(o, run);
}

void DSP_curve_Linear(const PointOptions& o, double t0, double t1, const float* seg) {
    // At least one step is taken, so a count of 0 still reaches the end point.
    const int n = std::max(1, o.count);
    if (o.reverse) std::swap(t0, t1);
    auto at = [&](double t) { DSP_pbuf_AddXY(seg[0] + t * (seg[2] - seg[0]), seg[1] + t * (seg[3] - seg[1])); };
    if (o.start) at(t0);
    for (int i = 1; i <= n; ++i) at(i == n ? t1 : t0 + (t1 - t0) * i / n);
}

// Neither a wrap past the end nor run.offset is handled here: a first piece after the last adds no
// points.
void DSP_curve_LinearPieces(const PointOptions& o, const CurveRun& run) {
    // Subtype 3 holds points; piece i runs from point i - 1 to point i.
    const int a = run.first, b = run.last;
    PointOptions po = o;
    const int step = o.reverse ? -1 : 1;
    for (int i = o.reverse ? b : a, k = 0; o.reverse ? i >= a : i <= b; i += step, ++k) {
        const double s = i == a ? run.t0 : 0, e = i == b ? run.t1 : 1;
        po.start = k == 0 ? o.start : 0;
        DSP_curve_Linear(po, s, e, run.pieces + 2 * (i - 1));
    }
}

void DSP_curve_Polyline(const PointOptions& o, std::int32_t count, const float* pts) {
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t i = o.reverse ? count - 1 - k : k;
        // The point left out is the first in drawing order, which is the last stored one when
        // reversed.
        if (k == 0 && !o.start) continue;
        DSP_pbuf_Add2D(pts + 2 * i);
    }
}

int DSP_curve_DrawPolylineCurve(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals) {
    const std::int32_t n = DSP_curve_PolylineCount(reals);
    if (n <= 0) return 1;
    // Values 0 and 4 of A[6] and A[7] need nothing special at the ends; other values force the
    // callback.
    const bool ends = (A[6] != 0 && A[6] != 4) || (A[7] != 0 && A[7] != 4);
    DSP_curve_Polyline({1, 1, 0, 0}, n, reals.data() + 1);
    emit(h, A, needsCallback(A, ends), 21);
    return 1;
}

int DSP_curve_DrawThroughPoints(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals) {
    if (reals.size() < 6) return 1;
    CurveRun run;
    // Here n counts points, not pieces: n points make n - 1 pieces, so first and last must stay
    // below n. The max keeps the limits in order for short data, which the test on run.n then
    // turns away.
    run.n = static_cast<std::int32_t>((reals.size() - 6) / 2);
    run.first = toInt(reals[0], 1, std::max(run.n - 1, 1));
    run.t0 = reals[1];
    run.last = toInt(reals[2], 1, std::max(run.n - 1, 1));
    run.t1 = reals[3];
    run.pieces = reals.data() + 4;
    if (run.n < 2 || run.first < 1 || run.last < 1 || run.first >= run.n || run.last >= run.n) return 1;
    DSP_curve_LinearPieces({0, 1, 0, 0.001f}, run);
    emit(h, A, needsCallback(A, false), A[0]);
    return 1;
}

// Result 0 is kept for a subtype not handled here; data that cannot be drawn gives 1 with nothing
// drawn.
int DSP_curve_DrawCurve(const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals,
                        const std::vector<std::uint32_t>& words) {
    const int subtype = A[1];
    CurveRun run;
    if (subtype == 0 || subtype == 1 || subtype == 4) {
        if (!DSP_curve_RunOf(reals, subtype, run)) return 1;
        DSP_curve_Pieces({0, 1, 0, 0}, run);
    } else if (subtype == 2) {
        if (words.size() < 13) return 1;
        // The low half of word 12 is the number of the base element, looked up in the same model.
        // An element that names itself as its base is turned away.
        const ElementHandle base{h.model, static_cast<std::uint16_t>(words[12] & 0xffff)};
        if (base.number == h.number) return 1;
        std::int16_t BA[kAttributeWords] = {};
        std::int16_t blen = 0;
        MS_attr_GetAttributes(base, BA, blen);
        const std::vector<std::uint32_t> bw = DSP_draw_ReadPayload(base, blen);
        // The words carry float bit patterns, so they are copied as bytes, not converted.
        // run.pieces will point into br, so the points must be built before this block ends.
        std::vector<float> br(bw.size());
        for (std::size_t i = 0; i < bw.size(); ++i) std::memcpy(&br[i], &bw[i], sizeof(float));
        // Passing subtype 0 keeps the whole-curve rule of subtype 1 out. The base supplies the
        // pieces, while the range and the offset come from this element and replace what was read.
        if (!DSP_curve_RunOf(br, 0, run)) return 1;
        run.first = toInt(reals[0], 1, run.n);
        run.t0 = reals[1];
        run.last = toInt(reals[2], 1, run.n);
        run.t1 = reals[3];
        run.offset = std::isfinite(reals[5]) ? reals[5] : 0;
        if (run.first < 1 || run.first > run.n || run.last < 1 || run.last > run.n) return 1;
        DSP_curve_Pieces({0, 1, 0, 0}, run);
    } else {
        return 0;
    }
    emit(h, A, needsCallback(A, false), A[0]);
    return 1;
}

std::int32_t DSP_curve_AddElementPoints(const PointOptions& o, const ElementHandle& h) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    const std::vector<std::uint32_t> w = DSP_draw_ReadPayload(h, len);
    std::vector<float> r(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) std::memcpy(&r[i], &w[i], sizeof(float));
    switch (A[0]) {
    case etype::line: return r.size() >= 5 ? DSP_pbuf_AddLine(o, r.data()) : 0;
    case etype::circle: return r.size() >= 5 ? DSP_pbuf_AddArc(o, r.data()) : 0;
    case etype::polyline: {
        const std::int32_t n = DSP_curve_PolylineCount(r);
        if (n <= 0) return 0;
        DSP_curve_Polyline(o, n, r.data() + 1);
        return 1;
    }
    case etype::conic: {
        CurveRun run;
        // Subtypes 2 and 3 are left out because their own data holds no run of cubic pieces: 2
        // refers to a base element and 3 holds points.
        if (A[1] == 3 || A[1] == 2 || !DSP_curve_RunOf(r, A[1], run)) return 0;
        DSP_curve_Pieces(o, run);
        return 1;
    }
    default: return 0;
    }
}

int DSP_comp_DrawPolygon4(const ElementHandle& h, const std::int16_t* A, const float* points) {
    for (int i = 0; i < 4; ++i) DSP_pbuf_AddXY(points[2 * i], points[2 * i + 1]);
    // The callback is used only on the plot device and for a non-zero A[3]; otherwise the points
    // go straight to the layer.
    emit(h, A, DisplayTarget == 1 && A[3] != 0, 2002);
    return 1;
}

void DSP_comp_DrawCross(const ElementHandle& h, const std::int16_t*, const float* placement) {
    setSymbolPlacement(h, placement);
    GW_draw_Polyline({{-0.019f, 0}, {0.019f, 0}});
    GW_draw_Polyline({{0, -0.019f}, {0, 0.019f}});
}

void DSP_comp_DrawTriangle(const ElementHandle& h, const std::int16_t*, const float* placement) {
    setSymbolPlacement(h, placement);
    // The first corner is repeated to close the outline. The y values -0.0115, -0.0115 and 0.023
    // add up to 0, so the symbol's origin is the centre of the triangle.
    GW_draw_Polyline({{-0.02f, -0.0115f}, {0.02f, -0.0115f}, {0, 0.023f}, {-0.02f, -0.0115f}});
}

void DSP_comp_DrawArcSymbol(const ElementHandle& h, const std::int16_t* A, const float* placement) {
    // The symbol is drawn at twice its placed scale, never mirrored.
    const float pl[6] = {placement[0], placement[1], placement[2], placement[3], placement[4] * 2, 0};
    setSymbolPlacement(h, pl);
    static constexpr float kArcs[3][5] = {{0, 0, 0.01f, 0, 3.1416f}, {0, 0, 0.02f, 0, 3.1416f},
                                          {0, 0, 0.03f, 0, 6.2832f}};
    // Each arc is emitted by itself, since one buffer holding all three would join them with
    // lines. 10 steps for half a turn and 20 for a full one give the same angle per step.
    for (int i = 0; i < 3; ++i) {
        DSP_pbuf_AddArc({i < 2 ? 10 : 20, 1, 0, 0}, kArcs[i]);
        emit(h, A, false, 2002);
    }
}

// Result 0 means that the subtype in A[1] is not known here; data too short for a symbol or
// polygon counts as handled and gives 1.
int DSP_comp_Draw(int code, const ElementHandle& h, const std::int16_t* A, const std::vector<float>& reals,
                  const std::vector<std::uint32_t>& words) {
    switch (A[1]) {
    case 0: case 1: return DSP_kind_GroupInstance(code, h, A, words);
    case 5: return DSP_kind_Arc(code, h, A, reals);
    case 7: return DSP_kind_Line(code, h, A, reals);
    case 6:
        // One leading real and four x, y pairs make 9.
        if (reals.size() < 9) return 1;
        return DSP_comp_DrawPolygon4(h, A, reals.data() + 1);
    case 2: case 3: case 4: {
        if (reals.size() < 5) return 1;
        // The sixth real, the mirror value, may be absent and then counts as 0.
        const float pl[6] = {reals[0], reals[1], reals[2], reals[3], reals[4], reals.size() > 5 ? reals[5] : 0};
        if (A[1] == 3) DSP_comp_DrawCross(h, A, pl);
        else if (A[1] == 4) DSP_comp_DrawTriangle(h, A, pl);
        else DSP_comp_DrawArcSymbol(h, A, pl);
        return 1;
    }
    default: return 0;
    }
}

// Each component depends only on its own inputs, so o may be the same array as a or b.
void DSP_vec3_Add(const float* a, const float* b, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = a[i] + b[i];
}
void DSP_vec3_Sub(const float* a, const float* b, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = a[i] - b[i];
}
void DSP_vec3_Scale(double k, const float* a, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>(k * a[i]);
}
// All three components are computed before the first is stored, so o may be the same array as a or
// b.
void DSP_vec3_Cross(const float* a, const float* b, float* o) {
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    o[0] = x;
    o[1] = y;
    o[2] = z;
}
void DSP_vec3_Mid(const float* a, const float* b, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>((a[i] + b[i]) * kMid);
}
// Widening to double before multiplying keeps each product of two floats exact.
double DSP_vec3_Dot(const float* a, const float* b) {
    return double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2];
}
// A vector no longer than the distance tolerance counts as length 0, and DSP_vec3_Distance and
// DSP_vec3_Normalize inherit this. Comparing squares avoids the root for such vectors.
double DSP_vec3_Length(const float* a) {
    const double sq = DSP_vec3_Dot(a, a);
    const double t = DistanceTolerance;
    return sq > t * t ? std::sqrt(sq) : kZero;
}
double DSP_vec3_Distance(const float* a, const float* b) {
    float d[3];
    DSP_vec3_Sub(a, b, d);
    return DSP_vec3_Length(d);
}
// When the result is 0, o is left unwritten, so the caller must test the result before using o.
double DSP_vec3_Normalize(const float* a, float* o) {
    const double len = DSP_vec3_Length(a);
    if (len > kZero) DSP_vec3_Scale(1 / len, a, o);
    return len;
}
// Gives a . (b x c), which is 0 when the three vectors lie in one plane and changes sign when two
// of them are exchanged.
double DSP_vec3_Triple(const float* a, const float* b, const float* c) {
    float x[3];
    DSP_vec3_Cross(b, c, x);
    return DSP_vec3_Dot(a, x);
}
// Because k is a double, the sum is formed in double and narrowed to float once per component.
void DSP_vec3_AddScaled(const float* a, double k, const float* b, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>(a[i] + k * b[i]);
}
void DSP_vec3_Combine(double j, const float* a, double k, const float* b, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>(j * a[i] + k * b[i]);
}
void DSP_vec3_AddTwoScaled(const float* a, double j, const float* b, double k, const float* c, float* o) {
    for (int i = 0; i < 3; ++i) o[i] = static_cast<float>(a[i] + j * b[i] + k * c[i]);
}
// Elements 1 to 3 change places and element 0 stays, so both arrays need at least four floats.
void DSP_vec3_SwapTail(float* a, float* b) {
    for (int i = 1; i < 4; ++i) std::swap(a[i], b[i]);
}
// box receives the three minima and then the three maxima. Starting from the first point rather
// than from zero keeps the origin out of the box; with no points all six values are 0.
void DSP_vec3_Bound(int n, const float* v, float* box) {
    for (int k = 0; k < 3; ++k) {
        box[k] = n > 0 ? v[k] : 0;
        box[k + 3] = n > 0 ? v[k] : 0;
    }
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], v[3 * i + k]);
            box[k + 3] = std::max(box[k + 3], v[3 * i + k]);
        }
}
// Compares squared distances, which order the same way and bypass the tolerance in
// DSP_vec3_Length. The first of equally near points wins, and n = 0 gives -1.
int DSP_vec3_Nearest(int n, const float* v, const float* p) {
    int best = -1;
    double bd = 0;
    for (int i = 0; i < n; ++i) {
        float d[3];
        DSP_vec3_Sub(v + 3 * i, p, d);
        const double dd = DSP_vec3_Dot(d, d);
        if (best < 0 || dd < bd) {
            best = i;
            bd = dd;
        }
    }
    return best;
}
