// store/payload.h — checked reads and writes of element payloads as 32-bit
// reals for the geometry code of the store and of the commands. A range
// outside the payload is refused (false) instead of being read or grown
// into, and a write of a value that is not finite is refused, so that no
// NaN or infinity is put into an element.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/types.h"
#include "store/elem.h"

namespace ms::payload {

struct Info {
    std::int16_t type = 0;
    std::int16_t subtype = 0;
    std::int16_t len = 0;  // payload dwords; 0 for an invalid handle
};

inline Info info(const ElementHandle& h) {
    Info i;
    std::int16_t flag = 0;
    MS_elem_GetType(h, i.type, i.subtype, flag, i.len);
    if (i.len < 0) i.len = 0;
    return i;
}

inline bool fits(int len, int off, int n) { return off >= 0 && n >= 0 && off + n <= len; }

// n reals from payload dword off of an element whose payload has len dwords.
inline bool read(const ElementHandle& h, int len, int off, int n, float* out) {
    if (!fits(len, off, n)) return false;
    if (n == 0) return true;
    std::uint32_t raw[64];
    for (int done = 0; done < n;) {
        const int k = n - done < 64 ? n - done : 64;
        MS_elem_ReadData(h, k, off + done, raw);
        std::memcpy(out + done, raw, static_cast<std::size_t>(k) * 4);
        done += k;
    }
    return true;
}

inline bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// n reals from payload dword off, every one finite; false (out untouched)
// when the payload does not hold them or one is not a finite number.
inline bool readFinite(const ElementHandle& h, int off, int n, float* out) {
    std::vector<float> v(static_cast<std::size_t>(n > 0 ? n : 0));
    if (!read(h, info(h).len, off, n, v.data()) || !finite(v.data(), n)) return false;
    std::copy(v.begin(), v.end(), out);
    return true;
}

// The first n reals of an element as the geometry reads its shape: every
// one finite, and the radius (real 2) of a circle or arc (type 3, or a
// composite of subtype 5) not negative: a damaged payload is no shape.
inline bool readShape(const ElementHandle& h, int n, float* out) {
    std::vector<float> v(static_cast<std::size_t>(n > 0 ? n : 0));
    if (!readFinite(h, 0, n, v.data())) return false;
    const Info e = info(h);
    const bool round = e.type == etype::circle || (e.type == etype::composite && e.subtype == 5);
    if (round && n >= 3 && v[2] < 0) return false;
    std::copy(v.begin(), v.end(), out);
    return true;
}

// Payload real i; 0 when the payload does not hold it.
inline float realAt(const ElementHandle& h, int i) {
    float v = 0;
    return read(h, info(h).len, i, 1, &v) ? v : 0.0f;
}

// The whole payload as reals.
inline std::vector<float> all(const ElementHandle& h) {
    const int len = info(h).len;
    std::vector<float> v(static_cast<std::size_t>(len));
    read(h, len, 0, len, v.data());
    return v;
}

inline bool write(const ElementHandle& h, int len, int off, int n, const float* v) {
    if (!fits(len, off, n) || !finite(v, n)) return false;
    if (n > 0) MS_elem_WriteData(h, n, off, v);
    return true;
}

inline float real(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A real stored as a count: truncated, 0 for NaN or negative, at most cap.
inline int count(float v, int cap) {
    if (!(v >= 0.0f)) return 0;
    if (v >= static_cast<float>(cap)) return cap;
    return static_cast<int>(v);
}

inline std::int16_t word16(double v) {
    if (!(v == v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<std::int16_t>(v);
}

}  // namespace ms::payload

namespace ms::payload {
// The payload dword of boundary loop n of an area fill and its point count
// (MS_elem_GetListPoint); false when the payload does not hold it.
bool boundaryLoop(const ElementHandle& h, int len, int n, int& at, int& points);
}  // namespace ms::payload

namespace ms::geom {
// Segment i of curve h (MS_geom_GetSegment); false when it cannot be read.
bool segment(const ElementHandle& h, int i, float* seg);
// MS_geom_EvalCubic in doubles: point and derivative at t; false when the
// weight of a rational segment vanishes there (outputs untouched) or a
// result is not finite.
bool evalCubic(double t, const float* coef, double offset, double* point, double* tangent);
}  // namespace ms::geom
