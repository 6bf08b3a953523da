// commands/edit/pack.h — the check and compaction of the work model run
// before a drawing is stored.
#pragma once

#include <cstdint>

// The consistency check: 0 consistent, 20 a count differs, other values the
// stage that stopped. Not built yet: every model checks as consistent (0).
std::int16_t EDT_pack_CheckModel();
// The compaction of the work model. Not built yet: the model is kept as it is.
void EDT_pack_CompactModel();
