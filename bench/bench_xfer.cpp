// Copy benchmarks: a container of n lines (every tenth with a size value)
// copied into another model through the transfer buffer, and item by item;
// and the pixel rows of a 4000 x 4000 one-bit image decoded in the byte-run
// and bit-run encodings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "defaults/record.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/packrow.h"
#include "store/tol.h"
#include "store/xfer.h"

namespace {

constexpr std::uint16_t kSourceNumber = 10;

// The work model and a source model of n lines; returns the source row.
int twoModels(int n, int& workRow) {
    MS_model_ResetTable();
    MS_xfer_Reset();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.mainframe_compat = 0;
    DEFAULTS.max_model_size = 65535;
    std::uint16_t w = 0, s = 0;
    MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, w);
    MS_model_Select(w);
    MS_model_InitFixedElements(0, 1);
    MS_model_AddRow(kSourceNumber, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, s);
    MS_model_Select(s);
    MS_model_InitFixedElements(0, 1);
    MS_model_SetRole(kSourceNumber, 1, 0);
    const float p[5] = {0.0f, 1.0f, 2.5f, 0.0f, 1.0f};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    for (int i = 0; i < n; ++i) {
        std::int16_t spec[8] = {etype::line, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        // A refused line ends the filling early and the source then holds fewer than n lines,
        // while the callers still divide their time by n.
        if (st != 0) break;
        if (i % 10 == 0) MS_elem_SetSizeValue(h, 100, 1.5f + static_cast<float>(i % 7), 0);
    }
    MS_cont_CommitOrRollback(1);
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    workRow = w;
    return s;
}

// The elements of one iteration are multiplied by the iteration count, divided by the time and
// inverted, which gives seconds per element: 1000 elements in 2 ms show as 2e-6.
void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CopyElements(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Both models are built anew, untimed, in each round, so copies from earlier rounds do not
        // pile up in the work model.
        state.PauseTiming();
        int work = 0;
        const int source = twoModels(n, work);
        MS_model_Select(source);
        COPYLIST.count = 1;
        COPYLIST.numbers[0] = 5;
        state.ResumeTiming();
        // The list is copied while the source is selected; the work model must be selected before
        // the tree goes into its element 5, and the flush comes last.
        MS_model_CopyElements(0, 1, {});
        Status err = 0;
        MS_xfer_Begin(2, err);
        MS_model_Select(work);
        MS_xfer_CopyElementTree(2, {static_cast<std::uint16_t>(work), 5}, 1, err);
        MS_xfer_FlushBuffers(2, err);
        benchmark::DoNotOptimize(err);
        state.PauseTiming();
        std::int32_t usage[2] = {};
        MS_model_Select(work);
        MS_heap_GetUsage(usage);
        // Each round overwrites the counter, so the last one is reported. It counts what arrived,
        // which shows a copy that ended short of n.
        state.counters["copied"] = usage[0] - 9;  // past the fixed elements
        state.ResumeTiming();
    }
    perElement(state, n);
}
BENCHMARK(BM_CopyElements)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_CopyItem(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double same[5] = {0, 0, 1, 0, 1};
    for (auto _ : state) {
        state.PauseTiming();
        int work = 0;
        const int source = twoModels(n, work);
        state.ResumeTiming();
        // The fixed elements take numbers 0 to 8, so line i is element 9 + i; for n = 30000 the
        // last is 30008, which still fits 16 bits.
        for (int i = 0; i < n; ++i) {
            ElementHandle copy;
            Status err = 0;
            MS_item_CopyItem(same, same, {static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(9 + i)}, copy,
                             err);
            benchmark::DoNotOptimize(copy);
        }
    }
    perElement(state, n);
}
BENCHMARK(BM_CopyItem)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

constexpr int kImageSide = 4000;
constexpr int kRowBytes = kImageSide / 8;

// A row of alternating stripes: byte runs of repeats and literals, and
// bit runs of 3 to 40 pixels.
std::vector<std::uint8_t> byteRunRow() {
    std::vector<std::uint8_t> r;
    int out = 0;
    for (int k = 0; out < kRowBytes; ++k) {
        if (k % 2 == 0) {
            const int m = std::min(20, kRowBytes - out);
            // A repeat of m bytes is headed by 257 - m, so 20 gives 237, then the byte once. A
            // literal run is headed by m - 1, so 12 gives 11, then its 12 bytes. Fifteen pairs of
            // runs make 480 bytes and a last repeat of 20 fills the row of 500.
            r.push_back(static_cast<std::uint8_t>(257 - m));
            r.push_back(0xF0);
            out += m;
        } else {
            const int m = std::min(12, kRowBytes - out);
            r.push_back(static_cast<std::uint8_t>(m - 1));
            for (int i = 0; i < m; ++i) r.push_back(static_cast<std::uint8_t>(i * 37));
            out += m;
        }
    }
    return r;
}

std::vector<std::uint8_t> bitRunRow() {
    std::vector<std::uint8_t> r;
    int pixels = 0;
    for (int k = 0; pixels < kImageSide; ++k) {
        // The remainder is taken after the product, so the lengths run 3, 10, 17, 24, 31, 38, 7
        // and stay within 3 to 40, which fits one byte. The limit makes them add up to exactly
        // 4000 pixels.
        const int m = std::min(3 + k * 7 % 38, kImageSide - pixels);
        r.push_back(static_cast<std::uint8_t>(m));
        pixels += m;
    }
    return r;
}

void BM_DecodeImage(benchmark::State& state) {
    const auto encoding = static_cast<std::int16_t>(state.range(0));
    const std::vector<std::uint8_t> row = encoding == kRowByteRuns ? byteRunRow() : bitRunRow();
    std::vector<std::uint8_t> dst(kRowBytes);
    for (auto _ : state) {
        for (int y = 0; y < kImageSide; ++y) {
            // The row is cleared within the timed part, so the figures include that fill. The
            // length is also set again for each row, so nothing left from the row before carries
            // over.
            std::fill(dst.begin(), dst.end(), 0);
            std::int32_t len = kRowBytes;
            Status st = 0;
            MS_pack_WriteBitRow(1, encoding, row.data(), static_cast<std::int32_t>(row.size()), dst.data(), len, st);
            benchmark::DoNotOptimize(dst.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kImageSide * kRowBytes);
    // The bytes of one image are scaled by 1e-9 so that the inverted rate reads in nanoseconds:
    // 2,000,000 bytes become 0.002, and an image decoded in 2 ms shows as 1.
    state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(kImageSide) * kRowBytes * 1e-9,
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeImage)->Arg(kRowByteRuns)->Arg(kRowBitRuns)->Unit(benchmark::kMillisecond);

}  // namespace
