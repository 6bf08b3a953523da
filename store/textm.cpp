// store/textm.cpp — text measuring for the note code with a fixed character metric.
#include "store/textm.h"

#include <algorithm>

namespace {
std::uint32_t codeAt(const std::uint8_t* text, int i, int bytes) {
    return bytes == 2 ? static_cast<std::uint32_t>(text[2 * i] | text[2 * i + 1] << 8) : text[i];
}
}  // namespace

void DSP_text_MeasureRun(const TextRunStyle& style, const std::uint8_t* text, int n, int bytes, int start,
                         double box[4], int& breakAt) {
    breakAt = 0;
    int count = 0;
    if (text && n > 0 && start >= 0) {
        for (int i = start; i < n; ++i) {
            if (codeAt(text, i, bytes) == 10) {
                if (i + 1 < n) breakAt = i + 1;
                break;
            }
            ++count;
        }
    }
    box[0] = box[1] = 0.0;
    box[2] = count * (style.charWidth + style.gap);
    box[3] = count > 0 ? style.height : 0.0;
}

void DSP_text_Extents(const TextRunStyle& style, const std::uint8_t* text, int n, int, double box[4],
                      int& run) {
    run = text ? std::clamp(n, 0, 255) : 0;
    box[0] = box[1] = 0.0;
    box[2] = run * (style.charWidth + style.gap);
    box[3] = run > 0 ? style.height : 0.0;
}
