// plot/drivers/pend.h — what the drivers need of the device core that it
// does not provide yet: polygon clipping for native fills (the stand-in
// keeps the polygon as it is) and the raster preparation (the stand-in maps
// and turns an image but does not crop one that crosses the window). Goes
// when the core provides them, with the same declarations.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/def.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"

// Polygon clipping in place: count polygons, counts[i] the running point
// total up to polygon i; points has room for capacity points.
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points, int capacity);
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points);

// A raster image made ready for a device: its pixels mapped through the
// colour-to-pen table and turned by the orientation; corner and size in
// device units (corner: smallest x, largest y).
struct PreparedRaster {
    float corner[2] = {0, 0};
    int width = 0, height = 0;
    float size[2] = {0, 0};
    std::vector<std::uint8_t> pixels;
};
// corner: the image's top left corner (plot units), size its width and
// height; format {kind, value}. 0, or -1 when nothing of it is inside the
// window or the pixels cannot be copied.
int PLT_out_PrepareRaster(const OutputDevice* device, const float* corner, int width, int height, const float* size,
                          const int* format, const std::uint8_t* pixels, PreparedRaster& out);

// The drivers' plot messages: printed, and the numbers kept (bounded) in
// DRVMSGLOG so that a plot's messages can be checked.
extern std::vector<int> DRVMSGLOG;
int PLT_drv_Message(int number, const char* text);
