// dispsvc/pending.h — operations of the display service that later work
// completes. Each has the least behaviour its callers need: it draws nothing
// and reports nothing drawn, except that a wide piece is drawn as its thin
// centre line (see README).
#pragma once

#include <cstdint>

#include "dispsvc/fill.h"

// Rasters, notes, instance fills.
int SSR_ssr_DrawRaster(const std::int32_t* data, int words, int colour);
// The note of a note element: its record and length in words, its show word.
int SSR_ssr_DrawTextNote(const std::int32_t* data, int words, int show);
// A note built on the fly for a text of a label or symbol: text length in
// bytes, text, position {x, y}, size.
int SSR_ssr_DrawTextNote(int length, const char* text, const double position[2], double size);
// The note layout of a note record of `words` 32-bit words.
int SSR_ssr_LayoutNote(const std::int32_t* record, int words);
int SSR_ssr_DrawInstanceFill(const std::int32_t h[2], int fillStyle, int colour);
// Pick tests of a line and of a view.
int SSR_pick_Traverse(const std::int32_t view[2]);
