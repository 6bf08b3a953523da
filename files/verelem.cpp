// files/verelem.cpp — directory entries and data records between -100 and -102.
#include "files/verelem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/le.h"
#include "files/txt.h"
#include "files/verrec.h"

namespace {

// Sizes in bytes of one directory entry in each form. A -100 index counts entries (1, 2, 3), while
// a -102 index is the dword position of the entry, so with 48 bytes or 12 dwords each the valid
// values are 1, 13, 25 and so on.
constexpr std::uint32_t kEntry100 = 32, kEntry102 = 48;
// A -100 record header packs its length and its element number into one dword, 16 bits each. The
// converters towards that form therefore refuse a record whose length would pass this limit
// instead of cutting it.
constexpr std::uint32_t kMax16 = 0xffff;

// Scale values the root's scale is snapped to, in the order they are tried,
// and how near it must lie.
constexpr double kScaleSnaps[] = {25.4, 2.54, 0.0254, 1.0, 1.0 / 12.0};
constexpr double kScaleTolerance = 1e-4;

bool toHost(int to) { return to == kVersionHost; }
std::uint32_t map(int from, std::uint32_t v) { return DWF_ver_MapElementNumber(from, v); }

// This accessor and the next dereference the pointers in VERCONV directly, so a conversion must
// have set its source and target images before any helper here runs.
ConversionImage& src() { return *VERCONV.source; }
ConversionImage& tgt() { return *VERCONV.target; }

std::uint8_t& doneOf(std::uint32_t index) { return DWF_ver_DoneBits(index); }

// The record of the source data area at position pos, bounded by it: an
// empty view when there is none.
SourceRecord sourceRecordAt(std::uint32_t pos) {
    SourceRecord r;
    const ConversionImage& s = src();
    const std::uint32_t dwords = static_cast<std::uint32_t>(s.data.size() / 4);
    // Positions are 1-based dword numbers and the limit is the first position not allowed. With
    // 400 bytes of data there are 100 dwords, so the limit is at most 101 and position 100 is the
    // last one accepted.
    const std::uint32_t limit = std::min(s.dataLimit, dwords + 1);
    if (pos < 1 || pos >= limit) return r;
    const std::uint8_t* p = s.data.data() + 4u * (pos - 1u);
    std::uint32_t length = 0, element = 0;
    DWF_ver_ReadRecordHeader(VERCONV.from, p, length, element);
    const std::uint32_t head = VERCONV.from == kVersionHost ? 2 : 1;
    // A record must hold at least its own header and end before the limit. With limit 101 and
    // position 98, a length of 3 is accepted and 4 gives the empty view. The subtraction cannot
    // wrap because pos < limit was checked above.
    if (length < head || length > limit - pos) return r;
    r.bytes = p;
    r.length = length;
    r.position = pos;
    r.sourceIndex = element;
    return r;
}

// The source entry of a record's element.
NeutralEntryRecord sourceEntry(std::uint32_t index) {
    NeutralEntryRecord e;
    DWF_ver_UnpackEntry(VERCONV.from, index, src().dir, e);
    return e;
}

// The type of the first element on the back-reference list of a source
// element, 0 when it has none.
std::uint16_t firstBackReferenceType(std::uint32_t sourceIndex, std::uint16_t* subtype = nullptr) {
    // Everything here is read from the source image, so the answer does not depend on which
    // elements have already been converted.
    const NeutralEntryRecord e = sourceEntry(sourceIndex);
    if (e.record == 0 || e.backList == 0) return 0;
    const SourceRecord list = sourceRecordAt(e.backList);
    if (!list.bytes) return 0;
    std::uint32_t count = 0, first = 0;
    // In the host form the count is a dword behind the two header dwords and the numbers follow as
    // dwords. In the local form the count is a word behind a one-dword header, with word numbers
    // from byte 6.
    if (VERCONV.from == kVersionHost) {
        count = vrec::u32(list, 8);
        first = vrec::u32(list, 12);
    } else {
        count = vrec::u16(list, 4);
        first = vrec::u16(list, 6);
    }
    if (count == 0 || first == 0) return 0;
    NeutralEntryRecord f;
    const std::uint16_t type = DWF_ver_UnpackEntry(VERCONV.from, first, src().dir, f);
    if (subtype) *subtype = f.subtype;
    // Only the low 14 bits name the type; the two upper bits are masked off here and kept apart
    // wherever a converter renames a type. A first element whose entry is free also gives 0.
    return f.record != 0 ? static_cast<std::uint16_t>(type & 0x3fff) : 0;
}

// The converters learn an element's type and attributes from the target entry, so the target
// directory must already be filled when they run. They change this copy, and nothing reaches the
// directory until putTarget.
NeutralEntryRecord targetEntry(std::uint32_t element) {
    NeutralEntryRecord e;
    DWF_ver_UnpackEntry(VERCONV.to, element, tgt().dir, e);
    return e;
}
void putTarget(std::uint32_t element, const NeutralEntryRecord& e) { DWF_ver_PackEntry(VERCONV.to, element, tgt().dir, e); }

// Writes the target header of a record of len dwords and gives its bytes.
std::uint8_t* begin(std::uint32_t written, std::uint32_t len, std::uint32_t element) {
    std::uint8_t* t = DWF_ver_TargetRoom(written, len);
    if (toHost(VERCONV.to)) {
        le::store<std::uint32_t>(t, len);
        le::store<std::uint32_t>(t + 4, element);
    } else {
        // Length goes in the low half and element in the high half: 15 dwords for element 7 give
        // 0x0007000f.
        le::store<std::uint32_t>(t, (len & 0xffffu) | (element << 16));
    }
    return t;
}

// Reals are doubles in the host form and floats in the local one, so values converted in this
// direction lose precision.
void putf32(std::uint8_t* p, double v) { le::store<std::uint32_t>(p, std::bit_cast<std::uint32_t>(static_cast<float>(v))); }

// --- Main records, one function a row of the conversion table ------------
// Each gives the target length (kNotCarried: the record is dropped).

bool isRealsRow(std::uint16_t t, int s) {
    // The subtypes of 15 and 2002 are split between this table and isTailRow without overlap. A
    // subtype in neither, such as 15 with 5, matches no row of DWF_ver_ConvertElement and the
    // element is counted as lost.
    switch (t) {
    case 1: case 2: case 3: case 21: case 25: case 2000: case 3006: case 3017: return true;
    case 15: return s == 3;
    case 2002: return s == 2 || s == 5 || s == 6 || s == 7;
    default: return false;
    }
}
bool isTailRow(std::uint16_t t, int s) {
    switch (t) {
    case 15: return s == 0 || s == 1 || s == 2 || s == 4;
    case 2001: case 2003: return true;
    case 2002: return s == 0 || s == 1 || s == 3 || s == 4;
    default: return false;
    }
}
bool isMemberList(std::uint16_t t) {
    return t == 3003 || t == 3011 || t == 3012 || t == 3015 || t == 3016 || (t >= 3018 && t <= 3021);
}

// The record is nothing but reals behind its header: n reals take n + 1 dwords locally and 2n + 2
// in the host form. Five reals are thus 6 dwords on one side and 12 on the other.
std::uint32_t reals(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    const std::uint16_t type = e.type & 0x3fff;
    const bool scaled = type == 2002 && e.subtype == 2;
    const double scale = VERCONV.modelScale;
    if (toHost(VERCONV.to)) {
        std::uint32_t n = s.length - 1;
        // For type 21 the record may be longer than its contents. A count of 3 asks for 7 reals,
        // so a record holding 10 is cut to 7, while one holding only 5 keeps its 5.
        if (type == 21) {
            // The point count is the first real, rounded.
            const double count = std::floor(static_cast<double>(vrec::f32(s, 4)) + 0.5);
            const double want = 2.0 * count + 1.0;
            // Fewer than two points drop the record. The test is written in the negative so that a
            // count that is not a number is refused too.
            if (!(want >= 5.0)) return kNotCarried;
            if (want < n) n = static_cast<std::uint32_t>(want);
        }
        const std::uint32_t len = 2 * n + 2;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < n; ++i) {
            double v = vrec::f32(s, 4 + 4 * i);
            // The fifth real of a 2002 of subtype 2 is divided by the model scale. That scale is
            // stored by root(), so the root has to be converted first for its value to apply here;
            // a scale of 0 leaves the real as it is.
            if (scaled && i == 4 && scale != 0.0f) v /= scale;
            vrec::putf64(t + 8 + 8 * i, v);
        }
        return len;
    }
    // The subtraction relies on a host record having at least its two header dwords, which
    // sourceRecordAt guarantees for the views it returns. An odd dword at the end is not carried.
    const std::uint32_t n = (s.length - 2) / 2;
    if (n + 1 > kMax16) return kNotCarried;
    const std::uint32_t len = n + 1;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < n; ++i) {
        double v = vrec::f64(s, 8 + 8 * i);
        if (scaled && i + 1 == n) v *= scale;
        putf32(t + 4 + 4 * i, v);
    }
    return len;
}

// These records hold reals followed by two numbers. Locally the two numbers share the last dword
// as words; in the host form each has a dword of its own, and where "one" is set only the first is
// stored. Five reals make 7 local dwords and 14 host dwords, or 13 with a single number.
std::uint32_t tail(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    std::uint16_t type = e.type & 0x3fff;
    const int sub = e.subtype;
    const bool one = (type == 15 && sub == 2) || (type == 2002 && (sub == 3 || sub == 4));
    const bool numbers = type == 15 || type == 2001 || type == 2003;  // w2 names an element
    const bool scaled = type == 2002 && sub == 3;
    const double scale = VERCONV.modelScale;
    const int from = VERCONV.from;
    if (toHost(VERCONV.to)) {
        std::uint32_t length = s.length;
        // A 2001 is carried as exactly five reals and its last dword. Cutting the length to 7 also
        // moves the place where the two trailing words are read, so dwords behind the seventh are
        // ignored.
        if (type == 2001) {
            if (length < 7) return kNotCarried;
            length = 7;
        }
        if (length < 2) return kNotCarried;
        const std::uint32_t n = length - 2;
        const std::uint32_t w1 = vrec::u16(s, 4 * (length - 1)), w2 = vrec::u16(s, 4 * (length - 1) + 2);
        const std::uint32_t len = 2 * n + 4 - (one ? 1 : 0);
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < n; ++i) {
            double v = vrec::f32(s, 4 + 4 * i);
            if (scaled && i == 4 && scale != 0.0f) v /= scale;
            vrec::putf64(t + 8 + 8 * i, v);
        }
        std::uint8_t* end = t + 8 + 8 * n;
        if (one) {
            le::store<std::uint32_t>(end, type == 15 ? map(from, w1) : w1);
        } else {
            le::store<std::uint32_t>(end, w1);
            le::store<std::uint32_t>(end + 4, numbers ? map(from, w2) : w2);
        }
        // The host form separates 2001 records with a nonzero subtype under type 2003, and the way
        // back at the end of this function folds 2003 into 2001 again. The two upper type bits are
        // kept in both directions.
        if (type == 2001 && sub != 0) e.type = static_cast<std::uint16_t>((e.type & ~0x3fffu) | 2003u);
        return len;
    }
    if (s.length < (one ? 3u : 4u)) return kNotCarried;
    // With a single trailing number the length is odd, and the division would lose one real. A
    // length of 13 gives (13 - 4) / 2 = 4, and the added 1 restores the fifth.
    const std::uint32_t n = (s.length - 4) / 2 + (one ? 1 : 0);
    const std::uint32_t len = n + 2;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < n; ++i) {
        double v = vrec::f64(s, 8 + 8 * i);
        if (scaled && i == 4) v *= scale;
        putf32(t + 4 + 4 * i, v);
    }
    const std::uint32_t t1 = vrec::u32(s, 8 + 8 * n), t2 = one ? 0 : vrec::u32(s, 12 + 8 * n);
    std::uint32_t w1 = t1, w2 = t2;
    // For a 15 of subtype 2 the only trailing number is an element number, so the first one is
    // mapped. For the other rows that name an element it is the second, and the first is passed on
    // unchanged.
    if (type == 15 && sub == 2) {
        w1 = map(from, t1);
        w2 = 0;
    } else if (!one && numbers) {
        w2 = map(from, t2);
    }
    le::store<std::uint16_t>(t + 4 + 4 * n, static_cast<std::uint16_t>(w1));
    le::store<std::uint16_t>(t + 6 + 4 * n, static_cast<std::uint16_t>(w2));
    if (type == 2003) e.type = static_cast<std::uint16_t>((e.type & ~0x3fffu) | 2001u);
    return len;
}

// Both forms have a fixed size, 92 dwords for the host and 47 locally, and a shorter source is
// refused. The owner is cleared before that check, but the change stays in the caller's copy of
// the entry if the record is refused.
std::uint32_t grid(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    e.owner = 0;
    if (toHost(VERCONV.to)) {
        if (s.length < 47) return kNotCarried;
        std::uint8_t* t = begin(w, 92, el);
        le::store<std::uint16_t>(t + 8, 0);
        le::store<std::uint16_t>(t + 10, 11);
        le::store<std::uint32_t>(t + 12, vrec::u32(s, 8));
        // The four local words are signed and must be widened with their sign: 0xfffe becomes -2
        // and not 65534.
        for (int i = 0; i < 4; ++i)
            le::store<std::int32_t>(t + 16 + 4 * i, static_cast<std::int16_t>(vrec::u16(s, 20 + 2u * static_cast<std::uint32_t>(i))));
        vrec::putf64(t + 32, vrec::f32(s, 12));
        vrec::putf64(t + 40, vrec::f32(s, 16));
        for (std::uint32_t i = 0; i < 40; ++i) vrec::putf64(t + 48 + 8 * i, vrec::f32(s, 28 + 4 * i));
        return 92;
    }
    if (s.length < 92) return kNotCarried;
    std::uint8_t* t = begin(w, 47, el);
    le::store<std::uint16_t>(t + 4, 1);
    le::store<std::uint16_t>(t + 6, 8);
    le::store<std::uint32_t>(t + 8, vrec::u32(s, 12));
    putf32(t + 12, vrec::f64(s, 32));
    putf32(t + 16, vrec::f64(s, 40));
    for (int i = 0; i < 4; ++i)
        le::store<std::uint16_t>(t + 20 + 2 * i, static_cast<std::uint16_t>(vrec::u32(s, 16 + 4u * static_cast<std::uint32_t>(i))));
    for (std::uint32_t i = 0; i < 40; ++i) putf32(t + 28 + 4 * i, vrec::f64(s, 48 + 8 * i));
    return 47;
}

// A byte text is padded with blanks to its last dword.
void padText(std::uint8_t* text, int bytes, int subtype) {
    // These three subtypes hold byte text; the others hold words and keep the zeros that
    // DWF_ver_TargetRoom left. A text of 5 bytes gets blanks at offsets 5, 6 and 7, and one of 8
    // bytes gets none.
    if (subtype != 0 && subtype != 3 && subtype != 4) return;
    for (int i = bytes; i % 4 != 0; ++i) text[i] = ' ';
}

// The fixed part in front of the text is 40 bytes locally and 72 in the host form, or 76 for a
// 1010. The text is converted into a local buffer first, because its new byte count decides the
// record length that has to be reserved. At most 4096 source bytes are handed over.
std::uint32_t note(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    const bool with1010 = (e.type & 0x3fff) == 1010;
    std::uint8_t text[kNoteTextBytes + 2] = {};
    int bytes = 0;
    if (toHost(VERCONV.to)) {
        if (s.length < 10) return kNotCarried;
        const std::uint32_t from = 40, sourceBytes = 4 * s.length - from;
        DWF_txt_ConvertNoteText(kVersionLocal, e, static_cast<int>(std::min<std::uint32_t>(sourceBytes, 4096)), s.bytes + from, bytes, text);
        if (e.subtype == 0 || e.subtype == 3 || e.subtype == 4) DWF_txt_MapBytes(0, text, bytes);
        else DWF_txt_MapWords(0, text, bytes);
        // A 1010 has one more dword in front of its text. It is not written here and stays zero
        // from DWF_ver_TargetRoom, and the way back skips it. A 5-byte text behind 72 bytes gives
        // 2 + 18 = 20 dwords.
        const std::uint32_t at = with1010 ? 76 : 72;
        const std::uint32_t len = (static_cast<std::uint32_t>(bytes) + 3) / 4 + at / 4;
        std::uint8_t* t = begin(w, len, el);
        vrec::putf64(t + 8, vrec::f32(s, 4));
        le::store<std::uint32_t>(t + 16, vrec::u32(s, 8));
        for (std::uint32_t i = 0; i < 3; ++i) vrec::putf64(t + 20 + 8 * i, vrec::f32(s, 12 + 4 * i));
        le::store<std::uint32_t>(t + 44, vrec::u32(s, 24));
        for (std::uint32_t i = 0; i < 3; ++i) vrec::putf64(t + 48 + 8 * i, vrec::f32(s, 28 + 4 * i));
        std::memcpy(t + at, text, static_cast<std::size_t>(bytes));
        padText(t + at, bytes, e.subtype);
        e.attrA = 5;
        return len;
    }
    const std::uint32_t from = with1010 ? 76 : 72;
    if (4 * s.length < from) return kNotCarried;
    const std::uint32_t sourceBytes = 4 * s.length - from;
    DWF_txt_ConvertNoteText(kVersionHost, e, static_cast<int>(std::min<std::uint32_t>(sourceBytes, 4096)), s.bytes + from, bytes, text);
    if (e.subtype == 0 || e.subtype == 3 || e.subtype == 4) DWF_txt_MapBytes(1, text, bytes);
    else DWF_txt_MapWords(1, text, bytes);
    // Subtypes 14 and 15 are folded into 12 and 13 in the local form. This comes after the choice
    // between bytes and words; both pairs are word text, so the padding below is not affected.
    if (e.subtype == 14) e.subtype = 12;
    else if (e.subtype == 15) e.subtype = 13;
    const std::uint32_t len = (static_cast<std::uint32_t>(bytes) + 3) / 4 + 10;
    std::uint8_t* t = begin(w, len, el);
    putf32(t + 4, vrec::f64(s, 8));
    le::store<std::uint32_t>(t + 8, vrec::u32(s, 16));
    for (std::uint32_t i = 0; i < 3; ++i) putf32(t + 12 + 4 * i, vrec::f64(s, 20 + 8 * i));
    le::store<std::uint32_t>(t + 24, vrec::u32(s, 44));
    for (std::uint32_t i = 0; i < 3; ++i) putf32(t + 28 + 4 * i, vrec::f64(s, 48 + 8 * i));
    std::memcpy(t + 40, text, static_cast<std::size_t>(bytes));
    padText(t + 40, bytes, e.subtype);
    return len;
}

// Exchanges 5 and 6 in the low byte and leaves the high byte alone, so 0x0105 becomes 0x0106. The
// exchange undoes itself, which is why root() uses the same function in both directions.
std::uint16_t exchangeUnits(std::uint16_t units) {
    const std::uint16_t low = units & 0xffu;
    const std::uint16_t swapped = low == 5 ? 6 : low == 6 ? 5 : low;
    return static_cast<std::uint16_t>((units & 0xff00u) | swapped);
}

double snapScale(double s) {
    // Widening the float 25.4 gives about 25.3999996, which lies within the tolerance and is
    // returned as the double 25.4. The tolerance is an absolute distance, and a value near none of
    // the entries is returned unchanged.
    for (const double v : kScaleSnaps)
        if (std::fabs(s - v) <= kScaleTolerance) return v;
    return s;
}

std::uint32_t root(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    const int from = VERCONV.from;
    if (toHost(VERCONV.to)) {
        if (s.length < 24) return kNotCarried;
        std::uint8_t* t = begin(w, 37, el);
        le::store<std::uint16_t>(t + 8, exchangeUnits(vrec::u16(s, 16)));
        le::store<std::uint16_t>(t + 10, 1);
        const float scale = vrec::f32(s, 20);
        // The scale is kept as the source has it; only the value written to the host record is
        // snapped. Other converters read it from VERCONV for the reals that depend on the model
        // scale.
        VERCONV.modelScale = scale;
        vrec::putf64(t + 12, snapScale(scale));
        std::memcpy(t + 20, s.bytes + 24, 72);
        le::store<std::uint32_t>(t + 92, 13);
        for (std::uint32_t i = 0; i < 6; ++i) le::store<std::uint32_t>(t + 96 + 4 * i, map(from, vrec::u16(s, 4 + 2 * i)));
        // The root entry's owner, back-reference and link numbers travel in
        // the record; the host entry keeps none of them as positions.
        le::store<std::uint32_t>(t + 120, e.owner);
        le::store<std::uint32_t>(t + 124, map(from, e.backList));
        le::store<std::uint32_t>(t + 128, map(from, e.linkList));
        // DWF_ver_ConvertList stores record positions in these two fields, whereas for the root
        // they held element numbers. Zeroing them keeps the numbers now stored in the record from
        // being read as positions.
        e.backList = e.linkList = 0;
        return 37;
    }
    if (s.length < 37) return kNotCarried;
    std::uint8_t* t = begin(w, 24, el);
    for (std::uint32_t i = 0; i < 6; ++i)
        le::store<std::uint16_t>(t + 4 + 2 * i, static_cast<std::uint16_t>(map(from, vrec::u32(s, 96 + 4 * i))));
    le::store<std::uint16_t>(t + 16, exchangeUnits(vrec::u16(s, 8)));
    const float scale = static_cast<float>(vrec::f64(s, 12));
    VERCONV.modelScale = scale;
    le::store<std::uint32_t>(t + 20, std::bit_cast<std::uint32_t>(scale));
    std::memcpy(t + 24, s.bytes + 20, 72);
    // On the way back the three numbers come from the source record, so they are still in source
    // numbering and each has to be mapped before it goes into the entry.
    e.owner = map(from, vrec::u32(s, 120));
    e.backList = map(from, vrec::u32(s, 124));
    e.linkList = map(from, vrec::u32(s, 128));
    return 24;
}

std::uint32_t containerDirectory(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    const int from = VERCONV.from;
    if (toHost(VERCONV.to)) {
        // A local entry is one dword, two bytes of text and a 16-bit element number; a host entry
        // is two dwords, the text padded with two blanks to four bytes and a 32-bit number. Four
        // entries take 5 local dwords or 10 host dwords.
        const std::uint32_t c = s.length - 1, len = 2 * s.length;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < c; ++i) {
            std::memcpy(t + 8 + 8 * i, s.bytes + 4 + 4 * i, 2);
            t[10 + 8 * i] = t[11 + 8 * i] = ' ';
            le::store<std::uint32_t>(t + 12 + 8 * i, map(from, vrec::u16(s, 6 + 4 * i)));
        }
        return len;
    }
    const std::uint32_t pairs = (s.length - 2) / 2, len = pairs + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < pairs; ++i) {
        // Only the first two of the host's four text bytes have a place in the local entry.
        std::memcpy(t + 4 + 4 * i, s.bytes + 8 + 8 * i, 2);
        le::store<std::uint16_t>(t + 6 + 4 * i, static_cast<std::uint16_t>(map(from, vrec::u32(s, 12 + 8 * i))));
    }
    return len;
}

// The 3400 list of a -102 source named by the root: its numbers (source
// positions), empty when it cannot be read.
std::vector<std::uint32_t> movedListOfSource() {
    std::vector<std::uint32_t> out;
    if (VERCONV.movedListSlot == 0) return out;
    const NeutralEntryRecord e = sourceEntry(VERCONV.movedListSlot);
    if ((e.type & 0x3fff) != 3400 || e.record == 0) return out;
    const SourceRecord r = sourceRecordAt(e.record);
    if (!r.bytes || r.length < 3) return out;
    const std::uint32_t n = vrec::u32(r, 8);
    // A count that does not fit the record empties the whole list, whereas memberList cuts an
    // oversized count to what the record holds.
    if (n > r.length - 3) return out;
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(vrec::u32(r, 12 + 4 * i));
    return out;
}

// A member list is a count followed by element numbers, as words locally and as dwords in the host
// form. Besides translating the numbers, this function moves marked members of a 3003 out of the
// list towards the host and back into it on return, and adjusts attributes and type in the
// caller's entry.
std::uint32_t memberList(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    const int from = VERCONV.from;
    const std::uint16_t type = e.type & 0x3fff;
    if (toHost(VERCONV.to)) {
        // A count past the record carries the members the record holds.
        const std::uint32_t c = std::min<std::uint32_t>(vrec::u16(s, 4), s.length >= 2 ? 2 * s.length - 3 : 0);
        std::vector<std::uint32_t> numbers;
        numbers.reserve(c);
        for (std::uint32_t i = 0; i < c; ++i) {
            const std::uint32_t number = vrec::u16(s, 6 + 2 * i), m = map(from, number);
            // Members of element 3's list marked for the host's own list go
            // to the trailer's list instead, the list closing up behind them.
            // The mark is read from the source: the member's own record may
            // have been converted already, which clears it.
            if (type == 3003 && m != 0 && sourceEntry(number).attrA == 1) {
                VERCONV.moved.push_back(m);
                continue;
            }
            numbers.push_back(m);
        }
        const auto n = static_cast<std::uint32_t>(numbers.size());
        const std::uint32_t len = n + 3;
        std::uint8_t* t = begin(w, len, el);
        le::store<std::uint32_t>(t + 8, n);
        for (std::uint32_t i = 0; i < n; ++i) le::store<std::uint32_t>(t + 12 + 4 * i, numbers[i]);
        // The local entry stores these attributes as single bytes, so a 16-bit value is split over
        // two of them. attrB 2 and attrD 5 become attrD 517 for the host, and the way back takes
        // 517 apart into 5 and 2.
        if (type == 3012) {
            e.attrD = static_cast<std::uint16_t>(e.attrD + 256 * e.attrB);
            e.attrB = 0;
        }
        return len;
    }
    if (s.length < 3) return kNotCarried;
    const std::uint32_t c = std::min<std::uint32_t>(vrec::u32(s, 8), s.length - 3);
    std::vector<std::uint32_t> numbers;
    numbers.reserve(c);
    for (std::uint32_t i = 0; i < c; ++i) numbers.push_back(map(from, vrec::u32(s, 12 + 4 * i)));
    // The members that had been moved out are added behind the ones still in the list, so they do
    // not return to their former places. The moved list holds source positions and has to be
    // mapped like the rest.
    if (type == 3003)
        for (const std::uint32_t p : movedListOfSource()) numbers.push_back(map(from, p));
    const auto n = static_cast<std::uint32_t>(numbers.size());
    // One dword for the header, and the count word with n number words rounded up to dwords. Five
    // members are 6 words, or 3 dwords, and the formula gives 5 / 2 + 2 = 4.
    const std::uint32_t len = n / 2 + 2;
    if (n > kMax16 || len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    le::store<std::uint16_t>(t + 4, static_cast<std::uint16_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) le::store<std::uint16_t>(t + 6 + 2 * i, static_cast<std::uint16_t>(numbers[i]));
    if (type == 3012) {
        const std::uint16_t word = e.attrD;
        e.attrD = word & 0xffu;
        e.attrB = static_cast<std::uint16_t>(word >> 8);
    }
    // For these types a nonzero pair of attributes carries another type number, high byte in attrA
    // and low byte in attrB: 11 and 199 give 3015. The whole type word is replaced, including its
    // two upper bits, and the attributes are cleared. Type 3018 is left out of this.
    if ((type == 3015 || type == 3016 || (type >= 3019 && type <= 3021)) && e.attrA != 0 && e.attrB != 0) {
        e.type = static_cast<std::uint16_t>(e.attrA * 256 + e.attrB);
        e.attrA = e.attrB = 0;
    }
    return len;
}

std::uint32_t containerTable(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    const int from = VERCONV.from;
    if (toHost(VERCONV.to)) {
        // A row is four numbers, words locally and dwords in the host form, and only the first of
        // each row is an element number to be mapped. Two rows take 5 local dwords or 10 host
        // dwords; a partial row is not carried.
        const std::uint32_t rows = (s.length - 1) / 2, len = std::max<std::uint32_t>(4 * rows + 2, 2);
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t k = 0; k < 4; ++k) {
                const std::uint32_t v = vrec::u16(s, 4 + 8 * r + 2 * k);
                le::store<std::uint32_t>(t + 8 + 16 * r + 4 * k, k == 0 ? map(from, v) : v);
            }
        return len;
    }
    const std::uint32_t rows = (s.length - 2) / 4, len = 2 * rows + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t v = vrec::u32(s, 8 + 16 * r + 4 * k);
            le::store<std::uint16_t>(t + 4 + 8 * r + 2 * k, static_cast<std::uint16_t>(k == 0 ? map(from, v) : v));
        }
    return len;
}

// Containers. The -100 record of a 3007 carries, in its host form, its
// entry's attributes, owner and serial in a secondary record of its own.
std::uint32_t container(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    // The record is a run of numbers that starts with 26 element numbers, or 27 for a 3005, which
    // are mapped; the numbers behind them are mostly plain values. Locally they are words and in
    // the host form dwords.
    const int from = VERCONV.from;
    std::uint16_t type = e.type & 0x3fff;
    if (toHost(VERCONV.to)) {
        const std::uint32_t numbers = type == 3005 ? 27 : 26;
        // A 3007 with attrA equal to 1 is type 3410 in the host form. The attribute is cleared
        // because the type now expresses it, and the way back restores both.
        const bool host = type == 3007 && e.attrA == 1;
        if (host) {
            e.type = static_cast<std::uint16_t>((e.type & ~0x3fffu) | 3410u);
            e.attrA = 0;
        }
        const std::uint32_t len = host ? 33 : type == 3005 ? 31 : 30;
        const std::uint32_t words = 2 * (s.length - 1);
        const bool second = type == 3007 && !host && e.attrC != 0;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t j = 0; j + 2 < len; ++j) {
            // The host record has a fixed length, so numbers the source does not reach are written
            // as 0. In a 3410 the numbers 27 to 30 are element numbers as well.
            const std::uint32_t v = j < words ? vrec::u16(s, 4 + 2 * j) : 0;
            const bool mapped = j < numbers || (host && j >= 27 && j <= 30);
            le::store<std::uint32_t>(t + 8 + 4 * j, mapped ? map(from, v) : v);
        }
        if (!second) return len;
        std::uint8_t raw[8] = {};
        // The eight bytes are the four attributes, the owner and the serial exactly as the -100
        // entry stores them. They are taken from the source directory because the target entry is
        // no longer in that form, and an index outside the directory leaves them zero.
        if (s.sourceIndex >= 1 && 32ull * s.sourceIndex <= src().dir.size())
            std::memcpy(raw, src().dir.data() + 32u * (s.sourceIndex - 1u) + 4, 8);
        // The secondary record goes directly behind the main one, hence w + len. Reserving its
        // room can move the target data, so the pointer t must not be used from here on.
        std::uint8_t* r = begin(w + len, 6, el);
        le::store<std::uint16_t>(r + 8, 4);
        le::store<std::uint16_t>(r + 10, 5007);
        le::store<std::uint16_t>(r + 12, 0);
        le::store<std::uint16_t>(r + 14, 8);
        std::memcpy(r + 16, raw, 8);
        e.attrA = e.attrB = e.attrC = e.attrD = 0;
        e.owner = 0;
        e.secondary = w + len + 1;
        doneOf(el) |= kDoneSecondary;
        // The result covers both records. The caller points e.record at the first and advances the
        // written count past the second, which e.secondary already names by its 1-based position.
        return len + 6;
    }
    const std::uint32_t numbers = type == 3005 ? 27 : 26;
    const bool host = type == 3410;
    if (host) {
        e.type = static_cast<std::uint16_t>((e.type & ~0x3fffu) | 3007u);
        e.attrA = 1;
    }
    // A named container has 15 dwords, 17 with subtype 10 or 11: only those
    // keep the host's two further numbers.
    const std::uint32_t len = host && (e.subtype == 10 || e.subtype == 11) ? 17 : 15;
    std::uint8_t* t = begin(w, len, el);
    // 15 dwords give 28 words and 17 give 32, so the special cases for numbers 28 to 30 only
    // matter in the longer form. A number the source does not reach is 0.
    for (std::uint32_t j = 0; j < 2 * (len - 1); ++j) {
        const std::uint32_t v = 8 + 4 * j + 4 <= 4 * s.length ? vrec::u32(s, 8 + 4 * j) : 0;
        std::uint32_t out = j < numbers ? map(from, v) : v;
        if (host && (j == 27 || j == 28)) out = 0;
        if (host && (j == 29 || j == 30)) out = map(from, v);
        le::store<std::uint16_t>(t + 4 + 2 * j, static_cast<std::uint16_t>(out));
    }
    return len;
}

std::uint32_t property(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    if (toHost(VERCONV.to)) {
        if (s.length < 2) return kNotCarried;
        const std::uint32_t text = 4 * s.length - 8, len = text / 4 + 4;
        // The local word at byte 6 packs a value in its high byte and the text's byte count in its
        // low byte; the host form gives each a word. 0x0214 is split into 2 and 20, and the way
        // back packs them again.
        const std::uint16_t word = vrec::u16(s, 6);
        std::uint8_t* t = begin(w, len, el);
        le::store<std::uint16_t>(t + 8, vrec::u16(s, 4));
        le::store<std::uint16_t>(t + 10, static_cast<std::uint16_t>(word >> 8));
        le::store<std::uint16_t>(t + 12, static_cast<std::uint16_t>(word & 0xffu));
        std::memcpy(t + 16, s.bytes + 8, text);
        return len;
    }
    if (s.length < 4) return kNotCarried;
    // A property text has a length byte: at most 255 bytes are carried.
    const std::uint32_t text = std::min<std::uint32_t>(4 * s.length - 16, 255), len = (text + 3) / 4 + 2;
    // The stored count may exceed neither the text that is carried nor what one byte can express.
    // A host text of 300 bytes is cut to 255, which takes 64 dwords and makes a record of 66.
    const std::uint32_t count = std::min<std::uint32_t>({vrec::u32(s, 12) & 0xffffu, text, 255});
    std::uint8_t* t = begin(w, len, el);
    le::store<std::uint16_t>(t + 4, vrec::u16(s, 8));
    le::store<std::uint16_t>(t + 6, static_cast<std::uint16_t>(((vrec::u16(s, 10) & 0xffu) << 8) | count));
    std::memcpy(t + 8, s.bytes + 16, text);
    return len;
}

std::uint32_t valueRecord(const SourceRecord& s, NeutralEntryRecord& e, std::uint32_t w, std::uint32_t el) {
    // The contents of this record can only be interpreted through the element that refers to it: a
    // first back reference of type 3012 means raw dwords, another type means reals. Without one
    // there is no way to tell, so the record is dropped.
    const std::uint16_t first = firstBackReferenceType(s.sourceIndex);
    if (first == 0) return kNotCarried;
    if (toHost(VERCONV.to)) {
        if (first == 3012) {
            const std::uint32_t len = s.length + 1;
            std::uint8_t* t = begin(w, len, el);
            std::memcpy(t + 8, s.bytes + 4, 4u * (s.length - 1));
            // Subtype 1 marks the raw form in the host entry. The way back accepts either this
            // mark or the 3012 reference as a reason to copy instead of converting reals.
            e.subtype = 1;
            return len;
        }
        const std::uint32_t n = s.length - 1, len = 2 * s.length;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < n; ++i) vrec::putf64(t + 8 + 8 * i, vrec::f32(s, 4 + 4 * i));
        return len;
    }
    if (s.length < 2) return kNotCarried;
    if (first == 3012 || e.subtype == 1) {
        const std::uint32_t len = s.length - 1;
        if (len > kMax16) return kNotCarried;
        std::uint8_t* t = begin(w, len, el);
        std::memcpy(t + 4, s.bytes + 8, 4u * (s.length - 2));
        return len;
    }
    const std::uint32_t n = (s.length - 2) / 2, len = n + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < n; ++i) putf32(t + 4 + 4 * i, vrec::f64(s, 8 + 8 * i));
    return len;
}

std::uint32_t patternTable(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    const int from = VERCONV.from;
    if (toHost(VERCONV.to)) {
        // A local entry is three words, a host entry a dword number and two words. A local length
        // of 4 has 6 words behind the header, hence 2 entries and a host length of 6.
        const std::uint32_t entries = (2 * s.length - 2) / 3, len = 2 * entries + 2;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < entries; ++i) {
            le::store<std::uint32_t>(t + 8 + 8 * i, map(from, vrec::u16(s, 4 + 6 * i)));
            le::store<std::uint16_t>(t + 12 + 8 * i, vrec::u16(s, 6 + 6 * i));
            le::store<std::uint16_t>(t + 14 + 8 * i, vrec::u16(s, 8 + 6 * i));
        }
        return len;
    }
    // An odd number of entries leaves half a dword over, which is rounded up and stays zero: 3
    // entries are 9 words, or 5 dwords and the header. Read back, the spare word is too short to
    // count as an entry.
    const std::uint32_t entries = (s.length - 2) / 2, len = (3 * entries + 1) / 2 + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < entries; ++i) {
        le::store<std::uint16_t>(t + 4 + 6 * i, static_cast<std::uint16_t>(map(from, vrec::u32(s, 8 + 8 * i))));
        le::store<std::uint16_t>(t + 6 + 6 * i, vrec::u16(s, 12 + 8 * i));
        le::store<std::uint16_t>(t + 8 + 6 * i, vrec::u16(s, 14 + 8 * i));
    }
    return len;
}

std::uint32_t sizeTable(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    if (toHost(VERCONV.to)) {
        // The two forms order an entry differently: locally the real comes first and the number
        // follows in a dword, while the host puts the number first and then an 8-byte real. Two
        // entries take 5 local dwords or 8 host dwords.
        const std::uint32_t entries = (s.length - 1) / 2, len = 3 * entries + 2;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < entries; ++i) {
            le::store<std::uint32_t>(t + 8 + 12 * i, vrec::u16(s, 8 + 8 * i));
            vrec::putf64(t + 12 + 12 * i, vrec::f32(s, 4 + 8 * i));
        }
        return len;
    }
    const std::uint32_t entries = (s.length - 2) / 3, len = 2 * entries + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < entries; ++i) {
        putf32(t + 4 + 8 * i, vrec::f64(s, 12 + 12 * i));
        le::store<std::uint32_t>(t + 8 + 8 * i, vrec::u32(s, 8 + 12 * i) & 0xffffu);
    }
    return len;
}

std::uint32_t displayList(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    if (toHost(VERCONV.to)) {
        // A local entry has 32 bytes and a host entry 52. The first 32 are copied unchanged, the
        // other 20 stay zero towards the host and are left behind on the way back.
        const std::uint32_t entries = (s.length - 1) / 8, len = 13 * entries + 2;
        std::uint8_t* t = begin(w, len, el);
        for (std::uint32_t i = 0; i < entries; ++i) std::memcpy(t + 8 + 52 * i, s.bytes + 4 + 32 * i, 32);
        return len;
    }
    const std::uint32_t entries = (s.length - 2) / 13, len = 8 * entries + 1;
    if (len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    for (std::uint32_t i = 0; i < entries; ++i) std::memcpy(t + 4 + 32 * i, s.bytes + 8 + 52 * i, 32);
    return len;
}

// Copies a record dword for dword with the header of the target form.
std::uint32_t copyRecord(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    // Only the header changes its size, by one dword, so 5 local dwords become 6 host dwords. The
    // contents are not interpreted: reals and element numbers in them keep their source form.
    const std::uint32_t sh = toHost(VERCONV.to) ? 1 : 2, th = toHost(VERCONV.to) ? 2 : 1;
    if (s.length < sh) return kNotCarried;
    const std::uint32_t len = s.length - sh + th;
    if (!toHost(VERCONV.to) && len > kMax16) return kNotCarried;
    std::uint8_t* t = begin(w, len, el);
    std::memcpy(t + 4 * th, s.bytes + 4 * sh, 4u * (s.length - sh));
    return len;
}

// A keyed secondary record entry by entry.
std::uint32_t keyedSecondary(const SourceRecord& s, std::uint32_t w, std::uint32_t el) {
    // Walks the entries with q as the source dword and o as the output dword, both counted from
    // the start of the record. Each entry begins with a dword holding its size, head included, in
    // the low half and its key in the high half; the key decides which part is copied as dwords
    // and which is converted as reals.
    const bool host = toHost(VERCONV.to);
    const std::uint32_t sh = host ? 1 : 2, th = host ? 2 : 1;
    if (s.length < sh) return kNotCarried;
    // The most a host record can take: every source dword a real.
    const std::uint32_t bound = host ? 2 * s.length + 2 : s.length;
    // The room is reserved for the largest possible result because the final length is known only
    // after the walk. That is also why begin() is not used and the header is written last.
    std::uint8_t* t = DWF_ver_TargetRoom(w, bound);
    std::uint32_t q = sh, o = th;
    const std::uint32_t end = s.length;
    bool whole = false;
    while (q < end) {
        const std::uint32_t head = vrec::u32(s, 4 * q), size = head & 0xffffu, key = head >> 16;
        std::uint32_t reals = 0, dwords = 0;
        if (key == 5001) {
            // The size counts the head. A local entry of size 4 has three reals and gets size 7 in
            // the host form; from there (7 - 1) / 2 gives three again.
            reals = size == 0 ? 0 : host ? size - 1 : (size - 1) / 2;
        } else if (key == 5002) {
            dwords = size > 0 ? size - 1 : 0;
        } else if (key == 5006) {
            const std::uint32_t kind = vrec::u32(s, 4 * (q + 1));
            dwords = 1;
            // Kinds 2 and 3 carry the kind dword followed by reals. The other kinds are taken as
            // the kind and one more dword, copied as they are, whatever size the head gives.
            if (kind == 2 || kind == 3) reals = host ? (size >= 2 ? size - 2 : 0) : (size >= 2 ? (size - 2) / 2 : 0);
            else dwords = 2;
        } else {
            // An entry of another key keeps its first dword; the walk goes on
            // after it.
            le::store<std::uint32_t>(t + 4 * o, head);
            ++o;
            ++q;
            continue;
        }
        const std::uint32_t span = host ? 1 + dwords + reals : 1 + dwords + 2 * reals;
        // A size of 0 or an entry reaching past the record ends the walk. Towards the host the
        // entries converted so far are kept as the result.
        if (size == 0 || q + span > end) {
            // Towards the work station an entry past the record's end makes
            // the whole record a copy.
            if (!host) whole = true;
            break;
        }
        const std::uint32_t outSize = host ? 1 + dwords + 2 * reals : 1 + dwords + reals;
        le::store<std::uint32_t>(t + 4 * o, (outSize & 0xffffu) | (key << 16));
        std::memcpy(t + 4 * (o + 1), s.bytes + 4 * (q + 1), 4u * dwords);
        for (std::uint32_t i = 0; i < reals; ++i) {
            if (host) vrec::putf64(t + 4 * (o + 1 + dwords) + 8 * i, vrec::f32(s, 4 * (q + 1 + dwords) + 4 * i));
            else putf32(t + 4 * (o + 1 + dwords) + 4 * i, vrec::f64(s, 4 * (q + 1 + dwords) + 8 * i));
        }
        o += outSize;
        q += span;
    }
    if (whole) {
        // copyRecord writes into the same room but clears only its own length, so the partly
        // converted output is removed over the full reserved length first.
        std::memset(t, 0, 4u * bound);
        return copyRecord(s, w, el);
    }
    if (!host && o > kMax16) return kNotCarried;
    if (host) {
        le::store<std::uint32_t>(t, o);
        le::store<std::uint32_t>(t + 4, el);
    } else {
        le::store<std::uint32_t>(t, o | (el << 16));
    }
    // Only the dwords really used are reported. The caller advances by this amount, and the next
    // record takes over the unused rest of the reserved room.
    return o;
}

}  // namespace

namespace vrec {
// These readers take a byte offset from the start of the record, header included, and give 0 for
// an empty view or an offset that does not fit in the record. Converters rely on this where the
// source may be shorter than the target layout. The sum is formed in 64 bits so that a large
// offset cannot wrap.
std::uint16_t u16(const SourceRecord& r, std::uint32_t byte) {
    return r.bytes && std::uint64_t{byte} + 2 <= 4ull * r.length ? le::u16(r.bytes + byte) : 0;
}
std::uint32_t u32(const SourceRecord& r, std::uint32_t byte) {
    return r.bytes && std::uint64_t{byte} + 4 <= 4ull * r.length ? le::u32(r.bytes + byte) : 0;
}
float f32(const SourceRecord& r, std::uint32_t byte) { return std::bit_cast<float>(u32(r, byte)); }
double f64(const SourceRecord& r, std::uint32_t byte) {
    if (!r.bytes || std::uint64_t{byte} + 8 > 4ull * r.length) return 0.0;
    return getf64(r.bytes + byte);
}
void putf64(std::uint8_t* p, double v) { le::store<std::uint64_t>(p, std::bit_cast<std::uint64_t>(v)); }
// Has no bound of its own: eight bytes must be readable at p. f64 makes that check before it comes
// here.
double getf64(const std::uint8_t* p) { return std::bit_cast<double>(le::load<std::uint64_t>(p)); }
}  // namespace vrec

// Brings either entry form into the neutral one. The result is cleared first, so an index that is
// out of range, or an unknown version, leaves an all-zero entry and returns 0. The returned type
// still has its two upper bits.
std::uint16_t DWF_ver_UnpackEntry(int version, std::uint32_t index, const std::vector<std::uint8_t>& directory,
                                  NeutralEntryRecord& r) {
    r = NeutralEntryRecord{};
    if (version == kVersionLocal) {
        if (index < 1 || std::uint64_t{kEntry100} * index > directory.size()) return 0;
        const std::uint8_t* e = directory.data() + kEntry100 * (index - 1);
        r.record = le::u32(e + 12);
        // A record position of 0 marks a free entry. It holds only the number of the next entry,
        // and at another offset than a used one does: byte 2 instead of 22.
        if (r.record == 0) {
            r.next = le::u16(e + 2);
            return 0;
        }
        r.type = le::u16(e + 2);
        r.subtype = e[1] & 0x1f;
        r.value = e[0] & 0x7f;
        r.attrA = e[7];
        r.attrB = e[6];
        r.attrC = e[5];
        r.attrD = e[4];
        r.changed = (e[1] >> 7) & 1;
        r.protect = (e[1] >> 6) & 1;
        r.flag = (e[1] >> 5) & 1;
        r.mark = (e[0] >> 7) & 1;
        r.owner = le::u16(e + 8);
        r.serial = le::u16(e + 10);
        r.secondary = le::u32(e + 16);
        r.backList = le::u32(e + 24);
        r.linkList = le::u32(e + 28);
        r.previous = le::u16(e + 20);
        r.next = le::u16(e + 22);
        return r.type;
    }
    if (version != kVersionHost) return 0;
    // An index that is not on an entry boundary is refused, so 13 is read as the second entry and
    // 14 gives 0.
    if (index < 1 || (index - 1) % 12 != 0 || 4ull * (index - 1) + kEntry102 > directory.size()) return 0;
    const std::uint8_t* e = directory.data() + 4u * (index - 1u);
    r.record = le::u32(e + 28);
    if (r.record == 0) {
        r.next = le::u32(e);
        return 0;
    }
    const std::uint32_t flags = le::u32(e + 16);
    r.type = le::u16(e + 2);
    r.subtype = e[1];
    r.hostWord = le::u16(e + 4);
    r.value = e[0];
    r.attrA = e[7];
    r.attrB = e[6];
    // The host form expresses an attrC of 127 by a flag bit and not by the word at byte 10.
    // DWF_ver_PackEntry does the reverse and leaves the word zero in that case.
    r.attrC = (flags & 2u) ? 127 : le::u16(e + 10);
    r.attrD = le::u16(e + 8);
    r.changed = flags & 1u;
    r.protect = (flags >> 2) & 1u;
    r.flag = (flags >> 3) & 1u;
    r.mark = (flags >> 12) & 1u;
    r.serial = le::u32(e + 12);
    r.owner = le::u32(e + 20);
    r.secondary = le::u32(e + 24);
    r.backList = le::u32(e + 32);
    r.linkList = le::u32(e + 36);
    r.previous = le::u32(e + 40);
    r.next = le::u32(e + 44);
    return r.type;
}

// The counterpart of DWF_ver_UnpackEntry, with the same offsets. An index that is out of range is
// ignored without notice, and the entry is cleared before writing so that nothing of its former
// contents remains.
void DWF_ver_PackEntry(int version, std::uint32_t index, std::vector<std::uint8_t>& directory, const NeutralEntryRecord& r) {
    if (version == kVersionLocal) {
        if (index < 1 || std::uint64_t{kEntry100} * index > directory.size()) return;
        std::uint8_t* e = directory.data() + kEntry100 * (index - 1);
        std::memset(e, 0, kEntry100);
        if (r.record == 0) {
            le::store<std::uint16_t>(e + 2, static_cast<std::uint16_t>(r.next));
            return;
        }
        // The local entry is narrower than the neutral one: 5 bits for the subtype, 7 for the
        // value, one byte for each attribute and 16 bits for owner, serial and chain numbers.
        // Higher bits are cut off, so a subtype of 40 would be stored as 8. The hostWord field has
        // no place here.
        e[1] = static_cast<std::uint8_t>((r.changed & 1) << 7 | (r.protect & 1) << 6 | (r.flag & 1) << 5 | (r.subtype & 31));
        e[0] = static_cast<std::uint8_t>((r.mark & 1) << 7 | (r.value & 127));
        e[7] = static_cast<std::uint8_t>(r.attrA);
        e[6] = static_cast<std::uint8_t>(r.attrB);
        e[5] = static_cast<std::uint8_t>(r.attrC);
        e[4] = static_cast<std::uint8_t>(r.attrD);
        le::store<std::uint16_t>(e + 2, r.type);
        le::store<std::uint16_t>(e + 8, static_cast<std::uint16_t>(r.owner));
        le::store<std::uint16_t>(e + 10, static_cast<std::uint16_t>(r.serial));
        le::store<std::uint32_t>(e + 12, r.record);
        le::store<std::uint32_t>(e + 16, r.secondary);
        le::store<std::uint16_t>(e + 20, static_cast<std::uint16_t>(r.previous));
        le::store<std::uint16_t>(e + 22, static_cast<std::uint16_t>(r.next));
        le::store<std::uint32_t>(e + 24, r.backList);
        le::store<std::uint32_t>(e + 28, r.linkList);
        return;
    }
    if (version != kVersionHost) return;
    if (index < 1 || (index - 1) % 12 != 0 || 4ull * (index - 1) + kEntry102 > directory.size()) return;
    std::uint8_t* e = directory.data() + 4u * (index - 1u);
    std::memset(e, 0, kEntry102);
    if (r.record == 0) {
        le::store<std::uint32_t>(e, r.next);
        return;
    }
    e[1] = static_cast<std::uint8_t>(r.subtype);
    e[0] = static_cast<std::uint8_t>(r.value);
    le::store<std::uint16_t>(e + 2, r.type);
    le::store<std::uint16_t>(e + 4, r.hostWord);
    e[7] = static_cast<std::uint8_t>(r.attrA);
    e[6] = static_cast<std::uint8_t>(r.attrB);
    le::store<std::uint16_t>(e + 8, r.attrD);
    std::uint32_t flags = (r.changed & 1u) | (r.protect & 1u) << 2 | (r.flag & 1u) << 3 | (r.mark & 1u) << 12;
    if (r.attrC == 127) flags |= 2u;
    else le::store<std::uint16_t>(e + 10, r.attrC);
    le::store<std::uint32_t>(e + 12, r.serial);
    le::store<std::uint32_t>(e + 16, flags);
    le::store<std::uint32_t>(e + 20, r.owner);
    le::store<std::uint32_t>(e + 24, r.secondary);
    le::store<std::uint32_t>(e + 28, r.record);
    le::store<std::uint32_t>(e + 32, r.backList);
    le::store<std::uint32_t>(e + 36, r.linkList);
    le::store<std::uint32_t>(e + 40, r.previous);
    le::store<std::uint32_t>(e + 44, r.next);
}

// Reads 8 bytes for the host version and 4 otherwise. No length is passed, so the caller answers
// for the bytes being there.
void DWF_ver_ReadRecordHeader(int version, const std::uint8_t* p, std::uint32_t& length, std::uint32_t& element) {
    if (version == kVersionHost) {
        length = le::u32(p);
        element = le::u32(p + 4);
    } else {
        const std::uint32_t h = le::u32(p);
        length = h & 0xffffu;
        element = h >> 16;
    }
}

void DWF_ver_WriteRecordHeader(int version, std::uint32_t length, std::uint32_t element, std::uint8_t* base,
                               std::uint32_t index) {
    // The index is a 1-based dword position, so index 1 writes at the base itself. A null base or
    // an index of 0 writes nothing; an upper bound is not checked.
    if (!base || index < 1) return;
    std::uint8_t* p = base + 4u * (index - 1u);
    if (version == kVersionHost) {
        le::store<std::uint32_t>(p, length);
        le::store<std::uint32_t>(p + 4, element);
    } else {
        le::store<std::uint32_t>(p, (length & 0xffffu) | (element << 16));
    }
}

void DWF_ver_ConvertNumberArray(int from, std::uint32_t count, const std::uint8_t* source, std::uint8_t* target) {
    // The arrays change their element width: 4 bytes to 2 from the host form, 2 bytes to 4 from
    // the local one. The target must have room for count numbers of the new width. Another version
    // writes nothing.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (from == kVersionHost) le::store<std::uint16_t>(target + 2 * i, static_cast<std::uint16_t>(map(from, le::u32(source + 4 * i))));
        else if (from == kVersionLocal) le::store<std::uint32_t>(target + 4 * i, map(from, le::u16(source + 2 * i)));
    }
}

std::uint8_t& DWF_ver_DoneBits(std::uint32_t index) {
    static std::uint8_t none = 0;
    // There is one byte for each element, but host numbers advance by 12, so they are brought back
    // to a running slot: 1, 13 and 25 use slots 1, 2 and 3. The index is a number of the target,
    // not of the source.
    const std::uint32_t k = VERCONV.to == kVersionHost ? (index == 0 ? 0 : (index - 1) / 12 + 1) : index;
    // An index outside the table gets this shared byte, so the caller can set bits without a check
    // and they have no effect. Clearing it on each call keeps them from being seen by the next
    // caller.
    none = 0;
    return k < VERCONV.done.size() ? VERCONV.done[k] : none;
}

// Gives n zeroed dwords behind those already written. It does not advance the written count; the
// callers do that once a record has succeeded, so the room of a refused record is simply used
// again.
std::uint8_t* DWF_ver_TargetRoom(std::uint32_t written, std::uint32_t n) {
    std::vector<std::uint8_t>& data = tgt().data;
    const std::size_t need = 4 * (static_cast<std::size_t>(written) + n);
    // Growing at least doubles the buffer, which keeps the number of reallocations low. The data
    // may move in the process, so a pointer obtained from an earlier call is no longer valid.
    if (data.size() < need) {
        std::size_t grown = std::max<std::size_t>(need, 2 * data.size());
        data.resize(grown);
    }
    VERCONV.capacity = static_cast<std::uint32_t>(data.size() / 4);
    VERCONV.room = VERCONV.capacity - written;
    std::uint8_t* p = data.data() + 4u * written;
    // The clearing is needed even without growth: converters leave gaps they expect to be zero,
    // and a refused record may have left bytes here.
    std::memset(p, 0, 4u * n);
    return p;
}

// Used where an element could not be carried. Elements removed on purpose, such as the 3300 and
// 3400 of a host source, call DWF_ver_DropElement directly and are not counted.
void DWF_ver_LoseElement(std::uint32_t element, std::uint16_t type) {
    DWF_ver_DropElement(element);
    ++VERCONV.losses[type];
}

// Chooses the converter by the type in the target entry and lets it write behind the written
// dwords. Only when it returns a length are the entry, the done bit and the written count updated
// together, so a refusal leaves the written count where it was.
void DWF_ver_ConvertElement(int from, int to, std::uint32_t& written, const SourceRecord& s) {
    if (!s.bytes || !VERCONV.target) return;
    (void)from;
    NeutralEntryRecord e = targetEntry(s.element);
    const std::uint16_t type = e.type & 0x3fff;
    // Type and subtype are taken before the converter runs, because several converters rename the
    // type in e. A loss is therefore counted under the type the entry had on arrival.
    const int sub = e.subtype;
    const bool host = toHost(to);
    std::uint32_t len = kNotCarried;
    if (isRealsRow(type, sub)) len = reals(s, e, written, s.element);
    else if (isTailRow(type, sub)) len = tail(s, e, written, s.element);
    else if (type == 2004) len = grid(s, e, written, s.element);
    else if (type == 1000 || type == 1010) len = note(s, e, written, s.element);
    else if (type == 3001) len = root(s, e, written, s.element);
    else if (type == 3002) len = containerDirectory(s, written, s.element);
    else if (isMemberList(type)) len = memberList(s, e, written, s.element);
    else if (type == 3004) len = containerTable(s, written, s.element);
    else if (type == 3005 || type == 3007 || type == 3099 || type == 3410) len = container(s, e, written, s.element);
    else if (type == 3008) len = property(s, written, s.element);
    else if (type == 3009) len = valueRecord(s, e, written, s.element);
    else if (type == 3110) len = patternTable(s, written, s.element);
    else if (type == 3120) len = sizeTable(s, written, s.element);
    else if (type == 3200) len = displayList(s, written, s.element);
    else if (type == 3111) len = DWF_ver_ConvertHatch(VERCONV.from, s, written);
    else if (type == 2110) len = DWF_ver_ConvertFill(VERCONV.from, s, e, written);
    else if (type == 2005) len = DWF_ver_ConvertRaster(VERCONV.from, s, written);
    else if (type == 3100) {
        if (host) {
            len = DWF_ver_ConvertColourToHost(s, e, written);
        } else {
            // The host's main record is rebuilt with its secondary.
            VERCONV.colourSource = s.bytes;
            VERCONV.colourLength = s.length;
            return;
        }
    } else if (!host && type == 3300) {
        // The settings are taken over from the record before the element is dropped, as the local
        // form keeps no element of this type here.
        DWF_ver_ReadSettings(s);
        DWF_ver_DropElement(s.element);
        return;
    } else if (!host && type == 3400) {
        // Its members went back into element 3's list.
        DWF_ver_DropElement(s.element);
        return;
    }
    if (len == kNotCarried) {
        DWF_ver_LoseElement(s.element, type);
        return;
    }
    // Positions are 1-based, so this has to be computed before the written count advances: with
    // nothing written yet the record is at position 1.
    e.record = written + 1;
    written += len;
    doneOf(s.element) |= kDoneMain;
    putTarget(s.element, e);
}

// Converts a back-reference list or a link list; the flag only selects the entry field and the
// done bit. A list that is left out still gets its done bit and an entry with position 0, so the
// element itself survives.
void DWF_ver_ConvertList(int from, int to, std::uint32_t& written, const SourceRecord& s, bool back) {
    if (!s.bytes || !VERCONV.target) return;
    NeutralEntryRecord e = targetEntry(s.element);
    std::uint32_t len = 0;
    if (toHost(to)) {
        const std::uint32_t c = vrec::u16(s, 4);
        // The count word and its numbers must fit behind the header. A length of 3 has 4 words
        // there, so a count of 3 passes and a count of 4 does not.
        if (2 * (s.length - 1) < c + 1) {
            // A list that does not hold its count is left out.
            (back ? e.backList : e.linkList) = 0;
            doneOf(s.element) |= back ? kDoneBack : kDoneLink;
            putTarget(s.element, e);
            return;
        }
        // Twice the source length always suffices: a full list of length 3 needs two header
        // dwords, the count and three numbers, which is 6. Dwords behind a shorter list stay zero.
        len = 2 * s.length;
        std::uint8_t* t = begin(written, len, s.element);
        le::store<std::uint32_t>(t + 8, c);
        DWF_ver_ConvertNumberArray(from, c, s.bytes + 6, t + 12);
    } else {
        const std::uint32_t c = s.length >= 3 ? vrec::u32(s, 8) : 0;
        // The length is tested first so that the subtraction behind it cannot wrap. The last limit
        // keeps the count within its 16-bit word.
        if (s.length < 3 || c > s.length - 3 || c > kMax16 - 1) {
            (back ? e.backList : e.linkList) = 0;
            doneOf(s.element) |= back ? kDoneBack : kDoneLink;
            putTarget(s.element, e);
            return;
        }
        // The count word and the numbers, two to a dword, behind the header.
        len = 1 + (c + 2) / 2;
        std::uint8_t* t = begin(written, len, s.element);
        le::store<std::uint16_t>(t + 4, static_cast<std::uint16_t>(c));
        DWF_ver_ConvertNumberArray(from, c, s.bytes + 12, t + 6);
    }
    (back ? e.backList : e.linkList) = written + 1;
    written += len;
    doneOf(s.element) |= back ? kDoneBack : kDoneLink;
    putTarget(s.element, e);
}

void DWF_ver_ConvertSecondary(int from, int to, std::uint32_t& written, const SourceRecord& s) {
    if (!s.bytes || !VERCONV.target) return;
    (void)from;
    NeutralEntryRecord e = targetEntry(s.element);
    const std::uint16_t type = e.type & 0x3fff;
    const bool host = toHost(to);
    std::uint32_t len = 0;
    if (type == 3100) {
        if (host) {
            // The host record gets a colour list of its own.
            e.secondary = 0;
            doneOf(s.element) |= kDoneSecondary;
            putTarget(s.element, e);
            return;
        }
        // The main record was only noted by DWF_ver_ConvertElement, so that call must come first
        // for the same element. The single record built here becomes the main record, and the
        // entry keeps no secondary.
        len = DWF_ver_ConvertColourToLocal(s, e, written);
        if (len == kNotCarried) {
            DWF_ver_LoseElement(s.element, type);
            return;
        }
        e.record = written + 1;
        e.secondary = 0;
        written += len;
        doneOf(s.element) |= kDoneMain | kDoneSecondary;
        putTarget(s.element, e);
        return;
    }
    // The two conditions are the local and the host name of the same kind of container. Testing
    // both makes the choice independent of whether its main record has already been converted and
    // renamed.
    if ((type == 3007 && e.attrA != 0) || type == 3410) {
        len = copyRecord(s, written, s.element);
    } else if (type == 3007 && !host) {
        // The entry's attributes, owner and serial come back from the record.
        const std::uint32_t n = std::min<std::uint32_t>(vrec::u16(s, 14), 8);
        std::uint8_t raw[8] = {};
        for (std::uint32_t i = 0; i < n; ++i) raw[i] = static_cast<std::uint8_t>(16 + i + 1 <= 4 * s.length ? s.bytes[16 + i] : 0);
        e.attrD = raw[0];
        e.attrC = raw[1];
        e.attrB = raw[2];
        e.attrA = raw[3];
        // The owner and the serial are restored only when the count covers them: with 6 bytes the
        // owner comes back and the serial in the entry stays. They are stored in -100 form
        // already, so the owner is not mapped.
        if (n >= 6) e.owner = le::u16(raw + 4);
        if (n >= 8) e.serial = le::u16(raw + 6);
        e.secondary = 0;
        doneOf(s.element) |= kDoneSecondary;
        putTarget(s.element, e);
        return;
    } else {
        len = keyedSecondary(s, written, s.element);
    }
    // A secondary that cannot be carried costs only itself: the element stays with position 0 and
    // no loss is counted, unlike a main record that is refused.
    if (len == kNotCarried) {
        e.secondary = 0;
        doneOf(s.element) |= kDoneSecondary;
        putTarget(s.element, e);
        return;
    }
    e.secondary = written + 1;
    written += len;
    doneOf(s.element) |= kDoneSecondary;
    putTarget(s.element, e);
}
