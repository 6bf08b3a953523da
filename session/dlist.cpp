// session/dlist.cpp — the display-list window beside the prompt line.
#include "session/dlist.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "common/event.h"
#include "common/le.h"
#include "display/dlist.h"
#include "session/msg.h"
#include "toolkit/smenu.h"

DisplayListWindow DLISTWIN;

namespace {
// Fields of a display-list entry after the three DSP_dlist_GetEntry reads.
constexpr int kOrderOffset = 6;
constexpr int kColourOffset = 8;
constexpr int kShownOffset = 10;
constexpr int kPlottedOffset = 12;
constexpr int kNameOffset = 14;
constexpr int kNameChars = 20;

constexpr const char* kFreeText = "(free row)";
constexpr const char* kStateTexts[3] = {"    ", "ACT ", "PROT"};
constexpr const char* kNoModelText = "LOST";
constexpr const char* kShownTexts[2] = {"hidden  ", "shown   "};
constexpr const char* kPlottedTexts[2] = {"no plot ", "plotted "};

// The window's title: the column heads of the rows, 64 characters.
constexpr const char kTitle[] = "  # Drawing              State  Display Plot      Ord    Col    ";
static_assert(sizeof kTitle - 1 == 64);

// Puts n characters of s at the 1-based column.
void put(char* row, int column, const char* s, std::size_t n) { std::memcpy(row + column - 1, s, n); }

void putNumber3(char* row, int column, int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%3d", v % 1000);
    put(row, column, b, 3);
}
}  // namespace

std::int32_t SES_dlist_RowText(std::int32_t row, const char*& shown, ListRowAttributes& attributes, std::int32_t) {
    static char text[kDlistRowChars + 1];
    shown = nullptr;
    if (row < 0 || row >= DISPLIST.used || row >= kDisplayListRows) return -1;
    std::memset(text, ' ', kDlistRowChars);
    text[kDlistRowChars] = '\0';
    std::int16_t number = 0, state = 0;
    std::uint16_t modelRow = 0;
    DSP_dlist_GetEntry(row, number, modelRow, state);
    const std::uint8_t* e = DISPLIST.entries[row];
    const std::int16_t colour = le::s16(e + kColourOffset);
    putNumber3(text, 1, row + 1);
    if (number == -1) {
        put(text, 5, kFreeText, std::strlen(kFreeText));
    } else {
        put(text, 5, reinterpret_cast<const char*>(e + kNameOffset), kNameChars);
        const char* stateText = modelRow == 0 ? kNoModelText : kStateTexts[state == 1 || state == 2 ? state : 0];
        put(text, 26, stateText, 4);
        put(text, 33, kShownTexts[le::s16(e + kShownOffset) != 0], 8);
        put(text, 41, kPlottedTexts[(e[kPlottedOffset] & 0xFF) != 0], 8);
        putNumber3(text, 51, le::s16(e + kOrderOffset));
        putNumber3(text, 58, colour);
    }
    text[60] = '\0';
    shown = text;
    attributes.marked = 0;
    attributes.selectable = 1;
    attributes.colour = colour - 1;
    return 0;
}

std::int32_t SES_dlist_ChooseRow(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    if (row < 0 || row >= kListPointerOver) return 0;
    DLISTWIN.chosenRow = row;
    if (classWord) *classWord = EV_LOCATOR_AGAIN;
    return 0;
}

std::int32_t SES_dlist_TakeChoice() {
    const std::int32_t row = DLISTWIN.chosenRow;
    DLISTWIN.chosenRow = -1;
    return row;
}

namespace {
// Hides the shown arrangement and the extra window under the list, once: a
// reopen finds them remembered already.
void HideScreenMenu() {
    if (DLISTWIN.rememberedItem != -1) return;
    std::int32_t item = -1, has8 = 0;
    if (UIT_smenu_GetSelection(item, has8) != 0) return;
    DLISTWIN.rememberedItem = item;
    DLISTWIN.rememberedSecond = has8;
    // The arrangement before the extra window, so that hiding the extra
    // window finds no arrangement to hand the current window to.
    if (item != -1) UIT_smenu_SetItemSelected(0, item);
    if (has8) UIT_smenu_SetItemSelected(0, kSmenuExtraItem);
}

void ShowScreenMenu() {
    if (DLISTWIN.rememberedItem == -1) return;
    UIT_smenu_SetItemSelected(1, DLISTWIN.rememberedItem);
    if (DLISTWIN.rememberedSecond) UIT_smenu_SetItemSelected(1, kSmenuExtraItem);
    DLISTWIN.rememberedItem = -1;
    DLISTWIN.rememberedSecond = 0;
}

void CloseList() {
    if (DLISTWIN.open) UIT_list_Close(DLISTWIN.listId);
    DLISTWIN.listId = -1;
    DLISTWIN.open = 0;
    // A choice belongs to the window it was made in.
    DLISTWIN.chosenRow = -1;
}

void Open() {
    HideScreenMenu();
    std::int32_t page = 1;
    if (DLISTWIN.open) {
        page = UIT_list_Scroll(DLISTWIN.listId, LIST_CURRENT_PAGE, 0);
        CloseList();
    }
    std::int32_t id = -1;
    if (UIT_list_Open(DISPLIST.used, SES_dlist_ChooseRow, SES_dlist_RowText, id) != 0) {
        ShowScreenMenu();  // nothing is to stay hidden under a list that is not there
        return;
    }
    DLISTWIN.listId = id;
    DLISTWIN.open = 1;
    UIT_list_SetTitle(id, kTitle);
    UIT_list_Scroll(id, LIST_TO_PAGE, page > 0 ? page : 1);
}
}  // namespace

void SES_dlist_Window(std::int16_t op) {
    SES_msg_ClearLine(2);
    switch (op) {
    case DLIST_OPEN: Open(); break;
    case DLIST_CLOSE:
        ShowScreenMenu();
        CloseList();
        break;
    case DLIST_NEXT_PAGE:
        if (DLISTWIN.open) UIT_list_Scroll(DLISTWIN.listId, LIST_NEXT_PAGE, 0);
        break;
    case DLIST_PREVIOUS_PAGE:
        if (DLISTWIN.open) UIT_list_Scroll(DLISTWIN.listId, LIST_PREVIOUS_PAGE, 0);
        break;
    default: break;
    }
    if (DLISTWIN.open) {
        SES_msg_ShowOnLine(kDlistPromptMessage, 0);
    } else if (MSGLINE.shownNumber[2] != 0) {
        SES_msg_Erase(MSGLINE.shownNumber[2]);
    }
    DSP_dlist_ShowState(0);
}

std::int32_t SES_dlist_RefreshWindow() {
    if (!DLISTWIN.open) return 0;
    if (const std::int32_t e = UIT_list_SetRowCount(DLISTWIN.listId, DISPLIST.used)) return e;
    // A page past the last one shows the last.
    return UIT_list_Scroll(DLISTWIN.listId, LIST_TO_PAGE, std::numeric_limits<std::int32_t>::max());
}

void SES_dlist_Reset() { DLISTWIN = DisplayListWindow{}; }
