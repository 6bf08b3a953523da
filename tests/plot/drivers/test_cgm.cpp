// tests/plot/drivers/test_cgm.cpp — metafile output as bytes: the header, the
// element forms (short, long, partitioned), attribute changes, the precisions
// a device needs, empty plots and the clear-text form; every file is walked
// element by element to its END METAFILE.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plot/drivers/cgm.h"
#include "plot/drivers/pend.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Element {
    int cls, id;
    Bytes params;
    std::size_t offset;  // of the header word
    std::vector<int> partitions;
};

// Walks a binary metafile: every element's header word, long-form lengths and
// partitions, padding; fails unless the walk ends exactly at END METAFILE.
std::vector<Element> walk(const Bytes& f) {
    std::vector<Element> out;
    std::size_t at = 0;
    const auto word = [&](std::size_t i) { return (f.at(i) << 8) | f.at(i + 1); };
    while (at + 2 <= f.size()) {
        Element e{0, 0, {}, at, {}};
        const int h = word(at);
        at += 2;
        e.cls = h >> 12;
        e.id = (h >> 5) & 0x7F;
        int len = h & 31;
        if (len < 31) {
            e.params.assign(f.begin() + at, f.begin() + at + len);
            at += len + len % 2;
        } else {
            bool more = true;
            while (more) {
                const int lw = word(at);
                at += 2;
                more = lw & 0x8000;
                len = lw & 0x7FFF;
                e.partitions.push_back(len);
                EXPECT_LE(at + len, f.size());
                e.params.insert(e.params.end(), f.begin() + at, f.begin() + at + len);
                at += len + len % 2;
            }
        }
        out.push_back(e);
        if (e.cls == 0 && e.id == 2) {
            EXPECT_EQ(at, f.size()) << "bytes after END METAFILE";
            return out;
        }
    }
    ADD_FAILURE() << "no END METAFILE";
    return out;
}

class Cgm : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_cgm_ResetState();
        device = PLT_dev_Create(nullptr);
        device->deviceType = "CGM";
        device->secondUnitFactor = 100;  // 100 VDC units per inch
        device->colourCount = 4;
        device->colourTable[0] = {0, 0, 0, 0};
        device->colourTable[1] = {99, 0, 0, 0};
        device->colourTable[2] = {0, 50, 0, 0};
        device->colourTable[3] = {1, 1, 99, 0};
        device->background = {99, 99, 99, 1};
        device->nativeFill = 1;
        device->outputFileName = dir.file("plot.cgm");
        PLT_drv_InstallCgm(device.get());
    }
    Bytes finish() {
        device->methods.end(device.get());
        return readFile(dir.file("plot.cgm"));
    }
    // Points in device units (100 per inch) as plot units.
    void polyline(const std::vector<int>& xy) {
        std::vector<float> p;
        for (int v : xy) p.push_back((v + 0.5f) / 100.0f);
        device->methods.devicePolyline(device.get(), static_cast<int>(xy.size() / 2), p.data());
    }
    TempDir dir{"kvcgm"};
    std::unique_ptr<OutputDevice> device;
};

Bytes realBytes(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

TEST_F(Cgm, HeaderOfTwentyFiveElementsAsBytes) {
    device->methods.begin(device.get());
    polyline({1, 1, 2, 2});
    const Bytes f = finish();
    ASSERT_GT(f.size(), 52u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 5), (Bytes{0x00, 0x3F, 0x00, 0x2F, 46}));
    EXPECT_EQ(f[51], 0);  // padding after the 47 parameter bytes
    Bytes expect = {
        0x10, 0x22, 0, 1,   0x10, 0x62, 0, 0,   0x10, 0x82, 0, 16,  0x10, 0xC2, 0, 16,
        0x10, 0xE2, 0, 8,   0x11, 0x02, 0, 8,   0x11, 0x46, 0, 0, 0, 255, 255, 255,
        0x10, 0xA6, 0, 0, 0, 9, 0, 23,          0x11, 0x66, 0, 1, 0xFF, 0xFF, 0, 1,
        0x00, 0x6A, 9, 'P', 'i', 'c', 't', 'u', 'r', 'e', ' ', '1',
        0x20, 0x26, 0, 1};
    const Bytes scale = realBytes(25.4f / 100.0f);  // millimetres per VDC unit
    expect.insert(expect.end(), scale.begin(), scale.end());
    const Bytes rest = {
        0x20, 0x42, 0, 0,   0x20, 0x62, 0, 0,   0x20, 0xA2, 0, 0,
        0x20, 0xE3, 255, 255, 255, 0,
        0x20, 0xC8, 0, 0, 0, 0, 0x03, 0x52, 0x04, 0x4C,  // VDC EXTENT in the descriptor: 850 x 1100
        0x00, 0x80,         0x30, 0xC2, 0, 1,   0x30, 0x22, 0, 16,
        0x54, 0x4D, 1, 0, 0, 0, 255, 0, 0, 0, 128, 0, 2, 2, 255, 0,
        0x50, 0x81, 1, 0,   0x50, 0x62, 0, 1,   0x52, 0xE1, 1, 0,   0x52, 0xC2, 0, 1};
    expect.insert(expect.end(), rest.begin(), rest.end());
    EXPECT_EQ(Bytes(f.begin() + 52, f.begin() + 52 + static_cast<long>(expect.size())), expect);
    const auto els = walk(f);
    // The header, pen 1 as LINE and FILL COLOUR (nothing written yet), the
    // polyline, END PICTURE and END METAFILE.
    EXPECT_EQ(els.size(), 25u + 2 + 1 + 2);
}

// An element of 30 parameter octets is the last of the short form; 31, the
// length the short form reserves as its long-form mark, is written long: ten
// colours make a COLOUR TABLE of 1 + 30 octets, nine of 1 + 27.
TEST_F(Cgm, ThirtyOneParameterOctetsTakeTheLongForm) {
    struct Case { int colours; int header; std::vector<int> partitions; };
    const Case cases[] = {{9, 0x545C, {}}, {10, 0x545F, {31}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        PLT_cgm_ResetState();
        device->colourCount = c.colours;
        // Full and no intensity only, whose octets are 255 and 0 exactly.
        for (int i = 0; i < c.colours; ++i) device->colourTable[i] = {static_cast<std::uint8_t>(i % 2 ? 99 : 0), static_cast<std::uint8_t>(i % 2 ? 0 : 99), 99, 0};
        PLT_drv_InstallCgm(device.get());
        device->methods.begin(device.get());
        const Bytes f = finish();
        std::vector<Element> tables;
        for (const auto& e : walk(f))
            if (e.cls == 5 && e.id == 34) tables.push_back(e);
        ASSERT_EQ(tables.size(), 1u);
        const Element& t = tables[0];
        EXPECT_EQ((f[t.offset] << 8) | f[t.offset + 1], c.header);
        EXPECT_EQ(t.partitions, c.partitions);
        Bytes expect = {1};  // the first index, then each colour's components
        for (int i = 0; i < c.colours; ++i) {
            const std::uint8_t on = i % 2 ? 255 : 0, off = i % 2 ? 0 : 255;
            expect.insert(expect.end(), {on, off, 255});
        }
        EXPECT_EQ(t.params, expect);
    }
}

TEST_F(Cgm, PolylineFormsAndChunks) {
    struct Case { int points; std::vector<std::size_t> chunkPoints; int firstHeader; };
    const Case cases[] = {{7, {7}, 0x403C}, {8, {8}, 0x403F}, {1025, {1024, 2}, 0x403F},
                          {2048, {1024, 1025}, 0x403F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        PLT_cgm_ResetState();
        device->outputFileName = dir.file("plot.cgm");
        PLT_drv_InstallCgm(device.get());
        device->methods.begin(device.get());
        std::vector<int> xy;
        for (int i = 0; i < c.points; ++i) {
            xy.push_back(i % 800);
            xy.push_back(i / 800 + 10);
        }
        polyline(xy);
        const Bytes f = finish();
        std::vector<Element> lines;
        for (const auto& e : walk(f))
            if (e.cls == 4 && e.id == 1) lines.push_back(e);
        ASSERT_EQ(lines.size(), c.chunkPoints.size());
        EXPECT_EQ((f[lines[0].offset] << 8) | f[lines[0].offset + 1], c.firstHeader);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].params.size(), 4 * c.chunkPoints[i]);
        if (c.points == 8) {
            EXPECT_EQ(lines[0].partitions, std::vector<int>{32});
        }
        if (lines.size() > 1) {
            // The second chunk starts at the last point of the first.
            const Bytes& a = lines[0].params;
            EXPECT_EQ(Bytes(lines[1].params.begin(), lines[1].params.begin() + 4),
                      Bytes(a.end() - 4, a.end()));
        }
    }
}

TEST_F(Cgm, ColourAndWidthOnlyOnChange) {
    device->methods.begin(device.get());
    device->currentPen = 3;
    device->currentWidth = 0.05f;
    polyline({1, 1, 2, 2});
    polyline({3, 3, 4, 4});
    device->currentWidth = 0;
    polyline({5, 5, 6, 6});
    const auto els = walk(finish());
    std::vector<std::string> seq;
    for (std::size_t i = 25; i < els.size(); ++i) {
        const auto& e = els[i];
        if (e.cls == 5 && e.id == 4) seq.push_back("colour " + std::to_string(e.params[0]));
        if (e.cls == 5 && e.id == 23) seq.push_back("fill " + std::to_string(e.params[0]));
        if (e.cls == 5 && e.id == 3) seq.push_back("width " + std::to_string((e.params[0] << 8) | e.params[1]));
        if (e.cls == 4 && e.id == 1) seq.push_back("line");
    }
    // 0.05 inch at 100 units per inch is 5 VDC units; width 0 writes 1.
    EXPECT_EQ(seq, (std::vector<std::string>{"colour 3", "fill 3", "width 5", "line", "line",
                                             "width 1", "line"}));
}

TEST_F(Cgm, CellArrayPartitionsAndCircle) {
    device->methods.begin(device.get());
    std::vector<std::uint8_t> cells(200 * 200, 3);
    PLT_cgm_WriteCells(device.get(), 10, 300, 200, 200, 200, 200, cells.data());
    const float circle[9] = {400, 500, 100, 0, 0, 0, 0, 0, 0};
    PLT_cgm_WriteArcPoints(device.get(), 0, circle);
    const Bytes f = finish();
    const auto els = walk(f);
    const Element* cell = nullptr;
    std::vector<const Element*> arcs;
    for (const auto& e : els) {
        if (e.cls == 4 && e.id == 9) cell = &e;
        if (e.cls == 4 && e.id == 13) arcs.push_back(&e);
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->partitions, (std::vector<int>{32766, 7254}));
    EXPECT_EQ((f[cell->offset + 2] << 8) | f[cell->offset + 3], 0xFFFE);
    const Bytes head = {0, 10, 1, 44, 0, 210, 0, 100, 0, 210, 1, 44, 0, 200, 0, 200, 0, 8, 0, 1};
    EXPECT_EQ(Bytes(cell->params.begin(), cell->params.begin() + 20), head);
    ASSERT_EQ(arcs.size(), 2u);
    // Right, top, left; then left, bottom, right.
    EXPECT_EQ(arcs[0]->params, (Bytes{0x01, 0xF4, 0x01, 0xF4, 0x01, 0x90, 0x02, 0x58, 0x01, 0x2C, 0x01, 0xF4}));
    EXPECT_EQ(arcs[1]->params, (Bytes{0x01, 0x2C, 0x01, 0xF4, 0x01, 0x90, 0x01, 0x90, 0x01, 0xF4, 0x01, 0xF4}));
}

TEST_F(Cgm, RasterImageThroughThePreparation) {
    device->nativeRaster = 1;
    device->methods.begin(device.get());
    // Two cells over 2 x 1 inches at (1, 3): 100 units per inch.
    const float corner[2] = {1, 3}, size[2] = {2, 1};
    const std::uint8_t cells[2] = {1, 2};
    const int format[2] = {0, 0};
    device->methods.rasterImage(device.get(), corner, 2, 1, size, format, cells);
    const float away[2] = {100, 3};
    device->methods.rasterImage(device.get(), away, 2, 1, size, format, cells);  // outside: nothing
    std::vector<Element> cellArrays;
    for (const auto& e : walk(finish()))
        if (e.cls == 4 && e.id == 9) cellArrays.push_back(e);
    ASSERT_EQ(cellArrays.size(), 1u);
    // P (100, 300), Q (300, 200), R (300, 300), 2 x 1 cells, precision 8, packed, the cells.
    EXPECT_EQ(cellArrays[0].params,
              (Bytes{0, 100, 1, 44, 1, 44, 0, 200, 1, 44, 1, 44, 0, 2, 0, 1, 0, 8, 0, 1, 1, 2}));
}

TEST_F(Cgm, EmptyPlotIsAWholeMetafile) {
    device->methods.begin(device.get());
    const auto els = walk(finish());
    ASSERT_EQ(els.size(), 27u);
    EXPECT_EQ(els[25].cls, 0);
    EXPECT_EQ(els[25].id, 5);  // END PICTURE after the header
}

TEST_F(Cgm, WidePrecisionsOnlyWhereNeeded) {
    // 256 colours: 16-bit colour indexes; a 400-inch paper at 100 units per
    // inch: 32-bit VDC.
    device->colourCount = 256;
    device->paperWidth = 400;
    device->methods.begin(device.get());
    device->currentPen = 256;
    polyline({40000, 1, 40001, 2});
    const auto els = walk(finish());
    EXPECT_EQ(els[6].params, (Bytes{0, 16}));   // COLOUR INDEX PRECISION
    // METAFILE DEFAULTS REPLACEMENT with VDC INTEGER PRECISION 32, so that
    // the picture descriptor's VDC EXTENT is read in 32 bits.
    EXPECT_EQ(els[10].cls, 1);
    EXPECT_EQ(els[10].id, 12);
    EXPECT_EQ(els[10].params, (Bytes{0x30, 0x22, 0, 32}));
    EXPECT_EQ(els[17].cls, 2);
    EXPECT_EQ(els[17].id, 6);
    EXPECT_EQ(els[17].params, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x9C, 0x40, 0, 0, 0x04, 0x4C}));
    EXPECT_EQ(els[18].id, 4);                   // BEGIN PICTURE BODY after it
    EXPECT_EQ(els[20].params, (Bytes{0, 32}));  // VDC INTEGER PRECISION
    EXPECT_EQ(els[21].params.size(), 2u + 3 * 256);
    bool pen256 = false, line = false;
    for (const auto& e : els) {
        if (e.cls == 5 && e.id == 4 && e.params == Bytes{1, 0}) pen256 = true;
        if (e.cls == 4 && e.id == 1) {
            line = true;
            EXPECT_EQ(Bytes(e.params.begin(), e.params.begin() + 4), (Bytes{0, 0, 0x9C, 0x40}));
        }
    }
    EXPECT_TRUE(pen256);
    EXPECT_TRUE(line);
}

// A filled area cut to the window by one edge is written as the one ring
// that is left: the triangle's tip beyond x = 1 inch is cut off at 100, where
// its sides cross at y = 0.505 -+ 0.4 x 0.495 (30.7 and 70.3, truncated).
TEST_F(Cgm, AnAreaCutToOneRingIsWritten) {
    device->variant = "TX";
    device->methods.begin(device.get());
    device->clipping = 1;
    device->clipWindow = {0, 0, 1, 1};
    const float tri[8] = {0.505f, 0.505f, 1.505f, 0.105f, 1.505f, 0.905f, 0.505f, 0.505f};
    device->methods.fillArea(device.get(), 4, tri);
    const Bytes f = finish();
    const std::string s(f.begin(), f.end());
    const std::size_t at = s.find("POLYGONSET");
    ASSERT_NE(at, std::string::npos);
    const std::string set = s.substr(at, s.find(';', at) - at);
    EXPECT_EQ(set, "POLYGONSET (100,70) INVIS (50,50) INVIS (100,30) INVIS (100,70) INVIS");
}

// A filled area of two rings (a square with a square hole) wholly inside is
// one POLYGON SET: every vertex's x, y and edge flag, the point that closes
// the outer ring flagged 2 (close, invisible), the hole's points after it.
TEST_F(Cgm, APolygonSetHoldsEveryVertexByValue) {
    device->methods.begin(device.get());
    device->currentPen = 2;
    std::vector<float> area;
    for (const auto& [x, y] : {std::pair{10, 20}, {90, 20}, {90, 70}, {10, 70}, {10, 20},
                               std::pair{30, 35}, {60, 35}, {60, 55}, {30, 55}, {30, 35}})
        area.insert(area.end(), {(x + 0.5f) / 100, (y + 0.5f) / 100});
    device->methods.fillArea(device.get(), 10, area.data());
    std::vector<Element> sets;
    bool fill2 = false;
    for (const auto& e : walk(finish())) {
        if (e.cls == 4 && e.id == 8) sets.push_back(e);
        if (e.cls == 5 && e.id == 23 && e.params[0] == 2) fill2 = true;
    }
    EXPECT_TRUE(fill2);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<int> vertices;
    const Bytes& p = sets[0].params;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) vertices.push_back(static_cast<std::int16_t>(p[i] << 8 | p[i + 1]));
    EXPECT_EQ(vertices, (std::vector<int>{10, 20, 0, 90, 20, 0, 90, 70, 0, 10, 70, 0, 10, 20, 2,
                                          30, 35, 0, 60, 35, 0, 60, 55, 0, 30, 55, 0, 30, 35, 0}));
}

TEST_F(Cgm, ClearTextVariants) {
    struct Case { const char* variant; const char* scaling; };
    const Case cases[] = {{"TX", "SCALEMODE METRIC"}, {"TXTA", "SCALEMODE ABSTRACT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        PLT_cgm_ResetState();
        PLT_drv_InstallCgm(device.get());
        device->variant = c.variant;
        device->methods.begin(device.get());
        polyline({1, 1, 2, 2, 3, 3});
        const Bytes f = finish();
        const std::string s(f.begin(), f.end());
        EXPECT_EQ(s.rfind("BEGMF '", 0), 0u);
        EXPECT_NE(s.find(c.scaling), std::string::npos);
        EXPECT_NE(s.find("LINE (1,1) (2,2) (3,3);"), std::string::npos);
        EXPECT_NE(s.find("COLRTABLE 1\n 0 0 0 255 0 0 0 128 0 2 2 255;"), std::string::npos);
        EXPECT_EQ(s.substr(s.size() - 15), "ENDPIC;\nENDMF;\n");
    }
}

}  // namespace
