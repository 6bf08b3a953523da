// platform/find.cpp — directory search: matching the entries of one directory against a
// pattern, one at a time.
#include "platform/find.h"

#include <cctype>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"

namespace {

struct Search {
    DIR* dir = nullptr;
    std::string pattern;  // the last part
};

// Made on the first call and kept for the life of the process. The keys are the handles given to
// callers, and an entry stays until PF_find_Close, even when its search has run to the end.
std::map<int, Search>& searches() {
    static std::map<int, Search> s;
    return s;
}
int g_next = 1;

// The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
// undefined. Folding works on single bytes.
char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool PF_find_Match(std::string_view p, std::string_view n) {
    // Taken literally the pattern would demand a dot, and a name such as "README" would not match.
    if (p == "*.*") return true;
    // Greedy match with one back-track point for the last '*': linear in
    // practice, never recursive.
    std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    while (j < n.size()) {
        if (i < p.size() && (p[i] == '?' || (p[i] != '*' && fold(p[i]) == fold(n[j])))) {
            ++i;
            ++j;
        } else if (i < p.size() && p[i] == '*') {
            star = i++;
            mark = j;
        } else if (star != std::string_view::npos) {
            // A mismatch after a '*' lets the star take one more character and tries again from
            // there. With "a*bc" on "abbc" the first b matches, c fails against the second b, and
            // the restart at that b succeeds.
            i = star + 1;
            j = ++mark;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == '*') ++i;
    // Whatever is left of the pattern must have been stars: "a*" matches "a", "a?" does not.
    return i == p.size();
}

int PF_find_Open(const char* pattern) {
    if (!pattern || !*pattern) return -1;
    std::string native;
    if (PF_path_ToNative(pattern, native) != 0) return -1;
    const std::size_t slash = native.rfind('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
    if (last.empty()) return -1;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return -1;
    const int handle = g_next++;
    if (g_next <= 0) g_next = 1;
    searches()[handle] = Search{dir, std::move(last)};
    return handle;
}

int PF_find_Next(int handle, PfFindEntry& entry) {
    auto it = searches().find(handle);
    if (it == searches().end()) return -1;
    Search& s = it->second;
    while (const dirent* d = ::readdir(s.dir)) {
        const std::string_view name(d->d_name);
        if (!PF_find_Match(s.pattern, name)) continue;
        struct stat st {};
        // Looked up relative to the open directory and without following links, so a link to a
        // directory is reported as a file. An entry that vanished since it was read is skipped.
        if (::fstatat(::dirfd(s.dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::uint32_t a = 0;
        if (S_ISDIR(st.st_mode)) a |= PF_FIND_DIRECTORY;
        else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) a |= PF_FIND_FILE;
        else a |= PF_FIND_SYSTEM;
        if (!(st.st_mode & S_IWUSR)) a |= PF_FIND_READONLY;
        if (name.size() > 0 && name[0] == '.' && name != "." && name != "..") a |= PF_FIND_HIDDEN;
        entry.attributes = a;
        entry.size = static_cast<std::uint64_t>(st.st_size);
        entry.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        entry.name.assign(name);
        return 0;
    }
    // The end and a read error look the same here. The handle remains open until PF_find_Close.
    return -1;
}

void PF_find_Close(int handle) {
    auto it = searches().find(handle);
    if (it == searches().end()) return;
    ::closedir(it->second.dir);
    searches().erase(it);
}

void PF_find_DosStamp(std::int64_t seconds, std::uint16_t& date, std::uint16_t& time) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    const bool known = ::localtime_r(&t, &tm) != nullptr;
    // When the conversion fails, the sign of the seconds decides which end of the range is given.
    if ((known && tm.tm_year < 80) || (!known && seconds < 0)) {
        date = static_cast<std::uint16_t>((0 << 9) | (1 << 5) | 1);
        time = 0;
        return;
    }
    if (!known || tm.tm_year > 207) {
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    // 15 March 2024 13:45:30 gives 44 << 9 | 3 << 5 | 15 = 0x586F and 13 << 11 | 45 << 5 | 15 =
    // 0x6DAF. The year field has seven bits, hence the limit of 2107 above.
    date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}
