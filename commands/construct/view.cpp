// commands/construct/view.cpp — the orthographic views command: its top and menu, current,
// hidden, deleted and principal views.
#include "commands/construct/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/cmd.h"
#include "common/event.h"
#include "commands/construct/proj.h"
#include "commands/construct/projref.h"
#include "commands/construct/view_create.h"
#include "commands/construct/view_pos.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/root.h"
#include "store/scan.h"
#include "store/view.h"

namespace pl = ms::payload;

// The standard orientations: the front view looks along -z with y up, the
// top view down the y axis, the side view along x, the isometric view along
// (-1, -1, -1) with z up; menu 4 turns them on the sheet by quarter turns.
const ViewCommandData kViewData = {
    {'M', 'A'},
    {'Z', 'Z'},
    {'M', 'A'},
    '1',
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},
    1.0f,
    1.0f,
    {{1, 0, 0, 0, 1, 0, 0, 0, 1},
     {1, 0, 0, 0, 0, -1, 0, 1, 0},
     {0, 1, 0, 0, 0, 1, 1, 0, 0},
     {0.70710678f, -0.70710678f, 0, -0.40824829f, -0.40824829f, 0.81649658f, -0.57735027f, -0.57735027f,
      -0.57735027f}},
    {0.0f, static_cast<float>(std::numbers::pi / 2), static_cast<float>(std::numbers::pi),
     static_cast<float>(3 * std::numbers::pi / 2)},
    {0.0f, 0.0f, 0.0f},
    {1, 3, 0, 0, 0, 0, 0, 0},
    {2, 3, 4, 0, 0, 0, 0, 0},
    0.0f,
};

namespace {

constexpr std::int16_t kSection = CMD_VIEWS;
constexpr std::int16_t kMenuOptions = 1;
constexpr std::int16_t kMsgNoOption = 9, kMsgDeleteConfirm = 28, kMsgHasDerived = 29, kMsgTooMany = 30;
constexpr std::int16_t kMsgWhichView = 31, kMsgPrincipalConfirm = 36, kMsgIsPrincipal = 37, kMsgSubOpen = 64;
constexpr std::int16_t kMsgRefused = 86, kMsgShowWhich = 87;
constexpr std::int16_t kMsgName = 133, kMsgScale = 134, kMsgNotWork = 244;
constexpr std::uint16_t kCommandMask = 0x200, kKeyMask = 0x600, kConfirmMask = 0xe00, kSelectMask = 0x5e00;
constexpr int kFirstAnnotation = 3012, kLastAnnotation = 3021;

std::int16_t g_option = 0;

void SelectSection() {
    std::int16_t st = 0;
    SES_msg_SelectSection(kSection, st);
}

std::int16_t Wait(std::uint16_t mask) {
    const std::int16_t cls = CON_cmd_Wait(mask);
    return cls;
}

// Waits until a function key (5) or a command selection (6).
std::int16_t WaitKeyOrCommand() {
    for (;;) {
        const std::int16_t cls = Wait(kKeyMask);
        if (cls == EV_FKEY || cls == EV_COMMAND) return cls;
    }
}

ElementHandle Current() {
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    return c;
}

void NameOf(const ElementHandle& c, char name[2]) {
    name[0] = name[1] = ' ';
    ElementHandle h = c;
    Status st = 0;
    MS_cont_FindByName(2, name, h, st);
}

bool SameName(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

bool IsContainer(const ElementHandle& h) { return h.number != 0 && pl::info(h).type == etype::container; }

// Payload word k of container h; false when the record does not hold it.
bool ContainerWord(const ElementHandle& h, int k, std::uint16_t& v) {
    if (!IsContainer(h) || MS_model_Select(h.model) != 0) return false;
    if (pl::info(h).len * 2 <= k) return false;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    if (r == 0) return false;
    v = MS_heap_ReadWord(record::payloadWord(r, k));
    return true;
}
void SetContainerWord(const ElementHandle& h, int k, std::uint16_t v) {
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    if (r != 0) MS_heap_WriteWord(record::payloadWord(r, k), v);
}

// Message 133 with the view's name and 134 with its scale.
void ShowNameAndScale(const ElementHandle& c) {
    char name[2];
    NameOf(c, name);
    char field[21];
    std::memset(field, ' ', sizeof field);
    field[0] = name[0];
    field[1] = name[1];
    field[20] = 0;
    MS_msg_ShowMessageStrings(kMsgName, 1, field);
    float placement[5];
    MS_elem_GetViewPlacement(c, placement, 1);
    MS_msg_ShowMessageDwords(kMsgScale, 1, &placement[4]);
}

// The marked view element of the current container hidden, its default one shown.
void ShowDefaultView() {
    ElementHandle def, marked;
    std::int16_t found = 0;
    MS_cont_FindVisibleView(def, marked, found);
    if (found && marked.number != def.number) {
        DSP_draw_ShowHide(2, marked);
        DSP_draw_ShowHide(1, def);
    }
}

struct Grid {
    ElementHandle h;
    bool visible = false;
};
Grid NoteGrid() {
    Grid g;
    MS_model_GetGridElement(2, g.h);
    if (g.h.number != 0) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(g.h, type, sub, flag, len);
        g.visible = flag != 0;
    }
    return g;
}
void DrawGrid(const Grid& g, int op) {
    if (g.h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, g.h, drawn);
}

// Typed text as a view name: its first two characters upper-cased (a-z),
// one character completed with the fill character.
bool TypedName(char name[2]) {
    // Blanks around the typed text are no part of the name.
    int from = 0, to = std::clamp<int>(INPEVT.textLength, 0, static_cast<int>(sizeof INPEVT.text));
    while (from < to && INPEVT.text[from] == ' ') ++from;
    while (to > from && INPEVT.text[to - 1] == ' ') --to;
    const int n = std::min(to - from, 2);
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i) {
        char ch = INPEVT.text[from + i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        name[i] = ch;
    }
    if (n == 1) name[1] = kViewData.fill;
    return true;
}

// The element under the cursor of the current locator event.
ElementHandle Located() {
    ElementHandle owner, e;
    std::int16_t ownerType[2] = {}, type[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(owner, ownerType, e, type, pos);
    return e;
}
ElementHandle OwnerOf(const ElementHandle& e) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(e, A, len);
    return {e.model, static_cast<std::uint16_t>(A[8])};
}

bool Protected(const ElementHandle& e) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(e, A, len);
    if (A[10] != 0) return true;
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(e, owner, ownerType) != 0 && owner.number != e.number) {
        MS_attr_GetAttributes(owner, A, len);
        if (A[10] != 0) return true;
    }
    return false;
}

// Every element of the current container on the classes set, walked once.
std::vector<ElementHandle> Walk() {
    std::vector<ElementHandle> out;
    ElementHandle h{}, next{};
    const std::int64_t limit = MS_cont_WalkStepLimit();
    for (std::int64_t i = 0; i < limit; ++i) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        out.push_back(next);
        h = next;
    }
    return out;
}

bool IsAnnotationRecord(std::int16_t type) { return type >= kFirstAnnotation && type <= kLastAnnotation; }

}  // namespace

void CON_view_Reset() { g_option = 0; }

bool CON_view_AtLimit() {
    std::int16_t n = 0, index = 0;
    ElementHandle last;
    Status st = 0;
    MS_elem_GetRootContainer(n, index, last, st);
    return n + std::max<int>(index, 0) >= kContainerLimit;
}

void CON_view_CountDerived(const ElementHandle& h, std::int16_t& count) {
    std::uint16_t v = 0;
    count = ContainerWord(h, kContainerChildrenWord, v) ? static_cast<std::int16_t>(std::min<int>(v, 0x7fff)) : 0;
}

void CON_view_SetName(const ElementHandle& h, const char name[2]) {
    Status st = 0;
    MS_elem_CheckHandle(h, st);
    if (st != 0 || MS_model_Select(h.model) != 0) return;
    ElementHandle dir;
    MS_root_GetContainerDirectory(dir);
    const int n = pl::info(dir).len;
    for (int i = 0; i < n; ++i) {
        std::uint32_t entry = 0;
        MS_elem_ReadData(dir, 1, i, &entry);
        if ((entry >> 16) != h.number) continue;
        entry = (entry & 0xffff0000u) | static_cast<std::uint8_t>(name[0]) |
                (static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 8);
        MS_elem_WriteData(dir, 1, i, &entry);
        return;
    }
}

void CON_view_ClearProtection(const ElementHandle& h) {
    if (!IsContainer(h)) return;
    ElementHandle view, matrix;
    MS_cont_GetViewElement(h, view);
    MS_cont_GetMatrixElement(h, matrix);
    for (const ElementHandle& e : {h, view, matrix}) {
        if (e.number == 0) continue;
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(e, A, len);
        if (A[0] == 0) continue;
        A[10] = 0;
        MS_attr_PackDirectoryEntry(e, A);
    }
}

void CON_view_ReleaseParent(const ElementHandle& oldPrincipal, const ElementHandle& newPrincipal) {
    std::uint16_t parent = 0, count = 0;
    if (!ContainerWord(newPrincipal, kContainerParentWord, parent) || parent == 0 || parent != oldPrincipal.number)
        return;
    if (!ContainerWord(oldPrincipal, kContainerChildrenWord, count) || count == 0) return;
    SetContainerWord(oldPrincipal, kContainerChildrenWord, static_cast<std::uint16_t>(count - 1));
}

std::int16_t CON_view_DeleteContents(const ElementHandle& c) {
    ElementHandle def{c.model, 0}, view{c.model, 0};
    MS_cont_ViewOp(4, def);
    MS_cont_ViewOp(1, view);
    const ScanStateGuard keep;

    // Everything is checked before anything goes: a refused deletion leaves
    // the view whole.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    const std::vector<ElementHandle> all = Walk();
    for (const ElementHandle& e : all) {
        if (MS_elem_RecordOffset(e.number) == 0) return 1;
        if (Protected(e)) return 1;
    }
    for (const ElementHandle& e : {c, def, view})
        if (e.number != 0 && Protected(e)) return 1;

    // Curves release their secondary data first.
    MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const ElementHandle& e : Walk()) {
        const pl::Info i = pl::info(e);
        if (i.type != etype::conic || i.subtype != 2) continue;
        DSP_draw_ShowHide(2, e);
        Status st = 0;
        MS_elem_FreeSplineData(e, st);
        if (st != 0) return 1;
    }
    ElementHandle matrix{c.model, 0};
    std::vector<ElementHandle> annotations;
    for (const ElementHandle& e : all) {
        if (e.number == c.number || e.number == view.number || e.number == def.number) continue;
        const std::int16_t type = pl::info(e).type;
        if (type == 0) continue;  // gone with an annotation deleted before it
        if (IsAnnotationRecord(type)) {
            annotations.push_back(e);
            continue;
        }
        if (type == etype::placementMatrix) {
            matrix = e;
            continue;
        }
        DSP_draw_ShowHide(2, e);
        Status st = 0;
        MS_elem_DeleteElement(e, st);
        if (st != 0) return 1;
    }
    for (const ElementHandle& e : annotations) {
        if (pl::info(e).type == 0) continue;
        DSP_draw_ShowHide(2, e);
        Status st = 0;
        MS_elem_DeleteElement(e, st);
        if (st != 0) return 1;
    }
    if (matrix.number == 0) MS_cont_GetMatrixElement(c, matrix);
    std::int16_t drawn = 0;
    Status st = 0;
    if (view.number != 0 && view.number != def.number) {
        DSP_draw_Element(5, 1, view, drawn);
        MS_elem_DeleteElement(view, st);
        if (st != 0) return 1;
    }
    if (def.number != 0) {
        DSP_draw_Element(5, 1, def, drawn);
        MS_elem_DeleteElement(def, st);
        if (st != 0) return 1;
    }
    if (matrix.number != 0 && pl::info(matrix).type == etype::placementMatrix) {
        MS_elem_DeleteElement(matrix, st);
        if (st != 0) return 1;
    }
    MS_elem_DeleteElement(c, st);
    return st != 0 ? 1 : 0;
}

void CON_view_Delete(std::int16_t& status) {
    const ElementHandle c = Current();
    char name[2];
    NameOf(c, name);
    if (SameName(name, kViewData.principal)) {
        SES_msg_Show(kMsgIsPrincipal);
        status = WaitKeyOrCommand();
        return;
    }
    std::int16_t derived = 0;
    CON_view_CountDerived(c, derived);
    if (derived != 0) {
        SES_msg_Show(kMsgHasDerived);
        status = WaitKeyOrCommand();
        return;
    }
    for (;;) {
        SES_msg_Show(kMsgDeleteConfirm);
        const std::int16_t cls = Wait(kConfirmMask);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (cls == EV_FKEY || cls == EV_COMMAND) {
            status = cls;
            return;
        }
        if (cls == EV_NODATA) break;
    }
    const Grid grid = NoteGrid();
    DrawGrid(grid, 1);
    ElementHandle next;
    std::uint16_t nextName = 0;
    MS_root_NextContainer(c, next, nextName);
    if (CON_view_DeleteContents(c) != 0) {
        SES_msg_Show(kMsgRefused);
        DrawGrid(grid, 0);
        status = WaitKeyOrCommand();
        return;
    }
    MS_cont_SetCurrent(next);
    ShowNameAndScale(next);
    MS_scan_Reset();
    ShowDefaultView();
    DrawGrid(grid, 0);
    status = 0;
}

void CON_view_MakePrincipal(std::int16_t& status) {
    const ElementHandle c = Current();
    char name[2];
    NameOf(c, name);
    if (SameName(name, kViewData.principal)) {
        SES_msg_Show(kMsgIsPrincipal);
        status = WaitKeyOrCommand();
        return;
    }
    float mc[12];
    MS_view_GetTransform(c, mc);
    SES_msg_Show(kMsgPrincipalConfirm);
    const std::int16_t cls = Wait(kConfirmMask);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    if (cls != EV_NODATA) {
        status = cls;
        return;
    }
    ElementHandle def{c.model, 0};
    MS_cont_ViewOp(4, def);
    MS_cont_ViewOp(3, def);
    char principal[2] = {kViewData.principal[0], kViewData.principal[1]};
    ElementHandle p;
    Status st = 0;
    MS_cont_FindByName(1, principal, p, st);
    if (st == 0) {
        CON_view_ReleaseParent(p, c);
        CON_view_ClearProtection(p);
        CON_view_SetName(p, name);
    }
    CON_view_SetName(c, kViewData.principal);

    // Every view's matrix in the new principal's frame.
    const int n = MS_root_ContainerCount();
    ElementHandle k{};
    for (int i = 0; i < n; ++i) {
        std::uint16_t nm = 0;
        ElementHandle next;
        MS_root_NextContainer(k, next, nm);
        k = next;
        ElementHandle m;
        MS_cont_GetMatrixElement(k, m);
        float f[12];
        if (m.number == 0 || pl::info(m).type != etype::placementMatrix ||
            !pl::readFinite(m, 0, 12, f)) continue;
        float g[12];
        for (int r = 0; r < 3; ++r) MS_geom_Transform3DVector(2, mc, f + 3 * r, g + 3 * r);
        MS_geom_Transform3DPoint(2, mc, f + 9, g + 9);
        if (!pl::finite(g, 12)) continue;
        MS_elem_WriteData(m, 12, 0, g);
    }
    {
        char field[21];
        std::memset(field, ' ', sizeof field);
        field[0] = kViewData.principal[0];
        field[1] = kViewData.principal[1];
        field[20] = 0;
        MS_msg_ShowMessageStrings(kMsgName, 1, field);
    }
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    k = {};
    for (int i = 0; i < n; ++i) {
        std::uint16_t nm = 0;
        ElementHandle next;
        MS_root_NextContainer(k, next, nm);
        k = next;
        MS_cont_SetCurrent(k);
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 1, k, drawn);
        DSP_draw_Element(1, 0, k, drawn);
    }
    MS_scan_PushPop(2);
    MS_cont_SetCurrent(c);
    status = 0;
}

void CON_view_Select(std::int16_t mode, std::int16_t& status) {
    std::uint16_t defaultName = 0;
    ElementHandle start = Current();
    ElementHandle d;
    MS_root_NextContainer(start, d, defaultName);
    for (;;) {
        if (mode == 2) start = Current();
        ElementHandle startView{start.model, 0};
        MS_cont_ViewOp(1, startView);
        const Grid grid = NoteGrid();
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
        char dName[2];
        NameOf(d, dName);
        char field[21];
        std::memset(field, ' ', sizeof field);
        field[0] = dName[0];
        field[1] = dName[1];
        field[20] = 0;
        MS_msg_ShowMessageStrings(mode == 1 ? kMsgShowWhich : kMsgWhichView, 1, field);
        const std::int16_t cls = Wait(kSelectMask);
        SES_msg_ErasePiece(kMsgNotWork);
        ElementHandle v, pickedView;
        if (cls == EV_LOCATOR) {
            const ElementHandle e = Located();
            if (e.number == 0 || e.model != CURMODEL.workRow) {
                SES_msg_Show(kMsgNotWork);
                continue;
            }
            v = OwnerOf(e);
            if (!IsContainer(v)) continue;
            if (mode == 2 && pl::info(e).type == etype::view) pickedView = e;
        } else if (cls == EV_TEXT) {
            char name[2] = {' ', ' '};
            if (!TypedName(name)) continue;
            Status st = 0;
            MS_cont_FindByName(1, name, v, st);
            if (st != 0) continue;
        } else if (cls == EV_NODATA) {
            v = d;
        } else {
            const std::uint16_t none[8] = {};
            MS_scan_PutState(none, 0, 0);
            status = cls;
            return;
        }
        if (!IsContainer(v)) continue;
        if (mode == 2) {
            MS_cont_SetCurrent(v);
            if (pickedView.number != 0) {
                MS_cont_ViewOp(3, pickedView);
            } else {
                ShowDefaultView();
            }
            char vName[2];
            NameOf(v, vName);
            DSP_dlist_FindContainer(vName);
            if (grid.visible) {
                MS_cont_SetCurrent(start);
                MS_cont_ViewOp(3, startView);
                DrawGrid(grid, 1);
                MS_cont_SetCurrent(v);
                if (pickedView.number != 0) MS_cont_ViewOp(3, pickedView);
                DrawGrid(grid, 0);
            }
            ShowNameAndScale(v);
            start = v;
            MS_root_NextContainer(start, d, defaultName);
            continue;
        }
        // Hiding and showing: every element of v, its view element first.
        MS_cont_SetCurrent(v);
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
        ElementHandle w{v.model, 0};
        MS_cont_ViewOp(1, w);
        DSP_draw_RemoveContainerPicture(w);
        const int op = mode == 1 ? 13 : 14;
        if (w.number != 0) DSP_draw_ShowHide(op, w);
        for (const ElementHandle& e : Walk())
            if (e.number != w.number) DSP_draw_ShowHide(op, e);
        if (mode == 1) DSP_draw_CurrentContainer();
        MS_root_NextContainer(v, d, defaultName);
        MS_cont_SetCurrent(start);
        MS_cont_ViewOp(3, startView);
        if (grid.visible) DrawGrid(grid, 0);
        ShowNameAndScale(start);
    }
}

void CON_cmd_RunF21(std::int16_t& status, std::int32_t) { CON_cmd_F21Views(status); }

void CON_cmd_F21Views(std::int16_t& status) {
    SelectSection();
    MS_scan_PushPop(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 0, 0, 0, 0);
    status = 1;
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    if (isSub) {
        SES_msg_Show(kMsgSubOpen);
        SES_msg_Erase(0);
        SES_msg_ClearLine(2);
        while (Wait(kCommandMask) != EV_COMMAND) {
        }
        MS_scan_PushPop(2);
        return;
    }
    SES_msg_Erase(0);
    g_option = 0;
    SES_msg_ShowOnLine(kMenuOptions, 0);
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (g_option == 0) {
            ElementHandle next;
            std::uint16_t nm = 0;
            MS_root_NextContainer(Current(), next, nm);
            if (next.number != 0 && next.number != Current().number) g_option = 2;
        }
        if (g_option != 1 && g_option >= 1 && g_option <= 10) SES_msg_SetHighlight(kMenuOptions, g_option);
        std::int16_t r = 0;
        switch (g_option) {
        case 1: {
            if (CON_view_AtLimit()) {
                SES_msg_Show(kMsgTooMany);
                r = WaitKeyOrCommand();
            } else {
                CON_view_CreateMenu(r);
            }
            break;
        }
        case 2: CON_view_Select(2, r); break;
        case 3: CON_view_Select(0, r); break;
        case 4: CON_view_Select(1, r); break;
        case 5: CON_proj_Lines(r); break;
        case 6: CON_proj_ThroughReference(r); break;
        case 7: CON_view_Move(r); break;
        case 8: CON_view_Scale(r); break;
        case 9: CON_view_Delete(r); break;
        case 10: CON_view_MakePrincipal(r); break;
        default:
            SES_msg_Show(kMsgNoOption);
            r = WaitKeyOrCommand();
            break;
        }
        if (r == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            if (group == 1) {
                g_option = number;
            } else {
                g_option = 0;
                SES_msg_ShowOnLine(kMenuOptions, 0);
            }
            continue;
        }
        if (r == EV_COMMAND) break;
        g_option = 0;
        SES_msg_ShowOnLine(kMenuOptions, 0);
    }
    MS_scan_PushPop(2);
    status = 1;
}
