// The options form of a list plot: the copies buttons stay within 1 to 999,
// the option texts are taken only while their option is set (clearing an
// option clears its text), typed copies outside the range are not taken,
// and the flags the form shows come from the kept options and go back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "defaults/status.h"
#include "files/plotopts.h"
#include "plot/form.h"
#include "platform/gwl.h"
#include "tests/store/fixture.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

namespace {

class PlotOptionsForm : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        DWF_plot_ResetOptions();
        kvdtrdv_status_reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        DWF_plot_ResetOptions();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        StoreTest::TearDown();
    }
    static void Open() {
        ASSERT_EQ(DWF_plot_OptionsForm(), 0);
        ASSERT_NE(PLOTOPTFORM.window, -1);
        ASSERT_TRUE(PLOTOPTFORM.panel);
    }
    static void Click(std::int32_t key) {
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*PLOTOPTFORM.panel, key, raw)) << key;
        std::int16_t word = 0;
        DWF_plot_OptionsFormEvent(&raw, &word);
    }
    static std::string Text(std::int32_t key) {
        std::string text;
        UIT_panel_GetItemValue(PLOTOPTFORM.panel.get(), key, text);
        return text;
    }
    static void Put(std::int32_t key, const char* text) { UIT_panel_SetItemText(PLOTOPTFORM.panel.get(), key, text); }
    static std::int32_t On(std::int32_t key) { return UIT_panel_GetItemState(PLOTOPTFORM.panel.get(), key); }
    ScopedEnv env_;
};

TEST_F(PlotOptionsForm, CopiesStayWithinOneTo999) {
    Open();
    EXPECT_EQ(std::stoi(Text(popt::kCopies)), 1);
    Click(popt::kDown);
    EXPECT_EQ(PLOTOPTIONS.copies, 1) << "never below 1";
    Click(popt::kUp);
    Click(popt::kUp);
    EXPECT_EQ(PLOTOPTIONS.copies, 3);
    EXPECT_EQ(std::stoi(Text(popt::kCopies)), 3);
    Put(popt::kCopies, "998");
    Click(popt::kUp);
    Click(popt::kUp);
    EXPECT_EQ(PLOTOPTIONS.copies, 999) << "never above 999";
    // Typed copies: a whole number in the range is taken, others are not.
    const std::pair<const char*, std::int32_t> typed[] = {{"12", 12}, {"0", 12}, {"1000", 12}, {"5x", 12},
                                                          {"", 12}, {"-3", 12}, {"999", 999}};
    PLOTOPTIONS.copies = 12;
    for (const auto& [text, expected] : typed) {
        Put(popt::kCopies, text);
        DWF_plot_TakeOptions();
        EXPECT_EQ(PLOTOPTIONS.copies, expected) << "[" << text << "]";
    }
}

TEST_F(PlotOptionsForm, TextsAreTakenOnlyWhileTheirOptionIsSet) {
    Open();
    Put(popt::kTextA, "REVISION B");
    Put(popt::kTextB, "FOR THE SHOP");
    DWF_plot_TakeOptions();
    EXPECT_STREQ(PLOTOPTIONS.textA, "") << "option A is off";
    EXPECT_STREQ(PLOTOPTIONS.textB, "");
    Click(popt::kOptionA);
    Click(popt::kOptionB);
    ASSERT_EQ(PLOTOPTIONS.optionA, 1);
    ASSERT_EQ(PLOTOPTIONS.optionB, 1);
    Put(popt::kTextA, "REVISION B");
    Put(popt::kTextB, "FOR THE SHOP");
    DWF_plot_TakeOptions();
    EXPECT_STREQ(PLOTOPTIONS.textA, "REVISION B");
    EXPECT_STREQ(PLOTOPTIONS.textB, "FOR THE SHOP");
    // A text longer than 128 characters is cut there.
    Put(popt::kTextA, std::string(200, 'X').c_str());
    DWF_plot_TakeOptions();
    EXPECT_EQ(std::strlen(PLOTOPTIONS.textA), 128u);
    // Clearing option A clears its text in the form and the options.
    Click(popt::kOptionA);
    EXPECT_EQ(PLOTOPTIONS.optionA, 0);
    EXPECT_STREQ(PLOTOPTIONS.textA, "");
    EXPECT_EQ(Text(popt::kTextA), "");
}

TEST_F(PlotOptionsForm, TheFlagsAreShownAndKeptBetweenUses) {
    PLOTOPTIONS.copies = 0;  // shown as 1
    PLOTOPTIONS.setFlag = 1;
    PLOTOPTIONS.plotFlags[1] = 1;
    PLOTOPTIONS.optionB = 1;
    std::strcpy(PLOTOPTIONS.textB, "KEPT");
    Open();
    EXPECT_EQ(std::stoi(Text(popt::kCopies)), 1);
    EXPECT_EQ(On(popt::kSet), 1);
    EXPECT_EQ(On(popt::kFlag1), 0);
    EXPECT_EQ(On(popt::kFlag2), 1);
    EXPECT_EQ(On(popt::kOptionB), 1);
    EXPECT_EQ(Text(popt::kTextB), "KEPT");
    const std::pair<std::int32_t, std::int16_t*> flags[] = {{popt::kSet, &PLOTOPTIONS.setFlag},
                                                            {popt::kFlag1, &PLOTOPTIONS.plotFlags[0]},
                                                            {popt::kFlag2, &PLOTOPTIONS.plotFlags[1]}};
    for (const auto& [key, flag] : flags) {
        const std::int16_t before = *flag;
        Click(key);
        EXPECT_EQ(*flag, before ? 0 : 1) << key;
    }
    DWF_plot_CloseOptionsForm();
    EXPECT_EQ(PLOTOPTFORM.window, -1);
    Open();  // opened again: the options as left
    EXPECT_EQ(On(popt::kSet), 0);
    EXPECT_EQ(On(popt::kFlag1), 1);
}

// The set-up item opens the device's set-up form on its page of pens
// (no device picked: the built-in one).
TEST_F(PlotOptionsForm, TheSetUpItemOpensTheDevicesForm) {
    Open();
    PLT_form_ResetState();
    Click(popt::kSetup);
    EXPECT_GE(PLOTFORM.form, 0);
    EXPECT_EQ(PLOTFORM.page, 5);
    EXPECT_EQ(PLOTFORM.named, 0);
    PLT_form_ResetState();
    DWF_plot_CloseOptionsForm();
}

}  // namespace
