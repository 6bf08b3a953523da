// commands/inquire/cmd23.cpp — the drawing-list search command: its top and options menu.
#include "commands/inquire/cmd23.h"

#include "commands/inquire/txt.h"
#include "commands/inquire/wait.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/sel.h"

namespace {

// Runs a two-level menu as a loop over a branch and the event that ended it. INQ_cmd_F23ListSearch
// keeps the branch, 0 for the top, 1 for lists and 2 for options, and calls the routine for it
// until a command selection arrives. INQ_fn23_Options does not act on keys of other menus but
// returns EV_FKEY, and the top then reads the same last key again.
enum : std::int16_t {
    kMsgChoose = 1,
    kMenuTop = 1,
    kMenuOptions = 2,
    kMenuBack = 3,
};

enum : std::int16_t { kOptionOffset = 1, kOptionFence = 2, kOptionSearch = 3, kOptionFurther = 4 };

void ClearAll() {
    SES_msg_Erase(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

}  // namespace

void INQ_fn23_Reset() {
    OFFSETSTATE = OffsetState{};
    INQ_txt_ResetSearch();
    INQ_fn23_ResetListState();
    INQ_fn23_ResetMarkGroup();
}

// Handles one option per call. A result of 0 makes the top call it again, which shows the options
// menu afresh.
std::int16_t INQ_fn23_Options() {
    MS_cont_CommitOrRollback(1);
    ClearAll();
    SES_msg_Show(kMsgChoose);
    SES_msg_ShowOnLine(kMenuOptions, 0);
    SES_msg_ShowOnLine(kMenuBack, 0);
    for (;;) {
        const std::int16_t cls = INQ_wait_Class(INQ_wait_Mask({EV_FKEY, EV_COMMAND}));
        if (cls == EV_COMMAND) return EV_COMMAND;
        if (cls != EV_FKEY) continue;
        std::int16_t group = 0, item = 0;
        SES_input_GetLastKey(group, item);
        if (group != kMenuOptions) return EV_FKEY;  // the top reads the key
        SES_msg_SetHighlight(kMenuOptions, item);
        std::int16_t result = 0;
        switch (item) {
        case kOptionSearch: result = INQ_fn23_TextSearch(); break;
        case kOptionFurther:
            result = INQ_fn23_FurtherOptions();
            // These tools end with a menu choice of their own; turning it into 0 returns to the
            // options menu and keeps the top from reading that key.
            if (result == EV_FKEY) result = 0;
            break;
        case kOptionOffset: result = INQ_fn23_OffsetOption(); break;
        case kOptionFence:
            result = INQ_fn23_FenceOption();
            if (result == EV_FKEY) result = 0;
            break;
        default: continue;
        }
        return result;
    }
}

// A command selection is the only way out, with status 1.
void INQ_cmd_F23ListSearch(std::int16_t& status, std::int32_t) {
    std::int16_t st = 0;
    SES_msg_SelectSection(kFn23Section, st);
    std::int16_t branch = 0, event = 0;
    for (;;) {
        if (event == EV_COMMAND) {
            MS_sel_ClearCandidateList();
            ClearAll();
            status = 1;
            return;
        }
        if (event == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            SES_input_GetLastKey(group, item);
            // Keys of other groups leave the branch as it is, so the current level is simply shown
            // again.
            if (group == kMenuTop && (item == 1 || item == 2)) branch = item;
            else if (group == kMenuBack) branch = 0;
        }
        // The event is used up here; otherwise the same key would be read again on the next pass.
        event = 0;
        if (branch == 0) {
            ClearAll();
            SES_msg_ShowOnLine(kMenuTop, 0);
            SES_msg_Show(kMsgChoose);
            // Typed text is not asked for here and is passed over.
            do event = INQ_wait_Class(INQ_wait_Mask({EV_TEXT, EV_FKEY, EV_COMMAND}));
            while (event == EV_TEXT);
            continue;
        }
        SES_msg_ClearLine(3);
        event = branch == 1 ? INQ_fn23_Lists() : INQ_fn23_Options();
    }
}
