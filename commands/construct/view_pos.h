// commands/construct/view_pos.h — options 7 and 8 of command 21: moving and
// turning the current view on the sheet, and changing its scale about its
// origin or a picked point. The view's elements are carried from the old
// placement to the new one, so that they keep their view coordinates, and
// the new placement is written into the view's default view element.
#pragma once

#include <cstdint>

#include "common/types.h"

// Every element of container c carried from placement `from` to `to` (with
// view element `view` current, when not 0): the container's picture is
// cleared first and drawn once afterwards; members of annotations go with
// their annotation. Options 7 and 8 move and rescale a view through it.
void CON_view_CarryContents(const ElementHandle& c, const ElementHandle& view, const float from[5], const float to[5]);

// Option 8; status = the class of the event that ended it.
void CON_view_Scale(std::int16_t& status);
// Option 7; likewise.
void CON_view_Move(std::int16_t& status);
