// toolkit/pane.cpp — pane frames: the table of 120 panes, making and
// removing them, their geometry, drawing, re-layout, the input handler that
// moves, resizes and maximises them, and their menu.
#include "toolkit/pane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/obj.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

namespace {

// A slot stands for one fixed pane id, kPaneFirstId plus its index, and counts as in use exactly
// while its client is 0 or more. Most lookups below go through that test, so setting client claims
// a slot and a negative client frees it. The array never moves, so a PaneFrame pointer stays
// valid, though the pane in it may change or go.
std::array<PaneFrame, kPaneSlots> g_panes;
bool g_initialised = false;

constexpr float kDefaultPriority = 0.3f;
constexpr float kRaisedPriority = 0.9f;
constexpr std::int32_t kSegmentKind = 0x52;
constexpr std::int32_t kPartFrame = 1, kPartMaximise = 2, kPartMenu = 3, kPartEdge = 4, kPartCorner = 8;
constexpr std::int32_t kInner = 0x40;
// The resize codes of the edge and corner segments, in their order.
constexpr std::int32_t kEdgeCodes[4] = {2, 3, 0, 1};
// Indexed by corner as DrawFrame lays them out: top left, top right, bottom left, bottom right.
// The last two codes are not in rising order because Follow moves right and bottom for 6, left and
// bottom for 7.
constexpr std::int32_t kCornerCodes[4] = {4, 5, 7, 6};

// Packs the kind into the top byte, the pane id above the low byte and the part into the low byte.
// Pane id 0x12 with part 3 gives 0x52001203, and its inner segment is 0x52001243. The id must fit
// 16 bits or it would run into the kind, and parts must stay below kInner.
std::int32_t Key(std::int32_t own, std::int32_t part) { return kSegmentKind << 24 | own << 8 | part; }

// Lets the lookups and UIT_pane_Create run before anyone has called UIT_pane_InitTable.
void Ensure() {
    if (!g_initialised) UIT_pane_InitTable();
}

// Returns null for an id outside the table and also for a free slot. While UIT_pane_Create is
// still building a pane, or once UIT_pane_Destroy has begun, the pane is therefore unknown to
// callbacks that look it up here.
PaneFrame* ById(std::int32_t id) {
    Ensure();
    const std::int32_t slot = id - kPaneFirstId;
    if (slot < 0 || slot >= kPaneSlots) return nullptr;
    PaneFrame& p = g_panes[static_cast<std::size_t>(slot)];
    return p.client >= 0 ? &p : nullptr;
}

PaneFrame* ByMenu(std::int32_t listId) {
    Ensure();
    // Without this test a negative id would match the first pane in use that has no menu, since
    // menuList is -1 there.
    if (listId < 0) return nullptr;
    for (PaneFrame& p : g_panes)
        if (p.client >= 0 && p.menuList == listId) return &p;
    // While the menu is being made (it asks for its rows to size itself) the
    // pane does not know its id yet: the menu lies in the pane's object.
    InterfaceObject* parent = nullptr;
    if (UIT_obj_FindParent(listId, parent) != 0 || !parent) return nullptr;
    // Only panes without a known menu qualify, so another list inside a pane whose menu is open is
    // not mistaken for that menu.
    for (PaneFrame& p : g_panes)
        if (p.client >= 0 && p.menuList < 0 && p.ownId == parent->id) return &p;
    return nullptr;
}

InterfaceObject* Object(std::int32_t id) {
    InterfaceObject* r = nullptr;
    return UIT_obj_Find(id, r) == 0 ? r : nullptr;
}

// An equality test is enough because UIT_pane_Create reduces any flags containing PANE_FIXED to
// PANE_FIXED alone.
bool Fixed(const PaneFrame& p) { return p.flags == PANE_FIXED; }
bool Titled(const PaneFrame& p) { return !Fixed(p) && (p.flags & PANE_TITLE) != 0; }
bool Resizable(const PaneFrame& p) { return !Fixed(p) && (p.flags & PANE_RESIZABLE) != 0; }

void SetPaneRect(std::int32_t id, const float r[4]) {
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
    UIT_obj_SetAttributes(id, 1, &a);
}

void Raise(PaneFrame& p) {
    if (Fixed(p)) return;
    UIT_obj_Resort(p.ownId, kRaisedPriority);
    UIT_obj_RefreshVisible(p.ownId);
}

// A part: its segment directly in the window and the segment it is drawn in.
void OpenPart(std::int32_t key) {
    // Deleting the old segment first lets a redraw start empty under the same key. Each OpenPart
    // needs one ClosePart, which closes the inner and then the outer segment.
    GW_seg_Delete(key);
    GW_seg_Open(key);
    GW_seg_Open(key | kInner);
}
void ClosePart() {
    GW_seg_Close();
    GW_seg_Close();
}

// Fills the box, then runs the light pen along the left and top edges and the dark pen along the
// bottom and right ones, which makes it look raised. y grows upwards here.
void Rect(float x0, float y0, float x1, float y1, std::int32_t fill, std::int32_t light, std::int32_t dark) {
    GW_draw_SelectPen(fill);
    GW_draw_Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    GW_draw_SelectPen(light);
    GW_draw_Polyline({{x0, y0}, {x0, y1}, {x1, y1}});
    GW_draw_SelectPen(dark);
    GW_draw_Polyline({{x1, y1}, {x1, y0}, {x0, y0}});
}

// Rebuilds all segments of the pane from its current size and flags and records their keys in the
// PaneFrame, where UIT_pane_Drag compares them with the picked segment. If the geometry cannot be
// worked out, the earlier segments and keys stay as they were.
void DrawFrame(PaneFrame& p, InterfaceObject& pane) {
    float f[6] = {}, client[4] = {};
    if (UIT_pane_Geometry(pane, p.flags, f, client) != 0) return;
    PanelStyle style;
    UIT_style_Find(kPaneStyle, style);
    const std::int32_t* c = style.body.colours;
    // Colours 13 and 11 are optional in the style: a 0 there falls back to colour 1 for the title
    // pen and colour 4 for the title bar.
    const std::int32_t face = c[0], light = c[3], dark = c[2], titlePen = c[13] != 0 ? c[13] : c[1];
    const std::int32_t titleFace = c[11] != 0 ? c[11] : c[4];
    GW_win_Select(pane.handle);
    // The shares in f are fractions of the window, while drawing uses -1..1, a span of 2. A share
    // of 0.02 thus becomes 0.04 in drawing units.
    const float bx = 2 * f[0], by = 2 * f[1], hx = 2 * f[2], hy = 2 * f[3], bw = 2 * f[4], th = 2 * f[5];
    p.frame = Key(p.ownId, kPartFrame);
    OpenPart(p.frame);
    Rect(-1, -1, 1, 1, face, light, dark);
    if (Titled(p)) {
        const float ty0 = 1 - by - th, ty1 = 1 - by;
        Rect(-1 + bx, ty0, 1 - bx, ty1, titleFace, light, dark);
        if (pane.title) {
            GW_draw_SelectPen(titlePen);
            // Starting 1.3 button widths in keeps the text clear of the menu button, which takes
            // the first width of the title bar.
            GW_draw_Text(-1 + bx + bw * 1.3f, ty0 + (ty1 - ty0) * 0.2f, *pane.title);
        }
    }
    ClosePart();
    // A key of 0 means that the part is not drawn. Keys made by Key carry the kind in the top byte
    // and so are never 0.
    p.menuButton = p.maximiseButton = 0;
    for (std::int32_t& e : p.edges) e = 0;
    for (std::int32_t& e : p.corners) e = 0;
    // Covers parts 2 to 11: both buttons, four edges and four corners. All are deleted, whether or
    // not this pane has them, and the ones that apply are drawn again below, after the frame.
    for (std::int32_t part = kPartMaximise; part < kPartCorner + 4; ++part) GW_seg_Delete(Key(p.ownId, part));
    if (Titled(p)) {
        const float ty0 = 1 - by - th, ty1 = 1 - by;
        // The menu button at the left end of the title bar, the maximise
        // button at the right end.
        p.menuButton = Key(p.ownId, kPartMenu);
        OpenPart(p.menuButton);
        const float mx0 = -1 + bx, mx1 = mx0 + bw;
        Rect(mx0, ty0, mx1, ty1, face, light, dark);
        GW_draw_SelectPen(titlePen);
        const float cy = (ty0 + ty1) / 2, dy = (ty1 - ty0) * 0.15f;
        for (int i = -1; i <= 1; ++i) GW_draw_Polyline({{mx0 + bw * 0.2f, cy + i * dy}, {mx1 - bw * 0.2f, cy + i * dy}});
        ClosePart();
        if (Resizable(p)) {
            p.maximiseButton = Key(p.ownId, kPartMaximise);
            OpenPart(p.maximiseButton);
            const float xx1 = 1 - bx, xx0 = xx1 - bw;
            Rect(xx0, ty0, xx1, ty1, face, light, dark);
            GW_draw_SelectPen(titlePen);
            // The square in the button shows the state: an inset of 0.2 leaves 60% of the button's
            // width, while 0.35 leaves 30% when the pane is maximised.
            const float inset = p.maximised ? 0.35f : 0.2f;
            const float w = xx1 - xx0, h = ty1 - ty0;
            GW_draw_Polyline({{xx0 + w * inset, ty0 + h * inset}, {xx1 - w * inset, ty0 + h * inset},
                              {xx1 - w * inset, ty1 - h * inset}, {xx0 + w * inset, ty1 - h * inset},
                              {xx0 + w * inset, ty0 + h * inset}});
            ClosePart();
        }
    }
    if (Resizable(p)) {
        // Handles along the edges (between the corners) and at the corners.
        const float ex[4][4] = {{-1, -1 + hy, -1 + hx, 1 - hy},     // left
                                {1 - hx, -1 + hy, 1, 1 - hy},       // right
                                {-1 + hx, 1 - hy, 1 - hx, 1},       // top
                                {-1 + hx, -1, 1 - hx, -1 + hy}};    // bottom
        const float cx[4][4] = {{-1, 1 - hy, -1 + hx, 1},           // top left
                                {1 - hx, 1 - hy, 1, 1},             // top right
                                {-1, -1, -1 + hx, -1 + hy},         // bottom left
                                {1 - hx, -1, 1, -1 + hy}};          // bottom right
        // The index i ties each rectangle to its key and, through kEdgeCodes and kCornerCodes, to
        // the sides that Follow moves. Reordering ex or cx means reordering those tables too.
        for (int i = 0; i < 4; ++i) {
            p.edges[i] = Key(p.ownId, kPartEdge + i);
            OpenPart(p.edges[i]);
            Rect(ex[i][0], ex[i][1], ex[i][2], ex[i][3], face, light, dark);
            ClosePart();
            p.corners[i] = Key(p.ownId, kPartCorner + i);
            OpenPart(p.corners[i]);
            Rect(cx[i][0], cx[i][1], cx[i][2], cx[i][3], dark, light, dark);
            ClosePart();
        }
    }
    GW_draw_Update();
}

// The pointer's moves until the next pick or release, applied to the pane's
// rectangle by the resize code (-1: the whole pane moves). The rectangle
// follows in the parent's units: a device pixel is the pane's width over its
// width in pixels.
void Follow(PaneFrame& p, std::int32_t code, float x, float y) {
    InterfaceObject* pane = Object(p.ownId);
    if (!pane) return;
    float w = 0, h = 0;
    GW_win_Select(pane->handle);
    if (GW_win_GetSize(w, h) != GW_OK || !(w > 0 && h > 0)) return;
    float r[4] = {pane->rect[0], pane->rect[1], pane->rect[2], pane->rect[3]};
    // Taken once, before the first move, because the units per pixel do not change as the pane
    // grows. A pane 1.0 wide in the parent and 200 pixels across gives 0.005, so a move of 10
    // pixels shifts it by 0.05.
    const float sx = (r[2] - r[0]) / w, sy = (r[3] - r[1]) / h;
    float lastX = x, lastY = y;
    GwEvent ev;
    // Runs its own event loop inside the handler until a button code ends it or no event can be
    // read. Events of other classes that arrive meanwhile are read and dropped.
    while (GW_event_Next(ev) == GW_OK) {
        const bool locator = ev.eventClass.rfind("l", 0) == 0 || ev.eventClass.rfind("se", 0) == 0;
        if (!locator) continue;
        if (ev.button == 'v' || ev.button == 'O') break;
        if (ev.button != '*') continue;
        const float dx = (ev.x - lastX) * sx, dy = -(ev.y - lastY) * sy;  // device y grows downwards
        lastX = ev.x;
        lastY = ev.y;
        // Each step is tried on a copy, so a rejected one leaves r at the last accepted rectangle.
        float n[4] = {r[0], r[1], r[2], r[3]};
        switch (code) {
        case -1: n[0] += dx, n[2] += dx, n[1] += dy, n[3] += dy; break;
        case 0: n[3] += dy; break;
        case 1: n[1] += dy; break;
        case 2: n[0] += dx; break;
        case 3: n[2] += dx; break;
        case 4: n[0] += dx, n[3] += dy; break;
        case 5: n[2] += dx, n[3] += dy; break;
        case 6: n[2] += dx, n[1] += dy; break;
        default: n[0] += dx, n[1] += dy; break;
        }
        // A step that would leave no width or height is skipped. lastX and lastY have already
        // advanced, so the next step is measured from the pointer's new place.
        if (!(n[2] > n[0] && n[3] > n[1])) continue;
        float f[6], c[4];
        std::copy(n, n + 4, r);
        SetPaneRect(p.ownId, r);
        // The object is looked up afresh after the change of rectangle, and following ends if it
        // is gone or has become too small for its frame.
        pane = Object(p.ownId);
        if (!pane || UIT_pane_Geometry(*pane, p.flags, f, c) != 0) break;
        ev = GwEvent{};
    }
    // The final position, for the journal, as the toolkit's echo loops leave it.
    RawEvent& raw = UIT_rawEvent();
    raw = RawEvent{};
    raw.kind = RAW_DEVICE;
    raw.x = lastX;
    raw.y = lastY;
    raw.subKind = SUB_LOC_MOVE;
    std::int16_t word = EV_LOCATOR;
    UIT_services().recordEvent(&raw, word);
}

// Reads the selection as little-endian 32-bit values. The length is clamped to the buffer and an
// incomplete last value is ignored, so 7 bytes give one value and a negative length gives none.
std::vector<std::int32_t> Values(const RawEvent& raw) {
    std::vector<std::int32_t> v;
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) v.push_back(le::s32(raw.select + 4 * i));
    return v;
}

bool AnyInUse() {
    return std::any_of(g_panes.begin(), g_panes.end(), [](const PaneFrame& p) { return p.client >= 0; });
}

void FreeMenu(PaneFrame& p) {
    const std::int32_t id = p.menuList;
    if (id < 0) return;
    // Cleared before the owner is released and the list freed, so that callbacks no longer find
    // this menu by its id. The list is looked up again afterwards because UIT_pane_MenuRelease, if
    // it ran on release, has already freed it.
    p.menuList = -1;
    if (UIT_services().owner() == id) UIT_services().releaseOwner();
    ListWindow* l = nullptr;
    if (UIT_list_Find(id, l) == 0) UIT_list_Free(id);
}

}  // namespace

// Resets every slot, forgetting any panes in use without destroying their objects. The flag is set
// first, and a default PaneFrame has to read as free.
void UIT_pane_InitTable() {
    g_initialised = true;
    for (int i = 0; i < kPaneSlots; ++i) {
        PaneFrame& p = g_panes[static_cast<std::size_t>(i)];
        p = PaneFrame{};
        p.ownId = kPaneFirstId + i;
    }
}

std::int32_t UIT_pane_Find(std::int32_t paneId, PaneFrame*& pane) {
    pane = ById(paneId);
    return pane ? 0 : -1;
}

// Finds the pane that frames a given client. paneId is -1 when there is none.
std::int32_t UIT_pane_FindByOwner(std::int32_t client, std::int32_t& paneId) {
    Ensure();
    paneId = -1;
    for (const PaneFrame& p : g_panes)
        if (p.client >= 0 && p.client == client) {
            paneId = p.ownId;
            return 0;
        }
    return OBJ_E_UNKNOWN;
}

// Works out the frame's measures from the window's size in pixels. f holds shares of the window:
// border x and y, handle x and y, button width, title height. client receives the inner area in
// -1..1. Returns -1 if the window is below kPaneMinimum or no area is left, and leaves the pane's
// window selected.
std::int32_t UIT_pane_Geometry(const InterfaceObject& pane, std::int32_t flags, float f[6], float client[4]) {
    float w = 0, h = 0;
    GW_win_Select(pane.handle);
    if (GW_win_GetSize(w, h) != GW_OK || w < kPaneMinimum || h < kPaneMinimum) return -1;
    const bool titled = flags != PANE_FIXED && (flags & PANE_TITLE) != 0;
    // Without a title bar the top still keeps a strip of kPaneHandle * kPaneTitleFactor; a title
    // adds the button's height.
    const float title = kPaneHandle * kPaneTitleFactor + (titled ? kPaneButton : 0);
    f[0] = kPaneBorder / w;
    f[1] = kPaneBorder / h;
    f[2] = kPaneHandle / w;
    f[3] = kPaneHandle / h;
    f[4] = kPaneButton / w;
    f[5] = title / h;
    // The client area: the border on every side, the handle at the bottom and
    // at the right, the title bar at the top (the pane's -1..1 spans 2).
    client[0] = -1 + 2 * f[0];
    client[1] = -1 + 2 * (f[1] + f[3]);
    // With a border share of 0.02 and a handle share of 0.05 the area runs from x = -0.96 to 0.86,
    // because the handle is taken off on the right only.
    client[2] = 1 - 2 * (f[0] + f[2]);
    client[3] = 1 - 2 * (f[1] + f[5]);
    return client[2] > client[0] && client[3] > client[1] ? 0 : -1;
}

// Makes the pane's object in the first free slot, draws its frame and hands back the id and the
// inner rectangle in which the client is to be placed. parentOut and clientRect are written only
// on success.
std::int32_t UIT_pane_Create(std::int32_t client, std::int32_t parent, std::int32_t type, std::int32_t count,
                             const ObjectAttribute* list, std::int32_t flags, std::int32_t& parentOut,
                             float clientRect[4]) {
    Ensure();
    (void)type;  // any type frames the same way
    float priority = kDefaultPriority, rect[4] = {-1, -1, 1, 1};
    std::uint8_t visible = 1;
    const char* title = nullptr;
    const PaneMenu* menu = nullptr;
    // A null list leaves all the defaults, unknown codes are ignored, and of a repeated attribute
    // the last one counts.
    for (std::int32_t i = 0; list && i < count; ++i) {
        const ObjectAttribute& a = list[i];
        switch (a.code) {
        case objattr::priority: priority = UIT_obj_AttrFloat(a, 0); break;
        case objattr::rect:
            for (int k = 0; k < 4; ++k) rect[k] = UIT_obj_AttrFloat(a, k);
            break;
        case objattr::visible: visible = static_cast<std::uint8_t>(a.word[0] & 0xFF); break;
        case objattr::title: title = a.text; break;
        case objattr::paneMenu: menu = a.paneMenu; break;
        default: break;
        }
    }
    PaneFrame* slot = nullptr;
    bool passedInUse = false;
    for (PaneFrame& p : g_panes) {
        if (p.client < 0) {
            slot = &p;
            break;
        }
        passedInUse = true;
    }
    if (!slot) return OBJ_E_PARENT;
    ObjectAttribute attrs[7];
    attrs[0] = UIT_obj_AttrFloats(objattr::rect, rect[0], rect[1], rect[2], rect[3]);
    attrs[1].code = objattr::drawFn;
    attrs[1].record = UIT_pane_Draw;
    attrs[2] = UIT_obj_AttrFloats(objattr::priority, priority);
    attrs[3] = UIT_obj_AttrByte(objattr::visible, visible);
    attrs[4] = UIT_obj_AttrByte(objattr::option16, 0);
    attrs[5].code = objattr::resizeFn;
    attrs[5].resize = UIT_pane_Relayout;
    attrs[6].code = objattr::title;
    attrs[6].text = title;
    // The slot is not claimed yet, so a failure here needs no undoing. Until client is set below,
    // UIT_pane_Draw ignores this id, and the frame is drawn explicitly at the end.
    if (const std::int32_t e = UIT_obj_Create(slot->ownId, parent, 0, 7, attrs, 0)) return e;
    PaneFrame& p = *slot;
    p.flags = (flags & PANE_FIXED) ? PANE_FIXED : flags;
    InterfaceObject* pane = Object(p.ownId);
    float f[6] = {}, area[4] = {};
    // A pane too small to frame is given up: its object is removed and the slot stays free.
    if (!pane || UIT_pane_Geometry(*pane, p.flags, f, area) != 0) {
        UIT_obj_Remove(p.ownId);
        p.flags = 0;
        return OBJ_E_PARENT;
    }
    if (!passedInUse) UIT_services().addHandler(1, 0, UIT_pane_Drag);
    p.maximised = 0;
    p.parent = parent;
    p.client = client;
    p.menuList = -1;
    // The starting size from which UIT_pane_Relayout scales the client's field at the first
    // change.
    std::copy(pane->rect, pane->rect + 4, p.last);
    if (menu) {
        // A negative count would shift the built-in rows, whose numbers start at menuRows.
        p.menuRows = std::max(menu->rows, 0);
        p.menuRow = menu->row;
        p.menuSelect = menu->select;
        p.close = menu->close;
    } else {
        p.menuRows = 0;
        p.menuRow = nullptr;
        p.menuSelect = nullptr;
        p.close = nullptr;
    }
    parentOut = p.ownId;
    std::copy(area, area + 4, clientRect);
    DrawFrame(p, *pane);
    return 0;
}

// Removes the menu, the pane's object and the client, in that order, and gives the slot back.
// Anything still needed from the slot is copied out before it is reset.
std::int32_t UIT_pane_Destroy(std::int32_t paneId) {
    PaneFrame* p = ById(paneId);
    if (!p) return OBJ_E_UNKNOWN;
    const std::int32_t client = p->client;
    // The slot is free first: destroying the client must not come back here.
    p->client = -1;
    FreeMenu(*p);
    if (Object(paneId)) UIT_obj_Remove(paneId);
    UIT_obj_Destroy(client);
    // The client's bars lay beside it in the pane: they went with it.
    UIT_sbar_Detach(client);
    UIT_vbar_Detach(client);
    // The id belongs to the slot and not to the pane, and UIT_pane_Create reads it from there, so
    // it has to survive the reset.
    const std::int32_t own = p->ownId;
    *p = PaneFrame{};
    p->ownId = own;
    if (!AnyInUse()) UIT_services().removeHandler(UIT_pane_Drag);
    return 0;
}

std::int32_t UIT_pane_Draw(InterfaceObject* record) {
    if (!record) return 0;
    if (PaneFrame* p = ById(record->id)) DrawFrame(*p, *record);
    return 0;
}

// Redraws the frame for the pane's new size and fits the client into the new inner area. When the
// geometry fails, last is left alone, so the next successful call scales from the last size that
// was really applied.
std::int32_t UIT_pane_Relayout(std::int32_t paneId) {
    PaneFrame* p = ById(paneId);
    InterfaceObject* pane = p ? Object(paneId) : nullptr;
    if (!p || !pane) return OBJ_E_UNKNOWN;
    float f[6] = {}, area[4] = {};
    if (UIT_pane_Geometry(*pane, p->flags, f, area) != 0) return OBJ_E_PARENT;
    DrawFrame(*p, *pane);
    if (InterfaceObject* client = Object(p->client)) {
        // The client's field follows the pane's size here, once: its own
        // rectangle change must not scale it again.
        const std::uint8_t keep = client->fixedField;
        client->fixedField = 1;
        UIT_obj_SetRectangle(*client, area);
        client->fixedField = keep;
        if (!keep) {
            // The field grows with the pane: from a width of 1.0 to 1.5, a field of 10 becomes 15.
            // A client that had fixedField set keeps its field, and a zero old size is skipped to
            // avoid dividing by it.
            const float oldW = p->last[2] - p->last[0], oldH = p->last[3] - p->last[1];
            const float newW = pane->rect[2] - pane->rect[0], newH = pane->rect[3] - pane->rect[1];
            if (oldW != 0) client->field[0] *= newW / oldW;
            if (oldH != 0) client->field[1] *= newH / oldH;
            GW_win_Select(client->handle);
            GW_view_SetField(client->field[0] * client->zoom, client->field[1] * client->zoom);
        }
    }
    // Must come after the scaling; from here on the same change of size gives a ratio of 1.
    std::copy(pane->rect, pane->rect + 4, p->last);
    return 0;
}

// With apply other than 0 it toggles between the parent's whole area and the saved rectangle. With
// 0 it only drops the maximised state and redraws the button, leaving the pane's size alone.
void UIT_pane_Maximise(PaneFrame& p, std::int32_t apply) {
    InterfaceObject* pane = Object(p.ownId);
    if (!pane) return;
    if (apply == 0) {
        if (!p.maximised) return;
        p.maximised = 0;
        DrawFrame(p, *pane);
        return;
    }
    if (p.maximised) {
        // The state changes before the rectangle does, so a redraw caused by the new size already
        // shows the right symbol in the button.
        p.maximised = 0;
        const float r[4] = {p.saved[0], p.saved[1], p.saved[2], p.saved[3]};
        SetPaneRect(p.ownId, r);
        return;
    }
    p.maximised = 1;
    ObjectAttribute a;
    a.code = objattr::rect;
    // The old rectangle has to be read before the whole area is set, as it is what the next toggle
    // restores.
    UIT_obj_GetAttributes(p.ownId, 1, &a);
    for (int k = 0; k < 4; ++k) p.saved[k] = UIT_obj_AttrFloat(a, k);
    const float whole[4] = {-1, -1, 1, 1};
    SetPaneRect(p.ownId, whole);
}

// Handles picks on a pane's parts. The second selected value is the segment; the third holds 1 in
// its top byte and the pane id in its low 16 bits. Returns -1 for events that are not a pick in a
// known pane, and 0 otherwise, even if no part matched.
std::int32_t UIT_pane_Drag(RawEvent* raw, std::int16_t*) {
    if (!raw || raw->kind != RAW_DEVICE || raw->subKind != SUB_PICK) return -1;
    // Copied out because Follow overwrites the shared raw event, to which raw may point; the pane
    // id is needed again after it.
    const std::vector<std::int32_t> v = Values(*raw);
    if (v.size() < 3 || (static_cast<std::uint32_t>(v[2]) >> 24) != 1) return -1;
    PaneFrame* p = ById(v[2] & 0xFFFF);
    if (!p) return -1;
    const std::int32_t picked = v[1];
    bool movedOrResized = false;
    // The test against 0 here and below keeps a picked value of 0 from matching a part that is not
    // drawn.
    if (picked == p->frame && p->frame != 0) {
        Follow(*p, -1, raw->x, raw->y);
        movedOrResized = true;
    } else if (picked == p->maximiseButton && p->maximiseButton != 0) {
        UIT_pane_Maximise(*p, 1);
    } else if (picked == p->menuButton && p->menuButton != 0) {
        if (p->menuList < 0) {
            InterfaceObject* pane = Object(p->ownId);
            float f[6] = {}, area[4] = {};
            if (pane && UIT_pane_Geometry(*pane, p->flags, f, area) == 0) {
                // A rectangle of no size at the top left corner of the client area: it gives the
                // menu its place, and the list finds its own size from the rows.
                const float at[4] = {area[0], area[3], area[0], area[3]};
                std::int32_t id = -1;
                if (UIT_list_Create(id, p->ownId, LIST_KIND_POPUP, at, p->menuRows + kPaneBuiltinRows,
                                    UIT_pane_MenuSelect, UIT_pane_MenuRow, LIST_BAR_NONE) == 0)
                    p->menuList = id;
            }
        }
        // Registers UIT_pane_MenuRelease, which frees the list and clears menuList. A list that is
        // still there is reused.
        if (p->menuList >= 0) UIT_services().setOwner(p->menuList, UIT_pane_MenuRelease);
    } else {
        for (int i = 0; i < 4 && !movedOrResized; ++i) {
            std::int32_t code = -1;
            if (picked == p->corners[i] && p->corners[i] != 0) code = kCornerCodes[i];
            else if (picked == p->edges[i] && p->edges[i] != 0) code = kEdgeCodes[i];
            if (code < 0 || !Resizable(*p)) continue;
            // A resize keeps the new size: a maximised pane forgets its old one.
            p->maximised = 0;
            Follow(*p, code, raw->x, raw->y);
            movedOrResized = true;
        }
    }
    if (movedOrResized) {
        // Looked up by id once more, since the pane may have been removed while Follow was
        // handling events.
        if (PaneFrame* again = ById(v[2] & 0xFFFF)) Raise(*again);
    }
    return 0;
}

// Supplies the text and state of one menu row: first the client's own rows, then the built-in
// ones. With 2 client rows, row 4 is built-in index 2, the maximise row, which has another text
// while the pane is maximised and cannot be selected if the pane is not resizable.
std::int32_t UIT_pane_MenuRow(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t listId) {
    text = nullptr;
    PaneFrame* p = ByMenu(listId);
    if (!p || row < 0) return -1;
    // Set before the client's row function is called, so that it can override them.
    a.selectable = 1;
    a.marked = 0;
    if (row < p->menuRows) return p->menuRow ? p->menuRow(row, text, a, p->client) : -1;
    const std::int32_t builtin = row - p->menuRows;  // 0..4: built-in rows 1..5
    if (builtin >= kPaneBuiltinRows) return -1;
    text = builtin == 2 && p->maximised ? kPaneMenuTexts[5] : kPaneMenuTexts[builtin];
    if (builtin == 2 && !Resizable(*p)) a.selectable = 0;
    return 0;
}

std::int32_t UIT_pane_MenuSelect(std::int32_t row, std::int16_t* classWord, std::int32_t listId) {
    // Codes from kListPointerOver upwards are not a choice of a row, and the menu stays open.
    if (row >= kListPointerOver) return 0;
    PaneFrame* p = ByMenu(listId);
    if (!p) return 0;
    const std::int32_t client = p->client;
    // Counts from 1, unlike UIT_pane_MenuRow: with 2 client rows, row 4 gives 3 here and 2 there,
    // and both mean maximise. Built-in rows 1 and 4 only close the menu.
    const std::int32_t builtin = row - p->menuRows + 1;  // built-in rows count from 1
    if (row < p->menuRows) {
        if (p->menuSelect) p->menuSelect(row, classWord, client);
    } else if (builtin == 2) {
        Raise(*p);
    } else if (builtin == 3) {
        if (Resizable(*p)) UIT_pane_Maximise(*p, 1);
    } else if (builtin == 5) {
        if (p->close) p->close(row, classWord, client);
    }
    // Closing the menu; a close row may have removed the pane meanwhile.
    UIT_services().releaseOwner();
    return 0;
}

std::int32_t UIT_pane_MenuRelease(std::int32_t listId) {
    // The pane is looked up before the list is freed, because ByMenu may need the list's parent
    // object. If the pane has already let go of the menu, the list is still freed and the result
    // is -1.
    PaneFrame* p = ByMenu(listId);
    ListWindow* l = nullptr;
    if (UIT_list_Find(listId, l) == 0) UIT_list_Free(listId);
    if (!p) return -1;
    p->menuList = -1;
    return 0;
}
