// toolkit/pal_opt.cpp — the option palettes: item names, line types, sizes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "store/msg.h"
#include "store/services.h"
#include "store/size.h"
#include "store/vec.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/pal.h"
#include "toolkit/pane.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/style.h"

// Keeps three floating palettes: names read from the item-list file, line types with a numbered
// field, and standard sizes. For each palette a Create function makes a hidden window with
// Display1, Display2 or Display3 as its draw callback; Show makes it visible and adds its
// listener, and Hide undoes both. The listeners try the panel's buttons first, then decode the
// select path back to an entry through the segment keys, change the state and redraw. The state
// lives in the three global records below and in the sheet command's SheetPaletteState, which
// palettes 2 and 3 read and write. Drawing records the keys of the selected and marked entries, so
// state has to change before the redraw.
ItemNamePalette ITEMPALETTE;
LineTypePalette LINETYPEPALETTE;
SizePalette SIZEPALETTE;

namespace {

// The palettes' panels, one each (kept apart from the state records, which
// tests reset and read).
std::unique_ptr<Panel> g_panels[3];

// This table, the titles, the rectangles, kMenus and g_panels are indexed by palette number minus
// one, so their orders must agree.
constexpr const char* kDescriptions[3] = {"kvpal1", "kvpal2", "kvpal3"};
constexpr const char* kTitles[3] = {"Item names", "Line types", "Sizes"};
// Each row is x0, y0, x1, y1 in the parent's -1..1 space.
constexpr float kRects[3][4] = {{0.55f, -0.2f, 0.95f, 0.75f}, {-0.6f, -0.95f, 0.6f, -0.55f}, {0.55f, -0.95f, 0.95f, 0.0f}};
constexpr float kPalettePriority = 0.3f;
constexpr std::int32_t kPalettePane = PANE_TITLE | PANE_RESIZABLE;
// Interface colours: texts, the selection frame, the lit tab and entry, marks.
constexpr int kTextColour = 1, kFrameColour = 12, kLitColour = 11, kMarkColour = 9;
// The entries' rows: the first row's y, the step between rows; tabs along the bottom.
constexpr float kRowTop = 0.82f, kRowStep = 0.15f, kEntryX = -0.9f;
constexpr float kTabY = -0.8f, kTabWidth = 0.16f;
// The item-list messages.
constexpr std::int16_t kMsgNamePicked = 34, kMsgPanelDone = 65;
// Size entries: their text and the two marks.
constexpr const char* kSizeFormat = "%.6g";
constexpr const char* kReferenceMark = "R";
constexpr const char* kSecondMark = "*";

// Packs an entry's address into its segment key: palette in bits 20 to 23, page in bits 4 to 19,
// row in the low four. Key(1, 2, 3) gives 0x0A100023. Row 0 is the page's enclosing segment, rows
// 1 to 10 its entries and row 15 its tab.
std::int32_t Key(int palette, std::int32_t page, std::int32_t row) {
    return kPaletteTag | (palette << 20) | ((page & 0xFFFF) << 4) | (row & 0xF);
}
// The inverse of Key; page and row are written only on success. The palette is compared as a full
// four-bit field, so a key with an extra bit set there, as palette 2's samples have, is refused
// until that bit is cleared.
bool KeyOf(std::int32_t key, int palette, std::int32_t& page, std::int32_t& row) {
    if ((key & 0x7F000000) != kPaletteTag || ((key >> 20) & 0xF) != palette) return false;
    page = (key >> 4) & 0xFFFF;
    row = key & 0xF;
    return true;
}

// The test used throughout for whether a palette exists. It gives null for the initial id -1 and
// also for an id whose object is gone, so a Create function builds the window again in both cases.
InterfaceObject* Window(std::int32_t id) {
    InterfaceObject* rec = nullptr;
    if (id < 0 || UIT_obj_Find(id, rec) != 0) return nullptr;
    return rec;
}

// Goes through the attribute list instead of writing the record's visible byte, because applying
// this attribute also shows or hides the layer's window, the pane and the scroll bars.
void SetVisible(std::int32_t id, bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(id, 1, &a);
}

void Pen(int colour) { GW_draw_SelectPen(UIT_style_InterfacePen(colour)); }

// The first corner is repeated at the end to close the outline.
void Box(float x0, float y0, float x1, float y1) { GW_draw_Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}); }

// Row 0 is the top row; row 2, for example, lies at 0.82 - 0.30 = 0.52.
float RowY(std::int32_t row) { return kRowTop - static_cast<float>(row) * kRowStep; }

// The words of a device event's select path: innermost segment first, the
// window's handle last; false unless it has more than two.
bool PathWords(const RawEvent* raw, std::int32_t& first, std::int32_t& second, std::int32_t& last) {
    if (!raw || raw->kind != RAW_DEVICE || (raw->subKind != SUB_SELECT_OTHER && raw->subKind != SUB_KEY)) return false;
    // The length is cut to the buffer's size before it is turned into words, so a longer stated
    // length cannot lead to a read past the buffer. Twelve bytes make three words, the shortest
    // path accepted, and then last is the word after second.
    const std::int32_t words = std::min(raw->selectLength, kRawSelectBytes) / 4;
    if (words < 3) return false;
    first = le::s32(raw->select);
    second = le::s32(raw->select + 4);
    last = le::s32(raw->select + 4 * (words - 1));
    return true;
}

std::int32_t Handle(std::int32_t id) {
    std::int32_t h = 0;
    UIT_obj_GetHandle(id, h);
    return h;
}

// The palette's panel items: 0.. for the keys from kPaletteItemKey; -1 when
// the event is not the panel's, -2 when it is but triggers nothing.
std::int32_t PanelItemOf(int palette, RawEvent* raw) {
    // The two negative results steer the listeners: after -2 they stop and report the event
    // consumed, after -1 they go on to test the select path. A key of 12 becomes item 2.
    Panel* panel = g_panels[palette - 1].get();
    if (!panel || !raw || (raw->kind != RAW_DEVICE && raw->kind != RAW_SPECIAL5)) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel, item);
    if (r < 0) return -1;
    if (r != 1 || !item || item->key < kPaletteItemKey) return -2;
    return item->key - kPaletteItemKey;
}

// The window's content: its panel from the description and, drawn by the
// caller, its entries.
void BuildPanel(int palette, std::int32_t id) {
    // The old panel is freed on every display, so a Panel pointer got earlier must not be kept
    // across a redraw.
    UIT_panel_Free(g_panels[palette - 1]);
    UIT_desc_CreatePanel(kDescriptions[palette - 1], g_panels[palette - 1], 0, Handle(id), id);
}

// Makes the hidden window and stores its id. The id is written only after success, so a failed
// call leaves the palette's old id in place; -6 means no free id, other codes come from
// UIT_obj_Create.
std::int32_t Create(int palette, std::int32_t& id, ObjRecordFn display, PaneMenu const* menu) {
    const std::int32_t newId = UIT_obj_NewId();
    if (newId < 0) return -6;
    const float* r = kRects[palette - 1];
    ObjectAttribute draw;
    draw.code = objattr::drawFn;
    draw.record = display;
    ObjectAttribute title;
    title.code = objattr::title;
    title.text = kTitles[palette - 1];
    ObjectAttribute paneMenu;
    paneMenu.code = objattr::paneMenu;
    paneMenu.paneMenu = menu;
    // The count of 6 handed to UIT_obj_Create below must be kept equal to the number of elements
    // here.
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]),
                                     UIT_obj_AttrFloats(objattr::priority, kPalettePriority),
                                     UIT_obj_AttrByte(objattr::visible, 0), draw, title, paneMenu};
    // Over the drawing area; without one (no screen menu yet), on the screen.
    InterfaceObject* area = nullptr;
    const std::int32_t parent = UIT_obj_Find(OBJ_DRAWING_AREA, area) == 0 && area ? OBJ_DRAWING_AREA : OBJ_ROOT;
    if (const std::int32_t e = UIT_obj_Create(newId, parent, 0, 6, attrs, kPalettePane); e != 0) return e;
    id = newId;
    return 0;
}

// Can be called for a palette that was never built: an id of -1 skips the object. Setting the id
// to -1 makes Window return null, so the listener refuses events from then on.
void Destroy(int palette, std::int32_t& id, InputHandler listener) {
    if (id >= 0) UIT_obj_Destroy(id);
    id = -1;
    UIT_panel_Free(g_panels[palette - 1]);
    UIT_services().removeHandler(listener);
}

// --- palette 1: item names ----------------------------------------------------------------

ItemNamePage* Page1(std::int32_t number) {
    // Page numbers start at 1 and equal the position plus one, which NewPage1 keeps up. Number 0
    // stands for no page and gives null, like any other number out of range.
    if (number < 1 || number > static_cast<std::int32_t>(ITEMPALETTE.pages.size())) return nullptr;
    return &ITEMPALETTE.pages[static_cast<std::size_t>(number - 1)];
}

// Passes the shown page to the command's list, but only while that list is open; callers need not
// check this.
void HandPage() {
    const ItemNamePage* page = Page1(ITEMPALETTE.currentPage);
    if (page && UIT_services().itemListFlag()) UIT_services().itemListPage(page->number, *page);
}

// All eight characters must match. A name cut to nothing by NameOf does not, since its first
// character is the terminating zero, so an empty line takes up a row instead of ending the page.
bool IsMarker(const char* name) { return std::strncmp(name, kEmptyItemName, kItemNameChars) == 0; }

// A new page after the last (none when it cannot be had).
ItemNamePage* NewPage1() {
    try {
        ItemNamePage page;
        // The number is taken before the page is added, so the first page gets 1. The pointer
        // returned is good only until the next page is added, as the vector may move its elements.
        page.number = static_cast<std::int32_t>(ITEMPALETTE.pages.size()) + 1;
        page.tab = Key(1, page.number, kPaletteTabRow);
        ITEMPALETTE.pages.push_back(page);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return &ITEMPALETTE.pages.back();
}

// Draws one tab per page, the current one in the lit colour. Tab 3 starts at -0.95 + 2 * 0.16 =
// -0.63 and is 0.144 wide, which leaves a small gap to the next.
void DrawTabs(int palette, std::int32_t count, std::int32_t current) {
    for (std::int32_t n = 1; n <= count; ++n) {
        const std::int32_t key = Key(palette, n, kPaletteTabRow);
        const float x0 = -0.95f + static_cast<float>(n - 1) * kTabWidth;
        // The old segment is deleted first because the same key is used again at each redraw.
        GW_seg_Delete(key);
        GW_seg_Open(key);
        Pen(n == current ? kLitColour : kFrameColour);
        Box(x0, kTabY - 0.1f, x0 + kTabWidth * 0.9f, kTabY + 0.1f);
        GW_draw_Text(x0 + kTabWidth * 0.45f, kTabY, std::to_string(n));
        GW_seg_Close();
    }
}

// Deletes the segments of pages 1..count and their tabs.
void ClearPages(int palette, std::int32_t count) {
    // The loop goes one page past count, so that a page which has just dropped out of the count is
    // cleared too.
    for (std::int32_t n = 1; n <= count + 1; ++n) {
        GW_seg_Delete(Key(palette, n, 0));
        GW_seg_Delete(Key(palette, n, kPaletteTabRow));
    }
}

// follow: the page of the current name becomes current (else the current
// one stays, or the first is taken); a page turned to is shown as it is.
void DrawNames(bool follow = true) {
    // Draws the current page and its tabs, and sets p.selected to the framed row's key. Without a
    // window it returns before touching the state.
    InterfaceObject* rec = Window(ITEMPALETTE.id);
    if (!rec) return;
    ItemNamePalette& p = ITEMPALETTE;
    const ItemNamePage* named = follow ? Page1(p.namePage) : nullptr;
    bool found = false;
    if (named)
        for (const auto& n : named->names)
            if (!IsMarker(n) && std::strncmp(n, p.name, kItemNameChars) == 0) found = true;
    // The name's page is taken only if the name really stands on it; otherwise a valid current
    // page is kept, and an invalid one becomes 1, or 0 with no pages at all.
    if (found) p.currentPage = p.namePage;
    else if (!Page1(p.currentPage)) p.currentPage = p.pages.empty() ? 0 : 1;
    const GwKeepWindow keep;
    GW_win_Select(rec->handle);
    ClearPages(1, static_cast<std::int32_t>(p.pages.size()));
    p.selected = 0;
    const ItemNamePage* page = Page1(p.currentPage);
    if (page) {
        // The page's segment stays open while the rows are drawn, so the rows' segments lie inside
        // it. The listener relies on this nesting when it looks for the page key as the second
        // word of a path.
        GW_seg_Open(Key(1, page->number, 0));
        for (std::int32_t row = 0; row < kPaletteRows; ++row) {
            const char* name = page->names[row];
            if (IsMarker(name)) break;
            const std::int32_t key = Key(1, page->number, row + 1);
            GW_seg_Open(key);
            Pen(kTextColour);
            GW_draw_Text(kEntryX, RowY(row), std::string(name, strnlen(name, kItemNameChars)));
            // Testing p.selected limits the frame to the first row when the page holds the same
            // name twice. The page number is compared too, so an equal name on another page is not
            // framed.
            if (page->number == p.namePage && std::strncmp(name, p.name, kItemNameChars) == 0 && !p.selected) {
                Pen(kFrameColour);
                Box(kEntryX - 0.05f, RowY(row) - kRowStep / 2, 0.9f, RowY(row) + kRowStep / 2);
                p.selected = key;
            }
            GW_seg_Close();
        }
        GW_seg_Close();
    }
    DrawTabs(1, static_cast<std::int32_t>(p.pages.size()), p.currentPage);
    GW_draw_Update();
}

std::int32_t Display1(InterfaceObject* rec) {
    if (rec) UIT_obj_DrawFrame(rec);
    // Runs on each draw: the panel is built anew and then the names are drawn with the page
    // following the current name.
    BuildPanel(1, ITEMPALETTE.id);
    DrawNames();
    return 0;
}

// The first characters of a line: at most 8, and one less than its length
// (the line's end); an empty line gives an empty name.
void NameOf(const char* line, std::int32_t length, char (&name)[kItemNameChars + 1]) {
    // A length of 5 gives 4 characters, 9 or more gives 8, and 0 is raised from -1 to 0. The
    // target has nine bytes and is zeroed first, so the name is always terminated.
    const std::int32_t n = std::clamp<std::int32_t>(std::min<std::int32_t>(length, kItemLineChars) - 1, 0, kItemNameChars);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, line, static_cast<std::size_t>(n));
}

// 0; -6 when the file is inconsistent.
std::int32_t LoadNames() {
    ItemNamePalette& p = ITEMPALETTE;
    p.pages.clear();
    p.currentPage = 1;
    for (;;) {
        ItemListBlock block;
        const std::int32_t r = UIT_services().readItemListBlock(block);
        // A result of 2 reports an inconsistent file; any other non-zero result ends the reading
        // normally. The pages read up to an error stay here, and UIT_pal_CreateOptions1 then
        // discards them.
        if (r == 2) return -6;
        if (r != 0) break;
        ItemNamePage* page = NewPage1();
        // Without memory for a page its block is dropped, but reading goes on to the file's end.
        if (!page) continue;
        for (int i = 0; i < kPaletteRows; ++i) NameOf(block.lines[i], block.lengths[i], page->names[i]);
    }
    if (p.pages.empty()) {
        p.currentPage = 0;
        return 0;
    }
    std::memcpy(p.name, p.pages[0].names[0], sizeof p.name);
    p.namePage = 1;
    p.nameIndex = 1;
    p.currentPage = 1;
    DrawNames();
    return 0;
}

// These adapters fit the hide functions to the pane menu's callback form, so that closing a window
// this way also removes its listener and settles the pending prompt.
std::int32_t Closed1(std::int32_t, std::int16_t*, std::int32_t) { return UIT_pal_HideOptions1(); }
std::int32_t Closed2(std::int32_t, std::int16_t*, std::int32_t) { return UIT_pal_HideOptions2(); }
std::int32_t Closed3(std::int32_t, std::int16_t*, std::int32_t) { return UIT_pal_HideOptions3(); }
const PaneMenu kMenus[3] = {{0, nullptr, nullptr, Closed1}, {0, nullptr, nullptr, Closed2}, {0, nullptr, nullptr, Closed3}};

// --- palette 2: line types --------------------------------------------------------------

SheetPaletteState* Sheet() { return UIT_services().sheetState(); }

// The result is at least 1, even for an unknown type, because the listener divides by it when it
// cycles through the patterns.
std::int16_t PatternsOf(std::int16_t type) {
    LineTypeRecord r;
    if (UIT_services().lineType(type, r) != 0 || r.patterns < 1) return 1;
    return r.patterns;
}

std::string PatternName(std::int16_t type, std::int16_t pattern) {
    LineTypeRecord r;
    if (UIT_services().lineType(type, r) != 0 || !r.names || pattern < 1 || pattern > r.patterns) return {};
    // The copy stops at a terminating zero or after four characters, whichever comes first.
    return std::string(r.names[pattern - 1], strnlen(r.names[pattern - 1], kPatternNameChars));
}

// Entry i's box in the palette's window: six in a row over the buttons.
void EntryBox(int i, float& x0, float& x1) {
    // Each box is a third wide; entry 2 spans from -1/3 to 0.
    const float w = 2.0f / kLineTypes;
    x0 = -1 + static_cast<float>(i) * w;
    x1 = x0 + w;
}
constexpr float kEntryY0 = -0.2f, kEntryY1 = 0.95f;

// Draws one entry and records its segment, type and pattern; the listener and UIT_pal_DrawValue
// read these back, so they describe what is on the screen. The frame follows selectedType and
// p.lit, which must be set before the call.
void DrawEntry(int i, std::int16_t pattern, const std::string& label) {
    LineTypePalette& p = LINETYPEPALETTE;
    float x0 = 0, x1 = 0;
    EntryBox(i, x0, x1);
    const std::int32_t key = Key(2, 1, i + 1);
    p.segments[i] = key;
    p.types[i] = static_cast<std::int16_t>(i + 1);
    p.patterns[i] = pattern;
    GW_seg_Delete(key);
    GW_seg_Open(key);
    const SheetPaletteState* s = Sheet();
    const bool selected = s && s->selectedType == i + 1;
    // Selection wins over the lit state: an entry that is both gets the selection's colour.
    if (selected || p.lit == key) {
        Pen(selected ? kFrameColour : kLitColour);
        Box(x0 + 0.01f, kEntryY0, x1 - 0.01f, kEntryY1);
    }
    if (selected) p.selected = key;
    Pen(kTextColour);
    GW_draw_Text((x0 + x1) / 2, kEntryY1 - 0.2f, label);
    // The sample is drawn in the entry's own -1..1 box.
    const std::int32_t sample = key | 0x0080'0000;
    // The sample needs a key of its own inside the entry's segment. The extra bit turns 0x0A200011
    // into 0x0AA00011, and the listener clears it again to find the entry.
    GW_seg_Delete(sample);
    GW_seg_Open(sample);
    // Half the width, 1/6, and half the height, 0.575, scale the sample's box, and the last two
    // numbers move its centre to the entry's. The sample line at y -0.35 therefore lands at 0.375
    // - 0.35 * 0.575, about 0.17.
    GW_seg_SetTransform(sample, {(x1 - x0) / 2, 0, 0, (kEntryY1 - kEntryY0) / 2, (x0 + x1) / 2, (kEntryY0 + kEntryY1) / 2});
    UIT_pal_DrawLineType(static_cast<std::int16_t>(i + 1), pattern);
    GW_seg_Close();
    GW_seg_Close();
}

void DrawField() {
    LineTypePalette& p = LINETYPEPALETTE;
    const SheetPaletteState* s = Sheet();
    // The number arrays use entries 1 to 13, so the step is clamped before it serves as an index.
    // Without sheet state step 1 is shown with two zeros.
    const std::int16_t step = s ? std::clamp<std::int16_t>(s->step, 1, kNumberedSteps) : 1;
    const std::int32_t key = Key(2, 1, kLineTypes + 1);
    p.segments[kLineTypes] = key;
    p.shownStep = step;
    GW_seg_Delete(key);
    GW_seg_Open(key);
    Pen(kTextColour);
    const int a = s ? s->stepNumbers[0][step] : 0, b = s ? s->stepNumbers[1][step] : 0;
    GW_draw_Text(0.2f, -0.6f, std::to_string(step) + ": " + std::to_string(a) + " / " + std::to_string(b));
    GW_seg_Close();
}

std::int32_t Display2(InterfaceObject* rec) {
    if (rec) UIT_obj_DrawFrame(rec);
    BuildPanel(2, LINETYPEPALETTE.id);
    InterfaceObject* w = Window(LINETYPEPALETTE.id);
    if (!w) return 0;
    const GwKeepWindow keep;
    GW_win_Select(w->handle);
    const SheetPaletteState* s = Sheet();
    // Cleared first because DrawEntry only ever sets it, and does so just for the entry that
    // matches selectedType.
    LINETYPEPALETTE.selected = 0;
    for (int i = 0; i < kLineTypes; ++i) {
        const std::int16_t pattern = s ? s->currentPattern[i] : 1;
        DrawEntry(i, pattern, PatternName(static_cast<std::int16_t>(i + 1), 1));
    }
    DrawField();
    GW_draw_Update();
    return 0;
}

// --- palette 3: sizes -------------------------------------------------------------------

std::string SizeText(float v) {
    // Gives six significant digits, so 2.5 is shown as 2.5 and 0.1f as 0.1. The listener parses
    // this same text when an entry is picked.
    char text[32];
    std::snprintf(text, sizeof text, kSizeFormat, static_cast<double>(v));
    return text;
}

// One operand is widened to double, so the difference is formed in double. A difference equal to
// the tolerance still counts as the same size.
bool SameSize(float a, float b) { return std::fabs(double{a} - b) <= kSizeTolerance; }

float CurrentSize() {
    const SheetPaletteState* s = Sheet();
    return s ? s->currentSize : 0;
}

// Indexes start at 0 and pages at 1: index 9 is on page 1, index 10 on page 2.
std::int32_t PageOfIndex(std::size_t i) { return static_cast<std::int32_t>(i / kPaletteRows) + 1; }

// follow: the page of the current size becomes current; framed: the value
// framed as selected (none when null).
enum class Framed { current, reference, none };
// Draws the current page of sizes with frame, marks and tabs. Besides the palette's own state it
// can change the sheet's: a current size of zero is replaced by the first value. Pass follow as
// false after turning a page, or the page of the framed value would come back.
void DrawSizes(bool follow = true, Framed framed = Framed::current) {
    SizePalette& p = SIZEPALETTE;
    InterfaceObject* rec = Window(p.id);
    if (!rec) return;
    SheetPaletteState* s = Sheet();
    // With no current size (every bit but the sign 0) the first value is taken.
    if (s && !p.values.empty() && (std::bit_cast<std::uint32_t>(s->currentSize) & 0x7FFFFFFFu) == 0)
        s->currentSize = p.values[0];
    // In reference mode the reference size takes the current size's place both for finding the
    // page and for the frame.
    const float current = framed == Framed::reference && s ? s->referenceSize : CurrentSize();
    for (std::size_t i = 0; follow && i < p.values.size(); ++i)
        if (SameSize(p.values[i], current)) {
            p.currentPage = PageOfIndex(i);
            break;
        }
    // Brings the page back into range after entries were removed. With no pages it ends at 0, and
    // then only the clearing and an empty row of tabs remain.
    if (p.currentPage > p.pageCount) p.currentPage = p.pageCount;
    if (p.currentPage < 1 && p.pageCount > 0) p.currentPage = 1;
    const GwKeepWindow keep;
    GW_win_Select(rec->handle);
    ClearPages(3, p.pageCount + 1);
    p.selected = 0;
    p.marks[0] = p.marks[1] = 0;
    if (p.currentPage >= 1) {
        GW_seg_Open(Key(3, p.currentPage, 0));
        const std::size_t first = static_cast<std::size_t>(p.currentPage - 1) * kPaletteRows;
        for (std::size_t i = first; i < p.values.size() && i < first + kPaletteRows; ++i) {
            const std::int32_t row = static_cast<std::int32_t>(i - first);
            const std::int32_t key = Key(3, p.currentPage, row + 1);
            GW_seg_Open(key);
            Pen(kTextColour);
            GW_draw_Text(kEntryX, RowY(row), SizeText(p.values[i]));
            // Values within the tolerance of each other can appear more than once; only the first
            // on the page gets the frame, and the two marks below follow the same rule.
            if (framed != Framed::none && !p.selected && SameSize(p.values[i], current)) {
                Pen(kFrameColour);
                Box(kEntryX - 0.05f, RowY(row) - kRowStep / 2, 0.9f, RowY(row) + kRowStep / 2);
                p.selected = key;
            }
            Pen(kMarkColour);
            // A size of 0 means that none is set, so it is never matched against an entry.
            if (s && !p.marks[0] && s->referenceSize != 0 && SameSize(p.values[i], s->referenceSize)) {
                GW_draw_Text(0.7f, RowY(row), kReferenceMark);
                p.marks[0] = key;
            }
            if (s && !p.marks[1] && s->secondSize != 0 && SameSize(p.values[i], s->secondSize)) {
                GW_draw_Text(0.8f, RowY(row), kSecondMark);
                p.marks[1] = key;
            }
            GW_seg_Close();
        }
        GW_seg_Close();
    }
    DrawTabs(3, p.pageCount, p.currentPage);
    GW_draw_Update();
}

std::int32_t Display3(InterfaceObject* rec) {
    if (rec) UIT_obj_DrawFrame(rec);
    BuildPanel(3, SIZEPALETTE.id);
    // Goes through UIT_pal_DrawEntries rather than DrawSizes, so the sort setting is applied
    // before each display.
    UIT_pal_DrawEntries();
    return 0;
}

void Turn(std::int32_t& currentPage, std::int32_t count, std::int32_t by) {
    // A step beyond either end is ignored: on page 3 of 3 a step of +1 leaves page 3, with no wrap
    // to page 1.
    const std::int32_t to = currentPage + by;
    if (to >= 1 && to <= count) currentPage = to;
}

}  // namespace

// --- palette 1 --------------------------------------------------------------------------

std::int32_t UIT_pal_CreateOptions1() {
    if (Window(ITEMPALETTE.id)) return 0;
    if (const std::int32_t e = Create(1, ITEMPALETTE.id, Display1, &kMenus[0]); e != 0) return e;
    if (LoadNames() != 0) {
        // Creation is undone as a whole here, so a failed call leaves no window without names
        // behind.
        UIT_pal_DestroyOptions1();
        return -6;
    }
    return 0;
}

std::int32_t UIT_pal_ShowOptions1() {
    if (!Window(ITEMPALETTE.id)) return 0;
    SetVisible(ITEMPALETTE.id, true);
    UIT_obj_Redraw(ITEMPALETTE.id);
    UIT_services().addListener(UIT_pal_Options1Input);
    return 0;
}

// Hides the window and removes the listener even if the palette was never built. The command's
// prompt returns only if it is pending and the command's list is not open; the flag is cleared in
// either case.
std::int32_t UIT_pal_HideOptions1() {
    if (Window(ITEMPALETTE.id)) SetVisible(ITEMPALETTE.id, false);
    UIT_services().removeHandler(UIT_pal_Options1Input);
    if (ITEMPALETTE.pending && !UIT_services().itemListFlag()) {
        // The numbered-item command's prompt again, with the current name.
        UIT_services().showMessageOnLine(14, 1);
        UIT_services().showMessageOnLine(20, 2);
        MS_msg_ShowMessageText(1, "");
        MS_msg_ShowMessageText(2, ITEMPALETTE.name);
        MS_services().clearMessageLine(3);
        MS_msg_ShowMessageText(3, ITEMPALETTE.name);
    }
    ITEMPALETTE.pending = 0;
    return 0;
}

std::int32_t UIT_pal_DestroyOptions1() {
    // Only the pages go. The current name, its page and its index keep their values until names
    // are loaded again.
    ITEMPALETTE.pages.clear();
    ITEMPALETTE.currentPage = 0;
    Destroy(1, ITEMPALETTE.id, UIT_pal_Options1Input);
    return 0;
}

std::int32_t UIT_pal_SelectPage() {
    if (!Page1(ITEMPALETTE.currentPage)) return 0;
    // The page must not follow the current name here, or a page set by the caller would be
    // replaced by the name's own.
    DrawNames(false);
    HandPage();
    return 0;
}

// Handles paging, picking a name and opening the command's list. Item 0 turns forward and item 1
// back; events that belong to neither the panel nor the shown page return -1 so that others can
// have them.
std::int32_t UIT_pal_Options1Input(RawEvent* raw, std::int16_t*) {
    ItemNamePalette& p = ITEMPALETTE;
    if (!Window(p.id)) return -1;
    const std::int32_t item = PanelItemOf(1, raw);
    if (item == 0 || item == 1) {
        Turn(p.currentPage, static_cast<std::int32_t>(p.pages.size()), item == 0 ? 1 : -1);
        DrawNames(false);
        HandPage();
        return 0;
    }
    if (item == -2) return 0;
    std::int32_t first = 0, second = 0, last = 0;
    if (!PathWords(raw, first, second, last)) return -1;
    const ItemNamePage* page = Page1(p.currentPage);
    // The path belongs to this palette if it ends in the window's handle or if its second word is
    // the shown page's segment.
    if (!page || (last != Handle(p.id) && second != Key(1, page->number, 0))) return -1;
    if (raw->subKind == SUB_SELECT_OTHER) {
        std::int32_t pageNumber = 0, row = 0;
        if (!KeyOf(first, 1, pageNumber, row) || pageNumber != page->number || row < 1 || row > kPaletteRows) return -1;
        // Eight characters are copied into nine zeroed bytes, which keeps the name terminated.
        std::memset(p.name, 0, sizeof p.name);
        std::memcpy(p.name, page->names[row - 1], kItemNameChars);
        MS_msg_ShowMessageText(kMsgNamePicked, p.name);
        p.namePage = page->number;
        // The index is that of the first equal name on the page. If rows 3 and 7 hold the same
        // name, picking row 7 gives index 3, in step with the frame that DrawNames puts on row 3.
        for (int i = 0; i < kPaletteRows; ++i)
            if (std::strncmp(page->names[i], p.name, kItemNameChars) == 0) {
                p.nameIndex = static_cast<std::int16_t>(i + 1);
                break;
            }
        DrawNames();
        HandPage();
        return 0;
    }
    // A key event on an entry, as opposed to a select, opens the command's list panel. The page is
    // handed over again when that returns.
    UIT_services().setCursorMode();
    UIT_services().runItemListPanel();
    HandPage();
    MS_msg_ShowMessageText(kMsgPanelDone, "");
    UIT_services().setInputCursor();
    return 0;
}

// --- palette 2 --------------------------------------------------------------------------

std::int32_t UIT_pal_CreateOptions2() {
    if (Window(LINETYPEPALETTE.id)) return 0;
    // The id is carried across the reset, so it stays unchanged should the creation fail.
    const std::int32_t id = LINETYPEPALETTE.id;
    LINETYPEPALETTE = LineTypePalette{};
    LINETYPEPALETTE.id = id;
    return Create(2, LINETYPEPALETTE.id, Display2, &kMenus[1]);
}

std::int32_t UIT_pal_ShowOptions2() {
    if (!Window(LINETYPEPALETTE.id)) return 0;
    SetVisible(LINETYPEPALETTE.id, true);
    UIT_obj_Redraw(LINETYPEPALETTE.id);
    UIT_services().addListener(UIT_pal_Options2Input);
    return 0;
}

std::int32_t UIT_pal_HideOptions2() {
    if (Window(LINETYPEPALETTE.id)) SetVisible(LINETYPEPALETTE.id, false);
    UIT_services().removeHandler(UIT_pal_Options2Input);
    if (LINETYPEPALETTE.pending) UIT_services().showMessageOnLine(2, 1);
    LINETYPEPALETTE.pending = 0;
    return 0;
}

std::int32_t UIT_pal_DestroyOptions2() {
    Destroy(2, LINETYPEPALETTE.id, UIT_pal_Options2Input);
    return 0;
}

// Brings the entries in line with the sheet's selected type and pattern. Without a window or sheet
// state, or with a type outside 1..6, nothing is drawn.
std::int32_t UIT_pal_DrawValue() {
    InterfaceObject* w = Window(LINETYPEPALETTE.id);
    const SheetPaletteState* s = Sheet();
    if (!w || !s || s->selectedType < 1 || s->selectedType > kLineTypes) return 0;
    const GwKeepWindow keep;
    GW_win_Select(w->handle);
    // The entry selected before loses its frame.
    for (int i = 0; i < kLineTypes; ++i)
        if (LINETYPEPALETTE.segments[i] == LINETYPEPALETTE.selected && i + 1 != s->selectedType)
            DrawEntry(i, s->currentPattern[i], PatternName(static_cast<std::int16_t>(i + 1), s->currentPattern[i]));
    const int i = s->selectedType - 1;
    DrawEntry(i, s->currentPattern[i], PatternName(s->selectedType, s->currentPattern[i]));
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_pal_DrawLabel() {
    InterfaceObject* w = Window(LINETYPEPALETTE.id);
    const SheetPaletteState* s = Sheet();
    // Compares with the step last drawn, so a call without a change costs no redraw.
    if (!w || !s || s->step == LINETYPEPALETTE.shownStep) return 0;
    const GwKeepWindow keep;
    GW_win_Select(w->handle);
    DrawField();
    GW_draw_Update();
    return 0;
}

// Items 0 and 1 step the selected type's pattern forward and back, items 2 and 3 the numbered
// step. Otherwise a select lights an entry, and a key event makes it the selected type.
std::int32_t UIT_pal_Options2Input(RawEvent* raw, std::int16_t*) {
    LineTypePalette& p = LINETYPEPALETTE;
    SheetPaletteState* s = Sheet();
    if (!Window(p.id) || !s) return -1;
    const std::int32_t item = PanelItemOf(2, raw);
    if (item >= 0 && item <= 3) {
        if (item <= 1) {
            const std::int16_t type = std::clamp<std::int16_t>(s->selectedType, 1, kLineTypes);
            const std::int16_t n = PatternsOf(type);
            std::int16_t& pattern = s->currentPattern[type - 1];
            // Both directions wrap. With three patterns, forward from 3 gives 3 % 3 + 1 = 1 and
            // back from 1 gives 3; a stored pattern above the type's count goes back to the last
            // one.
            pattern = item == 0 ? static_cast<std::int16_t>(pattern % n + 1)
                                : static_cast<std::int16_t>(pattern <= 1 || pattern > n ? n : pattern - 1);
            UIT_services().sheetFieldHandler(2, pattern);
            UIT_pal_DrawValue();
        } else {
            std::int16_t& step = s->step;
            // The same wrap over 13 steps: forward from 13 gives 1, back from 1 gives 13.
            step = item == 2 ? static_cast<std::int16_t>(step % kNumberedSteps + 1)
                             : static_cast<std::int16_t>(step <= 1 || step > kNumberedSteps ? kNumberedSteps : step - 1);
            UIT_services().sheetFieldHandler(2, step);
            UIT_pal_DrawLabel();
        }
        GW_draw_Flush();
        return 0;
    }
    if (item == -2) return 0;
    std::int32_t first = 0, second = 0, last = 0;
    if (!PathWords(raw, first, second, last) || last != Handle(p.id)) return -1;
    // The sample's segment lies inside its entry's.
    const std::int32_t entryKey = (first & 0x0080'0000) ? (first & ~0x0080'0000) : first;
    std::int32_t page = 0, row = 0;
    // If the innermost segment names no entry, the next one out is tried. A path that ends in this
    // window but names no entry either way is consumed without effect.
    if (!KeyOf(entryKey, 2, page, row) || row < 1 || row > kLineTypes) {
        if (KeyOf(second, 2, page, row) && row >= 1 && row <= kLineTypes) {
        } else {
            return 0;
        }
    }
    const int i = row - 1;
    const InterfaceObject* w = Window(p.id);
    const GwKeepWindow keep;
    GW_win_Select(w->handle);
    if (raw->subKind == SUB_SELECT_OTHER) {
        const std::int32_t was = p.lit;
        // Set before the loop, so that the entry lit before is redrawn without its frame and the
        // new one with it.
        p.lit = Key(2, 1, row);
        for (int k = 0; k < kLineTypes; ++k)
            if (p.segments[k] == was || k == i)
                DrawEntry(k, s->currentPattern[k], PatternName(static_cast<std::int16_t>(k + 1), s->currentPattern[k]));
    } else {
        const std::int16_t before = s->selectedType;
        s->selectedType = static_cast<std::int16_t>(i + 1);
        // The pattern drawn in the entry becomes the type's current one. It is 0 until the entry
        // has been drawn, and the sheet's own pattern then stays.
        s->currentPattern[i] = p.patterns[i] >= 1 ? p.patterns[i] : s->currentPattern[i];
        UIT_services().sheetFieldHandler(2, s->currentPattern[i]);
        // The former entry is redrawn after selectedType has changed; drawn earlier, it would keep
        // its frame.
        if (before >= 1 && before <= kLineTypes && before != s->selectedType)
            DrawEntry(before - 1, s->currentPattern[before - 1],
                      PatternName(before, s->currentPattern[before - 1]));
        DrawEntry(i, s->currentPattern[i], PatternName(s->selectedType, s->currentPattern[i]));
    }
    GW_draw_Update();
    return 0;
}

// --- palette 3 --------------------------------------------------------------------------

std::int32_t UIT_pal_CreateOptions3() {
    if (!Window(SIZEPALETTE.id))
        if (const std::int32_t e = Create(3, SIZEPALETTE.id, Display3, &kMenus[2]); e != 0) return e;
    return UIT_pal_Refresh();
}

std::int32_t UIT_pal_ShowOptions3() {
    if (!Window(SIZEPALETTE.id)) return 0;
    SetVisible(SIZEPALETTE.id, true);
    UIT_obj_Redraw(SIZEPALETTE.id);
    UIT_services().addListener(UIT_pal_Options3Input);
    return 0;
}

std::int32_t UIT_pal_HideOptions3() {
    if (Window(SIZEPALETTE.id)) SetVisible(SIZEPALETTE.id, false);
    UIT_services().removeHandler(UIT_pal_Options3Input);
    // The pending flag brings back the sheet command's menu row and is then cleared, also if the
    // window no longer exists.
    if (SIZEPALETTE.pending) UIT_services().sheetShowMenuRow();
    SIZEPALETTE.pending = 0;
    return 0;
}

std::int32_t UIT_pal_Refresh() {
    std::int16_t n = 0;
    std::uint32_t table[2 * kSizeTableEntries] = {};
    // A table that cannot be read counts as empty and is not reported as an error. Each entry
    // takes two words, and the first holds the size as a float's bit pattern.
    if (MS_elem_ReadSizeTable(n, table) != 0) n = 0;
    SizePalette& p = SIZEPALETTE;
    const std::int16_t pairs = std::clamp<std::int16_t>(n, 0, kSizeTableEntries);
    for (std::int16_t i = 0; i < pairs; ++i) {
        const float v = std::bit_cast<float>(table[2 * i]);
        // A free entry holds exactly 0.0.
        if (v == 0.0f || !std::isfinite(v)) continue;
        try {
            p.values.push_back(v);
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (p.values.empty()) return 0;
    const std::int32_t count = static_cast<std::int32_t>(p.values.size());
    // Rounds up to whole pages: 23 values give 3 pages with 3 on the last, 20 give 2 pages and row
    // 0, which stands for a full last page.
    p.pageCount = (count + kPaletteRows - 1) / kPaletteRows;
    p.row = count % kPaletteRows;
    UIT_pal_DrawEntries();
    return 0;
}

std::int32_t UIT_pal_DrawEntries() {
    SizePalette& p = SIZEPALETTE;
    // The values themselves are sorted, not a copy, so an entry's position always matches its page
    // and row on the screen. The sort takes a 16-bit count, hence the limit of 32767.
    if (p.sort && !p.values.empty())
        MS_vec_SortFloats(p.values.data(), static_cast<std::int16_t>(std::min<std::size_t>(p.values.size(), 0x7FFF)));
    DrawSizes();
    return 0;
}

// Searches in the order shown and redraws only on a match; without one, neither the page nor the
// drawing changes.
std::int32_t UIT_pal_FindValuePage() {
    SizePalette& p = SIZEPALETTE;
    const float current = CurrentSize();
    for (std::size_t i = 0; i < p.values.size(); ++i)
        if (SameSize(p.values[i], current)) {
            p.currentPage = PageOfIndex(i);
            DrawSizes();
            return p.currentPage;
        }
    return 0;
}

std::int32_t UIT_pal_AppendEntry() {
    SizePalette& p = SIZEPALETTE;
    const float current = CurrentSize();
    // A size already in the list is not added again; the search has then turned to its page.
    if (UIT_pal_FindValuePage() != 0) return 0;
    try {
        p.values.push_back(current);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Row 0 means the last page is full or there is none, so a page is added before the count
    // moves on. Twenty values with 2 pages become 3 pages with row 1.
    if (p.row == 0) ++p.pageCount;
    p.row = (p.row + 1) % kPaletteRows;
    if (!p.sort) p.currentPage = p.pageCount;
    UIT_pal_DrawEntries();
    return 0;
}

std::int32_t UIT_pal_RemoveLastEntry() {
    SizePalette& p = SIZEPALETTE;
    if (p.values.empty()) return 0;
    p.values.pop_back();
    // The old count decides whether a page goes. From 21 values row 1 drops to 0 and page 3
    // disappears; from 20, row 0 becomes -1, which is put right to 9 below, and page 2 stays.
    const std::int32_t was = p.row;
    --p.row;
    if (was == 1) {
        // The last page is left empty: it goes.
        if (p.currentPage == p.pageCount) p.currentPage = 0;
        --p.pageCount;
        if (p.pageCount == 0) {
            p.marks[0] = p.marks[1] = p.selected = 0;
            SheetPaletteState* s = Sheet();
            // With the last value gone the sheet's reference and second sizes are cleared as well,
            // as no entry is left to carry their marks.
            if (s) s->referenceSize = s->secondSize = 0;
        }
    }
    if (p.row < 0) p.row = kPaletteRows - 1;
    if (p.pageCount > 0) UIT_pal_DrawEntries();
    else if (InterfaceObject* w = Window(p.id)) {
        const GwKeepWindow keep;
        GW_win_Select(w->handle);
        // DrawSizes is not used for the empty list; this removes the segments and tabs of pages 1
        // to 3 directly.
        ClearPages(3, 2);
        GW_draw_Update();
    }
    return 0;
}

std::int32_t UIT_pal_ClearMark() {
    const SheetPaletteState* s = Sheet();
    const bool reference = s && s->referenceFlag && s->mode == 100;
    // Redraws the page shown without the frame of the current size. While sizes are being picked
    // as the reference, the reference size is framed instead.
    DrawSizes(false, reference ? Framed::reference : Framed::none);
    return 0;
}

std::int32_t UIT_pal_FreeEntries() {
    const std::int32_t id = SIZEPALETTE.id;
    if (InterfaceObject* w = Window(id)) {
        const GwKeepWindow keep;
        GW_win_Select(w->handle);
        // Must come before the reset below, which sets pageCount to 0.
        ClearPages(3, SIZEPALETTE.pageCount + 1);
    }
    SIZEPALETTE = SizePalette{};
    // The window outlives its entries, so its id is put back; everything else, sort and pending
    // included, returns to its default.
    SIZEPALETTE.id = id;
    return 0;
}

std::int32_t UIT_pal_Options3Input(RawEvent* raw, std::int16_t*) {
    SizePalette& p = SIZEPALETTE;
    if (!Window(p.id)) return -1;
    const std::int32_t item = PanelItemOf(3, raw);
    if (item == 0 || item == 1) {
        Turn(p.currentPage, p.pageCount, item == 0 ? 1 : -1);
        DrawSizes(false);
        return 0;
    }
    if (item == 2) {
        // The toggle takes effect at once, since UIT_pal_DrawEntries sorts before it draws.
        p.sort = p.sort ? 0 : 1;
        UIT_pal_DrawEntries();
        return 0;
    }
    if (item >= 0 || item == -2) return 0;
    std::int32_t first = 0, second = 0, last = 0;
    if (!PathWords(raw, first, second, last)) return -1;
    if (last != Handle(p.id) && second != Key(3, p.currentPage, 0)) return -1;
    std::int32_t page = 0, row = 0;
    // An event inside the window that names no entry of the shown page is consumed without effect.
    if (!KeyOf(first, 3, page, row) || page != p.currentPage || row < 1 || row > kPaletteRows) return 0;
    // Page 2, row 3 gives 10 + 2 = 12. The check below is needed because the last page may hold
    // fewer than ten values.
    const std::size_t index = static_cast<std::size_t>(page - 1) * kPaletteRows + static_cast<std::size_t>(row - 1);
    if (index >= p.values.size()) return 0;
    if (raw->subKind == SUB_SELECT_OTHER) {
        p.lit = first;
        return 0;
    }
    SheetPaletteState* s = Sheet();
    if (!s) return 0;
    // The entry's text read back: the first standard size that close to it.
    const float picked = std::strtof(SizeText(p.values[index]).c_str(), nullptr);
    // The sheet's tolerance can widen the match but not narrow it below kSizeTolerance. With 0.1
    // and the values 2 and 2.05 in that order, picking 2.05 sets the current size to 2. If no
    // value is close enough, the current size stays.
    const double tolerance = std::max<double>(s->tolerance, kSizeTolerance);
    for (float v : p.values)
        if (std::fabs(double{v} - picked) <= tolerance) {
            s->currentSize = v;
            break;
        }
    UIT_services().sheetShowPage(1);
    if (s->referenceFlag && s->mode == 100) {
        // The reference is set before the redraw, which places its mark by this value.
        s->referenceSize = s->currentSize;
        UIT_services().sheetCheckValue(0, s->referenceSize, s->currentSize);
        DrawSizes();
        UIT_services().sheetShowPage(2);
    } else {
        DrawSizes();
    }
    return 0;
}

// Any other number gives null. The panel stays owned here and is replaced at the next display, so
// callers should fetch it anew.
Panel* UIT_pal_Panel(int palette) { return palette >= 1 && palette <= 3 ? g_panels[palette - 1].get() : nullptr; }

// Frees the panels and puts the three records back to their defaults. The window ids are
// forgotten, but the objects are not destroyed and the listeners are not removed here.
void UIT_pal_Reset() {
    for (auto& panel : g_panels) UIT_panel_Free(panel);
    ITEMPALETTE = ItemNamePalette{};
    LINETYPEPALETTE = LineTypePalette{};
    SIZEPALETTE = SizePalette{};
}
