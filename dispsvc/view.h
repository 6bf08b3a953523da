// dispsvc/view.h — walking the elements of a view, expanding stored display
// lists, drawing instances of other views under the instance transform
// (groups and details, composites, part references), part contours and the
// view symbol. Every level a walk raises is lowered before it returns, so
// walks nest; a view already being drawn further up is not entered again.
#pragma once

#include <cstdint>

struct ViewLevels {
    std::int32_t listNesting;     // open display lists
    std::int32_t fillLevel;       // depth of the outermost filled instance
    std::int32_t suppressLevel;   // the same while the nesting word is set
};
extern ViewLevels VIEWLEVELS;
void SSR_view_Reset();

// Records the result of a top-level draw in the element's display bit for
// the current viewport.
void SSR_view_RecordBit(const std::int32_t h[2], int result);

int SSR_ssr_DrawView(const std::int32_t view[2]);
int SSR_ssr_DrawDisplayList(const std::int32_t h[2]);
// Transform {x, y, cos, sin, scale}; information {mirror word, fill style,
// own element number, colour}.
int SSR_ssr_DrawInstance(const double t[5], const std::int32_t info[4], const std::int32_t view[2]);
int SSR_ssr_DrawComposite(const std::int32_t h[2], const double t[5], const std::int32_t info[4], int index);
int SSR_ssr_DrawPartInstance(const std::int32_t h[2], const std::int32_t header[20]);
int SSR_ssr_DrawPartsContour(const std::int32_t h[2], int contour);
int SSR_ssr_DrawContourSegments(const std::int32_t h[2], int position);
int SSR_ssr_DrawViewSymbol(const double v[4]);
// True while the view is being drawn further up.
bool SSR_view_Active(const std::int32_t view[2]);
