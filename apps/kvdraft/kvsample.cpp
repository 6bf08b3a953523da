// kvsample — the sample function library shipped with the program: the
// library command "kvsample WORD..." prints its words on standard output and
// puts them into the first line of the work block. It shows what a library
// receives; build your own the same way (docs/guide.md, "Function libraries").
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {
// The record the program hands to a library's entry point.
struct LibraryCallRecord {
    const char* name;         // the library name as typed
    std::int32_t argc;        // arguments, the name first
    const char* const* argv;  // argc texts
    void* work;               // the work block: see loop/ext.h
};

__attribute__((visibility("default"))) std::int32_t kvdraft_library_main(LibraryCallRecord* record) {
    if (!record || record->argc < 1 || !record->argv) return -3;  // shows "cannot use the arguments"
    std::printf("kvsample: called as %s with %d argument%s:", record->name, record->argc - 1,
                record->argc == 2 ? "" : "s");
    for (std::int32_t i = 1; i < record->argc; ++i) std::printf(" %s", record->argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
}
