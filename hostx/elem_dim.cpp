#include "hostx/elem.h"

void HX_exp_WriteDimension(const HxElement&, std::int16_t& status) { status = 1; }
