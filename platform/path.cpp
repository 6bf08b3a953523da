// platform/path.cpp — drive letters and path names: the drive table and the mapping between
// system and native paths.
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/regist.h"

namespace {

struct DriveTable {
    bool loaded = false;                   // read from the settings since the last reset
    std::array<std::string, 26> directory; // 'A'..'Z'; "" = no directory
    std::array<int, 26> type{};            // PF_DRIVE_*; 0 = fixed
    char current = 'C';                    // upper-case letter of the current drive
};

DriveTable& drives() {
    static DriveTable t;
    return t;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperLetter(a[i]) != upperLetter(b[i])) return false;
    return true;
}

// A configured directory is made absolute once, so that a drive does not move
// when the working directory changes, and loses its trailing separators.
std::string driveDirectory(const std::string& value) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(value, ec);
    if (ec) return {};
    std::string dir = p.lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

void load(DriveTable& t) {
    t = {};
    t.loaded = true;
    t.directory['C' - 'A'] = driveDirectory(C_regist_HomeDirectory());
    t.directory['Z' - 'A'] = "/";
    std::string key = "KVDRIVE_?";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        key.back() = letter;
        if (const char* v = C_regist_GetKey(key.c_str()))
            t.directory[letter - 'A'] = *v ? driveDirectory(v) : std::string();
    }
    key = "KVDRIVE_TYPE_?";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        key.back() = letter;
        const char* v = C_regist_GetKey(key.c_str());
        const std::string_view kind = v ? v : "";
        t.type[letter - 'A'] = kind == "removable" ? PF_DRIVE_REMOVABLE : kind == "cdrom" ? PF_DRIVE_CDROM : PF_DRIVE_FIXED;
    }
    // "D", "d", "D:" and "D:\" all name drive D; anything else leaves C.
    if (const char* v = C_regist_GetKey("KVDRIVE_CURRENT")) {
        std::string_view s(v);
        if (!s.empty() && isLetter(s[0]) &&
            (s.size() == 1 || (s[1] == ':' && (s.size() == 2 || (s.size() == 3 && isSeparator(s[2]))))))
            t.current = upperLetter(s[0]);
    }
}

const DriveTable& table() {
    DriveTable& t = drives();
    if (!t.loaded) load(t);
    return t;
}

std::string joined(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out = dir;
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case; the first in
// byte order when there are several, so that the answer does not depend on the
// order the file system lists them in.
std::optional<std::string> caseMatch(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        if (sameIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

}  // namespace

int PF_path_ToNative(const std::string& path, std::string& native) {
    try {
        std::string_view p(path.c_str());  // a name ends at its first zero byte
        if (p.empty() || p.size() > kPathMax) return 2;

        std::string out;         // the native prefix matched so far
        bool rooted = false;     // ".." stops at the start of the path
        if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') {
            out = table().directory[upperLetter(p[0]) - 'A'];
            if (out.empty()) return 1;
            rooted = true;
            p.remove_prefix(2);
        } else if (isSeparator(p[0])) {
            out = "/";
            rooted = true;
        }

        std::vector<std::string_view> parts;
        while (!p.empty()) {
            std::size_t end = 0;
            while (end < p.size() && !isSeparator(p[end])) ++end;
            std::string_view part = p.substr(0, end);
            p.remove_prefix(end < p.size() ? end + 1 : end);
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                // At a drive's directory ".." stays there, as it always has for drive paths;
                // that also keeps a drive path inside its directory.
                if (!parts.empty() && parts.back() != "..") parts.pop_back();
                else if (!rooted) parts.push_back(part);
                continue;
            }
            parts.push_back(part);
        }

        bool matching = true;
        for (std::string_view part : parts) {
            std::string name(part);
            if (matching && !entryExists(joined(out, name))) {
                if (auto found = caseMatch(out, name)) name = std::move(*found);
                else matching = false;  // a file about to be created keeps its given name
            }
            out = joined(out, name);
        }
        if (out.empty()) out = ".";
        if (out.size() > kPathMax) return 2;
        native = std::move(out);
        return 0;
    } catch (...) {
        return 2;
    }
}

std::string PF_drive_Directory(char letter) {
    if (!isLetter(letter)) return {};
    return table().directory[upperLetter(letter) - 'A'];
}

char PF_drive_Current() { return table().current; }

int PF_path_FromNative(const std::string& native, std::string& system) {
    if (native.empty() || native[0] != '/') return 2;
    std::string path = native;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    int best = -1;
    std::size_t bestLength = 0;
    for (int k = 0; k < 26; ++k) {
        std::string d = table().directory[k];
        if (d.empty()) continue;
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        const bool inside = path == d || (path.compare(0, d.size(), d) == 0 &&
                                          (d == "/" || (path.size() > d.size() && path[d.size()] == '/')));
        if (inside && (best < 0 || d.size() > bestLength)) {
            best = k;
            bestLength = d.size();
        }
    }
    if (best < 0) return 1;
    std::string rest = path.size() > bestLength ? path.substr(bestLength) : std::string();
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    if (rest.find('\\') != std::string::npos) return 1;
    for (char& c : rest)
        if (c == '/') c = '\\';
    system = std::string(1, static_cast<char>('A' + best)) + ":\\" + rest;
    return 0;
}

int PF_drive_Type(char letter) {
    if (!isLetter(letter)) return PF_DRIVE_FIXED;
    return table().type[upperLetter(letter) - 'A'];
}

void PF_drive_Reset() { drives().loaded = false; }
