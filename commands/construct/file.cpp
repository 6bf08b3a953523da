// commands/construct/file.cpp — the construction commands' file services: checked writes, path
// and pattern searches, recorder lines.
#include "commands/construct/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "commands/construct/rec.h"
#include "defaults/install.h"
#include "files/fs.h"
#include "session/msg.h"

// Repeats write until all bytes are out, since one call may take only part of them. A count of
// zero or less gives status 0 without touching the handle. After an error an unknown part of the
// buffer may already be in the file.
void CON_file_WriteChecked(const std::int32_t& handle, const void* buffer, const std::int32_t& count,
                           Status& status) {
    status = 0;
    if (count <= 0) return;
    const auto* b = static_cast<const std::uint8_t*>(buffer);
    std::size_t left = static_cast<std::size_t>(count);
    bool some = false;
    while (left > 0) {
        const ssize_t w = ::write(handle, b, left);
        // A signal arrived before any byte was taken, so the same range is tried again.
        if (w < 0 && errno == EINTR) continue;
        // A full medium gives 100 only after some bytes went out; if the first write already fails
        // that way, the result is -1000 minus errno.
        if (w < 0) {
            // Part of the bytes went out before the medium filled up.
            if (some && (errno == ENOSPC || errno == EFBIG)) status = 100;
            // A descriptor open for reading only is refused access, not a bad handle.
            else if (errno == EBADF) status = ::fcntl(handle, F_GETFL) >= 0 ? 5 : 6;
            else if (errno == EACCES || errno == EPERM) status = 5;
            else status = static_cast<Status>(-1000 - errno);
            return;
        }
        // Without this exit a write that takes nothing would repeat forever, as left would not
        // shrink.
        if (w == 0) {
            status = 100;
            return;
        }
        some = true;
        b += w;
        left -= static_cast<std::size_t>(w);
    }
}

namespace {

bool Exists(const std::string& path) { return !path.empty() && DWF_fs_CheckAccess(path.c_str(), 0) == 0; }

// Without a blank, find gives npos and the whole name stays; "plan a" becomes "plan".
std::string CutAtBlank(const std::string& name) { return name.substr(0, name.find(' ')); }

// The name look-up of '$' entries has no values: the entry is searched as
// it stands.
bool LookUpName(const std::string&, std::string&) { return false; }

}  // namespace

// The order of the list is the order of preference, as the first hit ends the search. In mode 1
// the result is 1 even when nothing was found, so the caller has to test fullName for empty.
// fullName must not be the same string as list or fileName, because it is cleared before they are
// read.
std::int16_t CON_file_SearchPath(std::int16_t mode, std::string& fullName, const std::string& list,
                                 const std::string& fileName) {
    if (mode == 1) fullName.clear();
    std::size_t start = 0;
    while (start <= list.size()) {
        // The last entry has no ';' after it: find gives npos, which min turns into the end of the
        // list. start then passes list.size() and the loop ends.
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        if (entry[0] == '$') {
            // Splits the name from the rest of the path: for "$LIB/fonts" cut is 4, the name "LIB"
            // and the rest "/fonts".
            const std::size_t cut = std::min(entry.find_first_of("/\\"), entry.size());
            std::string value;
            if (LookUpName(entry.substr(1, cut - 1), value)) {
                const std::int16_t r = CON_file_SearchPath(mode, fullName, value + entry.substr(cut), fileName);
                if (mode == 1) return r;
                if (r == 0) return 0;
                continue;
            }
        }
        if (mode == 1) {
            std::string candidate = entry;
            // Empty entries were skipped above, so back() has a character to read. Entry "fonts"
            // with file name "plan a" gives "fonts/plan.cfg".
            if (candidate.back() != '/' && candidate.back() != '\\') candidate += '/';
            candidate += CutAtBlank(fileName) + kSearchSuffix;
            if (Exists(candidate)) {
                fullName = candidate;
                return 1;
            }
        } else if (Exists(entry)) {
            return 0;
        }
    }
    if (mode != 1) return 1;
    const std::string name = CutAtBlank(fileName) + kSearchFallbackSuffix;
    const char* fallback = kvdtrdv_platform_path(kSearchFallbackDir, name.c_str());
    if (fallback && Exists(fallback)) fullName = fallback;
    return 1;
}

// --- The directory search --------------------------------------------------------

namespace {

// One search exists at a time for the whole program, and a new one discards the old. The names are
// a snapshot taken at the start; next is the index of the name to try next.
struct SearchState {
    std::vector<std::string> names;  // matching entries, sorted
    std::string directory;
    std::size_t next = 0;
    bool active = false;
};
SearchState g_search;

// Returns false, with entry untouched, when the file has gone since the names were collected.
bool Fill(FindEntry& entry, const std::string& name, bool stamp) {
    struct stat sb {};
    const std::string path = g_search.directory + "/" + name;
    if (::stat(path.c_str(), &sb) != 0) return false;
    // Sizes beyond 32 bits are reported as the largest value instead of wrapping round to a small
    // one.
    entry.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(sb.st_size), UINT32_MAX));
    entry.name = name;
    if (stamp) {
        std::tm tm {};
        const std::time_t t = sb.st_mtime;
        localtime_r(&t, &tm);
        // The year has seven bits, so years outside 1980 to 2107 are moved to the nearer limit
        // rather than spilling out of the field.
        const int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
        entry.date = static_cast<std::uint16_t>(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
        // Seconds are halved to fit five bits: 13:45:30 gives 26624 + 1440 + 15 = 28079.
        entry.time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    }
    return true;
}

}  // namespace

void CON_file_ResetSearch() { g_search = {}; }

void CON_file_FindFirst(FindEntry& entry, const std::string& pattern, std::uint16_t attributes, Status& status) {
    // Clearing first means that a directory that cannot be opened leaves no search active, and
    // CON_file_FindNext then answers 18.
    g_search = {};
    const std::size_t slash = pattern.find_last_of('/');
    g_search.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
    const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    DIR* d = ::opendir(g_search.directory.c_str());
    if (!d) {
        status = 3;
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // FNM_PERIOD keeps names with a leading dot out unless the pattern itself starts with one.
        if (::fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        struct stat sb {};
        const std::string path = g_search.directory + "/" + name;
        if (::lstat(path.c_str(), &sb) != 0) continue;
        // Links are not followed out of the directory; directories only when asked for.
        if (S_ISDIR(sb.st_mode) ? !(attributes & 0x10) : !S_ISREG(sb.st_mode)) continue;
        g_search.names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the sequence repeatable.
    std::sort(g_search.names.begin(), g_search.names.end());
    g_search.active = true;
    while (g_search.next < g_search.names.size()) {
        // next moves on before the result is known, so a vanished file is passed over and not
        // tried again.
        if (Fill(entry, g_search.names[g_search.next++], true)) {
            status = 0;
            return;
        }
    }
    status = 18;
}

void CON_file_FindNext(FindEntry& entry, Status& status) {
    while (g_search.active && g_search.next < g_search.names.size()) {
        // The copy carries over time and date from the record passed in, so the caller must hand
        // back the one CON_file_FindFirst filled.
        FindEntry e = entry;
        if (Fill(e, g_search.names[g_search.next++], false)) {
            entry = e;
            status = 0;
            return;
        }
    }
    status = 18;
}

// --- The recorder's writers ------------------------------------------------------

Status CON_file_WriteRecorder(std::int32_t length) {
    Status st = 0;
    if (length == 0) {
        CON_file_WriteChecked(RECORDLINES.handle, kRecordTerminator, kRecordTerminatorChars, st);
        return st;
    }
    // A length above the buffer is cut to its size; a negative one becomes 0 and writes nothing,
    // not even the terminator.
    const std::int32_t n = std::clamp<std::int32_t>(length, 0, kRecordBufferChars);
    CON_file_WriteChecked(RECORDLINES.handle, RECORDLINES.buffer, n, st);
    return st;
}

Status CON_file_RecordMessageLine(std::int16_t number) {
    if (number == 0) return 0;
    // State -2 records regardless of the flags; other states need the key record flag.
    if (RECORDLINES.state != -2 && !(RECORDLINES.flags & kRecordFlagKeyRecords)) return 0;
    for (int i = 0; i < kMessageLines; ++i) {
        if (MSGLINE.shownNumber[i] != number) continue;
        // The head is taken from the start of RECORDLINES.buffer, so it must be in place before
        // the call. The text then goes out straight from the message line, and the first failing
        // write skips the rest.
        Status st = CON_file_WriteRecorder(kRecordHeadChars);
        const auto len = static_cast<std::int32_t>(std::clamp<int>(MSGLINE.shownLength[i], 0, kMessageColumns));
        if (st == 0 && len > 0) CON_file_WriteChecked(RECORDLINES.handle, MSGLINE.lineText[i], len, st);
        if (st == 0) st = CON_file_WriteRecorder(0);
        return st;
    }
    return 0;
}
