// files/col.cpp — matching drawing colours against the host's palette.
#include "files/col.h"

#include <cmath>

#include "common/le.h"

namespace {

// Turns the percent colours of a colour list into palette numbers by computing the 256 entries on
// demand, so there is no stored table and no shared state. Each of the 16 words takes one colour
// through a search for an exact percent match, then, failing that, through rounding to the nearest
// cube levels.
constexpr std::uint8_t kLevels8[8] = {0, 36, 73, 109, 146, 182, 219, 255};
constexpr std::uint8_t kLevels4[4] = {0, 85, 170, 255};
// Palette components are turned into percent with this factor, rounded.
constexpr double kToPercent = 100.0 / 255.0;

int percentOf(std::uint8_t component) { return static_cast<int>(std::lround(component * kToPercent)); }

// The level nearest to v; on a tie the lower one.
template <std::size_t N>
int nearestLevel(const std::uint8_t (&levels)[N], int v) {
    int best = 0;
    // The strict comparison keeps the earlier level on a tie: 18 lies midway between 0 and 36 and
    // gives 0.
    for (int i = 1; i < static_cast<int>(N); ++i)
        if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
    return best;
}

}  // namespace

std::array<std::uint8_t, 3> DWF_col_PaletteEntry(int i) {
    if (i < 0 || i >= kPaletteEntries) return {0, 0, 0};
    return {kLevels8[(i >> 5) & 7], kLevels8[(i >> 2) & 7], kLevels4[i & 3]};
}

// The host numbers its palette colours as the palette holds them.
std::uint16_t DWF_col_ColourNumber(int i) { return i >= 0 && i < kPaletteEntries ? static_cast<std::uint16_t>(i) : 0; }

int DWF_col_FindEntry(const std::uint8_t percent[3]) {
    // Comparing in percent lets a rounded value find its level: 14 matches 36, though 14 percent
    // converts back to 147: Percent bytes above 100 would pass 255, so they are capped there.
    for (int i = 0; i < kPaletteEntries; ++i) {
        const auto e = DWF_col_PaletteEntry(i);
        if (percentOf(e[0]) == percent[0] && percentOf(e[1]) == percent[1] && percentOf(e[2]) == percent[2]) return i;
    }
    int q[3];
    for (int k = 0; k < 3; ++k) {
        const long v = std::lround(percent[k] / kToPercent);
        q[k] = static_cast<int>(v > 255 ? 255 : v);
    }
    // For 40, 40, 40 each q is 102, which gives levels 109, 109, 85 and so entry 3 << 5 | 3 << 2 |
    // 1 = 109.
    const std::uint8_t want[3] = {kLevels8[nearestLevel(kLevels8, q[0])], kLevels8[nearestLevel(kLevels8, q[1])],
                                  kLevels4[nearestLevel(kLevels4, q[2])]};
    for (int i = 0; i < kPaletteEntries; ++i) {
        const auto e = DWF_col_PaletteEntry(i);
        if (e[0] == want[0] && e[1] == want[1] && e[2] == want[2]) return i;
    }
    return kPaletteEntries - 1;
}

void DWF_col_MatchPalette(std::uint8_t* words, const std::uint8_t* list, std::size_t listBytes) {
    if (!words) return;
    for (int i = 0; i < 16; ++i) {
        // Words 11 to 15 take colours 120 to 124.
        const std::size_t colour = i < 11 ? static_cast<std::size_t>(i) : static_cast<std::size_t>(120 + i - 11);
        std::uint8_t pct[3] = {0, 0, 0};
        // Only the three component bytes must fit, so colour 124 needs 499 bytes, not 500.
        if (list && 4 * colour + 3 <= listBytes)
            for (int k = 0; k < 3; ++k) pct[k] = list[4 * colour + static_cast<std::size_t>(k)];
        le::store<std::uint16_t>(words + 2 * i, DWF_col_ColourNumber(DWF_col_FindEntry(pct)));
    }
}
