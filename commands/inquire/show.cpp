// commands/inquire/show.cpp — the geometry inquiry's element read-outs, one routine per element
// kind, shown in pages.
#include "commands/inquire/show.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "commands/inquire/geom.h"
#include "commands/inquire/services.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;

// Reads an element's geometry, converts it to view and model coordinates and shows it a page at a
// time on the message lines. Most read-outs work out their values first and hand small page
// functions to RunPages, which turns the pages on no data and gives back the class of the event
// that ended them in status. INQ_show_Curve runs its own loop, because it also takes typed
// directions and keeps a temporary tangent line. Throughout, pl1 leads to the view, and pl2
// followed by xf to the model. LASTVALUES keeps some results after the read-out has ended.
InquiryViewFrame INQFRAME;
LastValues LASTVALUES;
// The polyline read-out's vertices in view coordinates. Its pages read them from here while they
// run, and the next polyline overwrites them.
float INQPOINTS[kInquiryPoints][2];

namespace {

constexpr double kPi = std::numbers::pi;
// The reverse of a direction in the view: half a turn the other way round,
// so that both directions stay within (-180, 360).
constexpr double kReverseDirection = 180.0;
constexpr double kZeroTest = 0.0;
// A full turn's end angle comes back from the angle conversion as 0 0 0.
constexpr std::int16_t kEndAngleTest = 0;
// The conic axes are read out as semi-axes.
constexpr double kAxisFactor = 1.0;
constexpr double kWrap = 2 * kPi;
// An offset shorter than the distance tolerance times this is not shown.
constexpr double kOffsetFactor = 1.0;
constexpr double kReciprocal = 1.0;
constexpr double kAveraging = 0.25;

// Messages of the read-outs.
enum : std::int16_t {
    kMsgHeading = 2,
    kMsgDirectionPrompt = 3,
    kMsgCurvePoint = 4,
    kMsgCurveModelX = 5,
    kMsgCurveModelY = 6,
    kMsgCurveModelZ = 7,
    kMsgStoreFull = 8,
    kMsgTransformOrigin = 9,
    kMsgX = 10,
    kMsgY = 11,
    kMsgZ = 12,
    kMsgLength = 13,
    kMsgDirection = 14,
    kMsgScale = 15,
    kMsgDirectionDMS = 16,
    kMsgReverseDMS = 17,
    kMsgNormalX = 18,
    kMsgNormalY = 19,
    kMsgOriginDistance = 20,
    kMsgStartX = 21,
    kMsgStartY = 22,
    kMsgEndX = 23,
    kMsgEndY = 24,
    kMsgRadius = 25,
    kMsgStartAngle = 26,
    kMsgEndAngle = 27,
    kMsgModelX = 28,
    kMsgTangentDegrees = 29,
    kMsgTangentDMS = 30,
    kMsgCurvatureRadius = 31,
    kMsgOffset = 32,
    kMsgCurvature = 34,
    kMsgDirModelX = 35,
    kMsgDirModelY = 36,
    kMsgDirModelZ = 37,
    kMsgAxisA = 39,
    kMsgAxisB = 40,
    kMsgAxisAngle = 41,
    kMsgFailed = 47,
    kMsgArcLength = 49,
    kMsgMatrixRow1 = 50,
    kMsgMatrixRow2 = 51,
    kMsgMatrixRow3 = 52,
    kMsgMatrix1 = 53,
    kMsgMatrix2 = 54,
    kMsgMatrix3 = 55,
    kMsgOrigin1 = 56,
    kMsgOrigin2 = 57,
    kMsgOrigin3 = 58,
    kMsgReverse = 59,
    kMsgViewPlacement = 60,
    kMsgSegmentCount = 93,
    kMsgTotalLength = 94,
    kMsgSegment = 95,
};

constexpr std::uint16_t kMaskDirection = 0x7600;  // locator, pick, text, key, command
constexpr std::uint16_t kMaskPoint = 0x7e00;      // the same and no data

void Real(std::int16_t n, double v) {
    // A value that is not finite is shown as 0 and never reaches the message.
    const float f = std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    MS_msg_ShowMessageDwords(n, 1, &f);
}

void Triple(std::int16_t n, const std::int16_t dms[3]) { MS_msg_ShowMessageWords(n, 3, dms); }

void Word(std::int16_t n, std::int32_t v) {
    // Clamping shows 40000 as 32767; a bare cast would turn it negative.
    const std::int16_t w = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
    MS_msg_ShowMessageWords(n, 1, &w);
}

// A model length in view units; a frame without scale leaves it as it is.
double PerScale(const float* pl1, double v) { return pl1[4] != 0 ? v / pl1[4] : v; }

// Radians to degrees with the {degrees, minutes, seconds} words.
double DegreesOf(double radians, std::int16_t dms[3]) {
    float r = static_cast<float>(radians), d = 0;
    // Mode 1 starts from the radians and fills both the degrees and the triple; TripleOfDegrees
    // uses mode 2, which starts from the degrees.
    MS_math_ConvertAngleDMS(1, r, d, dms);
    return d;
}

void TripleOfDegrees(double degrees, std::int16_t dms[3]) {
    float r = 0, d = static_cast<float>(degrees);
    MS_math_ConvertAngleDMS(2, r, d, dms);
}

// The pages run until an event other than no data; line 2 is cleared and
// the event's class comes back.
void RunPages(const std::vector<std::function<void()>>& pages, std::int16_t& status) {
    // The list must not be empty, as the first page is shown before any test and the step divides
    // by the size. The pages may refer to the caller's locals, because this returns only when
    // paging is over.
    std::size_t i = 0;
    for (;;) {
        pages[i]();
        const std::int16_t cls = INQ_show_Wait(kMaskReadOut);
        if (cls == EV_NODATA) {
            // After the last page the first comes again: two pages run 0, 1, 0 and so on.
            i = (i + 1) % pages.size();
            continue;
        }
        SES_msg_ClearLine(2);
        status = cls;
        return;
    }
}

void ShowPoint(std::int16_t nx, std::int16_t ny, const float* p) {
    Real(nx, p[0]);
    Real(ny, p[1]);
}

void ShowModel(std::int16_t nx, const float* w) {
    Real(nx, w[0]);
    Real(kMsgY, w[1]);
    Real(kMsgZ, w[2]);
}

// Stores a temporary point or line in the current container with the
// display held off around the store. 0 stored; 100 the store is full;
// another status for other failures.
Status StoreTemporary(std::int16_t type, const float* reals, int n, std::int16_t word7, ElementHandle& h) {
    ElementSpec spec = {type, 0, 1, 0, 0, 0, word7, 0};
    // The buffer holds five words, so n must not exceed 5; a line fills it and a point uses two.
    std::uint32_t data[5] = {};
    std::memcpy(data, reals, static_cast<std::size_t>(n) * 4);
    std::uint16_t serial = 0;
    Status st = 0;
    MS_view_SuppressDisplay(1, 1);
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, st);
    // The display is released before the status is looked at, so a failed store does not leave it
    // held off.
    MS_view_SuppressDisplay(0, 1);
    // An empty handle after a failure lets RemoveTemporary be called on it without effect.
    if (st != 0) h = {};
    return st;
}

void RemoveTemporary(ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    // The drawing is dealt with while the element still exists; after the deletion there would be
    // nothing to draw from. The handle is then emptied, so a second call does nothing.
    DSP_draw_Element(5, 1, h, drawn);
    Status st = 0;
    MS_elem_DeleteElement(h, st);
    h = {};
}

bool IsLocatorOn(const ElementHandle& h) {
    // This looks at the latest event, so it must be asked before the next wait replaces it. The
    // casts compare the numbers as unsigned 16-bit values, which also matches one above 32767 that
    // is held as negative.
    return INPEVT.cls == EV_LOCATOR && h.number != 0 && static_cast<std::uint16_t>(INPEVT.number) == h.number &&
           static_cast<std::uint16_t>(INPEVT.model) == h.model;
}

}  // namespace

void INQ_show_Reset() {
    INQFRAME = InquiryViewFrame{};
    LASTVALUES = LastValues{};
    std::memset(INQPOINTS, 0, sizeof INQPOINTS);
}

void INQ_show_ToView(const float* pl1, const float* p, float* out) { MS_geom_TransformPoint(2, pl1, p, out); }

// The point goes first into the plane of pl2, gets z = 0 there, and is then carried into the model
// by xf.
void INQ_show_ToModel(const float* pl2, const float* xf, const float* p, float* out3) {
    float q[2];
    MS_geom_TransformPoint(2, pl2, p, q);
    const float in[3] = {q[0], q[1], 0};
    MS_geom_Transform3DPoint(3, xf, in, out3);
}

std::int16_t INQ_show_Wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    SES_msg_ClearLine(3);
    return ev == SES_EVENT_ENDED ? SES_EVENT_ENDED : static_cast<std::int16_t>(INPEVT.cls);
}

void INQ_show_Point(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                    std::int16_t& status) {
    float p[2] = {};
    pl::readFinite(h, 0, 2, p);
    float v[2], w[3];
    INQ_show_ToView(pl1, p, v);
    INQ_show_ToModel(pl2, xf, p, w);
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  ShowPoint(kMsgX, kMsgY, v);
              },
              [&] {
                  SES_msg_Show(kMsgHeading);
                  ShowModel(kMsgModelX, w);
              }},
             status);
}

void INQ_show_Position(const ElementHandle& h, const float* pl1, const float* pl2, const float* xf,
                       std::int16_t& status) {
    const pl::Info e = pl::info(h);
    float p[2] = {};
    // A composite of subtype 7 is placed by its start point, taken from its end geometry; if that
    // fails the position stays 0, 0. Other elements are placed by two reals of their payload,
    // which for a note begin at word 2.
    if (e.type == etype::composite && e.subtype == 7) {
        float s[2] = {}, t[2] = {}, a[2] = {}, b[2] = {};
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, t, a, b, st);
        if (st == 0) std::memcpy(p, s, sizeof p);
    } else {
        pl::readFinite(h, e.type == etype::note ? 2 : 0, 2, p);
    }
    if (e.type == etype::note) {
        // A note shown in its frame-less form is flashed once in the framed
        // one, so that the operator sees which note was taken.
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(h, rec, len);
        if (rec[1] == 0 && rec[2] == 1) {
            std::int16_t drawn = 0;
            DSP_draw_Element(5, 1, h, drawn);
            rec[1] = 1;
            rec[2] = 0;
            MS_attr_SetElementAttributes(h, rec);
            DSP_draw_Element(5, 1, h, drawn);
            // The two attributes go back to the values tested above, so the stored note ends as it
            // began.
            rec[1] = 0;
            rec[2] = 1;
            MS_attr_SetElementAttributes(h, rec);
        }
    }
    float v[2], w[3];
    INQ_show_ToView(pl1, p, v);
    INQ_show_ToModel(pl2, xf, p, w);
    float size = 0;
    // A composite of subtype 5 also has a size in word 2, shown as a radius on the first page only
    // when it could be read.
    const bool sized = e.type == etype::composite && e.subtype == 5 && pl::readFinite(h, 2, 1, &size);
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  ShowPoint(kMsgX, kMsgY, v);
                  if (sized) Real(kMsgRadius, PerScale(pl1, size));
              },
              [&] {
                  SES_msg_Show(kMsgHeading);
                  ShowModel(kMsgModelX, w);
              }},
             status);
}

void INQ_show_Line(float* line, const float* pl1, const float*, const float*, std::int16_t& status) {
    // The line is a normal (nx, ny), its distance c from the origin and two parameters along (ny,
    // -nx). With normal (0, 1), c = 2 and parameters 0 and 3, the ends are (0, 2) and (3, 2). The
    // length is t1 - t0, which holds only for a normal of unit length.
    const double nx = line[0], ny = line[1], c = line[2], t0 = line[3], t1 = line[4];
    const float s[2] = {static_cast<float>(c * nx + t0 * ny), static_cast<float>(c * ny - t0 * nx)};
    const float e[2] = {static_cast<float>(c * nx + t1 * ny), static_cast<float>(c * ny - t1 * nx)};
    float sv[2], ev[2];
    INQ_show_ToView(pl1, s, sv);
    INQ_show_ToView(pl1, e, ev);
    const double length = PerScale(pl1, t1 - t0);
    LASTVALUES.length = static_cast<float>(length);
    // The distance is measured from the view's origin and has a sign: for c = 2, normal (0, 1) and
    // a view origin at (0, 1) it is 1 before scaling.
    const double fromOrigin = PerScale(pl1, c - (nx * pl1[0] + ny * pl1[1]));
    const double a = std::atan2(-nx, ny);
    // The angle is kept in radians and before the view's rotation is taken off, while the length
    // above is already in view units.
    LASTVALUES.angle = static_cast<float>(a);
    const double b = std::atan2(double{pl1[3]}, double{pl1[2]});
    std::int16_t scratch[3];
    // The triples of the two angles are not used; the one to show is made from the difference,
    // since degrees, minutes and seconds can't be subtracted word by word.
    const double dirA = DegreesOf(a, scratch) - DegreesOf(b, scratch);
    // A direction of 30 gets the reverse -150, one of -30 gets 150, and 0 gets 180.
    const double dirB = dirA <= kZeroTest ? dirA + kReverseDirection : dirA - kReverseDirection;
    std::int16_t tripleA[3], tripleB[3];
    TripleOfDegrees(dirA, tripleA);
    TripleOfDegrees(dirB, tripleB);
    const double cs = pl1[2], sn = pl1[3];
    // The normal is turned back by the view's rotation. In a view turned a quarter (cs = 0, sn =
    // 1) the normal (0, 1) reads (1, 0).
    const double nxv = cs * nx + sn * ny, nyv = cs * ny - sn * nx;
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  Real(kMsgLength, length);
                  Real(kMsgDirection, dirA);
                  Real(kMsgReverse, dirB);
              },
              [&] {
                  Real(kMsgLength, length);
                  Triple(kMsgDirectionDMS, tripleA);
                  Triple(kMsgReverseDMS, tripleB);
              },
              [&] {
                  Real(kMsgNormalX, nxv);
                  Real(kMsgNormalY, nyv);
                  Real(kMsgOriginDistance, fromOrigin);
              },
              [&] { ShowPoint(kMsgStartX, kMsgStartY, sv); }, [&] { ShowPoint(kMsgEndX, kMsgEndY, ev); }},
             status);
}

void INQ_show_Circle(const ElementHandle& h, const float* pl1, const float*, const float*, std::int16_t& status) {
    float c[5] = {};
    pl::readFinite(h, 0, 5, c);
    float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
    Status st = 0;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    float cv[2], sv[2], ev[2];
    INQ_show_ToView(pl1, c, cv);
    INQ_show_ToView(pl1, s, sv);
    INQ_show_ToView(pl1, e, ev);
    const double r = PerScale(pl1, c[2]);
    LASTVALUES.radius = static_cast<float>(r);
    // The angles are in radians, so their difference times the radius is the length: a quarter
    // turn at radius 2 gives about 3.14. The absolute value covers an arc whose end angle is the
    // smaller one.
    const double arcLength = std::fabs(double{c[4]} - c[3]) * r;
    std::int16_t a0[3], a1[3];
    // The angles are shown as the payload holds them; unlike a line's direction, they are not
    // reduced by the view's rotation.
    DegreesOf(c[3], a0);
    DegreesOf(c[4], a1);
    // An end a full turn on reads 360 degrees rather than 0.
    if (c[4] > c[3] && a1[0] == kEndAngleTest && a1[1] == kEndAngleTest && a1[2] == kEndAngleTest) a1[0] = 360;
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  ShowPoint(kMsgX, kMsgY, cv);
                  Real(kMsgRadius, r);
              },
              [&] {
                  Triple(kMsgStartAngle, a0);
                  Triple(kMsgEndAngle, a1);
                  Real(kMsgArcLength, arcLength);
              },
              [&] { ShowPoint(kMsgStartX, kMsgStartY, sv); }, [&] { ShowPoint(kMsgEndX, kMsgEndY, ev); }},
             status);
}

void INQ_show_ConicArc(const ElementHandle& h, const float* pl1, const float*, const float*, std::int16_t& status) {
    float q[kConicArcReals] = {};
    Status st = 0;
    INQ_geom_ArcParameters(h, 1.0, q, st);
    // Without parameters there is nothing to page through, so the failure message stands until the
    // wait ends, and its result goes back as the status.
    if (st != 0) {
        SES_msg_Show(kMsgFailed);
        status = INQ_show_Wait(kMaskCommandOnly);
        SES_msg_ClearLine(2);
        return;
    }
    // Each axis is held as a vector and its length is the semi-axis: (3, 4) gives 5 before
    // scaling.
    const double axisA = PerScale(pl1, std::hypot(double{q[2]}, double{q[3]})) * kAxisFactor;
    const double axisB = PerScale(pl1, std::hypot(double{q[4]}, double{q[5]})) * kAxisFactor;
    LASTVALUES.axisA = static_cast<float>(axisA);
    LASTVALUES.axisB = static_cast<float>(axisB);
    // The end angles are counted from the conic's own axis, so the axis angle is added to both. A
    // sum above a full turn is brought back once: 350 and 20 degrees give 370, shown as 10.
    double start = double{q[8]} + q[10], end = double{q[9]} + q[10];
    if (start > kWrap) start -= kWrap;
    if (end > kWrap) end -= kWrap;
    std::int16_t tPsi[3], tStart[3], tEnd[3];
    DegreesOf(q[10], tPsi);
    DegreesOf(start, tStart);
    DegreesOf(end, tEnd);
    float cv[2], sv[2], ev[2];
    INQ_show_ToView(pl1, q, cv);
    // The arc's end points follow the angles in the same array, the start at 11 and the end at 13.
    INQ_show_ToView(pl1, q + 11, sv);
    INQ_show_ToView(pl1, q + 13, ev);
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  ShowPoint(kMsgX, kMsgY, cv);
              },
              [&] {
                  Real(kMsgAxisA, axisA);
                  Real(kMsgAxisB, axisB);
              },
              [&] { ShowPoint(kMsgStartX, kMsgStartY, sv); }, [&] { ShowPoint(kMsgEndX, kMsgEndY, ev); },
              [&] {
                  Triple(kMsgStartAngle, tStart);
                  Triple(kMsgEndAngle, tEnd);
                  Triple(kMsgAxisAngle, tPsi);
              }},
             status);
}

// Asks for a direction, finds the curve's point whose tangent runs along it, draws a temporary
// tangent line there and pages through the point, the tangent and the curvature. A new direction
// typed on the point page starts the search again; other events end the read-out, except no data
// and a pick of the tangent line, which keep the pages running.
void INQ_show_Curve(const ElementHandle& h, const float* located, const float* pl1, const float* pl2,
                    const float* xf, std::int16_t& status) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, offset = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, offset);
    const double offsetView = PerScale(pl1, offset);
    const double length = PerScale(pl1, INQ_geom_CurveLength(h, first, t0, last, t1));
    const double threshold = DistanceTolerance * kOffsetFactor;
    ElementHandle tangentLine;
    // Each return of this routine goes through here, so the tangent line never stays in the store
    // and both message lines are cleared.
    const auto finish = [&](std::int16_t cls) {
        RemoveTemporary(tangentLine);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        status = cls;
    };
    // True when the next direction has already been typed on the point page; the prompt and its
    // wait are then skipped, or that text would be lost.
    bool haveText = false;
    for (;;) {
        if (!haveText) {
            SES_msg_Show(kMsgDirectionPrompt);
            Real(kMsgLength, length);
            if (std::fabs(offsetView) > threshold) Real(kMsgOffset, offsetView);
            const std::int16_t cls = INQ_show_Wait(kMaskDirection);
            if (cls != EV_TEXT) return finish(cls);
        }
        haveText = false;
        float angle = 0, degrees = 0;
        std::int16_t parts[3] = {}, end = 0;
        SES_num_ReadAngle(angle, degrees, parts, end);
        // An angle that can't be read brings the prompt back, as haveText is already false again.
        if (end != 0 || !std::isfinite(angle)) continue;
        const float dv[2] = {std::cos(angle), std::sin(angle)};
        float d[2];
        // The direction is typed as seen in the view and is turned into the curve's own
        // coordinates, where the search works; mode 2 further down turns it the other way.
        MS_geom_RotatePoint(1, pl1, dv, d);
        float p[2] = {};
        std::int16_t segment = 0;
        float parameter = 0;
        Status st = 0;
        // With the default service this fails for every direction, so the failure message is shown
        // and the prompt returns.
        INQ_services().curveNormalAt(d, h, located, p, segment, parameter, st);
        if (st != 0) {
            SES_msg_Show(kMsgFailed);
            continue;
        }
        // The second point lies two units along the direction, which gives the temporary line its
        // direction and its length.
        const float p2[2] = {p[0] + 2 * d[0], p[1] + 2 * d[1]};
        float line[5];
        MS_geom_LineFromPoints(p, p2, line, st);
        if (st != 0) {
            SES_msg_Show(kMsgFailed);
            continue;
        }
        RemoveTemporary(tangentLine);
        st = StoreTemporary(etype::line, line, 5, 1, tangentLine);
        if (st != 0) {
            // The same message is shown for any failed store, and the read-out then ends with
            // whatever the wait returns.
            SES_msg_Show(kMsgStoreFull);
            return finish(INQ_show_Wait(kMaskCommandOnly));
        }
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, tangentLine, drawn);
        float pv[2], pw[3], dView[2], dPlane[2];
        INQ_show_ToView(pl1, p, pv);
        INQ_show_ToModel(pl2, xf, p, pw);
        MS_geom_RotatePoint(2, pl1, d, dView);
        MS_geom_RotatePoint(2, pl2, d, dPlane);
        // The direction is carried to the model as a vector with z = 0, by the vector transform
        // and not the one used for points, since a direction has no position to shift.
        const float d3[3] = {dPlane[0], dPlane[1], 0};
        float dw[3];
        MS_geom_Transform3DVector(3, xf, d3, dw);
        std::int16_t tripleView[3];
        const double viewDegrees = DegreesOf(std::atan2(double{dView[1]}, double{dView[0]}), tripleView);
        float radius = 0;
        Status measured = 0;
        INQ_geom_CurveMeasure(h, segment, parameter, located, p, located, radius, measured);
        double radiusView = 0, curvature = 0;
        // Status 2 does not count as a failure: radius and curvature stay 0 and are shown so. Any
        // other status but 0 drops the tangent line and goes back to the prompt.
        if (measured != 2) {
            radiusView = PerScale(pl1, radius);
            // A zero radius is turned away here, before the reciprocal below would divide by it. A
            // radius of 4 gives a curvature of 0.25.
            if (measured != 0 || radiusView == 0) {
                SES_msg_Show(kMsgFailed);
                RemoveTemporary(tangentLine);
                continue;
            }
            curvature = kReciprocal / radiusView;
        }
        // The point page and the pages behind it, until an event that is
        // neither no data nor a pick of the tangent line.
        for (;;) {
            SES_msg_Show(kMsgCurvePoint);
            ShowPoint(kMsgX, kMsgY, pv);
            std::int16_t cls = INQ_show_Wait(kMaskPoint);
            if (cls == EV_NODATA) {
                SES_msg_Show(kMsgCurvePoint);
                SES_msg_Show(kMsgHeading);
                Real(kMsgTangentDegrees, viewDegrees);
                Triple(kMsgTangentDMS, tripleView);
                Real(kMsgCurvatureRadius, radiusView);
                Real(kMsgCurvature, curvature);
                cls = INQ_show_Wait(kMaskReadOut);
                // A pick of the tangent line itself selects nothing new, so it leads back to the
                // point page instead of ending the read-out.
                if (IsLocatorOn(tangentLine)) continue;
                if (cls != EV_NODATA) return finish(cls);
                SES_msg_ClearLine(2);
                Real(kMsgCurveModelX, pw[0]);
                Real(kMsgCurveModelY, pw[1]);
                Real(kMsgCurveModelZ, pw[2]);
                Real(kMsgDirModelX, dw[0]);
                Real(kMsgDirModelY, dw[1]);
                Real(kMsgDirModelZ, dw[2]);
                cls = INQ_show_Wait(kMaskPoint);
                SES_msg_ClearLine(2);
                // After the third page, no data starts again at the point page. Text typed here is
                // not read as a new direction; it ends the read-out and its class goes to the
                // caller.
                if (cls == EV_NODATA || IsLocatorOn(tangentLine)) continue;
                return finish(cls);
            }
            if (cls == EV_TEXT) {
                // The old tangent line goes before the new direction is read, and the break leads
                // back to the outer loop, which takes the text without prompting.
                RemoveTemporary(tangentLine);
                haveText = true;
                break;
            }
            if (IsLocatorOn(tangentLine)) continue;
            return finish(cls);
        }
    }
}

void INQ_show_Polyline(const ElementHandle& h, const float* pl1, std::int16_t& status) {
    const pl::Info e = pl::info(h);
    float count = 0;
    pl::readFinite(h, 0, 1, &count);
    // The vertex count is held as a real in word 0 and is rounded. The vertices follow from word
    // 1, two reals each, so a payload of 11 words can hold at most five.
    const std::int32_t n = MS_math_RoundHalfAway(count);
    // The count comes from the payload: it must fit the payload and the buffer.
    if (n < 1 || n > (e.len - 1) / 2 || n > kInquiryPoints) {
        SES_msg_Show(kMsgFailed);
        status = INQ_show_Wait(kMaskReadOut);
        SES_msg_ClearLine(2);
        return;
    }
    std::vector<float> reals(static_cast<std::size_t>(2 * n));
    pl::read(h, e.len, 1, 2 * n, reals.data());
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const float p[2] = {reals[2 * i], reals[2 * i + 1]};
        INQ_show_ToView(pl1, p, INQPOINTS[i]);
        // The lengths are summed between points already in view coordinates, so no further scaling
        // is applied.
        if (i > 0) total += std::hypot(double{INQPOINTS[i][0]} - INQPOINTS[i - 1][0],
                                       double{INQPOINTS[i][1]} - INQPOINTS[i - 1][1]);
    }
    // One summary page, then for each segment a page with its start point and one with its length:
    // three vertices make five pages. A single vertex leaves only the summary, with 0 segments.
    std::vector<std::function<void()>> pages;
    pages.push_back([&] {
        SES_msg_ClearLine(3);
        SES_msg_Show(kMsgHeading);
        Word(kMsgSegmentCount, n - 1);
        Real(kMsgTotalLength, total);
    });
    for (int k = 1; k < n; ++k) {
        // k is captured by value, because the loop has finished by the time the page runs; a
        // reference would point to a variable that is gone.
        pages.push_back([k] {
            SES_msg_ClearLine(3);
            Word(kMsgSegment, k);
            ShowPoint(kMsgX, kMsgY, INQPOINTS[k - 1]);
        });
        pages.push_back([k] {
            SES_msg_ClearLine(3);
            Word(kMsgSegment, k);
            Real(kMsgLength, std::hypot(double{INQPOINTS[k - 1][0]} - INQPOINTS[k][0],
                                        double{INQPOINTS[k - 1][1]} - INQPOINTS[k][1]));
        });
    }
    RunPages(pages, status);
}

void INQ_show_View(const float* pl1, const float* pl2, const float* xf, std::int16_t& status) {
    float o[3];
    // The first two reals of pl1 are the view's origin, so pl1 itself serves as the point to carry
    // into the model.
    INQ_show_ToModel(pl2, xf, pl1, o);
    RunPages({[&] {
                  SES_msg_Show(kMsgHeading);
                  Real(kMsgX, pl1[0]);
                  Real(kMsgY, pl1[1]);
                  SES_msg_Show(kMsgViewPlacement);
              },
              [&] {
                  Real(kMsgNormalX, pl1[2]);
                  Real(kMsgNormalY, pl1[3]);
                  Real(kMsgScale, pl1[4]);
              },
              [&] { ShowModel(kMsgModelX, o); },
              [&] {
                  // The transform holds its matrix in elements 0 to 8, three to a page, and its
                  // origin in 9 to 11. The matrix pages share the same three value messages, and
                  // the message shown last tells them apart.
                  Real(kMsgMatrix1, xf[0]);
                  Real(kMsgMatrix2, xf[1]);
                  Real(kMsgMatrix3, xf[2]);
                  SES_msg_Show(kMsgMatrixRow1);
              },
              [&] {
                  Real(kMsgMatrix1, xf[3]);
                  Real(kMsgMatrix2, xf[4]);
                  Real(kMsgMatrix3, xf[5]);
                  SES_msg_Show(kMsgMatrixRow2);
              },
              [&] {
                  Real(kMsgMatrix1, xf[6]);
                  Real(kMsgMatrix2, xf[7]);
                  Real(kMsgMatrix3, xf[8]);
                  SES_msg_Show(kMsgMatrixRow3);
              },
              [&] {
                  Real(kMsgOrigin1, xf[9]);
                  Real(kMsgOrigin2, xf[10]);
                  Real(kMsgOrigin3, xf[11]);
                  SES_msg_Show(kMsgTransformOrigin);
              }},
             status);
}

void INQ_show_LabelCircle(const ElementHandle& h, const float* pl1, const float*, const float*,
                          std::int16_t& status) {
    std::int16_t typesub[2] = {}, n = 0;
    ElementHandle others[2], note;
    Status err = 0;
    MS_note_GetLabelParts(h, typesub, n, others, note, err);
    // Zeros stand in for a label whose parts can't be found: the read-out then shows the point 0,
    // 0 as seen in the view, with radius 0.
    float c[3] = {};
    if (err == 0 && n > 0) pl::readFinite(others[0], 0, 3, c);
    float cv[2];
    INQ_show_ToView(pl1, c, cv);
    SES_msg_Show(1);
    ShowPoint(kMsgX, kMsgY, cv);
    Real(kMsgRadius, PerScale(pl1, c[2]));
    // There is one page only, so a single wait replaces RunPages and its class is the status.
    status = INQ_show_Wait(kMaskPickKeyCommand);
    SES_msg_ClearLine(2);
}

// Makes a temporary point from a label of subtype 1 or a composite of subtype 6. For other
// elements, or when the geometry can't be read, it returns with an empty handle and status 0, so
// the caller must test the handle. A point that was stored is not removed here.
void INQ_show_MakeReferencePoint(const ElementHandle& h, const ElementHandle&, ElementHandle& point,
                                 std::int16_t& status) {
    point = {};
    status = 0;
    const pl::Info e = pl::info(h);
    float p[2] = {};
    if (e.type == etype::label && e.subtype == 1) {
        std::int16_t typesub[2] = {}, n = 0;
        ElementHandle others[2], note;
        Status err = 0;
        MS_note_GetLabelParts(h, typesub, n, others, note, err);
        if (err != 0 || n < 1) return;
        float s[2] = {}, t[2] = {}, a[2] = {}, b[2] = {};
        // A label is represented by the start point of its first part.
        MS_geom_GetEndGeometry(others[0], s, t, a, b, err);
        if (err != 0) return;
        std::memcpy(p, s, sizeof p);
    } else if (e.type == etype::composite && e.subtype == 6) {
        float q[8];
        if (!pl::readFinite(h, 1, 8, q)) return;
        // The composite's words 1 to 8 are four points, and the reference point is their mean: x
        // values 0, 4, 4 and 0 give 2. The sum is formed in double to lose less in rounding.
        p[0] = static_cast<float>((double{q[0]} + q[2] + q[4] + q[6]) * kAveraging);
        p[1] = static_cast<float>((double{q[1]} + q[3] + q[5] + q[7]) * kAveraging);
    } else {
        return;
    }
    // When the store fails the handle is already empty again, and the status is the outcome of the
    // wait that follows the message.
    if (StoreTemporary(etype::point, p, 2, 0, point) != 0) {
        SES_msg_Show(kMsgStoreFull);
        status = INQ_show_Wait(kMaskCommandOnly);
    }
}
