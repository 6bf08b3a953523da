// Tests of interface description files: the tokenizer, named values, the file
// search, the form header, the panel language's variants and the shipped
// description files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/style.h"
#include "toolkit/widg.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary folder and emptied toolkit tables. The description reader, the
// object table and the input loop keep their state outside the fixture, so anything a test leaves
// open or defined would otherwise reach the next one.
class DescTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        SES_input_Reset();
        kvdtrdv_status_reset();
        dir_ = tmp_.path();
        // The root can be made only after UIT_obj_Reset above, and the tests that create forms
        // under parent 0 need it. Its rectangle, -1..1 both ways, is the scale the form rectangles
        // are checked in.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_desc_Reset();
        UIT_obj_Reset();
        SES_input_Reset();
    }
    // The name may contain folders, which are made as needed. Binary mode keeps line ends and zero
    // bytes exactly as given, and the unnamed stream closes at the end of its statement, so the
    // file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    struct Tok {
        std::string written;
        // What ended the token: 1 an equals sign, 2 the end of the statement or of the data, 3 a
        // blank or comma with more of the statement to come.
        int state;
    };
    // Every token of text up to the end of the data.
    std::vector<Tok> Tokens(const std::string& text) {
        const std::string path = Write("t.txt", text);
        // The last argument 1 takes the path as it stands, without the folder search that
        // FileSearchOrder tests.
        EXPECT_EQ(UIT_desc_OpenFile(0, path.c_str(), 1), 0);
        std::vector<Tok> out;
        DescToken t;
        while (UIT_desc_Read(t) != DESC_EXHAUSTED && out.size() < 50) out.push_back({t.written, t.state});
        UIT_desc_CloseFile();
        return out;
    }
    // The cast is unchecked, so it holds only while the headless layer is the current one.
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir_;
};

// Turns the tokens into one line of text, so that a failed comparison shows both lists readably: A
// with state 3 and B with state 2 become [A|3][B|2].
std::string Show(const std::vector<std::pair<std::string, int>>& v) {
    std::string s;
    for (const auto& [w, st] : v) s += "[" + w + "|" + std::to_string(st) + "]";
    return s;
}

TEST_F(DescTest, TokenizerCases) {
    using V = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        std::string text;
        V tokens;
    };
    // A line end does not separate words, so AB and CD on two lines are one token with the newline
    // inside, but it does close a statement that began with a hash sign. Inside quotes a backslash
    // is dropped only before a quote or another backslash, so \d keeps it. Two commas in a row
    // give an empty token between them, and the end of the data closes a statement as a semicolon
    // does.
    const Case cases[] = {
        {"equals then value", "NAME=12;\n", {{"NAME", 1}, {"12", 2}}},
        {"quote escapes", "\"a\\\"b\\\\c\\d\";\n", {{"a\"b\\c\\d", 2}}},
        {"comment lines", "/* one */\nA;\n/*** two\n ***/\nB;\n", {{"A", 2}, {"B", 2}}},
        {"lone comma", "A,,B;\n", {{"A", 3}, {"", 3}, {"B", 2}}},
        {"hash line ends with state 2", "# DEFINE X 5\nY;\n", {{"DEFINE", 3}, {"X", 3}, {"5", 2}, {"Y", 2}}},
        {"no final newline", "A B", {{"A", 3}, {"B", 2}}},
        {"last character is read", "LIST;X", {{"LIST", 2}, {"X", 2}}},
        {"hash line without newline", "# A B", {{"A", 3}, {"B", 2}}},
        {"word runs over a line end", "AB\nCD;\n", {{"AB\nCD", 2}}},
        {"text then junk to the delimiter", "\"t\"xx,Y;\n", {{"t", 3}, {"Y", 2}}},
        {"unterminated comment", "X; /* never closed", {{"X", 2}}},
        {"blanks and tabs", "\tA \t B;\n", {{"A", 3}, {"B", 2}}},
        {"other characters are skipped", "_X;\n", {{"X", 2}}},
        {"quoted text at the end", "\"abc\"", {{"abc", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V got;
        for (const Tok& t : Tokens(c.text)) got.emplace_back(t.written, t.state);
        EXPECT_EQ(Show(got), Show(c.tokens));
    }
}

TEST_F(DescTest, UpperBufferAndNumbers) {
    struct Case {
        const char* word;
        const char* upper;
        double number;
    };
    // The number comes from the leading numeric part of an unquoted word, so .5x gives 0.5 and a
    // word without one gives 0. The words inf and nan also give 0, although the C library's number
    // parsing accepts them, and so does quoted text, even when it is a digit. Only the upper
    // buffer changes case: -3e2 becomes -3E2.
    const Case cases[] = {{"12.7;", "12.7", 12.7}, {"abc;", "ABC", 0}, {"-3e2;", "-3E2", -300},
                          {"inf;", "INF", 0},     {"nan;", "NAN", 0}, {".5x;", ".5X", 0.5},
                          {"\"7\";", "7", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string path = Write("n.txt", c.word);
        ASSERT_EQ(UIT_desc_OpenFile(0, path.c_str(), 1), 0);
        DescToken t;
        UIT_desc_Read(t);
        EXPECT_EQ(t.upper, c.upper);
        EXPECT_DOUBLE_EQ(t.number, c.number);
        EXPECT_EQ(t.length, static_cast<int>(t.written.size()));
        UIT_desc_CloseFile();
    }
}

TEST_F(DescTest, LongTokenIsCutAndReported) {
    // The first line holds a word of 300 characters and the second a quoted text of 400, so both
    // ways of reading a token meet the limit of 255.
    const std::string path = Write("long.txt", std::string(300, 'a') + " NEXT;\n\"" + std::string(400, 'q') + "\";");
    ASSERT_EQ(UIT_desc_OpenFile(0, path.c_str(), 1), 0);
    DescToken t;
    EXPECT_EQ(UIT_desc_Read(t), DESC_NEXT);
    EXPECT_EQ(t.written, std::string(255, 'a'));
    // The 45 characters beyond the limit are dropped and do not come back as a token of their own,
    // so the next read gives NEXT.
    EXPECT_EQ(UIT_desc_Read(t), DESC_END);
    EXPECT_EQ(t.written, "NEXT");
    EXPECT_EQ(UIT_desc_Read(t), DESC_END);
    EXPECT_EQ(t.length, 255);
    EXPECT_EQ(UIT_desc_Read(t), DESC_EXHAUSTED);
    UIT_desc_CloseFile();
    const std::string& status = kvdtrdv_status_view().text;
    EXPECT_NE(status.find("long.txt, line 1: a token longer than 255 characters was cut"), std::string::npos);
    EXPECT_NE(status.find("long.txt, line 2: a token"), std::string::npos);
}

TEST_F(DescTest, RequestsOpenRestartReleaseAndZeroByte) {
    std::string upper, written;
    // The state carries the request in and the token's ending out. It must therefore be set again
    // before every call: DESC_OPEN, DESC_RESTART or DESC_RELEASE for those actions, 0 to read the
    // next token.
    std::int32_t length = 0, state = DESC_OPEN;
    double number = 0;
    const std::string missing = (dir_ / "none.txt").string();
    EXPECT_EQ(UIT_desc_NextToken(missing.c_str(), upper, written, length, state, number), DESC_FAILED);
    // The explicit length 7 is needed because a string built from the literal alone would stop at
    // the zero byte, and C would never reach the file.
    const std::string path = Write("z.txt", std::string("A;B;\0C;", 7));
    state = DESC_OPEN;
    ASSERT_EQ(UIT_desc_NextToken(path.c_str(), upper, written, length, state, number), DESC_OPENED);
    std::vector<std::string> seen;
    for (state = 0; UIT_desc_NextToken(nullptr, upper, written, length, state, number) != DESC_EXHAUSTED; state = 0)
        seen.push_back(written);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));  // the image ends at the zero byte
    // Restart goes back to the start of the data already loaded, so no file name is needed and the
    // next read gives A again.
    state = DESC_RESTART;
    UIT_desc_NextToken(nullptr, upper, written, length, state, number);
    state = 0;
    EXPECT_EQ(UIT_desc_NextToken(nullptr, upper, written, length, state, number), DESC_END);
    EXPECT_EQ(written, "A");
    state = DESC_RELEASE;
    UIT_desc_NextToken(nullptr, upper, written, length, state, number);
    // After a release there is no data left, and a read reports the end instead of failing.
    state = 0;
    EXPECT_EQ(UIT_desc_NextToken(nullptr, upper, written, length, state, number), DESC_EXHAUSTED);
}

TEST_F(DescTest, DefinitionsKeepTheFirstValueAndBuiltinsAreDefined) {
    ASSERT_EQ(UIT_desc_Define("WIDTH", 5, "5.5"), 0);
    // Defining a name again succeeds but changes nothing: the value stays 5 and the text 5.5.
    ASSERT_EQ(UIT_desc_Define("WIDTH", 9, "nine"), 0);
    ASSERT_EQ(UIT_desc_Define("A_VERY_LONG_NAME_ONE", 1, nullptr), 0);
    ASSERT_EQ(UIT_desc_Define("A_VERY_LONG_NAME_TWO", 2, nullptr), 0);  // same signature, other name
    EXPECT_EQ(UIT_desc_Value("WIDTH", 0), 5);
    EXPECT_STREQ(UIT_desc_TextOf("WIDTH", "x"), "5.5");
    EXPECT_EQ(UIT_desc_Value("A_VERY_LONG_NAME_TWO", 0), 2);
    // A name defined without a text gives the caller's default, just as an unknown name would.
    EXPECT_STREQ(UIT_desc_TextOf("A_VERY_LONG_NAME_ONE", "none"), "none");
    // For a name that is not defined, Value falls back on the number passed with it. The fraction
    // is cut towards zero, so 12.7 gives 12 and -12.7 gives -12, and a number too large for 32
    // bits, such as 1e12, is held at 2147483647.
    EXPECT_EQ(UIT_desc_Value("12.7", 12.7), 12);
    EXPECT_EQ(UIT_desc_Value("-12.7", -12.7), -12);
    EXPECT_EQ(UIT_desc_Value("ABC", 0), 0);
    EXPECT_EQ(UIT_desc_Value("BIG", 1e12), 2147483647);
    UIT_desc_FreeDefinitions();
    // With the definitions gone, WIDTH is an unknown name again and the number passed in counts.
    EXPECT_EQ(UIT_desc_Value("WIDTH", 3), 3);

    static const DescCommandName commands[] = {{"LINE", 12}, {"CIRCLE", 13}, {"INTERNAL", 99}};
    // The command names have to be set before DefineBuiltins, which enters them together with the
    // built-in names.
    UIT_desc_SetCommandNames(commands, 3);
    ASSERT_EQ(UIT_desc_DefineBuiltins(), 0);
    EXPECT_EQ(UIT_desc_Value("CIRCLE", 0), 13);
    EXPECT_EQ(UIT_desc_Value("INTERNAL", 0), 99);  // command rows come first
    EXPECT_EQ(UIT_desc_Value("RIGHTMENU", 0), 7);
    EXPECT_EQ(UIT_desc_Value("MARK_DOWN", 0), 3);
    EXPECT_EQ(UIT_desc_Value("NO_ARROWS", 0), 1);
}

TEST_F(DescTest, FileSearchOrder) {
    // TVENV names the folder above sysWIN. Each file below holds a different single word, so the
    // first token read tells which file the search opened.
    env_.set("TVENV", dir_.c_str());
    Write("sysWIN/uid/form.uid", "FROM_UID;");
    Write("sysWIN/uid/plain", "FROM_PLAIN;");
    Write("sysWIN/plat.txt", "FROM_PLATFORM;");
    Write("ifdir/form.uid", "FROM_INTERFACE_DIR;");
    // Lies outside the sysWIN folders, so it can be found only through its full path, after the
    // search places have failed.
    const std::string local = Write("local.uid", "FROM_LOCAL;");
    // Reads one token from the file just opened and closes it, so that the next case starts with
    // no file open.
    const auto first = [] {
        DescToken t;
        UIT_desc_Read(t);
        UIT_desc_CloseFile();
        return t.written;
    };
    struct Case {
        const char* what;
        std::int32_t place;
        std::string name;
        // 1 skips both the search and the added extension, so a bare form is not found.
        std::int32_t asGiven;
        const char* token;  // null: not found
    };
    const Case cases[] = {
        {"bare name completed", 0, "form", 0, "FROM_UID"},
        {"name with its extension", 0, "form.uid", 0, "FROM_UID"},
        {"name without completion", 0, "plain", 0, "FROM_PLAIN"},
        {"platform place", 1, "plat.txt", 0, "FROM_PLATFORM"},
        {"interface file not in the platform place", 1, "form", 0, nullptr},
        {"name as given last", 0, local, 0, "FROM_LOCAL"},
        {"as given only", 0, "form", 1, nullptr},
        {"nowhere", 0, "missing", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t r = UIT_desc_OpenFile(c.place, c.name.c_str(), c.asGiven);
        if (c.token) {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(first(), c.token);
        } else {
            EXPECT_EQ(r, -1);
        }
    }
    // The layer's interface directory replaces the built-in one.
    Layer().SetInterfaceDirectory((dir_ / "ifdir").string());
    ASSERT_EQ(UIT_desc_OpenFile(0, "form", 0), 0);
    EXPECT_EQ(first(), "FROM_INTERFACE_DIR");
    // The file plain exists only in the built-in folder. Its failure shows that the layer's
    // directory takes the place of that folder and is not merely searched first.
    EXPECT_EQ(UIT_desc_OpenFile(0, "plain", 0), -1);
}

std::int32_t g_closed = 0;
// Ignores its argument and counts the calls, so a test can tell that the stored close function is
// this one.
std::int32_t CloseForm(std::int32_t) { return ++g_closed; }
std::int32_t Handler(RawEvent*, std::int16_t*) { return 1; }

TEST_F(DescTest, FormHeader) {
    struct Case {
        const char* what;
        std::string text;
        std::int32_t parent;
        bool made;
    };
    // A form is made only when the header of the selected variant, 0 here, gives a rectangle and
    // the parent exists. Title and mode alone are not enough, and a rectangle before START_OF_FORM
    // or after END_HEADER does not count.
    const Case cases[] = {
        {"title and mode, no rectangle (flags 7)",
         "START_OF_FORM; FORM_CAPTION \"T\"; FORM_MODE_IS MODAL; END_HEADER;", 0, false},
        {"rectangle only", "START_OF_FORM; FORM_EXTENT 0, 0, 100, 100; END_HEADER;", 0, true},
        {"parent -1", "START_OF_FORM; FORM_EXTENT 0, 0, 50, 50; END_HEADER;", -1, false},
        {"statements outside the header are ignored",
         "FORM_EXTENT 0, 0, 50, 50; START_OF_FORM; END_HEADER; FORM_EXTENT 0, 0, 50, 50;", 0, false},
        {"other variant's header", "START_OF_FORM_VARIANT 3; FORM_EXTENT 0, 0, 50, 50; END_HEADER;", 0, false},
        {"unknown parent", "START_OF_FORM; FORM_EXTENT 0, 0, 50, 50;", 77, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("f.uid", c.text);
        const std::int32_t id = UIT_desc_CreateForm(path.c_str(), c.parent, nullptr, nullptr, nullptr);
        if (c.made) {
            EXPECT_GE(id, 50000);
            // The window is destroyed at once, so no case depends on a form left by an earlier
            // one.
            UIT_obj_Destroy(id);
        } else {
            EXPECT_EQ(id, -1);
        }
    }
    EXPECT_EQ(UIT_desc_CreateForm((dir_ / "missing").c_str(), 0, nullptr, nullptr, nullptr), -1);
}

TEST_F(DescTest, FormWindowGetsRectangleTitleCloseAndHandler) {
    const std::string path = Write("form.uid",
                                   "DEFINE LEFT, 10;\n"
                                   "START_OF_FORM_VARIANT 1; FORM_CAPTION \"One\"; FORM_EXTENT LEFT, 20, 60, 80; "
                                   "FORM_MODE_IS MODAL; END_HEADER;\n"
                                   "START_OF_FORM; FORM_CAPTION \"Zero\"; FORM_EXTENT 0, 0, 100, 100; END_HEADER;\n");
    // The variant must be selected before the form is created, because it decides which of the two
    // headers in the file is read.
    UIT_desc_SelectFormVariant(1);
    const std::int32_t id = UIT_desc_CreateForm(path.c_str(), 0, nullptr, CloseForm, Handler);
    ASSERT_EQ(id, 50000);
    InterfaceObject* rec = nullptr;
    ASSERT_EQ(UIT_obj_Find(id, rec), 0);
    // The rectangle is read as numbers; DEFINE names are not values there.
    EXPECT_NEAR(rec->rect[0], -1.0f, 1e-6);
    // File coordinates run from 0 to 100 and the window's from -1 to 1, so 20 becomes 20 / 50 - 1
    // = -0.6, 60 becomes 0.2 and 80 becomes 0.6. LEFT counts as 0 and gives -1; its defined value
    // 10 would have given -0.8.
    EXPECT_NEAR(rec->rect[1], -0.6f, 1e-6);
    EXPECT_NEAR(rec->rect[2], 0.2f, 1e-6);
    EXPECT_NEAR(rec->rect[3], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(rec->priority, 1.0f);
    EXPECT_EQ(rec->displayMode, 2);
    ASSERT_TRUE(rec->title.has_value());
    EXPECT_EQ(*rec->title, "One");
    // FORM_MODE_IS MODAL reaches the input loop as well as the window record.
    EXPECT_EQ(SES_input_ModalActive(), 1);
    ASSERT_NE(UIT_desc_FormCloseFn(id), nullptr);
    g_closed = 0;
    UIT_desc_FormCloseFn(id)(0);
    EXPECT_EQ(g_closed, 1);

    // The first form is still open, so the second one, read from the other header of the same
    // file, gets the next id, 50001.
    UIT_desc_SelectFormVariant(0);
    const std::int32_t second = UIT_desc_CreateForm(path.c_str(), 0, nullptr, nullptr, Handler);
    ASSERT_EQ(second, 50001);
    ASSERT_EQ(UIT_obj_Find(second, rec), 0);
    EXPECT_EQ(*rec->title, "Zero");
}

TEST_F(DescTest, PanelVariantsGroupsAndShortStatements) {
    const std::string path = Write("p.uid",
                                   "STATIC_LABEL 1, 1, \"always\";\n"
                                   "CASE_NUMBER 2; LABEL_WITH_ITEM_KEY 1, 2, \"two\", 2;\n"
                                   "CASE_NUMBER 0; LABEL_WITH_ITEM_KEY 1, 3, \"zero\", 3;\n"
                                   "END_CASE; LABEL_WITH_ITEM_KEY 1, 4, \"after end\", 4;\n"
                                   "CASE_NUMBER 0;\n"
                                   "RADIO_BUTTON_OPTION 1, 5, \"no group\", ON, 5;\n"
                                   "DEFINE SIX, 6;\n"
                                   "LABEL_WITH_ITEM_KEY 1, 6, \"six\", SIX;\n"
                                   "LABEL_WITH_ITEM_KEY");
    auto panel = UIT_panel_New();
    ASSERT_TRUE(panel);
    // Reading variant 0 keeps the label before the first CASE_NUMBER and the items with keys 3 and
    // 6. Key 2 belongs to another variant, key 4 follows END_CASE, and the radio option with key 5
    // has no group to join. SIX is looked up as a defined name here, unlike in a form's rectangle.
    ASSERT_EQ(UIT_desc_ReadPanel(path.c_str(), panel.get(), 0), 0);
    std::vector<std::int32_t> keys;
    for (const auto& item : panel->items) keys.push_back(item->key);
    // The last statement is cut short by the end of the data: empty arguments.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{ITEM_KEY_NONE, 3, 6, 0}));
    EXPECT_EQ(panel->items.back()->text, "");

    auto two = UIT_panel_New();
    // Statements before the first CASE_NUMBER count as variant 0, so even the label with the text
    // "always" is missing here.
    ASSERT_EQ(UIT_desc_ReadPanel(path.c_str(), two.get(), 2), 0);
    keys.clear();
    for (const auto& item : two->items) keys.push_back(item->key);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{2}));  // variant 0 statements skipped
    EXPECT_EQ(UIT_desc_ReadPanel((dir_ / "missing").c_str(), two.get(), 0), -1);
    // A missing file and a missing panel are both refused with -1.
    EXPECT_EQ(UIT_desc_ReadPanel(path.c_str(), nullptr, 0), -1);
    // Definitions of one file are not seen by the next reader.
    EXPECT_EQ(UIT_desc_Value("SIX", 0), 0);
}

TEST_F(DescTest, NamedFramesHoldTheirItemsInASegmentOfTheirOwn) {
    const std::string path = Write("f.uid",
                                   "FRAME_BEGINS \"ONE\", 10, 20, 50, 60; STATIC_LABEL 12, 22, \"in one\"; FRAME_END;\n"
                                   "FRAME_BEGINS_NO_BACKDROP \"TWO\", 60, 20, 90, 60; STATIC_LABEL 62, 22, \"in two\";"
                                   " FRAME_END;\nSTATIC_LABEL 1, 1, \"outside\";\n");
    // Keeps the two frame segments of the first reading so that the second can be compared with
    // them.
    std::vector<std::int32_t> frames;
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        auto panel = UIT_panel_New();
        ASSERT_EQ(UIT_desc_ReadPanel(path.c_str(), panel.get(), 0), 0);
        // Three labels and nothing else: a frame is not an item of the panel but the parent
        // segment of the items between its begin and end.
        ASSERT_EQ(panel->items.size(), 3u);
        std::vector<std::int32_t> parents;
        for (const auto& item : panel->items) {
            const auto* seg = Layer().FindSegment(item->segment);
            ASSERT_NE(seg, nullptr);
            parents.push_back(seg->parent);
        }
        // Each name its own segment, the same on every reading.
        EXPECT_NE(parents[0], parents[1]);
        // The label outside the frames must not land in the segment of the frame that was closed
        // before it.
        EXPECT_NE(parents[2], parents[0]);
        EXPECT_NE(parents[2], parents[1]);
        if (read == 0) frames = {parents[0], parents[1]};
        EXPECT_EQ((std::vector<std::int32_t>{parents[0], parents[1]}), frames);
        // The first frame draws its raised backdrop over its rectangle
        // (0..100 to -1..1); the second has none.
        const auto* one = Layer().FindSegment(parents[0]);
        ASSERT_NE(one, nullptr);
        const HeadlessLayer::Segment* backdrop = nullptr;
        // The frame segment holds its label and its backdrop side by side. The backdrop is the
        // child that draws something and is not the label's own segment.
        for (const std::int32_t child : one->children) {
            const auto* c = Layer().FindSegment(child);
            if (c && c->key != panel->items[0]->segment && !c->primitives.empty()) backdrop = c;
        }
        ASSERT_NE(backdrop, nullptr);
        // Start beyond any drawn coordinate, lows high and highs low, so that the first point sets
        // all four limits.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (const auto& p : backdrop->primitives)
            for (const GwPoint& q : p.points) {
                lo[0] = std::min(lo[0], q.x), lo[1] = std::min(lo[1], q.y);
                hi[0] = std::max(hi[0], q.x), hi[1] = std::max(hi[1], q.y);
            }
        // The rectangle 10, 20, 50, 60 becomes -0.8, -0.6, 0, 0.2. The tolerance of 0.02 is one
        // unit of the file's 0..100 scale and leaves room for how the edges are drawn.
        EXPECT_NEAR(lo[0], -0.8f, 0.02f);
        EXPECT_NEAR(lo[1], -0.6f, 0.02f);
        EXPECT_NEAR(hi[0], 0.0f, 0.02f);
        EXPECT_NEAR(hi[1], 0.2f, 0.02f);
        const auto* two = Layer().FindSegment(parents[1]);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->children.size(), 1u) << "only its label";
        // The panel is freed between the readings, and the second must still arrive at the same
        // frame segments.
        UIT_panel_Free(panel);
    }
}

TEST_F(DescTest, OtherKeywordsGoToTheStyleReader) {
    // Taken from the first row of the style table, so the test follows the table if the keyword
    // changes.
    const std::string keyword = kStyleAttributes[0].keyword;  // the style text
    const std::string path = Write("s.uid", keyword + " \"panel text\";\nCASE_NUMBER 1; " + keyword + " \"other\";\n");
    auto panel = UIT_panel_New();
    ASSERT_EQ(UIT_desc_ReadPanel(path.c_str(), panel.get(), 0), 0);
    // Style statements obey CASE_NUMBER like items do: the later one belongs to variant 1 and must
    // not replace the text.
    EXPECT_STREQ(panel->style.text, "panel text");
}

TEST_F(DescTest, CreatePanelRecordsWindowAndForm) {
    const std::string path = Write("c.uid", "PUSH_BUTTON_ACTION 0, 0, 10, 10, \"B\", OFF, 4;");
    std::unique_ptr<Panel> panel;
    // A form's window number is 0x1000000 plus its id. The panel only records both numbers and
    // selects the window, so the test needs no form behind them.
    ASSERT_EQ(UIT_desc_CreatePanel(path.c_str(), panel, 0, 0x1000000 + 50003, 50003), 0);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->formId, 50003);
    EXPECT_EQ(panel->window, 0x1000000 + 50003);
    EXPECT_NE(UIT_panel_FindItem(panel.get(), 4), nullptr);
    EXPECT_EQ(Layer().CurrentWindow(), 0x1000000 + 50003);
}

// Every shipped description file loads without a diagnostic and has the
// items its form relies on.
TEST_F(DescTest, ShippedDescriptionFilesLoadCleanly) {
    // Points the file search at the shipped data folder of the source tree, so the cases can give
    // bare names.
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    struct Case {
        const char* name;
        std::int32_t variant;
        std::vector<std::int32_t> keys;  // keys that must be there
    };
    // The variant is the one whose items are checked. It has to be the last one in its file,
    // because the loop also reads the variant after it and expects no items, which is why files
    // with several pages are listed by their last page.
    const Case cases[] = {
        {"msgarea0", 0, {5, 1}}, {"msgarea1", 0, {5}}, {"msgarea2", 1, {0, 1}},
        {"msgarea3", 1, {5, 1, 2}}, {"msgarea4", 2, {5, 1, 2, 3}},
        {"tpadwide", 0, {50, 70, 80, 90, 100, 110, 120, 1001, 1084, 1100, 1105}},
        {"tpadsmall", 0, {50, 70, 1001, 1084, 1103}},
        {"rasplace", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        // The shell's button panels: panels without a form header.
        {"kvlaysid", 0, {10, 101, 102, 103, 104, 105, 106, 107, 108}},
        {"kvlayrow", 0, {10, 101, 102, 103, 104, 105, 106, 107, 108}},
        {"kvmovpnl", 0, {10, 90, 101, 102, 103, 108}},
        {"kvunits", 0, {0, 1, 2, 3, 4, 5, 6, 10, 20, 21, 22, 23, 24, 30, 40, 50, 60, 70, 80, 81, 82, 83}},
        // The colour panel's buttons and the two control panels.
        {"kvcolpnl", 0, {0, 1, 2}},
        {"kvctlpn1", 0, {1, 2}},
        {"kvctlpn2", 0, {1, 2}},
        // The system defaults form: its last page, the input test (variants 0..7 are the
        // frame and the other pages).
        {"kvdefrm", 9, {700, 701, 702, 703, 704, 705, 721, 754}},
        // The option palettes' buttons, and the file and drive selection forms.
        {"kvpal1", 0, {10, 11}},
        {"kvpal2", 0, {10, 11, 12, 13}},
        {"kvpal3", 0, {10, 11, 12}},
        {"kvfsel", 0, {0, 1, 2, 3, 4, 5, 8}},
        {"kvdrive", 0, {0, 1, 2}},
        // The customisation sub-form: its last page (0..2 are the frame and the other
        // pages), and its command list.
        {"kvcustfm", 3, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 40, 41, 42}},
        {"kvcmdlst", 0, {1, 2}},
        // The element inquiry panel: its handle, attribute, table and button items.
        {"kvinqpnl", 0, {1, 2, 3, 10, 17, 24, 25, 26, 101, 139, 1001, 1005, 1006}},
        // The exchange settings form: its last page (0..2 are the frame and the other pages).
        {"kvxset", 3, {1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108}},
        // The list plot's options form and the plot job's text view.
        {"kvplotop", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"kvjobtxt", 0, {0, 1, 2}},
        // The plot frame dialogue's form and the list plot's preview form.
        {"kvplotfr", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"kvplotpv", 0, {0, 1, 3, 4, 5, 8, 9, 10}},
        // The plot set-up form's main panel and its last page (1..8 are the other pages).
        {"kvpltfrm", 0, {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 30}},
        {"kvpltpg", 9, {901}},
    };
    // A copy, not a reference, so that the comparison at the end notices any diagnostic added
    // while the files load.
    const std::string before = kvdtrdv_status_view().text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The kv... files are panels without a form header, but for the units, selection and
        // element inquiry forms.
        const bool form = name.rfind("kv", 0) != 0 || name == "kvunits" || name == "kvfsel" || name == "kvdrive" ||
                          name == "kvinqpnl" || name == "kvplotop" || name == "kvjobtxt" || name == "kvplotfr" || name == "kvplotpv" ||
                          name == "kvpltfrm";
        // The id for panels without a form header, whose window is created directly below. For the
        // others CreateForm replaces it with the id it assigns.
        std::int32_t id = 50090;
        if (form) id = UIT_desc_CreateForm(c.name, 0, nullptr, nullptr, nullptr);
        else ASSERT_EQ(UIT_obj_Create(id, 0, 0, 0, nullptr, 0), 0);
        ASSERT_GE(id, 50000);
        std::unique_ptr<Panel> panel;
        ASSERT_EQ(UIT_desc_CreatePanel(c.name, panel, c.variant, 0x1000000 + id, id), 0);
        for (std::int32_t key : c.keys) EXPECT_NE(UIT_panel_FindItem(panel.get(), key), nullptr) << key;
        // Only the message area files list key 5 first, and in those the item has to be a text.
        if (c.keys.front() == 5) {
            EXPECT_EQ(UIT_panel_FindItem(panel.get(), 5)->kind, ITEM_TEXT);
        }
        std::unique_ptr<Panel> other;
        // The form or window of the case is still open and serves for this second panel too.
        ASSERT_EQ(UIT_desc_CreatePanel(c.name, other, c.variant + 1, 0x1000000 + id, id), 0);
        EXPECT_TRUE(other->items.empty());  // nothing outside the file's own variant
        UIT_obj_Destroy(id);
    }
    const std::string& folder = KV_SOURCE_DIR "/data/sysWIN/uid";
    std::size_t files = 0;
    // Each comparison adds 1 for a .uid file and 0 for anything else in the folder.
    for (const auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".uid";
    EXPECT_EQ(files, std::size(cases));  // a new shipped file needs its line above
    // Unchanged status text means that none of the files, in either variant read, produced a
    // message.
    EXPECT_EQ(kvdtrdv_status_view().text, before);
}

}  // namespace
