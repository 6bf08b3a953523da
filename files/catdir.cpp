// files/catdir.cpp — the directory list (drives, drawing directories,
// directory-file names) and the directory browser built on it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/event.h"
#include "defaults/record.h"
#include "files/bk.h"
#include "files/cat.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/fs.h"
#include "files/path.h"
#include "files/text.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cp.h"

// Fills one list at a time with drive, drawing-directory or directory-file rows, from the file
// system or the back end, and lets the user browse it until a choice is written into the caller's
// entry. DIRLIST holds the rows, their counts, the window, the last picked row and the browser's
// state. DWF_cat_Directories does the listing, and the list window calls back for row text and
// picks. DWF_cat_ListCommand is the event loop on top: each event relists, changes state or ends
// the loop with state -1. Each listing mode clears the old rows first, because the counts decide
// how the buffer is read.
DirectoryList DIRLIST;

namespace {

// Lower-level statuses are turned into these codes, which startOver tests to choose the next level
// to list.
constexpr std::int16_t kNoDirectoryFound = 38, kDriveNotReady = 16, kNoDirectory = 5, kNoDirFile = 7,
                       kCannotSearch = 14, kLockFailed = 28, kReadOnly = 22;
// Bytes per row, including the terminator: 4 characters and a NUL for a folder, 6 and a NUL for a
// directory file.
constexpr int kFolderRow = 5, kNameRow = 7;
const char* titleOf(int mode) {
    switch (mode) {
    case dirmode::kFolders: return "Drawing directories";
    case dirmode::kDirFiles: return "Directory files";
    case dirmode::kBackEndDirFiles: return "Directory files in the catalogue";
    case dirmode::kBackEndFolders: return "Drawing directories in the catalogue";
    default: return "Drives";
    }
}
constexpr const char* kDriveTexts[2] = {"drive", "network drive"};

// At most one of the three counts is nonzero, since a listing clears them all and raises only its
// own, so the sum is the row count of whichever list is held.
std::int32_t listedCount() { return DIRLIST.directoryCount + DIRLIST.nameCount + DIRLIST.driveCount; }

// The counts must drop together with the buffer: the row functions compute offsets from them and
// would read past freed storage.
void clearList() {
    DIRLIST.buffer.clear();
    DIRLIST.buffer.shrink_to_fit();
    DIRLIST.directoryCount = DIRLIST.nameCount = DIRLIST.driveCount = 0;
}

void closeWindow() {
    if (DIRLIST.window >= 0) UIT_list_Close(DIRLIST.window);
    DIRLIST.window = -1;
}

// Keeps a row of a name only when it is a bare name of at most width
// characters: a name from a file or a back end never becomes a path that
// leaves its drive.
bool keepName(const char* name, int width) {
    // Eight bytes hold the widest name used here, 6 characters, plus a terminator; a larger width
    // would need a larger buffer here and in putName.
    char n[8] = {};
    std::memcpy(n, name, static_cast<std::size_t>(width));
    int len = static_cast<int>(strnlen(n, static_cast<std::size_t>(width)));
    while (len > 0 && n[len - 1] == ' ') --len;
    // The name is cut at its trailing blanks before the test, so "AB  " is judged as "AB" and an
    // all-blank name is refused.
    n[len] = '\0';
    return len > 0 && DWF_text_IsBareName(n, width);
}

// Rows have a fixed size, so row i starts at i * rowBytes. The new bytes are zeroed and at most
// rowBytes - 1 are copied, which keeps a terminator at the end of the row.
void addRow(const char* name, int rowBytes) {
    const std::size_t at = DIRLIST.buffer.size();
    DIRLIST.buffer.resize(at + static_cast<std::size_t>(rowBytes), '\0');
    std::memcpy(DIRLIST.buffer.data() + at, name, strnlen(name, static_cast<std::size_t>(rowBytes - 1)));
}

void show(int mode) {
    const std::int32_t n = listedCount();
    if (n < 1) {
        closeWindow();
        return;
    }
    // An open window is reused: it gets the new row count and goes back to the top, because a
    // scroll position from the previous list means nothing in this one.
    if (DIRLIST.window >= 0) {
        UIT_list_SetRowCount(DIRLIST.window, n);
        UIT_list_Scroll(DIRLIST.window, LIST_TO_TOP, 0);
    } else {
        std::int32_t id = -1;
        // When opening fails the window id stays -1 and the rows stay in the buffer, so a later
        // call to show tries to open again.
        if (UIT_list_Open(n, DWF_cat_DirectoryRowPicked, DWF_cat_DirectoryRowText, id) != 0) return;
        DIRLIST.window = id;
    }
    UIT_list_SetTitle(DIRLIST.window, titleOf(mode));
}

// Lists the drive's folders and maps the search status to this module's codes. A search that
// succeeds but yields no acceptable name counts as finding none, so success here means at least
// one row.
std::int16_t listFolders(const std::uint8_t* entry) {
    static char names[kDirListFolders][5];
    std::int16_t count = 0;
    const char drive = static_cast<char>(entry[kEntryDriveOffset]);
    const std::int16_t s = DWF_fs_ListDirectories(drive, names, count);
    if (s == 0)
        for (int i = 0; i < std::min<int>(count, kDirListFolders); ++i)
            if (keepName(names[i], 4)) {
                addRow(names[i], kFolderRow);
                ++DIRLIST.directoryCount;
            }
    if (s != 0 || DIRLIST.directoryCount == 0) {
        clearList();
        // The search answers -102 when it finds nothing.
        if (s == 0 || s == -102) return kNoDirectoryFound;
        // Statuses -120 and 4 both become 16, drive not ready; whatever else the search answers
        // becomes 14.
        return s == -120 || s == 4 ? kDriveNotReady : kCannotSearch;
    }
    return 0;
}

// Reads the names under the directory's lock and builds the rows after releasing it. Unlike
// listFolders, an empty result is a success: it returns 0 with no rows, and the caller then closes
// the window.
std::int16_t listDirFiles(const std::uint8_t* entry) {
    const DirectoryLocator where = DWF_path_LocatorOf(entry);
    char names[kDirListNames][7] = {};
    std::int16_t count = 0, handle = -1;
    std::int16_t s = DWF_fs_LockDirectory(where, handle, 0);
    if (s == 0) {
        s = DWF_dir_ReadNames(where, names, count);
        if (s == 1) {  // no folder in use: an empty list
            s = 0;
            count = 0;
        }
        // Runs whether or not the names could be read, so a failed read does not leave the
        // directory locked.
        DWF_fs_UnlockDirectory(where, handle);
    }
    if (s == 0) {
        for (int i = 0; i < std::min<int>(count, kDirListNames); ++i)
            if (keepName(names[i], 6)) {
                addRow(names[i], kNameRow);
                ++DIRLIST.nameCount;
            }
        if (DIRLIST.nameCount == 0) clearList();
        return 0;
    }
    clearList();
    // Here s comes from either the lock or the read, as both share one mapping.
    switch (s) {
    case 4: return kDriveNotReady;
    case -102: return kNoDirectory;
    case -103:
    case -105: return kCannotSearch;
    // Status -104 does not tell what is absent, so the directory is checked again: 5 and 7 pass
    // through as they are, and any other answer becomes 14.
    case -104: {
        const std::int16_t c = DWF_dir_CheckDirectory(where);
        return c == kNoDirectory || c == kNoDirFile ? c : kCannotSearch;
    }
    default: return kLockFailed;
    }
}

// The back end's names: each buffer's rows are its capacity.
std::int16_t listBackEnd(int mode, const std::uint8_t* entry) {
    const bool files = mode == dirmode::kBackEndDirFiles;
    const int rowBytes = files ? kNameRow : kFolderRow;
    const std::int32_t capacity = files ? kDirListBackEndNames : kDirListFolders;
    // One zero-filled block with the same stride as the list rows; with directory files, name 2
    // starts at byte 14.
    std::vector<char> names(static_cast<std::size_t>(capacity * rowBytes), '\0');
    std::int32_t count = 0;
    ExchangeSettings settings;
    DWF_bk_CopySettings(settings);
    std::int16_t s = files ? DWF_bk_QueryFolders(settings, entry, names.data(), capacity, count)
                           : DWF_bk_QueryDirectories(settings, names.data(), capacity, count);
    // The count comes from the query, so it is held within the block allocated above before it
    // drives the loop.
    count = std::clamp(count, 0, capacity);
    if (s == 0)
        for (std::int32_t i = 0; i < count; ++i) {
            const char* n = names.data() + i * rowBytes;
            if (!keepName(n, rowBytes - 1)) continue;
            addRow(n, rowBytes);
            ++(files ? DIRLIST.nameCount : DIRLIST.directoryCount);
        }
    // If the query succeeds but every name is refused by keepName, the caller still gets the
    // "none" status instead of an empty success.
    if (s == 0 && listedCount() == 0) s = kBackEndNone;
    if (s != 0) clearList();
    return s;
}

void listDrives() {
    DriveRecord r;
    DWF_fs_ListDrives(r);
    for (int i = 0; i < std::min<int>(r.count, 26); ++i) {
        const char c = r.letters[i];
        if (!std::isalpha(static_cast<unsigned char>(c))) continue;
        const char row[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(c))), '\0'};
        addRow(row, 1);
        ++DIRLIST.driveCount;
    }
}

// A name copied into an entry field: blanks from its end back to its second
// character become terminators; the name is lower-cased as paths are.
void putName(std::uint8_t* entry, int offset, int width, const char* name) {
    // With width 4, "AB  " ends up as "ab" and two NULs. The entry field must have room for width
    // + 1 bytes, as a terminator is written after it.
    char n[8] = {};
    std::memcpy(n, name, static_cast<std::size_t>(width));
    for (int i = width - 1; i >= 1 && (n[i] == ' ' || n[i] == '\0'); --i) n[i] = '\0';
    for (int i = 0; i < width; ++i) n[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(n[i])));
    std::memcpy(entry + offset, n, static_cast<std::size_t>(width));
    entry[offset + width] = '\0';
}

}  // namespace

// The window is closed before DIRLIST is overwritten; the other way round its id would be lost and
// the window could no longer be closed from here.
void DWF_cat_ResetDirectories() {
    closeWindow();
    clearList();
    DIRLIST = DirectoryList{};
}

std::int32_t DWF_cat_DirectoryListId() { return DIRLIST.window; }

// Single entry for listing, paging and closing. Paging only scrolls an open window, and an unknown
// mode changes nothing; both return 0.
std::int16_t DWF_cat_Directories(int mode, std::uint8_t entry[kDrawingEntryBytes]) {
    std::int16_t s = 0;
    switch (mode) {
    case dirmode::kClose:
        closeWindow();
        clearList();
        return 0;
    case dirmode::kNextPage:
    case dirmode::kPreviousPage:
        if (DIRLIST.window >= 0)
            UIT_list_Scroll(DIRLIST.window, mode == dirmode::kNextPage ? LIST_NEXT_PAGE : LIST_PREVIOUS_PAGE, 0);
        return 0;
    case dirmode::kFolders:
        clearList();
        s = listFolders(entry);
        break;
    case dirmode::kDirFiles:
        clearList();
        s = listDirFiles(entry);
        break;
    case dirmode::kBackEndDirFiles:
    case dirmode::kBackEndFolders:
        clearList();
        s = listBackEnd(mode, entry);
        break;
    case dirmode::kDrives:
        clearList();
        listDrives();
        break;
    default: return 0;
    }
    // Decided by the rows and not by the status: a failed listing has none, so its window closes
    // while s still carries the reason to the caller.
    if (listedCount() > 0) show(mode);
    else closeWindow();
    return s;
}

// Row callback of the list window. The nonzero count tells which stride applies, so folder row 2
// is read from byte 10. The text lives in DIRLIST.rowText and is overwritten by the next call.
std::int32_t DWF_cat_DirectoryRowText(std::int32_t row, const char*& text, ListRowAttributes& flags, std::int32_t) {
    if (row < 0 || row >= listedCount()) return -1;
    char* t = DIRLIST.rowText;
    const std::size_t cap = sizeof DIRLIST.rowText;
    if (DIRLIST.directoryCount) {
        std::snprintf(t, cap, "%-4.4s", DIRLIST.buffer.data() + row * kFolderRow);
    } else if (DIRLIST.nameCount) {
        std::snprintf(t, cap, "%-6.6s", DIRLIST.buffer.data() + row * kNameRow);
    } else {
        const char c = DIRLIST.buffer[static_cast<std::size_t>(row)];
        std::snprintf(t, cap, "%c:  %s", c, kDriveTexts[DWF_fs_DriveKind(c) == 0 ? 1 : 0]);
    }
    // Upper case is for display only; putName writes directory and file names to the entry in
    // lower case.
    for (char* p = t; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    std::int16_t error = 0;
    DWF_cp_Convert(0, 2, t, 0, error);
    text = t;
    flags.marked = 0;
    flags.selectable = 1;
    return 0;
}

// Pick callback of the list window. It only remembers the row and sets the class to EV_LOCATOR,
// the class on which DWF_cat_ListCommand fetches the row through DWF_cat_TakeDirectoryRow.
std::int32_t DWF_cat_DirectoryRowPicked(std::int32_t row, std::int16_t* classWord, std::int32_t) {
    // Values from kListPointerOver up are not picks and are handed back without touching the
    // remembered row.
    if (row >= kListPointerOver) return row;
    DIRLIST.lastPicked = row;
    if (classWord) *classWord = EV_LOCATOR;
    return row;
}

// Writes the remembered row into the entry field that fits the list held: directory or directory
// file. It gives -1, with the entry unchanged, when no row was picked or the name is refused.
std::int16_t DWF_cat_TakeDirectoryRow(std::int16_t, std::uint8_t entry[kDrawingEntryBytes]) {
    const std::int32_t row = DIRLIST.lastPicked;
    if (row < 0) return -1;
    if (row >= listedCount()) return 0;
    if (DIRLIST.directoryCount) {
        const char* n = DIRLIST.buffer.data() + row * kFolderRow;
        if (!keepName(n, 4)) return -1;
        putName(entry, kEntryDirectoryOffset, 4, n);
    } else if (DIRLIST.nameCount) {
        const char* n = DIRLIST.buffer.data() + row * kNameRow;
        if (!keepName(n, 6)) return -1;
        putName(entry, kEntryDirFileOffset, 6, n);
    } else {
        const char c = DIRLIST.buffer[static_cast<std::size_t>(row)];
        if (!std::isalpha(static_cast<unsigned char>(c))) return -1;
        entry[kEntryDriveOffset] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c)));
        entry[kEntryDriveOffset + 1] = '\0';
    }
    return 0;
}

// --- The browser ---------------------------------------------------------------

namespace {

// A status that has no message leaves an earlier pending message standing.
void pend(std::int16_t status) {
    const std::int16_t m = DWF_cmd_MessageForStatus(status);
    if (m != 0) DIRLIST.pending = m;
}

// The entry's directory file becomes the current drawing's.
void makeDirFileCurrent(const std::uint8_t* entry) {
    std::uint8_t cur[kDrawingEntryBytes];
    DWF_cur_GetEntry(cur);
    // Copies the bytes from the drive up to the identifier, so the current drawing keeps its own
    // identifier and the fields after it.
    std::memcpy(cur + kEntryDriveOffset, entry + kEntryDriveOffset, kEntryIdentifierOffset - kEntryDriveOffset);
    DWF_cur_SetEntry(cur);
    DWF_cmd_SetHeaderLocator(DWF_path_LocatorOf(entry));
}

// Starts over the file system: the entry's directory files, else the
// drive's drawing directories, else the drives.
void startOver(std::uint8_t* entry) {
    const bool named = std::any_of(entry + kEntryDirectoryOffset, entry + kEntryDirectoryOffset + 5,
                                   [](std::uint8_t c) { return c != ' ' && c != '\0'; });
    // A blank directory field is treated as a missing directory, which leads straight to the
    // folder list without a lookup.
    const std::int16_t s = named ? DWF_cat_Directories(dirmode::kDirFiles, entry) : kNoDirectory;
    if (s == 0) {
        DIRLIST.state = browse::kDirFiles;
    } else if (s == kNoDirectory || s == kNoDirFile) {
        const std::int16_t f = DWF_cat_Directories(dirmode::kFolders, entry);
        if (f == 0) {
            DIRLIST.state = browse::kFolders;
        } else {
            // When the folders cannot be listed, the reason is kept as a message and the browser
            // falls back to the drives.
            pend(f);
            DWF_cat_Directories(dirmode::kDrives, entry);
            DIRLIST.state = browse::kDrives;
        }
    } else if (s == kNoDirectoryFound) {
        DWF_cat_Directories(dirmode::kDrives, entry);
        DIRLIST.state = browse::kDrives;
    } else {
        pend(s);
        if (s != kReadOnly) DIRLIST.state = -1;
        else DIRLIST.state = browse::kDirFiles;
    }
}

// Goes one level deeper: drives to folders, folders to directory files. From any other state, or
// when the listing fails, the browsing ends.
void down(std::uint8_t* entry) {
    std::int16_t s = 0;
    if (DIRLIST.state == browse::kDrives) {
        s = DWF_cat_Directories(dirmode::kFolders, entry);
        DIRLIST.state = browse::kFolders;
    } else if (DIRLIST.state == browse::kFolders) {
        s = DWF_cat_Directories(dirmode::kDirFiles, entry);
        DIRLIST.state = browse::kDirFiles;
    } else {
        DIRLIST.state = -1;
    }
    if (s != 0) {
        pend(s);
        DIRLIST.state = -1;
    }
}

}  // namespace

// Runs the browser and leaves the choice in entry. The result is the back end's status when its
// first list fails, otherwise the status of the last listing made by picking a folder, or 0 if
// there was none.
std::int16_t DWF_cat_ListCommand(int kind, std::uint8_t entry[kDrawingEntryBytes]) {
    if (!entry) return 0;
    DIRLIST.state = static_cast<std::int16_t>(kind);
    DIRLIST.pending = 0;
    std::int16_t picked = 0;
    if (kind == browse::kBackEndDirFiles || kind == browse::kBackEndFolders) {
        const std::int16_t s = DWF_cat_Directories(
            kind == browse::kBackEndDirFiles ? dirmode::kBackEndDirFiles : dirmode::kBackEndFolders, entry);
        if (s != 0) {
            DIRLIST.state = -1;
            return s;
        }
    } else {
        // Whatever kind was asked for, this sets the state to the level that could actually be
        // listed; kind is used again when a folder is picked.
        startOver(entry);
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    DWF_cmd_ClearDisplayRecord();
    while (DIRLIST.state != -1) {
        DWF_cmd_ShowStatePrompts(DIRLIST.state, entry);
        // Shown after the prompts and then cleared, so each message appears once.
        if (DIRLIST.pending) {
            SES_msg_Show(DIRLIST.pending);
            DIRLIST.pending = 0;
        }
        const CommandEvent e = DWF_cmd_WaitInput(DWF_cmd_StateMask(DIRLIST.state));
        // Leaves the loop only; the closing steps below still run and free the list and its
        // window.
        if (e.cls == SES_EVENT_ENDED) break;
        if (e.cls == EV_FKEY) {
            if (e.group != kDriveKeys && e.group != kBrowseKeys) {
                DIRLIST.state = -1;
            } else if (e.key == 1) {
                DWF_cat_Directories(dirmode::kNextPage, entry);
            } else if (e.key == 2) {
                // Keys 1 and 2 page the list and leave the state alone.
                DWF_cat_Directories(dirmode::kPreviousPage, entry);
            } else if (e.key == 3 && e.group == kBrowseKeys) {
                // Key 3 depends on its group: in kBrowseKeys it returns to the drives, in
                // kDriveKeys it goes down a level. This test must therefore come before the next
                // one.
                DWF_cat_Directories(dirmode::kDrives, entry);
                DIRLIST.state = browse::kDrives;
            } else if (e.key == 3 || e.key == 4) {
                down(entry);
            }
        } else if (e.cls == EV_NODATA) {
            std::int16_t s = 0;
            // Empty input climbs out: from directory files to the drive's folders, and from any
            // other state to the back end's folders. The state changes even if the listing fails,
            // with the reason pending.
            if (DIRLIST.state == browse::kDirFiles) {
                s = DWF_cat_Directories(dirmode::kFolders, entry);
                DIRLIST.state = browse::kFolders;
            } else {
                s = DWF_cat_Directories(dirmode::kBackEndFolders, entry);
                DIRLIST.state = browse::kBackEndFolders;
            }
            pend(s);
        } else if (e.cls == EV_TEXT) {
            if (DIRLIST.state == browse::kDrives) {
                // Only the first character counts, so "c:" selects drive C.
                if (!e.text.empty() && std::isalpha(static_cast<unsigned char>(e.text[0]))) {
                    entry[kEntryDriveOffset] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(e.text[0])));
                    entry[kEntryDriveOffset + 1] = '\0';
                    startOver(entry);
                } else {
                    DIRLIST.pending = 4;
                }
            } else {
                DirectoryLocator where = DWF_path_LocatorOf(entry);
                std::int16_t s = DWF_cmd_ParseLocator(e.text.c_str(), where);
                if (s == 0) {
                    // Copied as one block, so DirectoryLocator must keep the same layout as the
                    // entry's bytes from the drive field on.
                    std::memcpy(entry + kEntryDriveOffset, &where, sizeof where);
                    DEFAULTS.drawing_drive = where.drive[0];
                    // The check only supplies a status for pend; a locator that parses is taken,
                    // and the browsing ends, even if its directory does not exist yet.
                    s = DWF_dir_CheckDirectory(where);
                    makeDirFileCurrent(entry);
                    DIRLIST.state = -1;
                }
                pend(s);
            }
        } else if (e.cls == EV_LOCATOR) {
            // A refused row leaves the state and the list as they were and asks again.
            if (DWF_cat_TakeDirectoryRow(0, entry) != 0) {
                DIRLIST.pending = 4;
                continue;
            }
            DEFAULTS.drawing_drive = static_cast<char>(entry[kEntryDriveOffset]);
            switch (DIRLIST.state) {
            case browse::kFolders:
                // A picked folder leads back to the level the caller asked for, now listing that
                // folder's directory files.
                DIRLIST.state = static_cast<std::int16_t>(kind);
                picked = DWF_cat_Directories(dirmode::kDirFiles, entry);
                pend(picked);
                break;
            case browse::kBackEndFolders:
                // With kBackEndFolders the folder itself is the answer and the browsing ends; with
                // kBackEndDirFiles its files are listed next.
                if (kind == browse::kBackEndDirFiles) {
                    DIRLIST.state = browse::kBackEndDirFiles;
                    picked = DWF_cat_Directories(dirmode::kBackEndDirFiles, entry);
                    pend(picked);
                } else {
                    DIRLIST.state = -1;
                }
                break;
            case browse::kDrives: startOver(entry); break;
            default:
                // Reached from the directory-file lists: the picked file completes the entry,
                // becomes the current drawing's directory file and ends the browsing.
                makeDirFileCurrent(entry);
                DIRLIST.state = -1;
                break;
            }
            SES_msg_ClearLine(3);
        }
    }
    // Needed for the exit on a session end, which leaves the loop with the state still set.
    DIRLIST.state = -1;
    DWF_cat_Directories(dirmode::kClose, entry);
    DWF_cmd_ClearDisplayRecord();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    return picked;
}
