#include "display/win.h"

std::int32_t DisplayTarget = 0;
