// The element inquiry panel's form: it opens only with the drawing header's
// byte set, shows the element's words, pages and writes back through its
// buttons, takes a typed value completed with Enter, and frees its copy
// when it closes.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "commands/inquire/panel.h"
#include "files/head.h"
#include "platform/gwl.h"
#include "store/cont.h"
#include "store/elem.h"
#include "tests/store/fixture.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

namespace {

// The panel, its form and the header's state block are globals shared by the whole test program,
// so the fixture has to leave them as it found them.
class PanelForm : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        INQ_panel_ResetState();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        // Byte 48 decides whether the form may open. The test changes it, so the value found here
        // is put back in TearDown.
        saved_ = DWF_head_StateBlock()[48];
    }
    void TearDown() override {
        // A failed ASSERT ends the test body early and can leave the form open. It is closed here
        // first, while the toolkit objects it was built from still exist.
        if (INQPANELFORM.form >= 0) INQ_panel_Close(0);
        DWF_head_StateBlock()[48] = saved_;
        INQ_panel_ResetState();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        StoreTest::TearDown();
    }
    // Word i holds 100 + i, so a value read from the form tells which word it came from.
    static ElementHandle Polyline(int words) {
        std::vector<std::uint32_t> data(static_cast<std::size_t>(words));
        for (int i = 0; i < words; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(100 + i);
        std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(words), data.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    // Trailing blanks are stripped, so a field filled with blanks compares equal to an empty
    // string.
    static std::string Text(std::int32_t key) {
        std::string t;
        UIT_panel_GetItemValue(INQPANELFORM.panel.get(), key, t);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
    static void Click(std::int32_t key) {
        RawEvent raw;
        // A failed ASSERT here leaves only Click, not the test that called it; the key in the
        // message tells which press failed.
        ASSERT_TRUE(PressPanelItem(*INQPANELFORM.panel, key, raw)) << key;
        std::int16_t word = 0;
        INQ_panel_Event(&raw, &word);
    }
    std::uint8_t saved_ = 0;
    ScopedEnv env_;
};

TEST_F(PanelForm, OpensWithTheHeaderByteShowsPagesAndStores) {
    DWF_head_StateBlock()[48] = 0;
    EXPECT_EQ(INQ_panel_Open(), -1);
    EXPECT_EQ(INQPANELFORM.form, -1);
    DWF_head_StateBlock()[48] = 'A';
    const ElementHandle h = Polyline(20);
    // The element is loaded before the form opens, so the fields can be checked straight after
    // opening.
    INQPANEL.handle = h;
    INQ_panel_Reload();
    ASSERT_EQ(INQ_panel_Open(), 0);
    ASSERT_GE(INQPANELFORM.form, 0);
    ASSERT_TRUE(INQPANELFORM.panel);
    // Key 3 shows the length and key 10 the type. The table has three keys a row: 101 + 3r for the
    // index, 102 + 3r for the raw word, 103 + 3r for the interpreted one.
    EXPECT_EQ(Text(3), "20");
    EXPECT_EQ(Text(10), "21");
    EXPECT_EQ(Text(102), "100");
    // A page is 13 rows. From word 13, row 6 shows word 19, which is 119 and the last of the
    // twenty; row 7 would be word 20, so it is blank.
    Click(1003);
    EXPECT_EQ(INQPANEL.firstRow, 13);
    EXPECT_EQ(Text(101), "13");
    EXPECT_EQ(Text(102 + 3 * 6), "119");
    EXPECT_EQ(Text(101 + 3 * 7), "") << "past the payload";
    // A raw word typed and completed with Enter, then the store button.
    Click(102);
    UIT_panel_SetItemText(INQPANELFORM.panel.get(), 102, "7");
    RawEvent enter = KeyEvent("enter");
    std::int16_t word = 0;
    INQ_panel_Event(&enter, &word);
    // The table still starts at word 13, so key 102 in row 0 edits payload[13]. The store keeps
    // 100 + 13 = 113 until key 1001 writes the copy back.
    EXPECT_EQ(INQPANEL.payload[13], 7u);
    std::uint32_t w = 0;
    MS_elem_ReadData(h, 1, 13, &w);
    EXPECT_EQ(w, 113u);
    Click(1001);
    MS_elem_ReadData(h, 1, 13, &w);
    EXPECT_EQ(w, 7u);
    INQ_panel_Close(0);
    EXPECT_EQ(INQPANELFORM.form, -1);
    EXPECT_TRUE(INQPANEL.payload.empty());
}

}  // namespace
