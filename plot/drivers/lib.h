// plot/drivers/lib.h — the driver-library interface: every primitive goes to
// a library loaded at run time, as small little-endian binary records through
// its one entry point. The library is named by the device's variant, a bare
// name looked up in the installation's library directory only.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/drivers/pend.h"

// (The record interface's entry type; the name LibraryEntry belongs to the
// session's function libraries.)
using PlotLibraryEntry = void (*)(std::int32_t opcode, std::int32_t length, const std::uint8_t* record);

namespace libop {
inline constexpr std::int32_t draw = 2;
inline constexpr std::int32_t move = 3;
inline constexpr std::int32_t end = 999;
inline constexpr std::int32_t begin = 10000;
inline constexpr std::int32_t pen = 11000;
inline constexpr std::int32_t colour = 12000;
inline constexpr std::int32_t width = 13000;
inline constexpr std::int32_t area = 14000;
inline constexpr std::int32_t raster = 15000;
}  // namespace libop

inline constexpr std::int32_t kLibBeginLength = 512;
inline constexpr std::int32_t kLibNameOffset = 16;
// Bytes of the raster record before its cells.
inline constexpr std::int32_t kLibRasterHeader = 28;
// Device steps per inch while the library drives the plot, and the factor
// that turns steps into the library's units (inches).
inline constexpr float kLibResolution = 1000.0f;
inline constexpr float kLibUnit = 1.0f / 1000.0f;
// Entry points looked up in a library, the first one found is used.
inline constexpr const char* kLibEntryNames[2] = {"kvdraft_plot_record", "kvdraft_plot_entry"};

struct LibraryDriverState {
    OutputDevice* device = nullptr;
    void* handle = nullptr;
    PlotLibraryEntry entry = nullptr;
    std::vector<std::uint8_t> record;  // 512 bytes once used
    bool coloursSent = false;
    float lastWidthSent = 0;
};
extern LibraryDriverState LIBSTATE;
void PLT_lib_ResetState();

int PLT_drv_InstallLibrary(OutputDevice* device);
int PLT_lib_Begin(OutputDevice* device);
int PLT_lib_End(OutputDevice* device);
int PLT_lib_DevicePolyline(OutputDevice* device, int n, const float* points);
int PLT_lib_FillArea(OutputDevice* device, int n, const float* points);
// -1 when the raster preparation refuses the image.
int PLT_lib_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                      const int* format, const std::uint8_t* cells);

PlotLibraryEntry PLT_lib_Load(const char* name, const char* entryName);
void PLT_lib_Unload();
void PLT_lib_SendColours();
void PLT_lib_SendPolyline(OutputDevice* device, int n, const float* points);
void PLT_lib_SendArea(OutputDevice* device, int n, const float* points);
