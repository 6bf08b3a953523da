// session/find.cpp — the directory search, one matching entry at a time,
// filtered by kind.
#include "session/find.h"

#include <cstring>

#include "platform/find.h"

// Runs one directory search at a time, with its handle and include flags kept in FINDSTATE between
// calls. Starting a search closes an open one and stores the flags before it looks for an entry,
// since the shared filter loop reads them from there.
FindState FINDSTATE;

namespace {

// The next entry that passes the filter into entry: true, or false at the end.
bool nextPassing(FindEntry* entry) {
    PfFindEntry e;
    while (PF_find_Next(FINDSTATE.handle, e) == 0) {
        if ((e.attributes & PF_FIND_DIRECTORY) && !FINDSTATE.directories) continue;
        if ((e.attributes & PF_FIND_HIDDEN) && !FINDSTATE.hidden) continue;
        if ((e.attributes & PF_FIND_SYSTEM) && !FINDSTATE.system) continue;
        // The NUL needs a byte too: 259 characters fit, 260 do not.
        if (e.name.size() >= sizeof entry->name) continue;
        // With a null entry a match is still consumed and reported, but nothing is copied.
        if (!entry) return true;
        entry->attributes = e.attributes;
        PF_find_DosStamp(e.mtime, entry->date, entry->time);
        entry->size = static_cast<std::uint32_t>(e.size & 0xFFFFFFFFu);
        std::memset(entry->name, 0, sizeof entry->name);
        std::memcpy(entry->name, e.name.data(), e.name.size());
        return true;
    }
    return false;
}

}  // namespace

std::int32_t SES_find_First(const char* pattern, std::int32_t flags, FindEntry* entry) {
    SES_find_Reset();
    FINDSTATE.directories = (flags & kFindDirectories) != 0;
    FINDSTATE.hidden = (flags & kFindHidden) != 0;
    FINDSTATE.system = (flags & kFindSystem) != 0;
    FINDSTATE.handle = PF_find_Open(pattern);
    if (FINDSTATE.handle < 0) return -1;
    return nextPassing(entry) ? 0 : -1;
}

std::int32_t SES_find_Next(FindEntry* entry) {
    if (FINDSTATE.handle < 0) return -1;
    if (nextPassing(entry)) return 0;
    SES_find_Reset();
    return -1;
}

void SES_find_Reset() {
    if (FINDSTATE.handle >= 0) PF_find_Close(FINDSTATE.handle);
    // The handle is back at -1, so another reset closes nothing.
    FINDSTATE = FindState{};
}
