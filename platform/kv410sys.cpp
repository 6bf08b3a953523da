// platform/kv410sys.cpp — files, search path, host name and date for the
// outside libraries.
#include "platform/kv410sys.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>

#include "platform/kv410c03.h"
#include "platform/path.h"

namespace {

// Both countdowns are off at 0. Set to 3, two calls pass, the third fails and the counter rests at
// 0, so later calls work again.
struct SysState {
    int failWriteIn = 0;     // the write that fails, counted down
    int failReadIn = 0;      // the read that fails, counted down
    std::map<std::pair<int, int>, int> volumeTypes;
};

SysState& sys() {
    static SysState s;
    return s;
}

// Records the errno value for SYS_file_error and returns its translated code. Callers with another
// failure value write "fail(e), -1" to keep only the recording.
int fail(int e) {
    KV_c03_LastError() = e;
    return KV_sys_ErrorCode(e);
}

// A null or unconvertible name is recorded as ENOENT, which matches the 3 that callers return
// directly.
bool native(const char* name, std::string& out) {
    if (!name || PF_path_ToNative(name, out) != 0) {
        KV_c03_LastError() = ENOENT;
        return false;
    }
    return true;
}

}  // namespace

// Clearing bit 0x20 folds letter case: 'c' (0x63) and 'C' (0x43) share one key.
// IDM_idm_vvtbl_vvtype masks the same way, and the two must stay in step.
void KV_sys_SetVolumeType(char drive, int kind, int type) { sys().volumeTypes[{drive & ~0x20, kind}] = type; }
void KV_sys_FailWrite(int n) { sys().failWriteIn = n; }
void KV_sys_FailRead(int n) { sys().failReadIn = n; }
void KV_sys_FailClose(bool on) { KV_c03_FailClose() = on; }
// The close switch lives outside SysState, so it has to be cleared separately.
void KV_sys_Reset() {
    sys() = SysState{};
    KV_c03_FailClose() = false;
}

// Errors without a code of their own stay recognisable as negative numbers: an errno value of 28
// gives -1028.
int KV_sys_ErrorCode(int e) {
    switch (e) {
        case ENOENT: case ENOTDIR: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EROFS: return 5;
        case EBADF: return 6;
        default: return -e - 1000;
    }
}

// Answers the number of bytes written, 0 on failure; the reason is left for SYS_file_error. An
// empty write returns before the countdown and does not use it up.
int SYS_file_write(int handle, const void* bytes, int length) {
    std::FILE* f = KV_c03_Stream(handle);
    if (!f) return fail(EBADF), 0;
    if (length <= 0) return 0;
    SysState& s = sys();
    if (s.failWriteIn > 0 && --s.failWriteIn == 0) return fail(ENOSPC), 0;
    const std::size_t n = std::fwrite(bytes, 1, static_cast<std::size_t>(length), f);
    if (n < static_cast<std::size_t>(length)) KV_c03_LastError() = errno ? errno : EIO;
    return static_cast<int>(n);
}

int SYS_file_read(int handle, void* buffer, int count) {
    std::FILE* f = KV_c03_Stream(handle);
    if (!f || count < 0) return fail(EBADF), -1;
    if (sys().failReadIn > 0 && --sys().failReadIn == 0) return fail(EIO), -1;
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(count), f);
    // A short count at the end of the file is a normal result; only ferror turns it into -1.
    if (n < static_cast<std::size_t>(count) && std::ferror(f)) return fail(errno ? errno : EIO), -1;
    return static_cast<int>(n);
}

long SYS_file_length(int handle) {
    std::FILE* f = KV_c03_Stream(handle);
    if (!f) return fail(EBADF), -1;
    // The position is remembered and restored, so asking for the length does not disturb reading
    // or writing.
    const long at = std::ftell(f);
    if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return fail(errno), -1;
    const long end = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return end;
}

// Answers an error code, not a byte count, and shares its failure countdown with SYS_file_write.
// The flush brings errors from buffered output to light in this call.
int SYS_file_putln(int handle, const char* line) {
    std::FILE* f = KV_c03_Stream(handle);
    if (!f || !line) return fail(EBADF);
    SysState& s = sys();
    if (s.failWriteIn > 0 && --s.failWriteIn == 0) return fail(ENOSPC);
    if (std::fputs(line, f) < 0 || std::fputc('\n', f) == EOF || std::fflush(f) != 0) return fail(errno ? errno : EIO);
    return 0;
}

int SYS_file_delete(const char* name, int) {
    std::string n;
    if (!native(name, n)) return 3;
    return std::remove(n.c_str()) == 0 ? 0 : fail(errno);
}

int SYS_file_rename(const char* from, const char* to) {
    std::string a, b;
    if (!native(from, a) || !native(to, b)) return 3;
    return std::rename(a.c_str(), b.c_str()) == 0 ? 0 : fail(errno);
}

// A name that does not exist yet answers 0, just like a writable file.
int SYS_file_writable(const char* name) {
    std::string n;
    if (!native(name, n)) return 3;
    if (::access(n.c_str(), F_OK) != 0) return 0;
    return ::access(n.c_str(), W_OK) == 0 ? 0 : fail(errno);
}

int SYS_file_error(void) { return KV_sys_ErrorCode(KV_c03_LastError()); }

int SYS_file_getpath(const char* name, char* path, int) {
    if (!name || !*name || std::strchr(name, '/')) return 1;
    // When set, even to nothing, this setting replaces PATH entirely.
    const char* setting = std::getenv("KV410C03_PATH");
    const std::string list = setting ? setting : (std::getenv("PATH") ? std::getenv("PATH") : "");
    std::size_t at = 0;
    // "/a:/b" has size 5: the passes start at 0 and 3, then at becomes 6 and the loop ends.
    while (at <= list.size()) {
        std::size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(at, end - at);
        at = end + 1;
        if (dir.empty()) continue;
        const std::string full = dir + "/" + name;
        if (::access(full.c_str(), F_OK) == 0) {
            if (path) {
                // The caller's buffer must hold 260 bytes; strncpy adds no zero when it cuts,
                // hence the next line.
                std::strncpy(path, full.c_str(), 259);
                path[259] = '\0';
            }
            return 0;
        }
    }
    return 1;
}

void SYS_env_gethost(char* name) {
    if (!name) return;
    const char* setting = std::getenv("KV410C03_HOST");
    if (setting) {
        std::snprintf(name, 64, "%s", setting);
        return;
    }
    char buf[64] = {};
    // One byte is held back from the zeroed buffer, so a cut host name still ends in a zero.
    if (::gethostname(buf, sizeof buf - 1) != 0) buf[0] = '\0';
    std::snprintf(name, 64, "%s", buf);
}

void SYS_env_date(int, std::int32_t out[5]) {
    const char* setting = std::getenv("KV410C03_DATE");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // All five numbers must be read; otherwise the setting is ignored and the local time is used.
    if (setting && std::sscanf(setting, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) == 5) {
        const std::int32_t v[5] = {y, mo, d, h, mi};
        std::memcpy(out, v, sizeof v);
        return;
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // struct tm counts years from 1900 and months from 0.
    const std::int32_t v[5] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
    std::memcpy(out, v, sizeof v);
}

// A drive and kind with no type set answer 16.
int IDM_idm_vvtbl_vvtype(int drive, int kind) {
    const auto& m = sys().volumeTypes;
    auto it = m.find({drive & ~0x20, kind});
    return it == m.end() ? 16 : it->second;
}
