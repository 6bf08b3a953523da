// store/adim.h — the dimensioning state: the current dimension standard and
// the unit class of the drawing unit. The store writes it when it reads a
// model's units (MS_model_ReadUnits); the dimensioning commands read it.
#pragma once

#include <cstdint>

struct DimensionState {
    std::int16_t standard = 2;   // current dimension standard, 1..6
    std::int16_t unitClass = 7;  // unit class of the drawing unit, 1..8
    std::int16_t quiet = 0;      // non-zero: rebuilds show no message and draw nothing
};

extern DimensionState DIMSTATE;

void ANN_dim_ResetState();
