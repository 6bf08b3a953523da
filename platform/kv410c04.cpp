// platform/kv410c04.cpp — the built-in stroke font and the character checks.
//
// Each glyph is a list of segments "x1y1x2y2" on the grid (x 0..4, y as a
// digit 0..6, or 'a' for -1 and 'b' for -2 below the base line), blanks
// between them for reading.
#include "platform/kv410c04.h"

#include <cstring>

namespace {

const char* const kGlyphs[95] = {
    "",                                                              // blank
    "2622 2120",                                                     // !
    "1615 3635",                                                     // "
    "1014 3034 0242 0343",                                           // #
    "4536 3616 1605 0504 0413 1333 3342 4241 4130 3010 1001 2026",   // $
    "0046 0415 3241",                                                // %
    "4001 0110 1021 2136 3626 2615 1541",                            // &
    "2625",                                                          // '
    "3616 1612 1230",                                                // (
    "1636 3632 3210",                                                // )
    "2125 0344 0442",                                                // *
    "2125 0343",                                                     // +
    "2120 201a",                                                     // ,
    "0343",                                                          // -
    "2021",                                                          // .
    "0046",                                                          // /
    "1001 0105 0516 1636 3645 4541 4130 3010 0145",                  // 0
    "1526 2620 1030",                                                // 1
    "0516 1636 3645 4544 4400 0040",                                 // 2
    "0516 1636 3645 4544 4433 3323 3342 4241 4130 3010 1001",        // 3
    "3630 3602 0242",                                                // 4
    "4606 0603 0333 3342 4241 4130 3000",                            // 5
    "4536 3616 1605 0501 0110 1030 3041 4142 4233 3313 1302",        // 6
    "0646 4620",                                                     // 7
    "1405 0516 1636 3645 4534 3414 1403 0301 0110 1030 3041 4143 4334", // 8
    "0130 3041 4145 4536 3616 1605 0504 0413 1343",                  // 9
    "2423 2120",                                                     // :
    "2423 2120 201a",                                                // ;
    "4603 0340",                                                     // <
    "0242 0444",                                                     // =
    "0643 4300",                                                     // >
    "0516 1636 3645 4544 4433 3323 2322 2120",                       // ?
    "4131 3122 2224 2435 3544 4441 4130 3010 1001 0105 0516 1636 3645", // @
    "0026 2640 1333",                                                // A
    "0006 0636 3645 4544 4433 3303 3342 4241 4130 3000",             // B
    "4536 3616 1605 0501 0110 1030 3041",                            // C
    "0006 0636 3645 4541 4130 3000",                                 // D
    "4000 0006 0646 0333",                                           // E
    "0006 0646 0333",                                                // F
    "4536 3616 1605 0501 0110 1030 3041 4143 4323",                  // G
    "0006 4046 0343",                                                // H
    "1030 2026 1636",                                                // I
    "0110 1030 3041 4146",                                           // J
    "0006 0346 1440",                                                // K
    "0600 0040",                                                     // L
    "0006 0623 2346 4640",                                           // M
    "0006 0640 4046",                                                // N
    "1001 0105 0516 1636 3645 4541 4130 3010",                       // O
    "0006 0636 3645 4544 4433 3303",                                 // P
    "1001 0105 0516 1636 3645 4541 4130 3010 2240",                  // Q
    "0006 0636 3645 4544 4433 3303 3340",                            // R
    "4536 3616 1605 0504 0413 1333 3342 4241 4130 3010 1001",        // S
    "0646 2620",                                                     // T
    "0601 0110 1030 3041 4146",                                      // U
    "0620 2046",                                                     // V
    "0610 1023 2330 3046",                                           // W
    "0046 0640",                                                     // X
    "0623 4623 2320",                                                // Y
    "0646 4600 0040",                                                // Z
    "3616 1610 1030",                                                // [
    "0640",                                                          // backslash
    "1636 3630 3010",                                                // ]
    "0526 2645",                                                     // ^
    "0040",                                                          // _
    "2635",                                                          // `
    "1434 3443 4340 4212 1201 0110 1030 3041",                       // a
    "0600 0213 1333 3342 4241 4130 3010 1001",                       // b
    "4334 3414 1403 0301 0110 1030 3041",                            // c
    "4640 4233 3313 1302 0201 0110 1030 3041",                       // d
    "0242 4243 4334 3414 1403 0301 0110 1030 3041",                  // e
    "2025 2536 3645 0434",                                           // f
    "4434 3414 1403 0302 0211 1131 3142 444a 4a3b 3b1b 1b0a",        // g
    "0600 0213 1333 3342 4240",                                      // h
    "2024 2526",                                                     // i
    "2526 242a 2a1b 1b0a",                                           // j
    "0600 0142 1240",                                                // k
    "2621 2130",                                                     // l
    "0400 0314 1423 2334 3443 4340 2320",                            // m
    "0400 0314 1433 3342 4240",                                      // n
    "1403 0301 0110 1030 3041 4143 4334 3414",                       // o
    "040b 0314 1434 3443 4341 4130 3010 1001",                       // p
    "444b 4334 3414 1403 0301 0110 1030 3041",                       // q
    "0400 0214 1434 3443",                                           // r
    "4334 3414 1403 0312 1232 3241 4130 3001",                       // s
    "1611 1120 2031 0434",                                           // t
    "0401 0110 1030 3041 4440",                                      // u
    "0420 2044",                                                     // v
    "0410 1022 2230 3044",                                           // w
    "0044 0440",                                                     // x
    "0422 441b",                                                     // y
    "0444 4400 0040",                                                // z
    "3625 2524 2413 1322 2221 2130",                                 // {
    "2620",                                                          // |
    "1625 2524 2433 3322 2221 2110",                                 // }
    "0415 1524 2433 3344",                                           // ~
};

// Tolerance symbols on the same grid: straightness, flatness, circularity,
// perpendicularity, parallelism, position.
const char* const kSymbols[kToleranceSymbols] = {
    "0343",
    "0131 3145 4515 1501",
    "1001 0105 0516 1636 3645 4541 4130 3010",
    "0040 2026",
    "0035 1045",
    "1102 0204 0415 1535 3544 4442 4231 3111 0343 2125",
};

int coordinate(char c) {
    if (c == 'a') return -1;
    if (c == 'b') return -2;
    return c - '0';
}

bool fullFont = true;

KvFontRecord& record() {
    static KvFontRecord r = [] {
        KvFontRecord f{};
        f.fullFont = 1;
        // Stroke points are fractions of the cell: the factors are 1.
        const double cell[8] = {1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0};
        std::memcpy(f.cell, cell, sizeof cell);
        return f;
    }();
    r.fullFont = fullFont ? 1 : 0;
    return r;
}

const char* glyphOf(int code) {
    if (code >= 32 && code <= 126) return kGlyphs[code - 32];
    return "0040 4046 4606 0600";   // a box for characters without a glyph
}

// Walks a glyph's segments: each as a pen-up point and a pen-down point.
template <typename F>
void walk(const char* g, F&& point) {
    for (const char* p = g; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        if (!p[1] || !p[2] || !p[3]) break;
        point(coordinate(p[0]), coordinate(p[1]), false);
        point(coordinate(p[2]), coordinate(p[3]), true);
        p += 4;
    }
}

}  // namespace

void KV_c04_SetFullFont(bool on) { fullFont = on; }

const void* KV_c04_FontRecord() { return &record(); }

int NLS_strk_GetStrokeData(int code, double* points, int capacity) {
    int n = 0;
    walk(glyphOf(code), [&](int x, int y, bool pen) {
        if (n >= capacity) return;
        double* q = points + 4 * n++;
        q[0] = x / static_cast<double>(kAsciiGridX);
        q[1] = y / static_cast<double>(kAsciiGridY);
        q[2] = 0.0;
        q[3] = pen ? 1.0 : 0.0;
    });
    return n;
}

int NLS_strk_GetStrokeGeotol(int code, double* points, int capacity) {
    const int s = NLS_geotl_gtolchk(code);
    if (s == 0) return 0;
    int n = 0;
    walk(kSymbols[s - 1], [&](int x, int y, bool pen) {
        if (n >= capacity) return;
        double* q = points + 3 * n++;
        q[0] = pen ? 1.0 : 0.0;
        q[1] = x / static_cast<double>(kAsciiGridX);
        q[2] = y / static_cast<double>(kAsciiGridY);
    });
    return n;
}

int NLS_strk_GetStrokeAscii(int byte, std::int32_t* pairs, int capacity) {
    int n = 0, px = 0, py = 0;
    auto put = [&](int dx, int dy) {
        if (n >= capacity) return;
        pairs[2 * n] = dx;
        pairs[2 * n + 1] = dy;
        ++n;
    };
    walk(glyphOf(byte & 0xff), [&](int x, int y, bool pen) {
        // A step of no length would read as a lift. A stroke that starts
        // where the pen already is goes on without a lift (or, at the cell
        // origin before anything, needs no move).
        if (x == px && y == py) {
            if (pen || n > 0) return;
            // The first pair is always a move: a glyph that starts at the
            // cell origin steps away and back with the pen up.
            put(1, 0);
            put(0, 0);
            put(-1, 0);
            return;
        }
        if (!pen && n > 0) put(0, 0);
        put(x - px, y - py);
        px = x;
        py = y;
    });
    return n;
}

int NLS_geotl_gtolchk(int code) {
    const int c = code & 0xffff;
    return c >= kToleranceFirst && c < kToleranceFirst + kToleranceSymbols ? c - kToleranceFirst + 1 : 0;
}

int NLS_geotl_gtolschk(const char* text, int bytes) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i + 1 < bytes; i += 2)
        if (NLS_geotl_gtolchk((t[i] << 8) | t[i + 1])) return 1;
    return 0;
}

int NLS_geotl_gtolmods(int, double* f1, double* f2) {
    *f1 = 1.0;
    *f2 = 1.0;
    return 0;
}

int NLS_code_object(int, int sjis) { return sjis; }

int NLS_code_txtlen(int, const char* text, int n) {
    while (n > 0 && text[n - 1] == 0) --n;
    return n;
}
