// commands/edit/temp.h — the scratch elements of the detail commands.
#pragma once

// Deletes the recorded scratch elements. None are recorded yet: nothing to do.
void EDT_temp_ClearScratchElements();
