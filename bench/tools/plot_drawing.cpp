// bench/tools/plot_drawing.cpp — the drawing of the plot comparison
// (bench/plot_vs_peers.sh): `kv_plot_drawing N DIR` stores N seeded lines
// as the drawing D:BNCH,PARTS BENCH,A on the drive DIR/d, and writes the same
// lines as DIR/peer-lines.dxf (for a DXF reader) and DIR/peer-lines.ps (an A4 page drawn
// as the TIFF device draws it: fitted inside its margins, lines 0.3 mm wide).
//
// The lines: a 32-bit linear congruential generator (x := 1664525 x +
// 1013904223 mod 2^32, seed 12345); each coordinate is the top 16 bits of
// the next value modulo 1001, in the order x0, y0, x1, y1, in drawing units
// (a 1000 x 1000 square; a line of no length is drawn again from the next
// values). At most 65,526 lines: the most a drawing holds beside its fixed
// elements.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/path.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

struct Line {
    float x0, y0, x1, y1;
};

std::vector<Line> seededLines(int n) {
    std::uint32_t s = 12345;
    const auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 16) % 1001);
    };
    std::vector<Line> lines;
    while (static_cast<int>(lines.size()) < n) {
        Line l{next(), next(), next(), next()};
        if (l.x0 != l.x1 || l.y0 != l.y1) lines.push_back(l);
    }
    return lines;
}

// Stores the lines as BENCH,A in D:BNCH,PARTS; false when the store refused.
bool store(const std::vector<Line>& lines) {
    kvdtrdv_record_Reset();
    DEFAULTS.upi = 1.0f;
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_dir_Reset();
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return false;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    std::uint8_t entry[kDrawingEntryBytes] = {};
    dwent::clear(entry);
    entry[kEntryDriveOffset] = 'D';
    dwent::setText(entry, kEntryDirectoryOffset, 4, "bnch");
    dwent::setText(entry, kEntryDirFileOffset, 6, "parts");
    std::memcpy(entry + kEntryIdentifierOffset, "BENCH               ", 20);
    entry[kEntryIdentifierOffset + 16] = 'A';
    dwent::setWord(entry, kEntryStateOffset, 1);
    if (DWF_file_NewDrawing(entry, kWorkModelNumber, 1) != 0) return false;
    for (const Line& l : lines) {
        // The line's unit normal (nx, ny), its distance c and its two ends
        // along (ny, -nx).
        const double dx = l.x1 - l.x0, dy = l.y1 - l.y0, len = std::hypot(dx, dy);
        const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        const float payload[5] = {static_cast<float>(nx), static_cast<float>(ny),
                                  static_cast<float>(nx * l.x0 + ny * l.y0), static_cast<float>(ux * l.x0 + uy * l.y0),
                                  static_cast<float>(ux * l.x1 + uy * l.y1)};
        std::uint32_t data[5];
        for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(payload[i]);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) return false;
    }
    char owner[8];
    std::memset(owner, ' ', 8);
    return DWF_file_OpenStore(1, 0, owner, entry) == 0;
}

void writeDxf(const std::filesystem::path& file, const std::vector<Line>& lines) {
    std::ofstream o(file);
    o << "0\nSECTION\n2\nENTITIES\n";
    for (const Line& l : lines)
        o << "0\nLINE\n8\n0\n10\n" << l.x0 << "\n20\n" << l.y0 << "\n11\n" << l.x1 << "\n21\n" << l.y1 << "\n";
    o << "0\nENDSEC\n0\nEOF\n";
}

// The A4 page (595 x 842 points) as the TIFF device draws the drawing: its
// extents fitted inside the margins (0.15 inch left and bottom, 0.03937
// inch right and top), centred, lines 0.3 mm wide.
void writePostScript(const std::filesystem::path& file, const std::vector<Line>& lines) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Line& l : lines) {
        x0 = std::min({x0, static_cast<double>(l.x0), static_cast<double>(l.x1)});
        x1 = std::max({x1, static_cast<double>(l.x0), static_cast<double>(l.x1)});
        y0 = std::min({y0, static_cast<double>(l.y0), static_cast<double>(l.y1)});
        y1 = std::max({y1, static_cast<double>(l.y0), static_cast<double>(l.y1)});
    }
    const double pw = 8.2677 * 72, ph = 11.6929 * 72, ml = 0.15 * 72, mb = 0.15 * 72, mr = 0.03937 * 72, mt = mr;
    const double k = std::min((pw - ml - mr) / (x1 - x0), (ph - mb - mt) / (y1 - y0));
    const double ox = ml + (pw - ml - mr - (x1 - x0) * k) / 2 - x0 * k, oy = mb + (ph - mb - mt - (y1 - y0) * k) / 2 - y0 * k;
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return;
    // A plain program of one page (no page comments, which a reader may act on).
    std::fprintf(f, "%%!PS\n/l {moveto lineto stroke} bind def\n%.4f setlinewidth 1 setlinecap\n", 0.3 / 25.4 * 72);
    for (const Line& l : lines)
        std::fprintf(f, "%.2f %.2f %.2f %.2f l\n", ox + l.x1 * k, oy + l.y1 * k, ox + l.x0 * k, oy + l.y0 * k);
    std::fprintf(f, "showpage\n");
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_plot_drawing LINES DIR\n");
        return 1;
    }
    const int n = std::atoi(argv[1]);
    if (n < 1 || n > 65526) {
        std::fprintf(stderr, "kv_plot_drawing: 1 to 65526 lines\n");
        return 1;
    }
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir / "d");
    ::setenv("KVDRIVE_D", (dir / "d").c_str(), 1);
    PF_drive_Reset();
    const std::vector<Line> lines = seededLines(n);
    if (!store(lines)) {
        std::fprintf(stderr, "kv_plot_drawing: the drawing could not be stored\n");
        return 1;
    }
    writeDxf(dir / "peer-lines.dxf", lines);
    writePostScript(dir / "peer-lines.ps", lines);
    return 0;
}
