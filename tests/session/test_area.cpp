// The message area: its five modes (answer, callback code, closing, the
// event passed on), a text replaced while it is open, wrapping, the printf
// bound, refused modes and texts, and a question answered by a click.
#include "session/area.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/busy.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/services.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/toolkit_input.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"

namespace {

struct Call {
    int count = 0;
    std::int32_t code = -99;
};
Call g_call;
int g_ended = 0;
int g_passed = 0;

std::int32_t Note(RawEvent*, std::int16_t*, std::int32_t code) {
    ++g_call.count;
    g_call.code = code;
    return 0;
}

std::int32_t CountPassed(RawEvent* raw, std::int16_t*) {
    if (raw->kind == RAW_KEY) ++g_passed;
    return -1;
}

class AreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SES_services();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        SES_area_Reset();
        g_call = {};
        g_ended = 0;
        g_passed = 0;
        SES_services().endSession = [] { ++g_ended; };
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    }
    void TearDown() override {
        SES_area_Reset();
        SES_services() = saved_;
        SES_input_Reset();
        DSP_busy_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    static bool Open() { return AREAFORM.windowId >= 0; }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static bool HasItem(std::int32_t key) {
        return AREAFORM.panel && UIT_panel_FindItem(AREAFORM.panel.get(), key) != nullptr;
    }
    // A button pressed: the event handed to the area's listener.
    static std::int32_t Press(std::int32_t key) {
        RawEvent raw;
        EXPECT_TRUE(AREAFORM.panel && PressPanelItem(*AREAFORM.panel, key, raw)) << key;
        std::int16_t word = -1;
        return SES_area_Event(&raw, &word);
    }
    SessionServices saved_;
    ScopedEnv env_;
};

TEST_F(AreaTest, EachModeAnswersAsItShould) {
    struct Case {
        std::int32_t mode;
        std::int32_t key;      // the button pressed, -1 for a key typed
        std::int32_t code;     // the callback's code
        std::int32_t result;   // the listener's result: 0 used, 1 passed on
        bool stays;            // the area is still open afterwards
        std::int32_t answer;
        int ended;
    };
    const Case cases[] = {
        {0, 1, 0, 0, false, 1, 0},   // OK closes, its key is the answer
        {1, -1, 1, 1, false, -1, 0}, // any input closes and goes on
        {2, 1, 1, 0, false, -1, 0},  // "Continue": closed, the session goes on
        {2, 0, 0, 0, false, -1, 1},  // "End session"
        {3, 2, 2, 0, true, -1, 0},   // the caller hears the key and closes itself
        {4, 3, 3, 0, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_call = {};
        g_ended = 0;
        SES_area_SetCallback(Note);
        ASSERT_EQ(SES_area_ShowMode("Line one\nline two", c.mode), 0);
        ASSERT_TRUE(Open());
        EXPECT_EQ(AREAFORM.mode, c.mode);
        EXPECT_EQ(SES_area_GetAnswer(), -1) << "no answer while open";
        EXPECT_EQ(HasItem(kAreaTextKey), c.mode != 2);
        std::int32_t result = 0;
        if (c.key < 0) {
            RawEvent key = KeyEvent("a");
            std::int16_t word = 0;
            result = SES_area_Event(&key, &word);
        } else {
            result = Press(c.key);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(g_call.count, 1);
        EXPECT_EQ(g_call.code, c.code);
        EXPECT_EQ(Open(), c.stays);
        EXPECT_EQ(SES_area_GetAnswer(), c.answer);
        EXPECT_EQ(g_ended, c.ended);
        if (c.stays) {
            SES_area_Close(0);
            EXPECT_FALSE(Open());
        }
        EXPECT_EQ(AREAFORM.mode, 0) << "closing gives mode 0";
        EXPECT_EQ(SES_area_Callback(), nullptr) << "closing clears the callback";
    }
}

TEST_F(AreaTest, EventsBesideTheButtonsPassOn) {
    ASSERT_EQ(SES_area_ShowMode("Question", 3), 0);
    RawEvent key = KeyEvent("a");
    std::int16_t word = 0;
    EXPECT_EQ(SES_area_Event(&key, &word), 1);
    EXPECT_TRUE(Open());
}

TEST_F(AreaTest, AReplacedTextKeepsTheModeAndButtons) {
    ASSERT_EQ(SES_area_ShowMode("First question", 3), 0);
    const std::int32_t window = AREAFORM.windowId;
    ASSERT_EQ(SES_area_Show("Second question"), 0);
    ASSERT_EQ(SES_area_ShowMode("Third", 0), 0);
    EXPECT_EQ(AREAFORM.windowId, window);
    EXPECT_EQ(AREAFORM.mode, 3);
    EXPECT_EQ(AREAFORM.text, "Third");
    EXPECT_TRUE(HasItem(1));
    EXPECT_TRUE(HasItem(2));
    UIT_obj_Redraw(window);  // drawn again: still the description of mode 3
    EXPECT_TRUE(HasItem(2));
    EXPECT_EQ(Press(2), 0);
    EXPECT_TRUE(Open());
}

TEST_F(AreaTest, WrappingAndTheFormattedBound) {
    ASSERT_EQ(SES_area_ShowWrapped("abcdef", 3), 0);
    EXPECT_EQ(AREAFORM.text, "abc\ndef\n");
    SES_area_Close(0);
    ASSERT_EQ(SES_area_ShowWrapped("abcdefg", 3), 0);
    EXPECT_EQ(AREAFORM.text, "abc\ndef\ng");
    SES_area_Close(0);
    const std::string longText(700, 'x');
    ASSERT_EQ(SES_area_ShowWrapped(longText.c_str(), 10), 0);
    EXPECT_EQ(AREAFORM.text.size(), 511u);
    SES_area_Close(0);
    EXPECT_EQ(SES_area_ShowWrapped("abc", 0), -1);
    EXPECT_EQ(SES_area_ShowWrapped(nullptr, 3), -1);

    const std::string big(3000, 'y');
    ASSERT_EQ(SES_area_Printf("%s", big.c_str()), 0);
    EXPECT_EQ(AREAFORM.text.size(), 1023u);
    SES_area_Close(0);
    ASSERT_EQ(SES_area_PrintfEx(99, "%d files", 12), 0);
    EXPECT_EQ(AREAFORM.text, "12 files");
}

// The text lines stand in the text item, a small margin from its left side,
// the lines dividing its height evenly from the top: three lines (one of them
// empty, which draws nothing but keeps its place) at a quarter, a half and
// three quarters of the height.
TEST_F(AreaTest, TheTextLinesStandEvenlyInTheTextItem) {
    ASSERT_EQ(SES_area_Show("first\n\nthird"), 0);
    ASSERT_TRUE(Open());
    const PanelItem* item = UIT_panel_FindItem(AREAFORM.panel.get(), kAreaTextKey);
    ASSERT_NE(item, nullptr);
    Layer().ClearLog();
    SES_area_DrawText();
    struct Drawn {
        float x, y;
        std::string text;
    };
    std::vector<Drawn> drawn;
    for (const std::string& line : Layer().Log()) {
        float x = 0, y = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "text %f %f %n", &x, &y, &used) == 2 && used > 0)
            drawn.push_back({x, y, line.substr(static_cast<std::size_t>(used))});
    }
    ASSERT_EQ(drawn.size(), 2u);
    const float top = item->rect[3], height = item->rect[3] - item->rect[1];
    EXPECT_EQ(drawn[0].text, "first");
    EXPECT_EQ(drawn[1].text, "third");
    for (const Drawn& d : drawn) EXPECT_NEAR(d.x, item->rect[0] + 0.03f, 1e-4f) << d.text;
    EXPECT_NEAR(drawn[0].y, top - height / 4, 1e-4f);
    EXPECT_NEAR(drawn[1].y, top - height * 3 / 4, 1e-4f);
}

TEST_F(AreaTest, RefusalsLeaveTheAreaClosed) {
    for (std::int32_t mode : {-1, 5, 9}) {
        EXPECT_EQ(SES_area_ShowMode("text", mode), -1) << mode;
        EXPECT_FALSE(Open());
        EXPECT_EQ(AREAFORM.mode, 0) << "nothing changed";
    }
    EXPECT_EQ(SES_area_SetMode(2), -1);
    EXPECT_EQ(SES_area_SetMode(1), 0);
    EXPECT_EQ(AREAFORM.mode, 1);
    EXPECT_EQ(SES_area_Show(nullptr), -1);
    EXPECT_FALSE(Open());
    // Without its descriptions no form can be made.
    env_.set("TVENV", "/nonexistent/kvdraft");
    EXPECT_EQ(SES_area_Show("lost"), -1);
    EXPECT_FALSE(Open());
    EXPECT_EQ(SES_area_Text(), "lost") << "the text is still noted";
}

TEST_F(AreaTest, StatusFieldsOpenAndClose) {
    ASSERT_EQ(SES_area_ShowStatus("PLAYBACK"), 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(AREAFORM.mode, 1);
    ASSERT_EQ(SES_area_ShowStatus(""), 0);
    EXPECT_FALSE(Open());
    // An empty status text leaves a question of a caller open.
    ASSERT_EQ(SES_area_ShowMode("Keep?", 3), 0);
    ASSERT_EQ(SES_area_ShowStatus(""), 0);
    EXPECT_TRUE(Open());
}

TEST_F(AreaTest, AskEndAsksInModeTwo) {
    ASSERT_EQ(SES_area_AskEnd(), 0);
    EXPECT_EQ(AREAFORM.mode, 2);
    EXPECT_EQ(SES_input_ModalActive(), 1) << "the question takes all input";
    EXPECT_EQ(Press(0), 0);
    EXPECT_EQ(g_ended, 1);
    EXPECT_EQ(SES_input_ModalActive(), 0);
}

// Through the input loop: a key closes a mode-1 area and still reaches the
// next handler; a click on a button answers a question.
TEST_F(AreaTest, ThroughTheInputLoop) {
    ToolkitInput input;
    BUSY.closed = 1;  // no busy picture over the area's window
    ASSERT_EQ(SES_area_ShowMode("Plotted 3 sheets", 1), 0);
    SES_input_AddListener(CountPassed);
    ToolkitInput::Key("a");
    EXPECT_FALSE(Open());
    EXPECT_EQ(g_passed, 1) << "the event that closed the area went on";

    ASSERT_EQ(SES_area_ShowMode("Replace the drawing?", 0), 0);
    const PanelItem* ok = UIT_panel_FindItem(AREAFORM.panel.get(), 1);
    ASSERT_NE(ok, nullptr);
    GW_win_Select(AREAFORM.panel->window);
    std::array<float, 3> device{};
    ASSERT_EQ(GW_conv_Point(GwSpace::world, GwSpace::device,
                            {(ok->rect[0] + ok->rect[2]) / 2, (ok->rect[1] + ok->rect[3]) / 2, 0}, device),
              GW_OK);
    ToolkitInput::Click(device[0], device[1]);
    EXPECT_FALSE(Open());
    EXPECT_EQ(SES_area_GetAnswer(), 1);
}

}  // namespace
