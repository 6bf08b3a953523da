#include "plot/vec.h"

#include <string>

#include "plot/dev.h"

std::int32_t PLT_vec_DrawCodePen() { return 0; }

std::int32_t PLT_vec_PollAbort() { return 0; }

int PLT_vec_Polyline(std::int32_t, int count, const float*) {
    PLT_trace_Record("polyline " + std::to_string(count));
    return 0;
}

int PLT_vec_FillPolygon(std::int32_t, int count, const float*) {
    PLT_trace_Record("fill_polygon " + std::to_string(count));
    return 0;
}

int PLT_vec_Arc(std::int32_t, const float*, int) {
    PLT_trace_Record("arc");
    return 0;
}

int PLT_vec_GetLineWidth(float& width) {
    width = 0;
    return -1;
}

double PLT_vec_OutputScale() { return 1.0; }
