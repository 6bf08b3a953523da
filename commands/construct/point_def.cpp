// Command 1, option 3: point elements at the characteristic points of a
// picked element or of every selected element (ends, centres, vertices,
// origins), and copies of the points that a group or detail shows.
#include "commands/construct/point_def.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/point.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/tol.h"
#include "store/xfer.h"

namespace {

// Messages of section 1.
constexpr std::int16_t kMsgNoRoom = 7;
constexpr std::int16_t kMsgSelection = 34;
constexpr std::int16_t kMsgAccept = 57;
constexpr std::int16_t kMsgPick = 58;

constexpr std::uint16_t kSelectionMask = 0x4e00;
constexpr std::uint16_t kPickMask = 0x4600;
constexpr std::uint16_t kFailureMask = 0x0e00;
// The one store status that CON_point_StoreCounted reports as a failure.
constexpr Status kStoreFull = 100;

// The centre of a composite's four corners is their sum times this.
constexpr float kCornerFactor = 0.25f;

struct Info {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
};

Info TypeOf(const ElementHandle& h) {
    Info i;
    MS_elem_GetType(h, i.type, i.subtype, i.flag, i.len);
    return i;
}

// Reads the whole payload in one call. A len of zero or less gives an empty vector, so callers
// check the size before they index.
std::vector<float> Reals(const ElementHandle& h, int len) {
    std::vector<float> out(static_cast<std::size_t>(std::max(len, 0)));
    if (len <= 0) return out;
    std::vector<std::uint32_t> w(out.size());
    MS_elem_ReadData(h, len, 0, w.data());
    std::memcpy(out.data(), w.data(), w.size() * sizeof(float));
    return out;
}

// Stops the handling of an element at the first failed store.
struct Points {
    // Refers to the caller's counter, so points added through a detail walk and points added
    // directly are counted together.
    std::int16_t& counter;
    // Once set, Add refuses further points, so one failed store ends the whole element.
    bool failed = false;

    bool Add(float x, float y) {
        if (failed) return false;
        // True means carry on, not that a point was stored: a coordinate that is not finite is
        // skipped and the element's other points still follow.
        if (!std::isfinite(x) || !std::isfinite(y)) return true;
        const float p[2] = {x, y};
        failed = CON_point_StoreCounted(p, counter) != 0;
        return !failed;
    }
    // i is the index of x, with y right after it. A payload too short for the pair adds nothing
    // and is not a failure.
    bool AddAt(const std::vector<float>& r, std::size_t i) { return i + 1 < r.size() ? Add(r[i], r[i + 1]) : true; }
    // The start, and the end when it lies farther than the tolerance from it.
    bool AddEnds(const ElementHandle& h) {
        float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        // An element without end geometry adds nothing, and the caller goes on with the next one.
        if (st != 0) return true;
        if (!Add(s[0], s[1])) return false;
        // A closed element, such as a full circle, has coinciding ends and so gets one point here
        // instead of two on top of each other.
        if (MS_geom_Distance(s, e) > DistanceTolerance) return Add(e[0], e[1]);
        return true;
    }
    bool AddStart(const ElementHandle& h) {
        float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        return st != 0 || Add(s[0], s[1]);
    }
    bool AddEnd(const ElementHandle& h) {
        float s[2] = {}, e[2] = {}, ts[2] = {}, te[2] = {};
        Status st = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        return st != 0 || Add(e[0], e[1]);
    }
};

// The caller's container, made current again after a detail walk.
struct Caller {
    std::int16_t isSub = 0;
    ElementHandle container;
};

// Must be called before CON_point_FromDetail, which changes the current container and needs these
// values to put it back.
Caller CurrentContainer() {
    Caller c;
    MS_cont_GetCurrent(c.isSub, c.container);
    return c;
}

// The points of an instance's origin and of the detail it shows. The
// instance payload holds the placement in reals 0-4, the mirror word in
// word 10 and the container in word 11; composites name a row of the
// container table there instead.
bool InstancePoints(const ElementHandle& h, const std::vector<float>& r, bool tableRow, Points& pts) {
    if (r.size() < 6) return true;
    if (!pts.Add(r[0], r[1])) return false;
    std::uint32_t w5 = 0;
    // Real 5 is really two packed 16-bit words, so its bits are copied, not converted. 0x00070001
    // gives mirror 1 and container 7.
    std::memcpy(&w5, &r[5], sizeof w5);
    const std::int16_t mirror = static_cast<std::int16_t>(w5 & 0xffff);
    std::uint16_t container = static_cast<std::uint16_t>(w5 >> 16);
    if (tableRow) {
        // The row number is taken out of container before container is cleared; MS_xfer_OpenDetail
        // then supplies the real container number.
        std::int16_t row = static_cast<std::int16_t>(container), detail = 0, sheet = 0, uses = 0;
        Status st = 0;
        container = 0;
        MS_xfer_OpenDetail(1, row, container, detail, sheet, uses, st);
        if (st != 0) return true;
    }
    // Without a container, or with one that is the instance itself, only the origin added above
    // remains.
    if (container == 0 || container == h.number) return true;
    const Caller c = CurrentContainer();
    const std::int16_t failed = CON_point_FromDetail({h.model, container}, r.data(), mirror, c.isSub, c.container,
                                                     pts.counter);
    // The walk stores through CON_point_StoreCounted and not through Add, so its failure has to be
    // carried into pts by hand.
    pts.failed = failed != 0;
    return !pts.failed;
}

bool IsNote(const Info& i) { return i.type == etype::note; }

// The points of a dimension's members (types 3015, 3016, 3019 to 3021).
bool DimensionPoints(const ElementHandle& h, const Info& own, Points& pts) {
    std::int16_t mtype = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, mtype, count, refs, firstLen);
    if (count <= 0) return true;
    std::vector<ElementHandle> members(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(h, count, 0, members.data());
    for (const ElementHandle& m : members) {
        if (m.number == 0) continue;
        const Info mi = TypeOf(m);
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(m, rec, len);
        // Words 6 and 7 of a member's attributes belong to its start and its end; a point is added
        // only at an end whose word is set, apart from the cases below.
        const bool w6 = rec[6] != 0, w7 = rec[7] != 0;
        bool ok = true;
        if (mi.type == etype::line) {
            if (mi.subtype == 1) {
                // In a dimension of subtype 5 these lines give their start even when word 6 is
                // zero.
                if (w6 || own.subtype == 5) ok = pts.AddStart(m);
                if (ok && w7) ok = pts.AddEnd(m);
            } else if (mi.subtype >= 4 && mi.subtype <= 6) {
                if (w6) ok = pts.AddStart(m);
                if (ok && w7) ok = pts.AddEnd(m);
            } else if (mi.subtype == 2 || mi.subtype == 3) {
                // These subtypes give their start whatever the attribute words say, and never
                // their end.
                ok = pts.AddStart(m);
            }
        } else if (mi.type == etype::circle && (mi.subtype == 1 || mi.subtype == 6)) {
            if (w6) ok = pts.AddStart(m);
            if (ok && w7) ok = pts.AddEnd(m);
        } else if (IsNote(mi)) {
            ok = pts.AddAt(Reals(m, mi.len), 2);
        }
        if (!ok) return false;
    }
    return true;
}

// The points of a label's members (type 3018).
bool LabelPoints(const ElementHandle& h, const Info& own, Points& pts) {
    // A label of subtype 4 has end geometry of its own, so its ends come first, before the members
    // are read.
    if (own.subtype == 4 && !pts.AddEnds(h)) return false;
    std::int16_t mtype = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, mtype, count, refs, firstLen);
    if (count <= 0) return true;
    std::vector<ElementHandle> members(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(h, count, 0, members.data());
    for (const ElementHandle& m : members) {
        if (m.number == 0) continue;
        const Info mi = TypeOf(m);
        bool ok = true;
        if (IsNote(mi)) {
            ok = pts.AddAt(Reals(m, mi.len), 2);
        } else if (own.subtype == 1) {
            if (mi.type == etype::line) {
                std::int16_t rec[kAttributeWords] = {};
                std::int16_t len = 0;
                MS_attr_GetAttributes(m, rec, len);
                // Either word is enough for both ends here, unlike in DimensionPoints, where each
                // word decides about its own end.
                if (rec[6] != 0 || rec[7] != 0) ok = pts.AddEnds(m);
            }
        } else if (own.subtype != 4 && (mi.type == etype::instance || mi.type == etype::composite)) {
            const std::vector<float> r = Reals(m, mi.len);
            // Instances and composites of subtypes 0 and 1 show a detail, so its points are added
            // as well. Other composites give only the position in reals 0 and 1.
            if (mi.type == etype::instance || mi.subtype <= 1) ok = InstancePoints(m, r, mi.type == etype::composite, pts);
            else ok = pts.AddAt(r, 0);
        }
        if (!ok) return false;
    }
    return true;
}

bool CurvePoints(const ElementHandle& h, const Info& i, Points& pts) {
    const std::vector<float> r = Reals(h, i.len);
    if (i.subtype == 1) {
        if (!pts.AddEnds(h)) return false;
        // The centre is the midpoint of the pairs at reals 4, 5 and 24, 25, so at least 26 reals
        // are needed. With 2 in real 4 and 6 in real 24, x is 4.
        if (r.size() > 25) return pts.Add(0.5f * (r[4] + r[24]), 0.5f * (r[5] + r[25]));
        return true;
    }
    std::int16_t n = 0, first = 0, last = 0;
    float t0 = 0, t1 = 0, closure = 0;
    MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
    float seg[12] = {};
    bool any = false;
    for (std::int16_t k = 1; k <= n; ++k) {
        // The NaN fill shows whether MS_geom_GetSegment wrote anything: if seg[0] is still not
        // finite afterwards, the loop ends instead of reusing the previous segment's values.
        std::fill(std::begin(seg), std::end(seg), std::nanf(""));
        MS_geom_GetSegment(h, k, seg);
        if (!std::isfinite(seg[0])) break;
        if (!pts.Add(seg[0], seg[1])) return false;
        any = true;
    }
    // Each segment gave its first pair in the loop; seg still holds the last one, whose final pair
    // closes the run. Three segments give four points.
    return !any || pts.Add(seg[10], seg[11]);
}

bool AreaFillPoints(const ElementHandle& h, const Info& i, Points& pts) {
    // Sized from the whole payload, with room for at least one point. A len of 9 gives max 4.
    std::vector<float> buf(static_cast<std::size_t>(std::max<int>(i.len, 2)));
    const int max = static_cast<int>(buf.size() / 2);
    for (int loop = 1; loop <= kMaxBoundaryLoops; ++loop) {
        std::int16_t count = 0;
        Status err = 0;
        MS_elem_GetListPoint(loop, count, buf.data(), max, h, err);
        // The number of loops is not known beforehand, so they are asked for in turn until one is
        // refused.
        if (err != 0) break;
        for (int k = 0; k < std::min<int>(count, max); ++k)
            if (!pts.Add(buf[2 * k], buf[2 * k + 1])) return false;
    }
    return true;
}

// The points of one element; false when a store failed.
bool ElementPoints(const ElementHandle& h, std::int16_t& counter) {
    // Built anew for each element, so failed starts clear while counter runs on over a whole
    // selection.
    Points pts{counter};
    const Info i = TypeOf(h);
    switch (i.type) {
    case etype::line: return pts.AddEnds(h);
    case etype::circle: {
        const std::vector<float> r = Reals(h, i.len);
        // The centre comes first, then the ends; a full circle therefore gives two points.
        return pts.AddAt(r, 0) && pts.AddEnds(h);
    }
    case etype::conic: return CurvePoints(h, i, pts);
    case etype::polyline: {
        const std::vector<float> r = Reals(h, i.len);
        // Vertices start at word 1, after the count. The payload length sets the limit, not the
        // count: 7 words give the pairs at 1, 3 and 5.
        for (std::size_t k = 1; k + 1 < r.size(); k += 2)
            if (!pts.Add(r[k], r[k + 1])) return false;
        return true;
    }
    case etype::note: return pts.AddAt(Reals(h, i.len), 2);
    case etype::view: return pts.AddAt(Reals(h, i.len), 0);
    case etype::instance: return InstancePoints(h, Reals(h, i.len), false, pts);
    case etype::composite: {
        const std::vector<float> r = Reals(h, i.len);
        if (i.subtype <= 1) return InstancePoints(h, r, true, pts);
        if (i.subtype >= 3 && i.subtype <= 5) return pts.AddAt(r, 0);
        if (i.subtype == 6) {
            if (r.size() < 9) return true;
            // The corners are the pairs at reals 1 to 8, since real 0 is not a coordinate. Corner
            // x values 0, 4, 4, 0 give 0.25 * 8 = 2.
            return pts.Add(kCornerFactor * (r[1] + r[3] + r[5] + r[7]), kCornerFactor * (r[2] + r[4] + r[6] + r[8]));
        }
        if (i.subtype == 7) return pts.AddEnds(h);
        return true;
    }
    case etype::raster: return pts.AddAt(Reals(h, i.len), 0);
    case etype::areaFill: return AreaFillPoints(h, i, pts);
    case etype::dimension3015:
    case etype::dimension3016:
    case etype::dimension3019:
    case etype::dimension3020:
    case etype::dimension3021: return DimensionPoints(h, i, pts);
    case etype::label: return LabelPoints(h, i, pts);
    // Kinds without defining points count as handled, so they do not stop the walk over a
    // selection.
    default: return true;
    }
}

// Waits after a store failure: no data deletes the pending points, a
// function key (0) or a command (1) ends the option.
std::int16_t StoreFailed() {
    MS_sel_ClearSelection();
    std::int16_t drawn = 0;
    CON_cmd_SelectGraphics();
    DSP_draw_Element(3, 0, ElementHandle{}, drawn);
    SES_msg_Show(kMsgNoRoom);
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kFailureMask);
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(3, ElementHandle{});
            MS_cont_CommitOrRollback(0);
            // No data removes the points but does not leave the option; the wait goes on until
            // another event comes.
            continue;
        }
        // These values become the status of CON_point_AtDefiningPoints unchanged.
        return cls == EV_FKEY ? 0 : 1;
    }
}

// The new points drawn and offered: no data hides and shows them, any other
// event accepts (deleting hidden ones) and is returned.
std::int16_t Accept() {
    std::int16_t drawn = 0;
    const ElementHandle all{};
    CON_cmd_SelectGraphics();
    DSP_draw_Element(3, 0, all, drawn);
    SES_msg_Show(kMsgAccept);
    bool hidden = false;
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kSelectionMask);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (cls == EV_NODATA) {
            // Mode 2 hides and mode 1 shows, so the first no data hides the points and the second
            // brings them back.
            DSP_draw_ShowHide(hidden ? 1 : 2, all);
            hidden = !hidden;
            continue;
        }
        // Hidden points must go before the event is returned, because the caller commits whatever
        // is pending as soon as it handles that event.
        if (hidden) DSP_draw_ShowHide(3, all);
        return cls;
    }
}

}  // namespace

std::int16_t CON_point_StoreCounted(const float* point, std::int16_t& counter) {
    auto& b = CONPOINTLINE;
    // The spec belongs to the block shared with the other options of the command, so the words
    // this store relies on are set each time.
    b.spec[0] = etype::point;
    b.spec[2] = 1;
    ElementHandle h;
    // The handle stays local, so the block's created element is not touched. counter grows only
    // when 0 is returned.
    if (CON_cmd_StoreReals(b.spec, 2, point, h) == kStoreFull) return 1;
    ++counter;
    return 0;
}

std::int16_t CON_point_FromDetail(const ElementHandle& detail, const float* placement, std::int16_t mirror,
                                  std::int16_t isSub, const ElementHandle& current, std::int16_t& counter) {
    const auto restore = [&] { MS_cont_SetOpenSub(isSub == 1 ? 1 : 0, current); };
    std::int16_t result = 0;
    // The walk runs with its own class list. Failures leave the loop by break, not by return, so
    // that the list set at the end is reached on every path.
    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle at{};
    // A walk steps through no more elements than the model can hold, so that
    // a damaged chain cannot keep it going.
    for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
        // Reopened on every step, because storing a point in the previous step made the caller's
        // container current again.
        MS_cont_SetOpenSub(1, detail);
        ElementHandle next{};
        MS_cont_NextElement(at, next);
        if (next.number == 0) break;
        at = next;
        const Info i = TypeOf(next);
        // Only point elements with a non-zero flag are copied. Instances inside the detail are not
        // followed, so the walk does not go down into further details.
        if (i.type != etype::point || i.flag == 0 || i.len < 2) continue;
        const std::vector<float> r = Reals(next, 2);
        // Mirroring flips y in the detail's own frame, before the placement is applied. With
        // mirror 1 and placement {10, 0, 1, 0, 1}, the point (2, 3) lands on (12, -3).
        const float local[2] = {r[0], mirror == 1 ? -r[1] : r[1]};
        float p[2] = {};
        MS_geom_TransformPoint(1, placement, local, p);
        // The new point has to be stored in the caller's container, not in the detail being
        // walked.
        restore();
        if (CON_point_StoreCounted(p, counter) != 0) {
            result = 1;
            break;
        }
    }
    // Needed again here, since a walk that reaches the end of the chain stops with the detail
    // still open.
    restore();
    MS_scan_SetClasses(2, 3, 4, 5, 6, 7, 0, 0, 0);
    return result;
}

void CON_point_AtDefiningPoints(std::int16_t& status) {
    ElementHandle restart{}, first{};
    // This call only finds out whether anything is selected; the handles are not used later, and
    // the real walk starts again from an empty handle.
    MS_sel_NextSelected(restart, first);
    bool selectionMode = first.number != 0;
    std::int16_t counter = 0;
    std::int16_t next = 0;
    for (;;) {
        // An event that ended Accept is handled here directly, without a new prompt, so the pick
        // that accepts one set of points also starts the next.
        std::int16_t cls = next;
        next = 0;
        if (cls == 0) {
            SES_msg_Show(selectionMode ? kMsgSelection : kMsgPick);
            cls = CON_cmd_Wait(selectionMode ? kSelectionMask : kPickMask);
            SES_msg_ClearLine(2);
        }
        // Commits the points accepted in the previous round. It comes before the event is
        // examined, so a function key or a command keeps them too.
        MS_cont_CommitOrRollback(1);
        // Counts from zero each round, so that the test at the end tells whether this event stored
        // anything.
        counter = 0;
        bool ok = true;
        if (cls == EV_LOCATOR) {
            ElementHandle h, located;
            std::int16_t t[2] = {}, lt[2] = {};
            float pos[2] = {};
            MS_input_ResolveLocator(h, t, located, lt, pos);
            if (located.number == 0) continue;
            MS_msg_ShowElementType(located);
            ok = ElementPoints(located, counter);
        } else if (cls == EV_NODATA && selectionMode) {
            ElementHandle from{}, h{};
            // The test of ok comes first, so a failed store ends the walk at once; from moves on
            // to each element before its points are stored.
            for (MS_sel_NextSelected(from, h); ok && h.number != 0; MS_sel_NextSelected(from, h)) {
                from = h;
                ok = ElementPoints(h, counter);
            }
            if (ok) {
                // The selection is used once, and from then on the option prompts for single
                // picks. After a failure StoreFailed clears the selection instead.
                selectionMode = false;
                MS_sel_ClearSelection();
            }
        } else if (cls == EV_FKEY) {
            status = 0;
            return;
        } else if (cls == EV_COMMAND) {
            status = 1;
            return;
        } else {
            continue;
        }
        if (!ok) {
            status = StoreFailed();
            return;
        }
        // With nothing stored there is nothing to accept, and next is still 0, so the prompt comes
        // again.
        if (counter == 0) continue;
        next = Accept();
    }
}
