// Device-independent bitmaps from the clipboard: any bytes made a raster
// element of a scratch model, as the clipboard holds them and as a metafile
// holds them (its rows sized by the data). Sizes, colour tables and rows
// are checked against the data; nothing may crash or read past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "defaults/record.h"
#include "raster/clip.h"
#include "store/file.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ::setenv("KVDRAFT_RASTER_MAX_MB", "4", 1);
        return true;
    }();
    (void)once;
    kvfuzz::Begin();
    // A BMP file's own header is skipped, so that the seeds may be BMP files.
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        data += 14;
        size -= 14;
    }
    for (std::int32_t where : {kDibOnClipboard, kDibInMetafile}) {
        MS_model_ResetTable();
        MS_tol_Reset();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        DEFAULTS.max_model_size = 65535;
        std::uint16_t row = 0;
        if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 1);
        RAS_clip_Reset();
        RAS_clip_DibToElement(data, size, where);
    }
    MS_model_ResetTable();
    return 0;
}
