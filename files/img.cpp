// files/img.cpp — the image-block table of raster elements while a drawing is
// saved to or loaded from a library file.
#include "files/img.h"

#include <memory>

#include "common/types.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"

namespace {

// Carries image blocks between raster elements and a table indexed by the image number each
// element holds. Before a save the elements' blocks are recorded in the table; after a load the
// recorded blocks are attached to the elements with matching numbers and the table is dropped. The
// first recorded block allocates the table, so it is null until then.
std::unique_ptr<ImageBlockEntry[]> g_table;
constexpr int kRasterType = 2005;
constexpr int kNumberDword = 10, kBlockDword = 12;

int numberOf(const ElementHandle& h) {
    std::uint32_t d = 0;
    if (MS_elem_ReadData(h, 1, kNumberDword, &d) != 0) return -1;
    // The number is two ASCII digits with the units in the lowest byte: 0x3432 gives 42. A byte
    // that is not a digit gives -1, so a result of 0 or more is a valid table index.
    const int units = static_cast<int>(d & 0xFF) - '0', tens = static_cast<int>((d >> 8) & 0xFF) - '0';
    return units < 0 || units > 9 || tens < 0 || tens > 9 ? -1 : tens * 10 + units;
}

template <typename F>
void eachRaster(F f) {
    const int row = MS_model_GetCurrentRow();
    if (row == 0) return;
    for (std::uint32_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(n)};
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, subtype, flag, len);
        // The length must cover dwords 12 and 13, which DWF_img_LinkBlocks reads as a pair.
        if (type == kRasterType && len > kBlockDword + 1) f(h);
    }
}

}  // namespace

void DWF_img_RecordBlock(std::int16_t handle, int number, std::int32_t count) {
    if (number < 0 || number >= kImageBlockEntries) return;
    if (!g_table) g_table = std::make_unique<ImageBlockEntry[]>(kImageBlockEntries);
    g_table[number] = {handle, count};
}

const ImageBlockEntry* DWF_img_Table() { return g_table.get(); }

void DWF_img_Free(bool freeBlocks) {
    if (g_table && freeBlocks)
        for (int i = 0; i < kImageBlockEntries; ++i)
            if (g_table[i].count > 0 && g_table[i].handle >= 0) MS_blk_Free(g_table[i].handle);
    g_table.reset();
}

void DWF_img_LinkBlocks(int mode) {
    if (mode == 0) {
        eachRaster([](const ElementHandle& h) {
            const int n = numberOf(h);
            std::uint32_t d[2] = {};
            if (n < 0 || MS_elem_ReadData(h, 2, kBlockDword, d) != 0) return;
            const std::int16_t block = MS_file_ImageBlockOf(d[0]);
            const auto count = static_cast<std::int32_t>(d[1]);
            if (block >= 0 && count > 0 && MS_blk_Size(block) >= count) DWF_img_RecordBlock(block, n, count);
        });
        return;
    }
    if (!g_table) return;
    eachRaster([](const ElementHandle& h) {
        const int n = numberOf(h);
        if (n < 0) return;
        ImageBlockEntry& e = g_table[n];
        const bool has = e.count > 0 && e.handle >= 0;
        MS_file_AttachImageBlock(h, has ? e.handle : -1, has ? e.count : 0);
        // Clearing the entry keeps DWF_img_Free below from freeing a block the element holds; a
        // second element with the same number is attached with -1 and 0.
        if (has) e = ImageBlockEntry{};  // the element owns the block now
    });
    DWF_img_Free(true);
}
