// store/cp.cpp — the code-page converters and their tables.
#include "store/cp.h"

#include <array>
#include <cstring>

namespace {

// Pages 0 and 4 differ only on 155..252; the two tables are inverse
// permutations of that range (a rotation by 17 places and back), so a text
// taken to page 4 and back is unchanged.
constexpr int kFirst04 = 155, kLast04 = 252, kSpan04 = kLast04 - kFirst04 + 1, kShift04 = 17;

constexpr std::uint8_t to4(std::uint8_t c) {
    return c < kFirst04 || c > kLast04 ? c : static_cast<std::uint8_t>(kFirst04 + (c - kFirst04 + kShift04) % kSpan04);
}
constexpr std::uint8_t from4(std::uint8_t c) {
    return c < kFirst04 || c > kLast04
               ? c
               : static_cast<std::uint8_t>(kFirst04 + (c - kFirst04 + kSpan04 - kShift04) % kSpan04);
}

// Page 2 keeps 124..255 as page 0 has them; its 123 stands for page 0's byte
// 8, and page 0's own 123 has no place in page 2 ('#').
constexpr std::uint8_t c0to2(std::uint8_t c) {
    if (c == 8) return 123;
    if (c == 22) return 93;
    if (c == 123) return '#';
    return c;
}
constexpr std::uint8_t c2to0(std::uint8_t c) { return c == 123 ? 8 : c; }
constexpr std::uint8_t c0to3(std::uint8_t c) {
    if (c == 8) return 123;
    if (c == 123 || c == 237 || (c >= 177 && c <= 216)) return '#';
    return c;
}
constexpr std::uint8_t c3to0(std::uint8_t c) { return c == 123 ? 8 : c; }

// The table-based converters of pages 2, 3 and 4 pass bytes below 123.
constexpr std::uint8_t below123(std::uint8_t c, std::uint8_t (*table)(std::uint8_t)) { return c < 123 ? c : table(c); }

std::int32_t g_systemPage = 0;

}  // namespace

std::int32_t DWF_cp_SystemPage() {
    if (g_systemPage == 0) g_systemPage = 4;
    return g_systemPage;
}

int DWF_cp_ConvertByte(std::int32_t from, std::int32_t to, std::uint8_t c) {
    switch (from * 10 + to) {
    case 2: return c0to2(c);
    case 3: return c0to3(c);
    case 4: return to4(c);
    case 20: return c2to0(c);
    case 23: return below123(c, [](std::uint8_t b) { return c0to3(c2to0(b)); });
    case 24: return below123(c, [](std::uint8_t b) { return to4(c2to0(b)); });
    case 30: return c3to0(c);
    case 32: return below123(c, [](std::uint8_t b) { return c0to2(c3to0(b)); });
    case 40: return from4(c);
    case 42: return below123(c, [](std::uint8_t b) { return c0to2(from4(b)); });
    default: return -1;
    }
}

void DWF_cp_Convert(std::int32_t from, std::int32_t to, char* text, std::int32_t length, std::int16_t& error) {
    error = 0;
    if (from == to) return;
    if (from == 5) from = DWF_cp_SystemPage();
    if (to == 5) to = DWF_cp_SystemPage();
    if (from == to) return;
    if (length < 0) {
        error = 2;
        return;
    }
    if (length == 0) {
        if (!text || text[0] == '\0') {
            error = 2;
            return;
        }
        length = static_cast<std::int32_t>(std::strlen(text));
    }
    if (DWF_cp_ConvertByte(from, to, 0) < 0) {
        error = 1;
        return;
    }
    if (!text) {
        error = 2;
        return;
    }
    for (std::int32_t i = 0; i < length; ++i) {
        auto* p = reinterpret_cast<std::uint8_t*>(text + i);
        *p = static_cast<std::uint8_t>(DWF_cp_ConvertByte(from, to, *p));
    }
}
