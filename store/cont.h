// store/cont.h — containers, their chains and the container table.
#pragma once

#include <cstdint>

#include "common/types.h"

// Set while a detail drawing is being loaded into its container.
extern std::int16_t MS_cont_LoadingDetail;

// Reads the container table of the current model into memory; modes 2 and 3
// also load the detail files its rows name. Status 0, 100 no room, 90 a load failed.
void MS_model_LoadContainerTable(int mode, Status& status);
