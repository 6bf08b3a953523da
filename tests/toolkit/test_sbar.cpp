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
#include "platform/headless.h"
#include "toolkit/obj.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/style.h"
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

namespace {

// The drawing under a part's segment: the part holds its frame level, that
// its face level with the primitives.
// The track's frame level holds the thumb beside its face.
const HeadlessLayer::Segment* Face(std::int32_t part, std::int32_t besides = 0) {
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    const HeadlessLayer::Segment* s = layer.FindSegment(part);
    for (int depth = 0; s && s->primitives.empty() && depth < 3; ++depth) {
        const HeadlessLayer::Segment* next = nullptr;
        for (const std::int32_t child : s->children)
            if (child != besides && !next) next = layer.FindSegment(child);
        s = next;
    }
    return s;
}

using Points = std::vector<std::pair<float, float>>;
void ExpectPoints(const HeadlessLayer::Primitive& p, std::int32_t pen, const Points& want) {
    EXPECT_EQ(p.pen, pen);
    ASSERT_EQ(p.points.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(p.points[i].x, want[i].first, 1e-4) << i;
        EXPECT_NEAR(p.points[i].y, want[i].second, 1e-4) << i;
    }
}
// A raised box: the face, the lit edges left and top, the shaded right and bottom.
void ExpectBox(const std::vector<HeadlessLayer::Primitive>& p, float x0, float y0, float x1, float y1) {
    ASSERT_GE(p.size(), 3u);
    ExpectPoints(p[0], UIT_style_InterfacePen(9), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    ExpectPoints(p[1], UIT_style_InterfacePen(8), {{x0, y0}, {x0, y1}, {x1, y1}});
    ExpectPoints(p[2], UIT_style_InterfacePen(10), {{x1, y1}, {x1, y0}, {x0, y0}});
}

TEST_F(BarTest, EachBarDrawsItsArrowsTrackAndThumbWhereItsValueIs) {
    // Value 50 of 100 with 25 visible: the thumb covers the third quarter of
    // the track (from the top for a vertical bar). The arrow boxes take twice
    // the bar's breadth of its length, at most a third of it each.
    const std::int32_t w = Window(40001, -0.5f, -0.5f, 0.5f, 0.5f);
    const std::int32_t v = Window(40002, 0.6f, -0.5f, 0.9f, 0.5f);
    ASSERT_EQ(UIT_sbar_Attach(w, 25, 100, 0, Callback, Hook), 0);
    ASSERT_EQ(UIT_vbar_Attach(v, 25, 100, 0, Callback, Hook), 0);
    ASSERT_EQ(UIT_sbar_SetPosition(w, 50, 25, 100), 0);
    ASSERT_EQ(UIT_vbar_SetPosition(v, 50, 25, 100), 0);
    const std::int32_t arrowPen = UIT_style_InterfacePen(1);
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        ScrollBar* b = nullptr;
        ASSERT_EQ(horizontal ? UIT_sbar_Find(w, b) : UIT_vbar_Find(v, b), 0);
        InterfaceObject* bar = Object(b->ownId);
        ASSERT_NE(bar, nullptr);
        GW_win_Select(bar->handle);
        float pw = 0, ph = 0;
        GW_win_GetSize(pw, ph);
        const float along = horizontal ? pw : ph;
        EXPECT_NEAR(horizontal ? ph : pw, kBarBreadth, 0.5f);
        const float arrow = std::min(2 * kBarBreadth / along, 2.0f / 3);
        const float lo = -1 + arrow, hi = 1 - arrow, len = hi - lo;
        // The back arrow at the low end (the top of a vertical bar) pointing
        // out of the track, the forward one at the other end.
        const auto* back = Face(b->backArrow);
        const auto* forward = Face(b->forwardArrow);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(forward, nullptr);
        ASSERT_EQ(back->primitives.size(), 4u);
        ASSERT_EQ(forward->primitives.size(), 4u);
        const float half = arrow * 0.3f;
        if (horizontal) {
            ExpectBox(back->primitives, -1, -0.98f, lo, 0.98f);
            const float m = (-1 + lo) / 2;
            ExpectPoints(back->primitives[3], arrowPen, {{m - half, 0}, {m + half, 0.5f}, {m + half, -0.5f}});
            ExpectBox(forward->primitives, hi, -0.98f, 1, 0.98f);
            const float n = (hi + 1) / 2;
            ExpectPoints(forward->primitives[3], arrowPen, {{n + half, 0}, {n - half, 0.5f}, {n - half, -0.5f}});
        } else {
            ExpectBox(back->primitives, -0.98f, hi, 0.98f, 1);
            const float m = (hi + 1) / 2;
            ExpectPoints(back->primitives[3], arrowPen, {{0, m + half}, {0.5f, m - half}, {-0.5f, m - half}});
            ExpectBox(forward->primitives, -0.98f, -1, 0.98f, lo);
            const float n = (-1 + lo) / 2;
            ExpectPoints(forward->primitives[3], arrowPen, {{0, n - half}, {0.5f, n + half}, {-0.5f, n + half}});
        }
        const auto* track = Face(b->track, b->thumb);
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->primitives.size(), 1u);
        if (horizontal)
            ExpectPoints(track->primitives[0], b->colour, {{lo, -1}, {hi, -1}, {hi, 1}, {lo, 1}});
        else
            ExpectPoints(track->primitives[0], b->colour, {{-1, lo}, {1, lo}, {1, hi}, {-1, hi}});
        auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
        const auto* thumb = layer.FindSegment(b->thumb);
        ASSERT_NE(thumb, nullptr);
        ASSERT_EQ(thumb->primitives.size(), 3u);
        if (horizontal) ExpectBox(thumb->primitives, lo + 0.5f * len, -0.85f, lo + 0.75f * len, 0.85f);
        else ExpectBox(thumb->primitives, -0.85f, hi - 0.75f * len, 0.85f, hi - 0.5f * len);
    }
}

}  // namespace
