// The radial, angular and arc placement options of the dimensioning command:
// the radius and diameter of a circle or arc (options 5 and 6), the angle
// between two lines (option 7) and the angle or length of an arc (option 8),
// angle and arc dimensions stacked on one another at the arc radius of the
// dimension indicated.
#include <cmath>
#include <utility>
#include <cstdint>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimplace.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/services.h"
#include "display/dlist.h"
#include "session/cmd.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/geom.h"
#include "store/scan.h"
#include "store/tol.h"

using namespace dimplace;

namespace {

// Messages of options 5 and 6.
constexpr std::int16_t kCircleStart = 1, kCircleText = 2, kCircleModify = 4, kCircleHidden = 5;
// Messages of option 7.
constexpr std::int16_t kAngleFirst = 6, kAngleSecond = 7, kAngleFirstAgain = 8, kAngleText = 9, kAngleModify = 10,
                       kAngleHidden = 58, kAngleSecondFirst = 89;
// Messages of option 8.
constexpr std::int16_t kArcStart = 93, kArcFirst = 18, kArcPrecision = 59, kArcText = 9, kArcSecondPoint = 20,
                       kArcModify = 21, kArcHidden = 92;
constexpr std::uint16_t kMaskIndicateTyped = 0x5600;
constexpr std::uint16_t kMaskIndicatePosition = 0x6600;
constexpr std::uint16_t kMaskHiddenTyped = 0x5e00;
// A diameter is this many radii; the radius of an outside leader is tested
// against the root of this times the radius.
constexpr double kDiameterFactor = 2.0;
// Angles are computed in radians. A full turn is added to an end angle that does not exceed its
// start, which keeps the sweep positive.
constexpr double kFullTurn = 2 * std::numbers::pi;
// Angle values are in degrees.
constexpr double kAngleFactor = 180.0 / std::numbers::pi;
// Two parallel lines whose normals have a product above this point the same
// way: their distance is the difference of their constants, else the sum.
constexpr double kSameSense = 0.0;
// The dimension class of angle and arc dimensions (MS_dim_SubtypeClass1).
constexpr std::int16_t kAngleClass = 4;

void Copy(const float* from, float* to, int n = 2) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}

bool IsAngleDimension(const Pick& p) {
    return p.isDimension() && MS_dim_SubtypeClass1(1, p.type[0], p.type[1]) == kAngleClass;
}

void ShowAnglePrecision(std::int16_t m) {
    // The stored precision may be negative; its size alone is shown, while ReadAnglePrecision
    // hands over the signed number.
    const std::int16_t pair[2] = {static_cast<std::int16_t>(std::abs(DIMSETTINGS.anglePrecision)),
                                  DIMSETTINGS.angleFormat};
    char buffer[20];
    ANN_dim_ShowSetting(m, 1, pair, buffer);
}

void ReadAnglePrecision() {
    std::int16_t pair[2] = {DIMSETTINGS.anglePrecision, DIMSETTINGS.angleFormat};
    Status st = 0;
    ANN_dim_ReadAnglePrecision(1, pair, st);
    if (st != 0) return;
    DIMSETTINGS.anglePrecision = pair[0];
    DIMSETTINGS.angleFormat = pair[1];
}

// The text of a dimension stacked on the one indicated: at the indicated
// dimension's arc radius from the vertex.
void Stack(const float vertex[2], float t[2]) {
    // The text is put straight to the right of the vertex, where its distance from the vertex
    // equals the arc radius. With the vertex at (10,5) and PickedArcRadius 3, the text lies at
    // (13,5). PickedArcRadius is shared state and not an argument, so it must still hold the
    // radius of the dimension just indicated.
    t[0] = vertex[0] + PickedArcRadius;
    t[1] = vertex[1];
}

}  // namespace

// --- Options 5 and 6: radius and diameter -----------------------------------------------------------

void ANN_dim_PlaceCircle(std::int16_t which, std::int16_t& event) {
    // An option number other than 1 or 2 leaves event as the caller passed it.
    if (which != 1 && which != 2) return;
    enum class At { Start, Text, Compute, Modify, Hidden };
    const std::int16_t type = ANN_dim_KindToType(DIMSETTINGS.kind);
    // The radius has style 5 and the diameter style 6; on types 3020 and 3021 they become 25 and
    // 26.
    std::int16_t style = which == 1 ? 5 : 6;
    if (type == etype::dimension3020 || type == etype::dimension3021) style = static_cast<std::int16_t>(style + 20);
    const std::int16_t cls = MS_dim_SubtypeClass1(1, type, style);
    float c[5] = {}, picked[2] = {}, t[2] = {};
    ElementHandle dim;
    At at = At::Start;
    // picked changes only after the circle's words have been read. It keeps the spot where the
    // circle was indicated, which the outside leader test needs later.
    auto take = [&](const Pick& p) {
        if (!p.isCircle() || !Reals5(p.located, c)) return false;
        Copy(p.point, picked);
        return true;
    };
    for (;;) {
        switch (at) {
        case At::Start:
            SES_msg_Show(kCircleStart);
            event = Wait(kMaskIndicate, 3);
            if (event != EV_LOCATOR) return;
            if (take(Resolve())) at = At::Text;
            break;
        case At::Text:
            SES_msg_Show(kCircleText);
            ShowLengthPrecision();
            event = Wait(kMaskPosition, 1, 5);
            if (event == EV_LOCATOR) {
                Copy(Resolve().point, t);
            } else if (event == EV_PICK) {
                Position(t);
            } else if (event == EV_TEXT) {
                ReadLengthPrecision();
                break;
            } else {
                return;
            }
            at = At::Compute;
            break;
        case At::Compute: {
            float outside = 0;
            // An outside leader is considered for a radius of class 10 alone. For a circle about
            // (0,0) with radius 2 the limit is the root of 4, which is 2. Text at (5,0) gives the
            // circle point (2,0); if the circle was indicated at (0,2), the distance is about 2.83
            // and outside becomes 1.
            if (which == 1 && cls == 10) {
                // The circle point nearest the text; the leader runs outside
                // when that point lies far from where the circle was indicated.
                const double dx = double{t[0]} - c[0], dy = double{t[1]} - c[1], d = std::hypot(dx, dy);
                // Text exactly on the centre has no direction from it, so the division is skipped
                // and outside stays 0.
                if (d > 0) {
                    const float p[2] = {static_cast<float>(c[0] + c[2] * dx / d), static_cast<float>(c[1] + c[2] * dy / d)};
                    if (std::sqrt(kDiameterFactor * c[2]) < dimx::dist(p, picked)) outside = 1;
                }
            }
            DimensionDefinition def;
            const float w[9] = {t[0], t[1], Value(which == 2 ? kDiameterFactor * c[2] : c[2]), c[3], c[4], c[0], c[1],
                                c[2], outside};
            Copy(w, def.w, 9);
            at = Place(style, def, dim) == 0 ? At::Modify : At::Text;
            break;
        }
        case At::Modify: {
            MS_scan_SetClasses(1, 3, 2, 5, 0, 0, 0, 0, 0);
            event = kCircleModify;
            ANN_dim_ModifyStep(1, dim, event);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // A circle begins the next dimension, while a point or a dimension moves the text
                // of the present one. The present one is not rolled back for a new circle: Place
                // commits it before the next build.
                if (p.type[0] == etype::circle && take(p)) at = At::Text;
                else if (p.isPoint() || p.isDimension()) MoveText(1, dim, p.point);
            } else if (event == EV_NODATA) {
                at = At::Hidden;
            } else if (event == EV_FKEY) {
                at = At::Start;
            } else if (event == EV_COMMAND) {
                return;
            }
            break;
        }
        case At::Hidden:
            SES_msg_Show(kCircleHidden);
            event = Wait(kMaskHidden, 3);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // An element that is no circle is passed over before the rollback, so the hidden
                // dimension survives it.
                if (!p.isCircle()) break;
                RollBack();
                if (take(p)) at = At::Text;
            } else if (event == EV_NODATA) {
                ShowPending();
                at = At::Modify;
            } else {
                RollBack();
                return;
            }
            break;
        }
    }
}

// --- Option 7: the angle between two lines -----------------------------------------------------------

void ANN_dim_PlaceAngle(std::int16_t& event) {
    // r tells how the first line is asked for: 1 on a fresh start, where typed text may change the
    // precision, and 3 after a position was given at the second prompt. vertex is declared outside
    // the loop because the modify step uses it again to restack the text.
    enum class At { Start, Second, Text, Compute, Modify, Hidden };
    int r = 1;
    bool stacked = false;
    Pick first, second;
    float t[2] = {}, vertex[2] = {};
    ElementHandle dim;
    DimensionDefinition def;
    At at = At::Start;
    for (;;) {
        switch (at) {
        case At::Start: {
            MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 0);
            if (r == 1) ShowAnglePrecision(kAngleFirst);
            else SES_msg_Show(kAngleFirstAgain);
            event = Wait(r == 1 ? kMaskIndicateTyped : kMaskIndicate, 2);
            if (event == EV_TEXT) {
                ReadAnglePrecision();
                break;
            }
            if (event != EV_LOCATOR) return;
            const Pick p = Resolve();
            if (!p.isLine()) break;
            first = p;
            at = At::Second;
            break;
        }
        case At::Second:
            SES_msg_Show(r == 1 ? kAngleSecondFirst : kAngleSecond);
            event = Wait(kMaskIndicatePosition, 2);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // The same line cannot serve twice, since it makes no angle with itself. The
                // comparison is by element, so indicating it at another spot is refused as well.
                if (!p.isPlainLine() || p.located == first.located) break;
                second = p;
                stacked = false;
                at = At::Text;
            } else if (event == EV_PICK) {
                // A position corrects the point at which the first line was
                // indicated; the first line is asked for again once.
                Position(first.point);
                if (r == 3) {
                    at = At::Text;
                } else {
                    r = 3;
                    at = At::Start;
                }
            } else {
                return;
            }
            break;
        case At::Text: {
            SES_msg_Show(kAngleText);
            event = Wait(kMaskIndicatePosition, 1, 2, 3, 5);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // An angle dimension marks the new one for stacking. t first takes its point but
                // is replaced in Compute, once the vertex is known.
                if (IsAngleDimension(p)) stacked = true;
                else if (!p.isPoint()) break;
                Copy(p.point, t);
            } else if (event == EV_PICK) {
                Position(t);
            } else {
                return;
            }
            at = At::Compute;
            break;
        }
        case At::Compute: {
            float l1[5], l2[5], cross[2];
            if (!Reals5(first.located, l1) || !Reals5(second.located, l2)) {
                at = At::Start;
                break;
            }
            Status crossed = 1;
            MS_geom_IntersectLines(l1, l2, cross, crossed);
            if (crossed != 0 && first.isPlainLine()) {
                // Parallel lines are accepted unless they coincide. With normals (0,1) and (0,1)
                // and constants 2 and 5 they are 3 apart. If the second line has the normal (0,-1)
                // instead, its constant is -5, and the sum of 2 and -5 again gives 3.
                const double same = double{l1[0]} * l2[0] + double{l1[1]} * l2[1];
                const double apart = same > kSameSense ? std::fabs(double{l2[2]} - l1[2]) : std::fabs(double{l1[2]} + l2[2]);
                if (apart < DistanceTolerance) {
                    SES_msg_Show(kMessageDegenerate);
                    r = 1;
                    at = At::Start;
                    break;
                }
            }
            float near[2][2], angle[2];
            bool ok = true;
            for (int k = 0; k < 2; ++k) {
                const Pick& p = k == 0 ? first : second;
                float s[2], e[2];
                if (!Ends(p.located, s, e)) {
                    ok = false;
                    break;
                }
                // The end nearer to the indicated point becomes s, and the angle runs from there
                // toward the other end. A line from (0,0) to (4,0) indicated at (1,0) gives the
                // angle 0; indicated at (3,0) it starts at (4,0) and gives half a turn. Where the
                // user points thus chooses which angle is measured.
                if (dimx::dist(e, p.point) < dimx::dist(s, p.point)) std::swap(s, e);
                Copy(s, near[k]);
                angle[k] = static_cast<float>(std::atan2(double{e[1]} - s[1], double{e[0]} - s[0]));
            }
            if (!ok) {
                SES_msg_Show(kMessageDegenerate);
                at = At::Start;
                break;
            }
            double a1 = angle[0], a2 = angle[1];
            // The angle is swept counterclockwise from the first line to the second, so their
            // order counts: directions of 0 and 90 degrees give 90, the reverse order gives 270.
            // Equal directions give a full 360.
            if (!(a2 > a1)) a2 += kFullTurn;
            if (crossed == 0) {
                Copy(cross, vertex);
            } else {
                // Without a crossing, the point midway between the two near ends stands in for the
                // vertex.
                vertex[0] = static_cast<float>((double{near[0][0]} + near[1][0]) / 2);
                vertex[1] = static_cast<float>((double{near[0][1]} + near[1][1]) / 2);
            }
            if (stacked) Stack(vertex, t);
            // The value is in degrees, but the two direction angles are stored in radians.
            const float w[11] = {t[0], t[1], static_cast<float>((a2 - a1) * kAngleFactor), near[0][0], near[0][1],
                                 near[1][0], near[1][1], static_cast<float>(a1), static_cast<float>(a2), vertex[0],
                                 vertex[1]};
            Copy(w, def.w, 11);
            r = 1;
            at = Place(7, def, dim) == 0 ? At::Modify : At::Start;
            break;
        }
        case At::Modify:
            MS_scan_SetClasses(2, 3, 5, 0, 0, 0, 0, 0, 0);
            event = kAngleModify;
            ANN_dim_ModifyStep(1, dim, event);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                if (p.isPlainLine()) {
                    first = p;
                    at = At::Second;
                } else if (IsAngleDimension(p)) {
                    float stackedText[2];
                    // The indicated dimension supplies the radius, and vertex is the one left by
                    // the last Compute. The present dimension thus moves to the other's arc
                    // radius, measured from its own vertex.
                    Stack(vertex, stackedText);
                    MoveText(1, dim, stackedText);
                }
            } else if (event == EV_FKEY) {
                r = 1;
                at = At::Start;
            } else if (event == EV_NODATA) {
                at = At::Hidden;
            } else {
                return;
            }
            break;
        case At::Hidden:
            // The angle precision can be changed while the dimension is hidden, so the setting is
            // shown with the prompt; typed text keeps this step active.
            ShowAnglePrecision(kAngleFirst);
            SES_msg_Show(kAngleHidden);
            event = Wait(kMaskHiddenTyped, 2);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // Such a line is refused before the rollback, while an element that is no line
                // drops the hidden dimension and starts over.
                if (p.isLine() && p.locatedType[1] != 0) break;
                RollBack();
                if (p.isLine()) {
                    first = p;
                    at = At::Second;
                } else {
                    at = At::Start;
                }
            } else if (event == EV_TEXT) {
                ReadAnglePrecision();
            } else if (event == EV_NODATA) {
                ShowPending();
                at = At::Modify;
            } else {
                RollBack();
                return;
            }
            break;
        }
    }
}

// --- Option 8: the angle or length of an arc or a curve ------------------------------------------------

namespace {

// The length dimension of a curve: 3 on type 3015, else 12 (along the curve).
std::int16_t CurveStyle() { return ANN_dim_KindToType(DIMSETTINGS.kind) == etype::dimension3015 ? 3 : 12; }

// The two points of a closed curve's dimension lie this many drawing units
// (times the window scale) apart on both sides of the point nearest the text.
constexpr double kClosedCurveApart = 0.5;

// A point on curve h: where, and its segment and parameter.
struct CurvePoint {
    float p[2] = {};
    std::int16_t segment = 0;
    float t = 0;
};

bool Nearest(const ElementHandle& h, const float ref[2], CurvePoint& out, float tangent[2]) {
    Status st = 1;
    // A status of 0 is not enough: a point or parameter that is not finite counts as not found,
    // which spares the callers that check.
    MS_geom_NearestPointOnCurve(ref, h, ref, out.p, tangent, out.segment, out.t, st);
    return st == 0 && dimx::finite(out.p, 2) && std::isfinite(out.t);
}

// Curve positions are ordered by segment and then by parameter, so segment 1 at 0.9 comes before
// segment 2 at 0.1. Equal positions count as in order and cause no swap.
bool Before(const CurvePoint& a, const CurvePoint& b) {
    return a.segment < b.segment || (a.segment == b.segment && a.t <= b.t);
}

// The measured points and length of curve h: its ends and whole length; a
// closed curve two points beside the one nearest the text, its whole
// length; with two indicated points the curve points nearest them, in the
// curve's order, and the length between them. False when one cannot be
// found.
bool MeasureCurve(const ElementHandle& h, const float text[2], bool points, const float m[2][2], CurvePoint out[2],
                  double& length) {
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    if (n <= 0) return false;
    float tangent[2];
    if (points) {
        if (!Nearest(h, m[0], out[0], tangent) || !Nearest(h, m[1], out[1], tangent)) return false;
        // The length service gets the positions in curve order, whichever point the user gave
        // first. A negative result is taken as a failure.
        if (!Before(out[0], out[1])) std::swap(out[0], out[1]);
        length = ANN_services().curveLength(h, out[0].segment, out[0].t, out[1].segment, out[1].t);
        return length >= 0 && std::isfinite(length);
    }
    float s[2], e[2];
    if (!Ends(h, s, e)) return false;
    length = ANN_services().curveLength(h, first, t0, last, t1);
    if (!(length >= 0) || !std::isfinite(length)) return false;
    // Ends no farther apart than the tolerance mean a closed curve. Its ends would give two equal
    // points, so separate ones are found below.
    if (dimx::dist(s, e) > DistanceTolerance) {
        out[0].p[0] = s[0], out[0].p[1] = s[1], out[0].segment = first, out[0].t = t0;
        out[1].p[0] = e[0], out[1].p[1] = e[1], out[1].segment = last, out[1].t = t1;
        return true;
    }
    CurvePoint f;
    if (!Nearest(h, text, f, tangent)) return false;
    // The shift grows with offsetUnit. With a unit of 1 the first trial point lies 0.5 back along
    // the tangent from f; it is then carried onto the curve, because a tangent leaves a bent
    // curve.
    const double d = kClosedCurveApart * dimx::offsetUnit();
    for (int k = 0; k < 2; ++k) {
        const double sign = k == 0 ? -1.0 : 1.0;
        const float q[2] = {static_cast<float>(f.p[0] + sign * d * tangent[0]),
                            static_cast<float>(f.p[1] + sign * d * tangent[1])};
        if (!Nearest(h, q, out[k], tangent)) return false;
    }
    // Around the seam of a closed curve the point ahead may have the lower segment, so the order
    // is checked here too. The length stays that of the whole curve.
    if (!Before(out[0], out[1])) std::swap(out[0], out[1]);
    return true;
}

}  // namespace

void ANN_dim_PlaceArc(std::int16_t& event) {
    // curve decides what is measured: a nonzero number means a curve, an empty handle the arc or
    // circle whose words are in c. points says that m holds two indicated points, and stacked that
    // the text goes to the arc radius of another dimension. take resets both flags for a new
    // element.
    enum class At { Start, First, Text, Compute, Modify, Hidden };
    float c[5] = {}, t[2] = {}, m[2][2] = {};
    bool points = false, stacked = false;
    ElementHandle dim, curve;
    At at = At::Start;
    // The dimension class of the element measured: 4 an arc's angle, 2 a
    // length, 6 positions along a curve.
    auto measuredClass = [&] {
        const std::int16_t style = curve.number != 0 ? CurveStyle() : 8;
        return MS_dim_SubtypeClass1(1, ANN_dim_KindToType(DIMSETTINGS.kind), style);
    };
    // An arc or circle, or a curve of subtype 0 (subtype 2 stands for the
    // curve it is drawn along, which must be of subtype 0).
    auto take = [&](const Pick& p) {
        if (p.locatedType[0] == etype::conic) {
            ElementHandle h = p.located;
            if (p.locatedType[1] == 2) {
                std::uint32_t d5 = 0;
                const dimx::Info e = dimx::info(h);
                // d5 stays 0 when the element has fewer than six words, so the handle made from it
                // is empty and is refused below.
                if (e.len >= 6) MS_elem_ReadData(h, 1, 5, &d5);
                // The low 16 bits of the word are the number of the curve underneath, looked up in
                // the same model: 0x00030012 gives 0x12, which is 18.
                h = ElementHandle{h.model, static_cast<std::uint16_t>(d5 & 0xFFFFu)};
                const dimx::Info b = dimx::info(h);
                if (h.number == 0 || b.type != etype::conic || b.subtype != 0) {
                    SES_msg_Show(kMessageDegenerate);
                    return false;
                }
            } else if (p.locatedType[1] != 0) {
                return false;
            }
            curve = h;
            points = stacked = false;
            return true;
        }
        if (!p.isCircle() || !Reals5(p.located, c)) return false;
        curve = ElementHandle{};
        points = stacked = false;
        return true;
    };
    // Modify and Hidden run this test before they commit or roll back, so a refused element leaves
    // the present dimension as it is.
    auto acceptable = [&](const Pick& p) {
        return (p.isCircle() && p.locatedType[1] == 0) ||
               (p.locatedType[0] == etype::conic && (p.locatedType[1] == 0 || p.locatedType[1] == 2));
    };
    // A text position on a dimension: for a length, any dimension's point;
    // for an arc's angle, an angle dimension, to stack the new one on it.
    auto textFrom = [&](const Pick& p) {
        if (!p.isDimension()) return false;
        const std::int16_t cls = measuredClass();
        if (cls == 2) {
            Copy(p.point, t);
            return true;
        }
        // For positions along a curve, class 6, a dimension gives no text position. A refused
        // dimension changes neither stacked nor t.
        if (cls != kAngleClass || !IsAngleDimension(p)) return false;
        stacked = true;
        Copy(p.point, t);
        return true;
    };
    // The dimension of the curve: committed pending elements first, then
    // (for a curve in another model shown through a display list) its copy
    // in the current model, which stays pending with the dimension.
    auto placeCurve = [&]() -> bool {
        // The commit comes before the curve is copied, so the copy and the dimension are pending
        // together. A rollback after a failure then removes both but not earlier work.
        MS_cont_CommitOrRollback(1);
        ElementHandle h = curve;
        if (h.model != CURMODEL.currentRow && DSP_dlist_GetMode() == 2) {
            ElementHandle copy;
            Status st = 1;
            ANN_services().curveCopy(h, copy, st);
            if (st != 0 || copy.number == 0) return false;
            h = copy;
        }
        CurvePoint q[2];
        double length = 0;
        if (!MeasureCurve(h, t, points, m, q, length)) return false;
        float line[5];
        if (!dimx::lineThrough(q[0].p, q[1].p, line)) return false;
        const std::int16_t style = CurveStyle();
        DimensionDefinition def;
        float* w = def.w;
        w[0] = t[0], w[1] = t[1], w[2] = Value(length);
        if (style == 12) {
            // Along the curve: it must lie in the current model.
            if (h.model != CURMODEL.currentRow) return false;
            // These words hold positions along the curve, not coordinates. A 16-bit element number
            // fits exactly in a float, which has 24 bits of precision.
            w[3] = q[0].segment, w[4] = q[0].t, w[5] = q[1].segment, w[6] = q[1].t;
            w[7] = static_cast<float>(h.number);
        } else {
            // Words 3 to 8 follow the layout of option 3: both points, then the first two words of
            // the line through them.
            Copy(q[0].p, w + 3);
            Copy(q[1].p, w + 5);
            Copy(line, w + 7);
        }
        dim = ElementHandle{};
        Status st = 0;
        // Place is not used here, because its commit would make the copied curve permanent before
        // the dimension exists, and a failed build could no longer be undone as a whole.
        if (style == 12) ANN_dim_BuildCurveDimension(1, dim, def, st);
        else ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), style, def, dim, st);
        if (st != 0) {
            dim = ElementHandle{};
            return false;
        }
        dimx::draw(dim);
        return true;
    };
    for (;;) {
        switch (at) {
        case At::Start:
            SES_msg_Show(kArcStart);
            event = Wait(kMaskIndicate, 3, 4);
            if (event != EV_LOCATOR) return;
            if (take(Resolve())) at = At::First;
            break;
        case At::First:
            SES_msg_Show(kArcFirst);
            ShowLengthPrecision(kArcPrecision);
            event = Wait(kMaskAll, 1, 3, 5);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // A dimension is tried before a point: as a text position it leads straight to
                // Compute, while a point is the first of two to measure between.
                if (textFrom(p)) {
                    at = At::Compute;
                } else if (p.isPoint()) {
                    Copy(p.point, m[0]);
                    for (;;) {
                        SES_msg_Show(kArcSecondPoint);
                        event = Wait(kMaskIndicate, 1);
                        if (event != EV_LOCATOR) return;
                        const Pick q = Resolve();
                        if (!q.isPoint()) continue;
                        Copy(q.point, m[1]);
                        break;
                    }
                    // Set after the second point is known, so m is complete whenever points is
                    // true.
                    points = true;
                    at = At::Text;
                }
            } else if (event == EV_PICK) {
                Position(t);
                at = At::Compute;
            } else if (event == EV_NODATA) {
                at = At::Text;
            } else if (event == EV_TEXT) {
                ReadLengthPrecision();
            } else {
                return;
            }
            break;
        case At::Text:
            SES_msg_Show(kArcText);
            ShowLengthPrecision();
            event = Wait(kMaskPosition, 1, 3, 5);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                if (!textFrom(p)) {
                    if (!p.isPoint()) break;
                    Copy(p.point, t);
                }
            } else if (event == EV_PICK) {
                Position(t);
            } else if (event == EV_TEXT) {
                ReadLengthPrecision();
                break;
            } else {
                return;
            }
            at = At::Compute;
            break;
        case At::Compute: {
            if (curve.number != 0) {
                if (placeCurve()) {
                    at = At::Modify;
                } else {
                    SES_msg_Show(kMessageDegenerate);
                    // This removes a curve copy left pending by a failed placeCurve.
                    RollBack();
                    at = At::Start;
                }
                break;
            }
            double a1 = c[3], a2 = c[4];
            if (points) {
                // The indicated points carried onto the circle.
                double a[2];
                bool ok = true;
                for (int k = 0; k < 2; ++k) {
                    const double dx = double{m[k][0]} - c[0], dy = double{m[k][1]} - c[1];
                    // A point on the centre has no direction from it, and one such point fails the
                    // pair.
                    ok = ok && std::hypot(dx, dy) > 0;
                    a[k] = std::atan2(dy, dx);
                }
                if (!ok) {
                    SES_msg_Show(kMessageDegenerate);
                    RollBack();
                    at = At::Start;
                    break;
                }
                a1 = a[0];
                a2 = a[1];
            }
            // An end angle at or below the start, or almost equal to it, gets a full turn. From 3
            // to 1 radians the sweep becomes about 4.283; two points in the same direction give
            // the whole circle.
            if (!(a2 > a1) || std::fabs(a2 - a1) < DistanceTolerance) a2 += kFullTurn;
            const float e1[2] = {static_cast<float>(c[0] + c[2] * std::cos(a1)), static_cast<float>(c[1] + c[2] * std::sin(a1))};
            const float e2[2] = {static_cast<float>(c[0] + c[2] * std::cos(a2)), static_cast<float>(c[1] + c[2] * std::sin(a2))};
            if (stacked) Stack(c, t);
            DimensionDefinition def;
            // The value is an arc length, sweep times radius: 1.5 radians at radius 2 give 3 at
            // scale 1. The angles are not stored; the two end points and the centre stand for
            // them.
            const float w[9] = {t[0], t[1], Value(std::fabs((a2 - a1) * c[2])), e1[0], e1[1], e2[0], e2[1], c[0], c[1]};
            Copy(w, def.w, 9);
            if (Place(8, def, dim) == 0) {
                at = At::Modify;
            } else {
                RollBack();
                at = At::Start;
            }
            break;
        }
        case At::Modify:
            MS_scan_SetClasses(3, 4, 5, 1, 0, 0, 0, 0, 0);
            event = kArcModify;
            ANN_dim_ModifyStep(1, dim, event);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                const std::int16_t cls = measuredClass();
                if (cls == kAngleClass && IsAngleDimension(p)) {
                    float stackedText[2];
                    // c still holds the words of the arc measured last, and Stack reads the centre
                    // from the first two.
                    Stack(c, stackedText);
                    MoveText(1, dim, stackedText);
                } else if (cls == 2 && (p.isPoint() || p.isDimension())) {
                    MoveText(1, dim, p.point);
                } else if (acceptable(p) && !p.isDimension()) {
                    // The present dimension is committed before the new element is taken, because
                    // Compute may roll back for a point on the centre before Place has made a
                    // commit of its own.
                    MS_cont_CommitOrRollback(1);
                    if (take(p)) at = At::First;
                }
            } else if (event == EV_NODATA) {
                at = At::Hidden;
            } else if (event == EV_FKEY) {
                at = At::Start;
            } else {
                return;
            }
            break;
        case At::Hidden:
            SES_msg_Show(kArcHidden);
            event = Wait(kMaskHidden, 3, 4);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                if (p.isDimension() || !acceptable(p)) break;
                RollBack();
                if (take(p)) at = At::First;
            } else if (event == EV_NODATA) {
                ShowPending();
                at = At::Modify;
            } else {
                RollBack();
                return;
            }
            break;
        }
    }
}
