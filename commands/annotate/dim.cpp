#include "commands/annotate/dim.h"

void ANN_dim_BracketText(std::int16_t, const ElementHandle&) {}

void ANN_dim_Rebuild(std::int16_t, const ElementHandle&, const float*, const float*, Status& status) { status = 0; }

void ANN_dim_RegenerateGeometry(std::int16_t, const ElementHandle&, Status& status) { status = 0; }

void ANN_dim_RegenerateText(std::int16_t, const ElementHandle&, std::int16_t, std::int16_t, Status& status) {
    status = 0;
}
