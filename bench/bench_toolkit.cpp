// Toolkit benchmarks: paging a list window of a million rows on the headless
// layer, forward, back and to the last page. Only the rows of the page shown
// are asked of the row callback, so a page costs the same whatever the count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "platform/gwl.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

struct Rows {
    std::int64_t asked = 0;
    char text[32] = {};
} g_rows;

std::int32_t Row(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    ++g_rows.asked;
    std::snprintf(g_rows.text, sizeof g_rows.text, "Row %d", static_cast<int>(row));
    text = g_rows.text;
    a.selectable = 1;
    a.marked = row % 7 == 0 ? 1 : 0;
    return 0;
}

std::int32_t Select(std::int32_t, std::int16_t*, std::int32_t) { return 0; }

// A list over the left half of the screen with its page indicator.
std::int32_t MakeList(std::int32_t count) {
    GW_layer_Reset();
    UIT_obj_Reset();
    UIT_list_Reset();
    UIT_style_Reset();
    if (UIT_obj_InitRoot(-1, -1, 1, 1) != 0) return -1;
    const float rect[4] = {-1, -1, 0, 1};
    std::int32_t id = -1;
    if (UIT_list_Create(id, OBJ_ROOT, LIST_KIND_WINDOW, rect, count, Select, Row, LIST_BAR_INDICATOR) != 0) return -1;
    return id;
}

// One iteration: the next page, the previous page and the last page (then
// back to the first for the next round): four pages drawn.
void BM_ListPage(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::int32_t id = MakeList(count);
    ListWindow* list = nullptr;
    if (id < 0 || UIT_list_Find(id, list) != 0) {
        state.SkipWithError("the list cannot be made");
        return;
    }
    const std::int32_t last = list->pageCount;
    g_rows.asked = 0;
    for (auto _ : state) {
        UIT_list_Scroll(id, LIST_NEXT_PAGE, 0);
        UIT_list_Scroll(id, LIST_PREVIOUS_PAGE, 0);
        UIT_list_Scroll(id, LIST_TO_PAGE, last);
        UIT_list_Scroll(id, LIST_TO_PAGE, 1);
        benchmark::DoNotOptimize(list->top);
    }
    state.SetItemsProcessed(state.iterations() * 4);  // pages
    state.counters["rows_per_page"] = list->rowsPerPage;
    state.counters["rows_asked_per_page"] =
        benchmark::Counter(static_cast<double>(g_rows.asked) / static_cast<double>(state.iterations() * 4));
    UIT_list_Free(id);
    UIT_obj_Reset();
    GW_layer_Reset();
}
BENCHMARK(BM_ListPage)->Arg(1000)->Arg(1000000);

}  // namespace
