// dispsvc/cursor.cpp — text cursor and pick character.
#include "dispsvc/cursor.h"

#include <algorithm>
#include <utility>

#include "dispsvc/fill.h"
#include "dispsvc/lsr.h"
#include "dispsvc/misc.h"
#include "dispsvc/scnt.h"
#include "dispsvc/sval.h"
#include "dispsvc/text.h"
#include "platform/kv410lib.h"

// Goes through the cursor positions of a note run and either finds the one under the pick point or
// marks those set in DISPCTX.noteMask. SSR_ssr_TextCursor keeps a running origin, builds a box for
// each accepted cell and puts its corners in order before testing or drawing it. Cells refused
// here get no box and do not move the origin.
int SSR_ssr_IsCursorCell(int code) {
    return (code >= 0 && code <= 4) || code == cell::marker || code == cell::lineBreak ? 1 : 0;
}

// With both sizes negative the two swaps put old corners 2, 3, 0, 1 in places 0 to 3.
void SSR_ssr_OrientCell(double width, double height, double c[5][2]) {
    if (width < 0) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    if (height < 0) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    // Closes the outline; it must follow the swaps to match the new first corner.
    c[4][0] = c[0][0];
    c[4][1] = c[0][1];
}

void SSR_ssr_DrawCursorMark(const double c[5][2]) {
    DeviceLayer& d = DEVLAYER;
    // Taken before the colour changes, so that it can be put back at the end; a negative value is
    // not restored.
    const int saved = d.deviceColour;
    if (DISPCTX.drawMode == 0) SSR_lsr_SetColor(121);
    auto line = [](const double* a, const double* b) {
        const std::int32_t p[2] = {static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1])};
        const std::int32_t q[2] = {static_cast<std::int32_t>(b[0]), static_cast<std::int32_t>(b[1])};
        SSR_lsr_DrawLine(p, q);
    };
    switch (SSR_qcnt_CursorType()) {
    case 1: line(c[0], c[1]); break;
    case 2: for (int i = 0; i < 4; ++i) line(c[i], c[i + 1]); break;
    case 3: {
        const double pts[8] = {c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1], c[3][0], c[3][1]};
        SSR_ssr_FillDevicePolygon(4, pts);
        break;
    }
    default: break;
    }
    if (saved >= 0) SSR_lsr_SetAbsColor(saved);
}

// Returns 1 only for a pick hit; drawing marks gives 0.
int SSR_ssr_TextCursor(const double pos[2], const NoteRun& run, const std::vector<NoteCell>& cells,
                       const NoteText& text, const double sizes[3], const double angles[2]) {
    const TextRun r = SSR_text_SetupRun(sizes, angles);
    DLM_debug_printf(32, "DWCURSOR: DX,DY[%f,%f]\n", r.advance[0], r.advance[1]);
    double o[2] = {pos[0], pos[1]};
    DLM_debug_printf(32, "DWCURSOR: CheckCursorPos[%d->%d]\n", run.first, run.lastCell);
    const bool pick = DISPCTX.outputMode == omode::pick;
    auto test = [&](int i, int detail) {
        // Past the end of the text symbol 0 supplies the box, which the position after the last
        // cell needs.
        const int g = i < text.chars() ? SSR_text_SymbolIndex(text.bytes.data(), text.bpc, i) : 0;
        double c4[4][2];
        SSR_ssr_CharCellBox(r, g, o, c4);
        double c[5][2];
        for (int j = 0; j < 4; ++j) {
            c[j][0] = c4[j][0];
            c[j][1] = c4[j][1];
        }
        SSR_ssr_OrientCell(sizes[0], sizes[1], c);
        if (pick) {
            const double q[4][2] = {{c[0][0], c[0][1]}, {c[1][0], c[1][1]}, {c[2][0], c[2][1]}, {c[3][0], c[3][1]}};
            if (SSR_misc_PointInQuad(q, DISPCTX.pick.point)) {
                DISPCTX.pick.detail = detail;
                DLM_debug_printf(32, "DWCURSOR: PickChar[%d]\n", detail);
                return true;
            }
        } else if (i >= 0 && i < static_cast<int>(sizeof DISPCTX.noteMask) && DISPCTX.noteMask[i]) {
            SSR_ssr_DrawCursorMark(c);
        }
        o[0] += r.advance[0];
        o[1] -= r.advance[1];
        return false;
    };
    const int last = std::min(run.lastCell, static_cast<int>(cells.size()) - 1);
    for (int i = std::max(run.first, 0); i <= last; ++i) {
        if (!SSR_ssr_IsCursorCell(cells[static_cast<std::size_t>(i)].code)) continue;
        if (test(i, i + 1)) return 1;
    }
    // The place behind the last cell is tested too: for lastCell 4 that is index 5, reported as 6,
    // since details count from 1.
    return test(run.lastCell + 1, run.lastCell + 2) ? 1 : 0;
}
