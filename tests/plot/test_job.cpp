// Plot list files, the settings block, jobs over a stand-in loader, the batch
// command line and the spooler with an injected sleep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

#include "defaults/install.h"
#include "defaults/record.h"
#include "display/draw_style.h"
#include "display/text.h"
#include "session/start.h"
#include "toolkit/obj.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/gdi.h"
#include "plot/drivers/cgm.h"
#include "plot/drivers/gdi.h"
#include "plot/job.h"
#include "plot/list.h"
#include "plot/msg.h"
#include "plot/out.h"
#include "plot/trace.h"
#include "plot/vec.h"
#include <pwd.h>
#include <unistd.h>
#include "session/port.h"
#include "tests/support/scoped_env.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/services.h"
#include "store/size.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string drawingLine(const char* dir, const char* field, const char* id, char mark) {
    char line[64];
    std::snprintf(line, sizeof line, "C %-4s %-6s %-20s %c", dir, field, id, mark);
    return line;
}

// The 60-byte settings block as stored in a drawing's header: every field at
// its own offset, little-endian, against a layout written out by hand; it
// unpacks to the same fields; a merge takes exactly the fields whose flag is set.
TEST(PlotSettingsBlock, BytesAndMerge) {
    PlotSettings s;
    s.flags = 0x01a5;
    s.rotation = 1.0f;      // 3F800000
    s.xOrigin = 2.0f;       // 40000000
    s.yOrigin = 0.5f;       // 3F000000
    s.scale = 3.0f;         // 40400000
    s.auxFactor = -1.0f;    // BF800000
    s.height = 1.5f;        // 3FC00000
    s.width = 0.25f;        // 3E800000
    s.formatSwitch = -2;    // FFFE
    s.plotterNumber = 0x1234;
    const std::string longName = "PLOTTER-NAME-ABCDEFGHIJ";  // 19 characters kept
    std::memcpy(s.plotterName, longName.data(), sizeof s.plotterName);
    std::uint8_t b[60];
    std::memset(b, 0xee, sizeof b);
    PLT_set_Pack(s, b);
    std::vector<std::uint8_t> want = {0xa5, 0x01, 0, 0,          0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0x3f,
                                      0, 0, 0x40, 0x40,          0, 0, 0, 0,       0, 0, 0x80, 0xbf,
                                      0, 0, 0xc0, 0x3f,          0, 0, 0x80, 0x3e, 0xfe, 0xff, 0x34, 0x12};
    for (char c : std::string("PLOTTER-NAME-ABCDEF")) want.push_back(static_cast<std::uint8_t>(c));
    want.push_back(0);
    ASSERT_EQ(want.size(), kPlotSettingsBytes);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 60), want);

    const PlotSettings back = PLT_set_Unpack(b);
    EXPECT_EQ(back.flags, 0x01a5);
    EXPECT_EQ(std::vector<float>({back.rotation, back.xOrigin, back.yOrigin, back.scale, back.auxFactor, back.height,
                                  back.width}),
              (std::vector<float>{1.0f, 2.0f, 0.5f, 3.0f, -1.0f, 1.5f, 0.25f}));
    EXPECT_EQ(back.formatSwitch, -2);
    EXPECT_EQ(back.plotterNumber, 0x1234);
    EXPECT_STREQ(back.plotterName, "PLOTTER-NAME-ABCDEF");

    // Each flag alone moves its own field over and leaves every other one.
    PlotSettings base;
    base.rotation = 10, base.xOrigin = 11, base.yOrigin = 12, base.scale = 13, base.auxFactor = 14;
    base.height = 15, base.width = 16, base.formatSwitch = 17, base.plotterNumber = 18;
    std::snprintf(base.plotterName, sizeof base.plotterName, "%s", "BASE");
    base.flags = 0x200;
    const auto fields = [](const PlotSettings& x) {
        return std::vector<double>{x.rotation, x.xOrigin, x.yOrigin, x.scale, x.width, x.height,
                                   static_cast<double>(x.formatSwitch), static_cast<double>(x.plotterNumber),
                                   x.auxFactor, static_cast<double>(x.plotterName[0])};
    };
    const std::vector<double> from = fields(base), to = fields(s);
    // Flag bits 0x001 .. 0x100 in the order of fields(); the plotter's name goes with its number.
    for (int bit = 0; bit < 9; ++bit) {
        SCOPED_TRACE(bit);
        PlotSettings over = s;
        over.flags = static_cast<std::uint16_t>(1 << bit);
        std::vector<double> merged = from;
        merged[static_cast<std::size_t>(bit)] = to[static_cast<std::size_t>(bit)];
        if (bit == 7) merged[9] = to[9];
        const PlotSettings m = PLT_set_Merge(base, over);
        EXPECT_EQ(fields(m), merged);
        EXPECT_EQ(m.flags, 0x200 | (1 << bit));  // the flags of both
    }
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

// Every line that is neither a directive nor a drawing line is named with its
// number, why it is none and how it reads; blank lines are passed over.
TEST(PlotListFile, EachLineThatIsNoDrawingLineSaysWhy) {
    TempDir dir;
    const std::string path = dir.path().string() + "/a.plt";
    const std::string good = drawingLine("drw1", "demo", "sheet", 'n');
    auto with = [&](std::size_t column, char c) {  // the good line with one column (from 1) changed
        std::string s = good;
        s[column - 1] = c;
        return s;
    };
    std::ofstream(path) << "#pdev.dev\n"
                        << good << "\n"
                        << good.substr(0, 35) << "\n"
                        << "   \t \n"
                        << with(2, 'X') << "\n"
                        << with(7, 'X') << "\n"
                        << with(14, 'X') << "\n"
                        << with(35, 'X') << "\n"
                        << with(36, 'q') << "\n"
                        << std::string("C a\x01") + std::string(100, 'z') << "\n";
    PlotRequest r;
    std::vector<PlotListNode> list;
    std::vector<std::string> rejected;
    ASSERT_EQ(PLT_dev_ReadListFile(path.c_str(), r, list, &rejected), 0);
    ASSERT_EQ(list.size(), 1u);
    const auto says = [](int line, const std::string& why, const std::string& text) {
        return "line " + std::to_string(line) + " plots nothing: " + why + ": \"" + text + "\"";
    };
    const std::vector<std::string> want = {
        says(3, "it is shorter than a drawing line (36 characters and the line end)", good.substr(0, 35)),
        says(5, "column 2 must be blank (the drive is one letter)", with(2, 'X')),
        says(6, "column 7 must be blank (a drawing directory has at most 4 letters, in columns 3 to 6)", with(7, 'X')),
        says(7, "column 14 must be blank (a directory file has at most 6 letters, in columns 8 to 13)", with(14, 'X')),
        says(8, "column 35 must be blank (an identifier has at most 20 characters, in columns 15 to 34)", with(35, 'X')),
        says(9, "column 36 must be n (a new sheet), o (an overlay) or blank", with(36, 'q')),
        // Control characters show as '?', and the text is cut at 80.
        says(10, "column 7 must be blank (a drawing directory has at most 4 letters, in columns 3 to 6)",
             "C a?" + std::string(76, 'z')),
    };
    EXPECT_EQ(rejected, want);
}

class PlotRun : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path().string() + "/jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path().string() + "/log").c_str());
        env_.set("KVDRAFT_PRINTER_PAGES", (dir_.path().string() + "/page").c_str());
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

// The steps of one job by hand: set-up shows the header lines in the job
// file, a sheet whose base drawing cannot be loaded fails (message 3) while
// a missing overlay only shows message 100, and the finish writes the status
// and leaves no current device. A device that cannot be made sets nothing up.
TEST_F(PlotRun, JobStepsSetUpPlotAndFinish) {
    PlotRequest request;
    request.deviceName = std::string(KV_SOURCE_DIR) + "/data/plot/default0.dev";
    request.jobText = "steps";
    std::vector<PlotListNode> list(3);
    std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "%s", "MISSING-BASE");
    std::snprintf(list[1].entry.id, sizeof list[1].entry.id, "%s", "MISSING-OVER");
    list[1].entry.role = 1;
    std::snprintf(list[2].entry.id, sizeof list[2].entry.id, "%s", "NEXT");
    JobOptions o;
    int copies = 1;
    PlotJob job;
    PLT_msg_SetOutput(2);  // messages and lines to the job file only
    ASSERT_EQ(PLT_job_Setup(job, request, o, copies, list, 0, 2), 0);
    ASSERT_TRUE(job.device);
    EXPECT_EQ(PLT_dev_Current(), job.device.get());
    EXPECT_EQ(job.device->overlayCount, 1);
    EXPECT_GE(PLT_vec_PointCapacity(), 128);
    const std::string jobFile = job.jobFile;
    PLT_job_ShowText("a line of the job");
    PLT_job_PlotSheet(job, list, 0, 2, o);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(loads, (std::vector<std::string>{"MISSING-BASE", "MISSING-OVER"}));
    EXPECT_EQ(PLT_job_Finish(job), 1);
    EXPECT_EQ(PLT_dev_Current(), nullptr);
    std::ifstream in(jobFile);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.substr(67, 6), "Failed");
    for (const char* want : {"Device ", "Copy 1 of 1", "a line of the job", "MISSING-BASE", "MISSING-OVER", "End of plot"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    PLT_job_ShowText("after the job");  // no job: goes nowhere
    std::ifstream again(jobFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), text);

    request.deviceName = dir_.path().string() + "/no-such.dev";
    EXPECT_EQ(PLT_job_Setup(job, request, o, copies, list, 0, 1), -1);
    EXPECT_FALSE(job.device);
    EXPECT_EQ(PLT_dev_Current(), nullptr);
}

// A base drawing's settings are its header's block with the flagged fields
// of the sheet's; an overlay's stay as given. The role word becomes the mode.
TEST_F(PlotRun, LoadingWithSettingsMergesTheHeadersBlock) {
    PlotSettings stored;
    stored.scale = 4.0f;
    stored.rotation = 0.5f;
    std::uint8_t* header = DWF_head_StateBlock();
    std::uint8_t saved[60];
    std::memcpy(saved, header + kPlotSettingsHeaderOffset, 60);
    PLT_set_Pack(stored, header + kPlotSettingsHeaderOffset);
    PlotDrawingEntry e;
    std::snprintf(e.id, sizeof e.id, "%s", "A");
    PlotSettings sheet;
    sheet.flags = 0x008;
    sheet.scale = 2.0f;
    sheet.rotation = 1.5f;
    PlotSettings s = sheet;
    EXPECT_EQ(PLT_job_LoadWithSettings(0, e, s, 0), 0);
    EXPECT_FLOAT_EQ(s.scale, 2.0f) << "flagged: the sheet's";
    EXPECT_FLOAT_EQ(s.rotation, 0.5f) << "not flagged: the header's";
    EXPECT_EQ(e.role, 0);
    s = sheet;
    EXPECT_EQ(PLT_job_LoadWithSettings(1, e, s, 0), 0);
    EXPECT_FLOAT_EQ(s.rotation, 1.5f);
    EXPECT_EQ(e.role, 1);
    std::snprintf(e.id, sizeof e.id, "%s", "MISSING");
    s = sheet;
    EXPECT_EQ(PLT_job_LoadWithSettings(0, e, s, 0), 10);
    EXPECT_FLOAT_EQ(s.rotation, 1.5f) << "nothing merged from a drawing not loaded";
    std::memcpy(header + kPlotSettingsHeaderOffset, saved, 60);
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

// The title block's lines by the device's switches (title, drawing name,
// overlays, date, user, sixth): the job text; the base drawing and, with the
// overlay switch, as many overlays as the device counts; an output scale
// other than 1 and then the sheet's plotter with its scale, both under the
// drawing-name switch; the user before the date; the sixth switch alone
// gives no line.
TEST(PlotTitleBlock, LinesByTheSwitches) {
    DevicePtr d = PLT_dev_Create(nullptr);
    ASSERT_TRUE(d);
    std::vector<PlotListNode> sheet(3);
    const char* ids[3] = {"BRACKET", "OVERLAY1", "OVERLAY2"};
    for (int i = 0; i < 3; ++i) {
        sheet[i].entry.drive = 'D';
        std::strcpy(sheet[i].entry.directory, "DEMO");
        std::strcpy(sheet[i].entry.field, "PARTS");
        std::strcpy(sheet[i].entry.id, ids[i]);
    }
    std::memcpy(sheet[0].settings.plotterName, "A1 PLOTTER          ", 20);
    const passwd* pw = ::getpwuid(::geteuid());
    const std::string user = std::string("User ") + (pw && pw->pw_name ? pw->pw_name : "(unknown)");
    struct Case {
        std::array<std::int32_t, 6> switches;
        int overlays;
        float outputScale, sheetScale;
        int fit;
        std::vector<std::string> want;  // "Plotted" stands for the date line's start
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, 0, 1, 0.02f, 0, {"JOB"}},
        {{0, 1, 0, 0, 0, 0}, 0, 1, 0.02f, 0, {"D:DEMO PARTS BRACKET", "Plotter A1 PLOTTER scale 0.02"}},
        {{0, 1, 1, 0, 0, 0}, 1, 1, 50, 0,
         {"D:DEMO PARTS BRACKET", "D:DEMO PARTS OVERLAY1", "Plotter A1 PLOTTER scale 50"}},
        {{0, 1, 0, 0, 0, 0}, 0, 0.5f, 1.25f, 1,
         {"D:DEMO PARTS BRACKET", "Fitted scale 0.5", "Plotter A1 PLOTTER scale 1.25"}},
        {{0, 0, 1, 1, 1, 0}, 2, 1, 1, 0, {user, "Plotted"}},
        {{0, 0, 0, 0, 0, 1}, 0, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switches[0] << c.switches[1] << c.switches[2] << c.switches[3]
                                        << c.switches[4] << c.switches[5]);
        PLT_vec_Reset();
        PLOTOUT.outputScale = c.outputScale;
        d->titleSwitches = c.switches;
        d->overlayCount = c.overlays;
        d->fitToPaper = c.fit;
        sheet[0].settings.scale = c.sheetScale;
        std::vector<std::string> got = PLT_job_TitleLines("JOB", sheet, *d);
        for (std::string& line : got)
            if (line.rfind("Plotted ", 0) == 0) line = "Plotted";
        EXPECT_EQ(got, c.want);
    }
    PLT_vec_Reset();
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

// The plot report: an entry line, then the details with every setting at its
// own value, each line ended by a carriage return before the newline; a
// detail of 0 at the end is left out, another one closes the entry.
TEST(PlotReport, EntriesAndDetails) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_REPORTS", dir.path().c_str());
    EXPECT_EQ(PLT_rpt_WriteEntry("C", 1, 2, 3, 1), -1);
    EXPECT_EQ(PLT_rpt_WriteDetails(4, nullptr, 5, 6), -1);
    std::string name;
    ASSERT_EQ(PLT_rpt_Open(name), 0);
    EXPECT_EQ(name, dir.path().string() + "/report0.txt");
    EXPECT_EQ(PLT_rpt_WriteEntry("Copy", 1, -2, 3, 1), 0);
    PlotSettings s;
    s.rotation = 1.5f, s.xOrigin = 2.25f, s.yOrigin = -3.5f, s.scale = 0.125f;
    s.height = 4.75f, s.width = 5.5f, s.formatSwitch = 7, s.auxFactor = 2.5f;
    std::snprintf(s.plotterName, sizeof s.plotterName, "%s", "PEN-A1");
    EXPECT_EQ(PLT_rpt_WriteDetails(4, &s, 5, 0), 0);
    EXPECT_EQ(PLT_rpt_WriteEntry("", 7, 8, 9, 0), 0);
    EXPECT_EQ(PLT_rpt_WriteDetails(10, nullptr, 11, 12), 0);
    ASSERT_EQ(PLT_rpt_Close(), 0);
    EXPECT_EQ(PLT_rpt_Close(), -1);
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "C 1 -2 3 O\r\n  5\r\n  4\r\n  rotation 1.5000\r\n  x origin 2.250\r\n  y origin -3.500\r\n"
              "  scale 0.125\r\n  height 4.750\r\n  width 5.500\r\n  format 7\r\n  plotter PEN-A1\r\n"
              "  factor 2.5\r\n  7 8 9 N\r\n  11\r\n  10\r\n  12\r\n");
}

}  // namespace

// ---- stored drawings plotted through the batch run ----

namespace {

// Reads the polylines of a binary metafile (16-bit VDC): each as its points.
std::vector<std::vector<std::pair<int, int>>> metafilePolylines(const std::string& file) {
    std::vector<std::vector<std::pair<int, int>>> lines;
    auto u16 = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(file[i]) << 8 | static_cast<std::uint8_t>(file[i + 1]));
    };
    for (std::size_t i = 0; i + 2 <= file.size();) {
        const unsigned head = u16(i);
        i += 2;
        std::size_t length = head & 0x1f;
        if (length == 31) {
            if (i + 2 > file.size()) break;
            length = u16(i) & 0x7fff;
            i += 2;
        }
        if (i + length > file.size()) break;
        if ((head >> 12) == 4 && ((head >> 5) & 0x7f) == 1) {
            std::vector<std::pair<int, int>> points;
            for (std::size_t k = 0; k + 4 <= length; k += 4)
                points.emplace_back(static_cast<std::int16_t>(u16(i + k)), static_cast<std::int16_t>(u16(i + k + 2)));
            lines.push_back(points);
        }
        i += length + (length & 1);
    }
    return lines;
}

class StoredPlot : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = fs::path(KV_SOURCE_DIR) / "data" / "plot";
        fs::create_directories(install() / "plot");
        for (const char* f : {"devices.cat", "colours.nam", "plotmsg.txt", "plotters.cat"})
            fs::copy_file(data / f, install() / "plot" / f);
        env_.set("TVENV", install().c_str());
        env_.set("KVDRIVE_D", (dir_.path() / "d").c_str());
        env_.set("KVDRIVE_E", (dir_.path() / "e").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path() / "jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path() / "log").c_str());
        env_.set("KVDRAFT_PRINTER_PAGES", (dir_.path() / "page").c_str());
        fs::create_directories(dir_.path() / "d");
        fs::create_directories(dir_.path() / "e");
        fs::create_directories(out());
        kvdtrdv_install_reset();
        PLT_job_SetLoader(nullptr);
        PLT_job_SetAccessLookup(nullptr);
        PF_gdi_Reset();
        PLT_gdi_ResetState();
        PLT_cgm_ResetState();
    }
    void TearDown() override {
        MS_model_ResetTable();
        DWF_dir_Reset();
        DWF_cur_Reset();
        DWF_head_ResetState();
        PLT_msg_Reset();
        PF_gdi_Reset();
        PLT_gdi_ResetState();
        kvdtrdv_install_reset();
    }
    fs::path install() const { return dir_.path() / "install"; }
    fs::path out() const { return dir_.path() / "out"; }
    // A device file under the installation, its numbered outputs in out() ("0.cgm").
    void device(const std::string& name, const std::string& statements) {
        std::ofstream(install() / "plot" / name) << "Test device.\n::BEGIN;\n" << statements << "::OUTPUT = \""
                                                 << out().string() << "/\";\n::END;\n";
    }
    // Stores FRAME,A in D:DEMO,PARTS: the lines of the box (-100, -50) ..
    // (100, 50) around the drawing's origin mark and one drawn far on both
    // sides along y = 0, as the construction of a line along x stores it.
    // Each line is its unit normal (nx, ny), its distance c and its two ends
    // t0, t1 along (ny, -nx).
    // On drive; an owner name (up to 8 characters) reserves it for that owner.
    // hatched: an area fill of the box (-80, -30) .. (80, 30) too, hatched
    // with HATCH (45 degrees) at 80 times its size, 10 units between lines.
    void storeFrame(char drive = 'D', const char* ownerName = "", bool hatched = false) {
        kvdtrdv_record_Reset();
        DEFAULTS.dim_standard = 1;
        DEFAULTS.view_convention = 3;
        DEFAULTS.upi = 1.0f;
        DEFAULTS.mainframe_compat = 0;
        DEFAULTS.max_model_size = 65535;
        MS_model_ResetTable();
        MS_tol_Reset();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        DWF_head_ResetState();
        DWF_cur_Reset();
        DWF_dir_Reset();
        std::uint8_t e[kDrawingEntryBytes];
        dwent::clear(e);
        e[kEntryDriveOffset] = static_cast<std::uint8_t>(drive);
        dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, "demo");
        dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, "parts");
        std::memcpy(e + kEntryIdentifierOffset, "FRAME               ", 20);
        e[kEntryIdentifierOffset + 16] = 'A';
        dwent::setWord(e, kEntryStateOffset, 1);
        ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
        const float lines[][5] = {
            {0, 1, -50, -100, 100},       // bottom: (t, -50)
            {0, 1, 50, -100, 100},        // top: (t, 50)
            {1, 0, -100, -50, 50},        // left: (-100, -t)
            {1, 0, 100, -50, 50},         // right: (100, -t)
            {0, 1, 0, -10000, 10000},     // far on both sides: (t, 0)
        };
        for (const auto& l : lines) {
            std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            ElementHandle h;
            Status st = 0;
            MS_elem_StoreElement(spec, 5, reinterpret_cast<const std::uint32_t*>(l), serial, h, st);
            ASSERT_EQ(st, 0);
        }
        if (hatched) {
            ElementHandle pattern, fill;
            Status err = 9;
            MS_hatch_StoreBuiltinPattern(1, pattern, err);
            ASSERT_EQ(err, 0);
            MS_hatch_RegisterPattern(1, pattern, err);
            ASSERT_EQ(err, 0);
            MS_hatch_Reset();
            FILLSETTINGS.scaleX = FILLSETTINGS.scaleY = 80;
            const float box[8] = {-80, -30, 80, -30, 80, 30, -80, 30};
            MS_hatch_AddBoundaryLoop(1, 4, 1, box, fill, err);
            MS_hatch_Reset();
            ASSERT_EQ(err, 0);
        }
        char owner[8];
        std::memset(owner, ' ', 8);
        ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
        if (*ownerName) {
            char reserved[8];
            std::memset(reserved, ' ', 8);
            std::memcpy(reserved, ownerName, std::min<std::size_t>(std::strlen(ownerName), 8));
            ASSERT_EQ(DWF_file_ReserveChecked(e, owner, reserved), 0);
        }
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        DWF_dir_Reset();
        DWF_head_ResetState();
    }
    int plot(const std::string& deviceName, char drive = 'D') {
        const std::string list = (dir_.path() / "frame.plt").string();
        std::ofstream(list) << "#p" << deviceName << "\n#dFrame test\n" << drive << " DEMO PARTS  FRAME           A    n\n";
        const char* args[] = {"-plt", "-l", list.c_str()};
        return PLT_job_RunBatch(3, "kvdraft", args);
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    ScopedEnv env_;
    TempDir dir_;
};

TEST_F(StoredPlot, ADrawingWithoutPlotSettingsIsFittedToThePaper) {
    // Paper 4 x 3 inches at 1000 steps, fitted, no margins: the 200 x 100
    // box scales by 4 / 200 = 0.02 (its 100 become 2 inches of the 3) and
    // is centred up and down: (-100, -50) lands at (0, 0.5) inches, (100, 50)
    // at (4, 2.5). The far line along y = 0 crosses the paper at 1.5 inches
    // and is cut at its edges. (The origin mark's strokes, a few steps long,
    // are left out.)
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n");
    storeFrame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(plot("frame.dev"), 0);
    const std::string file = slurp(out() / "0.cgm");
    ASSERT_FALSE(file.empty());
    std::vector<std::array<int, 4>> segments;
    for (const auto& line : metafilePolylines(file))
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            auto a = line[k], b = line[k + 1];
            if (b < a) std::swap(a, b);
            if (std::abs(b.first - a.first) + std::abs(b.second - a.second) < 10) continue;
            segments.push_back({a.first, a.second, b.first, b.second});
        }
    std::sort(segments.begin(), segments.end());
    const std::vector<std::array<int, 4>> want = {
        {0, 500, 0, 2500},       // left
        {0, 500, 4000, 500},     // bottom
        {0, 1500, 4000, 1500},   // the far line, cut to the paper
        {0, 2500, 4000, 2500},   // top
        {4000, 500, 4000, 2500}, // right
    };
    ASSERT_EQ(segments.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(segments[i][k], want[i][k], 1) << "segment " << i << " value " << k;
}

TEST_F(StoredPlot, TheTitleBlockIsStrokedUnderThePicture) {
    // The fitted box lies at 0.5 .. 2.5 inches up the 4 x 3 inch paper (see
    // above). With the title switch on, the list's job text "Frame test" is
    // stroked in characters 0.132 inch high on the baseline 1.5 heights
    // under the picture: strokes between about 300 and 480 steps up, from
    // the paper's left edge, where nothing else is drawn.
    for (bool titled : {false, true}) {
        SCOPED_TRACE(titled);
        fs::remove_all(out());
        fs::create_directories(out());
        device("frame.dev", std::string("::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n"
                                        "::STEPS = 1000;\n::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n") +
                                (titled ? "::TITLE = Y, N, N, N, N, N, N, 0;\n" : ""));
        storeFrame();
        if (HasFatalFailure()) return;
        ASSERT_EQ(plot("frame.dev"), 0);
        const std::string file = slurp(out() / "0.cgm");
        ASSERT_FALSE(file.empty());
        int under = 0, right = 0;
        for (const auto& line : metafilePolylines(file))
            for (const auto& [x, y] : line) {
                if (y >= 490) continue;
                EXPECT_GE(y, 290) << x;
                ++under;
                right = std::max(right, x);
            }
        if (titled) {
            EXPECT_GE(under, 20) << "ten characters' strokes";
            EXPECT_GT(right, 1000) << "the whole line, not its first letters";
        } else {
            EXPECT_EQ(under, 0);
        }
    }
}

// The drawing-name switch: the block names the sheet's drawing and the
// plotter and scale the sheet was plotted with. The drawing has no plot
// settings of its own: its extents frame it at scale 1 with no plotter.
TEST_F(StoredPlot, TheTitleBlockNamesTheDrawingAndThePlotterItWasPlottedWith) {
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n"
                        "::TITLE = N, Y, N, N, N, N, N, 0;\n");
    storeFrame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(plot("frame.dev"), 0);
    std::string jobs;
    for (const auto& f : fs::directory_iterator(dir_.path() / "jobs")) jobs += slurp(f.path());
    const std::size_t named = jobs.find("Title D:");
    ASSERT_NE(named, std::string::npos) << jobs;
    EXPECT_EQ(jobs.substr(named, jobs.find('\n', named) - named).find("FRAME           A"), 20u) << jobs;
    EXPECT_NE(jobs.find("Title Plotter (none) scale 1\n"), std::string::npos) << jobs;
}

TEST_F(StoredPlot, ABatchPlotDrawsTheAreaFills) {
    // No screen is started in a batch run: the fill is hatched all the same.
    // The box (-80, -30) .. (80, 30) lands at (400, 900) .. (3600, 2100)
    // steps (see above); its hatch lines run at 45 degrees inside it, about
    // (160 + 60) / sqrt 2 / 10 = 15 of them.
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n");
    storeFrame('D', "", true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(plot("frame.dev"), 0);
    int diagonal = 0;
    for (const auto& line : metafilePolylines(slurp(out() / "0.cgm")))
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            const auto a = line[k], b = line[k + 1];
            const int dx = b.first - a.first, dy = b.second - a.second;
            if (std::abs(dx) < 10 || std::abs(std::abs(dx) - std::abs(dy)) > 2) continue;
            ++diagonal;
            for (const auto& q : {a, b}) {
                EXPECT_TRUE(q.first >= 399 && q.first <= 3601 && q.second >= 899 && q.second <= 2101)
                    << q.first << ", " << q.second;
            }
        }
    EXPECT_GE(diagonal, 12);
    EXPECT_LE(diagonal, 18);
}

TEST_F(StoredPlot, ADeviceNotFittedPlotsTheDrawingAtTheSheetsScaleCutAtTheSheet) {
    // The box's 200 x 100 drawing units at 1 unit per inch (the model's
    // scale) and the sheet's scale 0.02 are 4 x 2 inches from the paper's
    // corner; at 0.04 they are 8 x 4 inches, cut at the 4 x 3 inch paper on
    // both axes.
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::MARGINS = 0, 0, 0, 0;\n");
    storeFrame();
    if (HasFatalFailure()) return;
    struct Case { const char* scale; std::vector<std::array<int, 4>> want; };
    const Case cases[] = {
        {"0.02", {{0, 0, 0, 2000}, {0, 0, 4000, 0}, {0, 1000, 4000, 1000}, {0, 2000, 4000, 2000}, {4000, 0, 4000, 2000}}},
        {"0.04", {{0, 0, 0, 3000}, {0, 0, 4000, 0}, {0, 2000, 4000, 2000}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const std::string list = (dir_.path() / "scaled.plt").string();
        std::ofstream(list) << "#pframe.dev\n#tps  " << c.scale << "\nD DEMO PARTS  FRAME           A    n\n";
        const char* args[] = {"-plt", "-l", list.c_str()};
        ASSERT_EQ(PLT_job_RunBatch(3, "kvdraft", args), 0);
        const std::string file = slurp(out() / (std::to_string(n++) + ".cgm"));
        std::vector<std::array<int, 4>> segments;
        for (const auto& line : metafilePolylines(file))
            for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                auto a = line[k], b = line[k + 1];
                if (b < a) std::swap(a, b);
                EXPECT_TRUE(a.first >= 0 && a.first <= 4000 && b.first >= 0 && b.first <= 4000);
                EXPECT_TRUE(a.second >= 0 && a.second <= 3000 && b.second >= 0 && b.second <= 3000);
                if (std::abs(b.first - a.first) + std::abs(b.second - a.second) < 10) continue;
                segments.push_back({a.first, a.second, b.first, b.second});
            }
        std::sort(segments.begin(), segments.end());
        ASSERT_EQ(segments.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(segments[i][k], c.want[i][k], 1) << "segment " << i << " value " << k;
    }
}

TEST_F(StoredPlot, PictureAndPrinterDevicesWriteTheirFiles) {
    // The shipped picture and printer devices, their output in out().
    for (const char* name : {"picture.dev", "printer.dev"}) {
        std::string text = slurp(fs::path(KV_SOURCE_DIR) / "data" / "plot" / name);
        const std::size_t end = text.find("::END;");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "::OUTPUT = \"" + out().string() + "/\";\n");
        std::ofstream(install() / "plot" / name) << text;
    }
    storeFrame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(plot("picture.dev"), 0);
    // The clipboard picture: a placeable picture whose polylines (record
    // 0x0325: count, then x, y pairs) lie inside its window.
    const std::string picture = slurp(out() / "0.wmf");
    ASSERT_GE(picture.size(), 22u + 18u);
    EXPECT_EQ(picture.substr(0, 4), "\xd7\xcd\xc6\x9a");
    auto u16 = [](const std::string& s, std::size_t i) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(s[i]) | static_cast<std::uint8_t>(s[i + 1]) << 8);
    };
    auto polylinePoints = [&](const std::string& s, int& minimum, int& maximum) {
        int points = 0;
        minimum = 1 << 20, maximum = -(1 << 20);
        for (std::size_t i = 40; i + 6 <= s.size();) {
            const std::size_t words = u16(s, i) | static_cast<std::size_t>(u16(s, i + 2)) << 16;
            if (words < 3 || i + 2 * words > s.size()) break;
            if (u16(s, i + 4) == 0x0325) {
                const unsigned n = u16(s, i + 6);
                for (unsigned k = 0; k < 2 * n && 8 + 2 * k + 2 <= 2 * words; ++k) {
                    const int v = static_cast<std::int16_t>(u16(s, i + 8 + 2 * k));
                    minimum = std::min(minimum, v), maximum = std::max(maximum, v);
                }
                points += static_cast<int>(n);
            }
            i += 2 * words;
        }
        return points;
    };
    int lo = 0, hi = 0;
    EXPECT_GE(polylinePoints(picture, lo, hi), 10);  // five lines of two points, the origin mark
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1280);
    // The printer prints on the default printer without a dialog: one page file.
    ASSERT_EQ(plot("printer.dev"), 0);
    const std::string page = slurp(dir_.path() / "page0.wmf");
    ASSERT_FALSE(page.empty());
    EXPECT_GE(polylinePoints(page, lo, hi), 10);
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 3508);  // A4 at 300 dpi
}

}  // namespace

// A print of the screen: what the view window shows, framed on the paper as a
// sheet's area is. The work model holds the box (-100, -50) .. (100, 50) and
// lines far on both sides along y = 0 and x = 0; the view window shows 400 x 200
// units about (50, 0), that is x -150 .. 250 and y -100 .. 100. Fitted into a
// paper of W x H steps inside its margins at s = min(W' / 400, H' / 200) steps
// a unit (W', H' the paper less the margins) and centred there, the box lands
// 50 s .. 250 s right of the window's left edge and 100 s high about the
// window's middle; the far lines cross the window 150 s from its left edge
// and at its middle, cut at its edges as the screen cuts them. A print of
// the screen is what the display shows and no more: a device whose title
// block switches are all on adds no title block to it, neither on the paper
// nor in the job file.
TEST_F(StoredPlot, APrintOfTheScreenFramesTheViewWindowOnThePaper) {
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n");
    device("titled.dev", "::DEVICE_TITLE = \"Titled metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                         "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n"
                         "::TITLE = Y, Y, Y, Y, Y, Y, N, 0;\n");
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "data" / "plot" / "default0.dev", install() / "plot" / "default0.dev");
    ASSERT_EQ(PLT_job_InitBatch(), 0);
    PLT_job_InitWindow();
    DEFAULTS.upi = 1.0f;
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    const float lines[][5] = {
        {0, 1, -50, -100, 100}, {0, 1, 50, -100, 100}, {1, 0, -100, -50, 50}, {1, 0, 100, -50, 50},
        {0, 1, 0, -10000, 10000}, {1, 0, 0, -10000, 10000},
    };
    for (const auto& l : lines) {
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, reinterpret_cast<const std::uint32_t*>(l), serial, h, st);
        ASSERT_EQ(st, 0);
    }
    struct Restore {
        StoreServices saved = MS_services();
        ~Restore() { MS_services() = saved; }
    } restore;
    MS_services().windowView = [](double& zoom, double field[2], double centre[2]) -> std::int32_t {
        zoom = 2;  // the field shown is the field times the zoom
        field[0] = 200, field[1] = 100;
        centre[0] = 50, centre[1] = 0;
        return 0;
    };
    // The segments of a picture page (placeable metafile, y downwards): its polylines.
    auto pagePolylines = [](const std::string& s) {
        std::vector<std::vector<std::pair<int, int>>> out;
        auto u16 = [&](std::size_t i) {
            return static_cast<unsigned>(static_cast<std::uint8_t>(s[i]) | static_cast<std::uint8_t>(s[i + 1]) << 8);
        };
        for (std::size_t i = 22 + 18; i + 6 <= s.size();) {
            const std::size_t words = u16(i) | static_cast<std::size_t>(u16(i + 2)) << 16;
            if (words < 3 || i + 2 * words > s.size()) break;
            if (u16(i + 4) == 0x0325) {
                std::vector<std::pair<int, int>> points;
                for (unsigned k = 0; k < u16(i + 6) && 8 + 4 * k + 4 <= 2 * words; ++k)
                    points.emplace_back(static_cast<std::int16_t>(u16(i + 8 + 4 * k)),
                                        static_cast<std::int16_t>(u16(i + 10 + 4 * k)));
                out.push_back(points);
            }
            i += 2 * words;
        }
        return out;
    };
    struct Case {
        const char* what;
        const char* device;
        std::int32_t mode;     // 1 the request's device, 2 the built-in print device
        const char* output;
        int width, height;     // the paper in steps
        double perInch;        // steps an inch
        double margins[4];     // left, bottom, right, top (inches)
        bool downwards;        // the page's y runs downwards
    };
    const Case cases[] = {
        {"the request's metafile device", "frame.dev", 1, "out/0.cgm", 4000, 3000, 1000, {0, 0, 0, 0}, false},
        // A4 at 300 steps an inch, the device's own margins: 0.15 inch left
        // and below, 1 mm right and above.
        {"the print device's page", "", 2, "page0.wmf", 2480, 3507, 300, {0.15, 0.15, 0.03937, 0.03937}, true},
        {"a device with every title switch on", "titled.dev", 1, "out/1.cgm", 4000, 3000, 1000, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotRequest r;
        r.deviceName = c.device;
        r.jobText = "Screen print";
        PlotDrawingEntry e;
        e.drive = 'D';
        std::memcpy(e.id, "*CURRENT DRAWING    ", 20);
        PlotOptions o;
        o.mode = c.mode;
        ASSERT_EQ(PLT_job_StartInteractive(r, nullptr, e, &o), 0);
        const std::string file = slurp(dir_.path() / c.output);
        ASSERT_FALSE(file.empty());
        const double ml = c.margins[0] * c.perInch, mb = c.margins[1] * c.perInch;
        const double w = c.width - ml - c.margins[2] * c.perInch, h = c.height - mb - c.margins[3] * c.perInch;
        const double k = std::min(w / 400, h / 200);
        const double left = ml + (w - 400 * k) / 2, middle = mb + h / 2;
        const int x0 = static_cast<int>(std::lround(left + 50 * k)), x1 = static_cast<int>(std::lround(left + 250 * k));
        const int y0 = static_cast<int>(std::lround(middle - 50 * k)), y1 = static_cast<int>(std::lround(middle + 50 * k));
        const int ym = static_cast<int>(std::lround(middle)), xm = static_cast<int>(std::lround(left + 150 * k));
        const int wx0 = static_cast<int>(std::lround(left)), wx1 = static_cast<int>(std::lround(left + 400 * k));
        const int wy0 = static_cast<int>(std::lround(middle - 100 * k)), wy1 = static_cast<int>(std::lround(middle + 100 * k));
        std::vector<std::array<int, 4>> want = {
            {x0, y0, x0, y1}, {x0, y0, x1, y0}, {x0, y1, x1, y1}, {x1, y0, x1, y1},
            {wx0, ym, wx1, ym}, {xm, wy0, xm, wy1},
        };
        std::sort(want.begin(), want.end());
        std::vector<std::array<int, 4>> segments;
        for (const auto& line : c.downwards ? pagePolylines(file) : metafilePolylines(file))
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                auto a = line[i], b = line[i + 1];
                if (c.downwards) a.second = c.height - a.second, b.second = c.height - b.second;
                if (b < a) std::swap(a, b);
                for (const auto& q : {a, b}) {
                    EXPECT_TRUE(q.first >= 0 && q.first <= c.width && q.second >= 0 && q.second <= c.height)
                        << q.first << ", " << q.second;
                }
                if (std::abs(b.first - a.first) + std::abs(b.second - a.second) < 10) continue;  // the origin mark
                segments.push_back({a.first, a.second, b.first, b.second});
            }
        std::sort(segments.begin(), segments.end());
        EXPECT_EQ(segments.size(), want.size());
        for (std::size_t i = 0; i < want.size() && segments.size() == want.size(); ++i)
            for (int v = 0; v < 4; ++v) EXPECT_NEAR(segments[i][v], want[i][v], 2) << "segment " << i << " value " << v;
    }
    // The jobs' files: each job's lines, none of them a title block's.
    int jobs = 0;
    for (const auto& f : fs::directory_iterator(dir_.path() / "jobs")) {
        ++jobs;
        const std::string text = slurp(f.path());
        EXPECT_EQ(text.find("Title "), std::string::npos) << text;
    }
    EXPECT_GE(jobs, 3);
}

TEST_F(StoredPlot, AListedDrawingOfAnotherDriveLoadsThroughItsLetter) {
    device("frame.dev", "::DEVICE_TITLE = \"Test metafile\";\n::DEVICE_TYPE = CGM;\n::PAPER = 4, 3;\n::STEPS = 1000;\n"
                        "::COLOURCOUNT = 16, D;\n::SCALE = A;\n::MARGINS = 0, 0, 0, 0;\n");
    storeFrame('E');
    if (HasFatalFailure()) return;
    // Not on drive D: refused there; found under E's own directory.
    EXPECT_NE(plot("frame.dev", 'D'), 0);
    ASSERT_EQ(plot("frame.dev", 'E'), 0);
    bool drawn = false;
    for (const auto& f : fs::directory_iterator(out())) drawn = drawn || (f.is_regular_file() && fs::file_size(f) > 0);
    EXPECT_TRUE(drawn);
}

namespace {
PlotDrawingEntry frameEntry(char drive) {
    PlotDrawingEntry e;
    e.drive = drive;
    std::strcpy(e.directory, "DEMO");
    std::strcpy(e.field, "PARTS");
    std::memcpy(e.id, "FRAME           A   ", 20);
    return e;
}
int g_prompts = 0;
}  // namespace

TEST_F(StoredPlot, TheOwnerComesFromTheStoredDrawingsHeader) {
    storeFrame('E', "SOMEBODY");
    if (HasFatalFailure()) return;
    const PlotDrawingEntry e = frameEntry('E');
    struct Case {
        PlotOwnerPrompt prompt;
        int want;
    };
    const Case cases[] = {
        {nullptr, -1},                                                                   // nobody to ask
        {[](const std::string&) { ++g_prompts; return std::string("somebody"); }, 0},    // the header's owner, any case
        {[](const std::string&) { ++g_prompts; return std::string("SOMEBOD"); }, -1},    // not the owner
    };
    g_prompts = 0;
    for (const Case& c : cases) {
        PLT_job_SetOwnerPrompt(c.prompt);
        EXPECT_EQ(PLT_job_CheckAccess(e), c.want);
    }
    PLT_job_SetOwnerPrompt(nullptr);
    EXPECT_EQ(g_prompts, 2);
    // A drawing that is not there is refused without a prompt.
    EXPECT_NE(PLT_job_CheckAccess(frameEntry('D')), 0);
}

TEST_F(StoredPlot, TheOwnerPlotsWithoutBeingAsked) {
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_name || std::strlen(pw->pw_name) > 8 || !*pw->pw_name) GTEST_SKIP() << "no account name of 1..8 characters";
    std::string name = pw->pw_name;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    storeFrame('D', name.c_str());
    if (HasFatalFailure()) return;
    g_prompts = 0;
    PLT_job_SetOwnerPrompt([](const std::string&) { ++g_prompts; return std::string(); });
    EXPECT_EQ(PLT_job_CheckAccess(frameEntry('D')), 0);
    PLT_job_SetOwnerPrompt(nullptr);
    EXPECT_EQ(g_prompts, 0);
}

namespace {

// A batch run starts what an interactive start would: the markup characters
// of notes, the drafting defaults and the line styles (without them every
// dashed line of a batch plot came out solid).
TEST(PlotBatchStart, MarkupDefaultsAndLineStyles) {
    std::fill(std::begin(MarkupCharTable), std::end(MarkupCharTable), std::uint16_t{0});
    DASHTABLE.entries.clear();
    DRAFTSET.noteLinePitch = 0;
    EXPECT_EQ(PLT_job_InitBatch(), 0);
    EXPECT_EQ(MarkupCharTable[0], '[');
    EXPECT_FLOAT_EQ(DRAFTSET.noteLinePitch, 0.5f);
    EXPECT_EQ(PLT_job_InitWindow(), 0);
    const DashPattern* dashed = DSP_draw_FindPattern(1);
    ASSERT_NE(dashed, nullptr);
    ASSERT_EQ(dashed->elements.size(), 2u);
    EXPECT_FLOAT_EQ(dashed->elements[0].length, 0.15f);
    InterfaceObject* root = nullptr;
    EXPECT_EQ(UIT_obj_Find(OBJ_ROOT, root), 0);
    EXPECT_NE(root, nullptr);
    // The plot window object is made once.
    EXPECT_EQ(PLT_job_CreateWindowObject(), 0);
    EXPECT_EQ(PLT_job_CreateWindowObject(), OBJ_E_EXISTS);
    UIT_obj_Destroy(kPlotWindowObject);
}

}  // namespace
