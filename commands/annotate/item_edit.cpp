// commands/annotate/item_edit.cpp — editing the parts of the current item number.
#include "commands/annotate/item_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/annotate/ilist.h"
#include "commands/annotate/item.h"
#include "commands/annotate/ival.h"
#include "commands/annotate/services.h"
#include "common/event.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/sel.h"
#include "toolkit/text.h"

namespace {

constexpr std::int16_t kMenuStep = 4, kMenuPart = 7, kMenuReference = 8, kMenuTag = 9, kMenuColumn = 12,
                       kMenuKinds = 13, kMenuLeave = 20;

std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

std::string typedText() {
    std::int16_t length = 0;
    std::uint8_t text[kTypedTextBytes] = {};
    SES_text_GetTyped(length, text);
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1)));
}

// A typed number: false when none was read.
bool typedNumber(float& value) {
    std::int16_t n = 0, end = 0;
    float v[1] = {};
    SES_num_ReadReals(1, n, v, end);
    value = v[0];
    return n >= 1;
}

ElementHandle located() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    return picked.number != 0 ? picked : h;
}

ElementHandle& part() { return ITEMSTATE.currentPart; }

// The message and menu of the current part's kind.
void showPart() {
    const ItemKind k = ANN_item_KindOf(part());
    if (k < kItemReference || k > kItemColumn) return;
    SES_msg_Show(static_cast<std::int16_t>(30 + k));
    SES_msg_ShowOnLine(k == kItemReference ? kMenuReference : (k == kItemTag ? kMenuTag : kMenuColumn), 0);
}

void setCurrent(const ElementHandle& p) {
    ANN_item_MarkCurrentPart(1);
    part() = p;
    ANN_item_MarkCurrentPart(2);
    showPart();
}

// Releases part p (before deletion) and deletes it.
void releasePart(const ElementHandle& p) {
    ANN_item_Release(p);
    MS_ann_TrimValueMember(p, 5, 0);
    ANN_services().detachMembers(p);
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(p, t, s, f, l);
    if (t == etype::numberedItem) {
        Status st = 0;
        MS_elem_RemoveElement(p, st);
    }
}

// The note's text with its value part replaced by blanks of its length.
void blankValue(const ElementHandle& note, std::string& saved) {
    ANN_ival_NoteText(note, saved);
    std::int16_t start = 0;
    ANN_ival_ValueStart(1, part(), start);
    std::string t = saved;
    for (std::size_t i = static_cast<std::size_t>(std::max(start, std::int16_t{0})); i < t.size(); ++i) t[i] = ' ';
    std::int16_t typesub[2] = {};
    float points[6] = {};
    std::uint32_t style[14] = {};
    std::int16_t n = static_cast<std::int16_t>(t.size());
    Status err = 0;
    MS_note_UpdateLabel(3, note, typesub, points, style, n, reinterpret_cast<const std::uint8_t*>(t.data()), err);
}

void restoreText(const ElementHandle& note, const std::string& text) {
    std::int16_t typesub[2] = {};
    float points[6] = {};
    std::uint32_t style[14] = {};
    std::int16_t n = static_cast<std::int16_t>(text.size());
    Status err = 0;
    MS_note_UpdateLabel(3, note, typesub, points, style, n, reinterpret_cast<const std::uint8_t*>(text.data()), err);
}

}  // namespace

std::int16_t ANN_item_StepNumber(std::int16_t row) {
    std::int16_t& n = ITEMSTATE.currentItem;
    if (row == 1 && n < ITEMSTATE.rangeHigh) {
        ++n;
        ANN_item_ShowInWindow(n);
        return 0;
    }
    if (row == 2 && n > ITEMSTATE.rangeLow) {
        --n;
        ANN_item_ShowInWindow(n);
        return 0;
    }
    return 1;
}

std::int16_t ANN_item_ShowPosition() {
    float v = 0;
    if (!typedNumber(v)) return 1;
    const auto n = static_cast<std::int16_t>(std::trunc(v));
    if (n < ITEMSTATE.rangeLow || n > ITEMSTATE.rangeHigh || n == ITEMSTATE.currentItem) return 1;
    ITEMSTATE.currentItem = n;
    ANN_item_ShowInWindow(n);
    return 0;
}

void ANN_item_ResetPrompt(std::int16_t& event) {
    MS_sel_HighlightSelection(1);
    MS_sel_ClearSelection();
    ANN_item_MarkCurrentPart(1);
    part() = ElementHandle{};
    ITEMSTATE.groupMode = 0;
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Show(90);
    event = wait(0x0200);
}

void ANN_item_DiscardPart(const ElementHandle& p) { releasePart(p); }

std::int16_t ANN_item_FirstPart() {
    ANN_item_MarkCurrentPart(1);
    ITEMSTATE.groupMode = 0;
    ElementHandle item, first;
    if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) != 0 || ANN_item_Member(item, 1, first) != 0 ||
        first.number == 0) {
        SES_msg_Show(18);
        part() = ElementHandle{};
        return 1;
    }
    part() = first;
    ANN_item_MarkCurrentPart(2);
    showPart();
    return 0;
}

void ANN_item_SelectPart(std::int16_t event) {
    if (event == EV_LOCATOR) {
        const ElementHandle e = located();
        ElementHandle owner;
        const ItemKind k = ANN_item_Owner(e, true, owner);
        if (k < kItemReference || k > kItemColumn) {
            SES_msg_Show(21);
            return;
        }
        ITEMSTATE.groupMode = 0;
        setCurrent(owner);
        return;
    }
    if (event == EV_NODATA) {
        ANN_item_MarkCurrentPart(1);
        if (ANN_item_NextPart() == 0) {
            ANN_item_MarkCurrentPart(2);
            showPart();
        } else {
            ANN_item_MarkCurrentPart(2);
        }
    }
}

void ANN_item_AddRemoveElements(std::int16_t& event) {
    if (ITEMSTATE.groupMode != 0) {
        SES_msg_Show(36);
        event = 0;
        return;
    }
    showPart();
    for (;;) {
        SES_msg_Show(14);
        event = wait(0x5E00);
        if (event == EV_TEXT) {
            ANN_item_ShowPosition();
            continue;
        }
        if (event != EV_LOCATOR) return;
        const ElementHandle e = located();
        if (e.number == 0) continue;
        ElementHandle owner;
        const ItemKind k = ANN_item_Owner(e, false, owner);
        const ElementHandle p = part();
        if (k >= kItemReference && k <= kItemColumn) {
            if (!(owner == p)) {
                SES_msg_Show(20);
                continue;
            }
            if (ANN_item_MemberCount(p) <= 2) {
                SES_msg_Show(19);
                continue;
            }
            ElementHandle note;
            if (k == kItemColumn && ANN_ival_NoteOf(p, note) == 0 && note == e) {
                SES_msg_Show(37);
                continue;
            }
            Status st = 0;
            MS_memb_RemoveMember(p, e, st);
            ANN_item_SetProtect(e, false);
            MS_elem_SetMarkFlag(1, e);
            continue;
        }
        if (!ANN_item_MayJoinPart(e)) continue;
        const ElementHandle one[2] = {e, {}};
        Status st = 0;
        MS_memb_SetMembers(p, 1, ANN_item_MemberCount(p), one, st);
        if (st != 0) {
            ANN_item_ResetPrompt(event);
            return;
        }
        ANN_item_SetProtect(e, true);
        MS_elem_SetMarkFlag(2, e);
    }
}

void ANN_item_DeletePart(std::int16_t& event) {
    for (;;) {
        showPart();
        SES_msg_Show(23);
        event = wait(0x5E00);
        if (event == EV_LOCATOR) {
            ANN_item_SelectPart(event);
            continue;
        }
        if (event == EV_TEXT) {
            if (ANN_item_ShowPosition() == 0) ANN_item_FirstPart();
            continue;
        }
        if (event != EV_NODATA) return;
        const ElementHandle deleted = part();
        if (deleted.number == 0) return;
        const bool group = ITEMSTATE.groupMode != 0;
        ANN_item_MarkCurrentPart(1);
        ElementHandle note;
        std::string saved;
        const bool column = ANN_item_KindOf(deleted) == kItemColumn && !group;
        if (column && ANN_ival_NoteOf(deleted, note) == 0) blankValue(note, saved);
        const std::int16_t stepped = ANN_item_NextPart();
        const ElementHandle next = stepped == 0 ? part() : ElementHandle{};
        if (group) {
            releasePart(deleted);
            ITEMSTATE.groupMode = 0;
            part() = next == deleted ? ElementHandle{} : next;
            if (part().number == 0) return;
            ANN_item_MarkCurrentPart(2);
            continue;
        }
        const bool further = next.number != 0 && !(next == deleted);
        if (further) {
            part() = next;
            ANN_item_MarkCurrentPart(2);
            SES_msg_Show(24);
        } else {
            SES_msg_Show(50);
        }
        const std::int16_t ev = wait(0x5E00);
        if (ev == EV_NODATA) {
            // Cancelled: the part comes back as it was.
            if (further) ANN_item_MarkCurrentPart(1);
            part() = deleted;
            if (column && note.number != 0) restoreText(note, saved);
            ANN_item_MarkCurrentPart(2);
            continue;
        }
        if (further) ANN_item_MarkCurrentPart(1);
        // Deleted: its note back to a plain note, its entry and the part gone.
        ElementHandle item;
        int position = 0;
        part() = deleted;
        if (column && note.number != 0) {
            restoreText(note, saved);
            ANN_ival_ReleaseNote(note, true);
        }
        if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) == 0 &&
            ANN_item_MemberIndex(item, deleted, position) == 0)
            MS_elem_DeleteSecondaryEntry(item, position, kKeyItemValues);
        releasePart(deleted);
        part() = further ? next : ElementHandle{};
        int counts[3] = {};
        const bool anyLeft = ANN_item_FindByNumber(ITEMSTATE.currentItem, item) == 0 &&
                             ANN_item_CountParts(item, counts) == 0 && counts[0] + counts[1] + counts[2] > 0;
        if (!anyLeft) {
            part() = ElementHandle{};
            event = static_cast<std::int16_t>(-ev);
            return;
        }
        if (part().number != 0) ANN_item_MarkCurrentPart(2);
        event = ev;
        if (ev == EV_LOCATOR) {
            ANN_item_SelectPart(ev);
            continue;
        }
        if (ev == EV_TEXT) {
            if (ANN_item_ShowPosition() == 0) ANN_item_FirstPart();
            continue;
        }
        return;
    }
}

void ANN_item_ChangeReference(std::int16_t& event) {
    SES_msg_Show(99);
    for (;;) {
        ItemValue v;
        ANN_ival_Read(part(), v);
        const std::int32_t n[1] = {v.flag};
        MS_msg_ShowMessageValues(35, 1, n);
        event = wait(0x1E00);
        if (event != EV_TEXT) return;
        float value = 0;
        const int number = typedNumber(value) ? static_cast<int>(std::trunc(value)) : 0;
        if (number < kLowestItem || number > kHighestItem) {
            SES_msg_Show(12);
            continue;
        }
        v.kind = kValueReference;
        v.flag = static_cast<std::int16_t>(number);
        if (ANN_ival_Write(part(), v) == 100) {
            ANN_item_ResetPrompt(event);
            return;
        }
    }
}

void ANN_item_ChangeTag(std::int16_t& event) {
    SES_msg_Show(98);
    for (;;) {
        ItemValue v;
        ANN_ival_Read(part(), v);
        MS_msg_ShowMessageText(34, v.text.c_str());
        event = wait(0x5E00);
        std::string tag;
        if (event == EV_LOCATOR) {
            char t[kTagChars];
            if (ANN_ival_TagFromNote(located(), t) != 0) {
                SES_msg_Show(28);
                continue;
            }
            tag.assign(t, kTagChars);
        } else if (event == EV_TEXT) {
            tag = typedText().substr(0, 9);
            while (!tag.empty() && tag.back() == ' ') tag.pop_back();
            if (ANN_ival_TagCheck(tag) != 0) {
                SES_msg_Show(28);
                continue;
            }
        } else {
            return;
        }
        tag.resize(kTagChars, ' ');
        v.kind = kValueTag;
        v.text = tag;
        if (ANN_ival_Write(part(), v) == 100) {
            ANN_item_ResetPrompt(event);
            return;
        }
    }
}

void ANN_item_MoveValueNote(std::int16_t& event) {
    event = 0;
    ElementHandle old;
    if (ITEMSTATE.groupMode != 0 || ANN_ival_NoteOf(part(), old) != 0) return;
    for (;;) {
        SES_msg_Show(46);
        event = wait(0x4600);
        if (event != EV_LOCATOR) return;
        const ElementHandle e = located();
        if (!ANN_item_IsNote(e)) {
            SES_msg_Show(22);
            continue;
        }
        ElementHandle owner;
        if (!ANN_item_MayJoinPart(e) || ANN_item_Owner(e, false, owner) != kItemNone) {
            SES_msg_Show(20);
            continue;
        }
        ItemValue v;
        ANN_ival_Read(part(), v);
        std::string value;
        ANN_ival_ValueText(part(), value);
        std::string composed;
        int label = 0;
        if (ANN_ival_ComposeNote(v.kind, e, value, composed, label) != 0) {
            SES_msg_Show(47);
            continue;
        }
        const ElementHandle one[2] = {e, {}};
        Status st = 0;
        MS_memb_SetMembers(part(), 1, ANN_item_MemberCount(part()), one, st);
        if (st != 0) {
            ANN_item_ResetPrompt(event);
            return;
        }
        ANN_item_SetProtect(e, true);
        ANN_ival_MakeColumnNote(v.kind, e, value);
        ANN_ival_ReleaseNote(old, true);
        std::int16_t start = static_cast<std::int16_t>(label + 1);
        ANN_ival_ValueStart(2, part(), start);
        MS_elem_SetMarkFlag(2, e);
        return;
    }
}

void ANN_item_ChangeColumnKind(std::int16_t& event) {
    event = 0;
    ElementHandle note;
    if (ITEMSTATE.groupMode != 0 || ANN_ival_NoteOf(part(), note) != 0) return;
    for (;;) {
        SES_msg_ShowOnLine(kMenuKinds, 0);
        SES_msg_ShowOnLine(kMenuLeave, 0);
        SES_msg_Show(48);
        event = wait(0x0600);
        if (event != EV_FKEY) return;
        std::int16_t group = 0, row = 0;
        SES_input_GetLastKey(group, row);
        if (group != kMenuKinds || row < 1 || row > 6) return;
        std::int16_t width = 0;
        if (row == kColumnText) {
            SES_msg_Show(40);
            const std::int16_t ev = wait(0x1600);
            float w = 0;
            if (ev != EV_TEXT || !typedNumber(w) || w < 0 || w > kMaxColumnWidth) {
                SES_msg_Show(49);
                continue;
            }
            width = static_cast<std::int16_t>(w);
        }
        ItemValue old;
        int position = 0;
        ANN_ival_Read(part(), old, &position);
        std::string oldText;
        ANN_ival_NoteText(note, oldText);
        ItemValue v;
        v.kind = static_cast<std::int16_t>(-row);
        v.valueStart = old.valueStart;
        if (row == kColumnText) v.text.assign(static_cast<std::size_t>(width), ' ');
        if (row == kColumnComposite) {
            v.subcode = 1;
            v.text.assign(kCompositeChars, ' ');
        }
        if (row == kColumnYesNo) v.kind = kColumnYesNo;
        // The placeholder of the new kind behind the label.
        const ItemValue keep = old;
        if (ANN_ival_Write(part(), v) != 0) {
            ANN_item_ResetPrompt(event);
            return;
        }
        std::string shown;
        ANN_ival_ValueText(part(), shown);
        if (ANN_ival_RewriteNote(v.kind, note, shown) != 0) {
            ANN_ival_Write(part(), keep);
            restoreText(note, oldText);
            SES_msg_Show(47);
            continue;
        }
        // A yes/no part that changes its kind leaves its group.
        if (std::abs(keep.kind) == kColumnYesNo && row != kColumnYesNo) {
            const int n = MS_ref_CountBackReferences(part());
            std::vector<ElementHandle> owners(static_cast<std::size_t>(std::max(n, 0)));
            if (n > 0) MS_ref_ReadBackReferences(part(), n, 0, owners.data());
            for (const ElementHandle& o : owners)
                if (ANN_item_KindOf(o) == kItemColumn) {
                    Status st = 0;
                    MS_memb_RemoveMember(o, part(), st);
                }
        }
        ANN_item_EnterValue(event);
        if (event != EV_FKEY) return;
    }
}

void ANN_item_EnterValue(std::int16_t& event) {
    event = 0;
    if (ITEMSTATE.groupMode != 0) return;
    const std::int16_t kind = ANN_ival_ColumnKind(part());
    for (;;) {
        if (kind >= kColumnInteger && kind <= kColumnLongReal) {
            SES_msg_Show(42);
            event = wait(0x1600);
            if (event != EV_TEXT) return;
            float v = 0;
            if (!typedNumber(v)) continue;
            if (ANN_ival_SetColumnValue(kind, part(), v, "") == 100) {
                ANN_item_ResetPrompt(event);
                return;
            }
        } else if (kind == kColumnText) {
            SES_msg_Show(43);
            ItemValue v;
            ANN_ival_Read(part(), v);
            if (v.kind > 0 && !v.text.empty()) UIT_text_Type(static_cast<std::int32_t>(v.text.size()), v.text.c_str());
            event = wait(0x1600);
            if (event != EV_TEXT) return;
            if (ANN_ival_SetColumnValue(kind, part(), 0, typedText()) == 100) {
                ANN_item_ResetPrompt(event);
                return;
            }
        } else if (kind == kColumnYesNo) {
            SES_msg_Show(44);
            event = wait(0x4600);
            if (event != EV_LOCATOR) return;
            if (ANN_ival_ToggleInGroup(part(), located()) != 0) return;
        } else if (kind == kColumnComposite) {
            SES_msg_Show(45);
            event = wait(0x1600);
            if (event != EV_TEXT) return;
            if (ANN_ival_SetComposite(part(), typedText()) != 0) SES_msg_Show(58);
        } else {
            return;
        }
    }
}

void ANN_item_EditParts(std::int16_t tagMode, std::int16_t& event) {
    const std::int16_t partMenu = tagMode != 0 ? kMenuTag : kMenuColumn;
    std::int16_t lastMenu = 0, lastRow = 0;
    auto showMenus = [] {
        SES_msg_ShowOnLine(kMenuStep, 0);
        SES_msg_ShowOnLine(kMenuPart, 0);
        SES_msg_ShowOnLine(kMenuLeave, 0);
    };
    showMenus();
    ITEMSTATE.groupMode = 0;
    // Runs the option of a menu row; false when the editing ends.
    auto run = [&](std::int16_t menu, std::int16_t row) {
        if (lastMenu != 0 && lastMenu != menu) SES_msg_SetHighlight(lastMenu, 0);
        SES_msg_SetHighlight(menu, row);
        lastMenu = menu;
        lastRow = row;
        std::int16_t ev = 0;
        if (menu == kMenuPart) {
            if (row == 1) ANN_item_AddRemoveElements(ev);
            else ANN_item_DeletePart(ev);
        } else if (menu == kMenuReference) {
            ANN_item_ChangeReference(ev);
        } else if (menu == kMenuTag) {
            ANN_item_ChangeTag(ev);
        } else if (row == 1) {
            ANN_item_MoveValueNote(ev);
        } else if (row == 2) {
            ANN_item_ChangeColumnKind(ev);
        } else {
            ANN_item_EnterValue(ev);
        }
        if (ev == EV_NODATA) SES_msg_SetHighlight(menu, 0);
        if (ev < 0) ANN_item_FirstPart();
        showMenus();
        return ev;
    };
    // An option that ends with a function key hands it on: it is handled as
    // the next choice without a new wait.
    std::int16_t handed = 0;
    for (bool end = false; !end;) {
        if (handed != 0) {
            event = handed;
            handed = 0;
        } else if (part().number != 0) {
            SES_msg_Show(17);
            event = wait(0x5E00);
        } else {
            SES_msg_Show(59);
            event = wait(0x1600);
        }
        std::int16_t ev = 0;
        if (event == EV_LOCATOR || event == EV_NODATA) {
            ANN_item_SelectPart(event);
        } else if (event == EV_TEXT) {
            if (ANN_item_ShowPosition() == 0) ANN_item_FirstPart();
            if (lastMenu == kMenuPart && part().number != 0) ev = run(lastMenu, lastRow);
        } else if (event == EV_FKEY) {
            std::int16_t group = 0, row = 0;
            SES_input_GetLastKey(group, row);
            if (group == kMenuStep) {
                ANN_item_StepNumber(row);
                ANN_item_FirstPart();
                if (part().number == 0) continue;
                if (lastMenu == kMenuPart) {
                    ev = run(lastMenu, lastRow);
                } else if (lastMenu == kMenuReference || lastMenu == partMenu) {
                    const ItemKind k = ANN_item_KindOf(part());
                    ev = run(k == kItemReference ? kMenuReference : (k == kItemTag ? kMenuTag : kMenuColumn), 1);
                }
            } else if ((group == kMenuPart || group == kMenuReference || group == partMenu) && part().number != 0) {
                ev = run(group, row);
            } else if (group == kMenuPart || group == kMenuReference || group == partMenu) {
                continue;
            } else {
                end = true;
            }
        } else {
            end = true;
        }
        if (ev == EV_COMMAND) {
            event = ev;
            end = true;
        } else if (ev == EV_FKEY) {
            handed = EV_FKEY;
        }
    }
    ANN_item_MarkCurrentPart(1);
    part() = ElementHandle{};
}
