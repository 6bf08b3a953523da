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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        kvdtrdv_record_Reset();
        char dir[] = "/tmp/kvfuzz-check-XXXXXX";
        const char* made = ::mkdtemp(dir);
        return std::string(made ? made : "/tmp") + "/drawing";
    }();
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) return 0;
    const bool written = size == 0 || ::write(out, data, size) == static_cast<ssize_t>(size);
    ::close(out);
    if (!written) return 0;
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
