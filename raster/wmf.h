// raster/wmf.h — 16-bit metafiles of the published layout, walked record by
// record: an optional 22-byte placeable header (key D7 CD C6 9A), the 18-byte
// header (type 1 or 2, header size 9 words, version, size, object count,
// largest record, 0), then records of a 32-bit size in 16-bit words (the six
// header bytes counted), a 16-bit function and the parameter words, ended by
// the record of function 0.
#pragma once

#include <cstddef>
#include <cstdint>

// One record as the walk hands it over.
struct MetaRecord {
    std::uint32_t size = 0;         // in 16-bit words, the record's six header bytes included
    std::uint16_t function = 0;
    const std::uint8_t* params = nullptr;  // the parameter words, little-endian
    std::uint32_t paramWords = 0;   // size - 3
    // Parameter word i (0-based) as a signed or an unsigned value; 0 past
    // the record (callers check their counts against paramWords first).
    std::int32_t s(std::uint32_t i) const;
    std::uint32_t u(std::uint32_t i) const;
};

// Results of RAS_wmf_Walk.
inline constexpr std::int32_t kWmfWhole = 0;
inline constexpr std::int32_t kWmfDamaged = -1;  // no header, or a record that leaves the data
inline constexpr std::uint32_t kWmfPlaceableKey = 0x9AC6CDD7u;

// Hands every record before the end record to fn (which returns 0 to go
// on); the data is read as outside data: a header that is not one, a record
// size below 3 or past the data, or data that ends without the end record
// make kWmfDamaged (the records before it were handed over).
using MetaRecordFn = int (*)(void* context, const MetaRecord& record);
std::int32_t RAS_wmf_Walk(const std::uint8_t* data, std::size_t n, MetaRecordFn fn, void* context);
