// store/model.cpp — the model table and the current model: creating, finding, deleting and
// sizing models.
#include "store/model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "store/adim.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/heap.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/services.h"
#include "store/text.h"
#include "store/tol.h"
#include "store/xfer.h"

// Keeps several models in memory at once, each a table row plus one memory block that holds the
// directory first and the data heap behind it. One row at a time is current: selecting a model
// writes the live header back to the old row, loads the new row's header, then points the
// directory and heap accessors at its block. Reads and writes of elements therefore go to
// whichever model was selected last, and helpers that switch rows select the previous one again.
// Free rows form a linked list through their row word. Two small caches, saved drawing states and
// a session snapshot build on this table.
CurrentModel CURMODEL;
// A non-zero value makes MS_model_StoreColourRecord keep to the work model even while the display
// list is on.
std::int16_t ExchangeMode = 0;

namespace {

ModelTableRow rows[kModelTableSize + 1];  // rows[0] is never used

// The two words naming the drawing and model number of the drawing last opened.
std::uint16_t currentDrawingIds[2] = {0, 0};

// The last drawing unit classified into the unit-class word.
float lastUnitSeen = 0.0f;

// Reference caches: drawings and details loaded for reference, five each,
// filled round-robin.
struct CacheRow {
    // Number and row of the loaded model. The number is what later lookups go by, because the row
    // is looked up afresh on each hit.
    std::uint16_t number = 0;
    std::uint16_t row = 0;
    bool inUse = false;
    char kind = ' ';
    char field4[4] = {};
    char field6[6] = {};
    char id20[20] = {};
    float unit = 1.0f;  // drawing unit of a loaded detail
};

// The slot index also fixes the model number: slot i holds the model numbered first number + i.
// next runs 0 to 4 and wraps.
struct Cache {
    CacheRow rows[5];
    int next = 0;
};

Cache referenceCache;
Cache detailCache;

// Saved copies of the current-drawing state block, slot 0 and one per row.
constexpr int kStateSlots = kModelTableSize + 1;
static_assert(kStateSlots * kDrawingStateBytes == 153374);
// One block holds all the slots, allocated on first use by ensureStateBlock; -1 means not
// allocated yet. A slot's bytes mean something only while its stateSaved flag is set.
std::int16_t stateBlock = -1;
bool stateSaved[kStateSlots] = {};
// The value of CURMODEL.stateRow when slot 0 was saved, put back together with slot 0.
std::uint16_t stateSavedLoadedRow = 0;
bool stateAllocFailureReported = false;

// The saved session state (MS_model_SaveSessionState), -1 when none.
std::int16_t sessionBlock = -1;

bool inTable(int row) { return row >= 1 && row <= kModelTableSize; }

// A row in use holds its own index in rowWord, while a free row holds the index of the next free
// one. The number test also excludes a row that MS_model_AllocateStore has taken but
// MS_model_AddRow has not numbered yet.
bool inUse(int row) { return inTable(row) && rows[row].rowWord == row && rows[row].number != 0; }

// With no selected model the bases are null, which MS_model_InitFixedElements tests before it
// writes. The sizes fall back to the defaults.
void clearAccessorBounds() {
    CURMODEL.dirBase = nullptr;
    CURMODEL.heapBase = nullptr;
    CURMODEL.dirSize = kDefaultDirectoryDwords;
    CURMODEL.heapSize = kDefaultDataDwords;
}

// Takes the capacities from CURMODEL.header and not from the row, so the row's header must be
// loaded first. The heap begins right behind the directory: with a directory of 14336 dwords it
// starts at byte 57344 of the block.
void pointAccessors(int row) {
    std::uint8_t* base = MS_blk_Address(rows[row].block);
    CURMODEL.dirBase = base;
    CURMODEL.dirSize = static_cast<std::int32_t>(CURMODEL.header.dirCapacity);
    CURMODEL.heapBase = base ? base + 4 * static_cast<std::size_t>(CURMODEL.header.dirCapacity) : nullptr;
    CURMODEL.heapSize = static_cast<std::int32_t>(CURMODEL.header.dataCapacity);
}

// Roles other than 1 to 3 have no counter and are ignored. A decrement at zero is dropped, since
// the unsigned count would wrap to 65535.
void adjustRoleCount(std::uint16_t role, int delta) {
    std::uint16_t* count = role == 1 ? &CURMODEL.role1Count : role == 2 ? &CURMODEL.role2Count
                         : role == 3 ? &CURMODEL.role3Count : nullptr;
    if (!count) return;
    if (delta < 0 && *count == 0) return;
    *count = static_cast<std::uint16_t>(*count + delta);
}

int modelCount() { return CURMODEL.role1Count + CURMODEL.role2Count + CURMODEL.role3Count; }

// Writes one fixed element: its directory entry and its data record.
void writeFixed(int n, std::int16_t type, std::uint32_t record, std::uint16_t length,
                const std::uint32_t* payload, std::uint16_t owner, std::uint16_t link) {
    // A directory entry is 32 bytes, or 8 dwords. The owner goes into word 4, the heap position of
    // the data record into dword 3, and the same link into both words of dword 5.
    std::uint8_t entry[32] = {};
    entry[1] = 0xC0;  // visible and protected
    le::put16(entry + 2, static_cast<std::uint16_t>(type));
    le::put16(entry + 8, owner);
    le::put32(entry + 12, record);
    le::put16(entry + 20, link);
    le::put16(entry + 22, link);
    MS_dir_WriteBytes(entry, dirent::firstByte(n), 32);
    // The first dword of a record holds its length in the low word and the element number in the
    // high word. The length counts this dword too, so length - 1 payload dwords follow; a length
    // of 1 has no payload and allows a null pointer.
    MS_heap_WriteDword(static_cast<std::int32_t>(record),
                       length | (static_cast<std::uint32_t>(n) << 16));
    if (length > 1) MS_heap_WriteDwords(payload, static_cast<std::int32_t>(record + 1), length - 1);
}

std::uint32_t realBits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A cached model can be deleted elsewhere, for instance when MS_model_AddRow purges models to make
// room. Such rows are dropped before the search, so a hit names a model that is still in the
// table.
void markGoneCacheRows(Cache& cache) {
    for (auto& r : cache.rows) {
        if (r.inUse && MS_model_FindRow(r.number) == 0) r.inUse = false;
    }
}

// The fields are fixed-width and have no terminator, so every byte counts, padding included.
bool sameFields(const CacheRow& r, char kind, const char* f4, const char* f6, const char* id20) {
    return r.kind == kind && std::memcmp(r.field4, f4, 4) == 0 && std::memcmp(r.field6, f6, 6) == 0 &&
           std::memcmp(r.id20, id20, 20) == 0;
}

// The search and load shared by the reference-drawing and detail caches.
std::int16_t findLoaded(Cache& cache, std::uint16_t firstNumber, bool detail, int mode, char kind,
                        const char* f4, const char* f6, const char* id20, std::uint16_t& number,
                        std::uint16_t& row) {
    // Returns 0 with the model selected, 1 when nothing matches and mode 1 asked for a search
    // without loading, and 9 or 10 when loading fails. On those failures number and row are left
    // unset.
    markGoneCacheRows(cache);
    for (auto& r : cache.rows) {
        if (!r.inUse || !sameFields(r, kind, f4, f6, id20)) continue;
        number = r.number;
        row = static_cast<std::uint16_t>(MS_model_FindRow(r.number));
        MS_model_Select(row);
        // A detail carries its own drawing unit, so the tolerances are set from the unit
        // remembered at loading.
        if (detail) MS_tol_SetScale(r.unit);
        return 0;
    }
    if (mode == 1) return 1;

    // The slot moves on before the load is tried, so a failed load uses up its turn as well. After
    // five loads the sixth comes back to slot 0 and replaces the model there.
    const int slot = cache.next;
    cache.next = (cache.next + 1) % 5;
    CacheRow& r = cache.rows[slot];
    r.number = static_cast<std::uint16_t>(firstNumber + slot);
    // The cache row's model number is reused: its previous drawing goes first.
    if (MS_model_FindRow(r.number) != 0) MS_model_Delete(r.number);
    // Stays false until the drawing is open and selected; a failure on the way leaves the slot
    // empty instead of matching the old fields.
    r.inUse = false;

    AuxDrawingRequest request;
    request.number = r.number;
    request.kind = kind;
    std::memcpy(request.field4, f4, 4);
    std::memcpy(request.field6, f6, 6);
    std::memcpy(request.id20, id20, 20);
    Status st = 0;
    MS_services().openAuxDrawing(request, st);
    // Status 10 from the program is passed through to the caller, and every other failure becomes
    // 9.
    if (st != 0) return st == 10 ? 10 : 9;
    // The row is looked up by number because the request returns only a status. A load that
    // reports success without leaving a model under that number counts as failed.
    const int loaded = MS_model_FindRow(r.number);
    if (loaded == 0 || MS_model_Select(loaded) != 0) return 9;

    r.inUse = true;
    r.kind = kind;
    std::memcpy(r.field4, f4, 4);
    std::memcpy(r.field6, f6, 6);
    std::memcpy(r.id20, id20, 20);
    r.row = static_cast<std::uint16_t>(loaded);
    number = r.number;
    row = r.row;
    if (detail) {
        MS_model_GetScale(r.unit);
        MS_tol_SetScale(r.unit);
    }
    return 0;
}

// The round-robin position is kept, so the next load continues with the slot after the last one
// used.
void releaseCache(Cache& cache) {
    for (auto& r : cache.rows) {
        if (r.inUse && MS_model_FindRow(r.number) != 0) MS_model_Delete(r.number);
        r.inUse = false;
    }
}

// A failed allocation is tried again on the next call, but the message is printed once until
// MS_model_ResetTable clears the flag.
bool ensureStateBlock() {
    if (stateBlock >= 0) return true;
    stateBlock = MS_blk_Allocate(kStateSlots * kDrawingStateBytes);
    if (stateBlock >= 0) return true;
    if (!stateAllocFailureReported) {
        kvdtrdv_status_printf("STORE: no memory for the saved drawing states\n");
        stateAllocFailureReported = true;
    }
    return false;
}

}  // namespace

// Returns a free row as well, so the caller has to look at its number before treating it as a
// model.
ModelTableRow* MS_model_Row(int row) { return inTable(row) ? &rows[row] : nullptr; }

void MS_model_ResetTable() {
    // The transfer buffer's streams are memory blocks too: it lets go of
    // them before every slot is emptied.
    MS_xfer_Reset();
    MS_sel_Reset();
    MS_blk_ResetTable();
    MS_file_ResetImageBlocks();
    MS_cont_ResetTable();
    const ChainScanState scan{};
    CURMODEL = CurrentModel{};
    CURMODEL.scan = scan;
    // Links all rows into the free list: row 1 names 2, row 2 names 3 and so on. The last row
    // names kModelTableSize + 1, which lies outside the table and so ends the list.
    for (int i = 1; i <= kModelTableSize; ++i) {
        rows[i] = ModelTableRow{};
        rows[i].rowWord = static_cast<std::uint16_t>(i + 1);
    }
    CURMODEL.freeRowHead = 1;
    clearAccessorBounds();
    currentDrawingIds[0] = currentDrawingIds[1] = 0;
    referenceCache = Cache{};
    detailCache = Cache{};
    // The block numbers are simply forgotten here and not freed, because the block table was
    // emptied above. Freeing them now would hit slots that no longer belong to this code.
    stateBlock = -1;
    std::fill(std::begin(stateSaved), std::end(stateSaved), false);
    stateSavedLoadedRow = 0;
    stateAllocFailureReported = false;
    lastUnitSeen = 0.0f;
    sessionBlock = -1;
}

// Takes the row at the head of the free list and gives it a block. The list is changed only after
// the block exists, so a failure (-1) leaves it as it was. The row still has number 0 and counts
// as not in use until the caller numbers it.
std::int16_t MS_model_AllocateStore(int, std::uint32_t dirDwords, std::uint32_t dataDwords,
                                    std::uint16_t& row) {
    const int head = CURMODEL.freeRowHead;
    if (!inTable(head)) return -1;
    // The sum is formed in 64 bits so that large capacities cannot wrap before the limit test. For
    // example 14336 + 16380 dwords give 122864 bytes.
    const std::uint64_t bytes = 4 * (std::uint64_t{dirDwords} + dataDwords);
    if (bytes > 0x7fffffff) return -1;
    const std::int16_t block = MS_blk_Allocate(static_cast<std::int32_t>(bytes));
    if (block < 0) return -1;
    CURMODEL.freeRowHead = rows[head].rowWord;
    rows[head] = ModelTableRow{};
    rows[head].rowWord = static_cast<std::uint16_t>(head);
    rows[head].block = block;
    row = static_cast<std::uint16_t>(head);
    return 0;
}

// Adds a row without selecting it or writing elements. Returns 0 on success, 1 for number 0 or a
// number already taken, 100 when there is no room and no role 3 model to give up, 90 when deleting
// one fails, and 200 when room is still lacking after all of them went.
std::int16_t MS_model_AddRow(std::uint16_t number, std::uint16_t role, int, int,
                             std::uint32_t dirDwords, std::uint32_t dataDwords, int,
                             std::uint16_t& row) {
    // Number 0 marks a free row, so it cannot name a model.
    if (number == 0 || MS_model_FindRow(number) != 0) return 1;

    bool allocated = false;
    // Role 3 is limited to five models. Reaching that limit leads to purging even while the table
    // has free rows.
    if (modelCount() < kModelTableSize && (role != 3 || CURMODEL.role3Count < 5)) {
        allocated = MS_model_AllocateStore(0, dirDwords, dataDwords, row) == 0;
    }
    if (!allocated) {
        int n = 0;
        int purgeable[kModelTableSize];
        MS_model_ListPurgeable(1, 0, n, purgeable);
        if (n == 0) return 100;
        // Models are given up one at a time in purge order, with a new try after each, so no more
        // are lost than the request needs. The ones already deleted stay deleted if a later step
        // fails.
        for (int i = 0; i < n && !allocated; ++i) {
            if (MS_model_Delete(rows[purgeable[i]].number) != 0) return 90;
            const std::int16_t r = MS_model_AllocateStore(0, dirDwords, dataDwords, row);
            if (r == 0) allocated = true;
            else if (r > 20) return 90;
        }
        if (!allocated) return 200;
    }

    if (role == 1) {
        // There is one work model at most: the previous one stays loaded and becomes role 2.
        if (CURMODEL.workRow != 0 && inUse(CURMODEL.workRow)) {
            rows[CURMODEL.workRow].role = 2;
            adjustRoleCount(2, +1);
        }
        CURMODEL.role1Count = 1;
        CURMODEL.workRow = row;
    } else {
        adjustRoleCount(role, +1);
    }

    ModelTableRow& r = rows[row];
    r.number = number;
    r.role = role;
    r.dirCapacity = dirDwords;
    r.dataCapacity = dataDwords;
    r.creationA = 1;
    r.creationB = -12;
    r.creationC = 1;
    r.purgePriority = 100;
    // The header values start at zero. MS_model_InitFixedElements sets the real ones in
    // CURMODEL.header, and they reach this row when the header is next swapped out.
    r.heapTop = 0;
    r.nextFree = r.elementLimit = r.container = r.subContainer = r.spare = r.view = 0;
    r.fileVersion1 = r.fileVersion2 = 3;
    return 0;
}

// Works on the selected model and discards all its contents. The elements and their records are
// laid out without gaps: each record starts where the one before ends, 1 + 24 = 25, then 27, 29,
// 32, 47, 53 and 66. Changing the length of one record moves all those behind it, and heapTop with
// them.
void MS_model_InitFixedElements(int, int withDisplayList) {
    if (!CURMODEL.dirBase) return;
    // A fresh model starts from zero bytes, so that what is persisted with
    // the drawing does not depend on what the block held before.
    std::memset(CURMODEL.dirBase, 0, 4 * static_cast<std::size_t>(CURMODEL.dirSize));
    std::memset(CURMODEL.heapBase, 0, 4 * static_cast<std::size_t>(CURMODEL.heapSize));

    std::uint32_t root[23] = {};
    // The convention sits in the high byte and the dimension standard in the low byte of the same
    // word. Standard 2 with view convention 1 gives 258, from which MS_model_ReadUnits takes 2
    // back out with its 0xff mask.
    const std::uint16_t convention = DEFAULTS.view_convention == 1 ? 256 : 512;
    root[0] = 2u | (3u << 16);  // ContainerDirectory, NamedContainerList
    root[1] = 4u;               // ContainerTable; no pattern table yet
    root[2] = 0;                // colour record, size table: none yet
    root[3] = static_cast<std::uint16_t>(DEFAULTS.dim_standard + convention);
    root[4] = realBits(DEFAULTS.upi);
    writeFixed(1, etype::modelRoot, 1, 24, root, withDisplayList ? 8 : 0, 0);

    // The high word names element 5, the container written below, so the two numbers have to
    // agree.
    const std::uint32_t directory[1] = {kFirstContainerName | (5u << 16)};
    writeFixed(2, etype::containerDirectory, 25, 2, directory, 0, 0);
    const std::uint32_t named[1] = {0};
    writeFixed(3, etype::namedContainerList, 27, 2, named, 0, 0);
    const std::uint32_t table[2] = {0, 0};
    writeFixed(4, etype::containerTable, 29, 3, table, 0, 0);

    // Eight chains take three words each. A chain without elements names the container itself,
    // element 5. Chain 6 (words 15 to 17) names the view and chain 7 (words 18 to 20) the
    // placement matrix, which in turn link back to 5.
    std::uint16_t chains[28] = {};
    for (int k = 1; k <= 8; ++k) {
        const std::uint16_t head = k == 6 ? 6 : k == 7 ? 7 : 5;
        chains[3 * k - 3] = chains[3 * k - 2] = chains[3 * k - 1] = head;
    }
    chains[24] = 6;  // default view
    chains[25] = 7;  // placement matrix
    std::uint32_t container[14];
    // Packs two words into one dword, the even one low. The last but one word pair, 6 and 7,
    // becomes 6 + 7 * 65536 = 458758.
    for (int i = 0; i < 14; ++i) container[i] = chains[2 * i] | (std::uint32_t{chains[2 * i + 1]} << 16);
    writeFixed(5, etype::container, 32, 15, container, 0, 0);

    const std::uint32_t view[5] = {realBits(0), realBits(0), realBits(1), realBits(0), realBits(1)};
    writeFixed(6, etype::view, 47, 6, view, 5, 5);
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::uint32_t matrix[12];
    for (int i = 0; i < 12; ++i) matrix[i] = realBits(m[i]);
    writeFixed(7, etype::placementMatrix, 53, 13, matrix, 5, 5);
    if (withDisplayList) writeFixed(8, etype::displayList, 66, 1, nullptr, 0, 0);

    ModelHeader& h = CURMODEL.header;
    // The first number and heap dword behind the fixed elements: the display list takes element 8
    // and heap dword 66, so with it both values are one higher.
    h.nextFree = h.elementLimit = withDisplayList ? 9 : 8;
    h.heapTop = withDisplayList ? 67 : 66;
    h.container = 5;
    h.subContainer = 0;
    h.view = 6;
    h.fileVersion1 = h.fileVersion2 = 3;
    CURMODEL.serial = 0;
    CURMODEL.scan = ChainScanState{};  // the stack is emptied with it
    CURMODEL.scan.allContainers = 1;
    MS_file_ClearImageNumbers(MS_model_GetWorkRow());

    // While a replay runs or a detail is loading, the colour override and the store defaults
    // belong to the operation in progress and are left alone.
    if (!MS_services().replaying() && !MS_cont_LoadingDetail) {
        MS_services().endColourOverride();
        STOREDEFAULTS.style = 0;
        STOREDEFAULTS.sizeCode = 0;
    }
}

// op 1 writes the live header into the row, op 2 loads it from the row. Role, number, block,
// creation and purge fields exist only in the row and are not swapped. A new header field that
// should survive a change of model has to be added to both branches.
std::int16_t MS_model_SwapHeader(int op, int row) {
    if (!inUse(row)) return 1;
    ModelTableRow& r = rows[row];
    ModelHeader& h = CURMODEL.header;
    if (op == 1) {
        r.heapTop = h.heapTop;
        r.dataCapacity = h.dataCapacity;
        r.dirCapacity = h.dirCapacity;
        r.nextFree = h.nextFree;
        r.elementLimit = h.elementLimit;
        r.container = h.container;
        r.subContainer = h.subContainer;
        r.view = h.view;
        r.fileVersion1 = h.fileVersion1;
        r.fileVersion2 = h.fileVersion2;
    } else if (op == 2) {
        h.heapTop = r.heapTop;
        h.dataCapacity = r.dataCapacity;
        h.dirCapacity = r.dirCapacity;
        h.nextFree = r.nextFree;
        h.elementLimit = r.elementLimit;
        h.container = r.container;
        h.subContainer = r.subContainer;
        h.view = r.view;
        h.fileVersion1 = r.fileVersion1;
        h.fileVersion2 = r.fileVersion2;
    }
    return 0;
}

// Returns 0 when the row is current afterwards, 1 for a row not in use and 90 when a swap fails.
// The old header must be saved before the new one is loaded over it, and the accessors come last
// because they read their sizes from the loaded header.
std::int16_t MS_model_Select(int row) {
    if (row >= 1 && row == CURMODEL.currentRow && inUse(row)) return 0;
    if (!inUse(row)) return 1;
    if (CURMODEL.currentRow != 0 && inUse(CURMODEL.currentRow)) {
        if (MS_model_SwapHeader(1, CURMODEL.currentRow) != 0) return 90;
    }
    if (MS_model_SwapHeader(2, row) != 0) return 90;
    CURMODEL.currentRow = static_cast<std::uint16_t>(row);
    pointAccessors(row);
    return 0;
}

// Computes the base addresses again from the block number without touching the header.
// MS_model_Select cannot be used for this, since it returns at once for the row that is already
// current.
void MS_model_PointAccessors() {
    if (inUse(CURMODEL.currentRow)) pointAccessors(CURMODEL.currentRow);
}

// Returns 1 when the row may not be written. With display mode 1 the work model and the
// display-list model are writable. With mode 2 the row's entry decides, and state 2 means
// protected; a row without an entry is protected unless it is the display-list model. In other
// modes nothing is protected.
std::int16_t MS_model_IsWriteProtected(int row) {
    const StoreServices& display = MS_services();
    switch (display.displayListMode()) {
    case 1:
        return row == CURMODEL.workRow || row == display.displayListModelRow() ? 0 : 1;
    case 2:
        // A model shown more than once is judged by its first row.
        for (int i = 0; i < display.displayListRows(); ++i) {
            std::int16_t number = 0, state = 0;
            std::uint16_t r = 0;
            display.displayListEntry(i, number, r, state);
            if (number > 0 && r == row) return state == 2 ? 1 : 0;
        }
        return row == display.displayListModelRow() ? 0 : 1;
    default:
        return 0;
    }
}

std::int16_t MS_model_SetCurrentRow(int row) {
    if (row < 1) return 1;
    // The header and the accessors always belong to the current row: a row in
    // use is selected; any other row leaves no area behind the accessors, so
    // the next selection saves no header into a row it does not describe.
    if (inUse(row)) {
        MS_model_Select(row);
        return 0;
    }
    // The outgoing header has to be saved here. The next MS_model_Select finds a current row that
    // is not in use and saves nothing, so changes to the old model's header would be lost.
    if (CURMODEL.currentRow != 0 && inUse(CURMODEL.currentRow)) MS_model_SwapHeader(1, CURMODEL.currentRow);
    CURMODEL.currentRow = static_cast<std::uint16_t>(row);
    clearAccessorBounds();
    return 0;
}

int MS_model_CheckRow(int row) { return inUse(row) ? row : 0; }

// Rows count from 1, so 0 can stand for not found. Number 0 is refused at once because it marks
// free rows.
int MS_model_FindRow(std::uint16_t number) {
    if (number == 0) return 0;
    for (int i = 1; i <= kModelTableSize; ++i) {
        if (inUse(i) && rows[i].number == number) return i;
    }
    return 0;
}

std::uint16_t MS_model_RowNumber(int row) { return inUse(row) ? rows[row].number : 0; }

std::uint16_t MS_model_GetKind(int row) { return inUse(row) ? rows[row].role : 0; }

int MS_model_GetWorkRow() { return CURMODEL.workRow; }

int MS_model_GetCurrentRow() { return CURMODEL.currentRow; }

std::int16_t MS_model_SelectWork() {
    if (CURMODEL.workRow == 0) return 1;
    return MS_model_Select(CURMODEL.workRow) == 0 ? 0 : 1;
}

void MS_model_GetRoleSummary(std::uint16_t& workNumber, std::uint16_t& currentNumber,
                             std::uint16_t& role2Count, std::uint16_t& role3Count) {
    workNumber = MS_model_RowNumber(CURMODEL.workRow);
    currentNumber = MS_model_RowNumber(CURMODEL.currentRow);
    role2Count = CURMODEL.role2Count;
    role3Count = CURMODEL.role3Count;
}

// Returns 1 for an unknown number and 2 for a role outside 1 to 3. Making a model the work model
// also selects it and loads its container table, while other role changes leave the selection
// alone.
std::int16_t MS_model_SetRole(std::uint16_t number, std::uint16_t role, int) {
    const int row = MS_model_FindRow(number);
    if (row == 0) return 1;
    ModelTableRow& r = rows[row];
    if (r.role == role) return 0;
    if (role < 1 || role > 3) return 2;

    // The model leaves its old count before it enters the new one. If row 4 with role 2 replaces
    // work row 2, role2Count drops by one here and rises again when row 2 becomes role 2, so it
    // ends unchanged.
    adjustRoleCount(r.role, -1);
    // Giving the work model another role leaves no work model, and MS_model_SelectWork returns 1
    // until one is set again.
    if (r.role == 1 && CURMODEL.workRow == row) CURMODEL.workRow = 0;
    if (role == 1) {
        if (CURMODEL.workRow != 0 && inUse(CURMODEL.workRow)) {
            rows[CURMODEL.workRow].role = 2;
            adjustRoleCount(2, +1);
        }
        r.role = 1;
        CURMODEL.role1Count = 1;
        CURMODEL.workRow = static_cast<std::uint16_t>(row);
        MS_model_Select(row);
        Status st = 0;
        MS_model_LoadContainerTable(1, st);
    } else {
        r.role = role;
        adjustRoleCount(role, +1);
    }
    return 0;
}

// Releases the block alone. The row stays out of the free list until MS_model_Delete has cleared
// it.
std::int16_t MS_model_FreeStore(int row) {
    if (!inTable(row) || rows[row].block < 0) return -1;
    if (MS_blk_Free(rows[row].block) != 0) return -1;
    rows[row].block = -1;
    return 0;
}

// Visits the raster elements of the selected model until fn returns false. The next element is
// looked up from the current one after fn has run, so fn has to leave that element and its links
// in place.
void MS_model_ForEachRaster(const std::function<bool(const ElementHandle&)>& fn) {
    const ScanStateGuard keep;
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 1);
    ElementHandle at, next;
    // A damaged file may hold a cyclic chain: the walk takes at most
    // elementLimit steps per container.
    std::int64_t steps = MS_cont_WalkStepLimit();
    for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
        at = next;
        if (static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(at.number))) != etype::raster) continue;
        if (!fn(at)) return;
    }
}

// Leaves the previously current row selected. If no row was current before, the given row stays
// selected.
std::int16_t MS_model_FreeExternalData(int row) {
    const int previous = CURMODEL.currentRow;
    if (MS_model_Select(row) != 0) return 1;
    // Raster elements name the memory block of their image in payload dword
    // 12; they live in the 2000s chains, of any container. Only the blocks
    // recorded as theirs when the image was loaded are freed: the dword itself
    // may name any block (0 of a fresh element, a handle of an earlier session).
    MS_model_ForEachRaster([row](const ElementHandle& at) {
        MS_file_FreeImageBlocks(row, at.number);
        return true;
    });
    // Blocks of raster elements removed meanwhile still belong to this model.
    MS_file_FreeImageBlocks(row, 0);
    if (previous != 0 && previous != row) MS_model_Select(previous);
    return 0;
}

// op 0 returns 1 and op 2 sets flag to 1 if the model holds any raster element. op 1 loads every
// image and op 3 saves those in memory; both stop at the first failure with result and flag 1.
// Container, subcontainer and view are put back at the end.
std::int16_t MS_model_ProcessExternalFiles(int op, int, std::int16_t& flag) {
    flag = 0;
    if (CURMODEL.currentRow == 0 || CURMODEL.header.container == 0) return 0;
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t container = hd.container, sub = hd.subContainer;
    ElementHandle view;
    MS_cont_ViewOp(0, view);
    // Cleared for the walk and restored after it, so an open subcontainer does not affect which
    // elements are visited.
    hd.subContainer = 0;
    std::int16_t result = 0;
    MS_model_ForEachRaster([&](const ElementHandle& at) {
        if (op == 0) {
            result = 1;
            return false;
        }
        if (op == 2) {
            flag = 1;
            return false;
        }
        if (op == 1) {
            Status st = 0;
            MS_file_LoadImageData(at, st);
            if (st != 0) {
                MS_services().showMessage(353);
                flag = 1;
                result = 1;
                return false;
            }
        } else if (op == 3) {
            std::uint32_t d[2] = {};
            // Returning true skips an element that has nothing to save and lets the walk go on;
            // this is not reported as a failure.
            if (MS_elem_ReadData(at, 2, kRasterBlockDword, d) != 0) return true;
            const std::int16_t block = MS_file_ImageBlockOf(d[0]);
            const auto size = static_cast<std::int32_t>(d[1]);
            // Only a block the element owns holds its image: the payload
            // may name a block of an earlier session.
            if (block < 0 || block >= kMemoryBlockCount || size <= 0) return true;
            const ImageBlockOwner& owner = IMAGEBLOCKS.owner[block];
            if (owner.row != at.model || owner.number != at.number) return true;
            if (MS_file_SaveImageData(at, block, size) != 0) {
                flag = 1;
                result = 1;
                return false;
            }
        }
        return true;
    });
    // The walk made the following containers current in turn.
    hd.container = container;
    MS_cont_ViewOp(3, view);
    hd.subContainer = sub;
    return result;
}

std::int16_t MS_model_Delete(std::uint16_t number) {
    const int row = MS_model_FindRow(number);
    if (row == 0) return 1;
    // What can fail comes first, so that a failure leaves the model whole: the
    // saved-state store (a row's saved drawing state must not reach the next
    // model in that row), then the selection the image walk needs. Once the
    // images are freed the deletion is finished; a store block that cannot be
    // released (there is none) is reported, the row is free all the same.
    if (!ensureStateBlock()) return 1;
    if (MS_model_FreeExternalData(row) != 0) return 1;
    std::int16_t result = 0;
    // Clears the flag alone; the bytes of the slot stay, but op 2 of MS_model_ViewStateSlots
    // refuses them with 3.
    stateSaved[row] = false;
    if (MS_model_FreeStore(row) != 0) result = 1;

    ModelTableRow& r = rows[row];
    adjustRoleCount(r.role, -1);
    // Deleting the work model does not promote another one; workRow stays 0 until MS_model_SetRole
    // or MS_model_AddRow names a new one.
    if (r.role == 1 || CURMODEL.workRow == row) {
        CURMODEL.role1Count = 0;
        CURMODEL.workRow = 0;
    }
    if (CURMODEL.currentRow == row) {
        CURMODEL.currentRow = 0;
        clearAccessorBounds();
    }
    if (CURMODEL.stateRow == row) CURMODEL.stateRow = 0;
    r.number = 0;
    r.role = 0;
    r.block = -1;
    // The row goes to the front of the free list, so the next model created gets this row. A row
    // index kept across a deletion may therefore name a different model; the model number is what
    // identifies it.
    r.rowWord = CURMODEL.freeRowHead;
    CURMODEL.freeRowHead = static_cast<std::uint16_t>(row);
    return result;
}

// Lists rows, not model numbers, of role 3. The highest purgePriority comes first and equal ones
// keep row order. out needs space for kModelTableSize entries.
void MS_model_ListPurgeable(int kind, int, int& n, int out[]) {
    n = 0;
    for (int i = 1; i <= kModelTableSize; ++i) {
        if (inUse(i) && rows[i].role == 3) out[n++] = i;
    }
    const int factor = kind == 1 ? 100 : 1;
    std::stable_sort(out, out + n, [factor](int a, int b) {
        return rows[a].purgePriority * factor > rows[b].purgePriority * factor;
    });
}

void MS_model_GetCapacityDefaults(std::uint32_t& dirDwords, std::uint32_t& dataDwords) {
    dirDwords = kDefaultDirectoryDwords;
    dataDwords = kDefaultDataDwords;
    if (DEFAULTS.mainframe_compat) {
        // A max_model_size of 0 gives 65536 data dwords and 32768 directory dwords. For 50010,
        // half is 25005, rounded down to 25000 because an entry takes 8 dwords.
        dataDwords = DEFAULTS.max_model_size == 0 ? 65536u : DEFAULTS.max_model_size;
        // Half the data dwords, kept a whole number of directory entries.
        dirDwords = (dataDwords / 2) & ~7u;
    }
}

// Returns -1 for a code below 1 and 1 for the other refused codes; both outputs are then left
// untouched.
std::int16_t MS_model_SplitCapacity(int code, std::int32_t& dirDwords, std::int32_t& dataDwords) {
    if (code < 1) return -1;
    if (code > 64) return 1;
    if (code <= 15) {
        dataDwords = 1024 * code;
        // Scales the directory in the same ratio as code 16, 14336 to 16380, rounding down. Code 1
        // gives 1024 data and 896 directory dwords, code 15 gives 15360 and 13443.
        dirDwords = static_cast<std::int16_t>(static_cast<std::uint16_t>(1024 * code * 14336 / 16380));
    } else if (code == 16) {
        dirDwords = 14336;
        dataDwords = 16380;
    } else if (code == 64) {
        dirDwords = 0;
        dataDwords = 524288;
    } else if (code < 32) {
        // Codes 17 to 31 give both parts the same size, from 17408 to 31744 dwords.
        dirDwords = dataDwords = 1024 * code;
    } else {
        // 32..63 would not fit a signed 16-bit size: refused like any invalid code.
        return 1;
    }
    return 0;
}

void MS_model_ReadUnits() {
    const int previous = CURMODEL.currentRow;
    // While the display list is on, the units come from the work model, whichever row is current.
    const int row = MS_services().displayListMode() == 0 ? previous : CURMODEL.workRow;
    if (MS_model_Select(row) != 0) return;
    // Words and dwords of the heap count from 1, and the root record starts at dword 1. Its length
    // dword takes words 1 and 2, so payload word 0 is heap word 3 and payload word 6 is heap word
    // 9.
    const std::uint16_t word6 = MS_heap_ReadWord(2 * 1 + 1 + 6);
    const int standard = word6 & 0xff;
    // A standard outside 1 to 6 is replaced by 2.
    DIMSETTINGS.kind = static_cast<std::int16_t>(standard >= 1 && standard <= 6 ? standard : 2);
    float unit = 0.0f;
    MS_model_GetScale(unit);
    // The class is worked out only when the unit differs from the last one seen, so a class chosen
    // by other code survives repeated calls. A unit of 25.4 gives class 1, 2.54 class 2, 1.0 class
    // 7, 0.0833 class 4 and 0.0254 class 3, the inch and feet cases subject to the exceptions
    // below.
    if (unit != lastUnitSeen) {
        lastUnitSeen = unit;
        std::int16_t& cls = DIMSETTINGS.primaryUnit;
        if (unit > 10.0f) cls = 1;          // millimetres
        else if (unit > 2.0f) cls = 2;      // centimetres
        else if (unit > 0.5f) {             // inches; the fractional-inch classes stay
            if (cls != 6 && cls != 8) cls = 7;
        } else if (unit > 0.05f) {          // feet; the feet-and-inches classes stay
            if (cls != 5 && cls != 6) cls = 4;
        } else cls = 3;                     // metres
    }
    if (previous != 0 && previous != row) MS_model_Select(previous);
}

// Heap dword 6 is payload dword 4 of the root record, where MS_model_InitFixedElements puts
// DEFAULTS.upi. It is read from the selected model, so the caller selects first.
void MS_model_GetScale(float& unit) { unit = MS_heap_ReadReal(6); }

void MS_model_SetScale(const float& unit) { MS_heap_WriteReal(6, unit); }

// Gives n = 0 when no model can be selected or the model has no colour record. A negative max
// counts as 0, and at most max dwords are written to buf.
void MS_model_ReadColourRecord(int max, std::uint32_t buf[], int& n) {
    n = 0;
    const int previous = CURMODEL.currentRow;
    const int list = MS_services().displayListModelRow();
    const int row = MS_services().displayListMode() != 0 && list != 0 ? list : CURMODEL.workRow;
    if (MS_model_Select(row) == 0) {
        const std::uint16_t e = MS_heap_ReadWord(2 * 1 + 1 + 4);
        // The number comes from stored data, so its range and the element type are checked before
        // its record is followed.
        if (e != 0 && e < CURMODEL.header.elementLimit &&
            static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(e))) == etype::colourRecord) {
            const std::uint32_t r = MS_elem_RecordOffset(e);
            if (r != 0) {
                // Heap word 2r - 1 is the low word of dword r, the record length. It includes its
                // own dword, hence the - 1: a length of 24 means 23 payload dwords.
                const int length = MS_heap_ReadWord(static_cast<std::int32_t>(2 * r - 1)) - 1;
                n = std::clamp(length, 0, std::max(max, 0));
                MS_heap_ReadDwords(buf, static_cast<std::int32_t>(r + 1), n);
            }
        }
    }
    if (previous != 0 && previous != row) MS_model_Select(previous);
}

// Looks in the current model, and gives {0, 0} for a kind other than 2 or when the root entry
// names no element.
void MS_model_GetGridElement(int kind, ElementHandle& h) {
    h = ElementHandle{};
    if (kind != 2 || !inUse(CURMODEL.currentRow)) return;
    const std::uint32_t number = MS_dir_ReadDword(kRootGridDword);
    if (number != 0) h = ElementHandle{CURMODEL.currentRow, static_cast<std::uint16_t>(number)};
}

std::int16_t MS_model_FindLoadedDrawing(int mode, char kind, const char* f4, const char* f6,
                                        const char* id20, std::uint16_t& number, std::uint16_t& row) {
    return findLoaded(referenceCache, kFirstReferenceModel, false, mode, kind, f4, f6, id20, number, row);
}

std::int16_t MS_model_FindLoadedDetail(int mode, char kind, const char* f4, const char* f6,
                                       const char* id20, std::uint16_t& number, std::uint16_t& row) {
    return findLoaded(detailCache, kFirstDetailModel, true, mode, kind, f4, f6, id20, number, row);
}

void MS_model_ReleaseReferenceDrawings() { releaseCache(referenceCache); }

void MS_model_ReleaseDetailDrawings() { releaseCache(detailCache); }

// op 1 saves the program's drawing state for a row and op 2 brings it back. Ops 4 and 5 do the
// same with slot 0, which belongs to no row, and op 10 forgets the rows' copies. The row must lie
// in the table for every op, even for those that do not use it.
std::int16_t MS_model_ViewStateSlots(int op, int row) {
    if (row < 1 || row > kModelTableSize) return 1;
    if (!ensureStateBlock()) return 1;
    std::uint8_t* state = MS_services().drawingState();
    auto slotPos = [](int slot) { return slot * kDrawingStateBytes; };
    switch (op) {
    case 1:
        MS_blk_WriteBytes(stateBlock, slotPos(row), state, kDrawingStateBytes);
        stateSaved[row] = true;
        CURMODEL.stateRow = static_cast<std::uint16_t>(row);
        return 0;
    case 2:
        // 3 tells the caller that this row has no saved state, as distinct from 1 for a bad row or
        // missing memory.
        if (!stateSaved[row]) return 3;
        MS_blk_ReadBytes(stateBlock, slotPos(row), state, kDrawingStateBytes);
        CURMODEL.stateRow = static_cast<std::uint16_t>(row);
        return 0;
    case 4:
        MS_blk_WriteBytes(stateBlock, slotPos(0), state, kDrawingStateBytes);
        stateSaved[0] = true;
        // The row the state belongs to is kept with the bytes; op 5 restores both, so stateRow
        // goes on describing the state in memory.
        stateSavedLoadedRow = CURMODEL.stateRow;
        return 0;
    case 5:
        if (!stateSaved[0]) return 1;
        MS_blk_ReadBytes(stateBlock, slotPos(0), state, kDrawingStateBytes);
        CURMODEL.stateRow = stateSavedLoadedRow;
        return 0;
    case 10:
        // Starts behind slot 0, so a state set aside with op 4 survives.
        std::fill(std::begin(stateSaved) + 1, std::end(stateSaved), false);
        return 0;
    default:
        return 0;
    }
}

void MS_model_StoreColourRecord(int n, const std::uint32_t data[], ElementHandle& h, Status& status) {
    h = ElementHandle{};
    // n counts dwords and is cut to 0 to 131 without an error, so surplus colours are dropped.
    n = std::clamp(n, 0, 131);
    const int previous = CURMODEL.currentRow;
    // While the display list is on, the colours belong to the display-list
    // model: it stands in for the work model during the store.
    const std::uint16_t work = CURMODEL.workRow;
    const int list = MS_services().displayListModelRow();
    const bool switched = MS_services().displayListMode() != 0 && ExchangeMode == 0 && list != 0 && inUse(list);
    if (switched) CURMODEL.workRow = static_cast<std::uint16_t>(list);
    status = MS_model_SelectWork() == 0 ? 0 : 1;
    if (status == 0) {
        const std::uint16_t e = MS_heap_ReadWord(2 * 1 + 1 + 4);
        const bool present = e != 0 && e < CURMODEL.header.elementLimit && MS_elem_RecordOffset(e) != 0 &&
                             static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(e))) == etype::colourRecord;
        if (present) {
            h = ElementHandle{CURMODEL.currentRow, e};
            // An existing record is rewritten under the same element number, so the root needs no
            // change. The length is given in words, hence 2 * n.
            MS_elem_WriteDataWords(h, 2 * n, 0, data, 1, status);
        } else {
            std::int16_t spec[8] = {etype::colourRecord, 0, 0, 0, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            // The store defaults are suspended around this one store. The matching call with 0
            // must follow on every path, failures included, or later elements would be stored
            // without them.
            MS_elem_SuspendStoreDefaults(1, 6);
            MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, status);
            MS_elem_SuspendStoreDefaults(0, 6);
            // The root's colour word is set only after the store succeeded.
            // MS_model_ReadColourRecord and the next call here find the record through it.
            if (status == 0) MS_heap_WriteWord(2 * 1 + 1 + 4, h.number);
        }
        if (status != 0) {
            status = status::noRoom;
            h = ElementHandle{};
        }
    }
    // The real work row comes back on every path, before the previous row is selected again.
    if (switched) CURMODEL.workRow = work;
    if (previous != 0) MS_model_Select(previous);
}

// Finds the view-slots element of the work model or creates it, and leaves the work model
// selected. Status stays 1 and h {0, 0} when there is no work model to select or its role is 3.
void MS_model_EnsureGridElement(ElementHandle& h, Status& status) {
    h = ElementHandle{};
    status = 1;
    if (MS_model_SelectWork() != 0 || rows[CURMODEL.currentRow].role == 3) return;
    const std::uint32_t e = MS_dir_ReadDword(kRootViewSlotsDword);
    if (e != 0 && e < CURMODEL.header.elementLimit && MS_elem_RecordOffset(static_cast<int>(e)) != 0 &&
        static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(static_cast<int>(e)))) == etype::viewSlots) {
        h = ElementHandle{CURMODEL.currentRow, static_cast<std::uint16_t>(e)};
        status = 0;
        return;
    }
    // A new element starts with zero slots, unless the display-list model has a view-slots element
    // whose values can be copied.
    std::uint32_t payload[28] = {};
    const int work = CURMODEL.currentRow;
    const int list = MS_services().displayListModelRow();
    if (MS_services().displayListMode() != 0 && list != work && MS_model_Select(list) == 0) {
        const std::uint32_t le8 = MS_dir_ReadDword(kRootViewSlotsDword);
        if (le8 != 0 && le8 < CURMODEL.header.elementLimit &&
            static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(static_cast<int>(le8)))) == etype::viewSlots) {
            MS_elem_ReadData({static_cast<std::uint16_t>(list), static_cast<std::uint16_t>(le8)}, 28, 0, payload);
        }
        // The work model must be current again before the store below, since new elements go into
        // the selected model.
        MS_model_Select(work);
    }
    std::int16_t spec[8] = {etype::viewSlots, 0, 0, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    MS_elem_SuspendStoreDefaults(1, 6);
    MS_elem_StoreElement(spec, 28, payload, serial, h, status);
    MS_elem_SuspendStoreDefaults(0, 6);
    // The number is recorded in the root's directory entry, so a second call returns this element
    // instead of making another.
    if (status == 0) MS_dir_WriteDword(kRootViewSlotsDword, h.number);
}

namespace {

// The global blocks a nested session replaces, in the order they are kept.
// The others of the fourteen (the selection list, text and annotation
// defaults, display settings...) join this table with their owners' issues.
struct StateBlock {
    void* address;
    std::int32_t bytes;
};
// The three counts are saved as one piece of 6 bytes that starts at role1Count, so they have to
// lie next to each other in this order.
static_assert(offsetof(CurrentModel, role2Count) == offsetof(CurrentModel, role1Count) + 2 &&
              offsetof(CurrentModel, role3Count) == offsetof(CurrentModel, role1Count) + 4);
// The display list's block is the program's (none without one).
std::array<StateBlock, 7> sessionBlocks() {
    // Saved pieces follow each other without names or sizes, so the order and sizes must be the
    // same at saving and at restoring. An empty display-list state takes no space.
    const std::span<std::byte> list = MS_services().displayListState();
    return {{
        {&STOREDEFAULTS, sizeof STOREDEFAULTS},
        {&DrawingScale, sizeof DrawingScale},
        {&DistanceTolerance, sizeof DistanceTolerance},
        {list.data(), static_cast<std::int32_t>(list.size())},
        {&CONTTABLE, sizeof CONTTABLE},
        {&CURMODEL.role1Count, 3 * sizeof(std::uint16_t)},
        {&CURMODEL.scan, sizeof CURMODEL.scan},
    }};
}

}  // namespace

// op 1 writes to the saved block and any other op reads from it. pos moves on by n only after a
// successful copy, which lets the caller chain pieces without working out offsets.
std::int16_t MS_model_CopyStateBlock(int op, std::int32_t& pos, void* block, std::int32_t n) {
    if (sessionBlock < 0 || n < 0) return 1;
    const std::int16_t r = op == 1 ? MS_blk_WriteBytesLong(sessionBlock, pos, block, n)
                                   : MS_blk_ReadBytesLong(sessionBlock, pos, block, n);
    if (r != 0) return 1;
    pos += n;
    return 0;
}

// op 1 saves and op 2 restores and then frees the copy, so one save serves one restore. Other ops,
// and op 2 without a saved state, do nothing.
void MS_model_SaveSessionState(int op) {
    const std::array<StateBlock, 7> blocks = sessionBlocks();
    if (op == 1) {
        std::int32_t total = 0;
        for (const auto& b : blocks) total += b.bytes;
        // One snapshot exists at a time: a second save replaces the first, so saves cannot be
        // nested.
        if (sessionBlock >= 0) MS_blk_Free(sessionBlock);
        sessionBlock = MS_blk_Allocate(total);
        if (sessionBlock < 0) {
            kvdtrdv_status_printf("STORE: no memory for the saved session state\n");
            return;
        }
    } else if (op != 2 || sessionBlock < 0) {
        return;
    }
    std::int32_t pos = 0;
    const float before = DrawingScale;
    for (const auto& b : blocks)
        if (b.bytes > 0) MS_model_CopyStateBlock(op, pos, b.address, b.bytes);
    if (op == 2) {
        MS_blk_Free(sessionBlock);
        sessionBlock = -1;
        // The tolerances that follow the drawing unit follow the restored one.
        const float restored = DrawingScale;
        // The loop has already overwritten DrawingScale. The old value is put back first so that
        // MS_tol_SetScale makes the change to the restored scale itself and the tolerances follow.
        DrawingScale = before;
        MS_tol_SetScale(restored);
    }
}

// Runs fn while the work model goes under a scratch number, then removes the scratch models and
// gives the work model its number back. Its saved drawing state and current entry are restored as
// well.
void MS_model_RunInScratchModels(void (*fn)()) {
    const ScanStateGuard keep;
    MS_scan_Reset();
    const StoreServices& program = MS_services();
    for (std::int16_t line = 1; line <= 3; ++line) program.clearMessageLine(line);
    const int work = CURMODEL.workRow;
    const std::uint16_t number = MS_model_RowNumber(work);
    // With the display list on, or without a work model, the number is left as it is and the steps
    // that restore it are skipped.
    const bool renumber = program.displayListMode() == 0 && inUse(work);
    if (renumber) rows[work].number = kFirstScratchModel;
    if (fn) fn();
    // A function that ends in the middle of a dimension rebuild leaves no
    // rebuild quiet behind it.
    DimensionQuiet = 0;
    // Removes the three numbers after kFirstScratchModel. The first itself is left out because the
    // work model may be carrying it at this point.
    for (std::uint16_t n = kFirstScratchModel + 1; n <= kFirstScratchModel + 3; ++n) {
        if (MS_model_FindRow(n) != 0) MS_model_Delete(n);
    }
    if (renumber) {
        // A model that fn made under the work model's number goes first, so
        // that the number is free for the work model again.
        for (int r = 1; r <= kModelTableSize; ++r) {
            if (r != work && inUse(r) && rows[r].number == number) MS_model_Delete(number);
        }
        // fn may have deleted the work model, so the row is tested again before it is renumbered.
        if (inUse(work)) rows[work].number = number;
    }
    if (inUse(work)) {
        MS_model_ViewStateSlots(2, work);
        std::uint8_t entry[kDrawingEntryBytes];
        program.headerEntry(entry);
        program.setCurrentEntry(entry);
    }
    program.openTrace(2);
}

void MS_model_GetCurrentDrawingIds(std::uint16_t& a, std::uint16_t& b) {
    a = currentDrawingIds[0];
    b = currentDrawingIds[1];
}

void MS_model_SetCurrentDrawingIds(std::uint16_t a, std::uint16_t b) {
    currentDrawingIds[0] = a;
    currentDrawingIds[1] = b;
}

void MS_util_ClearWord(int, std::int16_t& w) { w = 0; }

void MS_model_ResetSomeState() { MS_services().forgetLocatorEvent(); }

// Four blanks mean that no scratch model is named; there is no terminator.
char ScratchModelName[4] = {' ', ' ', ' ', ' '};

// Ignores every number but kScratchDetailModel. The name is blanked even if no such model was
// loaded.
void MS_model_CloseScratchModel(std::uint16_t model) {
    if (model != kScratchDetailModel) return;
    MS_model_Delete(model);
    std::memset(ScratchModelName, ' ', sizeof ScratchModelName);
}

// Adds a row and selects it, but writes no elements, so the caller has to fill the model. row
// stays 0 on failure, and the codes of MS_model_AddRow and MS_model_Select are passed on.
std::int16_t MS_model_OpenFromFile(std::uint16_t number, std::uint16_t role, std::uint32_t dirDwords,
                                   std::uint32_t dataDwords, std::uint16_t& row) {
    row = 0;
    std::uint16_t made = 0;
    const std::int16_t added = MS_model_AddRow(number, role, 0, 0, dirDwords, dataDwords, 0, made);
    if (added != 0) return added;
    if (const std::int16_t selected = MS_model_Select(made); selected != 0) {
        // Without this the number would stay taken by an empty model, and a second attempt would
        // be refused as a duplicate.
        MS_model_Delete(number);
        return selected;
    }
    row = made;
    return 0;
}

// Replaces whatever model is in the given row. The old one is deleted first, so it is gone even if
// the new one cannot be made and -1 is returned. The new model may land in another row, which
// rowOut reports.
std::int16_t MS_model_CreateEmpty(int row, std::uint16_t number, std::uint16_t role, std::uint32_t dirDwords,
                                  std::uint32_t dataDwords, std::uint16_t& rowOut) {
    rowOut = 0;
    if (const ModelTableRow* old = MS_model_Row(row); old != nullptr && old->number != 0)
        MS_model_Delete(old->number);
    std::uint16_t made = 0;
    if (MS_model_OpenFromFile(number, role, dirDwords, dataDwords, made) != 0) return -1;
    // A new drawing: no identification, no counters, created now, scale 1.
    std::uint8_t* h = MS_services().drawingState();
    std::memset(h + hdr::kDirFileName, ' ', 8);
    std::memset(h + hdr::kOwner, ' ', 8);
    std::memset(h + hdr::kIdentifier, ' ', 20);
    std::memset(h + hdr::kFileName, ' ', 6);
    std::memset(h + hdr::kDescription, ' ', 63);
    le::store<std::uint16_t>(h + hdr::kLimit16, 0);
    le::store<std::uint16_t>(h + hdr::kHeap16, 0);
    char stamp[12];
    MS_text_FormatDateStamp(stamp, 1);
    // The stamp holds the date in its first 6 characters and the time in the next 4; the last two
    // are not stored.
    std::memcpy(h + hdr::kCreateDate, stamp, 6);
    std::memcpy(h + hdr::kCreateTime, stamp + 6, 4);
    le::store<std::uint32_t>(h + hdr::kPlotScale, std::bit_cast<std::uint32_t>(1.0f));
    // Needs the model selected, which MS_model_OpenFromFile has done. With the display list there
    // are eight fixed elements, so the first one added later gets number 9.
    MS_model_InitFixedElements(0, 1);
    MS_sel_ClearSelection();
    Status st = 0;
    MS_model_LoadContainerTable(1, st);
    // Saved after the header fields above are filled in, so that a later op 2 for this row brings
    // back the new drawing's state.
    MS_model_ViewStateSlots(1, made);
    MS_services().loadDrawingColours();
    rowOut = made;
    return 0;
}
