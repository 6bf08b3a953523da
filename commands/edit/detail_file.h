// commands/edit/detail_file.h — the detail files of command 12's option 1: the
// detail file of the detail directory to start from, a detail file asked
// for by name, and the browser that shows a detail file in the work window
// so that the operator picks or types the sheet to place.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/drawing.h"

// The location of the detail files: DETAILSEL's drive (one letter), its
// directory and qualifier. Blank ones are filled from the detail location
// the store is given (the setting KVDRAFT_DETAIL_DIR; the drive else the
// current drawing's), the location is handed to the store for its detail
// look-ups, and what is still blank is the current drawing's.
DirectoryLocator EDT_detail_Location();

// EDT_detail_FindFile: the location (EDT_detail_Location) must pass the directory check (EDT_services()): a
// missing directory, directory file or drive (2, 5, 7) gives status 1.
// identifier (20 characters) naming a detail file gives the detail number
// (detail and sheet out; for the detail number already in detail the higher
// of the two sheets stays); otherwise the first entry of the directory file
// whose identifier is a detail file name gives them and the identifier. None:
// status 1, nothing changed. On success DETAILSEL's detail, sheet, first
// sheet less 1 and identifier are set too.
void EDT_detail_FindFile(std::int16_t& detail, std::int16_t& sheet, char identifier[20], Status& status);

// The default identifier of the name prompt.
inline constexpr const char kDetailPromptIdentifier[21] = "DETL-000-DETAIL     ";

// Asks for a detail file through the drawing files' prompt over the
// location (drive, the directory and qualifier of the given lengths): event
// 0 with identifier (20 characters), detail and sheet set when a detail file
// was chosen; 6 when the prompt chose nothing; 1 (message 61) when the
// drawing chosen is no detail file (identifier unchanged).
void EDT_detail_AskName(char drive, const char* directory, int directoryChars, const char* qualifier,
                        int qualifierChars, char identifier[20], std::int16_t& detail, std::int16_t& sheet,
                        std::int16_t& event);

// Shows the detail file of detail and sheet in the work window; the operator
// indicates a detail instance of the file (its place in the file's detail
// list counts from the file's first sheet), types a sheet of the file, or,
// after no data, a detail and sheet (the browse flag, menu 13, keeps
// browsing through the files typed). A sheet taken is loaded into the work
// model when it is not there (containerRow its table row, detail and sheet
// set). event: 0 a sheet taken, 5 a key of menu 12 (or the option menu), 6 a
// command, 3 the file could not be loaded. status: 0; 1 no such detail file;
// 9, 90 or 100 the sheet could not be loaded into the work model.
void EDT_detail_Browse(std::int16_t& containerRow, std::int16_t& detail, std::int16_t& sheet, std::int16_t& event,
                       Status& status);

// Clears the display and draws the current model's current container again
// (with a sub-container open: the container it stands in, the sub-container
// opened again afterwards).
void EDT_detail_RedrawModel();
