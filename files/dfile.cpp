// files/dfile.cpp — the record chains of directory files.
#include "files/dfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "defaults/status.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/rec.h"
#include "platform/path.h"

namespace {

// The rest of the first 32 bytes of a new directory file (its last two bytes
// fall on slot 1's first word until slot 1 is written).
constexpr char kCreateBlock[35] = "KVDRAFT DIRECTORY FILE 1.0........";
constexpr int kDirHeadBytes = 14;  // seven words

void encodeHeader(const DirectoryFileHeader& h, std::uint8_t out[kDirHeadBytes]) {
    const std::uint16_t w[7] = {h.head, h.tail, h.freeTail, h.freeHead, h.nextNew, h.count, h.folder};
    for (int i = 0; i < 7; ++i) le::store<std::uint16_t>(out + 2 * i, w[i]);
}

void decodeHeader(const std::uint8_t in[kDirHeadBytes], DirectoryFileHeader& h) {
    h.head = le::u16(in);
    h.tail = le::u16(in + 2);
    h.freeTail = le::u16(in + 4);
    h.freeHead = le::u16(in + 6);
    h.nextNew = le::u16(in + 8);
    h.count = le::u16(in + 10);
    h.folder = le::u16(in + 12);
}

bool validSlot(int slot) { return slot >= 1 && slot < kMaxSlots; }

// Rewrites one link of slot s, keeping the other and the record.
bool setLink(int fd, int s, int which, std::uint16_t value) {
    std::uint16_t a = 0, b = 0;
    std::uint8_t record[kRecordBytes];
    if (!DWF_dfile_ReadSlot(fd, s, a, b, record)) return false;
    return DWF_dfile_WriteSlot(fd, s, which == 0 ? value : a, which == 1 ? value : b, record);
}

// The change of a directory file as it is, its head read.
std::int16_t beginRaw(const DirectoryLocator& where, DirectoryFileChange& change) {
    std::string file, companion, native;
    DWF_path_DirectoryFiles(where, file, companion);
    if (file.empty()) return kCannotOpen;
    const std::int16_t access = DWF_fs_CheckAccess(file.c_str(), kAccessWrite);
    if (access != 0) return access;
    if (PF_path_ToNative(file, native) != 0 || DWF_fs_BeginChange(native, change.replacement) != 0) return kCannotOpen;
    std::uint8_t raw[kDirHeadBytes];
    if (!DWF_fs_ReadAt(change.fd(), 0, raw, sizeof raw)) {
        change.replacement.Abort();
        return kCannotOpen;
    }
    decodeHeader(raw, change.header);
    return 0;
}

// A directory file cut short: every slot below the next never-used one was
// written once, so the file holds at least up to its end. "" when it does
// (a head whose chains point elsewhere is damage of another kind, which the
// chain walks stop at), else what is missing.
std::string shortfallOf(std::int64_t size, const DirectoryFileHeader& h) {
    if (h.nextNew <= 1 || h.nextNew > kMaxSlots) return "";
    const std::int64_t named = static_cast<std::int64_t>(kSlotBytes) * h.nextNew;
    if (size >= named) return "";
    return "it is cut short: " + std::to_string(size) + " of the " + std::to_string(named) + " bytes its " +
           std::to_string(h.nextNew - 1) + " slots take";
}

std::int64_t sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool rebuildFromDrawings(const DirectoryLocator& where, int folder, const std::string& file, const std::string& why);

// A directory file shorter than its head says is made again from the
// drawing files of its folder (the list file is mended the same way from the
// directory files): true when it was, with a line on the status window
// either way. Drawings past the cut end are found again by their own files.
bool mendShortFile(const DirectoryLocator& where, std::int64_t size, const DirectoryFileHeader& h) {
    const std::string why = shortfallOf(size, h);
    if (why.empty()) return false;
    std::string file, companion;
    DWF_path_DirectoryFiles(where, file, companion);
    return rebuildFromDrawings(where, h.folder, file, why);
}

void reportHeadless(const DirectoryLocator& where, std::int64_t size) {
    std::string file, companion;
    DWF_path_DirectoryFiles(where, file, companion);
    kvdtrdv_status_printf("The directory file %s is damaged (it is cut short: %lld bytes, less than its %d-byte "
                          "head): its folder number is lost, so its drawings are not found until the folder "
                          "rebuild makes it again.\n",
                          file.c_str(), static_cast<long long>(size), kDirHeadBytes);
}

}  // namespace

std::int16_t DWF_dfile_Open(const DirectoryLocator& where, int& fd, int mode, DirectoryFileHeader& header) {
    fd = -1;
    std::string file, companion;
    DWF_path_DirectoryFiles(where, file, companion);
    if (file.empty()) return kCannotOpen;
    const std::int16_t access = DWF_fs_CheckAccess(file.c_str(), mode == 2 ? kAccessWrite : kAccessRead);
    if (access != 0) return access;
    for (int pass = 0; pass < 2; ++pass) {
        fd = DWF_fs_OpenNative(file.c_str(), 0);
        if (fd < 0) return kCannotOpen;
        std::uint8_t raw[kDirHeadBytes];
        const std::int64_t size = sizeOf(fd);
        if (size < kDirHeadBytes || !DWF_fs_ReadAt(fd, 0, raw, sizeof raw)) {
            if (size >= 0 && size < kDirHeadBytes) reportHeadless(where, size);
            ::close(fd);
            fd = -1;
            return kCannotOpen;
        }
        decodeHeader(raw, header);
        // Mended once: the file made again is read from the start.
        if (pass == 1 || !mendShortFile(where, size, header)) return 0;
        ::close(fd);
        fd = -1;
    }
    return kCannotOpen;
}

std::int16_t DWF_dfile_BeginChange(const DirectoryLocator& where, DirectoryFileChange& change) {
    const std::int16_t begun = beginRaw(where, change);
    if (begun != 0) {
        if (begun == kCannotOpen && change.replacement.fd() < 0) {
            // A head that cannot be read: said as the opening for reading says it.
            std::string file, companion, native;
            DWF_path_DirectoryFiles(where, file, companion);
            struct stat st {};
            if (!file.empty() && PF_path_ToNative(file, native) == 0 && ::stat(native.c_str(), &st) == 0 &&
                st.st_size < kDirHeadBytes)
                reportHeadless(where, st.st_size);
        }
        return begun;
    }
    if (!mendShortFile(where, sizeOf(change.fd()), change.header)) return 0;
    change.replacement.Abort();
    return beginRaw(where, change);
}

std::int16_t DWF_dfile_Commit(DirectoryFileChange& change) {
    return change.replacement.Commit() == PF_FILE_OK ? 0 : 1;
}

bool DWF_dfile_WriteHeader(int fd, const DirectoryFileHeader& header) {
    std::uint8_t raw[kDirHeadBytes];
    encodeHeader(header, raw);
    return DWF_fs_WriteAt(fd, 0, raw, sizeof raw);
}

bool DWF_dfile_ReadSlot(int fd, int slot, std::uint16_t& a, std::uint16_t& b, std::uint8_t record[kRecordBytes]) {
    if (!validSlot(slot)) return false;
    std::uint8_t raw[kSlotBytes];
    if (!DWF_fs_ReadAt(fd, static_cast<std::int64_t>(kSlotBytes) * slot, raw, sizeof raw)) return false;
    a = le::u16(raw);
    b = le::u16(raw + 2);
    std::memcpy(record, raw + 4, kRecordBytes);
    return true;
}

bool DWF_dfile_WriteSlot(int fd, int slot, std::uint16_t a, std::uint16_t b, const std::uint8_t record[kRecordBytes]) {
    if (!validSlot(slot)) return false;
    std::uint8_t raw[kSlotBytes];
    le::store<std::uint16_t>(raw, a);
    le::store<std::uint16_t>(raw + 2, b);
    std::memcpy(raw + 4, record, kRecordBytes);
    return DWF_fs_WriteAt(fd, static_cast<std::int64_t>(kSlotBytes) * slot, raw, sizeof raw);
}

bool DWF_dfile_SlotFromImage(const std::uint8_t* image, std::int64_t size, int slot, std::uint16_t& a,
                             std::uint16_t& b, std::uint8_t record[kRecordBytes]) {
    const std::int64_t at = static_cast<std::int64_t>(kSlotBytes) * slot;
    if (!validSlot(slot) || !image || at + kSlotBytes > size) return false;
    a = le::u16(image + at);
    b = le::u16(image + at + 2);
    std::memcpy(record, image + at + 4, kRecordBytes);
    return true;
}

namespace {

// Reports a slot passed over because a file carries its name.
void reportTaken(const std::uint8_t entry[kDrawingEntryBytes], int slot) {
    std::string file, companion, drawing;
    DWF_path_DirectoryFiles(DWF_path_LocatorOf(entry), file, companion);
    DWF_path_FormatDrawingPath(entry, drawing);
    kvdtrdv_status_printf("The directory file %s offers slot %d, but the file %s of that name exists: it is left "
                          "as it is and another slot is taken.\n",
                          file.c_str(), slot, drawing.c_str());
}

}  // namespace

std::int16_t DWF_dfile_Insert(int fd, DirectoryFileHeader& header, std::uint8_t entry[kDrawingEntryBytes]) {
    const std::uint16_t t = header.tail;
    std::uint16_t s = 0, nextFree = 0;
    bool reuse = false;
    char name[7];
    // The header may lag behind the files of the directory (a list or
    // directory file restored from an older copy, a crash of an older
    // program): a slot is taken only when no file carries its name.
    for (int tries = 0; s == 0; ++tries) {
        if (tries >= kMaxSlots) return 1;
        std::uint16_t candidate = 0;
        if (header.freeHead != 0) {
            candidate = header.freeHead;
            std::uint16_t a = 0;
            std::uint8_t record[kRecordBytes];
            if (!DWF_dfile_ReadSlot(fd, candidate, a, nextFree, record)) return 1;
        } else {
            if (!validSlot(header.nextNew)) return 1;
            candidate = header.nextNew;
        }
        DWF_rec_FormatFileName(header.folder, candidate, name);
        dwent::setText(entry, kEntryFileNameOffset, kEntryFileNameChars, name);
        if (!DWF_file_NameTaken(entry)) {
            s = candidate;
            reuse = header.freeHead != 0;
            break;
        }
        reportTaken(entry, candidate);
        if (header.freeHead != 0) {
            // The slot leaves the free chain and is never offered again.
            header.freeHead = nextFree;
            if (nextFree == 0) header.freeTail = 0;
            else if (!setLink(fd, nextFree, 0, 0)) return 1;
        } else {
            header.nextNew = static_cast<std::uint16_t>(candidate + 1);
        }
    }
    if (t != 0 && !setLink(fd, t, 0, s)) return 1;
    std::uint8_t record[kRecordBytes];
    std::memset(record, ' ', sizeof record);
    DWF_rec_EntryToSlot(entry, 1, record);
    if (!DWF_dfile_WriteSlot(fd, s, 0, t, record)) return 1;
    header.tail = s;
    if (reuse) {
        header.freeHead = nextFree;
        if (nextFree == 0) header.freeTail = 0;
        else if (!setLink(fd, nextFree, 0, 0)) return 1;
    } else {
        header.nextNew = static_cast<std::uint16_t>(s + 1);
    }
    header.count = static_cast<std::uint16_t>(header.count + 1);
    if (header.head == 0) header.head = s;
    return DWF_dfile_WriteHeader(fd, header) ? 0 : 1;
}

std::int16_t DWF_dfile_Remove(int fd, int slot, DirectoryFileHeader& header) {
    std::uint16_t n = 0, p = 0;
    std::uint8_t record[kRecordBytes];
    if (!DWF_dfile_ReadSlot(fd, slot, n, p, record)) return 1;
    std::uint8_t freed[kRecordBytes];
    std::memset(freed, ' ', sizeof freed);
    std::memcpy(freed + 20, record + 20, 6);
    if (p != 0 && !setLink(fd, p, 0, n)) return 1;
    if (n != 0 && !setLink(fd, n, 1, p)) return 1;
    const std::uint16_t f = header.freeHead;
    if (f != 0 && !setLink(fd, f, 0, static_cast<std::uint16_t>(slot))) return 1;
    if (!DWF_dfile_WriteSlot(fd, slot, 0, f, freed)) return 1;
    header.freeHead = static_cast<std::uint16_t>(slot);
    if (header.count > 0) header.count = static_cast<std::uint16_t>(header.count - 1);
    if (header.head == slot) header.head = n;
    if (header.tail == slot) header.tail = p;
    if (header.freeTail == 0) header.freeTail = static_cast<std::uint16_t>(slot);
    return DWF_dfile_WriteHeader(fd, header) ? 0 : 1;
}

std::int16_t DWF_dfile_Find(const std::uint8_t entry[kDrawingEntryBytes], int fd, const DirectoryFileHeader& header,
                            int& slot) {
    slot = 0;
    std::vector<bool> seen(kMaxSlots, false);
    int s = header.head;
    for (int i = 0; i < header.count && s != 0; ++i) {
        if (!validSlot(s) || seen[static_cast<std::size_t>(s)]) return 1;
        seen[static_cast<std::size_t>(s)] = true;
        std::uint16_t a = 0, b = 0;
        std::uint8_t record[kRecordBytes];
        if (!DWF_dfile_ReadSlot(fd, s, a, b, record)) return 1;
        if (std::memcmp(record, entry + kEntryIdentifierOffset, 20) == 0) {
            slot = s;
            return 0;
        }
        s = a;
    }
    return 1;
}

std::int16_t DWF_dfile_Create(const DirectoryLocator& where, int folder) {
    std::string file, companion, fileNative, companionNative;
    DWF_path_DirectoryFiles(where, file, companion);
    if (file.empty() || PF_path_ToNative(file, fileNative) != 0 || PF_path_ToNative(companion, companionNative) != 0)
        return kCannotOpen;
    DirectoryFileHeader h;
    h.folder = static_cast<std::uint16_t>(folder);
    std::uint8_t first[kDirHeadBytes + 34];
    encodeHeader(h, first);
    std::memcpy(first + kDirHeadBytes, kCreateBlock, 34);
    const int made = PF_file_Replace(fileNative, std::string(reinterpret_cast<const char*>(first), sizeof first), PF_REPLACE_NEW);
    if (made != PF_FILE_OK) return made == PF_FILE_CANNOT_WRITE ? 1 : kCannotOpen;
    // The companion file holds nothing the drawing files read; it is made so
    // that the pair always exists together.
    const int c = ::open(companionNative.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (c < 0) {
        ::unlink(fileNative.c_str());
        return 1;
    }
    ::close(c);
    return 0;
}

namespace {

// The slot of each drawing of the table from its file name's last four
// digits: false for a name that is not six digits, slot 0000 or a slot
// given twice.
bool slotsOfTable(const std::uint8_t* table, int n, std::vector<int>& slots, std::vector<std::uint8_t>& used) {
    slots.clear();
    used.assign(kMaxSlots, 0);
    for (int i = 0; i < n; ++i) {
        const char* name = reinterpret_cast<const char*>(table + static_cast<std::size_t>(i) * kDrawingEntryBytes +
                                                         kEntryFileNameOffset);
        int slot = 0;
        for (int c = 0; c < kEntryFileNameChars; ++c)
            if (name[c] < '0' || name[c] > '9') return false;
        for (int c = 2; c < kEntryFileNameChars; ++c) slot = slot * 10 + (name[c] - '0');
        if (slot == 0 || used[static_cast<std::size_t>(slot)]) return false;
        used[static_cast<std::size_t>(slot)] = 1;
        slots.push_back(slot);
    }
    return true;
}

// Writes the table's drawings into their slots of the file open as fd,
// chained in table order, the unused slots below the next never-used one as
// the free chain, and the header h (its folder kept).
bool fillTable(int fd, DirectoryFileHeader& h, const std::uint8_t* table, int n, const std::vector<int>& slots,
               const std::vector<std::uint8_t>& used) {
    bool ok = true;
    int highest = 0;
    std::uint8_t record[kRecordBytes];
    for (int i = 0; i < n && ok; ++i) {
        DWF_rec_EntryToSlot(table + static_cast<std::size_t>(i) * kDrawingEntryBytes, 1, record);
        const auto next = static_cast<std::uint16_t>(i + 1 < n ? slots[static_cast<std::size_t>(i) + 1] : 0);
        const auto prev = static_cast<std::uint16_t>(i > 0 ? slots[static_cast<std::size_t>(i) - 1] : 0);
        ok = DWF_dfile_WriteSlot(fd, slots[static_cast<std::size_t>(i)], next, prev, record);
        highest = std::max(highest, slots[static_cast<std::size_t>(i)]);
    }
    h.head = static_cast<std::uint16_t>(n > 0 ? slots.front() : 0);
    h.tail = static_cast<std::uint16_t>(n > 0 ? slots.back() : 0);
    h.nextNew = static_cast<std::uint16_t>(highest + 1);
    h.count = static_cast<std::uint16_t>(n);
    h.freeHead = h.freeTail = 0;
    // The unused slots below the next never-used one, in rising order.
    std::uint8_t filler[kDrawingEntryBytes];
    int previous = 0;
    for (int i = 1; i < highest && ok; ++i) {
        if (used[static_cast<std::size_t>(i)]) continue;
        int after = 0;
        for (int j = i + 1; j < highest; ++j)
            if (!used[static_cast<std::size_t>(j)]) {
                after = j;
                break;
            }
        dwent::clear(filler);
        dwent::setWord(filler, kEntryFrameMarkOffset, 1);
        dwent::setWord(filler, kEntryStateOffset, 1);
        std::memset(filler + kEntryIdentifierOffset, '-', kEntryIdentifierChars);
        char name[7];
        DWF_rec_FormatFileName(h.folder, i, name);
        std::memcpy(filler + kEntryFileNameOffset, name, kEntryFileNameChars);
        DWF_rec_EntryToSlot(filler, 1, record);
        ok = DWF_dfile_WriteSlot(fd, i, static_cast<std::uint16_t>(after), static_cast<std::uint16_t>(previous), record);
        if (previous == 0) h.freeTail = static_cast<std::uint16_t>(i);
        h.freeHead = static_cast<std::uint16_t>(i);
        previous = i;
    }
    return ok && DWF_dfile_WriteHeader(fd, h);
}

bool identifierBlank(const std::uint8_t* e) {
    for (int i = 0; i < kEntryIdentifierChars; ++i)
        if (e[kEntryIdentifierOffset + i] != ' ' && e[kEntryIdentifierOffset + i] != 0) return false;
    return true;
}

// The drawings of folder `folder` as their files in the drawing directory
// say: each drawing file (six digits, the folder's two first) read for its
// identity, in name order. Files whose identity cannot be read, is blank or
// repeats one read before are counted in `left`.
std::vector<std::uint8_t> drawingsOfFolder(const DirectoryLocator& where, int folder, int& left) {
    std::vector<std::uint8_t> table;
    left = 0;
    std::string dir, native;
    DWF_path_DirectoryPath(where, dir);
    if (dir.empty() || PF_path_ToNative(dir, native) != 0) return table;
    std::vector<std::string> names;
    if (DIR* d = ::opendir(native.c_str())) {
        const int f = std::clamp(folder, 0, 99);
        const char digits[3] = {static_cast<char>('0' + f / 10), static_cast<char>('0' + f % 10), '\0'};
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                name.compare(0, 2, digits) == 0 && name.compare(2, 4, "0000") != 0)
                names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::unordered_set<std::string> ids;
    for (const std::string& name : names) {
        std::uint8_t entry[kDrawingEntryBytes] = {};
        const std::string path = dir + "\\" + name;
        if (DWF_head_ReadEntry(path.c_str(), where, entry) != 0 || identifierBlank(entry)) {
            ++left;
            continue;
        }
        const std::string id(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), kEntryIdentifierChars);
        if (!ids.insert(id).second) {
            ++left;
            continue;
        }
        std::memcpy(entry + kEntryDirFileOffset, where.dirFile, sizeof where.dirFile);
        std::memcpy(entry + kEntryFileNameOffset, name.data(), kEntryFileNameChars);
        entry[kEntryFileNameOffset + kEntryFileNameChars] = 0;
        table.insert(table.end(), entry, entry + kDrawingEntryBytes);
    }
    return table;
}

bool rebuildFromDrawings(const DirectoryLocator& where, int folder, const std::string& file, const std::string& why) {
    int left = 0;
    const std::vector<std::uint8_t> table = drawingsOfFolder(where, folder, left);
    const int n = static_cast<int>(table.size() / kDrawingEntryBytes);
    std::vector<int> slots;
    std::vector<std::uint8_t> used;
    DirectoryFileChange change;
    bool ok = slotsOfTable(table.data(), n, slots, used) && beginRaw(where, change) == 0;
    if (ok) {
        // The copy starts empty: only what the drawing files say is kept.
        std::uint8_t first[kDirHeadBytes + 34];
        DirectoryFileHeader h;
        h.folder = static_cast<std::uint16_t>(folder);
        encodeHeader(h, first);
        std::memcpy(first + kDirHeadBytes, kCreateBlock, 34);
        ok = ::ftruncate(change.fd(), 0) == 0 && DWF_fs_WriteAt(change.fd(), 0, first, sizeof first) &&
             fillTable(change.fd(), h, table.data(), n, slots, used) && DWF_dfile_Commit(change) == 0;
    }
    const std::string leftOut =
        left == 0 ? std::string()
                  : " " + std::to_string(left) +
                        " drawing file(s) whose identifier cannot be read, is blank or repeats another are left out "
                        "(the folder rebuild lists them).";
    if (!ok) {
        kvdtrdv_status_printf("The directory file %s is damaged (%s) and cannot be made again: the drawings it no "
                              "longer holds are not found.\n",
                              file.c_str(), why.c_str());
        return false;
    }
    kvdtrdv_status_printf("The directory file %s was damaged (%s); it is made again from the %d drawing file(s) of "
                          "folder %02d.%s\n",
                          file.c_str(), why.c_str(), n, std::clamp(folder, 0, 99), leftOut.c_str());
    return true;
}

}  // namespace

std::int16_t DWF_dfile_WriteTable(const DirectoryLocator& where, const std::uint8_t* table, int n) {
    if (n < 0 || (n > 0 && !table)) return 1;
    // Every slot is taken from its name and checked before the file is
    // touched: a bad name would write over the header or another slot.
    std::vector<int> slots;
    std::vector<std::uint8_t> used;
    if (!slotsOfTable(table, n, slots, used)) return 1;
    DirectoryFileChange change;
    if (beginRaw(where, change) != 0) return 1;
    return fillTable(change.fd(), change.header, table, n, slots, used) && DWF_dfile_Commit(change) == 0 ? 0 : 1;
}
