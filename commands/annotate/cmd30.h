// commands/annotate/cmd30.h — command 30: the selection list built from a
// reference element and a rule (by type, line style, size or code; add,
// remove or keep only the matching elements), single elements toggled, the
// selection inverted. A no-data input applies the rule to every element in
// scope: the current container, or every drawing of the display list.
#pragma once

#include <cstdint>

#include "common/types.h"

// The rows of menu 1 (modes) and menu 2 (actions).
inline constexpr std::int16_t kF30ByType = 1, kF30ByStyle = 2, kF30BySize = 3, kF30ByCode = 4, kF30Toggle = 5,
                              kF30Invert = 6, kF30All = -1;
inline constexpr std::int16_t kF30Add = 1, kF30Remove = 2, kF30KeepOnly = 3;

struct F30State {
    std::int16_t mode = 1, action = 1, scope = 0;
    ElementHandle reference;
    std::int16_t type = 0, subtype = 0, style = 0, sizeCode = 0, sizeClass = 0, sizeName = 0, code = 0;
    float size = 0;
    // What the command started from.
    ElementHandle container;
    std::int16_t containerIsSub = 0;
    char containerName[2] = {' ', ' '};
    std::int16_t row = 0;
    std::int16_t listed = 0;  // the display list was in mode 2
};
extern F30State F30STATE;
void ANN_f30_ResetState();

// Command 30: the status of making the container current again.
void ANN_cmd_F30(std::int16_t& status);
void ANN_cmd_RunF30(std::int16_t& status, std::int32_t);

std::int16_t ANN_f30_TypeClass(std::int16_t type, std::int16_t subtype);
std::int16_t ANN_f30_StyleClass(std::int16_t style);
// Applies the mode and action to the elements in scope: the count of
// selected elements.
void ANN_f30_Apply(std::int32_t& count);
void ANN_f30_Toggle(const ElementHandle& element);
// 1 when element matches the reference under the mode; owner = its owning
// dimension, or element itself.
std::int16_t ANN_f30_Matches(const ElementHandle& element, ElementHandle& owner);
// 1 when the reference serves for the mode (its properties taken and named).
std::int16_t ANN_f30_TakeReference();
void ANN_f30_ShowStyle();
void ANN_f30_ShowSize();
std::int16_t ANN_f30_CurveOwner(const ElementHandle& element, ElementHandle& owner);
std::int32_t ANN_f30_CountSelected();
std::int16_t ANN_f30_NextSelected(ElementHandle& element);
// The next element in scope after element (start with {0, 0}); position
// counts the display-list rows walked.
std::int16_t ANN_f30_NextInScope(ElementHandle& element, std::int16_t& position);
