// commands/construct/contour.h — command 9, offset contours: parallel copies
// of one element, or of a chain of connected lines and arcs whose copies meet
// at their corners, at 1, 2, ... times a distance, on one side or both, from
// the base or successively, shown and then accepted or rejected.
#pragma once

#include <cstdint>

#include "common/types.h"

// The command's data, kept for the session.
struct ContourBlock {
    std::int16_t rows[4] = {1, 1, 1, 1};  // highlighted rows of menus 1 to 4
    float distance = 0;      // D as typed
    std::int16_t count = 1;  // N, 1..99
    float scale = 1;         // of the current container's placement
    std::int16_t trueCopy = 0;  // elliptic arcs are copied as new arcs
    std::int16_t sideTest = 1;  // 0: a through point gives the distance without a side
    float total = 0;         // successive runs: the offset of the base from the first base
};
extern ContourBlock CONCONTOUR;
void CON_contour_Reset();

// The most copies of a run.
inline constexpr std::int16_t kContourMaxCount = 99;

// The worker: side, distance, count and the copies of the base (one element,
// or the chain of CONOFFSETCHAIN in chain mode), and the accept step; status
// 0 after a function key, 1 after a command selection (0 in chain mode).
void CON_contour_OffsetWorker(std::int16_t& status);

// The offset of a chain of count lines, arcs and labelled lines of the
// current model (numbers): each copy at the distance on the side the mode
// gives (0 side of P, 1 through P: the distance given back, any other the
// distance as given), the corners between consecutive copies closed where
// their elements share an end (the last with the first too, for a closed
// chain). A chain of one element is offset as that element. copies receives
// the copies' numbers in chain order. Status 0; 1 an element that is no line
// or arc; 2 a copy impossible (a radius not above DistanceTolerance, copies
// that do not meet at a corner, no distance through P); 3 a store failed.
// Nothing stays stored unless the status is 0.
void CON_contour_OffsetChain(std::int16_t trueCopy, std::int16_t mode, const std::uint16_t* numbers, int count,
                             const ElementHandle& target, const float* points, float& distance,
                             std::uint16_t* copies, Status& status);

// The top of command 9; ends with status 1.
void CON_cmd_F9OffsetContours(std::int16_t& status);
