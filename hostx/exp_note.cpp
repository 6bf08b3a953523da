// Notes: one kind-8 record of height, packed style, position and text, in a
// short form (class 3) or a long form with the note's own sizes (class 1),
// and for an entry of a numbered-note list the record of its place.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp_elem.h"
#include "hostx/job.h"
#include "hostx/rec.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/ref.h"

namespace {

// A text is written in at most this many words.
constexpr int kMaxTextWords = 129;
// The prefix of the identifier texts that name a numbered-note code.
constexpr char kNumberedPrefix[6] = "NNOTE";

std::uint32_t textWord(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// The index (from 1) of container c in the model's type-3003 list; 0 when
// it is not listed.
int containerIndex(std::uint16_t c) {
    const std::uint16_t list = MS_heap_ReadWord(4);  // root payload word 1
    const ElementHandle lh{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), list};
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    if (list == 0) return 0;
    MS_elem_GetType(lh, type, sub, flag, len);
    if (type != 3003 || len < 1) return 0;
    std::vector<std::uint16_t> w(static_cast<std::size_t>(2 * len));
    MS_elem_ReadWords(lh, 2 * len, 0, w.data());
    const int n = std::min<int>(w[0], 2 * len - 1);
    for (int i = 1; i <= n; ++i)
        if (w[static_cast<std::size_t>(i)] == c) return i;
    return 0;
}

}  // namespace

void HX_exp_WriteNote(const HxElement& e, int shortForm, std::int16_t& status) {
    status = 0;
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t count = 0;
    std::uint8_t text[2 * kNoteMaxChars + 4] = {};
    {
        std::uint32_t defaults[kNoteWorkspaceDwords];
        MS_note_SaveWorkspace(1, defaults);
        std::copy(defaults, defaults + kNoteStyleValues, style);
    }
    Status st = 0;
    MS_note_GetTextInfo(0, e.h, typesub, rec, style, count, text, st);
    if (st != 0) {
        status = static_cast<std::int16_t>(st);
        return;
    }
    const bool wide = e.subtype() == kNoteWideSubtypeA || e.subtype() == kNoteWideSubtypeB;
    const int bytes = wide ? 2 : 1;
    // The reader hands back at most kNoteMaxChars characters; the workspace
    // holds them all (the conversion stops where the record's words end).
    std::vector<std::uint8_t> chars(text, text + std::max(0, count * bytes));
    if (NOTEWORKSPACE.note.model == e.h.model && NOTEWORKSPACE.note.number == e.h.number &&
        NOTEWORKSPACE.bytes == bytes && NOTEWORKSPACE.chars.size() > chars.size() &&
        NOTEWORKSPACE.chars.size() / static_cast<std::size_t>(bytes) <= 32767) {
        chars = NOTEWORKSPACE.chars;
        count = static_cast<std::int16_t>(chars.size() / static_cast<std::size_t>(bytes));
    }
    bool blank = true;
    for (int i = 0; i < count * bytes; i += bytes) blank = blank && chars[static_cast<std::size_t>(i)] == ' ';
    if (count < 1 || blank) {
        status = kHxNoLength;
        return;
    }
    // Style values: 1 the angle, 3 to 7 the packed fields, 8 and 9 the split word.
    const std::uint32_t styleWord = static_cast<std::uint32_t>(static_cast<std::uint16_t>(style[5])) << 16 |
                                    (style[7] & 0x1F) << 11 | (style[8] & 1) << 10 | (style[9] & 3) << 8 |
                                    (style[10] & 0xF) << 4 | (style[11] & 0xF);
    const std::uint32_t word5 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(style[12])) << 16 |
                                (style[13] & 0xFF) << 8;
    std::uint8_t host[4 * kMaxTextWords + 8];
    std::memset(host, kHostBlank, sizeof host);
    std::int32_t hostLen = 0;
    std::int16_t twoByte = 0;
    HX_code_ConvertText(1, wide ? 1 : 0, HostReleaseLevel, count, chars.data(), hostLen, host, 4 * kMaxTextWords,
                        twoByte);
    const int n = std::min(kMaxTextWords, (hostLen + 3) / 4);
    // The note's height is its first placement value (payload dword 0).
    const float H = std::bit_cast<float>(style[0]), W = std::bit_cast<float>(style[1]),
                Sh = std::bit_cast<float>(style[2]), Sv = std::bit_cast<float>(style[3]);
    std::vector<float> head = shortForm == 0 ? std::vector<float>{H, 0, rec[0], rec[1]}
                                             : std::vector<float>{H, 0, rec[0], rec[1], W, 0, W + Sh, Sv + H, 0};
    head.resize(head.size() + static_cast<std::size_t>(n), 0.0f);
    std::int32_t pos = 0;
    HX_rec_PutReals(HX_exp_Key(e, shortForm == 0 ? 3 : 1, 8), static_cast<int>(head.size()), head.data(), pos, status);
    if (status != 0) return;
    HX_exp_RememberPosition(e.h, pos);
    HX_rec_PutWord(pos + 2, styleWord);
    const int textAt = shortForm == 0 ? 5 : 10;
    if (shortForm != 0) {
        HX_rec_PutWord(pos + 6, word5);
        HX_rec_PutWord(pos + 9, 0);
    }
    for (int i = 0; i < n; ++i) HX_rec_PutWord(pos + textAt + i, textWord(host + 4 * i));
    // An entry of a numbered-note list: its character count and place.
    if (e.subtype() != 4) return;
    ElementHandle list[1];
    if (MS_ref_CountBackReferences(e.h) < 1) return;
    MS_ref_ReadBackReferences(e.h, 1, 0, list);
    std::int16_t lt = 0, ls = 0, lf = 0, ll = 0;
    MS_elem_GetType(list[0], lt, ls, lf, ll);
    if (lt != 3011 || ls != 2) return;
    std::int16_t la[kAttributeWords] = {}, alen = 0;
    MS_attr_GetAttributes(list[0], la, alen);
    const ElementHandle owner{e.h.model, static_cast<std::uint16_t>(la[8])};
    std::int16_t ot = 0, os = 0, of = 0, ol = 0;
    MS_elem_GetType(owner, ot, os, of, ol);
    if (ot != 3007 || os != 1) return;
    std::int16_t type = 0, members = 0, refs = 0, firstLen = 0;
    MS_memb_GetMemberCount(list[0], type, members, refs, firstLen);
    std::vector<ElementHandle> m(static_cast<std::size_t>(std::max<int>(members, 0)));
    if (members > 0) MS_memb_ReadMemberHandles(list[0], members, 0, m.data());
    int place = 0;
    for (std::size_t i = 0; i < m.size() && place == 0; ++i)
        if (m[i].number == e.h.number) place = static_cast<int>(i) + 1;
    const int view = containerIndex(owner.number);
    int code = 0;
    if (!EXCHCTL.list.empty() && std::strncmp(EXCHCTL.list[0].id, kNumberedPrefix, 5) == 0) {
        const char* d = EXCHCTL.list[0].id + 5;
        for (int i = 0; i < 3 && d[i] >= '0' && d[i] <= '9'; ++i) code = code * 10 + (d[i] - '0');
    }
    char digits[16];
    const int L = std::snprintf(digits, sizeof digits, "%d,%d", static_cast<int>(count), place);
    if (L < 3 || L > 7) return;
    std::uint8_t hd[16];
    std::memset(hd, kHostBlank, sizeof hd);
    std::int32_t dl = 0;
    HX_code_ConvertText(1, 0, HostReleaseLevel, L, reinterpret_cast<const std::uint8_t*>(digits), dl, hd, 16, twoByte);
    const int words = (L + 3) / 4 + 1;
    std::uint32_t w[3] = {static_cast<std::uint32_t>(static_cast<std::uint16_t>(code)) << 16 | 1u << 8 |
                              static_cast<std::uint32_t>(L),
                          0, 0};
    for (int i = 1; i < words; ++i) w[i] = textWord(hd + 4 * (i - 1));
    std::int32_t npos = 0;
    HX_rec_PutWords({0, 5, 15, static_cast<std::int16_t>(-view)}, words, w, npos, status);
}
