// display/show.cpp — show, hide and delete through the visible flag, tree
// highlights, and the redraws around the drawing driver.
#include <algorithm>
#include <cstring>

#include "common/le.h"

#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/view.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/obj.h"

namespace {

// Changes what is visible and redraws it, with DSP_draw_Element doing the drawing. Show, hide and
// delete go through showHideOne, for one element or for the chain of pending ones, and keep the
// stored visible flag in step with the picture. The container and full redraws borrow the current
// model's header words and the scan state, so each saves them first and puts them back afterwards.
// This variable holds only the 0 or 1 that the two busy-flag functions set and read.
std::int32_t RedrawOnRequest = 0;
constexpr int kMaxTreeDepth = 15;

// Ops 1, 2 and 3 show, hide and delete with drawing; 11 and 13 only set the visible flag A[2], 12
// and 14 only clear it. The flag is stored only when it changes. Other ops do nothing.
void showHideOne(int op, const ElementHandle& h) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    // The array starts as zeros, so an element whose attributes were not filled in shows up as
    // type 0 without a length and is skipped.
    if (len <= 0 && A[0] == 0) return;
    std::int16_t drawn = 0;
    switch (op) {
    case 1:
        if (A[2] == 0) {
            A[2] = 1;
            MS_attr_PackDirectoryEntry(h, A);
        }
        DSP_draw_Element(5, 0, h, drawn);
        break;
    case 2:
        // The picture is taken away while the element is still marked visible; only then is the
        // flag cleared.
        DSP_draw_Element(5, 1, h, drawn);
        if (A[2] == 1) {
            A[2] = 0;
            MS_attr_SetElementAttributes(h, A);
        }
        break;
    case 3: {
        // A hidden element has no picture to remove. For a visible one this must come before the
        // delete, because the drawing call still needs the element.
        if (A[2]) DSP_draw_Element(5, 1, h, drawn);
        Status st = 0;
        MS_elem_DeleteElement(h, st);
        break;
    }
    case 11: case 13:
        if (A[2] == 0) {
            A[2] = 1;
            MS_attr_PackDirectoryEntry(h, A);
        }
        break;
    case 12: case 14:
        if (A[2] == 1) {
            A[2] = 0;
            MS_attr_SetElementAttributes(h, A);
        }
        break;
    default: break;
    }
}

bool isAnnotation(int type) {
    switch (type) {
    case etype::noteAnnotation: case etype::numberedItem: case etype::annotationRecord:
    case etype::dimension3015: case etype::dimension3016: case etype::label: case etype::dimension3019:
    case etype::dimension3020: case etype::dimension3021: return true;
    default: return false;
    }
}

// Highlights one element, or follows an annotation down to the elements it lists. Hidden elements,
// those with 127 in word 5 and the system types give 0. For an annotation the result is that of
// the last member followed.
int tree(const ElementHandle& h, int on, int depth) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    const int type = A[0];
    if (A[2] == 0 || A[5] == 127 || (type >= etype::firstSystem && type <= etype::valueRecord2) ||
        type == etype::viewSlots || (type >= etype::detailContainer && type <= etype::lastSystem))
        return 0;
    if (isAnnotation(type)) {
        // An annotation that lists itself, or a loop of them, ends at the depth bound.
        if (depth >= kMaxTreeDepth) return 0;
        const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
        if (p.empty()) return 0;
        // Reads the payload as 16-bit halves, low half first: half(3) is the upper half of dword
        // 1.
        auto half = [&](std::size_t k) { return static_cast<std::uint16_t>(p[k / 2] >> (16 * (k % 2))); };
        // Half 0 is the member count. It is capped by what the payload holds: two dwords have four
        // halves, so at most three members are read whatever the count says.
        const std::size_t n = std::min<std::size_t>(half(0), p.size() * 2 - 1);
        int result = 0;
        for (std::size_t i = 1; i <= n; ++i)
            if (const std::uint16_t m = half(i); m != 0 && m != h.number) result = tree({h.model, m}, on, depth + 1);
        return result;
    }
    std::int32_t colour = 0;
    DSP_dlist_ColourOfModel(h, colour);
    DSP_draw_SetWalkColour(colour);
    ElementHandle owner;
    std::int16_t OA[kAttributeWords] = {};
    // An element that belongs to a dimension is highlighted with words 5 and 12 of its owner in
    // place of its own.
    if (DSP_draw_DimensionOwner(h, owner, OA)) {
        A[5] = OA[5];
        A[12] = OA[12];
    }
    const int r = DSP_seg_Highlight(on, h, A);
    DSP_seg_CloseAttributes();
    return r == 1 ? 1 : 0;
}

}  // namespace

// A handle with number 0 stands for all pending elements; any other handle is treated alone,
// without the commit step at the end.
void DSP_draw_ShowHide(int op, const ElementHandle& h) {
    if (h.number != 0) {
        showHideOne(op, h);
        return;
    }
    ElementHandle cur{}, next{};
    MS_cont_NextPendingElement({}, cur);
    for (std::int64_t steps = 0; cur.number != 0 && steps < MS_cont_WalkStepLimit() + 1; ++steps) {
        // The successor is fetched before the element is handled, because op 3 deletes the element
        // that the chain would be followed from. The step limit ends a chain that loops back on
        // itself.
        MS_cont_NextPendingElement(cur, next);
        showHideOne(op, cur);
        cur = next;
    }
    if (op == 3) MS_cont_CommitOrRollback(0);
}

int DSP_draw_ElementTree(const ElementHandle& h, int on) { return tree(h, on, 0); }

void DSP_draw_RedrawSelection() {
    std::int16_t drawn = 0;
    DSP_draw_Element(4, 1, {}, drawn);
    DSP_draw_Element(4, 0, {}, drawn);
}

void DSP_draw_SelectionIfAny() {
    ElementHandle restart{}, first{};
    MS_sel_NextSelected(restart, first);
    if (first.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(4, 0, {}, drawn);
}

// With display-list mode off, or while a sub-container is open, only the current model is handled.
// Otherwise the list is walked from the last place in its order to the first, passing over rows
// that are not shown or have no model.
void DSP_draw_SelectionInAllModels() {
    if (DSP_dlist_GetMode() == 0 || CURMODEL.header.subContainer != 0) {
        DSP_draw_SelectionIfAny();
        return;
    }
    for (int p = DISPLIST.used; p >= 1; --p) {
        const std::uint8_t* e = DISPLIST.entries[DISPLIST.order[p - 1]];
        const std::int16_t row = le::s16(e + dlrow::row);
        if (le::s16(e + dlrow::shown) == 0 || row <= 0) continue;
        MS_model_Select(row);
        // Under overlay code 'B' the row's state picks the overlay word: 121 for state 1,
        // otherwise the row's own colour. It is reset to 0 after each row so that it does not
        // colour later drawing.
        if (DSP_draw_OverlayCode() == 'B')
            DRAWSTATE.overlayWord = le::s16(e + dlrow::state) == 1 ? 121 : le::s16(e + dlrow::colour);
        DSP_draw_SelectionIfAny();
        DRAWSTATE.overlayWord = 0;
    }
}

// Draws a container that need not be the current one by putting its number into the header word
// for the duration of one draw. The model must be selected first, since the header belongs to the
// selected model; if that fails, nothing is touched.
void DSP_draw_ContainerOfModel(const ElementHandle& h) {
    if (MS_model_Select(h.model) != 0) return;
    const bool sub = CURMODEL.header.subContainer != 0;
    std::uint16_t& word = sub ? CURMODEL.header.subContainer : CURMODEL.header.container;
    const std::uint16_t saved = word;
    word = h.number;
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    MS_scan_PushPop(2);
    word = saved;
}

void DSP_draw_CurrentContainer() {
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    MS_scan_PushPop(2);
}

// The view's picture goes first, then the container's own segment if it exists. The detach uses
// the same key as the delete and comes before it. The flush runs even when there was nothing to
// remove.
void DSP_draw_RemoveContainerPicture(const ElementHandle& h) {
    ElementHandle view{};
    MS_cont_ViewOp(1, view);
    std::int16_t drawn = 0;
    if (view.number != 0) DSP_draw_Element(5, 1, view, drawn);
    const std::int32_t key = DSP_seg_Key(kSegContainer, h.model, h.number);
    if (h.number != 0 && GW_seg_Exists(key) == GW_OK) {
        UIT_obj_DetachModel(1, key);
        GW_seg_Delete(key);
    }
    GW_draw_Flush();
}

void DSP_view_RedrawAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    std::int16_t isSub = 0;
    ElementHandle cur;
    MS_cont_GetCurrent(isSub, cur);
    const std::uint16_t savedSub = CURMODEL.header.subContainer;
    // The open sub-container is masked so that the draw passes run for the main container. The
    // number saved above and the handle in cur are both needed to reopen it at the end.
    if (isSub) CURMODEL.header.subContainer = 0;
    MS_scan_PushPop(1);
    const std::uint16_t all[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Classes 1 to 8 are scanned here, one more than the container redraws use; the push and pop
    // around it protect the caller's scan.
    MS_scan_PutState(all, 1, 1);
    DSP_draw_Element(1, 0, {}, drawn);
    DSP_draw_Element(3, 0, {}, drawn);
    MS_scan_PushPop(2);
    if (isSub) {
        CURMODEL.header.subContainer = savedSub;
        MS_cont_SetOpenSub(1, cur);
    } else if (cur.number != 0) {
        MS_cont_SetCurrent(cur);
    }
}

// Any non-zero flag is stored as 1, so the getter returns only 0 or 1.
void DSP_view_SetBusyFlag(std::int32_t flag) { RedrawOnRequest = flag ? 1 : 0; }

std::int32_t DSP_view_GetBusyFlag() { return RedrawOnRequest; }

int DSP_draw_InitLineStyles() {
    DSP_services().addListener(DSP_view_EventHandler);
    DSP_draw_DefineLineStyles();
    return 0;
}
