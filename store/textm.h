// store/textm.h — text measuring as the note code needs it. A fixed metric
// stands in until the text display lays out glyphs: every character, 8-bit or
// 16-bit, takes one pitch (character width + gap), a run is one line high.
#pragma once

#include <cstdint>

struct TextRunStyle {
    double charWidth = 0.0;  // width of one character
    double gap = 0.0;        // space after each character
    double height = 0.0;     // text height
};

// Lays out the run of `text` (n characters of `bytes` bytes each, 1 or 2)
// from character `start` up to the first line end (code 10) or the end of the
// text. box = {0, 0, characters x pitch, height}; breakAt = the index of the
// character after the line end, 0 when the run reaches the end of the text.
void DSP_text_MeasureRun(const TextRunStyle& style, const std::uint8_t* text, int n, int bytes, int start,
                         double box[4], int& breakAt);

// Extents of a text of at most 255 characters laid out as one element:
// box = {0, 0, characters x pitch, height}; run = the characters measured.
void DSP_text_Extents(const TextRunStyle& style, const std::uint8_t* text, int n, int bytes, double box[4],
                      int& run);
