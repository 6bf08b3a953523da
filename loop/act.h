// loop/act.h — the action dispatcher: the fixed shell actions that menu
// entries, button panels and the fixed command ids of the main window run by
// code (layout, key bar, views, typed text, forms and panels, help, print and
// paste dialogs, closing the main window).
#pragma once

#include <cstdint>

inline constexpr std::int32_t ACT_LAYOUT = 32;
inline constexpr std::int32_t ACT_KEY_BAR = 34;
inline constexpr std::int32_t ACT_ROOT_VIEW = 35;
inline constexpr std::int32_t ACT_TYPED_TEXT = 36;
inline constexpr std::int32_t ACT_AUX_WINDOW = 37;
inline constexpr std::int32_t ACT_PLOT_FORM = 102;
inline constexpr std::int32_t ACT_CLOSE = 103;
inline constexpr std::int32_t ACT_SETTINGS_FORM = 104;
inline constexpr std::int32_t ACT_DEFAULTS_FORM = 105;
inline constexpr std::int32_t ACT_COLOUR_PANEL = 106;
inline constexpr std::int32_t ACT_INQUIRY_PANEL = 107;
inline constexpr std::int32_t ACT_INFORMATION = 160;
inline constexpr std::int32_t ACT_HELP_CONTEXT = 161;
inline constexpr std::int32_t ACT_HELP_CONTENTS = 162;
inline constexpr std::int32_t ACT_HELP_FILE_A = 163;
inline constexpr std::int32_t ACT_HELP_FILE_B = 164;
inline constexpr std::int32_t ACT_PRINT = 200;
inline constexpr std::int32_t ACT_PRINT_SETUP = 201;
inline constexpr std::int32_t ACT_SHORT_PRINT = 202;
inline constexpr std::int32_t ACT_PASTE = 203;

// Runs the action of code; codes without an action do nothing. Afterwards the
// pending kind and the current command are those saved when the menu entry
// was taken. Returns 0.
std::int32_t SES_act_Dispatch(std::int32_t code);
