// Keyed lookup files: any bytes as the file; it is opened, and every key of
// its records (and the input's first 16 bytes) is looked up with all its
// candidates. Nothing may crash, read outside the file, or walk candidates
// for ever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/font.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rooted = [] {
        kvfuzz::UseScratchAsRoot();
        std::filesystem::create_directories(kvfuzz::Scratch().path() / "fonts");
        return true;
    }();
    (void)rooted;
    kvfuzz::Begin();
    if (kvfuzz::WriteFile("fonts/fuzz.key", data, size).empty()) return 0;
    DSP_font_OpenKeyFile("fuzz.key");
    const std::size_t records = size / 19;
    auto walk = [&](const char* key) {
        std::int32_t state = -1;
        std::size_t steps = 0;
        while (DSP_font_LookupKey(key, state) != kKeyNone)
            if (++steps > records + 1) std::abort();  // candidates past the file: an endless walk
    };
    for (std::size_t r = 1; r < records && r < 400; ++r) {
        char key[17] = {};
        for (int k = 0; k < 16; ++k) key[k] = static_cast<char>(data[19 * r + static_cast<std::size_t>(k)]);
        walk(key);
    }
    char first[17] = {};
    for (std::size_t k = 0; k < 16 && k < size; ++k) first[k] = static_cast<char>(data[k]);
    walk(first);
    DSP_font_Reset();
    return 0;
}
