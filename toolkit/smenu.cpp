// toolkit/smenu.cpp — screen menus, their items and windows, the split point
// and the drawing-area layouts.
#include "toolkit/smenu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "store/model.h"
#include "toolkit/area.h"
#include "toolkit/echo.h"
#include "toolkit/keyarea.h"
#include "toolkit/loc.h"
#include "toolkit/pane.h"
#include "toolkit/pick.h"
#include "toolkit/services.h"
#include "toolkit/style.h"

namespace {
// Divides the drawing area into view windows according to a chosen arrangement and lets the user
// drag the point where they meet. All state lives in SMENU, plus g_drag during a drag.
// UIT_smenu_Create places the area, measures it, builds the menus with hidden windows and adds the
// split handle, in that order, since each stage reads what the one before has set. Selecting an
// item then shows its windows and attaches the menu's models to them. Layout changes refit the
// window fields to the new pixel size, and a press on the split marker ends in
// UIT_smenu_MoveSplit, which rewrites the window rectangles.
ScreenMenuState FreshState();
}  // namespace

// FreshState copies from kLayoutStart, which is constexpr, so the table already has its values
// when this global is initialised at program start.
ScreenMenuState SMENU = FreshState();

namespace {

// Outer edges follow the width of the layout's button panel: with w that
// width in -1..1 units, the area starts at w - 1 (panel on the left) and so on.
constexpr float kMarginLeftRight = 1.0f;
constexpr float kMarginBottom = 1.0f;
constexpr float kMarginTop = 1.0f;
// Window fields: mapped size times display scale times this factor; with the
// drawing area over the whole window a field spans the window's pixels.
constexpr float kFieldFactor = 0.5f;
// Any zoom other than 1 would do here. UIT_smenu_ScaleButton sets this value and then 1, so at
// least one of the two differs from the zoom before it and is not skipped as unchanged.
constexpr float kZoomNudge = 2.0f;
// Custom windows below this priority are raised to it, so they lie over the
// arrangements' windows.
constexpr float kCustomPriority = 0.3f;
// Lies between the arrangements' priority 0 and kCustomPriority 0.3, so item 8's window ranks over
// the arrangement it accompanies and under custom windows.
constexpr float kExtraPriority = 0.1f;
constexpr const char* kExtraTitle = "Auxiliary view";
// Size of the key buffer for one call of UIT_obj_ListModels, not a limit on the number of models;
// AttachFrameModels asks again until a batch comes back empty.
constexpr std::int32_t kModelBatch = 20;
// The layer pen of interface colour c.
std::int32_t InterfacePen(std::int32_t c) { return UIT_style_InterfacePen(c); }
// Marker segments: top byte 3 keeps them apart from windows (1) and elements (4).
constexpr std::int32_t kMarkerKind = 0x3000000;

// Layout records in the order of LayoutIndex; the defaults editor's layout has
// no key bar or message area around it.
constexpr float kLayoutStart[kSmenuLayouts][4] = {
    {-1, -0.82f, 1, 0.9f}, {-1, -0.82f, 1, 0.9f}, {-1, -0.82f, 1, 0.9f},
    {-1, -0.82f, 1, 0.9f}, {-1, -0.82f, 1, 0.9f}, {-1, -1, 1, 1},
};

// The built-in items: windows in the order they are added.
struct BuiltinItem {
    // How many rows of rect are in use; the remaining rows are zero and must not be turned into
    // windows.
    std::int32_t windows;
    float rect[4][4];
};
// The index is the item number, 0 to 8. Inner edges lie at 0 because the split point of a new item
// is (0, 0), and UIT_smenu_MoveSplit finds the edges to move by comparing them with the split. The
// first row of an arrangement becomes its first current window, so the order of rows matters.
constexpr BuiltinItem kBuiltin[9] = {
    {1, {{-1, -1, 1, 1}}},
    {2, {{-1, -1, 0, 1}, {0, -1, 1, 1}}},
    {3, {{-1, -1, 0, 1}, {0, 0, 1, 1}, {0, -1, 1, 0}}},
    {2, {{-1, 0, 1, 1}, {-1, -1, 1, 0}}},
    {3, {{-1, 0, 0, 1}, {0, 0, 1, 1}, {-1, -1, 1, 0}}},
    {3, {{-1, 0, 0, 1}, {-1, -1, 0, 0}, {0, -1, 1, 1}}},
    {3, {{-1, 0, 1, 1}, {0, -1, 1, 0}, {-1, -1, 0, 0}}},
    {4, {{-1, 0, 0, 1}, {0, 0, 1, 1}, {0, -1, 1, 0}, {-1, -1, 0, 0}}},
    {1, {{-1, 0, 0, 1}}},
};

// The drag in progress.
struct DragState {
    // The arrangement whose marker is being dragged, or -1 when there is no drag.
    std::int32_t arrangement = -1;
    // The split point at the press. Arrangements 1 and 3 have one line only, and the coordinate
    // they do not use is taken back from here.
    float start[2] = {0, 0};
};
DragState g_drag;

// --- what the program around answers ----------------------------------------------

// The main window's layout extents (left, bottom, right, top) come from the
// shell's layout description; without them the layouts keep their start edges.
std::int32_t LayoutExtents(float extents[4]) { return UIT_services().layoutExtents(extents); }
// The display list's overlays attached to the shown windows again.
void RefreshToolkitWindows() { UIT_services().refreshToolkitWindows(); }
// The zoom and rotation of the current window on the message lines.
void ShowScale() { UIT_services().showScale(); }
// The graphics window's pixel size, as the element display will keep it.
void GraphicsWindowPixels(float& w, float& h) {
    // Leaves the root window selected, so code that draws or sets options afterwards has to select
    // its own window first. If the size cannot be read or either side is not positive, both sides
    // become 1, which keeps the later division by the scale factors valid.
    GW_win_SelectByName(GW_ROOT_NAME);
    if (GW_win_GetSize(w, h) != GW_OK || w <= 0 || h <= 0) w = h = 1;
}

// --- helpers ------------------------------------------------------------------------

ScreenMenuState FreshState() {
    // Only the layout rectangles need filling in; the other members keep the defaults of
    // ScreenMenuState.
    ScreenMenuState s;
    for (int i = 0; i < kSmenuLayouts; ++i) std::copy(kLayoutStart[i], kLayoutStart[i] + 4, s.layouts[i].rect);
    return s;
}

// SMENU.current is a position in the menus array, not a menu number. Null means that no menu is
// current, which most callers report as SMENU_E_NONE.
ScreenMenu* Current() { return SMENU.current >= 0 ? &SMENU.menus[SMENU.current] : nullptr; }

// The item must point into m.items. The position also indexes m.selected and m.remembered, which
// run parallel to the items.
std::int32_t IndexOf(const ScreenMenu& m, const ScreenMenuItem* item) {
    return static_cast<std::int32_t>(item - m.items);
}

bool Contains(const ScreenMenuItem& item, std::int32_t id) {
    return std::find(item.windows, item.windows + item.windowCount, id) != item.windows + item.windowCount;
}

InterfaceObject* Object(std::int32_t id) {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(id, rec) == 0 ? rec : nullptr;
}

// Run mode 1 overrides the requested kind. Otherwise note the crossing: kind 4 uses record 2,
// while kind 2 and unknown kinds fall to record 4. The result is a valid index in all cases.
std::int32_t LayoutIndex(std::int32_t kind) {
    if (UIT_services().runMode() == 1) return 5;
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 4: return 2;
    case 3: return 3;
    default: return 4;
    }
}

// The layouts' edges beside their button panels, w in from the edge they
// share with the panel: the screen's side for layouts 0 and 1, the message
// area's top and the key bar's bottom for layouts 2 and 3.
void RecomputeOuterEdges(const float keyBar[4], const float messages[4]) {
    float e[4];
    if (LayoutExtents(e) != 0) return;
    // Panel width limited to 0..1. With extents 0.25 wide, layout 0 starts at 0.25 - 1 = -0.75 and
    // layout 1 ends at 0.75. With the message area's top at -0.82 and the key bar's bottom at 0.9,
    // layout 2 starts at -0.57 and layout 3 ends at 0.65. Records 4 and 5 have no such edge and
    // stay as they are.
    const float w = std::clamp(e[2] - e[0], 0.0f, 1.0f);
    SMENU.layouts[0].rect[0] = w - kMarginLeftRight;
    SMENU.layouts[1].rect[2] = kMarginLeftRight - w;
    SMENU.layouts[2].rect[1] = messages[3] + w * kMarginBottom;
    SMENU.layouts[3].rect[3] = keyBar[1] - w * kMarginTop;
}

ObjectAttribute RectAttr(const float r[4]) { return UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]); }

std::int32_t GiveAreaRect(const float r[4]) {
    // UIT_area_Reserve works on a copy, so whatever it takes off the rectangle does not get into
    // the stored layout record and cannot add up over repeated layouts.
    float reduced[4] = {r[0], r[1], r[2], r[3]};
    UIT_area_Reserve(reduced);
    const ObjectAttribute a = RectAttr(reduced);
    return UIT_obj_SetAttributes(OBJ_DRAWING_AREA, 1, &a);
}

// The display-scale factors: the drawing area's size in pixels. The drawing
// area is the layer's root window, already placed over its share of the main
// window, so the root's pixel size is the area's mapped size times the main
// window's pixels and the fixed factor.
void ComputeScale() {
    // Without a drawing area the old factors stay. UIT_smenu_FitAspect then sees a ratio of 1 and
    // leaves the fields alone.
    InterfaceObject* area = Object(OBJ_DRAWING_AREA);
    if (!area) return;
    float pw = 1, ph = 1;
    GraphicsWindowPixels(pw, ph);
    SMENU.scale[0] = pw;
    SMENU.scale[1] = ph;
}

// A window's field: its size in the drawing area's units (-1..1) times the
// display-scale factors and the model scale, so that one model unit at scale
// 1 is one pixel across and up alike. False when that is not a usable
// (positive) field.
bool FieldOf(const InterfaceObject& rec, float scale, float& w, float& h) {
    // The mapped size runs over 2 units, which the factor 0.5 evens out. In an area 800 pixels
    // wide at scale 1, a window from -1 to 1 gets 2 * 800 * 0.5 = 800, and one from -1 to 0 gets
    // 400.
    w = (rec.rect[2] - rec.rect[0]) * SMENU.scale[0] * kFieldFactor * scale;
    h = (rec.rect[3] - rec.rect[1]) * SMENU.scale[1] * kFieldFactor * scale;
    return w > 0 && h > 0;
}

// Computes the field from the window's stored rectangle and the kept model scale. A missing
// window, or a size or scale that gives no positive field, leaves the old field in place.
void FitField(std::int32_t id) {
    InterfaceObject* rec = Object(id);
    float w = 0, h = 0;
    if (!rec || !FieldOf(*rec, SMENU.modelScale, w, h)) return;
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::field, w, h);
    UIT_obj_SetAttributes(id, 1, &a);
}

// Ids are handed out in rising order and not taken back, even if creating the object fails later.
// The highest one given out is kSmenuLastId - 1; after that the call returns -2 and leaves id
// untouched.
std::int32_t NewId(std::int32_t& id) {
    if (SMENU.nextId + 1 > kSmenuLastId) return -2;
    id = SMENU.nextId++;
    return 0;
}

void SetVisible(std::int32_t id, std::int32_t on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(id, 1, &a);
}

// Gives a window the models held by the menu's frame object. The first call passes restart 1 to
// begin the listing and the following ones pass 0 to continue it; an error or an empty batch ends
// the loop.
void AttachFrameModels(std::int32_t frame, std::int32_t window) {
    std::int32_t keys[kModelBatch];
    std::int32_t n = 0;
    for (std::int32_t restart = 1; UIT_obj_ListModels(frame, restart, kModelBatch, keys, n) == 0 && n > 0;
         restart = 0) {
        for (std::int32_t i = 0; i < n; ++i) UIT_obj_AttachModel(window, keys[i]);
    }
}

// Calls fn for the item's windows in order and stops at the first nonzero result, which it passes
// on. Objects are looked up just before their turn, so a window that an earlier call destroyed is
// skipped.
std::int32_t VisitWindows(const ScreenMenuItem& item, ObjVisitFn fn, void* data) {
    // A copy: fn may change the item (hiding, removing). The count is held to
    // the array, whatever a damaged item says.
    std::array<std::int32_t, kSmenuWindows> ids{};
    const std::int32_t n = std::clamp(item.windowCount, 0, kSmenuWindows);
    std::copy_n(item.windows, n, ids.begin());
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t id = ids[static_cast<std::size_t>(k)];
        InterfaceObject* rec = Object(id);
        if (!rec) continue;
        if (const std::int32_t r = fn(rec, data)) return r;
    }
    return 0;
}

// Turns a menu number into a pointer; menu is null when SMENU_E_MENU is returned.
std::int32_t MenuOfNumber(std::int32_t number, ScreenMenu*& menu) {
    menu = UIT_smenu_Find(number);
    return menu ? 0 : SMENU_E_MENU;
}

void PolyLine(float x0, float y0, float x1, float y1) { GW_draw_Polyline({{x0, y0}, {x1, y1}}); }

// The low byte holds the arrangement and the next one the menu number: arrangement 2 of menu 1
// gives 0x3000102. Bits 16 and up stay free for the line number that UIT_smenu_DrawSplitMarker
// adds.
std::int32_t MarkerKey(const ScreenMenu& m, std::int32_t arrangement) {
    return kMarkerKind | (m.number << 8) | (arrangement & 0xFF);
}

}  // namespace

// Forgets menus, ids and layouts and ends a drag, but only in this bookkeeping; no toolkit object
// is destroyed or hidden here.
void UIT_smenu_Reset() {
    SMENU = FreshState();
    g_drag = DragState{};
}

// Replaces the whole state with one menu holding one selected item made of windows that exist
// already. The item is marked selected directly, so unlike UIT_smenu_SetItemSelected this neither
// shows the windows nor attaches models. A null list counts as empty, and a longer list is cut to
// kSmenuWindows. Frame 0 with no windows just leaves the reset state.
void UIT_smenu_SetShown(std::int32_t frameId, const std::int32_t* windows, std::int32_t count) {
    UIT_smenu_Reset();
    if (frameId == 0 && count <= 0) return;
    ScreenMenu& m = SMENU.menus[0];
    SMENU.count = 1;
    SMENU.current = 0;
    m.frame = frameId;
    m.itemCount = 1;
    ScreenMenuItem& item = m.items[0];
    item.windowCount = windows ? std::clamp(count, 0, kSmenuWindows) : 0;
    if (windows) std::copy(windows, windows + item.windowCount, item.windows);
    if (item.windowCount > 0) item.current = item.windows[0];
    m.selected[0] = 1;
}

// Numbers 0 to 100 are window items and larger ones are custom items. A negative number is
// neither, so lookups that test for one of the two kinds refuse it.
std::int32_t UIT_smenu_IsWindowItem(std::int32_t n) { return n >= 0 && n <= 100; }
std::int32_t UIT_smenu_IsCustomItem(std::int32_t n) { return n > 100; }

// --- Building and layout --------------------------------------------------------------

std::int32_t UIT_smenu_Create(std::int32_t layoutKind) {
    // The order matters. The edges must be known before the area is created, UIT_smenu_AddButton
    // refuses to work without an area, and the window fields are computed from the factors that
    // ComputeScale measures on the placed area. If the area cannot be created, its error is
    // returned and no menu is built.
    float keyBar[4], messages[4];
    UIT_area_GetPromptRect(keyBar);
    UIT_keyarea_GetRect(messages);
    RecomputeOuterEdges(keyBar, messages);
    SMENU.layout = LayoutIndex(layoutKind);
    SMENU.layoutKind = layoutKind;
    float r[4];
    // Copied for the same reason as in GiveAreaRect: the record must keep the rectangle as it was
    // before the reservation.
    std::copy(SMENU.layouts[SMENU.layout].rect, SMENU.layouts[SMENU.layout].rect + 4, r);
    UIT_area_Reserve(r);
    const ObjectAttribute attrs[] = {RectAttr(r), UIT_obj_AttrByte(objattr::displayMode, 0),
                                     UIT_obj_AttrByte(objattr::option16, 0)};
    if (const std::int32_t e = UIT_obj_Create(OBJ_DRAWING_AREA, OBJ_ROOT, 0, 3, attrs, 0)) return e;
    ComputeScale();
    UIT_smenu_Build();
    UIT_loc_Reset();
    UIT_pick_Reset();
    UIT_services().addListener(UIT_pick_Resolve);
    UIT_smenu_CreateSplitHandle(OBJ_DRAWING_AREA);
    UIT_obj_RedrawTree(OBJ_DRAWING_AREA);
    return 0;
}

std::int32_t UIT_smenu_Build() {
    // Builds menus 0 and 1 with items 0 to 8. A failure in one menu does not stop the other, and
    // the first error is what the caller gets. Nothing is selected and all windows start hidden;
    // an item appears only through a later selection.
    if (SMENU.layout < 0) return -1;
    SMENU.count = 2;
    std::int32_t result = 0;
    for (std::int32_t n = 0; n < 2; ++n) {
        ScreenMenu& m = SMENU.menus[n];
        m = ScreenMenu{};
        m.number = n;
        std::int32_t frame = 0;
        if (const std::int32_t e = NewId(frame)) {
            if (result == 0) result = e;
            continue;
        }
        // The frame is invisible and almost without size, since it serves as a holder for models
        // that are later attached to the windows being shown.
        const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, 0, 0, 0.001f, 0.001f),
                                         UIT_obj_AttrByte(objattr::displayMode, 0),
                                         UIT_obj_AttrFloats(objattr::priority, 0),
                                         ObjectAttribute{objattr::drawFn, {}, nullptr, nullptr, nullptr, nullptr},
                                         UIT_obj_AttrByte(objattr::visible, 0)};
        if (UIT_obj_Create(frame, OBJ_DRAWING_AREA, 0, 5, attrs, 0) != 0) {
            if (result == 0) result = -1;
            continue;
        }
        InterfaceObject* frameObject = Object(frame);
        if (frameObject == nullptr) {
            if (result == 0) result = -1;
            continue;
        }
        frameObject->noPlatform = 1;  // the frame only holds the menu's models
        m.frame = frame;
        // kBuiltin is indexed by this number and has nine rows, so kSmenuExtraItem may not exceed
        // 8 unless the table grows with it.
        for (std::int32_t number = 0; number <= kSmenuExtraItem; ++number) {
            ScreenMenuItem* item = nullptr;
            if (UIT_smenu_AddItem(&m, number, 0, 0, item) != 0) break;
            const BuiltinItem& b = kBuiltin[number];
            for (std::int32_t w = 0; w < b.windows; ++w) {
                std::int32_t id = 0;
                const float* r = b.rect[w];
                UIT_smenu_AddButton(&m, item, r[0], r[1], r[2], r[3], id);
            }
        }
    }
    SMENU.current = 0;
    SMENU.previous = -1;
    return result;
}

std::int32_t UIT_smenu_AddItem(ScreenMenu* menu, std::int32_t number, float x, float y,
                               ScreenMenuItem*& item) {
    // Takes the next free position and clears its entries in all three parallel arrays, so values
    // of an item removed earlier cannot show through. The pointer handed back stays good only
    // until UIT_smenu_RemoveCustomItem moves items down. On failure it is null.
    item = nullptr;
    if (!menu || menu->itemCount >= kSmenuItems) return -1;
    const std::int32_t pos = menu->itemCount++;
    menu->selected[pos] = 0;
    menu->remembered[pos] = 0;
    item = &menu->items[pos];
    *item = ScreenMenuItem{};
    item->number = number;
    // Item 0 and the custom items keep the default split, and x and y are ignored for them.
    if (number >= 1 && number <= 100) {
        item->split[0] = x;
        item->split[1] = y;
        item->hasSplit = 1;
    }
    return 0;
}

std::int32_t UIT_smenu_AddButton(ScreenMenu* menu, ScreenMenuItem* item, double x0, double y0,
                                 double x1, double y1, std::int32_t& id) {
    // The tests are written as negations so that NaN coordinates are refused as well. All refusals
    // come before NewId, so they use up no id; only a failed UIT_obj_Create, reported as -5, loses
    // one.
    if (!menu || !item || !(x1 > x0) || !(y1 > y0)) return -1;
    // The same condition as in NewId, which therefore cannot fail further down, where its result
    // is not looked at.
    if (SMENU.nextId + 1 > kSmenuLastId) return -2;
    if (item->windowCount >= kSmenuWindows) return -3;
    if (!Object(OBJ_DRAWING_AREA)) return -4;
    NewId(id);
    const float r[4] = {static_cast<float>(std::clamp(x0, -1.0, 1.0)), static_cast<float>(std::clamp(y0, -1.0, 1.0)),
                        static_cast<float>(std::clamp(x1, -1.0, 1.0)), static_cast<float>(std::clamp(y1, -1.0, 1.0))};
    // Three levels follow from the item number: 0 for arrangements, 0.1 for item 8 and 0.3 for
    // custom items. Custom windows also get a fixed field, so they are not fitted below.
    const bool windowItem = UIT_smenu_IsWindowItem(item->number);
    const bool extra = item->number == kSmenuExtraItem;
    const float priority = !windowItem ? kCustomPriority : extra ? kExtraPriority : 0.0f;
    std::vector<ObjectAttribute> attrs = {RectAttr(r), UIT_obj_AttrByte(objattr::displayMode, 1),
                                          UIT_obj_AttrByte(objattr::visible, 0),
                                          UIT_obj_AttrFloats(objattr::priority, priority),
                                          UIT_obj_AttrByte(objattr::fixedField, windowItem ? 0 : 1)};
    // Item 8's window lives in a pane frame with a title, handles and a menu
    // whose close row hides the item.
    static const PaneMenu kExtraMenu{0, nullptr, nullptr,
                                     [](std::int32_t, std::int16_t*, std::int32_t) { return UIT_smenu_OnItem8Close(); }};
    if (extra) {
        ObjectAttribute title;
        title.code = objattr::title;
        title.text = kExtraTitle;
        attrs.push_back(title);
        ObjectAttribute menuRecord;
        menuRecord.code = objattr::paneMenu;
        // The attribute carries just a pointer to the menu record. Static storage keeps that
        // record valid after this call has returned.
        menuRecord.paneMenu = &kExtraMenu;
        attrs.push_back(menuRecord);
    }
    // Menus 2 and 3, the pair that UIT_smenu_SetModelCallback3D addresses, use object kind 1;
    // other menus use kind 0.
    const std::int32_t kind = menu->number == 2 || menu->number == 3 ? 1 : 0;
    if (UIT_obj_Create(id, OBJ_DRAWING_AREA, kind, static_cast<std::int32_t>(attrs.size()), attrs.data(),
                       extra ? PANE_TITLE | PANE_RESIZABLE : 0) != 0)
        return -5;
    // Has to follow the creation, because FitField reads the rectangle from the object's record.
    if (windowItem) FitField(id);
    if (windowItem && !extra) {
        // A view window shows the drawing on the colour table's background.
        if (InterfaceObject* o = Object(id)) {
            // Options go to the selected window, so the new window must be selected first.
            GW_win_Select(o->handle);
            const ToolkitServices& s = UIT_services();
            GW_win_SetOptions("background_pen=" + std::to_string(s.penOf(s.backgroundColour())));
        }
    }
    // The window is entered only now that it exists, so a failed creation leaves the item as it
    // was. The first window of an arrangement becomes its current one; later windows do not take
    // that role over.
    item->windows[item->windowCount++] = id;
    if (windowItem && !extra && item->windowCount == 1) item->current = id;
    return 0;
}

std::int32_t UIT_smenu_Layout(std::int32_t layoutKind) {
    float keyBar[4], messages[4];
    UIT_area_GetPromptRect(keyBar);
    UIT_keyarea_GetRect(messages);
    // Records 0 to 4 all span from the message area's top to the key bar's bottom.
    // RecomputeOuterEdges has to run after this loop, because it moves the bottom of record 2 and
    // the top of record 3 again to make room for their panels. Record 5 keeps its full rectangle.
    for (int i = 0; i < 5; ++i) {
        SMENU.layouts[i].rect[3] = keyBar[1];
        SMENU.layouts[i].rect[1] = messages[3];
    }
    RecomputeOuterEdges(keyBar, messages);
    SMENU.layout = LayoutIndex(layoutKind);
    SMENU.layoutKind = layoutKind;
    if (Object(OBJ_DRAWING_AREA)) {
        // The area must have its new rectangle before UIT_smenu_FitAspect measures the pixels.
        // framePending then makes the next marker painting draw the split handle's frame once
        // more.
        GiveAreaRect(SMENU.layouts[SMENU.layout].rect);
        // The windows keep one model unit a pixel across and up in the new area.
        UIT_smenu_FitAspect();
        SMENU.framePending = 1;
    }
    UIT_smenu_PaintMarker(1);
    // The text-input panel places itself beside the area once it is built.
    return 0;
}

// Repeats the layout with the kind last asked for, for use when only the surroundings have
// changed.
std::int32_t UIT_smenu_Relayout() { return UIT_smenu_Layout(SMENU.layoutKind); }

std::int32_t UIT_smenu_GetAreaRect(float rect[4]) {
    // Returns the layout record, that is, the rectangle before UIT_area_Reserve and without edges
    // set through UIT_smenu_SetAreaEdges.
    if (!rect || SMENU.layout < 0) return -1;
    std::copy(SMENU.layouts[SMENU.layout].rect, SMENU.layouts[SMENU.layout].rect + 4, rect);
    return 0;
}

std::int32_t UIT_smenu_SetAreaEdges(std::int32_t flags, float x0, float y0, float x1, float y1,
                                    float* oldX0, float* oldY0, float* oldX1, float* oldY1) {
    // Moves chosen edges of the area for the time being: the layout record is not changed, so the
    // next UIT_smenu_Layout brings its edges back. The old values handed out come from that record
    // too, not from an earlier call of this method. Pointers for unwanted values may be null.
    if (!Object(OBJ_DRAWING_AREA) || SMENU.layout < 0) return -1;
    const float* l = SMENU.layouts[SMENU.layout].rect;
    if (oldX0) *oldX0 = l[0];
    if (oldY0) *oldY0 = l[1];
    if (oldX1) *oldX1 = l[2];
    if (oldY1) *oldY1 = l[3];
    float r[4] = {l[0], l[1], l[2], l[3]};
    // One bit per edge: 1 left, 2 bottom, 4 right, 8 top. Flags 5, for example, take x0 and x1 and
    // leave the vertical extent to the layout.
    if (flags & 1) r[0] = x0;
    if (flags & 2) r[1] = y0;
    if (flags & 4) r[2] = x1;
    if (flags & 8) r[3] = y1;
    GiveAreaRect(r);
    UIT_smenu_FitAspect();
    UIT_smenu_PaintMarker(1);
    return 0;
}

std::int32_t UIT_smenu_FitAspect() {
    // The previous factors must be saved first, since ComputeScale overwrites them and the ratios
    // below need both.
    const float old[2] = {SMENU.scale[0], SMENU.scale[1]};
    ComputeScale();
    // No sizes kept yet: every window gets its field from its mapped size.
    if (!(old[0] > 0) || !(old[1] > 0)) {
        for (std::int32_t m = 0; m < SMENU.count; ++m) {
            const ScreenMenu& menu = SMENU.menus[m];
            for (std::int32_t i = 0; i < menu.itemCount; ++i)
                if (UIT_smenu_IsWindowItem(menu.items[i].number))
                    for (std::int32_t w = 0; w < menu.items[i].windowCount; ++w) FitField(menu.items[i].windows[w]);
        }
        return 0;
    }
    // The pixel sizes read again (a size that reads 0 or less is 1): the
    // fields follow the ratios old / new, so each window keeps its scale.
    const float ratio[2] = {old[0] / SMENU.scale[0], old[1] / SMENU.scale[1]};
    // Equal pixel sizes mean there is nothing to do, and returning here spares the windows a
    // needless field change.
    if (ratio[0] == 1.0f && ratio[1] == 1.0f) return 0;
    std::int32_t current = 0;
    const std::int32_t first = UIT_smenu_GetCurrent(current) == 0 && current != 0 && current != 1 ? 2 : 0;
    for (std::int32_t m = first; m < first + 2 && m < SMENU.count; ++m) {
        const ScreenMenu& menu = SMENU.menus[m];
        for (std::int32_t i = 0; i < menu.itemCount; ++i) {
            const ScreenMenuItem& item = menu.items[i];
            if (!UIT_smenu_IsWindowItem(item.number)) continue;
            for (std::int32_t w = 0; w < item.windowCount; ++w)
                UIT_smenu_RescaleButton(Object(item.windows[w]), ratio[0], ratio[1]);
        }
    }
    return 0;
}

std::int32_t UIT_smenu_RescaleButton(InterfaceObject* record, float ratioX, float ratioY) {
    if (!record || !(ratioX > 0) || !(ratioY > 0)) return 0;
    // If the area shrinks from 800 to 400 pixels across, the ratio is 2 and a field of 800 becomes
    // 400. The window shows the same part per pixel as before, including any scale of its own.
    const float w = record->field[0] / ratioX, h = record->field[1] / ratioY;
    // A field that has not been set, or a quotient that overflows, is left alone and not handed to
    // the layer.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return 0;
    // The layer gets the new field times the window's zoom.
    const ObjectAttribute field = UIT_obj_AttrFloats(objattr::field, w, h);
    UIT_obj_SetAttributes(record->id, 1, &field);
    return 0;
}

std::int32_t UIT_smenu_ApplyScale() {
    // Puts the current model's scale on the view windows of the menu pair in use, hidden ones
    // included. Zoom, centre and rotation are reset along with it by UIT_smenu_ScaleButton, so the
    // user's view is lost on purpose of this call alone.
    float scale = 0;
    MS_model_GetScale(scale);
    // Without a current model the scale reads 0: no field could be made from
    // it, and FitAspect would leave every window unfitted from then on.
    if (!(scale > 0)) return -1;
    // Kept so that windows fitted later by FitField get the same scale, and so that
    // UIT_smenu_ApplyScaleIfChanged can tell when it differs.
    SMENU.modelScale = scale;
    std::int32_t current = 0;
    const std::int32_t first = UIT_smenu_GetCurrent(current) == 0 && current != 0 && current != 1 ? 2 : 0;
    const ObjVisitFn scaleOne = [](InterfaceObject* rec, void* data) {
        return UIT_smenu_ScaleButton(rec, *static_cast<const float*>(data));
    };
    for (std::int32_t menu = first; menu < first + 2; ++menu)
        if (UIT_smenu_Find(menu)) UIT_smenu_ForEachButton(menu, scaleOne, &scale);
    return 0;
}

std::int32_t UIT_smenu_ApplyScaleIfChanged() {
    // The comparison keeps an unchanged scale from resetting the zoom and position of the windows.
    // Having no menu, no usable scale or no change all count as success.
    if (!Current()) return 0;
    float scale = 0;
    MS_model_GetScale(scale);
    if (!(scale > 0) || scale == SMENU.modelScale) return 0;
    UIT_smenu_ApplyScale();
    return 0;
}

std::int32_t UIT_smenu_ScaleButton(InterfaceObject* record, const float& scale) {
    float w = 0, h = 0;
    if (!record || !FieldOf(*record, scale, w, h)) return 0;
    // The id is copied so that the second UIT_obj_SetAttributes does not rely on the record after
    // the first one has run.
    const std::int32_t id = record->id;
    const ObjectAttribute field = UIT_obj_AttrFloats(objattr::field, w, h);
    UIT_obj_SetAttributes(id, 1, &field);
    // Zoom 1, the target at the origin and no turn. A field equal to the
    // stored one is skipped; a zoom that changes and comes back always hands
    // the layer the field times the zoom.
    const ObjectAttribute view[] = {UIT_obj_AttrFloats(objattr::zoom, kZoomNudge),
                                    UIT_obj_AttrFloats(objattr::zoom, 1.0f),
                                    UIT_obj_AttrFloats(objattr::centre, 0, 0, 0),
                                    UIT_obj_AttrFloats(objattr::rotation, 0)};
    UIT_obj_SetAttributes(id, 4, view);
    return 0;
}

// --- Selection -------------------------------------------------------------------------

std::int32_t UIT_smenu_SetItemSelected(std::int32_t on, std::int32_t number) {
    // The common path for showing and hiding an item. It is reduced to 0 or 1 because it is
    // compared with the stored selection byte below. Besides visibility it keeps the models and
    // the current window in step, so writing to selected directly would leave those behind.
    on = on != 0;
    UIT_services().refreshBusy(on);
    ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    const bool windowItem = UIT_smenu_IsWindowItem(number);
    // Only one of the arrangements may be shown at a time. The caller has to hide the other one
    // first, as UIT_smenu_SelectItem does; item 8 is exempt since it lies over an arrangement.
    if (on && windowItem && number != kSmenuExtraItem) {
        std::int32_t shown = -1, has8 = 0;
        UIT_smenu_GetSelection(shown, has8);
        if (shown != -1 && shown != number) return SMENU_E_OTHER;
    }
    ScreenMenuItem* item = UIT_smenu_FindItem(m, number);
    // A number the menu does not have is no error; there is simply nothing to show or hide.
    if (!item) return 0;
    const std::int32_t pos = IndexOf(*m, item);
    // Skipped when the state is already right, so that asking twice does not attach the models a
    // second time. Hidden windows give up their models and get them again from the menu's frame
    // when they are shown.
    if (m->selected[pos] != on) {
        for (std::int32_t w = 0; w < item->windowCount; ++w) {
            const std::int32_t id = item->windows[w];
            SetVisible(id, on);
            if (on)
                AttachFrameModels(m->frame, id);
            else
                UIT_obj_DetachAllModels(id);
        }
        m->selected[pos] = static_cast<std::uint8_t>(on);
    }
    // Custom windows take no part in the choice of a current window, so for them a refresh is
    // enough.
    if (!windowItem) {
        UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
        return 0;
    }
    ScreenMenuItem* extra = UIT_smenu_FindItem(m, kSmenuExtraItem);
    if (on) {
        // While item 8 is shown its window is the current one, whether item 8 itself or an
        // arrangement beneath it was just selected. UIT_smenu_SetCurrentButton sets the
        // arrangement's current window to -1 in the process.
        if (extra && m->selected[IndexOf(*m, extra)]) {
            if (extra->windowCount == 0) return SMENU_E_STATE;
            return UIT_smenu_SetCurrentButton(extra->windows[0]);
        }
        if (item->current == -1 && item->windowCount > 0 && number != kSmenuExtraItem)
            item->current = item->windows[0];
    } else if (number == kSmenuExtraItem) {
        // Item 8 is going away and had taken over the current window, so the arrangement's entry
        // is -1. Its first window is made current again; with no usable arrangement left, the
        // result is SMENU_E_STATE.
        std::int32_t shown = -1, has8 = 0;
        UIT_smenu_GetSelection(shown, has8);
        ScreenMenuItem* arrangement = shown >= 0 ? UIT_smenu_FindItem(m, shown) : nullptr;
        if (!arrangement || arrangement->windowCount == 0) return SMENU_E_STATE;
        if (arrangement->current == -1) return UIT_smenu_SetCurrentButton(arrangement->windows[0]);
    }
    UIT_smenu_PaintFrames(1);
    return 0;
}

std::int32_t UIT_smenu_SelectItem(std::int32_t number) {
    // Changes from one arrangement to another. The others are hidden first, because
    // UIT_smenu_SetItemSelected refuses to show a second one. Item 8 and the custom items stay as
    // they are. The marker is painted last, when the new selection is in place.
    ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    if (!UIT_smenu_IsWindowItem(number) || !UIT_smenu_FindItem(m, number)) return SMENU_E_ITEM;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        const std::int32_t n = m->items[i].number;
        if (m->selected[i] && n != number && n != kSmenuExtraItem && UIT_smenu_IsWindowItem(n))
            UIT_smenu_SetItemSelected(0, n);
    }
    const std::int32_t r = UIT_smenu_SetItemSelected(1, number);
    if (r != 0) return r;
    RefreshToolkitWindows();
    UIT_smenu_PaintMarker(1);
    return 0;
}

std::int32_t UIT_smenu_GetSelection(std::int32_t& item, std::int32_t& has8) {
    // Reports the shown arrangement, or -1 if there is none, and separately whether item 8 is
    // shown. Two arrangements at once break the rule of the selection and give SMENU_E_STATE, with
    // item naming the first of them.
    item = -1;
    has8 = 0;
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        const std::int32_t n = m->items[i].number;
        if (!m->selected[i] || !UIT_smenu_IsWindowItem(n)) continue;
        if (n == kSmenuExtraItem) {
            has8 = 1;
        } else if (item == -1) {
            item = n;
        } else {
            return SMENU_E_STATE;
        }
    }
    return 0;
}

std::int32_t UIT_smenu_GetCurrentButton(std::int32_t& id) {
    // Having no current window is not an error: the result is 0 with id -1. Items that are not
    // selected may still remember a current window, which is why the selection is tested as well.
    id = -1;
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        const ScreenMenuItem& item = m->items[i];
        if (m->selected[i] && UIT_smenu_IsWindowItem(item.number) && item.current != -1) {
            id = item.current;
            break;
        }
    }
    return 0;
}

std::int32_t UIT_smenu_IsShownWindow(std::int32_t id) {
    // Counts windows of selected window items only; custom windows and hidden arrangements do not
    // qualify.
    const ScreenMenu* m = Current();
    if (!m) return 0;
    for (std::int32_t i = 0; i < m->itemCount; ++i)
        if (m->selected[i] && UIT_smenu_IsWindowItem(m->items[i].number) && Contains(m->items[i], id)) return 1;
    return 0;
}

std::int32_t UIT_smenu_SetCurrentButton(std::int32_t id) {
    ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    if (!UIT_smenu_IsShownWindow(id)) return OBJ_E_UNKNOWN;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        ScreenMenuItem& item = m->items[i];
        if (!UIT_smenu_IsWindowItem(item.number)) continue;
        // Among the selected window items only the one containing id keeps a current window; the
        // others get -1. Item 8 is cleared even when hidden, whereas a hidden arrangement keeps
        // its entry and has it again when next shown.
        if (m->selected[i] || item.number == kSmenuExtraItem) item.current = Contains(item, id) ? id : -1;
    }
    UIT_smenu_PaintFrames(1);
    return 0;
}

std::int32_t UIT_smenu_Switch(std::int32_t number) {
    ScreenMenu* old = Current();
    if (!old) return SMENU_E_NONE;
    ScreenMenu* next = UIT_smenu_Find(number);
    if (!next) return SMENU_E_MENU;
    if (next == old) return 0;
    // Must come before the hiding below, which clears selected. The copy is what brings the same
    // items back when this menu is switched to again.
    for (std::int32_t i = 0; i < old->itemCount; ++i) old->remembered[i] = old->selected[i];
    // Arrangements before item 8, so that hiding item 8 finds none to hand
    // the current window to and leaves the old menu's current windows alone.
    for (std::int32_t i = 0; i < old->itemCount; ++i)
        if (old->selected[i]) UIT_smenu_SetItemSelected(0, old->items[i].number);
    SMENU.previous = SMENU.current;
    // The new menu has to be current before its items are shown, because UIT_smenu_SetItemSelected
    // works on the current menu. previous and current are positions, not menu numbers.
    SMENU.current = static_cast<std::int32_t>(next - SMENU.menus);
    bool any = false;
    for (std::int32_t i = 0; i < next->itemCount; ++i) {
        // Items come back in array order, so item 8 follows the built-in arrangements and its
        // window ends up as the current one.
        if (!next->remembered[i]) continue;
        any = true;
        UIT_smenu_SetItemSelected(1, next->items[i].number);
    }
    // A menu with nothing remembered, such as one used for the first time, starts with its first
    // item.
    if (!any && next->itemCount > 0) UIT_smenu_SetItemSelected(1, next->items[0].number);
    RefreshToolkitWindows();
    UIT_smenu_PaintMarker(1);
    return 0;
}

std::int32_t UIT_smenu_SwitchBack() {
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    // Goes back to the menu left last, and calling it again returns, since UIT_smenu_Switch swaps
    // the two. Before the first switch it aims at the other pair: menu 2 from 0 or 1, otherwise
    // menu 0. If that menu does not exist, SMENU_E_MENU comes back and nothing changes.
    std::int32_t target = 0;
    if (SMENU.previous >= 0)
        target = SMENU.menus[SMENU.previous].number;
    else
        target = m->number == 0 || m->number == 1 ? 2 : 0;
    return UIT_smenu_Switch(target);
}

std::int32_t UIT_smenu_GetCurrent(std::int32_t& number) {
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    number = m->number;
    return 0;
}

// Searches by menu number and not by position. Null means the number is not in use.
ScreenMenu* UIT_smenu_Find(std::int32_t number) {
    for (std::int32_t i = 0; i < SMENU.count && i < 2; ++i)
        if (SMENU.menus[i].number == number) return &SMENU.menus[i];
    return nullptr;
}

// The pointer leads into the menu's own array, so it must not be kept across a removal, after
// which it may name a different item.
ScreenMenuItem* UIT_smenu_FindItem(ScreenMenu* menu, std::int32_t number) {
    if (!menu) return nullptr;
    for (std::int32_t i = 0; i < menu->itemCount; ++i)
        if (menu->items[i].number == number) return &menu->items[i];
    return nullptr;
}

// --- Custom items ---------------------------------------------------------------------------

std::int32_t UIT_smenu_AddCustomItem(std::int32_t menu, std::int32_t number, std::int32_t count,
                                     const std::int32_t ids[]) {
    ScreenMenu* m = nullptr;
    if (const std::int32_t e = MenuOfNumber(menu, m)) return e;
    if (!UIT_smenu_IsCustomItem(number) || UIT_smenu_FindItem(m, number)) return SMENU_E_ITEM;
    // Tested before UIT_smenu_AddItem, so a list that is too long leaves no empty item behind.
    if (count > kSmenuWindows) return SMENU_E_WINDOWS;
    ScreenMenuItem* item = nullptr;
    if (UIT_smenu_AddItem(m, number, 0, 0, item) != 0) return SMENU_E_FULL;
    const bool current = m == Current();
    for (std::int32_t i = 0; ids && i < count; ++i) {
        // Ids without an object are left out, so the item may end up with fewer windows than asked
        // for. A null list gives an item without windows.
        InterfaceObject* rec = Object(ids[i]);
        if (!rec) continue;
        item->windows[item->windowCount++] = ids[i];
        SetVisible(ids[i], current);
        if (rec->priority < kCustomPriority) {
            const ObjectAttribute p = UIT_obj_AttrFloats(objattr::priority, kCustomPriority);
            UIT_obj_SetAttributes(ids[i], 1, &p);
        }
    }
    // The item must still read as unselected here. Only then does UIT_smenu_SetItemSelected see a
    // change and attach the menu's models to the windows. In a menu that is not current the item
    // stays unselected and its windows are hidden.
    m->selected[IndexOf(*m, item)] = 0;
    if (current) UIT_smenu_SetItemSelected(1, number);
    return 0;
}

std::int32_t UIT_smenu_RemoveCustomItem(std::int32_t menu, std::int32_t number) {
    ScreenMenu* m = nullptr;
    if (const std::int32_t e = MenuOfNumber(menu, m)) return e;
    ScreenMenuItem* item = UIT_smenu_IsCustomItem(number) ? UIT_smenu_FindItem(m, number) : nullptr;
    if (!item) return SMENU_E_ITEM;
    // Closes the gap and keeps the order, moving all three parallel arrays together. With items 0
    // to 8, 101 and 102, removing 101 puts 102 from position 10 to 9. The window objects are not
    // touched; only the menu's record of them goes.
    for (std::int32_t i = IndexOf(*m, item); i + 1 < m->itemCount; ++i) {
        m->items[i] = m->items[i + 1];
        m->selected[i] = m->selected[i + 1];
        m->remembered[i] = m->remembered[i + 1];
    }
    --m->itemCount;
    // The freed last slot is cleared, so no stale window ids or flags remain beyond the count.
    m->items[m->itemCount] = ScreenMenuItem{};
    m->selected[m->itemCount] = m->remembered[m->itemCount] = 0;
    return 0;
}

std::int32_t UIT_smenu_GetItem(std::int32_t menu, std::int32_t number, float& x, float& y,
                               std::int32_t max, std::int32_t ids[], std::int32_t& count) {
    ScreenMenu* m = nullptr;
    if (const std::int32_t e = MenuOfNumber(menu, m)) return e;
    const ScreenMenuItem* item = UIT_smenu_IsWindowItem(number) ? UIT_smenu_FindItem(m, number) : nullptr;
    if (!item) return SMENU_E_ITEM;
    x = item->split[0];
    y = item->split[1];
    // A max of 0 asks for the split only and leaves count untouched. Otherwise count is the number
    // actually copied: an item of 3 windows with max 2 gives 2, and a null list or a negative max
    // gives 0.
    if (max != 0) {
        const std::int32_t n = ids ? std::min(std::max(max, 0), item->windowCount) : 0;
        std::copy(item->windows, item->windows + n, ids);
        count = n;
    }
    return 0;
}

// --- Iteration -------------------------------------------------------------------------------

std::int32_t UIT_smenu_ForEach(std::int32_t menu, std::int32_t filter, SmenuItemTest test,
                               ObjVisitFn fn, void* data) {
    // Filter 1 visits selected items, 0 the unselected ones and other values both; a null test
    // admits all item numbers. The first nonzero result of fn ends the walk and is returned, so it
    // shares the return value with the SMENU_E codes.
    if (!fn) return SMENU_E_ARG;
    ScreenMenu* m = nullptr;
    if (const std::int32_t e = MenuOfNumber(menu, m)) return e;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        if (filter == 1 && !m->selected[i]) continue;
        if (filter == 0 && m->selected[i]) continue;
        const ScreenMenuItem item = m->items[i];  // fn may change the menu
        if (test && !test(item.number)) continue;
        if (const std::int32_t r = VisitWindows(item, fn, data)) return r;
    }
    return 0;
}

// Covers the view windows whether shown or hidden, which scaling needs so that hidden arrangements
// are right when they appear.
std::int32_t UIT_smenu_ForEachButton(std::int32_t menu, ObjVisitFn fn, void* data) {
    return UIT_smenu_ForEach(menu, 2, UIT_smenu_IsWindowItem, fn, data);
}

std::int32_t UIT_smenu_ForEachShown(ObjVisitFn fn, void* data) {
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    if (!fn) return SMENU_E_ARG;
    // The menu's frame object comes first, as it holds the models; UIT_smenu_ForEachSelected makes
    // the same walk without it.
    if (InterfaceObject* frame = Object(m->frame))
        if (const std::int32_t r = fn(frame, data)) return r;
    return UIT_smenu_ForEach(m->number, 1, UIT_smenu_IsWindowItem, fn, data);
}

std::int32_t UIT_smenu_ForEachSelected(ObjVisitFn fn, void* data) {
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    return UIT_smenu_ForEach(m->number, 1, UIT_smenu_IsWindowItem, fn, data);
}

std::int32_t UIT_smenu_ForEachCustom(std::int32_t menu, ObjVisitFn fn, void* data) {
    // Custom windows are visited regardless of selection.
    return UIT_smenu_ForEach(menu, 2, UIT_smenu_IsCustomItem, fn, data);
}

std::int32_t UIT_smenu_ForEachCurrentCustom(ObjVisitFn fn, void* data) {
    const ScreenMenu* m = Current();
    if (!m) return SMENU_E_NONE;
    return UIT_smenu_ForEach(m->number, 2, UIT_smenu_IsCustomItem, fn, data);
}

std::int32_t UIT_smenu_ForEachCustomWindow(ObjVisitFn fn, void* data) { return UIT_smenu_ForEachCurrentCustom(fn, data); }

namespace {
// The data argument is the address of a function pointer, because a function pointer itself cannot
// be passed portably as void*. The pointed-to variable is the parameter of SetModelCallbacks,
// which lives until the walk is over.
std::int32_t SetModelFn(InterfaceObject* rec, void* fn) {
    ObjectAttribute a;
    a.code = objattr::modelFn;
    a.model = *static_cast<ObjModelFn*>(fn);
    UIT_obj_SetAttributes(rec->id, 1, &a);
    return 0;
}
// Handles a pair of menu numbers and passes over those that do not exist. Window and custom items
// both get the callback, selected or not.
void SetModelCallbacks(std::int32_t first, ObjModelFn fn) {
    for (std::int32_t n = first; n < first + 2; ++n)
        if (UIT_smenu_Find(n)) UIT_smenu_ForEach(n, 2, nullptr, SetModelFn, &fn);
}
}  // namespace

std::int32_t UIT_smenu_SetModelCallbackFlat(ObjModelFn fn) {
    SetModelCallbacks(0, fn);
    return 0;
}

std::int32_t UIT_smenu_SetModelCallback3D(ObjModelFn fn) {
    SetModelCallbacks(2, fn);
    return 0;
}

namespace {

// Carries the point into the object walk and the last match out of it; -1 means no object was hit.
struct PointHit {
    float x = 0;
    float y = 0;
    std::int32_t id = -1;
};

// Returns 0 even on a hit, so the walk goes on and a later match replaces an earlier one. Edges
// count as inside. Objects marked noPlatform, such as the menus' frames, are passed over.
std::int32_t TakeIfUnder(InterfaceObject* rec, void* data) {
    auto& hit = *static_cast<PointHit*>(data);
    if (rec->visible && !rec->noPlatform && hit.x >= rec->mapped[0] && hit.x <= rec->mapped[2] &&
        hit.y >= rec->mapped[1] && hit.y <= rec->mapped[3])
        hit.id = rec->id;
    return 0;
}

}  // namespace

std::int32_t UIT_smenu_WindowAt(const float point[2]) {
    PointHit hit{point[0], point[1], -1};
    UIT_obj_Visit(OBJ_DRAWING_AREA, TakeIfUnder, &hit);
    // Filters only after the walk. If the last object hit is neither the split handle nor in the
    // menu's id range, the result is -1, even when a menu window also lies under the point.
    if (hit.id == OBJ_SPLIT_HANDLE || (hit.id >= kSmenuFirstId && hit.id <= kSmenuLastId)) return hit.id;
    return -1;
}

// --- Painting -----------------------------------------------------------------------------------

std::int32_t UIT_smenu_Redraw(std::int32_t on) {
    // UIT_smenu_PaintMarker does nothing while markerPainting is 0. So the flag is raised before
    // painting when switching on, and cleared only after the last pass when switching off.
    if (on) SMENU.markerPainting = 1;
    UIT_smenu_PaintMarker(on);
    SMENU.markerPainting = on != 0;
    return 0;
}

std::int32_t UIT_smenu_PaintMarker(std::int32_t flag) {
    InterfaceObject* handle = Object(OBJ_SPLIT_HANDLE);
    ScreenMenu* m = Current();
    if (!SMENU.markerPainting || !handle || !m) return 0;
    std::int32_t shown = -1, has8 = 0;
    if (UIT_smenu_GetSelection(shown, has8) != 0) return 0;
    // The handle's frame is drawn once after it was created or the area was laid out anew, not on
    // each painting of the marker.
    if (SMENU.framePending) {
        UIT_obj_DrawFrame(handle);
        SMENU.framePending = 0;
    }
    // Item 0 has no split and so no marker. The key returned by the drawing is kept, because
    // UIT_smenu_OnSplitPress recognises the marker by it.
    ScreenMenuItem* item = shown > 0 ? UIT_smenu_FindItem(m, shown) : nullptr;
    if (flag && item) item->marker = UIT_smenu_DrawSplitMarker(shown, item->split[0], item->split[1], 1);
    UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    return 0;
}

std::int32_t UIT_smenu_DrawSplitMarker(std::int32_t arrangement, float x, float y, std::int32_t flag) {
    const ScreenMenu* m = Current();
    InterfaceObject* handle = Object(OBJ_SPLIT_HANDLE);
    if (!m || !handle || arrangement < 1 || arrangement > 7) return 0;
    const std::int32_t key = MarkerKey(*m, arrangement);
    GW_win_Select(handle->handle);
    // Removes the marker drawn earlier under this key, so repeated calls during a drag move it and
    // do not pile up lines. With flag 0 this removal is all that happens.
    GW_seg_Delete(key);
    if (!flag) return 0;
    // The marker is one segment of two line segments, so that a press on a
    // line names the marker as the second entry of its path.
    GW_seg_Open(key);
    // Lines get the marker's key plus their number in bits 16 and up: for menu 0 and arrangement 2
    // the marker is 0x3000002 and its lines are 0x3010002 and 0x3020002.
    const auto line = [&](std::int32_t n, std::int32_t colour, float x0, float y0, float x1, float y1) {
        GW_seg_Open(key + (n << 16));
        GW_draw_SelectPen(InterfacePen(colour));
        PolyLine(x0, y0, x1, y1);
        GW_seg_Close();
    };
    // The lines follow the inner edges of kBuiltin and must be changed together with it.
    // Arrangement 2 has a full-height left window and two on the right, so it gets a vertical line
    // over the full height and a horizontal one from x to the right edge.
    switch (arrangement) {
    case 1: line(1, 1, x, -1, x, 1); break;
    case 3: line(1, 1, -1, y, 1, y); break;
    case 2: line(1, 1, x, -1, x, 1); line(2, 3, x, y, 1, y); break;
    case 4: line(1, 1, -1, y, 1, y); line(2, 3, x, y, x, 1); break;
    case 5: line(1, 1, x, -1, x, 1); line(2, 3, -1, y, x, y); break;
    case 6: line(1, 1, -1, y, 1, y); line(2, 3, x, -1, x, y); break;
    default: line(1, 1, x, -1, x, 1); line(2, 3, -1, y, 1, y); break;
    }
    GW_seg_Close();
    GW_draw_Update();
    return key;
}

std::int32_t UIT_smenu_SetHighlight(std::int32_t on) {
    // The same order as in UIT_smenu_Redraw: frames are painted only while frameHighlight is set,
    // so switching off paints the plain frames before clearing it.
    if (on) SMENU.frameHighlight = 1;
    UIT_smenu_PaintFrames(on);
    SMENU.frameHighlight = on != 0;
    return 0;
}

std::int32_t UIT_smenu_PaintFrames(std::int32_t flag) {
    ShowScale();
    const ScreenMenu* m = Current();
    if (!SMENU.frameHighlight || !m) return 0;
    std::int32_t shown = -1, has8 = 0;
    UIT_smenu_GetSelection(shown, has8);
    // A single window filling the area needs no mark as the current one; with item 8 shown as well
    // there is a choice again.
    const bool plainSingle = shown == 0 && !has8;
    for (std::int32_t i = 0; i < m->itemCount; ++i) {
        const ScreenMenuItem& item = m->items[i];
        if (!m->selected[i] || !UIT_smenu_IsWindowItem(item.number)) continue;
        for (std::int32_t w = 0; w < item.windowCount; ++w) {
            InterfaceObject* rec = Object(item.windows[w]);
            if (!rec) continue;
            // Windows that are not lit are set to the plain pen explicitly, which takes the
            // highlight off the window that was current before.
            const bool lit = flag && !plainSingle && item.windows[w] == item.current;
            GW_win_Select(rec->handle);
            GW_win_SetOptions(lit ? "frame_pen=" + std::to_string(InterfacePen(11))
                                  : "frame_pen=" + std::to_string(InterfacePen(1)));
        }
    }
    GW_draw_Update();
    return 0;
}

// --- Split point ----------------------------------------------------------------------------------

std::int32_t UIT_smenu_CreateSplitHandle(std::int32_t areaId) {
    // The handle spans the whole area, so its coordinates are the same -1..1 units as the split.
    // The press listener is registered only once the handle exists.
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1),
                                     UIT_obj_AttrByte(objattr::displayMode, 0),
                                     UIT_obj_AttrByte(objattr::option16, 0),
                                     UIT_obj_AttrByte(objattr::option15, 1),
                                     ObjectAttribute{objattr::drawFn, {}, nullptr, nullptr, nullptr, nullptr}};
    if (const std::int32_t e = UIT_obj_Create(OBJ_SPLIT_HANDLE, areaId, 0, 5, attrs, 0)) return e;
    SMENU.framePending = 1;
    UIT_services().addListener(UIT_smenu_OnSplitPress);
    return 0;
}

std::int32_t UIT_smenu_OnSplitPress(RawEvent* raw, std::int16_t*) {
    // Returns -1 for events that do not concern the split handle and 0 for those that do, even if
    // no drag follows from them.
    if (!raw || raw->kind != RAW_DEVICE || raw->subKind != SUB_PICK) return -1;
    // The selection path is a run of 4-byte little-endian entries. The length is held to the
    // buffer and a partial entry is dropped: 13 bytes give 3 entries.
    const int entries = std::clamp(raw->selectLength, 0, kRawSelectBytes) / 4;
    if (entries < 3) return -1;
    const auto entry = [&](int i) { return static_cast<std::int32_t>(le::u32(raw->select + 4 * i)); };
    if (entry(2) != 0x1000000 + OBJ_SPLIT_HANDLE) return -1;
    ScreenMenu* m = Current();
    std::int32_t shown = -1, has8 = 0;
    if (!m || UIT_smenu_GetSelection(shown, has8) != 0 || shown <= 0) return 0;
    ScreenMenuItem* item = UIT_smenu_FindItem(m, shown);
    // Entry 1 names the marker segment. It must match the key stored at the last painting; 0 means
    // the marker has not been painted.
    if (!item || item->marker == 0 || entry(1) != item->marker) return 0;
    // Has to be filled in before tracking starts, as UIT_smenu_OnSplitDrag gets only coordinates
    // and reads the rest from g_drag.
    g_drag.arrangement = shown;
    g_drag.start[0] = item->split[0];
    g_drag.start[1] = item->split[1];
    float x = item->split[0], y = item->split[1];
    InterfaceObject* handle = Object(OBJ_SPLIT_HANDLE);
    if (!handle) return 0;
    GW_win_Select(handle->handle);
    GW_input_Direct(handle->handle);
    UIT_echo_Track(0, OBJ_SPLIT_HANDLE, UIT_smenu_OnSplitDrag, x, y);
    GW_input_Release();
    // Arrangement 1 has just a vertical line and 3 just a horizontal one, so movement along the
    // line is discarded. If the move is refused, the marker is still where the drag left it and is
    // painted again at the unchanged split.
    if (shown == 1) y = g_drag.start[1];
    if (shown == 3) x = g_drag.start[0];
    if (UIT_smenu_MoveSplit(m->number, shown, x, y) != 0) UIT_smenu_PaintMarker(1);
    g_drag = DragState{};
    return 0;
}

void UIT_smenu_OnSplitDrag(float x, float y) {
    // During the drag only the marker follows; the windows are moved once, after tracking has
    // ended.
    if (g_drag.arrangement == 1) y = g_drag.start[1];
    if (g_drag.arrangement == 3) x = g_drag.start[0];
    UIT_smenu_DrawSplitMarker(g_drag.arrangement, x, y, 1);
}

std::int32_t UIT_smenu_MoveSplit(std::int32_t menu, std::int32_t number, float x, float y) {
    ScreenMenu* m = nullptr;
    if (const std::int32_t e = MenuOfNumber(menu, m)) return e;
    ScreenMenuItem* item = UIT_smenu_IsWindowItem(number) ? UIT_smenu_FindItem(m, number) : nullptr;
    if (!item) return SMENU_E_ITEM;
    // The split must lie strictly inside the area, since at -1 or 1 a window would have no width
    // or height. NaN fails the test too.
    if (!(x > -1 && x < 1 && y > -1 && y < 1)) return SMENU_E_ARG;
    // All windows are checked before the first is changed, so a missing one does not leave the
    // arrangement half moved.
    for (std::int32_t w = 0; w < item->windowCount; ++w)
        if (!Object(item->windows[w])) return SMENU_E_STATE;
    const float ox = item->split[0], oy = item->split[1];
    const bool moveX = number != 3, moveY = number != 1;
    // Edges were set from the same split values, so they compare equal; the
    // tolerance only absorbs what a clamp into -1..1 may have rounded.
    const auto on = [](float edge, float line) { return std::fabs(edge - line) < 1e-6f; };
    for (std::int32_t w = 0; w < item->windowCount; ++w) {
        InterfaceObject* rec = Object(item->windows[w]);
        if (rec == nullptr) continue;  // a window destroyed meanwhile has no edges
        float r[4] = {rec->rect[0], rec->rect[1], rec->rect[2], rec->rect[3]};
        const bool fullWidth = r[0] <= -1 && r[2] >= 1;
        const bool fullHeight = r[1] <= -1 && r[3] >= 1;
        // Moves whichever edge lies on the old line. For arrangement 2 going from (0, 0) to (0.5,
        // -0.2), the left window's right edge becomes 0.5, the upper right window becomes 0.5,
        // -0.2, 1, 1 and the lower right one 0.5, -1, 1, -0.2. Windows spanning the full width or
        // height are left alone in that direction.
        if (moveX && !fullWidth) {
            if (on(r[2], ox)) r[2] = x;
            else if (on(r[0], ox)) r[0] = x;
        }
        if (moveY && !fullHeight) {
            if (on(r[3], oy)) r[3] = y;
            else if (on(r[1], oy)) r[1] = y;
        }
        if (std::equal(r, r + 4, rec->rect)) continue;
        const ObjectAttribute a = RectAttr(r);
        UIT_obj_SetAttributes(item->windows[w], 1, &a);
    }
    // Stored after the loop, in step with the edges; the next move finds them by these values.
    item->split[0] = x;
    item->split[1] = y;
    UIT_smenu_PaintMarker(1);
    return 0;
}

std::int32_t UIT_smenu_GetPanelRect(std::int32_t layoutKind, float rect[4]) {
    // Kind 2 uses the record without a panel. Kind 4 does have one and is handled by the default
    // case below.
    if (!rect || layoutKind < 0 || layoutKind > 4 || layoutKind == 2) return -1;
    float keyBar[4], messages[4];
    UIT_area_GetPromptRect(keyBar);
    UIT_keyarea_GetRect(messages);
    const float* a = SMENU.layouts[LayoutIndex(layoutKind)].rect;
    float r[4] = {a[0], a[1], a[2], a[3]};
    switch (layoutKind) {
    // The panel is the strip that the area leaves free. With an area starting at -0.75, the panel
    // of kind 0 runs from -1 to -0.75 at the area's height.
    case 0: r[0] = -1, r[2] = a[0]; break;
    case 1: r[0] = a[2], r[2] = 1; break;
    case 3: r[1] = a[3], r[3] = keyBar[1]; break;
    default: r[1] = messages[3], r[3] = a[1]; break;
    }
    // No strip is left if the panel has no width, as for kind 0 in run mode 1, where the area
    // fills the window. The caller's rectangle is then left untouched.
    if (!(r[2] > r[0] && r[3] > r[1])) return -1;
    std::copy(r, r + 4, rect);
    return 0;
}

// Called from the close row of item 8's pane. The window is hidden and not destroyed, and the
// arrangement beneath gets its current window back.
std::int32_t UIT_smenu_OnItem8Close() { return UIT_smenu_SetItemSelected(0, kSmenuExtraItem); }
