// commands/annotate/dim.h — dimensioning state the model store sets.
#pragma once

#include <cstdint>

#include "common/types.h"

struct DimensionState {
    std::int16_t standard = 2;   // current dimension standard, 1..6
    std::int16_t unitClass = 7;  // unit class of the drawing unit, 1..8
};

extern DimensionState DIMSTATE;

void ANN_dim_ResetState();

// Rebuilds the bracketed text of a dimension's note member (mode 1). The
// dimension texts are not built yet: nothing is changed.
void ANN_dim_BracketText(std::int16_t mode, const ElementHandle& note);
