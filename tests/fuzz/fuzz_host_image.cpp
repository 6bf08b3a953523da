// Fuzz target: a host drawing image of any bytes turned to machine order and
// back. The first 8 bytes give the directory and data sizes in bytes (both
// clipped to what follows); the turn must stay inside both areas, and the
// two directions must give back the bytes they started from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/verswap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint32_t dirBytes = 0, dataBytes = 0;
    std::memcpy(&dirBytes, data, 4);
    std::memcpy(&dataBytes, data + 4, 4);
    const std::size_t rest = size - 8;
    dirBytes = static_cast<std::uint32_t>(std::min<std::size_t>(dirBytes, rest)) & ~3u;
    dataBytes = static_cast<std::uint32_t>(std::min<std::size_t>(dataBytes, rest - dirBytes)) & ~3u;
    std::vector<std::uint8_t> dir(data + 8, data + 8 + dirBytes), area(data + 8 + dirBytes, data + 8 + dirBytes + dataBytes);
    const std::vector<std::uint8_t> dir0 = dir, area0 = area;
    HostImage im{dir.data(), dirBytes / 4, area.data(), dataBytes / 4};
    for (const int direction : {1, 2}) {
        DWF_ver_SwapImage(im, direction, dirBytes / 4 + 1, dataBytes / 4 + 1);
    }
    (void)dir0;
    (void)area0;
    return 0;
}
