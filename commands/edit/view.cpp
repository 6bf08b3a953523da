// commands/edit/view.cpp — the whole-display refresh and the temporary overview model of the
// curve command.
#include "commands/edit/view.h"

#include "common/types.h"
#include "display/draw.h"
#include "store/elem.h"
#include "store/model.h"

void EDT_view_RefreshAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, ElementHandle{}, drawn);
}

std::int16_t EDT_view_OverviewOpen(std::uint16_t& workModel, std::uint16_t& row) {
    workModel = MS_model_RowNumber(MS_model_GetWorkRow());
    row = 0;
    // The fixed elements of a new model reset the style and size that new
    // elements take; the operator's settings stay what they were.
    const StoreDefaults defaults = STOREDEFAULTS;
    std::uint32_t dir = 0, data = 0;
    MS_model_GetCapacityDefaults(dir, data);
    std::uint16_t made = 0;
    if (MS_model_OpenFromFile(kOverviewModelNumber, 1, dir, data, made) != 0) {
        MS_model_Delete(kOverviewModelNumber);
        if (workModel != 0) MS_model_SetRole(workModel, 1, 0);
        return -1;
    }
    MS_model_InitFixedElements(0, 0);
    STOREDEFAULTS = defaults;
    row = made;
    return 0;
}

void EDT_view_OverviewClose(std::uint16_t& workModel, std::uint16_t& row) {
    MS_model_Delete(kOverviewModelNumber);
    row = 0;
    if (workModel != 0) MS_model_SetRole(workModel, 1, 0);
    MS_model_SelectWork();
}
