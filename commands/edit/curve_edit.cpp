// Option 3 of the curve command: the editing menu, which takes an indicated
// curve and dispatches the editing operations of key groups 6 (curves
// through points) and 10 (conics).
#include "commands/edit/cedit.h"
#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "session/msg.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/scan.h"

using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgPickCurve = 59;
constexpr std::int16_t kMsgProtected = 83;
constexpr std::int16_t kMsgNotEditable = 86;
// The value serves twice: as the row of the options menu shown on entry, and as the first
// operation for a picked curve through points, where row 3 moves a point.
constexpr std::int16_t kEditRow = 3;

bool namesOperation(std::int16_t group, std::int16_t row) {
    return (group == kMenuEdit && row >= 1 && row <= 6) || (group == kMenuConic && (row == 1 || row == 2));
}

}  // namespace

// A refused call returns with status 0 and leaves CEDIT alone. Otherwise status is whatever the
// operation reports, and EDT_curve_EditMenu takes a nonzero value as its next event class.
void EDT_curve_EditDispatch(const ElementHandle& h, std::int16_t group, std::int16_t row, std::int16_t& status) {
    status = 0;
    if (!namesOperation(group, row)) return;
    // The operations of one kind of curve are not run on the other (the
    // end tangent serves both).
    const ms::payload::Info e = ms::payload::info(h);
    const bool throughPoints = e.type == etype::conic && e.subtype == csub::throughPoints;
    const bool conic = e.type == etype::conic && e.subtype == csub::conic;
    const bool endTangent = (group == kMenuEdit && row == 5) || (group == kMenuConic && row == 2);
    // Group 6 row 1 on a conic is refused here, while group 6 row 5 and group 10 row 2 accept both
    // kinds of curve.
    if (!(endTangent ? throughPoints || conic : group == kMenuEdit ? throughPoints : conic)) {
        Show(kMsgNotEditable);
        return;
    }
    CurveEditState& s = CEDIT;
    // CEDIT is shared between calls, so the previous edit is ended before current names the new
    // curve; in the other order it would end with the wrong element current.
    EDT_cedit_End(s);
    s.current = h;
    ShowFormatted(kMenuFinish);
    SES_msg_ShowOnLine(group, row);
    if (group == kMenuEdit) {
        switch (row) {
        case 1: EDT_cedit_InsertPoint(s, status); break;
        case 2: EDT_cedit_DeletePoint(s, status); break;
        case 3: EDT_cedit_MovePoint(s, status); break;
        case 4: EDT_cedit_Split(s, status); break;
        case 5: EDT_cedit_EndTangent(s, status); break;
        // Row 6 is the one case left here, because namesOperation has refused rows outside 1 to 6.
        default: EDT_cedit_ExtendEnd(s, status); break;
        }
    } else if (row == 1) {
        EDT_cedit_ConicShape(s, status);
    } else {
        EDT_cedit_EndTangent(s, status);
    }
    SES_msg_Erase(group);
}

void EDT_curve_EditMenu(std::int16_t& status) {
    std::uint16_t classes[8], flag = 0, position = 0;
    // The caller's scan state is put back after the loop, so a way out of the menu has to be a
    // break, not a return.
    MS_scan_GetState(classes, flag, position);
    MS_scan_SetClasses(1, 2, 4, 6, 7, 8, 0, 0, 0);
    ShowFormatted(0);
    SES_msg_ShowOnLine(kMenuOptions, kEditRow);
    Show(kMsgPickCurve);
    ElementHandle curve{};
    std::int16_t lastGroup = 0, lastRow = 0;
    std::int16_t cls = Wait(kMask1_5_6);
    for (;;) {
        if (cls == EV_COMMAND) break;
        std::int16_t group = 0, row = 0;
        if (cls == EV_FKEY) {
            LastKey(group, row);
            if (group == kMenuOptions) break;
            if (curve.number == 0 || !namesOperation(group, row)) {
                // A key before any curve asks for one; a key that names no
                // operation is ignored.
                if (curve.number == 0) Show(kMsgPickCurve);
                cls = Wait(kMask1_5_6);
                continue;
            }
        } else if (cls == EV_LOCATOR) {
            const Located l = Locate();
            if (l.h.number != 0) MS_msg_ShowElementType(l.h);
            if (l.type != etype::conic && l.type != etype::curve12) {
                cls = Wait(kMask1_5_6);
                continue;
            }
            Status err = 0;
            MS_elem_CheckModifiable(l.h, err);
            // The value 1 alone refuses the curve; another nonzero result lets the edit go on.
            if (err == 1) {
                Show(kMsgProtected);
                cls = Wait(kMask1_5_6);
                continue;
            }
            if (l.type == etype::curve12 || (l.subtype != csub::throughPoints && l.subtype != csub::conic)) {
                // A curve in point form reads in another layout: it is not
                // edited as one through points.
                Show(kMsgNotEditable);
                cls = Wait(kMask1_5_6);
                SES_msg_ClearLine(3);
                continue;
            }
            if (l.subtype == csub::throughPoints) {
                group = kMenuEdit;
                // The last operation carries over to the next curve picked, translated where the
                // other group has a counterpart. After an end tangent on a conic (row 2), a curve
                // through points starts with row 5; after a conic shape (row 1) it starts with row
                // 3.
                row = lastGroup == kMenuEdit ? lastRow : lastGroup == kMenuConic && lastRow == 2 ? 5 : kEditRow;
            } else {
                group = kMenuConic;
                row = lastGroup == kMenuConic ? lastRow : lastGroup == kMenuEdit && lastRow == 5 ? 2 : 1;
            }
            curve = l.h;
        } else {
            cls = Wait(kMask1_5_6);
            continue;
        }
        std::int16_t st = 0;
        EDT_curve_EditDispatch(curve, group, row, st);
        lastGroup = group;
        lastRow = row;
        // Later keys act on the element the operation left current, which may differ from the one
        // picked.
        if (CEDIT.current.number != 0) curve = CEDIT.current;
        cls = st != 0 ? st : Wait(kMask1_5_6);
    }
    EDT_cedit_End(CEDIT);
    MS_scan_PutState(classes, flag, position);
    status = cls;
}
