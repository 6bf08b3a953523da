// files/head.h — the current drawing's header and the state block behind it.
#pragma once

#include <cstdint>

// The current-drawing state: the header image and the fields behind it,
// saved per model so that it follows the model that is shown.
inline constexpr int kDrawingStateBytes = 694;

std::uint8_t* DWF_head_StateBlock();
void DWF_head_ResetState();

// The 50-byte entry of a drawing (drive letter at offset 18, identifier
// fields from 20), built from the current drawing header fields.
inline constexpr int kDrawingEntryBytes = 50;
// Fields of the entry that name where the drawing's files are: the drive
// letter, the drawing directory (4 characters) and the base name of its files
// (6 characters); texts end at a terminator or a blank.
inline constexpr int kEntryDriveOffset = 18;
inline constexpr int kEntryDirectoryOffset = 8;
inline constexpr int kEntryDirectoryChars = 4;
inline constexpr int kEntryIdentifierOffset = 20;
inline constexpr int kEntryIdentifierChars = 20;
inline constexpr int kEntryFileNameOffset = 42;
inline constexpr int kEntryFileNameChars = 6;
void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
