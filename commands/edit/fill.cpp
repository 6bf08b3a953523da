// Option 5 of command 6, area fills (commands/edit/fill.h): the option's
// menu, the pattern menu, the placement values' edit form, the pattern
// table's use counts and the loops of a fill turned into polylines.
#include "commands/edit/fill.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/edit/curveio.h"
#include "common/event.h"
#include "display/draw_style.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/size.h"

// Builds area fills from boundary loops, gives them a pattern and turns the loops of stored fills
// into polylines. EDT_fill_Command runs the menu: picked boundaries or the selection yield a fill,
// EDT_fill_ChoosePattern counts the pattern's use and writes the default header, and
// EDT_fill_EditParameters follows. The steps hand over the fill's handle, its kind, its loop count
// and a working copy of its header through FILLSTATE, so their order matters. Leaving before a
// kind is chosen removes a new fill, while a fill being edited stays stored.
FillState FILLSTATE;

void EDT_fill_Reset() { FILLSTATE = FillState{}; }

namespace {

using edtcurve::Wait;

// Input of classes 1, 2, 4, 5 and 6.
constexpr std::uint16_t kMaskNewFill = 0x6E00;
// These numbers are also what LastKey returns as the group, so a key press is matched to its menu
// by comparing with them.
constexpr std::int16_t kMenuFill = 13, kMenuEnd = 14, kMenuPattern = 15, kMenuBoundary = 17;
constexpr std::int16_t kMsgHeading = 28, kMsgPickPattern = 11, kMsgExplodeDone = 30, kMsgPickFill = 35,
                       kMsgSelection = 21, kMsgDamaged = 38, kMsgNoRoom = 62, kMsgTableFull = 58, kMsgFromSelection = 59;
// Rows of the option's menu and of the pattern menu.
constexpr std::int16_t kRowNew = 1, kRowEdit = 2, kRowExplode = 3, kRowOptions = 4, kRowCatalogue = 18;
// Default pattern sizes per drawing unit; kind 15 (the widely spaced one)
// takes the second factor on top.
constexpr float kDefaultSize = 1.0f, kWideFactor = 4.0f;

// Sizes of these kinds pass through EDT_fill_ConvertParameters unscaled; for other kinds they are
// divided by the drawing unit for editing and multiplied back afterwards.
bool IsLengthKind(std::int16_t k) { return k == 5 || k == 7 || k == 8 || k == 14 || k == 15 || k == 16; }

// Falls back to 1 for a zero, negative, infinite or NaN scale, because EDT_fill_ConvertParameters
// divides by the result.
float DrawingUnit() {
    float u = 1.0f;
    MS_model_GetScale(u);
    return std::isfinite(u) && u > 0.0f ? u : 1.0f;
}

// Header words hold floats as raw bits, so the bits are copied: 0x3F800000 gives 1.0, where a
// numeric conversion would give 1065353216.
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

// Yields 0 for an empty handle and for a record too short to hold a fill header, so a caller
// comparing with kFillType refuses both.
std::int16_t FillType(const ElementHandle& h) {
    if (h.number == 0) return 0;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return len >= kFillHeaderDwords ? type : 0;
}

// The fill being built goes, with the copies of its loops.
void DropNewFill() {
    // The handle is cleared after the removal, so a second call finds number 0 and does not remove
    // the element again.
    EDT_fill_DropLoopCopies();
    if (FILLSTATE.fill.number != 0) edtcurve::Remove(FILLSTATE.fill);
    FILLSTATE.fill = ElementHandle{};
    FILLSTATE.loopCount = 0;
}

}  // namespace

// Tries to raise the use count first and stores the built-in definition only when that fails, so a
// kind already in the table is not stored twice. Registering comes last because it needs the
// handle that storing leaves in patternElement.
Status EDT_fill_UsePattern(std::int16_t kind) {
    Status err = 0;
    MS_hatch_CountPatternUse(kind, err);
    if (err == 0) return 0;
    MS_hatch_StoreBuiltinPattern(kind, FILLSTATE.patternElement, err);
    if (err != 0) return err == status::noRoom ? status::noRoom : err;
    MS_hatch_RegisterPattern(kind, FILLSTATE.patternElement, err);
    return err;
}

namespace {

// The chosen kind with the default placement into the fill's header.
void WriteDefaultHeader() {
    const ElementHandle h = FILLSTATE.fill;
    // Erased while the record still describes what is on the screen; after the new header is
    // written the old picture could no longer be retraced.
    edtcurve::Erase(h);
    if (MS_elem_ReadData(h, kFillHeaderDwords, 0, FILLSTATE.header.data()) != 0) return;
    const std::uint32_t loops = FILLSTATE.header[0] >> 16;
    // Word 0 packs the kind in its low half and the loop count in its high half: kind 7 with 2
    // loops is 0x00020007. The count must survive a change of kind.
    FILLSTATE.header[0] = static_cast<std::uint16_t>(FILLSTATE.kind) | loops << 16;
    float size = DrawingUnit() * kDefaultSize;
    if (FILLSTATE.kind == 15) size *= kWideFactor;
    FILLSTATE.header[4] = FILLSTATE.header[5] = FILLSTATE.header[6] = Bits(0.0f);
    // Stored sizes are model lengths: with a drawing unit of 10 they become 10, or 40 for kind 15.
    FILLSTATE.header[7] = FILLSTATE.header[8] = Bits(size);
    MS_elem_WriteData(h, kFillHeaderDwords, 0, FILLSTATE.header.data());
    MS_elem_SetMarkFlag(4, h);
    edtcurve::Draw(h);
    // Runs after the record is written, so only the working copy takes the editing form. With a
    // unit of 10, kind 1 is stored as 10 and edited as 1, while kind 5 stays 10 in both.
    EDT_fill_ConvertParameters(1);
}

}  // namespace

// Mode 1 turns the working header's sizes into editing values and mode 2 turns them back; other
// modes change nothing. The calls must alternate, since a repeated mode scales twice. The stored
// record is not touched here.
void EDT_fill_ConvertParameters(int mode) {
    const float u = DrawingUnit();
    const std::int16_t k = FILLSTATE.kind;
    float s1 = Real(FILLSTATE.header[7]), s2 = Real(FILLSTATE.header[8]);
    // Length kinds are edited as model lengths; the others as multiples of
    // the drawing unit. The angle is kept as it is.
    if (mode == 1) {
        if (!IsLengthKind(k)) s1 /= u, s2 /= u;
    } else if (mode == 2) {
        if (!IsLengthKind(k)) s1 *= u, s2 *= u;
    } else {
        return;
    }
    // These kinds have a single size, so the second follows the first in both directions and a
    // different value entered for it is lost.
    if (k == 7 || k == 8 || k == 14 || k == 15) s2 = s1;
    FILLSTATE.header[7] = Bits(s1);
    FILLSTATE.header[8] = Bits(s2);
}

// Status is 0 when a use was released, 1 when the element is no fill, and -1 when its record
// cannot be read, names no kind or the table refuses.
void EDT_fill_ReleasePatternUse(const ElementHandle& h, std::int16_t& status) {
    if (FillType(h) != kFillType) {
        status = 1;
        return;
    }
    std::uint32_t word0 = 0;
    status = -1;
    if (MS_elem_ReadData(h, 1, 0, &word0) != 0) return;
    const auto kind = static_cast<std::int16_t>(word0 & 0xFFFFu);
    if (kind <= 0) return;
    Status err = 0;
    MS_hatch_ReleasePatternUse(kind, err);
    status = err == 0 ? std::int16_t{0} : std::int16_t{-1};
}

// Asks until a kind is settled or the user leaves by a command or the end menu. A non-zero status
// means the pattern could not be provided; leaving without a choice keeps it 0.
void EDT_fill_ChoosePattern(std::int16_t& event, std::int16_t& status) {
    status = 0;
    for (;;) {
        edtcurve::ClearPrompts();
        // The boundary's closing options end with the boundary.
        SES_msg_Erase(kMenuBoundary);
        SES_msg_ShowOnLine(kMenuPattern, 0);
        SES_msg_ShowOnLine(kMenuEnd, 0);
        edtcurve::Show(kMsgPickPattern);
        event = Wait(edtcurve::kMask1_5_6);
        // True for a new fill that has no pattern yet. It is taken before the key is handled, so a
        // command ending the catalogue still drops such a fill even if a kind was set meanwhile.
        const bool fresh = FILLSTATE.editing == 0 && FILLSTATE.kind == 0;
        if (event == EV_COMMAND) {
            if (fresh) DropNewFill();
            return;
        }
        if (event != EV_FKEY) continue;
        std::int16_t group = 0, row = 0;
        edtcurve::LastKey(group, row);
        if (group == kMenuEnd) {
            if (fresh) DropNewFill();
            return;
        }
        if (group != kMenuPattern) continue;
        SES_msg_SetHighlight(kMenuPattern, row);
        if (row == kRowCatalogue) {
            std::int16_t st = 0;
            // The built-in patterns are registered before the catalogue opens; if that fails, the
            // choice ends with the failure as status.
            EDT_fill_RegisterBuiltinPatterns(st);
            if (st != 0) {
                status = st;
                if (FILLSTATE.editing == 0) DropNewFill();
                else EDT_fill_DropLoopCopies();
                MS_cont_CommitOrRollback(0);
                return;
            }
            EDT_fill_PatternCatalogue(event);
            if (event == EV_COMMAND) {
                if (fresh) DropNewFill();
                return;
            }
            // No kind picked: the pattern menu again.
            if (FILLSTATE.kind == 0) continue;
        }
        // A row in this range is itself the kind, so row 5 selects kind 5. Other rows leave the
        // kind as it was, perhaps set by the catalogue.
        if (row >= 1 && row <= kFillPatternKinds) FILLSTATE.kind = row;
        if (FILLSTATE.kind == 0) continue;
        // The release reads the old kind from the stored record, as FILLSTATE.kind already holds
        // the new one. It must therefore precede WriteDefaultHeader: changing kind 3 to 7 would
        // otherwise release 7.
        if (FILLSTATE.editing != 0) {
            std::int16_t released = 0;
            EDT_fill_ReleasePatternUse(FILLSTATE.fill, released);
        }
        // Counted before the header is written, so a failure here leaves no stored header naming
        // the new kind.
        const Status err = EDT_fill_UsePattern(FILLSTATE.kind);
        if (err != 0) {
            status = err;
            // A fill being edited was stored before: only a new one goes.
            if (FILLSTATE.editing == 0) DropNewFill();
            else EDT_fill_DropLoopCopies();
            MS_cont_CommitOrRollback(0);
            return;
        }
        WriteDefaultHeader();
        edtcurve::ClearPrompts();
        return;
    }
}

// Stores loop i, counted from 1, as a polyline of its own. On failure the handle comes back empty;
// 1 means the loop could not be read or has no points, other values come from storing.
Status EDT_fill_ExplodeLoop(const ElementHandle& h, int i, ElementHandle& polyline) {
    polyline = ElementHandle{};
    std::vector<float> pts(2 * kFillBoundaryMax);
    std::int16_t n = 0;
    Status err = 0;
    // A loop is taken whole: a boundary holds at most as many points.
    MS_elem_GetListPoint(i, n, pts.data(), kFillBoundaryMax, h, err);
    if (err != 0 || n < 1) return 1;
    // The record is the point count as a float followed by the coordinate pairs: 4 points take 9
    // words, the first being 4.0.
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(2 * n + 1));
    raw[0] = Bits(static_cast<float>(n));
    std::memcpy(raw.data() + 1, pts.data(), static_cast<std::size_t>(2 * n) * sizeof(float));
    std::int16_t spec[8] = {etype::polyline, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    Status st = 0;
    // Suspending and resuming must stay paired, so the store's status is looked at only after the
    // second call.
    MS_elem_SuspendStoreDefaults(1, edtcurve::kAsideKind);
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(raw.size()), raw.data(), serial, polyline, st);
    MS_elem_SuspendStoreDefaults(0, edtcurve::kAsideKind);
    if (st != 0) polyline = ElementHandle{};
    return st;
}

// Keeps the polylines of the latest pick so that a no-data input can take them back. The exploded
// fill itself stays, and the input that ends the loop is left in event for the caller.
void EDT_fill_ExplodeLoops(std::int16_t& event) {
    edtcurve::ClearPrompts();
    std::vector<ElementHandle> last;  // the polylines of the last pick
    for (;;) {
        edtcurve::Show(last.empty() ? kMsgPickFill : kMsgExplodeDone);
        event = Wait(edtcurve::kMask1_4_5_6);
        // Whatever the input is, the marks of the previous pick go first.
        for (const ElementHandle& p : last) {
            MS_elem_SetMarkFlag(1, p);
            edtcurve::Draw(p);
        }
        if (event == EV_LOCATOR) {
            const edtcurve::Located picked = edtcurve::Locate();
            if (picked.type != kFillType || MS_model_IsWriteProtected(picked.h.model) != 0) continue;
            MS_msg_ShowElementType(picked.h);
            std::uint32_t word0 = 0;
            if (MS_elem_ReadData(picked.h, 1, 0, &word0) != 0) continue;
            // From here the earlier pick's polylines are permanent, as no-data removes just those
            // in last. A refused pick does not get this far and leaves them removable.
            last.clear();
            // The high half of word 0 is the loop count: 0x00030007 gives loops 1 to 3.
            const int loops = static_cast<int>(word0 >> 16);
            for (int i = 1; i <= loops; ++i) {
                ElementHandle p;
                const Status st = EDT_fill_ExplodeLoop(picked.h, i, p);
                if (st == status::noRoom) return;
                if (st != 0) {
                    // A loop the record does not hold whole is skipped, and said.
                    edtcurve::Show(kMsgDamaged);
                    continue;
                }
                last.push_back(p);
                MS_elem_SetMarkFlag(4, p);
                edtcurve::Draw(p);
            }
            continue;
        }
        if (event == EV_NODATA) {
            for (ElementHandle& p : last) edtcurve::Remove(p);
            last.clear();
            continue;
        }
        return;
    }
}

void EDT_fill_ExplodeEntry(std::int16_t& event, std::int16_t& status) {
    EDT_fill_ExplodeLoops(event);
    status = 0;
}

void EDT_fill_Command(std::int16_t& status) {
    MS_scan_Reset();
    SHOWFILLS = 2;
    FILLSTATE.loopCount = 0;
    FILLSTATE.editing = 0;
    FILLSTATE.fill = ElementHandle{};
    edtcurve::ClearPrompts();
    FILLSTATE.fromSelection = 1;
    std::int16_t first = 0;
    // A selection is offered as the boundary, to be accepted by a no-data input; without a usable
    // one the option starts with nothing selected.
    MS_sel_CheckFirstInContainer(first);
    if (first == 0) {
        MS_sel_ClearSelection();
        FILLSTATE.fromSelection = 0;
    }
    std::int16_t row = kRowNew, event = 0;
    bool fresh = true;     // show the menu before waiting
    bool pending = false;  // event is the input that ended the explode option
    for (;;) {
        if (fresh) {
            FILLSTATE.fill = ElementHandle{};
            FILLSTATE.loopCount = 0;
            edtcurve::Show(kMsgHeading);
            SES_msg_ShowOnLine(kMenuFill, kRowNew);
            SES_msg_ShowOnLine(kMenuEnd, 0);
            row = kRowNew;
            edtcurve::Show(FILLSTATE.fromSelection ? kMsgSelection : kMsgFromSelection);
            fresh = false;
        }
        // The key that ended the explode option is handled at once, so choosing another menu row
        // there needs no second press.
        if (!pending) event = Wait(kMaskNewFill);
        pending = false;
        if (event == EV_COMMAND) break;
        if (event == EV_FKEY) {
            std::int16_t group = 0, key = 0;
            edtcurve::LastKey(group, key);
            // End, or Options of the fill menu: back to the appearance options.
            if (group == kMenuEnd || (group == kMenuFill && key == kRowOptions)) break;
            if (group != kMenuFill) continue;
            SES_msg_SetHighlight(kMenuFill, key);
            row = key;
            if (row == kRowEdit) {
                std::int16_t st = 0;
                EDT_fill_EditParameters(event, 1, st);
                if (event == EV_COMMAND) break;
                fresh = true;
            } else if (row == kRowExplode) {
                std::int16_t st = 0;
                EDT_fill_ExplodeEntry(event, st);
                if (event == EV_COMMAND) break;
                fresh = pending = true;
            } else if (row == kRowNew) {
                fresh = true;
            }
            continue;
        }
        if (row != kRowNew) continue;
        // Emptying the handles removes no elements; by now the copies of the previous fill have
        // been dropped.
        for (ElementHandle& h : FILLSTATE.loopCopies) h = ElementHandle{};
        std::int16_t st = 0;
        if (event == EV_LOCATOR || event == EV_PICK) {
            EDT_fill_InputBoundariesEntry(event, st);
            if (event == EV_COMMAND) break;
        } else if (event == EV_NODATA && FILLSTATE.fromSelection != 0) {
            st = EDT_fill_LoopsFromSelection();
            // The selection serves for one fill; a later no-data input is ignored.
            FILLSTATE.fromSelection = 0;
        } else {
            continue;
        }
        if (st != 0 || FILLSTATE.loopCount == 0) {
            // A refused boundary leaves no fill behind.
            DropNewFill();
            if (st == status::noRoom) edtcurve::Show(kMsgNoRoom);
            fresh = true;
            continue;
        }
        // Zero marks the fill as having no pattern, which lets EDT_fill_ChoosePattern remove it
        // when the user leaves early.
        FILLSTATE.kind = 0;
        std::int16_t pst = 0;
        EDT_fill_ChoosePattern(event, pst);
        if (pst != 0) {
            if (pst == status::noRoom) edtcurve::Show(kMsgTableFull);
            // Waits for one more input before the final ClearPrompts; if that input is a command,
            // it also becomes the status.
            event = Wait(edtcurve::kMaskAll);
            break;
        }
        if (event != EV_COMMAND && FILLSTATE.kind != 0 && FILLSTATE.fill.number != 0) {
            std::int16_t est = 0;
            EDT_fill_EditParameters(event, 0, est);
        }
        // The new fill is shown marked while its pattern is chosen.
        if (FILLSTATE.fill.number != 0) {
            MS_elem_SetMarkFlag(1, FILLSTATE.fill);
            edtcurve::Draw(FILLSTATE.fill);
        }
        if (event == EV_COMMAND) break;
        EDT_fill_DropLoopCopies();
        fresh = true;
    }
    edtcurve::ClearPrompts();
    MS_sel_ClearSelection();
    // Exits by break can skip the cleanup at the end of a turn, so temporaries and loop copies are
    // dropped here for all of them.
    EDT_fill_DropTemporaries();
    EDT_fill_DropLoopCopies();
    FILLSTATE.loopCount = 0;
    status = event == EV_COMMAND ? EV_COMMAND : std::int16_t{0};
}
