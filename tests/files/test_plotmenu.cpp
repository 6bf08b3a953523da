// The plot menu of the drawing-file command on queued input: the current
// drawing plotted with a picked device through its frame, a list plot of
// drawings picked from the catalogue, the device list's end and refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>

#include "common/le.h"
#include "files/cat.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/plot.h"
#include "files/plotopts.h"
#include "files/plotprev.h"
#include "plot/form.h"
#include "session/area.h"
#include "files/services.h"
#include "store/elem.h"
#include "tests/files/operator_fixture.h"
#include "tests/support/panel_press.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "tests/support/event_words.h"

namespace {

std::vector<std::string> g_previewTexts;  // "!texts": the location and status items

// "!row N" picks row N of the device list, as a click on it does.
std::int32_t eventWords(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    std::string t(raw->text, static_cast<std::size_t>(std::max(0, raw->textLength)));
    t = t.substr(0, t.find('\0'));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t == "!pickrow") {  // the first row of the catalogue list clicked
        DWF_cat_RowPicked(0, eventWord, 0);
        return 0;
    }
    if (t.rfind("!job ", 0) == 0) {  // row N of the job list clicked
        DWF_plot_JobRowPicked(std::atoi(t.c_str() + 5), eventWord, 0);
        return 0;
    }
    if (t.rfind("!id ", 0) == 0) {  // the catalogue row of that drawing clicked
        std::uint8_t e[kDrawingEntryBytes];
        for (std::int32_t r = 0; DWF_cat_GetRow(r, e) != -1; ++r) {
            std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
            if (id.substr(0, id.find_last_not_of(' ') + 1) == t.substr(4)) {
                DWF_cat_RowPicked(r, eventWord, 0);
                return 0;
            }
        }
        return -1;
    }
    if (t.rfind("!dir ", 0) == 0) {  // the directory list's row of that name clicked
        for (std::int32_t r = 0; r < DIRLIST.nameCount; ++r)
            if (strcasecmp(DIRLIST.buffer.data() + 7 * r, t.c_str() + 5) == 0) {
                DWF_cat_DirectoryRowPicked(r, eventWord, 0);
                return 0;
            }
        return -1;
    }
    if (t.rfind("!row ", 0) == 0) {
        DWF_plot_DeviceRowPicked(std::atoi(t.c_str() + 5), eventWord, 0);
        return 0;
    }
    if (t.rfind("!sheet ", 0) == 0 && PREVIEWFORM.panel) {
        // A row of the preview form's sheet list picked: its list window
        // takes the pick, the panel reports it with the wake-up event.
        PanelItem* list = UIT_panel_FindItem(PREVIEWFORM.panel.get(), pprev::kSheets);
        const ChoiceList* c = list ? std::get_if<ChoiceList>(&list->ext) : nullptr;
        if (!c) return -1;
        UIT_panel_ListPick(std::atoi(t.c_str() + 7), nullptr, c->listWindow);
        RawEvent wake;
        wake.kind = RAW_SPECIAL5;
        return DWF_plot_PreviewFormEvent(&wake, eventWord);
    }
    if (t.rfind("!button ", 0) == 0 && PREVIEWFORM.panel) {
        RawEvent click;
        if (!PressPanelItem(*PREVIEWFORM.panel, std::atoi(t.c_str() + 8), click)) return -1;
        return DWF_plot_PreviewFormEvent(&click, eventWord);
    }
    if (t == "!setup" && PREVIEWFORM.panel) {
        // The set-up form over the preview form: the preview's listener is
        // out of the input handlers while it is open and back after it closed.
        std::string seen = PLOTFORM.form >= 0 ? "open " + PLOTFORM.name.value_or("") : "closed";
        seen += SES_input_RemoveHandler(DWF_plot_PreviewFormEvent) == 2 ? ", preview out" : ", preview in";
        PLT_form_Close();
        seen += PLOTFORM.form < 0 ? ", closed" : ", still open";
        if (SES_input_RemoveHandler(DWF_plot_PreviewFormEvent) == 0) {
            seen += ", preview back";
            SES_input_AddListener(DWF_plot_PreviewFormEvent);
        }
        std::string device;
        UIT_panel_GetItemValue(PREVIEWFORM.panel.get(), pprev::kDevice, device);
        g_previewTexts.push_back(seen + " | " + device);
        *eventWord = 0;
        return 0;
    }
    if (t == "!texts" && PREVIEWFORM.panel) {  // what items 4 and 5 show
        std::string location, status;
        UIT_panel_GetItemValue(PREVIEWFORM.panel.get(), pprev::kLocation, location);
        UIT_panel_GetItemValue(PREVIEWFORM.panel.get(), pprev::kStatus, status);
        g_previewTexts.push_back(location + " | " + status);
        *eventWord = 0;
        return 0;
    }
    return TakeEventWord(t, 0, eventWord) ? 0 : -1;
}

// The entry's plot-frame mark set, as the catalogue hands back a drawing
// whose header holds a plot frame.
std::uint8_t* Framed(std::uint8_t* e) {
    dwent::setWord(e, kEntryFrameMarkOffset, 1);
    return e;
}

class PlotMenu : public ListedInputTest {
protected:
    void SetUp() override {
        ListedInputTest::SetUp();
        SES_input_AddListener(eventWords);
        DWF_plot_ResetFrameState();
        DWF_plot_ResetMenuState();
        saved_ = DWF_services();
        env_.set("KVDRAFT_PLOT_JOBS", (tmp_.path() / "jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (tmp_.path() / "log").c_str());
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        cwd_ = here;
        ASSERT_EQ(::chdir(tmp_.path().c_str()), 0);
        DWF_cmd_SetState(1);
    }
    void TearDown() override {
        (void)!::chdir(cwd_.c_str());
        DWF_plot_ResetMenuState();
        DWF_services() = saved_;
        ListedInputTest::TearDown();
    }
    // A stored drawing holding a line, made current; with a plot frame
    // (its entry's frame mark) unless framed is false.
    void StoreDrawing(const char* id, std::uint8_t e[kDrawingEntryBytes], const char* dfile = "parts",
                      bool framed = true) {
        entryOf(e, "demo", dfile, id);
        ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
        // A made frame is what the store marks in the drawing's entry.
        if (framed) le::store<std::uint16_t>(DWF_head_StateBlock() + kFrameHeaderOffset, 1);
        const float v[5] = {0, 1, 0, -100, 0};
        std::uint32_t data[5];
        std::memcpy(data, v, sizeof data);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        ASSERT_EQ(st, 0);
        char owner[9] = "        ";
        ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
        DWF_cur_SetEntry(e);
    }
    // The row of the shipped device file of that name in the device list.
    static int DeviceRow(const char* name) {
        std::vector<FilesDevice> devices;
        if (DWF_services().listDevices(devices) != 0) return -1;
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (fs::path(devices[i].path).filename() == name) return static_cast<int>(i);
        return -1;
    }
    std::string Run(std::int16_t* status = nullptr) {
        const std::size_t from = echo_.Text().size();
        std::int16_t s = 0;
        DWF_cmd_DrawingFileCommand(s, 2);
        if (status) *status = s;
        return echo_.Text().substr(from);
    }
    FilesServices saved_;
    std::string cwd_;
};

// Plot in the drawing-file command's menu, the frame from the extents, the
// frame handed to the list plot, the TIFF device picked, options and list
// taken: the current drawing's plot file is written.
TEST_F(PlotMenu, TheCurrentDrawingIsPlottedFromTheMenu) {
    std::uint8_t e[kDrawingEntryBytes];
    StoreDrawing("PLOTME", e, "parts", false);
    const int tiff = DeviceRow("tiff.dev");
    ASSERT_GE(tiff, 0);
    PickRow(23, 6);         // Plot
    Type("!fk 1 1");        // the plot frame
    Type("!fk 2 6");        // from the extents
    Type("!fk 9 3");        // to the list plot
    Type("!row " + std::to_string(tiff));
    Type("!nd");            // the options
    Type("!nd");            // plot the list
    Type("!fk 8 1");        // end the plot menu
    const std::string out = Run();
    EXPECT_NE(out.find("line 3: Drawing D:DEMO,PARTS"), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: The plot list is being plotted."), std::string::npos) << out;
    EXPECT_EQ(out.find("could not be finished"), std::string::npos) << out;
    EXPECT_EQ(PLOTLIST.plotted, 1);
    std::ifstream in(tmp_.path() / "kvplot0.tif", std::ios::binary);
    ASSERT_TRUE(in) << "no plot file";
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, std::string("II*\0", 4));
    // The program people open such a file with reads it, where it is installed.
    if (::access("/usr/bin/tiffinfo", X_OK) == 0) {
        const std::string command = "/usr/bin/tiffinfo '" + (tmp_.path() / "kvplot0.tif").string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "tiffinfo does not read the plot";
    }
    EXPECT_EQ(le::u16(DWF_head_StateBlock() + kFrameHeaderOffset), 0u) << "handed to the plot, not stored";
}

// A list plot of a drawing picked from the catalogue list; a member row
// before any drawing is refused (50) and an empty list plots nothing.
TEST_F(PlotMenu, AListOfPickedDrawingsIsPlotted) {
    std::uint8_t e[kDrawingEntryBytes];
    StoreDrawing("FIRST", e);
    std::uint8_t member[kDrawingEntryBytes];
    std::memcpy(member, e, sizeof member);
    EXPECT_EQ(DWF_plot_AddDrawing(member, true), -1);
    EXPECT_EQ(PLOTLIST.pending, pmsg::kMemberFirst);
    EXPECT_EQ(DWF_plot_Finish(), 1) << "nothing listed";

    const int tiff = DeviceRow("tiff.dev");
    ASSERT_GE(tiff, 0);
    std::vector<std::string> plotted;
    static std::vector<std::string>* seen = nullptr;
    seen = &plotted;
    DWF_services().plotDrawings = [](const std::string& device, std::int32_t copies, const std::string&,
                                     const std::vector<FilesPlotDrawing>& drawings) -> std::int32_t {
        seen->push_back(fs::path(device).filename().string() + " " + std::to_string(copies));
        for (const FilesPlotDrawing& d : drawings)
            seen->push_back(std::string(reinterpret_cast<const char*>(d.entry + kEntryIdentifierOffset), 20) +
                            (d.withFrame ? " framed" : ""));
        return 0;
    };
    PickRow(23, 6);
    Type("!fk 1 2");        // a list plot
    Type("!row " + std::to_string(tiff));
    Type("!nd");
    Type("!nd");            // no data with an empty list: nothing plotted
    Type("!fk 8 1");
    Run();
    EXPECT_TRUE(plotted.empty()) << plotted.front();

    CATLIST.lastPicked = -1;
    PickRow(23, 6);
    Type("!fk 1 2");
    Type("!row " + std::to_string(tiff));
    Type("!nd");
    // A row of the catalogue list picked: the list reports it as a locator.
    Type("!pickrow");
    Type("!fk 12 1");       // the preview form
    Type("!nd");            // plots the list
    Type("!fk 8 1");
    Run();
    ASSERT_EQ(plotted.size(), 2u);
    EXPECT_EQ(plotted[0], "tiff.dev 1");
    EXPECT_EQ(plotted[1], "FIRST               ");
}

// The kept options reach the plot through their form: the copies and the
// job text of option A; the form is closed after; with the immediate option
// no list is collected.
TEST_F(PlotMenu, TheOptionsFormsCopiesAndJobTextReachThePlot) {
    std::uint8_t e[kDrawingEntryBytes];
    StoreDrawing("FIRST", e);
    const int tiff = DeviceRow("tiff.dev");
    ASSERT_GE(tiff, 0);
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> plotted;
    seen = &plotted;
    DWF_services().plotDrawings = [](const std::string& device, std::int32_t copies, const std::string& jobText,
                                     const std::vector<FilesPlotDrawing>& drawings) -> std::int32_t {
        seen->push_back(fs::path(device).filename().string() + " " + std::to_string(copies) + " [" + jobText + "] " +
                        std::to_string(drawings.size()));
        return 0;
    };
    PLOTOPTIONS.copies = 3;
    PLOTOPTIONS.optionA = 1;
    std::strcpy(PLOTOPTIONS.textA, "REVISION B");
    std::strcpy(PLOTOPTIONS.textB, "NOT SET");
    Type("!row " + std::to_string(tiff));
    Type("!nd");            // the options as the form shows them
    Type("!pickrow");
    Type("!fk 12 1");
    Type("!nd");            // the preview form plots the list
    EXPECT_EQ(DWF_plot_ListPlot(e), 0);
    EXPECT_EQ(PLOTOPTFORM.window, -1) << "the form is closed";
    EXPECT_EQ(plotted, (std::vector<std::string>{"tiff.dev 3 [REVISION B] 1"}));
    EXPECT_STREQ(PLOTOPTIONS.textB, "") << "option B is off";

    // Immediate: the options are taken and no list is collected.
    plotted.clear();
    PLOTOPTIONS.immediate = 1;
    Type("!row " + std::to_string(tiff));
    Type("!nd");
    EXPECT_EQ(DWF_plot_ListPlot(e), 0);
    EXPECT_TRUE(plotted.empty());
    EXPECT_EQ(PLOTLIST.window, -1) << "no plot list window was made";
    // The immediate-plot key is key 6 of bar 0; its press plots the current
    // drawing at once with the options and the switches.
    ASSERT_EQ(DWF_plot_QuickKeyPlaced(), 1);
    EXPECT_EQ(FKEYBARS.bars[0].slots[kQuickKeySlot - 1].code, kQuickKeyCode);
    DWF_services().plotInteractive = [](const std::string& device, std::int32_t copies, const std::string& text,
                                        const std::uint8_t* entry, const std::int16_t switches[2]) -> std::int32_t {
        seen->push_back(fs::path(device).filename().string() + " " + std::to_string(copies) + " [" + text + "] " +
                        std::string(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), 5) + " " +
                        std::to_string(switches[0]) + std::to_string(switches[1]));
        // The plotting cursor is shown while the plot runs.
        EXPECT_EQ(dynamic_cast<HeadlessLayer&>(GW_layer_Get()).Cursor(), kPlottingCursor);
        return 0;
    };
    PLOTOPTIONS.plotFlags[1] = 1;
    EXPECT_EQ(DWF_plot_QuickText(), "Plotting the drawing area on TIFF monochrome 200 dpi");
    // The press asks first, in the message area's question mode (over the
    // drawing area): No closes it and plots nothing, Yes closes it and plots.
    InterfaceObject* area = nullptr;
    if (UIT_obj_Find(OBJ_DRAWING_AREA, area) != 0) {
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, OBJ_ROOT, 0, 0, nullptr, 0), 0);
    }
    std::int16_t word = -1;
    UIT_fkey_Press(0, kQuickKeySlot, kQuickKeyCode, &word);
    EXPECT_TRUE(plotted.empty()) << "nothing is plotted before the answer";
    ASSERT_GE(AREAFORM.windowId, 0);
    EXPECT_EQ(AREAFORM.mode, 3);
    EXPECT_EQ(SES_area_Text(), "Plotting the drawing area on TIFF monochrome 200 dpi.\nStart the plot?");
    // A press of the area's button (its key: 1 Yes, 2 No).
    const auto answer = [](std::int32_t key) {
        RawEvent click;
        ASSERT_TRUE(AREAFORM.panel && PressPanelItem(*AREAFORM.panel, key, click));
        std::int16_t result = -1;
        SES_area_Event(&click, &result);
    };
    answer(2);
    EXPECT_LT(AREAFORM.windowId, 0) << "No closes the question";
    EXPECT_TRUE(plotted.empty()) << "and plots nothing";
    UIT_fkey_Press(0, kQuickKeySlot, kQuickKeyCode, &word);
    ASSERT_GE(AREAFORM.windowId, 0);
    answer(1);
    EXPECT_LT(AREAFORM.windowId, 0) << "Yes closes the question";
    EXPECT_EQ(plotted, (std::vector<std::string>{"tiff.dev 3 [REVISION B] FIRST 01"}));
    EXPECT_NE(dynamic_cast<HeadlessLayer&>(GW_layer_Get()).Cursor(), kPlottingCursor) << "and taken back after it";
    DWF_plot_QuickKey(0);
    EXPECT_EQ(DWF_plot_QuickKeyPlaced(), 0);
    EXPECT_EQ(FKEYBARS.bars[0].slots[kQuickKeySlot - 1].code, -1) << "the key is removed";
}

// Finishing a list by its report: with the report-only option and no report
// program only the report is written (nothing plotted); with the program the
// report is written and the program started on it, exactly its path and the
// report's; a program that cannot start is message 53 with the report kept;
// no report file is 53 and nothing is plotted.
TEST_F(PlotMenu, TheReportRoadOfFinishing) {
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> calls;
    seen = &calls;
    static std::string reportAt;
    reportAt = (tmp_.path() / "report7.txt").string();
    DWF_services().plotDrawings = [](const std::string&, std::int32_t, const std::string&,
                                     const std::vector<FilesPlotDrawing>&) -> std::int32_t {
        seen->push_back("plotted");
        return 0;
    };
    DWF_services().newReport = [](std::string& path) -> std::int32_t {
        path = reportAt;
        return 0;
    };
    static std::int32_t startResult = 0;
    DWF_services().startProgram = [](const char* line) -> std::int32_t {
        seen->push_back(std::string("start ") + line);
        return startResult;
    };
    env_.set("KVDRAFT_PLOT_REPORT", nullptr);
    const auto list = [] {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "FIRST");
        DWF_plot_AddDrawing(Framed(e), false);
        entryOf(e, "demo", "other", "SECOND");
        DWF_plot_AddDrawing(e, true);
        PLOTLIST.device = "/dev/tiff.dev";
        PLOTLIST.copies = 2;
    };
    const auto read = [] {
        std::ifstream in(reportAt, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(DWF_plot_ProgramPresent(), 0);
    PLOTOPTIONS.optionA = 1;
    std::strcpy(PLOTOPTIONS.textA, "REV B");
    PLOTOPTIONS.optionB = 1;
    std::strcpy(PLOTOPTIONS.textB, "FOR THE SHOP");
    list();
    EXPECT_EQ(DWF_plot_Finish(), 0);
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(PLOTOPTIONS.reportPath, reportAt);
    EXPECT_EQ(read(), "kvdraft plot report\n"
                      "copies 2\n"
                      "device /dev/tiff.dev\n"
                      "job text REV B\n"
                      "report text FOR THE SHOP\n"
                      "drawing|D|demo|parts|FIRST               \n"
                      "member|D|demo|other|SECOND              \n");
    EXPECT_TRUE(PLOTLIST.drawings.empty());

    // The program present, option B off: the report, then the program on it.
    const fs::path program = tmp_.path() / "my report prog";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    env_.set("KVDRAFT_PLOT_REPORT", program.c_str());
    PLOTOPTIONS.optionB = 0;
    PLOTOPTIONS.textB[0] = '\0';
    fs::remove(reportAt);
    list();
    EXPECT_EQ(DWF_plot_Finish(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start \"" + program.string() + "\" \"" + reportAt + "\""}));
    EXPECT_EQ(read().find("report text"), std::string::npos);
    // It cannot be started: 53, the report kept.
    calls.clear();
    startResult = -1;
    list();
    EXPECT_EQ(DWF_plot_Finish(), 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(fs::exists(reportAt));
    // No report file can be made: nothing started or plotted.
    calls.clear();
    DWF_services().newReport = [](std::string& path) -> std::int32_t {
        path.clear();
        return -1;
    };
    list();
    EXPECT_EQ(DWF_plot_Finish(), 1);
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_TRUE(PLOTOPTIONS.reportPath.empty());
}

// With the whole-sets option a picked drawing brings the other drawings of
// its set (the same part-number field) from its directory file as further
// members of its sheet; a drawing of another set, or of the same set in
// another directory file, does not come.
TEST_F(PlotMenu, AWholeSetComesWithItsDrawing) {
    std::uint8_t e[kDrawingEntryBytes];
    StoreDrawing("SHAFT           0002", e);
    StoreDrawing("GEAR            0001", e);
    StoreDrawing("SHAFT           0003", e, "other");
    StoreDrawing("SHAFT           0001", e);
    PLOTOPTIONS.setFlag = 1;
    ASSERT_EQ(DWF_plot_AddDrawing(e, false), 0);
    std::vector<std::string> rows;
    for (const FilesPlotDrawing& d : PLOTLIST.drawings)
        rows.push_back(std::string(reinterpret_cast<const char*>(d.entry + kEntryDirFileOffset)) + " " +
                       std::string(reinterpret_cast<const char*>(d.entry + kEntryIdentifierOffset), 20) +
                       (d.member ? " member" : ""));
    EXPECT_EQ(rows, (std::vector<std::string>{"parts SHAFT           0001", "parts SHAFT           0002 member"}));
    EXPECT_EQ(PLOTLIST.mainRows, 1);
    // Without the option the picked drawing comes alone.
    PLOTOPTIONS.setFlag = 0;
    ASSERT_EQ(DWF_plot_AddDrawing(e, false), 0);
    EXPECT_EQ(PLOTLIST.drawings.size(), 3u);
    EXPECT_EQ(PLOTLIST.mainRows, 2);
}

// A sheet is plotted by its drawing's plot frame: a drawing without one
// (frame mark 0) is refused as a main row (48), and with the whole-sets
// option as a member too; a member row without the option may lack one.
TEST_F(PlotMenu, ADrawingWithoutAPlotFrameStartsNoSheet) {
    struct Case {
        bool framed, member, wholeSets, listEmpty;
        std::int16_t result, pending;
        std::size_t rows;
    };
    const Case cases[] = {
        {false, false, false, true, -1, pmsg::kNotAdded, 0},
        {false, false, true, true, -1, pmsg::kNotAdded, 0},
        {false, true, false, false, 0, 0, 2},
        {false, true, true, false, -1, pmsg::kNotAdded, 1},
        {false, true, false, true, -1, pmsg::kMemberFirst, 0},
        {true, false, false, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "framed " << c.framed << " member " << c.member << " sets " << c.wholeSets
                                        << " empty " << c.listEmpty);
        PLOTLIST.drawings.clear();
        PLOTLIST.mainRows = 0;
        PLOTLIST.pending = 0;
        std::uint8_t e[kDrawingEntryBytes];
        if (!c.listEmpty) {
            entryOf(e, "demo", "parts", "FIRST");
            ASSERT_EQ(DWF_plot_AddDrawing(Framed(e), false), 0);
        }
        entryOf(e, "demo", "nosuch", "PICKED");
        if (c.framed) Framed(e);
        PLOTOPTIONS.setFlag = c.wholeSets ? 1 : 0;
        EXPECT_EQ(DWF_plot_AddDrawing(e, c.member), c.result);
        EXPECT_EQ(PLOTLIST.pending, c.pending);
        EXPECT_EQ(PLOTLIST.drawings.size(), c.rows);
    }
    PLOTOPTIONS.setFlag = 0;
    PLOTLIST.drawings.clear();
    PLOTLIST.mainRows = 0;

    // Picked in the list plot's catalogue: the collecting loop says so and
    // the list stays empty (no data then plots nothing).
    std::uint8_t bare[kDrawingEntryBytes];
    StoreDrawing("BARE", bare, "parts", false);
    const int tiff = DeviceRow("tiff.dev");
    ASSERT_GE(tiff, 0);
    static int plots = 0;
    plots = 0;
    DWF_services().plotDrawings = [](const std::string&, std::int32_t, const std::string&,
                                     const std::vector<FilesPlotDrawing>&) -> std::int32_t {
        ++plots;
        return 0;
    };
    PickRow(23, 6);
    Type("!fk 1 2");
    Type("!row " + std::to_string(tiff));
    Type("!nd");
    Type("!id BARE");
    Type("!nd");
    Type("!fk 8 1");
    const std::string out = Run();
    EXPECT_NE(out.find("That drawing cannot be added to the plot list."), std::string::npos) << out;
    EXPECT_EQ(plots, 0);
}

// The plot list's rows: further members share their drawing's sheet
// number; a picked main row goes with its members and the sheets after it
// are numbered one lower; a picked member row goes alone.
TEST_F(PlotMenu, PlotListRowsAndTheirRemoval) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "");
    Framed(e);
    const std::pair<const char*, bool> rows[] = {{"FIRST", false}, {"SECOND", true}, {"THIRD", false}, {"FOURTH", true}};
    for (const auto& [id, member] : rows) {
        std::memset(e + kEntryIdentifierOffset, ' ', 20);
        std::memcpy(e + kEntryIdentifierOffset, id, std::strlen(id));
        ASSERT_EQ(DWF_plot_AddDrawing(e, member), 0);
    }
    const auto text = [](int row) {
        const char* t = nullptr;
        ListRowAttributes flags;
        return DWF_plot_ListRowText(row, t, flags, 0) == 0 ? std::string(t) : std::string("-");
    };
    // The sheet number and whether the row is a further member: "1 m".
    const auto sheetAndId = [&](int row) {
        const std::string t = text(row);
        return std::to_string(std::atoi(t.c_str())) + (t.find("member") != std::string::npos ? " m" : " d");
    };
    EXPECT_EQ(PLOTLIST.mainRows, 2);
    EXPECT_NE(text(0).find("D:DEMO,PARTS"), std::string::npos) << text(0);
    EXPECT_EQ(sheetAndId(1), "1 m") << text(1);
    EXPECT_EQ(sheetAndId(3), "2 m") << text(3);
    std::int16_t cls = 0;
    DWF_plot_RemoveRow(0, &cls, 0);  // FIRST with SECOND
    EXPECT_EQ(cls, EV_LOCATOR);
    ASSERT_EQ(PLOTLIST.drawings.size(), 2u);
    EXPECT_EQ(PLOTLIST.mainRows, 1);
    EXPECT_EQ(sheetAndId(0), "1 d") << text(0);
    EXPECT_NE(text(0).find("THIRD"), std::string::npos) << text(0);
    DWF_plot_RemoveRow(1, &cls, 0);  // the member FOURTH alone
    ASSERT_EQ(PLOTLIST.drawings.size(), 1u);
    EXPECT_EQ(PLOTLIST.mainRows, 1);
    DWF_plot_RemoveRow(0, &cls, 0);
    EXPECT_EQ(text(0), "The plot list is empty: pick drawings from the list.");
    EXPECT_EQ(text(1), "-");
}

// The collecting loop: a drawing found by a typed pattern, a further
// member picked in member mode, then the directory files and a drawing of
// another directory file; the list is plotted in that order.
TEST_F(PlotMenu, ThePatternTheMembersAndAnotherDirectoryFile) {
    std::uint8_t e[kDrawingEntryBytes];
    StoreDrawing("FIRST", e);
    StoreDrawing("SECOND", e);
    StoreDrawing("OTHER", e, "other");
    entryOf(e, "demo", "parts", "FIRST");
    DWF_cur_SetEntry(e);
    const int tiff = DeviceRow("tiff.dev");
    ASSERT_GE(tiff, 0);
    std::vector<std::string> plotted;
    static std::vector<std::string>* seen = nullptr;
    seen = &plotted;
    DWF_services().plotDrawings = [](const std::string&, std::int32_t, const std::string&,
                                     const std::vector<FilesPlotDrawing>& drawings) -> std::int32_t {
        for (const FilesPlotDrawing& d : drawings) {
            std::string id(reinterpret_cast<const char*>(d.entry + kEntryIdentifierOffset), 20);
            seen->push_back(std::string(reinterpret_cast<const char*>(d.entry + kEntryDirFileOffset)) + " " +
                            id.substr(0, id.find_last_not_of(' ') + 1) + (d.member ? " member" : ""));
        }
        return 0;
    };
    PickRow(23, 6);
    Type("!fk 1 2");
    Type("!row " + std::to_string(tiff));
    Type("!nd");
    Type("!fk 15 3");       // pattern mode
    Type("SEC*");
    Type("!id SECOND");
    Type("!fk 15 3");       // the whole list again
    Type("!fk 16 2");       // further members
    Type("!id FIRST");
    Type("!fk 16 1");
    Type("!fk 12 2");       // the directory files
    Type("!dir OTHER");
    Type("!id OTHER");
    Type("!fk 12 1");
    Type("!nd");            // the preview form plots the list
    Type("!fk 8 1");
    const std::string out = Run();
    EXPECT_EQ(plotted, (std::vector<std::string>{"parts SECOND", "parts FIRST member", "other OTHER"})) << out;
    EXPECT_EQ(PLOTLIST.window, -1) << "the plot list window is closed";
}

// Without a device definition the list plot says so (52) and plots nothing;
// the plot frame refused where it is not allowed is message 7.
TEST_F(PlotMenu, NoDeviceAndARefusedFrame) {
    DWF_services().listDevices = [](std::vector<FilesDevice>& d) -> std::int32_t {
        d.clear();
        return -1;
    };
    Type("!fk 1 2");
    Type("!fk 1 1");
    Type("!fk 8 1");
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "NONE");
    std::int16_t done = 0;
    EXPECT_EQ(DWF_cmd_PlotMenu(0, e, done), 0);
    const std::string out = echo_.Text();
    EXPECT_NE(out.find("line 1: No plot device is defined."), std::string::npos) << out;
    EXPECT_NE(out.find("line 1: The plot frame cannot be made from here."), std::string::npos) << out;
}

// The job queue over a job directory of the test's own: an empty one shows
// one row saying so; picks choose jobs and no data cancels them, except the
// one being plotted ('P'); view mode clears the choice and a pick shows the
// job's text, a tab as six blanks.
TEST_F(PlotMenu, TheJobQueueCancelsChosenJobsAndShowsAJobsText) {
    const fs::path jobs = tmp_.path() / "jobs";
    fs::create_directories(jobs);
    const char* none = nullptr;
    ListRowAttributes flags;
    Type("!fk 6 2");
    ASSERT_EQ(DWF_plot_JobQueue(), 0);
    EXPECT_TRUE(DWF_plot_ListedJobs().empty());
    ASSERT_EQ(DWF_plot_JobRowText(0, none, flags, 0), 0);
    EXPECT_STREQ(none, "No plot jobs are waiting.");

    // A job file's first line: the user at 6, the job name at 14, the status
    // letter at 67.
    const auto job = [&](const char* name, char status, const char* more) {
        std::string head(78, ' ');
        head.replace(6, 5, "smith");
        head.replace(14, 6, "DRAWNG");
        head[67] = status;
        std::ofstream(jobs / name) << head << "\n" << more;
    };
    job("job000001.plj", 'W', "waiting\n");
    job("job000002.plj", 'P', "plotting\n");
    job("job000003.plj", 'F', "done\tat last\n");
    ASSERT_EQ(DWF_plot_ListJobs(0), 0);
    ASSERT_EQ(DWF_plot_ListedJobs().size(), 3u);
    // The rows as listed (directory order): pick every row, cancel.
    for (int i = 0; i < 3; ++i) Type("!job " + std::to_string(i));
    Type("!nd");
    Type("!fk 13 4");  // view mode
    Type("!fk 6 2");
    std::int16_t result = -1;
    result = DWF_plot_JobQueue();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(jobs / "job000001.plj"));
    EXPECT_TRUE(fs::exists(jobs / "job000002.plj")) << "a job being plotted is kept";
    EXPECT_FALSE(fs::exists(jobs / "job000003.plj"));

    job("job000004.plj", 'F', "done\tat last\n");
    Type("!fk 13 4");
    Type("!job 0");
    Type("!job 0");  // view mode: a pick never chooses
    Type("!fk 6 2");
    DWF_plot_JobQueue();
    EXPECT_EQ(DWF_plot_JobQueueMode(), 4);
    for (const FilesJob& j : DWF_plot_ListedJobs()) EXPECT_FALSE(j.chosen);
    const std::string& text = DWF_plot_ViewedJobText();
    char row[kJobTextRowBytes];
    const int lines = DWF_plot_JobTextLines(text.data(), text.size());
    ASSERT_EQ(lines, 1) << "the text after the job's first line: [" << text << "]";
    DWF_plot_JobTextRow(text.data(), text.size(), 0, row);
    EXPECT_TRUE(std::string(row) == "plotting" || std::string(row) == "done      at last") << row;

    // The view: a pick in view mode makes the text's form with the lines in
    // a list over it; a second pick keeps the form; its close item takes
    // the form and the list away.
    std::int16_t cls = 0;
    DWF_plot_JobRowPicked(0, &cls, 0);
    const std::int32_t form = DWF_plot_JobTextForm();
    ASSERT_GE(form, 0);
    EXPECT_GE(DWF_plot_JobTextList(), 0);
    ASSERT_NE(DWF_plot_JobTextPanel(), nullptr);
    DWF_plot_JobRowPicked(0, &cls, 0);
    EXPECT_EQ(DWF_plot_JobTextForm(), form);
    RawEvent raw;
    ASSERT_TRUE(PressPanelItem(*DWF_plot_JobTextPanel(), kJobTextClose, raw));
    std::int16_t word = 0;
    DWF_plot_JobTextEvent(&raw, &word);
    EXPECT_EQ(DWF_plot_JobTextForm(), -1);
    EXPECT_EQ(DWF_plot_JobTextList(), -1);
}

// The preview form of the plot list: a sheet picked shows where it is
// stored and is previewed with its further members, the sheet button plots
// only that sheet, set-up says it is not there, close keeps the list and
// takes the preview away; no
// data plots the whole list and empties it. Without a preview the form says
// so.
TEST_F(PlotMenu, ThePreviewFormPreviewsAndPlotsSheetsAndTheList) {
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> calls;
    seen = &calls;
    const auto ids = [](const std::vector<FilesPlotDrawing>& drawings) {
        std::string out;
        for (const FilesPlotDrawing& d : drawings) {
            std::string id(reinterpret_cast<const char*>(d.entry + kEntryIdentifierOffset), 20);
            out += " " + id.substr(0, id.find_last_not_of(' ') + 1) + (d.member ? "+" : "");
        }
        return out;
    };
    static decltype(ids)* idsOf = nullptr;
    idsOf = &ids;
    DWF_services().previewDrawings = [](const std::string& device, const std::vector<FilesPlotDrawing>& d) -> std::int32_t {
        seen->push_back("preview " + device + (*idsOf)(d));
        return 0;
    };
    DWF_services().plotDrawings = [](const std::string& device, std::int32_t copies, const std::string& text,
                                     const std::vector<FilesPlotDrawing>& d) -> std::int32_t {
        // What the form says while the plot runs.
        std::string status;
        if (PREVIEWFORM.panel) UIT_panel_GetItemValue(PREVIEWFORM.panel.get(), pprev::kStatus, status);
        seen->push_back("plot " + device + " " + std::to_string(copies) + " [" + text + "]" + (*idsOf)(d) + " | " +
                        status);
        return 0;
    };
    const auto list = [&] {
        PLOTLIST.drawings.clear();
        const std::pair<const char*, bool> rows[] = {{"FIRST", false}, {"FIRST-2", true}, {"SECOND", false}};
        for (const auto& [id, member] : rows) {
            FilesPlotDrawing d;
            entryOf(d.entry, "demo", "parts", id);
            d.member = member;
            PLOTLIST.drawings.push_back(d);
        }
        PLOTLIST.mainRows = 2;
    };
    list();
    PreviewRequest request;
    request.device = "tiff.dev";
    request.description = "TIFF";
    request.jobText = "REV";
    request.copies = 2;
    // The list plots on the device, copies and job text it was collected with.
    PLOTLIST.device = request.device;
    PLOTLIST.copies = request.copies;
    PLOTLIST.jobText = request.jobText;
    g_previewTexts.clear();
    Type("!button 9");  // no sheet chosen yet: nothing plotted
    Type("!sheet 1");
    Type("!texts");
    Type("!sheet 0");
    Type("!button 9");
    Type("!texts");
    Type("!button 8");
    Type("!texts");
    Type("!nd");  // while the set-up form is open: not the whole list's plot
    Type("!setup");
    Type("!texts");
    Type("!button 0");  // close
    // The set-up form saved the device with a new description.
    DWF_services().listDevices = [](std::vector<FilesDevice>& d) -> std::int32_t {
        d = {{"other.dev", "Other"}, {"tiff.dev", "TIFF, set up again"}};
        return 0;
    };
    EXPECT_EQ(DWF_plot_PreviewForm(request, PLOTLIST.drawings), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"preview tiff.dev SECOND", "preview tiff.dev FIRST FIRST-2+",
                                               "plot tiff.dev 2 [REV] FIRST FIRST-2+ | " + std::string(kPreviewPlotting),
                                               "preview tiff.dev"}))
        << "closing takes the preview away (no drawings)";
    ASSERT_EQ(g_previewTexts.size(), 5u);
    EXPECT_EQ(g_previewTexts[0], "D:DEMO parts SECOND | " + std::string(kPreviewDone));
    EXPECT_EQ(g_previewTexts[1], "D:DEMO parts FIRST | " + std::string(kPreviewPlotted));
    EXPECT_EQ(g_previewTexts[2], "D:DEMO parts FIRST | " + std::string(kPreviewPlotted)) << "the set-up form opened";
    EXPECT_EQ(g_previewTexts[3], "open tiff.dev, preview out, closed, preview back | TIFF, set up again");
    EXPECT_EQ(g_previewTexts[4], "D:DEMO parts FIRST | " + std::string(kPreviewSetupDone));
    EXPECT_LT(PLOTFORM.form, 0);

    // A set-up form open already (from elsewhere) is not opened again, nor
    // given this form's routines: the form says it cannot open it.
    PLT_form_Open(nullptr, 1);
    ASSERT_GE(PLOTFORM.form, 0);
    g_previewTexts.clear();
    Type("!button 8");
    Type("!texts");
    Type("!fk 8 1");
    EXPECT_EQ(DWF_plot_PreviewForm(request, PLOTLIST.drawings), 0);
    ASSERT_EQ(g_previewTexts.size(), 1u);
    EXPECT_EQ(g_previewTexts[0], " | " + std::string(kPreviewNoSetup));
    EXPECT_EQ(PLOTFORM.check, nullptr);
    EXPECT_EQ(PLOTFORM.closed, nullptr);
    PLT_form_ResetState();
    EXPECT_EQ(PLOTLIST.drawings.size(), 3u) << "closing keeps the list";
    EXPECT_EQ(PREVIEWFORM.form, -1);

    // No data plots the whole list; the end key only closes.
    calls.clear();
    Type("!fk 8 1");
    EXPECT_EQ(DWF_plot_PreviewForm(request, PLOTLIST.drawings), 0);
    Type("!nd");
    EXPECT_EQ(DWF_plot_PreviewForm(request, PLOTLIST.drawings), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"plot tiff.dev 2 [REV] FIRST FIRST-2+ SECOND | " +
                                               std::string(kPreviewChoose)}));
    EXPECT_TRUE(PLOTLIST.drawings.empty());

    // A sheet that cannot be previewed (its drawings are not stored) says so.
    list();
    DWF_services().previewDrawings = saved_.previewDrawings;
    g_previewTexts.clear();
    Type("!sheet 0");
    Type("!texts");
    Type("!cmd");
    EXPECT_EQ(DWF_plot_PreviewForm(request, PLOTLIST.drawings), 512);
    ASSERT_EQ(g_previewTexts.size(), 1u);
    EXPECT_EQ(g_previewTexts[0], "D:DEMO parts FIRST | " + std::string(kPreviewNone));
    PLOTLIST.drawings.clear();
}

}  // namespace
