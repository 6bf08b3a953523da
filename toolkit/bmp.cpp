// toolkit/bmp.cpp — bitmap files and the saved screen area.
#include "toolkit/bmp.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "toolkit/area.h"
#include "toolkit/fsel.h"
#include "toolkit/services.h"

namespace {

constexpr std::size_t kHeaderBytes = 54;  // file header and information header
// A colour brighter than this (red + green + blue) is the background.
constexpr int kWhiteSum = 760;

// Pixels of one byte: 8 / bits per pixel of them, the highest bits first.
template <class F>
void expand(std::uint8_t byte, int bits, F put) {
    const int per = 8 / bits, mask = (1 << bits) - 1;
    for (int k = per - 1; k >= 0; --k) put((byte >> (k * bits)) & mask);
}

}  // namespace

std::int32_t UIT_bmp_ReadBytes(const std::vector<std::uint8_t>& f, std::int32_t background, std::int32_t second,
                               std::int32_t& width, std::int32_t& height, std::vector<std::uint8_t>& image,
                               std::string& why) {
    image.clear();
    width = height = 0;
    if (f.size() < kHeaderBytes || f[0] != 'B' || f[1] != 'M') {
        why = "it is not a bitmap file";
        return -1;
    }
    const std::uint32_t fileSize = le::u32(&f[2]), offset = le::u32(&f[10]);
    const std::int32_t fileWidth = static_cast<std::int32_t>(le::u32(&f[18]));
    const std::int32_t rows = static_cast<std::int32_t>(le::u32(&f[22]));
    const int bits = le::u16(&f[28]);
    const std::uint32_t compression = le::u32(&f[30]);
    std::uint32_t colours = le::u32(&f[46]);
    // Every field is held against the file and a limit before it is used:
    // nothing divides by 0, indexes past the colour table or sizes past memory.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
        why = "its bits per pixel are not 1, 2, 4 or 8";
        return -1;
    }
    if (colours == 0) colours = 1u << bits;
    const std::size_t tableEnd = kHeaderBytes + 4ull * colours;
    if (colours > (1u << bits) || tableEnd > f.size()) {
        why = "its colour table does not fit";
        return -1;
    }
    if (fileSize > f.size() || offset > fileSize || offset < kHeaderBytes) {
        why = "its sizes do not fit the file";
        return -1;
    }
    const std::uint32_t dataSize = fileSize - offset;
    const int per = 8 / bits;
    std::int64_t w = compression == 0 && rows > 0 ? static_cast<std::int64_t>(per) * dataSize / rows : fileWidth;
    if (rows <= 0 || rows > kBitmapMaxSide || w <= 0 || w > kBitmapMaxSide) {
        why = "its width or height is 0 or above 4096";
        return -1;
    }
    width = static_cast<std::int32_t>(w);
    height = rows;
    // The colour table through the colour map: bright colours are the background.
    std::vector<std::uint8_t> pen(256, static_cast<std::uint8_t>(background));
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::uint8_t* c = &f[kHeaderBytes + 4 * i];
        const int b = c[0], g = c[1], r = c[2];
        if (r + g + b > kWhiteSum) continue;
        const std::int32_t entry = UIT_services().findOrAddColour(r, g, b);
        pen[i] = static_cast<std::uint8_t>(entry >= 0 ? entry : background);
    }
    const std::size_t wz = static_cast<std::size_t>(width), hz = static_cast<std::size_t>(height);
    image.assign((2 * hz + 1) * wz, static_cast<std::uint8_t>(background));
    std::vector<std::uint8_t> row;
    row.reserve(wz + 8);
    std::size_t filled = 0;  // rows filled, from the bottom up
    auto flush = [&] {
        std::copy(row.begin(), row.end(), image.begin() + static_cast<std::ptrdiff_t>((hz - 1 - filled) * wz));
        ++filled;
        row.clear();
    };
    auto put = [&](int v) {
        if (filled >= hz) return;
        row.push_back(bits == 1 ? static_cast<std::uint8_t>(v ? background : second) : pen[static_cast<std::size_t>(v)]);
        if (row.size() == wz) flush();
    };
    // The pixels follow the colour table, within the counted bytes and the file.
    std::size_t at = tableEnd;
    const std::size_t end = std::min<std::size_t>(f.size(), tableEnd + dataSize);
    if (compression == 0) {
        const std::size_t bytes = std::min<std::size_t>(end - at, hz * wz / static_cast<std::size_t>(per));
        for (std::size_t i = 0; i < bytes && filled < hz; ++i) expand(f[at + i], bits, put);
    } else {
        while (at + 1 < end && filled < hz) {
            const std::uint8_t count = f[at], value = f[at + 1];
            at += 2;
            if (count > 0) {
                // A run of count pixels of the value's pixels, cut at the row's end.
                const std::size_t room = wz - row.size();
                const std::size_t n = std::min<std::size_t>(count, room);
                std::size_t done = 0;
                while (done < n) expand(value, bits, [&](int v) {
                    if (done++ < n) put(v);
                });
            } else if (value > 2) {
                const std::size_t bytes = (value + per - 1) / per;
                std::size_t pixels = value;
                for (std::size_t i = 0; i < bytes && at + i < end; ++i)
                    expand(f[at + i], bits, [&](int v) {
                        if (pixels > 0 && row.size() < wz) {
                            --pixels;
                            put(v);
                        }
                    });
                at += bytes + (bytes & 1);
            }
        }
    }
    if (!row.empty() && filled < hz) {
        row.resize(wz, static_cast<std::uint8_t>(background));
        flush();
    }
    // The greyed copy: a checkerboard of the second colour over the picture.
    const std::size_t grey = (hz + 1) * wz;
    for (std::size_t i = 0; i < hz; ++i)
        for (std::size_t j = 0; j < wz; ++j)
            image[grey + i * wz + j] = (i % 2) == (j % 2) ? static_cast<std::uint8_t>(second) : image[i * wz + j];
    return 0;
}

std::int32_t UIT_bmp_Read(const char* name, std::int32_t background, std::int32_t second, std::int32_t& width,
                          std::int32_t& height, std::vector<std::uint8_t>& image) {
    image.clear();
    width = height = 0;
    if (!name || !UIT_fsel_IsBareName(name)) return -1;
    const std::string joined = std::string(kBitmapFolder) + "\\" + name;
    const char* path = kvdtrdv_platform_path("sys", joined.c_str());
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return -1;
    std::ifstream in(native, std::ios::binary);
    if (!in) return -1;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A bitmap of the largest sides at 8 bits with its table fits in this.
    if (length <= 0 || length > (std::streamoff{kBitmapMaxSide} * kBitmapMaxSide + (1 << 16))) {
        kvdtrdv_status_printf("Bitmap %s: the file is empty or too large\n", name);
        return -1;
    }
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), length);
    std::string why;
    if (!in || UIT_bmp_ReadBytes(bytes, background, second, width, height, image, why) != 0) {
        kvdtrdv_status_printf("Bitmap %s: %s\n", name, why.empty() ? "cannot be read" : why.c_str());
        return -1;
    }
    return 0;
}

std::int32_t UIT_bmp_SaveScreenArea() {
    return GW_area_Save(POPUPAREA.left, POPUPAREA.top, POPUPAREA.width, POPUPAREA.height) == GW_OK ? -1 : 0;
}

std::int32_t UIT_bmp_RestoreScreenArea() { return GW_area_Restore() == GW_OK ? -1 : 0; }
