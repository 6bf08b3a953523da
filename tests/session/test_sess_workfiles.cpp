// The session's work files: where the work-file directory is, what makes it unusable, and
// that work files are created owner-only and never through a symbolic link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/file.h"
#include "files/path.h"
#include "platform/regist.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Checks where the session puts its work files and how it creates and opens them, inside a
// temporary directory of the test's own. Before each test HOME points at that directory and the
// two overriding variables are given no value, so the path follows from what the test sets. The
// path tests call DWF_path_WorkFilePath and compare the name, its length and the directory's mode
// on disk. The file test takes one handle through create, write, seek, read and close, then tries
// the same calls on a planted link. TearDown closes the handles still open before the temporary
// directory's member is destroyed.
class WorkPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        env_.set("HOME", dir_.c_str());
        env_.set("KVDRAFT_WORKDIR", nullptr);
        env_.set("XDG_STATE_HOME", nullptr);
    }
    void TearDown() override {
        DWF_file_CloseAll();
    }
    void Set(const char* key, const fs::path& value) { env_.set(key, value.c_str()); }
    // Uses lstat, so a symbolic link reports itself and not its target. A path that cannot be read
    // gives 0, which matches neither 0700 nor 0600.
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777u : 0u;
    }

    TempDir tmp_;
    ScopedEnv env_;
    fs::path dir_;
};

TEST_F(WorkPathTest, DirectoryBySettingOrPerUserDefault) {
    std::string path;
    std::int16_t length = 0;
    DWF_path_WorkFilePath("kvjrnl.dat", path, length);
    EXPECT_EQ(path, (dir_ / ".local/state/kvdraft/work/kvjrnl.dat").string());
    EXPECT_EQ(length, static_cast<std::int16_t>(path.size()));
    // Nothing in the test makes this directory: asking for the path creates it, with owner-only
    // mode.
    EXPECT_EQ(Mode(dir_ / ".local/state/kvdraft/work"), 0700u);
    EXPECT_EQ(DWF_path_NoEnvironmentDir(), 1);

    // XDG_STATE_HOME replaces only the .local/state part; kvdraft/work is still added below it.
    Set("XDG_STATE_HOME", dir_ / "xdg");
    DWF_path_WorkFilePath("kvjrnl.dat", path, length);
    EXPECT_EQ(path, (dir_ / "xdg/kvdraft/work/kvjrnl.dat").string());

    // Wins although XDG_STATE_HOME is still set, and is taken as the directory itself with nothing
    // added. The trailing slash is not doubled in the result.
    Set("KVDRAFT_WORKDIR", dir_ / "mine/");
    DWF_path_WorkFilePath("kvjrnl.dat", path, length);
    EXPECT_EQ(path, (dir_ / "mine/kvjrnl.dat").string());
    EXPECT_EQ(Mode(dir_ / "mine"), 0700u);
    EXPECT_EQ(DWF_path_HasEnvironmentDir(), 1);
}

TEST_F(WorkPathTest, UnsafeDirectoriesAndNamesGiveNoPath) {
    fs::create_directories(dir_ / "real");
    // Owner-only, so the link is refused for being a link, and the last two cases for their names.
    fs::permissions(dir_ / "real", fs::perms::owner_all);
    fs::create_directory_symlink(dir_ / "real", dir_ / "link");
    fs::create_directories(dir_ / "shared");
    fs::permissions(dir_ / "shared", fs::perms::all);
    std::ofstream(dir_ / "plain") << "x";
    struct Case {
        const char* what;
        fs::path dir;
        const char* base;
    };
    const Case cases[] = {
        {"symbolic link", dir_ / "link", "kvjrnl.dat"},
        {"writable by others", dir_ / "shared", "kvjrnl.dat"},
        {"a file", dir_ / "plain", "kvjrnl.dat"},
        {"name with a slash", dir_ / "real", "../kvjrnl.dat"},
        {"empty name", dir_ / "real", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set("KVDRAFT_WORKDIR", c.dir);
        // Both outputs start with values a refusal must replace: "old" becomes empty and 0 becomes
        // -1.
        std::string path = "old";
        std::int16_t length = 0;
        DWF_path_WorkFilePath(c.base, path, length);
        EXPECT_EQ(length, -1);
        EXPECT_EQ(path, "");
    }
}

TEST_F(WorkPathTest, WorkFilesAreOwnerOnlyAndNeverFollowALink) {
    const fs::path file = dir_ / "state.dat";
    std::int16_t handle = 0, status = 0;
    const mode_t oldMask = ::umask(0);  // the mode must not depend on the caller's mask
    DWF_file_Create(file.c_str(), 0, handle, status);
    ::umask(oldMask);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Mode(file), 0600u);
    std::int32_t count = 0, position = 0;
    DWF_file_WriteBytes(handle, "abcdef", 6, count, status);
    EXPECT_EQ(count, 6);
    DWF_file_Seek(handle, 0, 2, position, status);
    EXPECT_EQ(position, 2);
    char buf[8] = {};
    // Asks for 8 bytes where 4 remain after position 2: a short read gives count 4 and status 0.
    DWF_file_ReadBytes(handle, buf, 8, count, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(count)), "cdef");
    DWF_file_Close(handle, status);
    EXPECT_EQ(status, 0);
    DWF_file_Close(handle, status);
    EXPECT_EQ(status, 6);

    // A link planted where a work file goes is refused by both opens; its
    // target is left as it was.
    const fs::path target = dir_ / "victim";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, dir_ / "planted");
    DWF_file_Create((dir_ / "planted").c_str(), 0, handle, status);
    EXPECT_NE(status, 0);
    DWF_file_OpenReadWrite((dir_ / "planted").c_str(), 0, handle, status);
    EXPECT_EQ(status, -1);
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

}  // namespace
