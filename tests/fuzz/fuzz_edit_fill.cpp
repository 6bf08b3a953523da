// Fuzz target: the area-fill option's model workers on any elements. The
// input is read as a drawing file into the work model; when it is none, it
// is taken as element records {u16 type choice, u8 subtype, u8 n, n dwords}
// stored into an empty work model (lines, arcs, points, curves, polylines
// and fills of any payload). Every element is then selected and the loops
// of the selection made into a fill, and every fill's loops are turned back
// into polylines and its pattern use given back. Nothing may crash, hang or
// read outside a record.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/edit/fill.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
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

// The drawing file in the input as the work model: false when it is none.
bool ReadAsDrawing(const std::uint8_t* data, std::size_t size) {
    const std::string path = kvfuzz::WriteFile("drawing", data, size);
    if (path.empty()) return false;
    freshWorkModel();
    DWF_head_ResetState();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    std::uint16_t row = 0;
    const std::int16_t status = DWF_file_ReadDrawing(fd, 2, 2, row, 0);
    ::close(fd);
    if (status != 0 || row == 0 || MS_model_SetRole(2, 1, 0) != 0) return false;
    MS_model_SelectWork();
    return true;
}

// The input as element records stored into an empty work model.
void StoreRecords(const std::uint8_t* data, std::size_t size) {
    static constexpr std::int16_t kTypes[] = {1, 2, 3, 15, 21, 2110};
    freshWorkModel();
    std::size_t at = 0;
    for (int k = 0; k < 400 && at + 4 <= size; ++k) {
        const std::uint16_t choice = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
        const std::int16_t type = kTypes[choice % std::size(kTypes)];
        const std::int16_t subtype = static_cast<std::int16_t>(data[at + 2] % 8);
        const std::size_t n = std::min<std::size_t>(data[at + 3], (size - at - 4) / 4);
        at += 4;
        std::vector<std::uint32_t> payload(std::max<std::size_t>(n, 1), 0);
        if (n) std::memcpy(payload.data(), data + at, 4 * n);
        at += 4 * n;
        std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), payload.data(), serial, h, st);
        if (st != 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        kvdtrdv_record_Reset();
        return true;
    }();
    (void)ready;
    kvfuzz::Begin();
    if (!ReadAsDrawing(data, size)) StoreRecords(data, size);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    MS_hatch_Reset();
    EDT_fill_Reset();
    MS_sel_Reset();
    const std::uint16_t row = CURMODEL.currentRow;
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    for (std::uint16_t n = 1; n < limit && n < 4096; ++n) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(ElementHandle{row, n}, type, subtype, flag, len);
        if (type != 0 && type < 3000) MS_sel_AddElement(ElementHandle{row, n});
    }
    EDT_fill_LoopsFromSelection();
    EDT_fill_DropLoopCopies();
    // Every fill's loops as polylines (those of the fill just made too).
    const std::uint16_t end = CURMODEL.header.elementLimit;
    for (std::uint16_t n = 1; n < end && n < 4096; ++n) {
        const ElementHandle h{row, n};
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        if (type != kFillType) continue;
        std::uint32_t word0 = 0;
        if (MS_elem_ReadData(h, 1, 0, &word0) != 0) continue;
        const int loops = std::min<int>(static_cast<int>(word0 >> 16), 60);
        for (int i = 1; i <= loops; ++i) {
            ElementHandle polyline;
            if (EDT_fill_ExplodeLoop(h, i, polyline) == status::noRoom) break;
        }
        std::int16_t released = 0;
        EDT_fill_ReleasePatternUse(h, released);
    }
    MS_sel_Reset();
    EDT_fill_Reset();
    MS_model_ResetTable();
    return 0;
}
