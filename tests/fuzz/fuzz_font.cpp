// Stroke-font files: any bytes as the font file; glyphs of codes the input
// names and of every code up to past its highest are fetched (through the
// cache, evicting) and drawn as samples. Nothing may crash, loop or read
// outside the file, the block or the decode buffer, and no input depends on
// the one before it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "display/font.h"
#include "platform/gwl.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rooted = [] {
        kvfuzz::UseScratchAsRoot();
        std::filesystem::create_directories(kvfuzz::Scratch().path() / "fonts");
        return true;
    }();
    (void)rooted;
    // Each input starts on a fresh screen: the samples drawn by the inputs
    // before it stay in the headless layer's picture otherwise, and a long
    // run grows it without end.
    kvfuzz::Begin();
    kvfuzz::ResetDisplay();
    DSP_font_CloseGlyphs();
    if (kvfuzz::WriteFile("fonts/kvstroke.fnt", data, size).empty()) return 0;
    const GlyphPoint* p = nullptr;
    std::int32_t n = 0;
    GlyphBox box;
    const std::uint16_t highest = size >= 2 ? static_cast<std::uint16_t>(data[0] | data[1] << 8) : 0;
    const std::uint32_t last = highest > 600 ? 600 : highest + 2u;
    for (int round = 0; round < 2; ++round)
        for (std::uint32_t c = 0; c <= last; ++c) DSP_font_GetGlyph(static_cast<std::uint16_t>(c), p, n, box);
    for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
        DSP_font_GetGlyph(static_cast<std::uint16_t>(data[i] | data[i + 1] << 8), p, n, box);
        DSP_font_DrawSample(data + i, 2, 50);
    }
    DSP_font_CloseGlyphs();
    return 0;
}
