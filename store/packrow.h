// store/packrow.h — reading and decoding the pixel rows of a raster image
// element. Rows lie one after another in the element's image block, all in
// the element's row encoding: 0 stored bytes, 32 byte runs (a 16-bit count,
// low byte first, then that many bytes of run records), 101 bit runs (run
// lengths of alternating clear and set pixels ended by a 0 byte).
//
// Both functions treat the block and the row as outside data: every length
// is checked against the caller's buffer and the block before it is used,
// and nothing is ever written past a capacity.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr std::int16_t kRowStored = 0;
inline constexpr std::int16_t kRowByteRuns = 32;
inline constexpr std::int16_t kRowBitRuns = 101;

// Fetches the encoded row that lies k rows after byte position base + pos of
// block `slot` into buf (bufSize bytes): mode 2 only. `end` is the first byte
// position past the image data (the image data length); 0 or less means the
// end of the block. Encoding 0: rowlen bytes at base + pos + k * rowlen;
// 32: k + 1 rows walked by their counts, buf keeps the last one's records;
// 101: k + 1 rows, each up to its terminating 0 byte (searched from the
// row's second byte on), buf keeps the last without its terminator. len =
// the fetched length, pos moves past the rows read. Status 0; 1 for another
// mode or encoding, a row that does not fit buf, a read past the data or the
// block, or a row without a terminator (pos and len are then unchanged).
void MS_pack_ReadBitRow(std::int16_t mode, std::int16_t encoding, std::int16_t slot, std::int32_t base,
                        std::int32_t end, std::int32_t& pos, std::int32_t k, std::int32_t rowlen,
                        std::uint8_t* buf, std::int32_t bufSize, std::int32_t& len, Status& status);

// Decodes the fetched row src (n bytes) into dst: mode 1 only. len holds the
// capacity of dst in bytes and receives the decoded length. Encoding 0: the
// bytes copied when they fit (len = n), else status 1 and dst untouched. 32:
// the run records expanded (len = bytes); status -1 when the output would
// pass the capacity or a record is cut short by the end of the row. 101: the
// runs painted into dst, which must hold zeros — whole bytes of a set run as
// 255, partial bytes bit by bit from the most significant bit (len = the
// pixels painted, at least 1); status -1 when the runs pass the capacity.
// Status 1 for another mode or encoding.
void MS_pack_WriteBitRow(std::int16_t mode, std::int16_t encoding, const std::uint8_t* src, std::int32_t n,
                         std::uint8_t* dst, std::int32_t& len, Status& status);

// Decodes n bytes of byte-run records into dst, whose capacity is len on
// entry: a control byte c of 128 or more repeats the next byte 257 - c
// times, one of 127 or less is followed by c + 1 literal bytes. Returns 0
// with len = the decoded length; -1 when the output would pass the capacity
// or the input ends inside a record (len unchanged, nothing written past
// the capacity).
int MS_pack_DecodePackBits(const std::uint8_t* src, std::int32_t n, std::uint8_t* dst, std::int32_t& len);
