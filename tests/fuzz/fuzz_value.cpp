// Value texts of the recorder through MS_text_ParseValue.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Input is cut to 400 bytes so its size fits the 16-bit len: 70000 bytes give 400, not a
    // wrapped 4464.
    const std::string text(reinterpret_cast<const char*>(data), size > 400 ? 400 : size);
    std::int16_t len = static_cast<std::int16_t>(text.size());
    float value = 0;
    MS_text_ParseValue(text.c_str(), len, value, 0);
    return 0;
}
