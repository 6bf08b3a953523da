// raster/bmp.cpp — the Windows bitmap reader of the raster drivers.
#include "raster/bmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/le.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the OS/2 1.x header: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5;

// The fields of the information header that the reader uses.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::int32_t xppm = 0, yppm = 0;
    std::int64_t colours = 0;
    std::size_t paletteAt = 0, entryBytes = 4;
};

// A field of the information header, 0 when the header is too short to hold it
// (OS/2 2.x headers may stop after any field).
std::uint32_t field32(const std::vector<std::uint8_t>& f, const Header& h, std::size_t at) {
    return at + 4 <= h.size ? le::u32(f.data() + kFileHeaderBytes + at) : 0;
}
std::uint16_t field16(const std::vector<std::uint8_t>& f, const Header& h, std::size_t at) {
    return at + 2 <= h.size ? le::u16(f.data() + kFileHeaderBytes + at) : 0;
}

bool readHeader(const std::vector<std::uint8_t>& f, Header& h) {
    if (f.size() < kFileHeaderBytes + 4) return false;
    h.size = le::u32(f.data() + kFileHeaderBytes);
    if (h.size < kCoreHeaderBytes || h.size > f.size() - kFileHeaderBytes) {
        RAS_drv_Refuse("damaged BMP file: its header of %u bytes does not fit the file", static_cast<unsigned>(h.size));
        return false;
    }
    if (h.size == kCoreHeaderBytes) {
        h.width = field16(f, h, 4);
        h.height = field16(f, h, 6);
        h.bits = field16(f, h, 10);
        h.entryBytes = 3;
    } else if (h.size >= 16) {
        h.width = static_cast<std::int32_t>(field32(f, h, 4));
        h.height = static_cast<std::int32_t>(field32(f, h, 8));
        h.bits = field16(f, h, 14);
        h.compression = field32(f, h, 16);
        h.xppm = static_cast<std::int32_t>(field32(f, h, 24));
        h.yppm = static_cast<std::int32_t>(field32(f, h, 28));
        h.colours = field32(f, h, 32);
    } else {
        RAS_drv_Refuse("damaged BMP file: a header of %u bytes", static_cast<unsigned>(h.size));
        return false;
    }
    h.paletteAt = kFileHeaderBytes + h.size;
    // The three colour masks that follow a 40-byte header of bit fields.
    if (h.size == kInfoHeaderBytes && h.compression == kBitFields) h.paletteAt += 12;
    return true;
}

// Whether the reader places this kind of bitmap; the reason when it does not.
bool placeable(const Header& h) {
    if (h.compression == kJpeg || h.compression == kPng) {
        RAS_drv_Refuse("BMP holding a %s image: only BMP images of their own pixels can be placed",
                       h.compression == kJpeg ? "JPEG" : "PNG");
        return false;
    }
    if (h.bits == 16 || h.bits == 24 || h.bits == 32) {
        RAS_drv_Refuse("%d-bit colour BMP: only images of up to 8 bits per pixel can be placed", h.bits);
        return false;
    }
    if (h.bits != 1 && h.bits != 2 && h.bits != 4 && h.bits != 8) {
        RAS_drv_Refuse("damaged BMP file: %d bits per pixel", h.bits);
        return false;
    }
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (!(h.compression == kRgb || (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4))) {
        RAS_drv_Refuse("BMP of %d bits per pixel with compression %u: only plain and run-length images can be placed",
                       h.bits, static_cast<unsigned>(h.compression));
        return false;
    }
    if (h.width <= 0 || h.height == 0 || (rle && h.height < 0)) {
        RAS_drv_Refuse("damaged BMP file: a size of %lld x %lld pixels", static_cast<long long>(h.width),
                       static_cast<long long>(h.height));
        return false;
    }
    if (h.colours > 256) {
        RAS_drv_Refuse("damaged BMP file: a palette of %lld colours", static_cast<long long>(h.colours));
        return false;
    }
    return true;
}

// Stores pixels of one file row into the image (rows top first).
struct Canvas {
    ImageDescriptor& d;
    bool topDown;
    std::uint8_t* row(std::int64_t fileRow) {
        const std::int64_t r = topDown ? fileRow : d.height - 1 - fileRow;
        return d.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(d.width);
    }
};

// Whether the file holds the uncompressed rows from at on: each padded to a
// multiple of four bytes, the last one's padding may be left out. false with
// the refusal's reason.
bool plainRowsFit(const std::vector<std::uint8_t>& f, std::size_t at, int bits, std::int64_t width,
                  std::int64_t height) {
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    const std::size_t lastRow = static_cast<std::size_t>((width * bits + 7) / 8);
    const std::size_t need = stride * static_cast<std::size_t>(height - 1) + lastRow;
    if (at <= f.size() && f.size() - at >= need) return true;
    const std::size_t have = at > f.size() ? 0 : f.size() - at;
    RAS_drv_Refuse("damaged BMP file: it is cut short, with %zu of the %zu bytes of its %lld rows", have, need,
                   static_cast<long long>(height));
    return false;
}

// Uncompressed rows: each padded to a multiple of four bytes (the file was
// measured for them).
void readPlain(const std::vector<std::uint8_t>& f, std::size_t at, int bits, Canvas& c) {
    const std::int64_t width = c.d.width;
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    for (std::int64_t y = 0; y < c.d.height; ++y, at += stride) {
        if (at >= f.size()) break;  // rows the file does not hold stay 0
        const std::uint8_t* src = f.data() + at;
        const std::size_t have = std::min(stride, f.size() - at);
        std::uint8_t* out = c.row(y);
        for (std::int64_t x = 0; x < width; ++x) {
            const std::int64_t bit = x * bits;
            const std::size_t byte = static_cast<std::size_t>(bit / 8);
            if (byte >= have) break;
            out[x] = static_cast<std::uint8_t>((src[byte] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
        }
    }
}

// Run-length rows (8 or 4 bits): runs, absolute runs, end of line, end of
// bitmap and position moves. Pixels past the width and rows past the height
// are dropped. false, with the refusal's reason, when the data ends before
// the end of the bitmap and before its last row is whole (a file cut short).
bool readRle(const std::vector<std::uint8_t>& f, std::size_t at, int bits, Canvas& c) {
    std::int64_t x = 0, y = 0;
    auto put = [&](int v) {
        if (x < c.d.width && y < c.d.height) c.row(y)[x] = static_cast<std::uint8_t>(v);
        ++x;
    };
    bool ended = false, cut = false;
    auto complete = [&] { return ended || y >= c.d.height || (y == c.d.height - 1 && x >= c.d.width); };
    while (!cut && at + 1 < f.size() && y < c.d.height) {
        const int count = f[at], value = f[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(bits == 8 ? value : (i % 2 ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            ended = true;
            break;
        } else if (value == 2) {  // move right and up
            if (at + 1 >= f.size()) {
                cut = true;
                break;
            }
            x += f[at];
            y += f[at + 1];
            at += 2;
        } else {
            const std::size_t bytes = bits == 8 ? static_cast<std::size_t>(value) : (static_cast<std::size_t>(value) + 1) / 2;
            for (int i = 0; i < value; ++i) {
                const std::size_t byte = at + (bits == 8 ? static_cast<std::size_t>(i) : static_cast<std::size_t>(i / 2));
                if (byte >= f.size()) {
                    cut = true;
                    break;
                }
                put(bits == 8 ? f[byte] : (i % 2 ? f[byte] & 0x0F : f[byte] >> 4));
            }
            at += bytes + bytes % 2;  // absolute runs end on a 16-bit boundary
        }
    }
    if (!cut && complete()) return true;
    RAS_drv_Refuse("damaged BMP file: its run-length data ends in row %lld of %lld, before the end of the bitmap",
                   static_cast<long long>(std::min<std::int64_t>(y, c.d.height - 1) + 1),
                   static_cast<long long>(c.d.height));
    return false;
}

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
    if (!RAS_drv_LoadFile(name, file) || file.size() < 2 || file[0] != 'B' || file[1] != 'M') return -1;
    Header h;
    if (!readHeader(file, h) || !placeable(h)) return -1;
    const std::uint8_t* b = file.data();
    std::int64_t colours = h.colours == 0 ? std::int64_t{1} << h.bits : h.colours;
    // The palette lies between the header and the pixel data.
    const std::size_t offset = le::u32(b + 10);
    if (offset > h.paletteAt)
        colours = std::min<std::int64_t>(colours, static_cast<std::int64_t>((offset - h.paletteAt) / h.entryBytes));
    if (h.paletteAt + static_cast<std::size_t>(colours) * h.entryBytes > file.size()) {
        RAS_drv_Refuse("damaged BMP file: its palette runs past the end of the file");
        return -1;
    }
    for (std::int64_t i = 0; i < colours; ++i) {
        const std::uint8_t* e = b + h.paletteAt + static_cast<std::size_t>(i) * h.entryBytes;
        d.blue[i] = e[0];
        d.green[i] = e[1];
        d.red[i] = e[2];
    }
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    if (h.width > INT32_MAX || height > INT32_MAX) {
        RAS_drv_Refuse("damaged BMP file: a size of %lld x %lld pixels", static_cast<long long>(h.width),
                       static_cast<long long>(height));
        return -1;
    }
    d.width = static_cast<std::int32_t>(h.width);
    d.height = static_cast<std::int32_t>(height);
    d.xResolution = h.xppm > 0 ? static_cast<float>(h.xppm * 0.0254) : 72.0f;
    d.yResolution = h.yppm > 0 ? static_cast<float>(h.yppm * 0.0254) : 72.0f;
    d.bitsPerPixel = h.bits;
    d.paletteCount = static_cast<std::int32_t>(colours);
    d.samplesPerPixel = 1;
    RAS_drv_SetText(d.formatName, "BMP");
    RAS_drv_SetText(d.compression, h.compression == kRgb ? "none" : "run length");
    RAS_drv_SetText(d.colourKind, "palette");
    RAS_drv_SetText(d.extra, topDown ? "rows top first" : "rows bottom first");
    if (!readPixels) return 0;

    if (offset > file.size()) {
        RAS_drv_Refuse("damaged BMP file: its pixels would start past the end of the file");
        return -1;
    }
    const std::int64_t bytes = h.width * height;
    if (!RAS_drv_WithinLimit(bytes)) return -1;
    // A data offset of 0 (left out by some writers) means right after the palette.
    const std::size_t at = offset != 0 ? offset : h.paletteAt + static_cast<std::size_t>(colours) * h.entryBytes;
    // Plain rows are measured against the file before the picture is made.
    if (h.compression == kRgb && !plainRowsFit(file, at, h.bits, h.width, height)) return -1;
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    Canvas canvas{d, topDown};
    if (h.compression == kRgb) {
        readPlain(file, at, h.bits, canvas);
    } else if (!readRle(file, at, h.bits, canvas)) {
        RAS_buf_Release(d);
        return -1;
    }
    d.bitsPerPixel = 8;
    return 0;
}
