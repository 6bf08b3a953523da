// The construction workers over hostile payloads: any bytes stored as two
// curves, arcs, lines or polylines (byte 0 picks the types, byte 1 the
// subtypes) go through the curve crossings, the shared-segment and join
// tests, the conic scale and the arc chords; nothing may
// crash, loop or put a value that is not finite into an element.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/construct/geom.h"
#include "commands/construct/join.h"
#include "commands/inquire/geom.h"
#include "defaults/record.h"
#include "store/ccx.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

constexpr std::int16_t kTypes[] = {2, 3, 15, 21};

ElementHandle storeRaw(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& d) {
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    const std::uint32_t none = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.empty() ? &none : d.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);

    const std::int16_t t1 = kTypes[data[0] % 4], t2 = kTypes[(data[0] >> 2) % 4];
    const auto s1 = static_cast<std::int16_t>(data[1] & 3), s2 = static_cast<std::int16_t>((data[1] >> 2) & 3);
    const std::size_t n = (size - 2) / 4 > 400 ? 400 : (size - 2) / 4;
    std::vector<std::uint32_t> payload(n);
    if (n) std::memcpy(payload.data(), data + 2, 4 * n);
    const std::vector<std::uint32_t> half(payload.begin() + static_cast<std::ptrdiff_t>(n / 2), payload.end());
    const ElementHandle a = storeRaw(t1, s1, payload), b = storeRaw(t2, s2, half);
    if (a.number == 0 || b.number == 0) return 0;

    float results[10 * kCrossingReals];
    float end1 = 1, end2 = 1, off1 = 0, off2 = static_cast<float>(data[0] & 1);
    std::int16_t max = 10, found = 0;
    Status st = 0;
    CON_ccx_Intersect(a, 1, 40, 0, end1, off1, b, 1, 40, 0, end2, off2, max, found, results, st);
    for (int i = 0; i < found * kCrossingReals; ++i)
        if (!std::isfinite(results[i])) __builtin_trap();
    std::int16_t shared = 0;
    CON_ccx_SharedSegment(a, b, shared);
    const float hint[2] = {0.5f, 0.5f};
    Status meet = 0;
    CON_join_MeetTest(a, b, 0, hint, meet);
    float def[kConicArcReals] = {};
    CON_geom_ScaleConicToTouch(a, b, hint, def);
    if (n >= 5) {
        float arc[5];
        std::memcpy(arc, payload.data(), sizeof arc);
        Status visible = 0;
        CON_geom_VisibleArcChords(arc, visible, -1);
    }
    return 0;
}
