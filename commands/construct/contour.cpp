// commands/construct/contour.cpp — the offset-contour command: parallel copies of an element or
// of a chain of lines and arcs, shown and accepted.
#include "commands/construct/contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/chain.h"
#include "commands/construct/cmd.h"
#include "commands/construct/geom.h"
#include "commands/construct/input.h"
#include "commands/construct/join.h"
#include "commands/construct/label.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "store/view.h"
#include "toolkit/loc.h"

namespace pl = ms::payload;

// Makes parallel copies of one element or of a chain, previews them and commits or rolls back each
// run. The command's top loop keeps the menu rows and, for a single base, calls the worker, which
// alternates between asking for a side, making a run of copies and waiting for acceptance. A run
// asks for its copies one at a time; a chain goes through a pass that orients its links, offsets
// their carriers, closes the corners and stores the results. CONCONTOUR carries distance, count,
// scale and menu rows between these layers, so the top must set scale and rows before the worker
// reads them. Signed distances tie the steps together: the first copy settles the sign and the
// later ones follow it.
ContourBlock CONCONTOUR;

// Assigning an empty block brings back the member initialisers, so count, scale and the menu rows
// return to 1 rather than 0.
void CON_contour_Reset() { CONCONTOUR = {}; }

// --- The offset of a chain ---------------------------------------------------------------------

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The worker compares the result with a literal 3 to choose the no-room message, so kNoStore must
// keep that value.
constexpr Status kCannot = 1, kImpossible = 2, kNoStore = 3;

// One element of the chain as the offset reads it, and its copy.
struct Link {
    ElementHandle h;
    bool labelled = false;
    int kind = 0;        // 2 line (a labelled line's carrier), 3 arc
    // A line is a, b, c, t0, t1 with unit normal (a, b), a x + b y = c, and points c(a, b) + t(b,
    // -a). An arc is centre x, centre y, radius, start angle, end angle. In both, index 2 is the
    // value an offset changes and 3 and 4 are the ends.
    double v[5] = {};    // the line or circle
    double s[2] = {}, e[2] = {};  // its start and end points
    // SetEnd uses this to tell which parameter, 3 or 4, belongs to the end facing the next
    // element.
    bool forward = true;  // the chain runs through it from start to end
    bool pieceStart = false;
    bool joinedNext = false;  // its copy meets the next one's at a corner
    double joint[2] = {};     // where, on the sources
    // Stays 1 on the first element of a piece; the others get theirs from SignAfter, so one
    // distance serves the whole piece.
    int sign = 1;        // of its offset, relative to its piece's first element
    // Starts as v with the offset added to index 2; the corners then move indices 3 and 4. The
    // source values in v, s and e stay untouched, so joints can still be read from them.
    double copy[5] = {};
};

// The tolerance applies to each axis separately and is strict, so a gap of exactly
// DistanceTolerance in x or y does not coincide.
bool Coincide(const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) < DistanceTolerance && std::fabs(a[1] - b[1]) < DistanceTolerance;
}

double Dist(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Fills the link in double precision from the stored floats and works out its two end points.
// Returns false for anything but a line, an arc or a labelled line, and for a shape that cannot be
// read.
bool ReadLink(const ElementHandle& h, Link& l) {
    l.h = h;
    l.labelled = CON_label_IsLabelledLine(h);
    float f[5];
    if (l.labelled) {
        ElementHandle m[2];
        MS_memb_ReadMemberHandles(h, 2, 0, m);
        float endPiece[5];
        if (!pl::readShape(m[0], 5, f) || !pl::readShape(m[1], 5, endPiece)) return false;
        // The carrier of a labelled line runs from the start of its first member to the end of its
        // second, so only the end parameter is taken from the latter.
        f[4] = endPiece[4];
        l.kind = etype::line;
    } else {
        const pl::Info in = pl::info(h);
        if (in.type != etype::line && in.type != etype::circle) return false;
        if (!pl::readShape(h, 5, f)) return false;
        l.kind = in.type;
    }
    for (int i = 0; i < 5; ++i) l.v[i] = f[i];
    if (l.kind == etype::line) {
        // With normal (0, 1), c = 2 and t = 3 this gives the point (3, 2); a growing t runs along
        // (b, -a), here towards positive x.
        l.s[0] = l.v[2] * l.v[0] + l.v[3] * l.v[1];
        l.s[1] = l.v[2] * l.v[1] - l.v[3] * l.v[0];
        l.e[0] = l.v[2] * l.v[0] + l.v[4] * l.v[1];
        l.e[1] = l.v[2] * l.v[1] - l.v[4] * l.v[0];
    } else {
        l.s[0] = l.v[0] + l.v[2] * std::cos(l.v[3]);
        l.s[1] = l.v[1] + l.v[2] * std::sin(l.v[3]);
        l.e[0] = l.v[0] + l.v[2] * std::cos(l.v[4]);
        l.e[1] = l.v[1] + l.v[2] * std::sin(l.v[4]);
    }
    return true;
}

const double* Exit(const Link& l) { return l.forward ? l.e : l.s; }
const double* Entry(const Link& l) { return l.forward ? l.s : l.e; }

// The direction through a piece's first element: towards the end of it
// nearest the next element.
void OrientFirst(Link& a, const Link* next) {
    a.forward = true;
    if (!next) return;
    const double ds = std::min(Dist(a.s, next->s), Dist(a.s, next->e));
    const double de = std::min(Dist(a.e, next->s), Dist(a.e, next->e));
    // A tie counts as forward. If the next element starts 1 from this one's end and 8 from its
    // start, de is at most 1 and the run goes from start to end.
    a.forward = de <= ds;
}

// The value of the element compared with P's (c against P . n, r against
// P's distance from the centre).
double Own(const Link& l) { return l.v[2]; }
// At minus Own is the signed offset that carries the element through p: positive on a line's
// normal side or outside a circle, negative on the other side.
double At(const Link& l, const float* p) {
    return l.kind == etype::line ? l.v[0] * p[0] + l.v[1] * p[1] : std::hypot(p[0] - l.v[0], p[1] - l.v[1]);
}

// The end parameter of a copy at point x: a line's t, an arc's angle taken
// next to the one it replaces.
void SetEnd(Link& l, bool exitEnd, const double* x) {
    // Leaving a forward link or entering a reversed one touches its end, index 4; the other two
    // cases touch its start, index 3.
    const int k = (exitEnd == l.forward) ? 4 : 3;
    if (l.kind == etype::line) {
        // Needs a unit normal. The part of x along the normal drops out: for normal (0, 1) both
        // (3, 2) and (3, 0) give t = 3, which lets a joint on the sources stand in for one on the
        // copies.
        l.copy[k] = l.copy[1] * x[0] - l.copy[0] * x[1];
    } else {
        const double a = std::atan2(x[1] - l.copy[1], x[0] - l.copy[0]);
        // atan2 only answers within half a turn either way, so the change is reduced to the
        // nearest equivalent. An old angle of 6.2 and a new one of 0.1 give 6.2 + 0.183 = 6.383,
        // not a jump back by almost a turn.
        l.copy[k] += std::remainder(a - l.copy[k], kTurn);
    }
}

// The corner of the copies of a and b near the joint j.
bool Corner(Link& a, Link& b, const double* j) {
    double x[2];
    Status st = 1;
    if (a.kind == etype::line && b.kind == etype::line) {
        MS_geom_IntersectLinesD(a.copy, b.copy, x, st);
        if (st != 0) {
            // Parallel copies meet at the joint's own parameter: t does not
            // change along the normal.
            x[0] = j[0];
            x[1] = j[1];
        }
        SetEnd(a, true, x);
        SetEnd(b, false, x);
        return true;
    }
    // Two equal circles have no single intersection to solve for, so this case must be caught
    // before the circle-circle call.
    if (a.kind == etype::circle && b.kind == etype::circle && std::fabs(a.copy[0] - b.copy[0]) < DistanceTolerance &&
        std::fabs(a.copy[1] - b.copy[1]) < DistanceTolerance && std::fabs(a.copy[2] - b.copy[2]) < DistanceTolerance) {
        // Arcs on one circle keep the joint.
        SetEnd(a, true, j);
        SetEnd(b, false, j);
        return true;
    }
    // A line and a circle, or two circles, can meet twice; passing the joint j picks the
    // intersection that belongs to this corner.
    if (a.kind == etype::line) CON_geom_LineCircleNearD(a.copy, b.copy, j, x, st);
    else if (b.kind == etype::line) CON_geom_LineCircleNearD(b.copy, a.copy, j, x, st);
    else CON_geom_CircleCircleNearD(a.copy, b.copy, j, x, st);
    if (st != 0) return false;
    SetEnd(a, true, x);
    SetEnd(b, false, x);
    return true;
}

// Same type and the same sense, or a line and an arc of opposite senses:
// the copy stays on the same side; otherwise it goes to the other.
int SignAfter(const Link& a, const Link& b) {
    // A positive offset lies to the left of a line run with growing t, but to the right of an arc
    // run with growing angle, since it goes outwards. A forward line followed by a forward arc
    // therefore flips the sign: +2 on the line becomes -2 on the radius.
    const bool agree = a.forward == b.forward;
    const bool keep = a.kind == b.kind ? agree : !agree;
    return keep ? a.sign : -a.sign;
}

// Restores start below end after the corners have moved the ends, without moving the geometry.
void Order(Link& l) {
    if (l.kind == etype::line) {
        // Negating all five values describes the same line with the same start and end points: t
        // from 5 to 2 becomes -5 to -2 under the opposite normal.
        if (l.copy[4] < l.copy[3])
            for (double& w : l.copy) w = -w;
    } else if (l.copy[4] < l.copy[3]) {
        l.copy[3] -= kTurn;
    }
}

void Delete(ElementHandle h) {
    // Number 0 stands for no element, so a handle that was never filled can be passed here.
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_DeleteElement(h, st);
}

// Stores the copy of link l with its source's type, attributes and flags; labelled
// lines become a new labelled line through the copy of their carrier.
Status StoreCopy(const Link& l, ElementHandle& copy) {
    float f[5];
    for (int i = 0; i < 5; ++i) f[i] = static_cast<float>(l.copy[i]);
    // The narrowing to float happens just above, so this also catches a double too large for the
    // stored form.
    if (!pl::finite(f, 5)) return kImpossible;
    ElementHandle specOf = l.h;
    if (l.labelled) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(l.h, 1, 0, m);
        // A labelled line's attributes and carried values are read from its first member, because
        // the copy stored first is a plain line.
        specOf = m[0];
    }
    std::int16_t src[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(specOf, src, len);
    std::int16_t spec[8] = {static_cast<std::int16_t>(l.kind), src[1], 1, src[3], src[4], src[5], src[6], src[7]};
    std::uint32_t data[5];
    std::memcpy(data, f, sizeof data);
    std::uint16_t serial = 0;
    Status st = 0;
    // Display is held back only around the store and is released before the status is looked at,
    // so a failed store does not leave it suppressed.
    MS_view_SuppressDisplay(1, 4);
    MS_elem_StoreElement(spec, 5, data, serial, copy, st);
    MS_view_SuppressDisplay(0, 4);
    if (st != 0) {
        copy = {};
        return st == status::noRoom ? kNoStore : kImpossible;
    }
    Status nerr = 0;
    MS_geom_NormalizeElement(copy, nerr);
    // The new element's attributes are read back and changed in part: a source word replaces the
    // stored one where the matching default is 0, and word 4 is taken from the source in either
    // case.
    std::int16_t a[10] = {};
    MS_attr_GetAttributes10(copy, a, len);
    if (STOREDEFAULTS.colour == 0) a[5] = src[5];
    if (STOREDEFAULTS.style == 0) a[3] = src[3];
    a[4] = src[4];
    MS_attr_SetElementAttributes(copy, a);
    // From here on each failure deletes the stored copy and clears the handle, so the caller has
    // only the earlier links' copies to remove.
    if (nerr != 0) {
        Delete(copy);
        copy = {};
        return kImpossible;
    }
    // A value that cannot be carried over leaves the copy as it is.
    CON_geom_CarryValues(specOf, copy);
    if (l.labelled) {
        ElementHandle labelled = l.h;
        std::int16_t flag = 2;
        // The plain copy serves as the carrier of the new labelled line. The source handle is
        // passed through a local variable, so the link itself stays unchanged.
        CON_label_SwapOutCarrier(copy, labelled, flag, st);
        if (st != 0) {
            Delete(copy);
            copy = {};
            return st == -1 ? kNoStore : kImpossible;
        }
    }
    return 0;
}

}  // namespace

// Nothing is stored until the geometry of the whole chain is settled, so most refusals have
// nothing to undo. The arithmetic is in doubles, and only the first point of points is used here
// directly. After a failure copies may hold numbers of elements already deleted, so read it only
// with status 0.
void CON_contour_OffsetChain(std::int16_t trueCopy, std::int16_t mode, const std::uint16_t* numbers, int count,
                             const ElementHandle& target, const float* points, float& distance,
                             std::uint16_t* copies, Status& status) {
    // The numbers carry no model of their own; each is taken as an element of the current work
    // row.
    const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetWorkRow());
    if (count == 1) {
        ElementHandle copy;
        CON_geom_OffsetElement(trueCopy, mode, {row, numbers[0]}, target, points, distance, copy, status);
        copies[0] = status == 0 ? copy.number : 0;
        return;
    }
    if (count < 1 || !std::isfinite(distance)) {
        status = kCannot;
        return;
    }
    std::vector<Link> links(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!ReadLink({row, numbers[i]}, links[static_cast<std::size_t>(i)])) {
            status = kCannot;
            return;
        }
    }
    // The joints, the sense of the run through each element and the pieces.
    const auto at = [&links](int i) -> Link& { return links[static_cast<std::size_t>(i)]; };
    std::vector<int> isolated;  // elements offset on their own
    at(0).pieceStart = true;
    OrientFirst(at(0), count > 1 ? &at(1) : nullptr);
    for (int i = 1; i < count; ++i) {
        Link& a = at(i - 1);
        Link& b = at(i);
        const double* x = Exit(a);
        if (Coincide(x, b.s) || Coincide(x, b.e)) {
            // If both ends of b touch the exit, its start wins and it is run forward.
            b.forward = Coincide(x, b.s);
            a.joinedNext = true;
            std::copy(x, x + 2, a.joint);
            b.sign = SignAfter(a, b);
            continue;
        }
        const float hint[2] = {static_cast<float>(x[0]), static_cast<float>(x[1])};
        Status meet = 0;
        // The ends do not touch, so the outcome decides: 0 joins the two across the gap, any other
        // value begins a new piece at b, and 2 also sets the element before the gap aside to be
        // offset on its own.
        CON_join_MeetTest(a.h, b.h, 0, hint, meet);
        if (meet == 0) {
            // The carriers meet: the nearer ends are joined.
            const bool toStart = Dist(x, b.s) <= Dist(x, b.e);
            b.forward = toStart;
            const double* y = toStart ? b.s : b.e;
            a.joinedNext = true;
            // The midpoint favours neither end: exits at (4, 0) and (4, 1) give a joint at (4,
            // 0.5), used to choose the nearest corner of the copies.
            a.joint[0] = (x[0] + y[0]) / 2;
            a.joint[1] = (x[1] + y[1]) / 2;
            b.sign = SignAfter(a, b);
            continue;
        }
        if (meet == 2) isolated.push_back(i - 1);
        b.pieceStart = true;
        OrientFirst(b, i + 1 < count ? &at(i + 1) : nullptr);
    }
    // The distance of each piece's first element.
    const float p[2] = {points[0], points[1]};
    double first = 0, firstSide = 1;
    std::vector<double> offsets(static_cast<std::size_t>(count));
    double d = 0;
    bool firstPiece = true;
    for (int i = 0; i < count; ++i) {
        Link& l = at(i);
        // Only the first element of a piece is compared with the point; the d found here holds for
        // the rest of that piece through each link's sign.
        if (l.pieceStart) {
            const double own = Own(l), val = At(l, p);
            const double side = val < own ? -1 : 1;
            if (mode == kOffsetThrough) {
                // A circle has no nearest point from its centre.
                if (l.kind == etype::circle && !(val > 0)) {
                    status = kImpossible;
                    return;
                }
                // With own = 5 and the point at 3, the side test gives -2 and the copy passes
                // through the point; without it the distance is +2.
                d = CONCONTOUR.sideTest ? val - own : std::fabs(val - own);
                // Later pieces keep the size of the first distance and take only their side from
                // the point, so the pieces stay equally far from their sources.
                if (!firstPiece) d = side * std::fabs(first);
            } else if (mode == kOffsetSide) {
                float v = firstPiece ? distance : static_cast<float>(std::fabs(first));
                CON_input_JournalSign(val, own, v);
                d = v;
            } else {
                // Later pieces go towards the point if the first one did and away from it
                // otherwise. With first = -2 and firstSide = -1, a piece whose side is 1 gets -2 *
                // 1 / -1 = 2.
                d = firstPiece ? double{distance} : first * side / firstSide;
            }
            if (firstPiece) {
                first = d;
                firstSide = side;
                firstPiece = false;
            }
        }
        offsets[static_cast<std::size_t>(i)] = l.sign * d;
    }
    // The copies and their corners.
    for (int i = 0; i < count; ++i) {
        Link& l = at(i);
        std::copy(l.v, l.v + 5, l.copy);
        l.copy[2] += offsets[static_cast<std::size_t>(i)];
        // Written as a negated comparison so that a radius that is not a number is refused along
        // with one that is too small.
        if (l.kind == etype::circle && !(l.copy[2] > DistanceTolerance)) {
            status = kImpossible;
            return;
        }
    }
    // Each corner needs both neighbours already offset, hence a loop of its own after the one that
    // moves the carriers.
    for (int i = 0; i + 1 < count; ++i) {
        if (at(i).joinedNext && !Corner(at(i), at(i + 1), at(i).joint)) {
            status = kImpossible;
            return;
        }
    }
    // A closed chain: the last copy meets the first one too.
    Link& last = at(count - 1);
    bool onePiece = true;
    for (int i = 1; i < count; ++i) onePiece = onePiece && !at(i).pieceStart;
    // A chain with a break has no closing corner. In a closed one this sets the two ends the loop
    // above left alone: the exit of the last copy and the entry of the first.
    if (onePiece && Coincide(Exit(last), Entry(at(0))) && SignAfter(last, at(0)) == at(0).sign) {
        double j[2] = {Exit(last)[0], Exit(last)[1]};
        if (!Corner(last, at(0), j)) {
            status = kImpossible;
            return;
        }
    }
    // Comes after the last corner, because any corner may move an end past its opposite one.
    for (Link& l : links) Order(l);
    std::vector<ElementHandle> stored;
    stored.reserve(links.size());
    for (int i = 0; i < count; ++i) {
        ElementHandle copy;
        Status st = 0;
        if (std::find(isolated.begin(), isolated.end(), i) != isolated.end()) {
            // Isolated elements are offset from their source and not from the link's copy. The
            // size goes in unsigned with the point to give the side, and through a local so that
            // the distance handed back stays the first one's.
            float dist = static_cast<float>(std::fabs(offsets[static_cast<std::size_t>(i)]));
            CON_geom_OffsetElement(trueCopy, kOffsetSideQuiet, at(i).h, target, points, dist, copy, st);
            if (st == 1) st = kImpossible;
        } else {
            st = StoreCopy(at(i), copy);
        }
        if (st != 0) {
            // Undoes the chain as a whole: if the third copy fails, the first two are deleted
            // again.
            for (const ElementHandle& h : stored) Delete(h);
            status = st == kNoStore ? kNoStore : kImpossible;
            return;
        }
        stored.push_back(copy);
        copies[i] = copy.number;
    }
    // Given back signed in every mode; MakeCopies takes the direction of the remaining copies from
    // this sign.
    distance = static_cast<float>(first);
    status = 0;
}

// --- The worker ----------------------------------------------------------------------------------

namespace {

// Menu numbers count from 1 while ContourBlock::rows counts from 0, hence the minus one wherever a
// row is looked up.
constexpr std::int16_t kMenuReset = 1, kMenuBase = 2, kMenuSides = 3, kMenuRuns = 4;
constexpr std::int16_t kMsgBase = 3, kMsgChainSide = 5, kMsgValues = 6, kMsgMade = 7, kMsgCannotCopy = 8;
constexpr std::int16_t kMsgAccept = 9, kMsgNoRoom = 10, kMsgImpossible = 11, kMsgSide = 12, kMsgBoth = 13;
constexpr std::int16_t kMsgBothChain = 14, kMsgTooMany = 17, kMsgAcceptNext = 18, kMsgNothingShown = 25;
constexpr std::uint16_t kBaseMask = 0x4600, kSideMask = 0x6600, kBothMask = 0x7e00, kValueMask = 0x1e00;
constexpr std::uint16_t kAcceptMask = 0x7e00;

// The two message lines are cleared after the event has come, not before waiting, so this leaves a
// message alone while the user is still to answer it.
std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return cls;
}

std::uint16_t Row() { return static_cast<std::uint16_t>(MS_model_GetWorkRow()); }

// What one run of the worker holds.
struct Work {
    bool chain = false, both = false, successive = false;
    ElementHandle base;             // one element
    float basePick[2] = {};         // where it was picked
    std::vector<std::uint16_t> numbers;  // the chain
    std::int16_t mode = kOffsetGiven;
    float p[2] = {};                // the side or through point
    bool oneCopy = false;           // a through point from the toolkit's own locator
    std::vector<std::uint16_t> made;      // the copies of the run
    // Mirrored copies are left out, so a successive run continues in one direction only.
    std::vector<std::uint16_t> lastSide;  // the copies at N times the distance on the first side
    float firstDistance = 0;        // signed, of the first copy
    float lastDistance = 0;         // signed, of the last copy on the first side
    bool drawn = false;
};

// Callers pass 2 when elements become the base and 1 before a run is accepted or the worker is
// left, so each mark needs its counterpart on every way out.
void MarkBase(const Work& w, int op) {
    if (w.chain) CON_chain_MarkAll(op, w.numbers.data(), static_cast<int>(w.numbers.size()));
    else if (w.base.number != 0) MS_elem_SetMarkFlag(op, w.base);
}

void MarkMade(const Work& w, int op) { CON_chain_MarkAll(op, w.made.data(), static_cast<int>(w.made.size())); }

void ShowValues(std::int16_t msg) {
    const float v[2] = {CONCONTOUR.distance, static_cast<float>(CONCONTOUR.count)};
    CON_cmd_ShowReals(msg, 2, v);
}

// Typed distance and count; false (with its message) when they are refused.
bool ReadValues() {
    float v[2] = {};
    const std::int16_t n = CON_cmd_ReadReals(2, v);
    if (n < 1) return false;
    ContourBlock& b = CONCONTOUR;
    // A single number changes the distance alone and keeps the count; here 0 is stored as given.
    if (n == 1) {
        if (v[0] < 0) {
            SES_msg_Show(kMsgImpossible);
            return false;
        }
        b.distance = v[0];
        return true;
    }
    // Both checks come before any assignment, so a refused pair leaves the old distance and count
    // in force.
    if (v[1] > kContourMaxCount) {
        SES_msg_Show(kMsgTooMany);
        return false;
    }
    if (v[1] < 1 || v[0] < 0) {
        SES_msg_Show(kMsgImpossible);
        return false;
    }
    // In a pair, 0 means keep the distance: 0 and 5 ask for five copies at the previous one. A
    // fractional count is cut, so 2.7 gives 2.
    if (v[0] > 0) b.distance = v[0];
    b.count = static_cast<std::int16_t>(v[1]);
    return true;
}

// The element a locator names as the base: lines, circles, notes, curves,
// polylines and labelled lines of the current model.
bool PickBase(Work& w) {
    ElementHandle owner, picked;
    std::int16_t ot[2] = {}, pt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ot, picked, pt, pos);
    if (picked.number == 0) return false;
    MS_msg_ShowElementType(picked);
    ElementHandle h = picked;
    // Picking a part of a labelled line selects the whole of it; a part of any other owner is
    // refused by the test below.
    if (CON_label_IsLabelledLine(owner)) h = owner;
    const std::int16_t type = pl::info(h).type;
    const bool ok = h.model == Row() && (CON_label_IsLabelledLine(h) ||
                                         ((owner == picked || owner.number == 0) &&
                                          (type == etype::line || type == etype::circle || type == etype::note ||
                                           type == etype::conic || type == etype::polyline)));
    if (!ok) {
        SES_msg_Show(kMsgCannotCopy);
        return false;
    }
    w.base = h;
    w.basePick[0] = pos[0];
    w.basePick[1] = pos[1];
    MS_elem_SetMarkFlag(2, h);
    return true;
}

// The point of a located element the first copy passes through; false
// when none can be had.
bool ThroughPoint(const Work& w, float* p) {
    ElementHandle owner, picked;
    std::int16_t ot[2] = {}, pt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ot, picked, pt, pos);
    if (picked.number == 0) return false;
    const pl::Info e = pl::info(picked);
    // A point element gives its own coordinates; other elements give the point that the distance
    // measurement from the base finds on them.
    if (e.type == etype::point) return pl::readFinite(picked, 0, 2, p);
    // A chain is measured from its first element, the one whose distance governs the others.
    const ElementHandle base = w.chain ? ElementHandle{Row(), w.numbers.empty() ? std::uint16_t{0} : w.numbers[0]}
                                       : w.base;
    if (e.type == etype::conic && e.subtype == 1 && CONCONTOUR.trueCopy) {
        p[0] = pos[0];
        p[1] = pos[1];
        return true;
    }
    float value = 0, p1[2], p2[2];
    // Starts at a failing value, so the result counts only if the call reports otherwise.
    Status st = 3;
    CON_geom_ElementDistance(base, picked, w.basePick, pos, value, p1, p2, st);
    if (st == 1 || st == 3) return false;
    p[0] = p2[0];
    p[1] = p2[1];
    return true;
}

// One copy at distance (mode as given); its numbers appended to made.
Status OneCopy(Work& w, std::int16_t mode, float& distance, std::vector<std::uint16_t>& out) {
    const float pts[4] = {w.p[0], w.p[1], w.basePick[0], w.basePick[1]};
    Status st = 0;
    if (w.chain) {
        std::vector<std::uint16_t> copies(w.numbers.size());
        CON_contour_OffsetChain(CONCONTOUR.trueCopy, mode, w.numbers.data(), static_cast<int>(w.numbers.size()),
                                ElementHandle{}, pts, distance, copies.data(), st);
        if (st == 0) out.insert(out.end(), copies.begin(), copies.end());
    } else {
        ElementHandle copy;
        CON_geom_OffsetElement(CONCONTOUR.trueCopy, mode, w.base, ElementHandle{}, pts, distance, copy, st);
        if (st == 0) out.push_back(copy.number);
    }
    return st;
}

// The copies of a run: the first in the run's mode, the others at k D s
// with the first one's sign, each followed by its mirror with both sides.
Status MakeCopies(Work& w) {
    ContourBlock& b = CONCONTOUR;
    w.made.clear();
    w.lastSide.clear();
    const double s = b.scale;
    const int n = w.oneCopy ? 1 : b.count;
    double sign = 1;
    for (int k = 1; k <= n; ++k) {
        std::vector<std::uint16_t> side;
        // Distances count from the base, not from the previous copy. With D = 10, scale 0.5 and N
        // = 3, a first copy that comes back as -5 is followed by -10 and -15, and with both sides
        // also by 5, 10 and 15.
        float dist = static_cast<float>(k * b.distance * s * sign);
        const std::int16_t mode = k == 1 ? w.mode : kOffsetGiven;
        Status st = OneCopy(w, mode, dist, side);
        if (st != 0) return st;
        if (k == 1) {
            w.firstDistance = dist;
            sign = dist < 0 ? -1 : 1;
            // The distance found through the point becomes the new D, turned back into typed
            // units; this needs a scale above 0, which the top sees to.
            if (w.oneCopy) b.distance = static_cast<float>(std::fabs(dist) / s);
        }
        w.made.insert(w.made.end(), side.begin(), side.end());
        if (k == n) {
            w.lastSide = side;
            w.lastDistance = dist;
        }
        if (w.both) {
            float other = -dist;
            st = OneCopy(w, kOffsetGiven, other, w.made);
            if (st != 0) return st;
        }
    }
    const std::uint16_t row = Row();
    w.drawn = false;
    CON_cmd_SelectGraphics();
    // Drawing waits until the full run has succeeded. Whether anything became visible decides
    // which accept prompt a successive run shows.
    for (const std::uint16_t m : w.made) {
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, ElementHandle{row, m}, drawn);
        w.drawn = w.drawn || drawn != 0;
    }
    return 0;
}

enum class Next { side, run, leaveKey, leaveCommand };

// The side prompt of step 2: how the next run is given.
Next Side(Work& w) {
    for (;;) {
        if (w.both) ShowValues(w.chain ? kMsgBothChain : kMsgBoth);
        else SES_msg_Show(w.chain ? kMsgChainSide : kMsgSide);
        const std::int16_t cls = Wait(w.both ? kBothMask : kSideMask);
        w.oneCopy = false;
        if (cls == EV_FKEY) return Next::leaveKey;
        if (cls == EV_COMMAND) return Next::leaveCommand;
        if (cls == EV_PICK) {
            float pos[2];
            MS_grid_SnapLocatorPoint(pos);
            std::int32_t window = 0;
            ElementHandle h;
            float position[3] = {}, data[3] = {};
            // A result of 0 makes the picked position a point to pass through, with one copy;
            // otherwise the position only tells the side and the values are asked for next.
            if (UIT_loc_TakeEvent(window, h, position, data) == 0) {
                w.mode = kOffsetThrough;
                w.p[0] = pos[0];
                w.p[1] = pos[1];
                w.oneCopy = true;
                return Next::run;
            }
            // With copies on both sides a side point decides nothing, so the prompt is repeated.
            if (w.both) continue;
            w.mode = kOffsetSide;
            w.p[0] = pos[0];
            w.p[1] = pos[1];
            for (;;) {
                ShowValues(kMsgValues);
                const std::int16_t k = Wait(kValueMask);
                if (k == EV_FKEY) return Next::leaveKey;
                if (k == EV_COMMAND) return Next::leaveCommand;
                // An empty answer accepts the distance and count shown; refused values ask again
                // while the side point is kept.
                if (k == EV_NODATA) return Next::run;
                if (k == EV_TEXT && ReadValues()) return Next::run;
            }
        }
        if (cls == EV_TEXT || cls == EV_NODATA) {
            if (cls == EV_TEXT && !ReadValues()) continue;
            // No point is involved, so a chain's first element moves by the positive distance
            // itself: along a line's normal, or outwards for an arc.
            w.mode = kOffsetGiven;
            return Next::run;
        }
        if (cls == EV_LOCATOR) {
            if (!ThroughPoint(w, w.p)) {
                // The marks come off before the rollback and go back on afterwards, so the base is
                // still marked for the next try.
                MarkBase(w, 1);
                MS_cont_CommitOrRollback(0);
                SES_msg_Show(kMsgImpossible);
                MarkBase(w, 2);
                continue;
            }
            w.mode = kOffsetThrough;
            return Next::run;
        }
    }
}

}  // namespace

// Runs as a small state machine on next: ask for a side, make a run, or leave. Each run ends in a
// commit or a rollback before the next begins, so leaving later does not undo accepted runs.
void CON_contour_OffsetWorker(std::int16_t& status) {
    ContourBlock& b = CONCONTOUR;
    Work w;
    w.chain = b.rows[kMenuBase - 1] == 2;
    w.both = b.rows[kMenuSides - 1] == 2;
    w.successive = b.rows[kMenuRuns - 1] == 2;
    b.total = 0;
    const std::int16_t leaveCommand = w.chain ? 0 : 1;
    if (w.chain) {
        MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
        const OffsetChain& c = CONOFFSETCHAIN;
        w.numbers.resize(static_cast<std::size_t>(c.count));
        // The worker takes its own list of numbers, because successive runs replace it with the
        // copies' numbers.
        CON_chain_CopyNumbers(w.numbers.data(), c.numbers, c.count);
        if (w.numbers.empty()) {
            status = 0;
            return;
        }
    } else {
        MS_scan_SetClasses(2, 3, 4, 5, 0, 0, 0, 0, 0);
        for (;;) {
            SES_msg_Show(kMsgBase);
            const std::int16_t cls = Wait(kBaseMask);
            if (cls == EV_FKEY) {
                status = 0;
                return;
            }
            if (cls == EV_COMMAND) {
                status = 1;
                return;
            }
            if (cls == EV_LOCATOR && PickBase(w)) break;
        }
    }
    Next next = Side(w);
    for (;;) {
        if (next == Next::leaveKey || next == Next::leaveCommand) {
            MarkBase(w, 1);
            MarkMade(w, 1);
            status = next == Next::leaveKey ? 0 : leaveCommand;
            return;
        }
        if (next == Next::side) {
            next = Side(w);
            continue;
        }
        // The run.
        const Status st = MakeCopies(w);
        if (st != 0) {
            MarkBase(w, 1);
            MS_cont_CommitOrRollback(0);
            SES_msg_Show(st == 3 ? kMsgNoRoom : kMsgImpossible);
            // A failed chain run ends the worker, whereas a single base stays marked and the side
            // is asked for again.
            if (w.chain) {
                status = 0;
                return;
            }
            MarkBase(w, 2);
            next = Next::side;
            continue;
        }
        // total and lastDistance are signed and scaled, D is as typed. With total -5, a last copy
        // at -10 and scale 0.5, the message shows 15 / 0.5 = 30 from the first base.
        const float shown[2] = {w.successive ? static_cast<float>(std::fabs(b.total + w.lastDistance) / b.scale)
                                             : b.distance,
                                static_cast<float>(w.oneCopy ? 1 : b.count)};
        CON_cmd_ShowReals(kMsgMade, 2, shown);
        MarkBase(w, 1);
        if (w.successive) MarkMade(w, 2);
        // The accept step.
        bool hidden = false;
        std::int16_t cls = 0;
        for (;;) {
            SES_msg_Show(w.successive ? (w.drawn ? kMsgAcceptNext : kMsgNothingShown) : kMsgAccept);
            cls = Wait(kAcceptMask);
            // Empty answers switch the copies between hidden and shown; any other event ends the
            // step, and what is visible at that moment decides whether the run is kept.
            if (cls != EV_NODATA) break;
            DSP_draw_ShowHide(hidden ? 1 : 2, ElementHandle{});
            hidden = !hidden;
        }
        if (w.successive) MarkMade(w, 1);
        if (hidden) {
            DSP_draw_ShowHide(3, ElementHandle{});
            MS_cont_CommitOrRollback(0);
        } else {
            MS_cont_CommitOrRollback(1);
            if (w.successive) {
                // The copies of the run become the base of the next one.
                b.total += w.lastDistance;
                // The numbers come back in chain order, so the outermost copies can serve as a
                // chain directly.
                if (w.chain) w.numbers = w.lastSide;
                else if (!w.lastSide.empty()) w.base = ElementHandle{Row(), w.lastSide.back()};
            }
        }
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls == EV_FKEY ? 0 : leaveCommand;
            return;
        }
        // The marks were taken off before the accept step, so this marks whichever base now
        // applies, the old one or the accepted copies.
        MarkBase(w, 2);
        w.oneCopy = false;
        // The event that ended the accept step also opens the next run: a located element gives a
        // through point and a pick gives a side, without going back to the side prompt.
        if (cls == EV_LOCATOR) {
            if (!ThroughPoint(w, w.p)) {
                SES_msg_Show(kMsgImpossible);
                next = Next::side;
                continue;
            }
            w.mode = kOffsetThrough;
            next = Next::run;
        } else if (cls == EV_PICK) {
            MS_grid_SnapLocatorPoint(w.p);
            w.mode = w.both ? kOffsetGiven : kOffsetSide;
            next = Next::run;
        } else if (cls == EV_TEXT) {
            // Typed values reuse the mode and point of the run before; refused ones lead back to
            // the side prompt.
            next = ReadValues() ? Next::run : Next::side;
        } else {
            next = Next::side;
        }
    }
}

// --- The top -----------------------------------------------------------------------------------

void CON_cmd_F9OffsetContours(std::int16_t& status) {
    ContourBlock& b = CONCONTOUR;
    float placement[5];
    CON_cmd_ReadPlacement(placement);
    // A scale that is zero, negative or not finite is replaced by a tiny positive one, since
    // distances are later divided by it.
    b.scale = placement[4] > 0 && std::isfinite(placement[4]) ? placement[4] : 0.00001f;
    std::int16_t st = 0;
    // Paired with the call of 2 at the end; every way out of the loop must pass that one.
    MS_scan_PushPop(1);
    bool reset = true;
    for (;;) {
        if (reset) {
            for (std::int16_t& r : b.rows) r = 1;
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
            SES_msg_SelectSection(CMD_OFFSET_CONTOURS, st);
            SES_msg_Erase(0);
            for (std::int16_t m = kMenuReset; m <= kMenuRuns; ++m) SES_msg_ShowOnLine(m, b.rows[m - 1]);
            reset = false;
        }
        std::int16_t r = 0;
        if (b.rows[kMenuBase - 1] == 2) CON_chain_Select(r);
        else CON_contour_OffsetWorker(r);
        // Drops whatever was left uncommitted; accepted runs were committed inside the worker and
        // are not affected.
        MS_cont_CommitOrRollback(0);
        if (r == 1 || INPEVT.cls == SES_EVENT_ENDED) break;
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        // A key outside the four menus changes no row, and the step starts again with the same
        // settings.
        if (group < kMenuReset || group > kMenuRuns) continue;
        if (group == kMenuReset) {
            reset = true;
            continue;
        }
        // The new row takes effect on the next pass, because the worker reads the rows when it is
        // entered.
        b.rows[group - 1] = number;
        SES_msg_SetHighlight(group, number);
        // Only rows 1 and 2 of the base menu name a kind of base; any other choice sets all menus
        // back to their first row.
        if (group == kMenuBase && number != 1 && number != 2) reset = true;
    }
    SES_msg_Erase(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    MS_scan_PushPop(2);
    status = 1;
}
