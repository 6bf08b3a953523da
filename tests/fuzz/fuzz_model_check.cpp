// Fuzz target: a drawing file of any bytes read into the work model, then
// checked and compacted as a store does. Reader, check and compaction must
// stay inside the model's areas whatever the file held.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "commands/edit/pack.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        kvdtrdv_record_Reset();
        return true;
    }();
    (void)ready;
    const std::string path = kvfuzz::WriteFile("drawing", data, size);
    if (path.empty()) return 0;
    MS_model_ResetTable();
    DWF_head_ResetState();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    std::uint16_t row = 0;
    const std::int16_t status = DWF_file_ReadDrawing(fd, kWorkModelNumber, 1, row, 0);
    ::close(fd);
    if (status == 0) {
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        const std::int16_t check = EDT_pack_CheckModel();
        if (check == 0 || check == 20) EDT_pack_CompactModel(1);
        EDT_pack_CheckModel();
    }
    MS_model_ResetTable();
    return 0;
}
