// The plot frame command on queued input: the method menu, the corner and
// value readers with their bounds, the window, frame-line and extents
// methods, and the dialogue's store, clear, end and value changes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <map>
#include <vector>

#include "common/le.h"
#include "display/draw.h"
#include "display/view.h"
#include "files/head.h"
#include "files/plot.h"
#include "files/services.h"
#include "store/elem.h"
#include "tests/files/operator_fixture.h"
#include "toolkit/style.h"
#include "toolkit/obj.h"
#include "toolkit/list.h"
#include "toolkit/panel.h"
#include "toolkit/smenu.h"
#include "toolkit/view.h"
#include "session/start.h"
#include "tests/support/panel_press.h"
#include "tests/support/event_words.h"

namespace {

int g_itemsShown = -1;  // the map's items when a plotter was clicked

// What "!probe" saw while the dialogue ran: the frame form's item texts, the
// view's rectangle, whether the preview was shown and the busy flag.
struct Probe {
    std::map<std::int32_t, std::string> texts;
    float rect[4] = {};
    bool preview = false;
    std::int32_t form = -1;
    std::int32_t busy = -1;
};
std::vector<Probe> g_probes;
constexpr std::int32_t kView = 700;  // the screen menu's window in the view tests

void probe() {
    Probe p;
    p.form = FRAMEFORM.form;
    if (FRAMEFORM.panel)
        for (const auto& item : FRAMEFORM.panel->items) {
            std::string text;
            UIT_panel_GetItemValue(FRAMEFORM.panel.get(), item->key, text);
            p.texts[item->key] = text;
        }
    ObjectAttribute a[1];
    a[0].code = objattr::rect;
    if (UIT_obj_GetAttributes(kView, 1, a) >= 0)
        for (int i = 0; i < 4; ++i) p.rect[i] = UIT_obj_AttrFloat(a[0], i);
    p.preview = FRAMEPREVIEW.segment != 0;
    p.busy = DSP_view_GetBusyFlag();
    g_probes.push_back(p);
}

// A pointer event of the plotter map's window over hit-table row hit, as
// the window layer reports it (the segment key, then the window's id).
std::int32_t mapEvent(std::int32_t subKind, std::int32_t hit, std::int16_t* eventWord) {
    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = subKind;
    raw.selectLength = 8;
    const std::int32_t words[2] = {DWF_plot_PlotterMapKey(hit), (1 << 24) | PLOTTERMAP.window};
    std::memcpy(raw.select, words, sizeof words);
    return DWF_plot_PlotterMapEvent(&raw, eventWord);
}

// "!over N" moves the pointer over map row N, "!click N" presses on it (the
// row's pick, then the press); the other "!" words stand for the input classes.
std::int32_t eventWords(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(std::max(0, raw->textLength)));
    std::string trimmed = t.substr(0, t.find('\0'));
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    if (trimmed.rfind("!over ", 0) == 0) {
        if (mapEvent(SUB_SELECT_MOVE, std::atoi(trimmed.c_str() + 6), eventWord) != 0) return -1;
        *eventWord = EV_LOCATOR;  // the pointer moved: nothing for the command
        return 0;
    }
    if (trimmed.rfind("!click ", 0) == 0) {
        const std::int32_t hit = std::atoi(trimmed.c_str() + 7);
        g_itemsShown = static_cast<int>(PLOTTERMAP.hits.size());
        if (mapEvent(SUB_KEY, hit, eventWord) != 0) return -1;
        return mapEvent(SUB_LOC_PRESS, hit, eventWord);
    }
    if (trimmed == "!probe") {
        probe();
        *eventWord = 0;  // seen by nobody
        return 0;
    }
    if (trimmed.rfind("!item ", 0) == 0) {
        // A click on an item of the frame form.
        RawEvent click;
        if (!FRAMEFORM.panel || !PressPanelItem(*FRAMEFORM.panel, std::atoi(trimmed.c_str() + 6), click)) return -1;
        return DWF_plot_FrameFormEvent(&click, eventWord);
    }
    return TakeEventWord(trimmed, 0, eventWord) ? 0 : -1;
}

class FrameCommand : public OperatorInputTest {
protected:
    void SetUp() override {
        OperatorInputTest::SetUp();
        SES_input_AddListener(eventWords);
        DWF_plot_ResetFrameState();
        DWF_plot_ResetPlotterCount();
        saved_ = DWF_services();
        DWF_plot_ClearFrame();
    }
    void TearDown() override {
        DWF_services() = saved_;
        OperatorInputTest::TearDown();
    }
    // Runs the command on the queued input; what the lines showed.
    std::string Run(std::int16_t* result = nullptr, std::int16_t* done = nullptr) {
        const std::size_t from = echo_.Text().size();
        std::int16_t d = 0;
        const std::int16_t r = DWF_plot_FrameCommand(d);
        if (result) *result = r;
        if (done) *done = d;
        return echo_.Text().substr(from);
    }
    static float Header(int offset) { return le::f32(DWF_head_StateBlock() + kFrameHeaderOffset + offset); }
    static std::int16_t HeaderWord(int offset) { return le::s16(DWF_head_StateBlock() + kFrameHeaderOffset + offset); }
    // A line of style 7 (a frame line) or another style, from its normal,
    // distance and two end parameters.
    static ElementHandle Line(float nx, float ny, float c, float t1, float t2, std::int16_t style = 7) {
        const float v[5] = {nx, ny, c, t1, t2};
        std::uint32_t data[5];
        std::memcpy(data, v, sizeof data);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        EXPECT_EQ(st, 0);
        MS_elem_AttrWords(2, h, 1, 3, &style);
        return h;
    }
    static ElementHandle Point(float x, float y) {
        const std::uint32_t xy[2] = {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)};
        std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 2, xy, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    FilesServices saved_;
};

// Corner and sizes: the corner's bounds are inclusive, text that is not two
// numbers inside them is message 11, a height of 0 is message 13; the frame
// is stored and the command finished on the dialogue's default question.
TEST_F(FrameCommand, CornerAndSizesWithTheirBoundsThenStoreAndEnd) {
    Type("!fk 2 2");
    Type("10001,0");   // out of bounds
    Type("abc");       // no numbers
    Type("10000,-10000");
    Type("0");         // height too small
    Type("!nd");       // the reset height 0 is outside too
    Type("50");
    Type("80.5");
    Type("!nd");       // store and end
    std::int16_t result = -1, done = -1;
    const std::string out = Run(&result, &done);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(done, 1);
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("line 1: Type two numbers from -10000 to 10000"), 2) << out;
    EXPECT_EQ(count("line 1: The height is a number from 0.0001 to 10000"), 1) << "shown once, kept on the second " << out;
    EXPECT_EQ(HeaderWord(pframe::kPresent), 1);
    EXPECT_EQ(Header(pframe::kCornerX), 10000.0f);
    EXPECT_EQ(Header(pframe::kCornerY), -10000.0f);
    EXPECT_EQ(Header(pframe::kHeight), 50.0f);
    EXPECT_EQ(Header(pframe::kWidth), 80.5f);
    EXPECT_EQ(Header(pframe::kRotation), 0.0f);
    EXPECT_EQ(HeaderWord(pframe::kPlotter), kNoPlotter);
}

// The end key in the menu and a command selection end the command with 512
// and leave the header's frame as it was; a header frame already present
// skips the menu, and ending the dialogue without a store keeps it too.
TEST_F(FrameCommand, EndingWithoutAStoreKeepsTheHeader) {
    std::uint8_t before[kFrameBytes];
    std::memcpy(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes);
    Type("!fk 8 1");
    std::int16_t result = 0;
    Run(&result);
    EXPECT_EQ(result, 512);
    Type("!cmd");
    Run(&result);
    EXPECT_EQ(result, 512);
    EXPECT_EQ(std::memcmp(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes), 0);

    PlotFrame f;
    ASSERT_EQ(DWF_plot_FrameFromBox(f, 0, 0, 20, 10), 0);
    DWF_plot_StoreFrame(f);
    std::memcpy(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes);
    Type("!fk 3 7");   // the width, straight in the dialogue
    Type("35");
    Type("!fk 9 4");   // end: nothing stored
    std::int16_t done = -1;
    const std::string out = Run(&result, &done);
    EXPECT_EQ(out.find("choose how it is made"), std::string::npos) << "no menu: " << out;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(std::memcmp(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes), 0);
}

// Values from the dialogue: the rotation's bounds (360 taken, 361 message
// 41), the same item asked again after a value until a key is given; store
// (9/1) keeps the dialogue open, clear writes a frame of none.
TEST_F(FrameCommand, DialogueValuesStoreAndClear) {
    PlotFrame f;
    ASSERT_EQ(DWF_plot_FrameFromBox(f, 0, 0, 20, 10), 0);
    DWF_plot_StoreFrame(f);
    Type("!fk 3 1");
    Type("361");
    Type("360");
    Type("-90");      // asked again: taken again
    Type("!fk 3 4");  // the plot scale factor
    Type("2.5");
    Type("!fk 9 1");
    Type("!nd");      // stored, the dialogue goes on
    Type("!fk 9 4");  // and ends
    std::int16_t result = -1, done = -1;
    std::string out = Run(&result, &done);
    EXPECT_NE(out.find("line 1: The rotation is from -360 to 360 degrees"), std::string::npos) << out;
    EXPECT_EQ(done, 0) << "stored, not finished";
    EXPECT_NEAR(Header(pframe::kRotation), -M_PI / 2, 1e-6);
    EXPECT_EQ(Header(pframe::kPlotScale), 2.5f);
    EXPECT_EQ(Header(pframe::kWidth), 20.0f);

    Type("!fk 4 1");
    Type("!nd");
    Run(&result, &done);
    std::uint8_t none[kFrameBytes] = {};
    std::memset(none + pframe::kName, ' ', pframe::kNameBytes);
    none[pframe::kPlotter] = 99;
    EXPECT_EQ(std::memcmp(DWF_head_StateBlock() + kFrameHeaderOffset + 24, none + 24, kFrameBytes - 24), 0);
    EXPECT_EQ(HeaderWord(pframe::kPresent), 0);
    EXPECT_EQ(Header(pframe::kCornerX), 0.0f);
    Type("!fk 8 1");
    out = Run(&result);
    EXPECT_NE(out.find("choose how it is made"), std::string::npos) << "cleared: the menu again " << out;
}

// A window of one click asks for the second point; a second point to the
// upper left keeps the first as the corner. A second click on the first
// point is message 40 and the menu again.
TEST_F(FrameCommand, WindowByTwoPoints) {
    Type("!fk 2 4");
    Type("!pick 10 10");
    Type("!pick 10 15");  // no width: 40
    Type("!fk 2 4");
    Type("!pick 10 10");
    Type("!pick -20 30");
    Type("!nd");
    std::int16_t done = 0;
    const std::string out = Run(nullptr, &done);
    EXPECT_NE(out.find("line 1: The window has no width or no height"), std::string::npos) << out;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Header(pframe::kCornerX), 10.0f);
    EXPECT_EQ(Header(pframe::kCornerY), 10.0f);
    EXPECT_EQ(Header(pframe::kWidth), 30.0f);
    EXPECT_EQ(Header(pframe::kHeight), 20.0f);
}

// The extents of the drawing: the corner is the box's lower right.
TEST_F(FrameCommand, ExtentsOfTheDrawing) {
    std::int16_t result = 0;
    Point(-5, -2);
    Point(40, 12);
    Type("!fk 2 6");
    Type("!nd");
    Run(&result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Header(pframe::kCornerX), 40.0f);
    EXPECT_EQ(Header(pframe::kCornerY), -2.0f);
    EXPECT_EQ(Header(pframe::kWidth), 45.0f);
    EXPECT_EQ(Header(pframe::kHeight), 14.0f);
}

// Frame lines: one is too few (20); two are used at once, a line of another
// style is not one; with three the operator picks the corner point.
TEST_F(FrameCommand, FrameLines) {
    Line(0, 1, 0, -100, 0);  // y = 0 from x = -100 to the corner (0, 0)
    Line(0, 1, 30, -100, 0, 1);  // another style: not a frame line
    Type("!fk 2 3");
    Type("!fk 8 1");
    std::string out = Run();
    EXPECT_NE(out.find("line 1: The drawing has fewer than two frame lines"), std::string::npos) << out;

    Line(1, 0, 0, 0, -50);  // x = 0 from the corner up to y = 50
    Type("!fk 2 3");
    Type("!nd");
    Run();
    EXPECT_EQ(Header(pframe::kCornerX), 0.0f);
    EXPECT_EQ(Header(pframe::kCornerY), 0.0f);
    EXPECT_NEAR(Header(pframe::kWidth), 100.0f, 1e-3);
    EXPECT_NEAR(Header(pframe::kHeight), 50.0f, 1e-3);
    EXPECT_NEAR(Header(pframe::kRotation), 0.0f, 1e-5);

    // A third line meeting the first at (-100, 0): the corner is picked. The
    // first line runs right from it and the other up: a frame turned by a
    // quarter (the lines' lengths swap).
    DWF_plot_ClearFrame();
    Line(1, 0, -100, 0, -50);
    const ElementHandle far = Point(-100, 0);
    Type("!fk 2 3");
    Type("!locm " + std::to_string(far.model) + " " + std::to_string(far.number) + " -100 0");
    Type("!nd");
    Run();
    EXPECT_EQ(Header(pframe::kCornerX), -100.0f);
    EXPECT_NEAR(Header(pframe::kWidth), 50.0f, 1e-3);
    EXPECT_NEAR(Header(pframe::kHeight), 100.0f, 1e-3);
    EXPECT_NEAR(Header(pframe::kRotation), -1.570795f, 1e-6);
}

// The plotter method with an empty catalogue is message 26 and the menu
// again; a catalogue entry gives the frame its paper in drawing units, its
// name and number.
TEST_F(FrameCommand, PlotterFromTheCatalogue) {
    DWF_services().plotterCount = [](std::int32_t, std::int32_t& count) -> std::int32_t {
        count = 0;
        return 0;
    };
    Type("!fk 2 1");
    Type("!fk 8 1");
    const std::string out = Run();
    EXPECT_NE(out.find("line 1: No plotter can be chosen"), std::string::npos) << out;

    DWF_services().plotterEntry = [](std::int32_t i, FilesPlotter& p) -> std::int32_t {
        if (i != 0) return -1;
        p.width = 420;
        p.height = 297;
        p.unitFactor = 25.4;
        std::strcpy(p.name, "A PLOTTER OF TWENTY-FIVE");
        p.number = 7;
        return 0;
    };
    PlotFrame f;
    DWF_plot_ResetFrame(f);
    EXPECT_EQ(DWF_plot_TakePlotter(f, 1, 0), 1);
    ASSERT_EQ(DWF_plot_TakePlotter(f, 0, 0.5f), 0);
    EXPECT_EQ(DWF_plot_Real(f, pframe::kRotation), -0.5f);
    EXPECT_NEAR(DWF_plot_Real(f, pframe::kWidth), 420 / 25.4, 1e-4);
    EXPECT_NEAR(DWF_plot_Real(f, pframe::kHeight), 297 / 25.4, 1e-4);
    EXPECT_EQ(DWF_plot_Word(f, pframe::kPlotter), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f.bytes + pframe::kName), 20), "A PLOTTER OF TWENTY ");
    EXPECT_TRUE(DWF_plot_PlotterChosen(f));
}

// The plotter method on the plotter map: the corner typed, no data before a
// pick labels the plotters by number, the pointer's highlight moves without
// picking, a press on a plotter in use takes its paper, name and number;
// a plotter not in use has no item on the map.
class PlotterMapTest : public FrameCommand {
protected:
    void SetUp() override {
        FrameCommand::SetUp();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_style_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        PLOTTERMAP = PlotterMap{};
        DWF_services().plotterCount = [](std::int32_t, std::int32_t& count) -> std::int32_t {
            count = 3;
            return 0;
        };
        DWF_services().plotterEntry = [](std::int32_t i, FilesPlotter& p) -> std::int32_t {
            struct Row { double x, y, width, height; std::uint8_t kind; const char* name; std::int32_t number; };
            static const Row rows[] = {{0, 0, 420, 297, 0, "SMALL PEN", 3},
                                       {50, 50, 100, 100, 1, "OFF LINE", 4},
                                       {100, 40, 841, 594, 0, "LARGE PEN", 5}};
            if (i < 0 || i > 2) return -1;
            const Row& r = rows[i];
            p.x = r.x;
            p.y = r.y;
            p.width = r.width;
            p.height = r.height;
            p.unitFactor = 25.4;
            p.kind = r.kind;
            std::snprintf(p.name, sizeof p.name, "%s", r.name);
            p.number = r.number;
            return 0;
        };
    }
    void TearDown() override {
        DWF_plot_ClosePlotterMap();
        UIT_list_Reset();
        UIT_obj_Reset();
        FrameCommand::TearDown();
    }
};

TEST_F(PlotterMapTest, APressOnAPlotterTakesItIntoTheFrame) {
    Type("!fk 2 1");   // the plotter method
    Type("10,20");     // its corner
    Type("!nd");       // no pick yet: labelled by number
    Type("!over 0");
    Type("!click 1");  // the second plotter in use: LARGE PEN
    Type("!nd");       // the dialogue: store and end
    const std::string out = Run();
    EXPECT_NE(out.find("line 2: Pick a plotter on the map; no data shows them by number."), std::string::npos) << out;
    EXPECT_NE(out.find("line 2: Pick a plotter on the map; no data shows them by name."), std::string::npos) << out;
    EXPECT_EQ(g_itemsShown, 2) << "the plotter not in use has no item";
    EXPECT_EQ(PLOTTERMAP.byNumber, 1);
    EXPECT_EQ(PLOTTERMAP.window, -1) << "the map is closed";
    EXPECT_EQ(HeaderWord(pframe::kPlotter), 5);
    EXPECT_EQ(Header(pframe::kCornerX), 10.0f);
    EXPECT_EQ(Header(pframe::kCornerY), 20.0f);
    EXPECT_NEAR(Header(pframe::kWidth), 841 / 25.4, 1e-3);
    EXPECT_NEAR(Header(pframe::kHeight), 594 / 25.4, 1e-3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DWF_head_StateBlock() + kFrameHeaderOffset + pframe::kName), 9),
              "LARGE PEN");
}

// The cancel key on the map ends the choice: the frame menu again, no
// plotter in the frame and the map closed.
TEST_F(PlotterMapTest, CancelOnTheMapTakesNoPlotter) {
    Type("!fk 2 1");
    Type("0,0");
    Type("!fk 6 2");  // cancel on the map
    Type("!fk 8 1");  // end the frame menu
    const std::string out = Run();
    const std::string menu = "line 2: Plot frame: choose how it is made.";
    EXPECT_NE(out.find(menu, out.find(menu) + 1), std::string::npos) << "the menu again\n" << out;
    EXPECT_EQ(HeaderWord(pframe::kPlotter), kNoPlotter);
    EXPECT_EQ(PLOTTERMAP.window, -1);
}

// The map's labels: half a catalogue unit high on the map, whose height
// (1.8 of the window's 2 units) takes the positions' box, at least -5..5;
// held to 0.005..0.025 of the window, and the layer's own size again after.
TEST_F(PlotterMapTest, LabelsTakeAPartOfTheWindowHeldToItsLimits) {
    static double g_top = 0;
    DWF_services().plotterEntry = [](std::int32_t i, FilesPlotter& p) -> std::int32_t {
        if (i < 0 || i > 2) return -1;
        p = FilesPlotter{};
        p.x = 10.0 * i;
        p.y = i == 2 ? g_top : 0;
        p.width = p.height = 100;
        p.unitFactor = 25.4;
        std::snprintf(p.name, sizeof p.name, "P%d", static_cast<int>(i));
        p.number = i + 1;
        return 0;
    };
    struct Case {
        double top;    // the third plotter's y: the box is -5 .. max(5, top) high
        double label;  // a part of the window's height
    };
    const Case cases[] = {
        {50, 0.5 * 0.9 / 55},  // 0.0082: within the limits
        {0, 0.025},            // the box's least height 10 would give 0.045
        {995, 0.005},          // 1000 high would give 0.00045
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        g_top = c.top;
        DWF_plot_ResetPlotterCount();
        Layer().ClearLog();
        Type("!fk 2 1");
        Type("0,0");
        Type("!fk 6 2");  // cancel on the map
        Type("!fk 8 1");
        Run();
        // The log between the first size set and the size given back.
        std::vector<float> sizes;
        int labels = 0;
        bool sized = false;
        for (const std::string& line : Layer().Log()) {
            if (line.rfind("text_height ", 0) == 0) {
                sizes.push_back(std::strtof(line.c_str() + 12, nullptr));
                sized = sizes.back() != 0;
            } else if (sized && line.rfind("text ", 0) == 0 && line.find(" P") != std::string::npos) {
                ++labels;
            }
        }
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_NEAR(sizes[0], c.label, 1e-4);
        EXPECT_EQ(sizes[1], 0.0f);
        EXPECT_EQ(labels, 3);
        EXPECT_FLOAT_EQ(Layer().TextHeight(), 0.0f);
    }
}

// The frame form below the view: its texts follow the working frame, a
// click on an item asks for that item's value (the reader that was waiting
// keeps its value), and ending without a store leaves the header alone.
TEST_F(PlotterMapTest, TheFormShowsTheFrameAndAClickAsksForItsItem) {
    const float unitBefore = DRAFTSET.unitFactor;
    DRAFTSET.unitFactor = 25.4f;  // millimetres
    PlotFrame f;
    ASSERT_EQ(DWF_plot_FrameFromBox(f, 0, 0, 20, 10), 0);
    DWF_plot_StoreFrame(f);
    std::uint8_t before[kFrameBytes];
    std::memcpy(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes);
    g_probes.clear();
    Type("!probe");
    Type("!fk 3 3");   // the frame scale
    Type("2");
    Type("!item 1");   // asked again; the click goes to the rotation
    Type("-90.5");
    Type("!probe");
    Type("!item 10");  // the height on paper asks for the height
    Type("7.5");
    Type("!probe");
    Type("!fk 9 4");   // end without a store
    std::int16_t result = -1, done = -1;
    const std::string out = Run(&result, &done);
    DRAFTSET.unitFactor = unitBefore;
    ASSERT_EQ(g_probes.size(), 3u) << out;
    EXPECT_GE(g_probes[0].form, 0) << "the form is open while the dialogue runs";
    const std::map<std::int32_t, std::string> first = {
        {pform::kRotation, "0 00' 00\""}, {pform::kUnit, "mm"},
        {pform::kFrameScale, "1.0000"}, {pform::kPlotScale, "1.0000"},
        {pform::kPlotter, "No plotter: own size"}, {pform::kCornerX, "20.0000 mm"},
        {pform::kCornerY, "0.0000 mm"}, {pform::kHeight, "10.0000 mm"},
        {pform::kWidth, "20.0000 mm"}, {pform::kScaledHeight, "10.0000 mm"},
        {pform::kScaledWidth, "20.0000 mm"}};
    for (const auto& [key, text] : first) EXPECT_EQ(g_probes[0].texts[key], text) << "item " << key;
    EXPECT_EQ(g_probes[1].texts[pform::kFrameScale], "2.0000");
    EXPECT_EQ(g_probes[1].texts[pform::kRotation], "-90 30' 00\"");
    EXPECT_EQ(g_probes[1].texts[pform::kScaledWidth], "40.0000 mm") << "the width at the frame scale";
    EXPECT_EQ(g_probes[2].texts[pform::kHeight], "7.5000 mm");
    EXPECT_EQ(g_probes[2].texts[pform::kScaledHeight], "15.0000 mm");
    EXPECT_EQ(g_probes[2].texts[pform::kRotation], "-90 30' 00\"") << "the rotation was not asked again";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(FRAMEFORM.form, -1) << "closed at the end";
    EXPECT_FALSE(FRAMEFORM.panel);
    EXPECT_EQ(std::memcmp(before, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes), 0);
}

// Which form action each item asks for, and the unit and plotter texts.
TEST_F(PlotterMapTest, ItemActionsUnitNamesAndPlotterTexts) {
    const std::int16_t actions[12] = {0, 1, 0, 3, 4, 5, 2, 2, 6, 7, 6, 7};
    for (std::int32_t key = 0; key < 12; ++key) EXPECT_EQ(DWF_plot_FormAction(key), actions[key]) << key;
    EXPECT_EQ(DWF_plot_FormAction(12), 0);
    const std::pair<double, const char*> units[] = {{1, "in"},      {1.0 / 12, "ft"}, {25.4, "mm"},
                                                    {2.54, "cm"},   {0.0254, "m"},    {10, "units"},
                                                    {25.4009, "mm"}, {25.402, "units"}, {0, "units"}};
    for (const auto& [unit, name] : units) EXPECT_STREQ(DWF_plot_UnitText(unit), name) << unit;

    // The catalogue: a plotter in use (LARGE PEN, 5) and one whose frame is a
    // format drawing's (FORMAT A3, 6).
    DWF_services().plotterCount = [](std::int32_t, std::int32_t& count) -> std::int32_t {
        count = 2;
        return 0;
    };
    DWF_services().plotterEntry = [](std::int32_t i, FilesPlotter& p) -> std::int32_t {
        if (i < 0 || i > 1) return -1;
        std::snprintf(p.name, sizeof p.name, "%s", i == 0 ? "LARGE PEN" : "FORMAT A3");
        p.number = i == 0 ? 5 : 6;
        p.format = i == 0 ? 0 : 1;
        return 0;
    };
    DWF_plot_ResetPlotterCount();
    struct Case {
        const char* name;
        std::int16_t number, chooser;
        const char* text;
        bool format;
    };
    const Case cases[] = {
        {nullptr, 99, 0, "No plotter: own size", false},
        {"LARGE PEN", 5, 0, "LARGE PEN             paper     ", false},
        {"LARGE PEN", 9, 0, "LARGE PEN (not listed)", false},
        {"LARGE", 5, 0, "LARGE (not listed)", false},
        {"FORMAT A3", 6, 0, "FORMAT A3             format    ", true},
        {"FORMAT A3", 6, 1, "FORMAT A3             paper     ", false},
    };
    for (const Case& c : cases) {
        PlotFrame f;
        DWF_plot_ResetFrame(f);
        if (c.name) DWF_plot_SetPlotterName(f, c.name);
        DWF_plot_SetWord(f, pframe::kPlotter, c.number);
        DWF_plot_SetWord(f, pframe::kChooser, c.chooser);
        bool format = !c.format;
        EXPECT_EQ(DWF_plot_PlotterText(f, format), c.text) << (c.name ? c.name : "none");
        EXPECT_EQ(format, c.format) << (c.name ? c.name : "none");
    }
}

// The view over the form: while the dialogue runs the screen menu's window
// takes the drawing area above the form, shows the frame's preview and the
// busy flag is off; at the end the window has its rectangle, zoom, centre
// and angle back, the preview is gone and the flag is as it was.
TEST_F(PlotterMapTest, TheViewGoesAboveTheFormAndComesBack) {
    const ObjectAttribute a[] = {UIT_obj_AttrFloats(objattr::rect, -0.5f, -0.5f, 0.5f, 0.5f),
                                 UIT_obj_AttrByte(objattr::fixedField, 0), UIT_obj_AttrFloats(objattr::field, 2, 2),
                                 UIT_obj_AttrFloats(objattr::zoom, 3), UIT_obj_AttrFloats(objattr::centre, 4, 5),
                                 UIT_obj_AttrFloats(objattr::rotation, 0.25f)};
    ASSERT_EQ(UIT_obj_Create(kView, OBJ_ROOT, 0, 6, a, 0), 0);
    UIT_smenu_SetShown(0, &kView, 1);
    const auto attributes = [] {
        ObjectAttribute v[4];
        v[0].code = objattr::rect;
        v[1].code = objattr::zoom;
        v[2].code = objattr::centre;
        v[3].code = objattr::rotation;
        EXPECT_GE(UIT_obj_GetAttributes(kView, 4, v), 0);
        std::vector<float> out;
        for (int i = 0; i < 4; ++i) out.push_back(UIT_obj_AttrFloat(v[0], i));
        out.push_back(UIT_obj_AttrFloat(v[1], 0));
        out.push_back(UIT_obj_AttrFloat(v[2], 0));
        out.push_back(UIT_obj_AttrFloat(v[2], 1));
        out.push_back(UIT_obj_AttrFloat(v[3], 0));
        return out;
    };
    const std::vector<float> before = attributes();
    DSP_view_SetBusyFlag(1);
    PlotFrame f;
    ASSERT_EQ(DWF_plot_FrameFromBox(f, 0, 0, 20, 10), 0);
    DWF_plot_StoreFrame(f);
    g_probes.clear();
    Type("!probe");
    Type("!fk 9 4");
    Run();
    ASSERT_EQ(g_probes.size(), 1u);
    const Probe& p = g_probes[0];
    ASSERT_GE(p.form, 0);
    // The form takes the lowest 30 hundredths of the area: its top is -0.4.
    const float above[4] = {-1, -0.4f, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.rect[i], above[i], 1e-5) << i;
    EXPECT_TRUE(p.preview);
    EXPECT_EQ(p.busy, 0);
    EXPECT_EQ(attributes(), before);
    EXPECT_EQ(FRAMEPREVIEW.segment, 0);
    EXPECT_EQ(DSP_view_GetBusyFlag(), 1);
    UIT_smenu_SetShown(0, nullptr, 0);
}

}  // namespace
