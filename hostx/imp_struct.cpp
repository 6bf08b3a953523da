// The drawing structure of a member: body header, view table, containers and
// views, grid, the sheet frame and the properties collected in pass 0.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "files/head.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/fixed.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/names.h"
#include "common/le.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/prop.h"
#include "store/root.h"
#include "store/view.h"

namespace {

// The drawing's text height is kept on the model root when above this.
constexpr float kTextHeightThreshold = 0.01f;
// Two characters without a terminator; they are copied by count.
constexpr char kDefaultViewName[2] = {' ', ' '};
// A member names at most this many levels (the export's limit).
constexpr int kMaxLevels = 89;
// Upper limit for the length, header word included, that HX_imp_CollectProperty takes from a
// record.
constexpr int kMaxPropertyWords = 1024;

std::int16_t truncated(float f) { return HX_real_Truncate(f); }

ElementHandle current(std::uint16_t n) { return {static_cast<std::uint16_t>(MS_model_GetCurrentRow()), n}; }

// Keeps the bit pattern, so a real can go into a word field without being rounded to an integer:
// 1.0f becomes 0x3F800000.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace

// Stores an element from the eight request words and then sets its attributes again from the same
// request. On failure the handle is emptied; code 7 gives status 1, so the caller may go on, and
// other codes are fatal.
void HX_imp_StoreElement(const ImportRequest& rq, int n, const std::uint32_t* data, ElementHandle& h,
                         std::int16_t& status) {
    std::int16_t spec[8];
    std::copy(rq.w, rq.w + 8, spec);
    std::uint16_t serial = 0;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, st);
    if (st != 0) {
        status = st == 7 ? 1 : kHxFatal;
        h = ElementHandle{};
        return;
    }
    // The attributes as the record gave them: no default of the store.
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    // Word 2 is brought to 0 or 1, the others are taken as they are. A 0 in the request thus stays
    // 0, even where the store put something else.
    rec[2] = rq.w[2] ? 1 : 0;
    rec[3] = rq.w[3];
    rec[4] = rq.w[4];
    rec[5] = rq.w[5];
    rec[6] = rq.w[6];
    rec[7] = rq.w[7];
    MS_attr_PackDirectoryEntry(h, rec);
    status = 0;
}

// Takes the counts and the length of the body from words 33 to 36 and sets the limits of the
// record walk. HX_imp_ReadStructure depends on these values, so this must run before it.
void HX_imp_ReadBodyHeader() {
    ImportState& s = IMPSTATE;
    {
        const float length = HX_real_FromHost(HX_rec_GetWord(33));
        // Limited while still a real, because converting a huge or non-finite real to an integer
        // is undefined. 70000 becomes 65535, while -5 and a NaN become 0.
        s.bodyLength = std::isfinite(length) ? static_cast<std::int32_t>(std::clamp(length, 0.0f, 65535.0f)) : 0;
    }
    s.checkCount = truncated(HX_real_FromHost(HX_rec_GetWord(34)));
    s.P = truncated(HX_real_FromHost(HX_rec_GetWord(35)));
    // The count is held negated and shifted by an offset; both are undone before it is cut to an
    // integer.
    s.N = truncated(-HX_real_FromHost(HX_rec_GetWord(36)) - static_cast<float>(hxfix::kCountOffset));
    // The records start behind the header words and the tables of P and N: P = 3 and N = 2 put the
    // first at 44.
    RECWALK.first = s.P + s.N + 39;
    const std::int32_t words = static_cast<std::int32_t>(RECBUF.bytes.size() / 4) - kHxSpareWords;
    // The declared length is not enough: the end also stays within the buffer less its spare
    // words. With the first record at 44 and a length of 100 the end is 142, or less in a shorter
    // buffer.
    RECWALK.end = std::min<std::int32_t>(RECWALK.first + s.bodyLength - 2, std::max<std::int32_t>(words, 0));
}

// Delivers a name and a matrix in every case: position 0 stands for no transform and leaves two
// blanks and the identity, nine values of a unit matrix followed by three zeros.
void HX_imp_ReadViewTransform(std::int32_t position, char name[2], float matrix[12], std::int16_t& status) {
    status = 0;
    std::memcpy(name, kDefaultViewName, 2);
    static constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(kIdentity, kIdentity + 12, matrix);
    if (position == 0) return;
    const std::uint32_t w = HX_rec_Payload(position, 0);
    // The name is the high half of word 0. The low half is the number of the parent view, which
    // HX_imp_ReadStructure reads itself.
    const std::uint8_t host[2] = {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16)};
    std::uint8_t out[8] = {' ', ' '};
    std::int32_t len = 2;
    std::int16_t wide = 0;
    HX_code_ConvertField(2, HostReleaseLevel, len, host, out, sizeof out, wide);
    name[0] = static_cast<char>(out[0]);
    // The conversion may leave a single character; the second is then a blank.
    name[1] = static_cast<char>(len > 1 ? out[1] : ' ');
    HX_rec_GetReals(position, 12, 1, matrix);
}

// Builds the containers the later records go into: view 0 from the container the model already
// has, the other views below their parents, then one container for each negative view. The
// resulting numbers go into s.views and s.negative, from which HX_imp_SelectView and the property
// code take them.
void HX_imp_ReadStructure(std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    // Counts a member cannot hold fail it before any table is sized by them.
    if (s.P < 1 || s.N < 0 || s.P + s.N > kMaxLevels || s.bodyLength < 2 || RECWALK.end <= RECWALK.first) {
        status = 1;
        return;
    }
    s.views.assign(static_cast<std::size_t>(s.P), 0);
    // One slot more than N, because negative view -k uses slot k and slot 0 stays unused.
    s.negative.assign(static_cast<std::size_t>(s.N) + 1, 0);
    // The view table starts at word 38. The low half refers to the view record, which must exist;
    // the high half refers to the transform and may be 0.
    const std::uint32_t w38 = HX_rec_GetWord(38);
    const std::int32_t A = HX_rec_ToPosition(static_cast<std::uint16_t>(w38 & 0xFFFF));
    const std::int32_t B = HX_rec_ToPosition(static_cast<std::uint16_t>(w38 >> 16));
    if (!HX_rec_IsRecord(A) || (B != 0 && !HX_rec_IsRecord(B))) {
        status = 1;
        return;
    }
    ElementHandle first{}, transform{}, placement{};
    std::uint16_t name = 0;
    // An empty handle asks for the first container. It is reused, so views[0] needs no new one.
    MS_root_NextContainer(ElementHandle{}, first, name);
    if (first.number == 0) {
        status = 1;
        return;
    }
    MS_cont_GetMatrixElement(first, transform);
    MS_cont_GetViewElement(first, placement);
    s.views[0] = first.number;
    if (B != 0) {
        char nm[2];
        float m[12];
        std::int16_t ts = 0;
        HX_imp_ReadViewTransform(B, nm, m, ts);
        if (transform.number != 0) MS_elem_WriteData(transform, 12, 0, m);
    }
    float pl[5] = {};
    std::int16_t vs = 0;
    // Class 1 just fills the five values and stores no element; a record that is too short gives
    // zeros.
    HX_imp_ReadView(A, 1, ImportRequest{}, pl, vs);
    if (placement.number != 0) {
        MS_elem_WriteData(placement, 5, 0, pl);
        // A header with changed at 0 clears attribute word 2 of the view element, the word
        // HX_imp_StoreElement keeps at 0 or 1.
        if (HX_rec_DecodeHeader(A).changed == 0) {
            std::int16_t rec[10] = {}, len = 0;
            MS_attr_GetAttributes10(placement, rec, len);
            rec[2] = 0;
            MS_attr_SetElementAttributes(placement, rec);
        }
    }
    HX_imp_ReadGridRecords(A, status);
    if (status != 0) return;
    if (s.P >= 2) {
        std::vector<bool> done(static_cast<std::size_t>(s.P), false);
        for (int round = 0; round < s.P - 1; ++round) {
            bool any = false;
            for (int i = 2; i <= s.P; ++i) {
                if (done[static_cast<std::size_t>(i - 1)]) continue;
                // Entry i is word 37 + i, so i = 2 reads word 39. A low half of 0 means the entry
                // is empty, and its slot in views stays 0.
                const std::uint32_t w = HX_rec_GetWord(37 + i);
                if ((w & 0xFFFF) == 0) continue;
                const std::int32_t a = HX_rec_ToPosition(static_cast<std::uint16_t>(w & 0xFFFF));
                const std::int32_t b = HX_rec_ToPosition(static_cast<std::uint16_t>(w >> 16));
                // A reference outside the records makes no view.
                if (!HX_rec_IsRecord(a) || (b != 0 && !HX_rec_IsRecord(b))) {
                    done[static_cast<std::size_t>(i - 1)] = true;
                    continue;
                }
                char nm[2];
                float m[12];
                std::int16_t ts = 0;
                HX_imp_ReadViewTransform(b, nm, m, ts);
                ElementHandle parent = first;
                if (b != 0) {
                    // The parent is an index from 0 into views. With P = 4, a 2 picks views[2]; a
                    // number out of range, or one whose slot holds 0, leaves the first container
                    // as the parent.
                    const int pv = static_cast<int>(HX_rec_Payload(b, 0) & 0xFFFF);
                    if (pv >= 0 && pv < s.P && s.views[static_cast<std::size_t>(pv)] != 0)
                        parent = current(s.views[static_cast<std::size_t>(pv)]);
                }
                done[static_cast<std::size_t>(i - 1)] = true;
                any = true;
                float p[5] = {};
                HX_imp_ReadView(a, 1, ImportRequest{}, p, vs);
                ElementHandle made{};
                Status err = 0;
                MS_view_StoreViewRecords(parent, nm, m, p, made, err);
                if (err != 0) {
                    status = kHxFatal;
                    return;
                }
                // Entered at once, so views handled after this one can name it as their parent.
                s.views[static_cast<std::size_t>(i - 1)] = made.number;
                if (HX_rec_DecodeHeader(a).changed == 0) {
                    ElementHandle v{};
                    MS_cont_GetViewElement(made, v);
                    std::int16_t rec[10] = {}, len = 0;
                    MS_attr_GetAttributes10(v, rec, len);
                    rec[2] = 0;
                    if (v.number != 0) MS_attr_SetElementAttributes(v, rec);
                }
            }
            if (!any) break;
        }
    }
    // The current container is set back to the first view before the containers of the negative
    // views are made.
    MS_cont_SetCurrent(first);
    for (int k = 1; k <= s.N; ++k) {
        ElementHandle c{};
        std::int16_t slot = 0;
        Status err = 0;
        MS_elem_CreateNamedContainer(c, slot, err);
        if (err != 0) {
            status = kHxFatal;
            return;
        }
        // The creating call decides the slot, not k. A slot outside 1 to N is not entered, which
        // keeps the index within the table.
        if (slot >= 1 && slot <= s.N) s.negative[static_cast<std::size_t>(slot)] = c.number;
        MS_cont_SetOpenSub(0, c);
    }
    // The starting point for HX_imp_SelectView: view 0 is current, as set above, and no negative
    // view is open.
    s.currentView = 0;
    s.lastNonNegative = 0;
    s.lastNegative = 0;
}

// Steps through the property records that follow the view record, looking for code -28. Codes -29
// and -3 are stepped over; another code, kind or class ends the search with status 0, since a grid
// is optional.
void HX_imp_ReadGridRecords(std::int32_t position, std::int16_t& status) {
    status = 0;
    std::int32_t at = position;
    // The limit ends the search even if the walk does not reach an end by itself.
    for (int guard = 0; guard < 65536; ++guard) {
        std::int32_t next = 0;
        std::int16_t kind = 0, cls = 0;
        HX_rec_Walk(2, at, next, kind, cls);
        if (next == 0 || kind != 15 || cls != 5) return;
        std::int16_t code = 0;
        std::uint8_t b2 = 0, b1 = 0;
        HX_rec_GetCode(next, code, b2, b1);
        if (code == -28) {
            // Header word, code word and 28 reals make 30 words; a shorter record gives no grid.
            if (HX_rec_DecodeHeader(next).length < 30) return;
            float v[28];
            HX_rec_GetReals(next, 28, 1, v);
            // All zero: the drawing had no view slots, none are made.
            if (std::all_of(v, v + 28, [](float f) { return f == 0.0f; })) return;
            // The values form seven groups of four, and the third of each group changes sign:
            // indexes 2, 6, 10 and so on up to 26.
            for (int i = 2; i < 28; i += 4) v[i] = -v[i];
            ElementHandle g{};
            Status err = 0;
            // Comes after the test for zeros, so a drawing without view slots gets no grid
            // element.
            MS_model_EnsureGridElement(g, err);
            if (err != 0) {
                status = kHxFatal;
                return;
            }
            MS_elem_WriteData(g, 28, 0, v);
            return;
        }
        if (code != -29 && code != -3) return;
        at = next;
    }
}

// Makes v the view that new elements go to. Views from 0 up are current containers, negative ones
// are opened as subs on top of them, so the step depends on both the old and the new sign. A view
// without a container does not become currentView.
void HX_imp_SelectView(std::int16_t v) {
    ImportState& s = IMPSTATE;
    // Done before the container changes, so pending work is finished while the old view is still
    // selected.
    MS_cont_CommitOrRollback(1);
    const std::int16_t c = s.currentView;
    auto entry = [&](std::int16_t view) -> std::uint16_t {
        if (view >= 0) return view < static_cast<std::int16_t>(s.views.size()) ? s.views[static_cast<std::size_t>(view)] : 0;
        // View -2 is slot 2 of the negative table. An index past either table gives 0, which the
        // branches below take as no container.
        const int k = -view;
        return k < static_cast<int>(s.negative.size()) ? s.negative[static_cast<std::size_t>(k)] : 0;
    };
    std::uint16_t e = 0;
    if (v >= 0 && c >= 0) {
        e = entry(v);
        if (e != 0) {
            MS_cont_SetCurrent(current(e));
            s.lastNonNegative = v;
        }
    } else if (v < 0) {
        e = entry(v);
        if (e != 0) {
            MS_cont_SetOpenSub(1, current(e));
            s.lastNegative = v;
        }
    } else {
        // Coming back from a negative view, its sub is closed first.
        const std::uint16_t open = entry(c);
        if (open != 0) MS_cont_SetOpenSub(0, current(open));
        s.lastNegative = 0;
        e = entry(v);
        // The container below stayed current while the sub was open. Going from view 1 to -2 and
        // back to 1 therefore needs no new setting, while going on to view 3 does.
        if (e != 0 && v != s.lastNonNegative) {
            MS_cont_SetCurrent(current(e));
            s.lastNonNegative = v;
        }
    }
    if (e != 0) s.currentView = v;
}

// One reader for three uses: class 0 stores the five values as an element, class 1 just returns
// them, class 3 fills the sheet data that HX_imp_SetSheetFrame later writes. Records too short for
// their class are passed over with status 0.
void HX_imp_ReadView(std::int32_t position, std::int16_t cls, const ImportRequest& request, float values[5],
                     std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    switch (cls) {
    case 0: {
        if (h.length < 6) return;
        HX_rec_GetReals(position, 5, 0, values);
        // Works on a copy: type, subtype and word 3 are fixed here, while the remaining words come
        // from the caller's request.
        ImportRequest rq = request;
        rq.w[0] = 2000;
        rq.w[1] = 0;
        rq.w[3] = 0;
        std::uint32_t d[5];
        for (int i = 0; i < 5; ++i) d[i] = bitsOf(values[i]);
        ElementHandle e{};
        HX_imp_StoreElement(rq, 5, d, e, status);
        // The mark lets later records that refer to this one find its element.
        if (status == 0) HX_rec_MarkElement(position, e.number);
        return;
    }
    case 1:
        std::fill(values, values + 5, 0.0f);
        if (h.length >= 6) HX_rec_GetReals(position, 5, 0, values);
        return;
    case 3: {
        if (h.length < 17) return;
        float r[16];
        // Sixteen words are read as reals, but words 10, 11 and 14 hold characters and integers.
        // They are read again as raw words below, and their real values are not used.
        HX_rec_GetReals(position, 16, 0, r);
        s.sheet.origin[0] = r[0];
        s.sheet.origin[1] = r[1];
        s.sheet.angle = r[7];
        s.sheet.size = r[4];
        s.sheet.lengths[0] = r[12];
        s.sheet.lengths[1] = r[13];
        s.sheet.textHeight = r[9];
        if (r[9] > kTextHeightThreshold) {
            const std::uint32_t v = bitsOf(r[9]);
            // A height above the threshold is also kept as a keyed value on element 1; the sheet
            // data has it either way.
            HX_imp_SetKeyedValue(current(1), 1, 5010, 1, &v);
        }
        const std::uint32_t w14 = HX_rec_Payload(position, 14);
        s.sheet.formatNumber = static_cast<std::int16_t>(w14 & 0xFFFF);
        s.sheet.secondNumber = static_cast<std::int16_t>(w14 >> 16);
        if (s.sheet.formatNumber != hxfix::kNoFormatNumber) {
            std::uint8_t host[8];
            for (int i = 0; i < 8; ++i)
                host[i] = static_cast<std::uint8_t>(HX_rec_Payload(position, 10 + i / 4) >> (24 - 8 * (i % 4)));
            std::uint8_t out[16];
            std::int32_t len = 8;
            std::int16_t wide = 0;
            HX_code_ConvertField(3, HostReleaseLevel, len, host, out, sizeof out, wide);
            // The name is padded to eight blanks and has no terminator, so HX_imp_SetSheetFrame
            // must give its length.
            std::memset(s.sheet.formatName, ' ', 8);
            std::memcpy(s.sheet.formatName, out, static_cast<std::size_t>(std::clamp(len, 0, 8)));
        }
        return;
    }
    default: return;
    }
}

// HX_imp_StorePendingProperties leaves the list as it is, so entries of one member would be stored
// again with the next unless this is called between them.
void HX_imp_ClearPendingProperties() { IMPSTATE.pending.clear(); }

// Gathers the properties of a view until HX_imp_StorePendingProperties turns them into elements.
// Code -43 is the exception: it is a view name and goes straight into the directory, which needs
// the tables filled by HX_imp_ReadStructure.
void HX_imp_CollectProperty(std::int32_t position, std::int32_t length, std::int16_t view) {
    ImportState& s = IMPSTATE;
    if (length > kMaxPropertyWords) {
        HX_msg_Print(kSevBoth, 1013, "A property record is longer than 1024 words: its first 1024 are taken.");
        HX_imp_Warn(5);
        length = kMaxPropertyWords;
    }
    if (length < 2) return;
    const int words = length - 1;
    std::int16_t code = 0;
    std::uint8_t byte2 = 0, byte1 = 0;
    HX_rec_GetCode(position, code, byte2, byte1);
    if (code == -43) {
        // The name needs the code word and two words of text. View 0 is not renamed.
        if (view == 0 || words < 3) return;
        std::uint8_t host[8];
        for (int i = 0; i < 8; ++i) host[i] = static_cast<std::uint8_t>(HX_rec_Payload(position, 1 + i / 4) >> (24 - 8 * (i % 4)));
        std::uint8_t out[16];
        std::int32_t len = 8;
        std::int16_t wide = 0;
        HX_code_ConvertField(1, HostReleaseLevel, len, host, out, sizeof out, wide);
        std::uint8_t name[8];
        std::memset(name, ' ', 8);
        std::memcpy(name, out, static_cast<std::size_t>(std::clamp(len, 0, 8)));
        std::uint16_t c = 0;
        // A positive view is looked up in views and a negative one in slot -view of the other
        // table; a view past its table writes nothing.
        if (view < 0 && -view < static_cast<int>(s.negative.size())) c = s.negative[static_cast<std::size_t>(-view)];
        else if (view > 0 && view < static_cast<int>(s.views.size())) c = s.views[static_cast<std::size_t>(view)];
        if (c != 0) MS_dir_WriteBytes(name, dirent::firstByte(c) + 4, 8);
        return;
    }
    if (code < 1) return;
    PendingProperty p;
    p.view = view;
    p.key = code;
    // byte1 is the length just when byte2 is set; otherwise the text starts out empty.
    // HX_imp_ReadAttributeRecord reads these bytes differently, so the two cannot share this step.
    int textLength = byte2 != 0 ? byte1 : 0;
    const bool special = code == 32701 || code == 32702 || code == 32705;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 * std::max(words - 1, 0)));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(HX_rec_Payload(position, 1 + static_cast<int>(i / 4)) >> (24 - 8 * (i % 4)));
    if (special) {
        if (bytes.empty()) textLength = 0;
        else {
            // The first four characters are blanked while still in the host's code, so texts that
            // differ only there compare as equal below.
            for (int i = 0; i < 4 && i < static_cast<int>(bytes.size()); ++i) bytes[static_cast<std::size_t>(i)] = kHostBlank;
            int lastNonBlank = -1;
            for (std::size_t i = 4; i < bytes.size(); ++i)
                if (bytes[i] != kHostBlank) lastNonBlank = static_cast<int>(i);
            // The length is measured, not taken from the record: a last non-blank at index 9 gives
            // 10. If nothing but blanks follows the first four, the declared length stands.
            if (lastNonBlank >= 0) textLength = lastNonBlank + 1;
        }
    }
    // The text slot holds 512 bytes: the most a property text takes in pass 1.
    textLength = std::clamp(textLength, 0, std::min<int>(static_cast<int>(sizeof p.text), static_cast<int>(bytes.size())));
    p.length = static_cast<std::int16_t>(textLength);
    std::copy(bytes.begin(), bytes.begin() + textLength, p.text);
    // Equal view, key and text raise the count of the entry already there, so three equal records
    // end as one element with count 3.
    for (PendingProperty& e : s.pending)
        if (e.view == p.view && e.key == p.key && e.length == p.length &&
            std::equal(p.text, p.text + p.length, e.text)) {
            ++e.count;
            return;
        }
    // Tested after the search, so with a full list repeats are still counted while a new property
    // is dropped.
    if (static_cast<int>(s.pending.size()) >= kPendingProperties) return;
    p.count = 1;
    s.pending.push_back(p);
}

// Stores the collected properties in the order they came, each in its own view. A failure ends the
// loop, and the properties before it stay stored.
void HX_imp_StorePendingProperties(std::int16_t& status) {
    status = 0;
    ImportState& s = IMPSTATE;
    for (const PendingProperty& p : s.pending) {
        std::uint8_t out[1024] = {};
        std::int32_t len = p.length;
        std::int16_t wide = 0;
        if (len > 0) HX_code_ConvertField(2, HostReleaseLevel, len, p.text, out, sizeof out, wide);
        else len = 0;
        // The limit applies to the converted text, which is what the element holds.
        len = std::min<std::int32_t>(len, kPropertyTextChars);
        // Switching commits the current work, so it is left out while neighbouring entries share a
        // view.
        if (p.view != s.currentView) HX_imp_SelectView(p.view);
        std::uint16_t serial = 0;
        ElementHandle h{};
        Status err = 0;
        MS_elem_StoreTextElement(3008, p.key, reinterpret_cast<const char*>(out), static_cast<std::int16_t>(len),
                                 p.count, serial, h, err);
        if (err != 0) {
            status = err == 1 ? 1 : kHxFatal;
            return;
        }
    }
}

// Writes the sheet read by HX_imp_ReadView to two places that must agree, the header state block
// and the directory entry.
void HX_imp_SetSheetFrame(std::uint8_t* entry) {
    namespace f = hxfix::frame;
    std::uint8_t* hd = DWF_head_StateBlock();
    const ImportSheet& sv = IMPSTATE.sheet;
    le::put16(hd + f::kPresent, 0);
    le::put16(hd + f::kWord230, 0);
    le::put16(hd + f::kWord232, 0);
    le::put32(hd + f::kScale, bitsOf(1.0f));
    le::put32(hd + 190, 0);
    // Compares the bits as a signed integer: a positive size is above 0 (1.0f is 0x3F800000), 0.0
    // gives 0, and a set sign bit makes the number negative.
    if (!(std::bit_cast<std::int32_t>(sv.size) > 0)) {
        hd[hdr::kFrameMark] = 'N';
        dwent::setWord(entry, kEntryFrameMarkOffset, 0);
        // Without a frame its fields are set to zero, or values already in the block would stay
        // beside the 'N' mark.
        std::memset(hd + f::kClearFrom, 0, static_cast<std::size_t>(f::kClearTo - f::kClearFrom));
        std::memset(hd + f::kCorners, 0, 16);
        le::put16(hd + f::kSecondNumber, 0);
        le::put16(hd + f::kFormatNumber, 0);
    } else {
        hd[hdr::kFrameMark] = 'P';
        dwent::setWord(entry, kEntryFrameMarkOffset, 1);
        le::put16(hd + f::kPresent, 1);
        // Taken to double so that the corner sums are rounded once, when they are stored.
        const double a = sv.angle, x = sv.origin[0], y = sv.origin[1], e = sv.lengths[0], fl = sv.lengths[1];
        const double G = hxfix::kFrameBaseAngle, kG = hxfix::kFrameAngleMultiple * hxfix::kFrameBaseAngle;
        le::put32(hd + f::kAngle, bitsOf(sv.angle));
        le::put32(hd + f::kOriginX, bitsOf(sv.origin[0]));
        le::put32(hd + f::kOriginY, bitsOf(sv.origin[1]));
        le::put32(hd + f::kSize, bitsOf(sv.size));
        le::put32(hd + f::kLength1, bitsOf(sv.lengths[0]));
        le::put32(hd + f::kLength2, bitsOf(sv.lengths[1]));
        // The first corner is stored negated, the second is not. With x = 10, y = 5 and both
        // lengths 0 the four values are -10, -5, 10 and 5; a length moves its corner along the
        // direction turned by the sheet's angle.
        le::put32(hd + f::kCorners, bitsOf(static_cast<float>(-(x + e * std::sin(G - a)))));
        le::put32(hd + f::kCorners + 4, bitsOf(static_cast<float>(-(y + e * std::cos(G - a)))));
        le::put32(hd + f::kCorners + 8, bitsOf(static_cast<float>(x + fl * std::sin(kG - a))));
        le::put32(hd + f::kCorners + 12, bitsOf(static_cast<float>(y + fl * std::cos(kG - a))));
        le::put16(hd + f::kSecondNumber, static_cast<std::uint16_t>(sv.secondNumber));
        le::put16(hd + f::kFormatNumber, static_cast<std::uint16_t>(sv.formatNumber));
        std::string name, field;
        std::int32_t number = sv.formatNumber;
        std::int16_t ns = 0;
        // The number is looked up first; the name from the sheet record serves when that fails.
        // Its length of 8 is given because it has no terminator.
        HX_names_Lookup(1, name, number, field, ns);
        if (ns != 0) {
            name.assign(sv.formatName, 8);
        }
        // The field is 20 characters: a shorter name is filled with blanks, a longer one cut, so
        // the copy below has exactly 20 to take.
        name.resize(20, ' ');
        std::memcpy(hd + f::kFormatName, name.data(), 20);
    }
    // Runs for both cases, and last, when the block and the entry's frame mark are complete.
    DWF_head_SetFromEntry(entry);
}
