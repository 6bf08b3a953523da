// The plot set-up form driven by the operator's events: pages edited, saved
// and read back equal, a unit change there and back, refused entries that
// keep the operator on them and save nothing, a save that cannot be written,
// closing with changes, the built-in devices of page 7, a new device from a
// template in the user's own directory, and the colour, width and port items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "plot/dev.h"
#include "plot/form.h"
#include "session/input.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/widg.h"

namespace {

constexpr std::int32_t kFreePaperItem = 511;

// A millimetre device: every length of the file is in millimetres.
constexpr const char* kMillimetreDevice =
    "Device definition\n"
    "::BEGIN;\n"
    "::DEVICE_TITLE = \"Test plotter\";\n"
    "::DEVICE_TYPE = PL4;\n"
    "::UNITS = MM;\n"
    "::PAPER = 420, 297;\n"
    "::STEPS = 40;\n"
    "::MARGINS = 5, 5, 2, 2;\n"
    "::PENWIDTH = 0.35;\n"
    "::OUTPUT = \"plot.hp\";\n"
    "::END;\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlotForm : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        PLT_form_ResetState();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        env_.set(kUserDeviceSetting, (dir_.path() / "own").c_str());
        kvdtrdv_install_reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        device_ = (dir_.path() / "test.dev").string();
        std::ofstream(device_) << kMillimetreDevice;
    }
    void TearDown() override {
        PLT_form_ResetState();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        kvdtrdv_install_reset();
    }
    static Panel* Main() { return PLOTFORM.main.get(); }
    static Panel* Page() { return PLT_form_PagePanel(); }
    static Panel* PanelOf(std::int32_t key) { return key < 100 ? Main() : Page(); }
    static void Offer(RawEvent raw) {
        std::int16_t word = 0;
        PLT_form_Event(&raw, &word);
    }
    static void Click(std::int32_t key) {
        ASSERT_NE(PanelOf(key), nullptr) << key;
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*PanelOf(key), key, raw)) << key;
        Offer(raw);
    }
    // A click into an entry, the text typed there and Enter.
    static void Type(std::int32_t key, const char* text) {
        Click(key);
        ASSERT_EQ(Page()->editKey, key);
        UIT_panel_SetItemText(Page(), key, "");
        Offer(TextEvent(text));
        Offer(KeyEvent("enter"));
    }
    static void Choose(std::int32_t key, std::int32_t row) {
        PanelItem* item = UIT_panel_FindItem(Page(), key);
        ASSERT_NE(item, nullptr) << key;
        UIT_panel_ListPick(row, nullptr, std::get<ChoiceList>(item->ext).listWindow);
        RawEvent wake;
        wake.kind = RAW_SPECIAL5;
        Offer(wake);
    }
    static std::string Shown(std::int32_t key) {
        const PanelItem* item = UIT_panel_FindItem(PanelOf(key), key);
        return item ? item->text : "?";
    }
    static bool Enabled(std::int32_t key) {
        const PanelItem* item = UIT_panel_FindItem(PanelOf(key), key);
        return item && !item->disabled;
    }
    static OutputDevice& Dev() { return *PLOTFORM.device; }
    void OpenNamed(std::int32_t page = 1) {
        PLT_form_Open(device_.c_str(), page);
        ASSERT_GE(PLOTFORM.form, 0);
        ASSERT_TRUE(Main());
        ASSERT_TRUE(PLOTFORM.device);
        ASSERT_EQ(PLOTFORM.page, page);
    }
    ScopedEnv env_;
    TempDir dir_;
    std::string device_;
};

TEST_F(PlotForm, PagesEditedAndSavedReadBackEqual) {
    OpenNamed(5);
    EXPECT_EQ(PLOTFORM.named, 1);
    EXPECT_EQ(Shown(pfkey::fileName), device_);
    EXPECT_EQ(Shown(pfkey::description), "Test plotter");
    // The page shows the file's millimetres, not the device's inches.
    EXPECT_EQ(Shown(520), "420");
    EXPECT_EQ(Shown(521), "297");
    Type(520, "594");
    EXPECT_FLOAT_EQ(Dev().paperWidth, 594.0f);
    EXPECT_EQ(PLOTFORM.modified, 1);
    EXPECT_EQ(Page()->editKey, 521) << "the edit moves to the next entry";
    Click(572);
    EXPECT_EQ(Dev().orientation, 1);
    // A named paper the catalogue knows is written by its name, one it does
    // not know by its size: both read back with the size chosen.
    Click(507);
    EXPECT_NEAR(Dev().paperWidth, 11.6929 * 25.4, 1e-2);
    ASSERT_EQ(PLT_form_Save(), 0);
    EXPECT_NE(readAll(device_).find("PAPER = \"A3\""), std::string::npos);
    Click(502);
    EXPECT_EQ(Dev().paperName.value_or(""), "B");
    ASSERT_EQ(PLT_form_Save(), 0);
    DevicePtr b = PLT_dev_Create(device_.c_str());
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->paperWidth, 11.0, 1e-4);
    EXPECT_NEAR(b->paperHeight, 17.0, 1e-4);
    Click(kFreePaperItem);
    EXPECT_EQ(Page()->editKey, 520);
    Type(520, "594");
    Type(521, "297");
    Click(4);
    ASSERT_EQ(PLOTFORM.page, 4);
    EXPECT_EQ(Shown(430), "5");
    Type(431, "7.5");
    Click(6);
    Type(621, "out/plot.hp");
    Type(603, "3");
    Click(12);  // save; the named form closes
    EXPECT_EQ(PLOTFORM.form, -1);

    DevicePtr back = PLT_dev_Create(device_.c_str());
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->paperWidth, 594.0 / 25.4, 1e-4);
    EXPECT_NEAR(back->paperHeight, 297.0 / 25.4, 1e-4);
    EXPECT_NEAR(back->margins[1], 7.5 / 25.4, 1e-5);
    EXPECT_NEAR(back->margins[0], 5.0 / 25.4, 1e-5);
    EXPECT_NEAR(back->penWidth, 0.35 / 25.4, 1e-6);
    EXPECT_NEAR(back->secondUnitFactor, 40.0, 1e-4);
    EXPECT_EQ(back->orientation, 1);
    EXPECT_EQ(back->maxCopies, 3);
    EXPECT_EQ(back->outputFileName.value_or(""), "out/plot.hp");
    EXPECT_EQ(back->description.value_or(""), "Test plotter");
}

TEST_F(PlotForm, EveryPageLoadsCleanlyAndNamesItsItems) {
    const std::string before = kvdtrdv_status_view().text;
    OpenNamed(1);
    const std::int32_t items[kPlotFormPages + 1] = {0, 142, 241, 351, 434, 574, 642, 704, 802, 901};
    for (std::int32_t page = 1; page <= kPlotFormPages; ++page) {
        ASSERT_EQ(PLT_form_ShowPage(page, page), 0) << page;
        EXPECT_NE(UIT_panel_FindItem(Page(), items[page]), nullptr) << page;
        EXPECT_LE(PLOTFORM.applyList.size(), kPlotApplyItems);
    }
    EXPECT_EQ(PLOTFORM.modified, 0) << "pages shown and applied as they were change nothing";
    EXPECT_EQ(kvdtrdv_status_view().text, before);
}

TEST_F(PlotForm, AUnitChangeThereAndBackRestoresTheLengths) {
    OpenNamed(1);
    EXPECT_EQ(Shown(pfkey::unit), "millimetre");
    Click(131);  // inch
    EXPECT_FLOAT_EQ(Dev().unitFactor, 1.0f);
    EXPECT_NEAR(Dev().paperWidth, 420.0 / 25.4, 1e-4);
    EXPECT_NEAR(Dev().penWidth, 0.35 / 25.4, 1e-6);
    EXPECT_NEAR(Dev().secondUnitFactor, 40.0 * 25.4, 1e-3);
    EXPECT_EQ(Shown(pfkey::unit), "inch");
    Click(133);  // millimetre again
    EXPECT_NEAR(Dev().paperWidth, 420.0, 1e-3);
    EXPECT_NEAR(Dev().margins[0], 5.0, 1e-5);
    EXPECT_NEAR(Dev().secondUnitFactor, 40.0, 1e-4);
    // A factor typed: 0 would zero every length and the next change divide
    // by it; it is refused, nothing changes and the field stays to be mended.
    Type(137, "0");
    EXPECT_EQ(PLOTFORM.errorItem, 137);
    EXPECT_EQ(Page()->editKey, 137);
    EXPECT_NEAR(Dev().paperWidth, 420.0, 1e-3);
    EXPECT_FLOAT_EQ(Dev().unitFactor, 25.4f);
    Type(137, "2.54");
    EXPECT_EQ(PLOTFORM.errorItem, 0);
    EXPECT_NEAR(Dev().paperWidth, 42.0, 1e-4);
    EXPECT_EQ(UIT_panel_GetItemState(Page(), 134), 1) << "the centimetre item follows";
}

TEST_F(PlotForm, ARefusedEntryKeepsTheOperatorOnItAndSavesNothing) {
    const std::string before = readAll(device_);
    OpenNamed(5);
    Type(520, "-5");
    EXPECT_EQ(PLOTFORM.errorItem, 520);
    EXPECT_FLOAT_EQ(Dev().paperWidth, 420.0f) << "nothing written";
    EXPECT_EQ(Shown(520), "-5") << "the typed value stays, not one bounded into the range";
    Click(12);
    EXPECT_GE(PLOTFORM.form, 0) << "the form stays open";
    EXPECT_EQ(Page()->editKey, 520);
    EXPECT_EQ(readAll(device_), before);
    Click(3);
    EXPECT_EQ(PLOTFORM.page, 5) << "no other page while an entry is refused";
    EXPECT_EQ(UIT_panel_GetItemState(Main(), 5), 1);
    EXPECT_EQ(UIT_panel_GetItemState(Main(), 3), 0);
    EXPECT_FALSE(Enabled(1)) << "the named form offers pages 2 to 6";
    // Bounds of the colour tables: the count, and an entry beyond it.
    Type(520, "400");
    Click(2);
    ASSERT_EQ(PLOTFORM.page, 2);
    Type(209, "300");
    EXPECT_EQ(PLOTFORM.errorItem, 209);
    Type(209, "8");
    EXPECT_EQ(Dev().colourCountDefined, 8);
    Type(210, "9");
    EXPECT_EQ(PLOTFORM.errorItem, 210);
    EXPECT_EQ(PLOTFORM.colourEntry, 0);
}

TEST_F(PlotForm, ASaveThatCannotBeWrittenSaysSoAndKeepsTheChanges) {
    OpenNamed(5);
    Type(520, "500");
    // A directory path through a regular file: no one can write there.
    const std::string bad = device_ + "/inside.dev";
    UIT_panel_SetItemText(Main(), pfkey::fileName, bad.c_str());
    Click(12);
    EXPECT_GE(PLOTFORM.form, 0);
    EXPECT_EQ(Shown(pfkey::message), pfmsg::notSaved);
    EXPECT_EQ(PLOTFORM.modified, 1);
    EXPECT_EQ(readAll(device_).find("500"), std::string::npos);
    // Back to its own name: saved, and the old file replaced whole.
    UIT_panel_SetItemText(Main(), pfkey::fileName, device_.c_str());
    ASSERT_EQ(PLT_form_Save(), 0);
    EXPECT_EQ(Shown(pfkey::message), pfmsg::saved);
    EXPECT_EQ(PLOTFORM.modified, 0);
    DevicePtr back = PLT_dev_Create(device_.c_str());
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->paperWidth, 500.0 / 25.4, 1e-4);
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_TRUE(e.path().filename() == "test.dev" || e.path().filename() == "own") << e.path();
}

TEST_F(PlotForm, ClosingWithChangesDiscardAndTheBuiltInDevices) {
    PLT_form_Open(nullptr, 5);
    ASSERT_GE(PLOTFORM.form, 0);
    EXPECT_EQ(PLOTFORM.named, 0);
    EXPECT_EQ(PLOTFORM.driverKind, 2) << "the built-in values name no type";
    Type(561, "2");
    EXPECT_EQ(PLOTFORM.modified, 1);
    EXPECT_FALSE(Enabled(pfkey::close)) << "changes first";
    EXPECT_EQ(PLT_form_Quit(0), 0);
    EXPECT_GE(PLOTFORM.form, 0);
    EXPECT_EQ(Shown(pfkey::message), pfmsg::unsaved);
    Click(pfkey::discard);
    ASSERT_EQ(PLOTFORM.page, 7);
    EXPECT_EQ(PLOTFORM.modified, 0);
    EXPECT_FLOAT_EQ(Dev().resolutionFactor, 1.0f) << "the changes are dropped, not only forgotten";
    // The two built-in devices lead the list; choosing one turns save-as and
    // delete off, a shipped file turns them on.
    ASSERT_GE(PLOTFORM.definitions.size(), 3u);
    EXPECT_EQ(PLOTFORM.definitions[0].description, kBuiltInDeviceText[0]);
    Choose(704, 1);
    EXPECT_EQ(PLOTFORM.builtIn, 1);
    EXPECT_FALSE(Enabled(pfkey::saveAs));
    EXPECT_FALSE(Enabled(703));
    EXPECT_TRUE(Enabled(702));
    Choose(704, 2);
    EXPECT_EQ(PLOTFORM.builtIn, 0);
    EXPECT_TRUE(Enabled(pfkey::saveAs));
    EXPECT_TRUE(Enabled(703));
    // Delete removes a listed device file only, whatever is typed as its name.
    UIT_panel_SetItemText(Page(), 701, device_.c_str());
    Click(703);
    EXPECT_TRUE(std::filesystem::exists(device_));
    EXPECT_EQ(Shown(pfkey::message), pfmsg::noDelete);
    Choose(704, 2);
    Click(702);
    ASSERT_EQ(PLOTFORM.page, 1);
    EXPECT_EQ(PLOTFORM.opened, 1);
    EXPECT_EQ(Shown(pfkey::fileName), PLOTFORM.definitions[2].path);
    Click(pfkey::close);
    EXPECT_EQ(PLOTFORM.form, -1);
}

TEST_F(PlotForm, ANewDeviceFromATemplateGoesIntoTheUsersDirectory) {
    const std::filesystem::path own = dir_.path() / "own";
    std::filesystem::create_directories(own);
    std::ofstream(own / "mine.dev") << "Device definition\n::BEGIN;\n::DEVICE_TITLE = \"My template\";\n"
                                       "::DEVICE_TYPE = PRN;\n::OUTPUT = \"/tmp/somewhere/\";\n::END;\n";
    PLT_form_Open(nullptr, 9);
    ASSERT_GE(PLOTFORM.form, 0);
    ASSERT_EQ(PLOTFORM.page, 9);
    ASSERT_FALSE(PLOTFORM.definitions.empty());
    EXPECT_EQ(PLOTFORM.definitions[0].description, "My template") << "the user's own files first";
    Choose(901, 0);
    ASSERT_EQ(PLOTFORM.page, 1);
    EXPECT_EQ(PLOTFORM.newDevice, 1);
    EXPECT_EQ(PLOTFORM.opened, 1);
    const std::string made = (own / "device0.dev").string();
    EXPECT_EQ(Shown(pfkey::fileName), made);
    EXPECT_FALSE(std::filesystem::exists(made)) << "the name is only taken";
    EXPECT_FALSE(Dev().outputFileName.has_value());
    Click(pfkey::save);
    EXPECT_EQ(Shown(pfkey::message), pfmsg::saved);
    EXPECT_EQ(PLOTFORM.newDevice, 0);
    DevicePtr back = PLT_dev_Create(made.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description.value_or(""), "My template");
    // Page 7 lists it too, after the built-in devices.
    Click(pfkey::choose);
    ASSERT_EQ(PLOTFORM.page, 7);
    bool listed = false;
    for (const DefinitionPair& d : PLOTFORM.definitions) listed = listed || d.path == made;
    EXPECT_TRUE(listed);
}

TEST_F(PlotForm, ColourWidthAndPortItems) {
    OpenNamed(2);
    Type(209, "4");
    // Entry 0 is the background: storing it changes nothing else.
    const ColourEntry first = Dev().defaultColourTable[0];
    Type(216, "10");
    Type(219, "20");
    Type(222, "30");
    Click(225);
    EXPECT_EQ(Dev().background.red, 10);
    EXPECT_EQ(Dev().background.blue, 30);
    EXPECT_EQ(Dev().defaultColourTable[0].red, first.red);
    // Values entered for an entry are lost when another is chosen first.
    Type(210, "2");
    Type(216, "77");
    Type(210, "3");
    Type(210, "2");
    EXPECT_NE(Shown(216), "77");
    Type(216, "55");
    Type(211, "0.5");
    Click(225);
    EXPECT_EQ(Dev().defaultColourTable[1].red, 55);
    EXPECT_FLOAT_EQ(Dev().pens[1].width, 0.5f);

    // Width entry 5 shares its lower bound with entry 4's upper one.
    Click(4);
    Type(401, "5");
    UIT_panel_SetItemText(Page(), 405, "3");
    UIT_panel_SetItemText(Page(), 406, "0.7");
    UIT_panel_SetItemText(Page(), 409, "0.2");
    UIT_panel_SetItemText(Page(), 410, "0.4");
    Click(404);
    EXPECT_EQ(Dev().widthCodes5[1], 3);
    EXPECT_FLOAT_EQ(Dev().widths5[1], 0.7f);
    EXPECT_FLOAT_EQ(Dev().widths4[0], 0.2f);
    EXPECT_FLOAT_EQ(Dev().widths4[1], 0.4f);
    Type(401, "4");
    EXPECT_EQ(Shown(410), "0.2");

    // A port replaces a typed output name; "A file" lets one be typed again.
    Click(6);
    EXPECT_EQ(Shown(621), "plot.hp");
    EXPECT_EQ(UIT_panel_GetItemState(Page(), 639), 1);
    Click(635);
    EXPECT_EQ(Dev().outputFileName.value_or(""), "COM1");
    EXPECT_EQ(Shown(621), "COM1");
    EXPECT_FALSE(Enabled(621));
    Click(639);
    EXPECT_FALSE(Dev().outputFileName.has_value());
    EXPECT_TRUE(Enabled(621));
}

// Page 2's colour grid and preview as the layer keeps them.
std::vector<HeadlessLayer::Primitive> ColourPolygons(std::int32_t segment) {
    const auto* s = dynamic_cast<HeadlessLayer&>(GW_layer_Get()).FindSegment(segment);
    std::vector<HeadlessLayer::Primitive> out;
    if (s)
        for (const auto& p : s->primitives)
            if (p.ownColour) out.push_back(p);
    return out;
}
// The device pixel of a point of the page panel (its -1..1 units).
std::array<float, 2> DevicePoint(float x, float y) {
    GwKeepWindow keep;
    GW_win_Select(PLT_form_PagePanel()->window);
    std::array<float, 3> d{};
    EXPECT_EQ(GW_conv_Point(GwSpace::window, GwSpace::device, {x, y, 0}, d), GW_OK);
    return {d[0], d[1]};
}

TEST_F(PlotForm, TheColourGridShowsItsCellsAndAPickTakesACellsColour) {
    OpenNamed(2);
    // 256 cells of depth 8: red from index bits 7..5, green 4..2, blue 1..0.
    const auto cells = ColourPolygons(kPlotGridSegment);
    ASSERT_EQ(cells.size(), 256u);
    struct Cell {
        std::size_t index;
        float r, g, b;
    };
    for (const Cell& c : {Cell{0, 0, 0, 0}, Cell{0xE0, 1, 0, 0}, Cell{0x1C, 0, 1, 0}, Cell{0x03, 0, 0, 1},
                          Cell{0xFF, 1, 1, 1}, Cell{0x49, 2.0f / 7, 2.0f / 7, 1.0f / 3}}) {
        EXPECT_NEAR(cells[c.index].colour[0], c.r, 1e-6) << c.index;
        EXPECT_NEAR(cells[c.index].colour[1], c.g, 1e-6) << c.index;
        EXPECT_NEAR(cells[c.index].colour[2], c.b, 1e-6) << c.index;
    }
    // The preview is the entered colour (components 0..99).
    Type(216, "99");
    Type(219, "33");
    Type(222, "0");
    auto preview = ColourPolygons(kPlotPreviewSegment);
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_NEAR(preview[0].colour[0], 1.0f, 1e-6);
    EXPECT_NEAR(preview[0].colour[1], 1.0f / 3, 1e-6);
    EXPECT_NEAR(preview[0].colour[2], 0.0f, 1e-6);
    EXPECT_EQ(Shown(250), "Colour 0: 99 33 0");

    // A left click in a cell (the pick's select event) takes its colour:
    // cell 0x1C is pure green, cell 0x03 pure blue.
    for (const std::size_t index : {std::size_t{0x1C}, std::size_t{0x03}}) {
        const auto& c = cells[index].points;
        const auto at = DevicePoint((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
        RawEvent pick;
        pick.kind = RAW_DEVICE;
        pick.subKind = SUB_PICK;
        pick.x = at[0];
        pick.y = at[1];
        Offer(pick);
    }
    EXPECT_EQ(Shown(216), "0");
    EXPECT_EQ(Shown(219), "0");
    EXPECT_EQ(Shown(222), "99");
    preview = ColourPolygons(kPlotPreviewSegment);
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_NEAR(preview[0].colour[2], 1.0f, 1e-6);
    EXPECT_FALSE(PLOTFORM.modified) << "a pick enters the colour; Store entry keeps it";
    Click(225);
    EXPECT_EQ(Dev().background.blue, 99);
    EXPECT_EQ(Dev().background.red, 0);
    // A click beside the grid takes nothing.
    const auto beside = DevicePoint(0.99f, -0.99f);
    RawEvent miss;
    miss.kind = RAW_DEVICE;
    miss.subKind = SUB_PICK;
    miss.x = beside[0];
    miss.y = beside[1];
    Offer(miss);
    EXPECT_EQ(Shown(222), "99");
}

TEST_F(PlotForm, ABareDeviceNameIsTheUsersOwnFileFirst) {
    const std::filesystem::path own = dir_.path() / "own";
    const std::string shipped = PLT_dev_DefinitionPath("default0.dev");
    EXPECT_NE(shipped.find("default0.dev"), std::string::npos);
    EXPECT_EQ(shipped.find(own.string()), std::string::npos);
    std::filesystem::create_directories(own);
    std::ofstream(own / "default0.dev") << kMillimetreDevice;
    EXPECT_EQ(PLT_dev_DefinitionPath("default0.dev"), (own / "default0.dev").string());
    EXPECT_EQ(PLT_dev_DefinitionPath("/x/y.dev"), "/x/y.dev") << "a path stands as it is";
    EXPECT_EQ(PLT_dev_DefinitionPath("..").find(own.string()), std::string::npos) << "not the directory above";
}

TEST_F(PlotForm, AnOutputDirectoryWithoutAFileNameIsShownAsTheOutputName) {
    std::ofstream(device_) << "Device definition\n::BEGIN;\n::DEVICE_TYPE = PL4;\n::OUTPUT = \"/var/plots/\";\n::END;\n";
    OpenNamed(6);
    EXPECT_EQ(Shown(621), "/var/plots/");
    EXPECT_EQ(UIT_panel_GetItemState(Page(), 639), 1);
    EXPECT_TRUE(Enabled(621));
    EXPECT_FALSE(UIT_panel_FindItem(Page(), 621)->hidden);
    PLT_form_Close();
    // A print device takes the system's printer: no output name, no paper.
    std::ofstream(device_) << "Device definition\n::BEGIN;\n::DEVICE_TYPE = PRN;\n::END;\n";
    OpenNamed(6);
    EXPECT_TRUE(UIT_panel_FindItem(Page(), 621)->hidden);
    ASSERT_EQ(PLT_form_ShowPage(5, 5), 0);
    EXPECT_TRUE(UIT_panel_FindItem(Page(), 520)->hidden);
    EXPECT_FALSE(UIT_panel_FindItem(Page(), 561)->hidden);
}

int g_closed = 0;
std::int32_t CallerHandler(RawEvent*, std::int16_t*) { return -1; }

TEST_F(PlotForm, TheCallersHandlerIsAsideWhileOpenAndTheCallbacksServeOneOpening) {
    g_closed = 0;
    SES_input_AddListener(CallerHandler);
    PLT_form_SetCallbacks(CallerHandler, [] { ++g_closed; });
    PLT_form_Open(nullptr, 7);
    ASSERT_GE(PLOTFORM.form, 0);
    EXPECT_EQ(SES_input_RemoveHandler(CallerHandler), 2) << "not registered while the form is open";
    Click(pfkey::close);
    EXPECT_EQ(PLOTFORM.form, -1);
    EXPECT_EQ(g_closed, 1);
    EXPECT_EQ(SES_input_RemoveHandler(CallerHandler), 0) << "added again when it closed";
    PLT_form_Open(nullptr, 7);
    ASSERT_GE(PLOTFORM.form, 0);
    Click(pfkey::close);
    EXPECT_EQ(g_closed, 1);
    EXPECT_EQ(SES_input_RemoveHandler(CallerHandler), 2);
}

// The lines of the colour list: the background, then an entry's number, its
// colour and its pen (width, then the pen statement's other three values);
// numbers past the tables show the last entry under their own number.
TEST(PlotFormParts, ColourListLines) {
    auto d = std::make_unique<OutputDevice>();
    d->background = {12, 34, 56, 0};
    d->defaultColourTable[0] = {1, 2, 3, 0};
    d->pens[0] = {0.5f, 0.25f, 0.75f, 1.5f};  // p3, width, p4, p2
    d->defaultColourTable[255] = {250, 251, 252, 0};
    d->pens[255] = {3.0f, 0.125f, 4.0f, 2.0f};
    struct Case {
        std::int32_t n;
        const char* line;
    };
    const Case cases[] = {
        {0, "Background   12  34  56"},
        {-3, "Background   12  34  56"},
        {1, "  1    1   2   3  width 0.25  1.5 0.5 0.75"},
        {256, "256  250 251 252  width 0.125  2 3 4"},
        {300, "300  250 251 252  width 0.125  2 3 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(PLT_form_FormatColourEntry(d.get(), c.n), c.line) << c.n;
}

TEST(PlotFormParts, DriverKindsAndTheColourGrid) {
    struct Kind {
        const char* type;
        std::int32_t kind;
    };
    for (const Kind& k : {Kind{"PL4", 1}, Kind{"XYZ", 2}, Kind{"CGM", 3}, Kind{"ESCST", 6}, Kind{"COPY", 5},
                          Kind{"RASTIF", 10}, Kind{"PRN", 9}, Kind{"PL2", 11}, Kind{"", 2}})
        EXPECT_EQ(PLT_form_DriverKind(k.type), k.kind) << k.type;
    struct Cell {
        std::int32_t index, depth;
        float r, g, b;
    };
    for (const Cell& c : {Cell{0xFF, 8, 1, 1, 1}, Cell{0xE0, 8, 1, 0, 0}, Cell{0x1C, 8, 0, 1, 0},
                          Cell{0x03, 8, 0, 0, 1}, Cell{0x30, 4, 1, 0, 0}, Cell{0x15, 4, 1.0f / 3, 1.0f / 3, 1.0f / 3},
                          Cell{4, 2, 1, 0, 0}, Cell{3, 2, 0, 1, 1}}) {
        float rgb[3] = {};
        PLT_form_GridColour(c.index, c.depth, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1e-6) << c.index;
        EXPECT_NEAR(rgb[1], c.g, 1e-6) << c.index;
        EXPECT_NEAR(rgb[2], c.b, 1e-6) << c.index;
        EXPECT_EQ(PLT_form_GridIndex(rgb, c.depth), c.index);
    }
}

}  // namespace
