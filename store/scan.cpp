// store/scan.cpp — the chain-scan state of the element iterators and its stack of saved states.
#include "store/scan.h"

#include <algorithm>

#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

// Replaces the class list and the all-containers flag but leaves the position alone, so a caller
// that needs a certain starting place sets it separately.
void MS_scan_SetClasses(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int flag) {
    const int c[8] = {c0, c1, c2, c3, c4, c5, c6, c7};
    for (int i = 0; i < 8; ++i) CURMODEL.scan.classes[i] = static_cast<std::uint16_t>(c[i]);
    CURMODEL.scan.allContainers = static_cast<std::uint16_t>(flag);
}

void MS_scan_GetState(std::uint16_t classes[8], std::uint16_t& flag, std::uint16_t& position) {
    std::copy_n(CURMODEL.scan.classes, 8, classes);
    flag = CURMODEL.scan.allContainers;
    position = CURMODEL.scan.position;
}

void MS_scan_PutState(const std::uint16_t classes[8], std::uint16_t flag, std::uint16_t position) {
    if (classes[0] == 0) MS_scan_Reset();
    else std::copy_n(classes, 8, CURMODEL.scan.classes);
    // Must come after the reset above, which sets the flag to 0.
    CURMODEL.scan.allContainers = flag;
    if (position >= 1 && position <= 8) CURMODEL.scan.position = position;
}

void MS_scan_PushPop(int op) {
    ChainScanState& s = CURMODEL.scan;
    if (op == 1) {
        if (s.depth >= kScanStackDepth) return;
        // depth is both the number of saved states and the index of the next free slot, so a push
        // copies before counting up and a pop counts down before copying.
        std::copy_n(s.classes, 8, s.savedClasses[s.depth]);
        s.savedFlags[s.depth] = s.allContainers;
        s.savedPositions[s.depth] = s.position;
        ++s.depth;
    } else if (op == 2) {
        if (s.depth == 0) return;
        --s.depth;
        std::copy_n(s.savedClasses[s.depth], 8, s.classes);
        s.allContainers = s.savedFlags[s.depth];
        s.position = s.savedPositions[s.depth];
    }
}

void MS_scan_Reset() {
    static constexpr std::uint16_t defaults[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    std::copy_n(defaults, 8, CURMODEL.scan.classes);
    CURMODEL.scan.allContainers = 0;
}

ScanStateGuard::ScanStateGuard() { MS_scan_GetState(classes_, flag_, position_); }

ScanStateGuard::~ScanStateGuard() {
    // Written directly and not through MS_scan_PutState, which would replace a list starting with
    // 0 by the defaults and ignore a position outside 1..8.
    std::copy_n(classes_, 8, CURMODEL.scan.classes);
    CURMODEL.scan.allContainers = flag_;
    CURMODEL.scan.position = position_;
}

void MS_scan_PositionAfterTail(std::uint16_t c, std::uint16_t a) {
    std::uint16_t classes[8] = {}, flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    std::uint16_t at = 8;
    const auto r = static_cast<std::int32_t>(c != 0 && c < CURMODEL.header.elementLimit ? MS_elem_RecordOffset(c) : 0);
    for (int k = 1; r != 0 && a != 0 && k <= 8 && at == 8; ++k) {
        // A container's payload holds three words per class, with the tail in word 3k - 2: word 1
        // for class 1, word 4 for class 2, word 22 for class 8.
        if (MS_heap_ReadWord(record::payloadWord(r, 3 * k - 2)) != a) continue;  // the tail slot of class k
        // The position is the place in the list, not the class number: with classes 3, 1, 2 the
        // tail of class 1 gives 2. For a class listed twice the later place counts.
        for (int i = 0; i < 8; ++i)
            if (classes[i] == k) at = static_cast<std::uint16_t>(i + 1);
    }
    CURMODEL.scan.position = at;
}
