// apps/kvdraft/wire.cpp — the services of the lower folders, set to the
// program's routines. One function per folder that has a services header.
#include "apps/kvdraft/wire.h"

// ---- store ---------------------------------------------------------------------

namespace {

void wireStore() {}

}  // namespace

// ---- toolkit and display -------------------------------------------------------

#include "commands/edit/detail.h"
#include "display/busy.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/font.h"
#include "display/services.h"
#include "display/text.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/head.h"
#include "plot/dev.h"
#include "plot/vec.h"
#include "session/cfg.h"
#include "session/dlist.h"
#include "session/help.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "session/loop/menu.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "session/shell.h"
#include "session/text.h"
#include "toolkit/services.h"

// The layouts the two folders name on their side of the seam.
static_assert(kKeyFileFamilyChars == kFontFamilyChars);
static_assert(dspentry::bytes == kDrawingEntryBytes && dspentry::stateOffset == kEntryStateOffset &&
              dspentry::identifierOffset == kEntryIdentifierOffset &&
              dspentry::identifierChars == kEntryIdentifierChars);
static_assert(kDspTypedTextBytes == kTypedTextBytes);

namespace {

void wireToolkitDisplay() {
    ToolkitServices& t = UIT_services();
    t.addHandler = SES_input_AddHandler;
    t.addListener = SES_input_AddListener;
    t.getRawEvent = SES_input_GetRawEvent;
    t.echoTyped = SES_input_EchoTyped;
    t.mouseButtons = SES_input_MouseButtons;
    t.recordEvent = SES_jrnl_Record;
    t.textSession = SES_text_Session;
    t.textSessionActive = SES_text_SessionActive;
    t.showHelp = SES_help_Show;
    t.findFontNumber = SES_cfg_FindNumber;
    t.findFontKey = SES_cfg_FindByKey;
    t.textConfig = []() -> const TextConfig& { return TEXTCFG; };
    t.runMode = [] { return RunMode; };
    t.layoutExtents = SES_shell_GetLayoutExtents;
    t.interfacePen = DSP_colour_InterfacePen;
    t.setColour = DSP_cmap_SetColour;
    t.penOf = DSP_cmap_PenOf;
    t.colourMapLoaded = [] { return COLOURMAPS[0].loaded ? 1 : 0; };
    t.findOrAddColour = [](int r, int g, int b) { return DSP_cmap_FindOrAdd(r, g, b, nullptr, nullptr, nullptr); };
    t.backgroundColour = [] { return COLOURTABLE.background; };
    t.refreshBusy = DSP_busy_Refresh;
    t.isMarkup = DSP_text_IsMarkup;
    t.openKeyFile = DSP_font_OpenKeyFile;
    t.lookupKey = DSP_font_LookupKey;
    t.keyFileFamily = DSP_font_Family;
    t.closeKeyFile = DSP_font_Reset;
    t.removeHandler = SES_input_RemoveHandler;
    t.setOwner = SES_input_SetOwner;
    t.releaseOwner = SES_input_ReleaseOwner;
    t.owner = SES_input_GetOwner;
    t.enableDevices = SES_input_EnableDevices;
    t.endTextEcho = SES_input_EndTextEcho;
    t.startTextEcho = SES_input_StartTextEcho;
    t.setEchoTarget = SES_input_SetEchoTarget;
    t.echoField = [] {
        std::int32_t window = 0, text = 0, value = 0;
        return SES_input_GetEchoTarget(window, text, value) == 0 ? window : 0;
    };
    t.clearEchoBuffer = SES_input_ClearEchoBuffer;
    t.copyEchoBuffer = SES_input_CopyEchoBuffer;
    t.echoChanged = SES_input_EchoChanged;

    DisplayServices& d = DSP_services();
    d.addListener = SES_input_AddListener;
    d.wait = SES_input_Wait;
    d.inputEvent = []() -> InputEvent& { return INPEVT; };
    d.lastKey = SES_input_GetLastKey;
    d.readIntegers = SES_num_ReadIntegers;
    d.typedText = SES_text_GetTyped;
    d.showMessage = SES_msg_Show;
    d.clearLine = SES_msg_ClearLine;
    d.showOnLine = SES_msg_ShowOnLine;
    d.setHighlight = SES_msg_SetHighlight;
    d.refreshPromptList = SES_msg_RefreshPromptList;
    d.enableAction = SES_menu_EnableAction;
    d.listWindowOpen = [] { return DLISTWIN.open; };
    d.runMode = [] { return RunMode; };
    d.getCurrentEntry = DWF_cur_GetEntry;
    d.setCurrentEntry = DWF_cur_SetEntry;
    d.checkListedDrawing = DWF_file_CheckListedDrawing;
    d.entryHasOMark = DWF_file_EntryHasOMark;
    d.loadListedDrawing = DWF_file_LoadListedDrawing;
    d.getHeaderEntry = DWF_head_GetEntry;
    d.readOwner = DWF_head_ReadOwner;
    d.packName = DWF_fmt_PackName;
    d.askDrawing = DWF_cmd_AskDrawing;
    d.getPromptMode = DWF_cmd_GetPromptMode;
    d.setPromptMode = DWF_cmd_SetPromptMode;
    d.currentDetail = [](ElementHandle& container, std::int16_t& number) {
        container = CURDETAIL.container;
        number = CURDETAIL.number;
    };
    d.plotQuery = PLT_dev_Query;
    d.plotSetColours = PLT_dev_SetColours;
    d.plotLineWidthMode = PLT_dev_LineWidthMode;
    d.plotRecord = PLT_trace_Record;
    d.plotDrawCodePen = PLT_vec_DrawCodePen;
    d.plotPollAbort = PLT_vec_PollAbort;
    d.plotPolyline = PLT_vec_Polyline;
    d.plotFillPolygon = PLT_vec_FillPolygon;
    d.plotArc = PLT_vec_Arc;
    d.plotSetLineAttribute = PLT_vec_SetLineAttribute;
    d.plotSetFillPen = PLT_vec_SetFillPen;
    d.plotLinePen = [] { return PLOTOUT.linePen; };
    d.plotLineWidth = [] { return PLOTOUT.lineWidth; };
}

}  // namespace

// ---- session -------------------------------------------------------------------

#include "commands/construct/file.h"
#include "commands/construct/opt.h"
#include "commands/construct/rec.h"
#include "files/path.h"
#include "raster/dump.h"
#include "session/loop/cmd.h"
#include "session/loop/menu.h"
#include "session/services.h"

namespace {

void SessionSetConstructGridSpacing(float spacing) { CONOPTIONS.gridSpacing = spacing; }

void wireSession() {
    SessionServices& s = SES_services();
    s.selectCommand = SES_cmd_Select;
    s.dumpRequest = RAS_dump_Request;
    s.workFilePath = DWF_path_WorkFilePath;
    s.writeChecked = CON_file_WriteChecked;
    s.recordKeyword = CON_rec_Keyword;
    s.resetConstructOptions = CON_opt_ResetWords;
    s.setConstructGridSpacing = SessionSetConstructGridSpacing;
    // The button panels run their buttons' entries as the menu bar does.
    SHELL.runEntry = [](std::int32_t type, std::int32_t code, const char* text, std::int16_t* eventWord) {
        std::int32_t selected = 0;
        std::int16_t local = 0;
        SES_menu_RunEntry(type, code, text, selected, eventWord ? *eventWord : local);
    };
}

}  // namespace

// ---- commands, drawing files, raster, plot, host exchange, display service ------

#include "commands/inquire/list.h"
#include "dispsvc/services.h"
#include "files/services.h"
#include "ofi/ofi.h"
#include "plot/drivers/drivers.h"
#include "plot/services.h"
#include "plot/vec.h"
#include "session/loop/sess.h"

namespace {

void wireUpper() {
    FilesServices& files = DWF_services();
    files.starting = SES_sess_Starting;
    files.saveState = SES_sess_SaveState;
    files.listCommand = INQ_list_Command;
    files.setPlotScaleFactor = PLT_vec_SetScaleFactor;

    PLT_services().installDriver = PLT_drv_InstallByType;

    DispsvcServices& dispsvc = SSR_services();
    dispsvc.drawLine = OFI_ofi_DrawLine;
    dispsvc.drawDashLine = OFI_ofi_DrawDashLine;
    dispsvc.drawCircle = OFI_ofi_DrawCircle;
    dispsvc.drawDashCircle = OFI_ofi_DrawDashCircle;
    dispsvc.setDrawColor = OFI_ofi_SetDrawColor;
    dispsvc.setLineStyle = OFI_ofi_SetLineStyle;
    dispsvc.setNewLineStyle = OFI_ofi_SetNewLineStyle;
    dispsvc.setBoundInfo = OFI_ofi_SetBoundInfo;
}

}  // namespace

void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
