// plot/drivers/gif.cpp — GIF output of a raster frame: screen descriptor with
// a global colour table, one image, LZW-coded pixels.
#include "plot/drivers/gif.h"

#include <algorithm>
#include <new>

#include "plot/drivers/ras.h"

namespace {

void put16(std::vector<std::uint8_t>& b, std::int32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The writes go through the plot's output buffer; a failed one is sticky.
int writeBytes(std::FILE* s, const void* data, std::size_t n) {
    PLT_out_WriteBlock(nullptr, data, 1, n, s);
    return PLT_out_WriteFailed(s) ? -1 : 0;
}

int writeAll(std::FILE* s, const std::vector<std::uint8_t>& b) { return writeBytes(s, b.data(), b.size()); }

std::uint8_t scale99(std::uint8_t c) { return static_cast<std::uint8_t>(std::min(99, +c) * 255 / 99); }

}  // namespace

int PLT_gif_WriteScreen(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                        std::int32_t bits) {
    std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, w);
    put16(b, h);
    b.push_back(static_cast<std::uint8_t>((((bits - 1) | 8) << 4) | ((bits - 1) & 7)));
    b.push_back(0);
    b.push_back(0);
    if (bits == 1) {
        b.insert(b.end(), {0, 0, 0, 255, 255, 255});
    } else {
        for (int i = 0; i < (1 << bits); ++i) {
            b.push_back(scale99(colours[i].red));
            b.push_back(scale99(colours[i].green));
            b.push_back(scale99(colours[i].blue));
        }
    }
    return writeAll(s, b);
}

int PLT_gif_WriteImageHeader(std::FILE* s, std::int32_t w, std::int32_t h, std::int32_t bits) {
    std::vector<std::uint8_t> b = {','};
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    b.push_back(static_cast<std::uint8_t>(bits - 1));
    return writeAll(s, b);
}

void PLT_gif_ResetTable(GifEncoderState& st, std::int32_t m) {
    st.codeSize = m + 1;
    st.clearCode = 1 << m;
    st.endCode = st.clearCode + 1;
    st.nextCode = st.clearCode + 2;
    st.codeLimit = 1 << (m + 1);
    std::fill(st.prefix.begin(), st.prefix.end(), -1);
}

void PLT_gif_FlushBlock(GifEncoderState& st, std::int32_t count) {
    if (count <= 0) return;
    const std::uint8_t len = static_cast<std::uint8_t>(count);
    if (writeBytes(st.out, &len, 1) != 0 || writeBytes(st.out, st.block, static_cast<std::size_t>(count)) != 0)
        st.writeFailed = true;
}

void PLT_gif_PutCode(GifEncoderState& st, std::int32_t code) {
    if (st.bitCount / 8 >= 254) {
        const std::int32_t whole = st.bitCount / 8;
        PLT_gif_FlushBlock(st, whole);
        const std::uint8_t partial = st.block[whole];
        std::fill(std::begin(st.block), std::end(st.block), 0);
        st.block[0] = partial;
        st.bitCount %= 8;
    }
    for (std::int32_t i = 0; i < st.codeSize; ++i, ++st.bitCount)
        if ((code >> i) & 1) st.block[st.bitCount / 8] |= static_cast<std::uint8_t>(1 << (st.bitCount % 8));
}

int PLT_gif_Compress(GifEncoderState& st, std::int32_t w, std::int32_t h, std::int32_t bits,
                     std::uint8_t* const* rows) {
    if (bits < 1 || bits > 9) return -1;
    const std::int32_t m = bits == 1 ? 2 : bits;
    std::vector<std::int32_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(w));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const std::uint8_t mb = static_cast<std::uint8_t>(m);
    if (writeBytes(st.out, &mb, 1) != 0) st.writeFailed = true;
    std::fill(std::begin(st.block), std::end(st.block), 0);
    st.bitCount = 0;
    PLT_gif_ResetTable(st, m);
    PLT_gif_PutCode(st, st.clearCode);
    std::int32_t prefix = -1;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* row = rows[r];
        for (std::int32_t x = 0; x < w; ++x) {
            switch (bits) {
            case 1: pixels[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 1 : 0; break;
            case 4: pixels[x] = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F; break;
            default: pixels[x] = row[x]; break;
            }
        }
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t c = pixels[x];
            if (prefix < 0) { prefix = c; continue; }
            std::int32_t slot = ((c << 5) ^ prefix) % kGifTableSize;
            bool hit = false, empty = false;
            // The probe sequence reaches about half of the slots; a search
            // that finds neither is treated like a full table.
            for (std::int32_t step = 1, tries = 0; tries < kGifTableSize; step += 2, ++tries) {
                if (st.prefix[slot] < 0) { empty = true; break; }
                if (st.prefix[slot] == prefix && st.suffix[slot] == c) { hit = true; break; }
                slot = (slot + step) % kGifTableSize;
            }
            if (hit) { prefix = st.code[slot]; continue; }
            PLT_gif_PutCode(st, prefix);
            const std::int32_t before = st.nextCode;
            if (empty && before <= 4095) {
                st.prefix[slot] = prefix;
                st.suffix[slot] = c;
                st.code[slot] = st.nextCode++;
            }
            if (!empty && before <= 4095) {
                PLT_gif_PutCode(st, st.clearCode);
                PLT_gif_ResetTable(st, m);
            } else if (before == st.codeLimit) {
                if (st.codeSize < 12) {
                    ++st.codeSize;
                    st.codeLimit *= 2;
                } else {
                    PLT_gif_PutCode(st, st.clearCode);
                    PLT_gif_ResetTable(st, m);
                }
            }
            prefix = c;
        }
    }
    if (prefix >= 0) PLT_gif_PutCode(st, prefix);
    PLT_gif_PutCode(st, st.endCode);
    PLT_gif_FlushBlock(st, (st.bitCount + 7) / 8);
    const std::uint8_t zero = 0;
    if (writeBytes(st.out, &zero, 1) != 0) st.writeFailed = true;
    return 0;
}

void PLT_ras_WriteGif(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                      std::int32_t, std::int32_t bits, std::uint8_t* const* rows, std::int32_t,
                      std::int32_t, std::int32_t, std::int32_t* status) {
    *status = 0;
    if (!s) { *status = 1; return; }
    GifEncoderState st;
    try {
        st.prefix.assign(kGifTableSize, -1);
        st.suffix.assign(kGifTableSize, 0);
        st.code.assign(kGifTableSize, 0);
    } catch (const std::bad_alloc&) {
        *status = 1;
        return;
    }
    st.out = s;
    if (bits < 1 || bits > 8 || w > 65535 || h > 65535) { *status = 1; return; }
    if (PLT_gif_WriteScreen(s, w, h, colours, bits) != 0 ||
        PLT_gif_WriteImageHeader(s, w, h, bits) != 0 ||
        PLT_gif_Compress(st, w, h, bits, rows) != 0 || st.writeFailed) {
        *status = 1;
        return;
    }
    if (writeBytes(s, ";", 1) != 0) *status = 1;
}
