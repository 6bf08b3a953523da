// platform/decomp.cpp — the drawing image decompression entry points, in a layer without
// compression.
#include "platform/decomp.h"

int PF_decomp_Test(const std::uint8_t*, std::int32_t, std::int32_t& parameter, std::int32_t& expanded) {
    parameter = 0;
    expanded = 0;
    return 1;
}

int PF_decomp_Expand(const std::uint8_t*, std::int32_t, std::int32_t, std::vector<std::uint8_t>& out) {
    out.clear();
    return 1;
}

void PF_decomp_EnterByteOrder(const void*) {}
void PF_decomp_LeaveByteOrder(const void*) {}
