// Drawing records against their hand-written images; the state that keeps
// colour, line-type and weight records from repeating; counts out of range;
// the scramble and its inverse; raster data from a file.
#include <fstream>
#include <functional>

#include "dispsvc/seg.h"
#include "dispsvc/services.h"
#include "ofi/sched.h"
#include "tests/ofi/fixture.h"

using OfiDrawTest = OfiTest;

namespace {

// Fills one dash pattern: two lengths, 4.0 and 2.5, with index 1, offset 0.75 and width 3.9. The
// braces zero every member that is not set here, so the images compared later do not depend on
// stray memory. Several values have fractions, so a change in how a writer turns reals into
// integers can show in the bytes.
DashState dash() {
    DashState d{};
    d.count = 2;
    d.length[0] = 4.0;
    d.length[1] = 2.5;
    d.index = 1;
    d.offset = 0.75;
    d.width = 3.9;
    return d;
}

}  // namespace

// Each row pairs a named image with the one call that must produce exactly those bytes. The
// lambdas capture by reference, and the picture holds only pointers to its palette and data, so
// all inputs are locals that outlive the loop. A new record type is covered by adding its image
// and one row here.
TEST_F(OfiDrawTest, RecordsAsTheyAreLaidOut) {
    BlockMDFIL& f = KV_u02_Blocks().MDFIL;
    const double two[4] = {10, 20, 30, 40};
    const DashState d = dash();
    const double dl[4] = {1, 2, 3, 4}, dc[6] = {0, 0, 10, 0, 5, 5}, c[6] = {1, 2, 3, 4, 5, 6};
    const double at78[2] = {7, 8}, at12[2] = {1, 2};
    const double attr16[3] = {10.4, 20.6, 3}, attr32[3] = {-1.2, 2, 3};
    const double rp[2] = {100.4, 200.6};
    const std::uint8_t palette[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, data[3] = {1, 2, 3};
    const OfiPicture pic{0x11223344, 5, 6, 7, 8, 1.5, -2.0, 9, 0, palette, data, 3};
    // The four bytes form two double-byte characters, the first with a zero byte in it, so the
    // text cannot end at a terminator and its length is passed in bytes. The casts are needed
    // because 0x88 and 0x9F do not fit a signed char and would be a narrowing error inside braces.
    const char dbcs[4] = {0x00, 0x1B, char(0x88), char(0x9F)};
    const struct {
        const char* image;
        std::function<int()> write;
        // Rows that give no third value run with text mode 0; only the double-byte text rows name
        // a mode, to get a different image from the same four bytes.
        int mode = 0;
    } cases[] = {
        {"line_short", [&] { return OFI_ofi_DrawLine(2, two); }},
        {"line_long_flag", [&] { f.longFormPolylines = 1; return OFI_ofi_DrawLine(2, two); }},
        {"dash_line", [&] { return OFI_ofi_DrawDashLine(&d, 2, dl); }},
        {"dash_circle", [&] { return OFI_ofi_DrawDashCircle(&d, 1, dc); }},
        {"text_sbcs", [&] { return OFI_ofi_DrawSBCSText(at78, 5, "A\x18\x19\x1A\x1B"); }},
        {"text_dbcs_0", [&] { return OFI_ofi_DrawDBCSText(at12, 4, dbcs); }, 0},
        {"text_dbcs_1", [&] { return OFI_ofi_DrawDBCSText(at12, 4, dbcs); }, 1},
        {"text_dbcs_2", [&] { return OFI_ofi_DrawDBCSText(at12, 4, dbcs); }, 2},
        {"slant_half", [] { return OFI_ofi_SetTextSlant(0.5); }},
        {"angle_half", [] { return OFI_ofi_SetTextAngle(0.5); }},
        {"slant_minus90", [] { return OFI_ofi_SetTextSlant(-90); }},
        {"angle_minus90", [] { return OFI_ofi_SetTextAngle(-90); }},
        {"weight", [] { return OFI_ofi_SetLineWeight(2.6); }},
        {"raster_position", [&] { return OFI_ofi_SetRasterPosition(rp, 1.2345, 3, 7, 8, 5); }},
        {"picture_0", [&] { return OFI_ofi_DrawPicture(&pic); }},
        {"bound_start", [] { return OFI_ofi_SetBound('R', 0); }},
        {"bound_end", [] { return OFI_ofi_SetBound('R', 1); }},
        {"bound_info", [] { return OFI_ofi_SetBoundInfo('X', 0, '2'); }},
        {"circle", [&] { return OFI_ofi_DrawCircle(c); }},
        {"attr_16", [&] { return OFI_ofi_SetTextAttr(attr16); }},
        {"attr_32", [&] { return OFI_ofi_SetTextAttr(attr32); }},
    };
    // The fixture is set up again for each row because rows change shared state: line_long_flag
    // sets longFormPolylines, and colour, style and weight records are left out when the value is
    // already current. The text mode has to be set after SetUp, not before it. The result starts
    // at -9, so a call that never ran cannot pass as 0.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.image);
        SetUp();
        f.textMode = k.mode;
        int r = -9;
        const Bytes got = written([&] { r = k.write(); });
        EXPECT_EQ(r, 0);
        EXPECT_EQ(got, images(k.image));
    }
}

// A record starts with ESC, '$', its code and a length byte counting 16-bit words. When the long
// form is used, that byte is 255 and a 32-bit little-endian count follows, which makes the header
// 8 bytes instead of 4. Here 128 points are 256 words, so the count reads 00 01 00 00 and 512
// bytes follow; 3 points are 6 words and fit the short form.
TEST_F(OfiDrawTest, LongFormsByLength) {
    std::vector<double> pts(2 * 128, 1.0);
    const Bytes line = written([&] { EXPECT_EQ(OFI_ofi_DrawLine(128, pts.data()), 0); });
    ASSERT_EQ(line.size(), 8u + 512u);
    EXPECT_EQ(Bytes(line.begin(), line.begin() + 8), (Bytes{0x1B, '$', 'D', 255, 0x00, 0x01, 0, 0}));
    const Bytes line3 = written([&] { EXPECT_EQ(OFI_ofi_DrawLine(3, pts.data()), 0); });
    EXPECT_EQ(Bytes(line3.begin(), line3.begin() + 4), (Bytes{0x1B, '$', 'D', 6}));   // no scramble
    EXPECT_EQ(line3[4], 1);

    // Text of 254 bytes: short form, 129 words; 255 bytes: long form, 130 words and a blank.
    const std::string t254(254, 'x'), t255(255, 'x'), t600(600, 'x');
    // The 4 bytes of position count as payload: 4 + 254 = 258 bytes are 129 words, and 4 + 255 =
    // 259 are padded with one blank to 260, or 130 words. The switch to the long form therefore
    // comes from the text length reaching 255, not from the word count, which would still fit one
    // byte. At 600 characters the record stops at 8 + 4 + 512 bytes.
    const double at[2] = {0, 0};
    const Bytes a = written([&] { OFI_ofi_DrawSBCSText(at, 254, t254.data()); });
    ASSERT_EQ(a.size(), 4u + 4u + 254u);
    EXPECT_EQ(a[3], 129);
    const Bytes b = written([&] { OFI_ofi_DrawSBCSText(at, 255, t255.data()); });
    ASSERT_EQ(b.size(), 8u + 4u + 256u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0x1B, '$', 'K', 255, 130, 0, 0, 0}));
    EXPECT_EQ(b.back(), ' ');
    const Bytes c = written([&] { OFI_ofi_DrawSBCSText(at, 600, t600.data()); });
    EXPECT_EQ(c.size(), 8u + 4u + 512u);   // cut at 512
}

TEST_F(OfiDrawTest, StateRecordsAreWrittenOnlyOnChange) {
    BlockMDFIL& f = KV_u02_Blocks().MDFIL;
    // Pattern mode: 203 twice writes one record (19); then 3 writes 16.
    f.patternLineStyle = 1;
    // The expected bytes are two records joined in order, so a second record for the repeated 203,
    // or any record for the refused style 9, would make the comparison fail. The codes are dash x
    // 16 + width: 1 x 16 + 3 = 19 for style 203 and 1 x 16 + 0 = 16 for style 3.
    Bytes want = images("type_203_pattern");
    const Bytes t3 = images("type_3");
    want.insert(want.end(), t3.begin(), t3.end());
    EXPECT_EQ(written([] {
                  EXPECT_EQ(OFI_ofi_SetLineStyle(203), 0);
                  EXPECT_EQ(OFI_ofi_SetLineStyle(203), 0);
                  EXPECT_EQ(OFI_ofi_SetLineStyle(3), 0);
                  EXPECT_EQ(OFI_ofi_SetLineStyle(9), 1);   // outside the table
              }),
              want);
    // Colour: 12 is out of range with the range flag 0 and becomes 0, which is current.
    f.colourRange = 0;
    f.colour = 0;
    // The result 1 means that no colour record was needed, not that 12 was refused: the same call
    // returns 0 once the current colour is 5, because the substituted 0 is then a change. A line
    // style or weight that is already current returns 0 instead, so callers cannot read these
    // results alike.
    EXPECT_TRUE(written([] { EXPECT_EQ(OFI_ofi_SetDrawColor(12), 1); }).empty());
    f.colour = 5;
    EXPECT_EQ(written([] { EXPECT_EQ(OFI_ofi_SetDrawColor(12), 0); }), images("colour_0"));
    EXPECT_EQ(f.colour, 0);
    // Weight: equal weights write nothing; out-of-range weights are 0.
    f.lineWeight = 3;
    // The comparison is made on the integer weight, so 3.2 equals the current 3. 40000 does not
    // fit a signed 16-bit word and is written as 0, which differs from 3 and so does produce a
    // record.
    EXPECT_TRUE(written([] { EXPECT_EQ(OFI_ofi_SetLineWeight(3.2), 0); }).empty());
    EXPECT_EQ(written([] { OFI_ofi_SetLineWeight(40000); }), (Bytes{0x1B, '$', '3', 1, 0, 0}));
}

TEST_F(OfiDrawTest, BadCountsWriteNothing) {
    const double pts[4] = {0, 0, 1, 1};
    // The stream is three groups of a code and a point, nine words in all, and it must begin with
    // 193. It is first written as a valid fill, then changed in place by the lambda below, so each
    // later refusal comes from one known change. The order matters: the 193 is put back before the
    // second code is altered.
    std::vector<std::int32_t> stream = {193, 0, 0, 129, 100, 0, 129, 100, 50};
    KV_u02_Blocks().MDFIL.originX = 10;
    KV_u02_Blocks().MDFIL.originY = 20;
    EXPECT_EQ(written([&] { EXPECT_EQ(OFI_ofi_DrawFill(9, stream.data()), 0); }), images("fill"));
    const Bytes none = written([&] {
        // Refusals differ by writer: DrawLine returns -1, while DrawFill and WriteDrawInfo return
        // 1. The count has to be checked before any coordinate is read, since the array holds only
        // 4 doubles while 501 points are claimed. WriteDrawInfo refuses 3 because a payload is
        // made of whole 16-bit words, and 502 because it is too long.
        EXPECT_EQ(OFI_ofi_DrawLine(1, pts), -1);
        EXPECT_EQ(OFI_ofi_DrawLine(501, pts), -1);
        EXPECT_EQ(OFI_ofi_DrawFill(8, stream.data()), 1);
        stream[0] = 129;
        EXPECT_EQ(OFI_ofi_DrawFill(9, stream.data()), 1);
        stream[0] = 193;
        stream[3] = 134;   // an arc needs two points: the stream ends inside it
        EXPECT_EQ(OFI_ofi_DrawFill(9, stream.data()), 1);
        EXPECT_EQ(OFI_ofi_WriteDrawInfo('Q', pts, 3), 1);
        EXPECT_EQ(OFI_ofi_WriteDrawInfo('Q', pts, 502), 1);
    });
    EXPECT_TRUE(none.empty());
    // Coordinates keep their 16 bits up to 65535 (the format drawing's corner);
    // farther ones are held at -32768 and 65535.
    const double far[8] = {1e9, -1e9, 59999.4, -32769, 32767.6, -1.2, 0, 0};
    // The flag forces the 8-byte header for just 4 points, which puts the 16 coordinate bytes at
    // offsets 8 to 23. With both origins back at 0 the expected words are the coordinates alone.
    // They fit adding a half and then cutting toward zero: 32767.6 becomes 32768 (00 80), and -1.2
    // becomes -0.7 and then 0.
    KV_u02_Blocks().MDFIL.longFormPolylines = 1;
    KV_u02_Blocks().MDFIL.originX = KV_u02_Blocks().MDFIL.originY = 0;
    const Bytes clamped = written([&] { OFI_ofi_DrawLine(4, far); });
    EXPECT_EQ(Bytes(clamped.begin() + 8, clamped.begin() + 24),
              (Bytes{0xFF, 0xFF, 0x00, 0x80, 0x5F, 0xEA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x00, 0, 0, 0, 0}));
}

// Direction 1 scrambles the buffer in place and direction 2 restores it; both return the length.
// Feeding in all 256 byte values once and finding each of them once in the result shows that no
// two collide, without which no inverse could exist. The job tests rely on direction 2 to read 'D'
// records whose length byte is 0.
TEST_F(OfiDrawTest, ScrambleIsAPermutationUndoneByItsInverse) {
    std::uint8_t all[256], seen[256] = {};
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(OFI_ofi_ImageMagic(1, 256, all), 256);
    for (int i = 0; i < 256; ++i) seen[all[i]]++;
    for (int i = 0; i < 256; ++i) EXPECT_EQ(seen[i], 1) << i;
    EXPECT_EQ(OFI_ofi_ImageMagic(2, 256, all), 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(all[i], i);
}

TEST_F(OfiDrawTest, DoubleByteCharacters) {
    // The two-byte inputs follow Shift JIS and come out as row and cell in the high and low byte.
    // For 0x889F the row is (0x88 - 0x81) x 2 + 1 = 15, plus 1 because the second byte is in the
    // upper half, so 16, cell 1: 0x1001. For 0x8180 the cell is 0x80 - 0x40 = 64, since the unused
    // 0x7F is skipped: 0x0140.
    const struct { int in; int result; int out; } cases[] = {
        {0x0041, 0, 0x0041}, {0x889F, 0, 0x1001}, {0x8140, 0, 0x0101}, {0x8180, 0, 0x0140},
        {0xE040, 1, 0x3F01}, {0xFC40, 4, 0x7701}, {0xA040, -1, 0x7777}, {0x817F, -1, 0x7777}, {0x8130, -1, 0x7777},
    };
    for (const auto& c : cases) {
        // The marker 0x7777 shows that a result of -1 leaves the output untouched, while the
        // results 1 and 4 still store a converted value.
        std::int16_t out = 0x7777;
        EXPECT_EQ(OFI_ofi_ConvertDBCSChar(c.in, &out), c.result) << std::hex << c.in;
        EXPECT_EQ(static_cast<std::uint16_t>(out), c.out) << std::hex << c.in;
    }
}

TEST_F(OfiDrawTest, RasterDataAfterTheHeader) {
    const Bytes raster = readImages(std::string(KV_TEST_DATA) + "/ofi/raster.hex").at("raster");
    const std::string r = path("r.dat");
    { std::ofstream(r, std::ios::binary).write(reinterpret_cast<const char*>(raster.data()), std::streamsize(raster.size())); }
    std::int32_t w = 0, h = 0, v = 0;
    // The return value 128 exceeds the 100 bytes of the short file below, which is why that one is
    // refused with 2. A file that does not exist gives the same 2, so the result alone does not
    // tell the two apart.
    EXPECT_EQ(OFI_ofi_GetRasterData(r.c_str(), &w, &h, &v), 128);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(written([&] { EXPECT_EQ(OFI_ofi_DrawRasterData(r.c_str()), 0); }), images("raster_data"));
    // Shorter than its header: no record.
    const std::string s = path("s.dat");
    { std::ofstream(s, std::ios::binary).write(reinterpret_cast<const char*>(raster.data()), 100); }
    EXPECT_TRUE(written([&] { EXPECT_EQ(OFI_ofi_DrawRasterData(s.c_str()), 2); }).empty());
    EXPECT_EQ(OFI_ofi_GetRasterData(path("none").c_str(), &w, &h, &v), 2);
    // A read failing inside the data leaves the record incomplete: the error word is set
    // and nothing more is written.
    ASSERT_EQ(OFI_ofi_InitialOfiFile(path("x.ofi").c_str()), 0);
    // The failure is armed only after the plot file is open, so it strikes while the raster file
    // is being read. This part opens and discards the file itself because the error word has to be
    // seen in between: once it is set, even the end code is refused with 1. It must be cleared
    // afterwards, or the picture below would not be written.
    KV_sys_FailRead(2);
    EXPECT_EQ(OFI_ofi_DrawRasterData(r.c_str()), 2);
    EXPECT_NE(error(), 0);
    EXPECT_EQ(OFI_ofi_WriteEndCode(), 1);
    OFI_ofi_DiscardOfiFile();
    EXPECT_FALSE(exists(path("x.ofi")));
    KV_u02_Blocks().MDFIL.error = 0;
    // Palette kind 8: 768 palette bytes; (24 + 768 + 3 + 1) / 2 words.
    std::vector<std::uint8_t> pal(768, 7);
    const std::uint8_t data[3] = {1, 2, 3};
    const OfiPicture pic{1, 0, 0, 0, 0, 0, 0, 0, 8, pal.data(), data, 3};
    const Bytes p = written([&] { EXPECT_EQ(OFI_ofi_DrawPicture(&pic), 0); });
    ASSERT_EQ(p.size(), 8u + 796u);
    // 398 words do not fit a length byte, so the count is read as the 32-bit value after the first
    // four bytes; 398 x 2 gives the 796 payload bytes.
    EXPECT_EQ(le::u32(&p[4]), 398u);
}

TEST_F(OfiDrawTest, RendererLineStylesAsPlotLineTypes) {
    // Renderer style and pattern flag, with the pattern line-style flag off and
    // on: the 'T' record written (dash x 16 + width), or none (-1).
    const struct { int style, patterned, flag, code; } cases[] = {
        {1, 0, 0, 1},       // style 1: dash 0, width 1
        {5, 0, 0, 0x21},    // dash 2, width 1
        {8, 0, 0, 0x40},    // dash 4
        {3, 1, 0, -1},      // a patterned line without the flag is style 0: current
        {150, 0, 0, -1},    // outside the table
        {3, 1, 1, 0x13},    // 203: dash 1, width 3
        {0, 1, 1, 0x03},    // 200: style 0, width 3
        {150, 1, 1, 0x53},  // 400: dash 5, width 3
        {150, 0, 1, 0x50},  // 300: dash 5, width 0
        {6, 0, 1, 0x31},    // 6 stays: dash 3, width 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.patterned) + "/" + std::to_string(c.flag));
        // Without a fresh start the rows would affect each other, as a record is written only on
        // change: after the row with code 0x40 the current style would no longer be 0, and the
        // next row, which expects no record, would write one. The pattern flag is set after SetUp
        // so that it holds for the call. Every row returns 0, whether or not a record is written.
        SetUp();
        KV_u02_Blocks().MDFIL.patternLineStyle = c.flag;
        const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_SetNewLineStyle(c.style, c.patterned), 0); });
        if (c.code < 0) EXPECT_TRUE(b.empty());
        else EXPECT_EQ(b, (Bytes{0x1B, '$', 'T', 1, static_cast<std::uint8_t>(c.code), 0}));
    }
}

TEST_F(OfiDrawTest, TextBoxLinesAndValueRecords) {
    KV_u02_Blocks().MDFIL.originX = 100;
    KV_u02_Blocks().MDFIL.originY = -50;
    // The origin is added before the conversion, and a half is added before the fraction is cut:
    // 2.6 - 50 + 0.5 = -46.9 gives -46 (D2 FF), and -3.7 + 100 + 0.5 = 96.8 gives 96.
    const double box[4] = {1.4, 2.6, -3.7, 4.0};
    EXPECT_EQ(written([&] {
                  EXPECT_EQ(OFI_ofi_DrawTextBoxLine(box), 0);
                  EXPECT_EQ(OFI_ofi_WriteDrawLongData('Z', -2), 0);
                  EXPECT_EQ(OFI_ofi_WriteDrawShortData('Y', 0x1234), 0);
              }),
              // (101, -46) (96, -45), truncated toward zero; then -2 as 32 bits; 0x1234 as 16.
              (Bytes{0x1B, '$', 'N', 4, 101, 0, 0xD2, 0xFF, 96, 0, 0xD3, 0xFF,
                     0x1B, '$', 'Z', 2, 0xFE, 0xFF, 0xFF, 0xFF, 0x1B, '$', 'Y', 1, 0x34, 0x12}));
}

TEST_F(OfiDrawTest, TheRendererWritesThroughTheseRecords) {
    // The service table is shared, so a full copy is kept and put back at the end; otherwise later
    // tests would draw through these writers. The checks use EXPECT, which goes on after a
    // failure, so the restoring line is still reached.
    const DispsvcServices keep = SSR_services();
    OFI_ofi_AttachRenderer();
    const DispsvcServices& s = SSR_services();
    EXPECT_EQ(s.drawLine, &OFI_ofi_DrawLine);
    EXPECT_EQ(s.drawDashLine, &OFI_ofi_DrawDashLine);
    EXPECT_EQ(s.drawCircle, &OFI_ofi_DrawCircle);
    EXPECT_EQ(s.drawDashCircle, &OFI_ofi_DrawDashCircle);
    EXPECT_EQ(s.setDrawColor, &OFI_ofi_SetDrawColor);
    EXPECT_EQ(s.setLineStyle, &OFI_ofi_SetLineStyle);
    EXPECT_EQ(s.setNewLineStyle, &OFI_ofi_SetNewLineStyle);
    EXPECT_EQ(s.setBoundInfo, &OFI_ofi_SetBoundInfo);
    EXPECT_EQ(s.drawFill, &OFI_ofi_DrawFill);
    EXPECT_EQ(s.setBound, &OFI_ofi_SetBound);
    EXPECT_EQ(s.setTextAttr, &OFI_ofi_SetTextAttr);
    EXPECT_EQ(s.setTextSlant, &OFI_ofi_SetTextSlant);
    EXPECT_EQ(s.setTextAngle, &OFI_ofi_SetTextAngle);
    EXPECT_EQ(s.drawSBCSText, &OFI_ofi_DrawSBCSText);
    EXPECT_EQ(s.drawDBCSText, &OFI_ofi_DrawDBCSText);
    EXPECT_EQ(s.drawTextBoxLine, &OFI_ofi_DrawTextBoxLine);
    EXPECT_EQ(s.setLineWeight, &OFI_ofi_SetLineWeight);
    EXPECT_EQ(s.formatKeyword, &OFI_ofi_fmtovplt);
    // The renderer's picture is the plot file's picture record.
    const std::uint8_t palette[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, data[3] = {1, 2, 3};
    // The same field values as in the table of the first test, so the same image has to come out
    // of the renderer's own picture type. A null picture and a missing palette are both refused
    // with 1.
    const DispsvcPicture pic{0x11223344, 5, 6, 7, 8, 1.5, -2.0, 9, 0, palette, data, 3};
    EXPECT_EQ(written([&] { EXPECT_EQ(s.drawPicture(&pic), 0); }), images("picture_0"));
    EXPECT_EQ(s.drawPicture(nullptr), 1);
    // A palette kind that needs a palette, without one: nothing written.
    const DispsvcPicture bare{0x11223344, 5, 6, 7, 8, 1.5, -2.0, 9, 0, nullptr, data, 3};
    EXPECT_TRUE(written([&] { EXPECT_EQ(s.drawPicture(&bare), 1); }).empty());
    SSR_services() = keep;
}

TEST_F(OfiDrawTest, CallsAreRecordedOnlyWhileRecording) {
    const double two[4] = {1, 2, 3, 4};
    // Recording is off at first, so this entry is dropped. OFI_rec_Clear both empties the list and
    // switches recording on.
    OFI_rec_Add("Before", {1});
    EXPECT_TRUE(OFI_rec_Calls().empty());
    OFI_rec_Clear();
    EXPECT_TRUE(OFI_rec_On());
    written([&] {
        OFI_ofi_DrawLine(2, two);
        OFI_ofi_SetBoundInfo('X', 1, '3');
        OFI_ofi_SetDrawColor(4);
    });
    // Exactly three entries also means that the opening and closing done around the lambda is not
    // recorded. Character arguments are kept as integers, coordinates go to a separate list, and 2
    // points give 4 doubles. The entries must be examined before OFI_rec_Stop, which leaves the
    // list empty.
    const auto& c = OFI_rec_Calls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].name, "DrawLine");
    EXPECT_EQ(c[0].args, (std::vector<int>{2}));
    EXPECT_EQ(c[0].points, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(c[1].name, "SetBoundInfo");
    EXPECT_EQ(c[1].args, (std::vector<int>{'X', 1, '3'}));
    EXPECT_TRUE(c[1].points.empty());
    EXPECT_EQ(c[2].name, "SetDrawColor");
    EXPECT_EQ(c[2].args, (std::vector<int>{4}));
    OFI_rec_Stop();
    EXPECT_FALSE(OFI_rec_On());
    EXPECT_TRUE(OFI_rec_Calls().empty());
    OFI_rec_Add("After", {1});
    EXPECT_TRUE(OFI_rec_Calls().empty());
}
