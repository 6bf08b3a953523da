// data/demo/make_sampler.cpp — writes the demo's note sampler, a drawing file
// of notes that shows what the text display does: plain, turned and slanted
// text, lower case and digits, two centred lines, a stacked tolerance, a
// fraction, an underline, an overline with an escaped '$', a frame written
// with '|', boxed text, and a note too small on the screen to be read (drawn
// as its box). With "fills" it writes the fill sampler instead: area fills
// hatched with HATCH, GRID, BRICK, DASHES and HERRNG and one filled solid
// (FILL), one of them with a hole, each named by a note, a group placed
// with its outline filled and an image turned 30 degrees.
//
//   make_sampler OUT [fills]   e.g. make_sampler data/demo/notes.kvd
//
// The notes go through the note writer of the store and the drawing is saved
// to the path as the drawing files save one, with a fixed clock, so the file
// is the same on every run. Exit 0 when it was written.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/kvdraft/wire.h"
#include "common/le.h"
#include "defaults/record.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/file.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/note.h"
#include "store/size.h"
#include "store/tol.h"

namespace {

// 2026-01-02 12:00 UTC: the stamps of the header.
long long fixedClock() { return 1767355200LL; }

// A note's style: height, width, gap and line spacing (drawing units), angle
// and slant (tenths of a degree), alignment, horizontal and vertical anchor.
struct Sample {
    float x, y;
    const char* text;
    float height = 24, width = 17, gap = 5, line = 10;
    int angle = 0, slant = 0, align = 0, hAnchor = 0, vAnchor = 0;
};

bool store(const Sample& s) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[0] = std::bit_cast<std::uint32_t>(s.height);
    style[1] = std::bit_cast<std::uint32_t>(s.width);
    style[2] = std::bit_cast<std::uint32_t>(s.gap);
    style[3] = std::bit_cast<std::uint32_t>(s.line);
    style[4] = std::bit_cast<std::uint32_t>(s.height);
    style[5] = static_cast<std::uint32_t>(s.angle);
    style[9] = static_cast<std::uint32_t>(s.align);
    style[10] = static_cast<std::uint32_t>(s.hAnchor);
    style[11] = static_cast<std::uint32_t>(s.vAnchor);
    style[12] = static_cast<std::uint32_t>(s.slant);
    const float pos[2] = {s.x, s.y};
    ElementHandle h;
    Status err = 0;
    MS_note_StoreNote(1, pos, style, static_cast<int>(std::strlen(s.text)),
                      reinterpret_cast<const std::uint8_t*>(s.text), h, err);
    return err == 0;
}

// The stored line from a to b: {nx, ny, c, t0, t1}, P(t) = (c nx + t ny, c ny - t nx).
bool storeLine(float x0, float y0, float x1, float y1) {
    const double dx = x1 - x0, dy = y1 - y0, L = std::hypot(dx, dy);
    const double ny = dx / L, nx = -dy / L;
    const double c = x0 * nx + y0 * ny, t0 = x0 * ny - y0 * nx, t1 = x1 * ny - y1 * nx;
    const float reals[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(c),
                            static_cast<float>(t0), static_cast<float>(t1)};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(reals[i]);
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    return st == 0;
}

// A 64 x 64 image of 8-bit pixels, concentric squares of four colours,
// placed at (250, -290) 120 units wide, turned 30
// degrees, with its pixels in an image block of its own.
bool storeImage() {
    constexpr int side = 64, palette = 768;
    std::vector<std::uint8_t> block(palette + side * side + 1, 0);
    const std::uint8_t colours[4][3] = {{200, 30, 30}, {30, 160, 60}, {40, 70, 210}, {230, 190, 20}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) block[static_cast<std::size_t>(c * 256 + i)] = colours[i][c];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int ring = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y)) / 8;
            block[static_cast<std::size_t>(palette + y * side + x)] =
                static_cast<std::uint8_t>(ring >= 4 ? 255 : ring);
        }
    const auto size = static_cast<std::int32_t>(block.size());
    const std::int16_t handle = MS_blk_Allocate(size);
    if (handle < 0 || MS_blk_WriteBytesLong(handle, 0, block.data(), size) < 0) return false;
    float unit = 1;
    MS_model_GetScale(unit);
    if (!(unit > 0)) unit = 1;
    const double turn = 30 * 3.14159265358979 / 180, resolution = 100;
    const float scale = static_cast<float>(120 * resolution / (side * unit));
    std::uint8_t b[56] = {};
    le::putf32(b + 0, 250);
    le::putf32(b + 4, -290);
    le::putf32(b + 8, static_cast<float>(std::cos(turn)));
    le::putf32(b + 12, static_cast<float>(std::sin(turn)));
    le::putf32(b + 16, scale);
    le::putf32(b + 20, scale);
    le::put32(b + 24, side);
    le::put32(b + 28, side);
    le::putf32(b + 32, static_cast<float>(resolution));
    le::putf32(b + 36, static_cast<float>(resolution));
    b[40] = '1';  // image number 01: units, then tens
    b[41] = '0';
    le::put16(b + 46, 8);
    le::put16(b + 50, static_cast<std::uint16_t>(handle));
    le::put32(b + 52, static_cast<std::uint32_t>(size));
    std::uint32_t data[14];
    for (int i = 0; i < 14; ++i) data[i] = le::u32(b + 4 * i);
    std::int16_t spec[8] = {2005, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 14, data, serial, h, st);
    if (st != 0) return false;
    MS_file_AttachImageBlock(h, handle, size);
    Sample label{370, -330, "IMAGE 30", 18, 12, 4, 10};
    return store(label);
}

// A rectangle's corners, counter-clockwise from (x0, y0).
std::vector<float> box(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

// The fills: a fill of each pattern under its name, the DASHES one with a
// hole, and a group of a frame (a square with a square hole) placed turned
// with line font 1, which shows its outline filled.
bool storeFills() {
    struct FillSample {
        int pattern;
        const char* name;
        float x, y;
        bool hole;
    };
    const FillSample fills[] = {
        {1, "HATCH", -470, 110, false}, {2, "GRID", -150, 110, false}, {5, "BRICK", 170, 110, false},
        {4, "DASHES", -470, -200, true}, {8, "HERRNG", -150, -200, false}, {17, "FILL", 170, -200, false},
    };
    const float w = 280, h = 190;
    for (const FillSample& f : fills) {
        ElementHandle pattern;
        Status err = 0;
        if (f.pattern != 17) {
            MS_hatch_StoreBuiltinPattern(f.pattern, pattern, err);
            if (err == 0) MS_hatch_RegisterPattern(static_cast<std::int16_t>(f.pattern), pattern, err);
            if (err != 0) return false;
        }
        // Pattern lengths are millimetres; a drawing unit is a pixel of the
        // screen at the start-up scale, so the scales make them readable.
        FILLSETTINGS = FillSettings{};
        FILLSETTINGS.originX = f.x;
        FILLSETTINGS.originY = f.y;
        FILLSETTINGS.scaleX = FILLSETTINGS.scaleY = 64.0f;
        std::vector<float> outer = box(f.x, f.y, f.x + w, f.y + h);
        ElementHandle fill;
        MS_hatch_AddBoundaryLoop(1, 4, static_cast<std::int16_t>(f.pattern), outer.data(), fill, err);
        if (err != 0) return false;
        if (f.hole) {
            std::vector<float> hole = box(f.x + 90, f.y + 50, f.x + 190, f.y + 140);
            MS_hatch_AddBoundaryLoop(2, 4, static_cast<std::int16_t>(f.pattern), hole.data(), fill, err);
            if (err != 0) return false;
        }
        Sample label{f.x, f.y + h + 12, f.name, 18, 12, 4, 10};
        if (!store(label)) return false;
    }
    // The group: a frame of eight lines, placed at (-420, -370) turned 15 degrees.
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(group, slot, st);
    if (st != 0) return false;
    const float frame[8][4] = {{0, 0, 60, 0},    {60, 0, 60, 60},   {60, 60, 0, 60},   {0, 60, 0, 0},
                               {15, 15, 45, 15}, {45, 15, 45, 45}, {45, 45, 15, 45}, {15, 45, 15, 15}};
    for (const auto& l : frame)
        if (!storeLine(l[0], l[1], l[2], l[3])) return false;
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    const double turn = 15 * 3.14159265358979 / 180;
    const float place[5] = {-420, -370, static_cast<float>(std::cos(turn)), static_cast<float>(std::sin(turn)), 1.5f};
    std::uint32_t data[6];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(place[i]);
    data[5] = static_cast<std::uint32_t>(group.number) << 16;
    std::int16_t spec[8] = {2001, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle instance;
    MS_elem_StoreElement(spec, 6, data, serial, instance, st);
    if (st != 0) return false;
    MS_cont_CommitOrRollback(1);
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(instance, A, len);
    A[3] = 1;  // line font 1: the outline filled
    MS_attr_PackDirectoryEntry(instance, A);
    Sample label{-290, -330, "GROUP", 18, 12, 4, 10};
    return store(label) && storeImage();
}

}  // namespace

int main(int argc, char** argv) {
    const bool fills = argc == 3 && std::strcmp(argv[2], "fills") == 0;
    if (argc != 2 && !fills) {
        std::fprintf(stderr, "usage: make_sampler OUT [fills]\n");
        return 1;
    }
    KVD_wire_Services();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
    DWF_cmd_Reset();
    DWF_head_SetClock(fixedClock);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0 ||
        MS_model_Select(row) != 0) {
        std::fprintf(stderr, "make_sampler: no model\n");
        return 1;
    }
    MS_model_InitFixedElements(0, 1);
    std::uint8_t entry[kDrawingEntryBytes];
    dwent::clear(entry);
    entry[kEntryDriveOffset] = 'D';
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, "DEMO");
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, "PARTS");
    std::memset(entry + kEntryIdentifierOffset, ' ', kEntryIdentifierChars);
    std::memcpy(entry + kEntryIdentifierOffset, fills ? "FILLS           A   " : "NOTES           A   ",
                kEntryIdentifierChars);
    dwent::setWord(entry, kEntryStateOffset, 1);
    if (DWF_file_NewDrawing(entry, kWorkModelNumber, 1) != 0) {
        std::fprintf(stderr, "make_sampler: no new drawing\n");
        return 1;
    }
    // Markup: 1 ... 22 a stacked group (tolerance), '[' ... '[' a fraction,
    // 4 ... 5 an underline, 25 ... 26 boxed text, '$' a line break.
    Sample samples[] = {
        {-440, 300, "PLAIN NOTE 2.5"},
        {60, 300, "lower case, digits 0123456789", 18, 11, 4, 10},
        {-440, 200, "SLANTED 15", 24, 17, 5, 10, 0, 150},
        {60, 220, "TWO LINES$CENTRED", 24, 17, 5, 10, 0, 0, 1},
        {-440, 90, "50\x01+0.1$-0.2\x16 MM"},
        {60, 90, "1[3$4[ INCH"},
        {-440, -10, "\x04UNDERLINED\x05 TEXT"},
        {60, -10, "|A|0.05|B|"},
        {-440, -110, "\x19" "BOXED" "\x1A"},
        {60, -110, "\x06OVERLINE\x07 AND \\$ SIGN"},
        {-440, -210, "TOO SMALL TO READ:", 24, 17, 5, 10},
        {-40, -210, "tiny", 0.9f, 0.6f, 0.3f, 0.3f},
        {120, -330, "TURNED 30", 24, 17, 5, 10, 300},
    };
    if (fills) {
        if (!storeFills()) {
            std::fprintf(stderr, "make_sampler: a fill could not be stored\n");
            return 1;
        }
    } else {
        for (const Sample& s : samples)
            if (!store(s)) {
                std::fprintf(stderr, "make_sampler: a note could not be stored\n");
                return 1;
            }
    }
    MS_cont_CommitOrRollback(1);
    const std::string out = argv[1];
    std::remove(out.c_str());
    if (DWF_file_SaveToPath(out.c_str(), 12) != 0) {
        std::fprintf(stderr, "make_sampler: %s could not be written\n", out.c_str());
        return 1;
    }
    if (fills) std::printf("make_sampler: the fills written to %s\n", out.c_str());
    else std::printf("make_sampler: %zu notes written to %s\n", sizeof samples / sizeof samples[0], out.c_str());
    return 0;
}
