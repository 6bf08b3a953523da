// Command 25, the display list (commands/edit/cmd.h): without a list it
// makes one from the current drawing under a typed list name; with one its
// two menus choose the workers of commands/edit/dlist.h and of the display
// list itself.
#include <cstdint>

#include "commands/edit/cmd.h"
#include "commands/edit/colour.h"
#include "commands/edit/curveio.h"
#include "commands/edit/dlist.h"
#include "commands/edit/services.h"
#include "common/event.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/spnl.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/rec.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

namespace {

constexpr std::uint16_t kMaskCommand = 0x0200, kMaskNameOrCommand = 0x1200, kMaskKeyOrCommand = 0x0600;
// The key group of the choice-list window's scroll keys: row 1 the next
// page, the others the previous one.
constexpr std::int16_t kScrollGroup = 13;
// SES_msg_ShowInputPrompt's operations.
constexpr std::int16_t kPromptOpen = 0, kPromptClose = 1, kPromptNextPage = 2, kPromptPreviousPage = 3;
// Menu 3's row that opens and closes the choice-list window.
constexpr std::int16_t kChoiceListRow = 4;
constexpr int kTurns = 100000;

// The scan state of the command: every chain, the containers one by one.
struct ScanKeep {
    ScanKeep() {
        MS_scan_PushPop(1);
        const std::uint16_t classes[8] = {1, 2, 3, 4, 5, 6, 7, 0};
        MS_scan_PutState(classes, 1, 0);
    }
    ~ScanKeep() { MS_scan_PushPop(2); }
    ScanKeep(const ScanKeep&) = delete;
    ScanKeep& operator=(const ScanKeep&) = delete;
};

void RedrawAll() {
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    DSP_draw_Element(1, 0, {}, drawn);
}

// Shows the menus of a list, row `marked` of menu 2 marked.
void ShowListMenus(std::int16_t marked) {
    SES_msg_ShowOnLine(dlmsg::menuList, marked);
    DSP_dlist_ShowState(0);
}

// Without a list: a typed list name makes one. 0 made, else the command
// ends (a command selection).
int NewList() {
    DSP_dlist_CmdReset(1);
    SES_msg_ShowOnLine(dlmsg::menuNew, 1);
    if (InputMode != 0) {
        // A new list cannot be recorded or played back.
        SES_msg_Show(dlmsg::recording);
        edtcurve::Wait(kMaskCommand);
        SES_msg_ErasePiece(dlmsg::recording);
        return 1;
    }
    for (int turn = 0; turn < kTurns; ++turn) {
        SES_msg_Show(dlmsg::listName);
        const std::int16_t event = edtcurve::Wait(kMaskNameOrCommand);
        SES_msg_ErasePiece(dlmsg::badListName);
        if (event != EV_TEXT) return 1;
        std::int16_t length = 0;
        char typed[kTypedTextBytes + 1];
        SES_text_GetTyped(length, reinterpret_cast<std::uint8_t*>(typed));
        int n = length < 0 ? 0 : length > kTypedTextBytes ? kTypedTextBytes : length;
        while (n > 0 && typed[n - 1] == ' ') --n;
        typed[n] = '\0';
        if (EDT_dlist_CreateList(typed) != 0) {
            SES_msg_Show(dlmsg::badListName);
            continue;
        }
        // The list drawing is the current drawing from now on.
        std::uint8_t entry[kDrawingEntryBytes] = {};
        EDT_services().getCurrentEntry(entry);
        for (int i = 0; i < kEntryIdentifierChars; ++i)
            entry[kEntryIdentifierOffset + i] = static_cast<std::uint8_t>(DISPLIST.listId[i]);
        entry[kEntryIdentifierOffset + kEntryIdentifierChars] = 0;
        EDT_services().setCurrentEntry(entry);
        for (int r = 1; r <= kDisplayListRows; ++r) {
            std::int16_t number = 0, state = 0;
            std::uint16_t row = 0;
            DSP_dlist_GetEntry(r - 1, number, row, state);
            if (state == 1) {
                DISPLIST.active = static_cast<std::int16_t>(r);
                break;
            }
        }
        RedrawAll();
        EDT_dlist_ShowNames();
        ShowListMenus(2);
        return 0;
    }
    return 1;
}

// Row 4 of menu 3: an open choice-list window closes and the drawing is
// shown again; a closed one opens. Menu 3 comes back in its form for the
// window with the row marked, and the next key or command is waited for.
void ChoiceListRow(std::int16_t& event) {
    if (DISPLIST.promptList) {
        SES_msg_ShowInputPrompt(kPromptClose);
        RedrawAll();
    } else {
        SES_msg_ShowInputPrompt(kPromptOpen);
    }
    DSP_dlist_ShowState(kChoiceListRow);
    event = edtcurve::Wait(kMaskKeyOrCommand);
}

// Runs row `row` of menu `menu`; event is the class that ended it.
void RunRow(std::int16_t menu, std::int16_t row, std::int16_t& event) {
    event = 0;
    if (menu == dlmsg::menuList) {
        SES_msg_SetHighlight(dlmsg::menuList, row);
        DSP_dlist_ShowState(0);
        switch (row) {
        case 1:
        case 4: EDT_dlist_PickActive(event); return;
        case 2: EDT_dlist_AddDrawings(event); return;
        case 3: EDT_dlist_ReplaceEntry(event); return;
        case 5: DSP_dlist_CmdShowHide(0); break;
        case 6: DSP_dlist_CmdShowHide(1); break;
        case 7: DSP_dlist_CmdMode(); break;
        case 8: DSP_dlist_CmdRemove(); break;
        default: break;
        }
    } else {
        SES_msg_SetHighlight(dlmsg::menuList, 0);
        DSP_dlist_ShowState(row >= 1 && row <= 4 ? row : 0);
        switch (row) {
        case 1: DSP_dlist_CmdReorder(); break;
        case 2: DSP_dlist_CmdToggle(); break;
        case 3: DSP_dlist_CmdColour(); break;
        case kChoiceListRow: ChoiceListRow(event); return;
        default: break;
        }
    }
    event = static_cast<std::int16_t>(INPEVT.cls);
    if (event == SES_EVENT_ENDED) event = EV_COMMAND;
}

// The end: the choice list closed, the work model's container current in
// every shown entry.
void End() {
    if (DISPLIST.promptList) {
        SES_msg_ShowInputPrompt(kPromptClose);
        DISPLIST.promptList = 0;
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 1, {}, drawn);
        DSP_draw_Element(1, 0, {}, drawn);
    }
    EDT_dlist_SwitchContainer();
}

}  // namespace

void EDT_cmd_F25DisplayList(std::int16_t& status) {
    status = 1;
    DISPLIST.promptList = 0;
    std::int16_t old = 0;
    SES_msg_SelectSection(kDlistSection, old);
    // A colour chosen on the settings panel goes to the list's colour worker.
    COLOURSET.modeOn = 1;
    COLOURWORDS.mode = 0;
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    ScanKeep scan;
    std::int16_t event = 0;
    std::int16_t menu = dlmsg::menuList, row = 1;
    if (DSP_dlist_GetMode() != 0) {
        EDT_dlist_ShowNames();
        ShowListMenus(1);
        EDT_dlist_PickActive(event);
    } else {
        if (NewList() != 0) return;
        row = 2;
        EDT_dlist_AddDrawings(event);
    }
    for (int turn = 0; turn < kTurns && event != EV_COMMAND; ++turn) {
        if (event != EV_FKEY) {
            // Other classes are ignored; the choice list's request opens it again.
            EDT_dlist_WindowInput(event);
            event = edtcurve::Wait(kMaskKeyOrCommand);
            continue;
        }
        std::int16_t group = 0, number = 0;
        edtcurve::LastKey(group, number);
        // The choice list's scroll keys page the window and go back to the
        // row they interrupted; after the window's own row (nothing to go
        // back to but a wait) the next key is waited for.
        if (group == kScrollGroup) {
            SES_msg_ShowInputPrompt(number == 1 ? kPromptNextPage : kPromptPreviousPage);
            if (menu == dlmsg::menuMore && row == kChoiceListRow) {
                event = edtcurve::Wait(kMaskKeyOrCommand);
                continue;
            }
        } else {
            menu = group == dlmsg::menuList ? dlmsg::menuList : dlmsg::menuMore;
            row = number;
        }
        RunRow(menu, row, event);
    }
    End();
    SES_msg_Erase(0);
}

void EDT_cmd_F25Entry(std::int16_t& status) { EDT_cmd_F25DisplayList(status); }

void EDT_cmd_RunF25(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F25Entry(status);
}
