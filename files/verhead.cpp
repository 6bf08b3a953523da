// files/verhead.cpp — the drawing header between the work-station and host forms.
#include "files/verhead.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <utility>

#include "common/le.h"
#include "files/head.h"
#include "files/services.h"
#include "files/text.h"
#include "files/verconv.h"

namespace {

// Widens a 32-bit real to 64 bits, which loses nothing. put32 on the way back rounds to the
// nearest 32-bit value, so a real that came from the work-station form returns unchanged.
void put64(std::uint8_t* b, int at, const std::uint8_t* h, int from) {
    le::store<std::uint64_t>(b + at, std::bit_cast<std::uint64_t>(static_cast<double>(le::f32(h + from))));
}
void put32(std::uint8_t* h, int at, const std::uint8_t* b, int from) {
    const double v = std::bit_cast<double>(le::load<std::uint64_t>(b + from));
    le::store<std::uint32_t>(h + at, std::bit_cast<std::uint32_t>(static_cast<float>(v)));
}
// For blanks and zeros `to` is the last byte written, not one past it: blanks(b, 40, 59) fills 20
// bytes. copy and nulToBlank take a count instead.
void blanks(std::uint8_t* p, int from, int to) { std::memset(p + from, ' ', static_cast<std::size_t>(to - from + 1)); }
void zeros(std::uint8_t* p, int from, int to) { std::memset(p + from, 0, static_cast<std::size_t>(to - from + 1)); }
void copy(std::uint8_t* to, int at, const std::uint8_t* from, int start, int n) {
    std::memcpy(to + at, from + start, static_cast<std::size_t>(n));
}
void nulToBlank(std::uint8_t* p, int from, int n) {
    for (int i = 0; i < n; ++i)
        if (p[from + i] == 0) p[from + i] = ' ';
}
// Characters up to the first NUL, at most n; the rest of the field 0.
void upToNul(std::uint8_t* to, int at, const std::uint8_t* from, int start, int n) {
    int k = 0;
    while (k < n && from[start + k] != 0) ++k;
    std::memcpy(to + at, from + start, static_cast<std::size_t>(k));
    std::memset(to + at + k, 0, static_cast<std::size_t>(n - k));
}
// The decimal value of up to n characters, to the first blank; 0 for none.
long decimal(const std::uint8_t* p, int n) {
    long v = 0;
    // A character that is no digit ends the number just as a blank does, so "12x4" gives 12 and a
    // field starting with a letter gives 0.
    for (int i = 0; i < n && p[i] != ' ' && std::isdigit(p[i]); ++i) v = v * 10 + (p[i] - '0');
    return v;
}
// Stores the high byte first, unlike the le:: stores around it: 299 (0x012b) becomes 01 2b. Just
// the low 16 bits of v are kept.
void putBig16(std::uint8_t* p, long v) {
    p[0] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    p[1] = static_cast<std::uint8_t>(v & 0xff);
}
bool digits(const std::uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isdigit(p[i])) return false;
    return true;
}

// Fills the host block in ascending order from fixed offsets, apart from the count at 228, which
// comes last. Bytes 360 to 367 and 388 to 399 are not written and keep their old content.
void toHost(const std::uint8_t* h, std::uint8_t* b) {
    char name[9] = {};
    upToNul(reinterpret_cast<std::uint8_t*>(name), 0, h, 2, 8);
    DWF_text_CutAtDoubleZero(name);
    const std::size_t kept = strnlen(name, 8);
    // The cut may leave characters behind the new end of the name; they are cleared so that all 8
    // bytes copied next are either name or 0.
    std::memset(name + kept, 0, 8 - kept);
    std::memcpy(b, name, 8);
    copy(b, 8, h, 10, 8);
    nulToBlank(b, 8, 8);
    zeros(b, 16, 19);
    copy(b, 20, h, 24, 20);
    blanks(b, 40, 59);
    b[60] = '3';
    b[61] = '0';
    b[62] = b[63] = 0;
    b[64] = h[50];
    b[65] = h[51];
    b[66] = h[52] == 0 ? ' ' : h[52];
    b[67] = ' ';
    zeros(b, 68, 77);
    const std::uint8_t fixed[6] = {0x81, 0x81, '8', 1, '8', 1};
    std::memcpy(b + 78, fixed, 6);
    copy(b, 84, h, 60, 50);
    copy(b, 134, h, 110, 8);
    blanks(b, 142, 183);
    copy(b, 184, h, 118, 6);
    blanks(b, 190, 191);
    copy(b, 192, h, 124, 4);
    // The host form keeps eight characters here where the work-station form has six, so a fixed
    // "19" goes in front: "870314" becomes "19870314". toLocal reads from 198 and so leaves the
    // two characters out. The field at 216 works the same way.
    b[196] = '1';
    b[197] = '9';
    copy(b, 198, h, 128, 6);
    copy(b, 204, h, 160, 6);
    nulToBlank(b, 204, 6);
    blanks(b, 210, 211);
    copy(b, 212, h, 156, 4);
    b[216] = '1';
    b[217] = '9';
    copy(b, 218, h, 150, 6);
    le::store<std::int32_t>(b + 224, le::s16(h + 170));
    // Pairs of host offset and work-station offset, one for each real. toLocal holds the same
    // pairs turned round, so a change here needs the matching change there.
    for (const auto& [at, from] : {std::pair{232, 178}, std::pair{240, 182}, std::pair{248, 186}, std::pair{256, 174},
                                   std::pair{264, 194}, std::pair{272, 198}, std::pair{280, 202}, std::pair{288, 240},
                                   std::pair{296, 244}, std::pair{304, 248}, std::pair{312, 252}})
        put64(b, at, h, from);
    copy(b, 320, h, 210, 20);
    zeros(b, 340, 359);
    zeros(b, 368, 387);
    // After the name: a drawing with a listed name counts at least one.
    std::int32_t listed = le::s16(h + 172);
    // Looks at the name already copied to 320, so it must follow that copy. A stored count other
    // than 0 is kept as it is; with 0, one character that is neither blank nor NUL makes it 1.
    if (listed == 0)
        for (int i = 320; i < 340; ++i)
            if (b[i] != ' ' && b[i] != 0) listed = 1;
    le::store<std::int32_t>(b + 228, listed);
}

// The reverse of toHost for the fields both forms share. Fields without a host counterpart get
// constants or are worked out from fields written just before, so the order of the lines matters.
void toLocal(const std::uint8_t* b, std::uint8_t* h) {
    upToNul(h, 2, b, 0, 8);
    copy(h, 10, b, 8, 8);
    zeros(h, 18, 23);
    copy(h, 24, b, 20, 20);
    std::memcpy(h + 44, "000000", 6);
    h[50] = b[64];
    h[51] = b[65];
    h[52] = b[66] == 'O' ? 'O' : ' ';
    std::memcpy(h + 53, "  SC TV", 7);
    copy(h, 60, b, 84, 50);
    copy(h, 110, b, 134, 8);
    copy(h, 118, b, 184, 6);
    copy(h, 124, b, 192, 4);
    copy(h, 128, b, 198, 6);
    putBig16(h + 134, decimal(h + 124, 4));
    putBig16(h + 136, decimal(h + 128, 6) - 14464);
    h[144] = h[145] = 0x81;
    putBig16(h + 146, 299);
    putBig16(h + 148, 299);
    copy(h, 150, b, 218, 6);
    copy(h, 156, b, 212, 4);
    std::memcpy(h + 160, "  TV  CT", 8);
    h[168] = h[169] = 0;
    // Reduces the host number to a flag: 0 and negative values give 0, anything from 1 up gives 1.
    le::store<std::uint16_t>(h + 170, le::s32(b + 224) < 1 ? 0 : 1);
    le::store<std::uint16_t>(h + 172, static_cast<std::uint16_t>(le::u32(b + 228)));
    for (const auto& [at, from] : {std::pair{174, 256}, std::pair{178, 232}, std::pair{182, 240}, std::pair{186, 248},
                                   std::pair{194, 264}, std::pair{198, 272}, std::pair{202, 280}, std::pair{240, 288},
                                   std::pair{244, 296}, std::pair{248, 304}, std::pair{252, 312}})
        put32(h, at, b, from);
    copy(h, 210, b, 320, 20);
    std::int32_t number = 0;
    // The name must already stand at 210. When the lookup returns anything but 0, the number at
    // 208 keeps what the block held before.
    if (DWF_services().lookupName(reinterpret_cast<const char*>(h + 210), number) == 0)
        le::store<std::uint16_t>(h + 208, static_cast<std::uint16_t>(number));
    zeros(h, 230, 233);
    // Creation stamps that are not digits take the date and time of storing.
    if (!digits(h + 128, 5) || !digits(h + 124, 4)) {
        copy(h, 128, h, 150, 6);
        copy(h, 124, h, 156, 4);
    }
    le::store<std::uint16_t>(h, 256);
}

}  // namespace

void DWF_ver_ConvertHeader(int direction) {
    std::uint8_t* h = DWF_head_StateBlock();
    if (direction == 1) toHost(h, HOSTHEADER);
    else if (direction == 2) toLocal(HOSTHEADER, h);
}
