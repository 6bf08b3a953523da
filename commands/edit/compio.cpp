// commands/edit/compio.cpp — the composite command's shared dialogue: words, lengths, the
// placement scale and the composite's store.
#include "commands/edit/compio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/edit/curveio.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/msg.h"
#include "store/payload.h"

namespace edtcomp {

void ShowWords(std::int16_t n, int count, const std::int16_t* words) {
    MS_msg_ShowMessageWords(n, static_cast<std::int16_t>(count), words);
}

void ShowLength(std::int16_t n, double value) { edtcurve::ShowReal(n, value); }

void SplitDegrees(double degrees, std::int16_t dms[3]) {
    const double a = std::fabs(degrees);
    double d = std::floor(a);
    double m = std::floor((a - d) * 60.0);
    double s = std::round(((a - d) * 60.0 - m) * 60.0);
    // Rounding can bring the seconds to 60, so they carry before the minutes do: 29.99999 gives
    // 29, 59, 60, then 29, 60, 0 and at last 30, 0, 0.
    if (s >= 60) s -= 60, m += 1;
    if (m >= 60) m -= 60, d += 1;
    const double sign = degrees < 0 ? -1.0 : 1.0;
    dms[0] = static_cast<std::int16_t>(std::clamp(sign * d, -32768.0, 32767.0));
    // Zero cannot hold a sign, so the minus moves to the first part that is not zero: -0.5 becomes
    // 0, -30, 0, while -1.5 becomes -1, 30, 0.
    dms[1] = static_cast<std::int16_t>(d == 0 ? sign * m : m);
    dms[2] = static_cast<std::int16_t>(d == 0 && m == 0 ? sign * s : s);
}

bool PlacementScale(double& scale) {
    std::int16_t isSub = 0;
    float placement[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, placement);
    // With a sub-container open, the scale read into the placement is ignored.
    scale = isSub ? 1.0 : placement[4];
    return std::isfinite(scale) && scale != 0.0;
}

Status StoreComposite(std::int16_t subtype, std::int16_t attribute, int n, const float* reals,
                      ElementHandle& h) {
    h = ElementHandle{};
    // The upper limit is the size of the data array below; a refused call leaves h already reset.
    if (n < 1 || n > 16 || !ms::payload::finite(reals, n)) return 1;
    std::uint32_t data[16] = {};
    // Copies the bit patterns of the reals; assigning them to the integers would drop their
    // fractions.
    std::memcpy(data, reals, static_cast<std::size_t>(n) * sizeof(float));
    std::int16_t spec[8] = {etype::composite, subtype, 1, attribute, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    Status status = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, status);
    return status;
}

}  // namespace edtcomp
