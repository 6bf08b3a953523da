// commands/edit/detail.cpp — the details command's state and the lookups other commands share.
#include "commands/edit/detail.h"

#include <algorithm>
#include <cmath>

#include "commands/edit/comp.h"
#include "commands/edit/detail_ref.h"
#include "session/services.h"
#include "store/drawing.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/root.h"

DetailState DETAILSTATE;

void EDT_detail_ResetCurrent() { DETAILSTATE = DetailState{}; }

namespace {

// The named container in slot index of the work model's list; {0, 0} for an
// empty slot or one outside the list.
ElementHandle ListedAt(std::int16_t index) {
    ElementHandle h{};
    Status err = 1;
    if (index >= 1) MS_elem_GetListedContainer(index, h, err);
    return err == 0 ? h : ElementHandle{};
}

}  // namespace

std::uint16_t EDT_detail_CurrentNumber() { return ListedAt(DETAILSTATE.number).number; }

void EDT_detail_KeepAfterPack(std::int16_t slot) {
    DetailState& s = DETAILSTATE;
    if (const ElementHandle h = ListedAt(slot); h.number != 0) {
        s.number = slot;
        s.container = h;
        return;
    }
    std::int16_t last = -1;
    ElementHandle h{};
    Status err = 0;
    MS_elem_GetListedContainer(last, h, err);
    if (err != 0 || last < 1 || h.number == 0) {
        last = 0;
        h = ElementHandle{};
    }
    s.number = last;
    s.container = h;
}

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
