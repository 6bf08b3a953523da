// display/cmap.h — colour maps of the output devices. Only the pen selection
// that the message lines need is built: the palette entry is handed to the
// graphics layer as its pen.
#pragma once

#include <cstdint>

// Makes a palette entry the current colour of the graphics layer; gc names
// the graphics context and is not used by the one-context layer.
void DSP_cmap_SetPen(std::int32_t gc, std::int32_t pen);
