// The boundary collection of the plane-region option: elements picked one
// after the other (or followed end to end) are met with the copy before,
// and their copies, relimited between the meeting points, form the
// boundary list of REGION; a region closes where it started, a profile
// ends at the far end of its last element.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "commands/inquire/wait.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/tol.h"

namespace pl = ms::payload;

// Together with REGION this holds the state of a collection: copy k runs from meets[k - 1] (start
// for copy 0) to meets[k], so while elements are added meetCount stays one below REGION.count. The
// newest copy still has its source's extent; it is cut when the next element or the close supplies
// its far end. Code that changes the list must therefore change the points with it.
BoundaryCollection BOUNDARY;

namespace {

enum : std::int16_t {
    kMsgAbandoned = 42,
    kMsgStartElement = 63,
    kMsgNextElement = 64,
    kMsgStartEnd = 66,
    kMsgListFull = 74,
    kMsgSidePoint = 76,
    kMsgNoConnected = 77,
    kMsgCount = 33,
    kMsgRefused = 96,
    kMsgSideMisses = 97,
    kMsgCloseFailed = 98,
    kMsgNotThrough = 99,
};
enum : std::int16_t { kMenuRegion = 3 };

constexpr double kTwoPi = 2 * std::numbers::pi;
// Ends within this many distance tolerances are one point.
constexpr double kConnectFactor = 10.0;

// REGION keeps bare element numbers, so a handle is completed with the current row at the moment
// of use; the list is meaningful just as long as that row is the one the copies were stored in.
ElementHandle Row(std::uint16_t n) { return ElementHandle{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n}; }
ElementHandle Copy(int k) { return Row(REGION.copy[k]); }

void Draw(const ElementHandle& h, int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// The tolerance applies to each axis separately, so the accepted region is a square: with tol 10,
// an offset of (9, 9) passes although the distance is about 12.7.
bool Near(const float* a, const float* b, double tol) {
    return std::fabs(double{a[0]} - b[0]) <= tol && std::fabs(double{a[1]} - b[1]) <= tol;
}
// The squared distance is enough to tell which of two points is nearer, and saves the root.
double Dist2(const float* a, const float* b) {
    const double dx = double{a[0]} - b[0], dy = double{a[1]} - b[1];
    return dx * dx + dy * dy;
}
void Set(float* to, const float* from) {
    to[0] = from[0];
    to[1] = from[1];
}

bool DimensionMember(const ElementHandle& h) {
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    return MS_ref_GetFirstDimension(h, owner, ownerType) != 0;
}

// A pick resolved: the element and its located point.
bool Resolve(ElementHandle& h, std::int16_t type[2], float located[2]) {
    ElementHandle picked;
    std::int16_t pickedType[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, located);
    // Number 0 means the pick hit no element. Callers then wait for another event, except for the
    // very first pick, where the collection ends with status 10.
    if (h.number == 0) return false;
    MS_msg_ShowElementType(h);
    return true;
}

// The region's copies deleted (the boundary is abandoned or redone).
void DeleteCopies() { INQ_bnd_ClearCopies(1); }

// Waits for a key or a command, then deletes the copies before the container call, so that none is
// left in the list when it runs. The status is both stored and returned, which lets a caller hand
// the result straight to its own exit.
std::int16_t Abandon(std::int16_t& status) {
    SES_msg_Show(kMsgAbandoned);
    if (INQ_wait_Class(SES_input_ClassBit(EV_FKEY) | SES_input_ClassBit(EV_COMMAND)) == EV_FKEY) status = 1;
    else status = EV_COMMAND;
    DeleteCopies();
    MS_cont_CommitOrRollback(0);
    return status;
}


}  // namespace

// Meeting a point with a line, arc or curve yields a foot on that element, and the foot is
// compared with the point itself. For a circle of radius 5 about the origin and the point (3, 0)
// the foot is (5, 0), 2 away, so error stays 1 unless the tolerance is that wide.
void INQ_bnd_TouchesPoint(const ElementHandle& h, const ElementHandle& point, Status& error) {
    error = 1;
    float at[2] = {0, 0};
    if (pl::info(point).type != etype::point || !pl::readFinite(point, 0, 2, at)) return;
    float foot[2] = {at[0], at[1]};
    Status st = 2;
    INQ_geom_MeetPoint(0, point, h, at, foot, st);
    if (st != 2 && Near(foot, at, DistanceTolerance * kConnectFactor)) error = 0;
}

// Works on the copies and leaves their sources alone. The count is clamped before it is used as a
// loop bound, and entries whose element no longer has a type are skipped.
void INQ_bnd_ClearCopies(int op) {
    const int count = std::clamp<int>(REGION.count, 0, kBoundaryMax);
    for (int k = 0; k < count; ++k) {
        const ElementHandle h = Copy(k);
        if (pl::info(h).type == 0) continue;
        MS_elem_SetMarkFlag(op == 2 ? 2 : 1, h);
        if (op == 1) {
            // Erasing has to come before deleting, because drawing needs the element still in the
            // store.
            Draw(h, 1);
            Status st = 0;
            MS_elem_DeleteElement(h, st);
        }
    }
    if (op == 1) {
        // Both counters go to zero together; a meeting count left over would make the next
        // collection cut its copies from old points.
        REGION.count = 0;
        BOUNDARY.meetCount = 0;
    }
}

// Works in the order meet, duplicate, cut the copy before, append, so an element that does not
// meet or cannot be duplicated leaves the list and points unchanged. With lines A, B, C from start
// S: A is appended whole; B meets it at P, so A becomes S to P and meets[0] is P; C meets B at Q,
// so B becomes P to Q and meets[1] is Q.
void INQ_bnd_AddElement(const ElementHandle& h, const float* hint, const float* located, Status& error,
                        std::int16_t& status) {
    BoundaryCollection& b = BOUNDARY;
    error = 1;
    // The limit is the pick limit, not the list's size, so that the closing line of
    // INQ_bnd_CloseRegion still finds an entry.
    if (REGION.count < 0 || REGION.count >= kBoundaryPickMax) return;
    float meet[2] = {b.current[0], b.current[1]};
    if (REGION.count > 0) {
        Status st = 2;
        // The meeting is taken with the copy before, which is still uncut here, so a crossing
        // anywhere on its source's extent can be found.
        INQ_geom_MeetPoint(0, h, Copy(REGION.count - 1), hint, meet, st);
        if (st == 2) return;
        // A followed element must join where the boundary stands; a picked
        // one must not lie back on the point before.
        if (status == 5 && !Near(meet, b.current, DistanceTolerance * kConnectFactor)) return;
    }
    std::uint16_t serial = 0;
    ElementHandle copy;
    MS_elem_DuplicateElement(h, serial, copy, error);
    if (error != 0) {
        // 100 is passed on as it is because the dialogue abandons the whole collection on it;
        // other failures become 1, a plain refusal after which picking goes on.
        if (error != 100) error = 1;
        return;
    }
    if (REGION.count > 0) {
        // The copy before now runs from where it began to the meeting point.
        const int last = REGION.count - 1;
        const float* from = last == 0 ? b.start : b.meets[last - 1];
        Status rel = 0;
        // lastLocated is where the copy before was picked. For an arc it decides which of the two
        // sweeps between the points stays; for a line or a curve it has no influence.
        INQ_geom_RelimitByPoints(1, Copy(last), from, meet, b.lastLocated, rel);
        if (b.meetCount < kBoundaryMax) Set(b.meets[b.meetCount++], meet);
        Set(b.previous, b.current);
        Set(b.current, meet);
    }
    // The boundary goes on from the far end of the first element.
    if (REGION.count == 0) Set(b.current, b.second);
    MS_elem_SetMarkFlag(2, copy);
    INQ_bnd_AppendCopy(copy, h);
    Set(b.lastLocated, located);
    error = 0;
}

// Reverses INQ_bnd_AddElement. With three copies and meetings P and Q, the second copy gets its
// full extent back, Q is dropped and the boundary stands at P again; with two copies it goes back
// to start.
void INQ_bnd_UndoLast() {
    BoundaryCollection& b = BOUNDARY;
    const int c = REGION.count;
    if (c < 1) return;
    const ElementHandle last = Copy(c - 1);
    if (c > 1) {
        // The copy before gets its source's extent back.
        const ElementHandle before = Copy(c - 2), source = Row(REGION.source[c - 2]);
        const pl::Info si = pl::info(source);
        // Relimiting rewrote the copy's data in place, while the source kept its own, so copying
        // the words back undoes the cut. Equal lengths are required, since the source's words are
        // written over the copy's.
        if (si.len > 0 && si.len == pl::info(before).len) {
            std::vector<std::uint32_t> w(static_cast<std::size_t>(si.len));
            MS_elem_ReadData(source, si.len, 0, w.data());
            Draw(before, 1);
            MS_elem_WriteData(before, si.len, 0, w.data());
            Draw(before, 0);
        }
        if (b.meetCount > 0) --b.meetCount;
        Set(b.current, b.meetCount > 0 ? b.meets[b.meetCount - 1] : b.start);
    } else {
        Set(b.current, b.start);
    }
    Draw(last, 1);
    Status st = 0;
    MS_elem_DeleteElement(last, st);
    // The copy lay on top of its source, so erasing it may have taken the source off the display
    // too; the source is drawn again.
    Draw(Row(REGION.source[c - 1]), 0);
    REGION.copy[c - 1] = REGION.source[c - 1] = 0;
    --REGION.count;
}

// Has three ways to close: a lone circle becomes a full turn, a fixed start point becomes the end
// of the last copy, and otherwise the last copy is met with the first, with a straight line as the
// fallback. The error starts as 1 and is cleared only on success.
void INQ_bnd_CloseRegion(std::int16_t startKind, Status& error) {
    BoundaryCollection& b = BOUNDARY;
    error = 1;
    const int c = REGION.count;
    if (c < 1) return;
    if (c == 1) {
        const ElementHandle h = Copy(0);
        float arc[5];
        if (pl::info(h).type != etype::circle || !pl::readFinite(h, 0, 5, arc)) return;
        float start[2], end[2];
        std::int16_t closed = 0;
        INQ_geom_EndsCoincide(h, start, end, closed);
        // A lone arc whose ends lie apart encloses nothing by itself, so it is refused and left as
        // it was.
        if (!closed) return;
        const float turn[2] = {0.0f, static_cast<float>(kTwoPi)};
        // Writes two words from offset 3, the start and end angle of {cx, cy, r, a0, a1}; centre
        // and radius stay.
        MS_elem_WriteData(h, 2, 3, turn);
        error = 0;
        return;
    }
    const ElementHandle first = Copy(0), last = Copy(c - 1);
    // With two or more copies the last one begins at the latest meeting point, the one it shares
    // with the copy before.
    const float* lastFrom = b.meetCount > 0 ? b.meets[b.meetCount - 1] : b.start;
    float meet[2];
    Status st = 2;
    if (startKind == 1) {
        // The last copy ends where the boundary started.
        Set(meet, b.start);
        // A line is rebuilt through its two points, so it ends at the start even if its source
        // pointed elsewhere; an arc keeps its circle and is cut at the angle of the start.
        INQ_geom_RelimitByPoints(1, last, lastFrom, meet, b.lastLocated, error);
        return;
    }
    // Reached when the first element is closed in itself (startKind 2): its start is then no fixed
    // corner, and the true corner is where first and last copy meet, nearest to where the boundary
    // stands.
    INQ_geom_MeetPoint(1, first, last, b.current, meet, st);
    if (st != 2) {
        Status e1 = 0, e2 = 0;
        INQ_geom_RelimitByPoints(1, last, lastFrom, meet, b.lastLocated, e1);
        const float* firstTo = b.meetCount > 0 ? b.meets[0] : b.start;
        // The first copy was cut from start to its first meeting point; it is now cut again to
        // begin at the new corner, with its own pick point choosing the sweep.
        INQ_geom_RelimitByPoints(1, first, meet, firstTo, b.firstLocated, e2);
        Set(b.current, meet);
        error = e1 == 0 && e2 == 0 ? 0 : 1;
        return;
    }
    // No meeting: a closing line from the last point to the start.
    float line[5];
    Status lst = 0;
    MS_geom_LineFromPoints(b.current, b.start, line, lst);
    if (lst != 0) return;
    std::int16_t spec[8] = {etype::line, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t data[5];
    // The store takes 32-bit words, so the five floats are copied bit for bit rather than
    // converted.
    std::memcpy(data, line, sizeof data);
    std::uint16_t serial = 0;
    ElementHandle h;
    Status sst = 0;
    MS_elem_StoreElement(spec, 5, data, serial, h, sst);
    if (sst != 0) {
        error = sst == 100 ? 100 : 1;
        return;
    }
    MS_elem_SetMarkFlag(2, h);
    // The closing line has no source, so it is entered as its own; the check for elements already
    // in the list then works for it as well.
    if (!INQ_bnd_AppendCopy(h, h)) return;
    error = 0;
}

// The last copy keeps the part from its meeting point to the end farther away. For ends (0, 0) and
// (10, 0) and a meeting at (2, 0) the squared distances are 4 and 64, so it runs from (2, 0) to
// (10, 0).
void INQ_bnd_EndProfile() {
    BoundaryCollection& b = BOUNDARY;
    const int c = REGION.count;
    if (c < 1) return;
    const ElementHandle last = Copy(c - 1);
    float s[2], e[2];
    std::int16_t closed = 0;
    INQ_geom_EndsCoincide(last, s, e, closed);
    // Indexing by meetCount - 1 relies on each copy after the first having added a meeting point.
    const float* from = c == 1 ? b.start : b.meets[b.meetCount - 1];
    const float* far = Dist2(s, from) <= Dist2(e, from) ? e : s;
    Status st = 0;
    INQ_geom_RelimitByPoints(1, last, from, far, b.lastLocated, st);
    MS_elem_SetMarkFlag(2, last);
}

// Moves the boundary's current point to the free end of the last copy, then walks the container
// and takes the first acceptable element with an end there. On success pendingLocated is set as if
// that element had been picked at its other end; when nothing is found it keeps its value.
void INQ_bnd_FindConnected(std::int16_t mode, ElementHandle& found, Status& error) {
    BoundaryCollection& b = BOUNDARY;
    error = 1;
    found = {};
    if (REGION.count < 1) return;
    const ElementHandle last = Copy(REGION.count - 1);
    float ls[2], le[2];
    std::int16_t closed = 0;
    INQ_geom_EndsCoincide(last, ls, le, closed);
    const double tol = DistanceTolerance * kConnectFactor;
    // The search starts from the last copy's free end: the first copy's far
    // end, or the end away from where the last copy met the one before.
    if (REGION.count == 1 || b.meetCount == 0) Set(b.current, b.second);
    else Set(b.current, Dist2(ls, b.meets[b.meetCount - 1]) >= Dist2(le, b.meets[b.meetCount - 1]) ? ls : le);
    // The scan classes are state shared with other scans and hold until MS_scan_Reset, so the loop
    // below leaves by break and not by return.
    if (mode != 0) MS_scan_SetClasses(2, 3, 4, 0, 0, 0, 0, 0, 0);
    else MS_scan_SetClasses(2, 3, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle h;
    // Element numbers have 16 bits, so 65536 steps cover them and the walk ends even if the
    // sequence should repeat.
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        std::int16_t type = 0;
        Status refused = 0;
        // This also refuses the copies and their sources, which would otherwise be found at once,
        // since they touch the current point.
        INQ_bnd_CheckElement(mode, h, type, refused);
        if (refused != 0 || DimensionMember(h)) continue;
        std::int16_t attr[10] = {}, len = 0;
        MS_attr_GetAttributes10(h, attr, len);
        if (len == 0 || attr[2] == 0) continue;
        float s[2], e[2];
        INQ_geom_EndsCoincide(h, s, e, closed);
        // An element sharing both ends with the last copy, in either direction, would lead
        // straight back to where that copy began. This also passes over an arc whose chord is the
        // last line.
        if ((Near(s, ls, tol) && Near(e, le, tol)) || (Near(s, le, tol) && Near(e, ls, tol))) continue;
        if (Near(s, b.current, tol)) Set(b.pendingLocated, e);
        else if (Near(e, b.current, tol)) Set(b.pendingLocated, s);
        else continue;
        found = h;
        error = 0;
        break;
    }
    MS_scan_Reset();
}

void INQ_bnd_ShowOrClear(std::int16_t mode) {
    if (mode == 1) {
        DeleteCopies();
        return;
    }
    std::int16_t drawn = 0;
    // Has to come before the loop, as it acts on the display as a whole and would take the copies
    // off again.
    DSP_draw_Element(0, 1, ElementHandle{}, drawn);
    for (int k = 0; k < std::clamp<int>(REGION.count, 0, kBoundaryMax); ++k) Draw(Copy(k), 0);
}

namespace {

// What tells the two collections apart: their messages and waits, and what
// their function keys of group 3 do.
struct Dialogue {
    std::int16_t startElement, startEnd, nextElement, sidePoint, count, abandoned;
    // The masks name the event classes that INQ_wait_Class lets through at each question; an
    // abandonedMask of 0 selects the plain Abandon instead of the dialogue's own message.
    std::uint16_t startEndMask, sidePointMask, abandonedMask;
    std::int16_t followKey;      // follows the next connected element
    std::int16_t closeKeys[2];   // close the region or end the profile
    std::int16_t returnKeys[3];  // return at once
    bool kindKeys;               // keys 1 and 2 of groups 1 and 2 return 11 and 12
};

// Within each dialogue the follow, close and return keys do not overlap, so the order in which
// they are tested does not matter for real keys. Key 4 closes here but returns at once in the
// other dialogue.
constexpr Dialogue kRegionDialogue{kMsgStartElement, kMsgStartEnd, kMsgNextElement, kMsgSidePoint, kMsgCount,
                                   kMsgAbandoned, 0x2600, 0x2600, 0, 2, {3, 4}, {1, 5, 8}, false};
constexpr Dialogue kRevolutionDialogue{12, 66, 12, 73, 95, 57, 0x2200, 0x2200, 0x0200, 1, {2, 3}, {4, 5, -1}, true};

// The key of the last function key as the collection reads it: a group-3
// number, 101 or 102 a body-kind key where those return, -1 any other key.
std::int16_t CollectionKey(const Dialogue& m) {
    std::int16_t group = 0, item = 0;
    SES_input_GetLastKey(group, item);
    if (group == kMenuRegion) return item;
    // The 100 keeps body-kind keys apart from group-3 items with the same number: key 2 of group 1
    // becomes 102, and Returned turns that into status 12.
    if (m.kindKeys && group < kMenuRegion && (item == 1 || item == 2)) return static_cast<std::int16_t>(100 + item);
    return -1;
}
bool Returns(const Dialogue& m, std::int16_t key) {
    return key > 100 || key == m.returnKeys[0] || key == m.returnKeys[1] || key == m.returnKeys[2];
}
std::int16_t Returned(std::int16_t key) { return key > 100 ? static_cast<std::int16_t>(key - 90) : key; }
bool Closes(const Dialogue& m, std::int16_t key) { return key == m.closeKeys[0] || key == m.closeKeys[1]; }

// Follows the same order as Abandon, with the dialogue's own message and mask: wait, delete the
// copies, then the container call.
std::int16_t AbandonWith(const Dialogue& m, std::int16_t& status) {
    if (m.abandonedMask == 0) return Abandon(status);
    SES_msg_Show(m.abandoned);
    if (INQ_wait_Class(m.abandonedMask | SES_input_ClassBit(EV_COMMAND)) == EV_FKEY) status = 1;
    else status = EV_COMMAND;
    DeleteCopies();
    MS_cont_CommitOrRollback(0);
    return status;
}

void Collect(const Dialogue& m, std::int16_t mode, std::int16_t& firstCall, std::int16_t& status,
             const ElementHandle* startPoint) {
    BoundaryCollection& b = BOUNDARY;
    // Every exit goes through here, so status is set and firstCall cleared on each of them.
    const auto done = [&](std::int16_t s) {
        status = s;
        firstCall = 0;
    };
    std::int16_t startKind = 0;
    ElementHandle first;
    std::int16_t type[2] = {};
    // Starts afresh by resetting the points and the count; elements are not deleted here, so
    // copies of an earlier collection stay in the store.
    if (firstCall == 0) {
        b = BoundaryCollection{};
        REGION.count = 0;
    }
    if (startPoint != nullptr) {
        first = *startPoint;
        type[0] = pl::info(first).type;
        if (type[0] != etype::point) return done(10);
    } else if (!Resolve(first, type, b.pendingLocated)) {
        return done(10);
    }
    if (type[0] == etype::point) {
        // The boundary starts at a point: the first element passes through it.
        pl::readFinite(first, 0, 2, b.start);
        startKind = 1;
        ElementHandle point = first;
        for (;;) {
            SES_msg_Show(m.startElement);
            const std::int16_t cls = INQ_wait_Class(0x4600);
            if (cls == EV_COMMAND) return done(EV_COMMAND);
            if (cls == EV_FKEY) {
                const std::int16_t key = CollectionKey(m);
                if (Returns(m, key)) return done(Returned(key));
                continue;
            }
            ElementHandle h;
            if (!Resolve(h, type, b.pendingLocated)) continue;
            if (type[0] == etype::point) {
                // Picking another point replaces the start. The handle and b.start must change
                // together, since the handle is what the next element is tested against and
                // b.start is where the copy will begin.
                point = h;
                pl::readFinite(h, 0, 2, b.start);
                continue;
            }
            std::int16_t t = 0;
            Status refused = 0;
            INQ_bnd_CheckElement(mode, h, t, refused);
            if (DimensionMember(h) || refused != 0) {
                SES_msg_Show(kMsgRefused);
                continue;
            }
            Status through = 1;
            INQ_bnd_TouchesPoint(h, point, through);
            if (through != 0) {
                SES_msg_Show(kMsgNotThrough);
                continue;
            }
            first = h;
            break;
        }
    } else {
        std::int16_t t = 0;
        Status refused = 0;
        INQ_bnd_CheckElement(mode, first, t, refused);
        if (refused != 0 || DimensionMember(first)) {
            SES_msg_Show(kMsgRefused);
            return done(10);
        }
    }
    float s[2], e[2];
    std::int16_t closed = 0;
    INQ_geom_EndsCoincide(first, s, e, closed);
    // For a closed element both ends are one point, so there is no end to ask for. A start point
    // chosen earlier is kept, but kind 2 makes the close look for a meeting with the first copy
    // instead of ending at that point.
    if (closed) {
        if (startKind == 0) Set(b.start, s);
        Set(b.second, e);
        startKind = 2;
    }
    if (startKind == 0) {
        for (;;) {
            SES_msg_Show(m.startEnd);
            const std::int16_t cls = INQ_wait_Class(m.startEndMask);
            if (cls == EV_COMMAND) return done(EV_COMMAND);
            if (cls == EV_FKEY) {
                const std::int16_t key = CollectionKey(m);
                if (Returns(m, key)) return done(Returned(key));
                continue;
            }
            float p[2];
            MS_grid_SnapLocatorPoint(p);
            // The click need not hit an end; the nearer one is taken.
            Set(b.start, Dist2(s, p) <= Dist2(e, p) ? s : e);
            startKind = 1;
            break;
        }
    }
    // second is the end the boundary will run towards. For ends (0, 0) and (10, 0) and a start at
    // (3, 0) it is (10, 0), since 9 is less than 49.
    if (startKind == 1) Set(b.second, Dist2(s, b.start) <= Dist2(e, b.start) ? e : s);
    b.startKind = startKind;
    Set(b.current, b.start);
    Status err = 0;
    std::int16_t how = 1;
    INQ_bnd_AddElement(first, b.current, b.pendingLocated, err, how);
    if (err == 100) return done(AbandonWith(m, status));
    if (err != 0) {
        SES_msg_Show(kMsgRefused);
        return done(10);
    }
    // Kept for the close, which may cut the first copy again after lastLocated has moved on to
    // later elements.
    Set(b.firstLocated, b.pendingLocated);
    for (;;) {
        const std::int16_t count = REGION.count;
        MS_msg_ShowMessageWords(m.count, 1, &count);
        const bool room = REGION.count < kBoundaryPickMax;
        SES_msg_Show(room ? m.nextElement : static_cast<std::int16_t>(kMsgListFull));
        const std::int16_t cls = INQ_wait_Class(room ? 0x4e00 : 0x0e00);
        ElementHandle pending;
        std::int16_t how2 = 1;
        if (cls == EV_COMMAND) return done(EV_COMMAND);
        if (cls == EV_NODATA) {
            INQ_bnd_UndoLast();
            // Undoing the only copy leaves nothing to continue from, so the collection ends.
            if (REGION.count == 0) return done(10);
            continue;
        }
        if (cls == EV_FKEY) {
            const std::int16_t key = CollectionKey(m);
            // Tested before Returns, because the revolution dialogue fills its unused return key
            // with -1, which an unknown key would match.
            if (key < 0) return done(AbandonWith(m, status));
            if (Returns(m, key)) return done(Returned(key));
            if (Closes(m, key)) {
                // Stays 0 for a profile, whose ending reports no error, so the closing key is
                // returned directly.
                Status e2 = 0;
                if (mode == 2) INQ_bnd_EndProfile();
                else INQ_bnd_CloseRegion(b.startKind, e2);
                if (e2 == 100) return done(AbandonWith(m, status));
                if (e2 == 0) return done(key);
                SES_msg_Show(kMsgCloseFailed);
                DeleteCopies();
                return done(10);
            }
            if (key != m.followKey) continue;
            SES_msg_SetHighlight(kMenuRegion, key);
            Status none = 0;
            // Mode 0 limits following to lines and arcs, even where picks may also take curves.
            // The call sets the current point and pendingLocated, both of which are used below.
            INQ_bnd_FindConnected(0, pending, none);
            if (none != 0) {
                SES_msg_Show(kMsgNoConnected);
                continue;
            }
            how2 = 5;  // followed end to end
        } else {
            std::int16_t t2[2] = {};
            if (!Resolve(pending, t2, b.pendingLocated)) continue;
            std::int16_t t = 0;
            Status refused = 0;
            INQ_bnd_CheckElement(mode, pending, t, refused);
            if (refused != 0 || DimensionMember(pending)) {
                SES_msg_Show(kMsgRefused);
                continue;
            }
        }
        // Meet the copy before; an arc's choice of crossing asks for a side.
        float meet[2];
        Status st = 2;
        const float* hint = how2 == 5 ? b.current : b.pendingLocated;
        // A trial meeting that changes nothing: it finds out whether the elements meet and whether
        // there is a choice. INQ_bnd_AddElement repeats it with useHint and does the work.
        INQ_geom_MeetPoint(0, pending, Copy(REGION.count - 1), hint, meet, st);
        if (st == 2) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        float useHint[2];
        // With the found point itself as hint, the repeated meeting comes out at the same
        // crossing.
        Set(useHint, meet);
        // Where a curve takes part the meeting point is the one nearest the
        // hint: no side is asked.
        std::int16_t noCurve = 1;
        INQ_bnd_EitherIsCurve(pending, Copy(REGION.count - 1), noCurve);
        // Status 0 from two arcs means both crossings lie on both. Arcs of radius 5 about (0, 0)
        // and (6, 0) cross at (3, -4) and (3, 4); a side point at (2, 7) is nearer the second, so
        // that one is used. A followed element skips the question, as it must join at the current
        // point.
        if (st == 0 && how2 != 5 && noCurve != 0) {
            bool asked = false;
            for (;;) {
                SES_msg_Show(m.sidePoint);
                const std::int16_t c2 = INQ_wait_Class(m.sidePointMask);
                if (c2 == EV_COMMAND) return done(EV_COMMAND);
                if (c2 == EV_FKEY) {
                    const std::int16_t key = CollectionKey(m);
                    if (Returns(m, key)) return done(Returned(key));
                    continue;
                }
                float p[2];
                MS_grid_SnapLocatorPoint(p);
                Status s2 = 2;
                float m2[2];
                INQ_geom_MeetPoint(0, pending, Copy(REGION.count - 1), p, m2, s2);
                if (s2 == 2) {
                    SES_msg_Show(kMsgSideMisses);
                    continue;
                }
                // The side point is passed on, not the crossing m2; the same hint leads
                // INQ_bnd_AddElement to the same choice.
                Set(useHint, p);
                asked = true;
                break;
            }
            (void)asked;
        }
        Status e3 = 0;
        INQ_bnd_AddElement(pending, useHint, b.pendingLocated, e3, how2);
        if (e3 == 100) return done(AbandonWith(m, status));
        // A refusal, such as a followed element that meets away from the current point, leaves the
        // list as it was, and the loop asks for the next element.
        if (e3 != 0) SES_msg_Show(kMsgRefused);
    }
}

}  // namespace

void INQ_bnd_CollectRegion(std::int16_t mode, std::int16_t& firstCall, std::int16_t& status) {
    // The null start point lets the first pick decide whether the boundary starts at a point or at
    // an element.
    Collect(kRegionDialogue, mode, firstCall, status, nullptr);
}

void INQ_bnd_CollectRevolution(std::int16_t mode, std::int16_t& firstCall, std::int16_t& status,
                               const ElementHandle& startPoint) {
    // The given element must be a point; Collect ends with status 10 for other types, before any
    // wait.
    Collect(kRevolutionDialogue, mode, firstCall, status, &startPoint);
}
