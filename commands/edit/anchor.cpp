// commands/edit/anchor.cpp — a detail's anchor and its field notes: appending, removing,
// replacing, stepping and editing fields.
#include "commands/edit/anchor.h"

#include <algorithm>
#include <vector>

#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detailio.h"
#include "common/event.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/scan.h"

// Describes the anchor of the current detail. exists tells whether it has fields, while the handle
// can outlive them: after the last field goes, exists is 0 but the handle stays, and appending
// fills the same element again.
AnchorState ANCHORSTATE;

void EDT_anchor_Reset() { ANCHORSTATE = AnchorState{}; }

namespace {

constexpr std::int16_t kMenuFields = 9;
constexpr std::int16_t kMenuEnd = 10;
constexpr std::int16_t kAnchorType = etype::noteAnnotation;
constexpr std::int16_t kAnchorSubtype = 2;
constexpr std::int16_t kNoteType = etype::note;
constexpr std::int16_t kFieldNote = 4;
constexpr std::int16_t kFreeNote = 0;
constexpr std::int16_t kDetailWithAnchor = 1;
// The most fields an anchor's member list is read for.
constexpr int kFieldLimit = 2000;

constexpr std::int16_t kMsgFieldPick = 74, kMsgRemovePick = 75, kMsgNotFree = 76, kMsgNoAnchor = 77;
constexpr std::int16_t kMsgEmptyAnchor = 78, kMsgNewNote = 79, kMsgNotField = 80, kMsgReplacePick = 81;
constexpr std::int16_t kMsgFieldCount = 82, kMsgStep = 83, kMsgFieldNumber = 84;
constexpr std::int16_t kMsgDeleteIt = 48;

// The digits name the event classes let through, class n being the bit 0x8000 >> n. For 1, 5 and 6
// that is 0x4000 + 0x0400 + 0x0200 = 0x4600.
constexpr std::uint16_t kMask1_5_6 = 0x4600;
constexpr std::uint16_t kMask1_3_4_5_6 = 0x5E00;
constexpr std::uint16_t kMask1_4_5_6 = 0x4E00;
constexpr std::uint16_t kMask4_5_6 = 0x0E00;
constexpr std::uint16_t kMask5_6 = 0x0600;

struct Kind {
    std::int16_t type = 0, subtype = 0;
};
Kind kindOf(const ElementHandle& h) {
    Kind k;
    std::int16_t flag = 0, len = 0;
    MS_elem_GetType(h, k.type, k.subtype, flag, len);
    return k;
}

// Reads all ten attribute words and writes them back with only word 1 changed, so the other
// attributes survive.
void setSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[10] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes10(h, rec, len);
    rec[1] = subtype;
    MS_attr_SetElementAttributes(h, rec);
}

// The field notes of the anchor, in field order (read within its list).
std::vector<ElementHandle> fields() {
    std::vector<ElementHandle> out;
    const AnchorState& a = ANCHORSTATE;
    // Callers must set exists before they count fields, or they get an empty list.
    if (a.exists == 0) return out;
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(a.anchor, type, count, refs, firstlen);
    // Guards the allocation against a bad count: a negative one gives 0, and 2500 is cut to 2000.
    // Entries left with number 0 are dropped below, so the result can be shorter than the stored
    // count.
    const int n = std::clamp<int>(count, 0, kFieldLimit);
    out.resize(static_cast<std::size_t>(n));
    if (n > 0) MS_memb_ReadMemberHandles(a.anchor, n, 0, out.data());
    std::erase_if(out, [](const ElementHandle& h) { return h.number == 0; });
    return out;
}

// The workers use op 2 to mark the fields on entry and op 1 to unmark them on the way out. Only
// notes still in the list are reached, so a note that leaves it must be unmarked separately.
void markFields(int op) {
    for (const ElementHandle& h : fields()) MS_elem_SetMarkFlag(op, h);
}

// Each worker works in the current detail, opened again as the sub-container.
void openDetail() {
    MS_model_SelectWork();
    if (DETAILSTATE.container.number != 0) MS_cont_SetOpenSub(1, DETAILSTATE.container);
}

// The picked element of the current locator event.
ElementHandle picked() { return edtcurve::Locate().h; }

// Type and subtype alone are not enough, since a note can be a field of another detail's anchor.
// It must also be in this anchor's list.
bool isField(const ElementHandle& h) {
    const Kind k = kindOf(h);
    if (k.type != kNoteType || k.subtype != kFieldNote) return false;
    const std::vector<ElementHandle> f = fields();
    return std::find(f.begin(), f.end(), h) != f.end();
}

// Asking for the free subtype keeps a note from being entered twice or shared by two anchors,
// because a note that becomes a field changes its subtype.
bool isFreeNote(const ElementHandle& h) {
    const Kind k = kindOf(h);
    return k.type == kNoteType && k.subtype == kFreeNote && h.model == MS_model_GetWorkRow();
}

// The note itself stays in the model and becomes free again. The count is taken anew from the
// list, and losing the last field clears exists.
void removeField(const ElementHandle& note) {
    Status st = 0;
    MS_memb_RemoveMember(ANCHORSTATE.anchor, note, st);
    setSubtype(note, kFreeNote);
    ANCHORSTATE.count = static_cast<std::int16_t>(fields().size());
    if (ANCHORSTATE.count == 0) ANCHORSTATE.exists = 0;
}

// The anchor of the current detail: its first 3011 of subtype 2 when the
// detail has subtype 1.
void findAnchor() {
    // Cleared first, so that an early return cannot leave the anchor of the detail handled before.
    EDT_anchor_Reset();
    const ElementHandle d = DETAILSTATE.container;
    if (d.number == 0 || kindOf(d).type != etype::namedContainer ||
        kindOf(d).subtype != kDetailWithAnchor) return;
    openDetail();
    const ScanStateGuard keep;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    // The bound ends the walk even if the chain of elements runs in a circle. The state then stays
    // empty, as for a detail without an anchor.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at{}, next{};
    for (std::int64_t step = 0; step < limit; ++step) {
        MS_cont_NextElement(at, next);
        if (next.number == 0) return;
        const Kind k = kindOf(next);
        if (k.type == kAnchorType && k.subtype == kAnchorSubtype) {
            ANCHORSTATE.anchor = next;
            // Has to precede the count on the next line, because fields() returns nothing while
            // exists is 0.
            ANCHORSTATE.exists = 1;
            ANCHORSTATE.count = static_cast<std::int16_t>(fields().size());
            return;
        }
        at = next;
    }
}

}  // namespace

void EDT_anchor_AppendFields(std::int16_t& event) {
    AnchorState& a = ANCHORSTATE;
    openDetail();
    markFields(2);
    for (;;) {
        SES_msg_ClearLine(2);
        // Shows the number the next note will get: with two fields present, 3.
        edtcurve::ShowInt(kMsgFieldPick, a.count + 1);
        event = edtcurve::Wait(kMask1_5_6);
        if (event == EV_FKEY || event == EV_COMMAND) break;
        if (event != EV_LOCATOR) continue;
        const ElementHandle note = picked();
        if (!isFreeNote(note)) continue;
        Status err = 0;
        // The anchor is created only when the first note is picked, so leaving without a pick
        // stores nothing. The type check also replaces a handle that no longer leads to an anchor.
        if (a.anchor.number == 0 || kindOf(a.anchor).type != kAnchorType) {
            std::uint16_t serial = 0;
            // A member list of one dword: the count word and no member yet.
            MS_elem_StoreEmptyElement(kAnchorType, kAnchorSubtype, -2, serial, a.anchor, err);
            if (err == 0) {
                MS_cont_CommitOrRollback(1);
                // findAnchor looks only into details of this subtype, so without this step the new
                // anchor would not be found the next time.
                setSubtype(DETAILSTATE.container, kDetailWithAnchor);
            }
        }
        // Positions count from 0, so the present count is the place just after the last field:
        // with three fields the note goes to position 3.
        if (err == 0) MS_memb_SetMembers(a.anchor, 1, a.count, &note, err);
        if (err != 0) {
            SES_msg_Show(edtdetail::kMsgStoreFull);
            event = edtcurve::Wait(kMask5_6);
            break;
        }
        a.exists = 1;
        setSubtype(note, kFieldNote);
        MS_elem_SetMarkFlag(2, note);
        a.count = static_cast<std::int16_t>(fields().size());
    }
    markFields(1);
}

// A picked field is removed after a no-data confirmation, and any other answer keeps it. No data
// at the first prompt turns to the anchor as a whole.
void EDT_anchor_RemoveFields(std::int16_t& event) {
    AnchorState& a = ANCHORSTATE;
    openDetail();
    markFields(2);
    for (;;) {
        SES_msg_Show(kMsgRemovePick);
        event = edtcurve::Wait(kMask1_3_4_5_6);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (event == EV_FKEY || event == EV_COMMAND) break;
        if (event == EV_LOCATOR) {
            const ElementHandle note = picked();
            if (!isField(note)) {
                SES_msg_Show(kMsgNotField);
                continue;
            }
            SES_msg_Show(kMsgDeleteIt);
            const std::int16_t answer = edtcurve::Wait(kMask1_4_5_6);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            if (answer == EV_NODATA) {
                // Unmarked while still a field, because the closing markFields(1) no longer
                // reaches it after the removal.
                MS_elem_SetMarkFlag(1, note);
                removeField(note);
            }
            // With the last field gone the event is still the locator, so EditFields runs this row
            // again, finds no anchor, says so and falls back to appending.
            if (a.exists == 0) break;
            continue;
        }
        if (event != EV_NODATA) continue;
        // The whole anchor: no data keeps its fields, a key empties it.
        markFields(1);
        SES_msg_Show(kMsgEmptyAnchor);
        const std::int16_t answer = edtcurve::Wait(kMask4_5_6);
        if (answer == EV_NODATA) {
            markFields(2);
            continue;
        }
        // fields() is evaluated once, so the loop walks its own copy of the handles while
        // removeField shortens the stored list.
        for (const ElementHandle& note : fields()) removeField(note);
        a.count = 0;
        a.exists = 0;
        // The key that confirmed the emptying is passed on, so EditFields acts on it as on any
        // other key.
        event = answer;
        break;
    }
    markFields(1);
}

// The outer loop picks the field to replace, the inner one the free note that takes its place. A
// refused note asks only for another note and keeps the chosen field.
void EDT_anchor_ReplaceField(std::int16_t& event) {
    AnchorState& a = ANCHORSTATE;
    openDetail();
    markFields(2);
    for (;;) {
        SES_msg_Show(kMsgReplacePick);
        event = edtcurve::Wait(kMask1_5_6);
        if (event == EV_FKEY || event == EV_COMMAND) break;
        if (event != EV_LOCATOR) continue;
        const ElementHandle old = picked();
        if (!isField(old)) {
            SES_msg_Show(kMsgNotField);
            continue;
        }
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        bool done = false;
        while (!done) {
            SES_msg_Show(kMsgNewNote);
            event = edtcurve::Wait(kMask1_5_6);
            if (event == EV_FKEY || event == EV_COMMAND) break;
            if (event != EV_LOCATOR) continue;
            const ElementHandle note = picked();
            if (!isFreeNote(note)) {
                SES_msg_Show(kMsgNotFree);
                continue;
            }
            const std::vector<ElementHandle> f = fields();
            const auto at = std::find(f.begin(), f.end(), old);
            if (at == f.end()) break;
            Status err = 0;
            // The new note is written at the old one's index and the old one is then removed,
            // which keeps the field order: replacing B in A, B, C with N gives A, N, C. The number
            // of fields does not change, so count is left alone.
            MS_memb_SetMembers(a.anchor, 1, static_cast<int>(at - f.begin()), &note, err);
            if (err != 0) {
                SES_msg_Show(kMsgNotFree);
                continue;
            }
            Status st = 0;
            MS_memb_RemoveMember(a.anchor, old, st);
            setSubtype(old, kFreeNote);
            MS_elem_SetMarkFlag(1, old);
            setSubtype(note, kFieldNote);
            MS_elem_SetMarkFlag(2, note);
            done = true;
        }
        // The inner loop was left without a replacement, so the option ends and hands on the event
        // that ended it.
        if (!done) break;
    }
    markFields(1);
}

void EDT_anchor_StepFields(std::int16_t& event) {
    openDetail();
    const std::vector<ElementHandle> f = fields();
    edtcurve::ShowInt(kMsgFieldCount, static_cast<int>(f.size()));
    std::size_t at = f.size();  // no field shown yet
    for (;;) {
        SES_msg_Show(kMsgStep);
        event = edtcurve::Wait(kMask4_5_6);
        if (event == EV_FKEY || event == EV_COMMAND) break;
        if (event != EV_NODATA || f.empty()) continue;
        if (at < f.size()) MS_elem_SetMarkFlag(1, f[at]);
        // Wraps round at the end. With three fields the start value 3 leads to 0, shown as field
        // 1, then come 1, 2 and 0 again. The list is read once, as stepping does not alter it.
        at = at + 1 < f.size() ? at + 1 : 0;
        edtcurve::ShowInt(kMsgFieldNumber, static_cast<int>(at + 1));
        MS_elem_SetMarkFlag(2, f[at]);
    }
    if (at < f.size()) MS_elem_SetMarkFlag(1, f[at]);
}

void EDT_anchor_EditFields(std::int16_t& event) {
    SES_msg_Erase(0);
    findAnchor();
    std::int16_t row = 1;
    for (;;) {
        SES_msg_ShowOnLine(kMenuFields, row);
        SES_msg_ShowOnLine(kMenuEnd, 0);
        std::int16_t ev = 0;
        // Rows 2 to 4 work on existing fields. Without any, the message is shown and the loop goes
        // on with row 1, which can create the anchor.
        if (row != 1 && ANCHORSTATE.exists == 0) {
            SES_msg_Show(kMsgNoAnchor);
            row = 1;
            continue;
        }
        switch (row) {
        case 2: EDT_anchor_RemoveFields(ev); break;
        case 3: EDT_anchor_ReplaceField(ev); break;
        case 4: EDT_anchor_StepFields(ev); break;
        default: EDT_anchor_AppendFields(ev); break;
        }
        SES_msg_ClearLine(3);
        if (ev == EV_COMMAND) {
            event = EV_COMMAND;
            break;
        }
        if (ev != EV_FKEY) continue;
        std::int16_t group = 0, number = 0;
        edtcurve::LastKey(group, number);
        // Keys 1 to 4 of the field menu switch the row here. Any other function key ends the
        // editing and is returned as EV_FKEY, leaving its meaning to the caller.
        if (group == kMenuFields && number >= 1 && number <= 4) {
            row = number;
            continue;
        }
        event = EV_FKEY;
        break;
    }
    SES_msg_Erase(kMenuFields);
    SES_msg_Erase(kMenuEnd);
    SES_msg_Erase(0);
}
