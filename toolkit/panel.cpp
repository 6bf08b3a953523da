#include "toolkit/panel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/menu.h"
#include "toolkit/widg.h"

namespace {

bool IsEntryKind(std::int32_t kind) {
    return kind == ITEM_ENTRY || kind == ITEM_LABELLED_ENTRY || kind == ITEM_NUMERIC;
}

bool TakesChoices(std::int32_t kind) {
    return kind == ITEM_CHOICE || kind == ITEM_CYCLE || kind == ITEM_LIST;
}

// Greyed items show their label in the greyed-text pen; the segment's pen is
// all the layer needs to redraw them.
void Redraw(const Panel& panel, const PanelItem& item) {
    if (item.segment == 0) return;
    GW_seg_Open(item.segment);
    GW_draw_SelectPen(item.greyed ? panel.style.colours[6] : panel.style.colours[1]);
    GW_seg_Close();
    GW_draw_Update();
}

void Enable(const Panel& panel, PanelItem& item, std::int32_t on) {
    const std::uint8_t greyed = on ? 0 : 1;
    if (item.greyed == greyed) return;
    item.greyed = greyed;
    Redraw(panel, item);
}

}  // namespace

std::unique_ptr<Panel> UIT_panel_New() {
    try {
        auto panel = std::make_unique<Panel>();
        UIT_style_Default(&panel->style);
        return panel;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void UIT_panel_Free(std::unique_ptr<Panel>& panel) {
    if (!panel) return;
    for (const auto& item : panel->items)
        if (item->segment != 0) GW_seg_Delete(item->segment);
    panel.reset();
}

std::int32_t UIT_panel_AppendItem(Panel* panel, std::unique_ptr<PanelItem> item) {
    if (panel == nullptr || !item) return -1;
    try {
        panel->items.push_back(std::move(item));
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

PanelItem* UIT_panel_FindItem(Panel* panel, std::int32_t key) {
    if (panel == nullptr) return nullptr;
    for (const auto& item : panel->items)
        if (item->key == key) return item.get();
    return nullptr;
}

std::int32_t UIT_panel_NewGroup(Panel* panel, RadioGroup*& group) {
    group = nullptr;
    if (panel == nullptr) return -1;
    try {
        panel->groups.push_back(std::make_unique<RadioGroup>());
        group = panel->groups.back().get();
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

std::int32_t UIT_panel_SetHint(Panel* panel, std::int32_t key, const char* text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr || text == nullptr) return -1;
    try {
        item->hint = text;
        item->hasHint = true;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    GW_cmd_Send("hint " + std::to_string(item->segment) + " " + item->hint);
    return 0;
}

std::int32_t UIT_panel_SetEntryOption(Panel* panel, std::int32_t key, std::int32_t flag) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    if (IsEntryKind(item->kind)) item->option = static_cast<std::uint8_t>(flag ? 1 : 0);
    return 0;
}

std::int32_t UIT_panel_AddChoice(Panel* panel, std::int32_t key, std::int32_t value, std::int32_t value2,
                                 const char* text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr || !TakesChoices(item->kind)) return -1;
    try {
        item->choices.push_back(PanelChoice{text ? text : "", value, value2});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

std::int32_t UIT_panel_LinkItems(Panel* panel, std::int32_t key, std::int32_t next, std::int32_t other) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    item->next = next;
    item->other = other;
    return 0;
}

std::int32_t UIT_panel_EnableItem(Panel* panel, std::int32_t key, std::int32_t on) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    Enable(*panel, *item, on);
    return 0;
}

namespace {
bool Selects(std::int32_t mode, std::int32_t key, std::int32_t mask, std::int32_t first, std::int32_t second) {
    switch (mode) {
    case 0: return (mask & key) != 0;
    case 1: return true;
    case 2: return first == 0 && second == key;
    case 3: return first == key;
    default: return false;
    }
}
}  // namespace

std::int32_t UIT_panel_GetChoiceState(Panel* panel, const MenuTable* table, std::int32_t key,
                                      std::int32_t& value, std::string* text, std::int32_t& enabled,
                                      std::int32_t& word) {
    if (panel != nullptr) {
        PanelItem* item = UIT_panel_FindItem(panel, key);
        if (item == nullptr) return -1;
        const ButtonExt* ext = std::get_if<ButtonExt>(&item->ext);
        if (ext == nullptr) return -1;
        value = ext->firstCode;
        enabled = item->greyed ? 0 : 1;
        if (text) *text = ext->command;
        word = ext->secondCode;
        return 0;
    }
    if (table == nullptr) return -1;
    for (const auto& m : table->menus)
        for (const auto& e : m->entries) {
            if (e->commandId != key) continue;
            value = e->kind;
            enabled = e->enabled;
            if (text) *text = e->command;
            word = e->value;
            return 0;
        }
    return -1;
}

std::int32_t UIT_panel_SetToggles(Panel* panel, MenuTable* table, std::int32_t mode, std::int32_t key,
                                  std::int32_t state) {
    std::int32_t matched = 0;
    if (panel != nullptr)
        for (const auto& item : panel->items) {
            const ButtonExt* ext = std::get_if<ButtonExt>(&item->ext);
            if (item->kind != ITEM_BUTTON || ext == nullptr) continue;
            if (!Selects(mode, key, ext->mask, ext->firstCode, ext->secondCode)) continue;
            ++matched;
            Enable(*panel, *item, state);
        }
    if (table != nullptr)
        for (const auto& m : table->menus)
            for (const auto& e : m->entries) {
                if (!Selects(mode, key, e->flags, e->kind, e->value)) continue;
                ++matched;
                e->enabled = state;
            }
    return matched;
}

std::int32_t UIT_panel_SetItemText(Panel* panel, std::int32_t key, const char* text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr || text == nullptr) return -1;
    try {
        item->text = text;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    GW_cmd_Send("text " + std::to_string(item->segment) + " " + item->text);
    return 0;
}

std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, std::string& text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    try {
        text = item->text;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

std::int32_t UIT_panel_EditItem(Panel* panel, std::int32_t key) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    if (IsEntryKind(item->kind)) panel->editKey = key;
    return 0;
}

std::int32_t UIT_panel_EndEdit(Panel* panel) {
    if (panel == nullptr) return -1;
    panel->editKey = 0;
    return 0;
}

std::int32_t UIT_panel_GetItemHandle(Panel* panel, std::int32_t key) {
    const PanelItem* item = UIT_panel_FindItem(panel, key);
    return item == nullptr ? 0 : item->segment;
}

namespace {

// True when one of the event's select-data words is the handle.
bool NamesWindow(const RawEvent& raw, std::int32_t handle) {
    const int words = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < words; ++i)
        if (le::s32(raw.select + 4 * i) == handle) return true;
    return false;
}

// The first keyed item whose segment lies on one of the paths (each path
// innermost first).
PanelItem* ItemOnPaths(Panel& panel, const std::vector<GwPath>& paths) {
    for (const GwPath& path : paths)
        for (std::int32_t handle : path)
            for (const auto& item : panel.items)
                if (item->segment != 0 && item->segment == handle && item->key != ITEM_KEY_NONE) return item.get();
    return nullptr;
}

}  // namespace

std::int32_t UIT_panel_FilterEvent(RawEvent* raw, Panel* panel, PanelItem*& item) {
    item = nullptr;
    if (raw == nullptr || panel == nullptr) return -1;
    PanelItem* edited = panel->editKey != 0 ? UIT_panel_FindItem(panel, panel->editKey) : nullptr;
    if (raw->kind == RAW_KEY) {
        // The key string is kept zero-terminated in a field longer than the word.
        if (edited == nullptr || edited->greyed ||
            std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) != 0)
            return -1;
        item = edited;
        return 1;
    }
    if (raw->kind == RAW_TEXT) {
        if (edited == nullptr || edited->greyed) return -1;
        const std::size_t n = static_cast<std::size_t>(std::clamp(raw->textLength, 0, kRawTextBytes));
        if (UIT_panel_SetItemText(panel, edited->key, std::string(raw->text, strnlen(raw->text, n)).c_str()) != 0)
            return -1;
        item = edited;
        return 0;
    }
    if (raw->kind != RAW_DEVICE || raw->subKind != SUB_PICK || panel->window == 0 ||
        !NamesWindow(*raw, panel->window))
        return -1;
    GW_win_Select(panel->window);
    std::vector<GwPath> paths;
    GW_pick_AtPoint(raw->x, raw->y, paths);
    PanelItem* hit = ItemOnPaths(*panel, paths);
    if (hit == nullptr || hit->greyed) return -1;
    if (IsEntryKind(hit->kind)) UIT_panel_EditItem(panel, hit->key);
    item = hit;
    return 1;
}
