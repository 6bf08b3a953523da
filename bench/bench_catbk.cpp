// Catalogue benchmarks: a pattern query of R = 32,000 rows answered by the
// recording test module (time per row), and the folder rebuild of a drawing
// directory of 1,000 and 10,000 drawing files (time per file). Both should
// grow linearly.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/model.h"
#include "defaults/install.h"
#include "defaults/record.h"
#include "files/bk.h"
#include "files/bkw.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "files/log.h"
#include "files/path.h"
#include "files/rb.h"
#include "files/rec.h"
#include "files/xset.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

namespace fs = std::filesystem;

// The library directory is a sibling of the program directory: a program directory of /x/bin gives
// /x/lib.
std::string libDirectory() { return (fs::path(kvdtrdv_install_program_dir()).parent_path() / "lib").string(); }

void BM_CatalogueQueryByPattern(benchmark::State& state) {
    const std::string dir = kvbench::TempDirectory("catbk");
    const std::string module = libDirectory() + "/catmods/kvcat_rec.so";
    // The link puts the recording module under the name kvcat1.so in a directory of its own, which
    // the environment variable then names. A failure goes into ec instead of being thrown.
    std::error_code ec;
    fs::create_symlink(module, fs::path(dir) / "kvcat1.so", ec);
    ::setenv("KVDRAFT_CATALOGUE_LIBS", dir.c_str(), 1);
    ::setenv(kBackEndRowsKey, "32000", 1);
    C_regist_Reset();
    DWF_bk_ResetLoader();
    DWF_bk_ResetQueries();
    if (DWF_bk_Select(1) != 1) {
        state.SkipWithError("no recording module");
        return;
    }
    // RTLD_NOLOAD returns a handle only if the module is already loaded, so the rows go to the
    // same instance that DWF_bk_Select brought in, and a null handle ends the benchmark here.
    void* lib = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto answer = lib ? reinterpret_cast<void (*)(const char*, int, int)>(::dlsym(lib, "catmod_Answer")) : nullptr;
    if (!answer) {
        state.SkipWithError("no answer entry");
        return;
    }
    // This sizes the answer, the table and the query limit; the text "32000" set in the
    // environment above has to change with it.
    constexpr int kRows = 32000;
    std::string rows;
    for (int i = 0; i < kRows; ++i) {
        std::string r = "PLATE," + std::to_string(i) + ",A";
        // Rows are fixed at 28 characters with no separator: the last is "PLATE,31999,A" and 15
        // blanks, and the whole answer is 896,000 bytes.
        r.resize(28, ' ');
        rows += r;
    }
    answer(rows.data(), static_cast<int>(rows.size()), -1);
    DWF_dir_Reset();
    std::int16_t table = -1;
    DWF_dir_Alloc(table, kRows);
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    e[kEntryDriveOffset] = 'D';
    dwent::setText(e, kEntryDirectoryOffset, 4, "demo");
    dwent::setText(e, kEntryDirFileOffset, 6, "parts");
    ExchangeSettings s;
    s.reserved_word = 2;
    std::int32_t count = 0;
    for (auto _ : state) {
        DWF_bk_QueryByPattern(s, e, "PLATE???????????????", table, kRows, count);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // The rate above assumes kRows rows whatever came back; this counter shows the count from the
    // last query, so a short answer is noticed.
    state.counters["rows"] = count;
    DWF_dir_Free(table);
    DWF_bk_ResetLoader();
    DWF_bk_ResetQueries();
}

// A drawing directory of n drawing files: copies of one stored drawing, each
// with its own identifier and file name, in groups of 100 whose headers name
// the folder the rebuild gives the group, so every rebuild does the same work.
std::string makeDirectory(int n) {
    const std::string drive = kvbench::TempDirectory("catrb");
    ::setenv("KVDRIVE_D", drive.c_str(), 1);
    PF_drive_Reset();
    kvdtrdv_record_Reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_dir_Reset();
    std::uint16_t row = 0;
    MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    e[kEntryDriveOffset] = 'D';
    dwent::setText(e, kEntryDirectoryOffset, 4, "rbld");
    dwent::setText(e, kEntryDirFileOffset, 6, "fldr00");
    std::memcpy(e + kEntryIdentifierOffset, "BENCH               ", 20);
    dwent::setWord(e, kEntryStateOffset, 1);
    DWF_file_NewDrawing(e, kWorkModelNumber, 1);
    char owner[8];
    std::memset(owner, ' ', 8);
    DWF_file_OpenStore(1, 0, owner, e);
    std::string path, native;
    DWF_path_FormatDrawingPath(e, path);
    PF_path_ToNative(path, native);
    // The stored drawing is read into memory before its directory is emptied, since it is the
    // template for every copy and only the n copies may remain.
    std::ifstream in(native, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path dir = fs::path(native).parent_path();
    for (const auto& f : fs::directory_iterator(dir)) fs::remove(f.path());
    for (int i = 0; i < n; ++i) {
        // Drawing 250 falls in group 2, slot 51; slots run from 1 to 100.
        const int g = i / 100, slot = i % 100 + 1;
        char name[7];
        DWF_rec_FormatFileName(g, slot, name);
        std::uint8_t c[kDrawingEntryBytes];
        std::memcpy(c, e, sizeof c);
        char id[21];
        // The letter and a left-justified 19-wide number fill exactly 20 characters, the 21st byte
        // taking the terminator: drawing 250 becomes "D250" and 16 blanks.
        std::snprintf(id, sizeof id, "D%-19d", i);
        std::memcpy(c + kEntryIdentifierOffset, id, 20);
        std::memcpy(c + kEntryFileNameOffset, name, 7);
        std::string b = bytes;
        std::uint8_t piece[kIdentityBytes];
        // Header offsets count from byte 8 of the file. The identity block is copied out, updated
        // from the entry and put back, so bytes the update leaves alone keep the template's
        // values.
        std::memcpy(piece, b.data() + 8 + hdr::kIdentity, sizeof piece);
        DWF_rec_EntryToHeader(c, 1, piece);
        std::memcpy(b.data() + 8 + hdr::kIdentity, piece, sizeof piece);
        char field[9];
        // Group 2 gives "FLDR0200". The eight characters hold a two-digit group only, so n must
        // not exceed 10,000; group 100 would be cut to the name of group 10.
        std::snprintf(field, sizeof field, "FLDR%02d00", g);
        std::memcpy(b.data() + 8 + hdr::kDirFileName, field, 8);
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the rebuild reads it.
        std::ofstream(dir / name, std::ios::binary) << b;
    }
    return (fs::path(drive) / "rbld").string();
}

void BM_RebuildDirectory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Building the files stays outside the timed loop; it also points drive D at the temporary
    // directory, which the locator below relies on.
    makeDirectory(n);
    DirectoryLocator where;
    where.drive[0] = 'D';
    std::memcpy(where.directory, "rbld", 4);
    const std::string log = kvbench::TempDirectory("catrblog") + "/rebuild.log";
    for (auto _ : state) {
        // Opening and closing the log are inside the timed loop, so their cost is part of the time
        // per file.
        DWF_log_Open(log.c_str(), 151);
        if (DWF_rb_ConvertDirectory(where) != 0) state.SkipWithError("the rebuild failed");
        DWF_log_Close();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_CatalogueQueryByPattern)->Unit(benchmark::kMillisecond);
// A fixed iteration count spares the trial runs the library would use to choose one, each of which
// would write all the files again.
BENCHMARK(BM_RebuildDirectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
