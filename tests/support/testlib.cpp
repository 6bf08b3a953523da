// A function library for the tests of libraries loaded by name: its entry
// point writes the name it was called under to the file named by
// KV_TESTLIB_OUT, so a test can see that the call reached it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct LibraryCallRecord {
    const char* name;
};

extern "C" __attribute__((visibility("default"))) std::int32_t kvdraft_library_main(LibraryCallRecord* record) {
    const char* out = std::getenv("KV_TESTLIB_OUT");
    if (!out || !record || !record->name) return 1;
    std::FILE* f = std::fopen(out, "w");
    if (!f) return 1;
    std::fputs(record->name, f);
    std::fclose(f);
    return 0;
}
