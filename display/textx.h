// display/textx.h — text extents: the box of a note without drawing it
// (element extents, annotation editing, composite mirroring), a note's
// longest run, the extent of a given text, and a note read as metrics. They
// run the layout engine with an extent callback, or its measure pass alone.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "display/text.h"
#include "display/textc.h"

// The accumulators of the extent callback, and its trigonometry.
struct TextExtentState {
    float xmin = 999999.0f, ymin = 999999.0f, xmax = -999999.0f, ymax = -999999.0f;
    std::int32_t boxed = 0;       // a corner was added
    std::int32_t firstRun = 1;
    double cosr = 1, sinr = 0, tanSlant = 0, height = 0, width = 0;
    double longest = 0;           // DSP_text_LongestRun
    std::int32_t longestSeen = 0;
};
extern TextExtentState TEXTEXTENT;
void DSP_textx_Reset();

// The result of DSP_text_Extents and DSP_text_ElementExtents, in the text's
// own axes: origin; x0 + xmin, y0 + ymax; x0 + xmax, y0 + ymin; x0 + first
// baseline, y0 + last baseline; origin + (x0, y0); rotation; (x0, y0) the
// measure pass's start offsets.
struct TextExtentPoints {
    double v[11] = {};
};

// The text buffer a caller hands DSP_text_ReadNote and
// DSP_text_ElementExtents: the longest text laid out and one character more,
// in 16-bit codes.
inline constexpr int kTextNoteBufferBytes = 2 * (kTextMaxChars + 1);

// box = {xmin, ymin, xmax, ymax} of a note's run boxes (turned with the
// note): 1 when a run was boxed, else 0.
std::int32_t DSP_text_GetExtents(const ElementHandle& h, float box[4]);
// The length of the longest run of a note ((n - 1) x pitch + stroke width +
// width, of the largest size).
double DSP_text_LongestRun(const ElementHandle& h);
// The extent of a text of at most 255 characters (lastIndex + 1 of the run
// state) laid out with the metrics, its markup rewritten first (not in a
// host-translation run).
void DSP_text_Extents(TextRunMetrics& m, const std::uint8_t* text, TextExtentPoints& out, TextRunState& state);
// The same for a note; error 1 when h is not a note. text: a buffer of
// kTextNoteBufferBytes, or null.
void DSP_text_ElementExtents(const ElementHandle& h, TextExtentPoints& out, std::uint8_t* text, std::int16_t& error);
// A note as metrics and run state (no plot or drawing-scale adjustment), its
// characters (16-bit for subtypes 12 and 13) into text when given, trailing
// blanks trimmed and a final '$' followed by a blank. error 1: not a note.
void DSP_text_ReadNote(const ElementHandle& h, TextRunMetrics& m, TextRunState& state, std::uint8_t* text,
                       std::int16_t& error);
// out = {origin x, origin y, width, height, start x, start y, rotation}.
void DSP_text_ExtentSize(const ElementHandle& h, double out[7], std::int16_t& error);
// The extent callback (pass 8).
void DSP_text_ExtentCallback(int pass, double height, double width, double pitch, double zero, double rotation,
                             double slant, double penX, double penY, double originX, double originY, double stroke,
                             const std::uint8_t* text, int mode, int count, int bit10, int fontField);

// With a sub-container open, the current screen's button windows show the
// open container's picture: their models are detached and the current
// model's picture (and its grid's) attached again, made when the layer has
// none.
void DSP_view_ClearContainerSegment();
