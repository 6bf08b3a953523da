// tests/fuzz/fuzz_hxcode.cpp — the code-table reader on any text, then the
// input converted both ways through the tables it made; never a crash, a
// hang, a leak or a write past the output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostx/code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HX_code_FreeTables();
    HX_code_ReadTableText(text, CODETABLES.toPc.one, &CODETABLES.toPc.two);
    HX_code_ReadTableText(text, CODETABLES.toHost.one, &CODETABLES.toHost.two);
    CODETABLES.toPc.loaded = CODETABLES.toHost.loaded = true;
    std::vector<std::uint8_t> out(size + 16);
    std::int32_t n = 0;
    std::int16_t wide = 0;
    const auto len = static_cast<std::int32_t>(size);
    for (int release : {1920, 30}) {
        HX_code_ConvertText(1, 0, release, len, data, n, out.data(), static_cast<std::int32_t>(out.size()), wide);
        HX_code_ConvertText(1, 1, release, len / 2, data, n, out.data(), static_cast<std::int32_t>(out.size()), wide);
        HX_code_ConvertText(2, 0, release, len, data, n, out.data(), static_cast<std::int32_t>(out.size()), wide);
        std::int32_t field = len;
        HX_code_ConvertField(3, release, field, data, out.data(), static_cast<std::int32_t>(out.size()), wide);
    }
    HX_code_FreeTables();
    return 0;
}
