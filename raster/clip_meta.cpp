// Metafile pictures turned into elements, record by record. The drawing
// state (extents, pen, brush, text colour, the pending line points) lives in
// CLIPPASTE and carries over from one paste to the next. Every count a record
// gives is checked against the record before it is used: a record that
// claims more than it holds marks the paste damaged and makes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "raster/clip.h"

namespace {

// Plays metafile records one at a time: RAS_clip_MetaRecord picks a case by function number, maps
// the coordinates through RAS_clip_MapPoint and hands the result to the RAS_clip_Store functions
// in the current colours. Points of move and line records gather in CLIPPASTE.pendingList until
// RAS_clip_FlushPending stores them as one polyline. The window extent has to arrive before the
// shapes it scales. The first damage found is kept in PASTERUN, and from then on records pass
// without effect.
constexpr std::uint16_t kSetTextColour = 0x0209, kSetWindowExtent = 0x020C, kMoveTo = 0x0214, kLineTo = 0x0213,
                        kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kPolyline = 0x0325, kPolygon = 0x0324,
                        kPolyPolygon = 0x0538, kRectangle = 0x041B, kRoundRect = 0x061C, kEllipseRecord = 0x0418,
                        kArcRecord = 0x0817, kChordRecord = 0x0830, kPieRecord = 0x081A, kTextOut = 0x0521,
                        kExtTextOut = 0x0A32, kStretchDib = 0x0B41;
constexpr std::uint32_t kPolyMax = 2048;     // a polyline or polygon of this many points is ignored
constexpr std::uint32_t kPolyPolygonMax = 1024;
constexpr int kNullPen = 5, kHollowBrush = 1;
constexpr std::uint32_t kExtTextClipped = 0x0002, kExtTextOpaque = 0x0004;
constexpr std::uint32_t kBlitWords = 10;  // raster operation, source and destination

// The first reason is kept and later ones are dropped; setting the flag before the test would lose
// them all.
void damaged(const char* why) {
    if (!PASTERUN.damaged) PASTERUN.why = why;
    PASTERUN.damaged = true;
}

// The colour of two parameter words: red, green in the first, blue in the second.
void colourOf(const MetaRecord& r, std::uint32_t at, std::int32_t out[3]) {
    // Words 0x80FF and 0x0040 give red 255, green 128 and blue 64; the high byte of the second
    // word is dropped.
    out[0] = static_cast<std::int32_t>(r.u(at) & 0xFF);
    out[1] = static_cast<std::int32_t>(r.u(at) >> 8);
    out[2] = static_cast<std::int32_t>(r.u(at + 1) & 0xFF);
}

// n points (x, y pairs from word `at`) mapped into a list.
std::vector<float> pointsOf(const MetaRecord& r, std::uint32_t at, std::uint32_t n) {
    // The caller has checked that the record holds 2 * n words from `at`. These pairs give x
    // first, unlike the move and line records, which give y first.
    std::vector<float> p(2 * static_cast<std::size_t>(n));
    for (std::uint32_t i = 0; i < n; ++i)
        RAS_clip_MapPoint(r.s(at + 2 * i), r.s(at + 2 * i + 1), p[2 * i], p[2 * i + 1]);
    return p;
}

void storeBox(float left, float top, float right, float bottom) {
    const float pts[10] = {left, top, right, top, right, bottom, left, bottom, left, top};
    const ClipboardPasteState& s = CLIPPASTE;
    RAS_clip_StoreFill(s.brush[0], s.brush[1], s.brush[2], s.brushFilled, 1, 5, pts);
}

// A box of four words from `at`: left, top, right, bottom at the given
// (0-based) words, mapped.
void mapBox(const MetaRecord& r, std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom,
            float box[4]) {
    RAS_clip_MapPoint(r.s(left), r.s(top), box[0], box[1]);
    RAS_clip_MapPoint(r.s(right), r.s(bottom), box[2], box[3]);
}

void text(const MetaRecord& r, std::uint32_t lengthWord, std::uint32_t stringWord, std::int32_t x, std::int32_t y) {
    const std::uint32_t length = r.u(lengthWord);
    // The length counts bytes, but the string fills whole words: 5 characters take (5 + 1) / 2 = 3
    // words.
    if (stringWord + (length + 1) / 2 > r.paramWords) {
        damaged("a text runs past its record");
        return;
    }
    float X = 0, Y = 0;
    RAS_clip_MapPoint(x, y, X, Y);
    if (length == 0) return;
    const char* chars = reinterpret_cast<const char*>(r.params + 2 * stringWord);
    const ClipboardPasteState& s = CLIPPASTE;
    RAS_clip_StoreText(s.text[0], s.text[1], s.text[2], X, Y, chars, static_cast<std::int32_t>(length));
}

void stretchDib(const MetaRecord& r) {
    // Twenty words are the 40 bytes of a bitmap info header, the least that must follow the blit
    // words, so a record under 30 words is damaged.
    if (r.paramWords < kBlitWords + 20) {
        damaged("a bitmap's header runs past its record");
        return;
    }
    const std::uint8_t* dib = r.params + 2 * kBlitWords;
    const std::size_t n = 2 * static_cast<std::size_t>(r.paramWords - kBlitWords);
    RAS_clip_DibToElement(dib, n, kDibInMetafile);
}

}  // namespace

// Divides by the size of the extent, scales, and adds the placement point. With both extents 300,
// windowY 200 and scales of 6, the point (150, 200) lands 150 * 6 / 300 = 3 to the right and 0 up,
// and (0, 0) lands 200 * 6 / 300 = 4 up.
void RAS_clip_MapPoint(std::int32_t x, std::int32_t y, float& X, float& Y) {
    const ClipboardPasteState& s = CLIPPASTE;
    const double ex = s.xExtent, ey = s.yExtent;
    // An extent still at zero would divide by zero, so 1 takes its place.
    const double ax = std::fabs(ex) > 0 ? std::fabs(ex) : 1, ay = std::fabs(ey) > 0 ? std::fabs(ey) : 1;
    const double xp = ex >= 0 ? x : ex - x;
    const double yp = ey >= 0 ? static_cast<double>(s.windowY) - y : y;
    X = static_cast<float>(xp * s.xScale / ax + s.x);
    Y = static_cast<float>(yp * s.yScale / ay + s.y);
}

// The count is in reals, two to a point: 6 pending reals make a polyline of 3 points. With nothing
// pending the call does nothing. No record case ends the picture, so the last path stays pending
// until a further call stores it.
void RAS_clip_FlushPending() {
    ClipboardPasteState& s = CLIPPASTE;
    if (s.pending <= 0) {
        s.pending = 0;
        return;
    }
    const std::int32_t n = std::min(s.pending, kPendingReals) / 2;
    RAS_clip_StorePolyline(s.pen[0], s.pen[1], s.pen[2], s.penDrawn, n, s.pendingList);
    s.pending = 0;
}

// The answer is 1 for every record, even a damaged one; failure shows only in PASTERUN.damaged.
std::int32_t RAS_clip_MetaRecord(std::intptr_t, void*, const MetaRecord* record, std::int32_t, std::intptr_t) {
    if (!record || PASTERUN.damaged) return 1;
    const MetaRecord& r = *record;
    ClipboardPasteState& s = CLIPPASTE;
    // Cases with a count ask twice or more: first for the words that hold the count, then for what
    // the count promises.
    auto need = [&](std::uint32_t words) {
        if (r.paramWords >= words) return true;
        damaged("a record holds fewer parameters than it needs");
        return false;
    };
    switch (r.function) {
    case kSetTextColour:
        if (need(2)) colourOf(r, 0, s.text);
        break;
    case kSetWindowExtent: {
        if (!need(2)) break;
        float ex = static_cast<float>(r.s(1)), ey = static_cast<float>(r.s(0));
        if (ex == 0 && ey == 0) break;  // an extent of nothing maps nothing
        // The picture's own height turns y upwards; the larger extent scales
        // both axes, so that the picture keeps its shape with its lower
        // left corner at the placement point.
        s.windowY = ey;
        // A picture 300 wide and 200 high gets both extents 300 and keeps windowY 200. Were
        // windowY taken after this step, the bottom line y = 200 would lie 100 units above the
        // placement point. The sign of each axis is kept: 300 by -200 becomes 300 by -300.
        if (std::fabs(ey) < std::fabs(ex)) ey = std::copysign(std::fabs(ex), ey);
        else ex = std::copysign(std::fabs(ey), ex);
        s.xExtent = ex;
        s.yExtent = ey;
        break;
    }
    case kMoveTo:
        if (!need(2)) break;
        // The new start overwrites the list from its first place, so the old path must be stored
        // before it.
        RAS_clip_FlushPending();
        RAS_clip_MapPoint(r.s(1), r.s(0), s.pendingList[0], s.pendingList[1]);
        s.pending = 2;
        break;
    case kLineTo: {
        if (!need(2)) break;
        if (s.pending > kPendingReals - 1) {
            // The list is full: it is stored, and the path goes on from its last point.
            const float last[2] = {s.pendingList[s.pending - 2], s.pendingList[s.pending - 1]};
            // The last point is copied out beforehand because the flush sets the count to 0, and
            // the point is found through that count.
            RAS_clip_FlushPending();
            s.pendingList[0] = last[0];
            s.pendingList[1] = last[1];
            s.pending = 2;
        }
        s.pending = std::max(s.pending, 0);
        RAS_clip_MapPoint(r.s(1), r.s(0), s.pendingList[s.pending], s.pendingList[s.pending + 1]);
        s.pending += 2;
        break;
    }
    case kCreatePen:
        if (!need(5)) break;
        // The pending path belongs to the old pen and is stored before the colour changes. A new
        // brush needs no flush, since that path uses the pen alone.
        RAS_clip_FlushPending();
        colourOf(r, 3, s.pen);
        s.penDrawn = r.u(0) != kNullPen ? 1 : 0;
        break;
    case kCreateBrush:
        if (!need(3)) break;
        colourOf(r, 1, s.brush);
        s.brushFilled = r.u(0) != kHollowBrush ? 1 : 0;
        break;
    case kPolyline:
    case kPolygon: {
        if (!need(1)) break;
        RAS_clip_FlushPending();
        const std::uint32_t n = r.u(0);
        // This test comes before the size check, so an oversized polygon is dropped without
        // marking the paste damaged. At most 2047 points pass, which need 4095 words.
        if (n >= kPolyMax) break;
        if (!need(1 + 2 * n)) break;
        const std::vector<float> p = pointsOf(r, 1, n);
        if (n == 0) break;
        if (r.function == kPolyline)
            RAS_clip_StorePolyline(s.pen[0], s.pen[1], s.pen[2], s.penDrawn, static_cast<std::int32_t>(n), p.data());
        else
            RAS_clip_StoreFill(s.brush[0], s.brush[1], s.brush[2], s.brushFilled, 1, static_cast<std::int32_t>(n), p.data());
        break;
    }
    case kPolyPolygon: {
        if (!need(1)) break;
        RAS_clip_FlushPending();
        const std::uint32_t polygons = r.u(0);
        if (!need(1 + polygons)) break;
        // 65535 polygons of 65535 points add up to 4294836225, and twice that no longer fits 32
        // bits. The sum in 64 bits and the clamp below make such a claim fail instead of wrapping
        // round to a small number.
        std::uint64_t total = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) total += r.u(1 + i);
        if (!need(static_cast<std::uint32_t>(std::min<std::uint64_t>(1 + polygons + 2 * total, 0xFFFFFFFFu)))) break;
        // The record must hold all the points it claims, but only the first 1024 are used: counts
        // of 600 and 600 are checked as 1200 and then cut.
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, kPolyPolygonMax));
        const std::vector<float> p = pointsOf(r, 1 + polygons, n);
        if (n > 0)
            RAS_clip_StoreFill(s.brush[0], s.brush[1], s.brush[2], s.brushFilled, 1, static_cast<std::int32_t>(n), p.data());
        break;
    }
    case kRectangle: {
        if (!need(4)) break;
        float b[4];
        mapBox(r, 3, 2, 1, 0, b);
        storeBox(b[0], b[1], b[2], b[3]);
        break;
    }
    case kRoundRect: {
        if (!need(6)) break;
        RAS_clip_FlushPending();
        float b[4];
        // Words 0 and 1 hold the size of the rounded corners and are not used; the box is stored
        // with square ones.
        mapBox(r, 5, 4, 3, 2, b);
        storeBox(b[0], b[1], b[2], b[3]);
        break;
    }
    case kEllipseRecord: {
        if (!need(4)) break;
        float b[4];
        mapBox(r, 3, 2, 1, 0, b);
        RAS_clip_StoreEllipse(b[0], b[1], b[2], b[3], 0, 0, 0, 0, kEllipse);
        break;
    }
    case kArcRecord:
    case kChordRecord:
    case kPieRecord: {
        if (!need(8)) break;
        float b[4], st[2], en[2];
        // The end point is in words 0 and 1, the start point in 2 and 3, the box in 4 to 7, with y
        // before x.
        mapBox(r, 7, 6, 5, 4, b);
        RAS_clip_MapPoint(r.s(3), r.s(2), st[0], st[1]);
        RAS_clip_MapPoint(r.s(1), r.s(0), en[0], en[1]);
        const std::int32_t mode = r.function == kArcRecord ? kArc : r.function == kChordRecord ? kChord : kPie;
        RAS_clip_StoreEllipse(b[0], b[1], b[2], b[3], st[0], st[1], en[0], en[1], mode);
        break;
    }
    case kTextOut: {
        if (!need(1)) break;
        RAS_clip_FlushPending();
        // The position follows the string, so its place depends on the length: 5 characters fill
        // words 1 to 3, y is word 4, x is word 5, and the record must hold 6.
        const std::uint32_t words = (r.u(0) + 1) / 2;
        if (!need(1 + words + 2)) break;
        text(r, 0, 1, r.s(1 + words + 1), r.s(1 + words));
        break;
    }
    case kExtTextOut: {
        if (!need(4)) break;
        RAS_clip_FlushPending();
        const std::uint32_t options = r.u(3);
        // With either option set, a rectangle of four words stands before the string; reading from
        // word 4 would then take its coordinates for text.
        const std::uint32_t at = (options & (kExtTextClipped | kExtTextOpaque)) ? 8 : 4;
        if (!need(at)) break;
        text(r, 2, at, r.s(1), r.s(0));
        break;
    }
    case kStretchDib: stretchDib(r); break;
    default: break;
    }
    return 1;
}
