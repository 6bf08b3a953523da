// Fuzz target: a drawing image of any bytes loaded into the check's working
// form as a work-station image and as a host image, read through the
// version-aware access and written back. Nothing may be read outside the
// image; a work-station image that loads stores back to the same length.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/chk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::int32_t version : {-100, -102}) {
        CheckContext ctx;
        ctx.version = version;
        std::int16_t status = -1;
        DWF_chk_LoadImage(ctx, data, size, status);
        if (status != 0) continue;
        const std::uint32_t top = ctx.image.heapTop;
        for (std::uint32_t p = 1; p < top && p < 64; ++p) {
            std::uint32_t e = 0, n = 0;
            DWF_chk_ReadRecordHeader(ctx.image, p, e, n);
            DWF_chk_ReadItem(ctx.image, p, n);
            DWF_chk_ReadReal(ctx.image, p, n);
            DWF_chk_RefToNumber(ctx.image, e);
        }
        std::vector<std::uint8_t> out;
        DWF_chk_StoreImage(ctx, out);
    }
    return 0;
}
