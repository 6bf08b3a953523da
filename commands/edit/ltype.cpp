// commands/edit/ltype.cpp — the fixed line-type table.
#include "commands/edit/ltype.h"

namespace {

// Dashed: dash, gap.
constexpr float kDashed[] = {3, 1.5f, 6, 2, 9, 3, 12, 3, 2, 1, 1.5f, 0.75f};
// Chain: long dash, gap, short dash.
constexpr float kChain[] = {12, 1.5f, 2, 18, 2, 3, 24, 3, 3, 9, 1.5f, 1.5f, 6, 1, 1};
// Chain with two short dashes: long dash, gap, short dash.
constexpr float kDoubleChain[] = {12, 1.5f, 2, 18, 2, 3, 9, 1, 1.5f};
// Two dashes of their own lengths and gaps.
constexpr float kTwoDashes[] = {6, 1, 3, 1, 9, 1.5f, 4, 1.5f};
// Long dash, gap, short dash in two orders.
constexpr float kMixed[] = {6, 1.5f, 1, 9, 2, 1.5f};

// The patterns' names.
constexpr char kDashedNames[6][5] = {"D3", "D6", "D9", "D12", "D2", "D1.5"};
constexpr char kChainNames[5][5] = {"C12", "C18", "C24", "C9", "C6"};
constexpr char kDoubleChainNames[3][5] = {"CC12", "CC18", "CC9"};
constexpr char kTwoDashesNames[2][5] = {"DD6", "DD9"};
constexpr char kMixedNames[2][5] = {"LS", "SL"};
constexpr char kSolidNames[1][5] = {"FULL"};

constexpr LineTypeRecord kTable[6] = {
    {kDashed, 2, 6, kDashedNames},         {kChain, 3, 5, kChainNames},     {kDoubleChain, 3, 3, kDoubleChainNames},
    {kTwoDashes, 4, 2, kTwoDashesNames}, {kMixed, 3, 2, kMixedNames},     {nullptr, 0, 1, kSolidNames},
};

// The numbered field's steps: a line weight number and its width in
// hundredths of a millimetre.
constexpr std::int16_t kStepNumbers[2][14] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                                              {0, 13, 18, 25, 35, 50, 70, 100, 140, 200, 250, 300, 350, 400}};

SheetPaletteState FreshPalette() {
    SheetPaletteState s;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 14; ++i) s.stepNumbers[k][i] = kStepNumbers[k][i];
    return s;
}

}  // namespace

const LineTypeRecord* EDT_sheet_LineType(int type) { return type >= 1 && type <= 6 ? &kTable[type - 1] : nullptr; }

SheetPaletteState SHEETPALETTE = FreshPalette();

void EDT_sheet_ResetPalette() { SHEETPALETTE = FreshPalette(); }



// --- Line types of elements -----------------------------------------------------

#include <algorithm>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/lstyle.h"
#include "common/le.h"
#include "common/event.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/sel.h"

LineTypeMenu LTYPEMENU;

void EDT_ltype_Reset() { LTYPEMENU = LineTypeMenu{}; }

namespace {

using namespace edtcurve;

// Line messages of section 6: the kinds, the weights, the display filter
// (off and on), the way back to the options.
constexpr std::int16_t kMenuKind = 2, kMenuWeight = 3, kMenuFilter = 4, kMenuBack = 5, kMenuFilterOn = 6;
// Field messages.
constexpr std::int16_t kMsgPickSelection = 4, kMsgPick = 5, kMsgUndo = 6, kMsgUnsuited = 8;
constexpr std::int16_t kMsgPickLinesSelection = 26, kMsgPickLines = 27;
constexpr std::int16_t kMsgNotCurrent = 80, kMsgFirstName = 81, kMsgFailed = 89;
// The highest code that can be made current (8 is for lines only).
constexpr std::int16_t kLastCurrentCode = 7;

// Rows of the kind and weight table: code by kind (1..6) and weight (1..3).
constexpr std::int16_t kCodes[6][3] = {{2, 0, 1}, {-1, 3, 4}, {-1, -1, 5}, {-1, -1, 6}, {-1, 7, -1}, {-1, 8, -1}};

void ShowName(std::int16_t code) {
    // Message 89 is the failure text: only codes that can be current are named.
    if (code >= 0 && code <= kLastCurrentCode) Show(static_cast<std::int16_t>(kMsgFirstName + code));
}

void AllClasses() { MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1); }

void PickFilter(bool selection) {
    const std::int16_t chosen = LTYPEMENU.chosen;
    if (chosen > kLastCurrentCode) {
        Show(selection ? kMsgPickLinesSelection : kMsgPickLines);
        MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 0);
    } else {
        Show(selection ? kMsgPickSelection : kMsgPick);
        if (chosen == 7) MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
        else MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
    }
}

// What a change keeps to take it back.
struct Kept {
    ElementHandle h{};
    std::int16_t style = 0;
    float offset = 0;
    std::int16_t width = 0;
    std::int16_t index = 0;
    float value = 0;
};

bool TypeTakesLineTypes(std::int16_t type, std::int16_t subtype, std::int16_t chosen) {
    switch (type) {
    case etype::point: return subtype == 0 && (chosen == 0 || chosen == 7);
    case etype::line: case etype::circle: case etype::curve12: case 14: case etype::conic:
    case etype::curve16: case etype::polyline: case etype::areaFill: return true;
    default: return false;
    }
}

// Gives h the chosen line type: true when it was changed (kept then says
// how it was).
bool ChangeElement(const ElementHandle& h, std::int16_t chosen, Kept& kept) {
    if (h.number == 0 || MS_model_IsWriteProtected(h.model) != 0) return false;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (!TypeTakesLineTypes(type, subtype, chosen)) return false;
    std::int16_t rec[10] = {};
    MS_attr_GetAttributes10(h, rec, len);
    std::int16_t width = 0, index = 0, entry = 0;
    float value = 0;
    MS_elem_GetSizeValue(h, width, index, entry, value);
    if (rec[3] == chosen && width == 0) return false;
    if ((chosen > kLastCurrentCode && type != etype::point && type != etype::line && type != etype::polyline) ||
        (type == etype::areaFill && chosen > 2)) {
        Show(kMsgUnsuited);
        return false;
    }
    std::int16_t style = 0;
    float offset = 0;
    if (MS_attr_GetExplicitValue(h, style, offset) != 0) {
        Show(kMsgFailed);
        return false;
    }
    Erase(h);
    kept = Kept{h, rec[3], offset, width, index, value};
    if (MS_elem_SetSecondaryValue(h, chosen, 0.0f) != 0) Show(kMsgFailed);
    else if (width != 100) MS_elem_SetSizeValue(h, 0, 0.0f, 0);
    Draw(h);
    return true;
}

void TakeBack(const Kept& k) {
    Erase(k.h);
    bool ok = MS_elem_SetSecondaryValue(k.h, k.style, k.offset) == 0;
    if (ok && k.width != 100) ok = MS_elem_SetSizeValue(k.h, k.width, k.value, k.index) == 0;
    if (!ok) Show(kMsgFailed);
    Draw(k.h);
}

// Makes the chosen code the one new elements take: a patterned style or an
// explicit width chosen for new elements before gives way to it.
void MakeCurrent() {
    const std::int16_t chosen = LTYPEMENU.chosen;
    if (chosen > kLastCurrentCode) {
        Show(kMsgNotCurrent);
        return;
    }
    const std::int16_t style = STYLEPAL.newStyleCode;
    if ((style >= 101 && style <= 118) || (style == -1 && STYLEPAL.newWidthCode >= 0 && STYLEPAL.newWidthCode <= 12)) {
        MS_elem_ResetWorkCounters(1);
        STYLEPAL.newStyleCode = STYLEPAL.newWidthCode = 0;
        STYLEPAL.newPending = 0;
    }
    if (STOREDEFAULTS.sizeCode == 100) MS_elem_ResetWorkCounters(2);
    STOREDEFAULTS.defaultStyle = static_cast<std::uint8_t>(chosen);
    ShowName(chosen);
}

void WholeDisplay(int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, op, ElementHandle{}, drawn);
}

bool SameStyle(const ElementHandle& h, std::int16_t code) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return rec[3] == code;
}

}  // namespace

std::int16_t EDT_ltype_CodeOf(std::int16_t kind, std::int16_t weight) {
    if (kind < 1 || kind > 6 || weight < 1 || weight > 3) return -1;
    return kCodes[kind - 1][weight - 1];
}

// Each element is taken once: a damaged chain that leads back to an element
// already taken ends the walk there (followed to the step bound, it drew
// the same few elements over and over).
void EDT_ltype_ShowOnlyInModelWith(ShowOnlyTest keep, std::int16_t code) {
    std::uint16_t classes[8] = {}, flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, flag);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    std::vector<bool> taken(65536, false);
    ElementHandle at, next;
    std::int64_t steps = 0;
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        if (taken[next.number]) break;
        taken[next.number] = true;
        at = next;
        std::int16_t type = 0, subtype = 0, visible = 0, len = 0;
        MS_elem_GetType(next, type, subtype, visible, len);
        if (type < 3000 && visible != 0 && keep(next, code)) Draw(next);
        else DSP_defer_Add(next);
    }
    MS_scan_PutState(classes, flag, position);
}

void EDT_ltype_ShowOnlyWith(ShowOnlyInModelWalk inModel, std::int16_t code) {
    if (DSP_dlist_GetMode() == 0 || CURMODEL.header.subContainer != 0) {
        inModel(code);
        return;
    }
    // The display order from its last position to its first, each shown
    // model in turn; the current model is selected again at the end.
    const std::uint16_t before = MS_model_GetCurrentRow();
    const int used = std::clamp<int>(DISPLIST.used, 0, kDisplayListRows);
    for (int p = used; p >= 1; --p) {
        const int r = DISPLIST.order[p - 1];
        if (r < 0 || r >= kDisplayListRows) continue;
        const std::uint8_t* entry = DISPLIST.entries[r];
        if (le::s16(entry + dlrow::number) <= 0 || le::s16(entry + dlrow::shown) == 0) continue;
        const int row = le::s16(entry + dlrow::row);
        if (row <= 0 || MS_model_Select(row) != 0) continue;
        inModel(code);
    }
    MS_model_Select(before);
}

void EDT_ltype_ShowOnlyInModel(std::int16_t code) { EDT_ltype_ShowOnlyInModelWith(SameStyle, code); }

void EDT_ltype_ShowOnly(std::int16_t code) { EDT_ltype_ShowOnlyWith(EDT_ltype_ShowOnlyInModel, code); }

void EDT_ltype_Option(std::int16_t& status) {
    // Words restored from a state file may name no pair: they start afresh.
    if (EDT_ltype_CodeOf(LTYPEMENU.kind, LTYPEMENU.weight) != LTYPEMENU.chosen || LTYPEMENU.chosen < 0) EDT_ltype_Reset();
    if (STOREDEFAULTS.defaultStyle > kLastCurrentCode) STOREDEFAULTS.defaultStyle = 0;
    ClearPrompts();
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuKind, LTYPEMENU.kind);
    SES_msg_ShowOnLine(kMenuWeight, LTYPEMENU.weight);
    SES_msg_ShowOnLine(kMenuFilter, 0);
    SES_msg_ShowOnLine(kMenuBack, 0);
    ShowName(static_cast<std::int16_t>(STOREDEFAULTS.defaultStyle));
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    bool selection = first == 1;
    if (!selection) MS_sel_ClearSelection();
    bool filterOn = false;
    std::int16_t event = 0;
    bool pending = false;  // event is an input read by the take-back wait
    for (;;) {
        if (!pending) {
            PickFilter(selection);
            event = Wait(kMask1_4_5_6);
        }
        pending = false;
        if (event == EV_COMMAND) {
            AllClasses();
            status = EV_COMMAND;
            return;
        }
        if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            if (menu == kMenuKind) {
                if (row < 1 || row > 6) continue;
                LTYPEMENU.kind = row;
                SES_msg_SetHighlight(kMenuKind, row);
                // The weight follows the kinds that have only one.
                if (row == 2 && LTYPEMENU.weight == 1) LTYPEMENU.weight = 2;
                else if (row == 3 || row == 4) LTYPEMENU.weight = 3;
                else if (row == 5 || row == 6) LTYPEMENU.weight = 2;
                SES_msg_SetHighlight(kMenuWeight, LTYPEMENU.weight);
                LTYPEMENU.chosen = EDT_ltype_CodeOf(LTYPEMENU.kind, LTYPEMENU.weight);
            } else if (menu == kMenuWeight) {
                const std::int16_t w = row < 1 ? std::int16_t{1} : row;
                const std::int16_t code = EDT_ltype_CodeOf(LTYPEMENU.kind, w);
                if (code < 0) continue;
                LTYPEMENU.weight = w;
                SES_msg_SetHighlight(kMenuWeight, w);
                LTYPEMENU.chosen = code;
            } else if (menu == kMenuFilter || menu == kMenuFilterOn) {
                if (row == 2) {
                    MakeCurrent();
                } else if (menu == kMenuFilterOn && row == 1) {
                    SES_msg_ShowOnLine(kMenuFilter, 0);
                    if (filterOn) {
                        filterOn = false;
                        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
                        WholeDisplay(1);
                        WholeDisplay(0);
                    }
                } else {
                    if (menu == kMenuFilter) SES_msg_ShowOnLine(kMenuFilterOn, 0);
                    WholeDisplay(1);
                    MS_scan_SetClasses(1, 2, 3, 4, 6, 0, 0, 0, 1);
                    filterOn = true;
                    EDT_ltype_ShowOnly(LTYPEMENU.chosen);
                }
            } else {
                AllClasses();
                status = EV_FKEY;
                ClearPrompts();
                return;
            }
            continue;
        }
        if (event == EV_LOCATOR) {
            SES_msg_ClearLine(2);
            const Located picked = Locate();
            MS_msg_ShowElementType(picked.h);
            Kept kept;
            if (!ChangeElement(picked.h, LTYPEMENU.chosen, kept)) continue;
            // No data right after a single change takes it back; any other
            // input is the next input.
            Show(kMsgUndo);
            event = Wait(kMask1_4_5_6);
            if (event == EV_NODATA) TakeBack(kept);
            else pending = true;
            continue;
        }
        if (event == EV_NODATA && selection) {
            ElementHandle restart, h;
            for (;;) {
                MS_sel_NextSelected(restart, h);
                if (h.number == 0) break;
                restart = h;
                Kept kept;
                ChangeElement(h, LTYPEMENU.chosen, kept);
            }
            MS_sel_ClearSelection();
            selection = false;
        }
    }
}
