// commands/edit/comp.cpp — the composite command's state, kinds, marker sizes and menu keys,
// and the note mirroring.
#include "commands/edit/comp.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "commands/edit/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "display/textx.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/note.h"
#include "store/pack.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"

CompState COMPSTATE;

namespace {
// The start sizes the defaults gave last (drawing units).
float g_start[4] = {0, 0, 0, 0};
}  // namespace

void EDT_comp_Reset() {
    COMPSTATE = CompState{};
    COMPSTATE.rectWidth = g_start[0];
    COMPSTATE.rectHeight = g_start[1];
    COMPSTATE.markerLength = g_start[2];
    COMPSTATE.circleRadius = g_start[3];
}

void EDT_comp_SetStartSizes(float rectWidth, float rectHeight, float markerLength, float circleRadius) {
    g_start[0] = rectWidth;
    g_start[1] = rectHeight;
    g_start[2] = markerLength;
    g_start[3] = circleRadius;
    COMPSTATE.rectWidth = rectWidth;
    COMPSTATE.rectHeight = rectHeight;
    COMPSTATE.markerLength = markerLength;
    COMPSTATE.circleRadius = circleRadius;
}

std::int16_t EDT_comp_KindOf(const ElementHandle& h) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    if (h.number == 0) return 9;
    MS_attr_GetAttributes(h, A, len);
    const std::int16_t type = A[0], sub = A[1];
    if (type == etype::instance) return 0;
    if (type == etype::composite) {
        if (sub == 0 || sub == 1) return 1;
        if (sub == 3 || sub == 4) return 2;
        if (sub == 5 || sub == 6) return 3;
    }
    if (type == etype::label && sub == 5) return 4;
    return 9;
}

std::int16_t EDT_comp_MenuKey(std::int16_t& event) {
    using namespace edtcurve;
    std::int16_t group = 0, row = 0;
    LastKey(group, row);
    CompState& c = COMPSTATE;
    auto forgetPicked = [&](bool highlightOff) {
        if (c.picked.number == 0) return;
        if (highlightOff) MS_memb_ApplyToComposite(c.picked, 7);
        MS_memb_FlagMembers(1, c.picked);
        c.picked = ElementHandle{};
    };
    switch (group) {
    case 1:
        // The option menu: the command's top chooses the option of the row.
        forgetPicked(false);
        event = EV_FKEY;
        return 1;
    case 7:
        SES_msg_SetHighlight(8, 0);
        SES_msg_SetHighlight(7, row);
        c.attribute = static_cast<std::int16_t>(row - 1);
        c.spec[3] = c.attribute;
        break;
    case 8:
        SES_msg_SetHighlight(8, row == 1 ? 1 : 0);
        if (row == 1) {
            if (c.attribute != 1) EDT_services().highlightGroup(c.attribute);
            else EDT_services().showOrRefresh(1);
        } else if (row == 2) {
            EDT_view_RefreshAll();
            std::int16_t drawn = 0;
            DSP_draw_Element(1, 0, ElementHandle{}, drawn);
        }
        c.displayRow = row;
        break;
    case 12:
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
        forgetPicked(false);
        event = 0;
        return 0;
    case 9:
        c.mode = row;
        SES_msg_SetHighlight(9, row);
        c.keepMode = row != 1 ? 1 : 0;
        forgetPicked(false);
        break;
    default:
        c.mode = row;
        SES_msg_SetHighlight(group, row);
        forgetPicked(true);
        break;
    }
    // The key is handled here: the option goes on.
    event = EV_FKEY;
    return 0;
}

namespace {

// The mirror image about the placement's x axis of a point (mode 1) or of a
// direction (other modes: no translation or scale).
void MirrorAbout(std::int16_t mode, const float* placement, const float in[2], float out[2]) {
    float local[2];
    if (mode == 1) {
        MS_geom_TransformPoint(2, placement, in, local);
        local[1] = -local[1];
        MS_geom_TransformPoint(1, placement, local, out);
    } else {
        MS_geom_RotatePoint(2, placement, in, local);
        local[1] = -local[1];
        MS_geom_RotatePoint(1, placement, local, out);
    }
}

// Tenths of a degree per radian, and the size below which a mirrored text
// direction has no side.
constexpr double kTenthsPerRadian = 1800.0 / std::numbers::pi;
constexpr double kDirectionTolerance = 1e-6;
constexpr double kTenthsRounding = 1e-3;

bool finite2(const float p[2]) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// The annotations whose notes keep their text angle when mirrored: a
// dimension whose text stands horizontal, and labels of subtypes 1, 2, 3
// and 5.
bool keepsAngle(const ElementHandle& note) {
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(note, owner, ownerType) == 0) return true;
    if (ownerType[0] == kLabelType) {
        const std::int16_t s = ownerType[1];
        return s == 1 || s == 2 || s == 3 || s == 5;
    }
    return MS_dim_SubtypeClass2(1, ownerType[0], ownerType[1]) == 2;
}

}  // namespace

void EDT_comp_MirrorElement(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& target,
                            Status& status) {
    status = 0;
    target = h;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type != etype::note || len < 4) {
        status = 1;
        return;
    }
    if (mode == 1 || mode == -1) {
        std::uint16_t serial = 0;
        MS_elem_DuplicateElement(h, serial, target, status);
        if (status != 0) {
            target = h;
            return;
        }
    }
    std::uint32_t d[4] = {};
    MS_elem_ReadData(target, 4, 0, d);
    const float anchor[2] = {std::bit_cast<float>(d[2]), std::bit_cast<float>(d[3])};
    if (!finite2(anchor)) {
        status = 1;
        return;
    }
    std::int16_t angle = 0, zero = 0, f7 = 0, f8 = 0, f9 = 0, alignment = 0, f11 = 0;
    MS_pack_LineStyleWord(1, d[1], angle, zero, f7, f8, f9, alignment, f11);
    const double a = angle / kTenthsPerRadian;
    float moved[2] = {anchor[0], anchor[1]};
    if (mode < 0) {
        MirrorAbout(1, placement, anchor, moved);
    } else {
        // The centre of the laid-out box is mirrored, and the anchor put
        // where it keeps the text's reading direction about that centre.
        TextExtentPoints box;
        std::int16_t error = 0;
        DSP_text_ElementExtents(target, box, nullptr, error);
        if (error != 0) return;
        const double cx = (box.v[2] + box.v[4]) / 2, cy = (box.v[3] + box.v[5]) / 2;
        const double ox = cx * std::cos(a) - cy * std::sin(a), oy = cx * std::sin(a) + cy * std::cos(a);
        const float centre[2] = {static_cast<float>(anchor[0] + ox), static_cast<float>(anchor[1] + oy)};
        float mirrored[2];
        MirrorAbout(1, placement, centre, mirrored);
        moved[0] = static_cast<float>(mirrored[0] - ox);
        moved[1] = static_cast<float>(mirrored[1] - oy);
    }
    if (!finite2(moved)) {
        status = 1;
        return;
    }
    if (!keepsAngle(h)) {
        const float direction[2] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        float m[2];
        MirrorAbout(2, placement, direction, m);
        if (m[0] < 0 && std::hypot(double{m[0]}, double{m[1]}) > kDirectionTolerance)
            alignment = static_cast<std::int16_t>(4 - alignment);
        // The angle of the mirrored direction, never upside down.
        const double turned = m[0] != 0 ? std::atan(double{m[1]} / m[0]) : (m[1] < 0 ? -1 : 1) * std::numbers::pi / 2;
        // Truncated to whole tenths; the direction's rounding error does not
        // take a tenth away.
        const double exact = turned * kTenthsPerRadian;
        int tenths = static_cast<int>(std::trunc(exact + std::copysign(kTenthsRounding, exact)));
        if (tenths < 0) tenths += 3600;
        angle = static_cast<std::int16_t>(tenths);
        MS_pack_LineStyleWord(0, d[1], angle, zero, f7, f8, f9, alignment, f11);
    }
    d[2] = std::bit_cast<std::uint32_t>(moved[0]);
    d[3] = std::bit_cast<std::uint32_t>(moved[1]);
    MS_elem_WriteData(target, 4, 0, d);
}
