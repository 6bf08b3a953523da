// Session benchmarks: typed values through the evaluator, value by value off
// a list, and a typed text with markup through the normaliser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "session/expr.h"
#include "session/text.h"

namespace {

void BM_EvaluateList(benchmark::State& state) {
    const std::string list = "2*(3+4), 5'3\", sqrt(16)+A1, 10/3, -2^2, 1.5E2";
    // The extra kExprTextBytes give the evaluator room beyond the list, since it is handed this
    // buffer to work in.
    std::vector<char> text(list.size() + kExprTextBytes);
    for (auto _ : state) {
        // Restores the list for each run, including its terminating zero.
        std::memcpy(text.data(), list.c_str(), list.size() + 1);
        std::int16_t length = static_cast<std::int16_t>(list.size());
        int values = 0;
        // The loop relies on the evaluator taking each value off the text and shortening length;
        // an error status ends it early.
        while (length > 0) {
            double v = 0;
            std::int16_t status = 0;
            SES_expr_Evaluate(text.data(), length, 1.0f, v, status);
            benchmark::DoNotOptimize(v);
            if (status != 0) break;
            ++values;
        }
        benchmark::DoNotOptimize(values);
    }
    // Must match the number of comma-separated values in list.
    state.SetItemsProcessed(state.iterations() * 6);  // values per list
}
BENCHMARK(BM_EvaluateList);

void BM_NormaliseMarkup(benchmark::State& state) {
    std::vector<std::uint16_t> typed;
    // Gives 10 codes of 1 (i = 0, 20, ... 180), 6 of 25 (33, 66, ... 198) and 184 letters.
    for (int i = 0; i < 200; ++i) typed.push_back(i % 20 == 0 ? 1 : i % 33 == 0 ? 25 : static_cast<std::uint16_t>('a' + i % 26));
    std::vector<std::uint16_t> codes(kMarkupPositions);
    for (auto _ : state) {
        // The normaliser works in place, so codes and n are set afresh each run.
        std::copy(typed.begin(), typed.end(), codes.begin());
        std::int16_t n = static_cast<std::int16_t>(typed.size());
        SES_text_NormalizeMarkup16(n, codes.data());
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 200);  // codes per text
}
BENCHMARK(BM_NormaliseMarkup);

}  // namespace
