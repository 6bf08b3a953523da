#include "hostx/rec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "hostx/msg.h"

RecordBuffer RECBUF;

namespace {
// Header template of coded records: class 1, kind 15, view 0.
constexpr std::uint32_t kCodedTemplate = 0x1F000000u;
}  // namespace

int HX_rec_AllocBuffer(std::int32_t capacity) {
    RECBUF = RecordBuffer{};
    if (capacity < 0) capacity = 0;
    try {
        RECBUF.bytes.assign((static_cast<std::size_t>(capacity) + kHxSpareWords) * 4, 0);
    } catch (const std::bad_alloc&) {
        HX_msg_Print(kSevBoth, 13, nullptr);
        return 1;
    }
    RECBUF.capacity = capacity;
    RECBUF.next = kHxRecordsStart;
    return 0;
}

void HX_rec_FreeBuffer() { RECBUF = RecordBuffer{}; }

void HX_rec_SetNextWord(std::int32_t index) { RECBUF.next = index; }

void HX_rec_PutWord(std::int32_t index, std::uint32_t value) {
    if (index < 1 || static_cast<std::size_t>(index) * 4 > RECBUF.bytes.size()) return;
    std::uint8_t* p = RECBUF.bytes.data() + (index - 1) * 4;
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t HX_rec_GetWord(std::int32_t index) {
    if (index < 1 || static_cast<std::size_t>(index) * 4 > RECBUF.bytes.size()) return 0;
    const std::uint8_t* p = RECBUF.bytes.data() + (index - 1) * 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t HX_rec_Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::uint32_t HX_rec_Swap16(std::uint16_t v) { return HX_rec_Swap32(v); }

void HX_rec_PutBits(std::uint32_t value, int first, int count, std::uint32_t& word, int at) {
    if (count <= 0 || first < 0 || at < 0 || first + count > 32 || at + count > 32) return;
    const std::uint32_t bits = count == 32 ? value : (value >> first) & ((1u << count) - 1);
    const std::uint32_t mask = count == 32 ? ~0u : ((1u << count) - 1) << at;
    word = (word & ~mask) | ((bits << at) & mask);
}

std::uint32_t HX_rec_HeaderWord(const HostRecordKey& key, std::uint32_t length) {
    const std::uint32_t view = static_cast<std::uint8_t>(key.view < 0 ? key.view + 128 : key.view);
    std::uint32_t w = ((static_cast<std::uint32_t>(key.cls) * 16 + (static_cast<std::uint32_t>(key.kind) & 15)) * 256 +
                       view) << 16;
    w += length & 0xFFFFu;
    if (key.changed == 1) w |= 0x80000000u;
    return w;
}

namespace {
bool fits(int n) { return n >= 0 && RECBUF.next + n + 1 <= RECBUF.capacity && !RECBUF.bytes.empty(); }
}  // namespace

void HX_rec_PutReals(const HostRecordKey& key, int n, const float* reals, std::int32_t& position,
                     std::int16_t& status) {
    if (!fits(n)) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, HX_rec_HeaderWord(key, static_cast<std::uint32_t>(n + 1)));
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 1 + i, HX_real_ToHostWord(reals[i]));
    RECBUF.next += n + 1;
    status = 0;
}

void HX_rec_PutWords(const HostRecordKey& key, int n, const std::uint32_t* words, std::int32_t& position,
                     std::int16_t& status) {
    if (!fits(n)) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, HX_rec_HeaderWord(key, static_cast<std::uint32_t>(n + 1)));
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 1 + i, words ? words[i] : 0);
    RECBUF.next += n + 1;
    status = 0;
}

std::uint32_t HX_exp_MakeCodeWord(std::int16_t code, std::uint8_t b, std::uint8_t c) {
    return std::uint32_t{static_cast<std::uint16_t>(code)} << 16 | std::uint32_t{b} << 8 | c;
}

void HX_exp_PutCodedRecord(std::uint32_t codeWord, const std::uint32_t* values, std::int32_t& position,
                           std::int16_t& status) {
    const int n = static_cast<int>(codeWord & 0xFF);
    if (RECBUF.bytes.empty() || RECBUF.next + n + 2 > RECBUF.capacity) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, (kCodedTemplate & ~0xFFu) | static_cast<std::uint32_t>(n + 2));
    HX_rec_PutWord(position + 1, codeWord);
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 2 + i, values ? values[i] : 0);
    RECBUF.next += n + 2;
    status = 0;
}

std::uint32_t HX_real_ToHost(float f) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    if ((bits & 0x7FFFFFFFu) == 0) return 0;
    const int b = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const int q = b / 4;  // truncating towards 0
    int e = 0;
    int r = 0;
    if (b >= 0) {
        e = q + 65;
        r = b % 4;
    } else {
        const int aq = q < 0 ? -q : q;
        e = (b % 4 != 0) ? 64 - aq : 65 - aq;
        r = (-b) % 4;
        if (r == 1) r = 3;
        else if (r == 3) r = 1;
    }
    const std::uint32_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    const std::uint32_t fraction = significand >> (3 - r);
    std::uint32_t w = (static_cast<std::uint32_t>(e) & 0x7F) << 24 | (fraction & 0xFFFFFFu);
    if (bits & 0x80000000u) w |= 0x80000000u;
    return w;
}

int HX_real_CheckRange(float f) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    if ((bits & 0x7FFFFFFFu) == 0) return 0;
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent == 0xFF || exponent == 0) return 1;  // infinity, NaN; denormals
    // Every normal float fits the host exponent; the export keeps to the
    // narrower range the host's drafting side takes.
    const float a = std::fabs(f);
    if (!(a > kHxRealLow && a < kHxRealHigh)) return 1;
    return 0;
}

std::uint32_t HX_real_ToHostWord(float f) { return HX_real_CheckRange(f) != 0 ? 0 : HX_real_ToHost(f); }

float HX_real_FromHost(std::uint32_t w) {
    const std::uint32_t fraction = w & 0xFFFFFFu;
    if (fraction == 0) return 0.0f;
    const int e = static_cast<int>((w >> 24) & 0x7F) - 64;
    const double v = std::ldexp(static_cast<double>(fraction), 4 * e - 24);
    return static_cast<float>((w & 0x80000000u) ? -v : v);
}
