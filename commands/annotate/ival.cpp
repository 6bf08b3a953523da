// commands/annotate/ival.cpp — item values: the stored entries, the
// column notes that show them, yes/no groups and tag texts.
#include "commands/annotate/ival.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands/annotate/item.h"
#include "display/draw.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/elem_sec.h"

namespace {

// The longest entry: a text column of 78 characters.
constexpr int kEntryMaxDwords = 2 + (kMaxColumnWidth + 3) / 4;
// The states of a partial composite by sub-code 1..7.
constexpr std::uint8_t kCompositeStates[7] = {0, 8, 4, 2, 12, 10, 6};

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint16_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::vector<std::uint32_t> toDwords(const std::vector<std::uint8_t>& b) {
    std::vector<std::uint32_t> out((b.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < b.size(); ++i) out[i / 4] |= static_cast<std::uint32_t>(b[i]) << (8 * (i % 4));
    return out;
}
std::vector<std::uint8_t> toBytes(const std::uint32_t* d, int n) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(n) * 4);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(d[i / 4] >> (8 * (i % 4)));
    return b;
}

// Entry length in dwords of a kind (text columns by their width); 0 unknown.
int entryDwords(int kind, int width) {
    switch (kind) {
    case kColumnInteger:
    case kColumnYesNo:
    case kValueReference: return 2;
    case kColumnReal:
    case kColumnLongReal:
    case kValueTag: return 3;
    case kColumnText: return 2 + width / 4 + (width % 4 != 0 ? 1 : 0);
    case kColumnComposite: return 9;
    default: return 0;
    }
}

std::string padded(const std::string& s, std::size_t n) {
    std::string out = s.substr(0, std::min(s.size(), n));
    out.resize(n, ' ');
    return out;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Which sub-fields (A, B, C and D) a composite value has given.
void givenFields(const ItemValue& v, bool& a, bool& b, bool& cd) {
    a = b = cd = false;
    if (v.kind == kColumnComposite) {
        a = b = cd = true;
        return;
    }
    if (v.kind != -kColumnComposite) return;
    switch (v.subcode) {
    case 2: cd = true; break;
    case 3: b = true; break;
    case 4: a = true; break;
    case 5: b = cd = true; break;
    case 6: a = cd = true; break;
    case 7: a = b = true; break;
    default: break;
    }
}

std::int16_t subcodeOf(bool a, bool b, bool cd) {
    if (a && b) return 7;
    if (a) return cd ? 6 : 4;
    if (b) return cd ? 5 : 3;
    return cd ? 2 : 1;
}

void placeholderFor(int kind, int width, ItemValue& v) {
    v = ItemValue{};
    if (kind < 1 || kind > 6) return;
    v.kind = static_cast<std::int16_t>(-kind);
    if (kind == kColumnText) v.text.assign(static_cast<std::size_t>(std::clamp(width, 0, kMaxColumnWidth)), ' ');
    if (kind == kColumnComposite) {
        v.subcode = 1;
        v.text.assign(kCompositeChars, ' ');
    }
}

void setSubtype(const ElementHandle& h, std::int16_t subtype) {
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] == 0) return;
    rec[1] = subtype;
    MS_attr_PackDirectoryEntry(h, rec);
}

void drawNote(const ElementHandle& note, int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, note, drawn);
}

// Rewrites the text of a note: 0, or the store's status.
std::int16_t rewriteText(const ElementHandle& note, const std::string& text, bool redraw) {
    if (redraw) drawNote(note, 1);
    std::int16_t typesub[2] = {};
    float points[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t count = static_cast<std::int16_t>(text.size());
    Status err = 0;
    MS_note_UpdateLabel(3, note, typesub, points, style, count, reinterpret_cast<const std::uint8_t*>(text.data()), err);
    if (redraw) drawNote(note, 0);
    return static_cast<std::int16_t>(err);
}

// The item number (the current one) and part p's position in it.
std::int16_t locate(const ElementHandle& part, ElementHandle& item, int& index) {
    if (ANN_item_FindByNumber(ITEMSTATE.currentItem, item) != 0) return 2;
    if (ANN_item_MemberIndex(item, part, index) != 0) return 3;
    return 0;
}

std::int16_t readEntry(const ElementHandle& item, int index, std::vector<std::uint32_t>& entry) {
    entry.assign(kEntryMaxDwords, 0);
    std::int16_t len = 0;
    const std::int16_t r = MS_elem_ReadSubRecord(item, kEntryMaxDwords, index, kKeyItemValues, len, entry.data());
    if (r == 1) return 4;
    entry.resize(static_cast<std::size_t>(std::max<std::int16_t>(len, 0)));
    return 0;
}

std::int16_t writeEntry(const ElementHandle& item, int index, const std::vector<std::uint32_t>& entry) {
    const std::int16_t r = MS_elem_SetSecondaryEntry(item, index, kKeyItemValues, static_cast<int>(entry.size()),
                                                     entry.data());
    return r == 0 ? 0 : 100;
}

// The group of a yes/no part: the first column part among its owners.
ElementHandle groupOf(const ElementHandle& part) {
    const int n = MS_ref_CountBackReferences(part);
    std::vector<ElementHandle> owners(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) MS_ref_ReadBackReferences(part, n, 0, owners.data());
    for (const ElementHandle& o : owners)
        if (ANN_item_KindOf(o) == kItemColumn) return o;
    return {};
}

std::string valueTextOf(const ItemValue& v) {
    char buf[64];
    switch (v.kind) {
    case kColumnInteger: std::snprintf(buf, sizeof buf, "%d", v.integer); return buf;
    case kColumnReal: std::snprintf(buf, sizeof buf, kRealFormat, v.real); return buf;
    case kColumnLongReal: std::snprintf(buf, sizeof buf, kLongRealFormat, v.real); return buf;
    case kColumnYesNo: return v.flag != 0 ? kYesWord : kNoWord;
    default: return v.text;
    }
}

std::string placeholderText(const ItemValue& v) {
    switch (-v.kind) {
    case kColumnInteger: return std::string(10, '?');
    case kColumnReal: return std::string(7, '?') + std::string(6, ' ');
    case kColumnLongReal: return std::string(16, '?') + std::string(6, ' ');
    case kColumnText: return std::string(v.text.size(), '?');
    case kColumnYesNo: return kYesNoPlaceholder;
    case kColumnComposite: {
        std::string t(kCompositeChars, '?');
        const std::string s = padded(v.text, kCompositeChars);
        bool a = false, b = false, cd = false;
        givenFields(v, a, b, cd);
        if (a) t.replace(0, 4, s, 0, 4);
        if (b) t.replace(4, 6, s, 4, 6);
        if (cd) t.replace(10, 20, s, 10, 20);
        return t;
    }
    default: return {};
    }
}

}  // namespace

std::int16_t ANN_ival_Encode(const ItemValue& v, std::vector<std::uint32_t>& entry) {
    entry.clear();
    const int kind = std::abs(v.kind);
    const bool column = kind >= 1 && kind <= 6;
    if (column && (v.valueStart < 0 || v.valueStart > 255)) return 2;
    if (v.kind < 0 && !column) return 2;
    const int width = kind == kColumnText ? static_cast<int>(v.text.size()) : 0;
    if (width > kMaxColumnWidth) return 2;
    const int dwords = entryDwords(kind, width);
    if (dwords == 0) return 2;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(dwords) * 4, 0);
    put16(b, 0, static_cast<std::uint16_t>(kind));
    b[2] = column ? static_cast<std::uint8_t>(v.valueStart) : 0;
    std::uint8_t state = 1;
    if (kind <= kColumnText) state = v.kind > 0 ? 1 : 0;
    if (v.kind == -kColumnComposite) {
        if (v.subcode < 1 || v.subcode > 7) return 2;
        state = kCompositeStates[v.subcode - 1];
    }
    b[3] = state;
    switch (kind) {
    case kColumnInteger: {
        const auto u = static_cast<std::uint32_t>(v.integer);
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(u >> (8 * i));
        break;
    }
    case kColumnReal:
    case kColumnLongReal: std::memcpy(b.data() + 4, &v.real, sizeof v.real); break;
    case kColumnText:
        put16(b, 4, static_cast<std::uint16_t>(width));
        put16(b, 6, 0);
        std::memcpy(b.data() + 8, v.text.data(), static_cast<std::size_t>(width));
        break;
    case kColumnYesNo: put16(b, 4, v.flag != 0 ? 1 : 0); break;
    case kColumnComposite: {
        const std::string s = padded(v.text, kCompositeChars);
        std::memcpy(b.data() + 4, s.data(), 10);
        b[14] = b[15] = 0;
        std::memcpy(b.data() + 16, s.data() + 10, 20);
        break;
    }
    case kValueReference: put16(b, 4, static_cast<std::uint16_t>(v.flag)); break;
    case kValueTag: {
        const std::string s = padded(v.text, kTagChars);
        std::memcpy(b.data() + 4, s.data(), kTagChars);
        break;
    }
    default: return 2;
    }
    entry = toDwords(b);
    return 0;
}

std::int16_t ANN_ival_Decode(const std::uint32_t* entry, int dwords, ItemValue& v) {
    v = ItemValue{};
    if (!entry || dwords < 1) return 1;
    std::vector<std::uint8_t> b = toBytes(entry, dwords);
    const int kind = get16(b, 0);
    const int width = kind == kColumnText && dwords >= 2 ? get16(b, 4) : 0;
    const int need = entryDwords(kind, width);
    const std::uint8_t state = b[3];
    bool stateOk = false;
    if (kind >= kColumnInteger && kind <= kColumnText) stateOk = state <= 1;
    else if (kind == kColumnYesNo || kind == kValueReference || kind == kValueTag) stateOk = state == 1;
    else if (kind == kColumnComposite)
        stateOk = state == 1 || std::find(std::begin(kCompositeStates), std::end(kCompositeStates), state) !=
                                    std::end(kCompositeStates);
    if (need == 0 || dwords < need || width > kMaxColumnWidth || !stateOk) {
        placeholderFor(kind, width > kMaxColumnWidth ? 0 : width, v);
        if (kind >= 1 && kind <= 6) v.valueStart = b[2];
        return 1;
    }
    const bool given = kind == kColumnComposite ? state == 1 : (kind > kColumnText || state == 1);
    v.kind = static_cast<std::int16_t>(given ? kind : -kind);
    v.valueStart = kind <= kColumnComposite ? b[2] : 0;
    switch (kind) {
    case kColumnInteger:
        v.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[4]) | (static_cast<std::uint32_t>(b[5]) << 8) |
                                              (static_cast<std::uint32_t>(b[6]) << 16) |
                                              (static_cast<std::uint32_t>(b[7]) << 24));
        break;
    case kColumnReal:
    case kColumnLongReal: std::memcpy(&v.real, b.data() + 4, sizeof v.real); break;
    case kColumnText: v.text.assign(reinterpret_cast<const char*>(b.data() + 8), static_cast<std::size_t>(width)); break;
    case kColumnYesNo: v.flag = get16(b, 4) != 0 ? 1 : 0; break;
    case kColumnComposite:
        v.text.assign(reinterpret_cast<const char*>(b.data() + 4), 10);
        v.text.append(reinterpret_cast<const char*>(b.data() + 16), 20);
        if (!given) {
            const auto* at = std::find(std::begin(kCompositeStates), std::end(kCompositeStates), state);
            v.subcode = static_cast<std::int16_t>(at - std::begin(kCompositeStates) + 1);
        }
        break;
    case kValueReference: v.flag = static_cast<std::int16_t>(get16(b, 4)); break;
    case kValueTag: v.text.assign(reinterpret_cast<const char*>(b.data() + 4), kTagChars); break;
    default: break;
    }
    return 0;
}

std::int16_t ANN_ival_Check(const ItemValue& v) {
    const int kind = std::abs(v.kind);
    if (kind != kValueReference && kind != kValueTag && v.valueStart > 256) return 1;
    if (kind == kColumnText && v.valueStart + static_cast<int>(v.text.size()) >= 80) return 1;
    if (v.kind == -kColumnComposite && (v.subcode < 1 || v.subcode > 7)) return 1;
    return 0;
}

std::int16_t ANN_ival_Attach(std::int16_t n, int position, const ElementHandle& part, const ItemValue& v) {
    ElementHandle item;
    const std::int16_t found = ANN_item_FindByNumber(n, item);
    if (found == 1) return 1;
    if (found == 2 && ANN_item_Create(kItemNumberSubtype, n, item) != 0) return 100;
    if (ANN_item_KindOf(part) == kItemNone) return 1;
    if (ANN_ival_Check(v) != 0) return 1;
    std::vector<std::uint32_t> entry;
    if (ANN_ival_Encode(v, entry) != 0) return 1;
    int index = position;
    const bool append = position == -1;
    if (append) {
        index = ANN_item_MemberCount(item);
        const ElementHandle one[2] = {part, {}};
        Status st = 0;
        MS_memb_SetMembers(item, 1, index, one, st);
        if (st != 0) return 100;
    }
    if (writeEntry(item, index, entry) != 0) {
        if (append) {
            Status st = 0;
            MS_memb_RemoveMember(item, part, st);
        }
        return 100;
    }
    return 0;
}

std::int16_t ANN_ival_AttachColumn(std::int16_t n, int position, const ElementHandle& part, std::int16_t kind,
                                   std::int16_t valueStart, std::int16_t width) {
    if (kind < 1 || kind > 6) return 1;
    ItemValue v;
    placeholderFor(kind, width, v);
    v.valueStart = valueStart;
    return ANN_ival_Attach(n, position, part, v);
}

std::int16_t ANN_ival_AttachReference(std::int16_t n, int position, const ElementHandle& part, std::int16_t number) {
    if (number < kLowestItem || number > kHighestItem) return 1;
    ItemValue v;
    v.kind = kValueReference;
    v.flag = number;
    return ANN_ival_Attach(n, position, part, v);
}

std::int16_t ANN_ival_AttachTag(std::int16_t n, int position, const ElementHandle& part, const char tag[kTagChars]) {
    ItemValue v;
    v.kind = kValueTag;
    v.text.assign(tag, kTagChars);
    return ANN_ival_Attach(n, position, part, v);
}

std::int16_t ANN_ival_Read(const ElementHandle& part, ItemValue& v, int* position) {
    v = ItemValue{};
    ElementHandle item;
    int index = 0;
    if (const std::int16_t r = locate(part, item, index)) return r;
    if (position) *position = index;
    std::vector<std::uint32_t> entry;
    if (readEntry(item, index, entry) != 0) return 4;
    std::int16_t r = ANN_ival_Decode(entry.data(), static_cast<int>(entry.size()), v);
    if (r == 0 && std::abs(v.kind) <= kColumnComposite) {
        // A value start past the note's text names no label.
        ElementHandle note;
        std::string text;
        if (ANN_ival_NoteOf(part, note) == 0 && ANN_ival_NoteText(note, text) &&
            v.valueStart - 1 > static_cast<int>(text.size())) {
            const int width = static_cast<int>(v.text.size());
            const std::int16_t start = v.valueStart;
            placeholderFor(std::abs(v.kind), width, v);
            v.valueStart = start;
            r = 1;
        }
    }
    return r;
}

std::int16_t ANN_ival_ReadExpected(std::int16_t kind, const ElementHandle& part, int& position, ItemValue& v) {
    position = 0;
    if (ANN_ival_Read(part, v, &position) != 0) return 1;
    if (kind == kColumnReal || kind == kColumnLongReal) return v.kind == kColumnReal || v.kind == kColumnLongReal ? 0 : 1;
    if (kind == kColumnComposite) return v.kind == kColumnComposite ? 0 : (v.kind == -kColumnComposite ? -6 : 1);
    return v.kind == kind ? 0 : 1;
}

std::int16_t ANN_ival_Write(const ElementHandle& part, const ItemValue& v) {
    if (ANN_ival_Check(v) != 0) return 1;
    std::vector<std::uint32_t> entry;
    if (ANN_ival_Encode(v, entry) != 0) return 2;
    ElementHandle item;
    int index = 0;
    if (locate(part, item, index) != 0) return 2;
    return writeEntry(item, index, entry);
}

std::int16_t ANN_ival_ValueStart(int op, const ElementHandle& part, std::int16_t& value) {
    if (ANN_item_KindOf(part) != kItemColumn) return 1;
    ElementHandle item;
    int index = 0;
    if (const std::int16_t r = locate(part, item, index)) return r;
    std::vector<std::uint32_t> entry;
    if (readEntry(item, index, entry) != 0 || entry.empty()) return 4;
    if (op == 1) {
        value = static_cast<std::int16_t>((entry[0] >> 16) & 0xFF);
        return 0;
    }
    entry[0] = (entry[0] & 0xFF00FFFFu) | (static_cast<std::uint32_t>(value & 0xFF) << 16);
    return writeEntry(item, index, entry) == 0 ? 0 : 4;
}

std::int16_t ANN_ival_ColumnKind(const ElementHandle& part) {
    if (ANN_item_KindOf(part) != kItemColumn) return 0;
    ItemValue v;
    if (ANN_ival_Read(part, v) > 1) return 0;
    const int k = std::abs(v.kind);
    return k >= 1 && k <= 6 ? static_cast<std::int16_t>(k) : 0;
}

std::int16_t ANN_ival_NoteOf(const ElementHandle& part, ElementHandle& note) {
    note = ElementHandle{};
    const int n = ANN_item_MemberCount(part);
    for (int i = 1; i < n; ++i) {
        ElementHandle m;
        if (ANN_item_Member(part, i, m) != 0 || m.number == 0) continue;
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(m, type, subtype, flag, len);
        if (type == etype::note && subtype == kColumnNoteSubtype) {
            note = m;
            return 0;
        }
    }
    return 2;
}

std::int16_t ANN_ival_ValueText(const ElementHandle& part, std::string& text) {
    ItemValue v;
    const std::int16_t r = ANN_ival_Read(part, v);
    if (r > 1) {
        text.clear();
        return 1;
    }
    if (v.kind < 0) {
        text = placeholderText(v);
        return 1;
    }
    text = valueTextOf(v);
    return 0;
}

bool ANN_ival_NoteText(const ElementHandle& note, std::string& text, std::int16_t* subtype) {
    text.clear();
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(note, type, sub, flag, len);
    if (type != etype::note) return false;
    if (subtype) *subtype = sub;
    float pos[2] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t n = 0;
    std::uint8_t buf[2 * kNoteMaxChars] = {};
    Status err = 0;
    MS_note_FormatText(pos, style, n, buf, note, err);
    if (err != 0) return false;
    text.assign(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(std::clamp<int>(n, 0, kNoteMaxChars)));
    return true;
}

std::int16_t ANN_ival_ComposeNote(std::int16_t kind, const ElementHandle& note, const std::string& value,
                                  std::string& out, int& labelLength) {
    out.clear();
    std::string label;
    std::int16_t subtype = 0;
    if (!ANN_ival_NoteText(note, label, &subtype)) return 1;
    if (subtype == kColumnNoteSubtype) {
        ElementHandle owner;
        std::int16_t start = 0;
        if (ANN_item_Owner(note, false, owner) == kItemColumn && ANN_ival_ValueStart(1, owner, start) == 0 &&
            start >= 1)
            label = label.substr(0, std::min<std::size_t>(label.size(), static_cast<std::size_t>(start - 1)));
    }
    labelLength = static_cast<int>(label.size());
    std::string text = label + ' ';
    if (std::abs(kind) == kColumnComposite) {
        const std::string s = padded(value, kCompositeChars);
        text += s.substr(0, 4);
        text += kind > 0 ? ',' : ' ';
        text += s.substr(4, 6);
        text += '$';
        text += std::string(label.size() + 1, ' ');
        text += s.substr(10, 20);
    } else {
        text += value;
    }
    if (static_cast<int>(text.size()) > kColumnNoteMax) return 1;
    out = text;
    return 0;
}

std::int16_t ANN_ival_RewriteNote(std::int16_t kind, const ElementHandle& note, const std::string& value) {
    std::string text;
    int label = 0;
    if (ANN_ival_ComposeNote(kind, note, value, text, label) != 0) return 1;
    return rewriteText(note, text, true);
}

std::int16_t ANN_ival_MakeColumnNote(std::int16_t kind, const ElementHandle& note, const std::string& value) {
    const std::int16_t r = ANN_ival_RewriteNote(kind, note, value);
    if (r != 0) return r;
    setSubtype(note, kColumnNoteSubtype);
    return 0;
}

std::int16_t ANN_ival_ReleaseNote(const ElementHandle& note, bool redraw) {
    ElementHandle owner;
    if (ANN_item_Owner(note, false, owner) != kItemColumn) return 1;
    std::string text;
    if (!ANN_ival_NoteText(note, text)) return 1;
    std::int16_t start = 0;
    if (ANN_ival_ValueStart(1, owner, start) != 0) return 1;
    std::string label = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(start - 1, 0))));
    if (blank(label)) label.assign(label.size(), '*');
    const std::int16_t r = rewriteText(note, label, redraw);
    if (r != 0) return r;
    setSubtype(note, 0);
    return 0;
}

std::int16_t ANN_ival_SetColumnValue(std::int16_t kind, const ElementHandle& part, float number,
                                     const std::string& text) {
    if (kind < kColumnInteger || kind > kColumnText || ANN_ival_ColumnKind(part) != kind) return 1;
    ItemValue old;
    if (ANN_ival_Read(part, old) != 0) return 1;
    ItemValue v = old;
    v.kind = kind;
    if (kind == kColumnInteger) v.integer = static_cast<std::int32_t>(std::trunc(static_cast<double>(number)));
    if (kind == kColumnReal || kind == kColumnLongReal) v.real = static_cast<double>(number);
    if (kind == kColumnText) v.text = padded(text, old.text.size());
    if (const std::int16_t w = ANN_ival_Write(part, v)) return w;
    ElementHandle note;
    std::int16_t r = ANN_ival_NoteOf(part, note);
    if (r == 0) r = ANN_ival_RewriteNote(kind, note, valueTextOf(v));
    if (r != 0) ANN_ival_Write(part, old);
    return r;
}

std::int16_t ANN_ival_SetComposite(const ElementHandle& part, const std::string& line) {
    if (ANN_ival_ColumnKind(part) != kColumnComposite) return 1;
    ItemValue old;
    if (ANN_ival_Read(part, old) != 0) return 1;
    std::string s = line;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const auto commas = std::count(s.begin(), s.end(), ',');
    if (commas < 2 || commas > 3) return 1;
    std::vector<std::string> f;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(',', from);
        f.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    const std::size_t limits[4] = {4, 6, 16, 4};
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i].size() > limits[i]) return 1;
    const bool third = f.size() == 4;
    std::string t = padded(old.text, kCompositeChars);
    bool a = false, b = false, cd = false;
    givenFields(old, a, b, cd);
    if (!blank(f[0])) {
        t.replace(0, 4, padded(f[0], 4));
        a = true;
    }
    if (!blank(f[1])) {
        t.replace(4, 6, padded(f[1], 6));
        b = true;
    }
    const bool newC = !blank(f[2]);
    if (newC) t.replace(10, 16, padded(f[2], 16));
    if (newC && !third) t.replace(26, 4, "    ");
    else if (third && !blank(f[3])) t.replace(26, 4, padded(f[3], 4));
    if (newC && (!third || !blank(f[3]))) cd = true;
    ItemValue v = old;
    v.text = t;
    if (a && b && cd) {
        v.kind = kColumnComposite;
        v.subcode = 0;
    } else {
        v.kind = -kColumnComposite;
        v.subcode = subcodeOf(a, b, cd);
    }
    if (const std::int16_t w = ANN_ival_Write(part, v)) return w;
    ElementHandle note;
    std::int16_t r = ANN_ival_NoteOf(part, note);
    const std::string shown = v.kind > 0 ? t : placeholderText(v);
    if (r == 0) r = ANN_ival_RewriteNote(v.kind, note, shown);
    if (r != 0) ANN_ival_Write(part, old);
    return r;
}

std::int16_t ANN_ival_ToggleYesNo(const ElementHandle& part) {
    ItemValue old;
    if (ANN_ival_Read(part, old) != 0 || std::abs(old.kind) != kColumnYesNo) return 1;
    ItemValue v = old;
    v.kind = kColumnYesNo;
    v.flag = old.flag != 0 ? 0 : 1;
    if (const std::int16_t w = ANN_ival_Write(part, v)) return w;
    ElementHandle note;
    std::int16_t r = ANN_ival_NoteOf(part, note);
    if (r == 0) r = ANN_ival_RewriteNote(kColumnYesNo, note, valueTextOf(v));
    if (r != 0) ANN_ival_Write(part, old);
    return r;
}

std::int16_t ANN_ival_ToggleInGroup(const ElementHandle& part, const ElementHandle& note) {
    if (ANN_ival_ColumnKind(part) != kColumnYesNo) return 1;
    int index = 0;
    if (ANN_item_MemberIndex(part, note, index) != 0) return 1;
    const ElementHandle group = groupOf(part);
    ElementHandle other;
    if (group.number != 0) {
        std::vector<ElementHandle> members;
        const int n = ANN_item_MemberCount(group);
        for (int i = 1; i < n; ++i) {
            ElementHandle m;
            if (ANN_item_Member(group, i, m) == 0 && ANN_item_KindOf(m) == kItemColumn) members.push_back(m);
        }
        ItemValue pv;
        ANN_ival_Read(part, pv);
        const auto at = std::find_if(members.begin(), members.end(), [&](const ElementHandle& m) { return m == part; });
        if (at != members.end()) {
            if (pv.flag != 0) {
                auto next = at + 1;
                if (next == members.end()) next = members.begin();
                if (!(*next == part)) other = *next;
            } else {
                for (const ElementHandle& m : members) {
                    ItemValue mv;
                    if (!(m == part) && ANN_ival_Read(m, mv) == 0 && mv.flag != 0) other = m;
                }
            }
        }
    }
    const std::int16_t r = ANN_ival_ToggleYesNo(part);
    if (r == 0 && other.number != 0) ANN_ival_ToggleYesNo(other);
    return r;
}

std::int16_t ANN_ival_TagCheck(const std::string& text) {
    if (text.empty() || text.size() > kTagChars) return 1;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-' && c != '_' && c != '.' && c != '/') return 1;
    }
    return 0;
}

std::int16_t ANN_ival_TagFromNote(const ElementHandle& note, char out[kTagChars]) {
    std::memset(out, ' ', kTagChars);
    std::string text;
    std::int16_t subtype = 0;
    if (!ANN_ival_NoteText(note, text, &subtype)) return 1;
    if (subtype == kNoteWideSubtypeA || subtype == 15) return 1;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (ANN_ival_TagCheck(text) != 0) return 1;
    std::memcpy(out, text.data(), text.size());
    return 0;
}
