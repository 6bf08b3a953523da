// commands/annotate/dim.h — the dimension texts the model store asks for
// (through its services). The dimensioning state the store writes is in
// store/adim.h.
#pragma once

#include <cstdint>

#include "common/types.h"

// Rebuilds the bracketed text of a dimension's note member (mode 1). The
// dimension texts are not built yet: nothing is changed.
void ANN_dim_BracketText(std::int16_t mode, const ElementHandle& note);
