// toolkit/cell.h — singly linked lists of cells {data, next}. A list is the
// owning pointer to its first cell (empty when null); the address of any
// cell's next pointer is itself a list, so the same calls insert and remove at
// any position. Cells own only themselves: the data stays the caller's unless
// a release function is given on removal.
#pragma once

#include <cstdint>
#include <memory>

struct ListCell {
    void* data = nullptr;
    std::unique_ptr<ListCell> next;
};

using CellList = std::unique_ptr<ListCell>;
using CellRelease = void (*)(void* data);

// Links a new cell holding data in front of the cell that list points at.
// Returns 0, or -1 when memory runs out (the list is unchanged).
std::int32_t UIT_cell_Push(CellList& list, void* data);

// Unlinks cell from the list, calls release(data) when given, frees the cell.
// Returns 0, or -1 when the cell is not in the list.
std::int32_t UIT_cell_Remove(CellList& list, ListCell* cell, CellRelease release);

// Removes every cell, first cell first. Returns 0 or the first failure.
std::int32_t UIT_cell_Clear(CellList& list, CellRelease release);

// Calls test(data, user) for each cell from first on until it answers
// non-zero; returns that answer and stores its cell in found (when given).
// 0 when the end is reached or first or test is null (found then null).
using CellTest = std::int32_t (*)(void* data, void* user);
std::int32_t UIT_cell_Find(ListCell* first, CellTest test, void* user, ListCell** found);
