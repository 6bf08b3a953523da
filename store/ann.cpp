#include "store/ann.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/annotate/dim.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/tol.h"

namespace pl = ms::payload;

DimensionMemberTable DIMMEMBERS;

void MS_ann_ResetMembers() { DIMMEMBERS = DimensionMemberTable{}; }

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

bool annotation(const pl::Info& e) { return MS_memb_IsListType(e.type) && e.type != etype::numberedItem; }

}  // namespace

ElementHandle MS_ann_ValueMember(const ElementHandle& h) {
    if (!annotation(pl::info(h))) return ElementHandle{};
    ElementHandle m[1];
    MS_memb_ReadMemberHandles(h, 1, 0, m);
    if (m[0].number == 0 || m[0].number == h.number) return ElementHandle{};
    const pl::Info e = pl::info(m[0]);
    return e.type == etype::valueRecord || e.type == etype::valueRecord2 ? m[0] : ElementHandle{};
}

void MS_ann_ReadValueMember(const ElementHandle& h, int n, int off, std::uint32_t* out) {
    if (n <= 0) return;
    std::fill(out, out + n, 0u);
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number == 0 || off < 0) return;
    const int len = pl::info(m).len;
    const int k = std::min(n, len - off);
    if (k > 0) MS_elem_ReadData(m, k, off, out);
}

void MS_ann_StoreValueMember(const ElementHandle& h, int n, int pos, const std::uint32_t* data, Status& err) {
    err = 1;
    if (n <= 0 || !annotation(pl::info(h))) return;
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number != 0) {
        MS_elem_InsertDataWords(m, n, std::min(pos, static_cast<int>(pl::info(m).len)), data, err);
        return;
    }
    MS_model_Select(h.model);
    std::int16_t spec[8] = {etype::valueRecord, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle v;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, v, st);
    if (st != 0) {
        err = st == status::noRoom ? status::noRoom : 1;
        return;
    }
    const ElementHandle members[2] = {v, ElementHandle{}};
    MS_memb_SetMembers(h, 1, 0, members, st);
    if (st != 0) {
        Status del = 0;
        MS_elem_DeleteElement(v, del);
        err = st == status::noRoom ? status::noRoom : 1;
        return;
    }
    err = 0;
}

void MS_ann_TrimValueMember(const ElementHandle& h, int n, int off) {
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number == 0 || n <= 0 || off < 0) return;
    MS_elem_DeleteData(m, n, off);
    if (pl::info(m).len > 0) return;
    Status st = 0;
    MS_ref_RemoveReference(h, m, st);
    MS_elem_DeleteElement(m, st);
}

void MS_ann_CollectMembers(const ElementHandle& h) {
    MS_ann_ResetMembers();
    if (!MS_memb_IsListType(pl::info(h).type)) return;
    ElementHandle* s = DIMMEMBERS.slots;
    ElementHandle m[16];
    for (int start = 0; start < 32767; start += 16) {
        MS_memb_ReadMemberHandles(h, 16, start, m);
        bool any = false;
        for (const ElementHandle& e : m) {
            if (e.model == 0 && e.number == 0) continue;
            any = true;
            if (e.number == 0 || e.number == h.number) continue;
            const pl::Info i = pl::info(e);
            if (i.type == etype::line || i.type == etype::circle) {
                switch (i.subtype) {
                case 1: if (s[0].number == 0) s[0] = e; break;
                case 6: if (s[1].number == 0) s[1] = e; break;
                case 2:
                    if (s[2].number == 0) s[2] = e;
                    else if (s[3].number == 0) s[3] = e;
                    break;
                case 3:
                    if (s[3].number == 0) s[3] = e;
                    else if (s[2].number == 0) s[2] = e;
                    break;
                case 4: if (s[5].number == 0) s[5] = e; break;
                case 5: if (s[6].number == 0) s[6] = e; break;
                case 12: if (s[7].number == 0) s[7] = e; break;
                default: break;
                }
            } else if (i.type == etype::conic) {
                if (s[0].number == 0) s[0] = e;
                else if (s[1].number == 0) s[1] = e;
            } else if (i.type == etype::note && s[4].number == 0) {
                s[4] = e;
            }
        }
        if (!any) break;
    }
    if (s[4].number != 0) ANN_dim_BracketText(1, s[4]);
    MS_model_Select(h.model);
}

namespace {

bool readLine(const ElementHandle& h, float* l) {
    const pl::Info e = pl::info(h);
    return e.type == etype::line && pl::read(h, e.len, 0, 5, l);
}

// Lines 0 and 1 of a dimension made to point the same way; false when slot
// 0 or 1 does not hold a line.
bool alignLines(float* l0, float* l1) {
    const ElementHandle a = DIMMEMBERS.slots[0], b = DIMMEMBERS.slots[1];
    if (!readLine(a, l0) || !readLine(b, l1)) return false;
    if (double{l0[0]} * l1[0] + double{l0[1]} * l1[1] < kApartDot) {
        for (int i = 0; i < 5; ++i) l1[i] = -l1[i];
        if (l1[3] > l1[4]) {
            std::swap(l1[3], l1[4]);
            std::int16_t w[2] = {0, 0};
            MS_elem_AttrWords(1, b, 2, 6, w);
            std::swap(w[0], w[1]);
            MS_elem_AttrWords(2, b, 2, 6, w);
        }
        pl::write(b, pl::info(b).len, 0, 5, l1);
    }
    return true;
}

void normaliseArcAngles(float* a) {
    for (int k = 3; k <= 4; ++k) {
        double v = std::fmod(double{a[k]}, kTwoPi);
        if (v < 0) v += kTwoPi;
        if (std::fabs(v) < kAngleSnap || std::fabs(v - kTwoPi) < kAngleSnap) v = 0;
        a[k] = static_cast<float>(v);
    }
    if (a[4] <= a[3]) a[4] = static_cast<float>(double{a[4]} + kTwoPi);
}

void setSubtype(const ElementHandle& h, std::int16_t subtype) { MS_elem_AttrWords(2, h, 1, 1, &subtype); }

}  // namespace

void MS_ann_UpdateValueText(std::int16_t mode, const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    if (MS_elem_IsTypeInClass(3, e.type) == 0 || MS_dim_ElementClass5(1, h) != 2) return;
    MS_ann_CollectMembers(h);
    const int s = e.subtype;
    float range[2];
    ElementHandle* slot = DIMMEMBERS.slots;
    if (s >= 1 && s <= 6) {
        float l0[5], l1[5];
        if (!alignLines(l0, l1)) return;
        const bool reaches = l1[4] > l0[4] && std::fabs(double{l1[3]} - l0[4]) <= kReachFactor * DistanceTolerance;
        const float end = reaches ? l1[4] : std::min(l0[4], l1[4]);
        range[0] = std::min(l0[3], end);
        range[1] = std::max(l0[3], end);
    } else if (s == 7 || s == 8) {
        if (mode != 1) return;
        std::swap(slot[2], slot[3]);
        if (slot[2].number != 0) setSubtype(slot[2], 2);
        if (slot[3].number != 0) setSubtype(slot[3], 3);
        std::int16_t w[2] = {1, 1};
        MS_elem_AttrWords(1, slot[0], 2, 6, w);
        bool exchanged = false;
        if (w[0] == 0 || w[1] == 0) {
            std::swap(slot[0], slot[1]);
            if (slot[0].number != 0) setSubtype(slot[0], 1);
            if (slot[1].number != 0) setSubtype(slot[1], 6);
            exchanged = true;
        }
        float a0[5], a1[5];
        const pl::Info i0 = pl::info(slot[0]), i1 = pl::info(slot[1]);
        if (i0.type != etype::circle || i1.type != etype::circle || !pl::read(slot[0], i0.len, 0, 5, a0) ||
            !pl::read(slot[1], i1.len, 0, 5, a1))
            return;
        normaliseArcAngles(a0);
        normaliseArcAngles(a1);
        pl::write(slot[0], i0.len, 3, 2, a0 + 3);
        pl::write(slot[1], i1.len, 3, 2, a1 + 3);
        const double tol = DistanceTolerance;
        const bool apart = std::fabs(double{a0[3]} - a1[3]) >= tol && std::fabs(double{a0[4]} - a1[4]) >= tol;
        if (apart) {
            range[0] = a0[3];
            range[1] = a1[4];
        } else if (exchanged) {
            range[0] = a0[3];
            range[1] = static_cast<float>(double{a0[3]} + kTwoPi);
        } else {
            range[0] = a0[3];
            range[1] = a0[4];
        }
        if (range[1] >= kTwoPi) {
            range[0] = static_cast<float>(double{range[0]} - kTwoPi);
            range[1] = static_cast<float>(double{range[1]} - kTwoPi);
        }
    } else if (s == 11 || (s >= 27 && s <= 30)) {
        float l0[5], l1[5];
        if (pl::info(slot[1]).type == etype::line) alignLines(l0, l1);
        const pl::Info i0 = pl::info(slot[0]);
        float v[5];
        if ((i0.type != etype::line && i0.type != etype::circle) || !pl::read(slot[0], i0.len, 0, 5, v)) return;
        range[0] = v[3];
        range[1] = v[4];
    } else {
        return;
    }
    if (!pl::finite(range, 2)) return;
    std::uint32_t words[2];
    std::memcpy(words, range, sizeof words);
    MS_ann_TrimValueMember(h, 2, 2);
    Status err = 0;
    MS_ann_StoreValueMember(h, 2, 2, words, err);
}
