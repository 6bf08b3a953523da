#include "raster/xwd.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kHeaderWords = 25;
constexpr int kNameMax = 128;
constexpr int kColourEntryBytes = 12;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::int32_t be32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                     static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
}

// Reads the header words and skips the window name; false when the file is
// not a dump.
bool readHeader(std::FILE* f, std::int32_t (&w)[kHeaderWords]) {
    std::uint8_t raw[4 * kHeaderWords];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
    for (int i = 0; i < kHeaderWords; ++i) w[i] = be32(raw + 4 * i);
    const std::int64_t nameLength = static_cast<std::int64_t>(w[0]) - 4 * kHeaderWords;
    if (nameLength < 0 || nameLength > kNameMax) return false;
    std::uint8_t name[kNameMax];
    return std::fread(name, 1, static_cast<std::size_t>(nameLength), f) == static_cast<std::size_t>(nameLength);
}

}  // namespace

std::int32_t RAS_xwd_Probe(const char* name, RasterDriver& drv) {
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    std::int32_t w[kHeaderWords];
    if (!f || !readHeader(f.get(), w) || std::llabs(static_cast<long long>(w[1])) > 9) return -1;
    drv = {RAS_xwd_Read, RAS_buf_LineBytes, RAS_buf_GetLine, RAS_buf_Release};
    return 0;
}

std::int32_t RAS_xwd_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    d.xResolution = d.yResolution = 72.0f;
    d.samplesPerPixel = 1;
    RAS_drv_SetText(d.formatName, "X window dump");
    RAS_drv_SetText(d.compression, "none");
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    std::int32_t w[kHeaderWords];
    if (!f || !readHeader(f.get(), w)) return -1;
    const std::int32_t version = w[1], depth = w[3], height = w[5], bpl = w[12], colours = w[19];
    if (version < 1 || version > 9 || colours < 0 || colours > 256) return -1;
    if (depth <= 0 || bpl <= 0 || height <= 0) return -1;
    for (std::int32_t i = 0; i < colours; ++i) {
        std::uint8_t e[kColourEntryBytes];
        if (std::fread(e, 1, sizeof e, f.get()) != sizeof e) return -1;
        const std::int32_t pixel = be32(e);
        if (pixel < 0 || pixel > 255) continue;  // the palette has 256 entries
        d.red[pixel] = e[4];
        d.green[pixel] = e[6];
        d.blue[pixel] = e[8];
    }
    d.bytesPerRow = bpl;
    d.bitsPerPixel = depth;
    const std::int64_t width = static_cast<std::int64_t>(bpl) * 8 / depth;
    d.width = static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX));
    d.height = height;
    d.paletteCount = colours;
    RAS_drv_SetText(d.colourKind, colours > 0 ? "colour entries" : "no colour entries");
    if (!readPixels) return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(bpl) * height;
    if (!RAS_drv_WithinLimit(bytes)) return -1;
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    // Rows the file does not hold stay 0.
    (void)std::fread(d.pixels.data(), 1, d.pixels.size(), f.get());
    return 0;
}
