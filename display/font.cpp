#include "display/font.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "defaults/install.h"
#include "platform/path.h"

namespace {

struct KeyEntry {
    std::int32_t code = 0;
    char key[kFontKeyChars] = {};
};

struct KeyFile {
    bool open = false;
    std::string family;
    std::vector<KeyEntry> entries;
};
KeyFile keyFile;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool HexCode(const std::string& s, std::int32_t& code) {
    if (s.empty() || s.size() > 4) return false;
    code = 0;
    for (char c : s) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return false;
        code = code * 16 + d;
    }
    return true;
}

void Padded(char* out, const char* text, std::size_t n) {
    std::memset(out, ' ', kFontKeyChars);
    std::memcpy(out, text, std::min<std::size_t>(n, kFontKeyChars));
}

}  // namespace

std::int16_t DSP_font_OpenKeyFile(const char* name) {
    keyFile = {};
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, ".."))
        return 0;
    const std::string rel = std::string(kFontDirectory) + "\\" + name;
    const char* path = kvdtrdv_install_path(rel.c_str());
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return 0;
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(native.c_str(), "rb"));
    if (!f) return 0;
    char line[256];
    bool header = false;
    while (std::fgets(line, sizeof line, f.get())) {
        std::size_t n = std::strcspn(line, "\r\n");
        line[n] = '\0';
        if (n == 0 || line[0] == '#') continue;
        if (!header) {
            if (std::strncmp(line, "KEYFILE ", 8) != 0) return 0;
            std::string family(line + 8);
            family.resize(kFontFamilyChars, ' ');
            keyFile.family = family;
            header = true;
            continue;
        }
        const char* blank = std::strchr(line, ' ');
        if (!blank) continue;
        KeyEntry e;
        if (!HexCode(std::string(line, static_cast<std::size_t>(blank - line)), e.code)) continue;
        const char* key = blank + 1;
        Padded(e.key, key, std::strlen(key));
        keyFile.entries.push_back(e);
    }
    if (!header) return 0;
    keyFile.open = true;
    return 1;
}

std::int32_t DSP_font_LookupKey(const char* key, std::int32_t& state) {
    if (!keyFile.open || !key || state < 0) return -1;
    for (std::size_t i = static_cast<std::size_t>(state); i < keyFile.entries.size(); ++i) {
        if (std::memcmp(keyFile.entries[i].key, key, kFontKeyChars) == 0) {
            state = static_cast<std::int32_t>(i + 1);
            return keyFile.entries[i].code;
        }
    }
    state = static_cast<std::int32_t>(keyFile.entries.size());
    return -1;
}

std::string DSP_font_Family() { return keyFile.open ? keyFile.family : std::string(); }

void DSP_font_Reset() { keyFile = {}; }
