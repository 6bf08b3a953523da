// commands/inquire/panel.h — the element inquiry panel, as far as the session
// calls it. The panel itself arrives with the inquiry commands: opening it
// tells the operator that it is not available yet.
#pragma once

#include <cstdint>

// The panel's description file, looked for under the installation root; the
// menu entry of the panel is enabled only while it exists.
inline constexpr const char* INQ_PANEL_FILE = "inquire.pnl";

// Opens the element inquiry panel (action 107).
void INQ_panel_Open();
