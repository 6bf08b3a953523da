// store/payload.h — checked reads and writes of element payloads as 32-bit
// reals for the geometry code. Internal to the store. A range outside the
// payload is refused (false) instead of being read or grown into, and a
// write of a value that is not finite is refused, so that no NaN or
// infinity is put into an element.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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
}  // namespace ms::geom
