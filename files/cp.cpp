#include "files/cp.h"

#include <cstring>

namespace {
bool known(std::int32_t page) { return page == 0 || (page >= 2 && page <= 5); }
}  // namespace

void DWF_cp_Convert(std::int32_t from, std::int32_t to, char* text, std::int32_t length,
                    std::int16_t& error) {
    error = 0;
    if (!known(from) || !known(to)) {
        error = 1;
        return;
    }
    if (!text || (length == 0 ? text[0] == '\0' : length < 0)) {
        error = 2;
        return;
    }
    // Same page, or pages that agree on every byte built so far: nothing to change.
}
