// Plot-information records: framing, the colour table, pen lists and their
// limit, the format drawing's identifier with its plot area, payload bounds.
#include <functional>

#include "ofi/info.h"
#include "tests/ofi/fixture.h"

using OfiInfoTest = OfiTest;

TEST_F(OfiInfoTest, RecordsAsTheyAreLaidOut) {
    // No pens with a null list is valid and has its own image; a count of 1 with a null list is an
    // error, as the next test shows.
    EXPECT_EQ(written([] { EXPECT_EQ(OFI_ofi_WritePenSpeed(0, nullptr), 0); }), images("pen_speed_none"));
    char id[20];
    // The identifier is a fixed field of 20 bytes, not a terminated string, so the caller has to
    // supply all 20; the writer neither pads nor trims them.
    std::memcpy(id, "FORMAT-A3          ", 20);
    id[19] = 0;   // written exactly as given
    EXPECT_EQ(written([&] { EXPECT_EQ(OFI_ofi_WriteFormatDrawingID(id), 0); }), images("format_id"));

    // Colour table: 488 bytes, length byte 242, quads {0, R, G, B}.
    std::uint8_t table[484];
    // The three ramps differ, so exchanged channels would show in the bytes. 121 quads of 4 bytes
    // are 484 bytes, or 242 words, which still fits the length byte; the last quad, for i = 120,
    // starts at 4 + 480 and is 0, 120, 240, 135.
    for (int i = 0; i < 121; ++i) {
        table[4 * i] = 0;
        table[4 * i + 1] = static_cast<std::uint8_t>(i);
        table[4 * i + 2] = static_cast<std::uint8_t>(2 * i);
        table[4 * i + 3] = static_cast<std::uint8_t>(255 - i);
    }
    const Bytes t = written([&] { EXPECT_EQ(OFI_ofi_WriteColorTable(table), 0); });
    ASSERT_EQ(t.size(), 488u);
    EXPECT_EQ(Bytes(t.begin(), t.begin() + 4), (Bytes{0x1B, '!', '3', 242}));
    EXPECT_EQ(Bytes(t.begin() + 4 + 4 * 120, t.end()), (Bytes{0, 120, 240, 135}));

    // 16-bit, 32-bit values and the image information.
    const Bytes v = written([] {
        OFI_ofi_WriteCopyNumber(5);
        OFI_ofi_WriteImagePlotScale(-2);
        OFI_ofi_WriteImageInfo(1485, 1050, "A4");
    });
    // Numbers are little-endian: 1485 is 0x05CD and goes out as CD 05, and 1050 is 0x041A. The
    // copy number takes one word and the plot scale two, while the image information is two
    // numbers and two characters, three words in all.
    EXPECT_EQ(v, (Bytes{0x1B, '!', 'V', 1, 5, 0, 0x1B, '!', 'Z', 2, 0xFE, 0xFF, 0xFF, 0xFF,
                        0x1B, '!', 'I', 3, 0xCD, 0x05, 0x1A, 0x04, 'A', '4'}));
}

TEST_F(OfiInfoTest, PenListsAndPayloadsBeyondTheirBoundsWriteNothing) {
    const std::int16_t pens[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The length is in bytes and is checked before the data is read, since the array has only 18
    // bytes while 502 are claimed. These refusals leave the error word at 0, unlike the pen lists
    // below, which set it.
    const Bytes none = written([&] {
        EXPECT_EQ(OFI_ofi_WritePlotInfo('4', pens, 3), 1);     // odd length
        EXPECT_EQ(OFI_ofi_WritePlotInfo('4', pens, 502), 1);   // over 500
    });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(error(), 0);
    const std::string f = path("p.ofi");
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    // Nine pens exceed the limit of 8 and set the error word, after which even a valid list of 8
    // is refused. The word is cleared before the null list is tried, so that its refusal is caused
    // by the list and not by the earlier error. The file is opened directly because the error word
    // has to be read between calls.
    EXPECT_EQ(OFI_ofi_WritePenPress(9, pens), 1);
    EXPECT_EQ(error(), ofiinfo::kErrTooManyPens);
    EXPECT_EQ(OFI_ofi_WritePenSpeed(8, pens), 1);   // nothing once the error word is set
    KV_u02_Blocks().MDFIL.error = 0;
    EXPECT_EQ(OFI_ofi_WritePenSpeed(1, nullptr), 1);   // a list that is not there
    EXPECT_EQ(error(), ofiinfo::kErrTooManyPens);
    OFI_ofi_DiscardOfiFile();
    KV_u02_Blocks().MDFIL.error = 0;
    // The limit itself is accepted: 8 pens are 8 words, so the record has 4 + 16 = 20 bytes.
    const Bytes eight = written([&] { EXPECT_EQ(OFI_ofi_WritePenSpeed(8, pens), 0); });
    EXPECT_EQ(eight.size(), 20u);
    EXPECT_EQ(eight[3], 8);
}

// Every writer of the table once, with values of its own: ESC, '!', its code,
// the payload's length in words and the payload as laid out by hand
// (little-endian numbers, texts as given).
TEST_F(OfiInfoTest, EveryWriterByItsCodeAndPayload) {
    const std::int16_t area[4] = {100, -2, 300, 0x1234};
    const std::int16_t pens[3] = {7, 0x0102, -1};
    std::uint8_t image[32], plotter98[98], plotter62[62];
    // Each block starts at a different value (0x40, 0x80 and 0), so a writer that takes the wrong
    // block or length is noticed.
    for (int i = 0; i < 98; ++i) {
        if (i < 32) image[i] = static_cast<std::uint8_t>(0x40 + i);
        if (i < 62) plotter62[i] = static_cast<std::uint8_t>(0x80 + i);
        plotter98[i] = static_cast<std::uint8_t>(i);
    }
    // The length is given explicitly because these fields are written without a terminator.
    auto text = [](const char* s, std::size_t n) { return Bytes(s, s + n); };
    auto seq = [](std::uint8_t from, std::size_t n) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
        return b;
    };
    // Three writers share the code 'C' and differ only in payload: 32 bytes for the image and, by
    // the first argument of the plotter's writer, 98 bytes for 1 or 62 for 2. Negative numbers go
    // out in two's complement, so -1000 is 0xFFFFFC18 and is stored as 18 FC FF FF. A short value
    // keeps its low 16 bits: 0x12345 becomes 0x2345, stored as 45 23.
    const struct {
        const char* what;
        std::function<int()> write;
        char code;
        Bytes payload;
    } cases[] = {
        {"image note scale", [] { return OFI_ofi_WriteImageNoteScale(0x01020304); }, '0', {4, 3, 2, 1}},
        {"fill space", [] { return OFI_ofi_WriteFillSpace(0x0A0B); }, '1', {0x0B, 0x0A}},
        {"text box width", [] { return OFI_ofi_WriteTextBoxWidth(3); }, '2', {3, 0}},
        {"add info", [] { return OFI_ofi_WriteAddInfo("WXYZ", 4); }, '4', text("WXYZ", 4)},
        {"format drawing", [] { return OFI_ofi_WriteFormatDwg(1); }, 'A', {1, 0}},
        {"colour mode", [] { return OFI_ofi_WriteColorMode(2); }, 'B', {2, 0}},
        {"image pen control", [&] { return OFI_ofi_WriteImagePenControl(image); }, 'C', seq(0x40, 32)},
        {"plotter pen control 1", [&] { return OFI_ofi_WritePlotPenControl(1, plotter98); }, 'C', seq(0, 98)},
        {"plotter pen control 2", [&] { return OFI_ofi_WritePlotPenControl(2, plotter62); }, 'C', seq(0x80, 62)},
        {"file keep", [] { return OFI_ofi_WriteFileKeep(1); }, 'D', {1, 0}},
        {"group user", [] { return OFI_ofi_WriteGroupUser("GRP USER01"); }, 'E', text("GRP USER01", 10)},
        {"plotter", [] { return OFI_ofi_WritePlotter("PLOTTER-NAME-20CHARS"); }, 'G', text("PLOTTER-NAME-20CHARS", 20)},
        {"scale switch", [] { return OFI_ofi_WriteScaleSwitch(-1); }, 'H', {0xFF, 0xFF}},
        {"image info", [] { return OFI_ofi_WriteImageInfo(0x0201, 0x0403, "A3"); }, 'I', {1, 2, 3, 4, 'A', '3'}},
        {"dash length", [] { return OFI_ofi_WriteDashLength(250); }, 'J', {250, 0}},
        {"font type", [] { return OFI_ofi_WriteFontType(4); }, 'K', {4, 0}},
        {"image frame switch", [] { return OFI_ofi_WriteImageFrameSwitch(1); }, 'L', {1, 0}},
        {"clip type", [] { return OFI_ofi_WriteClipType(5); }, 'M', {5, 0}},
        {"pen speed", [&] { return OFI_ofi_WritePenSpeed(3, pens); }, 'N', {7, 0, 2, 1, 0xFF, 0xFF}},
        {"overplot id", [] { return OFI_ofi_WriteOverplotDrawingID("OVERPLOT-DRAWING-ID1"); }, 'O',
         text("OVERPLOT-DRAWING-ID1", 20)},
        {"output id", [] { return OFI_ofi_WriteOutputDrawingID("OUTPUT-DRAWING-ID-02"); }, 'P',
         text("OUTPUT-DRAWING-ID-02", 20)},
        {"pen press", [&] { return OFI_ofi_WritePenPress(2, pens); }, 'Q', {7, 0, 2, 1}},
        {"plot area", [&] { return OFI_ofi_WritePlotArea(area); }, 'R', {100, 0, 0xFE, 0xFF, 0x2C, 1, 0x34, 0x12}},
        {"format scale", [] { return OFI_ofi_WriteFormatScale(1); }, 'S', {1, 0}},
        {"operation mode", [] { return OFI_ofi_WriteOperationMode(6); }, 'T', {6, 0}},
        {"character set", [] { return OFI_ofi_WriteCharacterSet(8); }, 'U', {8, 0}},
        {"copy number", [] { return OFI_ofi_WriteCopyNumber(999); }, 'V', {0xE7, 3}},
        {"convert units", [] { return OFI_ofi_WriteConvertUnits(25); }, 'W', {25, 0}},
        {"plotter type", [] { return OFI_ofi_WritePlotterType("HP7A"); }, 'X', text("HP7A", 4)},
        {"format drawing area", [&] { return OFI_ofi_WriteFormatDwgArea(area); }, 'Y',
         {100, 0, 0xFE, 0xFF, 0x2C, 1, 0x34, 0x12}},
        {"image plot scale", [] { return OFI_ofi_WriteImagePlotScale(-1000); }, 'Z', {0x18, 0xFC, 0xFF, 0xFF}},
        {"short data", [] { return OFI_ofi_WritePlotShortData('q', 0x12345); }, 'q', {0x45, 0x23}},
        {"long data", [] { return OFI_ofi_WritePlotLongData('r', -2); }, 'r', {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int r = -9;
        const Bytes got = written([&] { r = c.write(); });
        EXPECT_EQ(r, 0);
        // The header is built from the payload, so each payload in the table must have an even
        // number of bytes; an odd one would be halved downward and give a wrong expected length.
        // The 98-byte block, for example, gives 49.
        Bytes want = {0x1B, '!', static_cast<std::uint8_t>(c.code), static_cast<std::uint8_t>(c.payload.size() / 2)};
        want.insert(want.end(), c.payload.begin(), c.payload.end());
        EXPECT_EQ(got, want);
    }
    // The format drawing's identifier and the plot area that follows it,
    // {59990, 59990, 60000, 60000} as unsigned words.
    const Bytes f = written([] { EXPECT_EQ(OFI_ofi_WriteFormatDrawingID("FORMAT-DRAWING-ID-03"), 0); });
    Bytes want = {0x1B, '!', 'F', 10};
    const Bytes id = text("FORMAT-DRAWING-ID-03", 20);
    want.insert(want.end(), id.begin(), id.end());
    const Bytes a = {0x1B, '!', 'R', 4, 0x56, 0xEA, 0x56, 0xEA, 0x60, 0xEA, 0x60, 0xEA};
    want.insert(want.end(), a.begin(), a.end());
    EXPECT_EQ(f, want);
}
