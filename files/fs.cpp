// files/fs.cpp — file-system services and directory locks.
#include "files/fs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/uifrm.h"

namespace {

DiskFreeProbe g_diskFree = nullptr;
LockDelay g_delay = nullptr;

bool native(const char* path, std::string& out) {
    return path && *path && PF_path_ToNative(path, out) == 0;
}

bool names_drive(const char* path) { return path[0] != '\0' && (path[1] == '\0' || path[1] == ':'); }

int driveIndex(char letter) {
    const int c = std::toupper(static_cast<unsigned char>(letter));
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

void defaultDelay(int seconds) {
    struct timespec t {seconds, 0};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace

namespace {

bool hasDirectory(int drive) {
    const std::string dir = PF_drive_Directory(static_cast<char>('A' + drive));
    struct stat st {};
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A medium is in the drive when its directory can be searched.
bool searchable(const std::string& dir) {
    if (dir.empty()) return false;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    errno = 0;
    const bool ok = ::readdir(d) != nullptr || errno == 0;
    ::closedir(d);
    return ok;
}

}  // namespace

std::int16_t DWF_fs_PrepareDrive(int drive) {
    if (drive < 0 || drive > 25) return kDriveNotReady;
    const char letter = static_cast<char>('A' + drive);
    const int type = PF_drive_Type(letter);
    if (type != PF_DRIVE_REMOVABLE && type != PF_DRIVE_CDROM) return hasDirectory(drive) ? 0 : kDriveNotReady;
    // The operator is asked again and again until the medium is there or
    // the question is cancelled.
    char text[80];
    std::snprintf(text, sizeof text, "The drive is not ready. Insert a medium into drive %c:", letter);
    const std::string dir = PF_drive_Directory(letter);
    while (!searchable(dir))
        if (UI_uiapi_MessageBox(0, "", text, UI_BUTTONS_RETRY_CANCEL) != UI_BUTTON_RETRY) return kDriveNotReady;
    return type == PF_DRIVE_CDROM ? kNotWritable : 0;
}

std::int16_t DWF_fs_CheckDrive(int drive) {
    const std::int16_t r = DWF_fs_PrepareDrive(drive);
    return r == 0 || r == kNotWritable ? 0 : 1;
}

std::int16_t DWF_fs_CheckWritable(int drive) {
    if (DWF_fs_PrepareDrive(drive) != 0) return 1;
    if (drive > 1) return 0;
    // Drives A and B: a file is made and removed again; a read-only file
    // system is a write-protected medium.
    const std::string dir = PF_drive_Directory(static_cast<char>('A' + drive));
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string name = dir + "/.kvwrite-XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd >= 0) {
            ::close(fd);
            ::unlink(buffer.data());
            return 0;
        }
        if (errno == EROFS) return 1;
    }
    return 1;
}

std::int16_t DWF_fs_CheckAccess(const char* path, int mode) {
    if (!path || !*path) return mode == 0 ? kNotFound : mode == 2 ? kNotWritable : mode == 4 ? kNotReadable : 1;
    if (names_drive(path)) {
        const int d = driveIndex(path[0]);
        if (d < 0 || DWF_fs_CheckDrive(d) != 0) return kDriveNotReady;
        if (mode != 0 && mode != 4 && DWF_fs_CheckWritable(d) != 0) return kDriveNotReady;
    }
    std::string n;
    const int how = mode == 0 ? F_OK : mode == 2 ? W_OK : mode == 4 ? R_OK : mode == 6 ? (R_OK | W_OK) : -1;
    if (how >= 0 && native(path, n) && ::access(n.c_str(), how) == 0) return 0;
    return mode == 0 ? kNotFound : mode == 2 ? kNotWritable : mode == 4 ? kNotReadable : 1;
}

std::int16_t DWF_fs_Exists(const char* path) { return DWF_fs_CheckAccess(path, kAccessExists); }

std::int16_t DWF_fs_DriveKind(char letter) {
    const int d = driveIndex(letter);
    return d >= 0 && hasDirectory(d) ? 0 : -1;
}

std::int16_t DWF_fs_ListDrives(DriveRecord& record) {
    record = DriveRecord{};
    for (int d = 0; d < 26; ++d)
        if (hasDirectory(d)) record.letters[record.count++] = static_cast<char>('A' + d);
    return record.count ? 0 : 1;
}

void DWF_fs_SetDiskFreeProbe(DiskFreeProbe probe) { g_diskFree = probe; }

std::int64_t DWF_fs_DiskFree(const char* path) {
    if (!path || !*path) return 0;
    std::string root;
    if (names_drive(path)) DWF_path_DriveRoot(path[0], root);
    else root = path;
    std::string n;
    if (!native(root.c_str(), n)) return 0;
    if (g_diskFree) return g_diskFree(n.c_str());
    struct statvfs v {};
    if (::statvfs(n.c_str(), &v) != 0) return 0;
    // Units of 100 bytes without overflow: blocks times (block size / 100)
    // plus the remainders, clamped.
    constexpr std::int64_t kClamp = INT64_MAX / 2;
    const std::uint64_t blocks = v.f_bavail, size = v.f_frsize;
    const std::uint64_t whole = size / 100, rest = size % 100;
    if (whole != 0 && blocks > static_cast<std::uint64_t>(kClamp) / whole) return kClamp;
    const std::uint64_t units = blocks * whole + (rest != 0 && blocks > static_cast<std::uint64_t>(kClamp) / rest
                                                     ? static_cast<std::uint64_t>(kClamp)
                                                     : blocks * rest / 100);
    return units > static_cast<std::uint64_t>(kClamp) ? kClamp : static_cast<std::int64_t>(units);
}

std::int16_t DWF_fs_Startup() { return 0; }

std::int16_t DWF_fs_Delete(const char* path) {
    if (DWF_fs_CheckAccess(path, kAccessWrite) != 0) return 1;
    std::string n;
    return native(path, n) && ::unlink(n.c_str()) == 0 ? 0 : 1;
}

std::int16_t DWF_fs_IsNotDirectory(const char* path) {
    std::string n;
    struct stat st {};
    return native(path, n) && ::stat(n.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : 1;
}

std::int16_t DWF_fs_FileSize(const char* path, std::int64_t& size) {
    size = 0;
    if (DWF_fs_CheckAccess(path, kAccessRead) != 0) return kCannotOpen;
    std::string n;
    struct stat st {};
    if (!native(path, n) || ::stat(n.c_str(), &st) != 0) return 1;
    size = st.st_size;
    return 0;
}

std::int16_t DWF_fs_CopyBytes(int source, int target, std::int64_t limit) {
    const off_t start = ::lseek(source, 0, SEEK_CUR);
    std::vector<char> buffer(32768);
    std::int64_t copied = 0;
    for (;;) {
        std::size_t want = buffer.size();
        if (limit != 0) {
            if (copied >= limit) break;
            want = static_cast<std::size_t>(std::min<std::int64_t>(limit - copied, static_cast<std::int64_t>(want)));
        }
        const ssize_t r = ::read(source, buffer.data(), want);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -110;
        if (r == 0) break;
        if (!DWF_fs_WriteAt(target, -1, buffer.data(), static_cast<std::size_t>(r))) return kShortWrite;
        copied += r;
    }
    if (limit != 0 && start >= 0) ::lseek(source, start + limit, SEEK_SET);
    return 0;
}

std::int16_t DWF_fs_CopyFile(const char* source, const char* target, int keepExisting) {
    if (DWF_fs_CheckAccess(source, kAccessRead) != 0) return -110;
    const int in = DWF_fs_OpenNative(source, 0);
    if (in < 0) return -110;
    std::string t;
    std::int16_t result = 0;
    if (names_drive(target) && (driveIndex(target[0]) < 0 || DWF_fs_CheckWritable(driveIndex(target[0])) != 0)) {
        result = kDriveNotReady;
    } else if (DWF_fs_Exists(target) == 0 && (keepExisting == 1 || DWF_fs_Delete(target) != 0)) {
        result = -111;
    } else if (!native(target, t)) {
        result = -111;
    } else {
        // A copy is a new file: the mode the umask gives, as every file made.
        const int out = ::open(t.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0) {
            result = -111;
        } else {
            if (DWF_fs_CopyBytes(in, out, 0) != 0) result = -121;
            if (::close(out) != 0) result = -121;
            if (result != 0) ::unlink(t.c_str());
        }
    }
    ::close(in);
    return result;
}

void DWF_fs_SetHidden(const char*) {}

int DWF_fs_OpenNative(const char* path, int flags) {
    std::string n;
    if (!native(path, n)) return -1;
    return ::open(n.c_str(), (flags == 1 ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC);
}

void DWF_fs_CloseNative(int fd) {
    if (fd >= 0) ::close(fd);
}

bool DWF_fs_ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t n) {
    auto* p = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = offset < 0 ? ::read(fd, p + got, n - got)
                                     : ::pread(fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool DWF_fs_WriteAt(int fd, std::int64_t offset, const void* buffer, std::size_t n) {
    const auto* p = static_cast<const char*>(buffer);
    std::size_t put = 0;
    while (put < n) {
        const ssize_t w = offset < 0 ? ::write(fd, p + put, n - put)
                                     : ::pwrite(fd, p + put, n - put, static_cast<off_t>(offset + static_cast<std::int64_t>(put)));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        put += static_cast<std::size_t>(w);
    }
    return true;
}

std::int16_t DWF_fs_BeginChange(const std::string& native, PF_Replacement& change) {
    const int in = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return kCannotOpen;
    // The old bytes are copied in the kernel.
    const bool ok = change.Begin(native) == PF_FILE_OK && PF_file_CopyAll(in, change.fd());
    ::close(in);
    if (!ok) {
        change.Abort();
        return kCannotOpen;
    }
    return 0;
}

std::int16_t DWF_fs_PeekHeaderOffsetFd(int fd) {
    char head[4] = {};
    if (!DWF_fs_ReadAt(fd, 0, head, sizeof head)) return 0;
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::memcmp(head, "VER", 3) == 0 ? 8 : 0;
}

void DWF_fs_PeekHeaderOffset(int fd, std::int16_t& offset) { offset = DWF_fs_PeekHeaderOffsetFd(fd); }

// --- Locks -------------------------------------------------------------------

void DWF_fs_SetLockDelay(LockDelay delay) { g_delay = delay; }

std::int16_t DWF_fs_DirectoryWritable(const char* directory) {
    std::string n;
    if (!native(directory, n)) return 0;
    std::string pattern = n + "/.kvtest-XXXXXX";
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.data());
            return 1;
        }
        if (errno != EEXIST) break;
    }
    return 0;
}

std::int16_t DWF_fs_CheckLockFile(std::int16_t handle) {
    if (handle < 0) return 1;
    const std::time_t t = std::time(nullptr);
    char text[32] = {};
    std::tm tm{};
    localtime_r(&t, &tm);
    const std::size_t n = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &tm) + 1;
    if (::ftruncate(handle, 0) != 0 || !DWF_fs_WriteAt(handle, 0, text, n)) return 1;
    char back[32] = {};
    if (!DWF_fs_ReadAt(handle, 0, back, n)) return 1;
    return std::memcmp(text, back, n) == 0 ? 0 : -1;
}

namespace {

// Whether an open-file-description or process lock is held on the file of
// this device and inode, from the kernel's table of locks: for a lock file
// this session may not even read.
bool heldInKernel(dev_t dev, ino_t ino) {
    std::FILE* f = std::fopen("/proc/locks", "re");
    if (!f) return true;  // cannot tell: taken as held, nothing is removed
    char line[256];
    bool held = false;
    while (!held && std::fgets(line, sizeof line, f)) {
        // "1: OFDLCK ADVISORY WRITE -1 08:02:131079 0 EOF": the device
        // (major and minor in hex) and the inode are the field with two colons.
        char* save = nullptr;
        for (char* t = ::strtok_r(line, " \t\n", &save); t; t = ::strtok_r(nullptr, " \t\n", &save)) {
            if (std::count(t, t + std::strlen(t), ':') != 2) continue;
            unsigned maj = 0, min = 0;
            unsigned long long inode = 0;
            if (std::sscanf(t, "%x:%x:%llu", &maj, &min, &inode) == 3)
                held = maj == major(dev) && min == minor(dev) && inode == static_cast<unsigned long long>(ino);
            break;
        }
    }
    std::fclose(f);
    return held;
}

// A lock file this session may not open for writing (made by another user
// with a mode that leaves the group out, or made read-only): it is stale when
// no process holds a lock on it, and then removed so that a new one can be
// made. 2 removed, 1 held (or its state cannot be known), -1 it cannot be
// removed.
int takeOverUnopenable(const std::string& lockNative) {
    struct stat st {};
    if (::lstat(lockNative.c_str(), &st) != 0) return errno == ENOENT ? 2 : -1;
    if (!S_ISREG(st.st_mode)) return -1;
    bool held = true;
    const int fd = ::open(lockNative.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        held = ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
        ::close(fd);
    } else {
        held = heldInKernel(st.st_dev, st.st_ino);
    }
    if (held) return 1;
    return ::unlink(lockNative.c_str()) == 0 || errno == ENOENT ? 2 : -1;
}

// One try: 0 taken (fd; made says whether this try created the file), 1 held
// by another session, 2 a stale file was removed (try again at once), 3 the
// lock file is a symbolic link (never followed), -1 the lock file cannot be
// made or opened.
int tryLock(const std::string& lockNative, int& fd, bool& made) {
    made = false;
    // The lock file is made at once (the last holder removed it): one call in
    // the common case. Made with the mode the umask gives, so that a
    // directory a group shares can be locked by each of its members. A name
    // that is taken (a file another session holds or left, or a link) is
    // opened as it is, never followed.
    fd = ::open(lockNative.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        made = true;
    } else {
        const int created = errno;
        fd = ::open(lockNative.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ELOOP) return 3;
        if (fd < 0 && errno == ENOENT) {
            if (created == EEXIST) return 2;  // removed by its holder just now
            errno = created;                  // nothing at the name: why it could not be made
        }
    }
    if (fd < 0) return errno == EACCES || errno == EPERM ? takeOverUnopenable(lockNative) : -1;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        const int e = errno;
        ::close(fd);
        fd = -1;
        return e == EAGAIN || e == EACCES ? 1 : -1;
    }
    // The file may have been removed by its last holder between our open and
    // our lock: the lock counts only when the path still names this file.
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(lockNative.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev || !S_ISREG(named.st_mode)) {
        ::close(fd);
        fd = -1;
        return 2;
    }
    return 0;
}

// The locks this session holds: the descriptor, and the directory it locks
// (device and inode), so that a removal of the directory can close its lock
// and a later unlock does not close a descriptor number used again since.
struct HeldLock {
    int fd;
    dev_t dev;
    ino_t ino;
};
std::vector<HeldLock> g_held;

bool directoryId(const DirectoryLocator& where, dev_t& dev, ino_t& ino) {
    std::string dir, n;
    DWF_path_DirectoryPath(where, dir);
    struct stat st {};
    if (!native(dir.c_str(), n) || ::stat(n.c_str(), &st) != 0) return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

}  // namespace

std::int16_t DWF_fs_LockDirectory(const DirectoryLocator& where, std::int16_t& handle, int testWritable) {
    handle = -1;
    if (DWF_fs_DriveKind(where.drive[0]) == 1) return 0;
    std::string dir, lock, lockNative;
    DWF_path_DirectoryPath(where, dir);
    if (dir.empty() || DWF_fs_CheckAccess(dir.c_str(), kAccessExists) != 0) return kNotFound;
    if (testWritable && DWF_fs_DirectoryWritable(dir.c_str()) == 0) return 0;
    DWF_path_LockPath(where, lock);
    if (lock.empty() || !native(lock.c_str(), lockNative)) return 1;
    // A lock file that cannot be made or written (a full drive, a directory
    // whose permissions refuse it) is no lock held by another session: it is
    // said at once, without waiting. A session that only reads needs no lock
    // where it could not write anything.
    auto cannotWrite = [&] { return testWritable ? std::int16_t{0} : kLockNotWritable; };
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = -1;
        bool made = false;
        const int tried = tryLock(lockNative, fd, made);
        if (tried == -1) return cannotWrite();
        if (tried == 3) {
            if (testWritable) return 0;
            kvdtrdv_status_printf("The lock file %s is a symbolic link: it is not followed, and nothing is stored "
                                  "into its directory until the link is removed.\n",
                                  lock.c_str());
            return kLockIsLink;
        }
        if (tried == 2) continue;  // a stale or vanished file: at once again
        if (tried == 0) {
            if (fd > SHRT_MAX) {
                ::close(fd);
                if (made) ::unlink(lockNative.c_str());
                return 1;
            }
            handle = static_cast<std::int16_t>(fd);
            if (DWF_fs_CheckLockFile(handle) != 0) {
                // The file made by this attempt goes while it is still held.
                if (made) ::unlink(lockNative.c_str());
                ::close(fd);
                handle = -1;
                return cannotWrite();
            }
            dev_t dev{};
            ino_t ino{};
            if (directoryId(where, dev, ino)) {
                g_held.push_back({fd, dev, ino});
                return 0;
            }
            ::close(fd);
            handle = -1;
        }
        if (attempt < 3) (g_delay ? g_delay : defaultDelay)(2);
    }
    return 1;
}

std::int16_t DWF_fs_LockDirectoryAt(const DirectoryLocator& where, std::int16_t& handle, int testWritable) {
    return DWF_fs_LockDirectory(where, handle, testWritable);
}

std::int16_t DWF_fs_LockDirectoryOf(const std::uint8_t* entry, std::int16_t& handle, int testWritable) {
    return DWF_fs_LockDirectory(DWF_path_LocatorOf(entry), handle, testWritable);
}

std::int16_t DWF_fs_UnlockDirectory(const DirectoryLocator& where, std::int16_t& handle) {
    if (handle < 0) return 1;
    std::string lock, lockNative, dir, dirNative;
    DWF_path_LockPath(where, lock);
    DWF_path_DirectoryPath(where, dir);
    // The file goes while the lock is still held, so that no one takes a lock
    // on a name that is about to disappear; a session waiting on the old file
    // sees that the path no longer names it and tries again.
    // A handle this session no longer holds (its directory was removed) is
    // not closed again: its number may name another file by now.
    const auto held = std::find_if(g_held.begin(), g_held.end(), [&](const HeldLock& h) { return h.fd == handle; });
    if (held == g_held.end()) {
        handle = -1;
        return 1;
    }
    std::int16_t result = 1;
    if (native(lock.c_str(), lockNative)) result = ::unlink(lockNative.c_str()) == 0 ? 0 : 1;
    ::close(handle);
    g_held.erase(held);
    handle = -1;
    std::string root, rootNative;
    DWF_path_DriveRoot(where.drive[0], root);
    if (native(dir.c_str(), dirNative) && native(root.c_str(), rootNative) && dirNative != rootNative &&
        dirNative != "/")
        result = ::rmdir(dirNative.c_str()) == 0 ? 0 : 1;
    return result;
}

bool DWF_fs_CloseHeldLock(const DirectoryLocator& where) {
    dev_t dev{};
    ino_t ino{};
    if (!directoryId(where, dev, ino)) return false;
    bool closed = false;
    for (auto it = g_held.begin(); it != g_held.end();) {
        if (it->dev == dev && it->ino == ino) {
            ::close(it->fd);
            it = g_held.erase(it);
            closed = true;
        } else {
            ++it;
        }
    }
    return closed;
}

std::int16_t DWF_fs_UnlockDirectoryAt(const DirectoryLocator& where, std::int16_t& handle) {
    return DWF_fs_UnlockDirectory(where, handle);
}

std::int16_t DWF_fs_UnlockDirectoryOf(const std::uint8_t* entry, std::int16_t& handle) {
    return DWF_fs_UnlockDirectory(DWF_path_LocatorOf(entry), handle);
}

// --- Creating and removing plain files ----------------------------------------

namespace {

// The status of a failed creation or removal (see the header).
std::int16_t errorCode(int e, bool removal) {
    switch (e) {
    case ENOENT:
    case ENOTDIR: return removal ? 2 : 3;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case EMFILE:
    case ENFILE: return 4;
    default: return static_cast<std::int16_t>(std::max(-32768, -e - 1000));
    }
}

std::string cutPath(const char* path, std::int16_t length) {
    if (!path || length < 0) return "";
    return std::string(path, strnlen(path, static_cast<std::size_t>(length)));
}

}  // namespace

void INQ_file_Create(char* path, std::int16_t& length, std::int16_t& status) {
    const std::string p = cutPath(path, length);
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        status = errorCode(errno, false);
        return;
    }
    if (fd > 32767) {  // the handle travels back in a 16-bit word
        ::close(fd);
        status = 4;
        return;
    }
    status = 0;
    length = static_cast<std::int16_t>(fd);
}

void INQ_list_RemoveFile(char* path, std::int16_t& length, std::int16_t& status) {
    const std::string p = cutPath(path, length);
    status = ::unlink(p.c_str()) == 0 ? 0 : errorCode(errno, true);
}
