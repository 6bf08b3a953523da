// Tests of the panel's item texts, field editing and event filter: buttons
// and fields pressed where the layer draws them, typed text and the
// completion key, and the events that are not the panel's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gwl.h"
#include "session/input.h"
#include "tests/support/panel_press.h"
#include "tests/support/temp_dir.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

#include <fstream>

namespace {

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        SES_input_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const std::string path = dir_.file("panel.uid");
        std::ofstream(path) << "START_OF_FORM; FORM_EXTENT 10, 10, 90, 90; END_HEADER;\n"
                               "FRAME_BEGINS \"p\", 0, 0, 100, 100;\n"
                               "PUSH_BUTTON_ACTION 10, 10, 40, 20, \"Go\", OFF, 1;\n"
                               "PUSH_BUTTON_ACTION 60, 10, 90, 20, \"Off\", OFF, 2;\n"
                               "PLAIN_ENTRY_FIELD 10, 50, 90, 60, \"72\", 4;\n"
                               "LABEL_WITH_ITEM_KEY 10, 80, \"\", 3;\n"
                               "FRAME_END;\n";
        id_ = UIT_desc_CreateForm(path.c_str(), 0, nullptr, nullptr, nullptr);
        ASSERT_GE(id_, OBJ_FIRST_FORM);
        ASSERT_EQ(UIT_desc_CreatePanel(path.c_str(), panel_, 0, GW_WINDOW_BASE + id_, id_), 0);
        ASSERT_EQ(UIT_panel_EnableItem(panel_.get(), 2, 0), 0);
    }
    void TearDown() override {
        UIT_panel_Free(panel_);
        UIT_obj_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        GW_layer_Reset();
    }
    std::int32_t Filter(RawEvent raw, std::int32_t& key) {
        PanelItem* item = nullptr;
        const std::int32_t r = UIT_panel_FilterEvent(&raw, panel_.get(), item);
        key = item ? item->key : 0;
        return r;
    }
    RawEvent Press(std::int32_t key) {
        RawEvent raw;
        EXPECT_TRUE(PressPanelItem(*panel_, key, raw));
        return raw;
    }
    TempDir dir_;
    std::int32_t id_ = -1;
    std::unique_ptr<Panel> panel_;
};

TEST_F(PanelTest, PressesTypingAndCompletion) {
    std::int32_t key = -1;
    EXPECT_EQ(Filter(Press(1), key), 1);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(panel_->editKey, 0) << "a button starts no edit";
    // Before an edit, typed text and the completion key are not the panel's.
    EXPECT_EQ(Filter(TextEvent("300"), key), -1);
    EXPECT_EQ(Filter(KeyEvent(kPanelCompletionKey), key), -1);

    EXPECT_EQ(Filter(Press(4), key), 1);
    EXPECT_EQ(key, 4);
    EXPECT_EQ(panel_->editKey, 4) << "pressing a field edits it";
    EXPECT_EQ(Filter(TextEvent("300"), key), 0);
    EXPECT_EQ(key, 4);
    EXPECT_EQ(Filter(TextEvent("250.5"), key), 0);  // the layer hands over a whole typed text
    EXPECT_EQ(Filter(KeyEvent("tab"), key), -1);
    EXPECT_EQ(Filter(KeyEvent("enterprise"), key), -1);
    EXPECT_EQ(Filter(KeyEvent(kPanelCompletionKey), key), 1);
    EXPECT_EQ(key, 4);
    std::string value;
    ASSERT_EQ(UIT_panel_GetItemValue(panel_.get(), 4, value), 0);
    EXPECT_EQ(value, "250.5");

    ASSERT_EQ(UIT_panel_EndEdit(panel_.get()), 0);
    EXPECT_EQ(Filter(TextEvent("1"), key), -1) << "no edit in progress";
    EXPECT_EQ(UIT_panel_EndEdit(nullptr), -1);
}

TEST_F(PanelTest, EventsThatAreNotThePanels) {
    std::int32_t key = -1;
    EXPECT_EQ(Filter(Press(2), key), -1) << "a greyed button";
    EXPECT_EQ(key, 0);
    RawEvent other = Press(1);
    le::put32(other.select, static_cast<std::uint32_t>(GW_WINDOW_BASE + id_ + 1));
    EXPECT_EQ(Filter(other, key), -1) << "the select data names another window";
    RawEvent release = Press(1);
    release.subKind = SUB_SELECT_RELEASE;
    EXPECT_EQ(Filter(release, key), -1);
    RawEvent beside = Press(1);
    beside.x += 10000;
    EXPECT_EQ(Filter(beside, key), -1) << "over no item";
    RawEvent label = Press(3);
    EXPECT_EQ(Filter(label, key), -1) << "an empty label draws nothing to press";
    PanelItem* item = nullptr;
    EXPECT_EQ(UIT_panel_FilterEvent(nullptr, panel_.get(), item), -1);
    RawEvent raw = Press(1);
    EXPECT_EQ(UIT_panel_FilterEvent(&raw, nullptr, item), -1);
}

TEST_F(PanelTest, TextsHandlesAndEditing) {
    EXPECT_EQ(UIT_panel_SetItemText(panel_.get(), 3, "photo.tif"), 0);
    std::string text;
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 3, text), 0);
    EXPECT_EQ(text, "photo.tif");
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 4, text), 0);
    EXPECT_EQ(text, "72") << "a field nobody typed into gives its text";
    EXPECT_EQ(UIT_panel_SetItemText(panel_.get(), 99, "x"), -1);
    EXPECT_EQ(UIT_panel_SetItemText(panel_.get(), 3, nullptr), -1);
    EXPECT_EQ(UIT_panel_GetItemValue(panel_.get(), 99, text), -1);

    EXPECT_NE(UIT_panel_GetItemHandle(panel_.get(), 1), 0);
    EXPECT_NE(UIT_panel_GetItemHandle(panel_.get(), 1), UIT_panel_GetItemHandle(panel_.get(), 4));
    EXPECT_EQ(UIT_panel_GetItemHandle(panel_.get(), 99), 0);
    EXPECT_EQ(UIT_panel_GetItemHandle(nullptr, 1), 0);

    EXPECT_EQ(UIT_panel_EditItem(panel_.get(), 1), 0);
    EXPECT_EQ(panel_->editKey, 0) << "a button is not edited";
    EXPECT_EQ(UIT_panel_EditItem(panel_.get(), 4), 0);
    EXPECT_EQ(panel_->editKey, 4);
    EXPECT_EQ(UIT_panel_EditItem(panel_.get(), 99), -1);
    EXPECT_EQ(panel_->editKey, 4);
}

}  // namespace
