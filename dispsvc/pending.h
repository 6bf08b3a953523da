// dispsvc/pending.h — operations of the display service that later work
// completes. Each has the least behaviour its callers need: it draws nothing
// and reports nothing drawn, except that a wide piece is drawn as its thin
// centre line (see README).
#pragma once

#include <cstdint>

#include "dispsvc/fill.h"
#include "dispsvc/ifill.h"
#include "dispsvc/note.h"
#include "dispsvc/raster.h"
