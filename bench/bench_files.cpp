// Drawing-file benchmarks: storing a model of n elements (written to a
// temporary file, flushed and renamed over the drawing) and opening it again,
// beside a plain memory copy of the same bytes in the same run; throughput in
// bytes of the drawing file per second. Two sizes show the cost is linear.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/model.h"
#include "files/pack.h"
#include "defaults/record.h"
#include "files/cat.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "files/chk_repair.h"
#include "files/verswap.h"
#include "platform/path.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

// Drive D on a fresh directory, and a work model holding n lines under the
// entry D:BNCH,PARTS "BENCH".
struct Drawing {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    std::string file;
    std::int64_t bytes = 0;
};

void setUpDrive() {
    static bool done = false;
    if (done) return;
    const std::string dir = kvbench::TempDirectory("files");
    if (!dir.empty()) ::setenv("KVDRIVE_D", dir.c_str(), 1);
    PF_drive_Reset();
    done = true;
}

Drawing makeDrawing(int lines) {
    setUpDrive();
    kvdtrdv_record_Reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_dir_Reset();
    std::uint16_t row = 0;
    MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    Drawing d;
    dwent::clear(d.entry);
    d.entry[kEntryDriveOffset] = 'D';
    dwent::setText(d.entry, kEntryDirectoryOffset, 4, "bnch");
    dwent::setText(d.entry, kEntryDirFileOffset, 6, "parts");
    std::memcpy(d.entry + kEntryIdentifierOffset, "BENCH               ", 20);
    dwent::setWord(d.entry, kEntryStateOffset, 1);
    DWF_file_NewDrawing(d.entry, kWorkModelNumber, 1);
    std::uint32_t data[5];
    const float p[5] = {0.0f, 1.0f, 2.5f, 0.0f, 1.0f};
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    for (int i = 0; i < lines; ++i) {
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) break;
    }
    char owner[8];
    std::memset(owner, ' ', 8);
    DWF_file_OpenStore(1, 0, owner, d.entry);
    DWF_path_FormatDrawingPath(d.entry, d.file);
    std::string native;
    PF_path_ToNative(d.file, native);
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) d.bytes = st.st_size;
    return d;
}

void BM_StoreDrawing(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        char owner[8];
        std::memset(owner, ' ', 8);
        if (DWF_file_OpenStore(1, 0, owner, d.entry) != 0) state.SkipWithError("store failed");
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
    state.counters["file_bytes"] = static_cast<double>(d.bytes);
}

void BM_OpenDrawing(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        char owner[8];
        std::memset(owner, ' ', 8);
        std::uint8_t e[kDrawingEntryBytes];
        std::memcpy(e, d.entry, sizeof e);
        if (DWF_file_OpenDrawing(e, owner, kWorkModelNumber, 1, 3) != 0) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

// A listed drawing copied into a second directory file over the copy made
// before (written beside it and renamed over it, its record rewritten).
void BM_CopyDrawing(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    std::uint8_t target[kDrawingEntryBytes];
    std::memcpy(target, d.entry, sizeof target);
    dwent::setText(target, kEntryDirFileOffset, 6, "copies");
    DWF_dir_CreateDirectoryFile(DWF_path_LocatorOf(target));
    for (auto _ : state)
        if (DWF_cat_CopyDrawing(d.entry, target) != 0) state.SkipWithError("copy failed");
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

void BM_MemoryCopyOfTheSameBytes(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> from(static_cast<std::size_t>(d.bytes), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

// The floor a store is measured against: the drawing's bytes written to a
// new file beside it in one write and flushed (fsync) once, the file
// removed untimed.
void BM_WriteAndFlushOfTheSameBytes(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    std::string native;
    PF_path_ToNative(d.file, native);
    const std::string file = native + ".floor";
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(d.bytes), 1);
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        if (fd >= 0) ::close(fd);
        state.PauseTiming();
        ::unlink(file.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

// What keeping a store atomic costs the file system at least: the same bytes
// written to a new file beside the drawing in one write, flushed, renamed
// over the drawing and the directory flushed once (no other work of a store).
void BM_AtomicReplaceOfTheSameBytes(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    std::string native;
    PF_path_ToNative(d.file, native);
    const std::string temp = native + ".replace", dir = native.substr(0, native.rfind('/'));
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(d.bytes), 1);
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                             ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!written || ::rename(temp.c_str(), native.c_str()) != 0 || dfd < 0 || ::fsync(dfd) != 0)
            state.SkipWithError("replace failed");
        if (dfd >= 0) ::close(dfd);
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

// The model check a store runs, over the model of n lines.
void BM_CheckModel(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    const std::int64_t bytes = 32LL * CURMODEL.header.elementLimit + 4LL * CURMODEL.header.heapTop;
    for (auto _ : state)
        if (EDT_pack_CheckModel() != 0) state.SkipWithError("check failed");
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The image check over a stored drawing of n lines, loaded from its bytes,
// checked and written back in place. The first check sets the 'O' flag of
// the stored display list; from then on the image comes back unchanged.
void BM_CheckImage(benchmark::State& state) {
    Drawing d = makeDrawing(static_cast<int>(state.range(0)));
    std::string native;
    PF_path_ToNative(d.file, native);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(d.bytes));
    if (std::FILE* f = std::fopen(native.c_str(), "rb")) {
        if (std::fread(image.data(), 1, image.size(), f) != image.size()) image.clear();
        std::fclose(f);
    }
    DWF_chk_RunCheck(image);
    const std::vector<std::uint8_t> sound = image;
    if (DWF_chk_RunCheck(image) != 0 || image != sound) state.SkipWithError("the stored drawing did not check sound");
    for (auto _ : state) {
        if (DWF_chk_RunCheck(image) != 0) state.SkipWithError("check failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * d.bytes);
}

// A host image of n lines (12-dword entries, two-dword record headers and
// two doubles each), turned to machine order and back.
struct HostLines {
    std::vector<std::uint8_t> dir, data;
};
HostLines hostLines(int n) {
    HostLines h;
    h.dir.assign(48u * static_cast<std::size_t>(n), 0);
    h.data.assign(24u * static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        std::uint8_t* e = h.dir.data() + 48 * k;
        const std::uint32_t w0 = 2u << 16, rec = 6u * static_cast<std::uint32_t>(k) + 1u;
        std::memcpy(e, &w0, 4);
        std::memcpy(e + 28, &rec, 4);
        std::uint8_t* r = h.data.data() + 24 * k;
        const std::uint32_t head[2] = {6, 12u * static_cast<std::uint32_t>(k) + 1u};
        std::memcpy(r, head, 8);
    }
    HostImage im{h.dir.data(), static_cast<std::uint32_t>(h.dir.size() / 4), h.data.data(), static_cast<std::uint32_t>(h.data.size() / 4)};
    DWF_ver_SwapImage(im, 2, im.dirDwords + 1, im.dataDwords + 1);
    return h;
}

void BM_TurnHostImage(benchmark::State& state) {
    HostLines h = hostLines(static_cast<int>(state.range(0)));
    HostImage im{h.dir.data(), static_cast<std::uint32_t>(h.dir.size() / 4), h.data.data(), static_cast<std::uint32_t>(h.data.size() / 4)};
    for (auto _ : state) {
        DWF_ver_SwapImage(im, 1, im.dirDwords + 1, im.dataDwords + 1);
        DWF_ver_SwapImage(im, 2, im.dirDwords + 1, im.dataDwords + 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(h.dir.size() + h.data.size()));
}

void BM_MemoryCopyOfTheHostImage(benchmark::State& state) {
    const std::size_t bytes = 72u * static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

}  // namespace

// 65,534 lines fill the element numbers below the limit of 65,535.
BENCHMARK(BM_StoreDrawing)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteAndFlushOfTheSameBytes)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtomicReplaceOfTheSameBytes)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDrawing)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDrawing)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCopyOfTheSameBytes)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckImage)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckModel)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnHostImage)->Arg(16384)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCopyOfTheHostImage)->Arg(16384)->Arg(65535)->Unit(benchmark::kMillisecond);
