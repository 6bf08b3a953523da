// Typed texts through the markup normaliser, in both forms.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "session/text.h"

// One input drives both forms, first as bytes, then as 16-bit codes. Copying stops at
// kMarkupPositions, while the length passed follows the input, capped at 300 bytes or 150 codes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t n = size > 300 ? 300 : size;
    std::vector<std::uint8_t> bytes(kMarkupPositions + 1, 0);
    if (n) std::memcpy(bytes.data(), data, n > kMarkupPositions ? kMarkupPositions : n);
    std::int16_t len = static_cast<std::int16_t>(n);
    SES_text_NormalizeMarkup8(len, bytes.data());
    std::vector<std::uint16_t> codes(kMarkupPositions + 1, 0);
    // Pairs join low byte first: 41 01 gives 0x0141. An odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < n && i / 2 < kMarkupPositions; i += 2)
        codes[i / 2] = static_cast<std::uint16_t>(data[i] | data[i + 1] << 8);
    len = static_cast<std::int16_t>(n / 2);
    SES_text_NormalizeMarkup16(len, codes.data());
    return 0;
}
