// files/blk.h — bringing a freshly read drawing into the store's working
// form: the older 24-byte directory widened to 32-byte entries with its
// directory positions turned into element numbers, element 1 made the root,
// stored reals validated and old raster images rescaled.
//
// All routines work on the current model (CURMODEL): its directory (32-byte
// entries from element 1) and data area (dwords from 1). Every count, length
// and reference taken from the loaded bytes is checked against the area it
// points into first: a record that runs past the heap top ends the walk, an
// element number at or above the limit is left alone.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kRootType = 3001;
inline constexpr std::uint32_t kCompactEntryDwords = 6;

// The element number of the directory position p (6 dwords per element);
// 0 stays 0.
std::uint32_t DWF_blk_PositionToNumber(std::uint32_t p);

// Widens the compact directory held in the first (limit-1) dwords of the
// directory area and turns references into element numbers; sets the
// model's element limit and free-chain head. limit: the stored limit (a
// count of directory dwords); heapTop: the data heap top.
void DWF_file_ConvertDirectory(std::uint32_t limit, std::uint32_t heapTop);
// Converts the non-zero 16-bit halves of the n data dwords from `first`
// from positions to numbers; mode 1 keeps the low half of the first dword,
// mode 2 the high half of the last, 0 converts all.
void DWF_file_ConvertRefWords(std::uint32_t first, std::uint32_t n, int mode);
// direction 1: stored form to working form (2: back, the identity on this
// machine apart from the root's type); width 0: 32-bit reals, 1: 64-bit.
std::int16_t DWF_file_ConvertRecords(int direction, int width, std::uint32_t limit, std::uint32_t heapTop);
// The per-record workers: length in dwords including the header dword at pos.
void DWF_file_ConvertMainRecord(int width, std::uint32_t length, std::uint32_t pos);
void DWF_file_ConvertSecondaryRecord(int width, std::uint32_t length, std::uint32_t pos);
void DWF_file_ConvertHatchPattern(int width, std::uint32_t length, std::uint32_t pos);
void DWF_file_ConvertAreaFill(int width, std::uint32_t length, std::uint32_t pos);
// Validates count dwords of reals from data dword pos (width 1: pairs as
// 64-bit reals): not finite becomes 0, beyond +-1e15 becomes +-1e15.
void DWF_file_CheckReals(int width, std::uint32_t count, std::uint32_t pos);
// The validation of one value, as bits.
std::uint32_t DWF_blk_CheckReal32(std::uint32_t bits);
std::uint64_t DWF_blk_CheckReal64(std::uint64_t bits);
