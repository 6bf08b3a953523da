// loop/sess.cpp — the session: its start (graphics, interface, work model, the
// start-up drawing or the recovery of one that did not end), its state file and main loop.
#include "loop/sess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "commands/construct/opt.h"
#include "commands/edit/sheet.h"
#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "display/win.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/head.h"
#include "files/path.h"
#include "platform/file.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/uifrm.h"
#include "session/cfg.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "loop/cmd.h"
#include "loop/ext.h"
#include "loop/menu.h"
#include "session/msg.h"
#include "session/sess.h"
#include "session/shell.h"
#include "session/start.h"
#include "session/viewkeys.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/scan.h"
#include "toolkit/area.h"
#include "toolkit/fkey.h"
#include "toolkit/keyarea.h"
#include "toolkit/list.h"
#include "toolkit/msgarea.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/sbar.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

SessionState SESSION;

namespace {

constexpr std::uint16_t kCommandMask = 0x0200;  // class 6 only
constexpr std::int16_t kMsgSessionStarted = 137;
constexpr std::int16_t kCommonBase = 100;

// Waits for the operator's next command selection; false when input ended.
bool waitForCommand() {
    std::int16_t eventWord = 0;
    SES_input_Wait(kCommandMask, eventWord);
    return eventWord != SES_EVENT_ENDED && INPEVT.cls != SES_EVENT_ENDED;
}

bool inputEnded() { return INPEVT.cls == SES_EVENT_ENDED; }

// The graphics of the session: the element display's start (the graphics
// window, the colour table, the markup codes, the line styles and display
// switches) and the interface initialisation around it: the panel styles,
// the free tables of panes, list windows and scroll bars, the menu
// definition file, the message area, the key bar, the prompt area and the
// screen menus with the layout's button panel, screen menu 0's item 0
// shown, the prompt area's echo window, everything drawn and the key bar
// laid out for the defaults' placement.
bool startGraphics() {
    DisplayTarget = 0;
    if (GW_win_SelectByName(GW_ROOT_NAME) != GW_OK) return false;
    std::int16_t status = 0;
    DSP_win_StartGraphics(status);
    if (status != 0) return false;
    // The pointer's buttons, the event kinds and the keypad's serial line,
    // from the layer's settings and the defaults.
    SES_input_InitDevices();
    // The panel styles of the style set the defaults name: panels, lists,
    // pane frames and the message lines take their look from them.
    UIT_desc_ReadStyles(DEFAULTS.panel_style_rc_file);
    // A session started again in one process keeps the areas, windows and
    // screen menus it made; without them the drawing is shown in the root
    // window alone.
    InterfaceObject* area = nullptr;
    if (UIT_obj_Find(OBJ_DRAWING_AREA, area) != 0) {
        UIT_pane_InitTable();
        UIT_list_InitTable();
        UIT_sbar_InitTable();
        UIT_vbar_InitTable();
        SES_menu_LoadTable();
        std::int32_t layout = 0;
        SES_shell_GetLayout(layout);
        // The message area, the function-key area and the prompt area around
        // the drawing area; the drawing area fits between them.
        UIT_msgarea_Create(layout);
        UIT_keyarea_Create(DEFAULTS.fkb_sidebar_placement);
        UIT_area_CreatePrompt(layout);
        if (const std::int32_t e = UIT_smenu_Create(layout); e != 0) {
            kvdtrdv_status_printf("The screen menus cannot be made (%d): the drawing is shown in the main window.\n",
                                  static_cast<int>(e));
            return true;
        }
        UIT_smenu_Switch(0);
        UIT_smenu_SelectItem(0);
        SES_shell_StartLayout();  // the layout's button panel beside the drawing area
        SES_input_CreateEcho();
        UIT_smenu_Redraw(1);
        UIT_obj_Redraw(0);
        UIT_keyarea_Relayout(DEFAULTS.fkb_sidebar_placement);
    }
    return true;
}

bool addWorkModel() {
    std::uint32_t dir = 0, data = 0;
    MS_model_GetCapacityDefaults(dir, data);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, dir, data, 0, row) != 0) return false;
    if (MS_model_Select(row) != 0) return false;
    MS_model_InitFixedElements(0, 1);
    std::fill(std::begin(CONOPTIONS.pointSelect), std::end(CONOPTIONS.pointSelect), std::int16_t{0});
    Status status = 0;
    MS_model_LoadContainerTable(1, status);
    MS_model_ReadUnits();
    return true;
}

// The path of a work file under its name, or its fallback; "" when there is
// no usable work directory.
std::string workPath(const char* name) {
    std::string path;
    std::int16_t length = 0;
    DWF_path_WorkFilePath(name, path, length);
    return length > 0 ? path : std::string();
}

bool stateFileExists() {
    for (const char* name : {kStateName, kStateFallbackName}) {
        const std::string path = workPath(name);
        if (path.empty()) return false;
        std::int16_t handle = 0, status = 0;
        DWF_file_OpenReadWrite(path.c_str(), 0, handle, status);
        if (status == 0) {
            DWF_file_Close(handle, status);
            SESSION.statePath = path;
            return true;
        }
    }
    return false;
}

void removeStateFiles() {
    for (const char* name : {kStateName, kStateFallbackName}) {
        const std::string path = workPath(name);
        if (!path.empty()) ::unlink(path.c_str());
    }
}

// The person is asked before a session that did not end is replayed. Yes,
// Cancel and a question closed without an answer recover it: nothing is
// lost unasked. No starts afresh; the work files of that session are kept beside
// as ".old" files, each replacing an older one.
constexpr const char* kRecoverTitle = "Recover the session";
constexpr const char* kRecoverText =
    "The last drafting session did not end: its work since a drawing was last stored is kept in its journal.\n"
    "Recover that session now?\n(No starts a new session; the journal is kept as kvjrnl.old.)";

bool askRecovery() {
    const int answer = UI_uiapi_MessageBox(GW_MAIN_WINDOW, kRecoverTitle, kRecoverText, UI_BUTTONS_YES_NO_CANCEL);
    const bool recover = answer != UI_BUTTON_NO;
    kvdtrdv_status_printf("The last session did not end; asked whether to recover it: %s.\n", recover ? "yes" : "no");
    return recover;
}

void setAsideWorkFiles() {
    for (const char* name : {kJournalName, kJournalFallbackName, kStateName, kStateFallbackName}) {
        const std::string path = workPath(name);
        if (path.empty() || ::access(path.c_str(), F_OK) != 0) continue;
        const std::string stem = path.substr(0, path.rfind('.'));
        if (std::rename(path.c_str(), (stem + ".old").c_str()) != 0) ::unlink(path.c_str());
    }
}

// The current drawing as the text typed on replay to the start-up drawing
// selection: "[X:]NNNNN,QQQQQQQ".
std::string drawingText() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    auto chr = [](std::uint8_t c) { return c == 0 ? ' ' : static_cast<char>(c); };
    std::string text;
    if (chr(entry[kEntryDriveOffset]) != ' ') {
        text += chr(entry[kEntryDriveOffset]);
        text += ':';
    }
    for (int i = kEntryDirectoryOffset; i < kEntryDirFileOffset; ++i) text += chr(entry[i]);
    text += ',';
    for (int i = kEntryDirFileOffset; i < kEntryIdentifierOffset; ++i) text += chr(entry[i]);
    return text;
}

}  // namespace

std::int16_t SES_sess_Starting() { return SESSION.starting; }

void SES_sess_PackState(std::uint8_t out[kStateBytes]) {
    std::int16_t w[kStateWords];
    std::copy(std::begin(SESSION.words), std::end(SESSION.words), w);
    for (int i = 0; i < 3; ++i) {
        w[STW_LINE_OPTIONS + i] = CONOPTIONS.words[3 + i];
        w[STW_FURTHER + i] = CONOPTIONS.words[6 + i];
    }
    // The colour, palette and sheet-page words and the pages' two values
    // are the appearance command's.
    AppearanceWords a;
    EDT_sheet_SaveWords(a);
    for (int i = 0; i < 4; ++i) w[STW_COLOUR + i] = a.colour[i];
    for (int i = 0; i < 2; ++i) w[STW_COLOUR2 + i] = a.colour[4 + i];
    for (int i = 0; i < 8; ++i) w[STW_PALETTE + i] = a.palette[i];
    for (int i = 0; i < 5; ++i) w[STW_SHEET_PAGES + i] = a.pages[i];
    w[STW_UNWRITTEN] = 0;
    if (w[STW_COUNTERS] <= 0) w[STW_COUNTERS] = 0;
    for (int i = 0; i < kStateWords; ++i) le::put16(out + 2 * i, static_cast<std::uint16_t>(w[i]));
    le::put32(out + 68, static_cast<std::uint32_t>(a.values[0]));
    le::put32(out + 72, static_cast<std::uint32_t>(a.values[1]));
    for (int i = 0; i < 4; ++i) le::putf32(out + 76 + 4 * i, SESSION.view[i]);
}

void SES_sess_UnpackState(const std::uint8_t in[kStateBytes]) {
    for (int i = 0; i < kStateWords; ++i) {
        if (i == STW_UNWRITTEN) continue;
        SESSION.words[i] = le::s16(in + 2 * i);
    }
    for (int i = 0; i < 3; ++i) {
        CONOPTIONS.words[3 + i] = SESSION.words[STW_LINE_OPTIONS + i];
        CONOPTIONS.words[6 + i] = SESSION.words[STW_FURTHER + i];
    }
    SESSION.values[0] = le::s32(in + 68);
    SESSION.values[1] = le::s32(in + 72);
    AppearanceWords a;
    for (int i = 0; i < 4; ++i) a.colour[i] = SESSION.words[STW_COLOUR + i];
    for (int i = 0; i < 2; ++i) a.colour[4 + i] = SESSION.words[STW_COLOUR2 + i];
    for (int i = 0; i < 8; ++i) a.palette[i] = SESSION.words[STW_PALETTE + i];
    for (int i = 0; i < 5; ++i) a.pages[i] = SESSION.words[STW_SHEET_PAGES + i];
    a.values[0] = SESSION.values[0];
    a.values[1] = SESSION.values[1];
    EDT_sheet_RestoreWords(a);
    SESSION.mirrorCounter = SESSION.words[STW_COUNTERS];
    if (SESSION.words[STW_COUNTERS + 1] == 100) SESSION.mirrorHundred = SESSION.words[STW_COUNTERS + 1];
    else SESSION.mirrorOther = SESSION.words[STW_COUNTERS + 1];
    SESSION.mirrorValues[0] = SESSION.values[0];
    SESSION.mirrorValues[1] = SESSION.values[1];
    for (int i = 0; i < 4; ++i) SESSION.view[i] = le::f32(in + 76 + 4 * i);
}

void SES_sess_SaveState() {
    if (SES_sess_Replaying) return;
    std::uint8_t bytes[kStateBytes] = {};
    SES_sess_PackState(bytes);
    SES_jrnl_OpenCopy();

    SESSION.statePath.clear();
    std::string failed;  // the state file that could not be written
    for (const char* name : {kStateName, kStateFallbackName}) {
        const std::string path = workPath(name);
        if (path.empty()) break;
        if (failed.empty()) failed = path;
        // Replaced whole, owner-only: a half-written state file would be read
        // back as settings, and a failed write leaves the old one.
        const int written =
            PF_file_Replace(path, std::string(reinterpret_cast<const char*>(bytes), kStateBytes), PF_REPLACE_OWNER_ONLY);
        if (written == PF_FILE_CANNOT_OPEN) continue;
        if (written != PF_FILE_OK) {
            failed = path;
            break;
        }
        SESSION.statePath = path;
        break;
    }
    if (SESSION.statePath.empty()) {
        // The journal is written all the same: a session that does not end can
        // still be recovered from it, only without its settings.
        const std::string where = failed.empty() ? std::string("(no work directory)") : failed;
        kvdtrdv_status_printf("The session state file %s cannot be written; the journal is kept, so an interrupted "
                              "session can be recovered without its settings.\n",
                              where.c_str());
    }

    Status status = 0;
    SES_jrnl_Create(status);
    const std::string text = drawingText();
    SES_jrnl_RecordText(text.c_str(), static_cast<std::int32_t>(text.size()));
    // A screen of another size than the one a session starts on: the
    // replay lays the window out for it before it takes the picks.
    if (SHELL.width != static_cast<std::int32_t>(GW_DEVICE_WIDTH) || SHELL.height != static_cast<std::int32_t>(GW_DEVICE_HEIGHT))
        SES_view_JournalScreen(SHELL.width, SHELL.height);
}

std::int16_t SES_sess_RestoreState() {
    std::string path = SESSION.statePath;
    if (path.empty() && !stateFileExists()) return 1;
    path = SESSION.statePath;
    std::int16_t handle = 0, status = 0;
    DWF_file_OpenReadWrite(path.c_str(), 0, handle, status);
    if (status != 0) return 1;
    std::uint8_t bytes[kStateBytes] = {};
    std::int32_t count = 0;
    DWF_file_ReadBytes(handle, bytes, kStateBytes, count, status);
    std::int16_t closed = 0;
    DWF_file_Close(handle, closed);
    if (status != 0 || count != kStateBytes) {
        kvdtrdv_status_printf("The session state file %s is incomplete; the settings are not restored.\n",
                              path.c_str());
        return 1;
    }
    SES_sess_UnpackState(bytes);
    return 0;
}

std::int16_t SES_sess_Start(std::int16_t& status) {
    status = 0;
    SESSION.starting = 1;
    struct Done {
        ~Done() { SESSION.starting = 0; }
    } done;

    if (!startGraphics()) {
        kvdtrdv_status_printf("The graphics of the session cannot be started.\n");
        return 1;
    }
    if (!addWorkModel()) {
        kvdtrdv_status_printf("The work model cannot be created.\n");
        return 1;
    }
    SESSION.running = 1;

    SES_jrnl_SetRecording(0);
    SES_sess_Replaying = 0;
    SES_msg_Show(kMsgSessionStarted);
    // The standard keys of command_bar_mask on bar 0, labelled from the key
    // label file (its absence ends the session, after the message files').
    UIT_fkey_Rebuild(1);

    // A journal left behind is a session that did not end, with or without
    // its state file (a crash between the two writes, or a state file that
    // could not be written): it is recovered, without the settings when the
    // state file is missing. A configured work directory keeps the journal of
    // a session that ended too; that session left the mark that it ended, and
    // only its journal is started afresh. A journal without the mark is
    // recovered there as anywhere: it is never overwritten unseen.
    const bool found = SES_jrnl_Exists() != 0;
    const bool ended = found && SES_jrnl_Ended() != 0;
    const bool stateFound = found && stateFileExists();
    std::int16_t code = found && !ended ? DWF_START_INTERRUPTED : DWF_START_PLAIN;
    if (code == DWF_START_INTERRUPTED && !STARTOPT.recoverySuppressed && !STARTOPT.startupDrawing && !askRecovery()) {
        setAsideWorkFiles();
        code = DWF_START_PLAIN;
    }
    if (STARTOPT.startupDrawing) code = DWF_START_NAMED;
    else if (DWF_path_HasEnvironmentDir() && found && ended) code = DWF_START_CONFIGURED;
    SESSION.startCode = code;

    DSP_busy_Create();
    SES_cfg_ReadFile(kCfgFileName);

    std::int16_t selection = 0;
    DWF_cmd_StartupDrawing(selection, code);
    if (selection == 1) return 1;

    std::int32_t mode = 2;
    if (selection == 2) {
        if (stateFound) {
            SES_sess_RestoreState();
        } else {
            kvdtrdv_status_printf("The session that did not end left its journal %s without its state file; "
                                  "it is recovered from the journal, its settings are not restored.\n",
                                  JOURNAL.path.empty() ? workPath(kJournalName).c_str() : JOURNAL.path.c_str());
        }
        Status replay = 0;
        SES_jrnl_OpenReplay(replay);
        if (replay == 0) SES_sess_Replaying = 1;
        STARTOPT.recoverySuppressed = 0;
        DWF_cmd_StartupDrawing(selection, DWF_START_PLAIN);
    } else if (code != DWF_START_NAMED) {
        SES_sess_SaveState();
    } else if (STARTOPT.openMode == 1 && DWF_cmd_GetState()) {
        mode = 8;
    } else if (STARTOPT.openMode == 2 && selection == 3) {
        mode = 3;
    }
    SESSION.mode = static_cast<std::int16_t>(mode);
    // The session holds a drawing (its work drawing at least): the commands
    // can run, and the menu bar offers them.
    if (DWF_cmd_GetState()) SES_cmd_EnableInteractive();

    std::int16_t result = 0;
    DWF_cmd_DrawingFileCommand(result, mode);
    if (result == 0 || result == 2) {
        status = 1;
        return 0;
    }
    if (result == 1) return 1;
    status = result;
    return 0;
}

namespace {

// keepWork: the input ended without the session being ended (the window went
// away, the event script ran out): the journal and the state file stay, as a
// killed session's do, and the next start recovers the work from them.
void endSession(bool keepWork) {
    if (!SESSION.running) return;
    SESSION.running = 0;
    SES_ext_FreeLibraries();
    UIT_obj_Destroy(0);
    SES_jrnl_Close();
    if (!keepWork) {
        // A session that ended leaves no work files, wherever they are kept:
        // a journal found at the next start is then always one of a session
        // that did not end, and is recovered. The mark an older end left
        // goes too.
        SES_jrnl_Remove();
        removeStateFiles();
        SES_jrnl_RemoveEndedMark();
    }
    GW_main_Finish();
}

}  // namespace

void SES_sess_End() { endSession(false); }

void SES_sess_RunMainLoop() {
    SESSION.loopFlag = 0;
    std::int16_t status = 0;
    const std::int16_t r = SES_sess_Start(status);
    if (r != 0) {
        SES_sess_End();
        if (!waitForCommand()) return;
    } else if (status != 1) {
        if (!waitForCommand()) return;
    }
    for (;;) {
        SESSION.cycleFlag = 0;
        MS_cont_CommitOrRollback(1);
        MS_scan_Reset();
        const std::int32_t n = INPEVT.type + kCommonBase;
        if (n > kCommonBase && n <= 0x7FFF) SES_msg_Show(static_cast<std::int16_t>(n));
        if (!SES_sess_Replaying) SES_jrnl_Sync();
        SESSION.stepStatus = 0;
        SES_cmd_Step(SESSION.stepStatus);
        if (inputEnded()) break;
        if (SESSION.stepStatus == 1) {
            SES_sess_End();
            if (!waitForCommand()) return;
        }
    }
    endSession(true);
}

void SES_sess_Reset() {
    SESSION = SessionState{};
    SES_sess_Replaying = 0;
}
