// loop/act.cpp — the action dispatcher of the fixed shell actions.
#include "loop/act.h"

#include "commands/inquire/panel.h"
#include "platform/gwl.h"
#include "plot/form.h"
#include "session/cmd.h"
#include "session/dlg.h"
#include "session/form.h"
#include "session/help.h"
#include "session/dlg_info.h"
#include "loop/cmd.h"
#include "session/shell.h"
#include "session/spnl.h"
#include "session/text.h"
#include "toolkit/area.h"
#include "toolkit/form_units.h"
#include "toolkit/msgarea.h"
#include "toolkit/tpad.h"
#include "toolkit/view.h"

std::int32_t SES_act_Dispatch(std::int32_t code) {
    switch (code) {
    case ACT_LAYOUT: SES_shell_ToggleLayout(); break;
    case ACT_TYPED_TEXT:
        // A session whose panel could not open ends like a shown one.
        if (!TPAD.shown && SES_text_SessionActive()) SES_text_Session(0, nullptr, 0, 0);
        else SES_text_Toggle();
        break;
    // Closing goes through the close message, so that the operator is asked
    // before the session ends.
    case ACT_CLOSE: GW_main_Post(GW_MSG_CLOSE, 0, 0); break;
    case ACT_INQUIRY_PANEL: INQ_panel_Open(); break;
    case ACT_INFORMATION: SES_dlg_OpenInfo(); break;
    case ACT_HELP_CONTEXT: SES_help_Show(kHelpContext); break;
    case ACT_HELP_CONTENTS: SES_help_Show(kHelpContents); break;
    case ACT_HELP_FILE_A: SES_help_Show(kHelpFile2); break;
    case ACT_HELP_FILE_B: SES_help_Show(kHelpFile1); break;
    case ACT_PRINT: SES_dlg_OpenPrint(); break;
    case ACT_PRINT_SETUP: SES_dlg_PrintSetup(SES_dlg_MainWindow()); break;
    case ACT_SHORT_PRINT: SES_dlg_OpenShortPrint(); break;
    case ACT_PASTE: SES_dlg_OpenPaste(); break;
    case ACT_KEY_BAR: UIT_msgarea_Toggle(0, nullptr); break;
    case ACT_ROOT_VIEW: {
        UIT_area_ResetRootView(0, nullptr);
        // And the whole drawing in the view, as the fit-all key does: the
        // key is read next, so that the journal keeps it for a recovery.
        GwEvent fit;
        fit.eventClass = GW_CLASS_KEY;
        fit.name = GW_FIT_KEY;
        GW_event_Unread(fit);
        break;
    }
    case ACT_AUX_WINDOW: UIT_view_ToggleAux(); break;
    // The forms and panels.
    case ACT_SETTINGS_FORM:
        UIT_form_OpenSettings();
        break;
    case ACT_DEFAULTS_FORM: UIT_form_OpenDefaults(); break;
    case ACT_PLOT_FORM: PLT_form_Open(nullptr, 1); break;
    case ACT_COLOUR_PANEL: SES_spnl_Open(); break;
    default: break;
    }
    SES_cmd_RestoreSaved();
    return 0;
}
