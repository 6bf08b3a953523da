// commands/construct/line.h — command 2, line construction: lines along the
// frame's axes and through two points, stored as type 2 {nx, ny, c, t0, t1}.
// The option words live in CONOPTIONS.words[3..5] (option, sub-option,
// option-6 sub-option).
#pragma once

#include <cstdint>

#include "common/types.h"

// Remembered between runs: the last typed length (container units).
struct LineBlock {
    float lastLength = 0;
    float lastAngle = 0;
    float lastIncrement = 0;
};
extern LineBlock CONLINE;
void CON_line_Reset();

// axis 2: along the frame's x axis (option 1); axis 1: along its y axis.
void CON_line_AxisParallel(std::int16_t axis, std::int16_t subOption, std::int16_t& status);
// mode 1: the segment between the points; mode 2: extended far both ways.
void CON_line_ThroughTwoPoints(std::int16_t mode, std::int16_t& status);
// Options 3 to 5 and the extension line: not built yet; they say so.
void CON_line_ParallelPerpendicular(std::int16_t mode, std::int16_t subOption, std::int16_t& status);
void CON_line_AtAngle(std::int16_t subOption, std::int16_t& status);
void CON_line_Extension(std::int16_t& status);

// Clears line 2 for class 2 in mask, line 3 for class 3 (line 5 for class 5
// does nothing).
void CON_msg_ClearLinesByMask(std::uint16_t mask);
// (x, y) becomes (y, -x); a zero x gives a new y of plus zero.
void CON_line_RotateNormal(float* v);
// t(p) = ny px - nx py.
float CON_line_ParamOfPoint(const float* point, const float* line);
// The point c n + t (ny, -nx).
void CON_line_PointAtParam(float t, const float* line, float* point);
