// Note payloads: any bytes stored as the payload of a note (byte 0 picks
// the subtype, byte 1 the line font, byte 2 literal mode) are laid out in
// every pass, measured, drawn on the headless layer and picked. Nothing may
// crash, loop, take exponential time or read outside the payload.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "defaults/record.h"
#include "display/draw.h"
#include "display/kind.h"
#include "display/note.h"
#include "display/text.h"
#include "display/textx.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

namespace {
// A small font of its own in the scratch directory: every code from 32 to
// 127 and code 541 a stroke of two points, 541 five.
void writeFont() {
    std::vector<std::uint8_t> f(6 + 4 * 541, 0xFF);
    f[0] = 541 & 0xFF;
    f[1] = 541 >> 8;
    std::vector<std::uint8_t> area;
    auto glyph = [&](int code, std::vector<std::uint8_t> strokes) {
        const std::size_t off = area.size();
        for (int k = 0; k < 4; ++k) f[2 + 4 * static_cast<std::size_t>(code) + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(off >> (8 * k));
        area.push_back(static_cast<std::uint8_t>((strokes.size() + 2) & 0xFF));
        area.push_back(static_cast<std::uint8_t>((strokes.size() + 2) >> 8));
        area.insert(area.end(), strokes.begin(), strokes.end());
    };
    for (int c = 32; c < 128; ++c) glyph(c, {0, 0, 0xA0, static_cast<std::uint8_t>(c), 127});
    glyph(541, {0, 127, 0xA0, 0, 0, 127, 0, 127, 127, 0, 127});
    f.insert(f.end(), area.begin(), area.end());
    kvfuzz::WriteFile("fonts/kvstroke.fnt", f.data(), f.size());
}
void noRun(int, double, double, double, double, double, double, double, double, double, double, double,
           const std::uint8_t*, int, int, int, int) {}
constexpr std::int16_t kSubtypes[] = {0, 3, 10, 11, 12, 13};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rooted = [] {
        kvfuzz::UseScratchAsRoot();
        std::filesystem::create_directories(kvfuzz::Scratch().path() / "fonts");
        writeFont();
        return true;
    }();
    (void)rooted;
    kvfuzz::Begin();
    if (size < 3) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.max_model_size = 65535;
    DEFAULTS.text_box_limit = 5;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    const std::int16_t subtype = kSubtypes[data[0] % (sizeof kSubtypes / sizeof kSubtypes[0])];
    const std::size_t n = (size - 3) / 4 > 300 ? 300 : (size - 3) / 4;
    std::vector<std::uint32_t> p(n + 1, 0x20202020u);
    if (n) std::memcpy(p.data(), data + 3, 4 * n);
    std::int16_t spec[8] = {etype::note, subtype, 1, static_cast<std::int16_t>(data[1] & 1), 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
    DSP_textLiteral = data[2] & 1;
    const auto len = static_cast<std::int16_t>(p.size());
    for (const std::int32_t mode : {5, 4, 11})
        for (const int pass : {0, 1, 5, 8}) DSP_text_Layout(noRun, pass, p.data(), &len, &mode, nullptr);
    if (st == 0) {
        float box[4];
        DSP_text_GetExtents(h, box);
        DSP_text_LongestRun(h);
        TextExtentPoints out;
        std::int16_t error = 0;
        DSP_text_ElementExtents(h, out, nullptr, error);
        GW_layer_Reset();
        GW_win_Select(GW_ROOT_WINDOW);
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
        DSP_pick_Element(h, 1, 1, 1);
    }
    DSP_textLiteral = 0;
    return 0;
}
