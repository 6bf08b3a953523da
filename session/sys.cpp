// session/sys.cpp — the version line of the program and the small system
// services.
#include "session/sys.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// Keep in step with the project version in the top-level CMakeLists.txt.
constexpr int kMajor = 0, kMinor = 1, kRelease = 0;
// Three-letter month names as the build date spells them, 5 bytes an entry.
constexpr char kMonths[12][5] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Shared by all calls that pass no buffer, so a caller must copy the text to keep it past the next
// such call.
char g_text[kVersionTextBytes];

// The test keeps a negative count from turning into a huge unsigned one: -1 would become
// 4,294,967,295 seconds.
void realSleep(int seconds) {
    if (seconds > 0) ::sleep(static_cast<unsigned>(seconds));
}
void (*g_sleeper)(int) = realSleep;
// SES_sys_MemoryFigures, SES_sys_FreeMemory and SES_sys_MemoryStatus read through this pointer, so
// one replacement changes all three.
int (*g_memory)(PfMemory&) = PF_mem_Query;

void put(std::int32_t* word, std::int32_t value) {
    if (word) *word = value;
}
}  // namespace

char* SES_sys_FormatVersionTextFor(const char* name, const char* date, char* buf) {
    char* out = buf ? buf : g_text;
    char month[4] = {};
    int day = 0, year = 0;
    int m = -1;
    if (date && std::sscanf(date, "%3s %d %d", month, &day, &year) == 3)
        for (int i = 0; i < 12; ++i)
            if (std::strcmp(kMonths[i], month) == 0) m = i;
    const char* mon = m >= 0 ? kMonths[m] : "???";
    // The name is cut at 40 characters; with a version and date part of about 20 the line stays
    // well inside the 80 bytes.
    if (name && *name)
        std::snprintf(out, kVersionTextBytes, "%.40s %d.%d.%d (%d %s %d)", name, kMajor, kMinor, kRelease, day,
                      mon, year);
    else
        std::snprintf(out, kVersionTextBytes, "%d.%d.%d (%d %s %d)", kMajor, kMinor, kRelease, day, mon, year);
    return out;
}

char* SES_sys_FormatVersionText(const char* name, char* buf) {
    // __DATE__ is fixed when this source is compiled, so a build that does not recompile it keeps
    // the earlier date.
    return SES_sys_FormatVersionTextFor(name, __DATE__, buf);
}

int SES_sys_VersionClass(std::uint32_t word) {
    // 0x80000004 gives class 1 and 0x80000003 class 0, while 4 without the top bit gives class 2.
    if (!(word & 0x80000000u)) return kVersionNT;
    return (word & 0xFFu) > 3 ? kVersionWin95 : kVersionWin32s;
}

int SES_sys_GetWindowsVersion(std::int32_t* major, std::int32_t* minor) {
    // Worked out at the first call and kept. A release starting "6.8" gives 6 + 8 * 256 = 2054;
    // when uname fails both numbers are 0.
    static std::uint32_t word = [] {
        utsname u{};
        unsigned a = 0, b = 0;
        if (::uname(&u) == 0) std::sscanf(u.release, "%u.%u", &a, &b);
        return (a & 0xFFu) | ((b & 0xFFu) << 8);
    }();
    put(major, static_cast<std::int32_t>(word & 0xFFu));
    put(minor, static_cast<std::int32_t>((word >> 8) & 0xFFu));
    return SES_sys_VersionClass(word);
}

int SES_sys_MemoryPercent() { return 100; }

std::int32_t SES_sys_Saturate(std::uint64_t bytes) {
    // 3,221,225,472 bytes (3 GB) come back as 2,147,483,647.
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(bytes > kMax ? kMax : bytes);
}

int SES_sys_MemoryFigures(PfMemory& m) { return g_memory(m); }

std::int32_t SES_sys_FreeMemory() {
    if (SES_sys_GetWindowsVersion() == kVersionWin32s) return 0;
    PfMemory m;
    // A failed query also gives 0, so the caller cannot tell it from no free memory.
    return g_memory(m) == 0 ? SES_sys_Saturate(m.availableVirtual) : 0;
}

std::int32_t SES_sys_MemoryLoad(std::int32_t* value, std::int32_t* value2) {
    const std::int32_t v = SES_sys_GetWindowsVersion() == kVersionWin32s ? 0 : 100;
    put(value, v);
    put(value2, v);
    return v;
}

std::int32_t SES_sys_MemoryStatus(std::int32_t* load, std::int32_t* totalPhysical, std::int32_t* totalPageFile,
                                  std::int32_t* availablePageFile, std::int32_t* totalVirtual,
                                  std::int32_t* availableVirtual) {
    PfMemory m;
    // Read before the first put, so a failure leaves the caller's words untouched.
    if (SES_sys_GetWindowsVersion() == kVersionWin32s || g_memory(m) != 0) return -1;
    put(load, static_cast<std::int32_t>(m.load));
    put(totalPhysical, SES_sys_Saturate(m.totalPhysical));
    put(totalPageFile, SES_sys_Saturate(m.totalPageFile));
    put(availablePageFile, SES_sys_Saturate(m.availablePageFile));
    put(totalVirtual, SES_sys_Saturate(m.totalVirtual));
    put(availableVirtual, SES_sys_Saturate(m.availableVirtual));
    return 0;
}

void SES_sys_SetMemoryQuery(int (*query)(PfMemory&)) { g_memory = query ? query : PF_mem_Query; }

int SES_sys_DelaySeconds(int seconds) {
    g_sleeper(seconds);
    return 0;
}

void SES_sys_SetSleeper(void (*sleeper)(int)) { g_sleeper = sleeper ? sleeper : realSleep; }
