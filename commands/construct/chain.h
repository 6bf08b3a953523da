// commands/construct/chain.h — command 1, option 2 (CON_point_AlongChain,
// declared in point.h): points along a chain of connected elements. Its
// remembered values live for the session.
#pragma once

#include <cstdint>

struct ChainPointBlock {
    std::int16_t count = 0;       // divisions, 1..999 once typed
    float spacing = 0;            // in container units
    float factor = 0;             // instance scale handed to the placement, 0 normally
    std::int16_t container = 0;   // listed slot of the symbol placed with each point, 0 none
    std::int16_t state = 0;       // 1010 first element, 1510 factor, 3000 members with a count, 3010 without
};
extern ChainPointBlock CONCHAIN;
void CON_chain_Reset();

// --- Command 9's chain (chain_offset.cpp) -------------------------------------------------
// The chain of lines, arcs and labelled lines of the offset contours:
// element numbers of the current model, in chain order.
inline constexpr int kOffsetChainLimit = 100;
struct OffsetChain {
    std::uint16_t numbers[kOffsetChainLimit] = {};
    std::int16_t count = 0;
    std::int16_t firstFlag = 0;  // the first element's flag word as it was picked
};
extern OffsetChain CONOFFSETCHAIN;
void CON_chain_ResetOffset();

// Builds the chain by picks and by following free ends, then runs the
// offset worker on it; status 0 after a function key, 1 after a command.
void CON_chain_Select(std::int16_t& status);
// MS_elem_SetMarkFlag op on the elements of the current model with these numbers.
void CON_chain_MarkAll(int op, const std::uint16_t* numbers, int count);
void CON_chain_CopyNumbers(std::uint16_t* to, const std::uint16_t* from, int count);
// Follows the chain from end: appends the elements of the current
// container whose end coincides with the free end (both coordinate
// differences below DistanceTolerance), the first in container order each
// time, marked, until none is left or the chain is full. The elements are
// indexed by their end points once. The number appended.
int CON_chain_FollowFrom(const float* end);
