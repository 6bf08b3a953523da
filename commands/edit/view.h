// commands/edit/view.h — the whole-display refresh of the edit commands and
// the temporary overview model in which the curve command builds a graph.
#pragma once

#include <cstdint>

// Clears the whole display without drawing anything: callers draw what they
// need afterwards.
void EDT_view_RefreshAll();

// The number of the temporary overview model.
inline constexpr std::uint16_t kOverviewModelNumber = 5000;

// Creates the temporary overview model and makes it the work model, with
// the fixed elements of a new model: workModel = the number of the model
// that was the work model, row = the overview model's row. 0; -1 when it
// cannot be made (the model that was the work model is again).
std::int16_t EDT_view_OverviewOpen(std::uint16_t& workModel, std::uint16_t& row);
// Deletes the overview model and makes workModel the work model again
// (when it is 0, the work model as it is); row becomes 0.
void EDT_view_OverviewClose(std::uint16_t& workModel, std::uint16_t& row);
