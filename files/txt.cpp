// files/txt.cpp — note texts between the work-station and the host forms.
#include "files/txt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "files/services.h"
#include "files/upg.h"
#include "files/verconv.h"
#include "files/verelem.h"
#include "platform/path.h"

namespace {

// Codes 20 and 21 lead a two-code sequence in the host text. In the work-station text a 21 stands
// behind its code instead, which is why the two conversions below swap the places.
constexpr std::uint16_t kBlank = 32, kBackslash = 92, kLead20 = 20, kLead21 = 21;
constexpr std::uint16_t kHostFiller = 0x4140;   // the host's blank unit that pads a word text
// Two blanks packed into one unit; reduce leaves it as it is, so it is tested for separately.
constexpr std::uint16_t kWideBlank = 0x2020;

// The code table: for a host code k (0..254) the work-station code, 0 when
// there is none. The host keeps the characters above 126 in the ISO Latin
// order, the work station in the order of its PC code page.
constexpr std::array<std::uint8_t, 255> kCodeTable = [] {
    std::array<std::uint8_t, 255> t{};
    constexpr std::uint8_t high[128] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 127
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 143
        0, 255, 173, 189, 156, 207, 190, 221, 245, 249, 184, 166, 174, 170, 240, 169,  // 159
        238, 248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243,  // 175
        168, 183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215,  // 191
        216, 209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 232,  // 207
        225, 133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140,  // 223
        139, 208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 231,  // 239
    };
    // Index 0 of the list is code 127. Entries below 127 stay 0, which the users of the table take
    // as "leave the character alone".
    for (int k = 127; k < 255; ++k) t[static_cast<std::size_t>(k)] = high[k - 127];
    return t;
}();

// The inverse of the code table: for a work-station code the smallest host
// code whose entry it is, 0 when none. An entry of 0 names no code.
constexpr std::array<std::uint8_t, 256> kInverse = [] {
    std::array<std::uint8_t, 256> inv{};
    // Running downwards lets the smallest host code write last and win when several share one
    // work-station code.
    for (int k = 254; k >= 0; --k)
        if (kCodeTable[static_cast<std::size_t>(k)] != 0) inv[kCodeTable[static_cast<std::size_t>(k)]] = static_cast<std::uint8_t>(k);
    return inv;
}();

std::int16_t g_blankOption = 0;

// The character table file, read once.
struct CharacterTable {
    // Set before the file is opened, so a missing file is looked for once and not again for each
    // character.
    bool tried = false;
    std::vector<std::uint16_t> codes;
};
CharacterTable& characterTable() {
    static CharacterTable t;
    return t;
}

// These subtypes have one byte per character; any other subtype is read as 16-bit units.
bool isByteText(int subtype) { return subtype == 0 || subtype == 3 || subtype == 4; }

// A unit taken as its character: the high byte when the low byte is 0.
std::uint16_t reduce(std::uint16_t u) { return (u & 0xffu) == 0 ? static_cast<std::uint16_t>(u >> 8) : u; }

// The characters of a source text: bytes, or units in the order of their form.
struct SourceText {
    // Points into the caller's text, which has to outlive this view.
    const std::uint8_t* p = nullptr;
    int n = 0;          // characters
    bool word = false;
    bool hostUnits = false;  // big-endian units
    std::uint16_t raw(int i) const {
        if (!word) return p[i];
        return hostUnits ? static_cast<std::uint16_t>((p[2 * i] << 8) | p[2 * i + 1]) : le::u16(p + 2 * i);
    }
    // Comparisons use this reduced value, so 0x4100 and 0x0041 are both 'A'.
    std::uint16_t at(int i) const { return word ? reduce(raw(i)) : raw(i); }
    bool blank(int i) const { return at(i) == kBlank || (word && raw(i) == kWideBlank); }
};

// Trailing blanks are not part of the text: "AB" and two blanks give two characters. An odd last
// byte of a word text is ignored, and a null or empty source gives no characters.
SourceText sourceOf(int subtype, int bytes, const std::uint8_t* source, bool hostUnits) {
    SourceText t;
    t.p = source;
    t.word = !isByteText(subtype);
    t.hostUnits = hostUnits;
    if (!source || bytes <= 0) return t;
    t.n = t.word ? bytes / 2 : bytes;
    while (t.n > 0 && t.blank(t.n - 1)) --t.n;
    return t;
}

// Up to 256 output codes.
struct Output {
    std::uint16_t c[kNoteChars] = {};
    int k = 0;
    bool full() const { return k >= kNoteChars; }
    // A code beyond the limit is dropped without a sign; the conversion loops test full() and
    // count the cut text.
    void put(std::uint16_t v) {
        if (k < kNoteChars) c[k++] = v;
    }
};

// The target's size is not known here: it has to hold one byte per code, or two for a word text,
// up to twice kNoteChars.
void writeHost(const Output& out, bool word, int& targetBytes, std::uint8_t* target) {
    if (!word) {
        for (int i = 0; i < out.k; ++i) target[i] = static_cast<std::uint8_t>(out.c[i]);
        targetBytes = out.k;
        return;
    }
    for (int i = 0; i < out.k; ++i) {
        // A double blank becomes the single blank unit 0x0020.
        const std::uint16_t u = out.c[i] == kWideBlank ? kBlank : out.c[i];
        target[2 * i] = static_cast<std::uint8_t>(u >> 8);
        target[2 * i + 1] = static_cast<std::uint8_t>(u);
    }
    targetBytes = 2 * out.k;
}

// The work-station form: a single-byte character in the high byte of its
// unit (subtype 12: in its low byte), a double-byte character as it is.
void writeLocal(const Output& out, bool word, int subtype, int& targetBytes, std::uint8_t* target) {
    if (!word) {
        for (int i = 0; i < out.k; ++i) target[i] = static_cast<std::uint8_t>(out.c[i]);
        targetBytes = out.k;
        return;
    }
    for (int i = 0; i < out.k; ++i) {
        const std::uint16_t c = out.c[i];
        // 'A' (65) becomes 0x4100, but stays 0x0041 for subtype 12; a code above 255 already fills
        // its unit.
        const std::uint16_t u = c > 255 || subtype == 12 ? c : static_cast<std::uint16_t>(c << 8);
        le::store<std::uint16_t>(target + 2 * i, u);
    }
    targetBytes = 2 * out.k;
}

// Gives the host code for the character after a backslash. 93 is listed although it stays itself:
// a 93 without the backslash is turned into 91 by DWF_txt_ToHost.
std::uint16_t hostEscape(std::uint16_t d) {
    switch (d) {
    case 33: return 26;
    case 36: return 27;
    case 91: return 24;
    case 93: return 93;
    case 123: return 25;
    default: return d;
    }
}

// The work-station code of a character and the escape it needs (0 none, 1
// written before a 21 in place of the prefix, 2 a backslash first).
std::uint16_t localCode(std::uint16_t c, std::uint16_t previous, bool viaTable, int& escape) {
    escape = 0;
    if (c == 3) return kBackslash;
    if (c >= 256 || DWF_upg_IsTableChar(c)) {
        // These codes have a meaning of their own in the work-station text, and DWF_txt_ToHost
        // would change them if they stood without a backslash.
        if (c == 24 || c == 26 || c == 93) escape = 2;
        return viaTable ? DWF_txt_MapCodeFromFile(c) : c;
    }
    if (c >= 32) return c;
    // Control codes depend on the character before them, since a prefix changes what they stand
    // for.
    return DWF_upg_MapControl(c, previous, escape);
}

}  // namespace

std::uint8_t DWF_txt_CodeTableEntry(int hostCode) {
    return hostCode >= 0 && hostCode < 255 ? kCodeTable[static_cast<std::size_t>(hostCode)] : 0;
}

// Walks the work-station text once, turning escapes and control codes into host codes. The entry's
// subtype may change on the way, so the caller has to use the subtype as it is after the call.
void DWF_txt_ToHost(NeutralEntryRecord& entry, int bytes, const std::uint8_t* source, int& targetBytes,
                    std::uint8_t* target) {
    targetBytes = 0;
    const SourceText in = sourceOf(entry.subtype, bytes, source, false);
    bool word = in.word;
    if (word) {
        // A word text without a code above 255 is written as bytes, and subtypes 12 and 13 become
        // their byte forms 0 and 3. An empty text counts as such a text.
        bool allBelow = true;
        for (int i = 0; i < in.n && allBelow; ++i) allBelow = in.at(i) < 256;
        if (allBelow) {
            word = false;
            if (entry.subtype == 12) entry.subtype = 0;
            else if (entry.subtype == 13) entry.subtype = 3;
        }
    }
    Output out;
    for (int i = 0; i < in.n && !out.full();) {
        const std::uint16_t c = in.at(i);
        const bool hasNext = i + 1 < in.n;
        switch (c) {
        case kBackslash:
            // An escape that would give the last character, or has nothing
            // after it, is not taken.
            if (!hasNext || out.k >= kNoteChars - 1) {
                i = in.n;
                break;
            }
            // Two characters become one code: a backslash and 36 give 27.
            out.put(hostEscape(in.at(i + 1)));
            i += 2;
            break;
        case 1: case 16: case 17:
            out.put(kLead21);
            out.put(c);
            // Steps over the code and the one behind it, where DWF_txt_ToLocal puts its 21; the
            // lead written in front takes that place.
            i += 2;
            break;
        case 4: case 5: case 6: case 7:
            out.put(kLead20);
            out.put(c);
            i += 2;
            break;
        case 23: out.put(kLead20); out.put(19); i += 2; break;
        case 25: out.put(kLead20); out.put(17); i += 2; break;
        case 26: out.put(kLead20); out.put(18); i += 2; break;
        case 24: out.put(9); ++i; break;
        case 93: out.put(91); i += 2; break;
        case 91:
            // Only the pair 91, 21 is a control sequence; a 91 by itself is an ordinary character.
            if (hasNext && in.at(i + 1) == kLead21) {
                out.put(kLead21);
                out.put(16);
                i += 2;
            } else {
                out.put(c);
                ++i;
            }
            break;
        default: out.put(c); ++i; break;
        }
        // Counted once per text, since a full output ends the loop. The input position has already
        // moved on, so 256 plain characters are not counted as cut and 257 are.
        if (out.full() && i < in.n) ++VERCONV.cutTexts;
    }
    writeHost(out, word, targetBytes, target);
}

// Works in two passes: the first finds out whether any code needs a whole unit, which settles the
// subtype and the width, and the second writes the codes. A source form other than -100 or -102
// gives an empty text.
void DWF_txt_ToLocal(int from, NeutralEntryRecord& entry, int bytes, const std::uint8_t* source, int& targetBytes,
                     std::uint8_t* target) {
    targetBytes = 0;
    if (from != -100 && from != -102) return;
    const bool viaTable = VERCONV.sourceSystem == 1;
    const SourceText in = sourceOf(entry.subtype, bytes, source, from == -102);
    bool wide = false;
    for (int i = 0; i < in.n && !wide; ++i) {
        int escape = 0;
        // Only the size of the code matters in this pass; the escape is thrown away.
        wide = localCode(in.at(i), 0, viaTable, escape) > 255;
    }
    const int s = entry.subtype;
    // The subtype follows the width: a byte text with wide codes goes from 0 to 12 or 3 to 13, and
    // a word text without them from 10 or 12 to 0 or 11 to 3. With the table in use, wide texts of
    // subtype 10 and 11 become 12 and 13. This has to precede writeLocal, which places the
    // characters by the new subtype.
    if (!in.word && wide) entry.subtype = s == 0 ? 12 : s == 3 ? 13 : s;
    else if (in.word && !wide) entry.subtype = s == 10 || s == 12 ? 0 : s == 11 ? 3 : s;
    else if (in.word && wide && viaTable && s != 12) entry.subtype = static_cast<std::uint16_t>(s + 2);
    Output out;
    std::uint16_t previous = 0;
    for (int i = 0; i < in.n && !out.full(); ++i) {
        const std::uint16_t c = in.at(i);
        int escape = 0;
        const std::uint16_t code = localCode(c, previous, viaTable, escape);
        if (escape == 1 && out.k >= 1) {
            // The prefix went out as a code of its own on an earlier turn. It is overwritten by
            // the real code and the 21 follows, so the sequence still takes two places.
            out.c[out.k - 1] = code;
            out.put(kLead21);
        } else if (escape == 2 && out.k <= kNoteChars - 2) {
            // The pair needs two free places: after 254 codes it just fits, after 255 the code is
            // written without its backslash.
            out.put(kBackslash);
            out.put(code);
        } else {
            out.put(code);
        }
        // Keeps the source character, not the code written for it, because the prefix has to be
        // recognised in its source form.
        previous = c;
        if (out.full() && i + 1 < in.n) ++VERCONV.cutTexts;
    }
    writeLocal(out, wide, entry.subtype, targetBytes, target);
}

// Form -102 is brought to the work-station form and -100 to the host form; any other value gives
// an empty text.
void DWF_txt_ConvertNoteText(int from, NeutralEntryRecord& entry, int bytes, const std::uint8_t* source,
                             int& targetBytes, std::uint8_t* target) {
    targetBytes = 0;
    if (from == -102) {
        DWF_txt_ToLocal(-102, entry, bytes, source, targetBytes, target);
        return;
    }
    if (from != -100) return;
    // Subtypes 10 and 11 are not known to DWF_txt_ToHost's change of subtype, so they pass through
    // the work-station form even when the source system is not 1.
    if (VERCONV.sourceSystem == 1 || entry.subtype == 10 || entry.subtype == 11) {
        // The text is brought into this program's coding first; the host form
        // is made from what that wrote, never from more.
        std::uint8_t work[kNoteTextBytes];
        int workBytes = 0;
        DWF_txt_ToLocal(-100, entry, bytes, source, workBytes, work);
        // The first step has already set the entry's subtype to the form of the work text, and
        // this call reads the text by it; the two cannot be exchanged.
        DWF_txt_ToHost(entry, workBytes, work, targetBytes, target);
        return;
    }
    DWF_txt_ToHost(entry, bytes, source, targetBytes, target);
}

// The file is read on the first call as little-endian 16-bit codes, the place in the file being
// the code to map.
std::uint16_t DWF_txt_MapCodeFromFile(std::uint16_t code) {
    CharacterTable& t = characterTable();
    if (!t.tried) {
        t.tried = true;
        const char* path = kvdtrdv_install_path(kCharacterTableFile);
        std::string native;
        if (std::FILE* f = path && PF_path_ToNative(path, native) == 0 ? std::fopen(native.c_str(), "rb") : nullptr) {
            std::uint8_t pair[2];
            while (t.codes.size() < 65536 && std::fread(pair, 1, 2, f) == 2) t.codes.push_back(le::u16(pair));
            std::fclose(f);
        }
    }
    // A code past the end of the table maps to itself, so without the file every code stays
    // unchanged.
    return code < t.codes.size() ? t.codes[code] : code;
}

// Changes the text in place and keeps its length. Direction 0 goes from work station to host, 1
// back, and any other value changes nothing; a byte without a counterpart stays. The upper bound
// 254 keeps the index inside the 255 entries of the code table.
void DWF_txt_MapBytes(int direction, std::uint8_t* text, int bytes) {
    if (!text || bytes <= 0) return;
    for (int i = 0; i < bytes; ++i) {
        std::uint8_t& b = text[i];
        if (direction == 0) {
            if (kInverse[b] != 0) b = kInverse[b];
        } else if (direction == 1 && b >= 127 && b <= 254 && kCodeTable[b] != 0) {
            b = kCodeTable[b];
        }
    }
}

// Changes the units in place, big-endian for direction 0 and little-endian for 1. An odd number of
// units is made even by one more, so the buffer needs room for two bytes beyond the given length:
// 6 bytes hold 3 units and come back as 8.
void DWF_txt_MapWords(int direction, std::uint8_t* text, int& bytes) {
    if (!text || bytes < 2 || (direction != 0 && direction != 1)) return;
    const bool host = direction == 0;
    auto get = [&](int i) -> std::uint16_t {
        return host ? static_cast<std::uint16_t>((text[2 * i] << 8) | text[2 * i + 1]) : le::u16(text + 2 * i);
    };
    auto set = [&](int i, std::uint16_t u) {
        if (host) {
            text[2 * i] = static_cast<std::uint8_t>(u >> 8);
            text[2 * i + 1] = static_cast<std::uint8_t>(u);
        } else {
            le::store<std::uint16_t>(text + 2 * i, u);
        }
    };
    const int n = bytes / 2;
    for (int i = 0; i < n; ++i) {
        const std::uint16_t u = get(i), c = reduce(u);
        // Besides leaving plain characters alone, this keeps double-byte codes and 255 away from
        // the tables.
        if (c < 127 || c > 254) continue;
        const std::uint16_t m = host ? kInverse[c] : kCodeTable[c];
        if (m == 0) continue;
        // The unit keeps its form: a character in the high byte stays there.
        set(i, (u & 0xffu) == 0 ? static_cast<std::uint16_t>(m << 8) : m);
    }
    // Read after the mapping, so the test below sees the unit as it now stands.
    const std::uint16_t last = get(n - 1);
    if (host) {
        // The host text ends in the host's filler instead of a blank; the other direction turns
        // that filler back into a blank in the high byte, 0x2000.
        if (reduce(last) == kBlank || last == kWideBlank) set(n - 1, kHostFiller);
        if (n % 2 != 0) {
            set(n, kHostFiller);
            bytes += 2;
        }
    } else {
        if (last == kHostFiller) set(n - 1, static_cast<std::uint16_t>(kBlank << 8));
        if (n % 2 != 0) {
            set(n, static_cast<std::uint16_t>(kBlank << 8));
            bytes += 2;
        }
    }
}

void DWF_txt_SetBlankOption(std::int16_t value) {
    // The value is kept here as well because the service only takes it; DWF_txt_BlankOption
    // answers from this copy.
    g_blankOption = value;
    DWF_services().setBlankOption(value);
}

std::int16_t DWF_txt_BlankOption() { return g_blankOption; }

// Makes the next mapping read the table file again; the blank option is kept.
void DWF_txt_Reset() { characterTable() = CharacterTable{}; }
