// Containers made with their view and matrix, the root's lists and the
// model's usage.
#include <bit>
#include <cstring>
#include <vector>

#include "store/cont.h"
#include "store/model.h"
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
    // A free chain of two numbers counts them out of the numbers in use.
    Status st = 9;
    const ElementHandle a = storeOf(1, 2, st);
    const ElementHandle b = storeOf(1, 2, st);
    MS_elem_DeleteElement(a, st);
    MS_elem_DeleteElement(b, st);
    const std::int32_t limit = CURMODEL.header.elementLimit;
    const auto top = static_cast<std::int32_t>(CURMODEL.header.heapTop);
    MS_heap_GetUsage(out);
    EXPECT_EQ(out[0], limit - 2);
    EXPECT_EQ(out[1], top - 1);
    // With the compatibility limit: what is still available of the configured
    // size, half of it in 8-dword entries.
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = 32000;
    MS_heap_GetUsage(out);
    EXPECT_EQ(out[0], 32000 / 2 / 8 - limit + 2);
    EXPECT_EQ(out[1], 32000 - top + 1);
    DEFAULTS.mainframe_compat = 0;
    DEFAULTS.max_model_size = 65535;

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

// The overview fits the window to the extents enlarged on every side by a
// twentieth of their smaller side (of the larger one when the smaller is 0):
// the centre the middle of the enlarged box, the scale the window's times the
// larger of the box's width and height over the window's.
TEST_F(ViewTest, TheOverviewFitsTheExtentsOrShowsTheSummary) {
    program->window = true;
    program->zoom = 2;
    program->field[0] = 200;  // the window: 400 by 200 at zoom 2
    program->field[1] = 100;
    struct Case {
        const char* what;
        float box[4];
        float centre[2];
        double scale;
    };
    const Case cases[] = {
        // 100 x 50, margin 2.5: 105 x 55 about (50, 25); 55 / 200 is larger.
        {"wider than high", {0, 0, 100, 50}, {50, 25}, 2 * 55.0 / 200},
        // 10 x 0: margin 0.5 of the larger side: 11 x 1 about (15, 3).
        {"a horizontal line", {10, 3, 20, 3}, {15, 3}, 2 * 11.0 / 400},
        // 1000 x 2000, margin 50: 1100 x 2100 about (-500, 1000).
        {"far and tall", {-1000, 0, 0, 2000}, {-500, 1000}, 2 * 2100.0 / 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program->hasExtents[static_cast<std::size_t>(workRow)] = true;
        program->extents[static_cast<std::size_t>(workRow)] = {c.box[0], c.box[1], c.box[2], c.box[3]};
        program->centreSets = program->scaleSets = 0;
        MS_view_DrawModelOverview(3);
        EXPECT_EQ(program->centreSets, 1);
        EXPECT_EQ(program->scaleSets, 1);
        EXPECT_FLOAT_EQ(program->centreSet[0], c.centre[0]);
        EXPECT_FLOAT_EQ(program->centreSet[1], c.centre[1]);
        EXPECT_NEAR(program->scaleSet, c.scale, 1e-6);
        EXPECT_EQ(MS_model_GetCurrentRow(), workRow);
    }

    // With the display list on: the union of the shown drawings' extents (a
    // hidden one does not count), each measured as the work model.
    const int a = addFreshModel(41, 2), b = addFreshModel(42, 2), hidden = addFreshModel(43, 2);
    MS_model_Select(workRow);
    program->listMode = 1;
    program->list[0] = {41, static_cast<std::uint16_t>(a), 0, 1};
    program->list[1] = {42, static_cast<std::uint16_t>(b), 0, 1};
    program->list[2] = {43, static_cast<std::uint16_t>(hidden), 0, 0};
    program->hasExtents[static_cast<std::size_t>(a)] = program->hasExtents[static_cast<std::size_t>(b)] = true;
    program->hasExtents[static_cast<std::size_t>(hidden)] = true;
    program->extents[static_cast<std::size_t>(a)] = {0, 0, 10, 10};
    program->extents[static_cast<std::size_t>(b)] = {20, -5, 30, 5};
    program->extents[static_cast<std::size_t>(hidden)] = {-900, -900, 900, 900};
    program->centreSets = 0;
    MS_view_DrawModelOverview(3);
    ASSERT_EQ(program->centreSets, 1);
    // {0, -5, 30, 10}: 30 x 15, margin 0.75: 31.5 x 16.5 about (15, 2.5).
    EXPECT_FLOAT_EQ(program->centreSet[0], 15);
    EXPECT_FLOAT_EQ(program->centreSet[1], 2.5f);
    EXPECT_NEAR(program->scaleSet, 2 * 16.5 / 200, 1e-6);
    EXPECT_EQ(MS_model_GetWorkRow(), workRow) << "the work model given back";
    EXPECT_EQ(MS_model_GetCurrentRow(), workRow);

    // Nothing to fit (no extents, or a single point): the model summary with
    // message 345 and the usage on line 3, no centre and no scale.
    program->listMode = 0;
    for (const bool point : {false, true}) {
        SCOPED_TRACE(point ? "a point" : "nothing");
        program->hasExtents[static_cast<std::size_t>(workRow)] = point;
        program->extents[static_cast<std::size_t>(workRow)] = {5, 5, 5, 5};
        program->centreSets = program->scaleSets = 0;
        program->cleared = 0;
        program->shownNumber = 0;
        MS_view_DrawModelOverview(2);
        EXPECT_EQ(program->centreSets, 0);
        EXPECT_EQ(program->scaleSets, 0);
        EXPECT_EQ(program->cleared, 1);
        EXPECT_EQ(program->shownNumber, 345);
    }
    // With a sub-container open the summary is only the usage and message
    // 343 in mode 2 (345 otherwise); the display is not cleared.
    MS_cont_SetOpenSub(1, ElementHandle{static_cast<std::uint16_t>(workRow), 5});
    program->cleared = 0;
    MS_view_DrawModelOverview(2);
    EXPECT_EQ(program->shownNumber, 343);
    EXPECT_EQ(program->cleared, 0);
    MS_view_DrawModelOverview(1);
    EXPECT_EQ(program->shownNumber, 345);
    MS_cont_SetOpenSub(0, ElementHandle{static_cast<std::uint16_t>(workRow), 5});
}

// The model summary clears the display, draws the model and names its
// state by mode; modes 2 and 3 show the usage (message 201) first.
TEST_F(ViewTest, TheModelSummaryByMode) {
    struct Case { int mode; std::int16_t message; };
    const Case cases[] = {{0, 346}, {1, 342}, {2, 343}, {3, 345}, {13, 344}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        program->cleared = program->drawn = 0;
        program->shownNumber = 0;
        program->clearedLines.clear();
        MS_view_ShowModelSummary(c.mode);
        EXPECT_EQ(program->cleared, 1);
        EXPECT_EQ(program->drawn, 1);
        EXPECT_EQ(program->shownNumber, c.message);
        EXPECT_EQ(!program->clearedLines.empty(), c.mode == 2 || c.mode == 3) << "line 3 cleared for the usage";
    }
    program->shownNumber = 0;
    MS_view_ShowModelSummary(7);
    EXPECT_EQ(program->shownNumber, 0) << "another mode names nothing";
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
