// Geometry readers over damaged payloads: any bytes stored as the payload of
// an element of a geometric type (byte 0 picks the type, byte 1 the subtype)
// are read, intersected, transformed and normalised; nothing may crash, loop
// or read outside the payload.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/tol.h"

namespace {

// Each input gets a newly built work model, where its payload is stored twice under one type and
// subtype, next to a fixed line. The loop then takes each copy through the geometry calls without
// looking at any status, so a refusal by one call does not keep the next from running.
// Transforming and normalising come late in a pass, so the reads before them see the first copy as
// stored, and the second copy is read after the first has been changed.
constexpr std::int16_t kTypes[] = {1, 2, 3, 12, 15, 16, 21, 1000, 2000, 2001, 2002, 2005, 2110, 3018};

// A refused store gives back an empty handle, which the caller passes to the readers like any
// other. For an empty payload the address of one zero dword goes in with length 0, since data() of
// an empty vector may be null.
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

    // The modulo makes every byte a usable index: with 14 entries, byte 16 picks index 2, which is
    // type 3.
    const std::int16_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const auto subtype = static_cast<std::int16_t>(data[1] & 31);
    // Only whole dwords after the two selector bytes count: 11 bytes leave 9, so n is 2 and the
    // last byte is ignored. The cap of 400 also keeps the size within the 16-bit length that
    // storeRaw casts it to.
    const std::size_t n = (size - 2) / 4 > 400 ? 400 : (size - 2) / 4;
    std::vector<std::uint32_t> payload(n);
    if (n) std::memcpy(payload.data(), data + 2, 4 * n);
    // Two copies, so that references in the payload can name either.
    const ElementHandle a = storeRaw(type, subtype, payload);
    const ElementHandle b = storeRaw(type, subtype, payload);
    // The element l below holds these same five numbers as bit patterns.
    const float line[5] = {0, 1, 0.5f, -10, 10};
    const ElementHandle l = storeRaw(2, 0, {std::bit_cast<std::uint32_t>(0.0f), std::bit_cast<std::uint32_t>(1.0f),
                                            std::bit_cast<std::uint32_t>(0.5f), std::bit_cast<std::uint32_t>(-10.0f),
                                            std::bit_cast<std::uint32_t>(10.0f)});
    const float ref[2] = {1, -2}, hint[2] = {0.5f, 0.5f};
    for (const ElementHandle& h : {a, b}) {
        float s[2], e[2], ts[2], te[2], seg[12] = {}, p[2], t2[2], t = 0;
        Status st = 0;
        std::int16_t cnt = 0, first = 0, last = 0, span = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetEndGeometry(h, s, e, ts, te, st);
        MS_geom_GetSplineInfo(h, cnt, first, t0, last, t1, closure);
        for (int i = 0; i <= 3; ++i) MS_geom_GetSegment(h, static_cast<std::int16_t>(i), seg);
        MS_geom_NearestPointOnCurve(ref, h, hint, p, t2, span, t, st);
        MS_geom_IntersectLineCurve(1, line, h, hint, p, t2, span, t, st);
        MS_geom_IntersectElements(h, l, hint, hint, p, st);
        MS_geom_IntersectElements(h, h, hint, ref, p, st);
        std::int16_t segment = 1;
        float pl[5];
        MS_geom_PolylineOp(1, h, ref, segment, pl, st);
        const double from[5] = {0, 0, 1, 0, 1}, to[5] = {3, 4, 0, 1, 2};
        MS_geom_TransformElement(from, to, h);
        MS_geom_NormalizeElement(h, st);
        float pts[64];
        MS_elem_GetListPoint(1, cnt, pts, 32, h, st);
        MS_msg_ElementTypeMessage(h);
    }
    MS_model_ResetTable();
    return 0;
}
