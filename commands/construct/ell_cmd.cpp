// Command 4's ellipse rows 2 to 5: a scaled copy of an ellipse, the ellipse
// from conjugate diameters (a centre and two semi-diameters, a centre and
// two sides, or four lines of a parallelogram), the ellipse of an inclined
// circle, and the axonometric circles on the faces of a projected cube.
// Each returns 0 when a function key ended it (the top reads the key) and 1
// at the end of the command.
#include <cmath>
#include <numbers>

#include "commands/construct/circle.h"
#include "commands/construct/cmd.h"
#include "commands/construct/ell.h"
#include "commands/construct/geom.h"
#include "commands/inquire/geom.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Message 79 says what the catalogue's 16 (a radius too small) would not.
constexpr std::int16_t kMsgFailed = 79, kMsgNoRoom = 17, kMsgFactorAsk = 21, kMsgFirstIs = 22, kMsgSecondIs = 24,
                       kMsgRotationAsk = 25, kMsgInclinationIs = 26, kMsgRadiusIs = 6, kMsgFactorIs = 46,
                       kMsgInclinedCentre1 = 48, kMsgInclinedCentre2 = 49, kMsgModeHint1 = 50, kMsgModeHint2 = 51,
                       kMsgSizeAsk = 52, kMsgInclinationAsk = 53, kMsgAnglesAsk = 54, kMsgBadAngle = 55,
                       kMsgSecondAngle = 56, kMsgCubeSize = 57, kMsgCubeSizeAxes = 58, kMsgSizeSmall = 59,
                       kMsgSizeIs = 60, kMsgSizeAxesIs = 62, kMsgAxoCentre = 63, kMsgAxoNext = 64,
                       kMsgCopyPick = 66, kMsgConjugates = 68, kMsgLine2 = 69, kMsgLine3 = 70, kMsgLine4 = 71,
                       kMsgConjugateAccept = 72, kMsgInclinedAccept = 73, kMsgCopyAccept = 74,
                       kMsgFirstEnd = 75, kMsgSecondSide = 76, kMsgSecondEnd = 77, kMsgAnglesAre = 78;
constexpr std::int16_t kMenuSub = 3, kMenuFace = 4;
constexpr std::uint16_t kPickMask = 0x4600, kAllMask = 0x7e00, kCentreMask = 0x7600, kValueMask = 0x5e00,
                        kTextMask = 0x1e00;
// Angles are kept and typed in degrees but computed in radians: multiply by this going in, divide
// by it coming out.
constexpr double kDegree = std::numbers::pi / 180.0;

// The end of a worker for an event class: 0 a function key, 1 otherwise.
std::int16_t Leave(std::int16_t cls) { return cls == EV_FKEY ? 0 : 1; }
// These two classes end a row wherever they arrive. Callers test this before anything else and
// clear any marks they set before returning.
bool Leaves(std::int16_t cls) { return cls == EV_FKEY || cls == EV_COMMAND; }

// Elements 2 and 3 of the placement are the cosine and sine parts of the frame's turn, so the
// result is in radians in (-pi, pi].
double Rotation(const float* placement) { return std::atan2(placement[3], placement[2]); }
// A zero, negative or NaN scale becomes 1, so callers may divide by the result.
float Scale(const float* placement) { return placement[4] > 0 ? placement[4] : 1.0f; }

// The element of the current locator event, its type and subtype.
ElementHandle Picked(std::int16_t& type, std::int16_t& subtype, float* pos) {
    ElementHandle top, h;
    std::int16_t t[2] = {}, lt[2] = {};
    // Resolves the event last waited for, so it must be called before the next wait. A handle
    // whose number is 0 means that nothing was hit; type and subtype then hold whatever the
    // resolve left in lt.
    MS_input_ResolveLocator(top, t, h, lt, pos);
    type = lt[0];
    subtype = lt[1];
    if (h.number) MS_msg_ShowElementType(h);
    return h;
}

// Both mark helpers skip a handle with number 0, so array slots that were never filled can be
// passed.
void Mark(const ElementHandle& h) {
    if (h.number) MS_elem_SetMarkFlag(2, h);
}
void Unmark(const ElementHandle& h) {
    if (h.number) MS_elem_SetMarkFlag(1, h);
}

// Stores the ellipse and runs the accept step: the class of the event that
// ended it (0: nothing drawn), or -1 when it could not be stored.
std::int16_t StoreAndAccept(const float* def, std::int16_t msg) {
    // Degenerate input can give infinities or NaN in the definition. They are stopped here, before
    // anything reaches the store.
    if (!pl::finite(def, 8)) {
        SES_msg_Show(kMsgFailed);
        return -1;
    }
    ElementHandle h;
    Status st = 0;
    CON_geom_StoreCurve(def, h, st);
    if (st != 0) {
        SES_msg_Show(kMsgNoRoom);
        return -1;
    }
    // Event classes and the -1 of a failed store share one return value, so callers must test for
    // -1 before they treat the result as a class.
    return CON_cmd_AcceptStep(msg);
}

// A typed angle in degrees (minutes and seconds may follow); false when
// nothing usable was typed.
bool TypedDegrees(double& degrees) {
    float v[3] = {};
    const std::int16_t n = CON_cmd_ReadReals(3, v);
    if (n == 0) return false;
    // Minutes and seconds carry no sign of their own and take that of the degrees: -10 30 0 gives
    // -10 + -1 * (30 / 60) = -10.5, not -9.5.
    const double sign = v[0] < 0 ? -1 : 1;
    degrees = v[0] + sign * ((n > 1 ? v[1] : 0) / 60.0 + (n > 2 ? v[2] : 0) / 3600.0);
    return std::isfinite(degrees);
}

// a and b come in model units and are divided by the container's scale, so that the user reads
// them in the units in which sizes are typed.
void ShowSizes(double a, double b, const float* placement) {
    const float s[2] = {static_cast<float>(a / Scale(placement)), static_cast<float>(b / Scale(placement))};
    CON_cmd_ShowReals(kMsgFirstIs, 1, &s[0]);
    CON_cmd_ShowReals(kMsgSecondIs, 1, &s[1]);
}

}  // namespace

// --- Row 2: a scaled copy ------------------------------------------------------------------------

std::int16_t CON_f4_Sub2() {
    // One pass makes one copy: pick an ellipse, settle the factor, store, accept. The event that
    // ends the accept step is carried over in next, so picking another ellipse there starts the
    // next copy without a second prompt.
    float placement[5];
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        CON_cmd_ReadPlacement(placement);
        std::int16_t cls = next;
        // Cleared as soon as it is taken. If it stayed set, a refused pick would be processed
        // again on each following pass without waiting for a new event.
        next = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgCopyPick);
            cls = CON_cmd_Wait(kPickMask);
        }
        if (Leaves(cls)) return Leave(cls);
        if (cls != EV_LOCATOR) continue;
        std::int16_t type = 0, sub = 0;
        float pos[2];
        const ElementHandle ellipse = Picked(type, sub, pos);
        float conic[kConicArcReals] = {};
        Status st = 1;
        // st starts at 1, so an element that is not a conic of subtype 1 is refused below by the
        // same test as a failed query.
        if (type == etype::conic && sub == 1) INQ_geom_ArcParameters(ellipse, 1, conic, st);
        // Reals 2 and 3 are the first semi-axis as a vector, 4 and 5 the second, so their lengths
        // are the semi-axes whatever the ellipse's turn. Both must be positive, since the factor
        // is later found by dividing by a.
        const double a = std::hypot(conic[2], conic[3]), b = std::hypot(conic[4], conic[5]);
        if (st != 0 || !(a > 0) || !(b > 0)) continue;
        ShowSizes(a, b, placement);
        Mark(ellipse);
        // The factor: a point on the copy, an element it touches, a typed
        // first semi-axis, or no data for the factor as it stands (1).
        float factor = 1;
        bool done = false, leave = false;
        while (!done) {
            CON_cmd_ShowReals(kMsgFactorIs, 1, &factor);
            SES_msg_Show(kMsgFactorAsk);
            const std::int16_t c = CON_cmd_Wait(kAllMask);
            // Zero stands for no factor found. A touch that fails leaves it so, and the check
            // after the branches shows the message and asks again.
            double f = 0;
            if (Leaves(c)) {
                cls = c;
                leave = true;
                break;
            }
            if (c == EV_PICK) {
                float p[2];
                MS_grid_SnapLocatorPoint(p);
                f = CON_geom_ScaleThroughPoint(conic, p);
            } else if (c == EV_LOCATOR) {
                std::int16_t t2 = 0, s2 = 0;
                float at[2];
                const ElementHandle other = Picked(t2, s2, at);
                float def[kConicArcReals];
                if (other.number && CON_geom_ScaleConicToTouch(ellipse, other, at, def) == 0)
                    f = std::hypot(def[2], def[3]) / a;
            } else if (c == EV_TEXT) {
                float v = 0;
                // The typed value is the wanted first semi-axis in container units, not the
                // factor. With a = 10 and a scale of 2, typing 15 gives 15 * 2 / 10 = 3. Text that
                // gives no positive number repeats the question without a message.
                if (CON_cmd_ReadReals(1, &v) == 1 && v > 0) f = v * Scale(placement) / a;
                else continue;
            } else if (c == EV_NODATA) {
                f = factor;
            } else {
                continue;
            }
            // Written as a negated comparison so that NaN is refused together with zero and
            // negative factors.
            if (!(f > 0) || !std::isfinite(f)) {
                SES_msg_Show(kMsgFailed);
                continue;
            }
            factor = static_cast<float>(f);
            done = true;
        }
        // The loop ends here both when a factor was taken and when the user left, so the mark is
        // cleared on either way out.
        Unmark(ellipse);
        if (leave) return Leave(cls);
        CON_cmd_ShowReals(kMsgFactorIs, 1, &factor);
        ShowSizes(a * factor, b * factor, placement);
        float def[8];
        for (int i = 0; i < 8; ++i) def[i] = conic[i];
        // Only the two semi-axis vectors are scaled. The centre in 0 and 1 and the parameter range
        // in 6 and 7 stay, which keeps the copy concentric with its source and equally complete.
        for (int i = 2; i < 6; ++i) def[i] *= factor;
        const std::int16_t r = StoreAndAccept(def, kMsgCopyAccept);
        if (r == -1) continue;
        if (Leaves(r)) return Leave(r);
        // Only a picked element can start another copy; any other event is dropped and the prompt
        // is shown again.
        next = r == EV_LOCATOR ? r : 0;
    }
}

// --- Row 3: conjugate diameters --------------------------------------------------------------------

bool CON_ell_LineRecord(const ElementHandle& line, float record[3]) {
    // The type is tested first, so the shape of another element is never read as a line's three
    // reals.
    return pl::info(line).type == etype::line && pl::readShape(line, 3, record);
}

void CON_ell_Unmark(int count, const ElementHandle* lines) {
    for (int i = 0; i < count; ++i) Unmark(lines[i]);
}

namespace {

// The line of the current locator event and its record; false for anything
// else.
bool PickedLine(ElementHandle& h, float* rec) {
    // h is overwritten even when the answer is false. A caller that must keep an earlier handle
    // passes a local one.
    std::int16_t type = 0, sub = 0;
    float pos[2];
    h = Picked(type, sub, pos);
    return CON_ell_LineRecord(h, rec);
}

}  // namespace

// The caller has picked and marked lines[0]. Each further line is checked against those already
// taken, so that four accepted lines form two parallel pairs in whatever order they were picked.
// An event other than a locator event clears the marks and is handed up.
std::int16_t CON_ell_FromFourLines(ElementHandle lines[4], float centre[2], float& a, float& b, float& theta) {
    float l[4][3];
    if (!CON_ell_LineRecord(lines[0], l[0])) return -1;
    int count = 1;
    bool firstTwoParallel = false;
    const std::int16_t prompts[3] = {kMsgLine2, kMsgLine3, kMsgLine4};
    while (count < 4) {
        SES_msg_Show(prompts[count - 1]);
        const std::int16_t cls = CON_cmd_Wait(kPickMask);
        if (cls != EV_LOCATOR) {
            CON_ell_Unmark(count, lines);
            return cls;
        }
        float rec[3];
        // A local handle, copied into lines only once the pick is accepted, so a refused line
        // neither fills a slot nor gets marked.
        ElementHandle h;
        if (!PickedLine(h, rec)) continue;
        bool ok = true;
        // Parallel lines are wanted, but a line that coincides with an earlier one would leave no
        // width between the sides.
        for (int i = 0; i < count && ok; ++i) ok = !CON_ell_SameLine(l[i], rec);
        // After two parallel lines the third must cross them. After two crossing lines it must be
        // parallel to one of them: with x = 0 and y = 0 taken, x = 5 passes and a diagonal is
        // refused.
        if (ok && count == 2) {
            const bool p1 = CON_ell_Parallel(l[0], rec), p2 = CON_ell_Parallel(l[1], rec);
            ok = firstTwoParallel ? !p1 : (p1 || p2);
        }
        if (ok && count == 3) {
            const bool p1 = CON_ell_Parallel(l[0], rec), p2 = CON_ell_Parallel(l[1], rec),
                       p3 = CON_ell_Parallel(l[2], rec);
            ok = firstTwoParallel ? p3 : ((p1 || p2) && !p3);
        }
        if (!ok) {
            SES_msg_Show(kMsgFailed);
            continue;
        }
        if (count == 1) firstTwoParallel = CON_ell_Parallel(l[0], rec) != 0;
        std::copy(rec, rec + 3, l[count]);
        lines[count++] = h;
        Mark(h);
    }
    // Reorder: the partner of line 1 goes to position 3.
    int partner = 1;
    for (int i = 1; i < 4; ++i)
        if (CON_ell_Parallel(l[0], l[i])) partner = i;
    if (partner != 2) {
        std::swap(lines[2], lines[partner]);
        for (int k = 0; k < 3; ++k) std::swap(l[2][k], l[partner][k]);
    }
    // Cleared before the computation, so that no mark is left behind when it fails.
    CON_ell_Unmark(4, lines);
    if (CON_ell_InParallelogram(l, centre, a, b, theta) != 0) {
        SES_msg_Show(kMsgFailed);
        return -1;
    }
    return 0;
}

// The first event decides the construction: a position is the end of the first semi-diameter and
// asks for the second end, a picked line is the first side and asks for the other. Anything else
// returns -1, and the caller starts again from its own prompt.
std::int16_t CON_ell_FromCentre(ElementHandle lines[4], const float centre[2], float& a, float& b, float& theta) {
    SES_msg_Show(kMsgFirstEnd);
    std::int16_t cls = CON_cmd_Wait(kCentreMask);
    if (Leaves(cls)) return cls;
    if (cls == EV_PICK) {
        float p1[2], p2[2];
        // The first end is read before the next wait, which replaces the current event.
        MS_grid_SnapLocatorPoint(p1);
        do {
            SES_msg_Show(kMsgSecondEnd);
            cls = CON_cmd_Wait(kCentreMask);
            if (Leaves(cls)) return cls;
        } while (cls != EV_PICK);
        MS_grid_SnapLocatorPoint(p2);
        if (CON_ell_PrincipalAxes(centre, p1, p2, a, b, theta) != 0) {
            SES_msg_Show(kMsgFailed);
            return -1;
        }
        return 0;
    }
    if (cls != EV_LOCATOR) return -1;
    float s1[3], s2[3];
    if (!PickedLine(lines[0], s1)) return -1;
    Mark(lines[0]);
    // Only the first side is marked, so a count of 1 clears everything on both ways out of this
    // loop.
    for (;;) {
        SES_msg_Show(kMsgSecondSide);
        cls = CON_cmd_Wait(kCentreMask);
        if (Leaves(cls)) {
            CON_ell_Unmark(1, lines);
            return cls;
        }
        if (cls == EV_LOCATOR && PickedLine(lines[1], s2)) break;
    }
    CON_ell_Unmark(1, lines);
    if (CON_ell_FromTwoSides(centre, s1, s2, a, b, theta) != 0) {
        SES_msg_Show(kMsgFailed);
        return -1;
    }
    return 0;
}

// The first event chooses between the two ways in: a position is taken as the centre, a picked
// line as the first of four sides. Both ways end in the same centre, semi-axes and angle, from
// which one definition is stored.
std::int16_t CON_ell_FromConjugates() {
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        std::int16_t cls = next;
        next = 0;
        if (cls == 0) {
            SES_msg_Show(kMsgConjugates);
            cls = CON_cmd_Wait(kCentreMask);
        }
        if (Leaves(cls)) return Leave(cls);
        float centre[2] = {}, a = 0, b = 0, theta = 0;
        ElementHandle lines[4];
        std::int16_t r = -1;
        if (cls == EV_PICK) {
            MS_grid_SnapLocatorPoint(centre);
            r = CON_ell_FromCentre(lines, centre, a, b, theta);
        } else if (cls == EV_LOCATOR) {
            float rec[3];
            if (!PickedLine(lines[0], rec)) continue;
            Mark(lines[0]);
            r = CON_ell_FromFourLines(lines, centre, a, b, theta);
        } else {
            continue;
        }
        // -1 means that nothing was built and the row goes on; another non-zero value is the class
        // of the event that left, and ends it.
        if (r == -1) continue;
        if (r != 0) return Leave(r);
        float def[8];
        CON_ell_Definition(centre, a, b, theta, def);
        const std::int16_t acc = StoreAndAccept(def, kMsgConjugateAccept);
        if (acc == -1) continue;
        if (Leaves(acc)) return Leave(acc);
        // Either kind of event can open the next construction here, so both are carried over.
        next = acc == EV_PICK || acc == EV_LOCATOR ? acc : 0;
    }
}

// --- Row 4: an inclined circle -------------------------------------------------------------------

InclinedCircleState INCLINED;

namespace {

// A value step: text, a picked element read by pick, or no data for the
// current value. 0 taken, else the class that ends the worker.
template <class FromPick, class FromText, class Check>
std::int16_t AskValue(std::int16_t msg, double& value, FromPick fromPick, FromText fromText, Check check) {
    // value changes only when the check passes, so a refused answer leaves the old one on show for
    // the next round. No data sends the current value through the same check, because it may no
    // longer be valid: an inclination of 90 accepted in mode 2 is refused in mode 1, and the
    // question is repeated.
    for (;;) {
        const float shown = static_cast<float>(value);
        CON_cmd_ShowReals(msg, 1, &shown);
        const std::int16_t cls = CON_cmd_Wait(kValueMask);
        if (Leaves(cls)) return cls;
        double v = value;
        bool got = false;
        if (cls == EV_LOCATOR) got = fromPick(v);
        else if (cls == EV_TEXT) got = fromText(v);
        else if (cls == EV_NODATA) got = true;
        if (got && check(v)) {
            value = v;
            return 0;
        }
    }
}

// The angle of a picked line's direction in the container's frame (degrees).
bool LineAngle(double& degrees) {
    std::int16_t type = 0, sub = 0;
    float pos[2];
    const ElementHandle h = Picked(type, sub, pos);
    float v[2];
    if (type != etype::line || !pl::readShape(h, 2, v)) return false;
    // The record holds the line's normal (nx, ny), so its direction is (ny, -nx). A normal of (-1,
    // 0) gives atan2(1, 0) = 90 degrees, and 60 in a container turned by 30. The result is not
    // reduced to a half turn.
    degrees = (std::atan2(-v[0], v[1]) - INCLINED.placementRotation) / kDegree;
    return true;
}

}  // namespace

std::int16_t CON_ell_AskCentre(bool wait, std::int16_t& event, float centre[2]) {
    InclinedCircleState& s = INCLINED;
    for (;;) {
        if (wait) {
            SES_msg_Show(s.mode == 2 ? kMsgInclinedCentre2 : kMsgInclinedCentre1);
            SES_msg_Show(s.mode == 2 ? kMsgModeHint2 : kMsgModeHint1);
            event = CON_cmd_Wait(kAllMask);
        }
        // The event passed in serves for the first round only; after it the loop waits for its
        // own.
        wait = true;
        if (Leaves(event)) return event;
        // The switch is made in INCLINED itself, so the mode holds for later placements too. The
        // prompts depend on it and are shown anew in the next round.
        if (event == EV_NODATA) s.mode = s.mode == 1 ? 2 : 1;
        if (event == EV_PICK) {
            MS_grid_SnapLocatorPoint(centre);
            return 0;
        }
    }
}

std::int16_t CON_ell_AskSize(double& size) {
    const double scale = INCLINED.placementScale;
    const std::int16_t r = AskValue(
        kMsgSizeAsk, size,
        [&](double& v) {
            // A picked arc's radius, whatever the placement's scale.
            std::int16_t type = 0, sub = 0;
            float pos[2], arc[3];
            const ElementHandle h = Picked(type, sub, pos);
            if (type != etype::circle || !pl::readShape(h, 3, arc)) return false;
            // The radius is in model units and size is kept in container units. With a scale of 2,
            // an arc of radius 10 gives 5, which CON_ell_InclinedAxes multiplies back to 10.
            v = arc[2] / scale;
            return true;
        },
        [&](double& v) {
            float x = 0;
            if (CON_cmd_ReadReals(1, &x) != 1) return false;
            v = x;
            return true;
        },
        [&](double v) { return std::isfinite(v) && std::fabs(v * scale) > DistanceTolerance; });
    if (r != 0) return r;
    // The check above tests the magnitude, so a typed -5 is accepted and kept as 5.
    size = std::fabs(size);
    const float shown = static_cast<float>(size);
    CON_cmd_ShowReals(kMsgRadiusIs, 1, &shown);
    return 0;
}

std::int16_t CON_ell_AskInclination(std::int16_t mode, double& angle) {
    const std::int16_t r = AskValue(
        kMsgInclinationAsk, angle, [&](double& v) { return LineAngle(v); },
        [&](double& v) { return TypedDegrees(v); },
        [&](double v) {
            // Near 0 degrees the divisions by tangent and sine grow without bound, which the
            // cosine limit stops: angles within about 0.81 degrees of 0 or 180 are refused. Near
            // 90 degrees only mode 1 fails, its second semi-axis shrinking to nothing, so the sine
            // is tested for that mode alone.
            const double c = std::fabs(std::cos(v * kDegree)), sn = std::fabs(std::sin(v * kDegree));
            return c <= kAxoTrigLimit && (mode == 2 || sn <= kAxoTrigLimit);
        });
    if (r != 0) return r;
    const float shown = static_cast<float>(angle);
    CON_cmd_ShowReals(kMsgInclinationIs, 1, &shown);
    return 0;
}

std::int16_t CON_ell_AskRotation(double& rotation, float direction[2]) {
    const std::int16_t r = AskValue(
        kMsgRotationAsk, rotation,
        [&](double& v) {
            std::int16_t type = 0, sub = 0;
            float pos[2];
            const ElementHandle h = Picked(type, sub, pos);
            if (type == etype::conic && sub == 1) {
                float c[kConicArcReals];
                Status st = 1;
                INQ_geom_ArcParameters(h, 0, c, st);
                if (st != 0) return false;
                // The first semi-axis vector gives the ellipse's angle; the container's turn is
                // taken off because rotation is kept relative to its frame.
                v = (std::atan2(c[3], c[2]) - INCLINED.placementRotation) / kDegree;
                return true;
            }
            return LineAngle(v);
        },
        [&](double& v) { return TypedDegrees(v); }, [](double v) { return std::isfinite(v); });
    if (r != 0) return r;
    // Back from the container's frame to the model: a container turned by 30 and a rotation of 15
    // give a direction at 45 degrees.
    const double rho = INCLINED.placementRotation + rotation * kDegree;
    direction[0] = static_cast<float>(std::cos(rho));
    direction[1] = static_cast<float>(std::sin(rho));
    return 0;
}

void CON_ell_InclinedAxes(std::int16_t mode, float& a, float& b) {
    // Converts the kept words before the computation: size 10 at scale 2 is 20 in the model, and
    // in mode 2 an inclination of 30 gives a = 20 / 0.5 = 40 and b = 20.
    CON_ell_InclinedAxes(mode, INCLINED.size * INCLINED.placementScale, INCLINED.inclination * kDegree, a, b);
}

std::int16_t CON_ell_AcceptOrHide(const ElementHandle&) { return CON_cmd_AcceptStep(kMsgInclinedAccept); }

// The answers are written straight into INCLINED, so those given before the user leaves halfway
// are offered again next time.
std::int16_t CON_ell_Inclined() {
    InclinedCircleState& s = INCLINED;
    float placement[5];
    std::int16_t next = 0;
    for (;;) {
        MS_cont_CommitOrRollback(1);
        CON_cmd_ReadPlacement(placement);
        // Set before the questions, which use the scale and turn to convert picked arcs, lines and
        // ellipses. They are read again for each placement.
        s.placementScale = Scale(placement);
        s.placementRotation = Rotation(placement);
        float centre[2];
        std::int16_t event = next;
        std::int16_t r = CON_ell_AskCentre(next == 0, event, centre);
        next = 0;
        if (r != 0) return Leave(r);
        if ((r = CON_ell_AskSize(s.size)) != 0) return Leave(r);
        if ((r = CON_ell_AskInclination(s.mode, s.inclination)) != 0) return Leave(r);
        float a = 0, b = 0;
        CON_ell_InclinedAxes(s.mode, a, b);
        float direction[2];
        if ((r = CON_ell_AskRotation(s.rotation, direction)) != 0) return Leave(r);
        ShowSizes(a, b, placement);
        float def[8];
        CON_ell_Definition(centre, a, b, std::atan2(direction[1], direction[0]), def);
        if (!pl::finite(def, 8)) {
            SES_msg_Show(kMsgFailed);
            continue;
        }
        ElementHandle curve;
        Status st = 0;
        CON_geom_StoreCurve(def, curve, st);
        // A failed store ends the whole row here, whereas StoreAndAccept reports it and lets its
        // row go on.
        if (st != 0) {
            SES_msg_ClearLine(2);
            CON_cmd_Wait(0x200);
            return 1;
        }
        const std::int16_t acc = CON_ell_AcceptOrHide(curve);
        if (Leaves(acc)) return Leave(acc);
        // Only a position can be the next centre. AskCentre then takes it without prompting, and
        // the three value questions follow as usual.
        next = acc == EV_PICK ? acc : 0;
    }
}

// --- Row 5: axonometric circles ---------------------------------------------------------------------

namespace {

// Lives at file scope, so face, sizes and angles carry over from one run of the row to the next.
// Angles are in degrees.
struct AxoState {
    std::int16_t face = 1;
    float size = 10;        // container units: the default angles' size
    float sizeAxes = 10;    // and the typed angles'
    double alpha = 30, beta = 30;
};
AxoState AXO;

// The limits on sine and cosine narrow the open range 0 to 90 to about 0.81 to 89.19 degrees. NaN
// fails the first comparison.
bool UsableAngle(double degrees) {
    const double r = degrees * kDegree;
    return degrees > 0 && r < kAxoAngleLimit && std::fabs(std::cos(r)) <= kAxoTrigLimit &&
           std::fabs(std::sin(r)) <= kAxoTrigLimit;
}

}  // namespace

// Waits in this row pass their class through here, so a face can be chosen at any of those
// prompts. The face is changed at once; on 0 the caller decides whether to ask again or redraw. A
// function key outside the face rows comes back unchanged and ends the row.
std::int16_t CON_axo_MenuChoice(std::int16_t cls) {
    if (cls != EV_FKEY) return cls;
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    if (group != kMenuFace || number < 1 || number > 3) return cls;
    AXO.face = number;
    SES_msg_SetHighlight(kMenuFace, number);
    return 0;
}

// The outer loop settles angles, size and cube, and the inner one places ellipses until the user
// leaves. Breaking out of the placing loop leads back to the angles. The placement is read once,
// so scale and turn hold for the whole run.
std::int16_t CON_axo_Circles() {
    auto& s = AXO;
    float placement[5];
    MS_cont_CommitOrRollback(1);
    SES_msg_ShowOnLine(kMenuFace, s.face);
    CON_cmd_ReadPlacement(placement);
    const float scale = Scale(placement);
    // The face menu took over the display on entry, so leaving by an event brings back the sub
    // menu with its current option.
    auto leave = [&](std::int16_t cls) {
        SES_msg_ShowOnLine(kMenuSub, CONCIRCLE.subOption);
        return Leave(cls);
    };
    for (;;) {
        // The angles of the projected axes; no data: isometric.
        bool isometric = false;
        for (;;) {
            SES_msg_Show(kMsgAnglesAsk);
            const std::int16_t cls = CON_axo_MenuChoice(CON_cmd_Wait(kTextMask));
            if (cls == 0) continue;
            if (Leaves(cls)) return leave(cls);
            if (cls == EV_NODATA) {
                s.alpha = s.beta = 30;
                isometric = true;
                break;
            }
            if (cls != EV_TEXT) continue;
            float v[2] = {};
            const std::int16_t n = CON_cmd_ReadReals(2, v);
            if (n == 0 || !UsableAngle(v[0])) {
                SES_msg_Show(kMsgBadAngle);
                continue;
            }
            double second = v[1];
            if (n == 1) {
                std::int16_t c2 = 0;
                float w = 0;
                // A lone first angle is followed by a question for the second. If that second
                // angle proves unusable, the whole pair is asked for again.
                for (;;) {
                    SES_msg_Show(kMsgSecondAngle);
                    c2 = CON_cmd_Wait(0x1600);
                    if (Leaves(c2) || (c2 == EV_TEXT && CON_cmd_ReadReals(1, &w) == 1)) break;
                }
                if (Leaves(c2)) return leave(c2);
                second = w;
            }
            if (!UsableAngle(second)) {
                SES_msg_Show(kMsgBadAngle);
                continue;
            }
            // Angles that pass singly can still fail as a pair: 50 and 45 exceed 90 together, and
            // 45 and 44.5 add up to 89.5, whose sine of about 0.99996 is over the limit. 30 and 30
            // pass. The state is written only after this test, so a refused pair changes nothing.
            if ((v[0] + second) * kDegree >= kAxoAngleLimit ||
                std::fabs(std::sin((v[0] + second) * kDegree)) >= kAxoTrigLimit) {
                SES_msg_Show(kMsgFailed);
                continue;
            }
            s.alpha = v[0];
            s.beta = second;
            break;
        }
        const float angles[2] = {static_cast<float>(s.alpha), static_cast<float>(s.beta)};
        CON_cmd_ShowReals(kMsgAnglesAre, 2, angles);
        // The size of the cube.
        float& size = isometric ? s.size : s.sizeAxes;
        for (;;) {
            CON_cmd_ShowReals(isometric ? kMsgCubeSize : kMsgCubeSizeAxes, 1, &size);
            const std::int16_t cls = CON_axo_MenuChoice(CON_cmd_Wait(kTextMask));
            if (cls == 0) continue;
            if (Leaves(cls)) return leave(cls);
            // Starts as the current size, so no data runs through the same checks as a typed
            // value. A negative size is kept as its magnitude.
            float v = size;
            if (cls == EV_TEXT && CON_cmd_ReadReals(1, &v) != 1) continue;
            if (cls != EV_TEXT && cls != EV_NODATA) continue;
            if (!(std::fabs(v) * scale >= DistanceTolerance) || !std::isfinite(v)) {
                SES_msg_Show(kMsgSizeSmall);
                continue;
            }
            size = std::fabs(v);
            CON_cmd_ShowReals(isometric ? kMsgSizeIs : kMsgSizeAxesIs, 1, &size);
            break;
        }
        // The cube's nine lines are kept as records here: nothing of them is
        // stored, so nothing of them outlives an ellipse or the worker.
        float cube[9][3];
        // The one size serves as both length arguments, so the flag alone decides whether the axes
        // are foreshortened.
        const double length = double{size} * scale;
        if (CON_axo_BuildCube(isometric ? 1 : 0, s.alpha * kDegree, s.beta * kDegree, length, length, cube) != 0) {
            SES_msg_Show(kMsgFailed);
            continue;
        }
        // Ellipses at the positions given, on the face chosen.
        ElementHandle last;
        float at[2] = {};
        bool hidden = false;
        std::int16_t cls = 0;
        SES_msg_Show(kMsgAxoCentre);
        for (;;) {
            cls = CON_axo_MenuChoice(CON_cmd_Wait(kCentreMask));
            if (cls == 0) continue;
            if (Leaves(cls)) {
                MS_cont_CommitOrRollback(0);
                return leave(cls);
            }
            if (cls == EV_PICK) break;
        }
        bool sameCentre = false;  // another face for the last ellipse
        for (;;) {
            // After a change of face the current event is the menu key and holds no position, so
            // the centre already in at is used again.
            if (!sameCentre) MS_grid_SnapLocatorPoint(at);
            sameCentre = false;
            float def[8];
            if (CON_axo_FaceEllipse(s.face, cube, Rotation(placement), def) != 0) {
                SES_msg_Show(kMsgFailed);
                break;
            }
            // The definition comes with the centre of the cube's own face. It is replaced by the
            // chosen position, so the cube supplies shape and angle but not place.
            def[0] = at[0];
            def[1] = at[1];
            Status st = 0;
            CON_geom_StoreCurve(def, last, st);
            if (st != 0) {
                SES_msg_ClearLine(2);
                CON_cmd_Wait(0x200);
                return 1;
            }
            std::int16_t drawn = 0;
            CON_cmd_SelectGraphics();
            DSP_draw_Element(5, 0, last, drawn);
            hidden = false;
            for (;;) {
                SES_msg_Show(kMsgAxoNext);
                cls = CON_axo_MenuChoice(CON_cmd_Wait(kAllMask));
                // No data toggles the new ellipse between shown and hidden. Its state when another
                // event arrives decides whether it is kept.
                if (cls == EV_NODATA) {
                    DSP_draw_ShowHide(hidden ? 1 : 2, last);
                    hidden = !hidden;
                    continue;
                }
                if (cls == 0) {
                    // Another face: the last ellipse again on it, at the same place.
                    if (!hidden) DSP_draw_ShowHide(3, last);
                    else {
                        Status ds = 0;
                        MS_elem_DeleteElement(last, ds);
                    }
                    break;
                }
                break;
            }
            // No commit has been made since the ellipse was stored, so changing faces repeatedly
            // replaces one trial ellipse instead of adding one per face.
            if (cls == 0) {
                sameCentre = true;  // redrawn for the new face at the same centre
                continue;
            }
            // An ellipse left hidden counts as refused. It must be deleted before the commit
            // below, which would otherwise keep it in the store while it is not shown.
            if (hidden) {
                Status ds = 0;
                MS_elem_DeleteElement(last, ds);
            }
            MS_cont_CommitOrRollback(1);
            if (Leaves(cls)) return leave(cls);
            if (cls == EV_TEXT) {
                // A new size: the cube is made again for the next ellipse.
                float v = 0;
                // A size that cannot be used leaves the size and the cube as they were, and
                // placing goes on with them.
                if (CON_cmd_ReadReals(1, &v) == 1 && std::isfinite(v) && std::fabs(v) * scale >= DistanceTolerance) {
                    size = std::fabs(v);
                    CON_cmd_ShowReals(isometric ? kMsgSizeIs : kMsgSizeAxesIs, 1, &size);
                    const double l2 = double{size} * scale;
                    if (CON_axo_BuildCube(isometric ? 1 : 0, s.alpha * kDegree, s.beta * kDegree, l2, l2, cube) != 0) {
                        SES_msg_Show(kMsgFailed);
                        break;
                    }
                } else {
                    SES_msg_Show(kMsgSizeSmall);
                }
                cls = 0;
            }
            // A position is used directly as the next centre at the top of the loop. After a new
            // size or a picked element a position is asked for first; a face chosen while waiting
            // applies to the ellipse that follows.
            if (cls != EV_PICK) {
                SES_msg_Show(kMsgAxoCentre);
                do {
                    cls = CON_axo_MenuChoice(CON_cmd_Wait(kCentreMask));
                    if (Leaves(cls)) return leave(cls);
                } while (cls != EV_PICK);
            }
        }
    }
}
