// bench/bench_render.cpp — the renderer drawing a full screen: one window redraw of
// the window layer, or one snapshot of the headless layer, for a picture of
// N polylines of 8 points and N texts of 12 characters (square polylines, or
// polylines with slanted segments, which cairo draws).
#include "platform/headless.h"
#include "platform/render.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

namespace {

// The picture: N polylines of 8 points (square ones, or with every second
// segment slanted) and N texts of 12 characters, in 16 pens.
void BM_Render(benchmark::State& state, bool slanted) {
    HeadlessLayer h;
    h.SelectWindow(GW_ROOT_WINDOW);
    h.SetViewTarget(512, 384, 0);
    h.SetViewField(1024, 768);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 100) * 10, y = static_cast<float>(i / 100 % 70) * 10;
        h.SelectPen(i % 16);
        if (slanted)
            h.Polyline({{x, y}, {x + 5, y + 1}, {x + 5, y + 5}, {x + 1, y + 4}, {x, y + 2}, {x + 3, y + 3},
                        {x + 3, y + 4}, {x + 1, y + 5}});
        else
            h.Polyline({{x, y}, {x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x, y + 2}, {x + 3, y + 2}, {x + 3, y + 4},
                        {x + 1, y + 4}});
        h.Text(x, y + 8, "Label 123.45");
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        PF_render_Draw(cr, h);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * n * 2);
}
void BM_RenderScreen(benchmark::State& state) { BM_Render(state, false); }
void BM_RenderScreenSlanted(benchmark::State& state) { BM_Render(state, true); }
BENCHMARK(BM_RenderScreen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderScreenSlanted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
