// hostx/fill.cpp — the hatch parameters of area fills in both directions of the
// exchange: angles, spacings and pattern factors.
#include "hostx/fill.h"

#include <cmath>
#include <numbers>

#include "hostx/fixed.h"
#include "store/model.h"

namespace {
// Converts hatch angles and spacings in place, forward when direction is 1 and back for other
// values. The kind, 1 to 16, picks the angle offset and decides whether one spacing or two are
// kept; two-spacing kinds also take factors from HX_fill_PatternFactors. Lengths are scaled by the
// model's drawing unit.
bool twoSpacings(std::int16_t k) { return k == 5 || k == 7 || k == 8 || k == 14 || k == 15 || k == 16; }
float drawingUnit() {
    float u = 1.0f;
    MS_model_GetScale(u);
    return u > 0 ? u : 1.0f;
}
}  // namespace

void HX_fill_PatternFactors(std::int16_t kind, float factors[2], std::int16_t& status) {
    status = 0;
    switch (kind) {
    case 5: factors[0] = 0.875f, factors[1] = 0.4375f; return;
    case 7:
    case 8: factors[0] = factors[1] = 0.5f; return;
    // The unit in this factor cancels the division by u in HX_fill_ConvertSpacing, so kind 14
    // spacings do not depend on the model scale.
    case 14: factors[0] = factors[1] = drawingUnit() * hxfix::kFillKind14Factor; return;
    case 15: factors[0] = factors[1] = 0.625f; return;
    case 16: factors[0] = factors[1] = 0.25f; return;
    default: factors[0] = factors[1] = 1.0f; status = -1; return;
    }
}

void HX_fill_ConvertAngle(std::int16_t kind, float& angle, int direction) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    // Also keeps kind within the range used to index kFillAngleOffset.
    if (kind < 1 || kind > 16) {
        angle = direction == 1 ? hxfix::kFillDefaultAngle : static_cast<float>(hxfix::kFillDefaultAngle / kDegrees);
        return;
    }
    const double offset = hxfix::kFillAngleOffset[kind];
    if (direction == 1) angle = static_cast<float>(angle * kDegrees + offset);
    else angle = static_cast<float>((angle - offset) / kDegrees);
}

void HX_fill_ConvertSpacing(std::int16_t kind, float values[2], int direction) {
    const double u = drawingUnit(), k = hxfix::kFillLengthFactor;
    if (kind < 1 || kind > 16) {
        values[0] = values[1] = 1.0f;
        return;
    }
    if (!twoSpacings(kind)) {
        const double s = direction == 1 ? values[0] / u * k : values[0] * u / k;
        values[0] = values[1] = static_cast<float>(s);
        return;
    }
    float f[2];
    std::int16_t st = 0;
    HX_fill_PatternFactors(kind, f, st);
    if (direction == 1) {
        const double s1 = values[0] * k / u * f[0];
        // The second value is stored relative to the converted first. Kind 5 with u = k = 1 turns
        // {2, 4} into 1.75 and 1.75 / 1.75 = 1. A zero first spacing gives 0 instead of a division
        // by zero.
        const double s2 = s1 != 0 ? values[1] * k * f[1] / (s1 * u) : 0.0;
        values[0] = static_cast<float>(s1);
        values[1] = static_cast<float>(s2);
    } else {
        const double s1 = values[0] * u / (k * f[0]);
        // Needs values[0] still unconverted, so both results are computed before either is stored:
        // {1.75, 1} gives back {2, 4}.
        const double s2 = values[1] * values[0] * u / (k * f[1]);
        values[0] = static_cast<float>(s1);
        values[1] = static_cast<float>(s2);
    }
}
