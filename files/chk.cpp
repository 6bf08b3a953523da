// files/chk.cpp — the working image of the drawing-image check.
#include "files/chk.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/fs.h"
#include "platform/file.h"
#include "defaults/status.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/lib.h"
#include "files/verswap.h"

namespace {

// Byte counts of the fixed header that opens each image form. The -100 header is 264 bytes, the
// -101 header 256 and the -102 header 424, and the bytes after it are read as counts or areas, so
// these sizes fix every later offset.
constexpr std::size_t kHeader100 = 264, kHeader101 = 256, kHeader102 = 424;

// Host images are big-endian; the value is read little-endian and its bytes are turned.
std::uint32_t be32(const std::uint8_t* p) { return le::swap(le::u32(p)); }
void putBe32(std::uint8_t* p, std::uint32_t v) { le::store<std::uint32_t>(p, le::swap(v)); }

// Turns a heap position into a pointer. Positions are 1-based dwords and heapTop is the first one
// past the heap: with heapTop 10 the data holds 36 bytes, position 1 is byte 0 and position 9 is
// byte 32. Position 0 and anything from heapTop on give null, which the readers and writers below
// rely on as their only bounds check. The 4ull keeps the product from wrapping in 32 bits.
std::uint8_t* dataAt(CheckImage& im, std::uint32_t d) {
    return d >= 1 && d < im.heapTop && 4ull * d <= im.data.size() ? im.data.data() + 4u * (d - 1u) : nullptr;
}
const std::uint8_t* dataAt(const CheckImage& im, std::uint32_t d) {
    return d >= 1 && d < im.heapTop && 4ull * d <= im.data.size() ? im.data.data() + 4u * (d - 1u) : nullptr;
}

// The header block's length in dwords of the record header (1, or 2 in -102).
std::uint32_t headDwords(const CheckImage& im) { return im.version == -102 ? 2 : 1; }

void writeAll(std::vector<std::uint8_t>& out, const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }

}  // namespace

// Splits the image into header, directory and data. The version set in ctx by the caller matters
// only as -102 or not; for the rest the first byte decides between -100 and -101. The parts are
// built in a local image and moved into ctx at the end, so a failure leaves an empty image there
// and does not touch ctx.version or ctx.repaired.
void DWF_chk_LoadImage(CheckContext& ctx, const std::uint8_t* image, std::size_t size, std::int16_t& status) {
    CheckImage im;
    status = 1;
    auto fail = [&](std::int16_t s) {
        status = s;
        ctx.image = CheckImage{};
    };
    if (!image) return fail(1);
    std::size_t at = 0;
    if (ctx.version == -102) {
        if (size < kHeader102) return fail(1);
        im.version = -102;
        im.header.assign(image, image + kHeader102);
        im.oFlag = image[86] == 'O';
        im.limit = be32(image + 8);
        im.heapTop = be32(image + 12);
        im.freeHead = be32(image + 420);
        const std::uint64_t extra = be32(image + 16);
        at = kHeader102;
        // Limit and heapTop are one more than the dwords they bound, so a zero needs its own case
        // or the subtraction would wrap. All sums are made in 64 bits, and a host image must hold
        // its areas in full; nothing is padded here as it is for the other forms.
        const std::uint64_t dirBytes = 4ull * (im.limit ? im.limit - 1 : 0), dataBytes = 4ull * (im.heapTop ? im.heapTop - 1 : 0);
        if (im.limit < 1 || im.heapTop < 1 || at + dirBytes + dataBytes + extra > size) return fail(1);
        im.dir.assign(image + at, image + at + dirBytes);
        im.data.assign(image + at + dirBytes, image + at + dirBytes + dataBytes);
        im.extra.assign(image + at + dirBytes + dataBytes, image + at + dirBytes + dataBytes + extra);
        // A host entry takes 12 dwords (48 bytes): limit 25 gives 24 dwords, 96 bytes, 2 entries.
        im.entries = (im.limit - 1) / 12;
    } else {
        if (size < kHeader101) return fail(1);
        im.version = -101;
        im.header.assign(image, image + kHeader101);
        if (image[0] == 'v') {
            if (size < kHeader100) return fail(1);
            im.version = -100;
            im.header.assign(image, image + kHeader100);
            // A header that starts with 'v' but lacks the 'r' at byte 2 is patched in the copy,
            // not in the caller's bytes. Both revision words at 4 and 6 become 3, so the revision
            // read just below is 3. The repaired mark reaches ctx only when the load succeeds.
            if (image[2] != 'r') {
                std::memcpy(im.header.data() + 1, "er ", 3);
                im.header[59] = '1';
                le::store<std::uint16_t>(im.header.data() + 8, 256);
                le::store<std::uint32_t>(im.header.data() + 4, 0x00030003u);
                im.repaired = true;
            }
            // The second word wins when it is not zero; the first serves only as its fallback.
            const std::uint16_t r1 = le::u16(im.header.data() + 4), r2 = le::u16(im.header.data() + 6);
            im.revision = r2 != 0 ? r2 : r1;
        }
        const std::uint8_t* h = im.header.data();
        const bool v100 = im.version == -100;
        im.oFlag = h[v100 ? 60 : 52] == 'O';
        // Refused with status 2, apart from the status 1 of a size or count failure, and before
        // any count is read.
        if (h[v100 ? 176 : 168] & 0x80) return fail(2);
        at = im.header.size();
        if (v100) {
            if (size < at + 16) return fail(1);
            im.limit = le::u32(image + at);
            im.heapTop = le::u32(image + at + 4);
            im.freeHead = le::u32(image + at + 8);
            im.serial = le::u32(image + at + 12);
            // A count with its top bit set is taken as a sign-extended 16-bit value and cut back
            // to its low half: 0xffff9c40 becomes 0x9c40, which is 40000. The pointers let the
            // loop change the fields of im in place.
            for (std::uint32_t* c : {&im.limit, &im.freeHead, &im.serial})
                if (static_cast<std::int32_t>(*c) < 0) {
                    *c &= 0xffffu;
                    im.repaired = true;
                }
            at += 16;
        } else {
            if (size < at + 8) return fail(1);
            im.limit = le::u16(image + at);
            im.heapTop = le::u16(image + at + 2);
            im.freeHead = le::u16(image + at + 4);
            im.serial = le::u16(image + at + 6);
            // The -101 count block has 16 bits a count. The value 0x7fff there means that the real
            // count stands in header word 190 (limit) or 192 (heapTop), unless that word is 0,
            // when 0x7fff itself is the count. largeCounts remembers this so that a store can
            // write the same form again.
            if (im.limit == 0x7fff && le::u16(h + 190) != 0) {
                im.limit = le::u16(h + 190);
                im.largeCounts = true;
            }
            if (im.heapTop == 0x7fff && le::u16(h + 192) != 0) {
                im.heapTop = le::u16(h + 192);
                im.largeCounts = true;
            }
            at += 8;
        }
        // The limit counts whole 32-byte entries in -100 but dwords in -101, hence the two
        // factors. With limit 13 the directory is 384 bytes (12 entries) in -100 and 48 bytes (2
        // entries) in -101.
        const std::uint64_t dirBytes = (v100 ? 32ull : 4ull) * (im.limit ? im.limit - 1 : 0);
        const std::uint64_t dataBytes = 4ull * (im.heapTop ? im.heapTop - 1 : 0);
        // Areas that do not fit are refused before anything is allocated.
        if (im.limit < 1 || im.heapTop < 1 || im.limit > 0xffffu || dirBytes > size - at) return fail(1);
        im.dir.assign(image + at, image + at + dirBytes);
        at += dirBytes;
        // The data area may be larger than what is left of the file, so the file size does not
        // bound this allocation; the 64 MiB cap does.
        if (dataBytes > 64ull * 1024 * 1024) return fail(1);
        im.data.assign(dataBytes, 0);
        // A short data area is not a failure: what is there is copied, the rest stays zero and
        // shortRead tells the caller. The directory, in contrast, had to fit whole.
        const std::size_t have = std::min<std::uint64_t>(dataBytes, size - at);
        std::copy(image + at, image + at + have, im.data.begin());
        if (have < dataBytes) im.shortRead = true;
        im.entries = v100 ? im.limit - 1 : (im.limit - 1) / 6;
    }
    // Kept once set, so a repair in an earlier member of a library is not lost when a later one
    // loads without any.
    ctx.repaired = ctx.repaired || im.repaired;
    ctx.version = im.version;
    // Only the directory of a host image is turned to machine order. Its data area stays
    // big-endian, which is why the item, real and record header functions use be32 and putBe32 for
    // -102.
    DWF_chk_SwapHostEntries(im);
    if (im.version == -100)
        DWF_chk_Report(ctx, 2, "Drawing image version -100, revision %u", static_cast<unsigned>(im.revision));
    else
        DWF_chk_Report(ctx, 2, "Drawing image version %d", static_cast<int>(im.version));
    ctx.image = std::move(im);
    status = 0;
}

// Writes header, counts, directory and data in file order and then empties ctx.image, so whatever
// is needed from the image must be taken before the call. For a version other than -100 and -101
// out stays empty and the image is kept; memberImage takes an empty out as failure.
void DWF_chk_StoreImage(CheckContext& ctx, std::vector<std::uint8_t>& out) {
    CheckImage& im = ctx.image;
    out.clear();
    if (im.version != -100 && im.version != -101) return;
    std::vector<std::uint8_t> header = im.header;
    writeAll(out, header.data(), header.size());
    if (im.version == -100) {
        std::uint8_t c[16];
        le::store<std::uint32_t>(c, im.limit);
        le::store<std::uint32_t>(c + 4, im.heapTop);
        le::store<std::uint32_t>(c + 8, im.freeHead);
        le::store<std::uint32_t>(c + 12, im.serial);
        writeAll(out, c, 16);
    } else {
        // Counts above 0x7fff go to header words 190 and 192; the free head
        // and the serial are stored as they are.
        std::uint8_t c[8];
        // This points into out, where the header already stands, so that words 190 and 192 can
        // still be changed. It must not be used after the next writeAll, which may move the
        // buffer.
        std::uint8_t* h = out.data();
        // A count kept in its header word (as loaded, or too large for the
        // block) is stored in the large form.
        const bool bigLimit = im.limit > 0x7fff || (im.limit != 0 && le::u16(h + 190) == im.limit && im.largeCounts);
        const bool bigHeap = im.heapTop > 0x7fff || (im.heapTop != 0 && le::u16(h + 192) == im.heapTop && im.largeCounts);
        // The reverse of the load: a limit of 40000 is stored as 0x7fff in the block and as 40000
        // in header word 190.
        le::store<std::uint16_t>(c, static_cast<std::uint16_t>(bigLimit ? 0x7fff : im.limit));
        le::store<std::uint16_t>(c + 2, static_cast<std::uint16_t>(bigHeap ? 0x7fff : im.heapTop));
        le::store<std::uint16_t>(c + 4, static_cast<std::uint16_t>(im.freeHead));
        le::store<std::uint16_t>(c + 6, static_cast<std::uint16_t>(im.serial));
        if (bigLimit) le::store<std::uint16_t>(h + 190, static_cast<std::uint16_t>(im.limit));
        if (bigHeap) le::store<std::uint16_t>(h + 192, static_cast<std::uint16_t>(im.heapTop));
        writeAll(out, c, 8);
    }
    writeAll(out, im.dir.data(), im.dir.size());
    writeAll(out, im.data.data(), im.data.size());
    im = CheckImage{};
}

// A reference is the form in which entries name each other: the entry number itself in -100, the
// 1-based dword at which the entry starts in -101 and -102. Entry 3 is 3, 13 and 25. The division
// also accepts a reference into the middle of an entry (14 gives 3 in -101); ElementOf is the one
// that rejects it. 0 stands for no entry.
std::uint32_t DWF_chk_RefToNumber(const CheckImage& im, std::uint32_t r) {
    if (r == 0) return 0;
    return im.version == -101 ? (r - 1) / 6 + 1 : im.version == -102 ? (r - 1) / 12 + 1 : r;
}
std::uint32_t DWF_chk_NumberToRef(const CheckImage& im, std::uint32_t k) {
    if (k == 0) return 0;
    return im.version == -101 ? 6 * k - 5 : im.version == -102 ? 12 * k - 11 : k;
}
// The entry's first dword in the directory, in every version: entry 3 is at 17 in -100, where an
// entry takes 8 dwords. The number must be at least 1, as there is no case for 0.
std::uint32_t DWF_chk_EntryPosition(const CheckImage& im, std::uint32_t k) {
    return im.version == -101 ? 6 * k - 5 : im.version == -102 ? 12 * k - 11 : 8 * k - 7;
}

// Item k counts from 0 after the record header. In -102 an item fills a dword; in the others two
// share one, the even item in the first half. For a record at 10, item 3 is the second half of
// dword 12 (10 + 1 + 3 / 2). A position outside the heap reads as 0, which a caller cannot tell
// from a stored 0.
std::uint32_t DWF_chk_ReadItem(const CheckImage& im, std::uint32_t pos, std::uint32_t k) {
    const std::uint32_t h = headDwords(im);
    if (im.version == -102) {
        const std::uint8_t* p = dataAt(im, pos + h + k);
        return p ? be32(p) : 0;
    }
    const std::uint8_t* p = dataAt(im, pos + h + k / 2);
    return p ? le::u16(p + 2 * (k % 2)) : 0;
}

void DWF_chk_WriteItem(CheckImage& im, std::uint32_t pos, std::uint32_t k, std::uint32_t value) {
    const std::uint32_t h = headDwords(im);
    if (im.version == -102) {
        if (std::uint8_t* p = dataAt(im, pos + h + k)) putBe32(p, value);
        return;
    }
    // Only the low 16 bits are stored here, and a position outside the heap is passed over without
    // a sign to the caller.
    if (std::uint8_t* p = dataAt(im, pos + h + k / 2)) le::store<std::uint16_t>(p + 2 * (k % 2), static_cast<std::uint16_t>(value));
}

// Real k counts from 0 in units of the real itself, not in items: a float of one dword in the
// work-station forms, a double of two dwords with the high half first in -102. The fixed 1 and 2
// in the positions are the header lengths that headDwords gives and must change with them.
double DWF_chk_ReadReal(const CheckImage& im, std::uint32_t pos, std::uint32_t k) {
    if (im.version == -102) {
        const std::uint8_t* a = dataAt(im, pos + 2 + 2 * k);
        const std::uint8_t* b = dataAt(im, pos + 3 + 2 * k);
        if (!a || !b) return 0;
        const std::uint64_t bits = (std::uint64_t{be32(a)} << 32) | be32(b);
        return std::bit_cast<double>(bits);
    }
    const std::uint8_t* p = dataAt(im, pos + 1 + k);
    return p ? static_cast<double>(le::f32(p)) : 0.0;
}

bool DWF_chk_ReadRecordHeader(const CheckImage& im, std::uint32_t pos, std::uint32_t& element, std::uint32_t& length) {
    if (im.version == -102) {
        const std::uint8_t* a = dataAt(im, pos);
        const std::uint8_t* b = dataAt(im, pos + 1);
        if (!a) return false;
        length = be32(a);
        // On the last dword of the heap there is no room for the second header dword. The read
        // still succeeds with element 0, since FreeRange can leave a single unused dword there.
        element = b ? be32(b) : 0;
        return true;
    }
    const std::uint8_t* p = dataAt(im, pos);
    if (!p) return false;
    length = le::u16(p);
    element = le::u16(p + 2);
    return true;
}


void DWF_chk_WriteReal(CheckImage& im, std::uint32_t pos, std::uint32_t k, double value) {
    if (im.version == -102) {
        std::uint8_t* a = dataAt(im, pos + 2 + 2 * k);
        std::uint8_t* b = dataAt(im, pos + 3 + 2 * k);
        // Both halves are looked up before either is written, so a real at the edge of the heap is
        // never half changed.
        if (!a || !b) return;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        putBe32(a, static_cast<std::uint32_t>(bits >> 32));
        putBe32(b, static_cast<std::uint32_t>(bits));
        return;
    }
    if (std::uint8_t* p = dataAt(im, pos + 1 + k)) le::store<std::uint32_t>(p, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

bool DWF_chk_WriteRecordHeader(CheckImage& im, std::uint32_t pos, std::uint32_t element, std::uint32_t length) {
    if (im.version == -102) {
        std::uint8_t* a = dataAt(im, pos);
        std::uint8_t* b = dataAt(im, pos + 1);
        if (!a || !b) return false;
        putBe32(a, length);
        putBe32(b, element);
        return true;
    }
    std::uint8_t* p = dataAt(im, pos);
    // A length or element that does not fit in 16 bits is refused rather than cut, because a
    // shortened length would send a walk from record to record to the wrong place.
    if (!p || length > 0xffffu || element > 0xffffu) return false;
    le::store<std::uint16_t>(p, static_cast<std::uint16_t>(length));
    le::store<std::uint16_t>(p + 2, static_cast<std::uint16_t>(element));
    return true;
}

std::uint32_t DWF_chk_HeaderDwords(const CheckImage& im) { return headDwords(im); }

// Marks a stretch of the heap as unused by writing record headers with element 0 over it. One
// header cannot carry more than 0xffff dwords in the 16-bit forms, so 70000 dwords become a record
// of 65535 and one of 4465. The contents behind the headers are not cleared. If a header cannot be
// written the rest of the stretch is left as it was.
void DWF_chk_FreeRange(CheckImage& im, std::uint32_t pos, std::uint32_t length) {
    const std::uint32_t most = im.version == -102 ? 0xffffffffu : 0xffffu;
    while (length > 0) {
        std::uint32_t piece = std::min(length, most);
        // A piece too short for a two-dword header is one unused dword each.
        if (piece < headDwords(im)) {
            for (std::uint32_t i = 0; i < piece; ++i)
                if (std::uint8_t* p = dataAt(im, pos + i)) std::memset(p, 0, 4);
        } else if (!DWF_chk_WriteRecordHeader(im, pos, 0, piece)) {
            return;
        }
        pos += piece;
        length -= piece;
    }
}

std::uint32_t DWF_chk_RefToEntry(const CheckImage& im, std::uint32_t r) { return im.version == -100 ? 8 * r - 7 : r; }

// Checks a reference and gives its entry number, or 0. Turning the number back must give the same
// reference: in -101 reference 13 is entry 3, while 14 also divides to 3 but turns back to 13 and
// is refused.
std::uint32_t DWF_chk_ElementOf(const CheckImage& im, std::uint32_t r) {
    if (r == 0 || r >= im.limit) return 0;
    const std::uint32_t k = DWF_chk_RefToNumber(im, r);
    return k >= 1 && k <= im.entries && DWF_chk_NumberToRef(im, k) == r ? k : 0;
}

namespace {
// The same sizes in dwords are 8, 6 and 12, the steps used by EntryPosition and NumberToRef.
std::size_t entryBytes(const CheckImage& im) { return im.version == -100 ? 32 : im.version == -101 ? 24 : 48; }
std::uint8_t* entryAt(CheckImage& im, std::uint32_t k) {
    const std::size_t n = entryBytes(im);
    return k >= 1 && k <= im.entries && k * n <= im.dir.size() ? im.dir.data() + (k - 1) * n : nullptr;
}
const std::uint8_t* entryAt(const CheckImage& im, std::uint32_t k) {
    const std::size_t n = entryBytes(im);
    return k >= 1 && k <= im.entries && k * n <= im.dir.size() ? im.dir.data() + (k - 1) * n : nullptr;
}
}  // namespace

// Brings the three entry layouts into one CheckEntry. It returns false only when there is no entry
// k. An entry whose record is 0 returns true with just position and previous filled in, so callers
// must look at record before they use other fields.
bool DWF_chk_UnpackEntry(const CheckImage& im, std::uint32_t k, CheckEntry& e) {
    e = CheckEntry{};
    const std::uint8_t* b = entryAt(im, k);
    if (!b) return false;
    e.position = DWF_chk_EntryPosition(im, k);
    if (im.version == -102) {
        // Machine order (the directory is turned at load): the first word
        // holds the 7-bit value in its low byte and the subtype in its high
        // byte, as the work-station forms do.
        e.record = le::u32(b + 28);
        if (e.record == 0) {
            e.previous = le::u32(b);
            return true;
        }
        e.value7 = b[0];
        e.subtype = b[1];
        e.type = le::u16(b + 2) & 0x3fff;
        e.hostWord = le::u16(b + 4);
        e.attr6 = b[6];
        e.attr7 = b[7];
        e.attr4 = static_cast<std::uint8_t>(le::u16(b + 8));
        const std::uint32_t flags = le::u32(b + 16);
        // In -102 the value 127 has no number of its own in the entry: flag bit 2 stands for it,
        // whatever the word at 10 holds. PackEntry does the reverse, setting the bit and storing 0
        // in the word.
        e.attr5 = (flags & 2u) ? 127 : static_cast<std::uint8_t>(le::u16(b + 10));
        e.serial = le::u32(b + 12);
        e.changed = flags & 1u;
        e.protect = flags & 4u;
        e.flag = flags & 8u;
        e.mark = flags & 0x1000u;
        e.owner = le::u32(b + 20);
        e.secondary = le::u32(b + 24);
        e.backList = le::u32(b + 32);
        e.linkList = le::u32(b + 36);
        e.previous = le::u32(b + 40);
        e.next = le::u32(b + 44);
        return true;
    }
    const bool v100 = im.version == -100;
    e.record = v100 ? le::u32(b + 12) : le::u16(b + 14);
    if (e.record == 0) {
        // With record 0 the word that otherwise holds the type carries previous instead, which is
        // why record is read first.
        e.previous = le::u16(b + 2);
        return true;
    }
    e.value7 = b[0] & 0x7f;
    e.mark = b[0] & 0x80;
    e.subtype = b[1] & 0x1f;
    e.flag = b[1] & 0x20;
    e.protect = b[1] & 0x40;
    e.changed = b[1] & 0x80;
    e.type = le::u16(b + 2) & 0x3fff;
    e.attr4 = b[4];
    e.attr5 = b[5];
    e.attr6 = b[6];
    e.attr7 = b[7];
    e.owner = le::u16(b + 8);
    if (v100) {
        e.serial = le::u16(b + 10);
        e.secondary = le::u32(b + 16);
        e.backList = le::u32(b + 24);
        e.linkList = le::u32(b + 28);
    } else {
        e.secondary = le::u16(b + 10);
        e.serial = le::u16(b + 12);
        e.backList = le::u16(b + 16);
        e.linkList = le::u16(b + 18);
    }
    e.previous = le::u16(b + 20);
    e.next = le::u16(b + 22);
    return true;
}

// The mirror of UnpackEntry; the offsets of the two must be changed together. The entry is zeroed
// first, so bits that UnpackEntry does not carry, such as the top two of the type word, are gone
// after an unpack and pack. In -100 and -101 hostWord has no place and is dropped.
void DWF_chk_PackEntry(CheckImage& im, std::uint32_t k, const CheckEntry& e) {
    std::uint8_t* b = entryAt(im, k);
    if (!b) return;
    if (im.version == -102) {
        std::memset(b, 0, 48);
        if (e.record == 0) {
            le::store<std::uint32_t>(b, e.previous);
            return;
        }
        b[0] = static_cast<std::uint8_t>(e.value7);
        b[1] = static_cast<std::uint8_t>(e.subtype);
        le::store<std::uint16_t>(b + 2, e.type);
        le::store<std::uint16_t>(b + 4, e.hostWord);
        b[6] = e.attr6;
        b[7] = e.attr7;
        le::store<std::uint16_t>(b + 8, e.attr4);
        le::store<std::uint16_t>(b + 10, e.attr5 == 127 ? 0 : e.attr5);
        le::store<std::uint32_t>(b + 12, e.serial);
        le::store<std::uint32_t>(b + 16, (e.changed ? 1u : 0u) | (e.attr5 == 127 ? 2u : 0u) | (e.protect ? 4u : 0u) |
                                             (e.flag ? 8u : 0u) | (e.mark ? 0x1000u : 0u));
        // The order of this list is the layout: seven dwords from byte 20 (owner) to byte 44
        // (next), with record third, at byte 28, where UnpackEntry looks first.
        const std::uint32_t refs[] = {e.owner, e.secondary, e.record, e.backList, e.linkList, e.previous, e.next};
        for (int i = 0; i < 7; ++i) le::store<std::uint32_t>(b + 20 + 4 * i, refs[i]);
        return;
    }
    const bool v100 = im.version == -100;
    const std::size_t n = v100 ? 32 : 24;
    std::memset(b, 0, n);
    if (e.record == 0) {
        le::store<std::uint16_t>(b + 2, static_cast<std::uint16_t>(e.previous));
        return;
    }
    b[0] = static_cast<std::uint8_t>((e.value7 & 0x7f) | (e.mark ? 0x80 : 0));
    b[1] = static_cast<std::uint8_t>((e.subtype & 0x1f) | (e.flag ? 0x20 : 0) | (e.protect ? 0x40 : 0) | (e.changed ? 0x80 : 0));
    le::store<std::uint16_t>(b + 2, e.type);
    b[4] = e.attr4;
    b[5] = e.attr5;
    b[6] = e.attr6;
    b[7] = e.attr7;
    le::store<std::uint16_t>(b + 8, static_cast<std::uint16_t>(e.owner));
    if (v100) {
        le::store<std::uint16_t>(b + 10, static_cast<std::uint16_t>(e.serial));
        le::store<std::uint32_t>(b + 12, e.record);
        le::store<std::uint32_t>(b + 16, e.secondary);
        le::store<std::uint32_t>(b + 24, e.backList);
        le::store<std::uint32_t>(b + 28, e.linkList);
    } else {
        le::store<std::uint16_t>(b + 10, static_cast<std::uint16_t>(e.secondary));
        le::store<std::uint16_t>(b + 12, static_cast<std::uint16_t>(e.serial));
        le::store<std::uint16_t>(b + 14, static_cast<std::uint16_t>(e.record));
        le::store<std::uint16_t>(b + 16, static_cast<std::uint16_t>(e.backList));
        le::store<std::uint16_t>(b + 18, static_cast<std::uint16_t>(e.linkList));
    }
    le::store<std::uint16_t>(b + 20, static_cast<std::uint16_t>(e.previous));
    le::store<std::uint16_t>(b + 22, static_cast<std::uint16_t>(e.next));
}

// Works on the directory in place. It runs once at load and once more in memberImage before the
// bytes are written; between the two, UnpackEntry and PackEntry expect machine order.
void DWF_chk_SwapHostEntries(CheckImage& im) {
    if (im.version != -102) return;
    for (std::size_t at = 0; at + 48 <= im.dir.size(); at += 48) DWF_ver_SwapEntry(im.dir.data() + at);
}

CheckLibrary::~CheckLibrary() { close(); }
void CheckLibrary::close() {
    if (fd >= 0) ::close(fd);
    // Without this the destructor would close the same number again after an explicit close, by
    // then perhaps another open file.
    fd = -1;
}

// The screen and the log are decided apart: printMode limits what is shown, while the log takes
// messages of every level. Text beyond 511 characters is cut.
void DWF_chk_Report(const CheckContext& ctx, int level, const char* format, ...) {
    const bool show = ctx.printMode >= level, log = ctx.logFlag && ctx.log;
    if (!show && !log) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (show) kvdtrdv_status_printf("%s\n", text);
    if (log) kvdtrdv_log_printf(ctx.log, "%s\n", text);
}

namespace {

bool readFile(const char* path, std::vector<std::uint8_t>& bytes) {
    const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return false;
    struct stat st {};
    bool ok = false;
    // Empty files and those over 256 MiB are refused before the buffer is made.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= 256ll * 1024 * 1024) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        ok = DWF_fs_ReadAt(fd, 0, bytes.data(), bytes.size());
    }
    ::close(fd);
    return ok;
}

std::int64_t fileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// The next member of the library named by the context: its header kept, its
// image read into bytes. 0, or the load status.
std::int16_t nextMember(CheckContext& ctx, std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& tail) {
    CheckLibrary& lib = ctx.lib;
    if (!lib.indexed) {
        // Set before the index is read, so a failed index is not tried again; later calls then
        // find no open file or no offsets and return 3.
        lib.indexed = true;
        std::int16_t table = -1, version = 0;
        std::int32_t count = 0;
        const std::int16_t read = DWF_lib_ReadIndex(ctx.path.c_str(), table, count, lib.offsets, version);
        // The directory table is copied into the context and freed at once, also when the index
        // read reported a failure, so no table number is held between calls.
        if (table >= 0) {
            for (std::size_t i = 0; i < lib.offsets.size(); ++i) {
                std::array<std::uint8_t, 50> e{};
                DWF_dir_GetEntry(table, static_cast<std::int32_t>(i), e.data());
                lib.entries.push_back(e);
            }
            DWF_dir_Free(table);
        }
        if (read != 0 && read != kNoMemory) {
            lib.offsets.clear();
            return read;
        }
        lib.version = version;
        if (version == -100 || version == -102) lib.fd = DWF_fs_OpenNative(ctx.path.c_str(), 0);
        if (lib.fd < 0) {
            DWF_chk_Report(ctx, 2, "Library %s cannot be opened", ctx.path.c_str());
            lib.offsets.clear();
            return 3;
        }
    }
    // Status 3 is also the regular end of the library, once next has passed the last member.
    if (lib.fd < 0 || lib.next >= lib.offsets.size() || lib.next >= lib.entries.size()) return 3;
    // Moved on before the member is read, so after a failure the next call goes to the following
    // member instead of meeting the same one again.
    const std::size_t i = lib.next++;
    ctx.entry = lib.entries[i];
    ctx.entry[12] = ctx.entry[19] = ctx.entry[40] = 0;
    const std::int64_t size = fileSize(lib.fd), at = lib.offsets[i];
    const std::size_t headBytes = lib.version == -102 ? kHostHeadBytes : kLibraryEntryHeadBytes;
    lib.memberHeader.assign(headBytes, 0);
    if (size < 0 || at + static_cast<std::int64_t>(headBytes) > size ||
        !DWF_fs_ReadAt(lib.fd, at, lib.memberHeader.data(), headBytes))
        return -1;
    // The index walk has already checked that every member lies in the file.
    const std::int64_t length = le::u32(lib.memberHeader.data());
    // Checked before the resize, so a wrong length in the member header cannot ask for a buffer
    // larger than the file.
    if (at + static_cast<std::int64_t>(headBytes) + length > size) return -1;
    bytes.resize(static_cast<std::size_t>(length));
    if (length > 0 && !DWF_fs_ReadAt(lib.fd, at + static_cast<std::int64_t>(headBytes), bytes.data(), bytes.size()))
        return -1;
    // The parts that follow a work-station member go back with it.
    tail.clear();
    if (lib.version == -100) {
        std::int64_t pos = at + static_cast<std::int64_t>(headBytes) + length;
        // The member header gives the number of parts in its word at 4. Each part has a head of
        // its own whose first dword is its length, and is stored in tail with that head: parts of
        // 100 and 40 bytes make a tail of two heads and 140 bytes.
        const int parts = le::u16(lib.memberHeader.data() + 4);
        for (int k = 0; k < parts; ++k) {
            std::uint8_t part[kLibraryEntryHeadBytes];
            if (pos + kLibraryEntryHeadBytes > size || !DWF_fs_ReadAt(lib.fd, pos, part, sizeof part)) return -1;
            const std::int64_t n = le::u32(part);
            if (pos + kLibraryEntryHeadBytes + n > size) return -1;
            const std::size_t was = tail.size();
            tail.resize(was + kLibraryEntryHeadBytes + static_cast<std::size_t>(n));
            if (!DWF_fs_ReadAt(lib.fd, pos, tail.data() + was, tail.size() - was)) return -1;
            pos += kLibraryEntryHeadBytes + n;
        }
    }
    return 0;
}

}  // namespace

// Loads either the next library member or the single file at path, after dropping what the
// previous load left. Status -1 means that the bytes could not be read; otherwise it comes from
// nextMember or LoadImage. A short data area still gives status 0, with readCount 2 as its sign.
void DWF_chk_LoadForCheck(const char* path, CheckContext& ctx, std::int16_t& status, std::int16_t& readCount) {
    status = -1;
    readCount = 0;
    ctx.image = CheckImage{};
    ctx.memberTail.clear();
    std::vector<std::uint8_t> bytes;
    if (ctx.library) {
        status = nextMember(ctx, bytes, ctx.memberTail);
        if (status != 0) return;
        // -100 here also covers -101: LoadImage tells them apart by the first byte and puts the
        // version it found back into ctx.
        ctx.version = ctx.lib.version == -102 ? -102 : -100;
    } else {
        if (!readFile(path, bytes)) return;
        ctx.version = -100;
    }
    DWF_chk_LoadImage(ctx, bytes.data(), bytes.size(), status);
    if (status == 0 && ctx.image.shortRead) {
        readCount = 2;
        const std::uint64_t have = bytes.size(), want = ctx.image.header.size() + (ctx.version == -100 ? 16u : ctx.version == -101 ? 8u : 0u) +
                                                       ctx.image.dir.size() + ctx.image.data.size();
        DWF_chk_Report(ctx, 2, "Data area short by %llu bytes", static_cast<unsigned long long>(want > have ? want - have : 0));
    } else if (status == 1) {
        DWF_chk_Report(ctx, 2, "Directory area short");
    }
}

namespace {

// The image in the form of its own version: -100 and -101 as stored, -102
// as a host member image (header with the size, its counts big-endian).
bool memberImage(CheckContext& ctx, std::vector<std::uint8_t>& out) {
    CheckImage& im = ctx.image;
    if (im.version != -102) {
        DWF_chk_StoreImage(ctx, out);
        return !out.empty();
    }
    // From here on the directory is in host order and the entry functions can no longer be used on
    // it.
    DWF_chk_SwapHostEntries(im);
    if (im.header.size() < kHeader102) return false;
    // 416 is the 424-byte header less 4 bytes for each of the two counts, which are one above the
    // dwords they bound. Limit 25 and heapTop 101 give 416 + 504 = 920, the same as 424 + 96 +
    // 400.
    const std::uint64_t size = 416ull + 4ull * (std::uint64_t{im.limit} + im.heapTop) + im.extra.size();
    if (size > 0xffffffffull) return false;
    out.assign(im.header.begin(), im.header.begin() + kHeader102);
    putBe32(out.data(), static_cast<std::uint32_t>(size));
    putBe32(out.data() + 4, 400);
    putBe32(out.data() + 8, im.limit);
    putBe32(out.data() + 12, im.heapTop);
    putBe32(out.data() + 16, static_cast<std::uint32_t>(im.extra.size()));
    putBe32(out.data() + 420, im.freeHead);
    writeAll(out, im.dir.data(), im.dir.size());
    writeAll(out, im.data.data(), im.data.size());
    writeAll(out, im.extra.data(), im.extra.size());
    im = CheckImage{};
    return true;
}

}  // namespace

// Writes nothing unless the check ended with 0. A library member is appended to the output
// library, with its own header and the parts that followed it; a single file is replaced at its
// own path. Status stays -1 until a write has succeeded or an append has given its own status.
void DWF_chk_SaveChecked(const char* path, CheckContext& ctx, std::int16_t checkStatus, std::int16_t& status) {
    status = -1;
    if (checkStatus != 0) return;
    if (ctx.library) {
        std::vector<std::uint8_t> out;
        const std::vector<std::uint8_t> head = ctx.lib.memberHeader;
        // Must be read before memberImage, which empties ctx.image when it succeeds.
        const bool host = ctx.image.version == -102;
        if (!memberImage(ctx, out) || head.size() != (host ? std::size_t{kHostHeadBytes} : std::size_t{kLibraryEntryHeadBytes}))
            return;
        status = host ? DWF_chk_AppendHostMember(ctx.outputLibrary.c_str(), head.data(), out.data(), out.size())
                      : DWF_chk_AppendMember(ctx.outputLibrary.c_str(), head.data(), out.data(), out.size(), ctx.memberTail);
        return;
    }
    if (!path || (ctx.image.version != -100 && ctx.image.version != -101)) return;
    std::vector<std::uint8_t> out;
    DWF_chk_StoreImage(ctx, out);
    // The checked image replaces the file whole, keeping its mode.
    if (PF_file_Replace(path, std::string(reinterpret_cast<const char*>(out.data()), out.size())) == PF_FILE_OK) status = 0;
}

namespace {

// Appends a member head and its bytes to a library of the version given,
// creating the library (with its file head for -100) when missing. The
// library is changed through a replacement (platform/file.h) that starts as
// a kernel copy of it: a failed or interrupted append leaves it as it was,
// and a new one is not made. A file that is not a library of that version,
// or that holds as many members as an index reads, is refused.
std::int16_t appendTo(const char* path, const std::uint8_t* memberHeader, std::size_t headBytes, const std::uint8_t* image,
                      std::size_t length, const std::vector<std::uint8_t>& tail, std::int16_t version) {
    if (!path || !*path || !memberHeader || (!image && length > 0) || length > 0xffffffffu) return -111;
    PF_Replacement change;
    struct stat st {};
    const bool exists = ::lstat(path, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return -111;
    // An existing library is changed through a copy, a missing one is started new. Each return
    // below that comes before Commit leaves the name at path untouched.
    if (exists ? DWF_fs_BeginChange(path, change) != 0 : change.Begin(path, PF_REPLACE_NEW) != PF_FILE_OK) return -111;
    const int fd = change.fd();
    const bool fileHead = version == -100;
    std::uint8_t count[2] = {};
    if (exists) {
        std::int16_t kind = 0;
        if (DWF_lib_DetectVersion(fd, kind) != 0 || kind != version) return 1;
        if (DWF_lib_CountMembers(fd, kind) >= kDirectoryLookupEntries) return kStatusLibraryFull;
        if (fileHead && !DWF_fs_ReadAt(fd, 0, count, 2)) return -1;
    } else if (fileHead) {
        std::uint8_t head[kLibraryHeadBytes] = {};
        // The first two bytes stay 0 as the member count, which is raised to 1 at the end; the
        // marker follows without its closing zero.
        std::memcpy(head + 2, kLibraryMarker, sizeof kLibraryMarker - 1);
        if (!change.Write(head, sizeof head)) return -1;
    }
    // The checks above may have moved the file position, and the member must go behind everything
    // already there.
    if (::lseek(fd, 0, SEEK_END) < 0) return -1;
    std::vector<std::uint8_t> member(memberHeader, memberHeader + headBytes);
    // The length in the copied header is that of the member as it was read; the checked image may
    // differ in size, so it is set anew.
    le::store<std::uint32_t>(member.data(), static_cast<std::uint32_t>(length));
    bool ok = change.Write(member.data(), headBytes) && change.Write(image, length) && change.Write(tail.data(), tail.size());
    // Only a -100 library has a count in its file head. It is rewritten after the member is
    // complete, and only in the pending replacement, so count and members become visible together
    // at Commit.
    if (ok && fileHead) {
        le::store<std::uint16_t>(count, static_cast<std::uint16_t>(le::u16(count) + 1));
        ok = ::lseek(fd, 0, SEEK_SET) == 0 && change.Write(count, 2);
    }
    return ok && change.Commit() == PF_FILE_OK ? 0 : -1;
}

}  // namespace

std::int16_t DWF_chk_AppendMember(const char* path, const std::uint8_t memberHeader[256], const std::uint8_t* image,
                                  std::size_t length, const std::vector<std::uint8_t>& parts) {
    return appendTo(path, memberHeader, kLibraryEntryHeadBytes, image, length, parts, -100);
}

std::int16_t DWF_chk_AppendHostMember(const char* path, const std::uint8_t memberHeader[128], const std::uint8_t* image,
                                      std::size_t length) {
    // Host members have no parts, so the tail is empty.
    return appendTo(path, memberHeader, kHostHeadBytes, image, length, {}, -102);
}
