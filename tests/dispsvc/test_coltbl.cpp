// The colour-table file: sections, columns and bad values.
#include <cstring>
#include <fstream>

#include "dispsvc/coltbl.h"
#include "tests/dispsvc/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The table tests store a path in the shared KVFILE block, call CLM_mltcl_GetKVCOLORTBL with a
// table number and a section mask, and read the result from the shared KVCOLTBL block. The path
// has to be stored first, since the reader takes no file name. KVCOLTBL keeps its values between
// calls, which lets a test plant a value and see whether a section was reset, read or left alone.
// The column parser and the RGB quantiser are called directly.
class ColtblTest : public DispsvcTest {
protected:
    // The whole field is zeroed first so that no tail of a longer earlier name remains, and the
    // strict ASSERT_LT keeps at least one zero byte after the name.
    void useFile(const std::string& name) {
        std::memset(KV_u02_Blocks().KVFILE.colourTable, 0, sizeof KV_u02_Blocks().KVFILE.colourTable);
        ASSERT_LT(name.size(), sizeof KV_u02_Blocks().KVFILE.colourTable);
        std::memcpy(KV_u02_Blocks().KVFILE.colourTable, name.data(), name.size());
    }
    void useFixture() { useFile(std::string(KV_TEST_DATA) + "/dispsvc_colours.tbl"); }
    std::vector<int> rgb(const std::int32_t* c) { return {c[0], c[1], c[2]}; }
};

}  // namespace

TEST_F(ColtblTest, EverySectionOfTheFixture) {
    useFixture();
    ASSERT_EQ(CLM_mltcl_GetKVCOLORTBL(2, 0), 0);
    const ColourTableBlock& t = KVCOLTBL;
    EXPECT_EQ(t.tableNumber, 2);
    // 50 % of 255 is 127.5, which becomes 145 in red and green but 171 in blue: the channels do
    // not share one set of levels.
    EXPECT_EQ(rgb(t.table[0]), (std::vector<int>{145, 145, 171}));   // 50 %
    EXPECT_EQ(rgb(t.table[1]), (std::vector<int>{255, 255, 255}));   // not in the table
    EXPECT_EQ(rgb(t.table[2]), (std::vector<int>{36, 74, 255}));
    EXPECT_EQ(rgb(t.table[119]), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(t.system[0]), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(t.system[1][0], -1);   // a value over 100
    EXPECT_EQ(t.system[4][0], -1);   // a white background is ignored
    EXPECT_EQ(rgb(t.system[6]), (std::vector<int>{0, 0, 171}));
    EXPECT_EQ(t.lineWeightFlag, 1);
    EXPECT_EQ(std::vector<int>(t.lineWeight, t.lineWeight + 3), (std::vector<int>{7, -1, 9}));
    EXPECT_EQ(t.viewCount, 3);
    // The string is built with an explicit length of 2, so the code needs no terminating zero.
    EXPECT_EQ(std::string(t.views[1].code, 2), "EF");
    EXPECT_EQ(t.views[1].colour, 119);
    EXPECT_EQ(std::vector<int>(t.classColour, t.classColour + 4), (std::vector<int>{4, -1, 6, -1}));
    EXPECT_EQ(t.overlay[0], 33);
    EXPECT_EQ(t.overlay[199], 35);
    EXPECT_EQ(t.overlay[1], 9999);
    EXPECT_EQ(std::vector<int>(t.priority, t.priority + 3), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(t.pointColour, 5);
    EXPECT_EQ(t.gridColour, 0);
    EXPECT_EQ(std::vector<int>(t.further, t.further + 3), (std::vector<int>{-2, 12, -1}));
}

TEST_F(ColtblTest, TableNumbersAndMasks) {
    useFixture();
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(-1, 0), 0);   // the header names table 2
    EXPECT_EQ(KVCOLTBL.tableNumber, 2);
    EXPECT_EQ(rgb(KVCOLTBL.table[0]), (std::vector<int>{145, 145, 171}));
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(1, colsec::table), 0);
    EXPECT_EQ(rgb(KVCOLTBL.table[0]), (std::vector<int>{255, 0, 0}));

    // Only the view colours are reset and read.
    KVCOLTBL.pointColour = 77;
    // The fixture holds 3 view colours and point colour 5, so a 3 must come from this read and a
    // surviving 77 proves that the point colour was not touched.
    KVCOLTBL.viewCount = 0;
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(2, colsec::view), 0);
    EXPECT_EQ(KVCOLTBL.pointColour, 77);
    EXPECT_EQ(KVCOLTBL.viewCount, 3);

    // A wanted table the file lacks consumes the rest of the file.
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(7, 0), 0);
    // A missing table is not an error: the call returns 0 and only the table number -1 tells. The
    // sections were reset beforehand and keep their reset values.
    EXPECT_EQ(KVCOLTBL.tableNumber, -1);
    EXPECT_EQ(KVCOLTBL.pointColour, 0);
    EXPECT_EQ(KVCOLTBL.viewCount, 0);

    // Table 0 reads and resets nothing, even without a file.
    KVCOLTBL.pointColour = 66;
    useFile("/nonexistent/colours.tbl");
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(0, 0), 0);
    EXPECT_EQ(KVCOLTBL.pointColour, 66);
    // The reset comes before the file is opened, so a failed read returns 1 and still loses the
    // old 66.
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(2, colsec::ptcol), 1);
    EXPECT_EQ(KVCOLTBL.pointColour, 0);
}

TEST_F(ColtblTest, BlankCountsLongLinesAndBadColumns) {
    TempDir dir;
    const std::string name = dir.str() + "/c.tbl";
    {
        // The inner block closes the stream, so the text is on disk before the reader opens it.
        std::ofstream f(name);
        f << "VIEW COLOR\n          AB   5\n          CD   6\n";
        f << "PTCOL" << std::string(300, ' ') << "9\n";       // column 12 blank; the rest is cut
        f << "dccolr        7 1234567890\n";
    }
    useFile(name);
    EXPECT_EQ(CLM_mltcl_GetKVCOLORTBL(2, 0), 0);
    EXPECT_EQ(KVCOLTBL.viewCount, 0);
    EXPECT_EQ(KVCOLTBL.pointColour, 0);
    EXPECT_EQ(KVCOLTBL.further[0], 7);
    EXPECT_EQ(KVCOLTBL.further[1], -1);
}

// Leading blanks are skipped and a blank ends the number, so " 1 2" gives 1, but a letter touching
// a digit rejects the field. A text shorter than the width ends at its terminator.
TEST_F(ColtblTest, ColumnNumbers) {
    const struct { const char* text; int value; } cases[] = {
        {"  12", 12}, {"12  ", 12}, {"    ", -1}, {"", -1}, {" 1 2", 1}, {" -1 ", -1}, {"1a  ", -1}, {"7", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(CLM_mltcl_ParseColumnInt(c.text, 4), c.value) << '"' << c.text << '"';
}

TEST_F(ColtblTest, QuantiserLevels) {
    const struct { int p[3]; int v[3]; } cases[] = {
        {{50, 50, 50}, {145, 145, 171}}, {{0, 100, 0}, {0, 255, 0}}, {{14, 30, 67}, {36, 74, 171}},
        {{7, 7, 16}, {0, 0, 0}},   // 18 lies as near 0 as 36: the lower level wins
    };
    for (const auto& c : cases) {
        // The conversion overwrites its argument. For example 14, 30 and 67 % are 35.7, 76.5 and
        // 170.85 of 255 and become 36, 74 and 171.
        std::int32_t v[3] = {c.p[0], c.p[1], c.p[2]};
        CLM_mltcl_ConvertRGBValue(v);
        EXPECT_EQ(rgb(v), (std::vector<int>(c.v, c.v + 3))) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}

TEST_F(ColtblTest, TheShippedColourTableLoads) {
    useFile(std::string(KV_SOURCE_DIR) + "/data/kvcolour.tbl");
    ASSERT_EQ(CLM_mltcl_GetKVCOLORTBL(-1, 0), 0);
    EXPECT_EQ(KVCOLTBL.tableNumber, 1);
    EXPECT_EQ(rgb(KVCOLTBL.table[0]), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgb(KVCOLTBL.table[1]), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::vector<int>(KVCOLTBL.priority, KVCOLTBL.priority + 3), (std::vector<int>{2, 3, 4}));
    // The fixture's white background leaves -1 here; 0 shows that this file's background was
    // accepted.
    EXPECT_EQ(KVCOLTBL.system[4][0], 0);
}
