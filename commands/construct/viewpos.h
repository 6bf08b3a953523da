// commands/construct/viewpos.h — options 7 and 8 of command 21: moving and
// turning the current view on the sheet, and changing its scale about its
// origin or a picked point. The view's elements are carried from the old
// placement to the new one, so that they keep their view coordinates, and
// the new placement is written into the view's default view element.
#pragma once

#include <cstdint>

// Option 8; status = the class of the event that ended it.
void CON_view_Scale(std::int16_t& status);
// Option 7; likewise.
void CON_view_Move(std::int16_t& status);
