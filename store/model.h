// store/model.h — the model table and the current model. Up to 220 models live
// at once, each in one store block (a memory block holding its directory area
// followed by its data area). CURMODEL says which model the store accessors
// work on; selecting a model swaps its saved header in and re-points them.
#pragma once

#include <cstdint>
#include <functional>

#include "common/types.h"

inline constexpr int kModelTableSize = 220;
inline constexpr std::uint32_t kDefaultDirectoryDwords = 8192;
inline constexpr std::uint32_t kDefaultDataDwords = 16384;

// Which container chains the element iterators visit, with a push-down stack.
struct ChainScanState {
    std::uint16_t classes[8] = {1, 2, 3, 4, 5, 6, 7, 0};  // chain classes in visiting order; 0 ends
    std::uint16_t position = 1;                             // index into classes, 1..8
    std::uint16_t allContainers = 0;  // iterate and commit through every following container
    std::uint16_t depth = 0;          // saved states on the stack
    std::uint16_t savedClasses[10][8] = {};
    std::uint16_t savedFlags[10] = {};
    std::uint16_t savedPositions[10] = {};
};

// The per-model part of CURMODEL, saved into the model's row when another
// model is selected and loaded from it on selection.
struct ModelHeader {
    std::uint32_t heapTop = 0;        // first free data dword
    std::uint32_t dataCapacity = 0;   // dwords
    std::uint32_t dirCapacity = 0;    // dwords
    std::uint16_t nextFree = 0;       // head of the free element chain
    std::uint16_t elementLimit = 0;   // one past the highest element number ever used
    std::uint16_t container = 0;      // current container
    std::uint16_t subContainer = 0;   // open sub-container, 0 = none
    std::uint16_t view = 0;           // current view
    std::uint16_t fileVersion1 = 3;   // set and read by the drawing-file code
    std::uint16_t fileVersion2 = 3;
};

struct CurrentModel {
    // Model-table state.
    std::uint16_t currentRow = 0;     // 0 = none
    std::uint16_t workRow = 0;        // 0 = no work model
    std::uint16_t role1Count = 0;
    std::uint16_t role2Count = 0;
    std::uint16_t role3Count = 0;
    std::uint16_t tableSize = kModelTableSize;
    std::uint16_t freeRowHead = 1;    // head of the free-row chain
    std::uint16_t stateRow = 0;       // the row whose saved drawing state is loaded
    // Accessor bounds: the current model's areas, sizes in dwords. With no
    // model selected the addresses are null and the sizes the defaults.
    std::uint8_t* dirBase = nullptr;
    std::int32_t dirSize = kDefaultDirectoryDwords;
    std::uint8_t* heapBase = nullptr;
    std::int32_t heapSize = kDefaultDataDwords;
    ModelHeader header;
    // Not saved per model.
    std::uint16_t serial = 0;         // creation serial, raised for every stored element
    ChainScanState scan;
    std::uint16_t pendingScan = 0;    // pending-scan position of the member walks
};

extern CurrentModel CURMODEL;

// One row of the model table (48 bytes in memory, kept in this field order).
struct ModelTableRow {
    std::uint16_t rowWord = 0;        // own number in use; next free row when free
    std::uint16_t number = 0;         // model number, 0 = free
    std::uint16_t creationA = 0;
    std::int16_t creationB = 0;
    std::uint16_t purgePriority = 0;
    std::uint16_t role = 0;           // 1 work, 2 other, 3 cached for reference (purgeable)
    std::int16_t block = -1;          // memory-block handle of the store block
    std::uint32_t dirCapacity = 0;
    std::uint32_t dataCapacity = 0;
    std::uint16_t creationC = 0;
    std::uint32_t heapTop = 0;
    std::uint16_t nextFree = 0;
    std::uint16_t elementLimit = 0;
    std::uint16_t container = 0;
    std::uint16_t subContainer = 0;
    std::uint16_t spare = 0;
    std::uint16_t view = 0;
    std::uint16_t fileVersion1 = 3;
    std::uint16_t fileVersion2 = 3;
};
static_assert(sizeof(ModelTableRow) == 48);

// The row (1..220) of the model table; null outside.
ModelTableRow* MS_model_Row(int row);

// 0 interactive; 1 host-translation run; 2 and 3 while whole drawings are
// converted. When non-zero the store stores into the current model, uses the
// default style and skips display and recorder side effects.
extern std::int16_t ExchangeMode;

// Model numbers by convention.
inline constexpr std::uint16_t kWorkModelNumber = 1;
inline constexpr std::uint16_t kFirstDetailModel = 3000;     // 3000..3004 cached details
// The model the highlighted reference drawing of the view command is loaded in.
inline constexpr std::uint16_t kReferenceModel = 2000;
inline constexpr std::uint16_t kFirstReferenceModel = 4000;  // 4000..4004 cached reference drawings
inline constexpr std::uint16_t kFirstScratchModel = 6001;    // 6001..6004 scratch models

// --- Table ------------------------------------------------------------------
void MS_model_ResetTable();
std::int16_t MS_model_AddRow(std::uint16_t number, std::uint16_t role, int, int,
                             std::uint32_t dirDwords, std::uint32_t dataDwords, int,
                             std::uint16_t& row);
std::int16_t MS_model_AllocateStore(int, std::uint32_t dirDwords, std::uint32_t dataDwords,
                                    std::uint16_t& row);
void MS_model_InitFixedElements(int, int withDisplayList);
std::int16_t MS_model_Select(int row);
std::int16_t MS_model_SwapHeader(int op, int row);
std::int16_t MS_model_SetCurrentRow(int row);
// Re-points the accessor bounds at the current row's block after it grew.
void MS_model_PointAccessors();
// 1 when elements of the model in that row may not be changed (the display
// list's protection mode decides), else 0.
std::int16_t MS_model_IsWriteProtected(int row);
int MS_model_CheckRow(int row);
int MS_model_FindRow(std::uint16_t number);
std::uint16_t MS_model_RowNumber(int row);
std::uint16_t MS_model_GetKind(int row);
int MS_model_GetWorkRow();
int MS_model_GetCurrentRow();
std::int16_t MS_model_SelectWork();
void MS_model_GetRoleSummary(std::uint16_t& workNumber, std::uint16_t& currentNumber,
                             std::uint16_t& role2Count, std::uint16_t& role3Count);
std::int16_t MS_model_SetRole(std::uint16_t number, std::uint16_t role, int);
// 1 when the number is not in the table, or when the saved-state store
// cannot be set up or the model cannot be selected: the model is then left as
// it was. Otherwise the model is gone (1 still when its store block could not
// be released).
std::int16_t MS_model_Delete(std::uint16_t number);
// Opens a new, empty model `number` with the role and area sizes of
// MS_model_AddRow and selects it: 0 with row = the new row; AddRow's status
// (1, 100) when it cannot be added; the select's status when it cannot be
// selected, the new model then deleted again.
std::int16_t MS_model_OpenFromFile(std::uint16_t number, std::uint16_t role, std::uint32_t dirDwords,
                                   std::uint32_t dataDwords, std::uint16_t& row);
// Replaces the model in `row` (when there is one) by a new, empty model
// `number` with the role and area sizes of MS_model_AddRow, for a new
// drawing: the drawing header's identification and counters cleared, its
// creation stamp written and its scale 1.0; fixed elements, an empty
// selection, the container table loaded, the row's view state saved.
// 0 with rowOut = the new row; -1 when the row cannot be added or selected.
std::int16_t MS_model_CreateEmpty(int row, std::uint16_t number, std::uint16_t role, std::uint32_t dirDwords,
                                  std::uint32_t dataDwords, std::uint16_t& rowOut);
std::int16_t MS_model_FreeStore(int row);
std::int16_t MS_model_FreeExternalData(int row);
// Calls fn for each raster element (2005) the scan of the current model's
// 2000s chains meets from the current container on, the scan state kept and
// a cyclic chain cut at the walk bound; fn's false ends the walk. The scan
// makes the containers it walks current in turn: callers keep their own.
void MS_model_ForEachRaster(const std::function<bool(const ElementHandle&)>& fn);
// Walks the raster elements (2005) of the current model's 2000s chains, the
// current container first and then the following ones (the scan state, the
// current container and the open sub-container are kept). op 0: 1 as soon
// as there is one, else 0. op 1 loads each one's image data file (a failure
// shows message 353 and stops: 1 with flag 1); op 2 sets flag 1 when there
// is any; op 3 writes each image block to its image data file (a failure
// stops: 1 with flag 1; an element without a block of its own writes
// nothing). flag
// starts at 0; the result is 0 otherwise.
std::int16_t MS_model_ProcessExternalFiles(int op, int, std::int16_t& flag);
void MS_model_ListPurgeable(int kind, int, int& n, int rows[]);
void MS_model_GetCapacityDefaults(std::uint32_t& dirDwords, std::uint32_t& dataDwords);
std::int16_t MS_model_SplitCapacity(int code, std::int32_t& dirDwords, std::int32_t& dataDwords);

// --- Units, scale, colour record, grid ---------------------------------------
// The work model's root word 6 (the current model's while the display list
// is off): its low byte is the dimension kind (DIMSETTINGS.kind; 2 outside
// 1..6); a drawing unit other than the last one seen gives the primary unit
// (DIMSETTINGS.primaryUnit) its class: 1 above 10, 2 above 2, 7 above 0.5
// (6 and 8 stay), 4 above 0.05 (5 and 6 stay), else 3.
void MS_model_ReadUnits();
void MS_model_GetScale(float& unit);
void MS_model_SetScale(const float& unit);
void MS_model_ReadColourRecord(int max, std::uint32_t buf[], int& n);
// Stores the first n dwords (at most 131) of data as the drawing colour
// record (type 3100, unchained) of the work model (of the display-list model
// while the display list is on outside an exchange run), creating it and
// naming it in root word 4 when there is none. Status 100 when there is no room.
void MS_model_StoreColourRecord(int n, const std::uint32_t data[], ElementHandle& h, Status& status);
// Element 1's last two directory dwords hold model-wide element numbers: the
// seventh the model's grid (type 2004, written by the grid commands), the
// eighth its view-slot record (type 3017). They are two elements, not one
// kept in two places.
inline constexpr std::int32_t kRootGridDword = 7;
inline constexpr std::int32_t kRootViewSlotsDword = 8;

// The view-slot record (type 3017, 28 dwords) that element 1's last directory
// dword names, created when missing (a copy of the display-list model's
// one while the display list is on). Status 1 when the work model cannot be
// selected or is a cached model; else the store's status.
void MS_model_EnsureGridElement(ElementHandle& h, Status& status);
// For kind 2 the grid element that element 1's seventh directory dword names
// in the current model, else (and when none) the empty handle.
void MS_model_GetGridElement(int kind, ElementHandle& h);

// --- Reference caches ---------------------------------------------------------
// The cached model whose kind and identifier fields (4, 6 and 20 characters)
// match, selected; mode 1 only looks up (1 when absent), other modes load the
// drawing into the next cache row in turn: 9 for a failed load (10 passed through).
std::int16_t MS_model_FindLoadedDrawing(int mode, char kind, const char* f4, const char* f6,
                                        const char* id20, std::uint16_t& number, std::uint16_t& row);
// The same for details, which also restore their drawing unit as DrawingScale.
std::int16_t MS_model_FindLoadedDetail(int mode, char kind, const char* f4, const char* f6,
                                       const char* id20, std::uint16_t& number, std::uint16_t& row);
void MS_model_ReleaseReferenceDrawings();
void MS_model_ReleaseDetailDrawings();

// --- Saved states --------------------------------------------------------------
// Copies of the 694-byte current-drawing state per row: op 1 save, 2 load (3
// when never saved), 4 save into slot 0 remembering the loaded row, 5 restore
// both (1 when nothing saved), 10 forget all rows.
std::int16_t MS_model_ViewStateSlots(int op, int row);

// Copies of the global blocks that a nested session replaces (op 1 save,
// 2 restore and release): see the table in the source for the blocks kept.
void MS_model_SaveSessionState(int op);
// One step of that copy: op 1 copies n bytes of block into the state at
// pos, op 2 back; pos advances by n. 1 when the state block is missing or
// too small.
std::int16_t MS_model_CopyStateBlock(int op, std::int32_t& pos, void* block, std::int32_t n);

// Runs fn as a library command would run: scan state pushed and reset,
// message lines 1-3 cleared, the work model renumbered 6001 while the
// display list is off; afterwards the scratch models and any model fn made
// under the work number are deleted and the work model and its drawing
// state are restored, and the quiet flag of dimension rebuilds is cleared.
void MS_model_RunInScratchModels(void (*fn)());

void MS_model_GetCurrentDrawingIds(std::uint16_t& a, std::uint16_t& b);
void MS_model_SetCurrentDrawingIds(std::uint16_t a, std::uint16_t b);
void MS_util_ClearWord(int, std::int16_t& w);
// Clears the words of the locator state that name an element or window of
// the drawing shown before (its state, element key and window id), so that
// a pick made there is not taken for one of the next drawing.
void MS_model_ResetSomeState();

// Two-character name of the first container of every model ("MA", low byte first).
inline constexpr std::uint32_t kFirstContainerName = 'M' | ('A' << 8);

// The scratch model a detail is read into, and its 4-character name field.
inline constexpr std::uint16_t kScratchDetailModel = 6999;
extern char ScratchModelName[4];
// Deletes model 6999 when `model` is it and blanks the name field.
void MS_model_CloseScratchModel(std::uint16_t model);
