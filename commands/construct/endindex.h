// commands/construct/endindex.h — the end points of a container's elements
// by cells of the coincidence tolerance, for the chain walks that follow
// elements end to end: a point and the points it coincides with lie in the
// same or in neighbouring cells, so a walk looks at nine cells a step rather
// than at every element.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "store/tol.h"

// End: a record with float p[2] (the point) and an order (its element's
// place in the container walk).
template <class End>
class EndIndex {
public:
    void Add(const End& e) { cells_[KeyOf(e.p, 0, 0)].push_back(e); }
    // The first end in walk order near p that take(end) accepts; take tests
    // the coincidence the walk wants and what it passes over.
    template <class Take>
    const End* Find(const float* p, Take take) const {
        const End* best = nullptr;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find(KeyOf(p, dx, dy));
                if (it == cells_.end()) continue;
                for (const End& e : it->second) {
                    if (best && e.order >= best->order) continue;
                    if (!take(e)) continue;
                    best = &e;
                }
            }
        return best;
    }

private:
    struct CellKey {
        std::int64_t x, y;
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y; }
    };
    struct CellHash {
        std::size_t operator()(const CellKey& k) const {
            return std::hash<std::int64_t>()(k.x * 73856093 ^ k.y * 19349663);
        }
    };
    static CellKey KeyOf(const float* p, int dx, int dy) {
        const double cell = std::max<double>(DistanceTolerance, 1e-30);
        const auto at = [cell](double v) {
            return static_cast<std::int64_t>(std::clamp(std::floor(v / cell), -4e18, 4e18));
        };
        return {at(p[0]) + dx, at(p[1]) + dy};
    }
    std::unordered_map<CellKey, std::vector<End>, CellHash> cells_;
};
