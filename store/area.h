// store/area.h — the checked unit access shared by the directory and data
// accessors (store/dir.cpp, store/heap.cpp). Internal to the store.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/le.h"
#include "store/store.h"

namespace ms::area {

struct Area {
    std::uint8_t* base;
    std::int32_t dwords;
    int number;  // kAreaData or the directory
};

// The unit at index i (1-based, unit bytes wide) starting the n units [i, i+n)
// lies inside the area. The first unit's offset must lie in 0 .. 4 x size - 1;
// the whole range must also end inside the area, so that no copy reaches past
// the block whatever the caller passes.
inline bool fits(const Area& a, std::int64_t i, int unit, std::int64_t n) {
    if (!a.base) return false;
    const std::int64_t bytes = 4 * static_cast<std::int64_t>(a.dwords);
    const std::int64_t first = (i - 1) * unit;
    return first >= 0 && first <= bytes - 1 && first + n * unit <= bytes;
}

inline std::uint8_t* at(const Area& a, std::int64_t i, int unit) {
    return a.base + (i - 1) * unit;
}

template <typename T>
T read1(const Area& a, const char* name, std::int32_t i) {
    if (!fits(a, i, sizeof(T), 1)) {
        MS_store_RangeError(name, i, sizeof(T));
        return 0;
    }
    return le::load<T>(at(a, i, sizeof(T)));
}

template <typename T>
void write1(const Area& a, const char* name, std::int32_t i, T v) {
    if (!fits(a, i, sizeof(T), 1)) {
        MS_store_RangeError(name, i, sizeof(T));
        return;
    }
    le::store<T>(at(a, i, sizeof(T)), v);
}

template <typename T>
void readN(const Area& a, const char* name, T* dst, std::int32_t i, std::int32_t n) {
    if (n <= 0) return;
    if (!fits(a, i, sizeof(T), n)) {
        MS_store_RangeError(name, i, sizeof(T));
        return;
    }
    const std::uint8_t* p = at(a, i, sizeof(T));
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        std::memcpy(dst, p, static_cast<std::size_t>(n) * sizeof(T));
    } else {
        for (std::int32_t k = 0; k < n; ++k) dst[k] = le::load<T>(p + k * sizeof(T));
    }
}

template <typename T>
void writeN(const Area& a, const char* name, const T* src, std::int32_t i, std::int32_t n) {
    if (n <= 0) return;
    if (!fits(a, i, sizeof(T), n)) {
        MS_store_RangeError(name, i, sizeof(T));
        return;
    }
    std::uint8_t* p = at(a, i, sizeof(T));
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        std::memmove(p, src, static_cast<std::size_t>(n) * sizeof(T));
    } else {
        for (std::int32_t k = 0; k < n; ++k) le::store<T>(p + k * sizeof(T), src[k]);
    }
}

}  // namespace ms::area
