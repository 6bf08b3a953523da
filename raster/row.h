// raster/row.h — the row packer of raster image elements. Every writer of a
// raster element packs its rows here, one at a time, into a caller buffer;
// the stored forms are those read back by store/packrow.h.
#pragma once

#include <cstdint>

// Packs one row of rowLength bytes into out in the given encoding (0 stored,
// 32 byte runs, 101 bit runs of a 1-bit row). mode is not looked at (callers
// pass 1). capacity holds the room in out and receives the bytes written.
// Status 0; 1 when a stored or bit-run row does not fit (nothing past the
// capacity is written, capacity unchanged) or the encoding is unknown; -1
// when byte-run records do not fit, or their count would pass 65535.
void RAS_row_Pack(std::int16_t mode, std::uint8_t encoding, const std::uint8_t* row, std::int32_t rowLength,
                  std::uint8_t* out, std::int32_t& capacity, std::int16_t& status);

// Packs input into byte-run records, each piece of 8192 bytes by itself.
// capacity in, bytes written out. 0, or -1 as soon as a record does not fit.
std::int32_t RAS_row_PackByteRuns(const std::uint8_t* input, std::int32_t length, std::uint8_t* out,
                                  std::int32_t& capacity);
