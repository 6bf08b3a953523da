/*
 * Refuses each curve with status 1 and writes no record.
 */
#include "hostx/elem.h"

void HX_exp_WriteCurve(const HxElement&, std::int16_t& status) { status = 1; }
