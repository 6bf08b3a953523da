// Replacing a whole file: the old contents stay until the new ones are safely
// on disk, permissions are kept, and nothing planted beside the file is
// written through.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// The names in the directory that are temporary files of a replacement.
std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(PF_TEMP_PREFIX, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

// Runs body in a child process and gives its exit status (as waitpid has it).
template <class Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

class FileReplace : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp_.path();
    }
    TempDir tmp_;
    fs::path dir;
};

// A new file's mode is what the umask gives, as for any file the program
// makes (the umask is never changed to find out); a file that exists keeps
// its own mode whatever the umask.
TEST_F(FileReplace, ModesComeFromTheUmaskOrTheFileReplaced) {
    struct Case {
        mode_t umask;
        unsigned mode;
    };
    const Case cases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        const fs::path f = dir / ("new" + std::to_string(c.umask));
        const mode_t old = ::umask(c.umask);
        ASSERT_EQ(PF_file_Replace(f.string(), "x"), PF_FILE_OK);
        EXPECT_EQ(::umask(old), c.umask) << "the umask is as it was set";
        EXPECT_EQ(modeOf(f), c.mode);
    }
    const fs::path kept = dir / "kept";
    ASSERT_EQ(PF_file_Replace(kept.string(), "one"), PF_FILE_OK);
    ::chmod(kept.c_str(), 0664);
    const mode_t old = ::umask(077);
    EXPECT_EQ(PF_file_Replace(kept.string(), "two"), PF_FILE_OK);
    ::umask(old);
    EXPECT_EQ(modeOf(kept), 0664u);
    // An owner-only file is asked for explicitly.
    ASSERT_EQ(PF_file_Replace((dir / "private").string(), "x", PF_REPLACE_OWNER_ONLY), PF_FILE_OK);
    EXPECT_EQ(modeOf(dir / "private"), 0600u);
    EXPECT_TRUE(temporaries(dir).empty());
}

// A replacement for a new file never takes the place of one that is there,
// whether it was there at the start or came while the new one was written.
TEST_F(FileReplace, ANewFileNeverReplacesOne) {
    const fs::path f = dir / "000001";
    { std::ofstream(f) << "another drawing"; }
    EXPECT_EQ(PF_file_Replace(f.string(), "mine", PF_REPLACE_NEW), PF_FILE_EXISTS);
    EXPECT_EQ(readAll(f), "another drawing");

    const fs::path g = dir / "000002";
    PF_Replacement r;
    ASSERT_EQ(r.Begin(g.string(), PF_REPLACE_NEW), PF_FILE_OK);
    ASSERT_TRUE(r.Write("mine", 4));
    { std::ofstream(g) << "came meanwhile"; }
    EXPECT_EQ(r.Commit(), PF_FILE_EXISTS);
    EXPECT_EQ(readAll(g), "came meanwhile");
    EXPECT_TRUE(temporaries(dir).empty());

    PF_Replacement dropped;
    ASSERT_EQ(dropped.Begin((dir / "000003").string()), PF_FILE_OK);
    ASSERT_TRUE(dropped.Write("half", 4));
    dropped.Abort();
    EXPECT_FALSE(fs::exists(dir / "000003"));
    EXPECT_TRUE(temporaries(dir).empty()) << "an abandoned replacement leaves nothing";
}

// A drive that is full (a file-size limit in a child process, no root
// needed): the write fails, the old file stays whole and no temporary file
// is left.
TEST_F(FileReplace, AFullDriveLeavesTheOldFile) {
    const fs::path f = dir / "kvdtr.sys";
    ASSERT_EQ(PF_file_Replace(f.string(), "old contents"), PF_FILE_OK);
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
        return PF_file_Replace(f.string(), std::string(100000, 'n'));
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), PF_FILE_CANNOT_WRITE);
    EXPECT_EQ(readAll(f), "old contents");
    EXPECT_TRUE(temporaries(dir).empty());
}

namespace {
long g_killAt = 0;
long g_steps = 0;
}  // namespace

// A replacement killed at each of its steps leaves the old file or the new
// one, whole; what a killed one leaves behind is a temporary file that the
// clean-up of stale temporaries removes, and only that.
TEST_F(FileReplace, KilledAtAnyStepTheFileIsOldOrNewAndTheRestIsStale) {
    const fs::path f = dir / "000001";
    const std::string oldText(20000, 'o'), newText(30000, 'n');
    auto replace = [&] {
        PF_Replacement r;
        if (r.Begin(f.string()) != PF_FILE_OK) return 1;
        for (std::size_t at = 0; at < newText.size(); at += 5000)
            if (!r.Write(newText.data() + at, 5000)) return 2;
        return r.Commit() == PF_FILE_OK ? 0 : 3;
    };
    ASSERT_EQ(PF_file_Replace(f.string(), oldText), PF_FILE_OK);
    g_steps = 0;
    PF_file_SetStepHook([](long step) { g_steps = step; });
    ASSERT_EQ(replace(), 0);
    PF_file_SetStepHook(nullptr);
    const long steps = g_steps;
    ASSERT_GE(steps, 8) << "the begin, six writes and the steps of the commit";
    { std::ofstream(dir / "kvdirs.lst") << "not ours"; }
    for (long k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(PF_file_Replace(f.string(), oldText), PF_FILE_OK);
        g_killAt = k;
        const int status = inChild([&] {
            PF_file_SetStepHook([](long step) {
                if (step == g_killAt) ::kill(::getpid(), SIGKILL);
            });
            return replace();
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::string now = readAll(f);
        EXPECT_TRUE(now == oldText || now == newText) << now.size() << " bytes";
        std::timespec later{};
        ::clock_gettime(CLOCK_REALTIME, &later);
        later.tv_sec += 1;
        const std::size_t left = temporaries(dir).size();
        EXPECT_EQ(PF_file_RemoveStaleTemporaries(dir.string(), later), static_cast<int>(left));
        EXPECT_TRUE(temporaries(dir).empty());
    }
    EXPECT_TRUE(fs::exists(dir / "kvdirs.lst"));
}

// Only names of a replacement's temporary file go, only regular files, and
// only those not changed after the time given.
TEST_F(FileReplace, StaleTemporariesByNameKindAndAge) {
    const std::string prefix = PF_TEMP_PREFIX;
    for (const char* name : {"ABCDEFGH", "12345678"}) std::ofstream(dir / (prefix + name)) << "left";
    std::ofstream(dir / (prefix + "SHORT")) << "not a temporary name";
    std::ofstream(dir / (prefix + "TOOLONGXX")) << "not a temporary name";
    std::ofstream(dir / "000001") << "a drawing";
    fs::create_directory(dir / (prefix + "DIRECTRY"));
    fs::create_symlink(dir / "000001", dir / (prefix + "LINKLINK"));
    const std::timespec past{1, 0};
    EXPECT_EQ(PF_file_RemoveStaleTemporaries(dir.string(), past), 0) << "all newer than the time";
    std::timespec later{};
    ::clock_gettime(CLOCK_REALTIME, &later);
    later.tv_sec += 1;
    EXPECT_EQ(PF_file_RemoveStaleTemporaries(dir.string(), later), 2);
    for (const char* kept : {"SHORT", "TOOLONGXX", "DIRECTRY", "LINKLINK"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / (prefix + kept)))) << kept;
    EXPECT_EQ(readAll(dir / "000001"), "a drawing");
}

TEST_F(FileReplace, NewFileAndReplacementKeepingTheMode) {
    const fs::path f = dir / "menu.mnu";
    ASSERT_EQ(PF_file_Replace(f.string(), "one\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(f), "one\n");
    ::chmod(f.c_str(), 0640);
    ASSERT_EQ(PF_file_Replace(f.string(), "two\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(f), "two\n");
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left
}

TEST_F(FileReplace, NothingPlantedBesideTheFileIsWrittenThrough) {
    const fs::path f = dir / "menu.mnu";
    const fs::path victim = dir / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    // The names a careless writer would use for its temporary file.
    fs::create_symlink(victim, dir / "menu.mnu.new");
    fs::create_symlink(victim, dir / "menu.mnu.tmp");
    ASSERT_EQ(PF_file_Replace(f.string(), "menus\n"), PF_FILE_OK);
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(f));
    EXPECT_EQ(readAll(f), "menus\n");
}

TEST_F(FileReplace, ALinkedFileIsReplacedWhereItLies) {
    const fs::path real = dir / "real.sys";
    { std::ofstream(real) << "old"; }
    const fs::path link = dir / "kvdtr.sys";
    fs::create_symlink(real, link);
    ASSERT_EQ(PF_file_Replace(link.string(), "new"), PF_FILE_OK);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "new");
}

TEST_F(FileReplace, ALinkAtAnOutputsNameIsReplacedItself) {
    const fs::path victim = dir / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    const fs::path out = dir / "plot.cgm";
    fs::create_symlink(victim, out);
    EXPECT_EQ(PF_file_Replace(out.string(), "plot", PF_REPLACE_LINK_ITSELF | PF_REPLACE_NEW), PF_FILE_EXISTS);
    ASSERT_EQ(PF_file_Replace(out.string(), "plot", PF_REPLACE_LINK_ITSELF), PF_FILE_OK);
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(out));
    EXPECT_EQ(readAll(out), "plot");
}

// Pieces of many sizes, some empty, more than go to the kernel in one call.
std::vector<std::string> manyPieces() {
    std::vector<std::string> pieces;
    for (int k = 0; k < 150; ++k) {
        const std::size_t size = k % 7 == 0 ? 0 : static_cast<std::size_t>((k * 7919) % 40000 + 1);
        std::string piece(size, '\0');
        for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (k + i) % 26);
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<PF_Piece> piecesOf(const std::vector<std::string>& texts) {
    std::vector<PF_Piece> out;
    for (const std::string& t : texts) out.push_back(PF_Piece{t.data(), t.size()});
    return out;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
}

// A gathered write puts every piece in order after what the file held at
// its position; a descriptor that cannot be written fails.
TEST_F(FileReplace, AGatheredWriteWritesEveryPieceInOrder) {
    const auto texts = manyPieces();
    const auto pieces = piecesOf(texts);
    const fs::path f = dir / "gathered";
    const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(PF_file_WriteAll(fd, "head:", 5));
    EXPECT_TRUE(PF_file_WriteGathered(fd, pieces.data(), pieces.size()));
    EXPECT_TRUE(PF_file_WriteGathered(fd, pieces.data(), 0)) << "nothing to write";
    ::close(fd);
    EXPECT_EQ(readAll(f), "head:" + joined(texts));
    const int readOnly = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(PF_file_WriteGathered(readOnly, pieces.data(), pieces.size()));
    ::close(readOnly);
    EXPECT_EQ(readAll(f), "head:" + joined(texts));
}

// Writes the kernel cuts short or interrupts (a pipe read slowly while a
// timer keeps interrupting the writer, in a child process) are carried on
// from the byte they stopped at: the reader gets every piece in order.
TEST_F(FileReplace, AGatheredWriteCarriesOnAfterShortWrites) {
    const auto texts = manyPieces();
    const std::string expected = joined(texts);
    const int status = inChild([&] {
        struct sigaction tick {};
        tick.sa_handler = [](int) {};
        sigemptyset(&tick.sa_mask);
        tick.sa_flags = 0;  // no restart: a write under way returns what it wrote
        if (::sigaction(SIGALRM, &tick, nullptr) != 0) return 90;
        int ends[2];
        if (::pipe(ends) != 0) return 91;
        std::string got;
        std::thread reader([&] {
            // The timer interrupts the writer, not the reader.
            sigset_t alarm;
            sigemptyset(&alarm);
            sigaddset(&alarm, SIGALRM);
            pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
            char buffer[1000];
            for (;;) {
                const ssize_t r = ::read(ends[0], buffer, sizeof buffer);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) break;
                got.append(buffer, static_cast<std::size_t>(r));
            }
        });
        const itimerval often{{0, 50}, {0, 50}};
        ::setitimer(ITIMER_REAL, &often, nullptr);
        const auto pieces = piecesOf(texts);
        const bool written = PF_file_WriteGathered(ends[1], pieces.data(), pieces.size());
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
        if (!written) return 92;
        return got == expected ? 0 : 93;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileReplace, FailuresLeaveTheOldFile) {
    EXPECT_EQ(PF_file_Replace((dir / "missing" / "x.mnu").string(), "x"), PF_FILE_CANNOT_OPEN);
    EXPECT_EQ(PF_file_Replace(dir.string(), "x"), PF_FILE_CANNOT_OPEN);  // a directory
    EXPECT_EQ(PF_file_Replace("", "x"), PF_FILE_CANNOT_OPEN);
}

}  // namespace
