// tests/hostx/snapshot.h — the drawing elements of the current model as
// descriptions that do not depend on element numbers (type, subtype, the
// attribute words the exchange carries, the payload with its element
// references left out, the members of annotations nested in member order),
// and their comparison field by field, reals within a relative tolerance.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "store/attr.h"
#include "store/elem.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"

namespace snap {

struct Element {
    std::int16_t type = 0, subtype = 0;
    std::int16_t style = 0, size = 0, colour = 0, start = 0, end = 0;
    std::vector<std::uint32_t> words;  // the payload, element references as 0
    std::vector<bool> real;            // which payload dwords are reals
    std::vector<Element> members;
    std::int16_t number = 0;           // a numbered item's number
    std::string describe() const {
        char b[96];
        std::snprintf(b, sizeof b, "%d/%d style %d size %d colour %d codes %d %d, %zu dwords", type, subtype, style,
                      size, colour, start, end, words.size());
        return b;
    }
};

// The annotation types whose payload is their member list.
inline bool isAnnotation(std::int16_t t) {
    return t == 3012 || t == 3015 || t == 3016 || (t >= 3018 && t <= 3021) || t == 3011;
}
// The element types a drawing shows (the model's own bookkeeping elements,
// views, placements, tables and lists are left out).
inline bool isDrawingElement(std::int16_t t) {
    return t == 1 || t == 2 || t == 3 || t == 15 || t == 21 || t == 25 || t == 1000 || t == 2001 || t == 2002 ||
           t == 2110 || t == 3009 || isAnnotation(t);
}

inline Element describe(const ElementHandle& h, int depth = 0) {
    Element e;
    std::int16_t attr[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, attr, len);
    e.type = attr[0];
    e.subtype = attr[1];
    e.style = attr[3];
    e.size = attr[4];
    e.colour = attr[5];
    e.start = attr[6];
    e.end = attr[7];
    if (isAnnotation(e.type)) {
        if (e.type == 3012) e.number = MS_item_GetNumber(h);
        std::int16_t t = 0, count = 0, refs = 0, fl = 0;
        MS_memb_GetMemberCount(h, t, count, refs, fl);
        std::vector<ElementHandle> hs(static_cast<std::size_t>(std::max<int>(count, 0)));
        if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, hs.data());
        if (depth < 4)
            for (const ElementHandle& m : hs)
                if (m.number != 0) e.members.push_back(describe(m, depth + 1));
        return e;
    }
    e.words.resize(static_cast<std::size_t>(std::max<int>(len, 0)));
    if (len > 0) MS_elem_ReadData(h, len, 0, e.words.data());
    e.real.assign(e.words.size(), true);
    auto integer = [&](std::size_t i, bool reference) {
        if (i >= e.words.size()) return;
        e.real[i] = false;
        if (reference) e.words[i] = 0;
    };
    switch (e.type) {
    case 15:
        if (e.subtype == 2) integer(5, true);          // the base curve
        else if (!e.words.empty()) integer(e.words.size() - 1, true);  // the part list
        break;
    case 2001: integer(5, true); break;                 // the instance's container and mirror flag
    case 2002:
        if (e.subtype == 0 || e.subtype == 1) integer(5, true);  // the container-table row
        break;
    case 1000:
        integer(1, false);
        integer(5, false);
        for (std::size_t i = 9; i < e.words.size(); ++i) integer(i, false);  // the text
        break;
    case 2110: {
        integer(0, false);
        // The boundaries: block heads and segment heads are integers.
        std::size_t at = 9;
        while (at < e.words.size()) {
            const std::size_t n = e.words[at] & 0xFFFF;
            integer(at, false);
            if (n < 2) break;
            std::size_t p = at + 1;
            while (p < at + n && p < e.words.size()) {
                integer(p, false);
                const std::size_t count = e.words[p] & 0xFFFF, kind = e.words[p] >> 16;
                p += 1 + count * (kind == 3 ? 5 : 2);
            }
            at += n;
        }
        break;
    }
    default: break;
    }
    return e;
}

// The drawing elements of the current model that are no member of an
// annotation, in element order.
inline std::vector<Element> drawing(std::int16_t skipType = 0) {
    std::vector<Element> out;
    const std::uint16_t row = static_cast<std::uint16_t>(MS_model_GetCurrentRow());
    for (std::uint16_t n = 1; n < CURMODEL.header.elementLimit; ++n) {
        const ElementHandle h{row, n};
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        if (type == 0 || type == skipType || !isDrawingElement(type)) continue;
        ElementHandle owner{};
        std::int16_t ownerType[2] = {};
        if (MS_ref_GetFirstDimension(h, owner, ownerType) == 1) continue;
        if (type == 3009 && MS_ref_CountBackReferences(h) > 0) continue;  // a value member
        out.push_back(describe(h));
    }
    return out;
}

inline bool sameReal(std::uint32_t a, std::uint32_t b, double tolerance) {
    if (a == b) return true;
    const double x = std::bit_cast<float>(a), y = std::bit_cast<float>(b);
    return std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)});
}

// The differences between two elements, one line each (empty: the same).
inline void compare(const Element& a, const Element& b, const std::string& where, double tolerance,
                    std::vector<std::string>& out) {
    const std::string at = where + " " + a.describe();
    if (a.type != b.type || a.subtype != b.subtype) {
        out.push_back(at + ": type " + std::to_string(b.type) + "/" + std::to_string(b.subtype));
        return;
    }
    auto field = [&](const char* name, int x, int y) {
        if (x != y) out.push_back(at + ": " + name + " " + std::to_string(x) + " against " + std::to_string(y));
    };
    field("style", a.style, b.style);
    field("size", a.size, b.size);
    field("colour", a.colour, b.colour);
    field("start code", a.start, b.start);
    field("end code", a.end, b.end);
    field("number", a.number, b.number);
    field("dwords", static_cast<int>(a.words.size()), static_cast<int>(b.words.size()));
    for (std::size_t i = 0; i < std::min(a.words.size(), b.words.size()); ++i) {
        const bool same = a.real[i] ? sameReal(a.words[i], b.words[i], tolerance) : a.words[i] == b.words[i];
        if (!same) {
            char t[96];
            std::snprintf(t, sizeof t, ": dword %zu %08X against %08X", i, a.words[i], b.words[i]);
            out.push_back(at + t);
        }
    }
    field("members", static_cast<int>(a.members.size()), static_cast<int>(b.members.size()));
    // Members by kind: an import may add them in another order.
    auto byKind = [](std::vector<Element> v) {
        std::stable_sort(v.begin(), v.end(), [](const Element& x, const Element& y) {
            return x.type != y.type ? x.type < y.type : x.subtype < y.subtype;
        });
        return v;
    };
    const auto am = byKind(a.members), bm = byKind(b.members);
    for (std::size_t i = 0; i < std::min(am.size(), bm.size()); ++i)
        compare(am[i], bm[i], where + "." + std::to_string(i), tolerance, out);
}

// Element lists compared by kind: the i-th element of a type and subtype
// against the i-th of the other list.
inline std::vector<std::string> compare(const std::vector<Element>& a, const std::vector<Element>& b,
                                        double tolerance = 1e-5) {
    std::vector<std::string> out;
    auto ofKind = [](const std::vector<Element>& v, std::int16_t t, std::int16_t s) {
        std::vector<const Element*> r;
        for (const Element& e : v)
            if (e.type == t && e.subtype == s) r.push_back(&e);
        return r;
    };
    std::vector<std::pair<std::int16_t, std::int16_t>> kinds;
    for (const auto* v : {&a, &b})
        for (const Element& e : *v)
            if (std::find(kinds.begin(), kinds.end(), std::make_pair(e.type, e.subtype)) == kinds.end())
                kinds.emplace_back(e.type, e.subtype);
    for (const auto& [t, s] : kinds) {
        const auto x = ofKind(a, t, s), y = ofKind(b, t, s);
        if (x.size() != y.size())
            out.push_back("elements of " + std::to_string(t) + "/" + std::to_string(s) + ": " +
                          std::to_string(x.size()) + " against " + std::to_string(y.size()));
        // Each element against the element of the other list it differs
        // least from (the lists may hold their elements in another order).
        std::vector<bool> taken(y.size(), false);
        for (std::size_t i = 0; i < x.size(); ++i) {
            std::size_t best = y.size();
            std::vector<std::string> bestDiff;
            for (std::size_t j = 0; j < y.size(); ++j) {
                if (taken[j]) continue;
                std::vector<std::string> d;
                compare(*x[i], *y[j], std::to_string(t) + "/" + std::to_string(s) + "#" + std::to_string(i), tolerance,
                        d);
                if (best == y.size() || d.size() < bestDiff.size()) best = j, bestDiff = std::move(d);
                if (bestDiff.empty()) break;
            }
            if (best == y.size()) continue;
            taken[best] = true;
            out.insert(out.end(), bestDiff.begin(), bestDiff.end());
        }
    }
    return out;
}

// What the host records do not carry, made the same on both sides:
// - a fill's enclosing circle (it comes back through the corners of its
//   box), the closing point the import adds to each boundary, and the
//   spacings (1) and colour (0 comes back as 1) of a solid fill;
// - the sizes of the texts of dimensions and labels: their records carry
//   the height only (dimensions) or nothing (labels), so width, gaps and
//   line spacing come back as the import's proportions of the height (or
//   the default height), with no registered height; a label's note keeps
//   no style word and its lines follow the text's new width;
// - a rectangle composite's corners (its record gives centre and half
//   sides), a composite segment's length (the fixed length), the size of a
//   box label's mark (the session's annotation text size);
// - the lines of role 6 that the import adds between a dimension line and
//   a text beyond its end;
// - a label without text: the import gives it the stand-in text of one
//   character ('*') and a shelf line to it.
inline void normalizeHostForm(Element& e, bool textOfAnnotation = false, bool labelPart = false) {
    if (e.type == 3018) {
        const bool standIn = std::any_of(e.members.begin(), e.members.end(), [](const Element& m) {
            return m.type == 1000 && m.words.size() == 10 && m.words[9] == 0x2020202Au;
        });
        if (standIn)
            std::erase_if(e.members, [](const Element& m) {
                return m.type == 1000 || (m.type == 2 && m.subtype == 11);
            });
    }
    if (e.type == 2110 && e.words.size() > 9) {
        for (int i : {1, 2, 3}) e.words[static_cast<std::size_t>(i)] = 0;
        const std::uint32_t kind = e.words[0] & 0xFFFF;
        if (kind == 17) {
            e.words[7] = e.words[8] = 0;
            if (e.colour == 0) e.colour = 1;
        } else if (!(kind == 2 || kind == 5 || kind == 14 || kind == 16)) {
            e.words[8] = 0;  // one spacing: the second comes back as the first
        }
        // Boundaries without a closing point equal to their first.
        std::vector<std::uint32_t> w(e.words.begin(), e.words.begin() + 9);
        std::size_t at = 9;
        while (at < e.words.size()) {
            const std::size_t n = e.words[at] & 0xFFFF;
            if (n < 4 || at + n > e.words.size()) break;
            const std::size_t points = (e.words[at + 1] & 0xFFFF);
            std::vector<std::uint32_t> pts(e.words.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                           e.words.begin() + static_cast<std::ptrdiff_t>(at + 2 + 2 * points));
            if (points > 1 && pts[0] == pts[2 * points - 2] && pts[1] == pts[2 * points - 1]) pts.resize(pts.size() - 2);
            const std::uint32_t p = static_cast<std::uint32_t>(pts.size() / 2);
            w.push_back(static_cast<std::uint32_t>(2 * p + 2));
            w.push_back((e.words[at + 1] & 0xFFFF0000u) | p);
            w.insert(w.end(), pts.begin(), pts.end());
            at += n;
        }
        e.words = w;
        e.real.assign(e.words.size(), true);
        for (std::size_t i = 0; i < e.real.size(); ++i)
            if (i == 0 || (i >= 9 && (e.words[i] >> 16) <= 1 && (e.words[i] & 0xFFFF) < 300)) e.real[i] = false;
    }
    if (e.type == 1000 && textOfAnnotation) {
        for (int i : {4, 6, 7, 8}) e.words[static_cast<std::size_t>(i)] = 0;
        if (labelPart) e.words[0] = e.words[1] = 0;
    }
    if (e.type == 2002 && e.subtype == 6) e.words.clear(), e.real.clear();
    // A box label's mark takes the session's annotation text size.
    if (labelPart && e.type == 2002 && e.subtype == 2 && e.words.size() > 4) e.words[4] = 0;
    if (e.type == 2002 && e.subtype == 7 && e.words.size() > 4) e.words[4] = 0;
    if (labelPart && e.type == 2) e.words.clear(), e.real.clear();
    std::erase_if(e.members, [](const Element& m) { return m.type == 2 && m.subtype == 6; });
    for (Element& m : e.members) normalizeHostForm(m, true, e.type == 3018);
}

inline std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

}  // namespace snap
