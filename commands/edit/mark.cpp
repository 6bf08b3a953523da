// The marker options of command 12 (commands/edit/mark.h). Lengths and radii
// are typed in drawing units and stored in model units: stored = typed x the
// placement scale of the current container, shown = stored / scale.
#include "commands/edit/mark.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "commands/edit/comp.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw.h"
#include "display/ext.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/mat.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;
using namespace edtcomp;

namespace {

// Field messages of the marker options.
constexpr std::int16_t kMsgPoint = 27, kMsgPointAgain = 48, kMsgDirection = 28, kMsgSide = 30;
constexpr std::int16_t kMsgLength = 31, kMsgLengthShown = 32, kMsgPickLength = 34;
constexpr std::int16_t kMsgFirstCorner = 35, kMsgNextCorner = 41, kMsgWidth = 36, kMsgHeight = 37;
constexpr std::int16_t kMsgHeightShown = 38, kMsgPickRectangle = 40, kMsgPickDirection = 43;
constexpr std::int16_t kMsgPickCircle = 45, kMsgRadius = 46;
constexpr std::int16_t kMsgLengthMarkers = 90, kMsgRectangles = 91, kMsgDirectionMarkers = 92, kMsgCircles = 93;

// The side test of option 3 refuses nothing beyond the sign.
constexpr double kSideValue = 0.0;

// The marker the running option stored last: the only one no data takes back.
ElementHandle g_built{};

// The marker options' menus: attribute (row 1), display, leave.
void ShowMarkerMenus() {
    SES_msg_ShowOnLine(kMenuAttribute, 1);
    SES_msg_ShowOnLine(kMenuDisplay, 0);
    SES_msg_ShowOnLine(kMenuLeave, 0);
}

// The start the length, rectangle and circle options share: row 2 of the
// display menu, attribute 0, a new marker, the option's message and menus.
void StartMarkerOption(std::int16_t message, std::int16_t boxPick) {
    CompState& c = COMPSTATE;
    c.displayRow = 2;
    c.attribute = 0;
    // The same slot receives c.attribute when a picked marker's attributes are taken over, so the
    // element record and the attribute both start at 0.
    c.spec[3] = 0;
    // Mode 1 asks for the point of a new marker, mode 2 for an existing marker to change. The
    // options read it at the top of each pass, so setting it takes effect on the next one.
    c.mode = 1;
    c.boxPick = boxPick;
    // A handle left from another option would let a no data event at the point prompt delete that
    // option's marker.
    g_built = ElementHandle{};
    Show(message);
    ShowMarkerMenus();
}

// A marker of the option's kind picked for change: the kind, a writable
// model (or the work model), a payload that holds the kind's layout with
// finite values. Message 85 for a marker that is damaged.
bool PickedForChange(std::int16_t subtype, int reals, bool workOnly, const Located& l, float* v) {
    // An element of another type or subtype is refused without a message. The invalid message is
    // kept for a marker of the right kind whose values cannot be read. v must have room for the
    // given number of reals.
    if (l.h.number == 0 || l.type != etype::composite || l.subtype != subtype) return false;
    // With workOnly the test is that the marker lies in the work model's row, and write protection
    // is not asked about. Otherwise any model that is not write protected will do.
    if (workOnly ? l.h.model != MS_model_GetWorkRow() : MS_model_IsWriteProtected(l.h.model) != 0) return false;
    if (!pl::readFinite(l.h, 0, reals, v)) {
        Show(kMsgInvalid);
        return false;
    }
    return true;
}

// Takes the picked marker's attributes into the element record the option
// builds (the chosen attribute kept), writes them back and marks it.
void TakeAttributes(const ElementHandle& h, bool rewrite) {
    CompState& c = COMPSTATE;
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    // The marker's own value in this slot gives way to the option's attribute before the record is
    // copied, so the element record and the rewritten marker agree.
    rec[3] = c.attribute;
    std::copy(rec, rec + 10, c.spec);
    // The picture is erased before the attributes change, while the marker can still be drawn the
    // way it stands on the display. It stays off the display until WriteMarker or DropChange draws
    // it again.
    Erase(h);
    if (rewrite) MS_attr_SetElementAttributes(h, rec);
    MS_memb_FlagMembers(2, h);
}

// The end of a change or build: the changed marker is unmarked without a
// redraw, erased, rewritten and drawn (message 98); a new one is stored.
// Status of the store (0 done); the new element in h.
Status WriteMarker(std::int16_t subtype, int n, const float* reals, bool changing, ElementHandle& h) {
    CompState& c = COMPSTATE;
    // The values have been narrowed to float by the callers, so a large one may have become
    // infinite. The test comes before any erase or write: a refused change leaves the stored
    // marker as it was and c.picked still set, for DropChange to restore.
    if (!pl::finite(reals, n)) return 1;
    if (changing) {
        // Order matters here: the mark is removed and the old picture erased while the old values
        // are still stored, then the new values are written and drawn. Writing first would make
        // the erase work from the new shape and leave the old one on the display.
        MS_memb_FlagMembers(4, c.picked);
        Erase(c.picked);
        MS_elem_WriteData(c.picked, n, 0, reals);
        Show(kMsgChanged);
        // The handle is copied out before c.picked is cleared. With g_built cleared too, a no data
        // event at the next point prompt finds nothing to take back and switches to picking.
        h = c.picked;
        Draw(h);
        c.picked = ElementHandle{};
        g_built = ElementHandle{};
        return 0;
    }
    // Markers of subtype 3 are stored with attribute 0 whatever the attribute menu holds; the
    // other kinds take the chosen attribute.
    const std::int16_t attribute = subtype == 3 ? 0 : c.attribute;
    const Status st = StoreComposite(subtype, attribute, n, reals, h);
    if (st != 0) return st;
    Draw(h);
    // Both handles naming the same marker is the sign that it was just stored and can be taken
    // back. The point prompt and DropChange compare them, so they must be set together.
    c.picked = g_built = h;
    MS_cont_CommitOrRollback(1);
    return 0;
}

// A refused change or value: the changed marker is unmarked and forgotten.
void DropChange() {
    CompState& c = COMPSTATE;
    // A marker just stored by this option was never flagged or erased, so it needs no restoring. A
    // marker picked for change was flagged, and usually erased, so it is unflagged and drawn again
    // with the values in the store.
    if (c.picked.number != 0 && c.picked.number != g_built.number) {
        MS_memb_FlagMembers(4, c.picked);
        Draw(c.picked);
    }
    // g_built is left alone on purpose of the comparison: once c.picked is empty the two differ,
    // so the next no data event at the point prompt goes over to picking instead of deleting the
    // last marker.
    c.picked = ElementHandle{};
}

// The box of element h with the margins of a rectangle around it.
bool ElementBox(const Located& l, double lo[2], double hi[2]) {
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(l.h.model);
    w.visibility = 2;
    float m[16];
    MS_mat_SetIdentity(m);
    ExtentBox b;
    DSP_ext_AddElement(w, m, l.h, b);
    // The comparisons are negated so that a NaN bound is refused as well; a plain xmin > xmax test
    // would let it through.
    if (!(b.xmin <= b.xmax) || !(b.ymin <= b.ymax)) return false;
    double mx = 0, my = 0;
    float v[5];
    // A note takes its side margins from value 4 and its top and bottom margins from value 0.
    // Other elements, and a note whose values cannot be read, use the larger side of the box for
    // both axes: a 10 by 4 box gets 10 times the factor all round. A flat horizontal line
    // therefore still gets a rectangle with some height.
    if (l.type == etype::note && pl::readFinite(l.h, 0, 5, v)) {
        mx = std::fabs(double{v[4]}) * kNoteMarginFactor;
        my = std::fabs(double{v[0]}) * kNoteMarginFactor;
    } else {
        mx = my = std::max(double{b.xmax} - b.xmin, double{b.ymax} - b.ymin) * kBoxMarginFactor;
    }
    lo[0] = b.xmin - mx;
    lo[1] = b.ymin - my;
    hi[0] = b.xmax + mx;
    hi[1] = b.ymax + my;
    return true;
}

// A key: the menu keys; true when the option ends (leave key, option menu).
bool MarkerKey(std::int16_t& event) {
    CompState& c = COMPSTATE;
    // The menu key handling runs with sideFlag at 0. The old value is put back only when the
    // option goes on, because the direction input still needs it to choose between the tangent and
    // the radius of a picked circle. An event of 0 after the handling ends the option too.
    const std::int16_t side = c.sideFlag;
    c.sideFlag = 0;
    if (EDT_comp_MenuKey(event) != 0 || event == 0) return true;
    c.sideFlag = side;
    return false;
}

// The end of a marker option: a picked marker unmarked, the menus taken off.
void EndMarkerOption(bool redraw) {
    CompState& c = COMPSTATE;
    // This must come before g_built is cleared: DropChange compares c.picked with it to tell a
    // marker under change from one just stored.
    DropChange();
    SES_msg_Erase(0);
    // The whole display is drawn again only when the display menu stands at row 1 and the option
    // asks for it; the direction option does not.
    if (redraw && c.displayRow == 1) {
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    }
    c.sideFlag = 0;
    g_built = ElementHandle{};
}

// A store failure: message 86 and a wait for a key or command. True when
// the option ends (a command); a key goes on through the key handling.
bool StoreFailed(std::int16_t& event) {
    Show(kMsgNoRoomHere);
    event = Wait(kMask5_6);
    // For a key the event is left as EV_FKEY and the answer is false, so the caller falls through
    // to its usual key handling. Any other event ends the option.
    return event != EV_FKEY;
}

// A typed value of the current text event (an end flag: none).
bool TypedValue(double& v) { return ReadReal(v); }

}  // namespace

// The handle has number 0 when the running option has stored nothing yet, after the marker was
// taken back, after another was picked for change, and once the option has ended.
ElementHandle EDT_mark_LastBuilt() { return g_built; }

// Asks until it has a point (got 1), a switch to picking (got 0 and mode 2), or a key or command
// (got 0, told by event). corner is filled only when box is 1. again selects the next-corner
// message and is set back to 0 here when the last marker is taken back, so the caller must keep it
// between calls.
void EDT_mark_GetPoint(double point[2], double corner[2], std::int16_t& got, std::int16_t& again,
                       std::int16_t& event, std::int16_t& box) {
    CompState& c = COMPSTATE;
    got = 0;
    box = 0;
    for (;;) {
        SES_msg_ClearLine(2);
        if (c.boxPick == 1) {
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
            Show(again ? kMsgNextCorner : kMsgFirstCorner);
        } else {
            MS_scan_SetClasses(1, 2, 3, 4, 6, 0, 0, 0, 0);
            // The second message is shown while the marker stored last can still be taken back
            // with no data.
            Show(g_built.number != 0 && c.picked.number == g_built.number ? kMsgPointAgain : kMsgPoint);
        }
        std::int16_t cls = Wait(kMaskAll);
        SES_msg_ClearLine(3);
        event = cls;
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            float v[2];
            // A point element gives its own coordinates. It is tested before the box, so in box
            // mode picking a point starts a rectangle by corners rather than enclosing the point.
            if (l.type == etype::point && pl::readFinite(l.h, 0, 2, v)) {
                point[0] = v[0];
                point[1] = v[1];
                got = 1;
                return;
            }
            // In box mode another element gives both corners at once: point becomes the lower left
            // and corner the upper right of its box with margins. Outside box mode such a pick is
            // passed over and the prompt returns.
            if (c.boxPick == 1 && l.h.number != 0) {
                if (ElementBox(l, point, corner)) {
                    got = 1;
                    box = 1;
                    return;
                }
                Show(kMsgInvalid);
            }
            continue;
        }
        if (cls == EV_PICK || cls == EV_TEXT) {
            float world[2] = {0, 0}, local[2] = {0, 0};
            std::int16_t k = cls, rs = 0, err = 0;
            MS_input_ReadPoint(0, k, world, local, rs, err);
            if (err != 0) continue;
            // rs 0 means that world holds a point. A key or command met while reading is handed to
            // the caller as the event, and other results ask again.
            if (rs == 0) {
                point[0] = world[0];
                point[1] = world[1];
                got = 1;
                return;
            }
            if (rs == EV_FKEY || rs == EV_COMMAND) {
                event = rs;
                return;
            }
            continue;
        }
        if (cls == EV_NODATA) {
            // Only the marker this option stored is taken back; after a
            // change there is nothing to take back.
            if (g_built.number == 0 || c.picked.number != g_built.number) {
                DropChange();
                c.mode = 2;
                return;
            }
            // The picture is erased while the element still exists, then the element is deleted
            // and both handles are cleared together. The loop goes on, so the user is asked for a
            // point at once and a second no data event switches to picking.
            ElementHandle gone = g_built;
            Erase(gone);
            Status st = 0;
            MS_elem_DeleteElement(gone, st);
            c.picked = g_built = ElementHandle{};
            again = 0;
            continue;
        }
        return;
    }
}

// Sets placement[2] and placement[3] to a direction for the marker at placement[0], placement[1].
// fromElement is 1 only when a picked element gave it. After a key or command the old direction is
// still there, so the caller must test event before using it.
void EDT_mark_GetDirection(std::uint16_t mask, std::int16_t& event, std::int16_t& fromElement) {
    CompState& c = COMPSTATE;
    fromElement = 0;
    const double p[2] = {c.placement[0], c.placement[1]};
    float placement[5];
    ReadPlacement(placement);
    auto set = [&](double dx, double dy) {
        c.placement[2] = static_cast<float>(dx);
        c.placement[3] = static_cast<float>(dy);
    };
    for (;;) {
        const std::int16_t cls = Wait(mask);
        event = cls;
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            double d[2] = {0, 0};
            bool ok = false;
            float v[5];
            if (l.type == etype::point && pl::readFinite(l.h, 0, 2, v)) {
                // The direction runs from the marker's point towards the picked point element.
                d[0] = v[0] - p[0];
                d[1] = v[1] - p[1];
                ok = true;
            } else if (l.type == etype::line) {
                ok = LineDirection(l.h, d);
            } else if (l.type == etype::conic) {
                // A conic gives its tangent at the place nearest to the marker's point, which
                // serves as both the reference and the starting guess.
                const float ref[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
                float foot[2], tangent[2] = {0, 0}, t = 0;
                std::int16_t span = 0;
                Status st = 1;
                MS_geom_NearestPointOnCurve(ref, l.h, ref, foot, tangent, span, t, st);
                d[0] = tangent[0];
                d[1] = tangent[1];
                ok = st == 0;
            } else if (l.type == etype::circle && pl::readFinite(l.h, 0, 2, v)) {
                // With sideFlag 1 the vector to the centre is turned a quarter turn, which gives
                // the tangent direction instead of the radius. For a marker at (0, 0) and a centre
                // at (3, 4) the unit direction is (-0.8, 0.6); without the flag it is (0.6, 0.8).
                const double ux = v[0] - p[0], uy = v[1] - p[1];
                d[0] = c.sideFlag == 1 ? -uy : ux;
                d[1] = c.sideFlag == 1 ? ux : uy;
                ok = true;
            }
            const double len = std::hypot(d[0], d[1]);
            // This guards the division by len. A picked point lying on the marker's point has no
            // direction, and the negated comparison refuses NaN too. The prompt then waits again.
            if (!ok || !(len > DistanceTolerance) || !std::isfinite(len)) {
                Show(kMsgInvalid);
                continue;
            }
            set(d[0] / len, d[1] / len);
            fromElement = 1;
            return;
        }
        if (cls == EV_TEXT) {
            float angle = 0, degrees = 0;
            std::int16_t parts[3] = {0, 0, 0}, end = 0;
            SES_num_ReadAngle(angle, degrees, parts, end);
            if (end != 0 || !std::isfinite(degrees)) continue;
            double deg = degrees;
            // The angle is brought into one turn's range before it is kept, so 270 becomes -90 in
            // this step. It is stored in radians for reuse and in degrees, minutes and seconds for
            // the next prompt.
            if (deg > 180.0) deg -= 360.0;
            if (deg <= kLeastAngle) deg += 360.0;
            c.angle = static_cast<float>(deg * std::numbers::pi / 180.0);
            SplitDegrees(deg, c.angleDMS);
            double d[2];
            AngleDirection(deg, placement, d);
            set(d[0], d[1]);
            return;
        }
        if (cls == EV_NODATA) {
            double d[2];
            // No data repeats the last typed angle, or 0 at the start of an option. A direction
            // taken from an element does not change c.angle, so it is not what gets repeated here.
            AngleDirection(c.angle * 180.0 / std::numbers::pi, placement, d);
            set(d[0], d[1]);
            return;
        }
        return;
    }
}

// --- Option 3: length markers ---------------------------------------------------------

void EDT_mark_LengthMarkers(std::int16_t& event) {
    // Each marker goes through point, direction, side and length before it is stored. A change
    // enters the same path at the direction, keeping the picked marker's point. Point, direction
    // and length stay in COMPSTATE between the steps, the length in drawing units.
    CompState& c = COMPSTATE;
    c.sideFlag = 1;
    c.angle = 0;
    std::fill(c.angleDMS, c.angleDMS + 3, std::int16_t{0});
    StartMarkerOption(kMsgLengthMarkers, 0);
    std::int16_t again = 0;
    for (;;) {
        event = 0;
        bool have = false, changing = false;
        if (c.mode == 1) {
            double corner[2];
            std::int16_t got = 0, box = 0;
            double p[2];
            EDT_mark_GetPoint(p, corner, got, again, event, box);
            if (got) {
                c.placement[0] = static_cast<float>(p[0]);
                c.placement[1] = static_cast<float>(p[1]);
                have = true;
                Show(kMsgLengthMarkers);
            }
        } else {
            Show(kMsgPickLength);
            event = Wait(kMask1_5_6);
            if (event == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                float v[kMarkerReals];
                if (PickedForChange(4, kMarkerReals, false, l, v)) {
                    c.picked = l.h;
                    g_built = ElementHandle{};
                    TakeAttributes(l.h, true);
                    c.placement[0] = v[0];
                    c.placement[1] = v[1];
                    have = changing = true;
                }
            }
        }
        // The body runs at most once per pass, since have is cleared at its top. The loop form
        // lets a break at any step jump to the key and command handling below.
        while (have) {
            have = false;
            ShowWords(kMsgDirection, 3, c.angleDMS);
            std::int16_t fromElement = 0;
            EDT_mark_GetDirection(kMask1_3_4_5_6, event, fromElement);
            if (event == EV_FKEY || event == EV_COMMAND) break;
            Show(kMsgSide);
            const std::int16_t side = Wait(kMask2_5_6);
            event = side;
            if (side != EV_PICK) {
                if (side == EV_COMMAND) c.sideFlag = 0;
                break;
            }
            float q[2] = {0, 0};
            MS_grid_SnapLocatorPoint(q);
            double d[2] = {c.placement[2], c.placement[3]};
            const double p[2] = {c.placement[0], c.placement[1]};
            // The direction is reversed when the side point lies behind the marker's point along
            // it. With p at (0, 0), d (1, 0) and q at (-2, 5), the products are -2 and 0, so d
            // becomes (-1, 0). A point exactly abreast leaves d as it is.
            if (d[0] * q[0] + d[1] * q[1] < d[0] * p[0] + d[1] * p[1]) d[0] = -d[0], d[1] = -d[1];
            if (fromElement && (q[0] - p[0]) * d[0] + (q[1] - p[1]) * d[1] < kSideValue) d[0] = -d[0], d[1] = -d[1];
            c.placement[2] = static_cast<float>(d[0]);
            c.placement[3] = static_cast<float>(d[1]);
            ShowLength(kMsgLength, c.markerLength);
            bool refused = false, leave = false;
            for (;;) {
                event = Wait(kMask3_4_5_6);
                if (event == EV_TEXT) {
                    double v = 0;
                    // Text that holds no value waits again. Zero drops the marker, and a sign is
                    // ignored because the side was already chosen: -5 is kept as 5.
                    if (!TypedValue(v)) continue;
                    if (v == 0) {
                        Show(kMsgInvalid);
                        DropChange();
                        refused = true;
                    } else {
                        c.markerLength = static_cast<float>(std::fabs(v));
                    }
                } else if (event != EV_NODATA) {
                    leave = true;
                }
                break;
            }
            // After a refused value the event is still EV_TEXT, so the handling below does nothing
            // and the option starts over. A key or command that interrupted the length is dealt
            // with there.
            if (refused || leave) break;
            ShowLength(kMsgLengthShown, c.markerLength);
            double scale = 0;
            if (!PlacementScale(scale)) {
                Show(kMsgInvalid);
                DropChange();
                break;
            }
            // The length becomes model units only here: 5 typed at a scale of 2 is stored as 10,
            // while markerLength stays 5 for the next prompt.
            const float reals[kMarkerReals] = {c.placement[0], c.placement[1], c.placement[2], c.placement[3],
                                              static_cast<float>(c.markerLength * scale), 0};
            ElementHandle h;
            const Status st = WriteMarker(4, kMarkerReals, reals, changing, h);
            if (st != 0 && StoreFailed(event)) {
                EndMarkerOption(true);
                return;
            }
            c.mode = 1;
            again = 1;
        }
        if (event == EV_FKEY && MarkerKey(event)) break;
        if (event == EV_COMMAND) break;
    }
    EndMarkerOption(true);
}

// --- Option 4: rectangles ---------------------------------------------------------------

void EDT_mark_Rectangles(std::int16_t& event) {
    // A rectangle comes from a box around an element, from two corners, or from one corner with
    // width, height and side. All of these end in p and q as opposite corners in model units, so
    // the checks and the store are shared. A changed rectangle keeps its first corner p and asks
    // for the rest.
    CompState& c = COMPSTATE;
    std::int16_t again = 0;
    MS_scan_SetClasses(1, 3, 5, 7, 0, 0, 0, 0, 0);
    StartMarkerOption(kMsgRectangles, 1);
    for (;;) {
        event = 0;
        double p[2] = {0, 0}, q[2] = {0, 0};
        bool first = false, both = false, changing = false;
        if (c.mode == 1) {
            std::int16_t got = 0, box = 0;
            EDT_mark_GetPoint(p, q, got, again, event, box);
            if (got) {
                first = true;
                both = box == 1;
            }
            if (!both) Show(kMsgRectangles);
        } else {
            Show(kMsgPickRectangle);
            event = Wait(kMask1_5_6);
            if (event == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                float v[kRectangleReals];
                double scale = 0;
                if (PickedForChange(6, kRectangleReals, false, l, v)) {
                    // The scale is tested before the marker is flagged or erased, so a failure
                    // here leaves nothing to restore.
                    if (!PlacementScale(scale)) {
                        Show(kMsgInvalid);
                    } else {
                        c.picked = l.h;
                        g_built = ElementHandle{};
                        TakeAttributes(l.h, true);
                        p[0] = v[1];
                        p[1] = v[2];
                        // Values 1, 2 and 5, 6 are opposite corners in the stored layout. Sides
                        // from x 10 to x 30 at a scale of 2 give a width of 10 drawing units,
                        // which the next prompt offers.
                        c.rectWidth = static_cast<float>(std::fabs(double{v[5]} - v[1]) / scale);
                        c.rectHeight = static_cast<float>(std::fabs(double{v[6]} - v[2]) / scale);
                        ShowLength(kMsgLengthShown, c.rectWidth);
                        ShowLength(kMsgHeightShown, c.rectHeight);
                        first = changing = true;
                    }
                }
            }
        }
        double scale = 0;
        if (first && !both) {
            // The second corner, or a width and a height towards a side.
            ShowLength(kMsgWidth, c.rectWidth);
            const std::int16_t cls = Wait(kMaskAll);
            event = cls;
            bool sized = false;
            if (cls == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                float v[2];
                if (l.type == etype::point && pl::readFinite(l.h, 0, 2, v)) {
                    q[0] = v[0];
                    q[1] = v[1];
                    both = true;
                }
            } else if (cls == EV_PICK) {
                float s[2] = {0, 0};
                MS_grid_SnapLocatorPoint(s);
                q[0] = s[0];
                q[1] = s[1];
                both = true;
            } else if (cls == EV_TEXT) {
                float v[2] = {0, 0};
                std::int16_t count = 0, end = 0;
                SES_num_ReadReals(2, count, v, end);
                // Two typed numbers are the second corner, carried through the container's
                // placement into model coordinates. A single number is a width, and the height and
                // side are asked for next.
                if (end == 0 && count >= 2 && pl::finite(v, 2)) {
                    float placement[5];
                    ReadPlacement(placement);
                    float world[2];
                    MS_geom_TransformPoint(1, placement, v, world);
                    q[0] = world[0];
                    q[1] = world[1];
                    both = true;
                } else if (end == 0 && count == 1 && std::isfinite(v[0])) {
                    if (v[0] == 0) {
                        Show(kMsgInvalid);
                        DropChange();
                        continue;
                    }
                    c.rectWidth = static_cast<float>(std::fabs(double{v[0]}));
                    sized = true;
                }
            } else if (cls == EV_NODATA) {
                sized = true;
            }
            if (sized) {
                ShowLength(kMsgLengthShown, c.rectWidth);
                ShowLength(kMsgHeight, c.rectHeight);
                event = Wait(kMask3_4_5_6);
                double v = 0;
                // The text is read only for a text event. Unreadable text, a key or a command
                // clears sized, which gives up this rectangle; no data keeps the current height.
                if (event == EV_TEXT && TypedValue(v)) {
                    if (v == 0) {
                        Show(kMsgInvalid);
                        DropChange();
                        continue;
                    }
                    c.rectHeight = static_cast<float>(std::fabs(v));
                } else if (event != EV_NODATA) {
                    sized = false;
                }
            }
            if (sized) {
                ShowLength(kMsgHeightShown, c.rectHeight);
                Show(kMsgSide);
                event = Wait(kMask2_5_6);
                if (event == EV_PICK && PlacementScale(scale)) {
                    float s[2] = {0, 0};
                    MS_grid_SnapLocatorPoint(s);
                    // The picked side only chooses the quadrant; the size comes from width and
                    // height. With p at (10, 10), a pick at (12, 3), width 5, height 2 and scale
                    // 2, q is (20, 6). A pick level with p counts as left or below.
                    q[0] = p[0] + (s[0] > p[0] ? 1 : -1) * c.rectWidth * scale;
                    q[1] = p[1] + (s[1] > p[1] ? 1 : -1) * c.rectHeight * scale;
                    both = true;
                } else if (event == EV_PICK) {
                    Show(kMsgInvalid);
                }
            }
        }
        if (both) {
            if (!PlacementScale(scale) || (p[0] == q[0] && p[1] == q[1])) {
                Show(kMsgInvalid);
                DropChange();
                continue;
            }
            // The sizes are worked out again from the corners, so a rectangle given by corners or
            // by a box also sets the width and height offered next time.
            c.rectWidth = static_cast<float>(std::fabs(q[0] - p[0]) / scale);
            c.rectHeight = static_cast<float>(std::fabs(q[1] - p[1]) / scale);
            ShowLength(kMsgLengthShown, c.rectWidth);
            ShowLength(kMsgHeightShown, c.rectHeight);
            const float x0 = static_cast<float>(p[0]), y0 = static_cast<float>(p[1]);
            const float x1 = static_cast<float>(q[0]), y1 = static_cast<float>(q[1]);
            // After the leading 4 come the corners in order round the rectangle, with the first
            // repeated to close it. The change path reads positions 1, 2, 5 and 6 as opposite
            // corners, so the order must stay.
            const float reals[kRectangleReals] = {4.0f, x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
            ElementHandle h;
            const Status st = WriteMarker(6, kRectangleReals, reals, changing, h);
            if (st != 0 && StoreFailed(event)) break;
            again = 1;
            c.mode = 1;
            // A stored rectangle goes straight on to the next. After a failed store answered with
            // a key, control falls through so that the key is handled.
            if (st == 0) continue;
        } else if (changing) {
            // No second corner was reached, so the picked rectangle, erased when it was taken, is
            // drawn again before any key is handled.
            DropChange();
        }
        if (event == EV_FKEY && MarkerKey(event)) break;
        if (event == EV_COMMAND) break;
    }
    EndMarkerOption(true);
    // The option and its point prompt narrowed the classes that can be picked, so a wide set is
    // put back on leaving.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
}

// --- Option 5: direction markers ---------------------------------------------------------

void EDT_mark_DirectionMarkers(std::int16_t& event) {
    // This option sets its own start values because it shows the mode menu in place of the
    // attribute and display menus, and leaves the display row alone. Its markers need a point and
    // a direction but no typed length.
    CompState& c = COMPSTATE;
    c.mode = 1;
    c.attribute = 0;
    c.angle = 0;
    c.sideFlag = 1;
    std::fill(c.angleDMS, c.angleDMS + 3, std::int16_t{0});
    c.boxPick = 0;
    g_built = ElementHandle{};
    Show(kMsgDirectionMarkers);
    SES_msg_ShowOnLine(kMenuMode, 1);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    std::int16_t again = 0;
    for (;;) {
        event = 0;
        bool have = false, changing = false;
        // The old values outlive the pick because the size in old[4] is written back once the new
        // direction is known.
        float old[kMarkerReals] = {};
        if (c.mode == 1) {
            double p[2], corner[2];
            std::int16_t got = 0, box = 0;
            EDT_mark_GetPoint(p, corner, got, again, event, box);
            c.keepMode = 0;
            Show(kMsgDirectionMarkers);
            if (got) {
                c.placement[0] = static_cast<float>(p[0]);
                c.placement[1] = static_cast<float>(p[1]);
                have = true;
            }
        } else {
            Show(kMsgPickDirection);
            event = Wait(kMask1_5_6);
            if (event == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                // Unlike the other options, a direction marker can be changed only in the work
                // model.
                if (PickedForChange(3, kMarkerReals, true, l, old)) {
                    c.picked = l.h;
                    g_built = ElementHandle{};
                    // The marker is flagged but not erased, and its attributes are not taken over,
                    // since this kind does not use the chosen attribute. WriteMarker erases it
                    // when the change is made.
                    MS_memb_FlagMembers(2, l.h);
                    c.placement[0] = old[0];
                    c.placement[1] = old[1];
                    have = changing = true;
                }
            }
        }
        if (have) {
            ShowWords(kMsgDirection, 3, c.angleDMS);
            std::int16_t fromElement = 0;
            EDT_mark_GetDirection(kMask1_3_4_5_6, event, fromElement);
            if (event != EV_FKEY && event != EV_COMMAND) {
                // A changed marker keeps its size; a new one is sized by the
                // drawing unit.
                const float size = changing ? old[4] : static_cast<float>(DrawingScale * kDirectionSizeFactor);
                const float reals[kMarkerReals] = {c.placement[0], c.placement[1], c.placement[2], c.placement[3],
                                                  size, 0};
                ElementHandle h;
                const Status st = WriteMarker(3, kMarkerReals, reals, changing, h);
                if (st != 0 && StoreFailed(event)) break;
                // Picking goes on after a change only if keepMode is set. The point branch clears
                // it, so placing a new marker is followed by another new one.
                c.mode = c.keepMode ? 2 : 1;
                again = 1;
            } else if (changing) {
                DropChange();
            }
        }
        if (event == EV_FKEY && MarkerKey(event)) break;
        if (event == EV_COMMAND) break;
    }
    EndMarkerOption(false);
}

// --- Option 6: circles --------------------------------------------------------------------

void EDT_mark_Circles(std::int16_t& event) {
    // A circle needs a centre and a radius. A change keeps the picked circle's centre and offers
    // its radius, so no data at the radius prompt writes it back at the same size.
    CompState& c = COMPSTATE;
    StartMarkerOption(kMsgCircles, 0);
    std::int16_t again = 0;
    for (;;) {
        event = 0;
        MS_cont_CommitOrRollback(1);
        bool have = false, changing = false;
        double centre[2] = {0, 0};
        if (c.mode == 1) {
            double corner[2];
            std::int16_t got = 0, box = 0;
            EDT_mark_GetPoint(centre, corner, got, again, event, box);
            Show(kMsgCircles);
            have = got != 0;
        } else {
            Show(kMsgPickCircle);
            event = Wait(kMask1_5_6);
            if (event == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                float v[kCircleReals];
                double scale = 0;
                if (PickedForChange(5, kCircleReals, false, l, v)) {
                    if (!PlacementScale(scale)) {
                        Show(kMsgInvalid);
                    } else {
                        c.picked = l.h;
                        g_built = ElementHandle{};
                        // The stored radius is brought back to drawing units, the unit in which it
                        // is shown and typed: 6 at a scale of 2 is offered as 3.
                        c.circleRadius = static_cast<float>(std::fabs(double{v[2]}) / scale);
                        centre[0] = v[0];
                        centre[1] = v[1];
                        TakeAttributes(l.h, true);
                        have = changing = true;
                    }
                }
            }
        }
        if (have) {
            ShowLength(kMsgRadius, c.circleRadius);
            bool refused = false;
            for (;;) {
                event = Wait(kMask3_4_5_6);
                if (event == EV_TEXT) {
                    double v = 0;
                    // Only unreadable text repeats the wait. A usable radius, zero, no data, a key
                    // or a command all leave this loop, and refused tells the zero case from an
                    // accepted text event.
                    if (!TypedValue(v)) continue;
                    if (v == 0) {
                        DropChange();
                        Show(kMsgInvalid);
                        refused = true;
                    } else {
                        c.circleRadius = static_cast<float>(std::fabs(v));
                    }
                }
                break;
            }
            double scale = 0;
            if (!refused && (event == EV_TEXT || event == EV_NODATA)) {
                if (!PlacementScale(scale)) {
                    Show(kMsgInvalid);
                    DropChange();
                } else {
                    // The circle is stored as centre, radius in model units, and a start and end
                    // angle of 0 and 2 pi, a full turn.
                    const float reals[kCircleReals] = {static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                                                       static_cast<float>(scale * c.circleRadius), 0.0f,
                                                       static_cast<float>(2.0 * std::numbers::pi)};
                    ElementHandle h;
                    const Status st = WriteMarker(5, kCircleReals, reals, changing, h);
                    if (st != 0 && StoreFailed(event)) break;
                    c.mode = 1;
                    again = 1;
                }
            } else if (!refused && changing) {
                // A key or command instead of a radius gives up the change, and the picked circle
                // is drawn again before the key is handled.
                DropChange();
            }
        }
        if (event == EV_FKEY && MarkerKey(event)) break;
        if (event == EV_COMMAND) break;
    }
    MS_cont_CommitOrRollback(1);
    EndMarkerOption(true);
}
