// The drawing units form: what it shows for a model's scale and units word,
// what applying writes back (as the word's bytes and the model's scale),
// typed factors that are refused, and the apply and close items.
#include <gtest/gtest.h>

#include <string>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desc.h"
#include "toolkit/form_units.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/widg.h"

namespace {

// Opens the units form on a work model, operates its items and checks what reaches the model, the
// drawing scale and the service callbacks. The fixture adds toolkit state to the store fixture and
// replaces the services with callbacks that record into these globals, which they can reach
// without captures. A test sets the scale and units word, opens the form, clicks or types, and
// then applies or closes. Clicks pass through the form's event handler, while typed text is put
// straight into the panel and read when the form is applied.
int g_applied = 0, g_redrawn = 0;
float g_unit = 0;
std::int16_t g_switches[5] = {};

class UnitsFormTest : public StoreTest {
protected:
    // The store fixture goes first here and last in TearDown, so the model exists for as long as
    // the form may use it.
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        UIT_form_ResetSettings();
        kvdtrdv_status_reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        saved_ = UIT_services();
        g_applied = g_redrawn = 0;
        g_unit = 0;
        for (std::int16_t& s : g_switches) s = 0;
        ToolkitServices& t = UIT_services();
        // Counts only calls of kind 2, so a call of another kind would leave g_applied at 0 and
        // fail the apply test.
        t.applySettings = [](std::int32_t kind) { g_applied += kind == 2; };
        t.redrawAll = [] { ++g_redrawn; };
        t.setDrawingUnit = [](float u) { g_unit = u; };
        // Hands out the address of a switch, through which the form changes it, and null for an
        // index outside 0 to 4.
        t.unitsSwitch = [](int i) -> std::int16_t* { return i >= 0 && i < 5 ? &g_switches[i] : nullptr; };
    }
    void TearDown() override {
        UIT_form_ResetSettings();
        UIT_services() = saved_;
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        // Applying changes the global scale and tolerance. The test of refused factors expects a
        // drawing scale of 1, so they must not carry over.
        MS_tol_Reset();
        StoreTest::TearDown();
    }
    // A work model with this scale real and units word, and the form open on it.
    void Open(float scale, std::uint16_t word) {
        MS_model_SetScale(scale);
        MS_heap_WriteWord(9, word);
        ASSERT_EQ(UIT_form_OpenSettings(), 0);
        ASSERT_NE(UNITSFORM.window, -1);
        ASSERT_TRUE(UNITSFORM.panel);
    }
    static std::int32_t On(std::int32_t key) { return UIT_panel_GetItemState(UNITSFORM.panel.get(), key); }
    static std::string Field() {
        std::string text;
        UIT_panel_GetItemValue(UNITSFORM.panel.get(), UNITS_KEY_FACTOR, text);
        return text;
    }
    // Builds the raw event of a press on the item and passes it to the form's handler. The panel
    // must be open, and pressing apply or close destroys it, so no item may be read afterwards.
    static void Click(std::int32_t key) {
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*UNITSFORM.panel, key, raw)) << key;
        std::int16_t word = 0;
        UIT_form_SettingsEvent(&raw, &word);
    }
    static void TypeFactor(const char* text) {
        UIT_panel_SetItemText(UNITSFORM.panel.get(), UNITS_KEY_FACTOR, text);
    }
    static std::uint16_t UnitsWord() { return MS_heap_ReadWord(9); }
    static float Scale() {
        float s = 0;
        MS_model_GetScale(s);
        return s;
    }
    ToolkitServices saved_{};
    ScopedEnv env_;
};

TEST_F(UnitsFormTest, TheModelsScaleAndUnitsWordAreShown) {
    struct Case {
        float scale;
        std::uint16_t word;
        std::int16_t unitCode;
        const char* field;
        std::uint8_t flag, units;
        std::int32_t unitsItem;
    };
    // The word is 256 x (flag + 1) + units code: 514 = 512 + 2 gives flag 1 and code 2. A scale
    // that matches no listed unit, such as 0.5, shows as unit 5. Codes 3 and 4 share item 22.
    const Case cases[] = {
        {25.4f, 258, 2, "25.4", 0, 2, 21},  {0.5f, 514, 5, "0.5", 1, 2, 21},   {1.0f, 257, 0, "1", 0, 1, 20},
        {2.54f, 259, 3, "2.54", 0, 3, 22},  {1.0f / 12, 260, 1, "0.0833333", 0, 4, 22},
        {0.0254f, 518, 4, "0.0254", 1, 6, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Open(c.scale, c.word);
        EXPECT_EQ(UNITSFORM.unitCode, c.unitCode);
        EXPECT_EQ(On(c.unitCode), 1);
        EXPECT_EQ(Field(), c.field);
        EXPECT_EQ(UNITSFORM.flag, c.flag);
        EXPECT_EQ(UNITSFORM.unitsCode, c.units);
        EXPECT_EQ(On(c.unitsItem), 1);
        EXPECT_EQ(On(UNITS_KEY_FLAG), c.flag);
        UIT_form_SettingsClose(0);
    }
}

TEST_F(UnitsFormTest, ApplyingWritesTheUnitsWordScaleAndSwitches) {
    Open(0.5f, 514);
    Click(UNITS_KEY_FLAG);  // off: flag 0
    Click(UNITS_KEY_FLAG);  // on again
    Click(23);              // units code 5
    Click(40);              // own colours on
    TypeFactor("3");
    EXPECT_EQ(UIT_form_ApplySettings(), 0);
    // The two clicks on the flag cancel out, so the word is 256 x 2 + 5 = 517.
    EXPECT_EQ(UnitsWord(), 517) << "256 x (flag 1 + 1) + code 5";
    EXPECT_FLOAT_EQ(Scale(), 3.0f);
    EXPECT_FLOAT_EQ(DrawingScale, 3.0f);
    EXPECT_FLOAT_EQ(DistanceTolerance, 3.0f * kDistanceFactor);
    EXPECT_FLOAT_EQ(g_unit, 3.0f);
    EXPECT_EQ(g_switches[1], 1);
    EXPECT_EQ(g_switches[0], 0);
    UIT_form_SettingsClose(0);

    // Units code 4 shows item 22 and stays 4 unless item 22 is chosen again.
    Open(25.4f, 260);
    EXPECT_EQ(UIT_form_ApplySettings(), 0);
    EXPECT_EQ(UnitsWord(), 260);
    EXPECT_FLOAT_EQ(Scale(), 25.4f);
    // Choosing the item sets code 3, the first of the two it stands for, so the word becomes 256 +
    // 3 = 259.
    Click(22);
    EXPECT_EQ(UIT_form_ApplySettings(), 0);
    EXPECT_EQ(UnitsWord(), 259);
}

TEST_F(UnitsFormTest, ATypedFactorMustBeAPositiveNumber) {
    // Covers zero, a negative value, text that is no number, an infinite value and an empty field.
    for (const char* typed : {"0", "-2", "x", "inf", ""}) {
        SCOPED_TRACE(typed);
        Open(2.0f, 258);
        // A scale of 2 matches no listed unit, so the form is on the typed factor and applying has
        // to read the field.
        ASSERT_EQ(UNITSFORM.unitCode, 5);
        TypeFactor(typed);
        EXPECT_EQ(UIT_form_ApplySettings(), 1);
        EXPECT_FLOAT_EQ(Scale(), 2.0f) << "nothing is written";
        EXPECT_EQ(UnitsWord(), 258);
        EXPECT_FLOAT_EQ(DrawingScale, 1.0f);
        UIT_form_SettingsClose(0);
    }
    EXPECT_NE(kvdtrdv_status_view().text.find("not a number of drawing units per inch"), std::string::npos);
}

TEST_F(UnitsFormTest, ApplyRedrawsAndClosesCloseOnlyCloses) {
    Open(1.0f, 257);
    Click(2);  // millimetres
    Click(UNITS_KEY_CLOSE);
    EXPECT_EQ(UNITSFORM.window, -1);
    EXPECT_FALSE(UNITSFORM.panel);
    // Item 2 was chosen but not applied, so the model keeps its scale. The same choice followed by
    // apply writes 25.4 below.
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "closing applies nothing";
    EXPECT_EQ(g_applied, 0);

    Open(1.0f, 257);
    Click(2);
    Click(UNITS_KEY_APPLY);
    EXPECT_EQ(UNITSFORM.window, -1);
    EXPECT_FLOAT_EQ(Scale(), 25.4f);
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(g_redrawn, 1);

    // With this option at 0 the form refuses to open and leaves no window behind.
    UNITSFORM.settingsOption = 0;
    EXPECT_EQ(UIT_form_OpenSettings(), -1);
    EXPECT_EQ(UNITSFORM.window, -1);
}

}  // namespace
