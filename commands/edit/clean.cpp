// Command 20, clean-up (commands/edit/clean.h).
#include "commands/edit/clean.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "commands/edit/curveio.h"
#include "files/pack.h"
#include "common/event.h"
#include "defaults/record.h"
#include "common/le.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/view.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

namespace {

using edtcurve::Wait;

constexpr std::int16_t kMenu = 1;
constexpr std::int16_t kMsgPickMark = 14, kMsgMarked = 15;
constexpr std::int16_t kMsgPickDelete = 1, kMsgSelectionDelete = 2, kMsgNoDataRestores = 3, kMsgCompacted = 4,
                       kMsgChooseOption = 5, kMsgPoints = 6, kMsgSelectedPoints = 7, kMsgPointsDeleted = 8,
                       kMsgSelectedPointsDeleted = 9, kMsgNoPoints = 10, kMsgNoSelectedPoints = 11,
                       kMsgSelectionHide = 12, kMsgHidden = 13, kMsgSequence1 = 16, kMsgSequence2 = 17,
                       kMsgConfirmSelection = 18, kMsgSequence3 = 19, kMsgCheckStatus = 20, kMsgRefused = 30,
                       kMsgPickHide = 31;

// Each digit n in a name is an event class held at bit 15 - n, so 1, 5 and 6 give 0x4000 + 0x0400
// + 0x0200 = 0x4600. A new mask has to keep name and bits in step, since the callers test only the
// classes they let through.
constexpr std::uint16_t kMask1_5_6 = 0x4600, kMask1_4_5_6 = 0x4E00, kMask1_4_6 = 0x4A00, kMask4_5_6 = 0x0E00,
                        kMask5_6 = 0x0600;

// Picks of kViewType are passed over by every pick loop here, and types from kCompositeFrom on are
// handled through their members instead of as single elements.
constexpr int kViewType = 2000, kRasterType = 2005, kCompositeFrom = 3012;
// A walk over a model never takes more steps than a model has elements.
constexpr int kWalkBound = 70000;

// A copy of the attributes taken before an element is changed, so the delete and show-again steps
// can still branch on its type afterwards.
struct Info {
    std::int16_t type = 0, subtype = 0, shown = 0, style = 0, owner = 0;
};

// The record starts zeroed, so a slot the call does not fill reads as 0. Only slots 0 to 3 and 8
// of the ten are used.
Info InfoOf(const ElementHandle& h) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    return Info{rec[0], rec[1], rec[2], rec[3], rec[8]};
}

bool Modifiable(const ElementHandle& h) {
    Status err = 1;
    // err starts at 1, so an element counts as modifiable only when the call itself sets 0.
    MS_elem_CheckModifiable(h, err);
    return err == 0;
}

// Picks find elements of every container when erase_across_views is on.
void PickScan() { MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, DEFAULTS.erase_across_views ? 1 : 0); }

void ShowElementContainer(const ElementHandle& h, const Info& info) {
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    // Nothing is switched while a sub-container is open, when the element names no owner, or when
    // its container is already current. Callers hold a ContainerKeep, which undoes the switch when
    // they end.
    if (isSub || info.owner == 0 || info.owner == current.number) return;
    MS_cont_SetCurrent(ElementHandle{h.model, static_cast<std::uint16_t>(info.owner)});
    DSP_view_ShowContainer();
}

void Hide(const ElementHandle& h, const Info& info) {
    // Operation 7 hides a composite with its members and 6 shows it again. ShowAgain must split
    // the types at the same bound as Hide, or an element hidden one way would be brought back the
    // other way.
    if (info.type >= kCompositeFrom) MS_memb_ApplyToComposite(h, 7);
    else DSP_draw_ShowHide(2, h);
}

void ShowAgain(const ElementHandle& h, const Info& info) {
    if (info.type >= kCompositeFrom) MS_memb_ApplyToComposite(h, 6);
    else DSP_draw_ShowHide(1, h);
}

// Deletes the (hidden) element by its kind: composites with their members,
// raster images with their image blocks, curves through their data.
void DeleteHidden(const ElementHandle& h, const Info& info) {
    Status st = 0;
    if (info.type >= kCompositeFrom) {
        // The element leaves the selection list before it is deleted, so that the list does not go
        // on naming an element that is gone.
        MS_sel_RemoveElement(h);
        MS_memb_ApplyToComposite(h, 5);
        return;
    }
    MS_sel_RemoveElement(h);
    // A conic of subtype 2 is deleted by freeing its spline data and must return here, before the
    // general delete below.
    if (info.type == etype::conic && info.subtype == 2) {
        MS_elem_FreeSplineData(h, st);
        return;
    }
    MS_elem_DeleteElement(h, st);
    // The image blocks go only after the element itself was deleted; after a failed delete the
    // raster element still needs them. err is not passed on, as a raster element with no recorded
    // blocks is no failure of the deletion.
    if (st == 0 && info.type == kRasterType) {
        std::int16_t err = 0;
        EDT_raster_FreeImageBlock(h, err);
    }
}

// Saves the scan settings for the life of a scope and brings them back on every way out, early
// returns included. Copying is barred because a second destructor would pop once too often.
struct ScanKeep {
    ScanKeep() { MS_scan_PushPop(1); }
    ~ScanKeep() { MS_scan_PushPop(2); }
    ScanKeep(const ScanKeep&) = delete;
    ScanKeep& operator=(const ScanKeep&) = delete;
};

// The current container, made current again (and shown) at the end unless a
// sub-container was open.
struct ContainerKeep {
    std::int16_t isSub = 0;
    ElementHandle noted;
    ContainerKeep() { MS_cont_GetCurrent(isSub, noted); }
    ~ContainerKeep() {
        if (isSub) return;
        std::int16_t s = 0;
        ElementHandle now;
        MS_cont_GetCurrent(s, now);
        // When the same container is still current there is nothing to put back, and the redraw is
        // spared.
        if (now.number == noted.number) return;
        MS_cont_SetCurrent(noted);
        DSP_view_ShowContainer();
    }
    ContainerKeep(const ContainerKeep&) = delete;
    ContainerKeep& operator=(const ContainerKeep&) = delete;
};

// Walks the current container (all containers when the scan's flag says so)
// and calls fn(h, info) for each element; fn returns true when it deleted
// the element, and the walk then starts again from the first element.
template <class F>
int Walk(F fn) {
    // h is the element the scan goes on after, and a zero handle means start at the first. With
    // elements 4, 9 and 12, deleting 9 leaves h at 4, so the next step yields 12.
    int count = 0;
    ElementHandle h{}, next{};
    // Elements a deletion left in place (a damaged annotation whose members
    // cannot be released): each is tried once and passed after that, since
    // taking it again would spin on it to the step bound.
    std::vector<bool> left;
    for (int steps = 0; steps < kWalkBound; ++steps) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        // left stays empty until a deletion first fails, so the size test also guards the index.
        // Passing over an element still uses up one step of the bound.
        if (next.number < left.size() && left[next.number]) {
            h = next;
            continue;
        }
        if (fn(next, InfoOf(next))) {
            Status taken = 0;
            MS_elem_CheckHandle(next, taken);
            // The handle is still valid, so fn reported a deletion that did not happen. The
            // element is noted, not counted, and the walk moves past it. The 65536 flags cover
            // every 16-bit element number.
            if (taken == 0) {
                if (left.empty()) left.assign(65536, false);
                left[next.number] = true;
                h = next;
                continue;
            }
            ++count;
            // The walk goes on after the element before, unless the change
            // took that one too (a composite's members go with it): then it
            // starts again from the first.
            Status gone = 0;
            // With h at zero there is no earlier element to check; gone stays 0 and the walk
            // starts from the first anyway.
            if (h.number != 0) MS_elem_CheckHandle(h, gone);
            if (gone != 0) h = ElementHandle{};
            continue;
        }
        h = next;
    }
    return count;
}

// Runs fn with each shown display-list entry's model selected, last to
// first in display order; with no list, or inside an open sub-container, on
// the current model alone. The current model is selected again at the end.
template <class F>
void ForShownModels(F fn, bool skipProtected = false) {
    // fn runs with another model selected, so the row is noted here and selected again after the
    // loop. The early return below needs no such step, as it selects nothing.
    const int kept = MS_model_GetCurrentRow();
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    // In this single-model case skipProtected is not looked at; a caller that cares about write
    // protection must test the current model itself.
    if (DSP_dlist_GetMode() == 0 || isSub != 0) {
        fn();
        return;
    }
    for (int p = std::min<int>(DISPLIST.used, kDisplayListRows); p >= 1; --p) {
        // order holds zero-based entry indexes: a stored 0 gives n = 1 and entries[0], while a
        // stored -1 gives n = 0 and is skipped. The range test must come before entries is
        // indexed.
        const int n = DISPLIST.order[p - 1] + 1;
        if (n < 1 || n > kDisplayListRows) continue;
        const std::uint8_t* e = DISPLIST.entries[n - 1];
        const int row = le::s16(e + dlrow::row);
        // Passes over entries with number -1, entries not shown and entries without a model row.
        if (le::s16(e + dlrow::number) == -1 || le::s16(e + dlrow::shown) == 0 || row <= 0) continue;
        if (skipProtected && MS_model_IsWriteProtected(row) != 0) continue;
        // A non-zero result means the model was not selected; running fn then would work on
        // whichever model was selected before.
        if (MS_model_Select(row) != 0) continue;
        fn();
    }
    MS_model_Select(kept);
}

// The marking step of one model: its current container drawn again, so
// that its marked elements show as marked.
void RedrawModelContainer() {
    std::int32_t colour = 0;
    DSP_dlist_ColourOfModel(ElementHandle{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), 0}, colour);
    std::int16_t drawn = 0;
    // The call with 1 as second argument erases and the one with 0 draws, so the order matters:
    // the other way round the container would end up erased.
    DSP_draw_ElementInModel(1, 1, ElementHandle{}, drawn, colour);
    DSP_draw_ElementInModel(1, 0, ElementHandle{}, drawn, colour);
}

// The current container erased and drawn again on every chain.
void RedrawCurrentContainer() {
    // This replaces the caller's scan classes and does not restore them. The marking row therefore
    // holds a ScanKeep and calls PickScan again before it waits for a pick.
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_draw_Element(1, 0, ElementHandle{}, drawn);
}

}  // namespace

void EDT_raster_FreeImageBlock(const ElementHandle& h, std::int16_t& err) {
    // The store returns how many blocks it freed, so one or more gives err 0 and none gives err 1.
    err = MS_file_FreeImageBlocks(h.model, h.number) > 0 ? 0 : 1;
}

void EDT_clean_BeginMarking() {
    ForShownModels(RedrawModelContainer);
    RedrawCurrentContainer();
}

void EDT_clean_EndMarking() {
    ElementHandle view{};
    // The view is noted before the models are switched and handed back after the redraw; number 0
    // means there was none to hand back.
    MS_cont_ViewOp(1, view);
    ForShownModels(RedrawModelContainer);
    RedrawCurrentContainer();
    if (view.number != 0) MS_cont_ViewOp(3, view);
}

void EDT_clean_MarkPicked(std::int16_t& event) {
    ScanKeep scan;
    EDT_clean_BeginMarking();
    SES_msg_SetHighlight(kMenu, 1);
    SES_msg_Show(kMsgPickMark);
    PickScan();
    event = Wait(kMask1_4_5_6);
    for (int guard = 0; guard < kWalkBound; ++guard) {
        // Reached only from the first question or after a pick that hit nothing usable. No data
        // straight after a mark leaves through the test at the end of the loop instead.
        if (event == EV_NODATA) {
            EDT_clean_EndMarking();
            return;
        }
        if (event != EV_LOCATOR) return;
        const edtcurve::Located l = edtcurve::Locate();
        const Info info = InfoOf(l.h);
        if (l.h.number == 0 || info.type == kViewType) {
            SES_msg_Show(kMsgPickMark);
            PickScan();
            event = Wait(kMask1_4_5_6);
            continue;
        }
        MS_msg_ShowElementType(l.h);
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(l.h, type, subtype, flag, len);
        // The flag is read before it is changed, which makes a pick a toggle: 2 means marked and
        // is set to 1, anything else is set to 2. Types above noteAnnotation do the same through
        // their members, with operation 8 to unmark and 3 to mark.
        const bool marked = flag == 2;
        if (info.type > etype::noteAnnotation) MS_memb_ApplyToComposite(l.h, marked ? 8 : 3);
        else MS_elem_SetMarkFlag(marked ? 1 : 2, l.h);
        SES_msg_Show(kMsgMarked);
        PickScan();
        event = Wait(kMask1_4_6);
        // A further pick goes round the loop with its event already read; any other answer redraws
        // the marks and is left in event for the command loop to act on.
        if (event != EV_LOCATOR) {
            EDT_clean_BeginMarking();
            return;
        }
    }
}

void EDT_clean_InitMenu(std::int16_t& hasSelection, std::int16_t& row) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_ShowOnLine(kMenu, 0);
    row = 3;
    // A zero restart handle asks for the first selected element, so one call tells whether the
    // list is empty.
    ElementHandle restart{}, h{};
    MS_sel_NextSelected(restart, h);
    hasSelection = h.number != 0 ? 1 : 0;
}

void EDT_clean_HidePicked(std::int16_t& hasSelection, std::int16_t& event) {
    ContainerKeep keep;
    ScanKeep scan;
    SES_msg_SetHighlight(kMenu, 2);
    if (hasSelection) {
        SES_msg_Show(kMsgSelectionHide);
        PickScan();
        event = Wait(kMask1_4_5_6);
        // No data gives up the selection and ends the row. A pick falls through to the loop below
        // with the selection untouched, and the other answers skip the loop.
        if (event == EV_NODATA) {
            MS_sel_HighlightSelection(0);
            MS_sel_ClearSelection();
            hasSelection = 0;
            return;
        }
    } else {
        SES_msg_Show(kMsgPickHide);
        PickScan();
        event = Wait(kMask1_5_6);
    }
    ElementHandle last{};
    Info lastInfo;
    for (int guard = 0; event == EV_LOCATOR && guard < kWalkBound; ++guard) {
        const edtcurve::Located l = edtcurve::Locate();
        const Info info = InfoOf(l.h);
        if (l.h.number != 0 && info.type != kViewType) {
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            MS_msg_ShowElementType(l.h);
            ShowElementContainer(l.h, info);
            Hide(l.h, info);
            last = l.h;
            lastInfo = info;
            SES_msg_Show(kMsgHidden);
            PickScan();
            event = Wait(kMask1_4_5_6);
            // Any answer but no data leaves the element hidden, and a pick is used at once as the
            // next element. No data brings back only the element hidden last; earlier ones stay
            // hidden.
            if (event != EV_NODATA) continue;
            ShowAgain(last, lastInfo);
        }
        SES_msg_Show(kMsgPickHide);
        PickScan();
        event = Wait(kMask1_5_6);
    }
}

void EDT_clean_PickAndDelete(std::int16_t hasSelection, std::int16_t& event) {
    std::int32_t deferred = 0;
    // The caller's setting is noted and put back at the end. The inner block makes the container
    // and scan keepers finish, with any redraw they cause, while erasing is still deferred.
    DSP_draw_GetDeferErase(deferred);
    DSP_draw_SetDeferErase(1);
    {
        ContainerKeep keep;
        ScanKeep scan;
        // The caller may come in with a pick already made; it is then taken as the first element
        // without asking again.
        if (event != EV_LOCATOR) {
            SES_msg_Show(kMsgPickDelete);
            PickScan();
            event = Wait(kMask1_5_6);
        }
        for (int guard = 0; event == EV_LOCATOR && guard < kWalkBound; ++guard) {
            const edtcurve::Located l = edtcurve::Locate();
            const Info info = InfoOf(l.h);
            const bool taken = l.h.number != 0 && info.type != kViewType;
            // A refused element gets its own message, and the next test then sends it the same way
            // as an empty pick, back to the question.
            if (taken && !Modifiable(l.h)) {
                SES_msg_ClearLine(3);
                SES_msg_Show(kMsgRefused);
                SES_msg_ClearLine(2);
            }
            if (!taken || !Modifiable(l.h)) {
                SES_msg_Show(kMsgPickDelete);
                PickScan();
                event = Wait(kMask1_5_6);
                continue;
            }
            ShowElementContainer(l.h, info);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            MS_msg_ShowElementType(l.h);
            // The element is only hidden here, and the next answer decides. Pick A, then B: A is
            // deleted and B hidden. No data then shows B again, while a function key would delete
            // B and end the loop.
            Hide(l.h, info);
            SES_msg_Show(kMsgNoDataRestores);
            PickScan();
            event = Wait(kMask1_4_5_6);
            if (event == EV_NODATA) {
                ShowAgain(l.h, info);
                // With a selection, the break leaves no data in event, so the calling loop goes on
                // to ask its selection question again.
                if (hasSelection) break;
                SES_msg_ClearLine(2);
                SES_msg_Show(kMsgPickDelete);
                PickScan();
                event = Wait(kMask1_5_6);
                continue;
            }
            DeleteHidden(l.h, info);
        }
    }
    DSP_draw_SetDeferErase(deferred);
}

void EDT_clean_DeletePicked(std::int16_t& hasSelection, std::int16_t& event) {
    ScanKeep scan;
    SES_msg_SetHighlight(kMenu, 3);
    // Cleared so that an event left by the previous row is not taken for a first pick or for the
    // end of this row.
    event = 0;
    for (int guard = 0; event != EV_FKEY && event != EV_COMMAND && guard < kWalkBound; ++guard) {
        if (!hasSelection) {
            EDT_clean_PickAndDelete(hasSelection, event);
            continue;
        }
        SES_msg_Show(kMsgSelectionDelete);
        PickScan();
        event = Wait(kMask1_4_5_6);
        if (event == EV_NODATA) {
            MS_sel_HighlightSelection(0);
            MS_sel_CheckSelectedSplines();
            SES_msg_Show(kMsgConfirmSelection);
            event = Wait(kMask1_4_5_6);
            // Only a second no data keeps the elements; a pick, a function key or a command
            // selection all delete the selection.
            if (event == EV_NODATA) {
                MS_sel_HighlightSelection(3);  // kept
            } else {
                Status st = 0;
                MS_sel_DeleteSelected(1, st);
            }
            // The list is emptied whether the elements were kept or deleted, so the next turn
            // works by picks. A pick that confirmed the deletion stays in event and becomes the
            // first element of that turn.
            MS_sel_ClearSelection();
            hasSelection = 0;
            if (event == EV_NODATA) event = 0;
        } else if (event == EV_LOCATOR) {
            EDT_clean_PickAndDelete(hasSelection, event);
        }
    }
}

int EDT_clean_DeleteSelectedPoints(std::int16_t& hasSelection) {
    int deleted = 0;
    ElementHandle restart{}, h{};
    MS_sel_NextSelected(restart, h);
    // The handles are gathered before anything is removed, because NextSelected goes on from the
    // previous element and the loop below takes those out of the list.
    std::vector<ElementHandle> selected;
    for (int guard = 0; h.number != 0 && guard < kWalkBound; ++guard) {
        selected.push_back(h);
        restart = h;
        MS_sel_NextSelected(restart, h);
    }
    for (const ElementHandle& e : selected) {
        // Every element leaves the selection, but only shown, modifiable points of subtype 0 are
        // deleted and counted. Style 7 is not tested here, unlike in the walk over a whole model.
        MS_sel_RemoveElement(e);
        const Info info = InfoOf(e);
        if (info.type == etype::point && info.subtype == 0 && info.shown && Modifiable(e)) {
            DSP_draw_ShowHide(3, e);
            ++deleted;
        }
    }
    MS_sel_ClearSelection();
    hasSelection = 0;
    return deleted;
}

int EDT_clean_DeleteModelPoints() {
    int count = 0;
    ForShownModels([&count] {
        // Set inside the function so that it holds for each model's walk. The last argument 0
        // keeps the walk to the current container.
        MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
        count += Walk([](const ElementHandle& h, const Info& info) {
            if (info.type != etype::point || info.subtype != 0 || !info.shown || info.style == 7 || !Modifiable(h)) return false;
            MS_sel_RemoveElement(h);
            DSP_draw_ShowHide(3, h);
            return true;
        });
    });
    return count;
}

int EDT_clean_DeletePoints(std::int16_t& hasSelection, std::int16_t& event) {
    SES_msg_SetHighlight(kMenu, 5);
    SES_msg_Show(hasSelection ? kMsgSelectedPoints : kMsgPoints);
    // Only no data deletes; a function key or command selection returns 0 and stays in event for
    // the command loop.
    event = Wait(kMask4_5_6);
    if (event != EV_NODATA) return 0;
    ScanKeep scan;
    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    if (hasSelection) {
        // The call clears hasSelection, so choosing the row again works on the points of the shown
        // models.
        const int n = EDT_clean_DeleteSelectedPoints(hasSelection);
        SES_msg_Show(n ? kMsgSelectedPointsDeleted : kMsgNoSelectedPoints);
        return n;
    }
    const int n = EDT_clean_DeleteModelPoints();
    SES_msg_Show(n ? kMsgPointsDeleted : kMsgNoPoints);
    return n;
}

void EDT_clean_Dimensions(int mode) {
    std::int32_t deferred = 0;
    DSP_draw_GetDeferErase(deferred);
    if (mode == 3 || mode == 4) DSP_draw_SetDeferErase(1);
    {
        ContainerKeep keep;
        ScanKeep scan;
        // Dimensions are on chain 7.
        MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, mode == 3 ? 0 : 1);
        Walk([mode](const ElementHandle& h, const Info& info) {
            if (!MS_elem_IsTypeInClass(3, info.type)) return false;
            // Modes 1 and 2 change only visibility and fall through to return false, so the walk
            // simply goes on to the next element.
            if (mode == 1 && !info.shown) MS_memb_ApplyToComposite(h, 6);
            if (mode == 2 && info.shown) MS_memb_ApplyToComposite(h, 7);
            if ((mode == 3 || mode == 4) && info.shown && Modifiable(h)) {
                std::uint32_t value = 0;
                // The value is compared as raw unsigned bits: 0xBF800000, an IEEE single of -1, is
                // above the limit and stays, while 0x3F800000, which is +1, is deleted. Exactly
                // 0x80000000 is not above it and is deleted too. Without a value read, the 0 set
                // here counts as not negative.
                MS_ann_ReadValueMember(h, 1, 0, &value);
                if (value > 0x80000000u) return false;  // a negative value stays
                std::int16_t type = 0, count = 0, refs = 0, firstLength = 0;
                MS_memb_GetMemberCount(h, type, count, refs, firstLength);
                MS_sel_RemoveElement(h);
                // Operation 5 deletes an element together with its members; one with no members is
                // deleted directly.
                if (type != 0 && count > 0) {
                    MS_memb_ApplyToComposite(h, 5);
                } else {
                    Status st = 0;
                    MS_elem_DeleteElement(h, st);
                }
                // True is returned without looking at st, because Walk checks the handle itself
                // and passes over an element that survived.
                return true;
            }
            return false;
        });
    }
    DSP_draw_SetDeferErase(deferred);
}

void EDT_clean_DimensionsInShownModels(int mode) {
    ElementHandle view{};
    // The view is noted before other models are selected and handed back once the first one is
    // current again.
    MS_cont_ViewOp(1, view);
    ForShownModels([mode] { EDT_clean_Dimensions(mode); });
    if (view.number != 0) MS_cont_ViewOp(3, view);
}

void EDT_clean_DeleteAnnotations(int mode) {
    ContainerKeep keep;
    ScanKeep scan;
    // Lines, notes, composites and the annotations of the 3000s.
    MS_scan_SetClasses(2, 5, 6, 7, 0, 0, 0, 0, mode == 2 ? 1 : 0);
    Walk([](const ElementHandle& h, const Info& info) {
        if (!info.shown || !Modifiable(h)) return false;
        // Subtypes 0, 1 and 3 to 8 pass; 2, negative ones and those from 9 on do not.
        const bool composite = info.type == etype::composite && info.subtype != 2 && info.subtype >= 0 && info.subtype <= 8;
        bool plain = (info.type == etype::line && info.style == 8) || composite;
        if (info.type == etype::note) {
            ElementHandle owner;
            std::int16_t ownerType[2] = {0, 0};
            // A note no dimension owns (the look-up names the note itself then).
            plain = MS_ref_GetFirstDimension(h, owner, ownerType) == 0;
        }
        if (plain) {
            MS_sel_RemoveElement(h);
            DSP_draw_ShowHide(3, h);
            return true;
        }
        // No value is read here, so dimensions that the deletion by mode 3 or 4 leaves for their
        // negative value are deleted as well.
        if (MS_elem_IsTypeInClass(3, info.type) || info.type == etype::label) {
            MS_sel_RemoveElement(h);
            MS_memb_ApplyToComposite(h, 5);
            return true;
        }
        return false;
    });
}

void EDT_clean_ForEachShownModel(int mode) {
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    if (DSP_dlist_GetMode() == 0 || isSub != 0) {
        // ForShownModels looks at write protection only while it goes through the list, so the
        // single-model case is tested here.
        if (MS_model_IsWriteProtected(MS_model_GetCurrentRow()) == 0) EDT_clean_DeleteAnnotations(mode);
        return;
    }
    ForShownModels([mode] { EDT_clean_DeleteAnnotations(mode); }, true);
}

void EDT_clean_Sequence(std::int16_t& event) {
    SES_msg_SetHighlight(kMenu, 8);
    SES_msg_Show(kMsgSequence1);
    event = Wait(kMask4_5_6);
    // Any answer but no data ends the row at this point; steps already carried out are not undone.
    if (event != EV_NODATA) return;
    EDT_clean_DimensionsInShownModels(3);
    SES_msg_Show(kMsgSequence2);
    event = Wait(kMask4_5_6);
    if (event != EV_NODATA) return;
    EDT_clean_ForEachShownModel(1);
    SES_msg_Show(kMsgSequence3);
    event = Wait(kMask4_5_6);
    if (event != EV_NODATA) return;
    // The last step repeats both deletions over all containers, where the first two kept to the
    // current one.
    EDT_clean_DimensionsInShownModels(4);
    EDT_clean_ForEachShownModel(2);
}

void EDT_cmd_F20CleanUp(std::int16_t& status) {
    std::int32_t deferred = 0;
    DSP_draw_GetDeferErase(deferred);
    DSP_draw_SetDeferErase(0);
    std::int16_t old = 0;
    SES_msg_SelectSection(kCleanSection, old);
    std::int16_t hasSelection = 0, row = 3;
    EDT_clean_InitMenu(hasSelection, row);
    std::int16_t event = 0;
    // Each turn runs one row and then picks the next: a function key names it, a command selection
    // leaves, and anything else falls back to row 3, deleting by picks.
    for (int guard = 0; guard < kWalkBound; ++guard) {
        bool known = true;
        switch (row) {
        case 1: EDT_clean_MarkPicked(event); break;
        case 2: EDT_clean_HidePicked(hasSelection, event); break;
        case 3: EDT_clean_DeletePicked(hasSelection, event); break;
        case 4: {
            SES_msg_SetHighlight(kMenu, 4);
            const std::int16_t checked = EDT_pack_CheckModel();
            // Results 0 and 20 let the compaction go ahead; any other is shown and the model is
            // left as it is.
            if (checked != 0 && checked != 20) {
                MS_msg_ShowMessageWords(kMsgCheckStatus, 1, &checked);
            } else {
                EDT_pack_CompactModel(1);
                SES_msg_Show(kMsgCompacted);
            }
            event = 0;
            break;
        }
        case 5: EDT_clean_DeletePoints(hasSelection, event); break;
        case 6:
        case 7:
            SES_msg_SetHighlight(kMenu, row);
            EDT_clean_DimensionsInShownModels(row == 6 ? 1 : 2);
            event = 0;
            break;
        case 8: EDT_clean_Sequence(event); break;
        // A key number without a row, such as 9, lands here and asks for an option. Only a
        // function key or command selection is let through, so the loop does not spin.
        default: known = false; break;
        }
        SES_msg_ClearLine(2);
        if (!known) {
            SES_msg_Show(kMsgChooseOption);
            SES_msg_SetHighlight(kMenu, 0);
            event = Wait(kMask5_6);
        }
        if (event == EV_FKEY) {
            SES_msg_ClearLine(3);
            std::int16_t group = 0, number = 0;
            edtcurve::LastKey(group, number);
            // The key number is taken as the row whatever its group; numbers outside 1 to 8 reach
            // the default case.
            row = number;
        } else if (event == EV_COMMAND) {
            break;
        } else {
            if (row != 4) SES_msg_ClearLine(3);
            row = 3;
            event = 0;
        }
    }
    status = 1;
    DSP_draw_SetDeferErase(deferred);
}

void EDT_cmd_RunF20(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F20CleanUp(status);
}
