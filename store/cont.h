// store/cont.h — containers: their chains, the current container and view,
// the element iterators with commit and rollback of pending elements, named
// containers and the container table of detail rows.
//
// A container (type 3005) or named container (3007) keeps its elements in
// eight doubly linked chains, one per chain class: payload words 3k-3 (head),
// 3k-2 (tail) and 3k-1 (committed tail) for class k = 1..8. An empty chain
// holds the container's own number in all three; the first element's
// previous link and the last element's next link hold it too. Elements after
// the committed tail are pending until the next commit.
#pragma once

#include <cstdint>

#include "common/types.h"

// Set while a detail drawing is being loaded into its container.
extern std::int16_t MS_cont_LoadingDetail;
// Nesting depth of container walks (element collection and display code):
// only the outermost walk fixes where an all-containers walk ends.
extern std::int16_t MS_cont_WalkDepth;
// The 8-character name that the next named container takes (set by the
// command that asks for it; blanks = none).
extern char MS_cont_PendingName[8];

// The container table of the current model in memory: up to 255 rows of
// {detail container element (0 while not loaded), detail number (-1 unused,
// valid 0..999), sheet (valid 1..200), use count}.
inline constexpr int kContainerTableRows = 255;
struct ContainerTable {
    std::int16_t rows[kContainerTableRows][4] = {};
    std::int16_t count = 0;        // rows read from the record
    std::uint16_t element = 0;     // the table element
    std::int16_t length = 0;       // its record length in dwords
    std::int16_t valid = 0;        // rows with detail number >= 0 and sheet >= 1
    std::int16_t firstUnused = 1;  // 1-based; count + 1 when all are used
    std::int16_t lastLoaded = 0;   // row of the detail loaded last
    char drive = ' ';              // drive of detail files in a host-translation run
};
extern ContainerTable CONTTABLE;
void MS_cont_ResetTable();

// --- The current container and view ---------------------------------------------
// h = {current row, open sub-container} with isSub 1, else {current row, current container}.
void MS_cont_GetCurrent(std::int16_t& isSub, ElementHandle& h);
// flag 1 opens h as the sub-container, 0 closes it.
void MS_cont_SetOpenSub(int flag, const ElementHandle& h);
// Makes container h (3005) current; the current view is kept when h owns
// it, else it becomes h's default view. Another type changes nothing and
// writes a diagnostic line.
void MS_cont_SetCurrent(const ElementHandle& h);
// The most steps an element walk of the current model takes: elementLimit
// per listed container (and one more), so that a cyclic chain of a damaged
// file cannot keep a walk going.
std::int64_t MS_cont_WalkStepLimit();
// mode 1: h = the container named name[2]; other modes: name = h's name.
// status 0 found, 1 not found.
void MS_cont_FindByName(int mode, char name[2], ElementHandle& h, Status& status);
// op 2: h = the next view after the current one (or the current one);
// 3: the current view becomes h; 4: h = the default view; else h = the current view.
void MS_cont_ViewOp(int op, ElementHandle& h);
// The first visible view of the current container, else the default view;
// the default view becomes the current view.
void MS_cont_FindVisibleView(ElementHandle& defaultView, ElementHandle& view, std::int16_t& found);
// The placement {tx, ty, cos, sin, scale} of the current container (identity
// when a sub-container is open).
void MS_cont_GetPlacement(std::int16_t& isSub, float pl[5]);

// --- Iterators ---------------------------------------------------------------------
// The next element of the current container on the chains of the scan
// state, from h = {0, 0}; {0, 0} at the end. With the all-containers flag set
// and no sub-container open the walk goes on through the following
// containers of the directory (making each current) and ends when it is back
// at the container it started from.
void MS_cont_NextElement(const ElementHandle& h, ElementHandle& next);
// The next pending element of the current container (or open sub-container)
// after h, classes 8 down to 1; {0, 0} when there is none.
void MS_cont_NextPendingInContainer(const ElementHandle& h, ElementHandle& next);
// The same through the following containers as MS_cont_NextElement does, in
// the work model; 1 when it cannot be selected.
std::int16_t MS_cont_NextPendingElement(const ElementHandle& h, ElementHandle& next);
// Mode 1 commits the pending elements, any other mode deletes them
// (dimensions last; a note-like annotation 3011 of subtype 0 stays and is
// then committed). With the all-containers flag set and no sub-container
// open, every container of the directory. 1 when the work model cannot be
// selected, else 0.
std::int16_t MS_cont_CommitOrRollback(int mode);
std::int16_t MS_cont_CommitOrRollbackOne(int mode);
// How many commits (mode 1) have made pending elements lasting since the
// process started: a count that changes whenever a model gained elements.
std::uint32_t MS_cont_CommitCount();

// --- Container table -----------------------------------------------------------------
// Reads the container table of the current model into memory; modes 2 and 3
// also load the detail files its rows name. Status 0, 100 no room, 90 a load failed.
void MS_model_LoadContainerTable(int mode, Status& status);
// Writes the in-memory table back into its record and reloads it (mode 3).
void MS_elem_StoreTableRecord(Status& status);

// --- Named containers and placements ----------------------------------------------------
// A new named container in the work model, opened as the sub-container; slot
// = its slot in the named-container list. Status 1 work model not
// selectable, 100 no room.
void MS_elem_CreateNamedContainer(ElementHandle& h, std::int16_t& slot, Status& status);
// The 8-character name of a named container; 8 blanks and status 1 otherwise.
void MS_elem_GetContainerName(const ElementHandle& h, char name[8], Status& status);
// n = the number of containers in the directory; index and h = the last
// non-empty slot of the named-container list.
void MS_elem_GetRootContainer(std::int16_t& n, std::int16_t& index, ElementHandle& h, Status& status);
// The named container in slot index (1-based; -1 the last non-empty slot,
// index then replaced by it). err 1 outside the list or for an empty slot.
void MS_elem_GetListedContainer(std::int16_t& index, ElementHandle& h, Status& err);
// The first named container whose 8-character name equals name: err = its
// slot; -1 and {0, 0} when none.
void MS_elem_FindContainerByName(const char name[8], ElementHandle& h, std::int16_t& err);
// The next non-empty slot of the named-container list after the one that
// holds cur (from the start when cur's number is 0 or cur is not listed),
// going round from the last slot to slot 1; pos = its slot. {0, 0} and pos
// 0 when the list holds no container.
void MS_elem_NextListedContainer(const ElementHandle& cur, ElementHandle& next, std::int16_t& pos);
// 1 when type is in annotation class 1, 2 or 3, else 0.
std::int16_t MS_elem_IsTypeInClass(int cls, int type);
// The placement of the view that holds h (see MS_cont_GetPlacement).
void MS_elem_GetViewPlacement(const ElementHandle& h, float pl[5], int useCurrent);

// Entry n (from 1) of the container table record: container = its first
// word, out = the other three. 0 without reading when the model has no
// table (or n lies outside it), else 1.
int MS_cont_ReadTableEntry(int n, std::uint16_t& container, std::int16_t out[3]);
// out = {h's model, word 24 (its view) / word 25 (its matrix) of container h}.
void MS_cont_GetViewElement(const ElementHandle& h, ElementHandle& out);
void MS_cont_GetMatrixElement(const ElementHandle& h, ElementHandle& out);
// out = {h's model, the element named by payload word 25 of container h}:
// the element that carries its placement (in a container 3005 its matrix,
// in a named container 3007 its second reference point). 0 when that element
// is live in h's model, else 1 (out's number then 0).
std::int16_t MS_cont_GetPlacementPoint(const ElementHandle& h, ElementHandle& out);

// Deletes the detail containers (3099) that the container table lists, with
// their elements, and frees their rows: mode 1 leaves rows still in use
// (use count above 0) untouched; other modes empty their containers but keep
// their detail, sheet and use count. err 1 unless the table read is the
// model's own and has at most 254 rows.
void MS_elem_ClearListedContainers(int mode, Status& err);
