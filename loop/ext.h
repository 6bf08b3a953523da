// loop/ext.h — function libraries loaded by name: a library command
// "NAME ARG1 ARG2 ..." runs the entry point of the library NAME, loaded at
// its first use from the installation's library directory
// (MS_sys_LibraryPath: "<program directory>/../lib/kvdraft/NAME.so"; names
// with '/', '\' or ".." are refused) and kept loaded for the session. The
// entry is the first of kLibraryEntryNames the library exports, called as
//   extern "C" int32_t kvdraft_library_main(LibraryCallRecord* record);
// with the arguments and the work block in the record (store/sys.h); its
// result, taken as a 16-bit word, selects a message of section 27: -1 72,
// -2 73, -3 74, -4 75, -5 96, -7 97; 0, positive results and -6 show none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/sys.h"

inline constexpr int kLibraryArguments = 16;
inline constexpr std::int16_t kLibrarySection = 27;
inline constexpr int kWorkLines = 10;
inline constexpr int kWorkLineChars = 80;

// The work block a library reads and writes (prepared before the first
// library command of the run).
struct LibraryWorkBlock {
    std::int32_t prepared = 0;
    std::uint8_t entryByte = 0;      // from the current drawing's entry
    char entryChars[5] = {};         // four characters and a zero byte
    char lines[kWorkLines][kWorkLineChars + 2] = {};  // 80 blanks and two blank bytes each
    std::int32_t ready = 0;
    std::int32_t handle = 0;         // cleared before every library command
};
extern LibraryWorkBlock LIBWORK;

struct LibraryRow {
    LibraryEntry entry = nullptr;   // null when none was found
    std::string name;
    void* module = nullptr;         // null when loading failed
};
struct LibraryTable {
    std::vector<LibraryRow> rows;
    std::string command;                      // the copy the arguments point into
    std::vector<const char*> argv;            // at most 16
    std::int32_t loads = 0;                   // libraries loaded (tests)
};
extern LibraryTable LIBRARIES;

// Runs the library command of text; status is always 1.
void SES_ext_RunLibraryCommand(std::int16_t& status, const char* text);
// The row of the library, loading it when needed; -1 when it has none of the
// entry names, -2 when it cannot be loaded (also for a refused name and for a
// name whose earlier loading found no entry).
std::int32_t SES_ext_LoadLibrary(const char* name);
void SES_ext_FreeArguments();
// Forgets the libraries (they stay loaded until the process ends) and the table.
void SES_ext_FreeLibraries();
void SES_ext_Reset();
