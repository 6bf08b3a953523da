// tests/fuzz/fuzz_busypic.cpp — the busy window's picture reader on any
// bytes; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/busy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<float>> strokes;
    DSP_busy_ParsePicture(text.c_str(), strokes);
    return 0;
}
