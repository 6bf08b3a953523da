// session/model.cpp — the four display slots of the graphics display and the
// model or detail each shows.
#include "session/model.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "display/dlist.h"
#include "session/input.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/ref.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

DisplaySlots DISPLAYSLOTS;
SlotDisplayState SLOTDISPLAY;
PickedItems PICKEDITEMS;

namespace {

constexpr int kNumberOffset = 0, kRowOffset = 36, kAreaAOffset = 40, kAreaBOffset = 56;
constexpr int kDetailFlagOffset = 8;
constexpr int kDetailBase = 1000;

std::uint8_t* slotRow(int s) { return DISPLAYSLOTS.rows[s]; }
bool detailShown(int s) { return le::s16(DISPLAYSLOTS.details[s] + kDetailFlagOffset) != 0; }
std::int16_t currentDetailIndex() { return le::s16(SLOTDISPLAY.detailState); }
void detailEntry(int n, std::int16_t& number, std::int16_t& row) {
    number = le::s16(SLOTDISPLAY.detailList + n * kSlotDetailEntryBytes);
    row = le::s16(SLOTDISPLAY.detailList + n * kSlotDetailEntryBytes + 2);
}

void readArea(int s, int offset, float area[4]) {
    for (int i = 0; i < 4; ++i) area[i] = le::f32(slotRow(s) + offset + 4 * i);
}
void writeArea(int s, int offset, const float area[4]) {
    for (int i = 0; i < 4; ++i) le::putf32(slotRow(s) + offset + 4 * i, area[i]);
}

void ensureBlocks() {
    if (DISPLAYSLOTS.blocksSet) return;
    for (auto& b : DISPLAYSLOTS.slotBlocks) b = -1;
    DISPLAYSLOTS.blocksSet = true;
}

// The eleven blocks in the order they are saved.
struct Piece {
    std::uint8_t* at;
    std::int32_t size;
};
std::vector<Piece> pieces() {
    SlotDisplayState& d = SLOTDISPLAY;
    return {{d.b1, sizeof d.b1},         {d.colours, sizeof d.colours},
            {d.scale, sizeof d.scale},   {d.b4, sizeof d.b4},
            {d.b5, sizeof d.b5},         {d.b6, sizeof d.b6},
            {d.detailList, sizeof d.detailList}, {d.b8, sizeof d.b8},
            {d.detailState, sizeof d.detailState}, {d.b10, sizeof d.b10},
            {d.b11, sizeof d.b11}};
}

}  // namespace

void SES_model_Reset() {
    SES_model_SlotState(3, 0);
    DISPLAYSLOTS = DisplaySlots{};
    std::memset(&SLOTDISPLAY, 0, sizeof SLOTDISPLAY);
    PICKEDITEMS = PickedItems{};
}

void SES_model_SetSlot(int slot, std::int16_t number, std::int16_t row) {
    if (slot < 0 || slot > kDisplaySlots) return;
    le::put16(slotRow(slot) + kNumberOffset, static_cast<std::uint16_t>(number));
    le::put16(slotRow(slot) + kRowOffset, static_cast<std::uint16_t>(row));
}
std::int16_t SES_model_SlotNumber(int slot) {
    return slot >= 0 && slot <= kDisplaySlots ? le::s16(slotRow(slot) + kNumberOffset) : 0;
}
std::int16_t SES_model_SlotRow(int slot) {
    return slot >= 0 && slot <= kDisplaySlots ? le::s16(slotRow(slot) + kRowOffset) : 0;
}

std::int16_t SES_model_ResetSwitch() {
    DISPLAYSLOTS.lastRow = DISPLAYSLOTS.lastNumber = -1;
    return -1;
}

std::int16_t SES_model_CurrentSlot() {
    if (DSP_dlist_GetMode() != 0) return 1;
    const int row = CURMODEL.currentRow;
    for (int s = 1; s <= kDisplaySlots; ++s)
        if (row != 0 && SES_model_SlotRow(s) == row) return static_cast<std::int16_t>(s);
    return 0;
}

std::int16_t SES_model_SlotStateItem(int op, std::int32_t& position, void* area, std::int32_t size, int slot) {
    if (slot < 1 || slot > kDisplaySlots) return 1;
    const std::int16_t b = DISPLAYSLOTS.slotBlocks[slot];
    const std::int16_t r = op == 1 ? MS_blk_WriteBytesLong(b, position, area, size)
                                   : MS_blk_ReadBytesLong(b, position, area, size);
    if (r != 0) return 1;
    position += size;
    return 0;
}

std::int16_t SES_model_SlotState(int op, int slot) {
    ensureBlocks();
    if (op == 3) {
        for (auto& b : DISPLAYSLOTS.slotBlocks) {
            if (b >= 0) MS_blk_Free(b);
            b = -1;
        }
        return 0;
    }
    if ((op != 1 && op != 2) || slot < 1 || slot > kDisplaySlots) return static_cast<std::int16_t>(op);
    std::int16_t& b = DISPLAYSLOTS.slotBlocks[slot];
    if (b < 0 && op == 1) b = MS_blk_Allocate(kSlotStateBytes);
    if (b < 0) return static_cast<std::int16_t>(op);
    std::int32_t pos = 0;
    for (const Piece& p : pieces())
        if (SES_model_SlotStateItem(op, pos, p.at, p.size, slot) != 0) return static_cast<std::int16_t>(op);
    return 0;
}

std::int16_t SES_model_SlotOfRow(std::int16_t r) {
    for (int s = 1; s <= kDisplaySlots; ++s)
        if (SES_model_SlotRow(s) == r) return static_cast<std::int16_t>(s);
    if (DSP_dlist_GetMode() == 0) return 0;
    const std::int16_t current = SES_model_CurrentSlot();
    SES_model_SlotState(1, current);
    SES_model_SlotState(2, 1);
    int found = -1;
    for (int n = 0; n < kSlotDetailEntries && found < 0; ++n) {
        std::int16_t number = 0, row = 0;
        detailEntry(n, number, row);
        if (row == r && number != 0) found = n;
    }
    const std::int16_t index = currentDetailIndex();
    SES_model_SlotState(1, 1);
    SES_model_SlotState(2, current);
    if (found < 0) return 0;
    return current == index - 1 ? 1 : static_cast<std::int16_t>(current + 1001);
}

std::int16_t SES_model_Resolve(int kind, int m, std::int16_t& slot, std::int16_t& number, std::int16_t& row) {
    slot = number = row = 0;
    int target = 0, n = 0;
    if (m >= 1 && m <= kDisplaySlots) {
        if (!detailShown(m)) {
            slot = static_cast<std::int16_t>(m);
            number = SES_model_SlotNumber(m);
            row = SES_model_SlotRow(m);
            return number == 0 ? -1 : 0;
        }
        target = m;
        n = kOwnDetailIndex;
    } else if (m >= kDetailBase && m < kDetailBase + kSlotDetailEntries) {
        target = 1;
        n = m - kDetailBase;
    } else {
        return -1;
    }
    const std::int16_t current = SES_model_CurrentSlot();
    if (current >= 1 && SES_model_SlotState(1, current) != 0) return -1;
    if (SES_model_SlotState(2, target) != 0) return -1;
    slot = static_cast<std::int16_t>(target);
    std::int16_t result = 1;
    if (n == kOwnDetailIndex) {
        if (kind == 1) {
            const std::int16_t index = currentDetailIndex();
            if (index >= 0 && index < kSlotDetailEntries) detailEntry(index, number, row);
            result = 2;
        } else {
            number = le::s16(DISPLAYSLOTS.details[target]);
            row = le::s16(DISPLAYSLOTS.details[target] + 2);
        }
    } else {
        detailEntry(n, number, row);
        result = n == 0 ? 1 : n == currentDetailIndex() ? 2 : 3;
    }
    if (current >= 1) SES_model_SlotState(2, current);
    return number == 0 ? -1 : result;
}

std::int16_t SES_model_ScaleClass(double derived, std::int16_t previous) {
    if (derived > kScaleT1) return 1;
    if (derived > kScaleT2) return 2;
    if (derived > kScaleT3) return previous == 6 || previous == 8 ? previous : 7;
    if (derived > kScaleT4) return previous == 5 || previous == 6 ? 3 : 4;
    return previous;
}

std::int16_t SES_model_Switch(int kind, int b) {
    DisplaySlots& ds = DISPLAYSLOTS;
    const int work = MS_model_GetWorkRow();
    if (b == 1) {
        if ((DSP_dlist_GetMode() != 0 && work == ds.lastRow) || (work != 0 && SES_model_SlotRow(1) == work)) return 0;
    } else if (b == ds.lastNumber) {
        return 0;
    }
    std::int16_t slot = 0, number = 0, row = 0;
    const std::int16_t resolved = SES_model_Resolve(kind == 1 ? 1 : 2, b, slot, number, row);
    if (resolved < 0) return 1;
    if (row == work) {
        MS_model_SelectWork();
        SES_model_SetSlot(slot, number, row);
        ds.lastRow = row;
        ds.lastNumber = static_cast<std::int16_t>(b);
        return 0;
    }
    if (ds.viewLock[0] == 1 && ds.viewLock[1] != 0) return 0;

    std::int16_t isSub = 0;
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    const bool leftOpen = isSub != 0 && open.number != 0;
    SES_view_SaveRestoreArea(leftOpen ? 3 : 2);
    const std::int16_t leftNumber = static_cast<std::int16_t>(MS_model_RowNumber(work));
    const int leftRow = leftNumber >= 1000 && leftNumber <= 1999 ? le::s16(ds.details[1] + 2) : work;
    MS_model_ViewStateSlots(1, leftRow);
    const std::int16_t current = SES_model_CurrentSlot();
    if (current >= 1) SES_model_SlotState(1, current);

    if (MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0) != 0 || MS_model_SelectWork() != 0) return 1;
    const int stateRow = detailShown(slot) ? le::s16(ds.details[slot] + 2) : row;
    if (MS_model_ViewStateSlots(2, stateRow) != 0) return 1;
    if (SES_model_SlotState(2, slot) != 0) return 1;

    MS_cont_GetCurrent(isSub, open);
    if (isSub == 0 || open.number == 0) {
        if (leftOpen) {
            SES_view_SaveRestoreArea(0);
        } else {
            float area[4];
            readArea(slot, kAreaAOffset, area);
            SES_view_SetWindowArea(area);
        }
    } else {
        SES_view_SaveRestoreArea(1);
    }

    float scale = 1.0f;
    MS_model_GetScale(scale);
    const double derived = scale * kDerivedScaleFactor;
    le::putf32(SLOTDISPLAY.scale, scale);
    le::putf32(SLOTDISPLAY.scale + 4, static_cast<float>(derived));
    const std::int16_t cls = SES_model_ScaleClass(derived, le::s16(SLOTDISPLAY.scale + 8));
    le::put16(SLOTDISPLAY.scale + 8, static_cast<std::uint16_t>(cls));

    SES_model_SetSlot(slot, number, row);
    if ((resolved == 2 || resolved == 3) &&
        (MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0) != 0 || MS_model_SelectWork() != 0))
        return 1;
    ds.lastRow = row;
    ds.lastNumber = static_cast<std::int16_t>(b);
    return 0;
}

std::int16_t SES_model_ShowSlot(int n) { return SES_model_Switch(1, n); }
std::int16_t SES_model_ShowDetail(int n) { return SES_model_Switch(2, n); }

void SES_view_SetWindowArea(const float area[4]) {
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0) return;
    const ObjectAttribute list[3] = {UIT_obj_AttrFloats(objattr::centre, area[0], area[1], 0),
                                     UIT_obj_AttrFloats(objattr::zoom, area[2]),
                                     UIT_obj_AttrFloats(objattr::rotation, area[3])};
    UIT_obj_SetAttributes(id, 3, list);
}

void SES_view_GetWindowArea(float area[4]) {
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0) return;
    ObjectAttribute list[3];
    list[0].code = objattr::centre;
    list[1].code = objattr::zoom;
    list[2].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return;
    area[0] = UIT_obj_AttrFloat(list[0], 0);
    area[1] = UIT_obj_AttrFloat(list[0], 1);
    area[2] = UIT_obj_AttrFloat(list[1], 0);
    area[3] = UIT_obj_AttrFloat(list[2], 0);
}

std::int32_t SES_view_SaveRestoreArea(int mode) {
    const int s = SES_model_CurrentSlot();
    float area[4] = {};
    switch (mode) {
    case 0:
    case 1:
        if (DISPLAYSLOTS.areaRestoreInhibit == 0) {
            readArea(s, mode == 0 ? kAreaAOffset : kAreaBOffset, area);
            SES_view_SetWindowArea(area);
        }
        return UIT_obj_RootHandle();
    case 2:
    case 3:
        readArea(s, mode == 2 ? kAreaAOffset : kAreaBOffset, area);
        SES_view_GetWindowArea(area);
        writeArea(s, mode == 2 ? kAreaAOffset : kAreaBOffset, area);
        return 0;
    default: return 0;
    }
}

void SES_view_NormalizeAngles(int mode, double aIn, double bIn, double& a, double& b) {
    a = aIn;
    b = bIn;
    double full = 0, half = 0, tol = 0;
    if (mode == 1) {
        full = static_cast<double>(6.28319f), half = full / 2, tol = 2e-5;
    } else if (mode == 2) {
        full = 360.0, half = 180.0, tol = 0.001;
    } else {
        return;
    }
    if (!std::isfinite(aIn) || !std::isfinite(bIn)) return;
    a = std::fmod(aIn, full);
    b = std::fmod(bIn, full);
    while (a < -half) a += full;
    while (a >= half) a -= full;
    // b - a lies within two turns after fmod: the loop takes a few steps.
    for (;;) {
        const double d = b - a;
        if (std::fabs(d) < tol) {
            b = a + full;
            return;
        }
        if (d < 0) b += full;
        else if (d > full) b -= full;
        else return;
    }
}

void SES_model_AddPickedItem(const ElementHandle& h, std::uint32_t words) {
    PickedItems& p = PICKEDITEMS;
    if (p.collecting == 0 || p.limit == 1 || p.count >= kPickedItems || (p.limit > 0 && p.count >= p.limit)) return;
    p.handles[p.count] = h;
    p.words[p.count] = words;
    ++p.count;
}

void SES_model_ListPickedItems(std::int16_t& n, ElementHandle owners[], std::uint32_t ownerTypes[],
                               ElementHandle handles[], std::uint32_t words[], float point[2]) {
    const PickedItems& p = PICKEDITEMS;
    const int count = std::min<int>(std::max<int>(n, 0), p.count);
    for (int i = 0; i < count; ++i) {
        handles[i] = p.handles[i];
        words[i] = p.words[i];
        owners[i] = p.handles[i];
        ownerTypes[i] = p.words[i];
        const int refs = MS_ref_CountBackReferences(p.handles[i]);
        for (int k = 0; k < refs; ++k) {
            ElementHandle r[1];
            MS_ref_ReadBackReferences(p.handles[i], 1, k, r);
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(r[0], t, s, f, len);
            if (t == 3018 || t == 3019 || t == 3020 || (t >= 9000 && t <= 9500)) {
                owners[i] = r[0];
                ownerTypes[i] = static_cast<std::uint16_t>(t) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)) << 16;
                break;
            }
        }
    }
    point[0] = INPEVT.x;
    point[1] = INPEVT.y;
    n = static_cast<std::int16_t>(count);
}
