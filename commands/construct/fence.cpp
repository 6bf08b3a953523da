// commands/construct/fence.cpp — the rows of the fence selection, the point-in-fence test and
// the inversion of the selection.
#include "commands/construct/fence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/construct/services.h"
#include "commands/edit/sheet.h"
#include "display/dlist.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/sel.h"

namespace {

// Edges whose x extent rounds to this are vertical and skipped: the
// division by dx that follows needs at least a zero dx left out.
constexpr float kVerticalEdge = 0.0f;

bool Live(const ElementHandle& h) {
    if (h.model == 0 || h.number == 0) return false;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    return err == 0;
}

bool Empty(const FenceSelection::Entry& e) { return e.h.model == 0 || e.h.number == 0; }

// The session's element restriction: while the command recorder records or
// plays back, only the elements made since it started.
bool Excluded(const ElementHandle& h) { return EDT_sheet_IsExcluded(h.number) != 0; }

// The outline element the fence option keeps while a fence is drawn.
bool IsFenceOutline(const ElementHandle& h) {
    const ElementHandle outline = CON_services().fenceOutline();
    return outline.number != 0 && outline == h;
}

}  // namespace

void CON_fence_AddSelected(const ElementHandle& h, std::int16_t qualifier) {
    auto& f = FENCESELECTION;
    if (f.count >= kFenceEntries || f.count < 0) return;
    if (!Live(h)) return;
    if (DISPLIST.mode != 2 && h.model != MS_model_GetWorkRow()) return;
    int last = -1;
    for (int i = 0; i < f.count; ++i) {
        if (!(f.entries[i].h == h)) continue;
        if (f.entries[i].flag == qualifier) return;
        last = i;
    }
    const FenceSelection::Entry row{h, qualifier};
    if (last < 0) {
        f.entries[f.count] = row;
    } else {
        for (int i = f.count; i > last; --i) f.entries[i] = f.entries[i - 1];
        f.entries[last] = row;
    }
    ++f.count;
}

void CON_fence_RemoveSelected(const ElementHandle& h) {
    auto& f = FENCESELECTION;
    if (!Live(h)) return;
    const int used = f.count;
    for (int i = 0; i < used && i < kFenceEntries; ++i) {
        if (f.entries[i].h == h) {
            f.entries[i].h = {};
            --f.count;
        }
    }
    int top = kFenceEntries - 1;
    while (top >= 0 && Empty(f.entries[top])) {
        f.entries[top].flag = 0;
        --top;
    }
    for (int i = 0; i < top; ++i) {
        if (!Empty(f.entries[i])) continue;
        int j = i + 1;
        while (j <= top && Empty(f.entries[j])) ++j;
        if (j > top) break;
        f.entries[i] = f.entries[j];
        f.entries[j].h = {};
    }
    // Rows moved down leave their qualifier behind; the empty rows past the
    // used ones keep a qualifier of 0, as the fence evaluation expects.
    for (int i = std::max<int>(f.count, 0); i < kFenceEntries; ++i)
        if (Empty(f.entries[i])) f.entries[i].flag = 0;
}

void CON_fence_PointInside(const float (*v)[2], double x, double y, std::int16_t& inside) {
    int crossings = 0;
    for (int k = 0; k + 1 < kFenceVertices; ++k) {
        if (std::memcmp(&v[k + 1][0], &kFenceEmptyX, sizeof(float)) == 0) break;
        const float dx = static_cast<float>(static_cast<double>(v[k + 1][0]) - v[k][0]);
        if (dx == kVerticalEdge) continue;
        const double ye = v[k][1] + (static_cast<double>(v[k + 1][1]) - v[k][1]) / dx * (x - v[k][0]);
        const double lo = std::fmin(v[k][0], v[k + 1][0]);
        const double hi = std::fmax(v[k][0], v[k + 1][0]);
        if (ye >= y && lo < x && x <= hi) ++crossings;
    }
    inside = static_cast<std::int16_t>(crossings % 2);
}

std::int16_t CON_fence_SameSense(std::int16_t a, std::int16_t b) { return (a != 0) == (b != 0) ? 1 : 0; }

void CON_sel_InvertSelection() {
    ElementHandle h;
    MS_cont_NextElement(ElementHandle{}, h);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    for (std::int64_t step = 0; h.number != 0 && step < limit; ++step) {
        const ElementHandle cur = h;
        MS_cont_NextElement(cur, h);
        if (Excluded(cur) || IsFenceOutline(cur)) continue;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(cur, type, subtype, flag, len);
        if (flag == 0) continue;
        ElementHandle owner;
        std::int16_t ownerType[2] = {};
        if (MS_ref_GetFirstDimension(cur, owner, ownerType) == 1) continue;
        std::int16_t typesub[2] = {};
        std::int16_t kind = 0;
        MS_ref_ClassifyType(0, cur, typesub, owner, kind);
        if (kind != 0) continue;
        std::int16_t state = 0;
        MS_sel_IsSelected(cur, state);
        if (state) MS_sel_RemoveElement(cur);
        else MS_sel_AddElement(cur);
    }
}
