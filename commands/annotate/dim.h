// commands/annotate/dim.h — the dimension texts the model store asks for
// (through its services). The dimensioning state the store writes is in
// store/adim.h.
#pragma once

#include <cstdint>

#include "common/types.h"

// Rebuilds the bracketed text of a dimension's note member (mode 1). The
// dimension texts are not built yet: nothing is changed.
void ANN_dim_BracketText(std::int16_t mode, const ElementHandle& note);

// Rebuilds dimension dim from its stored definition, its text at point
// (mode 1). The dimension geometry is not built yet: the dimension stays as
// its members are, status 0.
void ANN_dim_Rebuild(std::int16_t mode, const ElementHandle& dim, const float point[2], const float* old,
                     Status& status);
// Regenerates a dimension's geometry, or its text, from the members in
// DIMMEMBERS. Not built yet: nothing changes, status 0.
void ANN_dim_RegenerateGeometry(std::int16_t mode, const ElementHandle& dim, Status& status);
void ANN_dim_RegenerateText(std::int16_t mode, const ElementHandle& dim, std::int16_t a, std::int16_t b,
                            Status& status);
