// commands/inquire/text.cpp — values written into fixed-width fields for the result tables and
// placeholder notes.
#include "commands/inquire/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "store/text.h"

namespace {

// Values within this are written as zero.
constexpr double kZeroThreshold = 1e-12;

// value right-aligned in w characters with d decimals; a point is written
// even with no decimals, so that the field always shows a real.
std::string Fixed(double value, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, d > 0 ? "%*.*f" : "%*.*f.", d > 0 ? w : w - 1, d, value);
    return buf;
}

}  // namespace

std::string INQ_text_FormatValue(double value, int width) {
    const int w = std::max(width, 3);
    if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(w), '*');
    if (std::fabs(value) <= kZeroThreshold) return "0." + std::string(static_cast<std::size_t>(w - 2), '0');
    const int e = static_cast<int>(std::trunc(std::log10(std::fabs(value))));
    std::string out;
    if (e > 6) {
        char real[kFormatRealSize];
        MS_text_FormatReal(value, real);
        out = real;
        if (!out.empty() && out.back() == ')') out.back() = ' ';
        if (static_cast<int>(out.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
        out.insert(0, static_cast<std::size_t>(w) - out.size(), ' ');
    } else {
        int d = std::max(e < 0 ? w - 2 : w - e - 2, 0);
        out = Fixed(value, w, d);
        // The sign or a carry (9.99 becoming 10.0) may need one more place.
        while (static_cast<int>(out.size()) > w && d > 0) out = Fixed(value, w, --d);
        if (static_cast<int>(out.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
        if (out.front() == ' ') {
            // A field with room to spare takes one decimal more.
            const std::string wider = Fixed(value, w + 1, d + 1);
            if (wider.size() == static_cast<std::size_t>(w + 1) && wider.front() == ' ') out = wider.substr(1);
        }
    }
    if (out.back() == ' ') out.back() = '0';
    return out;
}
