// tests/files/pack_fixture.h — a work model to pack: elements stored and
// deleted by type and payload, its directory entries and data dwords in place.
#pragma once

#include <cstdint>
#include <vector>

#include "store/elem.h"
#include "store/model.h"
#include "tests/store/fixture.h"

class PackTest : public StoreTest {
protected:
    ElementHandle store(std::int16_t type, std::vector<std::uint32_t> payload) {
        std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    static std::uint8_t* ent(int k) { return CURMODEL.dirBase + 32 * (k - 1); }
    static std::uint8_t* data(std::uint32_t d) { return CURMODEL.heapBase + 4 * (d - 1); }
    static void remove(const ElementHandle& h) {
        Status st = 0;
        MS_elem_DeleteElement(h, st);
        EXPECT_EQ(st, 0);
    }
};
