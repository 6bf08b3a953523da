// The construction workers over hostile payloads: any bytes stored as two
// curves, arcs, lines, polylines, points, instances, composites or labels
// (byte 0 picks the types, byte 1 the subtypes) go through the curve
// crossings, the shared-segment and join tests, the conic scale and the arc
// chords, the boundary crossings of a line (shapes, curves, details,
// instances nested in themselves), the breaks and trims at a boundary, the
// cut worker and the mirror; nothing may crash, loop or put a value that is
// not finite into an element.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/construct/gap.h"
#include "commands/construct/geom.h"
#include "commands/construct/join.h"
#include "commands/construct/trim.h"
#include "commands/inquire/geom.h"
#include "defaults/record.h"
#include "store/ccx.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/tol.h"

namespace {

constexpr std::int16_t kTypes[] = {2, 3, 15, 21, 1, 2001, 2002, 3018};

ElementHandle storeRaw(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& d) {
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    const std::uint32_t none = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.empty() ? &none : d.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

// Every real of a point's, line's or arc's payload is a finite number (other
// payloads hold words too).
bool allFinite(const ElementHandle& h) {
    const ms::payload::Info i = ms::payload::info(h);
    if (i.type != 2 && i.type != 3 && i.type != 1) return true;
    for (float v : ms::payload::all(h))
        if (!std::isfinite(v)) return false;
    return true;
}

// An element that was finite stays so.
void expectFinite(bool before, const ElementHandle& h) {
    if (before && !allFinite(h)) __builtin_trap();
}

void expectFinitePoints(const float* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i])) __builtin_trap();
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

    const std::int16_t t1 = kTypes[data[0] & 7], t2 = kTypes[(data[0] >> 3) & 7];
    const auto s1 = static_cast<std::int16_t>(data[1] & 7), s2 = static_cast<std::int16_t>((data[1] >> 3) & 7);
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

    // The boundary crossings of a line along x from 0 to 100 with b.
    const float lineRec[5] = {0, 1, 0, 0, 100};
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t lineWords[5];
    std::memcpy(lineWords, lineRec, sizeof lineWords);
    std::uint16_t serial = 0;
    ElementHandle line;
    MS_elem_StoreElement(spec, 5, lineWords, serial, line, st);
    if (st != 0) return 0;
    float p1[2] = {}, p2[2] = {}, tan[2] = {}, t = 0;
    std::int16_t seg = 0;
    for (std::int16_t mode : {0, 1}) {
        st = 1;
        CON_trim_ShapeCrossings(mode, lineRec, b, p1, p2, st);
        if (st == 0) expectFinitePoints(p1, 2), expectFinitePoints(p2, 2);
        st = 1;
        CON_trim_LineCurveCrossing(mode, lineRec, b, hint, p1, tan, seg, t, st);
        if (st == 0) expectFinitePoints(p1, 2);
        st = 1;
        CON_trim_InstanceCrossings(mode, line, b, p1, p2, st);
        if (st == 0) expectFinitePoints(p1, 2), expectFinitePoints(p2, 2);
        st = 1;
        CON_trim_DetailLineCrossings(mode, line, b, p1, p2, st);
        if (st == 0) expectFinitePoints(p1, 2), expectFinitePoints(p2, 2);
    }
    // Breaks and trims of the line at b, and a's cut at b.
    CONTRIM.gap = 1;
    CONTRIM.offset = static_cast<float>(data[1] & 1);
    ElementHandle piece;
    CON_gap_BreakEntry(1, line, b, piece, st);
    expectFinite(true, line);
    expectFinite(true, piece);
    CON_gap_TrimEntry(1, line, b, st);
    expectFinite(true, line);
    const bool aFinite = allFinite(a), bFinite = allFinite(b);
    ElementHandle cut = a;
    std::int16_t side = 0;
    CON_trim_Worker(2, cut, b, hint, side, hint, st);
    expectFinite(aFinite, a);
    // The mirror about the line y = x through (1, 2), in place and as a copy.
    const float mirror[5] = {1, 2, 0.70710678f, 0.70710678f, 1};
    ElementHandle copy;
    CON_geom_MirrorElement(1, mirror, b, copy, st);
    if (st == 0) expectFinite(bFinite, copy);
    CON_geom_MirrorElement(0, mirror, a, copy, st);
    expectFinite(aFinite, a);
    return 0;
}
