// store/dim.cpp — the dimension class tables: classifying a dimension's subtype or element.
#include "store/dim.h"

#include "store/cont.h"
#include "store/elem.h"

namespace {

// Common gate of the five tables: each returns 0 unless the mode is 1 and the type belongs to
// class 3. The tables then map a subtype to a small code, testing in order, so an earlier line
// wins over a later one.
bool applies(std::int16_t mode, std::int16_t type) { return mode == 1 && MS_elem_IsTypeInClass(3, type) != 0; }
bool in(int s, int lo, int hi) { return s >= lo && s <= hi; }

// The table is a template argument, so each element variant is the subtype function applied to the
// type and subtype read from h.
template <std::int16_t (*F)(std::int16_t, std::int16_t, std::int16_t)>
std::int16_t ofElement(std::int16_t mode, const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return F(mode, type, subtype);
}

}  // namespace

// Subtypes 7, 8 and 12 are settled before the type matters. The rest depends on it: subtype 9
// gives 8 for 3015 but 9 for 3016, and subtype 29 gives 3 for 3020 but 2 for 3021.
std::int16_t MS_dim_SubtypeClass1(std::int16_t mode, std::int16_t type, std::int16_t s) {
    if (!applies(mode, type)) return 0;
    if (s == 7 || s == 8) return 4;
    if (s == 12) return 6;
    switch (type) {
    case etype::dimension3015:
    case etype::dimension3019: return in(s, 9, 10) ? 8 : s == 11 ? 9 : 2;
    case etype::dimension3016: return in(s, 9, 11) ? 9 : 2;
    case etype::dimension3020: return in(s, 9, 10) ? 9 : in(s, 25, 27) ? 10 : in(s, 28, 30) ? 3 : 2;
    default: return in(s, 9, 11) ? 9 : in(s, 25, 26) ? 10 : 2;  // 3021
    }
}

std::int16_t MS_dim_SubtypeClass2(std::int16_t mode, std::int16_t type, std::int16_t s) {
    if (!applies(mode, type)) return 0;
    if (s == 12 || type == etype::dimension3016 || type == etype::dimension3020) return 2;
    if (type == etype::dimension3021 && (s == 7 || s == 8 || s == 25 || s == 26)) return 2;
    return 1;
}

// Subtype 27 gives 1 for every dimension type, while 28 to 30 give 3 for 3020 alone.
std::int16_t MS_dim_SubtypeClass3(std::int16_t mode, std::int16_t type, std::int16_t s) {
    if (!applies(mode, type)) return 0;
    if (in(s, 9, 11) || s == 27) return 1;
    if (s == 25 || s == 26) return 4;
    if (type == etype::dimension3020) return in(s, 1, 3) || in(s, 28, 30) ? 3 : 2;
    return 2;
}

std::int16_t MS_dim_SubtypeClass4(std::int16_t mode, std::int16_t type, std::int16_t s) {
    if (!applies(mode, type)) return 0;
    if (in(s, 4, 6) || s == 11 || in(s, 25, 27)) return 1;
    if (s == 7 || s == 12) return 3;
    if (s == 9 || s == 10) return 2;
    // Subtype 7 has already returned 3 for all types; 8 does so for 3016 only and otherwise falls
    // to 4.
    if (type == etype::dimension3016 && s == 8) return 3;
    return 4;
}

// Built on tables 1 and 2, so a change there changes these results too. Type 3019 with subtype 9
// gets 8 from table 1 and so returns 2; 3021 with subtype 9 gets 9 and 1 and returns 5. A 0 can
// also come from a valid dimension, such as 3015 with subtype 1.
std::int16_t MS_dim_SubtypeClass5(std::int16_t mode, std::int16_t type, std::int16_t s) {
    if (!applies(mode, type)) return 0;
    if (MS_dim_SubtypeClass2(mode, type, s) == 2 || MS_dim_SubtypeClass1(mode, type, s) == 8) return 2;
    return type == etype::dimension3019 || type == etype::dimension3021 ? 5 : 0;
}

std::int16_t MS_dim_ElementClass1(std::int16_t mode, const ElementHandle& h) { return ofElement<MS_dim_SubtypeClass1>(mode, h); }
std::int16_t MS_dim_ElementClass2(std::int16_t mode, const ElementHandle& h) { return ofElement<MS_dim_SubtypeClass2>(mode, h); }
std::int16_t MS_dim_ElementClass3(std::int16_t mode, const ElementHandle& h) { return ofElement<MS_dim_SubtypeClass3>(mode, h); }
std::int16_t MS_dim_ElementClass4(std::int16_t mode, const ElementHandle& h) { return ofElement<MS_dim_SubtypeClass4>(mode, h); }
std::int16_t MS_dim_ElementClass5(std::int16_t mode, const ElementHandle& h) { return ofElement<MS_dim_SubtypeClass5>(mode, h); }
