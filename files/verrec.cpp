// files/verrec.cpp — colour, pattern, fill, raster and settings records
// between -100 and -102.
#include "files/verrec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "common/le.h"
#include "files/col.h"
#include "store/geom.h"

namespace {

// The largest record length the 16-bit field of a -100 header can hold; longer results are
// refused, because head would cut them to their low 16 bits.
constexpr std::uint32_t kMax16 = 0xffff;
constexpr std::uint32_t kColours = 125;         // colour dwords of a record of subtype 0
constexpr std::uint32_t kDefaultColours = 130;  // the built-in colour table of -101 records
// Bytes in front of each image in VERCONV.extra.block. The code here uses the first six: the
// image's byte count at 0 and its number at 4.
constexpr std::uint32_t kExtraHead = 256;
constexpr double kFillStart = 1'000'000.0;

// The factors of the pattern sizes by pattern kind, towards the host; the
// way back divides by them. Both forms keep pattern sizes in the same units,
// so each is 1: only the kinds without their own factor follow the model
// scale.
constexpr double kPatternKind5First = 1.0, kPatternKind5Second = 1.0, kPatternKindSame = 1.0, kPatternKind16 = 1.0,
                 kPatternOther = 1.0;

// The direction is taken from VERCONV.to, so that must be set before a converter runs and must
// agree with the `from` argument the converters receive.
bool toHost() { return VERCONV.to == kVersionHost; }

void putf32(std::uint8_t* p, double v) { le::store<std::uint32_t>(p, std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
void putf64(std::uint8_t* p, double v) { vrec::putf64(p, v); }

// Writes the header in the target's form: two dwords for the host, one for the work station. For
// example, length 15 and element 3 become the single dword 0x0003000f.
std::uint8_t* head(std::uint8_t* t, std::uint32_t len, std::uint32_t element) {
    if (toHost()) {
        le::store<std::uint32_t>(t, len);
        le::store<std::uint32_t>(t + 4, element);
    } else {
        le::store<std::uint32_t>(t, (len & 0xffffu) | (element << 16));
    }
    return t;
}

// The source record of an element's main record, found through its source
// entry; empty when there is none.
SourceRecord sourceMain(std::uint32_t sourceIndex) {
    // The element field of the result stays 0, so a caller has to take the target element from the
    // record it already holds.
    SourceRecord r;
    NeutralEntryRecord e;
    DWF_ver_UnpackEntry(VERCONV.from, sourceIndex, VERCONV.source->dir, e);
    if (e.record == 0) return r;
    const ConversionImage& s = *VERCONV.source;
    // Data positions count from 1, so the limit is one past the last dword. With 100 dwords of
    // data it is at most 101, and a record at 99 may have a length of 2 at most.
    const std::uint32_t limit = std::min<std::uint32_t>(s.dataLimit, static_cast<std::uint32_t>(s.data.size() / 4) + 1);
    if (e.record >= limit) return r;
    const std::uint8_t* p = s.data.data() + 4u * (e.record - 1u);
    std::uint32_t length = 0, element = 0;
    DWF_ver_ReadRecordHeader(VERCONV.from, p, length, element);
    if (length < 2 || length > limit - e.record) return r;
    r.bytes = p;
    r.length = length;
    r.position = e.record;
    r.sourceIndex = sourceIndex;
    return r;
}

// The built-in colours of a record widened from -101, in the order of the
// colour codes.
std::uint32_t defaultColour(std::uint32_t i) {
    std::uint32_t c = 0;
    // Entries 0 to 5 get code 0, entry 6 code 1 and so on; after code 63 at entry 68 the codes
    // start again at 0.
    DWF_ver_CodeColour(c, (i >= 5 ? i - 5 : 0) % 64);
    return c;
}

// The two rotations undo each other: 0x11223344 becomes 0x44112233 for the host and returns to
// 0x11223344 on the way back.
std::uint32_t rotateToHost(std::uint32_t v) { return (v >> 8) | (v << 24); }   // b0 b1 b2 b3 -> b1 b2 b3 b0
std::uint32_t rotateToLocal(std::uint32_t v) { return (v << 8) | (v >> 24); }  // b0 b1 b2 b3 -> b3 b0 b1 b2
// b0 b1 b2 b3 -> b2 b1 b0 b3
std::uint32_t reorderDefault(std::uint32_t v) {
    return ((v >> 16) & 0xffu) | (v & 0xff00u) | ((v & 0xffu) << 16) | (v & 0xff000000u);
}

// The two characters of a raster image's number: its two decimal digits.
bool rasterCode(std::int32_t number, char out[2]) {
    // Two characters cannot carry more than 99, so a larger or negative number is refused. Number
    // 7 gives '0' and '7', with the leading zero kept.
    if (number < 0 || number > 99) return false;
    out[0] = static_cast<char>('0' + number / 10);
    out[1] = static_cast<char>('0' + number % 10);
    return true;
}

// --- Area fills ---------------------------------------------------------------

struct Bounds {
    // The box starts inside out, so the first point with coordinates within a million either way
    // replaces all four limits. `any` tells an untouched box from a real one.
    double minX = kFillStart, minY = kFillStart, maxX = -kFillStart, maxY = -kFillStart;
    bool any = false;
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        any = true;
    }
};

// Compares each axis by itself, not the distance, so points whose x and y both differ by exactly
// the tolerance still count as the same.
bool near(const double a[2], const double b[2]) {
    return std::fabs(a[0] - b[0]) <= kFillTolerance && std::fabs(a[1] - b[1]) <= kFillTolerance;
}

// The polyline being joined from line pieces.
struct Joiner {
    std::uint8_t* t;
    // References to the caller's write position and piece count, which close moves on. A polyline
    // still open has not yet taken any room at o, so close must run before anything else is
    // written there.
    std::uint32_t& o;
    std::uint32_t& pieces;
    std::vector<float> pts;  // x, y pairs
    double Q[2] = {}, P[2] = {};
    bool open = false, joined = false;

    void point(const double p[2]) {
        pts.push_back(static_cast<float>(p[0]));
        pts.push_back(static_cast<float>(p[1]));
    }
    // Used at the first join, when the two stored points may have to swap so that the shared end
    // comes last and the next point can follow it.
    void rewrite(const double a[2], const double b[2]) {
        pts.clear();
        point(a);
        point(b);
    }
    // Closes the polyline before it, if there is one. The flag changes just the order of the
    // stored points; Q is S and P is E either way, so the matching in line does not depend on it.
    void start(const double S[2], const double E[2], std::uint32_t flag) {
        close();
        pts.clear();
        if (flag == 0) {
            point(S);
            point(E);
        } else {
            point(E);
            point(S);
        }
        std::memcpy(Q, S, sizeof Q);
        std::memcpy(P, E, sizeof P);
        open = true;
        joined = false;
    }
    // Writes a head dword with the point count low and kind 1 high, then two reals for each point.
    // Three points take 1 + 2 * 3 = 7 dwords. Without an open polyline it does nothing, so it can
    // be called before every other piece and at the loop end.
    void close() {
        if (!open) return;
        const auto n = static_cast<std::uint32_t>(pts.size() / 2);
        le::store<std::uint32_t>(t + 4 * o, (n & 0xffffu) | (1u << 16));
        for (std::size_t i = 0; i < pts.size(); ++i) le::store<std::uint32_t>(t + 4 * o + 4 + 4 * i, std::bit_cast<std::uint32_t>(pts[i]));
        o += 1 + 2 * n;
        ++pieces;
        open = false;
        pts.clear();
    }
    // A line piece from S to E with its end flag.
    void line(const double S[2], const double E[2], std::uint32_t flag) {
        // Example with unit steps larger than the tolerance: (0,0)-(1,0) opens with Q = (0,0) and
        // P = (1,0). Next (1,0)-(1,1) has its S near P, so the points become (0,0), (1,0), (1,1),
        // with P = (1,0) and Q = (1,1). A third line must touch (1,1) to be joined.
        if (!open) {
            start(S, E, flag);
            return;
        }
        if (near(E, P)) {
            // Once lines are joined P is an inner point, and a line touching it there would branch
            // off. It starts a polyline of its own instead.
            if (joined) return start(S, E, flag);
            rewrite(Q, P);
            point(S);
            std::memcpy(P, E, sizeof P);
            std::memcpy(Q, S, sizeof Q);
        } else if (near(E, Q)) {
            // The polyline's last point is its open end Q from here on.
            if (!joined) rewrite(P, Q);
            point(S);
            std::memcpy(P, E, sizeof P);
            std::memcpy(Q, S, sizeof Q);
        } else if (near(S, P)) {
            if (joined) return start(S, E, flag);
            rewrite(Q, P);
            point(E);
            std::memcpy(P, S, sizeof P);
            std::memcpy(Q, E, sizeof Q);
        } else if (near(S, Q)) {
            if (!joined) rewrite(P, Q);
            point(E);
            std::memcpy(P, S, sizeof P);
            std::memcpy(Q, E, sizeof Q);
        } else {
            return start(S, E, flag);
        }
        joined = true;
    }
};

// Takes polylines apart into single lines. Every line or arc becomes a 12-dword piece: a head,
// five 64-bit reals and an end flag. Reals 0 to 2 of the record are then checked against the box
// of the pieces, so they are written after the loops.
std::uint32_t fillToHost(const SourceRecord& s, NeutralEntryRecord& entry, std::uint32_t w) {
    if (s.length < 10) return kNotCarried;
    // The worst case for the room: an arc grows from 5 dwords to 12, and each further polyline
    // point from 2 to 12, which is the factor 6. The 19 covers the fixed part of the host record.
    const std::uint64_t bound = 6ull * s.length + 19;
    if (bound > 0x3fffffffu) return kNotCarried;
    std::uint8_t* t = DWF_ver_TargetRoom(w, static_cast<std::uint32_t>(bound));
    const std::uint32_t hd = vrec::u32(s, 4);
    le::store<std::uint32_t>(t + 8, hd);
    double r[8];
    for (std::uint32_t i = 0; i < 8; ++i) r[i] = vrec::f32(s, 8 + 4 * i);
    // The last two of the eight reals are the pattern sizes, and the low half of the dword before
    // the reals is the pattern kind that decides how they are scaled.
    DWF_ver_PatternScale(kVersionLocal, static_cast<int>(hd & 0xffffu), r + 6);
    Bounds b;
    std::uint32_t q = 10, o = 19;
    while (q < s.length) {
        const std::uint32_t size = vrec::u32(s, 4 * q) & 0xffffu;
        if (size == 0) break;
        // The loop's head dword is passed over here and written at the end, when its length and
        // piece count are known. The size of a loop includes this dword.
        const std::uint32_t loopEnd = std::min(q + size, s.length), headAt = o++;
        std::uint32_t pieces = 0;
        for (std::uint32_t p = q + 1; p < loopEnd;) {
            const std::uint32_t ph = vrec::u32(s, 4 * p), g = ph & 0xffffu, kind = ph >> 16;
            if (kind == 1 && std::uint64_t{p} + 1 + 2ull * g <= loopEnd) {
                // g points give g - 1 lines, and the end of one is the start of the next. A closed
                // triangle of 4 points takes 10 dwords as a loop and becomes 3 pieces in 1 + 3 *
                // 12 = 37 dwords.
                for (std::uint32_t k = 0; k + 1 < g; ++k) {
                    const float a[2] = {vrec::f32(s, 4 * (p + 1 + 2 * k)), vrec::f32(s, 4 * (p + 2 + 2 * k))};
                    const float c[2] = {vrec::f32(s, 4 * (p + 3 + 2 * k)), vrec::f32(s, 4 * (p + 4 + 2 * k))};
                    float line[5];
                    Status err = 0;
                    MS_geom_LineFromPoints(a, c, line, err);
                    std::uint8_t* piece = t + 4 * o;
                    le::store<std::uint32_t>(piece, 2u << 16);
                    for (int i = 0; i < 5; ++i) putf64(piece + 4 + 8 * i, line[i]);
                    // The twelfth dword is the end flag. It stays 0 because the room comes zeroed,
                    // and Joiner reads 0 as the order S, E.
                    o += 12;
                    ++pieces;
                    b.add(a[0], a[1]);
                }
                p += 1 + 2 * g;
            } else if (kind == 3 && std::uint64_t{p} + 1 + 5ull * g <= loopEnd) {
                for (std::uint32_t k = 0; k < g; ++k) {
                    std::uint8_t* piece = t + 4 * o;
                    le::store<std::uint32_t>(piece, 3u << 16);
                    double v[5];
                    for (std::uint32_t i = 0; i < 5; ++i) {
                        v[i] = vrec::f32(s, 4 * (p + 1 + 5 * k + i));
                        putf64(piece + 4 + 8 * i, v[i]);
                    }
                    o += 12;
                    ++pieces;
                    // The box takes in the whole circle around the centre v[0], v[1] with radius
                    // v[2], even if the piece is just a part of it.
                    b.add(v[0] - v[2], v[1] - v[2]);
                    b.add(v[0] + v[2], v[1] + v[2]);
                }
                p += 1 + 5 * g;
            } else {
                // A piece of another kind, or one past its loop, ends the loop.
                ++VERCONV.cutLoops;
                break;
            }
        }
        le::store<std::uint32_t>(t + 4 * headAt, ((o - headAt) & 0xffffu) | ((pieces & 0xffffu) << 16));
        // Steps by the size in the source, not by the point reached, so a loop that was cut short
        // does not disturb the loops after it.
        q += size;
    }
    if (b.any) {
        // Centre of the box, then the distance from there to its upper corner. Without any piece
        // the box is still inside out, which is why this is skipped and the stored values stay.
        const double cx = (b.minX + b.maxX) * kFillCentreFactor, cy = (b.minY + b.maxY) * kFillCentreFactor;
        const double radius = std::hypot(b.maxX - cx, b.maxY - cy);
        const double fresh[3] = {cx, cy, radius};
        // Differences within the tolerance keep the stored value, so the small errors of the
        // calculation do not alter a record that already agrees.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(fresh[i] - r[i]) > kFillTolerance) r[i] = fresh[i];
    }
    for (std::uint32_t i = 0; i < 8; ++i) putf64(t + 12 + 8 * i, r[i]);
    if (entry.value == 0) entry.value = 1;
    head(t, o, s.element);
    return o;
}

// Goes through the host loops and joins lines that touch. Arcs and the kinds 15 and 21 are copied
// with their reals narrowed; each of them first closes the open polyline, so the pieces keep their
// order.
std::uint32_t fillToLocal(const SourceRecord& s, std::uint32_t w) {
    if (s.length < 19) return kNotCarried;
    // Every host piece becomes no more dwords than it takes.
    std::uint8_t* t = DWF_ver_TargetRoom(w, s.length);
    const std::uint32_t hd = vrec::u32(s, 8);
    le::store<std::uint32_t>(t + 4, hd);
    double r[8];
    for (std::uint32_t i = 0; i < 8; ++i) r[i] = vrec::f64(s, 12 + 8 * i);
    DWF_ver_PatternScale(kVersionHost, static_cast<int>(hd & 0xffffu), r + 6);
    for (std::uint32_t i = 0; i < 8; ++i) putf32(t + 8 + 4 * i, r[i]);
    std::uint32_t q = 19, o = 10;
    while (q < s.length) {
        const std::uint32_t size = vrec::u32(s, 4 * q) & 0xffffu;
        if (size == 0) break;
        const std::uint32_t loopEnd = std::min(q + size, s.length), headAt = o++;
        std::uint32_t pieces = 0;
        Joiner j{t, o, pieces, {}};
        for (std::uint32_t p = q + 1; p < loopEnd;) {
            const std::uint32_t kind = vrec::u32(s, 4 * p) >> 16;
            if ((kind == 2 || kind == 3) && p + 12 <= loopEnd) {
                double v[5];
                for (std::uint32_t i = 0; i < 5; ++i) v[i] = vrec::f64(s, 4 * (p + 1) + 8 * i);
                if (kind == 2) {
                    // S = c n + t0 (ny, -nx), E = c n + t1 (ny, -nx).
                    const double S[2] = {v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0]};
                    const double E[2] = {v[2] * v[0] + v[4] * v[1], v[2] * v[1] - v[4] * v[0]};
                    j.line(S, E, vrec::u32(s, 4 * (p + 11)));
                } else {
                    j.close();
                    le::store<std::uint32_t>(t + 4 * o, 1u | (3u << 16));
                    for (int i = 0; i < 5; ++i) putf32(t + 4 * o + 4 + 4 * i, v[i]);
                    o += 6;
                    ++pieces;
                }
                p += 12;
                continue;
            }
            std::uint32_t n = 0, first = 0, span = 0;
            if (kind == 15) {
                // The dword after the head counts the dwords that follow. With c = 9 there are (9
                // - 1) / 2 = 4 reals from p + 2 on, and the piece spans 11 dwords.
                const std::uint32_t c = vrec::u32(s, 4 * (p + 1));
                if (c >= 1 && std::uint64_t{p} + c + 2 <= loopEnd) {
                    n = (c - 1) / 2;
                    first = p + 2;
                    span = c + 2;
                }
            } else if (kind == 21) {
                const double c = vrec::f64(s, 4 * (p + 1));
                // The count is itself a 64-bit real. Its range is tested before the cast, since
                // casting a negative, huge or NaN value would be undefined. For c = 3 there are 6
                // reals and the piece spans 16 dwords.
                if (c >= 0 && c < 65536 && p + 4ull * static_cast<std::uint32_t>(c) + 4 <= loopEnd) {
                    n = 2 * static_cast<std::uint32_t>(c);
                    first = p + 3;
                    span = 4 * static_cast<std::uint32_t>(c) + 4;
                }
            }
            // A span of 0 means an unknown kind or a piece that does not fit its loop. Its length
            // is then unknown, so the rest of the loop is dropped and counted, while the pieces
            // before it are kept.
            if (span == 0) {
                ++VERCONV.cutLoops;
                break;
            }
            j.close();
            le::store<std::uint32_t>(t + 4 * o, 1u | (kind << 16));
            le::store<std::uint32_t>(t + 4 * o + 4, n);
            for (std::uint32_t i = 0; i < n; ++i) putf32(t + 4 * o + 8 + 4 * i, vrec::f64(s, 4 * first + 8 * i));
            o += 2 + n;
            ++pieces;
            p += span;
        }
        // The last polyline still waits in pts; without this call it would be missing from both
        // the loop length and the piece count in the head.
        j.close();
        le::store<std::uint32_t>(t + 4 * headAt, ((o - headAt) & 0xffffu) | ((pieces & 0xffffu) << 16));
        q += size;
    }
    if (o > kMax16) return kNotCarried;
    head(t, o, s.element);
    return o;
}

// --- Hatch patterns -------------------------------------------------------------

// Converts the hatch record; with t null only counts the target length.
std::uint32_t hatch(const SourceRecord& s, std::uint8_t* t) {
    const bool host = toHost();
    const std::uint32_t L = s.length;
    if (L < (host ? 6u : 8u)) return kNotCarried;
    auto put32 = [&](std::uint32_t d, std::uint32_t v) {
        if (t) le::store<std::uint32_t>(t + 4 * d, v);
    };
    auto copy = [&](std::uint32_t byte, std::uint32_t from, std::uint32_t n) {
        if (t && n) std::memcpy(t + byte, s.bytes + from, n);
    };
    // Kind, name, dword and the totals; parameters start at sp (source) and
    // tp (target).
    std::uint32_t sp = host ? 5 : 7, tp = host ? 7 : 5;
    const std::uint32_t count = vrec::u16(s, host ? 18 : 26);
    if (host) {
        put32(2, vrec::u16(s, 4));
        copy(12, 6, 6);
        put32(5, vrec::u32(s, 12));
    } else {
        if (t) le::store<std::uint16_t>(t + 4, vrec::u16(s, 8));
        copy(6, 12, 6);
        put32(3, vrec::u32(s, 20));
    }
    const std::uint32_t totalsAt = host ? 6 : 4;
    std::uint32_t params = 0, paramDwords = 0;
    for (std::uint32_t k = 0; k < count && sp < L; ++k) {
        const std::uint32_t h = vrec::u32(s, 4 * sp), size = h & 0xffffu;
        // A parameter of size 0 would never move sp on, and one larger than the rest of the record
        // would be read past its end. Both end the list, and the totals count what was converted.
        if (size == 0 || size > L - sp) break;
        const std::uint32_t full = host ? 4 : 5;  // a whole parameter of the source
        const std::uint32_t extra = size > full ? size - full : 0;
        // The default value takes one dword more in the host form, so a whole parameter is 4
        // dwords here and 5 there. Dwords beyond that are copied as they are: a work-station size
        // of 6 becomes 7, with 2 extra.
        const std::uint32_t out = (host ? 5 : 4) + extra;
        put32(tp, (out & 0xffffu) | (h & 0xffff0000u));
        const double dflt = host ? (size >= 2 ? vrec::f32(s, 4 * (sp + 1)) : 0.0) : (size >= 3 ? vrec::f64(s, 4 * (sp + 1)) : 0.0);
        const std::uint32_t nameAt = host ? sp + 2 : sp + 3, tName = host ? tp + 3 : tp + 2;
        if (t) {
            if (host) putf64(t + 4 * (tp + 1), dflt);
            else putf32(t + 4 * (tp + 1), dflt);
            // A parameter too short to hold its 8-byte name gets blanks, so the target parameter
            // has full length all the same.
            if (size >= full) std::memcpy(t + 4 * tName, s.bytes + 4 * nameAt, 8);
            else std::memset(t + 4 * tName, ' ', 8);
        }
        copy(4 * (tName + 2), 4 * (sp + full), 4 * extra);
        sp += size;
        tp += out;
        ++params;
        paramDwords += out;
    }
    // The work-station totals count their own dword, the host's do not.
    put32(totalsAt, ((paramDwords + (host ? 0 : 1)) & 0xffffu) | (params << 16));
    const std::uint32_t familyCount = sp < L ? vrec::u16(s, 4 * sp + 2) : 0;
    const std::uint32_t familiesAt = tp;
    ++sp;
    ++tp;
    std::uint32_t families = 0, familyDwords = 0;
    for (std::uint32_t k = 0; k < familyCount && sp + 1 < L; ++k) {
        const std::uint32_t h = vrec::u32(s, 4 * sp), size = h & 0xffffu;
        if (size < 2 || size > L - sp) break;
        // A family is two dwords and then reals, and just the reals change width. With 6 reals it
        // has 8 dwords in the work-station form and 2 * 8 - 2 = 14 in the host form; back, 14 / 2
        // + 1 = 8.
        const std::uint32_t reals = host ? size - 2 : (size - 2) / 2;
        const std::uint32_t out = host ? 2 * size - 2 : size / 2 + 1;
        put32(tp, (out & 0xffffu) | (h & 0xffff0000u));
        put32(tp + 1, vrec::u32(s, 4 * (sp + 1)));
        if (t)
            for (std::uint32_t i = 0; i < reals; ++i) {
                if (host) putf64(t + 4 * (tp + 2) + 8 * i, vrec::f32(s, 4 * (sp + 2) + 4 * i));
                else putf32(t + 4 * (tp + 2) + 4 * i, vrec::f64(s, 4 * (sp + 2) + 8 * i));
            }
        sp += size;
        tp += out;
        ++families;
        familyDwords += out;
    }
    put32(familiesAt, ((familyDwords + (host ? 0 : 1)) & 0xffffu) | (families << 16));
    return tp;
}

}  // namespace

void DWF_ver_CodeColour(std::uint32_t& colour, std::uint32_t code) {
    auto bit = [&](int b) { return (code >> b) & 1u; };
    // Each channel has two bits, one worth 66 and one worth 33, so it can be 0, 33, 66 or 99. Code
    // 36 sets bits 2 and 5 and gives red 99, that is 0x630000; code 63 gives 0x636363.
    const std::uint32_t red = 66 * bit(2) + 33 * bit(5), green = 66 * bit(1) + 33 * bit(4), blue = 66 * bit(0) + 33 * bit(3);
    colour = blue | (green << 8) | (red << 16);
}

void DWF_ver_PatternScale(int from, int kind, double reals[2]) {
    if (from != kVersionLocal && from != kVersionHost) return;
    const bool out = from == kVersionLocal;
    auto apply = [&](double v, double f) { return out ? v * f : v / f; };
    const double scale = VERCONV.modelScale;
    switch (kind) {
    case 5:
        reals[0] = apply(reals[0], kPatternKind5First);
        reals[1] = apply(reals[1], kPatternKind5Second);
        break;
    case 7: case 8: case 14: case 15:
        // These kinds have a single size: the second number is overwritten with the first,
        // whatever it held.
        reals[0] = reals[1] = apply(reals[0], kPatternKindSame);
        break;
    case 16:
        reals[0] = apply(reals[0], kPatternKind16);
        reals[1] = apply(reals[1], kPatternKind16);
        break;
    default:
        // A model scale of 0 cannot be divided by, so the sizes stay as they are in both
        // directions. With scale 2 a size of 10 becomes 5 for the host and 10 again on the way
        // back.
        if (scale == 0.0f) break;
        for (int i = 0; i < 2; ++i) reals[i] = out ? reals[i] / scale * kPatternOther : reals[i] * scale / kPatternOther;
        break;
    }
}

// Splits one work-station record into two host records written one behind the other: a main record
// and the colour list. The returned length covers both, and the target entry is pointed at the
// list here.
std::uint32_t DWF_ver_ConvertColourToHost(const SourceRecord& s, NeutralEntryRecord& entry, std::uint32_t w) {
    const bool old = VERCONV.widened;
    // Subtype 1 carries four more colours, 129 in place of 125. The host entry drops the subtype;
    // on the way back the list length of 134 dwords tells the two apart.
    const std::uint32_t e = !old && entry.subtype == 1 ? 4 : 0;
    if (old ? s.length < 9 : s.length < kColours + 7 + e) return kNotCarried;
    if (entry.subtype == 1) entry.subtype = 0;
    const std::uint32_t extra = !old && s.length > 132 + e ? s.length - 132 - e : 0;
    // The main record has 32 fixed dwords and then whatever followed the colours in the source;
    // the list has 5 dwords in front of its 125 or 129 colours.
    const std::uint32_t mainLen = extra + 32, listLen = e + 130;
    std::uint8_t* t = DWF_ver_TargetRoom(w, mainLen + listLen);
    head(t, mainLen, s.element);
    le::store<std::uint32_t>(t + 116, vrec::u32(s, 8));
    le::store<std::uint32_t>(t + 120, vrec::u32(s, 12));
    le::store<std::uint32_t>(t + 124, vrec::u32(s, 24));
    if (extra) std::memcpy(t + 128, s.bytes + 4 * (132 + e), 4u * extra);
    std::uint8_t* list = t + 4u * mainLen;
    head(list, listLen, s.element);
    const std::uint16_t word0 = vrec::u16(s, 4);
    le::store<std::uint16_t>(list + 8, static_cast<std::uint16_t>(e + 128));
    le::store<std::uint16_t>(list + 10, 5004);
    le::store<std::uint16_t>(list + 12, word0 & 0xffu);
    le::store<std::uint16_t>(list + 14, static_cast<std::uint16_t>(word0 >> 8));
    le::store<std::uint16_t>(list + 16, 0);
    le::store<std::uint16_t>(list + 18, static_cast<std::uint16_t>(e * 256 + 1380));
    if (!old) {
        for (std::uint32_t i = 0; i < kColours + e; ++i) le::store<std::uint32_t>(list + 20 + 4 * i, rotateToHost(vrec::u32(s, 4 * (7 + i))));
    } else {
        // A widened record has no colour table, just 6-bit codes. The built-in table is filled
        // first and the entries the record names are then overwritten, so the order of these steps
        // matters.
        std::uint32_t table[kDefaultColours];
        for (std::uint32_t i = 0; i < kDefaultColours; ++i) table[i] = defaultColour(i);
        for (std::uint32_t k = 0; k <= 10; ++k) DWF_ver_CodeColour(table[6 + k], vrec::u16(s, 4 + 2 * k) & 63u);
        const std::uint16_t w26 = vrec::u16(s, 26), w28 = vrec::u16(s, 28), w34 = vrec::u16(s, 34);
        const std::uint16_t w30 = w26 != 0 ? w26 : 63;
        // The word at 32 (w28, or 26 in place of 63) has no entry of its own.
        const std::uint16_t codes[4] = {w26, w28, w34, w30};
        for (int k = 0; k < 4; ++k) DWF_ver_CodeColour(table[126 + k], codes[k] & 63u);
        for (std::uint32_t i = 0; i < kColours; ++i) le::store<std::uint32_t>(list + 20 + 4 * i, reorderDefault(table[5 + i]));
    }
    // Colours 122 and 124 change places between the two forms. DWF_ver_ConvertColourToLocal makes
    // the same exchange at 516 and 524, where its colours start 8 bytes later.
    const std::uint32_t a = le::u32(list + 508), b = le::u32(list + 516);
    le::store<std::uint32_t>(list + 508, b);
    le::store<std::uint32_t>(list + 516, a);
    if (le::u32(list + 512) == 0) le::store<std::uint32_t>(list + 512, 0x646464u);
    // Comes after the exchange and the replacement of a zero colour, so the palette is matched
    // against the final list.
    DWF_col_MatchPalette(t + 8, list + 20, 4u * (kColours + e));
    // Records start at w + 1, and the list follows the main record directly. With w = 100 and
    // mainLen = 32 the main record takes 101 to 132 and the list starts at 133.
    entry.secondary = w + mainLen + 1;
    DWF_ver_DoneBits(s.element) |= kDoneSecondary;
    return mainLen + listLen;
}

std::uint32_t DWF_ver_ConvertColourToLocal(const SourceRecord& secondary, NeutralEntryRecord& entry, std::uint32_t w) {
    // The data pass brings the colour list; the main record belonging to it is looked up through
    // the same source entry, and both go into one work-station record. If either is missing or too
    // short, nothing is written.
    const SourceRecord main = sourceMain(secondary.sourceIndex);
    if (!main.bytes || main.length < 32 || secondary.length < 130) return kNotCarried;
    // Keeps a pointer into the source image, not a copy, so the source data must stay in place for
    // as long as colourSource is used.
    VERCONV.colourSource = main.bytes;
    VERCONV.colourLength = main.length;
    const std::uint32_t colours = secondary.length == 134 ? kColours + 4 : kColours;
    const std::uint32_t extra = main.length - 32, len = 7 + colours + extra;
    if (len > kMax16) return kNotCarried;
    if (colours > kColours) entry.subtype = 1;
    std::uint8_t* t = DWF_ver_TargetRoom(w, len);
    head(t, len, secondary.element);
    // The first word of the record: its two bytes in the order the host
    // record keeps them, low byte at 12.
    const std::uint32_t low = vrec::u16(secondary, 12) & 0xffu, high = vrec::u16(secondary, 14) & 0xffu;
    le::store<std::uint16_t>(t + 4, static_cast<std::uint16_t>(high << 8 | low));
    le::store<std::uint32_t>(t + 8, vrec::u32(main, 116));
    le::store<std::uint32_t>(t + 12, vrec::u32(main, 120));
    le::store<std::uint32_t>(t + 24, vrec::u32(main, 124));
    for (std::uint32_t i = 0; i < colours; ++i) le::store<std::uint32_t>(t + 28 + 4 * i, rotateToLocal(vrec::u32(secondary, 20 + 4 * i)));
    const std::uint32_t a = le::u32(t + 516), b = le::u32(t + 524);
    le::store<std::uint32_t>(t + 516, b);
    le::store<std::uint32_t>(t + 524, a);
    if (extra) std::memcpy(t + 4 * (7 + colours), main.bytes + 128, 4u * extra);
    return len;
}

std::uint32_t DWF_ver_ConvertHatch(int from, const SourceRecord& s, std::uint32_t w) {
    if (from != kVersionLocal && from != kVersionHost) return kNotCarried;
    const std::uint32_t len = hatch(s, nullptr);
    // The 16-bit limit applies to the work-station form alone; a host length has a whole dword.
    if (len == kNotCarried || (!toHost() && len > kMax16)) return kNotCarried;
    std::uint8_t* t = DWF_ver_TargetRoom(w, len);
    hatch(s, t);
    head(t, len, s.element);
    return len;
}

std::uint32_t DWF_ver_ConvertFill(int from, const SourceRecord& s, NeutralEntryRecord& entry, std::uint32_t w) {
    if (from == kVersionLocal) return fillToHost(s, entry, w);
    if (from == kVersionHost) return fillToLocal(s, w);
    return kNotCarried;
}

// In the work-station form the image bytes lie outside the record, in VERCONV.extra.block, and the
// record names them by a two-digit number. The host form holds them in the record itself from byte
// 84 on.
std::uint32_t DWF_ver_ConvertRaster(int from, const SourceRecord& s, std::uint32_t w) {
    if (from == kVersionLocal) {
        if (s.length < 15) return kNotCarried;
        const std::uint16_t code = vrec::u16(s, 44);
        const std::vector<std::uint8_t>& block = VERCONV.extra.block;
        for (std::size_t off = 0; off + kExtraHead <= block.size();) {
            const std::uint32_t bytes = le::u32(block.data() + off);
            const std::int32_t number = le::s16(block.data() + off + 4);
            // An image that claims more bytes than the block has left ends the search, since the
            // place of the next head cannot be known.
            if (bytes > block.size() - off - kExtraHead) break;
            char c[2];
            // The code holds the tens digit in its high byte and the units digit in its low byte,
            // as characters: image 7 is 0x3037.
            if (rasterCode(number, c) && static_cast<std::uint8_t>(c[0]) == (code >> 8) && static_cast<std::uint8_t>(c[1]) == (code & 0xffu)) {
                // Rounds the image up to whole dwords and adds the 21 dwords in front of it. An
                // image of 5 bytes takes 2 + 21 = 23 dwords; on the way back it counts as 4 * 23 -
                // 84 = 8 bytes.
                const std::uint64_t len64 = (std::uint64_t{bytes} + 3) / 4 + 21;
                if (len64 > 0x3fffffffu) return kNotCarried;
                const auto len = static_cast<std::uint32_t>(len64);
                std::uint8_t* t = DWF_ver_TargetRoom(w, len);
                head(t, len, s.element);
                for (std::uint32_t i = 0; i < 6; ++i) putf64(t + 8 + 8 * i, vrec::f32(s, 4 + 4 * i));
                putf64(t + 56, vrec::f32(s, 36));
                putf64(t + 64, vrec::f32(s, 40));
                le::store<std::uint32_t>(t + 72, vrec::u32(s, 28));
                le::store<std::uint32_t>(t + 76, vrec::u32(s, 32));
                le::store<std::uint32_t>(t + 80, vrec::u16(s, 46) | (std::uint32_t{vrec::u16(s, 50)} << 16));
                std::memcpy(t + 84, block.data() + off + kExtraHead, bytes);
                return len;
            }
            off += kExtraHead + bytes;
        }
        return kNotCarried;
    }
    if (from != kVersionHost || s.length < 21) return kNotCarried;
    const std::uint32_t bytes = 4 * s.length - 84;
    char c[2];
    // The number is tried before the count is raised, so a refused image uses up no number. After
    // image 99 every further one is not carried.
    if (!rasterCode(VERCONV.extra.count + 1, c)) return kNotCarried;
    const std::int32_t number = ++VERCONV.extra.count;
    std::vector<std::uint8_t>& block = VERCONV.extra.block;
    const std::size_t at = block.size();
    // The new bytes are zeroed, so the part of the 256-byte head that is not set below reads as 0.
    block.resize(at + kExtraHead + bytes, 0);
    le::store<std::uint32_t>(block.data() + at, bytes);
    le::store<std::int16_t>(block.data() + at + 4, static_cast<std::int16_t>(number));
    std::memcpy(block.data() + at + kExtraHead, s.bytes + 84, bytes);
    std::uint8_t* t = DWF_ver_TargetRoom(w, 15);
    head(t, 15, s.element);
    for (std::uint32_t i = 0; i < 6; ++i) putf32(t + 4 + 4 * i, vrec::f64(s, 8 + 8 * i));
    putf32(t + 36, vrec::f64(s, 56));
    putf32(t + 40, vrec::f64(s, 64));
    le::store<std::uint32_t>(t + 28, vrec::u32(s, 72));
    le::store<std::uint32_t>(t + 32, vrec::u32(s, 76));
    le::store<std::uint16_t>(t + 44, static_cast<std::uint16_t>((static_cast<std::uint8_t>(c[0]) << 8) | static_cast<std::uint8_t>(c[1])));
    le::store<std::uint16_t>(t + 46, static_cast<std::uint16_t>(vrec::u32(s, 80)));
    le::store<std::uint16_t>(t + 50, static_cast<std::uint16_t>(vrec::u32(s, 80) >> 16));
    le::store<std::uint32_t>(t + 56, bytes);
    return 15;
}

void DWF_ver_ReadSettings(const SourceRecord& s) {
    if (s.length < 4 || vrec::u32(s, 8) == 0) return;
    const std::uint32_t k = vrec::u32(s, 12);
    // k counts from 1, and each group takes 136 bytes after the first 16. A record of 106 dwords
    // holds (424 - 16) / 136 = 3 groups, and k = 3 starts at byte 288.
    if (k < 1 || k > (4ull * s.length - 16) / 136) return;
    const std::uint32_t at = 16 + 136 * (k - 1);
    const double first = vrec::f64(s, at);
    std::int32_t number = 0;
    // Values outside the 32-bit range, and NaN, fail the test and leave the number 0; others lose
    // their fraction, so 2.9 gives 2.
    if (first >= std::numeric_limits<std::int32_t>::min() && first <= std::numeric_limits<std::int32_t>::max())
        number = static_cast<std::int32_t>(first);
    le::store<std::uint32_t>(HOSTSETTINGS, 1);
    le::store<std::int32_t>(HOSTSETTINGS + 4, number);
    std::memcpy(HOSTSETTINGS + 8, s.bytes + at + 8, 88);
    std::memcpy(HOSTSETTINGS + 96, s.bytes + at + 96, 20);
}
