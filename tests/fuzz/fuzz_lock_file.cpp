// Fuzz target: a lock file left with any bytes in a drawing directory. An
// unheld lock file is stale: it is taken at once whatever it holds, its text
// rewritten, and released.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fs.h"
#include "platform/path.h"
#include "tests/fuzz/support.h"

namespace {

std::string drive() {
    static std::string path = [] {
        const std::string d = kvfuzz::Scratch().file("drive");
        ::mkdir(d.c_str(), 0700);
        ::setenv("KVDRIVE_D", d.c_str(), 1);
        PF_drive_Reset();
        return d;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string d = drive();
    ::mkdir((d + "/demo").c_str(), 0700);
    const int fd = ::open((d + "/demo/kvdraft.lck").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    if (size && ::write(fd, data, size) < 0) {
    }
    ::close(fd);
    DWF_fs_SetLockDelay([](int) { std::abort(); });  // a stale lock needs no wait
    DirectoryLocator where;
    std::strcpy(where.drive, "D");
    std::strcpy(where.directory, "demo");
    std::int16_t handle = -1;
    if (DWF_fs_LockDirectoryAt(where, handle, 0) != 0 || handle < 0) std::abort();
    DWF_fs_UnlockDirectoryAt(where, handle);
    if (handle != -1) std::abort();
    return 0;
}
