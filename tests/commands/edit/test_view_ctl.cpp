// The display control: the window and position zooms with their way back
// and forward, the fit of a box, the stored views of a model as bytes
// (empty and damaged slots recall the plain view), and the window area that
// is kept only for a display slot that holds the model.
#include "tests/commands/edit/curve_fixture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "commands/edit/view_ctl.h"
#include "commands/edit/services.h"
#include "display/dlist.h"
#include "common/le.h"
#include "store/drawing.h"
#include "store/rec.h"
#include "store/tol.h"
#include "store/view.h"
#include "tests/store/geom_elements.h"
#include "session/cmd.h"
#include "session/model.h"
#include "store/model.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"
#include "toolkit/view.h"

namespace {

using namespace curvetest;

// A graphics window 20 by 10 model units at scale 1, centred on (0, 0).
class DispCtlTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        EDT_view_ResetDisplayControl();
        const ObjectAttribute list[4] = {UIT_obj_AttrFloats(objattr::centre, 0, 0, 0),
                                         UIT_obj_AttrFloats(objattr::field, 20, 10),
                                         UIT_obj_AttrFloats(objattr::zoom, 1),
                                         UIT_obj_AttrFloats(objattr::rotation, 0)};
        // A current button an earlier test of the same process left behind may
        // name an object that is gone: the menu is then made afresh.
        std::int32_t id = 0;
        if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0 || UIT_obj_SetAttributes(id, 4, list) != 0) {
            UIT_obj_Reset();
            UIT_smenu_Reset();
            ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
            ASSERT_EQ(UIT_smenu_Create(0), 0);
            ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
            ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
            ASSERT_GT(id, 0);
            ASSERT_EQ(UIT_obj_SetAttributes(id, 4, list), 0);
        }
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

// Whether a library routine runs: while it does the command shows the
// container it works in and keeps the window's area in the display slot
// holding the model (area A, no sub-container being open); otherwise neither,
// and the slots' mode restriction is not looked at (mode 1 runs).
TEST_F(DispCtlTest, WhileALibraryRunsTheContainerIsShownAndTheAreaKept) {
    SES_model_SetSlot(2, static_cast<std::int16_t>(kWorkModelNumber), static_cast<std::int16_t>(mainRow));
    ASSERT_EQ(SES_model_CurrentSlot(), 2);
    DISPLAYSLOTS.modeRestriction = 1;
    DISPLAYSLOTS.modeEnabled[0] = 0;
    for (const std::int16_t running : {0, 1}) {
        SCOPED_TRACE(running);
        std::memset(DISPLAYSLOTS.rows[2] + 40, 0, 32);
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        const ObjectAttribute view[3] = {UIT_obj_AttrFloats(objattr::centre, 3, 4, 0),
                                         UIT_obj_AttrFloats(objattr::zoom, 0.5f),
                                         UIT_obj_AttrFloats(objattr::rotation, 0.25f)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, view), 0);
        const std::size_t from = Echoed().size();
        const auto shown = [&](const char* what) { return Echoed().find(what, from) != std::string::npos; };
        LIBRUNNING = running;
        DISPCTL.started = 0;
        Queue({"!cmd"});
        std::int16_t status = 0;
        EDT_cmd_DisplayControl(status);
        LIBRUNNING = 0;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(shown("Library routine:"), running == 1);
        EXPECT_EQ(shown(" Container "), running == 1);
        EXPECT_EQ(shown("Centre:"), running == 0) << "mode 1 is disabled only while a library runs";
        float areaA[4] = {}, areaB[4] = {};
        std::memcpy(areaA, DISPLAYSLOTS.rows[2] + 40, sizeof areaA);
        std::memcpy(areaB, DISPLAYSLOTS.rows[2] + 56, sizeof areaB);
        const float want[4] = {3, 4, 0.5f, 0.25f}, none[4] = {};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(areaA[i], running ? want[i] : none[i]) << i;
            EXPECT_EQ(areaB[i], 0.0f) << i;
        }
    }
    SES_model_Reset();
}

// Under the restriction a refused mode row (and the reference drawing's)
// says so and the enabled mode runs instead; with no mode enabled the
// command ends at once, waiting for nothing.
TEST_F(DispCtlTest, UnderTheRestrictionOnlyEnabledModesRun) {
    DISPLAYSLOTS.modeRestriction = 1;
    for (auto& e : DISPLAYSLOTS.modeEnabled) e = 0;
    DISPLAYSLOTS.modeEnabled[1] = 1;  // the scale mode
    LIBRUNNING = 1;
    Queue({"!fk 201 3", "!fk 201 7", "!nd", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_DisplayControl(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(CountShown("This mode may not be chosen now.\n"), 2);
    EXPECT_TRUE(Shown("Scale:"));
    EXPECT_FALSE(Shown("Centre:"));
    EXPECT_FALSE(Shown("Window:"));
    EXPECT_EQ(DISPCTL.mode, 2);
    EXPECT_EQ(MS_model_FindRow(2000), 0) << "no reference drawing is loaded";

    DISPLAYSLOTS.modeEnabled[1] = 0;
    const std::size_t from = Echoed().size();
    EDT_cmd_DisplayControl(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Echoed().find("Scale:", from), std::string::npos);
    LIBRUNNING = 0;
    SES_model_Reset();
}

// Row 6 fits the window to a container named by no data (the current one),
// its typed name or a picked element of it; an unknown name says so.
TEST_F(DispCtlTest, FitContainerByNoDataNameOrPick) {
    const ElementHandle low = storeReals(2, 0, lineXY(0, 0, 10, 0));
    storeReals(2, 0, lineXY(0, 4, 10, 4));
    MS_cont_CommitOrRollback(1);
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    char name[2] = {' ', ' '};
    Status st = 1;
    MS_cont_FindByName(2, name, current, st);
    ASSERT_EQ(st, 0);
    const std::string typed(name, name[1] == ' ' ? 1 : 2);
    // The box 10 x 4 grows by 0.05 of its smaller side on every side:
    // 10.4 x 4.4 in a window of 20 x 10 gives scale 0.52. In a window turned
    // a quarter round the box is 4.4 x 10.4: scale 1.04.
    const double m = 4 * kFitMarginFraction;
    const double level = std::max((10 + 2 * m) / 20, (4 + 2 * m) / 10), turned = std::max((4 + 2 * m) / 20, (10 + 2 * m) / 10);
    const double quarter = 1.5707963267948966;
    const struct {
        std::string input;
        double rotation, scale;
    } cases[] = {{"!nd", 0, level}, {typed, 0, level}, {Loc(low, 5, 0), 0, level}, {"!nd", quarter, turned}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " " + std::to_string(c.rotation));
        const ObjectAttribute reset[3] = {UIT_obj_AttrFloats(objattr::centre, 0, 0, 0),
                                          UIT_obj_AttrFloats(objattr::zoom, 1),
                                          UIT_obj_AttrFloats(objattr::rotation, static_cast<float>(c.rotation))};
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, reset), 0);
        EXPECT_EQ(RunWorker(EDT_view_FitContainer, {"QZ", c.input, "!cmd"}), EV_COMMAND);
        ExpectView(5, 2, c.scale);
        EXPECT_TRUE(Shown("No container has that name"));
        ElementHandle after;
        MS_cont_GetCurrent(isSub, after);
        EXPECT_EQ(after.number, current.number);
    }
}

// With a display list the display control works in the active entry's
// drawing: a stored view goes into that drawing; the work model comes back.
TEST_F(DispCtlTest, WithADisplayListTheActiveDrawingTakesTheStoredView) {
    const std::uint16_t number = 1001;
    const int row = addModel(number, [] {});
    ASSERT_NE(row, 0);
    DSP_dlist_Clear(1);
    DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
    ASSERT_EQ(DSP_dlist_Append(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "MAIN"), 0);
    ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(row), "OTHER"), 0);
    ASSERT_EQ(DSP_dlist_Activate(2), 0);
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    ASSERT_EQ(MS_model_GetWorkRow(), mainRow);
    const float box[4] = {2, 1, 6, 3};
    EDT_view_ZoomWindow(box);
    Queue({"!fk 201 8", "!fk 202 1", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_DisplayControl(status);
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    ASSERT_EQ(MS_model_Select(row), 0);
    MS_model_SetRole(number, 1, 0);
    const std::vector<std::uint32_t> other = SlotWords();
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    ASSERT_EQ(other.size(), 28u);
    EXPECT_EQ(other[0], Bits(4));
    EXPECT_EQ(other[1], Bits(2));
    EXPECT_EQ(other[3], Bits(0.2f));
    const std::vector<std::uint32_t> own = SlotWords();
    EXPECT_EQ(own[3], 0u);
    DSP_dlist_Init();
    MS_model_Delete(number);
}

std::int16_t g_loadResult = 0;
int g_loads = 0;

// Row 7 loads a typed drawing as the reference model 2000 (the work
// drawing's unit stays), says nothing loads when it cannot, refuses to load
// while commands are recorded, and no data removes the reference.
TEST_F(DispCtlTest, ReferenceDrawingLoadsRemovesAndRefuses) {
    const EditServices kept = EDT_services();
    EDT_services().checkDrawing = [](std::uint8_t*) -> std::int16_t { return 0; };
    EDT_services().getCurrentEntry = [](std::uint8_t* e) {
        std::memset(e, 0, kDrawingEntryBytes);
        std::memcpy(e + kEntryIdentifierOffset, "PART-1              ", 20);
    };
    EDT_services().composeId = [](const char*, char* text) -> std::int16_t {
        std::string s(text);
        s.resize(20, ' ');
        std::memcpy(text, s.data(), 21);
        return 0;
    };
    EDT_services().loadIntoModel = [](std::uint16_t model, std::uint16_t role, std::uint8_t*,
                                      std::uint16_t& row) -> std::int16_t {
        ++g_loads;
        if (g_loadResult != 0) return g_loadResult;
        if (MS_model_AddRow(model, role, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 1;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 0);
        MS_tol_SetScale(7.0f);  // the loaded drawing's unit
        return 0;
    };
    MS_tol_SetScale(2.0f);
    const struct {
        const char* name;
        std::vector<std::string> events;
        std::int16_t loadResult, inputMode;
        bool loaded;
        int loads;
    } cases[] = {
        {"a typed drawing", {"!fk 201 7", "REF-1", "!cmd"}, 0, 0, true, 1},
        {"no data removes it", {"!fk 201 7", "!nd", "!cmd"}, 0, 0, false, 0},
        {"a drawing that cannot be loaded", {"!fk 201 7", "REF-2", "!cmd"}, 1, 0, false, 1},
        {"while recording", {"!fk 201 7", "!nd", "!cmd"}, 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_loadResult = c.loadResult;
        g_loads = 0;
        InputMode = c.inputMode;
        Queue(c.events);
        std::int16_t status = 0;
        EDT_cmd_DisplayControl(status);
        InputMode = 0;
        EXPECT_EQ(g_loads, c.loads);
        EXPECT_EQ(MS_model_FindRow(kReferenceModel) != 0, c.loaded);
        EXPECT_EQ(DISPCTL.referenceRow != 0, c.loaded);
        EXPECT_FLOAT_EQ(DrawingScale, 2.0f);
        EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    }
    // The failed load is the status of the last run of the row.
    EXPECT_EQ(DISPCTL.referenceStatus, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DISPCTL.referenceEntry + kEntryIdentifierOffset), 5),
              "REF-2");
    MS_model_Delete(kReferenceModel);
    EDT_services() = kept;
}

// Menu 202 row 9: the base drawing's stored view (the plot frame its header
// keeps from byte 170) fills the window in a preview the next input closes;
// a header without one says so. Either way the display list's selection is
// remembered, the base drawing selected and the remembered one taken back.
std::uint8_t g_header[512] = {};
std::vector<std::int16_t> g_selectors;

TEST_F(DispCtlTest, PreviewOfTheStoredView) {
    const EditServices kept = EDT_services();
    EDT_services().selectListedDrawing = [](std::int16_t selector) -> std::int16_t {
        g_selectors.push_back(selector);
        return 0;
    };
    EDT_services().drawingHeader = []() -> const std::uint8_t* { return g_header; };
    const struct {
        const char* what;
        std::int16_t present;
        float angle;
        bool opened;
    } cases[] = {
        {"no stored view", 0, 0.0f, false},
        {"an upright frame", 1, 0.0f, true},
        {"a turned frame", 1, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_header, 0, sizeof g_header);
        std::uint8_t* v = g_header + 170;
        le::store<std::uint16_t>(v, static_cast<std::uint16_t>(c.present));
        le::putf32(v + 4, c.angle);
        le::putf32(v + 8, 30.0f);   // the lower-right corner
        le::putf32(v + 12, 10.0f);
        le::putf32(v + 16, 1.0f);
        le::putf32(v + 28, 8.0f);   // height
        le::putf32(v + 32, 20.0f);  // width
        le::store<std::uint16_t>(v + 38, 99);
        std::memset(v + 40, ' ', 20);  // no plotter: the frame's own size
        g_selectors.clear();
        const std::size_t from = Echoed().size();
        EDT_view_PreviewStoredView();
        EXPECT_EQ(g_selectors, (std::vector<std::int16_t>{-6, 0, -7}));
        EXPECT_EQ(Echoed().find("The drawing has no stored view", from) != std::string::npos, !c.opened);
        EXPECT_EQ(FRAMEPREVIEW.handler, c.opened ? 1 : 0);
        WindowView w;
        ASSERT_TRUE(EDT_view_ReadWindow(w));
        if (!c.opened) {
            ExpectView(0, 0, 1);
        } else {
            EXPECT_NEAR(w.angle, -c.angle, 1e-6);
            if (c.angle == 0.0f) {
                EXPECT_NEAR(w.centre[0], 20.0, 1e-4);
                EXPECT_NEAR(w.centre[1], 14.0, 1e-4);
            }
        }
        UIT_view_ClosePreview();
    }
    EDT_services() = kept;
}

}  // namespace
