// hostx/code.cpp — host code conversion: loading the code tables and converting
// texts between host and PC codes.
#include "hostx/code.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/path.h"

// Looks each byte or byte pair of a text up in the maps held by this shared variable.
// HX_code_LoadTables fills the maps of a direction once; until then single bytes pass unchanged
// and pairs give 0. HX_code_ConvertText chooses between the single-byte and two-byte routines,
// which write through Out so that the capacity is kept in one place. HX_code_ConvertField builds
// on it for blank-padded host fields. The maps are global and have no lock, so loading or freeing
// them must not overlap a conversion.
CodeTables CODETABLES;
bool HxTwoByteConversion = true;

namespace {

constexpr std::uint8_t kControl21 = 21;
constexpr std::uint8_t kTwoByteMarker = 0x39;
constexpr std::size_t kTableLine = 98;

// Starting state of a map: a code converts to itself until a table line overwrites its entry.
void identity(std::vector<std::uint16_t>& m, std::size_t n) {
    m.resize(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint16_t>(i);
}

// Output with a capacity: bytes past it are dropped and remembered.
struct Out {
    std::uint8_t* dst;
    std::int32_t cap;
    std::int32_t n = 0;
    bool cut = false;
    void put(std::uint32_t b) {
        // n stops at the capacity, so it counts the bytes stored and not the length the full
        // output would have had. A null destination stores nothing and counts as cut.
        if (n < cap && dst) dst[n++] = static_cast<std::uint8_t>(b);
        else cut = true;
    }
};

bool hexNumber(const std::string& s, std::uint32_t& v) {
    // Eight hex digits fill exactly 32 bits, so this limit keeps the sum below from overflowing.
    if (s.empty() || s.size() > 8) return false;
    v = 0;
    for (char ch : s) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        // "1F" gives 1 first, then 1 * 16 + 15 = 31.
        v = v * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(ch))
                                                    ? ch - '0'
                                                    : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10);
    }
    return true;
}

}  // namespace

// The result is empty when there is no installation path or it has no native form.
std::string HX_code_TableDirectory() {
    const char* p = kvdtrdv_install_path("hostx");
    std::string native;
    if (!p || PF_path_ToNative(p, native) != 0) return {};
    return native;
}

// The lines are laid over maps that already have the right size; a map of another size is reset to
// identity first.
void HX_code_ReadTableText(const std::string& text, std::vector<std::uint16_t>& one,
                           std::vector<std::uint16_t>* two) {
    if (one.size() != 256) identity(one, 256);
    if (two && two->size() != 65536) identity(*two, 65536);
    // One flag for each block of 256 pairs that share a first byte, so a block is cleared once per
    // text and not again at its later lines.
    std::vector<bool> cleared(256, false);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kTableLine) line.resize(kTableLine);
        // The table file is read in binary mode, so the carriage return of a CR LF line end is
        // still here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size() || line[i] == '#') continue;
        std::istringstream fields(line);
        std::string a, b;
        std::uint32_t from = 0, to = 0;
        // From and to index the maps: anything above 0xFFFF is a malformed
        // line, never an index.
        if (!(fields >> a >> b) || !hexNumber(a, from) || !hexNumber(b, to) || from > 0xFFFF || to > 0xFFFF) {
            kvdtrdv_status_printf("code table: line not taken: %.98s\n", line.c_str());
            continue;
        }
        // The number of digits picks the map, not the value alone: "41" sets the one-byte entry
        // 0x41, while "0041" goes to the two-byte map, or is ignored when there is none.
        if (from < 256 && a.size() == 2) {
            one[from] = static_cast<std::uint16_t>(to);
        } else if (two) {
            const std::uint32_t block = from / 256;
            // The first line for 4142 sets 4100 to 41FF to 0 and then fills its own entry. Pairs
            // of that block without a line therefore give 0, while blocks that no line names stay
            // identity.
            if (!cleared[block]) {
                for (std::uint32_t k = 0; k < 256; ++k) (*two)[block * 256 + k] = 0;
                cleared[block] = true;
            }
            (*two)[from] = static_cast<std::uint16_t>(to);
        }
    }
}

int HX_code_ReadTableFile(const std::string& path, std::vector<std::uint16_t>& one,
                          std::vector<std::uint16_t>* two) {
    // The reset comes before the open, so a file that cannot be opened leaves usable identity
    // maps.
    identity(one, 256);
    if (two) identity(*two, 65536);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        kvdtrdv_status_printf("code table %s cannot be opened\n", path.c_str());
        return 1;
    }
    std::ostringstream all;
    all << in.rdbuf();
    HX_code_ReadTableText(all.str(), one, two);
    return 0;
}

void HX_code_LoadTables(int flags, int& err) {
    err = 0;
    const std::string dir = HX_code_TableDirectory();
    auto load = [&](CodeSet& set, const char* name) {
        // A loaded set is skipped whatever the flags ask for, so a set first loaded with flags 7
        // has no two-byte map until HX_code_FreeTables.
        if (set.loaded) return;
        set.two.clear();
        err = HX_code_ReadTableFile(dir + "/" + name, set.one, flags == 7 ? nullptr : &set.two);
        // Set even when the file could not be opened: the identity maps stay in use and the file
        // is not tried again before the tables are freed.
        set.loaded = true;
    };
    if (flags & 1) load(CODETABLES.toPc, kHostToPcFile);
    if (flags & 2) load(CODETABLES.toHost, kPcToHostFile);
}

void HX_code_FreeTables() { CODETABLES = CodeTables{}; }

namespace {
std::uint16_t oneOf(const CodeSet& s, std::uint8_t c) { return s.one.size() == 256 ? s.one[c] : c; }
std::uint16_t twoOf(const CodeSet& s, std::uint8_t a, std::uint8_t b) {
    // The first byte is the high half of the index: 0x41, 0x42 reads entry 0x4142.
    return s.two.size() == 65536 ? s.two[a * 256u + b] : 0;
}
}  // namespace

std::uint16_t HX_code_ToHostByte(std::uint8_t c) { return oneOf(CODETABLES.toHost, c); }
std::uint16_t HX_code_ToHostPair(std::uint8_t a, std::uint8_t b) { return twoOf(CODETABLES.toHost, a, b); }
std::uint16_t HX_code_ToPcByte(std::uint8_t c) { return oneOf(CODETABLES.toPc, c); }
std::uint16_t HX_code_ToPcPair(std::uint8_t a, std::uint8_t b) { return twoOf(CODETABLES.toPc, a, b); }

namespace {

struct TwoByteControl {
    std::uint8_t c, first, second;
};
// PC control codes and the two host characters that stand for them: 4 becomes the pairs 0,'0' and
// 0,4. The '0' or '1' (0x30, 0x31) is the prefix that the host-to-PC routines look for.
constexpr TwoByteControl kControls[] = {{1, '1', 16}, {4, '0', 4},  {5, '0', 5},   {6, '0', 6},   {7, '0', 7},
                                        {16, '1', 0}, {17, '1', 17}, {23, '0', 19}, {25, '0', 17}, {26, '0', 18}};

void toHostSingle(std::int32_t len, const std::uint8_t* s, Out& o) {
    for (std::int32_t i = 0; i < len; ++i) {
        const std::uint8_t c = s[i];
        const bool hasNext = i + 1 < len;
        // Two source characters become one host byte here; a backslash before anything else is
        // converted as an ordinary character.
        if (c == '\\' && hasNext && (s[i + 1] == '[' || s[i + 1] == ']')) {
            o.put(s[i + 1] == '[' ? 156 : 157);
            ++i;
        } else if (hasNext && s[i + 1] == kControl21) {
            // A following 21 asks for both halves of the map entry, high byte first, and is itself
            // consumed. Without it only the low half is written.
            const std::uint16_t e = HX_code_ToHostByte(c);
            o.put(e >> 8);
            o.put(e & 0xFF);
            ++i;
        } else {
            o.put(HX_code_ToHostByte(c) & 0xFF);
        }
    }
}

void toHostTwoByte(std::int32_t chars, const std::uint8_t* s, Out& o) {
    // Source characters are 16 bits wide with the low byte first, while the pairs built below hold
    // the high byte first.
    auto ch = [&](std::int32_t k) { return static_cast<std::uint16_t>(s[2 * k] | s[2 * k + 1] << 8); };
    std::vector<std::uint8_t> pairs;  // after the marker
    bool wide = false;
    for (std::int32_t k = 0; k < chars; ++k) {
        const std::uint16_t c = ch(k);
        const bool hasNext = k + 1 < chars;
        if (c > 255) {
            const std::uint16_t e = HX_code_ToHostPair(static_cast<std::uint8_t>(c >> 8), c & 0xFF);
            // A high byte of 0xFF in the map entry means that the pair has no host code; its own
            // two bytes are kept.
            if ((e >> 8) == 0xFF) {
                pairs.push_back(static_cast<std::uint8_t>(c >> 8));
                pairs.push_back(c & 0xFF);
            } else {
                pairs.push_back(static_cast<std::uint8_t>(e >> 8));
                pairs.push_back(e & 0xFF);
            }
            wide = true;
            continue;
        }
        if (c == '\\' && hasNext && (ch(k + 1) == '[' || ch(k + 1) == ']')) {
            pairs.push_back(0);
            pairs.push_back(ch(k + 1) == '[' ? 156 : 157);
            ++k;
            continue;
        }
        const TwoByteControl* ctl = nullptr;
        for (const auto& t : kControls)
            if (t.c == c) ctl = &t;
        if (ctl) {
            const bool next21 = hasNext && ch(k + 1) == kControl21;
            // Code 1 and code 23 become control pairs even without a 21 after them. The other
            // codes of the table need the 21, otherwise they go through the one-byte map.
            if (c == 1) {
                if (hasNext) ++k;  // the character after it is consumed whatever it is
            } else if (c == 23) {
                if (next21) ++k;
            } else if (next21) {
                ++k;
            } else {
                ctl = nullptr;
            }
        }
        if (ctl) {
            pairs.insert(pairs.end(), {0, ctl->first, 0, ctl->second});
        } else {
            const std::uint16_t e = HX_code_ToHostByte(static_cast<std::uint8_t>(c));
            pairs.push_back(static_cast<std::uint8_t>(e >> 8));
            pairs.push_back(e & 0xFF);
        }
    }
    // No character above 255 was met, so the text goes out as single bytes without a marker: only
    // the low byte of each pair is written.
    if (!wide) {
        for (std::size_t k = 1; k < pairs.size(); k += 2) o.put(pairs[k]);
        return;
    }
    // The two bytes added are the marker and its 0. The total must be a multiple of 4: two
    // characters give 4 + 2 = 6, and the pair 00 40 makes it 8; three give 6 + 2 = 8 and need
    // none.
    std::size_t produced = pairs.size() + 2;
    if (produced % 4 == 2) {
        pairs.push_back(0x00);
        pairs.push_back(0x40);
    } else if (pairs.size() >= 2 && pairs[pairs.size() - 2] == 0 && pairs.back() == 0) {
        pairs.back() = 0x40;
    }
    o.put(kTwoByteMarker);
    o.put(0);
    for (std::uint8_t b : pairs) o.put(b);
}

void putPc16(Out& o, std::uint16_t c) {
    o.put(c & 0xFF);
    o.put(c >> 8);
}

void toPcTwoByte(int release, std::int32_t len, const std::uint8_t* s, Out& o) {
    std::vector<std::uint8_t> pairs;
    if (len >= 1 && s[0] == kTwoByteMarker) {
        // Skips the marker and the byte after it; the minimum keeps the range valid when the
        // marker is the whole text.
        pairs.assign(s + std::min<std::int32_t>(len, 2), s + len);
        if (pairs.size() % 2) pairs.push_back(0);
    } else {
        for (std::int32_t i = 0; i < len; ++i) {
            // A map entry with high byte 2 marks a lead byte, which takes the next byte with it. A
            // lead byte at the very end has no partner and is treated as a single one.
            if ((HX_code_ToPcByte(s[i]) >> 8) == 2 && i + 1 < len) {
                pairs.push_back(s[i]);
                pairs.push_back(s[i + 1]);
                ++i;
            } else {
                pairs.push_back(0);
                pairs.push_back(s[i]);
            }
        }
    }
    const std::int32_t start = o.n;
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        const std::uint8_t h = pairs[k], l = pairs[k + 1];
        if (h != 0) {
            const std::uint16_t e = HX_code_ToPcPair(h, l);
            putPc16(o, (e >> 8) == 0xFF ? static_cast<std::uint16_t>(h * 256 + l) : e);
        } else if (l == 0x30 || l == 0x31) {
            std::uint8_t m = 0;
            // The low byte of the next pair completes the control and is consumed with it; at the
            // end of the text 0 takes its place.
            if (k + 3 < pairs.size()) {
                m = pairs[k + 3];
                k += 2;
            }
            putPc16(o, HX_code_ToPcPair(l, m));
            putPc16(o, kControl21);
        } else if ((l == 0x5F || l == 0x6A) && release == 30) {
            putPc16(o, 0xF1);
        } else {
            std::uint16_t e = HX_code_ToPcPair(0, l);
            // 0 means that the pair map has no entry for this character, so the one-byte map
            // decides.
            if (e == 0) e = HX_code_ToPcByte(l);
            if ((e & 0xFF) == 0xD0 || (e & 0xFF) == 0xD1) {
                putPc16(o, '\\');
                putPc16(o, (e & 0xFF) == 0xD0 ? '[' : ']');
            } else {
                putPc16(o, e);
            }
        }
    }
    // An odd number of 16-bit characters gets a blank: 3 characters are 6 bytes, which become 8.
    if ((o.n - start) % 4 == 2) putPc16(o, ' ');
}

}  // namespace

// Only direction 2 sets twoByteResult, and an empty or null source leaves it as it was. Direction
// 2 ignores twoByte and finds the form from the source itself.
int HX_code_ConvertText(int direction, int twoByte, int release, std::int32_t length, const std::uint8_t* source,
                        std::int32_t& outLength, std::uint8_t* destination, std::int32_t capacity,
                        std::int16_t& twoByteResult) {
    Out o{destination, capacity < 0 ? 0 : capacity};
    outLength = 0;
    if (!source || length <= 0) return 0;
    if (direction == 1) {
        if (twoByte) toHostTwoByte(length, source, o);
        else toHostSingle(length, source, o);
        outLength = o.n;
        return o.cut ? 1 : 0;
    }
    bool restart = source[0] == kTwoByteMarker;
    if (!restart) {
        bool open = true;  // 0x4A alternates brackets, '[' first in every call
        for (std::int32_t i = 0; i < length && !restart; ++i) {
            const std::uint8_t c = source[i];
            const std::uint16_t m = HX_code_ToPcByte(c);
            if ((m >> 8) == 2) {
                if (HxTwoByteConversion) {
                    restart = true;
                    break;
                }
                // Only the lead byte becomes a blank; the byte after it is converted on its own in
                // the next round.
                o.put(' ');
            } else if (c == 0x30 || c == 0x31) {
                if (i + 1 < length) {
                    const std::uint16_t e = HX_code_ToPcPair(c, source[i + 1]);
                    o.put(e & 0xFF);
                    // With a high byte of 0xFF the next byte is not part of the control, so it
                    // stays for the next round.
                    if ((e >> 8) != 0xFF) {
                        o.put(kControl21);
                        ++i;
                    }
                } else {
                    o.put(m & 0xFF);
                }
            } else if (c == 0x6A && release == 30) {
                o.put(0xF1);
            } else if (c == 0x4A) {
                o.put(open ? '[' : ']');
                open = !open;
            } else if (c == 0x2E) {
            } else {
                const std::uint8_t r = m & 0xFF;
                if (r == 0xD0 || r == 0xD1) {
                    o.put('\\');
                    o.put(r == 0xD0 ? '[' : ']');
                } else {
                    o.put(r);
                }
            }
        }
        if (!restart) {
            outLength = o.n;
            twoByteResult = 0;
            return o.cut ? 1 : 0;
        }
    }
    // Starts over at the beginning of the destination: single bytes written before the lead byte
    // was met are dropped, and so is a cut they caused.
    o = Out{destination, capacity < 0 ? 0 : capacity};
    toPcTwoByte(release, length, source, o);
    // Counts 16-bit characters here, but bytes in the single-byte result above.
    outLength = o.n / 2;
    twoByteResult = 1;
    return o.cut ? 1 : 0;
}

void HX_code_ConvertField(int type, int release, std::int32_t& length, const std::uint8_t* host,
                          std::uint8_t* destination, std::int32_t capacity, std::int16_t& twoByteResult) {
    if (length <= 0 || !host) return;
    // The field's width is kept before the trailing blanks are taken off, since length is
    // overwritten with the converted length.
    const std::int32_t width = length;
    std::int32_t n = length;
    while (n > 1 && host[n - 1] == kHostBlank) --n;
    std::int16_t wide = 0;
    std::int32_t out = 0;
    HX_code_ConvertText(2, 1, release, n, host, out, destination, capacity, wide);
    twoByteResult = wide;
    // Codes and two-byte results are not padded; for the latter, length counts characters.
    if (type == 2 || wide) {
        length = out;
        return;
    }
    // Texts are filled up to a multiple of 4: 5 bytes get 3 blanks. The blanks are not counted in
    // length.
    std::int32_t padTo = type == 3 ? width : (out + 3) / 4 * 4;
    if (type == 3 && out > width) out = width;  // a fixed field keeps its width
    if (padTo > capacity) padTo = capacity;
    for (std::int32_t i = out; i < padTo; ++i) destination[i] = ' ';
    length = out;
}
