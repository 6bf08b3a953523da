// data/fonts/tool/fontc.cpp — reading the font and key sources, writing the
// font file and the lookup files.
#include "data/fonts/tool/fontc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kCell = 127;           // absolute coordinates 0..127
// The range of a signed seven-bit number, which is what a coordinate byte has room for.
constexpr int kRelativeLow = -64, kRelativeHigh = 63;
constexpr std::uint16_t kBoxCode = 541;
constexpr int kBoxPoints = 5;
// A record is 16 key bytes, one back-step byte and a two-byte code, 19 in all.
constexpr int kKeyChars = 16, kRecordBytes = 19, kNameChars = 8;
constexpr std::size_t kMostPerKey = 256;  // the back-step is one byte

std::string at(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Succeeds only when the whole word is a number. Without 0x the base is 10 even after a leading
// zero, so 010 is ten. Values too large for long saturate in strtol, and the callers' range checks
// then reject them.
bool number(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    v = std::strtol(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    return end && *end == '\0' && end != s.c_str() + (hex ? 2 : 0);
}

// Splits at the first comma; in 1,2,3 the second half is "2,3", which number() refuses.
bool pair(const std::string& s, long& a, long& b) {
    const auto comma = s.find(',');
    return comma != std::string::npos && number(s.substr(0, comma), a) && number(s.substr(comma + 1), b);
}

// The stroke bytes of one glyph as they are written: the pen and the mode
// start up and absolute, and a command byte comes only where one changes.
struct Encoder {
    std::vector<std::uint8_t>& out;
    int pen = 0, relative = 0;
    // A command byte has bit 7 set, the pen in bit 5 and the mode in bit 4: 0xA0 is pen down,
    // absolute. Coordinates are masked to seven bits so that they can't be taken for commands; a
    // relative -1 is written as 0x7F.
    void point(int p, int r, int a, int b) {
        if (p != pen || r != relative) {
            out.push_back(static_cast<std::uint8_t>(0x80 | p << 5 | r << 4));
            pen = p;
            relative = r;
        }
        out.push_back(static_cast<std::uint8_t>(a & 0x7F));
        out.push_back(static_cast<std::uint8_t>(b & 0x7F));
    }
};

void put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t x) {
    v[at] = static_cast<std::uint8_t>(x & 0xFF);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int k = 0; k < 4; ++k) v[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(x >> (8 * k));
}

}  // namespace

// Returns an empty string on success, else the message of the first error, with out left partly
// filled. Blank and comment lines count in the line numbers.
std::string FNT_fontc_ParseFont(const std::string& text, FontTable& out) {
    out = FontTable{};
    std::istringstream in(text);
    std::string line;
    FontGlyph* g = nullptr;
    int offset = 0;
    std::vector<std::uint8_t>* bytes = nullptr;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "glyph") {
            long code = 0, width = 0;
            if (w.size() < 3 || !number(w[1], code) || code < 0 || code > 0xFFFF) return at(n, "a bad code");
            if (!number(w[2], width) || width < 1 || width > kCell) return at(n, "a width outside 1..127");
            // This must come before the [] below, which would otherwise hand back the existing
            // glyph and append to its strokes.
            if (out.glyphs.count(static_cast<std::uint16_t>(code))) return at(n, "code " + w[1] + " given twice");
            FontGlyph& ng = out.glyphs[static_cast<std::uint16_t>(code)];
            ng.code = static_cast<std::uint16_t>(code);
            ng.width = static_cast<int>(width);
            ng.line = n;
            for (std::size_t k = 3; k < w.size(); ++k) ng.name += (k > 3 ? " " : "") + w[k];
            // g and bytes point into the table until the next glyph line, so the container must
            // not move its entries.
            g = &ng;
            bytes = &ng.strokes;
            // Centres the glyph in the cell: width 100 gives offset 13, so x 0..100 is written as
            // 13..113. As the width is at most 127, a shifted x still fits in seven bits.
            offset = (kCell - ng.width) / 2;
            continue;
        }
        if (!g) return at(n, "a stroke before the first glyph");
        // One stroke: the first point is moved to, the others drawn to.
        Encoder e{*bytes};
        // A glyph's first stroke starts in the encoder's initial state, so 10,20 30,40 at width
        // 127 becomes 0A 14 A0 1E 28. For later strokes -1 matches no pen and forces a command
        // byte, which also states the mode the previous line may have changed.
        e.pen = bytes->empty() ? 0 : -1;  // a new stroke always says its pen
        for (std::size_t k = 0; k < w.size(); ++k) {
            const bool rel = w[k][0] == '@';
            long a = 0, b = 0;
            if (!pair(rel ? w[k].substr(1) : w[k], a, b)) return at(n, "\"" + w[k] + "\" is not a point");
            const int pen = k == 0 ? 0 : 1;
            if (rel) {
                if (a < kRelativeLow || a > kRelativeHigh || b < kRelativeLow || b > kRelativeHigh)
                    return at(n, "a relative move " + w[k] + " outside -64..63");
                // No offset is added here, since shifting a glyph doesn't change the distance
                // between its points.
                e.point(pen, 1, static_cast<int>(a), static_cast<int>(b));
            } else {
                if (a < 0 || a > g->width || b < 0 || b > kCell)
                    return at(n, "a point " + w[k] + " outside 0..127 (x within the width " + std::to_string(g->width) + ")");
                e.point(pen, 0, static_cast<int>(a) + offset, static_cast<int>(b));
            }
            // Counts absolute and relative points over all strokes of the glyph; the check of
            // glyph 541 after the loop uses the sum.
            ++g->points;
        }
    }
    auto box = out.glyphs.find(kBoxCode);
    if (box == out.glyphs.end()) return "the table has no glyph 541";
    if (box->second.points < kBoxPoints) return at(box->second.line, "glyph 541 has fewer than five points");
    return "";
}

std::vector<std::uint8_t> FNT_fontc_BuildFont(const FontTable& font) {
    const std::uint16_t highest = font.glyphs.empty() ? 0 : font.glyphs.rbegin()->first;
    // Two bytes for the highest code, then four for each code from 0 through it: 2 + 4 * (highest
    // + 1). Entries of codes without a glyph keep the 0xFF fill.
    const std::size_t area = 6 + 4 * static_cast<std::size_t>(highest);
    std::vector<std::uint8_t> v(area, 0xFF);
    put16(v, 0, highest);
    std::uint32_t offset = 0;
    for (const auto& [code, g] : font.glyphs) {
        // Offsets count from the end of this table, not from the start of the file, so the first
        // glyph has offset 0.
        put32(v, 2 + 4 * static_cast<std::size_t>(code), offset);
        const std::size_t at = v.size();
        v.resize(at + 2 + g.strokes.size());
        // The length word includes its own two bytes: five stroke bytes give 7, and the next
        // glyph's offset is 7 higher.
        put16(v, at, static_cast<std::uint16_t>(g.strokes.size() + 2));
        std::copy(g.strokes.begin(), g.strokes.end(), v.begin() + static_cast<std::ptrdiff_t>(at + 2));
        offset += static_cast<std::uint32_t>(g.strokes.size() + 2);
    }
    return v;
}

// The font must be parsed first, because every code is checked against its glyphs. Errors are
// returned as in FNT_fontc_ParseFont.
std::string FNT_fontc_ParseKeys(const std::string& text, const FontTable& font, KeyList& out) {
    out = KeyList{};
    std::istringstream in(text);
    std::string line;
    std::map<std::string, std::size_t> perKey;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "file") {
            if (w.size() != 2 || w[1].size() > 12 || w[1].find_first_of("/\\") != std::string::npos)
                return at(n, "\"file NAME\", a bare name of at most 12 characters");
            out.files.push_back({w[1], {}});
            // The limit of 256 codes holds for a key within one file, so the counts start again
            // here.
            perKey.clear();
            continue;
        }
        if (out.files.empty()) return at(n, "a key before the first file");
        if (w[0].size() > static_cast<std::size_t>(kKeyChars)) return at(n, "a key longer than 16 characters");
        for (std::size_t k = 1; k < w.size(); ++k) {
            long lo = 0, hi = 0;
            const auto dash = w[k].find('-');
            // A dash in first place is a minus sign, not a range: -5 is read as a number and then
            // refused as a bad code, while 65-70 yields six records.
            const bool range = dash != std::string::npos && dash > 0;
            if (range ? !(number(w[k].substr(0, dash), lo) && number(w[k].substr(dash + 1), hi)) : !number(w[k], lo))
                return at(n, "\"" + w[k] + "\" is not a code or a range");
            if (!range) hi = lo;
            if (lo < 0 || hi > 0xFFFF || lo > hi) return at(n, "a bad code " + w[k]);
            // The counter is a long, so a range ending at 0xFFFF terminates instead of wrapping to
            // 0.
            for (long c = lo; c <= hi; ++c) {
                if (!font.glyphs.count(static_cast<std::uint16_t>(c)))
                    return at(n, "code " + std::to_string(c) + " has no glyph in the font");
                if (++perKey[w[0]] > kMostPerKey) return at(n, "key " + w[0] + " holds more than 256 codes");
                out.files.back().records.push_back({w[0], static_cast<std::uint16_t>(c)});
            }
        }
    }
    return "";
}

std::vector<std::uint8_t> FNT_fontc_BuildKeyFile(const KeyFileSource& file) {
    auto padded = [](const std::string& s, std::size_t n) {
        std::string p = s.substr(0, n);
        p.resize(n, ' ');
        return p;
    };
    std::vector<std::pair<std::string, std::uint16_t>> records;
    for (const auto& [key, value] : file.records) records.push_back({padded(key, kKeyChars), value});
    // Brings together codes given for one key on separate lines. The sort has to be stable to keep
    // those codes in source order.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The extra record is the header. The blank fill supplies its last nine bytes, after the two
    // letters and the eight-character name.
    std::vector<std::uint8_t> v(static_cast<std::size_t>(kRecordBytes) * (records.size() + 1), ' ');
    std::string name = file.name.substr(0, file.name.find('.'));
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name = padded(name, kNameChars);
    v[0] = 'K';
    v[1] = 'F';
    std::copy(name.begin(), name.end(), v.begin() + 2);
    std::size_t first = 0;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r == 0 || records[r].first != records[r - 1].first) first = r;
        const std::size_t at = static_cast<std::size_t>(kRecordBytes) * (r + 1);
        std::copy(records[r].first.begin(), records[r].first.end(), v.begin() + static_cast<std::ptrdiff_t>(at));
        // The distance back to the key's first record: three codes of one key get 0, 1 and 2, so a
        // reader landing on any of them can find the start. The limit in FNT_fontc_ParseKeys keeps
        // it within 255.
        v[at + kKeyChars] = static_cast<std::uint8_t>(r - first);
        put16(v, at + kKeyChars + 1, records[r].second);
    }
    return v;
}
