// files/maint.cpp — changing stored drawings without loading them.
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/clist.h"
#include "files/cp.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/fs.h"
#include "files/rec.h"
#include "platform/path.h"

namespace {

// The files of a drawing: the drawing file and every file whose name starts
// with the drawing's 6-character file name, in the drawing directory.
std::vector<std::string> drawingFiles(const std::uint8_t* entry, bool withDrawing) {
    std::vector<std::string> out;
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return out;
    const std::size_t slash = native.rfind('/');
    const std::string dir = native.substr(0, slash), base = native.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, base.size(), base) != 0) continue;
        if (!withDrawing && name == base) continue;
        out.push_back(dir + "/" + name);
    }
    ::closedir(d);
    return out;
}

bool upperEqual(const char* a, const char* b) {
    for (int i = 0; i < 8; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::int16_t writeOwner(const std::uint8_t* entry, const char owner[8]) {
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (DWF_fs_CheckAccess(path.c_str(), kAccessWrite) != 0) return 1;
    const int fd = DWF_fs_OpenNative(path.c_str(), 1);
    if (fd < 0) return 1;
    const int o = DWF_fs_PeekHeaderOffsetFd(fd);
    char text[8];
    DWF_fmt_PackName(std::string(owner, strnlen(owner, 8)).c_str(), text);
    std::int16_t error = 0;
    DWF_cp_Convert(0, o == 8 ? 0 : 5, text, 8, error);
    const bool ok = DWF_fs_WriteAt(fd, o + hdr::kOwner, text, 8) && ::fsync(fd) == 0;
    ::close(fd);
    return ok ? 0 : 1;
}

// Rewrites the drawing's record from the entry.
std::int16_t rewriteRecord(const std::uint8_t* entry) {
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    int fd = -1;
    DirectoryFileHeader h;
    if (DWF_dfile_Open(where, fd, 2, h) != 0) return 1;
    int slot = 0;
    std::int16_t result = 2;
    std::uint16_t a = 0, b = 0;
    std::uint8_t record[kRecordBytes];
    if (DWF_dfile_Find(entry, fd, h, slot) == 0 && DWF_dfile_ReadSlot(fd, slot, a, b, record)) {
        DWF_rec_EntryToSlot(entry, 1, record);
        result = DWF_dfile_WriteSlot(fd, slot, a, b, record) && ::fsync(fd) == 0 ? 0 : 1;
    }
    ::close(fd);
    return result;
}

std::int16_t headerAndRecord(std::uint8_t* entry) {
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (DWF_file_WriteHeaderFields(path.c_str(), entry) != 0) return 1;
    return rewriteRecord(entry);
}

}  // namespace

std::int16_t DWF_file_WriteHeaderFields(const char* path, const std::uint8_t entry[kDrawingEntryBytes]) {
    if (DWF_fs_CheckAccess(path, kAccessWrite) != 0) return kCannotOpen;
    const int fd = DWF_fs_OpenNative(path, 1);
    if (fd < 0) return kCannotOpen;
    const int o = DWF_fs_PeekHeaderOffsetFd(fd);
    char field[9] = "        ";
    const int n = dwent::textLength(entry, kEntryDirFileOffset, kEntryDirFileChars);
    for (int i = 0; i < n; ++i) field[i] = static_cast<char>(std::toupper(entry[kEntryDirFileOffset + i]));
    std::memcpy(field + n, "00", 2);
    std::int16_t error = 0;
    DWF_cp_Convert(0, o == 8 ? 0 : 5, field, 8, error);
    std::uint8_t piece[kIdentityBytes];
    DWF_fs_ReadAt(fd, o + hdr::kIdentity, piece, sizeof piece);
    DWF_rec_EntryToHeader(entry, o == 8 ? 1 : 0, piece);
    const bool ok = DWF_fs_WriteAt(fd, o + hdr::kDirFileName, field, 8) && DWF_fs_WriteAt(fd, o + hdr::kIdentity, piece, 30) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    return ok ? 0 : 1;
}

std::int16_t DWF_file_Release(std::uint8_t entry[kDrawingEntryBytes], const char owner[8]) {
    if (dwent::word(entry, kEntryStateOffset) != 2) return 1;
    char stored[8];
    if (DWF_head_ReadOwner(entry, stored) != 0 || !upperEqual(stored, owner)) return 1;
    if (writeOwner(entry, kNoOwner) != 0) return 1;
    dwent::setWord(entry, kEntryStateOffset, 1);
    return headerAndRecord(entry) == 0 ? 0 : 1;
}

std::int16_t DWF_file_ReserveForOwner(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char newOwner[8]) {
    if (dwent::word(entry, kEntryStateOffset) == 2) {
        if (std::memcmp(owner, kNoOwner, 8) == 0 || DWF_file_Release(entry, owner) != 0) return 1;
    }
    if (writeOwner(entry, newOwner) != 0) return 1;
    dwent::setWord(entry, kEntryStateOffset, 2);
    return headerAndRecord(entry) == 0 ? 0 : 1;
}

std::int16_t DWF_file_ReserveChecked(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char* newOwner) {
    std::int16_t lock = -1;
    if (DWF_fs_LockDirectoryOf(entry, lock, 0) != 0) return 28;
    std::uint8_t found[kDrawingEntryBytes];
    const std::int16_t f = DWF_dir_FindDrawing(DWF_path_LocatorOf(entry), reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), found);
    std::int16_t status = 0;
    if (f == kNotWritable) status = 8;
    else if (f == 2) status = 0;
    else if (f != 0) status = 14;
    else {
        const std::int16_t state = dwent::word(found, kEntryStateOffset);
        if (state == 3) status = 17;
        else if (state == 1) status = newOwner && DWF_file_ReserveForOwner(found, owner, newOwner) == 0 ? 0 : (newOwner ? 1 : 0);
        else if (newOwner) {
            char stored[8];
            status = DWF_head_ReadOwner(found, stored) == 0 && upperEqual(stored, owner)
                         ? (DWF_file_ReserveForOwner(found, owner, newOwner) == 0 ? 0 : 1)
                         : 18;
        } else {
            status = DWF_file_Release(found, owner) == 0 ? 0 : 23;
        }
    }
    DWF_fs_UnlockDirectoryOf(entry, lock);
    if (status == 0 && newOwner) dwent::setWord(entry, kEntryStateOffset, 2);
    return status;
}

std::int16_t DWF_file_ChangeIdentifier(std::uint8_t entry[kDrawingEntryBytes], const char newId[20]) {
    const std::int16_t state = DWF_rec_CheckState(entry, 2);
    if (state != 0) return state;
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    int fd = -1;
    DirectoryFileHeader h;
    if (DWF_dfile_Open(where, fd, 2, h) != 0) return -137;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    int slot = 0, other = 0;
    if (DWF_dfile_Find(entry, fd, h, slot) != 0) return 2;
    std::uint16_t a = 0, b = 0;
    std::uint8_t old[kRecordBytes];
    if (!DWF_dfile_ReadSlot(fd, slot, a, b, old)) return 2;
    std::uint8_t renamed[kDrawingEntryBytes];
    std::memcpy(renamed, entry, sizeof renamed);
    std::memcpy(renamed + kEntryIdentifierOffset, newId, 20);
    if (DWF_dfile_Find(renamed, fd, h, other) == 0) return -136;
    std::uint8_t record[kRecordBytes];
    std::memcpy(record, old, sizeof record);
    DWF_rec_EntryToSlot(renamed, 1, record);
    if (!DWF_dfile_WriteSlot(fd, slot, a, b, record)) return -103;
    std::string path;
    DWF_path_FormatDrawingPath(renamed, path);
    if (DWF_file_WriteHeaderFields(path.c_str(), renamed) != 0) {
        DWF_dfile_WriteSlot(fd, slot, a, b, old);
        return -103;
    }
    ::fsync(fd);
    std::memcpy(entry, renamed, kDrawingEntryBytes);
    return 0;
}

std::int16_t DWF_file_ChangeIdentifierChecked(std::uint8_t entry[kDrawingEntryBytes], const char newId[20], const char owner[8]) {
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (state == 3) return 17;
    if (state == 2) {
        if (DWF_file_Release(entry, owner) != 0) return 18;
        std::int16_t s = DWF_file_ChangeIdentifier(entry, newId);
        if (s == -136) s = 13;
        DWF_file_ReserveForOwner(entry, owner, owner);
        return s;
    }
    const std::int16_t s = DWF_file_ChangeIdentifier(entry, newId);
    return s == -136 ? 13 : s;
}

std::int16_t DWF_file_SetMarks(std::uint8_t entry[kDrawingEntryBytes], const std::uint8_t marks[kDrawingEntryBytes]) {
    char owner[8];
    if (DWF_head_ReadOwner(entry, owner) == 0) return 1;
    for (int off : {kEntryFrameMarkOffset, kEntryStateOffset, kEntryOMarkOffset})
        dwent::setWord(entry, off, dwent::word(marks, off));
    return headerAndRecord(entry) == 0 ? 0 : 1;
}

std::int16_t DWF_file_DeleteDrawing(std::uint8_t entry[kDrawingEntryBytes], int report) {
    if (report) {
        const std::int16_t s = DWF_rec_CheckState(entry, 2);
        if (s != 0) return s;
    }
    std::int16_t count = 0;
    if (DWF_dir_UpdateRecord(entry, 2, count) != 0) return 1;
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (!path.empty()) DWF_fs_Delete(path.c_str());
    DWF_file_RemoveParts(entry);
    if (count == 0) DWF_clist_RemoveFolder(DWF_path_LocatorOf(entry));
    return 0;
}

std::int16_t DWF_file_DeleteChecked(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], int lock) {
    if (DWF_dir_CheckDirectory(DWF_path_LocatorOf(entry)) == 22) return 22;
    const std::int16_t s = DWF_file_CheckDrawing(entry);
    if (s == 2) return 10;
    if (s == 8 || s == 17 || s == 57 || s == 58 || s == 10) return s;
    if (s == 18) {
        char stored[8];
        if (DWF_head_ReadOwner(entry, stored) != 0 || !upperEqual(stored, owner) || DWF_file_Release(entry, owner) != 0) return 18;
    } else if (s != 13) {
        return s == -103 ? 8 : 14;
    }
    std::int16_t handle = -1;
    if (lock && DWF_fs_LockDirectoryOf(entry, handle, 0) != 0) return 28;
    const std::int16_t d = DWF_file_DeleteDrawing(entry, 0);
    if (lock) DWF_fs_UnlockDirectoryOf(entry, handle);
    return d;
}

std::int16_t DWF_fs_CountDrawingFiles(const std::uint8_t entry[kDrawingEntryBytes], std::int32_t& count) {
    count = 0;
    for (const std::string& f : drawingFiles(entry, true))
        if (::access(f.c_str(), R_OK) == 0) ++count;
    return 0;
}

void DWF_file_DrawingSize(const std::uint8_t entry[kDrawingEntryBytes], std::int64_t& sum) {
    sum = 0;
    for (const std::string& f : drawingFiles(entry, true)) {
        struct stat st {};
        if (::stat(f.c_str(), &st) == 0) sum += st.st_size;
    }
}

std::int16_t DWF_file_RemoveParts(const std::uint8_t entry[kDrawingEntryBytes]) {
    for (const std::string& f : drawingFiles(entry, false)) ::unlink(f.c_str());
    return 0;
}

std::int16_t DWF_file_CopyParts(const std::uint8_t source[kDrawingEntryBytes], const std::uint8_t target[kDrawingEntryBytes]) {
    std::string from, to, fromNative, toNative;
    DWF_path_FormatDrawingPath(source, from);
    DWF_path_FormatDrawingPath(target, to);
    if (from.empty() || to.empty() || PF_path_ToNative(from, fromNative) != 0 || PF_path_ToNative(to, toNative) != 0)
        return -110;
    const std::size_t base = fromNative.size();
    for (const std::string& f : drawingFiles(source, true)) {
        // The part's suffix (empty for the drawing file) names the copy.
        const std::string copy = toNative + f.substr(base);
        const std::int16_t s = DWF_fs_CopyFile(f.c_str(), copy.c_str(), 0);
        if (s != 0) return s;
        DWF_fs_SetHidden(copy.c_str());
    }
    return 0;
}
