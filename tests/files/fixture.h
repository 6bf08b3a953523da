// tests/files/fixture.h — a drawing drive of the test's own: drive D is a
// fresh directory, the model table holds a fresh work model, the drawing
// files' state is reset, lock waits are counted instead of slept and the
// stamps read a fixed clock (2026-03-14 09:26:53 UTC, day 73).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/head.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Another session holding a drawing directory's lock: a child process that
// takes it and keeps it until it is released (it then ends as a session
// does) or killed (as a crashed one, leaving its lock file behind).
class LockHolder {
public:
    explicit LockHolder(const DirectoryLocator& where) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            std::int16_t handle = -1;
            const char taken = DWF_fs_LockDirectoryAt(where, handle, 0) == 0 ? 1 : 0;
            (void)!::write(ready[1], &taken, 1);
            char go = 0;
            (void)!::read(release[0], &go, 1);
            DWF_fs_UnlockDirectoryAt(where, handle);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char taken = 0;
        held_ = pid_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return held_; }
    void Release() {
        if (release_ >= 0) {
            (void)!::write(release_, "x", 1);
            ::close(release_);
            release_ = -1;
        }
        wait();
    }
    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        wait();
    }

private:
    void wait() {
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        if (release_ >= 0) ::close(release_);
        release_ = -1;
    }
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

inline int g_lockWaits = 0;
inline long long fixedClock() { return 1773480413LL; }

class DrawingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TZ", "UTC");
        ::tzset();
        drive_ = tmp_.path() / "d";
        fs::create_directories(drive_);
        env_.set("KVDRIVE_D", drive_.c_str());
        kvdtrdv_record_Reset();
        DEFAULTS.dim_standard = 1;
        DEFAULTS.view_convention = 3;
        DEFAULTS.upi = 1.0f;
        DEFAULTS.mainframe_compat = 0;
        MS_model_ResetTable();
        MS_tol_Reset();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        DWF_head_ResetState();
        DWF_cur_Reset();
        DWF_dir_Reset();
        DWF_cmd_Reset();
        DWF_file_FailNthWrite(0);
        DWF_head_SetClock(fixedClock);
        g_lockWaits = 0;
        DWF_fs_SetLockDelay([](int) { ++g_lockWaits; });
    }
    void TearDown() override {
        DWF_fs_SetLockDelay(nullptr);
        DWF_fs_SetDiskFreeProbe(nullptr);
        DWF_head_SetClock(nullptr);
        DWF_file_FailNthWrite(0);
        DWF_dir_Reset();
        MS_model_ResetTable();
    }

    // An entry on drive D: directory, directory-file name, identifier (20).
    static void entryOf(std::uint8_t e[kDrawingEntryBytes], const char* dir, const char* dfile, const char* id) {
        dwent::clear(e);
        e[kEntryDriveOffset] = 'D';
        dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, dir);
        dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, dfile);
        std::memset(e + kEntryIdentifierOffset, ' ', 20);
        std::memcpy(e + kEntryIdentifierOffset, id, std::min<std::size_t>(std::strlen(id), 20));
        dwent::setWord(e, kEntryStateOffset, 1);
    }
    static DirectoryLocator locatorOf(const char* dir, const char* dfile) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, dir, dfile, "");
        return DWF_path_LocatorOf(e);
    }
    // A new drawing under the entry, stored (replace 1, store stamp): 0 or the status.
    static std::int16_t newAndStore(std::uint8_t e[kDrawingEntryBytes]) {
        std::int16_t s = DWF_file_NewDrawing(e, kWorkModelNumber, 1);
        if (s != 0) return s;
        char owner[8];
        std::memset(owner, ' ', 8);
        return DWF_file_OpenStore(1, 2, owner, e);
    }
    static std::vector<std::uint8_t> slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void spit(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Every file under the drive, with its bytes.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> snapshot() const {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
        for (const auto& f : fs::recursive_directory_iterator(drive_))
            if (f.is_regular_file()) out.emplace_back(f.path().string(), slurp(f.path()));
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir tmp_{"kvfiles"};
    ScopedEnv env_;
    fs::path drive_;
};
