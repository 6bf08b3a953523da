// hostx/rec.cpp — the record buffer of the export, its packing helpers and the
// host real format.
#include "hostx/rec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "hostx/msg.h"

// Builds, reads and walks the host's records in one shared word buffer, and converts reals to and
// from the host format. Words are numbered from 1 and stored high byte first. HX_rec_AllocBuffer
// must come before the Put functions, which add a header and payload at RECBUF.next, move it on
// and return the record's position. Reading starts from RECWALK, whose first and end bound the
// records: a header's length leads to the next header, and payload words are fetched by position
// and index. A read outside the buffer gives 0, which as a header has length 0 and so stops a
// walk.
RecordBuffer RECBUF;

namespace {
// Header template of coded records: class 5, kind 15, view 0 (the class of
// the records the import reads with their codes).
constexpr std::uint32_t kCodedTemplate = 0x5F000000u;
}  // namespace

int HX_rec_AllocBuffer(std::int32_t capacity) {
    // Resetting first means that a failed allocation leaves an empty buffer, which the Put
    // functions report as full.
    RECBUF = RecordBuffer{};
    if (capacity < 0) capacity = 0;
    try {
        // The spare words lie beyond capacity: the Put functions stop at capacity, while
        // HX_rec_PutWord can still reach them.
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
    // An index outside the buffer is ignored without notice, so callers that need to know must
    // check for room first.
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

// The swapped bytes end up in the upper half of the result: 0x1234 gives 0x34120000.
std::uint32_t HX_rec_Swap16(std::uint16_t v) { return HX_rec_Swap32(v); }

// Bits are counted from the low end, and the other bits of word stay as they are. With value
// 0xABCD, first 4, count 8 and at 16, the bits 0xBC replace bits 16 to 23. A range that does not
// fit in 32 bits changes nothing.
void HX_rec_PutBits(std::uint32_t value, int first, int count, std::uint32_t& word, int at) {
    if (count <= 0 || first < 0 || at < 0 || first + count > 32 || at + count > 32) return;
    // A count of 32 is handled apart because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t bits = count == 32 ? value : (value >> first) & ((1u << count) - 1);
    const std::uint32_t mask = count == 32 ? ~0u : ((1u << count) - 1) << at;
    word = (word & ~mask) | ((bits << at) & mask);
}

// From the top: changed in bit 31, class in 28 to 30, kind in 24 to 27, view in 16 to 22 and the
// length, header word included, in the low half. Class 5, kind 15, view -1 and length 3 give
// 0x5F7F0003, as -1 is stored as 127.
std::uint32_t HX_rec_HeaderWord(const HostRecordKey& key, std::uint32_t length) {
    const std::uint32_t view = static_cast<std::uint8_t>(key.view < 0 ? key.view + 128 : key.view);
    std::uint32_t w = ((static_cast<std::uint32_t>(key.cls) * 16 + (static_cast<std::uint32_t>(key.kind) & 15)) * 256 +
                       view) << 16;
    w += length & 0xFFFFu;
    if (key.changed == 1) w |= 0x80000000u;
    return w;
}

namespace {
// Counts the header word as well as the n payload words. With next 7 and capacity 10 a payload of
// 2 still fits and next becomes 10.
bool fits(int n) { return n >= 0 && RECBUF.next + n + 1 <= RECBUF.capacity && !RECBUF.bytes.empty(); }
}  // namespace

void HX_rec_PutReals(const HostRecordKey& key, int n, const float* reals, std::int32_t& position,
                     std::int16_t& status) {
    // A full buffer leaves both position and RECBUF.next unchanged.
    if (!fits(n)) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, HX_rec_HeaderWord(key, static_cast<std::uint32_t>(n + 1)));
    // Reals outside the host's range are written as 0 and do not change the status.
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 1 + i, HX_real_ToHostWord(reals[i]));
    RECBUF.next += n + 1;
    status = 0;
}

void HX_rec_PutWords(const HostRecordKey& key, int n, const std::uint32_t* words, std::int32_t& position,
                     std::int16_t& status) {
    if (!fits(n)) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, HX_rec_HeaderWord(key, static_cast<std::uint32_t>(n + 1)));
    // A null pointer reserves the payload as zeros, which can be filled in later through the
    // returned position.
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 1 + i, words ? words[i] : 0);
    RECBUF.next += n + 1;
    status = 0;
}

std::uint32_t HX_exp_MakeCodeWord(std::int16_t code, std::uint8_t b, std::uint8_t c) {
    // The cast to 16 bits stops a negative code from spreading its sign: code -3 with bytes 1 and
    // 2 gives 0xFFFD0102.
    return std::uint32_t{static_cast<std::uint16_t>(code)} << 16 | std::uint32_t{b} << 8 | c;
}

void HX_exp_PutCodedRecord(std::uint32_t codeWord, const std::uint32_t* values, std::int32_t& position,
                           std::int16_t& status) {
    // The low byte of the code word is the number of values, so at most 255. The record's length
    // is 2 more, for the header and the code word: 3 values give length 5.
    const int n = static_cast<int>(codeWord & 0xFF);
    if (RECBUF.bytes.empty() || RECBUF.next + n + 2 > RECBUF.capacity) { status = kHxBufferFull; return; }
    position = RECBUF.next;
    HX_rec_PutWord(position, (kCodedTemplate & ~0xFFu) | static_cast<std::uint32_t>(n + 2));
    HX_rec_PutWord(position + 1, codeWord);
    for (int i = 0; i < n; ++i) HX_rec_PutWord(position + 2 + i, values ? values[i] : 0);
    RECBUF.next += n + 2;
    status = 0;
}

// The host format has a sign bit, a 7-bit power of 16 offset by 64 and a 24-bit fraction below 1.
// For 1.0, b is 0, so e is 65 and the significand 0x800000 moves right by 3: 0x41100000, or 1/16
// times 16. Bits shifted out are dropped, not rounded.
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
        // The remainder of a negative number is taken towards 0, so 1 and 3 change places to give
        // the distance up from the multiple of 4 below. For 0.5, b is -1 and r becomes 3: no
        // shift, and the word is 0x40800000.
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
    // Both limits are themselves out of range.
    if (!(a > kHxRealLow && a < kHxRealHigh)) return 1;
    return 0;
}

std::uint32_t HX_real_ToHostWord(float f) { return HX_real_CheckRange(f) != 0 ? 0 : HX_real_ToHost(f); }

float HX_real_FromHost(std::uint32_t w) {
    const std::uint32_t fraction = w & 0xFFFFFFu;
    const std::uint32_t exponent = (w >> 24) & 0x7F;
    // A zero fraction or a zero exponent field reads as 0, whatever the sign bit.
    if (fraction == 0 || exponent == 0) return 0.0f;
    const int e = static_cast<int>(exponent) - 64;
    float v = 0.0f;
    // Powers beyond a float's range are replaced by values near its largest and smallest normal
    // numbers. The limit check at the end still applies to them.
    if (e > 32) v = std::bit_cast<float>(0x7F7FFFFDu);
    else if (e < -32) v = std::bit_cast<float>(0x00800005u);
    // A fraction of 24 bits times a power of 16 is exact in a double.
    else v = static_cast<float>(std::ldexp(static_cast<double>(fraction), 4 * e - 24));
    if (w & 0x80000000u) v = -v;
    return std::fabs(v) > kHxRealHigh ? 0.0f : v;
}

// The low word takes no part, so the result has the precision of the high word alone.
float HX_real_FromHostDouble(std::uint32_t high, std::uint32_t) { return HX_real_FromHost(high); }

// The bounds for walking, with end one past the last record word. They must be set before records
// are walked or references converted.
RecordWalk RECWALK;

namespace {
std::int32_t bufferWords() { return static_cast<std::int32_t>(RECBUF.bytes.size() / 4); }
}  // namespace

HostRecordHeader HX_rec_DecodeHeader(std::int32_t position) {
    const std::uint32_t w = HX_rec_GetWord(position);
    HostRecordHeader h;
    h.changed = static_cast<std::int16_t>(w >> 31);
    h.cls = static_cast<std::int16_t>((w >> 28) & 7);
    h.kind = static_cast<std::int16_t>((w >> 24) & 15);
    h.flag = static_cast<std::int16_t>((w >> 23) & 1);
    const int v = static_cast<int>((w >> 16) & 0x7F);
    // Undoes the shift of negative views in HX_rec_HeaderWord: 127 gives -1. Views from -63 to 64
    // come back unchanged.
    h.view = static_cast<std::int16_t>(v > 64 ? v - 128 : v);
    h.length = static_cast<std::int32_t>(w & 0xFFFF);
    return h;
}

// Finds the next record after position. Records of kind 0 are passed over, and in mode 1 those of
// kind 15 too. All three outputs stay 0 when there is none.
void HX_rec_Walk(int mode, std::int32_t position, std::int32_t& next, std::int16_t& kind, std::int16_t& cls) {
    next = 0;
    kind = 0;
    cls = 0;
    std::int32_t at = position;
    // Each step moves forward by a length of at least 1: the walk ends.
    for (;;) {
        const HostRecordHeader h = HX_rec_DecodeHeader(at);
        if (h.length <= 0) return;
        const std::int32_t n = at + h.length;
        if (n >= RECWALK.end || n > bufferWords()) return;
        const HostRecordHeader g = HX_rec_DecodeHeader(n);
        if (g.kind == 0 || (mode == 1 && g.kind == 15)) {
            at = n;
            continue;
        }
        next = n;
        kind = g.kind;
        cls = g.cls;
        return;
    }
}

// Position 0 asks for the first record and a result of 0 ends the walk, so a loop can start with 0
// and feed each result back. Kind-15 records are returned too.
std::int32_t HX_rec_Next(std::int32_t position) {
    if (position == 0) {
        if (RECWALK.first <= 0 || RECWALK.first >= RECWALK.end) return 0;
        // The first record counts whatever its kind; a kind-0 record is passed over.
        if (HX_rec_DecodeHeader(RECWALK.first).kind != 0) return RECWALK.first;
        position = RECWALK.first;
    }
    std::int32_t next = 0;
    std::int16_t kind = 0, cls = 0;
    HX_rec_Walk(2, position, next, kind, cls);
    return next;
}

// Parts count from the low end: of 0x11223344, size 2 part 1 is 0x3344, while byte 1 is 0x44 and
// byte 4 is 0x11.
std::uint16_t HX_rec_GetPart(std::uint32_t word, int size, int which) {
    if (size == 2) return static_cast<std::uint16_t>(which == 1 ? word & 0xFFFF : word >> 16);
    if (which < 1 || which > 4) return 0;
    return static_cast<std::uint16_t>((word >> (8 * (which - 1))) & 0xFF);
}

std::uint32_t HX_rec_Payload(std::int32_t position, int k) {
    if (position <= 0 || k < 0) return 0;
    return HX_rec_GetWord(position + 1 + k);
}

// The record's length is not consulted, so the caller must keep offset + n within the payload to
// avoid reading words of the next record.
void HX_rec_GetWords(std::int32_t position, int n, int offset, std::uint32_t* out) {
    for (int i = 0; i < n; ++i) out[i] = HX_rec_Payload(position, offset + i);
}

namespace {
// The continuation of a record: a kind-15 class-5 record of code -3 among the
// kind-15 records that follow it.
std::int32_t continuation(std::int32_t position) {
    std::int32_t at = position;
    for (int guard = 0; guard < 65536; ++guard) {
        const HostRecordHeader h = HX_rec_DecodeHeader(at);
        if (h.length <= 0) return 0;
        const std::int32_t n = at + h.length;
        if (n >= RECWALK.end || n > bufferWords()) return 0;
        const HostRecordHeader g = HX_rec_DecodeHeader(n);
        if (g.kind == 0) {
            at = n;
            continue;
        }
        // Another kind means that a new record has begun, so the search ends without a
        // continuation.
        if (g.kind != 15) return 0;
        if (g.cls == 5 && static_cast<std::int16_t>(HX_rec_Payload(n, 0) >> 16) == -3) return n;
        at = n;
    }
    return 0;
}
}  // namespace

void HX_rec_GetReals(std::int32_t position, int n, int offset, float* out) {
    const std::int32_t low = n > 0 ? continuation(position) : 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t hi = HX_rec_Payload(position, offset + i);
        // The continuation's payload starts with its code word, so its values lie one word further
        // on than those of the main record.
        out[i] = low != 0 ? HX_real_FromHostDouble(hi, HX_rec_Payload(low, offset + i + 1)) : HX_real_FromHost(hi);
    }
}

float HX_rec_GetReal(std::int32_t position, int k) { return HX_real_FromHost(HX_rec_Payload(position, k)); }

void HX_rec_GetCode(std::int32_t position, std::int16_t& code, std::uint8_t& byte2, std::uint8_t& byte1) {
    const std::uint32_t w = HX_rec_Payload(position, 0);
    code = static_cast<std::int16_t>(w >> 16);
    byte2 = static_cast<std::uint8_t>(w >> 8);
    byte1 = static_cast<std::uint8_t>(w);
}

// References count from kHxRecordsStart, wherever the records lie in the buffer: a reference equal
// to it gives RECWALK.first. A reference of 0 means none and stays 0.
std::int32_t HX_rec_ToPosition(std::uint16_t reference) {
    if (reference == 0) return 0;
    return static_cast<std::int32_t>(reference) + RECWALK.first - kHxRecordsStart;
}

void HX_rec_MarkElement(std::int32_t position, std::uint16_t number) {
    // This overwrites the first payload word, so whatever is needed from it must be read before
    // marking.
    if (position > 0) HX_rec_PutWord(position + 1, std::uint32_t{kHxElementMarker} << 16 | number);
}

std::uint16_t HX_rec_MarkedElement(std::int32_t position) {
    const std::uint32_t w = HX_rec_Payload(position, 0);
    // Returns 0 for an unmarked record, so an element number of 0 cannot be told from no mark.
    return (w >> 16) == kHxElementMarker ? static_cast<std::uint16_t>(w & 0xFFFF) : 0;
}

bool HX_rec_IsRecord(std::int32_t position) {
    if (position < RECWALK.first || position >= RECWALK.end || position < 1) return false;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    // The last word is at position + length - 1, so a record may end exactly at the buffer's end.
    return h.length > 0 && position + h.length - 1 <= bufferWords();
}

// Limits come before the cast, because converting a float outside the 16-bit range is undefined.
// Inside it the fraction is dropped towards 0: -2.7 gives -2.
std::int16_t HX_real_Truncate(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 32767.0f) return 32767;
    if (f <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(f);
}
