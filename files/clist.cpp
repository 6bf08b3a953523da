// files/clist.cpp — folder list files.
#include "files/clist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/fs.h"
#include "platform/path.h"

namespace {

constexpr char kCreateBlock[31] = "KVDRAFT FOLDER LIST 1.0.......";
constexpr std::uint8_t kFiller[kFolderRecordBytes] = {0x55, 0x55, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E};

void nameOf(const DirectoryLocator& where, char out[6]) {
    std::memset(out, ' ', 6);
    for (int i = 0; i < 6 && where.dirFile[i] && where.dirFile[i] != ' '; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(where.dirFile[i])));
}

void freeRecord(int number, std::uint8_t out[8]) {
    std::memcpy(out, kFiller, 8);
    out[0] = out[1] = 0xFF;
    out[2] = static_cast<std::uint8_t>(number);
}

bool inUse(const std::uint8_t r[8]) { return r[0] == 0xAA && r[1] == 0xAA; }

std::int64_t recordAt(int index) { return kFolderListHead + static_cast<std::int64_t>(kFolderRecordBytes) * index; }

// The folder number that a folder's directory file holds, or -1.
int folderNumberOf(const DirectoryLocator& where, const std::uint8_t name[6]) {
    DirectoryLocator folder = where;
    std::memset(folder.dirFile, 0, sizeof folder.dirFile);
    for (int i = 0; i < 6 && name[i] != ' ' && name[i] != 0; ++i)
        folder.dirFile[i] = static_cast<char>(std::tolower(name[i]));
    int fd = -1;
    DirectoryFileHeader h;
    if (DWF_dfile_Open(folder, fd, 4, h) != 0) return -1;
    ::close(fd);
    return h.folder < kFolderRecords ? h.folder : -1;
}

}  // namespace

std::int16_t DWF_clist_Open(const DirectoryLocator& where, int mode, int& fd, std::int16_t& count, std::string& path) {
    fd = -1;
    count = 0;
    DWF_path_FolderListPath(where, path);
    if (path.empty()) return kCannotOpen;
    const std::int16_t access = DWF_fs_CheckAccess(path.c_str(), mode == 4 ? kAccessRead : kAccessWrite);
    if (access != 0) return access;
    fd = DWF_fs_OpenNative(path.c_str(), mode == 4 ? 0 : 1);
    if (fd < 0) return kCannotOpen;
    std::uint8_t raw[2];
    if (!DWF_fs_ReadAt(fd, 0, raw, 2) || ::lseek(fd, kFolderListHead, SEEK_SET) < 0) {
        ::close(fd);
        fd = -1;
        return kCannotOpen;
    }
    count = le::s16(raw);
    return 0;
}

std::int16_t DWF_clist_Create(const DirectoryLocator& where) {
    std::string path, n;
    DWF_path_FolderListPath(where, path);
    if (path.empty() || PF_path_ToNative(path, n) != 0) return kCannotOpen;
    const int fd = ::open(n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return kCannotOpen;
    std::uint8_t image[kFolderListHead + kFolderRecordBytes * kFolderRecords];
    le::store<std::uint16_t>(image, 0);
    std::memcpy(image + 2, kCreateBlock, 30);
    for (int i = 0; i < kFolderRecords; ++i) freeRecord(i, image + recordAt(i));
    bool ok = DWF_fs_WriteAt(fd, 0, image, sizeof image);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(n.c_str());
        return 1;
    }
    return 0;
}

std::int16_t DWF_clist_Update(const DirectoryLocator& where, int kind, std::int16_t& count, std::int16_t& number) {
    int fd = -1;
    std::string path;
    if (DWF_clist_Open(where, 2, fd, count, path) != 0) return 1;
    char name[6];
    nameOf(where, name);
    struct stat st {};
    const std::int64_t records = ::fstat(fd, &st) == 0 ? (st.st_size - kFolderListHead) / kFolderRecordBytes : 0;
    int index = -1, passed = 0;
    bool found = false;
    for (int i = 0; i < records && i < 4 * kFolderRecords; ++i) {
        std::uint8_t r[8];
        if (!DWF_fs_ReadAt(fd, recordAt(i), r, 8)) break;
        if (inUse(r)) {
            if (kind == 2 && std::memcmp(r + 2, name, 6) == 0) {
                index = i;
                found = true;
                break;
            }
            if (kind == 1 && std::memcmp(r + 2, name, 6) == 0) {
                ::close(fd);
                return 1;  // listed already
            }
            if (++passed >= count && kind == 2) break;
        } else if (kind == 1) {
            index = i;
            break;
        }
    }
    ::close(fd);
    if (kind == 2) {
        if (!found || DWF_clist_FreeRecord(where, index, -1) != 0 || DWF_clist_AddCount(where, -1) != 0) return 1;
        count = static_cast<std::int16_t>(count - 1);
        return 0;
    }
    if (index < 0) index = static_cast<int>(std::max<std::int64_t>(records, 0));
    if (DWF_clist_ReserveRecord(where, index, number) != 0 || DWF_clist_AddCount(where, 1) != 0) return 1;
    count = static_cast<std::int16_t>(count + 1);
    return DWF_clist_Pad(where);
}

std::int16_t DWF_clist_ReserveRecord(const DirectoryLocator& where, int index, std::int16_t& number) {
    int fd = -1;
    std::int16_t count = 0;
    std::string path;
    if (DWF_clist_Open(where, 2, fd, count, path) != 0) return 1;
    std::uint8_t r[8] = {};
    number = -1;
    if (DWF_fs_ReadAt(fd, recordAt(index), r, 8) && r[0] == 0xFF && r[1] == 0xFF && r[2] < kFolderRecords) number = r[2];
    if (number < 0) {
        bool used[kFolderRecords] = {};
        for (int i = 0; i < kFolderRecords; ++i) {
            std::uint8_t u[8];
            if (!DWF_fs_ReadAt(fd, recordAt(i), u, 8)) break;
            if (!inUse(u)) continue;
            const int n = folderNumberOf(where, u + 2);
            if (n >= 0) used[n] = true;
        }
        for (int n = 0; n < kFolderRecords && number < 0; ++n)
            if (!used[n]) number = static_cast<std::int16_t>(n);
    }
    if (number < 0) {
        ::close(fd);
        return 1;
    }
    std::uint8_t w[8] = {0xAA, 0xAA};
    nameOf(where, reinterpret_cast<char*>(w + 2));
    const bool ok = DWF_fs_WriteAt(fd, recordAt(index), w, 8);
    ::close(fd);
    return ok ? 0 : 1;
}

std::int16_t DWF_clist_FreeRecord(const DirectoryLocator& where, int index, int number) {
    int fd = -1;
    std::int16_t count = 0;
    std::string path;
    if (DWF_clist_Open(where, 2, fd, count, path) != 0) return 1;
    if (number < 0) {
        std::uint8_t r[8] = {};
        number = index;
        if (DWF_fs_ReadAt(fd, recordAt(index), r, 8) && inUse(r)) {
            const int n = folderNumberOf(where, r + 2);
            if (n >= 0) number = n;
        }
    }
    std::uint8_t w[8];
    freeRecord(number % kFolderRecords, w);
    const bool ok = DWF_fs_WriteAt(fd, recordAt(index), w, 8);
    ::close(fd);
    return ok ? 0 : 1;
}

std::int16_t DWF_clist_AddCount(const DirectoryLocator& where, int change) {
    int fd = -1;
    std::int16_t count = 0;
    std::string path;
    if (DWF_clist_Open(where, 2, fd, count, path) != 0) return 1;
    std::uint8_t raw[2];
    le::store<std::int16_t>(raw, static_cast<std::int16_t>(std::max(0, count + change)));
    const bool ok = DWF_fs_WriteAt(fd, 0, raw, 2);
    ::close(fd);
    return ok ? 0 : 1;
}

std::int16_t DWF_clist_Pad(const DirectoryLocator& where) {
    int fd = -1;
    std::int16_t count = 0;
    std::string path;
    if (DWF_clist_Open(where, 2, fd, count, path) != 0) return 1;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    const std::int64_t r = ok ? (st.st_size - kFolderListHead) / kFolderRecordBytes : 0;
    for (std::int64_t i = r; ok && i % 4 != 0; ++i) ok = DWF_fs_WriteAt(fd, recordAt(static_cast<int>(i)), kFiller, 8);
    ::close(fd);
    return ok ? 0 : 1;
}

std::int16_t DWF_clist_HasName(const DirectoryLocator& where) {
    char names[kFolderRecords][7];
    std::int16_t count = 0;
    if (DWF_dir_ReadNames(where, names, count) != 0) return 1;
    char want[7] = {};
    nameOf(where, want);
    for (int i = 0; i < 6; ++i) if (want[i] == ' ') want[i] = '\0';
    for (int i = 0; i < count; ++i)
        if (strncasecmp(names[i], want, 7) == 0) return 0;
    return 1;
}

std::int16_t DWF_clist_RemoveFolder(const DirectoryLocator& where) {
    std::int16_t count = 0, number = 0;
    if (DWF_clist_Update(where, 2, count, number) != 0) return 1;
    std::string file, companion;
    DWF_path_DirectoryFiles(where, file, companion);
    if (DWF_fs_Delete(file.c_str()) != 0) {
        DWF_clist_Update(where, 1, count, number);
        return 1;
    }
    DWF_fs_Delete(companion.c_str());
    if (count <= 0) {
        std::string list, dir, n;
        DWF_path_FolderListPath(where, list);
        DWF_fs_Delete(list.c_str());
        DWF_path_DirectoryPath(where, dir);
        if (PF_path_ToNative(dir, n) == 0) ::rmdir(n.c_str());  // only when nothing else is left
    }
    return 0;
}
