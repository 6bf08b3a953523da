/*
 * Drives the help operations through SES_help_Show and reads the outcome back from the viewer's
 * page, the status text or the return value. The fixture points KVHELP at a temporary directory,
 * so a test decides which help files exist by writing or removing them there. Context stack,
 * viewer and RunMode are global state, which is why the fixture sets them back before a test
 * starts. Two tests also call the parser directly, one with damaged texts and one with the help
 * files of the source tree. The last test follows the same file checks into the enabled flags of
 * the menu bar.
 */
#include "session/help.h"

#include "defaults/status.h"
#include "platform/uidlg.h"
#include "loop/act.h"
#include "loop/menu.h"
#include "session/start.h"
#include "tests/support/scoped_env.h"
#include "toolkit/menu.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        // The context stack is global: the "no context yet" case below depends on no earlier test
        // having left a context in it.
        SES_help_Reset();
        UI_dlg_Reset();
        RunMode = 0;
        env_.set("KVHELP", dir_.str().c_str());
    }
    void TearDown() override {
        SES_help_Reset();
        UI_dlg_Reset();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so help code called next reads the whole text. Writing the same name again replaces
    // the content.
    void Write(const char* name, const std::string& text) { std::ofstream(dir_.file(name)) << text; }
    // Declared before env_ and therefore destroyed after it.
    TempDir dir_;
    ScopedEnv env_;
};

// The file title is put before the topic title, so "Main" and "Contents" show as "Main: Contents".
// The file itself holds a backslash and "#", which must come back as a text line starting with
// "#".
const char* const kMain =
    "title Main\n"
    "topic 0 Contents\n"
    "The contents.\n"
    "link 18000 Drawing files\n"
    "topic 18000 Drawing files\n"
    "\\# not a comment\n";

// The operations that show pages, each as the help viewer shows it.
TEST_F(Help, OperationsShowTheirPages) {
    // Every file gets its own title for topic 0, so the title shown tells which file an operation
    // opened.
    Write("kvdraft.hlp", kMain);
    Write("kvmode.hlp", "topic 0 Mode contents\n");
    Write("kvhelp.hlp", "topic 0 Using help\n");
    Write("kvguide.hlp", "topic 0 Guide\n");
    Write("kvnews.hlp", "topic 0 News\n");
    Write("kvtext.hlp", "topic 0 Text input\n");
    struct Case {
        std::int32_t operation;
        std::int32_t runMode;
        const char* title;
    };
    const Case cases[] = {
        {kHelpOnHelp, 0, "Using help"},       {kHelpContents, 0, "Main: Contents"},
        {kHelpContents2, 0, "Main: Contents"}, {kHelpContext, 0, "Main: Contents"},  // no context yet
        {kHelpFile1, 0, "Guide"},             {kHelpFile2, 0, "News"},
        {kHelpFile3, 0, "Text input"},        {kHelpContents, 2, "Mode contents"},
    };
    for (const Case& c : cases) {
        RunMode = static_cast<std::uint8_t>(c.runMode);
        EXPECT_EQ(SES_help_Show(c.operation), 0);
        EXPECT_TRUE(UI_oper_HelpOpen()) << c.operation;
        EXPECT_EQ(UI_oper_HelpPage().title, c.title) << c.operation;
    }
    // The last case left run mode 2, where the contents come from kvmode.hlp, which has no topic
    // 18000.
    RunMode = 0;
    // Context help shows the context's topic; an unknown context the contents.
    SES_help_Show(kHelpSetContext, 18000);
    SES_help_Show(kHelpContext);
    EXPECT_EQ(UI_oper_HelpPage().title, "Main: Drawing files");
    EXPECT_EQ(UI_oper_HelpPage().lines, (std::vector<std::string>{"# not a comment"}));
    SES_help_Show(kHelpSetContext, 99);
    SES_help_Show(kHelpContext);
    EXPECT_EQ(UI_oper_HelpPage().title, "Main: Contents");
    ASSERT_EQ(UI_oper_HelpPage().links.size(), 1u);
    // Following a link shows the page it leads to, from the same file.
    UI_dlg_FollowLink(18000);
    EXPECT_EQ(UI_oper_HelpPage().title, "Main: Drawing files");
    SES_help_Show(kHelpQuit);
    EXPECT_FALSE(UI_oper_HelpOpen());
}

// The existence tests store 1 or 0 through the pointer (and return it).
TEST_F(Help, TheExistenceTests) {
    Write("kvdraft.hlp", kMain);
    Write("kvnews.hlp", "topic 0 News\n");
    // Neither possible answer is -1, so a 1 or 0 found here later was stored by the call.
    std::int32_t v = -1;
    EXPECT_EQ(SES_help_Show(kHelpHasMain, 0, &v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SES_help_Show(kHelpHasFile1, 0, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(SES_help_Show(kHelpHasFile2), 1);
    EXPECT_EQ(SES_help_Show(kHelpHasFile3), 0);
    // Run mode 2 looks for kvmode.hlp, which was not written, although kvdraft.hlp is there.
    RunMode = 2;
    EXPECT_EQ(SES_help_Show(kHelpHasMain), 0) << "the named mode has a main file of its own";
    RunMode = 0;
    // Without KVHELP the installation's help directory: the shipped files.
    env_.set("KVHELP", nullptr);
    EXPECT_EQ(SES_help_Show(kHelpHasMain), 1);
    EXPECT_EQ(SES_help_Show(kHelpHasFile3), 1);
}

// The context stack: a push past depth 63 and a pop at depth 0 change nothing.
TEST_F(Help, TheStacksEdges) {
    std::int32_t v = 0;
    // This sets the base entry at depth 0. The 63 pushes then fill depths 1 to 63, so the stack
    // holds 64 contexts and the top is 1000 + 63 = 1063.
    SES_help_Show(kHelpSetContext, 5);
    for (int i = 1; i <= 63; ++i) SES_help_Show(kHelpPush, 1000 + i);
    EXPECT_EQ(HELPSTATE.depth, 63);
    SES_help_Show(kHelpPush, 77);
    EXPECT_EQ(HELPSTATE.depth, 63);
    EXPECT_EQ(SES_help_Show(kHelpGetContext, 0, &v), 1063);
    for (int i = 63; i > 0; --i) SES_help_Show(kHelpPop);
    EXPECT_EQ(HELPSTATE.depth, 0);
    EXPECT_EQ(SES_help_Show(kHelpGetContext), 5);
    SES_help_Show(kHelpPop);
    EXPECT_EQ(HELPSTATE.depth, 0);
    EXPECT_EQ(SES_help_Show(kHelpGetContext), 5) << "a pop at depth 0 keeps the context";
    // A depth below zero is forced in by hand: setting a context must first bring it back to 0, so
    // that the 9 lands in stack[0] and not in front of the array.
    HELPSTATE.depth = -4;
    SES_help_Show(kHelpSetContext, 9);
    EXPECT_EQ(HELPSTATE.depth, 0);
    EXPECT_EQ(HELPSTATE.stack[0], 9);
    SES_help_Show(kHelpSetContext, -1);
    EXPECT_EQ(SES_help_Show(kHelpGetContext), 0) << "a stored -1 reads as none";
    EXPECT_EQ(SES_help_Show(99), 0);
}

// A damaged help file is named on the status window and nothing is shown.
TEST_F(Help, ADamagedFileIsNamedNeverShown) {
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"no contents", "topic 5 Five\n", "no contents"},
        {"text before a topic", "stray text\ntopic 0 C\n", "1: text before the first topic"},
        {"topic without a number", "topic x C\n", "1: a topic needs its context number"},
        {"topic twice", "topic 0 C\ntopic 0 D\n", "2: topic 0 stands twice"},
        {"link without a number", "topic 0 C\nlink\n", "2: a link needs its context number"},
        {"huge number", "topic 99999999999 C\n", "a topic needs its context number"},
        {"title after a topic", "topic 0 C\ntitle T\n", "2: the title stands after a topic"},
        {"long line", "topic 0 C\n" + std::string(1100, 'x') + "\n", "2: longer than 1,024"},
    };
    for (const Case& c : cases) {
        HelpFile f;
        std::string why;
        EXPECT_EQ(SES_help_Parse(c.text, f, why), -1) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
    Write("kvdraft.hlp", "topic 3 Three\n");
    // Cleared so that the text searched for below can only come from this call.
    kvdtrdv_status_reset();
    SES_help_Show(kHelpContents);
    EXPECT_FALSE(UI_oper_HelpOpen());
    EXPECT_NE(kvdtrdv_status_view().text.find("kvdraft.hlp is damaged"), std::string::npos)
        << kvdtrdv_status_view().text;
    std::filesystem::remove(dir_.file("kvdraft.hlp"));
    SES_help_Show(kHelpContents);
    EXPECT_NE(kvdtrdv_status_view().text.find("cannot be opened"), std::string::npos);
}

// Every shipped help file reads cleanly.
TEST(ShippedHelp, EveryFileReads) {
    for (const char* name : {"kvdraft.hlp", "kvmode.hlp", "kvguide.hlp", "kvnews.hlp", "kvtext.hlp", "kvhelp.hlp"}) {
        // A file that cannot be opened leaves the text empty, without a topic 0.
        std::ifstream in(std::string(KV_SOURCE_DIR "/data/help/") + name);
        std::stringstream s;
        s << in.rdbuf();
        HelpFile f;
        std::string why;
        EXPECT_EQ(SES_help_Parse(s.str(), f, why), 0) << name << ": " << why;
    }
}

// The help entries of the menu bar are greyed when their files are missing.
TEST_F(Help, MenuEntriesGreyedForAMissingFile) {
    Write("kvdraft.hlp", kMain);
    Write("kvguide.hlp", "topic 0 Guide\n");
    MENUBAR = MenuState{};
    ASSERT_EQ(SES_menu_LoadTable(), 0);
    ASSERT_NE(MENUBAR.table, nullptr);
    auto enabled = [](std::int32_t code) {
        for (const auto& m : MENUBAR.table->menus)
            for (const auto& e : m->entries)
                if (e->value == code && e->kind == MENU_INTERNAL) return e->enabled;
        // Differs from 0, so an entry missing from the table cannot pass for a greyed one.
        return -1;
    };
    EXPECT_EQ(enabled(ACT_HELP_CONTENTS), 1);
    EXPECT_EQ(enabled(ACT_HELP_CONTEXT), 1);
    EXPECT_EQ(enabled(ACT_HELP_FILE_B), 1) << "the guide";
    EXPECT_EQ(enabled(ACT_HELP_FILE_A), 0) << "no news file";
    std::filesystem::remove(dir_.file("kvdraft.hlp"));
    // The flags are stored in the table, so they are read again only after this call, not straight
    // after the file is removed.
    SES_menu_SetActionState(1, 0, 1);
    EXPECT_EQ(enabled(ACT_HELP_CONTENTS), 0);
    EXPECT_EQ(enabled(ACT_HELP_CONTEXT), 0);
    // The fixture does not reset the menu bar, so the test does it itself.
    MENUBAR = MenuState{};
}

}  // namespace
