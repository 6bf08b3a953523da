// toolkit/form_units.cpp — the drawing units form.
#include "toolkit/form_units.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/tol.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"

// Moves the drawing units between the work model, the state in UNITSFORM and the panel's items.
// FillSettings reads the model and the switches into the state and ShowSettings puts the state on
// the panel; events then change only state and panel, until the apply key makes ApplySettings
// write everything back. OpenSettings stores the window id that SettingsInit needs to build the
// panel, and SettingsClose takes both down again. A negative window id means closed, and opening,
// building and closing all depend on it.
UnitsFormState UNITSFORM;

namespace {

// Data word 9 of the work model: 256 x (flag + 1) + units code.
constexpr std::int32_t kUnitsWord = 9;
// The item of each units code 1..6 (codes 3 and 4 share one).
constexpr std::int32_t kCodeItem[7] = {0, 20, 21, 22, 22, 23, 24};
// The units code of items 20..24.
constexpr std::uint8_t kItemCode[5] = {1, 2, 3, 5, 6};
// The help modes of the session: the current context, push, pop.
constexpr std::int32_t kHelpCurrent = 1, kHelpPush = 12, kHelpPop = 13;

// UNITSFORM owns the panel, and SettingsInit and SettingsClose both free it, so the pointer must
// not be kept across either.
Panel* panel() { return UNITSFORM.panel.get(); }

// Runs f with the work model current and gives the model that was current back.
template <class F>
void onWorkModel(F f) {
    // Noted before the switch, because selecting the work model changes the current row.
    const int previous = CURMODEL.currentRow;
    // Without a selectable work model f does not run at all, so callers need usable values
    // beforehand.
    if (CURMODEL.workRow == 0 || MS_model_Select(CURMODEL.workRow) != 0) return;
    f();
    // With no earlier model (row 0) the work model stays current.
    if (previous != 0 && previous != CURMODEL.workRow) MS_model_Select(previous);
}

void showFactor() {
    char text[32];
    // %g keeps six significant digits, so 1/12 shows as 0.0833333. The full float stays in
    // UNITSFORM.factor, which ApplySettings uses for codes 0 to 4 instead of this text.
    std::snprintf(text, sizeof text, "%g", std::fabs(static_cast<double>(UNITSFORM.factor)));
    UIT_panel_SetItemText(panel(), UNITS_KEY_FACTOR, text);
}

}  // namespace

void UIT_form_SetUnit(std::int32_t code) {
    if (code < 0 || code > 6) return;
    if (code <= 4) {
        UNITSFORM.factor = kUnitFactors[code];
        UNITSFORM.unitCode = static_cast<std::int16_t>(code);
    } else if (code == 5) {
        UNITSFORM.unitCode = 5;
        UIT_panel_EditItem(panel(), UNITS_KEY_FACTOR);
    } else {
        UIT_panel_EditItem(panel(), UNITS_KEY_FACTOR);
        // 6 is never stored: unitCode stays within 0 to 5, and ApplySettings reads the field's
        // text only for 5.
        UNITSFORM.unitCode = 5;
        UIT_panel_SetItemState(panel(), UNITS_KEY_TYPED, 1);
    }
    if (code != 6) {
        // Unit codes 0 to 5 are also the keys of their items. 6 is the factor field itself, so it
        // is left out and its text is not rewritten.
        UIT_panel_SetItemState(panel(), code, 1);
        showFactor();
    }
}

void UIT_form_ShowSettings() {
    // For codes 0 to 4 this also swaps the factor for the table's value: a model scale of 25.4001,
    // matched as code 2, becomes 25.4.
    UIT_form_SetUnit(UNITSFORM.unitCode);
    const std::uint8_t units = UNITSFORM.unitsCode;
    // Entry 0 of kCodeItem is no units item but the key of unit code 0, and values above 6 lie
    // past the table; for both, no units item is turned on.
    if (units >= 1 && units <= 6) UIT_panel_SetItemState(panel(), kCodeItem[units], 1);
    UIT_panel_SetItemState(panel(), UNITS_KEY_FLAG, UNITSFORM.flag);
    for (int i = 0; i < kUnitsSwitches; ++i)
        UIT_panel_SetItemState(panel(), UNITS_KEY_SWITCH_FIRST + 10 * i, UNITSFORM.switches[i]);
}

void UIT_form_FillSettings() {
    float scale = 1.0f;
    // Stands when there is no work model: 257 = 256 x (0 + 1) + 1, flag 0 and units code 1.
    std::uint16_t word = 257;
    onWorkModel([&] {
        MS_model_GetScale(scale);
        word = MS_heap_ReadWord(kUnitsWord);
    });
    // The tolerance is relative: 0.00254 around 25.4, but only 0.00000254 around 0.0254.
    auto near = [&](float f) { return std::fabs(scale - f) <= kUnitMatchTolerance * f; };
    // 5, the typed factor, remains when nothing matches. Code 0 needs exactly 1, so a scale of
    // 1.00005 counts as typed.
    std::int16_t code = 5;
    if (near(25.4f)) code = 2;
    else if (near(2.54f)) code = 3;
    else if (scale == 1.0f) code = 0;
    else if (near(1.0f / 12.0f)) code = 1;
    else if (near(0.0254f)) code = 4;
    UNITSFORM.unitCode = code;
    UNITSFORM.factor = scale;
    // Undoes the packing: 515 is above 512, so the flag is 1 and 515 - 256 - 256 leaves code 3.
    // For 512 the flag is 0 and the remaining 256 wraps to 0 in the byte, which ShowSettings skips
    // and ApplySettings replaces by 2.
    UNITSFORM.flag = word > 512 ? 1 : 0;
    UNITSFORM.unitsCode = static_cast<std::uint8_t>(word - 256 - 256 * UNITSFORM.flag);
    for (int i = 0; i < kUnitsSwitches; ++i) {
        const std::int16_t* s = UIT_services().unitsSwitch(i);
        UNITSFORM.switches[i] = static_cast<std::uint8_t>(s ? *s : 0);
    }
    // The form knows only on and off, so a larger value here is written back as 1 on applying.
    if (UNITSFORM.switches[4] > 1) UNITSFORM.switches[4] = 1;
    UIT_form_ShowSettings();
}

std::int32_t UIT_form_ApplySettings() {
    float factor = UNITSFORM.factor;
    // The field is read again because its text may have changed without the Enter key, leaving
    // UNITSFORM.factor older than what is shown.
    if (UNITSFORM.unitCode == 5) {
        std::string text;
        UIT_panel_GetItemValue(panel(), UNITS_KEY_FACTOR, text);
        char* end = nullptr;
        const float typed = std::strtof(text.c_str(), &end);
        // Only a positive finite factor becomes the drawing unit: 0 or a
        // negative one would zero or turn every length measured in it.
        if (end == text.c_str() || !std::isfinite(typed) || typed <= 0.0f) {
            kvdtrdv_status_printf("Drawing units: \"%s\" is not a number of drawing units per inch above 0\n",
                                  text.c_str());
            return 1;
        }
        factor = typed;
    }
    if (!std::isfinite(factor) || factor <= 0.0f) factor = 1.0f;
    UNITSFORM.factor = factor;
    onWorkModel([&] {
        UIT_services().setDrawingUnit(factor);
        MS_tol_SetScale(factor);
        MS_model_SetScale(factor);
        const std::uint8_t units = UNITSFORM.unitsCode >= 1 && UNITSFORM.unitsCode <= 6 ? UNITSFORM.unitsCode : 2;
        MS_heap_WriteWord(kUnitsWord, static_cast<std::uint16_t>(256 * (UNITSFORM.flag + 1) + units));
        // Comes after the write so that it reads the new word.
        MS_model_ReadUnits();
    });
    // Outside onWorkModel, so the switches are stored even when no work model can be selected.
    for (int i = 0; i < kUnitsSwitches; ++i)
        if (std::int16_t* s = UIT_services().unitsSwitch(i)) *s = UNITSFORM.switches[i];
    return 0;
}

std::int32_t UIT_form_OpenSettings() {
    if (UNITSFORM.settingsOption == 0) return -1;
    if (UNITSFORM.window >= 0) return 0;
    // Pushed before the form exists, so the failure branch below or SettingsClose has to pop it.
    UIT_services().help(kHelpPush, kUnitsHelpContext);
    // Over the drawing area; without one (no screen menu yet), on the screen.
    std::int32_t id = UIT_desc_CreateForm(kUnitsForm, OBJ_DRAWING_AREA, UIT_form_SettingsInit, UIT_form_SettingsClose,
                                          UIT_form_SettingsEvent);
    if (id < 0)
        id = UIT_desc_CreateForm(kUnitsForm, OBJ_ROOT, UIT_form_SettingsInit, UIT_form_SettingsClose,
                                 UIT_form_SettingsEvent);
    if (id < 0) {
        UIT_services().help(kHelpPop, 0);
        kvdtrdv_status_printf("Drawing units: the form's description %s cannot be read\n", kUnitsForm);
        return -1;
    }
    // Stored before the redraw, since SettingsInit does nothing while the id is negative.
    UNITSFORM.window = id;
    UIT_obj_Redraw(id);
    return 0;
}

std::int32_t UIT_form_SettingsInit(InterfaceObject*) {
    InterfaceObject* record = nullptr;
    if (UNITSFORM.window < 0 || UIT_obj_Find(UNITSFORM.window, record) != 0) return 0;
    UIT_obj_DrawFrame(record);
    // Running this again on an open form builds a new panel and rereads the model, which drops
    // choices not yet applied.
    UIT_panel_Free(UNITSFORM.panel);
    UIT_desc_CreatePanel(kUnitsForm, UNITSFORM.panel, 0, GW_WINDOW_BASE + UNITSFORM.window, UNITSFORM.window);
    UIT_form_FillSettings();
    UIT_panel_EnableItem(panel(), UNITS_KEY_HELP, 1);
    return 0;
}

std::int32_t UIT_form_SettingsClose(std::int32_t) {
    // A second close ends here, so the help context is popped once for each opening.
    if (UNITSFORM.window < 0) return EV_NODATA;
    UIT_services().help(kHelpPop, 0);
    UIT_panel_EndEdit(panel());
    UIT_services().removeHandler(UIT_form_SettingsEvent);
    // The panel goes while its window is there: freeing it selects the
    // window, which, once released, would be made anew over the drawing area.
    UIT_panel_Free(UNITSFORM.panel);
    UIT_obj_Destroy(UNITSFORM.window);
    UNITSFORM.window = -1;
    return EV_NODATA;
}

std::int32_t UIT_form_SettingsEvent(RawEvent* raw, std::int16_t* classWord) {
    if (classWord) *classWord = 0;
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, panel(), item);
    if (r < 0) return r;
    if (r != 1 || item == nullptr) return 0;
    const std::int32_t key = item->key;
    if (key >= 0 && key <= 6) {
        // The typed factor is completed with the Enter key; a click on the
        // field only starts editing it.
        if (key == UNITS_KEY_FACTOR) {
            if (raw->kind == RAW_KEY && std::strncmp(raw->key, kPanelCompletionKey, kPanelCompletionBytes) == 0) {
                std::string text;
                UIT_panel_GetItemValue(panel(), UNITS_KEY_FACTOR, text);
                const float typed = std::strtof(text.c_str(), nullptr);
                // A bad entry keeps the earlier factor but still selects the typed unit;
                // ApplySettings parses the text again and refuses it.
                if (std::isfinite(typed) && typed > 0.0f) UNITSFORM.factor = typed;
                UNITSFORM.unitCode = 5;
                UIT_panel_SetItemState(panel(), UNITS_KEY_TYPED, 1);
            }
            return 0;
        }
        UIT_form_SetUnit(key);
        // The typed item has just opened the field for editing, so only the other units end the
        // edit.
        if (key != UNITS_KEY_TYPED) UIT_panel_EndEdit(panel());
        return 0;
    }
    switch (key) {
    case UNITS_KEY_FLAG: UNITSFORM.flag = item->state ? 1 : 0; break;
    // Item 23 gives index 3 and so code 5. Item 22 gives 3, so a model with code 4 keeps it until
    // a units item is clicked.
    case 20: case 21: case 22: case 23: case 24: UNITSFORM.unitsCode = kItemCode[key - UNITS_KEY_CODE_FIRST]; break;
    // The keys step by ten: 50 gives (50 - 30) / 10 = 2.
    case 30: case 40: case 50: case 60: case 70: UNITSFORM.switches[(key - UNITS_KEY_SWITCH_FIRST) / 10] = item->state ? 1 : 0; break;
    case UNITS_KEY_APPLY: {
        UIT_panel_EndEdit(panel());
        // A refused factor leaves the form open for another try.
        if (UIT_form_ApplySettings() != 0) return 0;
        UIT_services().applySettings(2);
        UIT_smenu_ApplyScale();
        UIT_services().showScale();
        UIT_services().redrawAll();
        // Closing frees the panel, so it comes last and the return skips the EndEdit at the end.
        UIT_form_SettingsClose(0);
        return 0;
    }
    case UNITS_KEY_REREAD: UIT_form_FillSettings(); break;
    case UNITS_KEY_CLOSE: UIT_form_SettingsClose(0); return 0;
    case UNITS_KEY_HELP: UIT_services().help(kHelpCurrent, 0); break;
    default: break;
    }
    UIT_panel_EndEdit(panel());
    return 0;
}

void UIT_form_ResetSettings() {
    // Closing needs the window id, which the assignment below overwrites; without it the window,
    // handler and help context would stay behind.
    if (UNITSFORM.window >= 0) UIT_form_SettingsClose(0);
    UNITSFORM = UnitsFormState{};
}
