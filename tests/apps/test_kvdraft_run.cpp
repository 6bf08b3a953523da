// The built drafting program run as a user runs it: on an event script, with
// its own home, work directory and status log; its exit code, what it prints
// and the work files it leaves.
#include <cairo.h>
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/temp_dir.h"

#ifndef KVDRAFT_PATH
#error "KVDRAFT_PATH must name the built kvdraft"
#endif

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The libraries an ELF program names as needed (its DT_NEEDED entries), read
// from its dynamic section; empty when the file is not a 64-bit ELF file.
std::vector<std::string> NeededLibraries(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    auto readAt = [&in](std::uint64_t at, void* to, std::size_t size) {
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(static_cast<char*>(to), static_cast<std::streamsize>(size)));
    };
    Elf64_Ehdr eh{};
    if (!readAt(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!readAt(eh.e_shoff + i * eh.e_shentsize, &sections[i], sizeof(Elf64_Shdr))) return {};
    std::vector<std::string> needed;
    for (const Elf64_Shdr& dynamic : sections) {
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[dynamic.sh_link];
        std::string table(strings.sh_size, '\0');
        if (!readAt(strings.sh_offset, table.data(), table.size())) return {};
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d{};
            if (!readAt(dynamic.sh_offset + at, &d, sizeof d)) return {};
            if (d.d_tag == DT_NEEDED && d.d_un.d_val < table.size()) needed.emplace_back(table.c_str() + d.d_un.d_val);
        }
    }
    return needed;
}

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

class KvdraftRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        env_ = {{"HOME", (dir_ / "home").string()},
                {"KVDRAFT_WORKDIR", (dir_ / "work").string()},
                {"KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings"},
                {"KVDRAFT_STATUS_LOG", (dir_ / "status.log").string()},
                {"TVENV", KV_SOURCE_DIR "/data"},
                {"PATH", "/usr/bin:/bin"},
                {"KVDRIVE_D", (dir_ / "drawings").string()}};
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "drawings");
    }

    // Runs kvdraft with the arguments in the scratch directory, standard
    // input from stdinFile (or /dev/null).
    RunResult Exec(const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null",
                   const std::string& program = KVDRAFT_PATH) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        std::vector<std::string> envText;
        for (const auto& [k, v] : env_) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open(stdinFile.c_str(), O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || o < 0 || e < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        RunResult r;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    fs::path Script(const std::string& text) {
        const fs::path p = dir_ / "events.evs";
        std::ofstream(p) << text;
        return p;
    }

    TempDir tmp_;
    fs::path dir_;
    std::map<std::string, std::string> env_;
};

// The bundled demonstration of scripts/run.sh: the session starts, shows its
// messages, takes its input and ends. Its clean end (the closing question
// answered) leaves no work files in the configured work directory; the same
// script cut before its close leaves the journal, owner-only, beginning with
// the start drawing's text record.
TEST_F(KvdraftRun, DemoScriptRunsASessionAndLeavesItsJournal) {
    const RunResult ended = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const fs::path journal = dir_ / "work" / "kvjrnl.dat";
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(dir_ / "work" / "kvstate.dat"));

    std::string script = slurp(KV_SOURCE_DIR "/data/scripts/demo.evs");
    const std::size_t close = script.rfind("answer yes\nclose");
    ASSERT_NE(close, std::string::npos);
    script.resize(close);
    fs::remove_all(dir_ / "drawings");  // the cut run makes the same drawings afresh
    fs::create_directories(dir_ / "drawings");
    const RunResult r = Exec({"--events", Script(script).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("line 3: Session started.\n"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(journal));
    struct stat st {};
    ASSERT_EQ(::lstat(journal.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string j = slurp(journal);
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], 3);                               // the start drawing's text record
    // The text-input panel's typing came before the last store, which
    // started the journal afresh from the stored drawing.
    EXPECT_EQ(j.find("ENTER_LINE"), std::string::npos);
    // Tools > Sample library ran the installed library with the entry's words.
    EXPECT_NE(r.out.find("kvsample: called as kvsample with 4 arguments: hello from the menu\n"), std::string::npos)
        << r.out;
    // The journal starts afresh from the drawing stored or opened last (the
    // bracket, opened again after the inquiry steps): its locator text, a mark
    // record (kind 10) and the identifier's field text.
    EXPECT_EQ(j.substr(3, 2), "D:");
    EXPECT_NE(j.find(std::string("\x0a\x17\x00", 3)), std::string::npos);
    EXPECT_NE(j.find("BRACKET         ,A   "), std::string::npos);
    // The bracket's copy was opened from the catalogue list before.
    EXPECT_NE(r.out.find("HOLDER          ,A"), std::string::npos);
    // The drawing was made, stored in the drawing directory the start-up
    // took and opened again.
    for (const char* shown : {"line 1: New drawing started.", "line 1: Drawing stored.", "line 1: Drawing opened."})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    const fs::path stored = dir_ / "drawings" / "demo" / "000001";
    ASSERT_TRUE(fs::exists(stored));
    const std::string bytes = slurp(stored);
    EXPECT_EQ(bytes.substr(0, 4), "ver ");
    EXPECT_EQ(bytes.substr(8 + 24, 20), "BRACKET         A   ");
    EXPECT_TRUE(fs::exists(dir_ / "drawings" / "demo" / "parts.dir"));
    EXPECT_EQ(fs::file_size(dir_ / "work" / "kvstate.dat"), 92u);
}

// The demonstration's catalogue step, as a new user runs it (no setting):
// command 31 stores the drawing in the per-user catalogue of back end 1,
// writes it to a transfer file in the working directory and fetches it back
// into the work model; the work directory is the user's own and closed to
// others.
TEST_F(KvdraftRun, DemoScriptStoresInTheCatalogueAndWritesATransferFile) {
    const RunResult r = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("line 1: The drawing was stored in the catalogue.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 1: The drawing was written to the transfer file.\n"), std::string::npos) << r.out;
    // Near its end the demo moves and turns a note with command 17 and
    // fetches the stored bracket back from the catalogue into the work model.
    EXPECT_NE(r.out.find("line 3: Note moved.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 3: Note turned.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line 1: The drawing was fetched from the catalogue into the work model.\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("not available yet"), std::string::npos) << "no option of the demo says it is not built";
    const fs::path written = dir_ / "demo31.tra";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_GT(fs::file_size(written), 128u);
    const fs::path folder = dir_ / "home" / ".local" / "share" / "kvdraft" / "catalogue" / "demo" / "parts";
    ASSERT_TRUE(fs::exists(folder));
    int entries = 0;
    for (const auto& f : fs::directory_iterator(folder)) {
        ++entries;
        EXPECT_EQ(f.path().filename().string().rfind("BRACKET", 0), 0u) << f.path();
    }
    EXPECT_EQ(entries, 1);
    const fs::path work = dir_ / "home" / ".local" / "state" / "kvdraft" / "exchange";
    struct stat st {};
    ASSERT_EQ(::lstat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const auto& f : fs::directory_iterator(work))
        EXPECT_EQ(f.path().extension(), ".log") << "only the report stays: " << f.path();
}

// Command 31's exchange settings form in a session: the host, user, password
// and a parameter typed, applied, the form closed by its keyword and the
// drawing written to a transfer file. The password and the parameter are in
// no file the run leaves (journal, state, report, transfer file, logs); the
// user text is journaled as typed.
TEST_F(KvdraftRun, TheSettingsFormKeepsThePasswordOutOfEveryFile) {
    const std::string script =
        "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
        "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring SECRETS,A\n"
        "command 2007\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x203 0 0x1000004\n"
        "string PLANT\nstring alice\nstring hunter2pw\nstring param9secret\n"
        "click 370 593\nstring FORM QUIT\n"
        "select 0 0 -1 -1 -1 0 0 0 v 1 0x202 0 0x1000004\n"
        "select 0 0 -1 -1 -1 0 0 0 v 1 0xD02 0 0x1000004\nstring sec31.tra\n";
    const fs::path events = dir_ / "scripts" / "events.evs";
    fs::create_directories(events.parent_path());
    std::ofstream(events) << script;
    const RunResult r = Exec({"--events", events.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("line 1: The drawing was written to the transfer file.\n"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(dir_ / "sec31.tra"));
    ASSERT_TRUE(fs::exists(dir_ / "work" / "kvjrnl.dat"));
    EXPECT_NE(slurp(dir_ / "work" / "kvjrnl.dat").find("alice"), std::string::npos);
    int files = 0;
    for (const auto& f : fs::recursive_directory_iterator(dir_)) {
        if (!f.is_regular_file() || f.path() == events) continue;
        ++files;
        std::string text = slurp(f.path());
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("hunter2pw"), std::string::npos) << f.path();
        EXPECT_EQ(text.find("param9secret"), std::string::npos) << f.path();
    }
    EXPECT_GE(files, 5);
}

// The demonstration's drawing: its message lines echo the points, lines and
// circles the construction commands built from the typed values.
TEST_F(KvdraftRun, DemoScriptBuildsItsDrawing) {
    const RunResult r = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const char* const shown[] = {
        "prompt 1: /Points/Along a chain/At defining points/Grid/\n",
        "line 3: Point at x -240         y 200\n",
        "line 3: Point at x 240          y 200\n",
        "line 3: Point at x 0            y -280\n",
        "line 2: Accept the line along x: go on, or no data to hide and show it\n",
        "line 3: x 0                 y -80\n",
        "line 3: From -320           -240                To 320              240\n",
        "line 3: Centre 0            0                   Radius 200\n",
        "line 3: Centre 240          200                 Radius 80\n",
        // Picks in the view window: a line, then points.
        "line 2: Picked a element  : pick another element, type y, or no data for its points\n",
        "line 2: Accept the points: go on, or no data to hide and show them\n",
        "line 3: Centre 0            -280                Radius 40\n",
        // A polyline through the line command's option 7.
        "line 2: Next point: indicate, pick a point or a line, type an offset; no data: back\n",
    };
    for (const char* s : shown) EXPECT_NE(r.out.find(s), std::string::npos) << s << r.out;
    // File > Drawing files stores the drawing again once it is built.
    const std::size_t built = r.out.find("Radius 40");
    ASSERT_NE(built, std::string::npos);
    EXPECT_NE(r.out.find("line 1: Drawing stored.", built), std::string::npos) << r.out;
}

// The demonstration's second drawing: its picks reach the elements (each
// step's accept prompt comes in turn), it is stored beside the bracket, and
// the bracket is the work drawing again afterwards.
TEST_F(KvdraftRun, DemoScriptMakesCornersAndOffsetsInADrawingOfTheirOwn) {
    const RunResult r = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const char* const steps[] = {
        "line 3: Drawing D:DEMO,PARTS   CORNERS         ,A\n",
        "line 2: Accept the corner: go on, or no data to take it back\n",
        "line 2: Accept the bevel: go on, or no data to take it back\n",
        "line 2: Chain: pick the next element, indicate the end to follow, or no data\n",
        "line 3: Copies at 10          , count 1\n",
        "line 3: Copies at 15          , count 2\n",
        "line 2: Accept the corner: go on, or no data to take it back\n",
        "line 1: Drawing stored.\n",
        "line 1: Drawing opened.\n",
    };
    std::size_t at = 0;
    for (const char* s : steps) {
        at = r.out.find(s, at);
        ASSERT_NE(at, std::string::npos) << s << r.out;
    }
    EXPECT_TRUE(fs::exists(dir_ / "corners.png"));
    const std::string corners = slurp(dir_ / "drawings" / "demo" / "000002");
    ASSERT_GE(corners.size(), 8u + 24 + 20);
    EXPECT_EQ(corners.substr(8 + 24, 20), "CORNERS         A   ");
}

// The demonstration's dimensions, in a drawing of their own: a line's ends
// (option 3) with its text changed in the modify step, and a circle's radius
// (option 5); the drawing is stored and the bracket opened again.
TEST_F(KvdraftRun, DemoScriptDimensionsALineAndACircle) {
    const RunResult r = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const char* const steps[] = {
        "line 3: Drawing D:DEMO,PARTS   DIMS            ,A\n",
        "line 2: Line taken: a point, the text position, or no data for its ends\n",
        "line 3: Distance placed; indicate the next first point\n",
        "line 2: Text height: type it\n",
        "line 3: Dimension placed; indicate another circle, or a point for the text\n",
        "line 1: Drawing stored.\n",
        "line 1: Drawing opened.\n",
    };
    std::size_t at = 0;
    for (const char* s : steps) {
        at = r.out.find(s, at);
        ASSERT_NE(at, std::string::npos) << s << r.out;
    }
    EXPECT_EQ(r.out.find("The text is full"), std::string::npos) << "the typed text was added";
    EXPECT_TRUE(fs::exists(dir_ / "dims.png"));
}

// Input that ends in the middle of a command (the window closed, a script
// run out) ends the program: no command waits on for ever. Each run is
// bounded; the journal stays behind for a recovery.
TEST_F(KvdraftRun, InputThatEndsInsideACommandEndsTheProgram) {
    struct Case {
        const char* events;  // the menu entry's id, and what follows
        const char* shown;   // a prompt the command showed
    };
    const Case cases[] = {
        {"2106", "line 1: Display control"},
        {"2411", "prompt 1: /In x/In y/Points/"},
        {"2413", "line 2: Property key 1     : type another"},
        {"2414", "prompt 1: /By type/By style/By size/By code/"},
        // A circle's radius placed, its text height changed in the modify step.
        {"2402\nstring 0,0,100\ncommand 2411\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x105 0 0x1000004\n"
         "click 673 368\nclick 700 250 3\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x208 0 0x1000004\nstring 40",
         "prompt 2: /Ext. line/Gap/Terminator/Precision/Fixed text/Leader/Oblique/Height/Middle/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        fs::remove_all(dir_ / "work");
        fs::remove_all(dir_ / "drawings");
        fs::create_directories(dir_ / "drawings");
        const fs::path events = Script(std::string("create\nsize 1024 768\nstring D:DEMO,PARTS\n"
                                                   "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\n"
                                                   "string ENDS,A\ncommand ") + c.events + "\n");
        const RunResult r = Exec({"30", KVDRAFT_PATH, "--events", events.string()}, "/dev/null", "/usr/bin/timeout");
        EXPECT_EQ(r.exitCode, 0) << "124: the command went on waiting\n" << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_TRUE(fs::exists(dir_ / "work" / "kvjrnl.dat"));
    }
}

// The demonstration opens About (its picture written while the dialog is
// open) and prints its drawing in two copies: two printer pages.
// Lines drawn in a new drawing and not stored are not lost unasked: the
// closing question offers to store them; Yes stores the drawing in the
// drawing directory, No ends without it. Either way the clean end leaves no
// work files.
TEST_F(KvdraftRun, ClosingWithUnstoredLinesStoresThemOnYes) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        std::error_code ec;
        fs::remove_all(dir_ / "drawings", ec);
        fs::create_directories(dir_ / "drawings");
        const fs::path script = Script(
            "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
            "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring USER,A\n"
            "command 2401\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x106 0 0x1000004\n"
            "string -100,-60,100,-60\nstring 100,-60,100,60\n"
            "answer " + std::string(answer) + "\nclose\n");
        const RunResult r = Exec({"--events", script.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("line 1: New drawing started."), std::string::npos) << r.out;
        const fs::path stored = dir_ / "drawings" / "demo" / "000001";
        EXPECT_EQ(fs::exists(stored), std::string(answer) == "yes");
        if (fs::exists(stored)) {
            EXPECT_EQ(slurp(stored).substr(8 + 24, 20), "USER            A   ");
        }
        EXPECT_FALSE(fs::exists(dir_ / "work" / "kvjrnl.dat"));
    }
}

TEST_F(KvdraftRun, DemoScriptShowsAboutAndPrintsTwoCopies) {
    const RunResult r = Exec({"--events", KV_SOURCE_DIR "/data/scripts/demo.evs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("help kvdraft help: Contents\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dialog About kvdraft: Close\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dialog Print: OK\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir_ / "about.png"));
    EXPECT_TRUE(fs::exists(dir_ / "kvprint0.wmf"));
    EXPECT_TRUE(fs::exists(dir_ / "kvprint1.wmf"));
    // The person is told where the pages went.
    const std::string path = (fs::canonical(dir_) / "kvprint0.wmf").string();
    const std::string said = path.size() + 17 <= 68 ? path + " ... kvprint1.wmf" : "kvprint0.wmf ... kvprint1.wmf";
    EXPECT_NE(r.out.find("line 1: Printed to " + said + "\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir_ / "kvprint2.wmf")) << "two copies, one page each";
}

TEST_F(KvdraftRun, ExitCodesOfCommandLinesAndStartUpFailures) {
    const fs::path unended = Script("create\nstring 7\n");  // never ends the session
    fs::create_directories(dir_ / "emptyroot");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string stdinFile;
        int exitCode;
        const char* outHas;
        const char* errHas;
        bool journal;
    };
    const Case cases[] = {
        {"script ends before the session", {"--events", unended.string()}, {}, "", 0,
         "line 3: Session started.", "", true},
        {"script on standard input", {"--events", "-"}, {}, unended.string(), 0, "Session started.", "", true},
        {"no script and no display", {}, {}, "", 1, "", "no display to open the main window on", false},
        {"no script, headless chosen", {"--layer", "headless"}, {}, "", 0, "Session started.", "", true},
        {"window without a display", {"--layer", "window"}, {}, "", 1, "", "main window cannot be opened", false},
        {"unknown layer", {"--layer=screen"}, {}, "", 1, "", "--layer needs window or headless", false},
        {"named session mode", {"-ses", "--events", unended.string()}, {}, "", 0, "Session started.", "", true},
        {"start-up drawing options", {"-n=PART", "-q=REV1", "--events", unended.string()}, {}, "", 0,
         "Session started.", "", false},
        {"help", {"--help"}, {}, "", 0, "--layer window", "", false},
        {"version option", {"--version"}, {}, "", 0, "kvdraft 0.1.0", "", false},
        {"version key", {"-ver"}, {}, "", 0, "", "kvdraft 0.1.0", false},
        {"unknown platform option", {"--bogus"}, {}, "", 1, "", "unknown option --bogus", false},
        {"events without a file", {"--events"}, {}, "", 1, "", "needs a file name", false},
        {"missing event script", {"--events", "/nonexistent/x.evs"}, {}, "", 1, "", "cannot be opened", false},
        {"empty events value", {"--events="}, {}, "", 1, "", "needs a file name", false},
        {"event script is a directory", {"--events", dir_.string()}, {}, "", 1, "", "is a directory", false},
        {"missing installation root", {}, {{"TVENV", "/nonexistent/kvroot"}}, "", 1, "", "/nonexistent/kvroot",
         false},
        {"missing message files", {"--layer", "headless"}, {{"TVENV", (dir_ / "emptyroot").string()}}, "", 1, "",
         "Message file cannot be opened", false},
        {"defaults editor without a screen or a script", {"-def"}, {}, "", 1, "", "no display to open the defaults form",
         false},
        {"host translation without its control file", {"-hxt", "ctl"}, {}, "", 1, "", "control file ctl cannot be opened", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(dir_ / "work", ec);
        const auto saved = env_;
        for (const auto& [k, v] : c.env) env_[k] = v;
        const RunResult r = c.stdinFile.empty() ? Exec(c.args) : Exec(c.args, c.stdinFile);
        env_ = saved;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(dir_ / "work" / "kvjrnl.dat"), c.journal);
    }
}

// The toolkit is the window module's, loaded when a window opens: the program
// itself needs none of its libraries. An installation without the module says
// which file it lacks when a window is asked for, and still runs headless.
TEST_F(KvdraftRun, TheWindowModuleIsLoadedOnlyForAWindow) {
    const std::vector<std::string> needed = NeededLibraries(KVDRAFT_PATH);
    ASSERT_FALSE(needed.empty());
    for (const std::string& library : needed)
        for (const char* toolkit : {"libgtk-", "libgdk-", "libpango", "libatk"})
            EXPECT_NE(library.rfind(toolkit, 0), 0u) << library;

    const fs::path bin = dir_ / "bare" / "bin";
    fs::create_directories(bin);
    fs::copy_file(KVDRAFT_PATH, bin / "kvdraft");
    const std::string bare = (bin / "kvdraft").string();
    const std::string module = (dir_ / "bare" / "lib" / "kvwindow.so").string();

    const RunResult window = Exec({"--layer", "window"}, "/dev/null", bare);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_NE(window.err.find("the window module " + module + " cannot be loaded: "), std::string::npos) << window.err;
    EXPECT_EQ(window.out.find("Session started."), std::string::npos) << window.out;

    const RunResult headless = Exec({"--events", Script("create\nstring 7\n").string()}, "/dev/null", bare);
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_NE(headless.out.find("Session started."), std::string::npos) << headless.out;
}

// kvdraft -def: the system defaults form alone, driven by clicks on the
// headless screen (the Units page at 65,203, its mm button at 240,178, Save
// at 507,676, Close at 695,676). A save writes the user's file in
// XDG_CONFIG_HOME and leaves the shipped one as it is; a script that ends
// first writes nothing; the user's file is the one read; a directory that
// cannot be made keeps the changes and says so.
TEST_F(KvdraftRun, TheDefaultsEditorWritesTheUsersFile) {
    const fs::path cfg = dir_ / "cfg", user = cfg / "kvdraft" / "kvdtr.sys";
    env_["XDG_CONFIG_HOME"] = cfg.string();
    const std::string shipped = slurp(KV_SOURCE_DIR "/data/kvdtr.sys");
    const std::string choose = "click 65 203\nclick 240 178\n";
    const std::string saveAndClose = choose + "click 507 676\nclick 695 676\n";

    RunResult r = Exec({"--events", Script(choose).string(), "-def"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(user)) << "no save, nothing written";

    r = Exec({"--events", Script(saveAndClose).string(), "-def"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string text = slurp(user);
    EXPECT_NE(text.find("\nupi=25.400000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nplot_shift_x=0.000000\n"), std::string::npos) << text;
    EXPECT_EQ(slurp(KV_SOURCE_DIR "/data/kvdtr.sys"), shipped) << "the shipped file is left alone";
    struct stat st {};
    ASSERT_EQ(::stat((cfg / "kvdraft").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The user's file is read first: its grid spacing of 0.5 inch becomes 12.7 mm.
    fs::remove(user);
    std::ofstream(user) << "[kv_defaults]\nupi=1\ngrid_spacing=0.5\n";
    r = Exec({"--events", Script(saveAndClose).string(), "-def"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    text = slurp(user);
    EXPECT_NE(text.find("\ngrid_spacing=12.700000\n"), std::string::npos) << text;

    // No directory for the user's file: a message, and the form stays with its changes.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directories(blocked);
    std::ofstream(blocked / "kvdraft") << "a file where the directory would be\n";
    env_["XDG_CONFIG_HOME"] = blocked.string();
    r = Exec({"--events", Script(saveAndClose + "snapshot kept.png\n").string(), "-def"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find((blocked / "kvdraft" / "kvdtr.sys").string()), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "kept.png")) << "the form was still open after the failed save";
}

// File > System defaults in a session: the form opens over the drawing area
// and, closed again, leaves the view windows showing the drawing as before
// (the freed form once left an empty window over them).
TEST_F(KvdraftRun, TheDefaultsFormInASessionLeavesTheDrawingShown) {
    env_["XDG_CONFIG_HOME"] = (dir_ / "cfg").string();
    const std::string draw =
        "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
        "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring FORM,A\n"
        "command 2401\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x106 0 0x1000004\n"
        "string -100,-60,100,-60\nstring 100,-60,100,60\n";
    // File > System defaults is entry 6 of the File menu; the quit key closes the form.
    const RunResult r = Exec({"--events", Script(draw + "snapshot before.png\ncommand 2006\nsnapshot open.png\n"
                                                        "key escape\nsnapshot after.png\n")
                                              .string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    const auto load = [](const fs::path& p) { return Surface(cairo_image_surface_create_from_png(p.c_str()), cairo_surface_destroy); };
    const Surface before = load(dir_ / "before.png"), open = load(dir_ / "open.png"), after = load(dir_ / "after.png");
    for (const Surface* s : {&before, &open, &after}) ASSERT_EQ(cairo_surface_status(s->get()), CAIRO_STATUS_SUCCESS);
    const auto pixel = [](const Surface& s, int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFF;
    };
    // The drawing area (right of the button panel, between the bar and the key bar).
    int differ = 0, opened = 0;
    for (int y = 45; y < 690; y += 3)
        for (int x = 130; x < 1020; x += 3) {
            differ += pixel(before, x, y) != pixel(after, x, y);
            opened += pixel(before, x, y) != pixel(open, x, y);
        }
    EXPECT_GT(opened, 1000) << "the form was shown over the drawing area";
    EXPECT_EQ(differ, 0) << "the drawing area after the form closed is the one before it opened";
    EXPECT_NE(pixel(after, 673, 350), pixel(after, 600, 300)) << "the drawn line shows on its background";
}

// Damaged message files end the start-up as a missing one does: exit code 1
// and a message naming the file.
TEST_F(KvdraftRun, EmptyOrCutShortMessageFileEndsTheStartUp) {
    const fs::path shipped = KV_SOURCE_DIR "/data/sysWIN/veldmsg";
    const std::string whole = slurp(shipped / "common-f.msg");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"cut short", whole.substr(0, whole.size() - 100)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = dir_ / (std::string("msg-") + (c.bytes.empty() ? "empty" : "cut"));
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(shipped)) fs::copy_file(e.path(), dir / e.path().filename());
        std::ofstream(dir / "common-f.msg", std::ios::binary | std::ios::trunc) << c.bytes;
        env_["VELDMSG"] = dir.string();
        const RunResult r = Exec({"--events", Script("create\n").string()});
        env_.erase("VELDMSG");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("Message file cannot be used: " + (dir / "common-f.msg").string()), std::string::npos)
            << r.err;
    }
}

// Three commands in a row: Lines, Circles, then Appearance. The prompt row
// and the three message lines the last one starts with are the ones it
// starts with as the first command of a session: no text or option of the
// commands before is left there. Circles, second, still shows its own.
TEST_F(KvdraftRun, ThreeCommandsInARowLeaveNoTextOfTheCommandsBefore) {
    const std::string start = "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
                              "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring SNAP,A\n";
    // Construct > Lines, Two points, one line; Construct > Circles, a typed
    // circle; Edit > Appearance.
    RunResult r = Exec({"--events", Script(start + "command 2401\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x106 0 0x1000004\n"
                                                   "string -100,-60,100,-60\ncommand 2402\nstring 0,0,50\n"
                                                   "snapshot circles.png\ncommand 2501\nsnapshot three.png\n")
                                            .string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("line 3: Centre 0            0                   Radius 50\n"), std::string::npos) << r.out;
    fs::rename(dir_ / "circles.png", dir_ / "second.png");
    fs::rename(dir_ / "three.png", dir_ / "third.png");
    fs::remove_all(dir_ / "drawings");
    fs::remove_all(dir_ / "work");
    fs::create_directories(dir_ / "drawings");
    r = Exec({"--events", Script(start + "command 2501\nsnapshot one.png\n").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    const auto load = [](const fs::path& p) { return Surface(cairo_image_surface_create_from_png(p.c_str()), cairo_surface_destroy); };
    const Surface second = load(dir_ / "second.png"), third = load(dir_ / "third.png"), first = load(dir_ / "one.png");
    for (const Surface* s : {&second, &third, &first}) ASSERT_EQ(cairo_surface_status(s->get()), CAIRO_STATUS_SUCCESS);
    // Pixels that differ in the rows from y0 to y1 (the whole width).
    const auto differing = [](const Surface& a, const Surface& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            const unsigned char* p = cairo_image_surface_get_data(a.get()) + y * cairo_image_surface_get_stride(a.get());
            const unsigned char* q = cairo_image_surface_get_data(b.get()) + y * cairo_image_surface_get_stride(b.get());
            for (int x = 0; x < 1024; ++x) n += std::memcmp(p + 4 * x, q + 4 * x, 3) != 0;
        }
        return n;
    };
    // The prompt area over the drawing area, the message lines under the key bar.
    constexpr int kPromptRows = 40, kMessageTop = 720;
    EXPECT_EQ(differing(third, first, 0, kPromptRows), 0) << "the prompt row";
    EXPECT_EQ(differing(third, first, kMessageTop, 768), 0) << "the message lines";
    EXPECT_GT(differing(second, first, 0, kPromptRows), 500) << "Circles shows options of its own";
    EXPECT_GT(differing(second, first, kMessageTop, 768), 500) << "and texts of its own";
}

// The screen grows from 1024 x 768 to 1600 x 1200 (a size message, as a
// resized main window sends): the picture takes the new size, the drawing
// area takes all the room the strips and the button panel leave, its view
// keeps its centre and its scale (the circle of radius 100 stays 200 pixels
// across, in the middle of the area), and the key bar and the message
// lines keep their heights at the bottom, across the whole width.
TEST_F(KvdraftRun, AGrownScreenGivesTheDrawingAreaTheRoomAndKeepsTheView) {
    const RunResult r = Exec({"--events", Script("create\nsize 1024 768\nstring D:DEMO,PARTS\n"
                                                 "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring SIZE,A\n"
                                                 "command 2402\nstring 0,0,100\nsnapshot small.png\n"
                                                 "size 1600 1200\nsnapshot large.png\n")
                                              .string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    const auto load = [](const fs::path& p) { return Surface(cairo_image_surface_create_from_png(p.c_str()), cairo_surface_destroy); };
    const Surface small = load(dir_ / "small.png"), large = load(dir_ / "large.png");
    ASSERT_EQ(cairo_surface_status(small.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(large.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(large.get()), 1600);
    ASSERT_EQ(cairo_image_surface_get_height(large.get()), 1200);
    const auto pixel = [](const Surface& s, int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFF;
    };
    // The box of the circle's light pixels inside the drawing area (clear
    // of the button panel, the status box and the strips).
    struct Box {
        int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    };
    const auto circle = [&](const Surface& s) {
        const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        Box b;
        for (int y = 45; y < h - 100; ++y)
            for (int x = 130; x < w - 100; ++x) {
                const std::uint32_t v = pixel(s, x, y);
                if ((v >> 16 & 0xFF) > 150 && (v >> 8 & 0xFF) > 150 && (v & 0xFF) > 150) {
                    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                }
            }
        return b;
    };
    const Box before = circle(small), after = circle(large);
    EXPECT_EQ(before.x1 - before.x0, 200);
    EXPECT_EQ(before.y1 - before.y0, 200);
    // 576 more pixels across and 432 more down: the centre moves by half.
    EXPECT_EQ(after.x0, before.x0 + 288);
    EXPECT_EQ(after.x1, before.x1 + 288);
    EXPECT_EQ(after.y0, before.y0 + 216);
    EXPECT_EQ(after.y1, before.y1 + 216);
    // The key bar and the message lines moved down by the 432 pixels and
    // reach the right edge; the drawing area's background fills the rest.
    const std::uint32_t background = pixel(small, 600, 600), bar = pixel(small, 1014, 710),
                        lines = pixel(small, 1014, 760);
    EXPECT_NE(bar, background);
    EXPECT_NE(lines, bar);
    EXPECT_EQ(pixel(large, 1590, 710 + 432), bar);
    EXPECT_EQ(pixel(large, 1590, 760 + 432), lines);
    EXPECT_EQ(pixel(large, 1590, 690 + 432), background);
    EXPECT_EQ(pixel(large, 1500, 600), background);
}

}  // namespace
