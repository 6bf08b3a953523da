// files/file.cpp — binary work files by handle: opening, creating, reading,
// writing and closing them under native names.
#include "files/file.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/path.h"

namespace {

constexpr int kHandles = 64;
// Handles run from 1 to kHandles, and place 0 is never given out because 0 tells the caller there
// is no handle. Free places hold -1, since 0 is a valid descriptor.
std::array<int, kHandles + 1> g_fds = [] {
    std::array<int, kHandles + 1> a{};
    a.fill(-1);
    return a;
}();

// A length of 0 means the name ends at its zero byte; otherwise exactly length bytes are taken. A
// null pointer, a negative length or an empty name is refused before the conversion.
bool nativeName(const char* name, std::int32_t length, std::string& native) {
    if (!name || length < 0) return false;
    const std::string given = length == 0 ? std::string(name) : std::string(name, static_cast<std::size_t>(length));
    return !given.empty() && PF_path_ToNative(given, native) == 0;
}

// Takes over the descriptor and gives the lowest free handle. When all 64 are taken it closes the
// descriptor, so the caller has nothing to release, and returns 0.
std::int16_t keep(int fd) {
    for (int h = 1; h <= kHandles; ++h)
        if (g_fds[h] < 0) {
            g_fds[h] = fd;
            return static_cast<std::int16_t>(h);
        }
    ::close(fd);
    return 0;
}

int fdOf(std::int16_t handle) { return handle >= 1 && handle <= kHandles ? g_fds[handle] : -1; }

// Shared by opening and creating. With systemError set, a failure is reported as an errno value,
// otherwise as -1; handle stays 0 in both cases.
void openHandle(const char* name, std::int32_t length, int flags, std::int16_t& handle, std::int16_t& status,
          bool systemError) {
    handle = 0;
    std::string native;
    if (!nativeName(name, length, native)) {
        status = systemError ? static_cast<std::int16_t>(ENOENT) : -1;
        return;
    }
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor from programs started later. The mode 0600 matters only when
    // the file is created.
    const int fd = ::open(native.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        status = systemError ? static_cast<std::int16_t>(errno) : -1;
        return;
    }
    handle = keep(fd);
    status = handle ? 0 : (systemError ? static_cast<std::int16_t>(EMFILE) : -1);
}

}  // namespace

void DWF_file_OpenReadWrite(const char* name, std::int32_t length, std::int16_t& handle, std::int16_t& status) {
    openHandle(name, length, O_RDWR, handle, status, false);
}

// An existing file of that name is emptied, not refused.
void DWF_file_Create(const char* name, std::int32_t length, std::int16_t& handle, std::int16_t& status) {
    openHandle(name, length, O_RDWR | O_CREAT | O_TRUNC, handle, status, true);
}

void DWF_file_Close(std::int16_t handle, std::int16_t& status) {
    const int fd = fdOf(handle);
    if (fd < 0) {
        status = 6;
        return;
    }
    // Given up before the close, so the handle is free again even when close reports an error.
    g_fds[handle] = -1;
    status = ::close(fd) == 0 ? 0 : -1;
}

void DWF_file_ReadBytes(std::int16_t handle, void* buffer, std::int32_t n, std::int32_t& count,
                        std::int16_t& status) {
    count = 0;
    const int fd = fdOf(handle);
    if (fd < 0 || !buffer || n < 0) {
        status = -1;
        return;
    }
    auto* p = static_cast<char*>(buffer);
    // One read may deliver less than asked, so it repeats until n bytes or the end of the file.
    // Asking for 28 with 10 left gives count 10 and status 0, so callers must check the count as
    // well.
    while (count < n) {
        const ssize_t r = ::read(fd, p + count, static_cast<std::size_t>(n - count));
        // A read interrupted by a signal before any data came is simply repeated.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            status = -1;
            return;
        }
        if (r == 0) break;
        count += static_cast<std::int32_t>(r);
    }
    status = 0;
}

void DWF_file_WriteBytes(std::int16_t handle, const void* buffer, std::int32_t n, std::int32_t& count,
                         std::int16_t& status) {
    count = 0;
    const int fd = fdOf(handle);
    if (fd < 0 || !buffer || n < 0) {
        status = -1;
        return;
    }
    const auto* p = static_cast<const char*>(buffer);
    while (count < n) {
        const ssize_t w = ::write(fd, p + count, static_cast<std::size_t>(n - count));
        if (w < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure; repeating it could keep the loop going forever.
        // count still tells how much was written.
        if (w <= 0) {
            status = -1;
            return;
        }
        count += static_cast<std::int32_t>(w);
    }
    status = 0;
}

void DWF_file_Seek(std::int16_t handle, std::int32_t whence, std::int32_t offset, std::int32_t& position,
                   std::int16_t& status) {
    const int fd = fdOf(handle);
    // Any other whence becomes -1 and is refused below, leaving position as it was.
    const int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (fd < 0 || w < 0) {
        status = -1;
        return;
    }
    const off_t r = ::lseek(fd, offset, w);
    // position has 32 bits, so an offset past 2147483647 is reported as a failure instead of being
    // cut.
    if (r < 0 || r > 0x7FFFFFFF) {
        status = -1;
        return;
    }
    position = static_cast<std::int32_t>(r);
    status = 0;
}

void DWF_file_CloseAll() {
    for (int h = 1; h <= kHandles; ++h)
        if (g_fds[h] >= 0) {
            ::close(g_fds[h]);
            // Marked free, so an old handle is refused instead of reaching a descriptor number the
            // system has since given to another file.
            g_fds[h] = -1;
        }
}

// --- Drawings of the display list ----------------------------------------------

namespace {
DrawingChecker listedCheck = nullptr;
ListedDrawingLoader listedLoad = nullptr;
}  // namespace

// Without a registered checker the ordinary drawing check is used, so this works before
// DWF_file_SetListedDrawingLoader has been called.
int DWF_file_CheckListedDrawing(std::uint8_t* entry) {
    return listedCheck ? listedCheck(entry) : DWF_file_CheckDrawing(entry);
}

int DWF_file_LoadListedDrawing(std::uint16_t number, std::uint8_t* entry, std::uint16_t& row) {
    row = 0;
    // Role 1 while it loads, as a drawing is read; the display list gives the
    // work model its role back afterwards.
    return listedLoad ? listedLoad(number, entry, row) : DWF_file_LoadIntoModel(number, 1, entry, row);
}

bool DWF_file_EntryHasOMark(const std::uint8_t* entry) { return dwent::word(entry, kEntryOMarkOffset) == 1; }

// Replaces both functions together; passing null for either brings back its default.
void DWF_file_SetListedDrawingLoader(DrawingChecker check, ListedDrawingLoader load) {
    listedCheck = check;
    listedLoad = load;
}

void DWF_file_RemoveNamed(const char* name, std::int32_t length, std::int16_t& result) {
    std::string native;
    result = nativeName(name, length, native) && ::unlink(native.c_str()) == 0 ? 0 : -1;
}

std::int16_t DWF_fs_ReadRecord28(std::int16_t handle, std::uint8_t buffer[28]) {
    std::int32_t count = 0;
    std::int16_t status = 0;
    DWF_file_ReadBytes(handle, buffer, 28, count, status);
    // A record cut short by the end of the file counts as a failure here, although
    // DWF_file_ReadBytes reports status 0 for it.
    return status == 0 && count == 28 ? 0 : 1;
}

std::int16_t DWF_fs_WriteRecord28(std::int16_t handle, const std::uint8_t buffer[28]) {
    std::int32_t count = 0;
    std::int16_t status = 0;
    DWF_file_WriteBytes(handle, buffer, 28, count, status);
    return status == 0 && count == 28 ? 0 : 1;
}
