// Fuzz target: a library file of any bytes: its version, its index and the
// load of its first drawing. Lengths and counts come from the file and must
// never lead outside it.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "defaults/record.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "files/lib.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        kvdtrdv_record_Reset();
        return true;
    }();
    (void)ready;
    const std::string path = kvfuzz::WriteFile("drawings.lib", data, size);
    if (path.empty()) return 0;
    DWF_dir_Reset();
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    const std::int16_t s = DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version);
    if ((s == 0 || s == -130) && (count < 0 || static_cast<std::size_t>(count) != offsets.size())) std::abort();
    for (const std::int64_t o : offsets)
        if (o < 0 || o > static_cast<std::int64_t>(size)) std::abort();
    DWF_dir_Reset();
    MS_model_ResetTable();
    std::uint32_t dir = 0, dataWords = 0;
    MS_model_GetCapacityDefaults(dir, dataWords);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, dir, dataWords, 0, row) == 0 && MS_model_Select(row) == 0)
        MS_model_InitFixedElements(0, 1);
    DWF_head_ResetState();
    DWF_file_LoadFile(path.c_str(), 0, kWorkModelNumber, 1);
    if (MS_model_FindRow(kWorkModelNumber) == 0) std::abort();
    MS_model_ResetTable();
    return 0;
}
