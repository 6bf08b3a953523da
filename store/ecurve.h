// store/ecurve.h — words of the curve commands that the store sets (MS_util_SetModeWord).
#pragma once

#include <cstdint>

struct CurveCommandWords {
    std::int16_t mode = 0;  // mode word set through MS_util_SetModeWord
};
inline CurveCommandWords CURVECMD;

inline void EDT_curve_Reset() { CURVECMD = {}; }
