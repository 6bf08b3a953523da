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
#include "store/hatch.h"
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
    out[6] = rec[6];   // line-end kinds at the start and the end
    out[7] = rec[7];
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

void extend(double box[4], double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
}

// The box of one element's widened reals: a point, the ends of a line, the
// square round a circle, the points of a point list, and of a conic curve
// its segments' start and end points.
void extendBy(double box[4], int type, int subtype, const std::vector<double>& r) {
    const auto n = r.size();
    if (type == 1 && n >= 2) {
        extend(box, r[0], r[1]);
    } else if (type == 2 && n >= 5) {
        for (const double t : {r[3], r[4]}) extend(box, r[2] * r[0] + t * r[1], r[2] * r[1] - t * r[0]);
    } else if (type == 3 && n >= 5) {
        extend(box, r[0] - r[2], r[1] - r[2]);
        extend(box, r[0] + r[2], r[1] + r[2]);
    } else if (type == 21) {
        for (std::size_t i = 1; i + 1 < n; i += 2) extend(box, r[i], r[i + 1]);
    } else if (type == etype::conic && subtype == 3) {
        for (std::size_t i = 4; i + 1 < n; i += 2) extend(box, r[i], r[i + 1]);
    } else if (type == etype::conic) {
        for (std::size_t i = 4; i + 1 < n; i += 10) extend(box, r[i], r[i + 1]);
    }
}

// A note of the program's store as the outside note record: height, text
// style key (the note's angle), position, width, gap, line gap, weight 0 and
// the text. The height is the registered one, else that of the width.
std::vector<std::int32_t> noteRecord(const std::vector<std::uint32_t>& d, int number, double box[4]) {
    std::vector<std::int32_t> out;
    if (d.size() < 10) return out;
    const double x = real(d[2]), y = real(d[3]), w = real(d[4]), gap = real(d[6]), lineGap = real(d[7]);
    double h = real(d[8]);
    if (!(h > 0.0)) h = w * 7.0 / 4.0;
    if (!(h > 0.0) || !std::isfinite(x) || !std::isfinite(y)) return out;
    const std::int32_t key = 1000 + number;
    const std::int32_t style[6] = {static_cast<std::int16_t>(d[1] & 0xffff), 0, 0, 0, 0, 0};
    KV_u01_SetTextStyle(key, style);
    KV_u01_PutReal(out, h);
    out.push_back(key);
    KV_u01_PutReal(out, x);
    KV_u01_PutReal(out, y);
    KV_u01_PutReal(out, w > 0.0 ? w : h * 4.0 / 7.0);
    out.push_back(0);
    KV_u01_PutReal(out, gap);
    KV_u01_PutReal(out, lineGap);
    KV_u01_PutReal(out, 0.0);
    out.insert(out.end(), d.begin() + 9, d.end());
    // The block stands on its reference point and grows upwards by its lines.
    const std::size_t chars = (d.size() - 9) * 4;
    int lines = 1;
    for (std::size_t i = 9; i < d.size(); ++i)
        for (int k = 0; k < 4; ++k) lines += ((d[i] >> (8 * k)) & 0xff) == '$';
    extend(box, x, y - h * 0.5);
    extend(box, x + static_cast<double>(chars) * (w + gap), y + lines * (h + lineGap));
    return out;
}

void putReal(std::vector<std::int32_t>& w, double v) { KV_u01_PutReal(w, v); }

// A built-in pattern of the program's store (32-bit reals, dword sections)
// as the outside definition: word 4 {parameter block length, count}, each
// parameter {3, role} and its value as a 64-bit real, the family count, and
// each family {length, dash count}, a word, its base line {a, b, c}, then
// the spacing, or the dash offset, spacing, shift and one dash pair.
std::vector<std::int32_t> patternDefinition(int kind) {
    const std::vector<std::uint32_t> d = MS_hatch_BuiltinDefinition(kind);
    std::vector<std::int32_t> out;
    if (d.size() < 4) return out;
    std::size_t at = 3;
    const int params = static_cast<int>(d[at] >> 16);
    out = {0, 0, 0, 0, (1 + 3 * params) | (params << 16)};
    ++at;
    for (int i = 0; i < params && at + 4 <= d.size(); ++i, at += 4) {
        out.push_back(3 | static_cast<std::int32_t>((d[at] >> 16) << 16));
        putReal(out, real(d[at + 1]));
    }
    if (at >= d.size()) return {};
    const int families = static_cast<int>(d[at] >> 16);
    out.push_back(families << 16);
    ++at;
    for (int f = 0; f < families && at < d.size(); ++f) {
        const int kindOf = static_cast<int>(d[at] >> 16), reals = kindOf == 1 ? 5 : 9;
        if (at + 1 + reals > d.size()) return {};
        float v[9] = {};
        for (int i = 0; i < reals; ++i) v[i] = std::bit_cast<float>(d[at + 1 + static_cast<std::size_t>(i)]);
        const int k = kindOf == 1 ? 1 : 2;
        out.push_back((k == 1 ? 10 : 18) | (k << 16));
        out.push_back(0);
        for (const float x : {v[1], v[2], v[3]}) putReal(out, x);
        if (k == 1) {
            putReal(out, v[4]);
        } else {
            for (const float x : {v[4], v[5], v[6], v[7], v[8]}) putReal(out, x);
        }
        at += 1 + static_cast<std::size_t>(reals);
    }
    return out;
}

// An area fill of the program's store as the outside fill payload: kind and
// loop count, the bounding circle, the settings as 64-bit reals, and each
// boundary loop of n points as n line elements (closed back to its first).
std::vector<std::int32_t> fillPayload(const std::vector<std::uint32_t>& d, int& kind, double box[4]) {
    std::vector<std::int32_t> out;
    if (d.size() < 9) return out;
    kind = static_cast<std::int16_t>(d[0] & 0xffff);
    const int loops = static_cast<int>(d[0] >> 16);
    out.push_back((kind & 0xffff) | (loops << 16));
    // Centre, radius, reference x and y, angle, scales: eight reals from word 1.
    for (const int i : {1, 2, 3, 4, 5, 6, 7, 8}) putReal(out, real(d[static_cast<std::size_t>(i)]));
    std::size_t at = 9;
    for (int l = 0; l < loops; ++l) {
        if (at + 2 > d.size()) return {};
        const int len = static_cast<int>(d[at] & 0xffff), n = static_cast<int>(d[at + 1] & 0xffff);
        if (len < 2 || at + static_cast<std::size_t>(len) > d.size() || 2 + 2 * n > len || n < 2) return {};
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({real(d[at + 2 + 2 * static_cast<std::size_t>(i)]), real(d[at + 3 + 2 * static_cast<std::size_t>(i)])});
        if (pts.size() > 1 && pts[0] == pts[pts.size() - 1]) pts.pop_back();
        const std::size_t head = out.size();
        out.push_back(0);
        int elements = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto [x1, y1] = pts[i];
            const auto [x2, y2] = pts[(i + 1) % pts.size()];
            const double len2 = std::hypot(x2 - x1, y2 - y1);
            if (!(len2 > 0)) continue;
            const double dx = (x2 - x1) / len2, dy = (y2 - y1) / len2;
            out.push_back(2 << 16);
            for (const double v : {-dy, dx, -dy * x1 + dx * y1, dx * x1 + dy * y1, dx * x2 + dy * y2}) putReal(out, v);
            out.push_back(0);
            ++elements;
            extend(box, x1, y1);
        }
        out[head] = static_cast<std::int32_t>(out.size() - head) | (elements << 16);
        at += static_cast<std::size_t>(len);
    }
    return out;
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
        // Offset curves name their base curve by its number in the program's
        // store, which the outside store does not keep: they stay behind.
        const bool curve = type == etype::conic && rec[1] != 2;
        if (type != 1 && type != 2 && type != 3 && type != 21 && !curve && type != 2004 && type != 1000 && type != 2110) {
            ++c.skipped;
            continue;
        }
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        std::int32_t head[20];
        header(rec, head);
        head[8] = view;
        std::vector<std::int32_t> out;
        // Curves and point lists are reals throughout.
        const int reals = type == 1 ? 2 : type == 2 || type == 3 ? 5 : len;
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
        if (type == 2110) {
            int kind = 0;
            out = fillPayload(d, kind, c.box);
            if (out.empty()) { ++c.skipped; continue; }
            std::int32_t def[2] = {model, 0};
            C_mltmi_micrnt(model);
            if (C_meqry_gptptr(kind, def) != 0) {
                const std::vector<std::int32_t> pd = patternDefinition(kind);
                if (!pd.empty()) {
                    const std::int32_t ph[20] = {kPatternElement};
                    KV_u01_SetPattern(model, kind, KV_u01_AddElement(model, ph, pd.data(), static_cast<int>(pd.size())));
                }
            }
            KV_u01_AddElement(model, head, out.data(), static_cast<int>(out.size()));
            ++c.fills;
            continue;
        }
        if (type == 1000) {
            out = noteRecord(d, n, c.box);
            if (out.empty()) { ++c.skipped; continue; }
            KV_u01_AddElement(model, head, out.data(), static_cast<int>(out.size()));
            ++c.notes;
            continue;
        }
        if (len < reals) { ++c.skipped; continue; }
        std::vector<double> widened;
        for (int i = 0; i < reals; ++i) widened.push_back(real(d[static_cast<std::size_t>(i)]));
        for (const double v : widened) KV_u01_PutReal(out, v);
        extendBy(c.box, type, rec[1], widened);
        KV_u01_AddElement(model, head, out.data(), static_cast<int>(out.size()));
        (type == 1 ? c.points : type == 2 ? c.lines : type == 3 ? c.circles : type == 21 ? c.polylines : c.curves) += 1;
    }
    return 0;
}
