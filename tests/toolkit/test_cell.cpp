// Tests of list cells and the binary tree of the object index.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/cell.h"
#include "toolkit/idtree.h"

namespace {

// Follows the next links from the first cell to the end and reads each payload as an int, so it
// suits only lists whose data pointers are int*. An empty list gives an empty vector.
std::vector<int> Values(const CellList& list) {
    std::vector<int> out;
    for (const ListCell* c = list.get(); c; c = c->next.get()) out.push_back(*static_cast<int*>(c->data));
    return out;
}

std::vector<int*> g_released;
// Records the pointers in the order they are handed over and frees nothing, because the payloads
// in these tests are local variables. Clear g_released before each step that checks it.
void Release(void* p) { g_released.push_back(static_cast<int*>(p)); }

TEST(CellList, PushAtHeadAndInsideRemoveAnyAndAll) {
    int a = 1, b = 2, c = 3, d = 4;
    CellList list;
    // Push takes a link, not a cell, and puts the new cell in front of whatever that link holds.
    // Passing the list itself therefore inserts at the head, and passing the empty link of the
    // last cell appends.
    ASSERT_EQ(UIT_cell_Push(list, &a), 0);
    ASSERT_EQ(UIT_cell_Push(list, &b), 0);                // head: 2 1
    ASSERT_EQ(UIT_cell_Push(list->next, &c), 0);          // after the first cell: 2 3 1
    ASSERT_EQ(UIT_cell_Push(list->next->next->next, &d), 0);  // at the end: 2 3 1 4
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 1, 4}));

    g_released.clear();
    EXPECT_EQ(UIT_cell_Remove(list, list->next->next.get(), Release), 0);  // the 1
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(g_released, (std::vector<int*>{&a}));

    // A cell outside the list and a null cell are both refused with -1, and the list stays as it
    // was.
    ListCell stranger;
    EXPECT_EQ(UIT_cell_Remove(list, &stranger, Release), -1);
    EXPECT_EQ(UIT_cell_Remove(list, nullptr, Release), -1);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4}));

    g_released.clear();
    EXPECT_EQ(UIT_cell_Clear(list, Release), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(g_released, (std::vector<int*>{&b, &c, &d}));  // first cell first
    // Clearing a list that is already empty succeeds, and the release function may be null.
    EXPECT_EQ(UIT_cell_Clear(list, nullptr), 0);
}

// Tree entries: an ordering key and an identity.
struct Item {
    int order;
    int id;
};

// Never returns 0: an equal order gives 1, which sends the new entry to the right of the one
// already there. Telling entries apart is left to SameId.
std::int32_t Compare(const void* a, const void* b) {
    return static_cast<const Item*>(a)->order < static_cast<const Item*>(b)->order ? -1 : 1;
}
// A yes or no answer, unlike Compare: nonzero means the same entry.
std::int32_t SameId(const void* a, const void* b) {
    return static_cast<const Item*>(a)->id == static_cast<const Item*>(b)->id;
}

// Receives the stored item, not the tree node. It must return 0, since any other value ends the
// walk.
std::int32_t Collect(void* node, void* out) {
    static_cast<std::vector<int>*>(out)->push_back(static_cast<Item*>(node)->id);
    return 0;
}

std::vector<int> InOrder(const IdTreeSlot& root) {
    std::vector<int> ids;
    UIT_idtree_Visit(root.get(), Collect, &ids);
    return ids;
}

TEST(IdTree, InsertKeepsOrderEqualKeysGoRightDuplicatesRefused) {
    // Inserted in this sequence, order 5 (id 1) is the root, 3 (id 2) has 1 and 4 below it, and 8
    // (id 3) has the second 5 (id 4) and 9 below it.
    Item items[] = {{5, 1}, {3, 2}, {8, 3}, {5, 4}, {1, 5}, {9, 6}, {4, 7}};
    IdTreeSlot root;
    for (auto& it : items) ASSERT_EQ(UIT_idtree_Insert(root, &it, Compare, SameId), 0);
    EXPECT_EQ(InOrder(root), (std::vector<int>{5, 2, 7, 1, 4, 3, 6}));
    // Another object with the same order and id as items[3]. The search meets that entry on its
    // path, so Insert answers -1 even though the address differs.
    Item again{5, 4};
    EXPECT_EQ(UIT_idtree_Insert(root, &again, Compare, SameId), -1);

    Item missing{4, 99};
    // A failed search still returns a link, the empty one where the entry would go. Here the path
    // is 5, 3, 4 and then right, because id 99 differs from id 7.
    EXPECT_EQ(*UIT_idtree_Find(root, &missing, Compare, SameId), nullptr);
    IdTreeSlot* hit = UIT_idtree_Find(root, &items[3], Compare, SameId);
    ASSERT_NE(*hit, nullptr);
    EXPECT_EQ((*hit)->data, &items[3]);
    UIT_idtree_FreeAll(root, nullptr);
}

TEST(IdTree, DeleteEveryShapeOfNodeKeepsTheRestOrdered) {
    // root 1 (two children), 2 (two children), 3 (right child only), 5 leaf.
    struct Case {
        int id;
        std::vector<int> after;
    };
    const Case cases[] = {
        {1, {5, 2, 7, 4, 3, 6}},  // two children: takes over the right-most of its left
        {2, {5, 7, 1, 4, 3, 6}},
        {3, {5, 2, 7, 1, 4, 6}},  // one child
        {5, {2, 7, 1, 4, 3, 6}},  // leaf
        {6, {5, 2, 7, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Item items[] = {{5, 1}, {3, 2}, {8, 3}, {5, 4}, {1, 5}, {9, 6}, {4, 7}};
        IdTreeSlot root;
        for (auto& it : items) UIT_idtree_Insert(root, &it, Compare, SameId);
        // Ids run from 1 in array order, so id 3 is items[2].
        Item* target = &items[c.id - 1];
        g_released.clear();
        // Delete gets the link that holds the node, so it can put another node in its place. The
        // release function stores the address of order because g_released holds int pointers.
        UIT_idtree_Delete(*UIT_idtree_Find(root, target, Compare, SameId),
                          [](void* p) { g_released.push_back(&static_cast<Item*>(p)->order); });
        EXPECT_EQ(InOrder(root), c.after);
        // Exactly one release, also when another entry moves into the deleted one's place: the
        // entry that moves must not be released.
        ASSERT_EQ(g_released.size(), 1u);
        EXPECT_EQ(g_released[0], &target->order);
        // Every remaining entry can still be found from the root.
        for (auto& it : items) {
            if (&it != target) {
                EXPECT_NE(*UIT_idtree_Find(root, &it, Compare, SameId), nullptr);
            }
        }
        UIT_idtree_FreeAll(root, nullptr);
    }
}

TEST(IdTree, ClearReleasesChildrenBeforeParentsAndWalkStopsEarly) {
    Item items[] = {{5, 1}, {3, 2}, {8, 3}};
    IdTreeSlot root;
    for (auto& it : items) UIT_idtree_Insert(root, &it, Compare, SameId);
    std::int32_t seen = 0;
    // The in-order walk meets ids 2, 1 and 3. The 42 returned at id 1 ends it and becomes the
    // result of Visit.
    EXPECT_EQ(UIT_idtree_Visit(root.get(),
                              [](void* node, void* n) -> std::int32_t {
                                  ++*static_cast<std::int32_t*>(n);
                                  return static_cast<Item*>(node)->id == 1 ? 42 : 0;
                              },
                              &seen),
              42);
    EXPECT_EQ(seen, 2);  // 2, then 1 stops it
    g_released.clear();
    UIT_idtree_FreeAll(root, [](void* p) { g_released.push_back(&static_cast<Item*>(p)->order); });
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(g_released, (std::vector<int*>{&items[1].order, &items[2].order, &items[0].order}));
}

// The cases of the containers' description: ids 50, 30, 70, 20, 40; 30 (two
// children) deleted, then the root 50, which takes 40 in its place; a middle
// cell removed; an empty list and tree; and the cell search.
std::int32_t ById(const void* a, const void* b) {
    // Each order in the table below is 0, so the id alone decides the place.
    return static_cast<const Item*>(a)->id < static_cast<const Item*>(b)->id ? -1 : 1;
}

TEST(Containers, TheDescribedCasesInOneTable) {
    Item items[] = {{0, 50}, {0, 30}, {0, 70}, {0, 20}, {0, 40}};
    IdTreeSlot root;
    EXPECT_EQ(UIT_idtree_Find(root, &items[0], ById, SameId), &root) << "an empty tree: the root link itself";
    for (auto& it : items) ASSERT_EQ(UIT_idtree_Insert(root, &it, ById, SameId), 0);
    struct Step {
        int deleted;
        std::vector<int> after;
        int rootId;
    };
    // Both steps work on the same tree. Deleting 30 lifts 20 into its place with 40 on its right,
    // so 40 is then the right-most entry to the left of 50 and becomes the root.
    const Step steps[] = {{30, {20, 40, 50, 70}, 50}, {50, {20, 40, 70}, 40}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.deleted);
        // A probe needs only the id, since neither ById nor SameId reads the order.
        Item probe{0, st.deleted};
        UIT_idtree_Delete(*UIT_idtree_Find(root, &probe, ById, SameId), nullptr);
        EXPECT_EQ(InOrder(root), st.after);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(static_cast<Item*>(root->data)->id, st.rootId);
    }
    UIT_idtree_FreeAll(root, nullptr);
    // With no tree Collect is not called, so its null output vector is never touched.
    EXPECT_EQ(UIT_idtree_Visit(nullptr, Collect, nullptr), 0);

    int a = 1, b = 2, c = 3;
    CellList list;
    EXPECT_EQ(UIT_cell_Remove(list, nullptr, nullptr), -1) << "an empty list";
    EXPECT_EQ(UIT_cell_Find(list.get(), [](void*, void*) -> std::int32_t { return 1; }, nullptr, nullptr), 0);
    UIT_cell_Push(list, &c);
    UIT_cell_Push(list, &b);
    UIT_cell_Push(list, &a);  // 1 2 3
    ListCell* found = nullptr;
    // Any nonzero answer is a match, and Find hands that same value back, here 7.
    const auto isTwo = [](void* d, void*) -> std::int32_t { return *static_cast<int*>(d) == 2 ? 7 : 0; };
    EXPECT_EQ(UIT_cell_Find(list.get(), isTwo, nullptr, &found), 7);
    ASSERT_EQ(found, list->next.get());
    EXPECT_EQ(UIT_cell_Remove(list, found, nullptr), 0);  // the middle cell
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    // The cell that found pointed to has been removed. A search without a match resets the pointer
    // to null rather than leaving the old address in it.
    EXPECT_EQ(UIT_cell_Find(list.get(), isTwo, nullptr, &found), 0);
    EXPECT_EQ(found, nullptr);
    // Without a test function nothing matches, and the result is 0.
    EXPECT_EQ(UIT_cell_Find(list.get(), nullptr, nullptr, &found), 0);
    UIT_cell_Clear(list, nullptr);
}

}  // namespace
