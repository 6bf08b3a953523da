// The display list's workers of command 25 (commands/edit/dlist.h).
#include "commands/edit/dlist.h"

#include <cstring>

#include "commands/edit/services.h"
#include "common/le.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "store/drawing.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/sel.h"

namespace {

// The model root's word 6 (the drawing's units word) as a data-area word.
constexpr std::int32_t kUnitsWord = 2 * 1 + 1 + 6;
// The overlay colour of the active entry: the drawing colour.
constexpr int kActiveColour = 121;

// The identifier of a drawing entry as 20 characters and a terminator.
void EntryId(const std::uint8_t* entry, char id[kEntryIdentifierChars + 1]) {
    std::memcpy(id, entry + kEntryIdentifierOffset, kEntryIdentifierChars);
    id[kEntryIdentifierChars] = '\0';
    // A shorter identifier is padded with blanks, as stored identifiers are.
    for (int i = static_cast<int>(std::strlen(id)); i < kEntryIdentifierChars; ++i) id[i] = ' ';
}

void PutEntryId(std::uint8_t* entry, const char* id) {
    std::memcpy(entry + kEntryIdentifierOffset, id, kEntryIdentifierChars);
    entry[kEntryIdentifierOffset + kEntryIdentifierChars] = 0;
}

// Composes the typed text over prev into out (21 bytes): 0, or non-zero
// when the text is unusable.
std::int16_t Compose(const char* prev, const char* typed, char out[kEntryIdentifierChars + 1]) {
    const std::size_t n = std::strlen(typed);
    if (n > kEntryIdentifierChars) {
        // The identifier is composed in place: longer text has no room.
        return 1;
    }
    std::memset(out, 0, kEntryIdentifierChars + 1);
    std::memcpy(out, typed, n);
    return EDT_services().composeId(prev, out) == 0 ? 0 : 1;
}

std::int16_t Fail(std::int16_t status, std::uint8_t* entry, const char* kept) {
    PutEntryId(entry, kept);
    EDT_services().setCurrentEntry(entry);
    DSP_dlist_Clear(0);
    return status;
}

}  // namespace

std::int16_t EDT_dlist_CreateList(const char* typed) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    EDT_services().getCurrentEntry(entry);
    if (DSP_dlist_GetMode() != 0) return 1;
    if (DSP_dlist_Clear(1) != 0) return 1;
    char kept[kEntryIdentifierChars + 1];
    EntryId(entry, kept);
    const int workRow = MS_model_GetWorkRow();
    const std::uint16_t workNumber = MS_model_RowNumber(workRow);
    if (workRow == 0 || MS_model_Select(workRow) != 0) return Fail(1, entry, kept);
    float unit = 0.0f;
    MS_model_GetScale(unit);
    const std::uint16_t unitsWord = MS_heap_ReadWord(kUnitsWord);
    char name[kEntryIdentifierChars + 1];
    if (Compose(kept, typed, name) != 0 || std::memcmp(name, kept, kEntryIdentifierChars) == 0)
        return Fail(2, entry, kept);
    PutEntryId(entry, name);
    EDT_services().setCurrentEntry(entry);

    MS_model_Delete(kListModelNumber);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kListModelNumber, 2, 0, 0, kListModelDirDwords, kListModelDataDwords, 0, row) != 0 ||
        MS_model_Select(row) != 0)
        return Fail(1, entry, kept);
    MS_model_InitFixedElements(0, 1);
    MS_model_SetScale(unit);
    MS_heap_WriteWord(kUnitsWord, unitsWord);
    MS_sel_Reset();
    MS_model_ResetSomeState();
    MS_model_ViewStateSlots(1, row);
    if (DSP_dlist_SetListModel(static_cast<std::int16_t>(kListModelNumber), static_cast<std::int16_t>(row), name) != 0 ||
        DSP_dlist_Append(static_cast<std::int16_t>(workNumber), static_cast<std::int16_t>(workRow), kept) != 0 ||
        DSP_dlist_Activate(1) != 0) {
        // The work drawing may already be listed: the list is emptied
        // without deleting the models of its entries.
        MS_model_Delete(kListModelNumber);
        DSP_dlist_Init();
        MS_model_Select(workRow);
        return Fail(1, entry, kept);
    }
    DISPLIST.active = 1;
    PutEntryId(entry, kept);
    EDT_services().setCurrentEntry(entry);
    return 0;
}

std::int16_t EDT_dlist_AddTyped(const char* typed) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    EDT_services().getCurrentEntry(entry);
    char kept[kEntryIdentifierChars + 1];
    EntryId(entry, kept);
    char id[kEntryIdentifierChars + 1];
    if (Compose(kept, typed, id) != 0) return 2;
    PutEntryId(entry, id);
    EDT_services().setCurrentEntry(entry);
    const std::int16_t st = DSP_dlist_AddByName(id) != 0 ? 1 : 0;
    PutEntryId(entry, kept);
    EDT_services().setCurrentEntry(entry);
    return st;
}

std::int16_t EDT_dlist_ActivateEntry(int n) {
    const int old = DISPLIST.active;
    if (const std::int16_t st = DSP_dlist_Activate(n)) return st;
    DISPLIST.active = static_cast<std::int16_t>(n);
    MS_model_SelectWork();
    // With overlay colours the old active model takes its entry colour and
    // the new one the active (drawing) colour; nothing else is redrawn.
    if (DSP_draw_OverlayCode() == 'O' && old != n) {
        if (old >= 1 && old <= kDisplayListRows)
            DSP_seg_RecolourModel(le::s16(DISPLIST.entries[old - 1] + dlrow::row), kActiveColour,
                                  le::s16(DISPLIST.entries[old - 1] + dlrow::colour));
        DSP_seg_RecolourModel(le::s16(DISPLIST.entries[n - 1] + dlrow::row),
                              le::s16(DISPLIST.entries[n - 1] + dlrow::colour), kActiveColour);
        DSP_draw_RefreshToolkitWindows();
    }
    return 0;
}
