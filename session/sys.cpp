#include "session/sys.h"

#include <cstdio>
#include <cstring>

namespace {
// Keep in step with the project version in the top-level CMakeLists.txt.
constexpr int kMajor = 0, kMinor = 1, kRelease = 0;
// Three-letter month names as the build date spells them, 5 bytes an entry.
constexpr char kMonths[12][5] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
char g_text[kVersionTextBytes];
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
    if (name && *name)
        std::snprintf(out, kVersionTextBytes, "%.40s %d.%d.%d (%d %s %d)", name, kMajor, kMinor, kRelease, day,
                      mon, year);
    else
        std::snprintf(out, kVersionTextBytes, "%d.%d.%d (%d %s %d)", kMajor, kMinor, kRelease, day, mon, year);
    return out;
}

char* SES_sys_FormatVersionText(const char* name, char* buf) {
    return SES_sys_FormatVersionTextFor(name, __DATE__, buf);
}
