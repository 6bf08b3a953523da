// dispsvc/note.h — note layout: the parameters of a note record, the
// measuring of its lines, runs and stacked groups, the alignment of the
// block, and the run-by-run drawing in every output mode (screen, pick,
// plot file, geometry only). A note record is 64 bytes of reals and keys
// followed by its text; the text is as long as the record says, and a
// record shorter than its 64 bytes is not drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "dispsvc/markup.h"

inline constexpr int kNoteHeaderBytes = 64;

struct NoteLayoutParams {
    int bpc;                      // bytes per character
    int length;                   // text length in bytes
    double x, y;
    double angle;
    double sin, cos;
    double height, weight, width, slant;
    int fixedCount;
    double gap, lineGap, signedHeight, pitch;
    int angleMode, sizeMode, justification, mirrorMode, axes, hAlign, vAlign;
};

struct RunMetrics {
    double width, height, pitch, weight;
};

// The result of measuring a note.
struct NoteMeasure {
    int lines;
    double width, height, ascent, descent;
};

int SSR_ssr_LayoutNote(const std::int32_t* record, int words);
int SSR_ssr_NoteParameters(const std::int32_t* record, int words, NoteLayoutParams* p);
// The note of a label or symbol built on the fly: text of `length` bytes
// (double-byte), position {x, y}, size.
int SSR_ssr_DrawTextNote(int length, const char* text, const double position[2], double size);
void SSR_ssr_MeasureLines(int runCount, int vAlign, std::vector<NoteCell>& cells, std::vector<NoteRun>& runs,
                          NoteMeasure* m);
void SSR_ssr_MeasureRun(int runCount, int first, std::vector<NoteCell>& cells, std::vector<NoteRun>& runs,
                        double* characters, int* runsUsed, double* width, double* top, double* bottom);
double SSR_ssr_AlignHorizontal(const NoteLayoutParams& p, double blockWidth);
double SSR_ssr_AlignVertical(const NoteLayoutParams& p, double blockHeight, double ascent, double descent);
double SSR_ssr_RunScale(int type, int* reduced);
void SSR_ssr_SetNoteAxes(int step);
