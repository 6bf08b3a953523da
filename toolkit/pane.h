// toolkit/pane.h — scrolled panes: an object created with the pane flag lives
// in a pane (its own objects and list). Not built yet: no object owns a pane,
// and creating one is refused.
#pragma once

#include <cstdint>

struct ObjectAttribute;

// Builds the pane an object with the pane flag lives in; may replace parent
// and returns the area the object gets. Not built: -1.
std::int32_t UIT_pane_Create(std::int32_t id, std::int32_t parent, std::int32_t kind,
                             std::int32_t count, const ObjectAttribute* list, std::int32_t pane,
                             std::int32_t& parentOut, float rect[4]);
// -9 unknown pane.
std::int32_t UIT_pane_Destroy(std::int32_t paneId);
// 0 and the id of the object showing the pane's contents when id owns a pane,
// -9 otherwise.
std::int32_t UIT_pane_FindByOwner(std::int32_t id, std::int32_t& paneObject);
