// files/upg.h — the element upgrade after loading: notes of older drawings
// recoded through the character table file, subtype-0 area fills rescaled.
#pragma once

#include <array>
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
// Mode 1 upgrades every note and subtype-0 area fill of the drawing and
// gives 0; mode 0 gives 1 at the first note of subtype 10 or 11, else 0.
std::int16_t DWF_upg_ScanContainer(int mode);
void DWF_upg_RescaleFill(const ElementHandle& h);
// Recodes one note: 0, or the store's status (the note then stays as it was).
std::int16_t DWF_upg_ConvertNoteText(const ElementHandle& h, std::uint32_t payloadLength);
// 1 when the note's text maps into one-byte output, 2 when a character maps
// above 255 (one-byte notes of subtypes 0, 3, 4 and 16-bit notes).
std::int16_t DWF_upg_ClassifyByteText(const ElementHandle& h, std::uint32_t payloadLength);
std::int16_t DWF_upg_ClassifyWideText(const ElementHandle& h, std::uint32_t payloadLength);
// The four writers, from one-byte or 16-bit text to one-byte or 16-bit
// text, changing the subtype to match: 0 or the store's status.
std::int16_t DWF_upg_ByteToByte(const ElementHandle& h, std::uint32_t payloadLength);
std::int16_t DWF_upg_ByteToWide(const ElementHandle& h, std::uint32_t payloadLength);
std::int16_t DWF_upg_WideToByte(const ElementHandle& h, std::uint32_t payloadLength);
std::int16_t DWF_upg_WideToWide(const ElementHandle& h, std::uint32_t payloadLength);

// Character level, over the table loaded by the upgrade (a code past its
// end maps to itself).
void DWF_upg_SetTable(std::vector<std::uint16_t> table);
std::uint16_t DWF_upg_TableLookup(std::uint16_t c);
bool DWF_upg_IsTableChar(std::uint16_t c);
bool DWF_upg_IsPrintable(std::uint16_t c);  // 32 and above
std::uint16_t DWF_upg_MapControl(std::uint16_t c, std::uint16_t previous, int& escape);
std::uint16_t DWF_upg_MapChar(std::uint16_t c, std::uint16_t previous, int& escape);
// Store code at output position k of a one-byte or 16-bit output of 256
// places and apply the escape; return the next free position.
int DWF_upg_EscapeByte(std::array<std::uint8_t, 256>& out, int k, std::uint8_t code, int escape);
int DWF_upg_EscapeWide(std::array<std::uint16_t, 256>& out, int k, std::uint16_t code, int escape);
