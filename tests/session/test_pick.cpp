// tests/session/test_pick.cpp — recorded element references: the created-
// elements table, references by key and occurrence, position codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/macro.h"
#include "session/pick.h"
#include "store/rec.h"
#include "store/scan.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// A line from (x0, y) to (x1, y): normal (0, 1) for the direction (1, 0),
// so c = y and the parameter runs along x.
ElementHandle HorizontalLine(float y, float x0, float x1) {
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const float p[5] = {0.0f, 1.0f, y, x0, x1};
    std::uint32_t data[5];
    // The store takes raw 32-bit words, so the bits of each float are copied. An ordinary cast
    // would convert the value and turn 2.5 into the integer 2.
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    // EXPECT is used because ASSERT needs a function returning void. The initial 9 in st makes
    // sure that the 0 was set by the call.
    EXPECT_EQ(st, 0);
    return h;
}

class PickTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SES_pick_Reset();
        SES_macro_Reset();
        MS_scan_Reset();
    }
    void TearDown() override {
        SES_pick_Reset();
        SES_macro_Reset();
        StoreTest::TearDown();
    }
    // Three lines created while the recorded event with sequence number key
    // runs; the store enters them in the table.
    static std::vector<ElementHandle> CreatedBy(std::int16_t key, float y) {
        RECORDER.sequence = key;
        std::vector<ElementHandle> made;
        for (int i = 0; i < 3; ++i) made.push_back(HorizontalLine(y + static_cast<float>(i), 0, 10));
        return made;
    }
};

TEST_F(PickTest, ReferenceIsRecordedByKeyAndOccurrenceAndFoundAgainOnAnotherDrawing) {
    const ElementHandle before = HorizontalLine(-5, 0, 10);  // exists before the recording
    EXPECT_EQ(CREATED.count, 0) << "nothing is entered outside recording and playback";
    // Mode 1 is the recording side, where a reference goes from handle and point to key,
    // occurrence and code. Mode -3 below is playback, where the same call goes the other way.
    InputMode = 1;
    const std::vector<ElementHandle> made = CreatedBy(5, 0);
    ASSERT_EQ(CREATED.count, 3);

    std::int16_t key = 0, occurrence = 0, code = 0;
    Status st = 9;
    ElementHandle h = before;
    float point[2] = {2.5f, -5.0f};
    SES_pick_ResolveReference(h, point, key, occurrence, code, st);
    EXPECT_EQ(st, PICK_FOUND);
    // The refusal is told by occurrence 0 and not by the status, which is PICK_FOUND here too.
    EXPECT_EQ(occurrence, 0) << "not created during the recording: refused";

    h = made[2];
    point[0] = 2.5f;
    point[1] = 2.0f;
    SES_pick_ResolveReference(h, point, key, occurrence, code, st);
    ASSERT_EQ(st, PICK_FOUND);
    EXPECT_EQ(key, 5);
    EXPECT_EQ(occurrence, 3);
    // Codes spread the length over 1001 to 1999. Here x = 2.5 of 10 is 0.25, and 1001 + 0.25 * 998
    // = 1250.5, written 1251.
    EXPECT_EQ(code, 1251) << "a quarter of the way along";

    // Another drawing: other elements came first, so the numbers differ.
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    MS_scan_Reset();
    SES_pick_Reset();
    InputMode = 0;
    // Made in mode 0, so they are not entered in the table but still use up element numbers.
    HorizontalLine(-7, 0, 1);
    HorizontalLine(-8, 0, 1);
    SES_pick_AddCreated(999, 4);  // a row of another event
    InputMode = -3;
    const std::vector<ElementHandle> again = CreatedBy(5, 20);
    ASSERT_NE(again[2].number, made[2].number);

    struct Case {
        std::int16_t key, occurrence;
        int expectIndex;  // into again, -1: not found
        Status status;
        const char* what;
    };
    // With three rows for key 5 the occurrence wraps: 4 becomes (4 - 1) % 3 = index 0, and 6
    // becomes (6 - 1) % 3 = index 2. Key 6 has no rows and falls back to 5; for key 8 both 8 and 7
    // are empty. The row of event 4 must never be counted.
    const Case cases[] = {
        {5, 3, 2, PICK_FOUND, "the third element of the event"},
        {5, 1, 0, PICK_FOUND, "the first"},
        {5, 4, 0, PICK_FOUND, "one beyond the count wraps to the first"},
        {5, 6, 2, PICK_FOUND, "twice the count is the last"},
        {6, 2, 1, PICK_FOUND, "a key without rows takes the key before"},
        {8, 1, -1, PICK_NOT_FOUND, "neither key nor key - 1"},
        {5, 0, -1, PICK_NO_OCCURRENCE, "occurrence 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementHandle got;
        float p[2] = {};
        // Copies, because the call takes these by reference and the table of cases is const.
        std::int16_t k = c.key, occ = c.occurrence, pc = 1251;
        SES_pick_ResolveReference(got, p, k, occ, pc, st);
        EXPECT_EQ(st, c.status);
        if (c.expectIndex < 0) continue;
        EXPECT_EQ(got.number, again[static_cast<std::size_t>(c.expectIndex)].number);
        EXPECT_EQ(got.model, CURMODEL.workRow);
        // Code 1251 reads back as (1251 - 1001) / 998 = 0.2505 of the length, so x is 2.505 and
        // not the 2.5 first picked.
        EXPECT_NEAR(p[0], 2.505f, 0.01f) << "the point from the position code";
        EXPECT_NEAR(p[1], 20.0f + static_cast<float>(c.expectIndex), 1e-4f);
    }
}

TEST_F(PickTest, RemovedAndRefusedElementsAreSkipped) {
    InputMode = -3;
    const std::vector<ElementHandle> made = CreatedBy(3, 0);
    SES_pick_ForgetElement(made[0].number);
    ElementHandle got;
    float p[2] = {};
    std::int16_t key = 3, occ = 1, code = 1001;
    Status st = 9;
    SES_pick_ResolveReference(got, p, key, occ, code, st);
    EXPECT_EQ(st, PICK_FOUND);
    EXPECT_EQ(got.number, made[1].number) << "a removed row does not count";

    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);  // points only
    SES_pick_ResolveReference(got, p, key, occ, code, st);
    EXPECT_EQ(st, PICK_CLASS_REFUSED);
    // The row exists but its class is refused, so the handle left from the previous call must be
    // cleared.
    EXPECT_EQ(got.number, 0);
    MS_scan_SetClasses(8, 0, 0, 0, 0, 0, 0, 0, 0);  // any class
    SES_pick_ResolveReference(got, p, key, occ, code, st);
    EXPECT_EQ(st, PICK_FOUND);
}

TEST_F(PickTest, FullTableDropsRemovedRowsFirst) {
    for (int i = 0; i < kCreatedCapacity; ++i) SES_pick_AddCreated(static_cast<std::uint16_t>(i + 1), 1);
    EXPECT_EQ(SES_pick_AddCreated(5000, 2), 1) << "full, nothing removed";
    SES_pick_ForgetElement(10);
    SES_pick_ForgetElement(20);
    EXPECT_EQ(SES_pick_AddCreated(5000, 2), 0);
    // Two removed rows are dropped and one is added: capacity - 2 + 1. The number 10 stood at
    // index 9, so 11 moves into its place.
    EXPECT_EQ(CREATED.count, kCreatedCapacity - 1);
    EXPECT_EQ(CREATED.rows[9].number, 11) << "the others keep their order";
    EXPECT_EQ(CREATED.rows[CREATED.count - 1].number, 5000);
}

TEST_F(PickTest, PositionCodesOfLinesAndCircles) {
    struct Code {
        std::int16_t in, out;
    };
    // Codes below 1001 or above 2100 become 1001, while 2000 and 2100 become 1999. The middle
    // values 1499 and 1500 are moved to 1498, but 1501 stays.
    const Code clamps[] = {{1000, 1001}, {2101, 1001}, {2000, 1999}, {2100, 1999}, {1499, 1498},
                           {1500, 1498}, {1501, 1501}, {1001, 1001}, {-3, 1001}};
    for (const Code& c : clamps) {
        std::int16_t v = c.in;
        SES_pick_ClampLineCode(v);
        EXPECT_EQ(v, c.out) << c.in;
    }

    const ElementHandle line = HorizontalLine(1, 0, 10);
    std::int16_t code = 0;
    Status st = 9;
    float mid[2] = {5, 1};
    SES_pick_PositionCode(1, line, 2, mid, code, st);
    // Half-way gives 1001 + 0.5 * 998 = 1500, which the clamp turns into 1498.
    EXPECT_EQ(code, 1498) << "the middle of a line is written 1498";

    // A circle about (1, 1), radius 2, a half circle from pi/2 to 3 pi/2.
    std::int16_t spec[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    // Centre x and y, radius, then start and end angle in radians.
    const float c[5] = {1, 1, 2, static_cast<float>(M_PI / 2), static_cast<float>(3 * M_PI / 2)};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(c[i]);
    std::uint16_t serial = 0;
    ElementHandle arc;
    MS_elem_StoreElement(spec, 5, data, serial, arc, st);
    ASSERT_EQ(st, 0);
    float left[2] = {-1, 1};  // angle pi: half-way
    SES_pick_PositionCode(1, arc, 3, left, code, st);
    EXPECT_EQ(code, 1498);
    float back[2] = {};
    std::int16_t quarter = 1251;
    // First argument 2 turns a code into a point, the reverse of 1. Code 1251 is 250 / 998 of the
    // half circle past pi/2, about 2.358 radians, which gives roughly (-0.416, 2.412).
    SES_pick_PositionCode(2, arc, 3, back, quarter, st);
    const double a = M_PI / 2 + (250.0 / 998.0) * M_PI;
    EXPECT_NEAR(back[0], 1 + 2 * std::cos(a), 1e-4);
    EXPECT_NEAR(back[1], 1 + 2 * std::sin(a), 1e-4);
}

// The ready symbol goes up with the first cursor of the picking mode, at the
// corner of the screen, and is not drawn again until the next reset.
TEST(ReadySymbol, DrawnOnceInTheCorner) {
    GW_layer_Reset();
    // The cast to a reference throws if the layer is not the headless one, so the log is never
    // read from another kind of layer.
    auto& layer = dynamic_cast<HeadlessLayer&>(GW_layer_Get());
    auto shows = [&layer] {
        return std::count_if(layer.Log().begin(), layer.Log().end(),
                             [](const std::string& l) { return l.rfind("ready_show ", 0) == 0; });
    };
    SES_pick_Reset();
    layer.ClearLog();
    SES_pick_SetCursorMode();
    SES_pick_SetCursorMode();
    EXPECT_EQ(shows(), 1);
    ASSERT_TRUE(layer.ReadyShown());
    const std::array<float, 4> corner = {0.87f, 0.97f, -0.5f, 0.9f};
    EXPECT_EQ(layer.ReadyExtent(), corner);
    SES_pick_Reset();
    SES_pick_SetCursorMode();
    // The log was not cleared in between, so 2 is the first showing plus one more.
    EXPECT_EQ(shows(), 2) << "after a reset it goes up again";
    SES_pick_Reset();
    GW_layer_Reset();
}

}  // namespace
