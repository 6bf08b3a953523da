#include "files/cur.h"

#include <cstring>

#include "store/cont.h"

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

namespace {
// A change noted by a caller, and the store's commit count when the drawing
// was last stored, opened or made: any commit since is a change.
std::int32_t g_changed = 0;
std::uint32_t g_commitBase = 0;
}  // namespace

void DWF_cur_NoteChanged() { g_changed = 1; }
void DWF_cur_ClearChanged() {
    g_changed = 0;
    g_commitBase = MS_cont_CommitCount();
}
std::int32_t DWF_cur_Changed() { return g_changed || MS_cont_CommitCount() != g_commitBase ? 1 : 0; }

void DWF_cur_Reset() {
    std::memset(CURDRAWING, 0, sizeof CURDRAWING);
    DWF_cur_ClearChanged();
}
