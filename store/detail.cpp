// store/detail.cpp — finding the detail an instance shows in the work model's named-container list.
#include "store/detail.h"

#include <algorithm>

#include "store/elem.h"
#include "store/model.h"
#include "store/root.h"

// Looks up the element number in payload word 11 of h among the list entries of the work model,
// switching the current model for the search and back afterwards. The number is returned even when
// no entry matches, so index 0, not the return value, tells that the search failed.
std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]) {
    index = 0;
    pair[0] = 0;
    pair[1] = 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // Lengths count dwords: words 0 to 11 fill 6 dwords, so a shorter record has no word 11.
    if (type == 0 || len < 6) return 0;
    std::uint16_t words[12] = {};
    MS_elem_ReadWords(h, 12, 0, words);
    const std::uint16_t number = words[11];
    const int keep = MS_model_GetCurrentRow();
    if (MS_model_SelectWork() == 0 && number != 0) {
        ElementHandle list;
        MS_root_GetElement3(list);
        std::int16_t llen = 0;
        MS_elem_GetType(list, type, subtype, flag, llen);
        // The entries are read within the list's record: a damaged count
        // would read other elements' words.
        const int room = 2 * std::max<int>(llen, 0) - 1;
        std::uint16_t count = 0;
        MS_elem_ReadWords(list, 1, 0, &count);
        // With llen 3 the record holds words 0 to 5, so at most 5 entries follow the count; llen 0
        // gives room -1 and the loop does not run.
        const int n = std::min<int>(count, room);
        for (int i = 1; i <= n; ++i) {
            std::uint16_t entry = 0;
            MS_elem_ReadWords(list, 1, i, &entry);
            if (entry == number) {
                index = static_cast<std::int16_t>(i);
                // Must be read before the former model is selected again, while the current row is
                // still that of the work model.
                pair[0] = static_cast<std::int16_t>(CURMODEL.currentRow);
                pair[1] = static_cast<std::int16_t>(number);
                break;
            }
        }
    }
    MS_model_Select(keep);
    return static_cast<std::int16_t>(number);
}
