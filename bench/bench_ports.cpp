// Platform services benchmarks: the directory search over 10,000 files (per
// entry), and buffered port output to a file in pieces of 1 byte and 4 KiB
// (per byte). Both are linear: the search reads each entry once, the writer
// copies each byte once and writes one block per 32,767 bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "session/find.h"
#include "session/port.h"
#include "tests/support/temp_dir.h"

namespace {

// A directory of n files, made once per size.
const TempDir& FilesDirectory(int n) {
    static std::vector<std::pair<int, std::unique_ptr<TempDir>>> made;
    for (const auto& [count, dir] : made)
        if (count == n) return *dir;
    auto dir = std::make_unique<TempDir>("kvbench");
    for (int i = 0; i < n; ++i) std::ofstream(dir->file("plot" + std::to_string(i) + ".plt")).put('x');
    made.emplace_back(n, std::move(dir));
    return *made.back().second;
}

void BM_FindAllEntries(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string pattern = FilesDirectory(n).str() + "/*.plt";
    std::int64_t found = 0;
    for (auto _ : state) {
        FindEntry e{};
        std::int64_t k = 0;
        if (SES_find_First(pattern.c_str(), 0, &e) == 0) {
            ++k;
            while (SES_find_Next(&e) == 0) ++k;
        }
        found += k;
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(found);
    if (found != static_cast<std::int64_t>(state.iterations()) * n) state.SkipWithError("not every file was found");
}
BENCHMARK(BM_FindAllEntries)->Arg(1000)->Arg(10000);

// 4 MiB through a file port in pieces of range(0) bytes; the file is emptied
// between runs, outside the timing.
void BM_PortWrite(benchmark::State& state) {
    static const TempDir dir("kvbench");
    ::setenv("KVDRIVE_Q", dir.str().c_str(), 1);
    PF_drive_Reset();
    const std::string file = dir.file("PORT.OUT");
    std::ofstream(file).close();
    const std::size_t piece = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kTotal = 4u << 20;
    const std::vector<char> data(piece, 'p');
    for (auto _ : state) {
        const int h = SES_port_Open("Q:port.out");
        if (h < 0) {
            state.SkipWithError("the port cannot be opened");
            break;
        }
        for (std::size_t done = 0; done < kTotal; done += piece) SES_port_Write(h, data.data(), piece);
        SES_port_Close(h);
        state.PauseTiming();
        std::filesystem::resize_file(file, 0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kTotal));
}
BENCHMARK(BM_PortWrite)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
