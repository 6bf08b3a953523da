// Group lists (numbered items, colour lists) and the attribute records that
// follow an element record: colour, weight, style, size and properties.
#include <algorithm>
#include <bit>
#include <cstring>

#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/elem_sec.h"
#include "store/size.h"

namespace {

// Twenty characters padded with blanks, plus the terminator. HX_imp_FindItemName copies just the
// 20, so an item name carries no terminator and must be handled by length.
constexpr char kDefaultItemName[21] = "ITEM                ";
// A name list holds at most this many entries, a numbered-note list this
// many members, an item this many references: the bounds of damaged records.
constexpr int kListEntries = 200;
constexpr int kMaxAttributeWords = 1023;
constexpr int kMaxPropertyText = 512;

// The row is read at the moment of the call, so the handle belongs to the model that is current
// then. Make it after a change of model, not before.
ElementHandle current(std::uint16_t n) { return {static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n}; }

// Reference i (from 1) of a group-list record, 0 past the record.
std::uint16_t reference(std::int32_t position, int i) {
    // References are packed two to a word from payload word 2, the high half first: i = 1 is the
    // high half of word 2, i = 2 its low half, i = 3 the high half of word 3.
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    const int word = 2 + (i - 1) / 2;
    // The length counts the header word too, so payload words run from 0 to length - 2. A record
    // of length 5 ends with word 3 and yields references 1 to 4.
    if (i < 1 || word > h.length - 2) return 0;
    const std::uint32_t w = HX_rec_Payload(position, word);
    return static_cast<std::uint16_t>(i % 2 == 1 ? w >> 16 : w & 0xFFFF);
}

void message1013(const char* text) { HX_msg_Print(kSevBoth, 1013, text); }

}  // namespace

// Pass 0 notes where the name list lies, as HX_imp_FindItemName and HX_imp_ResolveGroups need it;
// a later pass turns the numbered groups into elements. Word 0 holds the group number in its high
// half and the kind code in its low half.
void HX_imp_ReadGroupList(int pass, std::int32_t position, std::int32_t length, std::int16_t, std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    const std::uint32_t w0 = HX_rec_Payload(position, 0), w1 = HX_rec_Payload(position, 1);
    const std::int16_t code = static_cast<std::int16_t>(w0 & 0xFFFF);
    const std::int16_t number = static_cast<std::int16_t>(w0 >> 16);
    if (pass == 0) {
        // The first list that fits is kept; a second one is passed over because nameList is then
        // no longer 0.
        if (code == 0 && number == 0 && length >= 4 && s.nameList == 0) {
            // The n + g references start at word 2 and the names follow them. With n = 3 and g = 2
            // the five halves fill words 2 to 4, so the offset is (3 + 2 + 1) / 2 + 2 = 5.
            const int n = static_cast<std::int16_t>(w1 >> 16), g = static_cast<std::int16_t>(w1 & 0xFFFF);
            // Its references and the offset of its names must lie in the record.
            const int offset = (n + g + 1) / 2 + 2;
            if (n < 0 || g < 0 || n > 2 * kListEntries || offset > length - 1) {
                status = kHxDamaged;
                return;
            }
            s.nameList = position;
            s.nameCount = static_cast<std::int16_t>(n);
            s.nameOffset = static_cast<std::int16_t>(offset);
        }
        return;
    }
    // Such a record is left out without a message and with status 0, so the import goes on.
    if (number < 1 || length < 3) return;
    std::int16_t subtype = -1;
    switch (code) {
    // No element is made for this code. The record stays without an element mark, and by that
    // HX_imp_ResolveGroups hands it to HX_imp_ApplyGroupColour.
    case 13: s.groupsToResolve = true; return;
    case 0: subtype = 0; break;
    case 1: subtype = 1; break;
    case 32: subtype = 6; break;
    case 903: subtype = 25; break;
    case 904:
    case 905:
    case 906:
    // The four codes map to consecutive subtypes: 904 gives 26 and 907 gives 29.
    case 907: subtype = static_cast<std::int16_t>(code - 904 + 26); break;
    default: break;
    }
    if (subtype < 0) {
        HX_msg_Print(kSevBoth, 1018,
                     code >= 7000 && code <= 7999 ? "a group list of the host's own kind" : "a group list of unknown kind");
        HX_imp_Warn(7);
        status = 1;
        return;
    }
    HX_imp_StoreNumberedItem(number, subtype, position, status);
}

// Makes the item with its attributes, number and name but without members. These are found through
// the marks of other records, so HX_imp_FillNumberedItem adds them in a separate step.
void HX_imp_StoreNumberedItem(std::int16_t number, std::int16_t subtype, std::int32_t position, std::int16_t& status) {
    status = 0;
    IMPSTATE.groupsToResolve = true;
    // The mark starts at 0 so that an early return leaves a record that names no element.
    // HX_imp_ResolveGroups then does not try to fill it.
    HX_rec_MarkElement(position, 0);
    if (number == 0x7fff) {
        HX_msg_Print(kSevBoth, 1018, "a numbered item without a number");
        HX_imp_Warn(7);
        status = 1;
        return;
    }
    int room = static_cast<std::int16_t>(HX_rec_Payload(position, 1) >> 16);
    // The declared count is a hint for the room, not yet checked against the record. A count of 0
    // or below gives 2, and 900 gives 400, the ceiling HX_imp_FillNumberedItem puts on the
    // references.
    room = std::clamp(room, 2, 2 * kListEntries);
    ElementHandle item{};
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(3012, subtype, static_cast<std::int16_t>(room), serial, item, err);
    if (err != 0) {
        status = err == 1 ? 1 : kHxFatal;
        return;
    }
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    // The attributes are read first and packed back whole, so the words not set here keep what the
    // store gave them.
    MS_attr_GetAttributes(item, rec, len);
    rec[2] = 1;
    rec[12] = subtype == 1 ? 1 : 0;
    MS_attr_PackDirectoryEntry(item, rec);
    MS_item_SetNumber(item, number);
    char name[20];
    HX_imp_FindItemName(number, name);
    Status ns = 0;
    MS_item_SetName(item, name, ns);
    // An item whose name cannot be set is removed again, so no element is left that the record
    // does not point to. Code 100 stops the import; another code costs just this item.
    if (ns != 0) {
        Status ds = 0;
        MS_elem_DeleteElement(item, ds);
        status = ns == 100 ? kHxFatal : 1;
        return;
    }
    // Marked last, when number and name are in place: from here on the record counts as an item to
    // be filled.
    HX_rec_MarkElement(position, item.number);
}

// Searches the name list for the number. An entry is one word, with the number high and its length
// in words low, followed by the name. The default is copied first, so a missing list, a damaged
// entry or an unknown number still leaves a usable name.
void HX_imp_FindItemName(std::int16_t number, char name[20]) {
    std::memcpy(name, kDefaultItemName, 20);
    const ImportState& s = IMPSTATE;
    if (s.nameList == 0) return;
    const HostRecordHeader h = HX_rec_DecodeHeader(s.nameList);
    int at = s.nameOffset;
    for (int e = 0; e < s.nameCount && e < 2 * kListEntries; ++e) {
        if (at < 0 || at > h.length - 2) return;
        const std::uint32_t w = HX_rec_Payload(s.nameList, at);
        const int length = static_cast<int>(w & 0xFFFF);
        // A length of 0 would also keep the loop at the same entry. The length includes the
        // entry's first word: in a record of length 20, an entry at 13 of length 6 covers words 13
        // to 18 and just fits.
        if (length < 1 || at + length > h.length - 1) return;  // an entry of no length, or past the record
        if (static_cast<std::int16_t>(w >> 16) == number) {
            // Five words are the 20 bytes of the host buffer. Length 3 gives two words or 8
            // characters, length 9 is cut to five words, and length 1 gives none, which makes the
            // name blank and not the default.
            const int words = std::min({length - 1, 5, h.length - 2 - at});
            std::uint8_t host[20];
            for (int i = 0; i < 4 * words; ++i)
                host[i] = static_cast<std::uint8_t>(HX_rec_Payload(s.nameList, at + 1 + i / 4) >> (24 - 8 * (i % 4)));
            std::uint8_t out[64] = {};
            std::int32_t len = 4 * std::max(words, 0);
            std::int16_t wide = 0;
            if (len > 0) HX_code_ConvertField(2, HostReleaseLevel, len, host, out, sizeof out, wide);
            std::memset(name, ' ', 20);
            // The length is limited once more after the conversion, since name has room for 20
            // characters and the rest must stay blank.
            std::memcpy(name, out, static_cast<std::size_t>(std::clamp(len, 0, 20)));
            return;
        }
        at += length;
    }
}

// Goes through the references of the name list once items and elements are marked. A marked record
// is an item that gets its members, an unmarked one is tried as a colour list. The first status
// other than 0 ends the walk.
void HX_imp_ResolveGroups(std::int16_t& status) {
    status = 0;
    const ImportState& s = IMPSTATE;
    for (int i = 1; i <= s.nameCount; ++i) {
        const std::int32_t p = HX_rec_ToPosition(reference(s.nameList, i));
        // A reference that leads to no record is skipped here, whereas within an item it counts as
        // damage.
        if (p == 0 || !HX_rec_IsRecord(p)) continue;
        const std::uint16_t e = HX_rec_MarkedElement(p);
        if (e > 0) HX_imp_FillNumberedItem(p, current(e), status);
        else HX_imp_ApplyGroupColour(p, status);
        if (status != 0) return;
    }
}

// Gives the elements named by a list of code 13 the list's colour. A record that is no such list
// is left alone with status 0, which matters because HX_imp_ResolveGroups sends every unmarked
// record here.
void HX_imp_ApplyGroupColour(std::int32_t position, std::int16_t& status) {
    status = 0;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    if (h.kind != 7 || h.cls != 4 || h.length < 3) return;
    const std::uint32_t w0 = HX_rec_Payload(position, 0);
    const int n = static_cast<std::int16_t>(HX_rec_Payload(position, 1) >> 16);
    // The colour sits in the low half of the last payload word, behind the references, so its
    // place depends on the record's length.
    const int colour = static_cast<int>(HX_rec_Payload(position, h.length - 2) & 0xFFFF);
    if ((w0 & 0xFFFF) != 13 || static_cast<std::int16_t>(w0 >> 16) <= 0 || n <= 0 || colour < 1 || colour > 120) return;
    ImportState& s = IMPSTATE;
    s.rolesRead = true;
    // Keeps the highest colour met so far: 7 followed by 3 stays at 7.
    s.colourCount = static_cast<std::int16_t>(std::max<int>(s.colourCount, colour));
    // The count may claim more than the record holds. The second limit ends the loop, and
    // reference() returns 0 for a place past the record.
    for (int i = 1; i <= n && i <= 2 * (h.length - 2); ++i) {
        const std::int32_t p = HX_rec_ToPosition(reference(position, i));
        if (!HX_rec_IsRecord(p)) continue;
        const std::uint16_t e = HX_rec_MarkedElement(p);
        if (e == 0) continue;
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(current(e), rec, len);
        // Word 5 is the colour, the same word HX_imp_ReadAttributeRecord sets; the other words go
        // back as they were read.
        rec[5] = static_cast<std::int16_t>(colour);
        MS_attr_SetElementAttributes(current(e), rec);
    }
}

// Appends the elements behind the item's references, in the order of the references. It relies on
// the marks in the referenced records, so it has to run after those records were read.
void HX_imp_FillNumberedItem(std::int32_t position, const ElementHandle& item, std::int16_t& status) {
    status = 0;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    const int n = static_cast<std::int16_t>(HX_rec_Payload(position, 1) >> 16);
    // References fill words 2 to length - 2, two to a word. A record of length 10 has seven such
    // words and can hold 14; a larger count is damage.
    if (n < 0 || n > 2 * (h.length - 3) || n > 2 * kListEntries) {
        status = kHxDamaged;
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const std::uint16_t r = reference(position, i);
        if (r == 0) {
            message1013("A numbered item names no record: it keeps the members found so far.");
            IMPSTATE.result = std::max<std::int16_t>(IMPSTATE.result, 1);
            // Leaves the loop rather than the method, so the members added so far still reach the
            // commit at the end and the status stays 0.
            break;
        }
        const std::int32_t p = HX_rec_ToPosition(r);
        if (p == position || !HX_rec_IsRecord(p)) {
            status = kHxDamaged;  // an item naming itself, or a record outside the member
            return;
        }
        // A position up to the start of the record walk adds no member, yet is no error.
        if (p <= RECWALK.first) continue;
        const std::uint32_t w = HX_rec_Payload(p, 0);
        std::vector<ElementHandle> add;
        // A marked record keeps one element number in the low half of word 0. Under the multi
        // marker that half is a count k, and the numbers follow from word 1, two to a word: for k
        // = 3, both halves of word 1 and the high half of word 2.
        if ((w >> 16) == kHxElementMarker) {
            if ((w & 0xFFFF) != 0) add.push_back(current(static_cast<std::uint16_t>(w & 0xFFFF)));
        } else if ((w >> 16) == kHxMultiMarker) {
            const HostRecordHeader ph = HX_rec_DecodeHeader(p);
            const int k = static_cast<int>(w & 0xFFFF);
            // Words 1 to length - 2 hold the numbers, so length 4 allows four of them. The check
            // comes before the loop reads past the record.
            if (k > 2 * (ph.length - 2) || k > kListEntries) {
                status = kHxDamaged;
                return;
            }
            for (int j = 0; j < k; ++j) {
                const std::uint32_t v = HX_rec_Payload(p, 1 + j / 2);
                const std::uint16_t e = static_cast<std::uint16_t>(j % 2 == 0 ? v >> 16 : v & 0xFFFF);
                if (e != 0) add.push_back(current(e));
            }
        }
        for (const ElementHandle& e : add) {
            std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
            // The count is read again for each element because the call below has just changed it.
            // Used as the position, it puts the new member at the end.
            MS_memb_GetMemberCount(item, type, count, refs, firstLen);
            Status err = 0;
            MS_memb_SetMembers(item, 1, count, &e, err);
            if (err != 0 && err != 2) {
                status = kHxFatal;
                return;
            }
        }
    }
    (void)h;
    // Reached when the references are done or end early at a zero one; the damaged and fatal
    // returns above skip it.
    MS_cont_CommitOrRollback(1);
}

// Refuses a handle outside the work model with 1. HX_imp_ReadAttributeRecord treats only 100 as
// fatal, so after a refusal it carries on. An occurrence below 0 is taken as 0.
std::int16_t HX_imp_SetKeyedValue(const ElementHandle& h, int occurrence, std::uint16_t key, int count,
                                  const std::uint32_t* values) {
    if (h.model != MS_model_GetWorkRow()) return 1;
    return MS_elem_SetSecondaryEntry(h, occurrence < 0 ? 0 : occurrence, key, count, values);
}

namespace {

// Brings the note's text to length a and enters the note at place b in the list of its view's
// container. For "12,3" a is 12 and b is 3. The caller passes 3 to 7 characters, which keeps both
// sums far within an int.
void numberedNote(const ElementHandle& e, std::int16_t view, const std::uint8_t* text, int length) {
    // Two numbers: a before the comma, b after it.
    const std::uint8_t* comma = static_cast<const std::uint8_t*>(std::memchr(text, ',', static_cast<std::size_t>(length)));
    if (!comma) return;
    const int at = static_cast<int>(comma - text);
    int a = 0, b = 0;
    // At most the four characters before the comma count, and characters other than digits are
    // skipped.
    for (int i = std::max(0, at - 4); i < at; ++i)
        if (text[i] >= '0' && text[i] <= '9') a = a * 10 + (text[i] - '0');
    for (int i = at + 1; i < length; ++i)
        if (text[i] >= '0' && text[i] <= '9') b = b * 10 + (text[i] - '0');
    a = std::min(a, 256);
    std::int16_t rec[kAttributeWords] = {}, len = 0;
    MS_attr_GetAttributes(e, rec, len);
    rec[1] = 4;
    MS_attr_PackDirectoryEntry(e, rec);
    if (a > 0 && rec[0] == 1000 && len > 9) {
        // The text made exactly a characters long: filled with X, or blanked.
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(e, len, 0, d.data());
        std::vector<std::uint8_t> chars(static_cast<std::size_t>(4 * (len - 9)));
        // The store keeps the first character in the lowest byte of a word, the reverse of the
        // host records. The text starts at word 9.
        for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<std::uint8_t>(d[9 + i / 4] >> (8 * (i % 4)));
        int n = static_cast<int>(chars.size());
        while (n > 0 && chars[static_cast<std::size_t>(n - 1)] == ' ') --n;
        // n is the length without trailing blanks. "AB" with a = 5 becomes "ABXXX", while "ABCDEF"
        // with a = 4 becomes "ABCD".
        chars.resize(static_cast<std::size_t>(std::max(a, n)), ' ');
        for (int i = n; i < a; ++i) chars[static_cast<std::size_t>(i)] = 'X';
        for (int i = a; i < static_cast<int>(chars.size()); ++i) chars[static_cast<std::size_t>(i)] = ' ';
        chars.resize(static_cast<std::size_t>(a));
        // The note is stored at its new length (a longer text grows the record).
        const int words = std::max(1, (a + 3) / 4);
        // Prefilled with blanks so that the unused end of the last word is blank: a = 5 takes two
        // words, the second with three blanks.
        std::vector<std::uint32_t> t(static_cast<std::size_t>(words), 0x20202020u);
        for (int i = 0; i < a; ++i) {
            const int w = i / 4, sh = 8 * (i % 4);
            t[static_cast<std::size_t>(w)] = (t[static_cast<std::size_t>(w)] & ~(0xFFu << sh)) |
                                             static_cast<std::uint32_t>(chars[static_cast<std::size_t>(i)]) << sh;
        }
        // The nine words before the text are kept and the new text is put behind them; a = 5 gives
        // 11 words in total.
        d.resize(9);
        d.insert(d.end(), t.begin(), t.end());
        Status rs = 0;
        MS_elem_ReplaceData(e, static_cast<int>(d.size()), d.data(), rs);
    }
    // The list of numbered notes of the view's container.
    const ImportState& s = IMPSTATE;
    std::uint16_t c = 0;
    // View -2 uses slot 2. Slot 0 is not a view, and a view without a container ends the work
    // after the text has been changed.
    if (view < 0 && -view < static_cast<int>(s.negative.size())) c = s.negative[static_cast<std::size_t>(-view)];
    if (c == 0) return;
    const ElementHandle container = current(c);
    std::uint16_t listNumber = 0;
    MS_elem_ReadWords(container, 1, 18, &listNumber);
    std::int16_t lt = 0, ls = 0, lf = 0, ll = 0;
    const ElementHandle list = current(listNumber);
    // Without a list number lt stays 0, so the test below fails and a new list is made.
    if (listNumber != 0) MS_elem_GetType(list, lt, ls, lf, ll);
    if (lt == 3011 && ls == 2) {
        // Its members are kept in the order of their places b.
        std::int16_t type = 0, count = 0, refs = 0, firstLen = 0;
        MS_memb_GetMemberCount(list, type, count, refs, firstLen);
        // Places count from 1, positions from 0. In a list of three members b = 1 goes to the
        // front, b = 3 behind the second, and b = 9 is limited to the end.
        int place = std::clamp(b - 1, 0, static_cast<int>(count));
        Status err = 0;
        MS_memb_SetMembers(list, 1, place, &e, err);
    } else {
        ElementHandle l{};
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(3011, 2, 3, serial, l, err);
        if (err != 0) return;
        MS_memb_SetMembers(l, 1, 0, &e, err);
        const std::uint16_t w = l.number;
        // The container learns of the list after the note is in it. The next note of the same view
        // finds the list here and joins it.
        MS_elem_WriteDataWords0(container, 1, 18, &w);
    }
}

}  // namespace

// Applies one record to an element already stored: class 3 changes its attributes, class 5 links a
// property to it. An element of type 0 is passed over with status 0.
void HX_imp_ReadAttributeRecord(std::int32_t position, std::int32_t length, std::int16_t cls, std::int16_t view,
                                std::uint16_t element, std::int16_t& status) {
    status = 0;
    const ElementHandle e = current(element);
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(e, rec, len);
    if (rec[0] == 0) return;
    ImportState& s = IMPSTATE;
    if (cls == 3) {
        const std::uint32_t w = HX_rec_Payload(position, 0);
        // The word is four one-byte fields. 0x02F10700 gives b4 = 2, b3 = 241, b2 = 7 and b1 = 0:
        // colour 7, size number 241 - 239 = 2 outside notes, and the second line style.
        const int b1 = static_cast<int>(w & 0xFF), b2 = static_cast<int>((w >> 8) & 0xFF),
                  b3 = static_cast<int>((w >> 16) & 0xFF), b4 = static_cast<int>(w >> 24);
        if (b2 >= 1 && b2 <= 120) rec[5] = static_cast<std::int16_t>(b2);
        float sizeValue = 0.0f;
        bool setSize = false;
        if (rec[0] == 1000) {
            const HostRecordHeader nh = HX_rec_DecodeHeader(s.noteSizeRecord);
            // For type 1000, b3 is a payload word of the note-size record, whose last word is
            // length - 2.
            if (s.noteSizeRecord != 0 && b3 != 0 && b3 > nh.length - 2) {
                status = kHxDamaged;  // an offset past the note-size record
                return;
            }
            if (s.noteSizeRecord != 0 && b3 != 0) {
                rec[4] = 100;
                sizeValue = HX_rec_GetReal(s.noteSizeRecord, b3);
                setSize = true;
            } else {
                rec[4] = 0;
            }
        } else if (b3 == 0) {
            rec[4] = 0;
        } else if (b3 >= 240 && b3 <= 251) {
            rec[4] = static_cast<std::int16_t>(b3 - 239);
        } else {
            rec[4] = 100;
            // Size index in the low half, b1 in the high half: b3 = 20 and b1 = 3 make 0x00030014.
            const std::uint32_t v = static_cast<std::uint32_t>(b3) | static_cast<std::uint32_t>(b1) << 16;
            if (HX_imp_SetKeyedValue(e, 1, kKeySizeIndex, 1, &v) == 100) {
                status = kHxFatal;
                return;
            }
            if (MS_heap_ReadWord(8) != 0 && MS_elem_AdjustSizeUse(b3, 1) < 0) {
                status = kHxDamaged;  // an index past the size table
                return;
            }
        }
        if (b4 >= 1 && b4 <= 18) {
            const int v = s.lineStyles[b4 - 1];
            // Style value 5 becomes 105, and 205 when the record also brings an explicit value; 0
            // stays 0 and takes no value.
            rec[3] = static_cast<std::int16_t>(v == 0 ? 0 : v + 100);
            if (length > 2 && v != 0) {
                const std::uint32_t value = std::bit_cast<std::uint32_t>(HX_rec_GetReal(position, 1));
                if (HX_imp_SetKeyedValue(e, 1, kKeyExplicitValue, 1, &value) == 100) {
                    status = kHxFatal;
                    return;
                }
                rec[3] = static_cast<std::int16_t>(rec[3] + 100);
            }
        }
        // The damaged and fatal returns above come before this call, so they leave the element's
        // attribute words unwritten. The note size follows, under the same number 100 that rec[4]
        // now holds.
        MS_attr_SetElementAttributes(e, rec);
        if (setSize && MS_elem_SetSizeValue(e, 100, sizeValue, 0) != 0) status = 1;
        return;
    }
    if (cls != 5) return;
    // Stays 1 until a property is linked, so the early returns below report 1, including the one
    // for code -41, which just changes an attribute word.
    status = 1;
    const int words = std::min<int>(length - 1, kMaxAttributeWords);
    if (words < 1) return;
    std::int16_t code = 0;
    std::uint8_t byte2 = 0, byte1 = 0;
    HX_rec_GetCode(position, code, byte2, byte1);
    if (code == -41) {
        if (rec[0] == 1000 && (rec[1] == 0 || rec[1] == 12)) {
            std::int16_t full[kAttributeWords] = {}, fl = 0;
            MS_attr_GetAttributes(e, full, fl);
            full[1] = static_cast<std::int16_t>(full[1] == 0 ? 5 : 15);
            MS_attr_PackDirectoryEntry(e, full);
        }
        return;
    }
    if (code < 1) return;
    // A byte1 of 0 means the text fills the rest of the record. With four words there are 12
    // bytes: byte1 = 10 takes 10, byte1 = 20 is cut to 12.
    int textLength = byte1 != 0 ? byte1 : (words - 1) * 4;
    textLength = std::clamp(textLength, 0, std::min(kMaxPropertyText, (words - 1) * 4));
    std::vector<std::uint8_t> host(static_cast<std::size_t>(textLength));
    for (int i = 0; i < textLength; ++i)
        host[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(HX_rec_Payload(position, 1 + i / 4) >> (24 - 8 * (i % 4)));
    std::uint8_t text[2 * kMaxPropertyText];
    std::memset(text, ' ', sizeof text);
    std::int32_t tl = textLength;
    std::int16_t wide = 0;
    if (tl > 0) HX_code_ConvertField(2, HostReleaseLevel, tl, host.data(), text, kMaxPropertyText, wide);
    if (code == 32701 || code == 32702 || code == 32705) std::memset(text, ' ', 4);
    // The longer of the two lengths is scanned because the buffer is blank behind the converted
    // text; the loop below then drops those blanks.
    int n = std::min<int>(std::max<std::int32_t>(tl, textLength), kMaxPropertyText);
    while (n > 0 && text[n - 1] == ' ') --n;
    std::int16_t subkey = byte2 != 0 ? byte2 : 1;
    // An empty text is looked up under subkey 0, whatever byte2 says.
    if (n == 0) subkey = 0;
    if (s.previousKind == 8 && view < 0 && subkey == 1 && n >= 3 && n <= 7 && IMPOPTIONS.numbering) numberedNote(e, view, text, n);
    n = std::min(n, kPropertyTextChars);
    ElementHandle prop{};
    // An equal property is shared: a new element is stored just when none is found, and both ways
    // end in the link below.
    MS_prop_FindProperty(code, subkey, reinterpret_cast<const char*>(text), static_cast<std::int16_t>(n), prop);
    if (prop.number == 0) {
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreTextElement(3008, code, reinterpret_cast<const char*>(text), static_cast<std::int16_t>(n), 1,
                                 serial, prop, err);
        if (err != 0) {
            status = err == 1 ? 1 : kHxFatal;
            return;
        }
    }
    Status err = 0;
    MS_ref_AddLinks(e, 1, 256, &prop, err);
    status = err == 0 ? 0 : (err == 1 ? 1 : kHxFatal);
}
