// plot/drivers/ras.h — the raster driver: a plot is drawn into an in-memory
// frame of pixel rows (1, 4 or 8 bits, or four 1-bit colour planes) and, at
// the end of the plot, handed to the format writer that the device type names
// (TIFF, PCX, BMP, GIF, plane dump). Rows are made on first touch; every row
// never drawn shares one blank row when the frame is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "plot/drivers/pend.h"

// A 16 x 16 halftone cell: bit c of row r set = pixel (c, r) black.
struct HalftonePattern {
    std::int32_t size;
    std::uint16_t rows[16];
};

// Writes a finished frame to stream; status 0 written, 1 failed, 2 refused
// (nothing written).
using RasterWriter = void (*)(std::FILE* stream, std::int32_t w, std::int32_t h,
                              const ColourEntry* colours, std::int32_t count, std::int32_t bits,
                              std::uint8_t* const* rows, std::int32_t xres, std::int32_t yres,
                              std::int32_t compression, std::int32_t* status);

struct RasterFormatEntry {
    RasterWriter writer;
    std::int32_t code;
    const char* name;
    const char* extension;
};

// Format codes of the table: 6 TIFF (its writer closes its own output), 8 PCX,
// 9 plane dump (four planes on a colour device), 10 BMP, 11 dot-matrix
// graphics (monochrome, 120 or 180 dpi), 12 GIF, 13 escape-sequence raster
// printer stream (three colour planes on a colour device), 14 IOCA segment.
namespace rasfmt {
inline constexpr std::int32_t tiff = 6;
inline constexpr std::int32_t pcx = 8;
inline constexpr std::int32_t planes = 9;
inline constexpr std::int32_t bmp = 10;
inline constexpr std::int32_t escp = 11;
inline constexpr std::int32_t gif = 12;
inline constexpr std::int32_t escRaster = 13;
inline constexpr std::int32_t ioca = 14;
}  // namespace rasfmt

inline constexpr int kRasterFormatCount = 8;
extern const RasterFormatEntry RASFORMATS[kRasterFormatCount];

// The one raster frame.
struct RasterFrame {
    OutputDevice* device = nullptr;
    std::int32_t width = 0;              // W, a multiple of 32
    std::int32_t height = 0;             // H
    std::int32_t bits = 0;               // 1, 4 or 8
    bool fourPlanes = false;             // each frame line is 4 one-bit rows (C, M, Y, K)
    std::vector<std::vector<std::uint8_t>> rowStore;  // made on first touch
    std::vector<std::uint8_t*> rows;     // H (4H) entries, null until touched
    std::vector<std::uint8_t> blankRow;  // shared by untouched rows at the finish
    std::int32_t bytesPerRow = 0;        // ((W + 7) x bits) / 8
    std::uint8_t background = 0;         // a new row's fill
    std::int32_t resolution = 0;         // dots per inch for the writer
    std::int32_t halftone = 0;
    std::int32_t compression = 0;
    std::int32_t formatIndex = 0;
    std::int32_t levels[257][4] = {};    // cyan, magenta, yellow, black (grey) 0..255
    HalftonePattern patterns[256] = {};
    std::int32_t prevX = -99999, prevY = -99999;
    std::int32_t lineWidth = 0;          // pixels
    bool created = false;
    bool resolutionAdjusted = false;
    bool failed = false;                 // this plot failed (refused size, no memory)
    bool unopened = false;               // the writer could not create the output file
};
extern RasterFrame RASFRAME;
void PLT_ras_ResetFrame();

int PLT_drv_InstallRaster(OutputDevice* device);

// Methods. End returns 1 when the plot failed (message given, output removed).
int PLT_ras_Begin(OutputDevice* device);
int PLT_ras_End(OutputDevice* device);
int PLT_ras_DevicePolyline(OutputDevice* device, int n, const float* points);
// A filled area (its rings one after the other, each closed by a repeat of its
// first point) filled into the frame by the even-odd rule, in the current pen
// (the fill pen in colour mode 1), when the device fills natively; else the
// default fill's strokes. The area is clipped to the device's clip window
// first. Each row takes the pixels whose centres lie inside.
int PLT_ras_FillArea(OutputDevice* device, int n, const float* points);
// Resamples the prepared image cell by cell into the frame; -1 when it is wholly outside.
int PLT_ras_DrawImage(OutputDevice* device, const float* corner, int width, int height, const float* size,
                      const int* format, const std::uint8_t* pixels);

// Inner steps. Plot: op 3 move, 2 draw, 999 finish (plot units).
int PLT_ras_Plot(OutputDevice* device, float x, float y, int op);
void PLT_ras_SetPixel(std::int32_t x, std::int32_t y, std::int32_t colour);
bool PLT_ras_TouchRow(std::int32_t row);
void PLT_ras_DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::int32_t colour);
// The lines a plot draws (op 2) wait in a batch and are drawn together, in
// bands of rows on several threads; whatever else writes the frame, and the
// finish, draws the batch first. FlushLines draws it now; SetLineThreads sets
// how many threads draw a batch (0, the start: as the machine allows for a
// large batch, else one; 1 or more: always that many).
void PLT_ras_FlushLines();
void PLT_ras_SetLineThreads(int threads);
void PLT_ras_FillConvex(std::int32_t colour, int n, const std::int32_t* xs,
                        const std::int32_t* ys);
double PLT_ras_Angle(double y, double x);
void PLT_ras_SetColourLevels(int index, int red, int green, int blue);
void PLT_ras_BuildPattern(int size, int level, HalftonePattern* out);
int PLT_ras_CreateFrame(OutputDevice* device);
int PLT_ras_CheckFormat(OutputDevice* device, std::int32_t code, const char* name);
int PLT_ras_AdjustResolution(OutputDevice* device, std::int32_t code, const char* name);
int PLT_ras_Reset(OutputDevice* device);
int PLT_ras_Finish(OutputDevice* device);

// Writers.
void PLT_ras_WritePlanes(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                         std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                         std::int32_t, std::int32_t*);
void PLT_ras_WritePcx(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                      std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t*);
void PLT_ras_WriteBmp(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                      std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t*);
void PLT_ras_WriteGif(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                      std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t*);
void PLT_ras_WriteTiff(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                       std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t*);

void PLT_ras_WriteEscp(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                       std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t*);
void PLT_ras_WritePcl(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                      std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t*);
void PLT_ras_WriteIoca(std::FILE*, std::int32_t, std::int32_t, const ColourEntry*, std::int32_t,
                       std::int32_t, std::uint8_t* const*, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t*);
// T.6 coding of a bilevel block of rows of rowBytes bytes into out (room for
// size bytes); failed when it cannot be coded or would not fit.
int PLT_ras_CompressG4(const std::uint8_t* block, std::int32_t size, std::int32_t rowBytes,
                       std::int32_t group, std::uint8_t* out, std::int32_t* outLength, bool* failed);

// PCX run-length code of one row of n bytes, appended to out.
void PLT_ras_PcxRunLength(const std::uint8_t* row, std::int32_t n, std::vector<std::uint8_t>& out);
// PackBits of total bytes as rows of n bytes, appended to out; failed is set
// when total is not a multiple of n.
void PLT_ras_PackBits(const std::uint8_t* bytes, std::int32_t n, std::int32_t total,
                      std::vector<std::uint8_t>& out, bool* failed);
