// Catalogue selection list benchmarks on n drawings handed to the list as its
// full table: showing it (every row's marks turned into list form), a pattern
// subset, choosing a range of rows through the subset, and removing one row;
// time per listed entry. Two sizes show the cost is linear. No list window is
// open, so only the list's own work is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "files/cat.h"
#include "files/dir.h"
#include "files/head.h"

namespace {

void handOver(std::int32_t n) {
    DWF_cat_ResetList();
    DWF_dir_Reset();
    std::int16_t table = -1;
    DWF_dir_Alloc(table, n);
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint8_t e[kDrawingEntryBytes];
        dwent::clear(e);
        std::memset(e + kEntryIdentifierOffset, ' ', 20);
        const std::string id = (i % 2 ? "PLATE" : "BOLT") + std::to_string(i);
        std::memcpy(e + kEntryIdentifierOffset, id.data(), id.size());
        dwent::setWord(e, kEntryStateOffset, 1);
        DWF_dir_PutEntry(table, i, e);
    }
    DWF_cat_AdoptTable(table, n);
}

void patternEntry(std::uint8_t* e) {
    dwent::clear(e);
    std::memset(e + kEntryIdentifierOffset, '?', 20);
    std::memcpy(e + kEntryIdentifierOffset, "PLATE", 5);
}

void BM_CatalogueShow(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        handOver(n);
        state.ResumeTiming();
        DWF_cat_SelectDrawing(catmode::kAdopted, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CatalogueFilter(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    handOver(n);
    DWF_cat_SelectDrawing(catmode::kAdopted, nullptr, nullptr);
    std::uint8_t e[kDrawingEntryBytes];
    patternEntry(e);
    for (auto _ : state) DWF_cat_SelectDrawing(catmode::kFilter, nullptr, e);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CatalogueMarkRange(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    handOver(n);
    DWF_cat_SelectDrawing(catmode::kAdopted, nullptr, nullptr);
    std::uint8_t e[kDrawingEntryBytes];
    patternEntry(e);
    DWF_cat_SelectDrawing(catmode::kFilter, nullptr, e);
    for (auto _ : state) DWF_cat_MarkRange(0, DWF_cat_ShownCount() - 1);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CatalogueRemove(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    std::memset(e + kEntryIdentifierOffset, ' ', 20);
    std::memcpy(e + kEntryIdentifierOffset, "BOLT0", 5);
    for (auto _ : state) {
        state.PauseTiming();
        handOver(n);
        DWF_cat_SelectDrawing(catmode::kAdopted, nullptr, nullptr);
        state.ResumeTiming();
        DWF_cat_SelectDrawing(catmode::kRemove, nullptr, e);  // the first row: every other moves up
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_CatalogueShow)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogueFilter)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogueMarkRange)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogueRemove)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);

}  // namespace
