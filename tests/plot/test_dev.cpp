// The output device: definition files with the shipped catalogue, driver
// selection, the default methods and the output services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <regex>
#include <unistd.h>

#include "defaults/install.h"
#include "display/colour.h"
#include "plot/def.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/list.h"
#include "plot/out.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::string write(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.path().string() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

class PlotDevice : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        kvdtrdv_install_reset();
    }
    void TearDown() override { kvdtrdv_install_reset(); }
    ScopedEnv env_;
    TempDir dir_;
};

TEST_F(PlotDevice, DefinitionFileStatements) {
    struct Case {
        const char* text;
        void (*check)(const OutputDevice&);
    };
    const Case cases[] = {
        // A millimetre file: given lengths become inches, omitted ones keep their built-in inches.
        {"::DEVICE_TYPE = PRN; UNITS = MM; PAPER = 210, 297;\n",
         [](const OutputDevice& d) {
             EXPECT_NEAR(d.paperWidth, 8.2677f, 1e-4);
             EXPECT_NEAR(d.lineWidth, 0.01181f, 1e-6);
             EXPECT_NEAR(d.widths5[0], 0.01f / 25.4f, 1e-7);
             EXPECT_EQ(*d.paperName, "OW");
         }},
        // A paper by name takes the catalogue's size; the catalogue's line width does not override the file's.
        {"::DEVICE_TYPE = PRN; PAPER = a3; LINEWIDTH = 0.02;\n",
         [](const OutputDevice& d) {
             EXPECT_NEAR(d.paperWidth, 11.6929f, 1e-4);
             EXPECT_FLOAT_EQ(d.lineWidth, 0.02f);
         }},
        // Escaped quotes, a value ending in a backslash, a lone comma that sets nothing.
        {"::DEVICE_TYPE = PRN; DEVICE_TITLE = \"say \\\"hi\\\".\";\n::OUTPUT = \"out\\dir\\\";\n"
         "::ORIGIN = 1, , 3, 4;\n",
         [](const OutputDevice& d) {
             EXPECT_EQ(*d.description, "say \"hi\".");
             EXPECT_EQ(*d.outputDirectory, "out\\dir\\");
             EXPECT_FALSE(d.outputFileName);
             EXPECT_FLOAT_EQ(d.paperOriginX, 0.0f);
             EXPECT_FLOAT_EQ(d.paperOriginY, 3.0f);
         }},
        // Lines without the prefix are invisible; the later statement wins; out-of-range numbers set nothing.
        {"DEVICE_TYPE = CGM;\n::DEVICE_TYPE = CGM; DEVICE_TYPE = PRN;\n::WIDTHENTRY = 16, 3, 0.5;\n"
         "::PENDEF = 256, 1, 0, 0, 0; PENDEF = 2, 0.5, 7, 8, 9;\n::OUTPUT = plot.out;\n",
         [](const OutputDevice& d) {
             EXPECT_EQ(*d.deviceType, "PRN");
             EXPECT_EQ(d.widthTableCodes[15], 0);
             EXPECT_FLOAT_EQ(d.pens[1].width, 0.5f);
             EXPECT_FLOAT_EQ(d.pens[1].p2, 7.0f);
             EXPECT_FLOAT_EQ(d.pens[255].width, 0.0f);
             EXPECT_EQ(*d.outputFileName, "plot.out");
         }},
        // Colour counts: 0 and 300 stay as given but index no table past its end.
        {"::DEVICE_TYPE = PRN; COLOURCOUNT = 300, R;\n", [](const OutputDevice& d) { EXPECT_EQ(d.colourCount, 300); }},
        {"::DEVICE_TYPE = PRN; COLOURCOUNT = 8, M; DEFCOLOUR = 2, RED;\n",
         [](const OutputDevice& d) {
             EXPECT_EQ(d.colourCount, 256);
             EXPECT_EQ(d.defaultColourTable[1].red, 99);
             EXPECT_EQ(d.defaultColourTable[1].flag, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DevicePtr d = PLT_dev_Create(write(dir_, "d.dev", c.text).c_str());
        ASSERT_TRUE(d);
        c.check(*d);
        // The colour and pen methods stay inside their tables whatever the count.
        EXPECT_EQ(d->methods.setColour(d.get(), 400, 10, 20, 30), 0);
        EXPECT_EQ(d->methods.selectPen(d.get(), 0), 0);
    }
}

TEST_F(PlotDevice, MissingFileCatalogueOrTypeGivesNoDevice) {
    EXPECT_FALSE(PLT_dev_Create((dir_.path().string() + "/none.dev").c_str()));
    // Without a type and without a variant that names one.
    EXPECT_FALSE(PLT_dev_Create(write(dir_, "t.dev", "::PAPER = A4;\n").c_str()));
    // A variant section may give the type.
    DevicePtr v = PLT_dev_Create(write(dir_, "v.dev", "::VARIANT = LISTING;\n").c_str());
    ASSERT_TRUE(v);
    EXPECT_EQ(*v->deviceType, "NUL");
    // No catalogue: the device is refused, the process goes on.
    env_.set("TVENV", dir_.path().string().c_str());
    kvdtrdv_install_reset();
    EXPECT_FALSE(PLT_dev_Create(write(dir_, "p.dev", "::DEVICE_TYPE = PRN;\n").c_str()));
}

TEST_F(PlotDevice, WriteThenReadGivesTheSameDevice) {
    DevicePtr a = PLT_dev_Create(write(dir_, "a.dev",
                                       "::DEVICE_TYPE = PRN; DEVICE_TITLE = \"A \\\"q\\\".\"; PAPER = 5, 7;\n"
                                       "::INKMODE = W; COLOURCOUNT = 300, R; DEFCOLOUR = 255, 1, 2, 3;\n"
                                       "::PENDEF = 255, 0.25, 1, 2, 3; WIDTHENTRY = 15, 4, 0.5; SORT = OP;\n"
                                       "::START = \"#1B41\"; POSTCMD = \"lpr -h\"; OUTPUT = \"plots/\";\n")
                                     .c_str());
    ASSERT_TRUE(a);
    const std::string path = dir_.path().string() + "/b.dev";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_EQ(PLT_dev_WriteDefinition(f, "b", a.get()), 0);
    std::fclose(f);
    DevicePtr b = PLT_dev_Create(path.c_str());
    ASSERT_TRUE(b);
    EXPECT_EQ(*b->description, *a->description);
    EXPECT_FLOAT_EQ(b->paperWidth, 5.0f);
    EXPECT_EQ(b->colourMode, 1);
    EXPECT_EQ(b->colourCountDefined, 300);
    EXPECT_EQ(b->defaultColourTable[254].blue, 3);
    EXPECT_FLOAT_EQ(b->pens[254].p4, 3.0f);
    EXPECT_EQ(b->widthTableCodes[14], 4);
    EXPECT_EQ(b->penSortMode, 2);
    EXPECT_EQ(*b->startControl, "#1B41");
    EXPECT_EQ(*b->postCommand, "lpr -h");
    EXPECT_EQ(*b->outputDirectory, "plots/");
}

// Every statement of a definition file set to a value of its own (lengths in
// inches, so the file's numbers are the device's): each field is read as the
// text gives it, and the file the writer makes from it reads back to the same
// fields and is written again byte for byte the same, so a statement dropped
// or two fields swapped on either side fails.
TEST_F(PlotDevice, EveryStatementWritesAndReadsBackByValue) {
    const std::string text =
        "::DEVICE_TYPE = PRN; DEVICE_TITLE = \"Every field\"; KIND = R; VARIANT = WM; UNITS = IN;\n"
        "::PAPER = 11.5, 8.25; STEPS = 300; ORIGIN = 0.5, 1.25, 1.75, 0.125; ORIENTATION = TL;\n"
        "::TITLE = Y, N, Y, N, N, Y, S, 0.375; BLACKWHITE = N, Y; JOBCLEANUP = Y; OPTIONB = Y;\n"
        "::MAXCOPIES = 7; PENWIDTH = 0.0625; CODEONE = 11; CODEW1 = 12; CODEW2 = 13; FILLPEN = 14;\n"
        "::LINEWIDTH = 0.03125; CURVETOL = 0.004; MAXPLOT = 40.5, 30.25; WIDTHCODES = 21, 22, 23, 24, 25;\n"
        "::WIDTHBOUNDS = 0.01, 0.02, 0.03, 0.04; SPECIALWIDTH = 0.05, 0.06, 0.07;\n"
        "::ABSOLUTEWIDTH = 0.11, 0.12, 0.13, 0.14, 0.15; INKMODE = W; COLOURCOUNT = 3, R; MEDIA = GL;\n"
        "::BACKGROUND = 91, 92, 93; COPYMODE = UN; COPIES = Y; DEPTH = 4; TIFF = TIFFLZ; HALFTONE = Y;\n"
        "::OWNFILLING = Y; OWNRASTER = N; OWNCIRCLE = Y; CENTRE = Y; SCALE = 2.5; SORT = ON;\n"
        "::DEFCOLOUR = 1, 10, 11, 12; DEFCOLOUR = 2, 20, 21, 22; DEFCOLOUR = 3, 30, 31, 32;\n"
        "::PENDEF = 2, 0.25, 5, 6, 7; WIDTHENTRY = 3, 33, 0.375; WIDTHENTRY = 15, 34, 0.5;\n"
        "::POSTCMD = \"lpr -h\"; OUTPUT = \"plot.out\"; HATCHING = Y, 0.1875; IGNORESCALE = Y;\n"
        "::EXTRASET = Y, 41; EXTRAFLAG = Y; GMODE = C; COUNTF = 42; START = \"#1B45\"; FINISH = \"#0C\";\n"
        "::TEXTSCALE = Y; FONTLIMITS = 0.2, 0.3, 0.4; INVERTROWS = Y; DELAY = 9; OVERLAYS = N, Y;\n"
        "::WIDENOTES = Y; MARGINS = 0.15, 0.25, 0.35, 0.45;\n";
    const auto check = [](const OutputDevice& d) {
        EXPECT_EQ(*d.deviceType, "PRN");
        EXPECT_EQ(*d.description, "Every field");
        EXPECT_EQ(d.deviceKind, 2);
        EXPECT_EQ(*d.variant, "WM");
        EXPECT_FLOAT_EQ(d.unitFactor, 1.0f);
        EXPECT_EQ(*d.paperName, "OW");
        EXPECT_FLOAT_EQ(d.paperWidth, 11.5f);
        EXPECT_FLOAT_EQ(d.paperHeight, 8.25f);
        EXPECT_FLOAT_EQ(d.secondUnitFactor, 300.0f);
        EXPECT_FLOAT_EQ(d.paperOffset, 0.5f);
        EXPECT_FLOAT_EQ(d.paperOriginX, 1.25f);
        EXPECT_FLOAT_EQ(d.paperOriginY, 1.75f);
        EXPECT_FLOAT_EQ(d.paperOffset2, 0.125f);
        EXPECT_EQ(d.orientation, 3);
        EXPECT_EQ(std::vector<int>(d.titleSwitches.begin(), d.titleSwitches.end()), (std::vector<int>{1, 0, 1, 0, 0, 1}));
        EXPECT_EQ(d.titleBlockMode, 1);
        EXPECT_FLOAT_EQ(d.titleBlockDistance, 0.375f);
        EXPECT_EQ(d.blackWhiteSwitches, 2);
        EXPECT_EQ(d.jobFileCleanup, 1);
        EXPECT_EQ(d.switchB, 1);
        EXPECT_EQ(d.maxCopies, 7);
        EXPECT_FLOAT_EQ(d.penWidth, 0.0625f);
        EXPECT_EQ(d.widthCodeOne, 11);
        EXPECT_EQ(d.widthCodeW1, 12);
        EXPECT_EQ(d.widthCodeW2, 13);
        EXPECT_EQ(d.fillPen, 14);
        EXPECT_FLOAT_EQ(d.lineWidth, 0.03125f);
        EXPECT_FLOAT_EQ(d.curveTolerance, 0.004f);
        EXPECT_FLOAT_EQ(d.maxPlotLength, 40.5f);
        EXPECT_FLOAT_EQ(d.maxPlotWidth, 30.25f);
        EXPECT_EQ(std::vector<int>(d.widthCodes5.begin(), d.widthCodes5.end()), (std::vector<int>{21, 22, 23, 24, 25}));
        EXPECT_EQ(std::vector<float>(d.widths4.begin(), d.widths4.end()), (std::vector<float>{0.01f, 0.02f, 0.03f, 0.04f}));
        EXPECT_EQ(std::vector<float>(d.widths3.begin(), d.widths3.end()), (std::vector<float>{0.05f, 0.06f, 0.07f}));
        EXPECT_EQ(std::vector<float>(d.widths5.begin(), d.widths5.end()),
                  (std::vector<float>{0.11f, 0.12f, 0.13f, 0.14f, 0.15f}));
        EXPECT_EQ(d.colourMode, 1);
        EXPECT_EQ(d.colourCountDefined, 3);
        EXPECT_EQ(d.colourCount, 3);
        EXPECT_EQ(d.colourKind, 1);
        EXPECT_EQ(d.mediaCode, 2);
        EXPECT_EQ(std::vector<int>({d.background.red, d.background.green, d.background.blue}),
                  (std::vector<int>{91, 92, 93}));
        EXPECT_EQ(d.copiesMode, 1);
        EXPECT_EQ(d.copiesSwitch, 1);
        EXPECT_EQ(d.rasterCount, 4);
        EXPECT_EQ(d.tiffCompression, 5);
        EXPECT_EQ(d.rasterSwitch, 1);
        EXPECT_EQ(d.nativeFill, 1);
        EXPECT_EQ(d.nativeRaster, 0);
        EXPECT_EQ(d.nativeArcs, 1);
        EXPECT_EQ(d.centreSwitch, 1);
        EXPECT_EQ(d.fitToPaper, 0);
        EXPECT_FLOAT_EQ(d.resolutionFactor, 2.5f);
        EXPECT_EQ(d.penSortMode, 1);
        for (int i = 0; i < 3; ++i) {
            const ColourEntry& c = d.defaultColourTable[i];
            EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.flag}),
                      (std::vector<int>{10 * (i + 1), 10 * (i + 1) + 1, 10 * (i + 1) + 2, 1}))
                << i;
        }
        EXPECT_FLOAT_EQ(d.pens[1].width, 0.25f);
        EXPECT_FLOAT_EQ(d.pens[1].p2, 5.0f);
        EXPECT_FLOAT_EQ(d.pens[1].p3, 6.0f);
        EXPECT_FLOAT_EQ(d.pens[1].p4, 7.0f);
        EXPECT_FLOAT_EQ(d.pens[0].width + d.pens[0].p2 + d.pens[0].p3 + d.pens[0].p4, 0.0f);
        EXPECT_EQ(d.widthTableCodes[2], 33);
        EXPECT_FLOAT_EQ(d.widthTable[2], 0.375f);
        EXPECT_EQ(d.widthTableCodes[14], 34);
        EXPECT_FLOAT_EQ(d.widthTable[14], 0.5f);
        EXPECT_EQ(d.widthTableCodes[0], 0);
        EXPECT_EQ(*d.postCommand, "lpr -h");
        EXPECT_EQ(*d.outputFileName, "plot.out");
        EXPECT_FALSE(d.outputDirectory);
        EXPECT_EQ(d.hatchSwitch, 1);
        EXPECT_FLOAT_EQ(d.hatchDistance, 0.1875f);
        EXPECT_EQ(d.ignoreScale, 1);
        EXPECT_EQ(d.switchD, 1);
        EXPECT_EQ(d.countD, 41);
        EXPECT_EQ(d.switchE, 1);
        EXPECT_EQ(d.modeG, 1);
        EXPECT_EQ(d.countF, 42);
        EXPECT_EQ(*d.startControl, "#1B45");
        EXPECT_EQ(*d.endControl, "#0C");
        EXPECT_EQ(d.textScaling, 1);
        EXPECT_FLOAT_EQ(d.textSizeCentre, 0.2f);
        EXPECT_FLOAT_EQ(d.textTolerance, 0.3f);
        EXPECT_FLOAT_EQ(d.deviceTextSize, 0.4f);
        EXPECT_EQ(d.rasterSwitch2, 1);
        EXPECT_EQ(d.closeDelay, 9);
        EXPECT_EQ(d.overlaySwitch1, 0);
        EXPECT_EQ(d.overlaySwitch2, 1);
        EXPECT_EQ(d.queryCode6Switch, 1);
        EXPECT_EQ(std::vector<float>(d.margins.begin(), d.margins.end()), (std::vector<float>{0.15f, 0.25f, 0.35f, 0.45f}));
    };
    DevicePtr a = PLT_dev_Create(write(dir_, "a.dev", text).c_str());
    ASSERT_TRUE(a);
    {
        SCOPED_TRACE("read");
        check(*a);
    }
    const auto written = [&](const OutputDevice& d, const std::string& name) {
        const std::string path = dir_.path().string() + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_EQ(PLT_dev_WriteDefinition(f, "b", &d), 0);
        std::fclose(f);
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = written(*a, "b.dev");
    EXPECT_EQ(first.rfind("Device definition\n::/* b */\n::BEGIN;\n::DEVICE_TITLE = \"Every field\";\n", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 32), "::END;\nEnd of device definition\n");
    DevicePtr b = PLT_dev_Create((dir_.path().string() + "/b.dev").c_str());
    ASSERT_TRUE(b);
    {
        SCOPED_TRACE("written and read back");
        check(*b);
    }
    EXPECT_EQ(written(*b, "c.dev"), first);
}

TEST_F(PlotDevice, EveryShippedDeviceReads) {
    for (const auto& e : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/data/plot")) {
        if (e.path().extension() != ".dev") continue;
        SCOPED_TRACE(e.path().string());
        DevicePtr d = PLT_dev_Create(e.path().c_str());
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->description && !d->description->empty());
        // Its type names one of the drivers.
        DevicePtr probe = PLT_dev_Create(nullptr);
        EXPECT_EQ(PLT_dev_SelectDriver(probe.get(), d->deviceType->c_str()), 0) << *d->deviceType;
    }
    DevicePtr d = PLT_dev_CreateDefault(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->orientation, 1);
    EXPECT_EQ(d->colourCount, 256);
}

TEST(PlotDriver, SelectionByLeadingCharacters) {
    DevicePtr d = PLT_dev_Create(nullptr);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->paperWidth, 8.5f);
    EXPECT_EQ(d->colourPenMap[255], 255);
    EXPECT_EQ(PLT_dev_SelectDriver(d.get(), "CGMX-LONG"), 0);
    EXPECT_EQ(PLT_dev_SelectDriver(d.get(), "ESCS"), -1);  // five characters are compared
    EXPECT_EQ(PLT_dev_SelectDriver(d.get(), "ESCSTREAM"), 0);
    EXPECT_EQ(PLT_dev_SelectDriver(d.get(), "XYZ"), -1);
    EXPECT_EQ(d->methods.polyline, PLT_def_Polyline);
    d->colourCount = 8;
    EXPECT_EQ(PLT_dev_PenForColour(d.get(), 0), 256);
    PLT_dev_Destroy(d);
    EXPECT_FALSE(d);
    EXPECT_EQ(PLT_dev_Destroy(d), 0);
}

TEST(PlotCalls, RecordedCallsKeepTheNewestWithinTheirLimit) {
    PLT_dev_Reset();
    const std::size_t total = 2 * kPlotCallLimit + 7;
    for (std::size_t i = 0; i < total; ++i) PLT_trace_Record("call " + std::to_string(i));
    ASSERT_FALSE(PLOTCALLS.empty());
    EXPECT_LE(PLOTCALLS.size(), kPlotCallLimit);
    // Never more room than the limit: the list of a long plot does not grow past it.
    EXPECT_LE(PLOTCALLS.capacity(), kPlotCallLimit);
    // The kept lines are the newest, oldest first.
    const std::size_t first = total - PLOTCALLS.size();
    for (std::size_t i = 0; i < PLOTCALLS.size(); ++i)
        ASSERT_EQ(PLOTCALLS[i], "call " + std::to_string(first + i)) << i;
    PLT_dev_Reset();
    EXPECT_TRUE(PLOTCALLS.empty());
}

TEST(PlotDefaults, SetColourTable) {
    struct Case { int bw, r, g, b, er, eg, eb; };
    const Case cases[] = {{2, 250, 250, 250, 0, 0, 0}, {0, 2, 2, 2, 0, 0, 0}, {1, 2, 2, 2, 99, 99, 99},
                          {0, 255, 128, 10, 99, 49, 0}};
    for (const Case& c : cases) {
        DevicePtr d = PLT_dev_Create(nullptr);
        d->colourCount = 4;
        d->blackWhiteSwitches = c.bw;
        PLT_def_SetColour(d.get(), 0, c.r, c.g, c.b);  // colour 0 is colour colourCount
        const ColourEntry& e = d->colourTable[3];
        EXPECT_EQ(e.red, c.er);
        EXPECT_EQ(e.green, c.eg);
        EXPECT_EQ(e.blue, c.eb);
    }
}

TEST(PlotDefaults, DeviceColoursAreTheDrawingColoursOnWhitePaper) {
    // Pen n is drawing colour n - 1: user colour 1 of the standard table is
    // red (100, 0, 0) and user colour 0 white. Pens beyond the 16 colours take
    // colour 16: the drawing colour, white on the screen, black on white paper.
    DSP_colour_Reset(0);
    DevicePtr d = PLT_dev_Create(nullptr);
    d->colourCount = d->colourCountDefined = 16;
    ASSERT_EQ(PLT_dev_LoadDrawingColours(d.get()), 0);
    auto rgb = [&](int n) {
        const ColourEntry& e = d->colourTable[static_cast<std::size_t>(n - 1)];
        return std::vector<int>{e.red, e.green, e.blue};
    };
    EXPECT_EQ(rgb(1), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(rgb(2), (std::vector<int>{99, 0, 0}));
    EXPECT_EQ(rgb(16), (std::vector<int>{0, 0, 0}));
    // On black paper the drawing colour stays white.
    d->background = ColourEntry{0, 0, 0, 1};
    PLT_dev_LoadDrawingColours(d.get());
    EXPECT_EQ(rgb(16), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(PLT_dev_LoadDrawingColours(nullptr), -1);
}

TEST(PlotOutput, AFileAppearsUnderItsNameOnlyWhenComplete) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    const std::string name = dir.file("plot.out");
    std::ofstream(name) << "older";
    const std::string target = dir.file("target");
    std::ofstream(target) << "keep";
    DevicePtr d = PLT_dev_Create(nullptr);
    // Written whole: renamed over the older file when closed, not before.
    std::FILE* s = PLT_out_OpenStream(d.get(), name.c_str(), "wb");
    ASSERT_NE(s, nullptr);
    PLT_out_WriteBlock(d.get(), "new", 1, 3, s);
    std::ifstream before(name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "older");
    EXPECT_EQ(PLT_out_CloseFile(d.get(), s), 0);
    std::ifstream after(name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "new");
    // A link at the name is replaced, never written through; an output that
    // was not written whole leaves the name as it was and no temporary file.
    const std::string link = dir.file("link.out");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    s = PLT_out_OpenStream(d.get(), link.c_str(), "wb");
    ASSERT_NE(s, nullptr);
    d->writeErrorReported = 1;  // a write fell short
    EXPECT_NE(PLT_out_CloseFile(d.get(), s), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    s = PLT_out_OpenStream(d.get(), link.c_str(), "wb");
    PLT_out_WriteBlock(d.get(), "x", 1, 1, s);
    EXPECT_EQ(PLT_out_CloseFile(d.get(), s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() || e.is_symlink();
    EXPECT_EQ(files, 3u);  // plot.out, target, link.out
}

TEST(PlotOutput, BufferedWritesKeepTheirOrderAndReachTheFileAtTheClose) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    const std::string name = dir.file("plot.out");
    DevicePtr d = PLT_dev_Create(nullptr);
    std::FILE* s = PLT_out_OpenStream(d.get(), name.c_str(), "wb");
    ASSERT_NE(s, nullptr);
    // Small records, formatted text and single bytes, a block larger than
    // the buffer between them, and a write the C library makes itself after
    // the buffer is written out.
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        const std::string r = std::to_string(i) + ";";
        PLT_out_WriteBlock(d.get(), r.data(), 1, r.size(), s);
        expected += r;
        if (i == 20000) {
            const std::string big(600000, 'b');
            PLT_out_WriteBlock(d.get(), big.data(), 1, big.size(), s);
            expected += big;
        }
    }
    PLT_out_Printf(d.get(), s, "P%d", 7);
    PLT_out_WriteByte(d.get(), 'z', s);
    expected += "P7z";
    PLT_out_FlushOutput(s);
    std::fputs("C", s);
    expected += "C";
    EXPECT_FALSE(PLT_out_WriteFailed(s));
    EXPECT_EQ(PLT_out_CloseFile(d.get(), s), 0);
    std::ifstream in(name, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

struct Recorder {
    static inline std::vector<std::vector<float>> runs;
    static int record(OutputDevice*, int n, const float* p) {
        runs.emplace_back(p, p + 2 * n);
        return 0;
    }
};

TEST(PlotDefaults, PolylineClipsIntoRuns) {
    DevicePtr d = PLT_dev_Create(nullptr);
    d->methods.devicePolyline = Recorder::record;
    const float box[4] = {0, 0, 4, 4};
    PLT_def_SetClipBox(d.get(), box);
    Recorder::runs.clear();
    const float pts[] = {1, 1, 6, 1, 6, 3, 1, 3};  // out of the window and back
    EXPECT_EQ(PLT_def_Polyline(d.get(), 4, pts), 0);
    ASSERT_EQ(Recorder::runs.size(), 2u);
    EXPECT_EQ(Recorder::runs[0], (std::vector<float>{1, 1, 4, 1}));
    EXPECT_EQ(Recorder::runs[1], (std::vector<float>{4, 3, 1, 3}));
    EXPECT_EQ(PLT_def_Polyline(d.get(), 1, pts), -1);
}

// The default arc is a polyline of points on the arc's own circle, evenly
// from the start angle to the end angle; a full circle is closed by its first
// point. Each point is checked against the circle's equation (a centre and a
// radius unlike either angle, so that a mix-up of the record's values shows).
TEST(PlotDefaults, ArcsArePointsOfTheirCircleFromStartToEnd) {
    DevicePtr d = PLT_dev_Create(nullptr);
    d->methods.polyline = Recorder::record;
    d->curveTolerance = 0.005f;
    struct Case {
        int flag;
        float start, end;
    };
    const Case cases[] = {{1, 0.25f, 1.75f}, {1, 2.5f, 4.0f}, {0, 0.0f, 6.28318f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Recorder::runs.clear();
        float arc[12] = {2.0f, 3.5f, 0.75f, c.start, c.end, 0, 0, 0, 0, 0, 0, 1.0f};
        EXPECT_EQ(PLT_def_Arc(d.get(), arc, c.flag), 0);
        ASSERT_EQ(Recorder::runs.size(), 1u);
        const std::vector<float>& p = Recorder::runs[0];
        const std::size_t n = p.size() / 2;
        ASSERT_GE(n, 16u);
        // The segment count: sweep x radius over (tolerance x 8), at least 16.
        const std::size_t steps = std::max<std::size_t>(16, static_cast<std::size_t>((c.end - c.start) * 0.75 / (0.005 * 8)));
        EXPECT_EQ(n, c.flag == 0 ? steps + 1 : steps);
        for (std::size_t i = 0; i < steps; ++i) {
            const double t = c.start + i * (static_cast<double>(c.end) - c.start) / static_cast<double>(steps - 1);
            EXPECT_NEAR(p[2 * i], 2.0 + 0.75 * std::cos(t), 1e-5) << i;
            EXPECT_NEAR(p[2 * i + 1], 3.5 + 0.75 * std::sin(t), 1e-5) << i;
        }
        if (c.flag == 0) {
            EXPECT_EQ(p[2 * n - 2], p[0]);
            EXPECT_EQ(p[2 * n - 1], p[1]);
        }
    }
}

TEST(PlotDefaults, FillsEndWithoutALineWidth) {
    DevicePtr d = PLT_dev_Create(nullptr);
    const float box[4] = {0, 0, 8, 8};
    PLT_def_SetClipBox(d.get(), box);
    d->methods.devicePolyline = Recorder::record;
    const float square[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    for (float w : {0.0f, -1.0f, 0.1f}) {
        d->lineWidth = w;
        Recorder::runs.clear();
        EXPECT_EQ(PLT_def_FillArea(d.get(), 5, square), 0);
        EXPECT_GT(Recorder::runs.size(), 2u);
        EXPECT_LT(Recorder::runs.size(), 200u);
        Recorder::runs.clear();
        EXPECT_EQ(PLT_def_FillBox(d.get(), box), 0);
        EXPECT_LT(Recorder::runs.size(), 2000u);
    }
    // An area narrower than the end inset draws nothing.
    d->lineWidth = 0.1f;
    Recorder::runs.clear();
    const float sliver[] = {0, 0, 1, 0, 1, 0.01f, 0, 0.01f, 0, 0};
    PLT_def_FillArea(d.get(), 5, sliver);
    EXPECT_TRUE(Recorder::runs.empty());
}

TEST(PlotOutput, ControlStrings) {
    struct Case { const char* text; std::vector<std::uint8_t> bytes; int result; };
    const Case cases[] = {{"#x#1B#41##", {'x', 27, 65, '#'}, 0}, {"1b41", {27, 65}, 0}, {"1B4", {}, -1},
                          {"#a#4", {'a', '#'}, 0}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> got;
        const int r = PLT_out_DecodeControl(
            c.text, [](void* ctx, std::uint8_t b) { static_cast<std::vector<std::uint8_t>*>(ctx)->push_back(b); },
            &got);
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(got, c.bytes) << c.text;
    }
}

TEST(PlotOutput, DeviceCoordinatesByOrientation) {
    DevicePtr d = PLT_dev_Create(nullptr);
    d->areaWidth = 10, d->areaHeight = 20, d->deviceScale = 100, d->xFactor = d->yFactor = 1;
    struct Case { int orientation; float x, y; int dx, dy; };
    const Case cases[] = {{0, 1, 2, 100, 200}, {1, 1, 2, 200, 900}, {2, 0, 2, 1000, 1800}, {3, 1, 2, 1800, 100}};
    for (const Case& c : cases) {
        d->orientation = c.orientation;
        EXPECT_EQ(PLT_out_ToDevice(d.get(), 0, c.x, c.y), c.dx) << c.orientation;
        EXPECT_EQ(PLT_out_ToDevice(d.get(), 1, c.x, c.y), c.dy) << c.orientation;
    }
}

TEST(PlotOutput, SegmentClipping) {
    DevicePtr d = PLT_dev_Create(nullptr);
    d->clipWindow = {0, 0, 10, 10};
    struct Case { float a[2], b[2]; int visible; float ea[2], eb[2]; };
    const Case cases[] = {{{-5, 5}, {5, 5}, 1, {0, 5}, {5, 5}},
                          {{-5, -5}, {15, 15}, 1, {0, 0}, {10, 10}},
                          {{-5, 20}, {-1, 30}, 0, {-5, 20}, {-1, 30}},
                          {{5, -5}, {5, 15}, 1, {5, 0}, {5, 10}}};
    for (const Case& c : cases) {
        float a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        EXPECT_EQ(PLT_out_ClipSegment(d.get(), a, b), c.visible);
        if (!c.visible) continue;
        EXPECT_FLOAT_EQ(a[0], c.ea[0]);
        EXPECT_FLOAT_EQ(a[1], c.ea[1]);
        EXPECT_FLOAT_EQ(b[0], c.eb[0]);
        EXPECT_FLOAT_EQ(b[1], c.eb[1]);
    }
}

TEST(PlotOutput, NumberedNamesSkipTakenAndPlantedNames) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    const std::string base = dir.path().string() + "/plot";
    for (int i = 0; i < 3; ++i) std::ofstream(base + std::to_string(i) + ".out") << "x";
    ASSERT_EQ(::symlink("/nonexistent-target", (base + "3.out").c_str()), 0);
    DevicePtr d = PLT_dev_Create(nullptr);
    ASSERT_EQ(PLT_out_OpenFile(d.get(), base.c_str(), nullptr, ".out"), 0);
    EXPECT_EQ(*d->outputFileName, base + "4.out");
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-target"));
}

TEST(PlotOutput, PostCommandGetsEachFieldAsOneArgument) {
    PLT_out_StartJob();  // no discarded or failed job of an earlier test is this one's
    TempDir dir;
    const std::string script = dir.path().string() + "/post.sh";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$0.args\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    DevicePtr d = PLT_dev_Create(nullptr);
    d->postCommand = script + "  -x";
    d->outputFileName = "a b;rm -rf x";
    d->jobCopies = 9;
    d->overlayCount = 2;
    d->jobFileName = "job";
    PlotDrawingKey key;
    key.drive = 'C';
    std::snprintf(key.id, sizeof key.id, "%s", "DRW $(id)");
    d->jobNode = &key;
    EXPECT_EQ(PLT_out_RunPostCommand(d.get()), 0);
    std::ifstream in(script + ".args");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "[-x]\n[a b;rm -rf x]\n[5]\n[job]\n[2]\n[C]\n[]\n[]\n[DRW $(id)]\n");
}

// A numbered message: its first line (cut at its first control character)
// becomes the job's status, its further lines and then the text go to each
// chosen output; number -1 puts out the text alone; a number the file does
// not hold, or no message file, still puts out the text.
TEST(PlotJobs, MessagesGoToTheStatusFieldAndTheChosenOutputs) {
    TempDir dir;
    ScopedEnv env;
    std::filesystem::create_directories(dir.path() / "plot");
    std::ofstream(dir.path() / "plot" / "plotmsg.txt")
        << "# comment\n7 1\nNotThis\n12 3\nFdone\tignored\nsecond line\nthird line\n12 2\nLater\nnot read\n";
    env.set("TVENV", dir.path().c_str());
    env.set("KVDRAFT_PLOT_JOBS", dir.path().c_str());
    env.set("KVDRAFT_PLOT_LOG", dir.path().c_str());
    kvdtrdv_install_reset();
    std::string job;
    ASSERT_EQ(PLT_job_Create(job, "DEV", 0, nullptr), 0);
    PLT_msg_Reset();
    PLT_msg_SetJobFile(job);
    PLT_msg_SetOutput(3);  // the job file and the log
    EXPECT_EQ(PLT_msg_Print(12, "the text"), 0);
    EXPECT_EQ(PLT_msg_Print(-1, "alone"), 0);
    EXPECT_EQ(PLT_msg_Print(99, "no such number"), 0);
    EXPECT_EQ(PLT_msg_Print(7, nullptr), 0);  // a message of one line changes the status only
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string file = read(job);
    ASSERT_GE(file.size(), 79u);
    EXPECT_EQ(file.substr(67), "NotThis    \nsecond line\nthird line\nthe text\nalone\nno such number\n");
    EXPECT_EQ(read(dir.path() / "plot.log"), "second line\nthird line\nthe text\nalone\nno such number\n");
    // Without a message file the text still goes out.
    std::filesystem::remove(dir.path() / "plot" / "plotmsg.txt");
    EXPECT_EQ(PLT_msg_Print(12, "still"), 0);
    EXPECT_EQ(read(dir.path() / "plot.log").substr(53), "still\n");
    PLT_msg_Reset();
    kvdtrdv_install_reset();
}

// A job's text: the lines after its header, those of one character or none
// left out; a file that cannot be read gives a line naming it.
TEST(PlotJobs, TheJobTextIsItsLinesAfterTheHeader) {
    TempDir dir;
    const std::string path = dir.path().string() + "/job000000.plj";
    std::ofstream(path) << "000000user    DEVICE\nline one\nx\n\nline two\nlast without an end";
    std::string text = "old";
    int lines = 9;
    EXPECT_EQ(PLT_job_ReadTextFile(path, text, lines), 0);
    EXPECT_EQ(text, "line one\nline two\nlast without an end\n");
    EXPECT_EQ(lines, 3);
    const std::string none = dir.path().string() + "/none.plj";
    EXPECT_EQ(PLT_job_ReadTextFile(none, text, lines), -1);
    EXPECT_EQ(text, "The job file " + none + " cannot be read.");
    EXPECT_EQ(lines, 2);
}

TEST(PlotJobs, HeaderAndStatusField) {
    TempDir dir;
    ScopedEnv env;
    env.set("KVDRAFT_PLOT_JOBS", dir.path().string().c_str());
    env.set("KVDRAFT_PLOT_LOG", dir.path().string().c_str());
    std::string p0, p1;
    ASSERT_EQ(PLT_job_Create(p0, "DEVICE-NAME", 0, "extra"), 0);
    ASSERT_EQ(PLT_job_Create(p1, "OTHER", 0, nullptr), 0);
    EXPECT_EQ(p1, dir.path().string() + "/job000001.plj");
    ASSERT_EQ(PLT_job_WriteStatus(p0, "Plotted with a very long status text"), 0);
    PLT_msg_Reset();
    PLT_msg_SetOutput(2);  // the job file only
    EXPECT_EQ(PLT_job_AppendLine(p0, "line two"), 0);
    EXPECT_EQ(PLT_job_AppendLine(dir.path().string() + "/none.plj", "x"), -1);  // a job file that is not there
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.plj"));
    PLT_msg_Reset();
    EXPECT_EQ(PLT_job_AppendLine(dir.path().string() + "/none.plj", "x"), 0);  // no job file asked for
    // The header: number (0..5), user (6..12), job name (14..45), the time, the
    // status field (67..77, the long text cut to it), the extra text; then the
    // appended line.
    const passwd* pw = ::getpwuid(::geteuid());
    std::string user = pw && pw->pw_name ? pw->pw_name : "user";
    user = (user + "       ").substr(0, 7);
    std::ifstream in(p0);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(file.size(), 93u);
    EXPECT_EQ(file.substr(0, 47), "000000" + user + " DEVICE-NAME                      ");
    EXPECT_TRUE(std::regex_match(file.substr(47, 20), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ")))
        << file.substr(47, 20);
    EXPECT_EQ(file.substr(67), "Plotted witextra\nline two\n");
    std::ifstream in1(p1);
    const std::string file1(std::istreambuf_iterator<char>(in1), {});
    EXPECT_EQ(file1.substr(0, 47), "000001" + user + " OTHER                            ");
    EXPECT_EQ(file1.substr(67), "W          \n");
    std::vector<JobListEntry> entries;
    int count = 0;
    EXPECT_EQ(PLT_job_List("OTHER", 2, entries, count), 1);
    EXPECT_EQ(entries[0].path, p1);
    // Mode 0 keeps a job whose letter is a (lower-case) w and removes a plotted one.
    PLT_job_WriteStatus(p1, "w");
    EXPECT_EQ(PLT_job_ReadStatus(0, p1), 0);
    EXPECT_TRUE(std::filesystem::exists(p1));
    EXPECT_EQ(PLT_job_ReadStatus(0, p0), 0);
    EXPECT_FALSE(std::filesystem::exists(p0));
}

}  // namespace

namespace {

TEST_F(PlotDevice, DefinitionListings) {
    std::vector<DefinitionPair> pairs;
    ASSERT_EQ(PLT_dev_ListDefinitions(pairs), 0);
    ASSERT_GT(pairs.size(), 10u);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const DefinitionPair& a, const DefinitionPair& b) { return a.path < b.path; }));
    auto described = [&](const char* file) {
        for (const auto& p : pairs)
            if (p.path.size() >= std::strlen(file) && p.path.compare(p.path.size() - std::strlen(file), std::string::npos, file) == 0)
                return p.description;
        return std::string("(not listed)");
    };
    EXPECT_EQ(described("/cgm.dev"), "Metafile (binary)");
    EXPECT_EQ(described("/default0.dev"), "Print device");
    EXPECT_EQ(PLT_dev_ListDefinitions2(pairs), -1);  // no site devices shipped
    EXPECT_TRUE(pairs.empty());
    // A site directory: a device kept out of lists by its type and a file that is no device.
    const std::filesystem::path local = dir_.path() / "plot" / "local";
    std::filesystem::create_directories(local);
    std::ofstream(local / "a.dev") << "::BEGIN;\n::DEVICE_TITLE = \"Site plotter\";\n::DEVICE_TYPE = B95;\n::END;\n";
    std::ofstream(local / "b.dev") << "::BEGIN;\n::DEVICE_TITLE = \"Hidden\";\n::DEVICE_TYPE = NUL;\n::END;\n";
    std::ofstream(local / "c.dev", std::ios::binary) << std::string("\x00\x01\xff\xfe", 4);
    std::ofstream(local / "d.txt") << "::BEGIN;\n::DEVICE_TYPE = B95;\n::END;\n";
    env_.set("TVENV", dir_.path().c_str());
    kvdtrdv_install_reset();
    ASSERT_EQ(PLT_dev_ListDefinitions2(pairs), 0);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].path, (local / "a.dev").string());
    EXPECT_EQ(pairs[0].description, "Site plotter");
    EXPECT_EQ(PLT_dev_FreeDefinitionList(pairs), 0);
    EXPECT_EQ(PLT_dev_FreeDefinitionList(pairs), -1);
}

}  // namespace
