// raster/pcx.cpp — the PCX reader of the raster drivers.
#include "raster/pcx.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/le.h"

namespace {

// Turns a PCX file into one palette index per pixel, or just describes it when no pixels are asked
// for. The probe and the read both pass the opened file to RAS_pcx_ReadHeader, which leaves the
// file position at the first coded byte. RAS_pcx_Read then checks depth and size and calls
// RAS_pcx_DecodeRow once per row, top to bottom. The rows must be decoded in order, because the
// file position is the state they share and nothing records where a row starts. For 8-bit files a
// 256-colour palette is looked for after the last row.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int planesOf(const std::uint8_t* h) { return h[65]; }
// Bytes of one line of one plane; a row of the picture takes planesOf times as many decoded bytes.
int lineBytesOf(const std::uint8_t* h) { return le::u16(h + 66); }

}  // namespace

std::int32_t RAS_pcx_ReadHeader(std::uint8_t header[kPcxHeaderBytes], std::FILE* f, ImageDescriptor& d) {
    if (!f || std::fread(header, 1, kPcxHeaderBytes, f) != kPcxHeaderBytes || header[0] != 10) return -1;
    // le::u16 reads the little-endian header words on any host.
    d.bytesPerRow = lineBytesOf(header);
    RAS_drv_SetText(d.formatName, "PCX");
    RAS_drv_SetText(d.compression, header[2] ? "run length" : "none");
    d.bitsPerPixel = header[3];
    // Entry i lies in bytes 16 + 3i to 18 + 3i, so entry 15 ends at byte 63. An 8-bit file may
    // replace these later with the palette at its end.
    for (int i = 0; i < 16; ++i) {
        d.red[i] = header[16 + 3 * i];
        d.green[i] = header[17 + 3 * i];
        d.blue[i] = header[18 + 3 * i];
    }
    return 0;
}

std::int32_t RAS_pcx_Probe(const char* name, RasterDriver& drv) {
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    if (!f) return -1;
    std::uint8_t header[kPcxHeaderBytes];
    // The descriptor is filled and dropped: the probe needs the header check alone, and drv stays
    // untouched unless it passes.
    ImageDescriptor scratch;
    if (RAS_pcx_ReadHeader(header, f.get(), scratch) != 0) return -1;
    drv = {RAS_pcx_Read, RAS_buf_RowBytes, RAS_buf_GetRow, RAS_buf_Release};
    return 0;
}

std::int32_t RAS_pcx_DecodeRow(const std::uint8_t header[kPcxHeaderBytes], const ImageDescriptor& d, std::FILE* f,
                               std::uint8_t* scan, std::uint8_t* row) {
    const int planes = planesOf(header), bpl = lineBytesOf(header), bits = header[3];
    const std::size_t total = static_cast<std::size_t>(planes) * static_cast<std::size_t>(bpl);
    std::size_t have = 0;
    std::int32_t result = 0;
    while (have < total) {
        const int c = std::fgetc(f);
        if (c == EOF) {
            // The scan is reused from row to row, so without this the bytes of the row before
            // would show in the missing part.
            std::memset(scan + have, 0, total - have);
            result = -1;
            break;
        }
        // Two high bits set mark a run: the low six bits count copies of the next byte, so 0xC5
        // 0x07 gives five bytes of 7. A single byte of 0xC0 or more must therefore come as a run
        // of one. A count of 0 takes its value byte and writes nothing.
        if ((c & 0xC0) == 0xC0) {
            const int v = std::fgetc(f);
            if (v == EOF) {
                std::memset(scan + have, 0, total - have);
                result = -1;
                break;
            }
            // A run that would pass the end of the scan stops there.
            const std::size_t n = std::min(static_cast<std::size_t>(c & 0x3F), total - have);
            std::memset(scan + have, v, n);
            have += n;
        } else {
            scan[have++] = static_cast<std::uint8_t>(c);
        }
    }
    const std::size_t width = static_cast<std::size_t>(d.width);
    // Pixels past the end of a short line stay 0, and the plane loop below ORs bits into the row,
    // so it has to start clear.
    std::memset(row, 0, width);
    if (bits == 8 && planes == 1) {
        std::memcpy(row, scan, std::min(width, static_cast<std::size_t>(bpl)));
        return result;
    }
    if (bits != 1) {
        // One plane of 2 or 4 bits: the pixels lie in the line, high bits first.
        const int per = 8 / bits;
        for (std::size_t x = 0; x < width && x / static_cast<std::size_t>(per) < static_cast<std::size_t>(bpl); ++x) {
            // With 2 bits there are 4 pixels to a byte: pixel 5 is the second of byte 1 and is
            // shifted down by 8 - 2 * 2 = 4.
            const int shift = 8 - bits * (1 + static_cast<int>(x % static_cast<std::size_t>(per)));
            row[x] = static_cast<std::uint8_t>((scan[x / static_cast<std::size_t>(per)] >> shift) & ((1 << bits) - 1));
        }
        return result;
    }
    // Only the bytes that hold pixels of the row are looked at.
    const int used = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(bpl), (width + 7) / 8));
    for (int j = 0; j < planes; ++j) {
        const std::uint8_t* line = scan + static_cast<std::size_t>(j) * static_cast<std::size_t>(bpl);
        for (int k = 0; k < used; ++k)
            for (int n = 7; n >= 0; --n) {
                const std::size_t x = 8 * static_cast<std::size_t>(k) + 7 - static_cast<std::size_t>(n);
                // Plane j gives bit j of the index: a pixel set in planes 0 and 2 gets index 5.
                if (x < width && (line[k] >> n & 1)) row[x] = static_cast<std::uint8_t>(row[x] | 1 << j);
            }
    }
    return result;
}

std::int32_t RAS_pcx_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    std::uint8_t header[kPcxHeaderBytes];
    if (!f || RAS_pcx_ReadHeader(header, f.get(), d) != 0) return -1;
    const int planes = planesOf(header), bits = header[3];
    // The picture spans xmin..xmax and ymin..ymax, both ends included.
    const int xmin = le::u16(header + 4), ymin = le::u16(header + 6);
    const int xmax = le::u16(header + 8), ymax = le::u16(header + 10);
    // With xmin 0 and xmax 319 the width is 320. An xmax below xmin can give zero or less, which
    // is refused further down.
    d.width = xmax - xmin + 1;
    d.height = ymax - ymin + 1;
    d.bitsPerPixel = bits * planes;
    d.xResolution = d.yResolution = 72.0f;
    RAS_drv_SetText(d.colourKind, planes > 1 ? "colour planes" : "palette");
    const int depth = bits * planes;
    const bool onePlaneBits = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    if (depth == 24 || depth == 32) {
        RAS_drv_Refuse("%d-bit colour PCX: only images of up to 8 bits per pixel can be placed", depth);
        return -1;
    }
    if (depth < 1 || depth > 8 || (!onePlaneBits && bits != 1)) {
        RAS_drv_Refuse("PCX of %d planes of %d bits: only one plane of 1, 2, 4 or 8 bits, or up to 8 planes of one bit, "
                       "can be placed", planes, bits);
        return -1;
    }
    if (d.width <= 0 || d.height <= 0 || lineBytesOf(header) <= 0) {
        RAS_drv_Refuse("damaged PCX file: a size of %d x %d pixels in lines of %d bytes", d.width, d.height,
                       lineBytesOf(header));
        return -1;
    }
    // A caller that wants the description alone gets the depth of the file; the 8 set at the end
    // describes the decoded pixels.
    if (!readPixels) return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(d.width) * d.height;
    if (!RAS_drv_WithinLimit(bytes)) return -1;
    // The scan holds what one row's planes take: planes x bytes per line.
    std::vector<std::uint8_t> scan(static_cast<std::size_t>(planes) * static_cast<std::size_t>(lineBytesOf(header)) + 1);
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    for (std::int32_t r = 0; r < d.height; ++r) {
        if (RAS_pcx_DecodeRow(header, d, f.get(), scan.data(),
                              d.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(d.width)) != 0) {
            RAS_drv_Refuse("damaged PCX file: it is cut short, its pixels end in row %d of %d", static_cast<int>(r + 1),
                           d.height);
            RAS_buf_Release(d);
            return -1;
        }
    }
    if (bits == 8) {
        std::uint8_t tail[769];
        d.paletteCount = 16;
        // The 256-colour palette follows the pixels after its mark 12; a
        // mark with less than the palette after it is a file cut short.
        const long end = std::ftell(f.get());
        // The byte after the last decoded row is looked at here. If it is 12 and, say, 700 bytes
        // remain, the palette is incomplete and the read fails.
        if (end >= 0 && std::fseek(f.get(), 0, SEEK_END) == 0) {
            const long size = std::ftell(f.get());
            const int mark = std::fseek(f.get(), end, SEEK_SET) == 0 ? std::fgetc(f.get()) : EOF;
            if (mark == 12 && size - end < 769) {
                RAS_drv_Refuse("damaged PCX file: it is cut short, with %ld of the 769 bytes of its palette",
                               size - end);
                RAS_buf_Release(d);
                return -1;
            }
        }
        // The palette is taken from the last 769 bytes, so padding between pixels and palette does
        // no harm. Without the mark the 16 header colours stay in force.
        if (std::fseek(f.get(), -769, SEEK_END) == 0 && std::fread(tail, 1, 769, f.get()) == 769 && tail[0] == 12) {
            d.paletteCount = 256;
            for (int i = 0; i < 256; ++i) {
                d.red[i] = tail[1 + 3 * i];
                d.green[i] = tail[2 + 3 * i];
                d.blue[i] = tail[3 + 3 * i];
            }
        }
    }
    d.bitsPerPixel = 8;
    return 0;
}
