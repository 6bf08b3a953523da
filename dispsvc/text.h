// dispsvc/text.h — the characters of one run of text in the stroke fonts of
// the font library: the character cells, the run as plot text where the
// plotter draws its own, otherwise the strokes through a 256-point stroke
// buffer (screen segments, pick tests or plot polylines; a longer stroke is
// flushed and goes on from its last point), runs with narrowed decimal
// points, and the text attribute records of plot output.
#pragma once

#include <cstdint>

struct NoteLayoutParams;
struct RunMetrics;

inline constexpr int kStrokePoints = 256;

// The state of one run: font factors, angle, shear, advance, origin offsets.
struct TextRun {
    double cos, sin, k;           // k: tan(slant) x h
    double tanSlant;
    double advance[2];
    double W[3], V[3], R[3][2];   // by symbol index 0 and 2
    double w, h, p;
    bool full;                    // the full stroke font
};

// Run state of the sizes {w, h, p} and angles {angle, slant}.
TextRun SSR_text_SetupRun(const double sizes[3], const double angles[2]);
// The symbol index of the character at i of a text of bpc bytes a character.
int SSR_text_SymbolIndex(const char* text, int bpc, int i);

// Origins {x, y}, sizes {w, h, p}, angles {angle, slant}; n characters of
// bpc bytes each.
int SSR_ssr_DrawCharacters(const double origin[2], int n, const char* text, int bpc, const double sizes[3],
                           const double angles[2]);
int SSR_ssr_DrawDecimalRun(const double origin[2], int n, const char* text, int bpc, const double sizes[3],
                           const double angles[2]);
void SSR_ssr_CharCellBox(const TextRun& r, int g, const double origin[2], double cell[4][2]);
int SSR_ssr_DrawStrokeText(const TextRun& r, const double origin[2], int count, const char* text, int bpc);
int SSR_ssr_DrawAsciiStrokes(const TextRun& r, const double origin[2], int count, const char* text);
int SSR_ssr_AddStrokePoint(const double from[2], const double to[2]);
void SSR_ssr_FlushStrokes();
void SSR_ssr_SetPlotTextAttr(const NoteLayoutParams& p, const RunMetrics& m);
// Empties the stroke buffer and forgets the symbol factors (tests).
void SSR_text_Reset();
