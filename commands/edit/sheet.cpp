#include "commands/edit/sheet.h"

#include <algorithm>

#include "session/pick.h"
#include "store/rec.h"

std::int16_t EDT_sheet_IsExcluded(std::uint16_t number) {
    if (InputMode == 0) return 0;
    const int count = std::clamp<int>(CREATED.count, 0, kCreatedCapacity);
    for (int i = 0; i < count; ++i)
        if (CREATED.rows[i].number == number) return 0;
    return 1;
}

ExclusionScan::ExclusionScan() : active_(InputMode != 0) {
    if (!active_) return;
    made_.assign(65536, false);
    const int count = std::clamp<int>(CREATED.count, 0, kCreatedCapacity);
    for (int i = 0; i < count; ++i) made_[CREATED.rows[i].number] = true;
}
