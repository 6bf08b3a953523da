// display/pbuf.h — the point buffer: one growable store of 12-byte points
// (x, y, z) with a contour list (a face list: count, indices; later contours
// negated), and a consumer that receives the points when it is flushed.
#pragma once

#include <cstdint>
#include <vector>

struct DspPoint {
    float x = 0, y = 0, z = 0;
};
static_assert(sizeof(DspPoint) == 12);

using PointConsumer = std::int32_t (*)(std::int32_t count, const DspPoint* points);

struct PointBuffer {
    std::vector<DspPoint> points;        // count = points.size()
    std::int32_t contourStart = 0;
    std::vector<std::int32_t> contours;  // the face list
    PointConsumer consumer = nullptr;
};
extern PointBuffer POINTBUFFER;

// Options of the point producers: segment count (0 = choose), add the start
// point, run reversed, chord tolerance (0 = none).
struct PointOptions {
    std::int32_t count = 0;
    std::int32_t start = 0;
    std::int32_t reverse = 0;
    float tolerance = 0;
};

// The points a buffer takes at most; an add beyond it fails as an
// allocation would.
inline constexpr std::size_t kPointBufferLimit = 1u << 22;

std::int32_t DSP_pbuf_SetConsumer(PointConsumer consumer);
std::int32_t DSP_pbuf_Free();
std::int32_t DSP_pbuf_Add(const DspPoint& p);
std::int32_t DSP_pbuf_AddXY(double x, double y);
std::int32_t DSP_pbuf_AddXYZ(double x, double y, double z);
std::int32_t DSP_pbuf_Add2D(const float* xy);
std::int32_t DSP_pbuf_EndContour(int mode);
std::int32_t DSP_pbuf_Flush();
std::int32_t DSP_pbuf_Get(std::int32_t& count, const DspPoint*& points);
// arc = {cx, cy, r, a0, a1} (radians).
std::int32_t DSP_pbuf_AddArc(const PointOptions& o, const float* arc);
// line = {nx, ny, c, t0, t1}: P(t) = (c nx + t ny, c ny - t nx).
std::int32_t DSP_pbuf_AddLine(const PointOptions& o, const float* line);
// Consumers handing the points to the layer as a polyline or a filled polygon.
std::int32_t DSP_pbuf_InsertPolyline(std::int32_t count, const DspPoint* points);
std::int32_t DSP_pbuf_InsertPolygon(std::int32_t count, const DspPoint* points);
