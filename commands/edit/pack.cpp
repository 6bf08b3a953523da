/*
 * The check answers 0 for every model; the compaction changes nothing.
 */
#include "commands/edit/pack.h"

std::int16_t EDT_pack_CheckModel() { return 0; }

void EDT_pack_CompactModel() {}
