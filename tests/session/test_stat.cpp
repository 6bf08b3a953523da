#include "session/stat.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "session/dlg.h"
#include "session/sys.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::time_t FixedNow() { return 1710510358; }  // 2024-03-15 13:45:58 UTC

class Status : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TZ", "UTC");
        ::tzset();
        UI_uifrm_Reset();
        UI_dlg_Reset();
        SES_dlg_Reset();
        SES_stat_Reset();
        SES_stat_SetClock(FixedNow);
        dialog_ = SES_stat_Open();
        ASSERT_GT(dialog_, 0);
    }
    void TearDown() override {
        SES_stat_Reset();
        UI_dlg_Reset();
        UI_uifrm_Reset();
        SES_dlg_Reset();
    }
    std::string Text(int id) const {
        for (const UiControlView& c : UI_oper_Dialog(dialog_).controls)
            if (c.id == id) return c.text;
        return "?";
    }
    ScopedEnv env_;
    int dialog_ = 0;
};

TEST_F(Status, OpensWithTheTimes) {
    EXPECT_EQ(Text(kStatOpened), "03/15/2024 13:45:58");
    EXPECT_EQ(Text(kStatClock), "03/15/2024  13:45:58");
    EXPECT_FALSE(UI_oper_Dialog(dialog_).modal);
}

// The log arrives in chunks of at most 8,190 bytes; line feeds double.
TEST_F(Status, TheLogInChunks) {
    const std::string line(10000, 'a');
    EXPECT_EQ(SES_stat_Update(0, line.c_str()), 0);
    EXPECT_EQ(STATDLG.chunks, (std::vector<std::size_t>{8190, 1810}));
    EXPECT_EQ(Text(kStatLog), line);
    const std::string feeds(5000, '\n');
    SES_stat_Update(0, feeds.c_str());
    EXPECT_EQ(STATDLG.chunks, (std::vector<std::size_t>{8190, 1810}));
    std::string doubled;
    for (int i = 0; i < 5000; ++i) doubled += "\r\n";
    EXPECT_EQ(Text(kStatLog), line + doubled);
    SES_stat_Update(0, "");
    EXPECT_TRUE(STATDLG.chunks.empty()) << "nothing to append";
}

TEST_F(Status, ItemsToTheirFields) {
    struct Case {
        std::uint32_t item;
        int field;
    };
    const Case cases[] = {{1, 1001}, {4, 1004}, {7, 1007}, {8, 1008}, {9, 1009}, {10, 1011}, {11, 1012}};
    for (const Case& c : cases) {
        const std::string text = "item " + std::to_string(c.item);
        EXPECT_EQ(SES_stat_Update(c.item, text.c_str()), 0);
        EXPECT_EQ(Text(c.field), text) << c.item;
    }
    EXPECT_EQ(SES_stat_Update(13, "nothing"), 0);
    EXPECT_EQ(SES_stat_Update(1, nullptr), -1);
}

// The indicator: state 1 for a text beginning with 'W', red; once per change.
TEST_F(Status, TheIndicatorChangesOnce) {
    EXPECT_EQ(UI_dlg_Background(dialog_, kStatIndicator), kStatIdleColour);
    SES_stat_Update(12, "Working");
    const std::string busy = Text(kStatIndicator);
    EXPECT_EQ(STATDLG.indicator, 1);
    EXPECT_EQ(UI_dlg_Background(dialog_, kStatIndicator), kStatBusyColour);
    UI_dlg_SetText(dialog_, kStatIndicator, "marked");
    SES_stat_Update(12, "Waiting");
    EXPECT_EQ(Text(kStatIndicator), "marked") << "the same state changes nothing";
    SES_stat_Update(12, "idle");
    EXPECT_EQ(STATDLG.indicator, 0);
    EXPECT_NE(Text(kStatIndicator), busy);
    EXPECT_EQ(UI_dlg_Background(dialog_, kStatIndicator), kStatIdleColour);
    EXPECT_EQ(UI_dlg_Background(dialog_, 1001), 0xFFFFFFFFu) << "other fields keep their colour";
}

TEST_F(Status, ResultsAndTheChosenFile) {
    StatResult r;
    r.file = "unchanged";
    UI_oper_Press(dialog_, kStatPollNow);
    EXPECT_EQ(SES_stat_TakeResult(r), 2);
    EXPECT_STREQ(r.file, "unchanged");
    EXPECT_EQ(SES_stat_TakeResult(r), 0) << "cleared";
    UI_oper_Press(dialog_, kStatChoose);  // no step: the chooser is cancelled
    EXPECT_EQ(SES_stat_TakeResult(r), 0);
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "/spool/next.plt"});
    UI_oper_Press(dialog_, kStatChoose);
    EXPECT_EQ(SES_stat_TakeResult(r), 1);
    EXPECT_STREQ(r.file, "/spool/next.plt");
}

// Closing: button 3 or the close request posts the quit that ends the wait;
// writing afterwards is refused.
TEST_F(Status, ClosingEndsTheWait) {
    static int slept = 0;
    slept = 0;
    SES_sys_SetSleeper([](int s) { slept += s; });
    EXPECT_EQ(SES_stat_Wait(4), 0);
    EXPECT_EQ(slept, 4);
    UI_oper_Press(dialog_, kStatClose);
    EXPECT_EQ(STATDLG.dialog, 0);
    EXPECT_FALSE(UI_dlg_IsOpen(dialog_));
    EXPECT_EQ(SES_stat_Update(0, "late"), -1);
    EXPECT_EQ(SES_stat_Wait(1), 0) << "without a dialog it only sleeps";
    dialog_ = SES_stat_Open();
    UI_oper_Cancel(dialog_);  // the window's close button
    EXPECT_EQ(STATDLG.dialog, 0);
    EXPECT_TRUE(UI_dlg_TakeQuit());
    SES_sys_SetSleeper(nullptr);
}

}  // namespace
