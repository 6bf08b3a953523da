#include "store/adim.h"

DimensionState DIMSTATE;

void ANN_dim_ResetState() { DIMSTATE = DimensionState{}; }
