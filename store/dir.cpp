// store/dir.cpp — reading and writing the directory area of the current model by byte, word and
// dword.
#include "store/dir.h"

#include "store/area.h"
#include "store/model.h"

namespace {
// Describes the directory of the model that is current at the moment of the call. Every accessor
// builds it afresh, so selecting another model redirects the next read or write without further
// steps; callers must select the right model first.
ms::area::Area dir() { return {CURMODEL.dirBase, CURMODEL.dirSize, 0}; }
}  // namespace

using namespace ms::area;

// The range check covers one dword only, so a caller stepping beyond it has to check the further
// dwords itself. The address belongs to the model current now and does not follow a later
// selection.
void MS_dir_Pointer(std::uint8_t*& address, std::int32_t d, std::int32_t flags) {
    if (flags < 0 || !fits(dir(), d, 4, 1)) {
        MS_store_RangeError("MS_dir_Pointer", d, 4);
        return;
    }
    address = at(dir(), d, 4);
}

std::uint8_t MS_dir_ReadByte(std::int32_t b) { return read1<std::uint8_t>(dir(), "MS_dir_ReadByte", b); }
std::uint16_t MS_dir_ReadWord(std::int32_t w) { return read1<std::uint16_t>(dir(), "MS_dir_ReadWord", w); }
std::uint32_t MS_dir_ReadDword(std::int32_t d) { return read1<std::uint32_t>(dir(), "MS_dir_ReadDword", d); }

void MS_dir_ReadBytes(std::uint8_t* dst, std::int32_t i, std::int32_t n) { readN(dir(), "MS_dir_ReadBytes", dst, i, n); }
void MS_dir_ReadWords(std::uint16_t* dst, std::int32_t i, std::int32_t n) { readN(dir(), "MS_dir_ReadWords", dst, i, n); }
void MS_dir_ReadDwords(std::uint32_t* dst, std::int32_t i, std::int32_t n) { readN(dir(), "MS_dir_ReadDwords", dst, i, n); }
void MS_dir_WriteBytes(const std::uint8_t* src, std::int32_t i, std::int32_t n) { writeN(dir(), "MS_dir_WriteBytes", src, i, n); }
void MS_dir_WriteWords(const std::uint16_t* src, std::int32_t i, std::int32_t n) { writeN(dir(), "MS_dir_WriteWords", src, i, n); }
void MS_dir_WriteDwords(const std::uint32_t* src, std::int32_t i, std::int32_t n) { writeN(dir(), "MS_dir_WriteDwords", src, i, n); }

// Indexes start at 1 while the area move takes byte offsets from 0, hence the subtraction.
void MS_dir_MoveBytes(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(0, std::int64_t{dst} - 1, std::int64_t{src} - 1, n);
}
// Word w starts at byte 2(w - 1): moving 16 words from 1 to 17 copies 32 bytes from offset 0 to
// 32, entry 1 onto entry 2. Widening to 64 bits comes before the arithmetic, so large indexes
// cannot overflow.
void MS_dir_MoveWords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(0, 2 * (std::int64_t{dst} - 1), 2 * (std::int64_t{src} - 1), 2 * std::int64_t{n});
}
void MS_dir_MoveDwords(std::int32_t dst, std::int32_t src, std::int32_t n) {
    MS_store_MoveArea(0, 4 * (std::int64_t{dst} - 1), 4 * (std::int64_t{src} - 1), 4 * std::int64_t{n});
}

void MS_dir_WriteByte(std::int32_t b, std::uint8_t v) { write1(dir(), "MS_dir_WriteByte", b, v); }
void MS_dir_WriteWord(std::int32_t w, std::uint16_t v) { write1(dir(), "MS_dir_WriteWord", w, v); }
void MS_dir_WriteDword(std::int32_t d, std::uint32_t v) { write1(dir(), "MS_dir_WriteDword", d, v); }
