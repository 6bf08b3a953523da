// The recovery of a killed session, run as a user runs it: the built program
// on event scripts, killed with SIGKILL at a chosen point (the journal's test
// key, KVDRAFT_TEST_KILL_KEY), started again on what the killed one left. The
// recovered session must reach the state of one that was never interrupted:
// the drawing it stores is the one the same events store in one run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The drawing's header begins after the 8-byte version block; its store
// stamp (date and time at header bytes 150..159) is the minute of the store.
std::string withoutStoreStamp(std::string bytes) {
    constexpr std::size_t kStamp = 8 + 150;
    if (bytes.size() >= kStamp + 10) bytes.replace(kStamp, 10, 10, '#');
    return bytes;
}

const char* const kOpen =
    "create\n"
    "size 1024 768\n"
    "string D:DEMO,PARTS\n"
    "select 0 0 -1 -1 -1 0 0 0 v 1 0x1702 0 0x1000004\n"
    "string PART,A\n";
const char* const kStoreAndEnd =
    "command 2000\n"
    "select 0 0 -1 -1 -1 0 0 0 v 1 0x1703 0 0x1000004\n"
    "string !nd\n"
    "string !nd\n"
    "answer yes\n"
    "close\n";

// Construct > Points and twenty typed points.
std::string twentyPoints() {
    std::string s = "command 2400\n";
    for (int i = 1; i <= 20; ++i) s += "string " + std::to_string(10 * i) + "," + std::to_string(7 * i - 50) + "\n";
    return s;
}

struct RunResult {
    int status = -1;  // as waitpid gives it
    std::string out;
};

class Recovery : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { dir_ = tmp_.path(); }

    // One run of the program on the script with the drive D and the work
    // directory of its session; configured: KVDRAFT_WORKDIR names it, else
    // it is the per-user default under XDG_STATE_HOME.
    RunResult Exec(const std::string& name, const std::string& script, const fs::path& drive, const fs::path& work,
             bool kill = false) {
        const fs::path events = dir_ / (name + ".evs");
        std::ofstream(events) << script;
        fs::create_directories(dir_ / "home");
        fs::create_directories(drive);
        std::map<std::string, std::string> env = {{"HOME", (dir_ / "home").string()},
                                                  {"KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings"},
                                                  {"KVDRAFT_STATUS_LOG", (dir_ / (name + ".status")).string()},
                                                  {"TVENV", KV_SOURCE_DIR "/data"},
                                                  {"PATH", "/usr/bin:/bin"},
                                                  {"KVDRIVE_D", drive.string()}};
        if (GetParam()) env["KVDRAFT_WORKDIR"] = work.string();
        else env["XDG_STATE_HOME"] = work.string();
        if (kill) env["KVDRAFT_TEST_KILL_KEY"] = "kvkill";
        std::vector<std::string> envText;
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{KVDRAFT_PATH, "--layer", "headless", "--events", events.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir_ / (name + ".out");
        RunResult r;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || o < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(o, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid > 0) ::waitpid(pid, &r.status, 0);
        r.out = slurp(out);
        return r;
    }

    static bool exitedWith(const RunResult& r, int code) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code; }

    TempDir tmp_{"kvrecover"};
    fs::path dir_;
};

TEST_P(Recovery, AKilledSessionIsReplayedIntoItsDrawingAndStoresWhatItWouldHaveStored) {
    // A drawing to open, stored once and copied to two drives.
    const fs::path setup = dir_ / "setup";
    const RunResult made = Exec("setup",
                          "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
                          "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring PART,A\n"
                          "select 0 0 -1 -1 -1 0 0 0 v 1 0x1703 0 0x1000004\nstring !nd\nstring !nd\nanswer yes\nclose\n",
                          setup, dir_ / "work-setup");
    ASSERT_TRUE(exitedWith(made, 0)) << made.out;
    ASSERT_TRUE(fs::exists(setup / "demo" / "000001"));
    const fs::path whole = dir_ / "whole", killed = dir_ / "killed";
    fs::copy(setup, whole, fs::copy_options::recursive);
    fs::copy(setup, killed, fs::copy_options::recursive);

    // One session that is never interrupted: open, twenty points, store.
    const RunResult unbroken = Exec("unbroken", std::string(kOpen) + twentyPoints() + kStoreAndEnd, whole, dir_ / "work-whole");
    ASSERT_TRUE(exitedWith(unbroken, 0)) << unbroken.out;
    const std::string expected = slurp(whole / "demo" / "000001");
    ASSERT_GT(expected.size(), slurp(setup / "demo" / "000001").size()) << "the points were stored";

    // The same events, killed after the twentieth point.
    const fs::path work = dir_ / "work";
    const RunResult dead = Exec("dead", std::string(kOpen) + twentyPoints() + "key kvkill\n" + kStoreAndEnd, killed, work, true);
    ASSERT_TRUE(WIFSIGNALED(dead.status) && WTERMSIG(dead.status) == SIGKILL) << dead.status << dead.out;
    EXPECT_EQ(slurp(killed / "demo" / "000001"), slurp(setup / "demo" / "000001")) << "nothing stored yet";

    // The next start recovers it and stores.
    const RunResult recovered = Exec("recovered", "create\nsize 1024 768\n" + std::string(kStoreAndEnd), killed, work);
    ASSERT_TRUE(exitedWith(recovered, 0)) << recovered.out;
    const std::string stored = withoutStoreStamp(slurp(killed / "demo" / "000001"));
    EXPECT_TRUE(stored == withoutStoreStamp(expected))
        << "the recovered drawing (" << stored.size() << " bytes) is not the unbroken one (" << expected.size() << ")";
    const std::string said = slurp(dir_ / "recovered.status");
    EXPECT_NE(said.find("it is recovered from its journal"), std::string::npos) << said;
    EXPECT_NE(said.find("its work goes on in drawing PART            A of D:DEMO,PARTS"), std::string::npos) << said;
    EXPECT_NE(recovered.out.find("line 1: Drawing stored."), std::string::npos) << recovered.out;
}

// A person's session killed while the display control runs inside the
// circle command: a line by two positions indicated with the mouse (the
// option picked on the prompt row), a typed circle, a turn of the wheel and
// a drag that move the view. The next start asks whether to recover it (no
// answer given: it is recovered) and the replay brings back the same
// elements: the drawing stored after it is the one an unbroken session stores.
TEST_P(Recovery, AKillDuringTheDisplayControlIsAskedAboutAndRecoveredWithItsPicks) {
    const char* const work =
        "command 2401\n"
        "click 432 28\n"       // Two points
        "click 400 275 3\n"
        "click 700 475 3\n"
        "command 2402\n"
        "string 200,150,20\n"
        "wheel 800 300 in\n"
        "drag 600 400 500 350\n"
        "command 2106\n";      // View > Display control
    const std::string open =
        "create\nsize 1024 768\nstring D:DEMO,PARTS\nselect 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring SHOWN,A\n";
    const fs::path whole = dir_ / "whole", killed = dir_ / "killed";
    const RunResult unbroken = Exec("unbroken", open + work + kStoreAndEnd, whole, dir_ / "work-whole");
    ASSERT_TRUE(exitedWith(unbroken, 0)) << unbroken.out;
    EXPECT_NE(unbroken.out.find("line 1: Display control"), std::string::npos) << unbroken.out;
    const std::string expected = slurp(whole / "demo" / "000001");
    ASSERT_FALSE(expected.empty());

    const RunResult dead = Exec("dead", open + work + "key kvkill\n" + kStoreAndEnd, killed, dir_ / "work", true);
    ASSERT_TRUE(WIFSIGNALED(dead.status) && WTERMSIG(dead.status) == SIGKILL) << dead.status << dead.out;
    EXPECT_FALSE(fs::exists(killed / "demo" / "000001")) << "nothing stored before the kill";

    const RunResult recovered = Exec("recovered", "create\nsize 1024 768\n" + std::string(kStoreAndEnd), killed, dir_ / "work");
    ASSERT_TRUE(exitedWith(recovered, 0)) << recovered.out;
    const std::string said = slurp(dir_ / "recovered.status");
    EXPECT_NE(said.find("The last session did not end; asked whether to recover it: yes."), std::string::npos) << said;
    EXPECT_NE(said.find("its work goes on in drawing SHOWN           A of D:DEMO,PARTS"), std::string::npos) << said;
    EXPECT_EQ(said.find("Pointer event dropped"), std::string::npos) << "every replayed pick keeps its path\n" << said;
    const std::string stored = withoutStoreStamp(slurp(killed / "demo" / "000001"));
    EXPECT_TRUE(stored == withoutStoreStamp(expected))
        << "the recovered drawing (" << stored.size() << " bytes) is not the unbroken one (" << expected.size() << ")";
}

// A session that ended (the closing question answered yes) leaves nothing
// to recover: its work files are gone, in a configured work directory too,
// and the next one starts afresh.
TEST_P(Recovery, ASessionThatEndedIsNotReplayed) {
    const fs::path drive = dir_ / "drive", work = dir_ / "work";
    const RunResult first = Exec("first", std::string(kOpen) + "answer yes\nclose\n", drive, work);
    ASSERT_TRUE(exitedWith(first, 0)) << first.out;
    EXPECT_FALSE(fs::exists(work / "kvjrnl.dat"));
    EXPECT_FALSE(fs::exists(work / "kvstate.dat"));
    const RunResult second = Exec("second", "create\nsize 1024 768\nstring D:DEMO,PARTS\nanswer yes\nclose\n", drive, work);
    ASSERT_TRUE(exitedWith(second, 0)) << second.out;
    EXPECT_EQ(slurp(dir_ / "second.status").find("recovered"), std::string::npos) << slurp(dir_ / "second.status");
}

INSTANTIATE_TEST_SUITE_P(WorkDirectory, Recovery, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Configured" : "PerUser"; });

}  // namespace
