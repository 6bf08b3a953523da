// Containers made with their view and matrix, the root's lists and the
// model's usage.
#include <bit>
#include <cstring>
#include <vector>

#include "store/cont.h"
#include "store/dir.h"
#include "store/heap.h"
#include "store/root.h"
#include "store/view.h"
#include "store/xfer.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/program.h"

namespace {

using ViewTest = StandInTest;

std::vector<std::uint32_t> payloadOf(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
    MS_elem_ReadData(h, len, 0, d.data());
    return d;
}

TEST_F(ViewTest, ContainersUnderAParent) {
    EXPECT_EQ(MS_root_FollowingContainer(0), 5);
    EXPECT_EQ(MS_root_FollowingContainer(5), 0);
    const int before = MS_root_ContainerCount();
    const float frame[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 0};
    const float placement[5] = {1, 2, 0.5f, 0, 1};
    const ElementHandle parent{static_cast<std::uint16_t>(workRow), 5};
    ElementHandle a, b;
    Status err = 9;
    MS_view_StoreViewRecords(parent, "AB", frame, placement, a, err);
    ASSERT_EQ(err, 0);
    MS_view_StoreViewRecords(parent, "CD", frame, placement, b, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(MS_root_ContainerCount(), before + 2);
    EXPECT_EQ(MS_root_FollowingContainer(5), a.number);
    EXPECT_EQ(MS_root_FollowingContainer(a.number), b.number);
    EXPECT_EQ(MS_root_FollowingContainer(b.number), 0);

    std::uint16_t parentWords[28] = {};
    MS_elem_ReadWords(parent, 28, 0, parentWords);
    EXPECT_EQ(parentWords[27], 2) << "two created under it";

    // The new record: the chains of classes 1-5 and 8 empty (its own
    // number), class 6 starting at the view and 7 at the matrix; then view,
    // matrix, parent 5 and no children.
    std::uint16_t w[28] = {};
    MS_elem_ReadWords(a, 28, 0, w);
    EXPECT_EQ(payloadOf(a).size(), 14u);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 23}) EXPECT_EQ(w[i], a.number) << i;
    ElementHandle view, matrix;
    MS_cont_GetViewElement(a, view);
    MS_cont_GetMatrixElement(a, matrix);
    EXPECT_EQ(w[15], view.number);
    EXPECT_EQ(w[18], matrix.number);
    EXPECT_EQ(w[24], view.number);
    EXPECT_EQ(w[25], matrix.number);
    ElementHandle carrier;
    EXPECT_EQ(MS_cont_GetPlacementPoint(a, carrier), 0);
    EXPECT_EQ(carrier, matrix) << "word 25 names the element carrying the placement";
    EXPECT_EQ(MS_cont_GetPlacementPoint(view, carrier), 1) << "not a container";
    EXPECT_EQ(carrier.number, 0);
    EXPECT_EQ(w[26], 5);
    EXPECT_EQ(w[27], 0);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(view.number)), etype::view);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(matrix.number)), etype::placementMatrix);
    const std::vector<std::uint32_t> vp = payloadOf(view);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::bit_cast<float>(vp[static_cast<std::size_t>(i)]), placement[i]);

    float got[12];
    MS_view_GetTransform(view, got);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], frame[i]) << i;
    MS_view_GetTransform(ElementHandle{static_cast<std::uint16_t>(workRow), 0}, got);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[1], 0.0f);
}

TEST_F(ViewTest, NamedListAndSubContainerFrame) {
    std::memcpy(MS_cont_PendingName, "PART-A  ", 8);
    ElementHandle first, second;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(first, slot, st);
    ASSERT_EQ(st, 0);
    Status ls = 0;
    const ElementHandle inside = storeLine(3.0f, ls);  // stored into the open sub-container
    std::memcpy(MS_cont_PendingName, "PART-B  ", 8);
    MS_elem_CreateNamedContainer(second, slot, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(MS_root_NextListedNumber(0), first.number);
    EXPECT_EQ(MS_root_NextListedNumber(first.number), second.number) << "the last slot is read";
    EXPECT_EQ(MS_root_NextListedNumber(second.number), 0);
    float frame[12] = {};
    MS_view_GetTransform(inside, frame);
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(frame[i], identity[i]);
    ElementHandle h;
    EXPECT_EQ(MS_root_GetContainerTable(h), 1);
    EXPECT_EQ(h.number, 4);
    std::uint16_t container = 9;
    std::int16_t row[3] = {9, 9, 9};
    EXPECT_EQ(MS_cont_ReadTableEntry(1, container, row), 1);
    EXPECT_EQ(container, 0);
    EXPECT_EQ(MS_cont_ReadTableEntry(2, container, row), 0) << "past the record";
}

TEST_F(ViewTest, UsageAndFitting) {
    std::int32_t out[2] = {};
    MS_heap_GetUsage(out);
    // Numbers 1-8 in use below the limit 9, no free chain; data dwords 1-66.
    EXPECT_EQ(out[0], CURMODEL.header.elementLimit);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 66);

    struct Case {
        const char* what;
        float box[4];
        double w, h, scale, want;
    };
    const Case cases[] = {
        {"twice the window's width", {0, 0, 200, 100}, 100, 100, 1.0, 2.0},
        {"half the window", {0, 0, 50, 25}, 100, 100, 2.0, 1.0},
        {"a point fills nothing", {5, 5, 5, 5}, 100, 100, 3.0, 1.0},
        {"a zero window side keeps the scale", {0, 0, 200, 100}, 0, 100, 3.0, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double scale = c.scale;
        MS_view_FitScale(c.box, c.w, c.h, scale);
        EXPECT_DOUBLE_EQ(scale, c.want);
    }
    double w = 9, h = 9, scale = 9, centre[2] = {9, 9};
    MS_view_GetWindowScale(w, h, scale, centre);
    EXPECT_EQ(w, 0.0) << "no screen menu: no window";
    EXPECT_EQ(scale, 0.0);
}

}  // namespace

namespace {

// With room for one more number only, a new container (three numbers) and a
// detail container in a full directory are refused whole.
TEST_F(ViewTest, AFullStoreChangesNothing) {
    const int row = addFreshModel(30, 2, 520000, 4096);
    ASSERT_NE(row, 0);
    Status st = 9;
    MS_heap_GrowModelStore(2, 1, 0, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(MS_model_SetRole(30, 1, 0), 0);
    CURMODEL.header.nextFree = CURMODEL.header.elementLimit = 65534;
    const ModelHeader before = CURMODEL.header;
    const int containers = MS_root_ContainerCount();
    const float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const float placement[5] = {0, 0, 1, 0, 1};
    ElementHandle h;
    MS_view_StoreViewRecords({static_cast<std::uint16_t>(row), 5}, "ZZ", frame, placement, h, st);
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(h.number, 0);
    EXPECT_EQ(MS_root_ContainerCount(), containers);
    EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
    EXPECT_EQ(CURMODEL.header.elementLimit, before.elementLimit);

    MS_model_LoadContainerTable(1, st);
    CURMODEL.header.nextFree = CURMODEL.header.elementLimit = 65535;
    std::int16_t tableRow = 0;
    MS_xfer_AddDetailContainer(12, 3, h, tableRow, st);
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(CONTTABLE.rows[1][1], -1) << "no row taken";
    EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
}

// With a display list in use, the active entry's model is the work model
// while its container and placement scale are shown; the work model is the
// work model again afterwards.
TEST_F(ViewTest, RefreshShowsTheActiveDisplayListModel) {
    const int other = addFreshModel(40, 2);
    ASSERT_NE(other, 0);
    program->listMode = 1;
    program->activeRow = static_cast<std::int16_t>(other);
    MS_view_RefreshWorkModel();
    EXPECT_EQ(program->containerShownFor, 40);
    EXPECT_EQ(program->scaleShownFor, 40);
    EXPECT_EQ(MS_model_GetWorkRow(), workRow);

    program->listMode = 0;  // no display list: the work model's own
    MS_view_RefreshWorkModel();
    EXPECT_EQ(program->scaleShownFor, kWorkModelNumber);
    EXPECT_EQ(MS_model_GetCurrentRow(), workRow);
}

}  // namespace
