// raster/gif.cpp — the GIF reader of the raster drivers.
#include "raster/gif.h"

#include <cstring>
#include <vector>

#include "defaults/status.h"

namespace {

constexpr int kTableSize = 4096;
// A string grows by one pixel per code at most, so it is never longer than the table.
constexpr int kStackSize = kTableSize;
// The first codes are one bit wider than the code size, so 11 gives the 12 bits that the table of
// 4096 entries can still number.
constexpr int kMaxCodeSize = 11;

// A table entry is the string of the code in prefix plus the one pixel in suffix. Following the
// chain yields a string last pixel first, so stack turns it round.
struct Lzw {
    std::vector<std::uint16_t> prefix = std::vector<std::uint16_t>(kTableSize);
    std::vector<std::uint8_t> suffix = std::vector<std::uint8_t>(kTableSize);
    std::vector<std::uint8_t> stack = std::vector<std::uint8_t>(kStackSize);
};

// Bounded reading of the loaded file.
struct Bytes {
    const std::vector<std::uint8_t>& data;
    std::size_t at = 0;
    // The first test matters: at may stand past the end after a skip, and the unsigned subtraction
    // would then wrap to a huge count.
    bool has(std::size_t n) const { return at <= data.size() && data.size() - at >= n; }
    int u8() { return has(1) ? data[at++] : -1; }
    int u16() {
        if (!has(2)) return -1;
        const int v = data[at] | data[at + 1] << 8;
        at += 2;
        return v;
    }
};

// Skips sub-blocks up to their 0 size byte; false when the data ends first.
bool skipSubBlocks(Bytes& b) {
    for (;;) {
        const int n = b.u8();
        if (n < 0) return false;
        if (n == 0) return true;
        if (!b.has(static_cast<std::size_t>(n))) return false;
        b.at += static_cast<std::size_t>(n);
    }
}

// code must hold bytes beyond codeLength for the last read. Returns 0 at the end code, -1 when the
// data runs out before it, -2 when a chain overfills the stack. With minSize 2 the clear code is
// 4, the end code 5, the first free entry 6, and codes start 3 bits wide.
int decode(const std::vector<std::uint8_t>& code, std::size_t codeLength, int minSize, int colourMask,
           std::int32_t width, std::int32_t height, bool interlaced, std::uint8_t* pixels) {
    Lzw t;
    const int clear = 1 << minSize, end = clear + 1;
    int width0 = minSize + 1, codeWidth = width0, limit = 1 << codeWidth, mask = limit - 1;
    int next = clear + 2;
    int prev = -1, first = 0;
    std::size_t bit = 0;
    GifCursor at;
    auto readCode = [&](int& c) {
        const std::size_t byte = bit / 8;
        if (byte >= codeLength) return false;
        std::uint32_t v = code[byte] | static_cast<std::uint32_t>(code[byte + 1]) << 8;
        // A code starts up to 7 bits into its first byte: 7 + 7 bits fit in two bytes, 7 + 12 need
        // a third.
        if (codeWidth > 7) v |= static_cast<std::uint32_t>(code[byte + 2]) << 16;
        c = static_cast<int>((v >> (bit % 8)) & static_cast<std::uint32_t>(mask));
        bit += static_cast<std::size_t>(codeWidth);
        return true;
    };
    int c = 0;
    for (;;) {
        if (!readCode(c)) return -1;
        if (c == end) return 0;
        // Only the width and next are reset; the old entries stay, and a sound stream stores each
        // one again before using it. The code after a clear adds no entry, as no string precedes
        // it.
        if (c == clear) {
            codeWidth = width0;
            limit = 1 << codeWidth;
            mask = limit - 1;
            next = clear + 2;
            if (!readCode(c)) return -1;
            first = c & colourMask;
            prev = c;
            RAS_gif_PutPixel(static_cast<std::uint8_t>(first), width, height, pixels, interlaced, at);
            continue;
        }
        if (prev < 0) {
            // A stream that does not begin with a clear code starts as if it had.
            first = c & colourMask;
            prev = c;
            RAS_gif_PutPixel(static_cast<std::uint8_t>(first), width, height, pixels, interlaced, at);
            continue;
        }
        const int in = c;
        int sp = 0;
        // The encoder may send a code it has only just made, which is not in the table yet. Its
        // string is the previous one plus that string's first pixel: with minSize 2, the codes 4,
        // 1, 6 give pixel 1 and then 1, 1.
        if (c >= next) {
            t.stack[sp++] = static_cast<std::uint8_t>(first);
            c = prev;
        }
        while (c > colourMask && c < kTableSize) {
            // Damaged data can make a chain that leads back to itself; the full stack ends it.
            if (sp >= kStackSize) return -2;
            t.stack[sp++] = t.suffix[static_cast<std::size_t>(c)];
            c = t.prefix[static_cast<std::size_t>(c)];
        }
        if (sp >= kStackSize) return -2;
        first = c & colourMask;
        t.stack[sp++] = static_cast<std::uint8_t>(first);
        while (sp > 0) RAS_gif_PutPixel(t.stack[static_cast<std::size_t>(--sp)], width, height, pixels, interlaced, at);
        // A full table without a clear code stops growing.
        if (next < kTableSize) {
            t.prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(prev);
            t.suffix[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(first);
            ++next;
        }
        prev = in;
        // Codes widen as soon as the next free entry no longer fits: after entry 7 is stored, next
        // is 8 and 3 bits become 4. The width stays at 12 once reached.
        if (next >= limit && codeWidth < 12) {
            ++codeWidth;
            limit = 1 << codeWidth;
            mask = limit - 1;
        }
    }
}

}  // namespace

void RAS_gif_PutPixel(std::uint8_t pixel, std::int32_t width, std::int32_t height, std::uint8_t* buffer,
                      bool interlaced, GifCursor& at) {
    // Interlaced rows come in four passes. For a height of 5 the order is row 0, then 4, then 2,
    // then 1 and 3.
    static constexpr std::int32_t start[4] = {0, 4, 2, 1};
    static constexpr std::int32_t step[4] = {8, 8, 4, 2};
    if (width <= 0 || at.pass > 3) return;
    if (at.row >= 0 && at.row < height && at.column < width)
        buffer[static_cast<std::size_t>(at.row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(at.column)] = pixel;
    if (++at.column < width) return;
    at.column = 0;
    if (!interlaced) {
        if (at.row < height) ++at.row;
        return;
    }
    at.row += step[at.pass];
    // A loop, not a single step, because a low image can have empty passes: at height 2, row 0 is
    // followed directly by row 1.
    while (at.row >= height) {
        if (++at.pass > 3) return;
        at.row = start[at.pass];
    }
}

std::int32_t RAS_gif_Probe(const char* name, RasterDriver& drv) {
    std::FILE* f = RAS_drv_OpenFile(name);
    if (!f) return -1;
    char sig[6] = {};
    const bool ok = std::fread(sig, 1, 6, f) == 6 && (std::memcmp(sig, "GIF87a", 6) == 0 || std::memcmp(sig, "GIF89a", 6) == 0);
    std::fclose(f);
    if (!ok) return -1;
    drv = {RAS_gif_Read, RAS_buf_RowBytes, RAS_buf_GetRow, RAS_buf_Release};
    return 0;
}

std::int32_t RAS_gif_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d) {
    RAS_drv_Begin(d, name);
    std::vector<std::uint8_t> file;
    if (!RAS_drv_LoadFile(name, file) || file.size() < 13) return -1;
    Bytes b{file, 10};
    const int flags = b.u8();
    b.u8();  // background colour
    if (b.u8() != 0) return -1;
    // The low three bits hold the table's depth less one: 7 means 8 bits and 256 entries, which is
    // also the most the palette arrays hold.
    int depth = (flags & 7) + 1;
    int count = 1 << depth;
    RAS_drv_SetText(d.formatName, "GIF");
    RAS_drv_SetText(d.compression, "LZW");
    d.xResolution = d.yResolution = 72.0f;
    d.samplesPerPixel = 1;
    d.paletteCount = count;
    auto readTable = [&](int entries) {
        if (!b.has(static_cast<std::size_t>(entries) * 3)) return false;
        for (int i = 0; i < entries; ++i) {
            d.red[i] = file[b.at++];
            d.green[i] = file[b.at++];
            d.blue[i] = file[b.at++];
        }
        return true;
    };
    auto cut = [](const char* where) {
        RAS_drv_Refuse("damaged GIF file: it is cut short %s", where);
        return -1;
    };
    if (flags & 0x80) {
        if (!readTable(count)) return cut("inside its colour table");
        RAS_drv_SetText(d.colourKind, "colour table");
    } else {
        // count is at least 2, so the divisor is never 0; four entries give 0, 85, 170 and 255.
        for (int i = 0; i < count; ++i)
            d.red[i] = d.green[i] = d.blue[i] = static_cast<std::uint8_t>(i * 255 / (count - 1));
        RAS_drv_SetText(d.colourKind, "grey scale");
    }
    while (b.has(1) && file[b.at] == 33) {
        // Passes the introducer and the label byte. At the file's last byte this lands one past
        // the end, which has() allows for.
        b.at += 2;
        if (!skipSubBlocks(b)) return cut("inside an extension block");
    }
    if (!b.has(10)) return cut("before its image");
    if (b.u8() != 44) {
        RAS_drv_Refuse("damaged GIF file: no image follows its header");
        return -1;
    }
    b.at += 4;  // left and top
    d.width = b.u16();
    d.height = b.u16();
    const int imageFlags = b.u8();
    const bool interlaced = imageFlags & 0x40;
    RAS_drv_SetText(d.extra, interlaced ? "interlaced" : "");
    if (imageFlags & 0x80) {
        // A local colour table replaces the global one for this image.
        depth = (imageFlags & 7) + 1;
        count = 1 << depth;
        if (!readTable(count)) return cut("inside its image's colour table");
        d.paletteCount = count;
        RAS_drv_SetText(d.colourKind, "colour table");
    }
    // A describe-only read reports the file's own depth; a full read ends by setting 8, since its
    // rows hold one byte a pixel.
    d.bitsPerPixel = depth;
    if (!readPixels) return 0;

    const int minSize = b.u8();
    if (minSize < 0) return cut("before its picture data");
    if (minSize < 1 || minSize > kMaxCodeSize) {
        RAS_drv_Refuse("damaged GIF file: a code size of %d bits", minSize);
        return -1;
    }
    std::vector<std::uint8_t> code;
    code.reserve(file.size());
    for (;;) {
        const int n = b.u8();
        // The end of the file stops the loop just like the 0 size byte; whether the data was
        // complete shows in decode.
        if (n <= 0) break;
        const std::size_t take = std::min(static_cast<std::size_t>(n), file.size() - b.at);
        code.insert(code.end(), file.begin() + static_cast<std::ptrdiff_t>(b.at),
                    file.begin() + static_cast<std::ptrdiff_t>(b.at + take));
        b.at += take;
        if (code.size() + 2 >= file.size()) {
            kvdtrdv_status_printf("%s: the GIF data runs to the end of the file\n", d.fileName);
            break;
        }
    }
    // Taken before the padding is added, so that decode does not start a code inside it.
    const std::size_t codeLength = code.size();
    code.resize(codeLength + 3, 0);  // room for the widest code read at the last byte
    const std::int64_t bytes = static_cast<std::int64_t>(d.width) * d.height;
    if (bytes <= 0 || !RAS_drv_WithinLimit(bytes)) return -1;
    // Pixels that the stream leaves out before its end code stay at index 0.
    d.pixels.assign(static_cast<std::size_t>(bytes), 0);
    if (const int decoded = decode(code, codeLength, minSize, (1 << depth) - 1, d.width, d.height, interlaced,
                                   d.pixels.data());
        decoded != 0) {
        RAS_buf_Release(d);
        if (decoded == -1) return cut("before its picture's end code");
        RAS_drv_Refuse("damaged GIF file: its picture data holds a code the table does not have");
        return -1;
    }
    d.bitsPerPixel = 8;
    return 0;
}
