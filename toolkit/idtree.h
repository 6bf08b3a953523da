// toolkit/idtree.h — an unbalanced binary search tree of opaque data, ordered
// by the comparison function given to each call. The object hierarchy keeps its
// index of top-level objects in one; it holds a few hundred entries at most.
//
// compare(a, b) returns -1 when a goes before b (to the left), anything else
// to go right; same(a, b) is non-zero when a and b are the same entry.
#pragma once

#include <cstdint>
#include <memory>

struct IdTreeNode {
    void* data = nullptr;
    std::unique_ptr<IdTreeNode> left;
    std::unique_ptr<IdTreeNode> right;
};

// A slot is the owning pointer that holds a node (the root pointer, or a
// node's left or right); it is empty where the searched data would go.
using IdTreeSlot = std::unique_ptr<IdTreeNode>;
using IdTreeCompare = std::int32_t (*)(const void* a, const void* b);
using IdTreeSame = std::int32_t (*)(const void* a, const void* b);
using IdTreeRelease = void (*)(void* data);
using IdTreeVisit = std::int32_t (*)(void* nodeData, void* data);

// Walks from the root: stops at a node whose data is the same as data,
// otherwise goes left when compare(data, node data) is -1, else right. Returns
// the slot where it stopped (empty when data is not in the tree).
IdTreeSlot* UIT_idtree_Find(IdTreeSlot& root, const void* data, IdTreeCompare compare,
                            IdTreeSame same);

// 0 and a new leaf holding data; -1 when data is already there, -2 when memory
// runs out.
std::int32_t UIT_idtree_Insert(IdTreeSlot& root, void* data, IdTreeCompare compare,
                               IdTreeSame same);

// Deletes the node in slot, keeping the order: a node with two children takes
// over the data of the right-most node of its left subtree, which goes instead.
// Calls release(data) of the deleted data when given. An empty slot: nothing.
void UIT_idtree_Delete(IdTreeSlot& slot, IdTreeRelease release);

// Frees every node, children before parents, calling release(data) when given.
void UIT_idtree_FreeAll(IdTreeSlot& root, IdTreeRelease release);

// In-order walk (left, node, right) calling fn(node data, data); stops at and
// returns the first non-zero result, else 0.
std::int32_t UIT_idtree_Visit(const IdTreeNode* root, IdTreeVisit fn, void* data);
