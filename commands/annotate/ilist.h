// commands/annotate/ilist.h — the item list: a text file that names, one a
// line, the function libraries the numbered-item command can run, each with
// a description. It is read a page of ten lines at a time into ITEMSTATE's
// page buffer (each row normalised so that the description starts in
// column 11); the item-name palette of the toolkit reads every page once
// and shows the keys. Also the two paths (the list file and the access path
// the libraries are looked for along) and the dialog that changes the
// access path.
#pragma once

#include <cstdint>
#include <string>

#include "commands/annotate/item.h"

// The toolkit's item palette records (toolkit/pal.h).
struct ItemListBlock;
struct ItemNamePage;

// The first line of an item-list file, upper-cased, begins with this.
inline constexpr char kItemListHeader[] = "ITEM LIST OF LIBRARIES  ";
inline constexpr int kItemListHeaderChars = 24;
// A list key equal to this names no line.
inline constexpr char kNoListKey[] = "        ";
inline constexpr int kListLineChars = 81;   // characters of a row, its newline included
inline constexpr int kDescriptionColumn = 11;
inline constexpr int kDescriptionChars = 70;
inline constexpr int kPathChars = 80;
// The events the access-path dialog waits for: text, no data, a function
// key, a command selection.
inline constexpr std::uint16_t kMaskPathDialog = 0x1E00;

// Fills the list file path and the access path from the defaults record.
void ANN_ilist_InitPaths();
// Loads ITEMSTATE.currentPage into the page buffer: 0 loaded; 1 the page
// lies outside the file or the file has no data line; 2 the file cannot be
// opened or its header is wrong (message 67, and the status window names
// the file and the fault).
std::int32_t ANN_ilist_ReadHeader();
// The number of data lines of the file at the last load.
std::int32_t ANN_ilist_LineCount();
// Normalises one row as read (len characters) in place: a key of 1 to 7
// characters ended by a blank or tab, whose description starts before
// column 11, gets its description moved to column 11.
void ANN_ilist_NormaliseRow(char row[kListLineBytes]);
// When the list flag is set and the chosen line lies on the loaded page,
// types its description (from column 11, at most 70 characters) into the
// current text input.
void ANN_ilist_RowText();
// op 1 shows the list palette (while the panel flag is set), other ops hide
// it and reset the chain-scan classes.
void ANN_ilist_ListEvent(std::int16_t op);
// The waiting flag of the access-path dialog.
std::int16_t ANN_ilist_GetFlag();
void ANN_ilist_SetFlag(std::int16_t flag);
// A path with '/' turned into '\', on the session's drive unless it names
// a drive or starts with '$'.
void ANN_ilist_FormatPath(std::string& out, const std::string& path);
// 0 when the path is usable (1..79 characters, a directory of the list
// exists), 1 otherwise.
std::int16_t ANN_ilist_CheckPath(const std::string& path);
// The access-path dialog: event 0 when a new access path was taken, else
// the event that ended it.
void ANN_item_AskFilePath(std::int16_t& event);

// What the toolkit's item-name palette calls: the next page of the list
// (from page 1 until a load fails), and the page it shows after a pick.
std::int32_t ANN_ilist_ReadBlock(ItemListBlock& block);
void ANN_ilist_PageShown(std::int32_t pageNumber, const ItemNamePage& page);
// --- The file options and library runs (ilist_run.cpp) ----------------------
// Scratch models: the drawing's safety copy while a library runs, the model
// the temporary window shows, and the model kept per item-list directory.
inline constexpr std::uint16_t kSafetyCopyModel = 6997;
inline constexpr std::uint16_t kBrowseModel = 6998;
inline constexpr std::uint16_t kDirectoryModel = 6999;
// A list key names a library by a bare name of this many characters at most.
inline constexpr int kLibraryKeyChars = 7;

// The file options of the numbered-items command: the list palette, then
// menu 14 (browse, the palette again); event is the one that ended them.
void ANN_item_FileOptions(std::int16_t& event);
// The list palette's loop: pages typed, no data runs the chosen line's
// library, menu 14 rows 2 and 3, menus 15 and 22 switch the list flag.
void ANN_ilist_FileMenu(std::int16_t& event);
// Runs the library of the list key on the drawing, with a safety copy in
// model 6997 that restores the drawing by the keep decision.
void ANN_ilist_RunPanel();
// The library key of the list key: true with the bare name (1..7 letters,
// digits, '_' or '-', trailing blanks dropped).
bool ANN_ilist_LibraryKey(const char key[kListKeyChars], std::string& name);
// What follows a library run (keep decision k: 0 the drawing keeps what the
// library did, 1, 3 and 4 it is restored from the safety copy). Keep mode 1
// asks (menu 17: row 2 restores); translationRun gives 3.
std::int16_t ANN_ilist_KeepDecision(std::int16_t keepMode, bool translationRun, bool remembered);
// Makes model number the work model with its colours, drawing unit and
// distance tolerance: 0, or 1 when it cannot become the work model.
std::int16_t ANN_model_SelectWithTolerance(std::uint16_t number);
// The status lines after a run.
void ANN_ilist_ShowStatus();
// Back to a drawing model after a run: 0, or 1 when no drawing model is left.
std::int16_t ANN_item_SwitchDrawing(std::uint16_t& number);
// op 1 saves the graphics window area into ITEMSTATE, op 2 restores it.
void ANN_view_SaveArea(int op);
void ANN_view_OpenTempWindow();
void ANN_view_CloseTempWindow();
// The units-per-inch factor of a drawing unit u.
double ANN_item_UnitsPerInch(double u);
// Shows item number n (clamped to the range words) in the temporary window,
// or when none is open in the window of the current screen-menu button.
void ANN_item_ShowInWindow(std::int16_t n);
// Copies model source into model target (made, or replaced after its new
// store is made; the target's raster images get image blocks of their own):
// 0, or 1 with the target as it was when source is missing or no store or
// image block can be made.
std::int16_t ANN_ilist_SwitchModel(std::uint16_t target, std::uint16_t source);
// Clears the marks of changed elements of the current container and of the
// listed containers and draws everything again (flag: the window area back).
void ANN_ilist_ClearMarksAndRedraw(std::int16_t flag);
// Browsing the item numbers in the temporary window (menu 14 row 1): 1 when
// the file options end, 0 with event the one that ended it.
std::int16_t ANN_item_Browse(std::int16_t& event);
// The item number of the row a y position of the temporary window falls in
// (0 for none).
std::int16_t ANN_item_RowAt(float y);
