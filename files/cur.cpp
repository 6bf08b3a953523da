// files/cur.cpp — the current drawing's entry (CURDRAWING) and whether the
// drawing has changed since it was last stored, opened or made.
#include "files/cur.h"

#include <cstring>

#include "display/dlist.h"
#include "store/model.h"
#include "store/cont.h"

std::uint8_t CURDRAWING[kDrawingEntryBytes] = {};

namespace {
std::int16_t g_remembered = -1;  // from 0; -1 the base drawing
// Set by selector -6 and read back by -7. While it is still -1, -7 selects the base drawing.
std::int16_t g_savedRow = -1;
}  // namespace

std::int16_t DWF_cur_SetEntry(const std::uint8_t entry[kDrawingEntryBytes]) {
    // memmove, so an entry that overlaps CURDRAWING, or is CURDRAWING itself, still copies
    // correctly.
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
// Groups as (noted || counts differ) ? 1 : 0. The counts are compared for inequality, not order,
// so a count that wrapped round still reads as a change.
std::int32_t DWF_cur_Changed() { return g_changed || MS_cont_CommitCount() != g_commitBase ? 1 : 0; }

void DWF_cur_Reset() {
    std::memset(CURDRAWING, 0, sizeof CURDRAWING);
    // Takes the present commit count as the new base, so commits made before the reset no longer
    // count as changes.
    DWF_cur_ClearChanged();
    g_remembered = -1;
    g_savedRow = -1;
}

namespace {

std::int16_t word(const std::uint8_t* row, int offset) {
    // Low byte first: bytes 34 12 (hex) give 0x1234, and FF FF gives -1.
    return static_cast<std::int16_t>(row[offset] | (row[offset + 1] << 8));
}

// Row r (from 0), or the base drawing for -1.
std::int16_t makeCurrent(std::int16_t r) {
    std::int16_t number = 0, modelRow = 0;
    const char* id = nullptr;
    if (r < 0) {
        number = DISPLIST.listModelNumber;
        modelRow = DISPLIST.listModelRow;
        id = DISPLIST.listId;
    } else {
        // Refused before the entry or the work model is touched.
        if (r >= DISPLIST.used || r >= kDisplayListRows) return 1;
        const std::uint8_t* e = DISPLIST.entries[r];
        number = word(e, dlrow::number);
        modelRow = word(e, dlrow::row);
        id = reinterpret_cast<const char*>(e + dlrow::id);
    }
    std::uint8_t entry[kDrawingEntryBytes];
    // Starts from the current entry because only the identifier is replaced; the other fields keep
    // their values.
    DWF_cur_GetEntry(entry);
    std::memcpy(entry + kEntryIdentifierOffset, id, kEntryIdentifierChars);
    // Without a positive model number and row the work model and view state stay as they are, yet
    // the identifier is still set and the result is still 0.
    if (number > 0 && modelRow > 0) {
        MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0);
        MS_model_SelectWork();
        MS_model_ViewStateSlots(2, modelRow);
    }
    return DWF_cur_SetEntry(entry);
}

}  // namespace

std::int16_t DWF_cur_RememberedRow() { return g_remembered; }

std::int16_t DWF_cur_SelectListedDrawing(std::int16_t s) {
    if (DISPLIST.mode == 0) return 1;
    // Leaves the remembered row alone, so a direct selection does not disturb a walk with -3.
    if (s >= 1) return makeCurrent(static_cast<std::int16_t>(s - 1));
    switch (s) {
    case 0:
        g_remembered = -1;
        return makeCurrent(-1);
    case -1:
        // The active row counts from 1: active 3 remembers row 2, and active 0 gives -1, the base
        // drawing.
        g_remembered = static_cast<std::int16_t>(DISPLIST.active - 1);
        return makeCurrent(g_remembered);
    case -2:
        g_remembered = 0;
        return makeCurrent(0);
    case -3:
        // After selector 0 the remembered row is -1, so the walk starts at row 0; after -2 it
        // starts at row 1.
        for (std::int16_t r = static_cast<std::int16_t>(g_remembered + 1); r < DISPLIST.used && r < kDisplayListRows; ++r)
            if (word(DISPLIST.entries[r], dlrow::row) != 0) {
                g_remembered = r;
                return makeCurrent(r);
            }
        g_remembered = 0;
        return 1;
    case -4: MS_model_ViewStateSlots(1, DISPLIST.listModelRow); return 0;
    case -5: MS_model_ViewStateSlots(2, DISPLIST.listModelRow); return 0;
    case -6: g_savedRow = g_remembered; return 0;
    case -7:
        g_remembered = g_savedRow;
        return makeCurrent(g_remembered);
    default: return 1;
    }
}
