// toolkit/form_units.h — the drawing units form: how many drawing units make
// an inch (inch, foot, millimetre, centimetre, metre or a typed factor), the
// work model's units code with its flag, and five display switches (three of
// the drafting settings, the display list's own-colours and colour-by-overlay
// switches). Applying writes the factor as the model's scale real and the
// drawing unit, data word 9 as 256 x (flag + 1) + units code, and the
// switches; the settings are applied again and the drawing redrawn.
#pragma once

#include <cstdint>
#include <memory>

#include "common/event.h"

struct Panel;

// The form's description and its items by key.
inline constexpr const char* kUnitsForm = "kvunits";
inline constexpr std::int32_t UNITS_KEY_TYPED = 5;    // unit code 5: the typed factor
inline constexpr std::int32_t UNITS_KEY_FACTOR = 6;   // the factor field
inline constexpr std::int32_t UNITS_KEY_FLAG = 10;
inline constexpr std::int32_t UNITS_KEY_CODE_FIRST = 20;  // 20..24: units codes 1, 2, 3, 5, 6
inline constexpr std::int32_t UNITS_KEY_SWITCH_FIRST = 30;  // 30, 40, 50, 60, 70
inline constexpr std::int32_t UNITS_KEY_APPLY = 80, UNITS_KEY_REREAD = 81, UNITS_KEY_CLOSE = 82,
                              UNITS_KEY_HELP = 83;
inline constexpr std::int32_t kUnitsHelpContext = 27000;
inline constexpr int kUnitsSwitches = 5;

// Drawing units per inch of unit codes 0..4 (code 5 is typed).
inline constexpr float kUnitFactors[5] = {1.0f, 1.0f / 12.0f, 25.4f, 2.54f, 0.0254f};
// A scale real within this of a table factor shows that factor's item.
inline constexpr float kUnitMatchTolerance = 1e-4f;

struct UnitsFormState {
    std::int32_t window = -1;  // the form's id, -1 while closed
    std::unique_ptr<Panel> panel;
    std::int16_t unitCode = 0;   // 0..5
    float factor = 1.0f;         // drawing units per inch
    std::uint8_t unitsCode = 1;  // 1..6
    std::uint8_t flag = 0;       // 0 or 1
    std::uint8_t switches[kUnitsSwitches] = {};
    std::int16_t settingsOption = 1;  // 0: the form does not open
};
extern UnitsFormState UNITSFORM;

// -1 when the settings option is off or the form cannot be made; 0 (also
// when it is open already).
std::int32_t UIT_form_OpenSettings();
std::int32_t UIT_form_SettingsInit(struct InterfaceObject* record);
std::int32_t UIT_form_SettingsClose(std::int32_t word);
// The form's listener: -1 for an event that is not the panel's, else 0.
std::int32_t UIT_form_SettingsEvent(RawEvent* raw, std::int16_t* classWord);
// Reads the work model's scale real, units word and the switches into the
// form state and shows them; the apply step writes them back.
void UIT_form_FillSettings();
void UIT_form_ShowSettings();
// Codes 0..4 take the table's factor, 5 keeps the factor and edits the
// field, 6 edits the field and turns the typed item on.
void UIT_form_SetUnit(std::int32_t code);
// 0, or 1 when the typed factor is not a positive finite number (nothing is
// then changed and the message line says so).
std::int32_t UIT_form_ApplySettings();
// Closes the form and forgets its state (tests).
void UIT_form_ResetSettings();
