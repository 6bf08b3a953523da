// tests/fuzz/fuzz_hxlib.cpp — the binary drawing transfer on any bytes: the
// library file of the transfer-file switch (its index, the member of one
// identifier, read once) and the same bytes as a drawing image loaded into
// the store. Counts and lengths come from the bytes and must never lead
// outside them; a refused image leaves the store's model as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/dir.h"
#include "files/head.h"
#include "hostx/bin.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

namespace {
void freshModel() {
    MS_model_ResetTable();
    std::uint32_t dir = 0, dataWords = 0;
    MS_model_GetCapacityDefaults(dir, dataWords);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, dir, dataWords, 0, row) == 0 && MS_model_Select(row) == 0)
        MS_model_InitFixedElements(0, 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::string path = kvfuzz::WriteFile("members.xfr", data, size);
    if (path.empty()) return 0;
    freshModel();
    DWF_dir_Reset();
    DWF_head_ResetState();
    HX_bin_ResetLibrary();
    HxDrawingSwitch = 1;
    HxDrawingSwitchPath = path;
    HxListEntry e;
    std::memcpy(e.id, "PLAN", 5);
    HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1);
    HX_bin_TransferDrawing(2, e, kWorkModelNumber, 1);  // the library is read once
    if (MS_model_FindRow(kWorkModelNumber) == 0) std::abort();

    const std::vector<std::uint8_t> image(data, data + size);
    std::uint8_t entry[kDrawingEntryBytes] = {};
    if (HX_bin_LoadImage(image, kWorkModelNumber, 1, entry) != 0 && HX_bin_CheckImage(image) != 0 &&
        MS_model_FindRow(kWorkModelNumber) == 0)
        std::abort();
    HxDrawingSwitch = 0;
    HxDrawingSwitchPath.clear();
    HX_bin_ResetLibrary();
    DWF_dir_Reset();
    MS_model_ResetTable();
    return 0;
}
