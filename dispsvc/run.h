// dispsvc/run.h — one run of a laid-out note: greeking of small text, the
// symbols, CR-LF marks and text frames of its cells, the run's box against
// the viewport and its characters; and the frame sizes worked out while the
// note is measured (kept in the frame start cells and in SRNBX).
#pragma once

#include <vector>

#include "dispsvc/markup.h"
#include "dispsvc/note.h"

int SSR_ssr_DrawNoteRun(int level, const NoteLayoutParams& p, const std::vector<NoteCell>& cells, const NoteRun& run,
                        const double position[2], const RunMetrics& m, int n, const char* text, double stretch);
int SSR_ssr_GreekingLevel(double height);
int SSR_ssr_DrawGreekedRun(int level, const double corners[4][2]);
int SSR_ssr_DrawCrLfMark(const double centre[2], const double half[2], const double up[2]);
int SSR_ssr_DrawCircleMark(const double centre[2], const double half[2], const double up[2], double radius);
int SSR_ssr_DrawDiameterMark(const double centre[2], const double half[2], const double up[2], double radius);
// Vectors: the half size q, the frame offset d and the length f.
int SSR_ssr_DrawFrameLines(int level, int code, const double centre[2], const double q[2], const double d[2],
                           const double f[2]);
void SSR_ssr_RunFrameExtents(int level, int first, int last, std::vector<NoteCell>& cells, double* top, double* bottom);
void SSR_ssr_CloseFrameExtent(int level, int kind, NoteCell& start, double* top, double* bottom);
void SSR_ssr_UpdateFrameExtents(double top, double bottom);
void SSR_ssr_ExtendBox(double max[2], double min[2], const double corners[4][2]);
