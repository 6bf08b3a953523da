// files/rb.h — the folder rebuild: a drawing directory's folder list and
// directory files made again from the drawing files found in it. Drawings
// are grouped by the two digits of their file name that number their folder
// (up to 100 groups); each group becomes one folder, written from the
// drawings' own headers. Blank and repeated identifiers are replaced (each
// replacement unique) and the headers rewritten to match. Everything done is
// written to the maintenance log (files/log.h), which the caller opens; the
// rebuild runs under the directory's lock and has no command (a library job).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/head.h"
#include "files/path.h"

// The most drawings one group takes; the rest are left out with a log line.
inline constexpr std::int32_t kRebuildGroupRows = 10000;
// A drawing file below this size is damaged beyond use and is removed.
inline constexpr std::int64_t kRebuildSmallFile = 256;
// The identifiers a replacement starts from (blank, repeated), and the
// folder name a group takes when its own cannot be used ("FLDR" and the
// group's two digits).
inline constexpr const char* kRebuildBlankId = "NONAME";
inline constexpr const char* kRebuildRepeatId = "COPY";
inline constexpr const char* kRebuildFolderStem = "FLDR";

// Every drawing directory of the drive: 0; 1 the directories cannot be
// listed.
std::int16_t DWF_rb_ConvertDrive(char drive);
// One directory: 0; 1 it is locked elsewhere, a file in it cannot be
// removed or the folder list cannot be made; -120 it cannot be written;
// -130 no memory. A directory without drawings is removed (that result).
std::int16_t DWF_rb_ConvertDirectory(const DirectoryLocator& where);
// Drawing files below 256 bytes removed: 0; 1 a file cannot be written
// (nothing more is removed); -120.
std::int16_t DWF_rb_RemoveSmallFiles(const DirectoryLocator& where);
// Files that are no drawing file (six digits, with its parts after them) and
// not the lock file removed: 0; -120.
std::int16_t DWF_rb_RemoveStrayFiles(const DirectoryLocator& where);
// The drawing read from the found file into the group: a blank or repeated
// identifier replaced, the file name taken from the found one, the header
// rewritten when anything changed. ids holds the group's identifiers (a
// hash set: a group's repeats are found in linear time).
std::int16_t DWF_rb_AddDrawing(std::uint8_t entry[kDrawingEntryBytes], const std::string& foundName,
                               const std::string& path, std::vector<std::uint8_t>& table, std::int32_t& count,
                               std::unordered_set<std::string>& ids);
// The group's folder: the most frequent folder name of its drawings (the
// first among equals) unless it is blank or listed already, else "FLDR" and
// the two digits; every drawing is given it when more than one name was
// found or the name was made. 0 with the folder in out.
std::int16_t DWF_rb_ChooseFolder(std::vector<std::uint8_t>& table, std::int32_t n, char k, char j,
                                 DirectoryLocator& out);
