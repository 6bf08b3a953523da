// tests/store/geom_elements.h — storing geometric test elements from reals.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "store/elem.h"

inline ElementHandle storeReals(int type, int subtype, const std::vector<float>& reals) {
    std::int16_t spec[8] = {static_cast<std::int16_t>(type), static_cast<std::int16_t>(subtype), 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> data;
    for (float f : reals) data.push_back(std::bit_cast<std::uint32_t>(f));
    if (data.empty()) data.push_back(0);
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(reals.size()), data.data(), serial, h, st);
    EXPECT_EQ(st, 0) << "type " << type;
    return h;
}

// A dword holding a 16-bit word in its low half, as a real's bits.
inline float wordBits(std::uint16_t low, std::uint16_t high = 0) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

// A type-15 curve of the spans given as {P0, T0, T1, P1} (plain), joined:
// header {1, t0, n, t1}, span i at dword 10i - 6.
inline std::vector<float> curvePayload(const std::vector<std::vector<float>>& spans, float t0 = 0, float t1 = 1) {
    std::vector<float> p = {1, t0, static_cast<float>(spans.size()), t1};
    for (const auto& s : spans) {
        const float seg[10] = {s[0], s[1], s[2], s[3], 0, 0, 0, 0, s[4], s[5]};
        p.insert(p.end(), seg, seg + 10);
    }
    p.push_back(spans.back()[6]);
    p.push_back(spans.back()[7]);
    return p;
}

// Polyline payload: the count as a real, then the points.
inline std::vector<float> polylinePayload(const std::vector<float>& xy) {
    std::vector<float> p = {static_cast<float>(xy.size() / 2)};
    p.insert(p.end(), xy.begin(), xy.end());
    return p;
}
