// Area fills and their patterns: the input is a hatch pattern element (its
// dword count in byte 1, then its dwords) stored and registered under a key
// (byte 0), and an area-fill record (the rest) naming that key. The fill is
// drawn on the headless layer, hatched on the plot device, and its loops
// shaded with the built-in hatches. Nothing may crash, hang or read outside
// the element or the record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "display/draw.h"
#include "display/fill.h"
#include "display/hatch.h"
#include "display/prim.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/size.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

namespace {
std::int64_t counted = 0;
void count(double, double, double, double) { ++counted; }

std::vector<std::uint32_t> dwords(const std::uint8_t* p, std::size_t n) {
    std::vector<std::uint32_t> d(n, 0);
    if (n) std::memcpy(d.data(), p, 4 * n);
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 2) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    DSP_hatch_Reset();
    GW_layer_Reset();
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(1024, 768);
    DISPLAYSWITCHES.fills = 1;
    const std::int16_t key = static_cast<std::int16_t>(data[0] % 24);
    const std::size_t rest = size - 2;
    const std::size_t patternDwords = std::min<std::size_t>(data[1], rest / 4);
    std::vector<std::uint32_t> pattern = dwords(data + 2, patternDwords);
    const std::size_t fillDwords = std::min<std::size_t>((rest - 4 * patternDwords) / 4, 600);
    std::vector<std::uint32_t> fill = dwords(data + 2 + 4 * patternDwords, fillDwords);
    if (fill.empty()) fill.push_back(0);
    fill[0] = (fill[0] & 0xFFFF0000u) | static_cast<std::uint16_t>(key);
    if (!pattern.empty()) {
        ElementHandle p;
        if (MS_elem_StoreTableElement(kPatternElement, pattern.data(), static_cast<int>(pattern.size()), p) == 0) {
            Status err = 0;
            MS_hatch_RegisterPattern(key, p, err);
        }
    }
    std::int16_t spec[8] = {etype::areaFill, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(fill.size()), fill.data(), serial, h, st);
    if (st != 0) return 0;
    // The segments are counted, not kept: a hatch of a million segments
    // would only measure the headless layer's log.
    HATCHSTATE.sink = count;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    DisplayTarget = 1;
    DSP_draw_Element(5, 0, h, drawn);
    DisplayTarget = 0;
    // The loops shaded, as group faces are.
    DSP_fill_ReadLoops(fill);
    std::vector<DspPoint> device = POINTBUFFER.points;
    const std::vector<std::int32_t> loops = POINTBUFFER.contours;
    for (auto& q : device) q.x += 512, q.y = 384 - q.y;
    DeviceFrame f = DSP_win_DeviceFrame();
    DSP_hatch_SetFrame(f);
    PrimitiveRecord r;
    for (int kind : {2, 3})
        DSP_hatch_Shade(r, kind, static_cast<std::int32_t>(device.size()), device.data(),
                        static_cast<std::int32_t>(loops.size()), loops.data());
    DSP_fill_Spans(r, static_cast<std::int32_t>(device.size()), device.data(), static_cast<std::int32_t>(loops.size()),
                   loops.data());
    DSP_pbuf_Free();
    HATCHSTATE.sink = nullptr;
    return 0;
}
