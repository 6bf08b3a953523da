// Fuzz target: a drawing file of any bytes read into the work model, then
// checked and compacted as a store does. Reader, check and compaction must
// stay inside the model's areas whatever the file held.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "files/pack.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint16_t row = 0;
    if (kvfuzz::LoadWorkDrawing(data, size, row)) {
        const std::int16_t check = EDT_pack_CheckModel();
        if (check == 0 || check == 20) EDT_pack_CompactModel(1);
        EDT_pack_CheckModel();
    }
    MS_model_ResetTable();
    return 0;
}
