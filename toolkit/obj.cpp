// toolkit/obj.cpp — interface objects: attributes, attached models, the
// hierarchy and its index of top-level objects.
//
// A node of the hierarchy owns its record and its child nodes (ascending
// priority, equal priorities in insertion order). The index is a binary tree
// of the root node and the top-level nodes ordered by priority; every walk of
// "all objects" goes through it, so a top-level node's priority may only change
// while the node is out of the index.
#include "toolkit/obj.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/idtree.h"
#include "toolkit/list.h"
#include "toolkit/pane.h"
#include "toolkit/smenu.h"
#include "toolkit/tab.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

namespace {

// The parent link and the entries of the index are plain pointers to nodes owned elsewhere. They
// stay valid when a children vector grows or is re-sorted, because each node is allocated on its
// own and just its owning pointer moves. The root is the one node whose parent is null.
struct ObjNode {
    InterfaceObject rec;
    ObjNode* parent = nullptr;
    std::vector<std::unique_ptr<ObjNode>> children;
};

// Default root rectangle when an object is inserted before the session set
// one: the usual -1..1 screen.
constexpr float kDefaultRoot[4] = {-1, -1, 1, 1};
// Width or height change that counts as a resize of an object.
constexpr float kSizeTolerance = 1e-4f;
// Share of the view field that reaches from the window centre to its edge.
constexpr float kFieldRectFactor = 0.5f;
// Upper limit of the extra pickable windows. UIT_obj_MarkActive drops further ids without an error
// status, so the list never outgrows it.
constexpr std::size_t kMaxActive = 31;
// Window handles are this base plus the low 16 bits of the object id, see UIT_obj_Defaults. Ids
// must therefore differ in their low 16 bits to get windows of their own.
constexpr std::int32_t kPlatformBase = 0x1000000;

// The whole state of the store, in one instance. The hierarchy under root owns the nodes and the
// index merely refers to them, so a node has to leave the index before the hierarchy frees it.
struct ObjectGlobals {
    std::unique_ptr<ObjNode> root;
    IdTreeSlot index;
    // ComputeMapping divides by these two. They start at 2, the size of kDefaultRoot, and
    // UIT_obj_InitRoot refuses an empty rectangle, so they do not become zero.
    float rootW = 2;                     // root width and height when the root was set
    float rootH = 2;
    std::int32_t depth = 0;              // visit depth, 0 at the start node
    ObjVisitFn visitFn = nullptr;        // function of the current UIT_obj_Visit
    bool suspended = false;              // UIT_obj_UpdateVisible sends nothing
    bool minimized = false;              // main window minimized
    // -1 means that no listing is in progress; UIT_obj_ListModels then returns no keys unless it
    // is told to restart.
    std::int32_t listId = -1;            // UIT_obj_ListModels cursor: object and position
    std::size_t listPos = 0;
    std::vector<std::int32_t> active;    // extra pickable windows
};

ObjectGlobals G;

// List cells carry their data as an untyped pointer, so the list code needs this function to free
// an entry with its right type. The unique_ptr deletes it on leaving the scope, and a null pointer
// does nothing.
void DeleteEntry(void* p) { std::unique_ptr<AttachedModel> gone(static_cast<AttachedModel*>(p)); }

AttachedModel* Entry(const ListCell* c) { return static_cast<AttachedModel*>(c->data); }

// --- graphics-layer requests by role ------------------------------------------

const char* VisibilityText(std::uint8_t on) { return on ? "visibility=on" : "visibility=off"; }

// Mode 0 and every value above 3 fall to the default and give markers, so a stored byte cannot
// produce an invalid request.
const char* DisplayModeText(std::uint8_t mode) {
    switch (mode) {
    case 1: return "render=lines";
    case 2: return "render=faces";
    case 3: return "render=lines+faces";
    default: return "render=markers";
    }
}

const char* ProjectionText(std::uint8_t p) { return p ? "perspective" : "orthographic"; }
const char* Option15Text(std::uint8_t on) { return on ? "option15=on" : "option15=off"; }
const char* Option16Text(std::uint8_t on) { return on ? "option16=on" : "option16=off"; }

// The layer has no window creation of its own: selecting a handle makes the
// window. The parent is already the current window.
void LayerCreateWindow(std::int32_t handle) { GW_win_Select(handle); }

// The layer has no light-direction request yet: the direction travels as an
// option text.
void LayerSetLightDirection(float x, float y, float z) {
    // to_string writes six decimals, so the direction (1, 1, -1) travels as
    // "light=1.000000,1.000000,-1.000000".
    GW_win_SetOptions("light=" + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(z));
}

// The root record has handle 0, which is no window made here, so the root is selected by its name
// instead.
void LayerSelect(const InterfaceObject& rec) {
    if (rec.id == 0)
        GW_win_SelectByName(GW_ROOT_NAME);
    else
        GW_win_Select(rec.handle);
}

// The field stored in the record is the one before zooming; the zoom is multiplied in just for the
// request. A field of 4 by 2 at zoom 0.5 is sent as 2 by 1, but as 4 by 2 when fixedField is set.
void LayerField(const InterfaceObject& rec) {
    if (rec.fixedField)
        GW_view_SetField(rec.field[0], rec.field[1]);
    else
        GW_view_SetField(rec.field[0] * rec.zoom, rec.field[1] * rec.zoom);
}

// The interface pen of colour c (0..15) of the colour table.
std::int32_t InterfacePen(std::int32_t c) { return UIT_style_InterfacePen(c); }

// What get of code 21 reports in place of the zoom while drawing goes to the
// plot device: the plot's fixed line width times its scale factor, unless
// the plot's own scale is in force (the program's plot services decide).
bool PlotLineWidthOverride(float& width) { return UIT_services().plotZoom(width); }

// The tablet's pending state is cleared before any object other than the
// tablet window changes.
void ResetTabletPending() { UIT_tab_Reset(-1); }

// --- hierarchy ----------------------------------------------------------------

std::int32_t IndexCompare(const void* a, const void* b) {
    // The order never reports equality: an equal priority counts as greater and goes to the right.
    // Whether two entries are the same object is decided by IndexSame alone, so objects sharing a
    // priority can all be in the index.
    return static_cast<const ObjNode*>(a)->rec.priority <
                   static_cast<const ObjNode*>(b)->rec.priority
               ? -1
               : 1;
}

std::int32_t IndexSame(const void* a, const void* b) {
    return static_cast<const ObjNode*>(a)->rec.id == static_cast<const ObjNode*>(b)->rec.id;
}

// Tells which nodes belong in the index. The root is in the index too but has no parent and gives
// false here, so callers treat it separately.
bool IsTopLevel(const ObjNode* n) { return n->parent != nullptr && n->parent == G.root.get(); }

// The slot that holds n, searched in the whole tree.
IdTreeSlot* FindSlotAnywhere(IdTreeSlot& slot, const ObjNode* n) {
    // Ignores the priority order and tries both sides, at the cost of visiting the whole tree in
    // the worst case. It returns the address of the slot, not the entry, because the deletion has
    // to change the slot that holds the entry.
    if (!slot) return nullptr;
    if (IndexSame(slot->data, n)) return &slot;
    if (IdTreeSlot* s = FindSlotAnywhere(slot->left, n)) return s;
    return FindSlotAnywhere(slot->right, n);
}

// Call this while the node still has the priority it was inserted under, since the first search
// descends by that value. Just the index entry goes: the node stays alive in the hierarchy, and
// UIT_obj_Resort goes on using it. A node that is not in the index is ignored.
void IndexDelete(ObjNode* n) {
    IdTreeSlot* slot = UIT_idtree_Find(G.index, n, IndexCompare, IndexSame);
    // Equal priorities go right, while a deleted node with two children takes
    // over the data of its left neighbour; an equal entry left behind on that
    // side can then no longer be found by its priority. The object must leave
    // the index before it is freed, so it is looked for everywhere then.
    if (!*slot) slot = FindSlotAnywhere(G.index, n);
    if (slot && *slot) UIT_idtree_Delete(*slot, nullptr);
}

// Pre-order search below node; the depth counter follows each step down.
ObjNode* Search(ObjNode* node, std::int32_t id) {
    // The first match is the only one, because UIT_obj_Insert refuses an id that is already
    // present. Each step down is undone before returning, so the depth counter leaves with the
    // value it came in with.
    if (node->rec.id == id) return node;
    for (auto& child : node->children) {
        ++G.depth;
        ObjNode* hit = Search(child.get(), id);
        --G.depth;
        if (hit) return hit;
    }
    return nullptr;
}

// Every lookup by id is a linear walk from the root, there is no map from id to node. Id 0 is
// found at once because the root is tested first, and without a root the result is null. The depth
// counter starts again at 0.
ObjNode* FindNode(std::int32_t id) {
    if (!G.root) return nullptr;
    G.depth = 0;
    return Search(G.root.get(), id);
}

void ComputeMapping(InterfaceObject& rec, const InterfaceObject& parent) {
    const float rx0 = G.root->rec.rect[0];
    const float ry0 = G.root->rec.rect[1];
    const float pw = parent.mapped[2] - parent.mapped[0];
    const float ph = parent.mapped[3] - parent.mapped[1];
    rec.mapped[0] = parent.mapped[0] + (rec.rect[0] - rx0) / G.rootW * pw;
    rec.mapped[1] = parent.mapped[1] + (rec.rect[1] - ry0) / G.rootH * ph;
    rec.mapped[2] = parent.mapped[0] + (rec.rect[2] - rx0) / G.rootW * pw;
    rec.mapped[3] = parent.mapped[1] + (rec.rect[3] - ry0) / G.rootH * ph;
}

// Where a child of the given priority goes: before the first sibling whose
// priority is strictly greater.
std::size_t InsertionPoint(const ObjNode& parent, float priority) {
    // With siblings of priority 1, 2, 2 and 3, a new priority 2 gives position 3: behind its
    // equals and before the 3.
    std::size_t i = 0;
    while (i < parent.children.size() && parent.children[i]->rec.priority <= priority) ++i;
    return i;
}

// Hands the ownership of the node to the caller; ignoring the result frees the node at once. The
// node must have a parent, so this is not for the root. Its parent pointer keeps its old value,
// and null is returned when the parent does not hold the node.
std::unique_ptr<ObjNode> Unlink(ObjNode* n) {
    auto& sib = n->parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [n](const auto& p) { return p.get() == n; });
    if (it == sib.end()) return nullptr;
    std::unique_ptr<ObjNode> owned = std::move(*it);
    sib.erase(it);
    return owned;
}

// Children go first, so a destroy callback runs when its object has no children left but is still
// in the hierarchy with a live record. The callers take a top-level node out of the index
// beforehand. Each recursive call removes the front child, which is what ends the loop.
void RemoveSubtree(ObjNode* n) {
    while (!n->children.empty()) RemoveSubtree(n->children.front().get());
    if (n->rec.destroy) n->rec.destroy(&n->rec);
    Unlink(n);  // frees the node and its record
}

// Pre-order walk of a subtree; a non-zero result of fn stops it.
std::int32_t Walk(ObjNode* n, ObjVisitFn fn, void* data) {
    // The object itself is handled before its children. UIT_obj_Relayout depends on this order,
    // because a child's mapping is computed from its parent's.
    if (const std::int32_t r = fn(&n->rec, data)) return r;
    // Positions are used and the size is read again on each turn, so children added during the
    // walk do not leave it with an invalid iterator.
    for (std::size_t i = 0; i < n->children.size(); ++i) {
        ++G.depth;
        const std::int32_t r = Walk(n->children[i].get(), fn, data);
        --G.depth;
        if (r) return r;
    }
    return 0;
}

// Packs a function and its data into the single pointer that the index walk passes along.
struct IndexWalk {
    ObjVisitFn fn;
    void* data;
};

// The root is an entry of the index as well. It is skipped because walking it would cover all
// top-level objects a second time; as a result a visit of id 0 never passes the root record to the
// function. Each top-level object starts at depth 0.
std::int32_t WalkIndexEntry(void* nodeData, void* data) {
    auto* n = static_cast<ObjNode*>(nodeData);
    if (n == G.root.get()) return 0;
    const auto& w = *static_cast<IndexWalk*>(data);
    G.depth = 0;
    return Walk(n, w.fn, w.data);
}

// The status of the draw callback is dropped, so a failing object does not keep the ones after it
// from being drawn. A record without a callback, such as the root, is passed over.
std::int32_t CallDraw(InterfaceObject* rec, void*) {
    if (rec->draw) rec->draw(rec);
    return 0;
}

// The function is read from G.visitFn at each call. A nested visit replaces it, which is why
// UIT_obj_Visit has to put the outer one back before the outer walk goes on.
std::int32_t CallVisitSlot(InterfaceObject* rec, void* data) { return G.visitFn(rec, data); }

// --- attribute values -----------------------------------------------------------

std::uint8_t Byte(const ObjectAttribute& a) { return static_cast<std::uint8_t>(a.word[0] & 0xFF); }
// Keeps the bits of the float and does not convert the number: 1.0f is stored as 0x3F800000.
// UIT_obj_AttrFloat reverses exactly this, so both sides must agree on which codes hold floats.
void PutFloat(ObjectAttribute& a, int i, float v) { a.word[i] = std::bit_cast<std::uint32_t>(v); }
// Replaces the whole word, so the upper bits end as zero; reading back with Byte takes the low 8
// bits.
void PutByte(ObjectAttribute& a, std::uint8_t v) { a.word[0] = v; }

// Compares exactly, without tolerance: the aim is to skip a request that would repeat the stored
// value, and the smallest change still counts.
bool Same(const float* stored, const ObjectAttribute& a, int n) {
    for (int i = 0; i < n; ++i)
        if (stored[i] != UIT_obj_AttrFloat(a, i)) return false;
    return true;
}

// Selects the object's window before its first request of one attribute list.
struct LazyWindow {
    const InterfaceObject& rec;
    // Must be set back to false after a step that may have selected another window. Otherwise the
    // following requests of the list would go to that window.
    bool selected = false;
    void operator()() {
        if (!selected) LayerSelect(rec);
        selected = true;
    }
};

// The object whose rectangle and title an attribute list sets: the object of
// its scrolled pane when it owns one.
InterfaceObject* PaneObject(const InterfaceObject& rec, bool& ownsPane) {
    // There are three outcomes: no pane (null, ownsPane false), a pane with its object, and a pane
    // whose object is not in the store (null, ownsPane true). The title attribute stops at the
    // third, while ApplyRect falls back to the object itself.
    std::int32_t paneObject = -1;
    ownsPane = rec.id != 0 && UIT_pane_FindByOwner(rec.id, paneObject) == 0;
    if (!ownsPane) return nullptr;
    InterfaceObject* p = nullptr;
    UIT_obj_Find(paneObject, p);
    return p;
}

void ApplyRect(InterfaceObject& rec, bool creating, const ObjectAttribute& a) {
    const float r[4] = {UIT_obj_AttrFloat(a, 0), UIT_obj_AttrFloat(a, 1), UIT_obj_AttrFloat(a, 2),
                        UIT_obj_AttrFloat(a, 3)};
    bool ownsPane = false;
    InterfaceObject* pane = PaneObject(rec, ownsPane);
    InterfaceObject& target = pane ? *pane : rec;
    if (creating) {
        // While an object is being created its field is taken from the list as given. Fixing the
        // field for the moment keeps UIT_obj_SetRectangle from scaling it by the change from the
        // default rectangle; the former flag is put back afterwards.
        const std::uint8_t fixed = target.fixedField;
        target.fixedField = 1;
        UIT_obj_SetRectangle(target, r);
        target.fixedField = fixed;
        return;
    }
    // The old size has to be read before UIT_obj_SetRectangle overwrites it.
    const float oldW = target.rect[2] - target.rect[0];
    const float oldH = target.rect[3] - target.rect[1];
    UIT_obj_SetRectangle(target, r);
    // Only a change of size counts: moving 0..1 to 0.5..1.5 leaves this at 0, and so does a width
    // going from 1 to 1.00005. The visit below still renews the mapping of the whole subtree, but
    // resize callbacks run only when this is non-zero.
    std::int32_t changed = std::fabs(oldW - (r[2] - r[0])) > kSizeTolerance ||
                           std::fabs(oldH - (r[3] - r[1])) > kSizeTolerance;
    UIT_obj_Visit(target.id, UIT_obj_Relayout, &changed);
}

// --- attached models --------------------------------------------------------------

std::int32_t AttachOne(InterfaceObject& rec, std::int32_t key) {
    // Key 0 is refused, and a key may be attached to the same object once. UIT_obj_NotifyKeys
    // relies on that when it stops at the first match.
    if (key == 0) return OBJ_E_KEY0;
    for (const ListCell* c = rec.models.get(); c; c = c->next.get())
        if (Entry(c)->key == key) return OBJ_E_ATTACHED;
    std::unique_ptr<AttachedModel> e;
    try {
        e = std::make_unique<AttachedModel>();
    } catch (const std::bad_alloc&) {
        return OBJ_E_MEMORY;
    }
    e->key = key;
    // The entry is still owned by e during the push, so a failed push frees it. The list takes
    // over with the release that follows.
    if (UIT_cell_Push(rec.models, e.get()) != 0) return OBJ_E_MEMORY;
    AttachedModel* entry = e.release();
    // Objects without a window keep the entry in their list but send nothing; DropEntry makes the
    // same test when the entry goes.
    if (!rec.noPlatform) {
        LayerSelect(rec);
        GW_win_Include(key, entry->include);
    }
    return 0;
}

void DropEntry(InterfaceObject& rec, ListCell* cell, bool deleteSegment) {
    // The entry is needed until the end: its include is used to take the model out of the window
    // and its key to delete the segment. It is therefore freed last.
    const AttachedModel* e = Entry(cell);
    if (!rec.noPlatform) {
        LayerSelect(rec);
        GW_win_Exclude(e->include);
    }
    if (deleteSegment) GW_seg_Delete(e->key);
    UIT_cell_Remove(rec.models, cell, DeleteEntry);
}

// Carries one request through the visit functions. The outcome travels in result, since the return
// value of a visitor serves to stop the walk.
struct ModelOp {
    enum Kind { attach, detach, detachAll, deleteAll } kind;
    std::int32_t key;
    std::int32_t result;
};

// Returns 0 whatever happens, so the remaining objects get the operation too. With several
// targets, result ends up with the outcome of the last one.
std::int32_t ApplyModelOp(InterfaceObject* rec, void* data) {
    auto& op = *static_cast<ModelOp*>(data);
    switch (op.kind) {
    case ModelOp::attach:
        op.result = AttachOne(*rec, op.key);
        break;
    case ModelOp::detach:
        for (ListCell* c = rec->models.get(); c; c = c->next.get()) {
            if (Entry(c)->key == op.key) {
                // DropEntry removes the cell that c points to, so the loop is left here without
                // reading its next link. A key that is not attached also ends with result 0.
                DropEntry(*rec, c, false);
                break;
            }
        }
        op.result = 0;
        break;
    case ModelOp::detachAll:
    case ModelOp::deleteAll:
        for (ListCell* c = rec->models.get(); c;) {
            ListCell* next = c->next.get();  // taken before the entry goes
            DropEntry(*rec, c, op.kind == ModelOp::deleteAll);
            c = next;
        }
        op.result = 0;
        break;
    }
    return 0;
}

// id 1: the screen menu's frame and shown windows; id 0 (detaching only):
// every object; else the object itself.
std::int32_t ForModelTargets(std::int32_t id, ModelOp& op, bool allowAll) {
    if (id == OBJ_DRAWING_AREA) {
        // A non-zero status of the menu walk goes before the result of the operation itself.
        const std::int32_t r = UIT_smenu_ForEachShown(ApplyModelOp, &op);
        return r != 0 ? r : op.result;
    }
    if (id == 0 && allowAll) {
        UIT_obj_Visit(0, ApplyModelOp, &op);
        return 0;
    }
    InterfaceObject* rec = nullptr;
    // Id 0 arrives here only when the caller does not allow all objects. The lookup may well
    // succeed for the root, hence the separate test that refuses it.
    if (UIT_obj_Find(id, rec) != 0 || id == 0) return OBJ_E_UNKNOWN;
    ApplyModelOp(rec, &op);
    return op.result;
}

// --- visits of the refresh family --------------------------------------------------

std::int32_t RefreshOne(InterfaceObject* rec, void*) {
    // Hidden objects, objects with priority 0 or below and objects without a window are passed
    // over, but the walk still continues into their children.
    if (rec->visible && rec->priority > 0 && !rec->noPlatform) {
        LayerSelect(*rec);
        GW_draw_Refresh();
    }
    return 0;
}

std::int32_t UpdateVisibleOne(InterfaceObject* rec, void*) {
    if (rec->visible && rec->priority > 0 && !rec->noPlatform) {
        LayerSelect(*rec);
        GW_draw_Update();
    }
    return 0;
}

// In contrast to UpdateVisibleOne neither visibility nor priority matters here; having a window is
// enough.
std::int32_t UpdateOne(InterfaceObject* rec, void*) {
    if (!rec->noPlatform) {
        LayerSelect(*rec);
        GW_draw_Update();
    }
    return 0;
}

std::int32_t CallIdFn(InterfaceObject* rec, void* data) {
    // The data is a pointer to the function pointer, because a function pointer itself need not
    // fit into a void pointer. A non-zero result of the function stops the walk.
    return (*static_cast<ObjIdFn*>(data))(rec->id);
}

struct PointHit {
    float x;
    float y;
    std::int32_t id;
};

std::int32_t TakeWindowUnder(InterfaceObject* rec, void* data) {
    // Each match replaces the one before and the walk goes on, so the last match counts. Siblings
    // are in ascending priority and children come after their parent, so among overlapping windows
    // the higher sibling or the inner window wins. Points on the edges are inside.
    auto& hit = *static_cast<PointHit*>(data);
    if (rec->visible && !rec->noPlatform && rec->id >= 500 && rec->id <= 599 &&
        hit.x >= rec->mapped[0] && hit.x <= rec->mapped[2] && hit.y >= rec->mapped[1] &&
        hit.y <= rec->mapped[3])
        hit.id = rec->id;
    return 0;
}

std::int32_t DumpOne(InterfaceObject* rec, void*) {
    kvdtrdv_status_printf("  depth %d  id %d  priority %g\n", static_cast<int>(G.depth),
                          static_cast<int>(rec->id), static_cast<double>(rec->priority));
    kvdtrdv_status_printf("    rect   %g %g %g %g\n", static_cast<double>(rec->rect[0]),
                          static_cast<double>(rec->rect[1]), static_cast<double>(rec->rect[2]),
                          static_cast<double>(rec->rect[3]));
    kvdtrdv_status_printf("    mapped %g %g %g %g\n", static_cast<double>(rec->mapped[0]),
                          static_cast<double>(rec->mapped[1]), static_cast<double>(rec->mapped[2]),
                          static_cast<double>(rec->mapped[3]));
    return 0;
}

}  // namespace

// The cells refer to their entries by untyped pointers, so the entries have to be freed explicitly
// with the record.
InterfaceObject::~InterfaceObject() { UIT_cell_Clear(models, DeleteEntry); }

ObjectAttribute UIT_obj_AttrFloats(std::int32_t code, float a, float b, float c, float d) {
    ObjectAttribute r;
    r.code = code;
    PutFloat(r, 0, a);
    PutFloat(r, 1, b);
    PutFloat(r, 2, c);
    PutFloat(r, 3, d);
    return r;
}

ObjectAttribute UIT_obj_AttrByte(std::int32_t code, std::uint8_t v) {
    ObjectAttribute r;
    r.code = code;
    PutByte(r, v);
    return r;
}

float UIT_obj_AttrFloat(const ObjectAttribute& a, int i) {
    return std::bit_cast<float>(a.word[i]);
}

// --- record services -------------------------------------------------------------

void UIT_obj_Defaults(InterfaceObject& rec, std::int32_t kind) {
    // The id is the one thing that survives the reset. The model entries are freed first, because
    // the assignment replaces the list that refers to them.
    const std::int32_t id = rec.id;
    UIT_cell_Clear(rec.models, DeleteEntry);
    rec = InterfaceObject{};
    rec.id = id;
    // Id 500 (0x1F4) gets the handle 0x10001F4.
    rec.handle = kPlatformBase + (id & 0xFFFF);
    rec.draw = UIT_obj_DrawFrame;
    rec.destroy = UIT_obj_Release;
    rec.kind = static_cast<std::uint8_t>(kind);
    // Leaves the new window current, which UIT_obj_Create needs when it nests the window in its
    // parent's right afterwards.
    LayerCreateWindow(rec.handle);
}

// Sends the stored view and options to the window again in full, so a redraw does not depend on
// what was sent before. It is the default draw callback, and other callbacks can call it before
// adding their own look, as UIT_msgarea_Display does.
std::int32_t UIT_obj_DrawFrame(InterfaceObject* rec) {
    if (rec == nullptr || rec->noPlatform) return 0;
    LayerSelect(*rec);
    GW_draw_SelectPen(InterfacePen(0));
    GW_view_SetPosition(rec->position[0], rec->position[1], rec->position[2]);
    GW_view_SetTarget(rec->target[0], rec->target[1], rec->target[2]);
    GW_view_SetUp(rec->up[0], rec->up[1], rec->up[2]);
    LayerField(*rec);
    GW_view_SetProjection(ProjectionText(rec->projection));
    GW_win_SetOptions(DisplayModeText(rec->displayMode));
    // The record keeps its rectangle as x0, y0, x1, y1 while the request takes both x values
    // first, hence the order 0, 2, 1, 3.
    GW_win_SetExtent(rec->rect[0], rec->rect[2], rec->rect[1], rec->rect[3]);
    GW_win_SetOptions(VisibilityText(rec->visible));
    return 0;
}

// A null key tells the callback about every attached model, otherwise only about the one with that
// key. The next link is read after the callback returns, so the callback must not remove the entry
// it is called for.
void UIT_obj_NotifyKeys(InterfaceObject* rec, std::int32_t event, const std::int32_t* key) {
    if (rec == nullptr || rec->model == nullptr) return;
    for (ListCell* c = rec->models.get(); c; c = c->next.get()) {
        if (key == nullptr) {
            rec->model(event, Entry(c));
        } else if (Entry(c)->key == *key) {
            rec->model(event, Entry(c));
            return;
        }
    }
}

// The argument is a whole AttachedModel entry, not a pointer to its key number.
void UIT_obj_FreeKey(void* key) { DeleteEntry(key); }

std::int32_t UIT_obj_NotifyShown(InterfaceObject* rec, void*) {
    if (rec && rec->visible) UIT_obj_NotifyKeys(rec, OBJ_MODEL_INPUT_ON, nullptr);
    return 0;
}

std::int32_t UIT_obj_NotifyHidden(InterfaceObject* rec, void*) {
    // Objects that are already marked hidden are not told, so this has to run before the visible
    // flag is cleared.
    if (rec && rec->visible) UIT_obj_NotifyKeys(rec, OBJ_MODEL_INPUT_OFF, nullptr);
    return 0;
}

std::int32_t UIT_obj_Release(InterfaceObject* rec) {
    if (rec == nullptr) return 0;
    // The models are told while their entries still exist; after that the entries are freed, and
    // the window is released last. This is the default destroy callback, so an object that
    // replaces it takes over these steps.
    UIT_obj_NotifyKeys(rec, OBJ_MODEL_DESTROY, nullptr);
    UIT_cell_Clear(rec->models, DeleteEntry);
    if (!rec->noPlatform) GW_win_Release(rec->handle);
    return 0;
}

std::int32_t UIT_obj_SetVisible(InterfaceObject* rec, void* flagByte) {
    const std::uint8_t on = *static_cast<const std::uint8_t*>(flagByte);
    auto tell = [on](std::int32_t handle) {
        GW_win_Select(handle);
        GW_win_SetOptions(VisibilityText(on));
    };
    // The flag goes to the object, to the object of its pane and to its scroll bars, each in its
    // own window. Another window may be current afterwards, which is why UIT_obj_ApplyAttributes
    // marks its own as no longer selected.
    rec->visible = on;
    tell(rec->handle);
    std::int32_t paneObject = -1;
    InterfaceObject* p = nullptr;
    if (UIT_pane_FindByOwner(rec->id, paneObject) == 0 && UIT_obj_Find(paneObject, p) == 0) {
        p->visible = on;
        tell(p->handle);
    }
    // The window's scroll bars are objects beside it: they follow it.
    std::int32_t own = 0;
    for (int family = 0; family < 2; ++family) {
        const std::int32_t r = family == 0 ? UIT_sbar_GetOwnId(rec->id, own) : UIT_vbar_GetOwnId(rec->id, own);
        InterfaceObject* b = nullptr;
        if (r != 0 || own == rec->id || UIT_obj_Find(own, b) != 0) continue;
        b->visible = on;
        tell(b->handle);
    }
    return 0;
}

std::int32_t UIT_obj_SetRectangle(InterfaceObject& rec, const float r[4]) {
    // The field grows and shrinks with the rectangle, so the contents keep their scale: when the
    // width goes from 2 to 1, a field of 4 becomes 2. An old width or height of zero gives no
    // ratio and leaves the field as it is.
    if (!rec.fixedField) {
        const float oldW = rec.rect[2] - rec.rect[0];
        const float oldH = rec.rect[3] - rec.rect[1];
        if (oldW != 0) rec.field[0] *= (r[2] - r[0]) / oldW;
        if (oldH != 0) rec.field[1] *= (r[3] - r[1]) / oldH;
    }
    std::copy(r, r + 4, rec.rect);
    LayerSelect(rec);
    GW_win_SetExtent(r[0], r[2], r[1], r[3]);
    if (!rec.fixedField) LayerField(rec);
    GW_draw_Flush();
    // Renews the mapping of this object only; its children are left to the visit in ApplyRect.
    // While an object is being created it is not found yet and nothing happens here, and
    // UIT_obj_Insert computes the mapping later.
    UIT_obj_UpdateMapping(rec.id);
    return 0;
}

std::int32_t UIT_obj_Relayout(InterfaceObject* rec, void* changed) {
    // Comes before the resize callback, so that the callback finds the new mapped rectangle.
    UIT_obj_UpdateMapping(rec->id);
    if (*static_cast<const std::int32_t*>(changed) != 0 && rec->resize) rec->resize(rec->id);
    return 0;
}

void UIT_obj_DrawHighlight(InterfaceObject& rec) {
    if (rec.noPlatform || rec.kind != 1) return;
    LayerSelect(rec);
    if (rec.visible && rec.option14) {
        LayerSetLightDirection(1, 1, -1);
        GW_win_SetOptions("shading=on");
    } else {
        GW_win_SetOptions("shading=off");
    }
    GW_draw_Flush();
}

// --- objects --------------------------------------------------------------------------

std::int32_t UIT_obj_ApplyAttributes(InterfaceObject& rec, std::int32_t creating,
                                     std::int32_t& redraw, std::int32_t& resort,
                                     std::int32_t count, const ObjectAttribute* list) {
    // Both flags only report what the list asks for. The caller does the re-sort and the refresh,
    // because during creation the object is not in the hierarchy yet.
    redraw = 0;
    resort = 0;
    if (rec.id != OBJ_TABLET) ResetTabletPending();
    LazyWindow window{rec};
    std::int32_t result = 0;
    for (std::int32_t i = 0; list != nullptr && i < count; ++i) {
        const ObjectAttribute& a = list[i];
        const float v0 = UIT_obj_AttrFloat(a, 0);
        const float v1 = UIT_obj_AttrFloat(a, 1);
        const float v2 = UIT_obj_AttrFloat(a, 2);
        switch (a.code) {
        case objattr::priority:
            // Stored at once, although the index may still be ordered by the old value.
            // UIT_obj_SetAttributes puts the old priority back before it has the object re-sorted.
            rec.priority = v0;
            resort = 1;
            break;
        case objattr::rect:
            ApplyRect(rec, creating != 0, a);
            window.selected = false;  // the rectangle may have gone to the pane's window
            break;
        case objattr::modelFn: rec.model = a.model; break;
        case objattr::drawFn: rec.draw = a.record; break;
        case objattr::destroyFn: rec.destroy = a.record; break;
        case objattr::visible:
            // An object being created cannot be found by its id, so its own record and window are
            // set directly. Later the change is carried through a visit and reaches all objects
            // below it as well.
            if (creating) {
                rec.visible = Byte(a);
                window();
                GW_win_SetOptions(VisibilityText(rec.visible));
            } else {
                std::uint8_t flag = Byte(a);
                UIT_obj_Visit(rec.id, UIT_obj_SetVisible, &flag);
                window.selected = false;
            }
            if (Byte(a) == 1) redraw = 1;
            break;
        case objattr::displayMode:
            rec.displayMode = Byte(a);
            window();
            GW_win_SetOptions(DisplayModeText(rec.displayMode));
            break;
        case objattr::position:
            // An unchanged value is not sent again. During creation it is sent even so, because
            // the new window has not received the record's default yet.
            if (!creating && Same(rec.position, a, 3)) break;
            rec.position[0] = v0, rec.position[1] = v1, rec.position[2] = v2;
            window();
            GW_view_SetPosition(v0, v1, v2);
            break;
        case objattr::target: {
            // Objects of kind 0 keep their target at z = 0, whatever the list says.
            const float z = rec.kind != 0 ? v2 : 0;
            if (!creating && rec.target[0] == v0 && rec.target[1] == v1 && rec.target[2] == z)
                break;
            rec.target[0] = v0, rec.target[1] = v1, rec.target[2] = z;
            window();
            GW_view_SetTarget(v0, v1, z);
            break;
        }
        case objattr::up:
            if (!creating && Same(rec.up, a, 3)) break;
            rec.up[0] = v0, rec.up[1] = v1, rec.up[2] = v2;
            window();
            GW_view_SetUp(v0, v1, v2);
            break;
        case objattr::field:
            if (!creating && Same(rec.field, a, 2)) break;
            rec.field[0] = v0, rec.field[1] = v1;
            window();
            LayerField(rec);
            break;
        case objattr::projection:
            rec.projection = Byte(a);
            window();
            GW_view_SetProjection(ProjectionText(rec.projection));
            break;
        case objattr::option13:
            rec.option13 = Byte(a);
            UIT_obj_DrawHighlight(rec);
            break;
        case objattr::shading:
            rec.option14 = Byte(a);
            UIT_obj_DrawHighlight(rec);
            break;
        case objattr::option15:
            rec.option15 = Byte(a);
            window();
            GW_win_SetOptions(Option15Text(rec.option15));
            break;
        case objattr::option16:
            rec.option16 = Byte(a);
            window();
            GW_win_SetOptions(Option16Text(rec.option16));
            break;
        case objattr::resizeFn: rec.resize = a.resize; break;
        case objattr::fixedField: rec.fixedField = Byte(a); break;
        case objattr::zoom:
            // With a fixed field the zoom is not even stored, so the record keeps its former
            // value.
            if (rec.fixedField || (!creating && rec.zoom == v0)) break;
            rec.zoom = v0;
            window();
            GW_view_SetField(rec.field[0] * rec.zoom, rec.field[1] * rec.zoom);
            break;
        case objattr::centre: {
            if (!creating && rec.target[0] == v0 && rec.target[1] == v1) break;
            // Moves target and position together in x and y, so the view shifts sideways. The
            // position keeps its own z, and the target's z is taken from the list for kind 1 only.
            rec.target[0] = v0, rec.target[1] = v1, rec.target[2] = rec.kind == 1 ? v2 : 0;
            window();
            GW_view_SetTarget(rec.target[0], rec.target[1], rec.target[2]);
            rec.position[0] = v0, rec.position[1] = v1;
            GW_view_SetPosition(rec.position[0], rec.position[1], rec.position[2]);
            break;
        }
        case objattr::rotation:
            if (rec.fixedField || (!creating && rec.rotation == v0)) break;
            rec.rotation = v0;
            window();
            // The angle is in radians and turns the up direction: 0 gives (0, 1, 0), a quarter
            // turn gives (1, 0, 0).
            GW_view_SetUp(std::sin(v0), std::cos(v0), 0);
            break;
        case objattr::title: {
            bool ownsPane = false;
            InterfaceObject* pane = PaneObject(rec, ownsPane);
            if (ownsPane && pane == nullptr) {
                result = -1;
                i = count;  // the rest of the list is not applied
                break;
            }
            InterfaceObject& target = pane ? *pane : rec;
            // The old title goes first, so a null text simply removes it. The new text is copied
            // into the record; if memory runs out, the object is left without a title.
            target.title.reset();
            if (a.text) {
                try {
                    target.title.emplace(a.text);
                } catch (const std::bad_alloc&) {
                    target.title.reset();
                }
            }
            if (pane) UIT_obj_Redraw(pane->id);
            break;
        }
        default: break;  // 17, 19 and codes outside 1..24
        }
    }
    // One flush serves the whole list, and it is also reached when a missing pane object ended the
    // list early.
    GW_draw_Flush();
    return result;
}

std::int32_t UIT_obj_Create(std::int32_t id, std::int32_t parent, std::int32_t kind,
                            std::int32_t count, const ObjectAttribute* list, std::int32_t pane) {
    InterfaceObject* existing = nullptr;
    if (UIT_obj_Find(id, existing) == 0) return OBJ_E_EXISTS;
    float paneRect[4] = {-1, -1, 1, 1};
    if (pane) {
        // A failure ends the creation here, before a window for the object itself has been made.
        if (const std::int32_t r =
                UIT_pane_Create(id, parent, kind, count, list, pane, parent, paneRect))
            return r;
    }
    InterfaceObject* parentRec = nullptr;
    // Parent 0 is not looked up, since the root may not exist yet; UIT_obj_Insert then creates it
    // with the default rectangle.
    if (parent != 0 && UIT_obj_Find(parent, parentRec) != 0) return OBJ_E_PARENT;
    if (parent == 0)
        GW_win_SelectByName(GW_ROOT_NAME);
    else
        GW_win_Select(parentRec->handle);

    // The record stays local until UIT_obj_Insert takes it over. Up to then lookups by its id
    // fail, which is why the attributes are applied with the creating flag set.
    InterfaceObject rec;
    rec.id = id;
    UIT_obj_Defaults(rec, kind);
    // The object's window lies inside its parent's, so that it moves with it
    // and the pointer finds the innermost one.
    if (parent != 0 && parentRec->handle != GW_ROOT_WINDOW) GW_win_Nest(parentRec->handle);
    std::int32_t redraw = 0;
    std::int32_t resort = 0;
    UIT_obj_ApplyAttributes(rec, 1, redraw, resort, count, list);
    if (pane) {
        std::copy(paneRect, paneRect + 4, rec.rect);
        LayerSelect(rec);
        GW_win_SetExtent(paneRect[0], paneRect[2], paneRect[1], paneRect[3]);
        // A pane rectangle 2 wide gives the factor 2 * 0.5 = 1 and leaves the field alone; one 3
        // wide gives 1.5.
        if (!rec.fixedField) {
            // The pane's rectangle spans its width and height in -1..1 units;
            // the field keeps the object's scale inside it.
            rec.field[0] *= (paneRect[2] - paneRect[0]) * kFieldRectFactor;
            rec.field[1] *= (paneRect[3] - paneRect[1]) * kFieldRectFactor;
            LayerField(rec);
        }
    }
    // Read now, because the record is moved away in the next step.
    const float priority = rec.priority;
    if (UIT_obj_Insert(std::move(rec), parent) != 0) return OBJ_E_PARENT;
    if (resort) {
        UIT_obj_Resort(id, priority);
        UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    } else if (redraw) {
        UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    }
    return 0;
}

std::int32_t UIT_obj_SetAttributes(std::int32_t id, std::int32_t count, const ObjectAttribute* list) {
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    // The index is ordered by the old priority: the re-sort takes the object
    // out under that one before the new one is stored.
    const float oldPriority = rec->priority;
    std::int32_t redraw = 0;
    std::int32_t resort = 0;
    const std::int32_t r = UIT_obj_ApplyAttributes(*rec, 0, redraw, resort, count, list);
    // This runs even when the list ended early with an error: the attributes before that point are
    // stored, and the order has to follow them. The record pointer stays valid, as re-sorting does
    // not move the node in memory.
    if (resort) {
        const float newPriority = rec->priority;
        rec->priority = oldPriority;
        UIT_obj_Resort(id, newPriority);
        UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    } else if (redraw) {
        UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    }
    return r;
}

std::int32_t UIT_obj_GetAttributes(std::int32_t id, std::int32_t count, ObjectAttribute* list) {
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    bool ownsPane = false;
    const InterfaceObject* pane = PaneObject(*rec, ownsPane);
    for (std::int32_t i = 0; list != nullptr && i < count; ++i) {
        ObjectAttribute& a = list[i];
        auto floats = [&a](const float* v, int n) {
            for (int k = 0; k < n; ++k) PutFloat(a, k, v[k]);
        };
        switch (a.code) {
        case objattr::priority: PutFloat(a, 0, rec->priority); break;
        // Reads the rectangle from the pane's object, the place where ApplyRect puts it for an
        // owner of a pane.
        case objattr::rect: floats(pane ? pane->rect : rec->rect, 4); break;
        case objattr::modelFn: a.model = rec->model; break;
        case objattr::drawFn: a.record = rec->draw; break;
        case objattr::destroyFn: a.record = rec->destroy; break;
        case objattr::visible: PutByte(a, rec->visible); break;
        case objattr::displayMode: PutByte(a, rec->displayMode); break;
        case objattr::position: floats(rec->position, 3); break;
        case objattr::target: floats(rec->target, 3); break;
        case objattr::up: floats(rec->up, 3); break;
        case objattr::field: floats(rec->field, 2); break;
        case objattr::projection: PutByte(a, rec->projection); break;
        case objattr::option13: PutByte(a, rec->option13); break;
        case objattr::shading: PutByte(a, rec->option14); break;
        case objattr::option15: PutByte(a, rec->option15); break;
        case objattr::option16: PutByte(a, rec->option16); break;
        case objattr::mapped: floats(rec->mapped, 4); break;
        case objattr::fixedField: PutByte(a, rec->fixedField); break;
        case objattr::zoom: {
            float width = 0;
            PutFloat(a, 0, PlotLineWidthOverride(width) ? width : rec->zoom);
            break;
        }
        case objattr::centre: floats(rec->target, 3); break;
        case objattr::rotation: PutFloat(a, 0, rec->rotation); break;
        // Points into the stored title and is no copy. It is valid until the title changes or the
        // object is removed; null means there is no title.
        case objattr::title: a.text = rec->title ? rec->title->c_str() : nullptr; break;
        default: break;  // 18, 19 and unknown codes are left as they are
        }
    }
    return 0;
}

std::int32_t UIT_obj_Destroy(std::int32_t id) {
    if (id != OBJ_TABLET) ResetTabletPending();
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    std::int32_t paneObject = -1;
    std::int32_t r = 0;
    if (id != 0 && UIT_pane_FindByOwner(id, paneObject) == 0) {
        r = UIT_pane_Destroy(paneObject);
    } else {
        // The list module is asked first. Its OBJ_E_UNKNOWN is taken to mean that the object is
        // not one of its lists, and then the object is removed directly.
        r = UIT_list_Free(id);
        if (r == OBJ_E_UNKNOWN) r = UIT_obj_Remove(id);
    }
    if (r != 0) return OBJ_E_DESTROY;
    // The scroll bars are detached only once the object itself is gone; after a failed removal
    // they stay attached.
    UIT_sbar_Detach(id);
    UIT_vbar_Detach(id);
    return 0;
}

std::int32_t UIT_obj_Redraw(std::int32_t id) { return UIT_obj_RedrawTree(id); }

std::int32_t UIT_obj_GetHandle(std::int32_t id, std::int32_t& handle) {
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    handle = rec->handle;
    return 0;
}

// More than a getter: it leaves the root window selected and updates the drawing.
std::int32_t UIT_obj_RootHandle() {
    GW_win_SelectByName(GW_ROOT_NAME);
    GW_draw_Update();
    return GW_ROOT_WINDOW;
}

std::int32_t UIT_obj_RefreshVisible(std::int32_t id) { return UIT_obj_Visit(id, RefreshOne, nullptr); }

std::int32_t UIT_obj_UpdateVisible(std::int32_t id) {
    // Returns 0 as if the update had been sent. The other refresh and update functions here do not
    // look at this flag.
    if (G.suspended) return 0;
    return UIT_obj_Visit(id, UpdateVisibleOne, nullptr);
}

void UIT_obj_SetSuspended(std::int32_t on) { G.suspended = on != 0; }

std::int32_t UIT_obj_Update(std::int32_t id) {
    if (id == OBJ_DRAWING_AREA) {
        const std::int32_t r = UIT_smenu_ForEachShown(UpdateOne, nullptr);
        // SMENU_E_NONE counts as success here; any other status is passed on.
        return r == SMENU_E_NONE ? 0 : r;
    }
    return UIT_obj_Visit(id, UpdateOne, nullptr);
}

std::int32_t UIT_obj_ForEachId(std::int32_t id, ObjIdFn fn) {
    InterfaceObject* rec = nullptr;
    if (fn == nullptr || UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    return UIT_obj_Visit(id, CallIdFn, &fn);
}

std::int32_t UIT_obj_GetFieldRect(std::int32_t id, float rect[4]) {
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
    LayerSelect(*rec);
    std::array<float, 3> out{};
    // Converts the corner half a field away from the centre and mirrors it. A field of 4 by 2
    // converts the point (2, 1, 0), and a result of (a, b) gives the rectangle -a, -b, a, b.
    GW_conv_Point(GwSpace::world, GwSpace::device,
                  {rec->field[0] * kFieldRectFactor, rec->field[1] * kFieldRectFactor, 0}, out);
    rect[0] = -out[0];
    rect[1] = -out[1];
    rect[2] = out[0];
    rect[3] = out[1];
    return 0;
}

std::int32_t UIT_win_IsMinimized() { return G.minimized ? 1 : 0; }
void UIT_win_SetMinimized(std::int32_t on) { G.minimized = on != 0; }
std::int32_t UIT_obj_Noop() { return 0; }

std::int32_t UIT_obj_AttachModel(std::int32_t id, const std::int32_t& key) {
    ModelOp op{ModelOp::attach, key, 0};
    // Attaching to id 0 is refused with OBJ_E_UNKNOWN, while the detaching functions below accept
    // it for all objects.
    return ForModelTargets(id, op, false);
}

std::int32_t UIT_obj_DetachModel(std::int32_t id, const std::int32_t& key) {
    ModelOp op{ModelOp::detach, key, 0};
    return ForModelTargets(id, op, true);
}

std::int32_t UIT_obj_DetachAllModels(std::int32_t id) {
    ModelOp op{ModelOp::detachAll, 0, 0};
    return ForModelTargets(id, op, true);
}

std::int32_t UIT_obj_DeleteAllModels(std::int32_t id) {
    ModelOp op{ModelOp::deleteAll, 0, 0};
    return ForModelTargets(id, op, true);
}

std::int32_t UIT_obj_ListModels(std::int32_t id, std::int32_t restart, std::int32_t max,
                                std::int32_t keys[], std::int32_t& count) {
    count = 0;
    InterfaceObject* rec = nullptr;
    // Without restart the id is ignored and the listing of the remembered object goes on. Five
    // models read with max 2 arrive as 2, 2 and 1 keys, and then 0. There is one cursor for all
    // callers, so a restart ends any other listing.
    if (restart) {
        if (UIT_obj_Find(id, rec) != 0) return OBJ_E_UNKNOWN;
        G.listId = id;
        G.listPos = 0;
    } else if (G.listId < 0 || UIT_obj_Find(G.listId, rec) != 0) {
        return 0;  // no listing in progress, or its object is gone
    }
    // The cursor is kept as a position so that a listing whose entries change
    // meanwhile never follows a freed cell.
    const ListCell* c = rec->models.get();
    for (std::size_t i = 0; c && i < G.listPos; ++i) c = c->next.get();
    while (c && count < max) {
        keys[count++] = Entry(c)->key;
        c = c->next.get();
        ++G.listPos;
    }
    return 0;
}

// --- hierarchy ------------------------------------------------------------------

std::int32_t UIT_obj_InitRoot(float x0, float y0, float x1, float y1) {
    // Written as a negated test so that NaN is refused along with empty and reversed rectangles.
    // The size is used as a divisor in ComputeMapping.
    if (!(x1 > x0 && y1 > y0)) return OBJ_E_UNKNOWN;
    // A later call keeps the existing node with its children and these values; only the settings
    // below are made again.
    if (!G.root) {
        try {
            G.root = std::make_unique<ObjNode>();
        } catch (const std::bad_alloc&) {
            return -1;
        }
        G.root->rec.handle = 0;
        G.root->rec.displayMode = 0;
        G.root->rec.visible = 0;
        G.root->rec.option16 = 0;
        G.root->rec.fixedField = 0;
        G.root->rec.zoom = 0;
        std::fill(std::begin(G.root->rec.position), std::end(G.root->rec.position), 0.0f);
        std::fill(std::begin(G.root->rec.up), std::end(G.root->rec.up), 0.0f);
        std::fill(std::begin(G.root->rec.field), std::end(G.root->rec.field), 0.0f);
    }
    InterfaceObject& r = G.root->rec;
    r.id = 0;
    r.rect[0] = r.mapped[0] = x0;
    r.rect[1] = r.mapped[1] = y0;
    r.rect[2] = r.mapped[2] = x1;
    r.rect[3] = r.mapped[3] = y1;
    G.rootW = x1 - x0;
    G.rootH = y1 - y0;
    r.draw = nullptr;
    r.destroy = nullptr;
    // Places the root among the top-level objects in the index: lower priorities compare as
    // smaller than it, 0.5 and above as greater.
    r.priority = 0.5f;
    return UIT_idtree_Insert(G.index, G.root.get(), IndexCompare, IndexSame);
}

std::int32_t UIT_obj_Insert(InterfaceObject&& record, std::int32_t parent) {
    if (!G.root) {
        const std::int32_t r =
            UIT_obj_InitRoot(kDefaultRoot[0], kDefaultRoot[1], kDefaultRoot[2], kDefaultRoot[3]);
        if (r != 0) return -3;
    }
    // Also refuses NaN edges. Id 0 is refused next, as it stands for the root.
    if (!(record.rect[0] < record.rect[2] && record.rect[1] < record.rect[3])) return -9;
    if (record.id == 0) return -10;
    if (FindNode(record.id)) return -1;
    ObjNode* p = parent == 0 ? G.root.get() : FindNode(parent);
    if (p == nullptr) return -2;
    std::unique_ptr<ObjNode> node;
    try {
        node = std::make_unique<ObjNode>();
    } catch (const std::bad_alloc&) {
        return -3;
    }
    // From here on the node holds the record. The failure paths below move it back, so the caller
    // still has its object after an error.
    node->rec = std::move(record);
    node->parent = p;
    InterfaceObject& rec = node->rec;
    const float* root = G.root->rec.rect;
    // Clipped to the root before the mapping is computed: under a root of -1..1, an x range of
    // 0.5..1.4 is stored as 0.5..1.
    rec.rect[0] = std::max(rec.rect[0], root[0]);
    rec.rect[1] = std::max(rec.rect[1], root[1]);
    rec.rect[2] = std::min(rec.rect[2], root[2]);
    rec.rect[3] = std::min(rec.rect[3], root[3]);
    ComputeMapping(rec, p->rec);
    // Taken before the move below, after which node is null; the failure paths and the index need
    // the address.
    ObjNode* raw = node.get();
    const std::size_t at = InsertionPoint(*p, rec.priority);
    try {
        p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    } catch (const std::bad_alloc&) {
        record = std::move(raw->rec);
        return -4;
    }
    // Only children of the root enter the index. If that fails, the insertion into the hierarchy
    // is undone, so an object is never in one without the other.
    if (parent == 0 && UIT_idtree_Insert(G.index, raw, IndexCompare, IndexSame) != 0) {
        std::unique_ptr<ObjNode> back = Unlink(raw);
        record = std::move(back->rec);
        return -4;
    }
    return 0;
}

std::int32_t UIT_obj_Find(std::int32_t id, InterfaceObject*& record) {
    record = nullptr;
    // Without a root, id 0 gives -2 and any other id -1. A record that is found stays at its
    // address until the object is removed, even if it is re-sorted.
    if (!G.root) return id == 0 ? -2 : -1;
    ObjNode* n = FindNode(id);
    if (n == nullptr) return -1;
    record = &n->rec;
    return 0;
}

std::int32_t UIT_obj_FindParent(std::int32_t id, InterfaceObject*& record) {
    record = nullptr;
    if (id == 0) return -1;
    ObjNode* n = FindNode(id);
    if (n == nullptr) return -1;
    record = &n->parent->rec;
    return 0;
}

std::int32_t UIT_obj_Resort(std::int32_t id, float priority) {
    if (id == 0) return 0;
    ObjNode* n = FindNode(id);
    if (n == nullptr) return -1;
    const bool top = IsTopLevel(n);
    // Out of the index before the new priority is stored; the search would otherwise follow the
    // wrong value.
    if (top) IndexDelete(n);
    n->rec.priority = priority;
    ObjNode* parent = n->parent;
    std::unique_ptr<ObjNode> owned = Unlink(n);
    if (!owned) return -2;
    // Computed after the node was unlinked, so it does not count itself. An object given its old
    // priority again thus moves behind its equals.
    const std::size_t at = InsertionPoint(*parent, priority);
    try {
        // Unlink left a free place in the vector, so putting the node back needs no new memory.
        parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at),
                                std::move(owned));
    } catch (const std::bad_alloc&) {
        return -3;
    }
    if (top && UIT_idtree_Insert(G.index, n, IndexCompare, IndexSame) == -2) return -3;
    return 0;
}

std::int32_t UIT_obj_Remove(std::int32_t id) {
    if (id != 0) {
        ObjNode* n = FindNode(id);
        if (n == nullptr) return -1;
        // The index holds a plain pointer to the node and would keep a dangling one if the node
        // were freed first. Deeper objects are not in the index and need no such step.
        if (IsTopLevel(n)) IndexDelete(n);
        RemoveSubtree(n);
        return 0;
    }
    if (!G.root) return 0;
    while (!G.root->children.empty()) {
        ObjNode* child = G.root->children.front().get();
        IndexDelete(child);
        RemoveSubtree(child);
    }
    // At this point the root's own entry is what remains in the index; it goes before the root
    // itself is freed.
    UIT_idtree_FreeAll(G.index, nullptr);
    G.root.reset();
    return 0;
}

std::int32_t UIT_obj_UpdateMapping(std::int32_t id) {
    if (id == 0) return -1;
    ObjNode* n = FindNode(id);
    if (n == nullptr) return -1;
    // Only this object is computed, from the parent's current mapping. Id 0 was refused above
    // because the root has no parent.
    ComputeMapping(n->rec, n->parent->rec);
    return 0;
}

std::int32_t UIT_obj_RedrawTree(std::int32_t id) { return UIT_obj_Visit(id, CallDraw, nullptr); }

std::int32_t UIT_obj_Visit(std::int32_t id, ObjVisitFn fn, void* data) {
    if (fn == nullptr) return -1;
    // Id 0 goes through the index and leaves the root out; any other id starts with the object
    // itself. In both cases the result of fn at most cuts a walk short and is not returned: 0 only
    // says that the visit took place.
    if (id == 0) {
        if (!G.root) return 0;
        const ObjVisitFn outer = G.visitFn;
        const std::int32_t depth = G.depth;
        G.visitFn = fn;
        IndexWalk w{CallVisitSlot, data};
        UIT_idtree_Visit(G.index.get(), WalkIndexEntry, &w);
        G.visitFn = outer;
        G.depth = depth;
        return 0;
    }
    ObjNode* n = FindNode(id);
    if (n == nullptr) return -1;
    // A visited object may start a visit of its own (a form drawn by the
    // walk makes and lays out its windows): the outer walk's function and
    // depth are kept for it.
    const ObjVisitFn outer = G.visitFn;
    const std::int32_t depth = G.depth;
    G.visitFn = fn;
    G.depth = 0;
    Walk(n, CallVisitSlot, data);
    G.visitFn = outer;
    G.depth = depth;
    return 0;
}

void UIT_obj_DumpTree() {
    kvdtrdv_status_printf("interface objects (depth, id, priority; rectangle; mapped rectangle)\n");
    if (!G.root) return;
    G.depth = 0;
    // Walks the hierarchy from the root itself, so in contrast to a visit of id 0 the root is
    // listed too.
    Walk(G.root.get(), DumpOne, nullptr);
}

std::int32_t UIT_obj_VisitDepth() { return G.depth; }

std::int32_t UIT_obj_MarkActive(std::int32_t add, std::int32_t id) {
    auto it = std::find(G.active.begin(), G.active.end(), id);
    if (add) {
        // An id already present is not added twice, and a full list ignores the new one. The
        // caller sees either from the count, which then stays the same.
        if (it == G.active.end() && G.active.size() < kMaxActive) G.active.push_back(id);
    } else if (it != G.active.end()) {
        G.active.erase(it);
    }
    return static_cast<std::int32_t>(G.active.size());
}

bool UIT_obj_IsActive(std::int32_t id) {
    return std::find(G.active.begin(), G.active.end(), id) != G.active.end();
}

std::int32_t UIT_obj_ActiveCount() { return static_cast<std::int32_t>(G.active.size()); }

std::int32_t UIT_obj_DeviceToMapped(float x, float y, float point[2]) {
    InterfaceObject* area = nullptr;
    if (UIT_obj_Find(OBJ_DRAWING_AREA, area) != 0) return -1;
    LayerSelect(*area);
    std::array<float, 3> p{};
    // With a mapped range of 0.2..1, a window x of 0 becomes 0.2 + (0 + 1) / 2 * 0.8 = 0.6.
    if (GW_conv_Point(GwSpace::device, GwSpace::window, {x, y, 0}, p) != GW_OK) return -1;
    // The drawing area's window spans -1..1 over the area's mapped rectangle.
    point[0] = area->mapped[0] + (p[0] + 1) / 2 * (area->mapped[2] - area->mapped[0]);
    point[1] = area->mapped[1] + (p[1] + 1) / 2 * (area->mapped[3] - area->mapped[1]);
    return 0;
}

std::int32_t UIT_obj_FindAtPoint(float x, float y, std::int32_t& window, float point[2]) {
    window = -1;
    float at[2] = {0, 0};
    if (UIT_obj_DeviceToMapped(x, y, at) != 0) return -1;
    PointHit hit{at[0], at[1], -1};
    UIT_obj_Visit(OBJ_DRAWING_AREA, TakeWindowUnder, &hit);
    // No window was hit: window stays -1 and point is not touched.
    if (hit.id < 0) return -1;
    InterfaceObject* win = nullptr;
    UIT_obj_Find(hit.id, win);
    LayerSelect(*win);
    std::array<float, 3> w{};
    // If this conversion fails, the window is still reported but point keeps the caller's values.
    if (GW_conv_Point(GwSpace::device, GwSpace::world, {x, y, 0}, w) == GW_OK) {
        point[0] = w[0];
        point[1] = w[1];
    }
    window = hit.id;
    return hit.id;
}

std::int32_t UIT_obj_NewId() {
    // Gives the lowest free id and does not reserve it: two calls without an insertion in between
    // return the same id. OBJ_FORM_END itself is not used, and -1 means that the range is full.
    for (std::int32_t id = OBJ_FIRST_FORM; id < OBJ_FORM_END; ++id) {
        InterfaceObject* rec = nullptr;
        if (UIT_obj_Find(id, rec) != 0) return id;
    }
    return -1;
}

void UIT_obj_Reset() {
    // Removing the objects first lets their destroy callbacks run while the store is still usable.
    // Replacing the globals alone would free the nodes without those callbacks. The assignment
    // then clears the rest, such as the active windows and the listing cursor.
    UIT_obj_Remove(0);
    G = ObjectGlobals{};
}
