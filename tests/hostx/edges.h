// tests/hostx/edges.h — records written by hand into the member of a
// drawing exported at release 1920 (one point), before the body's two
// closing zero words (the member's word count and the body's record-area
// length grow by them), then read into a fresh store; the elements made.
#pragma once

#include "tests/hostx/roundtrip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace edges {

constexpr double kPi = std::numbers::pi;
constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);

inline std::uint32_t header(int cls, int kind, int length, int view = 0, int changed = 0) {
    return HX_rec_HeaderWord({static_cast<std::int16_t>(changed), static_cast<std::int16_t>(cls),
                              static_cast<std::int16_t>(kind), static_cast<std::int16_t>(view)},
                             static_cast<std::uint32_t>(length));
}
inline std::uint32_t host(double f) { return HX_real_ToHost(static_cast<float>(f)); }
// A record of reals: its header and the reals.
inline std::vector<std::uint32_t> reals(int cls, int kind, std::initializer_list<double> values) {
    std::vector<std::uint32_t> w = {header(cls, kind, static_cast<int>(values.size()) + 1)};
    for (double v : values) w.push_back(host(v));
    return w;
}

// An element of the imported drawing: its type, subtype, attributes and payload.
struct Made {
    ElementHandle h;
    std::int16_t type = 0, subtype = 0;
    std::int16_t attr[kAttributeWords] = {};
    std::vector<std::uint32_t> data;
    float real(std::size_t i) const { return i < data.size() ? std::bit_cast<float>(data[i]) : 0.0f; }
};

class ImportEdges : public rt::RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        store(1, 0, 0, {100, 100});
        DSP_colour_SaveDrawingColours();
        ASSERT_EQ(exportTo("base.xfr", 1920), 0);
        std::ifstream in(dir_.file("base.xfr"), std::ios::binary);
        base_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(base_.size(), 128u + 8u);
    }
    // The base member with the records inserted before its two closing zero
    // words, imported into a fresh store: the drawing result.
    std::int16_t importWith(const std::vector<std::uint32_t>& records) {
        std::vector<std::uint8_t> img = base_;
        const std::size_t n = (std::size_t{img[20 + 30]} << 8) | img[20 + 31];
        const std::size_t at = 128 + 4 * (n - 2);
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t w : records)
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(w >> (24 - 8 * b)));
        img.insert(img.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
        // The body's first word: the length of its record area (a host real).
        auto word = [&](std::size_t k) {
            return std::uint32_t{img[128 + 4 * k]} << 24 | std::uint32_t{img[129 + 4 * k]} << 16 |
                   std::uint32_t{img[130 + 4 * k]} << 8 | img[131 + 4 * k];
        };
        const float area = HX_real_FromHost(word(0)) + static_cast<float>(records.size());
        const std::uint32_t a = HX_real_ToHost(area);
        for (int b = 0; b < 4; ++b) img[128 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(a >> (24 - 8 * b));
        const std::size_t m = n + records.size();
        img[20 + 30] = static_cast<std::uint8_t>(m >> 8);
        img[20 + 31] = static_cast<std::uint8_t>(m);
        {
            std::ofstream out(dir_.file("edge.xfr"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
        }
        freshModel();
        return importFrom("edge.xfr");
    }
    // The elements of the imported drawing of a type (0: every type).
    std::vector<Made> made(std::int16_t type) const {
        std::vector<Made> out;
        const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
        for (std::uint16_t n = 2; n < CURMODEL.header.elementLimit; ++n) {
            Made m;
            m.h = {row, n};
            std::int16_t flag = 0, len = 0;
            MS_elem_GetType(m.h, m.type, m.subtype, flag, len);
            if (m.type == 0 || (type != 0 && m.type != type)) continue;
            std::int16_t alen = 0;
            MS_attr_GetAttributes(m.h, m.attr, alen);
            m.data.resize(static_cast<std::size_t>(std::max<int>(len, 0)));
            if (len > 0) MS_elem_ReadData(m.h, len, 0, m.data.data());
            out.push_back(std::move(m));
        }
        return out;
    }
    std::vector<std::uint8_t> base_;
};

}  // namespace edges
