// The window image dump: its options, the numbered names (never an
// existing file or link), each image type read back by the TIFF library
// and the outside tools, and the layer's own picture when only a name is
// set.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "raster/dump.h"
#include "tests/raster/outside_tools.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/obj.h"

namespace {

// The two variables, the layer, the dump's counters and the status text outlive a single test, so
// each test starts by putting them back. Without that, a number, a message or a setting from an
// earlier test could decide the result of the next.
class DumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("KVDRAFT_DUMP_OPTIONS", nullptr);
        env.set("KVDRAFT_DUMP_NAME", nullptr);
        GW_layer_Reset();
        RAS_dump_Reset();
        kvdtrdv_status_reset();
    }
    // Other suites in the same process do not run this SetUp, so the layer is reset on the way out
    // as well.
    void TearDown() override { GW_layer_Reset(); }
    static std::string Status() { return kvdtrdv_status_view().text; }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ScopedEnv env;
    TempDir dir;
};

TEST(DumpOptions, TokensKeysAndTypeWords) {
    struct Case {
        const char* text;
        const char* file;
        std::int32_t type;
    };
    // Three letters are enough for a key or a type word and more do no harm: "typ", "types" and
    // "filename" are taken, "ty" is not. In the junk line the unknown word is skipped alone; if it
    // took the next word as its value, "filename" would be lost and the name would stay kvdump.
    const Case cases[] = {
        {"", "kvdump", kDumpPalette},
        {"type rgb", "kvdump", kDumpRgb},
        {"typ=gre", "kvdump", kDumpGrey},
        {"TYPE rgb", "kvdump", kDumpPalette},  // keys are compared as they stand
        {"types negative", "kvdump", kDumpNegative},
        {"type palette,file shots/win", "shots/win", kDumpPalette},
        {"file;a.tif;type;rgbx", "a.tif", kDumpRgb},
        {"type blue", "kvdump", kDumpPalette},  // no such word: unchanged
        {"  junk   filename  x  ty rgb", "x", kDumpPalette},
        {"file", "kvdump", kDumpPalette},  // a key without its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each case, so a text that sets nothing shows the defaults and not the
        // values of the case before.
        DumpOptions o;
        RAS_dump_ParseOptions(c.text, o);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.type, c.type);
    }
    EXPECT_EQ(RAS_dump_BaseName("shot.tif"), "shot");
    EXPECT_EQ(RAS_dump_BaseName("/a.b/c/shot"), "/a.b/c/shot") << "a directory's '.' is no separator";
    // The cut is at the first '.' of the last path component; a cut at the last one would leave
    // "shot.x".
    EXPECT_EQ(RAS_dump_BaseName("/a.b/c/shot.x.y"), "/a.b/c/shot");
}

// The initial values stand for a file that could not be opened. An empty rgba with opened set
// means that the tags were there but the pixels could not be decoded.
struct TiffFacts {
    bool opened = false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, photometric = 0, compression = 0;
    bool colourMap = false;
    std::vector<std::uint32_t> rgba;
};

TiffFacts Facts(const std::string& path) {
    TiffFacts f;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return f;
    f.opened = true;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &f.height);
    // The Defaulted calls give the library's default where the file leaves the tag out, so the
    // value is filled in either way.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &f.compression);
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // The library hands out pointers into its own arrays, which end with TIFFClose, so only the
    // presence of the map is kept.
    f.colourMap = TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) == 1;
    f.rgba.resize(static_cast<std::size_t>(f.width) * f.height);
    // The top left orientation makes rgba[0] the first pixel of the first row; the library's plain
    // call would start at the bottom. The last argument 0 lets decoding go on after an error in
    // the data.
    if (!TIFFReadRGBAImageOriented(t, f.width, f.height, f.rgba.data(), ORIENTATION_TOPLEFT, 0)) f.rgba.clear();
    TIFFClose(t);
    return f;
}

TEST_F(DumpTest, EachTypeIsWrittenAsItsTiffAndReadBack) {
    // 3 x 2 pixels: the indices 0..5 of a palette, or their colours.
    const std::uint8_t indices[6] = {0, 1, 2, 3, 4, 5};
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    // Index 3 becomes red 150 and blue 252, the values looked up for pixel 3 below. The largest
    // red, 5 x 50 = 250, still fits a byte.
    for (int i = 0; i < 6; ++i) red[i] = static_cast<std::uint8_t>(i * 50), blue[i] = static_cast<std::uint8_t>(255 - i);
    const std::uint8_t rgb[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        std::int32_t type;
        std::uint16_t samples, photometric;
        bool colourMap;
    };
    const Case cases[] = {{kDumpRgb, 3, PHOTOMETRIC_RGB, false},
                          {kDumpPalette, 1, PHOTOMETRIC_PALETTE, true},
                          {kDumpGrey, 1, PHOTOMETRIC_MINISBLACK, false},
                          {kDumpNegative, 1, PHOTOMETRIC_MINISWHITE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::string written;
        // The type in the name gives each case a base of its own, so number 0 is free every time.
        const std::string base = dir.file("type" + std::to_string(c.type));
        ASSERT_EQ(RAS_dump_WriteTiff(base.c_str(), 3, 2, c.type, red, green, blue, c.type == kDumpRgb ? rgb : indices,
                                     &written),
                  0)
            << Status();
        EXPECT_EQ(written, base + "0.tif");
        const TiffFacts f = Facts(written);
        ASSERT_TRUE(f.opened);
        EXPECT_EQ(f.width, 3u);
        EXPECT_EQ(f.height, 2u);
        EXPECT_EQ(f.bits, 8);
        EXPECT_EQ(f.compression, COMPRESSION_PACKBITS);
        EXPECT_EQ(f.samples, c.samples);
        EXPECT_EQ(f.photometric, c.photometric);
        EXPECT_EQ(f.colourMap, c.colourMap);
        ASSERT_EQ(f.rgba.size(), 6u);
        if (c.type == kDumpRgb) {
            EXPECT_EQ(TIFFGetR(f.rgba[0]), 255u);
            EXPECT_EQ(TIFFGetG(f.rgba[1]), 255u);
            // Pixel 5 is the last of the second row, with the bytes 7, 8, 9, so this also checks
            // the order of the rows.
            EXPECT_EQ(TIFFGetB(f.rgba[5]), 9u);
        } else if (c.type == kDumpPalette) {
            EXPECT_EQ(TIFFGetR(f.rgba[3]), 150u);
            EXPECT_EQ(TIFFGetB(f.rgba[3]), 252u);
        } else if (c.type == kDumpGrey) {
            // The stored 0 reads as black here and as white in the negative case, because only the
            // photometric tag tells a reader which end is dark.
            EXPECT_EQ(TIFFGetR(f.rgba[0]), 0u) << "black is zero";
        } else {
            EXPECT_EQ(TIFFGetR(f.rgba[0]), 255u) << "white is zero";
        }
        EXPECT_EQ(outside::TiffinfoComplaint(written), "");
        EXPECT_TRUE(outside::IdentifyShows(written, "TIFF 3x2")) << outside::Identify(written);
    }
}

TEST_F(DumpTest, NumbersFollowOnAndNoExistingFileOrLinkIsWritten) {
    const std::uint8_t px[1] = {0};
    std::uint8_t pal[256] = {};
    const std::string base = dir.file("shot");
    // shot0.tif a file, shot1.tif a link to a file elsewhere, shot2.tif a
    // dangling link: all three stay as they are.
    std::ofstream(base + "0.tif") << "kept";
    const std::string target = dir.file("elsewhere");
    std::ofstream(target) << "target";
    // The first argument is what the link points to, the second the link itself. The target of the
    // second link is never created, so a test for existence that follows links would take number 2
    // for free, and opening it for writing would create "nothing".
    ASSERT_EQ(::symlink(target.c_str(), (base + "1.tif").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("nothing").c_str(), (base + "2.tif").c_str()), 0);
    std::string first, second;
    // One call gives the name with its ending and the next without; both come down to the same
    // base. Numbers 0 to 2 are taken, so the first gets 3 and, with that file now there, the
    // second gets 4.
    ASSERT_EQ(RAS_dump_WriteTiff((base + ".tif").c_str(), 1, 1, kDumpGrey, pal, pal, pal, px, &first), 0);
    ASSERT_EQ(RAS_dump_WriteTiff(base.c_str(), 1, 1, kDumpGrey, pal, pal, pal, px, &second), 0);
    EXPECT_EQ(first, base + "3.tif");
    EXPECT_EQ(second, base + "4.tif");
    EXPECT_EQ(Read(base + "0.tif"), "kept");
    EXPECT_EQ(Read(target), "target");
    EXPECT_TRUE(std::filesystem::is_symlink(base + "1.tif"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing"))) << "a dangling link is not followed";
    EXPECT_TRUE(Facts(first).opened);

    // Every number taken: nothing is written, and it is said.
    const std::string full = dir.file("full");
    // Each temporary stream creates an empty file and closes it at the end of its statement, so no
    // handles pile up.
    for (int n = 0; n < kDumpNumbers; ++n) std::ofstream(full + std::to_string(n) + ".tif");
    EXPECT_EQ(RAS_dump_WriteTiff(full.c_str(), 1, 1, kDumpGrey, pal, pal, pal, px), -1);
    EXPECT_NE(Status().find("is taken"), std::string::npos) << Status();
    EXPECT_EQ(Read(full + "0.tif"), "");

    // A directory that cannot be written: -1, said.
    kvdtrdv_status_reset();
    // Both failures return -1 and only the text tells them apart, which is why the status is reset
    // before this call. A directory that is not there must not be reported as a number already
    // taken.
    EXPECT_EQ(RAS_dump_WriteTiff(dir.file("no/such/dir/x").c_str(), 1, 1, kDumpGrey, pal, pal, pal, px), -1);
    EXPECT_NE(Status().find("cannot be made"), std::string::npos) << Status();
}

TEST_F(DumpTest, TheRequestRendersTheScreenAndAPaletteOfFewColoursIsExact) {
    const std::string base = dir.file("win");
    // The path travels inside the option text, which is split at blanks, commas, semicolons and
    // '=', so the temporary directory's name must hold none of these.
    env.set("KVDRAFT_DUMP_OPTIONS", ("type rgb file " + base).c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    // The variable is read at each request, so the new text counts at once. The type is not named
    // any more and falls back to the palette, and the same base makes this file number 1.
    env.set("KVDRAFT_DUMP_OPTIONS", ("file " + base).c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    const TiffFacts rgb = Facts(base + "0.tif"), palette = Facts(base + "1.tif");
    ASSERT_TRUE(rgb.opened);
    ASSERT_TRUE(palette.opened);
    EXPECT_EQ(rgb.width, static_cast<std::uint32_t>(GW_DEVICE_WIDTH));
    EXPECT_EQ(rgb.height, static_cast<std::uint32_t>(GW_DEVICE_HEIGHT));
    EXPECT_EQ(rgb.samples, 3);
    EXPECT_EQ(palette.photometric, PHOTOMETRIC_PALETTE);
    ASSERT_FALSE(rgb.rgba.empty());
    EXPECT_TRUE(rgb.rgba == palette.rgba) << "the screen's few colours are kept exactly";
    // The count and the last name are kept between requests; 2 is right because SetUp set them
    // back.
    EXPECT_EQ(RAS_dump_Count(), 2);
    EXPECT_EQ(RAS_dump_LastFile(), base + "1.tif");
    EXPECT_EQ(outside::TiffinfoComplaint(base + "1.tif"), "");

    // A picture the layer does not know: nothing, said.
    EXPECT_EQ(RAS_dump_Request("elsewhere"), -1);
    EXPECT_NE(Status().find("has no size"), std::string::npos);
}

TEST_F(DumpTest, WithOnlyANameTheLayerWritesItsPictureUnderTheNextFreeNumber) {
    // With neither variable set there is nothing to name a file by, so the request fails and says
    // so.
    EXPECT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), -1);
    EXPECT_NE(Status().find("neither"), std::string::npos) << Status();

    const std::string base = dir.file("pict");
    std::ofstream(base + "0.png") << "kept";
    // The ending is cut off whatever it is, and the layer adds its own. As pict0.png is already
    // there, the two requests give numbers 1 and 2.
    env.set("KVDRAFT_DUMP_NAME", (base + ".anything").c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    EXPECT_EQ(Read(base + "0.png"), "kept");
    // A PNG file starts with a byte that is no letter, and the three letters follow it, hence the
    // offset 1.
    EXPECT_EQ(Read(base + "1.png").substr(1, 3), "PNG");
    EXPECT_EQ(Read(base + "2.png").substr(1, 3), "PNG");
    EXPECT_EQ(RAS_dump_LastFile(), base + "2.png");
}

// The file of a 3 x 2 palette image as bytes: the little-endian header, the
// tags of one strip in ascending order with their values, the colour map of
// 256 entries scaled to 16 bits (v x 65535 / 255), and the strip packed
// row by row (each row of three different bytes one literal run: a count
// byte of 2 and the three bytes).
TEST_F(DumpTest, ThePaletteFileAsBytes) {
    const std::uint8_t indices[6] = {0, 1, 2, 3, 4, 5};
    std::uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    // Red rises, green falls and blue is set in one entry only, so channels stored in the wrong
    // order cannot pass.
    for (int i = 0; i < 256; ++i) {
        red[i] = static_cast<std::uint8_t>(i);
        green[i] = static_cast<std::uint8_t>(255 - i);
        blue[i] = static_cast<std::uint8_t>(i == 5 ? 51 : 0);
    }
    std::string written;
    ASSERT_EQ(RAS_dump_WriteTiff(dir.file("bytes").c_str(), 3, 2, kDumpPalette, red, green, blue, indices, &written), 0);
    const std::string f = Read(written);
    // The cast to an unsigned byte comes first because a signed char of 0xFF would widen to
    // 0xFFFFFFFF. An offset past the end makes at() throw, so a bad file fails the test instead of
    // reading outside the string.
    auto u8 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(f.at(at))); };
    auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GE(f.size(), 8u);
    // The length is given because the text ends in a zero byte, which would otherwise be dropped.
    EXPECT_EQ(f.substr(0, 4), std::string("II*\0", 4));
    const std::size_t ifd = u32(4);
    const std::uint32_t entries = u16(ifd);
    struct Tag {
        std::uint32_t type, count, value;
    };
    std::vector<std::pair<std::uint32_t, Tag>> tags;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Two bytes of entry count come first, then 12 bytes for each entry: id at 0, type at 2,
        // count at 4, value at 8. Entry 1 thus starts at ifd + 14.
        const std::size_t e = ifd + 2 + 12 * i;
        const std::uint32_t type = u16(e + 2), count = u32(e + 4);
        // A single 16-bit value (type 3) sits in the first two bytes of the value field. Anything
        // else is read as 32 bits, which for the 768 values of the colour map is the offset where
        // they lie.
        tags.push_back({u16(e), Tag{type, count, type == 3 && count == 1 ? u16(e + 8) : u32(e + 8)}});
    }
    EXPECT_EQ(u32(ifd + 2 + 12 * entries), 0u) << "one image";
    // A missing id is reported once and gives zeros, so the checks after it still run.
    auto tag = [&](std::uint32_t id) {
        for (const auto& [t, v] : tags)
            if (t == id) return v;
        ADD_FAILURE() << "no tag " << id;
        return Tag{};
    };
    std::vector<std::uint32_t> ids;
    for (const auto& t : tags) ids.push_back(t.first);
    // The whole list is compared, so an extra tag fails as much as a missing one or a wrong order.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{256, 257, 258, 259, 262, 273, 274, 277, 278, 279, 284, 320}));
    struct Want {
        std::uint32_t id, value;
    };
    // The strip's offset and length and the colour map are left out here, as their values depend
    // on the layout or need more than one number; they are checked below.
    for (const Want& w : {Want{256, 3}, Want{257, 2}, Want{258, 8}, Want{259, 32773}, Want{262, 3}, Want{274, 1},
                          Want{277, 1}, Want{278, 2}, Want{284, 1}}) {
        SCOPED_TRACE(w.id);
        EXPECT_EQ(tag(w.id).count, 1u);
        EXPECT_EQ(tag(w.id).value, w.value);
    }
    const Tag map = tag(320);
    EXPECT_EQ(map.type, 3u);
    ASSERT_EQ(map.count, 768u);
    for (int i : {0, 1, 5, 128, 255}) {
        SCOPED_TRACE(i);
        // The map is three runs of 256 values of two bytes, so green starts 512 bytes after red
        // and blue at 1024. Entry 128 is red 128 x 257 = 32896.
        EXPECT_EQ(u16(map.value + 2 * i), static_cast<std::uint32_t>(i * 257)) << "red";
        EXPECT_EQ(u16(map.value + 512 + 2 * i), static_cast<std::uint32_t>((255 - i) * 257)) << "green";
        EXPECT_EQ(u16(map.value + 1024 + 2 * i), i == 5 ? 51u * 257 : 0u) << "blue";
    }
    const Tag count = tag(279), offset = tag(273);
    ASSERT_EQ(count.value, 8u);
    // Packing starts again at each row. One run over both rows would take 7 bytes instead of 8.
    EXPECT_EQ(f.substr(offset.value, 8), std::string("\x02\x00\x01\x02\x02\x03\x04\x05", 8));
}

// A picture of more than 256 colours (256 pens in a row of pixels and the
// screen's background) dumped with a palette gets the fixed 3-3-2 palette:
// entry i is red (i & 0xE0) x 255 / 224, green (i & 0x1C) x 255 / 28,
// blue (i & 3) x 255 / 3.
TEST_F(DumpTest, APictureOfManyColoursGetsTheFixedPalette) {
    std::vector<std::uint8_t> pens(256 * 4);
    for (int i = 0; i < 256; ++i) {
        // Red alone makes the 256 pens differ. Red and green add up to 255 in each, so neither
        // black nor white is among them and such a background counts as one more colour.
        GW_draw_DefinePen(i, i / 255.0f, (255 - i) / 255.0f, static_cast<float>((i * 7) & 255) / 255.0f);
        for (int r = 0; r < 4; ++r) pens[static_cast<std::size_t>(r * 256 + i)] = static_cast<std::uint8_t>(i);
    }
    ASSERT_EQ(GW_draw_ImageRows(0, 0, 256, 4, pens.data()), GW_OK);
    const std::string base = dir.file("many");
    env.set("KVDRAFT_DUMP_OPTIONS", ("type rgb file " + base).c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    const TiffFacts rgb = Facts(base + "0.tif");
    std::set<std::uint32_t> colours;
    // The top byte of a packed pixel is alpha, which is masked off so that only colour is counted.
    for (std::uint32_t p : rgb.rgba) colours.insert(p & 0xFFFFFFu);
    // This has to stop the test: with 256 colours or fewer the palette could be exact, and the
    // checks below would be looking at another case.
    ASSERT_GT(colours.size(), 256u) << "the picture has more colours than a palette holds";

    env.set("KVDRAFT_DUMP_OPTIONS", ("file " + base).c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    // The file is opened here because the entries themselves are needed, and they can be read only
    // until TIFFClose.
    TIFF* t = TIFFOpen((base + "1.tif").c_str(), "r");
    ASSERT_TRUE(t);
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr, photometric = 0;
    ASSERT_EQ(TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b), 1);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
    for (int i : {0, 1, 3, 0x1C, 0xE0, 0x6D, 255}) {
        SCOPED_TRACE(i);
        // The division is done in whole numbers before the widening to 16 bits. For 0x6D red is 96
        // x 255 / 224 = 109, then 109 x 257 = 28013; green is 12 x 255 / 28 = 109 as well, and
        // blue 1 x 255 / 3 = 85, giving 21845.
        EXPECT_EQ(r[i], (i & 0xE0) * 255 / 224 * 257);
        EXPECT_EQ(g[i], (i & 0x1C) * 255 / 28 * 257);
        EXPECT_EQ(b[i], (i & 3) * 255 / 3 * 257);
    }
    TIFFClose(t);
}

// The rendering pass names to the layer the windows of the shown objects the
// picture is made of (the drawing area and the areas), before the picture is
// rendered; a hidden object, a pop-up and an object without a window are
// left out.
TEST_F(DumpTest, TheRenderingPassNamesTheWindowsOfThePicture) {
    UIT_obj_InitRoot(-1, -1, 1, 1);
    // The objects are created alike except for their ids. 6 is then hidden and 9 loses its window,
    // while 7 and 12 stay as created, so it is by id that they are left out.
    for (std::int32_t id : {4, 6, 7, 9, 12}) ASSERT_EQ(UIT_obj_Create(id, OBJ_ROOT, 0, 0, nullptr, 0), 0) << id;
    const ObjectAttribute hidden = UIT_obj_AttrByte(objattr::visible, 0);
    ASSERT_EQ(UIT_obj_SetAttributes(6, 1, &hidden), 0);
    InterfaceObject* nine = nullptr;
    ASSERT_EQ(UIT_obj_Find(9, nine), 0);
    nine->noPlatform = 1;
    // The cast is not checked at run time, so this test needs the headless layer to be the one in
    // use. Its log is cleared next, to leave out what creating the objects wrote.
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    layer.ClearLog();
    env.set("KVDRAFT_DUMP_OPTIONS", ("type rgb file " + dir.file("pass")).c_str());
    ASSERT_EQ(RAS_dump_Request(GW_MAIN_PICTURE), 0) << Status();
    std::vector<std::string> named;
    std::size_t renderedAt = 0;
    for (std::size_t i = 0; i < layer.Log().size(); ++i) {
        const std::string& line = layer.Log()[i];
        // rfind with position 0 matches only at the start of the line, and the text before the
        // window's number is 20 characters long.
        if (line.rfind("command dump_window ", 0) == 0) named.push_back(line.substr(20));
        if (line.rfind("render_picture", 0) == 0) renderedAt = i;
        // 0 stands for "not rendered yet", so a rendering on the very first line would not count;
        // the check for more than 0 after the loop catches that.
        if (!renderedAt) continue;
        EXPECT_NE(line.rfind("command dump_window", 0), 0u) << "after the rendering: " << line;
    }
    EXPECT_EQ(named, (std::vector<std::string>{"0x1000004"}));
    EXPECT_GT(renderedAt, 0u);
    // The fixture resets the layer but not the object table, so the test removes its objects
    // itself.
    for (std::int32_t id : {4, 6, 7, 9, 12}) UIT_obj_Destroy(id);
}

}  // namespace
