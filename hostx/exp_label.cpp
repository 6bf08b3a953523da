// hostx/exp_label.cpp — labels (type 3018): leaders, circles and boxes as
// text records (kind 14),
// spans as kind-8 records or labelled lines (kind 2), the labels of part
// references as a reference with its text; labels the host cannot take
// whole are written as their members.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "defaults/record.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp_elem.h"
#include "hostx/job.h"
#include "hostx/rec.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/note.h"

namespace {

// The room for text in a record, 516 bytes; the input is limited separately to kMaxLabelChars
// characters.
constexpr int kMaxTextWords = 129;
constexpr int kMaxLabelChars = 512;
// A span's text height is written only when it differs from the drafting
// text height by more than this.
constexpr float kHeightTolerance = 1.0e-3f;
// The text a box without text takes.
constexpr char kBoxText[3] = "[]";

// Puts the first byte highest whatever the byte order of the machine. Each shifted byte is widened
// first, so the shift by 24 stays unsigned.
std::uint32_t textWord(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// host holds exactly 4 x words bytes, which lets the writers read it four bytes at a time.
struct LabelText {
    std::vector<std::uint8_t> host;  // padded with host blanks to whole words
    int words = 0;
};

LabelText convert(const std::uint8_t* text, int count, bool wide) {
    LabelText t;
    std::vector<std::uint8_t> out(4 * kMaxTextWords + 8, kHostBlank);
    std::int32_t len = 0;
    std::int16_t two = 0;
    HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, std::min(count, kMaxLabelChars), text, len, out.data(),
                        4 * kMaxTextWords, two);
    // Rounds up to whole words: 5 bytes take 2 words, and the blanks the buffer was filled with
    // make up the rest.
    t.words = std::min(kMaxTextWords, (len + 3) / 4);
    out.resize(static_cast<std::size_t>(4 * t.words));
    t.host = std::move(out);
    return t;
}

// Stores the values with zeros in the place of the text, then writes the text over them as raw
// words, because text bytes must not go through the conversion of reals. The words of a record
// start at pos + 1, so after 6 values the text starts at pos + 7.
void putRecord(const HostRecordKey& key, const std::vector<float>& values, const LabelText* text, std::int32_t& pos,
               std::int16_t& status) {
    std::vector<float> v = values;
    const std::size_t at = v.size();
    if (text) v.resize(v.size() + static_cast<std::size_t>(text->words), 0.0f);
    HX_rec_PutReals(key, static_cast<int>(v.size()), v.data(), pos, status);
    // After a failure there is no record at pos to write the text into.
    if (status != 0 || !text) return;
    for (int i = 0; i < text->words; ++i)
        HX_rec_PutWord(pos + 1 + static_cast<std::int32_t>(at) + i, textWord(text->host.data() + 4 * i));
}

std::vector<ElementHandle> membersOf(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(h, type, count, refs, fl);
    std::vector<ElementHandle> m(static_cast<std::size_t>(std::max<int>(count, 0)));
    if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, m.data());
    // Entries with number 0 name no element and are removed, so callers can read each handle they
    // get.
    std::erase_if(m, [](const ElementHandle& e) { return e.number == 0; });
    return m;
}

// Each leader line of the label as a text record without text.
void writeLeaderLine(const HxElement& label, const HxElement& line, std::int16_t& status) {
    // A line whose geometry cannot be read, or that has no length, is left out without setting
    // status; the label goes on with its other lines.
    float s[2], e[2], ts[2], te[2];
    Status gs = 0;
    MS_geom_GetEndGeometry(line.h, s, e, ts, te, gs);
    if (gs != 0) return;
    // Ordered by attribute word 6 of the line: the end it names comes first.
    if (line.attr[6] == 2) std::swap(s, e);
    const double dx = s[0] - e[0], dy = s[1] - e[1], r = std::hypot(dx, dy);
    if (r <= 0) return;
    // The unit normal of the line seen from its first end. For s (0, 0) and e (3, 4) the length is
    // 5 and the normal (0.8, -0.6), the same sense as in the leader case of HX_exp_WriteLabel.
    const float a = static_cast<float>(-dy / r), b = static_cast<float>(dx / r);
    std::int32_t pos = 0;
    putRecord(HX_exp_Key(label, 3, 14), {a, b, s[0], s[1], static_cast<float>(r), 0.0f}, nullptr, pos, status);
}

}  // namespace

// Used by HX_exp_WriteLabel when the text of a label cannot be read: its line members go out as
// leader records without text, each remembered under its own number.
void HX_exp_WriteLeaderMembers(const HxElement& label, std::int16_t& status) {
    for (const ElementHandle& m : membersOf(label.h)) {
        HxElement line = HX_exp_ReadElement(m);
        if (line.type() != 2) continue;
        const auto p = HX_exp_ReadReals(m, 5);
        // The line is stored as normal, distance and two parameters; this gives the point at the
        // first parameter. With {0, 1, 2, 3, 8} it is (3, 2), and the length written is 5.
        const float x = p[2] * p[0] + p[3] * p[1], y = p[2] * p[1] - p[3] * p[0];
        std::int32_t pos = 0;
        putRecord(HX_exp_Key(line, 3, 14), {-p[0], -p[1], x, y, std::fabs(p[4] - p[3])}, nullptr, pos, status);
        if (status != 0) return;
        if (line.attr[5] != 0) {
            std::int16_t st = 0;
            HX_exp_WriteStyleRecord(line, st);
            // Only a full buffer ends the work here; other results of the style record are dropped
            // and the line counts as written.
            if (st == kHxBufferFull) {
                status = st;
                return;
            }
        }
        HX_exp_RememberPosition(m, pos);
        HX_exp_WriteLinkedProperties(label.h, status);
        if (status == kHxBufferFull) return;
        // Any other status of the linked properties is cleared, so it does not pass for a failure
        // of the label.
        status = 0;
    }
    // The label itself has no record: its entry says it went as its members.
    if (label.h.number < HXEXP.positions.size())
        HXEXP.positions[label.h.number] = static_cast<std::uint16_t>(kHxWrittenAsMembers);
}

// The way out for spans that cannot go as one record: lines and notes are written one by one and
// other members passed over. Callers turn a status of 0 into kHxNoLength, as the label then has no
// record of its own.
void HX_exp_WriteLabelMembers(const HxElement& label, std::int16_t& status) {
    for (const ElementHandle& m : membersOf(label.h)) {
        HxElement e = HX_exp_ReadElement(m);
        // The member takes the label's colour in the drawing.
        if (e.attr[5] != label.attr[5]) {
            // Changed before the member is written, so the record and the directory entry agree on
            // the colour.
            e.attr[5] = label.attr[5];
            MS_attr_PackDirectoryEntry(m, e.attr);
        }
        std::int32_t pos = 0;
        std::int16_t st = 0;
        if (e.type() == 2) HX_exp_WriteLine(e, st, pos);
        else if (e.type() == 1000) HX_exp_WriteNote(e, 1, st);
        else continue;
        if (st == kHxBufferFull) {
            status = st;
            return;
        }
        HX_exp_WriteLinkedProperties(label.h, status);
        if (status == kHxBufferFull) return;
        status = 0;
    }
}

// Measures along x in mode 1 and along y otherwise: the distances from the text to the lower and
// upper end, then the text's place. For ends (2, 0) and (10, 0) with text at (5, 1), mode 1 gives
// 3, 5, 5, 1.
void HX_exp_SpanGeometry(int mode, const float rec[6], float values[4]) {
    const int k = mode == 1 ? 0 : 1;
    const float lo = std::min(rec[k], rec[2 + k]), hi = std::max(rec[k], rec[2 + k]);
    const float at = rec[4 + k];
    values[0] = at - lo;
    values[1] = hi - at;
    values[2] = rec[4];
    values[3] = rec[5];
}

void HX_exp_WriteReferenceLabel(const HxElement& label, std::int16_t& status) {
    ElementHandle reference{};
    std::vector<ElementHandle> notes;
    for (const ElementHandle& m : membersOf(label.h)) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(m, t, s, f, l);
        // The first plain reference is taken; the notes are kept in member order, which is the
        // order of their texts in the record.
        if (t == 2002 && s == 0 && reference.number == 0) reference = m;
        else if (t == 1000) notes.push_back(m);
    }
    if (reference.number == 0) {
        status = 1;
        return;
    }
    std::vector<std::uint32_t> d(6, 0);
    MS_elem_ReadData(reference, 6, 0, d.data());
    const int row = static_cast<std::int16_t>(d[5] >> 16);
    // The row counts from 1 and comes from the element, so it is checked against the used rows and
    // the size of the table before it serves as an index.
    if (row < 1 || row > CONTTABLE.count || row > kContainerTableRows) {
        status = 1;
        return;
    }
    const std::int16_t w1 = CONTTABLE.rows[row - 1][1], w2 = CONTTABLE.rows[row - 1][2];
    float f[5];
    // The first five dwords hold floats, so their bits are copied; the sixth holds two integers
    // and is taken apart separately.
    std::memcpy(f, d.data(), sizeof f);
    if ((d[5] & 0xFFFF) == 1) f[4] = -f[4];
    const HxElement ref = HX_exp_ReadElement(reference);
    std::int32_t pos = 0;
    HX_rec_PutReals(HX_exp_Key(ref, 6, 1), 5, f, pos, status);
    if (status != 0) return;
    // Label and reference share one record, so both numbers lead to the same position.
    HX_exp_RememberPosition(label.h, pos);
    HX_exp_RememberPosition(reference, pos);
    // The texts of the label's notes one after the other, each padded to
    // whole words (the numbered notes of a list detail are not opened).
    std::vector<std::uint8_t> host;
    for (const ElementHandle& n : notes) {
        std::int16_t typesub[2] = {};
        float rec[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t count = 0;
        std::uint8_t text[2 * kNoteMaxChars + 4] = {};
        Status st = 0;
        MS_note_GetTextInfo(0, n, typesub, rec, style, count, text, st);
        // A note that cannot be read or has no characters adds nothing; the others are still
        // written.
        if (st != 0 || count < 1) continue;
        const LabelText t = convert(text, count, typesub[1] == kNoteWideSubtypeA || typesub[1] == kNoteWideSubtypeB);
        host.insert(host.end(), t.host.begin(), t.host.end());
    }
    // The joined texts are cut to the room of one record.
    const int words = std::min<int>(kMaxTextWords, static_cast<int>(host.size() / 4));
    // Both values pass through 16 unsigned bits, so a negative w2 cannot disturb the half that
    // holds w1.
    std::vector<std::uint32_t> w = {static_cast<std::uint32_t>(static_cast<std::uint16_t>(w1)) << 16 |
                                    static_cast<std::uint16_t>(w2)};
    for (int i = 0; i < words; ++i) w.push_back(textWord(host.data() + 4 * i));
    HX_rec_PutWords({0, static_cast<std::int16_t>(2 * std::abs(label.style())), 15, 64}, static_cast<int>(w.size()),
                    w.data(), pos, status);
}

void HX_exp_WriteLabel(const HxElement& e, std::int16_t& status) {
    status = 0;
    const std::int16_t sub = e.subtype();
    if (sub == 5) {
        HX_exp_WriteReferenceLabel(e, status);
        return;
    }
    if (sub < 1 || sub > 4) {
        status = 1;
        return;
    }
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t count = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    Status st = 0;
    MS_note_GetTextInfo(0, e.h, typesub, rec, style, count, text, st);
    if (st == 4) {
        MS_note_GetTextInfo(1, e.h, typesub, rec, style, count, text, st);
        if (sub == 3) {
            std::memcpy(text, kBoxText, 2);
            count = 2;
        }
    } else if (st != 0) {
        HX_exp_WriteLeaderMembers(e, status);
        if (status == 0) status = kHxNoLength;
        return;
    }
    ElementHandle note{};
    std::vector<ElementHandle> lines;
    for (const ElementHandle& m : membersOf(e.h)) {
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(m, t, s, f, l);
        if (t == 1000 && note.number == 0) note = m;
        else if (t == 2) lines.push_back(m);
    }
    const bool wide = typesub[1] == kNoteWideSubtypeA || typesub[1] == kNoteWideSubtypeB;
    // A leader whose text is a single blank is sent as blank and '$'. This must come before the
    // conversion, which takes count as its length.
    if (sub == 1 && count == 1 && text[0] == ' ') {
        text[1] = '$';
        count = 2;
    }
    const LabelText t = convert(text, std::max<int>(count, 0), wide);
    std::int32_t pos = 0;
    switch (sub) {
    case 1: {
        // The leader: from its first point (rec 0-1) to its second (rec 2-3).
        const double dx = rec[2] - rec[0], dy = rec[3] - rec[1], r = std::hypot(dx, dy);
        const float a = r > 0 ? static_cast<float>(dy / r) : 0.0f, b = r > 0 ? static_cast<float>(-dx / r) : 0.0f;
        // The sideways distance from the leader's second point to the text, negative when the text
        // lies to the left.
        const float w = rec[4] - rec[2];
        putRecord(HX_exp_Key(e, 3, 14), {a, b, rec[0], rec[1], static_cast<float>(r), w}, &t, pos, status);
        break;
    }
    case 2:
    case 3: {
        // The leader lines go out before the circle or box, and a failure in one ends the label
        // before its main record is stored.
        for (const ElementHandle& m : lines) {
            const HxElement line = HX_exp_ReadElement(m);
            if (line.subtype() != 7) continue;
            writeLeaderLine(e, line, status);
            if (status != 0) return;
        }
        if (sub == 2) {
            std::uint32_t d[3] = {};
            std::vector<ElementHandle> all = membersOf(e.h);
            // The circle from the text data holds unless the label has a member of type 3, whose
            // own first three values then replace it.
            float circle[3] = {rec[0], rec[1], rec[2]};
            for (const ElementHandle& m : all) {
                std::int16_t tt = 0, s = 0, f = 0, l = 0;
                MS_elem_GetType(m, tt, s, f, l);
                if (tt == 3) {
                    MS_elem_ReadData(m, 3, 0, d);
                    for (int i = 0; i < 3; ++i) circle[i] = std::bit_cast<float>(d[i]);
                    break;
                }
            }
            // With the option set and a note present, the note becomes a record of its own and the
            // circle goes without text, so the text is not written twice.
            const bool apart = EXCHCTL.export_option_b != 0 && note.number != 0;
            if (apart) {
                HX_exp_WriteNote(HX_exp_ReadElement(note), 1, status);
                if (status != 0) return;
            }
            putRecord(HX_exp_Key(e, 5, 14), {circle[0], circle[1], circle[2]}, apart ? nullptr : &t, pos, status);
        } else {
            putRecord(HX_exp_Key(e, 4, 14), {0, 0, rec[0], rec[1]}, &t, pos, status);
        }
        break;
    }
    case 4: {
        // Without a note the angle stays 0 and the span counts as horizontal.
        std::int32_t angle = 0;
        if (note.number != 0) {
            std::uint32_t w = 0;
            MS_elem_ReadData(note, 1, 1, &w);
            angle = static_cast<std::int16_t>(w & 0xFFFF);
        }
        // The angle is in tenths of a degree, so both tests allow half a degree to either side:
        // 895 to 905 is 89.5 to 90.5 degrees.
        const bool horizontal = angle >= -5 && angle <= 5, vertical = angle >= 895 && angle <= 905;
        if (HostReleaseLevel < 2100) {
            // Below release 2100 the span record takes its lengths along x or y, so a slanted span
            // is written as its members.
            if (!horizontal && !vertical) {
                HX_exp_WriteLabelMembers(e, status);
                if (status == 0) status = kHxNoLength;
                return;
            }
            float v[4];
            HX_exp_SpanGeometry(horizontal ? 1 : 2, rec, v);
            putRecord(HX_exp_Key(e, horizontal ? 4 : 6, 8), {v[0], v[1], v[2], v[3]}, &t, pos, status);
            break;
        }
        // A labelled line: the first line's normal, the span's parameters
        // and the text's place along it.
        float line[5] = {};
        Status ls = 0;
        MS_geom_LineFromPoints(rec, rec + 2, line, ls);
        // Without a line through the two points there is no normal to write, so the members go out
        // instead.
        if (ls != 0) {
            HX_exp_WriteLabelMembers(e, status);
            if (status == 0) status = kHxNoLength;
            return;
        }
        // With one line it stands for both ends, and with none the label's own attributes are
        // used.
        const HxElement first = lines.empty() ? e : HX_exp_ReadElement(lines.front());
        const HxElement second = lines.size() < 2 ? first : HX_exp_ReadElement(lines[1]);
        const std::int16_t cls = first.style() >= 0 && first.style() <= 7 ? first.style() : 0;
        const float height = std::bit_cast<float>(style[0]);
        // A height equal to the drafting text height within the tolerance is written as 0.
        const float written = std::fabs(height - DEFAULTS.dim_text_height) > kHeightTolerance ? height : 0.0f;
        // The text's place along the line, in the direction (line[1], -line[0]): for the normal
        // (0, 1) and text at (5, 2) it is 5.
        const float tp = rec[4] * line[1] - rec[5] * line[0];
        putRecord(HX_exp_Key(e, cls, 2), {line[0], line[1], line[2], line[3], line[4], 0, written, 0, tp, 0}, &t, pos,
                  status);
        if (status != 0) return;
        // Values 5, 7 and 9 of the record are integers, so they are put in as raw words after the
        // reals; value i lies at pos + 1 + i.
        HX_rec_PutWord(pos + 6, static_cast<std::uint32_t>(first.attr[6] & 0xFF) << 24 |
                                    static_cast<std::uint32_t>(second.attr[7] & 0xFF) << 16);
        HX_rec_PutWord(pos + 8, 19);
        HX_rec_PutWord(pos + 10, 0);
        break;
    }
    default: return;
    }
    // Reached when the label has a main record of its own; the ways out through its members return
    // earlier, as pos would then name no record of the label.
    if (status == 0) HX_exp_RememberPosition(e.h, pos);
}
