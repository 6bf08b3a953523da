// tests/data/raster/writers.h — small writers of the image formats the raster
// drivers read, for the reference corpus and for tests that need a file the
// corpus does not hold. TIFF and JPEG files come from the libraries' own
// writers; the others are written here, byte by byte, from the formats'
// published layouts. Every writer takes an image of one byte per pixel,
// rows top first, and a palette.
#pragma once

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rastertest {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    int width = 0, height = 0;
    Bytes pixels;               // width x height indices
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    int colours = 256;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline void put16le(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32le(Bytes& b, std::uint32_t v) {
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
inline void put32be(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void set32le(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void set32be(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The reference image: 32 x 24 pixels in flat 8 x 8 blocks of twelve grey
// levels, with the grey ramp as palette. Flat blocks survive JPEG coding at
// full quality unchanged, so all seven formats hold the same pixels.
inline Image referenceImage() {
    Image im;
    im.width = 32;
    im.height = 24;
    im.pixels.resize(32 * 24);
    static const std::uint8_t levels[12] = {0, 20, 41, 62, 83, 104, 125, 146, 167, 188, 209, 230};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) im.pixels[static_cast<std::size_t>(y) * 32 + x] = levels[(y / 8) * 4 + x / 8];
    for (int i = 0; i < 256; ++i) im.red[i] = im.green[i] = im.blue[i] = static_cast<std::uint8_t>(i);
    return im;
}

// --- GIF ---------------------------------------------------------------------------
// Codes of minSize + 1 bits that never let the code width grow: a clear
// code before every 250 pixels (fewer for small code sizes), each pixel its
// own code.
inline Bytes gifCodes(const Bytes& pixels, int minSize) {
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    const int width = minSize + 1, clear = 1 << minSize;
    // The table grows one entry per code after the first: clear it before
    // the code width would have to grow.
    const std::size_t chunk = std::min<std::size_t>(250, static_cast<std::size_t>(clear) - 2);
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % chunk == 0) put(clear);
        put(pixels[i]);
    }
    put(clear + 1);
    if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc));
    return out;
}

// depth 1..8 bits; interlaced stores the rows in the four passes.
inline Bytes writeGif(const Image& im, int depth = 8, bool interlaced = false, bool colourTable = true) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16le(b, static_cast<std::uint32_t>(im.width));
    put16le(b, static_cast<std::uint32_t>(im.height));
    b.push_back(static_cast<std::uint8_t>((colourTable ? 0x80 : 0) | (depth - 1)));
    b.push_back(0);
    b.push_back(0);
    if (colourTable)
        for (int i = 0; i < (1 << depth); ++i) {
            b.push_back(im.red[i]);
            b.push_back(im.green[i]);
            b.push_back(im.blue[i]);
        }
    // A comment extension, which the reader skips.
    const char comment[] = "reference";
    b.push_back(33);
    b.push_back(0xFE);
    b.push_back(sizeof comment - 1);
    b.insert(b.end(), comment, comment + sizeof comment - 1);
    b.push_back(0);
    b.push_back(44);
    put16le(b, 0);
    put16le(b, 0);
    put16le(b, static_cast<std::uint32_t>(im.width));
    put16le(b, static_cast<std::uint32_t>(im.height));
    b.push_back(interlaced ? 0x40 : 0);
    const int minSize = depth < 2 ? 2 : depth;
    b.push_back(static_cast<std::uint8_t>(minSize));
    Bytes order;
    if (!interlaced) {
        order = im.pixels;
    } else {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < im.height; y += step[p])
                for (int x = 0; x < im.width; ++x) order.push_back(im.at(x, y));
    }
    const Bytes codes = gifCodes(order, minSize);
    for (std::size_t i = 0; i < codes.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - i);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), codes.begin() + static_cast<std::ptrdiff_t>(i), codes.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    b.push_back(0);
    b.push_back(59);
    return b;
}

// --- PCX ---------------------------------------------------------------------------
inline void pcxRun(Bytes& b, const std::uint8_t* line, int n) {
    for (int i = 0; i < n;) {
        int j = 1;
        while (i + j < n && j < 63 && line[i + j] == line[i]) ++j;
        if (j > 1 || (line[i] & 0xC0) == 0xC0) {
            b.push_back(static_cast<std::uint8_t>(0xC0 | j));
        }
        b.push_back(line[i]);
        i += j;
    }
}

// One plane of 8 bits (with the 256-colour trailer when `trailer`), or
// `planes` planes of one bit.
// xmin and ymin place the picture (xmax = xmin + width - 1, likewise down).
inline Bytes writePcx(const Image& im, int planes = 1, bool trailer = true, int xmin = 0, int ymin = 0) {
    const int bits = planes == 1 ? 8 : 1;
    const int bpl = bits == 8 ? (im.width + 1) / 2 * 2 : (im.width + 15) / 16 * 2;
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<std::uint8_t>(bits);
    b[4] = static_cast<std::uint8_t>(xmin);
    b[6] = static_cast<std::uint8_t>(ymin);
    b[8] = static_cast<std::uint8_t>(xmin + im.width - 1);
    b[9] = static_cast<std::uint8_t>((xmin + im.width - 1) >> 8);
    b[10] = static_cast<std::uint8_t>(ymin + im.height - 1);
    b[11] = static_cast<std::uint8_t>((ymin + im.height - 1) >> 8);
    for (int i = 0; i < 16; ++i) {
        b[16 + 3 * i] = im.red[i];
        b[17 + 3 * i] = im.green[i];
        b[18 + 3 * i] = im.blue[i];
    }
    b[65] = static_cast<std::uint8_t>(planes);
    b[66] = static_cast<std::uint8_t>(bpl);
    b[67] = static_cast<std::uint8_t>(bpl >> 8);
    for (int y = 0; y < im.height; ++y) {
        for (int p = 0; p < planes; ++p) {
            Bytes line(static_cast<std::size_t>(bpl), 0);
            for (int x = 0; x < im.width; ++x) {
                if (bits == 8) line[static_cast<std::size_t>(x)] = im.at(x, y);
                else if (im.at(x, y) >> p & 1) line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            pcxRun(b, line.data(), bpl);
        }
    }
    if (bits == 8 && trailer) {
        b.push_back(12);
        for (int i = 0; i < 256; ++i) {
            b.push_back(im.red[i]);
            b.push_back(im.green[i]);
            b.push_back(im.blue[i]);
        }
    }
    return b;
}

// --- BMP ---------------------------------------------------------------------------
// Uncompressed, bits 1, 2, 4 or 8, each row padded to 4 bytes, rows bottom
// first (top first when topDown). header: 12 (the OS/2 header, 16-bit sizes
// and 3-byte palette entries), 40, or 124 (the longest Windows header, its
// colour fields left 0).
inline Bytes writeBmp(const Image& im, int bits = 8, int colours = 0, std::int32_t ppm = 2835, int header = 40,
                      bool topDown = false) {
    const int stride = (im.width * bits + 31) / 32 * 4;
    const int used = colours ? colours : 1 << bits;
    const std::uint32_t entry = header == 12 ? 3 : 4;
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(header) + entry * static_cast<std::uint32_t>(used);
    Bytes b = {'B', 'M'};
    put32le(b, offset + static_cast<std::uint32_t>(stride * im.height));
    put32le(b, 0);
    put32le(b, offset);
    put32le(b, static_cast<std::uint32_t>(header));
    if (header == 12) {
        put16le(b, static_cast<std::uint32_t>(im.width));
        put16le(b, static_cast<std::uint32_t>(im.height));
        put16le(b, 1);
        put16le(b, static_cast<std::uint32_t>(bits));
    } else {
        put32le(b, static_cast<std::uint32_t>(im.width));
        put32le(b, static_cast<std::uint32_t>(topDown ? -im.height : im.height));
        put16le(b, 1);
        put16le(b, static_cast<std::uint32_t>(bits));
        put32le(b, 0);
        put32le(b, static_cast<std::uint32_t>(stride * im.height));
        put32le(b, static_cast<std::uint32_t>(ppm));
        put32le(b, static_cast<std::uint32_t>(ppm));
        put32le(b, static_cast<std::uint32_t>(colours));
        put32le(b, 0);
        b.resize(14 + static_cast<std::size_t>(header), 0);
    }
    for (int i = 0; i < used; ++i) {
        b.push_back(im.blue[i]);
        b.push_back(im.green[i]);
        b.push_back(im.red[i]);
        if (entry == 4) b.push_back(0);
    }
    for (int k = 0; k < im.height; ++k) {
        const int y = topDown ? k : im.height - 1 - k;
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < im.width; ++x) {
            const int bit = x * bits;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(im.at(x, y) << (8 - bits - bit % 8));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// --- X window dump -----------------------------------------------------------------
// 8 bits per pixel (or `depth` with packed rows), colour entries for every palette index.
// Rows are padded to 32 bits; lowBitFirst stores the leftmost pixel of each
// byte in its low bits (bit and byte order least significant first).
inline Bytes writeXwd(const Image& im, int depth = 8, const std::string& name = "reference", int version = 7,
                      bool lowBitFirst = false) {
    const int bpl = (im.width * depth + 31) / 32 * 4;
    const int colours = depth == 8 ? 256 : 1 << depth;
    Bytes b;
    std::uint32_t w[25] = {};
    w[0] = 100 + static_cast<std::uint32_t>(name.size());
    w[1] = static_cast<std::uint32_t>(version);
    w[2] = 2;
    w[3] = static_cast<std::uint32_t>(depth);
    w[4] = static_cast<std::uint32_t>(im.width);
    w[5] = static_cast<std::uint32_t>(im.height);
    w[7] = lowBitFirst ? 0 : 1;  // byte order
    w[8] = 32;                   // bitmap unit
    w[9] = lowBitFirst ? 0 : 1;  // bitmap bit order
    w[10] = 32;                  // bitmap pad
    w[11] = static_cast<std::uint32_t>(depth);
    w[12] = static_cast<std::uint32_t>(bpl);
    w[13] = 3;  // pseudo colour
    w[17] = 8;
    w[18] = static_cast<std::uint32_t>(colours);
    w[19] = static_cast<std::uint32_t>(colours);
    for (std::uint32_t v : w) put32be(b, v);
    b.insert(b.end(), name.begin(), name.end());
    for (int i = 0; i < colours; ++i) {
        put32be(b, static_cast<std::uint32_t>(i));
        b.push_back(im.red[i]);
        b.push_back(im.red[i]);
        b.push_back(im.green[i]);
        b.push_back(im.green[i]);
        b.push_back(im.blue[i]);
        b.push_back(im.blue[i]);
        b.push_back(7);
        b.push_back(0);
    }
    for (int y = 0; y < im.height; ++y) {
        Bytes row(static_cast<std::size_t>(bpl), 0);
        for (int x = 0; x < im.width; ++x) {
            const int bit = x * depth;
            const int shift = lowBitFirst ? bit % 8 : 8 - depth - bit % 8;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(im.at(x, y) << shift);
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// --- Sun raster --------------------------------------------------------------------
inline void sunRle(Bytes& b, const Bytes& data) {
    for (std::size_t i = 0; i < data.size();) {
        std::size_t j = 1;
        while (i + j < data.size() && j < 256 && data[i + j] == data[i]) ++j;
        if (j >= 3 || data[i] == 128) {
            if (j == 1) {
                b.push_back(128);
                b.push_back(0);
            } else {
                b.push_back(128);
                b.push_back(static_cast<std::uint8_t>(j - 1));
                b.push_back(data[i]);
            }
        } else {
            for (std::size_t k = 0; k < j; ++k) b.push_back(data[i]);
        }
        i += j;
    }
}

// depth 8 with a map of equal thirds (or none), or depth 1 (set bit = black);
// type 1 plain or 2 byte encoded; bigEndian chooses the byte order.
inline Bytes writeSun(const Image& im, int depth = 8, int type = 1, bool bigEndian = true, bool map = true) {
    const int line = (depth * im.width + 15) / 16 * 2;
    Bytes data;
    for (int y = 0; y < im.height; ++y) {
        Bytes row(static_cast<std::size_t>(line), 0);
        for (int x = 0; x < im.width; ++x) {
            if (depth == 8) row[static_cast<std::size_t>(x)] = im.at(x, y);
            else if (im.at(x, y) == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        data.insert(data.end(), row.begin(), row.end());
    }
    Bytes body;
    if (type == 2) sunRle(body, data);
    else body = data;
    const bool withMap = depth == 8 && map;
    const std::uint32_t w[8] = {0x59a66a95u, static_cast<std::uint32_t>(im.width), static_cast<std::uint32_t>(im.height),
                                static_cast<std::uint32_t>(depth), static_cast<std::uint32_t>(body.size()),
                                static_cast<std::uint32_t>(type), withMap ? 1u : 0u, withMap ? 768u : 0u};
    Bytes b;
    for (std::uint32_t v : w) bigEndian ? put32be(b, v) : put32le(b, v);
    if (withMap) {
        b.insert(b.end(), im.red, im.red + 256);
        b.insert(b.end(), im.green, im.green + 256);
        b.insert(b.end(), im.blue, im.blue + 256);
    }
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// --- TIFF and JPEG through the libraries -------------------------------------------
// bits 1, 4, 8 or 16 per sample, one sample, packed rows; photometric 0, 1 or 3
// (a colour map from the palette); unit 2 inch or 3 centimetre.
// orientation: the tag as written; the rows are written as they are given.
inline bool writeTiff(const std::string& path, const Image& im, int bits = 8, int photometric = 1,
                      float resolution = 300, int unit = RESUNIT_INCH, int compression = COMPRESSION_LZW,
                      int orientation = ORIENTATION_TOPLEFT) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(im.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(im.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(1));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(photometric));
    TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compression));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(orientation));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(unit));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, resolution);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, resolution);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(16));
    std::vector<std::uint16_t> r(1u << bits), g(1u << bits), b(1u << bits);
    if (photometric == PHOTOMETRIC_PALETTE) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i] = static_cast<std::uint16_t>(im.red[i] * 257);
            g[i] = static_cast<std::uint16_t>(im.green[i] * 257);
            b[i] = static_cast<std::uint16_t>(im.blue[i] * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const int stride = (im.width * bits + 7) / 8;
    bool ok = true;
    for (int y = 0; y < im.height && ok; ++y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < im.width; ++x) {
            const int bit = x * bits;
            if (bits == 16) row[static_cast<std::size_t>(2 * x)] = im.at(x, y);
            else row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(im.at(x, y) << (8 - bits - bit % 8));
        }
        ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

// Grey (one component of the pixels) or colour (the palette colours of the pixels).
inline bool writeJpeg(const std::string& path, const Image& im, bool colour = false, int quality = 100) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(im.width);
    c.image_height = static_cast<JDIMENSION>(im.height);
    c.input_components = colour ? 3 : 1;
    c.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    Bytes row(static_cast<std::size_t>(im.width) * (colour ? 3 : 1));
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            const std::uint8_t v = im.at(x, y);
            if (colour) {
                row[static_cast<std::size_t>(3 * x)] = im.red[v];
                row[static_cast<std::size_t>(3 * x + 1)] = im.green[v];
                row[static_cast<std::size_t>(3 * x + 2)] = im.blue[v];
            } else {
                row[static_cast<std::size_t>(x)] = v;
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

// The palette colours of the pixels as ink, stored inverted as files with an
// Adobe marker hold it: black ink K = 255 - max(R, G, B), and each colour ink
// such that (255 - C) x (255 - K) / 255 gives the component back. ycck has
// the library turn the ink into YCCK.
inline bool writeInkJpeg(const std::string& path, const Image& im, bool ycck, int quality = 100) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(im.width);
    c.image_height = static_cast<JDIMENSION>(im.height);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    Bytes row(static_cast<std::size_t>(im.width) * 4);
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            const std::uint8_t v = im.at(x, y);
            const int rgb[3] = {im.red[v], im.green[v], im.blue[v]};
            const int most = std::max(rgb[0], std::max(rgb[1], rgb[2]));
            for (int k = 0; k < 3; ++k)
                row[static_cast<std::size_t>(4 * x + k)] = static_cast<std::uint8_t>(most ? (rgb[k] * 255 + most / 2) / most : 0);
            row[static_cast<std::size_t>(4 * x + 3)] = static_cast<std::uint8_t>(most);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

inline bool writeFile(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes readFile(const std::string& path) {
    Bytes data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    std::uint8_t buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
}

}  // namespace rastertest
