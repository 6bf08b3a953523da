// files/head.h — the drawing entry (DrawingEntry), the current drawing's header
// (DWGHEADER, the first bytes of the drawing state block) and the copying
// between the two, the description record and the date stamps; the peeks that
// read single header fields from a stored drawing file. The layouts of the
// entry and of the header image are in store/drawing.h.
#pragma once

#include <cstdint>

#include "store/drawing.h"

// Word and text fields of an entry.
namespace dwent {
std::int16_t word(const std::uint8_t* e, int offset);
void setWord(std::uint8_t* e, int offset, std::int16_t v);
// A text field up to its terminator, its first blank or its width.
int textLength(const std::uint8_t* e, int offset, int width);
// Sets a text field: the text (at most width characters, up to a NUL), then
// terminators to the end of the field and its terminator byte.
void setText(std::uint8_t* e, int offset, int width, const char* text);
// A blank entry: words 0, text fields empty (terminators).
void clear(std::uint8_t* e);
}  // namespace dwent

// Fixed data written into the header.
inline constexpr std::uint16_t kStoreKind = 0x4B31;             // "1K"
inline constexpr std::uint16_t kStampKinds[3] = {0x4B32, 0x4B33, 0x4B34};
inline constexpr char kNoOwner[9] = "        ";

std::uint8_t* DWF_head_StateBlock();
void DWF_head_ResetState();

void DWF_head_SetFromEntry(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
void DWF_head_PrepareForStore(const std::uint8_t entry[kDrawingEntryBytes], char owner[8]);
// op 0 text -> header owner field; op 1 header owner field -> text.
void DWF_head_OwnerField(int op, char text[8]);
// The clock of the stamps: seconds since the epoch (tests inject one; null
// puts the system clock back).
using HeadClock = long long (*)();
void DWF_head_SetClock(HeadClock clock);
void DWF_head_StampDate(int kind);
void DWF_head_StampStoreDate();
// The header of a new display-list drawing: text fields blank, the creation
// and storing dates stamped now, origin code, extents and offsets 0, scale
// 1.0 and the program's store kind; the plot scale factor becomes 1.0.
void DWF_head_ResetForList();

inline constexpr int kDescriptionRecordBytes = 72;
void DWF_head_GetDescription(char record[kDescriptionRecordBytes]);
void DWF_head_GetDescriptionCopy(char record[kDescriptionRecordBytes]);
void DWF_head_SetDescription(const char record[kDescriptionRecordBytes]);

// --- Peeks into a stored drawing's header -----------------------------------
// 0 owner read; 1 not state 2 or the file cannot be opened. No terminator.
std::int16_t DWF_head_ReadOwner(const std::uint8_t entry[kDrawingEntryBytes], char text[8]);
// 0 (6 bytes and a terminator), or -105.
std::int16_t DWF_head_ReadDate(const std::uint8_t entry[kDrawingEntryBytes], char text[7]);
std::int16_t DWF_head_ReadTime(const std::uint8_t entry[kDrawingEntryBytes], char text[7]);
// 58 characters upper-cased and a terminator; 0 or -105.
std::int16_t DWF_head_ReadDescription(const std::uint8_t entry[kDrawingEntryBytes], char text[59]);
