// The plot command header: printer paper, the step and resolution, the
// colour table of a colour plotter, and the plotter table.
#include "ofi/cmd.h"
#include "tests/ofi/fixture.h"

namespace {

class OfiCmdTest : public OfiTest {
protected:
    void SetUp() override {
        OfiTest::SetUp();
        ScheduleEntry& e = KV_u02_Blocks().SCHEDULE.entry[0];
        std::memcpy(e.drawing, "DWG-1               ", 20);
        std::memcpy(e.group, "GRP", 4);
        std::memcpy(e.user, "USR", 4);
        e.paper = '4';
        e.copies = 1;
    }
    static void device(const char* d) { std::memcpy(&KV_u02_Blocks().OUTPARM, d, 4); }
    // Records of a command header by code.
    static std::vector<Record> records(const Bytes& b) {
        std::vector<Record> r;
        EXPECT_TRUE(walk(b, r));
        return r;
    }
    static const Record* find(const std::vector<Record>& r, char code) {
        for (const Record& x : r)
            if (x.code == code) return &x;
        return nullptr;
    }
    std::string table(const std::string& text) {
        const std::string t = path("plotter.tbl");
        std::ofstream(t) << text;
        std::snprintf(KV_u02_Blocks().KVFILE.plotterTable, 257, "%s", t.c_str());
        return t;
    }
    // 11-double plot area: centre 0, 0, scale 1, height h, width w (mm).
    static std::vector<double> area(double h, double w) { return {0, 0, 1, 0, 1, h, w, 0, 0, 0, 0}; }
};

}  // namespace

TEST_F(OfiCmdTest, PrinterPaperOverTheResolution) {
    device("PRN2");
    std::snprintf(KV_u02_Blocks().KVHC.printer[1], 50, "LASER,3");
    const auto a = area(100, 200);
    int r = -1;
    const Bytes b = written([&] { r = OFI_ofi_PlotCommandPut(1, 0, a.data()); });
    ASSERT_EQ(r, 0);
    const auto recs = records(b);
    const Record* w = find(recs, 'W');   // convert units: step 20 micrometres
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(le::u16(&b[w->payloadAt]), 20);
    const Record* i = find(recs, 'I');
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(le::u16(&b[i->payloadAt]), 297 * 50);
    EXPECT_EQ(le::u16(&b[i->payloadAt + 2]), 210 * 50);
    EXPECT_EQ(std::string(b.begin() + long(i->payloadAt) + 4, b.begin() + long(i->payloadAt) + 6), "A4");
    EXPECT_EQ(Bytes(b.begin() + long(find(recs, 'X')->payloadAt), b.begin() + long(find(recs, 'X')->payloadAt) + 4),
              (Bytes{'L', 'A', 'S', ' '}));
    // The plot area: 200 x 100 mm over 0.02 mm, then 2000 more.
    const Record* pa = find(recs, 'R');
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(le::u16(&b[pa->payloadAt]), 10000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 2]), 5000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 4]), 12000);
    EXPECT_EQ(le::u16(&b[pa->payloadAt + 6]), 7000);

    // Margin code 0 refuses A4: the header ends with 808.
    std::snprintf(KV_u02_Blocks().KVHC.printer[1], 50, "LASER,0");
    written([&] { r = OFI_ofi_PlotCommandPut(1, 0, a.data()); });
    EXPECT_EQ(r, oficmd::kPrinterArea);
}

TEST_F(OfiCmdTest, StepCountsByTheLargerSide) {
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
    const auto a = area(100, 200);
    for (int bit : {2, 0}) {
        SCOPED_TRACE(bit);
        KV_u02_Blocks().MDFIL.plotterBits = static_cast<std::uint8_t>(bit);
        const Bytes b = written([&] { EXPECT_EQ(OFI_ofi_PlotCommandPut(1, 0, a.data()), 0); });
        const auto recs = records(b);
        std::string codes;
        for (const Record& r : recs) codes += r.code;
        // Colour mode, pen control, (colour table,) font type.
        EXPECT_NE(codes.find(bit == 2 ? "BC3K" : "BCK"), std::string::npos) << codes;
        EXPECT_EQ(find(recs, 'C')->payloadBytes, 98u);
    }
}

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
        KV_u02_Blocks().MDFIL.rowMarked = -1;
        EXPECT_EQ(OFI_ofi_ReadPlotterTable(c.kind, name, &number, &a1, &a2, &a3, &a4), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(a2, c.x1);
        EXPECT_EQ(a4, 287);
        EXPECT_EQ(KV_u02_Blocks().MDFIL.rowMarked, c.marked);
    }
    std::snprintf(KV_u02_Blocks().KVFILE.plotterTable, 257, "%s", path("none.tbl").c_str());
    char name[20] = {};
    std::int32_t number = 0;
    double a = 0;
    EXPECT_EQ(OFI_ofi_ReadPlotterTable(oficmd::kByName, name, &number, &a, &a, &a, &a), 1);
}
