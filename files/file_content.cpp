// files/file_content.cpp — the content byte a stored drawing's header carries, so
// that listings can tell a drawing's needs without loading it.
#include <cstring>

#include "common/le.h"
#include "defaults/record.h"
#include "files/file.h"
#include "files/head.h"
#include "store/elem.h"
#include "store/model.h"

namespace {

constexpr std::uint32_t kLargeLimit = 0x3800;   // 14336 elements
constexpr std::uint32_t kLargeHeap = 16380;     // data dwords

// Calls fn(entry) for every live element of the current model. Every
// container, the listed ones among them, keeps its elements in the one
// directory, so a walk of the directory sees what the chain scans through
// all containers see, without touching the scan state or the current
// container.
template <typename Fn>
bool anyLive(Fn&& fn) {
    if (!CURMODEL.dirBase) return false;
    const std::uint32_t held = static_cast<std::uint32_t>(CURMODEL.dirSize > 0 ? CURMODEL.dirSize : 0) / 8u;
    const std::uint32_t limit = CURMODEL.header.elementLimit;
    for (std::uint32_t k = 2; k < limit && k <= held; ++k) {
        const std::uint8_t* e = CURMODEL.dirBase + 32u * (k - 1u);
        if (le::u32(e + 12) != 0 && fn(e)) return true;
    }
    return false;
}

int typeOf(const std::uint8_t* e) { return le::u16(e + 2) & 0x3fff; }

bool isAreaFill(const std::uint8_t* e) { return typeOf(e) == 2110; }
bool isRaster(const std::uint8_t* e) { return typeOf(e) == 2005; }
// A line, arc or other curve of a size or value that older programs cannot
// show (its size byte and value bits tested first: they are rarely set).
bool hasSpecialSize(const std::uint8_t* e) {
    const int size = e[4], value = e[0] & 0x7f;
    if (!((size >= 101 && size <= 118) || (size >= 201 && size <= 218) || (value >= 1 && value <= 12) || value == 100))
        return false;
    const int cls = MS_elem_ChainClass(typeOf(e));
    return cls >= 2 && cls <= 4;
}

}  // namespace

std::int16_t DWF_file_HasAreaFill() { return anyLive(isAreaFill) ? 1 : 0; }

std::int16_t DWF_file_HasSpecialSizes() { return anyLive(hasSpecialSize) ? 1 : 0; }

std::int16_t DWF_file_StatusByte(std::uint8_t field[6]) {
    std::memset(field, 0, 6);
    std::uint8_t b = 0x80;
    if (CURMODEL.header.elementLimit > kLargeLimit || CURMODEL.header.heapTop > kLargeHeap) b |= 0x40;
    if (DWF_head_StateBlock()[hdr::kOMark] == 'O') b |= 0x20;
    // One walk of the directory gives the three marks of the elements; it
    // ends once all three are found.
    bool fill = false, special = false, raster = false;
    anyLive([&](const std::uint8_t* e) {
        fill = fill || isAreaFill(e);
        special = special || hasSpecialSize(e);
        raster = raster || isRaster(e);
        return fill && special && raster;
    });
    if (fill) b |= 0x10;
    if (special) b |= 0x08;
    if (raster) b |= 0x04;
    field[0] = b;
    return raster ? 1 : 0;
}

std::int16_t DWF_file_GetStoreOption() { return DEFAULTS.csc_file_flag; }
