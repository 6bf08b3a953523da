// store/blk.h — memory blocks by handle. Large and growing memory (the store
// blocks of all models, bitmaps, transfer streams, raster data) is held by a
// handle 0..299 into one table and looked up at every access, because a block
// may move when it is resized. -1 is the handle of no block.
#pragma once

#include <cstdint>

inline constexpr int kMemoryBlockCount = 300;

// Allocates size bytes in the lowest free slot; -1 when all slots are in use
// or the allocation fails. The contents are zero.
std::int16_t MS_blk_Allocate(std::int32_t size);

// Releases a block: 0, or -1 for a handle outside 0..299 or a free slot.
std::int16_t MS_blk_Free(std::int16_t handle);

// Resizes a block keeping its contents up to the smaller size (new bytes are
// zero); returns the handle, or -1 when the handle is not in use or the
// reallocation fails (the block is then unchanged).
std::int16_t MS_blk_Resize(std::int16_t handle, std::int32_t size);

// Byte copies out of, into and inside a block, pos 0-based. Each refuses (1)
// a handle outside 0..299, a free slot, or a range outside the block; else 0.
std::int16_t MS_blk_ReadBytes(std::int16_t handle, std::int32_t pos, void* dst, std::int16_t n);
std::int16_t MS_blk_WriteBytes(std::int16_t handle, std::int32_t pos, const void* src, std::int16_t n);
std::int16_t MS_blk_ReadBytesLong(std::int16_t handle, std::int32_t pos, void* dst, std::int32_t n);
std::int16_t MS_blk_WriteBytesLong(std::int16_t handle, std::int32_t pos, const void* src, std::int32_t n);
std::int16_t MS_blk_MoveBytes(std::int16_t handle, std::int32_t dstPos, std::int32_t srcPos, std::int32_t n);
// Copies the first n bytes of one block into another.
std::int16_t MS_blk_CopyBlock(std::int16_t dst, std::int16_t src, std::int32_t n);

// Address and size of a block in use; null and 0 otherwise. The address is
// valid only until the next resize or free of that block.
std::uint8_t* MS_blk_Address(std::int16_t handle);
std::int32_t MS_blk_Size(std::int16_t handle);

// Releases every block and empties the table (start-up and tests).
void MS_blk_ResetTable();
