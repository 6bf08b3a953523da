// commands/inquire/cmd16.cpp — the geometry inquiry command: its top, the element read-outs and
// distances.
#include "commands/inquire/cmd16.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/inquire/services.h"
#include "commands/inquire/show.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/view.h"
#include "session/area.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/input.h"
#include "store/math.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/memb.h"
#include "store/sel.h"
#include "store/view.h"

namespace pl = ms::payload;

namespace {

// Message numbers are read within the selected section, so the numbers listed here hold while
// kSection is selected. The body option runs under kBodySection, where number 1, for instance, is
// its density prompt.
constexpr std::int16_t kSection = CMD_GEOMETRY;
constexpr std::int16_t kBodySection = 32;

// kMsgMenu and kMsgPrompt share the value 1 because they go to different calls: the menu number to
// SES_msg_ShowOnLine and SES_msg_SetHighlight, the prompt to SES_msg_Show.
enum : std::int16_t {
    kMsgMenu = 1,
    kMsgPrompt = 1,
    kMsgTypeLine = 2,
    kMsgSubMenu = 4,
    kMsgStoreFull = 8,
    kMsgCrossX = 10,
    kMsgCrossY = 11,
    kMsgAngle = 43,
    kMsgDistance = 44,
    kMsgDistanceX = 45,
    kMsgDistanceY = 46,
    kMsgFailed = 47,
};

constexpr std::uint16_t kMaskPick = 0x4600;  // locator, function key, command
// Leader lines of a label that differ less than this in nx, ny and c are
// pieces of one line.
constexpr float kLineMerge = 1e-4f;
constexpr std::size_t kWrapColumns = 60;
constexpr const char* kCrossViewWarning =
    "The two elements lie in different views: the distance is measured in the model, "
    "across the views, and shown in the units of the first one.";

// The option being run. INQ_fn16_Command sets it to 1 on entry and changes it between runs, so it
// stays constant while an option works.
std::int16_t g_option = 1;

// The text wrapped at word ends into lines of at most kWrapColumns.
std::string Wrapped(const std::string& text) {
    // out collects the finished lines and line the one being filled. With 55 characters in line, a
    // word of 4 makes 55 + 1 + 4 = 60 and still fits; a word of 5 makes 61 and starts a new line.
    std::string out, line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        const std::string word = text.substr(i, j - i);
        // The test for an empty line lets a word longer than the limit stand on a line of its own,
        // without a blank line in front of it.
        if (!line.empty() && line.size() + 1 + word.size() > kWrapColumns) {
            out += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        // Steps over the space. After the last word j is the text's size, so i passes the end and
        // the loop stops.
        i = j + 1;
    }
    return out + line;
}

// The same element classes serve both uses. InquireElements passes 1 while it waits for a pick,
// and the command's top passes 0 before it starts an option.
void SetClasses(int inherit) {
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, inherit);
}

// Fills the frame for an element of container owner.
void FillFrame(const ElementHandle& h) {
    // INQFRAME is shared state: ReadOut passes these values to the show functions and ShowDistance
    // measures in placement1. It describes the element picked last, which is why distances come
    // out in that element's units.
    MS_elem_GetViewPlacement(h, INQFRAME.placement1, 1);
    MS_elem_GetViewPlacement(h, INQFRAME.placement2, 0);
    MS_view_GetTransform(h, INQFRAME.transform);
}

// The leader lines of a 3018 subtype-4 label merged into one line: false
// when the label has none.
bool MergedLeader(const ElementHandle& h, float merged[5]) {
    std::int16_t typesub[2] = {}, n = 0;
    ElementHandle others[2], note;
    Status err = 0;
    MS_note_GetLabelParts(h, typesub, n, others, note, err);
    if (err != 0) return false;
    bool found = false;
    // others has room for two handles, so a larger n must not drive the loop.
    const int count = std::min<int>(n, 2);
    for (int i = 0; i < count; ++i) {
        if (pl::info(others[i]).type != etype::line) continue;
        float l[5];
        if (!pl::readFinite(others[i], 0, 5, l)) continue;
        // Puts the two ends of the span in ascending order, since the merge below takes the
        // minimum of l[3] and the maximum of l[4].
        if (l[3] > l[4]) std::swap(l[3], l[4]);
        // The first readable line sets the direction, and later ones count only if they lie on it.
        // Spans 2..4 and 8..6 on one line become 2..4 and 6..8, then 2..8: a gap between the
        // pieces is covered too.
        if (!found) {
            std::memcpy(merged, l, sizeof l);
            found = true;
        } else if (std::fabs(l[0] - merged[0]) < kLineMerge && std::fabs(l[1] - merged[1]) < kLineMerge &&
                   std::fabs(l[2] - merged[2]) < kLineMerge) {
            merged[3] = std::min(merged[3], l[3]);
            merged[4] = std::max(merged[4], l[4]);
        }
    }
    return found;
}

// Runs the read-out of h's kind; false when the kind has none.
bool ReadOut(const ElementHandle& h, const std::int16_t type[2], const ElementHandle& located,
             const float* point, std::int16_t& status) {
    const float* p1 = INQFRAME.placement1;
    const float* p2 = INQFRAME.placement2;
    const float* xf = INQFRAME.transform;
    const std::int16_t t = type[0], s = type[1];
    // Reads out an element through a temporary reference point. The point is deleted even when its
    // read-out is skipped because a command ended the making of it, so nothing of it stays in the
    // store.
    const auto viaPoint = [&](bool unlessCommand) {
        ElementHandle made;
        INQ_show_MakeReferencePoint(h, located, made, status);
        if (made.number != 0 && (!unlessCommand || status != EV_COMMAND)) INQ_show_Position(made, p1, p2, xf, status);
        if (made.number != 0) {
            Status st = 0;
            MS_elem_DeleteElement(made, st);
        }
    };
    switch (t) {
    case etype::point: INQ_show_Point(h, p1, p2, xf, status); return true;
    case etype::line: {
        float l[5] = {};
        pl::readFinite(h, 0, 5, l);
        INQ_show_Line(l, p1, p2, xf, status);
        return true;
    }
    case etype::circle: INQ_show_Circle(h, p1, p2, xf, status); return true;
    // Subtype 1 has a read-out of its own; other conics are treated as general curves, which also
    // need the picked point.
    case etype::conic:
        if (s == 1) INQ_show_ConicArc(h, p1, p2, xf, status);
        else INQ_show_Curve(h, point, p1, p2, xf, status);
        return true;
    case etype::curve16: INQ_show_Curve(h, point, p1, p2, xf, status); return true;
    case etype::polyline: INQ_show_Polyline(h, p1, status); return true;
    case etype::note:
    case etype::instance: INQ_show_Position(h, p1, p2, xf, status); return true;
    case etype::view: INQ_show_View(p1, p2, xf, status); return true;
    case etype::composite:
        if (s == 6) viaPoint(true);
        else INQ_show_Position(h, p1, p2, xf, status);
        return true;
    case etype::label:
        switch (s) {
        case 1: viaPoint(true); return true;
        case 2: INQ_show_LabelCircle(h, p1, p2, xf, status); return true;
        case 3: INQ_show_Position(located, p1, p2, xf, status); return true;
        case 4: {
            float l[5];
            if (!MergedLeader(h, l)) return false;
            INQ_show_Line(l, p1, p2, xf, status);
            return true;
        }
        case 5: {
            ElementHandle member[1];
            MS_memb_ReadMemberHandles(h, 1, 0, member);
            if (member[0].number == 0) return false;
            INQ_show_Position(member[0], p1, p2, xf, status);
            return true;
        }
        default: return false;
        }
    default: return false;
    }
}

}  // namespace

std::int16_t INQ_fn16_CurrentOption() { return g_option; }

// The kind returned by elementDistance decides how its outputs are read. For 0, d is a length and
// a and b are the two nearest ends; for 1, d is an angle and a the crossing point; other kinds are
// reported as a failure.
void INQ_fn16_ShowDistance(const ElementHandle& current, const ElementHandle& previous, const float* currentPoint,
                           const float* previousPoint, const float* placement, ElementHandle& temp,
                           std::int16_t& status) {
    status = 0;
    SES_msg_ClearLine(3);
    float d = 0, a[2] = {}, b[2] = {};
    Status kind = 0;
    INQ_services().elementDistance(current, previous, currentPoint, previousPoint, d, a, b, kind);
    // The common way out on failure. temp is emptied so that the caller does not mark or delete an
    // element that the rollback has removed.
    const auto fail = [&](std::int16_t msg) {
        SES_msg_Show(msg);
        status = 1;
        temp = {};
        MS_cont_CommitOrRollback(0);
    };
    // Stores the temporary element from n reals, at most the five that data holds. The reals are
    // copied bit for bit because the store call takes 32-bit words. Display suppression is lifted
    // before the status is looked at, so a failed store does not leave it on.
    const auto store = [&](std::int16_t type, const float* reals, int n) {
        ElementSpec spec = {type, 0, 1, 0, 0, 0, 0, 0};
        if (type == etype::line) spec[2] = 3;
        std::uint32_t data[5] = {};
        std::memcpy(data, reals, static_cast<std::size_t>(n) * 4);
        std::uint16_t serial = 0;
        Status st = 0;
        MS_view_SuppressDisplay(1, 1);
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, temp, st);
        MS_view_SuppressDisplay(0, 1);
        return st == 0;
    };
    // Checked before d is compared or stored: a NaN is not equal to 0 and would otherwise go on as
    // a real distance.
    if (!std::isfinite(d)) return fail(kMsgFailed);
    if (kind == 0) {
        // Two coinciding points define no line, so nothing is stored and temp stays empty, yet the
        // zero distance is still shown and status remains 0.
        if (d == 0) {
            temp = {};
        } else {
            float line[5];
            Status st = 0;
            MS_geom_LineFromPoints(a, b, line, st);
            if (st != 0) return fail(kMsgFailed);
            if (!store(etype::line, line, 5)) return fail(kMsgStoreFull);
        }
        // The length is divided by the view's scale, with 0 replaced by 1 to avoid a division by
        // zero. A length of 50 in a view of scale 2 is shown as 25.
        const double scale = placement[4] != 0 ? placement[4] : 1.0;
        float av[2], bv[2];
        // The x and y parts are taken after both points are carried into the view, so they follow
        // its axes. Points (1, 2) and (4, 6) there give the parts 3 and 4.
        MS_geom_TransformPoint(2, placement, a, av);
        MS_geom_TransformPoint(2, placement, b, bv);
        const float values[3] = {static_cast<float>(std::fabs(d / scale)), std::fabs(av[0] - bv[0]),
                                 std::fabs(av[1] - bv[1])};
        MS_msg_ShowMessageDwords(kMsgDistance, 1, &values[0]);
        MS_msg_ShowMessageDwords(kMsgDistanceX, 1, &values[1]);
        MS_msg_ShowMessageDwords(kMsgDistanceY, 1, &values[2]);
        return;
    }
    if (kind == 1) {
        if (!store(etype::point, a, 2)) return fail(kMsgStoreFull);
        // d is in the angle unit of the measuring service here; the converted deg is what the
        // message shows, and the dms parts are not used.
        float r = d, deg = 0;
        std::int16_t dms[3];
        MS_math_ConvertAngleDMS(1, r, deg, dms);
        float av[2];
        MS_geom_TransformPoint(2, placement, a, av);
        MS_msg_ShowMessageDwords(kMsgCrossX, 1, &av[0]);
        MS_msg_ShowMessageDwords(kMsgCrossY, 1, &av[1]);
        MS_msg_ShowMessageDwords(kMsgAngle, 1, &deg);
        return;
    }
    fail(kMsgFailed);
}

// Each pass of the loop handles one event. It first clears the traces of the previous one, then
// measures on a key or reads out a new pick. The commit at the start protects earlier pending work
// from the rollbacks that remove temporary distance lines.
void INQ_fn16_InquireElements(std::int16_t& status) {
    MS_cont_CommitOrRollback(1);
    // The container and view at entry are kept for the end of the function, because a pick can
    // make the picked element's container the current one.
    std::int16_t isSub = 0;
    ElementHandle startContainer, startView;
    MS_cont_GetCurrent(isSub, startContainer);
    MS_cont_ViewOp(1, startView);
    ElementHandle current, previous, currentOwner, previousOwner, temp;
    float currentPoint[2] = {}, previousPoint[2] = {};
    bool currentMarked = false, previousMarked = false, tempShown = false;
    std::int16_t cls = 0;
    bool prompt = true;
    for (;;) {
        // prompt is false when a read-out has already waited for and returned the next event; that
        // event is then handled without asking again.
        if (prompt) {
            SES_msg_Show(kMsgPrompt);
            SetClasses(1);
            std::int16_t ev = 0;
            SES_input_Wait(kMaskPick, ev);
            cls = ev == SES_EVENT_ENDED ? SES_EVENT_ENDED : static_cast<std::int16_t>(INPEVT.cls);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
        }
        prompt = true;
        if (current.number != 0) {
            // comparison and fresh are the two elements the type line is judged by: previous and
            // current for a key or command, current and the new pick for a locator. If they are
            // equal the line is erased.
            ElementHandle comparison = previous, fresh = current;
            if (cls == EV_LOCATOR) {
                std::int16_t type[2] = {}, pickedType[2] = {};
                ElementHandle picked;
                float p[2];
                fresh = {};
                MS_input_ResolveLocator(fresh, type, picked, pickedType, p);
                // A pick that hits the temporary distance line or point is ignored before anything
                // is cleared, so the marks and the measurement stay on the screen.
                if (tempShown && (picked == temp || fresh == temp)) continue;
                comparison = current;
            }
            if (comparison == fresh) SES_msg_Erase(kMsgTypeLine);
            else if (comparison.number != 0) SES_msg_ShowOnLine(kMsgTypeLine, 0);
            // Marks must go before the handles shift below; once previous is overwritten, its old
            // element could no longer be unmarked.
            if (currentMarked) MS_memb_FlagMembers(1, current);
            if (previousMarked) MS_memb_FlagMembers(1, previous);
            currentMarked = previousMarked = false;
            // The temporary element is drawn away while it still exists, then deleted, and the
            // rollback drops what the measurement left pending.
            if (tempShown) {
                std::int16_t drawn = 0;
                DSP_draw_Element(5, 1, temp, drawn);
                Status st = 0;
                MS_elem_DeleteElement(temp, st);
                MS_cont_CommitOrRollback(0);
                temp = {};
                tempShown = false;
            }
        }
        if (cls == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            // Keys outside group 2 end the option. The command's top reads the same key again with
            // SES_input_GetLastKey to choose what runs next.
            if (group != 2) {
                SES_msg_SetHighlight(kMsgMenu, 1);
                cls = EV_FKEY;
                break;
            }
            // Measuring takes two different elements. On refusal the current one is marked again,
            // because the clearing above has just unmarked it.
            if (current.number == 0 || previous.number == 0 || current == previous) {
                if (current.number != 0) {
                    MS_memb_FlagMembers(2, current);
                    currentMarked = true;
                }
                SES_msg_Show(kMsgFailed);
                continue;
            }
            // Elements of different owners can still be measured, but the operator is told that
            // the value crosses views.
            if (!(currentOwner == previousOwner)) {
                DSP_seg_Flush();
                SES_area_Show(Wrapped(kCrossViewWarning).c_str());
            }
            std::int16_t st = 0;
            INQ_fn16_ShowDistance(current, previous, currentPoint, previousPoint, INQFRAME.placement1, temp, st);
            // On failure temp is empty and the marks stay off; on success tempShown makes the next
            // event remove the line or point.
            if (st == 0) {
                if (temp.number != 0) {
                    MS_elem_SetMarkFlag(2, temp);
                    tempShown = true;
                }
                MS_memb_FlagMembers(2, current);
                MS_memb_FlagMembers(2, previous);
                currentMarked = previousMarked = true;
            }
            continue;
        }
        if (cls != EV_LOCATOR) break;
        // The shift happens before the new pick is known to be good. Picking A, then nothing, then
        // B leaves previous empty and current at B, so a distance needs one more pick.
        previous = current;
        previousOwner = currentOwner;
        previousPoint[0] = currentPoint[0];
        previousPoint[1] = currentPoint[1];
        std::int16_t type[2] = {}, pickedType[2] = {};
        ElementHandle picked;
        MS_input_ResolveLocator(current, type, picked, pickedType, currentPoint);
        if (current.number == 0) continue;
        MS_msg_ShowElementType(current);
        MS_memb_FlagMembers(2, current);
        currentMarked = true;
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(current, rec, len);
        // The tenth-record word at index 8 is the number of the owning container, which lies in
        // the element's own model.
        currentOwner = ElementHandle{current.model, static_cast<std::uint16_t>(rec[8])};
        // Within a sub-container the current container is left alone, which matches the restore at
        // the end being skipped for isSub.
        if (isSub == 0 && currentOwner.number != 0) {
            MS_cont_SetCurrent(currentOwner);
            ElementHandle defaultView, view;
            std::int16_t found = 0;
            MS_cont_FindVisibleView(defaultView, view, found);
            DSP_view_ShowContainer();
        }
        FillFrame(current);
        std::int16_t readStatus = 0;
        // An element without a read-out leads back to the prompt. Otherwise the status of the
        // read-out becomes the event of the next pass, so a locator given there picks the next
        // element directly.
        if (!ReadOut(current, type, picked, currentPoint, readStatus)) continue;
        cls = readStatus;
        prompt = false;
    }
    status = cls;
    if (isSub == 0) {
        if (startContainer.number != 0) MS_cont_SetCurrent(startContainer);
        if (startView.number != 0) MS_cont_ViewOp(3, startView);
        DSP_view_ShowContainer();
    }
}

// Runs options one after the other and turns the event that ended one into the choice of the next.
// The loop ends on a command selection or the end of the session's input; other results lead to
// another option.
void INQ_fn16_Command(std::int16_t& status, std::int32_t) {
    std::int16_t st = 0;
    SES_msg_SelectSection(kSection, st);
    std::int16_t isSub = 0;
    ElementHandle container;
    MS_cont_GetCurrent(isSub, container);
    g_option = 1;
    for (;;) {
        // Set on each pass because the options change the scan classes while they run.
        SetClasses(0);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(isSub ? kMsgSubMenu : kMsgMenu, g_option);
        std::int16_t result = 0;
        if (g_option == 3) {
            // The body option speaks through its own message section.
            SES_msg_SelectSection(kBodySection, st);
            INQ_fn32_BodyProperties(result);
            // The section is switched back before anything else is shown, since the menu numbers
            // of the next pass belong to kSection.
            SES_msg_SelectSection(kSection, st);
            SES_msg_Erase(0);
        } else if (g_option == 2) INQ_fn16_RegionProperties(result);
        else INQ_fn16_InquireElements(result);
        if (result == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            SES_input_GetLastKey(group, number);
            // Only the three options' keys choose; any other key runs option 1
            // (so that a key of the menu's groups never leaves the top spinning).
            g_option = (group == 1 || group == 4) && number >= 1 && number <= 3 ? number : 1;
        } else if (result == EV_COMMAND || result == SES_EVENT_ENDED) {
            // Status 1 tells the caller that the command is over. By contrast, leaving the bodies
            // with key 5 of group 3 arrives above as a key event and leads to option 1.
            status = 1;
            SES_msg_Erase(0);
            return;
        } else {
            g_option = 1;
        }
    }
}
