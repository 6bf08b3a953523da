// plot/drivers/lib.cpp — records for a driver library loaded at run time.
#include "plot/drivers/lib.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "store/sys.h"

LibraryDriverState LIBSTATE;

namespace {

constexpr const char* kDescription = "LIBR";
constexpr const char* kExtension = ".out";
constexpr const char* kOutputBase = "kvplot";

void putI32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
void putF32(std::uint8_t* p, float f) {
    std::int32_t v;
    std::memcpy(&v, &f, 4);
    putI32(p, v);
}

void send(std::int32_t op, std::int32_t length, const std::uint8_t* record) {
    if (LIBSTATE.entry) LIBSTATE.entry(op, length, record);
}

float coord(OutputDevice* d, int axis, const float* p) {
    return static_cast<float>(PLT_out_ToDevice(d, axis, p[0], p[1])) * kLibUnit;
}

void penCheck(OutputDevice* d) {
    if (d->currentPen == d->lastColour) return;
    std::uint8_t r[4];
    putI32(r, d->currentPen);
    send(libop::pen, 4, r);
    d->lastColour = d->currentPen;
}

}  // namespace

void PLT_lib_ResetState() {
    LIBSTATE.device = nullptr;
    LIBSTATE.entry = nullptr;
    LIBSTATE.coloursSent = false;
    LIBSTATE.lastWidthSent = 0;
}

int PLT_drv_InstallLibrary(OutputDevice* device) {
    if (!device) return -1;
    LIBSTATE.device = device;
    device->methods.begin = PLT_lib_Begin;
    device->methods.end = PLT_lib_End;
    device->methods.devicePolyline = PLT_lib_DevicePolyline;
    device->methods.fillArea = PLT_lib_FillArea;
    device->methods.rasterImage = PLT_lib_DrawRaster;
    return 0;
}

PlotLibraryEntry PLT_lib_Load(const char* name, const char* entryName) {
    PLT_lib_Unload();
    if (!name || !entryName) return nullptr;
    // A module already in the process is reused.
    void* h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!h) return nullptr;
    LIBSTATE.handle = h;
    return reinterpret_cast<PlotLibraryEntry>(::dlsym(h, entryName));
}

void PLT_lib_Unload() {
    // The module stays in the process (a later plot reuses it); only our
    // handle goes.
    LIBSTATE.handle = nullptr;
}

int PLT_lib_Begin(OutputDevice* device) {
    if (!device) return -1;
    LIBSTATE.device = device;
    const float s = device->unitFactor * device->secondUnitFactor;
    if (LIBSTATE.record.size() != static_cast<std::size_t>(kLibBeginLength)) {
        try {
            LIBSTATE.record.assign(kLibBeginLength, 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    LIBSTATE.entry = nullptr;
    LIBSTATE.coloursSent = false;
    std::snprintf(device->driverName, sizeof device->driverName, "%s", kDescription);
    PLT_out_OpenFile(device, kOutputBase, nullptr, kExtension);
    if (device->unitFactor != 0) device->secondUnitFactor = kLibResolution / device->unitFactor;
    PLT_out_ResetDeviceState(device);

    std::uint8_t* r = LIBSTATE.record.data();
    std::memset(r, 0, kLibBeginLength);
    putF32(r, device->paperWidth);
    putF32(r + 4, device->paperHeight);
    putF32(r + 8, s);
    putF32(r + 12, static_cast<float>(device->deviceKind));
    const std::string out = device->outputFileName.value_or("");
    if (out.size() + 1 > static_cast<std::size_t>(kLibBeginLength - kLibNameOffset)) {
        // The library could not be told where to write: it is not called.
        PLT_drv_Message(1000, out.c_str());
        return 0;
    }
    std::memcpy(r + kLibNameOffset, out.c_str(), out.size() + 1);

    std::string name = device->variant.value_or("");
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty()) {
        // Bare names only, from the installation's library directory.
        const std::string path = MS_sys_LibraryPath(name.c_str());
        if (!path.empty()) {
            if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
                std::fclose(f);
                for (const char* entry : kLibEntryNames) {
                    LIBSTATE.entry = PLT_lib_Load(path.c_str(), entry);
                    if (LIBSTATE.entry) break;
                }
            }
        }
    }
    send(libop::begin, kLibBeginLength, r);
    return 0;
}

void PLT_lib_SendColours() {
    OutputDevice* d = LIBSTATE.device;
    if (LIBSTATE.coloursSent || !d) return;
    const int n = std::min(d->colourCountDefined, 256);
    for (int i = 1; i <= n; ++i) {
        const ColourEntry& c = d->colourTable[static_cast<std::size_t>(i - 1)];
        std::uint8_t r[16];
        putI32(r, i);
        putI32(r + 4, std::min(99, +c.red) * 255 / 99);
        putI32(r + 8, std::min(99, +c.green) * 255 / 99);
        putI32(r + 12, std::min(99, +c.blue) * 255 / 99);
        send(libop::colour, 16, r);
    }
    LIBSTATE.coloursSent = true;
}

int PLT_lib_DevicePolyline(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    PLT_lib_SendPolyline(device, n, points);
    return 0;
}

void PLT_lib_SendPolyline(OutputDevice* d, int n, const float* points) {
    PLT_lib_SendColours();
    penCheck(d);
    if (d->currentWidth != LIBSTATE.lastWidthSent) {
        std::uint8_t r[4];
        putF32(r, d->currentWidth);
        send(libop::width, 4, r);
        LIBSTATE.lastWidthSent = d->currentWidth;
        d->lastWidth = static_cast<std::int32_t>(d->currentWidth);
    }
    if (n <= 0 || !points || LIBSTATE.record.size() < 8) return;
    std::uint8_t* r = LIBSTATE.record.data();
    for (int i = 0; i < n; ++i) {
        putF32(r, coord(d, 0, points + 2 * i));
        putF32(r + 4, coord(d, 1, points + 2 * i));
        send(i == 0 ? libop::move : libop::draw, 8, r);
    }
}

int PLT_lib_FillArea(OutputDevice* device, int n, const float* points) {
    if (!device) return -1;
    if (!device->nativeFill) return PLT_def_FillArea(device, n, points);
    PLT_lib_SendArea(device, n, points);
    return 0;
}

void PLT_lib_SendArea(OutputDevice* d, int n, const float* points) {
    PLT_lib_SendColours();
    penCheck(d);
    if (n <= 0 || !points) return;
    std::vector<std::uint8_t> r;
    try {
        r.resize(4 + 8 * static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    putI32(r.data(), n);
    for (int i = 0; i < n; ++i) {
        putF32(r.data() + 4 + 8 * i, coord(d, 0, points + 2 * i));
        putF32(r.data() + 8 + 8 * i, coord(d, 1, points + 2 * i));
    }
    send(libop::area, static_cast<std::int32_t>(r.size()), r.data());
}

int PLT_lib_DrawRaster(OutputDevice* device, const float* corner, int width, int height, const float* size,
                      const int* format, const std::uint8_t* cells) {
    if (!device) return -1;
    if (!device->nativeRaster) return PLT_def_RasterImage(device, corner, width, height, size, format, cells);
    PLT_lib_SendColours();
    PreparedRaster p;
    if (PLT_out_PrepareRaster(device, corner, width, height, size, format, cells, p) != 0) return -1;
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    std::vector<std::uint8_t> r;
    try {
        r.resize(kLibRasterHeader + n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    putI32(r.data(), p.width);
    putI32(r.data() + 4, p.height);
    putI32(r.data() + 8, 8);
    putF32(r.data() + 12, p.corner[0] * kLibUnit);
    putF32(r.data() + 16, p.corner[1] * kLibUnit);
    putF32(r.data() + 20, p.width > 0 ? p.size[0] / (static_cast<float>(p.width) * kLibResolution) : 0.0f);
    putF32(r.data() + 24, p.height > 0 ? p.size[1] / (static_cast<float>(p.height) * kLibResolution) : 0.0f);
    std::copy(p.pixels.begin(), p.pixels.end(), r.begin() + kLibRasterHeader);
    send(libop::raster, static_cast<std::int32_t>(r.size()), r.data());
    return 0;
}

int PLT_lib_End(OutputDevice* device) {
    if (!device) return -1;
    std::uint8_t r[8] = {};
    send(libop::end, 8, r);
    // Without a library nothing wrote the output whose name was reserved: the
    // empty file goes again.
    if (!LIBSTATE.entry && device->outputFileName) PLT_out_DropReservation(device->outputFileName->c_str());
    PLT_out_RunPostCommand(device);
    PLT_lib_Unload();
    LIBSTATE.coloursSent = false;
    LIBSTATE.entry = nullptr;
    return 0;
}
