// raster/img.cpp — colour reduction of 24-bit pixels to one byte per pixel and
// a palette.
#include "raster/img.h"

#include <new>

#include "raster/quant.h"

// Sizes the index buffer, then picks one of three reductions. Grey is tested first, so a count of
// 0 wins over any mode; the other two hand the work to the quantiser and turn its result into 0 or
// 1.
std::int32_t RAS_img_Quantize(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                              std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256],
                              std::int32_t count, std::vector<std::uint8_t>& out, std::int32_t mode) {
    if (!pixels || width <= 0 || height <= 0) return 1;
    const auto n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        out.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (mode == kQuantGrey || count == 0) {
        for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = static_cast<std::uint8_t>(i);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = pixels + 3 * i;
            // The weights add up to 32, so the shift by 5 keeps white at 255; pure red gives 2805
            // >> 5 = 87.
            out[i] = static_cast<std::uint8_t>((11 * p[0] + 16 * p[1] + 5 * p[2]) >> 5);
        }
        return 0;
    }
    if (mode == kQuantFast) {
        const std::int32_t limit = count < 256 ? (count > 0 ? count : 256) : 256;
        const std::int32_t r = RAS_quant_ExactColours(pixels, static_cast<std::int64_t>(n), limit, out.data(), red, green, blue);
        // 2 means too many colours for an exact palette; only then does the fixed palette
        // overwrite the result.
        if (r != 2) return r;
        RAS_quant_InitTables();
        return RAS_quant_Fast332(pixels, width, height, out.data(), red, green, blue);
    }
    // A negative count becomes 1 here, but 256 in the fast mode.
    const std::int32_t colours = count < 1 ? 1 : count > 256 ? 256 : count;
    return RAS_quant_MedianCut(pixels, width, height, colours, out.data(), red, green, blue) < 0 ? 1 : 0;
}
