// Copies of detail references and detail labels with the detail they name,
// and the label that a detail's anchor gives a new reference.
#include <bit>
#include <cstring>
#include <vector>

#include "defaults/status.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/xfer.h"

// Copies a detail reference or detail label into the work model and builds the label that a
// detail's anchor gives a new reference. The copy first reads what it needs from the source,
// resolving the detail through the source model's container table, then has the detail transfer
// supply that detail, and stores the reference last. DETAILANCHOR links the steps: a label copy
// fills it just before the store, and what the store returns, label or bare reference, decides how
// the copy is finished. Most helpers work on the current model, so the order of the model
// selections matters.
DetailAnchor DETAILANCHOR;

namespace {

constexpr std::int16_t kAnchorType = etype::noteAnnotation, kAnchorSubtype = 2;
constexpr std::int16_t kDetailLabelSubtype = 5;
constexpr std::int16_t kLabelNoteSubtype = 4;
// The placement of a detail's own elements: they lie in its coordinates.
constexpr double kDetailPlacement[5] = {0, 0, 1, 0, 1};

bool isDetailReference(std::int16_t type, std::int16_t subtype) {
    return type == etype::composite && (subtype == 0 || subtype == 1);
}

// The members of h in list order, at most its member count.
std::vector<ElementHandle> membersOf(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    std::vector<ElementHandle> out;
    // Positions and results are counted apart: an entry with a model but number 0 is passed over
    // without counting. With a count of 2 and entries 5, empty, 9, the loop runs to position 2 and
    // returns 5 and 9. A wholly zero handle ends the list early, and 32767 bounds the positions if
    // the count is never reached.
    for (int pos = 0; static_cast<int>(out.size()) < count && pos < 32767; ++pos) {
        ElementHandle m;
        MS_memb_ReadMemberHandles(h, 1, pos, &m);
        if (m.model == 0 && m.number == 0) break;
        if (m.number != 0) out.push_back(m);
    }
    return out;
}

// The detail and sheet a detail reference names through its model's
// container table: false when the row names none.
bool detailOf(const ElementHandle& ref, std::int16_t& detail, std::int16_t& sheet) {
    std::uint16_t row = 0;
    // Row 0 means that the reference names no detail.
    if (MS_elem_ReadWords(ref, 1, kDetailRowWord, &row) != 0 || row == 0) return false;
    // Row numbers hold only within their own model, so the reference's model must be current for
    // the table read. It stays selected on return, and the caller has to select the model it
    // needs.
    if (MS_model_Select(ref.model) != 0) return false;
    std::uint16_t container = 0;
    std::int16_t words[3] = {};
    // Here a result of 0 means failure, the reverse of the two calls before it.
    if (MS_cont_ReadTableEntry(row, container, words) == 0) return false;
    detail = words[0];
    sheet = words[1];
    // Detail number 0 is accepted, while sheets count from 1.
    return detail >= 0 && sheet >= 1;
}

// A len of -1 marks a note whose text could not be read. The entry is kept all the same, so that
// the texts after it still pair with the right notes.
struct NoteText {
    std::int16_t len = 0;
    std::vector<std::uint8_t> bytes;
};

// The texts of the notes among a label's members, in member order.
std::vector<NoteText> noteTexts(const std::vector<ElementHandle>& members) {
    std::vector<NoteText> out;
    for (const ElementHandle& m : members) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(m, type, subtype, flag, len);
        if (type != etype::note) continue;
        NoteText t;
        // Two bytes for each character plus two more, cleared beforehand.
        t.bytes.assign(2 * kNoteMaxChars + 2, 0);
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        Status err = 0;
        MS_note_FormatText(pos, style, t.len, t.bytes.data(), m, err);
        if (err != 0) t.len = -1;
        out.push_back(std::move(t));
    }
    return out;
}

// The placement of a detail reference: its first five payload reals.
void placementOf(const ElementHandle& ref, double pl[5]) {
    std::uint32_t d[5] = {};
    MS_elem_ReadData(ref, 5, 0, d);
    // The payload dwords hold float bit patterns, so they are reinterpreted and not converted:
    // 0x3F800000 becomes 1.0, not 1065353216.
    for (int i = 0; i < 5; ++i) pl[i] = std::bit_cast<float>(d[i]);
}

void copyAttributesAndLinks(const ElementHandle& from, const ElementHandle& to) {
    std::int16_t src[kAttributeWords] = {}, dst[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(from, src, len);
    MS_attr_GetAttributes(to, dst, len);
    // Only words 4 to 7 come from the source. The others stay as read from the target, because
    // they describe the stored element itself.
    for (int w : {4, 5, 6, 7}) dst[w] = src[w];
    MS_attr_PackDirectoryEntry(to, dst);
    Status st = 0;
    // The status of the link copy is not passed on, so a copy counts as made even when its links
    // could not be taken over.
    MS_ref_CopyLinkList(from, to, st);
}

}  // namespace

void MS_xfer_FindDetailAnchor(std::int16_t& detail, std::int16_t& sheet, Status& err) {
    // The old anchor is forgotten before anything can fail, so no early return leaves one from
    // another detail behind.
    DETAILANCHOR = DetailAnchor{};
    err = 1;
    if (MS_model_SelectWork() != 0) return;
    std::int16_t row = 0, uses = 0;
    std::uint16_t container = 0;
    Status found = 1;
    MS_xfer_OpenDetail(3, row, container, detail, sheet, uses, found);
    if (found != 0 || container == 0 || container >= CURMODEL.header.elementLimit) return;
    // From here on the detail is known to be loaded; finding no anchor in it is still a success.
    err = 0;
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t sub = hd.subContainer, current = hd.container, view = hd.view;
    // The walk follows the open sub-container, so the detail's container is opened as one for its
    // duration.
    hd.subContainer = container;
    {
        const ScanStateGuard keep;
        ElementHandle at, next;
        // The step limit ends the walk even if the element chain runs in a circle.
        std::int64_t steps = MS_cont_WalkStepLimit();
        ++MS_cont_WalkDepth;
        for (MS_cont_NextElement({}, next); next.number != 0 && steps-- > 0; MS_cont_NextElement(at, next)) {
            at = next;
            std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
            MS_elem_GetType(at, type, subtype, flag, len);
            if (type == kAnchorType && subtype == kAnchorSubtype) {
                DETAILANCHOR = {true, at};
                break;
            }
        }
        --MS_cont_WalkDepth;
    }
    // hd refers to CURMODEL.header, so the work model is selected again before the three saved
    // fields go back into it.
    MS_model_SelectWork();
    hd.subContainer = sub;
    hd.container = current;
    hd.view = view;
}

void MS_elem_StoreDetailLabel(ElementHandle& hLabel, const ElementHandle& hRef, Status& err) {
    hLabel = ElementHandle{};
    err = 1;
    if (!DETAILANCHOR.found) return;
    const ElementHandle anchor = DETAILANCHOR.anchor;
    const std::vector<ElementHandle> members = membersOf(anchor);
    double to[5];
    placementOf(hRef, to);
    std::uint16_t serial = 0;
    ElementHandle label;
    MS_elem_StoreEmptyElement(kLabelType, kDetailLabelSubtype, 0, serial, label, err);
    if (err != 0) {
        err = status::noRoom;
        return;
    }
    // Lists each element stored so far, the label first, so that a later failure can delete them
    // all.
    std::vector<ElementHandle> made{label};
    auto fail = [&] {
        for (const ElementHandle& m : made) {
            Status ignored = 0;
            MS_elem_DeleteElement(m, ignored);
        }
        err = status::noRoom;
    };
    ElementHandle first[2] = {hRef, {}};
    MS_memb_SetMembers(label, 1, 0, first, err);
    if (err != 0) return fail();
    // NoteSubtypeWord is shared state: it is set for each note store and put back right after it,
    // before the result is checked, so a failure cannot leave it changed.
    const std::int16_t subtypeWord = NoteSubtypeWord;
    for (const ElementHandle& m : members) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(m, type, subtype, flag, len);
        if (type != etype::note || subtype != kLabelNoteSubtype) continue;
        float points[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::vector<std::uint8_t> text(2 * kNoteMaxChars + 2, 0);
        std::int16_t n = 0;
        Status rerr = 0;
        MS_note_FormatText(points, style, n, text.data(), m, rerr);
        // A note that cannot be read is left out and the label goes on without it, whereas a
        // failed store below discards the whole label.
        if (rerr != 0) continue;
        std::int16_t typesub[2] = {etype::note, kLabelNoteSubtype};
        NoteSubtypeWord = kLabelNoteSubtype;
        ElementHandle copy;
        Status serr = 0;
        MS_note_StoreLabel(0, typesub, points, style, n, text.data(), copy, serr);
        NoteSubtypeWord = subtypeWord;
        if (serr != 0 || copy.number == 0) return fail();
        // Recorded before it is moved or made a member, so that fail() also deletes a note not yet
        // attached to the label.
        made.push_back(copy);
        MS_geom_TransformElement(kDetailPlacement, to, copy);
        ElementHandle next[2] = {copy, {}};
        // Position 32767 puts the note behind the members already there, which keeps the reference
        // first.
        MS_memb_SetMembers(label, 1, 32767, next, err);
        if (err != 0) return fail();
    }
    // Handed out only once complete; after a failure hLabel stays empty.
    hLabel = label;
    err = 0;
}

void MS_xfer_CopyComposite(const ElementHandle& h, const double from[5], const double to[5], ElementHandle& hNew,
                           Status& err) {
    hNew = ElementHandle{};
    // Stands for the early returns below: a wrong element type, a label without a reference among
    // its members, or a reference that names no detail.
    err = 1;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    const bool label = type == kLabelType && subtype == kDetailLabelSubtype;
    if (!label && !isDetailReference(type, subtype)) return;
    const int previous = MS_model_GetCurrentRow();

    // The reference: h itself, or the label's first member.
    ElementHandle ref = h;
    std::vector<ElementHandle> members;
    if (label) {
        members = membersOf(h);
        ref = ElementHandle{};
        for (const ElementHandle& m : members) {
            std::int16_t t = 0, s = 0, f = 0, l = 0;
            MS_elem_GetType(m, t, s, f, l);
            if (isDetailReference(t, s)) {
                ref = m;
                break;
            }
        }
        if (ref.number == 0) return;
    }
    std::int16_t refType = 0, refSubtype = 0;
    MS_elem_GetType(ref, refType, refSubtype, flag, len);
    std::int16_t detail = -1, sheet = 0;
    if (!detailOf(ref, detail, sheet)) {
        // detailOf may have selected the source model, so the model that was current on entry is
        // selected again.
        if (previous != 0) MS_model_Select(previous);
        return;
    }
    // Payload and note texts are held in local copies from here on, before the transfer and the
    // store change the current model.
    std::uint32_t payload[6] = {};
    MS_elem_ReadData(ref, 6, 0, payload);
    const std::vector<NoteText> texts = label ? noteTexts(members) : std::vector<NoteText>{};

    // The detail into the work model (nothing is copied when it is there).
    std::int16_t index = 0;
    Status st = 0;
    MS_xfer_TransferDetail(1, detail, sheet, index, st);
    if (st != 0 || index <= 0) {
        // A transfer that reports success but gives no table row also fails: status 9 is passed on
        // as 9, status 0 with index 0 becomes 1.
        err = st != 0 ? st : 1;
        return;
    }
    // With no anchor set the store gives a bare reference, so only a label copy searches for one.
    // The search status is not needed: without an anchor the branch for a lone reference below
    // takes over.
    DETAILANCHOR = DetailAnchor{};
    if (label) MS_xfer_FindDetailAnchor(detail, sheet, st);
    MS_model_SelectWork();
    MS_elem_SuspendStoreDefaults(1, 4);
    ElementHandle stored;
    MS_elem_StoreDetailReference(refSubtype, index, payload, 0, stored, err);
    // Ends the suspension before err is looked at, so that it is lifted on failure too.
    MS_elem_SuspendStoreDefaults(0, 4);
    DETAILANCHOR = DetailAnchor{};
    if (err != 0) {
        // Error 1 is kept; other store errors are reported as 100.
        err = err == 1 ? 1 : status::noRoom;
        return;
    }
    std::int16_t storedType = 0, storedSubtype = 0;
    MS_elem_GetType(stored, storedType, storedSubtype, flag, len);
    if (storedType != kLabelType) {
        // A reference alone: no anchor in the detail, or a reference copied.
        copyAttributesAndLinks(label ? ref : h, stored);
        MS_geom_TransformElement(from, to, stored);
        hNew = stored;
        err = 0;
        return;
    }
    copyAttributesAndLinks(h, stored);
    // Its notes take the texts the source label's notes carried, in order.
    std::size_t k = 0;
    // Notes are paired by order alone. If the new label has three notes and the source had two,
    // the third keeps the text it got from the anchor.
    for (const ElementHandle& m : membersOf(stored)) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(m, t, s, f, l);
        if (t != etype::note) continue;
        if (k >= texts.size()) break;
        const NoteText& nt = texts[k++];
        // k has already moved on, so an unreadable source text costs only its own note, which
        // keeps the anchor's text.
        if (nt.len < 0) continue;
        // The note keeps its own subtype; only the text is taken from the source.
        std::int16_t typesub[2] = {etype::note, s};
        float points[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t n = nt.len;
        Status uerr = 0;
        MS_note_UpdateLabel(3, m, typesub, points, style, n, nt.bytes.data(), uerr);
    }
    ElementHandle moved;
    Status terr = 0;
    MS_ann_TransformComposite(10, from, to, stored, moved, terr);
    hNew = stored;
    err = 0;
}
