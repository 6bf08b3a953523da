// commands/construct/cmd.h — the frame every construction command follows:
// the command tops (commands 1 to 4 and the table's entries of 7 to 9), the accept step for new elements,
// the store-failure wait and the shared stores of points and temporary
// lines. A worker's status is 0 (back to the menu; the function key waits
// in the last-key store) or 1 (leave the command).
#pragma once

#include <cstdint>

#include "common/types.h"

// Command tops: each ends with status 1 (commands 7, 8 and 9: trim.h,
// corner.h, contour.h).
void CON_cmd_F1PointLine(std::int16_t& status);
void CON_cmd_F2LineConstruct(std::int16_t& status);
void CON_cmd_F3PointConstruct(std::int16_t& status);
void CON_cmd_F4Circles(std::int16_t& status);

// The same tops in the form of the session's command table.
void CON_cmd_RunF1(std::int16_t& status, std::int32_t mode);
void CON_cmd_RunF2(std::int16_t& status, std::int32_t mode);
void CON_cmd_RunF4(std::int16_t& status, std::int32_t mode);
void CON_cmd_RunF7(std::int16_t& status, std::int32_t mode);
void CON_cmd_RunF8(std::int16_t& status, std::int32_t mode);
void CON_cmd_RunF9(std::int16_t& status, std::int32_t mode);

// Lets function-key select events (class 5) and the typed no-data answer
// "!nd" (class 4) reach the commands.
void CON_cmd_EnableInput();

// Makes the graphics window current before new elements are drawn.
void CON_cmd_SelectGraphics();

// Waits with mask; the event class (INPEVT.cls). At input end it answers a
// command selection (EV_COMMAND) and leaves INPEVT.cls at SES_EVENT_ENDED:
// every command ends as on a command selection, and the session stops.
std::int16_t CON_cmd_Wait(std::uint16_t mask);

// The accept loop: shows message msg and waits; a no-data event hides and
// shows the pending elements in turn. The class of the first other event is
// returned, hidden tells whether the elements are hidden then.
std::int16_t CON_cmd_AcceptLoop(std::int16_t msg, bool& hidden);

// The accept step: draws the pending elements; when something was drawn it
// shows message msg and waits: a no-data event hides and shows them in turn,
// any other event accepts (hidden ones are deleted, the container is
// committed) and its class is returned for the caller to handle as its next
// first input. 0 when nothing was drawn (the caller prompts again).
std::int16_t CON_cmd_AcceptStep(std::int16_t msg);

// A store failure: message msg, a wait for a function key or a command;
// status 1 for a command (or input end), else 0.
std::int16_t CON_cmd_StoreFailure(std::int16_t msg);

// Stores n payload reals with spec (words 0 type and 2 visible as given),
// all of them however many; the store's status.
Status CON_cmd_StoreReals(std::int16_t* spec, std::int16_t n, const float* reals, ElementHandle& h);

// Shows message n with count real parameters.
void CON_cmd_ShowReals(std::int16_t n, std::int16_t count, const float* values);

// Reads up to n typed reals of the current text event; count 0 when nothing
// usable was typed.
std::int16_t CON_cmd_ReadReals(std::int16_t n, float* values);

// The placement of the current container (the identity while a
// sub-container is open): {tx, ty, cos, sin, scale}.
void CON_cmd_ReadPlacement(float placement[5]);
