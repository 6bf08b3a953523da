// commands/construct/corner.cpp — the corner command: sharp, round and tangent-arc corners
// between two elements, and bevels.
#include "commands/construct/corner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/circ.h"
#include "commands/construct/cmd.h"
#include "commands/construct/elem.h"
#include "commands/construct/geom.h"
#include "commands/construct/label.h"
#include "commands/construct/poly.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"

namespace pl = ms::payload;

// The one state block of the command. The picks, the side position, the radius, the menu rows and
// the bevel values live here, and most functions below read and write it directly instead of
// taking it as an argument, so a change made in one step is seen by the next.
CornerBlock CONCORNER;

void CON_corner_Reset() { CONCORNER = {}; }

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// The same numbers serve twice: as the line a menu row is shown on and as the key group that
// SES_input_GetLastKey reports, so the two uses have to change together.
constexpr std::int16_t kMenuOption = 1, kMenuTrim = 2, kMenuArc = 3, kMenuBevelTrim = 4;
constexpr std::int16_t kMsgFirst = 1, kMsgCannot = 2, kMsgRadiusIs = 5, kMsgAccept = 6, kMsgRing = 8;
constexpr std::int16_t kMsgThird = 10, kMsgBevelFirst = 14, kMsgBevelSecond = 15, kMsgSameOrParallel = 16;
constexpr std::int16_t kMsgNoStore = 17, kMsgImpossible = 18, kMsgRejected = 20, kMsgConstruct = 27;
constexpr std::int16_t kMsgRadiusBefore = 29, kMsgSecond = 30, kMsgSide = 31, kMsgLengthIs = 32;
constexpr std::int16_t kMsgBadAngle = 33, kMsgLength = 34, kMsgAngle = 35, kMsgConstructPair = 37;
constexpr std::int16_t kMsgAngleIs = 38, kMsgQuadrant = 41, kMsgBevelAccept = 42, kMsgBevelRejected = 43;

// Each mask contains the 0x600 of kKeyMask, so every loop that waits has to be ready for a
// function key or a command. kSecondMask is kPickMask plus 0x2000, which is what separates a
// second pick that also takes a position from one that does not.
constexpr std::uint16_t kPickMask = 0x4600, kSecondMask = 0x6600, kAllMask = 0x7e00, kNoLocatorMask = 0x3e00;
constexpr std::uint16_t kAcceptMask = 0x4e00, kKeyMask = 0x600, kValueMask = 0x1e00, kPositionMask = 0x2600;

// The bevel angle is taken when its sine is at least this: a bevel along
// the first line is no bevel.
const double kLeastBevelSine = std::sin(kCornerParallelAngle);

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

// Because the lines are cleared after every wait, a caller that waits again has to show its menu
// rows again first.
std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    ClearPrompts();
    return cls;
}

// Callers pass op 1 before an element changes or goes and op 0 once it has its final form. A null
// handle is skipped, so the arc of a sharp corner, which does not exist, can be passed without a
// test.
void Draw(int op, const ElementHandle& h) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(5, op, h, drawn);
}

void Mark(const ElementHandle& h) { MS_elem_SetMarkFlag(2, h); }
// The null test lets the ways out of a command unmark both elements even when the second has not
// been picked yet.
void Unmark(const ElementHandle& h) {
    if (h.number != 0) MS_elem_SetMarkFlag(1, h);
}

// The handle is checked first so that an element which no longer exists is not deleted again, and
// it is cleared whatever the outcome, so a second call does nothing.
void Delete(ElementHandle& h) {
    if (h.number == 0) return;
    Status st = 0;
    MS_elem_CheckHandle(h, st);
    if (st == 0) MS_elem_DeleteElement(h, st);
    h = {};
}

void Snapped(float* p) { MS_grid_SnapLocatorPoint(p); }

// Brings an angle into the range from 0 up to a full turn. std::fmod keeps the sign of its
// argument, hence the correction: -90° stays -90° after it and becomes 270°.
double Wrap(double a) {
    a = std::fmod(a, kTurn);
    return a < 0 ? a + kTurn : a;
}

// The position of p along a line, measured in the direction (l[1], -l[0]), which is the scale of
// the line's start and end in v[3] and v[4]. For the line y = 2 with normal (0, 1) the point (3,
// 2) gives 1 * 3 - 0 * 2 = 3.
double ParamOf(const double* l, const double* p) { return l[1] * p[0] - l[0] * p[1]; }


// Widens the stored floats for the double geometry. n may be at most 5, the size of the buffer,
// and v is left untouched when the read fails.
bool ReadD(const ElementHandle& h, int n, double* v) {
    float f[5];
    if (!pl::readShape(h, n, f)) return false;
    for (int i = 0; i < n; ++i) v[i] = f[i];
    return true;
}

// --- The elements as the geometry reads them ---------------------------------------------------

// A line (a labelled line's carrier, a polyline's end segment), a circle or a curve.
struct Shape {
    int kind = 0;  // 2, 3 or 15
    // For a line the unit normal, the distance from the origin along it, and the start and end
    // positions; for a circle the centre, the radius, and the start and end angles. For a curve it
    // stays zero, and the geometry goes through h instead.
    double v[5] = {};
    ElementHandle h;
};

// Gives every pickable element one common form. The order of the tests matters: a labelled line
// carries the type of a plain line, so it has to be caught before the plain read, which would take
// its own payload for a line.
bool ShapeOf(const CornerElement& e, Shape& s) {
    s = {};
    s.h = e.work.number != 0 ? e.work : e.h;
    if (e.type == etype::polyline) {
        float line[5];
        std::int16_t seg = e.segment;
        Status st = 2;
        MS_geom_PolylineOp(3, e.h, nullptr, seg, line, st);
        // A segment number the polyline does not have, or values that are not finite, end here, so
        // the later geometry can count on finite numbers.
        if (st == 2 || !pl::finite(line, 5)) return false;
        for (int i = 0; i < 5; ++i) s.v[i] = line[i];
        s.kind = etype::line;
        return true;
    }
    // Once CarrierIn has supplied a carrier the flag is set and work names an ordinary line, so
    // the plain branch further down reads that instead.
    if (e.labelled && e.carrierFlag == 0) {
        // Its carrier line, read from the pieces.
        ElementHandle m[2];
        MS_memb_ReadMemberHandles(e.h, 2, 0, m);
        double end[5];
        if (!ReadD(m[0], 5, s.v) || !ReadD(m[1], 5, end)) return false;
        // Everything but the end comes from the first piece. Pieces running from 0 to 4 and from 6
        // to 10 thus give one line from 0 to 10, with the gap of the label closed.
        s.v[4] = end[4];
        s.kind = etype::line;
        return true;
    }
    if (e.type == etype::line || e.type == etype::circle) {
        s.kind = e.type;
        return ReadD(s.h, 5, s.v);
    }
    if (e.type == etype::conic) {
        s.kind = etype::conic;
        return true;
    }
    return false;
}

// --- Saving and restoring the payloads -----------------------------------------------------------

// The dword offset of the points of a polyline's end segment.
int SegmentDword(const CornerElement& e) { return 1 + 2 * (e.segment - 1); }

// Keeps just the part of the payload that a relimit may change, and must run before the first
// change. savedCount stays 0 when a read fails, which makes Restore leave the element alone.
void Save(CornerElement& e) {
    e.savedCount = 0;
    if (e.labelled) {
        ElementHandle m[2];
        MS_memb_ReadMemberHandles(e.h, 2, 0, m);
        if (pl::readFinite(m[0], 0, 5, e.saved) && pl::readFinite(m[1], 0, 5, e.saved + 5)) e.savedCount = 10;
    } else if (e.type == etype::polyline) {
        // Four reals are the two points of the picked segment. With the count in dword 0 and two
        // dwords for each point, segment 3 starts at dword 1 + 2 * 2 = 5.
        if (pl::readFinite(e.h, SegmentDword(e), 4, e.saved)) e.savedCount = 4;
    } else if (e.type == etype::conic) {
        if (pl::readFinite(e.h, 0, 4, e.saved)) e.savedCount = 4;
    } else if (pl::readFinite(e.h, 0, 5, e.saved)) {
        e.savedCount = 5;
    }
}

// Erases with the changed payload and draws with the old one, so the order of the three steps
// decides what remains on the screen. It uses the same labelled flag, type and segment as Save
// did, so these must not change in between.
void Restore(const CornerElement& e) {
    if (e.savedCount == 0) return;
    Draw(1, e.h);
    if (e.labelled) {
        ElementHandle m[2];
        MS_memb_ReadMemberHandles(e.h, 2, 0, m);
        MS_elem_WriteData(m[0], 5, 0, e.saved);
        MS_elem_WriteData(m[1], 5, 0, e.saved + 5);
    } else {
        MS_elem_WriteData(e.h, e.savedCount, e.type == etype::polyline ? SegmentDword(e) : 0, e.saved);
    }
    Draw(0, e.h);
}

// --- Carrier lines -----------------------------------------------------------------------------

Status CarrierIn(CornerElement& e) {
    // After this call work is what may be cut: the element itself, or for a labelled line a
    // temporary carrier in its place. Every call needs a CarrierOut to keep the cut or a
    // CarrierDrop to discard it.
    e.work = e.h;
    e.aux = {};
    e.carrierFlag = 0;
    if (!e.labelled) return 0;
    std::int16_t type[2] = {};
    Status st = 0;
    CON_label_SwapInCarrier(e.work, e.aux, type, e.carrierFlag, st);
    return st;
}

// The changed carrier goes back into the pieces.
Status CarrierOut(CornerElement& e) {
    Status st = 0;
    if (e.carrierFlag != 0) CON_label_SwapOutCarrier(e.work, e.aux, e.carrierFlag, st);
    // After a failed swap work still names the carrier, which CarrierDrop needs to find it.
    if (st == 0) e.work = e.h;
    return st;
}

// A carrier not taken back.
void CarrierDrop(CornerElement& e) {
    // The flag tells whether work is a temporary line to delete or the picked element itself. It
    // is cleared with the handles, so calling this again, or for an element without a carrier,
    // deletes nothing.
    if (e.carrierFlag != 0) Delete(e.work);
    e.work = e.h;
    e.aux = {};
    e.carrierFlag = 0;
}

void CarriersDrop() {
    for (CornerElement& e : CONCORNER.e) CarrierDrop(e);
}

// --- Menus and prompts -------------------------------------------------------------------------

void ShowValue(std::int16_t msg, float v) { CON_cmd_ShowReals(msg, 1, &v); }

bool SameKind(const CornerBlock& b, int kind) { return b.e[0].type == kind && b.e[1].type == kind; }

// Tells whether a third element may be picked for a tangent arc: two lines without labels or two
// circles qualify, while a line with a circle does not.
bool PairOfLinesOrCircles(const CornerBlock& b) {
    const auto lineLike = [](const CornerElement& e) { return e.type == etype::line && !e.labelled; };
    return (lineLike(b.e[0]) && lineLike(b.e[1])) || SameKind(b, etype::circle);
}

void ShowMenus(const CornerBlock& b) {
    ClearPrompts();
    SES_msg_ShowOnLine(kMenuTrim, b.trimRow);
    // The two words map to the rows as 0 and 0 to row 1, 1 and 0 to row 2, 1 and 1 to row 3. The
    // key handling further down does the reverse.
    SES_msg_ShowOnLine(kMenuArc, static_cast<std::int16_t>(1 + b.arcWord1 + b.arcWord2));
    ShowValue(PairOfLinesOrCircles(b) && !b.rejected ? kMsgConstructPair : kMsgConstruct, b.radius);
}

// The radius is kept as typed and scaled only when it is used, so the prompts go on showing the
// typed value: a radius of 5 at scale 2 is shown as 5 and built as 10.
float WorkingRadius(const CornerBlock& b) { return std::fabs(b.radius) * b.scale; }

// --- Geometry helpers ------------------------------------------------------------------------

bool Parallel(const Shape& a, const Shape& b) {
    // With unit normals the cross product is the sine of the angle between the lines, and its
    // absolute value also catches lines running in opposite directions. Without this test the
    // crossing of nearly parallel lines would lie very far away or not exist.
    if (a.kind != etype::line || b.kind != etype::line) return false;
    const double cross = a.v[0] * b.v[1] - a.v[1] * b.v[0];
    return MS_tol_Parallel(a.v[1], -a.v[0], b.v[1], -b.v[0]) || std::fabs(cross) <= std::sin(kCornerParallelAngle);
}

bool Concentric(const Shape& a, const Shape& b) {
    // Offsets of circles about one centre have no single crossing to serve as the centre of an
    // arc, so Construct turns such pairs down. The tolerance applies to x and y separately.
    return a.kind == etype::circle && b.kind == etype::circle && std::fabs(a.v[0] - b.v[0]) <= DistanceTolerance &&
           std::fabs(a.v[1] - b.v[1]) <= DistanceTolerance;
}

// e is the signed distance of p from the line, which holds only for a normal of length 1. For y =
// 2 and p = (3, 5) it is 3, and the foot is (3, 2).
void Foot(const double* line, const double* p, double* out) {
    const double e = line[0] * p[0] + line[1] * p[1] - line[2];
    out[0] = p[0] - e * line[0];
    out[1] = p[1] - e * line[1];
}


// --- Storing -------------------------------------------------------------------------------

Status StoreNew(std::int16_t type, int n, const float* reals, ElementHandle& h) {
    // The new element stays pending until MS_cont_CommitOrRollback(1) keeps it or a call with 0
    // drops it.
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    return CON_cmd_StoreReals(spec, static_cast<std::int16_t>(n), reals, h);
}

}  // namespace

// --- Picking ---------------------------------------------------------------------------------

void CON_corner_PickElement(ElementHandle& h, std::int16_t type[2], std::int16_t& length, float* position,
                            std::int16_t& segment) {
    // The owner and the picked part are resolved together, because the answer depends on both: a
    // piece of a labelled line is replaced by the whole, while a part of some other owner is
    // refused.
    ElementHandle owner, picked;
    std::int16_t ot[2] = {}, pt[2] = {};
    MS_input_ResolveLocator(owner, ot, picked, pt, position);
    // The results are cleared before the first return, so type[0] == 0 means that nothing usable
    // was picked. TakePick relies on this.
    type[0] = type[1] = 0;
    length = 0;
    segment = 0;
    h = {};
    if (picked.number == 0) return;
    MS_msg_ShowElementType(picked);
    const pl::Info e = pl::info(picked);
    // Tested on the owner and before the checks on the picked part, so picking either piece or the
    // label gives the same labelled line.
    if (CON_label_IsLabelledLine(owner)) {
        h = owner;
        type[0] = etype::label;
        type[1] = 4;
        length = 5;
        return;
    }
    bool ok = false;
    // An element qualifies only when it stands by itself, since cutting a member would change its
    // owner behind its back.
    if (owner == picked || owner.number == 0) {
        if (e.type == etype::line || e.type == etype::circle) {
            ok = e.len >= 5;
        } else if (e.type == etype::conic) {
            ok = e.subtype != 3;
        } else if (e.type == etype::polyline) {
            float line[5];
            // The defaults of 0 make the test below fail when the calls deliver nothing. Only an
            // end segment can be cut without breaking the chain: with 5 segments, 1 and 5 are
            // accepted and 3 is refused.
            std::int16_t seg = 0, last = 0;
            Status st = 2;
            MS_geom_PolylineOp(1, picked, position, seg, line, st);
            MS_geom_PolylineOp(2, picked, nullptr, last, line, st);
            ok = seg >= 1 && (seg == 1 || seg == last);
            segment = seg;
        }
    }
    if (!ok) {
        SES_msg_Show(kMsgCannot);
        segment = 0;
        return;
    }
    h = picked;
    type[0] = e.type;
    type[1] = e.subtype;
    length = e.len;
}

// --- Relimiting ----------------------------------------------------------------------------

namespace {

// Start and end of a line, arc or curve range as one value each.
bool Range(const ElementHandle& h, const pl::Info& e, double& start, double& end, double* v) {
    // v receives the full payload for a line or circle only; a curve delivers just its two ends. A
    // polyline has no range and gives false.
    if (e.type == etype::line || e.type == etype::circle) {
        if (!ReadD(h, 5, v)) return false;
        start = v[3];
        end = v[4];
        return true;
    }
    if (e.type == etype::conic) {
        float w[4];
        if (!pl::readFinite(h, 0, 4, w)) return false;
        // A curve end is stored as a span number and a parameter within it. Adding them gives one
        // value that grows along the curve: span 3 with 0.25 becomes 3.25.
        start = std::trunc(w[0]) + w[1];
        end = std::trunc(w[2]) + w[3];
        return true;
    }
    return false;
}

// The curve position {span + t} of the point of curve h nearest p.
bool CurveAt(const ElementHandle& h, const float* p, double& at, std::int16_t& span, float& t) {
    // Uses the same span plus parameter scale as Range, so positions on one curve can be compared
    // directly.
    float q[2], tan[2];
    Status st = 1;
    MS_geom_NearestPointOnCarrier(p, h, p, q, tan, span, t, st);
    if (st != 0) return false;
    at = span + double{t};
    return true;
}

// The part of element e that holds reference r, cut at p; the longer part
// when r lies at the cut.
std::int16_t PartOf(const CornerElement& ce, const Shape& s, const float* p, const float* r) {
    const double pd[2] = {p[0], p[1]}, rd[2] = {r[0], r[1]};
    if (ce.type == etype::polyline) {
        // The end of the picked end segment moves: its first point for the
        // first segment, else its last.
        std::int16_t last = 0;
        float line[5];
        Status st = 0;
        MS_geom_PolylineOp(2, ce.h, nullptr, last, line, st);
        if (ce.segment == 1 && last > 1) return kKeepEnd;
        if (ce.segment == last && last > 1) return kKeepStart;
        // A polyline of a single segment has both ends free, so it is decided by position like a
        // plain line.
        const double tc = ParamOf(s.v, pd), tr = ParamOf(s.v, rd);
        return tr > tc ? kKeepEnd : kKeepStart;
    }
    if (s.kind == etype::line) {
        // On a line from 0 to 10 cut at 7, a reference at 2 keeps the start. A reference at 7
        // tells nothing, so the lengths decide: 3 beyond the cut against 7 before it, and the
        // start is kept again.
        const double tc = ParamOf(s.v, pd), tr = ParamOf(s.v, rd);
        if (std::fabs(tr - tc) <= DistanceTolerance) return (s.v[4] - tc) > (tc - s.v[3]) ? kKeepEnd : kKeepStart;
        return tr > tc ? kKeepEnd : kKeepStart;
    }
    if (s.kind == etype::circle) {
        // Angles are measured from the start of the arc, so the start is 0, the end is span, and
        // an arc that passes through angle 0 needs no special case.
        const double span = s.v[4] - s.v[3];
        const double ac = Wrap(std::atan2(pd[1] - s.v[1], pd[0] - s.v[0]) - s.v[3]);
        const double ar = Wrap(std::atan2(rd[1] - s.v[1], rd[0] - s.v[0]) - s.v[3]);
        // On a full circle the choice has no effect on the result, since CON_corner_RelimitAtPoint
        // opens such a circle at the cut and keeps the whole turn.
        if (span >= kTurn - kArcParameterEpsilon) return ar <= ac ? kKeepStart : kKeepEnd;
        // For an arc from 0° to 90° a cut at 120° is 30° past the end and 240° from the start, so
        // the end moves to 120°. A cut at 330° is 30° before the start, so the start moves there.
        if (ac > span) {
            // The cut lies beyond the arc: the nearer end moves out to it.
            return (ac - span) < (kTurn - ac) ? kKeepStart : kKeepEnd;
        }
        // The angle is multiplied by the radius because the tolerance is a length.
        if (std::fabs(ar - ac) * s.v[2] <= DistanceTolerance) return span - ac > ac ? kKeepEnd : kKeepStart;
        return ar < ac || ar > span ? kKeepStart : kKeepEnd;
    }
    double at = 0, ref = 0;
    std::int16_t span = 0;
    float t = 0;
    // A curve on which either point cannot be located falls back to keeping its start.
    if (!CurveAt(s.h, p, at, span, t) || !CurveAt(s.h, r, ref, span, t)) return kKeepStart;
    return ref > at ? kKeepEnd : kKeepStart;
}

}  // namespace

void CON_corner_RelimitAtPoint(std::int16_t mode, const ElementHandle& element, std::int16_t slot, const float* p,
                               const float* hint1, const float*, std::int16_t segment, std::int16_t& keep,
                               Status& status) {
    // Status 2 stands until a branch decides otherwise, so an element of another type or with an
    // unreadable payload reports it. 0 means the element was cut, and 1 that the cut is impossible
    // or leaves too little.
    status = 2;
    const pl::Info e = pl::info(element);
    const int s = std::clamp<int>(slot, 0, 1);
    double v[5] = {}, start = 0, end = 0;
    const bool ranged = Range(element, e, start, end, v);
    // The range before the cut is noted for the slot in modes 1 and 4. A polyline has none and
    // leaves the slot as it was.
    if ((mode == 1 || mode == 4) && ranged) {
        CONCORNER.relimitSave[s][0] = static_cast<float>(start);
        CONCORNER.relimitSave[s][1] = static_cast<float>(end);
    }
    CornerElement ce;
    ce.h = ce.work = element;
    ce.type = e.type;
    ce.segment = segment;
    Shape shape;
    // With keep at 0 in mode 1 the part is chosen here from hint1. A caller that has already
    // decided passes its choice and hint1 is not read.
    if (mode == 1 && keep == 0) {
        if (!ShapeOf(ce, shape)) return;
        keep = PartOf(ce, shape, p, hint1);
    } else if (mode == 3) {
        // Mode 3 turns the given choice round, so the other part is kept.
        keep = keep == kKeepStart ? kKeepEnd : kKeepStart;
    }
    if (keep != kKeepStart && keep != kKeepEnd) keep = kKeepStart;
    const double tol = DistanceTolerance;
    const double pd[2] = {p[0], p[1]};
    if (e.type == etype::line) {
        if (!ranged) return;
        const double t = ParamOf(v, pd);
        double t0 = keep == kKeepStart ? v[3] : t, t1 = keep == kKeepStart ? t : v[4];
        // A cut beyond the kept end would give a reversed range. For a line from 2 to 10 that
        // keeps its start and is cut at 1, the pair 2 and 1 becomes 1 to 2.
        if (t0 > t1) std::swap(t0, t1);
        // Written as a negated comparison so that a position that is not a number also ends here
        // instead of being stored.
        if (!(t1 - t0 > tol)) {
            status = 1;
            return;
        }
        const float out[2] = {static_cast<float>(t0), static_cast<float>(t1)};
        // Only dwords 3 and 4 change. The line the element lies on stays the same, and a p that is
        // slightly off it does not tilt it.
        MS_elem_WriteData(element, 2, 3, out);
        status = 0;
        return;
    }
    if (e.type == etype::circle) {
        if (!ranged) return;
        const double a = std::atan2(pd[1] - v[1], pd[0] - v[0]);
        double a0 = 0, a1 = 0;
        // A full circle has no end to move. The cut becomes its start and end at once: a cut at
        // 90° gives 90° to 450°.
        if ((v[4] - v[3] - kTurn) * v[2] > -tol || v[4] - v[3] >= kTurn) {
            a0 = Wrap(a);
            a1 = a0 + kTurn;
        } else {
            // std::atan2 returns angles from -180° to 180°, so the pair may be out of order here.
            // An arc that starts at 300° and is cut at 20° becomes 300° to 380° after the loops
            // below.
            a0 = keep == kKeepStart ? v[3] : a;
            a1 = keep == kKeepStart ? a : v[4];
            // The moved end stays on the side of the kept one it was on.
            a0 = Wrap(a0);
            while (a1 <= a0) a1 += kTurn;
            while (a1 > a0 + kTurn) a1 -= kTurn;
        }
        // Compared as an arc length, so a small circle needs a wider angle than a large one to
        // remain.
        if (!((a1 - a0) * v[2] > tol)) {
            status = 1;
            return;
        }
        const float out[2] = {static_cast<float>(a0), static_cast<float>(a1)};
        MS_elem_WriteData(element, 2, 3, out);
        status = 0;
        return;
    }
    if (e.type == etype::conic) {
        if (!ranged) return;
        float q[2], tan[2], t = 0;
        std::int16_t span = 0;
        Status st = 1;
        MS_geom_NearestPointOnCarrier(p, element, p, q, tan, span, t, st);
        if (st != 0) {
            status = 1;
            return;
        }
        const float w[2] = {static_cast<float>(span), t};
        // The end pair lies at dword 2 and the start pair at dword 0, so the kept end is not
        // touched.
        MS_elem_WriteData(element, 2, keep == kKeepStart ? 2 : 0, w);
        Status nerr = 0;
        MS_geom_NormalizeElement(element, nerr);
        // The new limit is already written when normalizing fails, so status 1 can come with a
        // changed element and the caller has to put the old payload back.
        status = nerr == 0 ? 0 : 1;
        return;
    }
    if (e.type == etype::polyline) {
        float c = 0;
        // The stored count decides where the last point is written, so it must be at least 2 and
        // its points must fit into the payload: a count of 4 needs 1 + 2 * 4 = 9 dwords.
        if (!pl::read(element, e.len, 0, 1, &c) || !std::isfinite(c) || c < 2 || 2 * c + 1 > e.len) return;
        const int n = static_cast<int>(c);
        const bool first = keep == kKeepEnd;
        const float out[2] = {p[0], p[1]};
        // Keeping the end moves the first point at dword 1; keeping the start moves the last one.
        // With 4 points these begin at 1, 3, 5 and 7, and 2 * 4 - 1 = 7.
        MS_elem_WriteData(element, 2, first ? 1 : 2 * n - 1, out);
        status = 0;
        return;
    }
}

void CON_corner_KeptSides(std::int16_t mode, const CornerElement& e1, const CornerElement& e2, const float* corner,
                          const float* t1, const float* t2, std::int16_t& keep1, std::int16_t& keep2,
                          Status& status) {
    // Chooses for both elements which part PartOf should keep, without changing either. Mode 0
    // serves the bevel and other modes the round or sharp corner, where the side position or else
    // the element's own pick marks the part to keep.
    status = 0;
    const CornerElement* es[2] = {&e1, &e2};
    const float* cuts[2] = {t1, t2};
    std::int16_t* keeps[2] = {&keep1, &keep2};
    for (int i = 0; i < 2; ++i) {
        const CornerElement& e = *es[i];
        Shape s;
        if (e.type == etype::point || !ShapeOf(e, s)) {
            status = 2;
            return;
        }
        float ref[2];
        // The corner mirrored in the cut lies on the far side of it. With the corner at 0 and the
        // cut at 5 the reference is 10, so the stretch between corner and cut is the part that
        // goes.
        if (mode == 0) {
            // The part beyond the cut, away from the corner.
            ref[0] = 2 * cuts[i][0] - corner[0];
            ref[1] = 2 * cuts[i][1] - corner[1];
        } else if (CONCORNER.sideGiven) {
            ref[0] = CONCORNER.side[0];
            ref[1] = CONCORNER.side[1];
        } else {
            ref[0] = e.pick[0];
            ref[1] = e.pick[1];
        }
        *keeps[i] = PartOf(e, s, cuts[i], ref);
    }
}

// --- The round corner ----------------------------------------------------------------------

namespace {

// The offset of a line or circle by d towards ref (away from it for d < 0);
// false when a circle's radius would not stay above DistanceTolerance.
bool OffsetShape(const Shape& s, const double* ref, double d, double* out) {
    std::copy(s.v, s.v + 5, out);
    if (s.kind == etype::line) {
        // The sign comes from the side of the line on which ref lies, as seen along the normal.
        // For y = 2 and ref (0, 5) a d of 3 gives y = 5, and a d of -3 gives y = -1. A ref on the
        // line counts as on the normal's side.
        out[2] += (s.v[0] * ref[0] + s.v[1] * ref[1] >= s.v[2] ? d : -d);
        return true;
    }
    const bool inside = std::hypot(ref[0] - s.v[0], ref[1] - s.v[1]) < s.v[2];
    // Towards a point inside, the circle shrinks; towards one outside, it grows: radius 10 and d 3
    // give 7 or 13.
    out[2] = inside ? s.v[2] - d : s.v[2] + d;
    return out[2] > DistanceTolerance;
}

// The crossing of two lines or circles nearest hint.
bool Cross(int ka, const double* a, int kb, const double* b, const double* hint, double* x) {
    // The line goes first in the mixed call, hence the swapped arguments. The hint matters only
    // where a circle allows two crossings, and a status left at 1 or a result that is not finite
    // counts as no crossing.
    Status st = 1;
    if (ka == etype::line && kb == etype::line) MS_geom_IntersectLinesD(a, b, x, st);
    else if (ka == etype::line) CON_geom_LineCircleNearD(a, b, hint, x, st);
    else if (kb == etype::line) CON_geom_LineCircleNearD(b, a, hint, x, st);
    else CON_geom_CircleCircleNearD(a, b, hint, x, st);
    return st == 0 && std::isfinite(x[0]) && std::isfinite(x[1]);
}

// The point of the element nearest the arc's centre, where the arc touches it.
bool TangentPoint(const Shape& s, const double* c, double* t) {
    if (s.kind == etype::line) {
        Foot(s.v, c, t);
        return true;
    }
    if (s.kind == etype::circle) {
        // The touching point lies from the circle's centre in the direction of c. This is right
        // for arcs inside and outside the circle alike, because OffsetShape keeps the offset
        // radius positive. With both centres in one place there is no direction.
        const double dx = c[0] - s.v[0], dy = c[1] - s.v[1], l = std::hypot(dx, dy);
        if (!(l > 0)) return false;
        t[0] = s.v[0] + s.v[2] * dx / l;
        t[1] = s.v[1] + s.v[2] * dy / l;
        return true;
    }
    // A curve has no closed form here, so the nearest point is found on the stored element in
    // float precision.
    const float cf[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
    float q[2], tan[2], par = 0;
    std::int16_t span = 0;
    Status st = 1;
    MS_geom_NearestPointOnCarrier(cf, s.h, cf, q, tan, span, par, st);
    if (st != 0) return false;
    t[0] = q[0];
    t[1] = q[1];
    return true;
}

// A temporary element of the shape offset by d towards ref (a curve through
// its own offset curve).
Status OffsetTemp(const Shape& s, const double* ref, double d, ElementHandle& out) {
    ElementHandle src = s.h, temp;
    if (s.kind == etype::line && pl::info(s.h).type != etype::line) {
        // A polyline's end segment stands in as a temporary line.
        float v[5];
        for (int i = 0; i < 5; ++i) v[i] = static_cast<float>(s.v[i]);
        // Status 3 marks a failed store, which CON_corner_FilletArc reports as 2 rather than as an
        // impossible corner.
        if (StoreNew(etype::line, 5, v, temp) != 0) return 3;
        src = temp;
    }
    // A negative distance on the side of ref is turned away from it.
    const float hint[2] = {static_cast<float>(ref[0]), static_cast<float>(ref[1])};
    ElementHandle second;
    Status st = 0;
    CON_circ_StoreLike(out, second, src, hint, static_cast<float>(d), st);
    // The source line was needed only for the offset. The call does nothing when no temporary was
    // made.
    Delete(temp);
    return st;
}

void ToFloat(const double* d, float* f) {
    f[0] = static_cast<float>(d[0]);
    f[1] = static_cast<float>(d[1]);
}

}  // namespace

void CON_corner_FilletArc(const CornerElement& e1, const CornerElement& e2, std::int16_t arcWord1,
                          std::int16_t arcWord2, double radius, float* arc, float* corner, float* t1, float* t2,
                          Status& status) {
    // The centre of the arc has distance r from both elements, so it is a crossing of their two
    // offsets. Status 1 means that there is no such arc, 2 that a temporary element could not be
    // stored, and the outputs are written only with status 0.
    status = 1;
    const CornerBlock& b = CONCORNER;
    Shape a, c;
    if (!ShapeOf(e1, a) || !ShapeOf(e2, c)) return;
    const double r = std::fabs(radius);
    const double p1[2] = {e1.pick[0], e1.pick[1]}, p2[2] = {e2.pick[0], e2.pick[1]};
    const double side[2] = {b.side[0], b.side[1]};
    // Each element is offset towards the pick on the other one, which puts the centre into the
    // angle between the picks. A side position given by the user replaces both references and also
    // serves as the hint.
    const double* ref1 = b.sideGiven ? side : p2;
    const double* ref2 = b.sideGiven ? side : p1;
    const double hint[2] = {b.sideGiven ? side[0] : (p1[0] + p2[0]) / 2, b.sideGiven ? side[1] : (p1[1] + p2[1]) / 2};
    // The second arc word turns both offsets away from their references, so the centre lands on
    // the opposite side of both elements.
    const double d = arcWord2 ? -r : r;
    double centre[2];
    // Lines and circles are solved directly in double precision; as soon as one element is a
    // curve, both offsets are made as temporary elements and intersected.
    if (a.kind != etype::conic && c.kind != etype::conic) {
        double oa[5], oc[5];
        if (!OffsetShape(a, ref1, d, oa) || !OffsetShape(c, ref2, d, oc)) return;
        if (!Cross(a.kind, oa, c.kind, oc, hint, centre)) return;
    } else {
        ElementHandle o1, o2;
        const Status s1 = OffsetTemp(a, ref1, d, o1);
        const Status s2 = s1 == 0 ? OffsetTemp(c, ref2, d, o2) : 0;
        Status st = 1;
        float x[2], h[2];
        ToFloat(hint, h);
        if (s1 == 0 && s2 == 0) MS_geom_IntersectElements(o1, o2, h, h, x, st);
        // Both temporaries go before any status is looked at, so no return below leaves one
        // behind. Delete accepts the handle of one that was never made.
        Delete(o1);
        Delete(o2);
        if (s1 == 3 || s2 == 3) {
            status = 2;
            return;
        }
        if (s1 != 0 || s2 != 0 || st != 0) return;
        centre[0] = x[0];
        centre[1] = x[1];
    }
    double q1[2], q2[2];
    if (!TangentPoint(a, centre, q1) || !TangentPoint(c, centre, q2)) return;
    double a0 = std::atan2(q1[1] - centre[1], q1[0] - centre[0]);
    double span = Wrap(std::atan2(q2[1] - centre[1], q2[0] - centre[0]) - a0);
    // The arc runs counterclockwise, so when the way from q1 to q2 exceeds half a turn it starts
    // at q2 instead. With q1 at 0° and q2 at 270° the start becomes 270° and the span 90°.
    if (span > std::numbers::pi) {
        a0 += span;
        span = kTurn - span;
    }
    // An arc starting at 0° with a span of 90° turns into one from 90° with a span of 270°,
    // between the same two points.
    if (arcWord1 != 0) {
        // The other, longer arc between the tangent points.
        a0 += span;
        span = kTurn - span;
    }
    a0 = Wrap(a0);
    double x[2];
    bool crossed = false;
    if (a.kind != etype::conic && c.kind != etype::conic) {
        // The corner point is where the elements themselves cross, nearest to the arc. An arc can
        // exist without such a crossing, for instance between two separate circles, so the
        // branches below supply a substitute point.
        crossed = Cross(a.kind, a.v, c.kind, c.v, centre, x);
        if (!crossed) {
            if (a.kind == etype::circle && c.kind == etype::circle) {
                x[0] = (a.v[0] + c.v[0]) / 2;
                x[1] = (a.v[1] + c.v[1]) / 2;
            } else {
                const Shape& line = a.kind == etype::line ? a : c;
                const Shape& circle = a.kind == etype::line ? c : a;
                // For a line that misses the circle the substitute is the point of the line
                // opposite the middle between the circle's centre and the arc's.
                const double m[2] = {(circle.v[0] + centre[0]) / 2, (circle.v[1] + centre[1]) / 2};
                Foot(line.v, m, x);
            }
        }
    } else {
        const float cf[2] = {static_cast<float>(centre[0]), static_cast<float>(centre[1])};
        float xf[2];
        Status st = 1;
        MS_geom_IntersectElements(a.h, c.h, cf, cf, xf, st);
        if (st == 0) {
            x[0] = xf[0];
            x[1] = xf[1];
        } else {
            // Curves that do not meet take the middle of the two tangent points.
            x[0] = (q1[0] + q2[0]) / 2;
            x[1] = (q1[1] + q2[1]) / 2;
        }
    }
    // The end is the wrapped start plus the span and may pass a full turn, so it stays greater
    // than the start: 300° with a span of 90° is stored as 300° to 390°.
    const float out[5] = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(r),
                          static_cast<float>(a0), static_cast<float>(a0 + span)};
    float cf[2], f1[2], f2[2];
    ToFloat(x, cf);
    ToFloat(q1, f1);
    ToFloat(q2, f2);
    // All values are checked after the narrowing to float, where a large double can become
    // infinite, and before the first output is written.
    if (!pl::finite(out, 5) || !pl::finite(cf, 2) || !pl::finite(f1, 2) || !pl::finite(f2, 2)) return;
    std::copy(out, out + 5, arc);
    std::copy(cf, cf + 2, corner);
    std::copy(f1, f1 + 2, t1);
    std::copy(f2, f2 + 2, t2);
    status = 0;
}

// --- Option 1 -------------------------------------------------------------------------------

namespace {

// The states of the loop in CON_corner_RoundOrSharp. menus shows the rows and passes on to wait,
// which handles one input; failed17 is reached when a store or a carrier swap fails, as opposed to
// geometry that is merely impossible.
enum class Step { first, second, menus, wait, accept, failed17, done };

// What a run of option 1 holds besides the command's block.
struct Run {
    ElementHandle point, arc;      // the new elements of the construction
    bool pending = false;          // INPEVT is a locator to take as the first pick
    bool secondOnly = false;       // the second pick waits without positions
    std::int16_t status = 0;
};

// e is replaced as a whole, but only after a usable pick, so a miss leaves the earlier element in
// place and a hit also clears its old saved payload and carrier.
bool TakePick(CornerElement& e) {
    ElementHandle h;
    std::int16_t type[2] = {}, len = 0, seg = 0;
    float pos[2] = {};
    CON_corner_PickElement(h, type, len, pos, seg);
    if (type[0] == 0) return false;
    e = {};
    e.h = e.work = h;
    e.labelled = type[0] == etype::label ? 1 : 0;
    // A labelled line is treated as a line from here on. The flag alone tells it apart, so code
    // that touches its payload has to look at labelled before type.
    e.type = e.labelled ? etype::line : type[0];
    e.segment = seg;
    e.pick[0] = pos[0];
    e.pick[1] = pos[1];
    return true;
}

void UnmarkBoth() {
    Unmark(CONCORNER.e[0].h);
    Unmark(CONCORNER.e[1].h);
}

// Accepting: polylines cleaned, the new elements committed, the marks gone.
void Finish() {
    for (CornerElement& e : CONCORNER.e) {
        if (e.type == etype::polyline) {
            Status st = 0;
            // Cleaning may change the points, so the polyline is erased in its old form first.
            Draw(1, e.h);
            CON_poly_Clean(e.h, st);
            Draw(0, e.h);
        }
    }
    SES_msg_ShowOnLine(kMenuOption, 1);
    // The commit comes after the cleaning and ends the chance to undo: a later rollback no longer
    // reaches the new elements.
    MS_cont_CommitOrRollback(1);
    UnmarkBoth();
    CONCORNER.rejected = 0;
}

// Puts the elements back as they were picked (the pending elements gone).
void Undo(Run& r) {
    // The order matters: carriers are dropped while their handles are known, and the new elements
    // are erased from the screen while they still exist.
    CarriersDrop();
    Draw(1, r.point);
    Draw(1, r.arc);
    MS_cont_CommitOrRollback(0);
    r.point = r.arc = {};
    // The picked elements are written back from their saved payloads rather than left to the
    // rollback, since Construct has already made a rollback call after cutting them.
    Restore(CONCORNER.e[0]);
    Restore(CONCORNER.e[1]);
}

// Both elements stay picked and marked, so the user can change the radius or a menu row and try
// again.
Step Failed18(Run& r) {
    Undo(r);
    SES_msg_Show(kMsgImpossible);
    return Step::menus;
}

// Relimits element i at p (the part keep names), after erasing it.
Status RelimitOne(int i, const float* p, std::int16_t keep, std::int16_t mode) {
    // Cuts work, which is the carrier for a labelled line, while the picked element is what is
    // erased. The caller has to draw it again, and on failure Undo does so through Restore.
    CornerElement& e = CONCORNER.e[i];
    Draw(1, e.h);
    Status st = 0;
    CON_corner_RelimitAtPoint(mode, e.work, static_cast<std::int16_t>(i), p, e.pick, e.pick, e.segment, keep, st);
    return st;
}

Step Construct(Run& r) {
    CornerBlock& b = CONCORNER;
    Shape s1, s2;
    if (!ShapeOf(b.e[0], s1) || !ShapeOf(b.e[1], s2)) return Failed18(r);
    // Only the second pick is given up. The first stays marked, and the next wait no longer
    // accepts a side position.
    if (Parallel(s1, s2) || Concentric(s1, s2)) {
        SES_msg_Show(kMsgSameOrParallel);
        Unmark(b.e[1].h);
        b.e[1] = {};
        r.secondOnly = true;
        return Step::second;
    }
    if (CarrierIn(b.e[0]) != 0 || CarrierIn(b.e[1]) != 0) return Step::failed17;
    const double radius = WorkingRadius(b);
    float arc[5] = {}, corner[2] = {}, t1[2] = {}, t2[2] = {};
    // A radius of 0 means a sharp corner. Both tangent points are set to the crossing, so the
    // trimming below works the same for both kinds, and the picks choose among several crossings.
    if (radius == 0) {
        Status st = 1;
        MS_geom_IntersectElements(b.e[0].work, b.e[1].work, b.e[0].pick, b.e[1].pick, corner, st);
        if (st != 0) return Failed18(r);
        std::copy(corner, corner + 2, t1);
        std::copy(corner, corner + 2, t2);
    } else {
        Status st = 0;
        CON_corner_FilletArc(b.e[0], b.e[1], b.arcWord1, b.arcWord2, radius, arc, corner, t1, t2, st);
        // Status 1 leaves the user in the menus with the same elements; another failure gives up
        // the second element.
        if (st == 1) return Failed18(r);
        if (st != 0) return Step::failed17;
    }
    std::int16_t keep[2] = {};
    if (b.trimRow != 4) {
        Status st = 0;
        // Both choices are made before the first cut, while both elements still have their picked
        // form.
        CON_corner_KeptSides(1, b.e[0], b.e[1], corner, t1, t2, keep[0], keep[1], st);
        if (st == 1) return Failed18(r);
        if (st != 0) return Step::failed17;
        const float* at[2] = {t1, t2};
        for (int i = 0; i < 2; ++i) {
            // Trim row 1 cuts both elements, 2 only the first, 3 only the second, and 4 neither.
            const bool moves = b.trimRow == 1 || (i == 0 && b.trimRow == 2) || (i == 1 && b.trimRow == 3);
            if (!moves) continue;
            // If the second cut fails, the first has already been written; Undo in Failed18
            // restores both.
            if (RelimitOne(i, at[i], keep[i], 1) != 0) return Failed18(r);
        }
        for (CornerElement& e : b.e)
            if (CarrierOut(e) != 0) return Step::failed17;
    }
    // With trim row 4 the carriers were only read, and they are discarded here. After a successful
    // swap back nothing should be left to drop.
    CarriersDrop();
    // Anything still pending goes before the point and the arc are stored, so that these are what
    // a rejection rolls back.
    MS_cont_CommitOrRollback(0);
    Draw(0, b.e[0].h);
    Draw(0, b.e[1].h);
    if (StoreNew(etype::point, 2, corner, r.point) != 0) return Step::failed17;
    // A sharp corner stores only the point. The arc handle stays null and Draw passes over it.
    if (radius > 0 && StoreNew(etype::circle, 5, arc, r.arc) != 0) return Step::failed17;
    Draw(0, r.point);
    Draw(0, r.arc);
    return Step::accept;
}

}  // namespace

void CON_corner_TangentToThird(std::int16_t& status, std::int16_t& result) {
    CornerBlock& b = CONCORNER;
    ElementHandle owner, third;
    std::int16_t ot[2] = {}, tt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ot, third, tt, pos);
    // The result tells CON_corner_RoundOrSharp how to go on: 1 refused with a message, 2 no usable
    // third element, 3 built, 6 ended by a command, 7 by a function key, 8 a carrier swap failed.
    result = 2;
    if (third.number == 0) return;
    MS_msg_ShowElementType(third);
    const pl::Info e = pl::info(third);
    if (e.type != etype::point && e.type != etype::line) return;
    float v[5] = {};
    if (!pl::readShape(third, e.type == etype::point ? 2 : 5, v)) return;
    if (e.type == etype::point && SameKind(b, etype::circle)) {
        float c1[5], c2[5];
        if (!pl::readShape(b.e[0].h, 5, c1) || !pl::readShape(b.e[1].h, 5, c2)) return;
        const double d = std::hypot(double{v[0]} - c1[0], double{v[1]} - c1[1]);
        if (d < std::min(c1[2], c2[2]) || d > std::max(c1[2], c2[2])) {
            SES_msg_Show(kMsgRing);
            result = 1;
            return;
        }
    }
    b.third = third;
    b.thirdType = e.type;
    std::copy(v, v + 5, b.thirdPayload);
    Mark(third);
    SES_msg_Show(b.radiusGiven ? kMsgRadiusBefore : kMsgThird);
    ShowMenus(b);
    MS_scan_SetClasses(2, 3, 4, 0, 0, 0, 0, 0, 0);
    for (;;) {
        const std::int16_t cls = Wait(kPositionMask);
        status = cls;
        if (cls == EV_COMMAND) {
            result = 6;
            break;
        }
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            // Keys of the trim and arc rows change the setting and the wait goes on. Another key
            // ends the construction, and the caller can still ask for it through
            // SES_input_GetLastKey.
            if (group == kMenuTrim && number >= 1 && number <= 4) {
                b.trimRow = number;
                SES_msg_SetHighlight(kMenuTrim, number);
            } else if (group == kMenuArc && number >= 1 && number <= 3) {
                b.arcWord1 = number >= 2 ? 1 : 0;
                b.arcWord2 = number == 3 ? 1 : 0;
                SES_msg_SetHighlight(kMenuArc, number);
            } else {
                result = 7;
                break;
            }
            continue;
        }
        if (cls != EV_PICK) continue;
        Snapped(b.side);
        b.sideGiven = 1;
        float first[5], second[5];
        Status st = 0;
        CON_circ_TangentArc(first, second, st);
        // The failure may just mean that a command or function key arrived during the call, so the
        // last event is checked before the construction is called impossible.
        if (st != 0) {
            if (INPEVT.cls == EV_COMMAND) result = 6;
            else if (INPEVT.cls == EV_FKEY) result = 7;
            else {
                SES_msg_Show(kMsgImpossible);
                result = 1;
            }
            break;
        }
        result = 3;
        const float* out[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            CornerElement& ce = b.e[i];
            if (CarrierIn(ce) != 0) {
                result = 8;
                break;
            }
            Draw(1, ce.h);
            // Both lines or circles receive a whole new payload, not only new ends. For a labelled
            // line it would go through the carrier, as with a cut.
            MS_elem_WriteData(ce.work, 5, 0, out[i]);
            if (CarrierOut(ce) != 0) result = 8;
            Draw(0, ce.h);
        }
        break;
    }
    // Every way out of the loop passes here, so the third element does not stay marked.
    Unmark(third);
    b.third = {};
}

// Runs the round and sharp corners as a state machine until a function key or command ends it, and
// returns that event class in status. The trim and arc rows start afresh on each call, while the
// radius is carried over from the last one.
void CON_corner_RoundOrSharp(std::int16_t& status) {
    CornerBlock& b = CONCORNER;
    b.trimRow = 1;
    b.arcWord1 = b.arcWord2 = 0;
    b.radiusGiven = 0;
    b.rejected = 0;
    SES_msg_Show(kMsgFirst);
    // Closes off earlier work, so the rollbacks below affect only what this run creates.
    MS_cont_CommitOrRollback(1);
    Run r;
    Step step = Step::first;
    for (;;) {
        switch (step) {
        case Step::first: {
            b.e[0] = b.e[1] = {};
            b.sideGiven = 0;
            b.rejected = 0;
            r.secondOnly = false;
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
            // A locator that ended the previous corner is still in INPEVT and serves as the first
            // pick without another wait.
            std::int16_t cls = EV_LOCATOR;
            if (!r.pending) {
                SES_msg_Show(kMsgFirst);
                cls = Wait(kPickMask);
            }
            r.pending = false;
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                status = cls;
                return;
            }
            // continue restarts the switch with the step unchanged, so a miss simply asks again.
            if (cls != EV_LOCATOR || !TakePick(b.e[0])) continue;
            Mark(b.e[0].h);
            step = Step::second;
            break;
        }
        case Step::second: {
            SES_msg_Show(kMsgSecond);
            const std::int16_t cls = Wait(r.secondOnly ? kPickMask : kSecondMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkBoth();
                status = cls;
                return;
            }
            // A position given before the second pick marks the side for the centre and the parts
            // to keep. The step does not change, so the second element is still awaited.
            if (cls == EV_PICK) {
                Snapped(b.side);
                b.sideGiven = 1;
                SES_msg_Show(kMsgSide);
                continue;
            }
            if (cls != EV_LOCATOR) continue;
            CornerElement e2;
            if (!TakePick(e2)) continue;
            // e2 is kept apart until this test is passed, so the block never holds the same
            // element twice.
            if (CON_elem_SameHandle(e2.h, b.e[0].h)) {
                SES_msg_Show(kMsgSameOrParallel);
                r.secondOnly = true;
                continue;
            }
            b.e[1] = e2;
            // Saved once both are known and before either is cut, so that repeated rejections
            // return to the same form.
            Save(b.e[0]);
            Save(b.e[1]);
            Mark(b.e[1].h);
            Mark(b.e[0].h);
            if (b.radiusGiven) SES_msg_Show(kMsgRadiusBefore);
            step = Step::menus;
            break;
        }
        case Step::menus:
            ShowMenus(b);
            step = Step::wait;
            break;
        case Step::wait: {
            // A locator has two meanings here: a third element for a suitable pair, or, after a
            // rejection, the first pick of a new corner.
            const bool locators = PairOfLinesOrCircles(b) || b.rejected;
            if (b.rejected) SES_msg_Show(kMsgRejected);
            if (locators) MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
            const std::int16_t cls = Wait(locators ? kAllMask : kNoLocatorMask);
            if (cls == EV_FKEY) {
                std::int16_t group = 0, number = 0;
                SES_input_GetLastKey(group, number);
                if (group == kMenuTrim && number >= 1 && number <= 4) {
                    b.trimRow = number;
                    SES_msg_SetHighlight(kMenuTrim, number);
                } else if (group == kMenuArc && number >= 1 && number <= 3) {
                    b.arcWord1 = number >= 2 ? 1 : 0;
                    b.arcWord2 = number == 3 ? 1 : 0;
                    SES_msg_SetHighlight(kMenuArc, number);
                } else if (group == kMenuOption) {
                    // The key chooses another option, so it is left for CON_cmd_F8Corners, which
                    // reads it again.
                    UnmarkBoth();
                    status = EV_FKEY;
                    return;
                }
                step = Step::menus;
            } else if (cls == EV_TEXT || cls == EV_NODATA) {
                if (cls == EV_TEXT) {
                    float v = 0;
                    if (CON_cmd_ReadReals(1, &v) != 1) {
                        step = Step::menus;
                        break;
                    }
                    b.radius = v;
                }
                // Input without data confirms the radius already set, and a sign is dropped in
                // either case.
                b.radius = std::fabs(b.radius);
                b.radiusGiven = 1;
                ShowValue(kMsgRadiusIs, b.radius);
                step = Step::menus;
            } else if (cls == EV_LOCATOR) {
                // The rejected corner has already been undone, so Finish only closes it and
                // removes the marks before the same locator is used as a new first pick.
                if (b.rejected) {
                    Finish();
                    r.pending = true;
                    step = Step::first;
                    break;
                }
                std::int16_t result = 0, st = 0;
                CON_corner_TangentToThird(st, result);
                // Undo erases the arc held by the run, so the one in the block has to be handed
                // over before the user can reject it.
                if (result == 3) r.arc = b.arc;
                if (result == 6 || result == 7) {
                    UnmarkBoth();
                    status = result == 6 ? EV_COMMAND : EV_FKEY;
                    return;
                }
                step = result == 3 ? Step::accept : result == 8 ? Step::failed17 : result == 2 ? Step::wait : Step::menus;
            } else if (cls == EV_COMMAND) {
                UnmarkBoth();
                status = EV_COMMAND;
                return;
            } else if (cls == EV_PICK) {
                // The position is only the signal to build; its coordinates are not read.
                step = Construct(r);
            }
            break;
        }
        case Step::accept: {
            SES_msg_Show(kMsgAccept);
            SES_msg_ShowOnLine(kMenuOption, 1);
            MS_scan_SetClasses(2, 3, 4, 0, 0, 0, 0, 0, 0);
            const std::int16_t cls = Wait(kAcceptMask);
            // Only input without data rejects. Anything else accepts, and a function key or
            // command is then passed on to the caller as well.
            if (cls == EV_NODATA) {
                Undo(r);
                b.rejected = 1;
                step = Step::menus;
                break;
            }
            Finish();
            // The elements are now permanent, so their handles are forgotten to keep a later Undo
            // from erasing them from the screen.
            r.point = r.arc = {};
            if (cls == EV_LOCATOR) {
                r.pending = true;
                step = Step::first;
                break;
            }
            status = cls;
            return;
        }
        case Step::failed17: {
            // Undo comes first because some cuts may already be written and a carrier may still be
            // in place.
            Undo(r);
            UnmarkBoth();
            SES_msg_Show(kMsgNoStore);
            SES_msg_ShowOnLine(kMenuOption, 1);
            const std::int16_t cls = Wait(kKeyMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                status = cls;
                return;
            }
            SES_msg_Show(kMsgSameOrParallel);
            Mark(b.e[0].h);
            b.e[1] = {};
            r.secondOnly = true;
            step = Step::second;
            break;
        }
        case Step::done: return;
        }
    }
}

// --- Option 2, bevels ---------------------------------------------------------------------

namespace {

// The bevel between the two lines towards q: its ends b1 on the first line
// and b2 on the second, and the corner c. false when the lines do not meet
// or no bevel of the angle fits the quadrant.
bool BevelPoints(const Shape& l1, const Shape& l2, const double* q, double length, double angle, double* b1,
                 double* b2, double* c) {
    Status st = 1;
    MS_geom_IntersectLinesD(l1.v, l2.v, c, st);
    if (st != 0) return false;
    // The quadrant of q: the crossing of the two lines moved a little towards it.
    const double off = kBevelQuadrantOffset * DrawingScale;
    double o1[5], o2[5], d[2];
    // Moving both lines slightly towards q makes their crossing d lie in the quadrant of q, which
    // holds for any q that is on neither line, however far away.
    OffsetShape(l1, q, off, o1);
    OffsetShape(l2, q, off, o2);
    MS_geom_IntersectLinesD(o1, o2, d, st);
    if (st != 0) return false;
    // Unit vectors along the two lines, turned where needed so that both lead from the corner into
    // the chosen quadrant.
    double u1[2] = {l1.v[1], -l1.v[0]}, u2[2] = {l2.v[1], -l2.v[0]};
    if ((d[0] - c[0]) * u1[0] + (d[1] - c[1]) * u1[1] < 0) u1[0] = -u1[0], u1[1] = -u1[1];
    if ((d[0] - c[0]) * u2[0] + (d[1] - c[1]) * u2[1] < 0) u2[0] = -u2[0], u2[1] = -u2[1];
    b1[0] = c[0] + length * u1[0];
    b1[1] = c[1] + length * u1[1];
    const double along = std::atan2(-l1.v[0], l1.v[1]);
    // The angle can be laid off to either side of the first line, and only one side reaches the
    // second line in the quadrant. With the axes as lines, length 2 and 45°, b1 is (2, 0); +45°
    // meets the y axis at -2 and is passed over, -45° meets it at 2.
    for (const double sign : {1.0, -1.0}) {
        const double a = Wrap(along + sign * angle);
        // The bevel as a line through b1: its unit normal and the distance of b1 along it. The
        // crossing needs no start or end.
        const double bev[3] = {-std::sin(a), std::cos(a), -std::sin(a) * b1[0] + std::cos(a) * b1[1]};
        MS_geom_IntersectLinesD(bev, l2.v, b2, st);
        if (st == 0 && (b2[0] - c[0]) * u2[0] + (b2[1] - c[1]) * u2[1] > DistanceTolerance) return true;
    }
    return false;
}

// The first or second line of a bevel from the locator; false for anything else.
bool TakeLine(CornerElement& e) {
    // A labelled line passes, as TakePick gives it the type of a line, while a polyline is
    // refused. e may be overwritten even when the answer is false.
    if (!TakePick(e)) return false;
    return e.type == etype::line;
}

}  // namespace

// Leads from the two lines through length and angle to the quadrant. Each restart goes back to
// picking lines, while length, angle and trim row stay in the block as the next defaults.
void CON_corner_Bevel(std::int16_t& status) {
    CornerBlock& b = CONCORNER;
    bool pending = false;
    for (;;) {
        // Step 1: the two lines.
        b.e[0] = b.e[1] = {};
        b.sideGiven = 0;
        MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 0);
        for (;;) {
            std::int16_t cls = EV_LOCATOR;
            if (!pending) {
                SES_msg_Show(kMsgBevelFirst);
                cls = Wait(kPickMask);
            }
            pending = false;
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                status = cls;
                return;
            }
            if (cls == EV_LOCATOR && TakeLine(b.e[0])) break;
        }
        Mark(b.e[0].h);
        for (;;) {
            SES_msg_Show(kMsgBevelSecond);
            const std::int16_t cls = Wait(kPickMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkBoth();
                status = cls;
                return;
            }
            CornerElement e2;
            if (cls != EV_LOCATOR || !TakeLine(e2)) continue;
            Shape s1, s2;
            // e2 enters the block only after these tests, so leaving the loop earlier unmarks just
            // the first line.
            if (CON_elem_SameHandle(e2.h, b.e[0].h) || !ShapeOf(b.e[0], s1) || !ShapeOf(e2, s2) || Parallel(s1, s2)) {
                SES_msg_Show(kMsgSameOrParallel);
                continue;
            }
            b.e[1] = e2;
            break;
        }
        Mark(b.e[1].h);
        Save(b.e[0]);
        Save(b.e[1]);
        // Step 2: the length.
        for (;;) {
            ShowValue(kMsgLength, b.bevelLength);
            const std::int16_t cls = Wait(kValueMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkBoth();
                status = cls;
                return;
            }
            if (cls == EV_TEXT) {
                float v = 0;
                if (CON_cmd_ReadReals(1, &v) != 1) continue;
                // Input without data skips this and keeps the length shown. A typed one loses its
                // sign and is capped.
                b.bevelLength = std::min(std::fabs(v), kBevelMaxLength);
            }
            const float least = kBevelLeastFactor * DrawingScale;
            // Both the typed and the scaled length must exceed the minimum, since the scaled one
            // is built; otherwise the prompt comes again.
            if (b.bevelLength > least && b.bevelLength * std::fabs(b.scale) > least) {
                ShowValue(kMsgLengthIs, b.bevelLength);
                break;
            }
        }
        // Step 3: the angle.
        for (;;) {
            float radians = b.bevelAngle, degrees = 0;
            std::int16_t dms[3] = {};
            MS_math_ConvertAngleDMS(1, radians, degrees, dms);
            const float parts[3] = {static_cast<float>(dms[0]), static_cast<float>(dms[1]), static_cast<float>(dms[2])};
            CON_cmd_ShowReals(kMsgAngleIs, 3, parts);
            SES_msg_Show(kMsgAngle);
            const std::int16_t cls = Wait(kValueMask);
            if (cls == EV_FKEY || cls == EV_COMMAND) {
                UnmarkBoth();
                status = cls;
                return;
            }
            float a = b.bevelAngle;
            if (cls == EV_TEXT) {
                float deg = 0;
                std::int16_t p[3] = {}, end = 0;
                SES_num_ReadAngle(a, deg, p, end);
                if (end != 0 || !std::isfinite(a)) continue;
            }
            // Wrapping first lets -270° pass as 90°, while 200° is refused. The sine test excludes
            // angles close to 0° and close to 180° alike, where the bevel would run along the
            // first line.
            const double turn = Wrap(a);
            if (turn > 0 && turn < std::numbers::pi && std::sin(turn) >= kLeastBevelSine) {
                b.bevelAngle = static_cast<float>(turn);
                break;
            }
            SES_msg_Show(kMsgBadAngle);
        }
        // Steps 4 to 6: the quadrant, the bevel and its acceptance.
        ElementHandle line, point;
        bool restart = false;
        while (!restart) {
            // The trim row is shared with the round corner, which also knows rows 3 and 4, so a
            // row unknown to this menu is set back to 1. Here 1 cuts both lines and 2 leaves them
            // whole.
            if (b.trimRow != 1 && b.trimRow != 2) b.trimRow = 1;
            SES_msg_ShowOnLine(kMenuBevelTrim, b.trimRow);
            SES_msg_Show(kMsgQuadrant);
            const std::int16_t cls = Wait(kPositionMask);
            if (cls == EV_COMMAND) {
                UnmarkBoth();
                status = cls;
                return;
            }
            if (cls == EV_FKEY) {
                std::int16_t group = 0, number = 0;
                SES_input_GetLastKey(group, number);
                if (group != kMenuBevelTrim) {
                    UnmarkBoth();
                    status = cls;
                    return;
                }
                // Row 3 starts over with two new lines; continue then ends the loop because
                // restart is set.
                if (number == 3) {
                    UnmarkBoth();
                    restart = true;
                } else if (number == 1 || number == 2) {
                    b.trimRow = number;
                    SES_msg_SetHighlight(kMenuBevelTrim, number);
                }
                continue;
            }
            if (cls != EV_PICK) continue;
            float qf[2];
            Snapped(qf);
            const double q[2] = {qf[0], qf[1]};
            // The carriers have to be in place before ShapeOf is called, so the shapes are read
            // from the lines that will be cut.
            bool ok = CarrierIn(b.e[0]) == 0 && CarrierIn(b.e[1]) == 0;
            Shape s1, s2;
            double b1[2] = {}, b2[2] = {}, c[2] = {};
            if (ok && (!ShapeOf(b.e[0], s1) || !ShapeOf(b.e[1], s2))) ok = false;
            // No line has been changed at this point, so dropping the carriers is enough and
            // nothing needs restoring.
            if (ok && !BevelPoints(s1, s2, q, b.bevelLength * std::fabs(b.scale), b.bevelAngle, b1, b2, c)) {
                CarriersDrop();
                UnmarkBoth();
                SES_msg_Show(kMsgImpossible);
                restart = true;
                continue;
            }
            float f1[2], f2[2], fc[2];
            ToFloat(b1, f1);
            ToFloat(b2, f2);
            ToFloat(c, fc);
            if (ok && b.trimRow != 2) {
                std::int16_t k1 = 0, k2 = 0;
                Status st = 0;
                CON_corner_KeptSides(0, b.e[0], b.e[1], fc, f1, f2, k1, k2, st);
                // The chain stops at the first failure. Both cuts come before the first carrier
                // goes back, and whatever was already changed is restored in the branch for a
                // failed store below.
                ok = st == 0 && RelimitOne(0, f1, k1, 4) == 0 && RelimitOne(1, f2, k2, 4) == 0 &&
                     CarrierOut(b.e[0]) == 0 && CarrierOut(b.e[1]) == 0;
            }
            CarriersDrop();
            float bevel[5];
            Status lst = 1;
            if (ok) MS_geom_LineFromPoints(f1, f2, bevel, lst);
            ok = ok && lst == 0 && StoreNew(etype::line, 5, bevel, line) == 0 && StoreNew(etype::point, 2, fc, point) == 0;
            // RelimitOne erased the lines, so they are drawn again on success and failure alike.
            Draw(0, b.e[0].h);
            Draw(0, b.e[1].h);
            // The new elements are erased before the rollback removes them, and the lines get
            // their saved payloads back after it.
            if (!ok) {
                Draw(1, line);
                Draw(1, point);
                MS_cont_CommitOrRollback(0);
                line = point = {};
                Restore(b.e[0]);
                Restore(b.e[1]);
                UnmarkBoth();
                SES_msg_Show(kMsgNoStore);
                restart = true;
                continue;
            }
            Draw(0, line);
            Draw(0, point);
            SES_msg_Show(kMsgBevelAccept);
            std::int16_t answer = Wait(kAcceptMask);
            if (answer == EV_NODATA) {
                Draw(1, line);
                Draw(1, point);
                MS_cont_CommitOrRollback(0);
                line = point = {};
                Restore(b.e[0]);
                Restore(b.e[1]);
                SES_msg_Show(kMsgBevelRejected);
                // After a rejection a position builds the bevel again with the same lines, length
                // and angle, a locator becomes the first pick of a new pair, and anything else
                // leaves the command.
                answer = Wait(kSecondMask);
                if (answer == EV_PICK) continue;  // the same lines towards another position
                UnmarkBoth();
                if (answer == EV_LOCATOR) {
                    pending = true;
                    restart = true;
                    continue;
                }
                status = answer;
                return;
            }
            // Every answer except input without data accepts the bevel, including the locator that
            // also begins the next one.
            MS_cont_CommitOrRollback(1);
            line = point = {};
            UnmarkBoth();
            if (answer == EV_LOCATOR) {
                pending = true;
                restart = true;
                continue;
            }
            status = answer;
            return;
        }
    }
}

// --- The top -----------------------------------------------------------------------------------

void CON_cmd_F8Corners(std::int16_t& status) {
    CornerBlock& b = CONCORNER;
    b.option = 1;
    std::int16_t st = 0;
    SES_msg_SelectSection(CMD_CORNERS, st);
    // Paired with the call at the end. The loop can be left only by its break, so every exit
    // passes that second call.
    MS_scan_PushPop(1);
    float placement[5];
    CON_cmd_ReadPlacement(placement);
    // A zero or non-finite scale would make every radius and length useless, so 1 takes its place.
    b.scale = placement[4] != 0 && std::isfinite(placement[4]) ? placement[4] : 1.0f;
    ClearPrompts();
    for (;;) {
        SES_msg_Erase(0);
        ClearPrompts();
        SES_msg_ShowOnLine(kMenuOption, b.option);
        std::int16_t r = 0;
        if (b.option == 2) CON_corner_Bevel(r);
        else CON_corner_RoundOrSharp(r);
        // Drops whatever an option left uncommitted when it returned, so nothing pending carries
        // over into the next one.
        MS_cont_CommitOrRollback(0);
        if (r == EV_COMMAND) break;
        // A key of the option row changes the option. After any other key the same option starts
        // again, so only a command ends the loop.
        if (r == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == kMenuOption && (number == 1 || number == 2)) b.option = number;
        }
    }
    SES_msg_Erase(0);
    ClearPrompts();
    MS_scan_PushPop(2);
    status = 1;
}
