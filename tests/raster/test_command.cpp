// Command 28 run on queued operator input: scaling, the negative flag and
// inverted pixels, turns, each applied to the raster image picked by its
// position, read back from the element's payload and rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "raster/cmd.h"
#include "raster/image.h"
#include "session/input.h"
#include "session/msg.h"
#include "tests/display/fixture.h"
#include "tests/raster/elem_fixture.h"
#include "tests/support/event_words.h"
#include "tests/support/message_echo.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

using namespace rasterelem;

namespace {

constexpr int kOptions = 4, kTurnKeys = 5, kDone = 3;

std::int32_t Listener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (!TakeEventWord(t, 1, eventWord)) *eventWord = EV_TEXT;
    return 0;
}

class RasterCommand : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        kvdtrdv_status_reset();
        GW_query_PutSetting("VELDMSG", std::string(KV_SOURCE_DIR) + "/data/sysWIN/veldmsg");
        SES_msg_Reset();
        ASSERT_TRUE(echo_.Start());
        SES_input_Reset();
        UIT_key_Reset();
        UIT_loc_Reset();
        RAS_cmd_Reset();
        SES_input_AddListener(Listener);
        std::int16_t gs = 0;
        DSP_win_StartGraphics(gs);
    }
    void TearDown() override {
        SES_input_Reset();
        echo_.Stop();
        SES_msg_Reset();
        RAS_cmd_Reset();
        DisplayTest::TearDown();
    }
    // Runs the command on the events, then a command selection to leave it.
    static void Run(std::vector<std::string> events) {
        events.push_back("!cmd");
        for (const auto& t : events) {
            GwEvent e;
            e.eventClass = GW_CLASS_STRING;
            e.text = t;
            Headless().QueueEvent(e);
        }
        std::int16_t status = 0;
        RAS_cmd_Raster(status, 0);
        EXPECT_EQ(status, 1);
    }
    // A 3 x 2 8-bit image of the values 1..6 centred on (40, 20), 2 units a pixel.
    static ElementHandle Image() {
        Spec s;
        s.width = 3;
        s.bits = 8;
        s.centre[0] = 40;
        s.centre[1] = 20;
        s.scale[0] = 2;
        s.scale[1] = 2;
        return Make(s, {{1, 2, 3}, {4, 5, 6}});
    }
    static RasterImage Read(const ElementHandle& h) {
        RasterImage im;
        EXPECT_TRUE(RAS_image_Read(h, im));
        return im;
    }
    // What the message lines showed so far.
    std::string Echoed() const { return echo_.Text(); }
    static int Count(const std::string& all, const std::string& what) { return MessageEcho::Count(all, what); }
    MessageEcho echo_;
};

TEST_F(RasterCommand, ScalingMultipliesTheScaleOfThePickedImageOnly) {
    const ElementHandle h = Image();
    const RasterImage before = Read(h);
    // Option 2; a pick beside the image picks nothing; one factor scales both
    // axes, two scale each; a factor taking the scale past its limit is refused.
    Run({"!fk 4 2", "!pick 400 400", "!pick 41 20.5", "3", "2,0.5", "10000", "!nd"});
    const RasterImage after = Read(h);
    EXPECT_FLOAT_EQ(after.scale[0], before.scale[0] * 3 * 2);
    EXPECT_FLOAT_EQ(after.scale[1], before.scale[1] * 3 * 0.5f);
    EXPECT_EQ(after.centre[0], before.centre[0]);
    EXPECT_EQ(after.centre[1], before.centre[1]);
    EXPECT_EQ(after.direction[0], before.direction[0]);
    EXPECT_EQ(after.direction[1], before.direction[1]);
    EXPECT_EQ(after.negative, before.negative);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
    // The factors stay for the session: the last accepted pair.
    EXPECT_FLOAT_EQ(RASCMD.factor[0], 2);
    EXPECT_FLOAT_EQ(RASCMD.factor[1], 0.5f);
    EXPECT_EQ(RASCMD.option, 2);
    const std::string shown = Echoed();
    EXPECT_EQ(Count(shown, "Scale factors refused: not 0, and the image within 0.001 to 1000 times"), 1) << shown;
    EXPECT_GE(Count(shown, "Pick a raster image"), 2) << "asked again after the pick beside it";
}

TEST_F(RasterCommand, TheNegativeFlagTurnsOverAndTheKeywordInvertsThePixels) {
    // A 1-bit image of 8 x 2 pixels around (40, 20).
    Spec s;
    s.width = 8;
    s.centre[0] = 40;
    s.centre[1] = 20;
    s.scale[0] = s.scale[1] = 2;
    const std::vector<Bytes> rows = {Bits("10110001"), Bits("01000110")};
    const ElementHandle h = Make(s, rows);
    Run({"!fk 4 4", "!pick 40 20", "!pick 40 20", "!pick 40 20"});
    EXPECT_EQ(Read(h).negative, 1) << "three picks: on, off, on";
    EXPECT_EQ(PixelRows(h), rows);
    // The keyword first: the next pick inverts the pixels and leaves the flag.
    Run({"!fk 4 4", "bits", "!pick 40 20"});
    EXPECT_EQ(Read(h).negative, 1);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{Bits("01001110"), Bits("10111001")}));
    // Another word is no keyword: the pick turns the flag over.
    Run({"!fk 4 4", "bit", "!pick 40 20"});
    EXPECT_EQ(Read(h).negative, 0);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{Bits("01001110"), Bits("10111001")}));
}

TEST_F(RasterCommand, TurnKeysTurnAndMirrorThePickedImage) {
    struct Case {
        int key;
        std::vector<Bytes> rows;
    };
    const Case cases[] = {
        {1, {{4, 1}, {5, 2}, {6, 3}}},   // a quarter turn
        {2, {{6, 5, 4}, {3, 2, 1}}},     // a half turn
        {3, {{3, 6}, {2, 5}, {1, 4}}},   // three quarters
        {4, {{3, 2, 1}, {6, 5, 4}}},     // mirrored across
        {5, {{4, 5, 6}, {1, 2, 3}}},     // mirrored down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ElementHandle h = Image();
        Run({"!fk 4 5", "!pick 40 20", "!fk 5 " + std::to_string(c.key), "!fk 3 1"});
        EXPECT_EQ(PixelRows(h), c.rows);
        EXPECT_NE(Echoed().find("Turning the image: type interrupt to cancel"), std::string::npos);
        EXPECT_EQ(RAS_image_Delete(h), 0);
    }
    // A key outside the six turns nothing.
    const ElementHandle h = Image();
    Run({"!fk 4 5", "!pick 40 20", "!fk 5 7", "!fk 5 0", "!fk 3 1"});
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(RasterCommand, ARectangleOfTheRegionToolCutsItsPixelsOut) {
    // A 1-bit image of 8 x 4 set pixels over x 32..48 and y 16..24, 2 units a
    // pixel: column i has its centre at x 33 + 2i, row j (from the top) at y 23 - 2j.
    // The rectangle's corners in any order take the pixels whose centres they hold.
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"!pick 33 23", "!pick 39 19", {"00001111", "00001111", "00001111", "11111111"}},
        {"!pick 39 17", "!pick 33 21", {"11111111", "00001111", "00001111", "00001111"}},
        {"!pick 47 23", "!pick 45 21", {"11111100", "11111100", "11111111", "11111111"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        Spec s;
        s.width = 8;
        s.centre[0] = 40;
        s.centre[1] = 20;
        s.scale[0] = s.scale[1] = 2;
        const ElementHandle h = Make(s, {Bits("11111111"), Bits("11111111"), Bits("11111111"), Bits("11111111")});
        // Option 3 (the only image is taken); no data starts a rectangle; its
        // corners; option 1 cuts, and done erases the region from the image.
        Run({"!fk 4 3", "!nd", c.first, c.second, "!fk 3 1"});
        const std::string shown = Echoed();
        for (const char* prompt : {"Outline a region: indicate its points, or no data for a rectangle",
                                   "Rectangle: indicate its first corner or pick a point",
                                   "Drag the opposite corner, or indicate it"})
            EXPECT_NE(shown.find(prompt), std::string::npos) << prompt;
        std::vector<Bytes> want;
        for (const std::string& r : c.rows) want.push_back(Bits(r));
        EXPECT_EQ(PixelRows(h), want);
        EXPECT_EQ(RAS_image_Delete(h), 0);
    }
}

}  // namespace
