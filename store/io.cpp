#include "store/io.h"

#include <unistd.h>

#include <cerrno>

namespace {
std::int32_t channelFd = 0;      // 0 = no file open
std::int16_t lastCount = 0;      // bytes moved by the last read or write
}

void MS_io_SetHandle(std::int32_t fd) { channelFd = fd; }
std::int32_t MS_io_GetHandle() { return channelFd; }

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
