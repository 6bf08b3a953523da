// Plot list files, the settings block, jobs over a stand-in loader, the batch
// command line and the spooler with an injected sleep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "defaults/install.h"
#include "plot/job.h"
#include "plot/list.h"
#include "plot/msg.h"
#include "plot/trace.h"
#include <pwd.h>
#include <unistd.h>
#include "session/port.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::string drawingLine(const char* dir, const char* field, const char* id, char mark) {
    char line[64];
    std::snprintf(line, sizeof line, "C %-4s %-6s %-20s %c", dir, field, id, mark);
    return line;
}

TEST(PlotSettingsBlock, BytesAndMerge) {
    PlotSettings s;
    s.flags = 0x0088;
    s.scale = 2.0f;
    s.plotterNumber = 99;
    std::snprintf(s.plotterName, sizeof s.plotterName, "%s", "AB");
    std::uint8_t b[60];
    PLT_set_Pack(s, b);
    EXPECT_EQ(b[0], 0x88);
    EXPECT_EQ(b[1], 0x00);
    // 2.0f is 0x40000000, little-endian at offset 16.
    EXPECT_EQ(b[16], 0x00);
    EXPECT_EQ(b[19], 0x40);
    EXPECT_EQ(b[38], 99);
    EXPECT_EQ(b[39], 0);
    EXPECT_EQ(b[40], 'A');
    EXPECT_EQ(b[41], 'B');
    EXPECT_EQ(b[59], 0);
    const PlotSettings back = PLT_set_Unpack(b);
    EXPECT_FLOAT_EQ(back.scale, 2.0f);
    PlotSettings header;
    header.scale = 5.0f;
    header.rotation = 1.0f;
    const PlotSettings m = PLT_set_Merge(header, s);
    EXPECT_FLOAT_EQ(m.scale, 2.0f);      // flag 0x008 set
    EXPECT_FLOAT_EQ(m.rotation, 1.0f);   // flag 0x001 clear: the header's value stays
    EXPECT_EQ(m.plotterNumber, 99);
}

TEST(PlotListFile, DirectivesAndDrawingLines) {
    TempDir dir;
    const std::string path = dir.path().string() + "/a.plt";
    std::ofstream(path) << drawingLine("ovl", "f1", "over-first", 'o') << "\n"
                        << "#tps  2.5\n#tpfn ABCDEFGHIJKLMNOPQRSTUVWXYZ\n#pdev.dev\n"
                        << drawingLine("drw1", "demo", "sheet-one", 'n') << "\n"
                        << std::string(drawingLine("x", "y", "z", 'n')).substr(0, 35) << "\n"  // 36 with its end: too short
                        << drawingLine("drw1", "demo", "sheet-two", ' ') << "\n"
                        << "#c3\n#dThe job text\n";
    PlotRequest r;
    std::vector<PlotListNode> list;
    ASSERT_EQ(PLT_dev_ReadListFile(path.c_str(), r, list), 0);
    EXPECT_EQ(r.deviceName, "dev.dev");
    EXPECT_EQ(r.copies, 3);
    EXPECT_EQ(r.jobText, "The job text");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].entry.role, 1);
    EXPECT_STREQ(list[1].entry.id, "SHEET-ONE           ");
    EXPECT_STREQ(list[1].entry.directory, "drw1");
    EXPECT_EQ(list[1].settings.flags, 0x088);
    EXPECT_FLOAT_EQ(list[1].settings.scale, 2.5f);
    EXPECT_STREQ(list[1].settings.plotterName, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(list[2].settings.flags, 0);
    EXPECT_EQ(PLT_dev_ReadListFile((dir.path().string() + "/none.plt").c_str(), r, list), -1);
    // A new sheet without any device name and no default device fails the whole file.
    std::ofstream(path) << drawingLine("d", "f", "i", 'n') << "\n";
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_DEVICE", nullptr);
    EXPECT_EQ(PLT_dev_ReadListFile(path.c_str(), r, list), -1);
}

class PlotRun : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path().string() + "/jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path().string() + "/log").c_str());
        kvdtrdv_install_reset();
        loads.clear();
        PLT_job_SetLoader([](const PlotDrawingEntry& e) {
            loads.push_back(e.id);
            return std::string(e.id).rfind("MISSING", 0) == 0 ? 10 : 0;
        });
        PLT_job_SetAccessLookup([](const PlotDrawingEntry& e, int& state, std::string& owner) {
            state = std::string(e.id).rfind("LOCKED", 0) == 0 ? 2 : 1;
            owner = "SOMEONE-ELSE";
            return 0;
        });
        spool_ = dir_.path().string() + "/spool";
        ::mkdir(spool_.c_str(), 0700);
    }
    void TearDown() override {
        PLT_job_SetLoader(nullptr);
        PLT_job_SetAccessLookup(nullptr);
        PLT_job_SetOwnerPrompt(nullptr);
        PLT_msg_Reset();
        SES_sys_SetSleeper(nullptr);
        kvdtrdv_install_reset();
    }
    std::string listFile(const std::string& name, const std::string& ids) {
        const std::string path = spool_ + "/" + name;
        std::ofstream out(path);
        out << "#p" << KV_SOURCE_DIR << "/data/plot/default0.dev\n";
        std::size_t start = 0;
        while (start < ids.size()) {
            std::size_t end = ids.find(',', start);
            if (end == std::string::npos) end = ids.size();
            out << drawingLine("drw1", "demo", ids.substr(start, end - start).c_str(), 'n') << "\n";
            start = end + 1;
        }
        return path;
    }
    std::vector<std::string> jobStatuses() {
        std::vector<std::string> s;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "jobs")) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f);
            std::string line;
            std::getline(in, line);
            s.push_back(line.substr(67, 7));
        }
        return s;
    }
    static inline std::vector<std::string> loads;
    ScopedEnv env_;
    TempDir dir_;
    std::string spool_;
};

TEST_F(PlotRun, BatchCommandLine) {
    const std::string good = listFile("good.lst", "A,B");
    const std::string bad = listFile("bad.lst", "MISSING-ONE");
    const std::string locked = listFile("locked.lst", "LOCKED-ONE");
    struct Case { std::vector<const char*> args; int status; };
    const std::vector<Case> cases = {
        {{"-plt"}, 1},
        {{"-plt", "-x"}, 1},
        {{"-plt", "-l", good.c_str()}, 0},
        {{"-plt", "-l", bad.c_str()}, 1},
        {{"-plt", "-l", locked.c_str()}, 1},
        {{"-plt", "-l", "/nonexistent/list.plt"}, 1},
        {{"-plt", "-v"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLT_job_RunBatch(static_cast<int>(c.args.size()), "kvdraft", c.args.data()), c.status)
            << (c.args.size() > 2 ? c.args[2] : c.args.back());
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"A                   ", "B                   ", "MISSING-ONE         "}));
    EXPECT_EQ(jobStatuses(), (std::vector<std::string>{"Plotted", "Plotted", "Failed "}));
}

TEST_F(PlotRun, SpoolerSleepsWhenIdleAndSkipsFailedFiles) {
    static int sleeps = 0;
    sleeps = 0;
    SES_sys_SetSleeper([](int s) { sleeps += s; });
    env_.set("KVDRAFT_PLOT_DEVICE", nullptr);
    // Unreadable (a sheet without a device): it stays first in order but is
    // not taken again until it changes, so the later files are plotted.
    std::ofstream(spool_ + "/0.plt") << drawingLine("d", "f", "i", 'n') << "\n";
    listFile("a.plt", "MISSING-A");  // plotted (and failed), then removed
    listFile("b.plt", "B");
    listFile("c.lst", "C");          // not a spool file
    ASSERT_EQ(PLT_job_RunSpooler(spool_.c_str(), 5, 5), 0);
    EXPECT_TRUE(std::filesystem::exists(spool_ + "/0.plt"));
    EXPECT_EQ(loads, (std::vector<std::string>{"MISSING-A           ", "B                   "}));
    EXPECT_EQ(sleeps, 10);  // two empty polls
    EXPECT_FALSE(std::filesystem::exists(spool_ + "/b.plt"));
    // A directory others may write is refused.
    ::chmod(spool_.c_str(), 0777);
    EXPECT_EQ(PLT_job_RunSpooler(spool_.c_str(), 5, 1), -1);
}

}  // namespace

namespace {

TEST(PlotTitleBlock, StoredDayOfTheYearWithLeapYears) {
    struct Case { int year, day, month, mday; };
    const Case cases[] = {{95, 60, 3, 1}, {96, 60, 2, 29}, {0, 60, 2, 29}, {95, 366, 0, 0},
                          {96, 366, 12, 31}, {95, 0, 0, 0}, {95, 365, 12, 31}};
    for (const Case& c : cases) {
        int m = -1, d = -1;
        PLT_job_MonthDay(c.year, c.day, m, d);
        EXPECT_EQ(m, c.month) << c.year << " " << c.day;
        EXPECT_EQ(d, c.mday) << c.year << " " << c.day;
    }
}

TEST(PlotAccess, OwnerPrivilegedUserOrTypedName) {
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_ADMIN", nullptr);
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_TRUE(pw);
    std::string me = pw->pw_name;
    for (char& c : me) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(PLT_job_CheckUser(me + "  "), 0);
    EXPECT_EQ(PLT_job_CheckUser("NOBODY-X"), -2);
    // The account decides, not a setting that names a user.
    env.set("USER", "NOBODY-X");
    env.set("KVDRAFT_USER", "NOBODY-X");
    EXPECT_EQ(PLT_job_CheckUser("NOBODY-X"), -2);
    env.set("KVDRAFT_PLOT_ADMIN", pw->pw_name);
    EXPECT_EQ(PLT_job_CheckUser("NOBODY-X"), 0);
    env.set("KVDRAFT_PLOT_ADMIN", nullptr);
    EXPECT_EQ(PLT_job_AskOwner("p", "NOBODY-X"), -1);  // no prompt: refused
    PLT_job_SetOwnerPrompt([](const std::string&) { return std::string("nobody-x"); });
    EXPECT_EQ(PLT_job_AskOwner("p", "NOBODY-X"), 0);
    PLT_job_SetOwnerPrompt(nullptr);
}

TEST(PlotTrace, NumberedFilesAndRemoval) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_TRACE", dir.path().c_str());
    for (const char* n : {"kv00000000.tr", "kv00000001.tr"}) std::ofstream(dir.path() / n) << "x";
    ASSERT_EQ(PLT_trace_Open(1), 0);
    EXPECT_EQ(PLT_trace_Name(), dir.path().string() + "/kv00000002.tr");
    PLT_trace_Switch = 1;
    EXPECT_EQ(PLT_trace_Open(2), 1);  // tracing on keeps it
    EXPECT_TRUE(std::filesystem::exists(PLT_trace_Name()));
    PLT_trace_Switch = 0;
    const std::string name = PLT_trace_Name();
    EXPECT_EQ(PLT_trace_Open(2), 0);
    EXPECT_FALSE(std::filesystem::exists(name));
    std::string out;
    EXPECT_EQ(PLT_trace_OpenNumbered(dir.path().string() + "/none", out), 1);
}

TEST(PlotReport, EntriesAndDetails) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_REPORTS", dir.path().c_str());
    EXPECT_EQ(PLT_rpt_WriteEntry("C", 1, 2, 3, 1), -1);
    std::string name;
    ASSERT_EQ(PLT_rpt_Open(name), 0);
    EXPECT_EQ(name, dir.path().string() + "/report0.txt");
    PLT_rpt_WriteEntry("C", 1, 2, 3, 1);
    PlotSettings s;
    s.scale = 2;
    PLT_rpt_WriteDetails(4, &s, 5, 0);
    ASSERT_EQ(PLT_rpt_Close(), 0);
    std::ifstream in(name);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "C 1 2 3 O\r");
}

}  // namespace
