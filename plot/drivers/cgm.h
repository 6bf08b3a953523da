// plot/drivers/cgm.h — the metafile driver: one picture per output file in the
// binary encoding (or, for two variants, the clear-text encoding) of the
// computer graphics metafile standard. The header is written by the first
// primitive, or by the end of a plot that drew none.
#pragma once

#include <cstdint>

#include "plot/drivers/pend.h"

struct CgmWriterState {
    OutputDevice* device = nullptr;
    std::uint16_t binary = 1;      // 0 clear text
    std::uint8_t abstractScaling = 0;
    std::uint8_t headerWritten = 0;
    float metricScale = 0;         // K / device scale (millimetres per VDC unit)
    float vdcWidth = 0, vdcHeight = 0;
    // Precisions this device needs: 8-bit colour indexes and 16-bit VDC
    // unless a colour index or the extent cannot be held in them.
    std::uint8_t wideIndex = 0;    // colour index precision 16
    std::uint8_t wideVdc = 0;      // VDC integer precision 32
    // The last width written, as the width itself: the device's integer
    // memory of it would differ from every fractional width.
    float lastWidthWritten = 0;
};
extern CgmWriterState CGMSTATE;
void PLT_cgm_ResetState();

int PLT_drv_InstallCgm(OutputDevice* device);
int PLT_cgm_Begin(OutputDevice* device);
int PLT_cgm_End(OutputDevice* device);
int PLT_cgm_WriteArc(OutputDevice* device, float* arc, int full);
int PLT_cgm_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_cgm_FillArea(OutputDevice* device, int n, const float* points);
int PLT_cgm_WriteCellArray(OutputDevice* device, const float* corner, int width, int height,
                           const float* size, const int* format, const std::uint8_t* pixels);

void PLT_cgm_WriteHeader();
int PLT_cgm_WritePolyline(OutputDevice* device, int n, const float* points);
int PLT_cgm_WritePolygonSet(OutputDevice* device, int n, const float* points);
// Arc points in device units, as the arc geometry gives them: centre x, y,
// radius (a full circle), then the start, middle and end points (an arc).
int PLT_cgm_WriteArcPoints(OutputDevice* device, int full, const float* g);
// A prepared cell array: device corner, size, nx x ny one-byte indexes.
int PLT_cgm_WriteCells(OutputDevice* device, float x, float y, float w, float h, int nx, int ny,
                       const std::uint8_t* cells);
