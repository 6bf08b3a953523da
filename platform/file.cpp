#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

int PF_file_Replace(const std::string& native, const std::string& text) {
    namespace fs = std::filesystem;
    if (native.empty()) return PF_FILE_CANNOT_OPEN;
    fs::path target(native);
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        target = fs::weakly_canonical(target, ec);
        if (ec) return PF_FILE_CANNOT_OPEN;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return PF_FILE_CANNOT_OPEN;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // mkstemp creates a new file of its own (O_EXCL), so nothing planted at a
    // predictable name can be written through.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return PF_FILE_CANNOT_OPEN;

    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool good = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (good && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) good = false;
        else done += static_cast<std::size_t>(n);
    }
    good = good && ::fsync(fd) == 0;
    good = (::close(fd) == 0) && good;
    good = good && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!good) {
        ::unlink(temp.c_str());
        return PF_FILE_CANNOT_WRITE;
    }
    return PF_FILE_OK;
}
