// commands/annotate/dim.h — dimensioning state the model store sets.
#pragma once

#include <cstdint>

struct DimensionState {
    std::int16_t standard = 2;   // current dimension standard, 1..6
    std::int16_t unitClass = 7;  // unit class of the drawing unit, 1..8
};

extern DimensionState DIMSTATE;

void ANN_dim_ResetState();
