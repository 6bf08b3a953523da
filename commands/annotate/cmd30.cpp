// commands/annotate/cmd30.cpp — command 30, selection by property.
#include "commands/annotate/cmd30.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/event.h"
#include "display/dlist.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/size.h"
#include "store/tol.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

// State shared by all the functions of this command: the event loop writes the choices and the
// reference's properties, and ANN_f30_Matches, ANN_f30_Apply and the walk read them. The
// reference's size is only fully usable once ANN_f30_ShowSize has derived sizeClass and sizeName
// from it.
F30State F30STATE;

void ANN_f30_ResetState() { F30STATE = F30State{}; }

namespace {

constexpr std::int16_t kSection = CMD_SELECT_BY_PROPERTY, kReturnSection = CMD_ANNOTATION_EDITING;
constexpr std::int16_t kMenuModes = 1, kMenuActions = 2, kMenuThisDrawing = 10, kMenuAllDrawings = 11;

// The element types that take part, with the chain class their elements
// lie on; subtype -1 stands for any. A row's message 0 names the type by
// the common element-type message.
struct TypeRow {
    // ANN_f30_NextInScope passes over an element whose type has no row here, and
    // ANN_f30_TakeReference refuses one as a reference by type.
    std::int16_t type, subtype, message;
};
constexpr TypeRow kTypeTable[35] = {
    {etype::point, -1, 0}, {etype::line, 0, 0}, {etype::line, 1, 0}, {etype::line, -1, 0},
    {etype::circle, 0, 0}, {etype::circle, 1, 0}, {etype::circle, -1, 0}, {etype::conic, 0, 0},
    {etype::conic, 1, 0}, {etype::conic, 2, 0}, {etype::conic, 4, 0}, {etype::conic, -1, 0},
    {etype::polyline, -1, 0}, {etype::spline, -1, 0}, {etype::note, 0, 0}, {etype::note, 5, 0},
    {etype::note, -1, 0}, {etype::instance, -1, 0}, {etype::composite, 0, 0}, {etype::composite, 1, 0},
    {etype::composite, 2, 0}, {etype::composite, -1, 0}, {etype::raster, -1, 0}, {etype::areaFill, -1, 0},
    {etype::noteAnnotation, -1, 0}, {etype::numberedItem, -1, 0}, {etype::annotationRecord, -1, 0},
    {etype::dimension3014, -1, 0}, {etype::dimension3015, -1, 0}, {etype::dimension3016, -1, 0},
    {etype::label, -1, 0}, {etype::dimension3019, -1, 0}, {etype::dimension3020, -1, 0},
    {etype::dimension3021, -1, 0}, {etype::composite, 4, 0},
};

// Line styles: the style word, the message naming it and the one naming
// its size (0 none). Styles 0..8 have messages of their own, 101..118 are
// named by kStyleNames, 201..219 carry an explicit value.
struct StyleRow {
    std::int16_t style, message, sizeMessage;
};
constexpr StyleRow styleRow(int i) {
    if (i <= 8) return {static_cast<std::int16_t>(i), static_cast<std::int16_t>(50 + i),
                        static_cast<std::int16_t>(i == 2 ? 62 : (i == 1 || (i >= 4 && i <= 6)) ? 60 : 61)};
    if (i <= 26) return {static_cast<std::int16_t>(101 + i - 9), 22, 0};
    return {static_cast<std::int16_t>(201 + i - 27), 0, 0};
}

// Indexed by style - 101, so style 103 is CHAIN. Each name is padded with blanks to 20 characters;
// a new entry should keep that width.
constexpr const char* kStyleNames[18] = {
    "DASHED              ", "DOTTED              ", "CHAIN               ", "DOUBLE CHAIN        ",
    "PHANTOM             ", "HIDDEN              ", "CENTRE              ", "BORDER              ",
    "DIVIDE              ", "FENCE               ", "ZIGZAG              ", "TRACK               ",
    "CUTTING PLANE       ", "BREAK               ", "SHORT DASH          ", "LONG DASH           ",
    "DASH DOT            ", "DASH DOT DOT        ",
};
// Indexed by size code - 1, for codes 1 to 8. Code 100 has no name, because it means that the size
// is an explicit value.
constexpr const char* kSizeNames[8] = {
    "EXTRA FINE          ", "FINE                ", "MEDIUM              ", "BOLD                ",
    "EXTRA BOLD          ", "HEAVY               ", "PEN 7               ", "PEN 8               ",
};

// The properties that two elements are compared by. size counts in the comparison only when
// sizeCode is 100.
struct Props {
    std::int16_t type = 0, subtype = 0, style = 0, code = 0, sizeCode = 0;
    float size = 0;
};

// Needs two calls, because the size does not come with the attribute record. The record starts
// zeroed, so a word the call leaves untouched reads as 0.
Props propsOf(const ElementHandle& h) {
    Props p;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    p.type = rec[0];
    p.subtype = rec[1];
    p.style = rec[3];
    p.code = rec[5];
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(h, code, index, entry, value);
    p.sizeCode = code;
    p.size = value;
    return p;
}

// Returns the first row that fits, so a type's row with subtype -1 takes the subtypes not listed
// ahead of it. Null means that the type takes no part.
const TypeRow* rowFor(std::int16_t type, std::int16_t subtype) {
    for (const TypeRow& r : kTypeTable)
        if (r.type == type && (r.subtype == subtype || r.subtype == -1)) return &r;
    return nullptr;
}

// The types that can be compared by style or size. Both modes refuse any other type as a
// reference, and no such element matches in them.
bool styledType(std::int16_t t) { return t == etype::line || t == etype::circle || t == etype::polyline ||
                                         t == etype::note || t == etype::conic; }

std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

// Takes the marks off the selection (op 0) or sets them (op 1) within the current scope. Because
// the scope is read at call time, marks must come off before the scope or the selection changes.
void markSelection(int op) { MS_sel_FlagSelection(op, F30STATE.scope); }

bool selected(const ElementHandle& h) {
    std::int16_t s = 0;
    MS_sel_IsSelected(h, s);
    return s != 0;
}

// An element used by a dimension is represented by the first dimension that refers to it. Any
// other element stands for itself, so the result is empty only for an empty element.
ElementHandle ownerOf(const ElementHandle& e) {
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    MS_ref_GetFirstDimension(e, owner, ownerType);
    return owner.number != 0 ? owner : e;
}

void setScan(int c0, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0, int c5 = 0, int c6 = 0, int c7 = 0) {
    MS_scan_SetClasses(c0, c1, c2, c3, c4, c5, c6, c7, F30STATE.scope);
}

// A model whose current container has the remembered name.
bool hasRememberedContainer() {
    // Looks in the model that is current, so the caller must select the model to be tested first.
    // The name goes in as a copy because the same call with 0 as its first argument fills that
    // buffer.
    char name[2] = {F30STATE.containerName[0], F30STATE.containerName[1]};
    ElementHandle c;
    Status st = 1;
    MS_cont_FindByName(1, name, c, st);
    return st == 0;
}

}  // namespace

// Groups types that count as the same kind in a comparison by type. Class 0 means no group: such
// types are compared through the type table instead. Composites of subtype 0 and 1 are in class 0,
// the other subtypes in class 3 with labels.
std::int16_t ANN_f30_TypeClass(std::int16_t type, std::int16_t subtype) {
    if (type == etype::note) return 2;
    if (type == etype::composite) return subtype == 0 || subtype == 1 ? 0 : 3;
    if (type == etype::dimension3015 || type == etype::dimension3016 || type == etype::dimension3019 ||
        type == etype::dimension3020 || type == etype::dimension3021)
        return 1;
    if (type == etype::label) return 3;
    return 0;
}

// Sorts styles by the size they imply. The classes run parallel to the size messages of styles 0
// to 8: class 1 goes with message 60, class 2 with 61 and class 3 with 62. Styles above 8 fall
// into class 2, so a change here must be made in styleRow as well.
std::int16_t ANN_f30_StyleClass(std::int16_t style) {
    if (style == 1 || style == 4 || style == 5 || style == 6) return 1;
    if (style == 2) return 3;
    return 2;
}

// Finds the element a conic of subtype 2 was made for: its sixth data word holds that element's
// number within the same model. Returns 0 with an empty owner for everything else.
std::int16_t ANN_f30_CurveOwner(const ElementHandle& element, ElementHandle& owner) {
    owner = ElementHandle{};
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(element, t, s, f, l);
    // The length test guards the read below, which takes six words.
    if (t != etype::conic || s != 2 || l < 6) return 0;
    std::uint32_t w[6] = {};
    MS_elem_ReadData(element, 6, 0, w);
    // Element numbers are 16 bits wide. A larger word would be cut down to the number of some
    // other element, so it counts as no owner.
    if (w[5] == 0 || w[5] > 0xFFFFu) return 0;
    owner = {element.model, static_cast<std::uint16_t>(w[5])};
    return 1;
}

// Walks the selection from an empty restart handle, which yields the first element, and then
// restarts from each element found.
std::int32_t ANN_f30_CountSelected() {
    std::int32_t n = 0;
    ElementHandle restart, s;
    for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
        restart = s;
        ++n;
    }
    return n;
}

// An empty element starts the walk. At the end the element comes back empty, so calling again
// after a 0 begins from the first one.
std::int16_t ANN_f30_NextSelected(ElementHandle& element) {
    ElementHandle restart = element, next;
    MS_sel_NextSelected(restart, next);
    element = next;
    return next.number != 0 ? 1 : 0;
}

// Steps to the next element that takes part. Start with an empty element and position 0 and pass
// both back unchanged. In the display list walk, position is the index of the next row to read, so
// the element's own row is position - 1. The walk changes the current model and selects the work
// model when it ends.
std::int16_t ANN_f30_NextInScope(ElementHandle& element, std::int16_t& position) {
    const bool listed = DSP_dlist_GetMode() == 2 && DISPLIST.used >= 1 && F30STATE.containerIsSub == 0;
    auto acceptable = [](const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(h, t, s, f, l);
        return rowFor(t, s) != nullptr;
    };
    auto walkFrom = [&](ElementHandle from) {
        // The limit ends the walk if a damaged chain runs in a circle. Elements that are passed
        // over count as steps too, and the count starts afresh with each call.
        const std::int64_t limit = MS_cont_WalkStepLimit();
        ElementHandle next;
        MS_cont_NextElement(from, next);
        for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
            if (acceptable(next)) return next;
            from = next;
            MS_cont_NextElement(from, next);
        }
        return ElementHandle{};
    };
    if (!listed) {
        if (element.number == 0) MS_model_SelectWork();
        element = walkFrom(element);
        if (element.number == 0) MS_model_SelectWork();
        return element.number != 0 ? 1 : 0;
    }
    for (;;) {
        // Go on in the model of the last element. It is selected again because the caller may have
        // changed the current model between two calls.
        if (position >= 1 && element.number != 0) {
            MS_model_Select(element.model);
            const ElementHandle next = walkFrom(element);
            if (next.number != 0) {
                element = next;
                return 1;
            }
        }
        // The next row of the display list with a model of its own.
        element = ElementHandle{};
        bool found = false;
        while (!found && position < DISPLIST.used) {
            const std::uint8_t* e = DISPLIST.entries[position];
            ++position;
            // The fields are 16-bit values stored low byte first: bytes 2C 01 give 300. The cast
            // keeps the sign, so FF FF becomes -1 and the row is skipped.
            const auto number = static_cast<std::int16_t>(e[dlrow::number] | (e[dlrow::number + 1] << 8));
            const auto row = static_cast<std::int16_t>(e[dlrow::row] | (e[dlrow::row + 1] << 8));
            // Selecting the model comes last, so that a row rejected by its numbers does not
            // change the current model. The container tests below depend on this selection.
            if (number < 0 || row <= 0 || MS_model_Select(row) != 0) continue;
            std::int16_t isSub = 0;
            ElementHandle c;
            MS_cont_GetCurrent(isSub, c);
            if (isSub != 0) continue;
            // With the scope on this drawing, a listed model counts only if it has a container of
            // the name remembered when the command started.
            if (F30STATE.scope == 0 && !hasRememberedContainer()) continue;
            const ElementHandle first = walkFrom({});
            if (first.number == 0) continue;
            element = first;
            found = true;
        }
        if (found) return 1;
        MS_model_SelectWork();
        return 0;
    }
}

// Only toggle mode updates the marks here, since it changes one picked element. When inverting,
// the caller takes all marks off before and sets them again afterwards.
void ANN_f30_Toggle(const ElementHandle& element) {
    if (element.number == 0) return;
    if (selected(element)) {
        MS_sel_RemoveElement(element);
        if (F30STATE.mode == kF30Toggle) MS_memb_FlagMembers(1, element);
    } else {
        MS_sel_AddElement(element);
        if (F30STATE.mode == kF30Toggle) MS_memb_FlagMembers(2, element);
    }
}

// Compares an element with the reference's properties in F30STATE and returns 1 for a match. The
// owner is the element to select or remove in its place; an empty owner means the element itself.
std::int16_t ANN_f30_Matches(const ElementHandle& element, ElementHandle& owner) {
    F30State& s = F30STATE;
    owner = ownerOf(element);
    Props e = propsOf(element);
    switch (s.mode) {
    case kF30ByType: {
        const std::int16_t rc = ANN_f30_TypeClass(s.type, s.subtype);
        const std::int16_t ec = ANN_f30_TypeClass(e.type, e.subtype);
        // Two elements of the same nonzero class match whatever their types: a reference of type
        // dimension3015 also takes a dimension3021. A note (class 2) takes class 3 as well, such
        // as labels, but a label does not take notes.
        if (rc != 0 && (ec == rc || (rc == 2 && ec == 3))) return 1;
        ElementHandle curveOwner;
        // A derived curve is judged by the element it was made for. The owner is emptied so that
        // the caller then acts on the curve itself.
        if (ANN_f30_CurveOwner(element, curveOwner) == 1) {
            e = propsOf(curveOwner);
            owner = ElementHandle{};
        }
        if (e.type != s.type) return 0;
        for (const TypeRow& r : kTypeTable)
            if (r.type == e.type && (r.subtype == e.subtype || r.subtype == -1) &&
                (r.subtype == s.subtype || r.subtype == -1))
                return 1;
        return 0;
    }
    case kF30ByStyle: {
        if (!styledType(e.type)) return 0;
        const std::int16_t r = s.style, st = e.style;
        // A style above 200 also takes the style 100 below it: reference 205 matches 105. It does
        // not work the other way round.
        if (st == r || (r > 200 && r - st == 100)) return 1;
        // Among styles 0 to 4, 0 to 2 form one group and 3 and 4 another: reference 0 matches 2
        // but not 3.
        if (r <= 4 && st <= 4 && ((r <= 2 && st <= 2) || (r >= 3 && st >= 3))) return 1;
        return 0;
    }
    case kF30BySize: {
        if (!styledType(e.type)) return 0;
        // Explicit values are compared with a tolerance, because equal sizes may differ slightly
        // as floats. An explicit value never matches a size given by code or style.
        if (s.sizeCode == 100 && e.sizeCode == 100)
            return std::fabs(static_cast<double>(e.size) - s.size) <= static_cast<double>(DistanceTolerance) ? 1 : 0;
        if (s.sizeCode == 100 || e.sizeCode == 100) return 0;
        const std::int16_t c = ANN_f30_StyleClass(e.style);
        // For a reference with style 0 to 8 the style itself implies the size. Reference style 4
        // (class 1) takes style 6 but not style 2 (class 3). An element with a style above 8 and
        // no size code counts as class 2.
        if (s.style <= 8) {
            if (e.style <= 8) return c == s.sizeClass ? 1 : 0;
            return e.sizeCode == 0 && s.sizeClass == 2 ? 1 : 0;
        }
        // For a reference with a style above 8 the size codes must agree, 0 included. An element
        // with style 0 to 8 then matches only if it is of class 2 and the reference has no size
        // code.
        if (e.style > 8) return e.sizeCode == s.sizeName ? 1 : 0;
        return c == 2 && s.sizeName == 0 ? 1 : 0;
    }
    case kF30ByCode: return e.code == s.code ? 1 : 0;
    default: return 0;
    }
}

void ANN_f30_ShowStyle() {
    const std::int16_t style = F30STATE.style;
    if (style >= 0 && style <= 8) {
        SES_msg_Show(styleRow(style).message);
    } else if (style >= 101 && style <= 118) {
        MS_msg_ShowMessageText(22, kStyleNames[style - 101]);
    }
}

// Does more than show the size: it sets sizeClass and sizeName, which ANN_f30_Matches compares. It
// must therefore run after a new reference is taken in size mode and before any matching.
void ANN_f30_ShowSize() {
    F30State& s = F30STATE;
    s.sizeClass = ANN_f30_StyleClass(s.style);
    if (s.sizeCode == 100) {
        const float v[1] = {s.size};
        MS_msg_ShowMessageDwords(27, 1, v);
        s.sizeName = 0;
    } else if (s.style > 8 && s.sizeCode != 0) {
        s.sizeName = s.sizeCode;
        if (s.sizeCode >= 1 && s.sizeCode <= 8) MS_msg_ShowMessageText(26, kSizeNames[s.sizeCode - 1]);
    } else if (s.style > 8) {
        // No size: the name code of an earlier reference must not stay.
        s.sizeName = 0;
        SES_msg_Show(24);
    } else {
        if (const std::int16_t m = styleRow(std::max<std::int16_t>(s.style, 0)).sizeMessage) SES_msg_Show(m);
        s.sizeName = 0;
    }
}

// Copies the reference's properties into the state and checks that the current mode can use them.
// The copy comes first, so after a 0 the state already holds the values of the refused element.
std::int16_t ANN_f30_TakeReference() {
    F30State& s = F30STATE;
    const Props p = propsOf(s.reference);
    s.type = p.type;
    s.subtype = p.subtype;
    s.style = p.style;
    s.code = p.code;
    s.sizeCode = p.sizeCode;
    s.size = p.size;
    switch (s.mode) {
    case kF30ByType: {
        const TypeRow* r = rowFor(s.type, s.subtype);
        if (!r) return 0;
        if (r->message != 0) SES_msg_Show(r->message);
        else MS_msg_ShowElementType(s.reference);
        return 1;
    }
    case kF30ByStyle:
        if (!styledType(s.type) || s.style < 0) return 0;
        ANN_f30_ShowStyle();
        return 1;
    case kF30BySize:
        if (!styledType(s.type) || s.style < 0) return 0;
        ANN_f30_ShowSize();
        return 1;
    // Code 0 means that the element carries no code, so there is nothing to compare with.
    case kF30ByCode: return s.code != 0 ? 1 : 0;
    default: return 1;
    }
}

// Carries out the current mode and action on the selection and returns the new number of selected
// elements. The scan classes are narrowed first so that the walk visits only chains that can hold
// a match.
void ANN_f30_Apply(std::int32_t& count) {
    F30State& s = F30STATE;
    const TypeRow* row = s.mode == kF30ByType ? rowFor(s.type, s.subtype) : nullptr;
    if (row) {
        const int c = MS_elem_ChainClass(row->type);
        setScan(c > 0 ? c : 7);
    } else if (s.mode == kF30ByStyle) {
        setScan(2, 3, 4);
    } else if (s.mode == kF30BySize) {
        setScan(2, 3, 4, 5);
    } else {
        setScan(1, 2, 3, 4, 5, 6, 7);
    }
    std::vector<ElementHandle> scope;
    // The elements are gathered before the selection changes, as the walk switches models on its
    // way. Removing and keeping work on the present selection and need no walk.
    if (s.mode == kF30All || s.mode == kF30Invert || ((s.mode >= 1 && s.mode <= 4) && s.action == kF30Add)) {
        ElementHandle e;
        std::int16_t position = 0;
        while (ANN_f30_NextInScope(e, position) == 1) scope.push_back(e);
    }
    if (s.mode == kF30All) {
        for (const ElementHandle& e : scope) MS_sel_AddElement(ownerOf(e));
    } else if (s.mode == kF30Toggle) {
        ANN_f30_Toggle(s.reference);
    } else if (s.mode == kF30Invert) {
        // An element used by a dimension is left out. Toggling the dimension through each of its
        // parts would cancel itself out: with two parts it would end as it began.
        for (const ElementHandle& e : scope)
            if (ownerOf(e) == e) ANN_f30_Toggle(e);
    } else if (s.mode >= 1 && s.mode <= 4) {
        if (s.action == kF30Add) {
            for (const ElementHandle& e : scope) {
                ElementHandle owner;
                if (ANN_f30_Matches(e, owner) == 1) MS_sel_AddElement(owner.number != 0 ? owner : e);
            }
        } else {
            // Copied first, because the selection walk restarts from the last element and would
            // lose its place if that element were removed.
            std::vector<ElementHandle> chosen;
            ElementHandle restart, h;
            for (MS_sel_NextSelected(restart, h); h.number != 0; MS_sel_NextSelected(restart, h)) {
                restart = h;
                chosen.push_back(h);
            }
            for (const ElementHandle& e : chosen) {
                ElementHandle owner;
                const bool match = ANN_f30_Matches(e, owner) == 1;
                // One test serves both actions: Remove drops the elements that match, and the
                // remaining action drops those that do not, leaving only the matches.
                if (match == (s.action == kF30Remove)) MS_sel_RemoveElement(owner.number != 0 ? owner : e);
            }
        }
    }
    // Counting needs all classes again, since the selection may hold elements outside the chains
    // scanned for this mode.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, s.scope);
    count = ANN_f30_CountSelected();
}

// Runs the event loop until a command or an ending menu choice. It picks a reference or reads a
// value, then applies the mode on an empty answer. The scan settings are pushed here and popped at
// the end, so every way out must go through the code after the loop.
void ANN_cmd_F30(std::int16_t& status) {
    F30State& s = F30STATE;
    MS_scan_PushPop(1);
    MS_cont_GetCurrent(s.containerIsSub, s.container);
    {
        char name[2] = {' ', ' '};
        ElementHandle c = s.container;
        Status st = 0;
        MS_cont_FindByName(0, name, c, st);
        s.containerName[0] = name[0];
        s.containerName[1] = name[1];
    }
    s.row = static_cast<std::int16_t>(CURMODEL.currentRow);
    s.listed = DSP_dlist_GetMode() == 2 ? 1 : 0;
    // Only the choices and the reference start afresh. The type, style, size and code keep their
    // values until a new reference or typed value replaces them.
    s.mode = kF30ByType;
    s.action = kF30Add;
    s.scope = 0;
    s.reference = ElementHandle{};
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    std::int16_t valid = 0;
    // A selection that does not belong to the current container is dropped; otherwise the command
    // goes on with it.
    MS_sel_CheckFirstInContainer(valid);
    if (valid == 0) MS_sel_ClearSelection();
    std::int32_t count = ANN_f30_CountSelected();
    if (count > 0) markSelection(1);
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    std::int16_t prompt = 15;
    std::uint16_t mask = 0x4E00;
    // While this is set, an empty answer selects everything in scope. An accepted reference or
    // value clears it, and a refused one sets it again.
    bool first = true;
    bool shown = false;
    // Takes the marks off the old reference unless it is selected, since a selected element has to
    // stay marked.
    auto dropReference = [&] {
        if (s.reference.number != 0 && !selected(s.reference)) MS_memb_FlagMembers(1, s.reference);
        s.reference = ElementHandle{};
    };
    for (bool end = false; !end;) {
        if (!shown) {
            const std::int32_t v[1] = {count};
            MS_msg_ShowMessageValues(1, 1, v);
        }
        shown = false;
        SES_msg_ShowOnLine(kMenuModes, s.mode);
        if (s.mode < kF30Toggle) SES_msg_ShowOnLine(kMenuActions, s.action);
        else SES_msg_Erase(kMenuActions);
        SES_msg_ShowOnLine(s.scope == 0 ? kMenuThisDrawing : kMenuAllDrawings, 0);
        SES_msg_Show(prompt);
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, s.scope);
        const std::int16_t ev = wait(mask);
        SES_msg_ClearLine(3);
        if (ev == EV_LOCATOR) {
            dropReference();
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float p[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, p);
            if (picked.number == 0) continue;
            // A pick in another listed model counts only if that model has the remembered
            // container. The model is selected just for the test, and the command's own row must
            // be selected again before going on.
            if (s.scope == 0 && s.listed != 0 && h.model != s.row) {
                MS_model_Select(h.model);
                const bool named = hasRememberedContainer();
                MS_model_Select(s.row);
                if (!named) continue;
            }
            s.reference = h;
            MS_memb_FlagMembers(2, s.reference);
            ElementHandle curveOwner;
            // By type, a derived curve hands over to the element it was made for, so the
            // properties taken are those of that element.
            if (s.mode == kF30ByType && ANN_f30_CurveOwner(s.reference, curveOwner) == 1) s.reference = curveOwner;
            MS_msg_ShowElementType(s.reference);
            shown = true;
            if (s.mode == kF30Toggle) {
                ANN_f30_Apply(count);
                prompt = 15;
                mask = 0x4E00;
            } else if (ANN_f30_TakeReference() == 0) {
                SES_msg_Show(s.mode == kF30ByType ? 39 : (s.mode == kF30ByCode ? 41 : 38));
                prompt = 15;
                first = true;
            } else {
                first = false;
                if (s.mode == kF30BySize) {
                    prompt = 33;
                    mask = 0x5E00;
                } else if (s.mode == kF30ByCode) {
                    prompt = 36;
                    mask = 0x5E00;
                } else {
                    prompt = 31;
                    mask = 0x4E00;
                }
                markSelection(1);
            }
        } else if (ev == EV_TEXT) {
            if (s.mode == kF30BySize) {
                std::int16_t n = 0, endFlag = 0;
                float v[1] = {};
                SES_num_ReadReals(1, n, v, endFlag);
                if (n < 1) {
                    prompt = 32;
                    continue;
                }
                std::int16_t found = 0;
                MS_elem_CheckStandardSize(v[0], found);
                if (found == 0) {
                    SES_msg_Show(28);
                    shown = true;
                    first = true;
                } else {
                    s.size = v[0];
                    // Code 100 makes the comparison use the typed value alone, so the style and
                    // class left from an earlier reference do not matter.
                    s.sizeCode = 100;
                    MS_msg_ShowMessageDwords(27, 1, v);
                    shown = true;
                    first = false;
                    prompt = 33;
                }
            } else if (s.mode == kF30ByCode) {
                std::int16_t value = 0;
                char out[kTextCodeBytes] = {};
                MS_input_ReadTextCode(value, out);
                if (value == 0) {
                    prompt = 35;
                } else if (value < 0) {
                    SES_msg_Show(34);
                    shown = true;
                    first = true;
                } else {
                    s.code = value;
                    const std::int32_t v[1] = {value};
                    MS_msg_ShowMessageValues(37, 1, v);
                    shown = true;
                    first = false;
                    prompt = 36;
                }
            }
        } else if (ev == EV_NODATA) {
            // Selecting everything borrows the mode and action for one run, and both are put back
            // afterwards so that the menu shows the user's choice again.
            const std::int16_t mode = s.mode, action = s.action;
            if (first) {
                s.mode = kF30All;
                s.action = kF30Add;
            }
            // The marks come off before the selection changes; an element that is removed would
            // otherwise keep its mark, because marking reaches only selected elements.
            markSelection(0);
            if (s.reference.number != 0) MS_memb_FlagMembers(1, s.reference);
            ANN_f30_Apply(count);
            if (count != 0) markSelection(1);
            s.reference = ElementHandle{};
            s.mode = mode;
            s.action = action;
            if (s.mode == kF30BySize || s.mode == kF30ByCode) {
                mask = 0x5E00;
                first = false;
                prompt = s.mode == kF30BySize ? 32 : 35;
            } else {
                mask = 0x4E00;
                first = true;
                prompt = 15;
            }
        } else if (ev == EV_FKEY) {
            dropReference();
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            first = true;
            prompt = 15;
            mask = 0x4E00;
            if (group == kMenuModes && number >= 1 && number <= 6) {
                s.mode = number;
                if (number == kF30BySize || number == kF30ByCode) {
                    prompt = number == kF30BySize ? 32 : 35;
                    mask = 0x5E00;
                    first = false;
                } else if (number == kF30Invert) {
                    // Inverting needs no reference, so it runs as soon as it is chosen.
                    markSelection(0);
                    ANN_f30_Apply(count);
                    markSelection(1);
                }
            } else if (group == kMenuActions && number >= 1 && number <= 3) {
                // An action has a meaning only with one of the property modes, so choosing one
                // while toggling or inverting goes back to selection by type.
                if (s.mode >= kF30Toggle) s.mode = kF30ByType;
                s.action = number;
            } else if (number == 1) {
                // The old marks must come off under the old scope and go on under the new one, so
                // the switch stands between the two calls.
                markSelection(0);
                s.scope = static_cast<std::int16_t>(1 - s.scope);
                markSelection(1);
            } else {
                end = true;
            }
        } else if (ev == EV_COMMAND) {
            if (s.reference.number != 0) MS_memb_FlagMembers(1, s.reference);
            // Takes the marks off with scope 1 whatever the current scope is. A menu choice that
            // ends the command leaves the selection marked.
            MS_sel_FlagSelection(0, 1);
            end = true;
        }
    }
    SES_msg_SelectSection(kReturnSection, old);
    MS_scan_PushPop(2);
    status = 0;
    // The walk and the picks may have left another model current, so the model is selected first
    // and then its container. A subordinate container is not restored.
    if (s.containerIsSub == 0 && s.container.number != 0) {
        MS_model_Select(s.container.model);
        MS_cont_SetCurrent(s.container);
    }
}

// The listeners for keys and picks are added first, because the command waits for input as soon as
// it has set itself up. The mode argument is not used.
void ANN_cmd_RunF30(std::int16_t& status, std::int32_t) {
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    ANN_cmd_F30(status);
}
