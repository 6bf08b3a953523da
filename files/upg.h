// files/upg.h — the element upgrade after loading: notes of older drawings
// recoded through the character table file, subtype-0 area fills rescaled.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

// The character table file in the installation directory.
inline constexpr const char* kCharacterTableFile = "kvchr.tab";
inline constexpr std::int16_t kUpgradeMessage = 316;

// Decides from the 6-byte origin code, upgrades every note and subtype-0
// area fill once and clears the code (and the kept copy read with it).
void DWF_file_UpgradeElements(std::uint8_t* origin);
// 1 when a live note has subtype 10 or 11.
std::int16_t DWF_upg_NeedsUpgrade();
void DWF_upg_RescaleFill(const ElementHandle& h);
// Recodes one note: 0, or the store's status (the note then stays as it was).
std::int16_t DWF_upg_ConvertNoteText(const ElementHandle& h, std::uint32_t payloadLength);

// Character level, over the table loaded by the upgrade (a code past its
// end maps to itself).
void DWF_upg_SetTable(std::vector<std::uint16_t> table);
std::uint16_t DWF_upg_TableLookup(std::uint16_t c);
bool DWF_upg_IsTableChar(std::uint16_t c);
std::uint16_t DWF_upg_MapControl(std::uint16_t c, std::uint16_t previous, int& escape);
std::uint16_t DWF_upg_MapChar(std::uint16_t c, std::uint16_t previous, int& escape);
// Stores code at output position k of out (256 places) and applies the
// escape; returns the next free position.
int DWF_upg_Escape(std::vector<std::uint16_t>& out, int k, std::uint16_t code, int escape);
