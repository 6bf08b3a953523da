// common/le.h — little-endian loads and stores on byte buffers. Every
// persisted layout goes through these, never through pointer casts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace le {

template <typename T>
inline T swap(T v) {
    // Going through a byte array with memcpy lets one body serve any trivially copyable width; a
    // one-byte value comes back unchanged.
    std::uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    for (std::size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
    std::memcpy(&v, b, sizeof v);
    return v;
}

// p needs sizeof(T) readable bytes but no alignment, because memcpy fetches them. The bytes 34 12
// load as 0x1234 on hosts of either byte order.
template <typename T>
inline T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = swap(v);
    return v;
}

template <typename T>
inline void store(std::uint8_t* p, T v) {
    if constexpr (std::endian::native == std::endian::big) v = swap(v);
    std::memcpy(p, &v, sizeof v);
}

inline std::uint16_t u16(const std::uint8_t* p) { return load<std::uint16_t>(p); }
inline std::int16_t s16(const std::uint8_t* p) { return load<std::int16_t>(p); }
inline std::uint32_t u32(const std::uint8_t* p) { return load<std::uint32_t>(p); }
inline std::int32_t s32(const std::uint8_t* p) { return load<std::int32_t>(p); }
// The float is made from an integer already in host order, so a byte-swapped pattern is never held
// as a float.
inline float f32(const std::uint8_t* p) { return std::bit_cast<float>(u32(p)); }

inline void put16(std::uint8_t* p, std::uint16_t v) { store(p, v); }
inline void put32(std::uint8_t* p, std::uint32_t v) { store(p, v); }
inline void putf32(std::uint8_t* p, float v) { store(p, std::bit_cast<std::uint32_t>(v)); }

}  // namespace le
