// Fuzz target: a drawing directory whose directory file and folder list
// file hold any bytes, read into a table and searched. Chains that loop,
// counts past the file or past the table, and names that would leave the
// directory must end the reading without a crash or a hang.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/dir.h"
#include "files/path.h"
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

void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    if (size && ::write(fd, data, size) < 0) {
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string d = drive();
    // The first half is the directory file, the rest the folder list.
    const std::size_t half = size / 2;
    put(d + "/demo/parts.dir", data, half);
    put(d + "/demo/kvdirs.lst", data + half, size - half);
    DirectoryLocator where;
    std::strcpy(where.drive, "D");
    std::strcpy(where.directory, "demo");
    std::strcpy(where.dirFile, "parts");
    DWF_dir_Reset();
    std::int16_t table = 0;
    if (DWF_dir_Alloc(table, kDirectoryLookupEntries) != 0) std::abort();
    std::int32_t count = 0;
    DWF_dir_ReadFile(where, table, count);
    if (count < 0 || count > kDirectoryLookupEntries) std::abort();
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t entry[kDrawingEntryBytes];
        if (DWF_dir_GetEntry(table, i, entry) != 0) std::abort();
        std::string path;
        DWF_path_FormatDrawingPath(entry, path);
        // No component of the path may climb out of the drawing directory.
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('\\', start), path.size());
            const std::string part = path.substr(start, end - start);
            if (!part.empty() && part.find_first_not_of('.') == std::string::npos) std::abort();
            start = end + 1;
        }
    }
    DWF_dir_Free(table);
    std::uint8_t found[kDrawingEntryBytes];
    DWF_dir_FindDrawing(where, "BRACKET         A   ", found);
    char names[100][7];
    std::int16_t n = 0;
    DWF_dir_ReadNames(where, names, n);
    if (n < 0 || n > 100) std::abort();
    return 0;
}
