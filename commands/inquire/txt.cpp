// commands/inquire/txt.cpp — the note search's text work: finding, preparing, ordering and
// replacing texts.
#include "commands/inquire/txt.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The step through unsigned char is needed because toupper is undefined for negative values other
// than EOF, which 8-bit characters give where char is signed.
char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace

// Positions count from 1 so that 0 is free to mean "not found".
int INQ_txt_FindSubstring(const char* text, int length, const char* pattern, int patternLength) {
    if (length <= 0 || patternLength <= 0 || patternLength > length) return 0;
    for (int i = 0; i + patternLength <= length; ++i) {
        int k = 0;
        while (k < patternLength && Fold(text[i + k]) == Fold(pattern[k])) ++k;
        if (k == patternLength) return i + 1;
    }
    return 0;
}

// A result of 0 does not tell an all-blank or empty text from one whose first character is already
// non-blank.
int INQ_txt_FirstNonBlank(int length, const char* text) {
    for (int i = 0; i < length; ++i)
        if (text[i] != ' ') return i;
    return 0;
}

void INQ_txt_CopyColumns(char* dst, int dstFirst, int dstLast, const char* src, int srcFirst, int srcLast) {
    const int n = std::min(dstLast - dstFirst + 1, srcLast - srcFirst + 1);
    if (n <= 0 || dstFirst < 1 || srcFirst < 1) return;
    // memmove lets the two ranges overlap in one buffer; no terminator is written.
    std::memmove(dst + dstFirst - 1, src + srcFirst - 1, static_cast<std::size_t>(n));
}

int INQ_txt_FindInText(const char* text, int length, const char* pattern, int patternLength, int from,
                       bool wholeWord) {
    int at = std::max(from, 1);
    while (at <= length) {
        const int p = INQ_txt_FindSubstring(text + at - 1, length - at + 1, pattern, patternLength);
        if (p == 0) return 0;
        // Back from the searched tail to the whole text: at = 5 and p = 3 give pos = 7. With a
        // pattern of 3 the match fills indexes 6 to 8, so before is 5 and after is 9.
        const int pos = at + p - 1;
        const int before = pos - 2, after = pos - 1 + patternLength;
        const bool startsWord = before < 0 || !IsWordChar(text[before]);
        const bool endsWord = after >= length || !IsWordChar(text[after]);
        if (!wholeWord || (startsWord && endsWord)) return pos;
        // Moves on by one character, not by the pattern length, so that an overlapping occurrence
        // still gets its test: "a a" as a whole word in "xa a a" fails at 2 and is found at 4.
        at = pos + 1;
    }
    return 0;
}

std::string INQ_txt_PrepareTyped(const std::string& typed, bool replacement, bool& empty) {
    empty = false;
    std::string s;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == kLineBreakMarker && !(i > 0 && typed[i - 1] == '\\')) s += kLineEnd;
        else s += c;
    }
    // Trimming comes before the quotes are taken off, so blanks inside the quotes survive.
    s = Trimmed(s);
    if (replacement && s == "''") {
        empty = true;
        return {};
    }
    if (s.size() >= 3 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
    const std::size_t max = replacement ? kReplaceTextMax : kSearchTextMax;
    if (s.size() > max) s.resize(max);
    return s;
}

void INQ_txt_SortHits(TextHit* hits, int count) {
    if (count <= 1) return;
    // Hits equal in all three keys, such as several with position 0 at one point, keep the order
    // they were collected in.
    std::stable_sort(hits, hits + count, [](const TextHit& a, const TextHit& b) {
        if (a.y != b.y) return a.y > b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.position < b.position;
    });
}

bool INQ_txt_ReplaceHit(std::string& text, TextHit* hits, int count, int current, int foundLength,
                        const std::string& replacement) {
    // current is a 0-based index here, unlike the 1-based TextSearch::current.
    if (current < 0 || current >= count) return false;
    TextHit& hit = hits[current];
    const int pos = hit.position;
    if (pos < 1 || foundLength < 0 || pos - 1 + foundLength > static_cast<int>(text.size())) return false;
    // The range check above keeps this unsigned subtraction from wrapping.
    const std::size_t result = text.size() - static_cast<std::size_t>(foundLength) + replacement.size();
    // A note holds at most kNoteTextMax characters: a longer result is refused
    // and the note keeps its text.
    if (result > static_cast<std::size_t>(kNoteTextMax)) return false;
    text.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(foundLength), replacement);
    hit.handled = 1;
    const int change = static_cast<int>(replacement.size()) - foundLength;
    for (int i = 0; i < count; ++i) {
        TextHit& h = hits[i];
        if (i == current || h.element != hit.element || h.position <= 0) continue;
        // Both texts are foundLength long, so they overlap when their starts lie closer than that.
        // With pos 10, length 3 and a replacement of 5, hits at 8 to 12 are handled and one at 13
        // moves to 15.
        if (h.position > pos - foundLength && h.position < pos + foundLength) {
            h.handled = 1;  // its text overlapped the replaced one
        } else if (h.position >= pos + foundLength) {
            h.position = static_cast<std::int16_t>(h.position + change);
        }
    }
    return true;
}
