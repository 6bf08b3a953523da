// store/pack.cpp — bit operations counted from the most significant bit and the packed words of
// note styles.
#include "store/pack.h"

#include "common/le.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"

namespace {
// Maps the width code to a byte count. A code above 3 gives 0, which the caller treats as nothing
// to do, but a negative code falls through to 4, so it must be rejected beforehand.
int unitBytes(int width) { return width == 0 ? 1 : width == 1 ? 2 : width <= 3 ? 4 : 0; }

// Expects 1, 2 or 4 bytes; any other count would read a dword.
std::uint32_t loadUnit(const std::uint8_t* p, int bytes) {
    return bytes == 1 ? p[0] : bytes == 2 ? le::u16(p) : le::u32(p);
}

void storeUnit(std::uint8_t* p, int bytes, std::uint32_t v) {
    if (bytes == 1) p[0] = static_cast<std::uint8_t>(v);
    else if (bytes == 2) le::put16(p, static_cast<std::uint16_t>(v));
    else le::put32(p, v);
}
}  // namespace

void MS_pack_ChangeBit(void* p, int bit, int op, int width) {
    // Has to come before unitBytes, which would turn a negative width into a dword access.
    if (width < 0) return;
    int bytes = unitBytes(width);
    if (bytes == 0) return;
    int bits = bytes * 8;
    // A negative bit is taken as the top bit here, whereas the test functions answer 0 for it.
    if (bit < 0) bit = 0;
    if (bit >= bits) return;
    auto* u = static_cast<std::uint8_t*>(p);
    // Bit 0 is the top one, so the shift counts down from the unit's size: bit 3 of a word gives 1
    // << 12 = 0x1000.
    std::uint32_t mask = std::uint32_t{1} << (bits - 1 - bit);
    std::uint32_t v = loadUnit(u, bytes);
    if (op > 0) v |= mask;
    else if (op < 0) v ^= mask;
    else v &= ~mask;
    storeUnit(u, bytes, v);
}

std::int16_t MS_pack_TestBit(const void* p, int bit, int width) {
    // Width is the byte count here, not the code MS_pack_ChangeBit takes: 2 means a word in this
    // function and a dword in that one.
    if (width != 1 && width != 2 && width != 4) return 0;
    int bits = width * 8;
    if (bit < 0 || bit >= bits) return 0;
    std::uint32_t v = loadUnit(static_cast<const std::uint8_t*>(p), width);
    return (v >> (bits - 1 - bit)) & 1u ? 1 : 0;
}

std::int16_t MS_pack_TestWordBit(std::uint16_t value, int bit) {
    if (bit < 0 || bit > 15) return 0;
    return (value >> (15 - bit)) & 1u ? 1 : 0;
}

std::uint16_t MS_pack_AndWords(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a & b); }

void MS_pack_SplitWord24(int unpack, std::uint32_t& dword, std::int16_t& low, std::int16_t& high) {
    if (unpack) {
        // The low half comes back signed, so 0xFFFF reads as -1, while the top byte stays within 0
        // to 255.
        low = static_cast<std::int16_t>(dword & 0xFFFFu);
        high = static_cast<std::int16_t>(dword >> 24);
    } else {
        // The masks drop the sign extension of negative values, which would otherwise spill into
        // the other bits: high 2 and low -1 give 0x0200FFFF.
        dword = (static_cast<std::uint32_t>(high) & 0xFFu) << 24 | (static_cast<std::uint32_t>(low) & 0xFFFFu);
    }
}

// Packing f5 = 3, f1 = 1, f2 = 2, f4a = 5, f4b = 6 and value = 10 gives 0x1E56000A, and unpacking
// that returns the same numbers. The argument zero is left alone when packing.
void MS_pack_LineStyleWord(int unpack, std::uint32_t& dword, std::int16_t& value, std::int16_t& zero,
                           std::int16_t& f5, std::int16_t& f1, std::int16_t& f2, std::int16_t& f4a,
                           std::int16_t& f4b) {
    if (unpack) {
        value = static_cast<std::int16_t>(dword & 0xFFFFu);
        zero = 0;
        f5 = static_cast<std::int16_t>(dword >> 27 & 0x1Fu);
        f1 = static_cast<std::int16_t>(dword >> 26 & 0x1u);
        f2 = static_cast<std::int16_t>(dword >> 24 & 0x3u);
        f4a = static_cast<std::int16_t>(dword >> 20 & 0xFu);
        f4b = static_cast<std::int16_t>(dword >> 16 & 0xFu);
        return;
    }
    // Masking before the shift keeps an oversized value out of the neighbouring fields; only its
    // low bits survive, so f1 = 2 is packed as 0.
    auto field = [](std::int16_t v, unsigned mask, int shift) {
        return (static_cast<std::uint32_t>(v) & mask) << shift;
    };
    dword = field(f5, 0x1F, 27) | field(f1, 0x1, 26) | field(f2, 0x3, 24) | field(f4a, 0xF, 20) |
            field(f4b, 0xF, 16) | field(value, 0xFFFF, 0);
}

void MS_pack_UnpackImageRows(const ElementHandle& h, Status& status) {
    // d[0] identifies the image block and d[1] is the stored image length.
    std::uint32_t d[2] = {};
    MS_elem_ReadData(h, 2, kRasterBlockDword, d);
    const std::int16_t block = MS_file_ImageBlockOf(d[0]);
    // The rows are the whole block: an image whose stored length differs
    // from the data it was given (a data file cut short or run on) is
    // damaged, and unpacking it would read rows that are not there.
    status = MS_blk_Size(block) > 0 && static_cast<std::int32_t>(d[1]) == MS_blk_Size(block) ? 0 : 2;
}
