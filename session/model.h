// session/model.h — the four display slots of the graphics display and the
// model or detail each shows: switching between them with their view areas
// and display state, the angle pairs of the inquiry commands and the picked
// items of an item list.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kDisplaySlots = 4;
inline constexpr int kSlotRowBytes = 72;
inline constexpr int kSlotDetailRecordBytes = 56;
inline constexpr int kSlotDetailEntries = 200;
inline constexpr int kSlotDetailEntryBytes = 36;
inline constexpr std::int16_t kOwnDetailIndex = 999;  // a slot's own detail
inline constexpr int kSlotStateBytes = 11776;

// DisplaySlotTable: row s for slot s (1..4), row 0 when the current model is
// in no slot. Bytes: 0 int16 model number; 36 int16 model row; 40 area A
// {centre x, centre y, scale, angle} float32; 56 area B (a sub-container open).
struct DisplaySlots {
    std::uint8_t rows[kDisplaySlots + 1][kSlotRowBytes] = {};
    // SlotDetailRecord per slot 1..4 (index 0 unused): 0 int16 model number,
    // 2 int16 row of the detail shown; 8 int16 flag (a detail is shown).
    std::uint8_t details[kDisplaySlots + 1][kSlotDetailRecordBytes] = {};
    std::int16_t lastRow = -1;     // the row last switched to, -1 none
    std::int16_t lastNumber = -1;  // the number last switched to
    std::int16_t viewLock[2] = {};       // {1, non-zero} while views are locked
    std::int16_t areaRestoreInhibit = 0;  // non-zero: areas are not restored
    std::int16_t slotBlocks[kDisplaySlots + 1] = {-1, -1, -1, -1, -1};
    bool blocksSet = false;
    // While a library routine runs (LIBRUNNING, session/cmd.h) and the
    // restriction is not 0, the display control offers only its modes 1..6
    // whose enable word is 1.
    std::int16_t modeRestriction = 0;
    std::int16_t modeEnabled[6] = {1, 1, 1, 1, 1, 1};
};
extern DisplaySlots DISPLAYSLOTS;

// The display state kept per slot, in the order it is saved: eleven blocks
// that the display and the commands own. Until they exist they are kept
// here as bytes; the fields named are those this module reads.
struct SlotDisplayState {
    std::uint8_t b1[6];
    std::uint8_t colours[208];     // from the current drawing colour
    std::uint8_t scale[16];        // 0 model scale, 4 derived scale (float32), 8 scale class (int16)
    std::uint8_t b4[24];
    std::uint8_t b5[48];
    std::uint8_t b6[2028];
    std::uint8_t detailList[kSlotDetailEntries * kSlotDetailEntryBytes];  // 0 number, 2 row
    std::uint8_t b8[56];
    std::uint8_t detailState[18];  // 0 int16 the current detail index
    std::uint8_t b10[64];
    std::uint8_t b11[2108];
};
static_assert(sizeof(SlotDisplayState) == kSlotStateBytes);
extern SlotDisplayState SLOTDISPLAY;

// Everything back to the start state; the slot blocks are freed (tests).
void SES_model_Reset();

void SES_model_SetSlot(int slot, std::int16_t number, std::int16_t row);  // a DisplaySlotTable row
std::int16_t SES_model_SlotNumber(int slot);
std::int16_t SES_model_SlotRow(int slot);

// Both switch-state words -1; returns -1.
std::int16_t SES_model_ResetSwitch();
// Slot 1..4 of the current model; 1 while a display list is active; 0 none.
std::int16_t SES_model_CurrentSlot();
// The slot holding model row r; with a display list, a row of slot 1's
// detail list gives 1 or the current slot + 1001; else 0.
std::int16_t SES_model_SlotOfRow(std::int16_t r);
// op 1 saves the display state into the slot's block (made at the first
// save), 2 loads it, 3 frees all blocks. 0 done; op itself on failure.
std::int16_t SES_model_SlotState(int op, int slot);
// Copies size bytes of area into (op 1) or out of (op 2) the current slot
// block at position, which advances. 0, or 1 when the block refuses.
std::int16_t SES_model_SlotStateItem(int op, std::int32_t& position, void* area, std::int32_t size, int slot);

// Resolves slot m (1..4) or detail 1000 + n (n 0..199) to a slot, model
// number and row: 0 plain slot, 1 a slot showing a detail or detail 0, 2
// the slot's current detail, 3 another detail, -1 none.
std::int16_t SES_model_Resolve(int kind, int m, std::int16_t& slot, std::int16_t& number, std::int16_t& row);
// Shows slot b (kind 1) or detail b (kind 2): 0 done or nothing to do, 1 failure.
std::int16_t SES_model_Switch(int kind, int b);
std::int16_t SES_model_ShowSlot(int n);
std::int16_t SES_model_ShowDetail(int n);

// The window area {centre x, centre y, scale, angle} of the active window
// (attributes 22, 21 and 23 of the current screen-menu button).
void SES_view_SetWindowArea(const float area[4]);
void SES_view_GetWindowArea(float area[4]);
// 0 restore area A, 1 restore area B (both only while restoring is not
// inhibited), 2 save into A, 3 save into B. Returns the root handle for 0, 1.
std::int32_t SES_view_SaveRestoreArea(int mode);

// mode 1 radians, 2 degrees: -half <= a < half and 0 <= b - a <= full, a
// closed circle giving b = a + full. A pair that is not finite stays.
void SES_view_NormalizeAngles(int mode, double aIn, double bIn, double& a, double& b);

// Picked items of an item list.
inline constexpr int kPickedItems = 10;
struct PickedItems {
    ElementHandle handles[kPickedItems] = {};
    std::uint32_t words[kPickedItems] = {};  // the first two attribute words
    std::int16_t count = 0;
    std::int16_t collecting = 0;
    std::int16_t limit = 0;
};
extern PickedItems PICKEDITEMS;
void SES_model_AddPickedItem(const ElementHandle& h, std::uint32_t words);
// The owner of each item (a 3018-3020 or 9000-9500 element among its
// back-references, else the item itself with its words as owner type).
void SES_model_ListPickedItems(std::int16_t& n, ElementHandle owners[], std::uint32_t ownerTypes[],
                               ElementHandle handles[], std::uint32_t words[], float point[2]);

// Scale classes: thresholds on the derived scale.
inline constexpr double kDerivedScaleFactor = 1.0;
inline constexpr double kScaleT1 = 100.0, kScaleT2 = 10.0, kScaleT3 = 1.0, kScaleT4 = 0.1;
// The class a new derived scale gives after `previous`.
std::int16_t SES_model_ScaleClass(double derived, std::int16_t previous);
