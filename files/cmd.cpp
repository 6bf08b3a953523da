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
#include "toolkit/text.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/id.h"
#include "files/path.h"
#include "files/plot.h"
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
constexpr std::int16_t kDialogCancel = 30, kDialogMenu = 32;  // the open dialog's menus

// One row of the state table: menus and their highlighted rows (-1 leaves
// them as shown), the messages of lines 2 and 3, the input mask.
struct StateRow {
    std::int16_t state;
    std::int16_t menus[4];
    std::int16_t rows[4];
    std::int16_t line2, line3;
    std::uint16_t mask;
};

// The states of the command's state word that the menu's keys, the store
// dialogue and the open dialog move between: the numbers of the state
// table's rows.
namespace dwfstate {
inline constexpr std::int16_t end = -1;          // the machine ends
inline constexpr std::int16_t open = 2;          // type an identifier to open
inline constexpr std::int16_t openOwner = 3;     // type the owner text of a reserved drawing
inline constexpr std::int16_t directory = 4;     // type a drive and directory
inline constexpr std::int16_t newDrawing = 7;    // type the identifier of a new drawing
inline constexpr std::int16_t ready = 8;         // a new drawing started: its placement point shown
inline constexpr std::int16_t endSession = 71;   // a no-data entry ends the session
inline constexpr std::int16_t drive = 111;       // type a drive letter
inline constexpr std::int16_t description = 106; // type the drawing's description
// The store dialogue.
inline constexpr std::int16_t storeIdentifier = 9;   // type the identifier
inline constexpr std::int16_t storeNoDirectory = 10; // the directory is missing: confirm
inline constexpr std::int16_t storeNoDirFile = 11;   // the directory file is missing: confirm
inline constexpr std::int16_t storeExists = 12;      // a drawing with that identifier exists
inline constexpr std::int16_t storeOwner = 20;       // the drawing has an owner: type the owner text
inline constexpr std::int16_t storeFailed = 112;     // a store failure: back to the starting state
// The stores of the display list's drawings.
inline constexpr std::int16_t listedActive = 97;     // the active row, under a typed identifier
inline constexpr std::int16_t listedBase = 98;       // the base drawing, under a typed identifier
inline constexpr std::int16_t listedOwnAsk = 99;     // every drawing under its own identifier: confirm
inline constexpr std::int16_t listedTyped = 100;     // every drawing, each under a typed identifier
inline constexpr std::int16_t listedOwner = 101;     // a listed drawing's owner text
inline constexpr std::int16_t listedExists = 102;    // a listed drawing exists: confirm
inline constexpr std::int16_t listedOwn = 103;       // every drawing under its own identifier, unasked
inline constexpr std::int16_t listedReadOnly = 104;  // a listed drawing is released for reading: skip it
// The open dialog.
inline constexpr std::int16_t dialogOpen = 88;       // type an identifier to open
inline constexpr std::int16_t dialogOwner = 89;      // type the owner text
inline constexpr std::int16_t dialogNew = 90;        // type the identifier of a new drawing
inline constexpr std::int16_t dialogDirectory = 91;  // type a directory, or pick one
inline constexpr std::int16_t dialogLast = 96;       // the dialog's states are 88 to 96
}  // namespace dwfstate

// Messages of section 18 shown on line 2.
constexpr std::int16_t kAskStore = 57, kAskConfirmMake = 58, kAskConfirmOver = 59, kAskAfterFailure = 61,
                       kAskDescription = 63, kAskStoreListed = 60, kAskSkipReadOnly = 62;
// The menu of the display list's stores: the active row, the base drawing,
// every drawing under its own identifier, every drawing under a typed one.
constexpr std::int16_t kListedStoreMenu = 24;
constexpr std::int16_t kAskDirFile = 44, kAskFolder = 45, kAskDriveRow = 46;
constexpr std::int16_t kBrowseMenu = kBrowseKeys, kDriveMenu = kDriveKeys;
constexpr std::uint16_t kBrowseMask = 0x4000 | 0x1000 | 0x0800 | 0x0400;
constexpr std::int16_t kAskOpen = 2, kAskNew = 6, kAskDirectory = 7, kAskOwner = 8, kReady = 11, kAskDrive = 12;

constexpr StateRow kStates[] = {
    {0, {0, -1, -1, -1}, {0, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey},
    {1, {0, -1, -1, -1}, {0, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey},
    {dwfstate::open, {kMenu, -1, -1, -1}, {2, -1, -1, -1}, kAskOpen, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::openOwner, {kMenu, -1, -1, -1}, {2, -1, -1, -1}, kAskOwner, kMsgDrawingLine, kText | kKey | kCommand},
    {dwfstate::directory, {kMenu, -1, -1, -1}, {4, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {6, {kMenu, -1, -1, -1}, {4, -1, -1, -1}, kAskDirectory, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::newDrawing, {kMenu, -1, -1, -1}, {1, -1, -1, -1}, kAskNew, kMsgDrawingLine, kText | kKey | kCommand},
    {dwfstate::ready, {kMenu, -1, -1, -1}, {0, -1, -1, -1}, kReady, kMsgDrawingLine, kNoData | kKey | kCommand | kLocator},
    {dwfstate::endSession, {kMenu, -1, -1, -1}, {9, -1, -1, -1}, kReady, kMsgDrawingLine, kNoData | kKey | kCommand},
    {dwfstate::drive, {kMenu, -1, -1, -1}, {7, -1, -1, -1}, kAskDrive, kMsgDrawingLine, kText | kKey | kCommand},
    // The store dialogue: the identifier, a missing directory or directory
    // file, an existing drawing, the owner text, a failure; the description.
    {dwfstate::storeIdentifier, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskStore, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::storeNoDirectory, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskConfirmMake, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::storeNoDirFile, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskConfirmMake, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::storeExists, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskConfirmOver, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::storeOwner, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskOwner, kMsgDrawingLine, kText | kKey | kCommand},
    {dwfstate::storeFailed, {kMenu, -1, -1, -1}, {3, -1, -1, -1}, kAskAfterFailure, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::description, {kMenu, -1, -1, -1}, {5, -1, -1, -1}, kAskDescription, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    // The display list's stores: a typed identifier for the active row or
    // the base drawing, every drawing under its own identifier, each under
    // a typed one; the owner text, an existing drawing, a read-only one.
    {dwfstate::listedActive, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskStore, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::listedBase, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskStore, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::listedOwnAsk, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskStoreListed, kMsgDrawingLine, kNoData | kKey | kCommand},
    {dwfstate::listedTyped, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskStore, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::listedOwner, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskOwner, kMsgDrawingLine, kText | kKey | kCommand},
    {dwfstate::listedExists, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskConfirmOver, kMsgDrawingLine, kText | kNoData | kKey | kCommand},
    {dwfstate::listedOwn, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskStoreListed, kMsgDrawingLine, kNoData | kKey | kCommand},
    {dwfstate::listedReadOnly, {kMenu, kListedStoreMenu, -1, -1}, {3, 0, -1, -1}, kAskSkipReadOnly, kMsgDrawingLine, kNoData | kKey | kCommand},
    // The directory browser: directory files, drawing directories, drives,
    // and the same two lists of the catalogue back end.
    {18, {kBrowseMenu, kDialogCancel, -1, -1}, {0, 0, -1, -1}, kAskDirFile, kMsgDrawingLine, kBrowseMask},
    {105, {kBrowseMenu, kDialogCancel, -1, -1}, {0, 0, -1, -1}, kAskFolder, kMsgDrawingLine, kBrowseMask},
    {117, {kDriveMenu, kDialogCancel, -1, -1}, {0, 0, -1, -1}, kAskDriveRow, kMsgDrawingLine, kBrowseMask},
    {34, {kBrowseMenu, kDialogCancel, -1, -1}, {0, 0, -1, -1}, kAskDirFile, kMsgDrawingLine, kBrowseMask},
    {35, {kBrowseMenu, kDialogCancel, -1, -1}, {0, 0, -1, -1}, kAskFolder, kMsgDrawingLine, kBrowseMask},
    // The open dialog: open, the owner text, new, the directory.
    {dwfstate::dialogOpen, {kDialogMenu, kDialogCancel, -1, -1}, {2, 0, -1, -1}, kAskOpen, kMsgDrawingLine, kLocator | kText | kNoData | kKey},
    {dwfstate::dialogOwner, {kDialogMenu, kDialogCancel, -1, -1}, {2, 0, -1, -1}, kAskOwner, kMsgDrawingLine, kLocator | kText | kKey},
    {dwfstate::dialogNew, {kDialogMenu, kDialogCancel, -1, -1}, {1, 0, -1, -1}, kAskNew, kMsgDrawingLine, kLocator | kText | kKey},
    {dwfstate::dialogDirectory, {kDialogMenu, kDialogCancel, -1, -1}, {3, 0, -1, -1}, kAskDirectory, kMsgDrawingLine, kLocator | kText | kNoData | kKey},
    {92, {kDialogMenu, kDialogCancel, -1, -1}, {3, 0, -1, -1}, kAskDirectory, kMsgDrawingLine, kLocator | kText | kNoData | kKey},
    {95, {kDialogMenu, kDialogCancel, -1, -1}, {2, 0, -1, -1}, kAskOpen, kMsgDrawingLine, kLocator | kText | kNoData | kKey},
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
    std::int16_t shownSecond = 0;  // the second menu (line 4), 0 none
    std::int16_t status = 0;
};
Machine M;
std::int32_t g_modeWord = 0;
std::int16_t g_promptMode = 0;
char g_owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
std::int16_t g_lastStartCode = -1;
std::int32_t g_lastMode = -1;

using Event = CommandEvent;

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
    const std::int16_t second = r.menus[1] > 0 ? r.menus[1] : 0;
    if (second != M.shownSecond) {
        if (M.shownSecond) SES_msg_Erase(M.shownSecond);
        if (second) SES_msg_ShowOnLine(second, 0);
        M.shownSecond = second;
    }
}

// The menus, then line 2 (when its message changed) and line 3 of the
// current state.
void showPromptsOf(std::int16_t state, const std::uint8_t* entry) {
    const StateRow& r = rowOf(state);
    DWF_cmd_UpdateMenus(r);
    if (r.line2 != M.shownLine2) {
        SES_msg_ClearLine(2);
        if (r.line2) SES_msg_Show(r.line2);
        M.shownLine2 = r.line2;
    }
    if (r.line3) showDrawingLine(entry);
}

void DWF_cmd_ShowPrompts(const std::uint8_t* entry) { showPromptsOf(M.state, entry); }

// The command's own reader of its input, offered last (a listener): typed
// text becomes a text event and a picked menu row (a select whose data holds
// group * 256 + row and the function-key flag word) a function key, for as
// long as no typed-text or prompt handler of the session takes them first.
constexpr std::uint32_t kKeyFlagWord = 0x1000004;
// While the store dialogue asks, a bare Enter answers as no data does:
// the drawing's own identifier, making what is missing, storing over.
bool g_enterIsNoData = false;

std::int32_t commandInput(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind == RAW_TEXT) {
        *eventWord = EV_TEXT;
        return 0;
    }
    if (g_enterIsNoData && raw->kind == RAW_KEY && std::strcmp(raw->key, "enter") == 0) {
        *eventWord = EV_NODATA;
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
}  // namespace

CommandEvent DWF_cmd_WaitInput(std::uint16_t mask) {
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

namespace {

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

// After a drawing was opened, made or stored the journal starts afresh from
// it: a replay then begins with this drawing, not with what came before it.
// The state file and a new journal are written (the new journal replaces
// the old one only once it is made), then a mark and the identifier's field
// text.
void rebaseJournalWith(std::int16_t markA, std::int16_t markB, const std::uint8_t* entry) {
    if (SES_sess_Replaying) return;
    SES_jrnl_Close();
    DWF_services().saveState();
    if (!SES_jrnl_IsRecording()) {
        kvdtrdv_status_printf("The input journal cannot be started afresh from this drawing: the journal before it is kept.\n");
        return;
    }
    SES_jrnl_RecordMark(markA, markB);
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), fields, sizeof fields);
    SES_jrnl_RecordText(fields, static_cast<std::int32_t>(std::strlen(fields)));
}

// The marks of an open and of a new drawing: the state table's words.
void rebaseJournal(bool opened, const std::uint8_t* entry) {
    const StateRow& newRow = rowOf(7);
    rebaseJournalWith(newRow.menus[0], opened ? rowOf(2).rows[0] : newRow.rows[0], entry);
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
        M.state = dwfstate::open;
    } else if (status == 21) {
        M.state = dwfstate::open;
    } else if (status == 18) {
        makeCurrent(entry);
        status = M.state == dwfstate::openOwner ? 23 : 0;
        M.state = dwfstate::openOwner;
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

void endRequest();
void startSection();

// The function keys shared by the states.
void DWF_cmd_ListSelectMenu(const Event& e) {
    if (e.group == kDialogCancel) {
        const bool dialog = M.state >= dwfstate::dialogOpen && M.state <= dwfstate::dialogLast;
        if (dialog) M.status = 3;
        M.state = dialog ? dwfstate::end : dwfstate::open;
        return;
    }
    if (e.group == kDialogMenu) {
        if (e.key == 1) M.state = dwfstate::dialogNew;
        else if (e.key == 2) M.state = dwfstate::dialogOpen;
        else if (e.key == 3) {
            M.state = dwfstate::dialogDirectory;
            M.shownMenu = 0;
            M.shownRow = -1;
            M.shownLine2 = 0;
        }
        return;
    }
    if (e.group == kListedStoreMenu) {
        if (e.key == 1) {
            DWF_cur_SelectListedDrawing(-1);
            M.state = dwfstate::listedActive;
        } else if (e.key >= 2 && e.key <= 4) {
            DWF_cur_SelectListedDrawing(0);
            M.state = static_cast<std::int16_t>(dwfstate::listedActive + e.key - 1);
        } else {
            M.state = dwfstate::open;
        }
        return;
    }
    if (e.group != kMenu) {
        M.state = dwfstate::open;
        return;
    }
    switch (e.key) {
    case 1: M.state = dwfstate::newDrawing; break;
    case 2: M.state = dwfstate::open; break;
    case 3:
        if (RunMode == 2) M.pending = 147;
        else if (DWF_cur_SelectListedDrawing(-1) == 0) M.state = dwfstate::listedActive;  // a display list: its active row
        else M.state = dwfstate::storeIdentifier;
        break;
    case 4: M.state = dwfstate::directory; break;
    case 5: M.state = dwfstate::description; break;
    case 6: {
        // The plot menu runs in its own section; the command's prompts show
        // afresh after it.
        std::uint8_t entry[kDrawingEntryBytes];
        current(entry);
        std::int16_t done = 0;
        const std::int16_t r = DWF_cmd_PlotMenu(1, entry, done);
        startSection();
        DWF_cmd_ClearDisplayRecord();
        if (r == 512) endRequest();
        else M.state = dwfstate::open;
        break;
    }
    case 7: M.state = dwfstate::drive; break;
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
            M.state = dwfstate::endSession;
        }
        break;
    default: M.state = dwfstate::open; break;
    }
}

void endRequest() {
    if (g_modeWord) {
        M.status = 2;
        M.state = dwfstate::end;
    }
}

// States 4 and 6: the drawing directory; a typed locator becomes the
// current entry's drive, directory and directory file.
void DWF_cmd_ChooseDirectory(const Event& e) {
    if (e.cls == EV_COMMAND) endRequest();
    else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
    else if (e.cls == EV_NODATA) {
        // The browser walks a copy of the current entry; whatever it ends
        // with becomes current.
        DSP_busy_Close();
        std::uint8_t copy[kDrawingEntryBytes];
        current(copy);
        setPending(DWF_cat_ListCommand(18, copy));
        makeCurrent(copy);
        DWF_cmd_SetHeaderLocator(DWF_path_LocatorOf(copy));
        DWF_cmd_ClearDisplayRecord();
        M.state = dwfstate::open;
    }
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
    M.state = dwfstate::open;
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
        DWF_cmd_ClearDisplayRecord();  // the list's menus took lines 1 and 4
        if (s != 0) setPending(s);
        else if (loaded) {
            g_modeWord = 1;
            DSP_busy_Close();
            DWF_services().enableInteractive();
            rebaseJournal(true, copy);
            DSP_view_RedrawAll();
            M.pending = kMsgOpened;
        }
    } else if (e.cls == EV_TEXT) {
        if (M.state == dwfstate::openOwner) {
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
        M.state = dwfstate::ready;
    } else {
        setPending(s);
    }
    M.status = s;
}

// The open dialog works on its own entry, a copy of the current one taken
// when the dialog starts and forgotten when it ends.
std::uint8_t g_dialog[kDrawingEntryBytes] = {};

void clearDisplayRecord() {
    M.shownMenu = 0;
    M.shownRow = -1;
    M.shownLine2 = 0;
}

// The dialog's drawing opened: the typed identifier composed on top of the
// dialog entry's (state 88), or the owner text just typed (state 89).
void dialogOpen(const std::string& typed, bool composeFirst) {
    std::uint8_t entry[kDrawingEntryBytes];
    std::memcpy(entry, g_dialog, sizeof entry);
    std::int16_t status = 0;
    if (composeFirst) {
        char id[kIdChars + 1];
        status = compose(entry, typed, id);
        if (status == 0) std::memcpy(entry + kEntryIdentifierOffset, id, kIdChars + 1);
    }
    if (status == 0) status = DWF_file_CheckDrawingOk(entry);
    if (status == 0 || status == 18) status = DWF_file_OpenDrawing(entry, g_owner, kWorkModelNumber, 1, 3);
    if (status == 0) {
        std::memcpy(g_dialog, entry, sizeof entry);
        makeCurrent(entry);
        g_modeWord = 1;
        DSP_busy_Close();
        DSP_view_RedrawAll();
        M.pending = kMsgOpened;
        M.state = dwfstate::end;
    } else if (status == 21) {
        M.state = dwfstate::end;
    } else if (status == 18) {
        std::memcpy(g_dialog, entry, sizeof entry);
        makeCurrent(entry);
        status = M.state == dwfstate::dialogOwner ? 23 : 0;
        M.state = dwfstate::dialogOwner;
    }
    if (status != 0) setPending(status);
    M.status = status;
}

// States 88 to 92 and 95: open a drawing, make a new one or change the
// directory, on the dialog's own entry.
void DWF_cmd_OpenDialog(const Event& e) {
    if (e.cls == EV_FKEY) {
        DWF_cmd_ListSelectMenu(e);
        return;
    }
    if (e.cls == EV_LOCATOR) {
        // A row picked in the directory list names the dialog entry's drive,
        // directory or directory file; any other locator input is no answer.
        // The pick is used once.
        const std::int16_t taken = DWF_cat_TakeDirectoryRow(0, g_dialog);
        DIRLIST.lastPicked = -1;
        if (taken != 0) return;
        DWF_cmd_SetHeaderLocator(DWF_path_LocatorOf(g_dialog));
        makeCurrent(g_dialog);
        M.state = dwfstate::dialogOpen;
        return;
    }
    if (e.cls == EV_NODATA) {
        if (M.state == dwfstate::dialogDirectory) {
            setPending(DWF_cat_ListCommand(18, g_dialog));
            DWF_cmd_SetHeaderLocator(DWF_path_LocatorOf(g_dialog));
            M.state = dwfstate::dialogOpen;
        } else {
            std::int16_t loaded = 0;
            const std::int16_t s = DWF_cat_ManageCommand(93, g_dialog, loaded);
            setPending(s);
            M.state = s == 0 && loaded ? dwfstate::end : dwfstate::dialogOpen;
            if (M.state == dwfstate::end) {
                g_modeWord = 1;
                DSP_busy_Close();
                DSP_view_RedrawAll();
                M.pending = kMsgOpened;
            }
        }
        makeCurrent(g_dialog);
        clearDisplayRecord();
        return;
    }
    if (e.cls != EV_TEXT) return;
    switch (M.state) {
    case dwfstate::dialogOpen:
    case 95: dialogOpen(e.text, true); break;
    case dwfstate::dialogOwner: {
        const std::int16_t s = DWF_fmt_PackName(e.text.c_str(), g_owner);
        if (s != 0) setPending(s);
        else dialogOpen(e.text, false);
        break;
    }
    case dwfstate::dialogNew: {
        // Unlike state 7, an empty text keeps the dialog entry's identifier.
        std::uint8_t entry[kDrawingEntryBytes];
        std::memcpy(entry, g_dialog, sizeof entry);
        char id[kIdChars + 1];
        std::int16_t s = compose(entry, e.text, id);
        if (s == 0) {
            std::memcpy(entry + kEntryIdentifierOffset, id, kIdChars + 1);
            dwent::setWord(entry, kEntryFrameMarkOffset, 0);
            dwent::setWord(entry, kEntryOMarkOffset, 0);
            dwent::setWord(entry, kEntryStateOffset, 1);
            s = DWF_file_NewDrawing(entry, kWorkModelNumber, 1);
        }
        if (s == 0) {
            std::memcpy(g_dialog, entry, sizeof entry);
            makeCurrent(entry);
            g_modeWord = 1;
            DSP_busy_Close();
            M.pending = kMsgStarted;
            M.state = dwfstate::end;
        } else {
            setPending(s);
        }
        M.status = s;
        break;
    }
    default: {  // 91, 92: the directory
        DirectoryLocator where = DWF_path_LocatorOf(g_dialog);
        const std::int16_t s = DWF_cmd_ParseLocator(e.text.c_str(), where);
        if (s != 0) {
            setPending(s);
            break;
        }
        std::memcpy(g_dialog + kEntryDriveOffset, &where, sizeof where);
        DEFAULTS.drawing_drive = where.drive[0];
        makeCurrent(g_dialog);
        M.state = dwfstate::dialogOpen;
        const std::int16_t check = DWF_dir_CheckDirectory(where);
        if (check == 0) DWF_cmd_SetHeaderLocator(where);
        else setPending(check);
        break;
    }
    }
    SES_msg_ClearLine(3);
}

void dispatch(const Event& e) {
    switch (M.state) {
    case dwfstate::open:
    case dwfstate::openOwner: DWF_cmd_OpenByIdentifier(e); break;
    case dwfstate::directory:
    case 6: DWF_cmd_ChooseDirectory(e); break;
    case dwfstate::newDrawing: DWF_cmd_NewByIdentifier(e); break;
    case dwfstate::dialogOpen:
    case dwfstate::dialogOwner:
    case dwfstate::dialogNew:
    case dwfstate::dialogDirectory:
    case 92:
    case 95: DWF_cmd_OpenDialog(e); break;
    case dwfstate::ready:
        if (e.cls == EV_COMMAND) {
            M.status = 2;
            M.state = dwfstate::end;
        } else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_NODATA) {
            DWF_cont_ShowPlacementPoint(0);
            M.state = dwfstate::open;
        }
        break;
    case dwfstate::endSession:
        if (e.cls == EV_COMMAND) {
            M.status = 2;
            M.state = dwfstate::end;
        } else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_NODATA) {
            M.state = dwfstate::end;
            M.status = 1;
        }
        break;
    case dwfstate::drive:
        if (e.cls == EV_COMMAND) endRequest();
        else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_TEXT) {
            if (e.text.size() == 1 && std::isalpha(static_cast<unsigned char>(e.text[0]))) {
                std::uint8_t entry[kDrawingEntryBytes];
                current(entry);
                entry[kEntryDriveOffset] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(e.text[0])));
                DEFAULTS.drawing_drive = static_cast<char>(entry[kEntryDriveOffset]);
                makeCurrent(entry);
                M.state = dwfstate::open;
            } else {
                M.pending = 4;
            }
        }
        break;
    default: break;
    }
}

// --- The store dialogue and the description -------------------------------

constexpr int kDescriptionTextChars = 57;  // the description at the start of its record

bool inStoreDialogue(std::int16_t state) {
    return (state >= dwfstate::storeIdentifier && state <= dwfstate::storeExists) || state == dwfstate::storeOwner ||
           (state >= dwfstate::listedActive && state <= dwfstate::listedReadOnly) || state == dwfstate::storeFailed;
}

bool listedStore(std::int16_t state) { return state >= dwfstate::listedActive && state <= dwfstate::listedReadOnly; }

void typeFields(const std::uint8_t* entry) {
    char fields[64];
    DWF_id_SplitFields(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), fields, sizeof fields);
    UIT_text_Type(static_cast<std::int32_t>(std::strlen(fields)), fields);
}

// The next drawing of the display list made current: false when there is none.
bool nextListed() { return DWF_cur_SelectListedDrawing(-3) == 0; }

// Stores the current drawing under an identifier the operator types,
// asking when the directory or directory file is missing, the drawing
// exists or has an owner; from states 97 to 104 the drawings of the display
// list one after another (the active row, the base drawing, each under its
// own identifier or under a typed one). 0, or 2 when a command selection
// ended it.
std::int16_t DWF_cmd_StoreDrawing() {
    const std::int16_t started = M.state;
    std::int16_t confirm = 0, result = 0;
    std::int16_t saved = 0;  // the listed store's state a question returns to
    bool stored = false;
    std::uint8_t entry[kDrawingEntryBytes];
    if (!inStoreDialogue(M.state)) M.state = dwfstate::storeIdentifier;
    while (inStoreDialogue(M.state)) {
        current(entry);
        DWF_cmd_ShowPrompts(entry);
        const std::int16_t state = M.state;
        if (state != dwfstate::storeOwner && state != dwfstate::listedOwnAsk && state != dwfstate::listedOwner &&
            state != dwfstate::listedOwn && state != dwfstate::storeFailed)
            typeFields(entry);
        Event e;
        if (state == dwfstate::listedOwn) {
            e.cls = EV_NODATA;  // each drawing under its own identifier, unasked
        } else {
            const std::uint16_t mask = rowOf(M.state).mask;
            g_enterIsNoData = (mask & kNoData) != 0;
            e = DWF_cmd_WaitInput(mask);
            g_enterIsNoData = false;
        }
        showPending();
        if (e.cls == SES_EVENT_ENDED) {
            M.state = dwfstate::open;
            break;
        }
        if (e.cls == EV_COMMAND) {
            if (g_modeWord) {
                result = 2;
                M.state = dwfstate::open;
            }
            continue;
        }
        if (e.cls == EV_FKEY) {
            DWF_cmd_ListSelectMenu(e);
            M.shownMenu = 0;
            M.shownRow = -1;
            M.shownLine2 = 0;
            if (M.state == state && (state == dwfstate::listedOwner || state == dwfstate::listedExists) && saved) M.state = saved;
            if (M.state != state) saved = 0;
            continue;
        }
        if (e.cls == EV_TEXT) {
            // A typed identifier after a question asks again: only a no-data
            // entry confirms storing over a drawing.
            if (M.state == dwfstate::storeExists) M.state = dwfstate::storeIdentifier;
            if (M.state == dwfstate::listedExists) M.state = saved;
            if (M.state == dwfstate::storeIdentifier || M.state == dwfstate::listedActive ||
                M.state == dwfstate::listedBase || M.state == dwfstate::listedTyped) {
                char id[kIdChars + 1];
                const std::int16_t s = compose(entry, e.text, id);
                if (s != 0) {
                    setPending(s);
                    M.state = dwfstate::open;
                    break;
                }
                std::memcpy(entry + kEntryIdentifierOffset, id, kIdChars + 1);
                dwent::setWord(entry, kEntryStateOffset, 1);
                std::memset(g_owner, ' ', sizeof g_owner);
                char blank[8];
                std::memset(blank, ' ', sizeof blank);
                DWF_head_OwnerField(0, blank);
                DWF_cur_SetEntry(entry);
            } else if (M.state == dwfstate::storeOwner || M.state == dwfstate::listedOwner) {
                if (M.state == dwfstate::listedOwner) M.state = saved;
                const std::int16_t s = DWF_fmt_PackName(e.text.c_str(), g_owner);
                if (s != 0) {
                    setPending(s);
                    continue;
                }
            }
        } else if (e.cls != EV_NODATA) {
            continue;
        }
        // A no-data entry (and a typed text after its step): the answer.
        if (M.state == dwfstate::storeIdentifier || M.state == dwfstate::listedActive ||
            M.state == dwfstate::listedBase || M.state == dwfstate::listedTyped) {
            confirm = 0;
        } else if (M.state == dwfstate::listedOwnAsk) {
            DWF_cur_SelectListedDrawing(0);
            current(entry);
            M.state = dwfstate::listedOwn;
            confirm = 1;
        } else if (M.state == dwfstate::listedOwn) {
            confirm = 1;
        } else if (M.state == dwfstate::storeNoDirectory || M.state == dwfstate::storeNoDirFile ||
                   M.state == dwfstate::storeExists || M.state == dwfstate::storeOwner ||
                   M.state == dwfstate::listedExists) {
            if (saved) M.state = saved;
            confirm = 1;
        } else if (M.state == dwfstate::listedReadOnly) {
            M.state = saved ? saved : dwfstate::open;
            saved = 0;
            if (!nextListed()) {
                M.state = dwfstate::open;
                continue;
            }
            confirm = 0;
            current(entry);
            continue;
        } else if (M.state == dwfstate::storeFailed) {
            M.state = started == dwfstate::storeFailed ? dwfstate::storeIdentifier : started;
            if (!inStoreDialogue(M.state)) M.state = dwfstate::storeIdentifier;
            M.shownLine2 = 0;
            continue;
        }
        char owner[8];
        std::memcpy(owner, g_owner, sizeof owner);
        const std::int16_t s = DWF_file_OpenStore(confirm, 3, owner, entry);
        const bool listed = listedStore(M.state);
        switch (s) {
        case 0: {
            makeCurrent(entry);
            if (M.state == dwfstate::storeNoDirectory || M.state == dwfstate::storeNoDirFile)
                DWF_cmd_SetHeaderLocator(DWF_path_LocatorOf(entry));
            stored = true;
            M.pending = kMsgStored;
            saved = 0;
            if (!listed) {
                M.state = dwfstate::open;
            } else if (M.state == dwfstate::listedTyped || M.state == dwfstate::listedOwn) {
                if (!nextListed()) M.state = dwfstate::open;
            }
            break;
        }
        case 5:
        case 7:
            if (listed) saved = M.state;
            M.state = s == 5 ? dwfstate::storeNoDirectory : dwfstate::storeNoDirFile;
            break;
        case 13:
            if (listed) {
                saved = M.state;
                M.state = dwfstate::listedExists;
            } else {
                M.state = dwfstate::storeExists;
            }
            break;
        case 18:
            if (M.state == dwfstate::storeOwner) setPending(23);
            if (listed) {
                saved = M.state;
                M.state = dwfstate::listedOwner;
            } else {
                M.state = dwfstate::storeOwner;
            }
            break;
        case 27:
        case 28:
        case 33:
        case 49:
        case 56:
        case 57: M.state = dwfstate::storeFailed; break;
        case 17:
            // A drawing released for reading is never stored over: the
            // current drawing's store ends, a listed one is skipped on Enter.
            if (listed) {
                saved = M.state;
                M.state = dwfstate::listedReadOnly;
            } else {
                M.state = dwfstate::open;
            }
            break;
        default:
            // The stores that go on unasked stop at a failure they have no
            // question for.
            if (M.state == dwfstate::listedOwn) M.state = dwfstate::storeFailed;
            break;
        }
        if (s != 0 && s != 18) setPending(s);
        else if (s == 18 && M.pending == 0) setPending(s);
        M.status = s;
    }
    // The base drawing of a display list is current again.
    DWF_cur_SelectListedDrawing(0);
    // A replay of the new journal starts by opening the stored drawing: what
    // was stored is what the session worked on, and an open asks nothing
    // (a replayed store would meet the drawing it stored and ask).
    if (stored) {
        current(entry);
        rebaseJournal(true, entry);
    }
    return result;
}

// The description state: the description of the current drawing, typed over the one it
// has (57 characters, blank-filled or cut).
void DWF_cmd_EditDescription() {
    M.pending = 0;
    DWF_cur_SelectListedDrawing(0);  // a display list's base drawing
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    while (M.state == dwfstate::description) {
        std::uint8_t entry[kDrawingEntryBytes];
        current(entry);
        DWF_cmd_ShowPrompts(entry);
        char record[kDescriptionRecordBytes];
        DWF_head_GetDescription(record);
        UIT_text_Type(kDescriptionTextChars, record);
        const Event e = DWF_cmd_WaitInput(rowOf(dwfstate::description).mask);
        showPending();
        if (e.cls == SES_EVENT_ENDED || e.cls == EV_NODATA) M.state = dwfstate::open;
        else if (e.cls == EV_COMMAND) M.state = dwfstate::end;
        else if (e.cls == EV_FKEY) DWF_cmd_ListSelectMenu(e);
        else if (e.cls == EV_TEXT) {
            DWF_head_GetDescription(record);
            std::memset(record, ' ', kDescriptionTextChars);
            std::memcpy(record, e.text.data(), std::min<std::size_t>(e.text.size(), kDescriptionTextChars));
            DWF_head_SetDescription(record);
            DWF_cur_SelectListedDrawing(-4);
        }
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

// States that run a sub-command before the prompts: the store dialogue and
// the description.
void DWF_cmd_RunSubCommands() {
    while (M.state == dwfstate::storeIdentifier || M.state == dwfstate::description ||
           (M.state >= dwfstate::listedActive && M.state <= dwfstate::listedTyped)) {
        if (M.state == dwfstate::description) {
            DWF_cmd_EditDescription();
        } else if (DWF_cmd_StoreDrawing() == 2) {
            M.status = 2;
            M.state = dwfstate::end;
        }
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        M.shownMenu = 0;
        M.shownRow = -1;
        M.shownLine2 = 0;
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
        // The browser from the drive's drawing directories: the start ends
        // once it chose a directory file.
        entry[kEntryDirectoryOffset] = ' ';
        entry[kEntryDirFileOffset] = ' ';
        DWF_cat_ListCommand(18, entry);
        const auto set = [](std::uint8_t c) { return c != ' ' && c != '\0'; };
        M.state = set(entry[kEntryDirectoryOffset]) && set(entry[kEntryDirFileOffset]) ? -1 : 0;
        makeCurrent(entry);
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
    // One row a message; the statuses without a name here are those of the
    // catalogue, the lists and the typed identifier.
    using namespace dwfstatus;
    static constexpr Pair kMap[] = {
        {done, 0},
        {dirFileNotWritable, 1}, {loadNoRoom, 1}, {loadFailed, 1},
        {2, 5},
        {38, 9},
        {37, 15},
        {23, 19}, {-135, 19},
        {46, 20},
        {36, 24}, {39, 24},
        {40, 25},
        {24, 26}, {41, 26},
        {42, 27},
        {45, 28}, {47, 28}, {48, 28}, {50, 28}, {52, 28},
        {readFailed, 29}, {43, 29},
        {stateThree, 33}, {-133, 33},
        {reserved, 34}, {51, 34},
        {notInDirectory, 37},
        {noSpace, 38}, {-121, 38},
        {noDirectory, 41},
        {noDirFile, 43},
        {exists, 47},
        {34, 49},
        {30, 50},
        {11, 51}, {displayListLost, 51}, {writeFailed, 51}, {-130, 51},
        {fileNotCreated, 52},
        {notInteractive, 72}, {notReadable, 72},
        {readOnly, 75},
        {29, 77},
        {dirFileNotSearched, 80}, {recordNotUpdated, 80},
        {35, 82},
        {6, 83}, {notCreated, 83},
        {-134, 92},
        {notLoadable, 95},
        {driveNotReady, 100},
        {oMarkWhileRecording, 311},
        {32, 312},
        {lockNotTaken, 317},
        {kStatusLockNotWritable, 53},
        {kStatusListDamaged, 54},
        {kStatusNameTaken, 55},
        {kStatusLibraryFull, 56},
        {kStatusLockIsLink, 64},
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
    M.state = static_cast<std::int16_t>(mode == dwfstate::openOwner || mode == dwfstate::dialogOpen ? mode : dwfstate::open);
    M.status = 0;
    if (M.state == dwfstate::dialogOpen) DWF_cur_GetEntry(g_dialog);
    if (M.state == dwfstate::open) {
        MS_msg_ShowMessagePlus100(23);
        MS_view_RefreshWorkModel();
    }
    bool inputEnded = false;
    while (M.state != dwfstate::end) {
        DWF_cmd_RunSubCommands();
        std::uint8_t entry[kDrawingEntryBytes];
        current(entry);
        DWF_cmd_ShowPrompts(entry);
        showPending();
        const Event e = DWF_cmd_WaitInput(rowOf(M.state).mask);
        if (e.cls == SES_EVENT_ENDED) {
            M.state = dwfstate::end;
            inputEnded = true;
            break;
        }
        dispatch(e);
        showPending();
    }
    // A command that ends with a drawing made leaves the display list's
    // active row current with the base drawing's view state loaded back (an
    // input that ran out, the session closing, changes nothing).
    if (!inputEnded && g_modeWord) {
        DWF_cur_SelectListedDrawing(-1);
        DWF_cur_SelectListedDrawing(-5);
    }
    showPending();
    if (M.shownMenu) SES_msg_Erase(M.shownMenu);
    if (M.shownSecond) SES_msg_Erase(M.shownSecond);
    M.shownSecond = 0;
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

void DWF_cmd_ShowStatePrompts(std::int16_t state, const std::uint8_t entry[kDrawingEntryBytes]) {
    showPromptsOf(state, entry);
}

std::uint16_t DWF_cmd_StateMask(std::int16_t state) { return rowOf(state).mask; }

void DWF_cmd_ClearDisplayRecord() {
    if (M.shownMenu) SES_msg_Erase(M.shownMenu);
    if (M.shownSecond) SES_msg_Erase(M.shownSecond);
    M.shownMenu = 0;
    M.shownSecond = 0;
    M.shownRow = -1;
    M.shownLine2 = 0;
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
    DWF_cmd_ResetPattern();
}


// --- The identifier prompt ---------------------------------------------------

namespace {

// One row of the prompt's table, by mode: menus on lines 1 and 4, the
// messages of lines 2 and 3, the input mask.
struct AskRow {
    std::int16_t menus[2];
    std::int16_t line2, line3;
    std::uint16_t mask;
};
constexpr std::int16_t kAskLine2 = 13;
// Line messages of section 18 (numbers above 100 are the common section's);
// a picked row reports its menu's number as the key group.
constexpr std::int16_t kMenuPage = 41, kMenuHostPage = 42, kMenuCancel = 43, kMenuDirectory = 44,
                       kMenuDescriptions = 47;
constexpr std::uint16_t kAskMask = kLocator | kText | kKey;
constexpr AskRow kAskRows[6] = {
    {{kMenuPage, kMenuDirectory}, kAskLine2, kMsgDrawingLine, kAskMask},
    {{kMenuPage, kMenuDirectory}, kAskLine2, kMsgDrawingLine, kAskMask},
    {{kMenuPage, kMenuDirectory}, kAskLine2, kMsgDrawingLine, kAskMask},
    {{kMenuHostPage, kMenuCancel}, kAskLine2, kMsgDrawingLine, kAskMask},
    {{kMenuHostPage, kMenuCancel}, kAskLine2, kMsgDrawingLine, kAskMask},
    {{kMenuPage, kMenuDirectory}, kAskLine2, kMsgDrawingLine, kAskMask},
};
// The two texts of line 2, by the pattern flag.
constexpr const char* kAskTypeTexts[2] = {"a page  ", "pattern "};
constexpr std::int16_t kAskCancelled = kAskCancelledStatus;

struct AskState {
    std::uint8_t local[kDrawingEntryBytes] = {};
    bool pattern = false;
    std::int16_t pending = 0;
    std::int16_t row = -1;
    std::int16_t mode = 0;
    std::int16_t status = 0;
    std::int16_t shown[2] = {0, 0};
    std::int16_t highlight = -1;
};
AskState A;
// The pattern text of the prompt, kept for the session.
char g_patternText[kPatternTextChars + 1] = {};

void askPending(std::int16_t status) {
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m != 0) A.pending = m;
}

// The pattern text composed into the local entry's identifier: 0 or -132.
std::int16_t composePattern() {
    char pattern[kIdChars + 1];
    const std::int16_t s = DWF_id_ComposePattern(g_patternText, pattern);
    if (s == 0) std::memcpy(A.local + kEntryIdentifierOffset, pattern, kIdChars);
    return s;
}

std::int16_t select(int mode, void* value = nullptr) {
    const std::int16_t s = DWF_cat_SelectDrawing(mode, value, A.local);
    if (s != 0) askPending(s);
    return s;
}

void askShowMenus(const AskRow& r) {
    for (int i = 0; i < 2; ++i) {
        if (r.menus[i] == A.shown[i]) continue;
        if (A.shown[i]) SES_msg_Erase(A.shown[i]);
        SES_msg_ShowOnLine(r.menus[i], 0);
        A.shown[i] = r.menus[i];
    }
}

void askEraseMenus() {
    for (std::int16_t& m : A.shown) {
        if (m) SES_msg_Erase(m);
        m = 0;
    }
}

// Function keys of the prompt, by group and number.
void DWF_cmd_AskKey(const Event& e) {
    switch (e.group) {
    case kMenuPage:
    case kMenuHostPage:
        if (e.key == 1) select(catmode::kNextPage);
        else if (e.key == 2) select(catmode::kPreviousPage);
        else if (e.key == 3) {
            A.pattern = !A.pattern;
            if (composePattern() != 0) A.pending = 4;
            select(catmode::kToggle);
        }
        break;
    case kMenuCancel:
        if (e.key == 1) {
            A.status = kAskCancelled;
            A.row = -1;
        }
        break;
    case kMenuDirectory:
        if (e.key == 1) {
            askPending(DWF_cat_ListCommand(18, A.local));
            select(catmode::kList);  // the directory list
            askEraseMenus();
            A.status = select(A.pattern ? catmode::kListFiltered : catmode::kList);
        } else if (e.key == 2) {
            A.status = kAskCancelled;
            A.row = -1;
        }
        break;
    case kMenuDescriptions:
        if (e.key == 1) {
            g_promptMode = g_promptMode ? 0 : 1;
            SES_msg_SetHighlight(kMenuDescriptions, g_promptMode ? 1 : 0);
            select(catmode::kRedraw);
        } else if (e.key == 2) {
            A.status = kAskCancelled;
            A.row = -1;
        }
        break;
    default:  // the browser's groups and any other
        A.status = 0;
        A.row = -1;
        break;
    }
}

// A picked row of the list: the drawing is chosen.
void DWF_cmd_AskPick(std::uint8_t* entry) {
    A.pending = 0;
    std::uint8_t picked[kDrawingEntryBytes];
    if (DWF_cat_TakePicked(0, 0, picked) != 0) return;
    if (A.mode == 3) std::memcpy(picked + kEntryDriveOffset, A.local + kEntryDriveOffset, kEntryIdentifierOffset - kEntryDriveOffset);
    std::memcpy(A.local, picked, kDrawingEntryBytes);
    std::memcpy(entry, A.local, kDrawingEntryBytes);
    A.status = 0;
    A.row = -1;
}

// Typed text: a pattern while the pattern flag is set, else a page number.
void askTyped(const std::string& text) {
    if (A.pattern) {
        const std::size_t n = std::min<std::size_t>(text.size(), kPatternTextChars);
        std::memset(g_patternText, 0, sizeof g_patternText);
        std::memcpy(g_patternText, text.data(), n);
        if (composePattern() != 0) A.pending = 4;
        A.status = select(catmode::kFilter);
        return;
    }
    char* end = nullptr;
    const long page = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || (end && *end != '\0')) {
        A.pending = 4;
        return;
    }
    std::int16_t value = static_cast<std::int16_t>(std::clamp<long>(page, -1, 32767));
    select(catmode::kToPage, &value);
}

void askEnd(std::int16_t saved) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    askEraseMenus();
    DWF_cat_SelectDrawing(catmode::kClose, nullptr, A.local);
    if (A.mode != 5) g_promptMode = saved;
}

}  // namespace

std::int16_t DWF_cmd_AskDrawing(std::int16_t mode, std::uint8_t entry[kDrawingEntryBytes], const char* hostFile) {
    if (!entry) return 1;
    A = AskState{};
    A.mode = mode;
    const std::int16_t saved = g_promptMode;
    if (g_patternText[0] == '\0') DWF_id_WildFieldsText(g_patternText, sizeof g_patternText);
    std::int16_t s = 0;
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 5: {
        std::memcpy(A.local, entry, kDrawingEntryBytes);
        composePattern();
        s = DWF_dir_CheckDirectory(DWF_path_LocatorOf(A.local));
        if (s != 0 && s != 22) {
            if (mode != 5) g_promptMode = saved;
            return s;
        }
        if (mode != 5) g_promptMode = 1;
        A.status = s = select(catmode::kList);
        A.row = mode;
        break;
    }
    case 3:
        g_promptMode = 0;
        DWF_cur_GetEntry(A.local);
        composePattern();
        s = select(catmode::kHostMembers, const_cast<char*>(hostFile ? hostFile : ""));
        if (s != 0) {
            askEnd(saved);
            return s;
        }
        A.row = mode;
        break;
    case 4:
        g_promptMode = 0;
        std::memcpy(A.local, entry, kDrawingEntryBytes);
        s = select(catmode::kAdopted);
        if (s != 0) {
            askEnd(saved);
            return s;
        }
        A.row = mode;
        break;
    default:
        g_promptMode = 0;
        A.row = -1;
        break;
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    while (A.row != -1) {
        const AskRow& r = kAskRows[std::clamp<int>(A.row, 0, 5)];
        askShowMenus(r);
        SES_msg_ClearLine(3);
        showDrawingLine(A.local);
        if (A.pending) {
            SES_msg_Show(A.pending);
            A.pending = 0;
        }
        if (A.pattern) {
            UIT_text_Type(static_cast<std::int32_t>(std::strlen(g_patternText)), g_patternText);
            SES_msg_SetHighlight(r.menus[0], 3);
        } else {
            SES_msg_SetHighlight(r.menus[0], 0);
        }
        putSlot(0, kAskTypeTexts[A.pattern ? 1 : 0]);
        SES_msg_GetText(r.line2, 1, 3);
        const Event e = DWF_cmd_WaitInput(r.mask);
        if (e.cls == SES_EVENT_ENDED) {
            A.status = kAskCancelled;
            break;
        }
        if (e.cls == EV_FKEY) DWF_cmd_AskKey(e);
        else if (e.cls == EV_TEXT) askTyped(e.text);
        else if (e.cls == EV_LOCATOR) DWF_cmd_AskPick(entry);
        if (A.pending) {
            SES_msg_Show(A.pending);
            A.pending = 0;
        }
    }
    askEnd(saved);
    return A.status;
}

std::int16_t DWF_cmd_AskDrawing(std::int16_t mode, std::uint8_t entry[kDrawingEntryBytes]) {
    return DWF_cmd_AskDrawing(mode, entry, nullptr);
}

void DWF_cmd_ResetPattern() { std::memset(g_patternText, 0, sizeof g_patternText); }
