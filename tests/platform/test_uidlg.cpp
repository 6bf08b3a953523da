#include "platform/uidlg.h"

#include "platform/headless.h"
#include "platform/uifrm.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kTemplates =
    "# two dialogs\n"
    "dialog 1 200 100 Sample\n"
    "edit 10 10 10 60 20 7\n"
    "check 11 10 40 100 20 &Box\n"
    "radio 12 110 40 40 20 A\n"
    "radio 13 150 40 40 20 B\n"
    "spin 14 80 10 16 20\n"
    "default 1 10 70 80 24 OK\n"
    "button 2 110 70 80 24 Cancel\n"
    "dialog 2 120 60 Modeless\n"
    "field 20 0 0 120 20\n"
    "canvas 21 0 20 40 40\n";

struct Recorded {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
std::vector<Recorded> g_seen;
int g_endOn = -1;  // the command that ends the dialog

std::intptr_t Proc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    g_seen.push_back({message, wParam, lParam});
    if (message == UI_WM_COMMAND && static_cast<int>(wParam) == g_endOn) UI_dlg_End(dialog, 40 + g_endOn);
    return 0;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        UI_uifrm_Reset();
        UI_dlg_Reset();
        g_seen.clear();
        g_endOn = -1;
        std::ofstream(dir_.file("d.uir")) << kTemplates;
        resource_ = UI_uiapi_LoadResourceFile(dir_.file("d.uir").c_str());
        ASSERT_GT(resource_, 0) << UI_uifrm_LoadError();
    }
    void TearDown() override {
        UI_dlg_Reset();
        UI_uifrm_Reset();
    }
    std::vector<std::uint32_t> Messages() const {
        std::vector<std::uint32_t> m;
        for (const Recorded& r : g_seen) m.push_back(r.message);
        return m;
    }
    TempDir dir_;
    int resource_ = 0;
};

// A template that breaks a rule is refused as a whole, with the line named.
TEST(DialogTemplates, DamagedTemplatesAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"control outside a dialog", "button 1 0 0 10 10 OK\n", "1: a button control stands outside a dialog"},
        {"control past the right edge", "dialog 1 50 50 T\nbutton 1 45 0 10 10 OK\n", "2: control 1 does not lie"},
        {"negative place", "dialog 1 50 50 T\nlabel 1 -1 0 10 10 x\n", "2: control 1 does not lie"},
        {"zero size", "dialog 1 50 50 T\nlabel 1 0 0 0 10 x\n", "2: control 1 does not lie"},
        {"id out of range", "dialog 1 50 50 T\nlabel 70000 0 0 10 10 x\n", "outside 1..65535"},
        {"id twice", "dialog 1 50 50 T\nlabel 3 0 0 10 10 x\nlabel 3 0 20 10 10 y\n", "3: control id 3 is used twice"},
        {"missing numbers", "dialog 1 50 50 T\nedit 4 0 0\n", "2: a control needs an id"},
        {"huge dialog", "dialog 1 5000 50 T\n", "1: a dialog's sides are 1..2048"},
        {"dialog twice", "dialog 1 50 50 T\ndialog 1 60 60 U\n", "2: dialog 1 is defined twice"},
        {"overflowing number", "dialog 1 99999999999 50 T\n", "1: a dialog needs a number"},
        {"unknown entry", "dialog 1 50 50 T\nslider 1 0 0 10 10\n", "2: unknown entry \"slider\""},
        {"long text", "dialog 1 50 50 T\nlabel 1 0 0 10 10 " + std::string(300, 'x') + "\n", "longer than 255"},
        {"long line", "# " + std::string(1100, 'x') + "\n", "1: the line is longer than 1,024"},
        {"empty", "# nothing\n", "holds no window and no dialog"},
        {"old control in a dialog", "dialog 1 50 50 T\ntext 5\n", "2: a text control stands outside a window"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(UI_uifrm_CheckResource(c.text, why), -1) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    EXPECT_EQ(UI_uifrm_CheckResource(kTemplates, why), 0) << why;
    // The shipped templates and the defaults editor's resource both load.
    std::ifstream shipped(KV_SOURCE_DIR "/data/sysWIN/kvdlg.uir");
    std::stringstream text;
    text << shipped.rdbuf();
    EXPECT_EQ(UI_uifrm_CheckResource(text.str(), why), 0) << why;
    std::ifstream editor(KV_SOURCE_DIR "/data/kvdtr01.uir");
    std::stringstream etext;
    etext << editor.rdbuf();
    EXPECT_EQ(UI_uifrm_CheckResource(etext.str(), why), 0) << why;
}

// Steps work the dialog in order; the procedure gets each control's message.
TEST_F(Dialogs, StepsWorkTheModalDialogInOrder) {
    g_endOn = 1;
    UI_oper_Step({UiStep::Kind::type, 10, 0, "12"});
    UI_oper_Step({UiStep::Kind::check, 11, 1, ""});
    UI_oper_Step({UiStep::Kind::check, 13, 1, ""});
    UiStep press;
    std::string why;
    ASSERT_EQ(UI_dlg_ParseStep("press 1", press, why), 0);
    UI_oper_Step(press);
    static std::string typed;
    static int box = -1;
    typed.clear();
    auto proc = [](int d, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        if (m == UI_WM_COMMAND && w == 1) {
            char text[16];
            UI_dlg_GetText(d, 10, text, sizeof text);
            typed = text;
            box = UI_dlg_GetCheck(d, 11);
        }
        return Proc(d, m, w, l);
    };
    EXPECT_EQ(UI_dlg_Run(resource_, 1, UI_MAIN_WINDOW, proc, 99), 41);
    EXPECT_EQ(typed, "12");
    EXPECT_EQ(box, 1);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen[0].message, UI_WM_INITDIALOG);
    EXPECT_EQ(g_seen[0].lParam, 99);
    // Typing sends nothing; a check and a radio send their command.
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{UI_WM_INITDIALOG, UI_WM_PAINT, UI_WM_COMMAND, UI_WM_COMMAND,
                                                      UI_WM_COMMAND, UI_WM_DESTROY}));
    EXPECT_EQ(g_seen[2].wParam, 11u);
    EXPECT_EQ(g_seen[3].wParam, 13u);
    EXPECT_TRUE(UI_oper_OpenDialogs().empty()) << "closed once its run returns";
}

// Without steps the scripted operator cancels: the close request, then the
// end with the cancel result when the procedure leaves it open.
TEST_F(Dialogs, WithoutStepsTheOperatorCancels) {
    EXPECT_EQ(UI_dlg_Run(resource_, 1, UI_MAIN_WINDOW, Proc, 0), UI_IDCANCEL);
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[2].message, UI_WM_SYSCOMMAND);
    EXPECT_EQ(g_seen[2].wParam, UI_SC_CLOSE);
    EXPECT_EQ(g_seen.back().message, UI_WM_DESTROY);
    EXPECT_EQ(UI_dlg_Run(resource_, 77, UI_MAIN_WINDOW, Proc, 0), -1) << "no such template";
}

// The operator's edits: typing stops at the control's limit, a disabled
// control takes nothing, radio buttons leave each other, spins send their code.
TEST_F(Dialogs, WhatTheOperatorsStepsChange) {
    const int d = UI_dlg_Open(resource_, 1, UI_MAIN_WINDOW, Proc, 0);
    ASSERT_GT(d, 0);
    UI_dlg_LimitText(d, 10, 3);
    UI_oper_TypeText(d, 10, "123456");
    char text[16];
    UI_dlg_GetText(d, 10, text, sizeof text);
    EXPECT_STREQ(text, "123");
    UI_dlg_SetText(d, 10, "1000");  // the program's own text is not limited
    UI_dlg_GetText(d, 10, text, 3);
    EXPECT_STREQ(text, "10") << "read cut to the buffer";
    UI_oper_Check(d, 12, 1);
    UI_oper_Check(d, 13, 1);
    EXPECT_EQ(UI_dlg_GetCheck(d, 12), 0);
    EXPECT_EQ(UI_dlg_GetCheck(d, 13), 1);
    // A spin whose range the program never set runs from 0 to 100, at 0.
    bool found = false;
    for (const UiControlView& c : UI_oper_Dialog(d).controls) {
        if (c.id != 14) continue;
        found = true;
        EXPECT_EQ(c.spinLow, 0);
        EXPECT_EQ(c.spinHigh, 100);
        EXPECT_EQ(c.spinPosition, 0);
    }
    EXPECT_TRUE(found);
    UI_dlg_Enable(d, 11, 0);
    g_seen.clear();
    UI_oper_Check(d, 11, 1);
    UI_oper_Press(d, 11);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(UI_dlg_GetCheck(d, 11), 0);
    UI_oper_Spin(d, 14, UI_SB_LINEDOWN);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, UI_WM_VSCROLL);
    EXPECT_EQ(g_seen[0].wParam, UI_SB_LINEDOWN);
    EXPECT_EQ(g_seen[0].lParam, 14);
    UI_dlg_Destroy(d);
}

// Timers tick on the test clock; the wait of a modeless dialog takes the
// sleeper's pause, then the tick; the quit request ends the wait.
TEST_F(Dialogs, TimersTickOnTheTestClock) {
    const int d = UI_dlg_Open(resource_, 2, UI_MAIN_WINDOW, Proc, 0);
    ASSERT_GT(d, 0);
    EXPECT_EQ(UI_dlg_SetTimer(d, 5, 200), 0);
    // No timer of no time, and none for a dialog that is not there.
    EXPECT_EQ(UI_dlg_SetTimer(d, 6, 0), -1);
    EXPECT_EQ(UI_dlg_SetTimer(d, 6, -5), -1);
    EXPECT_EQ(UI_dlg_SetTimer(d + 100, 6, 200), -1);
    EXPECT_EQ(UI_oper_Dialog(d).timers, (std::vector<std::pair<int, int>>{{5, 200}}));
    g_seen.clear();
    UI_oper_Tick(3);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, UI_WM_TIMER);
    EXPECT_EQ(g_seen[0].wParam, 5u);
    static int slept = 0;
    slept = 0;
    UI_dlg_SetSleeper([](int ms) { slept += ms; });
    int timer = 0;
    EXPECT_EQ(UI_dlg_Wait(d, timer), UI_WM_TIMER);
    EXPECT_EQ(timer, 5);
    EXPECT_EQ(slept, 200);
    UI_dlg_PostQuit();
    EXPECT_EQ(UI_dlg_Wait(d, timer), UI_WM_QUIT);
    UI_dlg_KillTimer(d, 5);
    EXPECT_EQ(UI_dlg_Wait(d, timer), UI_WM_QUIT) << "no timer: nothing to wait for";
    UI_dlg_SetSleeper(nullptr);
    // A modeless dialog cancelled is destroyed.
    UI_oper_Cancel(d);
    EXPECT_FALSE(UI_dlg_IsOpen(d));
}

// The file chooser takes the "choose" step; a name that does not fit the
// buffer is refused like a cancel, never cut. The list chooser takes an
// entry by its text or its number.
TEST_F(Dialogs, ChoosersTakeTheirStepAndRefuseWhatDoesNotFit) {
    char buffer[256] = "start";
    EXPECT_EQ(UI_dlg_ChooseFile(0, "Pick", "*.plt", buffer, sizeof buffer), 0) << "no step: cancelled";
    EXPECT_STREQ(buffer, "start");
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "/tmp/job.plt"});
    EXPECT_EQ(UI_dlg_ChooseFile(0, "Pick", "*.plt", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/tmp/job.plt");
    UI_oper_Step({UiStep::Kind::choose, 0, 0, std::string(256, 'n')});
    EXPECT_EQ(UI_dlg_ChooseFile(0, "Pick", "*.plt", buffer, sizeof buffer), 0) << "a name over 255 characters";
    EXPECT_STREQ(buffer, "/tmp/job.plt") << "kept whole";
    UI_oper_Step({UiStep::Kind::choose, 0, 0, std::string(255, 'n')});
    EXPECT_EQ(UI_dlg_ChooseFile(0, "Pick", "*.plt", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(255, 'n'));
    const std::vector<std::string> items = {"Printer on FILE:", "Plotter on LPT2"};
    int index = 0;
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "plotter on lpt2"});
    EXPECT_EQ(UI_dlg_ChooseItem(0, "Set-up", items, index), 1);
    EXPECT_EQ(index, 1);
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "1"});
    EXPECT_EQ(UI_dlg_ChooseItem(0, "Set-up", items, index), 1);
    EXPECT_EQ(index, 0);
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "none of them"});
    EXPECT_EQ(UI_dlg_ChooseItem(0, "Set-up", items, index), 0);
    EXPECT_EQ(UI_oper_Choosers().size(), 7u);
}

TEST(DialogSteps, TheWordsOfEachStep) {
    struct Case {
        const char* words;
        int result;
    };
    const Case cases[] = {{"type 1001 2", 0},  {"type 1001", 0},    {"check 1006 1", 0}, {"check 1006 2", -1},
                          {"press 1", 0},      {"press", -1},       {"press 1 2", -1},   {"choose a b", 0},
                          {"choose", -1},      {"ticks 34", 0},     {"ticks 0", -1},     {"wave 1", -1}};
    for (const Case& c : cases) {
        UiStep s;
        std::string why;
        EXPECT_EQ(UI_dlg_ParseStep(c.words, s, why), c.result) << c.words;
        if (c.result != 0) {
            EXPECT_FALSE(why.empty()) << c.words;
        }
    }
}

// An event script's dialog lines reach the dialog that is open; the first
// line that is no dialog step stays for the session.
TEST_F(Dialogs, TheEventScriptWorksTheOpenDialog) {
    HeadlessLayer layer;
    layer.SetScriptDiagnostics(nullptr);
    layer.AttachScript(std::make_unique<EventScript>(
        std::make_unique<std::istringstream>("dialog check 11 1\ndialog press 1\nstring after\n"), "t"));
    g_endOn = 1;
    EXPECT_EQ(UI_dlg_Run(resource_, 1, UI_MAIN_WINDOW, Proc, 0), 41);
    GwEvent e;
    ASSERT_EQ(layer.NextEvent(e), GW_OK);
    EXPECT_EQ(e.text, "after");
}

// A snapshot draws an open dialog over the screen: its frame, title bar and
// controls, at its place.
TEST_F(Dialogs, SnapshotsDrawTheOpenDialogs) {
    const int d = UI_dlg_Open(resource_, 2, UI_MAIN_WINDOW, Proc, 0);
    ASSERT_GT(d, 0);
    UI_dlg_Move(d, 100, 50);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    UI_dlg_DrawDialogs(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    auto at = [&](int x, int y) {
        const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x;
        return static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(at(50, 50), 0u) << "outside the dialog";
    EXPECT_NE(at(150, 60), 0u) << "its title bar";
    EXPECT_EQ(at(120, 110), 0xFFFFFFu) << "its white drawing control (100..140 x 90..130)";
    cairo_surface_destroy(s);
    UiRect r;
    ASSERT_EQ(UI_dlg_GetRect(d, r), 0);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 220);
}

// The places of the screen and of a dialog: the main window and the desktop
// are the whole screen, a dialog is where it was moved, as wide as its
// template and as high with a title bar of 20 above its controls.
TEST_F(Dialogs, PlacesOfTheScreenAndOfADialog) {
    int w = 0, h = 0;
    UI_dlg_ScreenSize(w, h);
    EXPECT_EQ(w, static_cast<int>(HeadlessLayer::DeviceWidth()));
    EXPECT_EQ(h, static_cast<int>(HeadlessLayer::DeviceHeight()));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    for (int window : {UI_MAIN_WINDOW, UI_DESKTOP}) {
        UiRect r{-1, -1, -1, -1};
        ASSERT_EQ(UI_dlg_GetRect(window, r), 0);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, w);
        EXPECT_EQ(r.bottom, h);
    }
    const int d = UI_dlg_Open(resource_, 1, UI_MAIN_WINDOW, Proc, 0);
    ASSERT_GT(d, 0);
    ASSERT_EQ(UI_dlg_Move(d, 30, 40), 0);
    UiRect r;
    ASSERT_EQ(UI_dlg_GetRect(d, r), 0);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 230);    // the template is 200 x 100
    EXPECT_EQ(r.bottom, 160);
    UI_dlg_End(d, 0);
    UiRect untouched{7, 8, 9, 10};
    EXPECT_EQ(UI_dlg_GetRect(987654, untouched), -1);
    EXPECT_EQ(untouched.left, 7);
    EXPECT_EQ(untouched.bottom, 10);
}

}  // namespace
