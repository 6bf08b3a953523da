// bench/bench_drivers.cpp — plot drivers: 65,535 lines in a 1000 x 1000 unit
// square plotted to the shipped TIFF and metafile devices, one whole plot
// per iteration (begin, every line through the polyline method, end with the
// file written and closed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/model.h"
#include "defaults/install.h"
#include "plot/drivers/cgm.h"
#include "plot/drivers/pend.h"
#include "plot/drivers/ras.h"

namespace {

constexpr int kLines = 65535;

// Lines from a 32-bit linear congruential generator (multiplier 1664525,
// increment 1013904223, seed 12345): x0, y0, x1, y1 in this order, each the
// top 16 bits modulo 1001, in units of a 1000 x 1000 square that is scaled to
// 8 x 8 inches.
std::vector<float> makeLines() {
    std::uint32_t s = 12345;
    const auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 16) % 1001);
    };
    std::vector<float> v(4 * kLines);
    for (auto& x : v) x = next() * 8.0f / 1000.0f + 0.1f;
    return v;
}

void plotShipped(benchmark::State& state, const char* file) {
    const std::string data = std::string(KV_SOURCE_DIR) + "/data";
    ::setenv("TVENV", data.c_str(), 1);
    kvdtrdv_install_reset();
    const auto lines = makeLines();
    const std::string dir = kvbench::TempDirectory("drivers");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string out = dir + "/plot.out";
    for (auto _ : state) {
        DevicePtr d = PLT_dev_Create((data + "/plot/" + file).c_str());
        if (!d) {
            state.SkipWithError("device not read");
            break;
        }
        d->outputFileName = out;
        d->methods.begin(d.get());
        d->currentPen = 2;
        for (int i = 0; i < kLines; ++i) d->methods.polyline(d.get(), 2, &lines[4 * i]);
        d->methods.end(d.get());
    }
    state.counters["lines"] = kLines;
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(kLines) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlotLinesTiff(benchmark::State& s) { plotShipped(s, "tiff.dev"); }
void BM_PlotLinesCgm(benchmark::State& s) { plotShipped(s, "cgm.dev"); }
BENCHMARK(BM_PlotLinesTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotLinesCgm)->Unit(benchmark::kMillisecond);

}  // namespace
