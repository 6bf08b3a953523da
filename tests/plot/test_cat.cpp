// The plotter catalogue: card images, defaults and lookups.
#include <gtest/gtest.h>

#include "defaults/install.h"
#include "plot/cat.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(PlotterCatalogue, CardsDefaultsAndUnits) {
    const std::string cont = std::string("PLOTTER 'LONG ONE' 4 10 20") + std::string(45, ' ') + "*\nC 1 2 3 4\n";
    const std::string text = "* a comment\n"
                             "PLOTTER BARE 0\n"
                             "PLOTTER CM 2 30 40 CENTIMETRE\n" +
                             cont + "SHEET S 1.5 2.5\n";
    int count = 0;
    std::vector<PlotterEntry> e;
    ASSERT_EQ(PLT_cat_LoadText(text, count, e), 0);
    ASSERT_EQ(count, 4);
    // Without width and height: 11 by 8.5 inches, area x -11..0, y 0..8.5, no format flag.
    EXPECT_EQ(e[0].name, "BARE");
    EXPECT_DOUBLE_EQ(e[0].width, 11.0);
    EXPECT_DOUBLE_EQ(e[0].xMin, -11.0);
    EXPECT_DOUBLE_EQ(e[0].yMax, 8.5);
    EXPECT_EQ(e[0].formatFlag, 0);
    EXPECT_DOUBLE_EQ(e[1].unitFactor, 2.54);
    EXPECT_DOUBLE_EQ(e[1].xMin, -30.0);
    EXPECT_EQ(e[1].formatFlag, 1);
    // The continued card: its unit and area come from the next line.
    EXPECT_EQ(e[2].name, "LONG ONE");
    EXPECT_DOUBLE_EQ(e[2].unitFactor, 2.54);
    EXPECT_DOUBLE_EQ(e[2].xMin, 1.0);
    EXPECT_DOUBLE_EQ(e[2].yMax, 4.0);
    EXPECT_EQ(e[3].kind, 1);
    EXPECT_DOUBLE_EQ(e[3].value2, 2.5);
}

TEST(PlotterCatalogue, AnEntryWithANumberThatIsNoneIsRefused) {
    // A paper, an area or a value that is no finite number gives no entry:
    // every frame computed from it would be none.
    for (const char* bad : {"PLOTTER BAD 1 nan 8.5\n", "PLOTTER BAD 1 11 inf\n", "PLOTTER BAD 1 11 8.5 I -nan 0 0 8\n",
                            "SHEET BAD nan 2\n"}) {
        int count = 0;
        std::vector<PlotterEntry> e;
        ASSERT_EQ(PLT_cat_LoadText(std::string(bad) + "PLOTTER GOOD 2 11 8.5\n", count, e), 0) << bad;
        ASSERT_EQ(count, 1) << bad;
        EXPECT_EQ(e[0].name, "GOOD") << bad;
    }
}

TEST(PlotterCatalogue, LookupByNameThenNumber) {
    int count = 0;
    std::vector<PlotterEntry> e;
    PLT_cat_LoadText("PLOTTER ALPHA1 1\nPLOTTER ALPHA2 2\nPLOTTER BETA 3\nSHEET BETAX 1 2\n", count, e);
    struct Case { const char* name; int number; int result, found; };
    const Case cases[] = {
        {"ALPHA", 2, 0, 1},      // begins two names: ambiguous, the number decides
        {"ALPHA", 7, -1, 99},    // and no number matches
        {"BE", 0, 0, 2},         // the sheet entry takes no part
        {"BETAMAX   ", 0, 0, 2}, // the name is the beginning of the search text
        {"ALPHA1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int number = c.number;
        EXPECT_EQ(PLT_cat_FindByName(c.name, count, e, number), c.result) << c.name;
        EXPECT_EQ(number, c.found) << c.name;
    }
}

TEST(PlotterCatalogue, ShippedCatalogueLoads) {
    ScopedEnv env;
    env.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
    kvdtrdv_install_reset();
    int count = 0;
    ASSERT_EQ(PLT_cat_Count(1, count), 0);
    EXPECT_GE(count, 3);
    PlotterEntry entry;
    int number = 0;
    ASSERT_EQ(PLT_cat_Find("A0", number, entry), 0);
    EXPECT_DOUBLE_EQ(entry.unitFactor, 25.4);
    PLT_cat_Count(0, count);
    kvdtrdv_install_reset();
}

}  // namespace
