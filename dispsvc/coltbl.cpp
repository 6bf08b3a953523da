// dispsvc/coltbl.cpp — reading the colour-table file into KVCOLTBL.
#include "dispsvc/coltbl.h"

#include <cctype>
#include <initializer_list>
#include <cstring>

#include "platform/kv410c03.h"
#include "platform/kv410u02.h"

// Loads chosen sections of the colour-table file into one global block. CLM_mltcl_GetKVCOLORTBL
// resets the sections its mask names, then reads line by line and hands each recognised key line
// to that section's parser. Parsers of sections with entry lines read on in the same line buffer;
// they return 1 at the end of the file, 0 when done, and some return -1 when the buffer already
// holds a line that is not an entry. The main loop then examines that line again instead of
// reading another.
ColourTableBlock KVCOLTBL{};

namespace {

// The index of a key is both its bit in the section mask and its case in CLM_mltcl_GetKVCOLORTBL,
// so the order is fixed: "OVERLAY " is 5, and 1 << 5 is colsec::overlay (32).
constexpr const char* kKeys[9] = {"COLOR TA", "SYSTEM C", "COLHML  ", "VIEW COL", "CLASS CO",
                                  "OVERLAY ", "PRIORITY", "PTCOL   ", "DCCOLR  "};
// The index of a name is its row in KVCOLTBL.system.
constexpr const char* kSlots[9] = {"ECOL", "BRIT", "    ", "    ", "EBAK", "SELC", "DRAG", "PBRT", "PBAK"};

// Whether columns c .. c + n - 1 of a line hold the text; columns past the
// end of the line read as blanks.
bool columnsAre(const char* line, int c, const char* text) {
    const std::size_t len = std::strlen(line);
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        const std::size_t at = static_cast<std::size_t>(c) + i;
        if ((at < len ? line[at] : ' ') != text[i]) return false;
    }
    return true;
}

// Gives -1 for a field past the end of the line as well as for one that holds no number; callers
// drop it with their range checks.
int column(const char* line, int c) {
    const std::size_t len = std::strlen(line);
    if (static_cast<std::size_t>(c) >= len) return -1;
    return CLM_mltcl_ParseColumnInt(line + c, 4);
}

// An empty line has its terminator in column 0, so it ends a section just as a key does.
bool entryLine(const char* line) { return line[0] == ' '; }

int sectionOf(const char* line) {
    for (int i = 0; i < 9; ++i)
        if (columnsAre(line, 0, kKeys[i])) return i;
    return 9;
}

void quantised(int r, int g, int b, std::int32_t out[3]) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    CLM_mltcl_ConvertRGBValue(out);
}

bool percent(int v) { return v >= 0 && v <= 100; }

}  // namespace

// Takes percentages and replaces them in place by the nearest device level, red and green out of
// eight, blue out of four. 50, 50, 50 becomes 128 each and then 145, 145, 171.
int CLM_mltcl_ConvertRGBValue(std::int32_t rgb[3]) {
    static constexpr int k8[8] = {0, 36, 74, 110, 145, 181, 219, 255};
    static constexpr int k4[4] = {0, 84, 171, 255};
    auto nearest = [](const int* levels, int n, int v) {
        int best = levels[0];
        for (int i = 1; i < n; ++i) {
            const int d = levels[i] - v < 0 ? v - levels[i] : levels[i] - v;
            const int bd = best - v < 0 ? v - best : best - v;
            // Strictly nearer, so on a tie the lower level stays.
            if (d < bd) best = levels[i];
        }
        return best;
    };
    for (int i = 0; i < 3; ++i) {
        // p x 2.55 + 0.5, truncated, in integers: 50 % is exactly 128.
        const int v = (rgb[i] * 255 + 50) / 100;
        rgb[i] = i < 2 ? nearest(k8, 8, v) : nearest(k4, 4, v);
    }
    return 0;
}

// Leading blanks are skipped and the number ends at the next blank: "  12" gives 12 and "1 2 "
// gives 1. A blank field, or any character but digits and blanks, gives -1.
int CLM_mltcl_ParseColumnInt(const char* text, int width) {
    int n = 0;
    while (n < width && text[n] != '\0') ++n;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != ' ' && !std::isdigit(static_cast<unsigned char>(c))) return -1;
        if (first < 0 && c != ' ') first = i;
    }
    if (first < 0) return -1;
    long v = 0;
    int digits = 0;
    for (int i = first; i < n && text[i] != ' '; ++i) {
        // More than nine digits would not fit a 32-bit value.
        if (++digits > 9) return -1;
        v = v * 10 + (text[i] - '0');
    }
    return static_cast<int>(v);
}

void CLM_mltcl_ResetTableSections(int mask) {
    ColourTableBlock& t = KVCOLTBL;
    // The rows of table keep their old contents; only the number tells that none is loaded.
    if (mask & colsec::table) t.tableNumber = -1;
    // Resetting R is enough to mark a colour as not given; G and B keep their old values.
    if (mask & colsec::system)
        for (int s : {0, 1, 4, 5, 6, 7, 8}) t.system[s][0] = -1;
    if (mask & colsec::colhml) {
        t.lineWeightFlag = -1;
        t.lineWeight[0] = t.lineWeight[1] = t.lineWeight[2] = -1;
    }
    if (mask & colsec::view) {
        t.viewCount = 0;
        for (ViewColourEntry& e : t.views) e = {{' ', ' '}, -1};
    }
    if (mask & colsec::klass)
        for (std::int32_t& c : t.classColour) c = -1;
    if (mask & colsec::overlay)
        for (std::int32_t& c : t.overlay) c = 9999;
    if (mask & colsec::priority) t.priority[0] = t.priority[1] = t.priority[2] = -1;
    if (mask & colsec::ptcol) t.pointColour = t.gridColour = 0;
    if (mask & colsec::dccolr) t.further[0] = t.further[1] = t.further[2] = -1;
}

int CLM_mltcl_ReadTableLine(int file, char buffer[256]) {
    for (;;) {
        if (SYS_file_getln(file, buffer, 256) != 0) return 1;
        // Without the unsigned char cast, a negative char would be undefined for toupper.
        for (char* c = buffer; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (buffer[0] != '*') return 0;
    }
}

// Looks for the TABLE header with the wanted number. Other lines, section keys included, are
// passed over, so the search ends at a match, at a number below 1 or at the end of the file.
int CLM_mltcl_ParseColorTable(int file, char line[256], int wanted) {
    // The number must be taken from the key line now, because the next read overwrites the buffer.
    if (wanted == -1) wanted = column(line, 16);
    for (;;) {
        if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
        if (!columnsAre(line, 0, "        TABLE   ")) continue;
        const int number = column(line, 16);
        const int count = column(line, 20);
        if (number < 1) return 0;
        if (number != wanted) {
            // Steps over the entries of a table that is not wanted; a missing count is -1 and
            // skips nothing.
            for (int i = 0; i < count; ++i)
                if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
            continue;
        }
        KVCOLTBL.tableNumber = number;
        // Entries the file does not give stay at full white.
        for (auto& e : KVCOLTBL.table) e[0] = e[1] = e[2] = 255;
        for (int taken = 0; taken < count;) {
            if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
            const int n = column(line, 16);
            // Such a line does not count towards the table's count, so reading goes on until that
            // many usable entries were stored.
            if (n < 1 || n > 120) continue;
            quantised(column(line, 20), column(line, 24), column(line, 28), KVCOLTBL.table[n - 1]);
            ++taken;
        }
        return 0;
    }
}

// Has no count: entries are read until a line that is not an entry or the end of the file.
int CLM_mltcl_ParseSystemColor(int file, char line[256]) {
    for (;;) {
        if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
        if (!entryLine(line)) return -1;
        int slot = -1;
        for (int i = 0; i < 9 && slot < 0; ++i)
            if (columnsAre(line, 8, kSlots[i])) slot = i;
        const int r = column(line, 12), g = column(line, 16), b = column(line, 20);
        // A missing component reads as -1 and fails percent, so a colour is stored whole or not at
        // all.
        if (slot < 0 || !percent(r) || !percent(g) || !percent(b)) continue;
        // Pure white for EBAK is not stored, so after a reset its R stays -1, as if not given.
        if (slot == 4 && r == 100 && g == 100 && b == 100) continue;
        quantised(r, g, b, KVCOLTBL.system[slot]);
    }
}

int CLM_mltcl_ParseColhml(const char* line) {
    KVCOLTBL.lineWeightFlag = columnsAre(line, 9, "ON ") || columnsAre(line, 9, " ON") ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        const int c = column(line, 12 + 4 * i);
        if (c >= 0 && c <= 120) KVCOLTBL.lineWeight[i] = c;
    }
    return 0;
}

int CLM_mltcl_ParseViewColor(int file, char line[256]) {
    // Read before the loop, which reuses the buffer; without a count viewCount ends at 0.
    int wanted = column(line, 12);
    if (wanted < 0) wanted = 0;
    int taken = 0;
    int rc = 1;
    for (;;) {
        if (CLM_mltcl_ReadTableLine(file, line) != 0) break;
        if (!entryLine(line)) { rc = -1; break; }
        const int c = column(line, 12);
        if (c < 1 || c > 120 || taken >= 1000 || std::strlen(line) < 12) continue;
        KVCOLTBL.views[taken] = {{line[10], line[11]}, static_cast<std::int16_t>(c)};
        ++taken;
    }
    // The smaller number wins: a count of 5 with 3 usable lines gives 3, a count of 2 with 3 lines
    // gives 2.
    KVCOLTBL.viewCount = wanted < taken ? wanted : taken;
    return rc;
}

int CLM_mltcl_ParseClassColor(int file, char line[256]) {
    static constexpr const char* kClasses[4] = {"EL2D", "TEXT", "DIM ", "SYDT"};
    // Here the count covers lines read, usable or not; a line that is not an entry ends the
    // section early.
    const int lines = column(line, 12);
    for (int i = 0; i < lines; ++i) {
        if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
        if (!entryLine(line)) return -1;
        const int c = column(line, 12);
        for (int k = 0; k < 4; ++k)
            if (columnsAre(line, 8, kClasses[k]) && c >= 1 && c <= 120) KVCOLTBL.classColour[k] = c;
    }
    return 0;
}

int CLM_mltcl_ParseOverlayColor(int file, char line[256]) {
    for (int i = 0; i < 200; ++i) {
        if (CLM_mltcl_ReadTableLine(file, line) != 0) return 1;
        if (!entryLine(line)) return -1;
        const int n = column(line, 8), c = column(line, 12);
        if (n >= 1 && n <= 200 && c >= 1 && c <= 120) KVCOLTBL.overlay[n - 1] = c;
    }
    return 0;
}

int CLM_mltcl_ParsePriority(const char* line) {
    // Collected first, so that one unknown word leaves all three priorities untouched. ELEM, CLAS,
    // VIEW in columns 10, 15 and 20 give 2, 3, 4.
    int codes[3];
    for (int i = 0; i < 3; ++i) {
        const int at = 10 + 5 * i;
        codes[i] = columnsAre(line, at, "ELEM") ? 2 : columnsAre(line, at, "CLAS") ? 3 : columnsAre(line, at, "VIEW") ? 4 : 0;
        if (codes[i] == 0) return 0;
    }
    for (int i = 0; i < 3; ++i) KVCOLTBL.priority[i] = codes[i];
    return 0;
}

int CLM_mltcl_ParsePtcol(const char* line) {
    const int p = column(line, 12), g = column(line, 16);
    if (p >= 0 && p <= 120) KVCOLTBL.pointColour = p;
    if (g >= 0 && g <= 120) KVCOLTBL.gridColour = g;
    return 0;
}

int CLM_mltcl_ParseDccolr(const char* line) {
    for (int i = 0; i < 3; ++i) {
        const int at = 12 + 4 * i;
        // Must come before the number is read, since OFF would parse as -1 and be ignored.
        if (columnsAre(line, at, "OFF ") || columnsAre(line, at, " OFF")) {
            KVCOLTBL.further[i] = -2;
            continue;
        }
        const int c = column(line, at);
        if (c >= 0 && c <= 120) KVCOLTBL.further[i] = c;
    }
    return 0;
}

// Table 0 does nothing and mask 0 means every section. The reset comes before the file is opened,
// so a failed open returns 1 with the chosen sections already cleared.
int CLM_mltcl_GetKVCOLORTBL(int table, int mask) {
    if (table == 0) return 0;
    if (mask == 0) mask = 0xFFFF;
    CLM_mltcl_ResetTableSections(mask);
    SharedBlocks& b = KV_u02_Blocks();
    // The extra zeroed byte terminates a name that fills the whole field.
    char name[sizeof b.KVFILE.colourTable + 1] = {};
    std::memcpy(name, b.KVFILE.colourTable, sizeof b.KVFILE.colourTable);
    const int file = SYS_file_open(name, "r", 3);
    if (file == 0) return 1;
    char line[256] = {};
    bool reuse = false;
    for (;;) {
        if (!reuse && CLM_mltcl_ReadTableLine(file, line) != 0) break;
        reuse = false;
        const int s = sectionOf(line);
        // Entry lines of a section left out by the mask land here too: they begin with a blank and
        // match no key.
        if (s == 9 || !(mask & (1 << s))) continue;
        int rc = 0;
        switch (s) {
        case 0: rc = CLM_mltcl_ParseColorTable(file, line, table); break;
        case 1: rc = CLM_mltcl_ParseSystemColor(file, line); break;
        case 2: rc = CLM_mltcl_ParseColhml(line); break;
        case 3: rc = CLM_mltcl_ParseViewColor(file, line); break;
        case 4: rc = CLM_mltcl_ParseClassColor(file, line); break;
        case 5: rc = CLM_mltcl_ParseOverlayColor(file, line); break;
        case 6: rc = CLM_mltcl_ParsePriority(line); break;
        case 7: rc = CLM_mltcl_ParsePtcol(line); break;
        default: rc = CLM_mltcl_ParseDccolr(line); break;
        }
        reuse = rc == -1;
    }
    SYS_file_close(file);
    return 0;
}
