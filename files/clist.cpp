// files/clist.cpp — folder list files.
#include "files/clist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/fs.h"
#include "files/text.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

// Keeps the folder list of a drawing directory in step with the directory files on disk. Changes
// share one path: beginChange opens a replacement copy and reads its count and size, the helpers
// edit that copy, and commit puts it in place, so a return before commit leaves the list
// unchanged. An in-use record holds a name but no number. The number sits in the header of the
// folder's directory file, which is why reserving, freeing and checking read the disk as well as
// the list.
constexpr char kCreateBlock[31] = "KVDRAFT FOLDER LIST 1.0.......";
// The first two bytes differ from both the in-use and the free marks, so a filler is never taken
// for either.
constexpr std::uint8_t kFiller[kFolderRecordBytes] = {0x55, 0x55, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E};
constexpr int kScanRecords = 4 * kFolderRecords;  // records looked at past the folders in use

// Gives exactly six characters, blank-padded and without a terminator, the form the records hold,
// so names can be compared with memcmp. The name ends at the first NUL or blank.
void nameOf(const DirectoryLocator& where, char out[6]) {
    std::memset(out, ' ', 6);
    for (int i = 0; i < 6 && where.dirFile[i] && where.dirFile[i] != ' '; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(where.dirFile[i])));
}

// Starts from the filler so that the five bytes after the number have fixed contents.
void freeRecord(int number, std::uint8_t out[8]) {
    std::memcpy(out, kFiller, 8);
    out[0] = out[1] = 0xFF;
    out[2] = static_cast<std::uint8_t>(number);
}

bool inUse(const std::uint8_t r[8]) { return r[0] == 0xAA && r[1] == 0xAA; }
// The range test matters because callers index 100-element arrays with r[2]. A record marked 0xFF
// 0xFF with a number of 100 or more is neither free nor filler, and damageOf reports it.
bool isFree(const std::uint8_t r[8]) { return r[0] == 0xFF && r[1] == 0xFF && r[2] < kFolderRecords; }
bool isFiller(const std::uint8_t r[8]) { return std::memcmp(r, kFiller, 8) == 0; }

// Record 0 starts at byte 32 and record 100 would start at 32 + 8 * 100 = 832, so
// recordAt(kFolderRecords) is also the size of a list of 100 records.
std::int64_t recordAt(int index) { return kFolderListHead + static_cast<std::int64_t>(kFolderRecordBytes) * index; }

// Reverses nameOf: the blank-padded upper-case name becomes a lower-case, zero-filled dirFile,
// while the rest of the locator is kept.
DirectoryLocator folderLocator(const DirectoryLocator& where, const std::uint8_t name[6]) {
    DirectoryLocator folder = where;
    std::memset(folder.dirFile, 0, sizeof folder.dirFile);
    for (int i = 0; i < 6 && name[i] != ' ' && name[i] != 0; ++i)
        folder.dirFile[i] = static_cast<char>(std::tolower(name[i]));
    return folder;
}

// The folder number that a folder's directory file holds, or -1.
int folderNumberOf(const DirectoryLocator& where, const std::uint8_t name[6]) {
    int fd = -1;
    DirectoryFileHeader h;
    if (DWF_dfile_Open(folderLocator(where, name), fd, 4, h) != 0) return -1;
    ::close(fd);
    // A number of 100 or more counts as unreadable, since callers use the result as an index into
    // arrays of kFolderRecords.
    return h.folder < kFolderRecords ? h.folder : -1;
}

bool nativeDirectory(const DirectoryLocator& where, std::string& out) {
    std::string dir;
    DWF_path_DirectoryPath(where, dir);
    return !dir.empty() && PF_path_ToNative(dir, out) == 0;
}

// What the drawing directory holds on disk: its directory files (by folder
// name, upper case, with the folder number their header holds, -1 when it
// cannot be read) and the folder numbers that files of drawings carry (the
// first two of six leading digits).
struct OnDisk {
    // Names are six characters, blank-padded, just as in the records, so damageOf can look them up
    // without converting. The order is that of the directory read.
    std::vector<std::pair<std::string, int>> folders;
    bool numbers[kFolderRecords] = {};  // a number some file on disk takes
};

// Reads all the names first and closes the directory before it opens directory files for their
// numbers.
OnDisk scanDisk(const DirectoryLocator& where) {
    OnDisk out;
    std::string n;
    if (!nativeDirectory(where, n)) return out;
    DIR* d = ::opendir(n.c_str());
    if (!d) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        // Two digits give 0 to 99, so the index stays inside the array: a name starting with
        // 071234 marks number 7.
        if (name.size() >= 6 && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
            out.numbers[(name[0] - '0') * 10 + (name[1] - '0')] = true;
        // A stem of one to six characters plus the four of ".dir" gives the limits 5 and 10.
        if (name.size() < 5 || name.size() > 10 || !name.ends_with(".dir")) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        if (!DWF_text_IsBareName(stem.c_str(), 6)) continue;
        std::uint8_t upper[6];
        std::memset(upper, ' ', 6);
        for (std::size_t i = 0; i < stem.size(); ++i) upper[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(stem[i])));
        const int number = folderNumberOf(where, upper);
        // A folder whose number cannot be read is still recorded, with -1: damageOf then expects
        // it in the list, and repairable refuses to rebuild.
        out.folders.emplace_back(std::string(reinterpret_cast<const char*>(upper), 6), number);
        if (number >= 0) out.numbers[number] = true;
    }
    return out;
}

// A change of the list file: its bytes copied into a replacement beside it,
// changed there and put in place whole on commit.
struct ListChange {
    PF_Replacement replacement;
    // Follows addCountAt, so after a change it is the new count that callers hand back.
    std::int16_t count = 0;
    // Whole records at the time beginChange ran. It does not grow when a record is appended, which
    // is why padAt measures the file again.
    std::int64_t records = 0;
    int fd() const { return replacement.fd(); }
};

// On 0 the change is ready for editing and count and records are set. Any other result means that
// there is nothing to commit.
std::int16_t beginChange(const DirectoryLocator& where, ListChange& change) {
    std::string path, n;
    DWF_path_FolderListPath(where, path);
    if (path.empty()) return kCannotOpen;
    const std::int16_t access = DWF_fs_CheckAccess(path.c_str(), kAccessWrite);
    if (access != 0) return access;
    if (PF_path_ToNative(path, n) != 0 || DWF_fs_BeginChange(n, change.replacement) != 0) return kCannotOpen;
    std::uint8_t raw[2];
    struct stat st {};
    if (!DWF_fs_ReadAt(change.fd(), 0, raw, 2) || ::fstat(change.fd(), &st) != 0) {
        change.replacement.Abort();
        return kCannotOpen;
    }
    change.count = le::s16(raw);
    // The division drops a partial last record: 837 bytes give (837 - 32) / 8 = 100 records.
    change.records = st.st_size >= kFolderListHead ? (st.st_size - kFolderListHead) / kFolderRecordBytes : 0;
    return 0;
}

bool commit(ListChange& change) { return change.replacement.Commit() == PF_FILE_OK; }

// Puts the locator's folder into record index and returns its number, without touching the count.
// The number kept in the record is preferred; otherwise the lowest number that neither the disk
// nor a listed folder uses is taken. The number is not written into the record, so the caller has
// to carry it on.
bool reserveAt(const DirectoryLocator& where, ListChange& c, int index, std::int16_t& number) {
    std::uint8_t r[8] = {};
    number = -1;
    // A number is never taken when a file on disk carries it: a list file
    // that lost a record would otherwise give a folder's number again, and
    // the new folder's drawings would take the names of the old one's.
    const OnDisk disk = scanDisk(where);
    if (DWF_fs_ReadAt(c.fd(), recordAt(index), r, 8) && isFree(r) && !disk.numbers[r[2]]) number = r[2];
    if (number < 0) {
        bool used[kFolderRecords] = {};
        std::copy(std::begin(disk.numbers), std::end(disk.numbers), used);
        for (int i = 0; i < kFolderRecords; ++i) {
            // Adds the numbers of listed folders, read from their directory files. The loop stops
            // at the first record it cannot read, such as one past the end.
            std::uint8_t u[8];
            if (!DWF_fs_ReadAt(c.fd(), recordAt(i), u, 8)) break;
            if (!inUse(u)) continue;
            const int n = folderNumberOf(where, u + 2);
            if (n >= 0) used[n] = true;
        }
        for (int n = 0; n < kFolderRecords && number < 0; ++n)
            if (!used[n]) number = static_cast<std::int16_t>(n);
    }
    // All 100 numbers are taken.
    if (number < 0) return false;
    // Another number than the record kept: the free record that keeps the
    // number taken keeps the record's instead, so that no free record names
    // a folder in use.
    if (!isFree(r) || r[2] != number) {
        // Example: record 3 keeps number 3, but a drawing file on disk starts with 03, and 5 is
        // the lowest unused number. The folder gets 5, and the free record that kept 5 now keeps
        // 3, so number 3 is not lost from the list.
        for (int i = 0; i < c.records && i < kScanRecords; ++i) {
            std::uint8_t u[8];
            if (i == index || !DWF_fs_ReadAt(c.fd(), recordAt(i), u, 8) || !isFree(u) || u[2] != number) continue;
            std::uint8_t w[8];
            if (isFree(r)) freeRecord(r[2], w);
            else std::memcpy(w, kFiller, 8);
            if (!DWF_fs_WriteAt(c.fd(), recordAt(i), w, 8)) return false;
        }
    }
    std::uint8_t w[8] = {0xAA, 0xAA};
    nameOf(where, reinterpret_cast<char*>(w + 2));
    return DWF_fs_WriteAt(c.fd(), recordAt(index), w, 8);
}

// Turns record index into a free one. A negative number asks for a lookup in the folder's
// directory file, so that file must still exist at this point. If it cannot be read, the index
// stands in: record 7 of folder 12 keeps 12 with the file and 7 without it.
bool freeAt(const DirectoryLocator& where, ListChange& c, int index, int number) {
    if (number < 0) {
        std::uint8_t r[8] = {};
        number = index;
        if (DWF_fs_ReadAt(c.fd(), recordAt(index), r, 8) && inUse(r)) {
            const int n = folderNumberOf(where, r + 2);
            if (n >= 0) number = n;
        }
    }
    std::uint8_t w[8];
    // The remainder keeps the number below 100, as isFree demands: 107 becomes 7.
    freeRecord(number % kFolderRecords, w);
    return DWF_fs_WriteAt(c.fd(), recordAt(index), w, 8);
}

// Takes a difference, not a new value, and stops at zero: a count of 0 changed by -1 stays 0.
bool addCountAt(ListChange& c, int change) {
    std::uint8_t raw[2];
    c.count = static_cast<std::int16_t>(std::max(0, c.count + change));
    le::store<std::int16_t>(raw, c.count);
    return DWF_fs_WriteAt(c.fd(), 0, raw, 2);
}

// Fills the list up to a multiple of four records. With 101 records it writes fillers at 101, 102
// and 103 and stops at 104; with 100 it writes nothing.
bool padAt(ListChange& c) {
    struct stat st {};
    bool ok = ::fstat(c.fd(), &st) == 0;
    const std::int64_t r = ok ? (st.st_size - kFolderListHead) / kFolderRecordBytes : 0;
    for (std::int64_t i = r; ok && i % 4 != 0; ++i) ok = DWF_fs_WriteAt(c.fd(), recordAt(static_cast<int>(i)), kFiller, 8);
    return ok;
}

// The list made from the directory files: folder n's record is record n.
std::string listFromFolders(const OnDisk& disk) {
    // Needs a set of folders that repairable has accepted: each number is used directly as a
    // record index, so -1 would land in the head and a shared number would overwrite another
    // folder.
    std::string image(static_cast<std::size_t>(recordAt(kFolderRecords)), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(image.data());
    le::store<std::uint16_t>(p, static_cast<std::uint16_t>(disk.folders.size()));
    std::memcpy(p + 2, kCreateBlock, 30);
    // Every record starts free with its own index as number; the folders then replace theirs.
    for (int i = 0; i < kFolderRecords; ++i) freeRecord(i, p + recordAt(i));
    for (const auto& [name, number] : disk.folders) {
        std::uint8_t* r = p + recordAt(number);
        r[0] = r[1] = 0xAA;
        std::memcpy(r + 2, name.data(), 6);
    }
    return image;
}

// Why the list file does not agree with the directory, or "" when it does.
std::string damageOf(const std::vector<std::uint8_t>& bytes, const OnDisk& disk) {
    // The size checks come first because the count and the records are read from bytes without
    // further bounds checks.
    if (bytes.size() < static_cast<std::size_t>(kFolderListHead)) return "it is shorter than its head";
    if ((bytes.size() - kFolderListHead) % kFolderRecordBytes != 0) return "it ends inside a record";
    const std::size_t records = (bytes.size() - kFolderListHead) / kFolderRecordBytes;
    if (records < static_cast<std::size_t>(kFolderRecords)) return "it holds fewer than 100 records";
    std::set<std::string> listed;
    std::set<int> kept;
    int inUseCount = 0;
    // Only the first 400 records are looked at, the same limit as the searches in DWF_clist_Update
    // and reserveAt.
    for (std::size_t i = 0; i < records && i < static_cast<std::size_t>(kScanRecords); ++i) {
        const std::uint8_t* r = bytes.data() + recordAt(static_cast<int>(i));
        if (inUse(r)) {
            ++inUseCount;
            if (!listed.insert(std::string(reinterpret_cast<const char*>(r + 2), 6)).second) return "a folder is listed twice";
        } else if (isFree(r)) {
            kept.insert(r[2]);
        } else if (!isFiller(r)) {
            return "record " + std::to_string(i) + " is neither a folder, a free number nor a filler";
        }
    }
    if (le::s16(bytes.data()) != inUseCount) return "its count is not the number of folders it lists";
    for (const auto& [name, number] : disk.folders) {
        std::string trimmed = name;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        if (!listed.count(name)) return "the directory file of folder " + trimmed + " is not listed";
        // An unreadable number, -1, cannot be compared and is passed over here.
        if (number >= 0 && kept.count(number)) return "folder " + trimmed + "'s number is kept as free";
    }
    // Every folder on disk was found in the list above, so a different size means that the list
    // holds extra names.
    if (listed.size() != disk.folders.size()) return "it lists a folder without a directory file";
    return "";
}

// The list can be made again from the directory files when each holds a
// folder number of its own.
bool repairable(const OnDisk& disk) {
    // More than 100 folders cannot each have a number of their own. An empty set passes and yields
    // a list of 100 free records.
    if (disk.folders.size() > static_cast<std::size_t>(kFolderRecords)) return false;
    bool seen[kFolderRecords] = {};
    for (const auto& f : disk.folders) {
        if (f.second < 0 || seen[f.second]) return false;
        seen[f.second] = true;
    }
    return true;
}

}  // namespace

// On 0 the caller owns fd and must close it; on failure fd is -1. Modes other than 4 ask for write
// access to the file although the descriptor is opened for reading.
std::int16_t DWF_clist_Open(const DirectoryLocator& where, int mode, int& fd, std::int16_t& count, std::string& path) {
    fd = -1;
    count = 0;
    DWF_path_FolderListPath(where, path);
    if (path.empty()) return kCannotOpen;
    const std::int16_t access = DWF_fs_CheckAccess(path.c_str(), mode == 4 ? kAccessRead : kAccessWrite);
    if (access != 0) return access;
    // Read only: every change goes through a replacement of the whole file.
    fd = DWF_fs_OpenNative(path.c_str(), 0);
    if (fd < 0) return kCannotOpen;
    std::uint8_t raw[2];
    // The seek leaves the file at record 0, so the caller can read records one after another.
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
    std::uint8_t image[kFolderListHead + kFolderRecordBytes * kFolderRecords];
    le::store<std::uint16_t>(image, 0);
    std::memcpy(image + 2, kCreateBlock, 30);
    for (int i = 0; i < kFolderRecords; ++i) freeRecord(i, image + recordAt(i));
    // PF_REPLACE_NEW makes this fail when a list already exists, so a list in use is not
    // overwritten by an empty one.
    const int r = PF_file_Replace(n, std::string(reinterpret_cast<const char*>(image), sizeof image), PF_REPLACE_NEW);
    return r == PF_FILE_OK ? 0 : r == PF_FILE_CANNOT_WRITE ? 1 : kCannotOpen;
}

std::int16_t DWF_clist_Update(const DirectoryLocator& where, int kind, std::int16_t& count, std::int16_t& number) {
    ListChange c;
    if (beginChange(where, c) != 0) return 1;
    // Until the change is committed, count holds the old value, and a failure after this point
    // returns it.
    count = c.count;
    char name[6];
    nameOf(where, name);
    int index = -1, passed = 0;
    bool found = false;
    for (int i = 0; i < c.records && i < kScanRecords; ++i) {
        std::uint8_t r[8];
        if (!DWF_fs_ReadAt(c.fd(), recordAt(i), r, 8)) break;
        if (inUse(r)) {
            if (std::memcmp(r + 2, name, 6) == 0) {
                if (kind == 1) return 1;  // listed already
                index = i;
                found = true;
                break;
            }
            // A removal can stop once as many other folders as the count states have gone by: with
            // a count of 3, the third name that does not match ends the search. Free and filler
            // records in between are skipped without being counted.
            if (++passed >= count && kind == 2) break;
        } else if (kind == 1) {
            // An addition takes the first record not in use, whether free or filler.
            index = i;
            break;
        }
    }
    // One replacement for the whole change: the record, the count and the
    // padding reach the disk together or not at all.
    if (kind == 2) {
        // The -1 makes freeAt look up the folder's number in its directory file. For a removal,
        // the number argument is left untouched.
        if (!found || !freeAt(where, c, index, -1) || !addCountAt(c, -1) || !commit(c)) return 1;
        count = c.count;
        return 0;
    }
    // No gap was found, so the folder goes after the last record; padAt then fills up the group of
    // four.
    if (index < 0) index = static_cast<int>(std::max<std::int64_t>(c.records, 0));
    if (!reserveAt(where, c, index, number) || !addCountAt(c, 1) || !padAt(c) || !commit(c)) return 1;
    count = c.count;
    return 0;
}

// Changes the record alone. DWF_clist_AddCount has to follow, or DWF_clist_Check finds a count
// that does not match the folders listed.
std::int16_t DWF_clist_ReserveRecord(const DirectoryLocator& where, int index, std::int16_t& number) {
    ListChange c;
    if (beginChange(where, c) != 0) return 1;
    return reserveAt(where, c, index, number) && commit(c) ? 0 : 1;
}

// Like DWF_clist_ReserveRecord, leaves the count to the caller. A negative number makes freeAt
// look it up.
std::int16_t DWF_clist_FreeRecord(const DirectoryLocator& where, int index, int number) {
    ListChange c;
    if (beginChange(where, c) != 0) return 1;
    return freeAt(where, c, index, number) && commit(c) ? 0 : 1;
}

std::int16_t DWF_clist_AddCount(const DirectoryLocator& where, int change) {
    ListChange c;
    if (beginChange(where, c) != 0) return 1;
    return addCountAt(c, change) && commit(c) ? 0 : 1;
}

std::int16_t DWF_clist_Pad(const DirectoryLocator& where) {
    ListChange c;
    if (beginChange(where, c) != 0) return 1;
    return padAt(c) && commit(c) ? 0 : 1;
}

// A list that cannot be read gives 1 too, the same answer as a name that is not listed.
std::int16_t DWF_clist_HasName(const DirectoryLocator& where) {
    char names[kFolderRecords][7];
    std::int16_t count = 0;
    if (DWF_dir_ReadNames(where, names, count) != 0) return 1;
    char want[7] = {};
    nameOf(where, want);
    // Blanks become terminators, and the comparison covers seven characters, so the end of the
    // name takes part: AB does not match ABC.
    for (int i = 0; i < 6; ++i) if (want[i] == ' ') want[i] = '\0';
    for (int i = 0; i < count; ++i)
        if (strncasecmp(names[i], want, 7) == 0) return 0;
    return 1;
}

std::int16_t DWF_clist_Check(const DirectoryLocator& where) {
    std::string dir, path, n;
    DWF_path_DirectoryPath(where, dir);
    DWF_path_FolderListPath(where, path);
    if (dir.empty() || path.empty() || PF_path_ToNative(path, n) != 0) return 0;
    if (DWF_fs_CheckAccess(dir.c_str(), kAccessExists) != 0) return 0;  // nothing made yet
    std::vector<std::uint8_t> bytes;
    bool missing = false;
    {
        // With O_NOFOLLOW a symbolic link in place of the list fails to open with an error other
        // than ENOENT, so it leads to the refusal below and not to a rebuild.
        const int fd = ::open(n.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            missing = errno == ENOENT;
            if (!missing) {
                kvdtrdv_status_printf("The folder list file %s cannot be read: nothing is stored into its directory.\n",
                                      path.c_str());
                return 2;
            }
        } else {
            struct stat st {};
            // The limit is recordAt(404) = 32 + 8 * 404 = 3264 bytes, which bounds the memory
            // taken for a file of unexpected size.
            const bool sized = ::fstat(fd, &st) == 0 && st.st_size <= recordAt(kScanRecords + 4);
            if (sized) {
                bytes.resize(static_cast<std::size_t>(st.st_size));
                // A failed read leaves bytes empty, which damageOf reports as shorter than the
                // head.
                if (!bytes.empty() && !DWF_fs_ReadAt(fd, 0, bytes.data(), bytes.size())) bytes.clear();
            } else {
                bytes.assign(1, 0);  // too long for a list of 100 folders: damaged
            }
            ::close(fd);
        }
    }
    const OnDisk disk = scanDisk(where);
    const std::string damage = missing ? std::string("it is missing") : damageOf(bytes, disk);
    if (damage.empty()) return 0;
    // Without a distinct number for each folder, a rebuilt list could not place them, so the file
    // is left as it is.
    if (!repairable(disk)) {
        kvdtrdv_status_printf("The folder list file %s is damaged (%s) and the directory files do not tell its "
                              "folders apart: nothing is stored into its directory until it is mended.\n",
                              path.c_str(), damage.c_str());
        return 2;
    }
    if (PF_file_Replace(n, listFromFolders(disk)) != PF_FILE_OK) {
        kvdtrdv_status_printf("The folder list file %s is damaged (%s) and cannot be written again: nothing is "
                              "stored into its directory.\n",
                              path.c_str(), damage.c_str());
        return 2;
    }
    kvdtrdv_status_printf("The folder list file %s was damaged (%s); it is made again from the %d directory files.\n",
                          path.c_str(), damage.c_str(), static_cast<int>(disk.folders.size()));
    return 1;
}

std::int16_t DWF_clist_RemoveFolder(const DirectoryLocator& where) {
    std::int16_t count = 0, number = 0;
    // The list is changed before the directory file is deleted because freeAt reads the folder's
    // number from that file.
    if (DWF_clist_Update(where, 2, count, number) != 0) return 1;
    std::string file, companion;
    DWF_path_DirectoryFiles(where, file, companion);
    if (DWF_fs_Delete(file.c_str()) != 0) {
        DWF_clist_Update(where, 1, count, number);
        return 1;
    }
    // The result is not looked at: a companion that cannot be deleted does not make the removal
    // fail.
    DWF_fs_Delete(companion.c_str());
    // The count is the one DWF_clist_Update returned after the removal, so zero means that this
    // was the last folder.
    if (count <= 0) {
        std::string list, dir, n;
        DWF_path_FolderListPath(where, list);
        DWF_fs_Delete(list.c_str());
        DWF_path_DirectoryPath(where, dir);
        if (PF_path_ToNative(dir, n) == 0) ::rmdir(n.c_str());  // only when nothing else is left
    }
    return 0;
}
