#include "commands/annotate/dim.h"

DimensionState DIMSTATE;

void ANN_dim_ResetState() { DIMSTATE = DimensionState{}; }

void ANN_dim_BracketText(std::int16_t, const ElementHandle&) {}
