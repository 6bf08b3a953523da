// plot/dsp.h — the display driver: shows a plot in the display layer (the
// plot preview) instead of writing a file. It is installed over the default
// methods (PLT_drv_InstallDisplay, plot/drv.h) and hands the layer device
// integers: polylines in pieces, filled polygons clipped to the paper,
// three-point arcs, and raster images, whose pixels it keeps so that the
// layer can have them painted again (PLT_dsp_PaintImage).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct OutputDevice;

// Points a polyline piece holds at most; each later piece starts with the
// last point of the one before.
inline constexpr int kDisplayPiecePoints = 4096;
// The driver name the display driver gives its device (twelve characters).
inline constexpr const char* kDisplayDriverName = "plot preview";

// A raster image of the current plot, kept for repainting: 8-bit pixels,
// rows of width bytes.
struct DisplayImage {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

struct DisplayDriverState {
    OutputDevice* device = nullptr;
    std::uint8_t paletteLoaded = 0;
    std::array<std::int32_t, 256> displayColours{};  // display colour of colours 1..256
    std::array<std::int32_t, 256> colourIndex{};     // by pen: 0 colour 256, i colour i
    std::vector<DisplayImage> images;
};
extern DisplayDriverState DISPLAYDRIVER;
void PLT_dsp_Reset();

int PLT_dsp_Begin(OutputDevice* device);
int PLT_dsp_End(OutputDevice* device);
int PLT_dsp_LoadPalette(OutputDevice* device);
// kind 0 lines, 1 images: non-zero when the layer took the colour.
int PLT_dsp_SetColour(OutputDevice* device, int kind);
int PLT_dsp_Polyline(OutputDevice* device, int n, const float* points);
int PLT_dsp_FillArea(OutputDevice* device, int n, const float* points);
int PLT_dsp_RasterImage(OutputDevice* device, const float* corner, int width, int height, const float* size,
                        const int* format, const std::uint8_t* pixels);
int PLT_dsp_Arc(OutputDevice* device, float* arc, int flag);

// What the layer paints a stored image into: the image's number in
// DISPLAYDRIVER.images and the most bytes one transfer of rows may carry.
struct PlotDisplayObject {
    std::size_t image = 0;
    std::int64_t transferLimit = 65536;
};
// Paints the stored image into the bounding box of the points (pairs,
// device pixels), nearest neighbour, through the colour index table; the rows
// go at once or in bands that fit the transfer limit. 0; -1 for no image or
// no memory.
int PLT_dsp_PaintImage(const PlotDisplayObject& object, int count, const float* points);
