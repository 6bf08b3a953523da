// store/store.cpp — whole-area operations on the current model and the range diagnostic of the
// store accessors.
#include "store/store.h"

#include <cstring>

#include "defaults/status.h"
#include "platform/regist.h"
#include "store/io.h"
#include "store/model.h"

namespace {

struct AreaView {
    std::uint8_t* base;
    std::int64_t bytes;
};

AreaView areaOf(int area) {
    // The sizes are kept in dwords; the product is formed in 64 bits so that a large area does not
    // overflow an int.
    if (area == kAreaData) return {CURMODEL.heapBase, 4 * std::int64_t{CURMODEL.heapSize}};
    return {CURMODEL.dirBase, 4 * std::int64_t{CURMODEL.dirSize}};
}

// Whether the range diagnostic is written: the setting KVDRAFT_STORE_DEBUG,
// looked up on the first range error and kept (-1 not looked up yet). A
// damaged drawing can make millions of range errors, and a look-up for each
// made its clean-up take half a minute.
int g_storeDebug = -1;

}  // namespace

void MS_store_ResetDebugSetting() { g_storeDebug = -1; }

void MS_store_RangeError(const char* accessor, std::int64_t index, int unitSize) {
    // The setting is read once, at the first error, and later errors use the kept answer until it
    // is reset.
    if (g_storeDebug < 0) g_storeDebug = C_regist_GetKey("KVDRAFT_STORE_DEBUG") ? 1 : 0;
    if (g_storeDebug == 0) return;
    kvdtrdv_status_printf("STORE: access outside the model area\n");
    kvdtrdv_status_printf("STORE: %s index %lld, unit of %d bytes\n", accessor ? accessor : "?",
                          static_cast<long long>(index), unitSize);
    kvdtrdv_status_printf("STORE: model row %u, directory %d dwords, data %d dwords\n",
                          static_cast<unsigned>(CURMODEL.currentRow), CURMODEL.dirSize, CURMODEL.heapSize);
}

void MS_store_MoveArea(int area, std::int64_t dst, std::int64_t src, std::int64_t nbytes) {
    if (nbytes <= 0) return;
    const AreaView a = areaOf(area);
    if (!a.base || dst < 0 || src < 0 || dst + nbytes > a.bytes || src + nbytes > a.bytes) {
        // The lower of the two offsets is reported, plus 1 because the diagnostic counts from 1: a
        // move from 4 to 10 shows index 5.
        MS_store_RangeError(area == kAreaData ? "MS_heap_Move" : "MS_dir_Move", (dst < src ? dst : src) + 1, 1);
        return;
    }
    std::memmove(a.base + dst, a.base + src, static_cast<std::size_t>(nbytes));
}

Status MS_store_TransferArea(int mode, int area, std::int32_t nbytes) {
    if (mode != 0 && mode != 1) return 1;
    const AreaView a = areaOf(area);
    // An empty transfer succeeds even when the area has no memory, so this comes before the range
    // test.
    if (nbytes <= 0) return 0;
    if (!a.base || nbytes > a.bytes) {
        MS_store_RangeError(mode == 0 ? "MS_store_ReadArea" : "MS_store_WriteArea", nbytes, 1);
        return 1;
    }
    for (std::int32_t done = 0; done < nbytes;) {
        // The channel takes its length as a 16-bit signed number, so a piece must stay below
        // 32768. A transfer of 40000 bytes goes as 16384, 16384 and 7232.
        const std::int32_t piece = nbytes - done < kTransferPiece ? nbytes - done : kTransferPiece;
        Status st = 0;
        if (mode == 0) {
            MS_io_Read(a.base + done, static_cast<std::int16_t>(piece), st);
        } else {
            MS_io_Write(a.base + done, static_cast<std::int16_t>(piece), st);
        }
        // Pieces already transferred are not undone, so after a failed read the start of the area
        // holds new data.
        if (st != 0) return st;
        done += piece;
    }
    return 0;
}

Status MS_store_ReadArea(int area, std::int32_t nbytes) { return MS_store_TransferArea(0, area, nbytes); }
Status MS_store_WriteArea(int area, std::int32_t nbytes) { return MS_store_TransferArea(1, area, nbytes); }

namespace {
struct DamageReport {
    int row = 0;
    int number = 0;
};
DamageReport lastDamage;
}  // namespace

void MS_store_ReportDamage(int row, int number, const char* what) {
    // Just the last element reported is remembered, which silences a run of reports on one
    // element. Reports on A, B and A again print three times.
    if (lastDamage.row == row && lastDamage.number == number) return;
    lastDamage = {row, number};
    kvdtrdv_status_printf("STORE: element %d of model row %d has a damaged %s; it is read only as far as "
                          "its record goes\n",
                          number, row, what ? what : "record");
}

void MS_store_ResetDamageReport() { lastDamage = {}; }
