// The panel control entry and the temporary window: panels 1 and 2 opening
// and closing each other, the function key placed and removed once, the
// refusals, the trace lines around a call, a panel whose form cannot be made
// and the temporary window 51002.
#include "session/panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "defaults/status.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/aux.h"
#include "session/input.h"
#include "session/services.h"
#include "session/trace.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/desc.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"

namespace {

// Kept at file scope so that a lambda without captures can hand it to the trace service. It is
// non-null only while the trace test has its file open, and TearDown closes it.
std::FILE* g_trace = nullptr;

// The panel, auxiliary window, key bar, object and trace layers keep their state in globals such
// as CONTROLPANEL and FKEYBARS, so each test must begin and end with every layer reset. A layer
// that gains global state needs its reset in both SetUp and TearDown.
class PanelControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SES_services() gives a reference to the live table. The copy lets TearDown undo the
        // trace functions that one test puts in.
        saved_ = SES_services();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_fkey_Reset();
        SES_input_Reset();
        SES_trace_Reset();
        SES_panel_Reset();
        SES_aux_Reset();
        DSP_seg_Reset();
        kvdtrdv_status_reset();
        // The panel descriptions are looked up through TVENV. With a directory that lacks them, no
        // panel form can be made, which a later test uses on purpose.
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        // The root and a drawing area covering all of it, from -1 to 1 both ways, have to exist
        // before windows are opened. ASSERT in SetUp keeps the test body from running without
        // them.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    }
    // GoogleTest runs this even when an ASSERT ends the test early, so the trace file is closed on
    // that path too. Panels and auxiliary windows are reset while the object layer is still
    // populated; the lower layers follow.
    void TearDown() override {
        SES_panel_Reset();
        SES_aux_Reset();
        if (g_trace) std::fclose(g_trace);
        g_trace = nullptr;
        SES_services() = saved_;
        SES_trace_Reset();
        SES_input_Reset();
        UIT_fkey_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    // Asks by result code alone: UIT_obj_Find gives 0 for a known id, and the record it fills in
    // is dropped.
    static bool Exists(std::int32_t id) {
        InterfaceObject* record = nullptr;
        return UIT_obj_Find(id, record) == 0;
    }
    SessionServices saved_;
    ScopedEnv env_;
    TempDir dir_;
};

TEST_F(PanelControlTest, PanelsOpenOnceAndCloseEachOther) {
    ASSERT_EQ(SES_panel_Control(1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.open, 1);
    // Remembered because opening panel 2 overwrites windowId, and the id is needed below to tell
    // whether panel 1's form has gone.
    const std::int32_t first = CONTROLPANEL.windowId;
    ASSERT_GE(first, OBJ_FIRST_FORM);
    EXPECT_STREQ(CONTROLPANEL.name, "kvctlpn1");
    // The result is PANEL_DONE whether or not a form was made, so only the unchanged id shows that
    // nothing was rebuilt.
    ASSERT_EQ(SES_panel_Control(1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.windowId, first) << "panel 1 open already: nothing";

    ASSERT_EQ(SES_panel_Control(2), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.open, 2);
    EXPECT_STREQ(CONTROLPANEL.name, "kvctlpn2");
    ASSERT_GE(CONTROLPANEL.windowId, OBJ_FIRST_FORM);
    // Panel 1's form went first, so panel 2 may take the freed id.
    EXPECT_TRUE(Exists(CONTROLPANEL.windowId));
    // The next free id proves that panel 1's form is gone in either case. If panel 2 reused first,
    // the next one is first + 1; if it took another id, first itself is on offer again.
    EXPECT_EQ(UIT_obj_NewId(), CONTROLPANEL.windowId == first ? first + 1 : first);

    // A button of the panel: event word 7, the hit and its key.
    ASSERT_TRUE(CONTROLPANEL.panel);
    RawEvent raw;
    ASSERT_TRUE(PressPanelItem(*CONTROLPANEL.panel, 2, raw));
    std::int16_t word = 0;
    EXPECT_EQ(SES_panel_Event(&raw, &word), 0);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(CONTROLPANEL.hit, 1);
    EXPECT_EQ(CONTROLPANEL.hitKey, 2);
    // A key press is not a button of the panel: the call gives -1 where the button press gave 0.
    RawEvent key = KeyEvent("a");
    EXPECT_EQ(SES_panel_Event(&key, &word), -1);

    // Closing sets windowId back to -1, so the id must be kept to look the form up afterwards.
    const std::int32_t second = CONTROLPANEL.windowId;
    ASSERT_EQ(SES_panel_Control(0), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.open, 0);
    EXPECT_EQ(CONTROLPANEL.windowId, -1);
    EXPECT_FALSE(Exists(second));
    EXPECT_FALSE(CONTROLPANEL.panel);

    // The form's close callback closes it too.
    ASSERT_EQ(SES_panel_Control(2), PANEL_DONE);
    const std::int32_t third = CONTROLPANEL.windowId;
    // Called directly, as the form would do it. The state afterwards must match that of operation
    // 0, or a later opening would take the panel for one still open.
    SES_panel_OnClose(0);
    EXPECT_EQ(CONTROLPANEL.open, 0);
    EXPECT_FALSE(Exists(third));
}

// Negative operations handle the function key: -1 places it and -2 removes it. keyState runs from
// -1 (not placed) to 0 (placed) to 1 (pressed), and back to -1 on removal.
TEST_F(PanelControlTest, TheKeyIsPlacedAndRemovedOnce) {
    ASSERT_EQ(SES_panel_Control(-2), PANEL_DONE) << "no key placed: nothing";
    EXPECT_EQ(CONTROLPANEL.keyState, -1);
    ASSERT_EQ(SES_panel_Control(-1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.keyState, 0);
    // Slots are numbered from 1 but indexed from 0, so slot 8 is slots[7].
    EXPECT_EQ(FKEYBARS.bars[0].slots[7].code, kControlKeyNumber) << "bar 0, slot 8";
    EXPECT_EQ(FKEYBARS.bars[0].slots[7].callback, SES_panel_OnKey);
    ASSERT_EQ(SES_panel_Control(-1), PANEL_DONE);
    int placed = 0;
    // Each comparison adds 0 or 1, so the sum counts the slots holding the callback. A second
    // placing that took another slot would make it 2.
    for (const FkeySlot& s : FKEYBARS.bars[0].slots) placed += s.callback == SES_panel_OnKey;
    EXPECT_EQ(placed, 1);
    std::int16_t word = 0;
    SES_panel_OnKey(0, &word);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(CONTROLPANEL.keyState, 1);
    // Removal also works from the pressed state, and the freed slot's code goes back to -1.
    ASSERT_EQ(SES_panel_Control(-2), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.keyState, -1);
    EXPECT_EQ(FKEYBARS.bars[0].slots[7].code, -1);
}

TEST_F(PanelControlTest, RefusalsChangeNothing) {
    struct Case {
        std::int16_t available, initialised, op;
        std::int32_t result;
    };
    // The rows fix the order of the checks as well as their results. Operations run from -2 to 2,
    // so 3 and -3 lie just outside. {0, 0, 1} shows that availability is tested before
    // initialisation, and {1, 0, 3} that initialisation is tested before the operation.
    const Case cases[] = {{1, 1, 3, PANEL_BAD_OP},         {1, 1, -3, PANEL_BAD_OP},
                          {0, 1, 1, PANEL_NOT_AVAILABLE},  {0, 0, 1, PANEL_NOT_AVAILABLE},
                          {1, 0, 1, PANEL_NOT_INITIALISED}, {1, 0, 3, PANEL_NOT_INITIALISED}};
    for (const Case& c : cases) {
        CONTROLPANEL.available = c.available;
        CONTROLPANEL.initialised = c.initialised;
        EXPECT_EQ(SES_panel_Control(c.op), c.result) << c.op;
        EXPECT_EQ(CONTROLPANEL.open, 0);
        EXPECT_EQ(CONTROLPANEL.windowId, -1);
        EXPECT_EQ(CONTROLPANEL.keyState, -1);
    }
}

TEST_F(PanelControlTest, TraceLinesStandAroundTheCall) {
    const std::string path = dir_.file("trace.txt");
    g_trace = std::fopen(path.c_str(), "w");
    ASSERT_NE(g_trace, nullptr);
    SES_services().traceFile = [] { return g_trace; };
    // The file is already open, so the opening service only has to report success.
    SES_services().traceOpen = [](std::int32_t) -> std::int32_t { return 0; };
    CONTROLPANEL.trace = 1;
    ASSERT_EQ(SES_panel_Control(1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.trace, 1) << "tracing is on again after the call";
    // From here each call is refused, but a refused call must still be traced from entry to exit.
    CONTROLPANEL.initialised = 0;
    ASSERT_EQ(SES_panel_Control(2), PANEL_NOT_INITIALISED);
    CONTROLPANEL.trace = 0;
    // Operation 7 is out of range, yet the answer is PANEL_NOT_INITIALISED because that check
    // comes first.
    ASSERT_EQ(SES_panel_Control(7), PANEL_NOT_INITIALISED);
    // The file is read through a second stream while g_trace is still open; unflushed lines would
    // be absent from the text.
    std::fflush(g_trace);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    const auto at = [&t](const std::string& s, std::size_t from = 0) { return t.find(s, from); };
    // First call: entry, op, result, exit; second: the same around request 502.
    const std::size_t e1 = at("Panel control entry"), o1 = at("operation 1"), r1 = at("result 0"),
                      x1 = at("Panel control exit");
    ASSERT_NE(e1, std::string::npos) << t;
    // A missing string gives npos, the largest size_t, so it fails the comparison with the one
    // after it. Only the last position needs its own test against npos.
    EXPECT_TRUE(e1 < o1 && o1 < r1 && r1 < x1 && x1 != std::string::npos) << t;
    // Searching from x1 skips the first call's lines; without it the first entry would be found
    // again.
    const std::size_t e2 = at("Panel control entry", x1), q = at("502", e2), r2 = at("result 4", e2),
                      x2 = at("Panel control exit", e2);
    EXPECT_TRUE(e2 < q && q < r2 && r2 < x2 && x2 != std::string::npos) << t;
    // The untraced third call wrote its request 502 and nothing around it.
    EXPECT_EQ(at("Panel control entry", x2), std::string::npos) << t;
    EXPECT_NE(at("502", x2), std::string::npos) << t;
}

TEST_F(PanelControlTest, AFormThatCannotBeMadeLeavesNoPanelOpen) {
    env_.set("TVENV", dir_.str().c_str());  // no descriptions here
    // The failure is not in the result, which is still PANEL_DONE. It shows in windowId, in open
    // and in the status text naming kvctlpn1.
    ASSERT_EQ(SES_panel_Control(1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.windowId, -1);
    // If open were left at 1, the next SES_panel_Control(1) would take the panel as open and do
    // nothing.
    EXPECT_EQ(CONTROLPANEL.open, 0) << "the next opening tries again";
    EXPECT_NE(kvdtrdv_status_view().text.find("kvctlpn1"), std::string::npos);
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    ASSERT_EQ(SES_panel_Control(1), PANEL_DONE);
    EXPECT_EQ(CONTROLPANEL.open, 1);
    EXPECT_GE(CONTROLPANEL.windowId, OBJ_FIRST_FORM);
}

TEST_F(PanelControlTest, TheTemporaryWindowOpensOnce) {
    // An arbitrary root that stands for the drawing in use before. Opening replaces it and closing
    // must bring back exactly this value.
    SEGCONTEXT.root = 77;
    std::int32_t id = 0;
    // An id of -1 asks for the default window, kTempWindowId.
    ASSERT_EQ(SES_aux_OpenTempWindow(-1, id), 0);
    EXPECT_EQ(id, kTempWindowId);
    EXPECT_TRUE(Exists(kTempWindowId));
    EXPECT_TRUE(UIT_obj_IsActive(kTempWindowId));
    {
        // The window stands in a pane: the pane takes the rectangle asked for.
        std::int32_t pane = 0;
        ASSERT_EQ(UIT_pane_FindByOwner(kTempWindowId, pane), 0);
        InterfaceObject* made = nullptr;
        InterfaceObject* frame = nullptr;
        ASSERT_EQ(UIT_obj_Find(kTempWindowId, made), 0);
        ASSERT_EQ(UIT_obj_Find(pane, frame), 0);
        const float whole[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(frame->rect[i], whole[i]) << "the whole area " << i;
        EXPECT_EQ(made->displayMode, 2);
        EXPECT_EQ(made->fixedField, 0) << "the field follows the window";
    }
    EXPECT_EQ(SEGCONTEXT.root, kTempWindowId) << "the window takes the drawing";
    std::int32_t other = 0;
    // Only one temporary window can be open at a time, so a different id is refused and no object
    // is made for it.
    EXPECT_EQ(SES_aux_OpenTempWindow(51010, other), -1);
    EXPECT_EQ(TEMPWINDOW.id, kTempWindowId) << "the first window stays";
    EXPECT_FALSE(Exists(51010));

    ASSERT_EQ(SES_aux_CloseTempWindow(), 0);
    EXPECT_EQ(SEGCONTEXT.root, 77);
    EXPECT_FALSE(UIT_obj_IsActive(kTempWindowId));
    InterfaceObject* record = nullptr;
    // Closing hides the window but keeps its object, so the record is still found, with visible at
    // 0.
    ASSERT_EQ(UIT_obj_Find(kTempWindowId, record), 0);
    EXPECT_EQ(record->visible, 0);
    EXPECT_EQ(SES_aux_CloseTempWindow(), -1);

    // Opened again, the existing window is shown; a named id is used as given.
    ASSERT_EQ(SES_aux_OpenTempWindow(-1, id), 0);
    // The record was fetched before the reopening, so reading the flag through it shows that the
    // same object came back.
    EXPECT_EQ(record->visible, 1);
    ASSERT_EQ(SES_aux_CloseTempWindow(), 0);
    // The id refused above is accepted now, because the first window has been closed.
    ASSERT_EQ(SES_aux_OpenTempWindow(51010, id), 0);
    EXPECT_EQ(id, 51010);
    EXPECT_TRUE(Exists(51010));
}

TEST_F(PanelControlTest, TheOverviewWindowIsMadeOnceThenShownAndHidden) {
    ASSERT_EQ(SES_aux_OpenOverview(), 0);
    InterfaceObject* record = nullptr;
    ASSERT_EQ(UIT_obj_Find(kOverviewWindowId, record), 0);
    EXPECT_EQ(OVERVIEWWINDOW.open, 1);
    std::int32_t pane = 0;
    ASSERT_EQ(UIT_pane_FindByOwner(kOverviewWindowId, pane), 0);
    InterfaceObject* frame = nullptr;
    ASSERT_EQ(UIT_obj_Find(pane, frame), 0);
    const float rect[4] = {-0.8f, -0.8f, 0.8f, 0.8f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(frame->rect[i], rect[i]) << i;
    EXPECT_FLOAT_EQ(frame->priority, 0.3f);
    EXPECT_EQ(record->displayMode, 2);
    // The title is optional; value_or turns a missing one into an empty string, which fails the
    // comparison instead of reading an absent value.
    EXPECT_EQ(frame->title.value_or(""), "Overview") << "the pane's caption";
    EXPECT_FLOAT_EQ(record->field[0], 10.5f);
    EXPECT_FLOAT_EQ(record->field[1], 10.5f);
    // As with the temporary window, closing only hides: the same record is visible again after the
    // next opening.
    EXPECT_EQ(SES_aux_CloseOverview(), 0);
    EXPECT_EQ(record->visible, 0);
    ASSERT_EQ(SES_aux_OpenOverview(), 0);
    EXPECT_EQ(record->visible, 1);
    const char* text = nullptr;
    ListRowAttributes a;
    EXPECT_EQ(SES_aux_OverviewEntry(0, text, a, 0), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Build the curve data");
    EXPECT_EQ(a.selectable, 1);
    // The list ends after row 0: asking for row 1 gives -1.
    EXPECT_EQ(SES_aux_OverviewEntry(1, text, a, 0), -1);
    // Hiding has to clear open along with the visible flag, so that both agree that the window is
    // down.
    SES_aux_OverviewHide();
    EXPECT_EQ(record->visible, 0);
    EXPECT_EQ(OVERVIEWWINDOW.open, 0);
}

}  // namespace
