#include "commands/edit/detail.h"

#include "store/elem.h"

std::int16_t EDT_detail_FindNumber(const ElementHandle& h, std::int16_t& index, std::int16_t pair[2]) {
    std::uint16_t words[12] = {};
    MS_elem_ReadWords(h, 12, 0, words);
    index = 0;
    pair[0] = 0;
    pair[1] = 0;
    return static_cast<std::int16_t>(words[11]);
}

DetailState CURDETAIL;

void EDT_detail_ResetCurrent() { CURDETAIL = DetailState{}; }
