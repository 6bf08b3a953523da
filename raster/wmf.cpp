// raster/wmf.cpp — 16-bit metafiles, walked record by record.
#include "raster/wmf.h"

#include "common/le.h"

// Checks the headers of a metafile held in memory and hands its records to a callback as views
// into that memory, so a record's params are valid only as long as the data.
std::int32_t MetaRecord::s(std::uint32_t i) const { return i < paramWords ? le::s16(params + 2 * i) : 0; }
std::uint32_t MetaRecord::u(std::uint32_t i) const { return i < paramWords ? le::u16(params + 2 * i) : 0; }

std::int32_t RAS_wmf_Walk(const std::uint8_t* data, std::size_t n, MetaRecordFn fn, void* context) {
    if (!data || !fn) return kWmfDamaged;
    std::size_t at = 0;
    if (n >= 4 && le::u32(data) == kWmfPlaceableKey) at = 22;
    if (n < at + 18) return kWmfDamaged;
    const std::uint16_t type = le::u16(data + at), headerWords = le::u16(data + at + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return kWmfDamaged;
    at += 18;
    while (at + 6 <= n) {
        MetaRecord r;
        r.size = le::u32(data + at);
        r.function = le::u16(data + at + 4);
        // Halving the bytes left, instead of doubling the size, avoids 32-bit overflow; at least 3
        // words keeps paramWords from wrapping.
        if (r.size < 3 || r.size > (n - at) / 2) return kWmfDamaged;
        if (r.function == 0) return kWmfWhole;
        r.params = data + at + 6;
        r.paramWords = r.size - 3;
        // A callback that stops the walk also gives kWmfWhole.
        if (fn(context, r) != 0) return kWmfWhole;
        at += 2 * static_cast<std::size_t>(r.size);
    }
    return kWmfDamaged;
}
