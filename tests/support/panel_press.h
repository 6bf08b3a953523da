// tests/support/panel_press.h — the raw event of the operator clicking a
// panel item: a select press at the item's centre whose select data names
// the panel's window, as the graphics layer reports it, is offered to the
// panel first (it presses the item); the release that completes the click is
// handed back for the panel's owner to take.
#pragma once

#include <array>
#include <cstring>

#include "common/le.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "toolkit/panel.h"

inline bool PressPanelItem(const Panel& panel, std::int32_t key, RawEvent& raw) {
    const PanelItem* item = nullptr;
    for (const auto& it : panel.items)
        if (it->key == key) item = it.get();
    if (item == nullptr) return false;
    GW_win_Select(panel.window);
    const std::array<float, 3> centre{(item->rect[0] + item->rect[2]) / 2, (item->rect[1] + item->rect[3]) / 2, 0};
    std::array<float, 3> device{};
    if (GW_conv_Point(GwSpace::world, GwSpace::device, centre, device) != GW_OK) return false;
    raw = RawEvent{};
    raw.kind = RAW_DEVICE;
    raw.subKind = SUB_PICK;
    raw.value = 1;
    raw.x = device[0];
    raw.y = device[1];
    le::put32(raw.select, static_cast<std::uint32_t>(panel.window));
    raw.selectLength = 4;
    PanelItem* pressed = nullptr;
    RawEvent press = raw;
    UIT_panel_FilterEvent(&press, const_cast<Panel*>(&panel), pressed);
    raw.subKind = SUB_LOC_PRESS;  // the locator event that completes the click
    return true;
}

inline RawEvent KeyEvent(const char* name) {
    RawEvent raw;
    raw.kind = RAW_KEY;
    std::strncpy(raw.key, name, kRawKeyBytes);
    return raw;
}

inline RawEvent TextEvent(const char* text) {
    RawEvent raw;
    raw.kind = RAW_TEXT;
    std::strncpy(raw.text, text, kRawTextBytes);
    raw.textLength = static_cast<std::int32_t>(std::strlen(raw.text));
    return raw;
}
