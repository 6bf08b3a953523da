#include "commands/edit/detail.h"

#include <algorithm>

#include "commands/edit/comp.h"
#include "session/services.h"
#include "store/drawing.h"
#include "store/elem.h"

std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]) {
    std::uint16_t words[12] = {};
    MS_elem_ReadWords(h, 12, 0, words);
    index = 0;
    pair[0] = 0;
    pair[1] = 0;
    return static_cast<std::int16_t>(words[11]);
}

DetailState CURDETAIL;

void EDT_detail_ResetCurrent() { CURDETAIL = DetailState{}; }

void EDT_detail_ResetPlacement() {
    CompState& c = COMPSTATE;
    const float identity[5] = {0, 0, 1, 0, 1};
    std::copy(identity, identity + 5, c.placement);
    c.mirror = 0;
    c.angle = 0;
    c.scale = 1;
}

DetailSelection DETAILSEL;

char EDT_detail_SelectionDrive() {
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    if (entry[kEntryDriveOffset] != 0) DETAILSEL.drive = static_cast<char>(entry[kEntryDriveOffset]);
    return DETAILSEL.drive;
}
