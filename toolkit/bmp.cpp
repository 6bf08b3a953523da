#include "toolkit/bmp.h"

#include "platform/gwl.h"
#include "toolkit/area.h"

std::int32_t UIT_bmp_Read(const char*, std::int32_t, std::int32_t, std::int32_t& width, std::int32_t& height,
                          std::int32_t images[2]) {
    width = 0;
    height = 0;
    if (images) images[0] = images[1] = 0;
    return -1;
}

std::int32_t UIT_bmp_SaveScreenArea() {
    return GW_area_Save(POPUPAREA.left, POPUPAREA.top, POPUPAREA.width, POPUPAREA.height) == GW_OK ? -1 : 0;
}

std::int32_t UIT_bmp_RestoreScreenArea() { return GW_area_Restore() == GW_OK ? -1 : 0; }
