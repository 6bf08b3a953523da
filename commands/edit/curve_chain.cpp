// Option 4 of the curve command: a point chain, a curve of straight spans
// through up to 200 points, growing as the points come; a small circle
// marks its end.
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/view.h"

namespace pl = ms::payload;
using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgFirst = 1;
constexpr std::int16_t kMsgAccept = 2;
constexpr std::int16_t kMsgFull = 10;
constexpr std::int16_t kMsgCannot = 11;
constexpr std::int16_t kMsgAngle = 15;
constexpr std::int16_t kMsgNext = 50;
constexpr std::int16_t kMsgAlong = 51;
constexpr std::int16_t kMsgSide = 52;
constexpr std::int16_t kMsgNoCrossing = 53;
constexpr std::int16_t kMsgDistance = 54;

// The end marker's radius in units of the window's scale, and without a
// window in drawing units.
constexpr double kMarkerRadiusFraction = 4.0;
// The fallback is still multiplied by the drawing scale: with DrawingScale 2 the radius becomes 8.
constexpr double kMarkerRadiusFallback = 4.0;

// State of the chain being built. The points themselves live in the chain element's payload; kept
// here are the number shown, the last one and the handles. After a finished chain only placement
// is carried over.
struct ChainState {
    int count = 0;                // points shown
    // End of the chain as shown and start of the next span; read back from the payload after a
    // point is hidden or restored.
    double last[2] = {0, 0};
    ElementHandle chain{};
    ElementHandle marker{};
    double r = 1.0;
    // True while the last point is taken back by no data. It is then still stored, just behind the
    // shown ones. With count 0 it is the first point that is hidden, and only the marker stands
    // for it.
    bool hidden = false;
    // Must have unit length for the distance step, which multiplies it by the length wanted.
    double direction[2] = {1, 0};
    // Last typed distance, before scaling by placement[4]. It starts at 0, so no data before any
    // typed value is refused and the prompt comes again.
    double distance = 0.0;
    float placement[5] = {0, 0, 1, 0, 1};
};

// Scale starts at 0, so if the call leaves it alone r is 0 and the fallback is taken, as it is for
// a non-finite product. With DrawingScale 1 and a window scale of 0.5 the radius is 2.
double markerRadius() {
    double w = 0, h = 0, scale = 0, centre[2] = {};
    MS_view_GetWindowScale(w, h, scale, centre);
    const double unit = DrawingScale > 0.0f ? DrawingScale : 1.0;
    const double r = unit * scale * kMarkerRadiusFraction;
    return std::isfinite(r) && r > 0.0 ? r : unit * kMarkerRadiusFallback;
}

// The payload is centre, radius, start angle and end angle. moveMarker relies on centre and radius
// being the first three values.
Status storeMarker(ChainState& c) {
    const float circle[5] = {static_cast<float>(c.last[0]), static_cast<float>(c.last[1]), static_cast<float>(c.r), 0.0f,
                             static_cast<float>(2 * std::numbers::pi)};
    const Status st = StoreTemporary(etype::circle, 0, 0, 5, circle, true, c.marker);
    if (st == 0) Draw(c.marker);
    return st;
}

// Overwrites the first three words and leaves the angles. The erase comes before the write, while
// the payload still describes the circle on the screen.
void moveMarker(ChainState& c, const double p[2]) {
    const float centre[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(c.r)};
    Erase(c.marker);
    pl::write(c.marker, pl::info(c.marker).len, 0, 3, centre);
    Draw(c.marker);
}

// The span count in the chain's header.
void writeSpans(const ChainState& c, int spans) {
    // The count is a float in word 2 of the payload. Lowering it takes the tail point out of the
    // curve without deleting its coordinates, which is what makes taking back reversible.
    const float n = static_cast<float>(spans);
    pl::write(c.chain, pl::info(c.chain).len, 2, 1, &n);
}

// Point i (0-based) of the chain.
void chainPoint(const ChainState& c, int i, double p[2]) {
    // Four header words come first, then two floats a point: point 0 starts at word 4, point 4 at
    // word 12.
    float v[2] = {0, 0};
    pl::readFinite(c.chain, 4 + 2 * i, 2, v);
    p[0] = v[0];
    p[1] = v[1];
}

// The hidden last point goes for good: with one point left the chain goes.
void dropHidden(ChainState& c) {
    if (!c.hidden) return;
    c.hidden = false;
    // The count was lowered when the point was hidden, so the hidden point has index count. One
    // shown point makes no span; addPoint stores a new element for the next one.
    if (c.count <= 1) {
        Remove(c.chain);
        return;
    }
    // Cuts the two words of the hidden point: with 4 points shown and a fifth hidden, words 12 and
    // 13.
    MS_elem_DeleteData(c.chain, 2, 2 * c.count + 4);
}

// Adds p: 0 added, 1 ignored, 2 a store failure.
int addPoint(ChainState& c, const double p[2]) {
    const double dx = p[0] - c.last[0], dy = p[1] - c.last[1];
    // No tolerance is used: a point exactly on the last one is ignored, a very short span is
    // added.
    if (dx * dx + dy * dy == 0.0) return 1;
    const float xy[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    if (!pl::finite(xy, 2)) return 1;
    // A chain needs a span, so the element is first stored with the second point; until then the
    // first one is held in c.last. The third value is the span count, here 1.
    if (c.count == 1) {
        const float data[8] = {1.0f, 0.0f, 1.0f, 1.0f, static_cast<float>(c.last[0]), static_cast<float>(c.last[1]),
                               xy[0], xy[1]};
        std::uint32_t raw[8];
        // The store calls take 32-bit words; memcpy keeps the float bits, where a cast would turn
        // the values into integers.
        std::memcpy(raw, data, sizeof raw);
        std::int16_t spec[8] = {etype::conic, csub::pointChain, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElement(spec, 8, raw, serial, c.chain, st);
        if (st != 0) {
            c.chain = {};
            return 2;
        }
    } else {
        Erase(c.chain);
        std::uint32_t raw[2];
        std::memcpy(raw, xy, sizeof raw);
        Status st = 0;
        // The pair goes to the end of the payload: with 2 points stored, to word 8. This holds
        // only when dropHidden has already cut a hidden point.
        MS_elem_InsertDataWords(c.chain, 2, 2 * c.count + 4, raw, st);
        if (st != 0) return 2;
        // The count is not raised yet, so it equals the new number of spans: 2 points and this one
        // make 2 spans.
        writeSpans(c, c.count);
    }
    Draw(c.chain);
    moveMarker(c, p);
    c.last[0] = p[0];
    c.last[1] = p[1];
    ++c.count;
    return 0;
}

enum class Step { first, next, add, along, nodata, key, end };

}  // namespace

// Runs as a state machine: a step waits for an event or uses one, sets the next step and leaves
// the switch. Leaving without a new step asks the same question again. cls holds the latest event
// class and becomes status on return.
void EDT_curve_PointChain(std::int16_t& status) {
    // Pending work is committed first, so that a later rollback undoes only what this option has
    // stored.
    MS_cont_CommitOrRollback(1);
    ChainState c;
    ReadPlacement(c.placement);
    c.r = markerRadius();
    ShowFormatted(kMenuFinish);
    std::int16_t cls = 0;
    double given[2] = {0, 0};
    Step step = Step::first;
    bool haveEvent = false;

    // Discards a chain that is still unfinished; finished ones were committed in the key step and
    // the state was reset after them.
    auto endOption = [&] {
        if (c.count > 0 || c.hidden) {
            std::int16_t drawn = 0;
            DSP_draw_Element(3, 1, ElementHandle{}, drawn);
            MS_cont_CommitOrRollback(0);
        }
        status = cls;
    };
    auto storeFailed = [&] {
        cls = StoreFailure();
        // The very first marker can fail while count is still 0; setting 1 makes endOption roll
        // back in that case too.
        c.count = 1;
        endOption();
    };

    for (;;) {
        switch (step) {
        case Step::first: {
            // After a finished chain, the event that ended the accept prompt is already in cls and
            // is used here, so the same input can start the next chain.
            if (!haveEvent) {
                Show(kMsgFirst);
                cls = Wait(kMask1_2_3_5_6);
                ClearPrompts();
            }
            haveEvent = false;
            if (c.hidden) {
                Remove(c.marker);
                c.hidden = false;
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
            MS_input_ReadPoint(0, k, world, local, rs, err);
            if (err != 0) break;
            if (rs == 1) {
                const Located l = Locate();
                double end[2], into[2];
                // A located element gives its end nearer to the pick; when it has none to give,
                // the prompt comes again.
                if (l.type <= 0 || l.type > etype::note || !NearerEnd(l.h, l.at, end, into)) break;
                world[0] = static_cast<float>(end[0]);
                world[1] = static_cast<float>(end[1]);
            } else if (rs == EV_FKEY) {
                step = Step::key;
                break;
            } else if (rs == EV_COMMAND) {
                cls = EV_COMMAND;
                step = Step::end;
                break;
            } else if (rs != 0) {
                break;
            }
            c.last[0] = world[0];
            c.last[1] = world[1];
            if (storeMarker(c) != 0) {
                storeFailed();
                return;
            }
            c.count = 1;
            step = Step::next;
            break;
        }
        case Step::next: {
            ShowInt(kMsgNext, c.count + 1);
            cls = Wait(kMaskAll);
            ClearPrompts();
            // Done before the event is used, so that the add, along and key steps work on a chain
            // without a hidden tail.
            if (cls != EV_NODATA) dropHidden(c);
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
            MS_input_ReadPoint(1, k, world, local, rs, err);
            if (err != 0) break;
            if (rs == 0) {
                given[0] = world[0];
                given[1] = world[1];
                step = Step::add;
            } else if (rs == 1) {
                const Located l = Locate();
                if (l.type <= 0 || l.type > etype::note) break;
                if (l.type == etype::line) {
                    // A line lends its direction instead of an end: the next point then lies along
                    // it from the last point, at a crossing or at a distance.
                    if (LineDirection(l.h, c.direction)) step = Step::along;
                    break;
                }
                double into[2];
                if (!NearerEnd(l.h, l.at, given, into)) break;
                step = Step::add;
            } else if (rs == 3) {
                // A typed angle is taken in model axes.
                AngleDirection(local[0], nullptr, c.direction);
                ShowReal(kMsgAngle, local[0]);
                step = Step::along;
            }
            break;
        }
        case Step::add: {
            const int r = addPoint(c, given);
            if (r == 2) {
                storeFailed();
                return;
            }
            step = Step::next;
            if (r == 0 && c.count == kCurveMaxPoints) {
                Show(kMsgFull);
                // The full chain is finished as by the finish key.
                step = Step::key;
            }
            break;
        }
        case Step::along: {
            Show(kMsgAlong);
            cls = Wait(kMask1_3_4_5_6);
            ClearPrompts();
            if (cls == EV_FKEY) {
                step = Step::key;
                break;
            }
            if (cls == EV_COMMAND) {
                step = Step::end;
                break;
            }
            if (cls == EV_LOCATOR) {
                const Located l = Locate();
                if (l.type <= 0 || l.type >= etype::note) break;
                ElementHandle line{};
                // The intersection takes elements, so the direction is stored as a temporary line
                // through the last point and a point one direction vector further on.
                const double far[2] = {c.last[0] + c.direction[0], c.last[1] + c.direction[1]};
                float lv[5];
                const float a[2] = {static_cast<float>(c.last[0]), static_cast<float>(c.last[1])};
                const float b[2] = {static_cast<float>(far[0]), static_cast<float>(far[1])};
                Status err = 0;
                MS_geom_LineFromPoints(a, b, lv, err);
                if (err != 0 || StoreTemporary(etype::line, 0, 0, 5, lv, false, line) != 0) {
                    Show(kMsgNoCrossing);
                    break;
                }
                float x[2] = {0, 0};
                Status st = 0;
                MS_geom_IntersectElements(line, l.h, l.at, l.at, x, st);
                // Removed before the result is tested, so that a failed crossing does not leave
                // the line behind.
                Remove(line);
                if (st != 0 || !pl::finite(x, 2)) {
                    Show(st == 1 ? kMsgCannot : kMsgNoCrossing);
                    break;
                }
                given[0] = x[0];
                given[1] = x[1];
                step = Step::add;
                break;
            }
            // A typed distance, or no data for the last one.
            if (cls == EV_TEXT) {
                double d = 0;
                if (!ReadReal(d)) break;
                c.distance = d;
            }
            // A typed 2.5 with placement[4] = 2 becomes 5 in the model. Zero, negative and
            // non-finite lengths ask again.
            const double model = c.distance * c.placement[4];
            if (!(model > 0.0) || !std::isfinite(model)) break;
            ShowReal(kMsgDistance, c.distance);
            Show(kMsgSide);
            cls = Wait(kMask2_4_5_6);
            ClearPrompts();
            // Back to the along prompt, with direction and distance kept.
            if (cls == EV_NODATA) break;
            if (cls == EV_FKEY) {
                step = Step::key;
                break;
            }
            if (cls == EV_COMMAND) {
                step = Step::end;
                break;
            }
            float at[2] = {INPEVT.x, INPEVT.y};
            MS_grid_SnapLocatorPoint(at);
            double sense = 1.0;
            // The sign of the dot product tells the side. From (0,0) along (1,0) with length 5, a
            // locator at (-3,2) gives -3, so the point is (-5,0). A locator square to the
            // direction counts as behind.
            if (c.direction[0] * (at[0] - c.last[0]) + c.direction[1] * (at[1] - c.last[1]) <= 0.0) sense = -1.0;
            given[0] = c.last[0] + sense * model * c.direction[0];
            given[1] = c.last[1] + sense * model * c.direction[1];
            step = Step::add;
            break;
        }
        case Step::nodata: {
            if (!c.hidden) {
                if (c.count == 1) {
                    DSP_draw_ShowHide(2, c.marker);
                    c.count = 0;
                    c.hidden = true;
                    step = Step::first;
                    break;
                }
                --c.count;
                // One point has no span to draw, so the whole element is hidden and its header
                // stays at 1, ready to be shown again.
                if (c.count == 1) {
                    DSP_draw_ShowHide(2, c.chain);
                } else {
                    Erase(c.chain);
                    writeSpans(c, c.count - 1);
                    Draw(c.chain);
                }
                c.hidden = true;
            } else {
                // A second no data in a row: the coordinates are still stored, so raising the
                // counts brings the point back. Repeated no data therefore toggles one point and
                // does not walk further back.
                ++c.count;
                if (c.count == 2) {
                    DSP_draw_ShowHide(1, c.chain);
                } else {
                    Erase(c.chain);
                    writeSpans(c, c.count - 1);
                    Draw(c.chain);
                }
                c.hidden = false;
            }
            chainPoint(c, c.count - 1, c.last);
            moveMarker(c, c.last);
            step = Step::next;
            break;
        }
        case Step::key: {
            std::int16_t group = 0, number = 0;
            LastKey(group, number);
            // A full chain arrives here without a key press, so the last key is not consulted for
            // it.
            const bool full = c.count == kCurveMaxPoints;
            // Another key group ends the option, and endOption rolls the unfinished chain back.
            if (!full && group != kMenuFinish) {
                step = Step::end;
                break;
            }
            if (!full && c.count == 1) {
                Show(kMsgCannot);
                step = Step::next;
                break;
            }
            if (c.count == 0) {
                step = Step::end;
                break;
            }
            dropHidden(c);
            // Taken out before the commit below, so that the marker is not kept with the chain.
            Remove(c.marker);
            // Concerns the whole chain, not its last point as c.hidden does. Its value when
            // another event arrives decides: shown is committed, hidden is rolled back.
            bool hidden = false;
            for (;;) {
                Show(kMsgAccept);
                cls = Wait(kMaskAll);
                ClearPrompts();
                if (cls != EV_NODATA) break;
                DSP_draw_ShowHide(hidden ? 1 : 2, c.chain);
                hidden = !hidden;
            }
            MS_cont_CommitOrRollback(hidden ? 0 : 1);
            const float placement[5] = {c.placement[0], c.placement[1], c.placement[2], c.placement[3], c.placement[4]};
            // With count and handles cleared, endOption finds nothing to undo. The radius is taken
            // anew because the window scale may have changed.
            c = ChainState{};
            std::memcpy(c.placement, placement, sizeof placement);
            c.r = markerRadius();
            haveEvent = true;
            step = Step::first;
            break;
        }
        case Step::end:
            endOption();
            return;
        }
    }
}
