// Raster image drawing over damaged payloads: byte 0 chooses the output
// mode, the rest is the raster payload (the 76-byte header, a palette, the
// rows). The rows are decoded inside the payload; also each row decoder
// alone over the input.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "dispsvc/raster.h"
#include "tests/fuzz/dispsvc_fuzz.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 1 || size > 200000) return 0;
    // Pictures of the input stay small: 16 MB of pixels at most.
    static const bool limited = (::setenv("KVDRAFT_RASTER_MAX_MB", "16", 1), C_regist_Reset(), true);
    (void)limited;
    const std::vector<std::int32_t> w = kvfuzz::Words(data + 1, size - 1);
    const int modes[3] = {omode::screen, omode::pick, omode::plot};
    kvfuzz::Renderer(modes[data[0] % 3]);
    SSR_ssr_DrawRaster(w.data(), static_cast<int>(w.size()), data[0] % 130);
    std::vector<std::uint8_t> out(512);
    for (const int enc : {0, 32, 101}) {
        std::int64_t n = static_cast<std::int64_t>(out.size());
        SSR_lsr_DecodeRasterRow(1, enc, data, static_cast<std::int64_t>(size), out.data(), &n);
        std::int64_t pos = 0, len = 0;
        SSR_lsr_ReadPackedField(2, enc, data, static_cast<std::int64_t>(size), 0, &pos, data[0] % 3, data[0],
                                out.data(), static_cast<std::int64_t>(out.size()), &len);
    }
    return 0;
}
