// Fuzz target: a drawing file of any bytes read into a model. The reader
// must refuse what does not fit, keep the work model, and never crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/model.h"
#include "tests/fuzz/support.h"

namespace {

void freshWorkModel() {
    MS_model_ResetTable();
    std::uint32_t dir = 0, data = 0;
    MS_model_GetCapacityDefaults(dir, data);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, dir, data, 0, row) == 0 && MS_model_Select(row) == 0)
        MS_model_InitFixedElements(0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        kvdtrdv_record_Reset();
        return true;
    }();
    (void)ready;
    const std::string path = kvfuzz::WriteFile("drawing", data, size);
    if (path.empty()) return 0;
    freshWorkModel();
    DWF_head_ResetState();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    std::uint16_t row = 0;
    // Into a model of its own: the work model must stay whatever happens.
    const std::int16_t status = DWF_file_ReadDrawing(fd, 2, 2, row, 0);
    ::close(fd);
    if (status != 0 && MS_model_FindRow(2) != 0) std::abort();
    if (MS_model_FindRow(kWorkModelNumber) == 0) std::abort();
    MS_model_ResetTable();
    return 0;
}
