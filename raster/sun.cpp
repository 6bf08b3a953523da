// raster/sun.cpp — the Sun raster reader of the raster drivers.
#include "raster/sun.h"

#include <cstring>
#include <memory>
#include <vector>

#include "common/le.h"

namespace {

// Recognises a Sun raster file by its magic word and decodes it into one byte per pixel in the
// image descriptor. The probe reads only the magic and, on a match, hands out the reader together
// with the shared buffer functions that serve the decoded rows. The reader takes the header, then
// the colour map, then the lines, in file order from one stream, so each step depends on the
// position the last one left. Byte-encoded lines also share a run state, because a run may cross
// from one line into the next.
constexpr std::int32_t kEscape = 128;
constexpr std::uint32_t kMapEqualThirds = 1, kMapRaw = 2;
constexpr std::uint32_t kTypeByteEncoded = 2;
constexpr std::uint32_t kMapMax = 768;

// Closes the stream on every early return. unique_ptr does not call it for a null pointer, so a
// failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads the eight header words in either byte order. The magic decides: if it matches only after a
// swap, the other seven words are swapped too. False when fewer than 32 bytes can be read or
// neither order gives the magic.
bool readWords(std::FILE* f, std::uint32_t (&w)[8]) {
    std::uint8_t raw[32];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
    for (int i = 0; i < 8; ++i) w[i] = le::u32(raw + 4 * i);
    if (w[0] == kSunMagic) return true;
    RAS_sun_Swap(w[0]);
    if (w[0] != kSunMagic) return false;
    for (int i = 1; i < 8; ++i) RAS_sun_Swap(w[i]);
    return true;
}

}  // namespace

void RAS_sun_Swap(std::uint32_t& word) { word = le::swap(word); }

// Leaves drv untouched unless the magic matches, so the result -1 changes nothing for the caller.
// The rest of the header is not looked at here.
std::int32_t RAS_sun_Probe(const char* name, RasterDriver& drv) {
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    std::uint8_t raw[4];
    if (!f || std::fread(raw, 1, 4, f.get()) != 4) return -1;
    std::uint32_t magic = le::u32(raw);
    if (magic != kSunMagic) RAS_sun_Swap(magic);
    if (magic != kSunMagic) return -1;
    drv = {RAS_sun_Read, RAS_buf_LineBytes, RAS_buf_GetLine, RAS_buf_Release};
    return 0;
}

// An escape byte is followed by a count k and, unless k is 0, a value v, and stands for k + 1
// copies of v. The bytes 128 2 7 give 7 7 7: one is stored at once and two stay in run. With count
// 2 the call ends with one copy left, which the next call delivers first. The pair 128 0 is a
// single literal 128. At the end of the file the result is smaller than count.
std::int32_t RAS_sun_ReadRle(std::uint8_t* buffer, std::int32_t count, std::FILE* f, bool firstRow, SunRun& run) {
    if (firstRow) run = {};
    std::int32_t n = 0;
    while (n < count) {
        if (run.remaining > 0) {
            buffer[n++] = run.value;
            --run.remaining;
            continue;
        }
        const int c = std::fgetc(f);
        if (c == EOF) break;
        if (c != kEscape) {
            buffer[n++] = static_cast<std::uint8_t>(c);
            continue;
        }
        const int k = std::fgetc(f);
        if (k == EOF) break;
        if (k == 0) {
            buffer[n++] = kEscape;
            continue;
        }
        const int v = std::fgetc(f);
        if (v == EOF) break;
        buffer[n++] = static_cast<std::uint8_t>(v);
        run = {k, static_cast<std::uint8_t>(v)};
    }
    return n;
}

void RAS_sun_UnpackBits(std::uint8_t* row, const std::uint8_t* line, std::int32_t width) {
    // Pixel 9 is in byte 1 at shift 6. A byte of 0x80 gives 0 for its first pixel and 1 for the
    // other seven.
    for (std::int32_t x = 0; x < width; ++x) row[x] = (line[x / 8] >> (7 - x % 8) & 1) ? 0 : 1;
}

std::int32_t RAS_sun_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    d.xResolution = d.yResolution = 72.0f;
    d.samplesPerPixel = 1;
    RAS_drv_SetText(d.formatName, "Sun raster");
    std::unique_ptr<std::FILE, FileCloser> f(RAS_drv_OpenFile(name));
    std::uint32_t w[8];
    if (!f || !readWords(f.get(), w)) return -1;
    const std::uint32_t width = w[1], height = w[2], depth = w[3], type = w[5], mapType = w[6], mapLength = w[7];
    if (depth == 24 || depth == 32) {
        RAS_drv_Refuse("%u-bit Sun raster: only 1- and 8-bit images can be placed", static_cast<unsigned>(depth));
        return -1;
    }
    if (depth != 1 && depth != 8) {
        RAS_drv_Refuse("damaged Sun raster file: a depth of %u bits", static_cast<unsigned>(depth));
        return -1;
    }
    if (type > 3 || mapType > 2) {
        RAS_drv_Refuse("Sun raster of type %u with colour map type %u: only types 0 to 3 and map types 0 to 2 can be placed",
                       static_cast<unsigned>(type), static_cast<unsigned>(mapType));
        return -1;
    }
    // The upper bounds keep the casts to signed 32 bits exact, and the products further down fit
    // in 64 bits.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return -1;
    d.width = static_cast<std::int32_t>(width);
    d.height = static_cast<std::int32_t>(height);
    d.bitsPerPixel = static_cast<std::int32_t>(depth);
    // A decoded row has one byte per pixel even when the file holds one bit per pixel.
    d.bytesPerRow = d.width;
    RAS_drv_SetText(d.compression, type == kTypeByteEncoded ? "byte encoded" : "none");
    if (mapType == kMapEqualThirds && mapLength > 0) {
        // Three equal thirds of at most 256 entries each.
        if (mapLength > kMapMax) return -1;
        // A map of 6 bytes gives n = 2: reds in bytes 0 and 1, greens in 2 and 3, blues in 4 and
        // 5. The limit of 768 keeps n within 256 entries and the read within the array.
        const std::uint32_t n = mapLength / 3;
        std::uint8_t map[kMapMax];
        if (std::fread(map, 1, mapLength, f.get()) != mapLength) {
            RAS_drv_Refuse("damaged Sun raster file: it is cut short inside its colour map of %u bytes",
                           static_cast<unsigned>(mapLength));
            return -1;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            d.red[i] = map[i];
            d.green[i] = map[n + i];
            d.blue[i] = map[2 * n + i];
        }
        d.paletteCount = static_cast<std::int32_t>(n);
        RAS_drv_SetText(d.colourKind, "colour map");
    } else if (mapType == kMapRaw && mapLength > 0) {
        // The raw map is only skipped, to bring the stream to the first line; none of it goes into
        // the palette.
        if (std::fseek(f.get(), static_cast<long>(mapLength), SEEK_CUR) != 0) return -1;
        RAS_drv_SetText(d.colourKind, "raw colour map");
    } else if (depth == 1) {
        d.paletteCount = 2;
        // Only entry 1 is set to white here; the unpacking gives 1 for a clear bit.
        d.red[1] = d.green[1] = d.blue[1] = 255;
        RAS_drv_SetText(d.colourKind, "black and white");
    } else {
        d.paletteCount = 256;
        for (int i = 0; i < 256; ++i) d.red[i] = d.green[i] = d.blue[i] = static_cast<std::uint8_t>(i);
        RAS_drv_SetText(d.colourKind, "grey scale");
    }
    if (!readPixels) return 0;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height;
    // A line holds depth x width bits, rounded up to 16.
    const std::int64_t lineBytes = (static_cast<std::int64_t>(depth) * width + 15) / 16 * 2;
    if (!RAS_drv_WithinLimit(bytes) || !RAS_drv_WithinLimit(lineBytes)) return -1;
    // Plain lines are measured against the file before the picture is made.
    if (type != kTypeByteEncoded) {
        // The position is now just past the colour map. If it or the file's end cannot be found,
        // the check is passed over and the row loop still notices a short file.
        const long at = std::ftell(f.get());
        if (at >= 0 && std::fseek(f.get(), 0, SEEK_END) == 0) {
            const long size = std::ftell(f.get());
            const std::int64_t need = lineBytes * (static_cast<std::int64_t>(height) - 1) +
                                      (static_cast<std::int64_t>(depth) * width + 7) / 8;
            if (size >= at && size - at < need) {
                // With 6-byte lines and 10 bytes left, 10 / 6 + 1 names row 2 as the one that is
                // cut.
                const std::int64_t row = (size - at) / lineBytes + 1;
                RAS_drv_Refuse("damaged Sun raster file: it is cut short, its pixels end in row %lld of %u",
                               static_cast<long long>(row), static_cast<unsigned>(height));
                return -1;
            }
            // Without going back, the first line would be read from the end of the file.
            if (std::fseek(f.get(), at, SEEK_SET) != 0) return -1;
        }
    }
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes), 0);
    // The last line may leave out its padding to 16 bits; no line may end
    // before its pixels.
    const std::int64_t pixelBytes = (static_cast<std::int64_t>(depth) * width + 7) / 8;
    SunRun run;
    for (std::uint32_t r = 0; r < height; ++r) {
        std::fill(line.begin(), line.end(), 0);
        std::int64_t got = 0;
        if (type == kTypeByteEncoded) got = RAS_sun_ReadRle(line.data(), static_cast<std::int32_t>(lineBytes), f.get(), r == 0, run);
        else got = static_cast<std::int64_t>(std::fread(line.data(), 1, line.size(), f.get()));
        // A 5-pixel line of 8 bits takes 6 bytes padded and 5 unpadded: every row but the last
        // must give 6, the last may give 5.
        if (got < (r + 1 < height ? lineBytes : pixelBytes)) {
            RAS_drv_Refuse("damaged Sun raster file: it is cut short, its pixels end in row %u of %u",
                           static_cast<unsigned>(r + 1), static_cast<unsigned>(height));
            RAS_buf_Release(d);
            return -1;
        }
        std::uint8_t* row = d.pixels.data() + static_cast<std::size_t>(r) * width;
        if (depth == 1) RAS_sun_UnpackBits(row, line.data(), d.width);
        else std::memcpy(row, line.data(), width);
    }
    // Set only once the pixels are decoded; a call without pixels leaves the file's own depth
    // here.
    d.bitsPerPixel = 8;
    return 0;
}
