// commands/construct/elem.cpp — taking elements apart: deleting a container's elements,
// detaching members, comparing handles.
#include "commands/construct/elem.h"

#include <algorithm>
#include <vector>

#include "store/cont.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/ref.h"

namespace {

int g_lastCapacity = 0;

}  // namespace

void CON_elem_DeleteContainerElements() {
    // The handles are kept as the 16-bit word pairs they are everywhere
    // else; the buffer grows by doubling, as the walk cannot tell its length
    // beforehand.
    std::vector<std::uint16_t> words;
    std::size_t capacity = 2 * static_cast<std::size_t>(kDeleteBufferHandles);
    words.reserve(capacity);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle h{}, next{};
    for (std::int64_t step = 0; step < limit; ++step) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        if (words.size() + 2 > capacity) {
            capacity *= 2;
            words.reserve(capacity);
        }
        words.push_back(next.model);
        words.push_back(next.number);
        h = next;
    }
    g_lastCapacity = static_cast<int>(capacity / 2);
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        const ElementHandle e{words[i], words[i + 1]};
        Status st = 0;
        MS_elem_CheckHandle(e, st);
        if (st != 0) continue;
        MS_elem_DeleteElement(e, st);
    }
}

int CON_elem_LastBufferCapacity() { return g_lastCapacity; }

void CON_elem_DetachMembers(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstLen);
    if (type == 0 || count < 1) return;
    const int pages = (count - 1) / kDetachPage + 1;
    for (int page = 1; page <= pages; ++page) {
        const int n = page < pages ? kDetachPage : count - kDetachPage * (pages - 1);
        ElementHandle members[kDetachPage];
        // Each removal shortens the list: every page starts at position 0.
        MS_memb_ReadMemberHandles(h, n, 0, members);
        for (int i = 0; i < n; ++i) {
            if (members[i].number == 0) continue;
            Status st = 0;
            MS_ref_RemoveReference(h, members[i], st);
        }
    }
}

std::int16_t CON_elem_SameHandle(const ElementHandle& a, const ElementHandle& b) { return a == b ? 1 : 0; }
