// commands/construct/line.h — command 2, line construction: lines along the
// frame's axes, parallel or perpendicular to a reference, at an angle,
// through or tangent to two inputs (also in a chain) and extension lines
// with gaps, stored as type 2 {nx, ny, c, t0, t1}.
// The option words live in CONOPTIONS.words[3..5] (option, sub-option,
// option-6 sub-option).
#pragma once

#include <cstdint>

#include "common/types.h"

// Remembered between runs: the last length (container units), the last
// angle and angle increment (radians).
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
// No data at the first point switches chain mode on.
void CON_line_ThroughTwoPoints(std::int16_t mode, std::int16_t& status);
// mode 1 parallel, 2 perpendicular to a picked reference.
void CON_line_ParallelPerpendicular(std::int16_t mode, std::int16_t subOption, std::int16_t& status);
// At a typed angle, or a picked line's angle and an increment.
void CON_line_AtAngle(std::int16_t subOption, std::int16_t& status);
// Between two points, a gap short of each (an overshoot past a line's end).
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
