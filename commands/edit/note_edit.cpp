// Option 1 of command 17 (commands/edit/note.h): placing and editing note
// texts. A state machine over five states:
//   11 choose a note (a pick edits it, a position starts a new one, a typed
//      value sets the text height);
//   12 place the new note (move it, copy a text, type its text);
//   13 after placing (the next note; no data deletes the one just placed);
//   14 edit a note or label's text (its leader from a point, a copied text);
//   15 leader values.
// The note style comes from the note workspace; the style menu changes it.
// Every finished text is committed at once; a note that never got a text is
// rolled back when the option is left.
#include "commands/edit/note.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "commands/edit/curveio.h"
#include "commands/edit/noteio.h"
#include "commands/edit/preview.h"
#include "common/event.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/start.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/text.h"
#include "store/tol.h"
#include "toolkit/tin.h"
#include "toolkit/view.h"

namespace pl = ms::payload;

namespace {

using edtcurve::Draw;
using edtcurve::Erase;
using edtcurve::Show;
using edtcurve::Wait;

// Field messages of option 1 (section 17) and the common refusal.
constexpr std::int16_t kMsgStyle = 1, kMsgChoose = 2, kMsgChoosePending = 3, kMsgHeight = 5;
constexpr std::int16_t kMsgBadHeight = 6, kMsgPlace = 9, kMsgPlaceKept = 10, kMsgPlaced = 11;
constexpr std::int16_t kMsgEdit = 12, kMsgLeaderValues = 13, kMsgLeader1 = 15;
constexpr std::int16_t kMsgLeader2 = 16, kMsgLabelsOnly = 19, kMsgLeaderPair = 37, kMsgNoRoom = 43;
constexpr std::int16_t kMsgEntryFirst = 56, kMsgEntryRest = 57;
constexpr std::int16_t kMsgRefused = 244;
constexpr std::int16_t kMenuOptions = 1, kMenuPreview = 2, kMenuStyle = 3;
constexpr std::int16_t kOptions = 6;
constexpr std::uint16_t kMaskAll = 0x7E00, kMaskLeader = 0x1E00;
// The find routine's statuses: found and editable, nothing there; refusals
// (a label without its note, a dimension's text, another drawing's note).
constexpr std::int16_t kFound = 0, kNothing = 95, kNoNote = 3, kDimensionText = 4, kOtherModel = 2;
constexpr std::int16_t kNoRoom = 100;
constexpr std::int16_t kMarkerType = etype::auxCircle;
constexpr std::int16_t kInstanceType = edtnote::kInstanceType;
constexpr std::int16_t kWideSubtype = kNoteWideSubtypeA;
constexpr std::int16_t kTextLabelSubtype = 1;
// The last byte of a display-list entry marks it changed.
constexpr int kChangedByte = kDisplayListEntryBytes - 1;
constexpr int kIdChars = 20;

// The placement marker shown where a new note has no text yet, and where
// the new note was started.
ElementHandle g_marker{};
float g_start[2] = {0, 0};

float Real(const std::uint32_t* ws, int i) { return std::bit_cast<float>(ws[i]); }
void SetReal(std::uint32_t* ws, int i, double v) { ws[i] = std::bit_cast<std::uint32_t>(static_cast<float>(v)); }

void ReadWorkspace(std::uint32_t ws[kNoteWorkspaceDwords]) { MS_note_SaveWorkspace(2, ws); }

// The marker routine: op 1 removes the placement marker, 0 shows it at p.
void Marker(int op, const float p[2]) {
    if (g_marker.number != 0) {
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(g_marker, type, sub, flag, len);
        if (type == kMarkerType) {
            if (flag != 0) Erase(g_marker);
            Status st = 0;
            MS_elem_DeleteElement(g_marker, st);
        }
        g_marker = ElementHandle{};
    }
    if (op != 0 || !p || !pl::finite(p, 2)) return;
    const double at[2] = {p[0], p[1]};
    if (edtcurve::StoreMarker(at, g_marker) != 0) g_marker = ElementHandle{};
}

// Discards the typed text; the text-pending word stays as it was.
void DiscardTyped() {
    const std::int32_t pending = SES_input_GetTextPending();
    SES_input_ResetTypedText();
    SES_input_SetTextPending(pending);
}

// The display-list entry that commands change is marked changed.
void MarkEntry(bool dlist) {
    if (!dlist) return;
    const int a = DISPLIST.active;
    if (a >= 1 && a <= kDisplayListRows) DISPLIST.entries[a - 1][kChangedByte] = 1;
}

void ShowEntry(bool dlist) {
    if (!dlist) return;
    std::int16_t flag = 1;
    EDT_note_ShowEntryName(flag);
}

// Messages 1 (the style row) and 5 (the text height).
void ShowStyle() {
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    edtcurve::ShowInt(kMsgStyle, EDT_note_StyleItem() + 1);
    const float h = Real(ws, kNoteHeightValue);
    edtcurve::ShowReal(kMsgHeight, std::isfinite(h) ? h : 0.0);
}

// The current text as typed: NOTEEDIT.text and its length; the companion
// flag says whether it is 16-bit. A single blank is no text (length 0).
void TakeTyped() {
    std::uint8_t bytes[kTypedTextBytes + 4] = {};
    std::int16_t n = 0;
    SES_text_GetTyped(n, bytes);
    const int wide = TEXTSTATE.doubleByte != 0 ? 2 : 1;
    n = static_cast<std::int16_t>(std::clamp<int>(n, 0, kNoteMaxChars));
    std::fill(std::begin(NOTEEDIT.text), std::end(NOTEEDIT.text), static_cast<std::uint8_t>(' '));
    std::memcpy(NOTEEDIT.text, bytes, static_cast<std::size_t>(n * wide));
    NOTEEDIT.textLength = n;
    NOTEWORDS.companion = wide == 2 ? 1 : 0;
}

// A text of no characters, or of one blank, is empty.
bool TextEmpty() {
    if (NOTEEDIT.textLength <= 0) return true;
    if (NOTEEDIT.textLength != 1) return false;
    return NOTEEDIT.text[0] == ' ' && (NOTEWORDS.companion == 0 || NOTEEDIT.text[1] == 0);
}

// A note's or label's text put into the typed text for editing; kept as
// NOTEEDIT.text. The text-style pair keeps the larger form.
void LoadText(const ElementHandle& h) {
    std::uint8_t bytes[kTypedTextBytes + 4] = {};
    std::int16_t form = 0, n = 0;
    SES_text_Edit(h, form, n, bytes);
    const int wide = form == 1 ? 2 : 1;
    n = static_cast<std::int16_t>(std::clamp<int>(n, 0, kNoteMaxChars));
    std::fill(std::begin(NOTEEDIT.text), std::end(NOTEEDIT.text), static_cast<std::uint8_t>(' '));
    std::memcpy(NOTEEDIT.text, bytes, static_cast<std::size_t>(n * wide));
    NOTEEDIT.textLength = n;
    NOTEWORDS.companion = wide == 2 ? 1 : 0;
    NOTEWORDS.textStyle[1] = form;
    NOTEWORDS.textStyle[0] = std::max(NOTEWORDS.textStyle[0], NOTEWORDS.textStyle[1]);
}

// A picked element's text into NOTEEDIT.text (not into the typed text).
void CopyText(const ElementHandle& h) {
    std::uint8_t bytes[kTypedTextBytes + 4] = {};
    std::int16_t n = 0, wide = 0;
    SES_text_GetElementText(h, n, wide, bytes);
    n = static_cast<std::int16_t>(std::clamp<int>(n, 0, kNoteMaxChars));
    std::fill(std::begin(NOTEEDIT.text), std::end(NOTEEDIT.text), static_cast<std::uint8_t>(' '));
    std::memcpy(NOTEEDIT.text, bytes, static_cast<std::size_t>(n * (wide != 0 ? 2 : 1)));
    NOTEEDIT.textLength = n;
    NOTEWORDS.companion = wide != 0 ? 1 : 0;
}

// The style word (the subtype new note texts get) before each text change.
void SetStyleWord() { NoteSubtypeWord = NOTEWORDS.companion != 0 ? kWideSubtype : 0; }

using edtnote::TargetPoints;

// MS_note_UpdateLabel on the target with its own points: 0, or the store's
// status (100 when there was no room).
Status Update(int mode, const ElementHandle& h, const float* moveTo = nullptr) {
    std::int16_t typesub[2] = {0, 0};
    float rec[6] = {};
    if (!TargetPoints(h, typesub, rec)) return 3;
    if (moveTo) {
        const int at = typesub[0] == kLabelType && typesub[1] == kTextLabelSubtype ? 4 : 0;
        rec[at] = moveTo[0];
        rec[at + 1] = moveTo[1];
    }
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const std::int16_t doubleByte = TEXTSTATE.doubleByte;
    TEXTSTATE.doubleByte = static_cast<std::int16_t>(NOTEWORDS.companion != 0 ? 1 : 0);
    std::int16_t n = NOTEEDIT.textLength;
    Status err = 0;
    MS_note_UpdateLabel(mode, h, typesub, rec, ws, n, NOTEEDIT.text, err);
    TEXTSTATE.doubleByte = doubleByte;
    if (err != 0 && err != 3 && err != 5) err = kNoRoom;
    return err;
}

// --- The routines the states rely on ----------------------------------------------------

// Find: the note or label at the locator. 0 found and editable (target and
// its type set), 95 nothing there, other values refused.
std::int16_t Find(float point[2]) {
    ElementHandle h{}, picked{};
    std::int16_t type[2] = {0, 0}, pickedType[2] = {0, 0};
    MS_input_ResolveLocator(h, type, picked, pickedType, point);
    if (picked.number == 0 || (pickedType[0] != etype::note && pickedType[0] != kLabelType)) return kNothing;
    // A dimension's text is the dimension's: the dimension commands change it.
    if (!(h == picked)) return kDimensionText;
    if (picked.model != MS_model_GetCurrentRow()) return kOtherModel;
    std::int16_t typesub[2] = {0, 0};
    float rec[6] = {};
    if (!TargetPoints(picked, typesub, rec)) return kNoNote;
    NOTEEDIT.target = picked;
    NOTEEDIT.targetType[0] = pickedType[0];
    NOTEEDIT.targetType[1] = pickedType[1];
    return kFound;
}

// Start: a new note of one blank in the workspace style at the point,
// pending, drawn, with the placement marker. 0, 100 when it cannot be stored.
std::int16_t Start(const float point[2]) {
    if (!pl::finite(point, 2)) return 1;
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const std::uint8_t blank[4] = {' ', 0, ' ', 0};
    const std::int16_t subtype = NoteSubtypeWord;
    NoteSubtypeWord = 0;
    ElementHandle h{};
    Status err = 0;
    MS_note_StoreNote(1, point, ws, 1, blank, h, err);
    NoteSubtypeWord = subtype;
    if (err != 0 || h.number == 0) return kNoRoom;
    NOTEEDIT.target = h;
    NOTEEDIT.targetType[0] = etype::note;
    NOTEEDIT.targetType[1] = 0;
    NOTEEDIT.point[0] = g_start[0] = point[0];
    NOTEEDIT.point[1] = g_start[1] = point[1];
    Draw(h);
    Marker(0, point);
    return 0;
}

// Prepare: the target's position read; 0 when it can be read.
std::int16_t Prepare(const ElementHandle& h) {
    std::int16_t typesub[2] = {0, 0};
    float rec[6] = {};
    if (!TargetPoints(h, typesub, rec)) return 1;
    const int at = typesub[0] == kLabelType && typesub[1] == kTextLabelSubtype ? 4 : 0;
    NOTEEDIT.point[0] = rec[at];
    NOTEEDIT.point[1] = rec[at + 1];
    return 0;
}

// Typed setting: a typed text height (above 0) into the workspace, the
// width, gap and spacing scaled with it. 0, or 1 (message 6) for anything else.
std::int16_t TypedSetting() {
    double h = 0;
    if (!edtcurve::ReadReal(h) || !(h > 0) || !std::isfinite(static_cast<float>(h))) {
        Show(kMsgBadHeight);
        return 1;
    }
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const double old = Real(ws, kNoteHeightValue);
    const double k = old > 0 && std::isfinite(old) ? h / old : 0;
    for (int i = 1; i <= 3; ++i) {
        const double v = Real(ws, i);
        SetReal(ws, i, k > 0 && std::isfinite(v) ? v * k : (i == 1 ? 0.8 * h : i == 2 ? 0.2 * h : 1.5 * h));
    }
    SetReal(ws, 0, h);
    SetReal(ws, kNoteHeightValue, h);
    MS_note_SaveWorkspace(0, ws);
    return 0;
}

// No data in state 12: the new note goes back to where it was started.
std::int16_t NoDataPlacing() {
    if (NOTEEDIT.target.number == 0) return 0;
    NOTEEDIT.point[0] = g_start[0];
    NOTEEDIT.point[1] = g_start[1];
    const Status st = Update(1, NOTEEDIT.target, g_start);
    if (st == 0 && NOTEEDIT.pending == 0) Marker(0, g_start);
    return st == kNoRoom ? kNoRoom : 0;
}

// Leader: a text label's leader starts at the point given (class 1 or 2)
// or at the typed x,y (class 3, kept as the leader values); status 1 when
// nothing changed (a plain note, a typed text that is no pair).
std::int16_t Leader(std::int16_t cls, const float point[2]) {
    float at[2] = {point ? point[0] : 0.0f, point ? point[1] : 0.0f};
    if (cls == EV_TEXT) {
        double x = 0, y = 0;
        if (!edtnote::ReadPair(x, y)) {
            Show(kMsgLeaderPair);
            return 1;
        }
        at[0] = static_cast<float>(x);
        at[1] = static_cast<float>(y);
    }
    const std::int16_t st = edtnote::MoveLeader(NOTEEDIT.target, at);
    if (st == 0 && cls == EV_TEXT) {
        NOTEEDIT.leader[0] = static_cast<std::int32_t>(std::lround(at[0]));
        NOTEEDIT.leader[1] = static_cast<std::int32_t>(std::lround(at[1]));
    }
    return st;
}

// --- The worker --------------------------------------------------------------------------

enum class Next { Stay, Leave, End };

struct Worker {
    bool dlist = false;
    int state = 11;
    bool slot1 = false;     // typed-text slot 1 holds the editing state of 14
    bool previewed = false;

    // A routine found no room (status 100): the message, the text left
    // waiting, the target let go and what was built so far committed.
    void NoRoom() {
        Show(kMsgNoRoom);
        NOTEWORDS.textEntryPending = 1;
        if (NOTEEDIT.target.number != 0) MS_elem_SetMarkFlag(1, NOTEEDIT.target);
        NOTEEDIT.target = ElementHandle{};
        NOTEEDIT.pending = 0;
        EDT_note_ClearText();
        DiscardTyped();
        Marker(1, nullptr);
        MS_cont_CommitOrRollback(1);
        state = 11;
    }
    bool Failed(std::int16_t st) {
        if (st != kNoRoom) return false;
        NoRoom();
        return true;
    }

    // Leaves the pending work: committed when a text is pending, else rolled back.
    void Settle() {
        if (NOTEEDIT.target.number != 0) MS_elem_SetMarkFlag(1, NOTEEDIT.target);
        Marker(1, nullptr);
        MS_cont_CommitOrRollback(NOTEEDIT.pending != 0 ? 1 : 0);
        NOTEEDIT.pending = 0;
        NOTEEDIT.target = ElementHandle{};
    }

    // A locator or keyed point in states 11 and 13: a note to edit or a new note.
    void Choose(std::int16_t cls) {
        float p[2] = {0, 0};
        if (cls == EV_PICK) {
            MS_grid_SnapLocatorPoint(p);
            StartAt(p);
            return;
        }
        DiscardTyped();
        const std::int16_t found = Find(p);
        if (found == kNothing) {
            StartAt(p);
            return;
        }
        if (found == kFound && MS_model_IsWriteProtected(NOTEEDIT.target.model) == 0) {
            if (Failed(Prepare(NOTEEDIT.target))) return;
            LoadText(NOTEEDIT.target);
            MS_elem_SetMarkFlag(2, NOTEEDIT.target);
            NOTEEDIT.pending = 1;
            state = 14;
            return;
        }
        NOTEEDIT.target = ElementHandle{};
        Show(kMsgRefused);
        NOTEEDIT.refused = 1;
        state = 11;
    }
    void StartAt(const float p[2]) {
        const std::int16_t st = Start(p);
        if (Failed(st)) return;
        if (st != 0) return;
        MS_elem_SetMarkFlag(2, NOTEEDIT.target);
        state = 12;
    }

    void AfterWait() {
        SES_msg_ClearLine(2);
        if (NOTEEDIT.refused != 0) {
            SES_msg_ClearLine(3);
            NOTEEDIT.refused = 0;
        }
    }

    // A function key. Leave when option 1 ends (another option).
    Next Key() {
        std::int16_t menu = 0, row = 0;
        edtcurve::LastKey(menu, row);
        if (menu == kMenuOptions && row >= 1 && row <= kOptions) {
            SES_msg_SetHighlight(kMenuOptions, row);
            EDT_note_ClearText();
            Settle();
            NOTEEDIT.option = row;
            if (row != 1) return Next::Leave;
            state = 11;
        } else if (menu == kMenuPreview) {
            UIT_tin_SaveSlot(2);
            DiscardTyped();
            if (previewed) UIT_view_HideOverview();
            EDT_preview_ShowDrawing();
            previewed = true;
            UIT_tin_RestoreSlot(2);
            std::int16_t old = 0;
            SES_msg_SelectSection(kNoteSection, old);
            SES_msg_ShowOnLine(kMenuOptions, NOTEEDIT.option);
            SES_msg_ShowOnLine(kMenuPreview, 0);
            SES_msg_ShowOnLine(kMenuStyle, NOTEEDIT.styleRow);
        } else if (menu == kMenuStyle && row >= 1 && row <= kNoteStyleItems) {
            EDT_note_SelectStyle(row, 0);
            NOTEEDIT.styleRow = static_cast<std::int16_t>(EDT_note_StyleItem() + 1);
            SES_msg_SetHighlight(kMenuStyle, NOTEEDIT.styleRow);
            if (NOTEEDIT.target.number != 0) {
                Erase(NOTEEDIT.target);
                const Status st = Update(2, NOTEEDIT.target);
                Draw(NOTEEDIT.target);
                if (Failed(st)) return dlist ? Next::Leave : Next::Stay;
            }
        }
        return dlist ? Next::Leave : Next::Stay;
    }

    // A command selection ends the option and the command.
    void End() {
        if (slot1) {
            UIT_tin_RestoreSlot(1);
            slot1 = false;
        }
        Settle();
        DiscardTyped();
        if (previewed) UIT_view_HideOverview();
        previewed = false;
    }

    Next State11() {
        if (NOTEEDIT.refused == 0 && NOTEWORDS.textEntryPending == 0) {
            SES_msg_ClearLine(3);
            ShowStyle();
        }
        ShowEntry(dlist);
        Show(NOTEWORDS.textEntryPending != 0 ? kMsgChoosePending : kMsgChoose);
        NOTEEDIT.pending = 0;
        NOTEEDIT.target = ElementHandle{};
        EDT_note_ClearText();
        const std::int16_t cls = NOTEEDIT.event = Wait(kMaskAll);
        AfterWait();
        switch (cls) {
        case EV_LOCATOR:
        case EV_PICK: Choose(cls); break;
        case EV_TEXT:
            if (TypedSetting() == 0) NOTEWORDS.textEntryPending = 0;
            break;
        case EV_NODATA: break;  // nothing to take back
        case EV_FKEY: return Key();
        default: return Next::End;
        }
        return Next::Stay;
    }

    Next State12() {
        SES_msg_ClearLine(3);
        ShowStyle();
        ShowEntry(dlist);
        std::uint32_t ws[kNoteWorkspaceDwords] = {};
        ReadWorkspace(ws);
        Show(ws[kNoteFlagValue] != 0 ? kMsgPlaceKept : kMsgPlace);
        SES_input_ClearTextPending();
        const std::int16_t cls = NOTEEDIT.event = Wait(kMaskAll);
        AfterWait();
        const ElementHandle& t = NOTEEDIT.target;
        switch (cls) {
        case EV_LOCATOR: {
            const edtcurve::Located l = edtcurve::Locate();
            if (l.type == etype::point || l.type == kInstanceType) {
                float p[2] = {0, 0};
                if (!pl::readFinite(l.h, 0, 2, p)) break;
                MovePending(p);
            } else if (l.type == etype::note || l.type == kLabelType) {
                Erase(t);
                Marker(1, nullptr);
                CopyText(l.h);
                NOTEEDIT.pending = TextEmpty() ? 0 : 1;
                if (NOTEEDIT.pending == 0) Marker(0, NOTEEDIT.point);
                SetStyleWord();
                const Status st = Update(4, t);
                Draw(t);
                Failed(st);
            } else if (l.h.number == 0) {
                float p[2] = {l.at[0], l.at[1]};
                MS_grid_SnapLocatorPoint(p);
                MovePending(p);
            }
            break;
        }
        case EV_PICK: {
            float p[2] = {0, 0};
            MS_grid_SnapLocatorPoint(p);
            MovePending(p);
            break;
        }
        case EV_TEXT: {
            TakeTyped();
            if (TextEmpty()) break;
            SetStyleWord();
            Erase(t);
            const Status st = Update(4, t);
            if (Failed(st)) break;
            Draw(t);
            MS_elem_SetMarkFlag(1, t);
            MS_cont_CommitOrRollback(1);
            Marker(1, nullptr);
            DiscardTyped();
            NOTEEDIT.pending = 0;
            MarkEntry(dlist);
            state = 13;
            break;
        }
        case EV_NODATA: {
            Erase(t);
            const std::int16_t st = NoDataPlacing();
            Draw(t);
            Failed(st);
            break;
        }
        case EV_FKEY: return Key();
        default: return Next::End;
        }
        return Next::Stay;
    }
    // The new note moved to p (state 12).
    void MovePending(const float p[2]) {
        const ElementHandle& t = NOTEEDIT.target;
        Erase(t);
        Marker(1, nullptr);
        NOTEEDIT.point[0] = p[0];
        NOTEEDIT.point[1] = p[1];
        NOTEEDIT.pending = TextEmpty() ? 0 : 1;
        if (NOTEEDIT.pending == 0) Marker(0, p);
        const Status st = Update(1, t, p);
        Draw(t);
        Failed(st);
    }

    Next State13() {
        Show(kMsgPlaced);
        const std::int16_t cls = NOTEEDIT.event = Wait(kMaskAll);
        AfterWait();
        switch (cls) {
        case EV_LOCATOR:
            NOTEEDIT.target = ElementHandle{};
            Choose(cls);
            break;
        case EV_PICK: Choose(cls); break;
        case EV_TEXT:
            NOTEEDIT.target = ElementHandle{};
            TypedSetting();
            state = 11;
            break;
        case EV_NODATA:
            // The note just placed goes again.
            if (NOTEEDIT.target.number != 0) DSP_draw_ShowHide(3, NOTEEDIT.target);
            MS_cont_CommitOrRollback(0);
            NOTEEDIT.target = ElementHandle{};
            state = 11;
            break;
        case EV_FKEY: DiscardTyped(); return Key();
        default: return Next::End;
        }
        return Next::Stay;
    }

    Next State14() {
        MS_cont_CommitOrRollback(1);
        Show(kMsgEdit);
        ShowEntry(dlist);
        SES_input_ClearTextPending();
        const std::int16_t cls = NOTEEDIT.event = Wait(kMaskAll);
        SES_msg_ClearLine(2);
        const ElementHandle& t = NOTEEDIT.target;
        switch (cls) {
        case EV_LOCATOR: {
            const edtcurve::Located l = edtcurve::Locate();
            if (l.type == etype::point || l.type == kInstanceType) {
                float p[2] = {0, 0};
                if (!pl::readFinite(l.h, 0, 2, p)) break;
                LeaderTo(cls, p);
            } else if (l.type == etype::note || l.type == kLabelType) {
                CopyText(l.h);
                if (TextEmpty()) break;
                SetStyleWord();
                Erase(t);
                const Status st = Update(4, t);
                Draw(t);
                if (Failed(st)) break;
                MS_cont_CommitOrRollback(1);
                MarkEntry(dlist);
            }
            break;
        }
        case EV_PICK: {
            float p[2] = {0, 0};
            MS_grid_SnapLocatorPoint(p);
            LeaderTo(cls, p);
            break;
        }
        case EV_TEXT: {
            TakeTyped();
            if (TextEmpty() && NOTEEDIT.targetType[0] == etype::note) {
                // Nothing typed: the note's own text to edit again.
                DiscardTyped();
                LoadText(t);
                break;
            }
            SetStyleWord();
            Erase(t);
            const Status st = Update(4, t);
            Draw(t);
            if (Failed(st)) break;
            MS_elem_SetMarkFlag(1, t);
            MS_cont_CommitOrRollback(1);
            NOTEEDIT.target = ElementHandle{};
            NOTEEDIT.pending = 0;
            DiscardTyped();
            MarkEntry(dlist);
            state = 11;
            break;
        }
        case EV_NODATA:
            UIT_tin_SaveSlot(1);
            slot1 = true;
            DiscardTyped();
            state = 15;
            break;
        case EV_FKEY: return Key();
        default: return Next::End;
        }
        return Next::Stay;
    }
    void LeaderTo(std::int16_t cls, const float p[2]) {
        const std::int16_t st = Leader(cls, p);
        if (Failed(st)) return;
        MS_cont_CommitOrRollback(1);
        MarkEntry(dlist);
    }

    Next State15() {
        // The leader values: where the text label's leader starts.
        std::int16_t typesub[2] = {0, 0};
        float rec[6] = {};
        if (TargetPoints(NOTEEDIT.target, typesub, rec) && typesub[0] == kLabelType &&
            typesub[1] == kTextLabelSubtype) {
            NOTEEDIT.leader[0] = static_cast<std::int32_t>(std::lround(rec[0]));
            NOTEEDIT.leader[1] = static_cast<std::int32_t>(std::lround(rec[1]));
        }
        Show(kMsgLeaderValues);
        MS_msg_ShowMessageValues(kMsgLeader1, 1, &NOTEEDIT.leader[0]);
        MS_msg_ShowMessageValues(kMsgLeader2, 1, &NOTEEDIT.leader[1]);
        ShowEntry(dlist);
        const std::int16_t cls = NOTEEDIT.event = Wait(kMaskLeader);
        SES_msg_ClearLine(2);
        switch (cls) {
        case EV_TEXT: {
            const std::int16_t st = Leader(EV_TEXT, nullptr);
            if (Failed(st)) break;
            if (st != 1) {
                MS_cont_CommitOrRollback(1);
                MarkEntry(dlist);
            }
            break;
        }
        case EV_NODATA:
            UIT_tin_RestoreSlot(1);
            slot1 = false;
            state = 14;
            break;
        case EV_FKEY:
            UIT_tin_RestoreSlot(1);
            slot1 = false;
            state = 14;
            return Key();
        default: return Next::End;
        }
        return Next::Stay;
    }

    void Run() {
        while (state >= 11 && state <= 15) {
            Next n = Next::Stay;
            switch (state) {
            case 11: n = State11(); break;
            case 12: n = State12(); break;
            case 13: n = State13(); break;
            case 14: n = State14(); break;
            default: n = State15(); break;
            }
            if (n == Next::End) {
                End();
                return;
            }
            if (n == Next::Leave) {
                if (slot1) UIT_tin_RestoreSlot(1);
                if (previewed) UIT_view_HideOverview();
                return;
            }
        }
    }
};

}  // namespace

void EDT_note_ResetWorker() { g_marker = ElementHandle{}; }

void EDT_note_EndOption(std::int16_t) { Marker(1, nullptr); }

void EDT_note_ShowEntryName(std::int16_t& flag) {
    if (flag == 0) {
        Show(kMsgEntryFirst);
        return;
    }
    char id[kIdChars] = {};
    std::fill(std::begin(id), std::end(id), ' ');
    const int a = DISPLIST.active;
    if (a >= 1 && a <= kDisplayListRows)
        for (int i = 0; i < kIdChars; ++i) {
            const char c = static_cast<char>(DISPLIST.entries[a - 1][dlrow::id + i]);
            id[i] = c == 0 ? ' ' : c;
        }
    char first[21], rest[21];
    std::fill(std::begin(first), std::end(first), ' ');
    std::fill(std::begin(rest), std::end(rest), ' ');
    first[0] = id[0];
    std::memcpy(rest, id + 1, kIdChars - 1);
    first[20] = rest[20] = 0;
    MS_msg_ShowMessageStrings(kMsgEntryFirst, 1, first);
    MS_msg_ShowMessageStrings(kMsgEntryRest, 1, rest);
    flag = 0;
}

std::int16_t EDT_note_StyleItem() {
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const auto item = static_cast<std::int32_t>(ws[kNoteItemValue]);
    return item >= 0 && item < kNoteStyleItems ? static_cast<std::int16_t>(item) : 0;
}

void EDT_note_SelectStyle(std::int16_t row, std::int16_t) {
    if (row < 1 || row > kNoteStyleItems) return;
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const double unit = DrawingScale > 0 && std::isfinite(DrawingScale) ? DrawingScale : 1.0;
    const double base = DRAFTSET.noteHeight > 0 && std::isfinite(DRAFTSET.noteHeight)
                            ? DRAFTSET.noteHeight
                            : unit * kNoteDefaultHeightFactor;
    const double h = base * kNoteStyleFactors[row - 1];
    SetReal(ws, 0, h);
    SetReal(ws, kNoteHeightValue, h);
    SetReal(ws, 1, 0.8 * h);
    SetReal(ws, 2, 0.2 * h);
    SetReal(ws, 3, 1.5 * h);
    ws[kNoteItemValue] = static_cast<std::uint32_t>(row - 1);
    MS_note_SaveWorkspace(0, ws);
}

void EDT_cmd_F17Worker(std::int16_t mode) {
    ScanStateGuard scan;
    MS_scan_SetClasses(1, 5, 2, 3, 4, 6, 0, 0, mode);
    // A workspace without a height (the built-in one) takes the style of its row.
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    ReadWorkspace(ws);
    const float h = Real(ws, kNoteHeightValue);
    if (!(h > 0) || !std::isfinite(h)) EDT_note_SelectStyle(static_cast<std::int16_t>(EDT_note_StyleItem() + 1), 0);
    MS_cont_CommitOrRollback(1);
    SES_msg_ShowOnLine(kMenuPreview, 0);
    Worker w;
    w.dlist = mode == 1;
    w.Run();
}

// --- What the options share (commands/edit/noteio.h) ---------------------------------

namespace edtnote {

bool TargetPoints(const ElementHandle& h, std::int16_t typesub[2], float rec[6]) {
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t n = 0;
    Status st = 1;
    MS_note_GetTextInfo(1, h, typesub, rec, style, n, nullptr, st);
    return st == 0 && pl::finite(rec, 6);
}

bool ReadStyle(const ElementHandle& h, std::uint32_t style[kNoteStyleValues]) {
    std::int16_t typesub[2] = {0, 0}, n = 0;
    float rec[6] = {};
    Status st = 1;
    MS_note_GetTextInfo(2, h, typesub, rec, style, n, nullptr, st);
    return st == 0;
}

namespace {
// h rewritten by the mode (1 position, 2 style) from its own points with the
// text position moved to p when p is given.
std::int16_t rewrite(int mode, const ElementHandle& h, const float* p, const std::uint32_t* style) {
    std::int16_t typesub[2] = {0, 0};
    float rec[6] = {};
    if (!TargetPoints(h, typesub, rec)) return kUnchanged;
    if (p) {
        if (!pl::finite(p, 2)) return kUnchanged;
        rec[TextAt(typesub)] = p[0];
        rec[TextAt(typesub) + 1] = p[1];
    }
    std::uint32_t keep[kNoteStyleValues] = {};
    if (style) std::copy(style, style + kNoteStyleValues, keep);
    std::int16_t n = 0;
    Status err = 0;
    Erase(h);
    MS_note_UpdateLabel(mode, h, typesub, rec, keep, n, nullptr, err);
    Draw(h);
    if (err == 0) return 0;
    return err == 3 || err == 5 ? kUnchanged : kNoRoom;
}
}  // namespace

std::int16_t MoveText(const ElementHandle& h, const float p[2]) { return rewrite(1, h, p, nullptr); }

std::int16_t Restyle(const ElementHandle& h, const std::uint32_t style[kNoteStyleValues]) {
    return rewrite(2, h, nullptr, style);
}

std::int16_t MoveLeader(const ElementHandle& h, const float p[2]) {
    std::int16_t typesub[2] = {0, 0};
    float rec[6] = {};
    if (!TargetPoints(h, typesub, rec) || typesub[0] != kLabelType || typesub[1] != kTextLabelSubtype) {
        Show(kMsgLabelsOnly);
        return kUnchanged;
    }
    if (!pl::finite(p, 2)) return kUnchanged;
    rec[0] = p[0];
    rec[1] = p[1];
    std::uint32_t ws[kNoteWorkspaceDwords] = {};
    std::int16_t n = 0;
    Status err = 0;
    Erase(h);
    MS_note_UpdateLabel(1, h, typesub, rec, ws, n, nullptr, err);
    Draw(h);
    if (err == 0) return 0;
    return err == 5 || err == 3 ? kUnchanged : kNoRoom;
}

bool ReadPair(double& x, double& y) {
    std::uint8_t bytes[kTypedTextBytes + 4] = {};
    std::int16_t n = 0;
    SES_text_GetTyped(n, bytes);
    if (TEXTSTATE.doubleByte != 0 || n <= 0) return false;
    const std::string t(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::min<int>(n, kTypedTextBytes)));
    char rest = 0;
    double a = 0, b = 0;
    if (std::sscanf(t.c_str(), " %lf , %lf %c", &a, &b, &rest) != 2) return false;
    if (!std::isfinite(static_cast<float>(a)) || !std::isfinite(static_cast<float>(b))) return false;
    x = a;
    y = b;
    return true;
}

bool LocatedPosition(const ElementHandle& h, std::int16_t type, float p[2]) {
    if (h.number == 0 || (type != etype::point && type != kInstanceType)) return false;
    return pl::readFinite(h, 0, 2, p);
}

}  // namespace edtnote
