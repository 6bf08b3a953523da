#include "store/ccx.h"

#include <vector>

#include "store/elem.h"

namespace {

struct Curve {
    std::int16_t type = 0, subtype = 0, len = 0;
    std::vector<std::uint32_t> data;
};

Curve Read(const ElementHandle& h) {
    Curve c;
    std::int16_t flag = 0;
    MS_elem_GetType(h, c.type, c.subtype, flag, c.len);
    if (c.len > 0) {
        c.data.resize(static_cast<std::size_t>(c.len));
        MS_elem_ReadData(h, c.len, 0, c.data.data());
    }
    return c;
}

// Segment k (from 0) takes payload dwords 10 k + 4 to 10 k + 15.
int Segments(const Curve& c) { return c.len >= 17 ? (c.len - 7) / 10 : 0; }

}  // namespace

void CON_ccx_SharedSegment(const ElementHandle& h1, const ElementHandle& h2, std::int16_t& result) {
    result = 0;
    const Curve a = Read(h1), b = Read(h2);
    if (a.type != 15 || b.type != 15) return;
    if (a.subtype == 2 || b.subtype == 2) {
        // The base element number is the low half of payload dword 5.
        if (a.subtype == 2 && b.subtype == 2 && a.len > 5 && b.len > 5 &&
            (a.data[5] & 0xffffu) == (b.data[5] & 0xffffu))
            result = 1;
        return;
    }
    const int na = Segments(a), nb = Segments(b);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            bool same = true;
            for (int k = 0; k < 12 && same; ++k) same = a.data[10 * i + 4 + k] == b.data[10 * j + 4 + k];
            if (same) {
                result = 1;
                return;
            }
        }
}

void CON_ccx_Intersect(const ElementHandle&, std::int16_t, std::int16_t, float, float&, float&, const ElementHandle&,
                       std::int16_t, std::int16_t, float, float&, float&, std::int16_t&, std::int16_t& found, float*,
                       Status& status) {
    found = 0;
    status = 0;
}
