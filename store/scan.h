// store/scan.h — the chain-scan state (CURMODEL.scan): which chain classes
// the element iterators visit, in order, whether they go on through every
// container, and a push-down stack of 10 saved states. Every command top
// pushes at its start and pops at its end.
#pragma once

#include <cstdint>

inline constexpr int kScanStackDepth = 10;

void MS_scan_SetClasses(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int flag);
void MS_scan_GetState(std::uint16_t classes[8], std::uint16_t& flag, std::uint16_t& position);
// classes[0] = 0 resets the classes instead of copying them; the flag is
// always taken, the position only when it is 1..8.
void MS_scan_PutState(const std::uint16_t classes[8], std::uint16_t flag, std::uint16_t position);
// 1 push (nothing when 10 are saved), 2 pop (nothing when none is saved).
void MS_scan_PushPop(int op);
// Classes 1..7 and 0, all-containers flag 0; the position is kept.
void MS_scan_Reset();

// Keeps the scan state of the caller across a walk of the store's own: the
// state comes back when the guard goes, whatever the stack holds (a push
// onto a full stack would be lost, and its pop would take the caller's).
class ScanStateGuard {
public:
    ScanStateGuard();
    ~ScanStateGuard();
    ScanStateGuard(const ScanStateGuard&) = delete;
    ScanStateGuard& operator=(const ScanStateGuard&) = delete;

private:
    std::uint16_t classes_[8];
    std::uint16_t flag_;
    std::uint16_t position_;
};
// Sets the scan position to the place, in the class list, of the chain class
// whose tail in container c is element a; position 8 when a is no chain's
// tail there or its class is not listed.
void MS_scan_PositionAfterTail(std::uint16_t c, std::uint16_t a);
