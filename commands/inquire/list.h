// commands/inquire/list.h — the list mode of the inquiry commands: the
// operator's front end to the command recorder. It records under a name
// (with markers defined while recording), saves or discards the recording,
// lists the library of saved recordings in a list window, plays one back
// through the recorder and deletes recordings.
//
// Menus (line messages of the calling command's section): 14 record, finish,
// library; 15 save, discard; 16 the library's pages, delete mode, details;
// 17 end; 18 the playback's start options and markers; 19 the marker list's
// pages; 20 the playback code; 22 markers (while recording); 35 expression,
// comment. Messages 262-310 of the common section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/list.h"

// The flags of the list mode.
inline constexpr std::uint16_t kListPlaybackEnds = 0x0100;   // ends the playback menu
inline constexpr std::uint16_t kListPlaybackStarted = 0x0040;  // a playback started: no second save
inline constexpr std::uint16_t kListDeleteMode = 0x0008;     // a picked library row is deleted

inline constexpr int kLibraryRowChars = 80;
inline constexpr int kMarkerPageRows = 20;

// One directory search of the library: the matching names found, in order.
struct LibraryFind {
    std::vector<std::string> names;
    std::size_t next = 0;
    std::string name;  // the name found last
};

struct ListModeState {
    std::uint16_t flags = 0;
    std::int16_t open = 0;       // 1 while a recording of the list mode is open
    std::int16_t detail = 0;     // 1 rows with description and date; -1 the last search found nothing
    std::vector<std::string> library;  // rows of 80 characters (the last a terminator)
    std::int32_t libraryWindow = -1;
    std::int32_t markerWindow = -1;
    std::vector<std::string> markerRows;  // rows of the marker list window
    std::int32_t picked = -1;    // the row a pick chose in the window shown
    std::int16_t startOption = 0;
    std::int16_t playCode = -2;
    std::int16_t editing = 0;    // the marker being edited (1-based), 0 none
    std::int16_t edited = 0;     // a marker was edited in the playback menu
};
extern ListModeState LISTMODE;
// Closes the windows and forgets the state (with the recordings' state).
void INQ_list_ResetListMode();

// Runs the interactive list mode until the operator leaves; result 0 (the
// drawing-file command goes on).
void INQ_list_Command(std::int16_t& result);

// The work file of a new recording, opened as the recorder's file. Status
// 0; -1 no work directory or too long a path; else the recorder's status.
void INQ_list_CreateWorkFile(std::int16_t& status);

// The library: the files matching the pattern of kind 4 (attribute 32, the
// only one kept) in name order. Status 0 found, 18 no file.
void INQ_list_FindFirstFile(LibraryFind& find, std::int16_t attributes, std::int16_t& status);
void INQ_list_FindNextFile(LibraryFind& find, std::int16_t& status);
// Lists the library into LISTMODE.library (detailed rows when
// LISTMODE.detail is 1) and opens its window. Status 0, 18 nothing found
// (detail -1, messages 287 and 262).
void INQ_list_ReadLibrary(std::int16_t& status);
// Closes the library window (listId -1 after) and frees its rows.
void INQ_list_CloseLibrary(std::int32_t& listId);
// Fills the description and date of the first count rows from their files' headers.
void INQ_list_TrimNames(int count, std::vector<std::string>& rows);
std::int32_t INQ_list_LibraryRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t listId);
std::int32_t INQ_list_PickLibraryRow(std::int32_t row, std::int16_t* classWord, std::int32_t listId);

// The markers: 0 read from the current recording's index (all shown);
// 1 and 10 edit the picked one; 2 and 3 next and previous page; 4 and 5
// rebuild the rows (shown markers only, or all) and reopen the window at
// the last page. Status 0, 1 nothing to do.
void INQ_list_Markers(std::int16_t operation, std::int16_t& status);
// The marker editing of the playback menu: menu 35, rows picked, texts typed.
void INQ_list_EditMarkers(std::int16_t& status);
// Evaluates marker n's expression into value (the earlier markers' values
// are the named values it may use).
void INQ_list_MarkEntries(int n, float& value);
// Reads the markers of the current recording's file into RECORDING.markers.
void INQ_list_Refresh();
std::int32_t INQ_list_MarkerRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t listId);
std::int32_t INQ_list_PickMarkerRow(std::int32_t row, std::int16_t* classWord, std::int32_t listId);
// A marker row: "[nn] = value".
std::string INQ_list_MarkerRow(int n, float value);
