#include "store/heap.h"

#include <bit>

#include "store/area.h"
#include "store/model.h"

namespace {
ms::area::Area data() { return {CURMODEL.heapBase, CURMODEL.heapSize, kAreaData}; }
}  // namespace

using namespace ms::area;

std::uint8_t* MS_heap_Pointer(std::int32_t d) {
    if (!fits(data(), d, 4, 1)) {
        MS_store_RangeError("MS_heap_Pointer", d, 4);
        return nullptr;
    }
    return at(data(), d, 4);
}

std::uint8_t MS_heap_ReadByte(std::int32_t b) { return read1<std::uint8_t>(data(), "MS_heap_ReadByte", b); }
std::uint16_t MS_heap_ReadWord(std::int32_t w) { return read1<std::uint16_t>(data(), "MS_heap_ReadWord", w); }
std::uint32_t MS_heap_ReadDword(std::int32_t d) { return read1<std::uint32_t>(data(), "MS_heap_ReadDword", d); }
float MS_heap_ReadReal(std::int32_t d) {
    return std::bit_cast<float>(read1<std::uint32_t>(data(), "MS_heap_ReadReal", d));
}

void MS_heap_ReadBytes(std::uint8_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadBytes", dst, i, n); }
void MS_heap_ReadWords(std::uint16_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadWords", dst, i, n); }
void MS_heap_ReadDwords(std::uint32_t* dst, std::int32_t i, std::int32_t n) { readN(data(), "MS_heap_ReadDwords", dst, i, n); }
void MS_heap_WriteBytes(const std::uint8_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteBytes", src, i, n); }
void MS_heap_WriteWords(const std::uint16_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteWords", src, i, n); }
void MS_heap_WriteDwords(const std::uint32_t* src, std::int32_t i, std::int32_t n) { writeN(data(), "MS_heap_WriteDwords", src, i, n); }

void MS_heap_MoveBytes(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, std::int64_t{dst} - 1, std::int64_t{src} - 1, n);
}
void MS_heap_MoveWords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, 2 * (std::int64_t{dst} - 1), 2 * (std::int64_t{src} - 1), 2 * std::int64_t{n});
}
void MS_heap_MoveDwords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(kAreaData, 4 * (std::int64_t{dst} - 1), 4 * (std::int64_t{src} - 1), 4 * std::int64_t{n});
}

void MS_heap_WriteWord(std::int32_t w, std::uint16_t v) { write1(data(), "MS_heap_WriteWord", w, v); }
void MS_heap_WriteDword(std::int32_t d, std::uint32_t v) { write1(data(), "MS_heap_WriteDword", d, v); }
void MS_heap_WriteReal(std::int32_t d, float v) {
    write1(data(), "MS_heap_WriteReal", d, std::bit_cast<std::uint32_t>(v));
}
