// Display service curves: arcs with terminators, and closed conics,
// 20-segment conics, offset curves, splines and 100-point point lists drawn
// through the element dispatch of one view, on the counting display stand-in
// and into a plot file. "per_element" is in seconds per element,
// "per_point" in seconds per device point written (segments on the screen,
// polyline and circle points in the plot file).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "dispsvc/view.h"
#include "ofi/ofi.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Scene {
    int view = 0;
    int elements = 0;
};

void resetRenderer() {
    KV_u01_Reset();
    KV_u02_Reset();
    KV_u01_SetRecording(false);
    UI_dsp_Reset();
    UI_dsp_SetLogging(false);
    SSR_sval_Reset();
    SSR_scnt_Reset();
    SSR_lsr_Reset();
    SSR_buf_Reset();
    SSR_tess_Reset();
    SSR_dispatch_Reset();
    SSR_view_Reset();
    SSR_ssr_Reset();
    CLM_mltcl_Reset();
    OFI_rec_Stop();
    SSR_lsr_SystemInitialize();
    SSR_sinit_SystemInitialize(0);
    SSR_sval_MMPixel(4.0);
    const std::int32_t rect[4] = {0, 0, 800, 600};
    const double window[4] = {100, 75, 0, 1};
    SSR_sval_WindowInfo(1, 25.4, rect, window);
    SSR_sval_WindowArea(1, 1);
    SSR_sval_ViewportWindow(1);
    UI_dsp_SetArea(1, 800, 600);
    SSR_lsr_SetDrawingArea(1);
}

Scene newScene() {
    Scene s;
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    s.view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    KV_u01_SetView(1, s.view, 1);
    return s;
}

int add(Scene& s, int type, int subtype, const std::vector<double>& reals, std::vector<std::int32_t> tail = {},
        int start = 0, int end = 0) {
    std::int32_t head[20] = {type, subtype, 1};
    head[6] = start;
    head[7] = end;
    head[8] = s.view;
    std::vector<std::int32_t> data;
    for (const double r : reals) KV_u01_PutReal(data, r);
    data.insert(data.end(), tail.begin(), tail.end());
    ++s.elements;
    return KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
}

// n arcs of radius 3 to 12 over the window, an arrowhead at their start and
// one outside their end.
Scene arcs(int n) {
    resetRenderer();
    Scene s = newScene();
    for (int i = 0; i < n; ++i) {
        const double x = 10 + (i % 180), y = 10 + (i / 180) % 130;
        add(s, 3, 0, {x, y, 3.0 + i % 10, 0.1 * (i % 7), 1.5 + 0.3 * (i % 11)}, {}, 1, 2);
    }
    return s;
}

// n of each: a closed chain of 4 rational segments (an ellipse), an open
// chain of 20 segments, an offset of that chain, a spline of 5 points and a
// point list of 100 points.
Scene curves(int n) {
    resetRenderer();
    Scene s = newScene();
    for (int i = 0; i < n; ++i) {
        const double x = 20 + (i % 160), y = 20 + (i / 160) % 110;
        std::vector<double> e = {1, 0, 4, 1};
        const double m = -0.5857864376269049;   // the weight ratio of a quarter ellipse
        const double p[5][2] = {{x + 8, y}, {x, y + 4}, {x - 8, y}, {x, y - 4}, {x + 8, y}};
        const double t[4][2] = {{-8, 4}, {-8, -4}, {8, -4}, {8, 4}};
        for (int k = 0; k < 4; ++k)
            e.insert(e.end(), {p[k][0], p[k][1], t[k][0], t[k][1], 1, m, 1, -m, t[k][0], t[k][1]});
        e.insert(e.end(), {p[4][0], p[4][1], 0});
        add(s, 15, 1, e);
        std::vector<double> chain = {1, 0, 20, 1};
        for (int k = 0; k < 20; ++k)
            chain.insert(chain.end(), {x - 10 + k, y + std::sin(k * 0.5), 1, 0.4, 0, 0, 0, 0, 1, -0.4});
        chain.insert(chain.end(), {x + 10, y + std::sin(10.0), 0});
        const int base = add(s, 15, 0, chain);
        add(s, 15, 2, {1, 0, 20, 1, 0.5}, {base});
        const int sp = add(s, 25, 0, {});
        KV_u01_SetSpline(1, sp, KvSplineData{{x - 8, y, x - 4, y + 3, x, y, x + 4, y - 3, x + 8, y}, {12, 12, 12, 12},
                                             {0.02, 0.02, 0.02, 0.02}});
        std::vector<double> list = {100};
        for (int k = 0; k < 100; ++k) list.insert(list.end(), {x - 10 + 0.2 * k, y + 2 * std::cos(k * 0.3)});
        add(s, 21, 0, list);
    }
    return s;
}

// Points written by one pass, counted with recording on (screen: the
// segments the device layer was handed).
double pointsOfOnePass(const Scene& s, bool plot) {
    const std::int32_t view[2] = {1, s.view};
    if (!plot) {
        SSR_ssr_SetDrawParm(0, omode::screen, 0);
        const long before = UI_dsp_Counts().segments;
        SSR_ssr_DrawView(view);
        SSR_lsr_FlushLine();
        return static_cast<double>(UI_dsp_Counts().segments - before);
    }
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    OFI_rec_Clear();
    SSR_ssr_DrawView(view);
    double points = 0;
    for (const OfiCall& c : OFI_rec_Calls()) points += static_cast<double>(c.points.size() / 2);
    OFI_rec_Stop();
    return points;
}

void run(benchmark::State& state, const Scene& s, bool plot) {
    const std::string file = "/tmp/kv_bench_curves_" + std::to_string(::getpid()) + ".ofi";
    if (plot && OFI_ofi_InitialOfiFile(file.c_str()) != 0) {
        OFI_ofi_DiscardOfiFile();
        state.SkipWithError("the plot file cannot be opened");
        return;
    }
    const double points = pointsOfOnePass(s, plot);
    const std::int32_t view[2] = {1, s.view};
    SSR_ssr_SetDrawParm(0, plot ? omode::plot : omode::screen, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SSR_ssr_DrawView(view));
        if (!plot) SSR_lsr_FlushLine();
    }
    if (plot) {
        OFI_ofi_DiscardOfiFile();
        ::unlink(file.c_str());
    }
    const auto per = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["per_element"] = benchmark::Counter(s.elements, per);
    state.counters["per_point"] = benchmark::Counter(points, per);
    state.counters["points"] = points;
}

void BM_DispsvcCircles(benchmark::State& state) {
    const Scene s = arcs(static_cast<int>(state.range(0)));
    run(state, s, state.range(1) != 0);
}
BENCHMARK(BM_DispsvcCircles)
    ->ArgNames({"arcs", "plot"})
    ->ArgsProduct({{4096, 16384, 65535}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_DispsvcCurves(benchmark::State& state) {
    const Scene s = curves(static_cast<int>(state.range(0)));
    run(state, s, state.range(1) != 0);
}
BENCHMARK(BM_DispsvcCurves)
    ->ArgNames({"each", "plot"})
    ->ArgsProduct({{1000, 3000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
