// commands/annotate/rec.cpp — option 5 of the annotation-editing command:
// item records inspected, edited (deleted, members changed, records nested
// and taken out, members selected, renamed), stepped through and finished.
#include "commands/annotate/rec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "commands/annotate/services.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/item.h"
#include "store/macro.h"
#include "store/rec.h"
#include "store/attr.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/text.h"

// Lets the user browse, edit and finish item records, all through one shared state that holds the
// current record, its name and its counts. The command loop at the end picks a sub-option and runs
// its worker; the worker hands back the event that ended it, and a function key among these
// chooses what runs next. The edit sub-option works the same way one level down with its own
// workers. Whoever changes the current record or its members has to refresh the counts afterwards,
// because the messages print the state and not the store. Stepping, nesting and deleting all rest
// on a fresh walk of the container's chain, so no list of records is kept between calls.
ItemRecordsState ITEMRECORDS;

// Drops the pending mark and the nesting figures together with the current record. Only the state
// is replaced; no element of the store is touched.
void ANN_rec_ResetState() { ITEMRECORDS = ItemRecordsState{}; }

namespace {

// Menus of section 10 used here: 6 the way out, 10 the sub-options, 12
// next and previous, 13 the edit's workers.
constexpr std::int16_t kMenuExit = 6, kMenuSubOptions = 10, kMenuStep = 12, kMenuEdit = 13;
// For waits where a worker has nothing left to offer. The event that ends such a wait goes up
// through status and decides what runs next.
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
// For the wait after a store call has failed with message 90: the worker then returns with a
// command, which also ends the loops of its callers.
constexpr std::uint16_t kMaskCommandOnly = 0x0200;

// Every wait of the file goes through here. The loops below have no branch for SES_EVENT_ENDED;
// ANN_rec_Rename, for one, answers an event it does not know by prompting again, so without the
// mapping it would never end.
std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

// The callers rely on the key staying readable: ANN_rec_Delete looks at it, returns EV_FKEY, and
// the edit's dispatch then reads the same key again to find the next worker.
void key(std::int16_t& group, std::int16_t& item) { SES_input_GetLastKey(group, item); }

// The status is dropped on purpose of the callers' simplicity: without a current record
// ANN_rec_Counts leaves a blank name and three zeros, which is just what the state should hold
// then.
void readCounts() {
    std::int16_t st = 0;
    ANN_rec_Counts(ITEMRECORDS.current, ITEMRECORDS.name, ITEMRECORDS.owners, ITEMRECORDS.plain, ITEMRECORDS.records,
                   st);
}

// Messages 84 (number and name) and 85 (the three counts).
void showRecord() {
    if (ITEMRECORDS.current.number == 0) return;
    ANN_item_ShowNameMessage(84, ITEMRECORDS.current, ITEMRECORDS.name);
    // The message takes the owners last, while ANN_rec_Counts delivers them first; the order here
    // belongs to the text of message 85.
    const std::int32_t counts[3] = {ITEMRECORDS.plain, ITEMRECORDS.records, ITEMRECORDS.owners};
    MS_msg_ShowMessageValues(85, 3, counts);
}

// Callers mark a record with op 2 when it is located and with op 1 when they leave it. The zero
// handle is skipped, so they need not test for a record first.
void mark(const ElementHandle& h, int op) {
    if (h.number != 0) MS_elem_SetMarkFlag(op, h);
}

void drawElement(const ElementHandle& h, int op = 0) {
    if (h.number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

void redrawContainer() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, {}, drawn);
    DSP_draw_Element(1, 0, {}, drawn);
}

// The list has an entry at position 0 that does not count as a member: callers start at 1, and a
// size of 1 or less means a record without members. The result is a copy, so references may be
// removed while a caller loops over it, but it has to be read again to see the change.
std::vector<ElementHandle> membersOf(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    std::vector<ElementHandle> out(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, out.data());
    return out;
}

// Unlike membersOf, this list has no leading entry to skip: owners start at position 0. They can
// be elements of any type, so callers filter them.
std::vector<ElementHandle> ownersOf(const ElementHandle& h) {
    const int n = MS_ref_CountBackReferences(h);
    std::vector<ElementHandle> out(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) MS_ref_ReadBackReferences(h, n, 0, out.data());
    return out;
}

// The records of the current container on the 3000s chain, in chain order.
std::vector<ElementHandle> containerRecords() {
    std::vector<ElementHandle> out;
    // Has to stand before MS_scan_SetClasses, so that the guard already exists when the scan
    // settings are changed for this walk.
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    // Bounds the walk in case the chain leads back into itself; the regular end is the zero
    // handle. With a limit of 3, steps runs from 0 to 3 and at most four elements are looked at.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        // The element just reached is kept apart from next, because the call at the end of the
        // loop reads the one and writes the other.
        at = next;
        if (ANN_rec_IsRecord(at)) out.push_back(at);
        MS_cont_NextElement(at, next);
    }
    return out;
}

// The first record among e's owners after position `after` (0-based; -1 from
// the start): its position, or -1.
int recordOwner(const ElementHandle& e, int after, ElementHandle& owner) {
    // The owners are read anew on each call, so a position handed back by an earlier call is good
    // only while the references to e stay unchanged. After a return of 2 the next search starts at
    // 3; with -1 it starts at 0.
    const std::vector<ElementHandle> owners = ownersOf(e);
    for (int i = after + 1; i < static_cast<int>(owners.size()); ++i)
        if (ANN_rec_IsRecord(owners[static_cast<std::size_t>(i)])) {
            owner = owners[static_cast<std::size_t>(i)];
            return i;
        }
    // Clears the output so that a caller cannot go on with the owner of an earlier call.
    owner = ElementHandle{};
    return -1;
}

// Draws and marks nothing; that is left to the caller. Setting the handle without readCounts would
// show the new record under the name and counts of the old one.
void makeCurrent(const ElementHandle& h) {
    ITEMRECORDS.current = h;
    readCounts();
}

// The element of the last locator event.
ElementHandle located() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    // The picked element goes first and the resolved one is the fallback. If both are zero, the
    // zero handle comes back, and callers have to cope with that.
    return picked.number != 0 ? picked : h;
}

std::string typedText() {
    std::int16_t length = 0;
    std::uint8_t text[kTypedTextBytes] = {};
    SES_text_GetTyped(length, text);
    // The reported length is not relied on: a negative one gives an empty string, and one beyond
    // the buffer is cut to kTypedTextBytes - 1.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1)));
}

// The record a typed marked number or name names in the current container:
// 0 found, 1 not found.
int findTyped(ElementHandle& h) {
    h = ANN_input_FindMarked();
    // A numbered item of another kind may answer to the number or name as well. It counts as not
    // found here, and h is cleared so that only a record can come out.
    if (!ANN_rec_IsRecord(h)) h = ElementHandle{};
    return h.number != 0 ? 0 : 1;
}

// Numbered items among the members are passed over, so a nested record keeps the marks that other
// steps gave it.
void markMembers(const ElementHandle& record, int op) {
    const std::vector<ElementHandle> m = membersOf(record);
    for (std::size_t i = 1; i < m.size(); ++i) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(m[i], type, subtype, flag, len);
        if (type != etype::numberedItem) mark(m[i], op);
    }
}

// Reads the whole attribute record, changes word 1 and writes everything back, so the other
// attributes survive. If word 0 is still zero after the read, nothing is written.
void setSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] == 0) return;
    rec[1] = subtype;
    MS_attr_PackDirectoryEntry(h, rec);
}

std::int16_t subtypeOf(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return subtype;
}

// Cuts or pads to exactly n characters: "abc" with n = 5 becomes "ABC" and two blanks. Comparing
// such a text ignores case, trailing blanks and whatever was typed past position n. The cast to
// unsigned char is needed because toupper is undefined for negative values.
std::string upperPadded(const std::string& s, std::size_t n) {
    std::string out = s.substr(0, std::min(s.size(), n));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.resize(n, ' ');
    return out;
}

// Removes member m from record r, clearing m's protect flag unless another
// protected element still refers to it.
void takeOut(const ElementHandle& r, const ElementHandle& m) {
    if (ANN_item_IsProtected(m)) {
        bool held = false;
        // The owners are read while r still refers to m, so r has to be passed over by number.
        // Otherwise a protected r would count as another holder and the flag would never be
        // cleared.
        for (const ElementHandle& o : ownersOf(m))
            if (o.number != 0 && o.number != r.number && ANN_item_IsProtected(o)) held = true;
        if (!held) ANN_item_SetProtect(m, false);
    }
    Status st = 0;
    MS_ref_RemoveReference(r, m, st);
}

// Deletes the current record; the next one becomes current.
void deleteCurrent() {
    const ElementHandle old = ITEMRECORDS.current;
    // The step comes before the release because ANN_rec_Step finds its place by looking up the
    // current record in the chain. Once the record was gone, the step would start over at the
    // first one instead of going to the successor.
    ANN_rec_Step(0, 1);
    // Stepping wraps around, so arriving at the same record means it was the only one. The state
    // is then emptied, and callers test for number 0 to see that nothing is left to edit.
    if (ITEMRECORDS.current == old) {
        ANN_rec_Release(old);
        ITEMRECORDS.current = ElementHandle{};
        readCounts();
        return;
    }
    ANN_services().refreshAll();
    SES_msg_ClearLine(3);
    ANN_rec_Release(old);
    // Tested again because the release may have changed more than the old record. If the successor
    // no longer reads as a record, ANN_rec_Step does not find it in the chain and takes the first
    // one, or none.
    if (!ANN_rec_IsRecord(ITEMRECORDS.current)) {
        ANN_rec_Step(1, 1);
    } else {
        drawElement(ITEMRECORDS.current);
        readCounts();
        showRecord();
    }
}

}  // namespace

// The type alone is not enough: numbered items of any kind but kItemNone are refused.
// ANN_rec_Counts tests only the type, so its records figure can include items that this function
// turns down.
bool ANN_rec_IsRecord(const ElementHandle& h) {
    if (h.number == 0) return false;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    return type == etype::numberedItem && ANN_item_KindOf(h) == kItemNone;
}

void ANN_rec_Counts(const ElementHandle& record, char name[kRecordNameChars], std::int16_t& owners,
                    std::int16_t& plain, std::int16_t& records, std::int16_t& status) {
    // The outputs are set before anything can fail. A zero handle or an element of type 0 thus
    // yields a blank name, zeros and status 1.
    std::memset(name, ' ', kRecordNameChars);
    owners = plain = records = 0;
    status = 1;
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(record, type, count, refs, firstlen);
    if (record.number == 0 || type == 0) return;
    const std::vector<ElementHandle> m = membersOf(record);
    for (const ElementHandle& e : m) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(e, t, s, f, l);
        if (t == etype::numberedItem) ++records;
    }
    // count includes the entry at position 0, hence the extra 1: a count of 6 with 2 numbered
    // items leaves 3 plain members. An empty list would give -1, which the max turns into 0.
    plain = static_cast<std::int16_t>(std::max(0, count - records - 1));
    owners = static_cast<std::int16_t>(MS_ref_CountBackReferences(record));
    // Only numbered items are asked for a name; for other elements the blanks set above remain.
    if (type == etype::numberedItem) {
        Status err = 0;
        MS_item_GetName(record, name, err);
    }
    status = 0;
}

// Text that starts with the marker is looked up by number only and does not fall back to the name.
// A record whose name itself begins with the marker is therefore reached through its number.
ElementHandle ANN_input_FindMarked() {
    std::int16_t number = 0, result = 0;
    char name[kRecordNameChars];
    ANN_input_ReadMarkedNumber(number, name, result);
    ElementHandle h;
    if (result == 1) {
        Status err = 1;
        MS_item_NumberOp(kItemFind, h, number, err);
        if (err != 0) h = ElementHandle{};
    } else {
        MS_item_FindByName(name, h);
    }
    return h;
}

void ANN_input_ReadMarkedNumber(std::int16_t& number, char name[kRecordNameChars], std::int16_t& result) {
    std::string line = typedText();
    if (line.size() > 80) line.resize(80);
    std::memset(name, ' ', kRecordNameChars);
    // The name is padded with blanks to kRecordNameChars and has no closing zero, so it must be
    // handled by its fixed length. Longer input is cut.
    std::memcpy(name, line.data(), std::min<std::size_t>(line.size(), kRecordNameChars));
    number = 0;
    result = 2;
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] != kSequenceMarker) return;
    result = 1;
    // Digits after the marker; a number past the highest sequence finds nothing.
    long value = 0;
    // The digits have to follow the marker directly: the marker with "12ab" gives 12, the marker
    // with " 12" gives 0. The limit is tested after each digit, so a long run of digits stops well
    // before value could overflow.
    for (std::size_t i = first + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > kHighestSequence) {
            value = 0;
            break;
        }
    }
    number = static_cast<std::int16_t>(value);
}

void ANN_item_ShowNameMessage(std::int16_t message, const ElementHandle& item, const char name[kRecordNameChars]) {
    // Two slots of kRecordNameChars + 1 bytes each, zeroed at the start. Each copy fills
    // kRecordNameChars bytes and so leaves a closing zero behind it; the second text has to begin
    // at kRecordNameChars + 1.
    char fields[2 * (kRecordNameChars + 1)] = {};
    // Message 4 has a single field, the name, so neither the item nor its number is looked up.
    if (message == 4) {
        std::memcpy(fields, name, kRecordNameChars);
        MS_msg_ShowMessageStrings(message, 1, fields);
        return;
    }
    // MS_item_NumberOp takes its handle by a reference it may write to, so it gets a copy of the
    // const argument.
    ElementHandle h = item;
    std::int16_t number = 0;
    Status err = 1;
    MS_item_NumberOp(kItemNumberOf, h, number, err);
    char digits[kRecordNameChars + 1];
    // Left-justified in 20 columns: 7 becomes "7" and 19 blanks, and a failed lookup shows 0. The
    // width has to keep pace with kRecordNameChars, as that many bytes are copied next.
    std::snprintf(digits, sizeof digits, "%-20d", err == 0 ? number : 0);
    std::memcpy(fields, digits, kRecordNameChars);
    std::memcpy(fields + kRecordNameChars + 1, name, kRecordNameChars);
    MS_msg_ShowMessageStrings(message, 2, fields);
}

// Any direction other than 1 goes backwards, and both ends wrap: with the chain A, B, C a step
// forward from C gives A and a step back from A gives C. A current record that is not in the
// chain, or none at all, leads to the first record going forward and to the last going back. The
// counts are refreshed in every case, the screen only when show is 1.
void ANN_rec_Step(std::int16_t show, std::int16_t direction) {
    const std::vector<ElementHandle> all = containerRecords();
    if (all.empty()) {
        ITEMRECORDS.current = ElementHandle{};
    } else {
        auto at = std::find(all.begin(), all.end(), ITEMRECORDS.current);
        if (at == all.end()) {
            ITEMRECORDS.current = direction == 1 ? all.front() : all.back();
        } else if (direction == 1) {
            ITEMRECORDS.current = (at + 1 == all.end()) ? all.front() : *(at + 1);
        } else {
            ITEMRECORDS.current = (at == all.begin()) ? all.back() : *(at - 1);
        }
    }
    readCounts();
    if (show == 1) {
        ANN_services().refreshAll();
        SES_msg_ClearLine(3);
        if (ITEMRECORDS.current.number != 0) {
            drawElement(ITEMRECORDS.current);
            showRecord();
        }
    }
    MS_scan_Reset();
}

// Walks the chain once and remembers the last match seen before e. With P of type 5, Q of type 7
// and then e, type 5 gives P, and type 0 gives Q because it accepts everything. If the walk does
// not meet e, previous stays zero even when matches were seen. The scan classes are not set here,
// so the caller's settings decide which elements are visited.
void ANN_rec_PrevOfType(std::int16_t type, const ElementHandle& e, ElementHandle& previous) {
    previous = ElementHandle{};
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next, last;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        at = next;
        if (at == e) {
            previous = last;
            return;
        }
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(at, t, s, f, l);
        if (type == 0 || t == type) last = at;
        MS_cont_NextElement(at, next);
    }
}

namespace {

// Records reachable from h through owners (up) or record members (down),
// at most 10 levels; depth = the deepest level reached.
void reach(const ElementHandle& h, bool up, int level, std::set<std::uint16_t>& seen, int& depth) {
    if (level >= 10) return;
    const std::vector<ElementHandle> next = up ? ownersOf(h) : membersOf(h);
    // Owner lists are read from 0, member lists from 1, past their leading entry.
    for (std::size_t i = up ? 0 : 1; i < next.size(); ++i) {
        const ElementHandle& n = next[i];
        if (!ANN_rec_IsRecord(n)) continue;
        // Raised before the test for records already seen, so a record met again on a longer path
        // still counts. A direct neighbour of the starting record, found at level 0, gives depth
        // 1.
        depth = std::max(depth, level + 1);
        // Keeps a cycle of records from being walked round and round.
        if (!seen.insert(n.number).second) continue;
        reach(n, up, level + 1, seen, depth);
    }
}

}  // namespace

void ANN_rec_CheckNesting(std::int16_t& status, const ElementHandle& current, const ElementHandle& candidate,
                          std::int16_t& depth) {
    depth = 0;
    // Refused before any walk, so the nesting figures in the state still belong to the pair
    // checked before.
    if (current == candidate) {
        status = 1;
        return;
    }
    std::set<std::uint16_t> above, below, aboveCandidate, belowCurrent;
    int up = 0, down = 0, unused = 0;
    reach(current, true, 0, above, up);
    reach(candidate, false, 0, below, down);
    // These two walks look at the same relation from the other side. Their depth is of no interest
    // and goes to a throwaway variable; up and down must come from the first two walks alone.
    reach(current, false, 0, belowCurrent, unused);
    reach(candidate, true, 0, aboveCandidate, unused);
    ITEMRECORDS.nestMarker = 1;
    ITEMRECORDS.depthAbove = static_cast<std::int16_t>(up);
    ITEMRECORDS.depthBelow = static_cast<std::int16_t>(down);
    // A candidate above the current record would close a cycle, and one already below it is nested
    // there, directly or further down. Both are refused with status 1, which also keeps a record
    // from being nested twice.
    if (above.count(candidate.number) || below.count(current.number) || belowCurrent.count(candidate.number) ||
        aboveCandidate.count(current.number)) {
        status = 1;
        return;
    }
    // The 1 is the new link itself: with 2 levels above the current record and 1 below the
    // candidate, the result is 2 + 1 + 1 = 4. Status 2 means the records are unrelated but the
    // chain would exceed kMaxRecordNesting.
    depth = static_cast<std::int16_t>(up + down + 1);
    status = depth > kMaxRecordNesting ? 2 : 0;
}

// Does not look at the shared state. A caller that releases the current record has to move the
// state on itself, as deleteCurrent does.
void ANN_rec_Release(const ElementHandle& record) {
    if (record.number == 0) return;
    ANN_item_Release(record);
    MS_ann_TrimValueMember(record, 5, 0);
    ANN_services().detachMembers(record);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    // The type is read only now, after the items and members were detached. If those steps left no
    // numbered item behind the handle, there is nothing to remove.
    MS_elem_GetType(record, type, subtype, flag, len);
    if (type == etype::numberedItem) {
        Status st = 0;
        MS_elem_RemoveElement(record, st);
    }
}

void ANN_rec_SelectRecordMembers() {
    MS_sel_ClearSelection();
    const std::vector<ElementHandle> m = membersOf(ITEMRECORDS.current);
    for (std::size_t i = 1; i < m.size(); ++i) MS_sel_AddElement(m[i]);
    // Records in the selection are replaced by their members; each record
    // is expanded once, so that records nested in a cycle end too.
    std::set<std::uint16_t> expanded;
    // The record itself counts as expanded from the start. Say it holds e1 and R, and R holds e2
    // and the record: the first pass replaces R by e2 and the record, the second only takes the
    // record out, and e1 and e2 remain.
    expanded.insert(ITEMRECORDS.current.number);
    for (bool again = true; again;) {
        again = false;
        std::vector<ElementHandle> records;
        ElementHandle restart, s;
        // Records are collected first and replaced after the walk, because the walk goes on from
        // the last handle it returned and would lose its place if that one left the selection.
        for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
            restart = s;
            std::int16_t t = 0, st = 0, f = 0, l = 0;
            MS_elem_GetType(s, t, st, f, l);
            if (t == etype::numberedItem) records.push_back(s);
        }
        for (const ElementHandle& r : records) {
            MS_sel_RemoveElement(r);
            // A record met again is taken out but not expanded, and it does not ask for another
            // pass. Since each record can ask only once, the outer loop ends.
            if (!expanded.insert(r.number).second) continue;
            const std::vector<ElementHandle> rm = membersOf(r);
            for (std::size_t i = 1; i < rm.size(); ++i) MS_sel_AddElement(rm[i]);
            again = true;
        }
    }
}

void ANN_rec_Inspect(std::int16_t& status) {
    if (ITEMRECORDS.current.number == 0) {
        SES_msg_Show(22);
        status = wait(kMaskKeyOrCommand);
        SES_msg_ClearLine(2);
        return;
    }
    bool found = false;
    ElementHandle element;
    int position = -1;
    for (;;) {
        std::uint16_t mask = 0x4600;
        if (!found) {
            SES_msg_Show(91);
        } else {
            SES_msg_Show(92);
            showRecord();
            // Once a record is found, a no-data event is let in as well; it moves on to the next
            // record that owns the same element.
            mask = 0x4e00;
        }
        status = wait(mask);
        if (status == EV_LOCATOR) {
            // The old mark has to go before makeCurrent replaces the handle it hangs on. After a
            // miss found is false, so the mark is not taken off a second time on the way out.
            if (found) mark(ITEMRECORDS.current, 1);
            element = located();
            MS_msg_ShowElementType(element);
            ElementHandle owner;
            position = recordOwner(element, -1, owner);
            if (position >= 0) {
                makeCurrent(owner);
                mark(owner, 2);
                found = true;
            } else {
                found = false;
                SES_msg_Show(87);
            }
        } else if (status == EV_NODATA) {
            ElementHandle owner;
            // Continues after the owner shown last. At the end of the list message 86 appears
            // while position and the marked record stay as they are, so the search does not wrap.
            const int next = found ? recordOwner(element, position, owner) : -1;
            if (next >= 0) {
                mark(ITEMRECORDS.current, 1);
                makeCurrent(owner);
                mark(owner, 2);
                position = next;
            } else {
                SES_msg_Show(86);
            }
        } else if (status == EV_FKEY || status == EV_COMMAND) {
            break;
        }
    }
    if (found) mark(ITEMRECORDS.current, 1);
    SES_msg_ClearLine(3);
}

void ANN_rec_Finish(std::int16_t& status) {
    if (ITEMRECORDS.current.number == 0) {
        // Nothing to finish: wait for the next choice so that option 5 does
        // not run the sub-option again at once.
        SES_msg_Show(22);
        status = wait(kMaskKeyOrCommand);
        SES_msg_ClearLine(2);
        return;
    }
    bool locatedRecord = false;
    std::int16_t prompt = 91;
    // Choose the record.
    for (bool chosen = false; !chosen;) {
        SES_msg_Show(prompt);
        status = wait(0x5600);
        if (status == EV_LOCATOR) {
            mark(ITEMRECORDS.current, 1);
            const ElementHandle e = located();
            MS_msg_ShowElementType(e);
            ElementHandle owner;
            if (recordOwner(e, -1, owner) >= 0) {
                makeCurrent(owner);
                mark(owner, 2);
                locatedRecord = true;
                chosen = true;
            } else {
                SES_msg_Show(87);
                // The refusal becomes the next prompt; otherwise prompt 91 would replace it at
                // once on the next pass.
                prompt = 87;
            }
        } else if (status == EV_TEXT) {
            ElementHandle h;
            if (findTyped(h) == 0) {
                makeCurrent(h);
                mark(h, 2);
                locatedRecord = true;
                chosen = true;
            }
        } else if (status == EV_FKEY || status == EV_COMMAND) {
            if (locatedRecord) mark(ITEMRECORDS.current, 1);
            return;
        }
    }
    // Confirm.
    for (bool confirmed = false; !confirmed;) {
        MS_msg_ShowMessageText(93, kFinishWord);
        status = wait(0x1e00);
        if (status == EV_TEXT) {
            // The typed word is folded to upper case and padded before the comparison, so it may
            // be entered in small letters. A no-data event confirms just as well as the word does.
            if (upperPadded(typedText(), kRecordKindChars) != kFinishWord) {
                SES_msg_Show(65);
                continue;
            }
            confirmed = true;
        } else if (status == EV_NODATA) {
            confirmed = true;
        } else if (status == EV_FKEY || status == EV_COMMAND) {
            mark(ITEMRECORDS.current, 1);
            return;
        }
    }
    setSubtype(ITEMRECORDS.current, kFinishedRecordSubtype);
    mark(ITEMRECORDS.current, 1);
    // Further records, one no-data event each.
    for (;;) {
        SES_msg_ClearLine(3);
        SES_msg_Show(1);
        status = wait(0x0e00);
        if (status != EV_NODATA) break;
        // Steps without redrawing, and wraps: after the last record the first one comes up again.
        ANN_rec_Step(0, 1);
        const ElementHandle r = ITEMRECORDS.current;
        if (r.number == 0) break;
        mark(r, 2);
        const std::int16_t s = subtypeOf(r);
        // Only subtypes 0 and 1 are changed here, so a record with any other subtype is shown but
        // left alone. The record chosen and confirmed above is set whatever its subtype was.
        if (s == 0 || s == 1) setSubtype(r, kFinishedRecordSubtype);
        mark(r, 1);
        showRecord();
    }
    SES_msg_ClearLine(3);
}

void ANN_rec_Delete(std::int16_t& status) {
    for (;;) {
        SES_msg_Show(89);
        showRecord();
        status = wait(0x0e00);
        if (status == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            // The step keys are handled here, so that the user can move to the record to be
            // deleted; the prompt then returns for the new one. Any other key ends the worker and
            // is left to the caller.
            if (group == kMenuStep) {
                ANN_rec_Step(1, item == 1 ? 1 : -1);
                continue;
            }
            return;
        }
        if (status != EV_NODATA) return;
        deleteCurrent();
        return;
    }
}

void ANN_rec_EditMembers(std::int16_t& status) {
    // A local copy beside the state. When a step key moves the current record, this copy, the
    // protect flag and the member marks all have to follow.
    ElementHandle record = ITEMRECORDS.current;
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, {}, drawn);
    DSP_draw_ContainerOfModel(record);
    markMembers(record, 2);
    bool protect = ANN_item_IsProtected(record);
    std::int16_t prompt = 30;
    const ScanStateGuard keep;
    for (;;) {
        SES_msg_Show(prompt);
        showRecord();
        status = wait(0x4e00);
        if (status == EV_LOCATOR) {
            const ElementHandle e = located();
            std::int16_t typesub[2] = {};
            ElementHandle owner;
            std::int16_t kind = 1;
            MS_ref_ClassifyType(0, e, typesub, owner, kind);
            // Only elements classified as 0 can be put in or taken out; anything else is ignored
            // and the prompt comes again.
            if (kind != 0) continue;
            const std::vector<ElementHandle> owners = ownersOf(e);
            // Looks for the record among the direct owners of e. An element that belongs only to a
            // nested record is thus no member and would be added.
            const bool member = std::find(owners.begin(), owners.end(), record) != owners.end();
            if (member) {
                // The last member is not taken out. Instead the prompt changes to 68, and with it
                // the meaning of a no-data event below.
                if (ITEMRECORDS.plain + ITEMRECORDS.records == 1) {
                    prompt = 68;
                    continue;
                }
                takeOut(record, e);
                mark(e, 4);
                mark(e, 1);
                readCounts();
            } else {
                const ElementHandle one[2] = {e, {}};
                Status st = 0;
                // The length of the member list is read afresh for every insertion, since earlier
                // additions and removals in this loop have changed it.
                MS_memb_SetMembers(record, 1, static_cast<int>(membersOf(record).size()), one, st);
                if (st != 0) {
                    SES_msg_Show(90);
                    status = wait(kMaskCommandOnly);
                    break;
                }
                // A member added to a protected record takes on its protection, once the insertion
                // has succeeded. takeOut is the counterpart that lifts it again.
                if (protect) ANN_item_SetProtect(e, true);
                mark(e, 2);
                mark(e, 3);
                readCounts();
            }
        } else if (status == EV_NODATA) {
            DSP_draw_Element(1, 1, {}, drawn);
            // The prompt doubles as the state of the edit: with 30 a no-data event ends it, with
            // any other prompt it deletes the record.
            if (prompt == 30) {
                markMembers(record, 3);
                break;
            }
            // The marks come off before the deletion, because markMembers needs the member list of
            // a record that still exists. deleteCurrent does its own drawing, so the closing steps
            // of this function are skipped.
            markMembers(record, 4);
            markMembers(record, 1);
            deleteCurrent();
            return;
        } else if (status == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            if (group == kMenuStep) {
                // Has to run before the step, while record still names the one whose members are
                // marked.
                markMembers(record, 4);
                markMembers(record, 1);
                ANN_rec_Step(0, item == 1 ? 1 : -1);
                record = ITEMRECORDS.current;
                if (record.number == 0) return;
                markMembers(record, 2);
                protect = ANN_item_IsProtected(record);
                prompt = 30;
                continue;
            }
            // The key of this very worker is ignored, as it is already running. Every other key of
            // the menu ends the loop and stays readable for the edit's dispatch.
            if (group == kMenuEdit && item == 2) continue;
            DSP_draw_Element(1, 1, {}, drawn);
            if (!(group == kMenuEdit && item == 3)) markMembers(record, 3);
            break;
        } else if (status == EV_COMMAND) {
            break;
        }
    }
    drawElement(ITEMRECORDS.current);
    if (ITEMRECORDS.current.number != 0) markMembers(ITEMRECORDS.current, 1);
}

namespace {

// The next candidate for nesting in the current record after `from` in
// direction dir (wrapping), skipping refused ones.
ElementHandle nextCandidate(const ElementHandle& from, int dir) {
    std::vector<ElementHandle> all = containerRecords();
    if (all.empty()) return {};
    // Reversing the list lets one loop serve both directions. With A, B, C and from = B, going
    // forward tries C, A, B and going back tries A, C, B.
    if (dir != 1) std::reverse(all.begin(), all.end());
    auto start = std::find(all.begin(), all.end(), from);
    const std::size_t n = all.size();
    // An unknown or zero from starts at the first entry. Otherwise from itself is tried last, so a
    // lone candidate is offered again instead of none.
    const std::size_t first = start == all.end() ? 0 : static_cast<std::size_t>(start - all.begin()) + 1;
    for (std::size_t k = 0; k < n; ++k) {
        const ElementHandle& c = all[(first + k) % n];
        std::int16_t status = 0, depth = 0;
        // Each check also writes the nesting figures of the state, which afterwards describe the
        // last candidate tried.
        ANN_rec_CheckNesting(status, ITEMRECORDS.current, c, depth);
        if (status == 0) return c;
    }
    return {};
}

}  // namespace

void ANN_rec_AddSubRecords(std::int16_t& status) {
    ElementHandle candidate = nextCandidate({}, 1);
    for (;;) {
        if (candidate.number == 0) {
            SES_msg_Show(18);
            SES_msg_Show(23);
            showRecord();
            SES_msg_ShowOnLine(kMenuEdit, 0);
            status = wait(kMaskKeyOrCommand);
            std::int16_t group = 0, item = 0;
            if (status == EV_FKEY) key(group, item);
            // Choosing the same worker again while nothing can be offered repeats the search
            // instead of leaving.
            if (group == kMenuEdit && item == 3) {
                candidate = nextCandidate({}, 1);
                continue;
            }
            if (group == kMenuEdit && item == 2) redrawContainer();
            else drawElement(ITEMRECORDS.current);
            return;
        }
        mark(ITEMRECORDS.current, 2);
        mark(ITEMRECORDS.current, 3);
        drawElement(candidate);
        char name[kRecordNameChars];
        Status err = 0;
        MS_item_GetName(candidate, name, err);
        ANN_item_ShowNameMessage(83, candidate, name);
        showRecord();
        SES_msg_ShowOnLine(kMenuStep, 0);
        SES_msg_ShowOnLine(kMenuExit, 0);
        status = wait(0x1e00);
        if (status == EV_TEXT) {
            ElementHandle h;
            if (findTyped(h) != 0) {
                SES_msg_Show(67);
                continue;
            }
            std::int16_t st = 0, depth = 0;
            // A typed record has to pass the same check as the ones offered automatically. Message
            // 24 covers both refusals, related and too deep, and the old candidate stays on offer.
            ANN_rec_CheckNesting(st, ITEMRECORDS.current, h, depth);
            if (st != 0) {
                SES_msg_Show(24);
                continue;
            }
            drawElement(candidate, 1);
            candidate = h;
        } else if (status == EV_NODATA) {
            const ElementHandle one[2] = {candidate, {}};
            Status st = 0;
            MS_memb_SetMembers(ITEMRECORDS.current, 1, static_cast<int>(membersOf(ITEMRECORDS.current).size()), one,
                               st);
            if (st != 0) {
                SES_msg_Show(90);
                status = wait(kMaskCommandOnly);
                return;
            }
            readCounts();
            mark(candidate, 2);
            mark(candidate, 3);
            // The record just nested now lies below the current one and is refused by the check,
            // so the search moves on to another or ends with the zero handle.
            candidate = nextCandidate(candidate, 1);
        } else if (status == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            if (group == kMenuStep) {
                candidate = nextCandidate(candidate, item == 1 ? 1 : -1);
                continue;
            }
            mark(ITEMRECORDS.current, 3);
            redrawContainer();
            drawElement(ITEMRECORDS.current);
            return;
        } else if (status == EV_COMMAND) {
            return;
        }
    }
}

void ANN_rec_RemoveSubRecords(std::int16_t& status) {
    std::size_t shown = 0;
    for (;;) {
        // Both lists are rebuilt on every pass because a removal changes them. shown is an index
        // into records, not into members.
        std::vector<ElementHandle> members = membersOf(ITEMRECORDS.current);
        std::vector<ElementHandle> records;
        for (std::size_t i = 1; i < members.size(); ++i)
            if (ANN_rec_IsRecord(members[i])) records.push_back(members[i]);
        std::uint16_t mask = 0x1e00;
        if (members.size() <= 1) {
            SES_msg_Show(27);
            mask = 0x0e00;
        } else if (records.empty()) {
            SES_msg_Show(18);
            SES_msg_Show(26);
            showRecord();
            SES_msg_ShowOnLine(kMenuEdit, 0);
            status = wait(kMaskKeyOrCommand);
            return;
        } else {
            // Catches the removal of the last entry: with three records and shown at 2, two are
            // left and the display returns to 0.
            if (shown >= records.size()) shown = 0;
            char name[kRecordNameChars];
            Status err = 0;
            MS_item_GetName(records[shown], name, err);
            ANN_item_ShowNameMessage(28, records[shown], name);
        }
        showRecord();
        SES_msg_ShowOnLine(kMenuStep, 0);
        SES_msg_ShowOnLine(kMenuExit, 0);
        status = wait(mask);
        if (status == EV_TEXT) {
            ElementHandle h;
            if (findTyped(h) != 0) {
                SES_msg_Show(67);
                continue;
            }
            const auto at = std::find(records.begin(), records.end(), h);
            if (at == records.end()) SES_msg_Show(25);
            else shown = static_cast<std::size_t>(at - records.begin());
        } else if (status == EV_NODATA) {
            if (records.empty()) return;
            Status st = 0;
            MS_ref_RemoveReference(ITEMRECORDS.current, records[shown], st);
            readCounts();
            // A record without members does not stay current. It is not deleted here; the state
            // moves on to the next record, or to none if the step comes back to the same one.
            if (membersOf(ITEMRECORDS.current).size() <= 1) {
                const ElementHandle old = ITEMRECORDS.current;
                ANN_rec_Step(0, 1);
                if (ITEMRECORDS.current == old) ITEMRECORDS.current = ElementHandle{};
                readCounts();
                ANN_services().refreshAll();
                return;
            }
        } else if (status == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            if (group != kMenuStep) {
                // Unlike the other workers, this one does not pass the key on: status 0 makes the
                // edit return to its own prompt instead of running what the key stands for.
                status = 0;
                return;
            }
            // Adding the size before subtracting 1 keeps the unsigned index from going below zero:
            // with three records, a step back from 0 gives (0 + 3 - 1) % 3 = 2.
            if (!records.empty()) shown = item == 1 ? (shown + 1) % records.size() : (shown + records.size() - 1) % records.size();
        } else if (status == EV_COMMAND) {
            return;
        }
    }
}

void ANN_rec_SelectMembers(std::int16_t& status) {
    SES_msg_Show(66);
    showRecord();
    status = wait(0x0e00);
    // Any other event leaves the selection as it was and goes to the caller through status.
    if (status == EV_NODATA) ANN_rec_SelectRecordMembers();
}

// A successful change does not end the worker: the prompt returns with the new name, and a key or
// command leaves. Before the new name is stored it is tested for the forbidden character and for
// another item that already has it.
void ANN_rec_Rename(std::int16_t& status) {
    for (;;) {
        SES_msg_Show(2);
        showRecord();
        UIT_text_Type(kRecordNameChars, ITEMRECORDS.name);
        status = wait(0x1e00);
        std::string name;
        if (status == EV_TEXT) {
            name = typedText();
            if (name.size() > kRecordNameChars) name.resize(kRecordNameChars);
            if (name.find(kForbiddenNameChar) != std::string::npos) {
                SES_msg_Show(8);
                continue;
            }
            // Padded before the lookup, so that the search and the store both get the full
            // kRecordNameChars.
            name.resize(kRecordNameChars, ' ');
            ElementHandle other;
            MS_item_FindByName(name.c_str(), other);
            // Typing the record's own name again is allowed; only a different item with that name
            // is a clash.
            if (other.number != 0 && !(other == ITEMRECORDS.current)) {
                SES_msg_Show(98);
                continue;
            }
        } else if (status == EV_NODATA) {
            // A no-data event blanks the name and skips the test for duplicates, so several
            // records may go without a name.
            name.assign(kRecordNameChars, ' ');
        } else if (status == EV_FKEY || status == EV_COMMAND) {
            return;
        } else {
            continue;
        }
        Status err = 0;
        MS_item_SetName(ITEMRECORDS.current, name.c_str(), err);
        if (err == 100) {
            SES_msg_Show(90);
            status = wait(kMaskCommandOnly);
            return;
        }
        // Keeps the state in step with the store, as the next showRecord prints the name from
        // there without reading it again.
        std::memcpy(ITEMRECORDS.name, name.data(), kRecordNameChars);
    }
}

void ANN_rec_Edit(std::int16_t& status) {
    if (ITEMRECORDS.current.number == 0) {
        std::int16_t isSub = 0;
        ElementHandle c;
        MS_cont_GetCurrent(isSub, c);
        SES_msg_Show(isSub != 0 ? 251 : 22);
        status = wait(kMaskKeyOrCommand);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        return;
    }
    SES_msg_ShowOnLine(kMenuStep, 0);
    SES_msg_ShowOnLine(kMenuEdit, 0);
    SES_msg_ShowOnLine(kMenuExit, 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    drawElement(ITEMRECORDS.current);
    readCounts();
    bool done = false;
    // Runs the worker of a key; false when the edit ends.
    auto dispatch = [&](std::int16_t group, std::int16_t item) -> bool {
        // A worker that ends on a function key has left that key for another worker. The loop
        // reads it and runs the next one directly, without going back to prompt 97.
        for (;;) {
            if (group == kMenuExit) {
                // Status 0 ends only the edit: the command loop then shows its menu and chooses a
                // sub-option itself. A command is passed on instead and ends the whole command.
                status = 0;
                return false;
            }
            if (group == kMenuStep) {
                ANN_rec_Step(1, item == 1 ? 1 : -1);
                return true;
            }
            if (group != kMenuEdit || item < 1) return true;
            SES_msg_SetHighlight(kMenuEdit, item);
            std::int16_t st = 0;
            switch (item) {
            case 1: ANN_rec_Delete(st); break;
            case 2: ANN_rec_EditMembers(st); break;
            case 3: ANN_rec_AddSubRecords(st); break;
            case 4: ANN_rec_RemoveSubRecords(st); break;
            case 5: ANN_rec_SelectMembers(st); break;
            case 6: ANN_rec_Rename(st); break;
            default: status = 0; return false;
            }
            // Deleting, or editing members, may have removed the last record. Without a current
            // one the edit cannot go on.
            if ((item == 1 || item == 2) && ITEMRECORDS.current.number == 0) {
                status = st;
                return false;
            }
            // Both workers put the step and exit menus up for themselves, so the edit's own menu
            // is shown again after them.
            if (item == 3 || item == 4) SES_msg_ShowOnLine(kMenuEdit, 0);
            if (st == EV_FKEY) {
                key(group, item);
                continue;
            }
            if (st == EV_COMMAND) {
                status = st;
                return false;
            }
            return true;
        }
    };
    while (!done) {
        SES_msg_SetHighlight(kMenuEdit, 0);
        SES_msg_Show(97);
        showRecord();
        status = wait(0x1600);
        if (status == EV_TEXT) {
            ElementHandle h;
            if (findTyped(h) == 0) {
                makeCurrent(h);
                DSP_draw_Element(0, 1, {}, drawn);
                drawElement(h);
            } else {
                SES_msg_Show(67);
            }
        } else if (status == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            done = !dispatch(group, item);
        } else if (status == EV_COMMAND) {
            done = true;
        }
    }
    redrawContainer();
    SES_msg_Erase(0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

void ANN_cmd_F10ItemRecords(std::int16_t& status) {
    // Whatever was current in an earlier run is forgotten; the command begins with the first
    // record of the current container's chain, if there is one.
    ITEMRECORDS.current = ElementHandle{};
    {
        const std::vector<ElementHandle> all = containerRecords();
        if (!all.empty()) ITEMRECORDS.current = all.front();
    }
    readCounts();
    MS_scan_Reset();
    if (ITEMRECORDS.pending == 0) {
        SES_msg_ShowOnLine(kMenuSubOptions, 0);
        SES_msg_ShowOnLine(kMenuExit, 0);
    }
    // True at the start and after an edit that did not end on a key. The sub-option is then picked
    // from the state instead of from a key.
    bool choose = true;
    std::int16_t sub = 1;
    for (;;) {
        if (choose) {
            std::int16_t isSub = 0;
            ElementHandle c;
            MS_cont_GetCurrent(isSub, c);
            // A pending entry counts only in the container it was remembered for and leads to
            // sub-option 2. Otherwise an existing record is inspected, and a container without one
            // goes to sub-option 3.
            if (ITEMRECORDS.pending != 0 && ITEMRECORDS.remembered.number == c.number) sub = 2;
            else sub = ITEMRECORDS.current.number != 0 ? 1 : 3;
            // The automatic choice goes into a command recording as a menu choice.
            if (InputMode == 1) {
                Status st = 0;
                SES_macro_RecordEvent(EV_FKEY, kMenuSubOptions, sub, 0, nullptr, 0, st);
            }
            choose = false;
        }
        SES_msg_SetHighlight(kMenuSubOptions, sub);
        std::int16_t st = 0;
        switch (sub) {
        case 1: ANN_rec_Inspect(st); break;
        case 2:
        case 3: {
            ElementHandle top;
            std::int16_t highest = 0;
            Status err = 0;
            MS_item_NumberOp(kItemHighest, top, highest, err);
            // Creation needs a free number above the highest in use, so at kHighestSequence only
            // message 7 is shown. A failed query does not block the creation.
            if (err != 0 || highest < kHighestSequence) {
                if (sub == 2) ANN_rec_CreateFromNew(st);
                else ANN_rec_CreateFromSelection(st);
            } else {
                SES_msg_Show(7);
                st = wait(kMaskKeyOrCommand);
                SES_msg_ClearLine(2);
            }
            break;
        }
        case 4:
            ANN_rec_Edit(st);
            if (st != EV_FKEY) {
                SES_msg_ShowOnLine(kMenuSubOptions, 0);
                SES_msg_ShowOnLine(kMenuExit, 0);
                choose = true;
            }
            break;
        // Every item without a case of its own ends up here, and entry 6 is highlighted whichever
        // key was pressed.
        default:
            SES_msg_SetHighlight(kMenuSubOptions, 6);
            ANN_rec_Finish(st);
            break;
        }
        // With neither a key nor a command, sub keeps its value and the same sub-option runs
        // again, unless the edit has asked for a new choice.
        if (st == EV_FKEY) {
            std::int16_t group = 0, item = 0;
            key(group, item);
            if (group == kMenuExit) {
                status = st;
                break;
            }
            sub = item;
            choose = false;
        } else if (st == EV_COMMAND) {
            status = st;
            break;
        }
    }
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
}
