#include "commands/annotate/dim.h"

DimensionState DIMSTATE;

void ANN_dim_ResetState() { DIMSTATE = DimensionState{}; }
