// Selection by property, property records and the item list: command 30's
// apply (every element selected) and inversion over a container of 65,000
// lines, in nanoseconds per element; one property attached to a selection
// of 10,000 lines (one shared record), per element; an item list of
// 100,000 lines read into the item-name palette page by page, per line.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/cmd30.h"
#include "commands/annotate/ilist.h"
#include "commands/annotate/item.h"
#include "commands/annotate/prop.h"
#include "store/elem.h"
#include "store/sel.h"
#include "toolkit/pal.h"

namespace {

// Stops at the first line the store refuses, so the result may be shorter than n. Callers take
// their element count from its size, not from the argument.
std::vector<ElementHandle> fillLines(int n) {
    std::vector<ElementHandle> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 500), y = static_cast<float>(i / 500);
        // Normal (0, 1), distance y from the origin, then the ends x and x + 5 along the line.
        const float r[5] = {0, 1, y, x, x + 5};
        std::uint32_t d[5];
        for (int k = 0; k < 5; ++k) d[k] = std::bit_cast<std::uint32_t>(r[k]);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, d, serial, h, st);
        if (st != 0) break;
        out.push_back(h);
    }
    return out;
}

void BM_SelectByPropertyApply(benchmark::State& state) {
    kvbench::FreshWorkModel();
    // Only the number stored is kept; the command is given no handles and finds the elements
    // itself.
    const std::size_t n = fillLines(static_cast<int>(state.range(0))).size();
    for (auto _ : state) {
        // Clearing the selection and resetting the command are left out of the time, and each
        // apply starts from an empty selection. The mode is set after the reset so that the reset
        // cannot undo it.
        state.PauseTiming();
        MS_sel_ClearSelection();
        ANN_f30_ResetState();
        F30STATE.mode = kF30All;
        state.ResumeTiming();
        std::int32_t count = 0;
        ANN_f30_Apply(count);
        benchmark::DoNotOptimize(count);
    }
    MS_sel_ClearSelection();
    // The total over all iterations divided by the time, then inverted, gives seconds per element:
    // 65,000 elements in 10 iterations taking 0.65 s make 1e-6, or one microsecond.
    state.counters["ns_per_element"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectByPropertyApply)->Arg(65000)->Unit(benchmark::kMillisecond);

void BM_SelectByPropertyInvert(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::size_t n = fillLines(static_cast<int>(state.range(0))).size();
    ANN_f30_ResetState();
    F30STATE.mode = kF30Invert;
    // Nothing is cleared between iterations, so each one inverts the selection the previous one
    // left.
    for (auto _ : state) {
        std::int32_t count = 0;
        ANN_f30_Apply(count);
        benchmark::DoNotOptimize(count);
    }
    MS_sel_ClearSelection();
    state.counters["ns_per_element"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectByPropertyInvert)->Arg(65000)->Unit(benchmark::kMillisecond);

void BM_PropertyAttach(benchmark::State& state) {
    // Declared outside the loop because the counter needs it after the last list of lines is gone.
    std::size_t n = 0;
    for (auto _ : state) {
        // Attaching changes the model, so each iteration gets a fresh one with new lines, built
        // while the clock is stopped.
        state.PauseTiming();
        kvbench::FreshWorkModel();
        const std::vector<ElementHandle> lines = fillLines(static_cast<int>(state.range(0)));
        n = lines.size();
        state.ResumeTiming();
        // The 5 is the length of "STEEL" and must change with the text.
        const std::int16_t r = ANN_prop_AttachTo(lines.data(), static_cast<int>(lines.size()), 7, "STEEL", 5);
        benchmark::DoNotOptimize(r);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PropertyAttach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ItemListIntoPalette(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string dir = kvbench::TempDirectory("itemlist");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = dir + "/items.lst";
    {
        // The enclosing block closes the stream, so the whole list is on disk before the first
        // read.
        std::ofstream out(path, std::ios::binary);
        // This heading comes on top of the n lines and is not counted in the time per line.
        out << "ITEM LIST OF LIBRARIES\n";
        for (int i = 0; i < n; ++i) out << "L" << (i % 100000) << " the description of library " << i << "\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the reader back to its starting state, so that each iteration reads the list from
        // the top; the path is set afterwards, as the reset might clear it.
        ANN_item_ResetState();
        ITEMSTATE.listPath = path;
        state.ResumeTiming();
        ItemListBlock block;
        // Counts the blocks read up to the first nonzero return, which ends the loop.
        int pages = 0;
        while (ANN_ilist_ReadBlock(block) == 0) ++pages;
        benchmark::DoNotOptimize(pages);
    }
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ItemListIntoPalette)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
