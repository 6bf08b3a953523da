// plot/drivers/pend.cpp — the drivers' stand-ins for services the device
// core does not provide yet, and their message log.
#include "plot/drivers/pend.h"

#include <algorithm>
#include <new>

std::vector<int> DRVMSGLOG;

int PLT_drv_Message(int number, const char* text) {
    if (DRVMSGLOG.size() < 1000) DRVMSGLOG.push_back(number);
    return PLT_msg_Print(number, text);
}

int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float*, int) {
    if (!device || !count || !counts) return -1;
    return 0;
}

int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points) {
    if (!count || !counts || *count < 1) return -1;
    return PLT_out_ClipPolygon(device, count, counts, points, counts[*count - 1]);
}

int PLT_out_PrepareRaster(const OutputDevice* d, const float* corner, int width, int height, const float* size,
                          const int* format, const std::uint8_t* pixels, PreparedRaster& out) {
    out = PreparedRaster{};
    if (!d || !corner || !size || !pixels || width <= 0 || height <= 0 || !(size[0] > 0) || !(size[1] > 0))
        return -1;
    const float left = corner[0], right = corner[0] + size[0], top = corner[1], bottom = corner[1] - size[1];
    const auto& w = d->clipWindow;
    if (d->clipping && (right <= w[0] || top <= w[1] || bottom >= w[3] || left >= w[2])) return -1;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> mapped;
    try {
        mapped.resize(n);
        out.pixels.resize(n);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int kind = format ? format[0] : 0;
    const int second = format ? std::clamp(format[1] + 1, 0, 255) : 1;
    for (std::size_t i = 0; i < n; ++i) {
        int e = d->colourPenMap[pixels[i] == 255 ? static_cast<std::size_t>(second) : pixels[i]];
        if (e == 0) e = kind == 1 ? 1 : second;
        mapped[i] = static_cast<std::uint8_t>(std::clamp(e, 0, 255));
    }
    const bool turned = d->orientation == 1 || d->orientation == 3;
    out.width = turned ? height : width;
    out.height = turned ? width : height;
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c) {
            std::size_t from = static_cast<std::size_t>(r) * width + c;
            if (d->orientation == 1) from = static_cast<std::size_t>(height - 1 - c) * width + r;
            else if (d->orientation == 3) from = static_cast<std::size_t>(c) * width + (width - 1 - r);
            else if (d->orientation == 2) from = n - 1 - (static_cast<std::size_t>(r) * width + c);
            out.pixels[static_cast<std::size_t>(r) * out.width + c] = mapped[from];
        }
    const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int k = 0; k < 4; ++k) {
        const auto x = static_cast<float>(PLT_out_ToDevice(d, 0, xs[k], ys[k]));
        const auto y = static_cast<float>(PLT_out_ToDevice(d, 1, xs[k], ys[k]));
        x0 = k == 0 ? x : std::min(x0, x);
        x1 = k == 0 ? x : std::max(x1, x);
        y0 = k == 0 ? y : std::min(y0, y);
        y1 = k == 0 ? y : std::max(y1, y);
    }
    out.corner[0] = x0;
    out.corner[1] = y1;
    out.size[0] = x1 - x0;
    out.size[1] = y1 - y0;
    return 0;
}
