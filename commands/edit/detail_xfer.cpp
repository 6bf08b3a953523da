#include "commands/edit/detail_xfer.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

#include "commands/edit/detail.h"
#include "commands/edit/detail_edit.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/model.h"
#include "store/root.h"
#include "store/xfer.h"

namespace {

constexpr int kUseCountWord = 26;

std::uint16_t readWord(const ElementHandle& h, int w) {
    std::uint16_t v = 0;
    MS_elem_ReadWords(h, 1, w, &v);
    return v;
}

// Rotates the last n entries of the work model's named-container list by
// one place, so that the entry made last comes first among them; the index
// of the first of them, 0 when there are fewer.
std::int16_t rotateNewEntries(int n) {
    ElementHandle list;
    MS_root_GetElement3(list);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(list, type, subtype, flag, len);
    const int count = std::min<int>(readWord(list, 0), 2 * std::max<int>(len, 0) - 1);
    if (n < 1 || count < n) return 0;
    const int first = count - n + 1;
    std::vector<std::uint16_t> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) entries[static_cast<std::size_t>(i)] = readWord(list, first + i);
    std::rotate(entries.begin(), entries.end() - 1, entries.end());
    for (int i = 0; i < n; ++i) MS_elem_WriteDataWords0(list, 1, first + i, &entries[static_cast<std::size_t>(i)]);
    return static_cast<std::int16_t>(first);
}

}  // namespace

void EDT_detail_MergeModel(int mode, std::int16_t& is_sub, ElementHandle& h, char drive, const char* directory,
                           const char* field, const char* id, std::int16_t& containers, std::int16_t& last_index,
                           std::int16_t& event) {
    (void)drive;
    (void)directory;
    (void)field;
    (void)id;
    event = kMergeFailed;
    if (mode != 1) return;
    const int source = h.model;
    if (MS_model_Select(source) != 0) return;

    std::int16_t numbers[kCopyListContainers] = {}, uses[kCopyListContainers] = {};
    std::int16_t n = 0, depth = 0;
    std::int32_t counts[2] = {};
    MS_elem_CollectTree(is_sub, h, n, numbers, uses, kCopyListContainers, counts, depth);
    if (depth >= kMergeDepthLimit) {
        event = kMergeTooDeep;
        return;
    }
    if (n < 1 || containers + last_index + n > DRAFTSET.detailLimit) return;

    // Save the tree into the transfer buffer, one collection per container.
    COPYLIST.count = n;
    for (int i = 0; i < n; ++i) COPYLIST.numbers[i] = numbers[i];
    MS_model_CopyElements(1, is_sub, h);
    if (MS_model_CopyElements(0, is_sub, h) != 0) {
        Status fl = 0;
        MS_xfer_FlushBuffers(2, fl);
        MS_model_SelectWork();
        return;
    }

    // Store each collection into a new detail of the work model.
    MS_model_SelectWork();
    Status err = 0;
    MS_xfer_Begin(2, err);
    int made = 0;
    std::vector<std::pair<ElementHandle, std::int16_t>> created;  // each with its list entry
    for (std::int16_t k = 0; err == 0;) {
        MS_xfer_Control(2, k);
        if (k == 0 || k > n) break;
        std::memcpy(MS_cont_PendingName, COPYLIST.names[k - 1], 8);
        ElementHandle d;
        std::int16_t slot = 0;
        MS_elem_CreateNamedContainer(d, slot, err);
        if (err != 0) break;
        created.emplace_back(d, slot);
        MS_cont_SetOpenSub(1, d);
        MS_xfer_CopyElementTree(2, d, k, err);
        MS_cont_CommitOrRollback(err == 0 ? 1 : 0);
        if (err != 0) break;
        const std::uint16_t word = static_cast<std::uint16_t>(uses[k - 1]);
        MS_elem_WriteDataWords0(d, 1, kUseCountWord, &word);
        ++made;
    }
    std::memset(MS_cont_PendingName, ' ', sizeof MS_cont_PendingName);
    Status fl = 0;
    MS_xfer_FlushBuffers(2, fl);
    MS_model_SelectWork();
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
    if (err != 0 || made != n) {
        // What was made goes again, last first: nothing of the tree stays.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            const std::uint16_t zero = 0;
            MS_cont_SetOpenSub(1, it->first);
            MS_elem_WriteDataWords0(it->first, 1, kUseCountWord, &zero);
            Status de = 0;
            EDT_detail_DeleteDetail(it->first, it->second, de);
        }
        MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
        return;
    }
    const std::int16_t first = rotateNewEntries(n);
    DetailState& s = DETAILSTATE;
    Status ge = 0;
    std::int16_t index = first;
    MS_elem_GetListedContainer(index, s.container, ge);
    s.number = ge == 0 ? first : 0;
    MS_elem_GetContainerName(s.container, s.name, ge);
    event = 0;
}
