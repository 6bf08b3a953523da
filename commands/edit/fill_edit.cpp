// The parameter menu of area fills (commands/edit/fill.h): a fill's pattern
// kind chosen again, its origin, angle and sizes edited in edit form, the
// defaults put back, and the settings shown; and the catalogue page of the
// patterns' samples.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/view_ctl.h"
#include "commands/edit/fill.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/size.h"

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

// --- The catalogue page ---------------------------------------------------------------
//
// Sixteen sample boxes, two rows of eight, each a fill of its pattern kind
// (box i holds kind i), with the pattern's name below it; a pick inside a
// box chooses its kind. The page is laid out in drawing units around the
// origin and the window is fitted to it while it is shown.

namespace {

constexpr std::int16_t kMenuCatalogue = 19, kMsgCatalogue = 44;
constexpr int kSampleBoxes = 16, kBoxesPerRow = 8;
// Box sides, the step from box to box, the caption's height (drawing units).
constexpr float kBoxSide = 24.0f, kBoxStepX = 30.0f, kBoxStepY = 40.0f, kCaptionHeight = 2.0f;
// Input of classes 1, 5 and 6.
constexpr std::uint16_t kMaskCatalogue = 0x4600;

float Unit() {
    float u = 1.0f;
    MS_model_GetScale(u);
    return std::isfinite(u) && u > 0.0f ? u : 1.0f;
}

// Box i (1..16) as {x0, y0, x1, y1}.
void SampleBox(int i, float u, float box[4]) {
    const int col = (i - 1) % kBoxesPerRow, row = (i - 1) / kBoxesPerRow;
    box[0] = col * kBoxStepX * u;
    box[3] = -row * kBoxStepY * u;
    box[2] = box[0] + kBoxSide * u;
    box[1] = box[3] - kBoxSide * u;
}

struct CataloguePage {
    std::vector<ElementHandle> samples, notes;
    WindowView saved{};
    bool windowSaved = false;
};

void StoreCaption(CataloguePage& page, const float pos[2], const std::string& text, float u) {
    std::uint32_t style[kNoteStyleValues] = {};
    const float h = kCaptionHeight * u;
    style[1] = Bits(0.8f * h);
    style[2] = Bits(0.2f * h);
    style[3] = Bits(1.5f * h);
    style[4] = Bits(h);
    ElementHandle note;
    Status err = 0;
    MS_note_StoreNote(1, pos, style, static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()),
                      note, err);
    if (err == 0) {
        page.notes.push_back(note);
        edtcurve::Draw(note);
    }
}

void BuildPage(CataloguePage& page) {
    const float u = Unit();
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, ElementHandle{}, drawn);
    const float title[2] = {0.0f, 6.0f * u};
    StoreCaption(page, title, "Patterns: pick a sample, or End", u);
    for (int i = 1; i <= kSampleBoxes; ++i) {
        float b[4];
        SampleBox(i, u, b);
        const float loop[10] = {b[0], b[1], b[2], b[1], b[2], b[3], b[0], b[3], b[0], b[1]};
        ElementHandle fill;
        Status err = 0;
        MS_hatch_AddBoundaryLoop(1, 5, static_cast<std::int16_t>(i), loop, fill, err);
        if (err != 0) continue;
        std::uint32_t header[kFillHeaderDwords] = {};
        if (MS_elem_ReadData(fill, kFillHeaderDwords, 0, header) == 0) {
            // The pattern menu's default placement, started at the box's corner.
            const float size = u * (i == 15 ? 4.0f : 1.0f);
            header[4] = Bits(b[0]);
            header[5] = Bits(b[1]);
            header[6] = Bits(0.0f);
            header[7] = header[8] = Bits(size);
            MS_elem_WriteData(fill, kFillHeaderDwords, 0, header);
        }
        page.samples.push_back(fill);
        edtcurve::Draw(fill);
        const float at[2] = {b[0], b[1] - 2.0f * kCaptionHeight * u};
        StoreCaption(page, at, std::to_string(i) + " " + PatternName(static_cast<std::int16_t>(i)), u);
    }
}

void FitWindow(CataloguePage& page) {
    if (!EDT_view_ReadWindow(page.saved)) return;
    page.windowSaved = true;
    const float u = Unit();
    const float frame[4] = {-6.0f * u, -(kBoxStepY + kBoxSide + 8.0f) * u, (7 * kBoxStepX + kBoxSide + 6.0f) * u,
                            10.0f * u};
    double scale = page.saved.scale;
    EDT_view_FitBox(frame, page.saved.size[0] * page.saved.scale, page.saved.size[1] * page.saved.scale, scale);
    const double centre[2] = {(double{frame[0]} + frame[2]) / 2, (double{frame[1]} + frame[3]) / 2};
    EDT_view_SetView(centre, scale);
    EDT_view_SetAngle(0.0);
}

void LeavePage(CataloguePage& page) {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    if (page.windowSaved) {
        EDT_view_SetView(page.saved.centre, page.saved.scale);
        EDT_view_SetAngle(page.saved.angle);
    }
    for (ElementHandle& n : page.notes) edtcurve::Remove(n);
    for (ElementHandle& f : page.samples) {
        std::int16_t released = 0;
        EDT_fill_ReleasePatternUse(f, released);
        edtcurve::Remove(f);
    }
    // The use of the solid kind counted by the registration, which no
    // sample holds.
    Status err = 0;
    MS_hatch_ReleasePatternUse(kSolidKind, err);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    edtcurve::ClearPrompts();
}

}  // namespace

void EDT_fill_RegisterBuiltinPatterns(std::int16_t& status) {
    status = 0;
    for (std::int16_t k = 1; k <= kFillPatternKinds; ++k) status = EDT_fill_UsePattern(k);
}

void EDT_fill_PatternCatalogue(std::int16_t& event) {
    FILLSTATE.kind = 0;
    CataloguePage page;
    SES_input_EnableDevices(0);
    FitWindow(page);
    edtcurve::ClearPrompts();
    SES_msg_ShowOnLine(kMenuCatalogue, 0);
    SES_msg_ShowOnLine(kMenuEnd, 0);
    edtcurve::Show(kMsgCatalogue);
    BuildPage(page);
    SES_input_EnableDevices(1);
    const float u = Unit();
    for (;;) {
        event = Wait(kMaskCatalogue);
        if (event == EV_COMMAND) break;
        if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            edtcurve::LastKey(group, row);
            if (group == kMenuEnd) {
                event = 0;
                break;
            }
            // Rows 1 and 2 step through the pages: there is one.
            continue;
        }
        if (event != EV_LOCATOR) continue;
        const edtcurve::Located l = edtcurve::Locate();
        for (int i = 1; i <= kSampleBoxes && FILLSTATE.kind == 0; ++i) {
            float b[4];
            SampleBox(i, u, b);
            if (l.at[0] >= b[0] && l.at[0] <= b[2] && l.at[1] >= b[1] && l.at[1] <= b[3])
                FILLSTATE.kind = static_cast<std::int16_t>(i);
        }
        if (FILLSTATE.kind != 0) break;
    }
    LeavePage(page);
}
