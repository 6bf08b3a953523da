// files/plotcmd.cpp — the plot frame command: the method menu, the readers of
// a corner point and of one value, the six ways of making a frame on the
// operator's input, and the frame dialogue that changes, stores or clears it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/dlist.h"
#include "display/ext.h"
#include "display/draw.h"
#include "files/cur.h"
#include "files/plot.h"
#include "files/services.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/view.h"
#include "toolkit/echo.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// Turns the operator's menu key into a working frame and hands it to the dialogue, with PLOTFRAME
// as the state both share. DWF_plot_FrameCommand loads the current drawing's frame and, when there
// is none, repeats the method menu until a method answers 0 or the menu is left. The methods write
// into PLOTFRAME.frame and may leave a reason for failing in pending, which the next prompt shows.
// waitFor sets ended on a command or the end of input, so a loop has to test ended after a wait,
// before it uses the event.
PlotFrameState PLOTFRAME;

void DWF_plot_ResetFrameState() { PLOTFRAME = PlotFrameState{}; }

namespace {

// One bit for each class of input a prompt can accept; a row's mask combines them for
// DWF_cmd_WaitInput. kKey and kCommand are in every row of the table, so a function key or a
// command selection can end any of these prompts.
constexpr std::uint16_t kLoc = 0x4000, kPick = 0x2000, kText = 0x1000, kNoData = 0x800, kKey = 0x400,
                        kCommand = 0x200;
constexpr float kMinSize = 0.0001f;
// Sizes the arrays of DWF_plot_FrameByLines and is the capacity given to
// DWF_plot_CollectFrameLines: 255 eligible lines are accepted, and a 256th makes the collection
// answer -1.
constexpr int kMostFrameLines = 255;

// A row of the frame's prompt table: the field message of line 2, the menus
// shown beside it (line messages) and the input it waits for.
struct PromptRow {
    std::int16_t message;
    std::int16_t menus[2];
    std::uint16_t mask;
};
// Rows 0 the method menu, 1 the dialogue, 2-3 the window's points, 4 a corner,
// 5 height, 6 width, 7-9 the frame-line picks, 10-11 the plotter map, 12
// rotation, 13 plot scale factor, 14 frame scale.
constexpr PromptRow kRows[15] = {
    {60, {pmsg::kMenuMethods, pmsg::kMenuCancel}, kKey | kCommand},
    {61, {pmsg::kMenuStore, pmsg::kMenuClear}, kKey | kNoData | kCommand},
    {62, {pmsg::kMenuCancel, 0}, kPick | kLoc | kKey | kCommand},
    {63, {pmsg::kMenuCancel, 0}, kPick | kLoc | kKey | kCommand},
    {64, {pmsg::kMenuCancel, 0}, kPick | kLoc | kText | kNoData | kKey | kCommand},
    {65, {pmsg::kMenuCancel, 0}, kText | kNoData | kKey | kCommand},
    {66, {pmsg::kMenuCancel, 0}, kText | kNoData | kKey | kCommand},
    {67, {pmsg::kMenuCancel, 0}, kLoc | kKey | kCommand},
    {68, {pmsg::kMenuCancel, 0}, kLoc | kKey | kCommand},
    {69, {pmsg::kMenuCancel, 0}, kLoc | kKey | kCommand},
    {70, {pmsg::kMenuMap, 0}, kPick | kNoData | kKey | kCommand},
    {71, {pmsg::kMenuMap, 0}, kPick | kNoData | kKey | kCommand},
    {72, {pmsg::kMenuCancel, 0}, kText | kNoData | kKey | kCommand},
    {73, {pmsg::kMenuCancel, 0}, kText | kNoData | kKey | kCommand},
    {74, {pmsg::kMenuCancel, 0}, kText | kNoData | kKey | kCommand},
};

PlotFrame& F() { return PLOTFRAME.frame; }

// Key numbers repeat from menu to menu (key 1 of the method menu makes a frame by plotter), so the
// group has to match as well as the key.
bool isCancel(const CommandEvent& e) { return e.cls == EV_FKEY && e.group == pmsg::kMenuCancel && e.key == 1; }

// The menus of the row on their lines, the pending message, then the wait.
// The pending message goes after the input that followed it; a command
// selection or the end of input is remembered so that every loop ends.
void showMenus(int row) {
    for (std::int16_t m : kRows[row].menus)
        if (m) SES_msg_ShowOnLine(m, 0);
}
CommandEvent waitFor(int row) {
    // Shown after the prompt that ask has just put up, and cleared only after the wait, so a
    // reason set in one round of a loop appears once in the next.
    if (PLOTFRAME.pending) SES_msg_Show(PLOTFRAME.pending);
    CommandEvent e = DWF_cmd_WaitInput(kRows[row].mask);
    PLOTFRAME.pending = 0;
    if (e.cls == EV_COMMAND || e.cls == SES_EVENT_ENDED) PLOTFRAME.ended = true;
    return e;
}
CommandEvent ask(int row) {
    showMenus(row);
    SES_msg_Show(kRows[row].message);
    return waitFor(row);
}
void eraseMenus(int row) {
    for (std::int16_t m : kRows[row].menus)
        if (m) SES_msg_Erase(m);
}

// The point element under a locator: its first two reals.
bool pointElement(float p[2], ElementHandle* handle = nullptr) {
    // Works on INPEVT, the details of the input just received, so it has to be called before the
    // next wait. Type 1 is the point element; anything else under the locator is refused.
    if (INPEVT.cls != EV_LOCATOR || INPEVT.type != 1) return false;
    const ElementHandle h{static_cast<std::uint16_t>(INPEVT.model), static_cast<std::uint16_t>(INPEVT.number)};
    std::uint32_t raw[2] = {};
    if (MS_elem_ReadData(h, 2, 0, raw) != 0) return false;
    // The two words are the bit patterns of floats, so they are copied and not converted. When a
    // NaN or an infinity is refused here, p has already been overwritten, while handle is still
    // untouched.
    std::memcpy(p, raw, sizeof raw);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    if (handle) *handle = h;
    return true;
}

// Answers an empty handle when the input is not a locator on a type 2 element; the caller
// recognises that by a zero number.
ElementHandle locatedLine() {
    if (INPEVT.cls != EV_LOCATOR || INPEVT.type != 2) return {};
    return ElementHandle{static_cast<std::uint16_t>(INPEVT.model), static_cast<std::uint16_t>(INPEVT.number)};
}

// Reads the five reals of a line in the order nx, ny, c, t1, t2. On a failed read or a value that
// is not finite it answers false and leaves l as it was.
bool readLine(const ElementHandle& h, FrameLine& l) {
    std::uint32_t raw[5] = {};
    if (MS_elem_ReadData(h, 5, 0, raw) != 0) return false;
    float v[5];
    std::memcpy(v, raw, sizeof v);
    for (float x : v)
        if (!std::isfinite(x)) return false;
    l = FrameLine{v[0], v[1], v[2], v[3], v[4]};
    return true;
}

// Exact comparison is enough, because both sides come from readLine and identical stored words
// give identical floats. Lines are matched by value and not by element, so a second line with the
// same five values counts as the same one.
bool sameLine(const FrameLine& a, const FrameLine& b) {
    return a.nx == b.nx && a.ny == b.ny && a.c == b.c && a.t1 == b.t1 && a.t2 == b.t2;
}

void rememberView() {
    std::int32_t id = -1;
    // Without a current button, or with an id that is not positive, the view becomes -1;
    // DWF_plot_ViewAngle then answers 0 and the window method does not try to drag a rectangle.
    PLOTFRAME.view = UIT_smenu_GetCurrentButton(id) >= 0 && id > 0 ? id : -1;
}

// Fails when fewer than n numbers were typed, when the reader reports a nonzero end, or when a
// number is not finite. v may be partly filled on failure, so callers use it only after true.
bool typedReals(int n, float* v) {
    std::int16_t count = 0, end = 0;
    SES_num_ReadReals(static_cast<std::int16_t>(n), count, v, end);
    if (end != 0 || count < n) return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The models the extents and the frame lines walk: the display list's rows
// that hold a model and are shown, else the work model alone. Each is made
// current for its walk; the work model's view state is kept in its slot.
template <class Walk>
void forEachShownModel(Walk walk) {
    // Holds the scan state for the length of the walk, since the classes set on the next line
    // would otherwise stay in force for the caller's own scans.
    ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 1);
    const int work = MS_model_GetWorkRow();
    const int before = MS_model_GetCurrentRow();
    MS_model_ViewStateSlots(1, work);
    bool walked = false;
    if (DSP_dlist_GetMode() != 0) {
        for (int r = 0; r < kDisplayListRows; ++r) {
            const std::uint8_t* e = DISPLIST.entries[r];
            std::int16_t number, row, shown;
            // The row is a plain byte array, so its 16-bit fields are copied out and not read
            // through a cast pointer, which could be misaligned.
            std::memcpy(&number, e + dlrow::number, 2);
            std::memcpy(&row, e + dlrow::row, 2);
            std::memcpy(&shown, e + dlrow::shown, 2);
            if (number < 0 || row <= 0 || shown == 0 || MS_model_CheckRow(row) != 0) continue;
            if (MS_model_SetCurrentRow(row) != 0) continue;
            walk(row);
            walked = true;
        }
    }
    // Reached with the display list off, and also when it is on but no row of it could be walked.
    // Once a row has been walked the work model is not added, so it counts only if it is listed
    // itself.
    if (!walked && work > 0 && MS_model_SetCurrentRow(work) == 0) walk(work);
    // The walk has changed the current row; it is put back before slot 2 returns the work model's
    // view state that slot 1 kept above.
    if (before > 0) MS_model_SetCurrentRow(before);
    MS_model_ViewStateSlots(2, work);
}

}  // namespace

// Gives the angle in radians, or 0 when there is no view, its attributes cannot be read or the
// angle is not finite. The frame methods store the negative of it: in a view turned by 0.5 the
// frame gets rotation -0.5.
float DWF_plot_ViewAngle() {
    if (PLOTFRAME.view <= 0) return 0;
    ObjectAttribute a[1];
    a[0].code = objattr::rotation;
    if (UIT_obj_GetAttributes(PLOTFRAME.view, 1, a) < 0) return 0;
    const float angle = UIT_obj_AttrFloat(a[0], 0);
    return std::isfinite(angle) ? angle : 0.0f;
}

// Answers 0 when the caller may go on and 1 on cancel or the end of input. With fromForm set, 0
// can also mean that a function key or a click on another form item ended the entry: x and y are
// then unchanged and ev tells the dialogue what to handle next.
std::int16_t DWF_plot_ReadPoint(int fromForm, CommandEvent& ev, float& x, float& y, float minimum, float maximum) {
    for (;;) {
        ev = ask(4);
        if (PLOTFRAME.ended) return 1;
        float p[2];
        switch (ev.cls) {
        case EV_TEXT:
            // Both typed numbers have to lie within the limits, ends included. Otherwise neither
            // is taken, and the corner message is shown when the loop asks again.
            if (typedReals(2, p) && p[0] >= minimum && p[0] <= maximum && p[1] >= minimum && p[1] <= maximum) {
                x = p[0];
                y = p[1];
                return 0;
            }
            PLOTFRAME.pending = pmsg::kCorner;
            break;
        case EV_PICK:
            x = INPEVT.x;
            y = INPEVT.y;
            return 0;
        case EV_LOCATOR:
            if (pointElement(p)) {
                x = p[0];
                y = p[1];
                return 0;
            }
            break;
        case EV_FKEY:
            if (fromForm) return 0;
            if (isCancel(ev)) return 1;
            break;
        case EV_NODATA:
            // A click in the form arrives as no data with formSelection set. Plain no data has no
            // meaning for a point, so it falls through and the corner is asked again.
            if (fromForm && PLOTFRAME.formSelection) return 0;
            break;
        default: break;
        }
    }
}

// Reads one number; value is both the default shown and the result. step indexes kRows and also
// selects the range message, so it has to be one of the steps in kRangeMessages for a refusal to
// be explained. The answers are those of DWF_plot_ReadPoint.
std::int16_t DWF_plot_ReadValue(int fromForm, int step, CommandEvent& ev, float& value, float minimum, float maximum) {
    static constexpr struct {
        int step;
        std::int16_t message;
    } kRangeMessages[] = {{5, pmsg::kHeight}, {6, pmsg::kWidth}, {12, pmsg::kRotation}, {13, pmsg::kPlotScale},
                          {14, pmsg::kFrameScale}};
    std::int16_t outOfRange = 0;
    for (const auto& r : kRangeMessages)
        if (r.step == step) outOfRange = r.message;
    SES_msg_ClearLine(2);
    // Warns before the entry that a new height or width gives up the chosen plotter, whose sheet
    // size the frame would no longer have. formAction carries this out after the value has
    // changed.
    if (fromForm && DWF_plot_PlotterChosen(F())) {
        if (step == 5) PLOTFRAME.pending = pmsg::kHeightDropsPlotter;
        if (step == 6) PLOTFRAME.pending = pmsg::kWidthDropsPlotter;
    }
    const auto inside = [&](float v) { return std::isfinite(v) && v >= minimum && v <= maximum; };
    for (;;) {
        showMenus(step);
        // A rotation is shown as three parts, so value has to be in degrees here, although the
        // frame keeps radians; the caller converts both ways.
        if (step == 12) {
            double parts[3];
            DWF_plot_SplitDegrees(value, parts);
            const float shown[3] = {static_cast<float>(parts[0]), static_cast<float>(parts[1]),
                                    static_cast<float>(parts[2])};
            MS_msg_ShowMessageDwords(kRows[step].message, 3, shown);
        } else {
            MS_msg_ShowMessageDwords(kRows[step].message, 1, &value);
        }
        ev = waitFor(step);
        if (PLOTFRAME.ended) return 1;
        if (ev.cls == EV_TEXT) {
            float v = 0;
            if (typedReals(1, &v) && inside(v)) {
                value = v;
                return 0;
            }
            PLOTFRAME.pending = outOfRange;
        } else if (ev.cls == EV_NODATA) {
            // Tested before the default is accepted: a click on another item leaves the value
            // alone, even one outside the limits. Plain no data accepts the shown value only
            // within them, so a height of 0 is refused against a minimum of 0.0001.
            if (fromForm && PLOTFRAME.formSelection) return 0;
            if (inside(value)) return 0;
            PLOTFRAME.pending = outOfRange;
        } else if (ev.cls == EV_FKEY) {
            if (fromForm) return 0;
            if (isCancel(ev)) return 1;
        }
        if (PLOTFRAME.pending) SES_msg_Show(PLOTFRAME.pending);
    }
}

std::int16_t DWF_plot_FrameBySizes() {
    SES_msg_ClearLine(1);
    SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
    DWF_plot_ResetFrame(F());
    DWF_plot_SetReal(F(), pframe::kRotation, -DWF_plot_ViewAngle());
    CommandEvent ev;
    // Read after the reset, so the sizes offered as defaults are those of a fresh frame and not of
    // an earlier attempt.
    float x = 0, y = 0, height = DWF_plot_Real(F(), pframe::kHeight), width = DWF_plot_Real(F(), pframe::kWidth);
    if (std::int16_t r = DWF_plot_ReadPoint(0, ev, x, y, -kFrameBound, kFrameBound)) return r;
    DWF_plot_SetReal(F(), pframe::kCornerX, x);
    DWF_plot_SetReal(F(), pframe::kCornerY, y);
    if (std::int16_t r = DWF_plot_ReadValue(0, 5, ev, height, kMinSize, kFrameBound)) return r;
    DWF_plot_SetReal(F(), pframe::kHeight, height);
    if (std::int16_t r = DWF_plot_ReadValue(0, 6, ev, width, kMinSize, kFrameBound)) return r;
    DWF_plot_SetReal(F(), pframe::kWidth, width);
    return 0;
}

std::int16_t DWF_plot_FrameByWindow() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(1);
    // The point element marked as first corner. It stays empty when the corner was picked freely,
    // and its number then tells the end of the method that there is no mark to take off.
    ElementHandle marked{};
    std::int16_t result = 1;
    bool haveCorner = false;
    while (!haveCorner) {
        const CommandEvent e = ask(2);
        if (PLOTFRAME.ended || isCancel(e)) return 1;
        float p[2];
        if (e.cls == EV_PICK) {
            // The point may be picked in another view than the one current at the menu, so the
            // view is taken again before its angle is read and the rectangle is dragged in it.
            rememberView();
            SES_msg_Show(kRows[3].message);
            const float a = DWF_plot_ViewAngle();
            const float at[2] = {INPEVT.x, INPEVT.y};
            // Four corners as x, y pairs, all starting on the picked point: a pick at (10, 20)
            // starts as 10, 20 four times. After the drag, elements 0-1 are the first corner and
            // 4-5 the one opposite.
            float c[8] = {at[0], at[1], at[0], at[1], at[0], at[1], at[0], at[1]};
            // The rectangle is dragged in the view the point was picked in.
            const bool dragged = PLOTFRAME.view > 0 && UIT_area_EchoAtPoint2(PLOTFRAME.view, at, c) == 0;
            const float first[2] = {c[0], c[1]}, opposite[2] = {c[4], c[5]};
            if (dragged && DWF_plot_FrameFromWindow(F(), a, first, opposite) == 0) return 0;
            // Nothing dragged: the first point is the corner, a second is asked.
            DWF_plot_ResetFrame(F());
            DWF_plot_SetReal(F(), pframe::kRotation, -a);
            DWF_plot_SetReal(F(), pframe::kCornerX, at[0]);
            DWF_plot_SetReal(F(), pframe::kCornerY, at[1]);
            haveCorner = true;
        } else if (e.cls == EV_LOCATOR && pointElement(p, &marked)) {
            DWF_plot_ResetFrame(F());
            DWF_plot_SetReal(F(), pframe::kRotation, -DWF_plot_ViewAngle());
            DWF_plot_SetReal(F(), pframe::kCornerX, p[0]);
            DWF_plot_SetReal(F(), pframe::kCornerY, p[1]);
            MS_elem_SetMarkFlag(2, marked);
            haveCorner = true;
        }
    }
    for (;;) {
        const CommandEvent e = ask(3);
        // Leaves by break and not by return, so that the mark on the first point is taken off
        // below; result is still 1, which brings the method menu back.
        if (PLOTFRAME.ended || isCancel(e)) break;
        float p[2];
        if (e.cls == EV_PICK) {
            p[0] = INPEVT.x;
            p[1] = INPEVT.y;
        } else if (!(e.cls == EV_LOCATOR && pointElement(p))) {
            continue;
        }
        // The corner was stored with the negated view angle, so negating the rotation again gives
        // the angle of the view in which the first point was given, even if another view has
        // become current since.
        result = DWF_plot_FrameSecondPoint(F(), -DWF_plot_Real(F(), pframe::kRotation), p);
        if (result != 0) PLOTFRAME.pending = pmsg::kEmptyWindow;
        break;
    }
    if (marked.number) MS_elem_SetMarkFlag(1, marked);
    return result;
}

std::int16_t DWF_plot_FrameFromViewCommand() {
    double w = 0, h = 0, s = 0, centre[2] = {};
    MS_view_GetWindowScale(w, h, s, centre);
    DWF_plot_FrameFromView(F(), static_cast<float>(s), static_cast<float>(w), static_cast<float>(h),
                           static_cast<float>(centre[0]), static_cast<float>(centre[1]), DWF_plot_ViewAngle());
    return 0;
}

std::int16_t DWF_plot_FrameFromExtents() {
    ExtentBox total;
    forEachShownModel([&](int row) {
        ExtentWalker w;
        w.modelRow = static_cast<std::int16_t>(row);
        ExtentBox b;
        DSP_ext_ElementExtents(w, b);
        // A box with its minimum above its maximum means that the model has no extents, and it
        // adds nothing. The others are merged: x ranges 0..10 and 5..30 give 0..30.
        if (b.xmin > b.xmax || b.ymin > b.ymax) return;
        total.xmin = std::min(total.xmin, b.xmin);
        total.ymin = std::min(total.ymin, b.ymin);
        total.xmax = std::max(total.xmax, b.xmax);
        total.ymax = std::max(total.ymax, b.ymax);
    });
    // An empty drawing gives no frame: the menu again, saying why.
    if (DWF_plot_FrameFromBox(F(), total.xmin, total.ymin, total.xmax, total.ymax) != 0) {
        PLOTFRAME.pending = pmsg::kNoExtents;
        return 1;
    }
    return 0;
}

// Gathers the type 2 elements of style 7 that have a nonzero flag and at least five words, over
// the shown models. lines and handles are filled in step, and the answer is their count, or -1
// when more than capacity qualify.
int DWF_plot_CollectFrameLines(FrameLine* lines, ElementHandle* handles, int capacity) {
    int n = 0;
    bool tooMany = false;
    forEachShownModel([&](int row) {
        ElementHandle h{}, next{};
        for (MS_elem_NextOfType(2, h, next); next.number && !tooMany; h = next, MS_elem_NextOfType(2, h, next)) {
            ElementHandle at{static_cast<std::uint16_t>(row), next.number};
            // A zero model in the found handle stands for the model being walked, so its row is
            // filled in; otherwise the handle could not be read once another model is current.
            if (next.model) at.model = next.model;
            std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
            MS_elem_GetType(at, type, subtype, flag, len);
            if (type != 2 || flag == 0 || len < 5) continue;
            std::int16_t style = 0;
            MS_elem_AttrWords(1, at, 1, 3, &style);
            if (style != 7) continue;
            FrameLine l;
            if (!readLine(at, l)) continue;
            // Tested only when one more line has qualified, so exactly capacity lines are still a
            // success. tooMany also stops the loop for the models that follow.
            if (n >= capacity) {
                tooMany = true;
                break;
            }
            lines[n] = l;
            handles[n] = at;
            ++n;
        }
    });
    return tooMany ? -1 : n;
}

std::int16_t DWF_plot_FrameByLines() {
    DWF_plot_ResetFrame(F());
    FrameLine lines[kMostFrameLines];
    ElementHandle handles[kMostFrameLines];
    const int n = DWF_plot_CollectFrameLines(lines, handles, kMostFrameLines);
    DWF_cur_SelectListedDrawing(0);
    if (n < 0) {
        PLOTFRAME.pending = pmsg::kTooManyLines;
        return 1;
    }
    if (n < 2) {
        PLOTFRAME.pending = pmsg::kFewLines;
        return 1;
    }
    // With exactly two lines there is nothing to choose, and they go straight to the right-angle
    // test below. With more, the operator narrows the choice by a corner point, then a line, then
    // its partner.
    FrameLine first = lines[0], second = lines[1];
    if (n > 2) {
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(1);
        int pairs[2 * kMostFrameLines];
        int pairCount = 0;
        int candidates[2] = {-1, -1};
        // The step of the picking and also its prompt row: 7 asks for the corner point, 8 for one
        // line through it, 9 for the partner when two are possible.
        int row = 7;
        std::vector<ElementHandle> marked;
        bool chosen = false;
        while (!chosen) {
            const CommandEvent e = ask(row);
            if (PLOTFRAME.ended || isCancel(e)) break;
            if (e.cls != EV_LOCATOR) continue;
            if (row == 7) {
                float p[2];
                ElementHandle point{};
                if (!pointElement(p, &point)) continue;
                // The finder counts the indices it wrote, two to a pair, hence the division. A
                // single pair settles the frame at once, several lead to step 8, and none repeats
                // step 7 with a message.
                pairCount = DWF_plot_FindCornerPairs(n, lines, p, pairs, 2 * kMostFrameLines) / 2;
                if (pairCount == 1) {
                    first = lines[pairs[0]];
                    second = lines[pairs[1]];
                    chosen = true;
                } else if (pairCount > 1) {
                    MS_elem_SetMarkFlag(2, point);
                    marked.push_back(point);
                    row = 8;
                } else {
                    PLOTFRAME.pending = pmsg::kNoPair;
                }
            } else {
                const ElementHandle h = locatedLine();
                FrameLine picked;
                if (!h.number || !readLine(h, picked)) continue;
                if (row == 8) {
                    int found = 0;
                    for (int k = 0; k < pairCount && found < 2; ++k)
                        for (int side = 0; side < 2; ++side)
                            if (sameLine(lines[pairs[2 * k + side]], picked) && found < 2)
                                candidates[found++] = pairs[2 * k + 1 - side];
                    if (found == 1) {
                        first = picked;
                        second = lines[candidates[0]];
                        chosen = true;
                    } else if (found == 2) {
                        first = picked;
                        MS_elem_SetMarkFlag(2, h);
                        marked.push_back(h);
                        row = 9;
                    } else {
                        PLOTFRAME.pending = pmsg::kNotListed;
                    }
                } else {
                    for (int c : candidates)
                        if (c >= 0 && sameLine(lines[c], picked)) {
                            second = lines[c];
                            chosen = true;
                        }
                    if (!chosen) PLOTFRAME.pending = pmsg::kNotCandidate;
                }
            }
        }
        // Both a finished choice and a cancelled one pass here, so the marks set on the way come
        // off before the method returns.
        for (const ElementHandle& h : marked) MS_elem_SetMarkFlag(1, h);
        if (!chosen) return 1;
    }
    if (DWF_plot_FrameFromLines(F(), first, second) != 0) {
        PLOTFRAME.pending = pmsg::kNotRightAngle;
        return 1;
    }
    return 0;
}

std::int16_t DWF_plot_FrameCommand(std::int16_t& done) {
    std::int16_t section = 0;
    SES_msg_SelectSection(kPlotSection, section);
    SES_msg_ClearLine(1);
    done = 0;
    PLOTFRAME.pending = 0;
    PLOTFRAME.optionsFlag = 0;
    PLOTFRAME.ended = false;
    DWF_cur_SelectListedDrawing(0);
    DWF_plot_LoadFrame(F());
    // Has to come before the dialogue, which moves the view and changes the screen menu selection;
    // DWF_plot_CloseFrameForm puts back what is saved here.
    DWF_plot_SaveViewState();
    std::int16_t result = 0;
    // A drawing that already has a frame skips the method menu and goes straight to the dialogue.
    if (DWF_plot_Word(F(), pframe::kPresent) == 0) {
        SES_cmd_AllowModeToggle(1);
        bool made = false;
        while (!made) {
            const CommandEvent e = ask(0);
            if (PLOTFRAME.ended || isCancel(e)) {
                result = 512;
                break;
            }
            if (e.cls != EV_FKEY || e.group != pmsg::kMenuMethods) break;
            rememberView();
            std::int16_t r = 1;
            switch (e.key) {
            case 1: r = DWF_plot_FrameByPlotter(); break;
            case 2: r = DWF_plot_FrameBySizes(); break;
            case 3: r = DWF_plot_FrameByLines(); break;
            case 4: r = DWF_plot_FrameByWindow(); break;
            case 5: r = DWF_plot_FrameFromViewCommand(); break;
            case 6: r = DWF_plot_FrameFromExtents(); break;
            default: break;
            }
            if (PLOTFRAME.ended) {
                result = 512;
                break;
            }
            // A method that fails or is cancelled leads back to the menu, where its pending reason
            // is shown.
            made = r == 0;
            if (e.key < 1 || e.key > 6) break;
        }
        SES_cmd_AllowModeToggle(0);
        eraseMenus(0);
        eraseMenus(4);
    }
    if (result != 512) result = DWF_plot_FrameDialogue(done);
    DWF_cur_SelectListedDrawing(-4);
    // Loads the working frame again, so values changed in the dialogue but not stored are dropped,
    // and the plot scale factor set on the next line is that of the loaded frame and not of an
    // abandoned edit.
    DWF_plot_LoadFrame(F());
    DWF_services().setPlotScaleFactor(DWF_plot_Real(F(), pframe::kPlotScale));
    return result;
}
