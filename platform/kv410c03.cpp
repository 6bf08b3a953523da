// platform/kv410c03.cpp — files for the outside libraries.
#include "platform/kv410c03.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/path.h"

namespace {

std::map<int, std::FILE*>& files() {
    static std::map<int, std::FILE*> f;
    return f;
}

}  // namespace

int SYS_file_open(const char* name, const char* mode, int) {
    if (!name || !mode || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "w") != 0)) return 0;
    std::string native;
    if (PF_path_ToNative(name, native) != 0) return 0;
    std::FILE* f = std::fopen(native.c_str(), mode[0] == 'r' ? "rb" : "wb");
    if (!f) return 0;
    static int next = 1;
    const int h = next++;
    files()[h] = f;
    return h;
}

int SYS_file_getln(int handle, char* buffer, int size) {
    auto it = files().find(handle);
    if (it == files().end() || !buffer || size < 1) return 1;
    int n = 0, c = 0;
    bool any = false;
    while ((c = std::fgetc(it->second)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < size - 1) buffer[n++] = static_cast<char>(c);
    }
    if (n > 0 && buffer[n - 1] == '\r') --n;
    buffer[n] = '\0';
    return any ? 0 : 1;
}

int SYS_file_close(int handle) {
    auto it = files().find(handle);
    if (it == files().end()) return -1;
    std::fclose(it->second);
    files().erase(it);
    return 0;
}

const char* SYS_env_get(const char* name) { return name ? std::getenv(name) : nullptr; }
