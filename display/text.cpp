#include "display/text.h"

std::int16_t DSP_text_IsMarkup(std::int32_t c) {
    if ((c >= 1 && c <= 7) || c == 16 || c == 17 || (c >= 21 && c <= 31)) return 1;
    return c == 36 || (c >= 91 && c <= 93) || c == 255 ? 1 : 0;
}

std::int32_t DSP_text_NormalizeCodes(std::uint16_t* codes, std::int32_t count) {
    if (!codes || count <= 0) return 0;
    bool inMode = false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t& c = codes[i];
        if (c == 1 || c == 16 || c == 17) inMode = true;
        else if (c == 22) inMode = false;
        else if (!inMode && c == 5) c = 4;
        else if (!inMode && c == 7) c = 6;
    }
    return count;
}
