// commands/inquire/dir.cpp — directory and marker-file services of the deeper command layers.
#include "commands/inquire/dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMarkerText[] = "kvdraft marker";

std::string cut(const char* path, std::int16_t length) {
    if (!path || length < 0) return "";
    return std::string(path, strnlen(path, static_cast<std::size_t>(length)));
}

// The directory that holds path's last part: what comes before its last
// separator ("/d/abc/" and "/d/abc/x" both lie in "/d/abc").
std::string firstLevel(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "";
    return path.substr(0, slash);
}

}  // namespace

void INQ_dir_MarkerBlock(std::uint8_t block[kMarkerBlockBytes], std::uint8_t first) {
    std::memset(block, 0, kMarkerBlockBytes);
    block[0] = block[1] = first;
    std::memcpy(block + 2, kMarkerText, sizeof kMarkerText - 1);
}

void INQ_dir_EnterCreating(char* path, std::int16_t& length) {
    const std::string p = cut(path, length);
    const std::string parent = firstLevel(p);
    if (p.empty()) {
        length = -1;
        return;
    }
    bool created = false;
    while (::chdir(p.c_str()) != 0) {
        if (created || parent.empty() || (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)) {
            length = -1;
            return;
        }
        created = true;
    }
    length = static_cast<std::int16_t>(parent.empty() || ::chdir(parent.c_str()) == 0 ? 0 : -1);
}

void INQ_dir_CreateMarkerFile(char* path, std::int16_t directoryLength, std::int16_t& length) {
    const std::string dir = cut(path, directoryLength);
    const std::string file = cut(path, length);
    if (dir.empty() || ::mkdir(dir.c_str(), 0700) != 0) {
        length = -1;
        return;
    }
    // Owner-only whatever the creation mask; a link planted at the name is not followed.
    const mode_t mask = ::umask(0);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::umask(mask);
    if (fd < 0) {
        length = -1;
        return;
    }
    std::uint8_t block[kMarkerBlockBytes];
    std::int16_t written = 0;
    for (const std::uint8_t first : {std::uint8_t{0}, std::uint8_t{' '}}) {
        INQ_dir_MarkerBlock(block, first);
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n > 0) written = static_cast<std::int16_t>(written + n);
        if (n != static_cast<ssize_t>(sizeof block)) {
            ::close(fd);
            length = written;
            return;
        }
    }
    length = static_cast<std::int16_t>(::close(fd) == 0 ? 0 : -1);
}
