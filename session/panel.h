// session/panel.h — the panel control entry: opens and closes one of two
// numbered control panels (forms read from sysWIN/uid/kvctlpn1.uid and
// kvctlpn2.uid) and places or removes the function key that belongs to them.
// Each call can be recorded in the request trace.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/panel.h"

struct InterfaceObject;
struct RawEvent;

// The formats of the two panels' description names.
inline constexpr const char* kControlPanelFormats[2] = {"kvctlpn%d", "kvctlpn%d"};
// The panel's function key: bar 0, slot 8, key number 5.
inline constexpr std::int32_t kControlKeyBar = 0, kControlKeySlot = 8, kControlKeyNumber = 5;
// The trace request written when the panels are not initialised.
inline constexpr std::int32_t kControlTraceRequest = 502;

// Results of SES_panel_Switch.
inline constexpr std::int32_t PANEL_DONE = 0, PANEL_NOT_AVAILABLE = 2, PANEL_BAD_OP = 3,
                              PANEL_NOT_INITIALISED = 4;

struct ControlPanelState {
    std::int16_t open = 0;             // 0 none, 1 or 2
    std::int32_t windowId = -1;        // the open panel's form, -1 none
    std::unique_ptr<Panel> panel;      // read from the panel's description
    char name[16] = {};                // the description name
    std::int16_t hit = 0;              // a button of the panel was used
    std::int16_t hitKey = 0;           // its key
    std::int16_t keyState = -1;        // -1 key not placed, 0 placed, 1 pressed
    std::int16_t keyCode = 0;          // bar x 256 + slot of the placed key
    std::int16_t available = 1;        // the system has panels
    std::int16_t initialised = 1;      // they are set up
    std::int16_t trace = 0;            // record each call in the request trace
};
extern ControlPanelState CONTROLPANEL;
void SES_panel_Reset();

// SES_panel_Switch with request tracing around it: the same result.
std::int32_t SES_panel_Control(std::int16_t op);
// op 0 closes the open panel, 1 and 2 open that panel (closing the other
// first), -1 places the function key, -2 removes it: 0; 2 panels not
// available, 4 not initialised, 3 op outside -2..2.
std::int32_t SES_panel_Switch(std::int16_t op);
// Closes the open panel's form.
void SES_panel_Free();
// Creates the form of the chosen panel.
void SES_panel_OpenForm();
// The form's display, close and event callbacks and the key's callback.
std::int32_t SES_panel_Draw(InterfaceObject* record);
std::int32_t SES_panel_OnClose(std::int32_t ignored);
std::int32_t SES_panel_Event(RawEvent* raw, std::int16_t* result);
std::int32_t SES_panel_OnKey(std::int32_t ignored, std::int16_t* result);
