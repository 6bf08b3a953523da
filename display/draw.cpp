// display/draw.cpp — the element drawing driver.
#include "display/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/curve.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/fill.h"
#include "display/grid.h"
#include "display/kind.h"
#include "display/note.h"
#include "display/raster.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// Turns elements into display segments. DSP_draw_Element decides which models take part and in
// what colour, then DSP_draw_ElementInModel works on one model: it erases its picture, or runs
// DSP_draw_WalkElements between DSP_draw_Begin and DSP_draw_End. The walk hands elements one by
// one to DSP_draw_ElementByType, which picks a drawing routine by type. DRAWSTATE carries the
// stack of open levels, the walk depth, the walk colour and the abort flag between these steps. A
// level changes the container selection and the scan state of the current model, so Begin must be
// matched by End and a successful DSP_draw_PushLevel by DSP_draw_PopLevel.
DrawState DRAWSTATE;

// Closes no segment and restores no container selection: an open level would lose what
// DSP_draw_End or DSP_draw_PopLevel needs to put back, so call it between draws.
void DSP_draw_Reset() { DRAWSTATE = DrawState{}; }

namespace {

// The annotations whose members one top-level draw has gone through.
class ExpandedSet {
public:
    bool Seen(std::uint16_t number) const { return !marks_.empty() && marks_[number]; }
    // The table has one mark for every 16-bit number, so no index needs a range check. It is
    // allocated at the first annotation.
    void Add(std::uint16_t number) {
        if (marks_.empty()) marks_.assign(65536, false);
        if (!marks_[number]) {
            marks_[number] = true;
            listed_.push_back(number);
        }
    }
    // Takes back just the marks that were set, so the cost follows the number of annotations met
    // and not the 65536 table entries.
    void Clear() {
        for (std::uint16_t n : listed_) marks_[n] = false;
        listed_.clear();
    }

private:
    std::vector<bool> marks_;
    std::vector<std::uint16_t> listed_;
};
// Holds numbers without their model, which is enough because members are looked up in the model of
// their annotation.
ExpandedSet expandedAnnotations;

// Types whose payload is a list of member numbers. Type 3014 is in neither this set nor the next:
// it reaches the type switch, matches no case and draws nothing.
bool isAnnotation(int type) {
    switch (type) {
    case 3011: case 3012: case 3013: case 3015: case 3016: case 3018: case 3019: case 3020: case 3021: return true;
    default: return false;
    }
}

bool neverDrawnType(int type) { return (type >= 3000 && type <= 3010) || type == 3017 || (type >= 3099 && type <= 3999); }

// The offset is one of the dlrow byte offsets; the bare 0, 2, 4, 8 and 10 used below are number,
// row, state, colour and shown. The row is not checked here, so callers bound it first.
int entryField(int row, int offset) { return le::s16(DISPLIST.entries[row] + offset); }

void selectRow(int row) { MS_model_Select(row); }

bool subOpen() { return CURMODEL.header.subContainer != 0; }

// Reinterprets the bits rather than converting the value: the word 0x3F800000 becomes 1.0, not
// 1065353216.
float realOf(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Saves the current model's container, sub-container and scan state before overwriting them, and
// computes the level's segment key. Every use needs a later restoreLevel while the same model is
// current.
void fillLevel(DrawLevel& L, int segmentKind, const ContainerKey& key) {
    L = DrawLevel{};
    L.key = key;
    L.savedContainer = CURMODEL.header.container;
    L.savedSub = CURMODEL.header.subContainer;
    MS_scan_GetState(L.savedClasses, L.savedFlag, L.savedPosition);
    CURMODEL.header.subContainer = static_cast<std::uint16_t>(key.sub);
    // Inside a sub-container the plain container selection is switched off, and the scan flag
    // below becomes 0 instead of keeping its saved value.
    if (key.sub != 0) {
        L.isSub = 1;
        CURMODEL.header.container = 0;
    }
    // Only chain classes 1..6 are drawn: the 3000s and 9000s and the
    // negative types are not pictures.
    const std::uint16_t classes[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    MS_scan_PutState(classes, key.sub != 0 ? 0 : L.savedFlag, L.savedPosition);
    L.segment = DSP_seg_Key(segmentKind, key.row, key.sub);
}

void restoreLevel(const DrawLevel& L) {
    CURMODEL.header.container = L.savedContainer;
    CURMODEL.header.subContainer = L.savedSub;
    MS_scan_PutState(L.savedClasses, L.savedFlag, L.savedPosition);
}

// Maps operations 0..3 to the codes used from here on: 1 draw, 2 erase, 3 highlight, 4 remove
// highlight. 0 marks an unknown operation.
int opCode(int op) { return op >= 0 && op <= 3 ? op + 1 : 0; }

}  // namespace

// The two switches form an index: own colours adds 1, colour by overlay adds 2. Neither gives D,
// own colours alone E, overlay alone O, both B.
char DSP_draw_OverlayCode() {
    static constexpr char kCodes[4] = {'D', 'E', 'O', 'B'};
    return kCodes[(DISPLIST.ownColours ? 1 : 0) + 2 * (DISPLIST.colourByOverlay ? 1 : 0)];
}

// The length counts 32-bit words. An empty result means either no payload or a failed read;
// callers cannot tell which.
std::vector<std::uint32_t> DSP_draw_ReadPayload(const ElementHandle& h, int len) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(std::max(len, 0)));
    if (len > 0 && MS_elem_ReadData(h, len, 0, p.data()) != 0) p.clear();
    return p;
}

// Colour numbers start at 1 and pens at 0, so colour 5 gives pen 4. The source reports which rule
// won: 0 drawing colour, 1 highlight, 2 walk colour, 3 the element's own colour.
void DSP_draw_PictureColour(int highlight, int c, std::int32_t& pen, std::int32_t& source) {
    if (highlight) {
        pen = COLOURTABLE.highlight;
        source = 1;
        return;
    }
    const auto& d = DRAWSTATE;
    // Elements of a nested walk, or of a walk with colour 0, keep their own colour; one outside
    // 1..121 falls back to the drawing colour.
    if (d.nesting > 1 || d.walkColour == 0) {
        if (c > 0 && c <= 121) {
            pen = c - 1;
            source = 3;
        } else {
            pen = COLOURTABLE.drawing;
            source = 0;
        }
        return;
    }
    if (DISPLIST.ownColours && c > 0 && c <= 121) {
        pen = c - 1;
        source = 3;
        return;
    }
    // Walk colour 121 stands for the drawing colour here; any other is an overlay colour, so 7
    // gives pen 6.
    pen = d.walkColour == 121 ? COLOURTABLE.drawing : d.walkColour - 1;
    source = 2;
}

// Gives the walk colour for one element's model by the same rules as the list loop in
// DSP_draw_Element. 0 means the elements' own colours, and is also the answer when no list applies
// or the model is not in it.
void DSP_dlist_ColourOfModel(const ElementHandle& h, std::int32_t& colour) {
    colour = 0;
    const ModelTableRow* cur = MS_model_Row(MS_model_GetCurrentRow());
    const ModelTableRow* work = MS_model_Row(MS_model_GetWorkRow());
    if (DSP_dlist_GetMode() == 0 || (cur && cur->role == 3) || (work && work->number >= 2000)) return;
    for (int i = 0; i < kDisplayListRows; ++i) {
        if (entryField(i, 0) <= 0 || entryField(i, 2) != h.model) continue;
        switch (DSP_draw_OverlayCode()) {
        case 'D': colour = 121; break;
        case 'E': colour = 0; break;
        default:
            if (entryField(i, 4) == 1) colour = subOpen() ? 0 : 121;
            else colour = entryField(i, 8);
        }
        return;
    }
}

// Lasts until the next outermost walk, which sets the colour from its own argument.
void DSP_draw_SetWalkColour(std::int32_t colour) { DRAWSTATE.walkColour = colour; }
void DSP_draw_GetWalkDepth(std::int32_t& n) { n = DRAWSTATE.nesting; }
// Number 0 ends a walk, so a walk with this step handles exactly one element.
void DSP_draw_NextSingle(const ElementHandle& cur, ElementHandle& next) { next = {cur.model, 0}; }
void DSP_draw_SetDeferErase(std::int32_t flag) { PENDINGERASE.defer = flag ? 1 : 0; }
void DSP_draw_GetDeferErase(std::int32_t& flag) { flag = PENDINGERASE.defer; }

void DSP_draw_ClearLayer() {
    // Every model's picture goes; the layer names its segments by key, so the
    // model segments are looked up row by row rather than by a scan of all.
    DSP_seg_CloseAttributes();
    for (int row = 1; row <= kModelTableSize; ++row) {
        const std::int32_t key = DSP_seg_Key(kSegModel, 0, row);
        if (GW_seg_Exists(key) == GW_OK) GW_seg_Delete(key);
    }
    DSP_seg_DropPending();
    GW_draw_Flush();
}

void DSP_draw_RefreshToolkitWindows() {
    // While a list is on, the shown windows of screen menu 0 or 2 show the
    // active entry's model and every other shown (while plotting: plotted)
    // overlay's, by their level segments {row, 0, 8}, in display order.
    std::int32_t menu = -1;
    if (DSP_dlist_GetMode() != 0 && UIT_smenu_GetCurrent(menu) == 0 && (menu == 0 || menu == 2)) {
        // Everything is detached first, so that attaching again below yields the active model
        // first and the others by position.
        UIT_obj_DetachAllModels(1);
        const int active = DSP_dlist_ActiveModelRow();
        if (active > 0) UIT_obj_AttachModel(1, DSP_seg_Key(kSegLevel, active, 0));
        for (int p = 1; p <= DISPLIST.used && p <= kDisplayListRows; ++p) {
            const int r = DISPLIST.order[p - 1];
            // A position may point outside the table or at a free row; both are passed over before
            // the row's other fields are used.
            if (r < 0 || r >= kDisplayListRows || entryField(r, dlrow::number) <= 0) continue;
            const int row = entryField(r, dlrow::row);
            if (row <= 0 || row == active) continue;
            if (entryField(r, DisplayTarget == 1 ? dlrow::plotted : dlrow::shown) == 0) continue;
            UIT_obj_AttachModel(1, DSP_seg_Key(kSegLevel, row, 0));
        }
    }
    UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
}

// Chooses the models and the colour for each. Kinds 13 and 15 act as 3 and 5 but with walk colour
// 0, so elements keep their own colours.
std::int16_t DSP_draw_Element(int kind, int op, const ElementHandle& h, std::int16_t& drawn) {
    if (kind == 0 && op == 1) {
        DSP_draw_ElementInModel(0, 1, h, drawn, 0);
        return 0;
    }
    if (kind != 3 && kind != 4 && kind != 5) DSP_defer_Free();
    const ModelTableRow* cur = MS_model_Row(MS_model_GetCurrentRow());
    const ModelTableRow* work = MS_model_Row(MS_model_GetWorkRow());
    // With such a current or work model the display list is bypassed: the current model alone is
    // handled, without selecting the work model.
    if ((cur && cur->role == 3) || (work && work->number >= 2000)) {
        DSP_draw_ElementInModel(kind, op, h, drawn, 0);
        return 0;
    }
    MS_model_SelectWork();
    // Without a list, or while plotting, one model is handled. The remainder folds 13 to 3 and 15
    // to 5, since the walk knows only the single-digit kinds.
    if (DSP_dlist_GetMode() == 0 || DisplayTarget == 1) {
        const int colour = DisplayTarget == 1 ? DSP_services().plotDrawCodePen() : 0;
        DSP_draw_ElementInModel(kind % 10, op, h, drawn, colour);
        return 0;
    }
    bool openSub = subOpen();
    if (kind == 3 || kind == 13) {
        DSP_draw_ElementInModel(3, op, h, drawn, kind == 3 ? 121 : 0);
        return 0;
    }
    if (kind == 5 || kind == 15) {
        // While a sub-container is open, an element of any model but the work model is left alone.
        if (openSub && h.model != MS_model_GetWorkRow()) return 0;
        selectRow(h.model);
        std::int32_t colour = 0;
        if (kind == 5) DSP_dlist_ColourOfModel(h, colour);
        DSP_draw_ElementInModel(5, op, h, drawn, colour);
        return 0;
    }
    // The list drawing is not itself a picture of the list, so the active entry's model takes its
    // place. Selecting it changes CURMODEL, hence the second look at the open sub-container.
    if (MS_model_GetCurrentRow() == DISPLIST.listModelRow) {
        const int active = DSP_dlist_ActiveModelRow();
        if (active) selectRow(active);
        openSub = subOpen();
    }
    if (openSub) {
        DSP_draw_ElementInModel(kind, op, h, drawn, 0);
        MS_model_SelectWork();
        return 0;
    }
    // Kind 0 clears the whole layer once and then goes on as kind 1, so the loop does not clear
    // again what it drew for an earlier entry.
    if (kind == 0 || (kind == 1 && op == 1)) {
        DSP_draw_ElementInModel(0, 1, h, drawn, 0);
        if (op == 1) return 0;
        kind = 1;
    }
    const char code = DSP_draw_OverlayCode();
    // Goes from the last position to the first, so the entry at position 1 is drawn last.
    for (int p = DISPLIST.used; p >= 1; --p) {
        const int r = DISPLIST.order[p - 1];
        if (r < 0 || r >= kDisplayListRows || entryField(r, 0) <= 0) continue;
        // Hidden entries are skipped except when erasing, because a picture drawn earlier may
        // still have to go.
        if (entryField(r, 10) == 0 && op != 1) continue;
        const int row = entryField(r, 2);
        if (row == 0) continue;
        selectRow(row);
        if (subOpen()) continue;
        int colour = 121;
        const bool active = entryField(r, 4) == 1;
        if (code == 'E') colour = 0;
        else if (code == 'O' || code == 'B') colour = active ? 121 : entryField(r, 8);
        // Set for code B alone, and put back to 0 after each model so that it does not carry over
        // to the next entry.
        if (code == 'B') DRAWSTATE.overlayWord = colour;
        DSP_draw_ElementInModel(kind, op, h, drawn, colour);
        DRAWSTATE.overlayWord = 0;
    }
    DSP_draw_RefreshToolkitWindows();
    return 0;
}

// Works on one model. The flag drawn is set to 1 on success but never cleared, so the caller must
// initialise it.
void DSP_draw_ElementInModel(int kind, int op, const ElementHandle& h, std::int16_t& drawn, int colour) {
    if (!(kind == 5 && op == 1)) DSP_seg_FlushPending(kind == 0 || (kind == 1 && op == 1) ? 1 : 0);
    if (kind == 0) {
        DSP_draw_ClearLayer();
        if (op == 1) {
            MS_model_Delete(2000);
            drawn = 1;
            return;
        }
    }
    ContainerKey key;
    // A single element names its own level: attribute word 8 gives its container, which counts as
    // a sub-container only if that element has type 3007. Otherwise the level is the model itself.
    if (kind == 5) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        key.row = static_cast<std::int16_t>(h.model);
        std::int16_t OA[kAttributeWords] = {};
        std::int16_t olen = 0;
        if (A[0] != 2004 && A[8] != 0) {
            MS_attr_GetAttributes({h.model, static_cast<std::uint16_t>(A[8])}, OA, olen);
            if (OA[0] == 3007) key.sub = A[8];
        }
        MS_model_Select(h.model);
    } else {
        key.row = static_cast<std::int16_t>(MS_model_GetCurrentRow());
        key.sub = static_cast<std::int16_t>(CURMODEL.header.subContainer);
    }
    // Erasing a whole level deletes its segment at once, so no walk is needed.
    if (kind == 1 && op == 1) {
        drawn = 1;
        DSP_draw_EraseContainer(key);
        return;
    }
    if (!DSP_draw_Begin(key)) return;
    DSP_draw_WalkElements(kind, op, h, drawn, colour);
    DSP_draw_End();
}

// Opens the outermost level and returns 0 if one is open already. The model segment is opened
// first, so that the level segment lies inside it.
int DSP_draw_Begin(const ContainerKey& key) {
    auto& d = DRAWSTATE;
    if (d.depth != -1) return 0;
    d.depth = 0;
    d.nestedLevels = 0;
    DrawLevel& L = d.levels[0];
    fillLevel(L, kSegLevel, key);
    // A model's picture belongs to the current screen menu's view window:
    // a model drawn for the first time while another window is current (a
    // drawing opened from the drawing-file command's prompts) would
    // otherwise lie in that window, and the sizes the display measures in
    // pixels would be that window's.
    // A segment root set (a window that shows another model, such as the
    // overview) takes the picture instead.
    std::int32_t id = 0, handle = 0;
    if (DisplayTarget == 0 && SEGCONTEXT.root > 0) {
        if (UIT_obj_GetHandle(SEGCONTEXT.root, handle) == 0) GW_win_Select(handle);
    } else if (DisplayTarget == 0 && UIT_smenu_GetCurrentButton(id) == 0 && id > 0 &&
               UIT_obj_GetHandle(id, handle) == 0) {
        GW_win_Select(handle);
    }
    DSP_seg_OpenKey(DSP_seg_Key(kSegModel, 0, key.row));
    // Tells DSP_draw_End whether to attach the level to a window: a new segment needs it, and with
    // a segment root set it is done every time.
    L.created = DSP_seg_OpenKey(L.segment) == 0 || SEGCONTEXT.root != 0;
    return 1;
}

// Works only at depth 0, so pushed levels must be popped first. Segments close from the inside
// out: attributes, level, model.
int DSP_draw_End() {
    auto& d = DRAWSTATE;
    if (d.depth != 0) return 0;
    DSP_seg_CloseAttributes();
    DrawLevel& L = d.levels[0];
    GW_seg_Close();  // the level
    GW_seg_Close();  // the model
    if (L.created && !L.isSub) UIT_obj_AttachModel(SEGCONTEXT.root > 0 ? SEGCONTEXT.root : 1, L.segment);
    restoreLevel(L);
    d.depth = -1;
    return 1;
}

// Returns 0 with no level open or at the depth bound. The caller must not pop then, as that would
// close the surrounding level.
int DSP_draw_PushLevel(int segmentKind, const ContainerKey& key, std::int32_t within) {
    auto& d = DRAWSTATE;
    if (d.depth < 0 || d.depth >= kMaxLevelDepth) return 0;
    ++d.depth;
    ++d.nestedLevels;
    DrawLevel& L = d.levels[d.depth];
    fillLevel(L, segmentKind, key);
    // The key also depends on the enclosing segment, which keeps the same container apart when it
    // appears in several places.
    if (within != 0) L.segment = DSP_seg_AttributeKey(within, segmentKind, key.row, key.sub);
    // The attribute segments of the walk around stay open: the level lies
    // inside the segment open now, and its members open their own.
    L.context = SEGCONTEXT;
    // The saved context is replaced by values that match no owner, pen or kind, so the first
    // member opens its own attribute segments.
    SEGCONTEXT.open = 0;
    SEGCONTEXT.owner = SEGCONTEXT.colour = SEGCONTEXT.kind = 0;
    SEGCONTEXT.pen = SEGCONTEXT.kindType = SEGCONTEXT.kindKind = -1;
    SEGCONTEXT.within = L.segment;
    L.created = DSP_seg_OpenKey(L.segment) == 0;
    return 1;
}

// Refuses depth 0, which belongs to DSP_draw_End. The attribute segments are closed before the
// outer context returns, because closing works on the context of this level.
int DSP_draw_PopLevel() {
    auto& d = DRAWSTATE;
    if (d.depth <= 0) return 0;
    DSP_seg_CloseAttributes();
    GW_seg_Close();
    DrawLevel& L = d.levels[d.depth];
    restoreLevel(L);
    SEGCONTEXT = L.context;
    // The pen of the picture the level lay in is current again.
    if (SEGCONTEXT.open && SEGCONTEXT.pen >= 0 && SEGCONTEXT.pen != 255) DSP_cmap_SetColour(0, SEGCONTEXT.pen);
    --d.depth;
    --d.nestedLevels;
    return 1;
}

// Leaves the key untouched and returns 0 when no level is open.
int DSP_draw_CurrentLevelKey(ContainerKey& key) {
    if (DRAWSTATE.depth < 0) return 0;
    key = DRAWSTATE.levels[DRAWSTATE.depth].key;
    return 1;
}

void DSP_draw_LevelIsSub(std::int32_t& flag) {
    flag = DRAWSTATE.depth >= 0 ? DRAWSTATE.levels[DRAWSTATE.depth].isSub : 0;
}

// Needs no open level. The level is filled just to obtain its segment key and is restored straight
// away; nothing is opened.
int DSP_draw_EraseContainer(const ContainerKey& key) {
    if (DRAWSTATE.depth != -1) return 0;
    DrawLevel L;
    fillLevel(L, kSegLevel, key);
    if (GW_seg_Exists(L.segment) == GW_OK) {
        UIT_obj_DetachModel(0, L.isSub ? DSP_seg_Key(kSegContainer, key.row, key.sub) : L.segment);
        GW_seg_Delete(L.segment);
    }
    restoreLevel(L);
    return 1;
}

// Steps through the elements of one kind of selection. Drawing an element may start another walk;
// nesting counts these, and the colour, abort flag and final flush belong to the outermost one.
void DSP_draw_WalkElements(int kind, int op, const ElementHandle& h, std::int16_t& drawn, int colour) {
    auto& d = DRAWSTATE;
    if (d.abort) return;
    const std::int32_t entries = CURMODEL.dirSize / 8;
    // The directory has 8 bytes per entry and its last six entries are not walked: 800 bytes make
    // 100 entries and a limit of 94, so number 94 ends the walk.
    const std::uint32_t limit = static_cast<std::uint32_t>(entries > 6 ? entries - 6 : 0);
    const int code = opCode(op);
    if (code == 0) {
        kvdtrdv_status_printf("element display: kind %d operation %d not known\n", kind, op);
        return;
    }
    // For these kinds an outermost erase has been done by deleting the segment.
    if (op == 1 && (kind == 0 || kind == 1) && d.nesting == 0) return;
    if (kind != 0 && kind != 1 && kind != 6 && kind != 3 && kind != 4 && kind != 5) {
        kvdtrdv_status_printf("element display: draw kind %d not known\n", kind);
        return;
    }
    ElementHandle restart{};
    auto next = [&](const ElementHandle& cur, ElementHandle& n) {
        switch (kind) {
        case 3: MS_cont_NextPendingElement(cur, n); break;
        case 4: {
            restart = cur;
            MS_sel_NextSelected(restart, n);
            break;
        }
        case 5: DSP_draw_NextSingle(cur, n); break;
        default: MS_cont_NextElement(cur, n); break;
        }
    };
    ElementHandle cur{};
    if (kind == 5) cur = h;
    else next(ElementHandle{}, cur);
    if (d.nesting == 0) d.walkColour = colour;
    ContainerKey top;
    DSP_draw_CurrentLevelKey(top);
    bool drawnAny = false;
    ++d.nesting;
    // A damaged chain that loops is ended where it comes back to an element
    // it has drawn (each element is drawn once), and by the step bound.
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    std::vector<bool> met(kind == 5 ? 0 : 65536, false);
    for (std::int64_t steps = 0; cur.number != 0 && steps < maxSteps; ++steps) {
        if (cur.number >= limit) break;
        if (kind != 5) {
            if (met[cur.number]) break;
            met[cur.number] = true;
        }
        // Asked before each element while plotting. The flag stays set until the outermost walk
        // ends, so every enclosing walk stops too.
        if (DisplayTarget == 1 && DSP_services().plotPollAbort() != 0) {
            d.abort = 1;
            break;
        }
        // An element of another model is passed over, but the chain is still followed from it.
        if (cur.model == static_cast<std::uint16_t>(top.row) && DSP_draw_ElementByType(1, cur, code) != 0)
            drawnAny = true;
        if (d.abort) break;
        ElementHandle n{};
        next(cur, n);
        cur = n;
    }
    // The grid element is fetched separately and drawn after the chain, once per outermost walk.
    // This must come before nesting is decremented, as the test expects 1.
    if (d.nesting == 1 && (kind == 0 || kind == 1 || kind == 6) && !d.abort) {
        ElementHandle grid{};
        MS_model_GetGridElement(2, grid);
        if (grid.number != 0 && grid.model == static_cast<std::uint16_t>(top.row) &&
            DSP_draw_ElementByType(1, grid, code) != 0)
            drawnAny = true;
    }
    --d.nesting;
    if (d.nesting == 0) {
        d.abort = 0;
        if (drawnAny) {
            drawn = 1;
            DSP_seg_FlushPending(0);
        }
    }
}

// Finds the first element of type class 2 among those that refer back to h, reading at most 4096
// references. On 0 both outputs are unchanged; ownerAttr must have room for kAttributeWords
// values.
int DSP_draw_DimensionOwner(const ElementHandle& h, ElementHandle& owner, std::int16_t* ownerAttr) {
    const int n = MS_ref_CountBackReferences(h);
    if (n <= 0) return 0;
    std::vector<ElementHandle> refs(static_cast<std::size_t>(std::min(n, 4096)));
    MS_ref_ReadBackReferences(h, static_cast<int>(refs.size()), 0, refs.data());
    for (const auto& r : refs) {
        if (r.number == 0) return 0;
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(r, A, len);
        if (MS_elem_IsTypeInClass(2, A[0])) {
            owner = r;
            std::memcpy(ownerAttr, A, sizeof A);
            return 1;
        }
    }
    return 0;
}

// Handles one element and returns nonzero if something was done. With top set, an element whose
// attribute word 2 is 0 is skipped unless erasing; members are called with top 0 and so escape
// that test.
int DSP_draw_ElementByType(int top, const ElementHandle& h, int code) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    if (len <= 0 && A[0] == 0) return 0;
    if (code != 2 && top && A[2] == 0) return 0;
    const int type = A[0];
    if (A[5] == 127 || neverDrawnType(type)) return 0;
    if (A[3] == 7 && DisplayTarget == 1) return 0;
    if (code != 2 && type == 15 && A[1] == 3 && len == 4) return 0;
    if (isAnnotation(type)) {
        // Members: a 16-bit count, then the numbers. The count is bounded by
        // the payload, and a member that leads back into its annotation is
        // stopped by the depth bound instead of recursing for ever.
        // Within one top-level annotation each annotation's members are gone
        // through once: damaged member lists that name each other would
        // otherwise multiply the walk at every level up to that bound.
        if (DRAWSTATE.memberDepth >= kMaxLevelDepth) return 0;
        if (DRAWSTATE.memberDepth > 0 && expandedAnnotations.Seen(h.number)) return 0;
        const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
        if (p.empty()) return 0;
        // The low half of a word comes first: index 0 is the low 16 bits of word 0, index 1 its
        // high 16 bits.
        auto half = [&](std::size_t k) { return static_cast<std::uint16_t>(p[k / 2] >> (16 * (k % 2))); };
        // Three words hold six halves, the first being the count, so at most 5 members are read
        // even if the count says 500.
        const std::size_t n = std::min<std::size_t>(half(0), p.size() * 2 - 1);
        int result = 0;
        if (DRAWSTATE.memberDepth == 0) expandedAnnotations.Clear();
        expandedAnnotations.Add(h.number);
        ++DRAWSTATE.memberDepth;
        for (std::size_t i = 1; i <= n; ++i) {
            const std::uint16_t m = half(i);
            if (m == 0 || m == h.number) continue;
            // Keeps the last nonzero result, so one member drawn is enough for the annotation to
            // count as drawn.
            if (const int r = DSP_draw_ElementByType(0, {h.model, m}, code)) result = r;
        }
        --DRAWSTATE.memberDepth;
        if (DRAWSTATE.memberDepth == 0) expandedAnnotations.Clear();
        return result;
    }
    ElementHandle owner;
    std::int16_t OA[kAttributeWords] = {};
    // A part of a dimension takes words 5 and 12 from its owner, so that its highlight below
    // follows the dimension as a whole.
    if (DSP_draw_DimensionOwner(h, owner, OA)) {
        A[5] = OA[5];
        A[12] = OA[12];
    }
    // Codes 2 to 4 act on the existing picture, so they return before the payload is read.
    if (code == 2) return DSP_seg_Erase(h);
    if (code == 3) return DSP_seg_Highlight(1, h, A);
    if (code == 4) return DSP_seg_Highlight(0, h, A);
    // Comes before the element's segment is opened, so that the segment lands inside the attribute
    // segments chosen for it.
    DSP_seg_SetContext(h, A);
    const std::vector<std::uint32_t> p = DSP_draw_ReadPayload(h, len);
    // The same words are offered in both forms, as some types hold reals, some integers and some a
    // mixture.
    std::vector<float> reals(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) reals[i] = realOf(p[i]);
    std::int32_t key = 0;
    DSP_seg_ElementKey(h, key);
    // Plotting draws into the plot output only: the element's picture on the
    // screen stays as it is.
    const bool screen = DisplayTarget == 0;
    if (screen) {
        if (GW_seg_Exists(key) == GW_OK) GW_seg_Delete(key);  // a redraw replaces the old picture
        GW_seg_Open(key);
    }
    int result = 0;
    switch (type) {
    case 1: case 991: case 993: result = DSP_kind_Point(code, h, A, reals); break;
    case 2: result = DSP_kind_Line(code, h, A, reals); break;
    case 3: result = DSP_kind_Arc(code, h, A, reals); break;
    case 12: case 15:
        result = A[1] == 3 ? DSP_curve_DrawThroughPoints(h, A, reals) : DSP_curve_DrawCurve(h, A, reals, p);
        break;
    case 21: result = DSP_curve_DrawPolylineCurve(h, A, reals); break;
    case 1000: result = DSP_kind_Note(code, h, A, p); break;
    case 2000: result = DSP_kind_View(code, h, A, reals); break;
    case 2001: result = DSP_kind_GroupInstance(code, h, A, p); break;
    case 2002: result = DSP_comp_Draw(code, h, A, reals, p); break;
    case 2004: result = DSP_grid_Draw(code, h, A, p); break;
    case 2005: result = DSP_kind_Raster(code, h, A, p); break;
    case 2110: result = DSP_fill_Draw(code, h, A, p); break;
    default: break;
    }
    if (!screen) return result;
    GW_seg_Close();
    // Nothing was drawn, or the type has no case above: the empty segment is removed instead of
    // staying behind.
    if (result == 0) {
        GW_seg_Delete(key);
        return 0;
    }
    // The redraw replaced the old segment, so a highlighted element must be highlighted again.
    if (A[12]) return DSP_seg_Highlight(1, h, A);
    return result;
}
