// Fuzz target: a host drawing image (version -102) of any bytes converted to
// the work-station form. Every input gives a status, nothing is read or
// written outside the image, and what converts converts back to the host
// form and from it again.
#include <cstdint>
#include <vector>

#include "files/verconv.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::vector<std::uint8_t> image(data, data + size);
    std::vector<std::uint8_t> local, host, again;
    std::int32_t n = 0;
    ConversionExtra raster;
    const std::int16_t s = DWF_ver_Convert(2, -102, image, -100, local, n, &raster);
    if (s != 0 && s != 1 && s != 2) kvfuzz::Fail("a conversion status outside 0..2");
    if (s != 0 || local.empty()) return 0;
    const std::size_t length = static_cast<std::size_t>(n);
    if (length > local.size()) kvfuzz::Fail("the length passes the image");
    raster.block.assign(local.begin() + static_cast<long>(length), local.end());
    local.resize(length);
    if (DWF_ver_Convert(2, -100, local, -102, host, n, &raster) != 0) kvfuzz::Fail("the work-station form does not convert back");
    if (DWF_ver_Convert(3, -102, host, -100, again, n) != 0) kvfuzz::Fail("a converted drawing does not convert again");
    return 0;
}
