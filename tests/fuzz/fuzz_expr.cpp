// Typed values through the evaluator: any text, evaluated value by value
// until nothing is left, must neither crash nor loop.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "session/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t n = size > 600 ? 600 : size;
    std::vector<char> text(n + kExprTextBytes + 1, '\0');
    if (n) std::memcpy(text.data(), data, n);
    std::int16_t length = static_cast<std::int16_t>(n);
    // Every value takes something off the text, or ends the walk.
    for (int guard = 0; guard < 700 && length > 0; ++guard) {
        double value = 0;
        std::int16_t status = 0;
        const std::int16_t before = length;
        SES_expr_Evaluate(text.data(), length, 1.0f, value, status);
        if (status == -1 || status == -2 || length >= before) break;
    }
    SES_expr_Reset();
    return 0;
}
