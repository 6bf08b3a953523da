/*
 * Refuses a fill element by setting status 1, writing no record.
 */
#include "hostx/elem.h"

void HX_exp_WriteFill(const HxElement&, int, std::int16_t& status) { status = 1; }
