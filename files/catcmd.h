// files/catcmd.h — command 31, the catalogue and transfer command: the
// current drawing stored in the catalogue of the current back end, drawings
// fetched from it into the work model, the catalogue listed, the drawing
// written to a host transfer file and read from one. A state
// machine over a table of 25 rows (menus, messages, input mask); its
// messages and menus are section 31's (data/sysWIN/veldmsg/sect31-*.msg).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"

#include "files/cattr.h"
#include "files/head.h"

inline constexpr std::int16_t kCatalogueCommand = 31;
inline constexpr std::size_t kCatFileNameMax = 259;

// Menus of section 31 (line messages, numbered as their key groups).
namespace catmenu {
inline constexpr std::int16_t kStore = 1;      // line 2: fetch, store new, store replacing
inline constexpr std::int16_t kMain = 2;       // line 1: catalogue, transfer files, settings
inline constexpr std::int16_t kList = 3;       // line 3: list everything, list a folder
inline constexpr std::int16_t kListed = 9;     // line 2: active, this, every, base drawing of a display list
inline constexpr std::int16_t kNext = 11;      // line 3: the next drawing of the display list
inline constexpr std::int16_t kChanged = 12;   // line 4: the back-end toggle
inline constexpr std::int16_t kFiles = 13;     // line 2: read, name, write a transfer file
}  // namespace catmenu

// Statuses (messages of section 31) the command shows.
namespace catmsg {
inline constexpr std::int16_t kNoIdentifier = 4, kNoControl = 20, kBackEndError = 28;
inline constexpr std::int16_t kNoFile = 50, kUnreadable = 51, kBadName = 52, kUnwritable = 53;
inline constexpr std::int16_t kWritten = 54, kStored = 57, kConfirmOverwrite = 61, kWrittenOver = 62;
inline constexpr std::int16_t kNoTransferFile = 55, kNoMember = 56;
inline constexpr std::int16_t kNoForm = 64, kOptionSet = 65, kEntry = 6, kFetched = 66, kRead = 67;
inline constexpr std::int16_t kNotInMode = 147;
}  // namespace catmsg

struct CatalogueStateRow {
    std::int16_t menus[4];
    std::int16_t highlights[4];
    std::int16_t unused;
    std::int16_t line2;
    std::int16_t line3;
    std::uint16_t mask;
};
inline constexpr int kCatStates = 25;

// The states of the command (the rows of its state table; 8, 10, 19 and 24
// are not used and show the catalogue).
namespace catstate {
inline constexpr std::int16_t end = -1;
inline constexpr std::int16_t fetch = 0;             // fetch or list the catalogue
inline constexpr std::int16_t storeNew = 1;          // store as a new entry
inline constexpr std::int16_t listFolder = 2;        // list a folder
inline constexpr std::int16_t writeNamed = 3;        // write to the named file
inline constexpr std::int16_t storeReplace = 4;      // store replacing
inline constexpr std::int16_t readFile = 5;          // read a file
inline constexpr std::int16_t nameFile = 6;          // name a file to write
inline constexpr std::int16_t fileExists = 7;        // the named file exists
inline constexpr std::int16_t readNamed = 9;         // read the named file
inline constexpr std::int16_t catalogueReport = 11;  // a failed catalogue transfer's report
inline constexpr std::int16_t keepFile = 12;         // keep the transfer file
inline constexpr std::int16_t fileReport = 13;       // a failed file transfer's report
// The stores of a display list's drawings.
inline constexpr std::int16_t listedActive = 14;     // the active listed drawing, then on
inline constexpr std::int16_t listedCurrent = 15;    // the current listed drawing
inline constexpr std::int16_t listedFromBase = 16;   // every drawing from the base drawing on
inline constexpr std::int16_t listedBase = 17;       // the base drawing
inline constexpr std::int16_t listedUnasked = 18;    // every drawing, unasked
inline constexpr std::int16_t confirm = 20;          // a message to confirm
inline constexpr std::int16_t listAll = 21;          // list everything
inline constexpr std::int16_t confirmOverwrite = 22; // confirm writing over
inline constexpr std::int16_t fileStillExists = 23;  // the named file exists still
}  // namespace catstate

struct CatalogueCommand {
    std::int16_t state = 0;   // -1 ends the command
    std::int16_t status = 0;  // the message to show next
    std::int16_t previous = 0;
    std::uint8_t entry[kDrawingEntryBytes] = {};  // kept between runs
    std::string fileName;                        // kept between runs
    std::string workingDirectory;
    std::string selectionDirectory;  // the file chooser's, kept between runs ("" first)
    // The selection as the command found it, given back at its end; a
    // transfer that reloads the drawing drops it (the list is then emptied).
    std::vector<ElementHandle> savedSelection;
    bool selectionDropped = false;
    // The report list: the lines of the exchange's report and its window.
    std::vector<std::string> reportLines;
    std::int32_t reportWindow = -1;
    std::int16_t toggle = 0;
    std::int16_t available = 0;
    std::int16_t listMode = 0;       // the display-list mode as the command found it
    bool leftByCommand = false;      // a command selection ended an inner loop
    TransferRecord record;
    std::int16_t shown[12] = {};
    CatalogueStateRow rows[kCatStates] = {};
};
extern CatalogueCommand CATCMD;

// The command table's routine.
void DWF_cat_CommandEntry(std::int16_t& status, std::int32_t mode);
// The loop from the first state with the current entry: 2 when left by a
// command selection, else 0.
std::int16_t DWF_cat_CommandLoop(std::int16_t first, const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_ShowState();
// The command's answers to one input in the current state: a menu row, a
// confirmation (no data), a typed text. They set the state and the status.
void DWF_cat_OptionEvent(std::int16_t menu, std::int16_t row);
void DWF_cat_ConfirmEvent();
void DWF_cat_TextEvent(const std::string& typed);
// Stores the drawings of the display list one after another in the
// catalogue at the command entry's directory and folder (states 14 to 18):
// the active drawing, the current one, every drawing from the base drawing
// on under its own identifier, or the base drawing; each under a typed
// identifier where one is typed. A failed store is reported and ends it;
// at the end the base drawing is current.
void DWF_cat_StoreListed();
// Reads a drawing from the transfer file of the file name: its members are
// listed and the one picked is read into the work model (status 67), or the
// listing's failure said (51 no file, 55 not readable, 56 damaged; a
// cancelled choice says nothing). The state becomes 5.
void DWF_cat_ReadFromFile();
// The screen after a drawing came in: the screen menu's drawing item at the
// drawing's scale, the reference model 2000 deleted, the drawing's colours
// loaded, the colour indicators and the work model's view refreshed, and
// everything drawn again.
void DWF_cat_RefreshDisplay();
// The transfer's failure shown: a message, or its report offered to keep.
void DWF_cat_ReportTransfer(std::int16_t status);
// The report list of a failed transfer: the report file's lines (at most
// 1,000, each cut to 80 characters) in a list window titled "Exchange
// report". 0, or 51 when the file cannot be read (the list then stays
// closed). Closing also forgets the lines.
inline constexpr int kCatReportRows = 1000;
inline constexpr std::size_t kCatReportColumns = 80;
std::int16_t DWF_cat_OpenReportList(const std::string& path);
void DWF_cat_CloseReportList();
// The row-text routine of the list: row from 0; non-zero past the last line.
std::int32_t DWF_cat_ReportRowText(std::int32_t row, const char*& text, struct ListRowAttributes& attributes,
                                   std::int32_t listId);
// The selection list kept aside around the command's loop, and given back.
void DWF_cat_SaveSelection();
void DWF_cat_RestoreSelection();
// The file chooser for a transfer file to read, opened in the directory of
// the last choice (first the working directory): 0 with the chosen file's
// path, -1 when cancelled or when the choice names no file of ours.
std::int32_t DWF_cat_ChooseFile(const std::string& workingDirectory, std::string& name);
// A name joined to the working directory unless it is absolute.
std::string DWF_cat_AbsolutePath(const std::string& name, const std::string& directory);
void DWF_cat_ResetCommand();
// The exchange settings form has closed: in the catalogue states the back
// end's level is read again and the menus and messages are shown anew.
void DWF_cat_SettingsClosed();
