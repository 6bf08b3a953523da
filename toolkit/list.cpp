// toolkit/list.cpp — the table of list windows, their paging and drawing.
#include "toolkit/list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/gwl.h"
#include "toolkit/obj.h"

namespace {

std::array<ListWindow, kListWindows> g_lists;

// Top byte 5 keeps a list's segment apart from windows (1), screen-menu
// markers (3), elements (4) and the message lines (0x2../0x3..).
constexpr std::int32_t kListSegment = 0x50000000;
// Over the screen-menu windows (custom windows 0.3, item 8 0.1).
constexpr float kListPriority = 0.5f;
// Layout in the window's -1..1 world: the title line at the top, the rows below.
constexpr float kLeft = -0.95f;
constexpr float kTitleY = 0.92f;
constexpr float kFirstRowY = 0.8f;
constexpr float kRowStep = 1.7f / kListPageRows;

ListWindow* Find(std::int32_t id) {
    if (id < kListFirstId || id >= kListFirstId + kListWindows) return nullptr;
    ListWindow& l = g_lists[static_cast<std::size_t>(id - kListFirstId)];
    return l.id == id ? &l : nullptr;
}

std::int32_t PageCount(const ListWindow& l) {
    return std::max<std::int32_t>(1, (l.rows + kListPageRows - 1) / kListPageRows);
}

void Draw(const ListWindow& l) {
    std::int32_t handle = 0;
    if (UIT_obj_GetHandle(l.id, handle) != 0) return;
    GW_win_Select(handle);
    const std::int32_t key = kListSegment | l.id;
    GW_seg_Delete(key);
    GW_seg_Open(key);
    if (!l.title.empty()) GW_draw_Text(kLeft, kTitleY, l.title);
    const std::int32_t first = (l.page - 1) * kListPageRows;
    const std::int32_t end = std::min(l.rows, first + kListPageRows);
    for (std::int32_t r = first; r < end; ++r) {
        char text[kListRowBytes] = {};
        ListRowCell cell;
        if (l.row(r, text, cell) != 0) break;
        text[kListRowBytes - 1] = '\0';  // a callback that overran its text still ends here
        GW_draw_Text(kLeft, kFirstRowY - static_cast<float>(r - first) * kRowStep, text);
    }
    GW_seg_Close();
    GW_draw_Refresh();
}

void ShowPage(ListWindow& l, std::int32_t page) {
    l.page = std::clamp(page, 1, PageCount(l));
    Draw(l);
}

}  // namespace

std::int32_t UIT_list_Open(std::int32_t rows, ListChooseFn choose, ListRowFn row, std::int32_t& id) {
    if (rows < 0 || row == nullptr) return -1;
    ListWindow* slot = nullptr;
    for (std::int32_t i = 0; i < kListWindows && !slot; ++i) {
        InterfaceObject* rec = nullptr;
        // An id that some other object already holds is passed over.
        if (g_lists[static_cast<std::size_t>(i)].id == 0 && UIT_obj_Find(kListFirstId + i, rec) != 0)
            slot = &g_lists[static_cast<std::size_t>(i)];
    }
    if (!slot) return -1;
    const std::int32_t newId = kListFirstId + static_cast<std::int32_t>(slot - g_lists.data());
    InterfaceObject* area = nullptr;
    const std::int32_t parent = UIT_obj_Find(OBJ_DRAWING_AREA, area) == 0 ? OBJ_DRAWING_AREA : OBJ_ROOT;
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1),
                                     UIT_obj_AttrFloats(objattr::priority, kListPriority)};
    if (const std::int32_t e = UIT_obj_Create(newId, parent, 0, 2, attrs, 0)) return e;
    *slot = ListWindow{};
    slot->id = newId;
    slot->rows = rows;
    slot->row = row;
    slot->choose = choose;
    id = newId;
    ShowPage(*slot, 1);
    return 0;
}

std::int32_t UIT_list_Free(std::int32_t id) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    InterfaceObject* rec = nullptr;
    // The object may be gone already (removed with an ancestor); the slot is
    // freed all the same.
    if (UIT_obj_Find(id, rec) == 0) {
        GW_seg_Delete(kListSegment | id);
        UIT_obj_Remove(id);
    }
    *l = ListWindow{};
    return 0;
}

std::int32_t UIT_list_Close(std::int32_t id) {
    if (const std::int32_t e = UIT_list_Free(id)) return e;
    UIT_obj_RefreshVisible(OBJ_DRAWING_AREA);
    return 0;
}

std::int32_t UIT_list_Scroll(std::int32_t id, std::int32_t mode, std::int32_t n) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    switch (mode) {
    case LIST_NEXT_PAGE: ShowPage(*l, l->page + 1); return 0;
    case LIST_PREVIOUS_PAGE: ShowPage(*l, l->page - 1); return 0;
    case LIST_TO_PAGE: ShowPage(*l, n == -1 ? PageCount(*l) : n); return 0;
    case LIST_REDRAW: Draw(*l); return 0;
    case LIST_TO_ROW: ShowPage(*l, n < 0 ? 1 : n / kListPageRows + 1); return 0;
    case LIST_PAGE_COUNT: return PageCount(*l);
    default: return -1;
    }
}

std::int32_t UIT_list_SetRowCount(std::int32_t id, std::int32_t n) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    if (n < 0) return -1;
    l->rows = n;
    ShowPage(*l, l->page);
    return 0;
}

std::int32_t UIT_list_SetTitle(std::int32_t id, const char* text) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    if (text == nullptr || std::strlen(text) > static_cast<std::size_t>(kListTitleChars)) return -1;
    try {
        l->title = text;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Draw(*l);
    return 0;
}

const ListWindow* UIT_list_Find(std::int32_t id) { return Find(id); }

void UIT_list_Reset() { g_lists.fill(ListWindow{}); }
