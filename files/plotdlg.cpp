// files/plotdlg.cpp — the plot frame dialogue: every value of the working
// frame changed by a form action (key group 3), then stored into the header,
// stored and finished, cleared, or handed to the list plot; and the choice of
// a plotter from the plotting subsystem's catalogue.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/desc.h"
#include "toolkit/form_units.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
#include "toolkit/view.h"

#include "display/draw.h"
#include "display/view.h"
#include "files/cur.h"
#include "files/plot.h"
#include "files/services.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/start.h"
#include "toolkit/smenu.h"

namespace {

// Lower limit for the scales, the height and the width entered in the dialogue, which keeps zero
// and negative values out of the frame.
constexpr float kMinValue = 0.0001f;
// Radians in one degree: multiply to store a typed angle, divide to show a stored one. It is a
// double, so that the conversion is rounded only when the result becomes a float.
constexpr double kRadians = 3.14159265358979323846 / 180.0;

PlotFrame& F() { return PLOTFRAME.frame; }

// The catalogue's plotter count, kept between uses (0: counted again).
std::int32_t g_plotterCount = 0;

// A failed or negative count becomes 0, which is also the mark for not counted yet, so an
// unavailable catalogue is asked again at the next use. Choosing a plotter passes reload 1, while
// the form's text passes 0.
std::int32_t countPlotters(std::int32_t reload) {
    std::int32_t n = 0;
    if (DWF_services().plotterCount(reload, n) != 0 || n < 0) n = 0;
    g_plotterCount = n;
    return n;
}

// Form actions: 1 rotation, 2 corner, 3 frame scale, 4 plot scale factor, 5
// plotter, 6 height, 7 width.
constexpr std::int16_t kActions = 3;
constexpr std::int16_t kClear = pmsg::kMenuClear, kStore = pmsg::kMenuStore;
constexpr std::int16_t kDialoguePrompt = 61;
// The map's prompts: no data shows the plotters by number (the map by name)
// or by name.
constexpr std::int16_t kMapByNumber = 70, kMapByName = 71;

// Removes both the name and the number, because the form's lookup compares the two together. The
// frame's sizes are not touched.
void dropPlotter() {
    std::memset(F().bytes + pframe::kName, ' ', 18);
    F().bytes[pframe::kName + 18] = 0;
    F().bytes[pframe::kName + 19] = 0;
    DWF_plot_SetWord(F(), pframe::kPlotter, kNoPlotter);
}

// One form action on the working frame: 0 done, 1 cancelled; changed when
// a value of the frame became another.
std::int16_t formAction(std::int16_t k, CommandEvent& ev, bool& changed) {
    std::int16_t r = 0;
    // Shared path for the plain numbers: read with the present value as default, and written back
    // only if the entry succeeded and moved it by more than tolerance. It answers changed, which
    // the caller starts at false, so true means that this entry altered the frame.
    const auto real = [&](int offset, int step, float lo, float hi, float tolerance) {
        float v = DWF_plot_Real(F(), offset);
        const float old = v;
        r = DWF_plot_ReadValue(1, step, ev, v, lo, hi);
        if (r == 0 && std::fabs(v - old) > tolerance) {
            DWF_plot_SetReal(F(), offset, v);
            changed = true;
        }
        return changed;
    };
    switch (k) {
    case 1: {
        // The entry works in degrees and the frame in radians. Comparing in degrees means that an
        // accepted default is not converted back and stored with a new rounding. Typing 90 stores
        // about 1.5708.
        float degrees = static_cast<float>(DWF_plot_Real(F(), pframe::kRotation) / kRadians);
        const float old = degrees;
        r = DWF_plot_ReadValue(1, 12, ev, degrees, -360.0f, 360.0f);
        if (r == 0 && degrees != old) {
            DWF_plot_SetReal(F(), pframe::kRotation, static_cast<float>(degrees * kRadians));
            changed = true;
        }
        break;
    }
    case 2: {
        float x = DWF_plot_Real(F(), pframe::kCornerX), y = DWF_plot_Real(F(), pframe::kCornerY);
        const float ox = x, oy = y;
        r = DWF_plot_ReadPoint(1, ev, x, y, -kFrameBound, kFrameBound);
        // The two coordinates are entered together, so a difference in either one stores both.
        if (r == 0 && (x != ox || y != oy)) {
            DWF_plot_SetReal(F(), pframe::kCornerX, x);
            DWF_plot_SetReal(F(), pframe::kCornerY, y);
            changed = true;
        }
        break;
    }
    case 3: real(pframe::kFrameScale, 14, kMinValue, kFrameBound, 0); break;
    case 4:
        // The factor also lives outside the frame, so a change is passed on at once and the views
        // are redrawn with it. An entry that leaves the value alone skips the redraw.
        if (real(pframe::kPlotScale, 13, kMinValue, kFrameBound, 0)) {
            DWF_services().setPlotScaleFactor(DWF_plot_Real(F(), pframe::kPlotScale));
            DSP_view_RedrawAll();
        }
        break;
    case 5:
        r = DWF_plot_ChoosePlotter();
        // DWF_plot_ChoosePlotter ends by allowing the mode toggle again, which suits the method
        // menu; the dialogue runs with it off, so it is switched back here.
        SES_cmd_AllowModeToggle(0);
        changed = true;
        break;
    case 6:
    case 7: {
        const int offset = k == 6 ? pframe::kHeight : pframe::kWidth;
        // Taken before the entry, because dropPlotter changes the answer. The tolerance in the
        // next test keeps a retyped size that differs only by rounding from costing the frame its
        // plotter.
        const bool chosen = DWF_plot_PlotterChosen(F());
        if (real(offset, k == 6 ? 5 : 6, kMinValue, kFrameBound, kFrameTolerance) && chosen) {
            const float v = DWF_plot_Real(F(), offset);
            dropPlotter();
            DWF_plot_SetReal(F(), offset, v);
        }
        break;
    }
    default: break;
    }
    return r;
}

}  // namespace

// Only the first 12 characters are compared with the text for no plotter; a difference in any of
// them means that a plotter is chosen.
bool DWF_plot_PlotterChosen(const PlotFrame& f) {
    for (int i = 0; i < 12; ++i)
        if (f.bytes[pframe::kName + i] != kNoPlotterText[i]) return true;
    return false;
}

void DWF_plot_ResetPlotterCount() { g_plotterCount = 0; }

// What the dialogue borrows and has to give back: the view's attributes and the screen menu
// selection. DWF_plot_SaveViewState fills it and DWF_plot_CloseFrameForm reads it.
FrameViewState FRAMEVIEW;
FrameFormState FRAMEFORM;

namespace {

// The view's four kept attributes: centre, zoom, angle and rectangle.
void viewAttributes(ObjectAttribute a[4]) {
    // The positions matter to DWF_plot_SaveViewState, which reads the values back by index: 0
    // centre, 1 zoom, 2 rotation, 3 rectangle.
    a[0].code = objattr::centre;
    a[1].code = objattr::zoom;
    a[2].code = objattr::rotation;
    a[3].code = objattr::rect;
}

// The busy flag as it was before the form took the view.
std::int32_t g_busyBefore = 1;

}  // namespace

void DWF_plot_SaveViewState() {
    std::int32_t id = -1;
    PLOTFRAME.view = UIT_smenu_GetCurrentButton(id) >= 0 && id > 0 ? id : -1;
    // Cleared first, so that saved stays false on each early return below. Closing the form then
    // leaves the view's attributes alone instead of writing zeros into them.
    FRAMEVIEW = FrameViewState{};
    // Without a screen menu nothing is selected or given back.
    std::int32_t item = 0, has8 = 0;
    const std::int32_t selection = UIT_smenu_GetSelection(item, has8);
    if (selection == 0 || selection == SMENU_E_STATE) {
        FRAMEVIEW.item = item;
        FRAMEVIEW.has8 = has8 ? 1 : 0;
    }
    FRAMEVIEW.view = PLOTFRAME.view;
    if (FRAMEVIEW.view <= 0) return;
    ObjectAttribute a[4];
    viewAttributes(a);
    if (UIT_obj_GetAttributes(FRAMEVIEW.view, 4, a) < 0) return;
    FRAMEVIEW.centre[0] = UIT_obj_AttrFloat(a[0], 0);
    FRAMEVIEW.centre[1] = UIT_obj_AttrFloat(a[0], 1);
    FRAMEVIEW.zoom = UIT_obj_AttrFloat(a[1], 0);
    FRAMEVIEW.rotation = UIT_obj_AttrFloat(a[2], 0);
    for (int i = 0; i < 4; ++i) FRAMEVIEW.rect[i] = UIT_obj_AttrFloat(a[3], i);
    FRAMEVIEW.saved = true;
}

// Needs DWF_plot_SaveViewState before it, since it clears the menu selection and changes the
// view's rectangle. The early returns leave the view where it is, but the busy flag and the
// selection have changed by then; DWF_plot_CloseFrameForm puts those back whether or not the view
// moved.
void DWF_plot_PlaceViewAboveForm() {
    g_busyBefore = DSP_view_GetBusyFlag();
    DSP_view_SetBusyFlag(0);
    UIT_view_HideAux();
    if (FRAMEVIEW.has8) UIT_smenu_SetItemSelected(0, 8);
    if (FRAMEVIEW.item != 0) UIT_smenu_SelectItem(0);
    if (FRAMEFORM.form < 0) return;  // without a form the view stays where it is
    ObjectAttribute form[1];
    form[0].code = objattr::rect;
    if (UIT_obj_GetAttributes(FRAMEFORM.form, 1, form) < 0) return;
    // The view gets the strip from the form's top edge up to 1: a form ending at -0.4 gives the
    // rectangle -1, -0.4, 1, 1. The upper limit of 0.9 keeps a tenth of a unit for the view even
    // under a very tall form.
    const float top = std::clamp(UIT_obj_AttrFloat(form[0], 3), -1.0f, 0.9f);
    std::int32_t view = -1;
    if (UIT_smenu_GetCurrentButton(view) < 0 || view <= 0) return;
    const ObjectAttribute rect = UIT_obj_AttrFloats(objattr::rect, -1, top, 1, 1);
    UIT_obj_SetAttributes(view, 1, &rect);
}

// Also runs when no form could be opened, as the view and the menu still have to be restored. The
// edit is ended and the handler removed before the panel they work on is freed.
void DWF_plot_CloseFrameForm() {
    if (FRAMEFORM.form >= 0) {
        UIT_panel_EndEdit(FRAMEFORM.panel.get());
        UIT_services().removeHandler(DWF_plot_FrameFormEvent);
        // The panel goes while its window is there (freeing it selects it).
        UIT_panel_Free(FRAMEFORM.panel);
        UIT_obj_Destroy(FRAMEFORM.form);
        FRAMEFORM.form = -1;
    }
    if (FRAMEVIEW.saved) {
        const ObjectAttribute a[4] = {
            UIT_obj_AttrFloats(objattr::centre, FRAMEVIEW.centre[0], FRAMEVIEW.centre[1]),
            UIT_obj_AttrFloats(objattr::zoom, FRAMEVIEW.zoom), UIT_obj_AttrFloats(objattr::rotation, FRAMEVIEW.rotation),
            UIT_obj_AttrFloats(objattr::rect, FRAMEVIEW.rect[0], FRAMEVIEW.rect[1], FRAMEVIEW.rect[2],
                               FRAMEVIEW.rect[3])};
        // Writes to the view that was saved, by its id, and not to whichever view is current by
        // now.
        UIT_obj_SetAttributes(FRAMEVIEW.view, 4, a);
    }
    if (FRAMEVIEW.item != 0) UIT_smenu_SelectItem(FRAMEVIEW.item);
    if (FRAMEVIEW.has8) UIT_smenu_SetItemSelected(1, 8);
    DSP_view_SetBusyFlag(g_busyBefore);
}

void DWF_plot_ShowFramePreview(const PlotFrame& f) {
    PreviewFrameRecord r;
    r.defined = DWF_plot_Word(f, pframe::kPresent);
    r.angle = DWF_plot_Real(f, pframe::kRotation);
    r.x = DWF_plot_Real(f, pframe::kCornerX);
    r.y = DWF_plot_Real(f, pframe::kCornerY);
    r.scale = DWF_plot_Real(f, pframe::kFrameScale);
    r.height = DWF_plot_Real(f, pframe::kHeight);
    r.width = DWF_plot_Real(f, pframe::kWidth);
    r.printable = DWF_plot_Word(f, pframe::kChooser);
    r.plotter = DWF_plot_Word(f, pframe::kPlotter);
    // The preview looks a plotter up by its name's first 12 characters; a
    // frame of no plotter shows its own size.
    if (DWF_plot_PlotterChosen(f)) std::memcpy(r.plotterName, f.bytes + pframe::kName, kPreviewPlotterNameChars);
    // An open preview is closed before the new one is opened, so this can be called again after
    // each change to the frame.
    UIT_view_ClosePreview();
    UIT_view_OpenPreview(r, 0);
}

// Several items lead to one action: either coordinate asks for the whole corner, and a size on
// paper asks for the frame's own height or width. 0 means that the item has no action.
std::int16_t DWF_plot_FormAction(std::int32_t key) {
    switch (key) {
    case pform::kRotation: return 1;
    case pform::kCornerX:
    case pform::kCornerY: return 2;
    case pform::kFrameScale: return 3;
    case pform::kPlotScale: return 4;
    case pform::kPlotter: return 5;
    case pform::kHeight:
    case pform::kScaledHeight: return 6;
    case pform::kWidth:
    case pform::kScaledWidth: return 7;
    default: return 0;
    }
}

// Connects a click in the form with the waiting prompts. The action number goes into formSelection
// and the event is reported as no data, which wakes the wait; the reader or the dialogue then
// looks at formSelection to tell the click from plain no data.
std::int32_t DWF_plot_FrameFormEvent(RawEvent* raw, std::int16_t* classWord) {
    if (classWord) *classWord = 0;
    Panel* panel = FRAMEFORM.panel.get();
    if (!panel || !raw) return -1;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel, item);
    if (r < 0) return r;
    // The panel took the event but no item was selected, so the class word stays 0 and
    // formSelection is left alone.
    if (r != 1 || item == nullptr) return 0;
    const std::int16_t action = DWF_plot_FormAction(item->key);
    if (action == 0) return 0;
    PLOTFRAME.formSelection = action;
    if (classWord) *classWord = EV_NODATA;
    return 0;
}

// The names stand in the order of kUnitFactors, and the two have to stay in step.
// DWF_plot_FrameFormTexts tests for the fallback word "units" and then shows the factor itself, so
// changing that word means changing it there too.
const char* DWF_plot_UnitText(double unitsPerInch) {
    static constexpr const char* kNames[5] = {"in", "ft", "mm", "cm", "m"};
    for (int i = 0; i < 5; ++i)
        if (std::fabs(unitsPerInch - kUnitFactors[i]) <= kFrameTolerance) return kNames[i];
    return "units";
}

// Looks the frame's plotter up in the catalogue by number and name. format comes back true only
// for a listed plotter that has a format while the frame's chooser word is 0; the caller then
// shows the paper sizes at full size.
std::string DWF_plot_PlotterText(const PlotFrame& f, bool& format) {
    format = false;
    if (!DWF_plot_PlotterChosen(f)) return "No plotter: own size";
    char stored[pframe::kNameBytes + 1] = {};
    std::memcpy(stored, f.bytes + pframe::kName, pframe::kNameBytes);
    // The name is kept padded with blanks or zeros, so the padding is cut from the end; otherwise
    // "A1" followed by blanks would not compare equal to the catalogue's "A1".
    for (int i = pframe::kNameBytes - 1; i >= 0 && (stored[i] == ' ' || stored[i] == '\0'); --i) stored[i] = '\0';
    const std::int16_t number = DWF_plot_Word(f, pframe::kPlotter);
    if (g_plotterCount == 0) countPlotters(0);
    for (std::int32_t i = 0; i < g_plotterCount; ++i) {
        FilesPlotter p;
        if (DWF_services().plotterEntry(i, p) != 0) break;
        p.name[sizeof p.name - 1] = '\0';
        // The frame keeps at most 19 characters of the name.
        if (p.number != number || std::strncmp(p.name, stored, 19) != 0 ||
            (std::strlen(p.name) < 19 && std::strlen(stored) != std::strlen(p.name)))
            continue;
        format = DWF_plot_Word(f, pframe::kChooser) == 0 && p.format != 0;
        char text[40];
        // The name is padded and cut to exactly 20 characters, so the suffix starts in the same
        // column for every plotter.
        std::snprintf(text, sizeof text, "%-20.20s%s", p.name, format ? kFormatSuffix : kPaperSuffix);
        return text;
    }
    // The plotter may have left the catalogue since the frame was stored. Its kept name is still
    // shown, so the operator can see what the frame asks for.
    return std::string(stored) + " (not listed)";
}

// Fills every value of the form from the working frame, so it is called when the panel is built
// and again after a change. Without a form there is no panel, and it does nothing.
void DWF_plot_FrameFormTexts() {
    Panel* panel = FRAMEFORM.panel.get();
    if (!panel) return;
    const PlotFrame& f = F();
    const double unit = DRAFTSET.unitFactor;
    const char* u = DWF_plot_UnitText(unit);
    char text[64];
    // text is one buffer shared by all the items, so each value has to be formatted and put before
    // the next one is formatted.
    const auto put = [&](std::int32_t key) { UIT_panel_SetItemText(panel, key, text); };
    const auto length = [&](std::int32_t key, double v) {
        std::snprintf(text, sizeof text, "%.4f %s", v, u);
        put(key);
    };
    // Whole degrees, minutes and seconds of the angle rounded to the second:
    // the angle is kept in radians in single precision.
    const double degrees = DWF_plot_Real(f, pframe::kRotation) / kRadians;
    // Rounding the whole angle to seconds first lets the carry run through: 29.99999 degrees is
    // 108000 seconds and shows 30 00' 00", not 29 59' 60". For -30.5 degrees, 109800 seconds give
    // 30, 30 and 0 with a minus sign. An angle that rounds to 0 gets no sign.
    const long long seconds = std::isfinite(degrees) ? std::llround(std::fabs(degrees) * 3600.0) : 0;
    std::snprintf(text, sizeof text, "%s%lld %02lld' %02lld\"", degrees < 0 && seconds > 0 ? "-" : "", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    put(pform::kRotation);
    length(pform::kCornerX, DWF_plot_Real(f, pframe::kCornerX));
    length(pform::kCornerY, DWF_plot_Real(f, pframe::kCornerY));
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(DWF_plot_Real(f, pframe::kFrameScale)));
    put(pform::kFrameScale);
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(DWF_plot_Real(f, pframe::kPlotScale)));
    put(pform::kPlotScale);
    length(pform::kHeight, DWF_plot_Real(f, pframe::kHeight));
    length(pform::kWidth, DWF_plot_Real(f, pframe::kWidth));
    if (std::strcmp(u, "units") == 0) std::snprintf(text, sizeof text, "%.4g per inch", unit);
    else std::snprintf(text, sizeof text, "%s", u);
    put(pform::kUnit);
    bool format = false;
    const std::string plotter = DWF_plot_PlotterText(f, format);
    std::snprintf(text, sizeof text, "%s", plotter.c_str());
    put(pform::kPlotter);
    // On paper: the sizes at the frame scale; a format drawing at full size.
    const double scale = format ? 1.0 : DWF_plot_Real(f, pframe::kFrameScale);
    length(pform::kScaledHeight, DWF_plot_Real(f, pframe::kHeight) * scale);
    length(pform::kScaledWidth, DWF_plot_Real(f, pframe::kWidth) * scale);
}

// Does nothing while FRAMEFORM.form holds no id, so a call made during the form's creation passes
// without effect. Otherwise the panel is freed and built again, and its texts have to be filled in
// anew.
std::int32_t DWF_plot_FrameFormInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (FRAMEFORM.form < 0 || UIT_obj_Find(FRAMEFORM.form, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    UIT_panel_Free(FRAMEFORM.panel);
    UIT_desc_CreatePanel(kFrameForm, FRAMEFORM.panel, 0, GW_WINDOW_BASE + FRAMEFORM.form, FRAMEFORM.form);
    DWF_plot_FrameFormTexts();
    return 0;
}

namespace {

// The form below the view: over the drawing area, else over the screen; -1
// when its description cannot be read (the dialogue goes on without it).
void openFrameForm() {
    // Keeps a form that is already open, so a second one cannot replace its id and leave the first
    // without an owner.
    if (FRAMEFORM.form >= 0) return;
    std::int32_t id = UIT_desc_CreateForm(kFrameForm, OBJ_DRAWING_AREA, DWF_plot_FrameFormInit, nullptr,
                                          DWF_plot_FrameFormEvent);
    if (id < 0)
        id = UIT_desc_CreateForm(kFrameForm, OBJ_ROOT, DWF_plot_FrameFormInit, nullptr, DWF_plot_FrameFormEvent);
    if (id < 0) return;
    // Recorded before the redraw, because DWF_plot_FrameFormInit finds the form through this id.
    FRAMEFORM.form = id;
    UIT_obj_Redraw(id);
}

}  // namespace

// State of the plotter map. hits takes a drawn marker's number to its catalogue index; highlighted
// and armed are marker numbers, whereas picked is a catalogue index, so they must not be mixed.
PlotterMap PLOTTERMAP;

// Segment key of a drawn marker: marker 3 is 0x5D000003. The mask keeps the number within 20 bits,
// so it cannot run into the upper bits.
std::int32_t DWF_plot_PlotterMapKey(std::int32_t hit) { return 0x5D000000 | (hit & 0xFFFFF); }

namespace {

// Key of the map's background segment. Marker keys end at 0x5D0FFFFF, so it can never equal one of
// them.
constexpr std::int32_t kMapFrameKey = 0x5DFFFFFF;
// The pens of the window lists' style: ground, text, highlight.
struct MapPens {
    std::int32_t ground = 0, text = 1, marked = 11;
};
// When the list style cannot be found, the pens keep the defaults of MapPens and the map can still
// be drawn.
MapPens pens() {
    PanelStyle s;
    MapPens p;
    if (UIT_style_Find(kListStyleWindow, s) == 0) {
        p.ground = s.body.colours[0];
        p.text = s.body.colours[1];
        p.marked = s.body.colours[4];
    }
    return p;
}

std::int32_t mapKey(std::size_t hit) { return DWF_plot_PlotterMapKey(static_cast<std::int32_t>(hit)); }

// The words of a device event's select data.
std::vector<std::int32_t> selectWords(const RawEvent& raw) {
    std::vector<std::int32_t> v;
    // The reported length is held to the size of the buffer before it is used, and only whole
    // words count: 10 bytes give two words and the last two bytes are dropped.
    const int n = std::clamp(raw.selectLength, 0, kRawSelectBytes) / 4;
    for (int i = 0; i < n; ++i) v.push_back(le::s32(raw.select + 4 * i));
    return v;
}

// Makes the map's window the one the drawing calls act on. Drawing and deleting segments have to
// wait for true, or they would act on whatever window was selected before.
bool selectMap() {
    InterfaceObject* rec = nullptr;
    return PLOTTERMAP.window >= 0 && UIT_obj_Find(PLOTTERMAP.window, rec) == 0 && rec &&
           GW_win_Select(rec->handle) == GW_OK;
}

void deleteItems() {
    // The keys are worked out from the number of hits, so the segments have to be deleted before
    // the list is cleared.
    for (std::size_t i = 0; i < PLOTTERMAP.hits.size(); ++i) GW_seg_Delete(mapKey(i));
    GW_seg_Delete(kMapFrameKey);
    PLOTTERMAP.hits.clear();
    PLOTTERMAP.highlighted = -1;
}

}  // namespace

std::int16_t DWF_plot_OpenPlotterMap() {
    DWF_plot_ClosePlotterMap();
    const std::int32_t id = UIT_obj_NewId();
    ObjectAttribute attrs[4];
    attrs[0] = UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1);
    attrs[1] = UIT_obj_AttrFloats(objattr::priority, 0.3f);
    attrs[2] = UIT_obj_AttrByte(objattr::displayMode, 2);
    attrs[3].code = objattr::drawFn;  // the map draws itself
    // Over the drawing area; a session without one shows it over the screen.
    InterfaceObject* area = nullptr;
    const std::int32_t parent = UIT_obj_Find(OBJ_DRAWING_AREA, area) == 0 ? OBJ_DRAWING_AREA : OBJ_ROOT;
    if (id <= 0 || UIT_obj_Create(id, parent, 0, 4, attrs, 0) != 0) return 1;
    // Recorded before the drawing, because selectMap finds the window through it, and so that a
    // failed drawing can be undone by DWF_plot_ClosePlotterMap.
    PLOTTERMAP.window = id;
    PLOTTERMAP.picked = -1;
    PLOTTERMAP.pickedFlag = 0;
    if (DWF_plot_DrawPlotterMap() != 0) {
        DWF_plot_ClosePlotterMap();
        return 1;
    }
    SES_input_AddListener(DWF_plot_PlotterMapEvent);
    return 0;
}

// Draws the map from the catalogue as it is now, after removing what an earlier drawing left, so
// it also serves the reload and the change of labels. It answers 1 when the window cannot be
// selected or no marker was drawn.
std::int16_t DWF_plot_DrawPlotterMap() {
    if (!selectMap()) return 1;
    deleteItems();
    std::vector<FilesPlotter> plotters;
    for (std::int32_t i = 0; i < g_plotterCount; ++i) {
        FilesPlotter p;
        if (DWF_services().plotterEntry(i, p) != 0) break;
        plotters.push_back(p);
    }
    if (plotters.empty()) return 1;
    // The box of every position, at least -5..5 each way.
    double x0 = -5, y0 = -5, x1 = 5, y1 = 5;
    // Plotters that are not in use get no marker but still count here, so the scale of the map
    // does not depend on which ones are in use.
    for (const FilesPlotter& p : plotters) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double w = x1 - x0 > 0 ? x1 - x0 : 1, h = y1 - y0 > 0 ? y1 - y0 : 1;
    const MapPens pen = pens();
    GW_seg_Open(kMapFrameKey);
    GW_draw_SelectPen(pen.ground);
    GW_draw_Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    GW_draw_SelectPen(pen.text);
    GW_draw_Polyline({{-0.98f, -0.98f}, {0.98f, -0.98f}, {0.98f, 0.98f}, {-0.98f, 0.98f}, {-0.98f, -0.98f}});
    GW_seg_Close();
    constexpr float kMark = 0.02f;
    // Labels half a catalogue unit high on the map (the map's 1.8 window
    // units of 2 take the box's height), held to 0.005..0.025 of the window
    // so that a wide spread stays readable and a narrow one does not crowd.
    constexpr double kLabelUnits = 0.5, kLabelMin = 0.005, kLabelMax = 0.025;
    // For a box 30 high this gives 0.5 * 0.9 / 30 = 0.015. The smallest box, 10 high, gives 0.045
    // and is held to 0.025; one 100 high gives 0.0045 and is raised to 0.005.
    const double labelHeight = std::clamp(kLabelUnits * 0.9 / h, kLabelMin, kLabelMax);
    GW_draw_SetTextHeight(static_cast<float>(labelHeight));
    for (std::size_t i = 0; i < plotters.size(); ++i) {
        const FilesPlotter& p = plotters[i];
        if (p.kind != 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // not in use
        // Maps the box onto -0.9..0.9, which leaves a margin inside the border line. In a box from
        // -5 to 20, a plotter at 0 lands at -0.9 + 1.8 * 5 / 25 = -0.54 and one at 20 lands at
        // 0.9.
        const float x = static_cast<float>(-0.9 + 1.8 * (p.x - x0) / w);
        const float y = static_cast<float>(-0.9 + 1.8 * (p.y - y0) / h);
        // Markers are numbered as they are drawn, not by catalogue index. With entries 0, 1 and 2
        // and entry 1 not in use, hits becomes 0, 2 and marker 1 stands for entry 2.
        const std::size_t hit = PLOTTERMAP.hits.size();
        GW_seg_Open(mapKey(hit));
        GW_draw_SelectPen(pen.text);
        GW_draw_Polygon({{x - kMark, y - kMark}, {x + kMark, y - kMark}, {x + kMark, y + kMark}, {x - kMark, y + kMark}});
        char label[40];
        if (PLOTTERMAP.byNumber) std::snprintf(label, sizeof label, "%d", static_cast<int>(p.number));
        else std::snprintf(label, sizeof label, "%.32s", p.name);
        GW_draw_Text(x + 2 * kMark, y - kMark, label);
        GW_seg_Close();
        PLOTTERMAP.hits.push_back(static_cast<std::int32_t>(i));
    }
    GW_draw_SetTextHeight(0);
    GW_draw_Update();
    return PLOTTERMAP.hits.empty() ? 1 : 0;
}

// Turns device events on the map into a pick. A key event on a marker highlights and arms it, and
// the locator press that follows commits the armed one as a catalogue index. That press is
// reported as no data, which wakes the wait in DWF_plot_ChoosePlotter. Events that are not for the
// map are answered with -1.
std::int32_t DWF_plot_PlotterMapEvent(RawEvent* raw, std::int16_t* classWord) {
    if (!raw || PLOTTERMAP.window < 0 || raw->kind != RAW_DEVICE) return -1;
    const std::vector<std::int32_t> v = selectWords(*raw);
    // The first word is the key of the segment that was hit; the second has to carry 1 in its top
    // byte and the map's window in its low 16 bits, or the event belongs elsewhere.
    if (v.size() < 2 || (static_cast<std::uint32_t>(v[1]) >> 24) != 1 || (v[1] & 0xFFFF) != PLOTTERMAP.window) return -1;
    std::int32_t hit = -1;
    for (std::size_t i = 0; i < PLOTTERMAP.hits.size(); ++i)
        if (v[0] == mapKey(i)) hit = static_cast<std::int32_t>(i);
    switch (raw->subKind) {
    case SUB_SELECT_MOVE:
    case SUB_SELECT_OTHER:
    case SUB_KEY:
        if (hit < 0) return -1;
        // The highlight follows the pointer; the pick is kept apart from it.
        if (PLOTTERMAP.highlighted >= 0 && PLOTTERMAP.highlighted != hit)
            GW_seg_SetPen(mapKey(static_cast<std::size_t>(PLOTTERMAP.highlighted)), pens().text);
        GW_seg_SetPen(mapKey(static_cast<std::size_t>(hit)), pens().marked);
        GW_draw_Update();
        PLOTTERMAP.highlighted = hit;
        if (raw->subKind == SUB_KEY) PLOTTERMAP.armed = hit;
        return 0;
    case SUB_LOC_PRESS:
        if (PLOTTERMAP.armed < 0) return -1;
        PLOTTERMAP.picked = PLOTTERMAP.hits[static_cast<std::size_t>(PLOTTERMAP.armed)];
        PLOTTERMAP.pickedFlag = 1;
        PLOTTERMAP.armed = -1;
        if (classWord) *classWord = EV_NODATA;
        return 0;
    default: return -1;
    }
}

void DWF_plot_ClosePlotterMap() {
    if (PLOTTERMAP.window < 0) return;
    // The segments are deleted while their window still exists and can be selected; the window
    // itself goes afterwards in any case.
    if (selectMap()) deleteItems();
    UIT_obj_Destroy(PLOTTERMAP.window);
    PLOTTERMAP.window = -1;
    PLOTTERMAP.hits.clear();
    PLOTTERMAP.highlighted = PLOTTERMAP.armed = -1;
}

// Copies a catalogue plotter into the frame: size, name, number and a rotation that sets the frame
// upright in the view. The corner is not touched. The checks come before the first write, so an
// answer of 1 leaves f unchanged.
std::int16_t DWF_plot_TakePlotter(PlotFrame& f, std::int32_t index, float viewAngle) {
    FilesPlotter p;
    if (index < 0 || DWF_services().plotterEntry(index, p) != 0) return 1;
    // Written as a negated comparison so that a NaN factor is refused together with zero and
    // negative ones; the factor is a divisor below.
    if (!(p.unitFactor > 0) || !std::isfinite(p.width) || !std::isfinite(p.height)) return 1;
    const double unit = DRAFTSET.unitFactor > 0 ? DRAFTSET.unitFactor : 1.0;
    DWF_plot_SetReal(f, pframe::kRotation, -viewAngle);
    // Converts from the plotter's unit to the drawing's through the two factors per inch: a height
    // of 24 with factor 1, in a drawing with factor 25.4, becomes 25.4 * 24 / 1 = 609.6.
    DWF_plot_SetReal(f, pframe::kHeight, static_cast<float>(unit * p.height / p.unitFactor));
    DWF_plot_SetReal(f, pframe::kWidth, static_cast<float>(unit * p.width / p.unitFactor));
    p.name[sizeof p.name - 1] = '\0';
    DWF_plot_SetPlotterName(f, p.name);
    DWF_plot_SetWord(f, pframe::kPlotter, static_cast<std::int16_t>(p.number));
    return 0;
}

// Runs the map until a plotter is picked (0) or the choice is left (1), working on the shared
// frame. Once the map is open the loop is left only by break, so the menu line, the map and the
// mode toggle are put back in one place.
std::int16_t DWF_plot_ChoosePlotter() {
    if (g_plotterCount == 0) countPlotters(1);
    if (g_plotterCount == 0 || DWF_plot_OpenPlotterMap() != 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    SES_cmd_AllowModeToggle(0);
    SES_msg_ClearLine(2);
    SES_msg_ShowOnLine(pmsg::kMenuMap, 0);
    std::int16_t result = 1;
    for (;;) {
        SES_msg_Show(PLOTTERMAP.byNumber ? kMapByName : kMapByNumber);
        if (PLOTFRAME.pending) SES_msg_Show(PLOTFRAME.pending);
        PLOTFRAME.pending = 0;
        const CommandEvent e = DWF_cmd_WaitInput(0x4000 | 0x800 | 0x400 | 0x200);
        if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) {
            PLOTFRAME.ended = true;
            break;
        }
        // Key 1 of the map's menu reads the catalogue again and redraws. If nothing can be drawn
        // any more, the message is shown but the loop goes on, so the operator can reload once
        // more or leave with key 2.
        if (e.cls == EV_FKEY && e.group == pmsg::kMenuMap && e.key == 1) {
            countPlotters(1);
            if (DWF_plot_DrawPlotterMap() != 0) PLOTFRAME.pending = pmsg::kNoPlotter;
            continue;
        }
        if (e.cls == EV_FKEY && e.group == pmsg::kMenuMap && e.key == 2) break;
        if (e.cls != EV_NODATA) continue;
        // No data means two things here, and pickedFlag tells them apart: DWF_plot_PlotterMapEvent
        // sets it when a marker was chosen.
        if (!PLOTTERMAP.pickedFlag) {
            // Before a pick no data labels the plotters the other way.
            PLOTTERMAP.byNumber = PLOTTERMAP.byNumber ? 0 : 1;
            DWF_plot_DrawPlotterMap();
            continue;
        }
        if (PLOTTERMAP.picked >= 0) DWF_plot_TakePlotter(F(), PLOTTERMAP.picked, DWF_plot_ViewAngle());
        result = 0;
        break;
    }
    SES_msg_Erase(pmsg::kMenuMap);
    DWF_plot_ClosePlotterMap();
    SES_cmd_AllowModeToggle(1);
    return result;
}

std::int16_t DWF_plot_FrameByPlotter() {
    // The catalogue is checked before the corner is asked for, so the operator does not enter a
    // point for a frame that cannot be finished.
    if (g_plotterCount == 0) countPlotters(1);
    if (g_plotterCount == 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    SES_msg_ClearLine(1);
    SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
    DWF_plot_ResetFrame(F());
    CommandEvent ev;
    float x = 0, y = 0;
    if (DWF_plot_ReadPoint(0, ev, x, y, -kFrameBound, kFrameBound) != 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    DWF_plot_SetReal(F(), pframe::kCornerX, x);
    DWF_plot_SetReal(F(), pframe::kCornerY, y);
    // The corner is already in the frame; the chosen plotter adds the size, the rotation and the
    // name to it.
    return DWF_plot_ChoosePlotter();
}

// Loops over one event at a time, edits the working frame and stores it only on request. done
// becomes 1 only after storing and finishing; the answer is 512 when a command or the end of input
// broke in, else 0.
std::int16_t DWF_plot_FrameDialogue(std::int16_t& done) {
    done = 0;
    PLOTFRAME.formSelection = 0;
    openFrameForm();
    // Follows openFrameForm because it reads the form's rectangle to find the room left for the
    // view.
    DWF_plot_PlaceViewAboveForm();
    DWF_plot_ShowFramePreview(F());
    SES_msg_ClearLine(1);
    // question is what no data will confirm: 1 store, 2 store and finish, 3 clear, 0 nothing. It
    // starts at 2, so no data given straight away stores the frame and ends the dialogue.
    std::int16_t question = 2, action = 0, result = 0;
    CommandEvent ev;
    // Set when ev already holds the next event, left over from an entry or made from a click; the
    // next round then handles it without prompting or waiting.
    bool haveEvent = false;
    for (;;) {
        if (!haveEvent) {
            if (PLOTFRAME.pending) SES_msg_Show(PLOTFRAME.pending);
            PLOTFRAME.pending = 0;
            SES_msg_ShowOnLine(kStore, 0);
            SES_msg_ShowOnLine(kClear, 0);
            SES_msg_ShowOnLine(kActions, 0);
            // The question, or the prompt while none is asked, on line 2.
            if (question == 1) SES_msg_SetHighlight(kStore, 1);
            else if (question == 2) SES_msg_SetHighlight(kStore, 2);
            else if (question == 3) SES_msg_SetHighlight(kClear, 1);
            SES_msg_Show(question == 1   ? pmsg::kAskStore
                         : question == 2 ? pmsg::kAskStoreEnd
                         : question == 3 ? pmsg::kAskClear
                                         : kDialoguePrompt);
            ev = DWF_cmd_WaitInput(0x400 | 0x800 | 0x200);
        }
        haveEvent = false;
        if (ev.cls == EV_COMMAND || ev.cls == SES_EVENT_ENDED) {
            result = 512;
            break;
        }
        if (ev.cls == EV_FKEY && ev.group == kActions) {
            // formAction overwrites ev with the input that ended the entry, so the action key is
            // kept in order to ask the same item again.
            const CommandEvent kept = ev;
            SES_msg_SetHighlight(kStore, 0);
            SES_msg_SetHighlight(kClear, 0);
            // An edit withdraws the standing question, so no data given during or after it cannot
            // store or clear the frame by accident.
            question = 0;
            action = ev.key;
            if (action != 5) SES_msg_SetHighlight(kActions, action);
            bool changed = false;
            result = formAction(action, ev, changed);
            if (PLOTFRAME.ended) {
                result = 512;
                break;
            }
            // Choosing a plotter is complete in itself, so unlike the typed values it is not asked
            // again.
            if (action == 5) action = 0;
            if (changed) {
                DWF_plot_ShowFramePreview(F());
                DWF_plot_FrameFormTexts();
            }
            // The same item is asked again until another item or a key is given.
            if (action != 0 && PLOTFRAME.formSelection == 0 && ev.cls != EV_FKEY) {
                ev = kept;
                haveEvent = true;
            } else if (ev.cls == EV_FKEY || (PLOTFRAME.formSelection != 0 && ev.cls == EV_NODATA)) {
                // The key that ended the entry, or the click on another item
                // of the form, is handled at once.
                haveEvent = true;
            }
            continue;
        }
        action = 0;
        if (ev.cls == EV_FKEY && ev.group == kClear && ev.key == 1) {
            question = 3;
        } else if (ev.cls == EV_FKEY && ev.group == kStore) {
            if (ev.key == 1) question = 1;
            else if (ev.key == 2) question = 2;
            else if (ev.key == 3) {
                PLOTFRAME.optionsFlag = 1;
                // The frame and the drawing's entry are copied because the dialogue ends here
                // without storing, and DWF_plot_FrameCommand then loads the working frame anew.
                PLOTFRAME.optionBlock = F();
                DWF_cur_GetEntry(PLOTFRAME.optionEntry);
                break;
            } else if (ev.key == 4) {
                break;
            }
        } else if (ev.cls == EV_NODATA) {
            if (PLOTFRAME.formSelection) {
                // A click on a form item is rewritten as the matching action key, so both take the
                // same path above.
                ev.cls = EV_FKEY;
                ev.group = kActions;
                ev.key = PLOTFRAME.formSelection;
                // Has to be cleared before the entry starts; otherwise the reader would take the
                // first plain no data for a click on another item and end without accepting the
                // value.
                PLOTFRAME.formSelection = 0;
                question = 0;
                haveEvent = true;
            } else if (question == 1) {
                DWF_plot_StoreFrame(F());
                // After storing, the question moves on to store and finish, so a second no data
                // ends the dialogue.
                question = 2;
            } else if (question == 2) {
                DWF_plot_StoreFrame(F());
                done = 1;
                break;
            } else if (question == 3) {
                DWF_plot_ClearFrame();
                // Loads the frame again after clearing, so the working copy does not keep the
                // values just removed.
                DWF_plot_LoadFrame(F());
                break;
            }
        }
    }
    SES_msg_Erase(kStore);
    SES_msg_Erase(kClear);
    SES_msg_Erase(kActions);
    UIT_view_ClosePreview();
    DWF_plot_CloseFrameForm();
    // result may still hold the 1 of a cancelled entry, which only concerned that value, so
    // anything other than 512 is returned as 0.
    return result == 512 ? 512 : 0;
}
