// files/id.cpp — drawing identifiers: composing them and their patterns from
// typed field texts by the defaults' field list.
#include "files/id.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "defaults/file.h"
#include "defaults/record.h"
#include "files/text.h"

namespace {

// Turns comma-separated field texts into 20-character identifiers and patterns, and identifiers
// back into such text. The list from fields() governs both directions: each field owns a fixed run
// of positions, and while composing, one index walks those positions and another the typed text.
// Both composing functions build in a local buffer and copy it out only on success. The list is
// fetched again on each call, so a change of the fields in DEFAULTS counts from the next call.
struct Field {
    std::string name;
    int width;
};

// The record whose field list is used: the defaults', or the built-in list
// when the defaults define no field at all (a record never read from a file).
const DefaultsRecord& fieldRecord() {
    if (DEFAULTS.drawing_id_fields[0].width != 0) return DEFAULTS;
    static const DefaultsRecord builtIn = [] {
        DefaultsRecord r{};
        kvdtrdv_builtin_defaults(&r);
        return r;
    }();
    return builtIn;
}

// The defined fields: entries up to the first width 0, at most 8.
std::vector<Field> fields() {
    std::vector<Field> out;
    for (const DrawingIdEntry& e : fieldRecord().drawing_id_fields) {
        if (e.width == 0) break;
        out.push_back({std::string(e.name, strnlen(e.name, 2)), e.width});
    }
    return out;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

constexpr char kFirstPiece[] = "*";
constexpr char kNextPiece[] = ",*";
constexpr char kEmptyPiece[] = "*,";

}  // namespace

// text is both the input and the result. With widths 4, 3 and 2 and prev "WXYZ12345", the text
// "ab,,7" gives "AB  1237 ": a typed field is padded with blanks, and an empty one keeps prev's
// characters. prev must have 20 readable bytes.
std::int16_t DWF_id_Compose(const char* prev, char* text) {
    if (!prev || !text) return -131;
    char work[kIdChars + 1];
    std::memcpy(work, prev, kIdChars);
    for (char& c : work) if (c == '\0') c = ' ';
    work[kIdChars] = '\0';
    std::string typed(text, strnlen(text, 512));
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();

    const std::vector<Field> list = fields();
    std::size_t i = 0;
    int pos = 0;
    for (std::size_t f = 0; f < list.size() && pos < kIdChars; ++f) {
        const int start = pos, width = list[f].width;
        const bool last = f + 1 == list.size();
        int n = 0;
        while (i < typed.size() && typed[i] != ',') {
            if (n >= width || start + n >= kIdChars) return -131;
            work[start + n++] = upper(typed[i++]);
        }
        if (n > 0) {
            for (int k = n; k < width && start + k < kIdChars; ++k) work[start + k] = ' ';
            pos = start + width;
        } else if (!last) {
            pos = start + width;
        }
        if (i < typed.size() && typed[i] == ',') {
            if (last) return -131;
            ++i;
            // A comma at the very end blanks the field after it: with widths 4, 3 and 2 and prev
            // "WXYZ12345", "ab," gives "AB     45", whereas "ab" keeps "12345". Field f + 1 exists
            // because a comma after the last field has already returned.
            if (i == typed.size()) {
                const int next = list[f + 1].width;
                for (int k = 0; k < next && pos + k < kIdChars; ++k) work[pos + k] = ' ';
                break;
            }
        } else {
            break;  // the text has ended: later fields keep their characters
        }
    }
    if (DWF_text_CheckCharacters(work) != 0 || std::memcmp(work, kReservedId, kIdChars + 1) == 0) return -131;
    std::memcpy(text, work, kIdChars + 1);
    return 0;
}

std::int16_t DWF_id_ComposePattern(const char* text, char pattern[kIdChars + 1]) {
    if (!text) return -132;
    // One character more than allowed is scanned, enough to tell a text that is too long from one
    // that just fits.
    std::string typed(text, strnlen(text, kPatternTextChars + 1));
    if (typed.size() > kPatternTextChars || DWF_text_CheckCharacters(typed.c_str()) != 0) return -132;
    const std::vector<Field> list = fields();
    if (typed.empty()) {
        for (std::size_t f = 0; f < list.size(); ++f) typed += kEmptyPiece;
        if (!typed.empty()) typed.pop_back();
    }
    char work[kIdChars + 1];
    std::memset(work, ' ', kIdChars);
    work[kIdChars] = '\0';
    std::size_t i = 0;
    int pos = 0;
    for (std::size_t f = 0; f < list.size() && pos < kIdChars; ++f) {
        const int start = pos, width = list[f].width;
        int n = 0;
        while (i < typed.size() && typed[i] != ',') {
            if (n >= width || start + n >= kIdChars) return -132;
            if (typed[i] == '*') {
                if (i + 1 == typed.size()) {
                    for (int k = start + n; k < kIdChars; ++k) work[k] = '?';
                } else {
                    for (int k = n; k < width && start + k < kIdChars; ++k) work[start + k] = '?';
                }
                // Marks the field as full, so another character before the next comma is refused:
                // "a*b" returns -132.
                n = width;
                ++i;
                continue;
            }
            work[start + n++] = upper(typed[i++]);
        }
        pos = start + width;
        if (i < typed.size() && typed[i] == ',') {
            if (f + 1 == list.size()) return -132;
            ++i;
        } else {
            break;
        }
    }
    std::memcpy(pattern, work, kIdChars + 1);
    return 0;
}

// With widths 4, 3 and 2, "AB  1237 " becomes "AB  ,123,7 ". A null identifier gives blank fields,
// and a result longer than capacity - 1 is cut.
void DWF_id_SplitFields(const char* identifier, char* text, int capacity) {
    if (!text || capacity <= 0) return;
    std::string out;
    int pos = 0;
    for (const Field& f : fields()) {
        if (!out.empty()) out += ',';
        for (int k = 0; k < f.width && pos < kIdChars; ++k, ++pos) {
            const char c = identifier ? identifier[pos] : ' ';
            out += c == '\0' ? ' ' : c;
        }
        if (pos >= kIdChars) break;
    }
    const std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(text, out.data(), n);
    text[n] = '\0';
}

// out may be the same buffer as text, since the write position never passes the read position. A
// null text gives an empty result.
void DWF_id_StripCommas(const char* text, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    int n = 0;
    for (const char* p = text; p && *p && n < capacity - 1; ++p)
        if (*p != ',') out[n++] = *p;
    out[n] = '\0';
}

// The set field keeps the characters already in pattern, so the caller fills it first; no
// terminator is written. If no field has the set name, all 20 positions become '?'.
void DWF_id_SetFieldPattern(char pattern[kIdChars]) {
    const DefaultsRecord& r = fieldRecord();
    const std::string set(r.drawing_id_set_field, strnlen(r.drawing_id_set_field, 2));
    int pos = 0;
    for (const Field& f : fields()) {
        for (int k = 0; k < f.width && pos < kIdChars; ++k, ++pos)
            if (f.name != set) pattern[pos] = '?';
    }
    for (; pos < kIdChars; ++pos) pattern[pos] = '?';
}

void DWF_id_WildFieldsText(char* text, int capacity) {
    if (!text || capacity <= 0) return;
    std::string out;
    const std::size_t n = fields().size();
    for (std::size_t f = 0; f < n; ++f) out += f == 0 ? kFirstPiece : kNextPiece;
    const std::size_t m = std::min<std::size_t>(out.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(text, out.data(), m);
    text[m] = '\0';
}
