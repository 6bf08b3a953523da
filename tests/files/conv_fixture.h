// tests/files/conv_fixture.h — drawings made by the store's own writers and
// packed as version -100 images, for the version conversion's tests: the
// work model's header, counts, directory and data areas as a drawing file
// holds them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/le.h"
#include "files/head.h"
#include "files/ver.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/files/fixture.h"

namespace conv {

inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The work model as a -100 image.
inline std::vector<std::uint8_t> PackWorkModel() {
    const std::uint32_t n = CURMODEL.header.elementLimit, m = CURMODEL.header.heapTop;
    std::vector<std::uint8_t> image(244 + 32 * n + 4 * m, 0);
    std::memcpy(image.data(), "ver ", 4);
    le::store<std::uint32_t>(image.data() + 4, DWF_ver_StampLevels());
    le::store<std::uint16_t>(DWF_head_StateBlock(), 256);
    std::memcpy(image.data() + 8, DWF_head_StateBlock(), 256);
    const std::uint32_t counts[4] = {n, m, CURMODEL.header.nextFree, CURMODEL.serial};
    for (int i = 0; i < 4; ++i) le::store<std::uint32_t>(image.data() + 264 + 4 * i, counts[i]);
    std::memcpy(image.data() + 280, CURMODEL.dirBase, 32u * (n - 1));
    std::memcpy(image.data() + 280 + 32u * (n - 1), CURMODEL.heapBase, 4u * (m - 1));
    return image;
}

// Stores an element of the type and subtype with the payload dwords; its number.
inline std::uint16_t Store(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& payload,
                           std::int16_t attr = 0) {
    std::int16_t spec[8] = {type, subtype, 1, attr, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h{};
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, st);
    return st == 0 ? h.number : 0;
}

inline std::vector<std::uint32_t> Reals(std::initializer_list<float> v) {
    std::vector<std::uint32_t> out;
    for (const float f : v) out.push_back(bits(f));
    return out;
}

}  // namespace conv
