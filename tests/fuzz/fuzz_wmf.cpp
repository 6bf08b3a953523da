// Metafile pictures: any bytes walked record by record, then pasted into a
// scratch model with fills on and off (every record checked first, a
// damaged one pasting nothing). Nothing may crash, loop or read outside the
// data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "defaults/record.h"
#include "raster/clip.h"
#include "raster/wmf.h"
#include "store/file.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

namespace {
int count(void* ctx, const MetaRecord& r) {
    // Every parameter word the record claims is read.
    auto* sum = static_cast<std::uint32_t*>(ctx);
    for (std::uint32_t i = 0; i < r.paramWords && i < 4096; ++i) *sum += r.u(i);
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ::setenv("KVDRAFT_RASTER_MAX_MB", "4", 1);
        return true;
    }();
    (void)once;
    kvfuzz::Begin();
    std::uint32_t sum = 0;
    RAS_wmf_Walk(data, size, count, &sum);
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (int fill : {0, 1}) {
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
        CLIPPASTE.fillShapes = fill;
        RAS_clip_PasteMetafile(bytes);
    }
    MS_model_ResetTable();
    return 0;
}
