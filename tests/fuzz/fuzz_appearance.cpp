// Fuzz target: a drawing file of any bytes read into a model, made the work
// model, and command 6's model-wide workers run over it: the width table
// read, looked up, checked for new elements and a value removed, the
// elements of one line type, one style pair, one width and the current
// colour drawn alone with the others deferred. Nothing may crash, hang or
// read outside a record.
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/sheet.h"
#include "commands/edit/width.h"
#include "defaults/record.h"
#include "display/defer.h"
#include "display/draw.h"
#include "display/seg.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/gwl.h"
#include "session/spnl.h"
#include "store/model.h"
#include "store/scan.h"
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
    kvfuzz::Begin();
    const std::string path = kvfuzz::WriteFile("drawing", data, size);
    if (path.empty()) return 0;
    freshWorkModel();
    DWF_head_ResetState();
    kvfuzz::ResetDisplay();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    std::uint16_t row = 0;
    const std::int16_t status = DWF_file_ReadDrawing(fd, 2, 2, row, 0);
    ::close(fd);
    if (status != 0 || row == 0 || MS_model_SetRole(2, 1, 0) != 0) {
        MS_model_ResetTable();
        return 0;
    }
    MS_model_SelectWork();
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    const float probe = size > 0 ? static_cast<float>(data[0]) / 64.0f : 0.5f;
    EDT_width_FindInTable(probe);
    EDT_sheet_CheckValue(100, 0, probe);
    EDT_width_RemoveFromTable(probe);
    EDT_ltype_ShowOnly(3);
    EDT_lstyle_ShowOnly();
    EDT_width_Current() = probe;
    EDT_width_ShowOnly();
    COLOURWORDS.current = size > 1 ? static_cast<std::int16_t>(data[1] % 121) : 1;
    EDT_sheet_RedrawAll();
    DSP_defer_Reset();
    MS_model_ResetTable();
    GW_layer_Reset();
    return 0;
}
