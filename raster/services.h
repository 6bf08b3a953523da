// raster/services.h — what the raster images ask of the program above them:
// whether the session runs silently. Set once at start-up
// (apps/kvdraft/wire.cpp); the default answers as a session before any run
// mode is chosen.
#pragma once

#include <cstdint>

struct RasterServices {
    // Non-zero when the session runs silently: placing a dropped image opens
    // no dialog and shows no progress.
    std::int16_t (*silent)();
};
RasterServices& RAS_services();
