// plot/def.h — the default driver methods: the device state every driver
// shares (colour table, current pen and width, clip window) and the
// primitives a driver does not draw itself turned into simpler ones (arcs
// into polylines, areas into parallel strokes, raster images into boxes,
// polylines into clipped runs for the device-polyline slot).
//
// Arc record: twelve floats — centre x, y, radius, start and end angle
// (radians), start point, middle point, end point (x, y each), and a marker
// that is 1.0 once the angles have been worked out. Point lists are float
// pairs in inches; an area may hold several rings, each closed by repeating
// its first point.
#pragma once

#include <cstdint>

struct OutputDevice;

int PLT_def_Nothing(OutputDevice* device);
int PLT_def_NothingPoints(OutputDevice* device, int n, const float* points);
int PLT_def_SetColour(OutputDevice* device, int n, int red, int green, int blue);
int PLT_def_SelectPen(OutputDevice* device, int n);
int PLT_def_SetLineWidth(OutputDevice* device, const float* width, int mode);
int PLT_def_SetClipBox(OutputDevice* device, const float* box);
int PLT_def_Arc(OutputDevice* device, float* arc, int flag);
// 0 when the driver is to draw out1 itself, -1 otherwise (drawn as a
// polyline when draw is non-zero).
int PLT_def_ArcGeometry(OutputDevice* device, const float* arc, int flag, int draw, float* out1, float* out2);
int PLT_def_Polyline(OutputDevice* device, int n, const float* points);
int PLT_def_FillArea(OutputDevice* device, int n, const float* points);
int PLT_def_RasterImage(OutputDevice* device, const float* corner, int width, int height, const float* size,
                        const int* format, const std::uint8_t* pixels);
int PLT_def_FillBox(OutputDevice* device, const float* box);
int PLT_def_OutlineInset(OutputDevice* device, int n, const float* points);
int PLT_def_InsetVertices(OutputDevice* device, int n, const float* points, int ringCount, float* ring);
int PLT_def_PointInPolygon(int n, const float* points, float x, float y);
int PLT_def_IsConvex(int n, const float* points);

// The stroke spacing the fills use when the device's line width is not
// positive (0.3 mm): a zero spacing would never end.
inline constexpr float kFallbackLineWidth = 0.01181f;
