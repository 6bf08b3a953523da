// toolkit/cell.cpp — list cells.
#include "toolkit/cell.h"

#include <new>

std::int32_t UIT_cell_Push(CellList& list, void* data) {
    CellList cell;
    try {
        cell = std::make_unique<ListCell>();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    cell->data = data;
    // The old first cell must move into the new cell's next before the list takes the new cell. In
    // the other order, the assignment to list would free the whole old chain.
    cell->next = std::move(list);
    list = std::move(cell);
    return 0;
}

std::int32_t UIT_cell_Remove(CellList& list, ListCell* cell, CellRelease release) {
    if (cell == nullptr) return -1;
    CellList* slot = &list;
    while (*slot && slot->get() != cell) slot = &(*slot)->next;
    if (!*slot) return -1;
    // The cell is taken out of its slot first, so when owned goes out of scope it frees this one
    // cell and not its followers.
    CellList owned = std::move(*slot);
    *slot = std::move(owned->next);
    // Release runs after the unlinking, so the callback already sees a list without this cell.
    if (release) release(owned->data);
    return 0;
}

std::int32_t UIT_cell_Clear(CellList& list, CellRelease release) {
    while (list) {
        const std::int32_t r = UIT_cell_Remove(list, list.get(), release);
        if (r != 0) return r;
    }
    return 0;
}

std::int32_t UIT_cell_Find(ListCell* first, CellTest test, void* user, ListCell** found) {
    if (found) *found = nullptr;
    if (test == nullptr) return 0;
    for (ListCell* c = first; c; c = c->next.get()) {
        if (const std::int32_t r = test(c->data, user)) {
            if (found) *found = c;
            return r;
        }
    }
    return 0;
}
