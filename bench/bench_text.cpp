// Text benchmarks: notes laid out on a counting callback, and notes drawn
// headless with the shipped font, once with every glyph cached and once
// cycling through 150 codes so that every character misses the cache of
// 100 glyphs. The figures "per_char" are in seconds per character.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/seg.h"
#include "display/text.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

std::int64_t g_chars = 0;
void countRun(int, double, double, double, double, double, double, double, double, double, double, double,
              const std::uint8_t*, int, int count, int, int) {
    g_chars += count;
}

// A note's payload: height 10, width 8, spacing 2, line spacing 4 at (x, y).
std::vector<std::uint32_t> payload(const std::string& text, float x, float y) {
    std::vector<std::uint32_t> p(9 + (text.size() + 3) / 4, 0x20202020u);
    p[0] = std::bit_cast<std::uint32_t>(10.0f);
    p[1] = 0;
    p[2] = std::bit_cast<std::uint32_t>(x);
    p[3] = std::bit_cast<std::uint32_t>(y);
    p[4] = std::bit_cast<std::uint32_t>(8.0f);
    p[5] = 0;
    p[6] = std::bit_cast<std::uint32_t>(2.0f);
    p[7] = std::bit_cast<std::uint32_t>(4.0f);
    p[8] = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t& d = p[9 + i / 4];
        d = (d & ~(0xFFu << (8 * (i % 4)))) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[i]))
                                                   << (8 * (i % 4));
    }
    return p;
}

// A text of n characters with markup: a stacked tolerance, an underline
// and a line break among plain characters.
std::string markedText(int n, int seed) {
    std::string t = "R" + std::to_string(seed % 1000) + "\x01+0.1$-0.2\x16 \x04" "ABC\x05$";
    while (static_cast<int>(t.size()) < n) t += static_cast<char>('A' + (t.size() + static_cast<std::size_t>(seed)) % 26);
    t.resize(static_cast<std::size_t>(n));
    return t;
}

void perChar(benchmark::State& state, double chars) {
    state.counters["per_char"] =
        benchmark::Counter(chars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(chars) * state.iterations());
}

// range(0) notes of range(1) characters laid out, pass 1.
void BM_NoteLayout(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0)), length = static_cast<int>(state.range(1));
    std::vector<std::vector<std::uint32_t>> p;
    for (int i = 0; i < notes; ++i) p.push_back(payload(markedText(length, i), 0, 0));
    const std::int32_t mode = 5;
    DSP_text_Reset();
    g_chars = 0;
    for (int i = 0; i < notes; ++i) {
        const auto len = static_cast<std::int16_t>(p[static_cast<std::size_t>(i)].size());
        DSP_text_Layout(countRun, 1, p[static_cast<std::size_t>(i)].data(), &len, &mode, nullptr);
    }
    const double chars = static_cast<double>(g_chars);
    for (auto _ : state) {
        for (const auto& q : p) {
            const auto len = static_cast<std::int16_t>(q.size());
            DSP_text_Layout(countRun, 1, q.data(), &len, &mode, nullptr);
        }
        benchmark::DoNotOptimize(g_chars);
    }
    perChar(state, chars);
    state.counters["chars_per_note"] = chars / notes;
}
BENCHMARK(BM_NoteLayout)->Args({1000, 40})->Args({10000, 40})->Args({10000, 20})->Args({10000, 80});

// A work model of notes, committed; the installation root the source's data.
int noteModel(int notes, int length, bool cycle) {
    ::setenv("TVENV", KV_SOURCE_DIR "/data", 1);
    C_regist_Reset();
    kvdtrdv_install_reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    DEFAULTS.text_box_limit = 0;
    GW_layer_Reset();
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_dlist_Init();
    DSP_cmap_Reset();
    DSP_colour_Reset(0);
    DSP_font_CloseGlyphs();
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, 4 * kDefaultDataDwords, 0, row) != 0)
        return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    int code = 0;
    for (int i = 0; i < notes; ++i) {
        std::string t;
        // Cycling: 150 codes of the font in turn (33..126 and 128..183), so
        // that with 100 slots the least recently used is always the one asked.
        for (int k = 0; k < length; ++k, ++code) {
            const int c = cycle ? code % 150 : code % 26;
            t += static_cast<char>(cycle ? (c < 94 ? 33 + c : 128 + c - 94) : 'A' + c);
        }
        const auto p = payload(t, static_cast<float>(i % 20) * 40 - 400, static_cast<float>(i / 20) * 12 - 300);
        std::int16_t spec[8] = {etype::note, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
        if (st != 0) return i;
    }
    MS_cont_CommitOrRollback(1);
    return notes;
}

// range(0) notes of range(1) characters drawn; range(2) 1 cycles the codes.
void BM_NoteDisplay(benchmark::State& state) {
    const int length = static_cast<int>(state.range(1));
    const bool cycle = state.range(2) != 0;
    const int notes = noteModel(static_cast<int>(state.range(0)), length, cycle);
    GW_win_Select(GW_ROOT_WINDOW);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 0, {}, drawn);  // the glyphs loaded once
    const std::int32_t readsBefore = GLYPHCACHE.fileReads;
    for (auto _ : state) {
        DSP_draw_Element(0, 0, {}, drawn);
        benchmark::DoNotOptimize(drawn);
    }
    perChar(state, static_cast<double>(notes) * length);
    state.counters["misses_per_char"] = benchmark::Counter(
        static_cast<double>(GLYPHCACHE.fileReads - readsBefore) / (static_cast<double>(notes) * length),
        benchmark::Counter::kAvgIterations);
    MS_model_ResetTable();
    GW_layer_Reset();
    DSP_font_CloseGlyphs();
}
BENCHMARK(BM_NoteDisplay)
    ->Args({100, 40, 0})
    ->Args({1000, 40, 0})
    ->Args({1000, 20, 0})
    ->Args({100, 40, 1})
    ->Args({1000, 40, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The glyph cache alone: range(0) 0 asks 26 codes in turn (every one a hit
// once loaded), 1 cycles through 150 (every one a miss: one glyph read from
// the open file, the least recently used evicted).
void BM_GlyphCache(benchmark::State& state) {
    ::setenv("TVENV", KV_SOURCE_DIR "/data", 1);
    C_regist_Reset();
    kvdtrdv_install_reset();
    DSP_font_CloseGlyphs();
    const bool cycle = state.range(0) != 0;
    const GlyphPoint* p = nullptr;
    std::int32_t n = 0;
    GlyphBox box;
    int k = 0;
    for (int i = 0; i < 200; ++i) DSP_font_GetGlyph(static_cast<std::uint16_t>('A' + i % 26), p, n, box);
    const std::int32_t before = GLYPHCACHE.fileReads;
    for (auto _ : state) {
        const int c = cycle ? k % 150 : k % 26;
        ++k;
        DSP_font_GetGlyph(static_cast<std::uint16_t>(cycle ? (c < 94 ? 33 + c : 128 + c - 94) : 'A' + c), p, n, box);
        benchmark::DoNotOptimize(n);
    }
    state.counters["misses"] = benchmark::Counter(static_cast<double>(GLYPHCACHE.fileReads - before),
                                                  benchmark::Counter::kAvgIterations);
    DSP_font_CloseGlyphs();
}
BENCHMARK(BM_GlyphCache)->Arg(0)->Arg(1);

}  // namespace
