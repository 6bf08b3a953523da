// The line-type samples: the ground line and the pattern's dashes as the
// layer receives them, mirror images about the centre, in proportion to the
// pattern, and the cases that draw the ground only or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "commands/edit/ltype.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/elem.h"
#include "toolkit/pal.h"
#include "toolkit/services.h"

namespace {

constexpr std::int32_t kInterfacePen = 7, kDrawingPenBase = 20;
const float kZero[] = {0, 0, 0, 0};
const float kHuge[] = {100, 1};

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        saved_ = UIT_services();
        ToolkitServices& t = UIT_services();
        t.interfacePen = [](int c, std::int32_t& pen) -> std::int32_t {
            pen = c == 1 ? kInterfacePen : -1;
            return 0;
        };
        t.penOf = [](int colour) -> std::int32_t { return kDrawingPenBase + colour; };
        t.lineType = [](int type, LineTypeRecord& r) -> std::int32_t {
            const LineTypeRecord* real = EDT_sheet_LineType(type);
            if (!real) return -1;
            r = *real;
            return 0;
        };
        STOREDEFAULTS.colour = 3;
    }
    void TearDown() override {
        UIT_services() = saved_;
        MS_elem_ResetStoreDefaults();
        GW_layer_Reset();
    }
    // The sample's strokes as [x0, x1, pen], the ground first.
    static std::vector<std::array<float, 3>> Draw(std::int16_t type, std::int16_t pattern) {
        GW_seg_Open(77);
        UIT_pal_DrawLineType(type, pattern);
        GW_seg_Close();
        std::vector<std::array<float, 3>> strokes;
        const auto* seg = static_cast<HeadlessLayer&>(GW_layer_Get()).FindSegment(77);
        if (seg)
            for (const auto& p : seg->primitives) {
                EXPECT_EQ(p.points.size(), 2u);
                EXPECT_FLOAT_EQ(p.points[0].y, kSampleY);
                strokes.push_back({p.points[0].x, p.points[1].x, static_cast<float>(p.pen)});
            }
        GW_seg_Delete(77);
        return strokes;
    }
    ToolkitServices saved_{};
};

TEST_F(SampleTest, DashesAreMirrorImagesInProportionToThePattern) {
    const struct {
        int type, pattern;
    } drawable[] = {{1, 1}, {1, 6}, {2, 1}, {2, 5}, {3, 1}, {3, 3}, {4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 1}};
    for (const auto& c : drawable) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " pattern " << c.pattern);
        const auto s = Draw(static_cast<std::int16_t>(c.type), static_cast<std::int16_t>(c.pattern));
        ASSERT_GE(s.size(), 3u);
        const bool interfaceGround = c.type <= 2;
        EXPECT_FLOAT_EQ(s[0][0], -kSampleHalfWidth);
        EXPECT_FLOAT_EQ(s[0][1], kSampleHalfWidth);
        EXPECT_EQ(s[0][2], interfaceGround ? kInterfacePen : kDrawingPenBase + 3);
        std::vector<std::array<float, 2>> right, left;
        for (std::size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i][2], interfaceGround ? kDrawingPenBase + 3 : kInterfacePen);
            EXPECT_GE(s[i][0], -kSampleHalfWidth);
            EXPECT_LE(s[i][1], kSampleHalfWidth);
            EXPECT_LT(s[i][0], s[i][1]);
            (s[i][0] >= 0 ? right : left).push_back({s[i][0], s[i][1]});
        }
        // Every dash of the right half has its mirror image on the left.
        ASSERT_EQ(right.size(), left.size());
        for (const auto& r : right)
            EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                    [&](const auto& l) { return l[0] == -r[1] && l[1] == -r[0]; }));
    }
    // Type 1 pattern 1 (dash 3, gap 1.5): the middle dash spans 3 units about
    // the centre, the next starts a gap of 1.5 units later.
    const auto s = Draw(1, 1);
    const float u = kSampleScale;
    EXPECT_FLOAT_EQ(s[1][0], 0.0f);
    EXPECT_FLOAT_EQ(s[1][1], 1.5f * u);
    EXPECT_FLOAT_EQ(s[3][0], 3.0f * u);
    EXPECT_FLOAT_EQ(s[3][1], 6.0f * u);
    // Type 6 is one solid line across.
    const auto solid = Draw(6, 1);
    ASSERT_EQ(solid.size(), 3u);
    EXPECT_FLOAT_EQ(solid[1][1], kSampleHalfWidth);
}

TEST_F(SampleTest, PatternsATypeDoesNotHaveDrawTheGroundOnly) {
    for (const auto& c : {std::array<int, 2>{3, 4}, {1, 7}, {1, 0}, {6, 2}, {2, 6}}) {
        SCOPED_TRACE(::testing::Message() << "type " << c[0] << " pattern " << c[1]);
        EXPECT_EQ(Draw(static_cast<std::int16_t>(c[0]), static_cast<std::int16_t>(c[1])).size(), 1u);
    }
    EXPECT_TRUE(Draw(0, 1).empty());
    EXPECT_TRUE(Draw(7, 1).empty());
}

TEST_F(SampleTest, OverlongOrEmptyPatterns) {
    // A type-1 dash longer than the sample shows the ground only; a pattern
    // of zero lengths is drawn solid, never looping.
    UIT_services().lineType = [](int type, LineTypeRecord& r) -> std::int32_t {
        r = LineTypeRecord{type == 1 ? kHuge : kZero, static_cast<std::int16_t>(type == 1 ? 2 : 4), 1};
        return 0;
    };
    EXPECT_EQ(Draw(1, 1).size(), 1u);
    const auto zero = Draw(4, 1);
    ASSERT_EQ(zero.size(), 3u);
    EXPECT_FLOAT_EQ(zero[1][0], 0.0f);
    EXPECT_FLOAT_EQ(zero[1][1], kSampleHalfWidth);
}

}  // namespace
