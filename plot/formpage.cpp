// plot/formpage.cpp — pages 1 to 6 of the plot set-up form: what each page
// shows of the edited device, and the item handlers that write one item's
// value into it. Numbers are taken only within the bounds the page file gives
// their field; a refused number writes nothing and keeps the operator on it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "platform/gwl.h"
#include "plot/form.h"
#include "toolkit/desc.h"
#include "toolkit/panel.h"
#include "toolkit/style.h"

namespace {

// Shorthand for the form state shared with the rest of the form. The handlers report through it: a
// changed setting sets modified, a refused entry sets errorItem, and the pages put their typed
// entries on applyList in the order in which the edit moves.
PlotFormState& F = PLOTFORM;

// A borrowed pointer, null while no device is held. The item handlers then return 0 without doing
// anything.
OutputDevice* dev() { return F.device.get(); }
Panel* pg() { return PLT_form_PagePanel(); }

// A change of a setting marks the device modified; the same value again
// (a page applied as it was shown) does not.
template <class T, class V>
void put(T& field, V value) {
    // The value is converted to the field's own type before the comparison, so both sides are
    // compared in the form in which the value would be stored. A float field takes the overload
    // below instead.
    const T v = static_cast<T>(value);
    if (field != v) {
        field = v;
        F.modified = 1;
    }
}
// A length shown with six digits and read back is the same length: the
// difference of its last float digits is no change.
template <class V>
void put(float& field, V value) {
    const auto v = static_cast<float>(value);
    // The tolerance is relative to the larger of the two values, so it suits short and long
    // lengths alike: at 100 a difference has to exceed about 0.0001. With both values 0 the scale
    // is 0 and nothing is written, while a step from 0 to another value is as large as the scale
    // itself and so counts as a change.
    const float scale = std::max(std::fabs(field), std::fabs(v));
    if (std::fabs(field - v) > 1e-6f * scale) {
        field = v;
        F.modified = 1;
    }
}
// No text and an empty text compare as different here. PLT_form_ReadText turns an empty entry into
// none, so clearing a field stores none and applying an absent text again marks nothing.
void putText(Text& field, const std::optional<std::string>& value) {
    if (field != value) {
        field = value;
        F.modified = 1;
    }
}

std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The item's own limits decide the form: with formatKind 0 the value is cut to a whole number, so
// 2.9 is shown as 2. With another kind, or with no limits on the item, it is written by %g with up
// to six significant digits.
void showNumber(std::int32_t key, double v) {
    const PanelItem* item = UIT_panel_FindItem(pg(), key);
    const NumberLimits* n = item ? std::get_if<NumberLimits>(&item->ext) : nullptr;
    const std::string t = n && n->formatKind == 0 ? std::to_string(static_cast<long long>(std::trunc(v))) : number(v);
    UIT_panel_SetItemText(pg(), key, t.c_str());
}
void showText(std::int32_t key, const Text& t) { UIT_panel_SetItemText(pg(), key, t ? t->c_str() : ""); }
void state(std::int32_t key, bool on) { UIT_panel_SetItemState(pg(), key, on ? 1 : 0); }
bool isOn(std::int32_t key) { return UIT_panel_GetItemState(pg(), key) == 1; }
void showItem(std::int32_t key, bool on) { UIT_panel_ShowItem(pg(), key, on ? 1 : 0); }
void showRange(std::int32_t first, std::int32_t last, bool on) {
    for (std::int32_t k = first; k <= last; ++k) showItem(k, on);
}

// After an accepted entry in event mode the edit moves to the page's next
// entry (the apply list's order, round).
void moveOn(std::int32_t key, std::int32_t mode) {
    if (mode != 1 || F.applyList.empty()) return;
    const auto it = std::find(F.applyList.begin(), F.applyList.end(), key);
    if (it == F.applyList.end()) return;
    const auto next = it + 1 == F.applyList.end() ? F.applyList.begin() : it + 1;
    UIT_panel_EditItem(pg(), *next);
}

// Reads a number and writes it into field when accepted.
bool readInto(std::int32_t key, std::int32_t mode, float& field) {
    double v = 0;
    if (PLT_form_ReadNumber(key, mode, v) != 0) return false;
    put(field, v);
    moveOn(key, mode);
    return true;
}
bool readInto(std::int32_t key, std::int32_t mode, std::int32_t& field) {
    std::int32_t v = 0;
    if (PLT_form_ReadInteger(key, mode, v) != 0) return false;
    put(field, v);
    moveOn(key, mode);
    return true;
}
// Unlike a number, a text is never refused: whatever the item holds is stored, or none when it is
// empty, and the edit moves on.
void readText(std::int32_t key, std::int32_t mode, Text& field) {
    putText(field, PLT_form_ReadText(key, mode));
    moveOn(key, mode);
}

// Takes the item's state as it stands and stores 1 or 0. A field that held another non-zero value,
// such as 2, becomes 1 and counts as changed.
void toggle(std::int32_t key, std::int32_t& field) { put(field, isOn(key) ? 1 : 0); }

// ---- fixed texts of the pages ----

struct TypeItem {
    std::int32_t key;
    const char* type;
};
// The page 1 item of each device type and the word stored in the device for it. The keys have a
// gap at 103, so the type is looked up by key and not computed from it.
constexpr TypeItem kTypes[16] = {{102, "PRN"},    {104, "CGM"},    {105, "B95"},    {106, "PL2"},
                                 {107, "PL4"},    {108, "PL3"},    {109, "RAS"},    {110, "ESCST"},
                                 {111, "COPY"},   {112, "LIB"},    {113, "RASTIF"}, {114, "RASPLN"},
                                 {115, "PL1"},    {116, "RASPCX"}, {117, "RASGIF"}, {118, "RASBMP"}};

// A unit choice of page 1. The factor is the number of file units in one inch, so a length in
// inches times the factor gives the length as the device holds it.
struct UnitItem {
    std::int32_t key;
    double factor;
    const char* text;
};
constexpr UnitItem kUnits[5] = {{131, 1.0, "inch"},
                                {132, 1.0 / 12.0, "foot"},
                                {133, 25.4, "millimetre"},
                                {134, 2.54, "centimetre"},
                                {135, 0.0254, "metre"}};

// A paper choice of page 5. The sizes stay in inches whatever unit the device uses and are
// multiplied by its unit factor when the paper is chosen: A4 is 8.2677 wide, which in millimetres
// gives 8.2677 * 25.4, about 210.
struct PaperItem {
    std::int32_t key;
    const char* name;
    float width, height;  // inches
};
constexpr PaperItem kPapers[10] = {
    {501, "A", 8.5f, 11.0f},          {502, "B", 11.0f, 17.0f},          {503, "C", 17.0f, 22.0f},
    {504, "D", 22.0f, 34.0f},         {505, "E", 34.0f, 44.0f},          {506, "A4", 8.2677f, 11.6929f},
    {507, "A3", 11.6929f, 16.5354f},  {508, "A2", 16.5354f, 23.3858f},  {509, "A1", 23.3858f, 33.1102f},
    {510, "A0", 33.1102f, 46.8110f}};
// The choice for a size of the operator's own. It is also the one marked when the device's paper
// name matches no row of kPapers.
constexpr std::int32_t kFreePaper = 511;
constexpr const char* kFreePaperName = "OW";

struct PortItem {
    std::int32_t key;
    const char* name;
};
// The output ports of page 6. Key 634 belongs to no port, which is why the page shows its items in
// two ranges around it.
constexpr PortItem kPorts[8] = {{630, "LPT1"}, {631, "LPT2"}, {632, "LPT3"}, {633, "LPT4"},
                                {635, "COM1"}, {636, "COM2"}, {637, "COM3"}, {638, "COM4"}};
// The choice of a file in place of a port, marked when the output name does not begin with a
// port's name.
constexpr std::int32_t kOwnFile = 639;
constexpr const char* kOwnFileStart = "plot.out";

// The two variants of a kind-3 device's toggle: clear text and binary.
constexpr const char* kTextVariant[2] = {"TXTA", "BINA"};

// Colour list (230) and width list (420): a line per entry.
constexpr std::int32_t kColourList = 230, kWidthList = 420;
constexpr std::int32_t kColourPreview = 250;
// Three single codes, the fill pen, five bands and twelve table entries: 3 + 1 + 5 + 12. The
// labels and the index ranges in PLT_form_WidthEntry depend on this order, so a new entry has to
// be fitted in at both places.
constexpr std::int32_t kWidthEntries = 21;

bool kindIn(std::initializer_list<std::int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), F.driverKind) != kinds.end();
}

// Returns 0 for a key that is no unit choice, a factor which PLT_form_ChangeUnit refuses.
double unitOfChoice(std::int32_t key) {
    for (const UnitItem& u : kUnits)
        if (u.key == key) return u.factor;
    return 0;
}

// The device holds its factor as a float and the unit table as a double, so 25.4 is not exactly
// equal on both sides. The relative tolerance still matches small factors such as 0.0254 closely.
bool sameFactor(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

void rebuildColourList() {
    Panel* p = pg();
    OutputDevice* d = dev();
    if (!p || !d) return;
    UIT_panel_RemoveChoice(p, kColourList, 1, 0);
    // The count is held to the 256 entries of the colour tables. The background comes first as
    // entry 0, so the list has count + 1 lines, and entry n stands on line n + 1 with n as its
    // value.
    const std::int32_t count = std::clamp(d->colourCountDefined, 0, 256);
    for (std::int32_t n = 0; n <= count; ++n)
        UIT_panel_AddChoice(p, kColourList, n == F.colourEntry ? 1 : 0, n, PLT_form_FormatColourEntry(d, n).c_str());
}

// Entry e stands on line e + 1 with e as its value. PLT_form_WidthItem relies on this when it
// replaces single lines.
void rebuildWidthList() {
    Panel* p = pg();
    OutputDevice* d = dev();
    if (!p || !d) return;
    UIT_panel_RemoveChoice(p, kWidthList, 1, 0);
    for (std::int32_t e = 0; e < kWidthEntries; ++e)
        UIT_panel_AddChoice(p, kWidthList, e == F.widthEntry ? 1 : 0, e, PLT_form_FormatWidthEntry(d, e).c_str());
}

// A number typed in a plain entry (no bounds of its own).
bool plainNumber(std::int32_t key, double& v) {
    std::string t;
    UIT_panel_GetItemValue(pg(), key, t);
    const char* s = t.c_str();
    char* end = nullptr;
    v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v)) return false;
    while (*end == ' ') ++end;
    return *end == 0;
}

}  // namespace

// ---- common readers ------------------------------------------------------------------------------

std::int32_t PLT_form_ReadNumber(std::int32_t key, std::int32_t mode, double& value) {
    Panel* p = pg();
    const PanelItem* item = UIT_panel_FindItem(p, key);
    if (!item) return -1;
    // In mode 0 the item's present text is what counts. In mode 1 the typed text replaces it, but
    // only if it was typed in this very item: otherwise 150 typed in a field that ends at 99 could
    // pass as 99 instead of being refused.
    std::string text = item->text;
    if (mode == 1 && F.typedKey == key) {
        // What the operator typed, not what the field bounded it to.
        text = F.typedText;
        UIT_panel_SetItemText(p, key, text.c_str());
    }
    const NumberLimits* n = std::get_if<NumberLimits>(&item->ext);
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    bool ok = end != s && std::isfinite(v);
    if (ok) {
        while (*end == ' ') ++end;
        ok = *end == 0;
    }
    // The limits are inclusive. An item without limits takes any finite number, and the message
    // for it then names -1e30 and 1e30.
    if (ok && n) ok = v >= n->minimum && v <= n->maximum;
    if (!ok) {
        F.errorItem = key;
        char b[160];
        std::snprintf(b, sizeof b, pfmsg::range, n ? n->minimum : -1e30, n ? n->maximum : 1e30);
        PLT_form_ShowMessage(b);
        return -1;
    }
    value = v;
    return 0;
}

// The limits are checked on the number as entered and the fraction is cut off afterwards, towards
// zero: 3.7 becomes 3 and -3.7 becomes -3.
std::int32_t PLT_form_ReadInteger(std::int32_t key, std::int32_t mode, std::int32_t& value) {
    double v = 0;
    if (PLT_form_ReadNumber(key, mode, v) != 0) return -1;
    // A conversion to a 32-bit integer is undefined for a value that does not fit, so larger
    // numbers are refused before the cast.
    if (!(std::fabs(v) < 2.0e9)) {
        F.errorItem = key;
        return -1;
    }
    value = static_cast<std::int32_t>(std::trunc(v));
    return 0;
}

// The mode makes no difference here. Leading blanks are kept, and a text of blanks alone counts as
// none.
std::optional<std::string> PLT_form_ReadText(std::int32_t key, std::int32_t) {
    std::string t;
    UIT_panel_GetItemValue(pg(), key, t);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty()) return std::nullopt;
    return t;
}

const char* PLT_form_UnitText(double factor) {
    for (const UnitItem& u : kUnits)
        if (sameFactor(u.factor, factor)) return u.text;
    // A factor outside the table is written into this static buffer, for example "2 to the inch".
    // The next such call overwrites it, so the result has to be used at once or copied.
    static char other[48];
    std::snprintf(other, sizeof other, "%g to the inch", factor);
    return other;
}

// Converts the edited device from the factor its lengths are in now, F.unitShown, to the new one.
// Without a device it returns -1 and shows no message.
std::int32_t PLT_form_ChangeUnit(double factor) {
    OutputDevice* d = dev();
    if (!d) return -1;
    // A factor of 0 would zero every length, and the next change divide by it.
    if (!(factor > 0) || !std::isfinite(factor) || !(F.unitShown > 0)) {
        PLT_form_ShowMessage(pfmsg::badUnit);
        return -1;
    }
    // The ratio carries the lengths from the old unit to the new one. From inches (1) to
    // millimetres (25.4) it is 25.4, so a length of 11 becomes 279.4.
    const double r = factor / F.unitShown;
    if (r != 1.0) {
        PLT_form_ScaleLengths(d, r);
        // This factor goes the opposite way to the lengths, so that the product of the two stays
        // the same: with the ratio 25.4 a factor of 1 becomes about 0.03937.
        d->secondUnitFactor = static_cast<float>(d->secondUnitFactor / r);
        F.modified = 1;
    }
    // Has to follow the rescaling. The next change divides by this value, so it must name the unit
    // the lengths are in by then.
    F.unitShown = static_cast<float>(factor);
    put(d->unitFactor, factor);
    if (F.main) UIT_panel_SetItemText(F.main.get(), pfkey::unit, PLT_form_UnitText(factor));
    return 0;
}

// ---- page 1: device and units ------------------------------------------------------------------

void PLT_form_ShowDeviceItems() {
    showRange(120, 123, kindIn({1, 5, 6}));
    showItem(124, F.driverKind == 1);
    showItem(108, !F.builtIn);
    showRange(110, 116, !F.builtIn);
    showItem(141, F.driverKind != 9);
}

void PLT_form_ShowDevicePage() {
    OutputDevice* d = dev();
    if (!pg()) return;
    // These two are the items of the types RASPLN and PL1. They are taken off the page before the
    // visibility is set, although kTypes still has rows for them.
    UIT_panel_DeleteItem(pg(), 114);
    UIT_panel_DeleteItem(pg(), 115);
    PLT_form_ShowDeviceItems();
    if (!d) return;
    for (const TypeItem& t : kTypes)
        if (d->deviceType && *d->deviceType == t.type) state(t.key, true);
    // The kinds 0 to 3 belong to the items 121 to 124. The clamp keeps a device kind outside that
    // range from marking an item of another group.
    state(121 + std::clamp(d->deviceKind, 0, 3), true);
    for (const UnitItem& u : kUnits)
        if (sameFactor(u.factor, d->unitFactor)) state(u.key, true);
    showText(101, d->description);
    showNumber(137, d->unitFactor);
    showNumber(141, d->secondUnitFactor);
    showText(142, d->variant);
    // Only the typed entries go on the apply list. The type, kind and unit choices write to the
    // device as soon as they are picked and need no second reading.
    for (std::int32_t k : {101, 137, 141, 142}) PLT_form_AddApplyItem(k);
}

// The result 0 says that the item belongs to this page, not that its value was accepted: a refused
// number also gives 0 and is known by F.errorItem.
std::int32_t PLT_form_DeviceItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    for (const TypeItem& t : kTypes)
        if (t.key == item) {
            putText(d->deviceType, std::string(t.type));
            if (F.main) UIT_panel_SetItemText(F.main.get(), pfkey::type, t.type);
            return 0;
        }
    if (item >= 121 && item <= 124) {
        put(d->deviceKind, item - 121);
        return 0;
    }
    if (item >= 131 && item <= 135) {
        // A change of unit also alters the second factor, so both fields are shown again. The unit
        // choices themselves follow the order of kUnits.
        PLT_form_ChangeUnit(unitOfChoice(item));
        showNumber(137, d->unitFactor);
        showNumber(141, d->secondUnitFactor);
        return 0;
    }
    switch (item) {
    case 101:
        readText(101, mode, d->description);
        if (F.main)
            UIT_panel_SetItemText(F.main.get(), pfkey::description,
                                  d->description ? d->description->c_str() : pfmsg::noDescription);
        return 0;
    case 136: UIT_panel_EditItem(pg(), 137); return 0;
    case 137: {
        double v = 0;
        if (PLT_form_ReadNumber(137, mode, v) != 0) return 0;
        // The field's limits come from the page file and may admit a number that is no valid
        // factor, so PLT_form_ChangeUnit can still refuse here. The message is its own, but the
        // error item has to be set by this handler.
        if (PLT_form_ChangeUnit(v) != 0) {
            F.errorItem = 137;
            return 0;
        }
        // A typed factor marks the choice it equals and clears the others: 25.4 marks the
        // millimetre item, and 2 leaves none of them marked.
        for (const UnitItem& u : kUnits) state(u.key, sameFactor(u.factor, v));
        showNumber(141, d->secondUnitFactor);
        moveOn(137, mode);
        return 0;
    }
    case 141: readInto(141, mode, d->secondUnitFactor); return 0;
    case 142: readText(142, mode, d->variant); return 0;
    // These items have nothing to write. They are named so that they give 0 and are not taken for
    // items the page lacks.
    case 103:
    case 119:
    case 120:
    case 125:
    case 126:
    case 127:
    case 128:
    case 129:
    case 130:
    case 138:
    case 139:
    case 140: return 0;
    default: return -1;
    }
}

// ---- page 2: colours and pens ---------------------------------------------------------------------

std::string PLT_form_FormatColourEntry(const OutputDevice* d, std::int32_t n) {
    char b[160];
    if (n <= 0) {
        std::snprintf(b, sizeof b, "Background  %3d %3d %3d", d->background.red, d->background.green,
                      d->background.blue);
    } else {
        const ColourEntry& c = d->defaultColourTable[static_cast<std::size_t>(std::min(n, 256) - 1)];
        const PenEntry& p = d->pens[static_cast<std::size_t>(std::min(n, 256) - 1)];
        std::snprintf(b, sizeof b, "%3d  %3d %3d %3d  width %g  %g %g %g", n, c.red, c.green, c.blue,
                      static_cast<double>(p.width), static_cast<double>(p.p2), static_cast<double>(p.p3),
                      static_cast<double>(p.p4));
    }
    return b;
}

void PLT_form_ShowColourKind() {
    OutputDevice* d = dev();
    if (!d) return;
    // The kinds run against the item keys: 201 stands for kind 2 and 203 for kind 0. The modes
    // below run with them, from 204 for mode 0. PLT_form_ColourItem computes both values from the
    // keys, so the two functions must agree.
    state(201, d->colourKind == 2);
    state(202, d->colourKind == 1);
    state(203, d->colourKind == 0);
    state(204, d->colourMode == 0);
    state(205, d->colourMode == 1);
    state(206, d->colourMode == 2);
}

void PLT_form_ShowBlackWhiteItems() {
    OutputDevice* d = dev();
    const bool shown = !kindIn({1, 4, 5});
    showItem(207, shown);
    showItem(208, shown);
    if (!d) return;
    // The two switches share one integer as bits, 2 for item 207 and 1 for item 208, so the value
    // 3 marks both.
    state(207, (d->blackWhiteSwitches & 2) != 0);
    state(208, (d->blackWhiteSwitches & 1) != 0);
}

namespace {

// The interface colour of the grid's and the preview's frames.
constexpr std::int32_t kGridFrameColour = 8;

// Rounds up, so that a last row that is not full still counts. With 256 cells in 32 columns it
// gives 287 / 32 = 8 rows.
std::int32_t gridRows() { return ((1 << kPlotGridDepth) + kPlotGridColumns - 1) / kPlotGridColumns; }

// A box of description units in the page panel's units.
std::array<float, 4> panelBox(const float (&box)[4]) {
    return {UIT_desc_ToUnit(box[0]), UIT_desc_ToUnit(box[1]), UIT_desc_ToUnit(box[2]), UIT_desc_ToUnit(box[3])};
}

// Cell index runs row by row from the top left corner.
std::array<float, 4> cellBox(std::int32_t index) {
    const std::array<float, 4> g = panelBox(kPlotGridBox);
    const float w = (g[2] - g[0]) / static_cast<float>(kPlotGridColumns);
    const float h = (g[3] - g[1]) / static_cast<float>(gridRows());
    const auto col = static_cast<float>(index % kPlotGridColumns), row = static_cast<float>(index / kPlotGridColumns);
    return {g[0] + col * w, g[3] - (row + 1) * h, g[0] + (col + 1) * w, g[3] - row * h};
}

std::vector<GwPoint> outline(const std::array<float, 4>& b) {
    return {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}};
}

// Draws into a fresh segment of the page panel's window; false when page 2's
// panel is not realised.
bool openPageSegment(std::int32_t key) {
    Panel* p = pg();
    if (!p || p->window == 0 || F.page != 2) return false;
    GW_win_Select(p->window);
    GW_seg_Delete(key);
    return GW_seg_Open(key) == GW_OK;
}

}  // namespace

// The grid has a segment of its own, apart from the preview's, so a change of the entered colour
// does not have to draw its 256 cells again. The frame comes last, over the edges of the cells.
void PLT_form_DrawColourGrid() {
    GwKeepWindow keep;
    if (!openPageSegment(kPlotGridSegment)) return;
    for (std::int32_t i = 0; i < (1 << kPlotGridDepth); ++i) {
        float rgb[3] = {};
        PLT_form_GridColour(i, kPlotGridDepth, rgb);
        const std::array<float, 4> c = cellBox(i);
        GW_draw_ColourPolygon({{c[0], c[1]}, {c[2], c[1]}, {c[2], c[3]}, {c[0], c[3]}}, rgb[0], rgb[1], rgb[2]);
    }
    GW_draw_SelectPen(UIT_style_InterfacePen(kGridFrameColour));
    GW_draw_Polyline(outline(panelBox(kPlotGridBox)));
    GW_seg_Close();
    GW_draw_Update();
}

// Turns a device point into the page window's coordinates and inverts cellBox. Gives -1 off the
// grid, when the conversion fails and while page 2 is not realised.
std::int32_t PLT_form_GridCellAt(float x, float y) {
    Panel* p = pg();
    if (!p || p->window == 0 || F.page != 2) return -1;
    GwKeepWindow keep;
    GW_win_Select(p->window);
    std::array<float, 3> at{};
    if (GW_conv_Point(GwSpace::device, GwSpace::window, {x, y, 0}, at) != GW_OK) return -1;
    const std::array<float, 4> g = panelBox(kPlotGridBox);
    // The left and upper edges belong to the grid and the right and lower ones do not, in keeping
    // with the cells, which are counted from the top left. Written as a negated condition, it also
    // turns away a coordinate that is not a number.
    if (!(at[0] >= g[0] && at[0] < g[2] && at[1] > g[1] && at[1] <= g[3])) return -1;
    const auto col = static_cast<std::int32_t>((at[0] - g[0]) / (g[2] - g[0]) * static_cast<float>(kPlotGridColumns));
    const auto row = static_cast<std::int32_t>((g[3] - at[1]) / (g[3] - g[1]) * static_cast<float>(gridRows()));
    // Rounding close to the right or lower edge could give column 32 or row 8. The clamp puts such
    // a point in the last cell of its row or column.
    const std::int32_t index = std::clamp(row, 0, gridRows() - 1) * kPlotGridColumns + std::clamp(col, 0, kPlotGridColumns - 1);
    return index < (1 << kPlotGridDepth) ? index : -1;
}

// Shows the entered components, which need not be in the device yet. The text is set even when the
// panel has no window and nothing can be drawn.
void PLT_form_ShowPreview() {
    char b[80];
    std::snprintf(b, sizeof b, "Colour %d: %d %d %d", F.colourEntry, F.components[0], F.components[1], F.components[2]);
    UIT_panel_SetItemText(pg(), kColourPreview, b);
    // The colour itself beside the grid, and the grid's cell nearest to it framed.
    GwKeepWindow keep;
    if (!openPageSegment(kPlotPreviewSegment)) return;
    float rgb[3] = {};
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<float>(std::clamp(F.components[static_cast<std::size_t>(i)], 0, 99)) / 99.0f;
    const std::array<float, 4> v = panelBox(kPlotPreviewBox);
    GW_draw_ColourPolygon({{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}}, rgb[0], rgb[1], rgb[2]);
    GW_draw_SelectPen(UIT_style_InterfacePen(kGridFrameColour));
    GW_draw_Polyline(outline(v));
    // The frame around the nearest grid cell is part of the preview's segment. Deleting that
    // segment for the next colour therefore also removes the old frame from the grid.
    GW_draw_Polyline(outline(cellBox(PLT_form_GridIndex(rgb, kPlotGridDepth))));
    GW_seg_Close();
    GW_draw_Update();
}

// Loads the entry into F.penValues and F.components, the working copy that the fields edit and
// item 225 writes back. Values entered for the previous entry and not yet written are dropped. The
// entry must not exceed 256, as it is used as a table index without a further check.
void PLT_form_ShowColourEntry(std::int32_t entry) {
    OutputDevice* d = dev();
    if (!d) return;
    F.colourEntry = entry;
    if (entry <= 0) {
        F.penValues = {};
        F.components = {d->background.red, d->background.green, d->background.blue};
    } else {
        const ColourEntry& c = d->defaultColourTable[static_cast<std::size_t>(entry - 1)];
        const PenEntry& p = d->pens[static_cast<std::size_t>(entry - 1)];
        F.penValues = {p.width, p.p2, p.p3, p.p4};
        F.components = {c.red, c.green, c.blue};
    }
    showNumber(210, entry);
    for (int i = 0; i < 4; ++i) showNumber(211 + i, F.penValues[static_cast<std::size_t>(i)]);
    showNumber(216, F.components[0]);
    showNumber(219, F.components[1]);
    showNumber(222, F.components[2]);
    PLT_form_ShowPreview();
}

// Unpacks the cell number as bit fields, red highest, and divides each by its largest value so
// that the top level is exactly 1. At depth 8 red and green have three bits and blue two: cell 240
// gives red 7/7, green 4/7 and blue 0/3.
void PLT_form_GridColour(std::int32_t index, std::int32_t depth, float rgb[3]) {
    const auto field = [index](int shift, int bits) {
        const int max = (1 << bits) - 1;
        return static_cast<float>((index >> shift) & max) / static_cast<float>(max);
    };
    if (depth == 8) {
        rgb[0] = field(5, 3), rgb[1] = field(2, 3), rgb[2] = field(0, 2);
    } else if (depth == 4) {
        rgb[0] = field(4, 2), rgb[1] = field(2, 2), rgb[2] = field(0, 2);
    } else {
        rgb[0] = field(2, 1), rgb[1] = field(1, 1), rgb[2] = field(0, 1);
    }
}

// The counterpart of PLT_form_GridColour: each fraction goes to its nearest level. At depth 8 the
// colour 1, 0.5, 0 gives the levels 7, 4 (from 3.5) and 0, thus 224 + 16 + 0 = 240.
std::int32_t PLT_form_GridIndex(const float rgb[3], std::int32_t depth) {
    const auto level = [rgb](int i, int bits) {
        const int max = (1 << bits) - 1;
        // A fraction that is not finite counts as 0, and one outside 0 to 1 is brought to the
        // nearer end, so no level can spill into the bits of its neighbour.
        const float f = std::clamp(std::isfinite(rgb[i]) ? rgb[i] : 0.0f, 0.0f, 1.0f);
        return static_cast<std::int32_t>(std::lround(f * static_cast<float>(max)));
    };
    if (depth == 8) return level(0, 3) << 5 | level(1, 3) << 2 | level(2, 2);
    if (depth == 4) return level(0, 2) << 4 | level(1, 2) << 2 | level(2, 2);
    return level(0, 1) << 2 | level(1, 1) << 1 | level(2, 1);
}

void PLT_form_PickGridCell(std::int32_t index, std::int32_t depth) {
    float rgb[3] = {};
    PLT_form_GridColour(index, depth, rgb);
    // Levels become components of 0 to 99: cell 240 gives 99, 57 (from 56.57) and 0. At depth 8
    // this rounding is far finer than the grid's levels, so the preview frames the very cell that
    // was picked. The device stays unchanged until item 225.
    for (int i = 0; i < 3; ++i) F.components[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(rgb[i] * 99.0f));
    showNumber(216, F.components[0]);
    showNumber(219, F.components[1]);
    showNumber(222, F.components[2]);
    PLT_form_ShowPreview();
}

void PLT_form_ShowColourPage() {
    OutputDevice* d = dev();
    if (!pg() || !d) return;
    PLT_form_ShowColourKind();
    PLT_form_ShowBlackWhiteItems();
    showNumber(209, d->colourCountDefined);
    state(240, d->overlaySwitch1 != 0);
    state(241, d->overlaySwitch2 != 0);
    // The entry is remembered from an earlier showing and the device may now define fewer colours.
    // It falls back to the background then, before the list is built, because the list marks this
    // entry.
    if (F.colourEntry > d->colourCountDefined) F.colourEntry = 0;
    rebuildColourList();
    // The grid is drawn before the entry is shown, since the preview drawn there puts its frame
    // over one of the grid's cells.
    PLT_form_DrawColourGrid();
    PLT_form_ShowColourEntry(F.colourEntry);
    for (std::int32_t k : {209, 210, 211, 212, 213, 214, 216, 219, 222}) PLT_form_AddApplyItem(k);
}

std::int32_t PLT_form_ColourItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    switch (item) {
    case 201:
    case 202:
    case 203:
        put(d->colourKind, 203 - item);
        PLT_form_ShowColourKind();
        return 0;
    case 204:
    case 205:
    case 206:
        put(d->colourMode, item - 204);
        PLT_form_ShowColourKind();
        return 0;
    // Only this item's own bit changes; the bit of the other switch is carried over.
    case 207: put(d->blackWhiteSwitches, isOn(207) ? d->blackWhiteSwitches | 2 : d->blackWhiteSwitches & ~2); return 0;
    case 208: put(d->blackWhiteSwitches, isOn(208) ? d->blackWhiteSwitches | 1 : d->blackWhiteSwitches & ~1); return 0;
    case 209: {
        // The colour tables hold 256 entries: the field's bounds are checked
        // again here whatever the page file gives.
        std::int32_t v = 0;
        if (PLT_form_ReadInteger(209, mode, v) != 0) return 0;
        if (v < 1 || v > 256) {
            F.errorItem = 209;
            PLT_form_ShowMessage(pfmsg::badEntry);
            return 0;
        }
        if (v != d->colourCountDefined) {
            put(d->colourCountDefined, v);
            // An entry beyond the new count can no longer be edited, so the background is loaded
            // first. The list rebuilt after it then marks the right line.
            if (F.colourEntry > v) PLT_form_ShowColourEntry(0);
            rebuildColourList();
        }
        moveOn(209, mode);
        return 0;
    }
    case 210: {
        std::int32_t v = 0;
        if (PLT_form_ReadInteger(210, mode, v) != 0) return 0;
        if (v < 0 || v > std::min(d->colourCountDefined, 256)) {
            F.errorItem = 210;
            PLT_form_ShowMessage(pfmsg::badEntry);
            return 0;
        }
        // In mode 0 an unchanged entry is not loaded again. The page's apply list has 210 ahead of
        // the pen and colour fields, and a reload would overwrite what was entered in them before
        // they are read.
        if (v != F.colourEntry || mode == 1) PLT_form_ShowColourEntry(v);
        moveOn(210, mode);
        return 0;
    }
    case 211:
    case 212:
    case 213:
    case 214: {
        double v = 0;
        if (PLT_form_ReadNumber(item, mode, v) != 0) return 0;
        // Goes to the working copy only; the pen in the device changes with item 225.
        F.penValues[static_cast<std::size_t>(item - 211)] = static_cast<float>(v);
        moveOn(item, mode);
        return 0;
    }
    case 216:
    case 219:
    case 222: {
        std::int32_t v = 0;
        if (PLT_form_ReadInteger(item, mode, v) != 0) return 0;
        // The keys lie three apart: 216, 219 and 222 give the indices 0, 1 and 2.
        F.components[static_cast<std::size_t>((item - 216) / 3)] = std::clamp(v, 0, 99);
        PLT_form_ShowPreview();
        moveOn(item, mode);
        return 0;
    }
    // Writes the working copy into the device: the background for entry 0, else a colour and its
    // pen. The fields are not read here; what counts is what their own handlers last put in F.
    // Only the entry's own line of the list is then replaced, at position n + 1.
    case 225: {
        const std::int32_t n = F.colourEntry;
        const auto c = [](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 99)); };
        if (n <= 0) {
            put(d->background.red, c(F.components[0]));
            put(d->background.green, c(F.components[1]));
            put(d->background.blue, c(F.components[2]));
        } else if (n <= 256) {
            ColourEntry& e = d->defaultColourTable[static_cast<std::size_t>(n - 1)];
            put(e.red, c(F.components[0]));
            put(e.green, c(F.components[1]));
            put(e.blue, c(F.components[2]));
            PenEntry& p = d->pens[static_cast<std::size_t>(n - 1)];
            put(p.width, F.penValues[0]);
            put(p.p2, F.penValues[1]);
            put(p.p3, F.penValues[2]);
            put(p.p4, F.penValues[3]);
        }
        UIT_panel_ChangeChoice(pg(), kColourList, 0, n + 1, PLT_form_FormatColourEntry(d, n).c_str(), 1, n);
        return 0;
    }
    case kColourList: {
        std::int32_t value = -1;
        UIT_panel_GetChoice(pg(), kColourList, nullptr, 0, &value);
        // The value stays -1 when the list gives no choice, so nothing is loaded in that case.
        if (value >= 0 && value <= std::min(d->colourCountDefined, 256)) PLT_form_ShowColourEntry(value);
        return 0;
    }
    case 240: toggle(240, d->overlaySwitch1); return 0;
    case 241: toggle(241, d->overlaySwitch2); return 0;
    default: return -1;
    }
}

// ---- page 3: output and raster options --------------------------------------------------------------

void PLT_form_ShowOutputItems() {
    showRange(300, 306, false);
    showRange(308, 315, false);
    showRange(320, 327, false);
    if (kindIn({2, 10})) {
        showRange(300, 306, true);
        for (std::int32_t k : {322, 323, 324}) showItem(k, true);
    }
    if (F.driverKind == 10) showRange(325, 327, true);
    if (kindIn({5, 6})) showRange(308, 315, true);
    if (F.driverKind == 3) {
        showItem(320, true);
        showItem(321, true);
    }
    showRange(331, 333, F.driverKind != 11);
    showRange(349, 351, !kindIn({3, 9}));
}

void PLT_form_ShowOutputPage() {
    OutputDevice* d = dev();
    if (!pg() || !d) return;
    PLT_form_ShowOutputItems();
    state(301, d->rasterSwitch != 0);
    state(302, d->tiffCompression != 0);
    state(303, d->rasterCount == 1);
    state(304, d->rasterCount == 4);
    state(305, d->rasterCount == 8);
    state(309, d->copiesSwitch != 0);
    state(310, d->copiesMode != 0);
    state(311 + std::clamp(d->mediaCode, 0, 3), true);
    state(321, d->variant && *d->variant == kTextVariant[1]);
    state(322, d->rasterSwitch2 != 0);
    const std::int32_t tiff = d->tiffCompression;
    state(323, tiff == 0);
    // Two stored values share this item. When it is picked, PLT_form_OutputItem writes 32773 for
    // driver kind 10 and 1 for the other kinds.
    state(324, tiff == 1 || tiff == 32773);
    state(325, tiff == 3);
    state(326, tiff == 4);
    state(327, tiff == 5);
    state(331, d->nativeFill != 0);
    state(332, d->nativeRaster != 0);
    state(333, d->nativeArcs != 0);
    state(334, d->switchE != 0);
    state(335 + std::clamp(d->modeG, 0, 2), true);
    showNumber(338, d->countF);
    showText(350, d->startControl);
    showText(351, d->endControl);
    // The switches and choices of this page write at their own event, so the one number and the
    // two texts are all that is listed.
    for (std::int32_t k : {338, 350, 351}) PLT_form_AddApplyItem(k);
}

std::int32_t PLT_form_OutputItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    switch (item) {
    case 301: toggle(301, d->rasterSwitch); return 0;
    // Items 302 and 323 to 327 write the same field, so the last one used decides: switching 302
    // off stores 0 even where 325 had stored 3.
    case 302: put(d->tiffCompression, isOn(302) ? 1 : 0); return 0;
    case 303: put(d->rasterCount, 1); return 0;
    case 304: put(d->rasterCount, 4); return 0;
    case 305: put(d->rasterCount, 8); return 0;
    case 309: toggle(309, d->copiesSwitch); return 0;
    case 310: toggle(310, d->copiesMode); return 0;
    case 311:
    case 312:
    case 313:
    case 314: put(d->mediaCode, item - 311); return 0;
    // This is the same field as the variant text of page 1 (item 142), so the toggle replaces
    // whatever was entered there.
    case 321: putText(d->variant, std::string(kTextVariant[isOn(321) ? 1 : 0])); return 0;
    case 322: toggle(322, d->rasterSwitch2); return 0;
    case 323: put(d->tiffCompression, 0); return 0;
    case 324: put(d->tiffCompression, F.driverKind == 10 ? 32773 : 1); return 0;
    case 325:
    case 326:
    // The stored value follows from the key: 325 gives 3, 326 gives 4 and 327 gives 5.
    case 327: put(d->tiffCompression, item - 322); return 0;
    case 331: toggle(331, d->nativeFill); return 0;
    case 332: toggle(332, d->nativeRaster); return 0;
    case 333: toggle(333, d->nativeArcs); return 0;
    case 334: toggle(334, d->switchE); return 0;
    case 335:
    case 336:
    case 337: put(d->modeG, item - 335); return 0;
    case 338: readInto(338, mode, d->countF); return 0;
    case 350: readText(350, mode, d->startControl); return 0;
    case 351: readText(351, mode, d->endControl); return 0;
    default: return -1;
    }
}

// ---- page 4: line widths, text and margins ------------------------------------------------------------

WidthEntryRef PLT_form_WidthEntry(OutputDevice* d, std::int32_t e) {
    static constexpr const char* kLabels[kWidthEntries] = {
        "Code one",   "Width W1",   "Width W2",   "Fill pen",   "Band 1",     "Band 2",     "Band 3",
        "Band 4",     "Band 5",     "Table 1",    "Table 2",    "Table 3",    "Table 4",    "Table 5",
        "Table 6",    "Table 7",    "Table 8",    "Table 9",    "Table 10",   "Table 11",   "Table 12"};
    WidthEntryRef r;
    if (!d || e < 0 || e >= kWidthEntries) return r;
    r.label = kLabels[e];
    if (e <= 2) {
        std::int32_t* codes[3] = {&d->widthCodeOne, &d->widthCodeW1, &d->widthCodeW2};
        r.code = codes[e];
        r.width = &d->widths3[static_cast<std::size_t>(e)];
    } else if (e == 3) {
        r.code = &d->fillPen;
        r.width = &d->lineWidth;
    } else if (e <= 8) {
        const auto i = static_cast<std::size_t>(e - 4);
        r.code = &d->widthCodes5[i];
        r.width = &d->widths5[i];
        // Five bands have four bounds between them, and each bound is shared: entry 6 runs from
        // widths4[1] to widths4[2], and widths4[2] is also the lower bound of entry 7. The first
        // band has no lower bound and the last no upper one.
        r.lower = e == 4 ? nullptr : &d->widths4[i - 1];
        r.upper = e == 8 ? nullptr : &d->widths4[i];
    } else {
        const auto i = static_cast<std::size_t>(e - 9);
        r.code = &d->widthTableCodes[i];
        r.width = &d->widthTable[i];
    }
    return r;
}

std::string PLT_form_FormatWidthEntry(OutputDevice* d, std::int32_t e) {
    const WidthEntryRef r = PLT_form_WidthEntry(d, e);
    if (!r.code) return "";
    char b[160];
    if (e >= 4 && e <= 8)
        std::snprintf(b, sizeof b, "%-10s code %d  width %g  from %s to %s", r.label, *r.code,
                      static_cast<double>(*r.width), r.lower ? number(*r.lower).c_str() : "0",
                      r.upper ? number(*r.upper).c_str() : "none");
    else
        std::snprintf(b, sizeof b, "%-10s code %d  width %g", r.label, *r.code, static_cast<double>(*r.width));
    return b;
}

// An entry out of range changes nothing, neither the fields nor F.widthEntry.
void PLT_form_ShowWidthEntry(std::int32_t e) {
    OutputDevice* d = dev();
    const WidthEntryRef r = PLT_form_WidthEntry(d, e);
    if (!r.code) return;
    F.widthEntry = e;
    showNumber(401, e);
    UIT_panel_SetItemText(pg(), 402, r.label);
    showNumber(405, *r.code);
    showNumber(406, *r.width);
    const bool band = e >= 4 && e <= 8;
    UIT_panel_SetItemText(pg(), 409, band ? (r.lower ? number(*r.lower).c_str() : "0") : "");
    UIT_panel_SetItemText(pg(), 410, band ? (r.upper ? number(*r.upper).c_str() : "none") : "");
    // A bound can be edited only where one is stored. Where a band is open the field shows "0" or
    // "none" and stays disabled, as it does for the entries that are no bands.
    UIT_panel_EnableItem(pg(), 409, band && r.lower != nullptr);
    UIT_panel_EnableItem(pg(), 410, band && r.upper != nullptr);
}

void PLT_form_ShowWidthPage() {
    OutputDevice* d = dev();
    if (!pg() || !d) return;
    rebuildWidthList();
    PLT_form_ShowWidthEntry(F.widthEntry);
    showNumber(411, d->penWidth);
    showNumber(412, d->hatchDistance);
    state(413, d->hatchSwitch != 0);
    state(414, d->textScaling != 0);
    showNumber(415, d->textSizeCentre);
    showNumber(416, d->textTolerance);
    showNumber(417, d->deviceTextSize);
    state(418, d->queryCode6Switch != 0);
    for (int i = 0; i < 4; ++i) showNumber(430 + i, d->margins[static_cast<std::size_t>(i)]);
    showNumber(434, d->curveTolerance);
    // The fields 405, 406, 409 and 410 are left out on purpose of the list: item 404 reads them
    // together, and values entered there without it are not stored.
    for (std::int32_t k : {401, 411, 412, 415, 416, 417, 430, 431, 432, 433, 434}) PLT_form_AddApplyItem(k);
}

std::int32_t PLT_form_WidthItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    switch (item) {
    case 401: {
        std::int32_t v = 0;
        if (PLT_form_ReadInteger(401, mode, v) != 0) return 0;
        if (v < 0 || v >= kWidthEntries) {
            F.errorItem = 401;
            PLT_form_ShowMessage(pfmsg::badEntry);
            return 0;
        }
        // As on page 2, applying the page with the same entry must not load it again, which would
        // overwrite the code, width and bounds being entered.
        if (v != F.widthEntry || mode == 1) PLT_form_ShowWidthEntry(v);
        moveOn(401, mode);
        return 0;
    }
    case 404: {
        const std::int32_t e = F.widthEntry;
        const WidthEntryRef r = PLT_form_WidthEntry(d, e);
        if (!r.code) return 0;
        double code = 0, width = 0, lower = 0, upper = 0;
        // The fields are all checked before the first one is written, so a refusal leaves the
        // entry as it was. The first bad field in this order becomes the error item. Bounds are
        // read only where the entry has them.
        const std::int32_t bad = !plainNumber(405, code) || !(std::fabs(code) < 2.0e9) ? 405
                                 : !plainNumber(406, width)                           ? 406
                                 : r.lower && !plainNumber(409, lower)                ? 409
                                 : r.upper && !plainNumber(410, upper)                ? 410
                                                                                      : 0;
        if (bad) {
            F.errorItem = bad;
            PLT_form_ShowMessage(pfmsg::badEntry);
            return 0;
        }
        // The code is cut to a whole number, 3.7 to 3; the check above has made sure that it fits.
        put(*r.code, static_cast<std::int32_t>(std::trunc(code)));
        put(*r.width, width);
        if (r.lower) put(*r.lower, lower);
        if (r.upper) put(*r.upper, upper);
        // The neighbours of a band share its bounds: their lines change too.
        for (std::int32_t k = e - 1; k <= e + 1; ++k)
            if (k == e || (e >= 4 && e <= 8 && k >= 4 && k <= 8))
                UIT_panel_ChangeChoice(pg(), kWidthList, 0, k + 1, PLT_form_FormatWidthEntry(d, k).c_str(),
                                       k == e ? 1 : 0, k);
        return 0;
    }
    // Known to the page but without effect of their own; their texts wait for item 404.
    case 405:
    case 406:
    case 409:
    case 410: return 0;
    case 411: readInto(411, mode, d->penWidth); return 0;
    case 412: readInto(412, mode, d->hatchDistance); return 0;
    case 413: toggle(413, d->hatchSwitch); return 0;
    case 414: toggle(414, d->textScaling); return 0;
    case 415: readInto(415, mode, d->textSizeCentre); return 0;
    case 416: readInto(416, mode, d->textTolerance); return 0;
    case 417: readInto(417, mode, d->deviceTextSize); return 0;
    case 418: toggle(418, d->queryCode6Switch); return 0;
    case kWidthList: {
        std::int32_t value = -1;
        UIT_panel_GetChoice(pg(), kWidthList, nullptr, 0, &value);
        if (value >= 0 && value < kWidthEntries) PLT_form_ShowWidthEntry(value);
        return 0;
    }
    case 430:
    case 431:
    case 432:
    case 433: readInto(item, mode, d->margins[static_cast<std::size_t>(item - 430)]); return 0;
    case 434: readInto(434, mode, d->curveTolerance); return 0;
    default: return -1;
    }
}

// ---- page 5: paper and placement -----------------------------------------------------------------------

void PLT_form_ShowPaperItems() {
    const bool shown = F.driverKind != 9;
    showRange(500, 511, shown);
    for (std::int32_t k : {520, 521, 540, 541}) showItem(k, shown);
    showRange(570, 574, shown);
}

void PLT_form_ShowPaperPage() {
    OutputDevice* d = dev();
    if (!pg() || !d) return;
    PLT_form_ShowPaperItems();
    // The paper is recognised by name alone, not by its size. A device without a name, or with one
    // that is not in the table, is shown as having a free size.
    std::int32_t paper = kFreePaper;
    for (const PaperItem& p : kPapers)
        if (d->paperName && *d->paperName == p.name) paper = p.key;
    state(paper, true);
    showNumber(520, d->paperWidth);
    showNumber(521, d->paperHeight);
    showNumber(540, d->maxPlotLength);
    showNumber(541, d->maxPlotWidth);
    showNumber(551, d->paperOffset);
    showNumber(552, d->paperOriginX);
    showNumber(553, d->paperOriginY);
    showNumber(554, d->paperOffset2);
    state(560, d->fitToPaper != 0);
    showNumber(561, d->resolutionFactor);
    // Modes 1 and 2 have items of their own, and whatever else is stored is shown as 564, which
    // writes 0.
    state(d->penSortMode == 1 ? 562 : d->penSortMode == 2 ? 563 : 564, true);
    state(565, d->ignoreScale != 0);
    state(566, d->centreSwitch != 0);
    state(571 + std::clamp(d->orientation, 0, 3), true);
    for (std::int32_t k : {520, 521, 540, 541, 551, 552, 553, 554, 561}) PLT_form_AddApplyItem(k);
}

std::int32_t PLT_form_PaperItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    for (const PaperItem& p : kPapers)
        if (p.key == item) {
            putText(d->paperName, std::string(p.name));
            // The table is in inches and the device in its file units, so the unit factor comes in
            // here: size A in millimetres becomes 215.9 by 279.4.
            put(d->paperWidth, p.width * d->unitFactor);
            put(d->paperHeight, p.height * d->unitFactor);
            showNumber(520, d->paperWidth);
            showNumber(521, d->paperHeight);
            return 0;
        }
    switch (item) {
    case kFreePaper:
        // The present width and height are kept as a starting point, and the edit goes to the
        // width.
        putText(d->paperName, std::string(kFreePaperName));
        UIT_panel_EditItem(pg(), 520);
        return 0;
    case 520: readInto(520, mode, d->paperWidth); return 0;
    case 521: readInto(521, mode, d->paperHeight); return 0;
    case 540: readInto(540, mode, d->maxPlotLength); return 0;
    case 541: readInto(541, mode, d->maxPlotWidth); return 0;
    case 551: readInto(551, mode, d->paperOffset); return 0;
    case 552: readInto(552, mode, d->paperOriginX); return 0;
    case 553: readInto(553, mode, d->paperOriginY); return 0;
    case 554: readInto(554, mode, d->paperOffset2); return 0;
    case 560: toggle(560, d->fitToPaper); return 0;
    case 561: readInto(561, mode, d->resolutionFactor); return 0;
    case 562: put(d->penSortMode, 1); return 0;
    case 563: put(d->penSortMode, 2); return 0;
    case 564: put(d->penSortMode, 0); return 0;
    case 565: toggle(565, d->ignoreScale); return 0;
    case 566: toggle(566, d->centreSwitch); return 0;
    case 571:
    case 572:
    case 573:
    case 574: put(d->orientation, item - 571); return 0;
    default: return -1;
    }
}

// ---- page 6: job, title block and output ----------------------------------------------------------------

void PLT_form_ShowJobItems() {
    const bool shown = F.driverKind != 9;
    showRange(619, 621, shown);
    showRange(630, 633, shown);
    showRange(635, 639, shown);
}

void PLT_form_ShowJobPage() {
    OutputDevice* d = dev();
    if (!pg() || !d) return;
    PLT_form_ShowJobItems();
    state(601, d->jobFileCleanup != 0);
    state(602, d->switchB != 0);
    showNumber(603, d->maxCopies);
    for (int i = 0; i < 6; ++i) state(604 + i, d->titleSwitches[static_cast<std::size_t>(i)] != 0);
    state(610, d->titleBlockMode != 0);
    showNumber(611, d->titleBlockDistance);
    showText(620, d->postCommand);
    showText(621, d->outputFileName);
    // Only the first four characters are compared, so a name such as "LPT1:" still counts as the
    // port LPT1. No name at all means a file.
    std::int32_t port = kOwnFile;
    for (const PortItem& p : kPorts)
        if (d->outputFileName && d->outputFileName->compare(0, 4, p.name) == 0) port = p.key;
    state(port, true);
    // The name can be typed only for a file; with a port the field shows the port's name and is
    // locked.
    UIT_panel_EnableItem(pg(), 621, port == kOwnFile);
    showNumber(642, d->closeDelay);
    for (std::int32_t k : {603, 611, 620, 621, 642}) PLT_form_AddApplyItem(k);
}

// The ports and the six title switches are taken by their keys first, and the remaining items by
// the switch. As on the other pages, -1 stands for an unknown item and not for a refused value.
std::int32_t PLT_form_JobItem(std::int32_t item, std::int32_t mode) {
    OutputDevice* d = dev();
    if (!d) return 0;
    for (const PortItem& p : kPorts)
        if (p.key == item) {
            // A port is stored as the output file name itself, so the choice takes the place of a
            // file name entered before.
            putText(d->outputFileName, std::string(p.name));
            showText(621, d->outputFileName);
            UIT_panel_EnableItem(pg(), 621, 0);
            return 0;
        }
    if (item >= 604 && item <= 609) {
        toggle(item, d->titleSwitches[static_cast<std::size_t>(item - 604)]);
        return 0;
    }
    switch (item) {
    case 601: toggle(601, d->jobFileCleanup); return 0;
    case 602: toggle(602, d->switchB); return 0;
    case 603: readInto(603, mode, d->maxCopies); return 0;
    case 610: toggle(610, d->titleBlockMode); return 0;
    case 611: readInto(611, mode, d->titleBlockDistance); return 0;
    case 620: readText(620, mode, d->postCommand); return 0;
    case 621: readText(621, mode, d->outputFileName); return 0;
    case kOwnFile:
        // The stored name is cleared, and kOwnFileStart is only put in the field as a suggestion.
        // It becomes the device's output name when item 621 is read, on Enter or when the page is
        // applied. The field is enabled before the edit moves to it, since a port may have locked
        // it.
        putText(d->outputFileName, std::nullopt);
        UIT_panel_EnableItem(pg(), 621, 1);
        UIT_panel_SetItemText(pg(), 621, kOwnFileStart);
        UIT_panel_EditItem(pg(), 621);
        return 0;
    case 642: readInto(642, mode, d->closeDelay); return 0;
    default: return -1;
    }
}
