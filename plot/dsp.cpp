// plot/dsp.cpp — the display driver that shows a plot in the display layer as a
// plot preview.
#include "plot/dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "display/cmap.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "plot/def.h"
#include "plot/dev.h"
#include "plot/out.h"

// Shows a plot in the display layer by sending it set-up commands, colours and device coordinates.
// Begin prepares the layer and drops the images of the plot before; each drawing function then
// loads the palette if needed, selects the pen's colour and hands over its shape. All of them
// share DISPLAYDRIVER, which holds the colour tables and the stored images. End marks the palette
// as not loaded, so the next plot reads its own colours, but leaves the images for
// PLT_dsp_PaintImage.
DisplayDriverState DISPLAYDRIVER;

namespace {

// The set-up texts and names the layer is given; what they do is the layer's.
constexpr const char* kSetupCommands[4] = {"plot_preview begin", "plot_preview units device",
                                           "plot_preview pens display", "plot_preview fill solid"};
constexpr const char* kClearImages = "plot_preview clear_images";
constexpr const char* kPaintCallbackName = "kvplot_paint_image";
constexpr const char* kColourName = "plot_colour";
constexpr int kBlack = 0;
constexpr std::size_t kImageLimit = 256u << 20;  // no single stored image beyond this

bool ok(const OutputDevice* d) { return d != nullptr; }

GwPoint devicePoint(const OutputDevice* d, float x, float y) {
    return {static_cast<float>(PLT_out_ToDevice(d, 0, x, y)), static_cast<float>(PLT_out_ToDevice(d, 1, x, y))};
}

// Scales a colour part from 0..99 to 0..255 in whole numbers: 50 gives 12750 / 99 = 128, and 99
// gives exactly 255. Values outside the range are clamped first.
int component(int c) { return std::clamp(c, 0, 99) * 255 / 99; }

// The pen's display colour through the colour index table.
std::int32_t penColour(const OutputDevice* d) {
    return DISPLAYDRIVER.colourIndex[static_cast<std::size_t>(std::clamp(d->currentPen, 0, 255))];
}

}  // namespace

void PLT_dsp_Reset() { DISPLAYDRIVER = DisplayDriverState{}; }

int PLT_dsp_Begin(OutputDevice* d) {
    if (!ok(d)) return -1;
    GW_cmd_Send(kSetupCommands[0]);
    GW_cmd_Send(std::string(kSetupCommands[1]) + " " + kSetupCommands[2]);
    GW_cmd_Send(kSetupCommands[3]);
    GW_cmd_Send("plot_preview driver display");
    // Image numbers start again at 0 with each plot, so the old images go both from the layer and
    // from memory.
    if (!DISPLAYDRIVER.images.empty()) {
        GW_cmd_Send(kClearImages);
        DISPLAYDRIVER.images.clear();
        DISPLAYDRIVER.images.shrink_to_fit();
    }
    GW_cmd_Send(std::string("plot_preview image_callback ") + kPaintCallbackName);
    GW_draw_Flush();
    std::snprintf(d->driverName, sizeof d->driverName, "%s", kDisplayDriverName);
    PLT_out_ResetDeviceState(d);
    return 0;
}

int PLT_dsp_End(OutputDevice* d) {
    if (!ok(d)) return -1;
    DISPLAYDRIVER.paletteLoaded = 0;
    return 0;
}

int PLT_dsp_LoadPalette(OutputDevice* d) {
    if (!ok(d)) return -1;
    // The table is built once per plot; changes to the colour table after the first drawing take
    // effect after the next end.
    if (DISPLAYDRIVER.paletteLoaded) return 0;
    // The screen's colour map answers while the plot target is off.
    const std::int32_t saved = DisplayTarget;
    DisplayTarget = 0;
    const int count = std::clamp(d->colourCount, 0, 256);
    const std::int32_t black = DSP_cmap_FindOrAdd(kBlack, kBlack, kBlack, nullptr, nullptr, nullptr);
    // Colours beyond the device's colourCount are filled with black, so a lookup by pen or pixel
    // value finds a defined display colour.
    for (int i = 1; i <= 256; ++i) {
        const ColourEntry& c = d->colourTable[static_cast<std::size_t>(i - 1)];
        DISPLAYDRIVER.displayColours[static_cast<std::size_t>(i - 1)] =
            i <= count ? DSP_cmap_FindOrAdd(component(c.red), component(c.green), component(c.blue), nullptr, nullptr,
                                            nullptr)
                       : black;
    }
    DisplayTarget = saved;
    // Pen 0 stands for colour 256 and pen i for colour i, whose entry is i - 1: pen 3 reads
    // displayColours[2]. This lets 8-bit pixel values index the table directly.
    DISPLAYDRIVER.colourIndex[0] = DISPLAYDRIVER.displayColours[255];
    for (int i = 1; i < 256; ++i)
        DISPLAYDRIVER.colourIndex[static_cast<std::size_t>(i)] = DISPLAYDRIVER.displayColours[static_cast<std::size_t>(i - 1)];
    DISPLAYDRIVER.paletteLoaded = 1;
    return 0;
}

// Unlike its neighbours this returns 1 for success and 0 for failure, a missing device included;
// callers draw nothing on 0.
int PLT_dsp_SetColour(OutputDevice* d, int kind) {
    if (!ok(d)) return 0;
    const std::int32_t colour = penColour(d);
    const std::string command = std::string(kColourName) + (kind == 0 ? " line " : " image ") + std::to_string(colour);
    if (GW_cmd_Send(command) != GW_OK) return 0;
    return GW_draw_SelectPen(colour) == GW_OK ? 1 : 0;
}

int PLT_dsp_Polyline(OutputDevice* d, int n, const float* points) {
    if (!ok(d)) return -1;
    PLT_dsp_LoadPalette(d);
    if (n < 1 || !points || !PLT_dsp_SetColour(d, 0)) return 0;
    std::vector<GwPoint> piece;
    piece.reserve(static_cast<std::size_t>(std::min(n, kDisplayPiecePoints)));
    int i = 0;
    while (true) {
        piece.clear();
        // A later piece starts again at the last point of the one before.
        if (i > 0) --i;
        // With 5000 points the first piece takes 0 to 4095 and the second 4095 to 4999, so the
        // line has no gap. With exactly 4096 the loop ends after one piece.
        for (; i < n && static_cast<int>(piece.size()) < kDisplayPiecePoints; ++i)
            piece.push_back(devicePoint(d, points[2 * i], points[2 * i + 1]));
        GW_draw_Polyline(piece);
        if (i >= n) break;
    }
    GW_draw_Flush();
    return 0;
}

int PLT_dsp_FillArea(OutputDevice* d, int n, const float* points) {
    if (!ok(d)) return -1;
    PLT_dsp_LoadPalette(d);
    if (n >= kDisplayPiecePoints || !d->nativeFill) return PLT_def_FillArea(d, n, points);
    if (n < 3 || !points) return 0;
    std::vector<float> work(points, points + 2 * static_cast<std::size_t>(n));
    // The clipping works in place and can add points, so the array gets room for 2n points, the
    // limit passed to it.
    work.resize(4 * static_cast<std::size_t>(n));
    std::vector<int> counts(static_cast<std::size_t>(n) + 1, n);
    int polygons = 1;
    if (PLT_out_ClipPolygon(d, &polygons, counts.data(), work.data(), 2 * n) != 0) return 0;
    if (!PLT_dsp_SetColour(d, 0)) return 0;
    // Every polygon the clipping left is filled (a fill split by the window
    // edge comes back as several).
    int from = 0;
    for (int k = 0; k < polygons; ++k) {
        std::vector<GwPoint> polygon;
        // The counts are running ends, not lengths: ends of 5 and 9 mean points 0 to 4 and then 5
        // to 8.
        for (int i = from; i < counts[static_cast<std::size_t>(k)]; ++i)
            polygon.push_back(devicePoint(d, work[2 * static_cast<std::size_t>(i)], work[2 * static_cast<std::size_t>(i) + 1]));
        from = counts[static_cast<std::size_t>(k)];
        GW_draw_Polygon(polygon);
    }
    GW_draw_Flush();
    return 0;
}

int PLT_dsp_RasterImage(OutputDevice* d, const float* corner, int width, int height, const float* size,
                        const int* format, const std::uint8_t* pixels) {
    if (!ok(d)) return -1;
    PLT_dsp_LoadPalette(d);
    if (!d->nativeRaster) return PLT_def_RasterImage(d, corner, width, height, size, format, pixels);
    PreparedRaster r;
    if (PLT_out_PrepareRaster(d, corner, width, height, size, format, pixels, r) != 0) return 0;
    if (!PLT_dsp_SetColour(d, 1)) return 0;
    const float x0 = r.corner[0], y0 = r.corner[1], x1 = x0 + r.size[0], y1 = y0 - r.size[1];
    // The number sent is the current list size, which is the index the image gets when it is
    // stored below.
    GW_cmd_Send("plot_preview image " + std::to_string(DISPLAYDRIVER.images.size()));
    GW_draw_Polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    // Kept for repainting; without memory the image is only not repainted.
    if (r.pixels.size() <= kImageLimit) {
        try {
            DISPLAYDRIVER.images.push_back({r.width, r.height, std::move(r.pixels)});
        } catch (const std::bad_alloc&) {
        }
    }
    GW_draw_Flush();
    return 0;
}

int PLT_dsp_PaintImage(const PlotDisplayObject& object, int count, const float* points) {
    if (object.image >= DISPLAYDRIVER.images.size() || count < 1 || !points) return -1;
    const DisplayImage& src = DISPLAYDRIVER.images[object.image];
    if (src.width <= 0 || src.height <= 0) return -1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is built from the points cut to whole pixels; the order of the points does not
    // matter.
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(points[2 * i]), y = static_cast<int>(points[2 * i + 1]);
        if (i == 0 || x < x0) x0 = x;
        if (i == 0 || x > x1) x1 = x;
        if (i == 0 || y < y0) y0 = y;
        if (i == 0 || y > y1) y1 = y;
    }
    // The sides are taken in 64 bits, since the difference of two ints can overflow an int. An
    // empty box or one over the size limit is refused before memory is asked for.
    const std::int64_t w = static_cast<std::int64_t>(x1) - x0, h = static_cast<std::int64_t>(y1) - y0;
    if (w <= 0 || h <= 0 || w * h > static_cast<std::int64_t>(kImageLimit)) return -1;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(static_cast<std::size_t>((w + 3) * (h + 1)));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (std::int64_t row = 0; row < h; ++row) {
        // Nearest neighbour by whole-number division: a source of 4 columns shown in 10 takes
        // column 4 * 5 / 10 = 2 for target column 5. As row < h and col < w, the source index
        // stays inside the image.
        const std::size_t sr = static_cast<std::size_t>(src.height * row / h);
        for (std::int64_t col = 0; col < w; ++col) {
            const std::size_t sc = static_cast<std::size_t>(src.width * col / w);
            const std::uint8_t v = src.pixels[sr * static_cast<std::size_t>(src.width) + sc];
            // The layer is given one byte per pixel, the low byte of the display colour.
            buffer[static_cast<std::size_t>(row * w + col)] = static_cast<std::uint8_t>(DISPLAYDRIVER.colourIndex[v] & 0xff);
        }
    }
    const std::int32_t wi = static_cast<std::int32_t>(w), hi = static_cast<std::int32_t>(h);
    if (w * h < object.transferLimit) {
        GW_draw_ImageRows(x0, y0, wi, hi, buffer.data());
        return 0;
    }
    // A band takes four fifths of the rows that fit the limit: 65536 bytes at a width of 400 give
    // 163 rows, cut to 130, so a height of 300 goes as 130, 130 and 40. The minimum of one row
    // keeps the loop moving when a single row exceeds the limit.
    const std::int64_t band = std::max<std::int64_t>(1, object.transferLimit / w * 4 / 5);
    for (std::int64_t row = 0; row < h; row += band) {
        const std::int32_t rows = static_cast<std::int32_t>(std::min(band, h - row));
        GW_draw_ImageRows(x0, y0 + static_cast<std::int32_t>(row), wi, rows, buffer.data() + row * w);
    }
    return 0;
}

int PLT_dsp_Arc(OutputDevice* d, float* arc, int flag) {
    if (!ok(d)) return -1;
    PLT_dsp_LoadPalette(d);
    if (!arc) return 0;
    float a[12], b[12];
    if (PLT_def_ArcGeometry(d, arc, flag, 1, a, b) != 0) return 0;
    if (!PLT_dsp_SetColour(d, 0)) return 0;
    if (flag == 0) {
        // A full circle is two halves: one three-point arc cannot close.
        const float cx = a[0], cy = a[1], r = a[2];
        GW_draw_Arc3({cx, cy + r}, {cx + r, cy}, {cx, cy - r});
        GW_draw_Arc3({cx, cy - r}, {cx - r, cy}, {cx, cy + r});
    } else {
        // The three points are the arc's start, a point on it and its end, as the geometry call
        // left them.
        GW_draw_Arc3({a[5], a[6]}, {a[7], a[8]}, {a[9], a[10]});
    }
    GW_draw_Flush();
    return 0;
}
