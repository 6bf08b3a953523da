// files/fmt.cpp — the fixed text formats of the drawing files: packed 8-character
// names.
#include "files/fmt.h"

#include <cctype>
#include <cstring>

std::int16_t DWF_fmt_PackName(const char* name, char out[8]) {
    const std::size_t n = name ? strnlen(name, 9) : 0;
    if (n > 8) return -132;
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = i < n && name[i] != '\0' ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[i]))) : ' ';
    return 0;
}
