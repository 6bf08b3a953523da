// Command 10, annotation editing: the option menu (menu 1 of section 10)
// and the selection state its options share. A no-data event at the menu
// drops the selection and the fence's end list; command 11 selected from
// the command menu keeps the command active.
#include "commands/annotate/cmd10.h"

#include <cstdint>

#include "commands/annotate/cmd30.h"
#include "commands/annotate/edit.h"
#include "commands/annotate/editx.h"
#include "commands/annotate/fence.h"
#include "commands/annotate/prop.h"
#include "commands/annotate/rec.h"
#include "common/event.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

namespace {

constexpr std::int16_t kSection = CMD_ANNOTATION_EDITING;
constexpr std::int16_t kMenu = 1;
constexpr std::int16_t kWaitItem = 4;
constexpr std::int16_t kRecordsItem = 5;
constexpr std::int16_t kMsgChoose = 1;
constexpr std::int16_t kMsgChooseOnly = 18;
constexpr std::int16_t kMsgSelectionLine = 75;
constexpr std::uint16_t kMaskNoDataKeyCommand = 0x0e00;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
// Command selections that end command 10 in a particular way.
constexpr std::int32_t kPropertyCommand = 11;
constexpr std::int32_t kKeepsFenceList = 7;

// The selection the options share, dropped: the fence's end list emptied,
// the end-selection mode off, the selection unmarked and cleared.
void DropSelection() {
    MS_sel_ClearCandidateList();
    FENCE.endSelection = 0;
    MS_sel_FlagSelection(0, 0);
    MS_sel_ClearSelection();
}

void ClearPromptLines() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

}  // namespace

void ANN_cmd_F10EditAnnotation(std::int16_t& status) {
    MS_sel_ClearCandidateList();
    FENCE.endSelection = 0;
    MS_elem_ClearHandle(ITEMRECORDS.current);
    status = 0;
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    SES_msg_Erase(0);
    MS_scan_Reset();
    MS_sel_FlagSelection(1, 0);

    for (;;) {  // restart point: the option menu in the current container
        std::int16_t option = kWaitItem;
        std::int16_t isSub = 0;
        ElementHandle container;
        MS_cont_GetCurrent(isSub, container);
        if (ITEMRECORDS.pending != 0 && ITEMRECORDS.remembered.number == container.number) option = kRecordsItem;

        bool noData = false;
        bool readChoice = true;  // each pass commits and reads a pending choice
        for (;;) {
            if (readChoice) {
                noData = false;
                MS_cont_CommitOrRollback(1);
                ClearPromptLines();
                if (status == EV_FKEY) {
                    std::int16_t group = 0, item = 0;
                    SES_input_GetLastKey(group, item);
                    option = item;
                }
            }
            readChoice = false;
            if (option != kRecordsItem) SES_msg_ShowOnLine(kMenu, 0);
            switch (option) {
            case 1: ANN_edit_MirrorOption(status); break;
            case 2:
                status = 0;
                ANN_edit_SelectionTransform(status);
                break;
            case 3:
                status = 0;
                ANN_fence_Option(status);
                if (FENCE.endSelection != 0) ANN_fence_ShowEndMarkers(0);
                break;
            case kWaitItem: {
                std::uint16_t mask = kMaskNoDataKeyCommand;
                if (!noData) {
                    SES_msg_SetHighlight(kMenu, kWaitItem);
                    SES_msg_Show(kMsgChoose);
                } else {
                    SES_msg_SetHighlight(kMenu, 0);
                    SES_msg_Show(kMsgChooseOnly);
                    mask = kMaskKeyOrCommand;
                }
                status = editx::Wait(mask);
                SES_msg_Show(kMsgChoose);
                SES_msg_Show(kMsgSelectionLine);
                break;
            }
            case kRecordsItem:
                status = 0;
                ANN_cmd_F10ItemRecords(status);
                break;
            case 6:
                status = 0;
                ANN_cmd_F11Records3008(status);
                SES_msg_SelectSection(kSection, old);
                SES_msg_Erase(0);
                break;
            case 7:
                status = 0;
                ANN_cmd_F30(status);
                SES_msg_Erase(0);
                break;
            default: break;
            }
            if (option == kWaitItem && status == EV_NODATA) {
                DropSelection();
                SES_msg_SetHighlight(kMenu, 0);
                noData = true;
                continue;
            }
            if (status == EV_FKEY && option == kWaitItem) {
                readChoice = true;
                continue;
            }
            SES_msg_Erase(0);
            option = kWaitItem;
            if (status == EV_COMMAND) break;
            noData = false;
        }

        // A command selection: command 11 keeps command 10 active.
        const std::int32_t selected = INPEVT.type;
        if (selected == kPropertyCommand) {
            MS_scan_Reset();
            continue;
        }
        if (FENCE.element.number != 0) {
            Status st = 0;
            MS_elem_DeleteElement(FENCE.element, st);
            MS_elem_ClearHandle(FENCE.element);
        }
        MS_sel_FlagSelection(0, 0);
        ANN_fence_ShowEndMarkers(0);
        if (selected != kKeepsFenceList) MS_sel_ClearCandidateList();
        status = 1;
        return;
    }
}

void ANN_cmd_RunF10(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    ANN_cmd_F10EditAnnotation(status);
}
