// display/seg.cpp — segments, the graphics context, highlight and erase.
#include "display/seg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/draw.h"
#include "display/hatch.h"
#include "display/kind.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/mat.h"
#include "store/model.h"
#include "toolkit/obj.h"
#include "toolkit/pick.h"
#include "toolkit/smenu.h"

SegmentContext SEGCONTEXT;
PendingErasures PENDINGERASE;

namespace {

struct KindTable {
    std::int32_t kinds[12] = {};
    KindProcedure procs[12] = {};
    std::int32_t count = 0;
    std::int32_t open = 0;
    std::int32_t inCallback = 0;
    std::int32_t drawn = 0;
};
KindTable KINDS;

// Keys of the attribute segments, handed out per parent segment.
struct AttributeKeys {
    struct Made {
        int aux = 0, id = 0;
    };
    std::map<std::tuple<std::int32_t, int, int, int>, std::int32_t> byName;  // {parent, kind, aux, id}
    std::unordered_map<std::int32_t, Made> byKey;
    std::uint32_t next = 1;
};
AttributeKeys ATTRKEYS;

// The serial of the last pick-position marker drawn (low 24 bits of its key).
std::uint32_t g_pickCursorSerial = 0;

// The picture-kind table: rows {kind, element type} in drawing order, from
// the bottom up: area fills, raster images and the grid, group and composite
// instances, then the lines and curves, notes and markers on top. The kind
// is also the element's pick weight (the higher wins a pick): notes and
// markers over lines and curves, over the instances whose pictures cover
// them (those drawn in a line font 3), raster images and fills, and the grid
// lowest, so that a pick near a lattice point takes any element there.
struct KindRow {
    std::uint8_t kind;
    std::uint16_t type;
};
constexpr std::uint8_t kKindFill = 2, kKindRaster = 3, kKindGrid = 1, kKindInstance = 4, kKindLine = 8,
                       kKindMark = 9;
constexpr KindRow kKindTable[] = {
    {kKindFill, 2110},   {kKindRaster, 2005},   {kKindGrid, 2004},  {kKindInstance, 2001},
    {kKindInstance, 2002}, {kKindLine, 2},      {kKindLine, 3},     {kKindLine, 12},
    {kKindLine, 15},     {kKindLine, 21},       {kKindLine, 2000},  {kKindMark, 1000},
    {kKindMark, 1},      {kKindMark, 991},      {kKindMark, 993},
};
constexpr int kKindRows = static_cast<int>(sizeof kKindTable / sizeof kKindTable[0]);

// The drawing rank of a picture kind: 1 + the first table row of the kind.
std::int32_t kindRank(int kind) {
    for (int i = 0; i < kKindRows; ++i)
        if (kKindTable[i].kind == kind) return i + 1;
    return kKindRows + 1;
}

std::int32_t elementKey(const ElementHandle& h) {
    std::int32_t k = 0;
    return DSP_seg_ElementKey(h, k);
}

}  // namespace

void DSP_seg_Reset() {
    SEGCONTEXT = SegmentContext{};
    PENDINGERASE = PendingErasures{};
    KINDS = KindTable{};
    ATTRKEYS = AttributeKeys{};
    g_pickCursorSerial = 0;
}

std::int32_t DSP_seg_AttributeKey(std::int32_t parent, int kind, int aux, int id) {
    auto& t = ATTRKEYS;
    const auto name = std::make_tuple(parent, kind, aux, id);
    if (auto it = t.byName.find(name); it != t.byName.end()) return it->second;
    if (t.next > 0xffffff) {
        // Every serial used: start afresh (segments still holding old keys
        // keep them; new ones are opened where they are needed).
        t.byName.clear();
        t.byKey.clear();
        t.next = 1;
    }
    const std::int32_t key = static_cast<std::int32_t>((static_cast<std::uint32_t>(kind & 0xff) << 24) | t.next++);
    t.byName.emplace(name, key);
    t.byKey[key] = {aux, id};
    return key;
}

bool DSP_seg_AttributeOf(std::int32_t key, int& aux, int& id) {
    auto it = ATTRKEYS.byKey.find(key);
    if (it == ATTRKEYS.byKey.end()) return false;
    aux = it->second.aux;
    id = it->second.id;
    return true;
}

int DSP_draw_KindOfElement(const std::int16_t* A) {
    if ((A[0] == 2001 || A[0] == 2002) && A[3] != 0) return 3;
    for (const auto& row : kKindTable)
        if (row.type == static_cast<std::uint16_t>(A[0])) return row.kind;
    return 128;
}

void DSP_seg_OrderKindSegments(std::int32_t key) {
    if (!SEGCONTEXT.hiddenLines) return;
    int kind = 0, type = 0;
    if (DSP_seg_AttributeOf(key, kind, type)) GW_seg_SetRank(key, kindRank(kind));
}

std::int32_t DSP_seg_ElementKey(const ElementHandle& h, std::int32_t& key) {
    // A member drawn inside a group instance has a picture per instance.
    key = SEGCONTEXT.within ? DSP_seg_AttributeKey(SEGCONTEXT.within, kSegMember, h.model, h.number)
                            : DSP_seg_Key(kSegElement, h.model, h.number);
    return key;
}

std::int32_t DSP_seg_SymbolKey(int id) { return DSP_seg_Key(kSegSymbol, 0, id); }

int DSP_seg_OpenKey(std::int32_t key) {
    const bool existed = GW_seg_Exists(key) == GW_OK;
    GW_seg_Open(key);
    return existed ? 1 : 0;
}

void DSP_seg_CloseAttributes() {
    auto& c = SEGCONTEXT;
    if (!c.open) return;
    if (c.colour) GW_seg_Close();
    if (c.kind) GW_seg_Close();
    if (c.owner) GW_seg_Close();
    c.open = 0;
    c.owner = c.colour = c.kind = 0;
    c.pen = c.kindType = c.kindKind = -1;
}

void DSP_seg_SetContext(const ElementHandle& h, const std::int16_t* A) {
    auto& c = SEGCONTEXT;
    if (DisplayTarget == 1) {
        // A plot draws into its output only: no segment of the screen is
        // opened, and it takes the element's colour as its pen number
        // (colours count from 1).
        std::int32_t pen = 255, source = 0;
        if (A[0] != 2005 || c.hiddenLines) DSP_draw_PictureColour(0, A[5], pen, source);
        if (pen != 255) {
            const DisplayServices& s = DSP_services();
            s.plotSetLineAttribute(pen + 1, s.plotLineWidth());
            s.plotSetFillPen(pen + 1);
        }
        return;
    }
    // Inside a nested level (a group instance's picture) the owner segment
    // is the level's own: another instance of the group has one of its own.
    const std::int32_t owner =
        c.pictureGroup ? DSP_seg_Key(kSegGroup, 0, c.pictureGroup)
        : c.within     ? DSP_seg_AttributeKey(c.within, kSegContainer, h.model, static_cast<std::uint16_t>(A[8]))
                       : DSP_seg_Key(kSegContainer, h.model, static_cast<std::uint16_t>(A[8]));
    bool reopened = false;
    if (!c.open || owner != c.owner) {
        DSP_seg_CloseAttributes();
        DSP_seg_OpenKey(owner);
        c.owner = owner;
        c.open = 1;
        reopened = true;
    }
    if (c.hiddenLines) {
        // The picture kind groups the element's colour segments under the owner.
        const int kind = DSP_draw_KindOfElement(A);
        if (reopened || kind != c.kindKind || A[0] != c.kindType) {
            if (c.colour) GW_seg_Close();
            if (c.kind) GW_seg_Close();
            c.colour = 0;
            c.kind = DSP_seg_AttributeKey(owner, kSegKind, kind, static_cast<std::uint16_t>(A[0]));
            if (DSP_seg_OpenKey(c.kind) == 0) DSP_seg_OrderKindSegments(c.kind);
            c.kindKind = kind;
            c.kindType = A[0];
            reopened = true;
        }
    }
    std::int32_t pen = 255, source = 0;
    if (A[0] != 2005 || c.hiddenLines) DSP_draw_PictureColour(0, A[5], pen, source);
    if (reopened || pen != c.pen) {
        if (c.colour) GW_seg_Close();
        c.colour = DSP_seg_AttributeKey(c.kind ? c.kind : owner, kSegColour, 1, pen);
        const bool existed = DSP_seg_OpenKey(c.colour) == 1;
        c.pen = pen;
        if (!existed && pen != 255) GW_seg_SetPen(c.colour, DSP_cmap_PenOf(pen));
        if (pen != 255) DSP_cmap_SetColour(0, pen);
    }
}

namespace {
// The members of a group or composite instance lie in colour segments of
// their own inside the instance's picture, and their pens would hide the
// picture's: a highlight gives them its pen, and taking it off gives each
// colour segment back the pen it was made for.
void recolourMembers(std::int32_t picture, int on, std::int32_t pen) {
    std::vector<std::int32_t> todo = {picture}, children;
    for (std::size_t visited = 0; !todo.empty() && visited < 100000; ++visited) {
        const std::int32_t key = todo.back();
        todo.pop_back();
        GW_seg_Children(key, children);
        for (std::int32_t c : children) {
            int aux = 0, own = 0;
            if ((static_cast<std::uint32_t>(c) >> 24) == kSegColour && DSP_seg_AttributeOf(c, aux, own))
                GW_seg_SetPen(c, on ? DSP_cmap_PenOf(pen) : own == 255 ? -1 : DSP_cmap_PenOf(own));
            todo.push_back(c);
        }
    }
}
}  // namespace

int DSP_seg_Highlight(int on, const ElementHandle& h, const std::int16_t* A) {
    if (A[0] == 2004) return 0;
    const std::int32_t key = elementKey(h);
    if (GW_seg_Exists(key) != GW_OK) return 0;
    std::int32_t pen = 0, source = 0;
    DSP_draw_PictureColour(on, A[5], pen, source);
    std::int32_t mark = 0;
    GW_seg_GetMark(key, mark);
    if ((mark != 0) == (on != 0) && on) return 255;
    GW_seg_SetPen(key, DSP_cmap_PenOf(pen));
    GW_seg_SetMark(key, on ? 1 : 0);
    if (A[0] == 2001 || (A[0] == 2002 && (A[1] == 0 || A[1] == 1))) recolourMembers(key, on, pen);
    GW_draw_Flush();
    return 1;
}

int DSP_seg_Erase(const ElementHandle& h) {
    const std::int32_t key = elementKey(h);
    if (GW_seg_Exists(key) != GW_OK) return 0;
    GW_seg_SetPen(key, DSP_cmap_PenOf(COLOURTABLE.background));
    if (PENDINGERASE.defer) PENDINGERASE.keys.push_back(key);
    else GW_seg_Delete(key);
    return 1;
}

void DSP_seg_FlushPending(std::int32_t force) {
    if (PENDINGERASE.keys.empty()) {
        if (force) GW_draw_Update();
        return;
    }
    if (!force && !PENDINGERASE.defer) return;
    for (std::int32_t k : PENDINGERASE.keys) GW_seg_Delete(k);
    GW_draw_Flush();
    DSP_seg_DropPending();
}

void DSP_seg_DropPending() { PENDINGERASE.keys.clear(); }

void DSP_seg_Flush() { DSP_seg_FlushPending(1); }

// --- Walks over the layer's segments ---------------------------------------------------

namespace {

std::uint32_t kindOfKey(std::int32_t key) { return static_cast<std::uint32_t>(key) >> 24; }

// The id a segment's key stands for: the one its attribute key was made
// for, else its low 16 bits.
std::int32_t idOfKey(std::int32_t key) {
    int aux = 0, id = 0;
    if (DSP_seg_AttributeOf(key, aux, id)) return id;
    return key & 0xffff;
}

bool matches(std::int32_t key, const SegItem& item) {
    if (kindOfKey(key) != static_cast<std::uint32_t>(item.kind)) return false;
    return item.id == 0 || item.id == -1 || idOfKey(key) == item.id;
}

// Segments visited by one walk at most, and levels below its root.
constexpr int kWalkMostSegments = 1000000;
constexpr int kWalkMostDepth = 64;

struct Walker {
    int n = 0;
    const SegItem* items = nullptr;
    int m = 0;
    SegCallback callback = nullptr;
    void* data = nullptr;
    int calls = 0;
    int visited = 0;
    void visit(const std::vector<std::int32_t>& keys, int depth) {
        if (depth > kWalkMostDepth) return;
        std::vector<std::int32_t> children;
        for (std::int32_t k : keys) {
            if (++visited > kWalkMostSegments) return;
            if (depth < n && !matches(k, items[depth])) continue;
            if (std::min(depth + 1, n) >= m) {
                callback(k, data);
                ++calls;
            }
            if (GW_seg_Children(k, children) == GW_OK && !children.empty()) visit(children, depth + 1);
        }
    }
};

bool isElementSegment(std::int32_t key) {
    const std::uint32_t k = kindOfKey(key);
    return k == static_cast<std::uint32_t>(kSegElement) || k == static_cast<std::uint32_t>(kSegMember);
}

bool isColourSegment(std::int32_t key, int& pen) {
    int aux = 0;
    return kindOfKey(key) == static_cast<std::uint32_t>(kSegColour) && DSP_seg_AttributeOf(key, aux, pen);
}

// Whether an element segment pictures a group or composite instance, whose
// members lie in colour segments of their own inside it.
bool picturesInstance(std::int32_t key) {
    ElementHandle h;
    if (!DSP_seg_ElementOf(key, h)) return false;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    return A[0] == 2001 || (A[0] == 2002 && (A[1] == 0 || A[1] == 1));
}

int overlayPen(int colour) { return colour == 121 ? COLOURTABLE.drawing : colour - 1; }

struct Recolour {
    int from = 0, to = 0;
};
// A recoloured colour segment keeps the pen it now has as its colour, so
// that a later recolour from that pen finds it (its key named the first pen
// for ever, and a second change of an overlay's colour recoloured nothing);
// the segment is found under its new pen too, unless one holds that name.
void renameColour(std::int32_t key, int pen) {
    auto& t = ATTRKEYS;
    const auto made = t.byKey.find(key);
    if (made == t.byKey.end()) return;
    for (auto it = t.byName.begin(); it != t.byName.end(); ++it) {
        if (it->second != key) continue;
        const auto name = std::make_tuple(std::get<0>(it->first), std::get<1>(it->first), std::get<2>(it->first), pen);
        t.byName.erase(it);
        t.byName.emplace(name, key);
        break;
    }
    made->second.id = pen;
}

void recolourCallback(std::int32_t key, void* data) {
    const auto* r = static_cast<const Recolour*>(data);
    int pen = 0;
    if (isColourSegment(key, pen) && pen == r->from) {
        GW_seg_SetPen(key, DSP_cmap_PenOf(r->to));
        renameColour(key, r->to);
    }
}

}  // namespace

int DSP_seg_Walk(std::int32_t root, int n, const SegItem* items, int m, SegCallback callback, void* data) {
    if (!callback || n < 0 || (n > 0 && !items)) return 0;
    std::vector<std::int32_t> top;
    if (root == 0) {
        for (int row = 1; row <= kModelTableSize; ++row) {
            const std::int32_t key = DSP_seg_Key(kSegModel, 0, row);
            if (GW_seg_Exists(key) == GW_OK) top.push_back(key);
        }
    } else if (GW_seg_Children(root, top) != GW_OK) {
        return 0;
    }
    Walker w{n, items, m, callback, data};
    w.visit(top, 0);
    return w.calls;
}

void DSP_seg_ContainerPath(int& n, SegItem items[3], std::int32_t& isSub) {
    const int row = MS_model_GetCurrentRow();
    items[0] = {row, 0, kSegModel};
    items[1] = {0, 0, kSegLevel};
    n = 2;
    isSub = 0;
    if (const int sub = CURMODEL.header.subContainer; sub != 0) {
        items[2] = {sub, row, kSegContainer};
        n = 3;
        isSub = 1;
    }
}

void DSP_seg_AppearanceCallback(std::int32_t key, void* data) {
    const int setting = data ? *static_cast<const int*>(data) : 0;
    GW_seg_SetMark(key, setting == 1 ? 1 : 0);
    int own = 0;
    const bool colour = isColourSegment(key, own);
    if (!colour && !isElementSegment(key)) return;
    std::int32_t pen = -1;
    if (setting == 1) pen = DSP_cmap_PenOf(COLOURTABLE.highlight);
    else if (setting == -1) pen = DSP_cmap_PenOf(COLOURTABLE.background);
    else if (colour && own != 255) pen = DSP_cmap_PenOf(own);
    GW_seg_SetPen(key, pen);
}

void DSP_seg_AttachCallback(std::int32_t key, void* data) {
    auto* a = static_cast<SegAttach*>(data);
    if (!a) return;
    if (a->show) UIT_obj_AttachModel(a->id, key);
    else UIT_obj_DetachModel(a->id, key);
    ++a->count;
}

void DSP_seg_DetachCallback(std::int32_t key, void*) {
    std::int32_t mark = 0;
    if (GW_seg_GetMark(key, mark) == GW_OK && mark != 0) UIT_obj_DetachModel(0, key);
}

void DSP_seg_ColourCallback(std::int32_t key, void* data) {
    const std::int32_t pen = data ? *static_cast<const std::int32_t*>(data) : 0;
    int own = 0;
    if (isColourSegment(key, own)) {
        GW_seg_SetPen(key, DSP_cmap_PenOf(pen));
    } else if (isElementSegment(key) && picturesInstance(key)) {
        GW_seg_SetPen(key, DSP_cmap_PenOf(pen));
        recolourMembers(key, 1, pen);
    }
}

void DSP_seg_HighlightCallback(std::int32_t key, void*) {
    GW_seg_SetMark(key, 1);
    if (isElementSegment(key)) GW_seg_SetPen(key, DSP_cmap_PenOf(COLOURTABLE.highlight));
}

void DSP_seg_RecolourModel(int row, int oldColour, int newColour) {
    if (oldColour == newColour || oldColour == 0 || newColour == 0) return;
    Recolour r{overlayPen(oldColour), overlayPen(newColour)};
    const SegItem model[1] = {{row, 0, kSegModel}};
    DSP_seg_Walk(0, 1, model, 1, recolourCallback, &r);
    GW_draw_Flush();
}

void DSP_seg_SetAttribute(int pen) {
    int n = 0;
    SegItem items[3];
    std::int32_t isSub = 0;
    DSP_seg_ContainerPath(n, items, isSub);
    std::int32_t p = pen;
    DSP_seg_Walk(0, n, items, n, DSP_seg_ColourCallback, &p);
}

void DSP_seg_HighlightContainer() {
    // Every segment of the current container is marked, its elements'
    // pictures in the highlight colour.
    int n = 0;
    SegItem items[3];
    std::int32_t isSub = 0;
    DSP_seg_ContainerPath(n, items, isSub);
    DSP_seg_Walk(0, n, items, n, DSP_seg_HighlightCallback, nullptr);
    GW_draw_Flush();
    SEGCONTEXT.highlightedContainer = 1;
}

void DSP_seg_UnhighlightContainer(int row) {
    if (!SEGCONTEXT.highlightedContainer) return;
    // The marked container segments of the model leave the toolkit's
    // windows; the model's pictures lose the highlight.
    const SegItem containers[3] = {{row, 0, kSegModel}, {0, 0, kSegLevel}, {0, 0, kSegContainer}};
    DSP_seg_Walk(0, 3, containers, 3, DSP_seg_DetachCallback, nullptr);
    int plain = 0;
    DSP_seg_Walk(0, 1, containers, 1, DSP_seg_AppearanceCallback, &plain);
    GW_draw_Flush();
    SEGCONTEXT.highlightedContainer = 0;
}

void DSP_seg_MarkContainer(std::int32_t mark) {
    int n = 0;
    SegItem items[3];
    std::int32_t isSub = 0;
    DSP_seg_ContainerPath(n, items, isSub);
    int setting = mark > 0 ? 1 : mark < 0 ? -1 : 0;
    DSP_seg_Walk(0, n, items, n, DSP_seg_AppearanceCallback, &setting);
    GW_draw_Flush();
}

void DSP_seg_MarkOverlay(std::int32_t mark, int row) {
    DSP_seg_MarkContainer(mark);
    int setting = mark > 0 ? 1 : mark < 0 ? -1 : 0;
    const SegItem model[1] = {{row, 0, kSegModel}};
    DSP_seg_Walk(0, 1, model, 1, DSP_seg_AppearanceCallback, &setting);
    GW_draw_Flush();
}

void DSP_seg_EndLayerOp(std::int32_t flush, std::int32_t key) {
    if (key != 0 && GW_seg_IsOpen(key) == GW_OK) GW_seg_Close();
    if (flush) GW_draw_Flush();
}

std::int32_t DSP_seg_GetRoot() { return SEGCONTEXT.root; }

void DSP_seg_SetRoot(std::int32_t root, std::int32_t open) {
    SEGCONTEXT.root = root;
    SEGCONTEXT.rootOpen = 0;
    std::int32_t handle = 0;
    if (open && root > 0 && UIT_obj_GetHandle(root, handle) == 0) {
        GW_win_Select(handle);
        SEGCONTEXT.rootOpen = 1;
    }
}

void DSP_seg_ResetRoot(std::int32_t root) {
    SEGCONTEXT.root = root;
    SEGCONTEXT.rootOpen = 0;
}

void DSP_draw_ResetContext() {
    DSP_seg_CloseAttributes();
    GW_draw_SelectPen(DSP_cmap_PenOf(COLOURTABLE.drawing));
}

void DSP_seg_ShowKindFlags(std::int32_t key, std::int32_t flags) {
    if (flags == kRasterKindFlags) {
        GW_seg_SetRank(key, kindRank(kKindRaster));
        return;
    }
    int kind = 0, type = 0;
    if (kindOfKey(key) == static_cast<std::uint32_t>(kSegKind) && DSP_seg_AttributeOf(key, kind, type))
        GW_seg_SetRank(key, kindRank(kind));
}

std::int32_t DSP_seg_GetPictureGroup() { return SEGCONTEXT.pictureGroup; }
void DSP_seg_SetPictureGroup(std::int32_t group) {
    DSP_seg_CloseAttributes();
    SEGCONTEXT.pictureGroup = group;
}
std::int32_t DSP_draw_GetHiddenLines() { return SEGCONTEXT.hiddenLines; }
void DSP_draw_SetHiddenLines(std::int32_t on) {
    DSP_seg_CloseAttributes();
    SEGCONTEXT.hiddenLines = on ? 1 : 0;
}

int DSP_cb_RegisterKind(const ElementHandle&, const std::int16_t*, int kind, KindProcedure procedure, int) {
    if (KINDS.open) return 0;
    if (!procedure) return 1;
    int i = 0;
    while (i < KINDS.count && KINDS.kinds[i] != kind) ++i;
    if (i == KINDS.count) {
        if (KINDS.count >= 12) return -1;
        KINDS.kinds[i] = kind;
        ++KINDS.count;
    }
    KINDS.procs[i] = procedure;
    KINDS.open = 1;
    KINDS.drawn = 1;
    return 0;
}

void DSP_cb_EndRegistration() {
    if (!KINDS.open) return;
    KINDS.open = 0;
}

void DSP_cb_GetInCallback(std::int32_t& v) { v = KINDS.inCallback; }
void DSP_cb_SetInCallback(std::int32_t v) { KINDS.inCallback = v ? 1 : 0; }
void DSP_cb_ClearDrawnFlag() { KINDS.drawn = 0; }
void DSP_cb_GetDrawnFlag(std::int32_t& v) { v = KINDS.drawn; }

namespace {

// The fixed factor of the weight classes' widths.
constexpr double kWeightWidthFactor = 1.0;

// The record of element h (attributes A) for a primitive of the kind, its
// widths at the reciprocal d of the context transform's scale.
void prepareRecord(const ElementHandle& h, const std::int16_t* A, int kind, double d, PrimitiveRecord& r) {
    r = PrimitiveRecord{};
    r.element = h;
    r.type = A[0];
    r.subtype = A[1];
    r.startEnd = A[7];
    r.endEnd = A[6];
    r.font = A[3];
    r.weightClass = (A[0] == 2001 || A[0] == 2002 || A[0] == 2110) ? 0 : static_cast<std::int16_t>(A[4] & 0x7f);
    r.kind = kind;
    r.clip[0] = WINGEOM.world[0];
    r.clip[1] = WINGEOM.world[2];
    r.clip[2] = WINGEOM.world[1];
    r.clip[3] = WINGEOM.world[3];
    r.width = 0;
    if (!(d > 0) || !std::isfinite(d)) d = 1;
    if (DISPLAYSWITCHES.lineWeights && r.weightClass > 0) {
        float unit = 1;
        MS_model_GetScale(unit);
        if (r.weightClass == 100) {
            std::int16_t code = 0, index = 0, entry = 0;
            float value = 0;
            // The element's own width, in the units of the view it lies in.
            float pl[5] = {0, 0, 1, 0, 1};
            MS_elem_GetViewPlacement(h, pl, 0);
            const double view = std::isfinite(pl[4]) && pl[4] > 0 ? pl[4] : 1.0;
            if (MS_elem_GetSizeValue(h, code, index, entry, value) == 0 && std::isfinite(value))
                r.width = static_cast<float>(value * d * view);
            r.widthMode = static_cast<std::int16_t>(index == 0 || index == 1 ? index : 2);
        } else if (r.weightClass <= 12) {
            r.width = static_cast<float>((unit > 0 ? unit : 1) * d * kWeightWidthFactor * kWeightTable[r.weightClass - 1]);
            r.widthMode = 2;
        }
        if (!(r.width > 0)) r.weightClass = 0;
    } else {
        r.weightClass = 0;
    }
}

// The scale of the picture drawn now (a group instance's placement): the
// display's context transform.
double pictureScale() {
    const double* m = NOTEOUT.picture.m;
    const double s = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

int kindIndex(int kind) {
    for (int i = 0; i < KINDS.count; ++i)
        if (KINDS.kinds[i] == kind) return i;
    return -1;
}

// A render callback's common run: the record prepared, its primitive kind
// and points set, the registered procedure called.
template <typename Fill>
int runCallback(CallbackContext& context, Fill&& fill) {
    PrimitiveRecord r;
    std::int32_t entry = 0;
    if (DSP_cb_Prepare(context, r, entry) != 0) return -1;
    const int i = kindIndex(context.segmentKind);
    const bool go = fill(r);
    if (go && i >= 0 && KINDS.procs[i]) {
        KINDS.inCallback = 1;
        KINDS.drawn = 1;
        KINDS.procs[i](r);
        KINDS.inCallback = 0;
    }
    if (entry > 0) MS_model_Select(entry);
    return go ? 0 : -1;
}

}  // namespace

void DSP_cb_Prepare(const ElementHandle& h, const std::int16_t* A, int kind, PrimitiveRecord& r) {
    prepareRecord(h, A, kind, 1.0 / pictureScale(), r);
}

int DSP_cb_Prepare(const CallbackContext& context, PrimitiveRecord& record, std::int32_t& entry) {
    entry = MS_model_GetCurrentRow();
    const int kind = context.segmentKind;
    if (kind <= 0 || kindIndex(kind) < 0) return -1;
    ElementHandle h;
    if (kind == kSegElement || kind == kSegColour) {
        if (!DSP_seg_ElementOf(context.userKey, h)) return -1;
    } else {
        if (context.row < 0 || context.number < 0) return -1;
        h = {static_cast<std::uint16_t>(context.row), static_cast<std::uint16_t>(context.number)};
    }
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    if (MS_model_Select(h.model) != 0) {
        if (entry > 0) MS_model_Select(entry);
        return -1;
    }
    MS_attr_GetAttributes(h, A, len);
    if (len <= 0 && A[0] == 0) {
        if (entry > 0) MS_model_Select(entry);
        return -1;
    }
    prepareRecord(h, A, kind, 1.0 / (context.scale > 0 && std::isfinite(context.scale) ? context.scale : 1.0), record);
    record.context = context.context;
    record.segment = context.item0;
    record.window = context.item4;
    std::copy(context.clip, context.clip + 4, record.clip);
    record.points.clear();
    const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
    record.words = p;
    record.payload.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) std::memcpy(&record.payload[i], &p[i], sizeof(float));
    return 0;
}

int DSP_cb_DrawPolyline(CallbackContext& context, std::int32_t count, const DspPoint* points) {
    return runCallback(context, [&](PrimitiveRecord& r) {
        r.kind = context.segmentKind == 7 ? 7 : 0;
        if (points && count > 0) r.points.assign(points, points + count);
        // A polyline wholly outside the clip rectangle is not drawn for the
        // primitive kind 2, unless the fast display keeps everything.
        if (context.segmentKind == 2 && !DEFAULTS.performance &&
            DSP_cb_ClipRejects(context.clip, count, points))
            return false;
        return true;
    });
}

int DSP_cb_DrawPath(CallbackContext& context, std::int32_t count, const DspPoint* points) {
    return runCallback(context, [&](PrimitiveRecord& r) {
        r.kind = context.segmentKind == 3 ? 3 : 1;
        if (points && count > 0) r.points.assign(points, points + count);
        return true;
    });
}

int DSP_cb_DrawSpecial(CallbackContext& context, const float* a, std::int32_t count) {
    context.handedBack = 0;
    return runCallback(context, [&](PrimitiveRecord& r) {
        r.kind = 6;
        if (a && count > 0) {
            r.payload.assign(a, a + count);
            r.words.resize(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) std::memcpy(&r.words[static_cast<std::size_t>(i)], &a[i], sizeof(float));
        }
        // On the screen an area fill goes back to the layer's own method when
        // it is coloured by element, when the layer asks for it, or for the
        // solid pattern 17.
        const int pattern = r.words.empty() ? -1 : static_cast<std::int16_t>(r.words[0] & 0xFFFFu);
        if (DisplayTarget == 0 && r.type == etype::areaFill &&
            (r.colourByElement == 1 || context.layerFill || pattern == kHatchPatternFill)) {
            context.handedBack = 1;
            return false;
        }
        return true;
    });
}

int DSP_cb_DrawMarker(CallbackContext& context, const DspPoint& point) {
    return runCallback(context, [&](PrimitiveRecord& r) {
        r.kind = 2;
        r.points = {point};
        return true;
    });
}

int DSP_cb_DrawPicture(CallbackContext& context, std::int32_t) {
    return runCallback(context, [&](PrimitiveRecord& r) {
        r.kind = context.segmentKind == 4 ? 4 : 5;
        return true;
    });
}

int DSP_cb_HitTest(CallbackContext& context) {
    context.hit = 0;
    PrimitiveRecord r;
    std::int32_t entry = 0;
    if (DSP_cb_Prepare(context, r, entry) != 0) return 0;
    int hit = 0;
    const double x = context.pickX, y = context.pickY, tol = context.aperture;
    switch (r.type) {
    case etype::line: case etype::circle: case etype::auxCircle: case etype::note: case etype::view:
    case etype::instance: case etype::grid:
        hit = DSP_pick_Element(r.element, x, y, tol);
        break;
    case etype::composite:
        // A composite arc symbol is an arc; groups of subtypes 0 and 1 drawn
        // at the element level go through the group test, others through
        // the composite's.
        if (r.subtype == 5) hit = DSP_pick_Arc(r.payload, x, y, tol);
        else if ((r.subtype == 0 || r.subtype == 1) && context.segmentKind == 7) hit = DSP_pick_Element(r.element, x, y, tol);
        else hit = DSP_pick_CompositeTag(r.payload, x, y);
        break;
    default: break;
    }
    if (entry > 0) MS_model_Select(entry);
    if (hit) {
        context.hit = 1;
        std::fill(context.hitValues, context.hitValues + 4, 0.0f);
    }
    return hit ? 1 : 0;
}

std::int32_t DSP_seg_KindKey(int kind, int row) { return DSP_seg_Key(kSegKindProcedure, row, kind); }

int DSP_seg_FindKindSegment(const ElementHandle& h) {
    std::int32_t element = 0;
    DSP_seg_ElementKey(h, element);
    std::vector<std::int32_t> children;
    for (int i = 0; i < KINDS.count; ++i) {
        const int kind = KINDS.kinds[i];
        if (kind == kSegElement || kind == kSegColour || kind == kSegLevel) continue;
        const std::int32_t key = DSP_seg_KindKey(kind, h.model);
        if (GW_seg_Exists(key) != GW_OK || GW_seg_Children(key, children) != GW_OK) continue;
        if (std::find(children.begin(), children.end(), element) != children.end()) return 1;
    }
    return 0;
}

int DSP_cb_HitTest(float x, float y, double tolerance, std::vector<ElementHandle>& hits) {
    hits.clear();
    std::vector<GwPath> paths;
    if (GW_pick_AtPoint(x, y, paths) != GW_OK) return 0;
    std::array<float, 3> world{};
    if (GW_conv_Point(GwSpace::device, GwSpace::world, {x, y, 0}, world) != GW_OK) return 0;
    const double tol = tolerance * DSP_win_WorldPerPixel();
    const int remembered = MS_model_GetCurrentRow();
    for (const auto& path : paths) {
        for (std::int32_t key : path) {
            if ((static_cast<std::uint32_t>(key) >> 24) != kSegElement) continue;
            const ElementHandle h{static_cast<std::uint16_t>((key >> 16) & 0xff), static_cast<std::uint16_t>(key & 0xffff)};
            if (std::find(hits.begin(), hits.end(), h) != hits.end()) break;
            if (DSP_pick_Element(h, world[0], world[1], tol)) hits.push_back(h);
            break;
        }
    }
    if (remembered) MS_model_Select(remembered);
    return static_cast<int>(hits.size());
}

// --- The pick-position marker and the pick path ---------------------------------------

namespace {

// The marker of a picked position: a square of this many pixels a side
// around the point and the layer's marker at its centre.
constexpr double kPickCursorPixels = 9;
// Drawn above every picture of the window.
constexpr std::int32_t kPickCursorRank = 1000;
// The pick callback's aperture, in pixels.
constexpr double kPickAperturePixels = 3;

}  // namespace

void DSP_seg_ShowPickCursor(std::int32_t mode, std::int32_t& picture, std::int32_t colour, const float position[2]) {
    const GwKeepWindow keep;
    std::int32_t id = 0, handle = 0;
    if (UIT_smenu_GetCurrentButton(id) == 0 && id > 0 && UIT_obj_GetHandle(id, handle) == 0) GW_win_Select(handle);
    if (mode == 0) {
        if (picture != 0) GW_seg_Delete(picture);
        picture = 0;
        GW_draw_Flush();
        return;
    }
    if (mode != 1 || !position || !std::isfinite(position[0]) || !std::isfinite(position[1])) return;
    if (picture != 0) GW_seg_Delete(picture);
    g_pickCursorSerial = g_pickCursorSerial % 0xFFFFFF + 1;
    picture = static_cast<std::int32_t>(static_cast<std::uint32_t>(kSegPickCursor) << 24 | g_pickCursorSerial);
    const double h = kPickCursorPixels / 2 * DSP_win_WorldPerPixel();
    const float x = position[0], y = position[1];
    const float x0 = static_cast<float>(x - h), x1 = static_cast<float>(x + h);
    const float y0 = static_cast<float>(y - h), y1 = static_cast<float>(y + h);
    GW_seg_Open(picture);
    GW_draw_SelectPen(DSP_cmap_PenOf(colour));
    GW_draw_Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    GW_draw_Marker(x, y);
    GW_seg_Close();
    GW_seg_SetPen(picture, DSP_cmap_PenOf(colour));
    GW_seg_SetRank(picture, kPickCursorRank);
    GW_draw_Flush();
}

bool DSP_seg_ElementOf(std::int32_t key, ElementHandle& h) {
    const std::uint32_t kind = static_cast<std::uint32_t>(key) >> 24;
    if (kind == static_cast<std::uint32_t>(kSegElement)) {
        h = {static_cast<std::uint16_t>((key >> 16) & 0xff), static_cast<std::uint16_t>(key & 0xffff)};
        return true;
    }
    int aux = 0, id = 0;
    if (kind == static_cast<std::uint32_t>(kSegMember) && DSP_seg_AttributeOf(key, aux, id)) {
        h = {static_cast<std::uint16_t>(aux), static_cast<std::uint16_t>(id)};
        return true;
    }
    return false;
}

namespace {
// The placement of an instance (a group instance, or a composite of subtype
// 0 or 1) that a segment pictures: false when it pictures none.
bool placementOf(std::int32_t key, float placement[6]) {
    ElementHandle h;
    if (!DSP_seg_ElementOf(key, h)) return false;
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    if (!(A[0] == 2001 || (A[0] == 2002 && (A[1] == 0 || A[1] == 1))) || len < 6) return false;
    const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
    if (p.size() < 6) return false;
    std::memcpy(placement, p.data(), 6 * sizeof(float));
    return true;
}
}  // namespace

void DSP_seg_NameOf(std::int32_t key, char name[9]) {
    name[0] = '\0';
    const std::uint32_t kind = static_cast<std::uint32_t>(key) >> 24;
    int aux = 0, id = 0;
    float placement[6];
    const char* n = "";
    if (kind == static_cast<std::uint32_t>(kSegInstance) && DSP_seg_AttributeOf(key, aux, id)) n = PICK_SEGMENT_INSTANCE;
    else if (placementOf(key, placement)) n = PICK_SEGMENT_PLACEMENT;
    std::snprintf(name, 9, "%s", n);
}

bool DSP_seg_MatrixOf(std::int32_t key, float matrix[16]) {
    float placement[6];
    if (!placementOf(key, placement)) return false;
    MS_mat_FromPlacement(placement, matrix);
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix[i])) return false;
    return true;
}

int DSP_cb_HitElement(const ElementHandle& h, float x, float y) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    const int remembered = MS_model_GetCurrentRow();
    MS_attr_GetAttributes(h, A, len);
    // The layer tests the pictures the display drew; only the grid's pick is
    // no picture's: it snaps to the lattice point near the pointer.
    if (A[0] != 2004) return -1;
    std::array<float, 3> world{};
    if (GW_conv_Point(GwSpace::device, GwSpace::world, {x, y, 0}, world) != GW_OK) return -1;
    const int hit = DSP_pick_Element(h, world[0], world[1], kPickAperturePixels * DSP_win_WorldPerPixel());
    if (remembered && MS_model_GetCurrentRow() != remembered) MS_model_Select(remembered);
    return hit ? 1 : 0;
}
