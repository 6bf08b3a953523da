// commands/annotate/sel.cpp — key group 8's display operations: one composite group left on the
// screen, the whole container drawn again.
#include "commands/annotate/sel.h"

#include "commands/annotate/services.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/scan.h"

namespace {

// An instance counts whatever its subtype, while a composite must also have a listed subtype. The
// attribute test comes first, so the type is read only for elements already in the group.
bool InGroup(const ElementHandle& h, std::int16_t number) {
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[3] != number) return false;
    std::int16_t type = 0, sub = 0, flag = 0, n = 0;
    MS_elem_GetType(h, type, sub, flag, n);
    if (type == etype::instance) return true;
    return type == etype::composite && (sub == 0 || sub == 1 || sub == 4 || sub == 5 || sub == 6);
}

}  // namespace

void ANN_sel_HighlightGroup(std::int16_t number) {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    MS_scan_PushPop(1);
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    // The walk is bounded: a cyclic chain of a damaged drawing ends it.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    std::int64_t steps = 0;
    ElementHandle at, next;
    // The empty handle in at starts the walk, and a next numbered 0 ends it.
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        if (InGroup(next, number)) DSP_draw_Element(5, 0, next, drawn);
        // This must run before the loop's own step, which asks for the element after at; without
        // it the same element would come back until the step limit.
        at = next;
    }
    MS_scan_PushPop(2);
}

void ANN_sel_ShowOrRefresh(std::int16_t op) {
    if (op == 1) {
        ANN_sel_HighlightGroup(ANN_services().compositeGroup());
    } else if (op == 2) {
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 1, ElementHandle{}, drawn);
        DSP_draw_Element(1, 0, ElementHandle{}, drawn);
        // The classes were set here without the push and pop that ANN_sel_HighlightGroup uses, so
        // the scan is reset instead.
        MS_scan_Reset();
    }
}
