// apps/KV410C02/host/host.cpp — the program's store to the outside store.
#include "apps/KV410C02/host/host.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/types.h"
#include "platform/kv410u01.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/model.h"

namespace {

double real(std::uint32_t w) { return static_cast<double>(std::bit_cast<float>(w)); }

// Outside header of a carried element, owned by the model's view.
void header(const std::int16_t rec[kAttributeWords], std::int32_t out[20]) {
    for (int i = 0; i < 20; ++i) out[i] = 0;
    out[0] = rec[0];
    out[1] = rec[1];
    // Colour 127 marks an element that is not drawn.
    out[2] = rec[2] != 0 && rec[5] != 127 ? 1 : 0;
    out[3] = rec[3];
    out[4] = rec[4];
    out[5] = rec[5] == 127 ? 0 : rec[5];
    out[8] = kHostViewElement;
}

// The grid definition as the outside grid record: nx, ny, bound kind, index
// bounds, origin, then the x and y spacings, all reals.
bool gridRecord(const std::vector<std::uint32_t>& d, std::vector<std::int32_t>& out) {
    if (d.size() < 7) return false;
    const int firstY = static_cast<int>(d[0] >> 16);   // 1-based dword of the first y spacing
    const int nx = firstY - 7;
    if (nx < 1 || 6 + nx >= static_cast<int>(d.size())) return false;
    std::vector<double> xs, ys;
    for (int i = 0; i < nx; ++i) xs.push_back(real(d[static_cast<std::size_t>(6 + i)]));
    for (std::size_t i = static_cast<std::size_t>(6 + nx); i < d.size() && xs.size() + ys.size() < 40; ++i) {
        const double v = real(d[i]);
        if (!(v > 0.0)) break;
        ys.push_back(v);
    }
    if (ys.empty()) return false;
    const double head[9] = {double(nx), double(ys.size()), 1, 0, 0, 0, 0, real(d[2]), real(d[3])};
    for (double v : head) KV_u01_PutReal(out, v);
    for (double v : xs) KV_u01_PutReal(out, v);
    for (double v : ys) KV_u01_PutReal(out, v);
    return true;
}

}  // namespace

int KVH_host_CarryModel(int model, HostCarryCounts* counts) {
    HostCarryCounts local;
    HostCarryCounts& c = counts ? *counts : local;
    const std::uint16_t row = CURMODEL.currentRow;
    if (row == 0) return 1;
    KV_u01_AddModel(model);
    const std::int32_t viewHeader[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(model, viewHeader, nullptr, 0);
    KV_u01_SetView(model, view, 1);
    ElementHandle grid;
    MS_model_GetGridElement(2, grid);
    const int limit = CURMODEL.header.elementLimit;
    for (int n = 1; n < limit; ++n) {
        const ElementHandle h{row, static_cast<std::uint16_t>(n)};
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        if (len <= 0) continue;
        const int type = rec[0];
        if (type != 1 && type != 2 && type != 3 && type != 2004) {
            ++c.skipped;
            continue;
        }
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        std::int32_t head[20];
        header(rec, head);
        head[8] = view;
        std::vector<std::int32_t> out;
        const int reals = type == 1 ? 2 : 5;
        if (type == 2004) {
            if (!gridRecord(d, out)) { ++c.skipped; continue; }
            // The grid belongs to no view: it is drawn on its own.
            head[2] = 1;
            head[8] = 0;
            const int number = KV_u01_AddElement(model, head, out.data(), static_cast<int>(out.size()));
            if (h == grid || grid.number == 0) KV_u01_SetGrid(model, number);
            ++c.grids;
            continue;
        }
        if (len < reals) { ++c.skipped; continue; }
        for (int i = 0; i < reals; ++i) KV_u01_PutReal(out, real(d[static_cast<std::size_t>(i)]));
        KV_u01_AddElement(model, head, out.data(), static_cast<int>(out.size()));
        (type == 1 ? c.points : type == 2 ? c.lines : c.circles) += 1;
    }
    return 0;
}

bool KVH_host_Extents(double box[4]) {
    const std::uint16_t row = CURMODEL.currentRow;
    if (row == 0) return false;
    float unit = 1;
    MS_model_GetScale(unit);
    const double far = 10000.0 * std::max(1.0, static_cast<double>(unit)) * 0.999;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    const int limit = CURMODEL.header.elementLimit;
    for (int n = 1; n < limit; ++n) {
        const ElementHandle h{row, static_cast<std::uint16_t>(n)};
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        const int type = rec[0];
        if (len <= 0 || (type != 1 && type != 2 && type != 3) || rec[5] == 127) continue;
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        if (type == 1 && len >= 2) {
            take(real(d[0]), real(d[1]));
        } else if (type == 2 && len >= 5) {
            // (nx, ny, c, t0, t1): the point c n plus t along (ny, -nx).
            const double nx = real(d[0]), ny = real(d[1]), c = real(d[2]), t0 = real(d[3]), t1 = real(d[4]);
            if (!(std::fabs(t0) < far) || !(std::fabs(t1) < far)) continue;
            for (const double t : {t0, t1}) take(c * nx + t * ny, c * ny - t * nx);
        } else if (type == 3 && len >= 5) {
            const double cx = real(d[0]), cy = real(d[1]), r = std::fabs(real(d[2]));
            take(cx - r, cy - r);
            take(cx + r, cy + r);
        }
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return false;
    box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
    return true;
}
