// tests/data/clip/clip_writers.h — what the clipboard holds, written from the
// published layouts for the tests, the fuzz seeds and the demo: 16-bit
// metafiles (optional 22-byte placeable header, 18-byte header, records of
// a 32-bit size in words, a function and parameter words, the end record)
// and device-independent bitmaps (a 40-byte header, the colour table, rows
// padded to 4 bytes, bottom row first for a positive height).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cliptest {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A metafile built record by record. Parameters are 16-bit words given as
// ints (negative values are stored as their two's complement).
class Wmf {
public:
    // Appends a record of a function and its parameter words.
    Wmf& record(std::uint16_t function, const std::vector<int>& params) {
        records_.push_back({function, params});
        return *this;
    }
    // Appends a record whose size word says `size` words, whatever it holds.
    Wmf& rawRecord(std::uint32_t size, std::uint16_t function, const std::vector<int>& params) {
        records_.push_back({function, params, size});
        return *this;
    }
    // The usual records.
    Wmf& extent(int x, int y) { return record(0x020C, {y, x}); }
    Wmf& moveTo(int x, int y) { return record(0x0214, {y, x}); }
    Wmf& lineTo(int x, int y) { return record(0x0213, {y, x}); }
    // A pen or a brush is created and selected (each in an object slot of
    // its own, which the header counts). Pen style 0 solid, 5 null; colour
    // 0x00BBGGRR.
    Wmf& pen(int style, std::uint32_t colour) {
        record(0x02FA, {style, 1, 0, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
        return record(0x012D, {objects_++});
    }
    // Brush style 0 solid, 1 hollow.
    Wmf& brush(int style, std::uint32_t colour) {
        record(0x02FC, {style, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16), 0});
        return record(0x012D, {objects_++});
    }
    Wmf& textColour(std::uint32_t colour) {
        return record(0x0209, {static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
    }
    Wmf& points(std::uint16_t function, const std::vector<int>& xy) {
        std::vector<int> p{static_cast<int>(xy.size() / 2)};
        p.insert(p.end(), xy.begin(), xy.end());
        return record(function, p);
    }
    Wmf& polyline(const std::vector<int>& xy) { return points(0x0325, xy); }
    Wmf& polygon(const std::vector<int>& xy) { return points(0x0324, xy); }
    Wmf& rectangle(int left, int top, int right, int bottom) { return record(0x041B, {bottom, right, top, left}); }
    Wmf& ellipse(int left, int top, int right, int bottom) { return record(0x0418, {bottom, right, top, left}); }
    // function 0x0817 arc, 0x0830 chord, 0x081A pie.
    Wmf& arc(std::uint16_t function, int left, int top, int right, int bottom, int sx, int sy, int ex, int ey) {
        return record(function, {ey, ex, sy, sx, bottom, right, top, left});
    }
    Wmf& textOut(int x, int y, const std::string& s) {
        std::vector<int> p{static_cast<int>(s.size())};
        for (std::size_t i = 0; i < s.size(); i += 2)
            p.push_back(static_cast<unsigned char>(s[i]) | (i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) << 8 : 0));
        p.push_back(y);
        p.push_back(x);
        return record(0x0521, p);
    }
    // A stretch blit of a device-independent bitmap (its bytes).
    Wmf& blit(const Bytes& dib) {
        std::vector<int> p(10, 0);
        for (std::size_t i = 0; i < dib.size(); i += 2)
            p.push_back(dib[i] | (i + 1 < dib.size() ? dib[i + 1] << 8 : 0));
        return record(0x0B41, p);
    }

    // The metafile's bytes; with placeable the 22-byte header first. Without
    // the end record when `ended` is false.
    Bytes bytes(bool placeable = false, bool ended = true) const {
        Bytes body;
        std::uint32_t largest = 3;
        for (const Rec& r : records_) {
            const auto size = r.size ? r.size : static_cast<std::uint32_t>(3 + r.params.size());
            largest = std::max(largest, size);
            put32(body, size);
            put16(body, r.function);
            for (int v : r.params) put16(body, static_cast<std::uint32_t>(v) & 0xFFFF);
        }
        if (ended) {
            put32(body, 3);
            put16(body, 0);
        }
        Bytes out;
        if (placeable) {
            Bytes p;
            put32(p, 0x9AC6CDD7u);
            put16(p, 0);
            for (int v : {0, 0, 1000, 1000}) put16(p, static_cast<std::uint32_t>(v));
            put16(p, 1440);
            put32(p, 0);
            std::uint16_t sum = 0;
            for (std::size_t i = 0; i < p.size(); i += 2) sum = static_cast<std::uint16_t>(sum ^ (p[i] | p[i + 1] << 8));
            put16(p, sum);
            out = p;
        }
        put16(out, 1);  // in memory
        put16(out, 9);  // header words
        put16(out, 0x0300);
        put32(out, static_cast<std::uint32_t>((18 + body.size()) / 2));
        put16(out, static_cast<std::uint32_t>(objects_));
        put32(out, largest);
        put16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    struct Rec {
        std::uint16_t function;
        std::vector<int> params;
        std::uint32_t size = 0;
    };
    std::vector<Rec> records_;
    int objects_ = 0;
};

// A device-independent bitmap of pixel values (rows top first, one value a
// pixel), bits 1, 4 or 8, the colour table's colours as 0x00RRGGBB. A
// negative height stores the rows top first. sizeImage: the header's field
// (-1: the true size; 0 stays 0). colorsUsed: the header's field.
inline Bytes Dib(int width, int height, int bits, const std::vector<std::uint32_t>& table,
                 const std::vector<std::vector<int>>& rows, long sizeImage = -1, std::uint32_t colorsUsed = 0) {
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const int count = height < 0 ? -height : height;
    Bytes pixels;
    for (int k = 0; k < count; ++k) {
        const std::vector<int>& row = rows[static_cast<std::size_t>(height < 0 ? k : count - 1 - k)];
        Bytes r(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            r[static_cast<std::size_t>(bit / 8)] = static_cast<std::uint8_t>(
                r[static_cast<std::size_t>(bit / 8)] | (row[static_cast<std::size_t>(x)] << (8 - bits - bit % 8)));
        }
        pixels.insert(pixels.end(), r.begin(), r.end());
    }
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bits));
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(sizeImage < 0 ? static_cast<long>(pixels.size()) : sizeImage));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colorsUsed);
    put32(b, 0);
    for (std::uint32_t c : table) put32(b, c & 0xFFFFFF);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// The same with a BMP file's 14-byte file header in front.
inline Bytes BmpFile(const Bytes& dib) {
    Bytes b{'B', 'M'};
    put32(b, static_cast<std::uint32_t>(14 + dib.size()));
    put32(b, 0);
    const std::uint32_t colours = (static_cast<std::uint32_t>(dib[32]) | dib[33] << 8) ? (dib[32] | dib[33] << 8)
                                                                                        : (1u << dib[14]);
    put32(b, 14 + 40 + 4 * colours);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

}  // namespace cliptest
