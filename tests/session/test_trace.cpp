#include "session/trace.h"

#include "plot/trace.h"
#include "session/services.h"
#include "store/model.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::FILE* g_file = nullptr;
int g_opens = 0;

std::string Pad60(const std::string& s) { return s + std::string(60 - s.size(), ' '); }

// A trace written into a file of the test's own directory.
class Trace : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SES_services();
        SES_trace_Reset();
        g_opens = 0;
        g_file = nullptr;
        path_ = dir_.file("trace.txt");
        SES_services().traceFile = [] { return g_file; };
        SES_services().traceOpen = [](std::int32_t) -> std::int32_t {
            ++g_opens;
            return 0;
        };
        g_file = std::fopen(path_.c_str(), "w");
        ASSERT_NE(g_file, nullptr);
    }
    void TearDown() override {
        if (g_file) std::fclose(g_file);
        g_file = nullptr;
        SES_services() = saved_;
        SES_trace_Reset();
    }
    std::string Written() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The record with its words, then bytes laid over it from byte at.
    static void Bytes(std::int32_t* w, int at, const char* bytes, int n) {
        std::uint8_t raw[kTraceRecordWords * 4];
        std::memcpy(raw, w, sizeof raw);
        std::memcpy(raw + at, bytes, static_cast<std::size_t>(n));
        std::memcpy(w, raw, sizeof raw);
    }
    SessionServices saved_{};
    TempDir dir_;
    std::string path_;
};

TEST_F(Trace, EntriesAgainstTheirText) {
    struct Case {
        const char* what;
        std::int32_t code;
        std::int16_t nameSet;
        std::int32_t words[kTraceRecordWords];
        std::string text;
    };
    const std::string end = "---- end of request\n";
    std::vector<Case> cases = {
        {"11, first names", 11, 1, {7},
         "Request    11\nStart of the request interface\nRequests by the first names\n"
         "  Handle . . . . . . . . . . . . : 7\n" + end},
        {"11, second names", 11, 2, {7},
         "Request    11\nRequest interface opened\nRequests by the second names\n"
         "  Handle . . . . . . . . . . . . : 7\n" + end},
        {"201", 201, 1, {1, 2, 3, -4},
         "Request   201\nRequest 201 of the session\n"
         "  Handle . . . . . . . . . . . . : 1\n"
         "  Model  . . . . . . . . . . . . : 2\n"
         "  Element  . . . . . . . . . . . : 3\n"
         "  Second argument  . . . . . . . : -4\n" + end},
        {"502: title only", 502, 1, {9, 9, 9}, "Request   502\nRequest 502 of the session\n" + end},
        {"611: a fixed text line", 611, 1, {5, 6, 7, 8},
         "Request   611\nRequest 611 of the session\n"
         "  Form . . . . . . . . . . . . . : 5\n"
         "  Event  . . . . . . . . . . . . : 6\n"
         "  ---- panel text follows ----\n"
         "  Panel  . . . . . . . . . . . . : 7\n"
         "  Field  . . . . . . . . . . . . : 8\n" + end},
        {"801, word 1 with a text", 801, 1, {10, 2, 3, 4, 5, 6},
         "Request   801\nRequest 801 of the session\n"
         "  Function . . . . . . . . . . . : 10\n"
         "  Argument count . . . . . . . . : 3\n"
         "  ---- close ----\n"
         "  Argument . . . . . . . . . . . : 4\n"
         "  Second argument  . . . . . . . : 5\n"
         "  Return value . . . . . . . . . : 6\n" + end},
        {"801, word 1 without a text", 801, 1, {10, 77, 3, 4, 5, 6},
         "Request   801\nRequest 801 of the session\n"
         "  Function . . . . . . . . . . . : 10\n"
         "  Argument count . . . . . . . . : 3\n"
         "  Argument . . . . . . . . . . . : 4\n"
         "  Second argument  . . . . . . . : 5\n"
         "  Return value . . . . . . . . . : 6\n" + end},
        {"13: not in the table", 13, 1, {1, 2}, "Request    13\n" + end},
        {"505: a word and a real", 505, 1, {3, 4, 9}, 
         "Request   505\nRequest 505 of the session\n"
         "  Object . . . . . . . . . . . . : 3\n"
         "  Attribute and value  . . . . . : 4 9\n" + end},
    };
    // 19: the name in columns 8 to 13, then the drive, directory and
    // identifier dumps.
    Case c19{"19, named", 19, 1, {1, 2}, ""};
    Bytes(c19.words, 8, "C:\0\0", 4);
    Bytes(c19.words, 12, "DEMO\0\0", 6);
    Bytes(c19.words, 20, "BRACKET         A   ", 20);
    c19.text = "Request    19\n" + Pad60("Request RQ0019 of the request interface") + "\n" +
               "  Handle . . . . . . . . . . . . : 1\n"
               "  Model  . . . . . . . . . . . . : 2\n"
               "  Drive  . . . . . . . . . . . . : 43 3A 00 00\n"
               "  Directory  . . . . . . . . . . : 44 45 4D 4F 00 00\n"
               "  Drawing identifier . . . . . . : 42 52 41 43 4B 45 54 20 20 20 20 20 20 20 20 20 41 20 20 20\n" +
               end;
    cases.push_back(c19);
    Case c21{"21, second names", 21, 2, {1, 2, 3}, ""};
    Bytes(c21.words, 12, "D:\0\0", 4);
    Bytes(c21.words, 16, "PARTS\0", 6);
    Bytes(c21.words, 24, "ID", 2);
    c21.words[11] = -5;
    c21.text = "Request    21\n" + Pad60("Request KVR021 of the request interface") + "\n" +
               "  Handle . . . . . . . . . . . . : 1\n"
               "  Model  . . . . . . . . . . . . : 2\n"
               "  Element  . . . . . . . . . . . : 3\n"
               "  Drive  . . . . . . . . . . . . : 44 3A 00 00\n"
               "  Directory file . . . . . . . . : 50 41 52 54 53 00\n"
               "  Drawing identifier . . . . . . : 49 44 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
               "  Result . . . . . . . . . . . . : -5\n" +
               end;
    cases.push_back(c21);
    // 805: 24 bytes from word 3, then words 9 to 13.
    Case c805{"805", 805, 1, {1, 2, 3}, ""};
    Bytes(c805.words, 12, "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
    for (int k = 9; k <= 13; ++k) c805.words[k] = 100 + k;
    c805.text = "Request   805\nRequest 805 of the session\n"
                "  Function . . . . . . . . . . . : 1\n"
                "  Argument count . . . . . . . . : 3\n"
                "  Request data . . . . . . . . . : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58\n"
                "  Argument . . . . . . . . . . . : 109\n"
                "  Second argument  . . . . . . . : 110\n"
                "  Argument . . . . . . . . . . . : 111\n"
                "  Second argument  . . . . . . . : 112\n"
                "  Return value . . . . . . . . . : 113\n" +
                end;
    cases.push_back(c805);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fclose(g_file);
        g_file = std::fopen(path_.c_str(), "w");
        TRACESTATE.nameSet = c.nameSet;
        EXPECT_EQ(SES_trace_WriteRequest(c.code, c.words), 0);
        // Readable while the file is open: every line is flushed.
        EXPECT_EQ(Written(), c.text);
    }
    EXPECT_EQ(g_opens, 0) << "a file was open throughout";
}

TEST_F(Trace, RequestsTwoHundredOneToSixShowTheSameFourWords) {
    const std::int32_t w[kTraceRecordWords] = {1, 2, 3, 4};
    for (std::int32_t code = 201; code <= 206; ++code) {
        std::fclose(g_file);
        g_file = std::fopen(path_.c_str(), "w");
        SES_trace_WriteRequest(code, w);
        const std::string t = Written();
        EXPECT_NE(t.find("Second argument  . . . . . . . : 4\n"), std::string::npos) << code;
        EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 7) << code;
    }
}

// Without a file: the trace word 0 opens one; any other value writes nothing.
TEST_F(Trace, TheTraceWordWithoutAFile) {
    std::fclose(g_file);
    g_file = nullptr;
    TRACESTATE.word = 1;
    const std::int32_t w[kTraceRecordWords] = {};
    EXPECT_EQ(SES_trace_WriteRequest(502, w), 0);
    EXPECT_EQ(g_opens, 0);
    SES_trace_Text("not written");
    TRACESTATE.word = 0;
    SES_services().traceOpen = [](std::int32_t) -> std::int32_t { return 7; };
    EXPECT_EQ(SES_trace_WriteRequest(502, w), 7) << "the service's failure is handed on";
}

TEST_F(Trace, TheWritersOfThePanelControlEntry) {
    SES_trace_Text("entry");
    SES_trace_Value("value %d", -3);
    SES_trace_Values2("%d,%d %.1f", 1, 2, 0.5);
    SES_trace_Values3("%d %d %d", 1, 2, 3);
    SES_trace_Values4("%d %d %d %d", 1, 2, 3, 4);
    SES_trace_ValueMixed("%d %d %.2f %d", 16, 32, 1.25, 64);
    SES_trace_Bytes("bytes", "\x01\xff", 2);
    EXPECT_EQ(Written(), "entry\nvalue -3\n1,2 0.5\n1 2 3\n1 2 3 4\n16 32 1.25 64\nbytes 01 FF\n");
}

// The real trace file: made on demand, read while open, closed and removed
// after a library command (which ends the trace: the word goes back to 0).
TEST(TraceFile, MadeOnDemandAndRemovedAfterALibraryCommand) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_TRACE", dir.str().c_str());
    SES_trace_Reset();
    const std::int32_t w[kTraceRecordWords] = {1};
    ASSERT_EQ(SES_trace_WriteRequest(100, w), 0);
    const std::string name = PLT_trace_Name();
    ASSERT_FALSE(name.empty());
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("Request   100\n"), std::string::npos) << s.str();
    TRACESTATE.word = 1;
    MS_model_RunInScratchModels([] {});
    EXPECT_FALSE(std::filesystem::exists(name));
    SES_trace_Text("after");
    EXPECT_EQ(TRACESTATE.word, 0);
    SES_trace_Reset();
}

}  // namespace
