// Grid records: the input is the model's grid element (46 dwords, zeros
// past the input; byte 0 of the payload forced to show it) drawn on the
// headless layer in three views and picked at points the input gives.
// Nothing may crash, hang or read past the record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "display/draw.h"
#include "display/grid.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 8) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.max_model_size = 65535;
    DEFAULTS.grid_size = static_cast<float>(data[0] % 40);
    DEFAULTS.grid_type[0] = static_cast<char>(data[1]);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    // The grid element as the grid command makes it, its payload the input.
    GridHeader header;
    header.words[0] = 1;
    header.words[3] = header.words[4] = 1;
    const float origin[2] = {0, 0};
    float xs[40] = {10}, ys[40] = {10};
    ElementHandle h;
    Status err = 0;
    MS_grid_Write(0, header, origin, xs, ys, h, err);
    if (err != 0 || h.number == 0) return 0;
    std::vector<std::uint32_t> p(kGridPayload, 0);
    std::memcpy(p.data(), data + 8, std::min<std::size_t>(size - 8, 4 * p.size()));
    p[0] |= 1;
    MS_elem_WriteData(h, kGridPayload, 0, p.data());
    float pick[2];
    std::memcpy(pick, data, sizeof pick);
    GW_layer_Reset();
    GW_win_Select(GW_ROOT_WINDOW);
    const float fields[3] = {1024, 20, 1e6f};
    for (float field : fields) {
        GW_view_SetTarget(0, 0, 0);
        GW_view_SetField(field, field * 0.75f);
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
        DSP_grid_PickTest(h, pick[0], pick[1], 2.0);
        DSP_grid_PickTest(h, 13, -27, 0.5);
    }
    return 0;
}
