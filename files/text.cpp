// files/text.cpp — the small text tests of the drawing files: allowed
// characters, blanks, tag numbers and bare names.
#include "files/text.h"

#include <cstdlib>
#include <cstring>

#include "store/cp.h"


namespace {
// The ranges are codes of page 0; below the blank only 0x08 passes, and 0x7F is refused.
bool allowed(std::uint8_t c) {
    return c == 0x08 || (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA8) ||
           (c >= 0xBB && c <= 0xBE) || (c >= 0xC1 && c <= 0xD8);
}
}  // namespace

// A null text gives 1, an empty one 0.
std::int16_t DWF_text_CheckCharacters(const char* text) {
    if (!text) return 1;
    char copy[512];
    const std::size_t n = strnlen(text, sizeof copy - 1);
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    std::int16_t error = 0;
    if (n) DWF_cp_Convert(0, 0, copy, static_cast<std::int32_t>(n), error);  // the program's page is 0
    for (std::size_t i = 0; i < n; ++i)
        if (!allowed(static_cast<std::uint8_t>(copy[i]))) return 1;
    // Only the first 511 characters are checked, so a longer text is refused here.
    return text[n] == '\0' ? 0 : 1;
}

std::int16_t DWF_text_HasNonBlank(const char* text, std::int32_t length) {
    for (std::int32_t i = 0; text && i < length && text[i] != '\0'; ++i)
        if (text[i] != ' ') return 1;
    return 0;
}

// The result runs opposite to DWF_text_HasNonBlank: 0 means found, and a null text gives 1.
std::int16_t DWF_text_HasBlank(const char* text, std::int32_t length) {
    for (std::int32_t i = 0; text && i < length && text[i] != '\0'; ++i)
        if (text[i] == ' ') return 0;
    return 1;
}

void DWF_text_TagNumber(const char* text, std::int32_t& number) {
    number = 0;
    const char* p = text ? std::strstr(text, kPartTag) : nullptr;
    if (!p) return;
    // The digits stop counting once the number has reached 100000, which keeps it from
    // overflowing: "#p12a" gives 12, "#p1234567" gives 123456.
    p += 2;
    while (*p >= '0' && *p <= '9' && number < 100000) number = number * 10 + (*p++ - '0');
}

std::int16_t DWF_text_CutAtDoubleZero(char* text) {
    if (!text) return 1;
    // Testing p[1] first makes p[2] readable. "A1000" becomes "A10", since the first "00" in it is
    // followed by another zero.
    for (char* p = text; p[0] != '\0' && p[1] != '\0'; ++p)
        if (p[0] == '0' && p[1] == '0' && (p[2] == '\0' || p[2] == ' ')) {
            *p = '\0';
            return 0;
        }
    return 1;
}

bool DWF_text_IsBareName(const char* text, int n) {
    if (!text) return false;
    int len = 0;
    bool dotsOnly = true;
    while (len < n && text[len] != '\0') {
        // Taken unsigned, so bytes above 0x7F are refused by the upper bound.
        const auto c = static_cast<unsigned char>(text[len]);
        if (c < 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':') return false;
        dotsOnly = dotsOnly && c == '.';
        ++len;
    }
    // ".." is refused, "..a" is accepted.
    return len > 0 && !dotsOnly;
}
