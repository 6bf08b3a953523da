// toolkit/list.cpp — the 32 list windows: creating and freeing them, their
// layout, paging, drawing a page and a row, the highlight, the cursor keys and
// the pointer.
#include "toolkit/list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/vbar.h"

namespace {

// Shows long lists a page at a time, asking a row callback for the texts whenever it draws them. A
// list takes a slot of a fixed table and draws into an interface object with the same id. Create
// sets up both and runs Layout, which measures the font, fixes the rows per page and calls
// DrawPage. Scrolling and the cursor keys also change pages through DrawPage, which settles the
// first row, the bands and the selectable flags together. Input reaches the lists through one
// shared handler, which moves the highlight and calls the select callback.
std::array<ListWindow, kListWindows> g_lists;
bool g_initialised = false;
std::int32_t g_active = -1;  // the list that took the last input event
bool g_armed = false;        // a press on a row waits for its release

// Where each page position lies in its window: the band from bottom to top.
struct Band {
    float bottom = 0;
    float top = 0;
};
// Indexed by table slot, then by page position. DrawPage fills it; the highlight, the redraw of a
// single row and the extent query read it, so an entry means something only for a position that a
// page has drawn.
std::array<std::array<Band, kListMaxPageRows>, kListWindows> g_bands;

// Layout constants, in the window's -1..1 units.
constexpr float kRowSpacing = 1.3f;      // a row is this many text heights
constexpr float kUsablePlain = 1.9f;     // plain lists and choosers with a bar: 0.95 .. -0.95
constexpr float kUsableTitled = 1.6f;    // the others: title above, indicator below: 0.7 .. -0.9
constexpr float kFirstPlain = 0.95f;
constexpr float kFirstTitled = 0.7f;
constexpr float kLeft = -0.9f;
constexpr float kDividerFactor = 0.5f;   // a divider row's share of a row
constexpr float kFlatWiden = 0.05f;      // a flat pop-up rectangle is widened by this
constexpr float kPriority = 0.4f;
constexpr float kTitleX = -0.9f, kTitleY = 0.8f, kPopupTitleX = -0.95f, kPopupTitleY = 1.0f;
constexpr float kIndicatorTop = -0.9f;
// The two page-indicator formats: more pages follow, or this is the last.
constexpr const char* kMorePages = "Page %d  >>";
constexpr const char* kLastPage = "Page %d";

// Segment keys: kind 0x50, the list id, a part.
constexpr std::int32_t kSegmentKind = 0x50;
constexpr std::int32_t kPartObject = 0, kPartFirstRow = 1, kPartIndicator = 0x7E, kPartTitle = 0x7F,
                       kPartHighlight = 0x80;
// For id 0x21 and part 1 the key is 0x50002101. The part has the low eight bits to itself, and the
// row parts count up from 1, so the page limit must keep them below kPartIndicator or a row would
// share the indicator's segment.
std::int32_t Key(std::int32_t id, std::int32_t part) { return kSegmentKind << 24 | id << 8 | part; }

void EnsureTable() {
    if (!g_initialised) UIT_list_InitTable();
}

std::size_t Slot(const ListWindow& l) { return static_cast<std::size_t>(l.id - kListFirstId); }

// An id outside the table and the id of a free slot both give null, so callers need no separate
// test for a list that has been freed.
ListWindow* Find(std::int32_t id) {
    EnsureTable();
    if (id < kListFirstId || id >= kListFirstId + kListWindows) return nullptr;
    ListWindow& l = g_lists[static_cast<std::size_t>(id - kListFirstId)];
    return l.free ? nullptr : &l;
}

bool Popup(const ListWindow& l) { return l.kind == LIST_KIND_POPUP; }

// Plain lists (no bar or indicator) other than pop-ups, and choosers with a
// scroll bar, use nearly the whole height; the others leave room for a
// title and the indicator.
bool PlainHeight(const ListWindow& l) {
    return (l.barStyle == LIST_BAR_NONE && !Popup(l)) || (l.kind == LIST_KIND_CHOOSER && l.barStyle == LIST_BAR_SCROLL);
}

InterfaceObject* Object(std::int32_t id) {
    InterfaceObject* r = nullptr;
    return UIT_obj_Find(id, r) == 0 ? r : nullptr;
}

// Selects the list's window for the drawing calls that follow. False means that the object is gone
// or its window could not be selected, and callers then draw nothing.
bool SelectWindow(const ListWindow& l) {
    InterfaceObject* rec = Object(l.id);
    return rec && GW_win_Select(rec->handle) == GW_OK;
}

void SetUserColour(std::int32_t colour) { UIT_services().setColour(0, colour); }

// The light pen takes the top and right edges, the dark pen the bottom and left ones.
void Frame(float x0, float y0, float x1, float y1, std::int32_t light, std::int32_t dark) {
    GW_draw_SelectPen(light);
    GW_draw_Polyline({{x0, y1}, {x1, y1}, {x1, y0}});
    GW_draw_SelectPen(dark);
    GW_draw_Polyline({{x1, y0}, {x0, y0}, {x0, y1}});
}

// A pop-up has a position for every row and no pages, so its rows start right at the window's top
// edge.
float FirstY(const ListWindow& l) {
    if (Popup(l)) return 1.0f;
    return PlainHeight(l) ? kFirstPlain : kFirstTitled;
}

float RowX(const ListWindow& l) { return Popup(l) ? -1 + l.charWidth * 0.5f : kLeft; }

// The text's baseline inside a band: the text centred in it.
float Baseline(const ListWindow& l, const Band& b) {
    // A text 0.06 high in a band 0.10 high starts 0.02 above the band's bottom. A text taller than
    // its band starts at the bottom edge and not below it.
    return b.bottom + std::max(0.0f, (b.top - b.bottom - l.textHeight) / 2);
}

void Unhighlight(ListWindow& l) {
    GW_seg_Delete(Key(l.id, kPartHighlight));
    l.highlighted = 0;
}

// The highlight: a frame in the marked pen around the position's band, in a
// segment inside the row's, so that a pick still names the row.
void Highlight(ListWindow& l, std::int32_t position) {
    Unhighlight(l);
    // The old highlight is already gone here, so a position outside the shown rows just leaves the
    // list without one.
    if (position < 0 || position >= l.rowsShown || !SelectWindow(l)) return;
    const Band& b = g_bands[Slot(l)][static_cast<std::size_t>(position)];
    GW_seg_Open(l.rowHandles[position]);
    GW_seg_Open(Key(l.id, kPartHighlight));
    GW_draw_SelectPen(l.markedPen);
    GW_draw_Polyline({{-0.97f, b.bottom}, {0.97f, b.bottom}, {0.97f, b.top}, {-0.97f, b.top}, {-0.97f, b.bottom}});
    GW_seg_Close();
    GW_seg_Close();
    // What is remembered is the row's segment key, not the position, so that a picked segment can
    // be compared with it directly.
    l.highlighted = l.rowHandles[position];
}

// Empties a position's segment (it is made again, empty).
void ClearPosition(const ListWindow& l, std::int32_t i) {
    GW_seg_Delete(l.rowHandles[i]);
    GW_seg_Open(l.rowHandles[i]);
    GW_seg_Close();
}

void DrawIndicator(ListWindow& l) {
    if (l.barStyle != LIST_BAR_INDICATOR || !SelectWindow(l)) return;
    l.indicator = Key(l.id, kPartIndicator);
    GW_seg_Delete(l.indicator);
    GW_seg_Open(l.indicator);
    GW_draw_SelectPen(l.basePen);
    // The strip is painted over before the text, and stays blank while no page has been drawn
    // (page 0). With 3 pages, page 2 reads "Page 2  >>" and page 3 reads "Page 3".
    GW_draw_Polygon({{-1, -1}, {1, -1}, {1, kIndicatorTop}, {-1, kIndicatorTop}});
    if (l.currentPage > 0) {
        char text[48];
        std::snprintf(text, sizeof text, l.pageCount > l.currentPage ? kMorePages : kLastPage,
                      static_cast<int>(l.currentPage));
        GW_draw_SelectPen(l.textPen);
        GW_draw_Text(kLeft, -0.99f, text);
    }
    GW_seg_Close();
}

void DrawTitle(const ListWindow& l) {
    if (!SelectWindow(l)) return;
    const std::int32_t key = Key(l.id, kPartTitle);
    // Deleting before the test for an empty title is what lets an empty title erase the one shown
    // before.
    GW_seg_Delete(key);
    if (l.title[0] == '\0') return;
    GW_seg_Open(key);
    GW_draw_SelectPen(l.markedPen);
    GW_draw_Text(Popup(l) ? kPopupTitleX : kTitleX, Popup(l) ? kPopupTitleY : kTitleY, l.title);
    GW_seg_Close();
}

void CopyStyle(ListWindow& l, const float rect[4]) {
    const char* name = kListStyleOther;
    // The rectangle must be the caller's own, before Create widens a flat one; otherwise a pop-up
    // given as a point would no longer be recognised and would get the area style.
    if (l.kind == LIST_KIND_WINDOW) name = kListStyleWindow;
    else if (Popup(l)) name = rect[0] == rect[2] && rect[1] == rect[3] ? kListStylePopupPoint : kListStylePopupArea;
    PanelStyle s;
    UIT_style_Find(name, s);
    const std::int32_t* c = s.body.colours;
    l.basePen = c[0];
    l.textPen = c[1];
    l.darkPen = c[2];
    l.lightPen = c[3];
    l.markedPen = c[4];
    // The greyed-text slot has no default of its own: the shaded edge stands in.
    l.inactivePen = c[6] != 0 ? c[6] : c[2];
    // A font name too long for the field is cut, which leaves room for the closing zero.
    const std::size_t n = std::min(std::strlen(s.body.text), sizeof l.font - 1);
    std::memcpy(l.font, s.body.text, n);
    l.font[n] = '\0';
}

// Each pop-up adds a registration of its own. Another kind of list adds one only when the caller
// found nothing but pop-ups in use, and otherwise relies on the one made before.
std::int32_t RegisterHandler(bool popup, bool onlyPopupsBefore) {
    if (popup) return UIT_services().addHandler(0, 0, UIT_list_InputHandler);
    if (onlyPopupsBefore) return UIT_services().addHandler(7, 0, UIT_list_InputHandler);
    return 0;
}

bool AnyInUse() {
    return std::any_of(g_lists.begin(), g_lists.end(), [](const ListWindow& l) { return !l.free; });
}

// A non-zero result means that there is no such row, and callers treat it as the end of the list.
// The text is cleared first, but the attributes are not, so a field the callback leaves alone
// keeps the caller's value.
std::int32_t RowAt(ListWindow& l, std::int32_t row, const char*& text, ListRowAttributes& a) {
    text = nullptr;
    if (row < 0 || !l.row) return -1;
    return l.row(row, text, a, l.id);
}

// Only four characters are compared, so a marker row may carry further text after its marker.
bool StartsWith(const char* text, const char* marker) { return std::strncmp(text, marker, 4) == 0; }

// The words of a device event's select data.
std::vector<std::int32_t> Values(const RawEvent& raw) {
    std::vector<std::int32_t> v;
    // A negative length gives no words, one beyond the buffer is cut to it, and an incomplete last
    // word is dropped: 14 bytes give 3 words.
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) v.push_back(le::s32(raw.select + 4 * i));
    return v;
}

}  // namespace

// Only the records are reset. Objects, segments and the registered input handler stay as they are,
// so lists in use have to be freed first if those are to go too.
void UIT_list_InitTable() {
    g_initialised = true;
    for (int i = 0; i < kListWindows; ++i) {
        ListWindow& l = g_lists[static_cast<std::size_t>(i)];
        l = ListWindow{};
        // Slot() works out the table index from the id, so every reset of a record has to put its
        // id back.
        l.id = kListFirstId + i;
    }
    g_active = -1;
    g_armed = false;
}

void UIT_list_Reset() { UIT_list_InitTable(); }

std::int32_t UIT_list_Find(std::int32_t id, ListWindow*& list) {
    list = Find(id);
    return list ? 0 : -1;
}

std::int32_t UIT_list_Create(std::int32_t& id, std::int32_t parent, std::int32_t kind, const float rectIn[4],
                             std::int32_t rowCount, ListSelectFunction select, ListRowFunction row,
                             std::uint8_t barStyle) {
    EnsureTable();
    if (!select || !row || !rectIn) return OBJ_E_PARENT;
    ListWindow* slot = nullptr;
    bool onlyPopups = true;
    for (ListWindow& l : g_lists) {
        if (l.free) {
            slot = &l;
            break;
        }
        if (!Popup(l)) onlyPopups = false;
    }
    if (!slot) return OBJ_E_PARENT;
    const bool popup = kind == LIST_KIND_POPUP;
    float rect[4] = {rectIn[0], rectIn[1], rectIn[2], rectIn[3]};
    // Taken before the widening below, which would make the two corners differ.
    const bool atPoint = popup && rect[0] == rect[2] && rect[1] == rect[3];
    // The upper left corner stays where it was: a point at 0.2, 0.5 becomes the rectangle from
    // 0.2, 0.45 to 0.25, 0.5. This gives the window some area in which Layout can measure text.
    if (popup && (rect[0] == rect[2] || rect[1] == rect[3])) {
        rect[1] -= kFlatWiden;
        rect[2] += kFlatWiden;
    }
    ObjectAttribute attrs[4];
    attrs[0] = UIT_obj_AttrFloats(objattr::rect, rect[0], rect[1], rect[2], rect[3]);
    attrs[1].code = objattr::drawFn;  // the list draws itself
    attrs[2] = UIT_obj_AttrFloats(objattr::priority, kPriority);
    attrs[3].code = objattr::resizeFn;
    attrs[3].resize = UIT_list_Layout;
    const std::int32_t newId = slot->id;
    // The slot is still marked free, so a failure here leaves the table as it was, and a Layout
    // call arriving during the creation would not find the list yet.
    if (const std::int32_t e = UIT_obj_Create(newId, parent, 0, 4, attrs, 0)) return e;
    ListWindow& l = *slot;
    l = ListWindow{};
    l.id = newId;
    l.free = 0;
    l.kind = kind;
    l.rowCount = rowCount;
    l.select = select;
    l.row = row;
    l.barStyle = barStyle;
    CopyStyle(l, rectIn);
    // Layout finds the list by its id and reads its kind, row count, callbacks and font, so all of
    // these are set before. When no usable page results, the object and the record are both
    // undone, and the caller's id is left untouched.
    if (UIT_list_Layout(newId) != 0 || l.rowsPerPage < 1 || l.rowsPerPage > kListMaxPageRows) {
        UIT_obj_Destroy(newId);
        l = ListWindow{};
        l.id = newId;
        return OBJ_E_PARENT;
    }
    id = newId;
    if (barStyle == LIST_BAR_SCROLL) {
        const std::int32_t visible = l.rowsPerPage == 1 ? 1 : l.rowsPerPage - 1;
        UIT_vbar_Attach(newId, visible, rowCount, 0, UIT_list_DrawPage, nullptr);
    }
    RegisterHandler(popup, onlyPopups);
    if (popup) {
        float r[4] = {rectIn[0], rectIn[1], rectIn[2], rectIn[3]};
        if (atPoint) {
            // Sized to its rows, measured in the parent's units.
            float cw = 0, th = 0;
            // The rectangle is given in the parent's units, so the text has to be measured with
            // the parent's window selected and not the list's own.
            InterfaceObject* p = parent != 0 ? Object(parent) : nullptr;
            if (p) GW_win_Select(p->handle);
            else GW_win_SelectByName(GW_ROOT_NAME);
            GW_draw_TextMetrics(cw, th);
            const float rh = th * kRowSpacing;
            float height = 0;
            std::size_t longest = 0;
            for (std::int32_t i = 0; i < rowCount; ++i) {
                const char* text = nullptr;
                ListRowAttributes a;
                // The first row the callback refuses ends the measuring, even when rowCount
                // promised more.
                if (RowAt(l, i, text, a) != 0) break;
                const bool divider = text && StartsWith(text, kListDividerRow);
                // With a text height of 0.04 a row takes 0.052, so four rows and a divider need 4
                // * 0.052 + 0.026 = 0.234.
                height += divider ? kDividerFactor * rh : rh;
                if (text && !divider) longest = std::max(longest, std::strlen(text));
            }
            // The two extra characters are the side margins, of which RowX uses half a character
            // on the left. The upper left corner stays fixed, and the pop-up grows down and to the
            // right from it.
            const float width = static_cast<float>(longest + 2) * cw;
            r[1] = rectIn[3] - std::max(height, kFlatWiden);
            r[2] = rectIn[0] + std::max(width, kFlatWiden);
        }
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
        UIT_obj_SetAttributes(newId, 1, &a);
    }
    return 0;
}

std::int32_t UIT_list_Open(std::int32_t rowCount, ListSelectFunction select, ListRowFunction row,
                           std::int32_t& id) {
    if (rowCount < 1 || !select || !row) return -1;
    const float whole[4] = {-1, -1, 1, 1};
    // The drawing area is the parent; a session without one lists over the screen.
    const std::int32_t parent = Object(OBJ_DRAWING_AREA) ? OBJ_DRAWING_AREA : OBJ_ROOT;
    const std::int32_t r = UIT_list_Create(id, parent, LIST_KIND_WINDOW, whole, rowCount, select, row,
                                           LIST_BAR_INDICATOR);
    // The devices are switched off only when the list was really created. Close switches them on
    // again, so a list opened here should end with Close and not with Free alone.
    if (r == 0) UIT_services().enableDevices(0);
    return r;
}

// The devices are switched on again even when the id is unknown; the status returned is still the
// one from Free.
std::int32_t UIT_list_Close(std::int32_t id) {
    const std::int32_t r = UIT_list_Free(id);
    UIT_services().enableDevices(1);
    return r;
}

std::int32_t UIT_list_Free(std::int32_t id) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    // Both kinds of bar are detached whatever the list's style, and before the object they belong
    // to is removed.
    UIT_vbar_Detach(id);
    UIT_sbar_Detach(id);
    if (Object(id)) {
        for (std::int32_t part : {kPartObject, kPartIndicator, kPartTitle, kPartHighlight}) GW_seg_Delete(Key(id, part));
        for (std::int32_t i = 0; i < kListMaxPageRows; ++i) GW_seg_Delete(Key(id, kPartFirstRow + i));
        UIT_obj_Remove(id);
    }
    *l = ListWindow{};
    l->id = id;
    // The slot, and with it the id, can be given to a new list, which must not be taken for the
    // one that had the last input.
    if (g_active == id) g_active = -1;
    // The handler serves all lists together, so it has to stay until the last of them is gone.
    if (!AnyInUse()) {
        // Registered as kind 0 and kind 7 at most: both go.
        while (UIT_services().removeHandler(UIT_list_InputHandler) == 0) {
        }
        g_armed = false;
    }
    return 0;
}

// Runs from Create and as the object's resize function. It rebuilds the window's content but keeps
// the first row shown, so a resized list stays where it was.
std::int32_t UIT_list_Layout(std::int32_t id) {
    ListWindow* lp = Find(id);
    if (!lp) return OBJ_E_UNKNOWN;
    ListWindow& l = *lp;
    if (!SelectWindow(l)) return OBJ_E_UNKNOWN;
    // Goes through the largest possible page and not just the current one, because the layout
    // before may have had more rows than the new one will.
    for (std::int32_t i = 0; i < kListMaxPageRows; ++i) GW_seg_Delete(Key(id, kPartFirstRow + i));
    GW_seg_Delete(Key(id, kPartIndicator));
    GW_seg_Delete(Key(id, kPartHighlight));
    l.indicator = 0;
    l.highlighted = 0;
    // Zeroed up front, so that a return with an error leaves a list without any rows to pick.
    l.rowsPerPage = 0;
    l.rowsShown = 0;
    // The window reports rows, not positions, and the pointer over it.
    GW_win_SetOptions("position=off");
    GW_win_SetOptions("hover=on");
    // The font has to be set before the text is measured further down, since the row height and
    // the page size come from that measurement.
    GW_win_SetOptions(std::string("font=") + l.font);
    const std::int32_t object = Key(id, kPartObject);
    GW_seg_Delete(object);
    GW_seg_Open(object);
    GW_draw_SelectPen(l.basePen);
    GW_draw_Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    if (Popup(l)) Frame(-0.995f, -0.995f, 0.995f, 0.995f, l.lightPen, l.darkPen);
    GW_draw_SelectPen(l.textPen);
    GW_seg_Close();
    float cw = 0, th = 0;
    GW_draw_TextMetrics(cw, th);
    std::int32_t rows = 0;
    const float usable = PlainHeight(l) ? kUsablePlain : kUsableTitled;
    if (Popup(l)) {
        rows = l.rowCount;
    } else {
        // With a text height of 0.05 a row needs 0.065, and a height of 1.6 holds 24 of them. The
        // result is limited while still a double, because a tiny text height gives a number too
        // large for the integer.
        const double fit = th > 0 ? std::floor(usable / (th * kRowSpacing)) : kListWindowPageRows;
        rows = static_cast<std::int32_t>(std::clamp(fit, -1.0, static_cast<double>(kListWindowPageRows)));
    }
    // Pop-ups have no paging, so one with no rows, or with more than a page can hold, is refused
    // here.
    if (rows < 1 || rows > kListMaxPageRows) return OBJ_E_PARENT;
    l.rowsPerPage = rows;
    l.charWidth = cw;
    l.textHeight = th;
    // Outside pop-ups the rows are stretched to fill the height evenly: 24 rows in 1.6 get 0.0667
    // each and not the 0.065 they need.
    l.rowHeight = Popup(l) ? th * kRowSpacing : usable / static_cast<float>(rows);
    if (l.barStyle == LIST_BAR_INDICATOR) DrawIndicator(l);
    for (std::int32_t i = 0; i < rows; ++i) {
        l.rowHandles[i] = Key(id, kPartFirstRow + i);
        l.selectable[i] = 0;
        GW_seg_Open(l.rowHandles[i]);
        GW_seg_Close();
    }
    // Every position counts as shown until DrawPage sets the real number. If DrawPage finds no row
    // at all, this number stays, but no position is selectable and so none can be picked.
    l.rowsShown = rows;
    DrawTitle(l);
    // The page is drawn anew: the bar draws it through its callback only
    // when its range or value changed.
    UIT_list_DrawPage(id, l.top, l.rowsPerPage);
    if (l.barStyle == LIST_BAR_SCROLL) UIT_vbar_SetPosition(id, l.top, l.rowsPerPage, l.rowCount);
    // With the highlight forgotten, PickRow draws it on the first position again; if that position
    // is not selectable, PickRow refuses and nothing is highlighted.
    l.highlighted = 0;
    std::int32_t ignored = 0;
    UIT_list_PickRow(l, l.rowHandles[0], ignored);
    GW_draw_Update();
    return 0;
}

// Asks the callback for rows from top on and gives each position its segment, band and selectable
// flag. The result is 0 even when nothing was drawn, so callers read the list's top to learn
// whether the page changed.
std::int32_t UIT_list_DrawPage(std::int32_t id, std::int32_t top, std::int32_t rows) {
    ListWindow* lp = Find(id);
    if (!lp || !SelectWindow(*lp)) return 0;
    ListWindow& l = *lp;
    auto& bands = g_bands[Slot(l)];
    const float x = RowX(l);
    float y = FirstY(l);
    // One record serves the whole page, so a field that the callback does not set keeps its value
    // from the row before.
    ListRowAttributes a;
    std::int32_t used = 0;
    std::int32_t firstSelectable = -1;
    for (std::int32_t i = 0; i < rows && i < l.rowCount && i < l.rowsPerPage; ++i) {
        const char* text = nullptr;
        if (RowAt(l, top + i, text, a) != 0) break;
        used = i + 1;
        if (!text) continue;  // the position keeps what it showed
        l.selectable[i] = 1;
        const bool divider = StartsWith(text, kListDividerRow);
        const float height = divider ? kDividerFactor * l.rowHeight : l.rowHeight;
        Band& b = bands[static_cast<std::size_t>(i)];
        b.top = y;
        b.bottom = y - height;
        GW_seg_Delete(l.rowHandles[i]);
        GW_seg_Open(l.rowHandles[i]);
        std::int32_t pen = l.textPen;
        if (!a.selectable) {
            l.selectable[i] = 0;
            pen = a.marked ? l.markedPen : l.inactivePen;
        } else if (a.marked) {
            pen = l.markedPen;
        }
        GW_draw_SelectPen(pen);
        // A row's own colour counts only from 0 to 119 and only on a selectable, unmarked row. It
        // is set after the pen because it replaces that pen's colour.
        if (a.selectable && !a.marked && a.colour >= 0 && a.colour <= 119) SetUserColour(a.colour);
        if (StartsWith(text, kListBlankRow)) {
            l.selectable[i] = 0;
        } else if (divider) {
            l.selectable[i] = 0;
            // The lines lie at 0.81 and 0.75 of a whole row's band (-1..1 up it).
            const float band = y - l.rowHeight;
            // With y at 0.5 and rows 0.08 high, the lines lie at 0.4924 and 0.49. Both are in the
            // upper half of a whole row, and so inside the half-height band of a divider.
            const float lightY = band + (1 + 0.81f) / 2 * l.rowHeight, darkY = band + (1 + 0.75f) / 2 * l.rowHeight;
            GW_draw_SelectPen(l.lightPen);
            GW_draw_Polyline({{-0.99f, lightY}, {0.99f, lightY}});
            GW_draw_SelectPen(l.darkPen);
            GW_draw_Polyline({{-0.99f, darkY}, {0.99f, darkY}});
        } else {
            GW_draw_Text(x, Baseline(l, b), text);
        }
        // The frame shows which rows can be chosen; blank rows, dividers and rows that are not
        // selectable get none.
        if (!divider && l.selectable[i]) {
            const float inset = 0.005f * height;
            Frame(-0.99f, b.bottom + inset, 0.99f, b.top - inset, l.lightPen, l.darkPen);
            if (firstSelectable < 0) firstSelectable = i;
        }
        GW_seg_Close();
        y -= height;
    }
    // Nothing exists at this top, so the page shown and its top stay unchanged. This is what stops
    // paging forward on the last page.
    if (used == 0) return 0;
    // A shorter page leaves rows of the one before below it: after 24 rows, a page of 5 has to
    // empty positions 5 to 23.
    for (std::int32_t i = used; i < l.rowsShown && i < l.rowsPerPage; ++i) {
        ClearPosition(l, i);
        l.selectable[i] = 0;
    }
    l.top = top;
    l.rowsShown = used;
    if (l.barStyle == LIST_BAR_INDICATOR && l.rowsPerPage > 0) {
        // Rounds up, so 50 rows at 24 a page make 3 pages, and a top of 48 is on page 48 / 24 + 1
        // = 3.
        l.pageCount = (l.rowCount + l.rowsPerPage - 1) / l.rowsPerPage;
        l.currentPage = top / l.rowsPerPage + 1;
        DrawIndicator(l);
    }
    // The highlight starts on the page's first position, and the cursor keys
    // go on from there (not from a row of the page shown before).
    Unhighlight(l);
    if (l.selectable[0]) Highlight(l, 0);
    l.currentRow = top;
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_list_Scroll(std::int32_t id, std::int32_t mode, std::int32_t n) {
    ListWindow* lp = Find(id);
    if (!lp) return OBJ_E_UNKNOWN;
    ListWindow& l = *lp;
    std::int32_t top = l.top;
    switch (mode) {
    case LIST_NEXT_PAGE: top = l.top + l.rowsPerPage; break;
    case LIST_PREVIOUS_PAGE: top = l.top - l.rowsPerPage; break;
    case LIST_TO_PAGE: {
        const std::int32_t count = l.rowsPerPage > 0 ? (l.rowCount + l.rowsPerPage - 1) / l.rowsPerPage : 0;
        std::int32_t page = n;
        if (n == -1) {
            page = l.currentPage;
            if (page < 1) {
                page = 1;
            } else {
                // The current page's first row may be gone: the page before it.
                const char* text = nullptr;
                ListRowAttributes a;
                // With 24 rows a page, page 2 starts at row 24. Once the list has shrunk to 24
                // rows that row is gone, and page 1 is shown.
                if (RowAt(l, (page - 1) * l.rowsPerPage, text, a) != 0) page = std::max(1, page - 1);
            }
        } else if (n > count) {
            page = count;
        }
        // Also covers an empty list, whose page count of 0 would otherwise lead to a negative top.
        if (page < 1) page = 1;
        top = (page - 1) * l.rowsPerPage;
        break;
    }
    case LIST_REDRAW: break;
    case LIST_TO_TOP: top = n; break;
    // The one mode whose result is a page number and not a status; it draws nothing.
    case LIST_CURRENT_PAGE: return l.currentPage;
    default: return -1;
    }
    // Paging back from a top of 10 with 24 rows a page would give -14, and is held at 0.
    UIT_list_DrawPage(id, std::max(top, 0), l.rowsPerPage);
    // The bar follows the page (and draws it again only when it moves).
    if (l.barStyle == LIST_BAR_SCROLL) UIT_vbar_SetPosition(id, l.top, l.rowsPerPage, l.rowCount);
    return 0;
}

// Nothing on the page is redrawn for the new count, and the page indicator takes it up at the next
// DrawPage. A Scroll to page -1 does that and steps back a page if the current one has vanished.
std::int32_t UIT_list_SetRowCount(std::int32_t id, std::int32_t n) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    l->rowCount = n;
    if (l->barStyle == LIST_BAR_SCROLL) UIT_vbar_SetPosition(id, l->top, l->rowsPerPage, n);
    return 0;
}

std::int32_t UIT_list_SetTitle(std::int32_t id, const char* text) {
    ListWindow* l = Find(id);
    if (!l || !Object(id)) return OBJ_E_UNKNOWN;
    // A title that is too long is refused and not cut, and the old one stays.
    if (!text || std::strlen(text) > static_cast<std::size_t>(kListTitleChars)) return -1;
    std::snprintf(l->title, sizeof l->title, "%s", text);
    DrawTitle(*l);
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_list_DrawRow(std::int32_t id, std::int32_t row) {
    ListWindow* lp = Find(id);
    if (!lp) return OBJ_E_UNKNOWN;
    ListWindow& l = *lp;
    const std::int32_t position = row - l.top;
    // With 20 rows a page this accepts positions 0 to 19, or 0 to 18 beside a scroll bar. On a
    // page of one row the lower limit of 1 would let position 1 through, which the test against
    // rowsPerPage then stops.
    const std::int32_t last = std::max(1, l.barStyle == LIST_BAR_SCROLL ? l.rowsPerPage - 2 : l.rowsPerPage - 1);
    if (position < 0 || position > last || position >= l.rowsPerPage || !SelectWindow(l)) return 0;
    const char* text = nullptr;
    ListRowAttributes a;
    if (RowAt(l, row, text, a) != 0 || !text) return 0;
    const std::int32_t key = l.rowHandles[position];
    if (GW_seg_Exists(key) != GW_OK) return 0;
    // Has to be noted before the row's segment is deleted, because the highlight's segment lies
    // inside it.
    const bool wasHighlighted = l.highlighted == key;
    GW_seg_Delete(key);
    GW_seg_Open(key);
    if (GW_seg_IsOpen(key) != GW_OK) return 0;
    const Band& b = g_bands[Slot(l)][static_cast<std::size_t>(position)];
    l.selectable[position] = a.selectable ? 1 : 0;
    std::int32_t pen = l.basePen;
    bool userColour = false;
    if (!a.selectable) {
        l.selectable[position] = 0;
        pen = a.marked ? l.markedPen : l.inactivePen;
    } else if (a.marked) {
        pen = l.markedPen;
    } else if (a.colour >= 0 && a.colour <= 119) {
        userColour = true;
    } else {
        // A row drawn in the base pen stands out on a band of the text pen.
        GW_draw_SelectPen(l.textPen);
        GW_draw_Polygon({{-0.99f, b.bottom}, {0.99f, b.bottom}, {0.99f, b.top}, {-0.99f, b.top}});
    }
    GW_draw_SelectPen(pen);
    if (userColour) SetUserColour(a.colour);
    if (StartsWith(text, kListBlankRow)) {
        l.selectable[position] = 0;
    } else {
        GW_draw_Text(RowX(l), Baseline(l, b), text);
    }
    GW_seg_Close();
    // The row's segment must be closed first, since Highlight opens it again to put the frame
    // inside.
    if (wasHighlighted) {
        l.highlighted = 0;
        Highlight(l, position);
    }
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_list_GetTop(std::int32_t id, std::int32_t& top, std::int32_t& shown) {
    ListWindow* l = Find(id);
    if (!l) return OBJ_E_UNKNOWN;
    top = l->top;
    shown = l->rowsShown;
    return 0;
}

std::int32_t UIT_list_GetPageRows(std::int32_t id) {
    ListWindow* l = Find(id);
    return l ? l->rowsPerPage : 0;
}

// The lookup makes a freed or invalid id answer 0, even where it equals the stored one, as -1 does
// when no list is active.
std::int32_t UIT_list_IsActive(std::int32_t id) { return Find(id) && g_active == id ? 1 : 0; }

std::int32_t UIT_list_GetRowExtent(std::int32_t listId, std::int32_t objectId, std::int32_t flag, std::int32_t row,
                                   float pair[2]) {
    ListWindow* l = Find(listId);
    InterfaceObject* list = Object(listId);
    InterfaceObject* target = Object(objectId);
    if (!l || !list || !target || !pair) return OBJ_E_UNKNOWN;
    // The row is a position on the page and not a row number of the list; one outside the page is
    // moved to its nearest end.
    const std::int32_t position = std::clamp(row, 0, std::max(1, l->rowsPerPage - 1));
    const Band& b = g_bands[Slot(*l)][static_cast<std::size_t>(std::min(position, kListMaxPageRows - 1))];
    // Flag 0 asks for the right edge of the row, any other value for its middle; the height is the
    // middle of the band in both cases.
    const float x = flag == 0 ? 1.0f : 0.0f, y = (b.bottom + b.top) / 2;
    // The list's window space, then the root's, then the target's.
    const float* m = list->mapped;
    // For a list mapped from -0.5 to 0.5 the right edge is 0.5 in the root's units, which is 0 in
    // a target mapped from 0 to 1. A target without width or height gives 0 instead of dividing by
    // zero.
    const float rx = m[0] + (x + 1) / 2 * (m[2] - m[0]), ry = m[1] + (y + 1) / 2 * (m[3] - m[1]);
    const float* t = target->mapped;
    const float tw = t[2] - t[0], th = t[3] - t[1];
    pair[0] = tw != 0 ? (rx - t[0]) / tw * 2 - 1 : 0;
    pair[1] = th != 0 ? (ry - t[1]) / th * 2 - 1 : 0;
    return 0;
}

std::int32_t UIT_list_PickRow(ListWindow& l, std::int32_t segment, std::int32_t& row) {
    if (l.rowsShown == 0 || segment == 0) return -1;
    for (std::int32_t i = 0; i < l.rowsShown && i < kListMaxPageRows; ++i) {
        if (l.rowHandles[i] != segment) continue;
        // Row is written only on success, so after a refusal the caller still holds its old value.
        if (!l.selectable[i]) return -1;
        row = l.top + i;
        // The pointer can report the same row many times in a row; the highlight is drawn again
        // only when the row changes.
        if (l.highlighted != segment) {
            if (l.indicator) GW_draw_Update();
            Highlight(l, i);
        }
        return 0;
    }
    return -1;
}

// The candidate is a position on the page, which may lie one before or one past it, and direction
// 0 means up.
std::int32_t UIT_list_MoveCursor(ListWindow& l, std::int32_t candidate, std::int32_t tries, std::int32_t direction) {
    const std::int32_t back = direction == 0 ? 1 : -1;  // towards where the move came from
    std::int32_t result = 0;
    for (;;) {
        const char* text = nullptr;
        ListRowAttributes a;
        // The test goes by the row's number in the list, so it also works just outside the page.
        // Where that row is missing or not selectable, the step is taken back.
        if (RowAt(l, l.top + candidate, text, a) != 0 || !a.selectable) candidate += back;
        if (Popup(l)) {
            l.top = 0;
            if (candidate < 0) candidate = l.rowCount - 1;
            if (candidate >= l.rowCount) candidate = 0;
            if (candidate >= 0 && candidate < kListMaxPageRows && l.selectable[candidate]) break;
            if (++tries >= l.rowCount) return 0;
            candidate -= back;
            continue;
        }
        if (candidate < 0) {
            if (l.top == 0) {
                candidate = 0;
                result = -1;
            } else {
                // Moving up from the first position shows the page before, with the cursor on its
                // last position.
                UIT_list_DrawPage(l.id, std::max(l.top - l.rowsPerPage, 0), l.rowsPerPage);
                candidate = l.rowsPerPage - 1;
            }
        } else if (candidate >= l.rowsPerPage) {
            if (l.top >= l.rowCount) {
                candidate = l.rowCount - 1;
                result = -1;
            } else {
                // At position 23 of a 24-row page with top 0, a step down finds row 24, draws the
                // page that starts there and puts the cursor on position 0.
                UIT_list_DrawPage(l.id, l.top + l.rowsPerPage, l.rowsPerPage);
                candidate = 0;
            }
        }
        break;
    }
    if (candidate + l.top >= l.rowCount) candidate = l.rowCount;
    if (Popup(l)) l.top = 0;
    if (l.rowsShown == 0 || candidate < 0 || candidate >= l.rowsShown) return -1;
    if (l.highlighted != l.rowHandles[candidate]) Highlight(l, candidate);
    l.currentRow = l.top + candidate;
    GW_draw_Update();
    return result;
}

std::int32_t UIT_list_HitObject(float x, float y) {
    EnsureTable();
    std::int32_t hit = -1;
    for (const ListWindow& l : g_lists) {
        InterfaceObject* rec = l.free ? nullptr : Object(l.id);
        if (!rec || !rec->visible || GW_win_Select(rec->handle) != GW_OK) continue;
        std::array<float, 3> w{};
        // The conversion refers to the selected window, which is why each list's window is
        // selected first. The selection is not put back afterwards.
        if (GW_conv_Point(GwSpace::device, GwSpace::window, {x, y, 0}, w) != GW_OK) continue;
        // The search goes on after a match, so where lists overlap the one in the highest table
        // slot is returned.
        if (w[0] >= -1 && w[0] <= 1 && w[1] >= -1 && w[1] <= 1) hit = l.id;
    }
    return hit;
}

// Returns 0 for an event the list has used up and -1 for one it leaves to others. A key goes to
// the list under the pointer, a device event to the list whose window its second word names.
std::int32_t UIT_list_InputHandler(RawEvent* raw, std::int16_t* classWord) {
    if (!raw) return -1;
    std::int32_t id = -1;
    std::vector<std::int32_t> v;
    if (raw->kind == RAW_KEY) {
        id = UIT_list_HitObject(raw->x, raw->y);
    } else if (raw->kind == RAW_DEVICE) {
        v = Values(*raw);
        // The second word must have 1 in its top byte and carries the list's id in its low 16
        // bits: 0x01000021 names list 0x21. The unsigned cast keeps a word with its top bit set
        // from shifting in ones.
        if (v.size() < 2 || (static_cast<std::uint32_t>(v[1]) >> 24) != 1) return -1;
        id = v[1] & 0xFFFF;
    } else {
        return -1;
    }
    ListWindow* lp = Find(id);
    InterfaceObject* rec = lp ? Object(id) : nullptr;
    if (!lp || !rec || GW_win_IsShown(rec->handle) != GW_OK) return -1;
    ListWindow& l = *lp;
    g_active = id;
    if (raw->kind == RAW_KEY) {
        const char* k = raw->key;
        const auto is = [k](const char* name) { return std::strcmp(k, name) == 0; };
        if (is(kListKeyUp[0]) || is(kListKeyUp[1])) {
            // The cursor moves from the current row, turned into a page position by taking off the
            // top; with top 24 and row 30, a step up tries position 5.
            UIT_list_MoveCursor(l, l.currentRow - l.top - 1, 0, 0);
        } else if (is(kListKeyDown[0]) || is(kListKeyDown[1])) {
            UIT_list_MoveCursor(l, l.currentRow - l.top + 1, 0, 1);
        } else if (is(kListKeyPreviousPage)) {
            UIT_list_Scroll(id, LIST_PREVIOUS_PAGE, 0);
        } else if (is(kListKeyNextPage)) {
            UIT_list_Scroll(id, LIST_NEXT_PAGE, 0);
        } else if (is(kListKeySelect)) {
            if (l.select) l.select(l.currentRow, classWord, id);
        } else {
            return -1;
        }
        return 0;
    }
    const std::int32_t button = raw->value;
    // These buttons choose nothing: a waiting press is dropped and the event is left to other
    // handlers.
    if (button == 3 || (button == 5 && UIT_services().mouseButtons() > 2)) {
        g_armed = false;
        return -1;
    }
    switch (raw->subKind) {
    case SUB_SELECT_MOVE:
    case SUB_SELECT_OTHER:
    case SUB_KEY: {
        // A pop-up's callback also hears of the pointer being over it, as a row with
        // kListPointerOver added. This comes before the pick below, so the row is still the one
        // that was current until now.
        if (Popup(l) && l.select) l.select(l.currentRow + kListPointerOver, classWord, id);
        std::int32_t row = 0;
        if (UIT_list_PickRow(l, v[0], row) != 0) return 0;  // a pick outside the rows is swallowed
        l.currentRow = row;
        // A press is used up and arms the list; a plain move sets the current row and highlight
        // but is left for others to see.
        if (raw->subKind == SUB_KEY) {
            g_armed = true;
            return 0;
        }
        return -1;
    }
    case SUB_LOC_PRESS:
        // Outside pop-ups the choice needs an earlier press on a selectable row; a pop-up takes it
        // without one. The row passed on is the last one picked or reached with the keys.
        if (g_armed || Popup(l)) {
            g_armed = false;
            if (l.select) l.select(l.currentRow, classWord, id);
            return 0;
        }
        return -1;
    default: return -1;
    }
}
