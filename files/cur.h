// files/cur.h — the current drawing's entry.
#pragma once

#include <cstdint>

#include "files/head.h"

// Makes entry the current drawing's entry; GetEntry copies it out.
void DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cur_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
