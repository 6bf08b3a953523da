// Command 17, note and label texts (commands/edit/note.h).
#include "commands/edit/note.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "commands/edit/curveio.h"
#include "common/event.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/note.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

NoteEditState NOTEEDIT;
NoteWords NOTEWORDS;

namespace {

using edtcurve::Wait;

constexpr std::int16_t kMenuOptions = 1, kMenuPreview = 2, kMenuStyle = 3, kMenuSubBack = 7, kMenuSubModes = 8;
constexpr std::int16_t kOptions = 6;

void ShowOptionMenus() {
    SES_msg_ShowOnLine(kMenuOptions, 0);
    SES_msg_SetHighlight(kMenuOptions, NOTEEDIT.option);
    SES_msg_ShowOnLine(kMenuPreview, 0);
    SES_msg_ShowOnLine(kMenuStyle, 0);
}

// Option 3's picks: the start, the picks of menu 8's rows (Pick, Move,
// Turn) and the size.
constexpr std::int16_t kSubModeRows[] = {notesub::kPick, notesub::kMove, notesub::kTurn, notesub::kSize};
constexpr std::int16_t kMsgPickNote = 18, kMsgRefused = 244;
constexpr std::uint16_t kMask1_5_6 = 0x4600;
// Located texts that end option 3: labels of subtype 5, notes of subtype 4.
constexpr std::int16_t kEndLabelSubtype = 5, kEndNoteSubtype = 4;

// Sub-modes 9, 10 and 13: a note or label is picked.
void PickSubMode(std::int16_t& sub) {
    if (NOTEEDIT.refused == 0) SES_msg_ClearLine(3);
    SES_msg_Show(kMsgPickNote);
    std::int16_t cls = 0;
    edtcurve::Located l;
    {
        ScanStateGuard scan;
        MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 0);
        cls = NOTEEDIT.event = Wait(kMask1_5_6);
        if (cls == EV_LOCATOR) l = edtcurve::Locate();
    }
    SES_msg_ClearLine(2);
    const bool wasRefused = NOTEEDIT.refused != 0;
    NOTEEDIT.refused = 0;
    if (wasRefused) SES_msg_Show(kMsgRefused);
    if (cls == EV_FKEY) {
        EDT_note_SubModeKey(sub);
        return;
    }
    if (cls != EV_LOCATOR || l.h.number == 0) return;
    if ((l.type == kLabelType && l.subtype == kEndLabelSubtype) ||
        (l.type == etype::note && l.subtype == kEndNoteSubtype)) {
        NOTEEDIT.option = 0;
        sub = 0;
        return;
    }
    if (MS_model_IsWriteProtected(l.h.model) != 0) {
        SES_msg_Show(kMsgRefused);
        NOTEEDIT.refused = 1;
        return;
    }
    EDT_note_PickTarget(sub, l.h, l.type, l.subtype);
}

}  // namespace

void EDT_note_Reset() {
    NOTEEDIT = NoteEditState{};
    NOTEWORDS = NoteWords{};
    EDT_note_ClearText();
    EDT_note_ResetWorker();
}

void EDT_note_ClearText() {
    std::fill(std::begin(NOTEEDIT.text), std::end(NOTEEDIT.text), static_cast<std::uint8_t>(' '));
    NOTEEDIT.textLength = 1;
    NOTEWORDS.companion = 0;
}

void EDT_note_SubModeKey(std::int16_t& sub) {
    std::int16_t menu = 0, row = 0;
    edtcurve::LastKey(menu, row);
    const bool held = NOTEEDIT.target.number != 0;
    if (menu == kMenuSubModes && row >= 1 && row <= static_cast<int>(std::size(kSubModeRows))) {
        SES_msg_SetHighlight(kMenuSubModes, row);
        sub = kSubModeRows[row - 1];
        // Move and Turn work on the note held, when one is.
        if (held && sub == notesub::kMove) sub = notesub::kMoveTo;
        else if (held && sub == notesub::kTurn) sub = notesub::kTurnTo;
        else if (sub == notesub::kPick) EDT_note_ReleaseTarget();
    } else if (menu == kMenuSubBack) {
        NOTEEDIT.option = 0;
        sub = 0;
    } else if (menu == kMenuOptions && row >= 1 && row <= kOptions) {
        NOTEEDIT.option = row;
        sub = 0;
    } else if (menu == kMenuStyle && row >= 1 && row <= kNoteStyleItems) {
        EDT_note_SelectStyle(row, 0);
        NOTEEDIT.styleRow = static_cast<std::int16_t>(EDT_note_StyleItem() + 1);
        SES_msg_SetHighlight(kMenuStyle, NOTEEDIT.styleRow);
    }
}

void EDT_cmd_F17Option3() {
    SES_msg_ShowOnLine(kMenuSubModes, 1);
    SES_msg_ShowOnLine(kMenuSubBack, 0);
    SES_msg_ShowOnLine(kMenuPreview, 0);
    std::int16_t sub = notesub::kStart;
    NOTEEDIT.event = 0;
    NOTEEDIT.refused = 0;
    NOTEEDIT.target = ElementHandle{};
    while (sub != 0 && NOTEEDIT.event != EV_COMMAND) {
        NOTEWORDS.subMode = sub;
        switch (sub) {
        case notesub::kMoveTo: EDT_note_SubMoveTo(sub); break;
        case notesub::kTurnTo: EDT_note_SubTurnTo(sub); break;
        case notesub::kPicked: EDT_note_SubPicked(sub); break;
        case notesub::kStart: EDT_note_SubStart(sub); break;
        case notesub::kSize: EDT_note_SubSize(sub, 0); break;
        case notesub::kMove:
        case notesub::kTurn:
        case notesub::kPick: PickSubMode(sub); break;
        default: sub = 0; break;  // no routine would change it: the loop would spin
        }
    }
    EDT_note_ReleaseTarget();
    SES_msg_Erase(kMenuSubModes);
    SES_msg_Erase(kMenuSubBack);
    // The option menu comes back for the option that follows.
    ShowOptionMenus();
}

void EDT_cmd_F17Menu() {
    bool restart = true;
    while (true) {
        if (restart) {
            NOTEEDIT.option = 1;
            ShowOptionMenus();
            restart = false;
        }
        // The style row is the note workspace's item.
        NOTEEDIT.styleRow = static_cast<std::int16_t>(EDT_note_StyleItem() + 1);
        SES_msg_SetHighlight(kMenuStyle, NOTEEDIT.styleRow);
        const std::int16_t option = NOTEEDIT.option;
        if (option < 1 || option > kOptions) break;
        switch (option) {
        case 1: EDT_cmd_F17Worker(0); break;
        case 2: EDT_cmd_F17Option2(); break;
        case 3: EDT_cmd_F17Option3(); break;
        case 4: EDT_cmd_F17Option4(); break;
        case 5: EDT_cmd_F17Option5(); break;
        default: EDT_cmd_F17Option6(); break;
        }
        EDT_note_EndOption(NOTEEDIT.event);
        if (NOTEEDIT.event == EV_COMMAND) break;
        if (NOTEEDIT.option == 0) restart = true;
    }
    NOTEWORDS.textEntryMode = 0;
    NOTEWORDS.textStyle[0] = NOTEWORDS.textStyle[1] = 0;
}

void EDT_cmd_F17Objects(std::int16_t& status) {
    std::int16_t old = 0;
    SES_msg_SelectSection(kNoteSection, old);
    NOTEWORDS.textEntryMode = 1;
    EDT_cmd_F17Menu();
    // What the options left uncommitted goes.
    MS_cont_CommitOrRollback(0);
    edtcurve::ClearPrompts();
    status = 1;
}

void EDT_cmd_RunF17(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F17Objects(status);
}
