#include "files/verconv.h"

#include <cstring>

std::uint8_t HOSTHEADER[kHostHeaderBytes] = {};
std::uint8_t HOSTSETTINGS[kHostSettingsBytes] = {};

void DWF_ver_ResetBlocks() {
    std::memset(HOSTHEADER, 0, sizeof HOSTHEADER);
    std::memset(HOSTSETTINGS, 0, sizeof HOSTSETTINGS);
}

std::int16_t DWF_ver_Convert(int, int, const std::vector<std::uint8_t>&, int, std::vector<std::uint8_t>& out,
                             std::int32_t& length) {
    out.clear();
    length = 0;
    return kDwfNotBuilt;
}

std::int16_t DWF_wr_WriteRaw(const char*, const std::vector<std::uint8_t>&) { return kDwfNotBuilt; }
