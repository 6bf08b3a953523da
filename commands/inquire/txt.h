// commands/inquire/txt.h — the text work of the note search: finding a
// typed text in a note's text (without regard to case, optionally as a
// whole word), preparing typed search and replacement texts, ordering the
// hits and replacing one hit in a note's text.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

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

// --- The search over the current container's notes --------------------------------------

// The property key that stands for none.
inline constexpr std::int16_t kNoPropertyKey = -30000;
// The note subtypes the search reads: plain notes of 8-bit characters, as
// the note command places them (0) and as older drawings hold them (1).
inline constexpr std::int16_t kPlainNoteSubtype = 0;
inline constexpr std::int16_t kSearchedNoteSubtype = 1;
// The most named containers the detail marking keeps.
inline constexpr int kMarkedDefinitionsMax = 1000;

// The state of one note search: reset when the search starts and when it ends.
struct TextSearch {
    std::string text;             // the significant search text, at most kSearchTextMax
    std::string replacement;      // at most kReplaceTextMax
    bool emptyReplacement = false;  // the replacement removes the found text
    bool replacementSet = false;
    std::int16_t propertyKey = kNoPropertyKey;
    bool wholeWord = true;
    bool propertyMode = false;
    bool keyMode = false;
    bool highlightAll = false;
    bool found = false;
    bool overflow = false;  // more hits than the table holds (the first kHitMax count)
    std::int16_t step = 2;  // 2 search, 3 replace, 4 waiting for a pick, 5 replace the rest
    TextHit hits[kHitMax] = {};
    std::int16_t count = 0;    // hits in the table
    std::int16_t handled = 0;  // of them handled
    std::int16_t current = 0;  // 1-based, 0 none
    std::int16_t menu = 7;
    // Named containers holding a note with the text, directly or through instances.
    std::int16_t markedCount = 0;
    std::uint16_t marked[kMarkedDefinitionsMax] = {};
};
extern TextSearch TEXTSEARCH;
void INQ_txt_ResetSearch();

// The reference point of a hit element (false when its type has none or
// its payload is too short for it).
bool INQ_txt_HitPosition(const ElementHandle& h, float& x, float& y);
// The text of a note of the searched subtype: its first kNoteTextMax
// characters in text, the number it holds in stored (which may be more
// when the drawing file was written elsewhere); false for anything else.
bool INQ_txt_NoteText(const ElementHandle& h, std::string& text, int& stored);
// Whether the current container holds a property record.
bool INQ_txt_HasProperties();
// Marks the named containers that show the search text: those with a note
// that holds it, then, until nothing changes, those holding an instance of
// a marked one.
void INQ_txt_MarkDetails();
// Rebuilds the hit table from the current container (notes, instances of
// marked containers; property records' elements in property mode), sorted;
// the first hit becomes current. Returns the number of hits.
int INQ_txt_CollectHits();
// INQ_txt_MarkDetails (not in property mode), then INQ_txt_CollectHits; no
// hits for an empty search text outside key mode.
int INQ_txt_Search();
// Moves the current hit on to the next row not handled: false (current 0)
// past the last one.
bool INQ_txt_NextHit();
// Replaces the search text in the current hit's note by the replacement
// and rewrites the note: 0 done (the next unhandled hit becomes current);
// 1 refused, the note unchanged (not a note hit, the text there is no
// longer the search text, the result would pass kNoteTextMax characters);
// otherwise the store's status (100 full), the note and the table unchanged.
Status INQ_txt_ReplaceOne();
// Replaces the current hit and every unhandled one after it, one after
// another; a refused hit is passed over (handled). replaced and refused
// count them; the store's status ends it (0 when all went through).
Status INQ_txt_ReplaceRest(int& replaced, int& refused);
