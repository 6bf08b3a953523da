// Option 9 of command 12 (commands/edit/cmd.h): a line is broken at the foot
// of the perpendicular from a point and a short break mark (2002/7) is
// stored across it at the new end, pointing to the side the operator shows.
// No data right after a break puts the line back as it was and removes the
// mark.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "commands/edit/cmd.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/vis.h"
#include "common/event.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"

namespace pl = ms::payload;
using namespace edtcurve;
using namespace edtcomp;

namespace {

constexpr std::int16_t kMsgFirstBreak = 53, kMsgNextBreak = 54, kMsgBreakPoint = 50, kMsgSide = 30;
constexpr std::int16_t kMsgBreaks = 96;
// The mark's length: the drawing unit times this.
constexpr double kBreakMarkFactor = 0.25;
// The side test refuses a side point on the line itself.
constexpr double kRefusedSide = 0.0;
// Attribute byte 6 of a break mark.
constexpr std::int16_t kBreakMarkWord = 7;

struct Break {
    ElementHandle line{};
    ElementHandle mark{};
    float saved[5] = {};
};

void TakeBack(Break& b) {
    Erase(b.line);
    Erase(b.mark);
    Status st = 0;
    MS_elem_DeleteElement(b.mark, st);
    MS_elem_WriteData(b.line, 5, 0, b.saved);
    Draw(b.line);
    b = Break{};
}

}  // namespace

void EDT_cmd_F12Option9(std::int16_t& event) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 0);
    Break last;
    for (;;) {
        Show(last.mark.number != 0 ? kMsgNextBreak : kMsgFirstBreak);
        Show(kMsgBreaks);
        event = Wait(kMask1_4_5_6);
        if (event == EV_NODATA && last.mark.number != 0) {
            TakeBack(last);
            continue;
        }
        if (event != EV_LOCATOR) return;
        const Located picked = Locate();
        MS_msg_ShowElementType(picked.h);
        float line[5];
        if (picked.type != etype::line || MS_model_IsWriteProtected(picked.h.model) != 0) continue;
        if (!pl::readFinite(picked.h, 0, 5, line) || !(std::hypot(double{line[0]}, double{line[1]}) > 0)) {
            Show(kMsgInvalid);
            continue;
        }

        // The break point.
        float p[2] = {0, 0};
        bool have = false;
        while (!have) {
            Show(kMsgBreakPoint);
            event = Wait(0x6600);
            if (event == EV_PICK) {
                MS_grid_SnapLocatorPoint(p);
                have = true;
            } else if (event == EV_LOCATOR) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                have = l.type == etype::point && pl::readFinite(l.h, 0, 2, p);
            } else {
                return;
            }
        }
        float foot[2];
        MS_geom_ProjectPointOnLine(p, line, foot);
        if (!pl::finite(foot, 2)) {
            Show(kMsgInvalid);
            continue;
        }

        // The end that moves is the one whose visible end lies nearer to the
        // foot (both ends count as the origin when none of it is visible).
        float e0[2] = {0, 0}, e1[2] = {0, 0};
        Status visible = 0;
        EDT_geom_LineVisiblePart(line, visible);
        if (visible == 1) {
            e0[0] = VISIBLEPART[0], e0[1] = VISIBLEPART[1];
            e1[0] = VISIBLEPART[2], e1[1] = VISIBLEPART[3];
        }
        auto square = [&foot](const float* e) {
            const double dx = double{foot[0]} - e[0], dy = double{foot[1]} - e[1];
            return dx * dx + dy * dy;
        };
        const int end = square(e1) < square(e0) ? 4 : 3;
        Break b;
        b.line = picked.h;
        std::copy(line, line + 5, b.saved);
        const float t = static_cast<float>(double{foot[0]} * line[1] - double{foot[1]} * line[0]);
        Erase(b.line);
        MS_elem_WriteData(b.line, 1, end, &t);
        Draw(b.line);

        // The side the mark points to.
        float n[2] = {0, 0};
        for (;;) {
            Show(kMsgSide);
            event = Wait(kMask2_5_6);
            if (event != EV_PICK) return;
            float q[2] = {0, 0};
            MS_grid_SnapLocatorPoint(q);
            float now[5];
            if (!pl::readFinite(b.line, 0, 5, now)) return;
            const double side = double{q[0]} * now[0] + double{q[1]} * now[1] - now[2];
            if (side == kRefusedSide) continue;
            n[0] = side > 0 ? -now[1] : now[1];
            n[1] = side > 0 ? now[0] : -now[0];
            break;
        }
        const double c = double{foot[0]} * n[0] + double{foot[1]} * n[1];
        const double t0 = double{foot[0]} * n[1] - double{foot[1]} * n[0];
        const float mark[5] = {n[0], n[1], static_cast<float>(c), static_cast<float>(t0),
                               static_cast<float>(t0 + DrawingScale * kBreakMarkFactor)};
        std::uint32_t data[5];
        std::memcpy(data, mark, sizeof mark);
        std::int16_t spec[8] = {etype::composite, 7, 1, 0, 0, 0, 0, kBreakMarkWord};
        std::uint16_t serial = 0;
        Status st = 0;
        if (pl::finite(mark, 5)) MS_elem_StoreElement(spec, 5, data, serial, b.mark, st);
        else st = 1;
        if (st != 0) {
            Show(kMsgNoRoomHere);
            event = Wait(kMask5_6);
            return;
        }
        Draw(b.mark);
        last = b;
    }
}
