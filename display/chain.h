// display/chain.h — container outlines by segment chaining: the lines, arcs
// and curves of the current container are joined end to end into chains
// within a distance tolerance; the chains that close become contours of the
// point buffer, which the face display fills as one polygon with holes
// (group instances shown with their outlines filled).
//
// Two points meet when the square of their distance is below the drawing
// unit times a fixed factor (one factor while chaining, a larger one when
// the contours are made). Chains are numbered as they are made; the open
// list runs newest first. Chain ends are kept in an index of cells of the
// join distance, so a segment finds the ends it meets without visiting
// every open chain.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "common/types.h"

struct PrimitiveRecord;

// One segment: the element, its two end points A and B, whether it is a
// line, and its direction in its chain (0 A to B, 1 B to A).
struct ChainSegment {
    ElementHandle element;
    float a[2] = {0, 0};
    float b[2] = {0, 0};
    std::uint8_t line = 0;
    std::uint8_t d = 0;
};

// One chain: its segments in order, its start and end points.
struct ChainNode {
    std::deque<std::int32_t> segments;
    float start[2] = {0, 0};
    float end[2] = {0, 0};
    std::uint8_t closed = 0;
    std::uint8_t live = 0;  // 0: returned to the pool (merged into another)
};

struct ChainState {
    std::vector<ChainSegment> segments;   // the segment pool
    std::vector<ChainNode> chains;        // the chain pool
    std::int32_t capacity = 0;            // segments (and chains) the pools hold; 0 none
    double tolerance2 = 0;                // squared join distance
    double cell = 0;                      // the index's cell size
    // Cell -> chain ends in it (chain * 2 + 0 start, + 1 end), open chains only.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> index;
};
extern ChainState CHAINSTATE;
void DSP_chain_Reset();

// The squared join distances: while chaining and when contours are made.
double DSP_chain_JoinTolerance();
double DSP_chain_ContourTolerance();

// The faces of the current container's closed outlines into the open
// segment, filled or shaded as the record's line font says (its type and
// attributes are the instance's). 1 when something was drawn.
int DSP_chain_FillContainer(PrimitiveRecord& r);
// Pools for n segments and n chains, the chaining tolerance set: 1; 0 when
// pools exist already or n is not positive.
int DSP_chain_Alloc(std::int32_t segments, std::int32_t chains);
void DSP_chain_Free();
// The segments of the elements the current container's iterator yields
// (lines, arcs, curves, polylines; not those carrying a dimension first).
std::int32_t DSP_chain_Collect();
// 1 when added; 0 when the pool is exhausted or a point is not finite. A
// segment that is no line and whose ends meet is a closed chain of its own;
// any other is offered to the open chains (DSP_chain_Attach), or starts a
// new one, and the merge pass and the move of closed chains follow.
int DSP_chain_AddSegment(const ElementHandle& h, int line, const float* a, const float* b);
// Offers segment seg to the open chains in the order of the open list
// (newest first; DSP_chain_TryEnds each): the chain that took it, -1 none.
std::int32_t DSP_chain_Attach(std::int32_t seg);
// The four tries of a segment at a chain's ends: its start at the chain's
// start (turned, put before the first segment), its end at the start (put
// before), its start at the chain's end (put after the last), its end at the
// end (turned, put after). 1 when the chain took it.
int DSP_chain_TryEnds(std::int32_t id, std::int32_t seg);
// The segment before the chain's first (the chain starts at the segment's
// start) or after its last (it ends at the segment's end).
void DSP_chain_Prepend(std::int32_t id, std::int32_t seg);
void DSP_chain_Append(std::int32_t id, std::int32_t seg);
// A new open chain of one segment at the head of the open list: its id.
std::int32_t DSP_chain_NewChain(std::int32_t seg);
// The merge pass: each open chain, newest first, joined with the first later
// open chain it meets (DSP_chain_TryJoin); then the closed ones move.
void DSP_chain_Merge();
// Whether two open chains meet, turned so that they join: start at start
// turns the later chain, end at start both, start at end neither, end at end
// the first; then DSP_chain_Join. 1 when joined.
int DSP_chain_TryJoin(std::int32_t first, std::int32_t later);
// The later chain, whose end meets the first chain's start, takes the first
// chain's segments after its own and its end; the first chain's node goes
// back to the pool.
void DSP_chain_Join(std::int32_t first, std::int32_t later);
// Every open chain whose start meets its end (more than a single line) closes.
void DSP_chain_MoveClosed();
// Reverses a chain: its segments' order and directions, its ends.
void DSP_chain_Reverse(ChainNode& c);
// The contours into the point buffer (the contour tolerance set, the last
// merge run): the number of points; 0 when no chain closes.
std::int32_t DSP_chain_Contours();
// The closed chains as element lists in chain order (tests, measurements).
std::vector<std::vector<ElementHandle>> DSP_chain_ClosedChains();
