// Editing inside element payloads: inserted dwords, attribute words, curve
// spans and the boundary loops of area fills.
#include <cmath>
#include <cstring>

#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/payload.h"

namespace pl = ms::payload;

// Rewrites parts of an element through its handle: dwords inserted into the payload, attribute
// words, curve spans and boundary loop points. Insertion changes the record's length, so it
// reserves heap room and may move the record. The two list point functions rely on boundaryLoop to
// find the loop, then read or write behind its two head dwords.
void MS_elem_InsertDataWords(const ElementHandle& h, int n, int pos, const std::uint32_t* data, Status& err) {
    err = 1;
    Status bad = 0;
    MS_elem_CheckHandle(h, bad);
    if (bad != 0 || n <= 0 || MS_model_IsWriteProtected(h.model) != 0) return;
    auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int length = MS_heap_ReadWord(record::lengthWord(r));
    const int payload = length - 1;
    if (pos < 0 || pos > payload) return;
    // The length word is 16 bits.
    if (length + n > 0xFFFF) {
        err = status::noRoom;
        return;
    }
    Status st = 0;
    if (static_cast<std::uint32_t>(r + length) == CURMODEL.header.heapTop) {
        MS_heap_ReserveSpace(0, n + 2, st);
        if (st != 0) {
            err = status::noRoom;
            return;
        }
        // The offset is taken again from the directory after the reservation, not carried over it.
        r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
        const std::int32_t at = record::payloadDword(r, pos);
        // The tail moves first; writing the data before it would overwrite it.
        MS_heap_MoveDwords(at + n, at, payload - pos);
        MS_heap_WriteDwords(data, at, n);
        MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(length + n));
        CURMODEL.header.heapTop += static_cast<std::uint32_t>(n);
        err = 0;
        return;
    }
    // A record that does not end at the heap top is rebuilt there. Length 5, pos 2 and n 3 give
    // length 8: two old dwords at top + 1, the data at top + 3, two old dwords at top + 6.
    MS_heap_ReserveSpace(0, length + n + 1, st);
    if (st != 0) {
        err = status::noRoom;
        return;
    }
    r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const auto top = static_cast<std::int32_t>(CURMODEL.header.heapTop);
    MS_heap_WriteDword(top, static_cast<std::uint32_t>(length + n) | (std::uint32_t{h.number} << 16));
    MS_heap_MoveDwords(top + 1, r + 1, pos);
    MS_heap_WriteDwords(data, top + 1 + pos, n);
    MS_heap_MoveDwords(top + 1 + pos + n, r + 1 + pos, payload - pos);
    MS_heap_WriteWord(record::numberWord(r), 0);
    MS_dir_WriteDword(dirent::recordDword(h.number), static_cast<std::uint32_t>(top));
    CURMODEL.header.heapTop = static_cast<std::uint32_t>(top + length + n);
    err = 0;
}

// Op 2 writes, any other op reads. The whole set is fetched first, so a write keeps the words
// outside the range.
void MS_elem_AttrWords(int op, const ElementHandle& h, int n, int index, std::int16_t* buf) {
    if (n <= 0 || index < 0 || index + n > kAttributeWords) return;
    Status bad = 0;
    MS_elem_CheckHandle(h, bad);
    if (bad != 0) return;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (op == 2) {
        std::memcpy(rec + index, buf, static_cast<std::size_t>(n) * sizeof(std::int16_t));
        MS_attr_PackDirectoryEntry(h, rec);
        return;
    }
    std::memcpy(buf, rec + index, static_cast<std::size_t>(n) * sizeof(std::int16_t));
}

void MS_elem_SwapHandles(ElementHandle& a, ElementHandle& b) {
    const ElementHandle t = a;
    a = b;
    b = t;
}

// Conic spans overlap: span 1 fills dwords 4 to 15 and span 2 starts at 14, so writing a span also
// sets the next one's start point.
void MS_elem_SetCurveSpan(const ElementHandle& h, int i, const float* s) {
    const pl::Info e = pl::info(h);
    if (i < 1) return;
    if (e.type == etype::conic) {
        pl::write(h, e.len, 10 * i - 6, 12, s);
        return;
    }
    if (e.type != etype::curve12) return;
    const double dx = double{s[10]} - s[0], dy = double{s[11]} - s[1];
    const double chord = std::sqrt(dx * dx + dy * dy);
    // From (0, 0) to (3, 4) the chord is 5 and k 0.2, so s[2] = 10 is stored as 2. A zero or
    // non-finite chord gives k 0 and a stored chord of 0.
    const double k = chord > 0 && std::isfinite(chord) ? 1.0 / chord : 0.0;
    const float v[9] = {s[0],
                        s[1],
                        static_cast<float>(s[2] * k),
                        static_cast<float>(s[3] * k),
                        static_cast<float>(k == 0 ? 0.0 : chord),
                        s[10],
                        s[11],
                        static_cast<float>(s[8] * k),
                        static_cast<float>(s[9] * k)};
    pl::write(h, e.len, 5 * i - 1, 9, v);
}

namespace {

constexpr int kFirstLoopDword = 9;

}  // namespace

// Loop n, counted from 1, is reached by stepping over those before it: with loops of 10 and 8
// dwords the second starts at dword 19. at and points are set only on success.
bool ms::payload::boundaryLoop(const ElementHandle& h, int len, int n, int& at, int& points) {
    if (pl::info(h).type != 2110) return false;
    int pos = kFirstLoopDword;
    for (int k = 1;; ++k) {
        std::uint32_t head[2] = {};
        if (!pl::fits(len, pos, 2)) return false;
        MS_elem_ReadData(h, 2, pos, head);
        const int size = static_cast<int>(head[0] & 0xFFFFu);
        // A loop length of 0, or one past the payload, ends the walk.
        if (size < 2 || pos + size > len) return false;
        if (k == n) {
            at = pos;
            points = static_cast<int>(head[1] & 0xFFFFu);
            // Two head dwords, then two per point: 10 dwords hold at most 4 points, whatever the
            // stored count says.
            if (points > (size - 2) / 2) points = (size - 2) / 2;
            return true;
        }
        pos += size;
    }
}

// When the loop has more than max points, the first max are still delivered and counted, but err
// is 1.
void MS_elem_GetListPoint(int n, std::int16_t& count, float* out, int max, const ElementHandle& h, Status& err) {
    count = 0;
    err = 1;
    if (n < 1 || n > kMaxBoundaryLoops) return;
    const pl::Info e = pl::info(h);
    int at = 0, points = 0;
    if (!pl::boundaryLoop(h, e.len, n, at, points)) return;
    const int k = points < max ? points : (max > 0 ? max : 0);
    if (!pl::read(h, e.len, at + 2, 2 * k, out)) return;
    count = static_cast<std::int16_t>(k);
    err = k == points ? 0 : 1;
}

// Replaces the first count points only; the loop cannot grow here, and its stored count stays.
void MS_elem_SetListPoint(int n, int count, const float* points, const ElementHandle& h, Status& err) {
    err = 1;
    if (n < 1 || n > kMaxBoundaryLoops || count < 0) return;
    const pl::Info e = pl::info(h);
    int at = 0, have = 0;
    if (!pl::boundaryLoop(h, e.len, n, at, have) || count > have) return;
    if (pl::write(h, e.len, at + 2, 2 * count, points)) err = 0;
}

// Triple k counts from 0; a negative k gives three handles with number 0 in h's model.
void MS_elem_ReadTriple(const ElementHandle& h, int k, ElementHandle out[3]) {
    std::uint16_t w[3] = {};
    if (k >= 0) MS_elem_ReadWords(h, 3, 3 * k, w);
    for (int i = 0; i < 3; ++i) out[i] = ElementHandle{h.model, w[i]};
}
