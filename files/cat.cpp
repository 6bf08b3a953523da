#include "files/cat.h"

std::int16_t DWF_cat_ManageCommand(int, std::uint8_t*, std::int16_t& loaded) {
    loaded = 0;
    return 0;
}

std::int16_t DWF_cat_ListCommand(int, std::uint8_t*) { return 0; }
