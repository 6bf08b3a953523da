// files/maint.cpp — changing stored drawings without loading them, and
// packing a drawing's files into a stream and back.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/le.h"
#include "files/clist.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/fs.h"
#include "files/rec.h"
#include "files/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "store/cp.h"

namespace {

// The files of a drawing: the drawing file and every file whose name starts
// with the drawing's 6-character file name, in the drawing directory.
std::vector<std::string> drawingFiles(const std::uint8_t* entry, bool withDrawing) {
    // An empty list means no usable path, a directory that cannot be opened or no matching name
    // alike; callers cannot tell these apart. The names come in the order readdir gives them,
    // which is not sorted.
    std::vector<std::string> out;
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return out;
    const std::size_t slash = native.rfind('/');
    // The native path is cut at its last slash: "/d/x/abc123" gives the directory "/d/x" and the
    // base "abc123".
    const std::string dir = native.substr(0, slash), base = native.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // A prefix match that minds case: base "abc123" takes "abc123", "abc123#p2" and
        // "abc123r07", but not "ABC123".
        if (name.compare(0, base.size(), base) != 0) continue;
        if (!withDrawing && name == base) continue;
        out.push_back(dir + "/" + name);
    }
    ::closedir(d);
    return out;
}

}  // namespace

// The drawing file and its parts both count, so a part left without its drawing file still makes
// the name taken.
bool DWF_file_NameTaken(const std::uint8_t entry[kDrawingEntryBytes]) { return !drawingFiles(entry, true).empty(); }

std::vector<std::string> DWF_file_DrawingFiles(const std::uint8_t entry[kDrawingEntryBytes], bool withDrawing) {
    return drawingFiles(entry, withDrawing);
}

namespace {

// Owner names are eight-character fields without a terminator, so both arguments must have eight
// bytes to read. Case does not matter.
bool upperEqual(const char* a, const char* b) {
    for (int i = 0; i < 8; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A drawing file changed in a few header bytes goes through a replacement
// as a whole, as every drawing file is written: a crash leaves the old file
// or the changed one, and its mode stays.
struct DrawingChange {
    PF_Replacement replacement;
    int fd() const { return replacement.fd(); }
};

std::int16_t beginDrawingChange(const char* path, DrawingChange& change) {
    std::string native;
    // The drawing must be writable itself before a replacement is begun, so a read-only drawing is
    // refused here. Callers go on only when the answer is 0.
    if (!path || DWF_fs_CheckAccess(path, kAccessWrite) != 0 || PF_path_ToNative(path, native) != 0) return kCannotOpen;
    return DWF_fs_BeginChange(native, change.replacement);
}

std::int16_t writeOwner(const std::uint8_t* entry, const char owner[8]) {
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    DrawingChange change;
    if (beginDrawingChange(path.c_str(), change) != 0) return 1;
    // The header starts at 8 when a version block comes before it; its texts are then in page 0.
    // In the older layout they are in page 5, hence the conversion below.
    const int o = DWF_fs_PeekHeaderOffsetFd(change.fd());
    char text[8];
    DWF_fmt_PackName(std::string(owner, strnlen(owner, 8)).c_str(), text);
    std::int16_t error = 0;
    DWF_cp_Convert(0, o == 8 ? 0 : 5, text, 8, error);
    const bool ok = DWF_fs_WriteAt(change.fd(), o + hdr::kOwner, text, 8);
    // The commit runs only after a complete write. Otherwise the drawing keeps its old owner and
    // the answer is 1.
    return ok && change.replacement.Commit() == PF_FILE_OK ? 0 : 1;
}

// Rewrites the drawing's record from the entry.
std::int16_t rewriteRecord(const std::uint8_t* entry) {
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    DirectoryFileChange change;
    if (DWF_dfile_BeginChange(where, change) != 0) return 1;
    int slot = 0;
    std::uint16_t a = 0, b = 0;
    std::uint8_t record[kRecordBytes];
    // The slot is found by the entry's identifier. The words a and b go back to the slot as they
    // were read; only the record is built anew. Answer 2 means no such slot or one that cannot be
    // read, 1 a change that could not be begun, written or committed.
    if (DWF_dfile_Find(entry, change.fd(), change.header, slot) != 0 || !DWF_dfile_ReadSlot(change.fd(), slot, a, b, record))
        return 2;
    DWF_rec_EntryToSlot(entry, 1, record);
    return DWF_dfile_WriteSlot(change.fd(), slot, a, b, record) && DWF_dfile_Commit(change) == 0 ? 0 : 1;
}

std::int16_t headerAndRecord(std::uint8_t* entry) {
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    // The header goes first: when it cannot be written, the directory file stays as it was.
    if (DWF_file_WriteHeaderFields(path.c_str(), entry) != 0) return 1;
    return rewriteRecord(entry);
}

}  // namespace

std::int16_t DWF_file_WriteHeaderFields(const char* path, const std::uint8_t entry[kDrawingEntryBytes]) {
    DrawingChange change;
    if (beginDrawingChange(path, change) != 0) return kCannotOpen;
    return DWF_file_StampHeaderFd(change.fd(), entry) && change.replacement.Commit() == PF_FILE_OK ? 0 : 1;
}

bool DWF_file_StampHeaderFd(int fd, const std::uint8_t entry[kDrawingEntryBytes]) {
    const int o = DWF_fs_PeekHeaderOffsetFd(fd);
    // The field is the directory-file name in capitals followed by "00", padded with blanks to
    // eight characters: "ab12" becomes "AB1200  ". The name has at most six characters, so the two
    // digits fit.
    char field[9] = "        ";
    const int n = dwent::textLength(entry, kEntryDirFileOffset, kEntryDirFileChars);
    for (int i = 0; i < n; ++i) field[i] = static_cast<char>(std::toupper(entry[kEntryDirFileOffset + i]));
    std::memcpy(field + n, "00", 2);
    std::int16_t error = 0;
    DWF_cp_Convert(0, o == 8 ? 0 : 5, field, 8, error);
    std::uint8_t piece[kIdentityBytes];
    DWF_fs_ReadAt(fd, o + hdr::kIdentity, piece, sizeof piece);
    DWF_rec_EntryToHeader(entry, o == 8 ? 1 : 0, piece);
    return DWF_fs_WriteAt(fd, o + hdr::kDirFileName, field, 8) && DWF_fs_WriteAt(fd, o + hdr::kIdentity, piece, 30);
}

std::int16_t DWF_file_Release(std::uint8_t entry[kDrawingEntryBytes], const char owner[8]) {
    // Only a reserved drawing, state 2, can be released, and only for the owner its file names.
    // The owner field is cleared first, then state 1 goes into the entry, the header and the
    // directory record.
    if (dwent::word(entry, kEntryStateOffset) != 2) return 1;
    char stored[8];
    if (DWF_head_ReadOwner(entry, stored) != 0 || !upperEqual(stored, owner)) return 1;
    if (writeOwner(entry, kNoOwner) != 0) return 1;
    dwent::setWord(entry, kEntryStateOffset, 1);
    return headerAndRecord(entry) == 0 ? 0 : 1;
}

std::int16_t DWF_file_ReserveForOwner(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char newOwner[8]) {
    if (dwent::word(entry, kEntryStateOffset) == 2) {
        // A drawing that is already reserved must first be released by its present owner. The
        // blank owner kNoOwner can never do that, so such a call ends here with nothing changed.
        if (std::memcmp(owner, kNoOwner, 8) == 0 || DWF_file_Release(entry, owner) != 0) return 1;
    }
    if (writeOwner(entry, newOwner) != 0) return 1;
    dwent::setWord(entry, kEntryStateOffset, 2);
    return headerAndRecord(entry) == 0 ? 0 : 1;
}

std::int16_t DWF_file_ReserveChecked(std::uint8_t entry[kDrawingEntryBytes], const char owner[8], const char* newOwner) {
    // With newOwner the drawing is reserved for that owner; a null newOwner asks for a release.
    // The lock is held from the lookup to the last write, so the state read from the directory
    // still holds when it is changed.
    std::int16_t lock = -1;
    if (DWF_fs_LockDirectoryOf(entry, lock, 0) != 0) return 28;
    std::uint8_t found[kDrawingEntryBytes];
    // The work is done on the directory's own entry in found, since the state word in the caller's
    // entry may be out of date.
    const std::int16_t f = DWF_dir_FindDrawing(DWF_path_LocatorOf(entry), reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), found);
    std::int16_t status = 0;
    if (f == kNotWritable) status = 8;
    else if (f == 2) status = 0;
    else if (f != 0) status = 14;
    else {
        const std::int16_t state = dwent::word(found, kEntryStateOffset);
        // State 3 is refused with 17 whatever is asked. In state 1 a release has nothing to do and
        // answers 0.
        if (state == 3) status = 17;
        else if (state == 1) status = newOwner && DWF_file_ReserveForOwner(found, owner, newOwner) == 0 ? 0 : (newOwner ? 1 : 0);
        else if (newOwner) {
            char stored[8];
            // A reserved drawing passes to newOwner only when the stored owner matches;
            // ReserveForOwner then releases it and reserves it again. A different or unreadable
            // owner gives 18.
            status = DWF_head_ReadOwner(found, stored) == 0 && upperEqual(stored, owner)
                         ? (DWF_file_ReserveForOwner(found, owner, newOwner) == 0 ? 0 : 1)
                         : 18;
        } else {
            status = DWF_file_Release(found, owner) == 0 ? 0 : 23;
        }
    }
    DWF_fs_UnlockDirectoryOf(entry, lock);
    // A drawing not found in the directory also has status 0, so it is marked as reserved in the
    // caller's entry alone, with nothing written to disk. After a release the caller's state word
    // is left as it was.
    if (status == 0 && newOwner) dwent::setWord(entry, kEntryStateOffset, 2);
    return status;
}

namespace {

// The identifier change itself, under the caller's lock.
std::int16_t changeIdentifier(std::uint8_t entry[kDrawingEntryBytes], const char newId[20]) {
    // The entry is updated only at the very end, so after any failure it still carries the old
    // identifier. The answers are 2 for a missing slot, -136 for an identifier in use, -137 for a
    // change that cannot begin and -103 for a failed write, besides what the state check returns.
    const std::int16_t state = DWF_rec_CheckState(entry, 2);
    if (state != 0) return state;
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    DirectoryFileChange change;
    if (DWF_dfile_BeginChange(where, change) != 0) return -137;
    const int fd = change.fd();
    int slot = 0, other = 0;
    if (DWF_dfile_Find(entry, fd, change.header, slot) != 0) return 2;
    std::uint16_t a = 0, b = 0;
    std::uint8_t old[kRecordBytes];
    if (!DWF_dfile_ReadSlot(fd, slot, a, b, old)) return 2;
    std::uint8_t renamed[kDrawingEntryBytes];
    std::memcpy(renamed, entry, sizeof renamed);
    std::memcpy(renamed + kEntryIdentifierOffset, newId, 20);
    // The new identifier is looked up in the same opened directory file. Changing a drawing to the
    // identifier it already has finds its own slot, and so also answers -136.
    if (DWF_dfile_Find(renamed, fd, change.header, other) == 0) return -136;
    std::uint8_t record[kRecordBytes];
    std::memcpy(record, old, sizeof record);
    DWF_rec_EntryToSlot(renamed, 1, record);
    // This write goes to the pending change and counts only once DWF_dfile_Commit has succeeded.
    // Leaving before that gives up the new record.
    if (!DWF_dfile_WriteSlot(fd, slot, a, b, record)) return -103;
    // The drawing's header first, then the record: a header that cannot be
    // written leaves the directory file untouched; a record that cannot be
    // put in place takes the header back.
    std::string path;
    DWF_path_FormatDrawingPath(renamed, path);
    if (DWF_file_WriteHeaderFields(path.c_str(), renamed) != 0) return -103;
    if (DWF_dfile_Commit(change) != 0) {
        DWF_file_WriteHeaderFields(path.c_str(), entry);
        return -103;
    }
    std::memcpy(entry, renamed, kDrawingEntryBytes);
    return 0;
}

// Holds the directory's lock for a scope, so every return path gives it back. Callers must test
// taken, where 0 means held. The locator is a copy, so the unlock names the same directory even
// when the entry changes meanwhile. Copying is ruled out because two objects would both unlock.
struct DirectoryLock {
    DirectoryLocator where;
    std::int16_t handle = -1;
    std::int16_t taken = 1;
    explicit DirectoryLock(const std::uint8_t* entry) : where(DWF_path_LocatorOf(entry)) {
        taken = DWF_fs_LockDirectory(where, handle, 0);
    }
    ~DirectoryLock() {
        if (taken == 0) DWF_fs_UnlockDirectory(where, handle);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
};

}  // namespace

std::int16_t DWF_file_ChangeIdentifier(std::uint8_t entry[kDrawingEntryBytes], const char newId[20]) {
    // One lock from the test that the identifier is free to the write: two
    // sessions cannot both take it.
    const DirectoryLock lock(entry);
    if (lock.taken != 0) return 28;
    return changeIdentifier(entry, newId);
}

std::int16_t DWF_file_ChangeIdentifierChecked(std::uint8_t entry[kDrawingEntryBytes], const char newId[20], const char owner[8]) {
    // The state comes from the caller's entry, not from the directory, and decides the route: 3 is
    // refused, 2 needs the owner, anything else goes straight to the change.
    const std::int16_t state = dwent::word(entry, kEntryStateOffset);
    if (state == 3) return 17;
    const DirectoryLock lock(entry);
    if (lock.taken != 0) return 28;
    if (state == 2) {
        if (DWF_file_Release(entry, owner) != 0) return 18;
        // The inner function is called because the lock is already held; DWF_file_ChangeIdentifier
        // would ask for it a second time.
        std::int16_t s = changeIdentifier(entry, newId);
        if (s == -136) s = 13;
        // The reservation is restored whether or not the change succeeded, so a refused
        // identifier, answered with 13, does not cost the owner the drawing. The entry carries the
        // new identifier after a success and the old one after a failure.
        DWF_file_ReserveForOwner(entry, owner, owner);
        return s;
    }
    const std::int16_t s = changeIdentifier(entry, newId);
    return s == -136 ? 13 : s;
}

std::int16_t DWF_file_SetMarks(std::uint8_t entry[kDrawingEntryBytes], const std::uint8_t marks[kDrawingEntryBytes]) {
    char owner[8];
    // When an owner can be read from the drawing the marks stay as they are and the answer is 1.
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
    // The record goes before the files: if it cannot be removed, the answer is 1 and every file is
    // still there. The count this call sets decides below whether the folder is removed as well.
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
    // With the lock option the lock comes before the checks: the state read
    // and the reservation released stay true until the drawing is gone.
    std::int16_t handle = -1;
    // The locator is taken before DWF_file_CheckDrawing replaces the entry with the directory's
    // copy, so locking and unlocking use the same value.
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    if (lock && DWF_fs_LockDirectory(where, handle, 0) != 0) return 28;
    // Every return after the lock has to pass through finish, or the directory would stay locked.
    auto finish = [&](std::int16_t code) {
        if (lock) DWF_fs_UnlockDirectory(where, handle);
        return code;
    };
    // The result decides what follows: 13 may be deleted at once, 18 is reserved and must be
    // released by its owner first. Code 2 is reported as 10, -103 as 8, and codes not named here
    // as 14.
    const std::int16_t s = DWF_file_CheckDrawing(entry);
    if (s == 2) return finish(10);
    if (s == 8 || s == 17 || s == 57 || s == 58 || s == 10) return finish(s);
    if (s == 18) {
        char stored[8];
        if (DWF_head_ReadOwner(entry, stored) != 0 || !upperEqual(stored, owner) || DWF_file_Release(entry, owner) != 0)
            return finish(18);
    } else if (s != 13) {
        return finish(s == -103 ? 8 : 14);
    }
    return finish(DWF_file_DeleteDrawing(entry, 0));
}

std::int16_t DWF_fs_CountDrawingFiles(const std::uint8_t entry[kDrawingEntryBytes], std::int32_t& count) {
    // Only files that can be read are counted, so the number can be smaller than the number of
    // names found.
    count = 0;
    for (const std::string& f : drawingFiles(entry, true))
        if (::access(f.c_str(), R_OK) == 0) ++count;
    return 0;
}

void DWF_file_DrawingSize(const std::uint8_t entry[kDrawingEntryBytes], std::int64_t& sum) {
    sum = 0;
    for (const std::string& f : drawingFiles(entry, true)) {
        struct stat st {};
        // A file that has gone since the directory was read adds nothing to the sum.
        if (::stat(f.c_str(), &st) == 0) sum += st.st_size;
    }
}

std::int16_t DWF_file_RemoveParts(const std::uint8_t entry[kDrawingEntryBytes]) {
    return DWF_file_RemovePartsKeeping(entry, nullptr, nullptr);
}

std::int16_t DWF_file_RemovePartsKeeping(const std::uint8_t entry[kDrawingEntryBytes],
                                         bool (*keep)(const std::string& suffix, void* data), void* data) {
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return 0;
    // The names in the list begin with the native drawing path, so cutting at its length leaves
    // the suffix: "abc123r07" hands "r07" to keep. Without keep every part goes. The drawing file
    // itself is not in the list.
    const std::size_t base = native.size();
    for (const std::string& f : drawingFiles(entry, false))
        if (!keep || f.size() < base || !keep(f.substr(base), data)) ::unlink(f.c_str());
    return 0;
}

std::int16_t DWF_file_CopyParts(const std::uint8_t source[kDrawingEntryBytes], const std::uint8_t target[kDrawingEntryBytes]) {
    std::string from, to, fromNative, toNative;
    DWF_path_FormatDrawingPath(source, from);
    DWF_path_FormatDrawingPath(target, to);
    if (from.empty() || to.empty() || PF_path_ToNative(from, fromNative) != 0 || PF_path_ToNative(to, toNative) != 0)
        return -110;
    const std::size_t base = fromNative.size();
    // The first copy that fails ends the loop with its status, and the copies made before it stay.
    // With the target "def456", the part "abc123#p2" becomes "def456#p2".
    for (const std::string& f : drawingFiles(source, true)) {
        // The part's suffix (empty for the drawing file) names the copy.
        const std::string copy = toNative + f.substr(base);
        const std::int16_t s = DWF_fs_CopyFile(f.c_str(), copy.c_str(), 0);
        if (s != 0) return s;
        DWF_fs_SetHidden(copy.c_str());
    }
    return 0;
}

// --- Packing and unpacking ---------------------------------------------------

namespace {

// The part number of a file of the drawing: 0 the drawing file, n for
// "<base>#p<n>" (1..65535, no leading zero), -1 a name no head can carry.
int partNumber(const std::string& base, const std::string& name) {
    if (name == base) return 0;
    const std::string tag = base + kPartTag;
    if (name.compare(0, tag.size(), tag) != 0) return -1;
    const std::string digits = name.substr(tag.size());
    // Refusing a leading zero gives each number exactly one name and keeps 0 for the drawing file.
    // Five digits reach at most 99999, so the sum cannot overflow before the test against 65535.
    if (digits.empty() || digits.size() > 5 || digits[0] == '0') return -1;
    std::int32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        // For "12" n goes from 1 to 1 * 10 + 2 = 12.
        n = n * 10 + (c - '0');
    }
    return n <= 65535 ? n : -1;
}

// The reverse of partNumber: unpacking gives a part the same suffix it was packed from.
std::string partName(const std::string& drawing, int part) {
    return part == 0 ? drawing : drawing + kPartTag + std::to_string(part);
}

// Copies exactly n bytes from the position of in to the position of out.
bool copyExactly(int in, int out, std::uint64_t n) {
    std::vector<char> buffer(32768);
    // n is what remains to be copied. With full reads, 70000 bytes go as 32768, 32768 and 4464; a
    // shorter read is written as it came and the loop goes on.
    while (n > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, buffer.size()));
        const ssize_t r = ::read(in, buffer.data(), want);
        if (r < 0 && errno == EINTR) continue;
        // The end of the input before n bytes is a failure, as is a read error other than an
        // interruption.
        if (r <= 0) return false;
        if (!DWF_fs_WriteAt(out, -1, buffer.data(), static_cast<std::size_t>(r))) return false;
        n -= static_cast<std::uint64_t>(r);
    }
    return true;
}

// A text field of a head: at most width characters before its terminator
// within width + 1 bytes, and a bare name (or empty where allowed).
bool headText(const std::uint8_t* p, int width, bool mayBeEmpty) {
    // One byte more than the width is examined: with width 4, "ABCD" and its terminator give 4 and
    // pass, while "ABCDE" gives 5 and is refused.
    const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(p), static_cast<std::size_t>(width) + 1));
    if (n > width) return false;
    if (n == 0) return mayBeEmpty;
    return DWF_text_IsBareName(reinterpret_cast<const char*>(p), n);
}

bool validHead(const std::uint8_t* head) {
    using namespace packhead;
    if (std::memcmp(head + kText, kTextValue, 20) != 0 || head[kFixedByte] != kFixedByteValue) return false;
    const std::uint8_t* loc = head + kLocator;
    // The locator holds the drive letter at 0, the directory at 2 and the directory-file name at
    // 7, each with a terminator. The directory and directory-file name may be empty, the file name
    // may not. The names are only checked: unpacking takes its target path from its own argument.
    return std::isalpha(loc[0]) && loc[1] == 0 && headText(loc + 2, kEntryDirectoryChars, true) &&
           headText(loc + 7, kEntryDirFileChars, true) && headText(head + kFileName, kEntryFileNameChars, false);
}

}  // namespace

void DWF_file_BuildPackHead(const std::uint8_t entry[kDrawingEntryBytes], std::uint32_t length, std::uint16_t part,
                            std::uint8_t head[kPackHeadBytes]) {
    using namespace packhead;
    // Clearing the head first also terminates the file name, which is copied below without a
    // terminator.
    std::memset(head, 0, kPackHeadBytes);
    le::put32(head + kLength, length);
    le::put16(head + kPart, part);
    le::put16(head + kFrameMark, static_cast<std::uint16_t>(dwent::word(entry, kEntryFrameMarkOffset)));
    le::put16(head + kState, static_cast<std::uint16_t>(dwent::word(entry, kEntryStateOffset)));
    le::put16(head + kOMark, static_cast<std::uint16_t>(dwent::word(entry, kEntryOMarkOffset)));
    // The entry's texts are in the program's page, page 0: copied as they are.
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    std::memcpy(head + kLocator, &where, sizeof where);
    // Terminators are set after the drive, the directory and the directory-file name, at the ends
    // of the fields that validHead tests.
    head[kLocator + 1] = head[kLocator + 6] = head[kLocator + 13] = 0;
    std::memcpy(head + kText, kTextValue, 20);
    head[kFixedByte] = kFixedByteValue;
    const int n = dwent::textLength(entry, kEntryFileNameOffset, kEntryFileNameChars);
    std::memcpy(head + kFileName, entry + kEntryFileNameOffset, static_cast<std::size_t>(n));
}

std::int16_t DWF_file_PackDrawing(const std::uint8_t entry[kDrawingEntryBytes], int target) {
    std::string path, native;
    DWF_path_FormatDrawingPath(entry, path);
    if (path.empty() || PF_path_ToNative(path, native) != 0) return 1;
    const std::string base = native.substr(native.rfind('/') + 1);
    // Every file is named before anything is written, so that a drawing
    // holding a file no head can name gives no partial stream.
    std::vector<std::pair<int, std::string>> files;
    for (const std::string& f : drawingFiles(entry, true)) {
        // A file that is neither the drawing nor a numbered part, such as image data "abc123r07",
        // gives -1 and stops the packing here.
        const int part = partNumber(base, f.substr(f.rfind('/') + 1));
        if (part < 0) return 1;
        files.emplace_back(part, f);
    }
    // Sorting by number puts the drawing file, part 0, first and the parts after it in rising
    // order. A drawing without files writes nothing and answers 0.
    std::sort(files.begin(), files.end());
    for (const auto& [part, f] : files) {
        if (::access(f.c_str(), R_OK) != 0) return 1;
        const int fd = ::open(f.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return kCannotOpen;
        struct stat st {};
        // The length field of a head has 32 bits, so a file above 4294967295 bytes is refused, as
        // is anything but a regular file.
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(UINT32_MAX);
        if (ok) {
            std::uint8_t head[kPackHeadBytes];
            DWF_file_BuildPackHead(entry, static_cast<std::uint32_t>(st.st_size), static_cast<std::uint16_t>(part), head);
            // The head carries the size taken from the opened file, and exactly that many bytes
            // must follow. A file that shrinks meanwhile makes the copy fail; bytes added to it
            // are left out.
            ok = DWF_fs_WriteAt(target, -1, head, sizeof head) &&
                 copyExactly(fd, target, static_cast<std::uint64_t>(st.st_size));
        }
        ::close(fd);
        if (!ok) return 1;
    }
    return 0;
}

std::int16_t DWF_file_UnpackDrawing(std::int32_t count, int source, const std::uint8_t locator[kDrawingEntryBytes]) {
    std::string path, native;
    DWF_path_FormatDrawingPath(locator, path);
    if (count < 0 || path.empty() || PF_path_ToNative(path, native) != 0) return 1;
    // Holds the files this call has created, so that a failure removes those and no others.
    std::vector<std::string> made;
    auto fail = [&made] {
        for (const std::string& m : made) ::unlink(m.c_str());
        return std::int16_t{1};
    };
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t head[kPackHeadBytes];
        // Heads and contents are read in turn from the stream's current position, so each copy
        // must take exactly the length its head gives or the next head would be misread.
        if (!DWF_fs_ReadAt(source, -1, head, sizeof head) || !validHead(head)) return fail();
        const std::uint32_t length = le::u32(head + packhead::kLength);
        // A length past what a file stream still holds is refused before
        // anything is made; other streams end the copy short instead.
        struct stat st {};
        // On a stream without positions lseek gives -1 and the test is passed over. In a file of
        // 1000 bytes read up to 512, a length of 600 exceeds the remaining 488 and is refused.
        const off_t at = ::lseek(source, 0, SEEK_CUR);
        if (::fstat(source, &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && static_cast<off_t>(length) > st.st_size - at)
            return fail();
        const std::string name = partName(native, le::u16(head + packhead::kPart));
        // O_EXCL makes an existing file a failure, so nothing is overwritten, and a part number
        // that comes twice fails too. The name enters the list only after the file was created,
        // which keeps a file that was there before from being removed.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return fail();
        made.push_back(name);
        bool ok = copyExactly(source, fd, length);
        // close stands first so that it runs even after a failed copy; its own error makes the
        // file count as failed.
        ok = ::close(fd) == 0 && ok;
        if (!ok) return fail();
        DWF_fs_SetHidden(name.c_str());
    }
    return 0;
}
