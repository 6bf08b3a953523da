// raster/pcx.h — the PCX reader of the raster drivers: run-length coded
// planes decoded into one palette index per pixel, rows top to bottom.
#pragma once

#include <cstdint>
#include <cstdio>

#include "raster/drv.h"

inline constexpr int kPcxHeaderBytes = 128;

// Reads and checks the 128-byte header (first byte 10) from f and fills
// bytes per row (of one plane), the format name, the compression text, the
// bits of one plane and palette entries 0..15. 0 or -1.
std::int32_t RAS_pcx_ReadHeader(std::uint8_t header[kPcxHeaderBytes], std::FILE* f, ImageDescriptor& d);
std::int32_t RAS_pcx_Probe(const char* name, RasterDriver& drv);
// 0 or -1: a header that cannot be read, a combined depth above 8, planes
// of 2 or 4 bits other than one plane alone (these two with the reason in
// RAS_drv_Refusal), an image larger than the limit. The image spans xmin to
// xmax and ymin to ymax of the header.
std::int32_t RAS_pcx_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
// Decodes one row: planes x bytes-per-line bytes of runs into scan (a run
// never passes the end of the scan), then the pixels of the row into row
// (width bytes). Missing bytes stay 0. Returns 0, or -1 when the file ends
// before the scan is filled (the row is still decoded, its missing bytes 0).
std::int32_t RAS_pcx_DecodeRow(const std::uint8_t header[kPcxHeaderBytes], const ImageDescriptor& d, std::FILE* f,
                               std::uint8_t* scan, std::uint8_t* row);
