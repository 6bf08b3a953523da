// commands/annotate/ilist.cpp — the item-list file, its pages and rows, the
// list palette's events, the two paths and the access-path dialog.
#include "commands/annotate/ilist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/annotate/item.h"
#include "commands/annotate/services.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/path.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/msg.h"
#include "store/scan.h"
#include "toolkit/pal.h"
#include "toolkit/text.h"

namespace {

// Loads pages of rows from an item-list text file and shows their descriptions, and keeps the two
// paths. Reading centres on ANN_ilist_ReadHeader: it opens the file at listPath, has indexFile
// check the header and find the page starts, then fills ITEMSTATE.page with the rows of
// currentPage, each put into columns by ANN_ilist_NormaliseRow. ANN_ilist_ReadBlock copies those
// rows for the palette, and ANN_ilist_RowText types the chosen one. They pass data through
// ITEMSTATE, so currentPage must be set before a read. The path dialog replaces accessPath only
// after ANN_ilist_CheckPath accepts the candidate.
constexpr std::int16_t kMsgListUnusable = 67;
constexpr std::int16_t kMsgListKey = 34;
constexpr std::int16_t kMsgPathRefused = 350;
constexpr std::int16_t kMsgCurrentPath = 349;
constexpr std::int16_t kMsgSettingPath = 351;

// Where the pages of the file last read start, so that reading every page
// of a long list scans the file once: kept while the file keeps its size
// and time.
struct PageIndex {
    std::string native;
    // No file has this size, so the first lookup cannot match an empty index.
    long long size = -1;
    long long mtime = 0;
    long long inode = 0;
    std::int32_t count = 0;          // newlines after the header's text
    std::vector<long> starts;        // starts[p - 1]: after newline 10 (p - 1)
    bool headerOk = false;
};
PageIndex g_index;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void unusable(const std::string& path, const char* why) {
    SES_msg_Show(kMsgListUnusable);
    kvdtrdv_status_printf("The item list %s cannot be used: %s.\n", path.c_str(), why);
}

// The key is a fixed-width field compared as bytes, with no terminator; showKey adds one before it
// is displayed.
bool keyChosen() { return std::memcmp(ITEMSTATE.listKey, kNoListKey, kListKeyChars) != 0; }

void showKey() {
    if (!keyChosen()) return;
    char key[kListKeyChars + 1] = {};
    std::memcpy(key, ITEMSTATE.listKey, kListKeyChars);
    MS_msg_ShowMessageText(kMsgListKey, key);
}

// Scans the file once: the header, the newline count and the page starts.
bool indexFile(std::FILE* f, const std::string& native, const struct stat& st) {
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // All four values must match for the scan to be skipped. A wrong header is remembered too, so
    // an unchanged bad file is refused again without being read. The file position is not set on
    // this path, which is why the caller seeks for itself.
    if (g_index.native == native && g_index.size == static_cast<long long>(st.st_size) && g_index.mtime == mtime &&
        g_index.inode == static_cast<long long>(st.st_ino))
        return g_index.headerOk;
    g_index = PageIndex{};
    g_index.native = native;
    g_index.size = static_cast<long long>(st.st_size);
    g_index.mtime = mtime;
    g_index.inode = static_cast<long long>(st.st_ino);
    // The header: the first line's first 24 characters, blank-padded.
    std::string header;
    int c = 0;
    // The size test comes first, so no character beyond the header width is read; whatever follows
    // on the first line is ignored.
    while (header.size() < static_cast<std::size_t>(kItemListHeaderChars) && (c = std::fgetc(f)) != EOF && c != '\n' &&
           c != '\r')
        header.push_back(static_cast<char>(c));
    if (header.empty()) return false;
    header.resize(kItemListHeaderChars, ' ');
    if (upper(header) != kItemListHeader) return false;
    g_index.headerOk = true;
    std::rewind(f);
    // Starts at -1 so that the header's own newline brings it to 0 and records the start of page
    // 1. With ten rows a page, newline 11 makes it 10 and records page 2.
    std::int64_t count = -1;
    long pos = 0;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            // Advanced before the test, so a recorded start is the offset of the byte after the
            // newline.
            ++pos;
            if (buf[i] != '\n') continue;
            ++count;
            if (count % kListRows == 0) g_index.starts.push_back(pos);
        }
    }
    // A file with no newline at all leaves -1, which becomes 0. A last row without a newline is
    // not counted.
    g_index.count = static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(count, 0), INT32_MAX));
    return true;
}

// Reads one line into row: at most 80 characters and its newline; a CR
// before the newline ends it; the rest of a longer line is skipped. false
// at the end of the file.
bool readRow(std::FILE* f, char row[kListLineBytes]) {
    std::memset(row, 0, kListLineBytes);
    int c = std::fgetc(f);
    if (c == EOF) return false;
    int len = 0;
    bool ended = false;
    while (c != EOF) {
        if (c == '\n') {
            row[len++] = '\n';
            ended = true;
            break;
        }
        if (c == '\r') {
            // One character of lookahead tells a line end from a lone CR: "AB\r\n" gives "AB\n",
            // while a CR followed by other text is put back and kept as a character of the row.
            const int next = std::fgetc(f);
            if (next == '\n' || next == EOF) {
                row[len++] = '\n';
                ended = true;
                break;
            }
            std::ungetc(next, f);
        }
        // Leaves a place for the newline. Reading goes on when the row is full, so the next call
        // starts at the next line.
        if (len < kListLineChars - 1) row[len++] = static_cast<char>(c);
        c = std::fgetc(f);
    }
    (void)ended;
    return true;
}

}  // namespace

void ANN_ilist_InitPaths() {
    // strnlen bounds the read to the field, which may be full and have no terminator.
    ANN_ilist_FormatPath(ITEMSTATE.listPath, std::string(DEFAULTS.access_list, strnlen(DEFAULTS.access_list, sizeof DEFAULTS.access_list)));
    ANN_ilist_FormatPath(ITEMSTATE.accessPath,
                         std::string(DEFAULTS.access_path, strnlen(DEFAULTS.access_path, sizeof DEFAULTS.access_path)));
}

std::int32_t ANN_ilist_LineCount() { return ITEMSTATE.lineCount; }

// Moves a description that begins too early to its fixed column and leaves other rows as they are.
// "BOLT\tHex bolt\n" has its key end at index 4 and its text at 5; indexes 4 to 9 become blanks,
// the text goes to index 10 and the newline to 18.
void ANN_ilist_NormaliseRow(char row[kListLineBytes]) {
    row[kListLineBytes - 1] = '\0';
    const int len = static_cast<int>(strnlen(row, kListLineBytes));
    // The key ends at a blank or tab in columns 2..8.
    int end = -1;
    for (int i = 1; i <= 7 && i < len; ++i)
        if (row[i] == ' ' || row[i] == '\t') {
            end = i;
            break;
        }
    if (end < 0) return;
    // Since end is the first blank from index 1 on, this can only find one at index 0: a row that
    // starts blank has no key.
    for (int i = 0; i < end; ++i)
        if (row[i] == ' ' || row[i] == '\t') return;
    int start = end + 1;
    while (start < len && (row[start] == ' ' || row[start] == '\t')) ++start;
    // Nothing but a line end follows the key, or the description already starts at its column or
    // later.
    if (start >= len || static_cast<unsigned char>(row[start]) <= ' ' || start >= kDescriptionColumn - 1) return;
    // The description from column 11, kept within the row with its newline.
    std::string description(row + start, row + len);
    const bool newline = !description.empty() && description.back() == '\n';
    if (newline) description.pop_back();
    // The newline is taken off before cutting and put back after, so a long description loses
    // characters but not its line end.
    const std::size_t room = static_cast<std::size_t>(kListLineChars - (kDescriptionColumn - 1) - (newline ? 1 : 0));
    if (description.size() > room) description.resize(room);
    std::memset(row + end, ' ', static_cast<std::size_t>(kDescriptionColumn - 1 - end));
    std::memcpy(row + kDescriptionColumn - 1, description.data(), description.size());
    int at = kDescriptionColumn - 1 + static_cast<int>(description.size());
    if (newline) row[at++] = '\n';
    std::memset(row + at, 0, static_cast<std::size_t>(kListLineBytes - at));
}

// Returns 0 with the page loaded, 1 when currentPage is not in the list, and 2 when the file
// cannot be used. With 1 lineCount is already up to date, but the page keeps its earlier rows;
// with 2 both keep their old values.
std::int32_t ANN_ilist_ReadHeader() {
    if (ITEMSTATE.listPath.empty()) ANN_ilist_InitPaths();
    const std::string& path = ITEMSTATE.listPath;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) {
        unusable(path, "its drive has no directory");
        return 2;
    }
    std::FILE* f = std::fopen(native.c_str(), "rb");
    struct stat st {};
    // Opening a directory for reading can succeed, so the file type is checked as well. The null
    // test comes first because fileno needs an open stream.
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (f) std::fclose(f);
        unusable(path, "it cannot be opened");
        return 2;
    }
    if (!indexFile(f, native, st)) {
        std::fclose(f);
        unusable(path, "its first line is not the header of an item list");
        return 2;
    }
    ITEMSTATE.lineCount = g_index.count;
    const std::int32_t page = ITEMSTATE.currentPage;
    if (page < 1 || g_index.count <= 0 || static_cast<std::size_t>(page) > g_index.starts.size() ||
        static_cast<std::int64_t>(page) * kListRows - kListRows > g_index.count) {
        std::fclose(f);
        return 1;
    }
    std::fseek(f, g_index.starts[static_cast<std::size_t>(page - 1)], SEEK_SET);
    // Clears the rows of the page before, so a short last page ends in empty rows.
    std::memset(ITEMSTATE.page, 0, sizeof ITEMSTATE.page);
    for (auto& row : ITEMSTATE.page) {
        if (!readRow(f, row)) break;
        ANN_ilist_NormaliseRow(row);
    }
    std::fclose(f);
    return 0;
}

void ANN_ilist_RowText() {
    if (ITEMSTATE.listFlag == 0) return;
    // Reads the page again, as ITEMSTATE.page may hold another one after a palette read.
    if (ANN_ilist_ReadHeader() != 0) return;
    if (ITEMSTATE.chosenPage != ITEMSTATE.currentPage || ITEMSTATE.chosenRow < 1 || ITEMSTATE.chosenRow > kListRows)
        return;
    const char* row = ITEMSTATE.page[ITEMSTATE.chosenRow - 1];
    const int chars = static_cast<int>(strnlen(row, kListLineBytes));
    // The text starts at index 10 and the count includes the newline, hence 11 is taken off: a row
    // of 19 characters has a description of 8.
    const int length = std::min(chars - kDescriptionColumn, kDescriptionChars);
    if (length < 1) {
        UIT_text_Type(1, " ");
        return;
    }
    UIT_text_Type(length, row + kDescriptionColumn - 1);
}

// Op 1 shows the options, the chosen row's text and the key; other values hide them and reset the
// scan. Nothing happens unless panelFlag is 1.
void ANN_ilist_ListEvent(std::int16_t op) {
    if (ITEMSTATE.panelFlag != 1) return;
    if (op == 1) {
        UIT_pal_ShowOptions1();
        if (ITEMSTATE.listFlag != 0) ANN_ilist_RowText();
        showKey();
        return;
    }
    UIT_pal_HideOptions1();
    MS_scan_Reset();
}

std::int16_t ANN_ilist_GetFlag() { return ITEMSTATE.waitingFlag; }

void ANN_ilist_SetFlag(std::int16_t flag) { ITEMSTATE.waitingFlag = flag != 0 ? 1 : 0; }

// Gives a path a drive where it has none. With current drive C, "/a/b" becomes "C:\a\b", "a"
// becomes "C:\a" and an empty path "C:\"; a path with a colon second or a leading "$" only has its
// slashes turned.
void ANN_ilist_FormatPath(std::string& out, const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    const char drive = PF_drive_Current();
    if (!p.empty() && p[0] == '\\') out = std::string(1, drive) + ":" + p;
    else if ((p.size() < 2 || p[1] != ':') && (p.empty() || p[0] != '$')) out = std::string(1, drive) + ":\\" + p;
    else out = p;
}

std::int16_t ANN_ilist_CheckPath(const std::string& path) {
    if (path.empty() || path.size() >= static_cast<std::size_t>(kPathChars)) return 1;
    std::string p = path;
    // A drive root such as "C:\" keeps its backslash, as "C:" alone would not name the root; other
    // paths lose one trailing backslash before the search.
    const bool root = p.size() == 3 && p[1] == ':';
    if (!root && p.back() == '\\') p.pop_back();
    std::string found;
    return ANN_services().searchPath(0, found, p, "") == 0 ? 0 : 1;
}

// Asks until a path is accepted or another event arrives. Event 3 takes the typed text and event 4
// the default setting; an accepted path sets event to 0, and other events go back to the caller
// with accessPath unchanged. The waiting flag is 1 for the whole dialog.
void ANN_item_AskFilePath(std::int16_t& event) {
    ANN_ilist_SetFlag(1);
    SES_msg_ClearLine(3);
    showKey();
    const std::string setting(DEFAULTS.access_path, strnlen(DEFAULTS.access_path, sizeof DEFAULTS.access_path));
    MS_msg_ShowMessageText(kMsgSettingPath, setting.c_str());
    MS_msg_ShowMessageText(kMsgCurrentPath, ITEMSTATE.accessPath.c_str());
    for (;;) {
        UIT_text_Type(static_cast<std::int32_t>(ITEMSTATE.accessPath.size()), ITEMSTATE.accessPath.c_str());
        SES_input_Wait(kMaskPathDialog, event);
        if (event == SES_EVENT_ENDED) event = EV_COMMAND;
        std::string candidate;
        if (event == 3) {
            std::int16_t length = 0;
            std::uint8_t text[kTypedTextBytes] = {};
            SES_text_GetTyped(length, text);
            candidate.assign(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(std::clamp<int>(length, 0, kPathChars)));
            while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
            // Blank input is not an error: the current path is offered again without a message.
            if (candidate.empty()) continue;
        } else if (event == 4) {
            candidate = setting;
        } else {
            break;
        }
        if (ANN_ilist_CheckPath(candidate) != 0) {
            SES_msg_Show(kMsgPathRefused);
            continue;
        }
        event = 0;
        ANN_ilist_FormatPath(ITEMSTATE.accessPath, upper(candidate));
        break;
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    showKey();
    ANN_ilist_SetFlag(0);
}

// Each successful call delivers the page at palettePage and moves on by one, so repeated calls
// walk through the list. A failed read, which includes running past the last page, sets both page
// numbers back to 1, and the next call starts over.
std::int32_t ANN_ilist_ReadBlock(ItemListBlock& block) {
    ITEMSTATE.currentPage = ITEMSTATE.palettePage;
    const std::int32_t r = ANN_ilist_ReadHeader();
    if (r != 0) {
        ITEMSTATE.palettePage = 1;
        ITEMSTATE.currentPage = 1;
        return r;
    }
    ++ITEMSTATE.palettePage;
    for (int i = 0; i < kPaletteRows && i < kListRows; ++i) {
        std::memcpy(block.lines[i], ITEMSTATE.page[i], std::min(kItemLineChars, kListLineBytes));
        // The length includes the row's newline when it has one.
        block.lengths[i] = static_cast<std::int16_t>(strnlen(ITEMSTATE.page[i], kListLineBytes));
    }
    return 0;
}

void ANN_ilist_PageShown(std::int32_t pageNumber, const ItemNamePage&) {
    ITEMSTATE.currentPage = pageNumber;
    // The choice must be stored before ANN_ilist_RowText runs, which types a description only if
    // chosenPage equals the currentPage set above.
    ITEMSTATE.chosenPage = ITEMPALETTE.namePage;
    ITEMSTATE.chosenRow = ITEMPALETTE.nameIndex;
    // Blanks first, then the name over them, so a short name leaves no characters of the previous
    // key behind.
    std::memset(ITEMSTATE.listKey, ' ', kListKeyChars);
    std::memcpy(ITEMSTATE.listKey, ITEMPALETTE.name, strnlen(ITEMPALETTE.name, kListKeyChars));
    ANN_ilist_RowText();
}

