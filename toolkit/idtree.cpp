// toolkit/idtree.cpp — the binary search tree of the object index.
#include "toolkit/idtree.h"

#include <new>

// Keeps untyped pointers in a binary search tree whose nodes are owned by the slot above them.
// Find hands back the slot and not the node, so Insert can fill the empty slot where the search
// ended and Delete can relink the tree through the slot it gets, with no parent pointers. One tree
// needs the same comparison pair on every call, or a search takes another path than the insertion
// did.
IdTreeSlot* UIT_idtree_Find(IdTreeSlot& root, const void* data, IdTreeCompare compare,
                            IdTreeSame same) {
    IdTreeSlot* slot = &root;
    while (*slot) {
        IdTreeNode& node = **slot;
        if (same(data, node.data)) break;
        slot = compare(data, node.data) == -1 ? &node.left : &node.right;
    }
    return slot;
}

std::int32_t UIT_idtree_Insert(IdTreeSlot& root, void* data, IdTreeCompare compare,
                               IdTreeSame same) {
    IdTreeSlot* slot = UIT_idtree_Find(root, data, compare, same);
    if (*slot) return -1;
    try {
        *slot = std::make_unique<IdTreeNode>();
    } catch (const std::bad_alloc&) {
        return -2;
    }
    (*slot)->data = data;
    return 0;
}

void UIT_idtree_Delete(IdTreeSlot& slot, IdTreeRelease release) {
    if (!slot) return;
    void* gone = slot->data;
    if (slot->left && slot->right) {
        IdTreeSlot* last = &slot->left;
        while ((*last)->right) last = &(*last)->right;
        slot->data = (*last)->data;
        // The right-most node has no right child, so its left subtree can take its slot whole: 5
        // with a left child 4 moves up, and 4 takes its place.
        IdTreeSlot lifted = std::move((*last)->left);
        *last = std::move(lifted);
    } else {
        IdTreeSlot child = slot->left ? std::move(slot->left) : std::move(slot->right);
        slot = std::move(child);
    }
    if (release) release(gone);
}

void UIT_idtree_FreeAll(IdTreeSlot& root, IdTreeRelease release) {
    if (!root) return;
    UIT_idtree_FreeAll(root->left, release);
    UIT_idtree_FreeAll(root->right, release);
    if (release) release(root->data);
    root.reset();
}

std::int32_t UIT_idtree_Visit(const IdTreeNode* root, IdTreeVisit fn, void* data) {
    if (root == nullptr) return 0;
    if (const std::int32_t r = UIT_idtree_Visit(root->left.get(), fn, data)) return r;
    if (const std::int32_t r = fn(root->data, data)) return r;
    return UIT_idtree_Visit(root->right.get(), fn, data);
}
