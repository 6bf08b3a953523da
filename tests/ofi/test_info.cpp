// Plot-information records: framing, the colour table, pen lists and their
// limit, the format drawing's identifier with its plot area, payload bounds.
#include "ofi/info.h"
#include "tests/ofi/fixture.h"

using OfiInfoTest = OfiTest;

TEST_F(OfiInfoTest, RecordsAsTheyAreLaidOut) {
    EXPECT_EQ(written([] { EXPECT_EQ(OFI_ofi_WritePenSpeed(0, nullptr), 0); }), images("pen_speed_none"));
    char id[20];
    std::memcpy(id, "FORMAT-A3          ", 20);
    id[19] = 0;   // written exactly as given
    EXPECT_EQ(written([&] { EXPECT_EQ(OFI_ofi_WriteFormatDrawingID(id), 0); }), images("format_id"));

    // Colour table: 488 bytes, length byte 242, quads {0, R, G, B}.
    std::uint8_t table[484];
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
    EXPECT_EQ(v, (Bytes{0x1B, '!', 'V', 1, 5, 0, 0x1B, '!', 'Z', 2, 0xFE, 0xFF, 0xFF, 0xFF,
                        0x1B, '!', 'I', 3, 0xCD, 0x05, 0x1A, 0x04, 'A', '4'}));
}

TEST_F(OfiInfoTest, PenListsAndPayloadsBeyondTheirBoundsWriteNothing) {
    const std::int16_t pens[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes none = written([&] {
        EXPECT_EQ(OFI_ofi_WritePlotInfo('4', pens, 3), 1);     // odd length
        EXPECT_EQ(OFI_ofi_WritePlotInfo('4', pens, 502), 1);   // over 500
    });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(error(), 0);
    const std::string f = path("p.ofi");
    ASSERT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
    EXPECT_EQ(OFI_ofi_WritePenPress(9, pens), 1);
    EXPECT_EQ(error(), ofiinfo::kErrTooManyPens);
    EXPECT_EQ(OFI_ofi_WritePenSpeed(8, pens), 1);   // nothing once the error word is set
    OFI_ofi_DiscardOfiFile();
    KV_u02_Blocks().MDFIL.error = 0;
    const Bytes eight = written([&] { EXPECT_EQ(OFI_ofi_WritePenSpeed(8, pens), 0); });
    EXPECT_EQ(eight.size(), 20u);
    EXPECT_EQ(eight[3], 8);
}
