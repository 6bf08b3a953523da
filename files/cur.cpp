#include "files/cur.h"

#include <cstring>

std::uint8_t CURDRAWING[kDrawingEntryBytes] = {};

std::int16_t DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]) {
    std::memmove(CURDRAWING, entry, kDrawingEntryBytes);
    CURDRAWING[kEntryDriveOffset + 1] = 0;
    CURDRAWING[kEntryDirectoryOffset + kEntryDirectoryChars] = 0;
    CURDRAWING[kEntryDirFileOffset + kEntryDirFileChars] = 0;
    CURDRAWING[kEntryIdentifierOffset + kEntryIdentifierChars] = 0;
    CURDRAWING[kEntryFileNameOffset + kEntryFileNameChars] = 0;
    return 0;
}

void DWF_cur_GetEntry(std::uint8_t entry[kDrawingEntryBytes]) { std::memmove(entry, CURDRAWING, kDrawingEntryBytes); }

void DWF_cur_Reset() { std::memset(CURDRAWING, 0, sizeof CURDRAWING); }
