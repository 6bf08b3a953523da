// commands/edit/detail.cpp — the details command's state and the lookups other commands share.
#include "commands/edit/detail.h"

#include <algorithm>
#include <cmath>

#include "commands/edit/comp.h"
#include "commands/edit/detref.h"
#include "session/services.h"
#include "store/drawing.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/root.h"

std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]) {
    index = 0;
    pair[0] = 0;
    pair[1] = 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type == 0 || len < 6) return 0;
    std::uint16_t words[12] = {};
    MS_elem_ReadWords(h, 12, 0, words);
    const std::uint16_t number = words[11];
    const int keep = MS_model_GetCurrentRow();
    if (MS_model_SelectWork() == 0 && number != 0) {
        ElementHandle list;
        MS_root_GetElement3(list);
        std::int16_t llen = 0;
        MS_elem_GetType(list, type, subtype, flag, llen);
        // The entries are read within the list's record: a damaged count
        // would read other elements' words.
        const int room = 2 * std::max<int>(llen, 0) - 1;
        std::uint16_t count = 0;
        MS_elem_ReadWords(list, 1, 0, &count);
        const int n = std::min<int>(count, room);
        for (int i = 1; i <= n; ++i) {
            std::uint16_t entry = 0;
            MS_elem_ReadWords(list, 1, i, &entry);
            if (entry == number) {
                index = static_cast<std::int16_t>(i);
                pair[0] = static_cast<std::int16_t>(CURMODEL.currentRow);
                pair[1] = static_cast<std::int16_t>(number);
                break;
            }
        }
    }
    MS_model_Select(keep);
    return static_cast<std::int16_t>(number);
}

DetailState DETAILSTATE;

void EDT_detail_ResetCurrent() { DETAILSTATE = DetailState{}; }

void EDT_detail_ResetPlacement() {
    CompState& c = COMPSTATE;
    std::int16_t isSub = 0;
    float view[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, view);
    c.placement[2] = view[2];
    c.placement[3] = view[3];
    // A view whose rotation is no direction (a damaged drawing) places
    // unturned.
    if (!std::isfinite(c.placement[2]) || !std::isfinite(c.placement[3]) ||
        !(std::hypot(c.placement[2], c.placement[3]) > 0)) {
        c.placement[2] = 1;
        c.placement[3] = 0;
    }
    c.placement[4] = 1;
    c.scale = 1;
    c.angle = 0;
    c.mirror = 0;
    for (int i = 3; i <= 7; ++i) c.spec[i] = 0;
    c.attribute = 0;
    c.attributeRow = 1;
    EDT_detail_ShowStatus(3);
    EDT_detail_ShowStatus(4);
}

DetailSelection DETAILSEL;
std::int16_t DETAILWORK = 0;

void EDT_detail_ResetSelection() {
    DETAILSEL = DetailSelection{};
    DETAILWORK = 0;
    // The store's detail location follows the selection: the setting again.
    MS_file_ResetDetailLocation();
}

char EDT_detail_SelectionDrive() {
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    if (entry[kEntryDriveOffset] != 0) DETAILSEL.drive = static_cast<char>(entry[kEntryDriveOffset]);
    return DETAILSEL.drive;
}
