// platform/file.cpp — replacing a whole file safely: the temporary file, its commit or abort,
// and the test hooks.
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

void (*g_hook)(long) = nullptr;
long g_step = 0;
bool (*g_fail)(long) = nullptr;
long g_failStep = 0;

// One step of a replacement: false when the test hook makes it fail.
bool step() {
    if (g_hook) g_hook(++g_step);
    if (g_fail && g_fail(++g_failStep)) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

constexpr std::size_t kRandomChars = 8;

// Eight characters of a temporary name. getrandom never blocks once the
// system is up; should it fail, the clock and a counter still differ per try
// (O_EXCL makes a repeated name a retry, never a hazard).
std::string randomPart() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[kRandomChars] = {};
    if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        static unsigned counter = 0;
        std::timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        unsigned long long v = static_cast<unsigned long long>(t.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
                               (static_cast<unsigned long long>(++counter) << 40);
        for (unsigned char& c : raw) {
            c = static_cast<unsigned char>(v & 0xFF);
            v = v * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    std::string out;
    for (const unsigned char c : raw) out += kChars[c % (sizeof kChars - 1)];
    return out;
}

void syncDirectory(const std::string& dir) {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    // The file is in place already: a directory that cannot be flushed (some
    // file systems refuse) changes nothing about that.
    ::fsync(d);
    ::close(d);
}

// Renames without ever replacing a file that exists: 0, or the error.
int renameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PF_file_WriteAll(int fd, const void* data, std::size_t n) {
    if (!step()) return false;
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool PF_file_WriteGathered(int fd, const PF_Piece* pieces, std::size_t count) {
    if (!step()) return false;
    // Up to this many pieces go to the kernel in one call (IOV_MAX is at
    // least 1024 on Linux).
    constexpr std::size_t kBatch = 64;
    std::size_t next = 0;      // the first piece not yet handed to a batch
    std::size_t into = 0;      // bytes of pieces[next] already written
    while (next < count) {
        iovec batch[kBatch];
        std::size_t n = 0;
        for (std::size_t k = next; k < count && n < kBatch; ++k) {
            const std::size_t skip = k == next ? into : 0;
            if (pieces[k].size == skip) continue;
            batch[n].iov_base = const_cast<char*>(static_cast<const char*>(pieces[k].data) + skip);
            batch[n].iov_len = pieces[k].size - skip;
            ++n;
        }
        if (n == 0) return true;
        const ssize_t w = ::writev(fd, batch, static_cast<int>(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        // Past the bytes written: whole pieces, then into the one cut short.
        auto left = static_cast<std::size_t>(w);
        while (next < count && left >= pieces[next].size - into) {
            left -= pieces[next].size - into;
            ++next;
            into = 0;
        }
        into += left;
    }
    return true;
}

int PF_Replacement::Begin(const std::string& native, int flags) {
    namespace fs = std::filesystem;
    Abort();
    flags_ = flags;
    if (native.empty()) return PF_FILE_CANNOT_OPEN;
    fs::path target(native);
    struct stat link {};
    const bool isLink = ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (isLink && !(flags & PF_REPLACE_LINK_ITSELF)) {
        std::error_code ec;
        target = fs::weakly_canonical(target, ec);
        if (ec) return PF_FILE_CANNOT_OPEN;
    }
    struct stat existing {};
    // A link replaced itself is a name taken, but no file whose mode is kept.
    const bool exists = isLink && (flags & PF_REPLACE_LINK_ITSELF) ? false : ::stat(target.c_str(), &existing) == 0;
    if (isLink && (flags & PF_REPLACE_LINK_ITSELF) && (flags & PF_REPLACE_NEW)) return PF_FILE_EXISTS;
    if (exists && S_ISDIR(existing.st_mode)) return PF_FILE_CANNOT_OPEN;
    if (exists && (flags & PF_REPLACE_NEW)) return PF_FILE_EXISTS;
    target_ = target.string();
    const std::string dir = directoryOf(target_);
    // The kernel applies the umask to the mode given at creation, so a new
    // file gets what the umask allows without the umask being read.
    const mode_t create = (flags & PF_REPLACE_OWNER_ONLY) ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string temp = dir + "/" + PF_TEMP_PREFIX + randomPart();
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(temp);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        target_.clear();
        return PF_FILE_CANNOT_OPEN;
    }
    if (exists) {
        // The group first: a change of group may clear the set-group bit,
        // which the mode then gives back. A group the owner may not give is
        // left as the directory gave it.
        struct stat made {};
        if (::fstat(fd_, &made) == 0 && made.st_gid != existing.st_gid) (void)::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
        if (::fchmod(fd_, existing.st_mode & 07777) != 0) {
            Abort();
            return PF_FILE_CANNOT_OPEN;
        }
    }
    if (!step()) {
        Abort();
        return PF_FILE_CANNOT_OPEN;
    }
    return PF_FILE_OK;
}

bool PF_Replacement::Write(const void* data, std::size_t n) { return fd_ >= 0 && PF_file_WriteAll(fd_, data, n); }

int PF_Replacement::Commit() {
    if (fd_ < 0) return PF_FILE_CANNOT_WRITE;
    bool good = step() && ::fsync(fd_) == 0;
    good = ::close(fd_) == 0 && good;
    fd_ = -1;
    if (!good) {
        Abort();
        return PF_FILE_CANNOT_WRITE;
    }
    if (!step()) {
        Abort();
        return PF_FILE_CANNOT_WRITE;
    }
    int result = PF_FILE_OK;
    if (flags_ & PF_REPLACE_NEW) {
        const int e = renameNew(temp_, target_);
        if (e != 0) result = e == EEXIST ? PF_FILE_EXISTS : PF_FILE_CANNOT_WRITE;
    } else if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        result = PF_FILE_CANNOT_WRITE;
    }
    if (result != PF_FILE_OK) {
        Abort();
        return result;
    }
    temp_.clear();
    (void)step();  // the file is in place: nothing fails from here
    syncDirectory(directoryOf(target_));
    return PF_FILE_OK;
}

void PF_Replacement::Abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

int PF_file_Replace(const std::string& native, const std::string& text, int flags) {
    PF_Replacement r;
    const int begun = r.Begin(native, flags);
    if (begun != PF_FILE_OK) return begun;
    if (!r.Write(text.data(), text.size())) return PF_FILE_CANNOT_WRITE;
    return r.Commit();
}

bool PF_file_CopyAll(int from, int to) {
    if (!step()) return false;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) continue;
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF) return false;
        break;
    }
    // File systems that cannot copy between these files: through a buffer.
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t r = ::read(from, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        const char* p = buffer.data();
        std::size_t left = static_cast<std::size_t>(r);
        while (left > 0) {
            const ssize_t w = ::write(to, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    }
}

int PF_file_RemoveStaleTemporaries(const std::string& nativeDir, const std::timespec& before) {
    DIR* d = ::opendir(nativeDir.c_str());
    if (!d) return 0;
    const std::size_t prefix = std::strlen(PF_TEMP_PREFIX);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (n != prefix + kRandomChars || std::strncmp(e->d_name, PF_TEMP_PREFIX, prefix) != 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool older = st.st_mtim.tv_sec < before.tv_sec ||
                           (st.st_mtim.tv_sec == before.tv_sec && st.st_mtim.tv_nsec < before.tv_nsec);
        if (older && ::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

void PF_file_SetStepHook(void (*hook)(long step)) {
    g_hook = hook;
    g_step = 0;
}

void PF_file_SetFailHook(bool (*hook)(long step)) {
    g_fail = hook;
    g_failStep = 0;
}
