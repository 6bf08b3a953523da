// tests/fuzz/fuzz_bitmap.cpp — the bitmap reader over a file's bytes: every
// header field held against the file, rows and runs within the picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/support.h"
#include "toolkit/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::vector<std::uint8_t> file(data, data + size);
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> image;
    std::string why;
    if (UIT_bmp_ReadBytes(file, 1, 2, w, h, image, why) == 0 &&
        image.size() != (2 * static_cast<std::size_t>(h) + 1) * static_cast<std::size_t>(w))
        __builtin_trap();
    return 0;
}
