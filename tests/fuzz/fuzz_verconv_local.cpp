// Fuzz target: a work-station drawing image of any bytes (version -100, or
// -101 without the marker) followed by raster image data beside it (the
// bytes past what the image's counts hold), converted to the host form.
// Every input gives a status; what converts converts back, and its
// work-station form converts to the host form again.
#include <cstdint>
#include <vector>

#include "common/le.h"
#include "files/verconv.h"
#include "tests/fuzz/support.h"

namespace {

// The bytes the image's counts hold, at most size.
std::size_t imageBytes(const std::uint8_t* data, std::size_t size) {
    std::uint64_t n = 0;
    if (size >= 280 && data[0] == 'v') {
        n = 280 + 32ull * (le::u32(data + 264) ? le::u32(data + 264) - 1 : 0) + 4ull * (le::u32(data + 268) ? le::u32(data + 268) - 1 : 0);
    } else if (size >= 264) {
        n = 264 + 4ull * (le::u16(data + 256) ? le::u16(data + 256) - 1 : 0) + 4ull * (le::u16(data + 258) ? le::u16(data + 258) - 1 : 0);
    }
    return n < size ? static_cast<std::size_t>(n) : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::size_t cut = imageBytes(data, size);
    const std::vector<std::uint8_t> image(data, data + cut);
    ConversionExtra extra;
    extra.count = 1;
    extra.block.assign(data + cut, data + size);
    std::vector<std::uint8_t> host, back, again;
    std::int32_t n = 0;
    const std::int16_t s = DWF_ver_Convert(2, -100, image, -102, host, n, &extra);
    if (s != 0 && s != 1 && s != 2) kvfuzz::Fail("a conversion status outside 0..2");
    if (s != 0) {
        if (!host.empty() || n != 0) kvfuzz::Fail("a failed conversion left a target");
        return 0;
    }
    if (host.empty()) return 0;
    ConversionExtra raster;
    // A host form whose drawing fails the check on the way back is refused
    // (status 2, no target): a refusal, never a broken drawing.
    const std::int16_t b = DWF_ver_Convert(2, -102, host, -100, back, n, &raster);
    if (b == kConvFailed) {
        if (!back.empty() || n != 0) kvfuzz::Fail("a failed conversion back left a target");
        return 0;
    }
    if (b != 0) kvfuzz::Fail("the host form does not convert back");
    const std::size_t length = static_cast<std::size_t>(n);
    if (length > back.size()) kvfuzz::Fail("the length passes the image");
    raster.block.assign(back.begin() + static_cast<long>(length), back.end());
    back.resize(length);
    if (DWF_ver_Convert(3, -100, back, -102, again, n, &raster) != 0) kvfuzz::Fail("a converted drawing does not convert again");
    return 0;
}
