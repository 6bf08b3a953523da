// store/sys.h — printing a number to the program's output and calling a
// function library by name.
#pragma once

#include <cstdint>
#include <string>

// Prints n on a line of the program's standard output (the status window).
void MS_sys_PrintNumber(std::int32_t n);

// What a library's entry point receives. Fields are only ever appended, so
// a library built against an older record keeps working.
struct LibraryCallRecord {
    const char* name;          // the library name as it was asked for
    std::int32_t argc;         // arguments of the library command (the name is argument 0)
    const char* const* argv;   // argc texts, each NUL-terminated
    void* work;                // the library work block (session/ext.h), or null
};
// A library's entry point.
extern "C" {
typedef std::int32_t (*LibraryEntry)(LibraryCallRecord* record);
}

// Entry names looked up in a library, in this order.
inline constexpr const char* kLibraryEntryNames[] = {"kvdraft_library_main", "kvdraft_library_entry"};

// Loads the library of that name from the installation's library directory,
// calls the first entry point found and releases the library again. 0 when
// an entry was called; -2 when the name is refused (empty, or holding '/',
// '\' or ".."), the library cannot be loaded or has none of the entry names.
std::int16_t MS_sys_LoadEntryPoints(const char* name);

// The installation's library directory: "<program directory>/../lib/kvdraft".
std::string MS_sys_LibraryDirectory();

// The file a library name resolves to ("" when the name is refused).
std::string MS_sys_LibraryPath(const char* name);

// 1 while a library's entry point runs.
struct LibraryCallState {
    std::int16_t inLibrary = 0;
};
extern LibraryCallState LIBCALL;
