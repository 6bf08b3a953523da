// Command 9's chain: picked element by element, or followed from a free end
// through the elements whose ends meet (commands/construct/chain.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "commands/construct/chain.h"
#include "commands/construct/cmd.h"
#include "commands/construct/contour.h"
#include "commands/construct/endindex.h"
#include "commands/construct/label.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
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

OffsetChain CONOFFSETCHAIN;

void CON_chain_ResetOffset() { CONOFFSETCHAIN = {}; }

namespace {

// Messages of section 9.
constexpr std::int16_t kMsgFirst = 3, kMsgNoFurther = 20, kMsgInChain = 21, kMsgNext = 22;
constexpr std::uint16_t kFirstMask = 0x4600, kNextMask = 0x6e00, kEndMask = 0x4e00;

std::uint16_t Row() { return static_cast<std::uint16_t>(MS_model_GetWorkRow()); }

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return cls;
}

bool InChain(std::uint16_t n) {
    const OffsetChain& c = CONOFFSETCHAIN;
    return std::find(c.numbers, c.numbers + c.count, n) != c.numbers + c.count;
}

// A line, circle or labelled line of the current model under the locator
// (a piece of a labelled line names the labelled line); {0, 0} for others.
ElementHandle Picked() {
    ElementHandle owner, picked;
    std::int16_t ot[2] = {}, pt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ot, picked, pt, pos);
    if (picked.number == 0) return {};
    MS_msg_ShowElementType(picked);
    // Only the work model's elements are chain elements: a locator names
    // the elements of every shown drawing.
    if (picked.model != Row()) {
        MS_model_SelectWork();
        return {};
    }
    if (CON_label_IsLabelledLine(owner) && owner.model == Row()) return owner;
    if (!(owner == picked) && owner.number != 0) return {};
    const std::int16_t type = pl::info(picked).type;
    return type == etype::line || type == etype::circle ? picked : ElementHandle{};
}

std::int16_t FlagOf(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    return flag;
}

void Append(const ElementHandle& h) {
    OffsetChain& c = CONOFFSETCHAIN;
    if (c.count >= kOffsetChainLimit) return;
    c.numbers[c.count++] = h.number;
    MS_elem_SetMarkFlag(2, h);
}

// A locator during the chain dialogue: the last element again goes, an
// element in the chain is refused, another is appended. false when the
// chain became empty.
bool AddOrRemove(const ElementHandle& h) {
    OffsetChain& c = CONOFFSETCHAIN;
    if (h.number == 0) return true;
    if (c.count > 0 && c.numbers[c.count - 1] == h.number) {
        MS_elem_SetMarkFlag(1, h);
        --c.count;
        return c.count > 0;
    }
    if (InChain(h.number)) {
        SES_msg_Show(kMsgInChain);
        return true;
    }
    Append(h);
    return true;
}

bool Near(const float* a, const float* b) {
    return std::fabs(double{a[0]} - b[0]) < DistanceTolerance && std::fabs(double{a[1]} - b[1]) < DistanceTolerance;
}

// One end point of an element that the following may take.
struct End {
    float p[2];
    std::uint32_t order;  // the element's place in the container walk
    std::uint16_t number;
    std::uint8_t atStart;
};

// Whether element h may be followed: a line (not of subtype 9 or 10), a
// circle or a labelled line with end geometry, not a member of another
// annotation, with the flag word of the chain's first element.
bool Followable(const ElementHandle& h, float* s, float* e) {
    const pl::Info in = pl::info(h);
    const bool labelled = CON_label_IsLabelledLine(h);
    if (!labelled && in.type != etype::line && in.type != etype::circle) return false;
    if (in.type == etype::line && (in.subtype == 9 || in.subtype == 10)) return false;
    ElementHandle owner;
    std::int16_t ot[2] = {};
    // Pieces of a labelled line are followed as the labelled line itself.
    if (!labelled && MS_ref_GetFirstDimension(h, owner, ot) != 0) return false;
    if (FlagOf(h) != CONOFFSETCHAIN.firstFlag) return false;
    float ts[2], te[2];
    Status st = 1;
    MS_geom_GetEndGeometry(h, s, e, ts, te, st);
    return st == 0 && pl::finite(s, 2) && pl::finite(e, 2);
}

}  // namespace

void CON_chain_MarkAll(int op, const std::uint16_t* numbers, int count) {
    const std::uint16_t row = Row();
    for (int i = 0; i < count; ++i) MS_elem_SetMarkFlag(op, ElementHandle{row, numbers[i]});
}

void CON_chain_CopyNumbers(std::uint16_t* to, const std::uint16_t* from, int count) {
    std::copy(from, from + std::max(count, 0), to);
}

int CON_chain_FollowFrom(const float* end) {
    OffsetChain& c = CONOFFSETCHAIN;
    EndIndex<End> index;
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle h{}, next{};
    std::uint32_t order = 0;
    for (std::int64_t step = 0; step < limit; ++step) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        float s[2], e[2];
        if (next.model != Row() || !Followable(next, s, e)) continue;
        index.Add(End{{s[0], s[1]}, order, next.number, 1});
        index.Add(End{{e[0], e[1]}, order, next.number, 0});
        ++order;
    }
    float at[2] = {end[0], end[1]};
    int added = 0;
    while (c.count < kOffsetChainLimit) {
        const End* found = index.Find(at, [&](const End& e) { return Near(e.p, at) && !InChain(e.number); });
        if (!found) break;
        const ElementHandle f{Row(), found->number};
        float s[2], e[2], ts[2], te[2];
        Status st = 1;
        MS_geom_GetEndGeometry(f, s, e, ts, te, st);
        Append(f);
        ++added;
        const float* other = found->atStart ? e : s;
        at[0] = other[0];
        at[1] = other[1];
    }
    return added;
}

void CON_chain_Select(std::int16_t& status) {
    OffsetChain& c = CONOFFSETCHAIN;
    for (;;) {
        c.count = 0;
        MS_scan_SetClasses(2, 3, 5, 7, 0, 0, 0, 0, 0);
        SES_msg_Show(kMsgFirst);
        const std::int16_t cls = Wait(kFirstMask);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls == EV_FKEY ? 0 : 1;
            return;
        }
        if (cls != EV_LOCATOR) continue;
        const ElementHandle first = Picked();
        if (first.number == 0) continue;
        c.firstFlag = FlagOf(first);
        Append(first);
        bool run = false, restart = false;
        while (!run && !restart) {
            SES_msg_Show(kMsgNext);
            std::int16_t k = Wait(kNextMask);
            if (k == EV_LOCATOR) {
                restart = !AddOrRemove(Picked());
                run = c.count >= kOffsetChainLimit;
            } else if (k == EV_NODATA) {
                run = true;
            } else if (k == EV_PICK) {
                // The free end of the last element: the one farther from the position.
                float pos[2], s[2], e[2], ts[2], te[2];
                MS_grid_SnapLocatorPoint(pos);
                Status st = 1;
                MS_geom_GetEndGeometry({Row(), c.numbers[c.count - 1]}, s, e, ts, te, st);
                if (st != 0) continue;
                std::int16_t which = 1;
                MS_geom_NearerPoint(s, e, pos, which);
                CON_chain_FollowFrom(which == 1 ? e : s);
                while (c.count < kOffsetChainLimit) {
                    SES_msg_Show(kMsgNoFurther);
                    k = Wait(kEndMask);
                    if (k == EV_LOCATOR) {
                        restart = !AddOrRemove(Picked());
                        break;
                    }
                    if (k == EV_NODATA) {
                        run = true;
                        break;
                    }
                    if (k == EV_FKEY || k == EV_COMMAND) break;
                }
                if (c.count >= kOffsetChainLimit) run = true;
            }
            if (k == EV_FKEY || k == EV_COMMAND) {
                CON_chain_MarkAll(1, c.numbers, c.count);
                status = k == EV_FKEY ? 0 : 1;
                return;
            }
        }
        if (restart) continue;
        std::int16_t st = 0;
        CON_contour_OffsetWorker(st);
        if (st == 1) {
            status = 1;
            return;
        }
        if (INPEVT.cls == EV_FKEY || INPEVT.cls == EV_COMMAND || INPEVT.cls == SES_EVENT_ENDED) {
            status = INPEVT.cls == EV_FKEY ? 0 : 1;
            return;
        }
    }
}
