// files/cur.h — CURDRAWING, the current drawing's entry.
#pragma once

#include <cstdint>

#include "files/head.h"

extern std::uint8_t CURDRAWING[kDrawingEntryBytes];

// Copies the entry into CURDRAWING and terminates its drive, directory,
// directory-file name, identifier and file name at their widths. Returns 0.
std::int16_t DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cur_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
// Whether the current drawing has changes that are not stored: elements
// committed to a model since it was last stored, opened or made (the store's
// commit count), or a change a caller noted. Storing, opening or making a
// drawing clears it; the closing question asks about it.
void DWF_cur_NoteChanged();
void DWF_cur_ClearChanged();
std::int32_t DWF_cur_Changed();
// Empties the entry and clears the changed note.
void DWF_cur_Reset();
