// Drive readiness: fixed drives, removable and CD-ROM drives whose medium may
// be missing (the operator asked to retry or cancel), and the write test of
// drives A and B. Directory locks between sessions: held, left by a session
// that was killed, in a directory a group shares, on a full drive.
#include "files/fs.h"

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "defaults/status.h"
#include "platform/uifrm.h"
#include "tests/files/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class DriveTest : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        UI_oper_Forget();
    }
    void TearDown() override {
        UI_uifrm_SetPresenter(nullptr);
        UI_oper_Forget();
        DrawingFilesTest::TearDown();
    }
    static constexpr int kE = 'E' - 'A';
};

TEST_F(DriveTest, AFixedDriveIsReadyWithItsDirectoryAndNothingIsAsked) {
    EXPECT_EQ(DWF_fs_PrepareDrive('D' - 'A'), 0);
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kDriveNotReady) << "no directory";
    EXPECT_EQ(DWF_fs_CheckWritable('D' - 'A'), 0);
    EXPECT_TRUE(UI_oper_Messages().empty());
}

TEST_F(DriveTest, AMissingMediumIsAskedForUntilCancelled) {
    const fs::path medium = tmp_.path() / "e";
    env_.set("KVDRIVE_E", medium.c_str());
    env_.set("KVDRIVE_TYPE_E", "removable");
    UI_oper_Answer(UI_BUTTON_RETRY);
    UI_oper_Answer(UI_BUTTON_RETRY);
    UI_oper_Answer(UI_BUTTON_CANCEL);
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kDriveNotReady);
    ASSERT_EQ(UI_oper_Messages().size(), 3u);
    for (const UiShownMessage& m : UI_oper_Messages()) {
        EXPECT_EQ(m.buttons, UI_BUTTONS_RETRY_CANCEL);
        EXPECT_NE(m.text.find("E:"), std::string::npos) << m.text;
    }
    UI_oper_Forget();
    EXPECT_EQ(DWF_fs_CheckDrive(kE), 1) << "an unanswered question is cancelled";
    EXPECT_EQ(UI_oper_Messages().size(), 1u);
}

TEST_F(DriveTest, RetryFindsTheMediumOnceItIsIn) {
    static fs::path medium;
    medium = tmp_.path() / "e";
    env_.set("KVDRIVE_E", medium.c_str());
    env_.set("KVDRIVE_TYPE_E", "removable");
    // The operator puts the medium in, then answers Retry.
    UI_uifrm_SetPresenter([](int, const char*, const char*, int) {
        fs::create_directories(medium);
        return UI_BUTTON_RETRY;
    });
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), 0);
    EXPECT_EQ(UI_oper_Messages().size(), 1u);
    UI_oper_Forget();
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), 0);
    EXPECT_TRUE(UI_oper_Messages().empty()) << "a medium that is in asks nothing";
}

TEST_F(DriveTest, ACdRomDriveIsReadyButNotWritable) {
    env_.set("KVDRIVE_E", drive_.c_str());
    env_.set("KVDRIVE_TYPE_E", "cdrom");
    EXPECT_EQ(DWF_fs_PrepareDrive(kE), kNotWritable);
    EXPECT_EQ(DWF_fs_CheckDrive(kE), 0);
    EXPECT_EQ(DWF_fs_CheckWritable(kE), 1);
    EXPECT_EQ(DWF_fs_CheckAccess("E:\\x", kAccessWrite), kDriveNotReady);
}

TEST_F(DriveTest, TheWriteTestOfDriveALeavesNoFile) {
    const fs::path a = tmp_.path() / "a";
    fs::create_directories(a);
    env_.set("KVDRIVE_A", a.c_str());
    EXPECT_EQ(DWF_fs_CheckWritable(0), 0);
    EXPECT_TRUE(fs::is_empty(a));
    if (::geteuid() == 0) GTEST_SKIP() << "a read-only directory is writable for root";
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(DWF_fs_CheckWritable(0), 1);
    fs::permissions(a, fs::perms::owner_all);
}

// --- Locks between sessions -----------------------------------------------------

using LockTest = DrawingFilesTest;

// A lock held by another session's process makes every try fail; once that
// process is killed, its lock file is left, but the lock with it is gone and
// the next session takes it at once. A new lock file gets the mode the umask
// gives, so that every member of a group sharing the directory can lock it.
TEST_F(LockTest, AKilledSessionsLockIsTakenOverAtOnce) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    const fs::path lock = drive_ / "demo" / "kvdraft.lck";
    const mode_t mask = ::umask(002);
    LockHolder other(where);
    ::umask(mask);
    ASSERT_TRUE(other.held());
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    std::int16_t handle = -1;
    EXPECT_EQ(DWF_fs_LockDirectoryAt(where, handle, 0), 1);
    EXPECT_EQ(g_lockWaits, 3);
    other.Kill();
    ASSERT_TRUE(fs::exists(lock)) << "a killed session leaves its lock file";
    g_lockWaits = 0;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, handle, 0), 0);
    EXPECT_EQ(g_lockWaits, 0);
    DWF_fs_UnlockDirectoryAt(where, handle);
    EXPECT_FALSE(fs::exists(lock));
}

// A lock file this session may not open for writing (another user's, made
// where the group may not write it): while a process holds it the directory
// stays locked; once none does, it is removed and a new one taken.
TEST_F(LockTest, ALockFileThatCannotBeOpenedIsTakenOverOnceItsOwnerIsGone) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file for writing";
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    const fs::path lock = drive_ / "demo" / "kvdraft.lck";
    LockHolder other(where);
    ASSERT_TRUE(other.held());
    ::chmod(lock.c_str(), 0444);
    std::int16_t handle = -1;
    EXPECT_EQ(DWF_fs_LockDirectoryAt(where, handle, 0), 1) << "held: not taken";
    EXPECT_TRUE(fs::exists(lock));
    other.Kill();
    g_lockWaits = 0;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, handle, 0), 0);
    EXPECT_EQ(g_lockWaits, 0);
    struct stat now {};
    ASSERT_EQ(::stat(lock.c_str(), &now), 0);
    EXPECT_NE(now.st_mode & 0200, 0u) << "a lock file of this session's own, made anew";
    DWF_fs_UnlockDirectoryAt(where, handle);
}

// On a full drive (a file-size limit in a child process) the lock file cannot
// be written: a session that would write is told so at once, one that only
// reads needs no lock, and the lock file made by the attempt goes again.
TEST_F(LockTest, ALockFileThatCannotBeWrittenIsSaidAtOnce) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(250);
        std::int16_t write = -1, read = -1;
        const std::int16_t forWriting = DWF_fs_LockDirectoryAt(where, write, 0);
        const std::int16_t forReading = DWF_fs_LockDirectoryAt(where, read, 1);
        const bool ok = forWriting == kLockNotWritable && write == -1 && forReading == 0 && read == -1 && g_lockWaits == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "kvdraft.lck"));
}

// A lock file that is a symbolic link (to another file, or to none) is never
// followed: a store is refused with its own status and message and a line
// naming the lock file, the link and what it names stay as they were, and a
// session that only reads goes on without a lock.
TEST_F(LockTest, ALockFileThatIsALinkIsNotFollowed) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A");
    ASSERT_EQ(newAndStore(e), 0);
    const fs::path lock = drive_ / "demo" / "kvdraft.lck";
    const fs::path target = tmp_.path() / "elsewhere";
    spit(target, {'k', 'e', 'e', 'p'});
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link to no file" : "a link to a file");
        fs::remove(lock);
        fs::create_symlink(dangling ? tmp_.path() / "nothing" : target, lock);
        const auto drawing = slurp(drive_ / "demo" / "000001");
        kvdtrdv_status_reset();
        char owner[8];
        std::memset(owner, ' ', 8);
        EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, e), kStatusLockIsLink);
        EXPECT_EQ(DWF_cmd_MessageForStatus(kStatusLockIsLink), 64);
        EXPECT_EQ(kvdtrdv_status_view().text, "The lock file d:\\demo\\kvdraft.lck is a symbolic link: it is not "
                                              "followed, and nothing is stored into its directory until the link "
                                              "is removed.\r\n");
        EXPECT_EQ(g_lockWaits, 0) << "said at once";
        EXPECT_TRUE(fs::is_symlink(lock));
        EXPECT_EQ(slurp(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
        EXPECT_FALSE(fs::exists(tmp_.path() / "nothing"));
        EXPECT_EQ(slurp(drive_ / "demo" / "000001"), drawing) << "the stored drawing is as it was";
        std::int16_t handle = 5;
        EXPECT_EQ(DWF_fs_LockDirectoryAt(DWF_path_LocatorOf(e), handle, 1), 0) << "a reader needs no lock";
        EXPECT_EQ(handle, -1);
    }
    fs::remove(lock);
    char owner[8];
    std::memset(owner, ' ', 8);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0) << "stored once the link is gone";
}

TEST(PlainFiles, CreateAndRemoveStatusCodes) {
    TempDir dir;
    struct Case { std::string path; bool create; std::int16_t status; };
    const std::string d = dir.path().string();
    const Case cases[] = {
        {d + "/missing/x.tmp", true, 3},
        {d + "/a.tmp", true, 0},
        {d + "/a.tmp", false, 0},
        {d + "/a.tmp", false, 2},
    };
    for (const Case& c : cases) {
        // The path ends at the length, whatever follows it in the buffer.
        std::string buffer = c.path + "GARBAGE";
        std::int16_t length = static_cast<std::int16_t>(c.path.size());
        std::int16_t status = -99;
        if (c.create) INQ_file_Create(buffer.data(), length, status);
        else INQ_list_RemoveFile(buffer.data(), length, status);
        EXPECT_EQ(status, c.status) << c.path;
        if (c.create && status == 0) ::close(length);
    }
    EXPECT_FALSE(std::filesystem::exists(d + "/a.tmpGARBAGE"));
}

}  // namespace
