// Option 3 of command 6: line widths by value (commands/edit/width.h).
#include "commands/edit/width.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/edit/cmd.h"
#include "commands/edit/colour.h"
#include "commands/edit/curveio.h"
#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/services.h"
#include "commands/edit/sheet.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/services.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/scan.h"
#include "store/elem_sec.h"
#include "store/sel.h"
#include "store/size.h"
#include "store/text.h"
#include "store/tol.h"
#include "store/vec.h"
#include "toolkit/pal.h"

// Lets the user give elements a line width by value and maintain the table of such widths.
// EDT_cmd_F26Panels reads the input and hands it to a worker, which runs its own wait loop and
// returns the event it did not handle. The workers share WIDTHSET, the current and compare widths
// held in SHEETPALETTE, and the work model's size table, which is read again for each operation
// and written back whole. Element changes pass through SetWidth while a WorkModelFor lends the
// work role to the element's model. After a change of state EDT_sheet_ShowPage renews the message
// fields.
WidthSet WIDTHSET;
std::int16_t RECWIDTHRESET = 0;

// The current and the compare width live in SHEETPALETTE and are not touched here.
void EDT_width_Reset() {
    WIDTHSET = WidthSet{};
    RECWIDTHRESET = 0;
}

// Returns a reference, so an assignment to it changes the palette's own state at once; code that
// needs the old value must copy it first.
float& EDT_width_Current() { return SHEETPALETTE.currentSize; }
float& EDT_width_CompareValue() { return SHEETPALETTE.secondSize; }

namespace {

using namespace edtcurve;

constexpr std::int16_t kSection26 = 26;
// Line messages: the option's workers, the unit kinds' palette rows (shown
// and hidden pairs), the way back to the options.
constexpr std::int16_t kMenuWorkers = 5, kMenuBack = 12;
// Field messages.
constexpr std::int16_t kMsgTableFull = 11, kMsgUnreadable = 18, kMsgPick = 25, kMsgPickSelection = 26;
constexpr std::int16_t kMsgApplied = 27, kMsgResetPick = 28, kMsgResetSelection = 29, kMsgReset = 30;
constexpr std::int16_t kMsgSelectPrompt = 31, kMsgEditPrompt = 32, kMsgNewOff = 33, kMsgNewOn = 34;
constexpr std::int16_t kMsgCurrent = 35, kMsgNewWidth = 36, kMsgNoValues = 37, kMsgNotSet = 39;
constexpr std::int16_t kMsgNoTable = 40, kMsgNotInTable = 41, kMsgSelected = 42, kMsgRefused = 43;
constexpr std::int16_t kMsgInUse = 44, kMsgCopyPrompt = 45, kMsgNoDrawing = 46, kMsgTableUsed = 47;
constexpr std::int16_t kMsgRecording = 48, kMsgCleared = 49, kMsgComparePrompt = 50, kMsgCompare = 51;
constexpr std::int16_t kMsgNoCompare = 52, kMsgNoNewWidth = 7;

// Width values are above this and at most kUpperLimit.
constexpr double kLowerBound = 1.0e-4;
constexpr double kUpperLimit = 999.0;
// Two widths are one closer than these: the general real tolerance and the
// table's fixed width tolerance.
constexpr double kRealTolerance = 1.0e-6;
// The wider one serves EDT_width_FindInTable, EDT_width_RemoveFromTable and what follows a
// removal: 0.35005 counts as 0.35 there but is another width under kRealTolerance.
constexpr double kWidthTolerance = 1.0e-4;
// Edited values are rounded to this many parts of a unit.
constexpr double kPrecision = 10000.0;
// The model another drawing's table is read from.
constexpr std::uint16_t kWidthModel = 5051;
// Indexed by unit kind 0 to 2; the fourth text stands for a kind outside that range.
constexpr char kUnitNames[4][4] = {"mm ", "in ", "pt ", "?  "};

float& Current() { return EDT_width_Current(); }
bool Recording() { return InputMode == 1; }

// A value of 0 marks an empty slot. Removal zeroes the slot instead of closing the gap, so later
// entries keep their positions.
struct Entry {
    float value = 0;
    std::uint16_t uses = 0;
};
// The work model's table: false when it cannot be read.
bool ReadTable(std::vector<Entry>& out) {
    std::int16_t n = 0;
    // An entry takes two dwords: the bits of the float, then the use count in the low word.
    std::uint32_t raw[2 * kSizeTableEntries] = {};
    if (MS_elem_ReadSizeTable(n, raw) != 0) return false;
    out.clear();
    // The stored count is clamped to the buffer, so a damaged count cannot lead the loop past raw.
    for (int i = 0; i < std::clamp<int>(n, 0, kSizeTableEntries); ++i) {
        Entry e;
        std::memcpy(&e.value, &raw[2 * i], sizeof e.value);
        e.uses = static_cast<std::uint16_t>(raw[2 * i + 1] & 0xffff);
        out.push_back(e);
    }
    return true;
}
// Writes the empty slots too, which keeps the positions. The status is the store's own code;
// callers report 100 as a full table.
bool WriteTable(const std::vector<Entry>& es, std::int16_t& status) {
    std::vector<std::uint32_t> raw;
    for (const Entry& e : es) {
        std::uint32_t v = 0;
        std::memcpy(&v, &e.value, sizeof v);
        raw.push_back(v);
        raw.push_back(e.uses);
    }
    status = MS_elem_WriteSizeTable(static_cast<int>(es.size()), raw.data());
    return status == 0;
}
// Leaves out empty slots and may sort, so a position in this list is not a position in the table.
std::vector<float> Listed(const std::vector<Entry>& es) {
    std::vector<float> v;
    for (const Entry& e : es)
        if (e.value != 0.0f) v.push_back(e.value);
    if (SIZEPALETTE.sort && !v.empty()) MS_vec_SortFloats(v.data(), static_cast<std::int16_t>(v.size()));
    return v;
}
bool HasValue(const std::vector<Entry>& es) { return !Listed(es).empty(); }

bool WidthType(std::int16_t type) { return type == etype::line || type == etype::circle ||
                                           type == etype::polyline || type == etype::note ||
                                           type == etype::conic; }

// Code 100 means a width by value; for other codes entry stays 0, as no unit kind is read.
struct ElementWidth {
    std::int16_t code = 0, index = 0, entry = 0;
    float value = 0;
};
// The element's width; entry is the unit kind kept with a width by value
// (the high word of its secondary entry 5002).
bool ReadWidth(const ElementHandle& h, ElementWidth& w) {
    std::int16_t uses = 0;
    if (MS_elem_GetSizeValue(h, w.code, w.index, uses, w.value) != 0) return false;
    std::uint32_t raw = 0;
    w.entry = w.code == 100 && MS_elem_ReadSecondaryEntry(h, kKeySizeIndex, raw) == 0
                  ? static_cast<std::int16_t>(raw >> 16)
                  : std::int16_t{0};
    // After a successful read the element's model is the selected one; a failed read returns
    // before this.
    MS_model_Select(h.model);
    return true;
}
std::int16_t StyleOf(const ElementHandle& h) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return rec[3];
}

// Builds two blank-padded fields of 21 characters. The number takes at most 20, so a blank stays
// before the unit at offset 21: 0.123456 with kind 1 shows 0.1235 and in.
void ShowValue(std::int16_t n, float value, std::int16_t kind) {
    char fields[2 * 21];
    std::memset(fields, ' ', sizeof fields);
    char text[32];
    const int len = std::snprintf(text, sizeof text, "%.4g", double{value});
    std::memcpy(fields, text, static_cast<std::size_t>(std::clamp(len, 0, 20)));
    std::memcpy(fields + 21, kUnitNames[kind >= 0 && kind <= 2 ? kind : 3], 3);
    MS_msg_ShowMessageStrings(n, 2, fields);
}

// A foreign model made the work model for a change, the work model back after it.
class WorkModelFor {
public:
    // Keeps the model's number, not its row, because the roles are set by number. An element of
    // the work model itself changes no role and leaves ok true.
    explicit WorkModelFor(const ElementHandle& h) : work_(MS_model_RowNumber(MS_model_GetWorkRow())) {
        const std::uint16_t number = MS_model_RowNumber(h.model);
        if (number != 0 && number != work_) {
            // Write protection is tested before the role changes, so a protected model is refused
            // with the work model untouched.
            ok_ = MS_model_IsWriteProtected(h.model) == 0 && MS_model_SetRole(number, 1, 0) == 0;
            switched_ = ok_;
        }
    }
    ~WorkModelFor() {
        // Runs on each way out of the scope, early returns included. The object must therefore
        // live until the last change to the element, such as a take-back, is made.
        if (switched_ && work_ != 0) MS_model_SetRole(work_, 1, 0);
    }
    // A copy would hand the work role back a second time, so copying is ruled out.
    WorkModelFor(const WorkModelFor&) = delete;
    WorkModelFor& operator=(const WorkModelFor&) = delete;
    bool ok() const { return ok_; }

private:
    std::uint16_t work_;
    bool ok_ = true;
    bool switched_ = false;
};

bool SetWidth(const ElementHandle& h, std::int16_t code, float value, std::int16_t kind) {
    // The element is erased while it still has its old width, then drawn again even when the store
    // refuses the value, so a refusal does not leave it missing from the screen.
    Erase(h);
    const bool ok = MS_elem_SetSizeValue(h, code, value, kind) == 0;
    Draw(h);
    return ok;
}

void ShowKindMenu() { EDT_sheet_ShowMenuRow(); }

// Keys of the unit menus (6..11): true when the key was one of them.
bool KindKey(std::int16_t menu, std::int16_t row) {
    // False hands the key back to the caller; a row of these menus without an action is still
    // swallowed.
    if (menu < 6 || menu > 11) return false;
    if (row == 1) {
        // Even menus belong to the hidden palette, so their row 1 shows it; odd ones hide it. Menu
        // 6 with row 1 leads to menu 7.
        const bool show = menu % 2 == 0;
        // While recording the palette cannot be shown, though hiding it still works.
        if (show && Recording()) {
            Show(kMsgRecording);
        } else {
            // The flag has to be set first: both the menu row and EDT_width_SyncPalette are chosen
            // from it.
            WIDTHSET.paletteShown = show ? 1 : 0;
            ShowKindMenu();
            EDT_width_SyncPalette();
        }
    } else if (row == 2) {
        EDT_width_ShowOnly();
    } else if (row == 3) {
        EDT_width_RedrawAll();
    } else if (row == 4) {
        EDT_width_NextKind();
    }
    return true;
}

// A typed real: false when none or one that is not finite.
bool TypedReal(float& value) {
    float v[1] = {0};
    std::int16_t count = 0, end = 0;
    SES_num_ReadReals(1, count, v, end);
    // value is left alone on failure, so a caller's start value stands.
    if (count < 1 || !std::isfinite(v[0])) return false;
    value = v[0];
    return true;
}

// While the worker for new elements runs with a width set, that width follows the current one at
// once; the worker then checks it through TakeForNew.
void AfterNewCurrent() {
    UIT_pal_FindValuePage();
    if (WIDTHSET.forNewActive == 1 && WIDTHSET.newSet == 100) WIDTHSET.newValue = Current();
}

}  // namespace

// --- The workers -------------------------------------------------------------------

std::int16_t EDT_width_Apply(bool& selection, std::int16_t event) {
    // Returns 0 when a selection has been worked through, -1 when nothing more is to be done, or
    // the event that ended the wait after a pick, which the main loop handles as its next input.
    if (event == EV_NODATA && selection) {
        ElementHandle restart, h;
        for (;;) {
            MS_sel_NextSelected(restart, h);
            if (h.number == 0) break;
            // Moved on before the tests, so that a skipped element does not come up again.
            restart = h;
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            if (!WidthType(type) || StyleOf(h) == 8) continue;
            // Made anew for each element, as a selection may span models; elements of a
            // write-protected model are passed over.
            const WorkModelFor work(h);
            if (!work.ok()) continue;
            if (!SetWidth(h, 100, Current(), WIDTHSET.kind)) {
                MS_sel_ClearSelection();
                selection = false;
                return -1;
            }
        }
        MS_sel_ClearSelection();
        selection = false;
        // One commit covers the changes to the whole selection.
        MS_cont_CommitOrRollback(1);
        return 0;
    }
    std::vector<Entry> es;
    if (!ReadTable(es) || !HasValue(es)) {
        Show(kMsgNoTable);
        return -1;
    }
    const Located picked = Locate();
    MS_msg_ShowElementType(picked.h);
    const ElementHandle h = picked.h;
    if (h.number == 0 || !WidthType(picked.type) || StyleOf(h) == 8) return -1;
    const WorkModelFor work(h);
    if (!work.ok()) return -1;
    // The code, value and unit kind before the change, which a take-back writes again.
    ElementWidth kept;
    if (!ReadWidth(h, kept)) {
        Show(kMsgUnreadable);
        return -1;
    }
    if (!SetWidth(h, 100, Current(), WIDTHSET.kind)) {
        Show(kMsgNotSet);
        return -1;
    }
    Show(kMsgApplied);
    bool applied = true;
    // Each no-data input switches between the old and the new width: after 0.5 is applied, the
    // first restores the kept width and the second sets 0.5 again. Any other input commits the
    // state then shown.
    for (;;) {
        const std::int16_t next = Wait(kMaskAll);
        if (next != EV_NODATA) {
            MS_cont_CommitOrRollback(1);
            return next;
        }
        const bool ok = applied ? SetWidth(h, kept.code, kept.value, kept.entry)
                                : SetWidth(h, 100, Current(), WIDTHSET.kind);
        if (!ok) {
            Show(kMsgNotSet);
            return -1;
        }
        applied = !applied;
        Show(applied ? kMsgApplied : selection ? kMsgPickSelection : kMsgPick);
    }
}

std::int16_t EDT_width_ResetToCode(bool& selection) {
    // With an event pending, the prompt and the wait are skipped for one pass.
    std::int16_t pending = 0;  // an input the take-back wait read, handled next
    for (;;) {
        std::int16_t event = pending;
        pending = 0;
        if (event == 0) {
            Show(selection ? kMsgResetSelection : kMsgResetPick);
            event = Wait(selection ? 0x6E00 : 0x6600);
        }
        std::vector<Entry> es;
        if (event == EV_PICK) continue;
        // Anything this worker does not handle goes back to the caller.
        if (event != EV_LOCATOR && event != EV_NODATA) return event;
        if (!ReadTable(es) || !HasValue(es)) {
            Show(kMsgNoTable);
            continue;
        }
        // Answers 1 for a width taken off, 0 for an element that has none by value or cannot be
        // read, and -1 when the store refuses. kept receives the former width for the take-back.
        auto reset = [](const ElementHandle& h, ElementWidth& kept) -> int {
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            if (!WidthType(type)) return 0;
            if (!ReadWidth(h, kept)) {
                Show(kMsgUnreadable);
                return 0;
            }
            // Other codes are not widths by value, so there is nothing to take off.
            if (kept.code != 100) return 0;
            return SetWidth(h, 0, 0, 0) ? 1 : -1;
        };
        if (event == EV_NODATA) {
            ElementHandle restart, h;
            for (;;) {
                MS_sel_NextSelected(restart, h);
                if (h.number == 0) break;
                restart = h;
                const WorkModelFor work(h);
                if (!work.ok()) continue;
                ElementWidth kept;
                // A refusal stops the walk, yet the elements changed before it are still committed
                // below.
                if (reset(h, kept) < 0) break;
            }
            MS_sel_ClearSelection();
            selection = false;
            MS_cont_CommitOrRollback(1);
            continue;
        }
        const Located picked = Locate();
        MS_msg_ShowElementType(picked.h);
        if (picked.h.number == 0) continue;
        // Stays alive through the wait below, so a take-back writes while the same model has the
        // work role.
        const WorkModelFor work(picked.h);
        if (!work.ok()) continue;
        ElementWidth kept;
        if (reset(picked.h, kept) != 1) continue;
        Show(kMsgReset);
        const std::int16_t next = Wait(kMaskAll);
        if (next == EV_NODATA) {
            // Unlike EDT_width_Apply there is no further toggle: the old width returns and the
            // worker prompts again.
            if (!SetWidth(picked.h, 100, kept.value, kept.entry)) Show(kMsgNotSet);
            continue;
        }
        // Any other input keeps the change and is the next input.
        MS_cont_CommitOrRollback(1);
        // A locator given here thus resets the next element without being asked for again.
        pending = next;
    }
}

std::int16_t EDT_width_SelectCurrent() {
    // The elements this worker marked last: unmarked before the next selection.
    std::vector<ElementHandle> marked;
    for (;;) {
        Show(kMsgSelectPrompt);
        const std::int16_t event = Wait(kMaskAll);
        if (event == EV_LOCATOR) {
            EDT_width_SetCurrent(1, 0);
        } else if (event == EV_TEXT) {
            float v = 0;
            // A typed 0 steps to the next width of the table; any other number must already be in
            // it.
            if (TypedReal(v)) EDT_width_SetCurrent(v == 0 ? 4 : 2, v);
        } else if (event == EV_NODATA) {
            // The last result is undone first, otherwise elements of a former width would stay
            // marked beside the new ones.
            for (const ElementHandle& h : marked) MS_elem_SetMarkFlag(1, h);
            marked.clear();
            std::int16_t first = 0;
            MS_sel_CheckFirstInContainer(first);
            if (first == 1) MS_sel_ClearSelection();
            const ExclusionScan excluded;
            const int work = MS_model_GetWorkRow();
            // Bounds the walk, so that a chain leading back into itself still ends.
            const std::int64_t limit = MS_cont_WalkStepLimit();
            ElementHandle at, next;
            int count = 0;
            std::int64_t steps = 0;
            for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit;
                 MS_cont_NextElement(at, next), ++steps) {
                at = next;
                // Excluded elements and those of other models are passed over; at has already
                // moved on, so the walk continues behind them.
                if (excluded.Excluded(next.number) || next.model != work) continue;
                std::int16_t type = 0, sub = 0, flag = 0, len = 0;
                MS_elem_GetType(next, type, sub, flag, len);
                ElementWidth w;
                if (!WidthType(type) || flag == 0 || !ReadWidth(next, w) || w.code != 100) continue;
                // Value and unit kind must both agree: 0.5 mm does not select 0.5 in.
                if (std::fabs(double{w.value} - Current()) >= kRealTolerance || w.entry != WIDTHSET.kind) continue;
                // Marked and remembered only when the selection takes the element, so marked names
                // exactly what the next run has to undo.
                if (MS_sel_AddElement(next) == 0) {
                    MS_elem_SetMarkFlag(2, next);
                    marked.push_back(next);
                    ++count;
                }
            }
            ShowInt(kMsgSelected, count);
        } else if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            if (!KindKey(menu, row)) return event;
        } else if (event != EV_PICK) {
            return event;
        }
    }
}

namespace {

// Changes the table entry and writes no element. The elements with the old width are erased
// beforehand, while they can still be drawn over as they stand, and drawn again after the table
// has changed.
void ReplaceInContainer(float from, float to) {
    const int work = MS_model_GetWorkRow();
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    std::int64_t steps = 0;
    std::vector<ElementHandle> users;
    for (MS_cont_NextElement(at, next); next.number != 0 && steps < limit; MS_cont_NextElement(at, next), ++steps) {
        at = next;
        ElementWidth w;
        // The code compared is 100 while the option runs, as EDT_cmd_F26Panels sets it on entry.
        if (next.model != work || !ReadWidth(next, w) || w.code != STYLEPAL.widthCode) continue;
        if (std::fabs(double{w.value} - from) < kRealTolerance) {
            Erase(next);
            users.push_back(next);
        }
    }
    std::vector<Entry> es;
    std::int16_t status = 0;
    if (ReadTable(es)) {
        // The slot and its use count stay; only the value is replaced.
        for (Entry& e : es)
            if (e.value != 0.0f && std::fabs(double{e.value} - from) < kRealTolerance) e.value = to;
        if (!WriteTable(es, status)) Show(status == 100 ? kMsgTableFull : kMsgUnreadable);
    }
    // Runs after a failed write too, since the users were erased in any case.
    for (const ElementHandle& h : users) Draw(h);
}

}  // namespace

std::int16_t EDT_width_EditTable() {
    for (;;) {
        Show(kMsgEditPrompt);
        const std::int16_t event = Wait(kMaskAll);
        if (event == EV_LOCATOR) {
            EDT_width_SetCurrent(1, 0);
        } else if (event == EV_TEXT) {
            float v = 0;
            if (!TypedReal(v)) continue;
            if (v == 0) {
                EDT_width_SetCurrent(4, 0);
                continue;
            }
            // A number out of range is dropped without a message and the prompt returns.
            if (v > kUpperLimit || v < kLowerBound) continue;
            // Rounds to four decimals: 0.12346 becomes 1234.6, plus 0.5 and cut down 1235, so
            // 0.1235.
            const float rounded = static_cast<float>(std::floor(double{v} * kPrecision + 0.5) / kPrecision);
            std::vector<Entry> es;
            if (!ReadTable(es) || !HasValue(es)) {
                Show(kMsgNoTable);
                continue;
            }
            const std::vector<float> listed = Listed(es);
            const bool known = std::any_of(listed.begin(), listed.end(), [rounded](float x) {
                return std::fabs(double{x} - rounded) < kRealTolerance;
            });
            // A value that is already listed becomes the current one and the table stays as it is;
            // any other value replaces the current one in its entry.
            if (known) {
                std::int16_t index = 0, uses = 0;
                if (MS_elem_LookupSizeCode(rounded, index, uses) != 0) Show(kMsgUnreadable);
                else Current() = rounded;
            } else {
                // A copy, because Current() changes below while the comparisons still need the
                // former value.
                const float old = Current();
                const bool present = std::any_of(listed.begin(), listed.end(), [old](float x) {
                    return std::fabs(double{x} - old) < kRealTolerance;
                });
                // The entry to be replaced is found by the current width, so that must itself be
                // listed.
                if (!present) {
                    Show(kMsgInUse);
                    continue;
                }
                ReplaceInContainer(old, rounded);
                // A width for new elements equal to the replaced value moves along with it, in the
                // store's defaults as well.
                if (WIDTHSET.newSet == 100 && std::fabs(double{WIDTHSET.newValue} - old) < kRealTolerance) {
                    WIDTHSET.newValue = rounded;
                    STOREDEFAULTS.sizeValue = rounded;
                    EDT_sheet_ShowPage(2);
                }
                Current() = rounded;
            }
            EDT_sheet_ShowPage(1);
            UIT_pal_Refresh();
        } else if (event == EV_NODATA) {
            // Copied, as Current() is set to 0 before the neighbour is looked for.
            const float removed = Current();
            // Where the removed value stands among the listed ones.
            std::vector<Entry> before;
            std::vector<float> listedBefore;
            // The list is taken before the removal; afterwards the value's position could no
            // longer be found.
            if (ReadTable(before)) listedBefore = Listed(before);
            // Result 2 is a value not in the table and 3 one that elements still use; the current
            // width stays in both cases.
            const std::int16_t r = EDT_width_RemoveFromTable(removed);
            if (r == 2) {
                Show(kMsgNotInTable);
                continue;
            }
            if (r == 3) {
                Show(kMsgInUse);
                continue;
            }
            if (r != 0) {
                Show(kMsgNoTable);
                continue;
            }
            // New elements cannot keep a width that has left the table, so the setting is switched
            // off.
            if (WIDTHSET.newSet == 100 && std::fabs(double{WIDTHSET.newValue} - removed) < kWidthTolerance) {
                MS_elem_ResetWorkCounters(2);
                WIDTHSET.newSet = 0;
                EDT_sheet_ShowPage(2);
            }
            // The next listed value after the removed one becomes current,
            // else the one before it.
            Current() = 0;
            const auto at = std::find_if(listedBefore.begin(), listedBefore.end(), [removed](float x) {
                return std::fabs(double{x} - removed) < kWidthTolerance;
            });
            if (at != listedBefore.end()) {
                // With 0.25, 0.35 and 0.5 listed, removing 0.35 makes 0.5 current and removing 0.5
                // makes 0.35 current. Removing the sole value leaves 0.
                const float next = at + 1 != listedBefore.end() ? *(at + 1) : at != listedBefore.begin() ? *(at - 1) : 0.0f;
                std::int16_t index = 0, uses = 0;
                if (next != 0.0f && MS_elem_LookupSizeCode(next, index, uses) != 0) Show(kMsgUnreadable);
                else Current() = next;
            }
            // The palette lets go of the removed entry.
            UIT_pal_Refresh();
            EDT_sheet_ShowPage(1);
        } else if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            if (!KindKey(menu, row)) return event;
        } else if (event != EV_PICK) {
            return event;
        }
    }
}

namespace {

bool TableUsed() {
    std::vector<Entry> es;
    if (!ReadTable(es)) return false;
    // One value with a use count is enough; both copy paths then refuse, so a table in use is not
    // added to from another drawing.
    return std::any_of(es.begin(), es.end(), [](const Entry& e) { return e.value != 0.0f && e.uses != 0; });
}

// The table of the drawing of entry appended to the work model's: 0, or 46
// when it cannot be loaded or read (nothing changes).
std::int16_t CopyTableFrom(std::uint8_t* entry) {
    const int workRow = MS_model_GetWorkRow();
    // The number is kept because the role is given back by number once the loaded model is gone.
    const std::uint16_t workNumber = MS_model_RowNumber(workRow);
    // The scale is put back after the load, which may have set that of the other drawing.
    const float unit = DrawingScale;
    std::vector<Entry> read;
    bool loaded = false;
    std::uint16_t row = 0;
    // ReadTable reads the work model's table, so the loaded model must take the work role first.
    // If any step fails, loaded stays false.
    if (EDT_services().loadIntoModel(kWidthModel, 2, entry, row) == 0 && row != 0 &&
        MS_model_SetRole(kWidthModel, 1, 0) == 0) {
        loaded = ReadTable(read);
    }
    // Done after a failure too, so no remains of the load are kept; then the former work model
    // gets its role back.
    MS_model_Delete(kWidthModel);
    if (workNumber != 0) MS_model_SetRole(workNumber, 1, 0);
    MS_model_SelectWork();
    DrawingScale = unit;
    // A drawing that did not load, or whose table cannot be read, changes
    // nothing: the work model's own table is never appended to itself.
    if (!loaded) return kMsgNoDrawing;
    // The settings that referred to the former values are cleared before the new entries arrive.
    WIDTHSET.kind = 0;
    Current() = 0;
    MS_elem_ResetWorkCounters(2);
    WIDTHSET.newSet = 0;
    // The read entries, their use counts 0, appended to the work model's.
    std::vector<std::uint32_t> added;
    // Empty slots are dropped: 0.25, 0 and 0.5 become four dwords, thus two entries. Their use
    // counts start at 0 because no element here has them yet.
    for (const Entry& e : read) {
        if (e.value == 0.0f) continue;
        added.push_back(std::bit_cast<std::uint32_t>(e.value));
        added.push_back(0);
    }
    const std::int16_t status = MS_elem_AddSizeEntries(static_cast<int>(added.size() / 2), added.data());
    // A refused append shows its message but the result is still 0, so the caller rebuilds the
    // palette.
    if (status != 0) Show(status == 100 ? kMsgTableFull : kMsgUnreadable);
    return 0;
}

void RebuildPalette() {
    // The entries are freed before the refresh. Page 1 comes after it and makes the first listed
    // value current if the copy has left it at 0.
    UIT_pal_FreeEntries();
    UIT_pal_Refresh();
    EDT_sheet_ShowPage(1);
    EDT_sheet_ShowPage(2);
}

// The container current before a load from another drawing, opened again
// after it (as the open sub-container when it was one).
class KeptContainer {
public:
    // Must be constructed before the load, which can change the current container.
    KeptContainer() { MS_cont_GetCurrent(isSub_, kept_); }
    // An explicit call rather than a destructor, so that the container is open again before the
    // callers redraw.
    void Reopen() const {
        if (kept_.number == 0) return;
        if (isSub_) MS_cont_SetOpenSub(1, kept_);
        else MS_cont_SetCurrent(kept_);
    }

private:
    std::int16_t isSub_ = 0;
    ElementHandle kept_{};
};

// The typed identifier composed into the current drawing's entry and
// checked: false (message 46) when it names no usable drawing.
bool TypedDrawing(std::uint8_t entry[kDrawingEntryBytes]) {
    // The current drawing's entry is the pattern: the typed text replaces its identifier and the
    // other fields stay.
    SES_services().currentEntry(entry);
    std::uint8_t typed[kTypedTextBytes + 1] = {};
    std::int16_t length = 0;
    SES_text_GetTyped(length, typed);
    char prev[21] = {}, text[kTypedTextBytes + 1] = {};
    std::memcpy(prev, entry + kEntryIdentifierOffset, 20);
    // text starts as zeros and has one byte to spare, so the clamped copy is ended by a zero.
    std::memcpy(text, typed, static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes)));
    // The order matters: the text is composed with the old identifier, then copied into the entry,
    // and only then is the entry checked. The entry may be changed even when the answer is false;
    // the caller starts each try with a fresh one.
    if (length <= 0 || TEXTSTATE.doubleByte != 0 || EDT_services().composeIdentifier(prev, text) != 0 ||
        (std::memcpy(entry + kEntryIdentifierOffset, text, 20), EDT_services().checkDrawing(entry) != 0)) {
        Show(kMsgNoDrawing);
        return false;
    }
    return true;
}

}  // namespace

// EV_COMMAND reports a question that gave no drawing, 1 a drawing whose table could not be read, 0
// a copy made.
std::int16_t EDT_width_LoadTableFromAsked() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    SES_services().currentEntry(entry);
    if (EDT_services().askDrawing(1, entry) != 0) return EV_COMMAND;
    return CopyTableFrom(entry) == 0 ? std::int16_t{0} : std::int16_t{1};
}

std::int16_t EDT_cmd_F26Page() {
    for (;;) {
        Show(kMsgCopyPrompt);
        const std::int16_t event = Wait(kMaskAll);
        if (event == EV_PICK) continue;
        if (event == EV_TEXT) {
            // Tested before the text is read, so no drawing is loaded in vain.
            if (TableUsed()) {
                Show(kMsgTableUsed);
                continue;
            }
            std::uint8_t entry[kDrawingEntryBytes] = {};
            if (!TypedDrawing(entry)) continue;
            const KeptContainer kept;
            const std::int16_t st = CopyTableFrom(entry);
            std::int16_t old = 0;
            // The message numbers used here belong to this section, so it is selected again after
            // the load and before the next message.
            SES_msg_SelectSection(kSection26, old);
            kept.Reopen();
            if (st != 0) {
                Show(kMsgNoDrawing);
                continue;
            }
            SES_msg_ClearLine(3);
            RebuildPalette();
            continue;
        }
        if (event == EV_NODATA) {
            if (TableUsed()) {
                Show(kMsgTableUsed);
                continue;
            }
            // The question takes the screen: the palette is out of the way
            // while it runs, and the option's lines, menus, palette and the
            // display are put back after it.
            const KeptContainer kept;
            const std::int16_t shown = WIDTHSET.paletteShown;
            WIDTHSET.paletteShown = 0;
            const std::int16_t st = EDT_width_LoadTableFromAsked();
            std::int16_t old = 0;
            SES_msg_SelectSection(kSection26, old);
            kept.Reopen();
            // Put back before ShowKindMenu, which takes the menu for a shown or a hidden palette
            // from it.
            WIDTHSET.paletteShown = shown;
            ClearPrompts();
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuWorkers, 5);
            ShowKindMenu();
            SES_msg_ShowOnLine(kMenuBack, 0);
            UIT_pal_FreeEntries();
            UIT_pal_Refresh();
            if (st == 1) Show(kMsgNoDrawing);
            EDT_sheet_ShowPage(1);
            EDT_sheet_ShowPage(2);
            // The classes are widened for the redraw and then narrowed to 2 to 5, the set the
            // option works with.
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
            std::int16_t drawn = 0;
            DSP_draw_Element(1, 1, ElementHandle{}, drawn);
            DSP_draw_Element(1, 0, ElementHandle{}, drawn);
            MS_scan_SetClasses(2, 3, 4, 5, 0, 0, 0, 0, 0);
            continue;
        }
        if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            if (KindKey(menu, row)) continue;
        }
        return event;
    }
}

namespace {

// The size palette's reference mode: on while the width-for-new-elements
// worker runs with an explicit width set; the reference entry is that width.
void SyncReference() {
    SheetPaletteState& p = SHEETPALETTE;
    // Both conditions are needed: a width of 0.5 set for new elements gives flag 1 and size 0.5
    // while the worker runs, and 0 for both once it has ended.
    const bool on = WIDTHSET.forNewActive == 1 && WIDTHSET.newSet == 100;
    p.referenceFlag = on ? 1 : 0;
    p.mode = STYLEPAL.widthCode;
    p.referenceSize = on ? WIDTHSET.newValue : 0;
}

std::int16_t TakeForNew() {
    // On a refusal WIDTHSET is left as it was, so new elements keep the width they had.
    const std::int16_t r = EDT_sheet_CheckValue(STYLEPAL.widthCode, WIDTHSET.kind, Current());
    if (r != 0) {
        Show(r == 1 ? kMsgNotSet : kMsgNoTable);
        return -1;
    }
    WIDTHSET.newSet = 100;
    WIDTHSET.newKind = WIDTHSET.kind;
    WIDTHSET.newValue = Current();
    // Read only once the check has accepted the value.
    WIDTHSET.newIndex = NEWWIDTH.index;
    SyncReference();
    EDT_sheet_ShowPage(2);
    return 0;
}

}  // namespace

std::int16_t EDT_width_ForNew() {
    Show(WIDTHSET.newSet == 100 ? kMsgNewOn : kMsgNewOff);
    for (;;) {
        // Renewed before each wait, since EDT_width_TakeReference accepts a palette value only
        // while the flag is set.
        SyncReference();
        const std::int16_t event = Wait(kMaskAll);
        if (event == EV_LOCATOR || event == EV_TEXT) {
            // Stands when the typed text is not a usable number, which ends the worker with -1
            // like a refused value.
            std::int16_t r = 1;
            if (event == EV_LOCATOR) {
                r = EDT_width_SetCurrent(1, 0);
            } else {
                float v = 0;
                if (TypedReal(v)) r = EDT_width_SetCurrent(v == 0 ? 4 : 2, v);
            }
            if (r != 0) return -1;
            // With a width already set, a new current width becomes the one for new elements as
            // well, provided the table check accepts it.
            if (WIDTHSET.newSet == 100 && TakeForNew() != 0) return -1;
        } else if (event == EV_NODATA) {
            // No data works as a switch: it takes the current width when none is set and clears
            // the setting when one is.
            if (WIDTHSET.newSet != 100) {
                std::vector<Entry> es;
                if (!ReadTable(es) || !HasValue(es) || TakeForNew() != 0) {
                    Show(kMsgNoTable);
                    continue;
                }
                Show(kMsgNewOn);
            } else {
                // The setting is cleared only after the check has accepted the change.
                if (EDT_sheet_CheckValue(STYLEPAL.newWidthCode, 0, 0) != 0) {
                    Show(kMsgNoTable);
                    continue;
                }
                WIDTHSET.newSet = WIDTHSET.newKind = WIDTHSET.newIndex = 0;
                WIDTHSET.newValue = 0;
                Show(kMsgNewOff);
            }
            EDT_sheet_ShowPage(2);
        } else if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            if (menu < 6 || menu > 11) return event;
            KindKey(menu, row);
            // Row 4 has just changed the unit kind, so the width is taken again to store the new
            // kind with it.
            if (row == 4 && WIDTHSET.newSet == 100) TakeForNew();
        } else if (event != EV_PICK) {
            return event;
        }
    }
}

std::int16_t EDT_width_Compare() {
    Show(kMsgComparePrompt);
    for (;;) {
        // Each page starts with the compare width, so this also shows the result of the last
        // input.
        EDT_sheet_ShowPage(1);
        const std::int16_t event = Wait(kMaskAll);
        if (event == EV_LOCATOR) {
            const Located picked = Locate();
            ElementWidth w;
            // An element without a width by value leaves the compare width as it is.
            if (picked.h.number != 0 && ReadWidth(picked.h, w) && w.code == 100) EDT_width_CompareValue() = w.value;
        } else if (event == EV_TEXT) {
            float v = 0;
            if (!TypedReal(v)) continue;
            if (v == 0) EDT_width_CompareValue() = 0;
            else if (EDT_width_FindInTable(v) == 0) return -1;
            else EDT_width_CompareValue() = v;
        } else if (event == EV_NODATA) {
            EDT_width_CompareValue() = Current();
        } else if (event == EV_FKEY) {
            std::int16_t menu = 0, row = 0;
            LastKey(menu, row);
            // Row 7 is this worker's own row: choosing it again goes on here, any other row goes
            // back to the main loop.
            if (menu == kMenuWorkers && row != 7) return event;
            if (menu != kMenuWorkers && (menu < 6 || menu > 11)) return event;
            // Rows 1 to 3 of the unit menus as in the option; the others
            // only draw the entries again.
            if (menu != kMenuWorkers && row >= 1 && row <= 3) KindKey(menu, row);
        } else if (event != EV_PICK) {
            return event;
        }
        // Drawn again after each input handled, so that the entries agree with the new compare
        // width.
        UIT_pal_DrawEntries();
    }
}

namespace {

bool SameWidth(const ElementHandle& h, std::int16_t) {
    // The filter for showing only the elements of the current width: value and unit kind must both
    // agree. The second parameter is there for the callback's signature.
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    ElementWidth w;
    return WidthType(type) && ReadWidth(h, w) && w.code == 100 && w.entry == WIDTHSET.kind &&
           std::fabs(double{w.value} - Current()) < kRealTolerance;
}

}  // namespace

// --- Shared routines ----------------------------------------------------------------

std::int16_t EDT_width_FindInTable(float value) {
    std::vector<Entry> es;
    if (!ReadTable(es)) return 0;
    // The answer is the slot counted from 1 with empty ones included, and 0 for none: in 0.25, 0,
    // 0.5 the value 0.5 is slot 3.
    for (std::size_t i = 0; i < es.size(); ++i)
        if (es[i].value != 0.0f && std::fabs(double{es[i].value} - value) < kWidthTolerance)
            return static_cast<std::int16_t>(i + 1);
    return 0;
}

std::int16_t EDT_width_RemoveFromTable(float value) {
    // Answers 0 for removed, 1 for an unreadable table, 2 for a value not found, 3 for one in use
    // and -1 without a work model. A failed write passes on the store's status.
    if (MS_model_SelectWork() != 0) return -1;
    std::vector<Entry> es;
    if (!ReadTable(es)) return 1;
    for (Entry& e : es) {
        if (e.value == 0.0f || std::fabs(double{e.value} - value) >= kWidthTolerance) continue;
        // A use count other than 0 keeps the entry, since elements still refer to it.
        if (e.uses != 0) return 3;
        e.value = 0;
        std::int16_t status = 0;
        return WriteTable(es, status) ? 0 : status;
    }
    return 2;
}

std::int16_t EDT_width_SetCurrent(std::int16_t mode, float value) {
    // Mode 1 takes the width of a picked element, 2 a value the table must list, 3 a value looked
    // up through the store, and 4 steps to the next listed one. 0 means done and 1 refused; mode 3
    // may also answer with a negative palette position.
    std::vector<Entry> es;
    switch (mode) {
    case 1: {
        const Located picked = Locate();
        MS_msg_ShowElementType(picked.h);
        // Elements of other models are refused, as the values belong to the work model's table.
        if (picked.h.number == 0 || picked.h.model != MS_model_GetWorkRow() || !WidthType(picked.type)) return 1;
        ElementWidth w;
        if (!ReadWidth(picked.h, w)) {
            Show(kMsgUnreadable);
            return 1;
        }
        if (w.code != 100) {
            Show(kMsgNotInTable);
            return 1;
        }
        // The unit kind comes with the width, so the kind menu below is shown anew.
        WIDTHSET.kind = w.entry;
        Current() = w.value;
        EDT_sheet_ShowPage(1);
        ShowKindMenu();
        AfterNewCurrent();
        return 0;
    }
    case 2: {
        if (!ReadTable(es)) {
            Show(kMsgNoTable);
            return 1;
        }
        const std::vector<float> listed = Listed(es);
        if (listed.size() == 1) return 0;
        for (float x : listed)
            if (std::fabs(double{x} - value) < kRealTolerance) {
                std::int16_t index = 0, uses = 0;
                if (MS_elem_LookupSizeCode(x, index, uses) != 0) {
                    Show(kMsgUnreadable);
                    return 1;
                }
                // Takes the listed value, not the typed one, which may differ by less than the
                // tolerance.
                Current() = x;
                EDT_sheet_ShowPage(1);
                AfterNewCurrent();
                return 0;
            }
        Show(kMsgNotInTable);
        return 1;
    }
    case 3: {
        std::int16_t index = 0, uses = 0;
        const std::int16_t r = MS_elem_LookupSizeCode(value, index, uses);
        if (r != 0) {
            // 100 is reported as a full table and 1 as a refused value; the current width does not
            // change in either case.
            Show(r == 100 ? kMsgTableFull : r == 1 ? kMsgRefused : kMsgUnreadable);
            return 1;
        }
        Current() = value;
        EDT_sheet_ShowPage(1);
        if (WIDTHSET.paletteShown != 1) return 0;
        const std::vector<float>& shown = SIZEPALETTE.values;
        // A value at index 2 of the shown palette gives -3. The main loop tests only the sign, to
        // choose between redrawing and looking for the page.
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (std::fabs(double{shown[i]} - value) < kRealTolerance) return static_cast<std::int16_t>(-(i + 1));
        return 0;
    }
    case 4: {
        if (!ReadTable(es)) {
            Show(kMsgNoTable);
            return 1;
        }
        const std::vector<float> listed = Listed(es);
        if (listed.size() <= 1) return 0;
        // The size of the list stands for not found; the step then changes nothing.
        std::size_t at = listed.size();
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (std::fabs(double{listed[i]} - Current()) < kRealTolerance) {
                at = i;
                break;
            }
        if (at == listed.size()) return 0;
        // Wraps round: from index 2 of three values, (2 + 1) % 3 = 0.
        const float next = listed[(at + 1) % listed.size()];
        std::int16_t index = 0, uses = 0;
        if (MS_elem_LookupSizeCode(next, index, uses) != 0) {
            Show(kMsgUnreadable);
            return 1;
        }
        Current() = next;
        EDT_sheet_ShowPage(1);
        AfterNewCurrent();
        return 0;
    }
    default: return 1;
    }
}

void EDT_width_RefreshPalette(std::int16_t mode) {
    std::vector<Entry> es;
    if (!ReadTable(es)) return;
    const std::vector<float> listed = Listed(es);
    // The palette's entries follow the table (a value added, or one let go).
    if (SIZEPALETTE.values != listed) UIT_pal_Refresh();
    if (listed.empty()) return;
    // In mode 1 a current width at the end of the list leads to the page search, any other to a
    // plain redraw; mode 2 searches in both cases. Of 0.25, 0.35 and 0.5, the last one is the case
    // that searches.
    const bool last = std::fabs(double{listed.back()} - Current()) < kRealTolerance;
    if (mode == 1 && !last) UIT_pal_DrawEntries();
    else if (mode == 1 || mode == 2) UIT_pal_FindValuePage();
}

void EDT_width_NextKind() {
    // Goes 0, 1, 2 and back to 0; a value outside the range becomes 1.
    WIDTHSET.kind = WIDTHSET.kind == 0 ? 1 : WIDTHSET.kind == 1 ? 2 : WIDTHSET.kind == 2 ? 0 : 1;
    EDT_sheet_ShowPage(1);
    ShowKindMenu();
}

void EDT_width_SyncPalette() {
    // In this input mode the palette is left as it is, neither shown nor hidden.
    if (InputMode == -5) return;
    if (WIDTHSET.paletteShown != 1) {
        UIT_pal_HideOptions3();
        return;
    }
    UIT_pal_ShowOptions3();
    EDT_sheet_ShowPage(1);
}

std::int16_t EDT_width_TakeReference(float value) {
    // A value counts only while the worker for new elements runs with a width set. Otherwise the
    // palette's reference state is brought back in line with WIDTHSET and 1 is returned.
    if (SHEETPALETTE.referenceFlag != 1 || SHEETPALETTE.mode != 100 || WIDTHSET.forNewActive != 1 ||
        WIDTHSET.newSet != 100) {
        SyncReference();
        return 1;
    }
    // Set first, because TakeForNew checks and stores the current width.
    Current() = value;
    const std::int16_t r = TakeForNew();
    // A value refused keeps the width new elements had, and its mark.
    SyncReference();
    return r == 0 ? 0 : 1;
}

void EDT_sheet_ShowMenuRow() {
    // Menus 6, 8 and 10 belong to kinds 0, 1 and 2 with the palette hidden; one more is the shown
    // form. Kind 2 with the palette shown gives 11, and KindKey reads the same parity back.
    const std::int16_t base = WIDTHSET.kind == 1 ? 8 : WIDTHSET.kind == 2 ? 10 : 6;
    SES_msg_ShowOnLine(static_cast<std::int16_t>(base + (WIDTHSET.paletteShown == 1 ? 1 : 0)), 0);
}

void EDT_sheet_ShowPage(std::int32_t page) {
    // The compare field is renewed whichever page is asked for; 0 means that no width is compared.
    if (EDT_width_CompareValue() != 0) MS_msg_ShowMessageDwords(kMsgCompare, 1, &EDT_width_CompareValue());
    else Show(kMsgNoCompare);
    if (page == 1) {
        std::vector<Entry> es;
        if (!ReadTable(es)) {
            Show(kMsgNoValues);
            return;
        }
        const std::vector<float> listed = Listed(es);
        if (listed.empty()) {
            Show(kMsgNoValues);
            // An empty table cannot have a current width.
            Current() = 0;
            return;
        }
        // 0 means none chosen yet, so the first listed value steps in.
        if (Current() == 0) Current() = listed.front();
        // The flag works once: the current width is cleared, the message says so, and the next
        // call shows a width again.
        if (Recording() && RECWIDTHRESET) {
            Current() = 0;
            Show(kMsgCleared);
            RECWIDTHRESET = 0;
            return;
        }
        ShowValue(kMsgCurrent, Current(), WIDTHSET.kind);
    } else if (page == 2) {
        // Without an index into the table a width for new elements counts as not set.
        if (WIDTHSET.newSet == 0 || (WIDTHSET.newKind == 0 && WIDTHSET.newValue == 0) || WIDTHSET.newIndex == 0) {
            Show(kMsgNoNewWidth);
            return;
        }
        ShowValue(kMsgNewWidth, WIDTHSET.newValue, WIDTHSET.newKind);
    }
}

void EDT_width_ShowOnlyInModel() { EDT_ltype_ShowOnlyInModelWith(SameWidth, 0); }

void EDT_width_ShowOnly() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    // The wrapper only adapts the signature: the callback receives a number that the width filter
    // does not need.
    EDT_ltype_ShowOnlyWith([](std::int16_t) { EDT_width_ShowOnlyInModel(); }, 0);
}

void EDT_width_RedrawAll() {
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
    // Back to the classes of the option; with the wide set left on, the workers' later scans would
    // take in other classes.
    MS_scan_SetClasses(2, 3, 4, 5, 0, 0, 0, 0, 0);
}

void EDT_cmd_F26Panels(std::int16_t& status) {
    // A unit kind restored from a state file outside 0..2 starts afresh.
    if (WIDTHSET.kind < 0 || WIDTHSET.kind > 2) WIDTHSET.kind = 0;
    if (WIDTHSET.paletteShown != 0 && WIDTHSET.paletteShown != 1) WIDTHSET.paletteShown = 0;
    // Covers a restored value that is not a number, which would fail each later comparison.
    if (!std::isfinite(Current()) || Current() < 0) Current() = 0;
    // So does a width for new elements that names no table entry.
    if (WIDTHSET.newSet != 0 &&
        (WIDTHSET.newSet != 100 || WIDTHSET.newKind < 0 || WIDTHSET.newKind > 2 || WIDTHSET.newIndex < 1 ||
         WIDTHSET.newIndex > kSizeTableEntries || !std::isfinite(WIDTHSET.newValue) || WIDTHSET.newValue <= 0)) {
        WIDTHSET.newSet = 0;
        WIDTHSET.newKind = 0;
        WIDTHSET.newIndex = 0;
        WIDTHSET.newValue = 0;
    }
    std::int16_t old = 0;
    // Selected before anything is shown, as the message and menu numbers of the option are those
    // of this section.
    SES_msg_SelectSection(kSection26, old);
    ClearPrompts();
    SES_msg_Erase(0);
    MS_scan_SetClasses(2, 3, 4, 5, 0, 0, 0, 0, 0);
    SES_msg_ShowOnLine(kMenuWorkers, 1);
    ShowKindMenu();
    SES_msg_ShowOnLine(kMenuBack, 0);
    EDT_sheet_ShowPage(1);
    EDT_sheet_ShowPage(2);
    // The palette must exist before EDT_width_SyncPalette shows or hides it.
    UIT_pal_CreateOptions3();
    EDT_width_SyncPalette();
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    bool selection = first == 1;
    const std::int16_t keptWidth = STYLEPAL.widthCode;
    // Held at 100, a width by value, while the option runs: the replacement in the table, the
    // reference state and the check for new elements all read it.
    STYLEPAL.widthCode = 100;
    std::int16_t event = 0;
    bool pending = false;
    for (;;) {
        if (!pending) {
            Show(selection ? kMsgPickSelection : kMsgPick);
            event = Wait(kMaskAll);
        }
        pending = false;
        if (event == EV_LOCATOR || (event == EV_NODATA && selection)) {
            // Written as a negation so that 0 and a value that is not a number are both turned
            // away; the pick is then ignored.
            if (event == EV_LOCATOR && !(Current() <= kUpperLimit && Current() > kLowerBound)) continue;
            const std::int16_t r = EDT_width_Apply(selection, event);
            // 1 to 6 is the event that ended the wait after a pick; it is handled next without
            // another prompt. 0 and -1 need no more work.
            if (r >= 1 && r <= 6) {
                event = r;
                pending = true;
            }
            continue;
        }
        if (event == EV_PICK || event == EV_NODATA) continue;
        if (event == EV_TEXT) {
            float v = 0;
            if (!TypedReal(v)) continue;
            if (v == 0) {
                // Stepping through the table is not available while recording.
                if (Recording()) Show(kMsgNoTable);
                else EDT_width_SetCurrent(4, 0);
                continue;
            }
            // A typed value uses up the pending clear, which would otherwise wipe it at the next
            // display.
            if (Recording() && RECWIDTHRESET) {
                RECWIDTHRESET = 0;
                Current() = 0;
            }
            if (v > kUpperLimit || v < kLowerBound) continue;
            // A negative answer means the palette already shows the value, so its page is looked
            // for; other answers ask for mode 1.
            EDT_width_RefreshPalette(EDT_width_SetCurrent(3, v) < 0 ? 2 : 1);
            continue;
        }
        if (event != EV_FKEY) break;
        std::int16_t menu = 0, row = 0;
        LastKey(menu, row);
        if (KindKey(menu, row)) continue;
        // A key of another menu leaves the option; status then carries the key event to the
        // caller.
        if (menu != kMenuWorkers) break;
        std::int16_t result = 0;
        // A worker that ends on a key of this same menu is followed at once by the worker of that
        // row: choosing row 5 inside row 3 goes straight there.
        for (;;) {
            SES_msg_SetHighlight(kMenuWorkers, row);
            switch (row) {
            case 2: result = EDT_width_ResetToCode(selection); break;
            case 3: result = EDT_width_EditTable(); break;
            case 4: result = EDT_width_SelectCurrent(); break;
            case 5: result = EDT_cmd_F26Page(); break;
            case 6:
                WIDTHSET.forNewActive = 1;
                result = EDT_width_ForNew();
                // Cleared before SyncReference, which then takes the reference mark away; the
                // entries are drawn again without it.
                WIDTHSET.forNewActive = 0;
                SyncReference();
                UIT_pal_DrawEntries();
                break;
            case 7: result = EDT_width_Compare(); break;
            default: result = 0; break;
            }
            if (result != EV_FKEY) break;
            LastKey(menu, row);
            if (menu != kMenuWorkers) break;
        }
        // A command selection inside a worker ends the whole option; other results return to
        // picking with row 1 highlighted.
        if (result == EV_COMMAND) {
            event = result;
            break;
        }
        SES_msg_SetHighlight(kMenuWorkers, 1);
    }
    if (WIDTHSET.paletteShown == 1) UIT_pal_HideOptions3();
    UIT_pal_FreeEntries();
    ClearPrompts();
    // Gives back the code found on entry, except that 100 is not carried over and becomes 0.
    STYLEPAL.widthCode = keptWidth == 100 ? std::int16_t{0} : keptWidth;
    status = event;
}
