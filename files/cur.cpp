#include "files/cur.h"

#include <cstring>

namespace {
std::uint8_t currentEntry[kDrawingEntryBytes] = {};
}

void DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]) {
    std::memcpy(currentEntry, entry, kDrawingEntryBytes);
}

void DWF_cur_GetEntry(std::uint8_t entry[kDrawingEntryBytes]) {
    std::memcpy(entry, currentEntry, kDrawingEntryBytes);
}
