// files/cat.h — the catalogue dialogues of the drawing-file command.
//
// The selection list (`CATLIST`): drawings shown one row each in a list
// window, read from one directory file, a back-end query, the members of a
// host transfer file or a table a caller hands over; paged, filtered by an
// identifier pattern, with per-row marks for the commands that act on
// several drawings. One list exists at a time; everything goes through
// DWF_cat_SelectDrawing by mode.
//
// While listed, a row's word 0 holds its mark (0 none, 1 highlighted, 2
// chosen, 3 both, 4 taken out of a choice) and word 2 keeps the state in its
// low four bits with bits 0xF0 set when the drawing has a plot frame. Rows
// handed back are in directory-file form again.
//
// The catalogue maintenance command (catman.cpp) pages, filters, opens and
// deletes the listed drawings.
#pragma once

#include <cstdint>
#include <vector>

#include "files/head.h"
#include "files/id.h"
#include "files/path.h"
#include "toolkit/list.h"

// Modes of DWF_cat_SelectDrawing.
namespace catmode {
inline constexpr int kList = 1, kClose = 2, kNextPage = 3, kPreviousPage = 4, kToggle = 5, kRedraw = 6;
inline constexpr int kFilter = 7, kListFiltered = 8, kRemove = 9, kChosen = 11, kQuery = 13, kQueryFiltered = 14;
inline constexpr int kFilterAgain = 15, kFullFromTop = 16, kListAgain = 17, kListFilteredAgain = 18;
inline constexpr int kToPage = 19, kHostMembers = 20, kPageShown = 21, kAdopted = 22;
}  // namespace catmode

// Row marks.
inline constexpr std::int16_t kMarkNone = 0, kMarkHighlighted = 1, kMarkChosen = 2, kMarkTakenOut = 4;
inline constexpr std::int16_t kMarkClearPicked = 128;
inline constexpr std::uint16_t kRowFrameBits = 0xF0;

inline constexpr std::int32_t kCatalogueMinRows = 10000, kCatalogueMaxRows = 32000;
// The settings that override the list's capacity, looked up in this order.
inline constexpr const char* kCatalogueRowsSettings[2] = {"KVDRAFT_CATALOGUE_ROWS", "KVCATROWS"};
inline constexpr int kCatalogueRowChars = 120;

struct CatalogueList {
    std::int16_t full = -1;           // directory table of every listed row; -1 none
    std::int16_t subset = -1;         // directory table of a filtered subset; -1 none
    std::int16_t subsetShown = 0;     // 1 while the list window shows the subset
    std::int32_t fullCount = 0;
    std::int32_t subsetCount = 0;
    std::int32_t window = -1;         // list window id; -1 closed
    std::int32_t lastPicked = -1;     // row the operator picked last
    std::int32_t topRow = 0;          // first row of the page last moved to
    std::uint8_t lastDirectory[14] = {};  // drive, directory, directory file last listed
    std::int32_t capacity = 0;        // rows a table is allocated for; 0 before the first call
    char rowText[kCatalogueRowChars + 1] = {};
};
extern CatalogueList CATLIST;

// Closes the list and forgets everything, the capacity too (tests).
void DWF_cat_ResetList();

// The list by mode (catmode); value is a page number in and out (modes 19,
// 21) or, in mode 20, a path text. 0; -130 a table cannot be allocated; 28
// the directory cannot be locked; the reading, back-end or member-listing
// status as it stands.
std::int16_t DWF_cat_SelectDrawing(int mode, void* value, std::uint8_t entry[kDrawingEntryBytes]);
// The row text of one entry: 'P' or blank, 'O' or blank, the state text, the
// identifier's field texts; with the prompt-mode word set the description
// and the first five characters of the date.
void DWF_cat_FormatRow(const std::uint8_t entry[kDrawingEntryBytes], char text[kCatalogueRowChars + 1]);
// The list window's callbacks.
std::int32_t DWF_cat_RowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_cat_RowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The shown row's mark, or -1 past the shown rows; entry in directory-file form.
std::int16_t DWF_cat_GetRow(std::int32_t row, std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_MarkRow(std::int16_t mark, std::int32_t row);
std::int32_t DWF_cat_MarkPicked(std::int16_t mark);
std::int16_t DWF_cat_TakePicked(std::int16_t mark, std::int16_t unused, std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_MarkRange(std::int32_t first, std::int32_t last);
void DWF_cat_MarkById(std::int16_t mark, const std::uint8_t entry[kDrawingEntryBytes]);
void DWF_cat_ClearMarks();
// Closes the list and makes the table (with its count) the full table.
void DWF_cat_AdoptTable(std::int16_t table, std::int32_t count);
// The shown count.
std::int32_t DWF_cat_ShownCount();

// --- The catalogue maintenance command (catman.cpp) ---------------------------
// A machine over its own state word: kind 14 or 93 works on the entry's
// directory file (opening, deleting one drawing, a chosen subset, a range or
// a drawing set), kind 33 on the drawings a back-end query found (taking,
// deleting or renaming one there). The list's keys are two line menus of
// section 18 reported as their key groups: the pages and the pattern (41,
// line 1) and the work (kManageMenu or, for the back end, kManageBackEndMenu,
// line 4).

inline constexpr std::int16_t kManagePageMenu = 41, kManageMenu = 48, kManageBackEndMenu = 49;

// What outlasts one run: the filter flag, the pattern text, the page and the
// owner name; the rest is the run's.
struct CatalogueManage {
    std::int16_t state = 2;
    std::int16_t kind = 14;
    std::int16_t pending = 0;        // message shown at the next input; 0 none
    std::int16_t mode = 0;           // selection mode asked for by the last event; 0 none
    std::int16_t page = 1;           // the list page last shown, from 1
    std::int16_t filter = 0;         // 1: the pattern text filters the list
    std::int16_t checked = 0;        // the directory check's status at the start
    std::int32_t pickedRow = -1;     // the shown row picked last; -1 none
    std::int32_t rangeFirst = -1;    // the first row of a range
    char pattern[kPatternTextChars + 1] = {};
    char owner[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::uint8_t query[kDrawingEntryBytes] = {};   // what is listed; the pattern in its identifier
    std::uint8_t picked[kDrawingEntryBytes] = {};  // the row taken last
};
extern CatalogueManage CATMANAGE;
void DWF_cat_ResetManage();

// Runs the command of the kind on the entry until it ends (state 2, 30 or
// 88). When a drawing was opened (kinds 14, 93) or taken (33), entry holds
// it and changed is set to 1; otherwise changed is not touched. 0; the
// directory check's status (not 22, which only becomes the message shown
// first) or the first listing's status; the status of a listing that failed
// later.
std::int16_t DWF_cat_ManageCommand(int kind, std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed);

// --- The directory list and the browser (catdir.cpp) -------------------------
// One list window of drives, drawing directories or directory-file names
// (`DIRLIST`). Names from outside (the file system, a back end) are listed
// only when they are bare names (a drive a letter); a picked row is checked
// again before it goes into an entry.

namespace dirmode {
inline constexpr int kFolders = 0, kClose = 1, kNextPage = 2, kPreviousPage = 3, kDirFiles = 5;
inline constexpr int kBackEndDirFiles = 7, kBackEndFolders = 8, kDrives = 117;
}  // namespace dirmode

// Browser states (shared with the maintenance command).
namespace browse {
inline constexpr std::int16_t kDirFiles = 18, kFolders = 105, kDrives = 117, kBackEndDirFiles = 34,
                              kBackEndFolders = 35;
}  // namespace browse

// The browser's menus (line messages of section 18), reported as key groups:
// next page, previous page, down (and, on the second, the drives).
inline constexpr std::int16_t kDriveKeys = 45, kBrowseKeys = 46;

inline constexpr int kDirListFolders = 500, kDirListNames = 100, kDirListBackEndNames = 155;

struct DirectoryList {
    std::vector<char> buffer;          // the listed names, rows of 5, 7 or 1 bytes
    std::int32_t directoryCount = 0;   // 5-byte rows: drawing directories
    std::int32_t nameCount = 0;        // 7-byte rows: directory-file names
    std::int32_t driveCount = 0;       // 1-byte rows: drive letters
    std::int32_t window = -1;
    std::int32_t lastPicked = -1;
    std::int16_t state = -1;           // the browser's state; -1 ended
    std::int16_t pending = 0;          // message shown at the next input
    char rowText[kCatalogueRowChars + 1] = {};
};
extern DirectoryList DIRLIST;
void DWF_cat_ResetDirectories();

// Fills and shows (or closes, pages) the directory list by mode (dirmode):
// 0; -130; 38 no directory found; 16, 5, 14, 28, 7 by the listing; a
// back-end status.
std::int16_t DWF_cat_Directories(int mode, std::uint8_t entry[kDrawingEntryBytes]);
std::int32_t DWF_cat_DirectoryListId();
std::int32_t DWF_cat_DirectoryRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t listId);
std::int32_t DWF_cat_DirectoryRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// The last picked row into the entry's drive, directory or directory-file
// field: 0 (nothing copied for a row past the list); -1 no row picked, or a
// name that is not a bare name (a drive not a letter): nothing copied.
std::int16_t DWF_cat_TakeDirectoryRow(std::int16_t unused, std::uint8_t entry[kDrawingEntryBytes]);
// The directory browser: kind 18 starts over the file system at the entry's
// directory, 34 with the back end's directory files, 35 its directories.
// The entry's drive, directory and directory-file fields follow the walk; a
// chosen directory file becomes the current drawing's. The status of the
// last listing made from a pick, or 0.
std::int16_t DWF_cat_ListCommand(int kind, std::uint8_t entry[kDrawingEntryBytes]);

// --- Copying, moving and renaming listed drawings (catcopy.cpp) ---------------
// Two drawings or directories are the same when their files are (device and
// inode): two drive letters mapped to one directory name one directory.

inline constexpr std::int16_t kStatusCopied = 29, kStatusMoved = 30, kStatusMovedNotDeleted = 37,
                              kStatusSameDrawing = 35;

// The two locks of a copy or move, held between DWF_cat_LockPair and
// DWF_cat_UnlockPair.
struct LockPairState {
    std::int16_t source = -1, target = -1;  // lock handles; -1 not held
    DirectoryLocator sourceAt, targetAt;
    std::int16_t status = 0;                 // the status of the last failed lock
};
extern LockPairState CATLOCKS;

bool DWF_cat_SameDirectory(const std::uint8_t a[kDrawingEntryBytes], const std::uint8_t b[kDrawingEntryBytes]);
// The same directory, directory file and identifier.
bool DWF_cat_SameDrawing(const std::uint8_t a[kDrawingEntryBytes], const std::uint8_t b[kDrawingEntryBytes]);
// Locks the source directory (with the writable test when another target
// directory is given) and the target's when it is another directory: 0, or
// 1 with CATLOCKS.status 28 (22 a read-only source without a target). A
// target directory that does not exist yet needs no lock.
std::int16_t DWF_cat_LockPair(const std::uint8_t source[kDrawingEntryBytes], const std::uint8_t* target);
std::int16_t DWF_cat_UnlockPair();
// Copies the drawing into the target's directory file under the target's
// identifier, the target taking the source's marks and state. The files are
// written beside their final names and renamed over them once all are
// written; the record is entered only then (a new drawing's record, entered
// to give it its file name, is removed again on failure): a failure leaves
// the source, an existing target and the directory files as they were. 0;
// 35 the target is the source drawing; a creation, record or copy status.
std::int16_t DWF_cat_CopyDrawing(const std::uint8_t source[kDrawingEntryBytes], std::uint8_t target[kDrawingEntryBytes]);
// Copies, then deletes the source (owner text for a reserved one): 30; 37
// the copy is made but the source could not be deleted; 35; a copy status
// (the source is kept).
std::int16_t DWF_cat_MoveDrawing(std::uint8_t source[kDrawingEntryBytes], std::uint8_t target[kDrawingEntryBytes],
                                 const char owner[8]);
// Renames every shown row of the list by the template ('?' keeps the row's
// character), whole or not at all: new identifiers are checked against each
// other and against the directory file (a drawing there that is not one of
// the rows stops it) before anything is renamed, and a failing rename takes
// back the ones before it. 0; -136 an identifier taken or given twice; a
// rename status; 28 the lock.
std::int16_t DWF_cat_RenameShown(const char templ[kIdChars]);

// --- The copy, move and rename form and the state form (catform.cpp) ----------
// Both run over the maintenance command's state word, pending message,
// selection mode, page, filter flag, pattern text and owner name
// (`CATMANAGE`), on the directory file it lists, and hand back state 14
// (back to choosing) or 2 (the command ends). Their keys are line messages
// of section 18 reported as their key groups: the pages and the pattern
// (kManagePageMenu), the work of each form and the answers of a batch that
// meets a drawing at its target.

inline constexpr std::int16_t kFormCopyMenu = 50, kFormAnswerMenu = 51, kFormStateMenu = 52;

// Answers for a drawing that exists at the target of a batch.
inline constexpr std::int16_t kAnswerAsk = 82, kAnswerReplace = 83, kAnswerReplaceAll = 84, kAnswerSkip = 85,
                              kAnswerSkipAll = 86;

struct CatalogueForms {
    std::uint8_t target[kDrawingEntryBytes] = {};  // where copies and moves go; the drawing under way there
    std::uint8_t picked[kDrawingEntryBytes] = {};  // the drawing renamed, copied or changed
    std::int16_t targetChosen = 0;  // 1 once a target was typed or browsed: the form starts at its drawings
    std::int16_t batchOp = 0;       // 49, 53 (move) or 63, 67 (copy) while a batch runs; 0 none
    std::int16_t answer = kAnswerAsk;
    std::int32_t batchRow = 0;      // the shown row the batch is at
    std::int32_t pickedRow = -1;
    std::int32_t rangeFirst = -1;
};
extern CatalogueForms CATFORMS;
// Forgets the target and every run's values (tests).
void DWF_cat_ResetForms();

// The first form from the maintenance command's state (37 rename, 43 move,
// 57 copy), on the listed entry's directory file, until the state is 14 or
// 2. changed is set to 1 when a drawing was renamed, copied or moved. 0, or
// the status of a listing that failed.
std::int16_t DWF_cat_CopyMoveCommand(std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed);
// The second form from state 72 (release), 74 (read-only) or 76 (reserve),
// until the state is 14 or 2. changed as above. 0, or a listing's status.
std::int16_t DWF_cat_StateCommand(std::uint8_t entry[kDrawingEntryBytes], std::int16_t& changed);
