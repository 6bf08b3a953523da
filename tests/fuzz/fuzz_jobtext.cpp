// tests/fuzz/fuzz_jobtext.cpp — the rows of a plot job's text on any bytes:
// every row stays inside its buffer and ends with a terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/plot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const int lines = DWF_plot_JobTextLines(text, size);
    for (int n = 0; n <= lines; ++n) {
        char row[kJobTextRowBytes + 8];
        std::memset(row, 0x7E, sizeof row);
        const int len = DWF_plot_JobTextRow(text, size, n, row);
        if (len >= kJobTextRowBytes || row[len < 0 ? 0 : len] != '\0') std::abort();
        for (std::size_t k = kJobTextRowBytes; k < sizeof row; ++k)
            if (row[k] != 0x7E) std::abort();
    }
    return 0;
}
