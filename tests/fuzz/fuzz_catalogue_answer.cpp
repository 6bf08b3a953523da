// Fuzz target: a catalogue back end that answers any bytes. The recording
// test module hands the input back to the directory, folder and drawing
// queries, claiming the byte count of the input's first two bytes (which may
// pass the buffer): each list must stay within its buffer, its caller's
// capacity and its table, and take only bare names and valid identifiers.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "defaults/install.h"
#include "files/bk.h"
#include "files/bkw.h"
#include "files/dir.h"
#include "files/text.h"
#include "platform/regist.h"
#include "tests/fuzz/support.h"

namespace {

using Answer = void (*)(const char*, int, int);

Answer module() {
    static Answer answer = [] {
        namespace fs = std::filesystem;
        const std::string rec =
            (fs::path(kvdtrdv_install_program_dir()).parent_path() / "lib" / "catmods" / "kvcat_rec.so").string();
        const std::string dir = kvfuzz::Scratch().file("modules");
        fs::create_directories(dir);
        std::error_code ec;
        fs::create_symlink(rec, fs::path(dir) / "kvcat1.so", ec);
        ::setenv("KVDRAFT_CATALOGUE_LIBS", dir.c_str(), 1);
        ::setenv(kBackEndRowsKey, "10000", 1);
        C_regist_Reset();
        DWF_bk_ResetLoader();
        if (DWF_bk_Select(1) != 1) return Answer{nullptr};
        void* lib = ::dlopen(rec.c_str(), RTLD_NOW | RTLD_NOLOAD);
        return lib ? reinterpret_cast<Answer>(::dlsym(lib, "catmod_Answer")) : Answer{nullptr};
    }();
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Answer answer = module();
    if (!answer || size < 2) return 0;
    const int claim = (data[0] | data[1] << 8) * 7 - 1;
    answer(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2), claim);
    ExchangeSettings s;
    s.reserved_word = 2;
    char directories[16][5];
    char folders[16][7];
    std::int32_t count = 0;
    DWF_bk_QueryDirectories(s, &directories[0][0], 16, count);
    if (count < 0 || count > 16) std::abort();
    for (std::int32_t i = 0; i < count; ++i)
        if (directories[i][4] != '\0' || !DWF_text_IsBareName(directories[i], 4)) std::abort();
    std::uint8_t e[kDrawingEntryBytes] = {};
    e[kEntryDriveOffset] = 'D';
    std::memcpy(e + kEntryDirectoryOffset, "demo", 4);
    std::memcpy(e + kEntryDirFileOffset, "parts", 5);
    DWF_bk_QueryFolders(s, e, &folders[0][0], 16, count);
    if (count < 0 || count > 16) std::abort();
    DWF_dir_Reset();
    std::int16_t table = -1;
    if (DWF_dir_Alloc(table, 8) != 0) return 0;
    DWF_bk_QueryByPattern(s, e, nullptr, table, 8, count);
    if (count < 0 || count > 8) std::abort();
    DWF_dir_Free(table);
    return 0;
}
