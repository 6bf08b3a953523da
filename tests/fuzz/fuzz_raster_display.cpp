// Raster image elements: the input is the element's 56-byte payload
// followed by its image block (palette and rows); the block handle in the
// payload is made the element's own block unless byte 0 says otherwise.
// The element is drawn on the headless layer fitted, zoomed in and turned,
// and on the plot device. Nothing may crash, hang, read outside the block or
// allocate without bound (the pixel limit is set low).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "defaults/record.h"
#include "display/draw.h"
#include "display/raster.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = [] {
        ::setenv("KVDRAFT_RASTER_MAX_MB", "16", 1);
        return true;
    }();
    (void)limited;
    kvfuzz::Begin();
    if (size < kRasterPayloadBytes) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    MS_blk_ResetTable();
    MS_file_ResetImageBlocks();
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    std::uint8_t b[kRasterPayloadBytes];
    std::memcpy(b, data, sizeof b);
    const std::size_t blockBytes = std::min<std::size_t>(size - sizeof b, 1 << 20);
    std::int16_t block = -1;
    if (blockBytes > 0) {
        block = MS_blk_Allocate(static_cast<std::int32_t>(blockBytes));
        if (block >= 0) MS_blk_WriteBytesLong(block, 0, data + sizeof b, static_cast<std::int32_t>(blockBytes));
    }
    const bool own = (data[0] & 1) == 0 && block >= 0;
    if (own) le::put16(b + 50, static_cast<std::uint16_t>(block));
    std::vector<std::uint32_t> p(kRasterPayloadBytes / 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = le::u32(b + 4 * i);
    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
    if (st != 0) return 0;
    if (own) {
        MS_file_AttachImageBlock(h, block, static_cast<std::int32_t>(blockBytes));
        MS_elem_WriteData(h, static_cast<int>(p.size()), 0, p.data());
    }
    GW_layer_Reset();
    GW_win_Select(GW_ROOT_WINDOW);
    const float fields[3] = {1024, 16, 1e7f};
    for (float field : fields) {
        GW_view_SetTarget(le::f32(b + 0), le::f32(b + 4), 0);
        GW_view_SetField(field, field * 0.75f);
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
    }
    // Turned 30 degrees.
    le::putf32(b + 8, 0.8660254f);
    le::putf32(b + 12, 0.5f);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = le::u32(b + 4 * i);
    MS_elem_WriteData(h, static_cast<int>(p.size()), 0, p.data());
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    DisplayTarget = 1;
    DSP_draw_Element(5, 0, h, drawn);
    DisplayTarget = 0;
    MS_file_FreeImageBlocks(row, 0);
    MS_blk_ResetTable();
    return 0;
}
