// data/demo/make_sampler.cpp — writes the demo's note sampler, a drawing file
// of notes that shows what the text display does: plain, turned and slanted
// text, lower case and digits, two centred lines, a stacked tolerance, a
// fraction, an underline, an overline with an escaped '$', a frame written
// with '|', boxed text, and a note too small on the screen to be read (drawn
// as its box).
//
//   make_sampler OUT     e.g. make_sampler data/demo/notes.kvd
//
// The notes go through the note writer of the store and the drawing is saved
// to the path as the drawing files save one, with a fixed clock, so the file
// is the same on every run. Exit 0 when it was written.
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/kvdraft/wire.h"
#include "defaults/record.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/note.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sampler OUT\n");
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
    std::memcpy(entry + kEntryIdentifierOffset, "NOTES           A   ", kEntryIdentifierChars);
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
    for (const Sample& s : samples)
        if (!store(s)) {
            std::fprintf(stderr, "make_sampler: a note could not be stored\n");
            return 1;
        }
    MS_cont_CommitOrRollback(1);
    const std::string out = argv[1];
    std::remove(out.c_str());
    if (DWF_file_SaveToPath(out.c_str(), 12) != 0) {
        std::fprintf(stderr, "make_sampler: %s could not be written\n", out.c_str());
        return 1;
    }
    std::printf("make_sampler: %zu notes written to %s\n", sizeof samples / sizeof samples[0], out.c_str());
    return 0;
}
