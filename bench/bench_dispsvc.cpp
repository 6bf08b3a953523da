// Display service benchmarks: lines of the outside store redrawn through the
// display service, the display stand-in only counting. "per_element" is in
// seconds per line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dispsvc/buf.h"
#include "dispsvc/dispatch.h"
#include "dispsvc/lsr.h"
#include "dispsvc/mltcl.h"
#include "dispsvc/scnt.h"
#include "dispsvc/ssr.h"
#include "dispsvc/sval.h"
#include "dispsvc/view.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "platform/uidsp.h"

namespace {

// n lines in outside model 1, owned by its view (element 1), spread over
// the window; one window of 800 x 600 at 4 device units per model unit.
void setUp(int n) {
    KV_u01_Reset();
    KV_u02_Reset();
    KV_u01_SetRecording(false);
    UI_dsp_Reset();
    UI_dsp_SetLogging(false);
    SSR_sval_Reset();
    SSR_scnt_Reset();
    SSR_lsr_Reset();
    SSR_buf_Reset();
    SSR_dispatch_Reset();
    SSR_view_Reset();
    SSR_ssr_Reset();
    CLM_mltcl_Reset();
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    KV_u01_SetView(1, view, 1);
    std::int32_t head[20] = {2, 0, 1, 0, 0, 3};
    head[8] = view;
    for (int i = 0; i < n; ++i) {
        std::vector<std::int32_t> d;
        const double y = (i % 1000) * 0.15;
        for (double r : {0.0, 1.0, y, 10.0 + (i % 7), 150.0 - (i % 11)}) KV_u01_PutReal(d, r);
        KV_u01_AddElement(1, head, d.data(), static_cast<int>(d.size()));
    }
    SSR_lsr_SystemInitialize();
    SSR_sinit_SystemInitialize(0);
    SSR_sval_MMPixel(4.0);
    const std::int32_t rect[4] = {0, 0, 800, 600};
    const double window[4] = {100, 75, 0, 1};
    SSR_sval_WindowInfo(1, 25.4, rect, window);
    SSR_sval_WindowArea(1, 1);
    for (int vp : {0, 2, 3, 4}) SSR_sval_WindowArea(vp, -1);
    UI_dsp_SetArea(1, 800, 600);
}

void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(elements) * state.iterations());
}

// One window through SSR_ssr_DrawAllElement.
void BM_DispsvcRedrawLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    setUp(n);
    std::int32_t kind = 0, view[2];
    C_meqry_getvdt(&kind, view);
    for (auto _ : state) benchmark::DoNotOptimize(SSR_ssr_DrawAllElement(0, view, 1));
    perElement(state, n);
    state.counters["segments"] = static_cast<double>(UI_dsp_Counts().segments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispsvcRedrawLines)->Arg(1024)->Arg(8192)->Arg(65535)->Unit(benchmark::kMillisecond);

// The page: SSR_ssr_ssr operation 1 over the four windows (one of them shown).
void BM_DispsvcRedrawPage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    setUp(n);
    const std::int32_t none[2] = {0, 0};
    std::int32_t status = 0;
    for (auto _ : state) {
        SSR_ssr_ssr(1, 0, none, &status);
        benchmark::DoNotOptimize(status);
    }
    perElement(state, n);
}
BENCHMARK(BM_DispsvcRedrawPage)->Arg(1024)->Arg(8192)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
