// tests/plot/drivers/test_b95.cpp — the base-95 stream: digits, relative
// steps with repeats, records of 114 characters, pens and fills, arcs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plot/drivers/b95.h"
#include "plot/drivers/pend.h"
#include "tests/plot/readers/pens.h"
#include "tests/support/temp_dir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The records of a stream: the text between "\x02 " and "\x03?\n".
std::vector<std::string> records(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = s.find("\x02 ", at)) != std::string::npos) {
        const std::size_t end = s.find("\x03?\n", at);
        if (end == std::string::npos) break;
        out.push_back(s.substr(at + 2, end - at - 2));
        at = end + 3;
    }
    return out;
}

TEST(Base95, DigitsTable) {
    struct Case { std::int32_t v; int count; std::uint8_t d0, d1, d2; };
    const Case cases[] = {{32767, 3, 3, 59, 87}, {0, 0, 0, 0, 0}, {94, 1, 0, 0, 94},
                          {95, 2, 0, 1, 0}, {9025, 3, 1, 0, 0}, {100, 2, 0, 1, 5}};
    for (const auto& c : cases) {
        std::uint8_t d[3];
        EXPECT_EQ(PLT_b95_Digits(c.v, d), c.count) << c.v;
        EXPECT_EQ(d[0], c.d0);
        EXPECT_EQ(d[1], c.d1);
        EXPECT_EQ(d[2], c.d2);
    }
}

TEST(Base95, StepsAndRepeats) {
    // Move code letters: 'A' + 7 cx + cy.
    const auto code = [](int cx, int cy) { return static_cast<char>('A' + 7 * cx + cy); };
    struct Case { std::int32_t dx, dy; std::string text; std::int32_t repeat; };
    const Case cases[] = {
        {100, -5, std::string{code(5, 2), 33, 37, 37}, 1},
        {32767, 0, std::string{code(6, 3)} + "#[w", 1},
        {40000, 0, std::string{code(6, 3), 34, 52, 82}, 2},   // 20000 = 2, 20, 50 twice
        {70000, 0, std::string{code(6, 3), 34, 87, 90}, 3},   // 23333 = 2, 55, 58 three times
        {0, 0, "", 1},
        {-1, 1, std::string{code(2, 4), 33, 33}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        PLT_b95_ResetState();
        const std::int32_t target[2] = {c.dx, c.dy};
        std::string text;
        std::int32_t repeat = 0;
        PLT_b95_EncodeStep(target, text, repeat);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(repeat, c.repeat);
    }
    // 70000: after three steps of 23333 one step of 1 remains.
    PLT_b95_ResetState();
    const std::int32_t target[2] = {70000, 0};
    std::string text;
    std::int32_t repeat = 0;
    PLT_b95_EncodeStep(target, text, repeat);
    PLT_b95_EncodeStep(target, text, repeat);
    EXPECT_EQ(text, (std::string{code(4, 3), 33}));
    EXPECT_EQ(B95STATE.penX, 70000);
}

class Base95Stream : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_b95_ResetState();
        device = PLT_dev_Create(nullptr);
        device->secondUnitFactor = 100;
        device->colourCount = 16;
        device->deviceKind = 0;
        device->nativeFill = 1;
        device->outputFileName = dir.file("out.plt");
        PLT_drv_InstallBase95(device.get());
    }
    std::string finish() {
        device->methods.end(device.get());
        return readFile(dir.file("out.plt"));
    }
    TempDir dir{"kvb95"};
    std::unique_ptr<OutputDevice> device;
};

TEST_F(Base95Stream, RecordsNeverPass114) {
    device->methods.begin(device.get());
    std::vector<float> pts;
    for (int i = 0; i < 200; ++i) {
        pts.push_back((i % 2 ? 300.5f : 0.5f) / 100);
        pts.push_back((i + 0.5f) / 100);
    }
    device->currentPen = 2;
    device->methods.devicePolyline(device.get(), 200, pts.data());
    const auto recs = records(finish());
    ASSERT_GT(recs.size(), 3u);
    EXPECT_EQ(recs[0][38], '!');
    std::size_t total = 0;
    for (const auto& r : recs) {
        EXPECT_LE(r.size(), 114u);
        total += r.size();
    }
    // Pen 2 in the long form, the command, the start of the drawing; each
    // step of (300, 1) or (-300, 1) takes 4 characters, so a record fills up
    // to a multiple of 4 short of 114 and the next step opens a new one.
    EXPECT_EQ(recs[1].substr(0, 6), ".P  \"#");
    EXPECT_GE(recs[2].size(), 111u);
    EXPECT_GT(total, 199u * 4);
    // Read back from its moves across the records: one line through every point, in steps.
    plotrun::Polyline want;
    for (int i = 0; i < 200; ++i) want.emplace_back(i % 2 ? 300 : 0, i);
    EXPECT_EQ(plotrun::readBase95(readFile(dir.file("out.plt"))), std::vector<plotrun::Polyline>{want});
}

// Lines of two pens read back from the stream's moves point by point, the
// pen changed between them; a move between lines draws nothing.
TEST_F(Base95Stream, LinesReadBackFromTheirMoves) {
    device->methods.begin(device.get());
    device->currentPen = 2;
    const float a[6] = {0.105f, 0.205f, 2.505f, 0.205f, 2.505f, 1.755f};
    device->methods.devicePolyline(device.get(), 3, a);
    device->currentPen = 3;
    const float b[4] = {3.005f, 4.005f, 0.055f, 3.505f};
    device->methods.devicePolyline(device.get(), 2, b);
    const std::string out = finish();
    EXPECT_EQ(plotrun::readBase95(out),
              (std::vector<plotrun::Polyline>{{{10, 20}, {250, 20}, {250, 175}}, {{300, 400}, {5, 350}}}));
    // Pen 2 in the long form before the first line, pen 3 between the two.
    const auto recs = records(out);
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[1].substr(0, 5), ".P  \"");
    const std::size_t pen3 = recs[1].find(".P  #");
    ASSERT_NE(pen3, std::string::npos);
    EXPECT_EQ(plotrun::readBase95(recs[1].substr(0, pen3) + "%").size(), 1u);
}

// A long move goes out as its repeated step, each repeat written once: three
// steps of 23333 and one of 1 to reach 70000.
TEST_F(Base95Stream, ALongMoveWritesEachRepeatOnce) {
    device->methods.begin(device.get());
    B95STATE.penX = B95STATE.penY = 0;
    const std::int32_t before = B95STATE.recordLength;
    const float to[2] = {70000, 0};
    PLT_b95_MoveTo(1, to);
    EXPECT_EQ(B95STATE.penX, 70000);
    EXPECT_EQ(B95STATE.recordLength - before, 3 * 4 + 2);
    const std::string out = finish();
    const std::string step{static_cast<char>('A' + 7 * 6 + 3), 34, 87, 90};
    EXPECT_NE(out.find(step + step + step + std::string{static_cast<char>('A' + 7 * 4 + 3), 33}), std::string::npos);
    EXPECT_EQ(out.find(step + step + step + step), std::string::npos);
}

TEST_F(Base95Stream, MonochromePensByWidthClassAndFillOff) {
    device->colourCount = 2;
    device->lineWidth = 0.01f;
    device->methods.begin(device.get());
    device->currentWidth = 0.03f;  // class 3
    float pts[4] = {0.105f, 0.105f, 0.205f, 0.105f};
    device->methods.devicePolyline(device.get(), 2, pts);
    device->methods.fillArea(device.get(), 2, pts);
    const auto recs = records(finish());
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(recs[1], ".2!!!.2!\"\".2!##.2!$$.2!%%.2!&&.2!''.2!((");
    EXPECT_EQ(recs[2].substr(0, 2), "&#");  // the short pen command, the width class 3
    EXPECT_NE(recs[2].find(".L   "), std::string::npos);  // fill off
    EXPECT_NE(recs[2].find(".L  !"), std::string::npos);  // fill with pen 1
}

TEST_F(Base95Stream, CircleInItsOwnRecordWithTwoArcs) {
    device->methods.begin(device.get());
    const float g[9] = {500, 500, 100, 0, 0, 0, 0, 0, 0};
    PLT_b95_WriteArcPoints(device.get(), 0, g);
    const auto recs = records(finish());
    std::size_t arcs = 0;
    for (const auto& r : recs)
        if (r.find(",#") != std::string::npos) {
            ++arcs;
            std::size_t n = 0;
            for (std::size_t at = r.find(",#"); at != std::string::npos; at = r.find(",#", at + 1)) ++n;
            EXPECT_EQ(n, 2u);
        }
    EXPECT_EQ(arcs, 1u);
    // Pen 1 is selected before the arc's record; the arc record starts with
    // the move command; after it the command letter is written again.
    ASSERT_GE(recs.size(), 4u);
    EXPECT_EQ(recs[1], ".P  !");  // 16 colours: the long pen form
    EXPECT_EQ(recs[2][0], '#');
    EXPECT_EQ(recs[3].substr(0, 6), ".P   #");
}

}  // namespace

namespace {

// An area that the window cuts into two pieces: clipping gives both, and the
// stream fills each on its own (taking the last piece alone lost the other).
TEST_F(Base95Stream, AnAreaCutInTwoIsFilledAsTwoPieces) {
    device->methods.begin(device.get());
    device->clipWindow[0] = 0;
    device->clipWindow[1] = 0;
    device->clipWindow[2] = 0.10f;
    device->clipWindow[3] = 0.10f;
    // Two legs inside the window joined by a bar above it.
    const float pts[16] = {0.01f, 0.01f, 0.03f, 0.01f, 0.03f, 0.15f, 0.07f, 0.15f,
                           0.07f, 0.01f, 0.09f, 0.01f, 0.09f, 0.20f, 0.01f, 0.20f};
    std::vector<float> clipped;
    std::vector<int> counts;
    ASSERT_EQ(PLT_drv_ClipArea(device.get(), 8, pts, clipped, counts), 2);
    for (int k = 0, first = 0; k < 2; first = counts[static_cast<std::size_t>(k)], ++k)
        for (int i = first; i < counts[static_cast<std::size_t>(k)]; ++i) {
            const float x = clipped[2 * static_cast<std::size_t>(i)], y = clipped[2 * static_cast<std::size_t>(i) + 1];
            EXPECT_LE(y, 0.10f + 1e-6f);
            EXPECT_TRUE(k == 0 ? (x <= 0.03f + 1e-6f) : (x >= 0.07f - 1e-6f)) << k << " " << x;
        }
    device->currentPen = 1;
    device->methods.fillArea(device.get(), 8, pts);
    const std::string stream = finish();
    std::size_t fills = 0;
    for (std::size_t at = 0; (at = stream.find(".L  !", at)) != std::string::npos; ++at) ++fills;
    EXPECT_EQ(fills, 2u) << stream;
}

}  // namespace
