// dispsvc/cursor.h — the text cursor and the pick character: the character
// cells of a laid-out run, the cell under the pick point and the marks of
// the characters chosen in the note character mask.
#pragma once

#include <vector>

#include "dispsvc/markup.h"

// Device position, the run, its cells and text, device sizes {w, h, p},
// angles {angle, slant}. 1 when the pick point lies in a cursor cell.
int SSR_ssr_TextCursor(const double position[2], const NoteRun& run, const std::vector<NoteCell>& cells,
                       const NoteText& text, const double sizes[3], const double angles[2]);
// A cell of 5 device points (the first repeated).
void SSR_ssr_DrawCursorMark(const double cell[5][2]);
int SSR_ssr_IsCursorCell(int code);
void SSR_ssr_OrientCell(double width, double height, double cell[5][2]);
