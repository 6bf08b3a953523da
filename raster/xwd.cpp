// raster/xwd.cpp — the X window dump reader of the raster drivers.
#include "raster/xwd.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kHeaderWords = 25;
constexpr int kNameMax = 128;
constexpr int kColourEntryBytes = 12;
constexpr std::int32_t kZPixmap = 2;
constexpr std::int32_t kLsbFirst = 0;

// The pixels of one byte in the other order (bits of 1, 2 or 4).
std::uint8_t reversePixels(std::uint8_t b, std::int32_t bits) {
    std::uint8_t out = 0;
    const unsigned mask = (1u << bits) - 1;
    for (int i = 0; i < 8; i += bits) out = static_cast<std::uint8_t>(out << bits | ((b >> i) & mask));
    return out;
}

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
    const std::int32_t version = w[1], format = w[2], depth = w[3], width = w[4], height = w[5];
    const std::int32_t byteOrder = w[7], bitOrder = w[9], bpl = w[12], colours = w[19];
    if (version < 1 || version > 9 || colours < 0 || colours > 256) return -1;
    if (depth <= 0 || bpl <= 0 || height <= 0 || width <= 0) return -1;
    // Z pixmaps hold pixels of bits-per-pixel bits (a depth of 4 may take a
    // byte each); a bitmap or a single plane holds one bit a pixel.
    const std::int32_t bits = format == kZPixmap ? w[11] : depth == 1 ? 1 : 0;
    if (depth > 8 || bits > 8) {
        RAS_drv_Refuse("%d-bit X window dump: only images of up to 8 bits per pixel can be placed", depth);
        return -1;
    }
    if (bits == 0) {
        RAS_drv_Refuse("X window dump of %d planes in XY layout: only Z pixmaps and bitmaps can be placed", depth);
        return -1;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
        RAS_drv_Refuse("damaged X window dump: %d bits per pixel", bits);
        return -1;
    }
    if (static_cast<std::int64_t>(width) * bits > static_cast<std::int64_t>(bpl) * 8) {
        RAS_drv_Refuse("damaged X window dump: %d pixels of %d bits do not fit lines of %d bytes", width, bits, bpl);
        return -1;
    }
    for (std::int32_t i = 0; i < colours; ++i) {
        std::uint8_t e[kColourEntryBytes];
        if (std::fread(e, 1, sizeof e, f.get()) != sizeof e) {
            RAS_drv_Refuse("damaged X window dump: it is cut short, its colour entries end after %d of %d",
                           static_cast<int>(i), static_cast<int>(colours));
            return -1;
        }
        const std::int32_t pixel = be32(e);
        if (pixel < 0 || pixel > 255) continue;  // the palette has 256 entries
        d.red[pixel] = e[4];
        d.green[pixel] = e[6];
        d.blue[pixel] = e[8];
    }
    // The width is the pixmap's; the bytes per line are only the stride.
    d.bytesPerRow = bpl;
    d.bitsPerPixel = bits;
    d.width = width;
    d.height = height;
    d.paletteCount = colours;
    RAS_drv_SetText(d.colourKind, colours > 0 ? "colour entries" : "no colour entries");
    if (!readPixels) return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(bpl) * height;
    if (!RAS_drv_WithinLimit(bytes)) return -1;
    // Measured against the file before the picture is made.
    const long at = std::ftell(f.get());
    if (at >= 0 && std::fseek(f.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(f.get());
        if (size >= at && size - at < bytes) {
            const long long got = size - at;
            RAS_drv_Refuse("damaged X window dump: it is cut short, its pixels end in row %lld of %d (%lld of %lld bytes)",
                           got / bpl + 1, height, got, static_cast<long long>(bytes));
            return -1;
        }
        if (std::fseek(f.get(), at, SEEK_SET) != 0) return -1;
    }
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    // Every row whole: a short read would leave black rows, shifted where a
    // line ends early.
    const std::size_t got = std::fread(d.pixels.data(), 1, d.pixels.size(), f.get());
    if (got != d.pixels.size()) {
        RAS_drv_Refuse("damaged X window dump: it is cut short, its pixels end in row %lld of %d (%lld of %lld bytes)",
                       static_cast<long long>(got / static_cast<std::size_t>(bpl)) + 1, height,
                       static_cast<long long>(got), static_cast<long long>(d.pixels.size()));
        RAS_buf_Release(d);
        return -1;
    }
    // Rows are delivered with their leftmost pixel in the high bits of a byte.
    const bool lowFirst = bits == 1 ? bitOrder == kLsbFirst : bits < 8 && byteOrder == kLsbFirst;
    if (lowFirst)
        for (std::uint8_t& b : d.pixels) b = reversePixels(b, bits);
    return 0;
}
