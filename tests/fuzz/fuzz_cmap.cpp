// tests/fuzz/fuzz_cmap.cpp — the colour-map file reader on any bytes, for a
// device of 256 colours and for a small one; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/cmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ColourMap big, small;
    DSP_cmap_ReadLines(big, text.c_str(), 256);
    DSP_cmap_ReadLines(small, text.c_str(), 64);
    return 0;
}
