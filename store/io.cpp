#include "store/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/path.h"

namespace {
std::int32_t channelFd = 0;      // 0 = no file open, -1 after a failed open
std::int16_t lastCount = 0;      // bytes moved by the last read or write

// The name arrives as a character field of len characters; it is taken up to
// the first zero byte inside the field, and the caller's bytes stay as they are.
bool nativeName(const char* name, std::int16_t len, std::string& native) {
    if (!name || len <= 0) return false;
    std::string field(name, ::strnlen(name, static_cast<std::size_t>(len)));
    return PF_path_ToNative(field, native) == 0;
}
}  // namespace

void MS_io_SetHandle(std::int32_t fd) { channelFd = fd; }
std::int32_t MS_io_GetHandle() { return channelFd; }
std::int16_t MS_io_LastCount() { return lastCount; }

void MS_io_Reset() {
    channelFd = 0;
    lastCount = 0;
}

void MS_io_Open(const char* name, std::int16_t len, Status& status) {
    std::string native;
    int fd = -1;
    if (nativeName(name, len, native)) {
        fd = ::open(native.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    }
    channelFd = fd;
    status = fd < 0 ? -1 : 0;
}

void MS_io_CreateHidden(const char* name, std::int16_t len, Status& status) {
    std::string native;
    if (nativeName(name, len, native)) {
        int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    MS_io_Open(name, len, status);
}

void MS_io_Close(const char*, std::int16_t, Status& status) {
    status = 0;
    if (channelFd == 0) return;
    if (::close(channelFd) != 0) {
        status = -1;
        return;
    }
    channelFd = 0;
}

void MS_io_Write(const void* buf, std::int16_t n, Status& status) {
    lastCount = 0;
    if (n < 0) { status = -1; return; }
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < static_cast<std::size_t>(n)) {
        ssize_t w = ::write(channelFd, p + done, static_cast<std::size_t>(n) - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            status = -1;
            return;
        }
        if (w == 0) break;
        done += static_cast<std::size_t>(w);
    }
    lastCount = static_cast<std::int16_t>(done);
    status = done == static_cast<std::size_t>(n) ? 0 : 100;
}

void MS_io_Read(void* buf, std::int16_t n, Status& status) {
    lastCount = 0;
    if (n < 0) { status = -1; return; }
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < static_cast<std::size_t>(n)) {
        ssize_t r = ::read(channelFd, p + done, static_cast<std::size_t>(n) - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            status = -1;
            return;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    lastCount = static_cast<std::int16_t>(done);
    status = done == static_cast<std::size_t>(n) ? 0 : static_cast<Status>(100 + done);
}

void MS_io_Seek(std::int16_t whence, std::int32_t offset, std::int32_t& pos, Status& status) {
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    off_t at = how < 0 ? -1 : ::lseek(channelFd, offset, how);
    // Positions travel in 32 bits; a file larger than that cannot be addressed.
    if (at < 0 || at > INT32_MAX) {
        pos = -1;
        status = -1;
        return;
    }
    pos = static_cast<std::int32_t>(at);
    status = 0;
}
