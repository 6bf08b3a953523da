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

// --- Display-list selection --------------------------------------------------
// Makes a drawing of the display list current (its identifier into the
// current entry, its model the work model, its saved view state loaded), or
// saves and loads the base drawing's (the list's own model's) view state.
// Selectors: s >= 1 row s (from 1); 0 the base drawing; -1 the active row;
// -2 the first row; -3 the next row after the remembered one that holds a
// model (1 and the remembered row 0 when none); -4 save and -5 load the base
// drawing's view state; -6 keep the remembered row, -7 take it back and make
// it current. 1 when there is no display list (nothing changes), or no such
// row; else 0.
std::int16_t DWF_cur_SelectListedDrawing(std::int16_t selector);
// The remembered row (from 0; -1 the base drawing), for tests.
std::int16_t DWF_cur_RememberedRow();
