// Option 2 of command 23: a fence polygon drawn vertex by vertex (or as a
// box) selects the elements inside it, and the mark-and-group tool then
// marks notes and points of the selection with property records, places a
// marker point, edits the selection and makes it a numbered item of
// subtype 6. The fence's points and its selection are the annotation
// commands' fence, reached through INQ_services().
#include <cstring>

#include "commands/edit/detail_edit.h"
#include "commands/edit/detail_make.h"
#include "commands/inquire/cmd23.h"
#include "commands/inquire/services.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"

// Runs an interactive loop that turns a drawn fence into a selection and then works on that
// selection. INQ_fn23_FenceOption stores a curve element mirroring the fence polygon, gathers
// vertices and hands over to INQ_fn23_CloseFence, which closes the polygon and selects with it.
// INQ_fn23_MarkAndGroup then runs its menu on the selection until it is left, and control returns
// to a new fence. MARKGROUP carries the curve, the marker and the remembered container between
// these steps, while g_ended brings the end of input out through the nested loops. Store changes
// stay pending until MS_cont_CommitOrRollback(1) keeps them or (0) drops them, so helpers that
// only report a status leave that choice to their callers.
MarkGroupState MARKGROUP;

namespace {

// Messages of section 23 (the fence) and 24 (the tool).
enum : std::int16_t { kMsgFenceStart = 16, kMsgFenceNext = 19, kMsgFenceInput = 22, kMsgFenceFull = 100 };
// A key arrives as a menu number and an item in that menu. kMenuBack is compared with the menu
// number, so whichever of its items is chosen, the key leaves the current level.
enum : std::int16_t { kMenuBack = 3, kMenuFenceStart = 25, kMenuFenceDraw = 26 };
// Numbers 1 to 8 of the tool's section are missing here because they are shown by item number:
// SES_msg_Show(current) uses the item as the message number.
enum : std::int16_t {
    kMsgWrongType = 10,
    kMsgNoRoomDetail = 11,
    kMsgShowing = 13,
    kMsgNoSelection = 32,
    kMsgStoreFull = 33,
    kMsgFirstSet = 24,
    kMsgSecondSet = 25,
    kMsgCommonSet = 26,
    kMsgCommonRemoved = 27,
    kMsgFirstRemoved = 28,
    kMsgSecondRemoved = 29,
    kMsgMarkerPlaced = 30,
    kMsgEndMain = 133,
    kMsgEndSub = 138,
};
enum : std::int16_t { kMenuTool = 27, kMenuShow = 28 };
constexpr std::int16_t kToolSection = 24;
constexpr std::int16_t kDetailSection = 13;

// Four leading words and 21 coordinate pairs: 4 + 2 * 21 = 46. The 21st pair holds the copy of the
// first vertex that closes a fence of 20.
constexpr int kFenceWords = 46;

// Set when the input has ended: every wait of the option then leaves, so
// that a loop that waits again after a command selection cannot spin.
bool g_ended = false;

// Returns the class of the event that ended the wait. The end of input is reported as a command,
// and INPEVT.cls is overwritten as well, because callers test that field after their loops and
// would otherwise act on the class of an earlier event. A caller tells the end from a real command
// by g_ended.
std::int16_t Wait(std::initializer_list<int> classes) {
    std::uint16_t mask = 0;
    for (int c : classes) mask = static_cast<std::uint16_t>(mask | SES_input_ClassBit(c));
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    if (ev == SES_EVENT_ENDED) {
        g_ended = true;
        INPEVT.cls = EV_COMMAND;
        return EV_COMMAND;
    }
    return static_cast<std::int16_t>(INPEVT.cls);
}

std::uint16_t Mask(std::initializer_list<int> classes) {
    std::uint16_t mask = 0;
    for (int c : classes) mask = static_cast<std::uint16_t>(mask | SES_input_ClassBit(c));
    return mask;
}

void ClearLines() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
}

void LastKey(std::int16_t& group, std::int16_t& item) { SES_input_GetLastKey(group, item); }

// Copies the service's polygon into the stored curve, so it has to follow each change that the
// curve should show, including a reset. Before a curve has been stored the handle is zero and
// nothing is written.
void WriteCurve() {
    if (MARKGROUP.fenceCurve.number == 0) return;
    MS_elem_WriteData(MARKGROUP.fenceCurve, kFenceWords, 0, INQ_services().fencePolygon());
}

bool HasSelection() {
    std::int16_t first = 0;
    MS_sel_CheckFirstInContainer(first);
    return first == 1;
}

bool Selected(const ElementHandle& h) {
    std::int16_t state = 0;
    MS_sel_IsSelected(h, state);
    return state != 0;
}

// Calls f for each selected element, starting from a zero handle and ending when a zero handle
// comes back. The step limit ends the walk even if the chain never does. f cannot stop the walk,
// so callbacks that may fail keep a flag and return early for the remaining elements.
template <class F>
void ForSelected(F&& f) {
    ElementHandle restart, h;
    for (std::int64_t guard = MS_cont_WalkStepLimit(); guard > 0; --guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) return;
        restart = h;
        f(h);
    }
}

std::int16_t TypeOf(const ElementHandle& h) {
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    return type;
}

bool IsNote(const ElementHandle& h) { return TypeOf(h) == etype::note; }
bool IsNoteOrPoint(const ElementHandle& h) {
    const std::int16_t t = TypeOf(h);
    return t == etype::note || t == etype::point;
}

// --- Marks ----------------------------------------------------------------------------

// The property record of mark key `key` linked to h, {0, 0} when h carries
// no such mark.
ElementHandle MarkRecord(const ElementHandle& h, std::int16_t key) {
    // A mark is a linked property record with the right key, subkey 0 and no text. A record with
    // the same key but a text is therefore not taken for a mark, and empty link slots are passed
    // over.
    const int n = MS_ref_CountLinkList(h);
    for (int i = 0; i < n; ++i) {
        ElementHandle p[1];
        MS_ref_ReadLinkList(h, 1, i, p);
        if (p[0].number == 0) continue;
        std::int16_t k = 0, sub = 0, len = 0, links = 0;
        char text[kPropertyTextChars] = {};
        MS_prop_ReadProperty(p[0], k, sub, text, len, links);
        if (TypeOf(p[0]) == etype::propertyRecord && k == key && sub == 0 && len == 0) return p[0];
    }
    return ElementHandle{};
}

bool HasMark(const ElementHandle& h, std::int16_t key) { return MarkRecord(h, key).number != 0; }

// True for any of the three mark keys, the common one included, so an element that already has the
// common mark does not qualify for another in CommonMarkAll.
bool AnyMark(const ElementHandle& h) {
    return HasMark(h, kMarkCommonKey) || HasMark(h, kMarkFirstKey) || HasMark(h, kMarkSecondKey);
}

// Only the link between record and element is removed. The record itself stays, because SetMark
// links one record to every element with the same mark.
void RemoveMark(const ElementHandle& h, std::int16_t key) {
    const ElementHandle p = MarkRecord(h, key);
    if (p.number == 0) return;
    Status err = 0;
    MS_ref_RemoveLink(p, h, err);
}

}  // namespace

// Links h to the property record of the key and creates that record only when the search finds
// none. Setting a mark that is already there succeeds without a change. The new link is left
// pending: the caller commits on 0 and rolls back on any other status.
Status INQ_fn23_SetMark(const ElementHandle& h, std::int16_t key) {
    if (HasMark(h, key)) return 0;
    ElementHandle p;
    MS_prop_FindProperty(key, 0, "", 0, p);
    if (p.number == 0) {
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreTextElement(3008, key, "", 0, 0, serial, p, err);
        // A zero handle counts as a failure even when the status is 0. It is then reported as 100,
        // so that callers need to test only the status.
        if (err != 0 || p.number == 0) return err != 0 ? err : 100;
    }
    const ElementHandle items[1] = {h};
    Status err = 0;
    MS_ref_AddLinks(p, 1, kMarkLinkPosition, items, err);
    return err;
}

bool INQ_fn23_HasMark(const ElementHandle& h, std::int16_t key) { return HasMark(h, key); }

namespace {

// A store failure while marking: the message, and what is pending goes.
void MarkFailed() {
    SES_msg_Show(kMsgStoreFull);
    MS_cont_CommitOrRollback(0);
}

// Items 1 and 2: the single mark `key` on note h; the other single mark's
// key is not touched.
bool SingleMark(const ElementHandle& h, std::int16_t key, std::int16_t msgSet, std::int16_t msgRemoved) {
    // A single mark replaces the common mark, which goes first whether the key is then set or
    // removed.
    RemoveMark(h, kMarkCommonKey);
    // Picking the marked note again takes the mark off. For example, picking A marks A, picking B
    // moves the mark to B, and picking B once more leaves neither marked.
    if (HasMark(h, key)) {
        RemoveMark(h, key);
        SES_msg_Show(msgRemoved);
        return true;
    }
    // Keeps the key on at most one selected note by taking it from the others. Only the selection
    // is walked, so a note outside it keeps its mark.
    ForSelected([&](const ElementHandle& s) {
        if (s != h && IsNote(s)) RemoveMark(s, key);
    });
    if (INQ_fn23_SetMark(h, key) != 0) {
        MarkFailed();
        return false;
    }
    SES_msg_Show(msgSet);
    MS_cont_CommitOrRollback(1);
    return true;
}

// Item 3's confirmation: every selected note or point without a mark gets
// the common mark; when none qualified, those that carry only the common
// mark lose it.
void CommonMarkAll() {
    // Two passes make the confirmation a toggle. With A unmarked and B carrying the common mark,
    // the first confirmation marks A and stops there because any is set; the second finds nothing
    // to mark and removes the common mark from both.
    bool any = false, failed = false;
    ForSelected([&](const ElementHandle& s) {
        if (failed || !IsNoteOrPoint(s) || AnyMark(s)) return;
        if (INQ_fn23_SetMark(s, kMarkCommonKey) != 0) {
            failed = true;
            return;
        }
        any = true;
        SES_msg_Show(kMsgCommonSet);
        // Each mark is committed on its own, so a failure on a later element rolls back only what
        // is pending and the marks already set remain.
        MS_cont_CommitOrRollback(1);
    });
    if (failed) {
        MarkFailed();
        return;
    }
    if (any) return;
    ForSelected([&](const ElementHandle& s) {
        if (!IsNoteOrPoint(s) || !HasMark(s, kMarkCommonKey)) return;
        // An element that carries a single mark beside the common one keeps both.
        if (HasMark(s, kMarkFirstKey) || HasMark(s, kMarkSecondKey)) return;
        RemoveMark(s, kMarkCommonKey);
        SES_msg_Show(kMsgCommonRemoved);
    });
}

void HideMarker() {
    if (MARKGROUP.marker.number == 0) return;
    DSP_draw_ShowHide(2, MARKGROUP.marker);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, MARKGROUP.marker, drawn);
    DSP_draw_Element(5, 0, MARKGROUP.marker, drawn);
}

// Item 4: a marker point at a note's or point's position.
void PlaceMarker(const ElementHandle& h) {
    // The coordinates are moved as raw words: w goes unchanged into the new point element, and the
    // same bits are copied into at to be kept as floats in MARKGROUP.
    float at[2] = {};
    std::uint32_t w[2] = {};
    const std::int16_t t = TypeOf(h);
    if (t == etype::note) MS_elem_ReadData(h, 2, 2, w);  // payload words 2 and 3
    else if (t == etype::point) MS_elem_ReadData(h, 2, 0, w);
    else return;
    std::memcpy(at, w, sizeof at);
    // The earlier marker is taken off the display while MARKGROUP.marker still names it; the
    // assignment below would lose that handle.
    HideMarker();
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    Status st = 0;
    ElementHandle point;
    MS_elem_StoreElement(spec, 2, w, serial, point, st);
    if (st != 0 || point.number == 0) {
        MarkFailed();
        return;
    }
    MARKGROUP.marker = point;
    MARKGROUP.markerAt[0] = at[0];
    MARKGROUP.markerAt[1] = at[1];
    MARKGROUP.markerFlag = 1;
    SES_msg_Show(kMsgMarkerPlaced);
}

void MenuDisplay() {
    ClearLines();
    std::int16_t st = 0;
    SES_msg_SelectSection(kToolSection, st);
    SES_msg_ShowOnLine(kMenuTool, 0);
    SES_msg_ShowOnLine(kMenuBack, 0);
}

// Item 9: the current container is drawn alone until a no-data event, key
// or command.
void ShowContainer() {
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuShow, 0);
    SES_msg_Show(kMsgShowing);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_draw_CurrentContainer();
    // Keeps the container on display; the class of the event that ends this wait is not used, and
    // the caller shows its menu again.
    Wait({EV_NODATA, EV_FKEY, EV_COMMAND});
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
}

}  // namespace

namespace {

// Item 8: a group of the selection, then the selection made a new detail
// (through the detail command's member editing) with the reference placed
// at the marker point, and a second group of everything in the detail.
// false when there is no room for a further detail (the menu starts again).
bool GroupAndDetail() {
    MarkGroupState& g = MARKGROUP;
    // The first group must be built before the detail is made, while the selection still names the
    // elements in their present container.
    INQ_fn23_BuildGroup(true);
    std::int16_t isSub = 0;
    ElementHandle before;
    MS_cont_GetCurrent(isSub, before);
    MS_scan_Reset();
    std::int16_t last = -1;
    ElementHandle lastHandle;
    Status err = 0;
    // The index goes in as -1 and comes back as the upper bound for the remembered index. On an
    // error it becomes 0, which makes the range 1 to last empty.
    MS_elem_GetListedContainer(last, lastHandle, err);
    if (err != 0) last = 0;
    // A remembered index still in range is kept and its handle read afresh; otherwise the
    // container just returned takes its place. With last = 3, index 2 is kept, while 0 or 5
    // becomes 3.
    if (g.rememberedIndex >= 1 && g.rememberedIndex <= last) {
        std::int16_t index = g.rememberedIndex;
        ElementHandle h;
        Status e = 0;
        MS_elem_GetListedContainer(index, h, e);
        if (e == 0) g.remembered = h;
    } else {
        g.rememberedIndex = last;
        g.remembered = lastHandle;
    }
    std::int16_t n = 0, index = 0;
    ElementHandle any;
    Status st = 0;
    MS_elem_GetRootContainer(n, index, any, st);
    // The room is checked before the detail command starts, so that a refusal leaves no half-made
    // detail. The group built above has been committed by then and stays.
    if (n + index >= DRAFTSET.detailLimit) {
        SES_msg_Show(kMsgNoRoomDetail);
        return false;
    }
    std::int16_t section = 0;
    SES_msg_SelectSection(kDetailSection, section);
    std::int16_t event = 0;
    EDT_detail_MakeFromSelection(event, 1);
    // The reference is moved only when the detail was made without an interrupting event and a
    // marker was placed in this run of the tool. DETAILORIGIN has to be set before the move, which
    // is given no point of its own.
    if (event == 0 && g.markerFlag != 0 && g.marker.number != 0) {
        DETAILORIGIN = g.marker;
        std::int16_t placed = 0;
        EDT_detail_MoveToOrigin(placed, 1);
    }
    // Section 24 goes on reading the line messages of the file open when it
    // is chosen: the tool's menu is shown from section 23's first.
    SES_msg_SelectSection(kFn23Section, section);
    SES_msg_ShowOnLine(kMenuTool, 8);
    SES_msg_SelectSection(kToolSection, section);
    // The second group walks the current container, so it must come before the remembered
    // container is opened again.
    if (event == 0) {
        INQ_fn23_BuildGroup(false);
        MS_cont_SetOpenSub(0, g.remembered);
        DSP_view_Control(1);
    }
    return true;
}

}  // namespace

// Builds one item from the selection, or from every element of the current container when
// fromSelection is false. It settles the store itself: the finished item is committed, and a
// failure to name it or add a member rolls it back. Callers must therefore have no unrelated
// changes pending.
Status INQ_fn23_BuildGroup(bool fromSelection) {
    std::uint16_t serial = 0;
    Status err = 0;
    ElementHandle item;
    MS_elem_StoreEmptyElement(3012, 6, 8, serial, item, err);
    if (err != 0 || item.number == 0) {
        SES_msg_Show(kMsgStoreFull);
        return err != 0 ? err : 100;
    }
    MS_item_SetName(item, kMarkGroupName, err);
    if (err != 0) {
        SES_msg_Show(kMsgStoreFull);
        MS_cont_CommitOrRollback(0);
        return err;
    }
    ElementHandle highest;
    std::int16_t number = 0;
    Status none = 0;
    // The new number is one above the highest in use: 4 gives 5. When the search fails or returns
    // a negative number, counting starts from 0 and the item becomes number 1.
    MS_item_NumberOp(kItemHighest, highest, number, none);
    if (none != 0 || number < 0) number = 0;
    MS_item_SetNumber(item, number + 1);
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(item, rec, len);
    rec[10] = 0;
    MS_attr_PackDirectoryEntry(item, rec);
    int pos = 0;
    Status failed = 0;
    // Adds one member at position pos, which moves on only after a success, so the positions run
    // from 0 without gaps. The item itself is skipped because the container walk also meets it.
    // After the first failure the remaining calls do nothing.
    const auto add = [&](const ElementHandle& h) {
        if (failed != 0 || h == item) return;
        const ElementHandle one[1] = {h};
        Status st = 0;
        MS_memb_SetMembers(item, 1, pos, one, st);
        if (st != 0) failed = st;
        else ++pos;
    };
    if (fromSelection) {
        ForSelected(add);
    } else {
        ElementHandle h, next;
        for (std::int64_t guard = MS_cont_WalkStepLimit(); guard > 0; --guard) {
            MS_cont_NextElement(h, next);
            if (next.number == 0) break;
            h = next;
            add(h);
        }
    }
    if (failed != 0) {
        // Nothing of the group is kept: the item and its members' back
        // references go with the pending elements.
        SES_msg_Show(kMsgStoreFull);
        MS_cont_CommitOrRollback(0);
        return failed;
    }
    MS_cont_CommitOrRollback(1);
    return 0;
}

// Runs the tool's menu as a state machine. current is the chosen item, and run says that it should
// start at once without another wait at the menu. group stays true until items 7 or 8 finish, so
// leaving by the back key or at the end of input still groups the selection.
void INQ_fn23_MarkAndGroup(std::int16_t& status) {
    MarkGroupState& g = MARKGROUP;
    bool group = true;
    g.markerFlag = 0;
    g.marker = ElementHandle{};
    std::int16_t current = 0;
    bool run = false;
    for (bool display = true;;) {
        if (display) {
            MenuDisplay();
            display = false;
            // With a selection the tool waits at item 7, where a no-data event finishes it.
            // Without one it goes straight into item 5, since the items other than 5 and 9 need a
            // selection.
            if (HasSelection()) {
                current = 7;
                run = false;
            } else {
                current = 5;
                run = true;
            }
            SES_msg_SetHighlight(kMenuTool, current);
        }
        std::int16_t cls = 0;
        if (!run) {
            SES_msg_Show(7);
            cls = Wait({EV_LOCATOR, EV_PICK, EV_NODATA, EV_FKEY, EV_COMMAND});
        }
        if (!run && cls == EV_FKEY) {
            std::int16_t menu = 0, item = 0;
            LastKey(menu, item);
            if (menu == kMenuBack) break;
            current = item;
            SES_msg_SetHighlight(kMenuTool, current);
            run = true;
        } else if (!run && cls == EV_NODATA && current == 7) {
            if (HasSelection()) {
                group = false;
                break;
            }
            SES_msg_Show(kMsgNoSelection);
            display = true;
            continue;
        } else if (!run) {
            // At the end of input Wait returns at once every time, so going round again here would
            // never finish.
            if (g_ended) break;
            continue;
        }
        run = false;
        // The item `current` runs until a key chooses another one.
        const bool needsSelection = current != 5 && current != 9;
        if (needsSelection && !HasSelection()) {
            SES_msg_Show(kMsgNoSelection);
            display = true;
            continue;
        }
        if (current == 9) {
            ShowContainer();
            display = true;
            continue;
        }
        if (current == 7 || current == 8) {
            SES_msg_Show(current);
            // A command selection does not answer the prompt, so the wait repeats until a
            // confirmation, a key or the end of input.
            for (;;) {
                const std::int16_t c = Wait({EV_NODATA, EV_FKEY, EV_COMMAND});
                if (c == EV_NODATA || c == EV_FKEY || g_ended) break;
            }
            // A key given instead of the confirmation drops item 7 or 8 and starts the chosen item
            // at once through run.
            if (INPEVT.cls == EV_FKEY) {
                std::int16_t menu = 0, item = 0;
                LastKey(menu, item);
                if (menu == kMenuBack) break;
                current = item;
                SES_msg_SetHighlight(kMenuTool, current);
                run = true;
                continue;
            }
            if (g_ended) break;
            if (current == 7) {
                group = false;
                break;
            }
            if (!GroupAndDetail()) {
                display = true;
                continue;
            }
            group = false;
            break;
        }
        // The key's item number was taken over unchecked, so a number outside the menu ends here
        // and the menu is shown again.
        if (current < 1 || current > 6) {
            display = true;
            continue;
        }
        // Items 1 to 6 take located elements until a key.
        const bool confirmable = current <= 4;
        // The item stays active for one pick after another. Items 5 and 6 do not wait for a
        // no-data event at all; among the others only item 3 acts on it, and the rest just prompt
        // again.
        for (;;) {
            SES_msg_Show(current);
            const std::int16_t c = confirmable ? Wait({EV_LOCATOR, EV_NODATA, EV_FKEY, EV_COMMAND})
                                               : Wait({EV_LOCATOR, EV_FKEY, EV_COMMAND});
            if (c == EV_FKEY || g_ended) break;
            if (c == EV_NODATA) {
                if (current == 3) CommonMarkAll();
                continue;
            }
            if (c != EV_LOCATOR) continue;
            ElementHandle h, picked;
            std::int16_t type[2] = {}, pickedType[2] = {};
            float at[2] = {};
            MS_input_ResolveLocator(h, type, picked, pickedType, at);
            if (h.number == 0) continue;
            std::int16_t t = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, t, sub, flag, len);
            if (flag == 0) continue;
            switch (current) {
            case 1:
            case 2:
                if (!IsNote(h)) SES_msg_Show(kMsgWrongType);
                else if (Selected(h))
                    SingleMark(h, current == 1 ? kMarkFirstKey : kMarkSecondKey,
                               current == 1 ? kMsgFirstSet : kMsgSecondSet,
                               current == 1 ? kMsgFirstRemoved : kMsgSecondRemoved);
                break;
            case 3:
                if (!IsNoteOrPoint(h)) {
                    SES_msg_Show(kMsgWrongType);
                } else if (Selected(h)) {
                    if (HasMark(h, kMarkCommonKey)) {
                        RemoveMark(h, kMarkCommonKey);
                        SES_msg_Show(kMsgCommonRemoved);
                    } else if (INQ_fn23_SetMark(h, kMarkCommonKey) != 0) {
                        MarkFailed();
                    } else {
                        SES_msg_Show(kMsgCommonSet);
                        MS_cont_CommitOrRollback(1);
                    }
                }
                break;
            case 4: PlaceMarker(h); break;
            case 5:
                // Already selected elements are passed over, so no element is added twice. The
                // selection entry and the element's mark flag are changed together here and in
                // item 6, to keep the two in step.
                if (!Selected(h)) {
                    MS_sel_AddElement(h);
                    MS_elem_SetMarkFlag(2, h);
                }
                break;
            case 6:
                if (Selected(h)) {
                    MS_sel_RemoveElement(h);
                    MS_elem_SetMarkFlag(1, h);
                }
                break;
            default: break;
            }
            // Once item 6 has removed the last element there is nothing left to remove. The event
            // was a locator and not a key, so the menu is shown again and, finding no selection,
            // starts item 5.
            if (current == 6 && !HasSelection()) {
                SES_msg_Show(kMsgNoSelection);
                break;
            }
        }
        if (INPEVT.cls == EV_FKEY) {
            std::int16_t menu = 0, item = 0;
            LastKey(menu, item);
            if (menu == kMenuBack) break;
            current = item;
            SES_msg_SetHighlight(kMenuTool, current);
            run = true;
        } else if (g_ended) {
            break;
        } else {
            display = true;
        }
    }
    // Finish.
    HideMarker();
    // The group reads the selection, so it has to be built before the selection is cleared below.
    if (group && HasSelection()) INQ_fn23_BuildGroup(true);
    status = 0;
    MS_sel_FlagSelection(1, 1);
    MS_sel_ClearSelection();
    INQ_services().fenceReset();
    WriteCurve();
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    std::int16_t isSub = 0;
    ElementHandle cont;
    MS_cont_GetCurrent(isSub, cont);
    // In the main container the message is shown with the name found for it; in a sub-container a
    // fixed message serves. Both are shown before section 23 is selected again, since their
    // numbers belong to section 24.
    if (isSub == 0) {
        char name[3] = {};
        Status st = 0;
        MS_cont_FindByName(2, name, cont, st);
        MS_msg_ShowMessageText(kMsgEndMain, name);
    } else {
        SES_msg_Show(kMsgEndSub);
    }
    std::int16_t st = 0;
    SES_msg_SelectSection(kFn23Section, st);
}

// Closes the polygon, selects with it and empties it again, in that order, because the selection
// call takes no arguments and works on the service's own fence. flag is passed on to the flagging
// of the selection: 1 when the tool follows, 0 when only the fence is closed.
void INQ_fn23_CloseFence(std::int16_t flag) {
    InquireServices& s = INQ_services();
    float* poly = s.fencePolygon();
    std::int16_t drawn = 0;
    if (MARKGROUP.fenceCurve.number != 0) DSP_draw_Element(5, 1, MARKGROUP.fenceCurve, drawn);
    const int n = s.fenceCount();
    // Up to 20 vertices leave room for the closing copy. With n = 3 the vertices lie at 4 to 9,
    // the first is copied to 10 and 11, and poly[2] becomes 3. With n = 2 the copy goes to 8 and
    // 9, and poly[3] is set instead of the count. An empty fence is left as it is.
    if (n >= 1 && n < 21) {
        // Vertex k lies at 2k + 2; the first is copied behind the last.
        poly[2 * (n + 1) + 2] = poly[4];
        poly[2 * (n + 1) + 3] = poly[5];
        if (n == 2) poly[3] = 1.0f;
        if (n > 2) poly[2] = static_cast<float>(n);
    }
    s.fenceSelectInModels();
    MS_sel_FlagSelection(flag != 0 ? 1 : 0, 1);
    s.fenceReset();
    WriteCurve();
}

namespace {

// One fence vertex from the event of class cls: true when it was added. A
// locator must name a point and the fence holds at most 20 vertices; both
// are checked here so that the fence's own prompts (of another message
// section) are not shown.
bool AddPoint(std::int16_t cls) {
    InquireServices& s = INQ_services();
    if (s.fenceCount() >= 20) return false;
    if (cls == EV_LOCATOR) {
        ElementHandle h, picked;
        std::int16_t type[2] = {}, pickedType[2] = {};
        float at[2] = {};
        MS_input_ResolveLocator(h, type, picked, pickedType, at);
        // The test is on the element picked, not on the one it resolves to, and a refusal leaves
        // the fence unchanged.
        if (picked.number == 0 || pickedType[0] != etype::point) return false;
    }
    std::uint16_t mask = 0;
    std::int16_t result = 0;
    s.fenceAddPoint(cls, mask, result);
    return result == 1;
}

}  // namespace

// Returns 0 when the curve cannot be stored, EV_FKEY when the back key is chosen at the start of a
// fence, and EV_COMMAND when the input has ended. In all other cases it goes on to a new fence,
// also after the tool has finished.
std::int16_t INQ_fn23_FenceOption() {
    InquireServices& s = INQ_services();
    // The flag outlives a call, so it is cleared on entry; left set, it would end the option at
    // the first command selection.
    g_ended = false;
    MS_scan_Reset();
    s.fenceReset();
    {
        std::int16_t spec[8] = {-15, 3, 1, 0, 0, 0, 0, 0};
        std::uint32_t data[kFenceWords];
        std::memcpy(data, s.fencePolygon(), sizeof data);
        std::uint16_t serial = 0;
        Status st = 0;
        ElementHandle curve;
        MS_elem_StoreElementQuiet(spec, kFenceWords, data, serial, curve, st);
        if (st != 0 || curve.number == 0) {
            MS_cont_CommitOrRollback(0);
            return 0;
        }
        MARKGROUP.fenceCurve = curve;
        s.fenceAttach(curve);
    }
    // The curve is committed at once, so that later rollbacks, such as the one after a failed
    // mark, do not take away the element that MARKGROUP.fenceCurve names.
    MS_cont_CommitOrRollback(1);
    if (!HasSelection()) MS_sel_ClearSelection();
    // Item 1 of the drawing menu: the fence is closed and the tool started on its selection. Item
    // 2 calls INQ_fn23_CloseFence(0) alone and goes on to the next fence.
    const auto complete = [&] {
        std::int16_t st = 0;
        INQ_fn23_CloseFence(1);
        INQ_fn23_MarkAndGroup(st);
    };
    for (;;) {
        // A new fence.
        s.fenceReset();
        WriteCurve();
        ClearLines();
        SES_msg_Show(kMsgFenceStart);
        SES_msg_ShowOnLine(kMenuFenceStart, 0);
        SES_msg_ShowOnLine(kMenuBack, 0);
        const std::int16_t cls = Wait({EV_LOCATOR, EV_PICK, EV_NODATA, EV_FKEY, EV_COMMAND});
        if (cls == EV_FKEY) {
            std::int16_t menu = 0, item = 0;
            LastKey(menu, item);
            if (menu == kMenuBack) {
                // Leaving drops whatever is still pending; the curve was committed earlier and
                // remains.
                MS_cont_CommitOrRollback(0);
                return EV_FKEY;
            }
            continue;
        }
        if (cls == EV_COMMAND) {
            if (g_ended) return EV_COMMAND;
            continue;
        }
        if (cls == EV_NODATA) {
            // The fence by input (box echo).
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuFenceDraw, 0);
            SES_msg_ClearLine(2);
            SES_msg_Show(kMsgFenceInput);
            for (;;) {
                std::int16_t box = 0, ev = 0;
                s.fenceInputPoints(Mask({EV_LOCATOR, EV_PICK, EV_NODATA, EV_FKEY, EV_COMMAND}), box, ev);
                if (ev == EV_FKEY) {
                    std::int16_t menu = 0, item = 0;
                    LastKey(menu, item);
                    if (item == 2) {
                        INQ_fn23_CloseFence(0);
                        break;
                    }
                    if (item == 1) {
                        complete();
                        break;
                    }
                    continue;
                }
                // A locator or pick completes the fence only once it holds a vertex; before that
                // the input is asked for again.
                if ((ev == EV_LOCATOR || ev == EV_PICK) && s.fenceCount() >= 1) {
                    complete();
                    break;
                }
                if (ev == EV_COMMAND) break;
            }
            // The input service is not called through Wait, so it does not set g_ended; here the
            // flag comes from the tool run inside complete().
            if (g_ended) return EV_COMMAND;
            continue;
        }
        // A refused first vertex leaves the fence empty, so the start prompt is shown again
        // instead of the drawing menu.
        if (!AddPoint(cls)) continue;
        // Drawing the fence point by point.
        for (bool again = true; again;) {
            SES_msg_Erase(0);
            SES_msg_ShowOnLine(kMenuFenceDraw, 0);
            std::int16_t c = 0;
            // A full fence no longer waits for locators or picks: it can be closed by a key or
            // shortened by a no-data event.
            if (s.fenceCount() >= 20) {
                SES_msg_Show(kMsgFenceFull);
                c = Wait({EV_NODATA, EV_FKEY, EV_COMMAND});
            } else {
                SES_msg_Show(kMsgFenceNext);
                c = Wait({EV_LOCATOR, EV_PICK, EV_NODATA, EV_FKEY, EV_COMMAND});
            }
            switch (c) {
            case EV_FKEY: {
                std::int16_t menu = 0, item = 0;
                LastKey(menu, item);
                if (item == 2) {
                    INQ_fn23_CloseFence(0);
                    again = false;
                } else if (item == 1) {
                    complete();
                    again = false;
                }
                break;
            }
            case EV_NODATA:
                // A no-data event takes back the last vertex. When none is left the drawing ends
                // and a new fence begins with the start prompt.
                s.fenceRemoveLastPoint();
                if (s.fenceCount() <= 0) again = false;
                break;
            case EV_LOCATOR:
            // The result is not needed: whether the vertex was taken or refused, the loop prompts
            // again according to the present count.
            case EV_PICK: AddPoint(c); break;
            default:
                if (g_ended) return EV_COMMAND;
                break;
            }
        }
        if (g_ended) return EV_COMMAND;
    }
}

// Forgets the handles and the remembered index by restoring the default state. The elements they
// named are not deleted from the store.
void INQ_fn23_ResetMarkGroup() { MARKGROUP = MarkGroupState{}; }
