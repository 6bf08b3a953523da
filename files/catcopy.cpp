// files/catcopy.cpp — copying, moving and renaming listed drawings, and the
// pair of directory locks they hold.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/cat.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "platform/file.h"
#include "platform/path.h"

LockPairState CATLOCKS;

namespace {

constexpr std::int16_t kLockFailed = 28, kReadOnly = 22, kIdTaken = -136, kCannotRead = -110, kNotWritten = -121;

// The device and inode of an entry's drawing directory: false when it has none.
bool directoryId(const std::uint8_t* e, dev_t& dev, ino_t& ino) {
    std::string dir, native;
    DWF_path_DirectoryPath(DWF_path_LocatorOf(e), dir);
    struct stat st {};
    if (dir.empty() || PF_path_ToNative(dir, native) != 0 || ::stat(native.c_str(), &st) != 0) return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

bool sameText(const std::uint8_t* a, const std::uint8_t* b, int offset, int width) {
    const int n = dwent::textLength(a, offset, width);
    if (n != dwent::textLength(b, offset, width)) return false;
    for (int i = 0; i < n; ++i)
        if (std::tolower(a[offset + i]) != std::tolower(b[offset + i])) return false;
    return true;
}

}  // namespace

bool DWF_cat_SameDirectory(const std::uint8_t a[kDrawingEntryBytes], const std::uint8_t b[kDrawingEntryBytes]) {
    dev_t da = 0, db = 0;
    ino_t ia = 0, ib = 0;
    if (directoryId(a, da, ia) && directoryId(b, db, ib)) return da == db && ia == ib;
    // Neither exists: the same names name the same directory once made.
    return std::toupper(a[kEntryDriveOffset]) == std::toupper(b[kEntryDriveOffset]) &&
           sameText(a, b, kEntryDirectoryOffset, kEntryDirectoryChars);
}

bool DWF_cat_SameDrawing(const std::uint8_t a[kDrawingEntryBytes], const std::uint8_t b[kDrawingEntryBytes]) {
    return DWF_cat_SameDirectory(a, b) && sameText(a, b, kEntryDirFileOffset, kEntryDirFileChars) &&
           std::memcmp(a + kEntryIdentifierOffset, b + kEntryIdentifierOffset, kIdChars) == 0;
}

std::int16_t DWF_cat_LockPair(const std::uint8_t source[kDrawingEntryBytes], const std::uint8_t* target) {
    DWF_cat_UnlockPair();
    CATLOCKS.status = 0;
    const bool other = target && !DWF_cat_SameDirectory(source, target);
    CATLOCKS.sourceAt = DWF_path_LocatorOf(source);
    if (DWF_fs_LockDirectoryAt(CATLOCKS.sourceAt, CATLOCKS.source, other ? 1 : 0) != 0) {
        CATLOCKS.source = -1;
        CATLOCKS.status = kLockFailed;
        return 1;
    }
    if (!target && DWF_dir_CheckDirectory(CATLOCKS.sourceAt) == kReadOnly) {
        DWF_cat_UnlockPair();
        CATLOCKS.status = kReadOnly;
        return 1;
    }
    if (other) {
        CATLOCKS.targetAt = DWF_path_LocatorOf(target);
        const std::int16_t s = DWF_fs_LockDirectoryAt(CATLOCKS.targetAt, CATLOCKS.target, 0);
        if (s == -102) {
            CATLOCKS.target = -1;  // no directory yet: the copy makes it
        } else if (s != 0) {
            CATLOCKS.target = -1;
            DWF_cat_UnlockPair();
            CATLOCKS.status = kLockFailed;
            return 1;
        }
    }
    return 0;
}

std::int16_t DWF_cat_UnlockPair() {
    if (CATLOCKS.target >= 0) DWF_fs_UnlockDirectoryAt(CATLOCKS.targetAt, CATLOCKS.target);
    if (CATLOCKS.source >= 0) DWF_fs_UnlockDirectoryAt(CATLOCKS.sourceAt, CATLOCKS.source);
    CATLOCKS.target = CATLOCKS.source = -1;
    return -1;
}

namespace {

// One file of the copy: its replacement, written in full before any is put
// in place.
struct CopiedFile {
    std::string suffix;  // "" the drawing file, else the part's suffix
    std::unique_ptr<PF_Replacement> replacement;
};

// Writes every file of the source into replacements beside the target's
// files: 0, or the first failure (the replacements are dropped with the
// vector).
std::int16_t writeCopies(const std::uint8_t* source, const std::uint8_t* target, bool replaceOld,
                         std::vector<CopiedFile>& out) {
    std::string from, to, fromNative, toNative;
    DWF_path_FormatDrawingPath(source, from);
    DWF_path_FormatDrawingPath(target, to);
    if (from.empty() || to.empty() || PF_path_ToNative(from, fromNative) != 0 || PF_path_ToNative(to, toNative) != 0)
        return kCannotRead;
    std::vector<std::string> files = DWF_file_DrawingFiles(source, true);
    if (std::find(files.begin(), files.end(), fromNative) == files.end()) return kCannotRead;
    for (const std::string& f : files) {
        CopiedFile c;
        c.suffix = f.substr(fromNative.size());
        c.replacement = std::make_unique<PF_Replacement>();
        const int in = DWF_fs_OpenNative(f.c_str(), 0);
        if (in < 0) return kCannotRead;
        const int begun = c.replacement->Begin(toNative + c.suffix, replaceOld ? 0 : PF_REPLACE_NEW);
        bool ok = begun == PF_FILE_OK && PF_file_CopyAll(in, c.replacement->fd());
        ::close(in);
        // The copy names its own entry in its header.
        if (ok && c.suffix.empty()) ok = DWF_file_StampHeaderFd(c.replacement->fd(), target);
        if (!ok) return kNotWritten;
        out.push_back(std::move(c));
    }
    // The drawing file goes in place last: until then an old target's
    // drawing file still describes it.
    std::stable_partition(out.begin(), out.end(), [](const CopiedFile& c) { return !c.suffix.empty(); });
    return 0;
}

}  // namespace

std::int16_t DWF_cat_CopyDrawing(const std::uint8_t source[kDrawingEntryBytes], std::uint8_t target[kDrawingEntryBytes]) {
    for (int off : {kEntryFrameMarkOffset, kEntryStateOffset, kEntryOMarkOffset})
        dwent::setWord(target, off, dwent::word(source, off));
    if (DWF_cat_SameDrawing(source, target)) return kStatusSameDrawing;
    const DirectoryLocator where = DWF_path_LocatorOf(target);
    if (DWF_dir_CheckDirectory(where) != 0) {
        const std::int16_t made = DWF_dir_CreateDirectory(where);
        if (made != 0) return made;
    }
    std::uint8_t old[kDrawingEntryBytes];
    char id[kIdChars + 1] = {};
    std::memcpy(id, target + kEntryIdentifierOffset, kIdChars);
    const bool replacing = DWF_dir_FindDrawing(where, id, old) == 0;
    std::int16_t count = 0;
    if (replacing) {
        std::memcpy(target + kEntryFileNameOffset, old + kEntryFileNameOffset, kEntryFileNameChars + 1);
    } else {
        // A new drawing's record gives it its file name.
        const std::int16_t s = DWF_dir_UpdateRecord(target, 1, count);
        if (s != 0) return s;
    }
    std::vector<CopiedFile> copies;
    std::int16_t s = writeCopies(source, target, replacing, copies);
    std::string to, toNative;
    DWF_path_FormatDrawingPath(target, to);
    PF_path_ToNative(to, toNative);
    // Each old file the copy replaces is kept under a second name (a link,
    // named as the drawing files' temporaries are) until every file is in
    // place: a failure between two files puts the old ones back, so the old
    // target never stands half replaced.
    const std::size_t slash = toNative.rfind('/');
    const std::string keptStem = toNative.substr(0, slash + 1) + PF_TEMP_PREFIX + "kept-" + toNative.substr(slash + 1);
    struct Placed {
        std::string path, kept;  // kept "" when no old file was there
    };
    std::vector<Placed> placed;
    for (CopiedFile& c : copies) {
        if (s != 0) break;
        Placed p{toNative + c.suffix, ""};
        if (replacing && ::access(p.path.c_str(), F_OK) == 0) {
            p.kept = keptStem + c.suffix;
            ::unlink(p.kept.c_str());
            if (::link(p.path.c_str(), p.kept.c_str()) != 0) {
                s = kNotWritten;
                break;
            }
        }
        if (c.replacement->Commit() != PF_FILE_OK) {
            if (!p.kept.empty()) ::unlink(p.kept.c_str());
            s = kNotWritten;
            break;
        }
        placed.push_back(p);
    }
    // An old target's record takes the copy's marks.
    if (s == 0 && replacing) s = DWF_dir_UpdateRecord(target, 1, count);
    if (s != 0) {
        // Back as it was: the kept old files over the new ones, the files the
        // copy added removed.
        for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
            if (!p->kept.empty()) ::rename(p->kept.c_str(), p->path.c_str());
            else ::unlink(p->path.c_str());
        }
        if (!replacing) {
            std::uint8_t added[kDrawingEntryBytes];
            std::memcpy(added, target, sizeof added);
            DWF_dir_UpdateRecord(added, 2, count);
        }
    } else {
        for (const Placed& p : placed)
            if (!p.kept.empty()) ::unlink(p.kept.c_str());
        // The old target's parts the copy does not have go.
        std::vector<std::string> paths;
        for (const Placed& p : placed) paths.push_back(p.path);
        if (replacing)
            for (const std::string& f : DWF_file_DrawingFiles(target, false))
                if (std::find(paths.begin(), paths.end(), f) == paths.end()) ::unlink(f.c_str());
    }
    return s;
}

std::int16_t DWF_cat_MoveDrawing(std::uint8_t source[kDrawingEntryBytes], std::uint8_t target[kDrawingEntryBytes],
                                 const char owner[8]) {
    const std::int16_t s = DWF_cat_CopyDrawing(source, target);
    if (s != 0) return s;
    return DWF_file_DeleteChecked(source, owner, 0) == 0 ? kStatusMoved : kStatusMovedNotDeleted;
}

std::int16_t DWF_cat_RenameShown(const char templ[kIdChars]) {
    const std::int32_t n = DWF_cat_ShownCount();
    if (n < 1) return 0;
    std::vector<std::array<std::uint8_t, kDrawingEntryBytes>> rows(static_cast<std::size_t>(n));
    std::vector<std::string> ids(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        DWF_cat_GetRow(i, rows[static_cast<std::size_t>(i)].data());
        std::string id(reinterpret_cast<const char*>(rows[static_cast<std::size_t>(i)].data() + kEntryIdentifierOffset), kIdChars);
        for (int k = 0; k < kIdChars; ++k)
            if (templ[k] != '?') id[static_cast<std::size_t>(k)] = templ[k];
        ids[static_cast<std::size_t>(i)] = id;
    }
    // Two rows given one identifier: nothing is renamed.
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return kIdTaken;
    if (DWF_cat_LockPair(rows[0].data(), nullptr) != 0) return CATLOCKS.status;
    const DirectoryLocator where = DWF_path_LocatorOf(rows[0].data());
    std::int16_t s = 0;
    for (std::int32_t i = 0; i < n && s == 0; ++i) {
        std::uint8_t found[kDrawingEntryBytes];
        if (DWF_dir_FindDrawing(where, ids[static_cast<std::size_t>(i)].c_str(), found) != 0) continue;
        // A drawing already named so stops it, unless it is the row's own.
        if (std::memcmp(found + kEntryIdentifierOffset, rows[static_cast<std::size_t>(i)].data() + kEntryIdentifierOffset,
                        kIdChars) != 0)
            s = kIdTaken;
    }
    DWF_cat_UnlockPair();
    if (s != 0) return s;
    std::int32_t done = 0;
    for (; done < n; ++done) {
        auto& r = rows[static_cast<std::size_t>(done)];
        if (std::memcmp(r.data() + kEntryIdentifierOffset, ids[static_cast<std::size_t>(done)].data(), kIdChars) == 0)
            continue;
        s = DWF_file_ChangeIdentifier(r.data(), ids[static_cast<std::size_t>(done)].data());
        if (s != 0) break;
    }
    if (s != 0) {
        // Whole or not at all: the renamed rows take their identifiers back.
        for (std::int32_t i = 0; i < done; ++i) {
            std::uint8_t back[kDrawingEntryBytes];
            DWF_cat_GetRow(i, back);
            auto& r = rows[static_cast<std::size_t>(i)];
            if (std::memcmp(r.data() + kEntryIdentifierOffset, back + kEntryIdentifierOffset, kIdChars) != 0)
                DWF_file_ChangeIdentifier(r.data(), reinterpret_cast<const char*>(back + kEntryIdentifierOffset));
        }
    }
    return s;
}
