// toolkit/pal.cpp — the line-type samples.
#include "toolkit/pal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/gwl.h"
#include "store/elem.h"
#include "toolkit/services.h"

namespace {

struct Element {
    float length;
    bool dash;
};

// The patterns' elements in the type's order, the first one the element
// that sits in the middle of the sample.
std::vector<Element> elementsOf(int type, int pattern, const float l[4]) {
    switch (type) {
    case 1: return {{l[0], true}, {l[1], false}};
    case 2: return {{l[2], true}, {l[1], false}, {l[0], true}, {l[1], false}};
    case 3: return {{l[0], true}, {l[1], false}, {l[2], true}, {l[1], false}, {l[2], true}, {l[1], false}};
    case 4: return {{l[0], true}, {l[1], false}, {l[2], true}, {l[3], false}};
    case 5:
        if (pattern == 1) return {{l[0], true}, {l[1], false}, {l[2], true}, {l[1], false}};
        return {{l[2], true}, {l[1], false}, {l[0], true}, {l[1], false}, {l[0], true}, {l[1], false}};
    default: return {};
    }
}

// The dashes of the sample's right half as [from, to] along x, from the
// middle element's half outwards, cut at the sample's end.
std::vector<std::array<float, 2>> rightHalf(const std::vector<Element>& e) {
    std::vector<std::array<float, 2>> dashes;
    float period = 0;
    for (const Element& el : e) period += std::max(el.length, 0.0f);
    // A pattern without length (or one too fine to draw) is a solid line.
    if (e.empty() || !(period > 1e-4f)) {
        dashes.push_back({0.0f, kSampleHalfWidth});
        return dashes;
    }
    float x = 0.5f * std::max(e[0].length, 0.0f);
    if (e[0].dash && x > 0) dashes.push_back({0.0f, std::min(x, kSampleHalfWidth)});
    // At most this many elements fit before the end: the period is above 1e-4.
    for (std::size_t i = 1; x < kSampleHalfWidth; ++i) {
        const Element& el = e[i % e.size()];
        const float next = x + std::max(el.length, 0.0f);
        if (el.dash && next > x) dashes.push_back({x, std::min(next, kSampleHalfWidth)});
        x = next;
    }
    return dashes;
}

void line(float x0, float x1) {
    GW_draw_Polyline({GwPoint{x0, kSampleY}, GwPoint{x1, kSampleY}});
}

void selectPen(std::int32_t pen) {
    if (pen >= 0) GW_draw_SelectPen(pen);
}

}  // namespace

void UIT_pal_DrawLineType(std::int16_t type, std::int16_t pattern) {
    if (type < 1 || type > 6) return;
    std::int32_t interfacePen = -1;
    UIT_services().interfacePen(1, interfacePen);
    const std::int32_t drawingPen = UIT_services().penOf(STOREDEFAULTS.colour);
    const bool interfaceGround = type <= 2;
    const std::int32_t groundPen = interfaceGround ? interfacePen : drawingPen;
    const std::int32_t linePen = interfaceGround ? drawingPen : interfacePen;
    selectPen(groundPen);
    line(-kSampleHalfWidth, kSampleHalfWidth);

    LineTypeRecord record;
    if (UIT_services().lineType(type, record) != 0 || pattern < 1 || pattern > record.patterns) return;
    float l[4] = {};
    if (record.lengths) {
        const int n = std::clamp<int>(record.perPattern, 0, 4);
        for (int i = 0; i < n; ++i) {
            const float v = record.lengths[(pattern - 1) * record.perPattern + i] * kSampleScale;
            l[i] = std::isfinite(v) ? v : 0.0f;
        }
    }
    if (type == 1 && l[0] > kSampleLimit1) return;
    if (type == 2 && l[2] > kSampleLimit2) return;
    selectPen(linePen);
    // The left half is the right half's mirror image.
    for (const auto& d : rightHalf(elementsOf(type, pattern, l))) {
        line(d[0], d[1]);
        line(-d[1], -d[0]);
    }
}
