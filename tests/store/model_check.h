// tests/store/model_check.h — annotations and the lists that tie elements
// together: building them, and checking the whole current model afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "tests/store/elements.h"

// An annotation of the type whose members are the given elements of the
// current model, in order.
inline ElementHandle annotate(int type, const std::vector<ElementHandle>& members, int subtype = 0) {
    ElementHandle a = storeOf(type, 1, subtype);
    std::vector<ElementHandle> list = members;
    list.push_back({});
    Status err = 9;
    MS_memb_SetMembers(a, static_cast<int>(members.size()), 3000, list.data(), err);
    EXPECT_EQ(err, 0);
    return a;
}

inline std::vector<int> wordsOf(std::int32_t r, int from, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(MS_heap_ReadWord(record::payloadWord(r, from + i)));
    return out;
}

// The member numbers of an annotation (payload words 1..count).
inline std::vector<int> membersOf(int n) {
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(n));
    return r == 0 ? std::vector<int>{} : wordsOf(r, 1, MS_heap_ReadWord(record::payloadWord(r, 0)));
}

// The back-reference entries of element n.
inline std::vector<int> backRefsOf(int n) {
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(n)));
    return r == 0 ? std::vector<int>{} : wordsOf(r, 1, MS_heap_ReadWord(record::payloadWord(r, 0)));
}

inline bool isLiveElement(int n) {
    return n > 0 && n < CURMODEL.header.elementLimit && MS_elem_RecordOffset(n) != 0;
}

// The invariants of the current model: each member lists its annotation once
// per occurrence and nothing else does; every list record is as short as it
// can be; the chains of every listed container are sound; the free chain
// ends at the element limit and holds no live element.
inline void checkModel(const char* when) {
    SCOPED_TRACE(when);
    const int limit = CURMODEL.header.elementLimit;
    std::map<std::pair<int, int>, int> expected, found;
    for (int n = 1; n < limit; ++n) {
        if (!isLiveElement(n)) continue;
        const int type = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n)));
        if (MS_memb_IsListType(type)) {
            for (int m : membersOf(n))
                if (m != 0) ++expected[{m, n}];
        }
        const auto br = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(n)));
        if (br != 0) {
            const int c = MS_heap_ReadWord(record::payloadWord(br, 0));
            EXPECT_GT(c, 0) << "element " << n << " keeps an empty back-reference list";
            EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(br)), 1 + (c + 2) / 2) << "element " << n;
            EXPECT_EQ(MS_heap_ReadWord(record::numberWord(br)), n) << "element " << n;
        }
        for (int a : backRefsOf(n))
            if (a != 0) ++found[{n, a}];
    }
    EXPECT_EQ(found, expected) << "member -> annotation occurrences";
    for (int c = 1; c < limit; ++c) {
        if (!isLiveElement(c) || MS_dir_ReadWord(dirent::typeWord(c)) != 3005) continue;
        for (int k = 1; k <= 8; ++k) {
            const std::vector<int> chain = chainOf(c, k);
            for (int n : chain) EXPECT_TRUE(isLiveElement(n)) << "chain " << k << " holds freed " << n;
        }
    }
    std::set<int> seen;
    for (int n = CURMODEL.header.nextFree; n != limit;) {
        ASSERT_TRUE(n > 0 && n < limit) << "free chain leaves the directory at " << n;
        ASSERT_TRUE(seen.insert(n).second) << "free chain cycles at " << n;
        EXPECT_EQ(MS_elem_RecordOffset(n), 0u) << "free number " << n << " has a record";
        n = MS_dir_ReadWord(dirent::typeWord(n));
    }
}
