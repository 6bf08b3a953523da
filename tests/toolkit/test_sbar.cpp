// Tests of the scroll bars: value and range (clamping, the callback and the
// hook), the thumb and the click position for both families, the strip a bar
// takes from its window and gives back, the input handlers coming and going
// with the bars, and an empty range and a thin window (no division by zero).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gwl.h"
#include "toolkit/obj.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/vbar.h"

namespace {

struct Calls {
    std::vector<std::pair<std::int32_t, std::int32_t>> values;  // (value, visible) told to the callback
    std::vector<std::int32_t> hooks;                            // hook codes
    std::vector<std::pair<std::int32_t, InputHandler>> added;   // (kind, handler) registered
    std::vector<InputHandler> removed;
} g;

std::int32_t Callback(std::int32_t, std::int32_t value, std::int32_t visible) {
    g.values.emplace_back(value, visible);
    return 0;
}
void Hook(std::int32_t code, std::int32_t, std::int32_t, std::int32_t) { g.hooks.push_back(code); }

class BarTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = UIT_services();
        UIT_services().addHandler = [](std::int32_t kind, std::int32_t, InputHandler h) -> std::int32_t {
            g.added.emplace_back(kind, h);
            return 0;
        };
        UIT_services().removeHandler = [](InputHandler h) -> std::int32_t {
            g.removed.push_back(h);
            return 0;
        };
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_sbar_InitTable();
        UIT_vbar_InitTable();
        g = Calls{};
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_sbar_InitTable();
        UIT_vbar_InitTable();
        UIT_obj_Reset();
        UIT_services() = saved_;
    }
    // A window of the screen's -1..1 (512 x 384 pixels for half of each).
    static std::int32_t Window(std::int32_t id, float x0, float y0, float x1, float y1) {
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, x0, y0, x1, y1);
        EXPECT_EQ(UIT_obj_Create(id, 0, 0, 1, &a, 0), 0);
        return id;
    }
    static InterfaceObject* Object(std::int32_t id) {
        InterfaceObject* r = nullptr;
        UIT_obj_Find(id, r);
        return r;
    }
    ToolkitServices saved_;
};

// A bar record of a track 0..100 in pointer coordinates, as drawn.
ScrollBar Track(std::int32_t total, std::int32_t visible, std::int32_t value) {
    ScrollBar b;
    b.window = 1;
    b.trackStart = 0;
    b.trackEnd = 100;
    b.total = total;
    b.visible = visible;
    b.value = value;
    b.callback = Callback;
    return b;
}

TEST_F(BarTest, SetValueClampsAndTellsOnlyChanges) {
    struct Case {
        std::int32_t asked, value;
        bool told;
    };
    // total 110, visible 10: values run 0..100.
    const Case cases[] = {{150, 100, true}, {100, 100, false}, {-3, 0, true}, {0, 0, false}, {55, 55, true}};
    ScrollBar b = Track(110, 10, 0);
    b.value = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        g.values.clear();
        EXPECT_EQ(UIT_bar_SetValue(BarFamily::horizontal, b, c.asked), c.told ? 1 : 0);
        EXPECT_EQ(b.value, c.value);
        EXPECT_EQ(g.values.size(), c.told ? 1u : 0u);
    }
    // More visible than there is: always 0.
    ScrollBar all = Track(5, 10, 0);
    EXPECT_EQ(UIT_bar_SetValue(BarFamily::horizontal, all, 3), 0);
    EXPECT_EQ(all.value, 0);
}

TEST_F(BarTest, ThumbAndClickPositionForBothFamilies) {
    float low = 0, high = 0;
    ScrollBar b = Track(50, 10, 0);
    UIT_bar_ThumbGeometry(BarFamily::horizontal, b, low, high);
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_FLOAT_EQ(high, 20);
    UIT_bar_ThumbGeometry(BarFamily::vertical, b, low, high);
    EXPECT_FLOAT_EQ(high, 100) << "a vertical bar at 0 has its thumb at the top";
    EXPECT_FLOAT_EQ(low, 80);
    struct Case {
        BarFamily f;
        float p;
        std::int32_t raw, value;
    };
    const Case cases[] = {{BarFamily::horizontal, 55, 27, 27},  // 27.5 truncated
                          {BarFamily::horizontal, 95, 47, 40},  // clamped to total - visible
                          {BarFamily::horizontal, -10, -5, 0},
                          {BarFamily::vertical, 55, 22, 22},    // from the top: (100 - 55) / 100 x 50
                          {BarFamily::vertical, 100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        ScrollBar t = Track(50, 10, 5);
        EXPECT_EQ(UIT_bar_ValueAt(c.f, t, c.p), c.raw);
        UIT_bar_SetValue(c.f, t, UIT_bar_ValueAt(c.f, t, c.p));
        EXPECT_EQ(t.value, c.value);
    }
    // A thumb edge read back gives its own value again.
    for (std::int32_t v = 0; v <= 40; ++v) {
        ScrollBar t = Track(50, 10, v);
        UIT_bar_ThumbGeometry(BarFamily::horizontal, t, low, high);
        EXPECT_EQ(UIT_bar_ValueAt(BarFamily::horizontal, t, low), v);
        UIT_bar_ThumbGeometry(BarFamily::vertical, t, low, high);
        EXPECT_EQ(UIT_bar_ValueAt(BarFamily::vertical, t, high), v);
    }
    // Visible over total: the whole track. An empty range: the whole track
    // and value 0, whatever is asked.
    ScrollBar over = Track(5, 10, 0);
    UIT_bar_ThumbGeometry(BarFamily::horizontal, over, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0f, 100.0f));
    ScrollBar empty = Track(0, 0, 0);
    UIT_bar_ThumbGeometry(BarFamily::vertical, empty, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0f, 100.0f));
    EXPECT_EQ(UIT_bar_ValueAt(BarFamily::horizontal, empty, 55), 0);
    ScrollBar noTrack = Track(50, 10, 0);
    noTrack.trackEnd = noTrack.trackStart;
    EXPECT_EQ(UIT_bar_ValueAt(BarFamily::horizontal, noTrack, 55), 0);
}

TEST_F(BarTest, AttachTakesAStripDetachGivesItBackAndHandlersFollowTheBars) {
    const std::int32_t w1 = Window(40001, -0.5f, -0.5f, 0.5f, 0.5f);
    const std::int32_t w2 = Window(40002, 0.5f, 0.5f, 0.9f, 0.9f);
    ASSERT_EQ(UIT_sbar_Attach(w1, 10, 110, 0, Callback, Hook), 0);
    ASSERT_EQ(g.values.size(), 1u) << "the callback learns the first value";
    EXPECT_EQ(g.values[0], std::make_pair(0, 10));
    ASSERT_EQ(g.added.size(), 1u);
    EXPECT_EQ(g.added[0], std::make_pair(6, InputHandler(UIT_sbar_InputHandler)));
    ScrollBar* h = nullptr;
    ASSERT_EQ(UIT_sbar_Find(w1, h), 0);
    EXPECT_EQ(h->ownId, 48);
    // The bar is the window's bottom strip, its breadth in pixels.
    const float strip = kBarBreadth / 384.0f;
    EXPECT_NEAR(h->thickness, strip, 1e-6);
    EXPECT_NEAR(Object(w1)->rect[1], -0.5f + strip, 1e-5);
    EXPECT_NEAR(Object(48)->rect[3], -0.5f + strip, 1e-5);
    EXPECT_EQ(UIT_sbar_Attach(w1, 1, 2, 0, Callback, Hook), 0) << "a second bar of a family is ignored";
    ASSERT_EQ(UIT_sbar_Attach(w2, 10, 110, 0, Callback, Hook), 0);
    EXPECT_EQ(g.added.size(), 1u) << "the family's handler is there already";
    ASSERT_EQ(UIT_vbar_Attach(w1, 5, 20, 0, nullptr, nullptr), 0);
    EXPECT_EQ(g.added.back(), std::make_pair(5, InputHandler(UIT_vbar_InputHandler)));

    // Layouts again do not shrink the window further.
    const float before = Object(w1)->rect[1];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(UIT_sbar_Layout(48), 0);
    EXPECT_NEAR(Object(w1)->rect[1], before, 1e-5);

    ASSERT_EQ(UIT_sbar_Detach(w1), 0);
    EXPECT_TRUE(g.removed.empty()) << "w2's bar still needs the handler";
    EXPECT_NEAR(Object(w1)->rect[1], -0.5f, 1e-5) << "the strip given back";
    EXPECT_EQ(Object(48), nullptr);
    ASSERT_EQ(UIT_sbar_Detach(49), 0) << "by its own id";
    ASSERT_EQ(g.removed.size(), 1u);
    EXPECT_EQ(g.removed[0], InputHandler(UIT_sbar_InputHandler));
    EXPECT_EQ(UIT_sbar_Detach(w1), OBJ_E_UNKNOWN);
    EXPECT_EQ(UIT_vbar_Detach(w1), 0);
    EXPECT_EQ(g.removed.back(), InputHandler(UIT_vbar_InputHandler));
    EXPECT_EQ(UIT_sbar_Attach(39999, 1, 2, 0, Callback, Hook), OBJ_E_UNKNOWN);
}

TEST_F(BarTest, SetPositionTellsRangeChangesEvenForTheSameValue) {
    const std::int32_t w = Window(40001, -0.5f, -0.5f, 0.5f, 0.5f);
    ASSERT_EQ(UIT_sbar_Attach(w, 10, 110, 20, Callback, nullptr), 0);
    g.values.clear();
    EXPECT_EQ(UIT_sbar_SetPosition(w, 20, 10, 110), 0);
    EXPECT_TRUE(g.values.empty()) << "nothing changed";
    EXPECT_EQ(UIT_sbar_SetPosition(w, 20, 10, 200), 0);
    ASSERT_EQ(g.values.size(), 1u);
    EXPECT_EQ(g.values[0], std::make_pair(20, 10));
    EXPECT_EQ(UIT_sbar_SetPosition(w, 500, 10, 200), 0);
    EXPECT_EQ(g.values.back(), std::make_pair(190, 10));
    EXPECT_EQ(UIT_sbar_SetPosition(77, 0, 0, 0), OBJ_E_UNKNOWN);
}

TEST_F(BarTest, AWindowTooThinForItsBarAndAnEmptyList) {
    // 16 pixels high: the bar would take all of it.
    const std::int32_t thin = Window(40001, -0.5f, -0.5f, 0.5f, -0.5f + 2 * kBarBreadth / 768.0f);
    ASSERT_EQ(UIT_sbar_Attach(thin, 1, 1, 0, Callback, nullptr), 0);
    EXPECT_EQ(UIT_sbar_Layout(thin), OBJ_E_PARENT);
    ScrollBar* b = nullptr;
    ASSERT_EQ(UIT_sbar_Find(thin, b), 0);
    EXPECT_LT(b->thickness, 1.0f);
    EXPECT_EQ(UIT_sbar_Layout(thin), OBJ_E_PARENT) << "again: no strip is given back by 1 - 1";
    EXPECT_TRUE(std::isfinite(Object(thin)->rect[1]));
    // An empty list: the whole track, value 0.
    const std::int32_t w = Window(40002, 0, 0, 0.9f, 0.9f);
    ASSERT_EQ(UIT_vbar_Attach(w, 0, 0, 0, Callback, nullptr), 0);
    ScrollBar* v = nullptr;
    ASSERT_EQ(UIT_vbar_Find(w, v), 0);
    EXPECT_EQ(v->value, 0);
    EXPECT_GT(v->trackEnd, v->trackStart);
    float low = 0, high = 0;
    UIT_bar_ThumbGeometry(BarFamily::vertical, *v, low, high);
    EXPECT_FLOAT_EQ(low, v->trackStart);
    EXPECT_FLOAT_EQ(high, v->trackEnd);
    EXPECT_EQ(UIT_vbar_SetPosition(w, 3, 0, 0), 0);
    EXPECT_EQ(v->value, 0);
    UIT_obj_Destroy(w);  // its bar goes with it
    EXPECT_NE(UIT_vbar_Find(w, v), 0);
    EXPECT_EQ(Object(32), nullptr);
}

}  // namespace
