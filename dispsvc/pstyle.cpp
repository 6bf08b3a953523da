// dispsvc/pstyle.cpp — part line styles along elements.
//
// Pieces of no length (within the tolerance) are not drawn, element pieces
// and breaks alike: a break of zero length leaves the element whole.
#include "dispsvc/pstyle.h"

#include <cmath>
#include <cstring>

#include "dispsvc/circle.h"
#include "dispsvc/conic.h"
#include "dispsvc/draw.h"
#include "dispsvc/services.h"
#include "dispsvc/sval.h"
#include "platform/kv410u02.h"

namespace {

double tolerance() { return KV_u02_Blocks().UNITS.tolerance; }

// Two parameters closer than the tolerance are the same; equal ones are the
// same also under a tolerance of 0.
bool near(double a, double b, double tol) { return std::fabs(a - b) < tol || a == b; }

double breakReal(const std::int32_t* breaks, int recordWords, int i, int k) {
    double v = 0.0;
    std::memcpy(&v, breaks + static_cast<std::ptrdiff_t>(i) * recordWords + 2 + 2 * k, sizeof v);
    return v;
}

// Sets the line type (and in plot output the plot line style) of a piece;
// false for a break piece that is not drawn.
bool pieceStyle(const std::int32_t rec[6], bool partPiece) {
    DisplayContext& c = DISPCTX;
    const bool plot = c.outputMode == omode::plot;
    if (partPiece) {
        if (rec[5] == kPartGapLineType) return false;
        c.lineType = rec[5];
        if (plot) SSR_services().setNewLineStyle(rec[4], 0);
    } else {
        c.lineType = rec[3];
        if (plot) SSR_services().setNewLineStyle(rec[2], rec[1]);
    }
    return true;
}

struct Pieces {
    const std::int32_t* rec;
    int result = 0;
    // Draws one piece; true when a hit in pick mode ends the drawing.
    template <typename Draw>
    bool piece(bool partPiece, Draw draw) {
        if (!pieceStyle(rec, partPiece)) return false;
        if (draw() != 1) return false;
        result = 1;
        return DISPCTX.outputMode == omode::pick;
    }
};

// The break walk shared by lines and circles, on parameters from a to b.
template <typename Draw>
int alongParameters(const std::int32_t rec[6], int n, const std::int32_t* breaks, double a, double b, Draw draw) {
    const double tol = tolerance();
    Pieces ps{rec};
    double p = a;
    for (int i = 0; i < n; ++i) {
        const double s = breakReal(breaks, kLineBreakWords, i, 0), e = breakReal(breaks, kLineBreakWords, i, 1);
        if (!near(p, s, tol) && ps.piece(false, [&] { return draw(p, s); })) break;
        if (near(s, b, tol)) break;
        if (!near(e, s, tol) && ps.piece(true, [&] { return draw(s, e); })) break;
        if (near(e, b, tol)) break;
        p = e;
        if (i == n - 1 && !near(p, b, tol)) ps.piece(false, [&] { return draw(p, b); });
    }
    DISPCTX.lineType = rec[3];
    return ps.result;
}

struct Position {
    double segment, parameter;
};

bool same(const Position& a, const Position& b, double tol) {
    return near(a.segment, b.segment, tol) && near(a.parameter, b.parameter, tol);
}

}  // namespace

int SSR_ssr_DrawPartStyledLine(const std::int32_t rec[6], int n, const std::int32_t* breaks, const double line[5]) {
    double l[5];
    std::memcpy(l, line, sizeof l);
    if (n <= 0 || !breaks) return SSR_ssr_DrawLine(l);
    return alongParameters(rec, n, breaks, line[3], line[4], [&](double a, double b) {
        double piece[5] = {line[0], line[1], line[2], a, b};
        return SSR_ssr_DrawLine(piece);
    });
}

int SSR_ssr_DrawPartStyledCircle(const std::int32_t rec[6], int n, const std::int32_t* breaks,
                                 const double circle[5]) {
    if (n <= 0 || !breaks) return SSR_ssr_DrawCircle(circle);
    return alongParameters(rec, n, breaks, circle[3], circle[4], [&](double a, double b) {
        const double piece[5] = {circle[0], circle[1], circle[2], a, b};
        return SSR_ssr_DrawCircle(piece);
    });
}

int SSR_ssr_DrawPartStyledType21(const std::int32_t rec[6], int n, const std::int32_t* breaks, int count,
                                 const double* points) {
    if (n <= 0 || !breaks) return SSR_ssr_DrawType21(count, points);
    // The point list as a conic of sub-type 3 over the whole list; its
    // length counts the header's 8 words and 4 words a point.
    std::int32_t asConic[6];
    std::memcpy(asConic, rec, sizeof asConic);
    asConic[0] = 3;
    const double head[5] = {1.0, 0.0, static_cast<double>(count - 1), 1.0, 0.0};
    return SSR_ssr_DrawPartStyledConic(asConic, 0, n, breaks, head, points, 4 * count + 8);
}

int SSR_ssr_DrawPartStyledConic(const std::int32_t rec[6], int baseKind, int n, const std::int32_t* breaks,
                                const double head[5], const double* list, int length) {
    if (n <= 0 || !breaks) return SSR_ssr_DrawConicBySubtype(rec[0], baseKind, head, list, length);
    const double tol = tolerance();
    const Position start{head[0], head[1]}, end{head[2], head[3]};
    Pieces ps{rec};
    auto draw = [&](bool partPiece, const Position& a, const Position& b) {
        if (same(a, b, tol)) return false;
        return ps.piece(partPiece, [&] {
            const double piece[5] = {a.segment, a.parameter, b.segment, b.parameter, head[4]};
            return SSR_ssr_DrawConicBySubtype(rec[0], baseKind, piece, list, length);
        });
    };
    Position last = start;
    bool ended = false;
    for (int i = 0; i < n && !ended; ++i) {
        const Position bs{breakReal(breaks, kConicBreakWords, i, 0), breakReal(breaks, kConicBreakWords, i, 1)};
        const Position be{breakReal(breaks, kConicBreakWords, i, 2), breakReal(breaks, kConicBreakWords, i, 3)};
        const bool breakFirst = i == 0 ? same(bs, start, tol) : same(last, bs, tol) && same(bs, be, tol);
        if (breakFirst) {
            if (draw(true, bs, be)) ended = true;
        } else {
            if (draw(false, last, bs)) {
                ended = true;
                break;
            }
            if (same(bs, end, tol)) {
                ended = true;
                break;
            }
            if (draw(true, bs, be)) ended = true;
        }
        last = be;
    }
    if (!ended && !same(last, end, tol)) draw(false, last, end);
    DISPCTX.lineType = rec[3];
    return ps.result;
}
