// display/text.h — the text layout engine: a note's text becomes runs of
// plain characters placed in the note's own frame (x along the baseline, y
// up, the first baseline at y 0), each handed to a run callback. A layout
// has a measure pass (extent, block width, the start that puts the anchor on
// the origin) and a draw pass that emits the runs; markup codes cut the text
// into runs and start constructs (display/textmk.h). The engine draws only
// the lines of constructs; characters are drawn by the callback.
//
// One layout at a time: the engine keeps its text buffer, callback and
// markup state in TEXTLAYOUT, and a callback must not start another layout.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

// The payload of a note (type 1000) as the engine reads it, by dword.
namespace notepay {
inline constexpr int height = 0;       // 32-bit real
inline constexpr int layout = 1;       // low 16: rotation (0.1 degree); high 16: font field (5 bits,
                                       // signed), bit 10 flag, alignment (2), anchors h (4) and v (4)
inline constexpr int originX = 2;      // 32-bit reals
inline constexpr int originY = 3;
inline constexpr int width = 4;
inline constexpr int slant = 5;        // low 16: slant (0.1 degree); top byte: fixed cell count (signed)
inline constexpr int spacing = 6;      // gap after each character
inline constexpr int lineSpacing = 7;  // gap between lines
inline constexpr int stroke = 8;       // stroke width
inline constexpr int text = 9;         // characters from here on, blank-padded
inline constexpr int headerDwords = 9;
}  // namespace notepay

// Sizes of a layout, built from a note's header.
struct TextRunMetrics {
    double height = 0, width = 0, spacing = 0, lineSpacing = 0;
    double originX = 0, originY = 0;
    double slant = 0, rotation = 0;  // radians
    double blockWidth = 0;           // set by the measure pass
    double strokeWidth = 0;
};

struct TextRunState {
    std::int32_t lastIndex = 0;   // 0-based index of the last character laid out
    std::int32_t hAnchor = 0;     // 0..4
    std::int32_t vAnchor = 0;     // 0..6
    std::int32_t alignment = 0;   // 0 none, 1 centre, 2 right, 3 justified
    std::int32_t fixedCells = 0;  // 2..127, else 0
    std::int32_t bit10 = 0;
    std::int32_t fontField = 0;   // 1 when the font field is not 0
    std::int32_t mode = 0;        // the caller's character mode word
};

struct TextDrawFlags {
    std::int32_t emit = 0;       // 1: runs are emitted (draw pass)
    std::int32_t groupMode = 0;  // 2 inside a stacked group
    std::int32_t openMarks = 0;  // bit 0 underline open, bit 1 overline open
    std::int32_t lastClose = 0;  // 24, 25, 28 or 29: the construct that closed last
};

struct TextLayoutBox {
    double xmin = 0, ymax = 0, xmax = 0, ymin = 0, firstBase = 0, lastBase = 0;
};

// Called per run in the draw pass: pass code, height, width, pitch, 0.0,
// rotation, slant, pen x, pen y, origin x, origin y, stroke width, the run's
// first character in the text buffer, mode word, character count, bit-10
// flag, font-field flag.
using TextRunCallback = void (*)(int pass, double height, double width, double pitch, double zero, double rotation,
                                 double slant, double penX, double penY, double originX, double originY,
                                 double stroke, const std::uint8_t* text, int mode, int count, int bit10,
                                 int fontField);

// Pass codes.
namespace textpass {
inline constexpr int none = 0, draw = 1, pick = 5, extents = 8;
}

// The engine's globals. The buffer holds the payload's copy and at least
// kTextMaxChars + 1 characters.
struct TextLayoutState {
    TextRunCallback callback = nullptr;
    std::int32_t pass = 0;
    std::vector<std::uint8_t> buffer;
    std::int32_t doubleByte = 0;   // 16-bit codes while set
    std::int32_t nesting = 0;      // constructs open in the walk in progress
    // Underline (0) and overline (1): nesting counters and the starts of
    // their first and second levels.
    std::int32_t markCount[2] = {0, 0};
    double markStart[2][2] = {{0, 0}, {0, 0}};
};
extern TextLayoutState TEXTLAYOUT;
// The font field of the note laid out last.
extern std::int16_t DSP_textFontField;
// Literal mode: markup characters are escaped and drawn as characters.
extern std::int16_t DSP_textLiteral;
void DSP_text_Reset();

// Lays out and emits one note: payload of *len dwords, mode word (2 or 4:
// 16-bit codes), the note's handle (for a dimension's scaling). Returns the
// caller's double-byte flag, which is restored.
std::int32_t DSP_text_Layout(TextRunCallback callback, int pass, const std::uint32_t* payload, const std::int16_t* len,
                             const std::int32_t* mode, const ElementHandle* h);
// The measure pass over text from start to the state's last index: the
// measured box, and in the pen the start offsets that the anchors give.
void DSP_text_MeasureRun(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                         double& penY, int start, TextRunState& state);
void DSP_text_InitBox(TextLayoutBox& box, double x, double y);
void DSP_text_MergeBox(TextLayoutBox& into, const TextLayoutBox& b);
// The character at a 0-based index (a byte, or a 16-bit code while the
// double-byte flag is set).
std::uint32_t DSP_text_CharAt(const std::uint8_t* text, int index);
// The same at a 1-based position.
void DSP_text_CodeAt(const std::uint8_t* text, int position, std::uint32_t& out);
// 1 for the markup codes 1-7, 16, 17, 21-31, 36, 91-93 and 255.
std::int16_t DSP_text_IsMarkup(std::int32_t code);

// The steps of a layout.
void DSP_text_EmitRun(const std::uint8_t* text, TextLayoutBox& box, const TextRunMetrics& m, double& penX,
                      double& penY, int& i, const TextRunState& state, const TextDrawFlags& flags);
void DSP_text_Dispatch(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                       int& i, TextRunState& state, TextDrawFlags& flags);
void DSP_text_AnchorOffsets(const TextLayoutBox& box, const TextRunMetrics& m, const TextRunState& state,
                            bool mirrored, double& penX, double& penY);
void DSP_text_MeasureLine(const std::uint8_t* text, int from, double penX, double penY, TextLayoutBox& box,
                          TextRunMetrics& m, TextRunState& state, int groupMode);
int DSP_text_NextLineKind(const std::uint8_t* text, int from, const TextRunState& state);
void DSP_text_LineBreak(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                        int& i, TextRunState& state, TextDrawFlags& flags);
void DSP_text_AlignLine(double& penX, const TextLayoutBox& line, TextRunMetrics& m, const TextRunState& state);
void DSP_text_SplitLower(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                         double& penY, int i, TextRunState& state);
// Literal mode: every markup character gets a backslash (a pair already
// escaped is copied as it is) into a work area of kTextWorkChars; the last
// index follows the new length.
void DSP_text_EscapeMarkup(std::uint8_t* text, std::int32_t& lastIndex);

// A note's header as metrics and run state, the way the layout builds them
// without the plot device's and the drawing scale's adjustments: false when
// a size or the origin is not a finite number of a sensible size.
bool DSP_text_HeaderMetrics(const std::uint32_t* header, TextRunMetrics& m, TextRunState& state);
// The number of characters before trailing blanks of a text of count
// characters (32, and 0x2020 in 16-bit mode).
int DSP_text_TrimBlanks(const std::uint8_t* text, int count);

// --- Markup (display/textmk.cpp) ------------------------------------------------
// Markup codes of note texts: 1, 16, 17 and '[' open stacked groups (scale
// 0.75 left-aligned, 1.0, 0.75 centred, 0.5 fraction), 22 and ']' close them;
// 4/5 underline, 6/7 overline; 25/26 boxed text; 24, 28, 29 open frames, 30
// separates, 31 closes; '$' breaks the line; 23 splits into an upper and a
// lower part; '\' makes the next character plain; 2, 3, 21, 27 and 255 cut
// runs and draw nothing.
//
// The markup characters: '[', its double-byte form, '$', its double-byte
// form, 255, '{', '!'. Set at the graphics and plot start; the host exchange
// rewrites the first four for its byte order.
inline constexpr int kMarkupChars = 7;
extern std::uint16_t MarkupCharTable[kMarkupChars];
void DSP_text_SetMarkupChars();

// Rewrites escape characters and '|' runs into codes, in place: '!' becomes
// 250, "\{" becomes "\" 8, 255 goes, a markup code followed by 21 loses the
// 21, empty pairs go, and |A|B| becomes 29 A 30 B 31. May shorten the text.
void DSP_text_Preprocess(std::int32_t& lastIndex, std::uint8_t* text);
// The pair rule at index i (the code there and the one before it): 1 when it
// deleted something; barPair is set when it removed two '|'.
int DSP_text_PairRule(std::uint8_t* text, std::int32_t& lastIndex, int& i, bool& barPair);
// Deletes the n characters before position pos: the rest moves n left, the
// freed places up to the old last index (at most index 255) become blanks;
// lastIndex and pos drop by n.
void DSP_text_DeleteChars8(std::uint8_t* text, int n, int& pos, std::int32_t& lastIndex);
void DSP_text_DeleteChars16(std::uint8_t* text, int n, int& pos, std::int32_t& lastIndex);

// The construct handlers; i is left on the last character they consumed.
void DSP_text_Group(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& state, TextDrawFlags& flags, std::uint32_t code);
void DSP_text_LineMarks(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                        int& i, TextRunState& state, TextDrawFlags& flags, std::uint32_t code);
void DSP_text_Boxed(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& state, TextDrawFlags& flags);
void DSP_text_Frame(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX, double& penY,
                    int& i, TextRunState& state, TextDrawFlags& flags, std::uint32_t code);
void DSP_text_EscapedChar(const std::uint8_t* text, TextLayoutBox& box, TextRunMetrics& m, double& penX,
                          double& penY, int& i, TextRunState& state, TextDrawFlags& flags);
// Multiplies height, width, spacing and line spacing.
void DSP_text_ScaleMetrics(TextRunMetrics& m, double factor);

// The lines of constructs, in the text's frame (relative to the origin).
void DSP_text_DrawSegment(double x1, double y1, double x2, double y2, const TextRunMetrics& m,
                          const TextRunState& state);
void DSP_text_DrawSlantedBar(double x1, double y1, double x2, double y2, const TextRunMetrics& m,
                             const TextRunState& state);
void DSP_text_DrawFrame(double left, double y1, double right, double y2, const TextRunMetrics& m,
                        const double* separators, int count, const TextRunState& state);
void DSP_text_DrawBox(double x1, double x2, double top, double bottom, const TextRunMetrics& m,
                      const TextRunState& state);
// One two-point line through the matrix (null: the layer's own line when the
// note output's line switch is on).
void DSP_text_DrawLine(double x1, double y1, double x2, double y2, const double* matrix);
// angle = atan2(y, x) + rotation in [0, 2 pi), radius = |(x, y)|.
void DSP_text_ToPolar(double x, double y, double rotation, double& angle, double& radius);

// Typed text: closing codes become opening codes (5 4, 7 6, 26 25, a second
// '[' ']', 22 and 31 the opener of the open group or frame), and a markup
// code followed by 21 loses the 21. Returns the new count.
std::int32_t DSP_text_NormalizeCodes(std::uint16_t* codes, std::int32_t count);
// Deletes the character at 1-based position from; those up to position to
// move one place left and position to becomes a blank.
void DSP_text_DeleteAt(std::uint8_t* text, int from, int to);
