// commands/annotate/cmd27.cpp — command 27, numbered items: the top menu
// (item list, item numbers, drive, directory), the walk over the item
// numbers in tag or column mode, and the options that make new parts.
#include "commands/annotate/cmd27.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/ilist.h"
#include "commands/annotate/item.h"
#include "commands/annotate/item_edit.h"
#include "commands/annotate/ival.h"
#include "commands/annotate/services.h"
#include "common/event.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/item.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/rec.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"
#include "toolkit/smenu.h"

namespace {

// Runs an operator dialogue that numbers items and gives them parts. The command's menu loop sets
// the drive and directory, opens the file options or starts the walk; the walk chooses tag or
// column mode from the parts the items already have and hands over to the mode's own loop. That
// loop calls the options that make parts, which pick elements into the shared selection, create a
// part from it and attach a value for ITEMSTATE.currentItem. Control comes back as events: a
// command selection unwinds every loop, while some other events are kept as pending and answered
// by the caller as if just read.
constexpr std::int16_t kSection = CMD_NUMBERED_ITEMS;
// Menus of section 27.
constexpr std::int16_t kMenuTop = 1, kMenuList = 2, kMenuMode = 3, kMenuStep = 4, kMenuTag = 5, kMenuColumn = 10,
                       kMenuKinds = 11, kMenuLeave = 20;
// The menu items of the screen menu the walk deselects.
constexpr std::int32_t kOverviewItem = 8;
constexpr int kGroupLimit = 20;
// The directory-file field of the entry a typed directory is tried with.
constexpr char kListDirFile[7] = "ITEMS ";

// Returns the event by value so that it can be tested at once. An ended session arrives here as
// EV_COMMAND, which is why the loops below test for that event alone.
std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    ANN_input_WaitQuiet(mask, ev);
    return ev;
}

// The reported length is clamped to the buffer before use, and the text is then cut to `most`
// characters. A caller that must notice a text that is too long asks for one character more than
// it accepts: the directory prompt takes 4 and asks for 5.
std::string typedText(std::size_t most) {
    std::int16_t length = 0;
    std::uint8_t text[kTypedTextBytes] = {};
    SES_text_GetTyped(length, text);
    const std::size_t n = static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1));
    return std::string(reinterpret_cast<const char*>(text), std::min(n, most));
}

// Strips blanks only, at both ends; a text of nothing but blanks comes back empty, which callers
// treat as nothing typed.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// A typed integer of at most `digits` characters: false for anything else.
bool typedInteger(std::size_t digits, std::int32_t& value) {
    const std::string t = trimmed(typedText(digits));
    if (t.empty()) return false;
    // A sign counts as one of the characters, and a sign with no digit after it is refused. With a
    // limit of 3, "-12" gives v = 1, then 12, and the value -12.
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i >= t.size()) return false;
    long v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        v = v * 10 + (t[i] - '0');
    }
    // The value is written only on success, so a refused text leaves the caller's number as it
    // was. The callers ask for 3 characters, so v stays at or below 999 and the cast loses
    // nothing.
    value = static_cast<std::int32_t>(t[0] == '-' ? -v : v);
    return true;
}

// Prefers the second element the locator resolves to and falls back on the first. The result can
// have number 0 when nothing was found, so callers test it before use.
ElementHandle located() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    return picked.number != 0 ? picked : h;
}

// Tests the owner's kind as a range, so it relies on the part kinds lying together from
// kItemReference to kItemColumn. The picking loops use it to keep an element from joining a second
// part.
bool inPart(const ElementHandle& e) {
    ElementHandle owner;
    const ItemKind k = ANN_item_Owner(e, false, owner);
    return k >= kItemReference && k <= kItemColumn;
}

bool selected(const ElementHandle& e) {
    std::int16_t state = 0;
    MS_sel_IsSelected(e, state);
    return state != 0;
}

// Toggles e in the selection, marked while selected.
void toggle(const ElementHandle& e) {
    // Membership and mark change together: mark flag 1 goes with removal and 2 with adding.
    // Changing one without the other would show the operator a selection that is not the real one.
    if (selected(e)) {
        MS_sel_RemoveElement(e);
        MS_elem_SetMarkFlag(1, e);
    } else {
        MS_sel_AddElement(e);
        MS_elem_SetMarkFlag(2, e);
    }
}

// Takes a copy of the selection, each step restarting from the handle found last. Callers can then
// change marks, or clear the selection itself, while they go through the copy.
std::vector<ElementHandle> selection() {
    std::vector<ElementHandle> out;
    ElementHandle restart, h;
    for (MS_sel_NextSelected(restart, h); h.number != 0; MS_sel_NextSelected(restart, h)) {
        restart = h;
        out.push_back(h);
    }
    return out;
}

void dropSelection() {
    // The marks must go first: once the selection is cleared there is no list left from which to
    // find the marked elements.
    for (const ElementHandle& e : selection()) MS_elem_SetMarkFlag(1, e);
    MS_sel_HighlightSelection(1);
    MS_sel_ClearSelection();
}

std::int16_t highestSequence() {
    ElementHandle top;
    std::int16_t highest = 0;
    Status err = 0;
    MS_item_NumberOp(kItemHighest, top, highest, err);
    // An error counts as 0, the same as no sequence number in use.
    return err == 0 ? highest : 0;
}

// What every option that adds a part does first: false (with the event of
// the command selection that ends it) when no further numbered item fits.
bool startPart(std::int16_t& event) {
    ElementHandle item;
    const std::int16_t found = ANN_item_FindByNumber(ITEMSTATE.currentItem, item);
    // Starts each part from an empty selection, since the part is later built from whatever is
    // selected.
    MS_sel_ClearSelection();
    // An item number still to be made needs a sequence number of its own.
    const int needed = found == 0 ? 1 : 2;
    // Suppose the highest number in use is one below kHighestSequence. A part for an existing item
    // needs 1 and just fits; for an item still to be made it needs 2 and is refused.
    if (highestSequence() + needed > kHighestSequence) {
        SES_msg_Show(27);
        event = wait(0x0200);
        SES_msg_Show(27);
        return false;
    }
    return true;
}

// The store is full: the part made so far goes and the command ends at the
// next command selection.
void storeFull(const ElementHandle& p, std::int16_t& event) {
    // Callers whose ANN_item_Create failed pass an empty handle, so there is nothing to discard
    // and only the prompt is reset.
    if (p.number != 0) ANN_item_DiscardPart(p);
    ANN_item_ResetPrompt(event);
}

// Picks the elements of a new reference or tag part: EV_NODATA with the
// elements selected, or the event that ended the picking (the selection
// then dropped).
std::int16_t pickElements() {
    for (;;) {
        // Worked out anew in each pass, because a toggle can empty the selection again. The mask
        // for an empty selection lacks the 0x0800 bit that lets a no-data event through, so
        // picking can be finished only once something is selected.
        const bool none = selection().empty();
        SES_msg_Show(none ? 13 : 14);
        const std::int16_t ev = wait(none ? 0x5600 : 0x5E00);
        if (ev == EV_LOCATOR) {
            const ElementHandle e = located();
            if (e.number == 0) continue;
            // The type is shown before the checks, so the operator sees what was located even when
            // the element is then passed over.
            MS_msg_ShowElementType(e);
            if (!ANN_item_MayJoinPart(e)) continue;
            if (inPart(e)) {
                SES_msg_Show(20);
                continue;
            }
            toggle(e);
            std::int16_t where = 0;
            // The check runs after the toggle, with the new element already counted. A result of 2
            // drops the whole selection, not just the last pick, and picking starts again from
            // nothing.
            MS_sel_CheckFirstInContainer(where);
            if (where == 2) dropSelection();
            continue;
        }
        if (ev == EV_TEXT) {
            // Typed text does not end the picking; it goes to the same call that shows a typed
            // item number in ANN_item_PartMode, and the elements picked so far stay selected.
            ANN_item_ShowPosition();
            continue;
        }
        if (ev == EV_NODATA && !selection().empty()) return ev;
        if (ev == EV_NODATA) continue;
        dropSelection();
        return ev;
    }
}

// Clears both lines before writing, because the options called from ANN_item_PartMode put their
// own menus there. The mode loop calls this again after such an option.
void showMenus(std::int16_t partMenu) {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_ShowOnLine(kMenuStep, 0);
    SES_msg_ShowOnLine(partMenu, 0);
    SES_msg_ShowOnLine(kMenuLeave, 0);
}

}  // namespace

// The mode toggle is off only for the length of the wait and is left at 1 afterwards, whatever it
// was before. SES_EVENT_ENDED is turned into EV_COMMAND, so an ended session leaves the nested
// loops by the same path as a command selection.
void ANN_input_WaitQuiet(std::uint16_t mask, std::int16_t& event) {
    SES_cmd_AllowModeToggle(0);
    SES_input_Wait(mask, event);
    if (event == SES_EVENT_ENDED) event = EV_COMMAND;
    SES_cmd_AllowModeToggle(1);
}

// Makes one part per pass: room is checked, elements are picked, the number of the referenced item
// is asked for, then the part is created and the reference attached. The loop is left only by an
// event that ends a prompt or by a failed store step, and each way out sets the event.
void ANN_item_NewReferencePart(std::int16_t& event) {
    for (;;) {
        if (!startPart(event)) return;
        std::int16_t ev = pickElements();
        if (ev != EV_NODATA) {
            event = ev;
            return;
        }
        std::int32_t number = 0;
        for (;;) {
            SES_msg_Show(16);
            ev = wait(0x1600);
            if (ev != EV_TEXT) {
                dropSelection();
                event = ev;
                return;
            }
            // A number outside the item range is asked for again with the picked elements still
            // selected; only an event other than text gives them up.
            if (typedInteger(3, number) && number >= kLowestItem && number <= kHighestItem) break;
            SES_msg_Show(12);
        }
        // The handles are copied now because dropSelection empties the list, and the loop after it
        // still needs them to clear the marks on the part's members.
        const std::vector<ElementHandle> members = selection();
        ElementHandle p;
        if (ANN_item_Create(kReferencePartSubtype, 0, p) != 0) {
            storeFull({}, event);
            return;
        }
        dropSelection();
        for (const ElementHandle& m : members) MS_elem_SetMarkFlag(1, m);
        if (ANN_ival_AttachReference(ITEMSTATE.currentItem, -1, p, static_cast<std::int16_t>(number)) != 0) {
            storeFull(p, event);
            return;
        }
        SES_msg_Show(30);
    }
}

// Works like ANN_item_NewReferencePart, but the value is a tag, either read from a located note or
// typed. The selection has to survive the tag prompt, since ANN_item_Create runs only after a tag
// has been accepted.
void ANN_item_NewTagPart(std::int16_t& event) {
    for (;;) {
        if (!startPart(event)) return;
        std::int16_t ev = pickElements();
        if (ev != EV_NODATA) {
            event = ev;
            return;
        }
        char tag[kTagChars] = {};
        for (;;) {
            SES_msg_Show(15);
            ev = wait(0x5600 | 0x1000);
            bool taken = false;
            if (ev == EV_LOCATOR) {
                const ElementHandle e = located();
                if (e.number == 0) continue;
                if (!ANN_item_IsNote(e)) {
                    SES_msg_Show(22);
                    continue;
                }
                // A located note and a typed text share one outcome: taken ends the prompt,
                // anything else shows message 28 and asks again with the elements still selected.
                taken = ANN_ival_TagFromNote(e, tag) == 0;
            } else if (ev == EV_TEXT) {
                const std::string t = trimmed(typedText(9));
                taken = ANN_ival_TagCheck(t) == 0;
                if (taken) {
                    // The tag is a field of fixed length filled with blanks and without a
                    // terminator: "AB" becomes those two letters followed by blanks up to
                    // kTagChars. The copy is capped at the field's length.
                    std::memset(tag, ' ', kTagChars);
                    std::memcpy(tag, t.data(), std::min<std::size_t>(t.size(), kTagChars));
                }
            } else {
                dropSelection();
                event = ev;
                return;
            }
            if (taken) break;
            SES_msg_Show(28);
        }
        ElementHandle p;
        if (ANN_item_Create(kTagPartSubtype, 0, p) != 0) {
            storeFull({}, event);
            return;
        }
        if (ANN_ival_AttachTag(ITEMSTATE.currentItem, -1, p, tag) != 0) {
            dropSelection();
            storeFull(p, event);
            return;
        }
        SES_msg_Show(29);
        dropSelection();
    }
}

// Makes column parts until an event ends it. The first pick must be a note, which will show the
// value; further elements may join it. The part is then created, its column value attached, the
// note rewritten with the value and the operator offered the value to fill in.
void ANN_item_NewColumnPart(std::int16_t& event) {
    // A reference, so the kind chosen in the menu stays in ITEMSTATE for the next part and the
    // next call. A kind outside the range falls back to integer.
    std::int16_t& kind = ITEMSTATE.columnKind;
    if (kind < kColumnInteger || kind > kColumnComposite) kind = kColumnInteger;
    bool carried = false;  // the last event was a located note for the next pass
    for (;;) {
        if (!startPart(event)) return;
        std::int16_t ev = 0;
        // A carried locator event skips the menu and the wait. located() takes no event and reads
        // the last pick, so no other input may be waited for between setting the flag and
        // resolving the note.
        if (carried) {
            ev = EV_LOCATOR;
            carried = false;
        } else {
            SES_msg_ShowOnLine(kMenuKinds, kind);
            SES_msg_ShowOnLine(kMenuLeave, 0);
            SES_msg_Show(38);
            ev = wait(0x4600);
        }
        if (ev == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if (group == kMenuKinds && row >= 1 && row <= 6) {
                // The row is stored as the kind unchanged, so the order of rows 1 to 6 in the menu
                // and the kind values must stay in step.
                kind = row;
                SES_msg_SetHighlight(kMenuKinds, row);
                continue;
            }
            if (group == kMenuKinds && row == 7) {
                ANN_item_NewYesNoGroup(ev);
                // Only a command selection leaves from here; after any other ending of the group
                // option the kinds menu is shown again.
                if (ev == EV_COMMAND) {
                    event = ev;
                    return;
                }
                continue;
            }
        }
        if (ev != EV_LOCATOR) {
            dropSelection();
            event = ev;
            return;
        }
        const ElementHandle note = located();
        if (note.number == 0 || !ANN_item_MayJoinPart(note)) continue;
        if (inPart(note)) {
            SES_msg_Show(20);
            continue;
        }
        std::int16_t subtype = 0;
        if (!ANN_item_IsNote(note, &subtype)) {
            SES_msg_Show(22);
            continue;
        }
        if (subtype == 12) {
            SES_msg_Show(41);
            continue;
        }
        std::string label;
        // Read before the note is rewritten with its value, because the length of the original
        // text decides where the value starts.
        ANN_ival_NoteText(note, label);
        toggle(note);
        // Further elements join the part; no data ends the picking.
        for (;;) {
            SES_msg_Show(39);
            ev = wait(0x4E00);
            if (ev != EV_LOCATOR) break;
            const ElementHandle e = located();
            if (e.number == 0 || !ANN_item_MayJoinPart(e)) continue;
            // A second pick of the note would toggle it out of the selection and leave the part
            // without the note that shows its value, so it is refused here.
            if (e == note) {
                SES_msg_Show(37);
                continue;
            }
            if (inPart(e)) {
                SES_msg_Show(20);
                continue;
            }
            toggle(e);
        }
        if (ev != EV_NODATA) {
            dropSelection();
            event = ev;
            return;
        }
        // Only a text column asks for a width, from 0 to 78; the other kinds pass on 0.
        std::int16_t width = 0;
        if (kind == kColumnText) {
            for (;;) {
                SES_msg_Show(40);
                ev = wait(0x1600);
                if (ev != EV_TEXT) {
                    dropSelection();
                    event = ev;
                    return;
                }
                std::int32_t w = 0;
                if (typedInteger(3, w) && w >= 0 && w <= 78) {
                    width = static_cast<std::int16_t>(w);
                    break;
                }
                SES_msg_Show(49);
            }
        }
        // The selection, the note first, becomes the part.
        ElementHandle p;
        if (ANN_item_Create(kColumnPartSubtype, 0, p) != 0) {
            storeFull({}, event);
            return;
        }
        // The value starts one character past the label, counted from 1: a label of 3 characters
        // gives 4.
        const auto start = static_cast<std::int16_t>(label.size() + 1);
        if (ANN_ival_AttachColumn(ITEMSTATE.currentItem, -1, p, kind, start, width) != 0) {
            dropSelection();
            storeFull(p, event);
            return;
        }
        std::string shown;
        // The value text is read from the part, so the column must be attached before this call,
        // and the note can be made only after it.
        ANN_ival_ValueText(p, shown);
        const std::int16_t made = ANN_ival_MakeColumnNote(static_cast<std::int16_t>(-kind), note, shown);
        // Any failure drops the selection and discards the part. The result 100 then ends the
        // option through ANN_item_ResetPrompt, as storeFull does; any other result shows message
        // 47 and goes on with the next part.
        if (made != 0) {
            dropSelection();
            ANN_item_DiscardPart(p);
            if (made == 100) {
                ANN_item_ResetPrompt(event);
                return;
            }
            SES_msg_Show(47);
            continue;
        }
        // The operator may give the value at once.
        ITEMSTATE.currentPart = p;
        std::int16_t valueEvent = 0;
        // ANN_item_EnterValue is given no part, so ITEMSTATE.currentPart is set just before the
        // call and emptied again after it.
        ANN_item_EnterValue(valueEvent);
        SES_msg_Show(51);
        dropSelection();
        MS_elem_SetMarkFlag(1, note);
        ITEMSTATE.currentPart = ElementHandle{};
        // For a yes/no column, a pick that ended the value entry is taken as the note of the next
        // part, so the operator can go from note to note without another prompt.
        if (valueEvent == EV_LOCATOR && kind == kColumnYesNo) carried = true;
    }
}

// Collects yes/no column parts and joins them in a column part of their own. The list never holds
// two parts that are on, and if none is on the first one is switched on before the group is made.
// Success sets the event to 0.
void ANN_item_NewYesNoGroup(std::int16_t& event) {
    auto yesNoPart = [](const ElementHandle& e, ElementHandle& part, bool& grouped) {
        ElementHandle owner;
        if (!ANN_item_IsNote(e) || ANN_item_Owner(e, false, owner) != kItemColumn) return false;
        if (ANN_ival_ColumnKind(owner) != kColumnYesNo) return false;
        ElementHandle group;
        // Looks one level further up: the note belongs to a column part, and if that part in turn
        // belongs to a column part it is already in a group.
        grouped = ANN_item_Owner(owner, false, group) == kItemColumn;
        part = owner;
        return true;
    };
    auto isOn = [](const ElementHandle& part) {
        ItemValue v;
        // A part whose value cannot be read counts as off.
        return ANN_ival_Read(part, v) == 0 && v.flag != 0;
    };
    std::vector<ElementHandle> parts;
    for (;;) {
        SES_msg_Show(parts.empty() ? 52 : 54);
        const std::int16_t ev = wait(parts.empty() ? 0x4600 : 0x4E00);
        if (ev == EV_LOCATOR) {
            ElementHandle part;
            bool grouped = false;
            if (!yesNoPart(located(), part, grouped)) {
                SES_msg_Show(53);
                continue;
            }
            if (grouped) {
                SES_msg_Show(20);
                continue;
            }
            // A second pick takes the part out again. This comes before the limit and the on
            // check, so a part can still be removed from a full list.
            const auto at = std::find(parts.begin(), parts.end(), part);
            if (at != parts.end()) {
                parts.erase(at);
                MS_elem_SetMarkFlag(1, part);
                continue;
            }
            // With 20 parts held, picking another is refused; with 19 it is still accepted.
            if (static_cast<int>(parts.size()) >= kGroupLimit) {
                SES_msg_Show(55);
                continue;
            }
            // If one part in the list is on, another that is on is refused, while parts that are
            // off can still join.
            if (isOn(part) && std::any_of(parts.begin(), parts.end(), isOn)) {
                SES_msg_Show(57);
                continue;
            }
            parts.push_back(part);
            MS_elem_SetMarkFlag(2, part);
            continue;
        }
        if (ev != EV_NODATA || parts.empty()) {
            for (const ElementHandle& p : parts) MS_elem_SetMarkFlag(1, p);
            event = ev;
            return;
        }
        // Reached only on no data with at least one part collected, so parts.front() below is
        // valid. One part alone is enough for a group.
        break;
    }
    if (std::none_of(parts.begin(), parts.end(), isOn)) ANN_ival_ToggleYesNo(parts.front());
    // ANN_item_Create builds the part from the selection, so it is filled with exactly the
    // collected parts and cleared right after, whether or not the group was made. The marks are
    // cleared from the list instead.
    MS_sel_ClearSelection();
    for (const ElementHandle& p : parts) MS_sel_AddElement(p);
    ElementHandle group;
    const std::int16_t made = ANN_item_Create(kColumnPartSubtype, 0, group);
    MS_sel_ClearSelection();
    for (const ElementHandle& p : parts) MS_elem_SetMarkFlag(1, p);
    if (made != 0) {
        ANN_item_ResetPrompt(event);
        return;
    }
    SES_msg_Show(56);
    event = 0;
}

// The loop of tag or column mode. Row 1 makes tag or column parts, row 2 reference parts, row 3
// edits existing parts; a typed or stepped number changes the item they work on. Any event it has
// no use for ends the mode and is handed to the caller.
void ANN_item_PartMode(std::int16_t tagMode, std::int16_t& event) {
    const std::int16_t partMenu = tagMode != 0 ? kMenuTag : kMenuColumn;
    std::int16_t lastRow = 0;
    std::int16_t pending = 0;
    showMenus(partMenu);
    for (;;) {
        std::int16_t ev = 0;
        // An event that ended the reference option is answered here as if just read, so the key
        // the operator pressed there does not have to be pressed again.
        if (pending != 0) {
            ev = pending;
            pending = 0;
        } else {
            SES_msg_Show(11);
            ev = wait(0x1600);
            SES_msg_ClearLine(3);
        }
        // Both stay 0 unless a key was pressed, so no other event can match a menu below.
        std::int16_t group = 0, row = 0;
        if (ev == EV_FKEY) SES_input_GetLastKey(group, row);
        if (ev == EV_TEXT || (ev == EV_FKEY && group == kMenuStep)) {
            // A typed or stepped item number is shown in the temporary window.
            if (ev == EV_TEXT) ANN_item_ShowPosition();
            else ANN_item_StepNumber(row);
            // A new reference part goes on for the item number now shown.
            if (lastRow == 2) {
                std::int16_t ended = 0;
                ANN_item_NewReferencePart(ended);
                if (ended == EV_COMMAND) {
                    event = ended;
                    return;
                }
                pending = ended;
            }
            continue;
        }
        if (ev != EV_FKEY || group != partMenu || row < 1 || row > 3) {
            event = ev;
            return;
        }
        SES_msg_SetHighlight(partMenu, row);
        lastRow = row;
        std::int16_t ended = 0;
        if (row == 1) {
            if (tagMode != 0) ANN_item_NewTagPart(ended);
            else ANN_item_NewColumnPart(ended);
            if (ended == EV_COMMAND) {
                event = ended;
                return;
            }
            showMenus(partMenu);
        } else if (row == 2) {
            ANN_item_NewReferencePart(ended);
            if (ended == EV_COMMAND) {
                event = ended;
                return;
            }
            pending = ended;
        } else {
            // A nonzero result means there is no part to start editing from; the menus were not
            // touched, so they need no redraw.
            if (ANN_item_FirstPart() != 0) continue;
            ANN_item_EditParts(tagMode, ended);
            if (ended == EV_COMMAND) {
                event = ended;
                return;
            }
            showMenus(partMenu);
        }
    }
}

// Returns 1 with event 0 when the walk cannot start, otherwise 0 with the event that ended it. It
// needs the item table, and the container named by kItemWalkContainer must exist and be the
// current one, not a sub-container.
std::int16_t ANN_item_WalkNumbers(std::int16_t& event) {
    event = 0;
    if (ANN_item_HasTable() == 0) {
        SES_msg_Show(9);
        return 1;
    }
    std::int16_t isSub = 0;
    ElementHandle current;
    MS_cont_GetCurrent(isSub, current);
    char name[2] = {kItemWalkContainer[0], kItemWalkContainer[1]};
    ElementHandle walk;
    // Starts as a failure, so the container counts as found only when the call reports 0.
    Status st = 1;
    MS_cont_FindByName(1, name, walk, st);
    if (st != 0 || isSub != 0 || walk.number != current.number) {
        SES_msg_Show(10);
        return 1;
    }
    std::int32_t shown = -1, has8 = 0;
    if (UIT_smenu_GetSelection(shown, has8) >= 0) {
        if (shown > 0) UIT_smenu_SetItemSelected(0, shown);
        if (has8 != 0) UIT_smenu_SetItemSelected(0, kOverviewItem);
    }
    ITEMSTATE.savedPart = ElementHandle{};
    ITEMSTATE.savedPartItem = 0;
    ANN_item_ShowInWindow(ITEMSTATE.currentItem);
    bool tags = false, columns = false;
    // Goes up from the lowest number and stops at the first item that has a tag or column part. If
    // item 3 has only reference parts and item 5 has a column part, the search passes 3, stops at
    // 5 and selects column mode.
    for (std::int16_t n = kLowestItem; n <= kHighestItem && !tags && !columns; ++n) {
        ElementHandle item;
        if (ANN_item_FindByNumber(n, item) != 0) continue;
        int counts[3] = {};
        if (ANN_item_CountParts(item, counts) != 0) continue;
        tags = counts[1] > 0;
        columns = counts[2] > 0;
    }
    if (tags || columns) {
        // Parts already there decide the mode, tags before columns when an item has both. The mode
        // menu below is offered only when no item has either.
        ANN_item_PartMode(tags ? 1 : 0, event);
        return 0;
    }
    SES_msg_ShowOnLine(kMenuMode, 0);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    event = wait(0x0600);
    std::int16_t group = 0, row = 0;
    if (event == EV_FKEY) SES_input_GetLastKey(group, row);
    if (event != EV_FKEY || group != kMenuMode) return 0;
    ANN_item_PartMode(row == 1 ? 1 : 0, event);
    return 0;
}

void ANN_item_AskListName(std::int16_t& event) {
    for (;;) {
        // The length is bounded by 4 because a name that fills the field need not be followed by a
        // zero.
        const std::string now(ITEMSTATE.directory, strnlen(ITEMSTATE.directory, 4));
        MS_msg_ShowMessageText(4, now.c_str());
        event = wait(0x1E00);
        SES_msg_Show(8);
        if (event != EV_TEXT) return;
        // The field holds 4 characters: a longer name names another directory.
        const std::string t = trimmed(typedText(5));
        if (t.empty()) continue;
        // The check needs a full locator, so it starts from the current drawing's entry, and only
        // the drive, the directory and the directory file are replaced.
        std::uint8_t entry[kDrawingEntryBytes] = {};
        ANN_services().currentEntry(entry);
        DirectoryLocator where;
        std::memcpy(&where, entry + kEntryDriveOffset, sizeof where);
        where.drive[0] = ITEMSTATE.drive;
        where.drive[1] = '\0';
        std::memset(where.directory, 0, sizeof where.directory);
        std::memcpy(where.directory, t.data(), std::min<std::size_t>(t.size(), 4));
        std::memcpy(where.dirFile, kListDirFile, sizeof where.dirFile);
        // A name of 5 characters is refused before the check is called, which would otherwise test
        // its first 4 characters. Of the check's results only 5 refuses the name.
        if (t.size() > 4 || ANN_services().checkDirectory(where) == 5) {
            SES_msg_Show(6);
            continue;
        }
        // ITEMSTATE changes only after the name has passed, so a refused name leaves the old
        // directory in use. The field is zeroed first so that no letters of a longer old name
        // remain.
        std::memset(ITEMSTATE.directory, 0, sizeof ITEMSTATE.directory);
        std::memcpy(ITEMSTATE.directory, t.data(), t.size());
        return;
    }
}

// Despite its name this asks for the drive letter. The current drive is shown, and a new one is
// stored only when it has been accepted.
void ANN_item_AskListOption(std::int16_t& event) {
    for (;;) {
        const char now[2] = {ITEMSTATE.drive != 0 ? ITEMSTATE.drive : ' ', 0};
        MS_msg_ShowMessageText(5, now);
        event = wait(0x1E00);
        SES_msg_Show(8);
        if (event != EV_TEXT) return;
        const std::string t = typedText(2);
        const char c = t.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        // Only the first character counts, in either case, and the check takes the letter's place
        // in the alphabet: "d" becomes D and is checked as 3. An empty text becomes a blank and is
        // refused.
        if (c >= 'A' && c <= 'Z' && ANN_services().checkDrive(c - 'A') == 0) {
            ITEMSTATE.drive = c;
            return;
        }
        SES_msg_Show(7);
    }
}

// Saves the scan state on entry and restores it on both ways out; a return added between the two
// must do the same. The status is 1 however the command ends.
void ANN_cmd_F27ItemNumbers(std::int16_t& status) {
    status = 1;
    MS_scan_PushPop(1);
    MS_scan_Reset();
    std::int16_t s = 0;
    SES_msg_SelectSection(kSection, s);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    if (InputMode != 0) {
        SES_msg_Show(26);
        std::int16_t ev = 0;
        SES_input_Wait(0x0200, ev);
        MS_scan_PushPop(2);
        return;
    }
    ITEMSTATE.rangeLow = kLowestItem;
    ITEMSTATE.rangeHigh = kHighestItem;
    ITEMSTATE.currentPart = ElementHandle{};
    ITEMSTATE.groupMode = 0;
    // Only the first start takes the drive and directory from the current drawing; later starts
    // keep what the operator set. The list page is filled with blanks, each row closed by a zero.
    if (ITEMSTATE.firstStart != 0) {
        ITEMSTATE.firstStart = 0;
        std::uint8_t entry[kDrawingEntryBytes] = {};
        ANN_services().currentEntry(entry);
        ITEMSTATE.drive = static_cast<char>(entry[kEntryDriveOffset]);
        std::memset(ITEMSTATE.directory, 0, sizeof ITEMSTATE.directory);
        std::memcpy(ITEMSTATE.directory, entry + kEntryDirectoryOffset,
                    strnlen(reinterpret_cast<const char*>(entry + kEntryDirectoryOffset), kEntryDirectoryChars));
        for (auto& row : ITEMSTATE.page) {
            std::memset(row, ' ', kListLineBytes - 1);
            row[kListLineBytes - 1] = '\0';
        }
        ITEMSTATE.currentItem = 1;
        ITEMSTATE.keptItem = 1;
    }
    ANN_ilist_InitPaths();
    std::int16_t pending = 0;
    for (;;) {
        std::int16_t ev = 0;
        if (pending != 0) {
            // A key pressed at the drive or directory prompt is answered here as a menu choice,
            // without showing the menus and waiting first.
            ev = pending;
            pending = 0;
        } else {
            SES_msg_ShowOnLine(kMenuTop, 0);
            SES_msg_ShowOnLine(kMenuList, 0);
            SES_msg_Show(1);
            const char drive[2] = {ITEMSTATE.drive != 0 ? ITEMSTATE.drive : ' ', 0};
            MS_msg_ShowMessageText(2, drive);
            const std::string dir(ITEMSTATE.directory, strnlen(ITEMSTATE.directory, 4));
            MS_msg_ShowMessageText(3, dir.c_str());
            ev = wait(0x0600);
            SES_msg_Show(8);
            SES_msg_ClearLine(3);
        }
        if (ev != EV_FKEY) break;
        std::int16_t group = 0, row = 0;
        SES_input_GetLastKey(group, row);
        std::int16_t ended = 0;
        if (group == kMenuTop) {
            SES_msg_SetHighlight(kMenuTop, row);
            if (row == 1) {
                ANN_item_FileOptions(ended);
            } else {
                // The walk's item number is kept in keptItem between walks, so the next walk
                // resumes at its own item even if currentItem was changed in the meantime.
                ITEMSTATE.currentItem = ITEMSTATE.keptItem;
                ANN_item_WalkNumbers(ended);
                ITEMSTATE.keptItem = ITEMSTATE.currentItem;
            }
            SES_msg_Erase(0);
            if (ended == EV_COMMAND) break;
            continue;
        }
        SES_msg_SetHighlight(group, row);
        if (row == 1) ANN_item_AskListOption(ended);
        else ANN_item_AskListName(ended);
        SES_msg_Erase(0);
        if (ended == EV_COMMAND) break;
        // Only a key is carried on. After a typed answer or no data, pending stays 0 and the next
        // pass shows the menus with the new drive or directory.
        if (ended == EV_FKEY) pending = ended;
    }
    SES_msg_Erase(0);
    MS_scan_PushPop(2);
}

void ANN_cmd_RunF27(std::int16_t& status, std::int32_t) {
    // The listeners must be in place before the command starts, since its first wait already
    // depends on keys reaching it.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    ANN_cmd_F27ItemNumbers(status);
}
