// commands/construct/join.h — joining the ends of chained lines and arcs.
#pragma once

#include <cstdint>

#include "common/types.h"

// Whether two consecutive elements of a chain without a common end meet:
// out 0 when their carriers have a usable crossing near hint, else 1 when
// in is 5550 and 2 otherwise. Pending: no crossing is looked for yet; out is
// always 1 (the chain is taken as broken there).
void CON_join_MeetTest(const ElementHandle& first, const ElementHandle& second, Status in, const float* hint,
                       Status& out);
