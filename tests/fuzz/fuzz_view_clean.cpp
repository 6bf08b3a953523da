// Fuzz target: a drawing file of any bytes read into the work model; its
// stored views (the view-slot element, type 3017) read slot by slot, each
// view read written back and read again, every slot recalled into the
// graphics window; then the clean-up command's model-wide workers run over
// it: loose points, dimensions shown, hidden and deleted (current container,
// every container, every shown model) and the annotations deleted. Stored
// views come from drawing files: a slot is a view of finite reals and a
// scale above 0 or empty, and nothing may crash, hang or read outside a
// record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/edit/clean.h"
#include "commands/edit/view_ctl.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
#include "tests/fuzz/support.h"

namespace {

bool Same(const StoredView& a, const StoredView& b) {
    return std::memcmp(a.centre, b.centre, sizeof a.centre) == 0 && std::memcmp(&a.angle, &b.angle, sizeof a.angle) == 0 &&
           std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0;
}

void CheckSlots() {
    ElementHandle h;
    Status st = 1;
    MS_model_EnsureGridElement(h, st);
    if (st != 0 || h.number == 0) return;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    std::uint32_t words[kViewSlotDwords] = {};
    const int n = std::clamp<int>(len, 0, kViewSlotDwords);
    if (n > 0) MS_elem_ReadData(h, static_cast<std::int16_t>(n), 0, words);
    const StoredView empty;
    for (int slot = 0; slot <= kViewSlotCount + 1; ++slot) {
        StoredView v;
        if (!EDT_view_ReadSlot(words, slot, v)) {
            if (!Same(v, empty)) kvfuzz::Fail("an empty slot read as a view");
            continue;
        }
        if (slot < 1 || slot > kViewSlotCount) kvfuzz::Fail("a slot outside 1..7 read");
        if (!std::isfinite(v.centre[0]) || !std::isfinite(v.centre[1]) || !std::isfinite(v.angle) ||
            !std::isfinite(v.scale) || !(v.scale > 0))
            kvfuzz::Fail("a damaged slot read as a view");
        // Written back into a copy, the slot reads the same and the others
        // keep their words.
        std::uint32_t copy[kViewSlotDwords];
        std::copy(words, words + kViewSlotDwords, copy);
        EDT_view_WriteSlot(copy, slot, v);
        StoredView again;
        if (!EDT_view_ReadSlot(copy, slot, again) || !Same(v, again)) kvfuzz::Fail("a slot written back reads otherwise");
        for (int i = 0; i < kViewSlotDwords; ++i)
            if (i / 4 != slot - 1 && copy[i] != words[i]) kvfuzz::Fail("a slot write changed another slot");
    }
    // Every slot recalled: the window's view stays a usable one.
    for (int row = 1; row <= kViewSlotCount; ++row) {
        DISPCTL.row = static_cast<std::int16_t>(row);
        std::int16_t event = 0;
        EDT_view_ViewSlots(false, event);
        WindowView w;
        if (EDT_view_ReadWindow(w) &&
            (!std::isfinite(w.centre[0]) || !std::isfinite(w.centre[1]) || !std::isfinite(w.scale) || !(w.scale > 0)))
            kvfuzz::Fail("a recalled view is no view");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    kvfuzz::ResetDisplay();
    EDT_view_ResetDisplayControl();
    MS_sel_Reset();
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        MS_model_SelectWork();
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
        CheckSlots();
        EDT_clean_DeleteModelPoints();
        for (int mode = 1; mode <= 4; ++mode) EDT_clean_Dimensions(mode);
        EDT_clean_DimensionsInShownModels(1);
        EDT_clean_DeleteAnnotations(1);
        EDT_clean_DeleteAnnotations(2);
        EDT_clean_ForEachShownModel(2);
        EDT_clean_DimensionsInShownModels(4);
    }
    DSP_defer_Reset();
    MS_sel_Reset();
    MS_model_ResetTable();
    GW_layer_Reset();
    return 0;
}
