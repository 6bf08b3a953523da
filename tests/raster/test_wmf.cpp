// Metafile pictures pasted as elements: the mapping of the window extent,
// line paths longer than the pending list, pens and brushes, records that
// are ignored, the order of what is stored; and damaged metafiles, which
// paste nothing and say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "raster/wmf.h"
#include "tests/data/clip/clip_writers.h"
#include "tests/raster/clip_fixture.h"

using namespace cliptest;

namespace {

class MetafileTest : public PasteTest {
protected:
    // The expected coordinates below rest on these numbers: the paste point is (10, 20), and at
    // scale 100 the larger window extent comes out 100 units long. The case loops call this again
    // after a reset, to put the values back.
    void SetUp() override {
        PasteTest::SetUp();
        CLIPPASTE.x = 10;
        CLIPPASTE.y = 20;
        CLIPPASTE.xScale = 100;
        CLIPPASTE.yScale = 100;
    }
};

TEST_F(MetafileTest, TheLargerExtentGovernsBothAxesAndYIsTurnedUp) {
    for (bool placeable : {false, true}) {
        SCOPED_TRACE(placeable);
        // An emptied model table and a new work model for each pass mean that Elements() returns
        // what this paste stored and nothing from the one before.
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        Wmf w;
        w.extent(2000, 1000).polyline({0, 0, 2000, 1000, 1000, 500});
        ASSERT_EQ(RAS_clip_PasteMetafile(w.bytes(placeable)), 0) << Status();
        const std::vector<Element> es = Elements();
        ASSERT_EQ(es.size(), 1u);
        // The larger extent, 2000, becomes 100 units, a factor of 0.05 for both axes. The height
        // is then 50, and y is 20 + 50 - y * 0.05: (0, 0) gives (10, 70), (2000, 1000) gives (110,
        // 20) and (1000, 500) gives (60, 45).
        EXPECT_EQ(es[0].points, (std::vector<float>{10, 70, 110, 20, 60, 45}));
    }
    // A window extent of nothing is ignored: the one before stays.
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    Wmf w;
    // The extent that stays is 2000 by 1000 from the preceding paste, so the mapping outlives a
    // single call: (2000, 0) still lands on (110, 70).
    w.extent(0, 0).polyline({2000, 0});
    ASSERT_EQ(RAS_clip_PasteMetafile(w.bytes()), 0);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Elements()[0].points, (std::vector<float>{110, 70}));
    // A negative y extent: y grows upwards already.
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    Wmf up;
    // The factor is 100 / 1000 = 0.1 and y is added without being turned: -1000 gives 20 - 100 =
    // -80.
    up.extent(1000, -1000).polyline({0, 0, 1000, -1000});
    ASSERT_EQ(RAS_clip_PasteMetafile(up.bytes()), 0);
    EXPECT_EQ(Elements()[0].points, (std::vector<float>{10, 20, 110, -80}));
}

TEST_F(MetafileTest, ALongLinePathIsStoredInJoinedPiecesWithNoSegmentLost) {
    Wmf w;
    w.extent(1000, 1000).moveTo(0, 0);
    // The move and 199 lines make 200 points. The zigzag in y keeps neighbouring points off one
    // straight line, so a missing one would show.
    for (int i = 1; i < 200; ++i) w.lineTo(i, i % 2 ? 10 : 0);
    ASSERT_EQ(RAS_clip_PasteMetafile(w.bytes()), 0);
    const std::vector<Element> es = Elements();
    ASSERT_EQ(es.size(), 2u);
    // 254 reals are 127 points; the next list starts at the last of them.
    ASSERT_EQ(es[0].points.size(), 254u);
    // The second piece starts again at point 126, the last of the first piece, so it has 200 - 126
    // = 74 points. Without the shared point the segment between the pieces would be lost.
    ASSERT_EQ(es[1].points.size(), 2u * (200 - 126));
    EXPECT_EQ(es[1].points[0], es[0].points[252]);
    EXPECT_EQ(es[1].points[1], es[0].points[253]);
    // The last point has i = 199, which is odd, so its y is 10: 120 - 1 = 119.
    EXPECT_FLOAT_EQ(es[1].points.back(), 20 + 100 - 10 * 100 / 1000.0f);
    // The end of the metafile must store what is still pending; a rest left here would run into
    // the next paste.
    EXPECT_EQ(CLIPPASTE.pending, 0);
}

TEST_F(MetafileTest, PensBrushesAndFillsDecideWhatIsStored) {
    struct Case {
        const char* what;
        int fillShapes;
        Wmf w;
        std::vector<std::int16_t> types;
    };
    const std::vector<int> triangle = {0, 0, 100, 0, 50, 100};
    // In these cases brush style 1 is hollow and pen style 5 draws nothing. Type 21 stands for
    // lines, 2110 for an area fill and 1000 for a note. The 4096 numbers of the long polyline are
    // 2048 points. In the last case four records give five elements, so one element per record is
    // not a rule to rely on.
    Case cases[] = {
        {"a hollow brush with fills on: nothing", 1, Wmf().brush(1, 0xFF).pen(0, 0).polygon(triangle), {}},
        {"a hollow brush with fills off: the outline", 0, Wmf().brush(1, 0xFF).pen(0, 0).polygon(triangle), {21}},
        {"a solid brush with fills on: an area fill", 1, Wmf().brush(0, 0xFF).polygon(triangle), {2110}},
        {"a null pen draws no polyline", 0, Wmf().pen(5, 0).polyline(triangle), {}},
        {"a polyline of 2048 points is ignored", 0, Wmf().pen(0, 0).polyline(std::vector<int>(4096, 1)), {}},
        {"mapping modes, origins and the like are ignored", 0,
         Wmf().record(0x0103, {8}).record(0x020B, {0, 0}).record(0x0626, {1, 2, 3}).polyline({0, 0, 1, 1}), {21}},
        {"rectangles are stored before the pending path", 0,
         Wmf().moveTo(0, 0).lineTo(5, 5).rectangle(0, 0, 10, 10).rectangle(20, 20, 30, 30).polyline({7, 7, 8, 8}),
         {21, 21, 21, 21}},
        {"a text out is a note", 0, Wmf().textColour(0x00FF00).textOut(100, 200, "Hi"), {1000}},
        {"an ellipse, an arc, a chord, a pie", 0,
         Wmf()
             .brush(1, 0)
             .ellipse(0, 0, 10, 10)
             .arc(0x0817, 0, 0, 10, 10, 10, 5, 5, 0)
             .arc(0x0830, 0, 0, 10, 10, 10, 5, 5, 0)
             .arc(0x081A, 0, 0, 10, 10, 10, 5, 5, 0),
         {21, 21, 21, 21, 21}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        // The reset drops the pen, brush and extent that the case before left behind, but the
        // paste point and scales have to be set again after it. The fill switch is set last, so
        // that neither step can overwrite it.
        RAS_clip_Reset();
        SetUp();
        CLIPPASTE.fillShapes = c.fillShapes;
        ASSERT_EQ(RAS_clip_PasteMetafile(c.w.bytes()), 0) << Status();
        const std::vector<Element> es = Elements();
        EXPECT_EQ(Types(es), c.types);
        // The path opened by the move is held back while both rectangles are stored, so elements 0
        // and 1 have five points and the two-point elements follow. The size check keeps a wrong
        // count from becoming an index past the end.
        if (std::string(c.what).rfind("rectangles", 0) == 0 && es.size() == 4) {
            EXPECT_EQ(es[0].points.size(), 10u) << "a rectangle's five points";
            EXPECT_EQ(es[1].points.size(), 10u);
            EXPECT_EQ(es[2].points.size(), 4u) << "then the path";
        }
        if (std::string(c.what).rfind("a hollow brush with fills off", 0) == 0 && es.size() == 1) {
            // The triangle's three points become four, as the first is repeated at the end: 8
            // reals, with reals 6 and 7 equal to 0 and 1.
            ASSERT_EQ(es[0].points.size(), 8u) << "the outline is closed";
            EXPECT_EQ(es[0].points[6], es[0].points[0]);
            EXPECT_EQ(es[0].points[7], es[0].points[1]);
        }
        if (std::string(c.what).rfind("a text", 0) == 0 && es.size() == 1) {
            EXPECT_EQ(es[0].text, "Hi");
        }
    }
}

TEST_F(MetafileTest, ABitmapInAMetafileIsARasterElementAtThePastePoint) {
    const Bytes dib = Dib(3, 2, 8, std::vector<std::uint32_t>(256, 0x808080), {{1, 2, 3}, {4, 5, 6}});
    Wmf w;
    w.blit(dib).polyline({0, 0, 1, 1});
    ASSERT_EQ(RAS_clip_PasteMetafile(w.bytes()), 0) << Status();
    // The bitmap's record comes first in the metafile, yet the line is expected first: the list is
    // in the order Elements() returns, not that of the records.
    EXPECT_EQ(Types(Elements()), (std::vector<std::int16_t>{21, 2005}));
}

TEST_F(MetafileTest, DamagedMetafilesPasteNothingAndSaySo) {
    const Bytes dib = Dib(3, 2, 8, std::vector<std::uint32_t>(256, 0), {{1, 2, 3}, {4, 5, 6}});
    // A bitmap info header is 40 bytes, so 36 end inside it and the sizes and colours after it
    // cannot be trusted.
    Bytes cutDib(dib.begin(), dib.begin() + 36);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each call builds a new metafile with one good polyline. Damage added after it shows that a
    // paste is all or nothing: a reader that stored elements as it went would leave this line
    // behind.
    auto sound = [] { return Wmf().extent(100, 100).polyline({0, 0, 5, 5}); };
    Bytes truncated = sound().bytes();
    // The end record is three words, 6 bytes, so cutting 8 removes it and also the last two bytes
    // of the polyline.
    truncated.resize(truncated.size() - 8);
    Bytes badHeader = sound().bytes();
    // Byte 2 is the low byte of the header's own length, which is 9 words in a standard metafile.
    badHeader[2] = 4;  // header words
    // Counts are set against the words really there: 50 points claimed with two present, polygons
    // of 3 and 400 points with three present, 9 polygons with one count. Option 4 of the extended
    // text promises a four-word rectangle where one word is left. A record's length is in words
    // and includes its three-word header, so 2 is impossible and would not carry a reader past the
    // record.
    const Case cases[] = {
        {"a polyline claiming more points than its record", sound().record(0x0325, {50, 1, 1, 2, 2}).bytes()},
        {"a polygon claiming more points", sound().record(0x0324, {3, 1, 1}).bytes()},
        {"a poly-polygon whose counts pass the record", sound().record(0x0538, {2, 3, 400, 0, 0, 1, 1, 2, 2}).bytes()},
        {"a poly-polygon whose polygon count passes the record", sound().record(0x0538, {9, 1}).bytes()},
        {"a text longer than its record", sound().record(0x0521, {40, 0x4141, 0, 0}).bytes()},
        {"an extended text longer than its record", sound().record(0x0A32, {0, 0, 30, 0, 0x4141}).bytes()},
        {"an extended text whose rectangle is missing", sound().record(0x0A32, {0, 0, 2, 4, 0x4141}).bytes()},
        {"a pen record cut short", sound().record(0x02FA, {0, 1}).bytes()},
        {"a bitmap header cut short", sound().blit(cutDib).bytes()},
        {"a record larger than the data", sound().rawRecord(9000, 0x0325, {1, 0, 0}).bytes()},
        {"a record smaller than its own header", sound().rawRecord(2, 0x0325, {1, 0, 0}).bytes()},
        {"no end record", sound().bytes(false, false)},
        {"the data cut inside a record", truncated},
        {"a header that is none", badHeader},
        {"not a metafile at all", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvdtrdv_status_reset();
        // A copy of the whole state is taken, because the good extent record at the start of most
        // of these metafiles would otherwise have changed it by the time the damage is found.
        const ClipboardPasteState before = CLIPPASTE;
        EXPECT_EQ(RAS_clip_PasteMetafile(c.bytes), 1);
        EXPECT_TRUE(Elements().empty()) << "nothing pasted, not even the sound polyline before";
        EXPECT_NE(Status().find("damaged"), std::string::npos) << Status();
        EXPECT_EQ(Status().find('\n'), Status().size() - 1) << "one line";
        EXPECT_EQ(CLIPPASTE.xExtent, before.xExtent) << "the drawing state is as it was";
        EXPECT_EQ(CLIPPASTE.pending, before.pending);
    }
}

// The walk needs neither a model nor the paste state, so this test runs without the fixture.
TEST(MetafileWalk, RecordsAreHandedOverInOrderUpToTheEndRecord) {
    Wmf w;
    w.moveTo(1, 2).record(0x1234, {}).lineTo(3, 4);
    const Bytes b = w.bytes(true);
    std::vector<std::uint16_t> seen;
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the list
    // travels through the context pointer instead.
    auto fn = [](void* ctx, const MetaRecord& r) {
        static_cast<std::vector<std::uint16_t>*>(ctx)->push_back(r.function);
        // The size counts the whole record in 16-bit words, three of which are the size itself and
        // the function number.
        EXPECT_EQ(r.paramWords, r.size - 3);
        if (r.function == 0x0213) {
            // Parameters are stored with y before x, so the line to (3, 4) has 4 in word 0 and 3
            // in word 1.
            EXPECT_EQ(r.s(0), 4);
            EXPECT_EQ(r.s(1), 3);
            EXPECT_EQ(r.u(2), 0u) << "past the record: 0";
        }
        // Returning 0 lets the walk go on to the next record.
        return 0;
    };
    EXPECT_EQ(RAS_wmf_Walk(b.data(), b.size(), fn, &seen), kWmfWhole);
    // The unknown record without parameters is handed over like the others, while the end record
    // is not: it closes the walk and makes the result whole. The placeable header in front is
    // passed over.
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{0x0214, 0x1234, 0x0213}));
}

}  // namespace

namespace {

// Every shape record with its points mapped: a window extent of 1000 x 1000
// maps x to 10 + x / 10 and y to 120 - y / 10 (y turned up, the paste point
// (10, 20), scales 100); each record is followed by a polyline, so that a
// record that ends the walk early loses it.
TEST_F(MetafileTest, EveryShapeRecordStoresItsMappedPoints) {
    struct Case {
        const char* what;
        Wmf w;
        std::vector<std::int16_t> types;
        std::vector<float> first;   // the first element's points
        std::string text;
        std::vector<float> at;      // a note's position
    };
    // Packs text as a metafile holds it, two characters to a word with the first in the low byte.
    // An odd length is filled with a zero: "Abc" becomes 0x6241, 0x0063. The cast to unsigned char
    // keeps characters above 127 from turning negative.
    auto words = [](const std::string& s) {
        std::vector<int> w;
        for (std::size_t i = 0; i < s.size(); i += 2)
            w.push_back(static_cast<unsigned char>(s[i]) | (i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) << 8 : 0));
        return w;
    };
    // The words are y, x, the text's length, the options and then the text. The position (300,
    // 200) maps to 10 + 30 = 40 and 120 - 20 = 100.
    std::vector<int> ext = {200, 300, 2, 0};
    for (int v : words("Ok")) ext.push_back(v);
    // Option 4 puts a rectangle, here 1 2 3 4, between the options and the text. A reader that did
    // not step over it would take those words for characters.
    std::vector<int> clipped = {200, 300, 3, 4, 1, 2, 3, 4};
    for (int v : words("Abc")) clipped.push_back(v);
    // The rectangle traced: left 100 and right 300 become 20 and 40, top 200 and bottom 400 become
    // 100 and 80. Its first corner comes again as the fifth point, which makes the outline closed.
    Case cases[] = {
        {"a polyline", Wmf().extent(1000, 1000).pen(0, 0).polyline({0, 0, 500, 250, 1000, 1000}), {21, 21}, {10, 120, 60, 95, 110, 20}, "", {}},
        {"a rectangle: its five corners from the top left", Wmf().extent(1000, 1000).brush(1, 0).pen(0, 0).rectangle(100, 200, 300, 400),
         {21, 21}, {20, 100, 40, 100, 40, 80, 20, 80, 20, 100}, "", {}},
        {"a polygon outline is closed", Wmf().extent(1000, 1000).brush(1, 0).pen(0, 0).polygon({0, 0, 100, 0, 50, 100}), {21, 21},
         {10, 120, 20, 120, 15, 110, 10, 120}, "", {}},
        {"a path of move and lines", Wmf().extent(1000, 1000).pen(0, 0).moveTo(0, 1000).lineTo(1000, 1000).lineTo(1000, 0), {21, 21},
         {10, 20, 110, 20, 110, 120}, "", {}},
        {"a text out", Wmf().extent(1000, 1000).pen(0, 0).textOut(100, 200, "Hi"), {1000, 21}, {}, "Hi", {20, 100}},
        {"an extended text out", Wmf().extent(1000, 1000).pen(0, 0).record(0x0A32, ext), {1000, 21}, {}, "Ok", {40, 100}},
        {"an extended text out with its rectangle", Wmf().extent(1000, 1000).pen(0, 0).record(0x0A32, clipped), {1000, 21}, {}, "Abc",
         {40, 100}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        RAS_clip_Reset();
        SetUp();
        CLIPPASTE.fillShapes = 0;
        // The closing polyline is added here for each case, which accounts for the last 21 in
        // every list of types.
        ASSERT_EQ(RAS_clip_PasteMetafile(c.w.polyline({0, 0, 10, 10}).bytes()), 0) << Status();
        // In the order they were stored.
        std::vector<Element> es = Elements();
        // Element numbers rise in the order of storing, so sorting by them puts the shape at index
        // 0 and the closing polyline last. The checks below rely on both places.
        std::sort(es.begin(), es.end(), [](const Element& a, const Element& b) { return a.h.number < b.h.number; });
        ASSERT_EQ(Types(es), c.types);
        if (!c.first.empty()) {
            EXPECT_EQ(es[0].points, c.first);
        }
        if (!c.text.empty()) {
            EXPECT_EQ(es[0].text, c.text);
            EXPECT_EQ(es[0].at[0], c.at[0]);
            EXPECT_EQ(es[0].at[1], c.at[1]);
        }
        // The polyline from (0, 0) to (10, 10) maps to (10, 120) and (11, 119).
        EXPECT_EQ(es.back().points, (std::vector<float>{10, 120, 11, 119})) << "the polyline after it";
    }
}

}  // namespace
