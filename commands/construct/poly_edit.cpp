// The polyline editing options of command 3: moving a segment parallel to
// itself (option 3), chains of lines made one polyline and polylines turned
// back into lines (option 4), polylines joined end to end (option 5); and
// the services they share: the chain search over an index of the
// container's end points, the end markers, the attribute copy and the join
// at the nearest ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/cmd3.h"
#include "commands/construct/elem.h"
#include "commands/construct/endindex.h"
#include "commands/construct/poly.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/math.h"
#include "store/ref.h"
#include "store/view.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/tol.h"

namespace pl = ms::payload;

namespace {

// Turns picks, keyed values and function keys into edits of stored polylines and lines. The three
// workers each loop over Wait, which handles the mode and display keys itself and returns -1 when
// the worker has to end with the status it set. A picked element is read into a plain point
// vector, changed there and then stored anew or written back over the old payload. Chains come
// from an index of end points built for one search, so it must not be kept across edits. Elements
// under discussion carry a mark, set with flag 2 and taken off with flag 1, and the ways out of a
// worker have to release it.
constexpr std::int16_t kMarkerSubtype = 5;
constexpr std::int16_t kMenuMode = 3;

// Messages of section 3.
constexpr std::int16_t kMsgMovePick = 10, kMsgMoveWhere = 11, kMsgMoveSide = 12, kMsgLinesPick = 13,
                       kMsgChainFound = 14, kMsgFurtherLine = 15, kMsgPiecesMade = 17, kMsgJoinPick = 18,
                       kMsgNoChain = 19, kMsgChainsFound = 20, kMsgFurtherPolyline = 21, kMsgEndsApart = 23,
                       kMsgMoved = 26, kMsgNoRoom = 28, kMsgRefused = 29,
                       kMsgDistance = 39, kMsgEndSegment = 40, kMsgInnerSegment = 41, kMsgSamePolyline = 42,
                       kMsgJoined = 43, kMsgJoinDone = 46,
                       kMsgTwoPoints = 47, kMsgNotLine = 48, kMsgSegmentLine = 49, kMsgLines = 54,
                       kMsgTooMany = 55, kMsgTooManyKeyed = 56;
// The store failures of option 4 show the section's no-room message too.
constexpr std::int16_t kMsgNoRoomLines = kMsgNoRoom;

// Points of a polyline, bounded by its payload; none for a count that is
// not a finite number.
std::vector<float> Points(const ElementHandle& h) {
    // The stored count is not trusted beyond what the payload can hold: with 6 reals and a count
    // of 3, min(3, (6 - 1) / 2) gives 2 points. Callers get x and y alternating, so size() is
    // twice the number of points, and an empty vector means no usable polyline.
    const pl::Info e = pl::info(h);
    float c = 0;
    if (e.len < 1 || !pl::read(h, e.len, 0, 1, &c) || !std::isfinite(c) || c < 1) return {};
    const int n = std::min(static_cast<int>(c), (e.len - 1) / 2);
    std::vector<float> pts(2 * static_cast<std::size_t>(n));
    if (n > 0) pl::read(h, e.len, 1, 2 * n, pts.data());
    return pts;
}

// Replaces the whole payload, count first. The length is passed in words of half a real, hence the
// factor 2: three points make 7 reals and 14 words. The points must already be final, because the
// display is not touched here.
Status Rewrite(const ElementHandle& h, const std::vector<float>& pts) {
    std::vector<float> payload = {static_cast<float>(pts.size() / 2)};
    payload.insert(payload.end(), pts.begin(), pts.end());
    Status st = 0;
    MS_elem_WriteDataWords(h, static_cast<int>(2 * payload.size()), 0, payload.data(), 1, st);
    return st;
}

// The test is made per axis and includes the tolerance itself, so it accepts a square around the
// point and not a circle. The subtraction runs in double to keep the difference of two large,
// nearly equal floats exact. Coinciding is not transitive: a chain of tiny steps can drift away
// from its first point.
bool Coincide(const float* a, const float* b) {
    return std::fabs(double{a[0]} - b[0]) <= DistanceTolerance && std::fabs(double{a[1]} - b[1]) <= DistanceTolerance;
}

// Repeated points (the doubled joint of a join) become one.
void Compact(const ElementHandle& h) {
    // Each point is compared with the last one kept, not with its direct predecessor, so the first
    // of a run survives: (0,0), (0,0), (5,0) becomes (0,0), (5,0). Segment numbers taken before
    // this call may no longer fit afterwards.
    std::vector<float> pts = Points(h), out;
    for (std::size_t i = 0; i + 1 < pts.size(); i += 2)
        if (out.empty() || !Coincide(&out[out.size() - 2], &pts[i])) out.insert(out.end(), {pts[i], pts[i + 1]});
    // Writes only when a point was dropped or the payload length differs from one count plus the
    // coordinates, so a polyline already in order is left alone.
    if (out.size() != pts.size() || pl::info(h).len != static_cast<int>(pts.size()) + 1) Rewrite(h, out);
}

// Squared distance, enough for finding the nearest pair without a root; a limit compared with it
// has to be squared as well.
float Sq(const float* a, const float* b) {
    const double dx = double{a[0]} - b[0], dy = double{a[1]} - b[1];
    return static_cast<float>(dx * dx + dy * dy);
}

// The element of the current locator event and its type.
ElementHandle Located(std::int16_t* type, float* pick) {
    // Returns an empty handle when the event hit no element, so callers test number before they
    // use the type. The pick position comes back through pick for the later segment search.
    ElementHandle top, h;
    std::int16_t t[2] = {};
    MS_input_ResolveLocator(top, t, h, type, pick);
    if (h.number) MS_msg_ShowElementType(h);
    return h;
}

// Elements of other models can be picked too; the workers refuse to edit them by this test.
bool InWorkModel(const ElementHandle& h) { return h.model == MS_model_GetWorkRow(); }

// Waits with mask, function keys and commands always taken. The mode menu
// and the display switch are handled here (0: the state resumes); -1: the
// worker ends with status (a command, or a function key for the top).
std::int16_t Wait(std::uint16_t mask, std::int16_t& status) {
    // Returns the event class for the caller to handle, 0 when a key was dealt with here and the
    // caller should just wait again, or -1 when it must leave. Status is written only in the -1
    // case, so callers may test the return value alone.
    const std::int16_t cls = CON_cmd_Wait(static_cast<std::uint16_t>(mask | 0x600));
    SES_msg_ClearLine(3);
    if (cls == EV_COMMAND) {
        status = EV_COMMAND;
        return -1;
    }
    if (cls != EV_FKEY) return cls;
    std::int16_t group = 0, number = 0;
    SES_input_GetLastKey(group, number);
    // Menu 3 is tested first, so its keys never reach the option handling below. Number 2 chooses
    // free mode and any other number snap mode; the worker goes on with its current polyline and
    // the new mode counts from the next snapped point.
    if (group == kMenuMode) {
        CONPOLY.mode = number == 2 ? 2 : 1;
        CONPOLY.menu3Row = CONPOLY.mode;
        SES_msg_SetHighlight(kMenuMode, CONPOLY.mode);
        return 0;
    }
    if ((group == 1 || group == 2) && number == 6) {
        CON_poly_ToggleDisplay();
        SES_msg_ShowOnLine(CONPOLY.menu, CONPOLY.option);
        return 0;
    }
    // Key 7 clears the option and the row of menu 3, which marks the command as left. Other
    // numbers become the new option, which the top reads after the worker has returned.
    if (number == 7) CONPOLY.option = CONPOLY.menu3Row = 0;
    else CONPOLY.option = number;
    status = EV_FKEY;
    return -1;
}

// A store failure: its message, then only a command is taken.
void NoRoom(std::int16_t msg, std::int16_t& status) {
    // Waits directly and not through Wait, so function keys are not taken here. The caller must
    // leave its loop afterwards, as status already says that a command ended it.
    SES_msg_Show(msg);
    CON_cmd_Wait(0x200);
    status = EV_COMMAND;
}

// The end index of the chain search: the ends of the container's
// candidates in container order, by cells of the coincidence tolerance.
struct End {
    float p[2];
    std::uint32_t order;
    ElementHandle h;
    bool atStart;
};

// Decides whether an element can be a chain link and delivers its two ends. A polyline needs at
// least 4 coordinates, that is two points, and ends that are not finite are rejected because they
// could not be placed in a cell or compared.
bool Candidate(std::int16_t mode, const ElementHandle& h, float* s, float* e) {
    const pl::Info in = pl::info(h);
    if (mode == 1 && (in.type != etype::line || in.subtype != 0)) return false;
    if (mode == 2 && (in.type != etype::polyline || Points(h).size() < 4)) return false;
    float ts[2], te[2];
    Status st = 1;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    return st == 0 && pl::finite(s, 2) && pl::finite(e, 2);
}

EndIndex<End> IndexEnds(std::int16_t mode) {
    EndIndex<End> index;
    // The limit bounds the walk, so a container whose element links run in a circle cannot hold
    // the loop forever.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle h{}, next{};
    std::uint32_t order = 0;
    for (std::int64_t step = 0; step < limit; ++step) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        // The walk advances before the candidate test; otherwise a skipped element would be
        // visited again and again.
        h = next;
        float s[2], e[2];
        if (!Candidate(mode, next, s, e)) continue;
        index.Add(End{{s[0], s[1]}, order, next, true});
        index.Add(End{{e[0], e[1]}, order, next, false});
        ++order;
    }
    return index;
}

// Walks from point to point until nothing unused meets the current one (0) or the table is full
// (1). The set in holds what is already taken and is shared by successive calls. Since each round
// adds an element to it, a closed ring of elements ends the walk too.
std::int16_t Follow(const EndIndex<End>& index, const ElementHandle& element, const float* point, std::int16_t& count,
                    std::int16_t max, ElementHandle* table, std::unordered_set<std::uint32_t>& in) {
    float at[2] = {point[0], point[1]};
    ElementHandle last = element;
    // Packs a handle into one number for the set: model 2 and element 5 give 2 * 65536 + 5 =
    // 131077.
    auto key = [](const ElementHandle& h) { return (std::uint32_t{h.model} << 16) | h.number; };
    for (;;) {
        const End* found = index.Find(at, [&](const End& e) {
            return Coincide(e.p, at) && !CON_elem_SameHandle(e.h, element) && !CON_elem_SameHandle(e.h, last) &&
                   in.count(key(e.h)) == 0;
        });
        if (!found) return 0;
        if (CON_poly_AddToChain(found->h, count, max, table) != 0) return 1;
        in.insert(key(found->h));
        last = found->h;
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(found->h, s, e, ts, te, st);
        // Steps across the element found. If a line from (0,0) to (5,0) was met at (5,0), its end,
        // atStart is false and the walk goes on from (0,0).
        const float* other = found->atStart ? e : s;
        at[0] = other[0];
        at[1] = other[1];
    }
}

}  // namespace

// --- Services ------------------------------------------------------------------------------

std::int16_t CON_poly_InChain(const ElementHandle& element, std::int16_t count, const ElementHandle* table) {
    for (int i = 0; i < count; ++i)
        if (CON_elem_SameHandle(table[i], element)) return 1;
    return 0;
}

std::int16_t CON_poly_AddToChain(const ElementHandle& element, std::int16_t& count, std::int16_t max,
                                 ElementHandle* table) {
    // The full table is detected before anything is written or marked, so an element that is
    // refused stays unmarked. Elements that were added stay marked until the caller unmarks or
    // deletes them.
    if (count >= max) return 1;
    table[count++] = element;
    MS_elem_SetMarkFlag(2, element);
    return 0;
}

std::int16_t CON_poly_FollowChain(std::int16_t mode, const ElementHandle& element, const float* point,
                                  std::int16_t& count, std::int16_t max, ElementHandle* table) {
    // Builds a fresh index on each call; for two directions from one element FindChain is the
    // cheaper way. The count given must cover valid table entries, since these are entered as
    // taken and cannot be found again.
    const EndIndex<End> index = IndexEnds(mode);
    std::unordered_set<std::uint32_t> in;
    for (int i = 0; i < count; ++i) in.insert((std::uint32_t{table[i].model} << 16) | table[i].number);
    return Follow(index, element, point, count, max, table, in);
}

std::int16_t CON_poly_FindChain(std::int16_t mode, const ElementHandle& element, float* ends, std::int16_t* counts,
                                std::int16_t max, ElementHandle* table) {
    // Both counts are cleared first, so a caller that ignores the result finds an empty chain when
    // the element's ends cannot be read. The ends array is then not to be relied on.
    counts[0] = counts[1] = 0;
    float ts[2], te[2];
    Status st = 1;
    MS_geom_GetEndGeometry(element, ends, ends + 2, ts, te, st);
    if (st != 0) return 0;
    // The ends are indexed once for both directions.
    const EndIndex<End> index = IndexEnds(mode);
    // One set serves both directions, so no element is listed twice. In a closed square the search
    // from the start of one side already collects the other three: counts become 3 and 0.
    std::unordered_set<std::uint32_t> in;
    std::int16_t count = 0;
    std::int16_t r = Follow(index, element, ends, count, max, table, in);
    counts[0] = count;
    // The second search appends behind the first in the same table, so entries from counts[0] on
    // belong to the end point. It is skipped when the first one filled the table.
    if (r == 0) r = Follow(index, element, ends + 2, count, max, table, in);
    counts[1] = static_cast<std::int16_t>(count - counts[0]);
    return r;
}

void CON_poly_MarkEnds(const ElementHandle& h, ElementHandle& first, ElementHandle& second, Status& status) {
    // The handles are overwritten without deleting what they held, so markers from an earlier call
    // must be removed by the caller beforehand.
    first = second = {};
    status = 1;
    const std::vector<float> pts = Points(h);
    if (pts.size() < 2) return;
    float unit = 1;
    double w = 0, ht = 0, scale = 1, centre[2] = {};
    MS_model_GetScale(unit);
    MS_view_GetWindowScale(w, ht, scale, centre);
    // The radius follows the window scale, so the markers keep their apparent size when the view
    // changes before the call. With unit 2 and scale 50 it is 2 * 50 * 0.01 * 1 = 1. A unit or
    // scale that is not positive counts as 1, which keeps the radius above zero.
    const float r = static_cast<float>((unit > 0 ? unit : 1.0f) * (scale > 0 && std::isfinite(scale) ? scale : 1.0) *
                                       kPolyEndMarkerFactor * kPolyEndMarkerSize);
    const float* ends[2] = {&pts[0], &pts[pts.size() - 2]};
    ElementHandle* out[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        // The payload is centre, radius and the angles 0 and two pi, a full circle. If either
        // store fails, both handles go through the delete call, so the caller does not end up with
        // a single marker.
        if (CON_poly_StoreReals(etype::composite, kMarkerSubtype, {ends[i][0], ends[i][1], r, 0, static_cast<float>(kTwoPi)},
                  *out[i]) != 0) {
            CON_poly_EraseAndDelete(first);
            CON_poly_EraseAndDelete(second);
            return;
        }
        CON_poly_Draw(*out[i]);
        MS_elem_SetMarkFlag(2, *out[i]);
    }
    status = 0;
}

void CON_poly_CopyAttributes(const ElementHandle& source, const ElementHandle& target) {
    // The target's own words are read first, so that all but words 3, 4 and 5 go back as they
    // were.
    std::int16_t s[10] = {}, t[10] = {}, len = 0;
    MS_attr_GetAttributes10(source, s, len);
    MS_attr_GetAttributes10(target, t, len);
    t[3] = s[3] >= 201 ? std::int16_t{0} : s[3];
    t[4] = s[4] == 100 ? std::int16_t{0} : s[4];
    t[5] = s[5];
    MS_attr_SetElementAttributes(target, t);
    Status st = 0;
    MS_ref_CopyLinkList(source, target, st);
    // A word 3 from 201 on refers to a value kept apart from the attribute words. The target first
    // gets 0 there, and then the code and its value together through the secondary value call;
    // copying the bare code would leave it without its value.
    if (s[3] >= 201) {
        std::int16_t code = 0;
        float value = 0;
        if (MS_attr_GetExplicitValue(source, code, value) == 0) MS_elem_SetSecondaryValue(target, code, value);
    }
    std::int16_t code = 0, index = 0, entry = 0;
    float size = 0;
    if (MS_elem_GetSizeValue(source, code, index, entry, size) == 0 && code == 100)
        MS_elem_SetSizeValue(target, code, size, 0);
}

// The elements must be two different ones, because b is deleted on success. Either may be reversed
// in place, so point positions a caller remembers for a are void afterwards.
void CON_poly_JoinEnds(std::int16_t mode, const ElementHandle& a, const ElementHandle& b, Status& status) {
    if (pl::info(a).type != etype::polyline || pl::info(b).type != etype::polyline) {
        status = 3;
        return;
    }
    const std::vector<float> pa = Points(a), pb = Points(b);
    if (pa.size() < 2 || pb.size() < 2) {
        status = 3;
        return;
    }
    const float* a0 = &pa[0];
    const float* a1 = &pa[pa.size() - 2];
    const float* b0 = &pb[0];
    const float* b1 = &pb[pb.size() - 2];
    // The four pairs are start-start, start-end, end-start and end-end, and on a tie the earlier
    // one wins. For a from (0,0) to (10,0) and b from (10,0) to (20,0) they give 100, 400, 0, 100,
    // so k is 2.
    const float d[4] = {Sq(a0, b0), Sq(a0, b1), Sq(a1, b0), Sq(a1, b1)};
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[k]) k = i;
    // Both sides are squared distances. Only mode 1 asks the ends to meet; in other modes the
    // nearest pair is joined whatever the gap.
    if (mode == 1 && d[k] > kPolyJoinTolerance * DistanceTolerance * kPolyJoinTolerance * DistanceTolerance) {
        status = 2;
        return;
    }
    // Appending needs the meeting point last in a and first in b. Pair 2 already fits; pair 0
    // turns a, pair 3 turns b and pair 1 turns both.
    const bool reverseA = k == 0 || k == 1, reverseB = k == 1 || k == 3;
    if (reverseA) CON_poly_Reverse(a);
    if (reverseB) CON_poly_Reverse(b);
    Status st = 0;
    CON_poly_JoinPoints(1, a, 0, b, 0, st);
    if (st != 0) {
        // A refused append keeps both as they were.
        if (reverseA) CON_poly_Reverse(a);
        if (reverseB) CON_poly_Reverse(b);
        status = 1;
        return;
    }
    // The delete call clears the handle it is given, so it works on a copy of the caller's b.
    ElementHandle gone = b;
    CON_poly_EraseAndDelete(gone);
    CON_poly_Erase(a);
    Compact(a);
    CON_poly_Draw(a);
    status = 0;
}

// --- Option 3: moving a segment ------------------------------------------------------------------

void CON_poly_MoveSegment(std::int16_t& status) {
    // Between rounds the worker keeps the polyline h, the 1-based segment seg and three lines: the
    // segment itself in lines[1] and its neighbours in lines[0] and lines[2]. A move shifts
    // lines[1] and cuts it with the neighbours, so the segment keeps its direction while its
    // length adapts.
    status = EV_COMMAND;
    ElementHandle h;
    std::int16_t seg = 0;
    bool end = false, moved = false;
    float lines[3][5] = {};
    float last[2] = {}, pick[2] = {};
    const auto pickPolyline = [&]() -> int {
        std::int16_t t[2] = {};
        const ElementHandle p = Located(t, pick);
        if (p.number == 0 || t[0] != etype::polyline) return 0;
        if (!InWorkModel(p)) {
            SES_msg_Show(kMsgRefused);
            return 0;
        }
        if (h.number && !CON_elem_SameHandle(h, p)) MS_elem_SetMarkFlag(1, h);
        h = p;
        CON_poly_Erase(h);
        // Compacting comes before the segment search, because it can renumber the segments and
        // because a segment of no length has no direction to move from.
        Compact(h);
        MS_elem_SetMarkFlag(2, h);
        Status st = 0;
        MS_geom_PolylineOp(1, h, pick, seg, lines[1], st);
        if (st == 2) return 0;
        // Code 2 means that no segment was found; any other code but 0 marks an end segment, which
        // here only selects the message.
        end = st != 0;
        std::int16_t i = static_cast<std::int16_t>(seg - 1), j = static_cast<std::int16_t>(seg + 1);
        Status s2 = 0;
        if (seg >= 2) MS_geom_PolylineOp(3, h, pick, i, lines[0], s2);
        // With n points there are n - 1 segments, so a following neighbour exists when n > seg +
        // 1. For 4 points, segment 2 has both neighbours and segment 3 only the one before it.
        if (static_cast<int>(Points(h).size() / 2) > seg + 1) MS_geom_PolylineOp(3, h, pick, j, lines[2], s2);
        // A new pick forgets that a move was made, so the no-data answer cannot repeat a
        // displacement measured on another polyline.
        moved = false;
        return 1;
    };
    const auto finish = [&]() {
        if (h.number) {
            // Up to two coordinates mean one point at most, which is no polyline to keep.
            if (Points(h).size() <= 2) CON_poly_EraseAndDelete(h);
            else MS_elem_SetMarkFlag(1, h);
        }
        MS_cont_CommitOrRollback(1);
    };
    for (;;) {
        // The polyline and the segment to move.
        while (h.number == 0) {
            SES_msg_Show(kMsgMovePick);
            MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
            const std::int16_t cls = Wait(0x4600, status);
            if (cls == -1) return finish();
            if (cls == EV_LOCATOR) pickPolyline();
        }
        SES_msg_Show(kMsgMoveWhere);
        if (moved) SES_msg_Show(kMsgMoved);
        SES_msg_Show(end ? kMsgEndSegment : kMsgInnerSegment);
        MS_scan_SetClasses(1, 4, 0, 0, 0, 0, 0, 0, 0);
        const std::int16_t cls = Wait(0x7e00, status);
        if (cls == -1) return finish();
        if (cls == 0) continue;
        float d[2] = {};
        if (cls == EV_LOCATOR || cls == EV_PICK) {
            float p[2] = {};
            if (cls == EV_LOCATOR) {
                std::int16_t t[2] = {};
                const ElementHandle e = Located(t, p);
                // Picking a polyline at this question changes the selection instead of giving a
                // target; a picked point element gives its coordinates as the target.
                if (t[0] == etype::polyline) {
                    h = {};
                    pickPolyline();
                    continue;
                }
                if (t[0] != etype::point || !pl::readShape(e, 2, p)) continue;
            } else {
                MS_grid_SnapLocatorPoint(p);
                CON_poly_SnapPoint(p);
            }
            float foot[2];
            MS_geom_ProjectPointOnLine(p, lines[1], foot);
            // Only the part at right angles to the segment counts. For a segment on y = 0 and the
            // target (3,4) the foot is (3,0) and the displacement (0,4), so the moved line passes
            // through the target.
            d[0] = p[0] - foot[0];
            d[1] = p[1] - foot[1];
        } else if (cls == EV_TEXT) {
            float v = 0;
            if (CON_cmd_ReadReals(1, &v) != 1) continue;
            if (v == 0) continue;
            SES_msg_Show(kMsgMoveSide);
            CON_cmd_ShowReals(kMsgDistance, 1, &v);
            std::int16_t c2 = 0;
            float p[2] = {}, foot[2] = {};
            for (;;) {
                c2 = Wait(0x2600, status);
                if (c2 == -1) return finish();
                if (c2 != EV_PICK) continue;
                MS_grid_SnapLocatorPoint(p);
                MS_geom_ProjectPointOnLine(p, lines[1], foot);
                // A side point on the line itself would give no direction and a division by zero
                // below, so the question is repeated until the point lies off the line.
                if (std::hypot(double{p[0]} - foot[0], double{p[1]} - foot[1]) > DistanceTolerance) break;
            }
            const double len = std::hypot(double{p[0]} - foot[0], double{p[1]} - foot[1]);
            // The unit vector towards the side point times the keyed distance: an offset of (0,4)
            // and a value of 2.5 give (0,2.5). A negative value moves to the opposite side.
            d[0] = static_cast<float>((p[0] - foot[0]) / len * v);
            d[1] = static_cast<float>((p[1] - foot[1]) / len * v);
        } else if (cls == EV_NODATA) {
            if (!moved) continue;
            d[0] = last[0];
            d[1] = last[1];
        } else {
            continue;
        }
        std::vector<float> pts = Points(h);
        // Index of the segment's first coordinate: segment 2 starts at 2 and uses coordinates 2 to
        // 5. The test after it keeps all four inside the vector.
        const std::size_t at = 2 * static_cast<std::size_t>(seg - 1);
        if (seg < 1 || at + 3 >= pts.size()) continue;
        float q[2][2] = {{pts[at], pts[at + 1]}, {pts[at + 2], pts[at + 3]}};
        for (auto& pt : q) {
            pt[0] += d[0];
            pt[1] += d[1];
        }
        float moved5[5];
        Status st = 0;
        MS_geom_LineFromPoints(q[0], q[1], moved5, st);
        // The shifted ends are the default and remain for a free end of the polyline. An end with
        // a neighbour is replaced by the intersection: moved to y = 4 beside a neighbour along y =
        // x, it lands at (4,4), so the neighbour is lengthened or shortened but not turned.
        float out[2][2] = {{q[0][0], q[0][1]}, {q[1][0], q[1][1]}};
        bool ok = st == 0;
        const int n = static_cast<int>(pts.size() / 2);
        if (ok && seg >= 2) {
            MS_geom_IntersectLines(moved5, lines[0], out[0], st);
            ok = st == 0;
        }
        if (ok && seg + 1 < n) {
            MS_geom_IntersectLines(moved5, lines[2], out[1], st);
            ok = st == 0;
        }
        if (!ok) {
            // A neighbour parallel to the moved segment: nothing moves.
            SES_msg_Show(kMsgRefused);
            continue;
        }
        for (auto& pt : out) CON_poly_SnapPoint(pt);
        // Erasing has to come before the rewrite, while the payload still describes the shape on
        // the screen.
        CON_poly_Erase(h);
        pts[at] = out[0][0];
        pts[at + 1] = out[0][1];
        pts[at + 2] = out[1][0];
        pts[at + 3] = out[1][1];
        Rewrite(h, pts);
        Status s1 = 0;
        // Reads the segment's line again, so that the next displacement is measured from the new
        // position.
        MS_geom_PolylineOp(3, h, pick, seg, lines[1], s1);
        CON_poly_Draw(h);
        MS_elem_SetMarkFlag(2, h);
        last[0] = d[0];
        last[1] = d[1];
        moved = true;
    }
}

// --- Option 4: lines and polylines ------------------------------------------------------------

namespace {

// The point of line v at parameter t.
void LinePoint(const float* v, float t, float* p) {
    // The line is held as a unit normal (v[0], v[1]), its distance v[2] from the origin and the
    // parameters v[3] and v[4] of the two ends. For {0, 1, 5, 2, 8} the ends are (2,5) and (8,5).
    p[0] = v[2] * v[0] + t * v[1];
    p[1] = v[2] * v[1] - t * v[0];
}

// The far end of a chained line from prev: its point at t0, or at t1 when
// that one lies at prev.
void FarEnd(const ElementHandle& line, const float* prev, float* out) {
    float v[5] = {};
    pl::readShape(line, 5, v);
    LinePoint(v, v[3], out);
    if (Coincide(out, prev)) LinePoint(v, v[4], out);
}

void Unmark(const std::vector<ElementHandle>& hs) {
    for (const ElementHandle& h : hs)
        if (h.number) MS_elem_SetMarkFlag(1, h);
}

// A line made a two-point polyline with its attributes; the line erased.
Status TwoPoint(const ElementHandle& line, ElementHandle& poly, float* ends) {
    // Returns 1 when the line cannot be read and 100 when the store fails, with nothing changed in
    // either case. The line disappears from the display only; the element stays, because the
    // caller still needs it as the origin of the chain search.
    float v[5] = {};
    if (!pl::readShape(line, 5, v)) return 1;
    LinePoint(v, v[3], ends);
    LinePoint(v, v[4], ends + 2);
    if (CON_poly_Store({ends[0], ends[1], ends[2], ends[3]}, poly) != 0) return 100;
    CON_poly_CopyAttributes(line, poly);
    CON_poly_Erase(line);
    CON_poly_Draw(poly);
    MS_elem_SetMarkFlag(2, poly);
    return 0;
}

// Every segment of polyline h stored as a line with its attributes; h deleted.
Status ToLines(ElementHandle& h) {
    const std::vector<float> pts = Points(h);
    const int n = static_cast<int>(pts.size() / 2);
    // A polyline of n points gives at most n - 1 lines, as a segment from which no line can be
    // formed is passed over. The polyline is deleted only after all lines are stored, since each
    // copies its attributes from it.
    for (int i = 1; i < n; ++i) {
        float line[5];
        Status st = 0;
        MS_geom_LineFromPoints(&pts[2 * (i - 1)], &pts[2 * i], line, st);
        if (st != 0) continue;
        ElementHandle l;
        if (CON_poly_StoreReals(etype::line, 0, {line, line + 5}, l) != 0) return 100;
        CON_poly_CopyAttributes(h, l);
        CON_poly_Draw(l);
    }
    SES_msg_Show(n == 2 ? kMsgSegmentLine : kMsgLines);
    CON_poly_EraseAndDelete(h);
    return 0;
}

}  // namespace

void CON_poly_LinesWorker(std::int16_t& status) {
    // A picked line grows into a polyline, while a picked polyline loses the picked segment as a
    // line. Both branches may ask a further question, and a locator event given there is kept by
    // pending and handled as the next pick instead of being lost.
    status = EV_COMMAND;
    std::vector<ElementHandle> table(kPolyChainMax);
    bool pending = false;  // a locator event is waiting to be taken
    ElementHandle result;  // the polyline built last, which further lines join
    for (;;) {
        if (!pending) {
            MS_scan_SetClasses(2, 4, 0, 0, 0, 0, 0, 0, 0);
            MS_cont_CommitOrRollback(1);
            SES_msg_Show(result.number ? kMsgFurtherLine : kMsgLinesPick);
            const std::int16_t cls = Wait(0x4600, status);
            if (cls == -1) break;
            if (cls != EV_LOCATOR) continue;
        }
        pending = false;
        std::int16_t t[2] = {};
        float pick[2] = {};
        ElementHandle e = Located(t, pick);
        if (e.number == 0) continue;
        if (!InWorkModel(e)) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        if (t[0] == etype::line) {
            ElementHandle two;
            float ends[4];
            const Status st = TwoPoint(e, two, ends);
            if (st == 100) {
                NoRoom(kMsgNoRoomLines, status);
                break;
            }
            if (st != 0) continue;
            SES_msg_Show(kMsgTwoPoints);
            std::int16_t counts[2] = {};
            // The search must run before e is deleted, as it starts from the ends of e. The new
            // polyline two cannot turn up in it, because mode 1 takes lines only.
            CON_poly_FindChain(1, e, ends, counts, kPolyChainMax, table.data());
            CON_poly_EraseAndDelete(e);
            // A further line joins the last result at its nearest end.
            if (result.number) {
                Status js = 0;
                CON_poly_JoinEnds(1, result, two, js);
                // After a successful join two no longer exists and result holds its points, so
                // work goes on with result. When the ends lie apart, result is dropped and the new
                // polyline stands on its own.
                if (js == 0) {
                    MS_elem_SetMarkFlag(1, result);
                    two = result;
                } else if (js == 1) {
                    NoRoom(kMsgNoRoomLines, status);
                    break;
                } else {
                    result = {};
                }
            }
            const int found = counts[0] + counts[1];
            const std::vector<ElementHandle> chain(table.begin(), table.begin() + found);
            if (found == 0) {
                MS_elem_SetMarkFlag(1, two);
                if (!result.number) continue;
                continue;
            }
            SES_msg_Show(kMsgChainFound);
            const std::int16_t cls = Wait(0x4e00, status);
            if (cls == -1) {
                Unmark(chain);
                MS_elem_SetMarkFlag(1, two);
                break;
            }
            // Only the no-data answer accepts the chain. Any other event leaves the chained lines
            // as they are and keeps the polyline made so far.
            if (cls != EV_NODATA) {
                Unmark(chain);
                MS_elem_SetMarkFlag(1, two);
                pending = cls == EV_LOCATOR;
                continue;
            }
            // The far ends found from the start, backwards, the polyline's
            // points, the far ends found from its end.
            std::vector<float> own = Points(two);
            // One count and two reals per point have to fit. With 2 own points, 397 chained lines
            // give 2 * 399 + 1 = 799 and pass; 398 give 801 and are refused.
            if (2 * (own.size() / 2 + found) + 1 > static_cast<std::size_t>(kPolyFromLinesWords)) {
                SES_msg_Show(kMsgTooMany);
                Unmark(chain);
                MS_elem_SetMarkFlag(1, two);
                continue;
            }
            std::vector<float> before, after;
            // prev is the point shared with the element before. FarEnd needs it to tell which end
            // of the next line leads onwards, so the chain has to be taken in the order found.
            float prev[2] = {own[0], own[1]};
            for (int i = 0; i < counts[0]; ++i) {
                float far[2];
                FarEnd(chain[static_cast<std::size_t>(i)], prev, far);
                before.insert(before.end(), {far[0], far[1]});
                prev[0] = far[0];
                prev[1] = far[1];
            }
            prev[0] = own[own.size() - 2];
            prev[1] = own[own.size() - 1];
            for (int i = counts[0]; i < found; ++i) {
                float far[2];
                FarEnd(chain[static_cast<std::size_t>(i)], prev, far);
                after.insert(after.end(), {far[0], far[1]});
                prev[0] = far[0];
                prev[1] = far[1];
            }
            std::vector<float> pts;
            // The start chain was collected outwards and is put in backwards, point by point. With
            // own points B, C, far ends A then Z before them and D after, the result is Z, A, B,
            // C, D. The index is unsigned, and stopping below 2 keeps it from wrapping.
            for (std::size_t i = before.size(); i >= 2; i -= 2) pts.insert(pts.end(), {before[i - 2], before[i - 1]});
            pts.insert(pts.end(), own.begin(), own.end());
            pts.insert(pts.end(), after.begin(), after.end());
            ElementHandle made;
            // The new polyline is stored before its parts are deleted, so a failed store still
            // leaves the lines and the polyline in place.
            if (CON_poly_Store(pts, made) != 0) {
                Unmark(chain);
                NoRoom(kMsgNoRoomLines, status);
                break;
            }
            CON_poly_CopyAttributes(two, made);
            for (ElementHandle c : chain) CON_poly_EraseAndDelete(c);
            CON_poly_EraseAndDelete(two);
            if (CON_elem_SameHandle(two, result)) result = {};
            Compact(made);
            CON_poly_Draw(made);
            MS_cont_CommitOrRollback(1);
            result = made;
            continue;
        }
        if (t[0] != etype::polyline) {
            SES_msg_Show(kMsgNotLine);
            continue;
        }
        result = {};
        // A polyline: the picked segment becomes a line, the rest stays.
        CON_poly_Erase(e);
        std::vector<float> pts = Points(e);
        const int n = static_cast<int>(pts.size() / 2);
        // Two points are a single segment, so there is no rest to keep and the whole polyline
        // turns into a line.
        if (n < 3) {
            if (ToLines(e) != 0) {
                NoRoom(kMsgNoRoomLines, status);
                break;
            }
            continue;
        }
        std::int16_t seg = 0;
        float line[5];
        Status st = 0;
        MS_geom_PolylineOp(1, e, pick, seg, line, st);
        // The polyline was erased above, so it has to be drawn again when no valid segment, 1 to n
        // - 1, was hit.
        if (st == 2 || seg < 1 || seg >= n) {
            CON_poly_Draw(e);
            continue;
        }
        ElementHandle l;
        if (CON_poly_StoreReals(etype::line, 0, {line, line + 5}, l) != 0) {
            CON_poly_Draw(e);
            NoRoom(kMsgNoRoomLines, status);
            break;
        }
        CON_poly_CopyAttributes(e, l);
        CON_poly_Draw(l);
        std::vector<ElementHandle> pieces;
        // At least three points are present here, so two or more remain after one end point is
        // removed.
        if (seg == 1 || seg == n - 1) {
            // An end segment: the polyline loses that end point.
            if (seg == 1) pts.erase(pts.begin(), pts.begin() + 2);
            else pts.resize(pts.size() - 2);
            Rewrite(e, pts);
            CON_poly_Draw(e);
            MS_elem_SetMarkFlag(2, e);
            pieces.push_back(e);
        } else {
            ElementHandle a, b;
            // The head takes the first seg points and the tail the others: of 5 points with
            // segment 2 picked, points 1 to 2 and 3 to 5. As end segments are handled above, both
            // parts have two points or more.
            const std::vector<float> head(pts.begin(), pts.begin() + 2 * seg), tail(pts.begin() + 2 * seg, pts.end());
            if (CON_poly_Store(head, a) != 0 || CON_poly_Store(tail, b) != 0) {
                CON_poly_EraseAndDelete(a);
                CON_poly_Draw(e);
                NoRoom(kMsgNoRoomLines, status);
                break;
            }
            for (ElementHandle* p : {&a, &b}) {
                Compact(*p);
                CON_poly_CopyAttributes(e, *p);
                CON_poly_Draw(*p);
                MS_elem_SetMarkFlag(2, *p);
                pieces.push_back(*p);
            }
            Status ds = 0;
            // Deleted only now, because both parts copied their attributes from it; its display
            // was already erased on picking.
            MS_elem_DeleteElement(e, ds);
        }
        SES_msg_Show(kMsgSegmentLine);
        MS_cont_CommitOrRollback(1);
        SES_msg_Show(kMsgPiecesMade);
        const std::int16_t cls = Wait(0x4e00, status);
        Unmark(pieces);
        if (cls == -1) break;
        if (cls == EV_NODATA) {
            bool failed = false;
            // The pieces become lines as well. Once one conversion has failed, the remaining
            // pieces are not tried.
            for (ElementHandle p : pieces) failed = failed || ToLines(p) != 0;
            if (failed) {
                NoRoom(kMsgNoRoomLines, status);
                break;
            }
        } else {
            pending = cls == EV_LOCATOR;
        }
    }
    MS_cont_CommitOrRollback(1);
}

// --- Option 5: joining polylines ------------------------------------------------------------------

void CON_poly_JoinWorker(std::int16_t& status) {
    // The worker keeps one growing polyline, current. Each further pick is joined to it, and after
    // each successful step the polylines touching its ends are searched and offered as a chain.
    status = EV_COMMAND;
    std::vector<ElementHandle> table(kPolyChainMax);
    ElementHandle current;
    bool pending = false;
    const auto leave = [&]() {
        if (current.number) {
            if (Points(current).empty()) CON_poly_EraseAndDelete(current);
            else MS_elem_SetMarkFlag(1, current);
        }
        MS_cont_CommitOrRollback(1);
    };
    for (;;) {
        if (!pending) {
            MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
            SES_msg_Show(current.number ? kMsgFurtherPolyline : kMsgJoinPick);
            const std::int16_t cls = Wait(0x4600, status);
            if (cls == -1) return leave();
            if (cls != EV_LOCATOR) continue;
        }
        pending = false;
        std::int16_t t[2] = {};
        float pick[2] = {};
        const ElementHandle e = Located(t, pick);
        if (e.number == 0 || t[0] != etype::polyline) continue;
        if (!InWorkModel(e)) {
            SES_msg_Show(kMsgRefused);
            continue;
        }
        if (current.number == 0) {
            current = e;
            MS_elem_SetMarkFlag(2, current);
        } else if (CON_elem_SameHandle(current, e)) {
            SES_msg_Show(kMsgSamePolyline);
            continue;
        } else {
            // A second polyline: joined at the nearest ends when they meet;
            // apart, a keyed point near the ends to join chooses them.
            Status js = 0;
            CON_poly_JoinEnds(1, current, e, js);
            if (js == 2) {
                SES_msg_Show(kMsgEndsApart);
                std::int16_t cls = 0;
                // A mode or display key answers with 0 and must not cancel the question, so the
                // wait is repeated until something else arrives.
                do cls = Wait(0x2600, status);
                while (cls == 0);
                if (cls == -1) return leave();
                if (cls != EV_PICK) continue;
                float p[2] = {};
                MS_grid_SnapLocatorPoint(p);
                const std::vector<float> a = Points(current), b = Points(e);
                std::int16_t which = 1;
                MS_geom_NearerPoint(&a[0], &a[a.size() - 2], p, which);
                // The end of the current polyline nearer to the keyed point has to come last and
                // that of the other one first, so the first is turned when its start is nearer and
                // the second when its end is. The append then bridges the gap with a straight
                // segment.
                const bool ra = which == 1;
                MS_geom_NearerPoint(&b[0], &b[b.size() - 2], p, which);
                const bool rb = which == 2;
                if (ra) CON_poly_Reverse(current);
                if (rb) CON_poly_Reverse(e);
                Status st = 0;
                CON_poly_JoinPoints(1, current, 0, e, 0, st);
                if (st != 0) {
                    // The append was refused, so the same reversals are made again to restore both
                    // directions.
                    if (ra) CON_poly_Reverse(current);
                    if (rb) CON_poly_Reverse(e);
                    SES_msg_Show(kMsgTooManyKeyed);
                    continue;
                }
                ElementHandle gone = e;
                CON_poly_EraseAndDelete(gone);
                CON_poly_Erase(current);
                Compact(current);
                CON_poly_Draw(current);
                // From here the keyed join is treated like one made at meeting ends, with the same
                // message and chain search.
                js = 0;
            }
            if (js == 1) {
                SES_msg_Show(kMsgTooMany);
                continue;
            }
            if (js != 0) continue;
            SES_msg_Show(kMsgJoined);
        }
        // The chains of polylines at both ends of the current one.
        float ends[4];
        std::int16_t counts[2] = {};
        CON_poly_FindChain(2, current, ends, counts, kPolyChainMax, table.data());
        const int found = counts[0] + counts[1];
        const std::vector<ElementHandle> chain(table.begin(), table.begin() + found);
        SES_msg_Show(found == 0 ? kMsgNoChain : kMsgChainsFound);
        if (found == 0) continue;
        const std::int16_t cls = Wait(0x4e00, status);
        if (cls == -1) {
            Unmark(chain);
            return leave();
        }
        // Any other answer leaves the chain unjoined; a locator event serves as the next polyline
        // to join.
        if (cls != EV_NODATA) {
            Unmark(chain);
            pending = cls == EV_LOCATOR;
            continue;
        }
        // No data joins them all onto the current polyline, in the order found.
        for (const ElementHandle& c : chain) {
            Status js = 0;
            CON_poly_JoinEnds(2, current, c, js);
            // A joined element is deleted, mark and all; one that was refused still exists and has
            // to be unmarked here.
            if (js != 0) MS_elem_SetMarkFlag(1, c);
            if (js == 1) SES_msg_Show(kMsgTooMany);
        }
        CON_poly_Erase(current);
        Compact(current);
        CON_poly_Draw(current);
        MS_cont_CommitOrRollback(1);
        SES_msg_Show(kMsgJoinDone);
    }
}
