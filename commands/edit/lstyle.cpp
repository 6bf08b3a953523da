// Option 2 of command 6: patterned line styles and width codes
// (commands/edit/lstyle.h).
#include "commands/edit/lstyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/edit/cmd.h"
#include "commands/edit/curveio.h"
#include "commands/edit/ltype.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/payload.h"
#include "store/rec.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/sel.h"
#include "store/size.h"
#include "store/text.h"
#include "toolkit/pal.h"

StylePalette STYLEPAL;
NewWidth NEWWIDTH;

// Both globals go back to the defaults of their types in one step, so no word of an earlier
// palette choice or new-element width survives a reset.
void EDT_lstyle_Reset() {
    STYLEPAL = StylePalette{};
    NEWWIDTH = NewWidth{};
}

namespace {

namespace pl = ms::payload;
using namespace edtcurve;

constexpr std::int16_t kSection26 = 26;
// Line messages: the worker menu, the palette rows (hidden, shown), the way
// back to the options.
constexpr std::int16_t kMenuWorkers = 1, kMenuPaletteHidden = 2, kMenuPaletteShown = 3, kMenuBack = 4;
// Field messages.
constexpr std::int16_t kMsgPick = 1, kMsgPickSelection = 2, kMsgBadStyle = 3, kMsgBadWidth = 4, kMsgBadText = 5;
constexpr std::int16_t kMsgPair = 6, kMsgNoNewPair = 7, kMsgNewPair = 8, kMsgNewOn = 9, kMsgApplied = 10;
constexpr std::int16_t kMsgStartPick = 12, kMsgStartSelection = 13, kMsgStartPoint = 14, kMsgSecondValue = 15;
constexpr std::int16_t kMsgNoPattern = 16, kMsgTakePick = 17, kMsgUnreadable = 18, kMsgSecondPrompt = 19;
constexpr std::int16_t kMsgNewOff = 20;

// Locator, keyed point, no data, function key, command selection; the same
// without no data.
constexpr std::uint16_t kMaskPatternStart = 0x6E00;
constexpr std::uint16_t kMaskTake = 0x6600;

// A group's codes are its base plus an entry counted from 1: 101-106, 110-114, 107-109, 115-116
// and 117-118. Group 6 holds the single code 0. Together the first five cover 101 to 118 without a
// gap or an overlap, so a change to one row needs a matching change in the others and in
// Patterned.
constexpr int kGroups = 6;
constexpr std::int16_t kGroupBase[kGroups] = {100, 109, 106, 114, 116, 0};
constexpr std::int16_t kGroupEntries[kGroups] = {6, 5, 3, 2, 2, 1};
constexpr int kWidthRows = 13;
// The 2-character names of width codes 0..12.
constexpr char kWidthNames[kWidthRows][3] = {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ",
                                             "7 ", "8 ", "9 ", "10", "11", "12"};
// Two widths are one when they differ by less than this.
constexpr double kWidthTolerance = 1.0e-4;

// A style code comes in two forms: 101 to 118 is a pattern alone, and the same code plus 100 is
// that pattern with a start offset stored beside it. Code 0 is neither.
bool Patterned(std::int16_t code) { return code >= 101 && code <= 118; }
bool WithOffset(std::int16_t code) { return code >= 201 && code <= 218; }
bool StyledType(std::int16_t type) { return type == etype::line || type == etype::circle ||
                                            type == etype::polyline || type == etype::conic; }

// These four return references into the shared SHEETPALETTE state, so an assignment such as
// Group() = 2 changes the palette itself. Entry clamps its group to 1..6 and so cannot index
// outside the array, but it will then answer for group 1 or 6.
SheetPaletteState& Sheet() { return SHEETPALETTE; }
std::int16_t& Group() { return Sheet().selectedType; }
std::int16_t& Entry(int group) { return Sheet().currentPattern[std::clamp(group, 1, kGroups) - 1]; }
std::int16_t& WidthRow() { return Sheet().step; }

// The result is four characters padded with blanks plus a terminator, because
// EDT_lstyle_FindStyleName compares exactly four bytes. A group without a record, or an entry
// beyond its patterns, leaves four blanks.
void StyleName(std::int16_t group, std::int16_t entry, char out[5]) {
    std::memset(out, ' ', 4);
    out[4] = '\0';
    const LineTypeRecord* r = EDT_sheet_LineType(group);
    if (!r || entry < 1 || entry > r->patterns) return;
    const char* n = r->names[entry - 1];
    std::memcpy(out, n, std::min<std::size_t>(std::strlen(n), 4));
}

// Message n with a style name and a width name in two 20-character fields.
void ShowPair(std::int16_t n, std::int16_t group, std::int16_t entry, std::int16_t row) {
    // Each field takes 21 bytes, so the width name starts at offset 21. Rows count from 1 while
    // width codes count from 0: row 4 shows the name of code 3. A row outside 1..13 leaves its
    // field blank.
    char fields[2 * 21];
    std::memset(fields, ' ', sizeof fields);
    char name[5];
    StyleName(group, entry, name);
    std::memcpy(fields, name, 4);
    if (row >= 1 && row <= kWidthRows) std::memcpy(fields + 21, kWidthNames[row - 1], 2);
    MS_msg_ShowMessageStrings(n, 2, fields);
}

// The values needed to put an element back as it was. The entry member is handed back to
// WriteCodes as its kind argument when EDT_lstyle_Apply undoes a change.
struct Codes {
    std::int16_t style = 0;
    float offset = 0;
    std::int16_t width = 0, index = 0, entry = 0;
    float value = 0;
};
// The element's style, offset and width: false when one cannot be read.
bool ReadCodes(const ElementHandle& h, Codes& c) {
    // The offset comes from this call, while the style it delivers is replaced below by the fourth
    // word of the attribute record.
    if (MS_attr_GetExplicitValue(h, c.style, c.offset) != 0) return false;
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    c.style = rec[3];
    return MS_elem_GetSizeValue(h, c.width, c.index, c.entry, c.value) == 0;
}
bool WriteCodes(const ElementHandle& h, std::int16_t style, float offset, std::int16_t width, float value,
                std::int16_t kind) {
    // The style goes first and a failure there skips the width. False can therefore also mean that
    // the new style is stored and only the width is not.
    return MS_elem_SetSecondaryValue(h, style, offset) == 0 && MS_elem_SetSizeValue(h, width, value, kind) == 0;
}

std::int16_t TypeOf(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return type;
}

// Declared ahead of its definition because the worker loops that follow answer the palette keys
// themselves.
void PaletteRows(std::int16_t menu, std::int16_t row);

bool SelectionInContainer() {
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    return first == 1;
}

}  // namespace

// --- The worker loops ------------------------------------------------------------

std::int16_t EDT_lstyle_Apply(bool& selection, std::int16_t event) {
    // With a selection, a no-data event writes the current pair to every styled, unprotected
    // element in it. Any other call handles one picked element and then lets no-data switch
    // between the old and the new pair.
    if (event == EV_NODATA && selection) {
        ElementHandle restart, h;
        for (;;) {
            MS_sel_NextSelected(restart, h);
            if (h.number == 0) break;
            // The walk resumes from this handle, so it has to move on before the test below can
            // skip an element; otherwise a skipped element would remain the restart point.
            restart = h;
            if (!StyledType(TypeOf(h)) || MS_model_IsWriteProtected(h.model) != 0) continue;
            // The element is erased while it still has its old codes, since its picture depends on
            // them, and drawn again once the new ones are stored.
            Erase(h);
            const bool ok = WriteCodes(h, STYLEPAL.styleCode, 0, STYLEPAL.widthCode, 0, 0);
            Draw(h);
            if (!ok) {
                MS_sel_ClearSelection();
                selection = false;
                return -1;
            }
        }
        MS_sel_ClearSelection();
        // The flag belongs to the caller. Clearing it makes the option's next prompt ask for a
        // pick instead of offering the selection again.
        selection = false;
        MS_cont_CommitOrRollback(1);
        return 0;
    }
    const Located picked = Locate();
    MS_msg_ShowElementType(picked.h);
    const ElementHandle h = picked.h;
    if (h.number == 0 || MS_model_IsWriteProtected(h.model) != 0 || !StyledType(picked.type)) return -1;
    // The old codes are read before anything is written, because they are the only source for the
    // undo below. An element whose codes cannot be read is left unchanged.
    Codes kept;
    if (!ReadCodes(h, kept)) {
        Show(kMsgUnreadable);
        return -1;
    }
    bool applied = true;
    Erase(h);
    bool ok = WriteCodes(h, STYLEPAL.styleCode, 0, STYLEPAL.widthCode, 0, 0);
    Draw(h);
    if (!ok) return -1;
    Show(kMsgApplied);
    // Each no-data event flips the element: the first writes back the kept codes, the second
    // applies the palette pair again, and so on. Any other event commits the state showing at that
    // moment.
    for (;;) {
        const std::int16_t next = Wait(kMaskAll);
        if (next == EV_NODATA) {
            Erase(h);
            ok = applied ? WriteCodes(h, kept.style, kept.offset, kept.width, kept.value, kept.entry)
                         : WriteCodes(h, STYLEPAL.styleCode, 0, STYLEPAL.widthCode, 0, 0);
            // Drawing comes before the check of the result, so the element does not stay erased on
            // the screen when the write fails.
            Draw(h);
            if (!ok) return -1;
            applied = !applied;
            Show(applied ? kMsgApplied : selection ? kMsgPickSelection : kMsgPick);
            continue;
        }
        Show(selection ? kMsgPickSelection : kMsgPick);
        MS_cont_CommitOrRollback(1);
        // The event that ended the toggle is returned, not dropped. EDT_cmd_F26Fields takes values
        // 1 to 6 as its next event, so a pick on another element works without being repeated.
        return next;
    }
}

namespace {

// The codes of an element as the current pair: 0, 1 not accepted (message
// 16 shown), -1 unreadable (message 18).
std::int16_t TakeCodes(const ElementHandle& h, bool mustMatch) {
    Codes c;
    if (!ReadCodes(h, c)) {
        Show(kMsgUnreadable);
        return -1;
    }
    // The start offset belongs to the picked element and is not taken over: 203 becomes 103. Width
    // codes outside 0..12, including 100, are refused because the palette has no row for them.
    std::int16_t style = WithOffset(c.style) ? static_cast<std::int16_t>(c.style - 100) : c.style;
    if (!(style == 0 || Patterned(style)) || c.width < 0 || c.width > 12) {
        // Callers that pass mustMatch false get the same result 1, but without a message.
        if (mustMatch) Show(kMsgNoPattern);
        return 1;
    }
    STYLEPAL.styleCode = style;
    STYLEPAL.widthCode = c.width;
    // Kind 1 moves the palette's group, entry and row to the codes just taken. It has to run
    // before the two draw calls so that they find the new position.
    EDT_sheet_FieldHandler(1);
    UIT_pal_DrawValue();
    UIT_pal_DrawLabel();
    return 0;
}

}  // namespace

// Returns 0 once a pair is taken, -1 when the picked element is write-protected or has no usable
// pair, and otherwise the event that ended the wait.
std::int16_t EDT_lstyle_TakeFromElement() {
    Show(kMsgTakePick);
    for (;;) {
        const std::int16_t event = Wait(kMaskTake);
        if (event == EV_PICK) {
            // While the palette is shown this event is swallowed and the wait goes on; with the
            // palette hidden it ends the worker.
            if (STYLEPAL.shown) continue;
            return event;
        }
        if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            // A key of another menu is returned as an event only. The caller reads the menu and
            // row again with LastKey.
            if (menu != kMenuPaletteHidden && menu != kMenuPaletteShown) return event;
            PaletteRows(menu, row);
            continue;
        }
        if (event != EV_LOCATOR) return event;
        const Located picked = Locate();
        MS_msg_ShowElementType(picked.h);
        if (picked.h.number == 0) continue;
        if (MS_model_IsWriteProtected(picked.h.model) != 0) return -1;
        if (!StyledType(picked.type)) continue;
        const std::int16_t r = TakeCodes(picked.h, true);
        // An unreadable element has already had its message, and the worker waits for another
        // pick. A pair that is not accepted ends the worker with -1.
        if (r == -1) continue;
        return r == 0 ? std::int16_t{0} : std::int16_t{-1};
    }
}

namespace {

// The new elements' pair from the current one, when the worker is on.
std::int16_t ApplyForNew(bool on) {
    // While the worker is off, picks and typed names still change the current pair, but the
    // defaults for new elements stay as they are.
    if (!on) return 0;
    if (EDT_sheet_ApplyFieldPair() != 0) {
        Show(kMsgUnreadable);
        return -1;
    }
    EDT_sheet_FieldHandler(3);
    return 0;
}

}  // namespace

std::int16_t EDT_lstyle_ForNew() {
    // The state is derived from the stored new pair, so coming back to this worker finds it on if
    // a pair was set earlier. Style -1 counts as set, which keeps a deliberate choice of code 0
    // apart from no choice.
    bool on = STYLEPAL.newStyleCode != 0 || STYLEPAL.newWidthCode != 0;
    Show(on ? kMsgNewOn : kMsgNewOff);
    // Together with forNewActive, which the caller sets, this word lets EDT_sheet_FieldHandler
    // pass palette choices straight on to new elements.
    STYLEPAL.newPending = on ? 1 : 0;
    for (;;) {
        const std::int16_t event = Wait(kMaskAll);
        switch (event) {
        case EV_LOCATOR: {
            const Located picked = Locate();
            MS_msg_ShowElementType(picked.h);
            if (picked.h.number == 0) break;
            if (MS_model_IsWriteProtected(picked.h.model) != 0) return -1;
            if (!StyledType(picked.type) || TakeCodes(picked.h, false) != 0) break;
            if (ApplyForNew(on) != 0) return -1;
            break;
        }
        case EV_TEXT: {
            std::int16_t kind = 0;
            // The parser moves only the palette's position. EDT_sheet_FieldHandler(2) must follow
            // to turn that position into codes before ApplyForNew reads them.
            if (EDT_lstyle_ParseTyped(kind) != 0) {
                Show(kind == 2 ? kMsgBadStyle : kind == 3 ? kMsgBadWidth : kMsgBadText);
                break;
            }
            EDT_sheet_FieldHandler(2);
            if (ApplyForNew(on) != 0) return -1;
            break;
        }
        case EV_NODATA:
            if (!on) {
                on = true;
                STYLEPAL.newPending = 1;
                Show(kMsgNewOn);
                if (ApplyForNew(on) != 0) return -1;
            } else {
                on = false;
                STYLEPAL.newPending = 0;
                // The store defaults are cleared first and the palette's own words only after both
                // calls succeed. With both words 0, kind 3 below reports that there is no new
                // pair.
                if (EDT_lstyle_SetNewStyleCode(0) != 0 || EDT_sheet_CheckValue(0, 0, 0) != 0) {
                    Show(kMsgUnreadable);
                    return -1;
                }
                STYLEPAL.newStyleCode = STYLEPAL.newWidthCode = 0;
                EDT_sheet_FieldHandler(3);
                Show(kMsgNewOff);
            }
            break;
        case EV_FKEY: {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            // Only the palette keys are handled here. A key of the worker menu also ends this
            // loop, and EDT_cmd_F26Fields then starts the worker that key names.
            if (menu != kMenuPaletteHidden && menu != kMenuPaletteShown) return event;
            PaletteRows(menu, row);
            break;
        }
        case EV_PICK: break;
        default: return event;
        }
    }
}

namespace {

// The elements the pattern start applies to pass these tests (message 16
// or 18 when shown is set).
bool TakesPatternStart(const ElementHandle& h, bool shown) {
    if (h.number == 0 || MS_model_IsWriteProtected(h.model) != 0) return false;
    Codes c;
    if (!ReadCodes(h, c)) {
        if (shown) Show(kMsgUnreadable);
        return false;
    }
    if (!Patterned(c.style) && !WithOffset(c.style)) {
        if (shown) Show(kMsgNoPattern);
        return false;
    }
    // The pattern test comes before the type test, so a polyline or conic with a pattern is
    // refused without a message.
    const std::int16_t type = TypeOf(h);
    return type == etype::line || type == etype::circle;
}

}  // namespace

// Works in two steps that repeat: choose the targets, which is one picked element or the usable
// part of the selection, then give the point where their pattern starts. An event that neither
// step uses leaves the worker and is returned.
std::int16_t EDT_lstyle_PatternStart(bool& selection) {
    for (;;) {
        Show(selection ? kMsgStartSelection : kMsgStartPick);
        std::int16_t event = Wait(kMaskPatternStart);
        std::vector<ElementHandle> targets;
        bool single = false;
        if (event == EV_LOCATOR) {
            const Located picked = Locate();
            MS_msg_ShowElementType(picked.h);
            if (!TakesPatternStart(picked.h, true)) continue;
            targets.push_back(picked.h);
            single = true;
            // A picked element replaces the selection, so the selection is dropped here even if
            // the point step is then left without a change.
            MS_sel_ClearSelection();
            selection = false;
        } else if (event == EV_NODATA && selection) {
            ElementHandle restart, h;
            for (;;) {
                MS_sel_NextSelected(restart, h);
                if (h.number == 0) break;
                restart = h;
                if (TakesPatternStart(h, false)) targets.push_back(h);
            }
            // None of the selected elements can take a start point, so the next prompt asks for a
            // pick.
            if (targets.empty()) {
                Show(kMsgNoPattern);
                selection = false;
                continue;
            }
        } else if (event == EV_PICK || event == EV_NODATA) {
            continue;
        } else {
            if (event == EV_FKEY) {
                std::int16_t menu = 0, row = 0;
                LastKey(menu, row);
                if (menu == kMenuPaletteHidden || menu == kMenuPaletteShown) {
                    PaletteRows(menu, row);
                    continue;
                }
            }
            return event;
        }
        // Targets stay marked during the point step. Every way out of that step has to set flag 1
        // again, either through unmark or in the loop over several targets.
        for (const ElementHandle& t : targets) MS_elem_SetMarkFlag(2, t);
        auto unmark = [&targets] {
            for (const ElementHandle& t : targets) MS_elem_SetMarkFlag(1, t);
            MS_cont_CommitOrRollback(1);
        };
        // The point step.
        for (bool done = false; !done;) {
            Show(kMsgStartPoint);
            event = Wait(kMaskAll);
            float p[2] = {0, 0};
            // Set only when several targets are to be cut by one picked element. There is then no
            // single start point, as each target has its own intersection.
            ElementHandle through{};
            bool have = false;
            if (event == EV_PICK) {
                MS_grid_SnapLocatorPoint(p);
                have = true;
            } else if (event == EV_TEXT) {
                float v[2] = {0, 0};
                std::int16_t count = 0, end = 0;
                SES_num_ReadReals(2, count, v, end);
                // One typed number is taken as x and shown while y is asked for: 12 followed by 5
                // gives the point 12, 5. Anything but text as the second answer starts the point
                // step again.
                if (count == 1) {
                    ShowReal(kMsgSecondValue, v[0]);
                    Show(kMsgSecondPrompt);
                    if (Wait(kMask1_3_4_5_6) != EV_TEXT) continue;
                    float w[1] = {0};
                    SES_num_ReadReals(1, count, w, end);
                    if (count < 1) continue;
                    v[1] = w[0];
                    count = 2;
                }
                if (count < 2 || !std::isfinite(v[0]) || !std::isfinite(v[1])) continue;
                p[0] = v[0], p[1] = v[1];
                have = true;
            } else if (event == EV_LOCATOR) {
                const Located l = Locate();
                // Picking the single target a second time means finished: it is unmarked, the
                // change is committed and the option's prompt returns.
                if (single && l.h == targets.front()) {
                    unmark();
                    return 0;
                }
                if (l.type == etype::point) {
                    // A point element supplies its own coordinates, the first two reals of its
                    // payload, so no intersection is needed.
                    have = pl::readFinite(l.h, 0, 2, p);
                } else if (single) {
                    Status st = 0;
                    // The place of the pick is passed for both elements, since two elements can
                    // meet in more than one point.
                    MS_geom_IntersectElements(targets.front(), l.h, l.at, l.at, p, st);
                    have = st == 0 && std::isfinite(p[0]) && std::isfinite(p[1]);
                } else {
                    through = l.h;
                    have = true;
                }
            } else {
                unmark();
                if (event == EV_FKEY) {
                    std::int16_t menu = 0, row = 0;
                    LastKey(menu, row);
                    if (menu == kMenuPaletteHidden || menu == kMenuPaletteShown) {
                        PaletteRows(menu, row);
                        // A palette key leaves only the point step. The outer loop then asks for
                        // targets again, after unmark has already committed what was done.
                        done = true;
                        continue;
                    }
                    return event;
                }
                return event;
            }
            if (!have) continue;
            // With a single target the step repeats after each point, so the start can be moved
            // until it looks right. The commit comes when the step is left.
            if (single) {
                Erase(targets.front());
                EDT_lstyle_SetPatternStartAt(targets.front(), p[0], p[1]);
                Draw(targets.front());
                continue;
            }
            for (const ElementHandle& t : targets) {
                MS_elem_SetMarkFlag(1, t);
                // Starts as the common point and is replaced by the target's own intersection when
                // an element was picked. A target that has no finite intersection keeps its old
                // start and is only redrawn.
                float q[2] = {p[0], p[1]};
                bool at = true;
                if (through.number != 0) {
                    Status st = 0;
                    MS_geom_IntersectElements(t, through, nullptr, nullptr, q, st);
                    at = st == 0 && std::isfinite(q[0]) && std::isfinite(q[1]);
                }
                Erase(t);
                if (at) EDT_lstyle_SetPatternStartAt(t, q[0], q[1]);
                Draw(t);
            }
            MS_sel_ClearSelection();
            selection = false;
            MS_cont_CommitOrRollback(1);
            done = true;
        }
    }
}

namespace {

void PaletteRows(std::int16_t menu, std::int16_t row) {
    if (row == 1) {
        // The row that was pressed tells the old state: the hidden line turns the palette on, the
        // shown line turns it off. The flag must be set before EDT_lstyle_SyncPalette, which reads
        // it.
        STYLEPAL.shown = menu == kMenuPaletteHidden ? 1 : 0;
        SES_msg_ShowOnLine(STYLEPAL.shown ? kMenuPaletteShown : kMenuPaletteHidden, 0);
        EDT_lstyle_SyncPalette();
    } else if (row == 2) {
        EDT_lstyle_ShowOnly();
    } else if (row == 3) {
        EDT_lstyle_RedrawAll();
    }
}

bool SamePair(const ElementHandle& h, std::int16_t) {
    if (!StyledType(TypeOf(h))) return false;
    Codes c;
    if (!ReadCodes(h, c)) return false;
    // An element with a start offset counts as the same style: with 103 current, 103 and 203 both
    // match. The second parameter is unused and is there for the callback's signature.
    return c.width == STYLEPAL.widthCode && (c.style == STYLEPAL.styleCode || c.style == STYLEPAL.styleCode + 100);
}

}  // namespace

// --- Tables and the palette's fields ------------------------------------------------

void EDT_lstyle_GroupOf(std::int16_t code, std::int16_t& group, std::int16_t& entry) {
    // Any code outside the five pattern groups, such as 0 or -1, keeps group 6, entry 1. Example:
    // 112 is 12 above the first base, which is too far for 6 entries, but 3 above the second, so
    // it gives group 2, entry 3.
    group = 6;
    entry = 1;
    for (int g = 0; g < kGroups - 1; ++g) {
        const int e = code - kGroupBase[g];
        if (e >= 1 && e <= kGroupEntries[g]) {
            group = static_cast<std::int16_t>(g + 1);
            entry = static_cast<std::int16_t>(e);
            return;
        }
    }
}

std::int16_t EDT_lstyle_CodeOf(std::int16_t group, std::int16_t entry) {
    // The inverse of EDT_lstyle_GroupOf for valid positions. A result of -1 means that there is no
    // such position, not the style word -1. Group 6 returns 0 directly, because its base plus
    // entry 1 would give 1.
    if (group < 1 || group > kGroups || entry < 1 || entry > kGroupEntries[group - 1]) return -1;
    return group == kGroups ? std::int16_t{0} : static_cast<std::int16_t>(kGroupBase[group - 1] + entry);
}

void EDT_lstyle_CheckWords() {
    // Words restored from a state file index the tables: one outside them
    // takes its start value.
    if (Group() < 1 || Group() > kGroups) Group() = 1;
    for (int g = 1; g <= kGroups; ++g)
        if (Entry(g) < 1 || Entry(g) > kGroupEntries[g - 1]) Entry(g) = 1;
    if (WidthRow() < 1 || WidthRow() > kWidthRows) WidthRow() = 1;
    // Width 100 is let through only for the current width. The kept and the new width must be
    // within 0..12, or they become 0.
    auto width = [](std::int16_t& w, bool hundred) {
        if (!(w >= 0 && w <= 12) && !(hundred && w == 100)) w = 0;
    };
    width(STYLEPAL.widthCode, true);
    width(STYLEPAL.keptWidthCode, false);
    width(STYLEPAL.newWidthCode, false);
    if (STYLEPAL.styleCode != 0 && !Patterned(STYLEPAL.styleCode)) STYLEPAL.styleCode = 0;
    // The new style may also be -1, the stored form of an explicit choice of code 0, so it must
    // not be reset here.
    if (STYLEPAL.newStyleCode != 0 && STYLEPAL.newStyleCode != -1 && !Patterned(STYLEPAL.newStyleCode))
        STYLEPAL.newStyleCode = 0;
    if (STYLEPAL.shown != 0 && STYLEPAL.shown != 1) STYLEPAL.shown = 0;
}

void EDT_lstyle_InitPalette() {
    // Only words that are still 0 get a start value, so positions chosen earlier survive a new
    // entry into the option.
    if (Group() == 0) Group() = 1;
    for (int g = 1; g <= kGroups; ++g)
        if (Entry(g) == 0) Entry(g) = 1;
    if (WidthRow() == 0) WidthRow() = 1;
    STYLEPAL.valid = 1;
}

std::int16_t EDT_sheet_ValidateField(std::int16_t kind) {
    // Goes from codes to palette positions: kind 1 for the current pair, kind 2 for the new
    // elements' pair, which has position words of its own. EDT_sheet_ValidatePage goes the other
    // way.
    if (kind == 1) {
        const std::int16_t s = STYLEPAL.styleCode, w = STYLEPAL.widthCode;
        // One usable half is enough. The pair is refused only when neither the style nor the width
        // is in range, and a width outside 0..12 then leaves the row where it was.
        if (!(s == 0 || Patterned(s) || (w >= 0 && w <= 12))) return 1;
        std::int16_t group = 0, entry = 0;
        EDT_lstyle_GroupOf(s, group, entry);
        Group() = group;
        Entry(group) = entry;
        STYLEPAL.valid = 1;
        if (w >= 0 && w <= 12) WidthRow() = static_cast<std::int16_t>(w + 1);
        return 0;
    }
    if (kind == 2) {
        const std::int16_t s = STYLEPAL.newStyleCode, w = STYLEPAL.newWidthCode;
        if (!(s == -1 || Patterned(s) || (w >= 0 && w <= 12))) return 1;
        EDT_lstyle_GroupOf(s, STYLEPAL.newGroup, STYLEPAL.newEntry);
        STYLEPAL.newValid = 1;
        // The clamp keeps the row within 1..13 even when only the style was valid. Example: width
        // 5 gives row 6, and -1 gives row 1.
        STYLEPAL.newWidthRow = static_cast<std::int16_t>(std::clamp<int>(w, 0, 12) + 1);
        return 0;
    }
    return 1;
}

std::int16_t EDT_sheet_ValidatePage() {
    const std::int16_t group = Group(), row = WidthRow();
    if (group < 1 || group > kGroups || row < 1 || row > kWidthRows) return 1;
    // Both codes are worked out before either is stored, so a bad position leaves the old pair
    // intact. Example: group 3, entry 2 and row 4 give style 108 and width 3.
    const std::int16_t code = EDT_lstyle_CodeOf(group, Entry(group));
    if (code < 0) return 1;
    STYLEPAL.widthCode = static_cast<std::int16_t>(row - 1);
    STYLEPAL.styleCode = code;
    return 0;
}

std::int16_t EDT_sheet_FieldHandler(std::int32_t kind) {
    // The kind decides which side leads: 1 sets the palette position from the codes, 2 sets the
    // codes from the position, and 3 shows the new elements' pair. Calling 1 where 2 is meant
    // would overwrite a fresh palette choice with the old codes.
    switch (kind) {
    case 1:
        if (EDT_sheet_ValidateField(1) != 0) return 1;
        ShowPair(kMsgPair, Group(), Entry(Group()), WidthRow());
        return 0;
    case 2:
        if (EDT_sheet_ValidatePage() != 0) return 1;
        ShowPair(kMsgPair, Group(), Entry(Group()), WidthRow());
        // A palette choice while the new elements' pair follows it.
        if (STYLEPAL.forNewActive == 1 && STYLEPAL.newPending == 1) {
            // Reached only while EDT_lstyle_ForNew is running and switched on. The nested call
            // uses kind 3, which does not call the handler again, so the recursion ends there.
            if (EDT_sheet_ApplyFieldPair() != 0) Show(kMsgUnreadable);
            EDT_sheet_FieldHandler(3);
        }
        return 0;
    case 3:
        if (STYLEPAL.newStyleCode == 0 && STYLEPAL.newWidthCode == 0) {
            Show(kMsgNoNewPair);
            return 0;
        }
        if (EDT_sheet_ValidateField(2) != 0) return 1;
        ShowPair(kMsgNewPair, STYLEPAL.newGroup, STYLEPAL.newEntry, STYLEPAL.newWidthRow);
        return 0;
    default: return 1;
    }
}

std::int16_t EDT_sheet_ApplyFieldPair() {
    // Code 0 is stored as -1 because 0 in the new pair means that none is set. With style 0 and
    // width 0 chosen, the new pair becomes -1 and 0, which still counts as on.
    const std::int16_t style = STYLEPAL.styleCode == 0 ? std::int16_t{-1} : STYLEPAL.styleCode;
    if (EDT_lstyle_SetNewStyleCode(style) != 0) return 1;
    // A width code of 100 fails here, since it needs a value and 0 is passed. The palette's own
    // words change only after both calls have succeeded.
    if (EDT_sheet_CheckValue(STYLEPAL.widthCode, 0, 0) != 0) return 1;
    MS_elem_ResetWorkCounters(2);
    STYLEPAL.newStyleCode = style;
    STYLEPAL.newWidthCode = STYLEPAL.widthCode;
    return 0;
}

std::int16_t EDT_lstyle_SetNewStyleCode(std::int16_t code) {
    // The default style never holds an offset: 205 is stored as 105. The words 0 and -1 pass
    // through unchanged, and any other code is refused before the default is touched.
    if (code == 0 || code == -1 || Patterned(code)) STOREDEFAULTS.style = code;
    else if (WithOffset(code)) STOREDEFAULTS.style = static_cast<std::int16_t>(code - 100);
    else return 1;
    return 0;
}

std::int16_t EDT_sheet_CheckValue(std::int16_t code, std::int16_t kind, float value) {
    // Codes other than 100 are clamped to 0..127 and need no value. NEWWIDTH describes a width
    // found in the size table, so it is reset for them.
    if (code != 100) {
        STOREDEFAULTS.sizeCode = static_cast<std::uint8_t>(std::clamp<int>(code, 0, 127));
        STOREDEFAULTS.sizeValue = 0;
        NEWWIDTH = NewWidth{};
        return 0;
    }
    // Code 100 names its width by value. It returns 1 for a value of 0 and 2 when the table cannot
    // be read or has no such width; in each case the defaults stay as they were.
    if (value == 0.0f) return 1;
    std::int16_t n = 0;
    std::uint32_t table[2 * kSizeTableEntries] = {};
    // Without a readable table the value is not one of its widths: new
    // elements never get it.
    if (MS_elem_ReadSizeTable(n, table) != 0) return 2;
    for (int i = 0; i < std::clamp<int>(n, 0, kSizeTableEntries); ++i) {
        float v = 0;
        // An entry takes two 32-bit words, the first being the bits of a float. Entries of 0 are
        // skipped. With the tolerance of 0.0001, a value of 0.25 matches an entry of 0.25005 but
        // not one of 0.2502.
        std::memcpy(&v, &table[2 * i], sizeof v);
        if (v != 0.0f && std::fabs(double{v} - value) < kWidthTolerance) {
            STOREDEFAULTS.sizeCode = 100;
            STOREDEFAULTS.sizeValue = value;
            // The position is kept counting from 1, and the default takes the value asked for, not
            // the nearly equal one from the table.
            NEWWIDTH = NewWidth{kind, static_cast<std::int16_t>(i + 1)};
            return 0;
        }
    }
    return 2;
}

bool EDT_lstyle_FindStyleName(const char name[4], std::int16_t& group, std::int16_t& entry) {
    for (int g = 1; g <= kGroups; ++g)
        for (int e = 1; e <= kGroupEntries[g - 1]; ++e) {
            char own[5];
            // The caller's name must already be padded to four characters, as
            // EDT_lstyle_ParseTyped does. If two entries share a name, the one in the lower group
            // is found.
            StyleName(static_cast<std::int16_t>(g), static_cast<std::int16_t>(e), own);
            if (std::memcmp(own, name, 4) == 0) {
                group = static_cast<std::int16_t>(g);
                entry = static_cast<std::int16_t>(e);
                return true;
            }
        }
    return false;
}

bool EDT_lstyle_FindWidthName(const char name[2], std::int16_t& row) {
    // The row found is the width code plus 1, and a one-digit name needs its trailing blank to
    // match.
    for (int r = 1; r <= kWidthRows; ++r)
        if (std::memcmp(kWidthNames[r - 1], name, 2) == 0) {
            row = static_cast<std::int16_t>(r);
            return true;
        }
    return false;
}

std::int16_t EDT_lstyle_ParseTyped(std::int16_t& kind) {
    std::uint8_t raw[kTypedTextBytes + 1] = {};
    std::int16_t length = 0;
    SES_text_GetTyped(length, raw);
    // On success kind tells what was typed: 1 style and width, 2 style only, 3 width only. On
    // failure it tells which part was wrong, 1 standing for the text as a whole, and the callers
    // choose their message by it.
    kind = 1;
    // Seven characters are the longest form: a style of four, a comma and a width of two.
    if (TEXTSTATE.doubleByte != 0 || length < 1 || length > 7) return -1;
    const std::string text(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(length));
    if (std::count(text.begin(), text.end(), ',') > 1) return -1;
    const std::size_t comma = text.find(',');
    std::string style, width;
    if (comma == std::string::npos) {
        kind = 2;
        style = text;
    } else if (comma == 0) {
        kind = 3;
        // A leading comma means width only: ",5" leaves the style as it is.
        width = text.substr(1);
    } else if (comma <= 4) {
        style = text.substr(0, comma);
        width = text.substr(comma + 1);
        // A second part that is empty or longer than two characters is ignored and only the style
        // is used, so "AB," and "AB,123" both count as the style AB.
        kind = width.size() == 1 || width.size() == 2 ? 1 : 2;
        if (kind == 2) width.clear();
    } else {
        return -1;
    }
    std::int16_t group = 0, entry = 0, row = 0;
    if (kind != 3) {
        if (style.empty() || style.size() > 4) {
            kind = 2;
            return -1;
        }
        style.resize(4, ' ');
        for (char& c : style) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!EDT_lstyle_FindStyleName(style.c_str(), group, entry)) {
            kind = 2;
            return -1;
        }
    }
    if (kind != 2) {
        if (width.empty() || width.size() > 2) {
            kind = 3;
            return -1;
        }
        width.resize(2, ' ');
        for (char& c : width) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!EDT_lstyle_FindWidthName(width.c_str(), row)) {
            kind = 3;
            return -1;
        }
    }
    // The palette moves only after every typed part was recognised, so a good style with a bad
    // width changes nothing. A group or row still 0 was not typed and keeps its position.
    if (group != 0) {
        Group() = group;
        Entry(group) = entry;
    }
    if (row != 0) WidthRow() = row;
    return 0;
}

std::int16_t EDT_lstyle_SetPatternStartAt(const ElementHandle& h, float x, float y) {
    Codes c;
    if (!ReadCodes(h, c)) return 1;
    if (!Patterned(c.style) && !WithOffset(c.style)) return 1;
    const std::int16_t type = TypeOf(h);
    float v[3] = {0, 0, 0};
    if ((type != etype::line && type != etype::circle) || !pl::readFinite(h, 0, 3, v)) return 1;
    double offset = 0;
    if (type == etype::line) {
        const double nx = v[0], ny = v[1];
        // The offset is measured along the line, at right angles to the normal in the first two
        // reals. The two cases make opposite normals agree: for the point 3, 5 both the normal 0,
        // 1 and the normal 0, -1 give 3.
        offset = nx > 0 || (nx == 0 && ny >= 0) ? double{x} * ny - double{y} * nx : double{y} * nx - double{x} * ny;
    } else {
        // On a circle the offset is an arc length from angle 0: the angle of the point seen from
        // the centre, times the radius. With radius 10, a point straight above the centre gives
        // about 15.7. Points below the centre give negative values.
        offset = std::atan2(double{y} - v[1], double{x} - v[0]) * v[2];
    }
    // The code must take its offset form when an offset is written: 103 becomes 203, and a code
    // already in that form stays.
    const std::int16_t code = Patterned(c.style) ? static_cast<std::int16_t>(c.style + 100) : c.style;
    return MS_elem_SetSecondaryValue(h, code, static_cast<float>(offset)) == 0 ? 0 : 1;
}

void EDT_lstyle_ShowOnlyInModel() { EDT_ltype_ShowOnlyInModelWith(SamePair, 0); }

void EDT_lstyle_ShowOnly() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    // The lambda only drops the callback's argument, since the filter needs nothing but the
    // current pair.
    EDT_ltype_ShowOnlyWith([](std::int16_t) { EDT_lstyle_ShowOnlyInModel(); }, 0);
}

void EDT_lstyle_RedrawAll() {
    // The scan covers classes 1 to 7 for the redraw and is then set back to 1 to 4, the same
    // setting EDT_cmd_F26Fields makes on entry. Without the reset, later scans of the option would
    // run with the wider setting.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
}

void EDT_lstyle_SyncPalette() {
    // In this input mode the palette itself is left alone, and only the wish to show it is
    // recorded.
    if (InputMode == -5) {
        if (STYLEPAL.shown == 1) STYLEPAL.playbackShown = 1;
        return;
    }
    if (STYLEPAL.shown == 1 && Group() >= 1 && Group() <= kGroups && WidthRow() >= 1 && WidthRow() <= kWidthRows) {
        UIT_pal_ShowOptions2();
        EDT_sheet_FieldHandler(2);
    } else if (STYLEPAL.shown == 0) {
        UIT_pal_HideOptions2();
    }
}

void EDT_cmd_F26Fields(std::int16_t& status) {
    // Must come first, because the later calls use these words as indexes into the tables.
    EDT_lstyle_CheckWords();
    if (STYLEPAL.widthCode == 100) STYLEPAL.widthCode = STYLEPAL.keptWidthCode;
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection26, old);
    ClearPrompts();
    SES_msg_Erase(0);
    MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
    SES_msg_ShowOnLine(kMenuWorkers, 1);
    SES_msg_ShowOnLine(STYLEPAL.shown ? kMenuPaletteShown : kMenuPaletteHidden, 0);
    SES_msg_ShowOnLine(kMenuBack, 0);
    EDT_lstyle_InitPalette();
    // On entry the palette position leads: the current style and width codes are derived from it
    // and shown.
    EDT_sheet_FieldHandler(2);
    UIT_pal_CreateOptions2();
    EDT_lstyle_SyncPalette();
    EDT_sheet_FieldHandler(3);
    bool selection = SelectionInContainer();
    std::int16_t event = 0;
    // Set when EDT_lstyle_Apply hands back an event it did not use. The next round then handles
    // that event without prompting or waiting.
    bool pending = false;
    for (;;) {
        if (!pending) {
            Show(selection ? kMsgPickSelection : kMsgPick);
            event = Wait(kMaskAll);
        }
        pending = false;
        std::int16_t result = 0;
        if (event == EV_LOCATOR || (event == EV_NODATA && selection)) {
            result = EDT_lstyle_Apply(selection, event);
            if (result >= 1 && result <= 6) {
                event = result;
                pending = true;
            }
            continue;
        }
        if (event == EV_PICK || event == EV_NODATA) continue;
        if (event == EV_TEXT) {
            std::int16_t kind = 0;
            if (EDT_lstyle_ParseTyped(kind) == 0) {
                // Only the part that was typed is redrawn: the first call is skipped for a width
                // alone, the second for a style alone.
                if (kind != 3) UIT_pal_DrawValue();
                if (kind != 2) UIT_pal_DrawLabel();
                EDT_sheet_FieldHandler(2);
            } else {
                Show(kind == 2 ? kMsgBadStyle : kind == 3 ? kMsgBadWidth : kMsgBadText);
            }
            continue;
        }
        if (event != EV_FKEY) break;
        std::int16_t menu = 0, row = 0;
        LastKey(menu, row);
        if (menu == kMenuPaletteHidden || menu == kMenuPaletteShown) {
            PaletteRows(menu, row);
            continue;
        }
        if (menu != kMenuWorkers) break;
        // A worker's key of this menu is the next key; a command ends the option.
        for (;;) {
            SES_msg_SetHighlight(kMenuWorkers, row);
            if (row == 2) result = EDT_lstyle_PatternStart(selection);
            else if (row == 3) result = EDT_lstyle_TakeFromElement();
            else if (row == 4) {
                // Set only around this call, so palette choices made elsewhere in the option do
                // not reach the new elements' pair.
                STYLEPAL.forNewActive = 1;
                result = EDT_lstyle_ForNew();
                STYLEPAL.forNewActive = 0;
            } else {
                result = 0;
            }
            if (result != EV_FKEY) break;
            LastKey(menu, row);
            if (menu != kMenuWorkers) break;
        }
        // A command ends the option; any other end of a worker (a key of
        // another menu too) goes back to the option's prompt.
        if (result == EV_COMMAND) {
            event = result;
            break;
        }
        SES_msg_SetHighlight(kMenuWorkers, 1);
    }
    // The palette is taken off the screen but the shown flag stays set, so the next entry into the
    // option opens it again.
    if (STYLEPAL.shown) UIT_pal_HideOptions2();
    ClearPrompts();
    STYLEPAL.keptWidthCode = STYLEPAL.widthCode;
    status = event;
}
