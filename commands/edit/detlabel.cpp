// The detail label refresh (commands/edit/detail_ref.h): after details were
// loaded again from their files, references whose detail has an anchor get
// a label, and labels whose detail lost its anchor, or that hold more notes
// than the anchor has text fields, are reported and, in deletion mode,
// deleted.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "commands/edit/comp.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail_ref.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/pack.h"
#include "store/text.h"
#include "store/ref.h"
#include "store/xfer.h"

namespace {

constexpr Status kDeletionMode = -9999;
constexpr std::int16_t kDetailLabelSubtype = 5;
constexpr std::int16_t kFieldSubtype = 4;  // an anchor note that is a text field
constexpr std::int16_t kNamedContainerType = etype::namedContainer;
// The text of a field the operator has not filled yet.
constexpr char kPlaceholder[] = "--------";
constexpr int kPlaceholderChars = 8;

struct Kind {
    std::int16_t type = 0, subtype = 0;
};
Kind KindOf(const ElementHandle& h) {
    Kind k;
    std::int16_t flag = 0, len = 0;
    MS_elem_GetType(h, k.type, k.subtype, flag, len);
    return k;
}

bool IsReference(const ElementHandle& h) {
    const Kind k = KindOf(h);
    return k.type == etype::composite && (k.subtype == 0 || k.subtype == 1);
}

std::vector<ElementHandle> Members(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstLen);
    std::vector<ElementHandle> out(static_cast<std::size_t>(std::max<int>(count, 0)));
    if (!out.empty()) MS_memb_ReadMemberHandles(h, count, 0, out.data());
    std::erase_if(out, [](const ElementHandle& m) { return m.number == 0; });
    return out;
}

// The anchor of the detail that reference ref names (through its row of the
// container table): found, with the number of its text fields; false when
// the row cannot be opened (the reference is then left alone).
bool AnchorOf(const ElementHandle& ref, bool& found, std::vector<ElementHandle>& fields) {
    found = false;
    fields.clear();
    std::uint16_t word = 0;
    if (MS_elem_ReadWords(ref, 1, kDetailRowWord, &word) != 0) return false;
    std::int16_t row = static_cast<std::int16_t>(word), detail = 0, sheet = 0, uses = 0;
    std::uint16_t container = 0;
    Status st = 1;
    MS_xfer_OpenDetail(1, row, container, detail, sheet, uses, st);
    if (st != 0) return false;
    DETAILANCHOR = DetailAnchor{};
    MS_xfer_FindDetailAnchor(detail, sheet, st);
    MS_model_SelectWork();
    if (st != 0) return false;
    found = DETAILANCHOR.found;
    if (found) {
        for (const ElementHandle& m : Members(DETAILANCHOR.anchor)) {
            const Kind k = KindOf(m);
            if (k.type == etype::note && k.subtype == kFieldSubtype) fields.push_back(m);
        }
    }
    return true;
}

void DeleteNote(const ElementHandle& label, const ElementHandle& note) {
    Status st = 0;
    MS_ref_RemoveReference(label, note, st);
    edtcurve::Erase(note);
    MS_elem_DeleteElement(note, st);
}

// The texts of a label's notes: characters of one byte, or of two bytes
// (a 16-bit character in the low byte first) in notes of the wide subtype.
struct FieldText {
    std::vector<std::uint8_t> bytes;  // the characters, width bytes each
    int width = 1;
    bool placeholder = true;
};

// The placeholder is plain text of one byte per character: a label note
// marked as placeholder (subtype 4) is read that way.
FieldText Placeholder() {
    FieldText t;
    for (int i = 0; i < kPlaceholderChars; ++i) t.bytes.push_back(static_cast<std::uint8_t>(kPlaceholder[i]));
    t.placeholder = true;
    return t;
}

// Characters [from, from + count) of text (len characters of w bytes): a
// two-byte piece whose characters all fit a byte becomes single-byte;
// single-byte pieces lose their trailing blanks. The placeholder when
// nothing is left.
FieldText Piece(const std::uint8_t* text, int len, int from, int count, int w) {
    const int n = std::clamp(std::min(count, len - from), 0, len);
    FieldText t;
    t.width = w == 2 ? 2 : 1;
    if (from >= 0 && n > 0) t.bytes.assign(text + from * t.width, text + (from + n) * t.width);
    if (t.width == 2) {
        bool narrow = true;
        for (std::size_t i = 1; i < t.bytes.size(); i += 2) narrow = narrow && t.bytes[i] == 0;
        if (narrow && !t.bytes.empty()) {
            const std::int16_t chars = static_cast<std::int16_t>(t.bytes.size() / 2);
            MS_text_ConvertDoubleByte(1, t.bytes.data(), chars);
            t.bytes.resize(static_cast<std::size_t>(chars));
            t.width = 1;
        }
    }
    if (t.width == 1)
        while (!t.bytes.empty() && (t.bytes.back() == ' ' || t.bytes.back() == 0)) t.bytes.pop_back();
    if (t.bytes.empty()) return Placeholder();
    t.placeholder = false;
    return t;
}

// The subtype word of a label note holding the text.
std::int16_t SubtypeFor(const FieldText& t) {
    if (t.placeholder) return kFieldSubtype;
    return t.width == 2 ? kNoteWideSubtypeA : 0;
}

// The text direction of note h: its angle word (tenths of a degree) as a unit vector.
void TextDirection(const ElementHandle& h, double d[2]) {
    std::uint32_t word = 0;
    MS_elem_ReadData(h, 1, 1, &word);
    std::int16_t angle = 0, zero = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0;
    MS_pack_LineStyleWord(1, word, angle, zero, f7, f8, f9, f10, f11);
    const double a = angle * std::numbers::pi / 1800.0;
    d[0] = std::cos(a);
    d[1] = std::sin(a);
}

// Note h, laid out in the detail as field `field` is, moved onto reference
// ref's placement so that its text reads upright: when the field's text,
// turned with the reference, would read right to left, the note is moved
// with the direction turned half round and mirrored back about the line
// square to the placement (the text turned, its place kept); a mirrored
// reference mirrors it about the placement's axis. A label's notes keep
// their text angle when mirrored.
void PlaceNote(const ElementHandle& ref, const ElementHandle& field, const ElementHandle& h) {
    double to[5];
    std::uint32_t d[6] = {};
    MS_elem_ReadData(ref, 6, 0, d);
    for (int i = 0; i < 5; ++i) to[i] = std::bit_cast<float>(d[i]);
    const bool mirrorFlag = (d[5] & 0xFFFFu) != 0;
    double dir[2];
    TextDirection(field, dir);
    // The x of the field's direction turned by the placement's rotation.
    const double along = dir[0] * to[2] - dir[1] * to[3];
    const bool turned = along < 0;
    const bool mirrored = mirrorFlag ? !turned : turned;
    double move[5] = {to[0], to[1], to[2], to[3], to[4]};
    if (turned) {
        move[2] = -to[2];
        move[3] = -to[3];
    }
    const double identity[5] = {0, 0, 1, 0, 1};
    MS_geom_TransformElement(identity, move, h);
    ElementHandle unused;
    Status st = 0;
    if (turned) {
        const float square[5] = {static_cast<float>(to[0]), static_cast<float>(to[1]), static_cast<float>(-to[3]),
                                 static_cast<float>(to[2]), 1.0f};
        EDT_comp_MirrorElement(0, square, h, unused, st);
    }
    if (mirrored) {
        const float own[5] = {static_cast<float>(to[0]), static_cast<float>(to[1]), static_cast<float>(to[2]),
                              static_cast<float>(to[3]), 1.0f};
        EDT_comp_MirrorElement(0, own, h, unused, st);
    }
}

void SetSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(h, rec, len);
    rec[1] = subtype;
    MS_attr_PackDirectoryEntry(h, rec);
}

// Note `note` (a new one when its number is 0, made the label's last
// member) takes the position and text style of anchor field `field` and the
// text given, placed on the reference (PlaceNote); its subtype is 4 for the
// placeholder, 12 for a text of two-byte characters, else 0. false when the
// store refused it.
bool FillNote(const ElementHandle& label, const ElementHandle& ref, const ElementHandle& field, ElementHandle note,
              const FieldText& text) {
    float points[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::vector<std::uint8_t> own(2 * kNoteMaxChars + 2, 0);
    std::int16_t n = 0;
    Status st = 0;
    MS_note_FormatText(points, style, n, own.data(), field, st);
    if (st != 0) return false;
    std::int16_t count = static_cast<std::int16_t>(text.bytes.size() / static_cast<std::size_t>(text.width));
    const std::int16_t subtype = SubtypeFor(text);
    std::int16_t typesub[2] = {etype::note, subtype};
    const bool made = note.number == 0;
    const std::int16_t keepWidth = TEXTSTATE.doubleByte;
    TEXTSTATE.doubleByte = text.width == 2 ? 1 : 0;
    if (made) {
        const std::int16_t keep = NoteSubtypeWord;
        NoteSubtypeWord = subtype;
        MS_note_StoreLabel(0, typesub, points, style, count, text.bytes.data(), note, st);
        NoteSubtypeWord = keep;
    } else {
        edtcurve::Erase(note);
        MS_note_UpdateLabel(0, note, typesub, points, style, count, text.bytes.data(), st);
    }
    TEXTSTATE.doubleByte = keepWidth;
    if (st != 0 || note.number == 0) return false;
    SetSubtype(note, subtype);
    if (made) {
        // A member first: the note is then placed as a label's note.
        ElementHandle next[2] = {note, {}};
        MS_memb_SetMembers(label, 1, 32767, next, st);
        if (st != 0) {
            MS_elem_DeleteElement(note, st);
            return false;
        }
    }
    PlaceNote(ref, field, note);
    edtcurve::Draw(note);
    return true;
}

// The label's notes rebuilt on the anchor's fields: note i + 1 keeps its own
// text cut to field i's length (the placeholder when it has none), a label
// of the old form (one note holding every text, each starting at a multiple
// of 4 characters) is split into one note per field, and fields without a
// note get one. false when the store refused a note.
bool RebuildNotes(const ElementHandle& label, const std::vector<ElementHandle>& m,
                  const std::vector<ElementHandle>& fields) {
    const int notes = static_cast<int>(m.size()) - 1;
    const int count = static_cast<int>(fields.size());
    std::vector<std::uint8_t> pending;  // the old form's texts
    int pendingChars = 0, pendingWidth = 1, next = 0;
    for (int i = 0; i < count; ++i) {
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::vector<std::uint8_t> buf(2 * kNoteMaxChars + 2, 0);
        std::int16_t la = 0;
        Status st = 0;
        MS_note_FormatText(pos, style, la, buf.data(), fields[static_cast<std::size_t>(i)], st);
        if (st != 0) continue;
        FieldText text = Placeholder();
        ElementHandle note{};
        if (i + 1 <= notes) {
            note = m[static_cast<std::size_t>(i + 1)];
            std::int16_t ln = 0;
            MS_note_FormatText(pos, style, ln, buf.data(), note, st);
            const int width = NOTEWORKSPACE.bytes == 2 ? 2 : 1;
            ln = std::clamp<std::int16_t>(ln, 0, kNoteMaxChars);
            const bool marked = KindOf(note).subtype == kFieldSubtype;
            if (i == 0 && notes == 1 && count > 1 && st == 0 && ln > 0) {
                pending.assign(buf.begin(), buf.begin() + ln * width);
                pendingChars = ln;
                pendingWidth = width;
                next = (la + 3) / 4 * 4;
            }
            if (st == 0 && ln > 0 && !marked) text = Piece(buf.data(), ln, 0, la, width);
        } else if (next < pendingChars) {
            text = Piece(pending.data(), pendingChars, next, la, pendingWidth);
            next += (std::min<int>(la, pendingChars - next) + 3) / 4 * 4;
        }
        if (!FillNote(label, m[0], fields[static_cast<std::size_t>(i)], note, text)) return false;
    }
    return true;
}

// Elements stored next go into h's own container.
void IntoOwnerOf(const ElementHandle& h) {
    const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(h.number));
    if (KindOf({h.model, owner}).type == kNamedContainerType) {
        CURMODEL.header.subContainer = owner;
    } else {
        CURMODEL.header.subContainer = 0;
        CURMODEL.header.container = owner;
    }
}

}  // namespace

void EDT_comp_RebuildMembers(Status& status) {
    const bool deleting = status == kDeletionMode;
    if (MS_model_SelectWork() != 0) return;
    const std::uint16_t row = CURMODEL.currentRow;
    const std::uint16_t keepContainer = CURMODEL.header.container;
    const std::uint16_t keepSub = CURMODEL.header.subContainer;
    const int limit = CURMODEL.header.elementLimit;

    // Labels and references by number: the walk ends at the element limit
    // whatever the chains hold.
    std::vector<ElementHandle> labels, references;
    std::set<std::uint16_t> labelled;
    for (int n = 1; n < limit; ++n) {
        const ElementHandle h{row, static_cast<std::uint16_t>(n)};
        const Kind k = KindOf(h);
        if (k.type == 0) continue;
        // Elements inside the detail containers belong to the details.
        const std::uint16_t owner = MS_dir_ReadWord(dirent::ownerWord(n));
        if (KindOf({row, owner}).type == kDetailContainerType) continue;
        if (k.type == kLabelType && k.subtype == kDetailLabelSubtype) {
            labels.push_back(h);
            const std::vector<ElementHandle> m = Members(h);
            if (!m.empty()) labelled.insert(m[0].number);
        } else if (IsReference(h)) {
            references.push_back(h);
        }
    }

    bool obsolete = false;
    for (const ElementHandle& label : labels) {
        const std::vector<ElementHandle> m = Members(label);
        if (m.empty() || !IsReference(m[0])) continue;
        bool found = false;
        std::vector<ElementHandle> fields;
        if (!AnchorOf(m[0], found, fields)) continue;
        const int notes = static_cast<int>(m.size()) - 1;
        if (!found) {
            obsolete = true;
            if (!deleting) continue;
            // The reference stays and takes the label's links.
            for (int i = notes; i >= 1; --i) DeleteNote(label, m[static_cast<std::size_t>(i)]);
            Status st = 0;
            MS_ref_CopyLinkList(label, m[0], st);
            edtcurve::Erase(label);
            MS_ref_RemoveReference(label, m[0], st);
            if (KindOf(label).type == kLabelType) MS_elem_DeleteElement(label, st);
            continue;
        }
        const int count = static_cast<int>(fields.size());
        if (notes > count) {
            obsolete = true;
            if (deleting)
                for (int i = notes; i > count; --i) DeleteNote(label, m[static_cast<std::size_t>(i)]);
        }
        IntoOwnerOf(label);
        if (!RebuildNotes(label, m, fields)) status = 1;
        MS_cont_CommitOrRollback(1);
        CURMODEL.header.container = keepContainer;
        CURMODEL.header.subContainer = keepSub;
    }

    for (const ElementHandle& ref : references) {
        if (labelled.count(ref.number) != 0) continue;
        bool found = false;
        std::vector<ElementHandle> fields;
        if (!AnchorOf(ref, found, fields) || !found) continue;
        // The label goes into the reference's own container.
        IntoOwnerOf(ref);
        ElementHandle label;
        Status st = 0;
        MS_elem_StoreDetailLabel(label, ref, st);
        DETAILANCHOR = DetailAnchor{};
        if (st != 0) {
            status = 1;
        } else {
            // The label shows in the reference's colour (attribute word 5).
            std::int16_t colour = 0;
            MS_elem_AttrWords(1, ref, 1, 5, &colour);
            MS_elem_AttrWords(2, label, 1, 5, &colour);
            MS_ref_CopyLinkList(ref, label, st);
            edtcurve::Draw(label);
        }
        MS_cont_CommitOrRollback(1);
        CURMODEL.header.container = keepContainer;
        CURMODEL.header.subContainer = keepSub;
    }
    MS_cont_CommitOrRollback(1);
    CURMODEL.header.container = keepContainer;
    CURMODEL.header.subContainer = keepSub;
    if (obsolete) status = kDeletionMode;
}
