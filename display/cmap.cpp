// display/cmap.cpp — colour maps, colour-map files and device palettes.
#include "display/cmap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/install.h"
#include "display/services.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/path.h"

// Holds one colour table for the screen and one for the plot device, fills them from the colour
// files and turns colours into pens. A colour goes through two steps: map gives the number of an
// entry, and entries holds its red, green and blue; the entry number is also the pen number.
// DSP_cmap_ReadFile parses a file through DSP_cmap_ReadLines and hands the result to the device,
// while DSP_cmap_MapColour sends wanted colours through DSP_cmap_FindOrAdd, which may add an entry
// and hand it on at once. Most calls act on the table DisplayTarget selects at that moment, so the
// target must be set before them.
ColourMap COLOURMAPS[2];

namespace {

constexpr const char* kScreenFile = "colours.scr";
constexpr const char* kPlotFile = "colours.plt";
constexpr const char* kPaletteName = "palette";

int target() { return DisplayTarget == 1 ? 1 : 0; }

int plotColourMode() {
    std::uint8_t mode = 0;
    DSP_services().plotQuery(0, &mode);
    return mode;
}

// Hands the palette to the device: the screen's as layer pens, the plot
// device's through the plot output.
void handOn(const ColourMap& m, int first, int n) {
    // Entries past the table's count go out as black: with size 12 and count 8, pens 8 to 11 are
    // black. The local array limits n to 256.
    float fractions[256][3];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            fractions[i][k] = first + i < m.count ? m.entries[first + i][k] / 255.0f : 0.0f;
    if (target() == 1) {
        DSP_services().plotSetColours(first, kPaletteName, n, fractions);
        return;
    }
    for (int i = 0; i < n; ++i) GW_draw_DefinePen(first + i, fractions[i][0], fractions[i][1], fractions[i][2]);
    GW_draw_Flush();
}

// A size set by the file wins over the number of entries read, so the places kept for later
// colours are handed over too.
int handedCount(const ColourMap& m) { return m.size != 0 ? m.size : m.count; }

}  // namespace

ColourMap& DSP_cmap_Current() { return COLOURMAPS[target()]; }

void DSP_cmap_Reset() {
    COLOURMAPS[0] = ColourMap{};
    COLOURMAPS[1] = ColourMap{};
}

// Four numbers make an entry, but the first is ignored and entries are numbered by their order: "7
// 255 0 300" becomes the next entry with 255, 0, 44. Lines starting with 300 or 301 set the
// option, or the size and threshold; other lines are skipped.
void DSP_cmap_ReadLines(ColourMap& m, const char* text, int deviceColours) {
    m.size = 0;
    m.option = 27;
    m.count = 0;
    const char* p = text;
    while (p && *p && m.count < 256) {
        const char* end = std::strchr(p, '\n');
        std::string line(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
        p = end ? end + 1 : nullptr;
        if (line.size() > 255) line.resize(255);
        // The useful part ends at the first character that is neither a
        // digit nor a blank: signs, points, letters and tabs start a comment.
        std::size_t cut = 0;
        while (cut < line.size() && ((line[cut] >= '0' && line[cut] <= '9') || line[cut] == ' ')) ++cut;
        // A carriage return before the line end is cut off here as well.
        line.resize(cut);
        // Room for a fifth number lets a line with too many be told from an entry, as a count of 5
        // matches no case below.
        long v[5];
        int n = 0;
        for (std::size_t i = 0; i < line.size() && n < 5;) {
            while (i < line.size() && line[i] == ' ') ++i;
            if (i >= line.size()) break;
            long x = 0;
            // Numbers longer than nine digits are kept bounded; only their
            // value modulo 256 or their size matters.
            int digits = 0;
            while (i < line.size() && line[i] != ' ') {
                if (digits++ < 9) x = x * 10 + (line[i] - '0');
                ++i;
            }
            v[n++] = x;
        }
        if (n == 4) {
            for (int k = 0; k < 3; ++k) m.entries[m.count][k] = static_cast<std::uint8_t>(v[k + 1] % 256);
            ++m.count;
        } else if (n == 2 && v[0] == 300) {
            m.option = static_cast<std::int32_t>(v[1]);
        } else if (n == 3 && v[0] == 301) {
            // The palette holds 256 entries, and 3 d d is computed wide so
            // that a large d cannot wrap to a small threshold.
            m.size = static_cast<std::uint16_t>(v[1] > 256 ? 256 : v[1]);
            const long long d = v[2];
            // A d of 10 gives 300, the squared distance of two colours that differ by 10 in each
            // channel.
            const long long t = 3 * d * d;
            m.threshold = static_cast<std::uint32_t>(t > 0xffffffffLL ? 0xffffffffLL : t);
        }
    }
    // On a device with few colours these values replace whatever the file said. The eight fixed
    // colours overwrite the entries read only if there were fewer than eight.
    if (deviceColours < 128) {
        m.option = 0;
        m.size = 12;
        m.threshold = 3000;
        if (m.count < 8) {
            static constexpr std::uint8_t kEight[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255}, {255, 255, 0},
                                                          {255, 0, 255}, {0, 255, 255}, {0, 0, 0},   {255, 255, 255}};
            std::memcpy(m.entries, kEight, sizeof kEight);
            m.count = 8;
        }
    }
    // Each colour starts out at the entry of the same number; colours past the count keep their
    // earlier mapping.
    for (int i = 0; i < m.count; ++i) m.map[i] = static_cast<std::uint8_t>(i);
}

// A failure returns -1 before the table is touched, so the earlier colours stay in force.
std::int16_t DSP_cmap_ReadFile() {
    const char* path = kvdtrdv_platform_path("sys", target() == 1 ? kPlotFile : kScreenFile);
    if (!path) return -1;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return -1;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return -1;
    std::string text;
    char buf[4096];
    // Reading stops at about one megabyte, which bounds the memory a huge file can take.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20);) text.append(buf, n);
    std::fclose(f);
    ColourMap& m = DSP_cmap_Current();
    DSP_cmap_ReadLines(m, text.c_str(), DSP_win_DeviceColours());
    handOn(m, 0, handedCount(m));
    if (target() == 0) {
        char command[48];
        std::snprintf(command, sizeof command, "colour_option %d", static_cast<int>(m.option));
        GW_cmd_Send(command);
        // Set for the screen only, so the plot file is read again on each load.
        m.loaded = 1;
    }
    return 0;
}

std::int16_t DSP_cmap_Load() {
    ColourMap& m = DSP_cmap_Current();
    if (target() == 0 && m.loaded) {
        // Hands over the table as it stands, with the entries added since the file was read.
        handOn(m, 0, handedCount(m));
        return 0;
    }
    return DSP_cmap_ReadFile();
}

std::int16_t DSP_cmap_LoadPlotPalette() {
    // The copy brings the colour mapping along with the entries, so colours keep their pen numbers
    // on the plot device.
    COLOURMAPS[1] = COLOURMAPS[0];
    COLOURMAPS[1].loaded = 0;
    float fractions[256][3];
    for (int i = 0; i < COLOURMAPS[1].count; ++i)
        for (int k = 0; k < 3; ++k) fractions[i][k] = COLOURMAPS[1].entries[i][k] / 255.0f;
    DSP_services().plotSetColours(0, kPaletteName, COLOURMAPS[1].count, fractions);
    return 0;
}

// The result is 0 in either case; with an entry out of range, rgb is left untouched.
std::int16_t DSP_cmap_GetEntry(int entry, float* rgb) {
    if (!rgb || entry < 0 || entry > 255) return 0;
    const ColourMap& m = DSP_cmap_Current();
    for (int k = 0; k < 3; ++k) rgb[k] = m.entries[entry][k] / 255.0f;
    return 0;
}

std::int32_t DSP_cmap_FindOrAdd(int r, int g, int b, int* R, int* G, int* B) {
    ColourMap& m = DSP_cmap_Current();
    // This is 3 * 255 * 255, the squared distance between black and white.
    std::int64_t best = 195075;
    std::int32_t entry = 0;
    auto give = [&](int i) {
        if (R) *R = m.entries[i][0];
        if (G) *G = m.entries[i][1];
        if (B) *B = m.entries[i][2];
    };
    for (int i = 0; i < m.count; ++i) {
        const std::int64_t dr = r - m.entries[i][0], dg = g - m.entries[i][1], db = b - m.entries[i][2];
        const std::int64_t d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest entry among equally near ones.
        if (d < best) {
            best = d;
            entry = i;
            give(i);
        }
    }
    // A table without a set size does not grow. With a threshold of 300, a colour at squared
    // distance 321 from its nearest entry gets its own, and one at 300 shares that entry.
    if (m.size != 0 && m.count < m.size && m.count < 256 && best > static_cast<std::int64_t>(m.threshold)) {
        const int i = m.count;
        m.entries[i][0] = static_cast<std::uint8_t>(r);
        m.entries[i][1] = static_cast<std::uint8_t>(g);
        m.entries[i][2] = static_cast<std::uint8_t>(b);
        ++m.count;
        give(i);
        // The new pen is defined before its number is returned, so the caller can select it
        // straight away.
        handOn(m, i, 1);
        return i;
    }
    return entry;
}

std::int16_t DSP_cmap_SetColourRGB(std::int32_t gc, const char*, float r, float g, float b) {
    // Fractions are clamped to 0..1 and then cut, not rounded: 0.5 gives 127.
    auto v = [](float f) { return f <= 0 ? 0 : f >= 1 ? 255 : static_cast<int>(f * 255); };
    DSP_cmap_SetPen(gc, DSP_cmap_FindOrAdd(v(r), v(g), v(b), nullptr, nullptr, nullptr));
    return 0;
}

std::int16_t DSP_cmap_SetColour(std::int32_t gc, int colour) {
    if (colour < 0 || colour > 255) return -1;
    DSP_cmap_SetPen(gc, DSP_cmap_Current().map[colour]);
    return 0;
}

std::int32_t DSP_cmap_PenOf(int colour) {
    if (colour < 0 || colour > 255) return -1;
    return DSP_cmap_Current().map[colour];
}

void DSP_cmap_SetPen(std::int32_t /*gc*/, std::int32_t pen) { GW_draw_SelectPen(pen); }

std::int16_t DSP_cmap_MapColours(int n, const float table[][3]) {
    if (target() == 1 && plotColourMode() == 2) {
        // In this mode the table is not read; colour i simply gets pen i + 1.
        for (int i = 0; i < n && i < 256; ++i) COLOURMAPS[1].map[i] = static_cast<std::uint8_t>(i + 1);
        return 0;
    }
    if (n < 1 || n > 255) return -1;
    // Going upwards matters: while room is left, lower colours get new entries first, and later
    // ones may have to share.
    for (int i = 0; i < n; ++i) DSP_cmap_MapColour(i, table);
    return 0;
}

// The table is indexed by c itself, so it must reach at least row c; a pointer to a single colour
// will not do.
std::int16_t DSP_cmap_MapColour(int c, const float table[][3]) {
    if (c < 0 || c > 255) return -1;
    if (target() == 1 && plotColourMode() == 2) {
        COLOURMAPS[1].map[c] = static_cast<std::uint8_t>(c + 1);
        return 0;
    }
    auto v = [](float f) { return f <= 0 ? 0 : f >= 1 ? 255 : static_cast<int>(f * 255); };
    DSP_cmap_Current().map[c] =
        static_cast<std::uint8_t>(DSP_cmap_FindOrAdd(v(table[c][0]), v(table[c][1]), v(table[c][2]), nullptr, nullptr, nullptr));
    return 0;
}
