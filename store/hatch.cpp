// store/hatch.cpp — the built-in hatch patterns and storing them, with their boundary loops,
// into a model.
#include "store/hatch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "store/dir.h"
#include "store/elem.h"
#include "store/size.h"

namespace {

// Builds hatch pattern definitions from a constant table and assembles area fills one boundary
// loop at a time. A pattern goes from the table through a flat dword encoding into a table
// element. A fill starts with loop 1, which stores the element and remembers it in a file-level
// variable; later loops append to that remembered element and update its loop count and bounding
// circle. Loops must therefore arrive in order, and only one fill can be under construction at a
// time.
struct Param {
    const char* name;  // up to 8 characters
    float value;       // default
    std::uint16_t role;
};

// The kind decides how many entries of r are written out; for kind 1 the last four stay zero and
// are not stored.
struct Family {
    std::uint16_t kind;  // 1 continuous (5 reals), 2 dashed (9 reals)
    float r[9];
};

struct Pattern {
    const char* name;  // up to 6 characters
    std::vector<Param> params;
    std::vector<Family> families;
};

// Lengths are millimetres where a pattern has no length parameter, else
// multiples of its length parameters.
const Pattern& builtin(int kind) {
    // The table is built on the first call and then shared. A pattern's place in it is its kind
    // number, which goes into stored definitions, so new entries belong at the end and existing
    // ones must keep their order.
    static const std::vector<Pattern> table = {
        {"HATCH", {{"angle", 45, 0x80}}, {{1, {0, 0, 1, 0, 3.175f}}}},
        {"GRID", {{"ANGLE", 45, 0x80}, {"SCALE2", 1, 0x82}},
         {{1, {0, 0, 1, 0, 3.175f}}, {1, {0, -1, 0, 0, 3.175f}}}},
        {"STEEL", {{"ANGLE", 45, 0x80}}, {{1, {0, 0, 1, 0, 4.7625f}}, {1, {0, 0, 1, 1.5875f, 4.7625f}}}},
        {"DASHES", {{"ANGLE", 45, 0x80}}, {{2, {0, 0, 1, 0, -1.905f, 3.175f, 3.048f, 3.81f, 2.286f}}}},
        {"BRICK", {{"WIDTH", 21, 0x83}, {"HEIGHT", 10, 0x84}},
         {{1, {0, 0, 1, 0, 1}}, {2, {0, 1, 0, 0, 1, 0.5f, 1, 1, 1}}}},
        {"SOIL", {{"ANGLE", 45, 0x80}},
         {{2, {0, 0, 1, -2.8575f, -3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 0, 1, -0.9525f, -3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 0, 1, 0.9525f, -3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 0, 1, 2.8575f, -3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 1, 0, -2.8575f, 3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 1, 0, -0.9525f, 3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 1, 0, 0.9525f, 3.81f, 7.62f, 7.62f, 7.62f, 7.62f}},
          {2, {0, 1, 0, 2.8575f, 3.81f, 7.62f, 7.62f, 7.62f, 7.62f}}}},
        {"HEX", {{"DIAMETER", 12, 0x83}},
         {{2, {0, 1, 0, 0, 0, 0.4330125f, 0.75f, 0.5f, 1}},
          {2, {0, 0.5f, 0.8660254f, 0, 1, 0.4330125f, 0.75f, 0.5f, 1}},
          {2, {0, -0.5f, 0.8660254f, 0, 0, 0.4330125f, 0.75f, 0.5f, 1}}}},
        {"HERRNG", {{"LENGTH", 9, 0x83}},
         {{2, {0, 0, 1, 0, -0.5f, 0.5f, 1.5f, 1.5f, 0.5f}}, {2, {0, 1, 0, 0, 0, 0.5f, 0.5f, 1.5f, 0.5f}}}},
        {"COPPER", {{"ANGLE", 45, 0x80}},
         {{1, {0, 0, 1, 0, 5.588f}}, {2, {0, 0, 1, 2.794f, -1.905f, 5.588f, 0, 3.81f, 2.286f}}}},
        {"RUBBER", {{"ANGLE", 45, 0x80}},
         {{1, {0, 0, 1, 0, 8.89f}}, {1, {0, 0, 1, 1.27f, 8.89f}}, {1, {0, 0, 1, 2.54f, 8.89f}},
          {1, {0, 0, 1, 3.81f, 8.89f}}}},
        {"ALUM1", {{"ANGLE", 45, 0x80}},
         {{1, {0, 0, 1, 0, 3.5f}}, {2, {0, 1, 0, 0, -1.75f, 3.5f, 3.5f, 3.5f, 3.5f}}}},
        {"ALUM2", {{"ANGLE", 45, 0x80}},
         {{1, {0, 0, 1, 0, 7.62f}}, {1, {0, 0, 1, 1.27f, 7.62f}}, {1, {0, 0, 1, 2.54f, 7.62f}}}},
        {"TITANM", {{"ANGLE", 45, 0x80}},
         {{1, {0, 0, 1, 0, 7.62f}}, {1, {0, 0, 1, 2.54f, 7.62f}},
          {2, {0, 0, 1, 1.27f, -1.905f, 7.62f, 0, 3.81f, 2.286f}}}},
        {"PLY", {{"WIDTH", 3.175f, 0x83}},
         {{1, {0, 0, 1, 0, 1}}, {1, {0, -0.866025f, 0.5f, 0, 8}}, {1, {0, -0.866025f, 0.5f, 1, 8}},
          {1, {0, -0.866025f, 0.5f, 4, 8}}}},
        {"PLANK", {{"WIDTH", 12, 0x84}}, {{1, {0, 0, 1, 0, 1}}}},
        {"TILE", {{"WIDTH", 6, 0x83}, {"LENGTH", 6, 0x84}}, {{1, {0, 0, 1, 0, 1}}, {1, {0, 1, 0, 0, 1}}}},
        {"FILL", {{"ANGLE", 0, 0x80}}, {{1, {0, 0, 1, 0, 0}}}},
    };
    // Kinds count from 1 and are not checked here; the caller has to reject values outside 1..17
    // first.
    return table[static_cast<std::size_t>(kind - 1)];
}

// Both halves pass through an unsigned 16-bit type, so a negative low value cannot spread sign
// bits into the high half.
std::uint32_t pair(int low, int high) {
    return static_cast<std::uint16_t>(low) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
}

// count characters of text, blank-padded, as little-endian dwords.
void putText(std::vector<std::uint32_t>& out, const char* text, int count) {
    // The count must be a multiple of 4, because the packing loop below reads four bytes at a
    // time.
    std::vector<std::uint8_t> b(static_cast<std::size_t>(count), ' ');
    for (int i = 0; i < count && text[i] != '\0'; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
    for (int i = 0; i < count; i += 4) out.push_back(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (std::uint32_t{b[i + 3]} << 24));
}

}  // namespace

std::vector<std::uint32_t> MS_hatch_BuiltinDefinition(int kind) {
    if (kind < 1 || kind > kBuiltinPatterns) return {};
    const Pattern& p = builtin(kind);
    // Word 0 the kind, bytes 2-7 the name: the name starts in the high half of dword 0.
    std::vector<std::uint32_t> name;
    // Two leading blanks shift the name by two bytes: GRID becomes blank, blank, G, R in the first
    // dword and I, D, blank, blank in the second. The blanks in the low half are then replaced by
    // the kind.
    putText(name, (std::string("  ") + p.name).c_str(), 8);
    std::vector<std::uint32_t> out;
    out.push_back((name[0] & 0xFFFF0000u) | static_cast<std::uint16_t>(kind));
    out.push_back(name[1]);
    out.push_back(0);
    const int params = static_cast<int>(p.params.size());
    // A parameter takes 4 dwords: type and role, value, and two for the name. GRID with 2
    // parameters gives 4 * 2 + 1 = 9, the 1 being this dword.
    out.push_back(pair(4 * params + 1, params));
    for (const Param& q : p.params) {
        out.push_back(pair(4, q.role));
        out.push_back(std::bit_cast<std::uint32_t>(q.value));
        putText(out, q.name, 8);
    }
    // The section length has to be known before the families are written. BRICK has one continuous
    // and one dashed family: 1 + 6 + 10 = 17.
    int familyDwords = 1;
    for (const Family& f : p.families) familyDwords += f.kind == 1 ? 6 : 10;
    out.push_back(pair(familyDwords, static_cast<int>(p.families.size())));
    for (const Family& f : p.families) {
        const int reals = f.kind == 1 ? 5 : 9;
        out.push_back(pair(reals + 1, f.kind));
        for (int i = 0; i < reals; ++i) out.push_back(std::bit_cast<std::uint32_t>(f.r[i]));
    }
    return out;
}

void MS_hatch_StoreBuiltinPattern(int kind, ElementHandle& h, Status& err) {
    // The handle is cleared first, so a rejected kind does not leave the caller with an older
    // element.
    h = ElementHandle{};
    const std::vector<std::uint32_t> def = MS_hatch_BuiltinDefinition(kind);
    if (def.empty()) {
        err = 1;
        return;
    }
    err = MS_elem_StoreTableElement(kPatternElement, def.data(), static_cast<int>(def.size()), h);
}

// --- Area fills -------------------------------------------------------------------

FillSettings FILLSETTINGS;

namespace {

// The fill being built: its element and creation serial, so that a number
// freed and given to another element is not taken for it.
struct FillInProgress {
    ElementHandle h{};
    std::uint16_t serial = 0;
};
// Set by a successful loop 1 and read by the later loops; it outlives the call and is cleared by
// MS_hatch_Reset.
FillInProgress building;

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Packs one loop as two header dwords and the coordinates. A triangle gives 8 dwords, starting
// with 0x00010008 and 0x00010003. The length has only 16 bits, which holds because the caller
// drops records that would make the element too long.
std::vector<std::uint32_t> loopRecord(int n, const float* points) {
    std::vector<std::uint32_t> d(static_cast<std::size_t>(2 * n + 2));
    d[0] = static_cast<std::uint32_t>(2 * n + 2) | 1u << 16;
    d[1] = static_cast<std::uint32_t>(n) | 1u << 16;
    for (int i = 0; i < 2 * n; ++i) d[static_cast<std::size_t>(2 + i)] = bits(points[i]);
    return d;
}

}  // namespace

void MS_hatch_Reset() {
    FILLSETTINGS = FillSettings{};
    building = FillInProgress{};
}

// With no points the circle stays as it was. The corners (0,0) and (4,3) give centre (2,1.5) and
// radius 2.5.
void MS_hatch_BoundingCircle(float& cx, float& cy, float& r, const float* points, int n, int first) {
    if (n <= 0 || !points) return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (first != 0) {
        x0 = x1 = points[0];
        y0 = y1 = points[1];
    } else {
        // The box around the old circle encloses all earlier points, so those need not be read
        // again. The price is a looser result: going on from centre (2,1.5) and radius 2.5 with a
        // point already inside gives radius 3.54.
        x0 = cx - r, x1 = cx + r;
        y0 = cy - r, y1 = cy + r;
    }
    for (int i = 0; i < n; ++i) {
        x0 = std::min<double>(x0, points[2 * i]);
        x1 = std::max<double>(x1, points[2 * i]);
        y0 = std::min<double>(y0, points[2 * i + 1]);
        y1 = std::max<double>(y1, points[2 * i + 1]);
    }
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    cx = static_cast<float>(mx);
    cy = static_cast<float>(my);
    r = static_cast<float>(std::hypot(x1 - mx, y1 - my));
}

void MS_hatch_AddBoundaryLoop(int loop, int n, std::int16_t value, const float* points, ElementHandle& h,
                              Status& err) {
    err = 1;
    if (loop < 1 || loop > kFillLoopLimit || n < 1 || !points) return;
    // One infinite or NaN coordinate would spoil the stored circle for all later loops, so it is
    // refused before anything is stored.
    for (int i = 0; i < 2 * n; ++i)
        if (!std::isfinite(points[i])) return;
    const std::vector<std::uint32_t> rec = loopRecord(n, points);
    if (loop == 1) {
        // A record's length word has 16 bits and counts one dword besides the payload, hence the +
        // 1.
        if (kFillHeaderDwords + rec.size() + 1 > 65535) return;
        std::vector<std::uint32_t> d(kFillHeaderDwords, 0);
        d[0] = static_cast<std::uint16_t>(value) | 1u << 16;
        float cx = 0, cy = 0, r = 0;
        // A non-zero last argument makes the function ignore the zeros passed in; otherwise the
        // origin would be drawn into the box.
        MS_hatch_BoundingCircle(cx, cy, r, points, n, 1);
        d[1] = bits(cx), d[2] = bits(cy), d[3] = bits(r);
        // The settings are copied into the payload only here, so changing them between loops does
        // not affect a fill already begun.
        const FillSettings& f = FILLSETTINGS;
        d[4] = bits(f.originX), d[5] = bits(f.originY), d[6] = bits(f.angle), d[7] = bits(f.scaleX),
        d[8] = bits(f.scaleY);
        d.insert(d.end(), rec.begin(), rec.end());
        ElementSpec spec = {etype::areaFill, 0, 1, 1, 1, 0, 0, 0};
        std::uint16_t serial = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, err);
        if (err != 0) return;
        // Remembered only after a successful store; if loop 1 fails, the fill built before it
        // stays the one that later loops extend.
        building.h = h;
        // The serial is read from the directory word that later loops compare with, so both sides
        // come from the same place.
        building.serial = MS_dir_ReadWord(dirent::serialWord(h.number));
        return;
    }
    const ElementHandle b = building.h;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(b, type, subtype, flag, len);
    // The number and type tests come first, so the directory word is looked up only for an element
    // that is still an area fill.
    if (b.number == 0 || type != etype::areaFill || MS_dir_ReadWord(dirent::serialWord(b.number)) != building.serial ||
        len < kFillHeaderDwords)
        return;
    if (static_cast<std::uint16_t>(len) + rec.size() + 1 > 65535) return;
    std::uint32_t head[4];
    // The header is read before the insertion, so a failed read leaves the fill unchanged.
    if (MS_elem_ReadData(b, 4, 0, head) != 0) return;
    // Inserting at the current payload length appends the loop behind the existing ones.
    MS_elem_InsertDataWords(b, static_cast<int>(rec.size()), static_cast<std::uint16_t>(len), rec.data(), err);
    if (err != 0) return;
    float cx = std::bit_cast<float>(head[1]), cy = std::bit_cast<float>(head[2]), r = std::bit_cast<float>(head[3]);
    MS_hatch_BoundingCircle(cx, cy, r, points, n, 0);
    // The fill value from loop 1 stays in the low half, and the value argument is ignored here.
    // The count becomes the caller's loop number, not the old count plus one, so loops have to be
    // numbered without gaps.
    head[0] = (head[0] & 0xFFFFu) | static_cast<std::uint32_t>(loop) << 16;
    head[1] = bits(cx), head[2] = bits(cy), head[3] = bits(r);
    MS_elem_WriteData(b, 4, 0, head);
    h = b;
    err = 0;
}
