// The display control: the window and position zooms with their way back
// and forward, the fit of a box, the stored views of a model as bytes
// (empty and damaged slots recall the plain view), and the window area that
// is kept only for a display slot that holds the model.
#include "tests/commands/edit/curve_fixture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "commands/edit/dispctl.h"
#include "session/model.h"
#include "store/model.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

using namespace curvetest;

// A graphics window 20 by 10 model units at scale 1, centred on (0, 0).
class DispCtlTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_view_ResetDisplayControl();
        std::int32_t id = 0;
        if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) {
            UIT_obj_Reset();
            UIT_smenu_Reset();
            ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
            ASSERT_EQ(UIT_smenu_Create(0), 0);
            ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
            ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        }
        ASSERT_GT(id, 0);
        const ObjectAttribute list[4] = {UIT_obj_AttrFloats(objattr::centre, 0, 0, 0),
                                         UIT_obj_AttrFloats(objattr::field, 20, 10),
                                         UIT_obj_AttrFloats(objattr::zoom, 1),
                                         UIT_obj_AttrFloats(objattr::rotation, 0)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 4, list), 0);
    }
    static void ExpectView(double cx, double cy, double scale) {
        WindowView w;
        ASSERT_TRUE(EDT_view_ReadWindow(w));
        EXPECT_NEAR(w.centre[0], cx, 1e-5);
        EXPECT_NEAR(w.centre[1], cy, 1e-5);
        EXPECT_NEAR(w.scale, scale, 1e-6);
    }
    template <class F>
    static std::int16_t RunWorker(F worker, const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t event = 0;
        worker(event);
        return event;
    }
    // The 28 dwords of the model's view-slot element.
    static std::vector<std::uint32_t> SlotWords() {
        ElementHandle h;
        Status st = 1;
        MS_model_EnsureGridElement(h, st);
        EXPECT_EQ(st, 0);
        return Read(h).words;
    }
    static void PutSlotWords(const std::uint32_t words[kViewSlotDwords]) {
        ElementHandle h;
        Status st = 1;
        MS_model_EnsureGridElement(h, st);
        ASSERT_EQ(st, 0);
        MS_elem_WriteData(h, kViewSlotDwords, 0, words);
    }
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(ViewSlots, ReadRefusesEmptyAndDamagedSlots) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float v[4];
        int n;
        bool filled;
    } cases[] = {
        {"a stored view", {3, -4, 0.5f, 2}, 4, true},
        {"all zero: never stored", {0, 0, 0, 0}, 4, false},
        {"negative scale", {3, -4, 0, -1}, 4, false},
        {"not-a-number centre", {nan, 1, 0, 2}, 4, false},
        {"infinite angle", {1, 1, inf, 2}, 4, false},
        {"not-a-number scale", {1, 1, 0, nan}, 4, false},
        {"slot 0 does not exist", {3, -4, 0.5f, 2}, 0, false},
        {"slot 8 does not exist", {3, -4, 0.5f, 2}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t words[kViewSlotDwords] = {};
        const int at = c.n >= 1 && c.n <= 7 ? c.n : 1;
        for (int i = 0; i < 4; ++i) words[4 * (at - 1) + i] = Bits(c.v[i]);
        StoredView v;
        EXPECT_EQ(EDT_view_ReadSlot(words, c.n, v), c.filled);
        if (c.filled) {
            EXPECT_EQ(v.centre[0], c.v[0]);
            EXPECT_EQ(v.centre[1], c.v[1]);
            EXPECT_EQ(v.angle, c.v[2]);
            EXPECT_EQ(v.scale, c.v[3]);
        } else {
            EXPECT_EQ(v.centre[0], 0.0f);
            EXPECT_EQ(v.centre[1], 0.0f);
            EXPECT_EQ(v.angle, 0.0f);
            EXPECT_EQ(v.scale, 1.0f);
        }
    }
}

TEST(ViewSlots, WriteFillsOnlyTheSlotsFourWords) {
    std::uint32_t words[kViewSlotDwords] = {};
    EDT_view_WriteSlot(words, 3, StoredView{{1.5f, -2}, 0.25f, 4});
    for (int i = 0; i < kViewSlotDwords; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t want = i == 8 ? Bits(1.5f) : i == 9 ? Bits(-2) : i == 10 ? Bits(0.25f) : i == 11 ? Bits(4) : 0;
        EXPECT_EQ(words[i], want);
    }
}

TEST(ViewFit, BoxesAgainstTheWindow) {
    struct Case {
        const char* name;
        float box[4];
        double want;
    } cases[] = {
        {"wider than tall", {0, 0, 4, 1}, 0.2},
        {"taller than wide", {0, 0, 2, 5}, 0.5},
        {"corners out of order", {4, 2, 0, 0}, 0.2},
        {"both corners equal", {3, 3, 3, 3}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double scale = 2.0;
        EDT_view_FitBox(c.box, 20, 10, scale);
        // Fitting multiplies the scale of 2; a box that is not fitted gets 1.
        EXPECT_NEAR(scale, c.want == 1.0 ? 1.0 : 2.0 * c.want, 1e-9);
    }
}

TEST_F(DispCtlTest, NoDataAfterAWindowZoomGoesBackThenForward) {
    const float box[4] = {2, 1, 6, 3};
    EDT_view_ZoomWindow(box);
    ExpectView(4, 2, 0.2);  // 4 / 20 and 2 / 10
    EXPECT_EQ(RunWorker(EDT_view_WindowMode, {"!nd"}), EV_NODATA);
    ExpectView(0, 0, 1);
    EXPECT_EQ(RunWorker(EDT_view_WindowMode, {"!nd"}), EV_NODATA);
    ExpectView(4, 2, 0.2);
    // Any other input forgets the way back: no data then gives scale 1.
    RunWorker(EDT_view_WindowMode, {"!fk 201 2"});
    RunWorker(EDT_view_WindowMode, {"!nd"});
    ExpectView(4, 2, 1);
}

TEST_F(DispCtlTest, NoDataAfterAZoomToAPositionGoesBackThenForward) {
    RunWorker(EDT_view_ZoomElementMode, {"!pick 5 -3"});
    ExpectView(5, -3, 1);
    DISPCTL.fixedZoom = 0.5;
    RunWorker(EDT_view_ZoomElementMode, {"!pick 1 1"});
    ExpectView(1, 1, 0.5);
    RunWorker(EDT_view_ZoomElementMode, {"!nd"});
    ExpectView(5, -3, 1);
    RunWorker(EDT_view_ZoomElementMode, {"!nd"});
    ExpectView(1, 1, 0.5);
}

TEST_F(DispCtlTest, NoDataWithoutAViewToGoBackToSetsTheFixedZoom) {
    RunWorker(EDT_view_ZoomElementMode, {"!nd", "0.25"});
    EXPECT_DOUBLE_EQ(DISPCTL.fixedZoom, 0.25);
    RunWorker(EDT_view_ZoomElementMode, {"!nd", "!nd"});
    EXPECT_DOUBLE_EQ(DISPCTL.fixedZoom, -1.0);
}

TEST_F(DispCtlTest, PickingTheSameLineAgainAlternatesItsDirectionAndAQuarterTurn) {
    // A level line y = 1 from x = -5 to 5 (normal (0, 1), not both negative):
    // its direction is taken from its second end to its first, pi.
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const float line[5] = {0, 1, 1, -5, 5};
    std::uint32_t raw[5];
    std::memcpy(raw, line, sizeof raw);
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 1;
    MS_elem_StoreElement(spec, 5, raw, serial, h, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    const double pi = 3.14159265358979;
    const auto angle = [] {
        WindowView w;
        EDT_view_ReadWindow(w);
        return w.angle;
    };
    // The window's attribute is minus the view angle: pi, then a quarter
    // turn from it (-(c + pi / 2) with c = -pi), then pi again.
    RunWorker(EDT_view_RotateMode, {Loc(h, 0, 1)});
    EXPECT_NEAR(std::fabs(angle()), pi, 1e-5);
    RunWorker(EDT_view_RotateMode, {Loc(h, 0, 1)});
    EXPECT_NEAR(angle(), -pi / 2, 1e-5);
    RunWorker(EDT_view_RotateMode, {Loc(h, 0, 1)});
    EXPECT_NEAR(std::fabs(angle()), pi, 1e-5);
    // A position turns the view towards it from the window centre.
    RunWorker(EDT_view_RotateMode, {"!pick 0 3"});
    EXPECT_NEAR(angle(), -pi / 2, 1e-5);
}

TEST_F(DispCtlTest, StoredViewsAsBytesAndTheirRecall) {
    // Zoom into a window, store it as view 3, centre elsewhere, recall view 3;
    // then recall view 5, never stored.
    const float box[4] = {2, 1, 6, 3};
    EDT_view_ZoomWindow(box);
    Queue({"!fk 201 8", "!fk 202 3", "!pick 7 7", "!fk 202 3"});
    Queue({"!fk 202 5", "!cmd"});
    std::int16_t status = 0;
    // The first key leaves the centre mode for the store row.
    EDT_cmd_DisplayControl(status);
    EXPECT_EQ(status, 1);
    const std::vector<std::uint32_t> words = SlotWords();
    ASSERT_EQ(words.size(), 28u);
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t want = i == 8 ? Bits(4) : i == 9 ? Bits(2) : i == 10 ? Bits(0) : i == 11 ? Bits(0.2f) : 0;
        EXPECT_EQ(words[static_cast<std::size_t>(i)], want);
    }
    // The last recall (view 5, empty) gives the plain view.
    ExpectView(0, 0, 1);
}

TEST_F(DispCtlTest, RecallingAStoredViewAndADamagedOne) {
    std::uint32_t words[kViewSlotDwords] = {};
    EDT_view_WriteSlot(words, 1, StoredView{{3, 4}, 0, 0.5f});
    EDT_view_WriteSlot(words, 2, StoredView{{std::numeric_limits<float>::quiet_NaN(), 4}, 0, 0.5f});
    PutSlotWords(words);
    DISPCTL.row = 1;
    std::int16_t event = 0;
    EDT_view_ViewSlots(false, event);
    ExpectView(3, 4, 0.5);
    DISPCTL.row = 2;
    EDT_view_ViewSlots(false, event);
    ExpectView(0, 0, 1);
}

TEST_F(DispCtlTest, WindowAreaIsKeptOnlyForASlotThatHoldsTheModel) {
    ASSERT_EQ(SES_model_CurrentSlot(), 0);
    std::uint8_t before[kDisplaySlots + 1][kSlotRowBytes];
    std::memcpy(before, DISPLAYSLOTS.rows, sizeof before);
    EDT_view_KeepWindowArea(true);
    EXPECT_EQ(std::memcmp(before, DISPLAYSLOTS.rows, sizeof before), 0);
}

}  // namespace
