// display/font.cpp — the stroke-font file with its glyph cache, the sample
// drawing of the text-input panel, and the keyed lookup files.
#include "display/font.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "store/blk.h"

// Supplies stroke glyphs by character code and values by text key, both from installed files. A
// glyph request opens the font on first use, looks in a list of slots ordered by use, reads the
// file on a miss, and decodes the stroke bytes into the one point buffer of GLYPHCACHE, so each
// request overwrites the points of the one before. Failures along the way end in a built-in
// fallback glyph. The keyed lookup is separate: DSP_font_OpenKeyFile must accept a file before
// DSP_font_LookupKey finds anything, and repeated lookups continue through the caller's state.
GlyphCache GLYPHCACHE;

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not handed a null one.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Stays open between glyph requests, since each miss reads from it; DSP_font_CloseGlyphs closes
// it.
File fontFile;

// The fallback glyph: a box standing on the baseline with a cross bar, pen up
// and absolute, then drawing: (24, 0) up to (24, 100), across to (104, 100),
// down to (104, 0), back to (24, 0); then the bar from (24, 50) to (104, 50).
constexpr std::uint8_t kFallback[] = {0x80, 24, 0,  0xA0, 24, 100, 104, 100, 104, 0,  24, 0,
                                      0x80, 24, 50, 0xA0, 104, 50};

// Marks a code without a glyph in the offset table (all 32 bits set). Such a code gets the
// fallback without a damage message.
constexpr std::int32_t kNoOffset = -1;

// The handle alone proves nothing once the block table has been emptied elsewhere, so the size is
// compared too before the block is read, moved or freed.
bool blockUsable() {
    auto& c = GLYPHCACHE;
    return c.block >= 0 && MS_blk_Size(c.block) == kGlyphBlockBytes;
}

// The font file's path for messages.
const char* fontPath() {
    const char* path = kvdtrdv_install_path(kStrokeFontFile);
    return path ? path : kStrokeFontFile;
}

// Null when the path can't be built, can't be converted or the file doesn't open. The caller owns
// the result and must close it.
std::FILE* openInstalled(const char* rel) {
    const char* path = kvdtrdv_install_path(rel);
    std::string native;
    if (!path || PF_path_ToNative(path, native) != 0) return nullptr;
    return std::fopen(native.c_str(), "rb");
}

// All n bytes or failure: a short read at the end of the file counts as failed, though out may
// then be partly overwritten.
bool readAt(long position, void* out, std::size_t n) {
    std::FILE* f = fontFile.get();
    if (!f || position < 0 || std::fseek(f, position, SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, f) == n;
}

void openFont() {
    auto& c = GLYPHCACHE;
    // Set before anything can fail, so a missing font is tried once and not again for each glyph;
    // only DSP_font_CloseGlyphs clears it.
    c.opened = 1;
    fontFile.reset(openInstalled(kStrokeFontFile));
    std::uint8_t n[2];
    if (!fontFile || std::fseek(fontFile.get(), 0, SEEK_END) != 0) {
        c.unusable = 1;
        return;
    }
    c.fileSize = std::ftell(fontFile.get());
    if (c.fileSize < 2 || !readAt(0, n, 2)) {
        c.unusable = 1;
        return;
    }
    c.highest = le::u16(n);
    // The offsets of codes 0..N end at 6 + 4 N: a file shorter than that was
    // cut, and the codes whose offsets are gone get the fallback.
    if (const long table = 6 + 4L * c.highest; c.fileSize < table)
        kvdtrdv_status_printf("Stroke font %s is cut short: %ld of the %ld bytes of its glyph table; codes past the "
                              "end are drawn with the fallback glyph\n",
                              fontPath(), c.fileSize, table);
    c.block = MS_blk_Allocate(kGlyphBlockBytes);
    if (c.block < 0) {
        c.unusable = 1;
        kvdtrdv_status_printf("Stroke font: no memory for the glyph cache (%d bytes)\n", kGlyphBlockBytes);
        kvdtrdv_status_printf("Stroke font: notes are drawn with the fallback glyph\n");
        return;
    }
    // Chains all slots into the free list, 0 to 1 to 2 and so on, with the last one ended by -1
    // below. The list by use starts empty.
    for (int i = 0; i < kGlyphSlots; ++i) c.slots[i] = GlyphSlot{0, 0, static_cast<std::int16_t>(i + 1), 0};
    c.slots[kGlyphSlots - 1].next = -1;
    c.freeHead = 0;
    c.leastRecent = c.mostRecent = -1;
    c.used = 0;
}

// Writes to the same points, count and box as a real glyph, but takes no slot and no block bytes.
void decodeFallback() {
    auto& c = GLYPHCACHE;
    DSP_font_DecodeGlyph(kFallback, sizeof kFallback, c.points, c.count, c.box);
}

// The first glyph of an open font whose place or length does not fit the
// file, said once: every such glyph gets the fallback.
void sayDamagedGlyph(std::uint16_t code) {
    auto& c = GLYPHCACHE;
    if (c.damageSaid) return;
    c.damageSaid = 1;
    kvdtrdv_status_printf("Stroke font %s: the glyph of code %u does not fit the file (it is cut short or damaged); "
                          "such glyphs are drawn with the fallback glyph\n",
                          fontPath(), static_cast<unsigned>(code));
}

// The slot must already be out of both lists, because its next link is overwritten. In an empty
// list it becomes the least recent one as well.
void appendMostRecent(std::int16_t s) {
    auto& c = GLYPHCACHE;
    c.slots[s].next = -1;
    if (c.mostRecent < 0) c.leastRecent = s;
    else c.slots[c.mostRecent].next = s;
    c.mostRecent = s;
}

}  // namespace

const std::uint8_t* DSP_font_FallbackStrokes(std::int32_t& n) {
    n = static_cast<std::int32_t>(sizeof kFallback);
    return kFallback;
}

// Puts the cache back into its starting state, so the next glyph request opens the font anew. The
// block is freed before the assignment, which forgets its handle.
void DSP_font_CloseGlyphs() {
    auto& c = GLYPHCACHE;
    fontFile.reset();
    if (blockUsable()) MS_blk_Free(c.block);
    c = GlyphCache{};
}

// Reads a stream of control bytes and coordinate pairs. The points array must hold kGlyphMaxPoints
// entries; null strokes or a length of 0 give a count of 0.
void DSP_font_DecodeGlyph(const std::uint8_t* s, std::int32_t n, GlyphPoint* points, std::int32_t& count,
                          GlyphBox& box) {
    count = 0;
    box = GlyphBox{};
    int pen = 0, relative = 0;
    int x = 0, y = 0;
    for (std::int32_t i = 0; s && i < n;) {
        const std::uint8_t b = s[i];
        // A set top bit marks a control byte: bit 5 is the pen, bit 4 relative mode, and both hold
        // until the next one. 0xA0 is pen down and absolute, 0x80 pen up and absolute.
        if (b & 0x80) {
            pen = (b >> 5) & 1;
            relative = (b >> 4) & 1;
            ++i;
            continue;
        }
        // A first coordinate without its second ends the glyph; no half point is stored.
        if (i + 1 >= n) break;
        const std::uint8_t b2 = s[i + 1];
        i += 2;
        if (relative) {
            // Seven-bit two's complement, from -64 to 63: 0x3F is 63, 0x40 is -64 and 0x7F is -1.
            auto signed7 = [](std::uint8_t v) { return (v & 0x40) ? static_cast<int>(v & 0x7F) - 128 : v & 0x7F; };
            x += signed7(b);
            y += signed7(b2);
        } else {
            x = b;
            y = b2;
        }
        // Points beyond the array are dropped, and the box covers only those kept.
        if (count >= kGlyphMaxPoints) break;
        points[count++] = GlyphPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                     static_cast<std::int16_t>(pen)};
        // Pen-up points widen the box too, so it can be larger than the visible strokes.
        box.xmin = std::min<std::int16_t>(box.xmin, static_cast<std::int16_t>(x));
        box.ymin = std::min<std::int16_t>(box.ymin, static_cast<std::int16_t>(y));
        box.xmax = std::max<std::int16_t>(box.xmax, static_cast<std::int16_t>(x));
        box.ymax = std::max<std::int16_t>(box.ymax, static_cast<std::int16_t>(y));
    }
}

// Drops the least recently used glyph and closes the gap it leaves, so the stroke bytes always
// fill the block from 0 to used. With used 300 and a glyph of 40 bytes at 100, the 160 bytes from
// 140 move down to 100, offsets above 100 fall by 40, and used becomes 260.
void DSP_font_EvictGlyph() {
    auto& c = GLYPHCACHE;
    const std::int16_t s = c.leastRecent;
    if (s < 0) return;
    c.leastRecent = c.slots[s].next;
    if (c.leastRecent < 0) c.mostRecent = -1;
    const std::int32_t off = c.slots[s].offset, n = c.slots[s].bytes;
    const std::int32_t tail = c.used - off - n;
    if (tail > 0 && blockUsable()) MS_blk_MoveBytes(c.block, off, off + n, tail);
    // Must follow the byte move with the same n, or the remaining slots would point into other
    // glyphs' strokes. The evicted slot is already unlinked and is not visited.
    for (std::int16_t k = c.leastRecent; k >= 0; k = c.slots[k].next)
        if (c.slots[k].offset > off) c.slots[k].offset = static_cast<std::uint16_t>(c.slots[k].offset - n);
    c.used -= n;
    // The slot goes to the head of the free list, where DSP_font_GetGlyph takes its next one.
    c.slots[s] = GlyphSlot{0, 0, c.freeHead, 0};
    c.freeHead = s;
}

// Returns 1 in every case, with the fallback standing in for a glyph it can't supply. Points
// refers to the cache's own buffer and holds only until the next request.
std::int32_t DSP_font_GetGlyph(std::uint16_t code, const GlyphPoint*& points, std::int32_t& count, GlyphBox& box) {
    auto& c = GLYPHCACHE;
    points = c.points;
    auto done = [&] {
        count = c.count;
        box = c.box;
        return 1;
    };
    if (!c.opened) openFont();
    if (!c.unusable && !blockUsable()) c.unusable = 1;  // the block table was emptied under the cache
    if (c.unusable || code > c.highest) {
        decodeFallback();
        return done();
    }
    // A hit: the slot becomes the most recent one.
    std::int16_t prev = -1, s = c.leastRecent;
    // The search starts at the least recent slot and remembers the one before, needed to unlink a
    // hit. The guard limits the walk to the number of slots, so the code is compared once more
    // afterwards.
    for (int guard = 0; s >= 0 && c.slots[s].code != code && guard < kGlyphSlots; ++guard) {
        prev = s;
        s = c.slots[s].next;
    }
    if (s >= 0 && c.slots[s].code == code) {
        // A slot that is already the most recent stays put. For any other, a successor exists, so
        // the list is not empty when the slot is appended again.
        if (s != c.mostRecent) {
            if (prev < 0) c.leastRecent = c.slots[s].next;
            else c.slots[prev].next = c.slots[s].next;
            appendMostRecent(s);
        }
        const GlyphSlot& g = c.slots[s];
        // The cache keeps stroke bytes, not points, so a hit is decoded again but needs no file
        // access.
        MS_blk_ReadBytesLong(c.block, g.offset, c.strokes, g.bytes);
        DSP_font_DecodeGlyph(c.strokes, g.bytes, c.points, c.count, c.box);
        return done();
    }
    // A miss: one glyph read from the file. A glyph whose length or place does
    // not fit the file or the block gets the fallback and is not cached.
    std::uint8_t word[4];
    // The table is a two-byte highest code N and N + 1 offsets of four bytes, hence 2 + 4 (N + 1)
    // = 6 + 4 N. For N = 255 the glyphs start at byte 1026, and the offset of code 65 is read at
    // 262.
    const long glyphArea = 6 + 4L * c.highest;
    if (!readAt(2 + 4L * code, word, 4) || static_cast<std::int32_t>(le::u32(word)) == kNoOffset) {
        decodeFallback();
        return done();
    }
    const long at = glyphArea + static_cast<long>(le::u32(word));
    std::uint8_t length[2];
    // Offsets count from the end of the table. The lower bound catches a sum that turned negative
    // where long has 32 bits.
    if (at < glyphArea || at + 2 > c.fileSize || !readAt(at, length, 2)) {
        sayDamagedGlyph(code);
        decodeFallback();
        return done();
    }
    const std::int32_t L = le::u16(length);
    // The stored length includes its own two bytes: 20 means 18 bytes of strokes. A glyph larger
    // than the whole block is refused here, since no amount of evicting would make room.
    if (L < 2 || L - 2 > kGlyphBlockBytes || at + L > c.fileSize) {
        sayDamagedGlyph(code);
        decodeFallback();
        return done();
    }
    const std::int32_t n = L - 2;
    // Neither list has been touched yet, so a failed read leaves the cache as it was.
    if (n > 0 && !readAt(at + 2, c.strokes, static_cast<std::size_t>(n))) {
        decodeFallback();
        return done();
    }
    ++c.fileReads;
    // A slot is secured first and unlinked before more glyphs are evicted for space, because each
    // eviction puts its own slot on the free list.
    if (c.freeHead < 0) DSP_font_EvictGlyph();
    const std::int16_t slot = c.freeHead;
    c.freeHead = c.slots[slot].next;
    while (kGlyphBlockBytes - c.used < n && c.leastRecent >= 0) DSP_font_EvictGlyph();
    // Appending at used keeps the block without gaps, as DSP_font_EvictGlyph expects.
    if (n > 0) MS_blk_WriteBytesLong(c.block, c.used, c.strokes, n);
    // A glyph of no strokes is cached as well, with 0 bytes, so asking for it again does not read
    // the file.
    c.slots[slot] = GlyphSlot{code, static_cast<std::uint16_t>(c.used), -1, static_cast<std::uint16_t>(n)};
    c.used += n;
    appendMostRecent(slot);
    DSP_font_DecodeGlyph(c.strokes, n, c.points, c.count, c.box);
    return done();
}

std::int32_t DSP_font_GetGlyphOfText(const std::uint8_t* text, int kind, const GlyphPoint*& points,
                                     std::int32_t& count, GlyphBox& box) {
    count = 0;
    points = GLYPHCACHE.points;
    if (!text) return 0;
    // Kind 1 takes one byte as the code; any other kind takes two, low byte first, so the text
    // must then hold at least two bytes. A code of 0 is the end of the text and yields no glyph.
    const std::uint16_t code = kind == 1 ? text[0] : le::u16(text);
    if (code == 0) return 0;
    return DSP_font_GetGlyph(code, points, count, box);
}

void DSP_font_DrawSample(const std::uint8_t* text, int kind, int size) {
    if (size < 1 || size > 100) return;
    const GlyphPoint* p = nullptr;
    std::int32_t n = 0;
    GlyphBox box;
    if (!DSP_font_GetGlyphOfText(text, kind, p, n, box) || n == 0) return;
    // Each half of an axis keeps the glyph inside the cell of 128 about 64.
    auto half = [](int low, int high) {
        // Shrinks the axis until the side reaching further out fits: low = -64 gives 64 / 128 =
        // 0.5, and high = 192 gives the same. The smallest of both sides and the cap wins.
        const double a = low < 0 ? 64.0 / (64.0 - low) : 1.0;
        const double b = high > 127 ? 64.0 / (high - 64.0) : 1.0;
        return std::min({a, b, kSampleScaleCap});
    };
    const double sx = half(box.xmin, box.xmax) * size * kSampleUnit;
    const double sy = half(box.ymin, box.ymax) * size * kSampleUnit;
    GwPoint previous{};
    for (std::int32_t i = 0; i < n; ++i) {
        // Moves the cell's centre, 64, to the origin, so the sample is drawn around (0, 0).
        const GwPoint q{static_cast<float>((p[i].x - 64) * sx), static_cast<float>((p[i].y - 64) * sy)};
        // A line is drawn only to a pen-down point with one before it; a pen-up point just moves
        // the start of the next line.
        if (p[i].pen && i > 0) GW_draw_Polyline({previous, q});
        previous = q;
    }
}

// --- Keyed lookup files --------------------------------------------------------------

namespace {

// The count leaves out the header record. A file may be held while valid is 0, and lookups then
// find nothing.
struct KeyFile {
    File file;
    std::int32_t count = 0;
    std::int16_t valid = 0;
    char name[kKeyFileNameChars] = {};
};
KeyFile keyFile;

// The back field is how many records earlier the first record with the same key lies, 0 for the
// first itself.
struct KeyRecord {
    std::uint8_t key[kKeyChars];
    std::uint8_t back;
    std::uint16_t value;
};

// Record 0 is the header, so data records are numbered from 1. The bytes are taken apart one field
// at a time, which keeps struct padding and byte order out of the file format.
bool readRecord(std::int32_t r, KeyRecord& out) {
    std::uint8_t b[kKeyRecordBytes];
    std::FILE* f = keyFile.file.get();
    if (!f || std::fseek(f, static_cast<long>(r) * kKeyRecordBytes, SEEK_SET) != 0 ||
        std::fread(b, 1, sizeof b, f) != sizeof b)
        return false;
    std::memcpy(out.key, b, kKeyChars);
    out.back = b[kKeyChars];
    out.value = le::u16(b + kKeyChars + 1);
    return true;
}

// A 16-byte comparison that stops at a zero byte: < 0, 0, > 0.
int compareKey(const char* key, const std::uint8_t* rec) {
    for (int k = 0; k < kKeyChars; ++k) {
        // Compared as unsigned bytes, so values from 0x80 up sort after ASCII; the records must be
        // in this order for the binary search to work.
        const auto a = static_cast<std::uint8_t>(key[k]), b = rec[k];
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
    return 0;
}

}  // namespace

std::int16_t DSP_font_OpenKeyFile(const char* name) {
    // Takes a bare file name only: separators and ".." are refused, so the path stays in the key
    // file directory.
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return 0;
    const std::string rel = std::string(kKeyFileDirectory) + "\\" + name;
    File f(openInstalled(rel.c_str()));
    if (!f) return 0;
    // A file that doesn't open leaves the current one in use. From here on the old one is closed,
    // even if the new one then proves not valid.
    keyFile = KeyFile{};
    keyFile.file = std::move(f);
    std::FILE* file = keyFile.file.get();
    std::uint8_t header[kKeyChars];
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < kKeyRecordBytes || std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header)
        return 0;  // shorter than its header: not valid
    // One record is taken off for the header: 101 whole records give a count of 100.
    keyFile.count = static_cast<std::int32_t>(size / kKeyRecordBytes - 1);
    if (size % kKeyRecordBytes != 0)
        kvdtrdv_status_printf("Lookup file %s ends inside a record (%ld bytes past its %ld whole records): it is cut "
                              "short, and the part record is not read\n",
                              name, size % kKeyRecordBytes, size / kKeyRecordBytes);
    char expected[kKeyFileNameChars];
    // The header carries the file's own name in upper case, without extension and padded with
    // spaces: "ab.key" must match AB followed by blanks. Characters beyond the field's width are
    // not compared.
    std::memset(expected, ' ', sizeof expected);
    for (int k = 0; k < kKeyFileNameChars && name[k] && name[k] != '.'; ++k)
        expected[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[k])));
    if (std::memcmp(header + 2, expected, kKeyFileNameChars) != 0) return 0;
    keyFile.valid = 1;
    std::memcpy(keyFile.name, header + 2, kKeyFileNameChars);
    return 1;
}

// A negative state starts a search; each further call with the same key and the state left by the
// last one returns the next record of that key. If records 5 to 7 share a key, the calls give 5, 6
// and 7, then kKeyNone at record 8.
std::uint16_t DSP_font_LookupKey(const char* key, std::int32_t& state) {
    if (!keyFile.valid || !key) return kKeyNone;
    const bool fresh = state < 0;
    std::int32_t lo = 1, hi = keyFile.count;
    if (!fresh) {
        // The record after the last one returned; none after the last record.
        if (state + 1 > keyFile.count) return kKeyNone;
        // A range of one record: the loop below then only checks whether the next record still has
        // the key.
        lo = hi = state + 1;
    }
    KeyRecord rec{};
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (!readRecord(mid, rec)) return kKeyNone;
        const int cmp = compareKey(key, rec.key);
        if (cmp == 0) {
            KeyRecord first{};
            // The binary search may land on any record of a run, so a hit on 6 with back 1 steps
            // to 5. Only a fresh search does this; a continued one would otherwise return to the
            // first record again and again. If that record can't be read, the hit itself is
            // returned.
            if (fresh && rec.back > 0 && mid - rec.back >= 1 && readRecord(mid - rec.back, first)) {
                state = mid - rec.back;
                return first.value;
            }
            state = mid;
            return rec.value;
        }
        if (cmp < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return kKeyNone;
}

// The name comes as the header holds it, with its padding spaces; empty when no valid file is
// open.
std::string DSP_font_Family() {
    return keyFile.valid ? std::string(keyFile.name, kKeyFileNameChars) : std::string();
}

// The assignment also closes the file. The glyph cache and its font stay as they are.
void DSP_font_Reset() { keyFile = KeyFile{}; }
