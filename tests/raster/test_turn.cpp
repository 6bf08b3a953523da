// Turning, mirroring and inverting raster elements: the pixels where the
// operation puts them, in every row encoding; the payload after it; and the
// failures that leave the element as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaults/status.h"
#include "platform/headless.h"
#include "raster/cmd.h"
#include "tests/raster/elem_fixture.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_env.h"

using namespace rasterelem;

namespace {

class TurnTest : public StoreTest {
protected:
    // Image numbers and image blocks start afresh for each test, after the base class has set up
    // the store. The status is cleared last, so the texts searched for below come from the test's
    // own calls.
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        kvdtrdv_status_reset();
    }
};

// A 1-bit picture from rows of '0' and '1'.
std::vector<Bytes> Picture(const std::vector<std::string>& rows) {
    std::vector<Bytes> out;
    for (const auto& r : rows) out.push_back(Bits(r));
    return out;
}

// The same picture from the element's rows, width pixels a row.
std::vector<std::string> Text(const std::vector<Bytes>& rows, int width) {
    std::vector<std::string> out;
    for (const Bytes& r : rows) {
        std::string s;
        // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1, shifted right
        // by 7 - 2 = 5. Stopping at width leaves out the padding bits, which therefore do not
        // affect a comparison.
        for (int i = 0; i < width; ++i) s += (r[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1 ? '1' : '0';
        out.push_back(s);
    }
    return out;
}

TEST_F(TurnTest, QuarterTurnsAndMirrorsPutEveryPixelInItsPlace) {
    // a b c / d e f as an 8-bit image of the values 1..6.
    struct Case {
        const char* what;
        std::int32_t mode;
        float angle;
        std::vector<Bytes> want;
    };
    // With the first row at the top, 90 is a clockwise turn: pixel x of new row y comes from old
    // row 1 - x, column y. New row 0 is therefore 4 (old row 1) and then 1 (old row 0).
    const Case cases[] = {
        {"a quarter turn: d a / e b / f c", kTurn, 90, {{4, 1}, {5, 2}, {6, 3}}},
        {"three quarters: c f / b e / a d", kTurn, 270, {{3, 6}, {2, 5}, {1, 4}}},
        {"a half turn", kTurn, 180, {{6, 5, 4}, {3, 2, 1}}},
        {"mirrored across: c b a / f e d", kMirrorAcross, 0, {{3, 2, 1}, {6, 5, 4}}},
        {"mirrored down", kMirrorDown, 0, {{4, 5, 6}, {1, 2, 3}}},
        {"both mirrors", kMirrorBoth, 0, {{6, 5, 4}, {3, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec s;
        s.width = 3;
        s.bits = 8;
        const ElementHandle h = Make(s, {{1, 2, 3}, {4, 5, 6}});
        EXPECT_EQ(RAS_cmd_Rotate(h, 0, c.mode, c.angle), 0);
        EXPECT_EQ(PixelRows(h), c.want);
        const Bytes p = Payload(h);
        // The expected size is taken from the wanted rows: 2 by 3 after the quarter and
        // three-quarter turns, 3 by 2 after the others. Right pixels with an old width left in the
        // payload would fail here.
        EXPECT_EQ(Width(p), static_cast<std::int32_t>(c.want[0].size()));
        EXPECT_EQ(Rows(p), static_cast<std::int32_t>(c.want.size()));
    }
    // The same in one bit: 1 0 1 / 0 1 1 turned a quarter is 0 1 / 1 0 / 1 1.
    Spec s;
    s.width = 3;
    const ElementHandle h = Make(s, Picture({"101", "011"}));
    ASSERT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), 0);
    EXPECT_EQ(Text(PixelRows(h), 2), (std::vector<std::string>{"01", "10", "11"}));
}

TEST_F(TurnTest, FourQuarterTurnsGiveTheRowsBack) {
    // The picture has rows of one colour, which are a single run, and rows that change at their
    // ends. Its 5 rows become 5 pixels across after an odd number of turns, so those rows end
    // inside a byte.
    const std::vector<std::string> picture = {"1100000000000001", "0111111111111110", "0000000011110000",
                                              "1111111111111111", "0000000000000000"};
    for (std::uint8_t encoding : {std::uint8_t{0}, std::uint8_t{32}, std::uint8_t{101}}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        Spec s;
        s.width = 16;
        s.encoding = encoding;
        const ElementHandle h = Make(s, Picture(picture));
        // Each turn works on the result of the one before. Four turns the wrong way round would
        // also give the picture back, so the direction is left to the test above.
        for (int i = 0; i < 4; ++i) ASSERT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), 0);
        EXPECT_EQ(Text(PixelRows(h), 16), picture);
        EXPECT_EQ(Encoding(Payload(h)), encoding) << "the element keeps its row encoding";
    }
}

TEST_F(TurnTest, AQuarterTurnOfTenColumnsGivesTenRowsOfOneByte) {
    Spec s;
    s.width = 10;
    s.resolution[0] = 200;
    s.resolution[1] = 100;
    const ElementHandle h = Make(s, Picture({"1000000001", "0100000010", "0010000100"}));
    // The block number and the count of blocks in use are noted before the turn, because the
    // payload is rewritten by it.
    const std::int16_t before = Block(Payload(h));
    const int blocks = UsedBlocks();
    ASSERT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), 0);
    const Bytes p = Payload(h);
    // Three rows of two bytes become ten rows of one: the old row count is the new width, and 3
    // pixels fit in a byte.
    EXPECT_EQ(Width(p), 3);
    EXPECT_EQ(Rows(p), 10);
    EXPECT_EQ(PixelRows(h).size(), 10u);
    EXPECT_EQ(PixelRows(h)[0].size(), 1u);
    // New row 0 is old column 0 read from the bottom up: 0 from the third row, 0 from the second,
    // 1 from the first.
    EXPECT_EQ(Text(PixelRows(h), 3)[0], "001");
    EXPECT_FLOAT_EQ(Real(p, 32), 100) << "the resolutions turn with the pixels";
    EXPECT_FLOAT_EQ(Real(p, 36), 200);
    EXPECT_EQ(UsedBlocks(), blocks) << "the old block goes when the new one is in place";
    // This fails just when the old block still has a size and the element points to a different
    // one. A block that is gone passes, and so does a block number used again for the new image.
    EXPECT_NE(MS_blk_Size(before) > 0 && before != Block(p), true);
}

TEST_F(TurnTest, TheDirectionIsPartOfATurnAndAMirrorKeepsIt) {
    Spec s;
    s.width = 3;
    s.bits = 8;
    s.direction[0] = 0;
    s.direction[1] = 1;
    // (0, 1) is 90 degrees: turned by 270 it is turned by 0 in all.
    ElementHandle h = Make(s, {{1, 2, 3}, {4, 5, 6}});
    // The element's own 90 degrees and the 270 asked for make 360. The pixels stay where they are,
    // and the direction at bytes 8 and 12 of the payload becomes (1, 0).
    ASSERT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 270), 0);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_FLOAT_EQ(Real(Payload(h), 8), 1);
    EXPECT_FLOAT_EQ(Real(Payload(h), 12), 0);
    // A mirror of a turned element keeps its direction.
    h = Make(s, {{1, 2, 3}, {4, 5, 6}});
    // The pixels are mirrored as stored, with no turn worked in for the direction (0, 1), which
    // comes out unchanged.
    ASSERT_EQ(RAS_cmd_Rotate(h, 0, kMirrorAcross, 0), 0);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{{3, 2, 1}, {6, 5, 4}}));
    EXPECT_FLOAT_EQ(Real(Payload(h), 8), 0);
    EXPECT_FLOAT_EQ(Real(Payload(h), 12), 1);
    // 45 degrees changes nothing.
    const Bytes before = Payload(h);
    // The answer is 0 and not an error, so a caller cannot tell from the result that nothing was
    // turned.
    EXPECT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 45), 0);
    EXPECT_EQ(Payload(h), before);
}

TEST_F(TurnTest, FailuresLeaveTheElementAsItWas) {
    Spec s;
    s.width = 16;
    // A bad row: the second row's count runs past the block.
    ElementHandle h = Make(s, Picture({"1111000011110000", "0000111100001111"}));
    Bytes p = Payload(h);
    // Low byte first this is 0x7FFF, or 32767. Each row here is a two-byte count and two bytes of
    // pixels, so the second row's count is at byte 4, where the next line puts it.
    const std::uint8_t huge[2] = {0xFF, 0x7F};
    MS_blk_WriteBytes(Block(p), 4, huge, 2);
    EXPECT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), -1);
    EXPECT_EQ(Payload(h), p);
    // 9 is neither of the results expected in this file, so a call that left the status alone
    // would be noticed.
    std::int16_t st = 9;
    RAS_cmd_InvertBits(h, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(Payload(h), p);
    EXPECT_NE(kvdtrdv_status_view().text.find("cannot be read"), std::string::npos) << kvdtrdv_status_view().text;

    // No image data.
    h = Make(s, Picture({"1111000011110000"}));
    p = Payload(h);
    // Clearing the 32 bits at byte 52 takes the image data away. Unlike the write of a TIFF, which
    // answers 0 for an element without data, a turn reports it as a failure.
    le::put32(p.data() + 52, 0);
    std::uint32_t d[14];
    std::memcpy(d, p.data(), 56);
    MS_elem_WriteData(h, 14, 0, d);
    EXPECT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), -1);

    // Turned rows that need more than four enlargements of the block: the
    // turn gives up, said, and the element keeps its image. Horizontal
    // stripes in bit runs take a few bytes a row; turned, every pixel is a
    // run of its own, about fifty times the room.
    std::vector<std::string> stripes;
    // Row 0 is 2000 ones, row 1 is 2000 zeros, and so on: one run a row. Turned, there are 2000
    // rows of 400 pixels whose colour changes at every pixel, so 400 runs each.
    for (int r = 0; r < 400; ++r) stripes.emplace_back(2000, r % 2 ? '0' : '1');
    s.width = 2000;
    s.encoding = 101;
    h = Make(s, Picture(stripes));
    p = Payload(h);
    // The earlier failures left their texts, so the status is cleared to tie the text found below
    // to this turn.
    kvdtrdv_status_reset();
    EXPECT_EQ(RAS_cmd_Rotate(h, 0, kTurn, 90), -1);
    EXPECT_EQ(Payload(h), p);
    EXPECT_NE(kvdtrdv_status_view().text.find("do not fit"), std::string::npos) << kvdtrdv_status_view().text;
}

TEST_F(TurnTest, InvertingComplementsOneBitImagesOnly) {
    Spec s;
    s.width = 16;
    s.encoding = 101;
    const ElementHandle h = Make(s, Picture({"1111111111111111", "1000000000000000", "0000000000000011"}));
    std::int16_t st = 9;
    RAS_cmd_InvertBits(h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Encoding(Payload(h)), 32) << "bit runs come back as byte runs";
    EXPECT_EQ(Text(PixelRows(h), 16),
              (std::vector<std::string>{"0000000000000000", "0111111111111111", "1111111111111100"}));
    // Inverting twice restores the pixels but not the encoding: the element began with 101 and
    // stays at 32.
    RAS_cmd_InvertBits(h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Encoding(Payload(h)), 32);
    EXPECT_EQ(Text(PixelRows(h), 16),
              (std::vector<std::string>{"1111111111111111", "1000000000000000", "0000000000000011"}));

    Spec eight;
    eight.width = 2;
    eight.bits = 8;
    const ElementHandle e = Make(eight, {{1, 2}});
    const Bytes before = Payload(e);
    // An 8-bit image is refused with status 1 and its payload is left alone.
    RAS_cmd_InvertBits(e, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(Payload(e), before);
}

TEST_F(TurnTest, ATurnIsCancelledByTheCancelWordAndOtherTextStaysQueued) {
    // A fresh layer starts with no events left by another test. The cast on the next line is
    // unchecked and relies on the layer in use being the headless one.
    GW_layer_Reset();
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    ScopedEnv env;
    env.set("KVDRAFT_CANCEL_WORD", "stopturns");
    EXPECT_EQ(RAS_cmd_CancelWord(), "stopturns");
    Spec s;
    s.width = 3;
    s.bits = 8;
    const ElementHandle h = Make(s, {{1, 2, 3}, {4, 5, 6}});
    const Bytes before = Payload(h);
    GwEvent typed;
    typed.eventClass = GW_CLASS_STRING;
    typed.text = "12.5";
    layer.QueueEvent(typed);
    EXPECT_EQ(RAS_cmd_Rotate(h, 1, kTurn, 90), 0) << "other text does not cancel";
    GwEvent left;
    // Taking the event out proves that the turn left it there, and also empties the queue, so the
    // cancel word is the next thing the second turn meets.
    ASSERT_EQ(layer.NextEvent(left), GW_OK);
    EXPECT_EQ(left.text, "12.5") << "and stays queued for the session";
    typed.text = "stopturns";
    layer.QueueEvent(typed);
    EXPECT_EQ(RAS_cmd_Rotate(h, 1, kTurn, 90), -1);
    EXPECT_NE(Payload(h), before) << "the first turn was done";
    // The pixels checked next are those of a single quarter turn; a second one would have given 6
    // 5 4 / 3 2 1.
    const Bytes once = Payload(h);
    EXPECT_EQ(PixelRows(h), (std::vector<Bytes>{{4, 1}, {5, 2}, {6, 3}})) << "the cancelled one changed nothing";
    EXPECT_EQ(Payload(h), once);
    // The word is cut to nine characters, and the blank after "longer" is the ninth, so it stays.
    env.set("KVDRAFT_CANCEL_WORD", "a longer word than nine");
    EXPECT_EQ(RAS_cmd_CancelWord(), "a longer ");
    // With the variable removed the built-in word applies, itself nine letters long.
    env.set("KVDRAFT_CANCEL_WORD", nullptr);
    EXPECT_EQ(RAS_cmd_CancelWord(), "interrupt");
    GW_layer_Reset();
}

}  // namespace
