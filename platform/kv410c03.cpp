// platform/kv410c03.cpp — files for the outside libraries.
#include "platform/kv410c03.h"

#include <cerrno>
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

const char* KV_c03_StreamMode(const char* mode) {
    if (!mode) return nullptr;
    // Binary streams always; "x" creates exclusively, "e" (close on exec) is
    // what every stream of this layer does anyway.
    static const struct { const char* given; const char* stream; } modes[] = {
        {"r", "rb"}, {"rb", "rb"}, {"w", "wb"}, {"wb", "wb"}, {"wbx", "wbxe"},
        {"a", "ab"}, {"ae", "abe"}, {"ab", "ab"},
    };
    for (const auto& m : modes)
        if (std::strcmp(mode, m.given) == 0) return m.stream;
    return nullptr;
}

std::FILE* KV_c03_Stream(int handle) {
    auto it = files().find(handle);
    return it == files().end() ? nullptr : it->second;
}

bool& KV_c03_FailClose() {
    static bool f = false;
    return f;
}

int& KV_c03_LastError() {
    static int e = 0;
    return e;
}

int SYS_file_open(const char* name, const char* mode, int) {
    const char* m = KV_c03_StreamMode(mode);
    if (!name || !m) {
        KV_c03_LastError() = EINVAL;
        return 0;
    }
    std::string native;
    if (PF_path_ToNative(name, native) != 0) {
        KV_c03_LastError() = ENOENT;
        return 0;
    }
    std::FILE* f = std::fopen(native.c_str(), m);
    if (!f) {
        KV_c03_LastError() = errno;
        return 0;
    }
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
    if (it == files().end()) {
        KV_c03_LastError() = EBADF;
        return -1;
    }
    int r = std::fclose(it->second);
    if (r != 0) KV_c03_LastError() = errno;
    if (r == 0 && KV_c03_FailClose()) {
        KV_c03_LastError() = EIO;
        r = -1;
    }
    files().erase(it);
    return r == 0 ? 0 : -1;
}

const char* SYS_env_get(const char* name) { return name ? std::getenv(name) : nullptr; }
