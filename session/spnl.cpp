// session/spnl.cpp — the colour panel: the grid of drawing colours, the current
// colour and the sliders that change a colour.
#include "session/spnl.h"

#include <cstdio>
#include <cstring>

#include "common/event.h"
#include "common/le.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/services.h"
#include "session/sess.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/sbar.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

// Shows the drawing colours as a grid of cells with three sliders, and turns picks and slider
// moves into changes of the current colour or of the colour table. SES_spnl_Open creates the
// window, whose draw callback SES_spnl_Draw builds the grid; later calls find rows and cells again
// by their segment handles in COLOURPANEL. Picks arrive through the listener SES_spnl_Event,
// slider moves through callbacks that end in SES_spnl_SetComponent. SES_spnl_Hide keeps the window
// for the next open, while SES_spnl_Close destroys it. COLOURWORDS.current counts colours from 1,
// whereas the cells count from 0.
ColourWords COLOURWORDS;
// A negative windowId means there is no window; a handle of 0 means no cell or row.
ColourPanelState COLOURPANEL;

namespace {

// Segment keys of the panel: kind byte 0x5C, then a part and an index.
constexpr std::int32_t kSegmentKind = 0x5C;
constexpr std::int32_t kPartRow = 1, kPartCell = 2, kPartRowMark = 3, kPartSelect = 4, kPartAltMark = 5,
                       kPartLabels = 6, kPartValue = 7;
// Part 2 with index 5 gives 0x5C020005. The index is cut to 16 bits so that it cannot run into the
// part.
std::int32_t Key(std::int32_t part, std::int32_t index) { return kSegmentKind << 24 | part << 16 | (index & 0xFFFF); }

// Where the panel stands in the drawing area and where its parts stand in it.
constexpr float kPanelRect[4] = {0.05f, -0.60f, 0.98f, 0.97f};
constexpr float kSliderRects[3][4] = {{-0.70f, -0.32f, 0.70f, -0.22f},
                                      {-0.70f, -0.48f, 0.70f, -0.38f},
                                      {-0.70f, -0.64f, 0.70f, -0.54f}};
// Thirteen rows of 0.085 run from 0.96 down to -0.145, which stays clear of the first slider's top
// at -0.22. Another row or a greater height has to fit in that gap.
constexpr float kRowTop = 0.96f;     // top of row 1
constexpr float kRowHeight = 0.085f;
constexpr float kCellHeight = 0.072f;
constexpr float kFirstCellX = 0.8125f;  // centre of a row's first cell, from the right
// Cells are 0.15 wide at a step of 0.17, which leaves 0.02 between neighbours.
constexpr float kCellStep = 0.17f;
constexpr float kCellHalfWidth = 0.075f;
constexpr float kCellLeftLimit = -0.98f;
constexpr float kLabelX = -0.97f, kValueX = 0.76f;
constexpr const char* kCaption = "Colours";
constexpr const char* kSliderNames[3] = {"Red", "Green", "Blue"};
// Labels of the special colours that stand in the three role words.
constexpr const char* kRoleNames[3] = {"Drw", "Hil", "Bkg"};
// Interface colours of the three sliders' bars; the marked pen of the panel.
constexpr int kSliderColours[3] = {13, 14, 15};
constexpr int kMarkPen = 4, kTextPen = 0;
// Range numbers of the sliders: 10 visible of 110, so the value runs 0..100.
constexpr std::int32_t kSliderVisible = 10, kSliderTotal = 110;
// Messages of the colour command: its panel prompt and its other prompt.
constexpr std::int16_t kMsgPanelPrompt = 11, kMsgOtherPrompt = 12, kMsgColourPicked = 9;
// The colour command, its sheet mode and the mode toggle.
constexpr std::int32_t kColourCommand = 5, kToggleCommand = 29, kListCommand = 30;

std::int32_t InterfacePen(int c) {
    std::int32_t pen = 0;
    DSP_colour_InterfacePen(c, pen);
    return pen;
}

// Special colours follow the user colours in the cell numbering, so kFirstSpecialCell + 2 is
// special colour 2.
std::int32_t PenOf(std::int16_t colour) {
    std::int32_t pen = 0;
    if (colour < kFirstSpecialCell) DSP_colour_GetUserPen(colour, pen);
    else DSP_colour_GetSpecialPen(colour - kFirstSpecialCell, pen);
    return pen;
}

void Percentages(std::int16_t colour, std::int16_t rgb[3]) {
    if (colour < kFirstSpecialCell) DSP_colour_GetUser(colour, rgb[0], rgb[1], rgb[2]);
    else DSP_colour_GetSpecial(colour - kFirstSpecialCell, rgb[0], rgb[1], rgb[2]);
}

// Loops over the grid take their bound from here, because the last row has a cell count of its
// own.
int CellsOf(int row) { return row == kColourRows - 1 ? kColourLastRowCells : kColourRowCells; }

// Drawing goes to the selected window, so each helper that draws calls this first and gives up
// when it fails.
bool SelectPanelWindow() {
    return COLOURPANEL.windowId >= 0 && GW_win_Select(GW_WINDOW_BASE + COLOURPANEL.windowId) == GW_OK;
}

// Row index 0 has its bottom at 0.875 and index 12 at -0.145.
float RowBottom(int row) { return kRowTop - static_cast<float>(row + 1) * kRowHeight; }
// Cells run from right to left: index 0 is centred at 0.8125, index 1 at 0.6425.
float CellX(int cell) { return kFirstCellX - static_cast<float>(cell) * kCellStep; }

bool FindByHandle(std::int32_t handle, int& row, int& cell) {
    // Cells not built yet have handle 0, so a search for 0 would find one of them. When the result
    // is false, row and cell must not be used as indices.
    if (handle == 0) return false;
    for (row = 0; row < kColourRows; ++row)
        for (cell = 0; cell < CellsOf(row); ++cell)
            if (COLOURPANEL.rows[row].cells[cell].handle == handle) return true;
    return false;
}

int RowOfHandle(std::int32_t handle) {
    for (int r = 0; r < kColourRows; ++r)
        if (handle != 0 && COLOURPANEL.rows[r].handle == handle) return r;
    return -1;
}

std::string CellLabel(std::int16_t colour) {
    // User colours are labelled from 1, so colour 0 reads "1", in step with COLOURWORDS.current.
    if (colour < kFirstSpecialCell) return std::to_string(colour + 1);
    const std::int16_t table = colour;  // the special cells' numbers are their table indices
    // A special colour that stands in more than one role shows the first that matches: drawing,
    // then highlight, then background.
    if (table == COLOURTABLE.drawing) return kRoleNames[0];
    if (table == COLOURTABLE.highlight) return kRoleNames[1];
    if (table == COLOURTABLE.background) return kRoleNames[2];
    return "S" + std::to_string(colour - kFirstSpecialCell);
}

// Draws a cell in its row's segment: a box in the colour's pen and its label.
void DrawCell(int row, int cell) {
    if (!SelectPanelWindow()) return;
    const ColourCell& c = COLOURPANEL.rows[row].cells[cell];
    const float x = CellX(cell), y0 = RowBottom(row) + (kRowHeight - kCellHeight) / 2, y1 = y0 + kCellHeight;
    // The cell's segment is nested in its row's, which gives a pick the path cell, row, window
    // that SES_spnl_Event reads.
    GW_seg_Open(COLOURPANEL.rows[row].handle);
    // The old drawing goes first, and the selection frame nested in it is lost too; callers that
    // redraw a selected cell draw the frame again.
    GW_seg_Delete(c.handle);
    GW_seg_Open(c.handle);
    GW_draw_SelectPen(c.pen);
    GW_draw_Polygon({{x - kCellHalfWidth, y0}, {x + kCellHalfWidth, y0}, {x + kCellHalfWidth, y1},
                     {x - kCellHalfWidth, y1}});
    GW_draw_SelectPen(InterfacePen(kTextPen));
    GW_draw_Text(x - kCellHalfWidth + 0.01f, y0 + 0.01f, CellLabel(c.colour));
    GW_seg_Close();
    GW_seg_Close();
}

// A frame around a cell in a segment of its own inside the cell's segment.
void DrawCellFrame(std::int32_t handle, std::int32_t part, bool on) {
    int row = 0, cell = 0;
    // A handle of 0, as before the first selection, ends here with nothing deleted or drawn.
    if (!FindByHandle(handle, row, cell) || !SelectPanelWindow()) return;
    // The key holds the part but no cell, so there is one selection frame and one alternate mark
    // in the whole panel.
    const std::int32_t key = Key(part, 0);
    GW_seg_Delete(key);
    if (!on) return;
    const float x = CellX(cell), y0 = RowBottom(row) + (kRowHeight - kCellHeight) / 2, y1 = y0 + kCellHeight;
    // The two frames stand at different distances, so both can be seen around the same cell.
    const float d = part == kPartSelect ? 0.012f : 0.025f;
    GW_seg_Open(COLOURPANEL.rows[row].handle);
    GW_seg_Open(handle);
    GW_seg_Open(key);
    GW_draw_SelectPen(InterfacePen(kMarkPen));
    GW_draw_Polyline({{x - kCellHalfWidth - d, y0 - d},
                      {x + kCellHalfWidth + d, y0 - d},
                      {x + kCellHalfWidth + d, y1 + d},
                      {x - kCellHalfWidth - d, y1 + d},
                      {x - kCellHalfWidth - d, y0 - d}});
    GW_seg_Close();
    GW_seg_Close();
    GW_seg_Close();
}

// Moves the row highlight to row index r (0..12).
void HighlightRow(int r) {
    if (r < 0 || r >= kColourRows) return;
    // The row is remembered before the window is tested, so the state changes even when nothing
    // can be drawn.
    COLOURPANEL.currentRow = COLOURPANEL.rows[r].handle;
    if (!SelectPanelWindow()) return;
    const std::int32_t key = Key(kPartRowMark, 0);
    GW_seg_Delete(key);
    const float y0 = RowBottom(r), y1 = y0 + kRowHeight;
    GW_seg_Open(COLOURPANEL.rows[r].handle);
    GW_seg_Open(key);
    GW_draw_SelectPen(InterfacePen(kMarkPen));
    GW_draw_Polyline({{-0.99f, y0}, {0.99f, y0}, {0.99f, y1}, {-0.99f, y1}, {-0.99f, y0}});
    GW_seg_Close();
    GW_seg_Close();
}

// Makes the cell of handle the selected one, drawn selected, the old one plain.
void SelectCell(std::int32_t handle) {
    // The old frame is removed while selectedCell still names its cell.
    DrawCellFrame(COLOURPANEL.selectedCell, kPartSelect, false);
    COLOURPANEL.selectedCell = handle;
    DrawCellFrame(handle, kPartSelect, true);
}

void DrawValue(int k, std::int32_t value) {
    if (!SelectPanelWindow()) return;
    const std::int32_t key = Key(kPartValue, k);
    // Deleting the segment first removes the old number, which the new text would otherwise
    // overprint.
    GW_seg_Delete(key);
    GW_seg_Open(key);
    GW_draw_SelectPen(InterfacePen(kTextPen));
    GW_draw_Text(kValueX, kSliderRects[k][1] + 0.02f, std::to_string(value));
    GW_seg_Close();
}

void ShowCellComponents(std::int16_t colour) {
    std::int16_t rgb[3] = {};
    Percentages(colour, rgb);
    SES_spnl_ShowComponents(rgb[0], rgb[1], rgb[2]);
}

// The screen-menu buttons of the current screen menu take the pen: groups 0
// and 1 for screen menus 0 and 1, else groups 2 and 3.
void GiveButtonsPen(std::int32_t pen) {
    // Only the state is set here: the pen and the two button groups it is meant for. Screen menu 1
    // gives groups 0 and 1, screen menu 2 gives groups 2 and 3.
    std::int32_t menu = 0;
    UIT_smenu_GetCurrent(menu);
    const bool first = menu == 0 || menu == 1;
    COLOURPANEL.buttonGroups[0] = first ? 0 : 2;
    COLOURPANEL.buttonGroups[1] = first ? 1 : 3;
    COLOURPANEL.buttonPen = pen;
}

// Recolours the segments of a colour and applies the colour to the display list.
void Recolour(std::int32_t pen) {
    // Takes a pen, not a colour number. The list entry is updated afterwards from
    // COLOURWORDS.current.
    DSP_seg_SetAttribute(pen);
    ++COLOURPANEL.recoloured;
    SES_spnl_ApplyToList();
}

std::int32_t CurrentCommand() {
    std::int32_t n = 0;
    SES_cmd_GetCurrent(n);
    return n;
}

// The sliders' callbacks: the change callback moves the component while the
// slider moves; the hook reports the start (0..3) and end (11..14) of a change.
template <int K>
std::int32_t SliderChanged(std::int32_t window, std::int32_t value, std::int32_t) {
    // The callback carries no component number, so each slider has its own instance with K fixed.
    // A notice for another window gives that window number back; a handled one gives 0.
    if (window != COLOURPANEL.sliderIds[K]) return window;
    SES_spnl_SetComponent(K, -1, value);
    return 0;
}
template <int K>
void SliderHook(std::int32_t code, std::int32_t window, std::int32_t value, std::int32_t) {
    // The code is passed on as the phase, which tells SES_spnl_SetComponent whether a change
    // starts or ends.
    if (window == COLOURPANEL.sliderIds[K]) SES_spnl_SetComponent(K, code, value);
}
// The order red, green, blue must match kSliderRects, kSliderNames and the rgb arrays, as one
// index serves them all.
constexpr BarCallback kSliderCallbacks[3] = {SliderChanged<0>, SliderChanged<1>, SliderChanged<2>};
constexpr BarHook kSliderHooks[3] = {SliderHook<0>, SliderHook<1>, SliderHook<2>};

std::int32_t SliderDraw(InterfaceObject* record) { return UIT_obj_DrawFrame(record); }

// The pane's close entry only hides the panel, so its window and grid are kept for the next open.
std::int32_t PaneClose(std::int32_t, std::int16_t*, std::int32_t) { return SES_spnl_Hide(0); }
const PaneMenu kPaneMenu{0, nullptr, nullptr, PaneClose};

}  // namespace

void SES_spnl_Reset() {
    // Closing needs the window and slider numbers, so it comes before the state is overwritten.
    if (COLOURPANEL.windowId >= 0) SES_spnl_Close();
    SES_input_RemoveHandler(SES_spnl_Event);
    COLOURPANEL.panel.reset();
    COLOURPANEL = ColourPanelState{};
    COLOURWORDS = ColourWords{};
}

std::int32_t SES_spnl_Open() {
    ColourPanelState& p = COLOURPANEL;
    // Returns -1 when the panel is disabled, -6 when no object number is free, and otherwise the
    // code of a failed creation.
    if (p.enabled == 0) return -1;
    if (p.windowId >= 0) {
        // Colours may have changed while the panel was hidden, so the pens are brought up to date
        // and the current colour is selected before the window shows again.
        SES_spnl_Refresh();
        SES_spnl_FillRows(COLOURWORDS.current);
        const ObjectAttribute visible = UIT_obj_AttrByte(objattr::visible, 1);
        UIT_obj_SetAttributes(p.windowId, 1, &visible);
    } else {
        // Handles left from a closed window would otherwise be found as if their segments still
        // existed.
        for (ColourRow& r : p.rows) r = ColourRow{};
        const std::int32_t id = UIT_obj_NewId();
        if (id < 0) return -6;
        ObjectAttribute a[6];
        a[0] = UIT_obj_AttrFloats(objattr::rect, kPanelRect[0], kPanelRect[1], kPanelRect[2], kPanelRect[3]);
        a[1].code = objattr::drawFn;
        a[1].record = SES_spnl_Draw;
        a[2] = UIT_obj_AttrFloats(objattr::priority, 0.9f);
        a[3].code = objattr::title;
        a[3].text = kCaption;
        a[4].code = objattr::paneMenu;
        a[4].paneMenu = &kPaneMenu;
        a[5] = UIT_obj_AttrByte(objattr::visible, 1);
        // The window exists (and draws) from here on: the display callback
        // builds the grid when the toolkit draws it.
        p.windowId = id;
        const std::int32_t r = UIT_obj_Create(id, OBJ_DRAWING_AREA, 0, 6, a, PANE_TITLE | PANE_RESIZABLE);
        if (r != 0) {
            // The number was set before the creation and is taken back, so the other functions see
            // no window.
            p.windowId = -1;
            return r;
        }
        ++p.created;
        UIT_obj_Redraw(id);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t sid = UIT_obj_NewId();
            if (sid < 0) return -6;
            ObjectAttribute s[5];
            s[0] = UIT_obj_AttrFloats(objattr::rect, kSliderRects[k][0], kSliderRects[k][1], kSliderRects[k][2],
                                      kSliderRects[k][3]);
            s[1].code = objattr::drawFn;
            s[1].record = SliderDraw;
            s[2] = UIT_obj_AttrFloats(objattr::priority, 0.9f);
            s[3] = UIT_obj_AttrByte(objattr::displayMode, 1);
            s[4] = UIT_obj_AttrByte(objattr::visible, 0);
            const std::int32_t sr = UIT_obj_Create(sid, id, 0, 5, s, 0);
            if (sr != 0) return sr;
            p.sliderIds[k] = sid;
            UIT_obj_Redraw(sid);
        }
        std::int16_t rgb[3] = {};
        // The current colour counts from 1: a current value of 5 reads the percentages of colour
        // 4.
        Percentages(static_cast<std::int16_t>(COLOURWORDS.current - 1), rgb);
        for (int k = 0; k < 3; ++k) {
            UIT_sbar_Attach(p.sliderIds[k], kSliderVisible, kSliderTotal, rgb[k], kSliderCallbacks[k],
                            kSliderHooks[k]);
            UIT_sbar_SetPen(p.sliderIds[k], InterfacePen(kSliderColours[k]));
            DrawValue(k, rgb[k]);
        }
    }
    // The prompts change only when the panel goes from hidden to shown, so opening an open panel
    // repeats nothing.
    if (CurrentCommand() == kColourCommand && COLOURWORDS.panelShown == 0) {
        SES_msg_Show(kMsgPanelPrompt);
        SES_msg_ShowOnLine(kMsgOtherPrompt, 0);
    }
    COLOURWORDS.panelShown = 1;
    SES_input_AddListener(SES_spnl_Event);
    return 0;
}

std::int32_t SES_spnl_Hide(std::int32_t) {
    if (COLOURPANEL.windowId >= 0) {
        const ObjectAttribute hidden = UIT_obj_AttrByte(objattr::visible, 0);
        UIT_obj_SetAttributes(COLOURPANEL.windowId, 1, &hidden);
    }
    SES_input_RemoveHandler(SES_spnl_Event);
    const std::int32_t command = CurrentCommand();
    // The counterpart of the prompt change in SES_spnl_Open, with the two messages swapped. A
    // second hide finds panelShown at 0 and shows nothing.
    if ((command == kColourCommand || command == kToggleCommand) && COLOURWORDS.panelShown == 1) {
        SES_msg_Show(kMsgOtherPrompt);
        SES_msg_ShowOnLine(kMsgPanelPrompt, 0);
    }
    COLOURWORDS.panelShown = 0;
    return 0;
}

void SES_spnl_Close() {
    ColourPanelState& p = COLOURPANEL;
    if (p.windowId >= 0) {
        // The bars are detached while their objects still exist, before the window is destroyed.
        for (std::int32_t& s : p.sliderIds) {
            if (s >= 0) UIT_sbar_Detach(s);
            s = -1;
        }
        std::int32_t pane = 0;
        // The window is normally held by a pane, which is then what has to go; the plain object is
        // destroyed only when no pane is found.
        if (UIT_pane_FindByOwner(p.windowId, pane) == 0) UIT_pane_Destroy(pane);
        else UIT_obj_Destroy(p.windowId);
    }
    p.windowId = -1;
    UIT_panel_Free(p.panel);
    SES_input_RemoveHandler(SES_spnl_Event);
    // With the handles at 0, slider notices and frame calls find no cell and do nothing.
    p.selectedCell = p.currentRow = p.markedCell = 0;
    COLOURWORDS.panelShown = 0;
}

std::int32_t SES_spnl_Draw(InterfaceObject* record) {
    ColourPanelState& p = COLOURPANEL;
    // Each redraw builds the whole content again, from the item panel to the last cell. The window
    // number must already be set, which is why SES_spnl_Open stores it before creating the object.
    if (record == nullptr || p.windowId < 0) return 0;
    UIT_obj_DrawFrame(record);
    UIT_panel_Free(p.panel);
    UIT_desc_CreatePanel(kColourPanelFile, p.panel, 0, GW_WINDOW_BASE + p.windowId, p.windowId);
    PanelStyle style;
    UIT_style_Find("PANEL", style);
    if (!SelectPanelWindow()) return 0;
    GW_seg_Delete(Key(kPartLabels, 0));
    GW_seg_Open(Key(kPartLabels, 0));
    GW_draw_SelectPen(InterfacePen(kTextPen));
    for (int k = 0; k < 3; ++k) GW_draw_Text(kLabelX, kSliderRects[k][1] + 0.02f, kSliderNames[k]);
    GW_seg_Close();
    // The grid: colours 0..119 in rows 1..12, the special colours in row 13.
    p.selectedCell = p.currentRow = p.markedCell = 0;
    // Counts on across the rows, so a cell's colour follows from its place: row index 2, cell 3 is
    // colour 23 with ten cells to a row.
    std::int16_t colour = 0;
    for (int r = 0; r < kColourRows; ++r) {
        ColourRow& row = p.rows[r];
        row.number = r + 1;
        row.handle = Key(kPartRow, r + 1);
        GW_seg_Delete(row.handle);
        // Opening and closing makes an empty row segment, so that it exists before the cells are
        // drawn into it.
        GW_seg_Open(row.handle);
        GW_seg_Close();
        for (int c = 0; c < CellsOf(r); ++c, ++colour) {
            // With these measures cell index 10 still fits, its left edge at -0.9625, while index
            // 11 would reach -1.1325 and is dropped.
            if (CellX(c) - kCellHalfWidth < kCellLeftLimit) break;  // no room left in the row
            ColourCell& cell = row.cells[c];
            cell.colour = colour;
            cell.pen = static_cast<std::int16_t>(PenOf(colour));
            // Keyed by colour and not by place: colour 7 has the handle 0x5C020007.
            cell.handle = Key(kPartCell, colour);
            DrawCell(r, c);
            // Selection and row highlight were cleared above and are restored here from the
            // current colour.
            if (colour + 1 == COLOURWORDS.current) {
                SelectCell(cell.handle);
                HighlightRow(r);
            }
        }
    }
    // Done after the loop, because the search for the marked colour needs the finished grid.
    if (COLOURWORDS.altSwitch != 0) SES_spnl_UpdateIndicators();
    return 0;
}

ColourCell* SES_spnl_FindCell(std::int16_t colour) {
    for (int r = 0; r < kColourRows; ++r)
        for (int c = 0; c < CellsOf(r); ++c)
            if (COLOURPANEL.rows[r].cells[c].handle != 0 && COLOURPANEL.rows[r].cells[c].colour == colour)
                return &COLOURPANEL.rows[r].cells[c];
    return nullptr;
}

std::int32_t SES_spnl_FillRows(std::int16_t colour) {
    // The current colour is set even without a window, and the next draw or open selects its cell.
    // The argument counts from 1.
    COLOURWORDS.current = colour;
    if (COLOURPANEL.windowId < 0) return -1;
    // The last row is left out, since a special colour cannot be the current one. When no cell
    // matches, the old selection stays and the result is still 0.
    for (int r = 0; r < kColourRows - 1; ++r)
        for (int c = 0; c < kColourRowCells; ++c) {
            ColourCell& cell = COLOURPANEL.rows[r].cells[c];
            if (cell.handle == 0 || cell.colour != colour - 1) continue;
            SelectCell(cell.handle);
            ShowCellComponents(cell.colour);
            if (CurrentCommand() == kColourCommand && SES_services().sheetShowStatus) SES_services().sheetShowStatus();
            if (COLOURPANEL.rows[r].handle != COLOURPANEL.currentRow) HighlightRow(r);
            return 0;
        }
    return 0;
}

void SES_spnl_ShowComponents(std::int16_t r, std::int16_t g, std::int16_t b) {
    const std::int16_t v[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
        // The sliders are created after the window's first draw, so a component may have no slider
        // yet.
        if (COLOURPANEL.sliderIds[k] < 0) continue;
        UIT_sbar_SetPosition(COLOURPANEL.sliderIds[k], v[k], kSliderVisible, kSliderTotal);
        DrawValue(k, v[k]);
    }
}

void SES_spnl_SetComponent(std::int32_t component, std::int32_t phase, std::int32_t value) {
    int row = 0, c = 0;
    // The sliders act on the selected cell; with none selected their moves change nothing.
    if (component < 0 || component > 2 || !FindByHandle(COLOURPANEL.selectedCell, row, c)) return;
    ColourCell& cell = COLOURPANEL.rows[row].cells[c];
    std::int16_t rgb[3] = {};
    Percentages(cell.colour, rgb);
    // One component is replaced and all three are written back: 40, 60, 20 with component 1 at 75
    // becomes 40, 75, 20.
    rgb[component] = static_cast<std::int16_t>(value);
    if (cell.colour < kFirstSpecialCell) DSP_colour_SetUser(cell.colour, rgb[0], rgb[1], rgb[2]);
    else DSP_colour_SetSpecial(cell.colour - kFirstSpecialCell, rgb[0], rgb[1], rgb[2]);
    // Asked again after the change, because a colour can have another pen once its components
    // differ.
    const std::int32_t pen = PenOf(cell.colour);
    // While the slider moves, only the cell and the number follow. Recolouring the drawing waits
    // for the end of the change.
    if (phase == -1) {
        if (pen != cell.pen) {
            cell.pen = static_cast<std::int16_t>(pen);
            DrawCell(row, c);
            // Redrawing the cell removed its frame, so it is drawn again.
            DrawCellFrame(cell.handle, kPartSelect, true);
        }
        DrawValue(component, value);
    } else if (phase >= barnote::forward && phase <= barnote::track) {
        COLOURPANEL.startPen = static_cast<std::int16_t>(pen);
    } else if (phase >= barnote::forwardDone && phase <= barnote::trackDone) {
        // Compared with the pen at the start of the change, not with cell.pen, which the moves in
        // between have already brought up to date.
        if (COLOURPANEL.startPen != pen) {
            // The background colour goes to the screen-menu buttons; any other colour recolours
            // its segments.
            if (cell.colour == COLOURTABLE.background) GiveButtonsPen(pen);
            else Recolour(pen);
        }
        // The next change starts from this pen.
        COLOURPANEL.startPen = static_cast<std::int16_t>(pen);
    }
    cell.pen = static_cast<std::int16_t>(pen);
}

void SES_spnl_ApplyToList() {
    // Applies only to command 30 in mode 3 with a list entry chosen; a negative entry means none.
    if (CurrentCommand() == kListCommand && COLOURWORDS.mode == 3 && COLOURWORDS.dlistEntry >= 0)
        DSP_dlist_SetColour(COLOURWORDS.dlistEntry, COLOURWORDS.current);
    // The prompt list of the input type has no window yet, so none is open to close.
}

void SES_spnl_Refresh() {
    if (COLOURPANEL.windowId < 0) return;
    for (int r = 0; r < kColourRows; ++r)
        for (int c = 0; c < CellsOf(r); ++c) {
            ColourCell& cell = COLOURPANEL.rows[r].cells[c];
            if (cell.handle == 0) continue;
            const std::int32_t pen = PenOf(cell.colour);
            // Only cells whose pen differs are recoloured and redrawn, so a call with nothing
            // changed leaves the drawing alone.
            if (pen != cell.pen) {
                Recolour(pen);
                cell.pen = static_cast<std::int16_t>(pen);
                DrawCell(r, c);
                if (cell.handle == COLOURPANEL.selectedCell) DrawCellFrame(cell.handle, kPartSelect, true);
            }
            if (cell.handle == COLOURPANEL.selectedCell) ShowCellComponents(cell.colour);
            // Passed on even when the pen is unchanged, because the current screen menu, and with
            // it the button groups, may be another one.
            if (cell.colour == COLOURTABLE.background) GiveButtonsPen(pen);
        }
}

void SES_spnl_UpdateIndicators() {
    // The old mark is removed first, so a switch value other than 1 leaves the grid unmarked.
    DrawCellFrame(COLOURPANEL.markedCell, kPartAltMark, false);
    COLOURPANEL.markedCell = 0;
    if (COLOURWORDS.altSwitch != 1) return;
    for (int r = 0; r < kColourRows; ++r)
        for (int c = 0; c < CellsOf(r); ++c) {
            const ColourCell& cell = COLOURPANEL.rows[r].cells[c];
            // The alternate colour counts from 0 like the cells, so it is compared without the
            // offset that the current colour needs.
            if (cell.handle == 0 || cell.colour != COLOURWORDS.altColour) continue;
            COLOURPANEL.markedCell = cell.handle;
            DrawCellFrame(cell.handle, kPartAltMark, true);
            return;
        }
}

void SES_spnl_RefreshIndicators() {
    // A silent run changes neither the panel nor the button pen.
    if (SES_sess_Silent != 0) return;
    if (COLOURWORDS.panelShown != 0) {
        SES_spnl_Refresh();
        return;
    }
    // With the panel hidden, the cells wait for the refresh in SES_spnl_Open and only the buttons
    // get their pen now.
    std::int32_t pen = 0;
    DSP_colour_GetSpecialPen(2, pen);
    GiveButtonsPen(pen);
}

std::int32_t SES_spnl_CellCentre(std::int16_t colour, float& x, float& y) {
    for (int r = 0; r < kColourRows; ++r)
        for (int c = 0; c < CellsOf(r); ++c)
            if (COLOURPANEL.rows[r].cells[c].handle != 0 && COLOURPANEL.rows[r].cells[c].colour == colour) {
                // The boxes stand in the middle of their rows, so this is also the centre of the
                // box: colour 0 gives 0.8125, 0.9175. On -1 both values stay as they were.
                x = CellX(c);
                y = RowBottom(r) + kRowHeight / 2;
                return 0;
            }
    return -1;
}

std::int32_t SES_spnl_CurrentRowNumber() {
    const int r = RowOfHandle(COLOURPANEL.currentRow);
    // Rows are reported as 1 to 13, and 0 means none is highlighted.
    return r < 0 ? 0 : r + 1;
}

std::int32_t SES_spnl_SelectedColour() {
    int row = 0, c = 0;
    if (!FindByHandle(COLOURPANEL.selectedCell, row, c)) return -1;
    // Counted from 0, so for a user colour it is one less than COLOURWORDS.current; special
    // colours are reported too.
    return COLOURPANEL.rows[row].cells[c].colour;
}

std::int32_t SES_spnl_Event(RawEvent* raw, std::int16_t*) {
    ColourPanelState& p = COLOURPANEL;
    if (raw == nullptr || p.windowId < 0) return -1;
    PanelItem* item = nullptr;
    // The panel's own buttons see the event first; whatever they take never reaches the grid.
    const std::int32_t filtered = p.panel ? UIT_panel_FilterEvent(raw, p.panel.get(), item) : -1;
    if (filtered >= 0) {
        if (filtered == 1 && item != nullptr) {
            const int row = RowOfHandle(p.currentRow);
            switch (item->key) {
            case SPNL_KEY_RESET:
                DSP_colour_Reset(1);
                // The reset changes the colour table only, so the cells, sliders and buttons are
                // brought into line here.
                SES_spnl_Refresh();
                break;
            // Rows 1..13 cycle: down from 13 reaches 1, up from 1 reaches 13.
            case SPNL_KEY_DOWN: HighlightRow(row < 0 ? 0 : (row + 1) % kColourRows); break;
            // Adding 12 instead of subtracting 1 keeps the remainder from going negative: row
            // index 0 gives 12. Without a highlighted row, up starts at the last row and down at
            // the first.
            case SPNL_KEY_UP: HighlightRow(row < 0 ? kColourRows - 1 : (row + kColourRows - 1) % kColourRows); break;
            default: break;
            }
        }
        return 0;
    }
    // A pick on the grid: the path ends with cell, row and window (innermost
    // first; a mark drawn in a cell adds a level before them). A click with a
    // position (sub-kind 3) is taken as the button pick (4) it is.
    const bool button = raw->subKind == SUB_KEY || raw->subKind == SUB_PICK;
    // Twelve bytes are the three levels of four bytes that a cell pick needs at least.
    if (raw->kind != RAW_DEVICE || (raw->subKind != SUB_SELECT_OTHER && !button) || raw->selectLength < 12)
        return -1;
    const std::int32_t levels = raw->selectLength / 4;
    const auto level = [raw](std::int32_t i) { return static_cast<std::int32_t>(le::u32(raw->select + 4 * i)); };
    // Levels are counted from the end, because a mark adds one in front: a path of 16 bytes has
    // the window at 3, the row at 2 and the cell at 1.
    const std::int32_t window = level(levels - 1), rowKey = level(levels - 2), cellKey = level(levels - 3);
    if (window != GW_WINDOW_BASE + p.windowId && rowKey != p.currentRow) return -1;
    const int row = RowOfHandle(rowKey);
    if (row < 0) return -1;
    // A pick without the button only moves the row highlight; the selected cell and the current
    // colour stay.
    if (!button) {
        HighlightRow(row);
        return 0;
    }
    int r = 0, c = 0;
    if (!FindByHandle(cellKey, r, c)) return -1;
    // Picking the selected cell again counts as handled but repeats no message, redraw or list
    // change.
    if (cellKey == p.selectedCell) return 0;
    SelectCell(cellKey);
    const std::int16_t colour = p.rows[r].cells[c].colour;
    // A special colour can be selected and changed with the sliders, but it never becomes the
    // current drawing colour.
    if (colour >= kFirstSpecialCell) {
        ShowCellComponents(colour);
        return 0;
    }
    COLOURWORDS.current = static_cast<std::int16_t>(colour + 1);
    const std::int32_t command = CurrentCommand();
    // In mode 3 the pick also redraws the sheets and moves the command to state 2 with its
    // message.
    if (command == kColourCommand && COLOURWORDS.mode == 3) {
        if (SES_services().sheetRedrawAll) SES_services().sheetRedrawAll();
        COLOURWORDS.commandState = 2;
        SES_msg_Show(kMsgColourPicked);
    }
    if (command == kColourCommand && COLOURWORDS.mode == 5 && COLOURWORDS.altSwitch != 0) {
        // Stored without the offset of 1, as SES_spnl_UpdateIndicators compares it with the cells'
        // own numbers.
        COLOURWORDS.altColour = colour;
        SES_spnl_UpdateIndicators();
    }
    // The status comes after the colour words are set, so it can show the new choice.
    if (command == kColourCommand && SES_services().sheetShowStatus) SES_services().sheetShowStatus();
    SES_spnl_ApplyToList();
    ShowCellComponents(colour);
    return 0;
}
