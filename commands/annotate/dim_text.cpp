// commands/annotate/dim_text.cpp — changes of a dimension's note text: text
// the operator types appended to it, its value written anew with another
// precision, the note turned into fixed text, and the split of a note at its
// value delimiters with the join that puts it back together.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/text.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/text.h"

// Text waiting to be appended by ANN_dim_ChangeText in mode 2. With wide set, length counts
// characters of two bytes each, low byte first. Appending does not clear it, so the same text
// would be added again by a second call without ANN_dim_ResetTyped.
DimensionTypedText DIMTYPED;

void ANN_dim_ResetTyped() { DIMTYPED = DimensionTypedText{}; }

namespace {

constexpr std::uint16_t kDelim = dimk::kDelimiter;

// A note's characters as codes, its width and its limit under the current
// kind.
struct Codes {
    std::uint16_t c[kDimTextChars] = {};
    int n = 0;
    bool wide = false;
    int limit = dimk::kTextLimit;
};

// The limit depends on DIMSETTINGS.kind at the moment of the call, so the dimension's own kind has
// to be in force. The result also bounds every write into arrays of kDimTextChars codes and must
// not exceed that size.
int limitFor(bool wide) {
    const std::int16_t kind = DIMSETTINGS.kind;
    return (kind == 1 || kind == 5) && !wide ? dimk::kShortTextLimit : dimk::kTextLimit;
}

// Fills t from a note and returns false for any other element. Characters past the limit are not
// taken over.
bool readCodes(const ElementHandle& note, Codes& t) {
    if (dimx::info(note).type != etype::note) return false;
    std::uint8_t buf[2 * kNoteMaxChars + 2] = {};
    std::int16_t typesub[2] = {}, nchars = 0;
    Status st = 0;
    MS_note_GetTextInfo(3, note, typesub, nullptr, nullptr, nchars, buf, st);
    if (st != 0 || typesub[0] != etype::note) return false;
    // The byte width belongs to the note just read, so it is picked up before any other note call.
    t.wide = NOTEWORKSPACE.bytes == 2;
    t.limit = limitFor(t.wide);
    t.n = std::clamp<int>(nchars, 0, t.limit);
    for (int i = 0; i < t.n; ++i)
        t.c[i] = t.wide ? static_cast<std::uint16_t>(buf[2 * i] | buf[2 * i + 1] << 8) : buf[i];
    return true;
}

// The codes as the note's bytes (2 per character when wide).
int toBytes(const std::uint16_t* c, int n, bool wide, std::uint8_t* out) {
    for (int i = 0; i < n; ++i) {
        if (wide) {
            out[2 * i] = static_cast<std::uint8_t>(c[i] & 0xFFu);
            out[2 * i + 1] = static_cast<std::uint8_t>(c[i] >> 8);
        } else {
            out[i] = static_cast<std::uint8_t>(c[i]);
        }
    }
    return wide ? 2 * n : n;
}

// Rewrites the note's text (its position and style stay).
Status rewrite(const ElementHandle& note, const std::uint16_t* c, int n, bool wide) {
    std::uint8_t bytes[2 * kDimTextChars];
    toBytes(c, n, wide, bytes);
    std::int16_t typesub[2] = {}, count = static_cast<std::int16_t>(n);
    float points[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_UpdateLabel(3, note, typesub, points, style, count, bytes, err);
    // Lack of room keeps its own status and tells the operator; every other failure becomes 9.
    if (err == status::noRoom) {
        dimx::message(98);
        return status::noRoom;
    }
    return err == 0 ? 0 : 9;
}

// Copies the half-open range from a up to but not including b. An empty or reversed range gives
// length 0.
void copyPart(std::uint16_t* to, std::int16_t& length, const std::uint16_t* from, int a, int b) {
    const int n = std::clamp(b - a, 0, kDimTextChars);
    for (int i = 0; i < n; ++i) to[i] = from[a + i];
    length = static_cast<std::int16_t>(n);
}

// One value section of a built piece: from its first to its last delimiter
// (a frame around them belongs to the text beside the section); a piece
// without delimiters (the limits form) is wrapped in them.
void section(const char* piece, int n, std::uint16_t* to, std::int16_t& length) {
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (static_cast<std::uint8_t>(piece[i]) == kDelim) {
            if (first < 0) first = i;
            last = i;
        }
    int k = 0;
    // Two delimiters are needed for a section. With | as the delimiter, (|12.5|) gives |12.5| and
    // the brackets are left out, while 12.5 gains a delimiter on both sides.
    if (first >= 0 && last > first) {
        // The cast through an unsigned byte keeps characters above 127 from being sign-extended
        // into different 16-bit codes.
        for (int i = first; i <= last && k < kDimTextChars; ++i) to[k++] = static_cast<std::uint8_t>(piece[i]);
    } else {
        to[k++] = kDelim;
        // The loop stops one short of the array's size to leave room for the closing delimiter.
        for (int i = 0; i < n && k < kDimTextChars - 1; ++i) to[k++] = static_cast<std::uint8_t>(piece[i]);
        to[k++] = kDelim;
    }
    length = static_cast<std::int16_t>(k);
}

// The note's position, for a rebuild that leaves the text where it stands.
void rebuildInPlace(const ElementHandle& dim, const ElementHandle& note, Status& status) {
    float point[2] = {0, 0}, old[2] = {0, 0};
    // The position is read back from the note after its text has changed and handed to the rebuild
    // as the point to use.
    if (!dimx::reals(note, 2, 2, point)) {
        status = 9;
        return;
    }
    ANN_dim_Rebuild(2, dim, point, old, status);
}

// A negative value is the mark that fixedText leaves on a dimension. Negative zero does not count
// as negative.
bool negative(float v) { return std::signbit(v) && v != 0.0f; }

// The dimension's note, its members collected.
ElementHandle noteOf(const ElementHandle& dim) {
    if (MS_elem_IsTypeInClass(3, dimx::info(dim).type) == 0) return ElementHandle{};
    MS_ann_CollectMembers(dim);
    return DIMMEMBERS.slots[4];
}

// Brings the typed characters to the note's width, adds as many as fit and rewrites the note.
void appendTyped(const ElementHandle& note, Status& status) {
    Codes t;
    if (!readCodes(note, t)) {
        status = 9;
        return;
    }
    const DimensionTypedText& typed = DIMTYPED;
    const int length = std::clamp<int>(typed.length, 0, kDimTextChars);
    // A 16-bit text has no 8-bit form.
    if (typed.wide != 0 && !t.wide) {
        status = 9;
        return;
    }
    std::uint16_t add[kDimTextChars] = {};
    if (typed.wide != 0) {
        for (int i = 0; i < length; ++i)
            add[i] = static_cast<std::uint16_t>(typed.text[2 * i] | typed.text[2 * i + 1] << 8);
    } else if (t.wide) {
        // The conversion widens the characters in place, so the buffer has two bytes for each one
        // although only length bytes are copied in.
        std::uint8_t words[2 * kDimTextChars] = {};
        std::memcpy(words, typed.text, static_cast<std::size_t>(length));
        MS_text_ConvertDoubleByte(0, words, static_cast<std::int16_t>(length));
        for (int i = 0; i < length; ++i) add[i] = static_cast<std::uint16_t>(words[2 * i] | words[2 * i + 1] << 8);
    } else {
        for (int i = 0; i < length; ++i) add[i] = typed.text[i];
    }
    if (t.wide) ANN_text_MarkDelimiters(add, length);
    // Text that does not fit is cut: with a limit of 100 and 95 characters present, 8 typed ones
    // add only 5. A full note or an empty input gives k <= 0 and status 9.
    const int k = std::min(length, t.limit - t.n);
    if (k <= 0) {
        status = 9;
        return;
    }
    for (int i = 0; i < k; ++i) t.c[t.n + i] = add[i];
    status = rewrite(note, t.c, t.n + k, t.wide);
}

// Splits the note at its delimiters, replaces only the value sections and joins it again, so text
// the operator added around the values survives. A note without a complete value section is
// refused.
void newValue(const ElementHandle& dim, const ElementHandle& note, float value, DimensionFormat format,
              DimensionFormat dual, Status& status) {
    DimensionNoteParts p;
    ANN_dim_SplitJoinText(1, note, p, status);
    if (status != 0) return;
    if (p.primaryLength == 0) {
        status = 9;
        return;
    }
    char piece[kDimTextChars];
    std::int16_t n = 0;
    // Subtype 7 has its value built in one piece of form 3, and no dual value is rebuilt for it.
    if (dimx::info(dim).subtype == 7) {
        ANN_dim_BuildValuePiece(3, value, format, piece, n, p.lead, p.leadLength);
        section(piece, n, p.primary, p.primaryLength);
    } else {
        ANN_dim_BuildValuePiece(1, value, format, piece, n, p.lead, p.leadLength);
        section(piece, n, p.primary, p.primaryLength);
        // A dual value is renewed only where the note already has one; it is not introduced here.
        if (p.dualLength > 0) {
            n = 0;
            ANN_dim_BuildValuePiece(2, value, dual, piece, n, p.middle, p.middleLength);
            section(piece, n, p.dual, p.dualLength);
        }
    }
    ANN_dim_SplitJoinText(2, note, p, status);
}

// Replaces the delimiters by ordinary characters, after which the value can no longer be found in
// the note and exchanged.
void fixedText(const ElementHandle& dim, const ElementHandle& note, float value, Status& status) {
    float pos[2] = {0, 0};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t len = 0;
    std::uint8_t text[2 * kNoteMaxChars] = {};
    Status err = 0;
    MS_note_FormatText(pos, style, len, text, note, err);
    if (err != 0) {
        status = 9;
        return;
    }
    const bool wide = NOTEWORKSPACE.bytes == 2;
    const int limit = limitFor(wide);
    const std::int16_t type = dimx::info(dim).type;
    // For these two types the delimiters are dropped without a replacement.
    const bool removeOnly = type == etype::dimension3015 || type == etype::dimension3016;
    std::uint16_t out[kDimTextChars];
    int n = 0, delimiters = 0;
    const auto put = [&](std::uint16_t c) {
        if (n >= limit) return false;
        out[n++] = c;
        return true;
    };
    const int count = std::clamp<int>(len, 0, kNoteMaxChars);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t c = wide ? static_cast<std::uint16_t>(text[2 * i] | text[2 * i + 1] << 8) : text[i];
        bool ok = true;
        if (c != kDelim) {
            ok = put(c);
        } else if (!removeOnly) {
            // The first and third delimiters open a section and the others close one. Each becomes
            // two codes, so with | as the delimiter |12| grows from 4 codes to 6, which is how a
            // note can pass its limit here.
            const bool opens = delimiters == 0 || delimiters == 2;
            ok = put(opens ? dimk::kFixedOpen : dimk::kFixedClose) && put(dimk::kFixedSeparator);
        }
        if (c == kDelim) ++delimiters;
        // A fixed text that would pass the note's limit leaves it as it is.
        if (!ok) {
            status = 9;
            return;
        }
    }
    std::uint8_t bytes[2 * kDimTextChars];
    toBytes(out, n, wide, bytes);
    const std::int16_t doubleByte = TEXTSTATE.doubleByte;
    // The store call works under the width of this note. The previous setting is put back before
    // the error is looked at, so a failure does not leave it changed.
    TEXTSTATE.doubleByte = wide ? 1 : 0;
    ElementHandle h = note;
    err = 0;
    MS_note_StoreNote(4, pos, style, n, bytes, h, err);
    TEXTSTATE.doubleByte = doubleByte;
    if (err != 0) {
        if (err == status::noRoom) dimx::message(98);
        status = err == status::noRoom ? status::noRoom : 9;
        return;
    }
    // The value keeps its size; its sign marks the note as fixed text.
    const float marked = -value;
    // The mark is written only once the note has been stored; a failed store leaves the value
    // unmarked.
    if (!dimx::writeValue(dim, 0, 1, &marked)) {
        status = 9;
        return;
    }
    status = 0;
}

}  // namespace

// Mode 1 takes a note apart into lead, primary, middle, dual and tail, and mode 2 writes the parts
// back in that order. The value sections include their delimiters, so joining unchanged parts
// gives the same text. With | as the delimiter, R|12|mm|0.47|in gives R, |12|, mm, |0.47| and in.
void ANN_dim_SplitJoinText(std::int16_t mode, const ElementHandle& note, DimensionNoteParts& parts,
                           Status& status) {
    status = 0;
    if (mode == 1) {
        parts = DimensionNoteParts{};
        Codes t;
        if (!readCodes(note, t)) {
            status = 9;
            return;
        }
        parts.wide = t.wide ? 1 : 0;
        int at[4] = {-1, -1, -1, -1};
        // Only the first four delimiters matter; further ones stay in the tail as text.
        for (int i = 0, k = 0; i < t.n && k < 4; ++i)
            if (t.c[i] == kDelim) at[k++] = i;
        // With fewer than two delimiters there is no value section, and the whole text becomes the
        // lead. A primaryLength of 0 tells the caller so.
        if (at[1] < 0) {
            copyPart(parts.lead, parts.leadLength, t.c, 0, t.n);
            return;
        }
        copyPart(parts.lead, parts.leadLength, t.c, 0, at[0]);
        copyPart(parts.primary, parts.primaryLength, t.c, at[0], at[1] + 1);
        // A third delimiter without a fourth does not form a dual section and stays in the middle.
        if (at[3] < 0) {
            copyPart(parts.middle, parts.middleLength, t.c, at[1] + 1, t.n);
            return;
        }
        copyPart(parts.middle, parts.middleLength, t.c, at[1] + 1, at[2]);
        copyPart(parts.dual, parts.dualLength, t.c, at[2], at[3] + 1);
        copyPart(parts.tail, parts.tailLength, t.c, at[3] + 1, t.n);
        return;
    }
    if (mode != 2) {
        status = 9;
        return;
    }
    if (dimx::info(note).type != etype::note) {
        status = 9;
        return;
    }
    const bool wide = parts.wide != 0;
    const int limit = limitFor(wide);
    std::uint16_t out[kDimTextChars] = {};
    int n = 0;
    const std::uint16_t* from[5] = {parts.lead, parts.primary, parts.middle, parts.dual, parts.tail};
    const std::int16_t lengths[5] = {parts.leadLength, parts.primaryLength, parts.middleLength, parts.dualLength,
                                     parts.tailLength};
    for (int k = 0; k < 5; ++k) {
        const int m = std::clamp<int>(lengths[k], 0, kDimTextChars);
        // The length is checked before each part is copied, and the note is rewritten only at the
        // end, so a text that is too long leaves it unchanged.
        if (n + m > limit) {
            status = 9;
            return;
        }
        for (int i = 0; i < m; ++i) out[n++] = from[k][i];
    }
    status = rewrite(note, out, n, wide);
}

// Mode 1 takes the number kept as float bits in the note's first style word, mode 3 the
// dimension's second value and mode 4 its first. Other modes, and mode 1 without a readable note,
// give 0.
void ANN_dim_ReadValue(std::int16_t mode, const ElementHandle& dim, float& value) {
    value = 0;
    if (mode == 1) {
        const ElementHandle note = noteOf(dim);
        if (note.number == 0) return;
        std::int16_t typesub[2] = {}, n = 0;
        std::uint32_t style[kNoteStyleValues] = {};
        Status st = 0;
        MS_note_GetTextInfo(2, note, typesub, nullptr, style, n, nullptr, st);
        if (st == 0) value = std::bit_cast<float>(style[0]);
        return;
    }
    if (mode != 3 && mode != 4) return;
    float v[4] = {};
    dimx::value(dim, 4, v);
    value = mode == 3 ? v[1] : v[0];
    if (mode == 3) return;
    const dimx::Info e = dimx::info(dim);
    const bool alongLine = e.subtype < 7 || e.subtype == 11 || e.subtype > 12;
    // The comparison with the measured span applies only to positive values, so a dimension marked
    // as fixed text keeps its negative value. Four stored values are needed because the range is
    // in the third and fourth.
    if (e.type != etype::dimension3016 || !(value > 0) || !alongLine || MS_dim_ElementClass5(1, dim) != 2 ||
        dimx::valueLength(dim) < 4)
        return;
    // The stored range is the dimension line's measured span.
    float scale = 1;
    ANN_dim_PlacementScale(scale);
    // With a range of 10 to 60 and a scale of 2 the span is 25, which replaces a stored 24 if the
    // difference exceeds the tolerance. A scale of 0 gives no finite result, and the stored value
    // stands.
    const double measured = std::fabs(double{v[3]} - v[2]) / std::fabs(double{scale});
    if (!std::isfinite(measured)) return;
    // The tolerance is absolute up to a value of 1 and grows in proportion above that.
    const double tolerance = dimk::kValueTolerance * std::max(1.0, std::fabs(double{value}));
    if (std::fabs(measured - value) > tolerance) value = static_cast<float>(measured);
}

void ANN_dim_ChangeText(std::int16_t mode, const ElementHandle& dim, DimensionFormat format, DimensionFormat dual,
                        Status& status) {
    // Failure is the preset, so each early return below reports 9 without setting it again.
    status = 9;
    if (mode < 2 || mode > 4) return;
    const dimx::Info e = dimx::info(dim);
    if (MS_elem_IsTypeInClass(3, e.type) == 0) return;
    // The texts are those of the dimension's own kind.
    const dimx::KindOfDimension kindOf(e.type);
    const ElementHandle note = noteOf(dim);
    if (note.number == 0) return;
    if (mode == 2) {
        appendTyped(note, status);
    } else {
        float value = 0;
        ANN_dim_ReadValue(4, dim, value);
        // Fixed text has no value left to renew, so modes 3 and 4 refuse it; mode 2 can still
        // append to it.
        if (negative(value) || !std::isfinite(value)) return;
        if (mode == 3) newValue(dim, note, value, format, dual, status);
        else fixedText(dim, note, value, status);
    }
    // The dimension is rebuilt only after its text has been changed successfully, since the pieces
    // around the text depend on its new size.
    if (status != 0) return;
    rebuildInPlace(dim, note, status);
}
