// platform/regist.cpp — the settings library: start-up settings and named settings from the
// environment and the settings file.
#include "platform/regist.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <forward_list>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Settings {
    std::string program;                            // name given to C_regist_Init
    bool loaded = false;                            // the file has been read since the last reset
    std::map<std::string, std::string> file;        // upper-cased key -> value, from the file
    // Environment values handed out since the last reset. A value is copied here
    // so that its pointer outlives a later setenv; when the environment changes,
    // the new value is added and the old one stays until the reset.
    std::forward_list<std::string> envValues;
    std::map<std::string, const std::string*> envCurrent;
};

Settings& settings() {
    static Settings s;
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// One line of the file into the table; anything that is not "KEY = value" with a
// key free of blanks is skipped without a word, so a damaged file still gives the
// settings it can.
void parseLine(std::string_view line, std::map<std::string, std::string>& into) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    if (line.find('\0') != std::string_view::npos) return;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view key = trimmed(line.substr(0, eq));
    if (key.empty()) return;
    for (char c : key)
        if (isBlank(c)) return;
    std::string_view value = trimmed(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    into[upper(key)] = std::string(value);  // a later line for the same key wins
}

void load(Settings& s) {
    s.loaded = true;
    s.file.clear();
    std::string path = C_regist_SettingsPath();
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no file: no settings
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        std::string_view view(line);
        // Some editors start a text file with a byte-order mark.
        if (first && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
        first = false;
        parseLine(view, s.file);
    }
}

}  // namespace

std::string C_regist_HomeDirectory() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::string C_regist_SettingsPath() {
    if (const char* path = nonEmptyEnv("KVDRAFT_SETTINGS")) return path;
    // A relative configuration directory is ignored, as desktop conventions ask.
    if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/kvdraft/settings";
    std::string home = C_regist_HomeDirectory();
    if (home.empty()) return {};
    return home + "/.config/kvdraft/settings";
}

std::string C_regist_Program() { return settings().program; }

void C_regist_Reset() {
    Settings& s = settings();
    s.loaded = false;
    s.file.clear();
    s.envCurrent.clear();
    s.envValues.clear();
}

extern "C" {

int C_regist_Init(const char* program) {
    try {
        settings().program = program ? program : "";
    } catch (...) {
    }
    return 0;
}

int C_regist_Open(const char*) {
    try {
        load(settings());
    } catch (...) {
        settings().file.clear();
    }
    return 0;
}

const char* C_regist_GetKey(const char* key) {
    if (!key || !*key) return nullptr;
    try {
        Settings& s = settings();
        if (const char* env = std::getenv(key)) {
            auto at = s.envCurrent.find(key);
            if (at != s.envCurrent.end() && *at->second == env) return at->second->c_str();
            s.envValues.emplace_front(env);
            s.envCurrent[key] = &s.envValues.front();
            return s.envValues.front().c_str();
        }
        if (!s.loaded) load(s);
        auto at = s.file.find(upper(key));
        return at == s.file.end() ? nullptr : at->second.c_str();
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
