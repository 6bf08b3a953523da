// The model table: adding, selecting, swapping, deleting and purging models,
// and the byte image of a new model.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/adim.h"
#include "store/blk.h"
#include "store/file.h"
#include "store/dir.h"
#include "store/heap.h"
#include "store/scan.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/program.h"

namespace {

// One expected run of bytes: its area (the directory or the data heap), the 1-based dword where it
// starts, and as many bytes as the line lists, so runs may differ in length.
struct GoldenLine {
    bool directory;
    int dword;
    std::vector<std::uint8_t> bytes;
};

// Parses lines of the form area, dword index, hex bytes, separated by white space. Empty lines and
// lines starting with # are skipped. Any area word other than dir counts as the data heap, and an
// index or byte that is not a number makes std::stoi or std::stoul throw. A file that cannot be
// opened gives an empty list and no error, so the caller has to check the size.
std::vector<GoldenLine> readGolden(const std::string& path) {
    std::vector<GoldenLine> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string area, index;
        s >> area >> index;
        GoldenLine g{area == "dir", std::stoi(index), {}};
        std::string byte;
        while (s >> byte) g.bytes.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        out.push_back(g);
    }
    return out;
}

using ModelTest = StandInTest;

TEST_F(ModelTest, NewModelMatchesItsByteImage) {
    const auto golden = readGolden(std::string(KV_TEST_DATA) + "/new_model.hex");
    // A missing data file would leave golden empty and the loop below would pass without comparing
    // anything; this stops the test instead.
    ASSERT_GT(golden.size(), 10u);
    for (const auto& g : golden) {
        SCOPED_TRACE((g.directory ? "dir " : "data ") + std::to_string(g.dword));
        std::vector<std::uint8_t> got(g.bytes.size());
        // Dwords and bytes both count from 1, so dword d starts at byte 4d - 3: dword 1 at byte 1,
        // dword 2 at byte 5, dword 8 at byte 29.
        const int firstByte = 4 * g.dword - 3;
        if (g.directory) MS_dir_ReadBytes(got.data(), firstByte, static_cast<int>(got.size()));
        else MS_heap_ReadBytes(got.data(), firstByte, static_cast<int>(got.size()));
        EXPECT_EQ(got, g.bytes);
    }
    const ModelHeader& h = CURMODEL.header;
    // With the display list element the fixed elements end at number 8, so the next free number
    // and the limit are both 9. The next test leaves that element out, and both the heap top and
    // the limit come out one lower (66 and 8).
    EXPECT_EQ(h.heapTop, 67u);
    EXPECT_EQ(h.nextFree, 9);
    EXPECT_EQ(h.elementLimit, 9);
    EXPECT_EQ(h.container, 5);
    EXPECT_EQ(h.view, 6);
    EXPECT_EQ(h.subContainer, 0);
    EXPECT_EQ(CURMODEL.scan.allContainers, 1);
}

TEST_F(ModelTest, WithoutTheDisplayListElement) {
    // The second argument chooses whether the display list element is stored. The fixture's model
    // is initialised again in place, so the values below also show that nothing of the earlier
    // element 8 remains in the directory.
    MS_model_InitFixedElements(0, 0);
    EXPECT_EQ(CURMODEL.header.heapTop, 66u);
    EXPECT_EQ(CURMODEL.header.elementLimit, 8);
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(1)), 0);  // element 1's owner word: no element 8
    EXPECT_EQ(MS_dir_ReadDword(dirent::recordDword(8)), 0u);
}

TEST_F(ModelTest, RootFollowsTheDefaults) {
    // These defaults must be set before the fixed elements are stored, because the root record
    // takes its standard, convention and unit from them at that moment.
    DEFAULTS.dim_standard = 4;
    DEFAULTS.view_convention = 1;
    DEFAULTS.upi = 25.4f;
    MS_model_InitFixedElements(0, 1);
    // One word holds two settings: the standard in the low byte and the view convention in the
    // high byte, here 4 + 1 x 256 = 260.
    EXPECT_EQ(MS_heap_ReadWord(rootWord(6)), 4 + 256);
    float unit = 0;
    MS_model_GetScale(unit);
    EXPECT_FLOAT_EQ(unit, 25.4f);
    // Reads the root record back into DIMSETTINGS: the low byte of the packed word gives kind 4,
    // and the unit 25.4 gives primary unit class 1.
    MS_model_ReadUnits();
    EXPECT_EQ(DIMSETTINGS.kind, 4);
    EXPECT_EQ(DIMSETTINGS.primaryUnit, 1);
}

// CURMODEL.header is a working copy that belongs to the current row. Select has to put it away
// with the row being left and load that of the row being entered, and to move the heap and
// directory accessors to the new row's area. The test marks model 10 in both places, leaves it and
// comes back.
TEST_F(ModelTest, SelectSwapsHeadersAndRepointsTheAccessors) {
    const int other = addFreshModel(10, 2, 1024, 2048);
    ASSERT_NE(other, 0);
    CURMODEL.header.heapTop = 500;  // model 10's own header
    // Dword 100 lies above the work model's heap top of 67, so it reads 0 there. If the accessors
    // still pointed at model 10 after the switch, the marker would show up.
    MS_heap_WriteDword(100, 0xCAFEu);
    EXPECT_EQ(CURMODEL.heapSize, 2048);

    ASSERT_EQ(MS_model_Select(workRow), 0);
    EXPECT_EQ(CURMODEL.header.heapTop, 67u);
    EXPECT_EQ(CURMODEL.heapSize, 16384);
    EXPECT_EQ(MS_heap_ReadDword(100), 0u);

    ASSERT_EQ(MS_model_Select(other), 0);
    EXPECT_EQ(CURMODEL.header.heapTop, 500u);
    EXPECT_EQ(MS_heap_ReadDword(100), 0xCAFEu);
    EXPECT_EQ(MS_model_Select(other), 0);  // already current

    struct Case { int row; std::int16_t result; };
    // Rows out of range and rows that hold no model are refused alike with 1, and a refusal must
    // leave the current row as it was.
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{219, 1}, Case{221, 1}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(MS_model_Select(c.row), c.result);
        EXPECT_EQ(CURMODEL.currentRow, other);
    }
}

TEST_F(ModelTest, AddingAnExistingNumberChangesNothing) {
    std::uint16_t row = 0;
    // The head of the free chain is noted because a refused AddRow must not take a row off it.
    // Model number 0 is refused with the same status as a number already in use.
    const std::uint16_t head = CURMODEL.freeRowHead;
    EXPECT_EQ(MS_model_AddRow(kWorkModelNumber, 2, 0, 0, 64, 64, 0, row), 1);
    EXPECT_EQ(MS_model_AddRow(0, 2, 0, 0, 64, 64, 0, row), 1);
    EXPECT_EQ(CURMODEL.freeRowHead, head);
    EXPECT_EQ(CURMODEL.role2Count, 0);
}

TEST_F(ModelTest, DeletingTheCurrentModelLeavesNoCurrentRow) {
    const int other = addFreshModel(10, 2, 64, 128);
    EXPECT_EQ(CURMODEL.currentRow, other);
    // Delete takes a model number, not a row. Deleting the current model sets the current row to
    // 0, after which heap reads give 0 rather than touching the released area.
    EXPECT_EQ(MS_model_Delete(10), 0);
    EXPECT_EQ(CURMODEL.currentRow, 0);
    EXPECT_EQ(MS_heap_ReadDword(1), 0u);  // no area behind the accessors
    EXPECT_EQ(CURMODEL.role2Count, 0);
    EXPECT_EQ(CURMODEL.freeRowHead, other);  // the row heads the free chain again
    EXPECT_EQ(MS_model_FindRow(10), 0);
    // The number is no longer in the table, so a second deletion reports 1.
    EXPECT_EQ(MS_model_Delete(10), 1);

    // The work model's saved header is loaded; nothing is saved into the deleted row.
    ASSERT_EQ(MS_model_Select(workRow), 0);
    EXPECT_EQ(CURMODEL.header.heapTop, 67u);
    // A row without a store area has block -1. It must still be -1 after the Select above, which
    // had no current row whose header it could save.
    EXPECT_EQ(MS_model_Row(other)->block, -1);
}

// At most five models of role 3 are kept. Adding another first deletes the head of the purge list,
// so the count stays at 5.
TEST_F(ModelTest, ASixthCachedModelPurgesTheFirstListed) {
    std::uint16_t rows[6] = {};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(MS_model_AddRow(static_cast<std::uint16_t>(4000 + i), 3, 0, 0, 64, 64, 0, rows[i]), 0);
    }
    EXPECT_EQ(CURMODEL.role3Count, 5);
    // With priority 150 this row moves ahead of the other four, which tie and stay in row order:
    // the list starts rows[2], rows[0]. The next addition therefore drops model 4002, the one in
    // rows[2].
    MS_model_Row(rows[2])->purgePriority = 150;  // listed first
    int n = 0;
    int listed[kModelTableSize];
    MS_model_ListPurgeable(1, 0, n, listed);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(listed[0], rows[2]);
    EXPECT_EQ(listed[1], rows[0]);  // ties keep row order

    ASSERT_EQ(MS_model_AddRow(4005, 3, 0, 0, 64, 64, 0, rows[5]), 0);
    EXPECT_EQ(MS_model_FindRow(4002), 0);
    EXPECT_NE(MS_model_FindRow(4005), 0);
    EXPECT_EQ(CURMODEL.role3Count, 5);
}

TEST_F(ModelTest, AFullTableWithoutCachedModelsHasNoRoom) {
    std::uint16_t row = 0;
    // Starts at 2 because the fixture's work model already holds one row; the loop fills the
    // remaining kModelTableSize - 1 rows with models 102, 103 and so on.
    for (int i = 2; i <= kModelTableSize; ++i) {
        ASSERT_EQ(MS_model_AddRow(static_cast<std::uint16_t>(100 + i), 2, 0, 0, 8, 8, 0, row), 0) << i;
    }
    // An empty free chain is marked by a head one past the last row, not by 0.
    EXPECT_EQ(CURMODEL.freeRowHead, kModelTableSize + 1);
    // Status 100 means no room. Only models of role 3 may be purged to make some, so a table
    // filled with other roles refuses every role, role 3 included.
    EXPECT_EQ(MS_model_AddRow(999, 2, 0, 0, 8, 8, 0, row), 100);
    EXPECT_EQ(MS_model_AddRow(999, 3, 0, 0, 8, 8, 0, row), 100);

    // One cached model among them makes room for another.
    ASSERT_EQ(MS_model_SetRole(150, 3, 0), 0);
    EXPECT_EQ(MS_model_AddRow(999, 2, 0, 0, 8, 8, 0, row), 0);
    // Model 150 became role 3 and was the only candidate, so the addition deleted it and reused
    // its row.
    EXPECT_EQ(MS_model_FindRow(150), 0);
}

TEST_F(ModelTest, OpenFromFileSelectsTheNewModelAndChangesNothingWhenRefused) {
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_OpenFromFile(10, 2, 1024, 2048, row), 0);
    ASSERT_NE(row, 0);
    EXPECT_EQ(MS_model_FindRow(10), row);
    EXPECT_EQ(MS_model_GetCurrentRow(), row);
    EXPECT_EQ(CURMODEL.dirSize, 1024);
    EXPECT_EQ(CURMODEL.heapSize, 2048);

    // A number in use and a full table are refused with the table's status;
    // the model opened before stays the current one.
    std::uint16_t again = 7;
    EXPECT_EQ(MS_model_OpenFromFile(10, 2, 64, 64, again), 1);
    EXPECT_EQ(again, 0);
    // Starts at 3 because two rows are already taken, by the work model and by model 10.
    for (int i = 3; i <= kModelTableSize; ++i)
        ASSERT_EQ(MS_model_AddRow(static_cast<std::uint16_t>(100 + i), 2, 0, 0, 8, 8, 0, again), 0) << i;
    // Makes model 10 current for certain, so that the last check shows the refused call did not
    // move the selection.
    ASSERT_EQ(MS_model_Select(row), 0);
    EXPECT_EQ(MS_model_OpenFromFile(999, 2, 8, 8, again), 100);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(MS_model_FindRow(999), 0);
    EXPECT_EQ(MS_model_GetCurrentRow(), row);
}

TEST_F(ModelTest, PromotingACachedModelDemotesTheWorkModel) {
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(4000, 3, 0, 0, 64, 64, 0, row), 0);
    ASSERT_EQ(MS_model_Select(workRow), 0);
    // Promoting to role 1 does three things at once: the model leaves the role 3 count, the former
    // work model drops to role 2, and the promoted row becomes current although another row was
    // selected before.
    EXPECT_EQ(MS_model_SetRole(4000, 1, 0), 0);
    EXPECT_EQ(CURMODEL.role3Count, 0);
    EXPECT_EQ(CURMODEL.role2Count, 1);
    EXPECT_EQ(CURMODEL.role1Count, 1);
    EXPECT_EQ(MS_model_GetWorkRow(), row);
    EXPECT_EQ(MS_model_GetCurrentRow(), row);
    EXPECT_EQ(MS_model_GetKind(workRow), 2);

    EXPECT_EQ(MS_model_SetRole(4000, 1, 0), 0);  // unchanged
    // The statuses are kept apart: 2 for a role outside the known ones, 1 for a model number that
    // is not in the table.
    EXPECT_EQ(MS_model_SetRole(4000, 4, 0), 2);
    EXPECT_EQ(MS_model_SetRole(77, 2, 0), 1);
    EXPECT_EQ(MS_model_SetRole(4000, 2, 0), 0);  // the work model loses role 1
    EXPECT_EQ(MS_model_GetWorkRow(), 0);
    EXPECT_EQ(MS_model_SelectWork(), 1);

    std::uint16_t work = 9, current = 9, r2 = 0, r3 = 0;
    // The summary reports model numbers, not rows: 4000 for the current model and 0 for the absent
    // work model. Both models now have role 2, hence the count of 2.
    MS_model_GetRoleSummary(work, current, r2, r3);
    EXPECT_EQ(work, 0);
    EXPECT_EQ(current, 4000);
    EXPECT_EQ(r2, 2);
    EXPECT_EQ(r3, 0);
}

// The queries answer 0 for a free row, row 0 and a row out of range, so callers need no range
// check of their own. SetCurrentRow differs in that it reports row 0 as status 1.
TEST_F(ModelTest, RowQueries) {
    EXPECT_EQ(MS_model_CheckRow(workRow), workRow);
    EXPECT_EQ(MS_model_CheckRow(workRow + 1), 0);
    EXPECT_EQ(MS_model_CheckRow(0), 0);
    EXPECT_EQ(MS_model_CheckRow(500), 0);
    EXPECT_EQ(MS_model_RowNumber(workRow), kWorkModelNumber);
    EXPECT_EQ(MS_model_RowNumber(400), 0);
    EXPECT_EQ(MS_model_FindRow(0), 0);
    EXPECT_EQ(MS_model_SetCurrentRow(0), 1);
    const ModelTableRow* r = MS_model_Row(workRow);
    EXPECT_EQ(r->creationA, 1);
    EXPECT_EQ(r->creationB, -12);
    EXPECT_EQ(r->creationC, 1);
    EXPECT_EQ(r->purgePriority, 100);
}

// A code stands for a number of 1024-dword units. Up to 16 the data size is capped at 16380 and
// the directory is scaled by 14336 / 16380, rounded down: code 1 gives 1024 data and 896 directory
// dwords. Codes 17 to 31 give both areas code x 1024. Code 64 is a case of its own with no
// directory size.
TEST(ModelCapacity, SplitCapacityCodes) {
    struct Case { int code; std::int16_t result; std::int32_t dir; std::int32_t data; };
    const Case cases[] = {
        {0, -1, -7, -7},
        {65, 1, -7, -7},
        {1, 0, 896, 1024},
        {15, 0, 13443, 15360},  // 15360 x 14336 / 16380 = 13443.3
        {16, 0, 14336, 16380},
        {17, 0, 17408, 17408},
        {31, 0, 31744, 31744},
        {32, 1, -7, -7},   // would be negative as a 16-bit size
        {63, 1, -7, -7},
        {64, 0, 0, 524288},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The outputs start at -7 so that the refused codes can be seen to leave both of them
        // unwritten.
        std::int32_t dir = -7, data = -7;
        EXPECT_EQ(MS_model_SplitCapacity(c.code, dir, data), c.result);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(data, c.data);
    }
}

TEST(ModelCapacity, DefaultsAndTheCompatibilityLimit) {
    std::uint32_t dir = 0, data = 0;
    // DEFAULTS is shared by the whole test program and these tests use no fixture, so the flag is
    // set explicitly first and cleared again at the end.
    DEFAULTS.mainframe_compat = 0;
    MS_model_GetCapacityDefaults(dir, data);
    EXPECT_EQ(dir, 8192u);
    EXPECT_EQ(data, 16384u);
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = 0;
    MS_model_GetCapacityDefaults(dir, data);
    EXPECT_EQ(data, 65536u);
    // Only the divisibility by 8 is checked here, not the exact directory size that goes with
    // 65536 data dwords.
    EXPECT_EQ(dir % 8, 0u);
    DEFAULTS.mainframe_compat = 0;
}

// Several classes can share one unit, so ReadUnits keeps the present class when it already fits
// and otherwise picks the usual one. Unit 1.0 leaves classes 6 and 8 alone but turns class 1 into
// 7; unit 1/12 keeps class 5 but turns 7 into 4.
TEST_F(ModelTest, UnitClasses) {
    struct Case { float unit; std::int16_t before; std::int16_t after; };
    const Case cases[] = {
        {25.4f, 7, 1}, {2.54f, 7, 2}, {1.0f, 1, 7}, {1.0f, 6, 6}, {1.0f, 8, 8},
        {1.0f / 12, 7, 4}, {1.0f / 12, 5, 5}, {0.0254f, 7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        MS_model_SetScale(1000.0f);  // a unit different from the last one seen
        MS_model_ReadUnits();
        // Set after the first ReadUnits, which may itself change the class, and before the second,
        // which is the call under test.
        DIMSETTINGS.primaryUnit = c.before;
        MS_model_SetScale(c.unit);
        MS_model_ReadUnits();
        EXPECT_EQ(DIMSETTINGS.primaryUnit, c.after);
    }
    MS_heap_WriteWord(rootWord(6), 9);  // a standard outside 1..6
    MS_model_ReadUnits();
    EXPECT_EQ(DIMSETTINGS.kind, 2);
}

// The first argument picks the action. As the steps show, 1 saves the drawing state and 2 brings
// it back, 4 and 5 do the same with a separate slot, and 10 discards what was saved. Restoring
// what was never saved gives 3, and a row outside 1 to kModelTableSize gives 1.
TEST_F(ModelTest, SavedDrawingStatesFollowTheRow) {
    std::uint8_t* state = program->state.data();
    state[0] = 0x11;
    EXPECT_EQ(MS_model_ViewStateSlots(2, workRow), 3);  // never saved
    EXPECT_EQ(MS_model_ViewStateSlots(1, workRow), 0);
    state[0] = 0x22;
    EXPECT_EQ(MS_model_ViewStateSlots(4, workRow), 0);   // slot 0
    // The two slots must not overwrite each other: the first still holds 0x11 although 0x22 was
    // saved into the other one afterwards.
    EXPECT_EQ(MS_model_ViewStateSlots(2, workRow), 0);
    EXPECT_EQ(state[0], 0x11);
    EXPECT_EQ(MS_model_ViewStateSlots(5, workRow), 0);
    EXPECT_EQ(state[0], 0x22);
    EXPECT_EQ(MS_model_ViewStateSlots(10, workRow), 0);
    EXPECT_EQ(MS_model_ViewStateSlots(2, workRow), 3);
    EXPECT_EQ(MS_model_ViewStateSlots(1, 0), 1);
    EXPECT_EQ(MS_model_ViewStateSlots(1, kModelTableSize + 1), 1);
}

TEST_F(ModelTest, CachesReportMissingDrawings) {
    const char f4[4] = {'A', ' ', ' ', ' '};
    const char f6[6] = {'B', ' ', ' ', ' ', ' ', ' '};
    char id[20];
    std::memset(id, ' ', sizeof id);
    std::uint16_t number = 0, row = 0;
    // Mode 1 only looks up and reports 1 when the drawing is absent. Mode 2 also tries to load it
    // and reports 9 when that fails. Neither may move the current row.
    EXPECT_EQ(MS_model_FindLoadedDrawing(1, 'D', f4, f6, id, number, row), 1);
    EXPECT_EQ(MS_model_FindLoadedDrawing(2, 'D', f4, f6, id, number, row), 9);
    EXPECT_EQ(MS_model_FindLoadedDetail(2, 'D', f4, f6, id, number, row), 9);
    EXPECT_EQ(CURMODEL.currentRow, workRow);
}

// A loader standing in for the drawing files: the requested model, fresh,
// with a drawing unit of its own; a kind 'X' is not found.
int g_loads = 0;
void LoadFreshDrawing(const AuxDrawingRequest& request, Status& status) {
    ++g_loads;
    // The status is written only on success, at the end, so every early return leaves the value
    // the caller put there. The load is counted even when it fails.
    if (request.kind == 'X') return;
    std::uint16_t row = 0;
    // The new model must be selected before the fixed elements are stored and the scale is set,
    // because both calls write into whatever model is current.
    if (MS_model_AddRow(request.number, 3, 0, 0, 64, 128, 0, row) != 0 || MS_model_Select(row) != 0) return;
    MS_model_InitFixedElements(0, 1);
    MS_model_SetScale(25.4f);
    status = 0;
}

// The first look-up loads the drawing into the cache's first model number;
// the next with the same fields is a hit that loads nothing.
TEST_F(ModelTest, CachesLoadOnceAndThenHit) {
    program->openAuxDrawing = LoadFreshDrawing;
    g_loads = 0;
    const char f4[4] = {'A', ' ', ' ', ' '};
    const char f6[6] = {'B', ' ', ' ', ' ', ' ', ' '};
    char id[20];
    std::memset(id, ' ', sizeof id);
    struct Case {
        bool detail;
        std::uint16_t firstNumber;
    };
    // Both caches go through the same steps; they differ in the model number they start from and
    // in whether a hit restores the scale.
    for (const Case c : {Case{false, 4000}, Case{true, 3000}}) {
        SCOPED_TRACE(c.detail ? "detail" : "reference drawing");
        const auto find = [&](int mode, char kind, std::uint16_t& number, std::uint16_t& row) {
            return c.detail ? MS_model_FindLoadedDetail(mode, kind, f4, f6, id, number, row)
                            : MS_model_FindLoadedDrawing(mode, kind, f4, f6, id, number, row);
        };
        g_loads = 0;
        std::uint16_t number = 0, row = 0;
        ASSERT_EQ(find(2, 'D', number, row), 0);
        EXPECT_EQ(number, c.firstNumber);
        EXPECT_EQ(row, MS_model_FindRow(c.firstNumber));
        EXPECT_EQ(CURMODEL.currentRow, row);
        EXPECT_EQ(g_loads, 1);

        // Moves away from the cached model and sets the scale to 1.0, so that the look-up below
        // has to show what a hit restores: the current row in both caches, the scale of 25.4 only
        // for a detail.
        ASSERT_EQ(MS_model_Select(workRow), 0);
        DrawingScale = 1.0f;
        std::uint16_t again = 0, againRow = 0;
        EXPECT_EQ(find(1, 'D', again, againRow), 0) << "a hit, looked up only";
        EXPECT_EQ(again, number);
        EXPECT_EQ(againRow, row);
        EXPECT_EQ(CURMODEL.currentRow, row);
        EXPECT_EQ(g_loads, 1);
        EXPECT_EQ(DrawingScale, c.detail ? 25.4f : 1.0f) << "a detail brings its scale back";

        // The kind is part of the key, so E misses although every other field matches the cached
        // entry.
        EXPECT_EQ(find(1, 'E', again, againRow), 1) << "other fields: absent";
        EXPECT_EQ(find(2, 'X', again, againRow), 9) << "a failed load";
    }
    MS_model_ReleaseReferenceDrawings();
    MS_model_ReleaseDetailDrawings();
    EXPECT_EQ(MS_model_FindRow(4000), 0);
    EXPECT_EQ(MS_model_FindRow(3000), 0);
}

TEST_F(ModelTest, TheColourRecordIsCreatedOnceAndRewritten) {
    std::uint32_t colours[140];
    for (int i = 0; i < 140; ++i) colours[i] = 0x10000u + static_cast<std::uint32_t>(i);
    ElementHandle h;
    // Starts at a value that means failure, so that a call which never writes its status does not
    // pass as a success.
    Status st = 9;
    MS_model_StoreColourRecord(4, colours, h, st);
    ASSERT_EQ(st, 0);
    // The root record's word 4 is the only link to this element, which has no owner. Later stores
    // find it there and rewrite it instead of adding another.
    EXPECT_EQ(MS_heap_ReadWord(rootWord(4)), h.number);
    EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(h.number)), 0);  // in no chain
    std::uint32_t back[140] = {};
    int n = 0;
    MS_model_ReadColourRecord(140, back, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(back[3], 0x10003u);

    ElementHandle again;
    // The array has 140 entries, so the cap also keeps a request for 200 from reading past its
    // end. The same element grows from 4 to 131 dwords here and shrinks to 2 below, and the reader
    // reports the current length each time.
    MS_model_StoreColourRecord(200, colours, again, st);  // at most 131 dwords
    EXPECT_EQ(st, 0);
    EXPECT_EQ(again, h);
    MS_model_ReadColourRecord(140, back, n);
    EXPECT_EQ(n, 131);
    EXPECT_EQ(back[130], 0x10000u + 130);
    MS_model_StoreColourRecord(2, colours, again, st);
    MS_model_ReadColourRecord(140, back, n);
    EXPECT_EQ(n, 2);
}

TEST_F(ModelTest, TheModelRecordIsMadeWhenMissing) {
    ElementHandle h;
    Status st = 9;
    MS_model_EnsureGridElement(h, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(MS_dir_ReadDword(8), h.number);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(h.number)), etype::viewSlots);
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)))), 29);
    ElementHandle again;
    MS_model_EnsureGridElement(again, st);
    EXPECT_EQ(again, h);
    // The limit stands just above the new element, so the second call added nothing.
    EXPECT_EQ(CURMODEL.header.elementLimit, h.number + 1);

    // The record belongs to the work model. Giving the only one role 3 leaves none, and the call
    // then fails rather than using the current model.
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 3, 0), 0);
    MS_model_EnsureGridElement(again, st);
    EXPECT_EQ(st, 1);  // no work model
}

// The view-slot record lives in element 1's eighth directory dword and the
// grid in its seventh: ensuring the one neither makes nor hides the other.
TEST_F(ModelTest, TheViewSlotRecordAndTheGridKeepTheirOwnWords) {
    ElementHandle grid;
    // With no grid recorded the handle comes back in its default state; there is no status to
    // test.
    MS_model_GetGridElement(2, grid);
    EXPECT_EQ(grid, ElementHandle{});
    ElementHandle slots;
    Status st = 9;
    MS_model_EnsureGridElement(slots, st);
    ASSERT_EQ(st, 0);
    MS_model_GetGridElement(2, grid);
    EXPECT_EQ(grid, ElementHandle{}) << "the view-slot record is not the grid";

    const ElementHandle g = storeOf(2004, 46);
    // The grid is recorded by hand in dword 7, beside the view-slot record in dword 8. If either
    // call used the other's dword, one of the last four checks would find the wrong number.
    MS_dir_WriteDword(7, g.number);  // as the grid commands record it
    MS_model_GetGridElement(2, grid);
    EXPECT_EQ(grid, g);
    MS_model_GetGridElement(1, grid);
    EXPECT_EQ(grid, ElementHandle{}) << "only kind 2";
    ElementHandle again;
    MS_model_EnsureGridElement(again, st);
    EXPECT_EQ(again, slots);
    EXPECT_EQ(MS_dir_ReadDword(8), slots.number);
    EXPECT_EQ(MS_dir_ReadDword(7), g.number);
}

// A deletion that cannot be finished leaves the model whole: its images too.
TEST_F(ModelTest, ADeletionThatCannotBeFinishedChangesNothing) {
    const int other = addFreshModel(10, 2);
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);  // stores go into the work model
    const std::int16_t image = MS_blk_Allocate(100);
    ASSERT_GE(image, 0);
    Status st = 0;
    MS_file_AttachImageBlock(storeOf(etype::raster, 14, st), image, 100);
    // Every memory block in use: the saved-state store cannot be set up.
    std::vector<std::int16_t> fillers;
    // A negative result from MS_blk_Allocate means that no block is left. The numbers are kept so
    // that they can be given back below, after which the same deletion succeeds and frees the
    // image as well.
    for (std::int16_t b = MS_blk_Allocate(1); b >= 0; b = MS_blk_Allocate(1)) fillers.push_back(b);
    EXPECT_EQ(MS_model_Delete(10), 1);
    EXPECT_EQ(MS_model_FindRow(10), other);
    EXPECT_NE(MS_blk_Address(image), nullptr) << "the image was freed";
    EXPECT_NE(MS_blk_Address(MS_model_Row(other)->block), nullptr);
    EXPECT_EQ(MS_model_GetWorkRow(), other);

    for (std::int16_t b : fillers) MS_blk_Free(b);
    EXPECT_EQ(MS_model_Delete(10), 0);
    EXPECT_EQ(MS_model_FindRow(10), 0);
    EXPECT_EQ(MS_blk_Address(image), nullptr);
}

// A second model added as the work model demotes the first to role 2.
TEST_F(ModelTest, ASecondWorkModelDemotesTheFirst) {
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(20, 1, 0, 0, 64, 64, 0, row), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), row);
    EXPECT_EQ(MS_model_GetKind(workRow), 2);
    EXPECT_EQ(MS_model_GetKind(row), 1);
    EXPECT_EQ(CURMODEL.role1Count, 1);
    EXPECT_EQ(CURMODEL.role2Count, 1);
}

TEST_F(ModelTest, TheSessionStateComesBack) {
    STOREDEFAULTS.style = 3;
    MS_tol_SetScale(2.0f);
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    program->listBlock.used = 4;
    // Argument 1 saves the style defaults, the scale, the scan classes and the list block;
    // argument 2 restores them. Every one of them is changed in between, so a value that was left
    // out would show.
    MS_model_SaveSessionState(1);
    STOREDEFAULTS.style = 9;
    MS_tol_SetScale(5.0f);
    MS_scan_Reset();
    program->listBlock.used = 0;
    MS_model_SaveSessionState(2);
    EXPECT_EQ(STOREDEFAULTS.style, 3);
    EXPECT_EQ(DrawingScale, 2.0f);
    EXPECT_FLOAT_EQ(DistanceTolerance, 0.002f);
    EXPECT_EQ(CURMODEL.scan.classes[0], 6);
    EXPECT_EQ(program->listBlock.used, 4);
    MS_scan_Reset();
    // A restore uses up the saved state. This second one changes nothing, so the class stays at
    // the 1 set by the reset and does not return to 6.
    MS_model_SaveSessionState(2);  // nothing saved any more
    EXPECT_EQ(CURMODEL.scan.classes[0], 1);
    std::int32_t pos = 0;
    int word = 0;
    EXPECT_EQ(MS_model_CopyStateBlock(1, pos, &word, 4), 1);
}

int scratchRunRows = 0;
// Passed as the callback that runs among scratch models. It adds a model under the work model's
// number, which AddRow would normally refuse as taken, and changes the scan classes so that the
// caller can check that they are put back.
void makeScratchModels() {
    std::uint16_t row = 0;
    MS_model_AddRow(kFirstScratchModel + 1, 2, 0, 0, 64, 64, 0, row);
    MS_model_AddRow(kWorkModelNumber, 2, 0, 0, 64, 64, 0, row);  // the work number is free meanwhile
    scratchRunRows = row;
    MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST_F(ModelTest, ScratchModelsAreCleanedUp) {
    MS_scan_SetClasses(3, 0, 0, 0, 0, 0, 0, 0, 1);
    MS_model_RunInScratchModels(makeScratchModels);
    EXPECT_NE(scratchRunRows, 0);
    // The real work model keeps its row during the run and only its number is lent out, so the
    // scratch model of that number must have received another row.
    EXPECT_NE(scratchRunRows, workRow);
    EXPECT_EQ(MS_model_FindRow(kFirstScratchModel + 1), 0);
    EXPECT_EQ(MS_model_FindRow(kWorkModelNumber), workRow);
    EXPECT_EQ(MS_model_RowNumber(scratchRunRows), 0);
    EXPECT_EQ(CURMODEL.scan.classes[0], 3);
    EXPECT_EQ(CURMODEL.scan.allContainers, 1);
    // A null callback is accepted, and the work model must have its number back afterwards here
    // too.
    MS_model_RunInScratchModels(nullptr);
    EXPECT_EQ(MS_model_FindRow(kWorkModelNumber), workRow);
}

TEST_F(ModelTest, DeletingAModelReleasesItsImageBlocks) {
    const int other = addFreshModel(10, 2);
    ASSERT_EQ(MS_model_SetRole(10, 1, 0), 0);
    // The saved-state block is set up first, so that it cannot take a freed slot.
    ASSERT_EQ(MS_model_ViewStateSlots(10, other), 0);
    const std::int16_t image = MS_blk_Allocate(100);
    ASSERT_GE(image, 0);
    Status st = 0;
    const ElementHandle r = storeOf(etype::raster, 14, st);
    MS_file_AttachImageBlock(r, image, 100);
    // The second image hangs in another container, so Delete has to go through the chains of all
    // containers and not just the current one.
    const ElementHandle second = addContainer(nameWord("SB"));
    MS_cont_SetCurrent(second);
    const std::int16_t image2 = MS_blk_Allocate(100);
    const ElementHandle r2 = storeOf(etype::raster, 14, st);
    MS_file_AttachImageBlock(r2, image2, 100);
    // Promoting the work model again also makes it current, so model 10 is deleted while another
    // model is selected, and the selection must come back to the work row.
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    EXPECT_EQ(MS_model_Delete(10), 0);
    EXPECT_EQ(MS_blk_Address(image), nullptr);
    EXPECT_EQ(MS_blk_Address(image2), nullptr);
    EXPECT_EQ(CURMODEL.currentRow, workRow);
    EXPECT_NE(other, 0);
}

TEST_F(ModelTest, InitialisingForgetsTheWorkRowsImageNumbers) {
    // The table of used image numbers outlives a single test, so it is cleared before the marks
    // are set and again at the end.
    MS_file_ResetImageNumbers();
    imageNumberUsed(workRow, 5) = 1;
    imageNumberUsed((workRow + 1), 5) = 1;
    MS_model_InitFixedElements(0, 1);
    EXPECT_EQ(imageNumberUsed(workRow, 5), 0);
    EXPECT_EQ(imageNumberUsed((workRow + 1), 5), 1) << "other rows keep theirs";
    MS_file_ResetImageNumbers();
}

// Payload dword 12 of a raster element names a block only when its image was
// loaded here: 0 of a fresh element, or a handle of an earlier session, may
// name another model's store block.
TEST_F(ModelTest, DeletingAModelFreesNoBlockItsRastersMerelyName) {
    std::uint16_t row2 = 0;
    ASSERT_EQ(MS_model_AddRow(2, 2, 0, 0, 8192, 16384, 0, row2), 0);
    const std::int16_t watched = MS_model_Row(row2)->block;
    ASSERT_EQ(MS_model_Select(workRow), 0);
    // Two rasters are stored, one naming model 2's block and one naming 0. Neither was attached
    // through MS_file_AttachImageBlock, so Delete must not follow the number in either of them.
    for (const std::uint32_t named : {static_cast<std::uint32_t>(watched), 0u}) {
        std::vector<std::uint32_t> payload(14, 0);
        payload[12] = named;
        std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 14, payload.data(), serial, h, st);
        ASSERT_EQ(st, 0);
    }
    const std::int32_t size = MS_blk_Size(watched);
    const std::int16_t workBlock = MS_model_Row(workRow)->block;
    EXPECT_EQ(MS_model_Delete(kWorkModelNumber), 0);
    EXPECT_EQ(MS_blk_Size(watched), size) << "model 2's store block was freed";
    EXPECT_EQ(MS_blk_Address(workBlock), nullptr);
    // Model 2 must also still be usable, not merely allocated: it is selected, initialised and
    // read back through its own block.
    ASSERT_EQ(MS_model_Select(row2), 0);
    MS_model_InitFixedElements(0, 1);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(5)), 3005);
}

TEST_F(ModelTest, DeletingAModelWithACyclicChainEnds) {
    const ElementHandle v = storeOf(etype::view, 3);
    // The element becomes its own successor, so a walk that waits for a next number of 0 would
    // never end. Delete has to stop by other means and still remove the model.
    MS_dir_WriteWord(dirent::nextWord(v.number), v.number);  // as a damaged file could hold
    EXPECT_EQ(MS_model_Delete(kWorkModelNumber), 0);
    EXPECT_EQ(MS_model_FindRow(kWorkModelNumber), 0);
}

}  // namespace

namespace {

// Setting the current row keeps the header with its row: selecting back and
// forth afterwards leaves each model its own capacities.
TEST_F(ModelTest, SettingTheCurrentRowKeepsEachHeaderWithItsRow) {
    const int small = addFreshModel(10, 2, 64, 128);
    ASSERT_EQ(MS_model_Select(workRow), 0);
    EXPECT_EQ(MS_model_SetCurrentRow(small), 0);
    // The sizes must change together with the row. Had the old header stayed loaded, a later
    // Select would have saved the work model's capacities into the small model.
    EXPECT_EQ(CURMODEL.heapSize, 128);
    ASSERT_EQ(MS_model_Select(workRow), 0);
    ASSERT_EQ(MS_model_Select(small), 0);
    EXPECT_EQ(CURMODEL.header.dataCapacity, 128u);
    // Dword 16000 is outside the 128 dwords of this model but inside the 16384 of the work model,
    // so a size left over from the other row would let the write through.
    MS_heap_WriteDword(16000, 1);  // outside the small model: refused
    EXPECT_EQ(MS_heap_ReadDword(16000), 0u);
    EXPECT_EQ(MS_model_SetCurrentRow(0), 1);
    // Unlike row 0, a free row within the table is accepted. It has no store area, so reads give
    // 0.
    EXPECT_EQ(MS_model_SetCurrentRow(200), 0);  // a free row: no area
    EXPECT_EQ(MS_heap_ReadDword(1), 0u);
    ASSERT_EQ(MS_model_Select(workRow), 0);
    EXPECT_EQ(CURMODEL.header.heapTop, 67u);
}

}  // namespace

namespace {

// A new drawing replaces the model in its row: identification blank,
// counters 0, creation date and time written, scale 1.0, fixed elements
// stored and the row's drawing state saved.
TEST_F(ModelTest, AnEmptyModelForANewDrawing) {
    const int old = addFreshModel(20, 2);
    ASSERT_NE(old, 0);
    Status st = 0;
    storeLine(1.0f, st);
    std::uint8_t* h = program->state.data();
    // Fills the whole header with a visible character, so that each byte the call writes, and each
    // it leaves alone, can be told apart.
    std::memset(h, 'X', kHeaderBytes);
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_CreateEmpty(old, 21, 2, kDefaultDirectoryDwords, kDefaultDataDwords, row), 0);
    EXPECT_EQ(MS_model_FindRow(20), 0) << "the old model is gone";
    EXPECT_EQ(MS_model_FindRow(21), row);
    EXPECT_EQ(CURMODEL.currentRow, row);
    // Offset and length of each text field that must be blanked; {2, 8} covers bytes 2 to 9.
    struct Field { int at, n; } const blanks[] = {{2, 8}, {10, 8}, {24, 20}, {44, 6}, {60, 63}};
    for (const Field& f : blanks)
        for (int i = 0; i < f.n; ++i) ASSERT_EQ(h[f.at + i], ' ') << "byte " << f.at + i;
    for (int i = 190; i < 194; ++i) EXPECT_EQ(h[i], 0) << "byte " << i;
    // The float 1.0 is 0x3F800000, stored with its lowest byte first.
    const std::uint8_t scale[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(h + 194, scale, 4), 0);
    for (int i : {124, 125, 126, 127, 128, 129, 130, 131, 132}) EXPECT_TRUE(h[i] >= '0' && h[i] <= '9') << i;
    EXPECT_EQ(h[133], ' ');
    EXPECT_EQ(h[50], 'X') << "other fields stay";
    EXPECT_GT(CURMODEL.header.elementLimit, 2) << "fixed elements";
    // Overwrites byte 0 after the call and then restores: the X that returns proves that
    // CreateEmpty itself saved the state, since nothing here did.
    h[0] = 0x5A;
    EXPECT_EQ(MS_model_ViewStateSlots(2, row), 0);
    EXPECT_EQ(h[0], 'X') << "the saved state is the new drawing's";
}

}  // namespace
