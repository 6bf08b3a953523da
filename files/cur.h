// files/cur.h — CURDRAWING, the current drawing's entry.
#pragma once

#include <cstdint>

#include "files/head.h"

extern std::uint8_t CURDRAWING[kDrawingEntryBytes];

// Copies the entry into CURDRAWING and terminates its drive, directory,
// directory-file name, identifier and file name at their widths. Returns 0.
std::int16_t DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cur_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cur_Reset();
