// Notes and texts: kind-14 texts (lines through points, centre lines,
// leaders, boxes, circles, plain notes) and kind-8 annotations (notes of
// three forms and span labels); class 5 of kind 8 is a dimension.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "hostx/code.h"
#include "hostx/fixed.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/unit.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

// Texts are taken at most this many words (516 characters).
constexpr int kMaxTextWords = 129;
// Heights at or below this count as not given, so HX_imp_ChooseTextSize moves on to its next
// source.
constexpr float kTextHeightThreshold = 0.01f;
// A centre line runs this far (times the drawing scale) from its point.
constexpr float kCentreLineLength = 0.5f;
// The note of a circle label kept apart is moved left by the default height
// times the first factor, less the circle's radius times the second, less
// the constant.
constexpr float kShiftFactor1 = 0.5f, kShiftFactor2 = 1.0f, kShiftConstant = 0.0f;
// Class-6 plain notes are small texts.
constexpr float kSmallText = 0.7f;
// The text an empty text takes.
constexpr std::uint8_t kEmptyText = '*';

// The store takes style values and element data as 32-bit words. These two carry a float's bits
// across unchanged, where a plain cast would turn 2.5 into 2.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }
float realOf(std::uint32_t d) { return std::bit_cast<float>(d); }

}  // namespace

// Unpacks a record's text, four bytes to the word with the high byte first, and converts it at the
// run's release level. `from` counts payload words. The text comes back empty when the record
// holds no word there. `wide` is filled by the conversion, and the note readers choose the note's
// subtype by it.
void HX_imp_RecordText(std::int32_t position, int from, int n, std::vector<std::uint8_t>& text, std::int16_t& wide) {
    text.clear();
    wide = 0;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    // The count asked for is cut to what the record holds, one word of its length not being
    // payload: length 10 read from word 4 gives at most 10 - 1 - 4 = 5 words, 20 bytes. A negative
    // count becomes 0.
    n = std::clamp(std::min(n, h.length - 1 - from), 0, 1023);
    if (n <= 0) return;
    std::vector<std::uint8_t> host(static_cast<std::size_t>(4 * n));
    // Byte 5, for example, is taken from word from + 1 with a shift of 24 - 8 * 1 = 16, which is
    // that word's second byte.
    for (std::size_t i = 0; i < host.size(); ++i)
        host[i] = static_cast<std::uint8_t>(HX_rec_Payload(position, from + static_cast<int>(i / 4)) >> (24 - 8 * (i % 4)));
    // Leaves room for a text that grows in conversion: 20 host bytes get a buffer of 48.
    std::vector<std::uint8_t> out(2 * host.size() + 8, ' ');
    std::int32_t len = static_cast<std::int32_t>(host.size());
    HX_code_ConvertField(1, HostReleaseLevel, len, host.data(), out.data(), static_cast<std::int32_t>(out.size()), wide);
    // The converted length comes back in len. The clamp keeps a negative or oversized value from
    // reaching resize, which would throw or append bytes the conversion did not write.
    out.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, static_cast<std::int32_t>(out.size()))));
    text = std::move(out);
}

// Lowers the length past trailing blanks and zero bytes and leaves the bytes themselves alone. The
// length is tested first, so the pointer of an empty vector is not read.
void HX_imp_TrimLabel(std::int32_t& length, const std::uint8_t* text) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == 0)) --length;
}

// Gives the longest line in bytes. A carriage return and a line feed both restart the run, so AB,
// CR, LF, CDE gives 3.
std::int32_t HX_imp_MeasureLabel(std::int32_t length, const std::uint8_t* text) {
    std::int32_t best = 0, run = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        if (text[i] == '\n' || text[i] == '\r') run = 0;
        else best = std::max(best, ++run);
    }
    return best;
}

// For readers that refuse an empty text: status 10 marks it, and HX_imp_ReadAnnotation passes that
// status on without a message. Readers that merely trim go on to store an empty text as '*'.
void HX_imp_CheckText(std::int32_t& length, std::uint8_t* text, std::int16_t& status) {
    status = 0;
    HX_imp_TrimLabel(length, text);
    if (length < 1 || (length == 1 && text[0] == ' ')) status = 10;
}

void HX_imp_TextSizeFrom(float height, TextWorkspace& ws) {
    // The height is the note's first value; the fifth, the height its text
    // is measured with, takes it too.
    ws.style[0] = bitsOf(height);
    ws.style[4] = bitsOf(height);
    ws.style[1] = bitsOf(height * hxfix::kTextWidth);
    ws.style[2] = bitsOf(height * hxfix::kTextGap);
    ws.style[3] = bitsOf(height * hxfix::kTextLineSpacing);
}

// textSize[0] is a height and the other three are ratios to it, as HX_job_ReadTextSize computes
// them. Height 2 with 0.75, 0.25 and 0.5 gives width 1.5, gap 0.5 and line gap 1.
void HX_imp_TextSizeDefault(TextWorkspace& ws) {
    const float h = IMPOPTIONS.textSize[0];
    ws.style[0] = bitsOf(h);
    ws.style[4] = bitsOf(h);
    ws.style[1] = bitsOf(h * IMPOPTIONS.textSize[1]);
    ws.style[2] = bitsOf(h * IMPOPTIONS.textSize[2]);
    ws.style[3] = bitsOf(h * IMPOPTIONS.textSize[3]);
}

// The sources in order are the record's own height, the sheet's height and the default size. The
// call overwrites the style from the store's workspace, so a reader must set its own style entries
// after it.
void HX_imp_ChooseTextSize(float own, TextWorkspace& ws) {
    std::uint32_t defaults[kNoteWorkspaceDwords];
    MS_note_SaveWorkspace(1, defaults);
    // Entries beyond the five sizes, such as the angle, keep these values unless the reader sets
    // them later.
    std::copy(defaults, defaults + kNoteStyleValues, ws.style);
    // Without host sizes, both the record's and the sheet's heights are passed over.
    if (!IMPOPTIONS.hostTextSizes) {
        HX_imp_TextSizeDefault(ws);
        return;
    }
    // The sign is dropped, so a height of -2.5 is used as 2.5.
    if (std::fabs(own) > kTextHeightThreshold) HX_imp_TextSizeFrom(std::fabs(own), ws);
    else if (IMPSTATE.sheet.textHeight > kTextHeightThreshold) HX_imp_TextSizeFrom(IMPSTATE.sheet.textHeight, ws);
    else HX_imp_TextSizeDefault(ws);
}

// The word 0x03840A5B gives the angle 0x0384 = 900 and then 1, 0, 2, 5 and 11 for entries 7 to 11.
// The angle is signed: 0xFC7C in the high half becomes -900. Entry 6 has no field in the word and
// keeps its value.
void HX_imp_TakeStyleWord(std::uint32_t word, TextWorkspace& ws) {
    // The note layout: high half the angle, low half the fields 11-15, 10,
    // 8-9, 4-7 and 0-3 (as the note export packs them).
    ws.style[5] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word >> 16)));
    ws.style[7] = (word >> 11) & 0x1F;
    // With ignoreSwitches the record's bit is not looked at and the entry becomes 1.
    ws.style[8] = IMPOPTIONS.ignoreSwitches ? 1 : (word >> 10) & 1;
    ws.style[9] = (word >> 8) & 3;
    ws.style[10] = (word >> 4) & 0xF;
    ws.style[11] = word & 0xF;
}

// Writes the changed flag to the element and to its direct members, since a stored text may
// consist of several elements. Members of members are not visited.
void HX_imp_SetAnnotationFlag(const ElementHandle& h, std::int16_t changed) {
    auto set = [&](const ElementHandle& e) {
        std::int16_t rec[10] = {}, len = 0;
        // The record is read whole and written back whole, so that the words other than word 2
        // survive. An element whose word 0 is 0 is left untouched.
        MS_attr_GetAttributes10(e, rec, len);
        if (rec[0] == 0) return;
        rec[2] = changed ? 1 : 0;
        MS_attr_SetElementAttributes(e, rec);
    };
    set(h);
    std::int16_t type = 0, count = 0, refs = 0, fl = 0;
    MS_memb_GetMemberCount(h, type, count, refs, fl);
    // Stops before the vector is sized, because a negative count converted to size_t would ask for
    // a huge allocation.
    if (count <= 0) return;
    std::vector<ElementHandle> m(static_cast<std::size_t>(count));
    MS_memb_ReadMemberHandles(h, count, 0, m.data());
    for (const ElementHandle& e : m)
        if (e.number != 0) set(e);
}

// The text readers end here. Type 1000 goes to the note store, other types go to the label store
// with their subtype. Store errors become kHxFatal, except the label store's error 5, which passes
// through so that the caller can decide what it means for the record.
void HX_imp_StoreNoteText(int mode, const std::int16_t typesub[2], const float points[6], TextWorkspace& ws,
                          std::int32_t length, const std::uint8_t* text, ElementHandle& h, std::int16_t& status) {
    status = 0;
    // Declared outside the if because text may point to it until the store call is done.
    std::uint8_t one[1] = {kEmptyText};
    if (length <= 0) {
        text = one;
        length = 1;
    }
    // The limit is 4 * 129 + 4 = 520 bytes, which equals the 130 words that kind8Note lets through
    // for its shorter forms.
    length = std::min<std::int32_t>(length, 4 * kMaxTextWords + 4);
    if (typesub[0] == 1000) {
        // The note's subtype travels in a global word. The old value is put back before the error
        // is looked at, so that a failed note does not leave its subtype to the next one.
        const std::int16_t keep = NoteSubtypeWord;
        NoteSubtypeWord = typesub[1];
        Status err = 0;
        MS_note_StoreNote(mode == 1 ? 5 : 1, points, ws.style, length, text, h, err);
        NoteSubtypeWord = keep;
        if (err != 0) status = kHxFatal;
        return;
    }
    std::int16_t ts[2] = {typesub[0], typesub[1]};
    Status err = 0;
    MS_note_StoreLabel(mode == 1 ? 3 : 0, ts, points, ws.style, length, text, h, err);
    if (err == 5) status = 5;
    else if (err != 0) status = kHxFatal;
}

namespace {

// To be called once the store has succeeded, because both steps work on the new element's handle.
void finish(const ElementHandle& e, std::int32_t position, std::int16_t changed) {
    HX_imp_SetAnnotationFlag(e, changed);
    HX_rec_MarkElement(position, e.number);
}

// The five values are the line's normal (a, b), its distance from the origin along that normal,
// and its start and end measured along the direction (b, -a).
std::int16_t storeLine(const ImportRequest& request, std::int16_t type, std::int16_t subtype, std::int16_t style,
                       std::int16_t byte6, const float line[5], std::int32_t position) {
    // A copy, so that the caller's request keeps its own type and class. Entries not set here,
    // such as the changed flag in w[2], go to the store as they came.
    ImportRequest rq = request;
    rq.w[0] = type;
    rq.w[1] = subtype;
    rq.w[3] = style;
    rq.w[7] = byte6;
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(line[i]);
    ElementHandle h{};
    std::int16_t st = 0;
    HX_imp_StoreElement(rq, 5, d, h, st);
    if (st == 0) HX_rec_MarkElement(position, h.number);
    return st;
}

}  // namespace

// A record length counts one word more than the payload, so class 0 with its five reals needs 6.
// Where a class tests the length, a record that is too short is passed over with status 0, as is a
// class above 6.
void HX_imp_ReadText(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status) {
    status = 0;
    const std::int16_t cls = request.w[3];
    if (cls > 6) return;
    float scale = 1.0f;
    MS_model_GetScale(scale);
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    switch (cls) {
    case 0: {
        if (length < 6) return;
        float v[5];
        HX_rec_GetReals(position, 5, 0, v);
        // The record gives a normal, a point and a length. Normal (0, 1) through (3, 4) with
        // length 2 gives distance 4 and ends 3 and 5, the piece of y = 4 between x = 3 and x = 5.
        const float t0 = v[1] * v[2] - v[0] * v[3];
        const float line[5] = {v[0], v[1], v[0] * v[2] + v[1] * v[3], t0, t0 + v[4]};
        status = storeLine(request, 2, 0, 8, 0, line, position);
        return;
    }
    case 1: {
        if (length < 5) return;
        float v[4];
        HX_rec_GetReals(position, 4, 0, v);
        const float dx = v[0], dy = v[1], x = v[2], y = v[3];
        // Here the record gives the direction, and the normal is turned from it. Direction (1, 0)
        // at (3, 4) gives normal (0, 1), distance 4 and, at scale 1, ends 3 and 3.5.
        const float t0 = dx * x + dy * y;
        const float line[5] = {-dy, dx, dx * y - dy * x, t0, t0 + scale * kCentreLineLength};
        status = storeLine(request, 2002, 7, 0, 7, line, position);
        return;
    }
    case 3: {
        if (length < 7) return;
        float v[6];
        HX_rec_GetReals(position, 6, 0, v);
        const float a = v[0], b = v[1], x = v[2], y = v[3], r = v[4], w = v[5];
        // The second point lies r from the first, at right angles to (a, b), and the third lies w
        // further along x. With (a, b) = (1, 0), start (2, 3), r = 4 and w = 1 the points are (2,
        // 3), (2, 7) and (3, 7).
        const float pts[6] = {x, y, x - b * r, y + a * r, x - b * r + w, y + a * r};
        HX_imp_RecordText(position, 6, std::min(length - 7, kMaxTextWords), text, wide);
        std::int32_t n = static_cast<std::int32_t>(text.size());
        HX_imp_TrimLabel(n, text.data());
        TextWorkspace ws;
        HX_imp_ChooseTextSize(0.0f, ws);
        const std::int16_t ts[2] = {3018, 1};
        ElementHandle e{};
        HX_imp_StoreNoteText(0, ts, pts, ws, n, text.data(), e, status);
        if (status == 0) finish(e, position, request.w[2]);
        else if (status == 5) status = 1;
        return;
    }
    case 4: {
        const float pts[6] = {HX_rec_GetReal(position, 2), HX_rec_GetReal(position, 3), 1.2f, 9999.0f, 0, 0};
        std::int32_t n = 0;
        // The text is optional: with n left at 0 the label is stored with '*'.
        if (length > 5) {
            HX_imp_RecordText(position, 4, std::min(length - 5, kMaxTextWords), text, wide);
            n = static_cast<std::int32_t>(text.size());
            HX_imp_TrimLabel(n, text.data());
        }
        TextWorkspace ws;
        HX_imp_ChooseTextSize(0.0f, ws);
        const std::int16_t ts[2] = {3018, 3};
        ElementHandle e{};
        HX_imp_StoreNoteText(0, ts, pts, ws, n, text.data(), e, status);
        if (status == 0) finish(e, position, request.w[2]);
        else if (status == 5) status = 1;
        // A text cut at 129 words is still stored, but reported: length 135 leaves 130 words, so
        // the status becomes 1.
        if (status == 0 && length - 5 > kMaxTextWords) status = 1;
        return;
    }
    case 5: {
        if (length < 4) return;
        float v[3];
        HX_rec_GetReals(position, 3, 0, v);
        HX_imp_RecordText(position, 3, std::min(length - 4, kMaxTextWords), text, wide);
        std::int32_t n = static_cast<std::int32_t>(text.size());
        HX_imp_TrimLabel(n, text.data());
        TextWorkspace ws;
        HX_imp_ChooseTextSize(0.0f, ws);
        const float pts[6] = {v[0], v[1], v[2], 0, 0, 0};
        const std::int16_t ts[2] = {3018, 2};
        ElementHandle e{};
        // The text goes into a note of its own and n drops to 0, so the circle's label takes '*'.
        // If the note cannot be stored, the circle is not stored either.
        if (IMPOPTIONS.separateNote && n > 0) {
            // With a default height of 3 and a radius of 5 the shift is 1.5 - 5 - 0 = -3.5, which
            // puts the note at x + 3.5. The option's default height counts here, not the height
            // chosen in ws.
            const float shift = IMPOPTIONS.textSize[0] * kShiftFactor1 - v[2] * kShiftFactor2 - kShiftConstant;
            const float at[6] = {v[0] - shift, v[1], 0, 0, 0, 0};
            const std::int16_t nt[2] = {1000, 0};
            ElementHandle note{};
            HX_imp_StoreNoteText(0, nt, at, ws, n, text.data(), note, status);
            if (status != 0) return;
            n = 0;
        }
        HX_imp_StoreNoteText(0, ts, pts, ws, n, text.data(), e, status);
        if (status == 0) finish(e, position, request.w[2]);
        else if (status == 5) status = 1;
        return;
    }
    case 2:
    case 6: {
        ElementHandle note{};
        HX_imp_ReadPlainNote(position, length, request, note, status);
        return;
    }
    default: return;
    }
}

// Two payload words give the point and the text follows. With a record that is too short, the
// caller's handle stays as it was and the status is 0.
void HX_imp_ReadPlainNote(std::int32_t position, std::int32_t length, const ImportRequest& request,
                          ElementHandle& note, std::int16_t& status) {
    status = 0;
    if (length < 3) return;
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    HX_imp_RecordText(position, 2, std::min(length - 3, kMaxTextWords), text, wide);
    std::int32_t n = static_cast<std::int32_t>(text.size());
    HX_imp_TrimLabel(n, text.data());
    TextWorkspace ws;
    HX_imp_ChooseTextSize(0.0f, ws);
    // The five size entries shrink together, which keeps the text's proportions: a height of 3
    // becomes 2.1.
    if (request.w[3] == 6)
        for (int i = 0; i <= 4; ++i) ws.style[i] = bitsOf(realOf(ws.style[i]) * kSmallText);
    const float pt[6] = {HX_rec_GetReal(position, 0), HX_rec_GetReal(position, 1), 0, 0, 0, 0};
    const std::int16_t ts[2] = {1000, static_cast<std::int16_t>(wide ? kNoteWideSubtypeA : 0)};
    HX_imp_StoreNoteText(0, ts, pt, ws, n, text.data(), note, status);
    if (status == 0) finish(note, position, request.w[2]);
}

// The note and span readers share the message at the end. An empty text (status 10) and the
// statuses picked out by HX_imp_FailsMember go back without it.
void HX_imp_ReadAnnotation(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status) {
    status = 0;
    const char* text = nullptr;
    switch (request.w[3]) {
    case 0:
    case 2:
        HX_imp_ReadNoteRecord(position, length, request, status);
        text = "A note record cannot be read.";
        break;
    case 1:
        HX_imp_ReadNoteSized(position, length, request, status);
        text = "A note record with sizes cannot be read.";
        break;
    case 3:
        HX_imp_ReadNoteStyled(position, length, request, status);
        text = "A note record with a style cannot be read.";
        break;
    case 4:
    case 6:
        HX_imp_ReadSpanText(position, length, request, status);
        text = "A span record cannot be read.";
        break;
    case 5: {
        // A copy goes to the dimension reader, so the free-form reader below still gets the
        // record's own position.
        std::int32_t at = position;
        HX_imp_ReadDimension(at, length, request, status);
        if (status == 128) {
            HX_imp_ReadFreeAnnotation(position, length, request, status);
            if (status != 0) HX_msg_Print(kSevBoth, 1013, "A free-form annotation cannot be read.");
        }
        return;
    }
    default: status = 1; return;
    }
    if (status != 0 && !HX_imp_FailsMember(status) && status != 10) HX_msg_Print(kSevBoth, 1013, text);
}

namespace {

// The kind-8 notes: the text from payload word `from`, at most `words` words.
void kind8Note(std::int32_t position, std::int32_t length, const ImportRequest& request, int from, int words,
               TextWorkspace& ws, int mode, bool longForm, bool shortForm, std::int16_t& status) {
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    // The long form may bring 129 words and the other forms 130. Words beyond that are not read.
    const int limit = longForm ? kMaxTextWords : kMaxTextWords + 1;
    HX_imp_RecordText(position, from, std::min(words, limit), text, wide);
    std::int32_t n = static_cast<std::int32_t>(text.size());
    HX_imp_CheckText(n, text.data(), status);
    if (status != 0) return;
    const float pt[6] = {HX_rec_GetReal(position, 2), HX_rec_GetReal(position, 3), 0, 0, 0, 0};
    const std::int16_t ts[2] = {1000, static_cast<std::int16_t>(wide ? kNoteWideSubtypeA : 0)};
    ElementHandle note{};
    HX_imp_StoreNoteText(mode, ts, pt, ws, n, text.data(), note, status);
    if (status != 0) return;
    if (shortForm) {
        // A note read from the short form is marked with its form (attribute
        // word 7), which writes it in the short form again.
        std::int16_t rec[10] = {}, len = 0;
        MS_attr_GetAttributes10(note, rec, len);
        rec[7] = 1;
        MS_attr_SetElementAttributes(note, rec);
    }
    finish(note, position, request.w[2]);
    // Set after the note is stored and marked, so that a cut text is kept and its loss is still
    // reported.
    if (words > limit) status = 1;
    (void)length;
}

}  // namespace

// Word 0 is the height, words 2 and 3 the point, and the text starts at word 4. Length 5 therefore
// means no text, which kind8Note ends with status 10.
void HX_imp_ReadNoteRecord(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status) {
    status = 0;
    if (length < 5) return;
    TextWorkspace ws;
    HX_imp_ChooseTextSize(HX_rec_GetReal(position, 0), ws);
    ws.style[5] = request.w[3] == 2 ? 900 : 0;
    kind8Note(position, length, request, 4, length - 5, ws, 0, false, false, status);
}

void HX_imp_ReadNoteStyled(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status) {
    status = 0;
    if (length < 5) return;
    TextWorkspace ws;
    HX_imp_ChooseTextSize(HX_rec_GetReal(position, 0), ws);
    // Has to follow HX_imp_ChooseTextSize, which would otherwise overwrite the angle and the
    // switches taken here.
    HX_imp_TakeStyleWord(HX_rec_Payload(position, 1), ws);
    kind8Note(position, length, request, 4, length - 5, ws, 0, false, true, status);
}

void HX_imp_ReadNoteSized(std::int32_t position, std::int32_t length, const ImportRequest& request,
                          std::int16_t& status) {
    status = 0;
    if (length < 10) return;
    TextWorkspace ws;
    // Called for the style entries the record does not carry. The sizes it chooses are replaced
    // just below.
    HX_imp_ChooseTextSize(0.0f, ws);
    const float H = HX_rec_GetReal(position, 0), W = HX_rec_GetReal(position, 4);
    // The record's own sizes; the fifth value stays 0, so that the store
    // registers no size the record does not name (its style record does).
    ws.style[0] = bitsOf(H);
    ws.style[4] = 0;
    ws.style[1] = bitsOf(W);
    // Words 6 and 7 include the width and the height: W = 2 with 2.5 in word 6 leaves a gap of
    // 0.5, and H = 3 with 4.5 in word 7 leaves a line gap of 1.5.
    ws.style[2] = bitsOf(HX_rec_GetReal(position, 6) - W);
    ws.style[3] = bitsOf(HX_rec_GetReal(position, 7) - H);
    HX_imp_TakeStyleWord(HX_rec_Payload(position, 1), ws);
    const std::uint32_t w5 = HX_rec_Payload(position, 5);
    // The high half is signed and the low byte is not used: 0x00960264 gives 150 here and 2 in the
    // next entry.
    ws.style[12] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(w5 >> 16)));
    ws.style[13] = (w5 >> 8) & 0xFF;
    kind8Note(position, length, request, 9, length - 10, ws, 1, true, false, status);
}

void HX_imp_ReadSpanText(std::int32_t position, std::int32_t length, const ImportRequest& request,
                         std::int16_t& status) {
    status = 0;
    if (length < 5) return;
    float v[4];
    HX_rec_GetReals(position, 4, 0, v);
    const float a = v[0], b = v[1], x = v[2], y = v[3];
    const bool vertical = request.w[3] == 6;
    // The two ends of the span come first, then the point itself. At (10, 5) with a = 2 and b = 3
    // the ends are (8, 5) and (13, 5), or (10, 3) and (10, 8) when vertical.
    const float pts[6] = {vertical ? x : x - a, vertical ? y - a : y, vertical ? x : x + b, vertical ? y + b : y, x, y};
    std::vector<std::uint8_t> text;
    std::int16_t wide = 0;
    HX_imp_RecordText(position, 4, std::min(length - 5, kMaxTextWords), text, wide);
    std::int32_t n = static_cast<std::int32_t>(text.size());
    HX_imp_TrimLabel(n, text.data());
    TextWorkspace ws;
    HX_imp_ChooseTextSize(0.0f, ws);
    ws.style[5] = vertical ? 900 : 0;
    const std::int16_t ts[2] = {3018, 4};
    ElementHandle e{};
    HX_imp_StoreNoteText(0, ts, pts, ws, n, text.data(), e, status);
    // Status 5 goes back unchanged here, while the kind-14 label readers turn it into 1.
    if (status == 5) {
        // The diagnostic goes to unit 10, which the run never opens.
        HX_unit_Printf(10, "%g %g %g %g", static_cast<double>(pts[0]), static_cast<double>(pts[1]),
                       static_cast<double>(pts[2]), static_cast<double>(pts[3]));
        return;
    }
    if (status == 0) finish(e, position, request.w[2]);
}
