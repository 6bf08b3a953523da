// display/colour.cpp — the colour table and the drawing colour record.
#include "display/colour.h"

#include <cmath>
#include <cstring>

#include "display/cmap.h"
#include "store/model.h"

// Keeps the session's colours in one table and carries them to and from the drawing's colour
// record. Percentages come in through the setters, are checked, stored as fractions and handed to
// the device colour map, so that table and map stay in step; the getters round the fractions back
// to percentages. User colours take entries 0..119, special ones 120..124 and interface ones
// 125..140. DSP_colour_Reset fills in the defaults, and applying a record starts from that reset,
// so whatever the record does not supply keeps its default.
ColourTable COLOURTABLE;
ColourOverride COLOUROVERRIDE;
std::int16_t ColourSaveInhibit = 0;

// Leaves colour 0 and 16 device colours, whereas a mode-0 DSP_colour_Reset sets the colour to 1
// and does not touch deviceColours.
void DSP_colour_ResetOverride() { COLOUROVERRIDE = ColourOverride{}; }

namespace {

struct Pct {
    std::int16_t r, g, b;
};

// The standard palette: the eight primaries and mixes, grey steps and
// darker and lighter shades, in percent.
constexpr Pct kStandard[64] = {
    {0, 0, 0},     {100, 100, 100}, {100, 0, 0},   {0, 100, 0},   {0, 0, 100},   {100, 100, 0},
    {100, 0, 100}, {0, 100, 100},   {50, 0, 0},    {0, 50, 0},    {0, 0, 50},    {50, 50, 0},
    {50, 0, 50},   {0, 50, 50},     {75, 75, 75},  {50, 50, 50},  {25, 25, 25},  {100, 50, 0},
    {100, 0, 50},  {50, 100, 0},    {0, 100, 50},  {50, 0, 100},  {0, 50, 100},  {100, 50, 50},
    {50, 100, 50}, {50, 50, 100},   {100, 100, 50},{100, 50, 100},{50, 100, 100},{75, 25, 0},
    {0, 75, 25},   {25, 0, 75},     {75, 0, 25},   {25, 75, 0},   {0, 25, 75},   {100, 75, 50},
    {50, 75, 100}, {75, 100, 50},   {100, 75, 75}, {75, 100, 75}, {75, 75, 100}, {60, 40, 20},
    {20, 40, 60},  {40, 60, 20},    {90, 90, 90},  {10, 10, 10},  {35, 35, 35},  {65, 65, 65},
    {100, 25, 25}, {25, 100, 25},   {25, 25, 100}, {100, 100, 25},{100, 25, 100},{25, 100, 100},
    {80, 60, 0},   {0, 60, 80},     {60, 0, 80},   {20, 20, 40},  {40, 20, 20},  {20, 40, 20},
    {85, 85, 70},  {70, 85, 85},    {85, 70, 85},  {95, 95, 95},
};

// Default special colours: drawing white, highlight yellow, background dark
// blue-grey, then red and green.
constexpr Pct kSpecial[5] = {{100, 100, 100}, {100, 100, 0}, {5, 5, 10}, {100, 0, 0}, {0, 100, 0}};

Pct defaultUser(int c) {
    // User colours 0..63 follow the standard palette from its second entry;
    // the rest repeat it at three quarters of its intensity.
    const Pct p = kStandard[(c + 1) % 64];
    // The wrap makes c = 63 land on entry 0, black, which dimming does not change; c = 64 takes
    // entry 1, white, and gives 75, 75, 75.
    if (c < 63) return p;
    return {static_cast<std::int16_t>(p.r * 3 / 4), static_cast<std::int16_t>(p.g * 3 / 4),
            static_cast<std::int16_t>(p.b * 3 / 4)};
}

bool pctOk(int v) { return v >= 0 && v <= 100; }

// Adds a half before truncating, so a product that falls just short of a whole number, such as
// 28.999998, still gives 29. A whole percentage written by setEntry thus comes back unchanged.
std::int16_t toPct(float f) { return static_cast<std::int16_t>(f * 100.0f + 0.5f); }

// Values are taken unchecked and the device map is not touched: a DSP_cmap_MapColour or
// DSP_cmap_MapColours call must follow before the map matches the table again.
void setEntry(int i, int r, int g, int b) {
    COLOURTABLE.rgb[i][0] = static_cast<float>(r) / 100.0f;
    COLOURTABLE.rgb[i][1] = static_cast<float>(g) / 100.0f;
    COLOURTABLE.rgb[i][2] = static_cast<float>(b) / 100.0f;
}

void getEntry(int i, std::int16_t& r, std::int16_t& g, std::int16_t& b) {
    r = toPct(COLOURTABLE.rgb[i][0]);
    g = toPct(COLOURTABLE.rgb[i][1]);
    b = toPct(COLOURTABLE.rgb[i][2]);
}

// Has the same 6 by 4 byte shape as ColourTable::roles, because DSP_colour_Reset copies it with
// memcpy over the size of that field.
constexpr std::uint8_t kRoleDefaults[6][4] = {{120, 120, 0, 0}, {5, 1, 6, 11}, {8, 10, 4, 9},
                                              {0, 0, 0, 0},     {0, 0, 0, 0},  {1, 2, 3, 4}};

// An index outside 0..63 is not refused here: DSP_colour_GetStandard turns it into black, and that
// is what the entry gets.
void setFromStandard(int entry, int index) {
    std::int16_t r, g, b;
    DSP_colour_GetStandard(index, r, g, b);
    setEntry(entry, r, g, b);
    DSP_cmap_MapColour(entry, COLOURTABLE.rgb);
}

}  // namespace

// The modes nest: 0 runs all three blocks, 1 the last two and 2 only the assignments. Other values
// skip the blocks but still rebuild the interface colours and the map.
std::int16_t DSP_colour_Reset(int mode) {
    auto& t = COLOURTABLE;
    if (mode == 0) {
        COLOUROVERRIDE.colour = 1;
        COLOUROVERRIDE.mode = 0;
        std::memcpy(t.roles, kRoleDefaults, sizeof t.roles);
        // memset fills by byte, which suits levels because each one is a single byte; user and
        // special colours all start at 50.
        std::memset(t.levels, 50, sizeof t.levels);
    }
    if (mode == 0 || mode == 1) {
        for (int c = 0; c < kUserColours; ++c) {
            const Pct p = defaultUser(c);
            setEntry(c, p.r, p.g, p.b);
        }
        for (int s = 0; s < kSpecialColours; ++s) setEntry(120 + s, kSpecial[s].r, kSpecial[s].g, kSpecial[s].b);
    }
    if (mode >= 0 && mode <= 2) {
        t.drawing = 120;
        t.highlight = 121;
        t.background = 122;
        t.interfaceStandard = 57;
    }
    // Comes after the assignments because it reads interfaceStandard, and before the mapping,
    // which takes the whole table in its final state.
    DSP_colour_InitInterface();
    DSP_cmap_MapColours(kColourEntries, t.rgb);
    return 0;
}

// An index out of range yields black with the same return value 0, so the caller cannot tell it
// from entry 0.
std::int16_t DSP_colour_GetStandard(int i, std::int16_t& r, std::int16_t& g, std::int16_t& b) {
    r = g = b = 0;
    if (i < 0 || i > 63) return 0;
    r = kStandard[i].r;
    g = kStandard[i].g;
    b = kStandard[i].b;
    return 0;
}

namespace {
// pct supplies entry i as percentages. The first of several equally near entries wins, since only
// a smaller distance replaces the best.
template <class F>
int nearest(int n, int r, int g, int b, F pct) {
    // Distances in 16-bit arithmetic as the palette search always did: the
    // largest possible one, 3 x 100 x 100, is the start and fits.
    std::int32_t best = 30000;
    // Index 0 is also the answer when nothing lies below the start distance. With the standard
    // palette that takes input outside 0..100: black is near enough to every valid colour but
    // white, and white has its own entry.
    int index = 0;
    for (int i = 0; i < n; ++i) {
        std::int16_t pr, pg, pb;
        pct(i, pr, pg, pb);
        const std::int32_t d = (r - pr) * (r - pr) + (g - pg) * (g - pg) + (b - pb) * (b - pb);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}
}  // namespace

std::int16_t DSP_colour_NearestStandard(int r, int g, int b) {
    return static_cast<std::int16_t>(nearest(64, r, g, b, [](int i, auto& pr, auto& pg, auto& pb) {
        pr = kStandard[i].r;
        pg = kStandard[i].g;
        pb = kStandard[i].b;
    }));
}

// Compares with the table as it stands, so colours changed by DSP_colour_SetUser count. The result
// is one more than the index DSP_colour_GetUser takes: with the default colours, white matches
// index 0 at distance 0 and returns 1.
std::int16_t DSP_colour_NearestUser(int r, int g, int b) {
    std::int32_t best = 30000;
    int index = -1;
    for (int i = 0; i < kUserColours; ++i) {
        std::int16_t pr, pg, pb;
        getEntry(i, pr, pg, pb);
        const std::int32_t d = (r - pr) * (r - pr) + (g - pg) * (g - pg) + (b - pb) * (b - pb);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    // An untouched index of -1 becomes 0. That needs every distance to be at least 30000, as for
    // white against a table of nothing but black.
    return static_cast<std::int16_t>(index + 1);
}

// The count guards the caller's array: with anything but 6 rows nothing is copied, because memcpy
// moves all 24 bytes at once.
std::int16_t DSP_colour_GetRoles(int count, std::uint8_t items[6][4]) {
    if (count != 6 || !items) return -1;
    std::memcpy(items, COLOURTABLE.roles, sizeof COLOURTABLE.roles);
    return 0;
}

std::int16_t DSP_colour_SetRoles(int count, const std::uint8_t items[6][4]) {
    if (count != 6 || !items) return -1;
    std::memcpy(COLOURTABLE.roles, items, sizeof COLOURTABLE.roles);
    return 0;
}

std::int16_t DSP_colour_GetUser(int c, std::int16_t& r, std::int16_t& g, std::int16_t& b) {
    if (c < 0 || c >= kUserColours) return -1;
    getEntry(c, r, g, b);
    return 0;
}

// All arguments are checked before the first write, so a refused call leaves the table and the
// device map as they were.
std::int16_t DSP_colour_SetUser(int c, int r, int g, int b) {
    if (c < 0 || c >= kUserColours || !pctOk(r) || !pctOk(g) || !pctOk(b)) return -1;
    setEntry(c, r, g, b);
    DSP_cmap_MapColour(c, COLOURTABLE.rgb);
    return 0;
}

std::int16_t DSP_colour_GetUserLevel(int c, std::int16_t& v) {
    if (c < 0 || c >= kUserColours) return -1;
    v = COLOURTABLE.levels[c];
    return 0;
}

std::int16_t DSP_colour_SetUserLevel(int c, int v) {
    if (c < 0 || c >= kUserColours || !pctOk(v)) return -1;
    COLOURTABLE.levels[c] = static_cast<std::uint8_t>(v);
    return 0;
}

// The result is the palette entry that DSP_cmap_PenOf gives for the colour, not a table index such
// as DSP_colour_InterfacePen returns.
std::int16_t DSP_colour_GetUserPen(int c, std::int32_t& pen) {
    if (c < 0 || c >= kUserColours) return -1;
    pen = DSP_cmap_PenOf(c);
    return 0;
}

std::int16_t DSP_colour_GetSpecial(int s, std::int16_t& r, std::int16_t& g, std::int16_t& b) {
    if (s < 0 || s >= kSpecialColours) return -1;
    getEntry(120 + s, r, g, b);
    return 0;
}

std::int16_t DSP_colour_SetSpecial(int s, int r, int g, int b) {
    if (s < 0 || s >= kSpecialColours || !pctOk(r) || !pctOk(g) || !pctOk(b)) return -1;
    setEntry(120 + s, r, g, b);
    DSP_cmap_MapColour(120 + s, COLOURTABLE.rgb);
    return 0;
}

std::int16_t DSP_colour_GetSpecialLevel(int s, std::int16_t& v) {
    if (s < 0 || s >= kSpecialColours) return -1;
    // Levels are numbered like the colour entries, so special colour s sits behind the 120 user
    // levels.
    v = COLOURTABLE.levels[120 + s];
    return 0;
}

std::int16_t DSP_colour_SetSpecialLevel(int s, int v) {
    if (s < 0 || s >= kSpecialColours || !pctOk(v)) return -1;
    COLOURTABLE.levels[120 + s] = static_cast<std::uint8_t>(v);
    return 0;
}

std::int16_t DSP_colour_GetSpecialPen(int s, std::int32_t& pen) {
    if (s < 0 || s >= kSpecialColours) return -1;
    pen = DSP_cmap_PenOf(120 + s);
    return 0;
}

std::int32_t DSP_colour_DeviceEntryOf(int r, int g, int b) {
    if (!pctOk(r) || !pctOk(g) || !pctOk(b)) return -1;
    // Rounded in whole numbers: 2.55 has no exact binary form, and 50 %
    // came out as 127.4999... + 0.5, truncated to 127.
    auto v = [](int p) { return (p * 255 + 50) / 100; };
    // The scaling stays inside 0..255: 50 gives 12800 / 100 = 128 and 100 gives 25550 / 100 = 255.
    return DSP_cmap_FindOrAdd(v(r), v(g), v(b), nullptr, nullptr, nullptr);
}

// Writes the fractions directly because some, such as 0.4125, are no whole percentage, which is
// all setEntry takes. Only the table changes; DSP_colour_Reset does the mapping afterwards.
void DSP_colour_InitInterface() {
    static constexpr float kFixed[16][3] = {
        {0, 0, 0},          {1, 1, 1},         {0, 0, 0},        {0.5f, 0.5f, 1},
        {0.35f, 0.45f, 0.45f}, {0, 0.8f, 1},   {0, 0.6f, 0.75f}, {0, 0.36f, 0.45f},
        {0.4f, 0.4f, 0.55f}, {0.3f, 0.3f, 0.4125f}, {0.18f, 0.2475f, 0.18f}, {0.85f, 0.3f, 0.3f},
        {0.05f, 0.05f, 0.1f}, {1, 0, 0},       {0, 1, 0},        {0, 0, 1}};
    for (int c = 0; c < kInterfaceColours; ++c)
        for (int k = 0; k < 3; ++k) COLOURTABLE.rgb[125 + c][k] = kFixed[c][k];
    std::int16_t r, g, b;
    // Replaces the first fixed colour by the chosen standard one: the default 57 gives 20, 20, 40,
    // stored as 0.2, 0.2, 0.4.
    DSP_colour_GetStandard(COLOURTABLE.interfaceStandard, r, g, b);
    setEntry(125, r, g, b);
}

std::int32_t DSP_colour_InterfacePen(int c, std::int32_t& pen) {
    pen = c >= 0 && c < kInterfaceColours ? c + 125 : -1;
    return pen;
}

void DSP_colour_ApplyRecord(const std::uint32_t* words, int n) {
    // The reset comes first so that a null pointer or a length other than 131, 10 or 27 leaves a
    // full set of defaults rather than the previous colours.
    DSP_colour_Reset(0);
    if (!words) return;
    auto& t = COLOURTABLE;
    if (n == kColourRecordWords) {
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 4; ++k) t.roles[i][k] = static_cast<std::uint8_t>(words[i] >> (8 * k));
        for (int c = 0; c < kUserColours + kSpecialColours; ++c) {
            // The level is in the lowest byte, then red, green and blue: 0x64646432 is level 50
            // with 100, 100, 100. A component over 100 makes the setter refuse the triple, and the
            // colour from the reset stays.
            const std::uint32_t w = words[6 + c];
            t.levels[c] = static_cast<std::uint8_t>(w);
            const int r = (w >> 8) & 0xff, g = (w >> 16) & 0xff, b = (w >> 24) & 0xff;
            if (c < kUserColours) DSP_colour_SetUser(c, r, g, b);
            else DSP_colour_SetSpecial(c - kUserColours, r, g, b);
        }
    } else if (n == 10 || n == 27) {
        // The old forms pack two 16-bit numbers in a word, low half first: number 11 is the high
        // half of word 5. The highest one read is 15, in word 7, so 10 words are enough.
        auto half = [&](int k) { return static_cast<std::int16_t>(words[k / 2] >> (16 * (k % 2))); };
        for (int i = 0; i <= 10; ++i) {
            const int idx = half(i);
            // An index outside the standard palette leaves the reset colour in place, unlike the
            // special colours below, which then turn black.
            if (idx >= 0 && idx <= 63) setFromStandard(i, idx);
        }
        const int h11 = half(11), h12 = half(12), h15 = half(15);
        setFromStandard(120, h11);
        setFromStandard(121, h12);
        setFromStandard(122, h15);
        // The last two special colours follow the drawing and highlight colours, with one
        // exception each: a black drawing colour gives entry 63 (95, 95, 95), and highlight entry
        // 63 gives entry 26 (100, 100, 50).
        setFromStandard(123, h11 == 0 ? 63 : h11);
        setFromStandard(124, h12 == 63 ? 26 : h12);
    }
}

// Mirrors the 131-word branch of DSP_colour_ApplyRecord, so the two layouts must change together.
// Interface colours and the drawing, highlight and background assignments are not stored.
void DSP_colour_BuildRecord(std::uint32_t words[kColourRecordWords]) {
    const auto& t = COLOURTABLE;
    // The top byte is cast before its shift because a byte of 128 or more, shifted by 24 as a
    // signed int, would run into the sign bit.
    for (int i = 0; i < 6; ++i)
        words[i] = t.roles[i][0] | t.roles[i][1] << 8 | t.roles[i][2] << 16 | static_cast<std::uint32_t>(t.roles[i][3]) << 24;
    for (int c = 0; c < kUserColours + kSpecialColours; ++c) {
        std::int16_t r, g, b;
        getEntry(c, r, g, b);
        words[6 + c] = t.levels[c] | static_cast<std::uint32_t>(r) << 8 | static_cast<std::uint32_t>(g) << 16 |
                       static_cast<std::uint32_t>(b) << 24;
    }
}

std::int16_t DSP_colour_LoadDrawingColours() {
    std::uint32_t words[kColourRecordWords] = {};
    // Starts at 0 so that, if the read reports no length, DSP_colour_ApplyRecord leaves the
    // defaults.
    int n = 0;
    MS_model_ReadColourRecord(kColourRecordWords, words, n);
    DSP_colour_ApplyRecord(words, n);
    return 0;
}

std::int16_t DSP_colour_SaveDrawingColours() {
    // A refused save never reaches the store, but it returns -1 just as a failed store does, so
    // the caller cannot tell them apart.
    if (COLOUROVERRIDE.deviceColours < 16 || ColourSaveInhibit == 1) return -1;
    std::uint32_t words[kColourRecordWords];
    DSP_colour_BuildRecord(words);
    ElementHandle h;
    Status st = 0;
    MS_model_StoreColourRecord(kColourRecordWords, words, h, st);
    return st == 0 ? 0 : -1;
}
