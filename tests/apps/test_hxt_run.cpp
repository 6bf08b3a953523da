// The host-translation run of the built program: a listing of a transfer
// file, an export whose drawing is not stored, and a bad control file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HxtRun : public ::testing::Test {
protected:
    // Runs "kvdraft -hxt control" in the scratch directory; the exit code.
    int Exec(const std::string& control) {
        const fs::path dir = tmp_.path();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            const std::string home = "HOME=" + (dir / "home").string();
            const std::string tv = "TVENV=" KV_SOURCE_DIR "/data";
            const std::string log = "KVDRAFT_STATUS_LOG=" + (dir / "status.log").string();
            const char* envp[] = {home.c_str(), tv.c_str(), log.c_str(), "KVDRAFT_SETTINGS=/nonexistent/settings",
                                  "PATH=/usr/bin:/bin", nullptr};
            const char* argv[] = {KVDRAFT_PATH, "-hxt", control.c_str(), nullptr};
            execve(KVDRAFT_PATH, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(tmp_.file(name), std::ios::binary) << text;
    }
    TempDir tmp_;
};

// The hand-written card-image transfer file as bytes.
std::string cardFixture() {
    std::ifstream in(KV_TEST_DATA "/hostx/card.hex");
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string b;
        while (s >> b) out.push_back(static_cast<char>(std::stoul(b, nullptr, 16)));
    }
    return out;
}

TEST_F(HxtRun, ListsTheMembersOfATransferFile) {
    write("demo.xfr", cardFixture());
    write("list.ctl", "%RUNMODE 99\n%LOGFILE list.log\n%ECHOFLAG Y\n%TRANSFER demo.xfr\n%DRIVE C\n");
    EXPECT_EQ(Exec("list.ctl"), 0);
    const std::string log = slurp(tmp_.path() / "list.log");
    EXPECT_NE(log.find("member PLAN-A"), std::string::npos) << log;
    EXPECT_NE(log.find("member PLAN-B"), std::string::npos) << log;
    EXPECT_EQ(log.find("Host exchange log"), std::string::npos) << "no log header in list mode";
}

TEST_F(HxtRun, ExportOfADrawingNotStoredLeavesNoFile) {
    EXPECT_EQ(Exec(KV_SOURCE_DIR "/data/hostx/export.ctl"), 0);
    const std::string log = slurp(tmp_.path() / "export.log");
    EXPECT_NE(log.find("DEMO-PLAN"), std::string::npos) << log;
    EXPECT_NE(log.find("not in its directory"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(tmp_.path() / "demo.xfr"));
}

TEST_F(HxtRun, BadControlFileExitsOneWritingNothing) {
    write("bad.ctl", "%RUNMODE 7\n%LOGFILE bad.log\n%ECHOFLAG Y\n");
    EXPECT_EQ(Exec("bad.ctl"), 1);
    EXPECT_NE(slurp(tmp_.path() / "stderr.txt").find("run mode 7"), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp_.path() / "bad.log"));
    EXPECT_EQ(Exec("missing.ctl"), 1);
    EXPECT_NE(slurp(tmp_.path() / "stderr.txt").find("missing.ctl cannot be opened"), std::string::npos);
}

}  // namespace
