// store/blk.cpp — memory blocks by handle: their table, allocation, resizing and byte access.
#include "store/blk.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// One entry of a fixed table in which a block's handle is its index. A slot is in use exactly
// while data is non-null, and the other functions reach it through slotOf, which turns a bad or
// free handle into null. Byte access then passes inBlock before memory is touched.
struct Slot {
    std::unique_ptr<std::uint8_t[]> data;  // null = free slot
    std::int32_t size = 0;
};

Slot table[kMemoryBlockCount];

Slot* slotOf(std::int16_t handle) {
    if (handle < 0 || handle >= kMemoryBlockCount) return nullptr;
    Slot& s = table[handle];
    return s.data ? &s : nullptr;
}

// The sum is taken in 64 bits, so a position near the 32-bit maximum cannot wrap to a negative
// one. In a block of 10 bytes, position 8 with 2 bytes passes and with 3 fails; position 10 with 0
// bytes passes.
bool inBlock(const Slot& s, std::int64_t pos, std::int64_t n) {
    return pos >= 0 && n >= 0 && pos + n <= s.size;
}

std::unique_ptr<std::uint8_t[]> allocate(std::int32_t size) {
    // At least one byte, so that a block of size 0 still occupies its slot.
    auto p = std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]());
    return p;
}

}  // namespace

// Takes the lowest free slot, so a freed handle is soon used again. Handle 0 is valid; only -1
// means failure.
std::int16_t MS_blk_Allocate(std::int32_t size) {
    if (size < 0) return -1;
    for (int h = 0; h < kMemoryBlockCount; ++h) {
        if (table[h].data) continue;
        auto p = allocate(size);
        if (!p) return -1;
        table[h].data = std::move(p);
        table[h].size = size;
        return static_cast<std::int16_t>(h);
    }
    return -1;
}

std::int16_t MS_blk_Free(std::int16_t handle) {
    Slot* s = slotOf(handle);
    if (!s) return -1;
    // The size stays behind, but a slot without data is never read for it: slotOf returns null
    // first.
    s->data.reset();
    return 0;
}

std::int16_t MS_blk_Resize(std::int16_t handle, std::int32_t size) {
    Slot* s = slotOf(handle);
    if (!s || size < 0) return -1;
    // The new block is obtained before the old one is released, so a failure leaves the contents
    // intact. Growing from 10 to 16 bytes copies 10 and leaves the last 6 zero.
    auto p = allocate(size);
    if (!p) return -1;
    std::memcpy(p.get(), s->data.get(), static_cast<std::size_t>(size < s->size ? size : s->size));
    s->data = std::move(p);
    s->size = size;
    return handle;
}

// A range that does not fit is refused whole with 1; nothing is copied in part.
std::int16_t MS_blk_ReadBytesLong(std::int16_t handle, std::int32_t pos, void* dst, std::int32_t n) {
    Slot* s = slotOf(handle);
    if (!s || !inBlock(*s, pos, n)) return 1;
    if (n > 0) std::memcpy(dst, s->data.get() + pos, static_cast<std::size_t>(n));
    return 0;
}

std::int16_t MS_blk_WriteBytesLong(std::int16_t handle, std::int32_t pos, const void* src, std::int32_t n) {
    Slot* s = slotOf(handle);
    if (!s || !inBlock(*s, pos, n)) return 1;
    if (n > 0) std::memcpy(s->data.get() + pos, src, static_cast<std::size_t>(n));
    return 0;
}

std::int16_t MS_blk_ReadBytes(std::int16_t handle, std::int32_t pos, void* dst, std::int16_t n) {
    return MS_blk_ReadBytesLong(handle, pos, dst, n);
}

std::int16_t MS_blk_WriteBytes(std::int16_t handle, std::int32_t pos, const void* src, std::int16_t n) {
    return MS_blk_WriteBytesLong(handle, pos, src, n);
}

std::int16_t MS_blk_MoveBytes(std::int16_t handle, std::int32_t dstPos, std::int32_t srcPos, std::int32_t n) {
    Slot* s = slotOf(handle);
    if (!s || !inBlock(*s, dstPos, n) || !inBlock(*s, srcPos, n)) return 1;
    // Callers shift records downwards and upwards inside one block: the
    // ranges may overlap, so the copy must behave as a move.
    if (n > 0) std::memmove(s->data.get() + dstPos, s->data.get() + srcPos, static_cast<std::size_t>(n));
    return 0;
}

std::int16_t MS_blk_CopyBlock(std::int16_t dst, std::int16_t src, std::int32_t n) {
    Slot* d = slotOf(dst);
    Slot* s = slotOf(src);
    if (!d || !s || !inBlock(*d, 0, n) || !inBlock(*s, 0, n)) return 1;
    // Copying a block onto itself is skipped, since memcpy must not be given overlapping ranges.
    if (n > 0 && d != s) std::memcpy(d->data.get(), s->data.get(), static_cast<std::size_t>(n));
    return 0;
}

// The pointer holds only until the block is resized or freed or the table is reset; the handle
// outlives a resize, the address does not.
std::uint8_t* MS_blk_Address(std::int16_t handle) {
    Slot* s = slotOf(handle);
    return s ? s->data.get() : nullptr;
}

std::int32_t MS_blk_Size(std::int16_t handle) {
    Slot* s = slotOf(handle);
    return s ? s->size : 0;
}

void MS_blk_ResetTable() {
    for (auto& s : table) {
        s.data.reset();
        s.size = 0;
    }
}
