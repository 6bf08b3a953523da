// commands/edit/curve.h — words of the curve commands that other subsystems set.
#pragma once

#include <cstdint>

struct CurveCommandWords {
    std::int16_t mode = 0;  // mode word set through MS_util_SetModeWord
};
inline CurveCommandWords CURVECMD;

inline void EDT_curve_Reset() { CURVECMD = {}; }
