// Drawing data (kind 9: line-style table, size tables, colours, grid and the
// host settings not taken over) and display data (kind 10: display-list
// entries, area fills and three curve forms).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "display/colour.h"
#include "display/dlist.h"
#include "files/head.h"
#include "hostx/code.h"
#include "hostx/fill.h"
#include "hostx/fixed.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/hatch.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/size.h"

namespace {

// Payload words a colour record must hold as a minimum, words 0 to 125. Word 0, which also carries
// the record's code, is copied with them.
constexpr int kColourWords = 126;
// This limit leaves out the four leading values, so a stored curve has at most 1546 + 4 = 1550
// words, the same ceiling as kMaxPolylineValues.
constexpr int kMaxCurveValues = 1546;
constexpr int kMaxPolylineValues = 1550;
constexpr float kMaxCurveSecond = 772.0f;
constexpr int kMaxBoundaries = 100;
constexpr int kMaxBoundaryPoints = 1000;
// The 4-bit view numbers of a display-list colour give percentages in steps of this.
constexpr int kViewColourScale = 6;

// Gives the bit pattern, not a rounded integer: elements are stored as 32-bit words, so reals pass
// through here unchanged.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Decides only whether the refusal is printed by name. A setting that is not listed here is not
// taken over either; it just raises the warning without a message.
bool refusedSetting(int code) {
    static constexpr int kSingle[] = {2, 34, 70, 80, 131, 132, 141, 151, 200, 220, 300, 777};
    for (int c : kSingle)
        if (c == code) return true;
    return (code >= 9 && code <= 14) || (code >= 50 && code <= 59) || (code >= 101 && code <= 104) ||
           (code >= 121 && code <= 123) || (code >= 202 && code <= 204) || (code >= 207 && code <= 210);
}

}  // namespace

// Handles one record per call and sorts records by pass: pass 0 takes codes 3, 4 and 310, any
// other pass takes the rest. A record of the other pass returns with status 0 and changes nothing,
// so the same records can be offered in both passes.
void HX_imp_ReadDrawingData(int pass, std::int32_t position, std::int32_t length, const ImportRequest&,
                            std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    const std::uint32_t w0 = HX_rec_Payload(position, 0);
    const int code = static_cast<int>(w0 & 0xFFFF);
    // The length counts one word more than the payload, so valid payload indexes run from 0 to
    // words - 1.
    const int words = length - 1;
    const bool early = code == 3 || code == 4 || code == 310;
    if ((pass == 0) != early) return;
    switch (code) {
    case 3: {
        // At most 18 styles, each named by an offset inside the record.
        const int n = static_cast<int>((w0 >> 16) & 0xFF);
        // Entry r lies in word r + 1, so n entries need n + 1 words: 18 styles need at least 19
        // words. This keeps the reads in the loop inside the record.
        if (n > 18 || n + 1 > words) {
            status = kHxDamaged;
            return;
        }
        for (int r = 0; r < n; ++r) {
            const int off = static_cast<int>(HX_rec_Payload(position, r + 1) & 0xFFFF);
            // Offset 0 would point back at the code word and an offset of words or more would
            // leave the record. Styles stored before a bad offset stay in the state although the
            // record is reported as damaged.
            if (off < 1 || off >= words) {
                status = kHxDamaged;
                return;
            }
            // The offset leads to a word of the same record, and the style is the second byte from
            // the top of that word.
            s.lineStyles[r] = static_cast<std::int16_t>((HX_rec_Payload(position, off) >> 16) & 0xFF);
        }
        return;
    }
    case 4: {
        // The position is remembered before the checks, so it is available even when the table
        // itself is not written.
        s.sizeRecord = position;
        if (MS_heap_ReadWord(8) != 0 || words < 2) return;
        std::vector<std::uint32_t> pairs;
        for (int r = 0; r < words - 1 && r < kSizeTableEntries; ++r) {
            // Each table entry is a pair of the size's bits and a zero word, which is why the
            // count handed over below is half the vector's size.
            pairs.push_back(bitsOf(HX_rec_GetReal(position, r + 1)));
            pairs.push_back(0);
        }
        if (MS_elem_WriteSizeTable(static_cast<int>(pairs.size() / 2), pairs.data()) == 100) status = kHxFatal;
        return;
    }
    case 310: s.noteSizeRecord = position; return;
    case 5: {
        // A short record is refused whole before anything is copied, so colours read earlier stay
        // as they were. The status stays 0: this is a warning, not a failure.
        if (length < kColourWords + 1) {
            HX_msg_Print(kSevBoth, 1018, "a colour record too short for the drawing's colours");
            HX_imp_Warn(9);
            return;
        }
        for (int i = 0; i < kColourWords; ++i) s.colours[i] = HX_rec_Payload(position, i);
        s.userColoursRead = true;
        // The list describes one record only. Without clearing, a second colour record would
        // append to the entries of the first.
        s.pendingColours.clear();
        // Words after the fixed 126 each carry two host characters in their upper half; the lower
        // half is ignored. Reading stops at word 1023 even in a longer record.
        for (int i = kColourWords; i < words && i < 1024; ++i) {
            const std::uint32_t w = HX_rec_Payload(position, i);
            const std::uint8_t host[2] = {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16)};
            std::uint8_t out[8] = {' ', ' '};
            std::int32_t len = 2;
            std::int16_t wide = 0;
            HX_code_ConvertField(2, HostReleaseLevel, len, host, out, sizeof out, wide);
            // The first character goes into the low byte, the reverse of the host word, where it
            // is the top byte.
            s.pendingColours.push_back(std::uint32_t{out[0]} | std::uint32_t{out[1]} << 8);
        }
        return;
    }
    case 205: {
        if (length < 10) {
            status = 1;
            return;
        }
        const std::uint32_t w1 = HX_rec_Payload(position, 1), w2 = HX_rec_Payload(position, 2);
        const int u = static_cast<int>(w1 & 0xFFFF);
        // The split index u counts from the record's start, and both counts follow from it and the
        // length. With length 14 and u 11 there are 3 x spacings in words 7 to 9 and 3 y spacings
        // in words 10 to 12, the last payload word.
        const int nx = u - 8, ny = length - u;
        // Spacing counts of a damaged record are refused before they are read.
        if (nx < 0 || ny < 0 || nx + ny > kGridMaxSpacings || 7 + nx + ny > words) {
            status = kHxDamaged;
            return;
        }
        GridHeader gh;
        gh.words[0] = static_cast<std::int16_t>(w1 >> 16);
        gh.words[1] = static_cast<std::int16_t>(w2 & 0xFFFF);
        gh.words[2] = static_cast<std::int16_t>(w2 >> 16);
        gh.words[3] = static_cast<std::int16_t>(nx);
        gh.words[4] = static_cast<std::int16_t>(ny);
        const std::uint32_t w5 = HX_rec_Payload(position, 5), w6 = HX_rec_Payload(position, 6);
        gh.words[5] = static_cast<std::int16_t>(w5 & 0xFFFF);
        gh.words[6] = static_cast<std::int16_t>(w5 >> 16);
        gh.words[7] = static_cast<std::int16_t>(w6 & 0xFFFF);
        gh.words[8] = static_cast<std::int16_t>(w6 >> 16);
        float origin[2], xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
        HX_rec_GetReals(position, 2, 3, origin);
        if (nx > 0) HX_rec_GetReals(position, nx, 7, xs);
        if (ny > 0) HX_rec_GetReals(position, ny, 7 + nx, ys);
        ElementHandle g{};
        Status err = 0;
        MS_grid_Access(2, g, gh, origin, xs, ys, err);
        if (err != 0) {
            status = err == 1 ? 1 : kHxFatal;
            return;
        }
        std::int16_t rec[10] = {}, len = 0;
        // The ten attributes are read first so that writing them back changes only entry 2, which
        // takes the same value as the first grid header word.
        MS_attr_GetAttributes10(g, rec, len);
        rec[2] = static_cast<std::int16_t>(w1 >> 16);
        MS_attr_SetElementAttributes(g, rec);
        return;
    }
    default:
        if (refusedSetting(code) || code == 5) HX_msg_Print(kSevBoth, 1018, "a host setting of the drawing");
        HX_imp_Warn(9);
        return;
    }
}

// Turns one display record into a drawing element, a display-list entry or an area fill. The three
// curve forms share one path: reals are read, turned into words, stored under a type set in rq,
// and the record is marked with the element's number only if storing succeeded. A code that no
// branch names leaves status 0.
void HX_imp_ReadDisplayData(std::int32_t position, std::int32_t length, const ImportRequest& request,
                            std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    const std::uint32_t w0 = HX_rec_Payload(position, 0);
    const int code = static_cast<int>(w0 & 0xFFFF);
    // The branches overwrite the type words, so they work on a copy and leave the caller's request
    // unchanged.
    ImportRequest rq = request;
    ElementHandle h{};
    switch (code) {
    case 10: {
        int d = length - 7;
        std::int32_t holder = position;
        // A single trailing value means that the curve's values are in another record, named by
        // the low half of word 5. Only one such step is followed. A holder of length 27 gives d =
        // 20, so 24 values are stored: four from this record and twenty from the holder.
        if (d == 1) {
            holder = HX_rec_ToPosition(static_cast<std::uint16_t>(HX_rec_Payload(position, 5) & 0xFFFF));
            if (!HX_rec_IsRecord(holder) || HX_rec_DecodeHeader(holder).length < 7) {
                status = kHxDamaged;
                return;
            }
            d = HX_rec_DecodeHeader(holder).length - 7;
        }
        if (d < 0 || length < 6) {
            status = 1;
            return;
        }
        // The count must be limited before the vector is sized, because the same d then bounds the
        // read from the holder.
        d = std::min(d, kMaxCurveValues);
        std::vector<float> v(static_cast<std::size_t>(d) + 4);
        HX_rec_GetReals(position, 4, 1, v.data());
        v[1] = std::min(v[1], kMaxCurveSecond);
        if (d > 0) HX_rec_GetReals(holder, d, 6, v.data() + 4);
        std::vector<std::uint32_t> w(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) w[i] = bitsOf(v[i]);
        rq.w[0] = 15;
        rq.w[1] = 3;
        HX_imp_StoreElement(rq, static_cast<int>(w.size()), w.data(), h, status);
        if (status == 0) HX_rec_MarkElement(position, h.number);
        return;
    }
    case 49: {
        const int d = std::min(length - 2, kMaxPolylineValues);
        if (d < 1) {
            status = 1;
            return;
        }
        std::vector<float> v(static_cast<std::size_t>(d));
        HX_rec_GetReals(position, d, 1, v.data());
        // The first value is replaced by the number of pairs that follow, worked out from what was
        // really read, so it still fits after a cut. At the limit, d = 1550 gives (1550 - 1) / 2 =
        // 774.
        v[0] = static_cast<float>((d - 1) / 2);
        std::vector<std::uint32_t> w(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) w[i] = bitsOf(v[i]);
        rq.w[0] = 21;
        rq.w[1] = 0;
        if (rq.w[3] > 7) rq.w[3] = 0;
        HX_imp_StoreElement(rq, d, w.data(), h, status);
        if (status == 0) HX_rec_MarkElement(position, h.number);
        return;
    }
    case 100: {
        const int d = length - 1;
        if (d < 1) return;
        std::vector<float> v(static_cast<std::size_t>(d));
        // Reading starts at word 0, so the word with the record's code is stored as the element's
        // first value.
        HX_rec_GetReals(position, d, 0, v.data());
        std::vector<std::uint32_t> w(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) w[i] = bitsOf(v[i]);
        rq.w[0] = 25;
        rq.w[1] = 0;
        HX_imp_StoreElement(rq, d, w.data(), h, status);
        if (status == 0) HX_rec_MarkElement(position, h.number);
        return;
    }
    case 203: {
        if (!IMPOPTIONS.restartTest || length <= 4 || !s.restart) return;
        // The mark is set before the entry is checked, so it remains even if the entry is skipped
        // or refused below.
        DWF_head_StateBlock()[hdr::kOMark] = 'O';
        std::uint8_t host[20];
        // Takes the 20 characters from words 1 to 5, top byte first: i = 5 reads word 2 shifted
        // right by 16, its second byte.
        for (int i = 0; i < 20; ++i) host[i] = static_cast<std::uint8_t>(HX_rec_Payload(position, 1 + i / 4) >> (24 - 8 * (i % 4)));
        std::uint8_t name[32] = {};
        std::int32_t len = 20;
        std::int16_t wide = 0;
        HX_code_ConvertField(3, HostReleaseLevel, len, host, name, sizeof name, wide);
        char id[21];
        std::memset(id, ' ', 20);
        // The conversion may change the length, so it is limited to the 20 places of id. A shorter
        // name keeps the blanks set before it, and the closing zero stays outside the copied part.
        std::memcpy(id, name, static_cast<std::size_t>(std::clamp(len, 0, 20)));
        id[20] = 0;
        const std::uint32_t w7 = HX_rec_Payload(position, 7), w9 = HX_rec_Payload(position, 9),
                            w10 = HX_rec_Payload(position, 10);
        const int listPosition = static_cast<std::int16_t>(HX_rec_Payload(position, 8) & 0xFFFF);
        const std::int16_t flag = listPosition <= 1 ? 1 : 0;
        const int kind = static_cast<int>(w7 >> 24);
        int colour = 0;
        // The second byte of word 0 tells how word 9 holds the colour: 1 means three 8-bit parts,
        // 2 a colour number in the low half, anything else three 4-bit parts. A 4-bit part of 15
        // becomes 15 * 6 = 90.
        switch ((w0 >> 16) & 0xFF) {
        case 1: colour = DSP_colour_NearestUser(static_cast<int>((w9 >> 16) & 0xFF), static_cast<int>((w9 >> 8) & 0xFF),
                                                static_cast<int>(w9 & 0xFF));
            break;
        case 2: colour = static_cast<int>(w9 & 0xFFFF); break;
        default:
            colour = DSP_colour_NearestUser(static_cast<int>((w9 >> 24) & 0xF) * kViewColourScale,
                                            static_cast<int>((w9 >> 20) & 0xF) * kViewColourScale,
                                            static_cast<int>((w9 >> 16) & 0xF) * kViewColourScale);
            break;
        }
        if ((HX_rec_Payload(position, 6) & 0xFFFF) > 200) return;
        // This must come before the write to s.order, which uses listPosition - 1 as its index. It
        // also means that the flag is 1 only for the entry in place 1.
        if (listPosition < 1 || listPosition > 200) {
            status = kHxDamaged;  // the list holds 200 places
            return;
        }
        ++s.orderCount;
        // Maps the place in the list to the running number of the entry. If a place occurs twice,
        // the later entry's number replaces the earlier one.
        s.order[listPosition - 1] = static_cast<std::uint16_t>(s.orderCount);
        status = DSP_dlist_StoreEntry(s.orderCount, flag, static_cast<std::int16_t>(listPosition),
                                      static_cast<std::int16_t>(colour), static_cast<std::int16_t>(kind),
                                      static_cast<std::int16_t>(w10 >> 24), id);
        return;
    }
    case 205:
        HX_imp_ReadFill(position, length, request, status);
        if (status == 0) s.hasFills = true;
        return;
    default:
        // Codes below 10, 11 and 51 to 82 are refused with status 1. Code 51 depends on the
        // request's w[3]: 1 and 0 give different warnings, and any other value passes silently
        // with status 0.
        if (code < 10 || code == 11 || (code == 51 && request.w[3] == 1)) {
            HX_msg_Print(kSevBoth, 1018, "a display record of a kind not taken over");
            HX_imp_Warn(10);
            status = 1;
        } else if ((code == 51 && request.w[3] == 0) || (code >= 52 && code <= 82)) {
            HX_msg_Print(kSevBoth, 1018, "a display record of the host's own kind");
            HX_imp_Warn(8);
            status = 1;
        }
        return;
    }
}

// Works in three stages: decode and check the whole record, store an element with nine head words,
// then append one block per boundary. A damaged record is therefore found before anything is
// stored, and a failure after storing deletes the element again.
void HX_imp_ReadFill(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status) {
    // Starts as a failure, so no exit can pass for success by omission; the exits below each set
    // their own value.
    status = 100;
    const int words = length - 1;
    const std::uint32_t w0 = HX_rec_Payload(position, 0);
    const int b = static_cast<int>(w0 >> 24);
    if (((w0 >> 16) & 0xFF) == 0) {
        HX_msg_Print(kSevBoth, 1018, "an area fill of a form not taken over");
        status = 1;
        return;
    }
    // b is the word where the fill's own eight words start. They fill b to b + 7 and the
    // boundaries follow, so with b = 5 the payload needs at least 13 words.
    if (b < 3 || b + 8 > words) {
        status = kHxDamaged;  // its parts pass the record
        return;
    }
    float circle[3];
    // With b = 5 there are four reals in front, taken as two opposite corners; the circle is
    // centred between them and passes through the first. For corners (0, 0) and (6, 8) and a
    // factor of one half, the centre is (3, 4) and the radius 5.
    if (b == 5) {
        float c[4];
        HX_rec_GetReals(position, 4, 1, c);
        circle[0] = (c[0] + c[2]) * hxfix::kFillHalfFactor;
        circle[1] = (c[1] + c[3]) * hxfix::kFillHalfFactor;
        circle[2] = static_cast<float>(std::hypot(double{c[0]} - circle[0], double{c[1]} - circle[1]));
    } else {
        HX_rec_GetReals(position, 3, 1, circle);
    }
    const std::uint32_t p0 = HX_rec_Payload(position, b), p1 = HX_rec_Payload(position, b + 1);
    std::int16_t key = static_cast<std::int16_t>(p0 >> 16);
    const int n = static_cast<int>(p1 & 0xFF);
    const int second = static_cast<int>((p1 >> 8) & 0xFF);
    const int form = static_cast<int>(p1 >> 24);
    // A non-zero second byte makes the fill solid. Form 0 is accepted only for solid fills, while
    // form 1 may be either solid or patterned.
    if (n > kMaxBoundaries || form > 1 || (form != 1 && second == 0)) {
        HX_msg_Print(kSevBoth, 1018, "an area fill of too many boundaries or of another form");
        status = 1;
        return;
    }
    if (second != 0) {
        if (key != 0) HX_msg_Print(kSevBoth, 1013, "A solid area fill names a pattern too: it is taken as solid.");
        // The key has to be settled before the angle and spacing conversions, which take it as an
        // argument, and before the head word and the pattern lookup.
        key = 17;
    }
    float v[5];
    HX_rec_GetReals(position, 5, b + 3, v);
    HX_fill_ConvertAngle(key, v[2], 0);
    float sp[2] = {v[3], v[4]};
    HX_fill_ConvertSpacing(key, sp, 0);
    v[3] = sp[0];
    v[4] = sp[1];
    // The boundaries, each checked against the record before anything is stored.
    struct Boundary {
        std::vector<float> points;
    };
    std::vector<Boundary> boundaries;
    int at = b + 8;
    for (int i = 0; i < n; ++i) {
        if (at >= words) {
            status = kHxDamaged;  // the boundaries pass the record
            return;
        }
        const int t = static_cast<int>(HX_rec_Payload(position, at) & 0xFFFF);
        // The length word t counts itself, and the rest are coordinate pairs: t = 9 gives 4 points
        // in the next 8 words. With an even t the odd word left over is skipped.
        const int p = (t - 1) / 2;
        if (p > kMaxBoundaryPoints) {
            HX_msg_Print(kSevBoth, 1018, "an area fill boundary of too many points");
            status = 1;
            return;
        }
        // At least 3 words means at least one point, which the closing step further down relies on
        // when it repeats points[0] and points[1]. It also makes the walk through the record move
        // forward each time.
        if (t < 3 || at + t > words) {
            status = kHxDamaged;
            return;
        }
        Boundary bd;
        bd.points.resize(static_cast<std::size_t>(2 * p));
        HX_rec_GetReals(position, 2 * p, at + 1, bd.points.data());
        boundaries.push_back(std::move(bd));
        at += t;
    }
    // The key takes the low half and the boundary count the high half: key 17 with 2 boundaries
    // gives 0x00020011. The 16-bit unsigned cast keeps a negative key from spreading its sign into
    // the count.
    std::uint32_t head[9] = {static_cast<std::uint16_t>(key) | static_cast<std::uint32_t>(n) << 16,
                             bitsOf(circle[0]), bitsOf(circle[1]), bitsOf(circle[2]), bitsOf(v[0]), bitsOf(v[1]),
                             bitsOf(v[2]), bitsOf(v[3]), bitsOf(v[4])};
    ImportRequest rq = request;
    rq.w[0] = 2110;
    rq.w[1] = 0;
    rq.w[3] = request.w[3];
    if (second != 0) rq.w[5] = static_cast<std::int16_t>(second);
    ElementHandle h{};
    std::int16_t st = 0;
    HX_imp_StoreElement(rq, 9, head, h, st);
    if (st != 0) {
        status = st;
        return;
    }
    // Removes the partly built element and reports the given status. The result of the deletion
    // itself is not passed on.
    auto drop = [&](std::int16_t s) {
        Status ds = 0;
        MS_elem_DeleteElement(h, ds);
        status = s;
    };
    // Insert position for the next block. It starts just after the nine head words and grows by
    // each block's size, so the boundaries keep the record's order.
    std::int16_t len = 9;
    for (const Boundary& bd : boundaries) {
        const int p = static_cast<int>(bd.points.size() / 2);
        std::vector<std::uint32_t> block;
        // The low half holds the block's full size: two leading words, 2p coordinates and the
        // repeated first point. For p = 4 that is 12 words, and the next word counts 5 points
        // because the closing one is included.
        block.push_back(static_cast<std::uint32_t>(2 * p + 4) | 1u << 16);
        block.push_back(static_cast<std::uint32_t>(p + 1) | 1u << 16);
        for (float f : bd.points) block.push_back(bitsOf(f));
        // Repeats the first point at the end, so that the stored boundary closes on itself.
        block.push_back(bitsOf(bd.points[0]));
        block.push_back(bitsOf(bd.points[1]));
        Status is = 0;
        MS_elem_InsertDataWords(h, static_cast<int>(block.size()), len, block.data(), is);
        if (is != 0) return drop(is == 100 ? kHxFatal : 1);
        len = static_cast<std::int16_t>(len + static_cast<std::int16_t>(block.size()));
    }
    Status cs = 0;
    MS_hatch_CountPatternUse(key, cs);
    // A non-zero status leads to the built-in pattern for this key being stored and registered. If
    // either step fails, the fill is dropped too, so it does not stay behind without its pattern.
    if (cs != 0) {
        ElementHandle pattern{};
        Status ps = 0;
        MS_hatch_StoreBuiltinPattern(key, pattern, ps);
        if (ps == 0) MS_hatch_RegisterPattern(key, pattern, ps);
        if (ps != 0) return drop(1);
    }
    // Marking comes last, so that the record is not tied to an element that one of the failures
    // above has deleted.
    HX_rec_MarkElement(position, h.number);
    status = 0;
}
