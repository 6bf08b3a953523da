// files/catcmd.cpp — the catalogue and transfer command.
#include "files/catcmd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/event.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "files/bk.h"
#include "files/bkw.h"
#include "files/cat.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/fs.h"
#include "files/id.h"
#include "files/path.h"
#include "files/services.h"
#include "files/xset.h"
#include "platform/path.h"
#include "session/msg.h"
#include "session/spnl.h"
#include "session/start.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/view.h"
#include "toolkit/fsel.h"
#include "toolkit/list.h"
#include "toolkit/smenu.h"
#include "toolkit/text.h"

// Runs the catalogue and transfer command as a state machine over one shared record, CATCMD. The
// state picks a table row that gives the menus, message lines and input classes;
// DWF_cat_CommandLoop draws that row, waits for an event and hands it by class to onMenu, onNoData
// or onText. These change the state, call the exchange to store, fetch, write or read a drawing,
// and leave a message number in status for the loop to show. DWF_cat_StoreListed and
// DWF_cat_ReportTransfer run loops of their own inside a handler and report back through the
// state. What is already on the screen is remembered in shown, so code that draws over it has to
// call clearShown afterwards. DWF_cat_CommandEntry does the setup and saves the selection before
// the loop, then restores it.
CatalogueCommand CATCMD;

namespace {

constexpr std::uint16_t kText = 0x1000, kNoData = 0x800, kKey = 0x400, kCommand = 0x200;
constexpr std::uint16_t kAll = kText | kNoData | kKey | kCommand;
// In a row, -1 and 0 differ: menu -1 keeps what its slot shows, menu 0 erases it. A highlight of
// -1 leaves the menu's present highlight alone.
constexpr std::int16_t kLeave = -1;

// Line 2 and line 3 messages of the states.
namespace line {
constexpr std::int16_t kFetch = 2, kStoreNew = 3, kList = 5, kWriteName = 6, kOverwrite = 7, kReadName = 8,
                       kStoreReplace = 9, kCatalogue = 10, kFile = 11, kDrawing = 12, kReport = 13, kKeepFile = 14,
                       kGoOn = 15, kBackEndDetail = 16, kListedOne = 17, kListedEvery = 18, kListedBase = 19;
}  // namespace line

// The keywords typed in any state.
constexpr const char* kOptionOn = "OPTION ON";         // 9
constexpr const char* kOptionOff = "OPTION OFF";       // 10
constexpr const char* kModeOn = "MODE SWITCH ON";      // 14
constexpr const char* kModeOff = "MODE SWITCH OFF";    // 15
constexpr const char* kLevel = "LEVEL QUERY";          // 11

// The fourth highlight is left alone because the toggle menu's highlight follows C.toggle, which
// onMenu sets by hand. updateAvailability finds these rows by their fourth menu, so that slot has
// to stay the toggle's.
constexpr CatalogueStateRow catalogueRow(std::int16_t store, std::int16_t listed, std::int16_t line2) {
    return {{catmenu::kMain, catmenu::kStore, catmenu::kList, catmenu::kChanged}, {1, store, listed, kLeave}, 0,
            line2, line::kCatalogue, kAll};
}
// The two zeros take the catalogue's list and toggle menus off the screen when a file state is
// entered; with kLeave there they would stay up.
constexpr CatalogueStateRow fileRow(std::int16_t chosen, std::int16_t line2, std::int16_t line3) {
    return {{catmenu::kMain, catmenu::kFiles, 0, 0}, {2, chosen, kLeave, kLeave}, 0, line2, line3, kAll};
}
constexpr CatalogueStateRow listedRow(std::int16_t chosen, std::int16_t line2) {
    return {{catmenu::kMain, catmenu::kListed, catmenu::kNext, 0}, {1, chosen, kLeave, kLeave}, 0, line2,
            line::kDrawing, kAll};
}
// The first two menus stay visible under a report, but the mask has no kKey, so function keys are
// not among the inputs asked for: 0x1000, 0x800 and 0x200 make 0x1A00.
constexpr CatalogueStateRow reportRow(std::int16_t line2, std::int16_t line3) {
    return {{kLeave, kLeave, 0, 0}, {kLeave, kLeave, kLeave, kLeave}, 0, line2, line3, kText | kNoData | kCommand};
}

// The 25 rows; states 14-18 store the drawings of a display list; states 8,
// 10, 19 and 24 have no use here and show the catalogue.
constexpr CatalogueStateRow kRows[kCatStates] = {
    catalogueRow(1, kLeave, line::kFetch),              // 0 fetch or list the catalogue
    catalogueRow(2, kLeave, line::kStoreNew),           // 1 store as a new entry
    catalogueRow(kLeave, 2, line::kList),               // 2 list a folder
    fileRow(3, line::kWriteName, line::kDrawing),       // 3 write to the named file
    catalogueRow(3, kLeave, line::kStoreReplace),       // 4 store replacing
    fileRow(1, line::kReadName, line::kDrawing),        // 5 read a file
    fileRow(2, line::kWriteName, line::kDrawing),       // 6 name a file to write
    fileRow(2, line::kOverwrite, 0),                    // 7 the named file exists
    catalogueRow(1, kLeave, line::kFetch),              // 8
    fileRow(1, line::kReadName, line::kDrawing),        // 9 read the named file
    catalogueRow(1, kLeave, line::kFetch),              // 10
    reportRow(line::kReport, 0),                        // 11 a failed catalogue transfer's report
    reportRow(line::kKeepFile, line::kFile),            // 12 keep the transfer file
    reportRow(line::kReport, line::kFile),              // 13 a failed file transfer's report
    listedRow(1, line::kListedOne),                     // 14 the active listed drawing, then on
    listedRow(2, line::kListedOne),                     // 15 the current listed drawing
    listedRow(3, line::kListedEvery),                   // 16 every drawing from the base drawing on
    listedRow(4, line::kListedBase),                    // 17 the base drawing
    listedRow(3, line::kListedEvery),                   // 18 every drawing, unasked
    catalogueRow(1, kLeave, line::kFetch),              // 19
    reportRow(line::kGoOn, 0),                          // 20 a message to confirm
    catalogueRow(kLeave, 1, line::kList),               // 21 list everything
    fileRow(3, line::kOverwrite, line::kDrawing),       // 22 confirm writing over
    fileRow(2, line::kOverwrite, line::kDrawing),       // 23 the named file exists still
    catalogueRow(1, kLeave, line::kFetch),              // 24
};

// The reference is bound once; assigning a whole CatalogueCommand to C, as the reset does,
// replaces the values in CATCMD.
CatalogueCommand& C = CATCMD;

// onMenu uses this to read the same three keys as fetch, store new and store replacing, where a
// file state reads them as read, name and write.
bool isCatalogueState(std::int16_t s) {
    return s == catstate::fetch || s == catstate::storeNew || s == catstate::listFolder ||
           s == catstate::storeReplace || s == catstate::listAll;
}

std::string upper(std::string s) {
    // The cast keeps characters above 127 from reaching toupper as negative values, for which it
    // is undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An entry field that fills its whole width may have no terminator, so the width bounds the search
// for one. Trailing blanks are kept.
std::string text(const std::uint8_t* e, int offset, int width) {
    const char* p = reinterpret_cast<const char*>(e + offset);
    return std::string(p, strnlen(p, static_cast<std::size_t>(width)));
}

// Any failure of stat counts as missing, also a directory on the way that may not be searched; a
// directory of that name counts as existing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
bool readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }
bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// The rows of the catalogue states show the back end's toggle menu only
// while a back end says it is there.
void updateAvailability() {
    C.available = static_cast<std::int16_t>(DWF_bkw_IsAvailable() != 0 ? 1 : 0);
    for (int s = 0; s < kCatStates; ++s) {
        // Each row is copied afresh from the constant table, so a toggle menu taken out while no
        // back end was there returns once one is.
        C.rows[s] = kRows[s];
        if (kRows[s].menus[3] == catmenu::kChanged && !C.available) C.rows[s].menus[3] = 0;
    }
}

void clearShown() {
    // -2 is neither kLeave nor a message number, so the next DWF_cat_ShowState finds each slot
    // changed and draws it. Since it is not above 0 either, no old menu is erased first.
    for (std::int16_t& w : C.shown) w = static_cast<std::int16_t>(-2);
}

// Line 3: the text cut into three fields of 20 characters.
void showLine3(std::int16_t message, const std::string& t) {
    // Each field has 20 characters and a terminator, which the zero fill supplies. A text of 45
    // characters gives fields of 20, 20 and 5; whatever follows the 60th is not shown.
    char fields[3 * 21] = {};
    for (int i = 0; i < 3; ++i) {
        // The size is tested first because substr throws when its start lies past the end: a text
        // of 10 characters has no position 20 or 40.
        const std::string piece = t.size() > static_cast<std::size_t>(20 * i) ? t.substr(20 * static_cast<std::size_t>(i), 20) : "";
        std::memcpy(fields + 21 * i, piece.data(), piece.size());
    }
    SES_msg_ClearLine(3);
    MS_msg_ShowMessageStrings(message, 3, fields);
}

std::string splitId(const std::uint8_t* e) {
    // The identifier takes 20 bytes without room for a terminator, hence the zeroed 21. The blanks
    // at the end of the split text are cut because callers append to it or type it out by its
    // length.
    char id[21] = {};
    std::memcpy(id, e + kEntryIdentifierOffset, 20);
    char out[64] = {};
    DWF_id_SplitFields(id, out, sizeof out);
    std::string s = out;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string locationText(const std::uint8_t* e) {
    return text(e, kEntryDirectoryOffset, 4) + "," + text(e, kEntryDirFileOffset, 6);
}

// There is room for one message: a later call replaces an earlier one that was not shown yet, and
// 0 means none.
void setPending(std::int16_t s) { C.status = s; }

// The result of a store or write: 46 tells of the control file, anything
// else not 0 is reported with the exchange's report.
void takeResult(std::int16_t r) {
    if (r == kXfrControlFailed || r == catmsg::kNoControl) {
        setPending(catmsg::kNoControl);
    } else if (r != 0) {
        // The report loop chooses its screens by C.state, so callers must still be in the state
        // that did the transfer and move on only after this returns. The status is cleared because
        // the report has already told the operator.
        DWF_cat_ReportTransfer(r);
        C.status = 0;
    }
    clearShown();
}

void deleteTemporaries() {
    ::unlink(DWF_cat_WorkPath(kXfrStoreFile).c_str());
    ::unlink(DWF_cat_WorkPath(kXfrFetchFile).c_str());
}

// A status of the drawing-file commands shown with its message of section 18.
void showFilesMessage(std::int16_t status) {
    // The message number belongs to the drawing-file section, so that section is selected just for
    // the showing and the command's own is selected again. A status without a message leaves the
    // section alone.
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m == 0) return;
    std::int16_t section = 0;
    SES_msg_SelectSection(kDrawingFileSection, section);
    SES_msg_Show(m);
    SES_msg_SelectSection(kCatalogueCommand, section);
}

// After a drawing came in: the screen shows it, and the selection the
// command kept names elements of the drawing that was replaced.
void takeIncoming() {
    DWF_cat_RefreshDisplay();
    C.selectionDropped = true;
    clearShown();
}

// The drawing of the entry fetched from the catalogue into the work model;
// the command entry names it afterwards.
void fetchAndReport(const std::uint8_t* entry) {
    ExchangeSettings s;
    DWF_bk_CopySettings(s);
    const std::int16_t r = DWF_cat_FetchDrawings(s, entry, DWF_cat_WorkPath(kXfrFetchFile), C.record);
    // With a warning the drawing has still come in, so the entry and the display follow it as
    // after a success; the warning itself then goes to takeResult and is reported.
    if (r == 0 || r == kXfrExchangeWarning) {
        std::memcpy(C.entry + kEntryIdentifierOffset, entry + kEntryIdentifierOffset, 21);
        takeIncoming();
    }
    if (r == 0) setPending(catmsg::kFetched);
    else takeResult(r);
    C.state = catstate::fetch;
}

// The current drawing stored in the catalogue at the command entry's
// directory and folder under the identifier given.
std::int16_t store(const char* id) {
    std::uint8_t current[kDrawingEntryBytes];
    DWF_cur_GetEntry(current);
    std::uint8_t target[kDrawingEntryBytes];
    // The target starts as the current drawing's entry, so fields not replaced below go along
    // unchanged. Drive, directory and directory file come from the command entry; a null id keeps
    // the current drawing's identifier, not the command entry's.
    std::memcpy(target, current, sizeof target);
    target[kEntryDriveOffset] = C.entry[kEntryDriveOffset];
    std::memcpy(target + kEntryDirectoryOffset, C.entry + kEntryDirectoryOffset, 5);
    std::memcpy(target + kEntryDirFileOffset, C.entry + kEntryDirFileOffset, 7);
    if (id) std::memcpy(target + kEntryIdentifierOffset, id, 20);
    // Both paths are set for each store. DWF_cat_ReadFromFile leaves the operator's own file in
    // record.transfer, and the unlink below would delete that file if the path were not replaced
    // here.
    C.record.transfer = DWF_cat_WorkPath(kXfrStoreFile);
    C.record.report = DWF_cat_WorkPath(kXfrReport);
    ExchangeSettings s;
    DWF_bk_CopySettings(s);
    const std::int16_t r = DWF_cat_StoreDrawing(s, target, C.record);
    ::unlink(C.record.transfer.c_str());
    return r;
}

void storeAndReport(const char* id) {
    const std::int16_t r = store(id);
    if (r == 0) setPending(catmsg::kStored);
    else takeResult(r);
    C.state = catstate::fetch;
}

// The current drawing written to the file name: 54 written.
std::int16_t writeFile() {
    std::uint8_t current[kDrawingEntryBytes];
    DWF_cur_GetEntry(current);
    return DWF_cat_WriteDrawingToFile(C.fileName, current, C.record);
}

void writeAndReport(bool over) {
    // Success is kWritten here, not 0; other results go to takeResult. The flag chooses between
    // two success messages and has no effect on the writing.
    const std::int16_t r = writeFile();
    if (r == catmsg::kWritten) setPending(over ? catmsg::kWrittenOver : catmsg::kWritten);
    else takeResult(r);
    C.state = catstate::readFile;
}

// Returns true with the message already set, and the caller then leaves the state as it was.
// Reading a file from a file state is let through without this test.
bool runModeRefuses() {
    if (RunMode != 2) return false;
    setPending(catmsg::kNotInMode);
    return true;
}

void onMenu(std::int16_t m, std::int16_t r) {
    // The state before the key decides what the key means; the checks at the end look at the state
    // after it. They run for each menu, so a key that leaves the state unchanged still has the
    // remembered file name checked.
    const std::int16_t s = C.state;
    if (m == catmenu::kStore || m == catmenu::kFiles) {
        if (isCatalogueState(s)) {
            if (!runModeRefuses()) {
                if (r == 1) {
                    C.state = catstate::fetch;
                } else if (r == 2) {
                    C.state = catstate::storeNew;
                    C.record.storeVariant = 1;
                } else {
                    C.state = catstate::storeReplace;
                    C.record.storeVariant = 0;
                }
                // Over a display list each listed drawing is stored.
                if (C.listMode && (C.state == catstate::storeNew || C.state == catstate::storeReplace)) {
                    DWF_cat_StoreListed();
                    // The nested loop may have ended the whole command; that state has to survive
                    // for DWF_cat_CommandLoop to stop as well. Any other outcome returns to
                    // fetching.
                    if (C.state != catstate::end) C.state = catstate::fetch;
                    deleteTemporaries();
                    return;
                }
            }
        } else if (s == catstate::writeNamed || s == catstate::readFile || s == catstate::nameFile ||
                   s == catstate::fileExists || s == catstate::readNamed || s == 10 || s == catstate::confirmOverwrite) {
            if (r == 1) C.state = catstate::readFile;
            else if (!runModeRefuses()) C.state = r == 2 ? catstate::nameFile : catstate::writeNamed;
        } else if (!runModeRefuses()) {
            C.state = r == 1 ? catstate::fetch : catstate::storeNew;
        }
    } else if (m == catmenu::kMain) {
        if (r == 1) {
            // Switching between catalogue and file keeps the direction: storing as new leads to
            // naming a file to write, and naming a file leads back to storing as new. From other
            // states the switch goes to fetching or reading.
            C.state = s == catstate::nameFile || s == catstate::fileExists ? catstate::storeNew : catstate::fetch;
        } else if (r == 2) {
            C.state = s == catstate::storeNew ? catstate::nameFile : catstate::readFile;
        } else if (r == 3) {
            if (DWF_xset_OpenForm(C.entry) != 0) setPending(catmsg::kNoForm);
        }
        if (r == 2 || r == 3) {
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            clearShown();
        }
    } else if (m == catmenu::kList) {
        C.state = r == 1 ? catstate::listAll : catstate::listFolder;
    } else if (m == catmenu::kChanged) {
        C.toggle = static_cast<std::int16_t>(C.toggle ? 0 : 1);
        // Showing the menu again and setting its highlight are done here because the state rows
        // leave this highlight alone. The back end is told the same value: a first press turns 0
        // into 1, a second back into 0.
        SES_msg_ShowOnLine(catmenu::kChanged, 0);
        SES_msg_SetHighlight(catmenu::kChanged, C.toggle);
        DWF_bkw_MarkChanged(C.toggle);
    }
    if (C.state == catstate::readFile && !C.fileName.empty()) {
        // A remembered name is checked on entering the reading state, before anything is read. If
        // the file is there and readable, a message already pending is kept.
        setPending(!exists(C.fileName) ? catmsg::kNoFile : !readable(C.fileName) ? catmsg::kUnreadable : C.status);
    } else if (C.state == catstate::nameFile && !C.fileName.empty() && exists(C.fileName)) {
        if (!writable(C.fileName)) setPending(catmsg::kUnwritable);
        else C.state = catstate::fileExists;
    }
    // Testing the state anew, not as an else of the checks above, covers the write key itself:
    // with a name and no such file the drawing is written at once, with an existing file a
    // confirmation comes first.
    if (C.state == catstate::writeNamed && !C.fileName.empty()) {
        if (exists(C.fileName)) C.state = catstate::confirmOverwrite;
        else writeAndReport(false);
    }
}

void onNoData() {
    switch (C.state) {
    case catstate::fetch: {
        // The catalogue's drawings listed; the one taken is fetched.
        std::uint8_t chosen[kDrawingEntryBytes];
        // The command works on a copy of the entry, so a listing that is left without taking a
        // drawing does not alter C.entry.
        std::memcpy(chosen, C.entry, sizeof chosen);
        // changed has to start at 0, since DWF_cat_ManageCommand sets it to 1 when a drawing is
        // taken and does not touch it otherwise.
        std::int16_t changed = 0, section = 0;
        SES_msg_SelectSection(kDrawingFileSection, section);
        const std::int16_t r = DWF_cat_ManageCommand(33, chosen, changed);
        SES_msg_SelectSection(kCatalogueCommand, section);
        clearShown();
        if (r != 0) showFilesMessage(r);
        else if (changed) fetchAndReport(chosen);
        break;
    }
    case catstate::readNamed: DWF_cat_ReadFromFile(); break;
    case catstate::storeNew:
    case catstate::storeReplace: storeAndReport(nullptr); break;
    case catstate::listFolder:
    case catstate::listAll: {
        std::int16_t section = 0;
        SES_msg_SelectSection(kDrawingFileSection, section);
        // 35 starts the browser at the back end's directories, 34 at its directory files. C.entry
        // is passed itself, not a copy, so the place the operator walks to becomes the place of
        // later fetches and stores.
        const std::int16_t r = DWF_cat_ListCommand(C.state == catstate::listAll ? 35 : 34, C.entry);
        SES_msg_SelectSection(kCatalogueCommand, section);
        clearShown();
        if (r != 0) setPending(catmsg::kBackEndError);
        C.state = catstate::fetch;
        break;
    }
    case catstate::writeNamed:
    case catstate::confirmOverwrite:
        // The file is written over only after the exchange has put the new
        // one in place: a failed write keeps it.
        if (C.fileName.empty()) {
            setPending(catmsg::kBadName);
            C.state = catstate::nameFile;
        } else {
            writeAndReport(true);
        }
        break;
    case catstate::readFile: {
        // A file chosen from the list becomes the file name and is read.
        std::string chosen;
        // Without a choice, or when the chosen file does not exist, the old file name and the
        // state stay.
        if (DWF_cat_ChooseFile(C.workingDirectory, chosen) == 0 && exists(chosen)) {
            C.fileName = DWF_cat_AbsolutePath(chosen, C.workingDirectory);
            DWF_cat_ReadFromFile();
        }
        break;
    }
    case catstate::fileExists:
        // The file is looked for again because it may have gone since the name was given; then the
        // drawing is written directly. If it is still there, a confirm does not write: the first
        // goes to fileStillExists and the next to naming another file.
        if (exists(C.fileName)) {
            C.state = catstate::fileStillExists;
            setPending(catmsg::kConfirmOverwrite);
        } else {
            writeAndReport(false);
        }
        break;
    case catstate::fileStillExists: C.state = catstate::nameFile; break;
    default: break;
    }
}

bool keyword(const std::string& t) {
    // The whole text has to match, in upper or lower case; a blank more makes it an ordinary name.
    // The result is true even when the back end refuses, because the text was a keyword and must
    // not be taken as an identifier.
    const std::string u = upper(t);
    ExchangeSettings s;
    DWF_bk_CopySettings(s);
    if (u == kOptionOn || u == kOptionOff) {
        setPending(DWF_bk_SwitchOption(s, u == kOptionOn ? 1 : 0) == 0 ? catmsg::kOptionSet : catmsg::kBackEndError);
    } else if (u == kModeOn || u == kModeOff) {
        DWF_bkw_SetMode(u == kModeOn ? 1 : 0);
        setPending(catmsg::kOptionSet);
    } else if (u == kLevel) {
        // The query fills a local copy of the settings, and just the one word is taken over, on
        // success; a failure leaves the shared settings as they were.
        if (DWF_bk_GetLevel(s, nullptr) == 0) EXCHSET.reserved_word = s.reserved_word;
        else setPending(catmsg::kBackEndError);
    } else {
        return false;
    }
    return true;
}

// A typed file name: leading blank clears it; trailing blanks are cut (a
// name may hold blanks); 1 to 259 characters, made absolute.
bool takeFileName(std::string t) {
    if (!t.empty() && t[0] == ' ') {
        C.fileName.clear();
        C.state = catstate::nameFile;
        return false;
    }
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    // The length is tested after the cut, so a text of tabs alone ends up empty and is refused
    // like one that is too long. The old name is forgotten in both cases.
    if (t.empty() || t.size() > kCatFileNameMax) {
        C.fileName.clear();
        setPending(catmsg::kBadName);
        // In readFile the next text is again taken as a file to read; the other states go to
        // naming a file to write.
        if (C.state != catstate::readFile) C.state = catstate::nameFile;
        return false;
    }
    C.fileName = DWF_cat_AbsolutePath(t, C.workingDirectory);
    return true;
}

void onText(const std::string& t) {
    // While the exchange settings form is open, typing is the form's: its
    // items and its keyword.
    if (XSETFORM.formId >= 0) {
        RawEvent raw;
        raw.kind = RAW_TEXT;
        // Text longer than the raw event can hold is cut to kRawTextBytes, and its length is
        // passed with it. Returning afterwards keeps the form's input from also being tried as a
        // keyword, identifier or file name.
        const std::size_t n = std::min(t.size(), static_cast<std::size_t>(kRawTextBytes));
        std::memcpy(raw.text, t.data(), n);
        raw.textLength = static_cast<std::int32_t>(n);
        std::int16_t word = 0;
        DWF_xset_OnEvent(&raw, &word);
        return;
    }
    if (keyword(t)) return;
    const std::int16_t s = C.state;
    if (s == catstate::fetch || s == catstate::storeNew || s == catstate::storeReplace) {
        char prev[21] = {};
        std::memcpy(prev, C.entry + kEntryIdentifierOffset, 20);
        // The text is cut to 259 characters so that the zero fill still ends it. The composing
        // works in this buffer, so when it fails C.entry keeps its former identifier.
        char id[260] = {};
        std::memcpy(id, t.data(), std::min<std::size_t>(t.size(), sizeof id - 1));
        if (DWF_id_Compose(prev, id) != 0) {
            setPending(catmsg::kNoIdentifier);
            return;
        }
        std::memcpy(C.entry + kEntryIdentifierOffset, id, 20);
        C.entry[kEntryIdentifierOffset + 20] = 0;
        if (s == catstate::fetch) {
            // fetchAndReport copies the identifier from its argument into C.entry. Passing C.entry
            // itself would make memcpy copy a field onto itself, which is undefined, so a separate
            // copy is handed over.
            std::uint8_t wanted[kDrawingEntryBytes];
            std::memcpy(wanted, C.entry, sizeof wanted);
            fetchAndReport(wanted);
            return;
        }
        const std::int16_t r = store(id);
        if (r == 0) setPending(catmsg::kStored);
        else takeResult(r);
        // The state changes after takeResult, not before: a failed store is reported by the state
        // it happened in.
        C.state = catstate::fetch;
    } else if (s == catstate::listFolder || s == catstate::listAll) {
        DirectoryLocator where;
        const std::int16_t r = DWF_cmd_ParseLocator(t.c_str(), where);
        if (r != 0) {
            std::int16_t section = 0;
            SES_msg_SelectSection(kDrawingFileSection, section);
            SES_msg_Show(DWF_cmd_MessageForLocator(r));
            SES_msg_SelectSection(kCatalogueCommand, section);
            return;
        }
        // A drive that was not typed keeps the old one, while directory and directory file are
        // taken over as parsed. A text that cannot be parsed has returned above with the state
        // unchanged, so it can be typed again.
        if (where.drive[0]) C.entry[kEntryDriveOffset] = static_cast<std::uint8_t>(where.drive[0]);
        std::memcpy(C.entry + kEntryDirectoryOffset, where.directory, sizeof where.directory);
        std::memcpy(C.entry + kEntryDirFileOffset, where.dirFile, sizeof where.dirFile);
        C.state = catstate::fetch;
    } else if (s == catstate::writeNamed || s == catstate::nameFile || s == catstate::fileExists ||
               s == catstate::confirmOverwrite || s == catstate::fileStillExists) {
        if (!takeFileName(t)) return;
        if (!exists(C.fileName)) {
            writeAndReport(false);
        } else if (!writable(C.fileName)) {
            setPending(catmsg::kUnwritable);
        } else {
            // The state tells what a confirm will do next: in confirmOverwrite it writes over the
            // file, in fileExists it first checks and asks again.
            C.state = s == catstate::writeNamed ? catstate::confirmOverwrite : catstate::fileExists;
        }
    } else if (s == catstate::readFile || s == catstate::readNamed) {
        if (!takeFileName(t)) return;
        if (!exists(C.fileName)) setPending(catmsg::kNoFile);
        else if (!readable(C.fileName)) setPending(catmsg::kUnreadable);
        else C.state = catstate::readNamed;
    }
}

}  // namespace

void DWF_cat_ReadFromFile() {
    std::uint8_t chosen[kDrawingEntryBytes];
    DWF_cur_GetEntry(chosen);
    // The members are listed with the drawing-file commands' list and menus.
    std::int16_t section = 0;
    SES_msg_SelectSection(kDrawingFileSection, section);
    const std::int16_t asked = DWF_cmd_AskDrawing(3, chosen, C.fileName.c_str());
    SES_msg_SelectSection(kCatalogueCommand, section);
    clearShown();
    // Set before the switch because several of its cases return at once, and they all have to
    // leave the command in the reading state.
    C.state = catstate::readFile;
    switch (asked) {
    case 0: break;
    case kAskCancelledStatus: return;
    case kHostFileUnreadable: setPending(catmsg::kNoTransferFile); return;
    case kHostFileMissing: setPending(catmsg::kUnreadable); return;
    default: setPending(catmsg::kNoMember); return;
    }
    ExchangeSettings s;
    DWF_bk_CopySettings(s);
    // This is the operator's own file, not a temporary; it is read from and must not be deleted
    // with the work files. The next store or listing of a report takes its paths from the same
    // record.
    C.record.transfer = C.fileName;
    const std::int16_t r = DWF_cat_ReadDrawingFile(s, chosen, C.record);
    if (r == 0 || r == kXfrExchangeWarning) takeIncoming();
    // The report is removed only after a clean read. After a warning or failure it has to stay,
    // since takeResult opens it from C.record.report.
    if (r == 0) {
        ::unlink(C.record.report.c_str());
        setPending(catmsg::kRead);
    } else {
        takeResult(r);
    }
    C.state = catstate::readFile;
}

void DWF_cat_RefreshDisplay() {
    // The screen menu's drawing item, at the new drawing's scale; the
    // display-control command's reference model belongs to the drawing
    // that went.
    UIT_smenu_SelectItem(0);
    MS_model_Delete(kReferenceModel);
    UIT_smenu_ApplyScaleIfChanged();
    {
        // The inner block limits the guard to the scan reset, the colours and the indicators; it
        // is gone before the work model is refreshed and the views redrawn.
        ScanStateGuard scan;
        MS_scan_Reset();
        DSP_colour_LoadDrawingColours();
        SES_spnl_RefreshIndicators();
    }
    MS_view_RefreshWorkModel();
    DSP_view_RedrawAll();
}

void DWF_cat_StoreListed() {
    constexpr std::int16_t kActive = catstate::listedActive, kThis = catstate::listedCurrent;
    constexpr std::int16_t kEvery = catstate::listedFromBase, kBase = catstate::listedBase;
    constexpr std::int16_t kUnasked = catstate::listedUnasked;
    // The range test relies on the five states lying next to each other, as rows 14 to 18 do. Any
    // state set outside that range ends the loop.
    const auto listed = [](std::int16_t s) { return s >= kActive && s <= kUnasked; };
    // The next drawing of the display list made current: false when none is left.
    const auto next = [] { return DWF_cur_SelectListedDrawing(-3) == 0; };
    C.state = kActive;
    DWF_cur_SelectListedDrawing(-4);
    DWF_cur_SelectListedDrawing(-1);
    clearShown();
    std::uint8_t current[kDrawingEntryBytes];
    while (listed(C.state)) {
        DWF_cat_ShowState();
        if (C.status != 0) {
            SES_msg_Show(C.status);
            C.status = 0;
        }
        // Read again in each round, because the previous one may have moved to another drawing or
        // renamed this one.
        DWF_cur_GetEntry(current);
        const std::int16_t s = C.state;
        CommandEvent e;
        if (s == kUnasked) {
            // A made-up confirm takes the place of the input, so the drawings are stored one after
            // another without waiting.
            e.cls = EV_NODATA;
        } else {
            if (s != kEvery) {
                // The drawing's identifier is typed out for the operator, to be accepted or
                // altered. It is left out for the run over every drawing, where the answer
                // concerns the whole run and not one name.
                const std::string id = splitId(current);
                UIT_text_Type(static_cast<std::int32_t>(id.size()), id.c_str());
            }
            e = DWF_cmd_WaitInput(C.rows[s].mask);
        }
        if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) {
            // Tells a new command from the end of the session after this loop is left;
            // DWF_cat_CommandLoop turns it into result 2.
            C.leftByCommand = e.cls == EV_COMMAND;
            C.state = catstate::end;
            break;
        }
        if (e.cls == EV_FKEY) {
            if (e.group == catmenu::kListed && e.key >= 1 && e.key <= 4) {
                // The four keys map onto neighbouring states: key 1 gives 14, key 3 gives 16. Key
                // 1 also makes the active drawing current and key 4 the base drawing; keys 2 and 3
                // keep the present one.
                C.state = static_cast<std::int16_t>(kActive - 1 + e.key);
                if (e.key == 1) DWF_cur_SelectListedDrawing(-1);
                else if (e.key == 4) DWF_cur_SelectListedDrawing(0);
            } else if (e.group == catmenu::kNext) {
                // This key passes over the present drawing without storing it; after the last one
                // the loop ends.
                if (!next()) C.state = catstate::fetch;
            } else {
                C.state = catstate::fetch;
            }
            continue;
        }
        if (e.cls == EV_TEXT && (s == kActive || s == kThis || s == kBase)) {
            // A typed identifier, composed from the current one, names the
            // drawing as a new entry without an owner.
            char prev[21] = {};
            std::memcpy(prev, current + kEntryIdentifierOffset, 20);
            char id[260] = {};
            std::memcpy(id, e.text.data(), std::min<std::size_t>(e.text.size(), sizeof id - 1));
            if (DWF_id_Compose(prev, id) != 0) {
                setPending(catmsg::kNoIdentifier);
                continue;
            }
            std::memcpy(current + kEntryIdentifierOffset, id, 20);
            current[kEntryIdentifierOffset + 20] = 0;
            dwent::setWord(current, kEntryStateOffset, 1);
            char blank[8];
            std::memset(blank, ' ', sizeof blank);
            DWF_head_OwnerField(0, blank);
            // The new identifier has to be made current before the store, because store builds its
            // target from the current drawing's entry and is called without an identifier.
            DWF_cur_SetEntry(current);
        } else if (e.cls != EV_NODATA && e.cls != EV_TEXT) {
            // Just a confirm or a text goes on to the storing. In the every-drawing state a text
            // counts as a confirm, since the branch above does not take it.
            continue;
        }
        if (s == kEvery) {
            // Nothing is stored in this round: it goes back to the base drawing and switches to
            // the unasked state, so the next round begins with the base drawing itself.
            DWF_cur_SelectListedDrawing(0);
            C.state = kUnasked;
            continue;
        }
        std::memcpy(C.entry + kEntryIdentifierOffset, current + kEntryIdentifierOffset, 21);
        const std::int16_t r = store(nullptr);
        if (r == 0) {
            setPending(catmsg::kStored);
        } else {
            // A failure is reported and stops the store: the drawings after
            // it are left as they are.
            takeResult(r);
            // The operator left from inside the report loop, so the state stays at end and the
            // flag makes the command return 2.
            if (C.state == catstate::end) C.leftByCommand = true;
            else C.state = catstate::fetch;
            break;
        }
        // After the active or current drawing the loop asks again about that same drawing. From
        // the base and unasked states it moves on until the display list has none left.
        if (s == kActive || s == kThis) continue;
        if (!next()) C.state = catstate::fetch;
    }
    // Each way out of the loop passes here, so the base drawing is current again whichever drawing
    // the run stopped at.
    DWF_cur_SelectListedDrawing(0);
    clearShown();
}

// These three run one event without the loop, so the new state and any unshown message are left in
// CATCMD for the caller.
void DWF_cat_OptionEvent(std::int16_t menu, std::int16_t row) { onMenu(menu, row); }
void DWF_cat_ConfirmEvent() { onNoData(); }
void DWF_cat_TextEvent(const std::string& typed) { onText(typed); }

std::string DWF_cat_AbsolutePath(const std::string& name, const std::string& directory) {
    // A leading slash or backslash, or a letter with a colon, counts as absolute and is returned
    // unchanged. Otherwise a.tra in /w and in /w/ both give /w/a.tra; parts such as .. are not
    // resolved.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return name;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return name;
    if (directory.empty()) return name;
    return directory + (directory.back() == '/' ? "" : "/") + name;
}

void DWF_cat_ShowState() {
    if (C.state < 0 || C.state >= kCatStates) return;
    const CatalogueStateRow& row = C.rows[C.state];
    for (int i = 0; i < 4; ++i) {
        const std::int16_t m = row.menus[i];
        if (m != kLeave && m != C.shown[i]) {
            if (C.shown[i] > 0) SES_msg_Erase(C.shown[i]);
            if (m > 0) SES_msg_ShowOnLine(m, 0);
            C.shown[i] = m;
            // A menu just put up has no highlight known yet; forgetting the old value makes the
            // test below set it even when the number is the same as for the previous menu.
            C.shown[4 + i] = -2;
        }
        const std::int16_t h = row.highlights[i];
        if (C.shown[i] > 0 && h != kLeave && h != C.shown[4 + i]) {
            SES_msg_SetHighlight(C.shown[i], h);
            C.shown[4 + i] = h;
        }
    }
    if (row.line2 != C.shown[9]) {
        SES_msg_ClearLine(2);
        if (row.line2 > 0) SES_msg_Show(row.line2);
        C.shown[9] = row.line2;
    }
    if (row.line3 != C.shown[10]) {
        std::uint8_t current[kDrawingEntryBytes];
        DWF_cur_GetEntry(current);
        if (row.line3 == line::kCatalogue)
            showLine3(row.line3, upper(std::string(EXCHSET.host_name, strnlen(EXCHSET.host_name, 20))) + " " +
                                     locationText(C.entry) + " " + splitId(C.entry));
        else if (row.line3 == line::kFile)
            showLine3(row.line3, C.state == catstate::keepFile ? C.record.transfer : C.record.report);
        else if (row.line3 == line::kDrawing)
            showLine3(row.line3, splitId(current) + (C.fileName.empty() ? "" : " " + C.fileName));
        else
            SES_msg_ClearLine(3);
        C.shown[10] = row.line3;
    }
    if (C.status == catmsg::kBackEndError) {
        std::int32_t detail = 0;
        DWF_bk_LastStatus(nullptr, &detail);
        showLine3(line::kBackEndDetail, locationText(C.entry) + " detail " + std::to_string(detail));
        C.shown[10] = -2;
    }
}

void DWF_cat_ReportTransfer(std::int16_t c) {
    C.previous = C.state;
    const bool catalogue =
        C.state == catstate::fetch || C.state == catstate::storeNew || C.state == catstate::storeReplace;
    std::int16_t message = 0;
    // In the three catalogue states these codes need no report, just a message to confirm: 40
    // shows message 25, while 45 or 47 shows the general back-end error. 46, 49 and codes outside
    // the range open the report instead.
    if (catalogue && c >= 39 && c <= 52 && c != 46 && c != 49) {
        switch (c) {
        case 39: message = 24; break;
        case 40: message = 25; break;
        case 41: message = 26; break;
        case 42: message = 27; break;
        case 43: message = 29; break;
        case 44: message = 30; break;
        case 51: message = 34; break;
        default: message = catmsg::kBackEndError; break;
        }
        C.state = catstate::confirm;
    } else {
        C.state = catalogue ? catstate::catalogueReport : catstate::fileReport;
        // The report is shown whether or not it can be read: its path can
        // still be typed to keep it.
        if (const std::int16_t failed = DWF_cat_OpenReportList(C.record.report)) message = failed;
    }
    clearShown();
    if (message) SES_msg_Show(message);
    while (C.state != catstate::fetch && C.state != catstate::readFile && C.state != catstate::end) {
        DWF_cat_ShowState();
        const CommandEvent e = DWF_cmd_WaitInput(C.rows[C.state].mask);
        if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) {
            C.state = catstate::end;
            break;
        }
        if (e.cls == EV_NODATA) {
            // A confirm leaves the report without keeping anything: after a file transfer to
            // reading, otherwise to fetching.
            C.state = C.state == catstate::fileReport ? catstate::readFile : catstate::fetch;
        } else if (e.cls == EV_TEXT && !e.text.empty() && C.state >= catstate::catalogueReport && C.state <= catstate::fileReport) {
            // The typed path is where the copy goes: the transfer file in keepFile, the report in
            // the two states beside it. If copying fails the state stays, so another path can be
            // typed.
            const std::string target = DWF_cat_AbsolutePath(e.text, C.workingDirectory);
            const std::string& source = C.state == catstate::keepFile ? C.record.transfer : C.record.report;
            if (DWF_fs_CopyFile(source.c_str(), target.c_str(), 0) != 0) {
                SES_msg_Show(catmsg::kUnwritable);
            } else {
                // After a catalogue transfer two files are offered in turn, the report and then
                // the transfer file; after a file transfer just the report, as the other is the
                // operator's own.
                C.state = C.state == catstate::catalogueReport ? catstate::keepFile
                          : C.state == catstate::fileReport    ? catstate::readFile
                                                               : catstate::fetch;
            }
        }
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    clearShown();
    DWF_cat_CloseReportList();
}

std::int16_t DWF_cat_OpenReportList(const std::string& path) {
    // The old window reads its rows from reportLines, so it has to be closed before new lines are
    // collected there.
    DWF_cat_CloseReportList();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return catmsg::kUnreadable;
    std::string line;
    for (int c = std::fgetc(f); c != EOF && C.reportLines.size() < static_cast<std::size_t>(kCatReportRows);
         c = std::fgetc(f)) {
        if (c == '\n') {
            C.reportLines.push_back(line);
            line.clear();
        } else if (line.size() < kCatReportColumns) {
            // Line ends and control characters show as blanks.
            line.push_back(c == '\r' || c == '\t' || c < 0x20 ? ' ' : static_cast<char>(c));
        }
    }
    // A last line without a line end is still taken, if there is room for a row. Characters past
    // kCatReportColumns in a line have been dropped up to its end.
    if (!line.empty() && C.reportLines.size() < static_cast<std::size_t>(kCatReportRows)) C.reportLines.push_back(line);
    std::fclose(f);
    // An empty report is listed as one empty row, so the list is opened with at least one.
    if (C.reportLines.empty()) C.reportLines.emplace_back();
    std::int32_t id = -1;
    if (UIT_list_Open(static_cast<std::int32_t>(C.reportLines.size()),
                      [](std::int32_t r, std::int16_t*, std::int32_t) { return r; }, DWF_cat_ReportRowText, id) == 0) {
        C.reportWindow = id;
        UIT_list_SetTitle(id, "Exchange report");
    }
    return 0;
}

void DWF_cat_CloseReportList() {
    // The window goes before the lines do, because its row callback hands out pointers into them.
    // With no window open this just clears the lines, so it may be called repeatedly.
    if (C.reportWindow >= 0) UIT_list_Close(C.reportWindow);
    C.reportWindow = -1;
    C.reportLines.clear();
}

std::int32_t DWF_cat_ReportRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(C.reportLines.size())) return -1;
    // The pointer stays good only while reportLines is unchanged.
    text = C.reportLines[static_cast<std::size_t>(row)].c_str();
    attributes.selectable = 0;
    return 0;
}

std::int16_t DWF_cat_CommandLoop(std::int16_t first, const std::uint8_t entry[kDrawingEntryBytes]) {
    clearShown();
    C.status = 0;
    C.toggle = 0;
    C.state = first;
    // On the first run the whole entry is taken over. Later the directory file is already filled,
    // so just the identifier and its closing byte follow the current drawing, and the catalogue
    // place chosen earlier lasts from run to run.
    if (text(C.entry, kEntryDirFileOffset, 6).empty()) {
        std::memcpy(C.entry, entry, kDrawingEntryBytes);
    } else {
        std::memcpy(C.entry + kEntryIdentifierOffset, entry + kEntryIdentifierOffset, 21);
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    C.listMode = static_cast<std::int16_t>(DSP_dlist_GetMode() != 0 ? 1 : 0);
    C.leftByCommand = false;
    char cwd[4096] = {};
    // If the directory cannot be read the name is empty, and DWF_cat_AbsolutePath then leaves
    // relative names as typed.
    C.workingDirectory = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    std::int16_t result = 0;
    while (C.state != catstate::end) {
        DWF_cat_ShowState();
        const CommandEvent e = DWF_cmd_WaitInput(C.rows[C.state].mask);
        // Shows a message set while waiting for the input; those the handlers set below are shown
        // at the end of the same round.
        if (C.status != 0) {
            SES_msg_Show(C.status);
            C.status = 0;
        }
        if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) {
            // 2 says that another command was given, 0 that the input ended. The value from a
            // nested loop is added after the loop through leftByCommand.
            result = e.cls == EV_COMMAND ? 2 : 0;
            C.state = catstate::end;
        } else if (e.cls == EV_FKEY) {
            onMenu(e.group, e.key);
        } else if (e.cls == EV_NODATA) {
            onNoData();
        } else if (e.cls == EV_TEXT) {
            onText(e.text);
        }
        if (C.status != 0 && C.state != catstate::end) {
            DWF_cat_ShowState();
            SES_msg_Show(C.status);
            C.status = 0;
        }
    }
    if (C.leftByCommand) result = 2;
    C.leftByCommand = false;
    deleteTemporaries();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return result;
}

void DWF_cat_CommandEntry(std::int16_t& status, std::int32_t) {
    // An empty host name stands for settings not read yet; once it is filled, later runs keep the
    // settings as they are in memory.
    if (EXCHSET.host_name[0] == '\0') DWF_services().readProfile(EXCHSET);
    // Any other value leaves the back end as it was. The selection comes before
    // updateAvailability, which asks whether a back end is there.
    if (EXCHSET.backend == 1 || EXCHSET.backend == 2) DWF_bk_Select(EXCHSET.backend);
    DWF_bkw_MarkChanged(0);
    updateAvailability();
    DWF_bkw_SetMode(0);
    std::uint8_t current[kDrawingEntryBytes];
    DWF_cur_GetEntry(current);
    std::int16_t section = 0;
    SES_msg_SelectSection(kCatalogueCommand, section);
    MS_view_RefreshWorkModel();
    MS_msg_ShowMessagePlus100(catmsg::kEntry);
    DWF_cat_SetWorkDirectory();
    // Saved before the loop and restored after it, because the command may replace the very
    // drawing whose elements are selected.
    DWF_cat_SaveSelection();
    status = DWF_cat_CommandLoop(0, current);
    DWF_cat_RestoreSelection();
}

void DWF_cat_SaveSelection() {
    C.savedSelection.clear();
    C.selectionDropped = false;
    ElementHandle at{}, h;
    // The walk starts from an empty handle and asks for the element after the last one found;
    // number 0 ends it. The count stops it after kSelectionWords steps should no end come.
    for (std::int32_t guard = 0; guard < kSelectionWords; ++guard) {
        MS_sel_NextSelected(at, h);
        if (h.number == 0) break;
        C.savedSelection.push_back(h);
        at = h;
    }
}

void DWF_cat_RestoreSelection() {
    // The selection is cleared in either case. When a drawing came in, the saved handles are
    // dropped and nothing is left selected.
    MS_sel_ClearSelection();
    if (!C.selectionDropped)
        for (const ElementHandle& h : C.savedSelection) MS_sel_AddElement(h);
    C.savedSelection.clear();
    C.selectionDropped = false;
}

void DWF_cat_ResetCommand() {
    // Has to come first: the assignment below overwrites the window id, after which the open list
    // could no longer be closed.
    DWF_cat_CloseReportList();
    C = CatalogueCommand{};
    // The fresh record gets the full rows, toggle menu included; updateAvailability takes that
    // menu out again at the next start if no back end is there.
    for (int s = 0; s < kCatStates; ++s) C.rows[s] = kRows[s];
}

void DWF_cat_SettingsClosed() {
    const std::int16_t s = C.state;
    if (s != catstate::fetch && s != catstate::storeNew && s != catstate::listFolder && s != catstate::storeReplace &&
        s != catstate::listedActive)
        return;
    ExchangeSettings copy;
    DWF_bk_CopySettings(copy);
    // The settings may now name another back end, so level and availability are asked anew before
    // the state is redrawn. If the level query fails the old word stays.
    if (DWF_bk_GetLevel(copy, nullptr) == 0) EXCHSET.reserved_word = copy.reserved_word;
    updateAvailability();
    clearShown();
    DWF_cat_ShowState();
}

std::int32_t DWF_cat_ChooseFile(const std::string& workingDirectory, std::string& name) {
    static const char* const kNames[] = {"Transfer files", "All files"};
    static const char* const kPatterns[] = {"*.tra", "*"};
    // The chooser opens where a file was last chosen, else in the working directory; if that
    // cannot be converted it gets a null start.
    std::string start = C.selectionDirectory;
    if (start.empty() && PF_path_FromNative(workingDirectory, start) != 0) start.clear();
    FileListing listing;
    std::string chosen;
    if (UIT_fsel_ChooseFile(start.empty() ? nullptr : start.c_str(), kNames, kPatterns, kPatterns[0], 2, nullptr,
                            &listing, &chosen) != 0)
        return -1;
    std::string native;
    // A failed conversion returns before anything is stored, so the remembered directory and the
    // caller's name stay unchanged.
    if (PF_path_ToNative(chosen, native) != 0) return -1;
    C.selectionDirectory = listing.directory;
    name = native;
    return 0;
}
