#include "raster/drop.h"

void RAS_drop_PlaceFile(std::int32_t, const float*, const char*, std::int16_t& status,
                        std::int32_t& out) {
    status = RAS_DROP_FAILED;
    out = 0;
}
