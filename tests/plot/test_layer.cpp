// The batch plot run's graphics layer: no picture kept, the headless layer's answers.
#include <gtest/gtest.h>

#include <string>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "plot/layer.h"

namespace {

TEST(BatchLayer, KeepsNoPictureAndAnswersAsTheHeadlessLayer) {
    auto layer = PLT_layer_MakeBatch();
    HeadlessLayer headless;
    // A segment with its primitives is accepted and not kept.
    EXPECT_EQ(layer->OpenSegment(5), GW_OK);
    EXPECT_EQ(layer->Polyline({{0, 0}, {1, 1}}), GW_OK);
    EXPECT_EQ(layer->Polyline({}), GW_BAD_ARG);
    EXPECT_EQ(layer->CloseSegment(), GW_OK);
    EXPECT_EQ(layer->SegmentExists(5), GW_NOT_FOUND);
    // Window and text sizes are the headless layer's.
    float w = 0, h = 0, hw = 0, hh = 0;
    EXPECT_EQ(layer->GetWindowSize(w, h), headless.GetWindowSize(hw, hh));
    EXPECT_EQ(w, hw);
    EXPECT_EQ(h, hh);
    EXPECT_EQ(layer->TextExtent("ABC", w, h), headless.TextExtent("ABC", hw, hh));
    EXPECT_EQ(w, hw);
    EXPECT_EQ(h, hh);
}

TEST(BatchLayer, TheInstalledLayerKeepsTheDefaultsFileSetting) {
    ASSERT_EQ(GW_layer_Install(std::make_unique<HeadlessLayer>()), GW_OK);
    ASSERT_EQ(GW_layer_Get().PutSetting("defaults_file", "/x/defaults.ini"), GW_OK);
    ASSERT_EQ(PLT_layer_InstallBatch(), GW_OK);
    std::string value;
    EXPECT_EQ(GW_layer_Get().GetSetting("defaults_file", value), GW_OK);
    EXPECT_EQ(value, "/x/defaults.ini");
    EXPECT_EQ(GW_layer_Get().OpenSegment(9), GW_OK);
    EXPECT_EQ(GW_layer_Get().CloseSegment(), GW_OK);
    EXPECT_EQ(GW_layer_Get().SegmentExists(9), GW_NOT_FOUND);
    GW_layer_Install(std::make_unique<HeadlessLayer>());
}

}  // namespace
