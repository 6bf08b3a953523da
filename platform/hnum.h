// platform/hnum.h — how the headless layer writes numbers into its request
// log: reals in the shortest form printf gives, keys and ids as 32-bit hex.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace hnum {

inline std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

inline std::string Hex(std::int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(static_cast<std::uint32_t>(v)));
    return buf;
}

}  // namespace hnum
