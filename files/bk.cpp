// files/bk.cpp — the catalogue back end as none: nothing known, nothing listed.
#include "files/bk.h"

#include <algorithm>
#include <cstring>

namespace {
std::int16_t g_last = 0;
std::int16_t none() {
    g_last = kBackEndNone;
    return kBackEndNone;
}
}  // namespace

std::int16_t DWF_bk_QueryByPattern(BackEndQuery&, const std::uint8_t*, const char*, std::int16_t, std::int32_t& count) {
    count = 0;
    return none();
}

std::int16_t DWF_bk_QueryDirectory(BackEndQuery&, const std::uint8_t*, char*, std::int32_t, std::int32_t& count) {
    count = 0;
    return none();
}

std::int16_t DWF_bk_QueryDirectories(BackEndQuery&, char*, std::int32_t, std::int32_t& count) {
    count = 0;
    return none();
}

std::int16_t DWF_bk_CopyEntries(BackEndQuery&, const std::uint8_t*, const char*, std::int16_t) { return none(); }
std::int16_t DWF_bk_DeleteEntries(BackEndQuery&, const std::uint8_t*, const char*, std::int16_t) { return none(); }

std::int16_t DWF_bk_ListHostMembers(std::int16_t, const char*, std::int32_t& count) {
    count = 0;
    g_last = kHostFileMissing;
    return kHostFileMissing;
}

void DWF_bk_LastStatus(std::int16_t& status, char* text, int capacity) {
    status = g_last;
    if (text && capacity > 0) {
        static constexpr char kText[] = "No catalogue back end is configured.";
        const std::size_t n = std::min<std::size_t>(sizeof kText - 1, static_cast<std::size_t>(capacity - 1));
        std::memcpy(text, kText, n);
        text[n] = '\0';
    }
}

void DWF_bk_Close(BackEndQuery& query) { query.handle = -1; }
void DWF_bk_Finish(int) {}
