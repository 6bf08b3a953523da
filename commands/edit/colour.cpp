// Option 4 of command 6: colours of elements (commands/edit/colour.h).
#include "commands/edit/colour.h"

#include <algorithm>
#include <cstring>

#include "commands/edit/cmd.h"
#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "commands/edit/sheet.h"
#include "common/event.h"
#include "display/colour.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/services.h"
#include "session/spnl.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/text.h"
#include "store/tol.h"

// Runs the colour option as an event loop: ColourOption::Run waits for an event and passes it to
// the handler for text, keys, no-data or a picked element, which acts by the current mode. Mode,
// current colour, panel flag and display state live in COLOURWORDS, and the colour for new
// elements in COLOUROVERRIDE, so they outlast a run; the selection flag and the pending event
// belong to one run. The functions after the class redraw or select elements by colour and copy in
// another drawing's colour table by way of a second model.
ColourSet COLOURSET;

void EDT_colour_Reset() { COLOURSET = ColourSet{}; }

namespace {

using namespace edtcurve;

constexpr std::int16_t kSection6 = 6;
// Line messages: the colour menu, the modes, the panel rows (closed, open).
constexpr std::int16_t kMenuColour = 9, kMenuModes = 10, kMenuPanelClosed = 11, kMenuPanelOpen = 12;
// Field messages.
constexpr std::int16_t kMsgNotOffered = 3, kMsgTake = 9, kMsgLoad = 10, kMsgNewOff = 12, kMsgNewOn = 13;
constexpr std::int16_t kMsgCurrent = 14, kMsgNoNew = 15, kMsgNewColour = 16, kMsgPickSelection = 17, kMsgPick = 18;
constexpr std::int16_t kMsgUndo = 19, kMsgNoDrawing = 20, kMsgAssigned = 22, kMsgOwnCount = 23, kMsgOwn = 24;
constexpr std::int16_t kMsgSelected = 25;
constexpr std::int16_t kLastColour = 120;
// The colours the display segments are given again after the table changed.
constexpr int kSegmentColours = 125;
// The model a drawing is loaded into to read its colour table.
constexpr std::uint16_t kColourModel = 5050;

enum Mode : std::int16_t { kAssign = 1, kOwn = 2, kTake = 3, kLoad = 4, kForNew = 5 };

std::int16_t& Current() { return COLOURWORDS.current; }
std::int16_t& PanelShown() { return COLOURWORDS.panelShown; }
std::int16_t& ModeWord() { return COLOURWORDS.mode; }
std::int16_t& ShowState() { return COLOURWORDS.commandState; }
bool NewOn() { return COLOUROVERRIDE.mode == 1; }

void ShowWord(std::int16_t n, int value) { ShowInt(n, value); }

// The colour for new elements, with the panel's mark of it.
void SetNew(bool on, std::int16_t colour) {
    COLOUROVERRIDE.mode = on ? 1 : 0;
    if (on) COLOUROVERRIDE.colour = colour;
    COLOURWORDS.altSwitch = on ? 1 : 0;
    // The panel's mark counts from 0: colour 1 is marked as 0 and colour 120 as 119. Switching off
    // leaves the stored colour as it was.
    COLOURWORDS.altColour = static_cast<std::int16_t>(COLOUROVERRIDE.colour - 1);
    SES_spnl_UpdateIndicators();
}

void ApplySegmentColours() {
    for (int c = 0; c < kSegmentColours; ++c) DSP_seg_SetAttribute(c);
    SES_spnl_RefreshIndicators();
}

void RefreshTable() {
    if (PanelShown() == 1) SES_spnl_Refresh();
    else ApplySegmentColours();
}

// Acts on the whole display through an empty handle: op 1 erases and op 0 draws.
void WholeDisplay(int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, op, ElementHandle{}, drawn);
}

// With anyOwner, an owner with a positive type word is enough; without it, the owner's second type
// word must also be looked at, and an owner with 0 there does not count.
bool OwnedByAnnotation(const ElementHandle& h, bool anyOwner) {
    ElementHandle owner;
    std::int16_t type[2] = {0, 0};
    MS_ref_GetFirstDimension(h, owner, type);
    return anyOwner ? type[0] > 0 : type[1] != 0;
}

// Walks the current container's elements (the classes set), those made
// before a running recording left out.
template <class F>
void WalkContainer(F f) {
    const ExclusionScan excluded;
    // The step limit ends the walk even if the chain of elements runs in a circle.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    std::int64_t steps = 0;
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        // The position moves on before the exclusion test, otherwise an excluded element would be
        // returned again and again.
        at = next;
        if (excluded.Excluded(next.number)) continue;
        f(next);
    }
}

// What the option reads of an element. rec[5] is the colour; the whole record is kept so that a
// change can write the other words back as they were and a take-back can restore the old colour.
struct Attributes {
    std::int16_t rec[10] = {};
    std::int16_t type = 0, visible = 0;
};
Attributes Read(const ElementHandle& h) {
    Attributes a;
    std::int16_t len = 0, subtype = 0;
    MS_attr_GetAttributes10(h, a.rec, len);
    MS_elem_GetType(h, a.type, subtype, a.visible, len);
    return a;
}

// The typed colour of modes 1, 2, 3 and 5: false when it is ignored.
bool TypedColour() {
    std::int16_t code = 0;
    char out[kTextCodeBytes] = {};
    MS_input_ReadTextCode(code, out);
    // A negative code is ignored and 0 steps to the next colour, so with 120 current it gives 1.
    // Any other code becomes the current colour.
    if (code < 0) return false;
    if (code == 0) EDT_colour_NextCurrent(0);
    else Current() = code;
    return true;
}

// The event's text, single bytes, zero-terminated: its length.
int TypedText(char text[kTypedTextBytes + 1]) {
    std::int16_t length = 0;
    SES_text_GetTyped(length, reinterpret_cast<std::uint8_t*>(text));
    // Double-byte text counts as empty. The clamp leaves the last byte of the buffer for the
    // terminating zero.
    const int n = TEXTSTATE.doubleByte != 0 ? 0 : std::clamp<int>(length, 0, kTypedTextBytes);
    text[n] = '\0';
    return n;
}

// The drawing of a typed identifier, on top of the current drawing's entry.
bool TypedDrawing(std::uint8_t entry[kDrawingEntryBytes]) {
    // Starting from the current drawing's entry keeps the fields that are not typed; only the
    // identifier's 20 characters are replaced, and the result must still pass checkDrawing.
    SES_services().currentEntry(entry);
    char prev[kEntryIdentifierOffset + 1] = {};
    constexpr int kIdChars = 20;
    std::memcpy(prev, entry + kEntryIdentifierOffset, kIdChars);
    char text[kTypedTextBytes + 1] = {};
    TypedText(text);
    if (EDT_services().composeIdentifier(prev, text) != 0) return false;
    std::memcpy(entry + kEntryIdentifierOffset, text, kIdChars);
    return EDT_services().checkDrawing(entry) == 0;
}

// The container current before a load, opened again after it.
struct KeptContainer {
    // The constructor notes the container, so the object must exist before the load begins. Reopen
    // is not run by a destructor: each path after a load has to call it.
    std::int16_t isSub = 0;
    ElementHandle h{};
    KeptContainer() { MS_cont_GetCurrent(isSub, h); }
    void Reopen() const {
        if (h.number == 0) return;
        if (isSub) MS_cont_SetOpenSub(1, h);
        else MS_cont_SetCurrent(h);
    }
};

// One run of the option. Run owns the loop; selection_ chooses the prompt and lets a no-data event
// act on the whole selection, and pending_ tells Run that event_ already holds the next event.
class ColourOption {
public:
    std::int16_t Run();

private:
    void Prompt() const { Show(selection_ ? kMsgPickSelection : kMsgPick); }
    bool Typed();
    // 0 goes on, else the status the option ends with.
    std::int16_t Key();
    void NoData();
    void Element(const ElementHandle& h, bool single);
    void Selection();
    std::int16_t Mode() const { return ModeWord(); }

    bool selection_ = false;
    bool pending_ = false;   // event_ was read by a take-back wait
    std::int16_t event_ = 0;
    int changed_ = 0;
};

bool ColourOption::Typed() {
    if (COLOURSET.modeOn != 1) return true;
    switch (Mode()) {
    case kAssign:
    case kOwn:
    case kForNew:
        if (!TypedColour()) return true;
        // The colour for new elements follows the typed colour only while it is switched on;
        // otherwise just the current colour changes.
        if (Mode() == kForNew && NewOn()) SetNew(true, Current());
        SES_spnl_FillRows(Current());
        EDT_sheet_ShowStatus();
        return true;
    case kTake:
        if (!TypedColour()) return true;
        EDT_sheet_RedrawAll();
        EDT_sheet_ShowStatus();
        SES_spnl_FillRows(Current());
        Show(kMsgTake);
        // State 2 records that only the current colour is on display. Key and NoData test it to
        // decide whether everything must be redrawn first.
        ShowState() = 2;
        return true;
    case kLoad: {
        char typed[kTypedTextBytes + 1] = {};
        const int n = TypedText(typed);
        if (n <= 0) {
            Show(kMsgNoDrawing);
            return true;
        }
        // A lone D resets the colour table instead of naming a drawing.
        if (n == 1 && typed[0] == 'D') {
            DSP_colour_Reset(1);
            RefreshTable();
            EDT_colour_OpenPanel();
            return true;
        }
        std::uint8_t entry[kDrawingEntryBytes] = {};
        const KeptContainer kept;
        // The load is tried only when the identifier was accepted. Either failure reopens the
        // container and leaves the mode on for another try.
        if (!TypedDrawing(entry) || EDT_colour_LoadFromEntry(entry) != 0) {
            kept.Reopen();
            Show(kMsgNoDrawing);
            return true;
        }
        RefreshTable();
        kept.Reopen();
        SES_msg_ClearLine(3);
        EDT_sheet_ShowStatus();
        return true;
    }
    default: return true;
    }
}

// Returns 0 to stay in the option. EV_FKEY ends it, and since that is not EV_COMMAND the command
// goes back to its own menu.
std::int16_t ColourOption::Key() {
    std::int16_t menu = 0, row = 0;
    LastKey(menu, row);
    // A choice in the colour or mode menu first brings back the full display; the panel rows leave
    // the single-colour display alone.
    if (ShowState() == 2 && (menu == kMenuColour || menu == kMenuModes)) {
        EDT_colour_RedrawEverything();
        SES_msg_SetHighlight(kMenuModes, 0);
        ShowState() = 1;
    }
    switch (menu) {
    case kMenuColour:
        if (row == 1) COLOURSET.modeOn = 1;
        else if (row == 2 || row == 3) Show(kMsgNotOffered);
        else return EV_FKEY;
        return 0;
    case kMenuModes:
        if (COLOURSET.modeOn != 1) return 0;
        if (row < kAssign || row > kForNew) return EV_FKEY;
        ModeWord() = row;
        SES_msg_SetHighlight(kMenuModes, row);
        if (row == kTake) Show(kMsgTake);
        else if (row == kLoad) Show(kMsgLoad);
        else if (row == kForNew) Show(NewOn() ? kMsgNewOn : kMsgNewOff);
        return 0;
    case kMenuPanelClosed:
    case kMenuPanelOpen:
        if (row == 1) {
            if (menu == kMenuPanelClosed) {
                SES_msg_Erase(kMenuPanelClosed);
                SES_msg_ShowOnLine(kMenuPanelOpen, 0);
                // The flag must be set before the call, because EDT_colour_OpenPanel opens the
                // panel only when it is 1.
                PanelShown() = 1;
                EDT_colour_OpenPanel();
            } else {
                SES_msg_Erase(kMenuPanelOpen);
                SES_msg_ShowOnLine(kMenuPanelClosed, 0);
                SES_spnl_Hide();
                PanelShown() = 0;
            }
        } else if (row == 2 || row == 3) {
            SES_msg_SetHighlight(menu, row);
            if (row == 2) EDT_sheet_RedrawAll();
            else EDT_colour_RedrawEverything();
            SES_msg_SetHighlight(menu, 0);
        } else {
            // The panel is hidden but PanelShown stays 1, so the next run opens it again.
            if (row == 4 && menu == kMenuPanelOpen) SES_spnl_Hide();
            return EV_FKEY;
        }
        return 0;
    default: return EV_FKEY;
    }
}

void ColourOption::NoData() {
    switch (Mode()) {
    case kAssign:
    case kOwn:
        // Without a selection the event does nothing in these two modes.
        if (selection_) Selection();
        return;
    case kTake:
        if (Current() < 1) Current() = 1;
        // The full display comes back before the elements are selected, because in state 2 the
        // elements of other colours are not drawn.
        if (ShowState() == 2) EDT_colour_RedrawEverything();
        EDT_colour_SelectCurrent();
        ShowState() = 1;
        {
            ElementHandle restart, first;
            // An empty restart handle asks for the first selected element. The flag is read afresh
            // because the step before may have added elements or found none.
            MS_sel_NextSelected(restart, first);
            selection_ = first.number != 0;
        }
        Show(kMsgTake);
        return;
    case kLoad: {
        const std::int16_t panel = PanelShown();
        // While the flag is 0, EDT_colour_OpenPanel does not open the panel, so it stays out of
        // the way during the load. The old value is put back before the panel is opened again.
        PanelShown() = 0;
        const KeptContainer kept;
        std::int16_t st = 0;
        EDT_colour_LoadFromAsked(st);
        std::int16_t old = 0;
        SES_msg_SelectSection(kSection6, old);
        PanelShown() = panel;
        EDT_colour_OpenPanel();
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuColour, 1);
        SES_msg_ShowOnLine(kMenuModes, kLoad);
        kept.Reopen();
        SES_msg_ShowOnLine(PanelShown() == 1 ? kMenuPanelOpen : kMenuPanelClosed, 0);
        // 20 is the failure result of EDT_colour_LoadFromEntry. When no drawing was chosen the
        // status is EV_COMMAND, which shows the load prompt again, as a successful load does.
        if (st == 20) Show(kMsgNoDrawing);
        else Show(kMsgLoad);
        EDT_sheet_ShowStatus();
        ApplySegmentColours();
        return;
    }
    case kForNew:
        if (!NewOn()) {
            SetNew(true, Current());
            Show(kMsgNewOn);
        } else {
            SetNew(false, COLOUROVERRIDE.colour);
            Show(kMsgNewOff);
        }
        EDT_sheet_ShowStatus();
        return;
    default: return;
    }
}

// Applies the mode to one element. single is true for a pick, which offers a take-back after a
// change, and false inside the selection loop, which must not stop at each element.
void ColourOption::Element(const ElementHandle& h, bool single) {
    if (h.number == 0) return;
    const Attributes a = Read(h);
    const std::int16_t colour = a.rec[5];
    switch (Mode()) {
    case kLoad: Show(kMsgLoad); return;
    case kTake:
        // An element with colour 0 or one above 120 has no colour to take, so the current colour
        // stays.
        if (colour < 1 || colour > kLastColour) {
            Show(kMsgTake);
            return;
        }
        Current() = colour;
        EDT_sheet_RedrawAll();
        SES_spnl_FillRows(Current());
        EDT_sheet_ShowStatus();
        Show(kMsgTake);
        ShowState() = 2;
        return;
    case kForNew:
        if (colour > kLastColour || colour == 0) return;
        Current() = colour;
        if (NewOn()) SetNew(true, colour);
        SES_spnl_FillRows(Current());
        Show(NewOn() ? kMsgNewOn : kMsgNewOff);
        EDT_sheet_ShowStatus();
        return;
    case kAssign:
    case kOwn: {
        // Elements skipped here are left out of changed_, so the count shown after a selection can
        // be smaller than the selection.
        if (colour > kLastColour || MS_model_IsWriteProtected(h.model) != 0) return;
        std::int16_t rec[10];
        std::copy(a.rec, a.rec + 10, rec);
        // Own colour is stored as 0 in the colour word; assigning stores the current colour.
        rec[5] = Mode() == kOwn ? std::int16_t{0} : Current();
        // The element is erased while it still has its old attributes, then drawn with the new
        // ones. The take-back below keeps the same order.
        Erase(h);
        MS_attr_SetElementAttributes(h, rec);
        Draw(h);
        ++changed_;
        if (!single) return;
        if (Mode() == kOwn) Show(kMsgOwn);
        Show(kMsgUndo);
        DSP_seg_DropPending();
        // A no-data event straight after the change writes the old record back. Any other event,
        // such as the pick of the next element, stays in event_, and pending_ makes Run handle it
        // without another wait.
        event_ = Wait(kMaskAll);
        if (event_ == EV_NODATA) {
            Erase(h);
            DSP_seg_DropPending();
            MS_attr_SetElementAttributes(h, a.rec);
            Draw(h);
        } else {
            pending_ = true;
        }
        return;
    }
    default: return;
    }
}

void ColourOption::Selection() {
    changed_ = 0;
    ElementHandle restart, h;
    for (;;) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        // The search goes on from the element just handled; without this step the loop would find
        // the first one forever.
        restart = h;
        Element(h, false);
    }
    if (Mode() == kAssign || Mode() == kOwn) {
        DSP_seg_DropPending();
        MS_sel_ClearSelection();
        // With the selection cleared, the prompt asks for a pick again and a further no-data event
        // changes nothing.
        selection_ = false;
        ShowWord(Mode() == kAssign ? kMsgAssigned : kMsgOwnCount, changed_);
        changed_ = 0;
    }
}

std::int16_t ColourOption::Run() {
    // Words restored from a state file that name no colour start afresh.
    if (Current() < 1 || Current() > kLastColour) Current() = 1;
    if (COLOUROVERRIDE.mode != 0 && (COLOUROVERRIDE.mode != 1 || COLOUROVERRIDE.colour < 1 ||
                                     COLOUROVERRIDE.colour > kLastColour))
        SetNew(false, 1);
    if (PanelShown() != 0 && PanelShown() != 1) PanelShown() = 0;
    ClearPrompts();
    SES_msg_Erase(0);
    ShowState() = 1;
    COLOURSET.modeOn = 1;
    ModeWord() = kAssign;
    SES_msg_ShowOnLine(kMenuColour, 1);
    SES_msg_ShowOnLine(kMenuModes, 1);
    SES_msg_ShowOnLine(PanelShown() == 1 ? kMenuPanelOpen : kMenuPanelClosed, 0);
    EDT_colour_OpenPanel();
    {
        ElementHandle restart, first;
        MS_sel_NextSelected(restart, first);
        selection_ = first.number != 0;
    }
    for (;;) {
        if (!pending_) {
            Prompt();
            // Set before each wait because EDT_colour_RedrawEverything leaves other classes
            // behind.
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
            event_ = Wait(kMaskAll);
        }
        pending_ = false;
        switch (event_) {
        case EV_TEXT: Typed(); break;
        case EV_FKEY:
            if (const std::int16_t end = Key(); end != 0) return end;
            break;
        case EV_NODATA: NoData(); break;
        case EV_LOCATOR: {
            const Located picked = Locate();
            MS_msg_ShowElementType(picked.h);
            Element(picked.h, true);
            break;
        }
        case EV_COMMAND:
            // Only the panel is hidden. PanelShown keeps its value, and the EV_COMMAND result
            // keeps the command's resume at 4, so the next start returns here with the panel as it
            // was.
            SES_spnl_Hide();
            return EV_COMMAND;
        default: break;
        }
    }
}

}  // namespace

// Runs the option with the defer-erase setting at 0 and puts the old setting back afterwards. The
// colour table is saved however the option ended.
void EDT_cmd_F6Panels(std::int16_t& status) {
    std::int32_t defer = 0;
    DSP_draw_GetDeferErase(defer);
    DSP_draw_SetDeferErase(0);
    ColourOption option;
    status = option.Run();
    DSP_colour_SaveDrawingColours();
    DSP_draw_SetDeferErase(defer);
}

void EDT_sheet_ShowStatus() {
    if (Current() != 0) ShowWord(kMsgCurrent, Current());
    if (NewOn()) ShowWord(kMsgNewColour, COLOUROVERRIDE.colour);
    else Show(kMsgNoNew);
}

// Leaves only the current colour on display: everything is erased, then matching visible elements
// are drawn. The rest, including numbered items and elements of an owner whose second type word is
// not 0, go to DSP_defer_Add instead.
void EDT_sheet_RedrawAll() {
    WholeDisplay(1);
    const std::int16_t current = Current();
    WalkContainer([current](const ElementHandle& h) {
        const Attributes a = Read(h);
        if (a.visible != 0 && a.rec[5] == current && a.type != etype::numberedItem && !OwnedByAnnotation(h, false)) Draw(h);
        else DSP_defer_Add(h);
    });
}

void EDT_colour_OpenPanel() {
    if (InputMode == -5) return;
    if (PanelShown() == 1) {
        if (Current() == 0) Current() = 1;
        SES_spnl_Open();
    }
    EDT_sheet_ShowStatus();
}

void EDT_colour_NextCurrent(std::int16_t code) {
    if (code != 0) return;
    Current() = static_cast<std::int16_t>(Current() + 1);
    if (Current() > kLastColour || Current() < 1) Current() = 1;
}

void EDT_colour_RedrawEverything() {
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    WholeDisplay(1);
    WholeDisplay(0);
    // The classes end as 2 to 7, not as the caller had them, so a caller that needs others must
    // set them again.
    MS_scan_SetClasses(2, 3, 4, 5, 6, 7, 0, 0, 0);
}

void EDT_colour_SelectCurrent() {
    const std::int16_t current = Current();
    int count = 0;
    WalkContainer([current, &count](const ElementHandle& h) {
        const Attributes a = Read(h);
        // Stricter than the redraw: an element with any annotation as owner is left out, whatever
        // the owner's second type word.
        if (a.visible == 0 || a.rec[5] != current || OwnedByAnnotation(h, true)) return;
        switch (a.type) {
        case etype::point: case etype::line: case etype::circle: case etype::conic: case etype::curve16:
        case etype::polyline: case etype::note: case etype::instance: case etype::composite:
        case etype::raster: case etype::areaFill: break;
        default:
            // Types not listed above are taken only if they belong to class 2.
            if (MS_elem_IsTypeInClass(2, a.type) != 1) return;
        }
        // Only additions that return 0 are counted.
        if (MS_sel_AddElement(h) == 0) ++count;
    });
    ShowWord(kMsgSelected, count);
}

// Loads the drawing into kColourModel, makes that model current to read its colours, then returns
// to the work model and saves them there. The work model's number, view state and scale are noted
// first so that they can be put back.
std::int16_t EDT_colour_LoadFromEntry(std::uint8_t* entry) {
    const int workRow = MS_model_GetWorkRow();
    const std::uint16_t workNumber = MS_model_RowNumber(workRow);
    MS_model_ViewStateSlots(1, workRow);
    const float unit = DrawingScale;
    // Runs on both ways out, so the second model is deleted and the work model's role, scale and
    // view state return after a failure too.
    auto backToWork = [&] {
        MS_model_Delete(kColourModel);
        if (workNumber != 0) MS_model_SetRole(workNumber, 1, 0);
        MS_model_SelectWork();
        DrawingScale = unit;
        MS_model_ViewStateSlots(2, workRow);
    };
    std::uint16_t row = 0;
    const std::int16_t st = EDT_services().loadIntoModel(kColourModel, 2, entry, row);
    // A drawing that did not load leaves the table as it was: the work
    // model's own record is never read in its place.
    if (st != 0 || row == 0 || MS_model_SetRole(kColourModel, 1, 0) != 0) {
        backToWork();
        return kMsgNoDrawing;
    }
    DSP_colour_LoadDrawingColours();
    // The work model must be back before the save, otherwise the table read from the other drawing
    // would not be stored with the work drawing.
    backToWork();
    DSP_colour_SaveDrawingColours();
    return 0;
}

void EDT_colour_LoadFromAsked(std::int16_t& status) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    // The current drawing's entry is what askDrawing starts from.
    SES_services().currentEntry(entry);
    if (EDT_services().askDrawing(1, entry) != 0) {
        status = EV_COMMAND;
        return;
    }
    status = EDT_colour_LoadFromEntry(entry);
}
