// The element inquiry panel's state: an element loaded with its directory
// words, the table's rows and pages, typed index, raw and interpreted
// words (none written past the payload), the chain, writing back, and the
// print file name.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "commands/inquire/panel.h"
#include "store/cont.h"
#include "store/elem.h"
#include "tests/store/fixture.h"

namespace {

// The panel's state is a global, so it is reset before each test and again before the store
// beneath it is taken down.
class PanelState : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        INQ_panel_ResetState();
    }
    void TearDown() override {
        INQ_panel_ResetState();
        StoreTest::TearDown();
    }
    // Word i holds the real i, so the raw column shows its bit pattern while the interpreted one
    // can be given as a real.
    static ElementHandle Polyline(int words) {
        std::vector<std::uint32_t> data(static_cast<std::size_t>(words));
        for (int i = 0; i < words; ++i) data[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>(static_cast<float>(i));
        std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(words), data.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    static void Open(const ElementHandle& h) {
        INQPANEL.handle = h;
        INQ_panel_Reload();
        // The first row is set after loading, so each test starts at word 0 whatever page an
        // earlier element was left on.
        INQPANEL.firstRow = 0;
    }
    static std::string Raw(int r) {
        std::string i, raw, m;
        INQ_panel_RowTexts(r, i, raw, m);
        return raw;
    }
};

TEST_F(PanelState, RowsAndPages) {
    Open(Polyline(5));
    EXPECT_EQ(INQPANEL.length, 5);
    EXPECT_EQ(INQPANEL.attributes[0], 21);
    // The raw column is the word as an unsigned integer: 4.0f appears as 1082130432.
    EXPECT_EQ(Raw(4), std::to_string(std::bit_cast<std::uint32_t>(4.0f)));
    EXPECT_EQ(Raw(5), " ") << "rows past the payload are blank";
    Open(Polyline(20));
    INQ_panel_PageForward();
    // One page is 13 rows. A second step would start at word 26, past the twenty words, so the
    // page stays; stepping back stops at 0 in the same way.
    EXPECT_EQ(INQPANEL.firstRow, 13);
    INQ_panel_PageForward();
    EXPECT_EQ(INQPANEL.firstRow, 13);
    INQ_panel_PageBack();
    EXPECT_EQ(INQPANEL.firstRow, 0);
    INQ_panel_PageBack();
    EXPECT_EQ(INQPANEL.firstRow, 0);
}

TEST_F(PanelState, TypedIndexLandsInItsRow) {
    Open(Polyline(100));
    struct Case { int row; const char* typed; int first; };
    // The first row becomes the typed index less the row it was typed in: 30 - 2 = 28. The result
    // is then held within the payload, so 500 - 2 ends at 99, the last word, and 1 - 5 at 0.
    for (const Case c : {Case{2, "30", 28}, Case{2, "500", 99}, Case{5, "1", 0}}) {
        INQ_panel_ApplyValue(101 + 3 * c.row, c.typed);
        EXPECT_EQ(INQPANEL.firstRow, c.first) << c.typed;
    }
}

TEST_F(PanelState, WordsEditedWithinThePayloadAndWrittenBack) {
    const ElementHandle h = Polyline(5);
    Open(h);
    // A blank row shows no word: typing there writes nothing past the copy.
    INQ_panel_ApplyValue(101 + 3 * 7 + 1, "99");
    INQ_panel_PageForward();
    INQ_panel_ApplyValue(102, "99");
    // Typing must never lengthen the copy, since its size is the element's length in the store.
    EXPECT_EQ(INQPANEL.payload.size(), 5u);
    INQ_panel_PageBack();
    // Row 1's raw key takes the digits as the word itself, while row 2's interpreted key takes
    // them as a real and keeps its bits.
    INQ_panel_ApplyValue(102 + 3 * 1, "1234");
    INQ_panel_ApplyValue(103 + 3 * 2, "2.5");
    std::uint32_t w[5];
    MS_elem_ReadData(h, 5, 0, w);
    // The store is read directly, so this sees its own words and not the panel's edited copy.
    EXPECT_EQ(w[1], std::bit_cast<std::uint32_t>(1.0f)) << "nothing reaches the store before the store key";
    INQ_panel_StoreElement();
    MS_elem_ReadData(h, 5, 0, w);
    EXPECT_EQ(w[1], 1234u);
    EXPECT_EQ(w[2], std::bit_cast<std::uint32_t>(2.5f));
}

TEST_F(PanelState, EmptyHandlesChainAndPrintName) {
    INQ_panel_ApplyValue(1, "0");
    // The empty element is not of length 0: it is shown with a length of 1 and type 0.
    EXPECT_EQ(INQPANEL.length, 1);
    EXPECT_EQ(INQPANEL.attributes[0], 0);
    const ElementHandle first = Polyline(3);
    // A second element is stored so that the first has a neighbour to step to.
    Polyline(3);
    Open(first);
    INQ_panel_StepChain(true);
    EXPECT_EQ(INQPANEL.attributes[0], 21) << "the next element on the chain";
    INQ_panel_StepChain(false);
    EXPECT_EQ(INQPANEL.handle.number, first.number);
    // Back along the chain to its start: before the first, the empty element.
    for (int i = 0; i < 50 && INQPANEL.handle.number != 0; ++i) INQ_panel_StepChain(false);
    // The walk back is limited to 50 steps, so a chain that never reached its start would fail
    // here and not hang the test.
    EXPECT_EQ(INQPANEL.handle.number, 0);
    EXPECT_EQ(INQPANEL.length, 1);
    EXPECT_EQ(INQPANEL.attributes[0], 0);
    INQ_panel_ApplyValue(1005, "listing.txt");
    EXPECT_TRUE(INQPANEL.printToFile);
    // A blank name turns printing to a file off again.
    INQ_panel_ApplyValue(1005, " ");
    EXPECT_FALSE(INQPANEL.printToFile);
}

}  // namespace
