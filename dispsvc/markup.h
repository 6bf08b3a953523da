// dispsvc/markup.h — note markup: the text of a note cut into a cell table
// (one code per character position) and a run table (runs cut at line and
// stack codes), frames paired, escapes and stack marks settled, and the text
// compacted so that each run's drawable characters lie together. The tables
// are sized from the text; a note of more than 257 runs is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kNoteRuns = 257;

// NoteCellCode values.
namespace cell {
inline constexpr int blank = 0;
inline constexpr int ordinary = 1;
inline constexpr int raisedCircle = 2;
inline constexpr int diameter = 3;
inline constexpr int decimalPoint = 4;
inline constexpr int escape = 5;
inline constexpr int bar = 50;
inline constexpr int boxStart = 101;      // kind 0
inline constexpr int frame1Start = 102;   // kind 1
inline constexpr int pointedStart = 103;  // kind 2
inline constexpr int overStart = 104;     // kind 3
inline constexpr int underStart = 105;    // kind 4
inline constexpr int tabStart = 106;      // kind 1, tab form
inline constexpr int boxEnd = 201;
inline constexpr int frame1End = 202;
inline constexpr int pointedEnd = 203;
inline constexpr int overEnd = 204;
inline constexpr int underEnd = 205;
inline constexpr int boxSeparator = 301;
inline constexpr int frame1Separator = 302;
inline constexpr int lineBreak = 3000;
inline constexpr int halfStack = 3001;
inline constexpr int fullStack = 3002;
inline constexpr int centredStack = 3003;
inline constexpr int quarterStack = 3004;
inline constexpr int sectionLine = 3005;
inline constexpr int stackEnd = 3006;
inline constexpr int marker = 999;
inline constexpr int hidden = -1;
}  // namespace cell

struct NoteCell {
    int code;
    int frameLink;                // -1 in the second cell of a two-character sequence
    double startX;                // measuring results, in the cell after a run
    double yOffset;
};

struct NoteRun {
    int type;                     // 0..6
    int first;                    // first character (and cell)
    int last;                     // last character after compaction
    int lastCell;
};

// The text of a note as parsed: its bytes (two per character in double-byte
// text) and the quoted characters of escapes by position.
struct NoteText {
    std::string bytes;
    int bpc = 1;                  // bytes per character
    int codeSet = 0;              // the note's code set (element subtype)
    int textClass = 0;
    int chars() const { return static_cast<int>(bytes.size()) / bpc; }
    // The character at i as {first byte, second byte} (first 0 in single-byte text).
    void at(int i, int& b0, int& b1) const;
    void set(int i, int b0, int b1);
};

// The frame start slots of the current parse: kind 0..4, level 0 (the line)
// and 1 (rows of a stacked group); -1 none. They live in SRNBX.
int& SSR_markup_Slot(int kind, int level);
void SSR_markup_ClearSlots();

// The cells and runs of the text; false for a note of more than 257 runs
// (nothing drawn). The text is rewritten in place.
bool SSR_ssr_ParseNote(NoteText& text, std::vector<NoteCell>& cells, int* runCount, std::vector<NoteRun>& runs);
int SSR_ssr_ClassifyChar(const NoteText& text, int position, int* frameState, std::vector<NoteCell>& cells);
int SSR_ssr_ControlCode(int byte, int* frameState);
int SSR_ssr_PrefixedCode(int prefix, int byte);
int SSR_ssr_ClassifyWideChar(const NoteText& text, int b0, int b1);
void SSR_ssr_ExtractEscapes(NoteText& text, std::vector<std::pair<int, int>>& quoted);
void SSR_ssr_RestoreEscapes(const std::vector<std::pair<int, int>>& quoted, NoteText& text);
void SSR_ssr_CloseStackMarks(NoteText& text);
int SSR_ssr_IsMarkerNote(int length, const char* text);
int SSR_ssr_CountDecimalPoints(int first, int last, const std::vector<NoteCell>& cells);
// Narrowed decimal points of this note (DECPSP active word 2).
bool SSR_markup_NarrowDecimals();
double SSR_markup_DecimalWidth();
