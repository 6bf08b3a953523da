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
#include "toolkit/pal.h"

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
// The command's item-list panel (none yet).
void ANN_ilist_RunPanel();
