// toolkit/panel.cpp — panels and panel items: the records, items by key,
// states and looks, choices, numeric fields, editing and the event filter,
// the list and pop-up choice items with their list windows, and the pending
// picks those lists hand to their panels.
#include "toolkit/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/menu.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/widg.h"

namespace {

// --- the registry of list items and the pending picks ---------------------------------

struct RegistryCell {
    // Not owned: the panel's item vector holds the item. ReleaseItem unregisters a list item
    // before that vector destroys it, so a cell does not outlive what it points to.
    PanelItem* item = nullptr;
    Panel* panel = nullptr;
    std::unique_ptr<RegistryCell> next;
};

// State shared by all panels, because the list callbacks receive a list id and no panel.
// pendingPick points into the registry chain and pendingCycle at an item some panel owns, so
// whatever destroys a cell, an item or a panel has to clear them first; ForgetPending and
// UIT_panel_UnregisterList do this.
struct PanelGlobals {
    std::unique_ptr<RegistryCell> registry;
    RegistryCell* pendingPick = nullptr;   // a list item whose list delivered a pick
    PanelItem* pendingCycle = nullptr;     // the pop-up choice whose pop-up is or was open
    Panel* pendingCyclePanel = nullptr;
} G;

// The name of the default style panels take.
constexpr const char* kDefaultStyle = "PANEL";
// The fixed texts of the layer call after a pick: the special event that
// tells the panel's owner.
constexpr const char* kWakeCommand = "wake list";

// Types with a text object that set-text writes (others write their label).
bool WritesTextObject(std::int32_t t) {
    return t == 0 || t == 1 || t == 2 || t == 7 || t == 11 || t == 15 || t == 17 || t == 18;
}
bool ReadsTextObject(std::int32_t t) {
    return t == 0 || t == 1 || t == 2 || t == 7 || t == 15 || t == 17 || t == 18;
}
bool TakesTyping(std::int32_t t) { return t == ITEM_ENTRY || t == ITEM_LABELLED_ENTRY || t == ITEM_NUMERIC; }
// A pop-up choice can hold the edit field although its text comes from a pick, so it counts for
// UIT_panel_EditItem and UIT_panel_MarkEditField but not for reading the echo buffer.
bool EditType(std::int32_t t) { return TakesTyping(t) || t == ITEM_CYCLE; }

// Null for a null item as well as for an item with other extension data, so callers pass the
// result of UIT_panel_FindItem straight in and test once.
ChoiceList* Choices(PanelItem* item) { return item ? std::get_if<ChoiceList>(&item->ext) : nullptr; }
NumberLimits* Limits(PanelItem* item) {
    return item && item->kind == ITEM_NUMERIC ? std::get_if<NumberLimits>(&item->ext) : nullptr;
}

// Run before segments are touched, so that the calls work in the panel's own window. A panel
// without a window (0) leaves the current selection alone.
void Select(const Panel& panel) {
    if (panel.window != 0) GW_win_Select(panel.window);
}

// Looks are the pens of the item's segments: -1 gives a segment its own again.
void PenOn(std::int32_t segment, std::int32_t pen) {
    // Handle 0 means the item has no such part, so callers may pass every handle of an item
    // unchecked.
    if (segment != 0) GW_seg_SetPen(segment, pen);
}

void DrawEnabled(const Panel& panel, PanelItem& item) {
    Select(panel);
    // An enabled item gets -1, its segments' own pens, so the same switch both greys an item and
    // undoes the greying.
    const std::int32_t grey = item.disabled ? panel.look.greyedPen : -1;
    switch (item.kind) {
    case ITEM_BUTTON:
    case ITEM_PICTURE_BUTTON:
        PenOn(item.textHandle, grey);
        PenOn(item.label, grey);
        break;
    case ITEM_TEXT: PenOn(item.area, grey); break;
    case ITEM_LABEL:
    case ITEM_ETCHED:
    case 12:
    case ITEM_LIST:
    case ITEM_BUTTON_BOX:
    case ITEM_TITLE_TEXT: break;
    default:
        PenOn(item.body != 0 ? item.body : item.segment, grey);
        PenOn(item.label, grey);
        break;
    }
    GW_draw_Update();
}

void DrawHint(const Panel& panel, PanelItem& item) {
    // The area wins where a kind falls in both sets, since the choice below tests onArea first.
    const bool onArea = item.kind == ITEM_TEXT || item.kind == ITEM_CYCLE || item.kind == ITEM_NUMERIC;
    const bool onFrame = (item.kind >= 1 && item.kind <= 9) || item.kind == ITEM_PICTURE_BUTTON;
    if (!onArea && !onFrame) return;
    Select(panel);
    // The mark follows the presence of a hint, not its length: an empty hint text still sets it,
    // and only a reset optional clears it.
    GW_seg_SetMark(onArea ? item.area : item.segment, item.hint ? 1 : 0);
}

void Redraw(const Panel& panel, PanelItem& item, bool label) {
    Select(panel);
    UIT_widg_ShowText(panel.style, item, label);
}

// Stores the text in the string that belongs to the item's kind and redraws that part. Running out
// of memory is swallowed here, so UIT_panel_SetItemText and the other callers report success
// regardless.
void ShowText(Panel& panel, PanelItem& item, const char* text) {
    try {
        if (WritesTextObject(item.kind)) {
            item.text = text;
            Redraw(panel, item, false);
        } else {
            item.labelString = text;
            Redraw(panel, item, true);
        }
    } catch (const std::bad_alloc&) {
    }
}

// Drops the pending pick or choice that names an item (or, with a null
// item, anything of the panel).
void ForgetPending(const PanelItem* item, const Panel* panel) {
    // A null panel switches the panel test off: ReleaseItem clears by item, UIT_panel_Free by
    // panel. The pick is reached through its registry cell, so this has to run while that cell
    // still exists.
    if (G.pendingPick && (G.pendingPick->item == item || (panel && G.pendingPick->panel == panel)))
        G.pendingPick = nullptr;
    if (G.pendingCycle && (G.pendingCycle == item || (panel && G.pendingCyclePanel == panel))) {
        G.pendingCycle = nullptr;
        G.pendingCyclePanel = nullptr;
    }
}

void CloseListWindow(PanelItem& item) {
    ChoiceList* c = Choices(&item);
    if (!c || c->listWindow <= 0) return;
    const std::int32_t id = c->listWindow;
    // Cleared before the release below. Should that release call UIT_panel_CloseCyclePopup, the
    // callback finds no item with this list id and returns -1, which leaves the freeing to the end
    // of this function.
    c->listWindow = -1;
    if (item.kind == ITEM_CYCLE && UIT_services().owner() == id) {
        // The pop-up holds exclusive input: releasing it closes the pop-up.
        UIT_services().releaseOwner();
    }
    ListWindow* l = nullptr;
    // Looked up again because the release above may already have removed the list; freeing goes
    // ahead only for an id that is still known.
    if (UIT_list_Find(id, l) == 0) UIT_list_Free(id);
}

// Releases what an item owns beyond its record.
void ReleaseItem(Panel* panel, PanelItem& item) {
    // Pending pointers go first, then the list window, then the registry cell, and last the
    // group's reference. After this nothing in G or in the radio group points at the item and its
    // owner may destroy it.
    ForgetPending(&item, nullptr);
    CloseListWindow(item);
    if (item.kind == ITEM_LIST) UIT_panel_UnregisterList(&item);
    if (item.group && item.group->member == &item) item.group->member = nullptr;
    (void)panel;
}

// The event's select data as words.
std::vector<std::int32_t> Path(const RawEvent& raw) {
    std::vector<std::int32_t> v;
    // The length comes with the event, so it is held to the buffer's size, and a trailing part of
    // a word is dropped: 10 bytes give 2 words.
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) v.push_back(le::s32(raw.select + 4 * i));
    return v;
}

bool NamesWindow(const std::vector<std::int32_t>& path, std::int32_t window) {
    return window != 0 && std::find(path.begin(), path.end(), window) != path.end();
}

// The object a device event names: the innermost entry of its path that some
// test accepts; when the path names only the panel's window, what the layer
// finds under the event's point there.
template <class Accept>
std::int32_t EventObject(const RawEvent& raw, const Panel& panel, Accept accept) {
    // The event's own path is tried first, word by word from its start, and the first accepted
    // handle wins. The costlier search by point runs only when the path names the panel's window
    // but no accepted object, so an event from another window gives 0.
    const std::vector<std::int32_t> path = Path(raw);
    for (std::int32_t h : path)
        if (h != 0 && accept(h)) return h;
    if (!NamesWindow(path, panel.window)) return 0;
    GW_win_Select(panel.window);
    std::vector<GwPath> paths;
    GW_pick_AtPoint(raw.x, raw.y, paths);
    // Walked from the last path found to the first, so where several objects lie under the point
    // the last reported one wins.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        for (std::int32_t h : *it)
            if (h != 0 && accept(h)) return h;
    return 0;
}

PanelItem* ItemOfArea(Panel& panel, std::int32_t object) {
    // Items without an area hold 0 there, so a lookup of 0 would otherwise match the first of
    // them.
    if (object == 0) return nullptr;
    for (const auto& it : panel.items)
        if (it->area == object) return it.get();
    return nullptr;
}

// The value shown in a numeric field as a real: its text parsed; a text
// without a finite number reads as not finite.
float ParseShown(const PanelItem& item) {
    const char* s = item.text.c_str();
    char* end = nullptr;
    // strtof stops at the first character that does not fit, so "12 mm" reads as 12. Text with no
    // leading number leaves end at s and, like "inf", becomes NaN, which Clamp then turns into the
    // minimum.
    const float v = std::strtof(s, &end);
    if (end == s || !std::isfinite(v)) return std::nanf("");
    return v;
}

// Clamps the value and records the clamp state. A value that is no finite
// number is the minimum, raised to it.
float Clamp(NumberLimits& n, float v) {
    // With limits 0 and 10, a value of 12 becomes 10 with state 1, -3 becomes 0 with state -1, and
    // 7 stays with state 0. The maximum is tested last, so it wins if the limits are crossed.
    n.clampState = 0;
    if (!std::isfinite(v)) {
        v = n.minimum;
        n.clampState = -1;
    }
    if (n.minimum > v) {
        v = n.minimum;
        n.clampState = -1;
    }
    if (v > n.maximum) {
        v = n.maximum;
        n.clampState = 1;
    }
    return v;
}

// First writes a default text for the kind, then lets the field's own format replace it if that
// format is accepted. Kind 0 cuts toward zero, so 2.9 shows as 2 and -2.9 as -2.
std::string FormatValue(const NumberLimits& n, float v) {
    char out[64];
    if (n.formatKind == 0) {
        const double t = std::trunc(static_cast<double>(v));
        // Bounded before the cast, because converting a double that does not fit the integer type
        // is undefined behaviour.
        const long long whole = t > 9e15 ? 9000000000000000LL : t < -9e15 ? -9000000000000000LL : static_cast<long long>(t);
        std::snprintf(out, sizeof out, "%lld", whole);
    } else {
        std::snprintf(out, sizeof out, "%g", static_cast<double>(v));
    }
    // The field's own format, when it names one conversion of the kind.
    const std::string f = n.format;
    const std::size_t pct = f.find('%');
    const bool oneConversion = pct != std::string::npos && f.find('%', pct + 1) == std::string::npos;
    if (oneConversion && f.find('*') == std::string::npos && f.find('n') == std::string::npos) {
        const char conv = f.empty() ? 0 : f.back();
        if (n.formatKind == 0 && (conv == 'd' || conv == 'i')) {
            const double t = std::trunc(static_cast<double>(v));
            // The field's format takes an int here, not the long long of the default text above,
            // hence the tighter bounds of two thousand million either way.
            const int whole = t > 2e9 ? 2000000000 : t < -2e9 ? -2000000000 : static_cast<int>(t);
            std::snprintf(out, sizeof out, f.c_str(), whole);
        } else if (n.formatKind == 1 && (conv == 'f' || conv == 'g' || conv == 'e')) {
            std::snprintf(out, sizeof out, f.c_str(), static_cast<double>(v));
        }
    }
    return out;
}

bool Hidden(const PanelItem& item) { return item.hidden != 0; }
// The test the event filter applies before an item may take input: both flags have to be clear.
bool Usable(const PanelItem& item) { return !item.disabled && !Hidden(item); }

}  // namespace

// --- panels ---------------------------------------------------------------------------------

std::unique_ptr<Panel> UIT_panel_New() {
    std::unique_ptr<Panel> panel;
    try {
        panel = std::make_unique<Panel>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    UIT_style_Defaults(&panel->style);
    panel->look = UIT_style_PanelLook();
    PanelStyle named;
    // The built-in defaults were filled in first, so a panel has a complete style even when no
    // style of the default name is registered. The pen below is read after this so that it comes
    // from the style finally chosen.
    if (UIT_style_Find(kDefaultStyle, named) == 0) panel->style = named.body;
    panel->pen = panel->style.colours[0];
    // Both start from the field the echo service is working on now. A non-zero savedEcho later
    // makes UIT_panel_EndEdit restart the echo instead of ending it.
    panel->editField = panel->savedEcho = UIT_services().echoField();
    return panel;
}

void UIT_panel_Free(std::unique_ptr<Panel>& panel) {
    if (!panel) return;
    // The segments of a window already released went with it; selecting it
    // to delete them would make a new, empty window over the screen.
    const bool windowKept = panel->window == 0 || GW_win_Exists(panel->window) == GW_OK;
    for (const auto& item : panel->items) {
        // Comes before the segment is deleted and while the panel still exists, since closing a
        // list window and unregistering both need the item's record.
        ReleaseItem(panel.get(), *item);
        if (item->segment != 0 && windowKept) {
            Select(*panel);
            GW_seg_Delete(item->segment);
        }
    }
    ForgetPending(nullptr, panel.get());
    // The list stores plain pointers whose ownership UIT_panel_AppendCell gave up, so each is cast
    // back to its type here and deleted by a unique_ptr.
    UIT_cell_Clear(panel->extra, [](void* p) { std::unique_ptr<PanelCell> gone(static_cast<PanelCell*>(p)); });
    panel.reset();
}

// Takes the item over in every case: if the vector cannot grow, the item is destroyed on return
// and the caller must not use it again.
std::int32_t UIT_panel_AppendItem(Panel* panel, std::unique_ptr<PanelItem> item) {
    if (panel == nullptr) return -1;
    if (!item) {
        kvdtrdv_status_printf("Panel %s: no item to append\n", panel->name.c_str());
        return -1;
    }
    PanelItem* raw = item.get();
    try {
        panel->items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Registered only once the panel holds the item, so the registry does not name an item that
    // was refused.
    if (raw->kind == ITEM_LIST) UIT_panel_RegisterList(panel, raw);
    return 0;
}

std::int32_t UIT_panel_AppendCell(CellList& head, PanelCell*& cell) {
    cell = nullptr;
    std::unique_ptr<PanelCell> c;
    try {
        c = std::make_unique<PanelCell>();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    CellList* slot = &head;
    while (*slot) slot = &(*slot)->next;
    // Pushing onto the empty link at the chain's end appends, which keeps the cells in the order
    // they were added. The unique_ptr lets go only after the push succeeded, so a failure frees
    // the cell and leaves the caller's pointer null.
    if (UIT_cell_Push(*slot, c.get()) != 0) return -1;
    cell = c.release();
    return 0;
}

std::int32_t UIT_panel_NewGroup(Panel* panel, RadioGroup*& group) {
    group = nullptr;
    if (panel == nullptr) return -1;
    try {
        // The panel owns the group through a pointer, so the address handed out stays valid when
        // the vector grows and ends with the panel.
        panel->groups.push_back(std::make_unique<RadioGroup>());
        group = panel->groups.back().get();
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// Switches the window's visibility and brings the list items in line with it: hiding closes their
// list windows, showing opens one for each visible list item that has none. Lists are thus rebuilt
// from the items' choices, not kept while the panel is hidden.
std::int32_t UIT_panel_Show(Panel* panel, std::int32_t on) {
    if (panel == nullptr || panel->window == 0) return -1;
    GW_win_Select(panel->window);
    GW_win_SetOptions(on ? "visibility=on" : "visibility=off");
    InterfaceObject* object = nullptr;
    const bool known = panel->formId >= 0 && UIT_obj_Find(panel->formId, object) == 0;
    for (const auto& it : panel->items) {
        PanelItem& item = *it;
        ChoiceList* c = item.kind == ITEM_LIST ? Choices(&item) : nullptr;
        if (!c) continue;
        if (!on || Hidden(item)) {
            CloseListWindow(item);
            // CloseListWindow returns early for an id of 0, so the closed state is set to -1 here
            // for that case too.
            c->listWindow = -1;
            continue;
        }
        if (c->listWindow > 0) continue;
        if (!known) return -1;
        std::int32_t id = -1;
        // A list without choices is still made with one row. An item's own callbacks take
        // precedence; the defaults find the item again through the registry by the list's id.
        const std::int32_t r = UIT_list_Create(id, panel->formId, LIST_KIND_WINDOW, item.rect, std::max(c->count, 1),
                                               c->select ? c->select : UIT_panel_ListPick,
                                               c->row ? c->row : UIT_panel_ListRowText, LIST_BAR_SCROLL);
        // A list that cannot be made does not stop the others. Its listWindow stays unset, so the
        // next call to show the panel tries again.
        if (r != 0) continue;
        // Has to be stored before the redraw below: UIT_panel_ListRowText matches on this id, so
        // rows asked for during creation found no item and only now get their texts.
        c->listWindow = id;
        // Its rows are the item's choices from now on: the first page again.
        UIT_list_Scroll(id, LIST_REDRAW, 0);
        if (c->title) UIT_list_SetTitle(id, c->title->c_str());
    }
    GW_draw_Update();
    return 0;
}

// --- finding and reading ---------------------------------------------------------------------

PanelItem* UIT_panel_FindItem(Panel* panel, std::int32_t key) {
    if (panel == nullptr) return nullptr;
    // If two items share a key, the one appended first is found and the later one cannot be
    // reached by key.
    for (const auto& item : panel->items)
        if (item->key == key) return item.get();
    return nullptr;
}

std::int32_t UIT_panel_GetItemState(Panel* panel, std::int32_t key) {
    const PanelItem* item = UIT_panel_FindItem(panel, key);
    return item ? item->state : -1;
}

std::int32_t UIT_panel_GetItemHandle(Panel* panel, std::int32_t key) {
    const PanelItem* item = UIT_panel_FindItem(panel, key);
    return item ? item->segment : 0;
}

std::int32_t UIT_panel_GetTextObject(Panel* panel, std::int32_t key) {
    const PanelItem* item = UIT_panel_FindItem(panel, key);
    if (!item) return 0;
    const std::int32_t t = item->kind;
    return (t >= 0 && t <= 7) || t == 10 || t == 11 || t == 15 || t == 17 || t == 18 ? item->textHandle : 0;
}

std::int32_t UIT_panel_GetItemTextObject(Panel* panel, std::int32_t key) {
    const PanelItem* item = UIT_panel_FindItem(panel, key);
    return item && item->kind == ITEM_TEXT ? item->textHandle : 0;
}

// Reads from one of three places: the echo service's buffer for a typing field without plain echo,
// the text for kinds with a text object, otherwise the label. The result is cut to the buffer and
// terminated: 12 characters into a buffer of 8 give the first 7. On -1 the buffer is untouched.
std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, char* buffer, std::size_t size) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (buffer == nullptr || size == 0 || item == nullptr) return -1;
    std::string value;
    if (TakesTyping(item->kind) && !item->plainEcho) {
        char typed[kPanelValueChars + 1] = {};
        UIT_services().copyEchoBuffer(typed);
        typed[kPanelValueChars] = '\0';
        value = typed;
    } else if (ReadsTextObject(item->kind)) {
        value = item->text;
    } else {
        value = item->labelString;
    }
    const std::size_t n = std::min({value.size(), size - 1, kPanelValueChars});
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return 0;
}

// Goes through a fixed buffer and the overload above, so the string is cut at kPanelValueChars as
// well. The text is not changed when the item is not found.
std::int32_t UIT_panel_GetItemValue(Panel* panel, std::int32_t key, std::string& text) {
    char buffer[kPanelValueChars + 1];
    if (UIT_panel_GetItemValue(panel, key, buffer, sizeof buffer) != 0) return -1;
    try {
        text = buffer;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

std::int32_t UIT_panel_GetChoice(Panel* panel, std::int32_t key, char* buffer, std::size_t size,
                                 std::int32_t* value) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c) return -1;
    // The selected index is not adjusted when choices are removed, so it may point past the end;
    // that reads as no choice and gives -1. On success the return value is the index itself, not
    // 0.
    PanelChoice* choice = UIT_choice_Nth(c->first.get(), c->selected);
    if (!choice) return -1;
    if (buffer && size > 0) {
        // Both arms make a temporary string, whose life the reference extends to the end of this
        // block.
        const std::string& t = choice->text ? *choice->text : std::string();
        const std::size_t n = std::min({t.size(), size - 1, kPanelValueChars});
        std::memcpy(buffer, t.data(), n);
        buffer[n] = '\0';
    }
    if (value) *value = choice->value;
    return c->selected;
}

// --- changing items ----------------------------------------------------------------------------

std::int32_t UIT_panel_SetItemText(Panel* panel, std::int32_t key, const char* text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr || text == nullptr) return -1;
    ShowText(*panel, *item, text);
    return 0;
}

std::int32_t UIT_panel_SetItemState(Panel* panel, std::int32_t key, std::int32_t on) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    Select(*panel);
    UIT_panel_SetState(panel->style, item, on);
    return 0;
}

namespace {
void Enable(Panel& panel, PanelItem& item, std::int32_t on) {
    const std::uint8_t disabled = on ? 0 : 1;
    // Must leave early when nothing changes: UIT_panel_FlipLook toggles the sunken look, so
    // enabling an enabled item would otherwise turn its look round.
    if (item.disabled == disabled) return;
    item.disabled = disabled;
    Select(panel);
    UIT_panel_FlipLook(&item);
    DrawEnabled(panel, item);
}
}  // namespace

std::int32_t UIT_panel_EnableItem(Panel* panel, std::int32_t key, std::int32_t on) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    Enable(*panel, *item, on);
    return 0;
}

std::int32_t UIT_panel_ShowItem(Panel* panel, std::int32_t key, std::int32_t on) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    item->hidden = on ? 0 : 1;
    Select(*panel);
    // A hidden item's picture leaves the window: its segment is drawn in the
    // background pen, which the renderer paints over.
    const std::int32_t pen = on ? -1 : panel->style.colours[0];
    for (std::int32_t s : {item->segment, item->field, item->label}) PenOn(s, pen);
    if (item->kind == ITEM_LIST) {
        // The window is closed whether the item is shown or hidden. Only UIT_panel_Show opens list
        // windows, so a list item made visible again appears with the next call of that function.
        CloseListWindow(*item);
        if (ChoiceList* c = Choices(item)) c->listWindow = -1;
    }
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_panel_SetHint(Panel* panel, std::int32_t key, const char* text) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr || text == nullptr) return -1;
    try {
        item->hint.emplace(text);
    } catch (const std::bad_alloc&) {
        // Without memory the item ends with no hint rather than the old one, and the mark drawn
        // below agrees with that.
        item->hint.reset();
    }
    DrawHint(*panel, *item);
    return 0;
}

std::int32_t UIT_panel_ClearHint(Panel* panel, std::int32_t key) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    item->hint.reset();
    DrawHint(*panel, *item);
    return 0;
}

std::int32_t UIT_panel_SetPlainEcho(Panel* panel, std::int32_t key, std::int32_t flag) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    if (TakesTyping(item->kind)) item->plainEcho = static_cast<std::uint8_t>(flag ? 1 : 0);
    return 0;
}

std::int32_t UIT_panel_SetLinks(Panel* panel, std::int32_t key, std::int32_t previous, std::int32_t next) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    // The links are keys and are stored unchecked. UIT_panel_EditNext resolves them when it
    // follows them and stops at a key that no item has.
    item->previousField = previous;
    item->nextField = next;
    return 0;
}

std::int32_t UIT_panel_MarkEditField(Panel* panel, std::int32_t on, std::int32_t field) {
    // Items without a field hold 0, so 0 is refused rather than matched against them.
    if (panel == nullptr || field == 0) return -1;
    for (const auto& it : panel->items) {
        PanelItem& item = *it;
        if (item.field != field) continue;
        if (!EditType(item.kind)) return -1;
        Select(*panel);
        PenOn(item.body != 0 ? item.body : item.segment, on ? panel->look.focusPen : -1);
        GW_draw_Update();
        return 0;
    }
    return -1;
}

std::int32_t UIT_panel_DeleteItem(Panel* panel, std::int32_t key) {
    if (panel == nullptr) return -1;
    auto it = std::find_if(panel->items.begin(), panel->items.end(),
                           [key](const std::unique_ptr<PanelItem>& p) { return p->key == key; });
    if (it == panel->items.end()) return -1;
    PanelItem& item = **it;
    // The order matters: the segment and the edit field are dealt with while the record is alive,
    // ReleaseItem then removes the references from outside, and erase destroys the item last. The
    // reference is dead after the erase.
    if (item.segment != 0) {
        Select(*panel);
        GW_seg_Delete(item.segment);
    }
    // Without this the panel would go on naming a field that is gone, and the event filter
    // compares typed text against editField.
    if (panel->editField != 0 && panel->editField == item.field) {
        panel->editField = 0;
        panel->editKey = 0;
    }
    ReleaseItem(panel, item);
    panel->items.erase(it);
    return 0;
}

// --- choices -----------------------------------------------------------------------------------

PanelChoice* UIT_choice_Nth(PanelChoice* first, std::int32_t n) {
    // Counts from 0. For n = 2 the test sees 2, 1, 0 and returns the third choice; a negative n or
    // one past the end gives null, which callers rely on instead of checking the range.
    if (n < 0) return nullptr;
    for (PanelChoice* c = first; c; c = c->next.get())
        if (n-- == 0) return c;
    return nullptr;
}

// Move assignment takes the successor out of the old head before deleting it, so each node is
// destroyed with an empty next pointer.
void UIT_choice_FreeList(std::unique_ptr<PanelChoice>& first) {
    // Iteratively, so that a long chain does not recurse through destructors.
    while (first) first = std::move(first->next);
}

namespace {

bool Append(ChoiceList& c, std::int32_t mark, std::int32_t value, const char* text) {
    std::unique_ptr<PanelChoice> choice;
    try {
        choice = std::make_unique<PanelChoice>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    choice->mark = mark;
    choice->value = value;
    try {
        if (text) choice->text.emplace(text);
    } catch (const std::bad_alloc&) {
        // A choice whose text could not be stored is kept without one and still counts; the row
        // callbacks show it as an empty row. False is returned only when the choice itself could
        // not be made.
        choice->text.reset();
    }
    std::unique_ptr<PanelChoice>* slot = &c.first;
    while (*slot) slot = &(*slot)->next;
    *slot = std::move(choice);
    ++c.count;
    return true;
}

// Call after every change of count. The list asks for rows up to the number it was given, while
// the row callbacks refuse rows from count on.
void FollowCount(const ChoiceList& c) {
    if (c.listWindow > 0) UIT_list_SetRowCount(c.listWindow, c.count);
}

}  // namespace

std::int32_t UIT_panel_AddChoice(Panel* panel, std::int32_t key, std::int32_t mark, std::int32_t value,
                                 const char* text) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c) return 0;
    if (Append(*c, mark, value, text)) FollowCount(*c);
    return 0;
}

std::int32_t UIT_panel_AddChoices(Panel* panel, std::int32_t key, std::int32_t n, const std::int32_t* marks,
                                  const std::int32_t* values, const char* const* texts) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c || n <= 0 || !marks || !values || !texts) return 0;
    for (std::int32_t i = 0; i < n; ++i) Append(*c, marks[i], values[i], texts[i]);
    // One update after the whole batch, so an open list is adjusted once and to the number of
    // choices really appended.
    FollowCount(*c);
    return 0;
}

std::int32_t UIT_panel_ChangeChoice(Panel* panel, std::int32_t key, std::int32_t mode, std::int32_t n,
                                    const char* text, std::int32_t mark, std::int32_t value) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c || !c->first) return 0;
    PanelChoice* choice = nullptr;
    std::int32_t index = 0;
    if (mode == 0) {
        // Mode 0 takes a position counted from 1: n = 3 changes index 2, and n = 0 or 1 both
        // change the first choice.
        index = std::max(n - 1, 0);
        choice = UIT_choice_Nth(c->first.get(), index);
    } else if (mode == 1) {
        for (PanelChoice* p = c->first.get(); p && !choice; p = p->next.get(), ++index)
            if (p->value == n) choice = p;
        if (!choice) return -1;
        // The loop's step runs once more after the match before its condition ends it. A match on
        // the second choice leaves index at 2, and this brings it back to 1, the row to redraw.
        --index;
    } else {
        return 0;
    }
    if (!choice) return 0;
    choice->mark = mark;
    choice->value = value;
    if (text) {
        try {
            choice->text.emplace(text);
        } catch (const std::bad_alloc&) {
        }
    }
    if (c->listWindow > 0) UIT_list_DrawRow(c->listWindow, index);
    return 0;
}

// Mode 1 removes all choices, mode 0 the one at position n counted from 0 (UIT_panel_ChangeChoice
// counts from 1), mode 2 the first with value n. Other modes do nothing. Only a value that is not
// found gives -1; a position past the end returns 0.
std::int32_t UIT_panel_RemoveChoice(Panel* panel, std::int32_t key, std::int32_t mode, std::int32_t n) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c) return 0;
    if (mode == 1) {
        UIT_choice_FreeList(c->first);
        c->count = 0;
        // An open list keeps one empty row.
        if (c->listWindow > 0) {
            UIT_list_SetRowCount(c->listWindow, 1);
            UIT_list_Scroll(c->listWindow, LIST_REDRAW, 0);
        }
        return 0;
    }
    // Points at the link that owns the choice, not at the choice, so removing the first one needs
    // no special case.
    std::unique_ptr<PanelChoice>* slot = &c->first;
    if (mode == 0) {
        if (n < 0) return 0;
        for (std::int32_t i = 0; *slot && i < n; ++i) slot = &(*slot)->next;
    } else if (mode == 2) {
        while (*slot && (*slot)->value != n) slot = &(*slot)->next;
        if (!*slot) return -1;
    } else {
        return 0;
    }
    if (!*slot) return 0;
    // The choice is taken out of its link before the link receives the successor; the removed one
    // then dies at return with no chain behind it.
    std::unique_ptr<PanelChoice> gone = std::move(*slot);
    *slot = std::move(gone->next);
    --c->count;
    FollowCount(*c);
    return 0;
}

std::int32_t UIT_panel_SelectChoice(Panel* panel, std::int32_t key, std::int32_t index) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    ChoiceList* c = Choices(item);
    if (!c) return -1;
    // Stored without a range check. An index outside the list leaves a pop-up choice's text as it
    // was, and in other choice items clears every mark, since no position equals it.
    c->selected = index;
    if (item->kind == ITEM_CYCLE) {
        if (PanelChoice* choice = UIT_choice_Nth(c->first.get(), index); choice && choice->text)
            UIT_panel_SetItemText(panel, key, choice->text->c_str());
        return 0;
    }
    std::int32_t i = 0;
    for (PanelChoice* p = c->first.get(); p; p = p->next.get(), ++i) p->mark = i == index ? 1 : 0;
    return 0;
}

std::int32_t UIT_panel_SetListTitle(Panel* panel, std::int32_t key, const char* text) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c || !text) return 0;
    try {
        // Kept in the item as well as sent to an open window, because UIT_panel_Show gives it to
        // each list window it creates.
        c->title.emplace(text);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (c->listWindow > 0) UIT_list_SetTitle(c->listWindow, text);
    return 0;
}

std::int32_t UIT_panel_SetListCallbacks(Panel* panel, std::int32_t key, ListRowFunction row,
                                        ListSelectFunction select) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c) return -1;
    if (row) c->row = row;
    if (select) c->select = select;
    // An open list holds its own copies of the callbacks from its creation, so those have to be
    // replaced too. A null argument keeps the present callback in both places.
    if (c->listWindow > 0) {
        ListWindow* l = nullptr;
        if (UIT_list_Find(c->listWindow, l) == 0) {
            if (row) l->row = row;
            if (select) l->select = select;
        }
        UIT_list_SetRowCount(c->listWindow, c->count);
    }
    return 0;
}

std::int32_t UIT_panel_HighlightListRow(Panel* panel, std::int32_t key, std::int32_t row) {
    ChoiceList* c = Choices(UIT_panel_FindItem(panel, key));
    if (!c || c->listWindow <= 0) return -1;
    UIT_list_DrawRow(c->listWindow, row);
    return 0;
}

// --- numeric fields ------------------------------------------------------------------------------

std::int32_t UIT_panel_FormatNumber(Panel* panel, std::int32_t key, std::int32_t mode, double value) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    NumberLimits* n = Limits(item);
    if (!n) return -1;
    float v = 0;
    if (mode == 1) {
        v = ParseShown(*item);
        if (n->pendingStep == 1) v += n->step;
        if (n->pendingStep == 2) v -= n->step;
        // A step is used up here, so it is not added twice and UIT_panel_TakeStep afterwards
        // returns 0.
        n->pendingStep = 0;
    } else {
        v = static_cast<float>(value);
    }
    v = Clamp(*n, v);
    ShowText(*panel, *item, FormatValue(*n, v).c_str());
    return 0;
}

float UIT_panel_GetNumber(Panel* panel, std::int32_t key) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    NumberLimits* n = Limits(item);
    if (!n) return kPanelNoNumber;
    // Reading also updates the clamp state, while the text on display stays as typed. With a
    // maximum of 10 and "12" shown, the result is 10 and UIT_panel_GetClampState then gives 1.
    return Clamp(*n, ParseShown(*item));
}

std::int32_t UIT_panel_GetClampState(Panel* panel, std::int32_t key) {
    const NumberLimits* n = Limits(UIT_panel_FindItem(panel, key));
    return n ? n->clampState : 0;
}

std::int32_t UIT_panel_SetClampState(Panel* panel, std::int32_t key, std::int32_t state) {
    NumberLimits* n = Limits(UIT_panel_FindItem(panel, key));
    if (!n) return -1;
    n->clampState = state;
    return 0;
}

std::int32_t UIT_panel_TakeStep(Panel* panel, std::int32_t key) {
    NumberLimits* n = Limits(UIT_panel_FindItem(panel, key));
    if (!n) return 0;
    const std::int32_t step = n->pendingStep;
    n->pendingStep = 0;
    return step;
}

// --- editing -------------------------------------------------------------------------------------

std::int32_t UIT_panel_EditItem(Panel* panel, std::int32_t key) {
    PanelItem* item = UIT_panel_FindItem(panel, key);
    if (item == nullptr) return -1;
    // Asking to edit a kind that cannot be edited counts as success and changes nothing, so the
    // present edit field stays.
    if (!EditType(item->kind)) return 0;
    if (item->field == 0) return -1;
    panel->editField = item->field;
    panel->editKey = key;
    ToolkitServices& s = UIT_services();
    // The running echo is ended before the target moves, then the buffer is cleared for the new
    // field. The panel's edit field is already set at this point.
    s.endTextEcho(0);
    const std::int32_t frame = item->kind == ITEM_CYCLE || item->kind == ITEM_NUMERIC ? item->area : item->segment;
    // The echo shows in the panel's window; the field is its text object.
    s.setEchoTarget(panel->window, item->field, frame);
    s.clearEchoBuffer(item->plainEcho);
    return 0;
}

void UIT_panel_EditNext(Panel* panel, std::int32_t key) {
    PanelItem* start = UIT_panel_FindItem(panel, key);
    if (start == nullptr) return;
    // The direction is the start item's hit code, which UIT_panel_FilterEvent sets for a
    // completion key, so call this before UIT_panel_ClearHits. With any other code the link is the
    // item's own key, and an enabled start item is simply edited again.
    const std::int32_t code = start->hitCode;
    std::vector<const PanelItem*> visited{start};
    const PanelItem* at = start;
    // Each item is passed at most once: links that lead round through
    // disabled fields end the walk.
    for (std::size_t guard = 0; guard <= panel->items.size(); ++guard) {
        // The direction comes from the start item, the links from the item reached so far. If A
        // links to a disabled B and B to C, the walk from A edits C.
        const std::int32_t link =
            code == hit::nextField ? at->nextField : code == hit::previousField ? at->previousField : at->key;
        PanelItem* next = UIT_panel_FindItem(panel, link);
        if (next == nullptr) return;
        if (!next->disabled) {
            UIT_panel_EditItem(panel, next->key);
            return;
        }
        if (std::find(visited.begin(), visited.end(), next) != visited.end()) return;
        visited.push_back(next);
        at = next;
    }
}

// What happens depends on savedEcho: if an echo was saved it is started again, otherwise the
// running one is ended. Either way editField ends up as the field the service reports.
std::int32_t UIT_panel_EndEdit(Panel* panel) {
    if (panel == nullptr) return -1;
    ToolkitServices& s = UIT_services();
    if (panel->editField != 0) {
        if (panel->savedEcho != 0) {
            s.startTextEcho();
        } else {
            s.endTextEcho(0);
            panel->editField = 0;
        }
        panel->editKey = 0;
    }
    panel->editField = s.echoField();
    return 0;
}

std::int32_t UIT_panel_EchoChanged() { return UIT_services().echoChanged(); }

std::int32_t UIT_panel_DropSavedEcho(Panel* panel) {
    if (panel == nullptr) return -1;
    // With the saved echo gone, the next UIT_panel_EndEdit ends the echo; UIT_panel_ResumeEcho is
    // the counterpart that records the service's field again.
    panel->savedEcho = 0;
    UIT_services().endTextEcho(0);
    return 0;
}

std::int32_t UIT_panel_ResumeEcho(Panel* panel) {
    if (panel == nullptr) return -1;
    UIT_services().endTextEcho(1);
    panel->savedEcho = UIT_services().echoField();
    return 0;
}

// --- states -------------------------------------------------------------------------------------

namespace {

// Switches an item on and the group's previous member off, so that the group remembers one member.
// Picture buttons change through UIT_widg_SetLook, radio items through their state byte and a
// redraw. An item already on returns at once and leaves the group untouched.
void RadioOn(const StyleBody& style, PanelItem* item, bool image) {
    if (item->state) return;
    RadioGroup* g = item->group;
    if (g && g->member && g->member != item) {
        PanelItem* other = g->member;
        if (image) {
            if (!other->disabled) UIT_widg_SetLook(style, other, 0);
        } else {
            other->state = 0;
            UIT_widg_DrawState(style, *other);
        }
    }
    if (image) UIT_widg_SetLook(style, item, 1);
    else item->state = 1;
    if (!image) UIT_widg_DrawState(style, *item);
    if (g) g->member = item;
}

void RadioOff(const StyleBody& style, PanelItem* item, bool image) {
    if (!item->state) return;
    if (image) UIT_widg_SetLook(style, item, 0);
    else item->state = 0;
    if (!image) UIT_widg_DrawState(style, *item);
    // Cleared only if the group names this very item, so switching off one item does not make the
    // group forget another. Afterwards the group may have no member at all.
    if (item->group && item->group->member == item) item->group->member = nullptr;
}

}  // namespace

void UIT_panel_SetState(const StyleBody& style, PanelItem* item, std::int32_t on) {
    if (!item) return;
    switch (item->kind) {
    case ITEM_RADIO:
    case ITEM_PICTURE_BUTTON: {
        const bool image = item->kind == ITEM_PICTURE_BUTTON;
        if (on) RadioOn(style, item, image);
        else RadioOff(style, item, image);
        break;
    }
    case ITEM_TOGGLE:
    case ITEM_CHECK:
    case ITEM_CHOICE:
        item->state = static_cast<std::uint8_t>(on ? 1 : 0);
        UIT_widg_DrawState(style, *item);
        break;
    default: break;
    }
}

// What a completed click does. Radio items and picture buttons are only ever switched on here, so
// a second click leaves them on, while toggles, checks and choices change to the opposite state.
void UIT_panel_Trigger(const StyleBody& style, PanelItem* item) {
    if (!item) return;
    switch (item->kind) {
    case ITEM_RADIO:
    case ITEM_PICTURE_BUTTON: RadioOn(style, item, item->kind == ITEM_PICTURE_BUTTON); break;
    case ITEM_TOGGLE:
    case ITEM_CHECK:
    case ITEM_CHOICE: UIT_panel_SetState(style, item, item->state ? 0 : 1); break;
    default: break;
    }
}

void UIT_panel_FlipLook(PanelItem* item) {
    if (!item) return;
    // The flag changes for every kind, even those not redrawn below, because the event filter uses
    // it to match a release with its press.
    item->sunken = item->sunken ? 0 : 1;
    const std::int32_t t = item->kind;
    if ((t >= 2 && t <= 6) || t == 9 || t == 10 || t == 17) UIT_widg_DrawSunken(*item);
}

// --- registry and pending picks --------------------------------------------------------------------

std::int32_t UIT_panel_RegisterList(Panel* panel, PanelItem* item) {
    // Cells are added at the end, so the callbacks search the lists in the order they were
    // registered. If a cell cannot be made, the default callbacks will not find the item's list.
    std::unique_ptr<RegistryCell> cell;
    try {
        cell = std::make_unique<RegistryCell>();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    cell->item = item;
    cell->panel = panel;
    std::unique_ptr<RegistryCell>* slot = &G.registry;
    while (*slot) slot = &(*slot)->next;
    *slot = std::move(cell);
    return 0;
}

void UIT_panel_UnregisterList(PanelItem* item) {
    std::unique_ptr<RegistryCell>* slot = &G.registry;
    while (*slot) {
        if ((*slot)->item == item) {
            // The pending pick points at the cell itself, so it is dropped before the cell is
            // destroyed. The slot then holds the next cell and is looked at again without
            // advancing.
            if (G.pendingPick == slot->get()) G.pendingPick = nullptr;
            *slot = std::move((*slot)->next);
        } else {
            slot = &(*slot)->next;
        }
    }
}

// Only looks: the pending entries stay for UIT_panel_FilterEvent to deliver.
void UIT_panel_Pending(PanelItem*& listItem, Panel*& listPanel, PanelItem*& cycleItem, Panel*& cyclePanel) {
    listItem = G.pendingPick ? G.pendingPick->item : nullptr;
    listPanel = G.pendingPick ? G.pendingPick->panel : nullptr;
    cycleItem = G.pendingCycle;
    cyclePanel = G.pendingCyclePanel;
}

void UIT_panel_Reset() {
    G.pendingPick = nullptr;
    G.pendingCycle = nullptr;
    G.pendingCyclePanel = nullptr;
    while (G.registry) G.registry = std::move(G.registry->next);
}

std::int32_t UIT_panel_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t listId) {
    text = nullptr;
    for (RegistryCell* cell = G.registry.get(); cell; cell = cell->next.get()) {
        ChoiceList* c = Choices(cell->item);
        if (!c || c->listWindow != listId || row < 0 || row >= c->count) continue;
        PanelChoice* choice = UIT_choice_Nth(c->first.get(), row);
        if (!choice) continue;
        // Points into the choice's own string, so it holds only until that text is changed or the
        // choice is removed.
        text = choice->text ? choice->text->c_str() : "";
        a.marked = choice->mark != 0 ? 1 : 0;
        a.selectable = 1;
        return 0;
    }
    return -1;
}

std::int32_t UIT_panel_ListPick(std::int32_t row, std::int16_t*, std::int32_t listId) {
    // Row values from kListPointerOver upwards are not picks and must not change the selection.
    if (row >= kListPointerOver) return 0;
    for (RegistryCell* cell = G.registry.get(); cell; cell = cell->next.get()) {
        ChoiceList* c = Choices(cell->item);
        if (!c || c->listWindow != listId) continue;
        // Set before the wake command is sent, because the filter finds out from this pointer
        // which item and panel the special event is for.
        G.pendingPick = cell;
        const std::int32_t old = c->selected;
        c->selected = row;
        // The old mark is cleared before the new one is set, so picking the selected row again
        // leaves it marked. Going from row 2 to row 5 redraws both. An old index with no choice
        // behind it is skipped.
        if (PanelChoice* p = UIT_choice_Nth(c->first.get(), old)) p->mark = 0;
        if (PanelChoice* p = UIT_choice_Nth(c->first.get(), row)) p->mark = 1;
        UIT_list_DrawRow(listId, old);
        UIT_list_DrawRow(listId, row);
        GW_cmd_Send(kWakeCommand);
    }
    return 0;
}

std::int32_t UIT_panel_CycleRowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    text = nullptr;
    // The list id is ignored: the pop-up's item is taken from the pending choice, which
    // UIT_panel_OpenCyclePopup therefore sets before it creates the list.
    ChoiceList* c = Choices(G.pendingCycle);
    if (!c || row < 0 || row >= c->count) return -1;
    PanelChoice* choice = UIT_choice_Nth(c->first.get(), row);
    if (!choice) return -1;
    text = choice->text ? choice->text->c_str() : "";
    a.marked = choice->mark != 0 ? 1 : 0;
    a.selectable = 1;
    return 0;
}

std::int32_t UIT_panel_CyclePick(std::int32_t row, std::int16_t*, std::int32_t listId) {
    ChoiceList* c = Choices(G.pendingCycle);
    if (!c || c->listWindow != listId || row >= kListPointerOver) return 0;
    c->selected = row;
    if (PanelChoice* p = UIT_choice_Nth(c->first.get(), row); p && G.pendingCyclePanel)
        ShowText(*G.pendingCyclePanel, *G.pendingCycle, p->text ? p->text->c_str() : "");
    GW_cmd_Send(kWakeCommand);
    // Done last, because the close callback looks the item up through the pending choice. That
    // choice stays set after the pop-up is gone, so the filter can still deliver the pick.
    UIT_services().releaseOwner();  // its callback closes the pop-up
    return 0;
}

std::int32_t UIT_panel_CloseCyclePopup(std::int32_t listId) {
    ChoiceList* c = Choices(G.pendingCycle);
    if (!c || c->listWindow != listId) return -1;
    // Marks the item as closed before the window goes, which also lets UIT_panel_OpenCyclePopup
    // open it again; that function refuses while an id is stored.
    c->listWindow = -1;
    ListWindow* l = nullptr;
    if (UIT_list_Find(listId, l) == 0) UIT_list_Free(listId);
    return 0;
}

std::int32_t UIT_panel_OpenCyclePopup(Panel* panel, PanelItem* item) {
    ChoiceList* c = Choices(item);
    if (!panel || !c || c->count <= 0 || c->listWindow > 0) return -1;
    // The item's area in the screen's space, through the panel's object.
    InterfaceObject* object = nullptr;
    float left = item->rect[0], bottom = item->rect[1], right = item->rect[2], top = item->rect[3];
    if (panel->formId >= 0 && UIT_obj_Find(panel->formId, object) == 0) {
        const float* m = object->mapped;
        // Maps -1..1 in the panel to the panel's rectangle. With edges at -0.5 and 0.5, an x of -1
        // becomes -0.5, 0 stays 0 and 1 becomes 0.5. Without a known object the item's own
        // rectangle is used as it stands.
        const auto mx = [m](float x) { return m[0] + (x + 1) / 2 * (m[2] - m[0]); };
        const auto my = [m](float y) { return m[1] + (y + 1) / 2 * (m[3] - m[1]); };
        left = mx(item->rect[0]);
        right = mx(item->rect[2]);
        bottom = my(item->rect[1]);
        top = my(item->rect[3]);
    }
    // Each row gets the item's height: an item 0.1 high with 5 choices opens a pop-up 0.5 high,
    // scaled by kCyclePopupFactor if the item has no field.
    float height = std::fabs(top - bottom) * static_cast<float>(c->count);
    if (item->field == 0) height *= kCyclePopupFactor;
    float popTop = std::min(top, bottom);
    float popBottom = popTop - height;
    // A pop-up that would leave the bottom is moved up, over the item if need be. From a top of
    // -0.8 and a height of 0.5 the bottom would be -1.3, so it spans -1 to -0.5 instead. One
    // higher than the whole range is cut at 1.
    if (popBottom < -1) {
        popBottom = -1;
        popTop = std::min(-1 + height, 1.0f);
    }
    // Set before the list is created, since the row callback reads its texts through these two.
    G.pendingCycle = item;
    G.pendingCyclePanel = panel;
    const float rect[4] = {left, popBottom, right, popTop};
    std::int32_t id = -1;
    if (UIT_list_Create(id, 0, LIST_KIND_POPUP, rect, c->count, c->select ? c->select : UIT_panel_CyclePick,
                        c->row ? c->row : UIT_panel_CycleRowText, LIST_BAR_NONE) != 0)
        return -1;
    // Stored before the list becomes the input owner, because both the pick and the close callback
    // compare their list id with it.
    c->listWindow = id;
    UIT_services().setOwner(id, UIT_panel_CloseCyclePopup);
    return 0;
}

// --- the event filter -------------------------------------------------------------------------------

std::int32_t UIT_panel_FilterEvent(RawEvent* raw, Panel* panel, PanelItem*& item) {
    item = nullptr;
    if (panel == nullptr || raw == nullptr) return -1;
    if (raw->kind == RAW_SPECIAL5) {
        if (G.pendingPick) {
            // A pick meant for another panel is left pending, so that panel's own call can still
            // collect it. The right panel takes it once, as the pointer is cleared below.
            if (G.pendingPick->panel != panel) return -1;
            item = G.pendingPick->item;
            item->hitCode = hit::picked;
            G.pendingPick = nullptr;
            return 1;
        }
        if (G.pendingCycle) {
            if (G.pendingCyclePanel != panel) return -1;
            item = G.pendingCycle;
            item->hitCode = hit::picked;
            G.pendingCycle = nullptr;
            G.pendingCyclePanel = nullptr;
            return 1;
        }
        return -1;
    }
    const std::int32_t sub = raw->subKind;
    const bool device = raw->kind == RAW_DEVICE && (sub == SUB_SELECT_OTHER || sub == SUB_LOC_PRESS ||
                                                    sub == SUB_PICK || sub == SUB_KEY);
    if (!device && raw->kind != RAW_TEXT && raw->kind != RAW_KEY) return -1;

    if (raw->kind == RAW_TEXT || raw->kind == RAW_KEY) {
        PanelItem* candidate = nullptr;
        for (const auto& it : panel->items)
            if (it->field == panel->editField && it->field != 0) {
                candidate = it.get();
                break;
            }
        if (!candidate && !panel->items.empty()) candidate = panel->items.back().get();
        const char* s = raw->kind == RAW_KEY ? raw->key : raw->text;
        const bool completes = std::any_of(std::begin(kPanelCompletionKeys), std::end(kPanelCompletionKeys),
                                           [s](const char* k) { return std::strcmp(s, k) == 0; });
        const bool editing = candidate && panel->editField != 0 && candidate->field == panel->editField &&
                             Usable(*candidate);
        if (!completes) {
            // Typed text while a field is edited is what the echo shows in it:
            // the field's text.
            if (raw->kind != RAW_TEXT || !editing) return -1;
            // The text may fill its buffer without a terminator, so the length is held to the
            // buffer and strnlen stops at the first zero within it.
            const std::size_t n = static_cast<std::size_t>(std::clamp(raw->textLength, 0, kRawTextBytes));
            try {
                ShowText(*panel, *candidate, std::string(raw->text, strnlen(raw->text, n)).c_str());
            } catch (const std::bad_alloc&) {
                return -1;
            }
            item = candidate;
            return 0;
        }
        if (!editing) return -1;
        item = candidate;
        // Only completion keys get this far, so the first letter is enough to tell the direction.
        // UIT_panel_EditNext reads it from the hit code.
        item->hitCode = s[0] == 'u' ? hit::previousField : hit::nextField;
        // Brings a typed number into its limits and format before the field is left. Items that
        // are not numeric refuse the call, and that result is ignored on purpose of being harmless
        // to the hit code.
        UIT_panel_FormatNumber(panel, item->key, 1, 0);
        return 1;
    }

    const std::int32_t object = EventObject(*raw, *panel, [panel](std::int32_t h) { return ItemOfArea(*panel, h); });
    PanelItem* on = ItemOfArea(*panel, object);
    if (sub == SUB_SELECT_OTHER) {
        // Falls back to the first word of the path, so moving between two objects that are not
        // items also counts as a change.
        const std::int32_t hovered = object != 0 ? object : (Path(*raw).empty() ? 0 : Path(*raw).front());
        if (on) {
            if (!Usable(*on)) return -1;
            on->hitCode = hit::over;
            // The hint line is rewritten only when the pointer reaches another object; otherwise
            // every small movement over the same item would redraw it.
            if (panel->hintKey != 0 && hovered != panel->lastHovered)
                UIT_panel_SetItemText(panel, panel->hintKey, on->hint ? on->hint->c_str() : kHintNone);
            panel->lastHovered = hovered;
            return 0;
        }
        if (panel->hintKey != 0 && hovered != panel->lastHovered)
            UIT_panel_SetItemText(panel, panel->hintKey, kHintOff);
        panel->lastHovered = hovered;
        return -1;
    }
    if (on) {
        if (!Usable(*on)) return -1;
        item = on;
        Select(*panel);
        if (sub == SUB_PICK || sub == SUB_KEY) {
            // A pop-up choice without a field opens from its whole area. One with a field is
            // edited there and opens from its button, which is handled further down.
            if (sub == SUB_KEY && on->kind == ITEM_CYCLE && on->field == 0) UIT_panel_OpenCyclePopup(panel, on);
            // Sunken only once, so a repeated press does not raise the item and spoil the match
            // with its release.
            if (!on->sunken) UIT_panel_FlipLook(on);
            on->hitCode = hit::pressed;
            GW_draw_Update();
            return 0;
        }
        // The release.
        if (on->field != 0) UIT_panel_EditItem(panel, on->key);
        if (!on->sunken) return -1;  // it did not follow a press on the item
        on->hitCode = hit::triggered;
        UIT_panel_FlipLook(on);
        UIT_panel_Trigger(panel->style, on);
        GW_draw_Update();
        // Opening and picking give a pop-up choice its result, which arrives later as a special
        // event, so the release itself reports nothing finished.
        if (on->kind == ITEM_CYCLE) return 0;
        // Later handlers no longer see the item's object.
        raw->selectLength = 0;
        return 1;
    }
    if (sub != SUB_KEY && sub != SUB_PICK) return -1;
    // A press on no item's area: a pop-up button or a numeric field's arrow.
    const std::vector<std::int32_t> path = Path(*raw);
    // Looks in the event's path first and asks the layer about the point only if that fails. A
    // handle of 0, a part the item does not have, matches nothing.
    const auto named = [&](std::int32_t h) {
        if (h == 0) return false;
        if (std::find(path.begin(), path.end(), h) != path.end()) return true;
        return EventObject(*raw, *panel, [h](std::int32_t x) { return x == h; }) == h;
    };
    for (const auto& it : panel->items) {
        PanelItem& candidate = *it;
        if (!Usable(candidate)) continue;
        if (candidate.kind == ITEM_CYCLE) {
            ChoiceList* c = Choices(&candidate);
            if (c && named(c->button)) {
                candidate.hitCode = hit::pressed;
                UIT_panel_OpenCyclePopup(panel, &candidate);
                item = &candidate;
                return 0;
            }
        } else if (NumberLimits* n = Limits(&candidate)) {
            // Clears a step left from an earlier event on each field passed, so that
            // UIT_panel_FormatNumber below applies just the arrow pressed now: 1 adds the step, 2
            // subtracts it.
            n->pendingStep = 0;
            if (named(n->up)) {
                n->pendingStep = 1;
                candidate.hitCode = hit::up;
            } else if (named(n->down)) {
                n->pendingStep = 2;
                candidate.hitCode = hit::down;
            } else {
                continue;
            }
            item = &candidate;
            if (UIT_panel_FormatNumber(panel, candidate.key, 1, 0) == 0) return 1;
        }
    }
    return -1;
}

// --- choice buttons and menu entries ---------------------------------------------------------------

namespace {
bool Selects(std::int32_t mode, std::int32_t key, std::int32_t mask, std::int32_t first, std::int32_t second) {
    switch (mode) {
    // A shared bit is enough: mask 6 matches key 4 but not key 1. The other modes compare whole
    // codes, mode 2 asking also for a first code of 0. An unknown mode selects nothing.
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
    // A panel takes precedence: if it lacks the key or the item is no button, the result is -1 and
    // the table is not searched. The outputs are written only on success.
    if (panel != nullptr) {
        PanelItem* item = UIT_panel_FindItem(panel, key);
        if (item == nullptr) return -1;
        const ButtonExt* ext = std::get_if<ButtonExt>(&item->ext);
        if (ext == nullptr) return -1;
        value = ext->firstCode;
        enabled = item->disabled ? 0 : 1;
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

// Works on the panel and the table when both are given. The result counts what the mode selects,
// including items already in the wanted state, so it does not tell how many changed.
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
                // A menu entry only stores the state, while a panel button goes through Enable,
                // which also redraws it.
                e->enabled = state;
            }
    return matched;
}

PanelItem* UIT_panel_HoveredItem(Panel* panel) {
    if (!panel) return nullptr;
    // The filter does not reset the code when the pointer leaves, so an item passed earlier is
    // still found until UIT_panel_ClearHits runs or another event overwrites its code.
    for (const auto& it : panel->items)
        if (it->hitCode == hit::over) return it.get();
    return nullptr;
}

void UIT_panel_ClearHits(Panel* panel) {
    if (!panel) return;
    // Only the hit codes go. The sunken flags stay, so clearing between a press and its release
    // does not break the click.
    for (const auto& it : panel->items) it->hitCode = 0;
}
