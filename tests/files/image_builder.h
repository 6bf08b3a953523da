// tests/files/image_builder.h — drawing images laid out byte by byte for the
// tests: a header, the counts, directory entries and data dwords, in either
// the current layout (version block, 32-bit counts, 32-byte entries) or the
// older one (no block, 16-bit counts, 24-byte entries with positions).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/le.h"

struct ImageBuilder {
    std::uint8_t header[256] = {};
    std::vector<std::uint8_t> dir;     // entries as they are stored
    std::vector<std::uint32_t> data;   // data dwords from 1
    std::uint32_t counts[4] = {};      // limit, heap top, free head, serial as stored
    bool marker = false;
    std::uint16_t rev1 = 3, rev2 = 3;

    ImageBuilder() { le::store<std::uint16_t>(header, 256); }

    static std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
    static std::uint32_t pack(std::uint16_t low, std::uint16_t high) { return low | (std::uint32_t{high} << 16); }

    // A 24-byte entry: words at 0 (bytes 0-1), 2 type, 8 owner, 10 secondary,
    // 12 serial, 14 record, 16 back list, 18 link list, 20 previous, 22 next.
    void compact(std::uint8_t b0, std::uint8_t b1, std::uint16_t type, std::uint16_t owner, std::uint16_t secondary,
                 std::uint16_t serial, std::uint16_t record, std::uint16_t back, std::uint16_t link,
                 std::uint16_t prev, std::uint16_t next) {
        std::uint8_t e[24] = {b0, b1};
        const std::uint16_t w[] = {type, 0, 0, owner, secondary, serial, record, back, link, prev, next};
        for (int i = 0; i < 11; ++i) le::store<std::uint16_t>(e + 2 + 2 * i, w[i]);
        dir.insert(dir.end(), e, e + 24);
    }
    // A 32-byte entry of the current layout.
    void full(std::uint16_t type, std::uint16_t owner, std::uint16_t serial, std::uint32_t record,
              std::uint32_t secondary, std::uint16_t prev, std::uint16_t next, std::uint32_t back, std::uint32_t link) {
        std::uint8_t e[32] = {};
        le::store<std::uint16_t>(e + 2, type);
        le::store<std::uint16_t>(e + 8, owner);
        le::store<std::uint16_t>(e + 10, serial);
        le::store<std::uint32_t>(e + 12, record);
        le::store<std::uint32_t>(e + 16, secondary);
        le::store<std::uint16_t>(e + 20, prev);
        le::store<std::uint16_t>(e + 22, next);
        le::store<std::uint32_t>(e + 24, back);
        le::store<std::uint32_t>(e + 28, link);
        dir.insert(dir.end(), e, e + 32);
    }
    // Appends dwords and gives the position of the first.
    std::uint32_t put(std::initializer_list<std::uint32_t> dwords) {
        const auto at = static_cast<std::uint32_t>(data.size() + 1);
        data.insert(data.end(), dwords);
        return at;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        if (marker) {
            const std::uint8_t block[8] = {'v', 'e', 'r', ' ', static_cast<std::uint8_t>(rev1), static_cast<std::uint8_t>(rev1 >> 8),
                                           static_cast<std::uint8_t>(rev2), static_cast<std::uint8_t>(rev2 >> 8)};
            out.insert(out.end(), block, block + 8);
        }
        out.insert(out.end(), header, header + 256);
        for (const std::uint32_t c : counts) {
            std::uint8_t b[4];
            le::store<std::uint32_t>(b, c);
            out.insert(out.end(), b, b + (marker ? 4 : 2));
        }
        out.insert(out.end(), dir.begin(), dir.end());
        for (const std::uint32_t d : data) {
            std::uint8_t b[4];
            le::store<std::uint32_t>(b, d);
            out.insert(out.end(), b, b + 4);
        }
        return out;
    }
};
