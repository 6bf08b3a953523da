// files/img.h — the image blocks of raster elements while a drawing is saved
// to or loaded from a library file: 100 entries by image number, each a
// memory-block handle and a byte count.
#pragma once

#include <cstdint>

inline constexpr int kImageBlockEntries = 100;

struct ImageBlockEntry {
    std::int16_t handle = 0;  // memory block, -1 when none could be had
    std::int32_t count = 0;   // bytes, 0 no data
};

// Records the pair for the image number (0..99; others are ignored).
void DWF_img_RecordBlock(std::int16_t handle, int number, std::int32_t count);
// mode 1 after a load: the recorded blocks go to the raster elements that
// carry their numbers, and the table is freed (a block no element takes is
// freed with it). mode 0 before a save: the raster elements' blocks are
// recorded.
void DWF_img_LinkBlocks(int mode);
const ImageBlockEntry* DWF_img_Table();
// Frees the table; blocks still recorded in it are freed when freeBlocks.
void DWF_img_Free(bool freeBlocks);
