// The linear placement options of the dimensioning command: the distance
// between two points or the ends of a line (option 3), between two elements
// (option 4) and the length of one line (option 9); and what every placement
// option shares (dimplace.h).
#include <cmath>
#include <cstdint>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimplace.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/services.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"

namespace dimplace {

// A number of 0 means nothing was indicated; it is tested first, so the type of an empty pick is
// not looked up.
bool Pick::isDimension() const { return h.number != 0 && MS_elem_IsTypeInClass(3, type[0]) != 0; }

Pick Resolve() {
    Pick p;
    ANN_dim_PickPoint(p.h, p.type, p.located, p.locatedType, p.point);
    return p;
}

// The classes are set before the wait they apply to, and unused ones are passed as 0. The event
// starts at 0, a value that several steps take as a reason to ask again.
std::int16_t Wait(std::uint16_t mask, int c0, int c1, int c2, int c3, int c4) {
    MS_scan_SetClasses(c0, c1, c2, c3, c4, 0, 0, 0, 0);
    std::int16_t event = 0;
    ANN_dim_WaitInput(mask, event);
    return event;
}

void Position(float p[2]) { MS_grid_SnapLocatorPoint(p); }

void ShowLengthPrecision(std::int16_t m) {
    const std::int16_t pair[2] = {DIMSETTINGS.lengthPrecision, DIMSETTINGS.lengthFormat};
    char buffer[20];
    ANN_dim_ShowSetting(m, 1, pair, buffer);
}

void ReadLengthPrecision() {
    // The four settings are edited as copies and written back after a status of 0. A failed entry
    // therefore leaves the length and the dual settings as they were, not half changed.
    std::int16_t length[2] = {DIMSETTINGS.lengthPrecision, DIMSETTINGS.lengthFormat};
    std::int16_t dual[2] = {DIMSETTINGS.dualPrecision, DIMSETTINGS.dualFormat};
    Status st = 0;
    ANN_dim_ReadPrecision(2, length, dual, st);
    if (st != 0) return;
    DIMSETTINGS.lengthPrecision = length[0];
    DIMSETTINGS.lengthFormat = length[1];
    DIMSETTINGS.dualPrecision = dual[0];
    DIMSETTINGS.dualFormat = dual[1];
}

// The division is done in double and narrowed once at the end. With a placement scale of 2, a
// measured distance of 10 becomes 5.
float Value(double d) {
    float scale = 1;
    ANN_dim_PlacementScale(scale);
    return static_cast<float>(d / scale);
}

Status Place(std::int16_t style, DimensionDefinition& def, ElementHandle& dim) {
    // Earlier pending work is committed first, so that a later RollBack undoes the new dimension
    // alone. This is also what makes the previous dimension permanent when the user goes on to the
    // next one without ending the option.
    MS_cont_CommitOrRollback(1);
    // Emptied here and again on failure, so a caller that gets a nonzero status cannot go on with
    // the previous dimension.
    dim = ElementHandle{};
    Status st = 0;
    ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), style, def, dim, st);
    if (st != 0) {
        dimx::failure(st);
        dim = ElementHandle{};
        return st;
    }
    // The build stores the members; the new dimension is drawn here.
    dimx::draw(dim);
    return st;
}

void RollBack() { MS_cont_CommitOrRollback(0); }

void ShowPending() { DSP_draw_ShowHide(kShowPending, ElementHandle{}); }

// The composite is hidden first, while its members still have the old geometry, and then rebuilt
// for the new text point. The callers pass mode 1 or 8.
void MoveText(std::int16_t mode, const ElementHandle& dim, const float point[2]) {
    MS_memb_ApplyToComposite(dim, kHideComposite);
    float at[2] = {point[0], point[1]}, old[2] = {};
    Status st = 0;
    ANN_dim_Rebuild(mode, dim, at, old, st);
}

bool Ends(const ElementHandle& h, float s[2], float e[2]) {
    float ts[2], te[2];
    // Starting at 1 makes an empty handle count as a failure without a call. The return tests the
    // status before the coordinates, since callers pass uninitialised arrays that must not be read
    // after a failure. The end tangents are dropped.
    Status st = 1;
    if (h.number != 0) MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    return st == 0 && dimx::finite(s, 2) && dimx::finite(e, 2);
}

// The meaning of the five words depends on the element. For a line they are the normal in 0 and 1,
// the constant in 2 and the end parameters in 3 and 4; for a circle or arc the centre, the radius
// in 2 and the end angles in 3 and 4.
bool Reals5(const ElementHandle& h, float out[5]) { return dimx::reals(h, 0, 5, out); }

}  // namespace dimplace

using namespace dimplace;

namespace {

// Messages of option 3.
constexpr std::int16_t kPointsStart = 40, kPointsLine = 41, kPointsLinePrecision = 42, kPointsSecond = 20,
                       kPointsText = 24, kPointsModify = 43, kPointsHidden = 44;
// Messages of option 9.
constexpr std::int16_t kLengthStart = 11, kLengthText = 13, kLengthModify = 14, kLengthHidden = 15;
// Messages of option 4.
constexpr std::int16_t kDistanceFirst = 34, kDistanceSecond = 35, kDistanceModify = 36, kDistanceCrossing = 37,
                       kDistanceCrossingText = 38, kDistanceHidden = 39, kDistanceText = 24;
// The constant under the square root of the length of a line (option 9):
// the length is the line's parameter span.
constexpr double kLengthRootOf = 1.0;

void Copy(const float* from, float* to, int n = 2) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}

// The text position of a position state: an indicated point or dimension,
// or a free position; typed text sets the precision and the state asks
// again. False with the event that ends the state.
bool TextPosition(std::int16_t message, std::uint16_t mask, float t[2], std::int16_t& event, int c0, int c1, int c2,
                  int c3) {
    // An indicated element that is neither a point nor a dimension leads back to the prompt with t
    // untouched. An event not handled here, 0 included, stays in event, and the callers return at
    // once with it.
    for (;;) {
        SES_msg_Show(message);
        ShowLengthPrecision();
        event = Wait(mask, c0, c1, c2, c3);
        if (event == EV_LOCATOR) {
            const Pick p = Resolve();
            if (p.isPoint() || p.isDimension()) {
                Copy(p.point, t);
                return true;
            }
            continue;
        }
        if (event == EV_PICK) {
            Position(t);
            return true;
        }
        if (event == EV_TEXT) {
            ReadLengthPrecision();
            continue;
        }
        return false;
    }
}

}  // namespace

// --- Option 3: two points or the ends of a line ------------------------------------------------

void ANN_dim_PlacePoints(std::int16_t& event) {
    // The steps form a state machine: at is the step to run next, and s remembers which step asked
    // for the last element. Start, Modify and Hidden share the Indicated step, which reads s to
    // decide whether to move text, drop a hidden dimension or begin a new one.
    enum class At { Start, Indicated, Line, Second, Text, Compute, Modify, Hidden };
    constexpr int kStart = 1, kModified = 2, kHiddenState = 3, kLineTaken = 10;
    int s = kStart;
    float a[2] = {}, b[2] = {}, n[2] = {}, t[2] = {};
    ElementHandle dim;
    Pick pick;
    At at = At::Start;
    for (;;) {
        switch (at) {
        case At::Start:
            SES_msg_Show(kPointsStart);
            s = kStart;
            event = Wait(kMaskIndicate, 1, 2);
            if (event != EV_LOCATOR) return;
            pick = Resolve();
            at = At::Indicated;
            break;
        case At::Indicated:
            if (s == kModified && pick.isDimension()) {
                // After a placement, an indicated dimension gives the new text position of the one
                // just placed. The element class of dim decides the rebuild mode: 1 for class 3,
                // else 8.
                MoveText(MS_dim_ElementClass1(1, dim) == 3 ? 1 : 8, dim, pick.point);
                at = At::Modify;
            } else if (pick.isPoint()) {
                // The hidden dimension is dropped once a usable point has been given; an unusable
                // pick goes back to the hidden step with it still pending.
                if (s == kHiddenState) RollBack();
                Copy(pick.point, a);
                s = kStart;
                at = At::Second;
            } else if (pick.isLine()) {
                float l[5];
                if (!Reals5(pick.located, l) || !Ends(pick.located, a, b)) {
                    at = At::Start;
                    break;
                }
                if (s == kHiddenState) RollBack();
                // The line's own normal is kept rather than one formed from a and b. Points that
                // later replace a or b are then still measured along the line's direction.
                n[0] = l[0];
                n[1] = l[1];
                s = kLineTaken;
                at = At::Line;
            } else {
                at = s == kModified ? At::Modify : s == kHiddenState ? At::Hidden : s == kLineTaken ? At::Compute
                                                                                                     : At::Start;
            }
            break;
        case At::Line:
            SES_msg_Show(kPointsLine);
            ShowLengthPrecision(kPointsLinePrecision);
            event = Wait(kMaskAll, 1, 2, 3, 5);
            if (event == EV_LOCATOR) {
                pick = Resolve();
                // A point replaces the line's start, and the second point is asked for next. A
                // dimension gives the text position and leaves both line ends in use. Another
                // element leads to the second point with the line's start kept as a.
                if (pick.isPoint()) {
                    Copy(pick.point, a);
                    at = At::Second;
                } else if (pick.isDimension()) {
                    Copy(pick.point, t);
                    at = At::Compute;
                } else {
                    at = At::Second;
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
        case At::Second: {
            SES_msg_Show(kPointsSecond);
            event = Wait(kMaskIndicate, 1);
            if (event != EV_LOCATOR) return;
            pick = Resolve();
            if (!pick.isPoint()) break;
            Copy(pick.point, b);
            if (s == kLineTaken) {
                at = At::Text;
                break;
            }
            const double d = dimx::dist(a, b);
            // The negated comparison also fails a distance that is not a number. It must come
            // before the divisions by d below.
            if (!(d > DistanceTolerance)) {
                SES_msg_Show(kMessageDegenerate);
                at = At::Start;
                break;
            }
            // The normal is the direction from a to b turned a quarter clockwise. For a (0,0) and
            // b (3,4), d is 5 and n is (0.8, -0.6).
            n[0] = static_cast<float>((double{b[1]} - a[1]) / d);
            n[1] = static_cast<float>((double{a[0]} - b[0]) / d);
            at = At::Text;
            break;
        }
        case At::Text:
            if (!TextPosition(kPointsText, kMaskPosition, t, event, 1, 2, 3, 5)) return;
            at = At::Compute;
            break;
        case At::Compute: {
            // u is how far b lies from a along the normal, and f is b with that part removed. With
            // a (0,0), b (3,4) and the normal (0,1) of a horizontal line, u is 4, f is (3,0) and
            // the value is 3 at scale 1. With the normal formed from the points themselves, u is 0
            // and the value is 5.
            const double u = double{n[0]} * b[0] + double{n[1]} * b[1] - (double{n[0]} * a[0] + double{n[1]} * a[1]);
            const float f[2] = {static_cast<float>(b[0] - u * n[0]), static_cast<float>(b[1] - u * n[1])};
            DimensionDefinition def;
            const float w[11] = {t[0], t[1], Value(dimx::dist(f, a)), a[0], a[1], b[0], b[1], n[0], n[1], t[0], t[1]};
            Copy(w, def.w, 11);
            at = Place(3, def, dim) == 0 ? At::Modify : At::Start;
            break;
        }
        case At::Modify:
            // ANN_dim_ModifyStep does its own waiting, so the classes are set here and not through
            // Wait. event carries the message number in and the event out, so it must be set anew
            // on each pass.
            MS_scan_SetClasses(1, 2, 3, 5, 0, 0, 0, 0, 0);
            event = kPointsModify;
            ANN_dim_ModifyStep(1, dim, event);
            s = kModified;
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                pick = Resolve();
                at = At::Indicated;
            } else if (event == EV_NODATA) {
                at = At::Hidden;
            } else if (event == EV_FKEY) {
                at = At::Start;
            } else {
                return;
            }
            break;
        case At::Hidden:
            // The dimension is hidden but still pending here. EV_NODATA shows it again, and an
            // event that is neither handled nor 0 drops it and ends the option.
            s = kHiddenState;
            SES_msg_Show(kPointsHidden);
            event = Wait(kMaskHidden, 1, 2);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                pick = Resolve();
                at = At::Indicated;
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

// --- Option 9: the length of one line -------------------------------------------------------------

void ANN_dim_PlaceLength(std::int16_t& event) {
    enum class At { Start, Text, Compute, Modify, Hidden };
    const std::int16_t style = ANN_dim_KindToType(DIMSETTINGS.kind) == etype::dimension3020 ? 27 : 11;
    ElementHandle line, dim;
    float t[2] = {};
    At at = At::Start;
    for (;;) {
        switch (at) {
        case At::Start: {
            SES_msg_Show(kLengthStart);
            event = Wait(kMaskIndicate, 2);
            if (event != EV_LOCATOR) return;
            const Pick p = Resolve();
            if (!p.isLine()) break;
            line = p.located;
            at = At::Text;
            break;
        }
        case At::Text:
            for (;;) {
                SES_msg_Show(kLengthText);
                ShowLengthPrecision();
                event = Wait(kMaskPosition, 1, 2, 5);
                if (event == EV_LOCATOR) {
                    Copy(Resolve().point, t);
                    at = At::Compute;
                } else if (event == EV_PICK) {
                    Position(t);
                    at = At::Compute;
                } else if (event == EV_TEXT) {
                    ReadLengthPrecision();
                    continue;
                } else {
                    return;
                }
                break;
            }
            break;
        case At::Compute: {
            float l[5], s[2], e[2];
            if (!Reals5(line, l) || !Ends(line, s, e)) {
                SES_msg_Show(kMessageDegenerate);
                at = At::Start;
                break;
            }
            const float mid[2] = {static_cast<float>((double{s[0]} + e[0]) / 2),
                                  static_cast<float>((double{s[1]} + e[1]) / 2)};
            DimensionDefinition def;
            // The value is the line's parameter span: end parameters 2 and 7 give 5 at scale 1.
            // The last two words are the normal turned a quarter, which points along the line,
            // where option 3 stores the normal itself.
            const float w[7] = {t[0], t[1], Value((double{l[4]} - l[3]) / std::sqrt(kLengthRootOf)), mid[0], mid[1],
                                l[1], -l[0]};
            Copy(w, def.w, 7);
            at = Place(style, def, dim) == 0 ? At::Modify : At::Text;
            break;
        }
        case At::Modify:
            MS_scan_SetClasses(2, 1, 5, 0, 0, 0, 0, 0, 0);
            event = kLengthModify;
            ANN_dim_ModifyStep(1, dim, event);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // A plain line begins the next dimension at its text step. The present one stays
                // pending until Place commits it before the next build.
                if (p.isPlainLine()) {
                    line = p.located;
                    at = At::Text;
                } else if (p.isPoint() || p.isDimension()) {
                    MoveText(1, dim, p.point);
                } else {
                    at = At::Start;
                }
            } else if (event < EV_FKEY) {
                // Reached for codes below EV_FKEY other than 0 and EV_LOCATOR, so this branch
                // depends on the numeric order of the event codes.
                at = At::Hidden;
            } else if (event == EV_FKEY) {
                at = At::Start;
            } else {
                return;
            }
            break;
        case At::Hidden: {
            SES_msg_Show(kLengthHidden);
            event = Wait(kMaskHidden, 2);
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                // A line whose second type number is not 0 is ignored before anything is dropped.
                // An element that is no line gives up the hidden dimension and starts the option
                // over.
                if (p.isLine() && p.locatedType[1] != 0) break;
                RollBack();
                if (p.isLine()) {
                    line = p.located;
                    at = At::Text;
                } else {
                    at = At::Start;
                }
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
}

// --- Option 4: the distance between two elements -------------------------------------------------------

void ANN_dim_PlaceDistance(std::int16_t& event) {
    enum class At { First, Checked, Second, Compute, Modify, Hidden };
    auto measurable = [](const Pick& p) {
        const std::int16_t t = p.locatedType[0];
        return t == 1 || t == 2 || t == 3 || t == 15;
    };
    Pick e1, e2;
    ElementHandle dim;
    float t[2] = {};
    At at = At::First;
    for (;;) {
        switch (at) {
        case At::First:
            SES_msg_Show(kDistanceFirst);
            event = Wait(kMaskIndicate, 1, 2, 3, 4);
            if (event != EV_LOCATOR) return;
            e1 = Resolve();
            at = At::Checked;
            break;
        // The check is a step of its own because the first element can come from the first prompt,
        // the modify step or the hidden step.
        case At::Checked:
            at = measurable(e1) ? At::Second : At::First;
            break;
        case At::Second:
            SES_msg_Show(kDistanceSecond);
            event = Wait(kMaskIndicate, 1, 2, 3, 4);
            if (event != EV_LOCATOR) return;
            e2 = Resolve();
            if (measurable(e2)) at = At::Compute;
            break;
        case At::Compute: {
            float l1[5], l2[5], crossing[2];
            float p1[2], p2[2], line[5] = {};
            double value = 0;
            bool done = false;
            const bool lines = e1.isLine() && e2.isLine() && Reals5(e1.located, l1) && Reals5(e2.located, l2);
            Status crossed = 1;
            // The status is what counts here: 0 means that the lines cross, so they have no single
            // distance and an indicated point must say where to measure.
            if (lines) MS_geom_IntersectLines(l1, l2, crossing, crossed);
            if (lines && crossed == 0) {
                SES_msg_Show(kDistanceCrossing);
                SES_msg_Show(kDistanceCrossingText);
                event = Wait(kMaskIndicate, 1);
                if (event != EV_LOCATOR) return;
                Copy(Resolve().point, t);
                // p1 is the foot of the indicated point on the first line, and the perpendicular
                // through both meets the second line at p2. With the lines y = 0 and y = x and the
                // point (3,1), p1 is (3,0), p2 is (3,3) and the value is 3. A status that guards a
                // skipped step starts at 1, so a failure along the way leaves done false.
                MS_geom_ProjectPointOnLine(t, l1, p1);
                float across[5];
                Status st = 0;
                MS_geom_LineFromPoints(p1, t, across, st);
                Status st2 = 1;
                if (st == 0) MS_geom_IntersectLines(across, l2, p2, st2);
                Status st3 = 1;
                if (st2 == 0) MS_geom_LineFromPoints(p1, p2, line, st3);
                if (st3 == 0) {
                    value = double{line[4]} - line[3];
                    done = true;
                }
            } else {
                if (!TextPosition(kDistanceText, kMaskPosition, t, event, 1, 2, 3, 5)) return;
                // Two parallel lines are measured where the text stands.
                const float* pick1 = lines ? t : e1.point;
                float v = 0;
                Status st = 3;
                ANN_services().elementDistance(e1.located, e2.located, pick1, e2.point, v, p1, p2, st);
                Status st2 = 1;
                if (st == 0) MS_geom_LineFromPoints(p1, p2, line, st2);
                if (st2 == 0) {
                    value = v;
                    done = true;
                }
            }
            if (!done) {
                SES_msg_Show(kMessageDegenerate);
                at = At::First;
                break;
            }
            float scale = 1;
            ANN_dim_PlacementScale(scale);
            DimensionDefinition def;
            // Word 9 holds the scale that Value divides by. The line's normal takes words 10 and
            // 11, the last two that the definition has room for.
            const float w[15] = {t[0],  t[1],  Value(value), p1[0],   p1[1],   p2[0],   p2[1],  0,
                                 0,     scale, line[0],      line[1], line[2], line[3], line[4]};
            // The definition holds 12 words: the line's t0 and t1 do not fit,
            // and the aligned builder reads P1 and P2 only.
            Copy(w, def.w, kDefinitionWords);
            at = Place(4, def, dim) == 0 ? At::Modify : At::First;
            break;
        }
        case At::Modify:
            MS_scan_SetClasses(1, 2, 3, 4, 5, 0, 0, 0, 0);
            event = kDistanceModify;
            ANN_dim_ModifyStep(1, dim, event);
            if (event == 0) break;
            if (event == EV_LOCATOR) {
                const Pick p = Resolve();
                if (p.isDimension()) {
                    MoveText(8, dim, p.point);
                } else {
                    e1 = p;
                    at = At::Checked;
                }
            } else if (event == EV_FKEY) {
                at = At::First;
            } else if (event == EV_COMMAND) {
                return;
            } else {
                at = At::Hidden;
            }
            break;
        case At::Hidden:
            SES_msg_Show(kDistanceHidden);
            event = Wait(kMaskHidden, 1, 2, 3, 4);
            if (event == EV_LOCATOR) {
                // The rollback comes before the type check, so an unsuitable element also gives up
                // the hidden dimension and leads to the first prompt.
                RollBack();
                e1 = Resolve();
                at = At::Checked;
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
