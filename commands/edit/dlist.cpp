// The display list's workers of command 25 (commands/edit/dlist.h).
#include "commands/edit/dlist.h"

#include <cstring>

#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "common/le.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/view.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/sel.h"

namespace {

// The model root's word 6 (the drawing's units word) as a data-area word.
constexpr std::int32_t kUnitsWord = 2 * 1 + 1 + 6;
// The overlay colour of the active entry: the drawing colour.
constexpr int kActiveColour = 121;

// Input masks: locator, text, function key, command; text, no data,
// function key, command.
constexpr std::uint16_t kMaskPick = 0x5600, kMaskAdd = 0x1E00;
// The input of one worker never takes more turns than this.
constexpr int kTurns = 100000;
// SES_msg_ShowInputPrompt's opening (or reopening) of the choice list.
constexpr std::int16_t kPromptOpen = 0;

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
    // The list drawing's own header: the work drawing's stays in its row.
    MS_model_ViewStateSlots(1, workRow);
    EDT_services().resetListHeader();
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

namespace {

void RedrawAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    DSP_draw_Element(1, 0, {}, drawn);
}

// The display after a change of the list: the open choice list is refreshed
// instead of the drawing.
void RedrawOrRefresh() {
    if (DISPLIST.promptList) {
        const std::int16_t all = 0;
        SES_msg_RefreshPromptList(all);
    } else {
        RedrawAll();
    }
}

// A drawing identifier (20 characters) as a message's one text parameter.
void ShowId(std::int16_t message, const std::uint8_t* id) {
    char field[kEntryIdentifierChars + 1];
    std::memcpy(field, id, kEntryIdentifierChars);
    field[kEntryIdentifierChars] = '\0';
    MS_msg_ShowMessageStrings(message, 1, field);
}

// The complaints of the workers go when the next input comes.
void ErasePrompts() {
    SES_msg_ErasePiece(dlmsg::refused);
    SES_msg_ErasePiece(dlmsg::notAdded);
}

// The typed text of the current event, single bytes, zero-ended.
void TypedText(char out[kTypedTextBytes + 1]) {
    std::int16_t length = 0;
    SES_text_GetTyped(length, reinterpret_cast<std::uint8_t*>(out));
    int n = length < 0 ? 0 : length > kTypedTextBytes ? kTypedTextBytes : length;
    // Trailing blanks (the input appends one) are no part of a name.
    while (n > 0 && out[n - 1] == ' ') --n;
    out[n] = '\0';
}

// An entry named by a pick or a typed number: true with n; false when the
// typed text holds no number (ask again).
bool EntryOfEvent(std::int16_t event, int& n) {
    if (event == EV_LOCATOR && DISPLIST.promptList) {
        // The choice list's input: a chosen row names its entry; without
        // one it asks to be shown again.
        n = DSP_dlist_EntryOfPick({});
        if (n != 0) return true;
        SES_msg_ShowInputPrompt(kPromptOpen);
        return false;
    }
    if (event == EV_LOCATOR) {
        const edtcurve::Located l = edtcurve::Locate();
        n = DSP_dlist_EntryOfPick(l.h);
        return true;
    }
    std::int16_t count = 0, value = 0, end = 0;
    SES_num_ReadIntegers(1, count, &value, end);
    if (count < 1 || end != 0) return false;
    n = value;
    return true;
}

std::int16_t EntryField(int n, int field) { return le::s16(DISPLIST.entries[n - 1] + field); }

}  // namespace

bool EDT_dlist_WindowInput(std::int16_t event) {
    if (event != EV_LOCATOR || !DISPLIST.promptList) return false;
    if (DSP_dlist_EntryOfPick({}) == 0) SES_msg_ShowInputPrompt(kPromptOpen);
    return true;
}

void EDT_dlist_ShowNames() {
    ShowId(dlmsg::showList, reinterpret_cast<const std::uint8_t*>(DISPLIST.listId));
    if (DISPLIST.active >= 1 && DISPLIST.active <= kDisplayListRows)
        ShowId(dlmsg::showActive, DISPLIST.entries[DISPLIST.active - 1] + dlrow::id);
}

void EDT_dlist_SwitchContainer() {
    MS_model_SelectWork();
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    if (isSub != 0 || current.number == 0) return;
    char name[2] = {' ', ' '};
    Status st = 0;
    MS_cont_FindByName(2, name, current, st);
    MS_cont_SetCurrent(current);
    ElementHandle defaultView{}, view{};
    std::int16_t found = 0;
    MS_cont_FindVisibleView(defaultView, view, found);
    if (found) MS_cont_ViewOp(3, view);
    DSP_dlist_FindContainer(name);
    DSP_view_ShowContainer();
}

std::int16_t EDT_dlist_ActivateEntry(int n) {
    const int old = DISPLIST.active;
    if (const std::int16_t st = DSP_dlist_Activate(n)) return st;
    DISPLIST.active = static_cast<std::int16_t>(n);
    ShowId(dlmsg::showActive, DISPLIST.entries[n - 1] + dlrow::id);
    MS_model_SelectWork();
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    if (isSub != 0) SES_msg_Show(dlmsg::detailOpen);
    else EDT_dlist_SwitchContainer();
    if (DISPLIST.promptList) {
        const std::int16_t oldRow = static_cast<std::int16_t>(old), newRow = static_cast<std::int16_t>(n);
        SES_msg_RefreshPromptList(oldRow);
        SES_msg_RefreshPromptList(newRow);
    }
    const char code = DSP_draw_OverlayCode();
    // With overlay colours the old active model takes its entry colour and
    // the new one the active (drawing) colour; nothing else is redrawn.
    if (code == 'O' && old != n) {
        if (old >= 1 && old <= kDisplayListRows)
            DSP_seg_RecolourModel(EntryField(old, dlrow::row), kActiveColour, EntryField(old, dlrow::colour));
        DSP_seg_RecolourModel(EntryField(n, dlrow::row), EntryField(n, dlrow::colour), kActiveColour);
        DSP_draw_RefreshToolkitWindows();
    } else if (code == 'B') {
        RedrawAll();
        DSP_draw_RefreshToolkitWindows();
    }
    return 0;
}

void EDT_dlist_PickActive(std::int16_t& event) {
    for (int turn = 0; turn < kTurns; ++turn) {
        SES_msg_Show(dlmsg::pickEntry);
        event = edtcurve::Wait(kMaskPick);
        ErasePrompts();
        if (event != EV_LOCATOR && event != EV_TEXT) return;
        int n = 0;
        if (!EntryOfEvent(event, n)) continue;
        if (EDT_dlist_ActivateEntry(n) != 0) SES_msg_Show(dlmsg::refused);
        else DSP_view_ShowContainer();
    }
}

void EDT_dlist_AddDrawings(std::int16_t& event) {
    for (int turn = 0; turn < kTurns; ++turn) {
        SES_msg_Show(dlmsg::addDrawing);
        event = edtcurve::Wait(kMaskAdd);
        ErasePrompts();
        if (EDT_dlist_WindowInput(event)) continue;
        std::int16_t result = 0;
        if (event == EV_TEXT) {
            char typed[kTypedTextBytes + 1];
            TypedText(typed);
            result = EDT_dlist_AddTyped(typed);
        } else if (event == EV_NODATA) {
            char id[kEntryIdentifierChars + 1] = {};
            result = DSP_dlist_PickName(0, id) != 0 ? 1 : DSP_dlist_AddByName(id);
            if (result > 0) {
                // The catalogue took the screen and the lines: the choice
                // list (or the drawing), the menus and names again.
                if (DISPLIST.promptList) SES_msg_ShowInputPrompt(kPromptOpen);
                else RedrawAll();
                SES_msg_ShowOnLine(dlmsg::menuList, 2);
                EDT_dlist_ShowNames();
            }
            if (result == 1) continue;
        } else {
            return;
        }
        MS_model_ViewStateSlots(2, DISPLIST.listModelRow);
        if (result == 9) SES_msg_Show(dlmsg::notAdded);
        else if (result != 0) SES_msg_Show(dlmsg::refused);
        else RedrawOrRefresh();
    }
}

void EDT_dlist_ReplaceEntry(std::int16_t& event) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    EDT_services().getCurrentEntry(entry);
    char kept[kEntryIdentifierChars + 1];
    EntryId(entry, kept);
    for (int turn = 0; turn < kTurns; ++turn) {
        SES_msg_Show(dlmsg::pickReplaced);
        event = edtcurve::Wait(kMaskPick);
        ErasePrompts();
        if (event != EV_LOCATOR && event != EV_TEXT) return;
        int n = 0;
        if (!EntryOfEvent(event, n)) continue;
        SES_msg_Show(dlmsg::addDrawing);
        event = edtcurve::Wait(kMaskAdd);
        ErasePrompts();
        for (int again = 0; again < kTurns && EDT_dlist_WindowInput(event); ++again) {
            SES_msg_Show(dlmsg::addDrawing);
            event = edtcurve::Wait(kMaskAdd);
            ErasePrompts();
        }
        char id[kEntryIdentifierChars + 1] = {};
        if (event == EV_TEXT) {
            char typed[kTypedTextBytes + 1];
            TypedText(typed);
            if (Compose(kept, typed, id) != 0) {
                SES_msg_Show(dlmsg::refused);
                continue;
            }
        } else if (event == EV_NODATA) {
            if (DSP_dlist_PickName(0, id) != 0) {
                RedrawOrRefresh();
                continue;
            }
            SES_msg_ShowOnLine(dlmsg::menuList, 3);
            EDT_dlist_ShowNames();
        } else {
            if (event == EV_COMMAND) RedrawOrRefresh();
            return;
        }
        PutEntryId(entry, id);
        EDT_services().setCurrentEntry(entry);
        const std::int16_t st = DSP_dlist_Rename(n, id);
        PutEntryId(entry, kept);
        EDT_services().setCurrentEntry(entry);
        if (st != 0) SES_msg_Show(dlmsg::refused);
        else if (n == DISPLIST.active) ShowId(dlmsg::showActive, DISPLIST.entries[n - 1] + dlrow::id);
        RedrawOrRefresh();
    }
}
