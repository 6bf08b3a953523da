// session/file.cpp — open and close with the recorder's status words.
#include "session/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/path.h"

// Opening turns a system path into a native one and hands the file descriptor back as a 16-bit
// handle; closing takes that handle and zeroes it. Both report through a status word, and a handle
// of 0 means that nothing is open.
void SES_file_OpenExisting(const char* name, std::int16_t length, std::int16_t& handle, Status& status) {
    handle = 0;
    if (!name || length <= 0) {
        status = 2;
        return;
    }
    // The text ends at length or at an earlier NUL, so a NUL-padded name field can be passed with
    // its full width.
    const std::string system(name, strnlen(name, static_cast<std::size_t>(length)));
    std::string native;
    if (PF_path_ToNative(system, native) != 0) {
        status = 2;
        return;
    }
    int fd = ::open(native.c_str(), O_RDWR | O_CLOEXEC);
    // A recording installed read-only can still be played back.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR: status = 2; break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: status = 5; break;
        case EMFILE:
        case ENFILE: status = 4; break;
        default: status = -10; break;
        }
        return;
    }
    if (fd > INT16_MAX) {  // the handle word cannot hold it
        ::close(fd);
        status = 4;
        return;
    }
    handle = static_cast<std::int16_t>(fd);
    status = 0;
}

void SES_file_CloseHandle(std::int16_t& handle, Status& status) {
    if (handle <= 0) {
        status = 6;
        return;
    }
    const int r = ::close(handle);
    // The handle is zeroed even when close fails, so a second call gives 6 instead of closing a
    // reused descriptor.
    const int e = errno;
    handle = 0;
    status = r == 0 ? Status{0} : e == EBADF ? Status{6} : Status{-10};
}
