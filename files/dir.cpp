// files/dir.cpp — directory tables, directory files and drawing directories.
#include "files/dir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "defaults/status.h"
#include "files/clist.h"
#include "files/dfile.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/id.h"
#include "files/rec.h"
#include "files/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "store/cp.h"

namespace {

using Entry = std::array<std::uint8_t, kDrawingEntryBytes>;

// Rows exist only as far as they have been written: capacity is the limit, entries.size() the
// number in use. A table opened for 500 rows starts with an empty vector, which DWF_dir_ReadFile
// or DWF_dir_PutEntry fills.
struct Table {
    std::int32_t capacity = 0;
    std::vector<Entry> entries;
    bool freed = false;  // freed below the last opened table: goes with it
};

// The length of this vector is the stack counter. A table's number is its position plus one, so a
// table below the top cannot be erased without renumbering those above it; it is marked freed
// instead.
std::vector<Table> tables;  // tables[k - 1] is table k

// The range is tested before the subtraction, so 0 or a negative number never becomes an index. A
// table freed below the top still holds its place but counts as closed here.
bool isOpen(std::int16_t table) {
    return table >= 1 && table <= static_cast<int>(tables.size()) && !tables[static_cast<std::size_t>(table - 1)].freed;
}

bool nativeOf(const std::string& system, std::string& out) { return !system.empty() && PF_path_ToNative(system, out) == 0; }

// Says why a drawing directory or directory file of that name is not made:
// the name as it came (bytes outside printable ASCII as \xNN) and the rule.
void reportRefusedName(const char* what, const char* name, int width) {
    std::string shown;
    // Stops at the zero byte or at width, whichever comes first, so a name that fills its field
    // without a terminator is not read past it.
    for (int i = 0; i < width && name[i] != '\0'; ++i) {
        // Unsigned, so that a byte from 0x80 up formats as two digits: 0xE4 gives \xE4, where a
        // negative char would widen to FFFFFFE4.
        const auto c = static_cast<unsigned char>(name[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    kvdtrdv_status_printf("The %s name \"%s\" is refused: a name is made of %s. Nothing is made.\n", what,
                          shown.c_str(), kBareNameRule);
}

}  // namespace

std::int16_t DWF_dir_Alloc(std::int16_t& table, std::int32_t entries) {
    if (tables.size() >= kDirectoryTables || entries < 1 || entries > kDirectoryTableMaxRows) return kNoMemory;
    tables.push_back(Table{entries, {}});
    // Taken after the push, so the first table is number 1 and 0 never names an open table.
    table = static_cast<std::int16_t>(tables.size());
    return 0;
}

std::int16_t DWF_dir_Grow(std::int16_t table, std::int32_t entries) {
    if (!isOpen(table) || entries < 1 || entries > kDirectoryTableMaxRows) return kNoMemory;
    // The limit is only raised: asking for 50 on a table of 200 leaves 200, so rows already stored
    // stay within the capacity.
    tables[static_cast<std::size_t>(table - 1)].capacity = std::max(entries, tables[static_cast<std::size_t>(table - 1)].capacity);
    return 0;
}

std::int16_t DWF_dir_Free(std::int16_t table) {
    if (tables.empty()) return kNoMemory;
    const bool inRange = table >= 1 && table <= static_cast<int>(tables.size());
    // A marked table is never the last one, because the loop at the end pops every marked table
    // that reaches the top. Returning here leaves the tables above it alone.
    if (inRange && tables[static_cast<std::size_t>(table - 1)].freed) return 0;
    if (inRange && table < static_cast<int>(tables.size())) {
        Table& t = tables[static_cast<std::size_t>(table - 1)];
        t.freed = true;
        t.entries.clear();
        // Clearing keeps the storage, so the shrink asks for the memory back while the empty place
        // waits for the tables above it to go.
        t.entries.shrink_to_fit();
        return 0;
    }
    // With tables 1, 2 and 3 open, freeing 2 only marks it. Freeing 3 then pops 3 here and 2 in
    // the loop, and the next table opened is number 2 again.
    tables.pop_back();
    while (!tables.empty() && tables.back().freed) tables.pop_back();
    return 0;
}

std::int16_t DWF_dir_GetEntry(std::int16_t table, std::int32_t i, std::uint8_t entry[kDrawingEntryBytes]) {
    std::memset(entry, 0, kDrawingEntryBytes);
    if (!isOpen(table)) return kNoMemory;
    const auto& rows = tables[static_cast<std::size_t>(table - 1)].entries;
    // Bounded by the rows stored, not by the capacity as in DWF_dir_PutEntry: in a table of 500
    // with 3 rows, row 3 can be written but not yet read.
    if (i < 0 || i >= static_cast<std::int32_t>(rows.size())) return kNoMemory;
    std::memcpy(entry, rows[static_cast<std::size_t>(i)].data(), kDrawingEntryBytes);
    return 0;
}

std::int16_t DWF_dir_PutEntry(std::int16_t table, std::int32_t i, const std::uint8_t entry[kDrawingEntryBytes]) {
    if (!isOpen(table)) return kNoMemory;
    Table& t = tables[static_cast<std::size_t>(table - 1)];
    if (i < 0 || i >= t.capacity) return kNoMemory;
    // Writing past the last row fills the gap with zeroed rows. Row 5 put into a table of 2 rows
    // makes 6 rows, and rows 2 to 4 then read back as zeros with status 0.
    if (i >= static_cast<std::int32_t>(t.entries.size())) t.entries.resize(static_cast<std::size_t>(i) + 1);
    std::memcpy(t.entries[static_cast<std::size_t>(i)].data(), entry, kDrawingEntryBytes);
    return 0;
}

// Drops the tables whether freed or open. Numbers handed out earlier are refused until new tables
// take them, starting again from 1.
void DWF_dir_Reset() { tables.clear(); }

// Follows the chain of slots from the header's head, where each slot gives the number of the next,
// and turns each record into an entry. The old rows are dropped before the file is opened, so
// after a failed opening the table is empty rather than holding another directory's drawings.
std::int16_t DWF_dir_ReadFile(const DirectoryLocator& where, std::int16_t table, std::int32_t& count) {
    count = 0;
    if (!isOpen(table)) return kNoMemory;
    Table& t = tables[static_cast<std::size_t>(table - 1)];
    t.entries.clear();
    int fd = -1;
    DirectoryFileHeader h;
    const std::int16_t status = DWF_dfile_Open(where, fd, 4, h);
    if (status != 0) return status;
    // The whole file is read at once when it is small enough; the slots are
    // then taken from memory.
    struct stat st {};
    std::vector<std::uint8_t> image;
    // An empty file, one larger than kMaxSlots slots, or one whose size cannot be had leaves the
    // image empty, and the loop then reads slot by slot from the descriptor.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= static_cast<off_t>(kSlotBytes) * kMaxSlots) {
        image.resize(static_cast<std::size_t>(st.st_size));
        // An empty image is what selects reading by slot below, so a failed read must clear it;
        // otherwise the zeros of the resized buffer would be taken for slots.
        if (!DWF_fs_ReadAt(fd, 0, image.data(), image.size())) image.clear();
    }
    // One flag for each slot number, so a chain that turns back on itself ends: 3, 7, 3 gives two
    // rows and stops at the second 3.
    std::vector<bool> seen(kMaxSlots, false);
    std::int16_t result = 0;
    int s = h.head;
    for (int i = 0; i < h.count && s != 0; ++i) {
        // The range tests must come before the lookup in seen, which has no place for a number of
        // kMaxSlots or more.
        if (s < 1 || s >= kMaxSlots || seen[static_cast<std::size_t>(s)]) break;
        // Tested only when another slot is due, so a chain that exactly fills the table still
        // succeeds: with capacity 3, three drawings give 0, while a fourth gives kNoMemory with
        // three rows kept.
        if (static_cast<std::int32_t>(t.entries.size()) >= t.capacity) {
            result = kNoMemory;
            break;
        }
        seen[static_cast<std::size_t>(s)] = true;
        std::uint16_t a = 0, b = 0;
        std::uint8_t record[kRecordBytes];
        const bool ok = image.empty() ? DWF_dfile_ReadSlot(fd, s, a, b, record)
                                      : DWF_dfile_SlotFromImage(image.data(), static_cast<std::int64_t>(image.size()), s, a, b, record);
        // An unreadable slot ends the chain but leaves the result at 0: the caller gets the rows
        // read so far as a shorter list.
        if (!ok) break;
        Entry e{};
        DWF_rec_SlotToEntry(record, where, e.data());
        t.entries.push_back(e);
        s = a;
    }
    ::close(fd);
    count = static_cast<std::int32_t>(t.entries.size());
    return result;
}

// Reads the whole directory file into a table of its own and searches that, so one of the table
// places must be free during the call. The caller's entry is written only when the drawing is
// found.
std::int16_t DWF_dir_FindDrawing(const DirectoryLocator& where, const char identifier[20],
                                 std::uint8_t entry[kDrawingEntryBytes]) {
    std::int16_t table = 0;
    if (DWF_dir_Alloc(table, kDirectoryLookupEntries) != 0) return kNoMemory;
    std::int32_t count = 0;
    std::int16_t status = DWF_dir_ReadFile(where, table, count);
    if (status == kNoMemory) status = 0;  // look among the rows that were read
    if (status == 0) {
        // Stands unless a row matches, so a directory file without drawings also gives 2.
        status = 2;
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint8_t e[kDrawingEntryBytes];
            DWF_dir_GetEntry(table, i, e);
            // All 20 bytes are compared, padding included, so the identifier must be padded the
            // same way as the stored one.
            if (std::memcmp(e + kEntryIdentifierOffset, identifier, 20) == 0) {
                std::memcpy(entry, e, kDrawingEntryBytes);
                status = 0;
                break;
            }
        }
    }
    // Reached on every path once the table is open. It is the last one opened, so it is popped at
    // once and the caller's tables keep their numbers.
    DWF_dir_Free(table);
    return status;
}

std::int16_t DWF_dir_ReadNames(const DirectoryLocator& where, char names[100][7], std::int16_t& count) {
    int fd = -1;
    std::int16_t stored = 0;
    std::string path;
    count = 0;
    const std::int16_t status = DWF_clist_Open(where, 4, fd, stored, path);
    if (status != 0) return status;
    std::vector<std::array<char, 7>> found;
    // Three limits hold: the stored count from the list, the 100 places in names, and the number
    // of records looked at. The last one ends the search when the list claims more names than it
    // holds.
    for (int i = 0; static_cast<int>(found.size()) < stored && found.size() < 100 && i < 4 * kFolderRecords; ++i) {
        std::uint8_t r[8];
        if (!DWF_fs_ReadAt(fd, kFolderListHead + 8 * i, r, 8)) break;
        // A record counts as in use only when both its first bytes are 0xAA. Others are skipped
        // without counting towards stored, so gaps in the list do no harm.
        if (r[0] != 0xAA || r[1] != 0xAA) continue;
        std::array<char, 7> n{};
        // Copies up to the first blank or zero byte. The array starts zeroed and at most six
        // characters go in, so the seventh byte always ends the name.
        for (int k = 0; k < 6 && r[2 + k] != ' ' && r[2 + k] != 0; ++k) n[static_cast<std::size_t>(k)] = static_cast<char>(r[2 + k]);
        if (!DWF_text_IsBareName(n.data(), 6)) continue;
        std::int16_t error = 0;
        DWF_cp_Convert(0, 0, n.data(), 6, error);
        found.push_back(n);
    }
    ::close(fd);
    // Sorted after the conversion, so the order is that of the names as returned. The zero padding
    // takes part in the comparison and puts AB before ABC.
    std::sort(found.begin(), found.end());
    for (std::size_t i = 0; i < found.size(); ++i) std::memcpy(names[i], found[i].data(), 7);
    count = static_cast<std::int16_t>(found.size());
    return found.empty() ? 1 : 0;
}

std::int16_t DWF_fs_ListDirectories(char drive, char names[][5], std::int16_t& count) {
    count = 0;
    // The cast keeps toupper defined for bytes above 0x7F. Both c and C give 2, and a character
    // that is no letter falls outside 0 to 25 and is refused below.
    const int d = std::toupper(static_cast<unsigned char>(drive)) - 'A';
    if (d < 0 || d > 25 || DWF_fs_CheckDrive(d) != 0) return kDriveNotReady;
    const std::string root = PF_drive_Directory(static_cast<char>('A' + d));
    DIR* dir = ::opendir(root.c_str());
    if (!dir) return kNotFound;
    std::vector<std::array<char, 5>> found;
    while (dirent* e = ::readdir(dir)) {
        const std::size_t n = std::strlen(e->d_name);
        // The length is tested first because the name rule is given only four characters to judge.
        // The dot test leaves out the directory itself, its parent and hidden names.
        if (n > 4 || !DWF_text_IsBareName(e->d_name, 4) || e->d_name[0] == '.') continue;
        struct stat st {};
        const std::string full = root + "/" + e->d_name;
        // stat follows links, so a link to a directory is listed too. A directory that cannot be
        // read is passed over rather than failing the whole list.
        if (::stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(full.c_str(), R_OK) != 0) continue;
        std::array<char, 5> name{};
        for (std::size_t k = 0; k < n; ++k) name[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(e->d_name[k])));
        std::int16_t error = 0;
        DWF_cp_Convert(5, 0, name.data(), static_cast<std::int32_t>(n), error);
        found.push_back(name);
        // The caller's array must have room for 500 names. The cut comes before the sort, so which
        // names are kept depends on the order readdir gives them.
        if (found.size() >= 500) break;
    }
    ::closedir(dir);
    if (found.empty()) return kNotFound;
    std::sort(found.begin(), found.end());
    for (std::size_t i = 0; i < found.size(); ++i) std::memcpy(names[i], found[i].data(), 5);
    count = static_cast<std::int16_t>(found.size());
    return 0;
}

// Neither string's end is looked for, so both must have 20 readable bytes. Only a '?' in the
// pattern is special; one in the identifier is an ordinary character.
std::int16_t DWF_dir_MatchId(const char* identifier, const char* pattern) {
    for (int i = 0; i < 20; ++i)
        if (pattern[i] != '?' && pattern[i] != identifier[i]) return 1;
    return 0;
}

namespace {

// A description that cannot be read counts as not containing the text, so the entry is left out
// instead of the search failing.
bool descriptionHas(const std::uint8_t* entry, const char* text) {
    char description[59];
    return DWF_head_ReadDescription(entry, description) == 0 && std::strstr(description, text) != nullptr;
}

}  // namespace

void DWF_dir_FilterTable(FilterRecord& filter) {
    filter.count = 0;
    const char* text = filter.text ? filter.text : "";
    char pattern[21] = {};
    if (filter.mode == 0) {
        // The places after the text stay '?', so a short text works as a beginning: AB becomes AB
        // and 18 question marks and passes every identifier that starts with AB.
        std::memset(pattern, '?', 20);
        std::memcpy(pattern, text, strnlen(text, 20));
    }
    for (std::int32_t i = 0; i < filter.sourceCount; ++i) {
        std::uint8_t e[kDrawingEntryBytes];
        // A sourceCount larger than the table's rows, or a closed source table, ends the copying
        // here with the count reached so far.
        if (DWF_dir_GetEntry(filter.source, i, e) != 0) break;
        const char* id = reinterpret_cast<const char*>(e + kEntryIdentifierOffset);
        // The identifier may fill all 20 bytes without a terminator, so its length is bounded
        // before the string is made.
        const std::string ident(id, strnlen(id, 20));
        bool pass = false;
        if (filter.mode == 0) pass = DWF_dir_MatchId(id, pattern) == 0;
        if (filter.mode == 1 || filter.mode == 3) pass = ident.find(text) != std::string::npos;
        if (!pass && (filter.mode == 2 || filter.mode == 3)) pass = descriptionHas(e, text);
        // The count moves only when the row was stored, so passing rows that find the target full
        // are not counted. It never exceeds i, so a write never overtakes a row still to be read,
        // even when source and target are the same table.
        if (pass && DWF_dir_PutEntry(filter.target, filter.count, e) == 0) ++filter.count;
    }
}

// The criteria are tried in turn and the first one missed returns 1. Those whose flag is off are
// skipped, so with mode 0 and no flags set every entry passes.
std::int16_t DWF_dir_SelectEntry(const std::uint8_t entry[kDrawingEntryBytes], const SelectionCriteria& c) {
    if ((c.mode == 1 || c.mode == 3) && dwent::word(entry, kEntryFrameMarkOffset) != 1) return 1;
    if (c.mode == 2 || c.mode == 3) {
        std::int32_t files = 0;
        DWF_fs_CountDrawingFiles(entry, files);
        if (files == 0) return 1;
    }
    if (c.patternFlag) {
        char pattern[21];
        // A pattern that cannot be composed rejects the entry, as a mismatch does.
        if (DWF_id_ComposePattern(c.pattern, pattern) != 0 ||
            DWF_dir_MatchId(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), pattern) != 0)
            return 1;
    }
    if (c.textFlag && !descriptionHas(entry, c.text)) return 1;
    if (c.fromFlag || c.toFlag) {
        char date[7];
        if (DWF_head_ReadDate(entry, date) != 0) return 1;
        std::int32_t n = 0;
        // Builds a number from the first five characters: 95046 becomes 1995046 after the addition
        // below, day 46 of 1995, which compares directly with fromDate and toDate. A character
        // that is no digit rejects the entry.
        for (int i = 0; i < 5; ++i) {
            if (date[i] < '0' || date[i] > '9') return 1;
            n = n * 10 + (date[i] - '0');
        }
        // A date of 00000 counts as no date, so such an entry fails as soon as either limit is
        // set.
        if (n == 0) return 1;
        n += 1900000;
        // Both limits are inclusive, and each is tested only when its flag is set.
        if ((c.fromFlag && n < c.fromDate) || (c.toFlag && n > c.toDate)) return 1;
    }
    return 0;
}

std::int16_t DWF_dir_CheckDirectory(const DirectoryLocator& where) {
    std::string file, companion, dir;
    DWF_path_DirectoryFiles(where, file, companion);
    DWF_path_DirectoryPath(where, dir);
    if (dir.empty()) return 5;
    if (file.empty()) return 7;
    std::int16_t s = DWF_fs_CheckAccess(file.c_str(), kAccessExists);
    if (s == kDriveNotReady) return 16;
    // When the file is missing, the directory itself is looked for, to tell a missing directory
    // file (7) from a missing directory (5).
    if (s == kNotFound) return DWF_fs_CheckAccess(dir.c_str(), kAccessExists) == 0 ? 7 : 5;
    if (s != 0) return 7;
    // The directory must be writable as well as the file. Only kNotWritable counts here; the
    // file's own check decides the rest.
    if (DWF_fs_CheckAccess(dir.c_str(), kAccessWrite) == kNotWritable) return 22;
    s = DWF_fs_CheckAccess(file.c_str(), kAccessWrite);
    if (s == kDriveNotReady) return 16;
    if (s == kNotWritable) return 22;
    return s == 0 ? 0 : 7;
}

std::int16_t DWF_dir_CreateDirectory(const DirectoryLocator& where) {
    const int d = std::toupper(static_cast<unsigned char>(where.drive[0])) - 'A';
    if (d < 0 || d > 25 || DWF_fs_CheckWritable(d) != 0) return kDriveNotReady;
    std::string dir, n, list;
    // Tested before any path is built from the name, so a refused name leaves nothing on the disk.
    if (!DWF_text_IsBareName(where.directory, 4)) {
        reportRefusedName("drawing directory", where.directory, 4);
        return 1;
    }
    DWF_path_DirectoryPath(where, dir);
    if (!nativeOf(dir, n)) return 1;
    // Set only when this call's mkdir succeeds. A directory that is already there is accepted with
    // made left false, so the failure paths below do not try to remove it.
    bool made = false;
    // With the mode the umask gives: a drawing directory may be shared by a group.
    if (::mkdir(n.c_str(), 0777) == 0) made = true;
    else if (errno != EEXIST || DWF_fs_IsNotDirectory(dir.c_str()) != 0) return 1;
    DWF_path_FolderListPath(where, list);
    bool madeList = false;
    if (DWF_fs_Exists(list.c_str()) != 0) {
        if (DWF_clist_Create(where) != 0) {
            if (made) ::rmdir(n.c_str());
            return 1;
        }
        madeList = true;
    }
    if (where.dirFile[0] != '\0' && where.dirFile[0] != ' ' && DWF_dir_CreateDirectoryFile(where) != 0) {
        // The list must go before the directory, since rmdir succeeds only on an empty one.
        if (madeList) DWF_fs_Delete(list.c_str());
        if (made) ::rmdir(n.c_str());
        return 1;
    }
    return 0;
}

std::int16_t DWF_dir_CreateDirectoryFile(const DirectoryLocator& where) {
    if (!DWF_text_IsBareName(where.dirFile, 6)) {
        reportRefusedName("directory file", where.dirFile, 6);
        return 1;
    }
    // The new folder's number comes from the list: a damaged list is mended
    // from the directory files first, or nothing is made.
    if (DWF_clist_Check(where) == 2) return 2;
    // A result of 0 means the name is listed already; a second entry for it would take another
    // folder number.
    if (DWF_clist_HasName(where) == 0) return 1;
    std::int16_t count = 0, number = 0;
    // Listing comes first because it yields the number DWF_dfile_Create needs. If the file then
    // cannot be made, the call with 2 takes the name out of the list again.
    if (DWF_clist_Update(where, 1, count, number) != 0) return 1;
    if (DWF_dfile_Create(where, number) != 0) {
        DWF_clist_Update(where, 2, count, number);
        return 1;
    }
    return 0;
}

namespace {

// The record mode 1 writes for the drawing of the entry, from the slot that
// holds it: false when no slot holds it, the slot cannot be read, or the
// record may not be written (the drawing's state, its file's access): the
// change itself then says why. stored is the slot's entry.
bool recordToWrite(const std::uint8_t entry[kDrawingEntryBytes], const DirectoryLocator& where,
                   const std::uint8_t record[kRecordBytes], std::uint8_t stored[kDrawingEntryBytes],
                   std::uint8_t updated[kRecordBytes]) {
    DWF_rec_SlotToEntry(record, where, stored);
    std::string path;
    DWF_path_FormatDrawingPath(stored, path);
    // A drawing whose file does not exist is not held to the access test, so its record can still
    // be rewritten.
    const bool exists = !path.empty() && DWF_fs_Exists(path.c_str()) == 0;
    if (DWF_rec_CheckState(stored, 2) != 0 || (exists && DWF_fs_CheckAccess(path.c_str(), kAccessWrite) != 0))
        return false;
    // The comparison needs the record as DWF_dir_UpdateRecord would write it, with the stored file
    // name in place. Working on a copy leaves the caller's entry untouched if the answer is no.
    // The two places must build the record alike.
    std::uint8_t probe[kDrawingEntryBytes];
    std::memcpy(probe, entry, sizeof probe);
    std::memcpy(probe + kEntryFileNameOffset, stored + kEntryFileNameOffset, kEntryFileNameChars + 1);
    DWF_rec_EntryToSlot(probe, 1, updated);
    return true;
}

// A drawing stored over itself whose record stays as it was (the common
// store) leaves the directory file alone: the record is compared in the file
// as it stands, and no copy of it is made. True with the entry's file name
// and the count set when it stays; false when anything is to be written or
// said, which the change then does.
bool recordStays(std::uint8_t entry[kDrawingEntryBytes], const DirectoryLocator& where, std::int16_t& count) {
    // A file too short to hold the drawing's slot is the change's to mend or
    // report, once.
    std::string file, companion, native;
    DWF_path_DirectoryFiles(where, file, companion);
    struct stat st {};
    if (file.empty() || PF_path_ToNative(file, native) != 0 || ::stat(native.c_str(), &st) != 0 ||
        st.st_size < 2 * kSlotBytes)
        return false;
    int fd = -1;
    DirectoryFileHeader h;
    if (DWF_dfile_Open(where, fd, 2, h) != 0) return false;
    int slot = 0;
    std::uint16_t a = 0, b = 0;
    // Filled in turn by the condition below, where each step uses what the one before it produced;
    // its && stops before an unfilled buffer is compared.
    std::uint8_t record[kRecordBytes], stored[kDrawingEntryBytes], updated[kRecordBytes];
    const bool stays = DWF_dfile_Find(entry, fd, h, slot) == 0 && DWF_dfile_ReadSlot(fd, slot, a, b, record) &&
                       recordToWrite(entry, where, record, stored, updated) &&
                       std::memcmp(record, updated, sizeof record) == 0;
    ::close(fd);
    if (!stays) return false;
    std::memcpy(entry + kEntryFileNameOffset, stored + kEntryFileNameOffset, kEntryFileNameChars + 1);
    count = static_cast<std::int16_t>(h.count);
    return true;
}

}  // namespace

// Tries the cheap comparison first, then works on a change that takes effect only through
// DWF_dfile_Commit. Returning without the commit gives up whatever was done to the slots.
std::int16_t DWF_dir_UpdateRecord(std::uint8_t entry[kDrawingEntryBytes], int mode, std::int16_t& count) {
    count = 0;
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    if (mode == 1 && recordStays(entry, where, count)) return 0;
    DirectoryFileChange change;
    if (DWF_dfile_BeginChange(where, change) != 0) return kCannotOpen;
    const int fd = change.fd();
    DirectoryFileHeader& h = change.header;
    int slot = 0;
    const bool found = DWF_dfile_Find(entry, fd, h, slot) == 0;
    // Stands for the cases no branch settles: a drawing to remove that is not there, a slot that
    // cannot be read, a new drawing when the file is full, or another mode.
    std::int16_t result = 1;
    std::uint8_t record[kRecordBytes];
    std::uint16_t a = 0, b = 0;
    if (found && DWF_dfile_ReadSlot(fd, slot, a, b, record)) {
        std::uint8_t stored[kDrawingEntryBytes];
        DWF_rec_SlotToEntry(record, where, stored);
        std::string path;
        DWF_path_FormatDrawingPath(stored, path);
        const bool exists = !path.empty() && DWF_fs_Exists(path.c_str()) == 0;
        const std::int16_t writable = exists ? DWF_fs_CheckAccess(path.c_str(), kAccessWrite) : 0;
        if (mode == 2) {
            // A drawing file that exists but may not be written keeps its record, and its access
            // status is returned.
            result = writable != 0 ? writable : DWF_dfile_Remove(fd, slot, h);
        } else if (mode == 1) {
            const std::int16_t state = DWF_rec_CheckState(stored, 2);
            if (state != 0) result = state;
            else if (writable != 0) result = writable;
            else {
                // The stored file name replaces the caller's before the record is packed, so the
                // rewritten record still points at the drawing's existing file.
                std::memcpy(entry + kEntryFileNameOffset, stored + kEntryFileNameOffset, kEntryFileNameChars + 1);
                std::uint8_t before[kRecordBytes];
                std::memcpy(before, record, sizeof before);
                DWF_rec_EntryToSlot(entry, 1, record);
                // A record that stays as it was (a drawing stored over itself)
                // leaves the directory file alone: the copy is dropped unflushed.
                if (std::memcmp(before, record, sizeof before) == 0) {
                    count = static_cast<std::int16_t>(h.count);
                    return 0;
                }
                // The links a and b go back as they were read, so the drawing keeps its place in
                // the chain.
                result = DWF_dfile_WriteSlot(fd, slot, a, b, record) ? 0 : 1;
            }
        }
    } else if (!found && mode == 1 && h.count < kMaxSlots - 1) {
        // The limit is one below kMaxSlots because link 0 ends a chain, which leaves slots 1 to
        // kMaxSlots - 1 for drawings.
        result = DWF_dfile_Insert(fd, h, entry);
    }
    if (result == 0 && DWF_dfile_Commit(change) != 0) result = 1;
    count = static_cast<std::int16_t>(h.count);
    return result;
}

std::int16_t DWF_dir_RemoveDirectory(const DirectoryLocator& where) {
    std::string dir, n, root, rootNative;
    DWF_path_DirectoryPath(where, dir);
    const int d = std::toupper(static_cast<unsigned char>(where.drive[0])) - 'A';
    if (d < 0 || d > 25 || DWF_fs_CheckDrive(d) != 0) return kDriveNotReady;
    if (!nativeOf(dir, n)) return kNotFound;
    // A directory path that comes out as the drive's root would have the root's matching files
    // unlinked below, so the two are compared in native form before anything is touched.
    DWF_path_DriveRoot(where.drive[0], root);
    if (nativeOf(root, rootNative) && rootNative == n) return 1;  // never the drive's own directory
    DWF_fs_CloseHeldLock(where);  // the lock file goes with the rest
    DIR* dp = ::opendir(n.c_str());
    if (!dp) return kNotFound;
    // Only the files of the drawing files: names of the program's own forms.
    std::vector<std::string> names;
    // The names are gathered first and unlinked after closedir, so the directory does not change
    // while readdir walks it.
    while (dirent* e = ::readdir(dp)) {
        const std::string name = e->d_name;
        // The length test leaves out a file called just .dir or .dix. Six leading digits are
        // enough whatever follows: 000123 and 000123.x both go, 12345 stays.
        const bool ours = name == "kvdirs.lst" || name == "kvdraft.lck" || name.starts_with(PF_TEMP_PREFIX) ||
                          (name.size() > 4 && (name.ends_with(".dir") || name.ends_with(".dix"))) ||
                          (name.size() >= 6 && std::all_of(name.begin(), name.begin() + 6, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
        if (ours) names.push_back(name);
    }
    ::closedir(dp);
    // The results are not looked at: a file that could not be unlinked, or one of another form,
    // makes the rmdir fail, and that gives 1.
    for (const std::string& name : names) ::unlink((n + "/" + name).c_str());
    return ::rmdir(n.c_str()) == 0 ? 0 : 1;
}
