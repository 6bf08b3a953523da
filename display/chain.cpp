// display/chain.cpp — container outlines by segment chaining.
#include "display/chain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "display/curve.h"
#include "display/draw.h"
#include "display/kind.h"
#include "display/pbuf.h"
#include "display/prim.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/scan.h"

// Joins the end points of the current container's lines and curves into chains, and hands those
// that close to the face drawing as contours. DSP_chain_FillContainer drives the whole path: it
// counts the elements, makes the pools, lets DSP_chain_Collect feed each usable element to
// DSP_chain_AddSegment, and then has DSP_chain_Contours merge once more at a wider tolerance and
// fill the point buffer. Segments and chains live in the vectors of CHAINSTATE and are named by
// their position there, so neither vector may shrink while chaining runs. Ends are looked up
// through the cell index, and each hit is checked again by real distance. DSP_chain_Alloc has to
// come before the first segment, since it sets both the capacity and the tolerance.
ChainState CHAINSTATE;

namespace {

// Two points meet when the square of their distance is below the drawing
// unit times these.
constexpr double kJoinFactor = 1e-6;
constexpr double kContourFactor = 1e-4;
constexpr double kArcTolerance = 0.003;  // of the drawing unit: chords of the contours' arcs
constexpr std::int32_t kLeastPool = 10;

// A scale that is zero, negative or not finite counts as 1, so the tolerances derived from it stay
// positive.
double unit() {
    float u = 1;
    MS_model_GetScale(u);
    return u > 0 && std::isfinite(u) ? u : 1.0;
}

// The comparison is strict. With a squared tolerance of 1e-6, points 0.0009 apart meet (8.1e-7)
// and points 0.0011 apart do not (1.21e-6).
bool meets(const float* p, const float* q) {
    const double dx = double{p[0]} - q[0], dy = double{p[1]} - q[1];
    return dx * dx + dy * dy < CHAINSTATE.tolerance2;
}

// The cell is as wide as the join distance, so two points that meet lie at most one cell apart on
// each axis. Floor, not truncation, keeps that true across zero: -0.5 cells belongs to cell -1.
bool cellOf(const float* p, std::int64_t& ix, std::int64_t& iy) {
    const double c = CHAINSTATE.cell;
    if (!(c > 0)) return false;
    const double x = std::floor(p[0] / c), y = std::floor(p[1] / c);
    // The bound keeps the cast and the later steps of one cell within 64 bits, and the negated
    // form also turns away NaN. Such a point gets no place in the index.
    if (!(std::fabs(x) < 4e18) || !(std::fabs(y) < 4e18)) return false;
    ix = static_cast<std::int64_t>(x);
    iy = static_cast<std::int64_t>(y);
    return true;
}

// Different cells may share a key. That costs only extra candidates, because chainsMeeting
// compares the points themselves.
std::uint64_t keyOf(std::int64_t ix, std::int64_t iy) {
    return static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(iy) + 0x632BE59BD9B4E019ull);
}

// An entry packs chain and end into one number: 6 is the start of chain 3, 7 is its end.
const float* endPoint(std::int32_t entry) {
    const ChainNode& c = CHAINSTATE.chains[static_cast<std::size_t>(entry / 2)];
    return entry % 2 == 0 ? c.start : c.end;
}

void indexAdd(std::int32_t entry) {
    std::int64_t ix = 0, iy = 0;
    if (cellOf(endPoint(entry), ix, iy)) CHAINSTATE.index[keyOf(ix, iy)].push_back(entry);
}

// The cell is worked out from the end's present coordinates, so an end must be taken out before it
// is moved. An entry that is not found is passed over.
void indexRemove(std::int32_t entry) {
    std::int64_t ix = 0, iy = 0;
    if (!cellOf(endPoint(entry), ix, iy)) return;
    auto it = CHAINSTATE.index.find(keyOf(ix, iy));
    if (it == CHAINSTATE.index.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), entry), v.end());
    if (v.empty()) CHAINSTATE.index.erase(it);
}

// The live open chains with an end meeting p, other than chain `exclude`.
void chainsMeeting(const float* p, std::int32_t exclude, std::vector<std::int32_t>& out) {
    std::int64_t ix = 0, iy = 0;
    if (!cellOf(p, ix, iy)) return;
    // The nine cells around p cover whatever can meet it. A chain may be listed twice, once for
    // each end, so the callers sort the list and drop duplicates. An exclude of -1 leaves nothing
    // out.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            auto it = CHAINSTATE.index.find(keyOf(ix + dx, iy + dy));
            if (it == CHAINSTATE.index.end()) continue;
            for (std::int32_t e : it->second)
                if (e / 2 != exclude && meets(p, endPoint(e))) out.push_back(e / 2);
        }
}

// The open chains meeting either end of chain id, newest first: the order of
// the open list, which takes every new chain at its head.
std::vector<std::int32_t> neighbours(std::int32_t id) {
    const ChainNode& c = CHAINSTATE.chains[static_cast<std::size_t>(id)];
    std::vector<std::int32_t> out;
    chainsMeeting(c.start, id, out);
    chainsMeeting(c.end, id, out);
    // Ids rise as chains are made, so descending order is newest first.
    std::sort(out.begin(), out.end(), std::greater<>());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// These two read the segment in its direction within the chain, so after d changes they give the
// opposite points.
const float* segStart(const ChainSegment& s) { return s.d == 0 ? s.a : s.b; }
const float* segEnd(const ChainSegment& s) { return s.d == 0 ? s.b : s.a; }

void copy2(float* to, const float* from) {
    to[0] = from[0];
    to[1] = from[1];
}

// A chain may close when its ends meet and it is more than a single line
// (a line of no length is no outline).
bool closes(const ChainNode& c) {
    if (!meets(c.start, c.end)) return false;
    // A lone segment may close only when it is a curve. The front is read without a check, which
    // holds because a live chain has at least one segment.
    return c.segments.size() > 1 || CHAINSTATE.segments[static_cast<std::size_t>(c.segments.front())].line == 0;
}

bool isOpenChain(std::int32_t id) {
    const ChainNode& c = CHAINSTATE.chains[static_cast<std::size_t>(id)];
    return c.live && !c.closed;
}

// A chain that closes leaves the index first and takes no further segments or joins from then on.
void closeIfMet(std::int32_t id) {
    ChainNode& c = CHAINSTATE.chains[static_cast<std::size_t>(id)];
    if (!c.live || c.closed || !closes(c)) return;
    indexRemove(2 * id);
    indexRemove(2 * id + 1);
    c.closed = 1;
}

// The merge pass over the open chains in the order of the open list
// (newest first), each chain joined with the first later chain it meets.
// After one segment was attached only pairs that take in a chain whose ends
// changed can meet (before it none did), so the pass visits those alone:
// todo holds the chains still to be visited, the largest first.
void mergePass(std::set<std::int32_t, std::greater<>>& todo, std::vector<std::int32_t>& changed) {
    // The pass ends because what it inserts is smaller than x, so the visited ids only fall. If
    // chain 5 meets 3, chain 3 takes over its segments and 5 dies; then 3 is queued, and 4 too if
    // it meets the grown chain.
    while (!todo.empty()) {
        const std::int32_t x = *todo.begin();
        todo.erase(todo.begin());
        if (!isOpenChain(x)) continue;
        std::int32_t joined = -1;
        for (std::int32_t y : neighbours(x)) {
            // Only a lower id can be the later chain; a pair with a higher one is handled when
            // that one is visited.
            if (y >= x || !isOpenChain(y)) continue;
            if (DSP_chain_TryJoin(x, y)) {
                joined = y;
                break;
            }
        }
        if (joined < 0) continue;
        changed.push_back(joined);
        // The grown chain is visited in its turn, and so is every chain
        // between the two that may meet it now.
        todo.insert(joined);
        for (std::int32_t z : neighbours(joined))
            if (z > joined && z < x) todo.insert(z);
    }
}

void rebuildIndex() {
    auto& S = CHAINSTATE;
    S.index.clear();
    for (std::size_t i = 0; i < S.chains.size(); ++i) {
        if (!S.chains[i].live || S.chains[i].closed) continue;
        indexAdd(static_cast<std::int32_t>(2 * i));
        indexAdd(static_cast<std::int32_t>(2 * i + 1));
    }
}

// A new cell size moves the ends to other cells, so the index has to be built again with it.
void setTolerance(double t2) {
    CHAINSTATE.tolerance2 = t2;
    CHAINSTATE.cell = std::sqrt(t2);
    rebuildIndex();
}

}  // namespace

void DSP_chain_Reset() { CHAINSTATE = ChainState{}; }

double DSP_chain_JoinTolerance() { return unit() * kJoinFactor; }
double DSP_chain_ContourTolerance() { return unit() * kContourFactor; }

int DSP_chain_Alloc(std::int32_t segments, std::int32_t chains) {
    auto& S = CHAINSTATE;
    if (S.capacity > 0 || segments <= 0 || chains <= 0) return 0;
    try {
        S.segments.clear();
        S.chains.clear();
        // Reserving up front means the pools do not reallocate while segments are added, so the
        // references held into them across a push stay valid.
        S.segments.reserve(static_cast<std::size_t>(segments));
        S.chains.reserve(static_cast<std::size_t>(chains));
    } catch (const std::bad_alloc&) {
        DSP_chain_Free();
        return 0;
    }
    // A segment starts at most one chain, so the smaller count bounds both pools.
    S.capacity = std::min(segments, chains);
    setTolerance(DSP_chain_JoinTolerance());
    return 1;
}

// Capacity 0 makes DSP_chain_AddSegment refuse segments and lets DSP_chain_Alloc run again. The
// tolerance stays as it was until then.
void DSP_chain_Free() {
    auto& S = CHAINSTATE;
    S.segments = {};
    S.chains = {};
    S.index = {};
    S.capacity = 0;
}

// A chain running p to q to r becomes r to q to p: the order turns, each segment's direction
// flips, and the two ends change places.
void DSP_chain_Reverse(ChainNode& c) {
    std::reverse(c.segments.begin(), c.segments.end());
    for (std::int32_t s : c.segments) {
        ChainSegment& g = CHAINSTATE.segments[static_cast<std::size_t>(s)];
        g.d = g.d ? 0 : 1;
    }
    float t[2];
    copy2(t, c.start);
    copy2(c.start, c.end);
    copy2(c.end, t);
}

std::int32_t DSP_chain_NewChain(std::int32_t seg) {
    auto& S = CHAINSTATE;
    ChainNode c;
    c.segments.push_back(seg);
    copy2(c.start, segStart(S.segments[static_cast<std::size_t>(seg)]));
    copy2(c.end, segEnd(S.segments[static_cast<std::size_t>(seg)]));
    c.live = 1;
    S.chains.push_back(std::move(c));
    const auto id = static_cast<std::int32_t>(S.chains.size() - 1);
    indexAdd(2 * id);
    indexAdd(2 * id + 1);
    return id;
}

// The segment's direction must be settled before the call, because the chain's new start is read
// through it. The same holds for DSP_chain_Append and the new end.
void DSP_chain_Prepend(std::int32_t id, std::int32_t seg) {
    auto& S = CHAINSTATE;
    ChainNode& c = S.chains[static_cast<std::size_t>(id)];
    indexRemove(2 * id);
    c.segments.push_front(seg);
    copy2(c.start, segStart(S.segments[static_cast<std::size_t>(seg)]));
    indexAdd(2 * id);
}

void DSP_chain_Append(std::int32_t id, std::int32_t seg) {
    auto& S = CHAINSTATE;
    ChainNode& c = S.chains[static_cast<std::size_t>(id)];
    indexRemove(2 * id + 1);
    c.segments.push_back(seg);
    copy2(c.end, segEnd(S.segments[static_cast<std::size_t>(seg)]));
    indexAdd(2 * id + 1);
}

// The order of the tests decides when both ends would fit. If a chain starts at (0,0) and a
// segment runs from (0,0) to (1,0), the segment is flipped first, goes in front, and the chain
// then starts at (1,0).
int DSP_chain_TryEnds(std::int32_t id, std::int32_t seg) {
    auto& S = CHAINSTATE;
    const ChainNode& c = S.chains[static_cast<std::size_t>(id)];
    ChainSegment& g = S.segments[static_cast<std::size_t>(seg)];
    if (meets(segStart(g), c.start)) {
        g.d ^= 1;
        DSP_chain_Prepend(id, seg);
    } else if (meets(segEnd(g), c.start)) {
        DSP_chain_Prepend(id, seg);
    } else if (meets(segStart(g), c.end)) {
        DSP_chain_Append(id, seg);
    } else if (meets(segEnd(g), c.end)) {
        g.d ^= 1;
        DSP_chain_Append(id, seg);
    } else {
        return 0;
    }
    return 1;
}

// Only one chain takes the segment, even when it touches two; the merge pass that follows joins
// the other.
std::int32_t DSP_chain_Attach(std::int32_t seg) {
    const ChainSegment& g = CHAINSTATE.segments[static_cast<std::size_t>(seg)];
    std::vector<std::int32_t> offered;
    chainsMeeting(g.a, -1, offered);
    chainsMeeting(g.b, -1, offered);
    // The open list runs newest first; the first chain that takes it wins.
    std::sort(offered.begin(), offered.end(), std::greater<>());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    for (std::int32_t id : offered)
        if (isOpenChain(id) && DSP_chain_TryEnds(id, seg)) return id;
    return -1;
}

int DSP_chain_AddSegment(const ElementHandle& h, int line, const float* a, const float* b) {
    auto& S = CHAINSTATE;
    // A full pool refuses the segment rather than growing, which would break the references
    // mentioned at the reservation.
    if (S.capacity <= 0 || static_cast<std::int32_t>(S.segments.size()) >= S.capacity) return 0;
    if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(b[0]) || !std::isfinite(b[1])) return 0;
    ChainSegment g;
    g.element = h;
    copy2(g.a, a);
    copy2(g.b, b);
    g.line = line ? 1 : 0;
    S.segments.push_back(g);
    const auto seg = static_cast<std::int32_t>(S.segments.size() - 1);
    const ChainSegment& s = S.segments.back();
    if (!s.line && meets(s.a, s.b)) {
        // A closed circle or curve is an outline of its own.
        const std::int32_t id = DSP_chain_NewChain(seg);
        // DSP_chain_NewChain enters the ends as those of an open chain, so they are taken out
        // again here.
        indexRemove(2 * id);
        indexRemove(2 * id + 1);
        S.chains[static_cast<std::size_t>(id)].closed = 1;
        return 1;
    }
    // Take lines ab, bc and ca. The first makes a chain, the second goes after it, and the third
    // goes in front because its end meets the start at a. The chain then starts and ends at c and
    // is closed below.
    const std::int32_t id = DSP_chain_Attach(seg);
    if (id < 0) {
        DSP_chain_NewChain(seg);
        return 1;
    }
    // The merge pass, then the move of the closed chains: only the chain that
    // took the segment, and those it meets, can have changed.
    std::set<std::int32_t, std::greater<>> todo{id};
    for (std::int32_t z : neighbours(id))
        if (z > id) todo.insert(z);
    // The chain that took the segment is listed even if nothing merges, as that segment alone may
    // have closed it.
    std::vector<std::int32_t> changed{id};
    mergePass(todo, changed);
    for (std::int32_t c : changed) closeIfMet(c);
    return 1;
}

// If the first runs p to q and the later q to r, both are turned: the later becomes r to q, the
// first q to p, and the join gives r to q to p. The two ids must differ.
int DSP_chain_TryJoin(std::int32_t first, std::int32_t later) {
    auto& S = CHAINSTATE;
    ChainNode& F = S.chains[static_cast<std::size_t>(first)];
    ChainNode& L = S.chains[static_cast<std::size_t>(later)];
    // Each way the two can meet is turned into the later chain's end meeting
    // the first chain's start.
    if (meets(F.start, L.start)) {
        DSP_chain_Reverse(L);
    } else if (meets(F.end, L.start)) {
        DSP_chain_Reverse(F);
        DSP_chain_Reverse(L);
    } else if (meets(F.start, L.end)) {
    } else if (meets(F.end, L.end)) {
        DSP_chain_Reverse(F);
    } else {
        return 0;
    }
    DSP_chain_Join(first, later);
    return 1;
}

void DSP_chain_Join(std::int32_t first, std::int32_t later) {
    auto& S = CHAINSTATE;
    for (std::int32_t e : {2 * first, 2 * first + 1, 2 * later, 2 * later + 1}) indexRemove(e);
    ChainNode& F = S.chains[static_cast<std::size_t>(first)];
    ChainNode& L = S.chains[static_cast<std::size_t>(later)];
    // The later chain's end meets the first chain's start: the first chain's
    // segments follow the later chain's, and the later chain ends where the
    // first ended; the first chain's node goes back to the pool.
    L.segments.insert(L.segments.end(), F.segments.begin(), F.segments.end());
    copy2(L.end, F.end);
    F.segments.clear();
    // The slot stays in the vector and is not used again, so the ids of other chains keep their
    // meaning.
    F.live = 0;
    indexAdd(2 * later);
    indexAdd(2 * later + 1);
}

void DSP_chain_MoveClosed() {
    for (std::size_t i = 0; i < CHAINSTATE.chains.size(); ++i) closeIfMet(static_cast<std::int32_t>(i));
}

// Needed after the tolerance has grown, when chains that were apart may meet without any segment
// having been added.
void DSP_chain_Merge() {
    // Every open chain, newest first, is visited once.
    std::set<std::int32_t, std::greater<>> todo;
    for (std::size_t i = 0; i < CHAINSTATE.chains.size(); ++i)
        if (isOpenChain(static_cast<std::int32_t>(i))) todo.insert(static_cast<std::int32_t>(i));
    std::vector<std::int32_t> changed;
    mergePass(todo, changed);
    DSP_chain_MoveClosed();
}

std::int32_t DSP_chain_Collect() {
    std::int32_t added = 0;
    ElementHandle cur{};
    MS_cont_NextElement(ElementHandle{}, cur);
    // The bound ends a walk whose iterator does not come to element number 0.
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    for (std::int64_t steps = 0; cur.number != 0 && steps < maxSteps; ++steps) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(cur, A, len);
        ElementHandle owner;
        std::int16_t ownerType[2] = {0, 0};
        const bool dimensioned = MS_ref_GetFirstDimension(cur, owner, ownerType) == 1;
        MS_model_Select(cur.model);
        if (!dimensioned && len > 0 && (A[0] == 2 || A[0] == 3 || A[0] == 15 || A[0] == 21)) {
            float a[2] = {0, 0}, b[2] = {0, 0}, ta[2] = {0, 0}, tb[2] = {0, 0};
            // Starts as a failure, so the points count only if the call reports success.
            Status st = 1;
            MS_geom_GetEndGeometry(cur, a, b, ta, tb, st);
            if (st == 0 && DSP_chain_AddSegment(cur, A[0] == 2, a, b)) ++added;
        }
        ElementHandle n{};
        MS_cont_NextElement(cur, n);
        cur = n;
    }
    return added;
}

std::int32_t DSP_chain_Contours() {
    auto& S = CHAINSTATE;
    // Must come before the merge: gaps of, say, 0.005 at a unit of 1 stayed open while chaining
    // and are bridged now.
    setTolerance(DSP_chain_ContourTolerance());
    DSP_chain_Merge();
    const PointOptions base{0, 0, 0, static_cast<float>(kArcTolerance * unit())};
    bool any = false;
    for (const auto& c : S.chains) {
        if (!c.live || !c.closed) continue;
        any = true;
        bool first = true;
        for (std::int32_t k : c.segments) {
            const ChainSegment& g = S.segments[static_cast<std::size_t>(k)];
            PointOptions o = base;
            // Only the first segment of a chain asks for its start point.
            o.start = first ? 1 : 0;
            o.reverse = g.d;
            DSP_curve_AddElementPoints(o, g.element);
            first = false;
        }
        DSP_pbuf_EndContour(0);
    }
    return any ? static_cast<std::int32_t>(POINTBUFFER.points.size()) : 0;
}

std::vector<std::vector<ElementHandle>> DSP_chain_ClosedChains() {
    std::vector<std::vector<ElementHandle>> out;
    for (const auto& c : CHAINSTATE.chains) {
        if (!c.live || !c.closed) continue;
        std::vector<ElementHandle> v;
        for (std::int32_t k : c.segments) v.push_back(CHAINSTATE.segments[static_cast<std::size_t>(k)].element);
        out.push_back(std::move(v));
    }
    return out;
}

int DSP_chain_FillContainer(PrimitiveRecord& r) {
    std::uint16_t saved[8] = {};
    std::uint16_t flag = 0, position = 0;
    // The scan state belongs to the caller. It is replaced for both walks and put back at the
    // single exit.
    MS_scan_GetState(saved, flag, position);
    const std::uint16_t classes[8] = {2, 3, 4, 0, 0, 0, 0, 0};
    MS_scan_PutState(classes, flag, position);
    std::int32_t count = 0;
    ElementHandle cur{};
    MS_cont_NextElement(ElementHandle{}, cur);
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    for (std::int64_t steps = 0; cur.number != 0 && steps < maxSteps; ++steps) {
        // Counts each element, also those DSP_chain_Collect leaves out, so the pools cannot run
        // short.
        ++count;
        ElementHandle n{};
        MS_cont_NextElement(cur, n);
        cur = n;
    }
    int drawn = 0;
    POINTBUFFER.points.clear();
    POINTBUFFER.contours.clear();
    POINTBUFFER.contourStart = 0;
    if (count > 0) {
        // Pools left from earlier would make the allocation below fail.
        DSP_chain_Free();
        const std::int32_t n = std::max(count, kLeastPool);
        if (DSP_chain_Alloc(n, n)) {
            DSP_chain_Collect();
            DSP_chain_Contours();
            DSP_chain_Free();
        }
        if (!POINTBUFFER.points.empty()) {
            r.points = POINTBUFFER.points;
            // The contours are copied, so the face drawing does not depend on the shared buffer.
            const std::vector<std::int32_t> faces = POINTBUFFER.contours;
            drawn = DSP_kind_Faces(r, faces);
        }
    }
    DSP_pbuf_SetConsumer(nullptr);
    DSP_pbuf_Flush();
    MS_scan_PutState(saved, flag, position);
    return drawn;
}
