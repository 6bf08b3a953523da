// The grid element, locator snapping and point input from locator, pick and
// typed coordinates.
#include "store/grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "store/celem.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/model.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/store/program.h"

namespace {

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        MS_model_ResetTable();
        MS_tol_Reset();
        DEFAULTS.max_model_size = 65535;
        // The row is kept so that a test can check the model number in a returned handle. A row of
        // 0 means that no model was added, and nothing after it could work.
        workRow = addFreshModel(kWorkModelNumber);
        ASSERT_NE(workRow, 0);
    }
    void TearDown() override { MS_model_ResetTable(); }
    // Builds the header with the visible flag in word 0, snapping in word 1 and the two spacing
    // counts in words 3 and 4. The values in words 2, 5 and 8 differ from each other, so that a
    // swapped word shows when the grid is read back.
    ElementHandle write(std::int16_t snap, const float* origin, std::vector<float> xs, std::vector<float> ys) {
        GridHeader h;
        h.words[0] = 1;
        h.words[1] = snap;
        h.words[2] = 3;
        h.words[3] = static_cast<std::int16_t>(xs.size());
        h.words[4] = static_cast<std::int16_t>(ys.size());
        h.words[5] = -4;
        h.words[8] = 8;
        ElementHandle g;
        Status err = 9;
        MS_grid_Write(0, h, origin, xs.data(), ys.data(), g, err);
        EXPECT_EQ(err, 0);
        return g;
    }
    // The snapping call takes its input from the current event and not from arguments, so the
    // position has to be put there first.
    void snapped(float x, float y, float* out) {
        program->event.x = x;
        program->event.y = y;
        MS_grid_SnapLocatorPoint(out);
    }
    storetest::ProgramStandIn program;
    int workRow = 0;
};

TEST_F(Grid, WriteReadAndTheStoredLayout) {
    const float origin[2] = {1.5f, -2};
    const ElementHandle g = write(1, origin, {10, 20}, {5});
    // 46 dwords are 6 for the header and 40 shared by the x and y spacings.
    std::uint32_t d[46];
    MS_elem_ReadData(g, 46, 0, d);
    // The index counts from 1: six header dwords and two x spacings come first, so the first y
    // spacing is the ninth dword, d[8]. No count is stored; the x count follows from this index as
    // 9 - 7 = 2.
    EXPECT_EQ(d[0], 1u | (9u << 16));  // word A, first y spacing at index 9
    EXPECT_EQ(d[1], 1u | (3u << 16));
    EXPECT_EQ(std::bit_cast<float>(d[2]), 1.5f);
    // Header word 5 is -4, kept as the 16 bits 0xFFFC in the low half. Word 6 above it is 0, so
    // the sign must not spread into the upper half.
    EXPECT_EQ(d[4], 0xFFFCu);
    EXPECT_EQ(d[5], 8u << 16);
    EXPECT_EQ(std::bit_cast<float>(d[7]), 20.0f);
    EXPECT_EQ(std::bit_cast<float>(d[8]), 5.0f);
    EXPECT_EQ(d[9], 0u);  // end mark
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(g, type, subtype, flag, len);
    EXPECT_EQ(type, 2004);
    EXPECT_EQ(flag, 1);  // the visible flag is word A
    GridHeader h;
    float o[2], xs[40], ys[40];
    Status err = 9;
    ElementHandle found;
    MS_grid_Access(1, found, h, o, xs, ys, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(found.number, g.number);
    // The counts 2 and 1 in words 3 and 4 were worked out on reading, the first from the y index
    // and the second by counting up to the end mark.
    const std::int16_t want[9] = {1, 1, 3, 2, 1, -4, 0, 0, 8};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.words[i], want[i]) << i;
    EXPECT_EQ(xs[1], 20.0f);
    EXPECT_EQ(ys[0], 5.0f);
    EXPECT_EQ(o[1], -2.0f);
    // 40 spacings: no end mark, all 40 come back.
    std::vector<float> forty(30, 1.0f), ten(10, 2.0f);
    // 30 + 10 fills the spacings up to the last dword, so the y count has to stop at the end of
    // the record, with no 0 to stop it.
    write(1, origin, forty, ten);
    MS_grid_Access(1, found, h, o, xs, ys, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(h.words[3], 30);
    EXPECT_EQ(h.words[4], 10);
    EXPECT_EQ(ys[9], 2.0f);
    EXPECT_EQ(found.number, g.number) << "the same element is rewritten";
    // Only y spacings: the first y spacing at index 7, no x spacing read.
    GridHeader onlyY = h;
    // With no x spacings the y values follow the header directly, so their index is 6 + 1 = 7 and
    // the x count read back is 7 - 7 = 0.
    onlyY.words[3] = 0;
    onlyY.words[4] = 2;
    const float none[1] = {0}, two[2] = {3.5f, 4.5f};
    MS_grid_Write(0, onlyY, origin, none, two, found, err);
    ASSERT_EQ(err, 0);
    MS_elem_ReadData(found, 1, 0, d);
    EXPECT_EQ(d[0] >> 16, 7u);
    // A marker value: it is still there after the read if nothing was written for x.
    xs[0] = -1;
    MS_grid_Access(1, found, h, o, xs, ys, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(h.words[3], 0);
    EXPECT_EQ(h.words[4], 2);
    EXPECT_EQ(ys[0], 3.5f);
    EXPECT_EQ(ys[1], 4.5f);
    EXPECT_EQ(xs[0], -1.0f) << "no x spacing written";
    // Counts that do not fit are refused on writing.
    GridHeader over;
    // 30 + 11 = 41 is one more than the 40 places in the record.
    over.words[3] = 30;
    over.words[4] = 11;
    MS_grid_Write(0, over, origin, xs, ys, found, err);
    EXPECT_EQ(err, 1);
}

TEST_F(Grid, TheEmptyGridRecordBecomesTheModelsGridElement) {
    // Type 2004 in the directory, on no chain, its record {47 dwords, n} of
    // 46 zeros at the heap top, named by element 1's grid dword.
    const std::uint32_t top = CURMODEL.header.heapTop;
    ElementHandle h;
    Status st = 9;
    // The store moves the heap top, which is why its old value was taken beforehand: the record
    // must begin exactly there.
    const std::uint16_t n = CON_elem_StoreRecord2004(h, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(n, 0);
    EXPECT_EQ(h.number, n);
    EXPECT_EQ(h.model, workRow);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(n)), 2004);
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(n)), 0);
    EXPECT_EQ(MS_dir_ReadDword(dirent::recordDword(n)), top);
    EXPECT_EQ(MS_dir_ReadDword(kRootGridDword), n);
    // The leading dword holds the record length in its low half and the element number in its high
    // half. The length 47 counts that dword itself, while the payload length reported further down
    // is 46.
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top)), 47u | (std::uint32_t{n} << 16));
    for (int i = 1; i <= 46; ++i) EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top) + i), 0u) << i;
    EXPECT_EQ(CURMODEL.header.heapTop, top + 47);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_EQ(type, 2004);
    EXPECT_EQ(len, 46);
    // Without a work model: nothing, status 1.
    MS_model_ResetTable();
    // A failed call also clears the handle, which still named the element from the successful
    // call.
    EXPECT_EQ(CON_elem_StoreRecord2004(h, st), 0);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(h.number, 0);
}

TEST_F(Grid, DamagedHeadersAreNotBelieved) {
    const float origin[2] = {0, 0};
    const ElementHandle g = write(1, origin, {10}, {5});
    struct Case { const char* what; std::uint32_t d0; float first; };
    // The x count is the y index less 7. Index 3 gives -4 and index 60 gives 53, beyond the 40
    // places. Index 8 claims one x spacing, but a first spacing of 0 is the end mark, so the list
    // is empty.
    const Case cases[] = {
        {"x count negative", 1u | (3u << 16), 10},
        {"counts beyond 40", 1u | (60u << 16), 10},
        {"no spacings", 1u | (8u << 16), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both dwords are written in each round, so that the damage of one case does not carry
        // over to the next.
        MS_elem_WriteData(g, 1, 0, &c.d0);
        MS_elem_WriteData(g, 1, 6, &c.first);
        GridHeader h;
        // 77 and the 9s in o show that a refused read leaves the caller's header and origin alone.
        h.words[3] = 77;
        float o[2] = {9, 9}, xs[40] = {}, ys[40] = {};
        Status err = 0;
        MS_grid_Read(g, h, o, xs, ys, err);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(h.words[3], 77);
        EXPECT_EQ(o[0], 9.0f);
        float p[2];
        snapped(14, 2.6f, p);  // unsnapped
        EXPECT_EQ(p[0], 14.0f);
    }
    // Two dwords are less than the six of the header, so the length must be checked before the
    // words are used.
    const ElementHandle shortGrid = storeReals(2004, 0, {0, 0});
    GridHeader h;
    float o[2], xs[40], ys[40];
    Status err = 0;
    MS_grid_Read(shortGrid, h, o, xs, ys, err);
    EXPECT_EQ(err, 1);
}

TEST_F(Grid, LocatorPointsSnapToTheNearestNode) {
    float p[2];
    snapped(14, 2.6f, p);
    EXPECT_EQ(p[0], 14.0f) << "no grid: unsnapped";
    const float origin[2] = {0, 0};
    write(1, origin, {10}, {5});
    struct Case { float in[2], out[2]; };
    // Nodes lie 10 apart in x and 5 apart in y, with the change at the halfway points: 14 is below
    // 15 and goes to 10, 15.1 goes to 20, and 2.6 is past 2.5 and goes to 5. The same holds below
    // the origin, where -2.4 goes to 0 and -2.6 to -5.
    const Case cases[] = {{{14, 2.6f}, {10, 5}}, {{15.1f, -2.4f}, {20, 0}}, {{-2.6f, -2.6f}, {0, -5}}};
    for (const Case& c : cases) {
        snapped(c.in[0], c.in[1], p);
        EXPECT_FLOAT_EQ(p[0], c.out[0]);
        EXPECT_FLOAT_EQ(p[1], c.out[1]);
    }
    // The spacings repeat in turn, giving nodes at 0, 1, 4, 5, 8 and so on. Halfway between 1 and
    // 4 is 2.5, so 2.4 and 2.6 part there. To the left the pattern runs on with period 4 to -4 and
    // -3, so -3.4 goes to -3.
    write(1, origin, {1, 3}, {5});
    snapped(2.4f, 0, p);
    EXPECT_FLOAT_EQ(p[0], 1);
    snapped(2.6f, 0, p);
    EXPECT_FLOAT_EQ(p[0], 4);
    snapped(-3.4f, 0, p);
    EXPECT_FLOAT_EQ(p[0], -3);
    write(0, origin, {10}, {5});
    snapped(14, 2.6f, p);
    EXPECT_EQ(p[0], 14.0f) << "snap word 0";
    // A spacing below 0 gives no rising row of nodes, so the point is passed through unsnapped.
    write(1, origin, {-10}, {5});
    snapped(14, 2.6f, p);
    EXPECT_EQ(p[0], 14.0f) << "a negative spacing";
}

// Typed coordinates: the values of the current text, and the events the
// operator gives next (a text of its values, or a function key).
TEST_F(Grid, PointInput) {
    struct Next { std::int16_t cls; std::vector<float> values; };
    struct Case { const char* what; std::vector<float> first; std::vector<Next> next; std::int16_t flag;
                  std::int16_t status, err, cls; float local[2]; };
    // Two reals in one text complete the point, and the class is reported as a pick. One real asks
    // for a second text; a function key given instead ends the input with its class as status and
    // y as 0. With flag 1 no further event is awaited: status 3 comes back and y is left untouched
    // at -1.
    const Case cases[] = {
        {"two reals", {3, 4}, {}, 0, 0, 0, EV_PICK, {3, 4}},
        {"5 then 7", {5}, {{EV_TEXT, {7}}}, 0, 0, 0, EV_TEXT, {5, 7}},
        {"5 then a function key", {5}, {{EV_FKEY, {}}}, 0, EV_FKEY, 0, EV_TEXT, {5, 0}},
        {"one real, the caller completes", {5}, {}, 1, 3, 0, EV_TEXT, {5, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program->event = InputEvent{};
        program->event.cls = EV_TEXT;
        program->typed = {c.first};
        program->events.clear();
        for (const Next& n : c.next) {
            InputEvent e;
            e.cls = n.cls;
            program->events.push_back(e);
            // The queue of typed values advances with texts alone. A function key carries no
            // values, so it gets an event but no entry here.
            if (n.cls == EV_TEXT) program->typed.push_back(n.values);
        }
        std::int16_t cls = EV_TEXT, status = 9, err = 9;
        float world[2] = {-1, -1}, local[2] = {-1, -1};
        MS_input_ReadPoint(c.flag, cls, world, local, status, err);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(cls, c.cls);
        EXPECT_FLOAT_EQ(local[0], c.local[0]);
        EXPECT_FLOAT_EQ(local[1], c.local[1]);
        if (c.status == 0) {
            EXPECT_FLOAT_EQ(world[0], c.local[0]);  // the identity placement
            EXPECT_EQ(program->shownNumber, 142);
        }
    }
    // A locator over a line: status 1, nothing written; over a point: its coordinates.
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 1});
    const ElementHandle point = storeReals(1, 0, {6, 7});
    // The event names the element under the locator by model and number. The line has no single
    // position to offer, so the marker values of -1 must survive; the point gives its stored (6,
    // 7).
    for (const ElementHandle& e : {line, point}) {
        program->event = InputEvent{};
        program->event.cls = EV_LOCATOR;
        program->event.model = e.model;
        program->event.number = static_cast<std::int16_t>(e.number);
        std::int16_t cls = EV_LOCATOR, status = 9, err = 9;
        float world[2] = {-1, -1}, local[2] = {-1, -1};
        MS_input_ReadPoint(0, cls, world, local, status, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(status, e == line ? 1 : 0);
        EXPECT_EQ(world[0], e == line ? -1.0f : 6.0f);
        EXPECT_EQ(local[1], e == line ? -1.0f : 7.0f);
    }
    // A pick: the snapped locator point and the notice.
    const float origin[2] = {0, 0};
    write(1, origin, {10}, {5});
    program->event = InputEvent{};
    program->event.cls = EV_PICK;
    // Off the nodes on purpose: with spacings 10 and 5 the expected result is (10, 5), not the raw
    // position.
    program->event.x = 14;
    program->event.y = 2.6f;
    std::int16_t cls = EV_PICK, status = 9, err = 9;
    float world[2], local[2];
    MS_input_ReadPoint(0, cls, world, local, status, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(world[0], 10.0f);
    EXPECT_EQ(local[1], 5.0f);
    cls = EV_COMMAND;
    MS_input_ReadPoint(0, cls, world, local, status, err);
    // An event class that gives no point is handed back as the status, so the caller can act on
    // it.
    EXPECT_EQ(status, EV_COMMAND);
}

}  // namespace
