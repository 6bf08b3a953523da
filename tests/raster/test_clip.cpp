// Pasting the clipboard: text as notes and as typed input, device-
// independent bitmaps of every depth and row order as raster elements (the
// payload byte by byte), bitmaps that lie about their sizes, and the element
// builders' polylines and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/record.h"
#include "session/start.h"
#include "session/text.h"
#include "toolkit/text.h"
#include "tests/data/clip/clip_writers.h"
#include "tests/raster/clip_fixture.h"
#include "tests/raster/elem_fixture.h"

using namespace cliptest;

namespace {

// The expected place is the paste point plus these offsets times step and spacing. Down is
// negative: two lines lower is dy = -2.
struct Note {
    std::string text;
    float dx, dy;  // from the paste point, in character steps and line spacings
};

// The cases share one loop, and each begins with a fresh model, so the elements found belong to
// that case alone and can be compared with its notes by position.
TEST_F(PasteTest, TextBecomesNotesCutAtTabsLineFeedsAnd255Characters) {
    float spacing = 0, step = 0;
    // The distances come from the code under test, so they are required to be positive first: with
    // a step of 0 the notes of a line would all be expected at one point, and the offsets would
    // prove nothing.
    RAS_clip_TextSteps(spacing, step);
    ASSERT_GT(spacing, 0);
    ASSERT_GT(step, 0);
    struct Case {
        const char* what;
        std::string text;
        std::vector<Note> notes;
    };
    // 300 characters are 255 and 45, so the second note starts 255 steps to the right on the same
    // line.
    const std::string long300(300, 'x');
    const Case cases[] = {
        {"a dollar gets its backslash", "A$B", {{"A\\$B", 0, 0}}},
        {"an escaped dollar stays", "A\\$B", {{"A\\$B", 0, 0}}},
        {"a tab moves to the next multiple of 8", "ab\tc", {{"ab", 0, 0}, {"c", 8, 0}}},
        {"a tab at column 8 moves on to 16", "abcdefgh\tc", {{"abcdefgh", 0, 0}, {"c", 16, 0}}},
        {"a line feed goes down a line; the carriage return is dropped", "one\r\ntwo",
         {{"one", 0, 0}, {"two", 0, -1}}},
        {"300 characters are two notes on one line", long300, {{std::string(255, 'x'), 0, 0}, {std::string(45, 'x'), 255, 0}}},
        {"empty lines make no notes", "\n\nz", {{"z", 0, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        CLIPPASTE.x = 100;
        CLIPPASTE.y = 50;
        EXPECT_EQ(RAS_clip_PasteText(c.text), 0);
        const std::vector<Element> es = Elements();
        ASSERT_EQ(es.size(), c.notes.size());
        for (std::size_t i = 0; i < es.size(); ++i) {
            EXPECT_EQ(es[i].type, 1000);
            EXPECT_EQ(es[i].text, c.notes[i].text);
            EXPECT_NEAR(es[i].at[0], 100 + c.notes[i].dx * step, 1e-3);
            EXPECT_NEAR(es[i].at[1], 50 + c.notes[i].dy * spacing, 1e-3);
            // Each note in the style it is laid out by: a width and gap that
            // make one step, the line spacing, one step high.
            EXPECT_FLOAT_EQ(es[i].style[0], step);
            EXPECT_FLOAT_EQ(es[i].style[1], 0.8f * step);
            EXPECT_FLOAT_EQ(es[i].style[2], 0.2f * step);
            EXPECT_FLOAT_EQ(es[i].style[3], spacing);
        }
    }
}

// A pasted note is never stored without a height: without one in the default
// note settings it takes the drawing's note height, else the drafting text
// height of the defaults, else 3.5; its position steps go by the same height.
TEST_F(PasteTest, PastedNotesTakeTheDrawingsNoteHeight) {
    // These settings are shared with other tests, so their values are kept here and put back at
    // the end.
    const float savedNote = DRAFTSET.noteHeight, savedText = DEFAULTS.dim_text_height;
    struct Case {
        float note, text, height;
    };
    // The three rows walk down the order of choice: 60 wins although a text height is set, 0.126
    // serves when the note height is 0, and 3.5 is left when both are 0.
    const Case cases[] = {{60, 0.126f, 60}, {0, 0.126f, 0.126f}, {0, 0, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        DRAFTSET.noteHeight = c.note;
        DEFAULTS.dim_text_height = c.text;
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        CLIPPASTE.x = -300;
        CLIPPASTE.y = 280;
        EXPECT_EQ(RAS_clip_PasteText("ab\ncd"), 0);
        const std::vector<Element> es = Elements();
        ASSERT_EQ(es.size(), 2u);
        for (const Element& e : es) {
            // The step equals the height, and the width of 0.8 and the gap of 0.2 add up to one
            // step.
            EXPECT_FLOAT_EQ(e.style[0], c.height);
            EXPECT_FLOAT_EQ(e.style[1], 0.8f * c.height);
            EXPECT_FLOAT_EQ(e.style[2], 0.2f * c.height);
            EXPECT_FLOAT_EQ(e.style[3], 1.5f * c.height);
        }
        EXPECT_FLOAT_EQ(es[1].at[0], -300);
        // The second line lies one spacing, 1.5 heights, below the first: for a height of 60 that
        // is 280 - 90 = 190. Its x is the paste point's again.
        EXPECT_FLOAT_EQ(es[1].at[1], 280 - 1.5f * c.height);
    }
    DRAFTSET.noteHeight = savedNote;
    DEFAULTS.dim_text_height = savedText;
}

TEST_F(PasteTest, TypedTextTurnsCarriageReturnsIntoDollarsAndDropsLineFeeds) {
    // Sends the paste to the typed input instead of the drawing. That input is emptied first, so
    // the text compared below comes from this paste alone.
    CLIPPASTE.typeText = 1;
    SES_text_Reset();
    EXPECT_EQ(RAS_clip_PasteText("a\r\nb"), 0);
    EXPECT_STREQ(TYPEDTEXT.text, "a$b");
    EXPECT_TRUE(Elements().empty()) << "no note";
}

// The pixels of a pasted element as values, rows top first.
std::vector<std::vector<int>> Pixels(const ElementHandle& h) {
    const rasterelem::Bytes p = rasterelem::Payload(h);
    const int width = rasterelem::Width(p);
    // A depth above 1 means one byte a pixel. Bitmaps of 4 bits come out this way too, since they
    // are stored with depth 8.
    const bool eight = le::s16(p.data() + 46) > 1;
    std::vector<std::vector<int>> out;
    for (const rasterelem::Bytes& r : rasterelem::PixelRows(h)) {
        std::vector<int> row;
        // Counting to the width, not to the bytes of the row, keeps the filling bits out: a
        // 9-pixel row has 2 bytes, of which the second gives one pixel, its highest bit.
        for (int x = 0; x < width; ++x) row.push_back(eight ? r[static_cast<std::size_t>(x)] : (r[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1);
        out.push_back(row);
    }
    return out;
}

// Gives the first element of the raster type, or a default handle when the drawing has none;
// callers that could meet that case test the handle's number.
ElementHandle OnlyRaster() {
    const std::vector<Element> es = Elements();
    for (const Element& e : es)
        if (e.type == 2005) return e.h;
    return {};
}

TEST_F(PasteTest, BitmapsOfEveryDepthAndRowOrderArePastedPixelForPixel) {
    // Nine pixels reach into a second byte, and the two rows are opposites, so a wrong row order
    // or a lost last pixel shows.
    const std::vector<std::vector<int>> one = {{1, 0, 1, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 1, 1, 1, 0}};
    const std::vector<std::vector<int>> four = {{15, 0, 7}, {1, 2, 3}, {8, 9, 10}};
    const std::vector<std::vector<int>> eight = {{0, 1, 2}, {200, 100, 3}};
    // The greys of a table all differ, and no picture here uses pixel value 255, the one that may
    // be exchanged for an entry of the same colour. The indices must therefore come back
    // unchanged.
    std::vector<std::uint32_t> grey16, grey256;
    for (int i = 0; i < 16; ++i) grey16.push_back(static_cast<std::uint32_t>(i * 0x111111));
    for (int i = 0; i < 256; ++i) grey256.push_back(static_cast<std::uint32_t>(i * 0x010101));
    struct Case {
        const char* what;
        Bytes dib;
        std::vector<std::vector<int>> want;
        int depth;
    };
    // A negative height marks a bitmap whose top row comes first. An image size of 0 is allowed
    // for uncompressed bitmaps, and the size then follows from width and height.
    const Case cases[] = {
        {"1 bit, bottom row first", Dib(9, 2, 1, {0x000000, 0xFFFFFF}, one), one, 1},
        {"1 bit, top row first", Dib(9, -2, 1, {0x000000, 0xFFFFFF}, one), one, 1},
        {"4 bits, padded rows", Dib(3, 3, 4, grey16, four), four, 8},
        {"4 bits, top first, image size 0", Dib(3, -3, 4, grey16, four, 0), four, 8},
        {"8 bits, 3 pixels in rows of 4 bytes", Dib(3, 2, 8, grey256, eight), eight, 8},
        {"8 bits, 300 colours used: the first 256 are the palette",
         Dib(3, 2, 8, [&] {
             // The 44 entries beyond 256 are not used as colours but still take up 4 bytes apiece.
             // A reader that skipped just 256 entries would start the pixels 176 bytes too early.
             std::vector<std::uint32_t> t = grey256;
             t.resize(300, 0xFF0000);
             return t;
         }(), eight, -1, 300),
         eight, 8},
        {"8 bits, image size 0, 201 colours used", Dib(3, 2, 8, std::vector<std::uint32_t>(grey256.begin(), grey256.begin() + 201), eight, 0, 201),
         eight, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        ASSERT_EQ(RAS_clip_DibToElement(c.dib.data(), c.dib.size(), kDibOnClipboard), 0);
        const ElementHandle h = OnlyRaster();
        ASSERT_NE(h.number, 0);
        EXPECT_EQ(Pixels(h), c.want);
        // 1-bit bitmaps keep their depth, while those of 4 bits are widened to 8.
        EXPECT_EQ(le::s16(rasterelem::Payload(h).data() + 46), c.depth);
    }
}

TEST_F(PasteTest, ThePayloadOfAPastedBitmapByteByByte) {
    // The four values differ from one another, so two fields stored in each other's place would be
    // noticed.
    CLIPPASTE.x = 12.5f;
    CLIPPASTE.y = -3;
    CLIPPASTE.xScale = 2;
    CLIPPASTE.yScale = 0.5f;
    std::vector<std::uint32_t> table(256);
    // Red rises, green falls and blue stays at 7, so the three palettes cannot be mistaken for one
    // another: entry 3 is 0x03FC07, or 3, 252, 7.
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i << 16 | (255 - i) << 8 | 7);
    const Bytes dib = Dib(5, 2, 8, table, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    ASSERT_EQ(RAS_clip_DibToElement(dib.data(), dib.size(), kDibOnClipboard), 0);
    const ElementHandle h = OnlyRaster();
    const rasterelem::Bytes p = rasterelem::Payload(h);
    ASSERT_EQ(p.size(), 56u);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 0), 12.5f);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 4), -3);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 8), 1);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 12), 0);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 16), 2);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 20), 0.5f);
    EXPECT_EQ(le::s32(p.data() + 24), 2) << "rows";
    EXPECT_EQ(le::s32(p.data() + 28), 5) << "pixels a row";
    EXPECT_FLOAT_EQ(le::f32(p.data() + 32), 72);
    EXPECT_FLOAT_EQ(le::f32(p.data() + 36), 72);
    EXPECT_EQ(p[40], '1') << "image number 01: units digit";
    EXPECT_EQ(p[41], '0');
    EXPECT_EQ(le::u16(p.data() + 42), 8192) << "not negative, byte runs";
    EXPECT_EQ(le::u16(p.data() + 46), 8) << "depth";
    const std::int16_t block = le::s16(p.data() + 50);
    const std::int32_t length = le::s32(p.data() + 52);
    EXPECT_GE(MS_blk_Size(block), length) << "the block keeps the byte its length counts";
    // The palettes, red green blue, then the rows.
    rasterelem::Bytes map(768);
    MS_blk_ReadBytesLong(block, 0, map.data(), 768);
    // Entry 3 is looked up in all three palettes, at bytes 3, 259 and 515.
    EXPECT_EQ(map[3], 3);
    EXPECT_EQ(map[256 + 3], 252);
    EXPECT_EQ(map[512 + 3], 7);
    EXPECT_EQ(Pixels(h), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}));
}

TEST_F(PasteTest, PixelsOf255TakeTheFirstEntryOfTheSameColour) {
    std::vector<std::uint32_t> table(256, 0x102030);
    // Entries 0 to 6 get colours of their own. The colour of entry 255 is then given to 7 and 9 as
    // well, so that there are two candidates to choose from.
    for (int i = 0; i < 7; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    table[255] = 0xABCDEF;
    table[7] = 0xABCDEF;
    table[9] = 0xABCDEF;
    const Bytes dib = Dib(3, 1, 8, table, {{255, 9, 1}});
    ASSERT_EQ(RAS_clip_DibToElement(dib.data(), dib.size(), kDibOnClipboard), 0);
    // Pixel 255 becomes 7, the lower of the two candidates. Pixel 9 has the same colour as 7 but
    // stays 9, because the exchange is for 255 alone.
    EXPECT_EQ(Pixels(OnlyRaster()), (std::vector<std::vector<int>>{{7, 9, 1}}));
    // Without the same colour the nearest: 0xABCDEE is one away from entry 7.
    std::uint8_t r[256] = {}, g[256] = {}, b[256] = {};
    // Entry 255 is (11, 11, 10). Entry 5 differs from it by one in green, entry 3 by one in red
    // and one in green, and the others are black and far away; so 5 is the nearest.
    r[3] = 10, g[3] = 10, b[3] = 10;
    r[5] = 11, g[5] = 10, b[5] = 10;
    r[255] = 11, g[255] = 11, b[255] = 10;
    // Starts at a value that is no index, so a search that sets nothing fails the comparison.
    std::int32_t index = -1;
    RAS_clip_FindSameColour(256, r, g, b, index);
    EXPECT_EQ(index, 5);
}

TEST_F(PasteTest, BitmapsThatLieAboutTheirSizesMakeNothing) {
    // Counted before the first bad bitmap and compared once after the last, so a block lost in any
    // of the cases is found.
    const int blocks = rasterelem::UsedBlocks();
    const Bytes good = Dib(4, 2, 8, std::vector<std::uint32_t>(256, 0), {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // Copies the good bitmap and overwrites a header field at a byte offset, lowest byte first:
    // 4000 in 4 bytes is A0 0F 00 00. The offsets are those of the Windows bitmap header, such as
    // 4 for the width, 8 for the height and 20 for the image size.
    auto with = [&](std::size_t at, std::uint32_t v, int bytes) {
        Bytes b = good;
        for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
        return b;
    };
    struct Case {
        const char* what;
        Bytes dib;
    };
    // Each case spoils one thing in a bitmap that is otherwise good, so the refusal can be laid to
    // that one thing. An image size of 4 for two rows leaves 2 bytes a row where the width needs
    // 4. The last width no longer fits 32 signed bits once it is rounded up to a multiple of 4.
    const Case cases[] = {
        {"a header cut short", Bytes(good.begin(), good.begin() + 30)},
        {"a header size past the data", with(0, 5000, 4)},
        {"no height", with(8, 0, 4)},
        {"no width", with(4, 0, 4)},
        {"two planes", with(12, 2, 2)},
        {"16 bits a pixel", with(14, 16, 2)},
        {"compressed", with(16, 1, 4)},
        {"70,000 colours used", with(32, 70000, 4)},
        {"an image size past the data", with(20, 4000, 4)},
        {"rows narrower than the width", with(20, 4, 4)},
        {"the rows cut short", Bytes(good.begin(), good.end() - 3)},
        {"a width that overflows a row", with(4, 0x7FFFFFFF, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RAS_clip_DibToElement(c.dib.data(), c.dib.size(), kDibOnClipboard), 1);
        EXPECT_TRUE(Elements().empty());
    }
    EXPECT_EQ(rasterelem::UsedBlocks(), blocks) << "no block left behind";
}

TEST_F(PasteTest, ABitmapWithoutAFreeImageNumberLeavesNothingBehind) {
    char digits[2];
    // Uses up the image numbers of the working model. The bitmap below is a good one, so the lack
    // of a number is the reason it is refused.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(MS_file_AllocateImageNumber(workRow, digits), 0);
    // Counted after the numbers are taken, so the comparison at the end measures the paste alone.
    const int blocks = rasterelem::UsedBlocks();
    const Bytes dib = Dib(2, 1, 8, std::vector<std::uint32_t>(256, 0), {{1, 2}});
    EXPECT_EQ(RAS_clip_DibToElement(dib.data(), dib.size(), kDibOnClipboard), 1);
    EXPECT_TRUE(Elements().empty()) << "the element without a number is deleted";
    EXPECT_EQ(rasterelem::UsedBlocks(), blocks) << "and its block freed";
}

TEST_F(PasteTest, APolylineOf450PointsIsThreeJoinedPieces) {
    std::vector<float> pts;
    for (int i = 0; i < 450; ++i) {
        pts.push_back(static_cast<float>(i));
        // A point's x is its index, which lets the checks below tell exactly which point a piece
        // begins or ends with.
        pts.push_back(static_cast<float>(i % 7));
    }
    EXPECT_EQ(RAS_clip_StorePolyline(0, 0, 0, 1, 450, pts.data()), 0);
    const std::vector<Element> es = Elements();
    ASSERT_EQ(es.size(), 3u);
    // 400 floats are 200 points. The pieces hold points 0 to 199, 199 to 398 and 398 to 449, the
    // joints being stored twice; the last has 52 points, or 104 floats.
    EXPECT_EQ(es[0].points.size(), 400u);
    EXPECT_EQ(es[1].points.size(), 400u);
    EXPECT_EQ(es[2].points.size(), 104u);
    EXPECT_FLOAT_EQ(es[1].points[0], es[0].points[398]) << "each piece starts where the last ended";
    EXPECT_FLOAT_EQ(es[2].points[0], es[1].points[398]);
    EXPECT_FLOAT_EQ(es[2].points[102], 449);
    // A pen that draws nothing stores nothing.
    EXPECT_EQ(RAS_clip_StorePolyline(0, 0, 0, 0, 450, pts.data()), 0);
    EXPECT_EQ(Elements().size(), 3u);
}

TEST_F(PasteTest, APieIsItsArcTheCentreAndTheFirstPointAgain) {
    // Without a filled brush the outline is all there is to store, so the pie is a single element.
    CLIPPASTE.brushFilled = 0;
    CLIPPASTE.penDrawn = 1;
    // Centre (0, 0), radius 10; from (10, 0) to (0, 10): a quarter.
    RAS_clip_StoreEllipse(-10, -10, 10, 10, 10, 0, 0, 10, kPie);
    std::vector<Element> es = Elements();
    ASSERT_EQ(es.size(), 1u);
    const std::vector<float>& p = es[0].points;
    const std::size_t n = p.size() / 2;
    // A quarter circle is pi / 2 radians. The number of points is cut to a whole number and is at
    // least 4, as expected of the code under test.
    const auto arcPoints = static_cast<std::size_t>(std::max(4.0, std::trunc(kArcPointsPerRadian * M_PI / 2)));
    ASSERT_EQ(n, arcPoints + 2);
    EXPECT_NEAR(p[0], 10, 1e-4);
    EXPECT_NEAR(p[1], 0, 1e-4);
    EXPECT_NEAR(p[2 * (arcPoints - 1)], 0, 1e-4);
    EXPECT_NEAR(p[2 * (arcPoints - 1) + 1], 10, 1e-4);
    EXPECT_NEAR(p[2 * arcPoints], 0, 1e-6) << "the centre";
    EXPECT_NEAR(p[2 * arcPoints + 1], 0, 1e-6);
    // Compared for equality and not within a tolerance: the closing point has to repeat the first
    // one, or the outline would keep a small gap.
    EXPECT_EQ(p[2 * n - 2], p[0]) << "and the first point again";
    EXPECT_EQ(p[2 * n - 1], p[1]);
    // The radius is checked over the arc's points alone, since the centre that follows them lies
    // at distance 0.
    for (std::size_t k = 0; k < arcPoints; ++k) EXPECT_NEAR(std::hypot(p[2 * k], p[2 * k + 1]), 10, 1e-3);

    // A full ellipse goes once round, a chord closes its arc.
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    RAS_clip_StoreEllipse(-20, -10, 20, 10, 0, 0, 0, 0, kEllipse);
    RAS_clip_StoreEllipse(-10, -10, 10, 10, 10, 0, -10, 0, kChord);
    // This replaces the vector that `p` refers into, so `p` must not be used from here on.
    es = Elements();
    ASSERT_EQ(es.size(), 3u) << "the ellipse's points in two joined pieces, and the chord";
    // The joint is stored in both pieces, so an outline of kEllipsePoints points shows up as one
    // point more, at two floats a point.
    EXPECT_EQ(es[0].points.size() + es[1].points.size(), 2u * (kEllipsePoints + 1));
    EXPECT_NEAR(es[0].points[0], 20, 1e-4);
    EXPECT_NEAR(es[0].points[1], 0, 1e-4);
    const std::vector<float>& chord = es[2].points;
    EXPECT_EQ(chord[chord.size() - 2], chord[0]);
    EXPECT_EQ(chord[chord.size() - 1], chord[1]);
}

}  // namespace
