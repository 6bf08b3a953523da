// files/cmd.cpp — the drawing-file command and the start-up drawing choice.
#include "files/cmd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "defaults/record.h"
#include "defaults/status.h"
#include "display/busy.h"
#include "display/draw.h"
#include "files/cat.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/id.h"
#include "files/path.h"
#include "files/services.h"
#include "files/text.h"
#include "platform/path.h"
#include "session/sess.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/start.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/view.h"
#include "toolkit/key.h"
#include "common/le.h"

namespace {

constexpr std::uint16_t kLocator = 0x4000, kText = 0x1000, kNoData = 0x0800, kKey = 0x0400, kCommand = 0x0200;
constexpr std::int16_t kMenu = 23;  // the command's menu (section 18, line messages)

// One row of the state table: menus and their highlighted rows (-1 leaves
// them as shown), the messages of lines 2 and 3, the input mask.
struct StateRow {
    std::int16_t state;
    std::int16_t menus[4];
    std::int16_t rows[4];
    std::int16_t line2, line3;
    std::uint16_t mask;
};

// Messages of section 18 shown on line 2.
constexpr std::int16_t kAskOpen = 2, kAskNew = 6, kAskDirectory = 7, kAskOwner = 8, kReady = 11, kAskDrive = 12;

constexpr StateRow kStates[] = {
    {0, {0, -1, -1, -1}, {0, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey},
    {1, {0, -1, -1, -1}, {0, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey},
    {2, {kMenu, -1, -1, -1}, {2, -1, -1, -1}, kAskOpen, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {3, {kMenu, -1, -1, -1}, {2, -1, -1, -1}, kAskOwner, kMsgDrawingLine, kText | kKey | kCommand},
    {4, {kMenu, -1, -1, -1}, {4, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {6, {kMenu, -1, -1, -1}, {4, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {7, {kMenu, -1, -1, -1}, {1, -1, -1, -1}, kAskNew, kMsgDrawingLine, kText | kKey | kCommand},
    {8, {kMenu, -1, -1, -1}, {0, -1, -1, -1}, kReady, kMsgDrawingLine, kNoData | kKey | kCommand | kLocator},
    {71, {kMenu, -1, -1, -1}, {9, -1, -1, -1}, kReady, kMsgDrawingLine, kNoData | kKey | kCommand},
    {111, {kMenu, -1, -1, -1}, {7, -1, -1, -1}, kAskDrive, kMsgDrawingLine, kText | kKey | kCommand},
};

const StateRow& rowOf(std::int16_t state) {
    for (const StateRow& r : kStates)
        if (r.state == state) return r;
    return kStates[2];
}

// The machine's words. The command mode word, the prompt-mode word and the
// owner buffer live for the session; the rest for one run.
struct Machine {
    std::int16_t state = -1;
    std::int16_t pending = 0;     // message of the last status, shown at the next cycle
    std::int16_t shownMenu = 0, shownRow = -1, shownLine2 = 0;
    std::int16_t status = 0;
};
Machine M;
std::int32_t g_modeWord = 0;
std::int16_t g_promptMode = 0;
char g_owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
std::int16_t g_lastStartCode = -1;
std::int32_t g_lastMode = -1;

struct Event {
    std::int32_t cls = 0;
    std::string text;
    std::int16_t group = 0, key = 0;
};

void setPending(std::int16_t status) {
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m != 0) M.pending = m;
}

void showPending() {
    if (M.pending != 0) {
        SES_msg_Show(M.pending);
        M.pending = 0;
    }
}

// The entry's locator as the operator types it: "D:DIR,NAME".
std::string locatorText(const std::uint8_t* e) {
    std::string t;
    if (e[kEntryDriveOffset]) {
        t += static_cast<char>(e[kEntryDriveOffset]);
        t += ':';
    }
    t.append(reinterpret_cast<const char*>(e + kEntryDirectoryOffset), dwent::textLength(e, kEntryDirectoryOffset, 4));
    t += ',';
    t.append(reinterpret_cast<const char*>(e + kEntryDirFileOffset), dwent::textLength(e, kEntryDirFileOffset, 6));
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

void putSlot(int slot, const std::string& text) {
    constexpr int kSlotBytes = 21;
    char* p = reinterpret_cast<char*>(MSGCAT.parameters) + slot * kSlotBytes;
    std::memset(p, 0, kSlotBytes);
    std::memcpy(p, text.data(), std::min<std::size_t>(text.size(), 20));
}

// Message 87 on line 3: the entry's locator and its identifier in field form.
void showDrawingLine(const std::uint8_t* entry) {
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), fields, sizeof fields);
    const std::string f(fields);
    putSlot(0, locatorText(entry));
    putSlot(1, f.substr(0, std::min<std::size_t>(f.size(), 20)));
    putSlot(2, f.size() > 20 ? f.substr(20) : std::string());
    SES_msg_GetText(kMsgDrawingLine, 3, 3);
}

// Brings the shown menu and its highlighted row in line with the state's
// row: shown again only when its number changes, highlighted again when its
// row does; a row of -1 leaves the highlight as it is; menu 0 erases it.
void DWF_cmd_UpdateMenus(const StateRow& r) {
    if (r.menus[0] == 0 && M.shownMenu != 0) {
        SES_msg_Erase(M.shownMenu);
        M.shownMenu = 0;
    } else if (r.menus[0] > 0 && (r.menus[0] != M.shownMenu || (r.rows[0] >= 0 && r.rows[0] != M.shownRow))) {
        if (r.menus[0] != M.shownMenu) SES_msg_ShowOnLine(r.menus[0], r.rows[0] > 0 ? r.rows[0] : 0);
        else SES_msg_SetHighlight(r.menus[0], r.rows[0]);
        M.shownMenu = r.menus[0];
        M.shownRow = r.rows[0];
    }
}

// The menus, then line 2 (when its message changed) and line 3 of the
// current state.
void DWF_cmd_ShowPrompts(const std::uint8_t* entry) {
    const StateRow& r = rowOf(M.state);
    DWF_cmd_UpdateMenus(r);
    if (r.line2 != M.shownLine2) {
        SES_msg_ClearLine(2);
        if (r.line2) SES_msg_Show(r.line2);
        M.shownLine2 = r.line2;
    }
    if (r.line3) showDrawingLine(entry);
}

// The command's own reader of its input, offered last (a listener): typed
// text becomes a text event and a picked menu row (a select whose data holds
// group * 256 + row and the function-key flag word) a function key, for as
// long as no typed-text or prompt handler of the session takes them first.
constexpr std::uint32_t kKeyFlagWord = 0x1000004;
std::int32_t commandInput(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind == RAW_TEXT) {
        *eventWord = EV_TEXT;
        return 0;
    }
    // Only a select of a row: a locator event (a move of the mouse) leaves the
    // select data of the last row in the raw record, and picks no row again.
    const bool row = raw->subKind == SUB_PICK || raw->subKind == SUB_KEY;
    if (raw->kind == RAW_DEVICE && row && raw->selectLength >= 12 &&
        le::u32(raw->select + 8) == kKeyFlagWord) {
        const std::uint32_t code = le::u32(raw->select);
        UIT_key_SetLast(static_cast<std::int16_t>(code >> 8), static_cast<std::int16_t>(code & 0xFF));
        *eventWord = EV_FKEY;
        return 0;
    }
    return -1;
}

// Waits for an input of the mask's classes: a typed text without its
// trailing blanks, a function key with its group and number.
Event DWF_cmd_WaitInput(std::uint16_t mask) {
    SES_input_AddListener(commandInput);  // kept once however often it is added
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    Event e;
    e.cls = word == SES_EVENT_ENDED ? SES_EVENT_ENDED : INPEVT.cls;
    if (e.cls == EV_TEXT) {
        const int n = std::clamp<int>(INPEVT.textLength, 0, kEventTextChars);
        e.text.assign(reinterpret_cast<const char*>(INPEVT.text), static_cast<std::size_t>(n));
        const std::size_t nul = e.text.find('\0');
        if (nul != std::string::npos) e.text.resize(nul);
        while (!e.text.empty() && e.text.back() == ' ') e.text.pop_back();
    } else if (e.cls == EV_FKEY) {
        e.group = static_cast<std::int16_t>(INPEVT.model);
        e.key = static_cast<std::int16_t>(INPEVT.type);
    }
    return e;
}

void current(std::uint8_t* e) { DWF_cur_GetEntry(e); }

// After a drawing was stored, opened or made: it is the current one and
// holds nothing that is not stored.
void makeCurrent(const std::uint8_t* e) {
    DWF_cur_SetEntry(e);
    DWF_head_SetFromEntry(e);
    DWF_cur_ClearChanged();
}

// The identifier typed on top of the entry's: 0, or -131.
std::int16_t compose(const std::uint8_t* entry, const std::string& typed, char id[kIdChars + 1]) {
    char text[260] = {};
    std::memcpy(text, typed.data(), std::min<std::size_t>(typed.size(), sizeof text - 1));
    char prev[kIdChars + 1];
    std::memcpy(prev, entry + kEntryIdentifierOffset, kIdChars);
    prev[kIdChars] = '\0';
    const std::int16_t s = DWF_id_Compose(prev, text);
    if (s == 0) std::memcpy(id, text, kIdChars + 1);
    return s;
}

// After a drawing was opened or made the journal starts afresh from it: a
// replay then begins with this drawing, not with what came before it. The
// state file and a new journal are written, then a mark (the state table's
// menu and row words) and the identifier's field text.
void rebaseJournal(bool opened, const std::uint8_t* entry) {
    if (SES_sess_Replaying) return;
    SES_jrnl_Close();
    if (DWF_path_NoEnvironmentDir()) SES_jrnl_Remove();
    DWF_services().saveState();
    const StateRow& newRow = rowOf(7);
    SES_jrnl_RecordMark(newRow.menus[0], opened ? rowOf(2).rows[0] : newRow.rows[0]);
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), fields, sizeof fields);
    SES_jrnl_RecordText(fields, static_cast<std::int32_t>(std::strlen(fields)));
}

void openTyped(const std::string& typed, bool composeFirst) {
    std::uint8_t entry[kDrawingEntryBytes];
    current(entry);
    std::int16_t status = 0;
    if (composeFirst) {
        char id[kIdChars + 1];
        status = compose(entry, typed, id);
        if (status == 0) std::memcpy(entry + kEntryIdentifierOffset, id, kIdChars + 1);
    }
    if (status == 0) status = DWF_file_CheckDrawingOk(entry);
    // A reserved drawing is opened with the owner text: the open compares it.
    if (status == 0 || status == 18) status = DWF_file_OpenDrawing(entry, g_owner, kWorkModelNumber, 1, 3);
    if (status == 0) {
        makeCurrent(entry);
        g_modeWord = 1;
        DSP_busy_Close();
        DWF_services().enableInteractive();
        rebaseJournal(true, entry);
        DSP_view_RedrawAll();
        M.pending = kMsgOpened;
        M.state = 2;
    } else if (status == 21) {
        M.state = 2;
    } else if (status == 18) {
        makeCurrent(entry);
        status = M.state == 3 ? 23 : 0;
        M.state = 3;
        M.pending = 0;
    }
    if (status != 0) setPending(status);
    M.status = status;
    SES_msg_ClearLine(3);
}

std::int16_t storeEntry() {
    std::uint8_t entry[kDrawingEntryBytes];
    current(entry);
    char owner[8];
    std::memcpy(owner, g_owner, 8);
    const std::int16_t status = DWF_file_OpenStore(1, 2, owner, entry);
    if (status == 0) makeCurrent(entry);
    return status;
}

void storeCurrent() {
    const std::int16_t status = storeEntry();
    if (status == 0) M.pending = kMsgStored;
    else setPending(status);
    M.status = status;
}

// The function keys shared by the states.
void DWF_cmd_ListSelectMenu(const Event& e) {
    if (e.group != kMenu) {
        M.state = 2;
        return;
    }
    switch (e.key) {
    case 1: M.state = 7; break;
    case 2: M.state = 2; break;
    case 3:
        if (RunMode == 2) M.pending = 147;
        else M.state = 9;
        break;
    case 4: M.state = 4; break;
    // Description editing and the plot menu are not built: the pick says so
    // instead of doing nothing unseen.
    case 5:
    case 6:
        M.state = 2;
        M.pending = kMsgNotBuilt;
        break;
    case 7: M.state = 111; break;
    case 8:
        if (g_modeWord == 1) {
            std::int16_t result = 0;
            DWF_services().listCommand(result);
            M.state = result == 2 ? -1 : 2;
        }
        break;
    case 9:
        if (InputMode != 0) M.pending = 312;
        else {
            M.status = 1;
            M.state = 71;
        }
        break;
    default: M.state = 2; break;
    }
}

void endRequest() {
    if (g_modeWord) {
        M.status = 2;
        M.state = -1;
    }
}

// States 4 and 6: the drawing directory; a typed locator becomes the
// current entry's drive, directory and directory file.
void DWF_cmd_ChooseDirectory(const Event& e) {
    if (e.cls == EV_COMMAND) endRequest();
    else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
    else if (e.cls == EV_NODATA) M.state = 2;  // the catalogue list shows nothing yet
    if (e.cls != EV_TEXT) return;
    std::uint8_t entry[kDrawingEntryBytes];
    current(entry);
    DirectoryLocator where = DWF_path_LocatorOf(entry);
    const std::int16_t s = DWF_cmd_ParseLocator(e.text.c_str(), where);
    if (s != 0) {
        M.pending = DWF_cmd_MessageForLocator(s);
        return;
    }
    std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
    DEFAULTS.drawing_drive = where.drive[0];
    makeCurrent(entry);
    M.state = 2;
    const std::int16_t check = DWF_dir_CheckDirectory(where);
    if (check == 0) DWF_cmd_SetHeaderLocator(where);
    else setPending(check);
}

// States 2 and 3: a drawing opened by its typed identifier (state 3 takes
// the owner text of a reserved drawing first).
void DWF_cmd_OpenByIdentifier(const Event& e) {
    if (e.cls == EV_COMMAND) endRequest();
    else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
    else if (e.cls == EV_NODATA) {
        std::uint8_t copy[kDrawingEntryBytes];
        current(copy);
        std::int16_t loaded = 0;
        const std::int16_t s = DWF_cat_ManageCommand(14, copy, loaded);
        makeCurrent(copy);
        if (s != 0) setPending(s);
        else if (loaded) {
            g_modeWord = 1;
            DWF_services().enableInteractive();
        }
    } else if (e.cls == EV_TEXT) {
        if (M.state == 3) {
            const std::int16_t s = DWF_fmt_PackName(e.text.c_str(), g_owner);
            if (s != 0) setPending(s);
            else openTyped(e.text, false);
        } else {
            openTyped(e.text, true);
        }
    }
}

// State 7: a new drawing under the identifier typed on top of the current
// one.
void DWF_cmd_NewByIdentifier(const Event& e) {
    if (e.cls == EV_COMMAND) endRequest();
    else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
    if (e.cls != EV_TEXT) return;
    std::uint8_t entry[kDrawingEntryBytes];
    current(entry);
    char id[kIdChars + 1];
    std::int16_t s = e.text.empty() ? -131 : compose(entry, e.text, id);
    if (s == 0) {
        std::memcpy(entry + kEntryIdentifierOffset, id, kIdChars + 1);
        s = DWF_file_NewDrawing(entry, kWorkModelNumber, 1);
    }
    if (s == 0) {
        std::int16_t drawn = 0;
        DSP_draw_Element(0, 1, ElementHandle{}, drawn);  // the whole display erased
        DWF_cont_ShowPlacementPoint(1);
        rebaseJournal(false, entry);
        DSP_busy_Close();
        DWF_services().enableInteractive();
        g_modeWord = 1;
        makeCurrent(entry);
        M.pending = kMsgStarted;
        M.state = 8;
    } else {
        setPending(s);
    }
    M.status = s;
}

void dispatch(const Event& e) {
    switch (M.state) {
    case 2:
    case 3: DWF_cmd_OpenByIdentifier(e); break;
    case 4:
    case 6: DWF_cmd_ChooseDirectory(e); break;
    case 7: DWF_cmd_NewByIdentifier(e); break;
    case 8:
        if (e.cls == EV_COMMAND) {
            M.status = 2;
            M.state = -1;
        } else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_NODATA) {
            DWF_cont_ShowPlacementPoint(0);
            M.state = 2;
        }
        break;
    case 71:
        if (e.cls == EV_COMMAND) {
            M.status = 2;
            M.state = -1;
        } else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_NODATA) {
            M.state = -1;
            M.status = 1;
        }
        break;
    case 111:
        if (e.cls == EV_COMMAND) endRequest();
        else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_TEXT) {
            if (e.text.size() == 1 && std::isalpha(static_cast<unsigned char>(e.text[0]))) {
                std::uint8_t entry[kDrawingEntryBytes];
                current(entry);
                entry[kEntryDriveOffset] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(e.text[0])));
                DEFAULTS.drawing_drive = static_cast<char>(entry[kEntryDriveOffset]);
                makeCurrent(entry);
                M.state = 2;
            } else {
                M.pending = 4;
            }
        }
        break;
    default: break;
    }
}

// States that run a sub-command before the prompts (the store dialogue).
void DWF_cmd_RunSubCommands() {
    while (M.state == 9 || M.state == 13 || M.state == 106 || (M.state >= 97 && M.state <= 100)) {
        if (M.state == 9 || M.state >= 97) storeCurrent();
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        M.shownLine2 = 0;
        M.state = 2;
    }
}

void startSection() {
    std::int16_t st = 0;
    SES_msg_SelectSection(kDrawingFileSection, st);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    M.shownMenu = 0;
    M.shownRow = -1;
    M.shownLine2 = 0;
}

char driveOf(char setting) {
    return setting == '0' || !std::isalpha(static_cast<unsigned char>(setting))
               ? PF_drive_Current()
               : static_cast<char>(std::toupper(static_cast<unsigned char>(setting)));
}

// Start-up state 0: a typed locator for the start entry.
void DWF_cmd_StartupDirectory(const Event& e, std::uint8_t* entry) {
    if (e.cls == EV_FKEY) {
        M.status = e.key == 1 ? 1 : 2;
        M.state = -1;
        return;
    }
    if (e.cls == EV_NODATA) {
        M.state = 0;  // the catalogue list shows nothing yet
        return;
    }
    if (e.cls != EV_TEXT) return;
    DirectoryLocator where = DWF_path_LocatorOf(entry);
    const std::int16_t s = DWF_cmd_ParseLocator(e.text.c_str(), where);
    if (s != 0) {
        SES_msg_Show(DWF_cmd_MessageForLocator(s));
        M.state = 0;
        return;
    }
    std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
    DEFAULTS.drawing_drive = where.drive[0];
    makeCurrent(entry);
    const std::int16_t check = DWF_dir_CheckDirectory(where);
    if (check == 0) DWF_cmd_SetHeaderLocator(where);
    else SES_msg_Show(DWF_cmd_MessageForStatus(check));
    M.state = -1;
}

// Start-up from the options: the library file named, else the directory
// and directory file the options name. 0 with the state -1, else the state 0.
std::int16_t DWF_cmd_StartupFromArguments(std::uint8_t* entry) {
    if (!STARTOPT.libraryPath.empty()) {
        const std::int16_t s = DWF_file_LoadByPath(STARTOPT.libraryPath.c_str(), 0, nullptr, 0, kWorkModelNumber, 1);
        M.state = s == 0 ? -1 : 0;
        return s;
    }
    std::string text;
    if (STARTOPT.driveGiven) {
        text += STARTOPT.drive;
        text += ':';
    }
    text.append(STARTOPT.name, static_cast<std::size_t>(std::clamp<int>(STARTOPT.nameLength, 0, 4)));
    text += ',';
    text.append(STARTOPT.qualifier, static_cast<std::size_t>(std::clamp<int>(STARTOPT.qualifierLength, 0, 6)));
    DirectoryLocator where = DWF_path_LocatorOf(entry);
    std::int16_t s = DWF_cmd_ParseLocator(text.c_str(), where);
    if (s == 0) {
        std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
        DEFAULTS.drawing_drive = where.drive[0];
        makeCurrent(entry);
        s = DWF_dir_CheckDirectory(where);
        if (s == 22) s = 0;
        if (s == 0) DWF_cmd_SetHeaderLocator(where);
    }
    if (s != 0) {
        SES_msg_Show(DWF_cmd_MessageForStatus(s));
        M.state = 0;
        return s;
    }
    M.state = -1;
    return 0;
}

}  // namespace

std::int16_t DWF_cmd_ParseLocator(const char* text, DirectoryLocator& where) {
    if (!text) return -132;
    const std::string t(text, strnlen(text, 14));
    const std::size_t commas = std::count(t.begin(), t.end(), ','), colons = std::count(t.begin(), t.end(), ':');
    if (t.size() < 2 || t.size() > 13 || commas > 1 || colons > 1 || (colons == 1 && t[1] != ':') ||
        (colons == 1 && !std::isalpha(static_cast<unsigned char>(t[0]))))
        return -132;
    DirectoryLocator out = where;
    std::size_t i = 0;
    if (colons == 1) {
        out.drive[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        i = 2;
    } else {
        out.drive[0] = driveOf(DEFAULTS.drawing_drive);
    }
    out.drive[1] = '\0';
    while (i < t.size() && t[i] == ' ') ++i;
    std::string dir;
    while (i < t.size() && t[i] != ',') {
        if (t[i] == ' ') {
            std::size_t j = i;
            while (j < t.size() && t[j] == ' ') ++j;
            if (j < t.size() && t[j] != ',') return 3;
            i = j;
            break;
        }
        dir += static_cast<char>(std::tolower(static_cast<unsigned char>(t[i++])));
    }
    if (dir.size() >= 5) return 3;
    if (dir.empty()) {
        if (out.directory[0] == ' ') return 3;
    } else {
        if (!DWF_text_IsBareName(dir.c_str(), 4)) return 3;
        std::memset(out.directory, 0, sizeof out.directory);
        std::memcpy(out.directory, dir.data(), dir.size());
    }
    if (i < t.size() && t[i] == ',') {
        ++i;
        while (i < t.size() && t[i] == ' ') ++i;
        std::string name = t.substr(i);
        if (name.find(' ') != std::string::npos || name.size() >= 7) return 4;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty()) {
            if (!DWF_text_IsBareName(name.c_str(), 6)) return 4;
            std::memset(out.dirFile, 0, sizeof out.dirFile);
            std::memcpy(out.dirFile, name.data(), name.size());
        }
    }
    for (char& c : out.dirFile) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (out.dirFile[0] == ' ') return 4;
    where = out;
    return 0;
}

std::int16_t DWF_cmd_MessageForLocator(std::int16_t status) {
    switch (status) {
    case 3: return kMsgLocatorDirectory;
    case 4: return kMsgLocatorDirFile;
    default: return kMsgLocatorForm;
    }
}

std::int16_t DWF_cmd_MessageForStatus(std::int16_t status) {
    struct Pair { std::int16_t status, message; };
    static constexpr Pair kMap[] = {
        {0, 0},    {8, 1},    {19, 1},   {20, 1},   {2, 5},    {38, 9},   {37, 15},  {23, 19},  {-135, 19},
        {46, 20},  {36, 24},  {39, 24},  {40, 25},  {24, 26},  {41, 26},  {42, 27},  {45, 28},  {47, 28},
        {48, 28},  {50, 28},  {52, 28},  {12, 29},  {43, 29},  {17, 33},  {-133, 33}, {18, 34}, {51, 34},
        {10, 37},  {56, 38},  {-121, 38}, {5, 41},  {7, 43},   {13, 47},  {34, 49},  {30, 50},  {11, 51},
        {21, 51},  {49, 51},  {-130, 51}, {33, 52}, {57, 72},  {58, 72},  {22, 75},  {29, 77},  {14, 80},
        {15, 80},  {35, 82},  {6, 83},   {27, 83},  {-134, 92}, {60, 95}, {16, 100}, {31, 311}, {32, 312},
        {28, 317},  {61, 53},  {62, 54},  {63, 55},  {64, 56},
    };
    for (const Pair& p : kMap)
        if (p.status == status) return p.message;
    return 4;
}

void DWF_cmd_ShowDrawingStatus(std::int16_t first, std::int16_t second, const std::uint8_t entry[kDrawingEntryBytes]) {
    SES_msg_ClearLine(2);
    if (first) SES_msg_Show(first);
    showDrawingLine(entry);
    if (second && M.state != 113 && M.state != 115) SES_msg_Show(second);
}

void DWF_cmd_SetHeaderLocator(const DirectoryLocator& where) {
    std::uint8_t entry[kDrawingEntryBytes];
    current(entry);
    std::memcpy(entry + kEntryDirectoryOffset, where.directory, sizeof where.directory);
    std::memcpy(entry + kEntryDirFileOffset, where.dirFile, sizeof where.dirFile);
    DWF_head_SetFromEntry(entry);
}

void DWF_cmd_DrawingFileCommand(std::int16_t& status, std::int32_t mode) {
    g_lastMode = mode;
    status = 0;
    // At the session start the start-up has chosen the drawing directory and
    // the session holds its empty work drawing: the command is the session's
    // current command and takes its input from the main loop.
    if (DWF_services().starting() && mode == 2 && g_modeWord) return;
    startSection();
    M.state = static_cast<std::int16_t>(mode == 3 || mode == 88 ? mode : 2);
    M.status = 0;
    if (M.state == 2) {
        MS_msg_ShowMessagePlus100(23);
        MS_view_RefreshWorkModel();
    }
    while (M.state != -1) {
        DWF_cmd_RunSubCommands();
        std::uint8_t entry[kDrawingEntryBytes];
        current(entry);
        DWF_cmd_ShowPrompts(entry);
        showPending();
        const Event e = DWF_cmd_WaitInput(rowOf(M.state).mask);
        if (e.cls == SES_EVENT_ENDED) {
            M.state = -1;
            break;
        }
        dispatch(e);
        showPending();
    }
    showPending();
    if (M.shownMenu) SES_msg_Erase(M.shownMenu);
    SES_msg_ClearLine(2);
    status = M.status;
}

void DWF_cmd_StartupDrawing(std::int16_t& status, std::int16_t startCode) {
    g_lastStartCode = startCode;
    status = 0;
    if (startCode == DWF_START_INTERRUPTED && !STARTOPT.recoverySuppressed) {
        kvdtrdv_status_printf("The last session did not end: it is recovered from its journal.\n");
        status = 2;
        return;
    }
    startSection();
    std::uint8_t entry[kDrawingEntryBytes];
    dwent::clear(entry);
    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(driveOf(DEFAULTS.drawing_drive));
    std::memset(entry + kEntryIdentifierOffset, ' ', kIdChars);
    g_promptMode = DEFAULTS.show_text_on_callpage ? 1 : 0;
    makeCurrent(entry);
    // The session holds its empty work drawing already: it counts as made.
    g_modeWord = 1;
    // A recovered session is asked as the interrupted one was: the journal's
    // first record is the answer it gave here (the drawing directory), and
    // the replay types it in again, so the work that follows goes into the
    // drawings of that directory.
    M.state = startCode == DWF_START_NAMED ? 109 : 0;
    M.status = 0;
    while (M.state != -1) {
        if (M.state == 109) {
            status = DWF_cmd_StartupFromArguments(entry);
            continue;
        }
        DWF_cmd_ShowPrompts(entry);
        const Event e = DWF_cmd_WaitInput(rowOf(M.state).mask);
        if (e.cls == SES_EVENT_ENDED) break;
        DWF_cmd_StartupDirectory(e, entry);
        current(entry);
    }
    if (M.status) status = M.status;
    SES_msg_ClearLine(2);
}

std::int16_t DWF_cmd_StoreCurrent() { return storeEntry(); }

std::int32_t DWF_cmd_GetState() { return g_modeWord; }
void DWF_cmd_SetState(std::int32_t state) { g_modeWord = state; }
std::int16_t DWF_cmd_GetPromptMode() { return g_promptMode; }
void DWF_cmd_SetPromptMode(std::int16_t mode) { g_promptMode = mode; }

std::int16_t DWF_cmd_LastStartCode() { return g_lastStartCode; }
std::int32_t DWF_cmd_LastMode() { return g_lastMode; }

void DWF_cmd_Reset() {
    g_lastStartCode = -1;
    g_lastMode = -1;
    g_modeWord = 0;
    g_promptMode = 0;
    std::memset(g_owner, ' ', sizeof g_owner);
    M = Machine{};
}

std::int16_t DWF_cmd_AskDrawing(std::int16_t, std::uint8_t*) { return 1; }
