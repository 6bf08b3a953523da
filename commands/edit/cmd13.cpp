// Command 13, details (commands/edit/cmd.h): the command menu, detail mode
// and the rows that run the detail workers.
#include <algorithm>
#include <cstring>

#include "commands/edit/anchor.h"
#include "commands/edit/cmd.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detail_make.h"
#include "commands/edit/detail_place.h"
#include "commands/edit/detail_xfer.h"
#include "commands/edit/detailio.h"
#include "common/event.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/services.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/drawing.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/view.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

using edtcurve::LastKey;
using edtcurve::Locate;
using edtcurve::Wait;

namespace edtdetail {

namespace {

// The drawing that holds the detail library: its directory, its directory
// file (six characters and the terminator) and its identifier.
constexpr char kLibraryDirectory[4] = {'D', 'L', 'I', 'B'};
// The test in EDT_cmd_F13Details compares all seven bytes, terminator included, so a longer name
// that merely begins with DETAIL does not match; the copy into the reference takes the six
// characters alone.
constexpr char kLibraryField[7] = {'D', 'E', 'T', 'A', 'I', 'L', '\0'};
// Fourteen characters padded with six blanks make the twenty that are copied into the reference;
// the terminator stays behind.
constexpr char kLibraryDrawing[21] = "DETAIL,LIBRARY      ";

// In these masks event class n has the bit 0x8000 >> n: classes 1, 5 and 6 give 0x4000 + 0x0400 +
// 0x0200 = 0x4600, and adding class 3 (0x1000) gives 0x5600.
constexpr std::uint16_t kMask1_5_6 = 0x4600;
constexpr std::uint16_t kMask1_3_5_6 = 0x5600;
constexpr std::uint16_t kMask6 = 0x0200;

}  // namespace

// The library and overview flags of DETAILSTATE select one of four menus. The number is worked out
// afresh on each turn of the detail menu, because a row can switch the overview in between.
std::int16_t DetailMenuNumber() {
    const DetailState& s = DETAILSTATE;
    if (s.library != 0) return s.overview != 0 ? kMenuLibraryOverview : kMenuLibrary;
    return s.overview != 0 ? kMenuDetailOverview : kMenuDetail;
}

// Accepts all four menu forms whatever the current flags are, so a key passes here even when its
// menu is not the one DetailMenuNumber would give now.
bool IsDetailMenu(std::int16_t menu) {
    return menu == kMenuDetail || menu == kMenuLibrary || menu == kMenuDetailOverview || menu == kMenuLibraryOverview;
}

// The sum of the two numbers from the root container must stay below the limit: with a limit of
// 100, a sum of 99 passes and 100 is refused. The refusal message is shown here, so callers just
// skip their work. It is asked before a row that adds a detail.
bool RoomForContainer() {
    std::int16_t n = 0, index = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_GetRootContainer(n, index, h, st);
    if (n + index < DRAFTSET.detailLimit) return true;
    SES_msg_Show(kMsgNoRoom);
    return false;
}

// Index -1 on input asks the list for its last entry. On any failure both outputs are reset to 0
// and an empty handle, so KeepCurrentValid can use them without testing the result.
bool LastDetail(std::int16_t& index, ElementHandle& h) {
    index = -1;
    h = ElementHandle{};
    Status err = 0;
    MS_elem_GetListedContainer(index, h, err);
    if (err != 0 || index < 1 || h.number == 0) {
        index = 0;
        h = ElementHandle{};
        return false;
    }
    return true;
}

// Makes h the detail that detail mode works on. Handle, number and name go into DETAILSTATE
// together, since the list walk starts from the handle while TakeCurrentDetail starts from the
// number. The sub-container is opened and the view prepared before the detail is drawn. resetView
// is false when the same detail is opened again, which leaves the view as it is.
void OpenDetail(const ElementHandle& h, std::int16_t index, bool resetView) {
    DetailState& s = DETAILSTATE;
    s.container = h;
    s.number = index;
    Status st = 0;
    MS_elem_GetContainerName(h, s.name, st);
    MS_model_SelectWork();
    MS_cont_SetOpenSub(1, h);
    if (resetView) DSP_view_Control(0);
    if (s.overview != 0) MS_view_DrawModelOverview(1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, h, drawn);
    SES_msg_Show(kMsgDetailOpen);
    DSP_view_ShowSheetInfo();
}

// Leaves the open detail but keeps its handle and number in DETAILSTATE, so that TakeCurrentDetail
// can open the same detail later. With no sub-container open the drawing step is skipped and the
// rest still runs.
void CloseDetail() {
    MS_model_SelectWork();
    std::int16_t isSub = 0;
    // The handle is asked for before SetOpenSub below, because afterwards the detail is no longer
    // the current container.
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    if (isSub != 0) {
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 1, open, drawn);
    }
    // A handle with number 0 in the current model row, together with flag 0, means that no
    // sub-container is open.
    MS_cont_SetOpenSub(0, {static_cast<std::uint16_t>(CURMODEL.currentRow), 0});
    MS_model_SelectWork();
    DSP_view_Control(1);
    SES_msg_ClearLine(1);
}

}  // namespace edtdetail

using namespace edtdetail;

namespace {

// The detail open, or the kept one, as the detail shown in detail mode:
// false with message 6 when the model holds no detail.
bool TakeCurrentDetail() {
    // Tries three sources in order: the detail already open, the kept number, then the first entry
    // of the list. Just the last two go through OpenDetail; a detail that is already open is not
    // drawn again.
    DetailState& s = DETAILSTATE;
    std::int16_t isSub = 0;
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    if (isSub != 0) {
        // The open detail is the one shown: its name is read again.
        Status st = 0;
        if (open.number == s.container.number) MS_elem_GetContainerName(open, s.name, st);
        return true;
    }
    ElementHandle h;
    std::int16_t index = s.number;
    // Starts as a failure, so a kept number below 1 skips the lookup and goes straight on to the
    // first listed detail.
    Status err = 1;
    if (index >= 1) MS_elem_GetListedContainer(index, h, err);
    if (err != 0) {
        // An empty handle as the starting point gives the first entry; an empty handle coming back
        // means that the list holds nothing.
        MS_elem_NextListedContainer({}, h, index);
        err = h.number == 0 ? 1 : 0;
    }
    if (err != 0) {
        SES_msg_Show(kMsgNoDetail);
        return false;
    }
    OpenDetail(h, index, true);
    return true;
}

// The detail of entry index of the named-container list; false when there
// is none.
bool ListedDetail(std::int16_t index, ElementHandle& h) {
    // Starting from a failure makes an index below 1 return false without asking the list.
    Status err = 1;
    if (index >= 1) MS_elem_GetListedContainer(index, h, err);
    return err == 0 && h.number != 0;
}

// The detail before the current one in the list (the last before the first).
void PreviousDetail(ElementHandle& h, std::int16_t& index) {
    // The list is walked forwards only, so the previous detail is the one whose successor is the
    // current one. With A, B, C in a list that wraps round and B current, the walk tests C
    // (followed by A), then A (followed by B), and returns A. A single detail is its own
    // predecessor and comes back itself.
    const DetailState& s = DETAILSTATE;
    ElementHandle at = s.container, next;
    std::int16_t pos = 0;
    // Walk round the list until the current detail follows; the walk ends
    // after as many steps as the list can hold.
    for (int step = 0; step < 2 * kContainerTableRows + DRAFTSET.detailLimit; ++step) {
        MS_elem_NextListedContainer(at, next, pos);
        if (next.number == 0) break;
        ElementHandle after;
        std::int16_t afterPos = 0;
        MS_elem_NextListedContainer(next, after, afterPos);
        if (after.number == s.container.number) {
            h = next;
            index = pos;
            return;
        }
        at = next;
    }
    // Reached when the walk breaks off or runs out of steps: the current detail is returned, so
    // the caller always has a usable answer.
    h = s.container;
    index = s.number;
}

// What a detail-mode worker's event leads to: a key runs its row (true
// with row set), a command selection returns 6, anything else the prompt.
bool AfterWorker(std::int16_t ev, std::int16_t& event, bool& leave) {
    // The result and leave together give three outcomes: true means run DETAILSTATE.row at once,
    // false with leave set means return to the caller with event filled in, and false without
    // leave means go to the prompt.
    leave = false;
    if (ev == EV_FKEY) {
        std::int16_t group = 0, number = 0;
        LastKey(group, number);
        if (IsDetailMenu(group)) {
            DETAILSTATE.row = number;
            return true;
        }
        // A key of another menu is not handled in detail mode; the caller reads it again through
        // LastKey.
        event = EV_FKEY;
        leave = true;
        return false;
    }
    if (ev == EV_COMMAND) {
        event = EV_COMMAND;
        leave = true;
    }
    return false;
}

// A failed query counts as short of space.
bool ShortOfSpace() {
    char drive[2] = {EDT_detail_SelectionDrive(), '\0'};
    std::int64_t free = 0;
    std::int16_t ok = 0;
    MS_file_GetDriveFreeSpace(drive, free, ok);
    // The sum is made in 64 bits so that large capacities cannot overflow it. Capacities of 1000
    // and 9000 give (4 * 10000 + 100000) / 100 = 1400 as the least free amount; even an empty
    // model needs 1000.
    const std::int64_t need =
        (4 * (std::int64_t{CURMODEL.header.dirCapacity} + std::int64_t{CURMODEL.header.dataCapacity}) + 100000) / 100;
    return ok != 1 || free < need;
}

}  // namespace

// Takes its first row from DETAILSTATE.row: below 1 the current detail is opened first, otherwise
// that row runs directly. It then alternates between running a row and prompting. It returns event
// 0 when there is no detail to show or the last one was deleted, EV_FKEY when a key is left to the
// caller, and EV_COMMAND when the command is to end.
void EDT_detail_DetailMenu(std::int16_t& event, std::int16_t& row) {
    DetailState& s = DETAILSTATE;
    row = 0;
    // Measured once on entry; row 11 uses this answer for as long as the menu runs.
    const bool shortOfSpace = ShortOfSpace();
    std::int16_t isSub = 0;
    ElementHandle open;
    MS_cont_GetCurrent(isSub, open);
    if (isSub != 0) SES_msg_Show(kMsgDetailOpen);
    if (s.row < 1) {
        if (!TakeCurrentDetail()) {
            event = 0;
            return;
        }
        s.row = 0;
    }
    for (;;) {
        // Show the menu and run the chosen row.
        const std::int16_t menu = DetailMenuNumber();
        SES_msg_ShowOnLine(menu, s.row);
        const std::int16_t r = s.row;
        // The row to run is already held in r. Clearing must come before the switch, because
        // AfterWorker may store a new row there that the next turn has to find.
        if (s.overview != 0) s.row = 0;
        bool toPrompt = true;
        bool leave = false;
        std::int16_t ev = 0;
        // The library menu has one row more, for editing fields at 12, which moves the overview
        // from 12 to 13 and the closing row from 13 to 14.
        const std::int16_t lastRow = s.library != 0 ? 14 : 13;
        switch (r) {
        case 1:
        case 2: {
            ElementHandle h;
            std::int16_t index = 0;
            if (r == 1) MS_elem_NextListedContainer(s.container, h, index);
            else PreviousDetail(h, index);
            if (h.number != 0) {
                // With one detail in the list both directions return the current one; it is then
                // neither drawn out nor given a new view.
                const bool other = h.number != s.container.number;
                if (other) {
                    std::int16_t drawn = 0;
                    DSP_draw_Element(1, 1, s.container, drawn);
                }
                OpenDetail(h, index, other);
            }
            break;
        }
        case 3:
            EDT_detail_OriginOption(ev, 0, s.overview);
            // When the worker ended on a key of a detail menu, the prompt is skipped and that
            // key's row runs on the next turn.
            toPrompt = !AfterWorker(ev, event, leave);
            break;
        case 4:
            EDT_detail_SetSecondPoint(ev);
            toPrompt = !AfterWorker(ev, event, leave);
            break;
        case 5:
            EDT_detail_RenameOption(ev);
            SES_msg_SetHighlight(menu, 0);
            toPrompt = !AfterWorker(ev, event, leave);
            break;
        // Rows 6 and 7 place details, which EDT_cmd_F13Details does itself, so the key is handed
        // back.
        case 6:
        case 7:
            event = EV_FKEY;
            row = r;
            return;
        case 9:
            if (RoomForContainer()) {
                EDT_detail_MakeFromSelection(ev, 0);
                if (ev == EV_COMMAND) {
                    event = ev;
                    return;
                }
            }
            // Clears the row whether the detail was made or refused for lack of room, so the menu
            // comes back with no row to repeat.
            s.row = 0;
            break;
        case 10:
            EDT_detail_DeleteOption(s.overview, ev);
            if (ev == 0) {
                // The last detail went: detail mode ends.
                event = 0;
                return;
            }
            toPrompt = !AfterWorker(ev, event, leave);
            break;
        case 11:
            if (shortOfSpace) {
                SES_msg_Show(kMsgShortOfSpace);
                s.row = 0;
                break;
            }
            EDT_detail_SendToDrawing(ev);
            toPrompt = !AfterWorker(ev, event, leave);
            // Done just when no new row is waiting; otherwise the row that AfterWorker stored
            // would be lost.
            if (toPrompt) s.row = 0;
            break;
        case 12:
            // In the library row 12 edits fields. In an ordinary drawing it falls through to the
            // overview switch, which the library has at row 13.
            if (s.library != 0) {
                EDT_anchor_EditFields(ev);
                if (ev == EV_COMMAND) {
                    event = ev;
                    return;
                }
                // A key shows the menu again from row 0.
                s.row = 0;
                toPrompt = ev != EV_FKEY;
                break;
            }
            [[fallthrough]];
        case 13:
            // Row 13 of the ordinary menu closes the detail, and the caller does the closing.
            if (r == 13 && s.library == 0) {
                SES_msg_SetHighlight(menu, 0);
                event = EV_FKEY;
                row = r;
                return;
            }
            // The overview: off resets the row and the view, on draws it.
            s.overview = s.overview != 0 ? 0 : 1;
            if (s.overview == 0) {
                s.row = 0;
                DSP_view_Control(0);
            } else {
                MS_view_DrawModelOverview(1);
            }
            break;
        default:
            // Row 8 and the closing row end detail mode through the caller; any other unknown row
            // just leads to the prompt.
            if (r == 8 || r == lastRow) {
                SES_msg_SetHighlight(menu, 0);
                event = EV_FKEY;
                row = r;
                return;
            }
            break;
        }
        // Tested before toPrompt, since a worker that wants to leave also has toPrompt set.
        if (leave) return;
        if (!toPrompt) continue;

        // The prompt of detail mode.
        bool again = true;
        // Picks and typed entries set again and stay in this loop. A key of a detail menu lets it
        // end, and the outer loop then runs the stored row; every other event returns.
        while (again) {
            again = false;
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgKeys);
            const std::int16_t cls = Wait(kMask1_3_5_6);
            // The message from an earlier failed entry stays visible until the operator's next
            // action.
            SES_msg_ErasePiece(kMsgNoSuchDetail);
            if (cls == EV_LOCATOR) {
                const edtcurve::Located l = Locate();
                std::int16_t index = 0, pair[2] = {};
                // An instance counts only when it lies in the work model, because the number found
                // is looked up in that model's list.
                if (l.type == etype::instance && l.h.model == MS_model_GetWorkRow()) {
                    EDT_detail_FindNumber(l.h, index, pair);
                    ElementHandle h;
                    if (index != 0 && ListedDetail(index, h)) {
                        std::int16_t drawn = 0;
                        DSP_draw_Element(1, 1, s.container, drawn);
                        OpenDetail(h, index, true);
                    }
                }
                again = true;
            } else if (cls == EV_TEXT) {
                std::int16_t number = 0, kind = 0;
                char name[8];
                EDT_detail_ReadName(number, name, kind);
                ElementHandle h;
                std::int16_t index = 0;
                bool found = false;
                if (kind == kDetailNumberRead) {
                    index = number;
                    found = ListedDetail(index, h);
                } else if (kind == kDetailNameRead) {
                    std::int16_t slot = -1;
                    // slot starts at -1 and is accepted from 1 upwards, so a search that leaves it
                    // unchanged counts as not found.
                    MS_elem_FindContainerByName(name, h, slot);
                    index = slot;
                    found = slot >= 1 && h.number != 0;
                } else {
                    // A negative number is neither a detail nor a name.
                    again = true;
                    continue;
                }
                if (found) {
                    std::int16_t drawn = 0;
                    // Typing the number or name of the detail already shown does not draw it out
                    // first, but it is still opened again with a fresh view.
                    if (h.number != s.container.number) DSP_draw_Element(1, 1, s.container, drawn);
                    OpenDetail(h, index, true);
                } else {
                    SES_msg_Show(kMsgNoSuchDetail);
                }
                again = true;
            } else if (cls == EV_FKEY) {
                std::int16_t group = 0, number = 0;
                LastKey(group, number);
                if (IsDetailMenu(group)) {
                    s.row = number;
                } else {
                    // row is not set for a key of another menu; EDT_cmd_F13Details gets the menu
                    // and row from LastKey.
                    event = EV_FKEY;
                    return;
                }
            } else {
                event = cls;
                return;
            }
        }
    }
}

namespace {

// Keeps the current detail valid: its index becomes that of the last
// detail when it lies outside the list, else its handle is read again.
void KeepCurrentValid() {
    // Run at the start of each cycle, because the row before may have removed or added details.
    // With number 7 kept and a list that now ends at 5, detail 5 becomes current. With an empty
    // list LastDetail gives 0, every number fails the range test, and the state becomes number 0
    // with an empty handle.
    DetailState& s = DETAILSTATE;
    std::int16_t last = 0;
    ElementHandle lastHandle;
    LastDetail(last, lastHandle);
    if (s.number < 1 || s.number > last) {
        s.number = last;
        s.container = lastHandle;
        return;
    }
    ElementHandle h;
    if (ListedDetail(s.number, h)) s.container = h;
    else {
        // A number inside the range can still have no detail behind it; the last detail is taken
        // then too.
        s.number = last;
        s.container = lastHandle;
    }
}

void ShowCommandMenu() {
    DSP_view_ShowContainer();
    SES_msg_ShowOnLine(kMenuCommand, 1);
}

// Cycle clears the lines, checks the current detail and shows the menu; Prompt waits for a choice;
// Run carries out menu and row and decides what follows; End leaves the loop.
enum class Step { Cycle, Prompt, Run, End };

}  // namespace

// Runs the command as a small state machine over Step. The variables menu and row hold the choice
// to run, while DETAILSTATE.row separately holds the row that detail mode starts with. Command row
// 4 is the way into detail mode, so detail-menu keys other than the placing rows are turned into
// row 4 plus a stored detail row.
void EDT_cmd_F13Details(std::int16_t& status) {
    DetailState& s = DETAILSTATE;
    std::uint8_t entry[kSessionEntryBytes] = {};
    SES_services().currentEntry(entry);
    // Both the directory and the directory file must match before the library menus are used; the
    // same file name in another directory gives the ordinary ones.
    s.library = std::memcmp(entry + kEntryDirectoryOffset, kLibraryDirectory, 4) == 0 &&
                        std::memcmp(entry + kEntryDirFileOffset, kLibraryField, 7) == 0
                    ? 1
                    : 0;
    // Directory and file get defaults only while no reference has been set; the drawing identifier
    // below is written on every start.
    if (s.reference.set == 0) {
        std::memcpy(s.reference.directory, entry + kEntryDirectoryOffset, 4);
        std::memcpy(s.reference.field, kLibraryField, 6);
    }
    std::memcpy(s.reference.drawing, kLibraryDrawing, 20);

    std::memset(s.name, ' ', sizeof s.name);
    s.row = 0;
    MS_scan_Reset();
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    SES_msg_Erase(0);
    SES_msg_Show(kMsgTitle);

    std::int16_t menu = kMenuCommand, row = 0;
    std::int16_t event = 0;
    Step step = Step::Cycle;
    while (step != Step::End) {
        if (step == Step::Cycle) {
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            MS_model_SelectWork();
            KeepCurrentValid();
            std::int16_t isSub = 0;
            ElementHandle open;
            MS_cont_GetCurrent(isSub, open);
            // A detail that is still open leads straight back into detail mode, without passing
            // through the command menu.
            if (isSub != 0) {
                SES_msg_Show(kMsgDetailOpen);
                s.row = 0;
                menu = kMenuCommand;
                row = 4;
                step = Step::Run;
                continue;
            }
            ShowCommandMenu();
            step = Step::Prompt;
            continue;
        }
        if (step == Step::Prompt) {
            // Row 2 sets this flag for the detail mode that follows it; each return to the prompt
            // clears it.
            s.fromSelection = 0;
            SES_msg_Show(kMsgKeys);
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgChoose);
            DSP_view_ShowSheetInfo();
            MS_model_SelectWork();
            const std::int16_t cls = Wait(kMask1_5_6);
            if (cls == EV_LOCATOR) {
                const edtcurve::Located l = Locate();
                std::int16_t index = 0, pair[2] = {};
                if (l.type == etype::instance && l.h.model == MS_model_GetWorkRow()) {
                    EDT_detail_FindNumber(l.h, index, pair);
                    ElementHandle h;
                    if (index != 0 && ListedDetail(index, h)) {
                        // Storing the number and handle is enough to choose the detail: with s.row
                        // at 0, detail mode calls TakeCurrentDetail, which opens it.
                        s.number = index;
                        s.container = h;
                        s.row = 0;
                        menu = kMenuCommand;
                        row = 4;
                        step = Step::Run;
                    }
                }
                continue;
            }
            if (cls == EV_FKEY) {
                LastKey(menu, row);
                s.row = 0;
                // Key 3 of a detail menu, for example, becomes s.row 3 with command row 4. Rows 6
                // and 7 keep their own menu, because the placing test below recognises them there.
                if (IsDetailMenu(menu) && row != 6 && row != 7) {
                    s.row = row;
                    menu = kMenuCommand;
                    row = 4;
                }
                step = Step::Run;
                continue;
            }
            if (cls == EV_COMMAND) {
                step = Step::End;
                continue;
            }
            step = Step::Run;
            continue;
        }

        // Run the row.
        event = 0;
        const bool placing = (menu == kMenuCommand && (row == 5 || row == 6)) ||
                             (IsDetailMenu(menu) && (row == 6 || row == 7));
        if (placing) {
            // Command row 5 and detail row 6 give mode 1; command row 6 and detail row 7 give mode
            // 0.
            const int mode = (menu == kMenuCommand ? row == 5 : row == 6) ? 1 : 0;
            if (mode == 1) SES_msg_SetHighlight(menu, row);
            EDT_place_Details(event, mode);
        } else if (menu == kMenuCommand) {
            switch (row) {
            case 1: {
                if (!RoomForContainer()) {
                    step = Step::Prompt;
                    continue;
                }
                // The create call takes no name argument, so the pending name has to be filled in
                // before it.
                std::memcpy(MS_cont_PendingName, s.name, sizeof s.name);
                ElementHandle h;
                std::int16_t slot = 0;
                Status st = 0;
                MS_elem_CreateNamedContainer(h, slot, st);
                // A full store ends the command: the operator confirms with a command selection
                // and the change is rolled back. Any other failure returns to the prompt.
                if (st == status::noRoom) {
                    SES_msg_Show(kMsgStoreFull);
                    Wait(kMask6);
                    MS_cont_CommitOrRollback(0);
                    step = Step::End;
                    continue;
                }
                if (st != 0) {
                    step = Step::Prompt;
                    continue;
                }
                s.container = h;
                s.number = slot;
                DSP_view_Control(0);
                // Row 0 makes detail mode begin by taking the current detail, which is now the new
                // one.
                s.row = 0;
                EDT_detail_DetailMenu(event, row);
                break;
            }
            case 2:
                if (!RoomForContainer()) {
                    step = Step::Prompt;
                    continue;
                }
                EDT_detail_MakeFromSelection(event, 0);
                // Event 5 starts a new cycle instead of entering detail mode, and the key that
                // caused it is not run.
                if (event == 5) {
                    step = Step::Cycle;
                    continue;
                }
                if (event == EV_COMMAND) break;
                s.fromSelection = 1;
                s.row = 0;
                EDT_detail_DetailMenu(event, row);
                break;
            case 3:
                if (!RoomForContainer()) {
                    step = Step::Prompt;
                    continue;
                }
                SES_msg_SetHighlight(kMenuCommand, row);
                EDT_detail_FetchFromDrawing(event);
                MS_sel_ClearSelection();
                break;
            case 7:
                SES_msg_SetHighlight(kMenuCommand, row);
                EDT_detail_SendToDrawing(event);
                MS_sel_ClearSelection();
                break;
            case 4:
                EDT_detail_DetailMenu(event, row);
                s.row = 0;
                break;
            default:
                step = Step::Cycle;
                continue;
            }
        } else {
            step = Step::Cycle;
            continue;
        }

        // After a row.
        if (event == EV_COMMAND) {
            step = Step::End;
            continue;
        }
        // Anything that is neither a command selection nor a key, including event 0 from detail
        // mode, starts a new cycle, which checks the current detail again.
        if (event != EV_FKEY) {
            step = Step::Cycle;
            continue;
        }
        std::int16_t m = 0, r = 0;
        LastKey(m, r);
        const bool ordinary = s.library == 0;
        // Only keys of the menu pair that belongs to this kind of drawing are followed here; a
        // library key in an ordinary drawing starts a new cycle.
        const bool ownMenu = ordinary ? (m == kMenuDetail || m == kMenuDetailOverview)
                                      : (m == kMenuLibrary || m == kMenuLibraryOverview);
        const int closeRow = ordinary ? 13 : 14;
        if (m == kMenuCommand || (IsDetailMenu(m) && (r == 6 || r == 7))) {
            menu = m;
            row = r;
            SES_msg_SetHighlight(m, r);
            step = Step::Run;
        } else if (ownMenu && (r <= 5 || (r >= 9 && r < closeRow))) {
            menu = kMenuCommand;
            row = 4;
            // Covers rows up to 5 and from 9 to the row before the closing one: 9 to 12 in an
            // ordinary drawing, 9 to 13 in the library.
            s.row = r;
            step = Step::Run;
        } else if (ownMenu && (r == 8 || r == closeRow)) {
            // Both rows close the detail first. Row 8 then goes on to place details as command row
            // 5, which is mode 1, while the closing row waits at the prompt.
            CloseDetail();
            ShowCommandMenu();
            if (r == 8) {
                menu = kMenuCommand;
                row = 5;
                SES_msg_SetHighlight(kMenuCommand, 5);
                step = Step::Run;
            } else {
                step = Step::Prompt;
            }
        } else {
            step = Step::Cycle;
        }
    }
    MS_scan_Reset();
    // Set to 1 on every way out, the full store included.
    status = 1;
}

// Runs placing in mode 1 on its own, without the menus or the state machine. Afterwards the
// message section is set to the one numbered by command, not to the one that was selected before,
// and the event that ended the placing goes back to the caller.
std::int16_t EDT_cmd_F13CopyDetails(std::int16_t command) {
    std::int16_t old = 0, back = 0;
    SES_msg_SelectSection(kSection, old);
    std::int16_t event = 0;
    EDT_place_Details(event, 1);
    MS_scan_Reset();
    SES_msg_SelectSection(command, back);
    return event;
}

void EDT_cmd_RunF13(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F13Details(status);
}
