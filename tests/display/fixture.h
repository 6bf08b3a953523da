// tests/display/fixture.h — the store's fixture (tests/store/fixture.h) with
// a fresh headless layer, the colour table reset over a palette in which
// every colour has an entry of its own, and the display's state reset.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/attr.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

inline HeadlessLayer& Headless() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }

// The store's fixture (its model table, tolerances, defaults and the work
// model, here the main model) with the display's state on top.
class DisplayTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        DEFAULTS.gap_size = 0.1f;
        DEFAULTS.dim_tail_length = 0.2f;
        DEFAULTS.performance = 0;
        GW_layer_Reset();
        DSP_win_Reset();
        DSP_seg_Reset();
        DSP_draw_Reset();
        DSP_defer_Reset();
        DisplayTarget = 0;
        DSP_cmap_Reset();
        // Every colour gets a palette entry of its own (size 256, distance 0).
        DSP_cmap_ReadLines(COLOURMAPS[0], "301 256 0\n", 256);
        DSP_colour_Reset(0);
        DISPLAYSWITCHES = DisplaySwitches{};
        DSP_draw_DefineLineStyles();
        DSP_dlist_Init();
        DISPLIST.colourByOverlay = 0;
        DISPLIST.ownColours = 0;
        mainRow = workRow;
    }
    void TearDown() override {
        DSP_dlist_Init();
        StoreTest::TearDown();
        GW_layer_Reset();
    }

    // A further model of the number, made the work model while fill runs.
    template <class F>
    int addModel(std::uint16_t number, F fill) {
        std::uint16_t row = 0;
        if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 0);
        MS_model_SetRole(number, 1, 0);
        fill();
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        return row;
    }

    static void setAttr(const ElementHandle& h, int word, int value) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        A[word] = static_cast<std::int16_t>(value);
        MS_attr_PackDirectoryEntry(h, A);
    }

    static std::int32_t elementKey(const ElementHandle& h) {
        std::int32_t k = 0;
        return DSP_seg_ElementKey(h, k);
    }
    // The colour segment an element's picture lies in, and its pen.
    static std::int32_t colourOf(const ElementHandle& h) {
        const auto* s = Headless().FindSegment(elementKey(h));
        if (!s) return -100;
        const auto* c = Headless().FindSegment(s->parent);
        return c ? c->pen : -200;
    }
    static std::int32_t pen(int tableIndex) { return DSP_cmap_PenOf(tableIndex); }
    // The primitives of an element's picture.
    static std::vector<HeadlessLayer::Primitive> primitivesOf(const ElementHandle& h) {
        const auto* s = Headless().FindSegment(elementKey(h));
        return s ? s->primitives : std::vector<HeadlessLayer::Primitive>{};
    }

    int mainRow = 0;
};

inline std::vector<float> lineXY(float x0, float y0, float x1, float y1) {
    // {nx, ny, c, t0, t1} with P(t) = (c nx + t ny, c ny - t nx).
    const double dx = x1 - x0, dy = y1 - y0, L = std::hypot(dx, dy);
    const double ny = dx / L, nx = -dy / L;  // direction (ny, -nx) = (dx, dy) / L
    const double c = x0 * nx + y0 * ny;
    const double t0 = x0 * ny - y0 * nx, t1 = x1 * ny - y1 * nx;
    return {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(c), static_cast<float>(t0),
            static_cast<float>(t1)};
}
