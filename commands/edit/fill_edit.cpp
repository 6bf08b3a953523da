// The parameter menu of area fills (commands/edit/fill.h): a fill's pattern
// kind chosen again, its origin, angle and sizes edited in edit form, the
// defaults put back, and the settings shown.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/fill.h"
#include "common/event.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/msg.h"

namespace {

using edtcurve::Wait;

constexpr std::int16_t kMenuParams = 16, kMenuEnd = 14;
constexpr std::int16_t kMsgChoose = 2, kMsgPickFill = 35, kMsgEditing = 36, kMsgTableFull = 58, kMsgOrigin = 45,
                       kMsgAngle = 46, kMsgSizes = 47, kMsgBadValue = 48, kMsgName = 64, kMsgShowOrigin = 65,
                       kMsgShowSizes = 66, kMsgShowAngle = 67, kMsgSolid = 72;
constexpr std::int16_t kRowPattern = 1, kRowOrigin = 2, kRowAngle = 3, kRowSizes = 4, kRowDefaults = 5, kRowShow = 6;
// The solid fill has no placement.
constexpr std::int16_t kSolidKind = 17;
// Input of classes 1 to 6 (the editors), and of 4, 5 and 6.
constexpr std::uint16_t kMaskEditor = 0x7E00, kMask4_5_6 = 0x0E00;

float Real(std::uint32_t w) {
    float f = 0;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
std::uint32_t Bits(float f) {
    std::uint32_t w = 0;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// The fill's header into FILLSTATE.header in edit form, its kind and loop
// count into FILLSTATE: false when it cannot be read.
bool ReadHeader(const ElementHandle& h) {
    if (MS_elem_ReadData(h, kFillHeaderDwords, 0, FILLSTATE.header.data()) != 0) return false;
    FILLSTATE.kind = static_cast<std::int16_t>(FILLSTATE.header[0] & 0xFFFFu);
    FILLSTATE.loopCount = static_cast<std::int16_t>(FILLSTATE.header[0] >> 16);
    EDT_fill_ConvertParameters(1);
    return true;
}

// The header in edit form written back in stored form, the fill drawn again.
void Rewrite(const ElementHandle& h) {
    edtcurve::Erase(h);
    EDT_fill_ConvertParameters(2);
    MS_elem_WriteData(h, kFillHeaderDwords, 0, FILLSTATE.header.data());
    edtcurve::Draw(h);
    EDT_fill_ConvertParameters(1);
}

bool IsFill(const edtcurve::Located& l) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    if (l.h.number == 0) return false;
    MS_elem_GetType(l.h, type, subtype, flag, len);
    return type == kFillType && len >= kFillHeaderDwords && MS_model_IsWriteProtected(l.h.model) == 0;
}

// Sizes 2 follow size 1 for these kinds.
bool OneSize(std::int16_t k) { return k == 7 || k == 8 || k == 14 || k == 15; }

// The origin editor: a keyed position (snapped to the grid) or typed x, y
// becomes the pattern origin. Returns the class of the last input.
std::int16_t EditOrigin() {
    for (;;) {
        edtcurve::Show(kMsgOrigin);
        const std::int16_t cls = Wait(kMaskEditor);
        if (cls == EV_PICK) {
            float p[2] = {0, 0};
            MS_grid_SnapLocatorPoint(p);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
            FILLSTATE.header[4] = Bits(p[0]);
            FILLSTATE.header[5] = Bits(p[1]);
            return cls;
        }
        if (cls != EV_TEXT) return cls;
        float v[2] = {0, 0};
        std::int16_t count = 0, end = 0;
        SES_num_ReadReals(2, count, v, end);
        if (end == 0 && count == 2 && std::isfinite(v[0]) && std::isfinite(v[1])) {
            FILLSTATE.header[4] = Bits(v[0]);
            FILLSTATE.header[5] = Bits(v[1]);
            return cls;
        }
        edtcurve::Show(kMsgBadValue);
    }
}

// The angle editor: a typed angle in degrees, taken within one turn.
std::int16_t EditAngle(std::int16_t) {
    for (;;) {
        edtcurve::Show(kMsgAngle);
        const std::int16_t cls = Wait(kMaskEditor);
        if (cls != EV_TEXT) return cls;
        double a = 0;
        if (edtcurve::ReadReal(a)) {
            a = std::fmod(a, 360.0);
            if (a < 0) a += 360.0;
            FILLSTATE.header[6] = Bits(static_cast<float>(a));
            return cls;
        }
        edtcurve::Show(kMsgBadValue);
    }
}

// The sizes editor: one typed size for both, or two; each above 0.
std::int16_t EditSizes(std::int16_t kind) {
    for (;;) {
        edtcurve::Show(kMsgSizes);
        const std::int16_t cls = Wait(kMaskEditor);
        if (cls != EV_TEXT) return cls;
        float v[2] = {0, 0};
        std::int16_t count = 0, end = 0;
        SES_num_ReadReals(2, count, v, end);
        if (end == 0 && count >= 1 && std::isfinite(v[0]) && v[0] > 0) {
            if (count < 2 || OneSize(kind)) v[1] = v[0];
            if (std::isfinite(v[1]) && v[1] > 0) {
                FILLSTATE.header[7] = Bits(v[0]);
                FILLSTATE.header[8] = Bits(v[1]);
                return cls;
            }
        }
        edtcurve::Show(kMsgBadValue);
    }
}

// The kind's name as its definition carries it (6 characters).
std::string PatternName(std::int16_t kind) {
    const std::vector<std::uint32_t> def = MS_hatch_BuiltinDefinition(kind);
    if (def.size() < 2) return {};
    char bytes[8] = {};
    std::memcpy(bytes, def.data(), sizeof bytes);
    std::string name(bytes + 2, 6);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

void ShowSettings() {
    char field[21];
    std::memset(field, ' ', sizeof field);
    const std::string name = PatternName(FILLSTATE.kind);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 20));
    MS_msg_ShowMessageStrings(kMsgName, 1, field);
    const double origin[2] = {Real(FILLSTATE.header[4]), Real(FILLSTATE.header[5])};
    const double sizes[2] = {Real(FILLSTATE.header[7]), Real(FILLSTATE.header[8])};
    edtcurve::ShowReals(kMsgShowOrigin, 2, origin);
    edtcurve::ShowReals(kMsgShowSizes, 2, sizes);
    edtcurve::ShowReal(kMsgShowAngle, Real(FILLSTATE.header[6]));
}

void ShowMenus() {
    edtcurve::ClearPrompts();
    SES_msg_ShowOnLine(kMenuParams, 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
}

void Unmark(const ElementHandle& h) {
    if (h.number == 0) return;
    MS_elem_SetMarkFlag(1, h);
    edtcurve::Draw(h);
}

}  // namespace

void EDT_fill_EditParameters(std::int16_t& event, int pick, std::int16_t& status) {
    status = 0;
    ElementHandle work{};
    ShowMenus();
    bool pending = false;        // event is an input an editor returned with
    std::int16_t lastRow = 0;    // the row chosen last
    const auto leave = [&] {
        Unmark(work);
        status = 0;
    };
    for (;;) {
        if (!pending) {
            SES_msg_ClearLine(3);
            std::uint16_t mask = kMask4_5_6;
            if (pick != 0) {
                edtcurve::Show(work.number != 0 ? kMsgChoose : kMsgPickFill);
                mask = work.number != 0 ? edtcurve::kMask5_6 : edtcurve::kMask1_5_6;
            } else {
                edtcurve::Show(kMsgEditing);
                work = FILLSTATE.fill;
                if (work.number == 0 || !ReadHeader(work)) {
                    leave();
                    return;
                }
            }
            event = Wait(mask);
        }
        pending = false;
        if (event == EV_LOCATOR) {
            const edtcurve::Located l = edtcurve::Locate();
            Unmark(work);
            work = ElementHandle{};
            if (IsFill(l) && ReadHeader(l.h)) {
                MS_msg_ShowElementType(l.h);
                MS_elem_SetMarkFlag(4, l.h);
                edtcurve::Draw(l.h);
                work = FILLSTATE.fill = l.h;
            }
            lastRow = 0;
            continue;
        }
        if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            edtcurve::LastKey(group, row);
            if (group == kMenuEnd) {
                leave();
                return;
            }
            if (work.number == 0 || group != kMenuParams) continue;
            SES_msg_SetHighlight(kMenuParams, row);
            lastRow = row;
            const bool solid = FILLSTATE.kind == kSolidKind;
            if (row == kRowPattern) {
                FILLSTATE.editing = 1;
                std::int16_t st = 0;
                EDT_fill_ChoosePattern(event, st);
                FILLSTATE.editing = 0;
                if (st != 0) {
                    if (st == status::noRoom) edtcurve::Show(kMsgTableFull);
                    event = Wait(edtcurve::kMaskAll);
                    leave();
                    return;
                }
                ShowMenus();
                if (event == EV_COMMAND) {
                    leave();
                    return;
                }
                // The pattern menu wrote the header with the new kind.
                ReadHeader(work);
                continue;
            }
            if (solid && row >= kRowOrigin && row <= kRowShow) {
                edtcurve::Show(kMsgChoose);
                edtcurve::Show(kMsgSolid);
                event = Wait(edtcurve::kMask5_6);
                // After the angle row the input goes to the rewrite, the others dispatch it.
                pending = row != kRowAngle && row != kRowDefaults && row != kRowShow;
                if (!pending && event == EV_COMMAND) {
                    leave();
                    return;
                }
                if (pending) continue;
            } else if (row == kRowOrigin || row == kRowAngle || row == kRowSizes) {
                event = row == kRowOrigin  ? EditOrigin()
                        : row == kRowAngle ? EditAngle(FILLSTATE.kind)
                                           : EditSizes(FILLSTATE.kind);
                // A value changed the header (a keyed position or typed text):
                // it is written back; any other input is dispatched as it is.
                if (event == EV_LOCATOR || event == EV_NODATA || event == EV_FKEY || event == EV_COMMAND) {
                    pending = true;
                    continue;
                }
            } else if (row == kRowDefaults) {
                // Stored form first, then the edit form of it.
                const float size = [] {
                    float u = 1.0f;
                    MS_model_GetScale(u);
                    return std::isfinite(u) && u > 0.0f ? u : 1.0f;
                }();
                FILLSTATE.header[4] = FILLSTATE.header[5] = FILLSTATE.header[6] = Bits(0.0f);
                FILLSTATE.header[7] = FILLSTATE.header[8] = Bits(size);
                EDT_fill_ConvertParameters(1);
            } else if (row == kRowShow) {
                ShowSettings();
                event = Wait(edtcurve::kMask5_6);
                pending = true;
                continue;
            }
            Rewrite(work);
            continue;
        }
        if (event == EV_NODATA) {
            // The working fill goes, and its use of the pattern with it.
            if (work.number != 0) {
                std::int16_t released = 0;
                EDT_fill_ReleasePatternUse(work, released);
                const bool current = FILLSTATE.fill.model == work.model && FILLSTATE.fill.number == work.number;
                edtcurve::Remove(work);
                if (current) FILLSTATE.fill = ElementHandle{};
            }
            EDT_fill_ResetBoundary(2);
            status = 0;
            return;
        }
        if (event == EV_COMMAND) {
            leave();
            return;
        }
        if (work.number != 0 && lastRow != kRowPattern) Rewrite(work);
    }
}
