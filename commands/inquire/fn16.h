// commands/inquire/fn16.h — command 16, the geometry inquiry: its top runs
// one option at a time (1 element read-outs and distances, 2 section
// properties of plane regions, 3 mass properties of bodies) and function
// keys of groups 1 and 4 choose the next one.
#pragma once

#include <cstdint>

#include "common/types.h"

// The command's top (command table): status 1 when the command ends.
void INQ_fn16_Command(std::int16_t& status, std::int32_t mode);
// Option 1: elements picked one after the other are read out; a key of
// group 2 measures between the last two. Ends with the status word set to
// the class of the event that ended it (5 a key of another group, 6 a
// command, or what ended a read-out).
void INQ_fn16_InquireElements(std::int16_t& status);
// Measures from the current to the previous element and shows the values
// (distance and its x and y parts, or the crossing and the angle of two
// lines), leaving a temporary line or point in temp. status 0; 1 failure
// (message 47 or 8, the pending elements rolled back).
void INQ_fn16_ShowDistance(const ElementHandle& current, const ElementHandle& previous, const float* currentPoint,
                           const float* previousPoint, const float* placement, ElementHandle& temp,
                           std::int16_t& status);

// The option the top runs next (1 at entry).
std::int16_t INQ_fn16_CurrentOption();
