// Option 1 of the curve command: a curve through up to 200 points given one
// after the other, with tangents at its ends, closed when it ends where it
// began.
#include <cmath>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/tol.h"

using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgFirst = 1;
constexpr std::int16_t kMsgAccept = 2;
constexpr std::int16_t kMsgNext = 3;
constexpr std::int16_t kMsgTangent = 4;
constexpr std::int16_t kMsgAfterStart = 5;
constexpr std::int16_t kMsgAfterEnd = 6;
constexpr std::int16_t kMsgClose = 7;
constexpr std::int16_t kMsgFull = 10;
constexpr std::int16_t kMsgCannot = 11;
constexpr std::int16_t kMsgAngle = 15;

// The coordinates themselves are in CURVEFIT.points; this holds the rest of what belongs to the
// curve being given. The handles name elements that a rollback takes away, so after a rollback the
// whole struct has to be reset before the loop uses any of them again.
struct PointsState {
    // An undone point is not counted, but its coordinates stay in CURVEFIT.points at index count
    // until another point overwrites them, which is what lets the undo be taken back.
    int count = 0;             // points given (and shown)
    int endCondition = 0;      // fitend: 0, 1, 2, 3 (closed is decided at the build)
    // The index follows endCondition: 1 for the start, 2 for an end tangent alone, 3 for an end
    // tangent given after a start tangent. Entry 0 is not used.
    double slot[4][2] = {};    // 1 the start tangent, endCondition the end tangent
    ElementHandle marker{};    // at the last point
    ElementHandle pointElement{};  // of the last point, when given as a position or typed
    ElementHandle tangentLine[4]{};  // by slot
    // Set when an indicated element gave both a point and a direction. The direction has to wait
    // until the point is stored, because a tangent is attached to the last stored point.
    bool tangentPending = false;
    double pendingTangent[2] = {0, 0};
    bool hidden = false;       // the last point is undone
    ElementHandle hiddenPoint{};
    float placement[5] = {0, 0, 1, 0, 1};
};

double* pointAt(int i) { return CURVEFIT.points + 2 * i; }

// Only an exact repeat counts. A point that is merely very near the last one is stored as a new
// point.
bool samePoint(const double a[2], const double b[2]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy == 0.0;
}

// A zero vector is left as it is, so callers have to test the length afterwards.
void normalise(double d[2]) {
    const double l = std::hypot(d[0], d[1]);
    if (l > 0) {
        d[0] /= l;
        d[1] /= l;
    }
}

// What the loop does next.
enum class Step { prompt, read, store, tangentRequest, tangent, nodata, key, end, build };

}  // namespace

// Runs the dialogue as a state machine: each turn of the loop does one step and sets the next. cls
// holds the class of the latest event and is handed from step to step, so a step that has waited
// can pass its event on to read without a second wait. Leaving always goes through endOption,
// which reports that class to the caller in status. One call can make several curves, since an
// accepted curve leads back to read.
void EDT_curve_ThroughPoints(std::int16_t& status) {
    // Earlier work is committed first, so that the rollbacks below take away only what this option
    // has stored.
    MS_cont_CommitOrRollback(1);
    ShowFormatted(kMenuFinish);
    PointsState s;
    ReadPlacement(s.placement);
    const std::int16_t curveSpec[8] = {etype::conic, csub::throughPoints, 1, 0, 0, 0, 0, 0};
    std::int16_t cls = 0;
    double given[2] = {0, 0};     // the point being added
    bool fromPosition = false;    // it was indicated or typed (a point element is stored)
    double direction[2] = {0, 0};  // the tangent being given
    Step step = Step::prompt;

    // A fresh PointsState starts with the identity placement, so the real one has to be read
    // again, or typed angles on the next curve would not be turned.
    auto clearState = [&] { s = PointsState{}, ReadPlacement(s.placement); };
    // Takes the temporary elements off the screen before they are rolled back. With no point
    // counted or hidden this is skipped and only the status is set.
    auto endOption = [&] {
        if (s.count > 0 || s.hidden) {
            std::int16_t drawn = 0;
            DSP_draw_Element(3, 1, ElementHandle{}, drawn);
            MS_cont_CommitOrRollback(0);
        }
        status = cls;
    };
    // Storing the very first marker can fail while count is still 0, and endOption would then skip
    // the rollback; the forced count of 1 makes it happen.
    auto storeFailed = [&] {
        cls = StoreFailure();
        s.count = 1;  // the pending elements roll back
        endOption();
    };

    for (;;) {
        switch (step) {
        case Step::prompt:
            if (s.count == 0) {
                Show(kMsgFirst);
                // An undone first point may still be shown again.
                cls = Wait(s.hidden ? kMaskAll : kMask1_2_3_5_6);
            } else {
                ShowInt(kMsgNext, s.count + 1);
                cls = Wait(kMaskAll);
            }
            ClearPrompts();
            step = Step::read;
            break;
        case Step::read: {
            // Anything but a no-data answer makes the undo final. When the undone point was the
            // first, its hidden marker goes too, and the emptied handle makes the store step
            // create a new one.
            if (cls != EV_NODATA && s.hidden) {
                Remove(s.hiddenPoint);
                if (s.count == 0) Remove(s.marker);
                s.hidden = false;
            }
            if (cls == EV_NODATA) {
                step = Step::nodata;
                break;
            }
            if (cls == EV_FKEY) {
                step = Step::key;
                break;
            }
            if (cls == EV_COMMAND) {
                step = Step::end;
                break;
            }
            float world[2] = {0, 0}, local[2] = {0, 0};
            std::int16_t k = cls, rs = 0, err = 0;
            MS_input_ReadPoint(s.count > 0 ? 1 : 0, k, world, local, rs, err);
            // The default for every path that sets no other step: a failed read or an unsuitable
            // element simply prompts again.
            step = Step::prompt;
            if (err != 0) break;
            if (rs == 0) {
                given[0] = world[0];
                given[1] = world[1];
                // Only an indicated or typed position gets a point element of its own; a point
                // that came with a locator event does not.
                fromPosition = cls != EV_LOCATOR;
                step = Step::store;
            } else if (rs == 1) {
                const Located l = Locate();
                if (l.type <= 0 || l.type >= etype::note) break;
                double end[2], into[2];
                if (!NearerEnd(l.h, l.at, end, into)) break;
                if (s.count > 0 && l.type == etype::line) {
                    // A line gives its direction as the tangent at the last point.
                    LineDirection(l.h, direction);
                    step = Step::tangent;
                    break;
                }
                given[0] = end[0];
                given[1] = end[1];
                fromPosition = false;
                // The curve goes on from the element's end: it leaves a
                // first point away from the element and arrives at a later
                // one along it.
                const double sense = s.count == 0 ? -1.0 : 1.0;
                // Example: an element from (0,0) to (10,0) indicated near (10,0) gives into =
                // (-1,0). As the first point the curve starts with (1,0), running on from the
                // element; as a later point it arrives with (-1,0), running back along it.
                s.pendingTangent[0] = sense * into[0];
                s.pendingTangent[1] = sense * into[1];
                s.tangentPending = true;
                step = Step::store;
            } else if (rs == 3) {
                // The typed angle is in degrees and is turned by the placement's rotation, so it
                // is measured in the view's own axes.
                AngleDirection(local[0], s.placement, direction);
                ShowReal(kMsgAngle, local[0]);
                step = Step::tangent;
            } else if (rs == EV_NODATA) {
                step = Step::nodata;
            } else if (rs == EV_FKEY) {
                step = Step::key;
            } else if (rs == EV_COMMAND) {
                // The command selection was found while reading the point, so cls still holds the
                // earlier class and must be changed before endOption reports it.
                cls = EV_COMMAND;
                step = Step::end;
            }
            break;
        }
        case Step::store: {
            if (s.count == 0) {
                if (s.marker.number == 0 && StoreMarker(given, s.marker) != 0) {
                    storeFailed();
                    return;
                }
            } else if (samePoint(given, pointAt(s.count - 1))) {
                // The repeated point is not stored, so a direction waiting for it is dropped;
                // otherwise the next stored point would take it.
                s.tangentPending = false;
                if (s.count == 1 && (s.endCondition & fitend::start) != 0) {
                    // The first point again: the start tangent turns round.
                    s.slot[1][0] = -s.slot[1][0];
                    s.slot[1][1] = -s.slot[1][1];
                    RewriteTangentLine(s.tangentLine[1], pointAt(0), s.slot[1], EDT_curve_MarkerLength());
                    step = Step::prompt;
                } else {
                    step = Step::tangentRequest;
                }
                break;
            }
            pointAt(s.count)[0] = given[0];
            pointAt(s.count)[1] = given[1];
            ++s.count;
            s.pointElement = {};
            if (fromPosition && StorePoint(given, s.pointElement) != 0) {
                storeFailed();
                return;
            }
            // The arrays are full, so the curve is built at once instead of prompting for a point
            // that would be written past the last place.
            if (s.count == kCurveMaxPoints) {
                Show(kMsgFull);
                step = Step::build;
                break;
            }
            // One marker serves the whole curve and travels to each new last point.
            MovePoint(s.marker, given);
            if (s.tangentPending) {
                s.tangentPending = false;
                direction[0] = s.pendingTangent[0];
                direction[1] = s.pendingTangent[1];
                step = Step::tangent;
            } else {
                step = Step::prompt;
            }
            break;
        }
        case Step::tangentRequest: {
            Show(kMsgTangent);
            cls = Wait(kMaskAll);
            ClearPrompts();
            if (cls == EV_NODATA) {
                step = Step::prompt;
                break;
            }
            if (cls == EV_FKEY) {
                step = Step::key;
                break;
            }
            if (cls == EV_COMMAND) {
                step = Step::end;
                break;
            }
            float world[2] = {0, 0}, local[2] = {0, 0};
            std::int16_t k = cls, rs = 0, err = 0;
            MS_input_ReadPoint(1, k, world, local, rs, err);
            // The step is left unchanged here and on the other refusals below, so the tangent is
            // asked for again.
            if (err != 0) break;
            const double* last = pointAt(s.count - 1);
            if (rs == 1) {
                const Located l = Locate();
                double end[2], into[2];
                if (l.type <= 0 || l.type >= etype::note || !NearerEnd(l.h, l.at, end, into)) break;
                direction[0] = into[0];
                direction[1] = into[1];
            } else if (rs == 3) {
                AngleDirection(local[0], s.placement, direction);
                ShowReal(kMsgAngle, local[0]);
            } else if (rs == 0) {
                direction[0] = world[0] - last[0];
                direction[1] = world[1] - last[1];
                // A position on the last point gives no usable direction. The length does not
                // matter beyond that, since the tangent step normalises it.
                if (!(std::hypot(direction[0], direction[1]) > DistanceTolerance)) break;
            } else {
                break;
            }
            step = Step::tangent;
            break;
        }
        case Step::tangent: {
            normalise(direction);
            // Written as a negated comparison so that a not-a-number length is refused along with
            // zero.
            if (!(std::hypot(direction[0], direction[1]) > 0)) {
                step = Step::prompt;
                break;
            }
            // With one point the tangent is the start tangent. Later it is an end tangent:
            // endCondition 0 gives slot 2 and 1 gives slot 3, while 2 or 3 would give 4 or 5,
            // beyond the array.
            const int slot = s.count == 1 ? 1 : s.endCondition + 2;
            if (slot > 3) {
                // An end tangent is given already.
                step = Step::prompt;
                break;
            }
            const double* last = pointAt(s.count - 1);
            // A start tangent can be given again while there is one point, so the line of the
            // earlier one is removed first; an empty handle is ignored.
            Remove(s.tangentLine[slot]);
            if (StoreTangentLine(last, direction, EDT_curve_MarkerLength(), false, s.tangentLine[slot]) != 0) {
                storeFailed();
                return;
            }
            s.slot[slot][0] = direction[0];
            s.slot[slot][1] = direction[1];
            // Adding 2 keeps the start tangent's bit: 0 becomes 2 (end only) and 1 becomes 3
            // (both).
            s.endCondition = s.count == 1 ? fitend::start : s.endCondition + 2;
            // Wait for what follows the tangent: the next point (after the
            // start tangent), or the end; the tangent line itself turns it round.
            for (;;) {
                const bool start = s.count == 1;
                Show(start ? kMsgAfterStart : kMsgAfterEnd);
                cls = Wait(start ? kMaskAll : kMask1_4_5_6);
                ClearPrompts();
                if (cls == EV_LOCATOR) {
                    const Located l = Locate();
                    // Indicating the tangent line reverses the stored direction and redraws the
                    // line, then waits again; this can be repeated any number of times.
                    if (l.h == s.tangentLine[slot]) {
                        s.slot[slot][0] = -s.slot[slot][0];
                        s.slot[slot][1] = -s.slot[slot][1];
                        RewriteTangentLine(s.tangentLine[slot], last, s.slot[slot], EDT_curve_MarkerLength());
                        continue;
                    }
                    // After an end tangent no further point is taken: other input is ignored until
                    // it is taken back, the curve is finished or the option ends. The end tangent
                    // therefore stays at the last point.
                    if (!start) continue;
                    if (l.type == etype::line) continue;
                    // The same locator event is handed to read, which takes it as the second
                    // point.
                    step = Step::read;
                    break;
                }
                if (cls == EV_NODATA) {
                    // Takes the tangent back: the start alone returns to 0, while an end tangent
                    // gives 2 to 0 or 3 to 1, so a start tangent given earlier survives.
                    s.endCondition = start ? fitend::free : s.endCondition - 2;
                    Remove(s.tangentLine[slot]);
                    step = Step::prompt;
                    break;
                }
                if (cls == EV_FKEY) {
                    step = Step::key;
                    break;
                }
                if (cls == EV_COMMAND) {
                    step = Step::end;
                    break;
                }
                if (!start) continue;
                step = Step::read;
                break;
            }
            break;
        }
        case Step::nodata: {
            if (s.count == 0 && !s.hidden) {
                step = Step::prompt;
                break;
            }
            // Undo and its reversal alternate: with three points, the first no-data answer leaves
            // two and the next brings back the third. Elements are only hidden, not deleted, so
            // that they can be shown again.
            if (!s.hidden) {
                // Undo the last point.
                --s.count;
                s.hiddenPoint = s.pointElement;
                s.pointElement = {};
                if (s.hiddenPoint.number) DSP_draw_ShowHide(2, s.hiddenPoint);
                if (s.count == 0) DSP_draw_ShowHide(2, s.marker);
                s.hidden = true;
            } else {
                ++s.count;
                s.pointElement = s.hiddenPoint;
                s.hiddenPoint = {};
                if (s.pointElement.number) DSP_draw_ShowHide(1, s.pointElement);
                if (s.count == 1) DSP_draw_ShowHide(1, s.marker);
                s.hidden = false;
            }
            // The marker follows the point that is now last; at count 0 there is none, and the
            // marker was hidden above.
            if (s.count > 0) MovePoint(s.marker, pointAt(s.count - 1));
            step = Step::prompt;
            break;
        }
        case Step::key: {
            std::int16_t group = 0, number = 0;
            LastKey(group, number);
            // A key from any other menu ends the option and leaves that key for the caller to act
            // on.
            if (group != kMenuFinish) {
                step = Step::end;
                break;
            }
            if (s.count < 2) {
                Show(kMsgCannot);
                step = Step::prompt;
                break;
            }
            step = Step::build;
            break;
        }
        case Step::end:
            endOption();
            return;
        case Step::build: {
            if (s.hidden) {
                Remove(s.hiddenPoint);
                s.hidden = false;
            }
            const int n = s.count;
            // The array is shared and may still hold the tangents of an earlier curve, so the
            // entries in use are cleared before the given ones are set.
            for (int i = 0; i < 2 * n; ++i) CURVEFIT.tangents[i] = 0.0;
            if (s.endCondition == fitend::start || s.endCondition == fitend::both) {
                CURVEFIT.tangents[0] = s.slot[1][0];
                CURVEFIT.tangents[1] = s.slot[1][1];
            }
            // endCondition doubles as the slot index here. With 5 points and endCondition 3, slot
            // 1 goes to entries 0 and 1, and slot 3 to entries 8 and 9.
            if (s.endCondition >= fitend::end) {
                CURVEFIT.tangents[2 * n - 2] = s.slot[s.endCondition][0];
                CURVEFIT.tangents[2 * n - 1] = s.slot[s.endCondition][1];
            }
            int endCondition = s.endCondition;
            const double* first = pointAt(0);
            const double* last = pointAt(n - 1);
            const double dx = last[0] - first[0], dy = last[1] - first[1];
            // Closing is offered only when no tangent was given and the ends meet within
            // tolerance. No-data closes the curve, the finish key builds it open, and anything
            // else ends the option.
            if (endCondition == fitend::free && dx * dx + dy * dy < SquaredDistanceTolerance) {
                Show(kMsgClose);
                cls = Wait(kMask4_5_6);
                ClearPrompts();
                if (cls == EV_NODATA) {
                    endCondition = fitend::closed;
                    // A closed curve ends exactly where it began.
                    pointAt(n - 1)[0] = first[0];
                    pointAt(n - 1)[1] = first[1];
                } else {
                    std::int16_t group = 0, number = 0;
                    LastKey(group, number);
                    if (cls != EV_FKEY || group != kMenuFinish) {
                        step = Step::end;
                        break;
                    }
                }
            }
            std::int16_t drawn = 0;
            // The points, marker and tangent lines have done their work and are rolled back before
            // the curve is stored, so that only the curve is pending when it is accepted. The
            // coordinates are in CURVEFIT and are not affected.
            DSP_draw_Element(3, 1, ElementHandle{}, drawn);
            MS_cont_CommitOrRollback(0);
            Status err = 0;
            EDT_curve_SolveTangents(2, n, endCondition, CURVEFIT.points, CURVEFIT.work[0], CURVEFIT.work[1],
                                    CURVEFIT.work[2], CURVEFIT.tangents, CURVEFIT.lengths, err);
            if (err != 0) {
                Show(kMsgCannot);
                // The rollback has already removed the elements the handles name, so the next
                // attempt starts from an empty state.
                clearState();
                step = Step::prompt;
                break;
            }
            ElementHandle curve{};
            EDT_curve_StoreConstruction(curveSpec, n, CURVEFIT.points, CURVEFIT.tangents, CURVEFIT.lengths, curve,
                                        err);
            if (err != 0) {
                clearState();
                storeFailed();
                return;
            }
            Draw(curve);
            bool hidden = false;
            // Each no-data answer hides or shows the curve again; the first other event settles
            // it. A curve left visible is committed and a hidden one is rolled back.
            for (;;) {
                Show(kMsgAccept);
                cls = Wait(kMaskAll);
                ClearPrompts();
                if (cls != EV_NODATA) break;
                DSP_draw_ShowHide(hidden ? 1 : 2, curve);
                hidden = !hidden;
            }
            MS_cont_CommitOrRollback(hidden ? 0 : 1);
            clearState();
            // The event that settled the curve has not been used yet, so read takes it, for
            // instance as the first point of the next curve.
            step = Step::read;
            break;
        }
        }
    }
}
