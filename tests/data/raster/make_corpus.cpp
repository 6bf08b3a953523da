// tests/data/raster/make_corpus.cpp — writes the reference image corpus of the
// raster readers: the reference image of writers.h in all seven formats
// (ref.tif, ref.gif, ref.pcx, ref.bmp, ref.xwd, ref.ras, ref.jpg) and a few
// variants (among them those no outside writer makes: top-down and OS/2
// bitmaps, CMYK and YCCK JPEG), into the directory named by the first argument. With a second
// argument it also writes the demo image (a 1-bit scan of a bracket) there.
//   build/ci/bin/make_raster_corpus tests/data/raster [data/images]
#include <cmath>
#include <cstdio>
#include <string>

#include "writers.h"

using namespace rastertest;

namespace {

Image bracket() {
    Image im;
    im.width = 480;
    im.height = 240;
    im.pixels.assign(static_cast<std::size_t>(im.width) * im.height, 0);
    auto ink = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < im.width && y < im.height) im.pixels[static_cast<std::size_t>(y) * im.width + x] = 1;
    };
    // An L-shaped bracket outline with two holes and a centre line, 3 pixels wide.
    for (int t = 0; t < 3; ++t) {
        for (int x = 40; x <= 440; ++x) {
            ink(x, 200 + t);
            ink(x, 160 - t);
        }
        for (int y = 40; y <= 202; ++y) {
            ink(40 - t, y);
            ink(80 + t, y < 160 ? y : 0);
            ink(440 + t, y >= 160 ? y : 0);
        }
        for (int x = 40; x <= 80; ++x) ink(x, 40 - t);
        for (int a = 0; a < 720; ++a) {
            const double r = 14 + t, s = a * 3.14159265358979 / 360;
            ink(static_cast<int>(60 + r * std::cos(s)), static_cast<int>(90 + r * std::sin(s)));
            ink(static_cast<int>(360 + r * std::cos(s)), static_cast<int>(181 + r * std::sin(s)));
        }
    }
    for (int x = 20; x <= 100; x += 2) ink(x, 90);
    for (int x = 340; x <= 380; x += 2) ink(x, 181);
    im.colours = 2;
    im.red[1] = im.green[1] = im.blue[1] = 255;
    return im;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [IMAGE_DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const Image ref = referenceImage();
    bool ok = writeTiff(dir + "/ref.tif", ref) && writeFile(dir + "/ref.gif", writeGif(ref)) &&
              writeFile(dir + "/ref.pcx", writePcx(ref)) && writeFile(dir + "/ref.bmp", writeBmp(ref)) &&
              writeFile(dir + "/ref.xwd", writeXwd(ref)) && writeFile(dir + "/ref.ras", writeSun(ref)) &&
              writeJpeg(dir + "/ref.jpg", ref);
    // Variants: interlaced GIF, byte-encoded little-endian Sun, 1-bit and
    // palette TIFFs, a colour JPEG, a 4-plane PCX.
    Image colours = ref;
    for (int i = 0; i < 256; ++i) {
        colours.red[i] = static_cast<std::uint8_t>(i);
        colours.green[i] = static_cast<std::uint8_t>(255 - i);
        colours.blue[i] = static_cast<std::uint8_t>((i * 7) & 255);
    }
    Image nibbles = ref;
    for (auto& p : nibbles.pixels) p = static_cast<std::uint8_t>(p / 16);
    Image bits = bracket();
    ok = ok && writeFile(dir + "/interlaced.gif", writeGif(ref, 8, true)) &&
         writeFile(dir + "/encoded-le.ras", writeSun(ref, 8, 2, false)) &&
         writeTiff(dir + "/bilevel.tif", bits, 1, PHOTOMETRIC_MINISWHITE, 300, RESUNIT_INCH, COMPRESSION_CCITTFAX4) &&
         writeTiff(dir + "/palette.tif", colours, 8, PHOTOMETRIC_PALETTE) &&
         writeJpeg(dir + "/colour.jpg", colours, true, 90) && writeFile(dir + "/planes.pcx", writePcx(nibbles, 4)) &&
         writeFile(dir + "/nibbles.bmp", writeBmp(nibbles, 4));
    // Variants the outside writers do not make: a bitmap stored top row first,
    // one with the 12-byte OS/2 header (both of an odd width, so that their
    // rows are padded), and colour blocks as CMYK and as YCCK ink.
    Image odd = nibbles;
    odd.width = 31;
    odd.pixels.clear();
    for (int y = 0; y < odd.height; ++y)
        for (int x = 0; x < odd.width; ++x) odd.pixels.push_back(nibbles.at(x, y));
    ok = ok && writeFile(dir + "/topdown.bmp", writeBmp(odd, 4, 0, 2835, 40, true)) &&
         writeFile(dir + "/os2.bmp", writeBmp(odd, 8, 0, 0, 12)) && writeInkJpeg(dir + "/cmyk.jpg", colours, false) &&
         writeInkJpeg(dir + "/ycck.jpg", colours, true);
    if (argc > 2)
        ok = ok && writeTiff(std::string(argv[2]) + "/bracket.tif", bits, 1, PHOTOMETRIC_MINISWHITE, 100, RESUNIT_INCH,
                             COMPRESSION_CCITTFAX4);
    if (!ok) {
        std::fprintf(stderr, "%s: a file cannot be written\n", argv[0]);
        return 1;
    }
    return 0;
}
