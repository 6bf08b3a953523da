// Option 6 of the curve command: the curvature and the tangent angle of a
// curve over its arc length, built as a graph of ordinary elements in the
// temporary overview model and shown in the overview window.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "commands/edit/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/aux.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/text.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;
using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgGraph = 38;
constexpr std::int16_t kMsgNoSpans = 16;
constexpr std::int16_t kMsgNotCurve = 58;
constexpr int kGraphRow = 6;

// Samples a span: a conic or a curve of one span, else 199 over the spans
// walked, at most this many.
constexpr int kConicSamples = 30;
constexpr int kMostPerSpan = 12;

// The layout of the graph, in units of the overview (its extent is -0.8 to
// 0.8): the left edge and width of both graphs, the bottom and height of
// the curvature graph (upper) and of the angle graph (lower), tick lengths,
// circle radii (larger where a span begins) and the text height.
constexpr double kLeft = -0.62, kWidth = 1.3;
// The curvature graph fills 0.1 to 0.6 and the angle graph -0.6 to -0.1. The gap of 0.2 between
// them has to hold the angle label and any values written below the curvature axis.
constexpr double kCurvatureBottom = 0.1, kAngleBottom = -0.6, kHeight = 0.5;
constexpr double kTick = 0.015;
constexpr double kSampleRadius = 0.006, kSpanRadius = 0.012;
constexpr double kTextHeight = 0.025;
// This is both the interval count given to EDT_curve_ScaleAxis and the tick count in buildGraph,
// which have to agree for the last tick to fall on the end of the axis.
constexpr int kIntervals = 5;
// Graph labels: 10 characters on each graph's arc-length axis, 9 and 5 for
// the curvature and the angle axes.
constexpr char kArcLabel[] = "Arc length";
constexpr char kCurvatureLabel[] = "Curvature";
constexpr char kAngleLabel[] = "Angle";

double degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

}  // namespace

// The coefficients run from the cube down to the constant, three to a power: x, y and weight. The
// derivatives are those of the quotient, not of the numerator. On false the three outputs are left
// as they were.
bool EDT_curve_EvalRational(double t, const float power[12], double point[2], double d1[2], double d2[2]) {
    double x[3], dx[3], ddx[3];
    for (int k = 0; k < 3; ++k) {
        const double a = power[k], b = power[3 + k], c = power[6 + k], d = power[9 + k];
        x[k] = ((a * t + b) * t + c) * t + d;
        dx[k] = (3.0 * a * t + 2.0 * b) * t + c;
        ddx[k] = 6.0 * a * t + 2.0 * b;
    }
    const double w = x[2];
    // Written as a negated comparison so that a weight that is not a number is refused along with
    // one too near zero.
    if (!(std::fabs(w) >= kLeastWeight)) return false;
    double p[2], q[2], r[2];
    for (int k = 0; k < 2; ++k) {
        p[k] = x[k] / w;
        // Differentiating x = p w gives x' = q w + p w' and x'' = r w + 2 q w' + p w'', solved
        // here for q and then r, so the order matters. For x = t and w = t + 1 at t = 0 this gives
        // p = 0, q = 1 and r = -2.
        q[k] = (dx[k] - p[k] * dx[2]) / w;
        r[k] = (ddx[k] - 2.0 * q[k] * dx[2] - p[k] * ddx[2]) / w;
    }
    for (int k = 0; k < 2; ++k)
        if (!std::isfinite(p[k]) || !std::isfinite(q[k]) || !std::isfinite(r[k])) return false;
    for (int k = 0; k < 2; ++k) {
        point[k] = p[k];
        d1[k] = q[k];
        d2[k] = r[k];
    }
    return true;
}

// The result is signed: positive where the curve turns counterclockwise as the parameter grows.
// The derivatives are those of the base curve, and a nonzero offset is applied to the radius
// afterwards.
double EDT_curve_Curvature(const double d1[2], const double d2[2], double offset) {
    const float v32[2] = {static_cast<float>(d1[0]), static_cast<float>(d1[1])};
    const double v = MS_vec_Length2Tol(v32) > 0.0 ? std::hypot(d1[0], d1[1]) : 0.0;
    // Where the curve nearly stands still, the cube of the speed would be zero or tiny, so a fixed
    // divisor takes its place.
    const double divisor = v < kCurvatureSpeed ? kCurvatureDivisor : v * v * v;
    const double k = (d2[1] * d1[0] - d1[1] * d2[0]) / divisor;
    if (offset != 0.0 && std::fabs(k) > kCurvatureTiny) {
        // An offset shortens the signed radius: curvature 0.5 with offset 0.5 gives radius 2 - 0.5
        // = 1.5 and curvature 0.667. Near the centre of curvature the radius passes through zero,
        // and the capped value keeps its sign. A nearly straight curve skips this step, since its
        // radius would be huge.
        const double r = 1.0 / k - offset;
        if (std::fabs(r) < kCurvatureCapRadius) return r >= 0.0 ? kCurvatureCap : -kCurvatureCap;
        return 1.0 / r;
    }
    return std::isfinite(k) ? k : 0.0;
}

// Widens lo and hi to an axis of exactly n steps, each 1, 2 or 5 times a power of ten, with both
// ends on multiples of the step. With centre set, the axis is also moved by whole steps to put the
// data nearer its middle.
void EDT_curve_ScaleAxis(int n, double& lo, double& hi, double& step, bool centre) {
    if (n < 1) n = 1;
    // A range that is not finite, or too wide to measure, is widened like a
    // degenerate one.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) lo = hi = 0.0;
    if (lo > hi) std::swap(lo, hi);
    // The test is relative to the size of the bounds, so large values that differ by rounding
    // alone also count as one value. A lone 5 becomes 0 to 10, a lone -5 becomes -10 to 0, and 0
    // becomes -1 to 1; the range is then wide enough for the logarithm below.
    if (std::fabs(hi - lo) < kAxisDegenerate * std::max({1.0, std::fabs(lo), std::fabs(hi)})) {
        if (hi == 0.0) {
            hi = 1.0;
            lo = -1.0;
        } else {
            hi = std::fabs(hi) + hi;
            lo = lo - std::fabs(lo);
        }
    }
    const double x = std::log10((hi - lo) / n);
    // The clamp keeps the power of ten within what a double can hold.
    int e = static_cast<int>(std::clamp(std::floor(x), -300.0, 300.0));
    int m = 1;
    if (x != 0.0) {
        const double f = x - e;
        m = f >= kAxisFive ? 5 : f >= kAxisTwo ? 2 : 1;
    }
    double low = lo;
    step = 1.0;
    // Rounding the lower bound down to a step can leave the upper one outside, so the step grows
    // until the data fits. For 1.5 to 6.5 in 5 intervals, step 1 covers 1 to 6 and fails; step 2
    // covers 0 to 10 and is kept.
    for (int round = 0; round < kAxisRounds; ++round) {
        step = m * std::pow(10.0, e);
        low = std::floor(lo / step) * step;
        // An exact fit keeps its step: the range fills the axis.
        if (hi <= low + n * step) break;
        if (m == 1) m = 2;
        else if (m == 2) m = 5;
        else {
            m = 1;
            ++e;
        }
    }
    double high = low + n * step;
    double j = 0.0;
    // Half the difference between the two margins, cut to whole steps, is the shift. Data from 0
    // to 5.2 on an axis from 0 to 10 with step 2 has margins 4.8 and 0, so j is 1 and the axis
    // becomes -2 to 8. Cutting toward zero keeps the data inside.
    if (centre) j = std::trunc((std::fabs(high - hi) - std::fabs(low - lo)) / (2.0 * step));
    lo = low - j * step;
    hi = high - j * step;
}

// Fills the three arrays in parallel: arc length from 0, tangent angle in degrees and signed
// curvature. The arrays need room for kCurveMaxPoints values. A span that cannot be read ends the
// walk, and the samples taken so far still count as a result.
int EDT_curve_SampleCurvature(const ElementHandle& h, int& perSpan, int& count, double* arcLength, double* angle,
                              double* curvature) {
    count = 0;
    perSpan = 0;
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, offset);
    if (n < 1 || first < 1 || first > n || last < 1 || last > n || !std::isfinite(offset)) return 0;
    if (!std::isfinite(t0) || !std::isfinite(t1) || t0 < 0 || t0 > 1 || t1 < 0 || t1 > 1) return 0;
    // A range that ends before it starts runs over the seam. With 4 spans, first 3 and last 1, m
    // is 4 - 3 + 1 + 1 = 3 and the loop visits spans 3, 4 and 1. When first and last are the same
    // span and t1 is below t0, that span is visited twice, once for each of its ends.
    const bool seam = last < first || (last == first && t1 < t0);
    const int m = seam ? n - first + last + 1 : last - first + 1;
    const bool conic = pl::info(h).subtype == csub::conic;
    perSpan = conic || n == 1 ? kConicSamples : std::min(kMostPerSpan, (kCurveMaxPoints - 1) / m);
    // The fixed conic count can overrun the arrays when there are many spans; perSpan then falls
    // to what fits, counting the one extra sample at the start.
    if (perSpan * m + 1 > kCurveMaxPoints) perSpan = (kCurveMaxPoints - 1) / m;
    if (perSpan < 1) {
        perSpan = 0;
        return 0;
    }
    float view[5];
    MS_elem_GetViewPlacement(h, view, 0);
    // Curvature is multiplied and length divided by the same factor, so their product does not
    // depend on it. A factor that is unusable counts as 1.
    const double s = std::isfinite(view[4]) && view[4] > 0 ? view[4] : 1.0;
    const bool rational = pl::info(h).subtype != csub::throughPoints && pl::info(h).subtype != csub::pointChain;
    double previousAngle = 0.0, previousT = 0.0;
    for (int j = 0; j < m; ++j) {
        const int span = (first - 1 + j) % n + 1;
        const double ts = j == 0 ? t0 : 0.0, te = j == m - 1 ? t1 : 1.0;
        const double dt = (te - ts) / perSpan;
        float seg[12], power[12];
        if (!ms::geom::segment(h, span, seg) || !pl::finite(seg, 12)) break;
        MS_geom_CurveToCubic(seg, power);
        // Index 5 is the weight's coefficient of t squared. Where it is zero, the span's length is
        // measured with the flag for a plain cubic.
        const bool spanRational = rational && power[5] != 0.0f;
        auto sample = [&](double t) {
            double p[2], d1[2], d2[2];
            // A point that cannot be evaluated is left out without ending the walk. Since
            // previousT stays put, the next piece of length in the same span bridges the gap.
            if (!EDT_curve_EvalRational(t, power, p, d1, d2)) return;
            const float along[2] = {static_cast<float>(d1[0]), static_cast<float>(d1[1])};
            float turned[2] = {along[0], along[1]};
            MS_geom_RotatePoint(2, view, along, turned);
            double a = degrees(std::atan2(double{turned[1]}, double{turned[0]}));
            const double k = EDT_curve_Curvature(d1, d2, offset) * s;
            // Later angles are moved by full turns to within 180 degrees of the one before, so the
            // graph has no jumps: after 170, an angle of -170 is stored as 190. Angles may
            // therefore leave the range of atan2.
            if (count == 0) {
                arcLength[0] = 0.0;
            } else {
                while (a - previousAngle > 180.0) a -= 360.0;
                while (a - previousAngle < -180.0) a += 360.0;
                // In a later span of zero parameter width, t equals ts and there is no length to
                // measure.
                const double piece = j == 0 || t > ts ? MS_geom_SegmentLength(power, offset, previousT, t,
                                                                             spanRational ? 1 : 0)
                                                      : 0.0;
                arcLength[count] = arcLength[count - 1] + piece / s;
            }
            angle[count] = a;
            curvature[count] = k;
            previousAngle = a;
            previousT = t;
            ++count;
        };
        // Later spans do not sample their own start, because it is the end point of the span
        // before; sampling both would store the joint twice.
        if (j == 0) sample(ts);
        // The parameter starts anew in each span, so the length of the first piece must be
        // measured from ts, not from the end of the previous span.
        previousT = ts;
        double t = ts;
        for (int i = 0; i < perSpan && count < kCurveMaxPoints; ++i) {
            // The last sample is put exactly on te, so that rounding in the added steps cannot
            // move the joint between spans.
            t = i == perSpan - 1 ? te : std::min(t + dt, te);
            sample(t);
        }
    }
    return count > 0 ? 1 : 0;
}

// --- The graph ------------------------------------------------------------------------

namespace {

struct Layout {
    double s = 1.0;  // the size factor
    double lo[3] = {}, hi[3] = {}, step[3] = {};  // arc length, curvature, angle
};

void storeLine(double x0, double y0, double x1, double y1) {
    const float a[2] = {static_cast<float>(x0), static_cast<float>(y0)};
    const float b[2] = {static_cast<float>(x1), static_cast<float>(y1)};
    float line[5];
    Status err = 0;
    // A line that cannot be formed from its two points is dropped and the rest of the graph goes
    // on.
    MS_geom_LineFromPoints(a, b, line, err);
    if (err != 0) return;
    std::int16_t spec[8] = {etype::line, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t raw[5];
    // The store takes 32-bit words, so the bit patterns of the floats are copied rather than their
    // values converted.
    std::memcpy(raw, line, sizeof raw);
    std::uint16_t serial = 0;
    ElementHandle h{};
    MS_elem_StoreElement(spec, 5, raw, serial, h, err);
}

void storeCircle(double x, double y, double r) {
    // A composite circle (2002 subtype 5), a full turn.
    const float c[5] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(r), 0.0f,
                        static_cast<float>(2 * std::numbers::pi)};
    if (!pl::finite(c, 5)) return;
    std::int16_t spec[8] = {etype::composite, 5, 1, 0, 0, 0, 0, 0};
    std::uint32_t raw[5];
    std::memcpy(raw, c, sizeof raw);
    std::uint16_t serial = 0;
    ElementHandle h{};
    Status err = 0;
    MS_elem_StoreElement(spec, 5, raw, serial, h, err);
}

// The style starts from the current note workspace and four reals are replaced, so the remaining
// note settings affect the labels. At s = 1 the reals are 0.02, 0.005, 0.0375 and 0.025. The
// length comes from n, not from a terminating zero.
void storeText(double x, double y, const char* text, int n, double s) {
    std::uint32_t style[kNoteStyleValues] = {};
    std::uint32_t workspace[kNoteWorkspaceDwords] = {};
    MS_note_SaveWorkspace(1, workspace);
    std::memcpy(style, workspace, sizeof style);
    const double h = kTextHeight * s;
    const float reals[4] = {static_cast<float>(0.8 * h), static_cast<float>(0.2 * h), static_cast<float>(1.5 * h),
                            static_cast<float>(h)};
    std::memcpy(&style[1], reals, sizeof reals);
    const float pos[2] = {static_cast<float>(x), static_cast<float>(y)};
    ElementHandle note{};
    Status err = 0;
    MS_note_StoreNote(1, pos, style, n, reinterpret_cast<const std::uint8_t*>(text), note, err);
}

void storeValue(double x, double y, double value, double s) {
    char field[16] = {};
    std::int16_t len = 0;
    MS_text_FormatDecimal(value, 3, 9, field, len);
    storeText(x, y, field, std::min<int>(len, 9), s);
}

// The graph line's base: 0 when the range holds it, else its bound nearer 0.
double baseOf(double lo, double hi) {
    // The horizontal axis thus stays inside the graph: data from 2 to 8 puts it at 2, and data
    // from -8 to -2 at -2.
    if (lo <= 0.0 && hi >= 0.0) return 0.0;
    return std::fabs(lo) < std::fabs(hi) ? lo : hi;
}

// One graph: the axes at its base value and its left edge, ticks and
// values, the label, a circle at every sample and the fitted curve.
void buildGraph(const Layout& g, int axis, double bottom, const double* x, const double* y, int count, int perSpan,
                const char* label) {
    const double s = g.s;
    const double left = kLeft * s, width = kWidth * s, height = kHeight * s, base = bottom * s;
    // The scales are data units per drawing unit and are divided by below, so each range must have
    // a width; EDT_curve_ScaleAxis provides it. On an arc-length axis from 0 to 10 at s = 1, the
    // value 5 lands at -0.62 + 0.65 = 0.03.
    const double xScale = (g.hi[0] - g.lo[0]) / width;
    const double yScale = (g.hi[axis] - g.lo[axis]) / height;
    auto X = [&](double v) { return left + (v - g.lo[0]) / xScale; };
    auto Y = [&](double v) { return base + (v - g.lo[axis]) / yScale; };
    const double zero = Y(baseOf(g.lo[axis], g.hi[axis]));
    storeLine(left, zero, left + width, zero);
    storeLine(left, base, left, base + height);
    for (int i = 0; i <= kIntervals; ++i) {
        const double vx = g.lo[0] + i * g.step[0];
        // The first arc-length tick is skipped because the vertical axis stands there, and the
        // last tick gets no value. The vertical axis has all its ticks and values.
        if (i > 0) storeLine(X(vx), zero - kTick * s, X(vx), zero + kTick * s);
        if (i < kIntervals) storeValue(X(vx), zero - 3.0 * kTick * s, vx, s);
        const double vy = g.lo[axis] + i * g.step[axis];
        storeLine(left - kTick * s, Y(vy), left + kTick * s, Y(vy));
        storeValue(left - 12.0 * kTextHeight * s, Y(vy), vy, s);
    }
    storeText(left + width - 10.0 * kTextHeight * s, zero - 6.0 * kTick * s, kArcLabel, 10, s);
    storeText(left, base + height + kTick * s, label, static_cast<int>(std::strlen(label)), s);
    std::vector<double> pts(static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i) {
        const double px = X(x[i]), py = Y(y[i]);
        pts[static_cast<std::size_t>(2 * i)] = px;
        pts[static_cast<std::size_t>(2 * i + 1)] = py;
        // Each span adds perSpan samples after the first, so with 12 a span the large circles fall
        // on samples 0, 12, 24 and so on, the end of the last span included. This holds as long as
        // the sampling left no point out.
        storeCircle(px, py, (perSpan > 0 && i % perSpan == 0 ? kSpanRadius : kSampleRadius) * s);
    }
    // The smooth curve through the samples (the graph shows without it when
    // the work arrays cannot be had or the fit fails).
    if (count < 2) return;
    std::vector<double> tangents, lengths, w1, w2, w3;
    try {
        tangents.assign(static_cast<std::size_t>(2 * count), 0.0);
        lengths.assign(static_cast<std::size_t>(count), 0.0);
        w1.assign(static_cast<std::size_t>(count), 0.0);
        w2.assign(static_cast<std::size_t>(count), 0.0);
        w3.assign(static_cast<std::size_t>(count), 0.0);
    } catch (...) {
        return;
    }
    Status err = 0;
    // The solver supplies the tangents and lengths that the stored curve needs besides its points,
    // so it has to run first.
    EDT_curve_SolveTangents(2, count, fitend::free, pts.data(), w1.data(), w2.data(), w3.data(), tangents.data(),
                            lengths.data(), err);
    if (err != 0) return;
    const std::int16_t spec[8] = {etype::conic, csub::throughPoints, 1, 3, 0, 0, 0, 0};
    ElementHandle h{};
    EDT_curve_StoreConstruction(spec, count, pts.data(), tangents.data(), lengths.data(), h, err);
}

}  // namespace

// Returns 0 before storing anything if the curve gives no samples. Mode 1 sizes the graph by the
// model's scale; other modes use factor 1.
int EDT_curve_Build(const ElementHandle& h, int mode) {
    // The arrays are static, so each call overwrites the samples of the last one and calls must
    // not overlap.
    static double arc[kCurveMaxPoints], angle[kCurveMaxPoints], curvature[kCurveMaxPoints];
    int perSpan = 0, count = 0;
    if (EDT_curve_SampleCurvature(h, perSpan, count, arc, angle, curvature) == 0 || count < 1) return 0;
    Layout g;
    if (mode == 1) {
        float unit = 1.0f;
        MS_model_GetScale(unit);
        g.s = std::isfinite(unit) && unit > 0 ? unit : 1.0;
    }
    const double* values[3] = {arc, curvature, angle};
    for (int a = 0; a < 3; ++a) {
        double lo = 99999.0, hi = -99999.0;
        for (int i = 0; i < count; ++i) {
            lo = std::min(lo, values[a][i]);
            hi = std::max(hi, values[a][i]);
        }
        // The arc-length axis is not centred, which keeps it starting at 0, where the samples
        // start.
        EDT_curve_ScaleAxis(kIntervals, lo, hi, g.step[a], a != 0);
        g.lo[a] = lo;
        g.hi[a] = hi;
    }
    MS_model_SelectWork();
    buildGraph(g, 1, kCurvatureBottom, arc, curvature, count, perSpan, kCurvatureLabel);
    MS_model_SelectWork();
    buildGraph(g, 2, kAngleBottom, arc, angle, count, perSpan, kAngleLabel);
    return 1;
}

// Returns 1 with open set once the graph is built. If the overview cannot be opened, open stays
// false and the result is 0. The store defaults suspended here are resumed at the end, so the
// function must not return in between.
int EDT_curve_GraphInOverview(const ElementHandle& h, bool& open) {
    MS_elem_SuspendStoreDefaults(1, kAsideKind);
    int result = 0;
    std::uint16_t workNumber = MS_model_RowNumber(MS_model_GetWorkRow());
    std::uint16_t row = 0;
    bool made = true;
    if (!open) {
        made = EDT_view_OverviewOpen(workNumber, row) == 0;
        if (made) {
            ElementHandle current{}, point{};
            std::int16_t isSub = 0;
            MS_cont_GetCurrent(isSub, current);
            if (MS_cont_GetPlacementPoint(current, point) == 0) DSP_draw_ShowHide(12, point);
        }
    }
    if (made) {
        SES_aux_OpenOverview();
        if (EDT_curve_Build(h, 0) != 0) {
            // The overview window draws its model itself once it is there;
            // until then the graph is built and not drawn.
            open = true;
            result = 1;
        } else {
            Show(kMsgNoSpans);
            // A failed build closes the overview again, so open is true on return only when there
            // is a graph to show.
            EDT_view_OverviewClose(workNumber, row);
            SES_aux_CloseOverview();
            open = false;
        }
        if (workNumber != 0) MS_model_SetRole(workNumber, 1, 0);
    }
    MS_elem_SuspendStoreDefaults(0, kAsideKind);
    // Selecting the work model again brings back its current container.
    MS_model_SelectWork();
    return result;
}

void EDT_curve_ShowGraph(std::int16_t& status) {
    std::uint16_t classes[8], flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
    ShowFormatted(0);
    SES_msg_ShowOnLine(kMenuOptions, kGraphRow);
    Show(kMsgGraph);
    bool open = false;
    std::uint16_t workNumber = MS_model_RowNumber(MS_model_GetWorkRow());
    std::int16_t cls = 0;
    for (;;) {
        cls = Wait(kMask1_5_6);
        SES_msg_ClearLine(3);
        if (cls != EV_LOCATOR) break;
        const Located l = Locate();
        if (l.h.number == 0) continue;
        MS_msg_ShowElementType(l.h);
        // The checks come before the old graph is closed, so a pick that misses or names another
        // kind of element leaves the graph on show.
        const bool curve = (l.type == etype::conic || l.type == etype::curve12) &&
                           (l.subtype == csub::throughPoints || l.subtype == csub::conic || l.subtype == csub::offset);
        if (!curve) {
            Show(kMsgNotCurve);
            continue;
        }
        // Closing first makes EDT_curve_GraphInOverview open a new overview, instead of adding the
        // next graph to the elements of the last one.
        if (open) {
            std::uint16_t row = 0;
            EDT_view_OverviewClose(workNumber, row);
            SES_aux_CloseOverview();
            open = false;
        }
        // The curve is recorded only when its graph was built; after a failure OVERVIEWCURVE keeps
        // its earlier value.
        if (EDT_curve_GraphInOverview(l.h, open) == 1) OVERVIEWCURVE = l.h;
    }
    if (open) {
        std::uint16_t row = 0;
        EDT_view_OverviewClose(workNumber, row);
        SES_aux_CloseOverview();
    }
    MS_scan_PutState(classes, flag, position);
    status = cls;
}
