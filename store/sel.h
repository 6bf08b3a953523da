// store/sel.h — the selection: the shared selection list, grouped by model,
// and one bitmap page per model row (one bit per element number) so that
// asking whether an element is selected costs one bit test.
//
// The list is a word list W[1..65534]: each model with selected elements
// owns one segment W[s] = 0, W[s+1] = its model row, W[s+2..s+1+c] its
// element numbers in the order they were added; the closing word W[T] = 0
// follows the last segment (the empty list has T = 1). start[m] = s and
// count[m] = c per model row. The list is held in memory only.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::int32_t kSelectionWords = 65535;  // W[1..65534]
inline constexpr std::int32_t kBitmapPageBytes = 8192;

// A copy of the list state; the words themselves are kept by the module.
struct SelectionState {
    std::int16_t active = 1;         // selection-active flag
    std::int32_t position = 1;       // walk position, from 1
    std::int32_t total = 1;          // T: index of the closing 0 word
    std::uint16_t currentModel = 0;  // model of the segment the walk reads
    std::uint16_t lastStarted = 0;   // row of the segment started last
    std::int32_t start[221] = {};    // per model row 1..220
    std::int32_t count[221] = {};
};
// The list state (read-only outside store/sel.cpp).
const SelectionState& MS_sel_State();
// W[i] for 1 <= i <= T, 0 elsewhere.
std::uint16_t MS_sel_Word(std::int32_t i);
// Empties the list and releases both bitmap blocks (start-up and tests).
void MS_sel_Reset();

// --- Bitmaps -------------------------------------------------------------------------
// op 1 sets h's bit, 0 clears it, 2 tests it. was = the previous state (1
// set, 0 clear) when the bit changed or for op 2; -1 when op 1 finds it set,
// op 0 finds it clear, for another op, and when the bitmap block cannot grow
// (then also grew = 0; else grew = 1).
void MS_sel_BitmapOp(int op, const ElementHandle& h, std::int16_t& was);
void MS_sel_BitmapOp(int op, const ElementHandle& h, std::int16_t& was, std::int16_t& grew);
// First call: allocates the bitmap block with one zero page (1 when that
// fails); later calls clear every page and the per-model counts. 0 on success.
std::int16_t MS_sel_ReleaseBitmaps();

// --- The list --------------------------------------------------------------------------
// Adds h (and sets the bits of an annotation's members). 0 added or already
// selected (or h is empty or deferred); 1 refused: the word list is full or
// the bitmap block cannot grow (said once on the status window until the
// selection is cleared).
std::int16_t MS_sel_AddElement(const ElementHandle& h);
// Takes h out of the selection if it is selected.
void MS_sel_RemoveElement(const ElementHandle& h);
// state 1 when h's bit is set, else 0.
void MS_sel_IsSelected(const ElementHandle& h, std::int16_t& state);
// The walk: restart {0, 0} starts at position 1 (callers then pass the
// handle returned last); each call gives the next element and {0, 0} at the end.
void MS_sel_NextSelected(ElementHandle& restart, ElementHandle& h);
// When h is selected, exchanges it with the entry the walk returned last
// (searching h's model run from there on): 1 exchanged, else 0.
std::int16_t MS_sel_BringForward(const ElementHandle& h);
// Clears every listed bit (with the members' bits), releases the bitmaps
// and empties the list.
void MS_sel_ClearSelection();
// op 1 saves the whole selection aside and empties it; any other op brings
// it back. 1 when refused (nothing to save into / already saved / nothing
// saved), 0 on success.
std::int16_t MS_sel_SaveSelection(int op);
// result 0 empty selection or invalid first element; 1 the first selected
// element lies in the current container; 2 elsewhere.
void MS_sel_CheckFirstInContainer(std::int16_t& result);

// --- Member-wide operations ------------------------------------------------------------
// mode 0 clears, 1 sets the mark flag of every selected element and its
// members, then removes (0) or puts (1) the highlight on the selection.
void MS_sel_FlagSelection(int mode, int inherit);
// 0 hide the selection, 3 show it, 1 and 2 unflag and flag it.
void MS_sel_HighlightSelection(int mode);
// Ops 1 and 4 clear, 2 and 5 set the mark flag of h and, for types from
// 3011, of its members; ops 1 and 2 redraw h.
void MS_memb_FlagMembers(int op, const ElementHandle& h);
// Applies op 2-11 to a composite or annotation and its members.
void MS_memb_ApplyToComposite(const ElementHandle& h, int op);
// Mode 1 deletes the selected elements that may be deleted; every mode
// ends with an empty selection. status 4 when nothing was deleted, else 0.
void MS_sel_DeleteSelected(int mode, Status& status);
// Redraws selected curves whose defining elements are not all selected.
void MS_sel_CheckSelectedSplines();
// The fence selection: the candidates a fence or window pick collects, at
// most 200 {element handle, flag} pairs with a count and an iteration
// position. The construction commands fill it (commands/construct/fence.h);
// the store empties it.
inline constexpr int kFenceEntries = 200;

struct FenceSelection {
    std::int16_t count = 0;     // entries in use
    std::int16_t position = 0;  // iteration position
    struct Entry {
        ElementHandle h;
        std::int16_t flag = 0;
    } entries[kFenceEntries] = {};
};
extern FenceSelection FENCESELECTION;

// Empties the fence selection.
void MS_sel_ClearCandidateList();
// Steps the walk back by one entry, so that the entry returned last comes
// again (after MS_sel_BringForward, the element brought forward). 1 when
// stepped, 0 at the start.
std::int16_t MS_sel_StepBack();
