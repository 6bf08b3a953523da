// files/rb.cpp — the folder rebuild from drawing files.
#include "files/rb.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/clist.h"
#include "files/dfile.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/log.h"
#include "files/rec.h"
#include "files/text.h"
#include "session/find.h"

namespace {

// Stops at the first character that is not a digit. A shorter name ends the loop at its
// terminating zero, so nothing behind it is read.
bool sixDigits(const char* name) {
    for (int i = 0; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
// A drawing file is named by six digits exactly.
bool drawingFile(const char* name) { return std::strlen(name) == 6 && sixDigits(name); }
// A file of a drawing: its file, or a part or data file named after it.
bool drawingOwned(const char* name) { return std::strlen(name) >= 6 && sixDigits(name); }

void logLine(const std::string& text) { DWF_log_Line(text.c_str(), 1); }

std::string directoryPath(const DirectoryLocator& where) {
    std::string path;
    DWF_path_DirectoryPath(where, path);
    return path;
}

// The names of the directory's files (hidden ones too), sorted.
std::vector<std::string> files(const std::string& directory) {
    // The names are gathered in full before a caller sees them, so the removal steps can delete
    // files while they walk the result without disturbing the search. The sorted order also
    // settles which of two drawings with the same identifier keeps it: the one with the lower file
    // name.
    std::vector<std::string> out;
    FindEntry e{};
    const std::string pattern = directory + "\\*";
    for (std::int32_t r = SES_find_First(pattern.c_str(), kFindHidden, &e); r == 0; r = SES_find_Next(&e))
        if (!(e.attributes & 0x10)) out.emplace_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

// Drive letters are checked by number, 'A' as 0 and 'C' as 2. A locator whose drive is not a
// letter passes without a check.
bool writableDrive(const DirectoryLocator& where) {
    const int letter = std::toupper(static_cast<unsigned char>(where.drive[0]));
    return letter < 'A' || letter > 'Z' || DWF_fs_CheckWritable(letter - 'A') == 0;
}

// The full 20 characters with their padding, zero bytes included, because this text is the key in
// the group's set of identifiers. Keys match only when the padding matches too.
std::string idText(const std::uint8_t* e) {
    return std::string(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
}

bool blankId(const std::uint8_t* e) {
    for (int i = 0; i < 20; ++i) {
        const std::uint8_t c = e[kEntryIdentifierOffset + i];
        if (c != ' ' && c != 0) return false;
    }
    return true;
}

// A replacement identifier from the stem and the file name, made unique
// against the group's identifiers by a counter when needed.
std::string uniqueId(const char* stem, const std::string& fileName, const std::unordered_set<std::string>& taken) {
    for (int n = 0; n < 100000; ++n) {
        std::string id = std::string(stem) + fileName + (n ? "-" + std::to_string(n) : "");
        id.resize(20, ' ');
        if (!taken.count(id)) return id;
    }
    return std::string(20, ' ');
}

// The form in which folder names are compared: cut at the first zero byte, without trailing
// blanks, in upper case. "ab  " and "AB" therefore count as one folder.
std::string upperName(const std::uint8_t* e) {
    std::string n(reinterpret_cast<const char*>(e + kEntryDirFileOffset),
                  strnlen(reinterpret_cast<const char*>(e + kEntryDirFileOffset), 6));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

// Clears seven bytes and fills at most six, so the name stays zero-terminated and nothing of a
// longer old name is left behind it.
void putFolder(std::uint8_t* e, const std::string& name) {
    std::memset(e + kEntryDirFileOffset, 0, 7);
    for (std::size_t i = 0; i < name.size() && i < 6; ++i)
        e[kEntryDirFileOffset + i] = static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(name[i])));
}

std::string drawingPath(const std::uint8_t* e) {
    std::string path;
    DWF_path_FormatDrawingPath(e, path);
    return path;
}

}  // namespace

// Gives -120 when the drive fails the write check, 1 when the directory is missing or a drawing
// file cannot be written, else 0. It stops at the first such file; small files removed before that
// stay removed.
std::int16_t DWF_rb_RemoveSmallFiles(const DirectoryLocator& where) {
    logLine("Removing damaged drawing files (below 256 bytes).");
    if (!writableDrive(where)) return -120;
    const std::string dir = directoryPath(where);
    if (dir.empty() || DWF_fs_Exists(dir.c_str()) != 0) return 1;
    for (const std::string& name : files(dir)) {
        if (!drawingFile(name.c_str())) continue;
        const std::string path = dir + "\\" + name;
        // Asked of each drawing file, not just the small ones, since the later steps may rewrite
        // the header of any drawing. The caller gives up on 1 before stray files are touched.
        if (DWF_fs_CheckAccess(path.c_str(), kAccessWrite) != 0) {
            logLine("A drawing file cannot be written: " + path);
            return 1;
        }
        std::int64_t size = 0;
        if (DWF_fs_FileSize(path.c_str(), size) == 0 && size < kRebuildSmallFile) {
            DWF_fs_Delete(path.c_str());
            logLine("Removed " + path + " (" + std::to_string(size) + " bytes).");
        }
    }
    return 0;
}

std::int16_t DWF_rb_RemoveStrayFiles(const DirectoryLocator& where) {
    logLine("Removing files that belong to no drawing.");
    if (!writableDrive(where)) return -120;
    const std::string dir = directoryPath(where);
    std::string lock;
    DWF_path_LockPath(where, lock);
    // Only the last part of the lock's path is kept, to compare with the bare names of the
    // listing. Without a backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole
    // text is taken.
    const std::string lockName = lock.substr(lock.find_last_of('\\') + 1);
    for (const std::string& name : files(dir)) {
        // The lock file is the rebuild's own; drawings keep their parts.
        if (drawingOwned(name.c_str()) || name == lockName) continue;
        const std::string path = dir + "\\" + name;
        if (DWF_fs_CheckAccess(path.c_str(), kAccessWrite) == 0 && DWF_fs_Delete(path.c_str()) == 0)
            logLine("Removed " + path + ".");
    }
    return 0;
}

// Brings one drawing's entry into line with its file and its group, then adds it as a row. The
// path must be that of foundName, and foundName must have at least six characters, because six are
// compared and copied; the caller passes only names of exactly six digits.
std::int16_t DWF_rb_AddDrawing(std::uint8_t entry[kDrawingEntryBytes], const std::string& foundName,
                               const std::string& path, std::vector<std::uint8_t>& table, std::int32_t& count,
                               std::unordered_set<std::string>& ids) {
    DWF_log_Entry(entry, 1, 6, 0);
    char date[7] = {};
    if (DWF_head_ReadDate(entry, date) == 0) DWF_log_Line(date, 1);
    else logLine(" (no date)");
    const std::unordered_set<std::string>& taken = ids;
    bool changed = false;
    if (blankId(entry)) {
        const std::string id = uniqueId(kRebuildBlankId, foundName, taken);
        std::memcpy(entry + kEntryIdentifierOffset, id.data(), 20);
        logLine("Blank identifier of " + foundName + " replaced by " + id);
        changed = true;
    } else if (taken.count(idText(entry))) {
        const std::string id = uniqueId(kRebuildRepeatId, foundName, taken);
        // Logged before the copy below, while the entry still holds the repeated identifier.
        logLine("Identifier " + idText(entry) + " of " + foundName + " repeated: replaced by " + id);
        std::memcpy(entry + kEntryIdentifierOffset, id.data(), 20);
        changed = true;
    }
    entry[kEntryIdentifierOffset + 20] = 0;
    // The name found on disk wins over the one recorded in the header, as for a file that was
    // renamed or copied.
    if (std::memcmp(entry + kEntryFileNameOffset, foundName.data(), 6) != 0) {
        std::memcpy(entry + kEntryFileNameOffset, foundName.data(), 6);
        entry[kEntryFileNameOffset + 6] = 0;
        changed = true;
    }
    // The header is written only when a field was replaced. A failed write is logged and the row
    // is still added, with the new values.
    if (changed && DWF_file_WriteHeaderFields(path.c_str(), entry) != 0)
        logLine("The header cannot be rewritten: " + path);
    // Entered after any replacement, so the next drawings of the group are checked against the
    // identifier really listed. The table grows by one whole row with each count, which
    // DWF_rb_ChooseFolder relies on when it steps through it.
    ids.insert(idText(entry));
    table.insert(table.end(), entry, entry + kDrawingEntryBytes);
    ++count;
    return 0;
}

// Settles one folder name for the n rows of a group and hands it back in out, which must come in
// with the drive and directory set. Rows and headers are changed only when the names differ or a
// new name is made.
std::int16_t DWF_rb_ChooseFolder(std::vector<std::uint8_t>& table, std::int32_t n, char k, char j,
                                 DirectoryLocator& out) {
    struct Name {
        std::string name;
        int count;
    };
    std::vector<Name> names;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string name = upperName(&table[static_cast<std::size_t>(i) * kDrawingEntryBytes]);
        auto it = std::find_if(names.begin(), names.end(), [&](const Name& m) { return m.name == name; });
        if (it != names.end()) ++it->count;
        else if (names.size() < 20) names.push_back({name, 1});
    }
    std::size_t best = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        logLine("Folder " + names[i].name + ": " + std::to_string(names[i].count) + " drawing(s)");
        // Only a higher count replaces the best, so a tie goes to the name met first: with counts
        // 3, 5, 5 the second name is chosen.
        if (names[i].count > names[best].count) best = i;
    }
    const std::string groupDigits{k, j};
    std::string chosen = names.empty() ? "" : names[best].name;
    bool mark = false;
    DirectoryLocator spec = out;
    std::memset(spec.dirFile, 0, sizeof spec.dirFile);
    for (std::size_t i = 0; i < chosen.size() && i < 6; ++i)
        spec.dirFile[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(chosen[i])));
    // The most frequent name is kept only if it is not empty, passes the bare-name test and the
    // folder list answers 1 for it. A single name kept this way needs no rewriting, since the rows
    // agree on it already.
    if (!chosen.empty() && DWF_text_IsBareName(spec.dirFile, 6) && DWF_clist_HasName(spec) == 1) {
        if (names.size() >= 2) {
            logLine(std::to_string(names.size()) + " folder names in group " + groupDigits + ": " + chosen);
            mark = true;
        }
    } else {
        logLine("Group " + groupDigits + " takes a folder name of its own.");
        // The group's two digits follow the stem, so the names made for two groups differ in their
        // digits; group 12 gets the stem and "12".
        chosen = std::string(kRebuildFolderStem) + groupDigits;
        std::memset(spec.dirFile, 0, sizeof spec.dirFile);
        for (std::size_t i = 0; i < chosen.size(); ++i)
            spec.dirFile[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(chosen[i])));
        mark = true;
    }
    // The rows are changed in place, so the table that the caller writes to the directory file
    // afterwards names the same folder as the headers.
    if (mark)
        for (std::int32_t i = 0; i < n; ++i) {
            std::uint8_t* e = &table[static_cast<std::size_t>(i) * kDrawingEntryBytes];
            putFolder(e, chosen);
            if (DWF_file_WriteHeaderFields(drawingPath(e).c_str(), e) != 0)
                logLine("The header cannot be rewritten: " + drawingPath(e));
        }
    logLine((n == 1 ? "One drawing in folder " : std::to_string(n) + " drawings in folder ") + chosen);
    out = spec;
    return 0;
}

std::int16_t DWF_rb_ConvertDirectory(const DirectoryLocator& where) {
    std::int16_t lock = -1;
    // The rebuild removes and writes the directory's files: it runs under
    // the directory's lock, and a directory another session holds is left.
    if (DWF_fs_LockDirectoryAt(where, lock, 0) != 0) {
        logLine("The directory " + directoryPath(where) + " is in use elsewhere: not rebuilt.");
        return 1;
    }
    // Once the lock is held each way out goes through here, so that the lock is released with the
    // result; a new early return must do the same.
    auto done = [&](std::int16_t r) {
        DWF_fs_UnlockDirectoryAt(where, lock);
        return r;
    };
    if (DWF_rb_RemoveSmallFiles(where) != 0) return done(1);
    DWF_rb_RemoveStrayFiles(where);
    // The old list and directory files are gone with the stray files; the
    // list is removed by name all the same before it is made anew.
    std::string list;
    DWF_path_FolderListPath(where, list);
    DWF_fs_Delete(list.c_str());
    if (DWF_clist_Create(where) != 0) {
        logLine("The folder list cannot be made: " + list);
        return done(1);
    }
    const std::string dir = directoryPath(where);
    // The drawing files by group, in name order.
    std::vector<std::string> groups[100];
    // Listed afresh after the removals. The first two digits pick the group: "120034" goes to 1 *
    // 10 + 2 = 12. The test for six digits keeps the index within 0 to 99.
    for (const std::string& name : files(dir))
        if (drawingFile(name.c_str())) groups[(name[0] - '0') * 10 + (name[1] - '0')].push_back(name);
    int converted = 0;
    for (char k = '0'; k <= '9'; ++k)
        for (char j = '0'; j <= '9'; ++j) {
            // Checked again for each group, as the drive may stop being writable during the run.
            // Groups finished before that stay as written.
            if (!writableDrive(where)) return done(-120);
            const std::vector<std::string>& group = groups[(k - '0') * 10 + (j - '0')];
            if (group.empty()) continue;
            std::string shown = dir + "\\" + k + j + "????";
            for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            logLine("Group " + shown);
            std::vector<std::uint8_t> table;
            std::unordered_set<std::string> ids;
            std::int32_t count = 0;
            for (const std::string& name : group) {
                if (count >= kRebuildGroupRows) {
                    logLine("Group " + shown + " holds more than 10000 drawings: the rest are not listed.");
                    break;
                }
                const std::string path = dir + "\\" + name;
                // A drawing that cannot be read gets no row, but its file stays and the rest of
                // the group goes on. A group left without rows makes no folder.
                if (DWF_fs_CheckAccess(path.c_str(), kAccessRead) != 0) continue;
                std::uint8_t entry[kDrawingEntryBytes] = {};
                if (DWF_head_ReadEntry(path.c_str(), where, entry) != 0) continue;
                DWF_rb_AddDrawing(entry, name, path, table, count, ids);
            }
            if (count == 0) continue;
            DirectoryLocator spec = where;
            // Must come before the list and directory file calls below, because it fills in the
            // folder name in spec that they work with.
            DWF_rb_ChooseFolder(table, count, k, j, spec);
            ++converted;
            const int g = (k - '0') * 10 + (j - '0');
            std::int16_t number = 0;
            DWF_clist_ReserveRecord(spec, g, number);
            DWF_dfile_Create(spec, g);
            DWF_clist_AddCount(spec, 1);
            if (DWF_dfile_WriteTable(spec, table.data(), count) != 0)
                logLine("The directory file of folder " + std::string(spec.dirFile) + " cannot be written.");
        }
    logLine(std::to_string(converted) + " group(s) rebuilt in " + dir);
    // The lock is given up before the directory is handed over for removal, as the lock's file may
    // lie in that same directory. With no group rebuilt, the removal's result becomes the result
    // of the rebuild.
    done(0);
    if (converted == 0) return DWF_dir_RemoveDirectory(where);
    return 0;
}

std::int16_t DWF_rb_ConvertDrive(char drive) {
    char names[500][5] = {};
    std::int16_t count = 0;
    if (DWF_fs_ListDirectories(drive, names, count) != 0) return 1;
    // At most 500 directories are handled, the size of the name table. The result of each rebuild
    // is dropped, so a directory in use elsewhere does not keep the others from their turn; 0 says
    // only that the directories could be listed.
    for (int i = 0; i < count && i < 500; ++i) {
        DirectoryLocator where;
        where.drive[0] = drive;
        std::memcpy(where.directory, names[i], 4);
        DWF_rb_ConvertDirectory(where);
    }
    return 0;
}
