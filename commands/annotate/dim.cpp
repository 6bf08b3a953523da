#include "commands/annotate/dim.h"

void ANN_dim_BracketText(std::int16_t, const ElementHandle&) {}
