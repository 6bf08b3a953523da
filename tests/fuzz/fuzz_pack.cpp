// Fuzz target: a packed drawing stream of any bytes unpacked into a drawing
// directory. Heads that are short, damaged, name paths or claim more bytes
// than the stream holds must give 1 and leave the directory as it was; a
// stream that unpacks gives files that are removed again for the next input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file.h"
#include "files/head.h"
#include "platform/path.h"
#include "tests/fuzz/support.h"

namespace {

std::string drive() {
    static std::string path = [] {
        const std::string d = kvfuzz::Scratch().file("drive");
        ::mkdir(d.c_str(), 0700);
        ::mkdir((d + "/demo").c_str(), 0700);
        ::setenv("KVDRIVE_D", d.c_str(), 1);
        PF_drive_Reset();
        return d;
    }();
    return path;
}

// The names in the drawing directory; with remove, they are removed.
int files(const std::string& dir, bool remove) {
    int n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            ++n;
            if (remove) ::unlink((dir + "/" + e->d_name).c_str());
        }
        ::closedir(d);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    const std::string dir = drive() + "/demo";
    files(dir, true);
    // Byte 0 is the count of files (0..7), the rest the stream.
    const std::int32_t count = size ? data[0] % 8 : 0;
    const std::string path = kvfuzz::WriteFile("stream", size ? data + 1 : data, size ? size - 1 : 0);
    if (path.empty()) return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::uint8_t entry[kDrawingEntryBytes];
    dwent::clear(entry);
    entry[kEntryDriveOffset] = 'D';
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, "demo");
    dwent::setText(entry, kEntryFileNameOffset, kEntryFileNameChars, "000001");
    const std::int16_t s = DWF_file_UnpackDrawing(count, fd, entry);
    ::close(fd);
    if (s != 0 && s != 1) kvfuzz::Fail("unpack status");
    const int made = files(dir, true);
    if (s == 1 && made != 0) kvfuzz::Fail("a failed unpack left files");
    if (s == 0 && made > count) kvfuzz::Fail("more files than the count");
    if (files(drive(), false) != 1) kvfuzz::Fail("a file outside the drawing directory");
    return 0;
}
