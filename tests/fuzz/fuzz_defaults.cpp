// tests/fuzz/fuzz_defaults.cpp — the defaults file: read over the built-in
// values, written, read again. What the writer puts down must read back to
// the same record byte for byte, so writing the second record gives the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/file.h"
#include "defaults/record.h"
#include "defaults/token.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    kvdtrdv_token_Reset();
    std::string file = kvfuzz::WriteFile("kvdtr.sys", data, size);
    if (file.empty()) return 0;
    char path[256];
    std::snprintf(path, sizeof path, "%s", file.c_str());

    DefaultsRecord first{};
    kvdtrdv_builtin_defaults(&first);
    if (kvdtrdv_read_section(1, 'C', path, &first) != 0) return 0;
    if (kvdtrdv_write_defaults(1, 'C', path, &first) != 0) return 0;
    DefaultsRecord second{};
    kvdtrdv_builtin_defaults(&second);
    if (kvdtrdv_read_section(1, 'C', path, &second) != 0) kvfuzz::Fail("written defaults file unreadable");
    if (kvdtrdv_file_Text(first) != kvdtrdv_file_Text(second)) kvfuzz::Fail("defaults file round trip");
    if (std::memcmp(&first, &second, sizeof first) != 0) kvfuzz::Fail("defaults record round trip");
    return 0;
}
