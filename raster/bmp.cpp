#include "raster/bmp.h"

#include <cstring>
#include <vector>

#include "common/le.h"

namespace {

constexpr std::size_t kHeaderBytes = 54;  // file header and a 40-byte information header

// Collects unpacked pixels into rows stored from the bottom of the image up.
struct RowFill {
    ImageDescriptor& d;
    std::vector<std::uint8_t> row;
    std::int32_t have = 0;
    std::int32_t filled = 0;  // rows stored
    bool done() const { return filled >= d.height; }
    void store() {
        const std::size_t at = static_cast<std::size_t>(d.height - 1 - filled) * static_cast<std::size_t>(d.width);
        std::memcpy(d.pixels.data() + at, row.data(), static_cast<std::size_t>(d.width));
        std::fill(row.begin(), row.end(), 0);
        have = 0;
        ++filled;
    }
    // Unpacks one byte of `bits`-bit pixels, high bits first. true when a row was completed.
    bool unpack(std::uint8_t byte, int bits) {
        if (done()) return false;
        const int per = 8 / bits;
        for (int i = 0; i < per; ++i) {
            row[static_cast<std::size_t>(have++)] = static_cast<std::uint8_t>((byte >> (8 - bits * (i + 1))) & ((1 << bits) - 1));
            if (have >= d.width) {
                store();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::int32_t RAS_bmp_Probe(const char* name, RasterDriver& drv) {
    std::FILE* f = RAS_drv_OpenFile(name);
    if (!f) return -1;
    char sig[2] = {};
    const bool ok = std::fread(sig, 1, 2, f) == 2 && sig[0] == 'B' && sig[1] == 'M';
    std::fclose(f);
    if (!ok) return -1;
    drv = {RAS_bmp_Read, RAS_buf_RowBytes, RAS_buf_GetRow, RAS_buf_Release};
    return 0;
}

std::int32_t RAS_bmp_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    std::vector<std::uint8_t> file;
    if (!RAS_drv_LoadFile(name, file) || file.size() < kHeaderBytes || file[0] != 'B' || file[1] != 'M') return -1;
    const std::uint8_t* h = file.data();
    // The length of the file itself, not the header's word for it, which
    // writers leave 0 or get wrong.
    const std::int64_t fileSize = static_cast<std::int64_t>(file.size());
    const std::int64_t offset = le::u32(h + 10);
    const std::int32_t headerWidth = le::s32(h + 18);
    const std::int32_t height = le::s32(h + 22);
    const int bits = le::u16(h + 28);
    const std::uint32_t compression = le::u32(h + 30);
    const std::int32_t xppm = le::s32(h + 38), yppm = le::s32(h + 42);
    std::int64_t colours = le::u32(h + 46);
    if (offset > fileSize || height <= 0 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8)) return -1;
    if (colours == 0) colours = std::int64_t{1} << bits;
    if (colours > 256) return -1;
    const std::int64_t dataSize = fileSize - offset;
    const int per = 8 / bits;
    const std::int64_t width = compression == 0 ? per * dataSize / height : headerWidth;
    if (width <= 0 || width > INT32_MAX) return -1;
    std::size_t at = kHeaderBytes;
    for (std::int64_t i = 0; i < colours; ++i, at += 4) {
        if (at + 4 > file.size()) return -1;
        d.blue[i] = file[at];
        d.green[i] = file[at + 1];
        d.red[i] = file[at + 2];
    }
    d.width = static_cast<std::int32_t>(width);
    d.height = height;
    d.xResolution = xppm > 0 ? static_cast<float>(xppm * 0.0254) : 72.0f;
    d.yResolution = yppm > 0 ? static_cast<float>(yppm * 0.0254) : 72.0f;
    d.bitsPerPixel = bits;
    d.paletteCount = static_cast<std::int32_t>(colours);
    d.samplesPerPixel = 1;
    RAS_drv_SetText(d.formatName, "BMP");
    RAS_drv_SetText(d.compression, compression == 0 ? "none" : "run length");
    RAS_drv_SetText(d.colourKind, "palette");
    if (!readPixels) return 0;

    const std::int64_t bytes = width * height;
    if (!RAS_drv_WithinLimit(bytes)) return -1;
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    RowFill fill{d, std::vector<std::uint8_t>(static_cast<std::size_t>(width) + 8, 0)};
    const std::int64_t limit = bytes / per;
    std::int64_t used = 0;
    auto next = [&](int& v) {
        if (at >= file.size() || used >= limit) return false;
        v = file[at++];
        ++used;
        return true;
    };
    int v = 0;
    if (compression == 0) {
        while (!fill.done() && next(v)) fill.unpack(static_cast<std::uint8_t>(v), bits);
    } else {
        int count = 0;
        while (!fill.done() && next(count) && next(v)) {
            if (count > 0) {
                for (int i = 0; i < count / per; ++i)
                    if (fill.unpack(static_cast<std::uint8_t>(v), bits)) break;
                continue;
            }
            if (v <= 2) continue;  // end of line, end of bitmap, position delta
            const int n = v / per;
            bool stop = false;
            int b = 0;
            for (int i = 0; i < n && next(b); ++i)
                if (!stop) stop = fill.unpack(static_cast<std::uint8_t>(b), bits);
            if (n % 2) next(b);
        }
    }
    if (fill.have > 0 && !fill.done()) fill.store();
    d.bitsPerPixel = 8;
    return 0;
}
