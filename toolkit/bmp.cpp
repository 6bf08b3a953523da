#include "toolkit/bmp.h"

std::int32_t UIT_bmp_Read(const char*, std::int32_t, std::int32_t, std::int32_t& width, std::int32_t& height,
                          std::int32_t images[2]) {
    width = 0;
    height = 0;
    if (images) images[0] = images[1] = 0;
    return -1;
}
