// A function library for the tests of libraries loaded by name: its entry
// point appends the name it was called under to the file named by
// KV_TESTLIB_OUT, then each argument as "\n[arg]" and a ';' when it has
// arguments, so a test can see that the call reached it; the first argument,
// when it is a number, is its result.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct LibraryCallRecord {
    const char* name;
    std::int32_t argc;
    const char* const* argv;
    void* work;
};

extern "C" __attribute__((visibility("default"))) std::int32_t kvdraft_library_main(LibraryCallRecord* record) {
    const char* out = std::getenv("KV_TESTLIB_OUT");
    if (!out || !record || !record->name) return 1;
    std::FILE* f = std::fopen(out, "a");
    if (!f) return 1;
    std::fputs(record->name, f);
    for (std::int32_t i = 1; record->argv && i < record->argc; ++i) std::fprintf(f, "\n[%s]", record->argv[i]);
    if (record->argv && record->argc > 1) std::fputs(";", f);
    std::fclose(f);
    return record->argv && record->argc > 1 ? std::atoi(record->argv[1]) : 0;
}
