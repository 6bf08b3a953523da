// The plot command header: printer paper, the step and resolution, the
// colour table of a colour plotter, and the plotter table.
#include "dispsvc/mltcl.h"
#include "ofi/cmd.h"
#include "tests/ofi/fixture.h"

namespace {

// Fixture that puts one ordinary drawing into schedule entry 0 on top of the reset blocks. Its
// helpers build the expected record bytes by hand, so a header read back through written() is
// compared with bytes the writer had no part in.
class OfiCmdTest : public OfiTest {
protected:
    void SetUp() override {
        OfiTest::SetUp();
        // The tests name this entry by passing 1 to the OFI calls, so number 1 there goes with
        // index 0 here.
        ScheduleEntry& e = KV_u02_Blocks().SCHEDULE.entry[0];
        // The drawing name is a blank-padded field of 20 characters. Exactly 20 bytes are copied,
        // so no terminator lands in the field that follows.
        std::memcpy(e.drawing, "DWG-1               ", 20);
        std::memcpy(e.group, "GRP", 4);
        std::memcpy(e.user, "USR", 4);
        e.paper = '4';
        e.copies = 1;
    }
    // The device name is the first four bytes of OUTPARM, so d needs at least four characters and
    // no terminator is stored. The rest of the block keeps what earlier steps put there.
    static void device(const char* d) { std::memcpy(&KV_u02_Blocks().OUTPARM, d, 4); }
    // Records of a command header by code.
    static std::vector<Record> records(const Bytes& b) {
        // A framing error is reported without stopping the test, because a function that returns a
        // value cannot use ASSERT. The records walked before the error are still returned.
        std::vector<Record> r;
        EXPECT_TRUE(walk(b, r));
        return r;
    }
    // Returns the first record with this code and ignores the class byte. The pointer points into
    // r, so the vector must outlive it: keep the vector in a local, or use the result within the
    // same expression.
    static const Record* find(const std::vector<Record>& r, char code) {
        for (const Record& x : r)
            if (x.code == code) return &x;
        return nullptr;
    }
    std::string table(const std::string& text) {
        const std::string t = path("plotter.tbl");
        // The temporary stream closes at the end of this statement, so the whole table is on disk
        // before a reader opens it.
        std::ofstream(t) << text;
        std::snprintf(KV_u02_Blocks().KVFILE.plotterTable, 257, "%s", t.c_str());
        return t;
    }
    // A plot-information record laid out by hand: ESC '!' code length, payload.
    static Bytes info(char code, const Bytes& payload) {
        // The length byte counts 16-bit words, so 20 characters give 10. The payload must have an
        // even size and stay below 255 words, since 255 marks the long form that walk() reads
        // differently.
        Bytes b{0x1B, '!', static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(payload.size() / 2)};
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }
    // Low byte first. A negative value comes out in two's complement, so -1 becomes FF FF.
    static Bytes w16(std::initializer_list<int> v) {
        Bytes b;
        for (int x : v) b.insert(b.end(), {static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>((x >> 8) & 0xFF)});
        return b;
    }
    // Low byte first, shifted as unsigned so that negative values keep their bit pattern: -2000 is
    // FFFFF830 and gives 30 F8 FF FF.
    static Bytes w32(std::initializer_list<std::int32_t> v) {
        Bytes b;
        for (std::int32_t x : v)
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(x) >> (8 * i)));
        return b;
    }
    static Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }
    static Bytes cat(std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    }
    // 11-double plot area: centre 0, 0, scale 1, height h, width w (mm).
    static std::vector<double> area(double h, double w) { return {0, 0, 1, 0, 1, h, w, 0, 0, 0, 0}; }
};

}  // namespace

TEST_F(OfiCmdTest, PrinterPaperOverTheResolution) {
    device("PRN2");
    // PRN2 reads the second printer line, index 1. The text before the comma is the printer's name
    // and the 3 after it is the margin code.
    std::snprintf(KV_u02_Blocks().KVHC.printer[1], 50, "LASER,3");
    const auto a = area(100, 200);
    int r = -1;
    const Bytes b = written([&] { r = OFI_ofi_PlotCommandPut(1, 0, a.data()); });
    ASSERT_EQ(r, 0);
    const auto recs = records(b);
    // The larger side is 200 mm, and 200 / 60 is well under 20, so the step stays at its lower
    // limit of 20.
    const Record* w = find(recs, 'W');   // convert units: step 20 micrometres
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(le::u16(&b[w->payloadAt]), 20);
    const Record* i = find(recs, 'I');
    ASSERT_NE(i, nullptr);
    // One millimetre is 50 units of 0.02 mm, so A4 with margin code 3 is 14850 by 10500 units.
    EXPECT_EQ(le::u16(&b[i->payloadAt]), 297 * 50);
    EXPECT_EQ(le::u16(&b[i->payloadAt + 2]), 210 * 50);
    EXPECT_EQ(std::string(b.begin() + long(i->payloadAt) + 4, b.begin() + long(i->payloadAt) + 6), "A4");
    // The printer's name is expected as three letters and a blank, while the plotter test below
    // expects four letters, HPGL out of HPGLX.
    EXPECT_EQ(Bytes(b.begin() + long(find(recs, 'X')->payloadAt), b.begin() + long(find(recs, 'X')->payloadAt) + 4),
              (Bytes{'L', 'A', 'S', ' '}));
    // The plot area: 200 x 100 mm over 0.02 mm, then 2000 more.
    const Record* pa = find(recs, 'R');
    ASSERT_NE(pa, nullptr);
    // The record has the width first, although the plot area array holds the height before the
    // width.
    EXPECT_EQ(le::u16(&b[pa->payloadAt]), 10000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 2]), 5000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 4]), 12000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 6]), 7000);

    // Margin code 0 refuses A4: the header ends with 808.
    std::snprintf(KV_u02_Blocks().KVHC.printer[1], 50, "LASER,0");
    // Only the result matters here, so the bytes are dropped. The helper still checks that the
    // file opens and closes with 0 around the refused header.
    written([&] { r = OFI_ofi_PlotCommandPut(1, 0, a.data()); });
    EXPECT_EQ(r, oficmd::kPrinterArea);
}

// Compares a complete plotter header byte for byte, so the order of the records counts as much as
// their contents. Afterwards it checks what the header left in the shared blocks, then writes a
// printer header over that same state.
TEST_F(OfiCmdTest, PlotterHeaderRecordByRecord) {
    device("PLT1");
    SharedBlocks& k = KV_u02_Blocks();
    std::snprintf(k.KVHC.plotter[0], 50, "HPGLX");
    BlockOUTPARM& o = k.OUTPARM;
    o.userInfo = 1;
    o.word4 = 3;
    o.mm8 = 2.7;
    o.value16 = 6.324;
    o.word24 = 0;
    o.value32 = 4.5;
    o.mm48 = 1.0;
    o.fontType = 3;
    o.clipType = 'S';
    std::memcpy(o.penMode, "HML", 3);
    for (int i = 0; i < 15; ++i) o.pens[i] = i + 1;
    // In the C record this pen must appear as -1, between pens 3 and 5.
    o.pens[3] = 0;   // low byte 0: no pen
    // Only the low 16 bits are written, so 0x10001 is expected as 1.
    const std::int32_t words[5] = {0x10001, 2, 3, 4, -5};
    // These go out multiplied by 1000 as 32-bit whole numbers. The fourth comes to about 3001.5
    // and is expected as 3001.
    const double scaled[5] = {0.5, 1.25, -2, 3.0015, 0};
    for (int i = 0; i < 5; ++i) o.penWords[i] = words[i], o.penScaled[i] = scaled[i];
    // One zero in each list, at different places, must turn into -1 in the N and Q records.
    const std::uint8_t speeds[8] = {1, 2, 0, 4, 5, 6, 7, 8}, press[8] = {9, 0, 11, 12, 13, 14, 15, 16};
    std::memcpy(o.speeds, speeds, 8);
    std::memcpy(o.pressures, press, 8);
    o.characterSet = 7;
    o.operationMode = 'A';
    o.colourMode = 0;
    ScheduleEntry& e = k.SCHEDULE.entry[0];
    e.copies = 7;
    e.dropFile = 1;
    // The header is expected to bring this 3 down to 1, both in MDFIL and in the schedule entry
    // itself.
    e.formatScale = 3;
    // Centre (10, 20), scale 2, angle 0.5, note scale 3, 100 x 150 mm.
    const double a[11] = {10, 20, 2, 0.5, 3, 100, 150, 0, 0, 0, 0};
    const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, a), 0); });
    const Bytes want = cat({
        info('E', text("GRP USR   ")),
        info('4', text("KVUSER  ")),
        info('P', text("DWG-1               ")),
        info('X', text("HPGL")),
        info('G', text("PLT1                ")),
        info('W', w16({20})),       // 300 mm / 60 is below 20
        info('H', w16({2})),
        info('B', w16({0})),
        // Form 0: the largest of 8 and the pens, 15 pens, 5 words, 5 values x 1000.
        info('C', cat({w16({15, 1, 2, 3, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, -5}),
                       w32({500, 1250, -2000, 3001, 0})})),
        info('K', w16({3})),
        info('M', w16({0})),
        info('N', w16({1, 2, -1, 4, 5, 6, 7, 8})),
        info('Q', w16({9, -1, 11, 12, 13, 14, 15, 16})),
        info('U', w16({7})),
        info('T', w16({0})),
        info('A', w16({0})),
        info('S', w16({1})),
        info('Y', w16({0, 0, 0, 0})),
        info('1', w16({50})),      // 1 mm over 0.02
        info('D', w16({0})),
        info('V', w16({7})),
        info('J', w16({100})),     // 2 whole mm over 0.02
        info('2', w16({3})),
        info('R', w16({15000, 10000, 17000, 12000})),   // 150 x 100 mm at scale 2 over 0.02
    });
    // Formats bytes for the failure message and starts a new line at each 1B, so the two dumps can
    // be compared record by record. A payload byte of 1B breaks the line too. The buffer holds one
    // separator, two digits and the terminator.
    auto hex = [](const Bytes& x) {
        std::string t;
        char c[4];
        for (std::uint8_t v : x) std::snprintf(c, sizeof c, v == 0x1B ? "\n%02X" : " %02X", v), t += c;
        return t;
    };
    EXPECT_EQ(b, want) << hex(b) << "\n--" << hex(want);
    const BlockMDFIL& f = k.MDFIL;
    EXPECT_EQ(f.resolution, 0.02);
    EXPECT_EQ(f.longFormPolylines, 1);
    EXPECT_EQ(f.colourRange, 0);
    EXPECT_EQ(f.copies, 7);
    EXPECT_EQ(f.formatPlotted, 0);
    EXPECT_EQ(f.formatScale, 1);
    EXPECT_EQ(e.formatScale, 1);
    EXPECT_EQ(f.areaTaken, 0);
    EXPECT_EQ(f.plotterTextSingle, 1);
    EXPECT_EQ(f.plotterTextDouble, 1);
    // The letters H, M and L set above map to 2, 0 and 1.
    EXPECT_EQ(f.penMode[0], 2);
    EXPECT_EQ(f.penMode[1], 0);
    EXPECT_EQ(f.penMode[2], 1);
    const BlockHCPRM& h = k.HCPRM;
    EXPECT_EQ(h.noteScale, 3.0);
    EXPECT_EQ(h.deviceKind, 2);
    EXPECT_DOUBLE_EQ(h.penWidth, 1.0);   // 6.324 / 3.162 / the scale 2
    EXPECT_EQ(h.value24, 4.5);
    EXPECT_EQ(h.fillSpacing, 1.0);
    EXPECT_EQ(h.dashLength, 2);
    // Slot 4 is left out of the loop, because the note scale from that slot is checked in HCPRM
    // instead.
    const double drm[7] = {10, 20, 2, 0.5, 0, 100, 150};
    for (int i : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(k.DRMCM.area[i], drm[i]) << i;
    EXPECT_EQ(k.WNDW.scale, 0.5);

    // A printer: the fill spacing 0.282 mm, the first pen-mode word 2, no plotter text.
    device("PRN1");
    std::snprintf(k.KVHC.printer[0], 50, "INK,3");
    const Bytes p = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, a), 0); });
    std::vector<Record> rs;
    ASSERT_TRUE(walk(p, rs));
    const Record* fill = find(rs, '1');
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(le::u16(&p[fill->payloadAt]), 14);   // 0.282 / 0.02
    EXPECT_EQ(h.fillSpacing, 0.282);
    EXPECT_EQ(h.deviceKind, 0);
    EXPECT_EQ(f.longFormPolylines, 0);
    EXPECT_EQ(f.plotterTextSingle, 0);
    EXPECT_EQ(f.plotterTextDouble, 0);
    EXPECT_EQ(f.penMode[0], 2);
    // The paper size is kept in units as well: 297 x 50 and 210 x 50.
    EXPECT_EQ(f.paperWidth, 14850);
    EXPECT_EQ(f.paperHeight, 10500);
    // The expected plotter header above has no record with this code. It holds a 32-bit value.
    const Record* ns = find(rs, '0');
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(le::u32(&p[ns->payloadAt]), 3000u);   // the note scale x 1000
}

// Takes the plot area from a plotter table row that the entry's format drawing names, first
// through OFI_ofi_PlotterArea directly and then through the whole header, which must agree with
// it.
TEST_F(OfiCmdTest, APlotterTableAreaForTheFormatDrawing) {
    // Row x0 10, x1 410, y0 20, y1 320 (mm).
    table("FRAME               /        /05/10/410/20/320\n"
          "MARKED              /        /06/10/410/20/320/*\n"
          "LARGE               /        /07/10/1510/20/1220\n"
          "TURNED              /        /08/410/10/20/320\n");
    device("PLT1");
    ScheduleEntry& e = KV_u02_Blocks().SCHEDULE.entry[0];
    e.formatFlag = 1;
    const BlockMDFIL& f = KV_u02_Blocks().MDFIL;
    struct Case {
        const char* name;
        int formatScale;
        double scale;
        // The expected result is 1 only for the row that raises the resolution. A row that gives
        // no area still returns 0, so taken has to be read to tell the two apart.
        int result, taken, resolution;
        // The words run x0, x1, y0, y1 as in the table row, whereas the MDFIL area below runs x0,
        // y0, x1, y1.
        std::int16_t words[4];
        double mdfil[4];   // x0, y0, x1, y1
    };
    // In the second case 10, 410, 20 and 320 times the scale 3 give 30, 1230, 60 and 960.
    const Case cases[] = {
        // The words are the row's values; 400 / 60 is not above 20: the resolution stays.
        {"FRAME", 0, 3, 0, 1, 20, {10, 410, 20, 320}, {10, 20, 410, 320}},
        // With the format scale switch the words take the plot scale, the values not.
        {"FRAME", 1, 3, 0, 1, 20, {30, 1230, 60, 960}, {10, 20, 410, 320}},
        // 1500 / 60 = 25: the resolution (25 + 1) / 1000 mm.
        {"LARGE", 0, 1, 1, 1, 26, {10, 1510, 20, 1220}, {10, 20, 1510, 1220}},
        // x0 above x1: no area.
        {"TURNED", 0, 1, 0, 0, 20, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.formatScale));
        // The field is blank-padded, so it is cleared first; otherwise the end of a longer earlier
        // name would remain.
        std::memset(e.formatDrawing, ' ', 20);
        std::memcpy(e.formatDrawing, c.name, std::strlen(c.name));
        e.formatScale = c.formatScale;
        // Gives each direct call the same starting point, whatever resolution the previous case's
        // header left.
        KV_u02_Blocks().MDFIL.resolution = 0;
        std::int32_t taken = -1;
        // Preset to -1 so that the zeros expected for TURNED prove the call wrote them.
        std::int16_t words[4] = {-1, -1, -1, -1};
        EXPECT_EQ(OFI_ofi_PlotterArea(1, c.scale, &taken, words), c.result);
        EXPECT_EQ(taken, c.taken);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(words[i], c.words[i]) << i;
        if (c.taken) {
            for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(f.area[i], c.mdfil[i]) << i;
        }
        // The whole header: the convert units and the format area record.
        e.formatScale = c.formatScale;
        auto h = area(100, 200);
        // Slot 2 of the plot area is the scale, so the header gets the same scale as the direct
        // call.
        h[2] = c.scale;
        const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, h.data()), 0); });
        const auto rs = records(b);
        EXPECT_EQ(le::u16(&b[find(rs, 'W')->payloadAt]), c.resolution);
        const Record* y = find(rs, 'Y');
        // Read as signed 16-bit words at offsets 0, 2, 4 and 6. Without an area all four must be
        // 0.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(le::s16(&b[y->payloadAt + 2 * std::size_t(i)]), c.taken ? c.words[i] : 0) << i;
        EXPECT_EQ(f.areaTaken, c.taken);
        EXPECT_EQ(le::u16(&b[find(rs, 'A')->payloadAt]), 1);   // a format drawing is plotted
    }

    // A marked row: the format area words are 0 and the plot area is the row's,
    // 400 x 300 mm over 0.02 mm.
    std::memset(e.formatDrawing, ' ', 20);
    std::memcpy(e.formatDrawing, "MARKED", 6);
    e.formatScale = 0;
    const auto h = area(100, 200);
    const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, h.data()), 0); });
    const auto rs = records(b);
    EXPECT_EQ(Bytes(b.begin() + long(find(rs, 'Y')->payloadAt), b.begin() + long(find(rs, 'Y')->payloadAt) + 8), Bytes(8, 0));
    // 410 - 10 and 320 - 20 mm over 0.02 give 20000 and 15000, and the second pair is 2000 more on
    // each side. The 100 x 200 mm passed in is not used.
    EXPECT_EQ(Bytes(b.begin() + long(find(rs, 'R')->payloadAt), b.begin() + long(find(rs, 'R')->payloadAt) + 8),
              w16({20000, 15000, 22000, 17000}));
    EXPECT_EQ(f.rowMarked, 1);
    // A sheet row decides by its own format flag.
    KV_u02_Blocks().SCHEDULE.entry[0].sheetRow = 2;
    // The entry's formatFlag is still 1 from above, yet the A record must now be 0, because this
    // test sets no flag for the sheet row.
    const Bytes s = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, h.data()), 0); });
    EXPECT_EQ(le::u16(&s[find(records(s), 'A')->payloadAt]), 0);
    EXPECT_EQ(KV_u02_Blocks().MDFIL.formatPlotted, 0);
}

// The step is the larger side divided by 60, plus 1, once that quotient exceeds 20; otherwise it
// is 20. The call returns the step and also stores it.
TEST_F(OfiCmdTest, StepCountsByTheLargerSide) {
    // 600 / 60 is 10, so 20 stays; 3000 / 60 is 50 and gives 51; 1260 / 60 is 21 and gives 22. The
    // larger side is the width in the first case and the height in the others.
    const struct { double h, w; int step; } cases[] = {{100, 600, 20}, {3000, 10, 51}, {1260, 5, 22}};
    for (const auto& c : cases) {
        std::int16_t s = 0;
        const auto a = area(c.h, c.w);
        EXPECT_EQ(OFI_ofi_AreaStepCount(a.data(), &s), c.step) << c.h;
        EXPECT_EQ(s, c.step);
    }
}

TEST_F(OfiCmdTest, ColourPlotterWritesItsTableAfterThePenControl) {
    device("PLT2");
    KV_u02_Blocks().OUTPARM.colourMode = 1;
    // 48 pens: each cut to 16 bits, the largest first.
    for (int i = 0; i < 48; ++i) KV_u02_Blocks().OUTPARM.pens48[i] = 3 * i - 7;
    // The other pens run from -7 to 134 and none has a low byte of 0, so no pen turns into -1.
    // This one stays the largest even after the cut.
    KV_u02_Blocks().OUTPARM.pens48[20] = 0x12345;   // 0x2345
    // The base fixture does not reset MLTCL, so the test keeps a copy and puts it back after the
    // loop.
    const ColourState keep = MLTCL;
    for (int i = 0; i <= 120; ++i) {
        // The three columns get different values that all fit in a byte (2 x 120 is 240), so
        // swapped columns would show.
        MLTCL.map[i][0] = i;
        MLTCL.map[i][1] = 2 * i;
        MLTCL.map[i][2] = 255 - i;
    }
    const auto a = area(100, 200);
    // The table is written only with bit value 2. Running 0 second also shows that colourRange
    // goes back to 0.
    for (int bit : {2, 0}) {
        SCOPED_TRACE(bit);
        KV_u02_Blocks().MDFIL.plotterBits = static_cast<std::uint8_t>(bit);
        const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, a.data()), 0); });
        const auto recs = records(b);
        std::string codes;
        for (const Record& r : recs) codes += r.code;
        // Colour mode, pen control, (colour table,) font type.
        EXPECT_NE(codes.find(bit == 2 ? "BC3K" : "BCK"), std::string::npos) << codes;
        const Record* pen = find(recs, 'C');
        // One word for the largest pen and 48 for the pens make 49 words, or 98 bytes.
        ASSERT_EQ(pen->payloadBytes, 98u);
        EXPECT_EQ(le::s16(&b[pen->payloadAt]), 0x2345);
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ(le::s16(&b[pen->payloadAt + 2 + 2 * std::size_t(i)]), i == 20 ? 0x2345 : 3 * i - 7) << i;
        EXPECT_EQ(le::u16(&b[find(recs, 'B')->payloadAt]), 1);
        EXPECT_EQ(KV_u02_Blocks().MDFIL.colourRange, bit == 2 ? 1 : 0);
        if (bit != 2) continue;
        const Record* t = find(recs, '3');
        // 121 entries of 4 bytes, a zero byte and the three colour values. That is 242 words,
        // which still fits the short length form.
        ASSERT_EQ(t->payloadBytes, 484u);
        for (std::size_t i = 0; i <= 120; ++i)
            EXPECT_EQ(Bytes(b.begin() + long(t->payloadAt + 4 * i), b.begin() + long(t->payloadAt + 4 * i + 4)),
                      (Bytes{0, std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(255 - i)})) << i;
    }
    MLTCL = keep;
    // Colour modes other than 0 and 1 write no colour-mode record.
    KV_u02_Blocks().OUTPARM.colourMode = 2;
    const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, a.data()), 0); });
    EXPECT_EQ(find(records(b), 'B'), nullptr);
    // The mode is stored even though no record announces it.
    EXPECT_EQ(KV_u02_Blocks().MDFIL.colourMode, 2);
}

// Results: 0 for a row found, 1 when the table cannot be opened, 2 when no row matches, 4 when a
// row cannot be read. Looking for NONE gives 2 despite the bad rows, so a name search judges only
// the row whose name matches.
TEST_F(OfiCmdTest, PlotterTableRows) {
    // Name in columns 0..19, '/' in column 20 or 29, fields from column 30.
    table("# plotter table\n"
          "A3-FRAME            /        /01/10/400/20/287/*\n"
          "A4-FRAME                     /02/10/200/20/287\n"
          "BAD-ROW             /        /03/10/xx/20/287\n"
          "SHORT               /        /04/10/20\n"
          "HUGE                /        /9e21/10/200/20/287\n"
          "no slash in column twenty or twenty-nine\n"
          "NO-NUMBER           /        /  /10/20/30/40\n");
    // The lower-case a4-frame must find the A4-FRAME row, so case does not matter. That row also
    // shows that a slash in column 29 alone is enough.
    const struct { int kind; const char* name; int number; int result; double x1; int marked; } cases[] = {
        {oficmd::kByName, "A3-FRAME", 0, 0, 400, 1}, {oficmd::kByName, "a4-frame", 0, 0, 200, 0},
        {oficmd::kByNumber, "", 2, 0, 200, 0},        {oficmd::kByName, "BAD-ROW", 0, 4, 0, 0},
        {oficmd::kByName, "SHORT", 0, 4, 0, 0},       {oficmd::kByName, "NONE", 0, 2, 0, 0},
        {oficmd::kByName, "HUGE", 0, 4, 0, 0},        // a row number no whole number holds
        {oficmd::kByNumber, "", 9, 4, 0, 0},          // meets the row without a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char name[20];
        std::memset(name, ' ', 20);
        std::memcpy(name, c.name, std::strlen(c.name));
        std::int32_t number = c.number;
        double a1 = 0, a2 = 0, a3 = 0, a4 = 0;
        // Preset to -1, so that the 0 for an unmarked row shows it was written.
        KV_u02_Blocks().MDFIL.rowMarked = -1;
        EXPECT_EQ(OFI_ofi_ReadPlotterTable(c.kind, name, &number, &a1, &a2, &a3, &a4), c.result);
        if (c.result != 0) continue;
        // The four outputs follow the row's order x0, x1, y0, y1, so a2 is x1 and a4 is y1.
        EXPECT_EQ(a2, c.x1);
        EXPECT_EQ(a4, 287);
        EXPECT_EQ(KV_u02_Blocks().MDFIL.rowMarked, c.marked);
    }
    // This path is in the test's own directory and was never written, so opening it fails.
    std::snprintf(KV_u02_Blocks().KVFILE.plotterTable, 257, "%s", path("none.tbl").c_str());
    char name[20] = {};
    std::int32_t number = 0;
    double a = 0;
    // One variable serves for all four outputs, since only the result is looked at.
    EXPECT_EQ(OFI_ofi_ReadPlotterTable(oficmd::kByName, name, &number, &a, &a, &a, &a), 1);
}

// The printers' paper areas in millimetres by the margin code after the
// printer line's last comma (0..4; another or none is 1) and the paper
// letter, the paper's name in word 2; A4 with margin 0 is refused, another
// paper letter leaves the words 0.
TEST_F(OfiCmdTest, PrinterPaperAreasByMarginAndPaper) {
    // Sizes are whole millimetres here; the header turns them into units. Code 7 and the line
    // without a comma both give the sizes of code 1.
    const struct { const char* line; char paper; int result, width, height; } cases[] = {
        {"INK,0", '3', 0, 203, 256}, {"INK,1", '3', 0, 270, 378}, {"INK,2", '3', 0, 290, 378},
        {"INK,3", '3', 0, 297, 420}, {"INK,4", '3', 0, 344, 568}, {"INK,0", '4', 1, 0, 0},
        {"INK,1", '4', 0, 270, 202}, {"INK,2", '4', 0, 290, 202}, {"INK,3", '4', 0, 297, 210},
        {"INK,4", '4', 0, 344, 243}, {"INK,7", '4', 0, 270, 202}, {"INK", '3', 0, 270, 378},
        {"INK,2", '5', 0, 0, 0},
    };
    for (const char* dev : {"PRN1", "PRN2"}) {
        device(dev);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(dev) + " " + c.line + " " + c.paper);
            std::snprintf(KV_u02_Blocks().KVHC.printer[dev[3] - '1'], 50, "%s", c.line);
            // The other printer's line gets code 4, so reading the wrong line would give width 344
            // where the case expects something else.
            std::snprintf(KV_u02_Blocks().KVHC.printer[dev[3] == '1' ? 1 : 0], 50, "OTHER,4");
            KV_u02_Blocks().SCHEDULE.entry[0].paper = c.paper;
            std::int16_t out[3] = {-1, -1, -1};
            EXPECT_EQ(OFI_ofi_PrinterArea(1, out), c.result);
            EXPECT_EQ(out[0], c.width);
            EXPECT_EQ(out[1], c.height);
            const bool named = c.width != 0;
            // The paper's name is two characters packed into one word, first letter in the low
            // byte: A4 is 0x3441.
            EXPECT_EQ(static_cast<std::uint16_t>(out[2]), named ? le::u16(reinterpret_cast<const std::uint8_t*>(
                                                                      c.paper == '3' ? "A3" : "A4"))
                                                                : 0u);
        }
    }
    // A plotter has no printer paper: the result is 1 and the width is set to 0.
    device("PLT1");
    std::int16_t out[3] = {-1, -1, -1};
    EXPECT_EQ(OFI_ofi_PrinterArea(1, out), 1);
    EXPECT_EQ(out[0], 0);
}
