// defaults/install.cpp — paths under the installation root and the small text helpers of the
// defaults code.
#include "defaults/install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "defaults/status.h"
#include "platform/path.h"
#include "platform/regist.h"

namespace {

// The shipped data directories carry this tag in their names ("sysWIN"); it
// names a directory of the data folder, not the platform we run on.
constexpr const char* kPlatformTag = "WIN";
constexpr std::size_t kRootArea = 80;  // a root holds at most 79 characters
constexpr std::size_t kRelativeArea = 32;  // the relative part of a platform path

struct InstallState {
    bool rootChecked = false;            // set by the first passing check, never cleared
    char result[kvdtrdv_path_size] = {};  // kvdtrdv_install_path and kvdtrdv_platform_path
    char help[kvdtrdv_short_path_size] = {};
};

InstallState& state() {
    static InstallState s;
    return s;
}

// snprintf into a buffer of size bytes; false (and the buffer untouched) when
// the text would not fit.
bool formatBounded(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
bool formatBounded(char* buffer, std::size_t size, const char* format, ...) {
    char work[512];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(work, sizeof work, format, ap);
    va_end(ap);
    if (n < 0 || static_cast<std::size_t>(n) >= size || static_cast<std::size_t>(n) >= sizeof work)
        return false;
    std::memcpy(buffer, work, static_cast<std::size_t>(n) + 1);
    return true;
}

const char* setting(const char* key) {
    const char* v = C_regist_GetKey(key);
    return v && *v ? v : nullptr;
}

bool nativeExists(const std::string& path, bool wantDirectory) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return false;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return false;
    return !wantDirectory || S_ISDIR(st.st_mode);
}

}  // namespace

std::string kvdtrdv_install_program_dir() {
    static const std::string dir = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().string();
    }();
    return dir;
}

std::string kvdtrdv_install_root() {
    if (const char* v = setting("TVENV")) return v;
    std::string dir = kvdtrdv_install_program_dir();
    if (dir.empty()) return {};
    return (std::filesystem::path(dir).parent_path() / "share" / "kvdraft").lexically_normal().string();
}

namespace {

// A path built from a setting that does not fit the field it goes into:
// one status-window line naming the setting, the path and the limit, so the
// operator learns why the file is not found.
void tooLong(const char* setting, const std::string& path, std::size_t limit) {
    kvdtrdv_status_printf("The path %s (from the setting %s) has %zu characters, at most %zu fit.\n", path.c_str(),
                          setting, path.size(), limit);
}

}  // namespace

const char* kvdtrdv_install_path(const char* name) {
    if (!name) return nullptr;
    std::string root = kvdtrdv_install_root();
    if (root.empty()) return nullptr;
    auto& s = state();
    if (root.size() + std::strlen(name) + 2 >= kRootArea) {
        tooLong("TVENV", root + "/" + name, kRootArea - 2);
        return nullptr;
    }
    if (!formatBounded(s.result, sizeof s.result, "%s/%s", root.c_str(), name)) return nullptr;
    return kvdtrdv_to_backslashes(s.result);
}

const char* kvdtrdv_platform_path(const char* directory, const char* name) {
    if (!directory || !name || std::strlen(directory) > 5) return nullptr;
    char relative[kRelativeArea];
    if (!formatBounded(relative, sizeof relative, "%s%s/%s", directory, kPlatformTag, name)) return nullptr;
    return kvdtrdv_install_path(relative);
}

const char* kvdtrdv_message_path(char* buffer, const char* name) {
    if (!name) return nullptr;
    if (const char* dir = setting("VELDMSG")) {
        if (!buffer) return nullptr;
        return formatBounded(buffer, kvdtrdv_path_size, "%s/%s", dir, name) ? buffer : nullptr;
    }
    char relative[32];
    if (!formatBounded(relative, sizeof relative, "veldmsg/%s", name)) return nullptr;
    const char* path = kvdtrdv_platform_path("sys", relative);
    if (!path || !buffer) return path;
    std::memcpy(buffer, path, std::strlen(path) + 1);  // fits: both hold kvdtrdv_path_size
    return buffer;
}

std::string kvdtrdv_message_path_problem(const char* name) {
    char buffer[kvdtrdv_path_size];
    if (!name || kvdtrdv_message_path(buffer, name)) return {};
    if (const char* dir = setting("VELDMSG")) {
        const std::string path = std::string(dir) + "/" + name;
        return "the setting VELDMSG names the directory " + std::string(dir) + ": the message file path " + path +
               " has " + std::to_string(path.size()) + " characters, at most " +
               std::to_string(kvdtrdv_path_size - 1) + " fit";
    }
    // Under the installation directory the name goes through the platform
    // path's relative part ("sysWIN/veldmsg/" and the name, at most 31
    // characters) and then the root's (the root, a separator and that part, at
    // most kRootArea - 2): say which of the two it overflows.
    const std::string relative = std::string("sys") + kPlatformTag + "/veldmsg/";
    const std::size_t nameLength = std::strlen(name);
    if (relative.size() + nameLength >= kRelativeArea)
        return "the message file name " + std::string(name) + " has " + std::to_string(nameLength) +
               " characters, at most " + std::to_string(kRelativeArea - 1 - relative.size()) + " fit";
    const std::string root = kvdtrdv_install_root();
    const std::string path = root + "\\sys" + kPlatformTag + "\\veldmsg\\" + name;
    return "the installation directory (setting TVENV) " + root + ": the message file path " + path + " has " +
           std::to_string(path.size()) + " characters, at most " + std::to_string(kRootArea - 2) + " fit";
}

const char* kvdtrdv_help_path(char* buffer, const char* name) {
    const char* dir = setting("KVHELP");
    if (!name || !dir) return nullptr;
    auto& s = state();
    char work[kvdtrdv_short_path_size];
    if (!formatBounded(work, sizeof work, "%s/%s", dir, name)) {
        tooLong("KVHELP", std::string(dir) + "/" + name, sizeof work - 1);
        return nullptr;
    }
    kvdtrdv_to_backslashes(work);
    if (!nativeExists(work, false)) return nullptr;
    std::memcpy(s.help, work, std::strlen(work) + 1);
    if (buffer) std::memcpy(buffer, s.help, std::strlen(s.help) + 1);
    return s.help;
}

char* kvdtrdv_drive_path(char letter, const char* name, char* buffer) {
    if (!name || !buffer) return nullptr;
    const char* rootPath = kvdtrdv_install_path("");
    if (!rootPath) return nullptr;
    std::string root = rootPath;  // the static result is reused by later calls
    bool ok = letter ? formatBounded(buffer, kvdtrdv_short_path_size, "%c:%s%s", letter, root.c_str(), name)
                     : formatBounded(buffer, kvdtrdv_short_path_size, "%s%s", root.c_str(), name);
    return ok ? kvdtrdv_to_backslashes(buffer) : nullptr;
}

std::FILE* kvdtrdv_open_drive_file(char letter, const char* name, const char* mode) {
    if (!mode) return nullptr;
    char path[kvdtrdv_short_path_size];
    if (!kvdtrdv_drive_path(letter, name, path)) return nullptr;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return nullptr;
    return std::fopen(native.c_str(), mode);
}

char* kvdtrdv_platform_name(int kind, const char* text, char* buffer) {
    if (!buffer) return nullptr;
    bool ok = true;
    switch (kind) {
    case 0: ok = formatBounded(buffer, kvdtrdv_short_path_size, "%s", kPlatformTag); break;
    case 1: if (text) ok = formatBounded(buffer, kvdtrdv_short_path_size, "%s%s", kPlatformTag, text); break;
    case 2: if (text) ok = formatBounded(buffer, kvdtrdv_short_path_size, "%s%s", text, kPlatformTag); break;
    default: break;
    }
    return ok ? buffer : nullptr;
}

char* kvdtrdv_to_backslashes(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p == '/') *p = '\\';
    return text;
}

std::int16_t kvdtrdv_cut_at_blank(char* text) {
    if (!text) return 1;
    char* blank = std::strchr(text, ' ');
    if (!blank) return 1;
    *blank = '\0';
    return 0;
}

std::int16_t kvdtrdv_trim_blanks(char* text) {
    if (!text) return 1;
    std::size_t n = std::strlen(text);
    std::size_t end = n;
    while (end > 0 && text[end - 1] == ' ') --end;
    if (n == 0 || end == n || end == 0) return 1;
    text[end] = '\0';
    return 0;
}

int kvdtrdv_install_check(std::string& message) {
    auto& s = state();
    if (s.rootChecked) {
        message.clear();
        return 0;
    }
    std::string root = kvdtrdv_install_root();
    if (root.size() >= kRootArea) {
        message = "Installation directory name too long (at most 79 characters): " + root +
                  "\nProgram terminated.\n";
        return 2;
    }
    if (root.empty() || !nativeExists(root, true)) {
        message = "Error accessing: " + (root.empty() ? std::string("(the program's own directory)") : root) +
                  "\nor TVENV is not defined.\nProgram terminated.\n";
        return 1;
    }
    s.rootChecked = true;
    message.clear();
    return 0;
}

void kvdtrdv_install_require() {
    std::string message;
    if (kvdtrdv_install_check(message) == 0) return;
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

void kvdtrdv_install_reset() { state().rootChecked = false; }
