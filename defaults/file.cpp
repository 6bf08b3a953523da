// defaults/file.cpp — the defaults file: finding it, reading it into a record, writing it back,
// reading and changing one key.
#include "defaults/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "defaults/key.h"
#include "defaults/status.h"
#include "defaults/token.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

constexpr std::size_t kPath = 256;
constexpr const char* kFileName = "kvdtr.sys";

void setPath(char* path, const std::string& text) {
    std::snprintf(path, kPath, "%s", text.c_str());
}

// The candidate on the installation drive. The search writes it with a slash,
// the creation with a backslash before the name; both name the same file.
std::string drivePath(char drive, char separator) {
    char b[kPath];
    std::snprintf(b, sizeof b, "%c:%s%c%s", drive, "/kvhome", separator, kFileName);
    return b;
}

// A file test: false only when the file is known to be missing; a test that
// fails for another reason counts as existing.
bool exists(const char* path) {
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return false;
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool createEmpty(const char* path) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return false;
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string lower(const char* key) {
    std::string s(key);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

enum class Replace { ok, cannotOpen, cannotWrite };

// Writes text to a temporary file beside the target and renames it over the
// target, so that readers see either the old file or the whole new one.
Replace replaceFile(const char* path, const std::string& text) {
    std::string native;
    if (PF_path_ToNative(path, native) != 0) return Replace::cannotOpen;
    switch (PF_file_Replace(native, text)) {
    case PF_FILE_OK: return Replace::ok;
    case PF_FILE_CANNOT_OPEN: return Replace::cannotOpen;
    default: return Replace::cannotWrite;
    }
}

// Takes the next token; false at the end of the file.
struct Token {
    char upper[kPath];
    char written[kPath];
    int position[2];
    int length;
    double value;
};

bool next(Token& t) {
    return kvdtrdv_next_token(nullptr, t.position, t.upper, t.written, &t.length, 0, &t.value) != -999;
}

bool open(const char* path) {
    if (kvdtrdv_next_token(path, nullptr, nullptr, nullptr, nullptr, -1, nullptr) == 0) return true;
    kvdtrdv_status_printf("Can't open ini file %s\n", path);
    return false;
}

void close() { kvdtrdv_next_token(nullptr, nullptr, nullptr, nullptr, nullptr, -2, nullptr); }

// Stores the value token under the key; a value the field cannot take leaves
// the field as it was and one line naming file, line and key.
void store(const char* path, int line, const char* key, const Token& t, DefaultsRecord* record) {
    if (kvdtrdv_key_Store(key, t.written, kvdtrdv_token_Quoted(), record) == 1)
        kvdtrdv_status_printf("%s:%d: %s: the value %s cannot be read; the setting keeps what it held\n", path,
                              line, lower(key).c_str(), t.written);
}

}  // namespace

std::string kvdtrdv_file_Text(const DefaultsRecord& record) {
    std::string text = "\n[kv_defaults]\n";
    std::string value;
    bool hoops = false;
    for (std::size_t i = 0; i < kvdtrdv_key_Count(); ++i) {
        if (kvdtrdv_key_InHoops(i) && !hoops) {
            text += "\n[hoops]\n";
            hoops = true;
        }
        if (!kvdtrdv_key_Format(i, record, value)) continue;
        text += lower(kvdtrdv_key_Name(i)) + "=" + value + "\n";
        if (std::strcmp(kvdtrdv_key_Name(i), "HOOPS_PICTURE") == 0)
            text += "hoops_driver_options=\"subscreen stretching\"\n";
    }
    text += "\n";
    return text;
}

std::string kvdtrdv_user_defaults_path() {
    std::string dir;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) dir = x;
    else if (const char* h = std::getenv("HOME"); h && *h) dir = std::string(h) + "/.config";
    else return {};
    return dir + "/kvdraft/" + kFileName;
}

int kvdtrdv_find_file(int flag, char drive, char* path) {
    if (!path) return -1;
    if (flag != 0) return exists(path) ? 0 : -1;
    // The user's own file first: the installation's copy is read-only for users.
    if (const std::string user = kvdtrdv_user_defaults_path(); !user.empty() && user.size() < kPath) {
        struct stat st {};
        if (::stat(user.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            setPath(path, user);
            return 0;
        }
    }
    setPath(path, kFileName);
    if (exists(path)) return 0;
    setPath(path, drivePath(drive, '/'));
    return exists(path) ? 0 : -1;
}

int kvdtrdv_create_file(int flag, char drive, char* path) {
    if (!path) return -1;
    if (flag != 0) return !exists(path) && createEmpty(path) ? 0 : -1;
    setPath(path, kFileName);
    if (exists(path)) return -1;
    if (createEmpty(path)) return 0;
    setPath(path, drivePath(drive, '\\'));
    return !exists(path) && createEmpty(path) ? 0 : -1;
}

int kvdtrdv_read_section(int flag, char drive, char* path, DefaultsRecord* record) {
    char local[kPath] = {};
    if (!path) path = local;
    if (!record || kvdtrdv_find_file(flag, drive, path) != 0) return -1;
    if (!open(path)) return -1;
    Token t;
    bool inside = false;
    std::string key;  // a known key waiting for its value
    int keyLine = 0;
    while (next(t)) {
        if (!inside) {
            // The first section line opens the keys for the rest of the file,
            // so the keys of [hoops] are read too.
            inside = std::strcmp(t.upper, "[KV_DEFAULTS]") == 0;
            continue;
        }
        if (!key.empty()) {
            // A key's value stands on its own line; a key left without one
            // ("key=" at the end of a line) keeps its field, and the token
            // found on a later line is a key of its own.
            bool sameLine = t.position[0] == keyLine;
            if (sameLine) {
                store(path, keyLine, key.c_str(), t, record);
                key.clear();
                continue;
            }
            key.clear();
        }
        if (kvdtrdv_parse_key(0, t.upper, nullptr, nullptr) == 0) {
            key = t.upper;
            keyLine = t.position[0];
        }
    }
    close();
    return 0;
}

int kvdtrdv_read_defaults(char drive, char* path, DefaultsRecord* record) {
    if (!record) return -1;
    kvdtrdv_builtin_defaults(record);
    return kvdtrdv_read_section(0, drive, path, record);
}

int kvdtrdv_write_defaults(int flag, char drive, char* path, const DefaultsRecord* record) {
    char local[kPath] = {};
    if (!path) path = local;
    if (!record) return -1;
    std::vector<std::string> candidates;
    if (kvdtrdv_find_file(flag, drive, path) == 0 || flag != 0) {
        candidates.push_back(path);
    } else {
        // Where a new file would be created: the current directory, else the
        // installation drive. Nothing is created before the text is complete.
        candidates.push_back(kFileName);
        candidates.push_back(drivePath(drive, '\\'));
    }
    const std::string text = kvdtrdv_file_Text(*record);
    Replace r = Replace::cannotOpen;
    for (const std::string& c : candidates) {
        setPath(path, c);
        r = replaceFile(path, text);
        if (r != Replace::cannotOpen) break;
    }
    if (r == Replace::ok) return 0;
    if (r == Replace::cannotOpen) kvdtrdv_status_printf("Can't open ini file for writing/update %s\n", path);
    else kvdtrdv_status_printf("Can't write ini file %s; it is left as it was\n", path);
    return -1;
}

int kvdtrdv_read_key(char drive, const char* key, char* value, DefaultsRecord* record) {
    char path[kPath] = {};
    if (!key || kvdtrdv_find_file(0, drive, path) != 0) return -1;
    if (!open(path)) return -1;
    if (value) value[0] = '\0';
    Token t;
    bool inside = false;
    while (next(t)) {
        if (!inside) {
            inside = std::strcmp(t.upper, "[KV_DEFAULTS]") == 0;
            continue;
        }
        if (std::strcmp(t.upper, key) != 0) continue;
        const int keyLine = t.position[0];
        if (next(t) && t.position[0] == keyLine) {
            if (value) std::memcpy(value, t.written, std::strlen(t.written) + 1);
            if (record && kvdtrdv_parse_key(0, key, nullptr, nullptr) == 0)
                store(path, keyLine, key, t, record);
        }
        break;
    }
    close();
    return 0;
}

int kvdtrdv_update_key(char drive, char* path, const char* key, const char* value) {
    char local[kPath] = {};
    if (!path) path = local;
    if (!key || kvdtrdv_find_file(0, drive, path) != 0) return -1;
    DefaultsRecord scratch{};
    kvdtrdv_builtin_defaults(&scratch);
    if (kvdtrdv_read_section(0, drive, path, &scratch) != 0) return -1;
    if (kvdtrdv_parse_key(0, key, nullptr, nullptr) != 0) return -1;
    kvdtrdv_parse_key(1, key, value ? value : "", &scratch);
    return kvdtrdv_write_defaults(0, drive, path, &scratch);
}
