/*
 * Clearing changes no state, so it may be called at any point.
 */
#include "commands/edit/temp.h"

void EDT_temp_ClearScratchElements() {}
