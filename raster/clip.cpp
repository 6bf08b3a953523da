#include "raster/clip.h"

std::int32_t RAS_clip_PasteDialog(std::int32_t, std::uint32_t, std::int32_t, std::intptr_t) {
    return 1;
}
