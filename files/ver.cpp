// files/ver.cpp — the version block of a drawing file and the model's format
// levels.
#include "files/ver.h"

#include <cstring>

#include "common/le.h"
#include "files/fs.h"
#include "files/head.h"
#include "store/model.h"

// Splits a packed 32-bit version into two 16-bit levels, reads it from a file through the shared
// head state block, and packs the model's levels likewise, first level low.
void DWF_ver_PairOf(std::uint32_t value, std::uint16_t pair[2]) {
    const auto low = static_cast<std::uint16_t>(value & 0xFFFF), high = static_cast<std::uint16_t>(value >> 16);
    if (high != 0) {
        pair[0] = low;
        pair[1] = high;
    } else if (value == 1) {
        pair[0] = 0x7FFF;
        pair[1] = 3;
    } else {
        // A lone low half serves as both levels: 5 gives 5 and 5, while 0x00020005 gives 5 and 2.
        pair[0] = pair[1] = low;
    }
}

int DWF_ver_ReadVersionBlock(int fd, std::int64_t offset, std::uint16_t pair[2]) {
    std::uint8_t* h = DWF_head_StateBlock();
    if (!DWF_fs_ReadAt(fd, offset, h, 8)) return -1;
    if (std::memcmp(h, "ver", 3) != 0) {
        pair[0] = pair[1] = 1;
        return 0;
    }
    DWF_ver_PairOf(le::u32(h + 4), pair);
    // Overwrites the eight bytes just decoded, so the pair must be taken first; on -1 here it is
    // already set.
    return DWF_fs_ReadAt(fd, offset + 8, h, 8) ? 1 : -1;
}

std::uint32_t DWF_ver_StampLevels() {
    CURMODEL.header.fileVersion2 = kDataFormatLevel;
    return static_cast<std::uint32_t>(CURMODEL.header.fileVersion1) | (static_cast<std::uint32_t>(kDataFormatLevel) << 16);
}
