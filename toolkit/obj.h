// toolkit/obj.h — interface objects: every window, frame, panel area, list,
// scroll bar and view of the toolkit is a record named by a positive int32 id,
// placed in one hierarchy under the root object (id 0), with a rectangle in its
// parent's -1..1 space, a priority that orders it among its siblings, callbacks,
// flags and a three-dimensional view set-up. Callers create, change, read and
// destroy objects by id through attribute lists; the toolkit keeps all
// bookkeeping itself and tells the graphics layer (platform/gwl.h) what
// changed. A layer that does nothing is a valid one.
//
// Results are int32: 0 success or a negative code (OBJ_E_*). The hierarchy
// routines (InitRoot, Insert, Find, ...) have their own small codes, listed
// with each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/cell.h"

inline constexpr std::int32_t OBJ_E_PARENT = -6;    // unknown parent, failed insertion
inline constexpr std::int32_t OBJ_E_DESTROY = -7;   // failure while destroying
inline constexpr std::int32_t OBJ_E_EXISTS = -8;    // id already exists
inline constexpr std::int32_t OBJ_E_UNKNOWN = -9;   // unknown id
inline constexpr std::int32_t OBJ_E_MEMORY = -10;   // no memory
inline constexpr std::int32_t OBJ_E_ATTACHED = -11; // model already attached
inline constexpr std::int32_t OBJ_E_KEY0 = -12;     // model key 0

// Reserved ids.
inline constexpr std::int32_t OBJ_ROOT = 0;
inline constexpr std::int32_t OBJ_DRAWING_AREA = 1;  // parent of all screen-menu windows
inline constexpr std::int32_t OBJ_SPLIT_HANDLE = 2;
inline constexpr std::int32_t OBJ_TABLET = 7;

// Event codes given to a model callback.
inline constexpr std::int32_t OBJ_MODEL_INPUT_OFF = 0;
inline constexpr std::int32_t OBJ_MODEL_INPUT_ON = 1;
inline constexpr std::int32_t OBJ_MODEL_DESTROY = 2;

struct InterfaceObject;

// One attached model: the model's segment key and the include handle the
// graphics layer gave for it in this object's window.
struct AttachedModel {
    std::int32_t key = 0;
    std::int32_t include = 0;
};

using ObjRecordFn = std::int32_t (*)(InterfaceObject* record);          // draw, destroy
using ObjModelFn = std::int32_t (*)(std::int32_t event, AttachedModel* entry);
using ObjResizeFn = std::int32_t (*)(std::int32_t id);
using ObjVisitFn = std::int32_t (*)(InterfaceObject* record, void* data);
using ObjIdFn = std::int32_t (*)(std::int32_t id);

struct InterfaceObject {
    std::int32_t id = 0;                       // 0 only for the root
    float rect[4] = {-1, -1, 1, 1};            // x0, y0, x1, y1 in the parent's -1..1 space
    float priority = 0;                        // ascending among siblings; lower drawn first
    ObjRecordFn draw = nullptr;
    ObjRecordFn destroy = nullptr;
    ObjModelFn model = nullptr;
    float mapped[4] = {};                      // rect in root coordinates, kept by the hierarchy
    std::uint8_t kind = 0;                     // 0 flat, 1 three-dimensional
    std::int32_t handle = 0;                   // window handle: 0x1000000 + (id & 0xFFFF)
    std::uint8_t displayMode = 1;
    std::uint8_t visible = 1;
    std::uint8_t option16 = 1;
    std::uint8_t noPlatform = 0;               // callbacks make no graphics-layer calls
    std::uint8_t option13 = 0;
    std::uint8_t option14 = 0;                 // shading
    std::uint8_t option15 = 0;
    std::optional<std::string> title;
    ObjResizeFn resize = nullptr;              // after a size change of it or an ancestor
    std::uint8_t projection = 0;               // 0 orthographic, 1 perspective
    float position[3] = {0, 0, -5};            // eye point
    float target[3] = {0, 0, 0};               // point looked at, also the view centre
    float field[2] = {2, 2};                   // width and height shown
    float up[3] = {0, 1, 0};
    std::uint8_t fixedField = 1;               // 0: field follows rectangle size and zoom
    float zoom = 1;
    float rotation = 0;                        // radians about the view axis
    CellList models;                           // AttachedModel entries, newest first

    InterfaceObject() = default;
    InterfaceObject(InterfaceObject&&) = default;
    InterfaceObject& operator=(InterfaceObject&&) = default;
    ~InterfaceObject();  // frees attached-model entries a destroy callback left behind
};

// One element of an attribute list: a code and up to four value words. Floats
// travel as their bit patterns, bytes in the low byte of word[0]. Functions and
// texts do not fit a 32-bit word here and have fields of their own.
struct ObjectAttribute {
    std::int32_t code = 0;
    std::uint32_t word[4] = {};
    ObjRecordFn record = nullptr;   // codes 4 (draw) and 5 (destroy)
    ObjModelFn model = nullptr;     // code 3
    ObjResizeFn resize = nullptr;   // code 18
    const char* text = nullptr;     // code 24
    const struct PaneMenu* paneMenu = nullptr;  // code 25 (toolkit/pane.h)
};

// Attribute codes.
namespace objattr {
inline constexpr std::int32_t priority = 1, rect = 2, modelFn = 3, drawFn = 4, destroyFn = 5,
                              visible = 6, displayMode = 7, position = 8, target = 9, up = 10,
                              field = 11, projection = 12, option13 = 13, shading = 14,
                              option15 = 15, option16 = 16, mapped = 17, resizeFn = 18,
                              fixedField = 20, zoom = 21, centre = 22, rotation = 23, title = 24,
                              paneMenu = 25;
}

// Building and reading attribute values.
ObjectAttribute UIT_obj_AttrFloats(std::int32_t code, float a, float b = 0, float c = 0,
                                   float d = 0);
ObjectAttribute UIT_obj_AttrByte(std::int32_t code, std::uint8_t v);
float UIT_obj_AttrFloat(const ObjectAttribute& a, int i);

// --- Objects -----------------------------------------------------------------

// Creates object id under parent (0 the root) with the defaults, then applies
// the list in creation mode. -8 id exists, -6 unknown parent or failed
// insertion; a pane error is passed on as it is.
std::int32_t UIT_obj_Create(std::int32_t id, std::int32_t parent, std::int32_t kind,
                            std::int32_t count, const ObjectAttribute* list, std::int32_t pane);
// Applies codes 1..24 in list order; creating 0 skips view codes whose values
// equal the stored ones. -1 when a title cannot reach a pane's object.
std::int32_t UIT_obj_ApplyAttributes(InterfaceObject& record, std::int32_t creating,
                                     std::int32_t& redraw, std::int32_t& resort,
                                     std::int32_t count, const ObjectAttribute* list);
std::int32_t UIT_obj_SetAttributes(std::int32_t id, std::int32_t count, const ObjectAttribute* list);
// Fills the value words from the record; codes 18, 19 and unknown ones are
// left untouched.
std::int32_t UIT_obj_GetAttributes(std::int32_t id, std::int32_t count, ObjectAttribute* list);
std::int32_t UIT_obj_Destroy(std::int32_t id);
std::int32_t UIT_obj_Redraw(std::int32_t id);
std::int32_t UIT_obj_GetHandle(std::int32_t id, std::int32_t& handle);
std::int32_t UIT_obj_RootHandle();
std::int32_t UIT_obj_RefreshVisible(std::int32_t id);
std::int32_t UIT_obj_UpdateVisible(std::int32_t id);
void UIT_obj_SetSuspended(std::int32_t on);
std::int32_t UIT_obj_Update(std::int32_t id);
std::int32_t UIT_obj_ForEachId(std::int32_t id, ObjIdFn fn);
std::int32_t UIT_obj_GetFieldRect(std::int32_t id, float rect[4]);
std::int32_t UIT_win_IsMinimized();
void UIT_win_SetMinimized(std::int32_t on);  // kept by the message hook
std::int32_t UIT_obj_Noop();

// --- Attached models (id 1: the current screen menu's frame and shown
// windows; id 0 for detaching: every object) --------------------------------
std::int32_t UIT_obj_AttachModel(std::int32_t id, const std::int32_t& key);
std::int32_t UIT_obj_DetachModel(std::int32_t id, const std::int32_t& key);
std::int32_t UIT_obj_DetachAllModels(std::int32_t id);
std::int32_t UIT_obj_DeleteAllModels(std::int32_t id);
// One program-wide cursor: a listing must finish before another starts.
std::int32_t UIT_obj_ListModels(std::int32_t id, std::int32_t restart, std::int32_t max,
                                std::int32_t keys[], std::int32_t& count);

// --- Services of the record (also used as callbacks) -------------------------
void UIT_obj_Defaults(InterfaceObject& record, std::int32_t kind);
std::int32_t UIT_obj_DrawFrame(InterfaceObject* record);
// The default release callback: tells every attached key OBJ_MODEL_DESTROY,
// frees the keys and releases the layer's window.
std::int32_t UIT_obj_Release(InterfaceObject* record);
// Calls the record's key callback for each attached key in chain order; with
// a key, only for the first record of that model id.
void UIT_obj_NotifyKeys(InterfaceObject* record, std::int32_t event, const std::int32_t* key);
// Visit functions: a visible object tells its keys that input is on (shown)
// or off (hidden).
std::int32_t UIT_obj_NotifyShown(InterfaceObject* record, void* unused);
std::int32_t UIT_obj_NotifyHidden(InterfaceObject* record, void* unused);
// Releases one attached key record (an AttachedModel).
void UIT_obj_FreeKey(void* key);
// Applied over a subtree when attribute 6 changes: stores the visible byte and
// shows or hides the layer's window, the object's pane and its scroll bars.
std::int32_t UIT_obj_SetVisible(InterfaceObject* record, void* flagByte);
std::int32_t UIT_obj_SetRectangle(InterfaceObject& record, const float rect[4]);
std::int32_t UIT_obj_Relayout(InterfaceObject* record, void* changed);
void UIT_obj_DrawHighlight(InterfaceObject& record);

// --- Hierarchy and index ------------------------------------------------------

// -9 degenerate rectangle; -1 no memory on first creation. Then the index's
// result: 0, -1 when the root is already indexed (only the rectangle changes),
// -2 no memory.
std::int32_t UIT_obj_InitRoot(float x0, float y0, float x1, float y1);
// Links the record under parent; on success its contents move into the tree's
// own record. -9 degenerate rectangle, -10 id 0, -1 id exists, -2 unknown
// parent, -3 no memory, -4 linking failed and undone.
std::int32_t UIT_obj_Insert(InterfaceObject&& record, std::int32_t parent);
// record null first; -2 no root yet (id 0), -1 unknown id. The pointer stays
// valid until the object is removed.
std::int32_t UIT_obj_Find(std::int32_t id, InterfaceObject*& record);
std::int32_t UIT_obj_FindParent(std::int32_t id, InterfaceObject*& record);
// -1 unknown id, -2 unlink failed, -3 no memory.
std::int32_t UIT_obj_Resort(std::int32_t id, float priority);
// Removes the object and its subtree, children first; id 0 removes everything.
std::int32_t UIT_obj_Remove(std::int32_t id);
std::int32_t UIT_obj_UpdateMapping(std::int32_t id);
std::int32_t UIT_obj_RedrawTree(std::int32_t id);
// Pre-order walk of id's subtree (id 0: top-level objects by ascending
// priority, never the root), stopping at the first non-zero result of fn.
// Returns 0, or -1 for an unknown id. fn must not start another visit.
std::int32_t UIT_obj_Visit(std::int32_t id, ObjVisitFn fn, void* data);
void UIT_obj_DumpTree();
// The current visit depth (0 at the start object).
std::int32_t UIT_obj_VisitDepth();

// --- Ids of description objects (forms) -------------------------------------
inline constexpr std::int32_t OBJ_FIRST_FORM = 50000;
inline constexpr std::int32_t OBJ_FORM_END = 50100;  // not itself a form id
// The first id from 50000 up, below 50100, that no interface object uses; -1
// when all are taken.
std::int32_t UIT_obj_NewId();

// --- Extra pickable windows ---------------------------------------------------
// add 1 appends id (at most 31, no duplicates), add 0 removes it; returns the
// new count.
std::int32_t UIT_obj_MarkActive(std::int32_t add, std::int32_t id);
bool UIT_obj_IsActive(std::int32_t id);
std::int32_t UIT_obj_ActiveCount();

// A device point (pixels) in the root's mapped coordinates, through the
// drawing area's window (the layer's root window); -1 without a drawing area.
std::int32_t UIT_obj_DeviceToMapped(float x, float y, float point[2]);
// Window under a device point (ids 500..599, last visited wins), -1 when none;
// point receives the position in that window's world coordinates.
std::int32_t UIT_obj_FindAtPoint(float x, float y, std::int32_t& window, float point[2]);

// Removes every object, frees the pane and scroll-bar slots that framed them
// and resets every toolkit-object global (tests).
void UIT_obj_Reset();
