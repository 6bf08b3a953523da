// bench/bench_drivers.cpp — plot drivers: N lines (1,024 to 65,535) in a
// 1000 x 1000 unit square plotted to the shipped TIFF and metafile devices,
// one whole plot per iteration (begin, every line through the polyline
// method, end with the file written and closed); the time per line and the
// bytes of output written per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/model.h"
#include "defaults/install.h"
#include "plot/drivers/cgm.h"
#include "plot/drivers/pend.h"
#include "plot/drivers/ras.h"

namespace {

constexpr int kMostLines = 65535;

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
    std::vector<float> v(4 * kMostLines);
    for (auto& x : v) x = next() * 8.0f / 1000.0f + 0.1f;
    return v;
}

void plotShipped(benchmark::State& state, const char* file) {
    const std::string data = std::string(KV_SOURCE_DIR) + "/data";
    ::setenv("TVENV", data.c_str(), 1);
    kvdtrdv_install_reset();
    const int count = static_cast<int>(state.range(0));
    const auto lines = makeLines();
    const std::string dir = kvbench::TempDirectory("drivers");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string out = dir + "/plot.out";
    double written = 0;
    for (auto _ : state) {
        DevicePtr d = PLT_dev_Create((data + "/plot/" + file).c_str());
        if (!d) {
            state.SkipWithError("device not read");
            break;
        }
        d->outputFileName = out;
        d->methods.begin(d.get());
        d->currentPen = 2;
        for (int i = 0; i < count; ++i) d->methods.polyline(d.get(), 2, &lines[4 * i]);
        d->methods.end(d.get());
        struct stat st {};
        if (::stat(out.c_str(), &st) == 0) written += static_cast<double>(st.st_size);
    }
    ::unlink(out.c_str());
    state.counters["lines"] = count;
    // Seconds per line (printed with its prefix: "2.2us" is 2,200 ns).
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_second"] = benchmark::Counter(written, benchmark::Counter::kIsRate);
}

void BM_PlotLinesTiff(benchmark::State& s) { plotShipped(s, "tiff.dev"); }
void BM_PlotLinesCgm(benchmark::State& s) { plotShipped(s, "cgm.dev"); }
BENCHMARK(BM_PlotLinesTiff)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(kMostLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotLinesCgm)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(kMostLines)->Unit(benchmark::kMillisecond);

}  // namespace
