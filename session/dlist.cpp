#include "session/dlist.h"

#include <cstdio>
#include <cstring>

#include "common/le.h"
#include "display/dlist.h"

DisplayListWindow DLISTWIN;

namespace {
// Fields of a display-list entry after the three DSP_dlist_GetEntry reads.
constexpr int kOrderOffset = 6;
constexpr int kColourOffset = 8;
constexpr int kShownOffset = 10;
constexpr int kPlottedOffset = 12;
constexpr int kNameOffset = 14;
constexpr int kNameChars = 20;

constexpr const char* kFreeText = "(free row)";
constexpr const char* kStateTexts[3] = {"    ", "ACT ", "PROT"};
constexpr const char* kNoModelText = "LOST";
constexpr const char* kShownTexts[2] = {"hidden  ", "shown   "};
constexpr const char* kPlottedTexts[2] = {"no plot ", "plotted "};

// Puts n characters of s at the 1-based column.
void put(char* row, int column, const char* s, std::size_t n) { std::memcpy(row + column - 1, s, n); }

void putNumber3(char* row, int column, int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%3d", v % 1000);
    put(row, column, b, 3);
}
}  // namespace

std::int32_t SES_dlist_RowText(std::int32_t row, char* text, ListRowCell& cell) {
    if (row < 0 || row >= DISPLIST.used || row >= kDisplayListRows) return -1;
    std::memset(text, ' ', kDlistRowChars);
    text[kDlistRowChars] = '\0';
    std::int16_t number = 0, state = 0;
    std::uint16_t modelRow = 0;
    DSP_dlist_GetEntry(row, number, modelRow, state);
    const std::uint8_t* e = DISPLIST.entries[row];
    const std::int16_t colour = le::s16(e + kColourOffset);
    putNumber3(text, 1, row + 1);
    if (number == -1) {
        put(text, 5, kFreeText, std::strlen(kFreeText));
    } else {
        put(text, 5, reinterpret_cast<const char*>(e + kNameOffset), kNameChars);
        const char* stateText = modelRow == 0 ? kNoModelText : kStateTexts[state == 1 || state == 2 ? state : 0];
        put(text, 26, stateText, 4);
        put(text, 33, kShownTexts[le::s16(e + kShownOffset) != 0], 8);
        put(text, 41, kPlottedTexts[(e[kPlottedOffset] & 0xFF) != 0], 8);
        putNumber3(text, 51, le::s16(e + kOrderOffset));
        putNumber3(text, 58, colour);
    }
    text[60] = '\0';
    cell.first = 0;
    cell.second = 1;
    cell.value = colour - 1;
    return 0;
}

std::int32_t SES_dlist_ChooseRow(std::int32_t row, std::int32_t& accept) {
    DLISTWIN.chosenRow = row;
    accept = 1;
    return 0;
}

void SES_dlist_Reset() { DLISTWIN = DisplayListWindow{}; }
