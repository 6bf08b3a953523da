// commands/inquire/txt.h — the text work of the note search: finding a
// typed text in a note's text (without regard to case, optionally as a
// whole word), preparing typed search and replacement texts, ordering the
// hits and replacing one hit in a note's text.
#pragma once

#include <cstdint>
#include <string>

// Longest note text searched and written back, and the longest texts typed.
inline constexpr int kNoteTextMax = 255;
inline constexpr int kSearchTextMax = 255;
inline constexpr int kReplaceTextMax = 72;
inline constexpr int kHitMax = 150;
// The character typed for a line end in a search or replacement text; a
// backslash before it keeps it as itself.
inline constexpr char kLineBreakMarker = '|';
inline constexpr char kLineEnd = '\r';

// 1-based position of the first occurrence of pattern in text, compared
// without regard to case; 0 when there is none, a length is not positive or
// the pattern is longer than the text.
int INQ_txt_FindSubstring(const char* text, int length, const char* pattern, int patternLength);
// 0-based index of the first character that is not a blank; 0 when all are.
int INQ_txt_FirstNonBlank(int length, const char* text);
// Copies min(last - first + 1 of each) characters between 1-based column
// ranges (nothing for an empty or reversed range).
void INQ_txt_CopyColumns(char* dst, int dstFirst, int dstLast, const char* src, int srcFirst, int srcLast);
// The 1-based position of the next occurrence at or after from (1-based)
// that passes the whole-word test when wholeWord is set (the characters
// around it, where there are any, are neither letters nor digits); 0 none.
int INQ_txt_FindInText(const char* text, int length, const char* pattern, int patternLength, int from,
                       bool wholeWord);
// A typed search (replacement false) or replacement text made ready: line
// markers not after a backslash become line ends, leading and trailing
// blanks go, a text of 3 or more characters in single quotes loses them;
// for a replacement, two single quotes alone mean the empty text (empty
// set). Cut to kSearchTextMax or kReplaceTextMax characters.
std::string INQ_txt_PrepareTyped(const std::string& typed, bool replacement, bool& empty);

// One hit: the note (or instance) element, the 1-based position of the
// found text in the note (0 for instances), its reference point, whether it
// was handled (replaced or passed over).
struct TextHit {
    std::uint16_t element = 0;
    std::int16_t position = 0;
    float x = 0, y = 0;
    std::int16_t handled = 0;
};
// Larger y first, then smaller x, then smaller position.
void INQ_txt_SortHits(TextHit* hits, int count);
// Replaces foundLength characters at position (1-based) of text by
// replacement (nothing when empty): false, text unchanged, when the result
// would exceed kNoteTextMax characters or the range lies outside the text.
// The later hits of the same element move by the change of length; those
// whose text overlapped the replaced one count as handled.
bool INQ_txt_ReplaceHit(std::string& text, TextHit* hits, int count, int current, int foundLength,
                        const std::string& replacement);
