// tests/support/toggle_look.h — what the headless layer shows of a toggle's
// indicator: the box its frame spans and the pens its lines are drawn in, so
// that a test can tell a marked toggle from an unmarked one by the picture
// rather than by the state byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/panel.h"

struct ToggleLook {
    float box[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 over every line of the frame
    std::vector<std::int32_t> pens;  // the shown pen of every line, in order
    bool drawn = false;
};

inline ToggleLook LookOfToggle(const Panel& panel, std::int32_t key) {
    ToggleLook look;
    const PanelItem* item = nullptr;
    for (const auto& it : panel.items)
        if (it->key == key) item = it.get();
    if (item == nullptr || item->body == 0) return look;
    const auto& layer = static_cast<const HeadlessLayer&>(GW_layer_Get());
    const HeadlessLayer::Segment* body = layer.FindSegment(item->body);
    if (body == nullptr) return look;
    look.box[0] = look.box[1] = 1e9f;
    look.box[2] = look.box[3] = -1e9f;
    for (const auto& p : body->primitives) {
        look.pens.push_back(layer.ShownPen(item->body, p));
        for (const GwPoint& q : p.points) {
            look.box[0] = std::min(look.box[0], q.x);
            look.box[1] = std::min(look.box[1], q.y);
            look.box[2] = std::max(look.box[2], q.x);
            look.box[3] = std::max(look.box[3], q.y);
        }
        look.drawn = true;
    }
    return look;
}
