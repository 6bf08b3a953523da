// toolkit/pick.cpp — pick resolution.
//
// The selection query of the graphics layer yields, per segment under the
// pointer, its path of platform handles, innermost first, ending with the
// window handles. The element picked is the outermost element segment on the
// path (a group rather than its members); the path below it is kept in the raw
// event so that UIT_pick_ResolvePath can walk down to the member later.
#include "toolkit/pick.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/ref.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

namespace {

// Option texts around a selection request: only the element segments answer
// while picking is on.
constexpr const char* kPickOn = "pick=on";
constexpr const char* kPickOff = "pick=off";
// A typed text starting with this stands for a "no data" answer.
constexpr const char kNoDataText[4] = "!nd";
// Segment names on a kept path (toolkit/pick.h): an instance segment is
// opened to reach its members; a placement segment carries a modelling matrix.
constexpr const char* kInstanceSegment = PICK_SEGMENT_INSTANCE;
constexpr const char* kPlacementSegment = PICK_SEGMENT_PLACEMENT;

constexpr std::int32_t kWeightHighest = 255;

std::int16_t g_pending = -1;  // class of a press resolved by UIT_pick_Resolve, -1 none

std::int32_t TopByte(std::int32_t h) { return static_cast<std::int32_t>((static_cast<std::uint32_t>(h) >> 24) & 0xFF); }
std::int32_t ObjectIdOf(std::int32_t h) { return h & 0xFFFF; }

// --- the raw event record ------------------------------------------------------

constexpr int kSelectEntries = kRawSelectBytes / 4;

// The select data as platform handles (little-endian words).
std::vector<std::int32_t> SelectData(const RawEvent& raw) {
    std::vector<std::int32_t> out;
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) out.push_back(le::s32(raw.select + 4 * i));
    return out;
}

// Replaces the select data by a path, cut to what the field holds.
std::int32_t SetSelectData(RawEvent& raw, const std::vector<std::int32_t>& path) {
    const int n = std::min(static_cast<int>(path.size()), kSelectEntries);
    for (int i = 0; i < n; ++i) le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(path[static_cast<std::size_t>(i)]));
    raw.selectLength = 4 * n;
    return n;
}

// --- what the element display and the session answer -----------------------------

// Whether a pick in a view window lies in the current container of a shown
// model (the edit commands' test, through the services).
bool InViewContainer(const ElementHandle& h) { return UIT_services().inViewContainer(h) != 0; }

// The segment names on a kept path, as the element display gives them.
std::string SegmentName(std::int32_t key) {
    char name[9] = {};
    UIT_services().segmentName(key, name);
    name[8] = '\0';
    return name;
}

// Number of mouse buttons of the start-up input settings (0: not given, two).
std::int32_t MouseButtons() {
    const std::int32_t b = UIT_services().mouseButtons();
    return b > 0 ? b : 2;
}

void Multiply(const float a[16], float m[16]) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * m[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::copy(r, r + 16, m);
}

}  // namespace

std::int16_t UIT_pick_PendingClass() { return g_pending; }
void UIT_pick_Reset() { g_pending = -1; }

std::int32_t UIT_pick_ResolveRaw(RawEvent* raw, ElementHandle& handle, std::int16_t& type,
                                 std::int32_t& key) {
    LOCEVT.state = LOC_NONE;
    LOCEVT.gridFlag = 0;
    if (raw == nullptr || raw->kind != 1) return 0;
    const std::int32_t sub = raw->subKind;
    if (sub != 3 && sub != 4 && sub != 5) return 0;

    const std::vector<std::int32_t> sel = SelectData(*raw);
    std::int32_t window = -1;
    bool inMenu = false;
    bool viewCase = false;
    const auto shown = [](std::int32_t h) {
        return TopByte(h) == PICK_KIND_WINDOW && UIT_smenu_IsShownWindow(ObjectIdOf(h));
    };
    if (!sel.empty() && shown(sel.back())) {
        window = ObjectIdOf(sel.back());
        inMenu = true;
    } else if (sel.size() >= 2 && shown(sel[sel.size() - 2])) {
        window = ObjectIdOf(sel[sel.size() - 2]);
        inMenu = viewCase = true;
    }
    if (inMenu) {
        std::int32_t current = -1;
        UIT_smenu_GetCurrentButton(current);
        if (current != window) UIT_smenu_SetCurrentButton(window);
    } else {
        if (UIT_obj_ActiveCount() == 0) return 0;
        auto it = std::find_if(sel.begin(), sel.end(),
                               [](std::int32_t h) { return TopByte(h) == PICK_KIND_WINDOW; });
        if (it == sel.end() || !UIT_obj_IsActive(ObjectIdOf(*it))) return 0;
        window = ObjectIdOf(*it);
    }

    const float* device = raw->device;
    if (sub == 5) {
        LOCEVT.state = LOC_POINT;
        LOCEVT.windowId = window;
        std::copy(device + 3, device + 6, LOCEVT.position);
        std::copy(device, device + 3, LOCEVT.data);
        return 1;
    }
    if (raw->value != 1) return 0;

    InterfaceObject* win = nullptr;
    if (UIT_obj_Find(window, win) != 0) return 0;
    const bool quiet = !inMenu && (win->displayMode == 2 || win->displayMode == 3);
    GW_win_Select(win->handle);
    if (!quiet) GW_win_SetOptions(kPickOn);
    std::vector<GwPath> paths;
    GW_pick_AtPoint(raw->x, raw->y, paths);
    if (!quiet) GW_win_SetOptions(kPickOff);
    if (paths.empty()) return 0;

    std::int32_t best = -1;
    std::int32_t bestKey = 0;
    for (GwPath path : paths) {
        if (path.empty() || path.size() > static_cast<std::size_t>(PICK_MAX_PATH)) break;
        // The path ends with the window handles; what comes before them is the
        // segment chain inside the window.
        while (!path.empty() && TopByte(path.back()) == PICK_KIND_WINDOW) path.pop_back();
        auto el = std::find_if(path.rbegin(), path.rend(),
                               [](std::int32_t h) { return TopByte(h) == PICK_KIND_ELEMENT; });
        if (el == path.rend()) break;
        const std::int32_t elementKey = *el & 0xFFFFFF;
        const ElementHandle h = UIT_loc_HandleOf(elementKey);
        if (viewCase && !InViewContainer(h)) continue;
        // The display's pick test of the element's type decides where the
        // layer only knows that the point lies over the element's picture.
        if (UIT_services().pickTest(h, raw->x, raw->y) == 0) continue;
        std::int16_t attributes[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, attributes, len);
        const std::int32_t weight = UIT_services().pickWeight(attributes);
        if (weight <= best) continue;
        best = weight;
        UIT_services().addPickedItem(h, static_cast<std::uint16_t>(attributes[0]) |
                                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(attributes[1])) << 16);
        bestKey = elementKey;
        // The raw event's select data holds fewer entries than a path may
        // have: the innermost entries are kept, which is where the path walk
        // starts.
        LOCEVT.pathLength = static_cast<std::int16_t>(SetSelectData(*raw, path));
        if (weight == kWeightHighest) break;
    }
    if (best < 0) return 0;

    key = bestKey;
    handle = UIT_loc_HandleOf(bestKey);
    std::int16_t subtype = 0;
    std::int16_t flag = 0;
    std::int16_t len = 0;
    MS_elem_GetType(handle, type, subtype, flag, len);
    LOCEVT.windowId = window;
    LOCEVT.elementKey = bestKey;
    std::copy(device, device + 3, LOCEVT.data);
    if (type == etype::grid) {
        LOCEVT.state = LOC_POINT;
        LOCEVT.gridFlag = 1;
        float point[2] = {0, 0};
        UIT_services().gridPoint(point);
        LOCEVT.position[0] = point[0];
        LOCEVT.position[1] = point[1];
        LOCEVT.position[2] = 0;
        return 1;
    }
    LOCEVT.state = LOC_PICK;
    std::copy(device + 3, device + 6, LOCEVT.position);
    LOCEVT.groupFlag =
        type == etype::instance || (type == etype::composite && (subtype == 0 || subtype == 1));
    return 1;
}

std::int32_t UIT_pick_Resolve(RawEvent* raw, std::int16_t* eventClass) {
    if (raw == nullptr) return -1;
    const std::int32_t kind = raw->kind;
    if (kind != 1) {
        g_pending = -1;
        if (kind == 2) {
            const std::string_view text(raw->text, static_cast<std::size_t>(std::clamp(raw->textLength, 0, kRawTextBytes)));
            if (text.substr(0, 3) == std::string_view(kNoDataText, 3)) {
                if (eventClass) *eventClass = 4;
                return 0;
            }
        }
        return -1;
    }
    const std::int32_t value = raw->value;
    if (value == 3 || (MouseButtons() > 2 && value == 5)) {
        g_pending = -1;
        return -1;
    }
    const std::int32_t sub = raw->subKind;
    if (sub == 6) {
        g_pending = 4;
        return 0;
    }
    if (sub == 3 || sub == 4 || sub == 5) {
        ElementHandle h;
        std::int16_t type = 0;
        std::int32_t key = 0;
        UIT_pick_ResolveRaw(raw, h, type, key);
        g_pending = static_cast<std::int16_t>(LOCEVT.state);
        return LOCEVT.state == LOC_NONE ? -1 : 0;
    }
    const bool release = sub == 0 || sub == 1 || sub == 2 || sub == 7;
    if ((g_pending == 2 && release) || (g_pending != -1 && sub == 2)) {
        if (eventClass) *eventClass = g_pending;
        g_pending = -1;
        return 0;
    }
    return -1;
}

void UIT_pick_ResolvePath(ElementHandle& handle, std::int16_t type[2], ElementHandle& parent,
                          std::int16_t parentType[2], float matrix[16]) {
    if (!LOCEVT.groupFlag) return;
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    RawEvent* raw = nullptr;
    UIT_services().getRawEvent(raw);
    if (raw == nullptr) return;
    std::vector<std::int32_t> path = SelectData(*raw);
    path.resize(std::min<std::size_t>(path.size(), static_cast<std::size_t>(std::max<std::int16_t>(LOCEVT.pathLength, 0))));
    // The innermost segment that pictures an element (a member drawn inside
    // an instance has a segment of its own there).
    ElementHandle innermost;
    const auto first = std::find_if(path.begin(), path.end(), [&](std::int32_t h) {
        return UIT_services().segmentElement(h, innermost);
    });
    if (first == path.end()) return;
    const auto firstIndex = first - path.begin();
    int opened = 0;
    for (auto i = static_cast<std::ptrdiff_t>(path.size()) - 1; i > firstIndex; --i) {
        const std::int32_t key = path[static_cast<std::size_t>(i)];
        const std::string name = SegmentName(key);
        if (name == kInstanceSegment) {
            GW_seg_Open(key);
            ++opened;
        } else if (name == kPlacementSegment) {
            float m[16];
            if (UIT_services().segmentMatrix(key, m)) Multiply(m, matrix);
        }
    }
    for (; opened > 0; --opened) GW_seg_Close();

    handle = innermost;
    std::int16_t flag = 0;
    std::int16_t len = 0;
    MS_elem_GetType(handle, type[0], type[1], flag, len);
    for (int i = 0;; ++i) {
        ElementHandle ref[1];
        MS_ref_ReadBackReferences(handle, 1, i, ref);
        if (ref[0].number == 0) break;
        std::int16_t t = 0;
        std::int16_t st = 0;
        MS_elem_GetType(ref[0], t, st, flag, len);
        if (MS_elem_IsTypeInClass(2, t)) {
            parent = ref[0];
            parentType[0] = t;
            parentType[1] = st;
            return;
        }
    }
    parent = handle;
    parentType[0] = type[0];
    parentType[1] = type[1];
}
