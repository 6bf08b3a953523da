// tests/store/elements.h — storing test elements and reading chains back.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/root.h"

// Stores an element of the type with n payload dwords (filled with `fill`
// + i) in the current container; the status is returned through st.
inline ElementHandle storeOf(int type, int n, Status& st, int subtype = 0, std::uint32_t fill = 0) {
    std::int16_t spec[8] = {static_cast<std::int16_t>(type), static_cast<std::int16_t>(subtype), 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> data(static_cast<std::size_t>(n > 0 ? n : 1));
    for (int i = 0; i < n; ++i) data[static_cast<std::size_t>(i)] = fill + static_cast<std::uint32_t>(i);
    std::uint16_t serial = 0;
    ElementHandle h;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data.data(), serial, h, st);
    return h;
}

inline ElementHandle storeOf(int type, int n = 2, int subtype = 0) {
    Status st = 9;
    ElementHandle h = storeOf(type, n, st, subtype);
    EXPECT_EQ(st, 0) << "type " << type;
    return h;
}

// A line {nx, ny, c, t0, t1} whose c is k.
inline ElementHandle storeLine(float k, Status& st) {
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const float p[5] = {0.0f, 1.0f, k, 0.0f, 1.0f};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    std::uint16_t serial = 0;
    ElementHandle h;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    return h;
}

// Data word of payload word k of the model root, element 1, found through
// its directory entry.
inline std::int32_t rootWord(int k) {
    return record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(1)), k);
}

// The image-number usage byte of a model row and number: byte [row + 220 x n]
// of the usage table.
inline std::uint8_t& imageNumberUsed(int row, int n) { return IMAGENUMBERS.used[row + 220 * n]; }

inline std::uint16_t chainWordOf(int container, int cls, int slot) {
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(container));
    return MS_heap_ReadWord(record::payloadWord(r, 3 * cls - 3 + slot));
}

// The elements of a chain, head to tail, checked against the links both ways.
inline std::vector<int> chainOf(int container, int cls) {
    std::vector<int> out;
    int prev = container;
    for (int n = chainWordOf(container, cls, 0); n != container && out.size() < 70000;) {
        EXPECT_EQ(MS_dir_ReadWord(dirent::prevWord(n)), prev) << "element " << n;
        EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(n)), container) << "element " << n;
        out.push_back(n);
        prev = n;
        n = MS_dir_ReadWord(dirent::nextWord(n));
        if (n == 0) {
            ADD_FAILURE() << "broken chain";
            break;
        }
    }
    EXPECT_EQ(chainWordOf(container, cls, 1), prev) << "tail of class " << cls;
    return out;
}

// A container with empty chains, listed in the directory under name.
inline ElementHandle addContainer(std::uint16_t name) {
    Status st = 0;
    ElementHandle c = storeOf(3005, -14, st);
    EXPECT_EQ(st, 0);
    std::uint16_t words[28] = {};
    for (int i = 0; i < 24; ++i) words[i] = c.number;
    MS_elem_WriteDataWords(c, 28, 0, words, 0, st);
    EXPECT_EQ(st, 0);
    MS_root_AddContainer(c.number, name, st);
    EXPECT_EQ(st, 0);
    return c;
}

inline std::uint16_t nameWord(const char* two) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(two[0]) | (static_cast<std::uint8_t>(two[1]) << 8));
}

// A list record {count, numbers...} hung on element n's back-reference dword.
inline void giveBackReferences(int n, std::vector<std::uint16_t> refs) {
    const int words = 1 + static_cast<int>(refs.size());
    const int dwords = (words + 1) / 2;
    Status st = 0;
    MS_heap_ReserveSpace(0, dwords + 1, st);
    const auto r = static_cast<std::int32_t>(CURMODEL.header.heapTop);
    MS_heap_WriteDword(r, static_cast<std::uint32_t>(dwords + 1) | (static_cast<std::uint32_t>(n) << 16));
    refs.insert(refs.begin(), static_cast<std::uint16_t>(refs.size()));
    if (refs.size() % 2) refs.push_back(0);
    MS_heap_WriteWords(refs.data(), record::payloadWord(r, 0), static_cast<int>(refs.size()));
    CURMODEL.header.heapTop += static_cast<std::uint32_t>(dwords + 1);
    MS_dir_WriteDword(dirent::backRefDword(n), static_cast<std::uint32_t>(r));
}
