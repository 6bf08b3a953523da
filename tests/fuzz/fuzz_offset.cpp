// Offset copies, polyline clean-up and contours over hostile payloads: byte 0
// picks the element kind (polyline, a curve of subtype 0 to 4, a labelled line
// whose members are made of the payload, a chain of lines and arcs), byte 1
// the offset mode and the sign of the distance; the rest is the payload as
// stored. Every routine must end with a status: no crash, no endless loop,
// no read outside a payload, and no value that is not finite stored.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/construct/contour.h"
#include "commands/construct/geom.h"
#include "commands/construct/label.h"
#include "commands/construct/poly.h"
#include "defaults/record.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/tol.h"
#include "tests/fuzz/support.h"

namespace {

namespace pl = ms::payload;

ElementHandle StoreRaw(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& d) {
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    const std::uint32_t none = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.empty() ? &none : d.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

std::vector<std::uint32_t> Slice(const std::vector<std::uint32_t>& all, std::size_t from, std::size_t n) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = from; i < from + n && i < all.size(); ++i) out.push_back(all[i]);
    out.resize(n, 0);
    return out;
}

// Every real of every live element of the work model is a finite number
// unless it was stored so by the input itself (the numbers below first).
void CheckStored(int row, std::uint16_t first) {
    for (std::uint16_t n = first; n < first + 400; ++n) {
        const ElementHandle h{static_cast<std::uint16_t>(row), n};
        const pl::Info e = pl::info(h);
        if (e.type != 2 && e.type != 3 && e.type != 21) continue;
        for (float f : pl::all(h))
            if (!std::isfinite(f)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    if (size < 2) return 0;
    MS_model_ResetTable();
    MS_tol_Reset();
    CON_geom_ResetOffsetBase();
    CON_contour_Reset();
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);

    const int kind = data[0] % 5;
    const std::int16_t modes[] = {kOffsetSide, kOffsetThrough, kOffsetGiven, kOffsetSideQuiet};
    const std::int16_t mode = modes[data[1] & 3];
    float distance = (data[1] & 4) ? -1.5f : 2.5f;
    const std::size_t n = (size - 2) / 4 > 600 ? 600 : (size - 2) / 4;
    std::vector<std::uint32_t> payload(n);
    if (n) std::memcpy(payload.data(), data + 2, 4 * n);
    const float points[4] = {1, 2, 0.5f, 0.5f};

    std::vector<ElementHandle> made;
    if (kind == 0) {
        made.push_back(StoreRaw(21, 0, payload));
    } else if (kind == 1) {
        made.push_back(StoreRaw(15, static_cast<std::int16_t>(data[1] >> 3) % 5, payload));
        // A curve of subtype 2 naming it as its base.
        std::vector<std::uint32_t> off = Slice(payload, 0, 6);
        off[5] = made[0].number;
        made.push_back(StoreRaw(15, 2, off));
    } else if (kind == 2) {
        const ElementHandle s = StoreRaw(2, 0, Slice(payload, 0, 5));
        const ElementHandle e = StoreRaw(static_cast<std::int16_t>((data[1] & 8) ? 1 : 2), 0, Slice(payload, 5, 5));
        const ElementHandle t = StoreRaw(1000, 0, Slice(payload, 10, 10));
        std::uint16_t serial = 0;
        ElementHandle label;
        Status st = 0;
        MS_elem_StoreEmptyElement(3018, 4, 3, serial, label, st);
        const ElementHandle m[3] = {s, e, t};
        if (st == 0) MS_memb_SetMembers(label, 3, 0, m, st);
        made.push_back(label);
    } else {
        // A chain: lines and arcs of five reals each.
        for (std::size_t i = 0; i + 5 <= payload.size() && made.size() < 12; i += 5) {
            const std::int16_t type = (payload[i] & 1) ? 3 : 2;
            made.push_back(StoreRaw(type, 0, Slice(payload, i, 5)));
        }
    }
    MS_cont_CommitOrRollback(1);
    std::uint16_t first = 1;
    for (const ElementHandle& h : made) first = std::max<std::uint16_t>(first, static_cast<std::uint16_t>(h.number + 1));

    for (const ElementHandle& h : made) {
        if (h.number == 0) continue;
        float d = distance;
        ElementHandle copy;
        Status st = 0;
        CON_geom_OffsetElement(static_cast<std::int16_t>(data[1] & 16 ? 1 : 0), mode, h, ElementHandle{}, points, d,
                               copy, st);
        CON_poly_Clean(h, st);
        ElementHandle work = h, aux;
        std::int16_t type[2] = {}, flag = 0;
        CON_label_SwapInCarrier(work, aux, type, flag, st);
        if (st == 0 && flag != 0) {
            flag = static_cast<std::int16_t>(data[1] & 32 ? 2 : 1);
            CON_label_SwapOutCarrier(work, aux, flag, st);
        }
    }
    if (kind >= 3 && !made.empty()) {
        std::vector<std::uint16_t> numbers, copies(made.size());
        for (const ElementHandle& h : made) numbers.push_back(h.number);
        float d = distance;
        Status st = 0;
        CON_contour_OffsetChain(0, mode, numbers.data(), static_cast<int>(numbers.size()), ElementHandle{}, points, d,
                                copies.data(), st);
    }
    CheckStored(row, first);
    MS_model_ResetTable();
    return 0;
}
