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
