// loop/shell.cpp — the message hook of the main window's shell.
#include "loop/shell.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/status.h"
#include "display/busy.h"
#include "display/draw.h"
#include "platform/clip.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/id.h"
#include "platform/gwl.h"
#include "platform/uifrm.h"
#include "raster/drop.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/model.h"
#include "session/cmd.h"
#include "session/input.h"
#include "loop/act.h"
#include "loop/menu.h"
#include "loop/sess.h"
#include "session/start.h"
#include "session/viewkeys.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// The 15-character field of the current drawing's entry (offset 20) holds
// this text while no drawing is open.
constexpr char kNoDrawing[] = "NO DRAWING     ";
static_assert(sizeof kNoDrawing == 16);
constexpr int kDrawingFieldOffset = 20;
constexpr int kDrawingFieldChars = 15;

bool Ask(const char* text) {
    return UI_uiapi_MessageBox(GW_MAIN_WINDOW, kShellCloseTitle, text, UI_BUTTONS_YES_NO_CANCEL) == UI_BUTTON_YES;
}

bool DrawingOpen() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    const char* field = reinterpret_cast<const char*>(entry + kDrawingFieldOffset);
    // Only the no-drawing text means no drawing: an entry that was never
    // filled is the unnamed work drawing a session starts on.
    return std::memcmp(field, kNoDrawing, kDrawingFieldChars) != 0;
}

// The graphics window under a drop point (device pixels), or -1. The split
// handle lies over the whole drawing area, so only the view windows count.
std::int32_t WindowAtDevice(float x, float y) {
    std::int32_t window = -1;
    float point[2] = {0, 0};
    const std::int32_t id = UIT_obj_FindAtPoint(x, y, window, point);
    return id >= kSmenuFirstId && id <= kSmenuLastId ? id : -1;
}

void OnCreate(std::int32_t window) {
    SHELL.window = window;
    SHELL.title = RunMode == 1 || RunMode == 2 ? std::string(RunModeName, strnlen(RunModeName, kModeNameBytes))
                                               : std::string(kShellTitle);
    if (SHELL.title.empty()) SHELL.title = kShellTitle;
    SHELL.icon = RunMode + 1;
    if (RunMode == 1) SES_menu_BuildEditorBar(window);
    else SES_menu_BuildBar(window);
}

std::int32_t OnSize(std::int32_t wParam, std::intptr_t lParam) {
    if (wParam == GW_SIZE_MINIMIZED) SHELL.minimised = 1;
    else if (wParam == GW_SIZE_RESTORED) SHELL.minimised = 0;
    if (SHELL.minimised) return 0;
    const auto width = static_cast<std::int32_t>(lParam & 0xFFFF);
    const auto height = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
    // The layer takes the size and the session lays the window out for it.
    // The journal keeps the change as a key, so that a replay places what
    // is picked after it on the screen it was picked on.
    if (SES_shell_TakeScreenSize(width, height)) SES_view_JournalScreen(width, height);
    return GW_NOT_HANDLED;
}

// The current drawing's identifier as the operator types it, its fields
// separated by commas without their padding ("USER,A"; "" for the unnamed
// work drawing).
std::string DrawingName() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    char id[kEntryIdentifierChars + 1] = {};
    std::memcpy(id, entry + kEntryIdentifierOffset, kEntryIdentifierChars);
    char fields[64] = {};
    DWF_id_SplitFields(id, fields, sizeof fields);
    std::string name;
    for (const char* c = fields; *c; ++c)
        if (*c != ' ') name += *c;
    while (!name.empty() && name.back() == ',') name.pop_back();
    return name;
}

// Elements committed since the drawing was stored, or made by the command
// that waits and not committed yet.
bool UnstoredWork() {
    if (!DrawingOpen()) return false;
    if (DWF_cur_Changed()) return true;
    const int row = CURMODEL.currentRow;
    bool pending = false;
    if (MS_model_SelectWork() == 0) {
        ElementHandle next;
        MS_cont_NextPendingInContainer({}, next);
        pending = next.number != 0;
    }
    if (row != 0) MS_model_Select(row);
    return pending;
}

void EndSession() {
    SES_sess_End();
    GW_main_Finish();
}

// The closing question. With unstored work it says so: Yes stores the
// drawing and ends (a failed store keeps the session, so nothing is lost
// unasked), No ends without storing, Cancel goes on.
std::int32_t OnClose() {
    if (!UnstoredWork()) {
        if (Ask(RunMode == 2 ? kShellCloseModeText : kShellCloseText)) EndSession();
        return 0;
    }
    const std::string name = DrawingName();
    if (name.empty()) {
        // The unnamed work drawing cannot be stored under a name here.
        if (Ask(kShellCloseUnnamedText)) EndSession();
        return 0;
    }
    char text[256];
    std::snprintf(text, sizeof text, kShellCloseUnstoredFormat, name.c_str());
    const int answer = UI_uiapi_MessageBox(GW_MAIN_WINDOW, kShellCloseTitle, text, UI_BUTTONS_YES_NO_CANCEL);
    if (answer == UI_BUTTON_NO) {
        EndSession();
    } else if (answer == UI_BUTTON_YES) {
        MS_cont_CommitOrRollback(1);  // what the waiting command made is kept
        const std::int16_t status = DWF_cmd_StoreCurrent();
        if (status == 0) {
            EndSession();
        } else {
            std::snprintf(text, sizeof text, kShellStoreFailedFormat, name.c_str(), static_cast<int>(status));
            UI_uiapi_MessageBox(GW_MAIN_WINDOW, kShellCloseTitle, text, UI_BUTTONS_OK);
        }
    }
    return 0;
}

void RunMenuEntry(const MenuEntry& e) {
    std::int32_t selected = 0;
    std::int16_t eventWord = 0;
    SES_menu_RunEntry(e.kind, e.value, e.command.c_str(), selected, eventWord);
    if (!selected) return;
    std::string text = std::string(SES_CMD_CHOICE) + " " + e.command;
    GW_cmd_Send(text);
}

std::int32_t FixedAction(std::int32_t id) {
    switch (id) {
    case SES_ID_PRINT: return ACT_PRINT;
    case SES_ID_EXIT: return ACT_CLOSE;
    case SES_ID_HELP: return ACT_HELP_CONTEXT;
    case SES_ID_SHORT_PRINT: return ACT_SHORT_PRINT;
    case SES_ID_PASTE: return ACT_PASTE;
    case SES_ID_INFORMATION: return ACT_INFORMATION;
    default: return -1;
    }
}

std::int32_t OnCommand(std::int32_t id) {
    if (RunMode == 1) {
        if (id == SES_ID_EXIT) GW_main_Post(GW_MSG_CLOSE, 0, 0);
        else if (id == SES_ID_INFORMATION) SES_act_Dispatch(ACT_INFORMATION);
        return 0;
    }
    DSP_busy_Stop();
    if (SES_input_ModalActive() || !MENUBAR.table) return 0;
    // Entries are copied before they run: an entry may lead to a nested wait
    // whose menu commands run further entries of the same table.
    std::vector<MenuEntry> hits;
    for (const auto& m : MENUBAR.table->menus)
        for (const auto& e : m->entries)
            if (e->commandId == id && e->kind != kEntrySubmenu && e->kind != kEntrySeparator) hits.push_back(*e);
    if (hits.empty()) {
        const std::int32_t code = FixedAction(id);
        if (code < 0) return 0;
        for (const auto& m : MENUBAR.table->menus)
            for (const auto& e : m->entries)
                if (e->kind == MENU_INTERNAL && e->value == code && e->enabled) hits.push_back(*e);
    }
    for (const auto& e : hits) RunMenuEntry(e);
    return 0;
}

void OnMenuPopup() {
    if (!MENUBAR.table) return;
    // Paste is offered while the clipboard holds something it can paste.
    const bool clipboardHasData = PF_clip_IsAvailable(PF_CLIP_TEXT) || PF_clip_IsAvailable(PF_CLIP_BITMAP) ||
                                  PF_clip_IsAvailable(PF_CLIP_DIB) || PF_clip_IsAvailable(PF_CLIP_METAFILE);
    for (auto& p : MENUBAR.popups)
        for (auto& item : p.items) {
            if (item.kind == kEntrySubmenu || item.kind == kEntrySeparator) continue;
            for (const auto& m : MENUBAR.table->menus)
                for (const auto& e : m->entries) {
                    if (e->commandId != item.id) continue;
                    item.enabled = SES_menu_EntryRunnable(*e) ? 1 : 0;
                    if (e->kind == MENU_INTERNAL && e->value == ACT_PASTE && !clipboardHasData) item.enabled = 0;
                }
        }
}

void OnDrop(std::intptr_t lParam) {
    const auto* info = reinterpret_cast<const GwDropInfo*>(lParam);
    if (!info) return;
    const std::string name = info->file.substr(0, kDroppedNameChars);
    if (CMDSTATE.code == CMD_OPEN_DROPPED) {
        // A dropped drawing file (a library file's first drawing) becomes the work drawing.
        if (DWF_file_LoadByPath(name.c_str(), 0, nullptr, 0, kWorkModelNumber, 1) != 0)
            kvdtrdv_status_printf("Dropped file %s cannot be opened as a drawing\n", name.c_str());
        return;
    }
    const bool inWindow = WindowAtDevice(info->x, info->y) >= 0;
    if (DrawingOpen() && inWindow) {
        // The image goes to the model point under the drop position.
        float point[2] = {0, 0};
        std::int32_t window = -1;
        UIT_obj_FindAtPoint(info->x, info->y, window, point);
        ElementHandle h;
        std::int16_t status = 0;
        RAS_drop_PlaceFile(2, point, name.c_str(), h, status);
        if (status == 0) {
            std::int16_t out = 0;
            DSP_draw_Element(5, 0, h, out);
        } else {
            kvdtrdv_status_printf("Dropped file %s cannot be placed as an image: %s\n", name.c_str(),
                                  PLACEMENT.failure.empty() ? "it cannot be read" : PLACEMENT.failure.c_str());
        }
        return;
    }
    if (!inWindow) return;
    float point[2] = {info->x, info->y};
    std::string copy = name;
    SES_shell_TakeDroppedFile(1, point, copy.data());
    GW_cmd_Send(std::string(SES_CMD_DROP) + " " + name);
}

}  // namespace

std::int32_t SES_shell_MessageHook(std::int32_t window, std::uint32_t message, std::int32_t wParam,
                                   std::intptr_t lParam) {
    switch (message) {
    case GW_MSG_CREATE: OnCreate(window); return GW_NOT_HANDLED;
    case GW_MSG_SIZE: return OnSize(wParam, lParam);
    case GW_MSG_CLOSE: return OnClose();
    case GW_MSG_COMMAND: return OnCommand(wParam);
    case GW_MSG_DROP: OnDrop(lParam); return 0;
    case SES_MSG_QUERY_END: return Ask(kShellQueryEndText) ? GW_NOT_HANDLED : 0;
    case SES_MSG_SYSCOMMAND:
        if (wParam == SES_SYS_RESTORE) SHELL.minimised = 0;
        else if (wParam == SES_SYS_MINIMIZE) SHELL.minimised = 1;
        return GW_NOT_HANDLED;
    case SES_MSG_MENU_POPUP: OnMenuPopup(); return 0;
    default: return GW_NOT_HANDLED;
    }
}
