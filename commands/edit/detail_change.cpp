// Editing placed details (commands/edit/detail_change.h): the change menu's loop,
// the label text editor, the copy of a detail onto references and labels,
// and the passes of option 1's change and copy modes.
#include "commands/edit/detail_change.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/edit/comp.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/detail_ref.h"
#include "commands/edit/mark.h"
#include "common/event.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/text.h"
#include "store/xfer.h"

using namespace edtcurve;

namespace {

// Field messages (section 12).
constexpr std::int16_t kMsgAskScale = 3, kMsgAskDirection = 5;
constexpr std::int16_t kMsgPickToChange = 14, kMsgPickNextToChange = 15;
constexpr std::int16_t kMsgPickSource = 16, kMsgPickTarget = 17, kMsgPickNextTarget = 18;
constexpr std::int16_t kMsgLowSpace = 59, kMsgLoadFailed = 70, kMsgNoSheet = 87, kMsgNoDirectory = 88;
constexpr std::int16_t kMsgFieldText = 78, kMsgNoField = 79, kMsgDeleteNote = 80;
// Line messages: the modes, the attributes.
constexpr std::int16_t kMenuModes = 2, kMenuAttributes = 3;

// Masks: locator, text, no data, key, command and the subsets the prompts ask.
constexpr std::uint16_t kMaskPick = 0x4600;       // locator, key, command
constexpr std::uint16_t kMaskPickOrNoData = 0x4E00;
constexpr std::uint16_t kMaskPickOrText = 0x5600;
constexpr std::uint16_t kMaskValue = 0x5E00;       // locator, text, no data, key, command
constexpr std::uint16_t kMaskConfirm = 0x0E00;     // no data, key, command

constexpr std::int16_t kFieldSubtype = 4;  // an anchor field, or a label note holding the placeholder
constexpr char kPlaceholder[] = "--------";
constexpr int kPlaceholderChars = 8;
constexpr int kTextBytes = 2 * kNoteMaxChars + 2;
// Scales from this on are refused: the placement is a 32-bit real.
constexpr double kLargestScale = 1e30;

struct Kind {
    std::int16_t type = 0, subtype = 0;
};
Kind KindOf(const ElementHandle& h) {
    Kind k;
    std::int16_t flag = 0, len = 0;
    MS_elem_GetType(h, k.type, k.subtype, flag, len);
    return k;
}

std::vector<ElementHandle> Members(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstLen);
    std::vector<ElementHandle> out(static_cast<std::size_t>(std::max<int>(count, 0)));
    if (!out.empty()) MS_memb_ReadMemberHandles(h, count, 0, out.data());
    std::erase_if(out, [](const ElementHandle& m) { return m.number == 0; });
    return out;
}

// The text fields of an anchor: its notes of subtype 4, in member order.
std::vector<ElementHandle> FieldsOf(const ElementHandle& anchor) {
    std::vector<ElementHandle> fields;
    if (anchor.number == 0) return fields;
    for (const ElementHandle& m : Members(anchor)) {
        const Kind k = KindOf(m);
        if (k.type == etype::note && k.subtype == kFieldSubtype) fields.push_back(m);
    }
    return fields;
}

// The anchor of the detail in container-table row `row` of the work model;
// {0, 0} when the row cannot be opened or the detail has none.
ElementHandle AnchorOfRow(std::int16_t row) {
    std::int16_t r = row, detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    Status st = 1;
    if (MS_model_SelectWork() != 0) return {};
    MS_xfer_OpenDetail(1, r, container, detail, sheet, uses, st);
    if (st != 0) return {};
    DETAILANCHOR = DetailAnchor{};
    MS_xfer_FindDetailAnchor(detail, sheet, st);
    MS_model_SelectWork();
    const ElementHandle anchor = st == 0 && DETAILANCHOR.found ? DETAILANCHOR.anchor : ElementHandle{};
    DETAILANCHOR = DetailAnchor{};
    return anchor;
}

// A note's text: characters (of TEXTSTATE's width after the read) and their count.
struct NoteText {
    float pos[2] = {0, 0};
    std::uint32_t style[kNoteStyleValues] = {};
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kTextBytes, 0);
    std::int16_t n = 0;
    int width = 1;
    bool ok = false;
};
NoteText ReadNote(const ElementHandle& h) {
    NoteText t;
    Status st = 1;
    MS_note_FormatText(t.pos, t.style, t.n, t.bytes.data(), h, st);
    t.ok = st == 0;
    t.width = NOTEWORKSPACE.bytes == 2 ? 2 : 1;
    if (!t.ok) t.n = 0;
    t.n = std::clamp<std::int16_t>(t.n, 0, kNoteMaxChars);
    return t;
}

bool IsPlaceholder(const NoteText& t) {
    if (t.n != kPlaceholderChars) return false;
    for (int i = 0; i < kPlaceholderChars; ++i) {
        if (t.bytes[static_cast<std::size_t>(i * t.width)] != static_cast<std::uint8_t>(kPlaceholder[i])) return false;
        if (t.width == 2 && t.bytes[static_cast<std::size_t>(i * 2 + 1)] != 0) return false;
    }
    return true;
}

// The placeholder, one byte per character: a note marked as placeholder
// (subtype 4) is read that way.
std::vector<std::uint8_t> PlaceholderBytes() {
    return std::vector<std::uint8_t>(kPlaceholder, kPlaceholder + kPlaceholderChars);
}

// A text of two-byte characters that all fit a byte becomes single-byte
// (width 1).
void Narrow(std::vector<std::uint8_t>& text, int& width) {
    if (width != 2 || text.empty()) return;
    for (std::size_t i = 1; i < text.size(); i += 2)
        if (text[i] != 0) return;
    const std::int16_t n = static_cast<std::int16_t>(text.size() / 2);
    MS_text_ConvertDoubleByte(1, text.data(), n);
    text.resize(static_cast<std::size_t>(n));
    width = 1;
}

// The subtype word of a label note: 4 the placeholder, 12 a text of
// two-byte characters, 0 a text of single bytes.
std::int16_t NoteSubtype(bool placeholder, int width) {
    if (placeholder) return kFieldSubtype;
    return width == 2 ? kNoteWideSubtypeA : 0;
}

void SetSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    rec[1] = subtype;
    MS_attr_PackDirectoryEntry(h, rec);
}

// The changed flag of an element (attribute word 2).
void SetChanged(const ElementHandle& h, std::int16_t on) {
    if (h.number == 0 || KindOf(h).type == 0) return;
    MS_elem_AttrWords(2, h, 1, 2, &on);
}

// The reference's placement {tx, ty, cos, sin, scale}; false when it is no number.
bool PlacementOf(const ElementHandle& ref, double to[5]) {
    std::uint32_t d[5] = {};
    if (MS_elem_ReadData(ref, 5, 0, d) != 0) return false;
    for (int i = 0; i < 5; ++i) {
        to[i] = std::bit_cast<float>(d[i]);
        if (!std::isfinite(to[i])) return false;
    }
    return true;
}

// The angle field: the placement's rotation against the current container's direction.
void AngleFromPlacement() {
    CompState& c = COMPSTATE;
    float container[5];
    ReadPlacement(container);
    const double cc = container[2], cs = container[3], pc = c.placement[2], ps = c.placement[3];
    c.angle = static_cast<float>(std::atan2(cc * ps - cs * pc, cc * pc + cs * ps));
}

void ShowAngle(std::int16_t n) {
    std::int16_t dms[3] = {};
    edtcomp::SplitDegrees(COMPSTATE.angle * 180.0 / std::numbers::pi, dms);
    edtcomp::ShowWords(n, 3, dms);
}

// Deletes a note of label: unlinked, erased, deleted.
void DeleteNote(const ElementHandle& label, const ElementHandle& note) {
    Status st = 0;
    MS_ref_RemoveReference(label, note, st);
    Erase(note);
    if (KindOf(note).type != 0) MS_elem_DeleteElement(note, st);
}

// Note h gets the text (characters of width bytes) at its own position and
// in its own style, and the subtype word; false when the store refused it.
bool WriteText(const ElementHandle& h, const std::vector<std::uint8_t>& text, int width, std::int16_t subtype) {
    const NoteText own = ReadNote(h);
    if (!own.ok) return false;
    const float points[6] = {own.pos[0], own.pos[1], 0, 0, 0, 0};
    std::int16_t typesub[2] = {etype::note, subtype};
    std::int16_t count = static_cast<std::int16_t>(text.size() / static_cast<std::size_t>(width));
    const std::int16_t keep = TEXTSTATE.doubleByte;
    TEXTSTATE.doubleByte = width == 2 ? 1 : 0;
    Status st = 0;
    // Mode 0 takes the text in the width given (the modes that read the
    // note back first take it in the note's old width).
    MS_note_UpdateLabel(0, h, typesub, points, own.style, count, text.data(), st);
    TEXTSTATE.doubleByte = keep;
    if (st != 0) return false;
    SetSubtype(h, subtype);
    return true;
}

// The label goes and its reference stays, with the label's links; the
// reference becomes the picked element.
void ReplaceLabelByReference(const ElementHandle& label) {
    CompState& c = COMPSTATE;
    const std::vector<ElementHandle> m = Members(label);
    Erase(label);
    Status st = 0;
    if (!m.empty()) {
        const ElementHandle ref = m[0];
        for (std::size_t i = m.size(); i-- > 1;) DeleteNote(label, m[i]);
        MS_ref_CopyLinkList(label, ref, st);
        MS_ref_RemoveReference(label, ref, st);
        c.picked = ref;
        Draw(ref);
    } else {
        c.picked = ElementHandle{};
    }
    if (KindOf(label).type == kLabelType) MS_elem_DeleteElement(label, st);
    c.anchor = ElementHandle{};
    c.labelRef = ElementHandle{};
}

}  // namespace

// --- The label text editor -----------------------------------------------------------

void EDT_detail_EditLabelText(std::int16_t& event) {
    CompState& c = COMPSTATE;
    event = 0;
    const ElementHandle label = c.picked;
    if (EDT_comp_KindOf(label) != 4) return;
    std::vector<ElementHandle> m = Members(label);
    if (m.size() < 2) {
        ReplaceLabelByReference(label);
        return;
    }
    // The anchor of the detail the label's reference shows.
    std::uint16_t row = 0;
    MS_elem_ReadWords(m[0], 1, kDetailRowWord, &row);
    c.anchor = AnchorOfRow(static_cast<std::int16_t>(row));
    const std::vector<ElementHandle> fields = FieldsOf(c.anchor);
    // The working copy shows the text under edit as typed text.
    ElementHandle work;
    {
        std::uint16_t serial = 0;
        Status st = 1;
        MS_elem_DuplicateElement(m[1], serial, work, st);
        if (st != 0) work = ElementHandle{};
    }
    MS_memb_FlagMembers(4, label);
    std::size_t i = 1;
    auto next = [&]() {
        SetChanged(m[i], 1);
        i = i + 1 < m.size() ? i + 1 : 1;
    };
    const auto finish = [&](std::int16_t cls) {
        Status st = 0;
        if (work.number != 0) MS_elem_DeleteElement(work, st);
        if (i < m.size()) SetChanged(m[i], 1);
        MS_elem_SetMarkFlag(3, label);
        Draw(label);
        SES_msg_ClearLine(3);
        EDT_detail_ShowStatus(0);
        event = cls;
    };
    for (;;) {
        const ElementHandle note = m[i];
        // The field's permitted length: 0 without anchor or field.
        std::int16_t la = 0;
        ElementHandle field{};
        if (i - 1 < fields.size()) {
            field = fields[i - 1];
            la = ReadNote(field).n;
        }
        NoteText shown = ReadNote(note);
        if (IsPlaceholder(shown) && field.number != 0) shown = ReadNote(field);
        if (work.number != 0 && shown.ok) {
            std::vector<std::uint8_t> text(shown.bytes.begin(), shown.bytes.begin() + shown.n * shown.width);
            WriteText(work, text, shown.width, shown.width == 2 ? kNoteWideSubtypeA : 0);
            std::int16_t form = 0, len = 0;
            std::vector<std::uint8_t> offered(kTextBytes, 0);
            SES_text_Edit(work, form, len, offered.data());
        }
        SetChanged(note, 0);
        const std::int16_t words[2] = {static_cast<std::int16_t>(i), la};
        edtcomp::ShowWords(kMsgFieldText, 2, words);
        const std::int16_t cls = Wait(kMaskValue);
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            for (std::size_t k = 1; k < m.size(); ++k)
                if (m[k] == l.h) {
                    SetChanged(m[i], 1);
                    i = k;
                }
            continue;
        }
        if (cls == EV_NODATA) {
            next();
            continue;
        }
        if (cls != EV_TEXT) {
            finish(cls);
            return;
        }
        std::vector<std::uint8_t> typed(kTextBytes, 0);
        std::int16_t n = 0;
        SES_text_GetTyped(n, typed.data());
        n = std::clamp<std::int16_t>(n, 0, kNoteMaxChars);
        const int w = TEXTSTATE.doubleByte != 0 ? 2 : 1;
        if (la < 1) {
            // No room on the anchor for this note: it may go.
            Show(kMsgNoField);
            Show(kMsgDeleteNote);
            const std::int16_t answer = Wait(kMaskConfirm);
            SES_msg_ClearLine(3);
            if (answer != EV_NODATA) {
                finish(answer);
                return;
            }
            DeleteNote(label, note);
            m = Members(label);
            if (m.size() < 2) {
                Status st = 0;
                if (work.number != 0) MS_elem_DeleteElement(work, st);
                ReplaceLabelByReference(label);
                SES_msg_ClearLine(3);
                event = 0;
                return;
            }
            if (i >= m.size()) i = 1;
            continue;
        }
        std::vector<std::uint8_t> text(typed.begin(), typed.begin() + n * w);
        int width = w;
        const bool blank = w == 1 && (n == 0 || (n == 1 && typed[0] == ' '));
        bool placeholder = false;
        if (blank) {
            text = PlaceholderBytes();
            placeholder = true;
        } else if (n > la) {
            text.resize(static_cast<std::size_t>(la * w));
        }
        if (!placeholder) Narrow(text, width);
        if (work.number != 0) WriteText(work, text, width, width == 2 ? kNoteWideSubtypeA : 0);
        Erase(note);
        WriteText(note, text, width, NoteSubtype(placeholder, width));
        Draw(note);
        next();
    }
}

// --- The change loop -----------------------------------------------------------------

void EDT_detail_EditPicked(std::int16_t& row, std::int16_t& event) {
    CompState& c = COMPSTATE;
    event = 0;
    const std::int16_t kind = EDT_comp_KindOf(c.picked);
    if (kind == 0 || kind == 1 || kind == 4) {
        c.spec[3] = c.attribute;
        EDT_detail_ApplyPlacement(1);
    } else {
        SES_msg_SetHighlight(kEditMenu, row);
        return;
    }
    SES_msg_SetHighlight(kEditMenu, row);
    for (;;) {
        const ElementHandle h = c.picked;
        MS_elem_SetMarkFlag(4, h);
        Draw(h);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        EDT_detail_ShowStatus(0);
        const std::int16_t k = EDT_comp_KindOf(h);
        switch (row) {
        case kEditRowScale:
            for (;;) {
                ShowReal(kMsgAskScale, c.scale);
                event = Wait(kMaskValue);
                if (event != EV_TEXT) break;
                double v = 0;
                // A scale of 0 or below, or no number: asked again.
                if (ReadReal(v) && v > 0 && v < kLargestScale) {
                    c.scale = static_cast<float>(v);
                    c.placement[4] = c.scale;
                    EDT_detail_ApplyPlacement(1);
                    event = EV_NODATA;
                    break;
                }
                Show(edtcomp::kMsgInvalid);
            }
            if (event == EV_NODATA && c.scale > 0 && c.placement[4] != c.scale) {
                c.placement[4] = c.scale;
                EDT_detail_ApplyPlacement(1);
            }
            break;
        case kEditRowRotation: {
            ShowAngle(kMsgAskDirection);
            std::int16_t fromElement = 0;
            EDT_mark_GetDirection(kMaskValue, event, fromElement);
            if (event >= EV_LOCATOR && event <= EV_NODATA) {
                AngleFromPlacement();
                EDT_detail_ApplyPlacement(2);
                event = EV_NODATA;
            }
            break;
        }
        case kEditRowMirror:
            c.mirror = static_cast<std::int16_t>(1 - c.mirror);
            c.placement[2] = -c.placement[2];
            c.placement[3] = -c.placement[3];
            AngleFromPlacement();
            EDT_detail_ApplyPlacement(3);
            event = EV_NODATA;
            row = kEditRowPick;
            break;
        case kEditRowFlip:
            c.mirror = static_cast<std::int16_t>(1 - c.mirror);
            EDT_detail_ApplyPlacement(4);
            event = EV_NODATA;
            row = kEditRowPick;
            break;
        case kEditRowText:
            if (k == 4) {
                EDT_detail_EditLabelText(event);
            } else {
                event = EV_NODATA;
                row = kEditRowPick;
            }
            break;
        default:
            Show(kMsgPickToChange);
            event = Wait(kMaskPick);
            break;
        }
        const bool changing = c.mode == 2;
        bool goOn = false;
        if (event == EV_LOCATOR) {
            MS_elem_SetMarkFlag(1, c.picked);
            if (changing) {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                std::int16_t picked = 9;
                EDT_detail_ReadPicked(l.h, picked);
                if (picked == 0 || picked == 1 || picked == 4) {
                    row = picked == 4 ? kEditRowText : kEditRowScale;
                    c.spec[3] = c.attribute;
                    EDT_detail_ApplyPlacement(1);
                    SES_msg_SetHighlight(kEditMenu, row);
                    goOn = true;
                }
            }
        } else if (event == EV_PICK || event == EV_TEXT) {
            row = kEditRowPick;
            goOn = changing;
        } else if (event == EV_NODATA) {
            goOn = changing;
        } else if (event == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            LastKey(group, number);
            if (group == kEditMenu) {
                row = number;
                SES_msg_SetHighlight(kEditMenu, row);
                goOn = true;
            }
        }
        if (!goOn) break;
    }
    if (c.picked.number != 0 && KindOf(c.picked).type != 0) MS_elem_SetMarkFlag(1, c.picked);
    row = 0;
    SES_msg_SetHighlight(kEditMenu, 0);
}

// --- The copy ------------------------------------------------------------------------

namespace {

// Label note `note` (a new one when its number is 0, made the label's last
// member) laid on anchor field `field` with the text given, moved from the
// detail onto the placement `to`; false when the store refused it.
Status LayNote(const ElementHandle& label, const ElementHandle& field, ElementHandle note,
               const std::vector<std::uint8_t>& text, int width, bool placeholder, const double to[5]) {
    const NoteText f = ReadNote(field);
    if (!f.ok) return 1;
    const float points[6] = {f.pos[0], f.pos[1], 0, 0, 0, 0};
    std::uint32_t style[kNoteStyleValues];
    std::copy(f.style, f.style + kNoteStyleValues, style);
    std::int16_t count = static_cast<std::int16_t>(text.size() / static_cast<std::size_t>(width));
    const std::int16_t subtype = NoteSubtype(placeholder, width);
    std::int16_t typesub[2] = {etype::note, subtype};
    const std::int16_t keep = TEXTSTATE.doubleByte;
    TEXTSTATE.doubleByte = width == 2 ? 1 : 0;
    Status st = 0;
    const bool made = note.number == 0;
    if (made) {
        const std::int16_t keepSubtype = NoteSubtypeWord;
        NoteSubtypeWord = typesub[1];
        MS_note_StoreLabel(0, typesub, points, style, count, text.data(), note, st);
        NoteSubtypeWord = keepSubtype;
        if (st == 0 && note.number == 0) st = status::noRoom;
    } else {
        Erase(note);
        MS_note_UpdateLabel(0, note, typesub, points, style, count, text.data(), st);
    }
    TEXTSTATE.doubleByte = keep;
    if (st != 0) return st;
    SetSubtype(note, subtype);
    const double identity[5] = {0, 0, 1, 0, 1};
    MS_geom_TransformElement(identity, to, note);
    if (made) {
        ElementHandle add[2] = {note, {}};
        MS_memb_SetMembers(label, 1, 32767, add, st);
        if (st != 0) {
            Status del = 0;
            MS_elem_DeleteElement(note, del);
            return status::noRoom;
        }
    }
    Draw(note);
    return 0;
}

// The notes of label laid on the fields of anchor: own texts kept, cut or
// padded with blanks to each field's length.
Status RelayNotes(const ElementHandle& label, const ElementHandle& anchor) {
    const std::vector<ElementHandle> m = Members(label);
    if (m.empty()) return 1;
    double to[5];
    if (!PlacementOf(m[0], to)) return 1;
    const std::vector<ElementHandle> fields = FieldsOf(anchor);
    const std::size_t notes = m.size() - 1;
    Status result = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::int16_t la = ReadNote(fields[i]).n;
        if (i < notes) {
            const ElementHandle note = m[i + 1];
            const NoteText own = ReadNote(note);
            const bool placeholder = KindOf(note).subtype == kFieldSubtype || own.n < 1;
            std::vector<std::uint8_t> text;
            int width = 1;
            if (placeholder) {
                text = PlaceholderBytes();
            } else {
                // Cut, or padded with blanks, to the field's length.
                width = own.width;
                text.assign(own.bytes.begin(), own.bytes.begin() + own.n * own.width);
                text.resize(static_cast<std::size_t>(std::max<int>(la, 0) * own.width), 0);
                for (int k = own.n; k < la; ++k) text[static_cast<std::size_t>(k * own.width)] = ' ';
                Narrow(text, width);
            }
            if (const Status st = LayNote(label, fields[i], note, text, width, placeholder, to); st != 0) result = st;
        } else {
            const Status st = LayNote(label, fields[i], ElementHandle{}, PlaceholderBytes(), 1, true, to);
            if (st != 0) {
                if (st == status::noRoom) Show(edtcomp::kMsgNoRoomHere);
                result = st;
                break;
            }
        }
    }
    for (std::size_t i = notes; i > fields.size(); --i) DeleteNote(label, m[i]);
    return result;
}

}  // namespace

void EDT_detail_CopyToTarget(const ElementHandle& target, std::int16_t sourceLabel, std::int16_t sourceRow,
                             Status& status) {
    CompState& c = COMPSTATE;
    status = 1;
    const std::int16_t kind = EDT_comp_KindOf(target);
    if ((kind != 1 && kind != 4) || sourceRow < 1 || sourceRow > CONTTABLE.count) return;
    if (MS_model_IsWriteProtected(target.model) != 0) return;
    // Spec word 0 told the source's type; what is written keeps the
    // reference's own type and subtype.
    const ElementHandle ref = kind == 4 ? (Members(target).empty() ? ElementHandle{} : Members(target)[0]) : target;
    if (EDT_comp_KindOf(ref) != 1) return;
    const Kind own = KindOf(ref);
    c.spec[0] = own.type;
    c.spec[1] = own.subtype;
    c.containerRow = sourceRow;
    c.picked = target;
    status = 0;
    if (kind == 1 && sourceLabel == 0) {
        EDT_detail_ApplyPlacement(1);
        return;
    }
    if (kind == 1) {
        // A labelled detail onto a bare reference: a new reference with its label.
        std::int16_t r = sourceRow, detail = 0, sheet = 0, uses = 0;
        std::uint16_t container = 0;
        Status st = 1;
        MS_xfer_OpenDetail(1, r, container, detail, sheet, uses, st);
        if (st != 0) {
            status = 1;
            return;
        }
        DETAILANCHOR = DetailAnchor{};
        MS_xfer_FindDetailAnchor(detail, sheet, st);
        MS_model_SelectWork();
        std::uint32_t payload[6];
        for (int i = 0; i < 5; ++i) payload[i] = std::bit_cast<std::uint32_t>(c.placement[i]);
        payload[5] = static_cast<std::uint16_t>(c.mirror != 0 ? 1 : 0);
        ElementHandle stored;
        st = 0;
        MS_elem_StoreDetailReference(own.subtype, r, payload, c.attribute, stored, st);
        DETAILANCHOR = DetailAnchor{};
        if (stored.number == 0) {
            status = st != 0 ? st : status::noRoom;
            return;
        }
        // The new reference keeps the old one's property records.
        const std::vector<ElementHandle> sm = Members(stored);
        const ElementHandle newRef = EDT_comp_KindOf(stored) == 4 && !sm.empty() ? sm[0] : stored;
        Status links = 0;
        MS_ref_CopyLinkList(target, newRef, links);
        Erase(target);
        Status del = 0;
        MS_elem_DeleteElement(target, del);
        c.picked = stored;
        Draw(stored);
        // A label that could not be stored leaves the new reference alone.
        if (st != 0) status = st;
        return;
    }
    if (sourceLabel == 0) {
        // A bare detail onto a label: the label goes, its reference stays.
        ReplaceLabelByReference(target);
        c.picked = ref;
        EDT_detail_ApplyPlacement(1);
        return;
    }
    EDT_detail_ApplyLabelPlacement(6);
    status = RelayNotes(target, c.anchorCopy);
    MS_elem_SetMarkFlag(2, target);
}

// --- The option's change and copy modes ------------------------------------------------

std::int16_t EDT_detail_ChangePass(PlacedEditRun& run) {
    CompState& c = COMPSTATE;
    MS_scan_SetClasses(6, 5, 0, 0, 0, 0, 0, 0, 0);
    Show(run.phase == 1 ? kMsgPickToChange : kMsgPickNextToChange);
    const std::int16_t cls = Wait(run.phase == 1 ? kMaskPick : kMaskPickOrNoData);
    MS_scan_Reset();
    if (cls == EV_LOCATOR) {
        const Located l = Locate();
        MS_msg_ShowElementType(l.h);
        std::int16_t kind = 9;
        EDT_detail_ReadPicked(l.h, kind);
        if (kind != 0 && kind != 1 && kind != 4) return 0;
        std::int16_t row = kind == 4 ? kEditRowText : kEditRowScale;
        if (run.phase == 1) SES_msg_ShowOnLine(kEditMenu, row);
        run.phase = 2;
        std::int16_t event = 0;
        EDT_detail_EditPicked(row, event);
        return event == EV_FKEY || event == EV_COMMAND ? event : 0;
    }
    if (cls == EV_NODATA) {
        // The element picked last goes back to the placement of a new one;
        // its attribute words 3 and 5 stay.
        const std::int16_t w3 = c.spec[3], w5 = c.spec[5];
        EDT_detail_ResetPlacement();
        SES_msg_SetHighlight(kMenuAttributes, 1);
        c.spec[3] = w3;
        c.spec[5] = w5;
        if (c.picked.number != 0) EDT_detail_ApplyPlacement(1);
        SES_msg_ShowOnLine(kMenuModes, c.mode);
        run.phase = 1;
        return 0;
    }
    return cls;
}

namespace {

// Row `row` of the container table becomes the current detail.
void TakeRow(std::int16_t row) {
    std::int16_t r = row, detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    Status st = 1;
    if (MS_model_SelectWork() != 0) return;
    MS_xfer_OpenDetail(1, r, container, detail, sheet, uses, st);
    if (st != 0) return;
    DETAILSEL.detailNumber = detail;
    DETAILSEL.sheetNumber = sheet;
    std::int16_t loaded = 0;
    EDT_detail_LoadSheet(true, loaded);
}

// The copy's source from a typed sheet: loaded or transferred, its anchor
// looked up. False (a message shown) when it cannot be had.
// A detail file that cannot be read: the message stays until a key or a
// command, which the option handles next; its class.
std::int16_t FailureWait(const PlacedEditRun& run, std::int16_t message) {
    Show(run.lowSpace ? kMsgLowSpace : message);
    std::int16_t group = 0, row = 0;
    LastKey(group, row);
    SES_msg_SetHighlight(group, 0);
    return Wait(kMask5_6);
}

// false when no source was had; leave = the class of an event the option
// handles next (0 none).
bool TypedSource(PlacedEditRun& run, std::int16_t& leave) {
    CompState& c = COMPSTATE;
    leave = 0;
    double v = 0;
    std::int16_t sheet = 0;
    if (!ReadReal(v) || !EDT_detail_SheetOfReal(v, sheet)) {
        Show(kMsgNoSheet);
        return false;
    }
    DETAILSEL.sheetNumber = sheet;
    std::int16_t row = 0;
    const Status st = EDT_detail_LoadSheet(run.lowSpace || run.driveFailed, row);
    if (st == status::noRoom) {
        // No room: only a command selection goes on.
        Show(edtcomp::kMsgNoRoomHere);
        Wait(kMask6);
        MS_cont_CommitOrRollback(1);
        leave = EV_COMMAND;
        return false;
    }
    if (st == 2 || st == 90) {
        leave = FailureWait(run, st == 90 ? kMsgLoadFailed : kMsgNoDirectory);
        return false;
    }
    if (st != 0) {
        Show(kMsgNoSheet);
        return false;
    }
    c.anchorCopy = AnchorOfRow(row);
    run.sourceRow = row;
    run.sourceLabel = c.anchorCopy.number != 0 ? 1 : 0;
    run.sourceType = run.sourceLabel != 0 ? kLabelType : etype::composite;
    EDT_detail_ShowStatus(0);
    return true;
}

}  // namespace

std::int16_t EDT_detail_CopyPass(PlacedEditRun& run) {
    CompState& c = COMPSTATE;
    if (run.phase == 1) {
        MS_scan_SetClasses(6, 5, 0, 0, 0, 0, 0, 0, 0);
        Show(kMsgPickSource);
        const std::int16_t cls = Wait(kMaskPickOrText);
        MS_scan_Reset();
        if (cls == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            std::int16_t kind = 9;
            EDT_detail_ReadPicked(l.h, kind);
            // An instance names a detail by its element, not by a table row:
            // it cannot be copied onto references.
            if (kind != 1 && kind != 4) {
                if (kind != 9) Show(edtcomp::kMsgInvalid);
                return 0;
            }
            c.anchorCopy = kind == 4 ? AnchorOfRow(c.containerRow) : ElementHandle{};
            run.sourceRow = c.containerRow;
            run.sourceType = KindOf(l.h).type;
            run.sourceLabel = kind == 4 && c.anchorCopy.number != 0 ? 1 : 0;
            run.phase = 2;
            return 0;
        }
        if (cls == EV_TEXT) {
            std::int16_t leave = 0;
            if (TypedSource(run, leave)) run.phase = 2;
            return leave;
        }
        return cls;
    }
    MS_scan_SetClasses(6, 5, 0, 0, 0, 0, 0, 0, 0);
    Show(run.phase == 2 ? kMsgPickTarget : kMsgPickNextTarget);
    const std::int16_t cls = Wait(kMaskPickOrNoData);
    MS_scan_Reset();
    if (cls == EV_LOCATOR) {
        const Located l = Locate();
        MS_msg_ShowElementType(l.h);
        std::int16_t kind = 9;
        EDT_detail_ReadPicked(l.h, kind);
        if (kind != 1 && kind != 4) {
            if (kind != 9) Show(edtcomp::kMsgInvalid);
            return 0;
        }
        c.spec[0] = run.sourceType;
        c.containerRow = run.sourceRow;
        Status st = 0;
        EDT_detail_CopyToTarget(c.picked, run.sourceLabel, run.sourceRow, st);
        if (st == status::noRoom) Show(edtcomp::kMsgNoRoomHere);
        else if (st != 0) Show(kMsgNoSheet);
        run.phase = 3;
        EDT_detail_ApplyPlacement(2);
        // The source's detail stays the current one (reading the target made
        // its old detail current).
        TakeRow(run.sourceRow);
        return 0;
    }
    if (cls == EV_NODATA) {
        if (run.phase == 3 && c.picked.number != 0) {
            EDT_detail_ResetPlacement();
            SES_msg_SetHighlight(kMenuAttributes, 1);
            EDT_detail_ApplyPlacement(2);
        }
        return 0;
    }
    return cls;
}
